/*
 * Draws five Tunnix balls 32 pixels apart, the first Count() of them full and the others empty.
 * Count, BackgroundX and BallX are virtual, so a subclass may change the count and the positions.
 */
#include "frontend/YLayoutItemTunnix.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemTunnix, YLayoutItem)

YLayoutItemTunnix::YLayoutItemTunnix()
    : m_x(0), m_y(0), m_background(nullptr), m_fullBall(nullptr), m_emptyBall(nullptr)
{
}

void YLayoutItemTunnix::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    m_background = hud::Image(this, "Interface2:Tunnixes");
    m_fullBall = hud::Image(this, "GameScreen:overlay_tunnix_full", true);
    m_emptyBall = hud::Image(this, "GameScreen:overlay_tunnix_empty", true);
    hud::FinishLoad(this);
}

int YLayoutItemTunnix::Count()
{
    YPlane* plane = hud::ViewPlane();
    return plane ? plane->m_tunnixCount : 0;
}

int YLayoutItemTunnix::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    if (!m_background || !m_fullBall || !m_emptyBall) hud::Blend(dc, m_background, BackgroundX(), m_y);
    const int count = Count();
    // A count of 2 fills balls 1 and 2, at m_x and m_x+32, and leaves 3 to 5 empty. A count above
    // five shows all five full.
    for (int i = 1; i <= kBalls; ++i) hud::Blend(dc, i <= count ? m_fullBall : m_emptyBall, BallX(i), m_y + 5);
    return 0;
}
