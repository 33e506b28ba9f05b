// "compass": N, S, E and W on a 75-pixel circle around (x, y), turned so that
// the view actor's heading is at the top.  The letters are made once, in the
// DC's font and text colour of their load.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemCompass : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemCompass)
public:
    enum { kLetterWidth = 15, kLetterHeight = 25 };
    YLayoutItemCompass();
    ~YLayoutItemCompass() override;
    void Load(YDC* dc) override;
    // Nothing without a view actor.
    int Draw(YDC* dc) override;

    int32_t m_centreX;
    int32_t m_centreY;
    YDXSurface* m_north;  // owned, as the other three
    YDXSurface* m_south;
    YDXSurface* m_east;
    YDXSurface* m_west;
    float m_radius;

private:
    YDXSurface* MakeLetterImage(YDXSurface* surface, const CString& text, YDC* dc);
};
