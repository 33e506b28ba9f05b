// "fuelguage": the view plane's fuel as a bar in the layout's gauge frame.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemFuelGuage : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemFuelGuage)
public:
    YLayoutItemFuelGuage();
    void Load(YDC* dc) override;
    // Icon and frame; the bar only for a view plane.
    int Draw(YDC* dc) override;
    // Pixels of bar for a fuel level, 0 to 98.
    static int BarWidth(float fuel);

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_icon;
};
