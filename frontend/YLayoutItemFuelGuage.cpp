#include "frontend/YLayoutItemFuelGuage.h"

#include "frontend/HudItemSupport.h"
#include "frontend/YAppLayout.h"
#include "game/YPlane.h"
#include "gui/YDC.h"

IMPLEMENT_DYNAMIC(YLayoutItemFuelGuage, YLayoutItem)

namespace {
const int kBarHeight = 10;
// The frame is 92 pixels wide and the bar starts one pixel inside it: a full
// tank (0.4 a unit would make 102 pixels) stops at the frame's right edge.
const int kBarWidth = 90;
}

YLayoutItemFuelGuage::YLayoutItemFuelGuage() : m_x(0), m_y(0), m_icon(nullptr) {}

void YLayoutItemFuelGuage::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    m_icon = hud::Image(this, "Interface2:Fuel");
    hud::FinishLoad(this);
}

int YLayoutItemFuelGuage::BarWidth(float fuel)
{
    // Whole units first, then scaled and cut again.
    if (!(fuel > 0.0f)) return 0;
    if (fuel > 1.0e6f) return kBarWidth;
    const int width = static_cast<int>(static_cast<float>(static_cast<int>(fuel)) * 0.4f);
    return width > kBarWidth ? kBarWidth : width;
}

int YLayoutItemFuelGuage::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    hud::Blend(dc, m_icon, m_x, m_y);
    YAppLayout* layout = dynamic_cast<YAppLayout*>(m_layout);
    if (layout) hud::Keyed(dc, layout->m_pGuageFrame, m_x + 68, m_y + 2);
    YPlane* plane = hud::ViewPlane();
    if (!plane || !layout || !layout->m_pGuageBar || !dc) return 0;
    const int width = BarWidth(plane->m_fuel);
    if (width > 0) dc->BltSurfaceRect(layout->m_pGuageBar, m_x + 69, m_y + 3, 0, 0, width, kBarHeight);
    return 0;
}
