// "oppplace": the opponent's place, 40 pixels left of the anchor.
#pragma once

#include "frontend/YLayoutItemPlace.h"

class YLayoutItemOppPlace : public YLayoutItemPlace {
    DECLARE_DYNAMIC(YLayoutItemOppPlace)
protected:
    YPlane* Plane() override;
    int Left() const override { return m_x - 40; }
};
