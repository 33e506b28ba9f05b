/*
 * Draws the "damageguage" HUD item: a background image, then five ticks that are marked up to the
 * view plane's hit count. Draw loads on first use and needs all three images. The hit count comes
 * from the virtual Hits, and positions come from BackgroundX and TickX.
 */
#include "frontend/YLayoutItemDamageGuage.h"

#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"
#include "gui/YDC.h"

IMPLEMENT_DYNAMIC(YLayoutItemDamageGuage, YLayoutItem)

YLayoutItemDamageGuage::YLayoutItemDamageGuage()
    : m_x(0), m_y(0), m_background(nullptr), m_emptyTick(nullptr), m_markedTick(nullptr)
{
}

void YLayoutItemDamageGuage::Load(YDC* dc)
{
    // Loading images may retarget the DC, so its surface is saved here and put back after loading.
    YDXSurface* target = dc ? dc->GetSurface() : nullptr;
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    m_background = hud::Image(this, "Interface2:Damage");
    m_emptyTick = hud::Image(this, "Interface2:emptydamagetick", true);
    m_markedTick = hud::Image(this, "Interface2:checkeddamagetick", true);
    if (dc) dc->SetSurface(target);
    hud::FinishLoad(this);
}

bool YLayoutItemDamageGuage::Hits(int& hits)
{
    // Without a view plane: no hits.
    YPlane* plane = hud::ViewPlane();
    hits = plane ? plane->m_hitCount : 0;
    return true;
}

int YLayoutItemDamageGuage::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    if (!m_background || !m_emptyTick || !m_markedTick) return 0;
    int hits = 0;
    // A false Hits hides the background too, not just the ticks.
    if (!Hits(hits)) return 0;
    hud::Blend(dc, m_background, BackgroundX(), m_y);
    // With 2 hits, ticks 1 and 2 are marked and ticks 3 to 5 are empty. Counts of 5 or more mark
    // all five, and counts of 0 or less mark none. Tick 1 sits at m_x + 70 and tick 5 at m_x +
    // 142.
    for (int i = 1; i <= kTicks; ++i) hud::Keyed(dc, i <= hits ? m_markedTick : m_emptyTick, TickX(i), m_y);
    return 0;
}
