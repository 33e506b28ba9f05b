/*
 * Reports the opponent plane's ammo as the tick count for the base BB gauge, or zero and false
 * when there is no opponent.
 */
#include "frontend/YLayoutItemOppBBGuage.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemOppBBGuage, YLayoutItemBBGuage)

bool YLayoutItemOppBBGuage::Count(int& count)
{
    YPlane* plane = hud::OpponentPlane();
    count = plane ? plane->m_ammo : 0;
    return plane != nullptr;
}
