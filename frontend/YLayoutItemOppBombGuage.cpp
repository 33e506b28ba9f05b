/*
 * Aims the bomb gauge at the opponent plane and lays its digits out right to left.
 */
#include "frontend/YLayoutItemOppBombGuage.h"

IMPLEMENT_DYNAMIC(YLayoutItemOppBombGuage, YLayoutItemBombGuage)

YPlane* YLayoutItemOppBombGuage::Plane() { return hud::OpponentPlane(); }

void YLayoutItemOppBombGuage::DrawDigits(YDC* dc, const CString& text)
{
    const int last = text.GetLength() - 1;
    // j counts from the last character, so for "42" the '2' lands at m_x-75 and the '4' at m_x-98.
    for (int j = 0; j <= last; ++j)
        hud::Blend(dc, hud::DigitOf(m_digits, text[last - j]), m_x - 75 - 23 * j, m_y + 5);
}
