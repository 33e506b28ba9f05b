/*
 * Draws the icon of the held power-up. A table maps power-up types to image names. Load fills an
 * icon array indexed by type from it. Draw casts the plane's held object to YPowerUp, checks its
 * flicker flag and type range, and keys the matching icon with magenta as transparent.
 */
#include "frontend/YLayoutItemPowerUp.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"
#include "game/YPowerUp.h"
#include "graphics2d/YDXSurface.h"

IMPLEMENT_DYNAMIC(YLayoutItemPowerUp, YLayoutItem)

namespace {

// Pairs a power-up type with its overlay image name.
struct Icon {
    int type;
    const char* name;
};
// In loading order.
const Icon kIcons[] = {
    {YPowerUp::Flash, "GameScreen:overlay_pu_flash_disruptor"},
    {YPowerUp::Disruptor, "GameScreen:overlay_pu_signal_disruptor"},
    {YPowerUp::Tornado, "GameScreen:overlay_pu_tornado"},
    {YPowerUp::Reverse, "GameScreen:overlay_pu_reverse"},
    {YPowerUp::ControlLoss, "GameScreen:overlay_pu_controlloss"},
    {YPowerUp::StealPowerUp, "GameScreen:overlay_pu_stealpowerup"},
    {YPowerUp::MachineGun, "GameScreen:overlay_pu_machinegun"},
    {YPowerUp::UnlimitedAmmo, "GameScreen:overlay_pu_unlimitedammo"},
    {YPowerUp::BBAmmo, "GameScreen:overlay_pu_bbammo"},
    {YPowerUp::AmplifiedDamage, "GameScreen:overlay_pu_amplifieddamage"},
    {YPowerUp::StealTunnix, "GameScreen:overlay_pu_stealtunnix"},
};

}  // namespace

// Searches kIcons linearly and returns the first match. Types not listed give null.
const char* YLayoutItemPowerUp::IconName(int type)
{
    for (const Icon& icon : kIcons)
        if (icon.type == type) return icon.name;
    return nullptr;
}

YLayoutItemPowerUp::YLayoutItemPowerUp() : m_x(0), m_y(0), m_held(nullptr)
{
    // Every slot starts null, so types missing from kIcons keep no icon and Draw skips them.
    for (YDXSurface*& icon : m_icons) icon = nullptr;
}

void YLayoutItemPowerUp::Load(YDC* dc)
{
    // Each table type is used directly as the index into m_icons, so every entry's type must be
    // below kTypes.
    for (const Icon& icon : kIcons) m_icons[icon.type] = hud::Image(this, icon.name, true);
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    hud::FinishLoad(this);
}

YPlane* YLayoutItemPowerUp::Plane() { return hud::ViewPlane(); }

int YLayoutItemPowerUp::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    YPlane* plane = Plane();
    // dynamic_cast yields null when the held object is not a YPowerUp, which then draws nothing.
    m_held = plane ? dynamic_cast<YPowerUp*>(plane->m_heldPowerUp) : nullptr;
    // The icon is drawn only while m_flicker is nonzero. Types of kTypes or above are rejected
    // before they index m_icons.
    if (!m_held || !m_held->m_flicker || m_held->m_type >= kTypes) return 0;
    YDXSurface* icon = m_icons[m_held->m_type];
    if (!icon) return 0;
    // The transparent colour is set on each draw, just before the keyed blit.
    icon->SetTransparentColor(hud::kMagenta);
    hud::Keyed(dc, icon, m_x, m_y);
    return 0;
}
