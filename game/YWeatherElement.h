// The particle actor of the current weather element: a box of particles that
// travels with the camera, filled toward a target count set by the
// intensity, moved by fall rate, wind and the player's motion, drawn as
// sprites or streaks, with a loop sound whose volume follows the count.
#pragma once

#include <cstdint>
#include <vector>

#include "game/WeatherElementParams.h"
#include "game/YWeatherPoint.h"
#include "world/YActor.h"

class YWeatherElement : public YActor {
public:
    // Primitive kinds of the render record: camera-facing quads, lines.
    enum { PrimitiveSet = 1, SpriteQuads = 1, StreakLines = 3 };
    enum { TickPeriodMs = 67 };

    YWeatherElement();
    // Forgets itself in the game server, deletes the particles and frees the
    // vertex buffer.
    ~YWeatherElement() override;

    // Fills the record from an element definition (nothing without one).
    static void ReadParams(const YDataCollection* definition, WeatherElementParams& out);

    // The game server's start: Init with the parameters copied in.
    virtual void Start() { Init(); }
    virtual void Init();
    virtual YWeatherPoint* NewPoint();
    void Update(float dt) override;
    YRenderInstance* BuildRenderInstance() override;

    void SetIntensity(float intensity);
    LONG LoopVolume() const;
    void StopLoopSound();
    // Its loop sound stops.
    virtual void Silence() { StopLoopSound(); }
    // Places the point (a new one when none is given) in the face's slab.
    void PlacePoint(int face, YWeatherPoint* point);
    void MovePoints(int ms);
    void RecyclePoints();
    int GetCount() const { return static_cast<int>(m_points.size()); }
    bool IsSpriteMode() const { return m_params.m_isSprite && m_texture >= 0; }
    const std::vector<YWeatherPoint*>& Points() const { return m_points; }
    const uint32_t* Vertices() const { return m_vertices.data(); }

    float m_boxMin[3] = {0.0f, 0.0f, 0.0f};
    float m_boxMax[3] = {0.0f, 0.0f, 0.0f};
    WeatherElementParams m_params;
    uint32_t m_loopHandle = 0;  // the sound manager's handle of the loop, 0 none
    int16_t m_texture = -1;
    int32_t m_target = 0;
    int32_t m_stop = 0;  // set: the element empties and ends by itself
    uint32_t m_lastMove = 0;
    uint32_t m_lastChange = 0;
    uint32_t m_lastUpdate = 0;
    int32_t m_tickPeriod = TickPeriodMs;
    float m_intensity = 0.0f;
    YString m_loopSound;

private:
    void ClearPoints();
    void StartLoopSound();
    void SetLoopVolume();
    std::vector<YWeatherPoint*> m_points;  // owned
    std::vector<uint32_t> m_vertices;      // 4 or 8 words a particle
};
