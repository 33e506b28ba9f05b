/*
 * Blends the "Score" title at the anchor, then writes the view plane's score in digit images to
 * its right.
 */
#include "frontend/YLayoutItemScore.h"

#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemScore, YLayoutItem)

YLayoutItemScore::YLayoutItemScore() : m_x(0), m_y(0), m_title(nullptr)
{
    for (YDXSurface*& digit : m_digits) digit = nullptr;
}

void YLayoutItemScore::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    hud::LoadDigits(this, m_digits, "Interface2:Colon");
    m_title = hud::Image(this, "Interface2:Score");
    hud::FinishLoad(this);
}

int YLayoutItemScore::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    // The title is drawn even without a plane; only the digits need one.
    hud::Blend(dc, m_title, m_x, m_y + 5);
    YPlane* plane = hud::ViewPlane();
    if (!plane) return 0;
    CString text;
    text.Format("%d", plane->m_score);
    // Digits run left to right from m_x+43, 23 px apart. A score of 120 puts '1' at m_x+43, '2' at
    // m_x+66 and '0' at m_x+89.
    for (int i = 0; i < text.GetLength(); ++i) hud::Blend(dc, hud::DigitOf(m_digits, text[i]), m_x + 43 + 23 * i, m_y);
    return 0;
}
