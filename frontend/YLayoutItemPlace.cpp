/*
 * Load reads the anchor and the "1st" and "2nd" pictures. Draw asks Plane() for a plane and blends
 * the picture that matches its place at Left(). Subclasses change only the plane and the left
 * edge.
 */
#include "frontend/YLayoutItemPlace.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemPlace, YLayoutItem)

YLayoutItemPlace::YLayoutItemPlace() : m_x(0), m_y(0), m_first(nullptr), m_second(nullptr) {}

void YLayoutItemPlace::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    m_first = hud::Image(this, "FontImages:1st");
    m_second = hud::Image(this, "FontImages:2nd");
    hud::FinishLoad(this);
}

YPlane* YLayoutItemPlace::Plane() { return hud::ViewPlane(); }

int YLayoutItemPlace::Draw(YDC* dc)
{
    // A pending load runs on first draw, so the anchor and pictures are set before use.
    if (hud::NeedsLoad(this)) Load(dc);
    YPlane* plane = Plane();
    if (!plane) return 0;
    // Only places 1 and 2 have a picture; any other place value draws nothing.
    if (plane->m_place == 1) hud::Blend(dc, m_first, Left(), m_y);
    else if (plane->m_place == 2) hud::Blend(dc, m_second, Left(), m_y);
    return 0;
}
