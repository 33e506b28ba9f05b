/*
 * Draws the "bombguage" HUD item: a balloon icon, then the view plane's balloon count as a row of
 * digit images. Draw loads on first use, gets the plane through the virtual Plane, formats the
 * count as decimal text and hands it to the virtual DrawDigits.
 */
#include "frontend/YLayoutItemBombGuage.h"

#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemBombGuage, YLayoutItem)

YLayoutItemBombGuage::YLayoutItemBombGuage() : m_x(0), m_y(0), m_icon(nullptr)
{
    for (YDXSurface*& digit : m_digits) digit = nullptr;
}

void YLayoutItemBombGuage::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    hud::LoadDigits(this, m_digits, "Interface2:Colon");
    m_icon = hud::Image(this, "GameScreen:overlay_balloon_icon", true);
    hud::FinishLoad(this);
}

YPlane* YLayoutItemBombGuage::Plane() { return hud::ViewPlane(); }

void YLayoutItemBombGuage::DrawDigits(YDC* dc, const CString& text)
{
    // Each character is drawn 23 pixels right of the one before, starting at m_x + 40 and 5 pixels
    // below m_y. For example, "12" puts '1' at m_x + 40 and '2' at m_x + 63.
    for (int i = 0; i < text.GetLength(); ++i) hud::Blend(dc, hud::DigitOf(m_digits, text[i]), m_x + 40 + 23 * i, m_y + 5);
}

int YLayoutItemBombGuage::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    // The first digit image is checked as the sign that the digit set loaded.
    if (!m_icon || !m_digits[0]) return 0;
    hud::Keyed(dc, m_icon, IconX(), m_y);
    YPlane* plane = Plane();
    // Without a plane the icon stays on screen with no number.
    if (!plane) return 0;
    CString text;
    text.Format("%d", plane->m_balloons);
    DrawDigits(dc, text);
    return 0;
}
