/*
 * Draws the score title 30 px left of the anchor. Without an opponent plane nothing else is drawn;
 * otherwise the opponent's score follows as digits.
 */
#include "frontend/YLayoutItemOppScore.h"

#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemOppScore, YLayoutItemScore)

int YLayoutItemOppScore::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    hud::Blend(dc, m_title, m_x - 30, m_y + 5);
    YPlane* plane = hud::OpponentPlane();
    if (!plane) return 0;
    CString text;
    text.Format("%d", plane->m_score);
    const int last = text.GetLength() - 1;
    // Digits are placed from the last character leftward. A score of 57 puts '7' at m_x-60 and '5'
    // at m_x-83.
    for (int j = 0; j <= last; ++j) hud::Blend(dc, hud::DigitOf(m_digits, text[last - j]), m_x - 60 - 23 * j, m_y);
    return 0;
}
