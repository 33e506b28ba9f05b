// "time": the round clock in digit images, m:ss, :ss or s.
#pragma once

#include <cstdint>

#include "frontend/HudItemSupport.h"
#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemTime : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemTime)
public:
    YLayoutItemTime();
    // x, y, colon flag; the digits and the colon.
    void Load(YDC* dc) override;
    // Nothing without rules or while the time is negative.
    int Draw(YDC* dc) override;
    // The clock's text for t whole seconds.
    static CString FormatTime(int seconds, bool colon);

    int32_t m_x;
    int32_t m_y;
    int32_t m_colon;
    YDXSurface* m_digits[hud::kDigitImages];
};
