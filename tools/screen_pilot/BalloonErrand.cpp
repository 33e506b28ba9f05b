#include "BalloonErrand.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
// On the line and heading in, the board in the view sets the pitch from
// this far out: time to come down to over its top.
const float kSightFrom = 90.0f;
const float kCarrot = 30.0f;
const float kOutTo = 85.0f;
const float kOutAside = 40.0f;
// Choosing a board: a turn costs the arc it flies at this radius, metres,
// and a metre aside of the board's line as much as this many along it.
const float kTurnRadius = 30.0f;
const float kAsideCost = 2.0f;
// Lined up: within this many metres of the line, and this many degrees
// of a cone out from the face, heading within this.
const float kLinedUp = 4.0f;
const float kLinedCone = 14.0f;
const float kLinedHeading = 40.0f;
// Over the horizon, degrees: the nose on the way, and after the drop.
const float kLowCruise = 8.0f;
const float kPullUp = 20.0f;
const uint32_t kClimbMs = 2500;
const float kMaxBank = 60.0f, kRunBank = 30.0f;
const float kBankPerDegree = 3.0f;
// At the board in the view: gentler, as the patch's middle wanders.
const float kAimBankPerDegree = 1.5f, kAimBank = 20.0f;
const float kMaxPitch = 20.0f;
const float kAimGain = 1.5f;
// The board in the view: its least pixels, how far off its bearing on the
// radar it may lie, and the pixels it keeps from the view's edges to be
// taken as whole.
const int kBoardPixels = 80;
const float kViewAgrees = 20.0f;
const float kEdgeRoom = 4.0f;
// The view's focal length across, pixels (its field of view is 75 degrees
// over 640 pixels).
const float kFocal = 417.0f;
// Down the view, its focal length and its middle row.
const float kFocalDown = 449.0f, kMiddle = 240.0f;
// The run dives no steeper: a balloon dropped in a dive falls faster.
const float kMaxDive = -12.0f;
// The boards come in three widths, metres (their faces square); the width
// is told from the view and the radar this far out.
const float kBoardWidths[3] = {4.5f, 9.0f, 13.5f};
const float kSizedFrom = 20.0f;
// The run aims this many metres over the board's top, and drops only
// under this many; the face's middle lies this many widths under its top.
const float kOverTop = 2.0f;
const float kFaceMiddle = 0.5f;
const float kHighestDrop = 9.0f;
const float kWheels = 0.3f;  // the balloon leaves the wheels, under the eye
// The eye of the tail view sits this far behind the wheels, metres.
const float kTail = 1.5f;
const size_t kReckonings = 5;  // the drop's last reckonings weighed together
// The radar's blips fall on whole pixels: a run this many metres beside
// the face by the radar may still be over it.
const float kRadarSlack = 1.5f;
const uint32_t kHalfLook = ScreenPilot::kDecideMs / 2;
const uint32_t kLate = 150;  // a drop missed by more is not made
const float kShrinks = 0.8f;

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

float BalloonErrand::RunCost(float east, float north, float heading)
{
    // How far out on the board's line the plane is and how far aside, and
    // the turn onto the run; too close in it flies out and comes round.
    const float along = std::fabs(north), aside = std::fabs(east);
    const float runHeading = north > 0.0f ? 0.0f : 180.0f;
    const float turn = std::fabs(Fold(heading - runHeading)) / kDegrees * kTurnRadius;
    const float comeRound = along < kRunIn ? 2.0f * kOutTo : 0.0f;
    return along + aside * kAsideCost + turn + comeRound;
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
        // Not tracking: the one soonest run at.
        const float off = m_tracking ? std::hypot(e - m_east, n - m_north) : RunCost(e, n, view.m_heading);
        if (off < best || (!m_tracking && !found)) best = off, east = e, north = n, found = true;
    }
    if (found) {
        // The blips fall on whole pixels: half the way to each reading.
        m_east = m_tracking ? (m_east + east) * 0.5f : east;
        m_north = m_tracking ? (m_north + north) * 0.5f : north;
        if (!m_tracking) m_out = false, m_due = false, m_width = 0.0f, m_widest = 0.0f, m_reckoned.clear();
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
    // Lined up: within a cone out from the face, heading at it.
    const float cone = kLinedUp + along * std::tan(kLinedCone / kDegrees);
    if (!m_out && along < kRunIn && !m_due && (std::fabs(east) > cone || std::fabs(headingOff) > kLinedHeading)) {
        m_out = true;
        m_aside = east < 0.0f ? -kOutAside : kOutAside;
        m_widest = 0.0f;
        m_reckoned.clear();
    }
    const float aimNorth = side * (m_out ? kOutTo : std::max(along - kCarrot, 0.0f));
    const float aimEast = m_out ? m_aside : 0.0f;
    const float bearing = Fold(std::atan2(aimEast - east, aimNorth - north) * kDegrees - view.m_heading);
    want.why = m_out ? "out" : "line";
    want.bank = ScreenPilot::Clamp(bearing * kBankPerDegree, kMaxBank);
    bool seen = false;
    const bool inCone = std::fabs(east) <= cone && std::fabs(headingOff) <= kLinedHeading;
    if (!m_out && (along < kRunIn || (along < kSightFrom && inCone))) {
        want.why = along < kRunIn ? "run" : "sighting";
        want.bank = ScreenPilot::Clamp(want.bank, kRunBank);
        const float atBoard = Fold(std::atan2(-east, -north) * kDegrees - view.m_heading);
        seen = Run(view, clock, atBoard, along, east, headingOff, want, log);
    }
    fprintf(log, "look %u board %.0f east %.0f north, heading %.0f: %s at %.0f%s%s\n", clock, east, north,
            view.m_heading, want.why, bearing, seen ? ", board seen" : "", m_due ? ", drop due" : "");
    return want;
}

bool BalloonErrand::Run(const ScreenView& view, uint32_t clock, float bearing, float along, float across,
                        float headingOff, ScreenPilot::Want& want, FILE* log)
{
    const ScreenView::Patch* board = nullptr;
    std::vector<ScreenView::Patch> patches;
    float boardAlong = 0.0f;
    if (view.m_horizon && !view.m_onEdge) {
        patches = view.Find(ScreenView::Sight::Board, kBoardPixels);
        for (const ScreenView::Patch& patch : patches) {
            float above = 0.0f;
            view.Angles(patch.x, patch.y, ScreenView::kNoseX, ScreenView::kLevelHorizon, ScreenView::kPixelsPerDegree,
                        boardAlong, above);
            if (std::fabs(boardAlong - bearing) > kViewAgrees) continue;
            board = &patch;
            break;
        }
    }
    // Whole in the view: its top and both sides inside it.
    // The board only grows as the plane closes: a smaller patch is another thing.
    const bool whole = board && board->width >= m_widest * kShrinks && board->y - board->height * 0.5f > ScreenView::kViewTop + kEdgeRoom &&
                       board->x - board->width * 0.5f > kEdgeRoom && board->x + board->width * 0.5f < 640.0f - kEdgeRoom;
    if (whole && along > kSizedFrom) {
        // Its size from its width and the radar's distance: one of the three.
        const float metres = board->width * along / kFocal;
        float best = 1e9f;
        for (float size : kBoardWidths)
            if (std::fabs(size - metres) < best) best = std::fabs(size - metres), m_width = size;
    }
    if (board) {
        // Sighted from far out, the radar's line keeps the plane on it; on
        // the run the board in the view steers.
        if (along < kRunIn) want.bank = ScreenPilot::Clamp(boardAlong * kAimBankPerDegree, kAimBank);
        if (whole) m_widest = std::max(m_widest, static_cast<float>(board->width));
        if (whole && m_width > 0.0f) {
            const float top = board->y - board->height * 0.5f;
            // Metres a pixel at the board, and how far over the top the path aims.
            const float scale = m_width / board->width;
            float aimAlong = 0.0f, aimAbove = 0.0f;
            view.Angles(board->x, top - kOverTop / scale, ScreenView::kNoseX, ScreenView::kLevelHorizon,
                        ScreenView::kPixelsPerDegree, aimAlong, aimAbove);
            want.pitch = std::max(ScreenPilot::Clamp(aimAbove * kAimGain, kMaxPitch), kMaxDive);
            // The top's angle under the horizon: the nose's pitch from where the
            // horizon crosses the view's middle, and the top's angle under the
            // nose, each through the view's focal length.
            const float nose = std::atan((kMiddle - view.HorizonAt(board->x)) / kFocalDown);
            const float under = nose + std::atan((top - kMiddle) / kFocalDown);
            // The drop: the balloon falls from the wheels to the face's middle
            // while the plane flies on to the board.
            const float distance = m_width * kFocal / board->width;
            const float overTop = std::tan(under) * distance;
            const float fall = overTop + kWheels + m_width * kFaceMiddle;
            const float seconds = fall > 0.0f ? std::sqrt(2.0f * fall / kFall) : 0.0f;
            const float speed = kSpeed * std::max(std::cos(headingOff / kDegrees), 0.5f);
            const int32_t dropAt = clock + static_cast<int32_t>(((distance - kTail) / speed - seconds) * 1000.0f);
            // Each look reckons the same moment; the middle of the last few
            // stands (the nearer, the truer). A board misjudged in size reads
            // the drop far too soon, one cut by the view's bottom too late.
            m_reckoned.push_back(dropAt);
            if (m_reckoned.size() > kReckonings) m_reckoned.erase(m_reckoned.begin());
            std::vector<int32_t> sorted = m_reckoned;
            std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
            m_dropAt = sorted[sorted.size() / 2];
            // Far over the top the reckoned fall is too rough to hit: a balloon
            // kept scores, so the run goes on lower or comes round again.
            if (overTop > 0.0f && overTop < kHighestDrop) m_due = true;
            fprintf(log,
                    "look %u board seen at %.0f %.0f width %d height %d: %.0f m wide, %.1f m out, %.1f m over its top: "
                    "drop in %.2f s\n",
                    clock, board->x, board->y, board->width, board->height, m_width, distance, overTop,
                    (static_cast<float>(m_dropAt) - static_cast<float>(clock)) * 0.001f);
        } else {
            fprintf(log, "look %u board seen at %.0f %.0f width %d height %d, not whole\n", clock, board->x, board->y,
                    board->width, board->height);
        }
    }
    // Out of the view under the nose: the drop as last reckoned. Passing
    // beside the face by the radar, the balloon would fall by it: kept.
    if (m_due && static_cast<int32_t>(clock + kHalfLook) >= m_dropAt) {
        m_due = false;
        m_reckoned.clear();
        if (static_cast<int32_t>(clock) < m_dropAt + static_cast<int32_t>(kLate) && std::fabs(across) <= m_width * 0.5f + kRadarSlack) {
            want.fire = true;
            m_climbUntil = clock + kClimbMs;
            m_tracking = false;
            fprintf(log, "look %u drop\n", clock);
        } else {
            fprintf(log, "look %u no drop: %.0f m across, %d ms on\n", clock, across,
                    static_cast<int32_t>(clock) - m_dropAt);
        }
    }
    return board != nullptr;
}
