// The bot brain's think step: power-ups, the turn and climb choice, the
// steering by roll and pitch presses, take-off, the manoeuvres and the
// terrain look-ahead.  Degrees, metres, seconds; the clock in ms.
#include "game/YBotAI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets3d/YSMHandle.h"
#include "engine/YGameObjects.h"
#include "game/YActorServices.h"
#include "game/YBotPlane.h"
#include "game/YClientPhysics.h"
#include "game/YControlVerbs.h"
#include "game/YManeuvers.h"
#include "game/YPlane.h"
#include "game/YPowerUp.h"
#include "game/YTarget.h"
#include "renderer/YTraceResult.h"
#include "world/YActorWorld.h"
#include "world/YGameRules.h"
#include "world/YMechanicalUpdater.h"

namespace {

const double kDegrees = 57.29577951308232;
const int kCruiseLevel = 170;
const int kFullLevel = 255;
const int kManoeuvreLevel = 100;
const uint32_t kLetGoMs = 5000;  // a dogfight bot lets the player go this long, once it does
const int kClosingLevel = kFullLevel + kFullLevel / 4;  // the hard bot's, closing on a plane out of reach
const float kAsFast = 0.9f;  // of the bot's full speed: a plane it hardly closes on at full throttle
const float kNearSq = 122500.0f;  // 350 m
const float kCloseSq = 2500.0f;   // 50 m
const float kTurnAroundCloseSq = 900.0f;  // 30 m
const float kChaseClearance = 1.5f;  // metres over the ground, within a paint ball's reach of a plane on it
const float kAttackSlope = 1.0f / 3.0f;  // a dive on a plane on the ground: a metre down in three, no steeper
const float kPullOutPitch = 30.0f;  // degrees the nose comes up to, wings level, out of that dive
const float kPullOutSeconds = 2.5f;  // of evasion a pull-out starts with, as an evasive turn (it goes on to its end)
const float kPullOutBank = 45.0f;  // degrees of bank within which the pull-out pulls: more, it would turn
const float kLevelBank = 5.0f;  // degrees of bank within which the wings count as level
const float kOverflight = 30.0f;  // degrees off the nose of a plane on the ground that it flies on over
const float kRunOutShare = 1.25f;  // out past the attack line by a quarter of the way to it, for the turn back
const float kPullBand = 15.0f;  // degrees either side of a vertical bank
const float kBankBeforePull = 0.66f;  // of the bank a turn wants, reached before its pull
const float kHalfCircle = 180.0f;  // degrees
const float kRollOutBand = 10.0f;  // degrees off the aim where a turn rolls out at the latest
const float kBreakTurn = 170.0f;  // degrees off the player's heading a bot breaking away turns onto
const float kBreakLead = 75.0f;  // degrees its aim leads that turn
const float kBreakReach = 300.0f;  // metres out to that aim
const float kLiftOffPitch = 45.0f;  // degrees of the climb it lifts off on
const float kTaxiSpeed = 0.9f;  // share of the least speed it steers by that it taxis round at
const float kTaxiTurn = 180.0f;  // degrees at most it taxis round from a way blocked ahead
const float kSafeHeight = 15.0f;  // metres over the ground below which a turn away or a run out climbs
const float kClimbOut = 0.5f;  // the slope of its aim then
const float kCircled = 720.0f;  // degrees of heading turned one way after one target: circling it
const float kRunOutTurns = 1.5f;  // half turns' time it runs straight out from a target it circled
const float kTrackCone = 45.0f;  // degrees either side of the nose within which a plane near its reach is tracked
const float kSideEaseCone = 10.0f;  // degrees either side of the nose within which a climbing or diving nose eases onto a plane
const uint32_t kTurnLook = 250;  // ms between two looks at the heading of the plane chased
const DWORD kProbeFlags = 0x15C;
const float kSweepTolerance = 0.1f;  // metres, of the plane's sweep through the world
// The recovery guard: metres of clearance its foreseen recovery keeps from
// the grass and from what stands there, the more it wants before it lets go,
// the seconds it foresees, and the foreseen clearance within which it looks
// again each frame.
const float kGuardMargin = 0.75f;
const float kGuardHysteresis = 0.75f;
const float kGuardSeconds = 4.0f;
const float kGuardWatch = 3.0f;
const float kSetTolerance = 3.0f;  // degrees a manoeuvre may set the attitude by unvetted
const float kStray = 4.0f;  // degrees the attitude may stray from the one the guard foresaw
const uint32_t kPartsMs = 500;  // between two measures of the plane's parts
// Metres of flight after the delay within which what stands in the way of
// the recovery makes the guard act (further off, the look-ahead's evasion
// turns from it); a recovery it flies clears all it foresees.
const float kObjectReach = 5.0f;
const DWORD kHitActor = 40;
const DWORD kFaceTraceFlags = 0x28;  // the faces of model actors
const float kBoardProbe = 30.0f;  // metres over a target's foot, above the tallest board, and before its face
const float kBoardStep = 0.5f;  // metres
const float kReleaseLead = 0.5f;  // seconds
const float kBombGravity = YMechanicalUpdater::kDefaultGravity;  // a balloon bomb falls at the full rate

float Wrapped(float angle) { return angle > 180.0f ? angle - 360.0f : angle; }

YVector WrappedAngles(const YVector& angles)
{
    return YVector(Wrapped(angles.x), Wrapped(angles.y), Wrapped(angles.z));
}

bool IsPlaneActor(const YActor* actor) { return actor && (actor->m_flagsB & YActor::FlagPlaneKind); }

}  // namespace

// Every difference between the skills, each cell by the rule of play it
// follows:
// - R, the bank of a manoeuvre: a stronger pilot banks steeper, 6 degrees a
//   skill from 66.
// - N, the random roll's spread: a stronger pilot's manoeuvres are harder to
//   foresee, three degrees more a skill (the easiest two).
// - W, the fire cone: a stronger pilot waits for a truer aim, 2 degrees
//   narrower a skill.
// - D, the fire range: a pilot fires from within the reach it can close to
//   and hold; the three easiest about 15 m, the stronger from further.
// - T, the cruising level: a stronger pilot flies faster, a tenth of full
//   throttle more a skill; the hardest flat out.
// - The look-ahead period: a stronger pilot looks ahead more often, 100 ms
//   sooner a skill.
// - The climb band (6 - skill degrees), the turn's roll (65 + 5 x skill)
//   and the climbing turn's pull (70 - 5 x skill): a stronger pilot holds
//   its nose nearer the aim and banks its turns steeper, pulling less.
// - Planes only: the hardest spends no paint ball on anything but a plane.
// - Matches the throttle: the hardest holds a plane in its reach at that
//   plane's throttle.
// - The release spread: a stronger pilot drops its balloon within less of
//   the right moment, a tenth of a second less a skill either side.
// - The nose ease: every pilot eases its nose onto an aim at half the angle
//   a second; from skill 1 up it follows a turning plane within its fire
//   cone, 5 + 2 x skill degrees a second over the cone.
// - The roll-out judged: a stronger pilot judges more of its nose's swing
//   while its wings roll level (an eighth more a skill from five eighths);
//   the easiest judges none and weaves onto its aim.
// - Pulls at once: the easiest turns flat and wide onto balloons and
//   boards, pulling as it rolls, as a newcomer does; every other turn banks
//   first.
// - The push share: a stronger pilot pushes harder when behind, a quarter
//   more a skill; the easiest never speeds up. One share for both ways of
//   being behind: trailing a scoring player in a race (the hardest already
//   races flat out) and out of reach behind a plane as fast as itself.
// - The dogfight's let-go: a weaker pilot gives a player room. Unhurt, the
//   two easiest let a player in their reach go now and then (30 and 20
//   times in 100); hit, they let the player go the less the more they were
//   hit. The easiest waits 2 s after a shot, and leaves the tail of a player
//   flying straight and level after 5 s there. After a hit every pilot but
//   the hardest turns away for 5 s and comes round again: the easiest after
//   every hit, then after four hits in five, half of them and two in five,
//   so that a player meets a stronger pilot one step at a time (skill 2,
//   which seldom catches a plane flying flat out again once it has let it
//   go, lets go after half its hits, not three in five).
// - Plans the balls: in Tunnix the easiest makes for the nearest ball in
//   sight, as a newcomer does; every other skill keeps to a ball once
//   chosen, chosen by the points a second of the way over it and the ball
//   after it, turns included.
// - Follows the plane: from skill 1 up, near its reach, a pilot steers where
//   a plane ahead of it is now; the easiest steers where its last look (twice
//   a second) saw it, and lags behind a plane crossing its nose.
const YBotSkill YBotAI::kSkills[5] = {
    YBotSkill().Skill(0).ManoeuvreRoll(66.0f).RandomSpread(2).FireCone(10.0f).FireRange(15.0f).Throttle(127)
        .LookAheadMs(500).ClimbBand(6.0f).TurnRoll(65.0f).ClimbingTurnPitch(70.0f)
        .PlanesOnly(false).MatchesThrottle(false).ReleaseSpread(5).NoseEase(0.5f)
        .RollOutJudged(0.0f).PullsAtOnce(true).PushShare(0.0f).UnhurtDrop(30)
        .DropsWhenHit(true).ShotPause(2000).LetGoShare(100).TailWait(5000)
        .PlansBalls(false).FollowsPlane(false),
    YBotSkill().Skill(1).ManoeuvreRoll(72.0f).RandomSpread(4).FireCone(8.0f).FireRange(14.0f).Throttle(153)
        .LookAheadMs(400).ClimbBand(5.0f).TurnRoll(70.0f).ClimbingTurnPitch(65.0f)
        .PlanesOnly(false).MatchesThrottle(false).ReleaseSpread(4).NoseEase(7.0f / 8.0f)
        .RollOutJudged(5.0f / 8.0f).PullsAtOnce(false).PushShare(0.25f).UnhurtDrop(20)
        .DropsWhenHit(true).ShotPause(0).LetGoShare(80).TailWait(0)
        .PlansBalls(true).FollowsPlane(true),
    YBotSkill().Skill(2).ManoeuvreRoll(78.0f).RandomSpread(7).FireCone(6.0f).FireRange(15.0f).Throttle(179)
        .LookAheadMs(300).ClimbBand(4.0f).TurnRoll(75.0f).ClimbingTurnPitch(60.0f)
        .PlanesOnly(false).MatchesThrottle(false).ReleaseSpread(3).NoseEase(9.0f / 6.0f)
        .RollOutJudged(6.0f / 8.0f).PullsAtOnce(false).PushShare(0.5f).UnhurtDrop(0)
        .DropsWhenHit(false).ShotPause(0).LetGoShare(50).TailWait(0)
        .PlansBalls(true).FollowsPlane(true),
    YBotSkill().Skill(3).ManoeuvreRoll(84.0f).RandomSpread(10).FireCone(4.0f).FireRange(20.0f).Throttle(205)
        .LookAheadMs(200).ClimbBand(3.0f).TurnRoll(80.0f).ClimbingTurnPitch(55.0f)
        .PlanesOnly(false).MatchesThrottle(false).ReleaseSpread(2).NoseEase(11.0f / 4.0f)
        .RollOutJudged(7.0f / 8.0f).PullsAtOnce(false).PushShare(0.75f).UnhurtDrop(0)
        .DropsWhenHit(false).ShotPause(0).LetGoShare(40).TailWait(0)
        .PlansBalls(true).FollowsPlane(true),
    YBotSkill().Skill(4).ManoeuvreRoll(90.0f).RandomSpread(13).FireCone(2.0f).FireRange(25.0f).Throttle(kFullLevel)
        .LookAheadMs(100).ClimbBand(2.0f).TurnRoll(85.0f).ClimbingTurnPitch(50.0f)
        .PlanesOnly(true).MatchesThrottle(true).ReleaseSpread(1).NoseEase(13.0f / 2.0f)
        .RollOutJudged(1.0f).PullsAtOnce(false).PushShare(1.0f).UnhurtDrop(0)
        .DropsWhenHit(false).ShotPause(0).LetGoShare(0).TailWait(0)
        .PlansBalls(true).FollowsPlane(true),
};

YBotAI::YBotAI() { Init(nullptr, 0, nullptr); }

YBotAI::~YBotAI() = default;

void YBotAI::Init(YActor* plane, int task, YManeuvers* maneuvers)
{
    m_plane = plane;
    m_task = task;
    m_maneuvers = maneuvers;
    m_skill = 0;
    m_savedTarget = m_target = nullptr;
    m_pitchToAim = m_yawToAim = m_rollToAim = 0.0f;
    m_rollSide = m_lastRollSide = m_turnSide = m_manoeuvreSide = m_lastRandomSide = -1;
    m_targetDistSq = m_evadeTime = -1.0f;
    m_altitude = m_targetAltitude = m_frameTime = 0.0f;
    m_obstacles = 0;
    m_takingOff = m_recovering = m_turnAroundWanted = m_randomWanted = m_evadeWanted = m_turning = 0;
    m_releaseNow = m_released = m_evading = 0;
    m_wingsLevel = m_pitchLevel = m_manoeuvreAllowed = 1;
    m_nextLookAhead = m_nextRetarget = 0;
    m_takeOffs = 0;
    m_reserved[0] = m_reserved[1] = 0;
    m_bombed.clear();
    m_releaseError = 0;
    m_releaseGap = kFar;
    m_rollingOut = 0;
    m_nextShot = m_breakOffUntil = 0;
    m_hitsLanded = 0;
    m_tailSince = 0;
    m_tailHeading = m_tailGap = 0.0f;
    m_seenPlane = nullptr;
    m_seenHeading = m_seenTurn = 0.0f;
    m_seenClock = 0;
    m_breakingAway = 0;
    m_breakHeading = 0.0f;
    m_breakSide = 0.0f;
    m_circled = nullptr;
    m_circledTurn = m_circledHeading = m_runOutHeading = 0.0f;
    m_runOutUntil = 0;
    m_runOutLength = 0.0f;
    m_pullingOut = 0;
    m_pullOutSide = 0;
    m_recovery = YBotRecovery::Law();
    m_pullCarry = 0.0f;
    m_lastAngles = m_rates = m_heldRates = YVector();
    m_foreseen.clear();
    m_guardClock = 0;
    m_anglesSeen = m_guardWatch = 0;
    m_parts.clear();
    m_partsClock = 0;
    m_partsSeen = 0;
}

void YBotAI::SeedDraws(uint32_t sessionDraw, int level)
{
    // A mix (splitmix's finaliser) that spreads a one-step change of either
    // over every bit.
    uint32_t x = sessionDraw * 0x9E3779B9u + static_cast<uint32_t>(level + 1) * 0x85EBCA6Bu;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    m_drawState = x;
}

int YBotAI::Draw()
{
    // The run-time's generator, as rand() draws.
    m_drawState = m_drawState * 214013u + 2531011u;
    return static_cast<int>((m_drawState >> 16) & 0x7fff);
}

const YBotSkill& YBotAI::Row() const
{
    const int s = m_skill < 0 ? 0 : m_skill > 4 ? 4 : m_skill;
    return kSkills[s];
}

YPlane* YBotAI::FlownPlane() const
{
    return IsPlaneActor(m_plane) ? static_cast<YPlane*>(m_plane) : nullptr;
}

bool YBotAI::Sees(YActor* actor, int range, uint32_t mask)
{
    if (!m_plane || !actor) return false;
    YActor* held = m_plane->m_target;
    m_plane->m_target = actor;
    const bool seen = m_plane->CanSeeActor(actor, range, mask);
    m_plane->m_target = held;
    return seen;
}

bool YBotAI::SeesPoint(const YVector& point, int range, uint32_t mask)
{
    return m_plane && m_plane->CanSeePoint(point, range, mask);
}

void YBotAI::ForgetActor(const YActorSet& gone)
{
    if (gone.Holds(m_savedTarget)) m_savedTarget = nullptr;
    if (gone.Holds(m_target)) m_target = nullptr;
    if (gone.Holds(m_plane)) m_plane = nullptr;
    if (gone.Holds(const_cast<YActor*>(m_seenPlane))) m_seenPlane = nullptr;
    if (gone.Holds(const_cast<YActor*>(m_circled))) m_circled = nullptr;
    m_bombed.erase(std::remove_if(m_bombed.begin(), m_bombed.end(),
                                  [&](const YActor* a) { return gone.Holds(const_cast<YActor*>(a)); }),
                   m_bombed.end());
}

int YBotAI::RulesState() const
{
    YGameRules* rules = YActorServices::Rules();
    return rules ? rules->m_state : 0;
}

float YBotAI::HeightAboveGround(const YActor* actor) const
{
    if (!actor) return 0.0f;
    YGameObjects* engine = YGameObjects::Existing();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    const float ground = world ? world->TerrainHeightAt(actor->m_position.x, actor->m_position.z) : 0.0f;
    return actor->m_position.y - ground;
}

YVector YBotAI::AimAngles(const YVector& position, const YVector& angles, const YVector& point)
{
    YVector d = point - position;
    const float length = d.Length();
    if (!(length > 0.0f) || !std::isfinite(length)) return YVector();
    d = d * (1.0f / length);
    const double yaw = angles.y / kDegrees, pitch = angles.x / kDegrees;
    const double x1 = d.x * std::cos(yaw) - d.z * std::sin(yaw);
    const double z1 = d.x * std::sin(yaw) + d.z * std::cos(yaw);
    const double y1 = d.y;
    const double y2 = y1 * std::cos(pitch) - z1 * std::sin(pitch);
    const double z2 = y1 * std::sin(pitch) + z1 * std::cos(pitch);
    const float yawTo = static_cast<float>(std::atan2(x1, z1) * kDegrees);
    const float pitchTo = static_cast<float>(std::atan2(y2, std::hypot(x1, z2)) * kDegrees);
    return YVector(std::isfinite(pitchTo) ? pitchTo : 0.0f, std::isfinite(yawTo) ? yawTo : 0.0f, 0.0f);
}

void YBotAI::BreakAway(uint32_t until)
{
    YPlane* local = YActorServices::LocalPlane();
    m_breakOffUntil = until;
    m_tailSince = 0;
    SetTarget(m_plane);
    if (!m_plane || !local || local == m_plane) return;
    // It turns away from the player onto nearly the player's way back and
    // opens the gap, so that the player has room to turn and meet it.
    const float side = AimAngles(m_plane->m_position, m_plane->m_angles, local->m_position).y > 0.0f ? -1.0f : 1.0f;
    m_breakHeading = WrapAngle360(local->m_angles.y + side * kBreakTurn);
    m_breakSide = side;
    m_breakingAway = 1;
}

YVector YBotAI::BreakAim() const
{
    // The aim leads the turn by kBreakLead at most (aimed further round, a
    // plane flies straight on). It turns the way away from the player until
    // the heading is near, never back across the player's path.
    float turn = FoldAngle180(m_breakHeading - m_plane->m_angles.y);
    if (std::fabs(turn) > kBreakLead && m_breakSide != 0.0f && (turn > 0.0f) != (m_breakSide > 0.0f))
        turn += m_breakSide * 360.0f;
    turn = std::max(-kBreakLead, std::min(kBreakLead, turn));
    return LevelAimOn(m_plane->m_angles.y, turn);
}

YVector YBotAI::LevelAimOn(float heading, float turn, float descent) const
{
    // The aim lies a safe height up; below it, steeply above the plane, so
    // that the turn climbs: low over the grass a turn away dived, banked
    // near the vertical, a few metres over the ground.
    const YVector from = m_plane->m_position;
    // Coming down, it comes down to a safe height over the ground under it
    // (the look-ahead watches the ground ahead).
    YVector aim = from + YVector(0.0f, heading + turn, 0.0f).FromAngles() * kBreakReach;
    YGameObjects* engine = YGameObjects::Existing();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    if (descent > 0.0f)
        aim.y = std::max(from.y - descent * kBreakReach, from.y - m_altitude + kSafeHeight);
    else if (world)
        aim.y = std::max(aim.y, world->TerrainHeightAt(aim.x, aim.z) + kSafeHeight);
    if (m_altitude < kSafeHeight) aim.y = std::max(aim.y, from.y + kBreakReach * kClimbOut);
    return aim;
}

void YBotAI::WatchTheCircle(const YActor* target, uint32_t clock)
{
    if (!target || target == m_plane || IsPlaneActor(target)) {
        m_circled = nullptr;
        return;
    }
    const float heading = m_plane->m_angles.y;
    if (target != m_circled) {
        m_circled = target;
        m_circledTurn = 0.0f;
        m_runOutUntil = 0;
    } else if (clock >= m_runOutUntil) {
        m_circledTurn += FoldAngle180(heading - m_circledHeading);
    }
    m_circledHeading = heading;
    if (std::fabs(m_circledTurn) < kCircled) return;
    m_circledTurn = 0.0f;
    m_runOutHeading = heading;
    m_runOutLength = 0.0f;
    m_runOutUntil = clock + static_cast<uint32_t>(1000.0f * kRunOutTurns * TurnAboutSeconds());
    m_plane->m_vectorA = RunOutAim();
}

YVector YBotAI::RunOutAim() const { return LevelAimOn(m_runOutHeading, 0.0f); }

bool YBotAI::AttacksGroundedPlane() const
{
    return m_task == TaskDogfight && m_plane && IsPlaneActor(m_target) && m_target != m_plane &&
           (m_target->m_flagsB & YActor::FlagOnGround);
}

YVector YBotAI::AttackLine(const YActor* target, YVector aim) const
{
    // A plane on the ground, or low over it, is dived on along a shallow
    // line: from above that line the bot first flies down it (the aim no
    // steeper below it), so that it comes into reach with the grass well
    // below its nose (steeper, low over the grass, it only pulled out).
    if (!(target->m_flagsB & YActor::FlagOnGround) && HeightAboveGround(target) >= kSafeHeight) return aim;
    const YVector from = m_plane->m_position;
    const float dx = aim.x - from.x, dz = aim.z - from.z;
    aim.y = std::max(aim.y, from.y - kAttackSlope * std::sqrt(dx * dx + dz * dz));
    return aim;
}

YVector YBotAI::InterceptAim(const YActor* target) const
{
    return AttackLine(target, CutOffAim(target));
}

YVector YBotAI::AttackRun(const YActor* target, uint32_t clock)
{
    // Further off it comes down toward a plane on the ground no steeper
    // than the attack line. Near it and still above that line (too near for
    // a shallow dive) it flies on past the plane and out, coming down at the
    // attack slope to a safe height at the lowest, until the line lies a
    // safe height up and a share more behind it, and comes round onto the
    // line. Still too high, it does so again.
    const YVector aim = InterceptAim(target);
    const YVector from = m_plane->m_position;
    const float dx = aim.x - from.x, dz = aim.z - from.z;
    const float away = std::sqrt(dx * dx + dz * dz);
    const float above = from.y - ChaseAim(target).y;
    const bool ahead = std::fabs(AimAngles(from, m_plane->m_angles, aim).y) < kOverflight;
    const float line = kRunOutShare * kSafeHeight / kAttackSlope;
    // The run out is measured in metres: its time is foreseen again at each
    // look from the speed flown then (the throttle changes it on the way:
    // timed once at the speed it began at, a slowing rival came round short
    // of its line, a quickening one far past it).
    const YPlane* plane = FlownPlane();
    const float speed = std::max(plane ? plane->GetSpeed() : 1.0f, 1.0f);
    if (clock >= m_runOutUntil && ahead && away < line && above > kAttackSlope * away) {
        m_runOutHeading = m_plane->m_angles.y;
        m_runOutFrom = from;
        m_runOutLength = away + line;
        m_runOutUntil = clock + 1;
    }
    // A run out left off (another target meanwhile) is not taken up again.
    if (m_runOutLength > 0.0f && clock >= m_runOutUntil) m_runOutLength = 0.0f;
    if (m_runOutLength > 0.0f) {
        const float run = std::hypot(from.x - m_runOutFrom.x, from.z - m_runOutFrom.z);
        const float left = std::max(m_runOutLength - run, 0.0f);
        m_runOutUntil = clock + static_cast<uint32_t>(1000.0f * (left / speed + TurnAboutSeconds()));
        if (left <= 0.0f) m_runOutLength = 0.0f;
    }
    return clock < m_runOutUntil ? LevelAimOn(m_runOutHeading, 0.0f, kAttackSlope) : aim;
}

YVector YBotAI::CutOffAim(const YActor* target) const
{
    // Further off than twice its reach it cuts the plane off: it flies to
    // where the plane will be by the time it has come that near, at its own
    // speed. Nearer, until in reach, it leads a turning plane into its turn
    // (the way the plane's turn carries it meanwhile); in reach it points at
    // the plane and swings in behind it.
    YVector aim = ChaseAim(target);
    const YPlane* plane = FlownPlane();
    if (!plane) return aim;
    const float away = plane->m_position.FastDistance(target->m_position);
    const float speed = std::max(plane->GetSpeed(), 1.0f);
    const float reach = Row().fireRange;
    YVector flat = target->m_velocity;
    flat.y = 0.0f;
    if (away > 2.0f * reach) {
        aim = aim + flat * ((away - 2.0f * reach) / speed);
    } else if (away > reach && target == m_seenPlane) {
        // The chord of the arc it flies in the seconds, at half the turn's
        // angle, against the straight way.
        const float seconds = (away - reach) / speed;
        const float turn = std::max(-kHalfCircle, std::min(kHalfCircle, m_seenTurn * seconds));
        const double half = 0.5 * turn / kDegrees;
        const float chord = std::fabs(half) > 1e-4 ? static_cast<float>(std::sin(half) / half) : 1.0f;
        // Its way, turned by half the turn (north and east turned alike).
        const YVector north = YVector().FromAngles(), east = YVector(0.0f, 90.0f, 0.0f).FromAngles();
        YVector turned = YVector(0.0f, 0.5f * turn, 0.0f).FromAngles() * flat.Dot(north) +
                         YVector(0.0f, 90.0f + 0.5f * turn, 0.0f).FromAngles() * flat.Dot(east);
        turned.y = 0.0f;
        aim = aim + (turned * chord - flat) * seconds;
    } else {
        return aim;
    }
    YGameObjects* engine = YGameObjects::Existing();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    if (world) aim.y = std::max(aim.y, world->TerrainHeightAt(aim.x, aim.z) + kChaseClearance);
    return aim;
}

YVector YBotAI::ChaseAim(const YActor* target) const
{
    // A plane skimming the grass is chased and shot at from a little above
    // it, clear of the ground under it.
    YVector aim = target->m_position;
    aim.y = std::max(aim.y, target->m_position.y - HeightAboveGround(target) + kChaseClearance);
    return aim;
}

// ---------------------------------------------------------------- think step

void YBotAI::WatchTheChase(const YActor* target, uint32_t clock)
{
    const YActor* chased = IsPlaneActor(target) && target != m_plane ? target : m_seenPlane;
    if (!chased) return;
    if (chased != m_seenPlane) {
        m_seenPlane = chased;
        m_seenTurn = 0.0f;
    } else if (clock - m_seenClock < kTurnLook) {
        return;
    } else {
        m_seenTurn = FoldAngle180(chased->m_angles.y - m_seenHeading) / (0.001f * static_cast<float>(clock - m_seenClock));
    }
    m_seenHeading = chased->m_angles.y;
    m_seenClock = clock;
}

void YBotAI::Think(float dt)
{
    if (!m_plane) return;
    YPlane* plane = FlownPlane();
    YGameObjects* engine = YGameObjects::Existing();
    const uint32_t clock = engine ? engine->m_gameClock : 0;

    // A change of roll direction holds the manoeuvres until the gate is
    // re-armed. Levelled wings (no side) are no direction: a manoeuvre
    // started from level flight goes on.
    if (m_rollSide >= 0 && m_rollSide != m_lastRollSide) {
        if (m_lastRollSide >= 0) m_manoeuvreAllowed = 0;
        m_lastRollSide = m_rollSide;
    }
    if (m_evading) {
        if (m_evadeTime <= 0.0f)
            m_evading = 0;
        else
            m_evadeTime -= dt;
    }
    YActor* target = GetTarget();
    WatchTheChase(target, clock);
    WatchTheCircle(target, clock);
    // Near its reach, a plane in the air ahead is followed as it moves, not
    // where the last target update saw it: crossing the nose, it is degrees
    // away half a second on, more than a narrow fire cone.
    if (Row().followsPlane && m_task == TaskDogfight && IsPlaneActor(target) && target != m_plane &&
        !AttacksGroundedPlane() && m_plane->m_position.FastDistance(target->m_position) < 2.0f * Row().fireRange &&
        std::fabs(AimAngles(m_plane->m_position, m_plane->m_angles, target->m_position).y) < kTrackCone)
        m_plane->m_vectorA = InterceptAim(target);
    m_targetDistSq = target && target != m_plane ? m_plane->m_position.DistanceSquared(m_plane->m_vectorA) : kNoTarget;
    if (RulesState() == YGameRules::StateSecondRun) m_releaseNow = ReleaseTest() ? 1 : 0;
    if (plane) {
        float near = m_targetDistSq;
        if (!IsPlaneActor(target)) {
            YPlane* local = YActorServices::LocalPlane();
            near = local && local != plane ? plane->m_position.DistanceSquared(local->m_position) : kNoTarget;
        }
        plane->m_nearTarget = near < kNearSq && near > -1.0f ? 1 : 0;
    }
    m_frameTime = dt;
    // The turn rates since the last step (none across the nose passing the
    // vertical, where the angles turn about).
    const YVector turned(FoldAngle180(m_plane->m_angles.x - m_lastAngles.x),
                         FoldAngle180(m_plane->m_angles.y - m_lastAngles.y),
                         FoldAngle180(m_plane->m_angles.z - m_lastAngles.z));
    m_rates = m_anglesSeen && dt > 0.0f && std::fabs(turned.z) < 90.0f ? turned * (1.0f / dt) : YVector();
    if (clock >= m_nextLookAhead) {
        if (!plane || !plane->m_lookAheadSkip) m_obstacles = TerrainLookAhead();
        m_nextLookAhead = clock + Row().lookAheadMs;
        Guard(clock, 0.001f * static_cast<float>(Row().lookAheadMs));
    } else if (m_guardWatch && !m_recovering) {
        // Near something it looks again each frame.
        Guard(clock, dt);
    } else if (!m_recovering && Strayed(clock)) {
        // Its steering turns otherwise than the guard foresaw at its last
        // look: it looks again, foreseeing the new turn until its next look.
        Guard(clock, 0.001f * static_cast<float>(m_nextLookAhead - clock));
    }
    if (plane) UsePowerUp();

    int turn = TurnNone, climb = ClimbNone;
    if (m_takingOff || m_recovering || Decide(turn, climb)) {
        if (plane && plane->m_reversed) {
            if (turn == TurnLeft) turn = TurnRight;
            else if (turn == TurnRight) turn = TurnLeft;
            if (climb == ClimbUp) climb = ClimbDown;
            else if (climb == ClimbDown) climb = ClimbUp;
        }
        const YVector before = m_plane->m_angles;
        Steer(turn, climb);
        VetSet(before, clock, dt);
    }
    m_lastAngles = m_plane->m_angles;
    m_anglesSeen = 1;
}

void YBotAI::UsePowerUp()
{
    YPlane* plane = FlownPlane();
    YPowerUp* held = plane ? dynamic_cast<YPowerUp*>(plane->m_heldPowerUp) : nullptr;
    if (!held) return;
    YPlane* local = YActorServices::LocalPlane();
    if (local == plane) local = nullptr;
    const float roll = plane->m_angles.z;
    switch (held->m_type) {
    case YPowerUp::Tornado:
        if ((roll < 1.0f || roll > 355.0f) && m_pitchToAim > -5.0f && m_pitchToAim < 5.0f && m_yawToAim > -5.0f &&
            m_yawToAim < 5.0f)
            plane->UseHeldPowerUp();
        return;
    case YPowerUp::BBAmmo:
    case YPowerUp::UnlimitedAmmo:
        if (plane->m_ammo < 1) held->ApplyEffect();
        return;
    case YPowerUp::Flash:
    case YPowerUp::Disruptor:
        if (local && ((local->m_angles.z > 45.0f && local->m_angles.z < 315.0f) ||
                      (local->m_angles.x > 305.0f && local->m_angles.x < 335.0f)))
            plane->UseHeldPowerUp();
        return;
    case YPowerUp::StealPowerUp:
        if (local && local->m_heldPowerUp) plane->UseHeldPowerUp();
        return;
    default:
        break;
    }
    if (!(m_targetDistSq < kCloseSq)) return;
    if (held->m_type == YPowerUp::StealTunnix) {
        if (IsPlaneActor(GetTarget())) plane->UseHeldPowerUp();
    } else if (held->m_type == YPowerUp::MachineGun || held->m_type == YPowerUp::AmplifiedDamage) {
        plane->UseHeldPowerUp();
    }
}

bool YBotAI::Decide(int& turn, int& climb)
{
    // Without a target there is nothing to aim at: the bot flies on level
    // (the aim point is its own place at the last target update, behind it).
    // Breaking away, the aim is the point ahead on its turn.
    const YVector aim = GetTarget() == m_plane && !m_breakingAway
                            ? YVector()
                            : AimAngles(m_plane->m_position, m_plane->m_angles, m_plane->m_vectorA);
    m_pitchToAim = aim.x;
    m_yawToAim = aim.y;
    m_rollToAim = 0.0f;
    YPlane* plane = FlownPlane();
    if (plane && plane->m_disrupted) return true;
    switch (m_task) {
    case TaskBalloonDrop: {
        const bool chose = Choose(turn, climb, false);
        YActor* target = GetTarget();
        if (!m_released && RulesState() == YGameRules::StateSecondRun && target && target != m_plane && m_releaseNow &&
            plane) {
            plane->ReleaseBalloon();
            m_released = 1;
            m_bombed.push_back(target);
        }
        return chose;
    }
    case TaskDogfight: {
        const bool chose = Choose(turn, climb, true);
        TryFire();
        return chose;
    }
    default:
        return Choose(turn, climb, false);
    }
}

bool YBotAI::Choose(int& turn, int& climb, bool dogfight)
{
    const uint32_t flags = m_plane->m_flagsB;
    if (!m_takingOff && !m_recovering && (flags & YActor::FlagOnGround) &&
        !(flags & (YPlane::FlagCrashing | YPlane::FlagDown))) {
        m_takingOff = 1;
        m_taxiSide = 0;
        m_taxiTurned = 0.0f;
    }
    if (m_takingOff || m_recovering) return true;
    turn = TurnNone;
    climb = ClimbNone;
    if (m_pitchLevel && m_turning) m_turnAroundWanted = m_randomWanted = 0;
    m_rollingOut = 0;

    YActor* target = GetTarget();
    if (!target) return false;
    const float y = m_yawToAim;
    const float roll = m_plane->m_angles.z;
    const bool rollLevel = roll < 5.0f || roll > 355.0f;
    // An evasive turn rolls from level flight: its wings are not set level
    // under it (they never left the band the roll is set level within).
    const bool evading = m_evading != 0;
    // The roll-out of a turn begins where the bank, rolled level, brings the
    // nose onto the aim; its wings come level (no turn code). A stronger
    // pilot judges more of that lead; one that judges none rolls out by a
    // turn the other way, weaving gently.
    const float judged = Row().rollOutJudged;
    const float rollOut =
        rollLevel || !(judged > 0.0f) ? 0.0f : std::min(90.0f, std::max(kRollOutBand, judged * RollOutLead()));
    if (y > 3.0f && y < rollOut && m_turnSide == 1) {
        m_turning = m_rollingOut = 1;
    } else if (y < -3.0f && y > -rollOut && m_turnSide == 0) {
        m_turning = m_rollingOut = 1;
    } else if (y > 10.0f && y < 90.0f) {
        m_turning = 1;
        turn = TurnLeft;
        m_turnSide = 1;
    } else if (y > -90.0f && y < -10.0f) {
        m_turning = 1;
        turn = TurnRight;
        m_turnSide = 0;
    } else if (y > 3.0f && y < 90.0f && m_turnSide == 1) {
        m_turning = 1;
        if (rollLevel) {
            if (!evading) m_plane->m_angles.z = 0.0f;
        } else {
            turn = TurnRight;
        }
    } else if (y > -90.0f && y < -3.0f && m_turnSide == 0) {
        m_turning = 1;
        if (rollLevel) {
            if (!evading) m_plane->m_angles.z = 0.0f;
        } else {
            turn = TurnLeft;
        }
    } else if (std::fabs(y) >= 135.0f && m_targetDistSq < kTurnAroundCloseSq) {
        m_turning = 0;
        m_turnSide = -1;
        m_randomWanted = dogfight ? 1 : 0;
        m_turnAroundWanted = dogfight ? 0 : 1;
    } else if (std::fabs(y) >= 90.0f) {
        m_turning = 0;
        m_turnAroundWanted = 1;
        m_randomWanted = 0;
        m_turnSide = -1;
    } else {
        m_turnSide = -1;
    }
    const float deadBand = NoseBand();
    if (m_pitchToAim > deadBand) climb = ClimbUp;
    else if (m_pitchToAim < -deadBand) climb = ClimbDown;

    if (dogfight) {
        if (m_turnAroundWanted && m_randomWanted) m_turnAroundWanted = 0;
    } else if (m_randomWanted == 1) {
        m_randomWanted = 0;
        m_turnAroundWanted = 1;
    }
    return true;
}

// ---------------------------------------------------------------- steering

void YBotAI::RollTo(float v, const YVector& angles)
{
    m_rollSide = 0;
    const float r = angles.z;
    if (r >= v + 5.0f) m_maneuvers->TRight(m_frameTime);
    else if (r <= v) m_maneuvers->TLeft(m_frameTime);
    else m_plane->m_angles.z = WrapAngle360(v);
}

void YBotAI::RollToNegative(float v, const YVector& angles)
{
    m_rollSide = 1;
    const float r = angles.z;
    if (r <= -(v + 5.0f)) m_maneuvers->TLeft(m_frameTime);
    else if (r > -v) m_maneuvers->TRight(m_frameTime);
    else m_plane->m_angles.z = WrapAngle360(-v);
}

float YBotAI::RollOutLead() const
{
    // The wings roll level at the rate of a roll press, which grows back to
    // full once the pull has stopped; meanwhile the bank turns the nose as
    // the bot's flight step turns it.
    const YPlane* plane = FlownPlane();
    YGameObjects* engine = YGameObjects::Existing();
    if (!plane || !engine) return 0.0f;
    const float step = 0.02f;
    const float p = std::fabs(Wrapped(m_plane->m_angles.x));
    const float f = 1.0f - std::min(p, 90.0f) / 90.0f;
    if (f < 0.1f) return 0.0f;
    float bank = std::fabs(Wrapped(m_plane->m_angles.z));
    const uint32_t since = engine->m_gameClock - plane->m_lastTurnTime;
    float heading = 0.0f;
    for (int i = 0; bank > 5.0f && i < 250; ++i) {
        const float rate = BotRollRate(*plane, since + static_cast<uint32_t>(i * 20));
        if (!(rate > 0.0f)) break;
        heading += YBotPlane::kBankYaw * std::min(bank, kHalfCircle - bank) * f * step;
        bank -= rate * step;
    }
    return heading;
}

float YBotAI::NoseBand() const { return Row().climbBand; }

float YBotAI::TurnRoll() const { return Row().turnRoll; }

float YBotAI::TurnAboutSeconds() const { return kHalfCircle / (YBotPlane::kBankYaw * TurnRoll()); }

bool YBotAI::Banked(float v, const YVector& angles) const
{
    // A turn pulls once the wings have most of its bank: a pull slows the
    // roll, and pulled at once from level flight the wings hardly bank.
    if (Row().pullsAtOnce && m_task == TaskBalloonDrop && (m_target == m_plane || !IsPlaneActor(m_target))) return true;
    return v >= 0.0f ? angles.z >= v * kBankBeforePull : angles.z <= v * kBankBeforePull;
}

void YBotAI::PitchUpTo(float v, const YVector& angles)
{
    // Rolled past 90 degrees the pull brings the nose down, so it keeps
    // pulling rather than holding the pitch.
    if (angles.x < v || std::fabs(angles.z) > 90.0f) m_maneuvers->LDown(m_frameTime);
    else m_plane->m_angles.x = WrapAngle360(v);
}

void YBotAI::EvasivePitchUp(float v, const YVector& angles)
{
    // With the wings near vertical a pull only swings the nose sideways:
    // with the nose below the horizon the wings roll back toward level until
    // the pull can raise it.
    const float bank = std::fabs(angles.z);
    if (angles.x < v && angles.x < 0.0f && bank >= 90.0f - kPullBand && bank <= 90.0f + kPullBand) {
        if (angles.z > 0.0f) m_maneuvers->TRight(m_frameTime);
        else m_maneuvers->TLeft(m_frameTime);
    }
    PitchUpTo(v, angles);
}

void YBotAI::PitchDownTo(float v, const YVector& angles)
{
    if (angles.x > -v) m_maneuvers->LUp(m_frameTime);
    else m_plane->m_angles.x = WrapAngle360(-v);
}

void YBotAI::Steer(int turn, int climb)
{
    YPlane* plane = FlownPlane();
    if (!m_plane || !m_maneuvers || (plane && plane->m_disrupted)) return;
    const YVector angles = WrappedAngles(m_plane->m_angles);
    const bool flashed = plane && plane->m_flashed;
    // While the guard flies its recovery nothing else steers.
    if (m_recovering) {
        FlyRecovery();
        return;
    }
    if (m_takingOff) {
        TakeOff();
        if (m_takingOff) return;
    }
    SetThrottle();
    // A pull-out goes on to its end (wings level, the nose over the horizon)
    // whatever the target, the gate and the time of its evasion.
    if (m_pullingOut) {
        PullOut(angles);
        return;
    }
    // Low and diving steeply it pulls out at once, by its height now (the
    // target update's is up to half a second old): a turn would bank it
    // into the grass.
    const bool diving = angles.x < -kPullOutPitch && HeightAboveGround(m_plane) < kSafeHeight;
    if (!flashed && diving) {
        PullOut(angles);
        return;
    }
    const bool evading = m_evadeWanted || m_evading;
    if (evading && !flashed && m_manoeuvreAllowed) {
        EvasiveTurn(angles);
        return;
    }
    if (m_turnAroundWanted && m_manoeuvreAllowed) {
        TurnAround(angles);
        return;
    }
    if (m_randomWanted && !flashed && m_manoeuvreAllowed) {
        RandomManoeuvre(angles);
        return;
    }
    // An evasion held by the gate keeps its side: chosen again from the aim
    // once re-armed, it turned back toward what it had turned from.
    if (!evading || flashed) m_manoeuvreSide = -1;
    m_lastRandomSide = -1;
    if (turn == TurnNone) LevelOut(climb, angles);
    if (!m_manoeuvreAllowed) return;
    if (turn != TurnNone) SteerTurn(turn, climb, angles);
    else if (climb != ClimbNone) SteerClimb(climb, angles);
}

void YBotAI::PullOut(const YVector& angles)
{
    // Out of a dive: the wings roll level and the nose comes up over the
    // horizon (banked, a pull only turns the plane). The roll's side is
    // taken once, the shorter way from the bank it starts at, and kept until
    // the wings are level: taken again from the bank's sign, a bank carried
    // past the back turned the roll about there again and again, and held
    // the plane on its back down into the grass.
    if (!m_pullingOut) {
        m_evading = 1;
        m_evadeTime = kPullOutSeconds;
        m_pullOutSide = 0;
    }
    m_pullingOut = 1;
    m_manoeuvreSide = -1;
    const float r = angles.z;
    if (std::fabs(r) > kLevelBank) {
        if (!m_pullOutSide) m_pullOutSide = r < 0.0f ? -1 : 1;
        if (m_pullOutSide > 0) m_maneuvers->TRight(m_frameTime);
        else m_maneuvers->TLeft(m_frameTime);
    } else {
        m_pullOutSide = 0;
    }
    if (std::fabs(r) < kPullOutBank) PitchUpTo(kPullOutPitch, angles);
    // Out once the wings are level and the nose over the horizon: what still
    // lies ahead then (a tree, a roof, a hill) is turned from, not climbed
    // straight at.
    if (angles.x > 0.0f && std::fabs(r) <= kLevelBank) {
        if (m_obstacles == 0) m_evadeWanted = 0;
        m_evading = 0;
        m_pullingOut = 0;
        m_pullOutSide = 0;
    }
}

YBotRecovery::Probe YBotAI::RecoveryProbe() const
{
    YBotRecovery::Probe probe;
    YGameObjects* engine = YGameObjects::Existing();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    YPlane* plane = FlownPlane();
    if (!world || !plane) return probe;
    probe.ground = [world](float x, float z) { return world->TerrainHeightAt(x, z); };
    // What the plane's own sweep strikes blocks (traced as it traces), but a
    // pick-up (a sprite actor) and a plane, which it flies through.
    const DWORD mask = static_cast<DWORD>(static_cast<int16_t>(plane->m_auxShortA));
    const YVector lift(0.0f, plane->m_wadeDepth, 0.0f);
    probe.blocked = [world, plane, mask, lift](const YVector& from, const YVector& to) {
        YVector start = to + lift;
        if (world->LineTrace(plane, start, from + lift, 0.0f, kSweepTolerance, mask, false) != 0) return false;
        const YTraceResult* hit = world->GetTraceHit();
        if (hit && hit->m_hitObject && hit->m_hitCode == kHitActor) {
            const YActor* actor = static_cast<const YActor*>(hit->m_hitObject);
            if (world->IndexOf(actor) >= 0 &&
                ((actor->m_flagsA & YActor::FlagSpriteActor) || (actor->m_flagsB & YActor::FlagPlaneKind)))
                return false;
        }
        return true;
    };
    probe.standoff = kGuardMargin;
    // The parts that meet the ground, where the model puts them (it is drawn
    // larger further from the viewer: taken again twice a second), in the
    // plane's frame.
    const uint32_t clock = engine->m_gameClock;
    if (!m_partsSeen || clock - m_partsClock >= kPartsMs) {
        m_parts.clear();
        YSMHandle* model = plane->GetModelInstance();
        YVector ahead, right, up;
        YBotRecovery::Frame(plane->m_angles, ahead, right, up);
        for (const char* group : {"Normal_prop", "Normal_wing_left", "Normal_wing_right", "Normal_wheel_left",
                                  "Normal_wheel_right", "Normal_tail"}) {
            YVector point;
            const int16_t index = model ? model->FindGroup(group) : -1;
            if (index < 0 || !engine->ModelPointPosition(plane, index, point)) continue;
            const YVector d = point - plane->m_position;
            m_parts.push_back(YVector(d.Dot(ahead), d.Dot(right), d.Dot(up)));
        }
        m_partsClock = clock;
        m_partsSeen = 1;
    }
    probe.parts = m_parts;
    return probe;
}

float YBotAI::DelayedClearance(const YBotRecovery::Handling& h, const YBotRecovery::State& now,
                                const YBotRecovery::Probe& probe, float delay, std::vector<YVector>* foreseen) const
{
    // The recovery it would fly after the delay: meanwhile its own steering
    // goes on turning as it turns now (engaged, as it turned before the
    // guard took over: let go, it steers so again); then the wings roll
    // level the shorter way.
    YBotRecovery::Law law;
    law.side = 0;
    law.pullBank = YBotRecovery::kPullBanks[1];
    const YBotRecovery::Turn turn = HeldTurn(h, now);
    if (foreseen) foreseen->clear();
    return YBotRecovery::Clearance(
        h, now,
        [&](const YBotRecovery::State& s, float t) {
            if (t < delay) {
                if (foreseen) foreseen->push_back(s.angles);
                return YBotRecovery::Holding(h, s, turn);
            }
            return YBotRecovery::Recover(s, law);
        },
        kGuardSeconds, probe, delay + kObjectReach / std::max(FlownPlane()->GetSpeed(), h.minControl), &law);
}

YBotRecovery::Turn YBotAI::HeldTurn(const YBotRecovery::Handling& h, const YBotRecovery::State& now) const
{
    YBotRecovery::State turning = now;
    turning.rates = m_recovering ? m_heldRates : m_rates;
    return YBotRecovery::TurnOf(h, turning);
}

bool YBotAI::Strayed(uint32_t clock) const
{
    // The attitude the guard foresaw now at its last look.
    if (m_foreseen.empty()) return false;
    const float since = 0.001f * static_cast<float>(clock - m_guardClock);
    const size_t step = static_cast<size_t>(since / YBotRecovery::kStep + 0.5f);
    const YVector& foreseen = m_foreseen[std::min(step, m_foreseen.size() - 1)];
    const YVector& now = m_plane->m_angles;
    return std::fabs(FoldAngle180(now.x - foreseen.x)) > kStray ||
           std::fabs(FoldAngle180(now.y - foreseen.y)) > kStray || std::fabs(FoldAngle180(now.z - foreseen.z)) > kStray;
}

void YBotAI::VetSet(const YVector& before, uint32_t clock, float dt)
{
    // A manoeuvre sets the attitude at once (a nose put onto its pitch, the
    // wings onto their bank): a set that brings the recovery foreseen after
    // the guard's next look within its margin of the grass or of something
    // standing there, where the attitude it replaces foresaw it clearer, is
    // undone. The guard looks each frame from then on while it is near.
    YPlane* plane = FlownPlane();
    YGameObjects* engine = YGameObjects::Existing();
    if (!plane || !engine || !engine->m_world || m_recovering || m_takingOff || plane->IsOnGround() ||
        plane->IsCrashingOrDown() || plane->m_crashState != YPlane::CrashNone)
        return;
    const YVector after = m_plane->m_angles;
    const YVector moved(FoldAngle180(after.x - before.x), FoldAngle180(after.y - before.y),
                        FoldAngle180(after.z - before.z));
    if (std::fabs(moved.x) <= kSetTolerance && std::fabs(moved.y) <= kSetTolerance &&
        std::fabs(moved.z) <= kSetTolerance)
        return;
    const float delay = m_guardWatch ? dt : 0.001f * static_cast<float>(m_nextLookAhead - clock);
    const YBotRecovery::Handling h = YBotRecovery::HandlingOf(*plane);
    const float since = 0.001f * static_cast<float>(clock - plane->m_lastTurnTime);
    const YBotRecovery::Probe probe = RecoveryProbe();
    auto foreseen = [&] {
        return DelayedClearance(h, YBotRecovery::StateOf(*plane, plane->m_vectorB, since), probe, delay, nullptr);
    };
    const float set = foreseen();
    if (set > kGuardMargin) return;
    m_plane->m_angles = before;
    const float kept = foreseen();
    if (kept <= set) m_plane->m_angles = after;
    else m_guardWatch = 1;
}

void YBotAI::Guard(uint32_t clock, float delay)
{
    YPlane* plane = FlownPlane();
    YGameObjects* engine = YGameObjects::Existing();
    // Not in its take-off (it taxis round from what stands ahead and looks
    // along its climb).
    if (!plane || !engine || !engine->m_world || m_takingOff || plane->IsOnGround() || plane->IsCrashingOrDown() ||
        plane->m_crashState != YPlane::CrashNone) {
        m_recovering = m_guardWatch = 0;
        return;
    }
    const YBotRecovery::Handling h = YBotRecovery::HandlingOf(*plane);
    const float since = 0.001f * static_cast<float>(clock - plane->m_lastTurnTime);
    const YBotRecovery::State now = YBotRecovery::StateOf(*plane, plane->m_vectorB, since);
    const YBotRecovery::Probe probe = RecoveryProbe();
    YBotRecovery::Facts facts;
    facts.engaged = m_recovering != 0;
    facts.margin = kGuardMargin;
    facts.hysteresis = kGuardHysteresis;
    facts.bank = FoldAngle180(plane->m_angles.z);
    facts.kept = m_recovery;
    if (!facts.engaged) m_heldRates = m_rates;
    const YBotRecovery::Turn turn = HeldTurn(h, now);
    facts.delayed = DelayedClearance(h, now, probe, delay, &m_foreseen);
    m_guardClock = clock;
    // Its course flown on as it turns now (or turned before the guard).
    if (facts.delayed <= facts.margin + facts.hysteresis)
        facts.present = YBotRecovery::Clearance(
            h, now,
            [&](const YBotRecovery::State& s, float) {
                return YBotRecovery::Holding(h, s, turn);
            },
            kGuardSeconds, probe);
    if (YBotRecovery::Chooses(facts)) {
        const YBotRecovery::Law kept = m_recovery;
        if (facts.engaged)
            facts.keptClearance = YBotRecovery::Clearance(
                h, now, [&](const YBotRecovery::State& s, float) { return YBotRecovery::Recover(s, kept); },
                kGuardSeconds, probe);
        for (int i = 0; i < YBotRecovery::kLaws; ++i) {
            const YBotRecovery::Law law = YBotRecovery::Candidate(i, facts.bank);
            facts.clearance[i] = YBotRecovery::Clearance(
                h, now, [&](const YBotRecovery::State& s, float) { return YBotRecovery::Recover(s, law); },
                kGuardSeconds, probe);
        }
    }
    const YBotRecovery::Decision decision = YBotRecovery::Decide(facts);
    if (decision.act && !m_recovering) {
        // The manoeuvre it flew is over: chosen again once let go.
        m_pullingOut = 0;
        m_pullOutSide = 0;
        m_pullCarry = 0.0f;
    }
    m_recovering = decision.act ? 1 : 0;
    // Near, it looks each frame; the watch ends where the recovery foreseen
    // after the time to its next look is clear.
    const float untilLook = 0.001f * static_cast<float>(m_nextLookAhead - clock);
    bool watch = facts.delayed < kGuardWatch;
    if (!watch && !m_recovering && delay < untilLook)
        watch = DelayedClearance(h, now, probe, untilLook, &m_foreseen) < kGuardWatch;
    m_guardWatch = watch ? 1 : 0;
    if (decision.act) m_recovery = decision.law;
}

void YBotAI::FlyRecovery()
{
    YPlane* plane = FlownPlane();
    if (!plane || !m_maneuvers) {
        m_recovering = 0;
        return;
    }
    const YBotRecovery::State now = YBotRecovery::StateOf(*plane, plane->m_vectorB, 0.0f);
    m_recovery = YBotRecovery::Settled(now, m_recovery);
    const YBotRecovery::Control c = YBotRecovery::Recover(now, m_recovery);
    if (c.engine >= 0) plane->SetEngineLevel(c.engine);
    // Reversed controls turn the other way: it presses the other verb.
    const bool reversed = plane->m_reversed != 0;
    if (c.roll != 0) {
        if ((c.roll > 0) != reversed) m_maneuvers->TLeft(m_frameTime);
        else m_maneuvers->TRight(m_frameTime);
    }
    // A share of the frames pulled, as the recovery foresaw it.
    m_pullCarry += c.pull;
    if (m_pullCarry >= 1.0f - 0.001f) {
        m_pullCarry -= 1.0f;
        if (reversed) m_maneuvers->LUp(m_frameTime);
        else m_maneuvers->LDown(m_frameTime);
    }
}

void YBotAI::LevelOut(int climb, const YVector& angles)
{
    // Without a turn the wings come level, for a climb or dive as well: a
    // banked pull only swings the nose round.
    const float r = angles.z;
    if (r > -180.0f && r < -5.0f) {
        m_maneuvers->TLeft(m_frameTime);
    } else if (r > 5.0f && r < 180.0f) {
        m_maneuvers->TRight(m_frameTime);
    } else if (climb == ClimbNone) {
        if (GetTarget() != m_plane) {
            // Level, the nose eases onto the aim at a share of the angle a
            // second.
            const float ease = m_frameTime * Row().noseEase;
            m_plane->m_angles.z = 0.0f;
            if (std::fabs(m_pitchToAim) < 10.0f)
                m_plane->m_angles.x = WrapAngle360(m_plane->m_angles.x + ease * m_pitchToAim);
            if (std::fabs(m_yawToAim) < 10.0f)
                m_plane->m_angles.y = WrapAngle360(m_plane->m_angles.y + ease * m_yawToAim);
        }
        m_rollSide = -1;
    } else if (m_task == TaskDogfight && IsPlaneActor(GetTarget()) && GetTarget() != m_plane &&
               std::fabs(m_yawToAim) < kSideEaseCone) {
        // Climbing or diving onto a plane, wings level, the nose eases onto
        // it sideways as well: the narrower the climb band, the more often
        // the nose is outside it.
        m_plane->m_angles.y = WrapAngle360(m_plane->m_angles.y + m_frameTime * Row().noseEase * m_yawToAim);
    }
}

void YBotAI::RollToward(int turn, float v, const YVector& angles)
{
    if (turn == TurnRight) RollTo(v, angles);
    else RollToNegative(v, angles);
}

void YBotAI::SteerTurn(int turn, int climb, const YVector& angles)
{
    const float side = turn == TurnRight ? 1.0f : -1.0f;
    if (climb == ClimbNone) {
        // A level turn: banked at the turn roll, pulled up to 45.
        RollToward(turn, TurnRoll(), angles);
        if (Banked(side * TurnRoll(), angles)) PitchUpTo(45.0f, angles);
    } else if (climb == ClimbUp) {
        // A climbing turn: a gentler bank and a steeper pull.
        RollToward(turn, 45.0f, angles);
        if (Banked(side * 45.0f, angles)) PitchUpTo(Row().climbingTurnPitch, angles);
    } else {
        // A diving turn: rolled past the vertical, the pull brings the nose
        // down; the lower the plane, the less it rolls, and near the grass it
        // turns climbing.
        const float h = m_altitude;
        if (h > 10.0f) {
            RollToward(turn, 135.0f, angles);
            if (std::fabs(angles.z) > 90.0f) PitchUpTo(85.0f, angles);
        } else if (h > 5.0f) {
            RollToward(turn, 91.0f, angles);
            if (std::fabs(angles.z) > 90.0f || turn == TurnLeft) PitchUpTo(85.0f, angles);
        } else if (h > 2.0f) {
            RollToward(turn, 89.0f, angles);
        } else {
            RollToward(turn, 50.0f, angles);
            PitchUpTo(45.0f, angles);
        }
    }
}

void YBotAI::SteerClimb(int climb, const YVector& angles)
{
    // Not while a turn's wings roll level: the pull would keep the nose
    // coming round and slow the roll.
    if (m_rollingOut && std::fabs(angles.z) > 5.0f) return;
    // Straight ahead the pull stops at the aim's slope from the horizon and
    // the nose band, at most the turn roll.
    const YPlane* plane = FlownPlane();
    const bool upsideDown = plane && plane->m_upsideDown;
    const float slope = std::min(TurnRoll(), std::fabs(angles.x + m_pitchToAim) + NoseBand());
    if ((climb == ClimbUp) != upsideDown) PitchUpTo(slope, angles);
    else PitchDownTo(slope, angles);
}

void YBotAI::TakeOff()
{
    YPlane* plane = FlownPlane();
    if (!plane) {
        m_takingOff = 0;
        return;
    }
    plane->m_angles.z = 0.0f;
    if (plane->m_hitCount > 4) {
        plane->SetEngineLevel(0);
        if (!(plane->m_pendingRestart && plane->m_restartReady)) plane->ResetEffects();
        return;
    }
    if (RulesState() >= YGameRules::StateRun) {
        plane->SetEngineLevel(YPlane::kMaxEngineLevel);
        if (TaxiRound(plane)) {
            // Taxiing, short of the speed it lifts off at.
            if (plane->GetSpeed() >= kTaxiSpeed * plane->GetHandling()->m_minControlSpeed) plane->SetEngineLevel(0);
            plane->m_flagsB &= ~YPlane::FlagLiftOffReady;
        } else if (plane->GetSpeed() >= plane->GetHandling()->m_minControlSpeed) {
            plane->m_flagsB |= YPlane::FlagLiftOffReady;
            PitchUpTo(kLiftOffPitch, WrappedAngles(plane->m_angles));
        } else {
            plane->m_flagsB &= ~YPlane::FlagLiftOffReady;
        }
    }
    if (m_altitude > 5.0f) {
        m_takingOff = 0;
        m_pullingOut = 0;
        m_pullOutSide = 0;
        m_taxiSide = 0;
        m_taxiTurned = 0.0f;
        ++m_takeOffs;
        if (m_task != TaskAirRace) SetTarget(nullptr);
    }
}

bool YBotAI::TaxiRound(YPlane* plane)
{
    // On the grass with something close ahead (a board, a roof, a tree short
    // of the climb's reach) it does not lift off at it: it taxis round toward
    // the open side until the way is clear, ahead and on the side it turns
    // from (a board wider than the nose's line), at most a half turn.
    if (!plane->IsOnGround()) return false;
    const uint32_t from = m_taxiSide > 0 ? uint32_t(ObstacleLeft) : m_taxiSide < 0 ? uint32_t(ObstacleRight) : 0u;
    if (!(m_obstacles & (ObstacleAhead | from))) return false;
    if (!m_taxiSide) {
        const bool left = (m_obstacles & ObstacleLeft) != 0, right = (m_obstacles & ObstacleRight) != 0;
        m_taxiSide = right && !left ? -1 : left && !right ? 1 : (Draw() % 2 ? 1 : -1);
        m_taxiHeading = plane->m_angles.y;
    }
    m_taxiTurned += std::fabs(FoldAngle180(plane->m_angles.y - m_taxiHeading));
    m_taxiHeading = plane->m_angles.y;
    if (m_taxiTurned >= kTaxiTurn) return false;
    if (m_taxiSide > 0) m_maneuvers->TRight(m_frameTime);
    else m_maneuvers->TLeft(m_frameTime);
    return true;
}

// ---------------------------------------------------------------- the base manoeuvres
// Every skill class replaces these bodies with its own; like those, they read
// the pilot's row of the skill table.

int YBotAI::RandomSide()
{
    const int s = Draw() % 2;
    if ((s != m_lastRandomSide && Draw() % 100 < 25) || m_lastRandomSide == -1) m_lastRandomSide = s;
    return m_lastRandomSide;
}

void YBotAI::TurnAround(const YVector& angles)
{
    if (m_turning) return;
    if (m_manoeuvreSide == -1) m_manoeuvreSide = m_yawToAim < 0.0f ? 0 : 1;
    if (m_manoeuvreSide == 0) RollTo(Row().manoeuvreRoll, angles);
    else RollToNegative(Row().manoeuvreRoll, angles);
    PitchUpTo(45.0f, angles);
}

void YBotAI::RandomManoeuvre(const YVector& angles)
{
    if (m_turning) return;
    const int side = RandomSide();
    const float v = 75.0f + static_cast<float>(Draw() % Row().randomSpread);
    if (side == 0) RollTo(v, angles);
    else RollToNegative(v, angles);
    PitchUpTo(15.0f + static_cast<float>(Draw() % 30), angles);
}

void YBotAI::EvasiveTurn(const YVector& angles)
{
    if (m_obstacles == 0) {
        m_manoeuvreSide = -1;
        m_evadeWanted = 0;
        return;
    }
    if ((m_obstacles & (ObstacleAhead | ObstacleBelow | ObstacleAbove)) && m_manoeuvreSide == -1) {
        const bool below = (m_obstacles & ObstacleBelow) != 0, above = (m_obstacles & ObstacleAbove) != 0;
        if (below && !above) m_manoeuvreSide = 0;
        else if (above && !below) m_manoeuvreSide = 1;
        else if (!below && !above) m_manoeuvreSide = Draw() % 2;
    }
    if (m_manoeuvreSide == 0) RollTo(Row().manoeuvreRoll, angles);
    else if (m_manoeuvreSide == 1) RollToNegative(Row().manoeuvreRoll, angles);
    if ((m_obstacles & (ObstacleBelow | ObstacleAbove | ObstacleRight)) && !(m_obstacles & ObstacleLeft))
        PitchDownTo(45.0f, angles);
    else
        EvasivePitchUp(45.0f, angles);
}

void YBotAI::TryFire()
{
    YPlane* plane = FlownPlane();
    if (plane && IsPlaneActor(GetTarget()) && std::fabs(m_yawToAim) < Row().fireCone) plane->FirePaintball();
}

void YBotAI::SetThrottle()
{
    YPlane* plane = FlownPlane();
    if (!plane || m_takingOff || plane->m_tornado || plane->m_disrupted) return;
    if (m_manoeuvreSide != -1) plane->SetEngineLevel(kCruiseLevel);
    else plane->SetEngineLevel(Row().throttle);
}

// ---------------------------------------------------------------- the skill classes' bodies

void YBotAI::SkillTurnAround(const YVector& angles)
{
    if (m_turning) return;
    if (m_manoeuvreSide == -1) m_manoeuvreSide = m_yawToAim < 0.0f ? 0 : 1;
    if (m_manoeuvreSide == 0) RollTo(Row().manoeuvreRoll, angles);
    else RollToNegative(Row().manoeuvreRoll, angles);
    PitchUpTo(15.0f, angles);
}

void YBotAI::SkillRandomManoeuvre(const YVector& angles)
{
    if (m_turning) return;
    const int side = RandomSide();
    const float v = 75.0f + static_cast<float>(Draw() % Row().randomSpread);
    if (side == 0) RollTo(v, angles);
    else RollToNegative(v, angles);
    PitchUpTo(15.0f + static_cast<float>(Draw() % 10), angles);
}

void YBotAI::SkillEvasiveTurn(const YVector& angles)
{
    const bool starting = !m_evading;
    if (starting) {
        m_evading = 1;
        m_evadeTime = 2.5f;
    }
    const bool choosing = m_manoeuvreSide == -1;
    if (choosing) {
        if (m_yawToAim < -1.0f) m_manoeuvreSide = 0;
        else if (m_yawToAim > 1.0f) m_manoeuvreSide = 1;
        else if (m_obstacles & ObstacleBelow) m_manoeuvreSide = 0;
        else if (m_obstacles & ObstacleAbove) m_manoeuvreSide = 1;
    }
    // With something below or above the nose it climbs steeply for as long
    // as the look-ahead sees it, not only as the turn starts: at 15 degrees
    // a slow plane beside a tall object turned into it before it rose clear.
    const float bonus = (m_obstacles & (ObstacleBelow | ObstacleAbove)) ? 30.0f : 0.0f;
    if (m_manoeuvreSide == 0) RollTo(Row().manoeuvreRoll, angles);
    else RollToNegative(Row().manoeuvreRoll, angles);
    // Banked the other way it only rolls: pulled, it would swing its nose
    // toward what it evades.
    const bool bankedAway = m_manoeuvreSide == 0 ? angles.z < -kLevelBank : angles.z > kLevelBank;
    if (!bankedAway) EvasivePitchUp(15.0f + bonus, angles);
}

void YBotAI::SkillTryFire()
{
    YPlane* plane = FlownPlane();
    YGameObjects* engine = YGameObjects::Existing();
    const uint32_t clock = engine ? engine->m_gameClock : 0;
    if (Row().letGoShare > 0) {
        // After a hit, its share of the time, it lets the player go and
        // comes round again.
        const YPlane* local = dynamic_cast<const YPlane*>(GetTarget());
        if (local && local != plane) {
            if (local->m_hitCount > m_hitsLanded) {
                m_hitsLanded = local->m_hitCount;
                if (Row().letGoShare >= 100 || Draw() % 100 < Row().letGoShare) {
                    BreakAway(clock + kLetGoMs);
                    return;
                }
            }
            m_hitsLanded = local->m_hitCount;
        }
    }
    if (Row().tailWait && WatchTheTail(clock)) return;
    // It waits between shots.
    if (!plane || clock < m_nextShot) return;
    YActor* target = GetTarget();
    if (!target || target == m_plane) return;
    if (Row().planesOnly && !dynamic_cast<YPlane*>(target)) return;
    // The paint ball flies where the nose points: it fires when the target,
    // where it is now (not the aim point of the last target update), lies
    // within the cone above and below the nose as well as either side, and
    // within its range.
    const YVector now = AimAngles(plane->m_position, plane->m_angles,
                                  m_task == TaskDogfight && IsPlaneActor(target) ? ChaseAim(target) : target->m_position);
    const float cone = Row().fireCone;
    if (!(std::fabs(now.y) < cone && std::fabs(now.x) < cone &&
          plane->m_position.FastDistance(target->m_position) < Row().fireRange))
        return;
    plane->FirePaintball();
    if (Row().shotPause) m_nextShot = clock + Row().shotPause;
    // Shooting it is in the fight: the wait on the tail starts again.
    if (m_tailSince) m_tailSince = clock;
}

bool YBotAI::WatchTheTail(uint32_t clock)
{
    // On the tail of a player flying straight and level, holding its gap
    // without a shot, it breaks away once the wait is up: it does not sit
    // there for the rest of the round. While it comes in to shoot the wait
    // starts again: closing a metre a second, or, slower, from out of reach
    // at a pace that brings it into reach before another wait is up (in
    // reach it is no longer coming in: it shoots or sits). So it does when
    // the player turns (the heading strays beyond its fire cone) or climbs
    // or dives (the pitch beyond its nose band).
    const YPlane* plane = FlownPlane();
    const YPlane* player = YActorServices::LocalPlane();
    if (!plane || !player || player == plane) return false;
    const float kTailCone = 45.0f;  // degrees either side of straight back
    const float kTailReaches = 4.0f;  // fire ranges behind a plane that count as on its tail
    const float kClosing = 1.0f;  // metres a second: gaining on the player
    const float reach = Row().fireRange;
    const float gap = plane->m_position.FastDistance(player->m_position);
    const bool onTail = clock >= m_breakOffUntil && gap < kTailReaches * reach &&
                        std::fabs(FoldAngle180(player->m_angles.x)) < NoseBand() &&
                        std::fabs(AimAngles(player->m_position, player->m_angles, plane->m_position).y) >
                            kHalfCircle - kTailCone &&
                        std::fabs(AimAngles(plane->m_position, plane->m_angles, player->m_position).y) < kTailCone;
    // Metres gained since the wait began, and the milliseconds it took.
    const float gained = m_tailGap - gap;
    const float waited = static_cast<float>(clock - m_tailSince);
    const bool comingIn =
        waited >= 1000.0f && gained > 0.0f &&
        (gained >= kClosing * 0.001f * waited ||
         (gap > reach && gained * static_cast<float>(Row().tailWait) >= (gap - reach) * waited));
    if (!onTail) {
        m_tailSince = 0;
    } else if (!m_tailSince || std::fabs(FoldAngle180(player->m_angles.y - m_tailHeading)) > Row().fireCone ||
               comingIn) {
        m_tailSince = clock ? clock : 1;
        m_tailHeading = player->m_angles.y;
        m_tailGap = gap;
    } else if (clock - m_tailSince >= Row().tailWait) {
        BreakAway(clock + kLetGoMs);
        return true;
    }
    return false;
}

void YBotAI::SkillSetThrottle()
{
    if (Row().matchesThrottle) {
        HardSetThrottle();
        return;
    }
    YPlane* plane = FlownPlane();
    if (!plane || m_takingOff) return;
    if (m_manoeuvreSide != -1) {
        // A manoeuvre slows to the manoeuvre level, never below the skill's
        // own level (slower, a pull hardly moves the nose).
        plane->SetEngineLevel(std::max(kManoeuvreLevel, Row().throttle));
        return;
    }
    if (m_task == TaskDogfight) {
        // Its own level while the target plane is in reach of its paint
        // balls; flat out to close on it from further off, and more than
        // that behind a plane as fast as itself.
        YActor* target = GetTarget();
        // A plane let go for a moment keeps the level it had.
        if (target == m_plane) return;
        const bool far = IsPlaneActor(target) && plane->m_position.FastDistance(target->m_position) >= Row().fireRange;
        const bool asFast = far && static_cast<YPlane*>(target)->GetSpeed() >= kAsFast * plane->GetHandling()->m_topAirSpeed;
        plane->SetEngineLevel(!far ? Row().throttle : asFast ? ClosingLevel() : kFullLevel);
        return;
    }
    // Trailing a scoring player it speeds up by a share of what its level
    // leaves to full that grows with the skill (none at the easiest).
    YPlane* local = YActorServices::LocalPlane();
    const bool trailing = local && local != plane && plane->m_score < local->m_score;
    const int own = Row().throttle;
    plane->SetEngineLevel(trailing ? own + static_cast<int>(static_cast<float>(kFullLevel - own) * Row().pushShare) : own);
}

int YBotAI::ClosingLevel() const
{
    // Full throttle closes only on a slower plane: behind one as fast each
    // skill closes by its share more than full; the easiest none, so a
    // plane as fast as its full throttle keeps its lead.
    return kFullLevel + static_cast<int>(static_cast<float>(kClosingLevel - kFullLevel) * Row().pushShare);
}

void YBotAI::HardSetThrottle()
{
    YPlane* plane = FlownPlane();
    YActor* target = GetTarget();
    if (!plane || !target || m_takingOff || m_recovering) return;
    // On a plane's tail, not breaking away from it.
    const bool chasing = !m_evadeWanted && !m_randomWanted && target != m_plane && IsPlaneActor(target);
    if (m_manoeuvreSide != -1) {
        plane->SetEngineLevel(kManoeuvreLevel);
    } else if (chasing && plane->m_position.FastDistance(target->m_position) < Row().fireRange) {
        // In reach it matches the plane's throttle.
        plane->SetEngineLevel(static_cast<YPlane*>(target)->m_throttle);
    } else if (chasing && m_task == TaskDogfight) {
        // Out of reach it closes by its share more than full.
        plane->SetEngineLevel(ClosingLevel());
    } else {
        // Else its own level.
        plane->SetEngineLevel(Row().throttle);
    }
    if (plane->m_engineLevel < kCruiseLevel) plane->SetEngineLevel(kCruiseLevel);
}

// ---------------------------------------------------------------- look-ahead and release

float YBotAI::AheadProbeLength() const
{
    // Chasing a plane in the air, the probe ahead ends at that plane, never
    // short of the bot's reach or kChaseProbe, whichever is shorter: the
    // grass beyond it is no obstacle until the bot has fired (probing its
    // whole reach, a pilot of a long reach coming down on a plane low over
    // the grass met the grass beyond it and turned away before it could
    // fire). Diving on a plane on the ground it reaches as far as
    // the bot fires: on the attack line the grass meets the nose some way
    // beyond the plane, so the bot comes into reach and fires, and the
    // probe meets the grass as it closes: it evades.
    const YActor* target = m_target;
    if (!IsPlaneActor(target) || target == m_plane) return kProbeLength;
    if (AttacksGroundedPlane()) return std::min(kProbeLength, Row().fireRange);
    const float toAim = m_plane->m_position.FastDistance(m_plane->m_vectorA);
    return std::min(kProbeLength, std::max(toAim, std::min(Row().fireRange, kChaseProbe)));
}

uint32_t YBotAI::TerrainLookAhead()
{
    YPlane* plane = FlownPlane();
    YGameObjects* engine = YGameObjects::Existing();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    if (!world || !plane || !plane->m_nearTarget) return 0;

    const YVector a = plane->m_angles;
    const YVector directions[5] = {
        a.FromAngles(),
        YVector(WrapAngle360(a.x - 45.0f), a.y, a.z).FromAngles(),
        YVector(WrapAngle360(a.x + 45.0f), a.y, a.z).FromAngles(),
        YVector(a.x, WrapAngle360(a.y - 45.0f), a.z).FromAngles(),
        YVector(a.x, WrapAngle360(a.y + 45.0f), a.z).FromAngles(),
    };
    auto blocked = [&](const YVector& start, const YVector& direction, bool& stopped, float length = kProbeLength) {
        YVector from = start;
        const YVector to = start + direction * length;
        stopped = world->LineTrace(plane, from, to, 0.0f, 0.0f, kProbeFlags) == 0;
        if (!stopped) return false;
        // Terrain and trees name no object but block all the same; only a
        // sprite actor (a pick-up) lets the probe through, and the actor the
        // bot is after: it flies at its target (a plane to shoot, a goal),
        // never away from it. A board to bomb is passed over, not flown at.
        const YTraceResult* hit = world->GetTraceHit();
        if (hit && hit->m_hitObject && hit->m_hitObject == m_target && m_target != plane &&
            !(m_target->m_flagsB & YTarget::FlagTargetKind))
            return false;
        if (hit && hit->m_hitObject && hit->m_hitCode == kHitActor) {
            const YActor* actor = static_cast<const YActor*>(hit->m_hitObject);
            if (world->IndexOf(actor) >= 0 && (actor->m_flagsA & YActor::FlagSpriteActor)) return false;
        }
        return true;
    };
    uint32_t bits = 0;
    // Probe 0: from the plane, then from each wing point above 1 m while clear.
    {
        YVector starts[3] = {plane->m_position};
        int count = 1;
        YSMHandle* model = plane->GetModelInstance();
        for (const char* group : {"Normal_wing_left", "Normal_wing_right"}) {
            YVector point;
            const int16_t index = model ? model->FindGroup(group) : -1;
            if (index >= 0 && engine->ModelPointPosition(plane, index, point) && point.y > 1.0f) starts[count++] = point;
        }
        for (int i = 0; i < count; ++i) {
            bool stopped = false;
            const bool block = blocked(starts[i], directions[0], stopped, AheadProbeLength());
            if (!stopped) continue;
            if (block) {
                bits |= ObstacleAhead;
                m_evadeWanted = 1;
            }
            break;
        }
    }
    // On the grass before the lift-off, the line of the climb it lifts off
    // on as well: a board standing higher than the nose is met up there.
    if (m_takingOff && plane->IsOnGround() && !(bits & ObstacleAhead)) {
        bool stopped = false;
        if (blocked(plane->m_position, YVector(kLiftOffPitch, a.y, a.z).FromAngles(), stopped)) {
            bits |= ObstacleAhead;
            m_evadeWanted = 1;
        }
    }
    if (m_evadeWanted) {
        const bool lifting = m_takingOff && plane->IsOnGround();
        for (int probe = 1; probe <= 4; ++probe) {
            bool stopped = false;
            // Before the lift-off, to each side along the climb as well.
            const float side = probe == 3 ? -45.0f : 45.0f;
            if (!blocked(plane->m_position, directions[probe], stopped) &&
                !(lifting && probe >= 3 &&
                  blocked(plane->m_position,
                          YVector(kLiftOffPitch, WrapAngle360(a.y + side), a.z).FromAngles(), stopped)))
                continue;
            m_evadeWanted = 1;
            switch (probe) {
            case 1: bits |= ObstacleBelow; break;
            // Above too, the block ahead stays: a tall object's top out of
            // reach of the probe does not clear the way through it.
            case 2: bits |= ObstacleAbove; break;
            case 3: bits |= ObstacleLeft; break;
            default: bits |= ObstacleBelow | ObstacleAbove | ObstacleRight; break;
            }
        }
    }
    if (bits == 0 || (!(bits & ObstacleAhead) && m_altitude >= 2.0f)) m_evadeWanted = 0;
    return bits;
}

bool YBotAI::ReleaseTest()
{
    YActor* target = GetTarget();
    float h = kFar;
    if (target && m_plane) {
        const float dx = target->m_position.x - m_plane->m_position.x;
        const float dz = target->m_position.z - m_plane->m_position.z;
        h = std::sqrt(dx * dx + dz * dz);
    }
    const YVector v = m_plane ? m_plane->m_velocity : YVector();
    const float speed = std::sqrt(v.x * v.x + v.z * v.z);
    // The lead is the time the balloon takes to fall from the plane to the
    // middle of the board's face (flown over the board, a fixed half second
    // dropped it beyond the smaller ones); half a second without a board.
    float lead = kReleaseLead;
    if (m_plane && m_boardTop > m_boardFoot) {
        const float drop = m_plane->m_position.y - 0.5f * (m_boardFoot + m_boardTop);
        const float root = v.y * v.y + 2.0f * kBombGravity * drop;
        lead = root > 0.0f ? std::max(0.0f, (v.y + std::sqrt(root)) / kBombGravity) : 0.0f;
    }
    // The error is the run's, not a new draw each frame: drawn every frame,
    // the earliest draw of the spread always came first, and every skill
    // released at the early end of it.
    const bool due = speed * (lead + 0.1f * static_cast<float>(m_releaseError)) > h;
    // A late error may never come due (a pass to the side, or no lead at
    // all): once past the target within the skill's furthest lead the
    // balloon goes, late.
    const float reach = speed * (lead + 0.1f * static_cast<float>(Row().releaseSpread));
    const bool passed = h < kFar && h > m_releaseGap && m_releaseGap < reach;
    m_releaseGap = h;
    return due || passed;
}

void YBotAI::NewBombingRun()
{
    const int spread = Row().releaseSpread;
    m_releaseError = Draw() % (2 * spread + 1) - spread;
    m_releaseGap = kFar;
    // The board's top: the highest of level traces across its face, a
    // step apart, that meets it.
    YActor* target = GetTarget();
    m_boardFoot = m_boardTop = 0.0f;
    m_linedUp = 0;
    YGameObjects* engine = YGameObjects::Existing();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    if (!world || !target || !m_plane || !(target->m_flagsB & YTarget::FlagTargetKind)) return;
    const YVector across = BoardNormal(target) * kBoardProbe;
    for (float up = kBoardProbe; up > 0.0f && m_boardTop <= m_boardFoot; up -= kBoardStep) {
        const YVector middle = target->m_position + YVector(0.0f, up, 0.0f);
        YVector from = middle - across;
        if (world->LineTrace(m_plane, from, middle + across, 0.0f, 0.0f, kFaceTraceFlags, false)) continue;
        const YTraceResult* hit = world->GetTraceHit();
        if (!hit || hit->m_hitObject != target) continue;
        m_boardFoot = target->m_position.y;
        m_boardTop = middle.y;
    }
}

void YBotAI::Retarget()
{
    YGameObjects* engine = YGameObjects::Existing();
    const uint32_t clock = engine ? engine->m_gameClock : 0;
    if (clock < m_nextRetarget) return;
    m_nextRetarget = clock + 500;
    // Every skill re-arms the manoeuvres twice a second, as the hard one
    // does: a change of roll side holds them only until then.
    m_manoeuvreAllowed = 1;
    UpdateTarget();
}
