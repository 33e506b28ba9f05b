// "opplap": the opponent's lap; nothing without an opponent plane.
#pragma once

#include "frontend/YLayoutItemLap.h"

class YLayoutItemOppLap : public YLayoutItemLap {
    DECLARE_DYNAMIC(YLayoutItemOppLap)
protected:
    YPlane* Plane() override;
};
