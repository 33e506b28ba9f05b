#include "TunnixErrand.h"

#include <algorithm>
#include <cmath>

namespace {
// The balls float 12 m over the ground, the goals 15 m: lower than the
// pilot's cruise.
const float kLowCruise = 9.0f;
// After the roll, a short climb: the balls are not high.
const uint32_t kClimbMs = 5000 + 8000;
const float kClimbPitch = 15.0f;
// The score readouts' digits end here, left and right.
const float kUnderScores = 100.0f;
// Radar pixels within which what is ahead should show in the view, and
// the pitch that brings it up into sight from above.
const float kClose = 30.0f;
const float kDive = -5.0f;
// The horizon this far under the nose (degrees): the ground is not close.
const float kGroundClose = 1.0f;
const float kMaxPitch = 20.0f;
// The nose is put beyond what it aims at: the path lags the nose.
const float kAimGain = 1.5f;
const float kMaxBank = 60.0f;
const float kBankPerDegree = 3.0f;
// Degrees the view and the radar may differ on a bearing.
const float kViewAgrees = 25.0f;
// Radar pixels: too close and too far round to turn onto, and out again.
const float kTooFarRound = 80.0f;
const float kTurnRoom = 25.0f;
const float kGoAround = 45.0f;
const float kRimPixels = 65.0f;

}  // namespace

ScreenPilot::Want TunnixErrand::Steer(const ScreenView& view, uint32_t clock, uint32_t flown, FILE* log)
{
    ScreenPilot::Want want;
    want.pitch = kLowCruise;
    want.why = "cruise";
    if (flown < kClimbMs) {
        want.why = "climbing";
        want.pitch = kClimbPitch;
        return want;
    }
    const bool late = flown >= kLateMs;
    const bool toGoal = !view.m_white.empty() && view.m_carried > 0 &&
                        (view.m_carried >= kLoad || late || !view.m_objective);
    float bearing = 0.0f, out = 0.0f;
    ScreenView::Sight sight = m_ball;
    if (toGoal) {
        want.why = "goal";
        bearing = view.m_white.front().bearing;
        out = view.m_white.front().distance;
        sight = ScreenView::Sight::Goal;
    } else if (view.m_objective) {
        want.why = view.m_beyond ? "rim" : "ball";
        bearing = view.m_bearing;
        out = view.m_beyond ? kRimPixels : view.m_blipDistance;
    } else {
        return want;
    }
    // Too close to turn onto it: straight on, and round again from further out.
    if (!m_goingAround && std::fabs(bearing) > kTooFarRound && out < kTurnRoom) m_goingAround = true;
    if (m_goingAround && (out > kGoAround || std::fabs(bearing) < kTooFarRound / 2)) m_goingAround = false;
    if (m_goingAround) {
        want.why = "going around";
        return want;
    }
    // Close on the radar and not in the view: it left the view over or
    // under the nose, where it was last seen or the up or down arrow
    // points; else it lies under the view when the plane flies high over
    // the ground, over it when low.
    bool seen = false;
    // The edge arrows flash toward it when it lies steeply over or under the nose.
    if (view.m_arrowUp != view.m_arrowDown && !view.m_beyond) m_lastSeen = view.m_arrowUp ? 1 : -1;
    if (view.m_horizon && !view.m_onEdge && out < kClose) {
        const float high = (view.m_horizonY - ScreenView::kLevelHorizon) / ScreenView::kPixelsPerDegree;
        if (m_lastSeen == 0) m_lastSeen = high > kGroundClose ? -1 : 1;
        want.pitch = m_lastSeen < 0 ? kDive : kMaxPitch;
    }
    if (view.m_beyond || m_goingAround) m_lastSeen = 0;
    // What it is in the view, near where the radar puts it: its height.
    if (view.m_horizon && !view.m_onEdge) {
        for (const ScreenView::Patch& patch : view.Find(sight, 8)) {
            float along = 0.0f, above = 0.0f;
            view.Angles(patch.x, patch.y, ScreenView::kNoseX, ScreenView::kLevelHorizon, ScreenView::kPixelsPerDegree, along, above);
            if (std::fabs(along - bearing) > kViewAgrees || patch.y < kUnderScores) continue;
            bearing = along;
            want.pitch = ScreenPilot::Clamp(above * kAimGain, kMaxPitch);
            seen = true;
            m_lastSeen = patch.y < ScreenView::kLevelHorizon ? 1 : -1;
            fprintf(log, "look %u %s in view at %.0f %.0f size %d: %.1f right %.1f up\n", clock,
                    toGoal ? "goal" : "ball", patch.x, patch.y, patch.size, along, above);
            break;
        }
    }
    fprintf(log, "look %u carried %d white %zu%s: %s at %.0f, %.0f out, %s\n", clock, view.m_carried,
            view.m_white.size(), late ? " late" : "", want.why, bearing, out, seen ? "seen" : "unseen");
    want.bank = ScreenPilot::Clamp(bearing * kBankPerDegree, kMaxBank);
    return want;
}
