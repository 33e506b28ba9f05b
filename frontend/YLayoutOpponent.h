// "opponent": the opponent pilot's portrait, ending at the given x.  For two
// seconds after each flash request (a pilot's voice clip) it flickers at
// random 75 to 274 ms intervals.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutOpponent : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutOpponent)
public:
    enum { kFlickerMs = 2000 };
    // The portrait of an opponent pilot number.
    static const char* PortraitName(int pilot);

    // Takes back any flash request.
    YLayoutOpponent();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_portrait;
    uint32_t m_nextToggle;  // game clock
    uint8_t m_shown;
    uint32_t m_flickerEnd;  // game clock
};
