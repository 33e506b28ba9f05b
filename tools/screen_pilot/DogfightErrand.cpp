#include "DogfightErrand.h"

#include <algorithm>
#include <cmath>

namespace {
// After the roll, a climb clear of the ground.
const uint32_t kClimbMs = 5000 + 5000;
const float kClimbPitch = 15.0f;
// Degrees over the horizon seen while the rival is not in the view.
const float kCruisePitch = 8.0f;
// The bank turns fastest on edge; the stick then pulls the nose round
// toward a rival further off it than kPullBeyond degrees.
const float kMaxBank = 85.0f;
const float kSteepBank = 60.0f;
const float kPullBeyond = 30.0f;
const float kPull = 10.0f;
// Not with the nose under the horizon: the pull would dive.
const float kPullPitch = -2.0f;
const float kBankPerDegree = 3.0f;
// Aiming, the keys go for smaller offsets: a degree off at 30 m is half a
// metre.
const float kAimGain = 2.0f;
// Degrees the view and the radar may differ on the rival's bearing.
const float kViewAgrees = 25.0f;
// The reticle, where a paint ball flies.
const float kReticleX = 320.0f, kReticleY = 240.0f;
// The radar's metres a pixel; a plane's width in pixels times its distance
// in metres.
const float kMetresPerRadarPixel = 150.0f / 65.0f;
const float kPlaneSpan = 650.0f;
const float kAimPixels = 6.0f;
const float kDegrees = 57.29578f;
// Metres off a ball passes and still hits (less than the 2 m a hit
// allows: the aim is read to a pixel or two), and the least aim in degrees.
const float kHitMetres = 1.0f;
const float kLeastAim = 1.5f;
// A shot goes when the rival is nearer than this (metres, by the radar):
// a ball passing further off than 2 m misses, and beyond it the rival's
// turn takes it out of the ball's way.
const float kShotMetres = 35.0f;
// Looks ahead a ball is aimed (it flies a few tenths of a second).
const float kLeadLooks = 1.0f;
// A rival lost from the view is followed as last seen this long.
const uint32_t kLostMs = 1000;
// Degrees the rival moves in the view between two looks at most: a dark
// patch further from where it was just seen is something else (a board, a
// shed), and the rival has left the view.
const float kLeap = 10.0f;
// Out of paint balls: the nose this far over the horizon on the way to a
// power-up (they float low).
const float kPowerUpPitch = 6.0f;

// Ground under a patch's foot, a few pixels down, or the patch not above
// the horizon.
bool Grounded(const ScreenView& view, const ScreenView::Patch& patch)
{
    const float foot = patch.y + patch.height * 0.5f;
    if (view.m_horizon && !view.m_onEdge && foot >= view.HorizonAt(patch.x)) return true;
    int ground = 0;
    for (int down = 2; down <= 6; down += 2)
        for (int side = -2; side <= 2; side += 2)
            ground += view.GroundAt(static_cast<int>(patch.x) + side, static_cast<int>(foot) + down);
    return ground >= 5;
}

}  // namespace

ScreenPilot::Want DogfightErrand::Steer(const ScreenView& view, float bank, float pitch, uint32_t clock, uint32_t flown, FILE* log)
{
    ScreenPilot::Want want;
    if (flown < kClimbMs) {
        want.why = "climbing";
        want.pitch = kClimbPitch;
        return want;
    }
    want.why = "cruise";
    want.pitch = kCruisePitch;
    // Out of paint balls: through the nearest power-up, and use it.
    if (view.m_balls == 0) {
        want.use = true;
        if (view.m_powerUp) {
            want.why = "power-up";
            want.bank = ScreenPilot::Clamp(view.m_powerUpBearing * kBankPerDegree, kMaxBank);
            want.pitch = kPowerUpPitch;
            return want;
        }
    }
    if (!view.m_rival) {
        // Beyond the radar's range the rim arrow points to it.
        if (view.m_objective && view.m_beyond) {
            want.why = "rim";
            want.bank = ScreenPilot::Clamp(view.m_bearing * kBankPerDegree, kMaxBank);
        }
        return want;
    }
    float bearing = view.m_rivalBearing;
    const float metres = view.m_rivalDistance * kMetresPerRadarPixel;
    want.why = "rival";
    // The rival in the view, near where the radar puts it and no wider
    // than a plane that far off: the nose at it from the reticle.
    bool seen = false;
    if (!view.m_onEdge) {
        // Of the dark patches near where the radar puts it, the one nearest
        // where it was last seen (a ball in flight or a splat is dark too),
        // else the biggest.
        const bool recent = m_rival.seen && clock - m_rival.clock <= kLostMs;
        ScreenView::Patch best;
        float bestAlong = 0.0f, bestAbove = 0.0f, bestGap = 0.0f;
        for (const ScreenView::Patch& patch : view.Find(ScreenView::Sight::Plane, 4)) {
            float along = (patch.x - kReticleX) / ScreenView::kPixelsPerDegree, above = 0.0f;
            if (view.m_horizon)
                view.Angles(patch.x, patch.y, ScreenView::kNoseX, ScreenView::kLevelHorizon,
                            ScreenView::kPixelsPerDegree, along, above);
            if (std::fabs(along - bearing) > kViewAgrees) continue;
            if (patch.width > kPlaneSpan / std::max(metres, 1.0f) + kAimPixels) continue;
            const float gap = recent ? std::hypot(along - m_rival.along, above - m_rival.above) : 0.0f;
            if (gap > kLeap) continue;
            // Newly seen, it must stand clear of the ground, against the
            // sky: a board or a shed stands on grass.
            if (!recent && Grounded(view, patch)) continue;
            if (best.seen && gap >= bestGap) continue;
            best = patch, bestAlong = along, bestAbove = above, bestGap = gap;
        }
        if (best.seen) {
            const ScreenView::Patch& patch = best;
            const float along = bestAlong, above = bestAbove;
            // How far it sits off the nose, in degrees: square to the
            // horizon when it is seen (steadier than the screen's pixels
            // while the plane rolls), from the reticle when not.
            float offAlong = along, offUp = above - pitch;
            if (!view.m_horizon) offUp = (kReticleY - patch.y) / ScreenView::kPixelsPerDegree;
            // Where it will be when a ball gets there, from how it moved
            // since the last look.
            if (m_rival.seen && clock - m_rival.clock <= ScreenPilot::kDecideMs) {
                offAlong += (along - m_rival.along) * kLeadLooks;
                offUp += (above - m_rival.above) * kLeadLooks;
            }
            want.why = "plane";
            bearing = offAlong * kAimGain;
            want.pitch = offUp * kAimGain;
            want.nudge = true;
            m_rival = {true, clock, along, above};
            seen = true;
            // A ball passes within 2 m of where the nose points: so many
            // degrees at the rival's distance.
            const float within = std::max(kLeastAim, std::atan2(kHitMetres, std::max(metres, 1.0f)) * kDegrees);
            want.fire = std::fabs(offAlong) < within && std::fabs(offUp) < within && metres < kShotMetres;
            fprintf(log, "look %u plane at %.0f %.0f size %d width %d: %.1f right %.1f up%s\n", clock, patch.x,
                    patch.y, patch.size, patch.width, offAlong, offUp, want.fire ? ", fire" : "");
        }
    }
    // Lost from the view close by: above or below its edge, as last seen.
    if (!seen && m_rival.seen && clock < m_rival.clock + kLostMs && std::fabs(m_rival.along - bearing) < kViewAgrees) {
        want.why = "plane seen";
        bearing = m_rival.along;
        want.pitch = m_rival.above - pitch;
        want.nudge = true;
    }
    want.bank = ScreenPilot::Clamp(bearing * kBankPerDegree, kMaxBank);
    // Banked steeply toward a rival well off the nose: pull round onto it.
    if (!seen && std::fabs(bearing) > kPullBeyond && std::fabs(bank) > kSteepBank && (bank > 0) == (bearing > 0) &&
        view.m_horizon && pitch > kPullPitch) {
        want.why = "pulling round";
        want.pitch = kPull;
        want.nudge = true;
    }
    fprintf(log, "look %u rival at %.0f, %.0f m: %s\n", clock, view.m_rivalBearing, metres, want.why);
    return want;
}
