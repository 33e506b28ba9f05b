// "oppguagefortx": the opponent's Tunnixes, balls growing to the left.
#pragma once

#include "frontend/YLayoutItemTunnix.h"

class YLayoutItemOppTunnix : public YLayoutItemTunnix {
    DECLARE_DYNAMIC(YLayoutItemOppTunnix)
protected:
    // 0 without an opponent plane.
    int Count() override;
    int BackgroundX() const override { return m_x - 27; }
    int BallX(int i) const override { return m_x - 27 - 32 * (i - 1); }
};
