// "reticle": the aiming mark centred on (x, y), in the plane's first-person
// cameras only and not during a camera change.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemReticle : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemReticle)
public:
    YLayoutItemReticle();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_image;
};
