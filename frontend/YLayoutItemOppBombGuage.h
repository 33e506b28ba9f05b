// "oppbombguage": the opponent's bombs, digits ending left of the anchor.
#pragma once

#include "frontend/YLayoutItemBombGuage.h"

class YLayoutItemOppBombGuage : public YLayoutItemBombGuage {
    DECLARE_DYNAMIC(YLayoutItemOppBombGuage)
protected:
    YPlane* Plane() override;
    int IconX() const override { return m_x - 40; }
    void DrawDigits(YDC* dc, const CString& text) override;
};
