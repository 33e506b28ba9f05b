// "throttle": the view plane's engine level as bars in the gauge frame, the
// first bars red as many as the plane's class.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemThrottleGuage : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemThrottleGuage)
public:
    YLayoutItemThrottleGuage();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;
    // Bars for an engine level: none below 50, nine at 250, 29 at 765.
    static int Bars(int level);

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_background;
    YDXSurface* m_redBar;
    YDXSurface* m_greenBar;
};
