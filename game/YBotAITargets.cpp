// The bot brain's target update: what to chase for the task (a balloon, a
// ground target, a race waypoint, a power-up, the player's plane, a Tunnix
// ball or a goal) and the aim point the steering reads (the plane's
// vectorA).  Emptied list entries (actors already taken) are skipped.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/YGameObjects.h"
#include "game/YActorServices.h"
#include "game/YBotAI.h"
#include "game/YGameActors.h"
#include "game/YPlane.h"
#include "game/YTunnix.h"
#include "world/YGameRules.h"

namespace {

const DWORD kSightMask = 0x5D;
const DWORD kDetourMask = 0x15B;
const int kKeepRange = 50;
const int kSearchRange = 350;
const int kBallsToBank = 5;
const float kMissed = 90.0f;  // degrees off the nose
const float kOverFoot = 5.0f;  // metres over a target's foot
const float kOverBoard = 3.0f;  // metres over a board's top
const float kGate = 40.0f;  // metres out from a board's face, where its bombing run starts
const float kLinedUp = 3.0f;  // metres aside from the line through a board's face
const float kLinedUpSlope = 0.5f;  // more aside per metre out
const float kDegrees = 57.29578f;
const float kShortest = 0.1f;  // seconds: the least a way is taken to last

bool IsPlaneActor(const YActor* actor) { return actor && (actor->m_flagsB & YActor::FlagPlaneKind); }

// A power-up lying in the world to be taken.
bool IsAvailable(const YPowerUp* p) { return p && !p->m_owner && (p->m_flagsA & YActor::FlagVisible); }

template <class List>
bool InList(List* list, const YActor* actor)
{
    if (!list || !actor) return false;
    for (POSITION at = list->GetHeadPosition(); at;)
        if (list->GetNext(at) == actor) return true;
    return false;
}

// The scan of the nearest-of-list search from a point.  A candidate counts
// with its squared distance when it qualifies; the first live entry is the
// starting best unless strict.
template <class List, class Qualifies>
YActor* Scan(List* list, const YVector& from, Qualifies qualifies, bool strict)
{
    YActor* best = nullptr;
    float bestDist = YBotAI::kFar;
    if (!list) return nullptr;
    for (POSITION at = list->GetHeadPosition(); at;) {
        YActor* candidate = list->GetNext(at);
        if (!candidate) continue;
        const float d = qualifies(candidate) ? from.DistanceSquared(candidate->m_position) : YBotAI::kFar;
        if ((d < bestDist && d > 1.0f) || (!strict && !best)) {
            best = candidate;
            bestDist = d;
        }
    }
    return best;
}

// Degrees the heading turns at `at`, flying in from `from` and on to `to`
// (level).
float TurnAt(const YVector& from, const YVector& at, const YVector& to)
{
    YVector in = at - from, out = to - at;
    in.y = out.y = 0.0f;
    const float lengths = in.Length() * out.Length();
    return lengths > 0.0f ? std::acos(std::max(-1.0f, std::min(1.0f, in.Dot(out) / lengths))) * kDegrees : 0.0f;
}

template <class List>
YActor* FirstLive(List* list)
{
    if (!list) return nullptr;
    for (POSITION at = list->GetHeadPosition(); at;)
        if (YActor* actor = list->GetNext(at)) return actor;
    return nullptr;
}

}  // namespace

void YBotAI::UpdateTarget()
{
    if (!m_plane) return;
    YPlane* plane = FlownPlane();
    if (plane && plane->m_flashed) {
        if (m_task == TaskAirRace && !m_savedTarget && GetTarget() != m_plane) m_savedTarget = GetTarget();
        SetTarget(m_plane);
        m_plane->m_vectorA = m_plane->m_position;
        m_altitude = HeightAboveGround(m_plane);
        return;
    }
    if (m_task == TaskAirRace && GetTarget() == m_plane && m_savedTarget) {
        SetTarget(m_savedTarget);
        m_savedTarget = nullptr;
    }
    YActor* previous = GetTarget();
    switch (m_task) {
    case TaskBalloonDrop: ChooseBalloonDrop(); break;
    case TaskDogfight: ChooseDogfight(); break;
    case TaskTunnix: ChooseTunnix(); break;
    default: ChooseAirRace(); break;
    }
    EndChoice(previous);
    m_altitude = HeightAboveGround(m_plane);
}

void YBotAI::EndChoice(YActor* previous)
{
    YActor* target = GetTarget();
    if (!target) SetTarget(target = m_plane);
    if (target != m_plane) {
        if (m_task != TaskBalloonDrop) {
            m_targetAltitude = HeightAboveGround(target);
        } else if (target != previous) {
            m_targetAltitude = HeightAboveGround(target);
            m_released = 0;
            NewBombingRun();
        }
    }
    m_plane->m_vectorA = target->m_position;
    YGameObjects* engine = YGameObjects::Existing();
    const uint32_t clock = engine ? engine->m_gameClock : 0;
    if (m_task == TaskDogfight && target != m_plane && IsPlaneActor(target))
        m_plane->m_vectorA = AttacksGroundedPlane() ? AttackRun(target, clock) : InterceptAim(target);
    if (m_task == TaskDogfight && target == m_plane && m_breakingAway) m_plane->m_vectorA = BreakAim();
    if (m_task == TaskBalloonDrop && RulesState() == YGameRules::StateSecondRun && target != m_plane)
        m_plane->m_vectorA = BombingAim(target);
    if (target == m_circled && clock < m_runOutUntil) m_plane->m_vectorA = RunOutAim();
}

YVector YBotAI::BombingAim(const YActor* target)
{
    YVector aim = target->m_position;
    // A board is passed over, its top cleared, the balloon dropped short of
    // it to fall into its face: flown at, it stands in the way. Without a
    // board to measure, 5 m over the target's foot.
    if (!(m_boardTop > m_boardFoot)) {
        aim.y += kOverFoot;
        return aim;
    }
    aim.y = m_boardTop + kOverBoard;
    // The run crosses the face: a balloon let go flying along the board
    // falls past its edge. Off the line through the face the bot first
    // makes for a gate out along it, on its own side.
    const YVector normal = BoardNormal(target);
    YVector out = m_plane->m_position - target->m_position;
    out.y = 0.0f;
    const float along = out.Dot(normal);
    const float aside = (out - normal * along).Length();
    // Once lined up it keeps to the board: near the face a few metres
    // aside sent it back out to the gate, and the balloon went late.
    if (aside <= std::max(kLinedUp, std::fabs(along) * kLinedUpSlope)) m_linedUp = 1;
    if (!m_linedUp) aim = aim + normal * (along < 0.0f ? -kGate : kGate);
    return aim;
}

YVector YBotAI::BoardNormal(const YActor* target)
{
    return YVector(0.0f, target->m_angles.y, 0.0f).FromAngles();
}

void YBotAI::ChooseBalloonDrop()
{
    const int state = RulesState();
    if (state == YGameRules::StateRun)
        SetTarget(NearestBalloon());
    else if (state == YGameRules::StateSecondRun)
        SetTarget(NearestTarget());
    else
        SetTarget(nullptr);
}

void YBotAI::ChooseAirRace()
{
    YPlane* plane = FlownPlane();
    bool detour = false;
    if ((plane && !plane->m_heldPowerUp) || m_savedTarget) detour = PowerUpDetour();
    YActor* target = GetTarget();
    if (detour || (target && target != m_plane)) return;
    if (!m_savedTarget) {
        YGameObjects* engine = YGameObjects::Existing();
        YWaypointList* course = engine ? engine->m_waypoints : nullptr;
        YActor* second = nullptr;
        if (course && course->GetCount() >= 2) second = course->GetAt(course->FindIndex(1));
        SetTarget(second);
    } else {
        SetTarget(m_savedTarget);
        m_savedTarget = nullptr;
    }
}

void YBotAI::ChooseDogfight()
{
    YPlane* plane = FlownPlane();
    if (!plane) return;
    // Broken off after a hit: the player is let go until the time is up.
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_gameClock < m_breakOffUntil) {
        SetTarget(m_plane);
        return;
    }
    // The break's aim lies far out: the aim point starts again at the
    // bot's own place, which the power-up detour measures its range from.
    if (m_breakingAway) {
        m_breakingAway = 0;
        m_plane->m_vectorA = m_plane->m_position;
    }
    if (!PowerUpDetour()) {
        YActor* target = GetTarget();
        if (!target || target == m_plane || !IsPlaneActor(target)) {
            YPlane* local = YActorServices::LocalPlane();
            SetTarget(plane->m_ammo >= 1 ? (local != plane ? local : nullptr) : NearestAmmo());
        } else if (plane->m_ammo < 1) {
            SetTarget(NearestAmmo());
        }
    }
    const bool hurtDrops = Row().dropsWhenHit;
    if (!hurtDrops && Row().unhurtDrop <= 0) return;
    YActor* target = GetTarget();
    const int h = plane->m_hitCount;
    const int r = Draw() % 100;
    if (target && (target->m_flagsB & YActor::FlagPowerUpKind)) return;
    // Unhurt it comes for a player out of its reach at every choice (a
    // newcomer seldom hits it first), and in reach lets the player go now and
    // then, the easiest more often; hit, it lets the player go the less the
    // more hits it has taken.
    const bool inReach = target && target != m_plane &&
                         plane->m_position.FastDistance(target->m_position) < Row().fireRange;
    const int unhurtDrop = inReach ? Row().unhurtDrop : 0;
    const bool drop = (h == 0 && r < unhurtDrop) ||
                      (hurtDrops && ((h == 1 && r < 60) || (h == 2 && r < 40) || (h == 3 && r < 20) || (h == 4 && r == 0)));
    if (drop) SetTarget(m_plane);
}

void YBotAI::ChooseTunnix()
{
    YPlane* plane = FlownPlane();
    if (!plane) return;
    if (!plane->m_heldPowerUp && PowerUpDetour()) return;
    if (plane->m_tunnixCount >= kBallsToBank) {
        SetTarget(NearestGoal());
        return;
    }
    // Balls still carried when the round ends are worth nothing: a bot too
    // slow to gather five in the round banks what it holds once the time
    // left no longer takes it to the next ball and on to a goal, with the
    // turns onto each leg.
    YActor* b = NearestTunnix();
    YGameRules* rules = YActorServices::Rules();
    const float speed = std::max(plane->GetSpeed(), 1.0f);
    const bool running = rules && rules->m_state == YGameRules::StateRun;
    const float left = running ? static_cast<float>(rules->m_secondsLeft) : kFar;
    // A ball it cannot carry to a goal before the end is worth nothing: it
    // makes for the nearest one it still can.
    if (b && running && SecondsToBank(b, speed) > left) {
        if (YActor* bankable = BankableTunnix(left, speed)) b = bankable;
    }
    // Going to a goal is one decision, kept once taken (the ball ahead and
    // the goal in sight change as it turns, and with them the answer, every
    // half second). It turns for the goal nearest, seen or not, when the
    // time left no longer takes it to the next ball and on to a goal, and
    // with four aboard when a goal is nearer than the ball that would fill
    // the load: points count once banked, so a load goes in at the goal it
    // passes first. Before that it banks at a goal on the way to the next
    // ball when the detour is worth it.
    if (plane->m_tunnixCount >= 1) {
        YGameObjects* engine = YGameObjects::Existing();
        const bool banking = running && engine && InList(engine->m_goals, GetTarget());
        YActor* goal = banking ? GetTarget() : GoalNearest(plane->m_position);
        if (goal) {
            const float needed = b && GoalNearest(b->m_position)
                                     ? SecondsToBank(b, speed)
                                     : plane->m_position.FastDistance(goal->m_position) / speed + TurnAboutSeconds();
            const bool fourAboard = b && plane->m_tunnixCount == kBallsToBank - 1 &&
                                    plane->m_position.DistanceSquared(goal->m_position) <
                                        plane->m_position.DistanceSquared(b->m_position);
            // A goal on the way to the next ball, reached before the end.
            YActor* via = banking ? nullptr : BankOnTheWay(b, speed);
            if (via && !(SecondsToReach(via, speed) < left)) via = nullptr;
            if (via && !(left < needed || fourAboard)) goal = via;
            if (banking || left < needed || fourAboard || via) {
                SetTarget(goal);
                return;
            }
        }
    }
    if (!b) b = NearestGoal();
    const YPowerUp* held = dynamic_cast<const YPowerUp*>(plane->m_heldPowerUp);
    YPlane* local = YActorServices::LocalPlane();
    if (local == plane) local = nullptr;
    if (held && held->m_type == YPowerUp::StealTunnix && IsPlaneActor(local)) {
        const bool nearer = b && plane->m_position.DistanceSquared(local->m_position) <
                                     plane->m_position.DistanceSquared(b->m_position);
        SetTarget(!b || (nearer && local->m_tunnixCount > 1) ? local : b);
    } else {
        SetTarget(b);
    }
}

float YBotAI::SecondsToBank(const YActor* ball, float speed) const
{
    const YActor* goal = GoalNearest(ball->m_position);
    if (!goal) return kFar;
    const float route = m_plane->m_position.FastDistance(ball->m_position) + ball->m_position.FastDistance(goal->m_position);
    // The turns: onto the ball from the nose, and at the ball onto the goal.
    const float onto = std::fabs(AimAngles(m_plane->m_position, m_plane->m_angles, ball->m_position).y);
    const float at = TurnAt(m_plane->m_position, ball->m_position, goal->m_position);
    return route / speed + TurnAboutSeconds() * (onto + at) / 180.0f;
}

float YBotAI::SecondsToReach(const YActor* actor, float speed) const
{
    const float onto = std::fabs(AimAngles(m_plane->m_position, m_plane->m_angles, actor->m_position).y);
    return m_plane->m_position.FastDistance(actor->m_position) / speed + TurnAboutSeconds() * onto / 180.0f;
}

YActor* YBotAI::BankOnTheWay(const YActor* ball, float speed) const
{
    const YPlane* plane = FlownPlane();
    const YTunnix* next = dynamic_cast<const YTunnix*>(ball);
    YGameObjects* engine = YGameObjects::Existing();
    YGoalList* goals = engine ? engine->m_goals : nullptr;
    if (!plane || !next || !goals) return nullptr;
    // The goal it passes through on the way to the ball at the least cost.
    YActor* via = nullptr;
    float viaSeconds = kFar;
    for (POSITION at = goals->GetHeadPosition(); at;) {
        YActor* goal = goals->GetNext(at);
        if (!goal) continue;
        const float seconds = SecondsToReach(goal, speed) + goal->m_position.FastDistance(next->m_position) / speed;
        if (seconds < viaSeconds) viaSeconds = seconds, via = goal;
    }
    // Points count once banked: the load goes in on the way when the points
    // it banks a second of the way round are more than the ball's points a
    // second of the way to it.
    const float straight = std::max(SecondsToReach(next, speed), kShortest);
    const float round = std::max(viaSeconds - straight, kShortest);
    const bool worth = static_cast<float>(plane->GetCarried(-1)) / round > static_cast<float>(next->Points()) / straight;
    return via && worth ? via : nullptr;
}

YActor* YBotAI::BankableTunnix(float secondsLeft, float speed) const
{
    YGameObjects* engine = YGameObjects::Existing();
    YTunnixList* list = engine ? engine->m_tunnixes : nullptr;
    // Of the balls it still can bank, the one worth most, and of those the
    // soonest banked: near the end one more ball is all it gets.
    YTunnix* best = nullptr;
    float soonest = kFar;
    for (POSITION at = list ? list->GetHeadPosition() : nullptr; at;) {
        YTunnix* ball = list->GetNext(at);
        if (!ball) continue;
        const float seconds = SecondsToBank(ball, speed);
        if (seconds > secondsLeft) continue;
        const bool worth = !best || ball->Points() > best->Points();
        if (worth || (ball->Points() == best->Points() && seconds < soonest)) {
            best = ball;
            soonest = seconds;
        }
    }
    return best;
}

bool YBotAI::PowerUpDetour()
{
    YGameObjects* engine = YGameObjects::Existing();
    YActor* target = GetTarget();
    if (target && target != m_plane && !m_savedTarget) m_savedTarget = target;
    YPowerUpList* list = engine ? engine->m_powerUps : nullptr;
    const int range = static_cast<int>(m_plane->m_position.FastDistance(m_plane->m_vectorA) * 0.5f);
    for (POSITION at = list ? list->GetHeadPosition() : nullptr; at;) {
        YPowerUp* p = list->GetNext(at);
        if (!IsAvailable(p)) continue;
        const YVector aim = AimAngles(m_plane->m_position, m_plane->m_angles, p->m_position);
        // A power-up flown past (behind the plane) is given up: chased for
        // ever, a small pick-up the bot keeps missing held a racer circling
        // it for the whole round.
        if (p == target) {
            if (aim.y > -kMissed && aim.y < kMissed) return true;
            continue;
        }
        if (aim.x > -10.0f && aim.x < 10.0f && aim.y > -20.0f && aim.y < 20.0f &&
            Sees(p, range, kDetourMask)) {
            SetTarget(p);
            return true;
        }
    }
    if (m_savedTarget == GetTarget())
        m_savedTarget = nullptr;
    else
        SetTarget(nullptr);
    return false;
}

// ---------------------------------------------------------------- nearest-of-list searches

YActor* YBotAI::NearestBalloon()
{
    YGameObjects* engine = YGameObjects::Existing();
    YBalloonList* list = engine ? engine->m_balloons : nullptr;
    YActor* target = GetTarget();
    if (InList(list, target) && Sees(target, kKeepRange, kSightMask)) return target;
    bool anyVisible = false;
    for (POSITION at = list ? list->GetHeadPosition() : nullptr; at && !anyVisible;) {
        YActor* b = list->GetNext(at);
        anyVisible = b && Sees(b, kSearchRange, kSightMask);
    }
    return Scan(list, m_plane->m_position, [&](YActor* b) { return !anyVisible || Sees(b, kSearchRange, kSightMask); },
                false);
}

YActor* YBotAI::NearestTunnix()
{
    YGameObjects* engine = YGameObjects::Existing();
    YTunnixList* list = engine ? engine->m_tunnixes : nullptr;
    YActor* target = GetTarget();
    if (Row().plansBalls) {
        // A ball chosen is kept until it is taken: chosen again at every
        // look, the best changed as the plane turned, and it turned after
        // another.
        if (InList(list, target)) return target;
        if (YActor* best = BestTunnix()) return best;
    }
    if (InList(list, target) && Sees(target, kKeepRange, kSightMask)) return target;
    bool anyVisible = false;
    for (POSITION at = list ? list->GetHeadPosition() : nullptr; at && !anyVisible;) {
        YActor* t = list->GetNext(at);
        anyVisible = t && Sees(t, kSearchRange, kSightMask);
    }
    return Scan(list, m_plane->m_position, [&](YActor* t) { return !anyVisible || Sees(t, kSearchRange, kSightMask); },
                false);
}

YActor* YBotAI::BestTunnix() const
{
    YGameObjects* engine = YGameObjects::Existing();
    YTunnixList* list = engine ? engine->m_tunnixes : nullptr;
    const YPlane* plane = FlownPlane();
    const float speed = std::max(plane ? plane->GetSpeed() : 1.0f, 1.0f);
    // The most points a second of the way, over the ball and the one after
    // it (a ball worth little on the way to one worth much comes first),
    // with the turns onto each.
    YTunnix* best = nullptr;
    float bestWorth = 0.0f;
    for (POSITION at = list ? list->GetHeadPosition() : nullptr; at;) {
        YTunnix* ball = list->GetNext(at);
        if (!ball) continue;
        const float seconds = std::max(SecondsToReach(ball, speed), kShortest);
        float worth = static_cast<float>(ball->Points()) / seconds;
        for (POSITION on = list->GetHeadPosition(); on;) {
            YTunnix* next = list->GetNext(on);
            if (!next || next == ball) continue;
            const float turn = TurnAt(m_plane->m_position, ball->m_position, next->m_position);
            const float both = seconds + ball->m_position.FastDistance(next->m_position) / speed +
                               TurnAboutSeconds() * turn / 180.0f;
            worth = std::max(worth, static_cast<float>(ball->Points() + next->Points()) / both);
        }
        if (!best || worth > bestWorth) {
            best = ball;
            bestWorth = worth;
        }
    }
    return best;
}

YActor* YBotAI::NearestTarget()
{
    YGameObjects* engine = YGameObjects::Existing();
    YTargetList* list = engine ? engine->m_targets : nullptr;
    // A target bombed once is left (one balloon a target), struck or not.
    auto bombed = [&](const YActor* actor) {
        return std::find(m_bombed.begin(), m_bombed.end(), actor) != m_bombed.end();
    };
    auto open = [&](YActor* actor) {
        const YTarget* t = static_cast<const YTarget*>(actor);
        return !t->m_hitByBot && !bombed(actor) && SeesPoint(t->m_position, kKeepRange, kSightMask);
    };
    YActor* target = GetTarget();
    if (InList(list, target) && open(target)) return target;
    YActor* best = Scan(list, m_plane->m_position,
                        [&](YActor* actor) {
                            const YTarget* t = static_cast<const YTarget*>(actor);
                            return !t->m_hitByBot && !bombed(actor) &&
                                   SeesPoint(t->m_position, kSearchRange, kSightMask);
                        },
                        true);
    // With none in sight (one just flown over is behind the plane) the
    // nearest target left, not the list's first, which may lie across the
    // map.
    if (!best)
        best = Scan(list, m_plane->m_position,
                    [&](YActor* actor) { return !static_cast<const YTarget*>(actor)->m_hitByBot && !bombed(actor); },
                    true);
    return best ? best : FirstLive(list);
}

YActor* YBotAI::NearestGoal()
{
    YGameObjects* engine = YGameObjects::Existing();
    YGoalList* list = engine ? engine->m_goals : nullptr;
    YActor* target = GetTarget();
    if (InList(list, target) && Sees(target, kKeepRange, kSightMask)) return target;
    YActor* best = Scan(list, m_plane->m_position, [&](YActor* g) { return Sees(g, kSearchRange, kSightMask); }, true);
    // With none in sight, the nearest goal: the list's first may lie across
    // the map.
    if (!best) best = Scan(list, m_plane->m_position, [](YActor*) { return true; }, true);
    return best ? best : FirstLive(list);
}

YActor* YBotAI::GoalNearest(const YVector& point) const
{
    YGameObjects* engine = YGameObjects::Existing();
    return Scan(engine ? engine->m_goals : nullptr, point, [](YActor*) { return true; }, false);
}

YActor* YBotAI::NearestAmmo()
{
    YGameObjects* engine = YGameObjects::Existing();
    YPowerUpList* list = engine ? engine->m_powerUps : nullptr;
    YActor* target = GetTarget();
    if (InList(list, target) && IsAvailable(static_cast<YPowerUp*>(target)) &&
        Sees(target, kKeepRange, kSightMask))
        return target;
    auto visible = [&](YActor* actor) {
        return IsAvailable(static_cast<YPowerUp*>(actor)) && Sees(actor, kSearchRange, kSightMask);
    };
    auto ammo = [&](YActor* actor) { return static_cast<YPowerUp*>(actor)->m_type == YPowerUp::BBAmmo && visible(actor); };
    YActor* best = Scan(list, m_plane->m_position, ammo, false);
    if (best && ammo(best)) return best;
    return Scan(list, m_plane->m_position, visible, false);
}
