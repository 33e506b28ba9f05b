// "oppbbguage": the opponent's BBs, ticks growing to the left.
#pragma once

#include "frontend/YLayoutItemBBGuage.h"

class YLayoutItemOppBBGuage : public YLayoutItemBBGuage {
    DECLARE_DYNAMIC(YLayoutItemOppBBGuage)
protected:
    // No ticks without an opponent plane.
    bool Count(int& count) override;
    int IconX() const override { return m_x - 32; }
    int TickX(int k) const override { return m_x - 53 - 18 * k; }
};
