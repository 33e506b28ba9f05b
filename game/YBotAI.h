// The brain of a computer pilot: picks a target, measures the angles to it
// and flies the plane toward it by pressing the roll and pitch verbs through
// its manoeuvre set, with throttle, fire, power-ups and balloon releases
// through the plane's own operations.  The five skill classes fix the
// skill-dependent constants; the bear brain reuses the fields.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/YVector.h"
#include "game/YBotRecovery.h"

class YActor;
class YActorSet;
class YManeuvers;
class YPlane;

// Everything that differs between the skill classes, one row a class. A row
// names each of its cells (YBotSkill().FireCone(10.0f).FireRange(15.0f)...),
// so that no value lands in another field's place.
struct YBotSkill {
    int32_t skill = 0;
    float manoeuvreRoll = 0.0f;  // R: turn-around, random and evasive roll
    int32_t randomSpread = 1;  // N: the random roll is 75 + rand() mod N
    float fireCone = 0.0f;  // W: |yaw to aim| below this fires
    float fireRange = 0.0f;  // D: metres
    int32_t throttle = 0;  // T: cruising level
    uint32_t lookAheadMs = 0;  // between two terrain look-aheads
    float climbBand = 0.0f;  // degrees the nose may be off the aim in pitch before a climb or dive
    float turnRoll = 0.0f;  // bank of a normal turn, degrees
    float climbingTurnPitch = 0.0f;  // pull of a climbing turn, degrees
    bool planesOnly = false;  // fires only at a plane
    bool matchesThrottle = false;  // near a plane it flies at that plane's throttle
    int32_t releaseSpread = 0;  // balloon drop: release error either side, tenths of a second
    float noseEase = 0.0f;  // share of the angle a second the nose eases onto an aim ahead
    float rollOutJudged = 0.0f;  // share of a turn's roll-out lead it judges; 0: none, it weaves
    bool pullsAtOnce = false;  // balloon drop: a turn pulls at once, before its wings are banked
    // Behind, how much harder it pushes: trailing a scoring player, the share
    // of what its level leaves to full; out of reach behind a plane as fast
    // as itself, the share of a quarter over full.
    float pushShare = 0.0f;
    int32_t unhurtDrop = 0;  // dogfight, unhurt: of 100 target updates, on how many it lets a player in reach go
    bool dropsWhenHit = false;  // dogfight: lets the player go the less the more it is hit
    uint32_t shotPause = 0;  // dogfight: ms between two shots; 0 none
    int32_t letGoShare = 0;  // dogfight: of 100 hits, after how many it lets the player go; 0 never
    uint32_t tailWait = 0;  // dogfight: ms on the tail of a straight flier before it breaks away; 0 never
    bool plansBalls = false;  // Tunnix: keeps to a ball chosen by its points a second over it and the next; else the nearest in sight
    bool followsPlane = false;  // dogfight: near its reach it steers where a plane ahead is now, not where it last looked

#define RCV_BOT_SKILL_CELL(Name, field)                   \
    constexpr YBotSkill Name(decltype(field) value) const \
    {                                                     \
        YBotSkill row = *this;                            \
        row.field = value;                                \
        return row;                                       \
    }
    RCV_BOT_SKILL_CELL(Skill, skill)
    RCV_BOT_SKILL_CELL(ManoeuvreRoll, manoeuvreRoll)
    RCV_BOT_SKILL_CELL(RandomSpread, randomSpread)
    RCV_BOT_SKILL_CELL(FireCone, fireCone)
    RCV_BOT_SKILL_CELL(FireRange, fireRange)
    RCV_BOT_SKILL_CELL(Throttle, throttle)
    RCV_BOT_SKILL_CELL(LookAheadMs, lookAheadMs)
    RCV_BOT_SKILL_CELL(ClimbBand, climbBand)
    RCV_BOT_SKILL_CELL(TurnRoll, turnRoll)
    RCV_BOT_SKILL_CELL(ClimbingTurnPitch, climbingTurnPitch)
    RCV_BOT_SKILL_CELL(PlanesOnly, planesOnly)
    RCV_BOT_SKILL_CELL(MatchesThrottle, matchesThrottle)
    RCV_BOT_SKILL_CELL(ReleaseSpread, releaseSpread)
    RCV_BOT_SKILL_CELL(NoseEase, noseEase)
    RCV_BOT_SKILL_CELL(RollOutJudged, rollOutJudged)
    RCV_BOT_SKILL_CELL(PullsAtOnce, pullsAtOnce)
    RCV_BOT_SKILL_CELL(PushShare, pushShare)
    RCV_BOT_SKILL_CELL(UnhurtDrop, unhurtDrop)
    RCV_BOT_SKILL_CELL(DropsWhenHit, dropsWhenHit)
    RCV_BOT_SKILL_CELL(ShotPause, shotPause)
    RCV_BOT_SKILL_CELL(LetGoShare, letGoShare)
    RCV_BOT_SKILL_CELL(TailWait, tailWait)
    RCV_BOT_SKILL_CELL(PlansBalls, plansBalls)
    RCV_BOT_SKILL_CELL(FollowsPlane, followsPlane)
#undef RCV_BOT_SKILL_CELL
};

class YBotAI {
public:
    enum Task { TaskBalloonDrop = 0, TaskAirRace = 1, TaskDogfight = 2, TaskTunnix = 3 };
    // Obstacle bits of the look-ahead.
    enum : uint32_t { ObstacleAhead = 1, ObstacleBelow = 2, ObstacleAbove = 4, ObstacleLeft = 8, ObstacleRight = 16 };
    // Turn codes (A) and climb codes (B).
    enum { TurnNone = 0, TurnLeft = 3, TurnRight = 4, ClimbNone = 0, ClimbUp = 1, ClimbDown = 2 };
    static const YBotSkill kSkills[5];
    static constexpr float kNoTarget = -1.0f;
    static constexpr float kFar = 999999.0f;
    static constexpr float kProbeLength = 27.5f;
    // Metres the probe ahead reaches at the least chasing a plane in the air
    // (as far as the easy pilots fire).
    static constexpr float kChaseProbe = 15.0f;

    YBotAI();
    virtual ~YBotAI();
    YBotAI(const YBotAI&) = delete;
    YBotAI& operator=(const YBotAI&) = delete;

    virtual void Init(YActor* plane, int task, YManeuvers* maneuvers);
    virtual void TurnAround(const YVector& angles);
    virtual void RandomManoeuvre(const YVector& angles);
    virtual void EvasiveTurn(const YVector& angles);
    virtual void TryFire();
    virtual void SetThrottle();
    virtual uint32_t TerrainLookAhead();

    // Each frame, after the plane's own update.
    void Think(float dt);
    // Each frame; the target update runs at most every 500 ms.
    void Retarget();
    // The target update of the task, now.
    void UpdateTarget();
    // Drops every reference to the actors that are going away.
    void ForgetActor(const YActorSet& gone);

    // The chased actor; the plane itself means none.  The waypoints move it
    // on along the course.
    YActor* GetTarget() const { return m_target; }
    void SetTarget(YActor* actor) { m_target = actor; }
    // The plane's line of sight to the actor, which the actor itself does not
    // block.
    bool Sees(YActor* actor, int range, uint32_t mask);
    bool SeesPoint(const YVector& point, int range, uint32_t mask);
    YPlane* FlownPlane() const;

    // ---- steering
    bool Decide(int& turn, int& climb);
    bool Choose(int& turn, int& climb, bool dogfight);
    void Steer(int turn, int climb);
    // Steer's steps: the wings level (and the nose eased onto the aim) when
    // no turn is wanted; a turn's bank and pull; a climb or dive straight
    // ahead.
    void LevelOut(int climb, const YVector& angles);
    void SteerTurn(int turn, int climb, const YVector& angles);
    void SteerClimb(int climb, const YVector& angles);
    void RollToward(int turn, float v, const YVector& angles);  // +v for a right turn, -v for a left
    void TakeOff();
    // True while it taxis round from a way blocked ahead.
    bool TaxiRound(YPlane* plane);
    void RollTo(float v, const YVector& angles);  // +v
    void RollToNegative(float v, const YVector& angles);  // -v
    void PitchUpTo(float v, const YVector& angles);
    // The wings have most of the bank v (negative: the other side) that a
    // turn wants: its pull may start.
    bool Banked(float v, const YVector& angles) const;
    // Degrees the nose may be off the aim in pitch before a climb or dive
    // (and past the aim's slope a climb or dive pulls to).
    float NoseBand() const;
    // The roll of a normal turn, degrees (65 at skill 0 .. 85 at skill 4).
    float TurnRoll() const;
    // Degrees the nose still comes round while the wings roll level from
    // their bank now, unpulled.
    float RollOutLead() const;
    // Seconds the plane takes to come half round, banked at the turn roll.
    float TurnAboutSeconds() const;
    void PitchDownTo(float v, const YVector& angles);
    // Pitch up in an evasive turn: with the nose low and the wings near
    // vertical the wings also roll toward level.
    void EvasivePitchUp(float v, const YVector& angles);
    // Dogfight: where the bot flies and shoots at a plane, clear of the
    // ground under it.
    YVector ChaseAim(const YActor* target) const;
    // Dogfight: where the bot steers for a plane: ahead of it, where it will
    // be once the bot has flown into reach; nearer, inside the plane's turn;
    // the chase aim within reach.
    YVector InterceptAim(const YActor* target) const;
    // Its first part: where the plane will be, or inside its turn.
    YVector CutOffAim(const YActor* target) const;
    // A plane on the ground: the aim no steeper below the bot than the
    // attack line's shallow slope.
    YVector AttackLine(const YActor* target, YVector aim) const;
    // Dogfight: the aim of the attack on a plane on the ground at the clock,
    // or the run out beyond it that brings the bot onto its attack line.
    YVector AttackRun(const YActor* target, uint32_t clock);
    // Dogfight: the target is a plane on the ground.
    bool AttacksGroundedPlane() const;
    // Out of the dive on a plane on the ground: wings level, nose up.
    void PullOut(const YVector& angles);
    // The recovery guard under every manoeuvre, at each look-ahead (each
    // frame while it is near something): foresees the recovery after `delay`
    // seconds more of its own steering and, when that comes within the
    // margin of the grass or of anything standing there, flies the clearest
    // recovery from now (Recovering) until the foreseen one is clear again.
    void Guard(uint32_t clock, float delay);
    // The clearance of the recovery the guard would fly after `delay`
    // seconds more of its own steering.
    float DelayedClearance(const YBotRecovery::Handling& h, const YBotRecovery::State& now,
                           const YBotRecovery::Probe& probe, float delay, std::vector<YVector>* foreseen) const;
    // The turn its own steering flies now (engaged, flew before the guard
    // took over).
    YBotRecovery::Turn HeldTurn(const YBotRecovery::Handling& h, const YBotRecovery::State& now) const;
    // Undoes a set of the attitude (from `before`) that brings the recovery
    // foreseen within the guard's margin.
    void VetSet(const YVector& before, uint32_t clock, float dt);
    // Its attitude strays from the one the guard foresaw at its last look.
    bool Strayed(uint32_t clock) const;
    // Flies the recovery decided: its roll and pull presses, full throttle.
    void FlyRecovery();
    // The guard's probe of the world: the ground, the traces of the plane's
    // sweep between two places and the plane's parts.
    YBotRecovery::Probe RecoveryProbe() const;
    // Dogfight: lets the player go until the clock, turning away from it
    // onto nearly its way back; the point ahead on that turn.
    void BreakAway(uint32_t until);
    // Dogfight: measures how fast the plane chased turns.
    void WatchTheChase(const YActor* target, uint32_t clock);
    YVector BreakAim() const;
    // A target that is no plane, chased through two whole turns without
    // being reached, lies inside the bot's turn: it flies straight out for
    // a while and comes back on a straight run.
    void WatchTheCircle(const YActor* target, uint32_t clock);
    YVector RunOutAim() const;
    // The point level ahead on the heading (or coming down by the descent, a
    // slope), at least a safe height over the ground under it.
    YVector LevelAimOn(float heading, float turn, float descent = 0.0f) const;
    // Metres the look-ahead's probe runs straight ahead.
    float AheadProbeLength() const;
    // Degrees from the nose to the point (pitch, yaw, 0); 0 for a zero direction.
    static YVector AimAngles(const YVector& position, const YVector& angles, const YVector& point);
    bool ReleaseTest();
    // Draws the release error of a new run at the target and measures its
    // board.
    void NewBombingRun();
    // Balloon drop, second run: the aim point over the board's top, or
    // first a gate out along the line through its face.
    YVector BombingAim(const YActor* target);
    // The horizontal line through a board's face, out from its front.
    static YVector BoardNormal(const YActor* target);
    void UsePowerUp();
    // The bot's own draws (0..0x7fff): seeded once a round from the session's
    // stream mixed with the game level, so that the two levels of one skill
    // fly different rounds on one seed, and the world's draws do not hang on
    // the bot's.
    void SeedDraws(uint32_t sessionDraw, int level);
    int Draw();
    // The plane's height above the ground under it.
    float HeightAboveGround(const YActor* actor) const;
    int RulesState() const;

    // ---- target choice (YBotAITargets.cpp)
    void ChooseBalloonDrop();
    void ChooseAirRace();
    void ChooseDogfight();
    void ChooseTunnix();
    bool PowerUpDetour();
    void EndChoice(YActor* previous);
    // Nearest-of-list searches; emptied entries never count.
    YActor* NearestBalloon();
    YActor* NearestTunnix();
    YActor* NearestTarget();
    YActor* NearestGoal();
    YActor* NearestAmmo();
    // Tunnix: seconds to fly to the ball and on to the goal nearest it, with
    // the turns onto each leg.
    float SecondsToBank(const YActor* ball, float speed) const;
    // Tunnix: of the balls it can carry to a goal in the seconds left, the
    // one worth most (the soonest banked of those); none if none can be.
    YActor* BankableTunnix(float secondsLeft, float speed) const;
    // Tunnix: the ball worth most points a second of the way, over it and
    // the one after it; none if none is left.
    YActor* BestTunnix() const;
    // Seconds to fly to the actor at the speed, with the turn onto it.
    float SecondsToReach(const YActor* actor, float speed) const;
    // Tunnix: the goal to bank the load at on the way to the ball, when the
    // points banked a second of the way round beat the ball's a second; none
    // otherwise.
    YActor* BankOnTheWay(const YActor* ball, float speed) const;
    // The goal nearest the point, seen or not.
    YActor* GoalNearest(const YVector& point) const;

    int32_t m_skill = 0;
    YActor* m_plane = nullptr;  // the plane flown, or the bear
    YManeuvers* m_maneuvers = nullptr;  // the plane's
    int32_t m_task = 0;
    YActor* m_savedTarget = nullptr;
    YActor* m_target = nullptr;
    float m_pitchToAim = 0.0f;
    float m_yawToAim = 0.0f;
    float m_rollToAim = 0.0f;
    float m_evadeTime = -1.0f;
    float m_altitude = 0.0f;
    float m_targetAltitude = 0.0f;
    float m_frameTime = 0.0f;
    float m_targetDistSq = kNoTarget;
    int32_t m_rollSide = -1;
    int32_t m_lastRollSide = -1;
    int32_t m_turnSide = -1;
    int32_t m_manoeuvreSide = -1;
    int32_t m_lastRandomSide = -1;
    uint32_t m_obstacles = 0;
    uint8_t m_takingOff = 0;
    uint8_t m_recovering = 0;  // the guard flies its recovery: nothing else steers
    uint8_t m_turnAroundWanted = 0;
    uint8_t m_randomWanted = 0;
    uint8_t m_evadeWanted = 0;
    uint8_t m_turning = 0;
    uint8_t m_wingsLevel = 1;
    uint8_t m_pitchLevel = 1;
    uint8_t m_releaseNow = 0;
    uint8_t m_released = 0;
    uint8_t m_evading = 0;
    uint8_t m_manoeuvreAllowed = 1;
    uint32_t m_nextLookAhead = 0;
    uint32_t m_nextRetarget = 0;
    int32_t m_takeOffs = 0;
    int32_t m_reserved[2] = {0, 0};
    uint32_t m_drawState = 1;
    // Balloon drop: the targets a balloon was released on.
    std::vector<const YActor*> m_bombed;
    // Balloon drop: the release error of the run at the current target
    // (tenths of a second, drawn once a run) and the last horizontal gap to it.
    int32_t m_releaseError = 0;
    float m_releaseGap = kFar;
    // Balloon drop: the heights of the foot and the top of the board of the
    // run (equal when there is no board to measure).
    float m_boardFoot = 0.0f;
    float m_boardTop = 0.0f;
    // Balloon drop: the run has come onto the line through the board's face.
    uint8_t m_linedUp = 0;
    // The wings of a turn roll level onto the aim.
    uint8_t m_rollingOut = 0;
    // Dogfight: the game clock of the easiest skill's next shot, and until
    // which it lets the player go after a hit; the player's hits seen.
    uint32_t m_nextShot = 0;
    uint32_t m_breakOffUntil = 0;
    int32_t m_hitsLanded = 0;
    // Dogfight, the easiest skill: since when it sits on the tail of the
    // player flying straight and level (0 not), the player's heading and the
    // gap to the player then; breaking away, and onto which heading
    // (degrees).
    uint32_t m_tailSince = 0;
    float m_tailHeading = 0.0f;
    float m_tailGap = 0.0f;
    // Dogfight: the plane chased (kept while it is let go), its heading at
    // the last look and the rate it turns at, degrees a second.
    const YActor* m_seenPlane = nullptr;
    float m_seenHeading = 0.0f;
    uint32_t m_seenClock = 0;
    float m_seenTurn = 0.0f;
    uint8_t m_breakingAway = 0;
    // The target chased (no plane), the degrees of heading turned since it
    // became the target, the heading at the last look; until when it runs
    // straight out from it, on which heading.
    const YActor* m_circled = nullptr;
    float m_circledTurn = 0.0f;
    float m_circledHeading = 0.0f;
    uint32_t m_runOutUntil = 0;
    float m_runOutHeading = 0.0f;
    // The run out past a plane on the ground: where it began and the metres
    // it runs (0 once run, or for a run out timed alone).
    YVector m_runOutFrom;
    float m_runOutLength = 0.0f;
    float m_breakHeading = 0.0f;
    float m_breakSide = 0.0f;  // the way it turns: +1 or -1 degrees of heading
    // Pulling out of a dive on a plane on the ground, and the side its
    // wings roll level by (+1 "tright", -1 "tleft", 0 none yet).
    uint8_t m_pullingOut = 0;
    int32_t m_pullOutSide = 0;
    // The recovery the guard flies while Recovering.
    YBotRecovery::Law m_recovery;
    float m_pullCarry = 0.0f;  // the share of its pull carried between frames
    // The angles at the last think step, the turn rates measured since
    // (degrees a second) and those it turned at before the guard took over.
    YVector m_lastAngles;
    YVector m_rates;
    YVector m_heldRates;
    // The attitudes the guard foresaw at its last look, a frame apart, and
    // when it looked.
    std::vector<YVector> m_foreseen;
    uint32_t m_guardClock = 0;
    uint8_t m_anglesSeen = 0;
    // The guard's last foreseen clearance was near: it looks each frame.
    uint8_t m_guardWatch = 0;
    // The plane's parts in its frame, as last measured, and when.
    mutable std::vector<YVector> m_parts;
    mutable uint32_t m_partsClock = 0;
    mutable uint8_t m_partsSeen = 0;
    // Taxiing round from a way blocked ahead before it lifts off: the side
    // (+1 "tright", -1 "tleft", 0 none yet), the degrees turned and the
    // heading last seen.
    int32_t m_taxiSide = 0;
    float m_taxiTurned = 0.0f;
    float m_taxiHeading = 0.0f;

    // The row of the bot's skill.
    const YBotSkill& Row() const;

protected:
    // The skill classes' shared bodies, with the class's constants.
    void SkillTurnAround(const YVector& angles);
    void SkillRandomManoeuvre(const YVector& angles);
    void SkillEvasiveTurn(const YVector& angles);
    void SkillTryFire();
    void SkillSetThrottle();
    void HardSetThrottle();
    // Dogfight: watches for its sitting on the tail of a player flying
    // straight and level, and breaks away; true when it does.
    bool WatchTheTail(uint32_t clock);
    // Dogfight: the engine level that closes on a plane out of reach.
    int ClosingLevel() const;
    // The side rule of the random manoeuvre.
    int RandomSide();
};
