// "leftarrow": a flashing arrow while the view plane's left hint is set.
#pragma once

#include <cstdint>

#include "frontend/YLayoutItemMessages.h"

class YDXSurface;

class YLayoutItemLeftArrow : public YLayoutItemMessages {
    DECLARE_DYNAMIC(YLayoutItemLeftArrow)
public:
    YLayoutItemLeftArrow();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_image;
};
