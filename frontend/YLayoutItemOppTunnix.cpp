/*
 * Returns the opponent plane's Tunnix count as the ball count for the base Tunnix gauge.
 */
#include "frontend/YLayoutItemOppTunnix.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemOppTunnix, YLayoutItemTunnix)

int YLayoutItemOppTunnix::Count()
{
    YPlane* plane = hud::OpponentPlane();
    return plane ? plane->m_tunnixCount : 0;
}
