/*
 * Draws the throttle gauge. Load reads the position and the three images. Draw reloads whenever
 * the support helper asks, blends the background and keys the layout's gauge frame over it. It
 * then draws Bars(engine level) bar images 10 pixels apart, from x+69. Without a view plane
 * nothing past the frame is drawn, and nothing at all while any of the three images is missing.
 */
#include "frontend/YLayoutItemThrottleGuage.h"

#include "frontend/HudItemSupport.h"
#include "frontend/YAppLayout.h"
#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemThrottleGuage, YLayoutItem)

YLayoutItemThrottleGuage::YLayoutItemThrottleGuage()
    : m_x(0), m_y(0), m_background(nullptr), m_redBar(nullptr), m_greenBar(nullptr)
{
}

void YLayoutItemThrottleGuage::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    m_background = hud::Image(this, "Interface2:Throttle");
    m_greenBar = hud::Image(this, "FontImages:GreenBar");
    m_redBar = hud::Image(this, "FontImages:RedBar");
    hud::FinishLoad(this);
}

int YLayoutItemThrottleGuage::Bars(int level)
{
    // The negated, scaled level is truncated toward zero and then divided by ten. Level 100 gives
    // -40, then -4, so three bars; level 49 gives -19, then -1, so none.
    const int n = static_cast<int>(static_cast<float>(level) * -0.4f) / 10;
    const int bars = -1 - n;
    return bars > 0 ? bars : 0;
}

int YLayoutItemThrottleGuage::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    if (!m_background || !m_redBar || !m_greenBar) return 0;
    hud::Blend(dc, m_background, m_x, m_y);
    if (YAppLayout* layout = dynamic_cast<YAppLayout*>(m_layout)) hud::Keyed(dc, layout->m_pGuageFrame, m_x + 68, m_y + 2);
    YPlane* plane = hud::ViewPlane();
    if (!plane) return 0;
    const int bars = Bars(plane->m_engineLevel);
    // The 1000 cap bounds the loop for huge levels. Bars whose index is below the plane's class
    // use the red image, the rest the green one.
    for (int i = 0; i < bars && i < 1000; ++i)
        hud::Keyed(dc, i < plane->m_class ? m_redBar : m_greenBar, m_x + 69 + 10 * i, m_y + 3);
    return 0;
}
