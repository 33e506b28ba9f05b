/*
 * Draws the aiming mark centred on the anchor. It appears only when the view plane's camera mode
 * is 1 or 2 and m_cameraBlendStart is zero.
 */
#include "frontend/YLayoutItemReticle.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"
#include "graphics2d/YDXSurface.h"
#include "gui/YDC.h"

IMPLEMENT_DYNAMIC(YLayoutItemReticle, YLayoutItem)

YLayoutItemReticle::YLayoutItemReticle() : m_x(0), m_y(0), m_image(nullptr) {}

void YLayoutItemReticle::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    // The DC's current surface is saved before the image is loaded and set back afterwards, so the
    // DC still targets it when Load returns.
    YDXSurface* target = dc ? dc->GetSurface() : nullptr;
    m_image = hud::Image(this, "GameScreen:target_overlay");
    if (dc) dc->SetSurface(target);
    hud::FinishLoad(this);
}

int YLayoutItemReticle::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    if (!m_image) return 0;
    // Centring example: a 64×32 image at (320, 240) has its top-left corner at (288, 224).
    const int left = m_x - static_cast<int>(m_image->GetWidth()) / 2;
    const int top = m_y - static_cast<int>(m_image->GetHeight()) / 2;
    YPlane* plane = hud::ViewPlane();
    // Without a plane, in any other camera mode, or while a camera blend has started, the mark is
    // hidden.
    if (!plane || (plane->m_cameraMode != 1 && plane->m_cameraMode != 2) || plane->m_cameraBlendStart != 0) return 0;
    m_image->SetTransparentColor(hud::kMagenta);
    hud::Keyed(dc, m_image, left, top);
    return 0;
}
