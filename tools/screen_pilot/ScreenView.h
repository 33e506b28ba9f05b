// What a player sees in one drawn 640 x 480 frame of a round, read from its
// pixels alone: the radar's own blip (the round is on), the objective the
// radar highlights (its bearing and how far out its blip lies, or the rim
// arrow when it is beyond the range), the horizon of the 3D view (its tilt
// and height give the bank and pitch), the edge arrows lit, the throttle
// gauge, whether the own plane is drawn, and the patches of an objective's
// colour in the view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ScreenView {
public:
    struct Pixels {
        int width = 0, height = 0;
        const uint32_t* rgb = nullptr;  // 0x00RRGGBB, rows width apart
    };
    // The colours of what a round asks for, as the 3D view draws them.
    // The planes and the finish banner's checks are near black; a Tunnix
    // ball is blue, red or yellow, a goal frame green; a balloon blue, red
    // or orange; a target board's face dark grey with an amber band.
    enum class Sight { Ring, Plane, Banner, Ball, Goal, Balloon, Board };
    struct Patch {
        bool seen = false;
        float x = 0.0f, y = 0.0f;  // its middle, screen pixels
        int size = 0;              // pixels of it
        int width = 0, height = 0;
    };

    // Reads the frame. The radar's objective flashes between purple and
    // yellow: seen purple, it is told among the yellow blips by where it was.
    void Read(const Pixels& frame);

    // The round's HUD is up: the radar's own green blip is drawn.
    bool m_hud = false;
    // The radar's objective: its blip's bearing in degrees (positive to the
    // right), its distance from the radar's middle in pixels; `beyond` when
    // the rim arrow points to it instead.
    bool m_objective = false, m_beyond = false;
    float m_bearing = 0.0f, m_blipDistance = 0.0f;
    // The other plane on the radar: its cross, or the disc that lights it
    // as the dogfight's objective (`rivalLit`); its bearing and distance
    // as the objective's.
    bool m_rival = false, m_rivalLit = false;
    float m_rivalBearing = 0.0f, m_rivalDistance = 0.0f;
    // The nearest power-up's red blip on the radar: bearing and distance.
    bool m_powerUp = false;
    float m_powerUpBearing = 0.0f, m_powerUpDistance = 0.0f;
    // The paint balls left: the BB gauge's ticks.
    int m_balls = 0;
    // The horizon: left and right heights in pixels where the ground starts
    // (at the columns m_leftX and m_rightX), the slope in degrees (positive
    // when the right side is higher), their mean height.
    bool m_horizon = false;
    // The horizon runs up the view, read from rows rather than columns:
    // banked steeply, m_tilt is read, the pitch is not.
    bool m_onEdge = false;
    int m_leftX = kLeftColumn, m_rightX = kRightColumn;
    float m_horizonLeft = 0.0f, m_horizonRight = 0.0f, m_tilt = 0.0f, m_horizonY = 0.0f;
    // The throttle gauge shows none: the engine is stopped (the round's
    // start, or a restart after a crash).
    bool m_engineStopped = false;
    // The own plane drawn in the middle: an outside view, not the tail view.
    bool m_ownPlane = false;
    // The white blips of the radar (Tunnix goals): bearing and distance
    // from the radar's middle, nearest first.
    struct Blip {
        float bearing = 0.0f, distance = 0.0f;
    };
    std::vector<Blip> m_white;
    // The yellow blips (balloons, targets; the flashing objective among
    // them), nearest first.
    std::vector<Blip> m_yellow;
    // The compass's letters round the radar: the heading in degrees
    // (0 north, 90 east), when they were read.
    bool m_compass = false;
    float m_heading = 0.0f;
    // Tunnix balls carried: the filled circles of the HUD's row top left.
    int m_carried = 0;
    // The edge arrows lit this frame.
    bool m_arrowLeft = false, m_arrowRight = false, m_arrowUp = false, m_arrowDown = false;

    // The patches of a colour in the 3D view, biggest first.
    std::vector<Patch> Find(Sight sight, int minSize = 3) const;
    // Whether the pixel at x, y is ground (grass, sand, trees, water) rather
    // than sky; off the frame, false.
    bool GroundAt(int x, int y) const;
    // Where the horizon crosses screen column x.
    float HorizonAt(float x) const;
    // A screen point in degrees from `from` (the nose's point) along the
    // horizon (positive to the right) and above it (positive up), with
    // `pixelsPerDegree`.
    void Angles(float x, float y, float fromX, float fromY, float pixelsPerDegree, float& along, float& above) const;

    std::string Describe() const;

    static constexpr int kLeftColumn = 200, kRightColumn = 440;
    // The tail view's nose: its column, the horizon's height when the nose
    // is level, and pixels a degree of pitch or bearing.
    static constexpr float kNoseX = 320.0f, kLevelHorizon = 243.0f, kPixelsPerDegree = 8.0f;
    static constexpr int kViewTop = 92, kViewBottom = 470;
    // A horizon this near the view's top or bottom is not read off a column
    // (where it may only be leaving the view): the steep banks of the air
    // race and the dogfight.
    static constexpr int kEdgeRows = 6;
    int m_edgeRows = 0;

private:
    Pixels m_frame;
    // Last objective seen in purple, to tell it among yellow blips.
    bool m_remembered = false;
    float m_rememberedX = 0.0f, m_rememberedY = 0.0f;
    void ReadRadar();
    void ReadRival();
    void ReadBalls();
    void ReadHorizon();
    void ReadArrows();
    void ReadOwnPlane();
    void ReadWhiteBlips();
    void ReadCarried();
    void ReadCompass();
};
