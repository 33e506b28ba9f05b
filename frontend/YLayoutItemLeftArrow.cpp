/*
 * Draws the "leftarrow" HUD item. It loads one arrow image, and on each draw shows it keyed at (x,
 * y) during the shown phase of the flash it inherits from YLayoutItemMessages, only while the view
 * plane's left hint is set.
 */
#include "frontend/YLayoutItemLeftArrow.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemLeftArrow, YLayoutItemMessages)

YLayoutItemLeftArrow::YLayoutItemLeftArrow() : m_x(0), m_y(0), m_image(nullptr) {}

void YLayoutItemLeftArrow::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    m_image = hud::Image(this, "Interface3:Direction_arrow_l", true);
    hud::FinishLoad(this);
}

int YLayoutItemLeftArrow::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    if (!m_image) return 0;
    // The flash advances on every draw, even with the hint off, so the phase runs on regardless.
    StepFlash();
    YPlane* plane = hud::ViewPlane();
    if (plane && plane->m_targetLeft && m_shown) hud::Keyed(dc, m_image, m_x, m_y);
    return 0;
}
