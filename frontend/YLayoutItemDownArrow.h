// "downarrow": a flashing arrow while the view plane's down hint is set.
#pragma once

#include <cstdint>

#include "frontend/YLayoutItemMessages.h"

class YDXSurface;

class YLayoutItemDownArrow : public YLayoutItemMessages {
    DECLARE_DYNAMIC(YLayoutItemDownArrow)
public:
    YLayoutItemDownArrow();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_image;
};
