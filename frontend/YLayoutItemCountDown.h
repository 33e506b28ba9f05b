// "countdown": keeps the digits and the slash in the layout's images; draws
// nothing.
#pragma once

#include <cstdint>

#include "frontend/HudItemSupport.h"
#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemCountDown : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemCountDown)
public:
    YLayoutItemCountDown();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_digits[hud::kDigitImages];
};
