// "bbguage": the view plane's BBs as a row of ticks right of the icon.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemBBGuage : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemBBGuage)
public:
    YLayoutItemBBGuage();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_icon;
    YDXSurface* m_tick;

protected:
    // The count of ticks; false draws nothing but the icon.
    virtual bool Count(int& count);
    virtual int IconX() const { return m_x; }
    virtual int TickX(int k) const { return m_x + 37 + 18 * k; }
};
