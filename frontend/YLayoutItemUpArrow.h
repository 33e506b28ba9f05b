// "uparrow": a flashing arrow while the view plane's up hint is set.
#pragma once

#include <cstdint>

#include "frontend/YLayoutItemMessages.h"

class YDXSurface;

class YLayoutItemUpArrow : public YLayoutItemMessages {
    DECLARE_DYNAMIC(YLayoutItemUpArrow)
public:
    YLayoutItemUpArrow();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_image;
};
