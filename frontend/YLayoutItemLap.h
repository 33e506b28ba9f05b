// "lap": the view plane's lap over the race's lap count, L/N.
#pragma once

#include <cstdint>

#include "frontend/HudItemSupport.h"
#include "gui/YLayoutItem.h"

class YDXSurface;
class YPlane;

class YLayoutItemLap : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemLap)
public:
    YLayoutItemLap();
    // x, y; the lap count of an air race (else kept); the digits and the slash.
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    int32_t m_lapCount;
    YDXSurface* m_digits[hud::kDigitImages];

protected:
    // The plane whose lap is shown.
    virtual YPlane* Plane();
};
