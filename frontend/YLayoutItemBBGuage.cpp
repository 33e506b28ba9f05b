/*
 * Draws the "bbguage" HUD item: an icon at (x, y) and one keyed tick per BB of the view plane.
 * Positions come from the virtual IconX and TickX, and the count from the virtual Count. Draw
 * loads on first use and skips everything if either image failed to load.
 */
#include "frontend/YLayoutItemBBGuage.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemBBGuage, YLayoutItem)

YLayoutItemBBGuage::YLayoutItemBBGuage() : m_x(0), m_y(0), m_icon(nullptr), m_tick(nullptr) {}

void YLayoutItemBBGuage::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    m_icon = hud::Image(this, "Interface2:BBs");
    m_tick = hud::Image(this, "Interface2:bbtick", true);
    hud::FinishLoad(this);
}

bool YLayoutItemBBGuage::Count(int& count)
{
    // Five without a view plane.
    YPlane* plane = hud::ViewPlane();
    count = plane ? plane->m_ammo : 5;
    return true;
}

int YLayoutItemBBGuage::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    if (!m_icon || !m_tick) return 0;
    hud::Blend(dc, m_icon, IconX(), m_y);
    int count = 0;
    // A false Count leaves only the icon on screen. With m_x 10, tick k 2 lands at 10 + 37 + 18 *
    // 2 = 83.
    if (!Count(count)) return 0;
    // Ticks past the screen's width draw nothing; stop counting there.
    for (int k = 0; k < count && k < 1000; ++k) hud::Keyed(dc, m_tick, TickX(k), m_y);
    return 0;
}
