#include "ScreenPilot.h"

#include "BalloonErrand.h"
#include "DogfightErrand.h"
#include "TunnixErrand.h"

#include <algorithm>
#include <cmath>

namespace {
// The horizon's tilt a degree of bank (the camera banks with the plane). The ground drawn ends in the haze: the higher the plane, the lower
// the horizon seen, so holding the nose at a height over it holds a height
// over the ground (kCruisePitch, degrees over the horizon seen).
const float kDegrees = 57.29578f;
const float kTiltPerBank = 1.0f;
// Seconds of the round before the nose comes up (the plane rolls to speed),
// and the climb after it.
const uint32_t kRollMs = 5000;
const uint32_t kClimbMs = 16000;
const float kClimbPitch = 15.0f;
const float kCruisePitch = 12.0f;
const uint32_t kViewGlideMs = 2600;
const int kPlaneLooks = 5;  // looks in a row the own plane is seen before V
// Without the HUD this long the round is over (or begins again).
const uint32_t kHudGoneMs = 2000;
// Steeper than the half-minute circle: a ring met close by is turned onto.
// Not steeper: beyond it the horizon leaves the view's sides, and a bank
// read short of the real one rolls the plane over.
const float kMaxBank = 60.0f;
// Degrees the view and the radar may differ on the objective's bearing.
const float kViewAgrees = 25.0f;
const float kMaxPitch = 25.0f;
// Radar pixels: the steepest turn's circle is kTurnRoom across, so an
// objective more than kTooFarRound degrees off the nose and closer than
// kTurnRoom times the sine of its bearing lies inside it; the pilot flies
// straight on till it is kGoAround further out and comes round.
const float kTooFarRound = 40.0f;
const float kTurnRoom = 24.0f;
const float kGoAround = 8.0f;
// Paint balls at least kShotGapMs apart (the gun takes half a second to
// load); out of them, Use tapped this often.
const uint32_t kShotGapMs = 600;
const uint32_t kUseGapMs = 2000;
// Banked steeper than this when the horizon went out of sight, the wings
// come level before the nose moves.
const float kLostInBank = 40.0f;
const float kUnbankPerLook = 10.0f;  // about what a key's least hold rolls
// The finish banner's checks together: at least this many pixels.
const int kBannerPixels = 12;
// The ring flashes dark for half a second.
const uint32_t kRingFlashMs = 600;
const float kRimPixels = 65.0f;
// What the bank goes on changing after a look, as a share of its change
// since the last one: it rolls on for most of a look once the key is let go.
const float kRollOnPerLook = 0.8f;
// Banked steeper than this the nose keys roll the plane further over
// (they turn it about its own wings): the air race pulls no nose up.
const float kNoPullBank = 45.0f;
// Degrees of bank a degree of bearing.
const float kBankPerDegree = 3.0f;
// Within these the keys are let go.
const float kBankBand = 4.0f;
const float kPitchBand = 2.5f;
// Milliseconds a key is held a degree off.
const float kRollMsPerDegree = 20.0f;
const float kPitchMsPerDegree = 40.0f;
const float kNudgeMsPerDegree = 20.0f;  // aiming: finer

}  // namespace

ScreenPilot::Keys ScreenPilot::Look(const ScreenView::Pixels& frame, uint32_t clock)
{
    if (clock >= m_nextDecision) {
        m_nextDecision = clock + kDecideMs;
        m_view.Read(frame);
        Decide(clock);
    }
    // Keys whose hold is over are let go.
    if (m_keys.left && clock >= m_leftUntil) m_keys.left = false;
    if (m_keys.right && clock >= m_rightUntil) m_keys.right = false;
    if (m_keys.noseUp && clock >= m_upUntil) m_keys.noseUp = false;
    if (m_keys.noseDown && clock >= m_downUntil) m_keys.noseDown = false;
    if (m_keys.throttleHigh && clock >= m_throttleUntil) m_keys.throttleHigh = false;
    if (m_keys.view && clock >= m_viewUntil) m_keys.view = false;
    if (m_keys.fire && clock >= m_fireUntil) m_keys.fire = false;
    if (m_keys.use && clock >= m_useUntil) m_keys.use = false;
    return m_keys;
}

void ScreenPilot::Press(bool& key, uint32_t& until, bool down, uint32_t ms, uint32_t clock)
{
    if (!down) return;  // let go once its hold is over
    key = true;
    until = clock + std::max(ms, kHoldMs);
}

float ScreenPilot::Bank() const { return m_view.m_tilt / kTiltPerBank; }
// Square to the horizon from the screen's middle: banked, the horizon's
// height straight down from the middle is longer.
float ScreenPilot::Pitch() const
{
    return (m_view.m_horizonY - ScreenView::kLevelHorizon) * std::cos(m_view.m_tilt / kDegrees) / ScreenView::kPixelsPerDegree;
}

void ScreenPilot::Decide(uint32_t clock)
{
    if (!m_view.m_hud) {
        if (m_inRound && clock >= m_hudSeen + kHudGoneMs) {
            fprintf(m_log, "look %u no hud: round over\n", clock);
            m_inRound = false;
            if (m_balloon) m_balloon->Break();
        }
        return;
    }
    m_hudSeen = clock;
    if (!m_inRound) {
        m_inRound = true;
        // Back in flight after a screen between a round's parts: the same flight.
        if (!m_flying || m_view.m_engineStopped) m_roundStart = clock;
        fprintf(m_log, "look %u hud: round on\n", clock);
    }
    m_flying = !m_view.m_engineStopped;
    // The tail view (V twice from the chase view): the view turns with
    // the plane, so the horizon shows its bank and pitch; the own plane is
    // not drawn in it.
    // Each V glides the view for a moment: the next is pressed after it.
    // Only on the ground: in flight a ring close by can look like the plane.
    // The view from the transmitter between them may show the plane small
    // or not at all: the second V follows the first's glide whatever is seen.
    m_planeSeen = m_view.m_ownPlane ? m_planeSeen + 1 : 0;
    const bool secondTap = m_viewTaps == 1;
    if ((m_planeSeen >= kPlaneLooks || secondTap) && clock >= m_viewTapped + kViewGlideMs &&
        clock < m_roundStart + kRollMs) {
        Press(m_keys.view, m_viewUntil, true, kHoldMs, clock);
        m_viewTapped = clock;
        m_viewTaps = secondTap ? 2 : 1;
    }
    if (clock < m_viewTapped + kViewGlideMs) {
        fprintf(m_log, "look %u %s: the view glides\n", clock, m_view.Describe().c_str());
        return;
    }
    // The engine stopped: full throttle, and a take-off as at the start.
    if (m_view.m_engineStopped) m_roundStart = clock;
    if (clock >= m_throttleTapped + (m_view.m_engineStopped ? 1000u : 5000u)) {
        Press(m_keys.throttleHigh, m_throttleUntil, true, kHoldMs, clock);
        m_throttleTapped = clock;
    }
    const Want want = Steer(clock);
    if (want.use && clock >= m_used + kUseGapMs) {
        Press(m_keys.use, m_useUntil, true, kHoldMs, clock);
        m_used = clock;
    }
    if (want.fire && clock >= m_fired + kShotGapMs) {
        Press(m_keys.fire, m_fireUntil, true, kHoldMs, clock);
        m_fired = clock;
    }
    if (!want.hands) {
        fprintf(m_log, "look %u %s want %s\n", clock, m_view.Describe().c_str(), want.why);
        return;
    }
    const float bank = Bank(), pitch = Pitch();
    // The plane rolls on for a moment after a key is let go: the bank it
    // comes to, from how far it rolled since the last look.
    // (The air race's and the dogfight's steep banks; the balloon drop's and
    // Tunnix's are gentler.)
    const bool steep = m_task == Task::AirRace || m_task == Task::Dogfight;
    const bool rolling = steep && m_view.m_horizon && m_bankSeen && clock - m_bankClock <= kDecideMs * 2;
    const float coming = rolling ? bank + (bank - m_bankBefore) * kRollOnPerLook * kDecideMs / (clock - m_bankClock) : bank;
    m_bankSeen = m_view.m_horizon;
    m_bankBefore = bank;
    m_bankClock = clock;
    const float bankOff = want.bank - coming, pitchOff = want.pitch - pitch;
    if (std::fabs(bankOff) > kBankBand && m_view.m_horizon) {
        const uint32_t ms = static_cast<uint32_t>(std::min(std::fabs(bankOff) * kRollMsPerDegree, 220.0f));
        Press(bankOff > 0 ? m_keys.right : m_keys.left, bankOff > 0 ? m_rightUntil : m_leftUntil, true, ms, clock);
    }
    // The horizon out of sight: the nose is far up (all sky) or down (all
    // ground), or the bank steep.
    float pitchWanted = pitchOff;
    if (!m_view.m_horizon) {
        const float bottom = ScreenView::kViewBottom - m_view.m_edgeRows, top = ScreenView::kViewTop + m_view.m_edgeRows;
        const bool sky = m_view.m_horizonLeft >= bottom && m_view.m_horizonRight >= bottom;
        const bool ground = m_view.m_horizonLeft <= top && m_view.m_horizonRight <= top;
        pitchWanted = sky ? -kPitchBand * 2 : ground ? kPitchBand * 2 : 0.0f;
        // Lost in a steep bank: the nose keys would turn, not climb or
        // sink; the wings come level first.
        if (std::fabs(m_lastBank) > kLostInBank) {
            pitchWanted = 0.0f;
            Press(m_lastBank > 0 ? m_keys.left : m_keys.right, m_lastBank > 0 ? m_leftUntil : m_rightUntil, true,
                  kHoldMs, clock);
            m_lastBank -= m_lastBank > 0 ? kUnbankPerLook : -kUnbankPerLook;
        }
    } else {
        m_lastBank = bank;
    }
    if (m_view.m_onEdge) pitchWanted = 0.0f;  // the pitch is not seen: the bank first
    if (want.nudge) pitchWanted = want.pitch;
    if (m_task == Task::AirRace && pitchWanted > 0.0f && std::fabs(coming) > kNoPullBank) pitchWanted = 0.0f;
    if (std::fabs(pitchWanted) > kPitchBand) {
        const float perDegree = want.nudge ? kNudgeMsPerDegree : kPitchMsPerDegree;
        const uint32_t ms = static_cast<uint32_t>(std::min(std::fabs(pitchWanted) * perDegree, 220.0f));
        Press(pitchWanted > 0 ? m_keys.noseUp : m_keys.noseDown, pitchWanted > 0 ? m_upUntil : m_downUntil, true, ms,
              clock);
    }
    fprintf(m_log, "look %u %s bank %.0f (to %.0f) pitch %.0f want %s bank %.0f pitch %.0f keys %s%s%s%s\n", clock,
            m_view.Describe().c_str(), bank, coming, pitch, want.why, want.bank, want.pitch, m_keys.left ? "L" : "",
            m_keys.right ? "R" : "", m_keys.noseUp ? "U" : "", m_keys.noseDown ? "D" : "");
}

ScreenPilot::Want ScreenPilot::Steer(uint32_t clock)
{
    Want want;
    const uint32_t flown = clock - m_roundStart;
    if (flown < kRollMs) {
        want.why = "rolling";
        want.hands = false;
        return want;
    }
    if (m_task == Task::Tunnix) {
        if (!m_tunnix) m_tunnix = std::make_shared<TunnixErrand>();
        return m_tunnix->Steer(m_view, clock, flown, m_log);
    }
    if (m_task == Task::Balloon) {
        if (!m_balloon) m_balloon = std::make_shared<BalloonErrand>();
        return m_balloon->Steer(m_view, clock, flown, m_log);
    }
    if (m_task == Task::Dogfight) {
        if (!m_dogfight) m_dogfight = std::make_shared<DogfightErrand>();
        return m_dogfight->Steer(m_view, Bank(), Pitch(), clock, flown, m_log);
    }
    if (flown < kRollMs + kClimbMs) {
        want.why = "climbing";
        want.pitch = kClimbPitch;
        return want;
    }
    want.why = "cruise";
    want.pitch = kCruisePitch;
    float bearing = 0.0f;
    if (m_view.m_objective) {
        want.why = m_view.m_beyond ? "rim" : "blip";
        bearing = m_view.m_bearing;
        // Too close to turn onto it: straight on, and round again from further out.
        const float out = m_view.m_beyond ? kRimPixels : m_view.m_blipDistance;
        const float inside = kTurnRoom * std::sin(std::min(std::fabs(bearing), 90.0f) / kDegrees);
        if (!m_goingAround && std::fabs(bearing) > kTooFarRound && out < inside) m_goingAround = true;
        if (m_goingAround && (out > inside + kGoAround || std::fabs(bearing) < kTooFarRound / 2)) m_goingAround = false;
        if (m_goingAround) {
            want.why = "going around";
            return want;
        }
    }
    // The objective itself in the view, near where the radar puts it.
    if (m_task == Task::AirRace && m_view.m_horizon && !m_view.m_onEdge) {
        bool seen = false;
        for (const ScreenView::Patch& patch : m_view.Find(ScreenView::Sight::Ring, 8)) {
            float along = 0.0f, above = 0.0f;
            m_view.Angles(patch.x, patch.y, ScreenView::kNoseX, ScreenView::kLevelHorizon, ScreenView::kPixelsPerDegree, along, above);
            if (m_view.m_objective && std::fabs(along - m_view.m_bearing) > kViewAgrees) continue;
            want.why = "ring";
            bearing = along;
            want.pitch = Clamp(above, kMaxPitch);
            m_ring = {true, clock, along, above};
            seen = true;
            fprintf(m_log, "look %u ring at %.0f %.0f size %d: %.1f right %.1f up\n", clock, patch.x, patch.y,
                    patch.size, along, above);
            break;
        }
        // The ring flashes: in its dark phase it is flown at as last seen.
        if (!seen && m_ring.seen && clock < m_ring.clock + kRingFlashMs &&
            (!m_view.m_objective || std::fabs(m_ring.along - m_view.m_bearing) < kViewAgrees)) {
            want.why = "ring seen";
            bearing = m_ring.along;
            want.pitch = Clamp(m_ring.above, kMaxPitch);
            seen = true;
        }
        // No ring where the radar points: the last waypoint is the finish
        // banner, black and white checks.
        for (const ScreenView::Patch& patch : m_view.Find(ScreenView::Sight::Banner, kBannerPixels)) {
            if (seen || !m_ring.seen) break;
            float along = 0.0f, above = 0.0f;
            m_view.Angles(patch.x, patch.y, ScreenView::kNoseX, ScreenView::kLevelHorizon, ScreenView::kPixelsPerDegree, along, above);
            if (!m_view.m_objective || std::fabs(along - m_view.m_bearing) > kViewAgrees) continue;
            want.why = "banner";
            bearing = along;
            want.pitch = Clamp(above, kMaxPitch);
            seen = true;
            fprintf(m_log, "look %u banner at %.0f %.0f size %d: %.1f right %.1f up\n", clock, patch.x, patch.y,
                    patch.size, along, above);
        }
    }
    want.bank = Clamp(bearing * kBankPerDegree, kMaxBank);
    return want;
}
