/*
 * Draws the "lap" HUD item as three digit images: the plane's lap, a slash and the race's lap
 * count. Load reads x and y, takes the lap count from air-race rules, and loads the digits. Draw
 * loads on first use and gets the plane through the virtual Plane.
 */
#include "frontend/YLayoutItemLap.h"

#include "game/YPlane.h"
#include "world/YAirRaceRules.h"

IMPLEMENT_DYNAMIC(YLayoutItemLap, YLayoutItem)

YLayoutItemLap::YLayoutItemLap() : m_x(0), m_y(0), m_lapCount(0)
{
    for (YDXSurface*& digit : m_digits) digit = nullptr;
}

void YLayoutItemLap::Load(YDC* dc)
{
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    YGameRules* rules = hud::Rules();
    // The lap count changes only in air-race mode with YAirRaceRules in place. Otherwise it keeps
    // its earlier value, which starts at 0.
    if (rules && rules->m_mode == YGameRules::ModeAirRace)
        if (YAirRaceRules* race = dynamic_cast<YAirRaceRules*>(rules)) m_lapCount = race->m_laps;
    hud::LoadDigits(this, m_digits, "FontImages:Slash");
    hud::FinishLoad(this);
}

YPlane* YLayoutItemLap::Plane() { return hud::ViewPlane(); }

int YLayoutItemLap::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    // Both the first digit and the slash slot must have loaded.
    if (!m_digits[0] || !m_digits[hud::kDigitSlot]) return 0;
    YPlane* plane = Plane();
    if (!plane) return 0;
    // With m_x 100, the lap is drawn at 100, the slash at 125 and the count at 140.
    hud::Blend(dc, hud::DigitImage(m_digits, plane->m_lap), m_x, m_y);
    hud::Blend(dc, m_digits[hud::kDigitSlot], m_x + 25, m_y);
    hud::Blend(dc, hud::DigitImage(m_digits, m_lapCount), m_x + 40, m_y);
    return 0;
}
