/*
 * Aims the lap display at the opponent plane instead of the view plane.
 */
#include "frontend/YLayoutItemOppLap.h"

IMPLEMENT_DYNAMIC(YLayoutItemOppLap, YLayoutItemLap)

YPlane* YLayoutItemOppLap::Plane() { return hud::OpponentPlane(); }
