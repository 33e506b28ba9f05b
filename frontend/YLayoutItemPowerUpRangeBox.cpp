/*
 * Draws a range box at a fixed place while the view plane holds a power-up and its m_canUsePowerUp
 * flag is set. Load fetches three box images and the anchor. BoxOf sorts the held power-up's type
 * into the generic, flash or steal box, and Draw keys that box with magenta as transparent.
 */
#include "frontend/YLayoutItemPowerUpRangeBox.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"
#include "game/YPowerUp.h"
#include "graphics2d/YDXSurface.h"

IMPLEMENT_DYNAMIC(YLayoutItemPowerUpRangeBox, YLayoutItem)

YLayoutItemPowerUpRangeBox::YLayoutItemPowerUpRangeBox()
    : m_genericBox(nullptr), m_flashBox(nullptr), m_stealBox(nullptr), m_x(0), m_y(0)
{
}

void YLayoutItemPowerUpRangeBox::Load(YDC* dc)
{
    m_genericBox = hud::Image(this, "GameScreen:overlay_pu_boxgeneric", true);
    m_flashBox = hud::Image(this, "GameScreen:overlay_pu_boxflash", true);
    m_stealBox = hud::Image(this, "GameScreen:overlay_pu_boxsteal");
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    hud::FinishLoad(this);
}

YDXSurface* YLayoutItemPowerUpRangeBox::BoxOf(int type) const
{
    // Disruptor, Reverse, ControlLoss, MachineGun, UnlimitedAmmo and AmplifiedDamage get the
    // generic box. BBAmmo, Tornado and Flash get the flash box. The two steal types get the steal
    // box.
    switch (type) {
    case YPowerUp::Disruptor:
    case YPowerUp::Reverse:
    case YPowerUp::ControlLoss:
    case YPowerUp::MachineGun:
    case YPowerUp::UnlimitedAmmo:
    case YPowerUp::AmplifiedDamage:
        return m_genericBox;
    case YPowerUp::BBAmmo:
    case YPowerUp::Tornado:
    case YPowerUp::Flash:
        return m_flashBox;
    case YPowerUp::StealPowerUp:
    case YPowerUp::StealTunnix:
        return m_stealBox;
    default:
        // Any other type has no box, so Draw returns without drawing.
        return nullptr;
    }
}

int YLayoutItemPowerUpRangeBox::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    YPlane* plane = hud::ViewPlane();
    YPowerUp* held = plane ? dynamic_cast<YPowerUp*>(plane->m_heldPowerUp) : nullptr;
    // The plane check before reading m_canUsePowerUp relies on held being null whenever plane is
    // null.
    if (!held || !plane->m_canUsePowerUp) return 0;
    YDXSurface* box = BoxOf(static_cast<int>(held->m_type));
    if (!box) return 0;
    box->SetTransparentColor(hud::kMagenta);
    hud::Keyed(dc, box, m_x, m_y);
    return 0;
}
