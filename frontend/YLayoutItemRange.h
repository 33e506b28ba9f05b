// "range": the radio-signal warning in the DC's font while the view plane's
// signal is weak or lost.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YLayoutItemRange : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemRange)
public:
    YLayoutItemRange();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;
    // The warning of a signal state; empty for an unknown one.
    static const char* TextOf(int signal);

    int32_t m_x;
    int32_t m_y;
};
