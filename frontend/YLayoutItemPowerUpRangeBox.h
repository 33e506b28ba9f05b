// "poweruprangebox": a box around the held power-up's icon while the view
// plane can use it now.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemPowerUpRangeBox : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemPowerUpRangeBox)
public:
    YLayoutItemPowerUpRangeBox();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;
    // The box a power-up type gets, or null.
    YDXSurface* BoxOf(int type) const;

    YDXSurface* m_genericBox;
    YDXSurface* m_flashBox;
    YDXSurface* m_stealBox;
    int32_t m_x;
    int32_t m_y;
};
