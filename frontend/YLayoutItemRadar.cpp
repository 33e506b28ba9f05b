/*
 * Draws a heading-up radar. Load sets the centre, range scale and wedge ends, and builds ten small
 * solid-colour blip surfaces. Each Draw draws the wedge and the own green blip. Scan then walks
 * every world actor, records the mode's objective in a Best and keys blips for actors in range.
 * The 700 ms flash steps next, and the objective becomes the view plane's m_target. Highlight
 * redraws it, or draws a rim arrow when it lies beyond range. The destructor frees the blips;
 * m_plus and m_plus2 stay with the layout.
 */
#include "frontend/YLayoutItemRadar.h"

#include <cmath>
#include <new>

#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "frontend/HudItemSupport.h"
#include "game/YPlane.h"
#include "game/YTarget.h"
#include "game/YWaypoint.h"
#include "graphics2d/YDXSurface.h"
#include "gui/YDC.h"
#include "gui/YLayout.h"
#include "world/YActorWorld.h"
#include "world/YGameRules.h"
#include "world/YGameSession.h"

IMPLEMENT_DYNAMIC(YLayoutItemRadar, YLayoutItem)

namespace {

const COLORREF kYellow = RGB(247, 238, 72);
const COLORREF kPurple = RGB(237, 77, 164);

// Gives a ground-plane vector at yaw with the given length. The radar maps its x to screen x and
// its negated z to screen y.
YVector Heading(float yaw, float length)
{
    YVector v = YVector(0.0f, yaw, 0.0f).FromAngles();
    v.SetLength(length);
    return v;
}

// Inverse of Heading: the yaw angle of a vector.
float YawOf(YVector v) { return v.ToAngles().y; }

// Tests kind bits in the actor's second flag word.
bool Has(const YActor* actor, uint32_t kind) { return (actor->m_flagsB & kind) != 0; }

// A ground target the local player has not hit yet.
bool IsUnhitTarget(YActor* actor)
{
    // The cheap bit test comes first, so dynamic_cast runs only on actors of target kind.
    if (!Has(actor, YLayoutItemRadar::KindTarget)) return false;
    YTarget* target = dynamic_cast<YTarget*>(actor);
    return target && !target->m_hitByPlayer;
}

}  // namespace

YLayoutItemRadar::YLayoutItemRadar()
    : m_flash(0),
      m_flashTime(0),
      m_centreX(0),
      m_centreY(0),
      m_wedgeAX(0),
      m_wedgeAY(0),
      m_wedgeBX(0),
      m_wedgeBY(0),
      m_radius(0.0f),
      m_range(0.0f),
      m_rangeSquared(0.0f),
      m_scale(1.0f),
      m_white(nullptr),
      m_red(nullptr),
      m_green(nullptr),
      m_blue(nullptr),
      m_black(nullptr),
      m_purple(nullptr),
      m_yellow(nullptr),
      m_orange(nullptr),
      m_olive(nullptr),
      m_cyan(nullptr),
      m_plus(nullptr),
      m_plus2(nullptr)
{
}

YLayoutItemRadar::~YLayoutItemRadar()
{
    // Only the ten blips MakeBlip created are deleted here. The plus images belong to the layout.
    for (YDXSurface** blip : {&m_white, &m_red, &m_green, &m_blue, &m_black, &m_purple, &m_yellow, &m_orange,
                              &m_olive, &m_cyan}) {
        delete *blip;
        *blip = nullptr;
    }
}

// Creates a kBlipSize-square system-memory surface on the layout's display. It returns null when
// there is no layout or display, allocation fails, or CreateSurface fails; in the last case the
// half-made surface is deleted.
YDXSurface* YLayoutItemRadar::MakeBlip(YDC* dc, const char* name, COLORREF colour)
{
    YDXDraw* display = m_layout ? m_layout->GetDisplay() : nullptr;
    YDXSurface* blip = display ? new (std::nothrow) YDXSurface(name) : nullptr;
    if (!blip) return nullptr;
    if (!blip->CreateSurface(display, kBlipSize, kBlipSize, DDSCAPS_SYSTEMMEMORY, nullptr, 0, nullptr)) {
        delete blip;
        return nullptr;
    }
    // With a DC, the blip is filled with the rectangle from (1,1) to (5,5) in its colour. This
    // retargets dc to the blip, and the caller must set the surface back.
    if (dc) {
        dc->SetSurface(blip);
        const RECT rect = {1, 1, 5, 5};
        CBrush brush(colour);
        CPen pen(PS_SOLID, 1, colour);
        dc->Rectangle(&rect, &brush, &pen);
    }
    return blip;
}

void YLayoutItemRadar::Load(YDC* dc)
{
    m_plus = hud::Image(this, "Interface3:plus");
    m_plus2 = hud::Image(this, "Interface3:plus2");
    // A loaded red blip marks a finished first load. Later loads refresh only the plus images,
    // keeping the geometry and the existing blips instead of making another set.
    if (m_red) {
        hud::FinishLoad(this);
        return;
    }
    m_flashTime = GetTickCount();
    m_flash = 0;
    m_radius = kRadius;
    m_centreX = hud::Arg(this, 0, dc) - 3;
    m_centreY = hud::Arg(this, 1, dc) + 3;
    m_range = static_cast<float>(hud::Arg(this, 2, dc));
    // The scale maps world distance to pixels: a range of 650 gives 0.1, so an actor 325 units
    // away sits 32.5 px from the centre.
    m_rangeSquared = m_range * m_range;
    // A range of 0 or less shows nothing but the wedge and the own blip.
    m_scale = m_range > 0.0f ? kRadius / m_range : 1.0f;
    // The wedge ends lie at ±45° and two thirds of the 65 px radius, about 43 px. z is subtracted
    // because screen y grows downward.
    const YVector a = Heading(45.0f, kRadius * 0.666f), b = Heading(-45.0f, kRadius * 0.666f);
    m_wedgeAX = m_centreX + static_cast<int>(a.x);
    m_wedgeAY = m_centreY - static_cast<int>(a.z) + 2;
    m_wedgeBX = m_centreX + static_cast<int>(b.x);
    m_wedgeBY = m_centreY - static_cast<int>(b.z) + 2;

    // MakeBlip points dc at each new blip, so the current surface is saved here and restored after
    // the last one.
    YDXSurface* target = dc ? dc->GetSurface() : nullptr;
    m_white = MakeBlip(dc, "WhiteBlip", RGB(255, 255, 255));
    m_red = MakeBlip(dc, "RedBlip", RGB(255, 0, 0));
    m_green = MakeBlip(dc, "GreenBlip", RGB(0, 255, 0));
    m_blue = MakeBlip(dc, "BlueBlip", RGB(0, 0, 255));
    m_black = MakeBlip(dc, "BlackBlip", RGB(0, 0, 0));
    m_purple = MakeBlip(dc, "PurpleBlip", kPurple);
    m_yellow = MakeBlip(dc, "YellowBlip", kYellow);
    m_orange = MakeBlip(dc, "OrangeBlip", RGB(251, 172, 55));
    m_olive = MakeBlip(dc, "OliveBlip", RGB(128, 128, 0));
    m_cyan = MakeBlip(dc, "CyanBlip", RGB(128, 255, 255));
    if (dc) dc->SetSurface(target);
    hud::FinishLoad(this);
}

int YLayoutItemRadar::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    YActor* view = hud::ViewActor();
    if (!view || !dc) return 0;
    YGameObjects* engine = hud::Engine();
    YGameRules* rules = hud::Rules();
    const bool practice = engine && engine->m_gameConfig && engine->m_gameConfig->m_practice;
    bool showBalloons = true, showTargets = true;
    // In balloon drop outside practice, balloons show only in the run state and targets only
    // outside it. In every other case both show.
    if (rules && rules->m_mode == YGameRules::ModeBalloonDrop && !practice) {
        showBalloons = rules->m_state == YGameRules::StateRun;
        showTargets = !showBalloons;
    }
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    // Both wedge lines start at centre+2, the same offset added to the wedge ends.
    dc->DrawLine(m_centreX + 2, m_centreY + 2, m_wedgeAX, m_wedgeAY, &black);
    dc->DrawLine(m_centreX + 2, m_centreY + 2, m_wedgeBX, m_wedgeBY, &black);
    hud::Keyed(dc, m_green, m_centreX, m_centreY);

    // A paused frame is looked at long: the next ring keeps its purple phase
    // there, which tells it from the other rings' yellow.
    const bool ringHeld = rules && rules->m_mode == YGameRules::ModeAirRace && engine && engine->m_session &&
                          engine->m_session->m_state == YGameSession::Paused;
    Best best;
    // With a range of 0 or less no scan runs, so best stays empty and the plane's target below is
    // cleared to null.
    if (m_range > 0.0f) Scan(dc, view, best, showBalloons, showTargets, ringHeld);

    const uint32_t now = GetTickCount();
    // The flash steps after Scan, so Scan's blips use the old phase and Highlight uses the new
    // one.
    if (now >= m_flashTime + kFlashMs) {
        m_flashTime = now;
        m_flash = !m_flash;
    }
    // The plane's target is overwritten every frame, with null when nothing was chosen.
    if (YPlane* plane = hud::ViewPlane()) plane->m_target = best.actor;
    if (best.actor) Highlight(dc, best, showBalloons, ringHeld);
    return 0;
}

void YLayoutItemRadar::Scan(YDC* dc, YActor* view, Best& best, bool showBalloons, bool showTargets, bool ringHeld)
{
    YGameObjects* engine = hud::Engine();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    if (!world) return;
    YGameRules* rules = hud::Rules();
    const int mode = rules ? rules->m_mode : YGameRules::ModeNone;
    const int state = rules ? rules->m_state : 0;
    YActor* waypoint = rules ? static_cast<YActor*>(rules->m_currentWaypoint) : nullptr;
    YPlane* viewPlane = hud::ViewPlane();
    const int tunnixes = viewPlane ? viewPlane->m_tunnixCount : 0;
    const YVector viewPos = view->m_position;
    const float viewYaw = view->m_angles.y;

    // GetHighestIndex is inclusive. Null actors, hidden ones and the view actor itself are
    // skipped.
    for (int i = 0; i <= world->GetHighestIndex(); ++i) {
        YActor* actor = world->GetActor(i);
        if (!actor || Has(actor, KindHidden) || actor == view) continue;
        YActor* unhit = IsUnhitTarget(actor) ? actor : nullptr;
        YVector delta = actor->m_position - viewPos;
        // Height is dropped so distance and bearing are measured on the ground plane.
        delta.y = 0.0f;
        bool modeTarget = false, candidate = false;
        // Dogfight makes every plane-kind actor the objective, and the last in index order wins.
        // Air race uses the current waypoint. Tunnix mode looks for Tunnixes while fewer than 5
        // are held and for the goal at exactly 5. Balloon drop looks for balloons in the run and
        // for unhit targets in the second run.
        switch (mode) {
        case YGameRules::ModeDogfight:
            if (Has(actor, YActor::FlagPlaneKind)) modeTarget = true;
            break;
        case YGameRules::ModeAirRace:
            if (waypoint && actor == waypoint) modeTarget = true;
            break;
        case YGameRules::ModeTunnix:
            candidate = (Has(actor, KindTunnix) && tunnixes < 5) || (Has(actor, KindGoal) && tunnixes == 5);
            break;
        case YGameRules::ModeBalloonDrop:
            candidate = (Has(actor, KindBalloon) && state == YGameRules::StateRun) ||
                        (Has(actor, KindTarget) && state == YGameRules::StateSecondRun && unhit);
            break;
        default:
            break;
        }
        // A mode target bypasses both the distance contest and the range cut, so it is always
        // placed.
        if (modeTarget) {
            best.actor = actor;
        } else {
            if (candidate) {
                const float dist = delta.FastLength();
                // The bearing difference is folded into 0–180. For a view yaw of 350 and an actor
                // at 10, 340 becomes -20 and then 20, which is within 40° ahead.
                float h = std::fabs(viewYaw - YawOf(delta));
                if (h > 180.0f) h -= 360.0f;
                h = std::fabs(h);
                // The nearest candidate wins if it is within kAheadDegrees of the heading.
                // Candidates at or beyond the range qualify from any bearing. The initial distance
                // of 1,000,000 lets the first candidate through.
                if (dist < best.distance && (h < kAheadDegrees || dist >= m_range)) {
                    best.actor = actor;
                    best.distance = dist;
                }
            }
            // Actors outside the range are dropped unless they are the current best.
            if (!(delta.LengthSquared() < m_rangeSquared) && actor != best.actor) continue;
        }

        const float d = delta.Length();
        float relYaw = YawOf(delta) - viewYaw;
        // This wraps relYaw into 0–360. A delta yaw of 30 with a view yaw of 90 gives -60, then
        // 300.
        if (relYaw > 360.0f) relYaw -= 360.0f;
        if (relYaw < 0.0f) relYaw += 360.0f;
        // Actors beyond range are clamped to range-2, which places them just inside the rim.
        const YVector dir = Heading(relYaw, d > m_range ? m_range - 2.0f : d);
        const int sx = static_cast<int>(static_cast<float>(m_centreX) + dir.x * m_scale);
        const int sy = static_cast<int>(static_cast<float>(m_centreY) - dir.z * m_scale);
        if (actor == best.actor) {
            best.x = sx;
            best.y = sy;
            best.dir = dir;
            // An objective beyond range gets no normal blip; Highlight draws a rim arrow for it
            // instead.
            best.beyond = d >= m_range;
            if (best.beyond) continue;
        }

        // The first matching kind decides the blip. The objective ring shows purple in the flash's
        // off phase or while held, and yellow otherwise; other rings are yellow.
        YDXSurface* blip = nullptr;
        if (Has(actor, YActor::FlagPlaneKind)) {
            if (m_plus) m_plus->SetTransparentColor(hud::kMagenta);
            blip = m_plus;
        } else if (Has(actor, KindPowerUp)) {
            blip = m_red;
        } else if (Has(actor, KindWaypoint)) {
            blip = modeTarget && (!m_flash || ringHeld) ? m_purple : m_yellow;
        } else if (Has(actor, KindBalloon) && showBalloons) {
            blip = m_yellow;
        } else if (Has(actor, KindTunnix)) {
            blip = m_yellow;
        } else if (Has(actor, KindGoal)) {
            blip = m_white;
        } else if (unhit && showTargets) {
            blip = m_yellow;
        }
        hud::Keyed(dc, blip, sx, sy);
    }
}

void YLayoutItemRadar::Highlight(YDC* dc, const Best& best, bool showBalloons, bool ringHeld)
{
    YActor* actor = best.actor;
    // An objective beyond range gets only the rim arrow at its clamped position.
    if (best.beyond) {
        DrawRimArrow(dc, best.x, best.y, best.dir);
        return;
    }
    YDXSurface* image = nullptr;
    // In the flash's on phase, planes get plus2, balloons purple and everything else yellow. A
    // held ring skips this phase and falls through to the branches below.
    if (m_flash && !ringHeld) {
        if (Has(actor, YActor::FlagPlaneKind)) {
            if (m_plus2) m_plus2->SetTransparentColor(hud::kMagenta);
            image = m_plus2;
        } else if (Has(actor, KindBalloon)) {
            image = m_purple;
        } else {
            image = m_yellow;
        }
    } else if (Has(actor, KindBalloon)) {
        // In the off phase, balloons turn yellow only when balloons are shown. Goals turn white,
        // and other kinds are not overdrawn.
        image = showBalloons ? m_yellow : nullptr;
    } else if (Has(actor, KindTunnix) || Has(actor, KindTarget)) {
        // A highlighted ground target alternates like a Tunnix.
        image = m_purple;
    } else if (Has(actor, KindGoal)) {
        image = m_white;
    }
    hud::Keyed(dc, image, best.x, best.y);
}

void YLayoutItemRadar::DrawRimArrow(YDC* dc, int x, int y, YVector direction)
{
    // The arrow colour follows the flash: yellow in the on phase, purple in the off phase.
    CPen pen(PS_SOLID, 3, m_flash ? kYellow : kPurple);
    const int tipX = x + 4, tipY = y - 2;
    const float a = YawOf(direction);
    // The two 12-unit arms leave the tip at ±120° from the direction, which forms a V pointing
    // outward along it.
    for (float arm : {a + 120.0f, a - 120.0f}) {
        const YVector v = Heading(arm, 12.0f);
        dc->DrawLine(tipX, tipY, tipX + static_cast<int>(v.x), tipY - static_cast<int>(v.z), &pen);
    }
}
