// "oppdamageguage": the opponent's hits, the gauge mirrored to the left;
// nothing without an opponent plane.
#pragma once

#include "frontend/YLayoutItemDamageGuage.h"

class YLayoutItemOppDamageGuage : public YLayoutItemDamageGuage {
    DECLARE_DYNAMIC(YLayoutItemOppDamageGuage)
protected:
    bool Hits(int& hits) override;
    int BackgroundX() const override { return m_x - 65; }
    int TickX(int i) const override { return m_x - 90 - 18 * (i - 1); }
};
