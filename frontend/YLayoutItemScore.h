// "score": the view plane's score, its title and the digits to the right.
#pragma once

#include <cstdint>

#include "frontend/HudItemSupport.h"
#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemScore : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemScore)
public:
    YLayoutItemScore();
    // x, y; the digits, the colon and the title.
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_title;
    YDXSurface* m_digits[hud::kDigitImages];
};
