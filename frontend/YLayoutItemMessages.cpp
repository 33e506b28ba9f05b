/*
 * Draws the status warnings over the view plane (stall, weak or lost signal, flashed, disrupted,
 * reversed controls) as images at fixed screen positions. StepFlash toggles m_shown every
 * kPhaseMs, and all the warnings appear and vanish together. Derived arrows call StepFlash
 * themselves and use m_shown for their own flashing.
 */
#include "frontend/YLayoutItemMessages.h"

#include "engine/YGameObjects.h"
#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"

IMPLEMENT_DYNAMIC(YLayoutItemMessages, YLayoutItem)

YLayoutItemMessages::YLayoutItemMessages()
    : m_shown(1),
      m_weakSignal(nullptr),
      m_signalLost(nullptr),
      m_planeStalled(nullptr),
      m_beenFlashed(nullptr),
      m_beenDisrupted(nullptr),
      m_reversedControls(nullptr),
      m_nextToggle(0)
{
}

void YLayoutItemMessages::Load(YDC*)
{
    // Setting the toggle time to the load time makes the first toggle fire on the first draw after
    // it.
    m_nextToggle = GetTickCount();
    m_signalLost = hud::Image(this, "FontImages:signal_lost");
    m_weakSignal = hud::Image(this, "FontImages:weak_signal");
    m_planeStalled = hud::Image(this, "FontImages:plane_stalled");
    m_beenFlashed = hud::Image(this, "FontImages:been_flashed");
    m_beenDisrupted = hud::Image(this, "FontImages:been_disrupted");
    m_reversedControls = hud::Image(this, "FontImages:reversed_controls");
    hud::FinishLoad(this);
}

void YLayoutItemMessages::StepFlash()
{
    const uint32_t now = GetTickCount();
    // The phase flips only once the toggle time has passed. A late draw flips it once and starts a
    // fresh full phase from now.
    if (m_nextToggle < now) {
        m_shown = !m_shown;
        m_nextToggle = now + kPhaseMs;
    }
}

int YLayoutItemMessages::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    StepFlash();
    YPlane* plane = hud::ViewPlane();
    // During the off phase, or without a view plane, nothing is drawn.
    if (!plane || !m_shown) return 0;
    YGameObjects* engine = hud::Engine();
    // While the engine is celebrating, the disrupted warning is left out.
    const bool celebrating = engine && engine->m_celebrating;
    // Stacked over the reticle (tail view) and the plane (chase view), the
    // last one under them, so that no warning hides the aim.
    if (plane->m_crashState == YPlane::CrashStall) hud::Blend(dc, m_planeStalled, 195, 122);
    // The weak and lost signal warnings share a row, and since each tests a different
    // m_signalState value, at most one of them is drawn.
    if (plane->m_signalState == 1) hud::Blend(dc, m_weakSignal, 198, 90);
    if (plane->m_signalState == 2) hud::Blend(dc, m_signalLost, 214, 90);
    if (plane->m_flashed) hud::Blend(dc, m_beenFlashed, 128, 154);
    if (plane->m_disrupted && !celebrating) hud::Blend(dc, m_beenDisrupted, 107, 186);
    if (plane->m_reversed) hud::Blend(dc, m_reversedControls, 150, 340);
    return 0;
}
