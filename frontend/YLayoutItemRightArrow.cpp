/*
 * Shows the right direction arrow while the view plane's m_targetRight flag is set. The arrow
 * blinks with the flash it inherits from the messages item.
 */
#include "frontend/YLayoutItemRightArrow.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemRightArrow, YLayoutItemMessages)

YLayoutItemRightArrow::YLayoutItemRightArrow() : m_x(0), m_y(0), m_image(nullptr) {}

void YLayoutItemRightArrow::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    m_image = hud::Image(this, "Interface3:Direction_arrow_r", true);
    hud::FinishLoad(this);
}

int YLayoutItemRightArrow::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    if (!m_image) return 0;
    // The flash steps before the plane is checked, so its phase advances even when no plane is
    // present.
    StepFlash();
    YPlane* plane = hud::ViewPlane();
    // The arrow is drawn only in the shown phase of the flash.
    if (plane && plane->m_targetRight && m_shown) hud::Keyed(dc, m_image, m_x, m_y);
    return 0;
}
