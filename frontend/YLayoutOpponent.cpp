/*
 * Shows the opponent pilot's portrait, chosen by the engine's bot level and right-aligned to the
 * given x. It flickers after a voice-line request. The constructor clears any pending request, and
 * Draw turns later ones into a flicker deadline on the game clock. Load runs lazily on the first
 * frame that actually shows the portrait.
 */
#include "frontend/YLayoutOpponent.h"

#include <cstdlib>

#include "engine/YGameObjects.h"
#include "frontend/HudItemSupport.h"
#include "graphics2d/YDXSurface.h"
#include "gui/YDC.h"

IMPLEMENT_DYNAMIC(YLayoutOpponent, YLayoutItem)

const char* YLayoutOpponent::PortraitName(int pilot)
{
    static const char* const kNames[5] = {"Interface2:char_icon_brannick", "Interface2:char_icon_halvorn",
                                          "Interface2:char_icon_ostrel", "Interface2:char_icon_varnel",
                                          "Interface2:char_icon_kordel"};
    // Numbers outside 1 to 5, including the 0 used when there is no engine, fall back to the
    // second portrait.
    return pilot >= 1 && pilot <= 5 ? kNames[pilot - 1] : kNames[1];
}

YLayoutOpponent::YLayoutOpponent() : m_x(0), m_y(0), m_portrait(nullptr), m_nextToggle(0), m_shown(1), m_flickerEnd(0)
{
    if (YGameObjects* engine = hud::Engine()) engine->m_voiceLine = 0;
}

void YLayoutOpponent::Load(YDC* dc)
{
    YDXSurface* target = dc ? dc->GetSurface() : nullptr;
    m_x = hud::Arg(this, 0, dc);
    m_y = hud::Arg(this, 1, dc);
    YGameObjects* engine = hud::Engine();
    m_portrait = hud::Image(this, PortraitName(engine ? engine->m_botLevel : 0));
    // Moving x left by the portrait's width makes the given x its right edge.
    if (m_portrait) m_x -= static_cast<int32_t>(m_portrait->GetWidth());
    if (dc) dc->SetSurface(target);
    hud::FinishLoad(this);
}

int YLayoutOpponent::Draw(YDC* dc)
{
    const uint32_t now = hud::GameClock();
    YGameObjects* engine = hud::Engine();
    // A request of 1 is consumed here, so each request starts one flicker of kFlickerMs. A new
    // request during a flicker restarts the full two seconds.
    if (engine && engine->m_voiceLine == 1) {
        engine->m_voiceLine = 0;
        m_flickerEnd = now + kFlickerMs;
    }
    if (now < m_flickerEnd) {
        if (now >= m_nextToggle) {
            m_shown = !m_shown;
            m_nextToggle = now + 75 + static_cast<uint32_t>(rand() % 200);
        }
        // While hidden during a flicker the item returns before loading or drawing. Once the
        // flicker ends, the portrait draws whatever m_shown was left at.
        if (!m_shown) return 0;
    }
    if (hud::NeedsLoad(this)) Load(dc);
    hud::Keyed(dc, m_portrait, m_x, m_y);
    return 0;
}
