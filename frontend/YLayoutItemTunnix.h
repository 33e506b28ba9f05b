// "guagefortx": the view plane's Tunnixes as five balls, full or empty.
// The background shows only while a ball image is missing.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemTunnix : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemTunnix)
public:
    enum { kBalls = 5 };
    YLayoutItemTunnix();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_background;
    YDXSurface* m_fullBall;
    YDXSurface* m_emptyBall;

protected:
    virtual int Count();
    virtual int BackgroundX() const { return m_x; }
    virtual int BallX(int i) const { return m_x + 32 * (i - 1); }
};
