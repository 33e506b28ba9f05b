// "opppowerup": the opponent's held power-up, its icons ending at the given
// x; nothing without an opponent plane.
#pragma once

#include "frontend/YLayoutItemPowerUp.h"

class YLayoutItemOppPowerUp : public YLayoutItemPowerUp {
    DECLARE_DYNAMIC(YLayoutItemOppPowerUp)
public:
    void Load(YDC* dc) override;

protected:
    YPlane* Plane() override;
};
