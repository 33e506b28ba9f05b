// The bot's rules of flying, the same for every game type: with no target it
// flies on level; a turn pulls once its wings are banked (the easiest pulls
// at once onto anything but a plane); the steering's steps (wings level, a
// turn's bank and pull, a straight climb or dive) press the verbs of their
// manoeuvre; chasing a plane in the air the probe ahead ends at it; a
// turning plane near it is led into its turn; a target circled twice is
// left for a run out; a break away low over the grass climbs.  The easiest
// dogfight rival's tail wait, what starts it again, and its break away from
// the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/YGameConfig.h"
#include "game/ModeActorsFixture.h"
#include "game/YBalloon.h"
#include "game/YBotAI.h"
#include "game/YBotPlane.h"
#include "game/YClientInfo.h"
#include "game/YManeuvers.h"
#include "game/YPowerUp.h"
#include "game/YTunnix.h"
#include "game/YWaypoint.h"

namespace {

std::vector<int> g_flyingPresses;

template <int Verb>
void RecordFlying(uint32_t, float, YClientInfo*, const char*, int)
{
    g_flyingPresses.push_back(Verb);
}
// "tright", "tleft", "lup" (nose down), "ldown" (nose up).
const int kTRight = 8, kTLeft = 9, kNoseDown = 10, kNoseUp = 11;
const YControlVerb kFlyingVerbs[] = {
    {8, RecordFlying<8>}, {9, RecordFlying<9>}, {10, RecordFlying<10>}, {11, RecordFlying<11>}, {0, nullptr},
};

const int kTasks[] = {YBotAI::TaskBalloonDrop, YBotAI::TaskAirRace, YBotAI::TaskDogfight, YBotAI::TaskTunnix};

class BotFlying : public ModeActors {
protected:
    void SetUp() override
    {
        ModeActors::SetUp();
        m_savedConfig = e->m_gameConfig;
        e->m_gameConfig = &m_config;
        m_savedClock = e->m_gameClock;
        e->m_gameClock = 10000;
        g_flyingPresses.clear();
    }
    void TearDown() override
    {
        e->m_gameConfig = m_savedConfig;
        e->m_gameClock = m_savedClock;
        ModeActors::TearDown();
    }
    // A bot of the task at the level, 50 m up, flying level north.
    YBotPlane* Flying(int task, int level)
    {
        m_config.m_gameLevel = level;
        YBotPlane* bot = new YBotPlane(task);
        bot->m_flagsB &= ~YActor::FlagOnGround;
        bot->m_position = YVector(100.0f, 50.0f, 100.0f);
        bot->m_velocity = YVector(0.0f, 0.0f, 30.0f);
        bot->m_maneuvers->m_table = kFlyingVerbs;
        return bot;
    }
    void Done(YBotPlane* bot)
    {
        bot->MarkForDestruction();
        Purge();
    }
    // The player's plane flying level on the heading, `away` metres from the
    // bot on the bearing (degrees of heading).
    YPlane* Player(const YBotPlane* bot, float bearing, float away, float heading)
    {
        YPlane* player = LocalPlane();
        player->m_flagsB &= ~YActor::FlagOnGround;
        Place(player, bot, bearing, away, heading);
        return player;
    }
    static void Place(YPlane* player, const YBotPlane* bot, float bearing, float away, float heading)
    {
        player->m_position = bot->m_position + YVector(0.0f, WrapAngle360(bearing), 0.0f).FromAngles() * away;
        player->m_angles = YVector(0.0f, WrapAngle360(heading), 0.0f);
        player->m_velocity = YVector();
    }
    // One frame as the world runs the bot: its think step after the plane's
    // update, then its target update when due.  The planes hold their places.
    void Frame(YBotAI* brain)
    {
        e->m_gameClock += 20;
        brain->Think(0.02f);
        brain->Retarget();
    }
    // Frames until the bot breaks away, at most the count given; the game
    // clock then, or 0.
    uint32_t UntilItBreaksAway(YBotAI* brain, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Frame(brain);
            if (brain->m_breakingAway) return e->m_gameClock;
        }
        return 0;
    }
    static bool Pressed(int verb)
    {
        for (int v : g_flyingPresses)
            if (v == verb) return true;
        return false;
    }
    YGameConfig m_config;
    YGameConfig* m_savedConfig = nullptr;
    uint32_t m_savedClock = 0;
};

}  // namespace

// With nothing to chase the target update leaves the bot its own plane, and
// the aim point its own place then, behind it a moment later.  Every bot,
// whatever the game, flies on and levels its wings: no turn back toward
// where it was.
TEST_F(BotFlying, WithoutATargetEveryBotFliesOnLevel)
{
    for (int task : kTasks) {
        SCOPED_TRACE("task " + std::to_string(task));
        YBotPlane* bot = Flying(task, 8);
        YBotAI* brain = bot->GetBrain();
        brain->UpdateTarget();
        ASSERT_EQ(brain->m_target, bot) << "no target";
        bot->m_position = bot->m_position + YVector(0.0f, 0.0f, 20.0f);
        bot->m_angles.z = 30.0f;
        g_flyingPresses.clear();
        brain->Think(0.02f);
        EXPECT_EQ(brain->m_turnAroundWanted, 0);
        EXPECT_EQ(brain->m_randomWanted, 0);
        EXPECT_EQ(g_flyingPresses, std::vector<int>{kTRight}) << "the wings roll level";
        Done(bot);
    }
}

// A turn rolls into its bank before it pulls: pulled from level flight the
// wings hardly bank.  So in every game type at every skill; only in the
// balloon drop the easiest pulls at once, as a newcomer does.  The target
// lies 45 degrees to the right: the next waypoint, a Tunnix ball, the
// player's plane or a balloon.
TEST_F(BotFlying, ATurnPullsOnceItsWingsAreBanked)
{
    for (int task : {YBotAI::TaskAirRace, YBotAI::TaskTunnix, YBotAI::TaskDogfight, YBotAI::TaskBalloonDrop}) {
        const YVector right = YVector(100.0f, 50.0f, 100.0f) + YVector(-35.0f, 0.0f, 35.0f);
        YActor* target = LocalPlane();
        if (task == YBotAI::TaskAirRace) {
            e->m_waypoints->AddTail(new YWaypoint(YVector(100.0f, 50.0f, 100.0f), 1, "", true));
            target = new YWaypoint(right, 1, "", false);
            e->m_waypoints->AddTail(static_cast<YWaypoint*>(target));
        } else if (task == YBotAI::TaskTunnix) {
            target = new YTunnix(right, YTunnix::Yellow, true);
            m_world.AddActor(target);
            e->m_tunnixes->AddTail(static_cast<YTunnix*>(target));
        } else if (task == YBotAI::TaskBalloonDrop) {
            m_rules.m_state = YGameRules::StateRun;
            target = new YBalloon(nullptr, right, 0, true, 0.0f);
            m_world.AddActor(target);
            e->m_balloons->AddTail(static_cast<YBalloon*>(target));
        }
        target->m_position = right;
        for (int level : {0, 4, 8}) {
            YBotPlane* bot = Flying(task, level);
            YBotAI* brain = bot->GetBrain();
            bot->m_hitCount = 5;  // the easy skills never let a plane go then
            ASSERT_EQ(bot->m_position + YVector(-35.0f, 0.0f, 35.0f), right);
            const float k = brain->TurnRoll();
            for (const float share : {0.0f, 0.3f, 0.8f}) {
                SCOPED_TRACE("task " + std::to_string(task) + ", level " + std::to_string(level) + ", bank " +
                             std::to_string(share * k));
                bot->m_angles = YVector(0.0f, 0.0f, share * k);
                brain->UpdateTarget();
                ASSERT_EQ(brain->m_target, target);
                g_flyingPresses.clear();
                brain->Think(0.02f);
                EXPECT_TRUE(Pressed(kTLeft)) << "it rolls toward the bank";
                const bool easiest = bot->GetSkill() == 0 && task == YBotAI::TaskBalloonDrop;
                EXPECT_EQ(Pressed(kNoseUp), easiest || share * k >= 0.66f * k) << "it pulls once banked";
            }
            Done(bot);
        }
    }
}

// Steer's steps, each pressing the verbs of its manoeuvre, with the turn and
// climb the bot decides on for where its target lies: the wings roll level
// without a turn; a level turn banks and pulls; a climbing turn banks less;
// a diving turn rolls past the vertical high up and less near the grass,
// and at the grass turns climbing; straight ahead a climb or dive pulls or
// pushes, not while a turn's wings still roll level.
TEST_F(BotFlying, SteerStepsPressTheVerbsOfTheirManoeuvre)
{
    const float kNone = 1000.0f;
    const double kRadiansADegree = 3.14159265358979 / 180.0;
    const struct {
        const char* what;
        float bearing, pitch, away;  // where the target lies: degrees off the nose (to the right below 0), above it, metres
        float height, roll;          // the bot's metres over the grass and bank
        float before;                // the bearing of a turn just flown toward it, or kNone
        std::vector<int> verbs;
    } rows[] = {
        {"level, banked right", 0.0f, 0.0f, 100.0f, 50.0f, 30.0f, kNone, {kTRight}},
        {"level, banked left", 0.0f, 0.0f, 100.0f, 50.0f, -30.0f, kNone, {kTLeft}},
        {"right turn, level wings", -45.0f, 0.0f, 100.0f, 50.0f, 0.0f, kNone, {kTLeft}},
        {"right turn, banked", -45.0f, 0.0f, 100.0f, 50.0f, 60.0f, kNone, {kTLeft, kNoseUp}},
        {"left turn, banked", 45.0f, 0.0f, 100.0f, 50.0f, -60.0f, kNone, {kTRight, kNoseUp}},
        {"right climbing turn, banked", -45.0f, 20.0f, 100.0f, 50.0f, 40.0f, kNone, {kTLeft, kNoseUp}},
        {"right climbing turn, level", -45.0f, 20.0f, 100.0f, 50.0f, 0.0f, kNone, {kTLeft}},
        {"right diving turn, high, rolled over", -45.0f, -20.0f, 100.0f, 50.0f, 100.0f, kNone, {kTLeft, kNoseUp}},
        {"right diving turn, high, banked", -45.0f, -20.0f, 100.0f, 50.0f, 60.0f, kNone, {kTLeft}},
        {"right diving turn, 7 m", -45.0f, -20.0f, 10.0f, 7.0f, 30.0f, kNone, {kTLeft}},
        {"left diving turn, 7 m", 45.0f, -20.0f, 10.0f, 7.0f, -30.0f, kNone, {kTRight, kNoseUp}},
        {"right diving turn, 3 m", -45.0f, -20.0f, 5.0f, 3.0f, 30.0f, kNone, {kTLeft}},
        {"right diving turn, 1 m", -45.0f, -10.0f, 5.0f, 1.0f, 30.0f, kNone, {kTLeft, kNoseUp}},
        {"straight climb", 0.0f, 20.0f, 100.0f, 50.0f, 0.0f, kNone, {kNoseUp}},
        {"straight dive", 0.0f, -20.0f, 100.0f, 50.0f, 0.0f, kNone, {kNoseDown}},
        {"climb while a turn rolls out", -5.0f, 20.0f, 100.0f, 50.0f, 20.0f, -45.0f, {kTRight}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // After a Tunnix ball on the grass below 2 m, else the player's plane.
        const bool ball = row.height < 2.0f;
        YBotPlane* bot = Flying(ball ? YBotAI::TaskTunnix : YBotAI::TaskDogfight, 8);
        YBotAI* brain = bot->GetBrain();
        bot->m_hitCount = 5;  // the easy skills never let a plane go then
        bot->m_position.y = row.height;
        bot->m_angles = YVector(0.0f, 0.0f, WrapAngle360(row.roll));
        YActor* target = LocalPlane();
        if (ball) {
            target = new YTunnix(YVector(), YTunnix::Yellow, true);
            m_world.AddActor(target);
            e->m_tunnixes->AddTail(static_cast<YTunnix*>(target));
        }
        auto place = [&](float bearing) {
            const double b = bearing * kRadiansADegree, p = row.pitch * kRadiansADegree;
            target->m_position = bot->m_position + YVector(static_cast<float>(row.away * std::cos(p) * std::sin(b)),
                                                           static_cast<float>(row.away * std::sin(p)),
                                                           static_cast<float>(row.away * std::cos(p) * std::cos(b)));
            target->m_velocity = YVector();
            brain->UpdateTarget();
        };
        if (row.before != kNone) {
            place(row.before);
            brain->Think(0.02f);
            bot->m_angles = YVector(0.0f, 0.0f, WrapAngle360(row.roll));
        }
        place(row.bearing);
        ASSERT_EQ(brain->m_target, target);
        g_flyingPresses.clear();
        brain->Think(0.02f);
        EXPECT_EQ(g_flyingPresses, row.verbs);
        Done(bot);
    }
}

// Chasing a plane in the air, every level's probe ahead ends at that plane
// (never short of its reach, or of 15 m for a longer reach): the grass
// beyond it is no obstacle before the bot has fired.  Diving on a plane on the ground, the probe reaches
// as far as the bot fires, so the bot comes into reach before it pulls out
// above the grass.
TEST_F(BotFlying, TheProbeAheadEndsAtAPlaneInTheAir)
{
    const float kAhead = 20.0f;
    for (int level : {0, 2, 4, 6, 8})
        for (const bool grounded : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(level) + (grounded ? ", on the ground" : ", in the air"));
            YBotPlane* bot = Flying(YBotAI::TaskDogfight, level);
            YBotAI* brain = bot->GetBrain();
            bot->m_hitCount = 5;  // the easy skills never let a plane go then
            YPlane* player = LocalPlane();
            player->m_position = bot->m_position + YVector(0.0f, 0.0f, kAhead);
            if (grounded) player->m_flagsB |= YActor::FlagOnGround;
            else player->m_flagsB &= ~YActor::FlagOnGround;
            brain->UpdateTarget();
            ASSERT_EQ(brain->m_target, player);
            const float reach = YBotAI::kSkills[bot->GetSkill()].fireRange;
            const float expected =
                std::min(YBotAI::kProbeLength, grounded ? reach : std::max(kAhead, std::min(reach, YBotAI::kChaseProbe)));
            EXPECT_NEAR(brain->AheadProbeLength(), expected, 0.01f);
            Done(bot);
        }
}

// A plane turning as the bot watches it, within twice the bot's reach but
// out of it, is led into its turn: the aim lies off its straight way toward
// the side it turns to.  Far off it is cut off along its way.
TEST_F(BotFlying, ANearTurningPlaneIsLedIntoItsTurn)
{
    for (const float away : {120.0f, 40.0f})
        for (const float turn : {-20.0f, 20.0f}) {
            SCOPED_TRACE(std::to_string(away) + " m, turning " + std::to_string(turn) + " degrees a second");
            YBotPlane* bot = Flying(YBotAI::TaskDogfight, 8);
            YBotAI* brain = bot->GetBrain();
            YPlane* player = LocalPlane();
            // Ahead of the bot, flying east.
            player->m_position = bot->m_position + YVector(0.0f, 0.0f, away);
            player->m_angles = YVector(0.0f, 90.0f, 0.0f);
            player->m_velocity = player->m_angles.FromAngles() * 12.0f;
            brain->UpdateTarget();
            // Half a second of its turn, watched.
            brain->Think(0.02f);
            for (int i = 0; i < 25; ++i) {
                e->m_gameClock += 20;
                player->m_angles.y = WrapAngle360(player->m_angles.y + turn * 0.02f);
                player->m_velocity = player->m_angles.FromAngles() * 12.0f;
                brain->Think(0.02f);
            }
            brain->UpdateTarget();
            ASSERT_EQ(brain->m_target, player);
            // Off the line of its heading now, to the side it turns to.
            const YVector right = YVector(0.0f, player->m_angles.y + 90.0f, 0.0f).FromAngles();
            const YVector off = bot->m_vectorA - player->m_position;
            const float aside = off.x * right.x + off.z * right.z;
            if (away > 2.0f * YBotAI::kSkills[bot->GetSkill()].fireRange) {
                EXPECT_NEAR(aside, 0.0f, 0.05f) << "metres off its way";
            } else {
                EXPECT_GT(turn > 0.0f ? aside : -aside, 0.5f) << "metres to the inside of its turn";
            }
            Done(bot);
        }
}

// A plane skimming the grass is chased from a little above it, clear of the
// ground under it; one higher up, at its own place.
TEST_F(BotFlying, APlaneOnTheGrassIsChasedFromJustAboveIt)
{
    for (const float height : {0.0f, 10.0f}) {
        SCOPED_TRACE(std::to_string(height) + " m up");
        YBotPlane* bot = Flying(YBotAI::TaskDogfight, 8);
        YBotAI* brain = bot->GetBrain();
        bot->m_hitCount = 5;  // the easy skills never let a plane go then
        // Within its reach: 20 m ahead, the bot 5 m up, below the attack
        // line (a metre down in three) from a plane on the grass.
        bot->m_position.y = 5.0f;
        YPlane* player = LocalPlane();
        player->m_position = YVector(bot->m_position.x, height, bot->m_position.z + 20.0f);
        player->m_velocity = YVector();
        brain->UpdateTarget();
        ASSERT_EQ(brain->m_target, player);
        EXPECT_NEAR(brain->m_plane->m_vectorA.y, std::max(height, 1.5f), 0.01f) << "metres over the grass";
        Done(bot);
    }
}

// Near a plane on the grass and above the attack line (too steep a dive)
// the bot flies on over the plane and out, and comes round onto the line;
// on the line it dives at the plane.
TEST_F(BotFlying, TooNearAPlaneOnTheGrassTheBotFliesOnOverItAndOut)
{
    const struct {
        float up, ahead;  // metres
        bool out;
    } rows[] = {{5.0f, 10.0f, true}, {12.0f, 30.0f, true}, {5.0f, 20.0f, false}, {8.0f, 30.0f, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.up) + " m up, " + std::to_string(row.ahead) + " m off");
        YBotPlane* bot = Flying(YBotAI::TaskDogfight, 8);
        YBotAI* brain = bot->GetBrain();
        bot->m_hitCount = 5;  // the easy skills never let a plane go then
        bot->m_position.y = row.up;
        YPlane* player = LocalPlane();
        player->m_position = YVector(bot->m_position.x, 0.0f, bot->m_position.z + row.ahead);
        player->m_velocity = YVector();
        player->m_flagsB |= YActor::FlagOnGround;
        brain->UpdateTarget();
        ASSERT_EQ(brain->m_target, player);
        const YVector aim = brain->m_plane->m_vectorA;
        if (row.out) {
            EXPECT_GT(aim.z - player->m_position.z, 100.0f) << "the aim lies out beyond the plane, on its way";
            EXPECT_NEAR(aim.x, player->m_position.x, 0.01f);
        } else {
            EXPECT_NEAR(aim.z, player->m_position.z, 0.01f) << "it dives at the plane";
            EXPECT_NEAR(aim.y, 1.5f, 0.01f);
        }
        Done(bot);
    }
}

// The easiest rival on the tail of a player flying level, not closing in,
// breaks away once five seconds have passed since its wait last started
// again: on coming onto the tail, on each shot it fires, and on the
// player's turn beyond its fire cone (a smaller turn leaves the wait
// running).
TEST_F(BotFlying, TheEasiestsTailWaitStartsAgainOnItsShotAndOnThePlayersTurn)
{
    const uint32_t kWait = 5000;  // ms on the tail before it breaks away
    const int kTurnFrame = 150;   // three seconds in
    enum Restart { Start, Turn, LastShot };
    const struct {
        const char* what;
        float gap, opens, farthest;  // metres ahead of the bot; a second it opens by, up to
        float turn;                  // degrees the player turns at kTurnFrame
        Restart last;                // the wait's last start
    } rows[] = {
        {"holding its course out of reach", 40.0f, 0.0f, 40.0f, 0.0f, Start},
        {"turning within the fire cone", 40.0f, 0.0f, 40.0f, 5.0f, Start},
        {"turning beyond the fire cone", 40.0f, 0.0f, 40.0f, 20.0f, Turn},
        {"turning the other way beyond the fire cone", 40.0f, 0.0f, 40.0f, -20.0f, Turn},
        {"drawing away through its reach, shot at", 5.0f, 3.0f, 20.0f, 0.0f, LastShot},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        YBotPlane* bot = Flying(YBotAI::TaskDogfight, 0);
        YBotAI* brain = bot->GetBrain();
        ASSERT_EQ(bot->GetSkill(), 0);
        bot->m_angles = YVector();
        float gap = row.gap;
        YPlane* player = Player(bot, 0.0f, gap, 0.0f);
        const uint32_t start = e->m_gameClock + 20;
        uint32_t turned = 0, lastShot = 0, broke = 0;
        int fired = bot->m_paintballsFired;
        for (int i = 0; i < 750 && !broke; ++i) {
            gap = std::min(row.farthest, gap + row.opens * 0.02f);
            Place(player, bot, 0.0f, gap, i >= kTurnFrame ? row.turn : 0.0f);
            if (i == kTurnFrame) turned = e->m_gameClock + 20;
            Frame(brain);
            if (bot->m_paintballsFired != fired) {
                fired = bot->m_paintballsFired;
                lastShot = e->m_gameClock;
            }
            if (brain->m_breakingAway) broke = e->m_gameClock;
        }
        ASSERT_NE(broke, 0u) << "it never broke away";
        if (row.last == LastShot) {
            ASSERT_GT(lastShot, start) << "no shot after the wait began: the rule is untested";
        }
        const uint32_t last = row.last == Start ? start : row.last == Turn ? turned : lastShot;
        EXPECT_EQ(broke - last, kWait) << "ms from the wait's last start to the break; " << (broke - start)
                                       << " ms from the first";
        player->MarkForDestruction();
        Done(bot);
    }
}

// Breaking away, the easiest rival turns from the player's side onto nearly
// the player's way back, the long way round where the short way would cross
// the player's path: its aim lies on the side away from the player.
TEST_F(BotFlying, TheEasiestBreaksAwayTheLongWayRoundFromThePlayersSide)
{
    const struct {
        float heading;  // the bot's, off the player's
        float bearing;  // the player's off the bot's nose
    } rows[] = {{0.0f, 20.0f}, {0.0f, -20.0f}, {15.0f, 15.0f}, {-15.0f, -15.0f}, {30.0f, 10.0f}, {-30.0f, -10.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE("heading " + std::to_string(int(row.heading)) + ", the player at " +
                     std::to_string(int(row.bearing)));
        YBotPlane* bot = Flying(YBotAI::TaskDogfight, 0);
        YBotAI* brain = bot->GetBrain();
        bot->m_angles = YVector(0.0f, WrapAngle360(row.heading), 0.0f);
        YPlane* player = Player(bot, row.heading + row.bearing, 40.0f, 0.0f);
        ASSERT_NE(UntilItBreaksAway(brain, 300), 0u) << "it sat on the tail";
        // The next target update aims the break.
        for (int i = 0; i < 25; ++i) Frame(brain);
        ASSERT_EQ(brain->m_breakingAway, 1);
        const float aim = YBotAI::AimAngles(bot->m_position, bot->m_angles, bot->m_vectorA).y;
        EXPECT_LT(aim * row.bearing, 0.0f) << "the break aims " << aim << " degrees off the nose";
        EXPECT_GT(std::fabs(aim), 10.0f) << "degrees off the nose: a turn";
        player->MarkForDestruction();
        Done(bot);
    }
}

// When a break ends the easiest rival comes back for the player: a power-up
// ahead within half the way out to the break's far aim, but not within half
// the way to the player, is no detour.
TEST_F(BotFlying, AfterABreakTheEasiestComesBackForThePlayerNotAPowerUpFarAhead)
{
    YBotPlane* bot = Flying(YBotAI::TaskDogfight, 0);
    YBotAI* brain = bot->GetBrain();
    bot->m_angles = YVector();
    YPlane* player = Player(bot, 0.0f, 40.0f, 0.0f);
    ASSERT_NE(UntilItBreaksAway(brain, 300), 0u) << "it sat on the tail";
    // A power-up comes up 100 m ahead, a little aside.
    YPowerUp* powerUp = new YPowerUp(bot->m_position + YVector(0.0f, 10.0f, 0.0f).FromAngles() * 100.0f,
                                     YPowerUp::Tornado, true);
    m_world.AddActor(powerUp);
    e->m_powerUps->AddTail(powerUp);
    int frames = 0;
    while (brain->m_breakingAway && frames < 500) {
        Frame(brain);
        ++frames;
    }
    ASSERT_EQ(brain->m_breakingAway, 0) << "the break never ended";
    for (int i = 0; i < 100; ++i) {
        const bool back = brain->m_target == player;
        EXPECT_TRUE(back) << (i * 20) << " ms after the break it chases "
                          << (brain->m_target == powerUp ? "the power-up" : "no player");
        if (!back) break;
        Frame(brain);
    }
    Done(bot);
}

// The easiest rival's wait on a tail runs only while it sits there: coming
// in from out of its reach the wait starts again, so it reaches the player
// rather than breaking away on the way; held inside its reach without a
// shot (the player aside of its fire cone) it is coming in no longer and
// breaks away once the wait is up.
TEST_F(BotFlying, TheEasiestsTailWaitRunsOnlyWhileItHoldsItsGap)
{
    const uint32_t kWait = 5000;  // ms on the tail before it breaks away
    const struct {
        const char* what;
        float gap, closing, held;  // metres ahead; metres a second it closes; the gap it then holds
        float bearing;             // degrees off the bot's nose
    } rows[] = {
        {"coming in from 50 m at 2 m/s, then holding 30 m", 50.0f, 2.0f, 30.0f, 0.0f},
        {"holding 10 m, inside its reach, 20 degrees aside", 10.0f, 0.0f, 10.0f, 20.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        YBotPlane* bot = Flying(YBotAI::TaskDogfight, 0);
        YBotAI* brain = bot->GetBrain();
        float gap = row.gap;
        YPlane* player = Player(bot, row.bearing, gap, 0.0f);
        const int fired = bot->m_paintballsFired;
        uint32_t held = 0, broke = 0;
        for (int i = 0; i < 1500 && !broke; ++i) {
            bot->m_angles = YVector();
            gap = std::max(row.held, gap - row.closing * 0.02f);
            if (gap <= row.held && !held) held = e->m_gameClock;
            Place(player, bot, row.bearing, gap, 0.0f);
            Frame(brain);
            if (brain->m_breakingAway) broke = e->m_gameClock;
        }
        EXPECT_EQ(bot->m_paintballsFired, fired) << "it never fired: the wait ran on its gap alone";
        ASSERT_NE(broke, 0u) << "it never broke away";
        ASSERT_NE(held, 0u);
        EXPECT_GE(broke + 1000, held + kWait) << "ms from holding the gap to the break: " << int(broke - held);
        EXPECT_LE(broke, held + kWait + 1000) << "ms from holding the gap to the break: " << int(broke - held);
        player->MarkForDestruction();
        Done(bot);
    }
}

// Breaking away low over the grass, the rival turns climbing, never diving
// banked near the vertical.
TEST_F(BotFlying, TheBreakAwayClimbsFromLowOverTheGrass)
{
    YBotPlane* bot = Flying(YBotAI::TaskDogfight, 0);
    YBotAI* brain = bot->GetBrain();
    const float ground = m_world.TerrainHeightAt(bot->m_position.x, bot->m_position.z);
    ASSERT_TRUE(ground > -1e30f) << "no ground under the bot";
    bot->m_position.y = ground + 3.0f;
    bot->m_angles = YVector(WrapAngle360(10.0f), 0.0f, 0.0f);  // nose up 10 degrees
    YPlane* player = Player(bot, 10.0f, 30.0f, 0.0f);
    player->m_position.y = bot->m_position.y;
    brain->BreakAway(e->m_gameClock + 5000);
    for (int i = 0; i < 30; ++i) {
        bot->m_position.y = ground + 3.0f;
        Frame(brain);
        ASSERT_EQ(brain->m_breakingAway, 1);
        int turn = 0, climb = 0;
        ASSERT_TRUE(brain->Decide(turn, climb));
        EXPECT_EQ(climb, YBotAI::ClimbUp) << "frame " << i << ": no climb at 3 m";
    }
    player->MarkForDestruction();
    Done(bot);
}

// A target that is no plane, chased round and round without being reached
// (a ball inside the bot's turn), is not circled for the rest of the round:
// after two whole turns the bot flies straight out, then turns back for it.
TEST_F(BotFlying, ATargetCircledTwiceIsLeftForAStraightRunAndComeBackTo)
{
    YBotPlane* bot = Flying(YBotAI::TaskTunnix, 0);
    YBotAI* brain = bot->GetBrain();
    bot->m_angles = YVector();
    bot->m_heldPowerUp = nullptr;
    YTunnix* ball = new YTunnix(bot->m_position + YVector(30.0f, 0.0f, 0.0f), YTunnix::Blue, true);
    m_world.AddActor(ball);
    e->m_tunnixes->AddTail(ball);
    brain->UpdateTarget();
    ASSERT_EQ(brain->m_target, ball);
    // The bot flown in a circle round the ball, 30 m out, a degree a frame.
    const YVector centre = ball->m_position;
    float heading = 0.0f;
    uint32_t ranOut = 0;
    for (int i = 0; i < 3 * 360 && !ranOut; ++i) {
        heading = WrapAngle360(heading - 1.0f);
        bot->m_angles = YVector(0.0f, heading, 0.0f);
        bot->m_position = centre + YVector(0.0f, WrapAngle360(heading + 90.0f), 0.0f).FromAngles() * 30.0f;
        Frame(brain);
        ASSERT_EQ(brain->m_target, ball) << "it keeps the ball";
        const float aim = YBotAI::AimAngles(bot->m_position, bot->m_angles, bot->m_vectorA).y;
        if (std::fabs(aim) < 5.0f && bot->m_position.FastDistance(bot->m_vectorA) > 100.0f) ranOut = e->m_gameClock;
    }
    ASSERT_NE(ranOut, 0u) << "it circled the ball three times round";
    // Flown straight out, it comes back for the ball once the run is over.
    const uint32_t outFor = static_cast<uint32_t>(1500.0f * brain->TurnAboutSeconds());
    bool back = false;
    for (int i = 0; i * 20 < static_cast<int>(outFor) + 1000 && !back; ++i) {
        Frame(brain);
        back = bot->m_vectorA.FastDistance(ball->m_position) < 1.0f;
        if (back) {
            EXPECT_GE(e->m_gameClock + 520, ranOut + outFor) << "it came back before the run was over";
        }
    }
    EXPECT_TRUE(back) << "it never came back for the ball";
    Done(bot);
}
