/*
 * Aims the place picture at the opponent plane instead of the view plane.
 */
#include "frontend/YLayoutItemOppPlace.h"

#include "frontend/HudItemSupport.h"

IMPLEMENT_DYNAMIC(YLayoutItemOppPlace, YLayoutItemPlace)

YPlane* YLayoutItemOppPlace::Plane() { return hud::OpponentPlane(); }
