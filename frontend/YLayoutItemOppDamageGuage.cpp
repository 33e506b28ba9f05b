/*
 * Reports the opponent plane's hit count to the damage gauge, or zero and false when there is no
 * opponent plane.
 */
#include "frontend/YLayoutItemOppDamageGuage.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemOppDamageGuage, YLayoutItemDamageGuage)

bool YLayoutItemOppDamageGuage::Hits(int& hits)
{
    YPlane* plane = hud::OpponentPlane();
    hits = plane ? plane->m_hitCount : 0;
    return plane != nullptr;
}
