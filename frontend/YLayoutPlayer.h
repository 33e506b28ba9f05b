// "player": the local player's portrait.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutPlayer : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutPlayer)
public:
    YLayoutPlayer();
    // Reads x and y from arguments 0 and 1, loads the portrait and keeps the DC's surface.
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_portrait;
};
