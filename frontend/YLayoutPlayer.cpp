/*
 * Draws the local player's portrait at its given position. The image is loaded lazily on the first
 * Draw that needs it, and the DC's target surface is put back after the load.
 */
#include "frontend/YLayoutPlayer.h"

#include "frontend/HudItemSupport.h"
#include "gui/YDC.h"

IMPLEMENT_DYNAMIC(YLayoutPlayer, YLayoutItem)

YLayoutPlayer::YLayoutPlayer() : m_x(0), m_y(0), m_portrait(nullptr) {}

void YLayoutPlayer::Load(YDC* dc)
{
    YDXSurface* target = dc ? dc->GetSurface() : nullptr;
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    m_portrait = hud::Image(this, "Interface2:char_icon_user");
    if (dc) dc->SetSurface(target);
    hud::FinishLoad(this);
}

int YLayoutPlayer::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    hud::Keyed(dc, m_portrait, m_x, m_y);
    return 0;
}
