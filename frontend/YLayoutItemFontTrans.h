// "fonttrans": makes one colour of the current bitmap font's glyphs
// transparent; the arguments are blue, green, red.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YLayoutItemFontTrans : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemFontTrans)
public:
    YLayoutItemFontTrans();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    uint32_t m_colour;  // 0x00BBGGRR
};
