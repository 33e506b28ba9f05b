/*
 * Handles the "countdown" layout item. On first draw it reads x and y and loads the digit images
 * with their slash. Otherwise it draws nothing, and Draw always returns 0.
 */
#include "frontend/YLayoutItemCountDown.h"

IMPLEMENT_DYNAMIC(YLayoutItemCountDown, YLayoutItem)

YLayoutItemCountDown::YLayoutItemCountDown() : m_x(0), m_y(0)
{
    for (YDXSurface*& digit : m_digits) digit = nullptr;
}

void YLayoutItemCountDown::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    hud::LoadDigits(this, m_digits, "FontImages:Slash");
    hud::FinishLoad(this);
}

int YLayoutItemCountDown::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    return 0;
}
