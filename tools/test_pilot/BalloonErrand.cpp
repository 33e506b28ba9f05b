#include "BalloonErrand.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "TestPilot.h"
#include "engine/YGameObjects.h"
#include "game/YGameActors.h"
#include "game/YPlane.h"
#include "game/YTarget.h"
#include "world/YGameRules.h"

namespace {
// The board as drawn, a metre of the target's size: its middle stands this
// high over the foot, its outer ring reaches this far from the middle.
const float kBoardMiddle = 2.0f;
const float kBoardHalf = 1.5f;
// The run passes this high over the board's top, and starts this far out.
const float kOverTop = 3.0f;
const float kRunLength = 80.0f;
const float kLinedUp = 20.0f;  // metres: joined up to this far past the run's start, half this off the line
const float kCarrot = 25.0f;
// Off the run it keeps this high over the ground: a steep turn sinks.
const float kHighClearance = 8.0f;
// A balloon falls from the wheels, this far under the plane, as fast as
// anything falls (metres a second, each second); it is let go when it
// would meet the board within this share of the ring from the middle.
const float kWheels = 0.3f;
const float kFall = 30.0f;
const float kAimShare = 0.5f;
// After a drop it flies on over the board till the balloon has struck.
const uint32_t kFlyOnMs = 2500;
const int kTries = 2;  // balloons let go at one target
const int kBalloonWorth = 10;  // points each balloon carried to the end counts
const float kCruise = 7.0f;  // metres a second
const float kSpare = 4.0f;   // seconds left over after a run
const float kKeep = 0.7f;    // what is flown at stays unless another costs less than this share
const float kDegrees = 57.29578f;
const float kComeRound = 100.0f;  // metres flown on and back to a point inside the turn
const float kClimbCost = 2.0f;    // metres flown a metre of height
const float kRoundWorth = 150.0f;  // metres a balloon more on a round is worth

// Metres flown from `a` on to `b`, arriving at `a` from `from`: the
// distance, the turn and a circle more for one inside the turn.
float Leg(const YVector& from, const YVector& a, const YVector& b)
{
    const float inX = a.x - from.x, inZ = a.z - from.z, outX = b.x - a.x, outZ = b.z - a.z;
    const float flat = std::sqrt(outX * outX + outZ * outZ);
    float off = std::fabs(std::atan2(inX * outZ - inZ * outX, inX * outX + inZ * outZ));
    if (!(inX * inX + inZ * inZ > 1.0f)) off = 0.0f;
    const bool inside = flat < 2.0f * TestPilot::kTurnRadius * std::sin(std::min(off, 1.5708f));
    return flat + off * TestPilot::kTurnRadius + (inside ? kComeRound : 0.0f) + std::fabs(b.y - a.y) * kClimbCost;
}

// Whether `item` is still in the engine's list (popped balloons leave it).
template <class T, class L>
bool Listed(L* list, const T* item)
{
    if (!item || !list) return false;
    for (POSITION at = list->GetHeadPosition(); at;)
        if (list->GetNext(at) == item) return !item->IsMarkedForDestruction();
    return false;
}
}  // namespace

YVector BalloonErrand::Middle(const YTarget& target)
{
    return target.m_position + YVector(0.0f, kBoardMiddle * target.m_scale, 0.0f);
}

float BalloonErrand::HalfSize(const YTarget& target) { return kBoardHalf * target.m_scale; }

const YVector* BalloonErrand::Goal(const YPlane& plane, TestPilot& pilot, bool& drop, float& clearance)
{
    const YGameRules* rules = m_engine->m_rules;
    if (!rules) return nullptr;
    if (rules->m_state == YGameRules::StateRun) {
        if (const YVector* pop = PopGoal(plane)) return pop;
        // None left to reach in this run: out on the line of the first
        // bombing run, a run's length beyond its start, high over the
        // ground (from nearer it would not settle on the line in time).
        const YTarget* target = BestTarget(plane, false);
        if (!target) return nullptr;
        clearance = kHighClearance;
        const float side = RunCost(plane, *target, -1.0f) < RunCost(plane, *target, 1.0f) ? -1.0f : 1.0f;
        m_goal = Entry(*target, side) + YVector(0.0f, 0.0f, side * kRunLength);
        return &m_goal;
    }
    if (rules->m_state == YGameRules::StateSecondRun) return BombGoal(plane, pilot, drop, clearance);
    return nullptr;
}

float BalloonErrand::Flight(const YPlane& plane, const YVector& point)
{
    const float flat = TestPilot::Distance2D(plane.m_position, point);
    const float off = std::fabs(TestPilot::Bearing(plane, point)) / kDegrees;
    // Inside the circle the plane turns on, it flies on and comes round.
    const bool inside = flat < 2.0f * TestPilot::kTurnRadius * std::sin(std::min(off, 1.5708f));
    return flat + off * TestPilot::kTurnRadius + (inside ? kComeRound : 0.0f) +
           std::fabs(point.y - plane.m_position.y) * kClimbCost;
}

const YVector* BalloonErrand::PopGoal(const YPlane& plane)
{
    const YPlane* bot = m_engine->m_opponentPlane;
    YBalloonList* list = m_engine->m_balloons;
    std::vector<YBalloon*> left;
    for (POSITION at = list ? list->GetHeadPosition() : nullptr; at;) {
        YBalloon* balloon = list->GetNext(at);
        if (balloon && !balloon->IsMarkedForDestruction() && (balloon->m_flagsA & YActor::FlagVisible))
            left.push_back(balloon);
    }
    // The other plane goes for the balloon nearest it, then the one nearest
    // that: the metres it flies to reach each along that round.
    std::vector<float> botsReach(left.size(), 1e30f);
    if (bot) {
        std::vector<bool> gone(left.size(), false);
        YVector from = bot->m_position;
        float flown = 0.0f;
        for (size_t leg = 0; leg < left.size(); ++leg) {
            size_t nearest = left.size();
            float d = 1e30f;
            for (size_t i = 0; i < left.size(); ++i) {
                const float to = (left[i]->m_position - from).Length();
                if (!gone[i] && to < d) d = to, nearest = i;
            }
            if (nearest == left.size()) break;
            flown += leg == 0 ? Flight(*bot, left[nearest]->m_position) : d;
            botsReach[nearest] = flown;
            gone[nearest] = true;
            from = left[nearest]->m_position;
        }
    }
    const YGameRules* rules = m_engine->m_rules;
    const float speed = std::max(plane.GetSpeed(), kCruise);
    // The first of the round of up to three balloons reached before the
    // other plane, the most of them, in the fewest metres.
    const bool kept = Listed(list, m_balloon);
    YBalloon* best = nullptr;
    float bestValue = -1e30f;
    const size_t n = left.size();
    for (size_t i = 0; i < n; ++i) {
        float first = Flight(plane, left[i]->m_position);
        if (rules && first / speed > static_cast<float>(rules->m_secondsLeft)) continue;
        if (kept && left[i] == m_balloon) first *= kKeep;
        if (first >= botsReach[i]) continue;
        float value = kRoundWorth - first;
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const float second = first + Leg(plane.m_position, left[i]->m_position, left[j]->m_position);
            if (second >= botsReach[j]) continue;
            value = std::max(value, 2.0f * kRoundWorth - second);
            for (size_t k = 0; k < n; ++k) {
                if (k == i || k == j) continue;
                const float third = second + Leg(left[i]->m_position, left[j]->m_position, left[k]->m_position);
                if (third < botsReach[k]) value = std::max(value, 3.0f * kRoundWorth - third);
            }
        }
        if (value > bestValue) {
            bestValue = value;
            best = left[i];
        }
    }
    m_balloon = best;
    if (!best) return nullptr;
    m_goal = best->m_position;
    return &m_goal;
}

bool BalloonErrand::Taken(const YTarget* target) const { return target->m_hitByPlayer != 0; }

int BalloonErrand::Tries(const YTarget* target) const
{
    for (const auto& tried : m_tries)
        if (tried.first == target) return tried.second;
    return 0;
}

YVector BalloonErrand::Entry(const YTarget& target, float side) const
{
    return target.m_position +
           YVector(0.0f, (kBoardMiddle + kBoardHalf) * target.m_scale + kOverTop, side * kRunLength);
}

float BalloonErrand::RunCost(const YPlane& plane, const YTarget& target, float side) const
{
    const YVector entry = Entry(target, side);
    // The turn at the start onto the run, toward the board.
    const YVector in = entry - plane.m_position;
    const float arriving = std::atan2(in.x, in.z) * kDegrees;
    const float run = side > 0.0f ? 180.0f : 0.0f;
    const float turn = std::fabs(FoldAngle180(run - arriving)) / kDegrees * TestPilot::kTurnRadius;
    return Flight(plane, entry) + turn + kRunLength;
}

YTarget* BalloonErrand::BestTarget(const YPlane& plane, bool timed) const
{
    const YGameRules* rules = m_engine->m_rules;
    const float speed = std::max(plane.GetSpeed(), kCruise);
    YTarget* best = nullptr;
    float bestWorth = 0.0f;
    for (POSITION at = m_engine->m_targets ? m_engine->m_targets->GetHeadPosition() : nullptr; at;) {
        YTarget* target = m_engine->m_targets->GetNext(at);
        if (!target || Taken(target) || Tries(target) >= kTries || target->m_points <= kBalloonWorth) continue;
        float cost = std::min(RunCost(plane, *target, -1.0f), RunCost(plane, *target, 1.0f));
        // On the run, what is left of it.
        if (target == m_target && m_lined) cost = std::fabs(plane.m_position.z - target->m_position.z);
        if (target == m_target) cost *= kKeep;
        if (timed && rules && cost / speed + kSpare > static_cast<float>(rules->m_secondsLeft)) continue;
        const float worth = static_cast<float>(target->m_points - kBalloonWorth) / cost;
        if (worth > bestWorth) {
            bestWorth = worth;
            best = target;
        }
    }
    return best;
}

const YVector* BalloonErrand::BombGoal(const YPlane& plane, TestPilot& pilot, bool& drop, float& clearance)
{
    if (plane.m_balloons <= 0) return nullptr;
    const uint32_t clock = m_engine->m_gameClock;
    // On over the board, clear of it, while the balloon falls.
    if (m_target && clock < m_droppedAt + kFlyOnMs) {
        pilot.m_turnRoom = 0.0f;
        m_goal = Entry(*m_target, -m_side);
        return &m_goal;
    }
    YTarget* target = BestTarget(plane);
    if (target != m_target) {
        m_target = target;
        m_lined = false;
        m_sided = false;
    }
    if (!target) return nullptr;
    const YVector foot = target->m_position;
    clearance = kHighClearance;
    if (!m_lined) {
        // The side is kept for the target: a flip each pass never lines up.
        if (!m_sided) m_side = RunCost(plane, *target, -1.0f) < RunCost(plane, *target, 1.0f) ? -1.0f : 1.0f;
        m_sided = true;
        const float off = plane.m_position.x - foot.x;
        float along = (plane.m_position.z - foot.z) * m_side;
        float heading = FoldAngle180(plane.m_angles.y - (m_side > 0.0f ? 180.0f : 0.0f));
        if (std::fabs(heading) <= 90.0f && along < kCarrot) {
            // Too close to settle on the line: over the board and round
            // from the other side.
            m_side = -m_side;
            along = -along;
            heading = FoldAngle180(heading + 180.0f);
        }
        // On the line, heading at the board, with room left to settle.
        m_lined = along > kCarrot && along < kRunLength + kLinedUp && std::fabs(off) < kLinedUp * 0.5f &&
                  std::fabs(heading) < 20.0f;
        if (!m_lined) {
            pilot.m_turnRoom = 0.0f;
            const float y = Entry(*target, m_side).y;
            if (std::fabs(heading) > 90.0f) {
                // Heading away: out beside the line, two turns wide of it,
                // then round onto it (a point on the line behind the plane
                // lies inside its turn and is never reached).
                const float beside = (off < 0.0f ? -2.0f : 2.0f) * TestPilot::kTurnRadius;
                m_goal = YVector(foot.x + beside, y, foot.z + m_side * std::max(kRunLength, along - kCarrot));
            } else {
                m_goal = YVector(foot.x, y, foot.z + m_side * (along - kCarrot));  // onto the line
            }
            return &m_goal;
        }
    }
    const float along = (plane.m_position.z - foot.z) * m_side;
    if (along < 0.0f) {
        m_lined = false;  // past the board: round again
        m_goal = Entry(*target, m_side);
        return &m_goal;
    }
    pilot.m_turnRoom = 0.0f;
    clearance = kOverTop;
    const YVector entry = Entry(*target, m_side);
    m_goal = YVector(foot.x, entry.y, foot.z + m_side * std::max(along - kCarrot, 0.0f));
    // Where the balloon meets the board's face, falling from the wheels.
    const YVector v = plane.m_velocity;
    if (std::fabs(v.z) > 1.0f) {
        const float t = (foot.z - plane.m_position.z) / v.z;
        if (t > 0.0f) {
            const YVector middle = Middle(*target);
            const float reach = HalfSize(*target) * kAimShare;
            const float x = plane.m_position.x + v.x * t - middle.x;
            const float y = plane.m_position.y - kWheels + v.y * t - 0.5f * kFall * t * t - middle.y;
            drop = std::fabs(x) < reach && std::fabs(y) < reach;
        }
    }
    if (drop) {
        m_droppedAt = clock;
        bool counted = false;
        for (auto& tried : m_tries)
            if (tried.first == target) ++tried.second, counted = true;
        if (!counted) m_tries.emplace_back(target, 1);
        m_lined = false;
    }
    return &m_goal;
}
