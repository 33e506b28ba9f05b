/*
 * Shows the opponent's held power-up. After the base load, the anchor shifts left by one icon's
 * width.
 */
#include "frontend/YLayoutItemOppPowerUp.h"

#include "frontend/HudItemSupport.h"
#include "graphics2d/YDXSurface.h"

IMPLEMENT_DYNAMIC(YLayoutItemOppPowerUp, YLayoutItemPowerUp)

void YLayoutItemOppPowerUp::Load(YDC* dc)
{
    YLayoutItemPowerUp::Load(dc);
    // The shift is applied only if the steal-Tunnix image loads. It moves m_x left by that image's
    // width so the icons end at the configured x.
    if (YDXSurface* widest = hud::Image(this, "GameScreen:overlay_pu_stealtunnix"))
        m_x -= static_cast<int32_t>(widest->GetWidth());
}

YPlane* YLayoutItemOppPowerUp::Plane() { return hud::OpponentPlane(); }
