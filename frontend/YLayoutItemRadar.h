// "radar x y range": heading-up blips of the actors around the view actor on
// the ground plane.  The game mode's objective is highlighted with a 700 ms
// flash (a rim arrow when it lies beyond the range) and written to the view
// plane as its radar target.
#pragma once

#include <cstdint>

#include "foundation/YVector.h"
#include "gui/YLayoutItem.h"

class YActor;
class YDXSurface;

class YLayoutItemRadar : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemRadar)
public:
    enum { kBlipSize = 6, kFlashMs = 700 };
    static constexpr float kRadius = 65.0f;
    static constexpr float kAheadDegrees = 40.0f;
    // Kind bits of the second flag word.
    enum : uint32_t {
        KindHidden = 0x10000,
        KindPowerUp = 0x20000,
        KindTunnix = 0x40000,
        KindBalloon = 0x80000,
        KindWaypoint = 0x100000,
        KindGoal = 0x200000,
        KindTarget = 0x400000,
    };

    YLayoutItemRadar();
    ~YLayoutItemRadar() override;
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    uint8_t m_flash;
    uint32_t m_flashTime;  // GetTickCount
    int32_t m_centreX;
    int32_t m_centreY;
    int32_t m_wedgeAX, m_wedgeAY;
    int32_t m_wedgeBX, m_wedgeBY;
    float m_radius;
    float m_range;
    float m_rangeSquared;
    float m_scale;
    YDXSurface* m_white;  // the ten blips are owned
    YDXSurface* m_red;
    YDXSurface* m_green;
    YDXSurface* m_blue;
    YDXSurface* m_black;
    YDXSurface* m_purple;
    YDXSurface* m_yellow;
    YDXSurface* m_orange;
    YDXSurface* m_olive;
    YDXSurface* m_cyan;
    YDXSurface* m_plus;   // the layout's
    YDXSurface* m_plus2;  // the layout's

private:
    YDXSurface* MakeBlip(YDC* dc, const char* name, COLORREF colour);
    // The V at the rim pointing along direction.
    void DrawRimArrow(YDC* dc, int x, int y, YVector direction);
    // The best the scan found and what was drawn for it.
    struct Best {
        YActor* actor = nullptr;
        float distance = 1000000.0f;
        int x = 0, y = 0;
        YVector dir;
        bool beyond = false;
    };
    // ringHeld: the air race's next ring is held in its purple phase.
    void Scan(YDC* dc, YActor* view, Best& best, bool showBalloons, bool showTargets, bool ringHeld);
    void Highlight(YDC* dc, const Best& best, bool showBalloons, bool ringHeld);
};
