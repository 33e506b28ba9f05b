// "oppscore": the opponent's score, growing to the left of its anchor.
#pragma once

#include "frontend/YLayoutItemScore.h"

class YLayoutItemOppScore : public YLayoutItemScore {
    DECLARE_DYNAMIC(YLayoutItemOppScore)
public:
    // Title only without an opponent plane.
    int Draw(YDC* dc) override;
};
