/*
 * Writes a radio-signal warning with the DC's own text settings while the view plane's signal
 * state is nonzero.
 */
#include "frontend/YLayoutItemRange.h"

#include <cstring>

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"
#include "gui/YDC.h"

IMPLEMENT_DYNAMIC(YLayoutItemRange, YLayoutItem)

YLayoutItemRange::YLayoutItemRange() : m_x(0), m_y(0) {}

void YLayoutItemRange::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    hud::FinishLoad(this);
}

// State 1 is weak and state 2 is lost. Every other value maps to an empty string.
const char* YLayoutItemRange::TextOf(int signal)
{
    if (signal == 1) return "Losing Signal Strength";
    if (signal == 2) return "Lost Plane Signal!";
    return "";
}

int YLayoutItemRange::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    YPlane* plane = hud::ViewPlane();
    // State 0, a missing plane or a missing DC draws nothing. Unknown nonzero states output an
    // empty string.
    if (!plane || plane->m_signalState == 0 || !dc) return 0;
    const CString text = TextOf(plane->m_signalState);
    dc->TextOut(m_x, m_y, text, text.GetLength());
    return 0;
}
