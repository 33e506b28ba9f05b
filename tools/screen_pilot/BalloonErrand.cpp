#include "BalloonErrand.h"

#include <algorithm>
#include <cmath>

namespace {
const float kDegrees = 57.29578f;
// The balloon drop's radar: 120 m over its 65-pixel rim.
const float kMetresPerPixel = 120.0f / 65.0f;
// The plane's speed at full throttle, metres a second, and how fast a
// dropped balloon falls: metres a second, each second.
const float kSpeed = 7.5f;
const float kFall = 30.0f;
// A blip this far from where the tracked board should be is another.
const float kMatch = 15.0f;
// Not seen on the radar this long while close: struck (a struck board
// leaves the radar) or lost.
const uint32_t kLostMs = 3000;
const float kNear = 100.0f;
// Metres from the board's line: the run starts this far out, aims this
// far ahead on the line, and flies out this far to come round again, to
// this far aside (about the width of a turn), so that the turn back ends
// on the line.
const float kRunIn = 45.0f;
const float kCarrot = 30.0f;
const float kOutTo = 85.0f;
const float kOutAside = 40.0f;
// Lined up: within this many metres of the line, heading within this.
const float kLinedUp = 6.0f;
const float kLinedHeading = 35.0f;
// Over the horizon, degrees: the nose on the way, and after the drop.
const float kLowCruise = 8.0f;
const float kPullUp = 20.0f;
const uint32_t kClimbMs = 2500;
const float kMaxBank = 60.0f, kRunBank = 30.0f;
const float kBankPerDegree = 3.0f;
const float kMaxPitch = 20.0f;
const float kAimGain = 1.5f;
// The board in the view: its least pixels, how far off its bearing on the
// radar it may lie, and how high over its middle the run aims (in the
// board's heights: its top is half a height over the middle).
const int kBoardPixels = 24;
const float kViewAgrees = 20.0f;
const float kOverMiddle = 0.9f;
const float kWheels = 0.3f;  // the balloon leaves the wheels, under the eye
const uint32_t kHalfLook = ScreenPilot::kDecideMs / 2;

float Fold(float degrees)
{
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}
}  // namespace

void BalloonErrand::Break() { m_partTwo = m_started; }

ScreenPilot::Want BalloonErrand::Steer(const ScreenView& view, uint32_t clock, uint32_t flown, FILE* log)
{
    m_started = true;
    if (!m_partTwo) return m_balloons.Steer(view, clock, flown, log);
    return Targets(view, clock, log);
}

void BalloonErrand::Track(const ScreenView& view, uint32_t clock)
{
    const float heading = view.m_heading / kDegrees;
    const float seconds = m_lastLook ? static_cast<float>(clock - m_lastLook) * 0.001f : 0.0f;
    m_lastLook = clock;
    if (m_tracking) {
        m_east -= kSpeed * seconds * std::sin(heading);
        m_north -= kSpeed * seconds * std::cos(heading);
    }
    bool found = false;
    float best = kMatch, east = 0.0f, north = 0.0f;
    for (const ScreenView::Blip& blip : view.m_yellow) {
        const float at = heading + blip.bearing / kDegrees, metres = blip.distance * kMetresPerPixel;
        const float e = metres * std::sin(at), n = metres * std::cos(at);
        // Not tracking: the nearest (the list is nearest first).
        const float off = m_tracking ? std::hypot(e - m_east, n - m_north) : 0.0f;
        if (off < best || (!m_tracking && !found)) {
            best = off, east = e, north = n, found = true;
            if (!m_tracking) break;
        }
    }
    if (found) {
        // The blips fall on whole pixels: half the way to each reading.
        m_east = m_tracking ? (m_east + east) * 0.5f : east;
        m_north = m_tracking ? (m_north + north) * 0.5f : north;
        if (!m_tracking) m_out = false, m_due = false;
        m_tracking = true;
        m_seen = clock;
    } else if (m_tracking && clock > m_seen + kLostMs && std::hypot(m_east, m_north) < kNear) {
        m_tracking = false;
    }
}

ScreenPilot::Want BalloonErrand::Targets(const ScreenView& view, uint32_t clock, FILE* log)
{
    ScreenPilot::Want want;
    want.pitch = kLowCruise;
    want.why = "targets";
    if (clock < m_climbUntil) {
        want.why = "pulling up";
        want.pitch = kPullUp;
        return want;
    }
    // Without the compass: at the radar's objective.
    if (!view.m_compass) {
        if (view.m_objective) want.bank = ScreenPilot::Clamp(view.m_bearing * kBankPerDegree, kMaxBank);
        return want;
    }
    Track(view, clock);
    if (!m_tracking) {
        want.why = view.m_objective ? "rim" : "searching";
        want.bank = view.m_objective ? ScreenPilot::Clamp(view.m_bearing * kBankPerDegree, kMaxBank) : kRunBank;
        return want;
    }
    // The plane from the board: east and north; it runs north at the board
    // from the south, south from the north.
    const float east = -m_east, north = -m_north;
    const float side = north < 0.0f ? -1.0f : 1.0f, along = std::fabs(north);
    const float runHeading = side < 0.0f ? 0.0f : 180.0f;
    const float headingOff = Fold(view.m_heading - runHeading);
    if (m_out && along > kOutTo - 10.0f) m_out = false;
    if (!m_out && along < kRunIn && !m_due && (std::fabs(east) > kLinedUp || std::fabs(headingOff) > kLinedHeading)) {
        m_out = true;
        m_aside = east < 0.0f ? -kOutAside : kOutAside;
    }
    const float aimNorth = side * (m_out ? kOutTo : std::max(along - kCarrot, 0.0f));
    const float aimEast = m_out ? m_aside : 0.0f;
    const float bearing = Fold(std::atan2(aimEast - east, aimNorth - north) * kDegrees - view.m_heading);
    want.why = m_out ? "out" : "line";
    want.bank = ScreenPilot::Clamp(bearing * kBankPerDegree, kMaxBank);
    bool seen = false;
    if (!m_out && along < kRunIn) {
        want.why = "run";
        want.bank = ScreenPilot::Clamp(want.bank, kRunBank);
        seen = Run(view, clock, bearing, along, headingOff, want, log);
    }
    fprintf(log, "look %u board %.0f east %.0f north, heading %.0f: %s at %.0f%s%s\n", clock, east, north,
            view.m_heading, want.why, bearing, seen ? ", board seen" : "", m_due ? ", drop due" : "");
    return want;
}

bool BalloonErrand::Run(const ScreenView& view, uint32_t clock, float bearing, float along, float headingOff,
                        ScreenPilot::Want& want, FILE* log)
{
    bool seen = false;
    m_below = 0.0f;
    if (view.m_horizon && !view.m_onEdge) {
        for (const ScreenView::Patch& patch : view.Find(ScreenView::Sight::Board, kBoardPixels)) {
            float along = 0.0f, above = 0.0f;
            view.Angles(patch.x, patch.y, ScreenView::kNoseX, ScreenView::kLevelHorizon, ScreenView::kPixelsPerDegree,
                        along, above);
            if (std::fabs(along - bearing) > kViewAgrees) continue;
            float aimAlong = 0.0f, aimAbove = 0.0f;
            view.Angles(patch.x, patch.y - kOverMiddle * patch.height, ScreenView::kNoseX, ScreenView::kLevelHorizon,
                        ScreenView::kPixelsPerDegree, aimAlong, aimAbove);
            want.bank = ScreenPilot::Clamp(along * kBankPerDegree, kRunBank);
            want.pitch = ScreenPilot::Clamp(aimAbove * kAimGain, kMaxPitch);
            m_below = -above;
            seen = true;
            fprintf(log, "look %u board seen at %.0f %.0f width %d height %d: %.1f right %.1f up\n", clock, patch.x, patch.y,
                    patch.width, patch.height, along, above);
            break;
        }
    }
    // The time to the board from the radar (the plane's speed along the
    // line), the height over its middle from how far under the horizon the
    // board lies, so far out.
    if (seen && m_below > 0.0f) {
        const float seconds = along / (kSpeed * std::max(std::cos(headingOff / kDegrees), 0.5f));
        const float height = std::tan(m_below / kDegrees) * along + kWheels;
        const float fall = std::sqrt(2.0f * height / kFall);
        m_contact = clock + static_cast<uint32_t>(seconds * 1000.0f);
        m_dropAt = m_contact - static_cast<uint32_t>(std::min(fall, seconds) * 1000.0f);
        m_due = true;
        fprintf(log, "look %u contact in %.2f s, %.1f m over the middle: drop in %.2f s\n", clock, seconds, height,
                (static_cast<float>(m_dropAt) - static_cast<float>(clock)) * 0.001f);
    }
    if (m_due && clock + kHalfLook >= m_dropAt) {
        m_due = false;
        if (clock < m_contact) {
            want.fire = true;
            m_climbUntil = clock + kClimbMs;
            fprintf(log, "look %u drop\n", clock);
        }
    }
    return seen;
}
