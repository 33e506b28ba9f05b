// "place": the view plane's place as the "1st" or "2nd" picture.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;
class YPlane;

class YLayoutItemPlace : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemPlace)
public:
    YLayoutItemPlace();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_first;
    YDXSurface* m_second;

protected:
    virtual YPlane* Plane();
    // Where the picture's left edge goes.
    virtual int Left() const { return m_x; }
};
