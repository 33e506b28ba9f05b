/*
 * Draws the round's remaining seconds as digit images. Load reads the position and the colon flag
 * and fills m_digits, the colon included. Draw formats the rules' m_secondsLeft with FormatTime
 * and walks the text with a moving pen.
 */
#include "frontend/YLayoutItemTime.h"

#include "world/YGameRules.h"

IMPLEMENT_DYNAMIC(YLayoutItemTime, YLayoutItem)

YLayoutItemTime::YLayoutItemTime() : m_x(0), m_y(0), m_colon(0)
{
    for (YDXSurface*& digit : m_digits) digit = nullptr;
}

void YLayoutItemTime::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    m_colon = hud::Arg(this, 2, dc);
    hud::LoadDigits(this, m_digits, "Interface2:Colon");
    hud::FinishLoad(this);
}

CString YLayoutItemTime::FormatTime(int seconds, bool colon)
{
    CString text;
    if (seconds < 0) return text;
    const int m = seconds / 60, s = seconds % 60;
    // 125 seconds give m 2, s 5 and "2:05". 45 seconds with the colon flag give ":45", and 7
    // without it give "7".
    if (m > 0) text.Format(s > 9 ? "%d:%d" : "%d:0%d", m, s);
    else if (colon) text.Format(s > 9 ? ":%d" : ":0%d", s);
    else text.Format("%d", s);
    return text;
}

int YLayoutItemTime::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    YGameRules* rules = hud::Rules();
    if (!m_digits[0] || !rules || rules->m_secondsLeft < 0) return 0;
    const CString text = FormatTime(rules->m_secondsLeft, m_colon != 0);
    int pen = m_x;
    // Each digit advances the pen 23 pixels. The colon is blended from the kDigitSlot image, 7
    // pixels left of and 2 above the pen, and advances it only 10.
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == ':') {
            hud::Blend(dc, m_digits[hud::kDigitSlot], pen - 7, m_y - 2);
            pen += 10;
        } else {
            hud::Blend(dc, hud::DigitOf(m_digits, text[i]), pen, m_y);
            pen += 23;
        }
    }
    return 0;
}
