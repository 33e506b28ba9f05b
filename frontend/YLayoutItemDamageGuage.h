// "damageguage": the view plane's hits as five ticks right of the background.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemDamageGuage : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemDamageGuage)
public:
    enum { kTicks = 5 };
    YLayoutItemDamageGuage();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_background;
    YDXSurface* m_emptyTick;
    YDXSurface* m_markedTick;

protected:
    // The hits to show; false draws nothing at all.
    virtual bool Hits(int& hits);
    virtual int BackgroundX() const { return m_x; }
    virtual int TickX(int i) const { return m_x + 70 + 18 * (i - 1); }
};
