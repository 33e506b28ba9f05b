// The bot pilots: the manoeuvre set, the brain's steering rules, the five
// skill classes' constants, the bot plane's own flight step and set-up, the
// target choice per task and the bear brain, in a world without a map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/YGameConfig.h"
#include "game/ModeActorsFixture.h"
#include "game/YActorServices.h"
#include "game/YBotAI.h"
#include "game/YBotAIBear.h"
#include "game/YBotAIEasy.h"
#include "game/YBotAIEasyMedium.h"
#include "game/YBotAIHard.h"
#include "game/YBotAIMedium.h"
#include "game/YBotAIMediumHard.h"
#include "game/YBotPlane.h"
#include "game/YClientInfo.h"
#include "game/YClientPhysics.h"
#include "game/YManeuvers.h"

namespace {

// Presses seen by the recording verb table: verb id, value, phase.
struct Press {
    int verb;
    float value;
    uint32_t clock;
    int phase;
    std::string argument;
};
std::vector<Press> g_presses;

template <int Verb>
void Record(uint32_t clock, float dt, YClientInfo*, const char* argument, int phase)
{
    g_presses.push_back({Verb, dt, clock, phase, argument ? argument : "?"});
}
const YControlVerb kRecording[] = {
    {8, Record<8>}, {9, Record<9>}, {10, Record<10>}, {11, Record<11>}, {0, nullptr},
};

std::vector<int> Verbs()
{
    std::vector<int> out;
    for (const Press& p : g_presses) out.push_back(p.verb);
    return out;
}

class Bots : public ModeActors {
protected:
    void SetUp() override
    {
        ModeActors::SetUp();
        m_savedConfig = e->m_gameConfig;
        e->m_gameConfig = &m_config;
        m_config.m_gameLevel = 0;
        m_savedClock = e->m_gameClock;
        e->m_gameClock = 10000;
        g_presses.clear();
    }
    void TearDown() override
    {
        e->m_gameConfig = m_savedConfig;
        e->m_gameClock = m_savedClock;
        ModeActors::TearDown();
    }
    // A bot plane of the task at the level, airborne and level at 30 m/s,
    // its verbs recorded.
    YBotPlane* Bot(int task = YBotAI::TaskAirRace, int level = 0)
    {
        m_config.m_gameLevel = level;
        YBotPlane* bot = new YBotPlane(task);
        bot->m_flagsB &= ~YActor::FlagOnGround;
        bot->m_position = YVector(100.0f, 50.0f, 100.0f);
        bot->m_velocity = YVector(0.0f, 0.0f, 30.0f);
        bot->m_maneuvers->m_table = kRecording;
        return bot;
    }
    YGameConfig m_config;
    YGameConfig* m_savedConfig = nullptr;
    uint32_t m_savedClock = 0;
};

}  // namespace

// ---------------------------------------------------------------- the manoeuvre set

TEST_F(Bots, ManoeuvreSetPressesOnceAtTheGameClockAndNoRelease)
{
    YPlane* plane = Plane();
    YManeuvers set(plane);
    ASSERT_NE(set.m_pilot, nullptr);
    EXPECT_EQ(set.m_pilot->m_bodyActor, plane);
    EXPECT_EQ(set.m_pilot->m_controlledPlane, plane);
    EXPECT_EQ(set.m_pilot->m_aimActor, plane);
    set.m_table = kRecording;
    set.TRight(0.02f);
    set.TLeft(0.03f);
    set.LUp(0.04f);
    set.LDown(0.05f);
    ASSERT_EQ(g_presses.size(), 4u);
    const int verbs[] = {8, 9, 10, 11};
    const float values[] = {0.02f, 0.03f, 0.04f, 0.05f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_presses[i].verb, verbs[i]);
        EXPECT_FLOAT_EQ(g_presses[i].value, values[i]);
        EXPECT_EQ(g_presses[i].clock, e->m_gameClock);
        EXPECT_EQ(g_presses[i].phase, 1);
        EXPECT_EQ(g_presses[i].argument, "");
    }
    EXPECT_FALSE(set.Press(77, 0.1f)) << "a verb missing from the table";
    EXPECT_EQ(g_presses.size(), 4u);
}

// A bot's roll press turns at a quarter of its rate within 300 ms of its
// last pitch press, and at the whole rate from 600 ms: the presses carry the
// game clock.
TEST_F(Bots, RollShareGrowsWithTheTimeSinceTheLastPitchPress)
{
    const struct {
        uint32_t since;  // ms from the pitch press to the roll press
        float share;
    } rows[] = {{0, 0.25f}, {100, 0.25f}, {450, 0.625f}, {700, 1.0f}, {5000, 1.0f}};
    float whole = 0.0f;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& row : rows) {
            SCOPED_TRACE(row.since);
            YBotPlane* bot = Bot(YBotAI::TaskAirRace, 8);
            bot->m_maneuvers->m_table = g_controlVerbs;
            e->m_gameClock = 20000;
            bot->m_maneuvers->LDown(0.02f);
            e->m_gameClock += row.since;
            bot->m_vectorB.z = 0.0f;
            bot->m_maneuvers->TRight(0.02f);
            const float rate = bot->m_vectorB.z;
            ASSERT_NE(rate, 0.0f);
            // The first pass finds the whole rate; the second checks each share.
            if (pass == 0 && row.since == 5000) whole = rate;
            if (pass == 1) {
                EXPECT_NEAR(rate / whole, row.share, 1e-3f);
            }
        }
}

TEST_F(Bots, ManoeuvreSetWithoutActorHasNoPilotAndPressesNothing)
{
    YManeuvers set(nullptr);
    EXPECT_EQ(set.m_pilot, nullptr);
    set.m_table = kRecording;
    set.TRight(0.1f);
    EXPECT_TRUE(g_presses.empty());
    const YControlVerb empty[] = {{0, nullptr}};
    YManeuvers other(Plane());
    other.m_table = empty;
    EXPECT_FALSE(other.Press(8, 0.1f));
}

// ---------------------------------------------------------------- skill classes

// Each level's brain is its skill's class; what each skill does in the air
// is measured by the BotSkills tests. The 500 ms update re-arms the
// manoeuvres at every skill.
TEST_F(Bots, SkillClassPerLevel)
{
    const struct {
        int skill;
        const std::type_info& type;
    } rows[] = {
        {0, typeid(YBotAIEasy)},
        {1, typeid(YBotAIEasyMedium)},
        {2, typeid(YBotAIMedium)},
        {3, typeid(YBotAIMediumHard)},
        {4, typeid(YBotAIHard)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.skill);
        YBotPlane* bot = Bot(YBotAI::TaskDogfight, row.skill * 2 + 1);
        YBotAI* brain = bot->GetBrain();
        ASSERT_NE(brain, nullptr);
        EXPECT_EQ(typeid(*brain), row.type);
        EXPECT_EQ(brain->m_skill, row.skill);

        int rearmed = 0;
        srand(99);
        for (int i = 0; i < 2000; ++i) {
            brain->m_manoeuvreAllowed = 0;
            brain->m_nextRetarget = 0;
            brain->Retarget();
            rearmed += brain->m_manoeuvreAllowed;
        }
        EXPECT_EQ(rearmed, 2000);
    }
}

TEST_F(Bots, SkillFromGameLevelOrOpponent)
{
    const struct {
        int level, opponent;
        int skill;
    } rows[] = {{0, 0, 0}, {1, 4, 0}, {2, 0, 1}, {3, 0, 1}, {4, 0, 2}, {5, 0, 2}, {6, 0, 3},
                {7, 0, 3}, {8, 0, 4}, {9, 0, 4}, {-1, 2, 2}, {-1, 0, 0}, {-1, 4, 4}};
    for (const auto& row : rows) {
        m_config.m_levelIndex = row.opponent;
        YBotPlane* bot = Bot(YBotAI::TaskAirRace, row.level);
        EXPECT_EQ(bot->GetSkill(), row.skill) << row.level << " " << row.opponent;
    }
    m_config.m_levelIndex = 2;
    YBotPlane* medium = Bot(YBotAI::TaskAirRace, -1);
    EXPECT_NE(dynamic_cast<YBotAIMedium*>(medium->GetBrain()), nullptr) << "the third opponent is a medium one";
    YBotPlane* mediumHard = Bot(YBotAI::TaskAirRace, 7);
    EXPECT_NE(dynamic_cast<YBotAIMediumHard*>(mediumHard->GetBrain()), nullptr) << "7 is medium-hard";
}

TEST_F(Bots, FreshBotStandsOnTheGroundAsTheOpponent)
{
    YBotPlane* bot = new YBotPlane(YBotAI::TaskDogfight);
    EXPECT_TRUE(bot->m_flagsB & YActor::FlagOnGround);
    EXPECT_EQ(bot->m_engineLevel, 0);
    EXPECT_EQ(e->m_opponentPlane, bot);
    EXPECT_EQ(bot->m_botFlown, 1);
    EXPECT_EQ(bot->m_nearTarget, 1);
    EXPECT_EQ(bot->m_task, YBotAI::TaskDogfight);
    EXPECT_EQ(bot->GetBrain()->m_task, YBotAI::TaskDogfight);
    EXPECT_EQ(bot->m_pilot->m_controlledPlane, bot);
    EXPECT_GE(m_world.IndexOf(bot), 0);
    bot->MarkForDestruction();
    Purge();
    EXPECT_EQ(e->m_opponentPlane, nullptr);

    // Without a world the set-up stops early: no brain, not the opponent.
    e->m_world = nullptr;
    YBotPlane loose(YBotAI::TaskAirRace);
    EXPECT_EQ(loose.GetBrain(), nullptr);
    EXPECT_EQ(e->m_opponentPlane, nullptr);
    e->m_world = &m_world;
    EXPECT_EQ(CRuntimeClass::FromName("YBotPlane") != nullptr, true) << "made by class name";
}

// The bot draws its own numbers, its plane's model first: seeded from the
// session's stream and the game level, so that one seed gives the two
// levels of a skill different draws, and the same level the same ones.
TEST_F(Bots, EachLevelDrawsItsOwn)
{
    auto draws = [&](unsigned seed, int level) {
        srand(seed);
        YBotPlane* bot = Bot(YBotAI::TaskDogfight, level);
        std::vector<int> out;
        for (int i = 0; i < 16; ++i) out.push_back(bot->GetBrain()->Draw());
        bot->MarkForDestruction();
        Purge();
        return out;
    };
    int differ = 0;
    for (unsigned seed = 1; seed <= 12; ++seed)
        for (int level = 0; level <= 8; level += 2) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " level " + std::to_string(level));
            const std::vector<int> a = draws(seed, level), b = draws(seed, level), c = draws(seed, level + 1);
            EXPECT_EQ(a, b) << "one seed and level, one stream";
            differ += a != c;
        }
    // Every pair of levels of one skill drew apart.
    EXPECT_EQ(differ, 12 * 5);
    // The plane's model comes from the bot's draws: over the seeds and
    // levels every model is flown, and the jet is marked as one.
    std::set<std::string> seen;
    int models = 0;
    for (unsigned seed = 1; seed <= 12; ++seed)
        for (int level = 0; level <= 9; ++level) {
            srand(seed);
            YBotPlane* bot = Bot(YBotAI::TaskAirRace, level);
            const std::string name = (const char*)bot->m_modelName;
            seen.insert(name);
            EXPECT_EQ(bot->m_isJet, name == YBotPlane::kModels[2] ? 1 : 0) << name;
            EXPECT_EQ(std::string(bot->m_modelKey), name == YBotPlane::kModels[2] ? "f15plane" : "biplane");
            ++models;
            bot->MarkForDestruction();
            Purge();
        }
    EXPECT_EQ(seen.size(), 5u) << "of " << models << " bots";
}

// ---------------------------------------------------------------- flight step

TEST_F(Bots, BankToYawIsPerStep)
{
    const struct {
        float roll, yawRate;
    } rows[] = {{90.0f, -36.0f}, {270.0f, 36.0f}, {0.0f, 0.0f}, {45.0f, -18.0f}, {180.0f, 0.0f}};
    for (float dt : {0.01f, 0.05f})
        for (const auto& row : rows) {
            YBotPlane* bot = Bot();
            bot->m_angles = YVector(0.0f, 0.0f, row.roll);
            bot->m_upsideDown = 0;
            bot->m_vectorB = YVector();
            bot->m_engineLevel = 0;
            bot->Fly(bot->GetSpeed(), dt);
            EXPECT_NEAR(bot->m_vectorB.y, row.yawRate, 1e-3) << row.roll << " dt " << dt;
        }
    // At the stall speed or below (gravity on) no bank turn.
    YBotPlane* slow = Bot();
    slow->m_velocity = YVector(0.0f, 0.0f, slow->GetHandling()->m_stallSpeed * 0.5f);
    slow->m_angles = YVector(0.0f, 0.0f, 90.0f);
    slow->Fly(slow->GetSpeed(), 0.02f);
    EXPECT_EQ(slow->m_vectorB.y, 0.0f);
}

TEST_F(Bots, PostMoveTurnsThePathTowardTheNose)
{
    YBotPlane* bot = Bot();
    bot->m_angles = YVector(0.0f, 90.0f, 0.0f);
    bot->m_velocity = YVector(0.0f, 0.0f, 20.0f);
    bot->PostMove(0.1f);
    EXPECT_NEAR(bot->m_velocity.Length(), 20.0f, 1e-3);
    EXPECT_GT(bot->m_velocity.x, 0.0f);
    bot->m_flagsB |= YPlane::FlagCrashing;
    const YVector before = bot->m_velocity;
    bot->PostMove(0.1f);
    EXPECT_EQ(bot->m_velocity, before);
}

// ---------------------------------------------------------------- steering

TEST_F(Bots, TurnChoiceFromAimAngles)
{
    const struct {
        float yaw;
        int turnSideBefore;
        float roll;
        float distSq;
        bool dogfight;
        int turn, turnSide;
        int turnAround, random;
        float rollAfter;
    } rows[] = {
        {45.0f, -1, 0.0f, 1e6f, false, YBotAI::TurnLeft, 1, 0, 0, 0.0f},
        {-45.0f, -1, 0.0f, 1e6f, false, YBotAI::TurnRight, 0, 0, 0, 0.0f},
        {5.0f, 1, 3.0f, 1e6f, false, YBotAI::TurnNone, 1, 0, 0, 0.0f},   // wings level: roll := 0
        {5.0f, 1, 30.0f, 1e6f, false, YBotAI::TurnRight, 1, 0, 0, 30.0f},
        {-5.0f, 0, 30.0f, 1e6f, false, YBotAI::TurnLeft, 0, 0, 0, 30.0f},
        {5.0f, -1, 30.0f, 1e6f, false, YBotAI::TurnNone, -1, 0, 0, 30.0f},
        {150.0f, 1, 0.0f, 100.0f, true, YBotAI::TurnNone, -1, 0, 1, 0.0f},
        {150.0f, 1, 0.0f, 100.0f, false, YBotAI::TurnNone, -1, 1, 0, 0.0f},
        {100.0f, 1, 0.0f, 1e6f, true, YBotAI::TurnNone, -1, 1, 0, 0.0f},
    };
    for (const auto& row : rows) {
        YBotPlane* bot = Bot();
        YBotAI* brain = bot->GetBrain();
        bot->GetBrain()->m_target = Plane();
        brain->m_yawToAim = row.yaw;
        brain->m_pitchToAim = 0.0f;
        brain->m_turnSide = row.turnSideBefore;
        brain->m_targetDistSq = row.distSq;
        bot->m_angles.z = row.roll;
        int turn = -1, climb = -1;
        EXPECT_TRUE(brain->Choose(turn, climb, row.dogfight));
        EXPECT_EQ(turn, row.turn) << row.yaw;
        EXPECT_EQ(brain->m_turnSide, row.turnSide) << row.yaw;
        EXPECT_EQ(brain->m_turnAroundWanted, row.turnAround) << row.yaw;
        EXPECT_EQ(brain->m_randomWanted, row.random) << row.yaw;
        EXPECT_FLOAT_EQ(bot->m_angles.z, row.rollAfter) << row.yaw;
    }
    // Without a target: false, no steering.
    YBotPlane* lost = Bot();
    lost->GetBrain()->m_target = nullptr;
    int turn = 0, climb = 0;
    EXPECT_FALSE(lost->GetBrain()->Choose(turn, climb, false));
}

TEST_F(Bots, ATurnRollsOutAheadOfItsAimByWhatItsBankStillTurns)
{
    // Banked steeply toward an aim 15 degrees off, a bot above the easiest
    // rolls its wings level now, without a pull (the bank still brings the
    // nose round that far); a shallow bank, or an aim further off, keeps
    // the turn; the easiest rolls out only at 10 degrees.
    const struct {
        int level;
        float roll, yaw, pitchToAim;
        int turn;
        std::vector<int> verbs;
    } rows[] = {
        {8, 275.0f, 15.0f, 20.0f, YBotAI::TurnNone, {9}},
        {8, 85.0f, -15.0f, 0.0f, YBotAI::TurnNone, {8}},
        {4, 280.0f, 11.0f, 0.0f, YBotAI::TurnNone, {9}},
        {8, 340.0f, 15.0f, 0.0f, YBotAI::TurnLeft, {8}},
        {8, 275.0f, 60.0f, 0.0f, YBotAI::TurnLeft, {11}},
        {0, 295.0f, 15.0f, 0.0f, YBotAI::TurnLeft, {11}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.level) + " roll " + std::to_string(row.roll) + " yaw " +
                     std::to_string(row.yaw));
        YBotPlane* bot = Bot(YBotAI::TaskAirRace, row.level);
        YBotAI* brain = bot->GetBrain();
        brain->m_target = Plane();
        brain->m_yawToAim = row.yaw;
        brain->m_pitchToAim = row.pitchToAim;
        brain->m_turnSide = row.yaw > 0.0f ? 1 : 0;
        brain->m_targetDistSq = 1e6f;
        bot->m_angles = YVector(0.0f, 0.0f, row.roll);
        bot->m_lastTurnTime = e->m_gameClock;  // pulled round in the turn till now
        int turn = -1, climb = -1;
        ASSERT_TRUE(brain->Choose(turn, climb, false));
        EXPECT_EQ(turn, row.turn);
        g_presses.clear();
        brain->m_frameTime = 0.02f;
        brain->Steer(turn, climb);
        EXPECT_EQ(Verbs(), row.verbs);
    }
}

TEST_F(Bots, RollAndPitchRoutines)
{
    const struct {
        const char* routine;
        float value, current;
        int verb;  // -1: the angle is set
        float set;
    } rows[] = {
        {"roll+", 60.0f, 70.0f, 8, 0.0f},   {"roll+", 60.0f, 65.0f, 8, 0.0f},  {"roll+", 60.0f, 60.0f, 9, 0.0f},
        {"roll+", 60.0f, 62.0f, -1, 60.0f}, {"roll-", 60.0f, -70.0f, 9, 0.0f}, {"roll-", 60.0f, -65.0f, 9, 0.0f},
        {"roll-", 60.0f, -50.0f, 8, 0.0f},  {"roll-", 60.0f, -62.0f, -1, 300.0f},
        {"pitch+", 45.0f, 10.0f, 11, 0.0f}, {"pitch+", 45.0f, 50.0f, -1, 45.0f},
        {"pitch-", 45.0f, 10.0f, 10, 0.0f}, {"pitch-", 45.0f, -50.0f, -1, 315.0f},
    };
    for (const auto& row : rows) {
        g_presses.clear();
        YBotPlane* bot = Bot();
        YBotAI* brain = bot->GetBrain();
        brain->m_frameTime = 0.02f;
        const std::string r = row.routine;
        const bool roll = r[0] == 'r';
        YVector angles;
        (roll ? angles.z : angles.x) = row.current;
        float& field = roll ? bot->m_angles.z : bot->m_angles.x;
        field = 123.0f;
        if (r == "roll+") brain->RollTo(row.value, angles);
        if (r == "roll-") brain->RollToNegative(row.value, angles);
        if (r == "pitch+") brain->PitchUpTo(row.value, angles);
        if (r == "pitch-") brain->PitchDownTo(row.value, angles);
        if (row.verb < 0) {
            EXPECT_TRUE(g_presses.empty()) << r << " " << row.current;
            EXPECT_FLOAT_EQ(field, row.set) << r << " " << row.current;
        } else {
            ASSERT_EQ(g_presses.size(), 1u) << r << " " << row.current;
            EXPECT_EQ(g_presses[0].verb, row.verb) << r << " " << row.current;
            EXPECT_FLOAT_EQ(g_presses[0].value, 0.02f);
            EXPECT_EQ(field, 123.0f);
        }
        if (roll) {
            EXPECT_EQ(brain->m_rollSide, r == "roll+" ? 0 : 1);
        }
    }
}

// Rolled past 90 degrees a pull brings the nose down, so "pitch up" keeps
// pulling instead of holding the pitch: held at 85 the bot would climb
// straight up to the ceiling.
TEST_F(Bots, PitchUpRolledOverKeepsPulling)
{
    const struct {
        float roll, pitch;
        bool pulls;
    } rows[] = {
        {-135.0f, 85.0f, true}, {135.0f, 85.0f, true}, {91.0f, 90.0f, true}, {-91.0f, 50.0f, true},
        {-135.0f, 10.0f, true}, {90.0f, 85.0f, false}, {-45.0f, 85.0f, false}, {0.0f, 86.0f, false},
    };
    for (const auto& row : rows) {
        g_presses.clear();
        YBotPlane* bot = Bot();
        YBotAI* brain = bot->GetBrain();
        brain->m_frameTime = 0.02f;
        bot->m_angles.x = 123.0f;
        brain->PitchUpTo(85.0f, YVector(row.pitch, 0.0f, row.roll));
        if (row.pulls) {
            ASSERT_EQ(g_presses.size(), 1u) << row.roll << " " << row.pitch;
            EXPECT_EQ(g_presses[0].verb, 11);
            EXPECT_EQ(bot->m_angles.x, 123.0f);
        } else {
            EXPECT_TRUE(g_presses.empty()) << row.roll << " " << row.pitch;
            EXPECT_FLOAT_EQ(bot->m_angles.x, 85.0f);
        }
    }
}

// With the wings near vertical a pull cannot raise the nose: an evasive
// pitch-up with the nose below the horizon also rolls the wings toward level.
TEST_F(Bots, EvasivePitchUpWithWingsVerticalAndNoseLowRollsTowardLevel)
{
    const struct {
        float roll, pitch, wanted;
        std::vector<int> verbs;
    } rows[] = {
        {90.0f, -46.0f, 15.0f, {8, 11}},  {-90.0f, -46.0f, 15.0f, {9, 11}}, {76.0f, -10.0f, 45.0f, {8, 11}},
        {104.0f, -5.0f, 85.0f, {8, 11}},  {-100.0f, -30.0f, 45.0f, {9, 11}}, {70.0f, -46.0f, 15.0f, {11}},
        {90.0f, 10.0f, 45.0f, {11}},      {120.0f, -30.0f, 85.0f, {11}},     {0.0f, -30.0f, 45.0f, {11}},
    };
    for (const auto& row : rows) {
        g_presses.clear();
        YBotPlane* bot = Bot();
        YBotAI* brain = bot->GetBrain();
        brain->m_frameTime = 0.02f;
        brain->m_rollSide = 0;
        brain->EvasivePitchUp(row.wanted, YVector(row.pitch, 0.0f, row.roll));
        EXPECT_EQ(Verbs(), row.verbs) << row.roll << " " << row.pitch;
        EXPECT_EQ(brain->m_rollSide, 0) << "the roll side is the manoeuvre's";
    }
}

// A pull-out rolls its wings level by the side it took at its start, the
// shorter way, and keeps that side until the wings are level: a bank carried
// past the back meanwhile (the nose passing the vertical turns the bank half
// round) is rolled on round, not turned about there. Level, a new bank is
// rolled off the shorter way again. The roll verb pressed at each bank,
// 8 "tright" (the bank shrinking), 9 "tleft", 0 none.
TEST_F(Bots, APullOutKeepsTheSideOfItsRollUntilTheWingsAreLevel)
{
    const struct {
        std::vector<float> banks;
        std::vector<int> rolls;
    } rows[] = {
        {{170.0f, 179.0f, -179.0f, -170.0f, -150.0f}, {8, 8, 8, 8, 8}},
        {{-170.0f, -179.0f, 179.0f, 120.0f}, {9, 9, 9, 9}},
        {{38.0f, 111.0f, -163.0f, -120.0f, -60.0f}, {8, 8, 8, 8, 8}},
        {{30.0f, 3.0f, -30.0f}, {8, 0, 9}},
        {{-90.0f, 0.0f, 150.0f}, {9, 0, 8}},
    };
    for (const auto& row : rows) {
        YBotPlane* bot = Bot(YBotAI::TaskDogfight);
        YBotAI* brain = bot->GetBrain();
        brain->m_frameTime = 0.02f;
        brain->m_obstacles = YBotAI::ObstacleAhead;  // the grass ahead throughout
        std::vector<int> rolls;
        for (float bank : row.banks) {
            g_presses.clear();
            brain->PullOut(YVector(-40.0f, 0.0f, bank));
            int roll = 0;
            for (int verb : Verbs())
                if (verb == 8 || verb == 9) roll = verb;
            rolls.push_back(roll);
        }
        EXPECT_EQ(rolls, row.rolls) << ::testing::PrintToString(row.banks);
        EXPECT_EQ(brain->m_pullingOut, 1) << "the grass still ahead, it goes on pulling out";
    }
}

// The manoeuvre gate closes on a change of roll direction, not when the
// wings come level (no side) or leave level flight.
TEST_F(Bots, ManoeuvreGateClosesOnAChangeOfRollDirectionOnly)
{
    const struct {
        std::vector<int> sides;  // RollSide before each think step
        int allowed;             // the gate after them
        int lastSide;
    } rows[] = {
        {{0}, 1, 0},          {{1}, 1, 1},          {{0, -1, 0}, 1, 0}, {{-1, 1, -1, 1}, 1, 1},
        {{0, 1}, 0, 1},       {{1, -1, 0}, 0, 0},   {{0, 0}, 1, 0},     {{-1}, 1, -1},
    };
    for (const auto& row : rows) {
        YBotPlane* bot = Bot();
        YBotAI* brain = bot->GetBrain();
        brain->m_target = nullptr;  // no steering: the gate alone
        for (int side : row.sides) {
            brain->m_rollSide = side;
            brain->Think(0.02f);
        }
        EXPECT_EQ(brain->m_manoeuvreAllowed, row.allowed) << ::testing::PrintToString(row.sides);
        EXPECT_EQ(brain->m_lastRollSide, row.lastSide) << ::testing::PrintToString(row.sides);
    }
}

TEST_F(Bots, ReversedControlsSwapTurnAndClimb)
{
    for (int reversed : {0, 1}) {
        g_presses.clear();
        YBotPlane* bot = Bot(YBotAI::TaskAirRace, 8);
        YBotAI* brain = bot->GetBrain();
        YPlane* target = Plane();
        bot->GetBrain()->m_target = target;
        bot->m_reversed = static_cast<uint8_t>(reversed);
        bot->m_nearTarget = 0;
        // The target 45 degrees off the nose and above: turn code 3, climb 1.
        bot->m_angles = YVector();
        bot->m_vectorA = bot->m_position + YVector(30.0f, 20.0f, 30.0f);
        brain->m_nextLookAhead = ~0u;
        brain->m_altitude = 50.0f;
        brain->Think(0.02f);
        // Turn 3 with climb 1 rolls to -45 ("tright" from level); turn 4 with
        // climb 2 at 50 m rolls to +135 ("tleft").
        ASSERT_FALSE(g_presses.empty());
        EXPECT_EQ(g_presses[0].verb, reversed ? 9 : 8);
        EXPECT_EQ(brain->m_rollSide, reversed ? 0 : 1);
    }
}

TEST_F(Bots, TakeOffHeldUntilTheRoundRunsThenLiftsOffAtControlSpeed)
{
    YBotPlane* bot = Bot(YBotAI::TaskDogfight, 0);
    YBotAI* brain = bot->GetBrain();
    bot->m_flagsB |= YActor::FlagOnGround;
    bot->m_velocity = YVector();
    bot->GetBrain()->m_target = Plane();
    m_rules.m_state = YGameRules::StatePre;
    brain->Think(0.02f);
    EXPECT_EQ(brain->m_takingOff, 1);
    EXPECT_EQ(bot->m_engineLevel, 0) << "held before the round runs";
    m_rules.m_state = YGameRules::StateRun;
    brain->Think(0.02f);
    EXPECT_EQ(bot->m_engineLevel, 255);
    EXPECT_FALSE(bot->m_flagsB & YPlane::FlagLiftOffReady);
    bot->m_velocity = YVector(0.0f, 0.0f, bot->GetHandling()->m_minControlSpeed + 0.1f);
    g_presses.clear();
    brain->Think(0.02f);
    EXPECT_TRUE(bot->m_flagsB & YPlane::FlagLiftOffReady);
    ASSERT_FALSE(g_presses.empty());
    EXPECT_EQ(g_presses.back().verb, 11) << "pitches up";
    EXPECT_EQ(brain->m_takingOff, 1);
    bot->m_flagsB &= ~YActor::FlagOnGround;
    brain->m_altitude = 5.0f;
    brain->Think(0.02f);
    EXPECT_EQ(brain->m_takingOff, 1) << "5 m is not above 5 m";
    brain->m_altitude = 5.5f;
    brain->Think(0.02f);
    EXPECT_EQ(brain->m_takingOff, 0);
    EXPECT_EQ(brain->m_takeOffs, 1);
    EXPECT_EQ(bot->GetBrain()->m_target, nullptr) << "the dogfight drops its target on take-off";
}

TEST_F(Bots, ReleaseTestBounds)
{
    for (int skill = 0; skill <= 4; ++skill) {
        YBotPlane* bot = Bot(YBotAI::TaskBalloonDrop, skill * 2);
        YBotAI* brain = bot->GetBrain();
        YTarget* target = new YTarget;
        m_world.AddActor(target);
        bot->GetBrain()->m_target = target;
        const float v = 20.0f;
        bot->m_velocity = YVector(0.0f, 0.0f, v);
        const int spread = 5 - skill;
        const float always = v * (0.5f - 0.1f * spread) - 0.01f;
        const float never = v * (0.5f + 0.1f * spread) + 0.01f;
        int yes = 0;
        // Each position is a run of its own, with its own error.
        for (int seed = 0; seed < 100; ++seed) {
            srand(seed);
            brain->NewBombingRun();
            target->m_position = bot->m_position + YVector(always, -30.0f, 0.0f);
            if (always > 0.0f) EXPECT_TRUE(brain->ReleaseTest()) << skill;
            else brain->ReleaseTest();
            brain->NewBombingRun();
            target->m_position = bot->m_position + YVector(0.0f, 10.0f, never);
            EXPECT_FALSE(brain->ReleaseTest()) << skill;
            brain->NewBombingRun();
            target->m_position = bot->m_position + YVector(0.0f, 0.0f, v * 0.5f - 0.01f);
            yes += brain->ReleaseTest();
        }
        EXPECT_GT(yes, 0);
        bot->GetBrain()->m_target = nullptr;
        EXPECT_FALSE(brain->ReleaseTest()) << "no target: 999999 m away";
    }
}

// A bombing run holds one release error, drawn when the target is taken:
// flown in at 20 m/s, a run releases anywhere across the skill's spread (not
// always at its early end, as a new draw each frame would), and a run whose
// error never comes due (no lead, or the target passed to the side) still
// releases once past the target.
TEST_F(Bots, ABombingRunReleasesAtItsOwnErrorAndAlwaysReleases)
{
    const struct {
        int skill;
        float side;  // metres the target lies to the side of the track
    } cases[] = {{0, 0.0f}, {0, 3.0f}, {2, 0.0f}, {2, 3.0f}, {4, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("skill " + std::to_string(c.skill) + ", side " + std::to_string(c.side));
        YBotPlane* bot = Bot(YBotAI::TaskBalloonDrop, c.skill * 2);
        YBotAI* brain = bot->GetBrain();
        YTarget* target = new YTarget;
        m_world.AddActor(target);
        brain->m_target = target;
        const float v = 20.0f, step = v * 0.02f;
        bot->m_velocity = YVector(0.0f, 0.0f, v);
        const int spread = 5 - c.skill;
        int late = 0, released = 0;
        const int runs = 200;
        for (int run = 0; run < runs; ++run) {
            srand(static_cast<unsigned>(run));
            brain->NewBombingRun();
            // From 30 m ahead to 30 m behind, a frame at a time.
            for (float ahead = 30.0f; ahead > -30.0f; ahead -= step) {
                target->m_position = bot->m_position + YVector(c.side, -5.0f, ahead);
                if (!brain->ReleaseTest()) continue;
                ++released;
                late += ahead < v * 0.5f;
                EXPECT_LE(ahead, v * (0.5f + 0.1f * spread) + step) << "no earlier than the spread allows";
                break;
            }
        }
        EXPECT_EQ(released, runs) << "every run releases";
        if (c.side == 0.0f && spread > 0) {
            // The draws below the centre of the spread: spread of 2 * spread + 1.
            const float share = static_cast<float>(spread) / static_cast<float>(2 * spread + 1);
            EXPECT_GT(late, runs * share * 0.6f) << "the late end of the spread is reached";
        }
        brain->m_target = nullptr;
    }
}

// A stronger pilot lets its balloons go the more evenly: flown in over a
// target at 20 m/s, a frame at a time, the span of the points where its runs
// release (200 runs, each with its own error) narrows skill by skill, by
// more than a tenth of a second's flight each step.
TEST_F(Bots, TheReleasePointsOfAStrongerPilotLieCloserTogether)
{
    const float v = 20.0f, step = v * 0.02f;
    float spans[5] = {};
    for (int skill = 0; skill <= 4; ++skill) {
        YBotPlane* bot = Bot(YBotAI::TaskBalloonDrop, skill * 2);
        YBotAI* brain = bot->GetBrain();
        YTarget* target = new YTarget;
        m_world.AddActor(target);
        brain->m_target = target;
        bot->m_velocity = YVector(0.0f, 0.0f, v);
        float earliest = -1e9f, latest = 1e9f;
        for (int run = 0; run < 200; ++run) {
            brain->NewBombingRun();
            for (float ahead = 30.0f; ahead > -30.0f; ahead -= step) {
                target->m_position = bot->m_position + YVector(0.0f, -5.0f, ahead);
                if (!brain->ReleaseTest()) continue;
                earliest = std::max(earliest, ahead);
                latest = std::min(latest, ahead);
                break;
            }
        }
        spans[skill] = earliest - latest;
        printf("skill %d: releases from %.1f to %.1f m short of the target, a span of %.1f m\n", skill, earliest, latest,
               spans[skill]);
        brain->m_target = nullptr;
    }
    for (int skill = 1; skill <= 4; ++skill)
        EXPECT_LT(spans[skill], spans[skill - 1] - 0.1f * v) << "skill " << skill << " against the one below";
    EXPECT_GT(spans[4], 0.0f) << "the hardest too lets go at its own error";
}

// The near-target byte gates the look-ahead: the distance to a target plane,
// else to the local player's plane, below 350 m.
TEST_F(Bots, NearTargetByteFollowsTheNearerPlaneWithin350Metres)
{
    const struct {
        bool targetIsPlane;  // else a ground target
        float targetAway, playerAway;  // metres along z; player < 0: none
        int near;
    } rows[] = {
        {true, 349.0f, 1000.0f, 1}, {true, 351.0f, 10.0f, 0},   // the target plane decides
        {false, 10.0f, 349.0f, 1},  {false, 10.0f, 351.0f, 0},  // else the player's plane
        {false, 10.0f, -1.0f, 0},                               // neither
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.targetAway) + " " + std::to_string(row.playerAway));
        YBotPlane* bot = Bot(YBotAI::TaskDogfight, 8);
        YBotAI* brain = bot->GetBrain();
        bot->m_nearTarget = row.near ? 0 : 1;
        YActor* target = nullptr;
        if (row.targetIsPlane) {
            target = Plane();
        } else {
            target = new YTarget;
            m_world.AddActor(target);
        }
        target->m_position = bot->m_position + YVector(0.0f, 0.0f, row.targetAway);
        bot->m_vectorA = target->m_position;
        brain->m_target = target;
        e->m_localClient->m_plane = nullptr;
        if (row.playerAway >= 0.0f) LocalPlane()->m_position = bot->m_position + YVector(0.0f, 0.0f, row.playerAway);
        brain->Think(0.02f);
        EXPECT_EQ(bot->m_nearTarget, row.near);
        e->m_localClient->m_plane = nullptr;
    }
}

// The engine levels of the skills outside a manoeuvre, by their rules and
// not by the table's numbers: the easier four, trailing the player on score
// in the race, balloon drop and Tunnix, speed up by a share that grows with
// the skill (none for the easiest), else run at their own level, and in the
// dogfight at their own level once the target plane is in their fire range,
// faster to close on it from further; the hard bot matches a target plane
// within its fire range, closes on one further off at more than full, holds
// its own level while it breaks away, and never drops below the cruise
// level of the plane (170).
TEST_F(Bots, ThrottleFollowsScoreAndTheOpponent)
{
    const int kCruise = 170, kFull = 255;
    // The engine level the bot of the level sets, with the player's plane at
    // `away` metres ahead flying at `targetThrottle`.
    auto level = [this](int gameLevel, int task, int botScore, int playerScore, float away = 100.0f,
                        int targetThrottle = 0, bool evading = false) {
        YBotPlane* bot = Bot(task, gameLevel);
        YBotAI* brain = bot->GetBrain();
        YPlane* player = LocalPlane();
        player->m_score = playerScore;
        player->m_throttle = targetThrottle;
        player->m_position = bot->m_position + YVector(0.0f, 0.0f, away);
        bot->m_score = botScore;
        brain->m_target = player;
        brain->m_takingOff = 0;
        brain->m_manoeuvreSide = -1;
        brain->m_evadeWanted = evading ? 1 : 0;
        bot->SetEngineLevel(0);
        brain->SetThrottle();
        e->m_localClient->m_plane = nullptr;
        return bot->m_engineLevel;
    };
    const int race = YBotAI::TaskAirRace;
    // The easiest never speeds up, trailing, level or leading.
    const int easiest = level(0, race, 200, 100);
    EXPECT_EQ(easiest, level(0, race, 0, 100));
    EXPECT_EQ(easiest, level(0, race, 100, 100));
    // The easier ones trail faster than they lead, in every game type but the
    // dogfight; a stronger one trails faster than a weaker one.
    int trailedBelow = easiest;
    for (int task : {YBotAI::TaskAirRace, YBotAI::TaskBalloonDrop, YBotAI::TaskTunnix}) {
        trailedBelow = easiest;
        for (int gameLevel : {2, 4, 6}) {
            SCOPED_TRACE("level " + std::to_string(gameLevel) + " task " + std::to_string(task));
            const int leading = level(gameLevel, task, 300, 100), trailing = level(gameLevel, task, 0, 100);
            EXPECT_GT(trailing, leading);
            EXPECT_LE(trailing, kFull);
            EXPECT_GT(trailing, trailedBelow);
            trailedBelow = trailing;
        }
    }
    // The hardest races no slower than the skill below, trailing or leading.
    EXPECT_GE(level(8, race, 300, 100), level(6, race, 300, 100));
    EXPECT_GE(level(9, race, 0, 100), level(6, race, 0, 100));
    // Dogfight, an easier skill: its own level in reach, faster out of it.
    const int dogfight = YBotAI::TaskDogfight;
    EXPECT_EQ(level(4, dogfight, 0, 100, 10.0f), level(4, race, 300, 100));
    EXPECT_GT(level(4, dogfight, 0, 100, 40.0f), level(4, dogfight, 0, 100, 10.0f));
    // The hard bot: the target's throttle in reach, never below cruise; more
    // than full closing from out of reach; its own level breaking away.
    EXPECT_EQ(200, level(8, dogfight, 0, 0, 20.0f, 200));
    EXPECT_EQ(kCruise, level(8, dogfight, 0, 0, 20.0f, 60));
    EXPECT_GT(level(8, dogfight, 0, 0, 60.0f, 60), kFull);
    EXPECT_GT(level(8, dogfight, 0, 0, 40.0f, 60), kFull);
    EXPECT_EQ(level(8, race, 300, 100), level(8, dogfight, 0, 0, 20.0f, 200, true));
    EXPECT_EQ(level(9, race, 300, 100), level(9, dogfight, 0, 0, 40.0f, 60, true));
}

// The hard bot fires at planes only; the easier ones at any target in their
// cone and range.
TEST_F(Bots, OnlyTheHardBotHoldsFireAtATargetThatIsNoPlane)
{
    for (int level : {0, 2, 4, 6, 8}) {
        SCOPED_TRACE(level);
        YBotPlane* bot = Bot(YBotAI::TaskDogfight, level);
        YBotAI* brain = bot->GetBrain();
        YTarget* target = new YTarget;
        m_world.AddActor(target);
        target->m_position = bot->m_position + YVector(0.0f, 0.0f, 3.0f);
        brain->m_target = target;
        brain->m_yawToAim = 0.0f;
        bot->m_ammo = 10;
        bot->m_shotTimer = 0;
        brain->TryFire();
        EXPECT_EQ(bot->m_paintballsFired, level == 8 ? 0 : 1);
    }
}

// The fire cone is measured to where the target plane is when the bot would
// fire, not to the aim point of the last target update: a plane that has
// since crossed into the cone is fired at, one that has left it is not.
TEST_F(Bots, TheFireConeLooksAtTheTargetWhereItIsNow)
{
    const struct {
        int level;
        float wasDegrees, nowDegrees;  // off the nose at the target update, and now
        bool fires;
    } rows[] = {
        {4, 12.0f, 0.0f, true}, {4, 0.0f, 12.0f, false}, {6, 8.0f, 1.0f, true},
        {6, 1.0f, 8.0f, false}, {8, 6.0f, 0.5f, true},  {8, 0.5f, 6.0f, false},
    };
    YPlane* player = LocalPlane();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.level) + ": " + std::to_string(row.wasDegrees) + " then " +
                     std::to_string(row.nowDegrees));
        YBotPlane* bot = Bot(YBotAI::TaskDogfight, row.level);
        YBotAI* brain = bot->GetBrain();
        bot->m_angles = YVector();
        bot->m_ammo = 10;
        bot->m_shotTimer = 0;
        const float range = YBotAI::kSkills[row.level / 2].fireRange - 3.0f;
        auto offNose = [&](float degrees) {
            const float a = degrees / 57.29578f;
            return bot->m_position + YVector(std::sin(a), 0.0f, std::cos(a)) * range;
        };
        player->m_position = offNose(row.wasDegrees);
        brain->UpdateTarget();
        ASSERT_EQ(brain->m_target, player);
        player->m_position = offNose(row.nowDegrees);
        int turn = 0, climb = 0;
        brain->Decide(turn, climb);
        EXPECT_EQ(bot->m_paintballsFired, row.fires ? 1 : 0);
    }
}

TEST_F(Bots, AimAnglesOfAZeroDirectionAreZero)
{
    const YVector at(10.0f, 20.0f, 30.0f);
    const YVector a = YBotAI::AimAngles(at, YVector(10.0f, 40.0f, 0.0f), at);
    EXPECT_EQ(a, YVector());
    const YVector right = YBotAI::AimAngles(YVector(), YVector(), YVector(10.0f, 0.0f, 10.0f));
    EXPECT_NEAR(right.y, 45.0f, 1e-3);
    EXPECT_NEAR(right.x, 0.0f, 1e-3);
    const YVector up = YBotAI::AimAngles(YVector(), YVector(0.0f, 90.0f, 0.0f), YVector(10.0f, 10.0f, 0.0f));
    EXPECT_NEAR(up.x, 45.0f, 1e-3);
    EXPECT_NEAR(up.y, 0.0f, 1e-3);
    // A bot resting at its own aim point (no target) steers with angles 0.
    YBotPlane* bot = Bot();
    bot->GetBrain()->m_target = bot;
    bot->m_vectorA = bot->m_position;
    int turn = 0, climb = 0;
    bot->GetBrain()->Decide(turn, climb);
    EXPECT_EQ(bot->GetBrain()->m_yawToAim, 0.0f);
    EXPECT_EQ(bot->GetBrain()->m_pitchToAim, 0.0f);
}

TEST_F(Bots, DisruptedBotNeitherSteersNorPresses)
{
    YBotPlane* bot = Bot(YBotAI::TaskAirRace, 8);
    bot->GetBrain()->m_target = Plane();
    bot->m_vectorA = bot->m_position + YVector(50.0f, 0.0f, 10.0f);
    bot->m_disrupted = 1;
    bot->GetBrain()->m_nextLookAhead = ~0u;
    bot->GetBrain()->Think(0.02f);
    EXPECT_TRUE(g_presses.empty());
}

// ---------------------------------------------------------------- target choice

TEST_F(Bots, EmptiedEntriesAreSkippedInEverySearch)
{
    YBotPlane* bot = Bot(YBotAI::TaskTunnix, 8);
    YBotAI* brain = bot->GetBrain();
    bot->m_angles = YVector();
    // First entries emptied (taken), then a live one ahead.
    e->m_balloons->AddTail(static_cast<YBalloon*>(nullptr));
    e->m_tunnixes->AddTail(static_cast<YTunnix*>(nullptr));
    e->m_goals->AddTail(static_cast<YGoal*>(nullptr));
    e->m_targets->AddTail(static_cast<YTarget*>(nullptr));
    e->m_powerUps->AddTail(static_cast<YPowerUp*>(nullptr));
    const YVector ahead = bot->m_position + YVector(0.0f, 0.0f, 100.0f);
    YBalloon* balloon = new YBalloon(nullptr, ahead, YBalloon::Red, true, 0.0f);
    YTunnix* ball = new YTunnix(ahead, YTunnix::Yellow, true);
    YGoal* goal = new YGoal;
    goal->m_position = ahead;
    YTarget* target = new YTarget;
    target->m_position = ahead;
    YPowerUp* ammo = new YPowerUp(ahead, YPowerUp::BBAmmo, true);
    for (YActor* a : std::initializer_list<YActor*>{balloon, ball, goal, target, ammo}) m_world.AddActor(a);
    e->m_balloons->AddTail(balloon);
    e->m_tunnixes->AddTail(ball);
    e->m_goals->AddTail(goal);
    e->m_targets->AddTail(target);
    e->m_powerUps->AddTail(ammo);
    EXPECT_EQ(brain->NearestBalloon(), balloon);
    EXPECT_EQ(brain->NearestTunnix(), ball);
    EXPECT_EQ(brain->NearestGoal(), goal);
    EXPECT_EQ(brain->NearestTarget(), target);
    EXPECT_EQ(brain->NearestAmmo(), ammo);
    // All emptied: nothing, and no fallback reads an empty entry.
    e->CreatePopulationLists();
    e->m_goals->AddTail(static_cast<YGoal*>(nullptr));
    e->m_targets->AddTail(static_cast<YTarget*>(nullptr));
    EXPECT_EQ(brain->NearestGoal(), nullptr);
    EXPECT_EQ(brain->NearestTarget(), nullptr);
    EXPECT_EQ(brain->NearestBalloon(), nullptr);
}

TEST_F(Bots, NearestSearchesAndTheirFallbacks)
{
    YBotPlane* bot = Bot(YBotAI::TaskBalloonDrop, 8);
    YBotAI* brain = bot->GetBrain();
    bot->m_angles = YVector();
    auto goalAt = [&](const YVector& offset) {
        YGoal* g = new YGoal;
        g->m_position = bot->m_position + offset;
        m_world.AddActor(g);
        e->m_goals->AddTail(g);
        return g;
    };
    YGoal* behind = goalAt(YVector(0.0f, 0.0f, -100.0f));  // out of sight
    YGoal* far = goalAt(YVector(0.0f, 0.0f, 200.0f));
    YGoal* near = goalAt(YVector(10.0f, 0.0f, 100.0f));
    EXPECT_EQ(brain->NearestGoal(), near) << "a later, nearer visible one replaces the first";
    near->m_position = bot->m_position + YVector(0.0f, 0.0f, -120.0f);
    far->m_position = bot->m_position + YVector(0.0f, 0.0f, -200.0f);
    EXPECT_EQ(brain->NearestGoal(), behind) << "none visible: the first goal";

    // Ground targets: hit ones never qualify; with none open the first.
    auto targetAt = [&](const YVector& offset, bool hit) {
        YTarget* t = new YTarget;
        t->m_position = bot->m_position + offset;
        t->m_hitByBot = hit ? 1 : 0;
        m_world.AddActor(t);
        e->m_targets->AddTail(t);
        return t;
    };
    YTarget* hit = targetAt(YVector(0.0f, -40.0f, 60.0f), true);
    YTarget* open = targetAt(YVector(0.0f, -40.0f, 150.0f), false);
    EXPECT_EQ(brain->NearestTarget(), open);
    open->m_hitByBot = 1;
    EXPECT_EQ(brain->NearestTarget(), hit) << "fallback: the first target";
}

// The easy skills let the player go at a choice by the hits they have
// taken; unhurt, only a player within their reach, the easiest the more.
TEST_F(Bots, DogfightDropTableOfTheEasySkills)
{
    YPlane* player = LocalPlane();
    // Of 1000 retargets, how often the skill keeps the player.
    auto kept = [&](int skill, int hits, bool inReach) {
        YBotPlane* bot = Bot(YBotAI::TaskDogfight, skill * 2);
        YBotAI* brain = bot->GetBrain();
        bot->m_hitCount = hits;
        bot->m_ammo = 5;
        player->m_position = bot->m_position + YVector(0.0f, 0.0f, inReach ? 5.0f : 300.0f);
        int count = 0;
        srand(4);
        for (int i = 0; i < 1000; ++i) {
            brain->m_target = player;
            brain->ChooseDogfight();
            count += brain->m_target == player;
        }
        return count;
    };
    const struct {
        int skill, hits;
        bool inReach;           // the player 5 m ahead, else 300 m off
        int keptMin, keptMax;  // of 1000 retargets
    } rows[] = {
        {0, 0, false, 1000, 1000}, {1, 0, false, 1000, 1000}, {0, 1, false, 340, 460}, {0, 1, true, 340, 460},
        {0, 2, false, 540, 660},   {0, 3, false, 740, 860},   {0, 4, false, 975, 1000}, {0, 5, true, 1000, 1000},
        {2, 0, true, 1000, 1000},
    };
    for (const auto& row : rows) {
        const int count = kept(row.skill, row.hits, row.inReach);
        EXPECT_GE(count, row.keptMin) << row.skill << " hits " << row.hits << (row.inReach ? " in reach" : "");
        EXPECT_LE(count, row.keptMax) << row.skill << " hits " << row.hits << (row.inReach ? " in reach" : "");
    }
    // Unhurt, a player in reach is let go now and then, the more often the
    // easier the skill.
    const int easiest = kept(0, 0, true), next = kept(1, 0, true);
    EXPECT_LT(easiest, next);
    EXPECT_LT(next, 1000);
}

// Further off than twice its reach the dogfight bot steers for where the
// player's plane will be once it has flown that near at its own speed;
// nearer it steers for the plane itself.
TEST_F(Bots, TheDogfightAimCutsOffAFarPlaneAndPointsAtANearOne)
{
    const struct {
        int level;
        float away;  // metres ahead of the bot
    } rows[] = {{0, 100.0f}, {0, 29.0f}, {4, 100.0f}, {8, 100.0f}, {8, 60.0f}, {8, 49.0f}};
    YPlane* player = LocalPlane();
    for (const auto& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.level) + ", " + std::to_string(row.away) + " m");
        YBotPlane* bot = Bot(YBotAI::TaskDogfight, row.level);
        YBotAI* brain = bot->GetBrain();
        bot->m_hitCount = 5;  // the easy skills never let a plane go then
        bot->m_ammo = 5;
        player->m_position = bot->m_position + YVector(0.0f, 0.0f, row.away);
        player->m_velocity = YVector(12.0f, 0.0f, 0.0f);  // across the bot's nose
        brain->UpdateTarget();
        ASSERT_EQ(brain->m_target, player);
        const float reach = YBotAI::kSkills[bot->GetSkill()].fireRange;
        const float beyond = std::max(0.0f, row.away - 2.0f * reach);
        const float ahead = 12.0f * beyond / bot->GetSpeed();
        EXPECT_NEAR(bot->m_vectorA.x, player->m_position.x + ahead, 0.05f);
        EXPECT_NEAR(bot->m_vectorA.z, player->m_position.z, 0.05f);
        EXPECT_NEAR(bot->m_vectorA.y, player->m_position.y, 0.05f);
        bot->MarkForDestruction();
        Purge();
    }
}

TEST_F(Bots, OutOfAmmunitionHeadsForAmmunition)
{
    YPlane* player = LocalPlane();
    player->m_position = YVector(100.0f, 50.0f, 300.0f);
    YBotPlane* bot = Bot(YBotAI::TaskDogfight, 8);
    YBotAI* brain = bot->GetBrain();
    bot->m_angles = YVector();
    YPowerUp* tornado = new YPowerUp(bot->m_position + YVector(0.0f, 0.0f, 60.0f), YPowerUp::Tornado, true);
    YPowerUp* ammo = new YPowerUp(bot->m_position + YVector(20.0f, 0.0f, 120.0f), YPowerUp::BBAmmo, true);
    for (YPowerUp* p : {tornado, ammo}) {
        m_world.AddActor(p);
        e->m_powerUps->AddTail(p);
    }
    bot->m_vectorA = bot->m_position;  // no detour range
    bot->m_ammo = 3;
    brain->UpdateTarget();
    EXPECT_EQ(bot->GetBrain()->m_target, player);
    bot->m_ammo = 0;
    bot->m_vectorA = bot->m_position;
    brain->UpdateTarget();
    EXPECT_EQ(bot->GetBrain()->m_target, ammo) << "the nearer tornado is not ammunition";
    EXPECT_EQ(bot->m_vectorA, ammo->m_position);
}

TEST_F(Bots, TunnixBotBanksFiveBallsAtTheNearestGoal)
{
    YBotPlane* bot = Bot(YBotAI::TaskTunnix, 8);
    YBotAI* brain = bot->GetBrain();
    bot->m_angles = YVector();
    YTunnix* ball = new YTunnix(bot->m_position + YVector(0.0f, 0.0f, 40.0f), YTunnix::Yellow, true);
    YGoal* goal = new YGoal;
    goal->m_position = bot->m_position + YVector(0.0f, 0.0f, 150.0f);
    m_world.AddActor(ball);
    m_world.AddActor(goal);
    e->m_tunnixes->AddTail(ball);
    e->m_goals->AddTail(goal);
    bot->m_heldPowerUp = nullptr;
    bot->m_tunnixCount = 4;
    brain->UpdateTarget();
    EXPECT_EQ(bot->GetBrain()->m_target, ball);
    bot->m_tunnixCount = 5;
    brain->UpdateTarget();
    EXPECT_EQ(bot->GetBrain()->m_target, goal);
    // No ball left: the goal.
    bot->m_tunnixCount = 1;
    e->m_tunnixes->SetAt(e->m_tunnixes->GetHeadPosition(), nullptr);
    brain->UpdateTarget();
    EXPECT_EQ(bot->GetBrain()->m_target, goal);
}

// With four balls aboard a Tunnix bot banks them at a goal nearer than the
// next ball; with fewer, or with the goal beyond the ball, it takes the ball.
TEST_F(Bots, TunnixBotBanksFourAtAGoalNearerThanTheFifthBall)
{
    YBotPlane* bot = Bot(YBotAI::TaskTunnix, 8);
    YBotAI* brain = bot->GetBrain();
    bot->m_angles = YVector();
    bot->m_heldPowerUp = nullptr;
    YTunnix* ball = new YTunnix(bot->m_position + YVector(0.0f, 0.0f, 90.0f), YTunnix::Yellow, true);
    YGoal* goal = new YGoal;
    m_world.AddActor(ball);
    m_world.AddActor(goal);
    e->m_tunnixes->AddTail(ball);
    e->m_goals->AddTail(goal);
    const struct {
        int carried;
        YVector goalAt;
        bool banks;
    } rows[] = {
        {4, YVector(-50.0f, 0.0f, 20.0f), true},   // nearer, off to one side
        {4, YVector(0.0f, 0.0f, -70.0f), true},    // nearer, behind
        {4, YVector(60.0f, 0.0f, 90.0f), false},   // beyond the ball
        {3, YVector(-50.0f, 0.0f, 20.0f), false},  // the fifth is not next
        {1, YVector(0.0f, 0.0f, 10.0f), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.carried) + " carried, goal at " + std::to_string(int(row.goalAt.x)) + " " +
                     std::to_string(int(row.goalAt.z)));
        goal->m_position = bot->m_position + row.goalAt;
        bot->m_tunnixCount = row.carried;
        brain->SetTarget(nullptr);
        brain->UpdateTarget();
        EXPECT_EQ(brain->m_target, row.banks ? static_cast<YActor*>(goal) : static_cast<YActor*>(ball));
    }
}

TEST_F(Bots, FlashedRaceBotFliesLevelAndResumesItsWaypoint)
{
    YBotPlane* bot = Bot(YBotAI::TaskAirRace, 8);
    YBotAI* brain = bot->GetBrain();
    bot->m_heldPowerUp = nullptr;
    std::vector<YWaypoint*> course;
    for (int i = 0; i < 3; ++i) {
        YWaypoint* w = new YWaypoint;
        w->m_position = bot->m_position + YVector(0.0f, 0.0f, 100.0f * (i + 1));
        m_world.AddActor(w);
        e->m_waypoints->AddTail(w);
        course.push_back(w);
    }
    brain->UpdateTarget();
    EXPECT_EQ(bot->GetBrain()->m_target, course[1]) << "the second waypoint of the list";
    bot->m_flashed = 1;
    brain->UpdateTarget();
    EXPECT_EQ(bot->GetBrain()->m_target, bot);
    EXPECT_EQ(bot->m_vectorA, bot->m_position);
    EXPECT_EQ(brain->m_savedTarget, course[1]);
    g_presses.clear();
    bot->m_angles = YVector(0.0f, 0.0f, 0.0f);
    brain->m_nextLookAhead = ~0u;
    brain->Think(0.02f);
    EXPECT_TRUE(g_presses.empty()) << "flies level";
    bot->m_flashed = 0;
    brain->UpdateTarget();
    EXPECT_EQ(bot->GetBrain()->m_target, course[1]);

    // Fewer than two waypoints: no target, and nothing fails.
    e->CreatePopulationLists();
    e->m_waypoints->AddTail(course[0]);
    brain->m_savedTarget = nullptr;
    bot->GetBrain()->m_target = nullptr;
    brain->UpdateTarget();
    EXPECT_EQ(bot->GetBrain()->m_target, bot);
}

TEST_F(Bots, NoRulesReadsAsStateZero)
{
    e->m_rules = nullptr;
    YBotPlane* bot = Bot(YBotAI::TaskBalloonDrop, 4);
    YBalloon* balloon = new YBalloon(nullptr, bot->m_position + YVector(0.0f, 0.0f, 50.0f), YBalloon::Red, true, 0.0f);
    m_world.AddActor(balloon);
    e->m_balloons->AddTail(balloon);
    e->m_localClient->m_plane = nullptr;
    bot->GetBrain()->UpdateTarget();
    EXPECT_EQ(bot->GetBrain()->m_target, bot) << "balloon drop outside states 2 and 4: no target";
    bot->GetBrain()->Think(0.02f);
    e->m_rules = &m_rules;
}

TEST_F(Bots, TargetsAreForgottenWhenTheyGo)
{
    YBotPlane* bot = Bot(YBotAI::TaskBalloonDrop, 4);
    YBotAI* brain = bot->GetBrain();
    m_rules.m_state = YGameRules::StateRun;
    bot->m_angles = YVector();
    YBalloon* balloon = new YBalloon(nullptr, bot->m_position + YVector(0.0f, 0.0f, 50.0f), YBalloon::Red, true, 0.0f);
    m_world.AddActor(balloon);
    e->m_balloons->AddTail(balloon);
    brain->UpdateTarget();
    ASSERT_EQ(bot->GetBrain()->m_target, balloon);
    brain->m_savedTarget = balloon;
    // Popped: its entry is emptied and the world deletes it.
    YActorServices::EmptyEntry(e->m_balloons, balloon);
    balloon->MarkForDestruction();
    Purge();
    EXPECT_EQ(bot->GetBrain()->m_target, nullptr);
    EXPECT_EQ(brain->m_savedTarget, nullptr);
    // The next frames read no freed actor (AddressSanitizer watches).
    brain->m_nextLookAhead = ~0u;
    brain->Think(0.02f);
    brain->UpdateTarget();
    EXPECT_EQ(bot->GetBrain()->m_target, bot);
}

// ---------------------------------------------------------------- the bear

namespace {

class BearDouble : public YBotAIBear {
public:
    BearDouble(YActor* bear) : YBotAIBear(bear, nullptr) {}
    bool IsAnimating() override { return m_playing; }
    void StartAnimation(const char* name) override
    {
        m_started.push_back(name);
        m_playing = true;
    }
    void StopAnimation() override
    {
        ++m_stops;
        m_playing = false;
    }
    int AnimationKey(const char*) override { return m_key; }
    bool CanSee(YActor*) override { return m_clear; }
    void PlaySound(const char* name) override { m_sounds.push_back(name); }
    bool m_playing = false;
    bool m_clear = true;
    int m_key = 0;
    int m_stops = 0;
    std::vector<std::string> m_started;
    std::vector<std::string> m_sounds;
};

}  // namespace

TEST_F(Bots, BearAttacksOnlyWithAClearTrace)
{
    YActor* bear = new YActor;
    m_world.AddActor(bear);
    YPlane* plane = LocalPlane();
    bear->m_target = plane;
    plane->m_position = bear->m_position + YVector(4.0f, 0.0f, 0.0f);
    BearDouble brain(bear);
    brain.m_clear = false;
    srand(1);
    brain.Think();
    ASSERT_EQ(brain.m_started.size(), 1u);
    EXPECT_TRUE(brain.m_started[0] == "idle_one" || brain.m_started[0] == "idle_two") << "behind a rock: idles";
    EXPECT_EQ(YBotAIBear::s_idling, 1);
    brain.m_clear = true;
    brain.Think();
    EXPECT_EQ(brain.m_stops, 1) << "the idle animation is stopped for the attack";
    ASSERT_EQ(brain.m_started.size(), 2u);
    EXPECT_EQ(brain.m_started[1].rfind("attack_0", 0), 0u) << brain.m_started[1];
    EXPECT_LE(brain.m_animation, YBotAIBear::AnimAttack3);
    plane->m_position = bear->m_position + YVector(6.0f, 0.0f, 0.0f);
    brain.m_playing = false;
    brain.Think();
    EXPECT_EQ(brain.m_started.back().rfind("idle_", 0), 0u) << "out of reach: idles";
}

TEST_F(Bots, BearStartsANewAnimationOnlyWhenTheLastHasEnded)
{
    YActor* bear = new YActor;
    m_world.AddActor(bear);
    YPlane* plane = LocalPlane();
    bear->m_target = plane;
    plane->m_position = bear->m_position + YVector(2.0f, 0.0f, 0.0f);
    BearDouble brain(bear);
    YBotAIBear::s_idling = 0;
    int attacks[3] = {};
    srand(3);
    for (int i = 0; i < 300; ++i) {
        const size_t before = brain.m_started.size();
        brain.Think();
        EXPECT_LE(brain.m_started.size(), before + 1);
        if (brain.m_started.size() > before) ++attacks[brain.m_animation];
        if (i % 3 == 2) brain.m_playing = false;  // every third frame the animation ends
    }
    EXPECT_EQ(brain.m_started.size(), 100u) << "one start per ended animation";
    for (int a : attacks) EXPECT_GT(a, 15);
    // attack_01's sound plays at once; the others' at their key frame, once.
    brain.m_started.clear();
    brain.m_sounds.clear();
    brain.m_playing = false;
    brain.m_animation = YBotAIBear::AnimNone;
    while (brain.m_animation != YBotAIBear::AnimAttack3) {
        brain.m_playing = false;
        brain.m_sounds.clear();
        brain.m_key = 0;
        brain.Think();
    }
    for (int key : {9, 10, 10, 11}) {
        brain.m_key = key;
        brain.Think();
    }
    int swipes = 0;
    for (const auto& s : brain.m_sounds) swipes += s == "bear-attack02.wav";
    EXPECT_EQ(swipes, 1);
    // Nothing without a target or while the bear is out.
    int32_t health = 0;
    brain.SetActiveCount(&health);
    const size_t n = brain.m_started.size();
    brain.m_playing = false;
    brain.Think();
    EXPECT_EQ(brain.m_started.size(), n);
}

// Near the end a Tunnix bot goes only for a ball it can still carry to a
// goal in the time left: the yellow ball ahead, whose goal lies the long way
// back, is passed up for the blue one on the way to the goal.
TEST_F(Bots, TunnixBotNearTheEndTakesOnlyABallItCanStillBank)
{
    YBotPlane* bot = Bot(YBotAI::TaskTunnix, 8);
    YBotAI* brain = bot->GetBrain();
    bot->m_angles = YVector();
    bot->m_heldPowerUp = nullptr;
    const YVector at = bot->m_position;
    YTunnix* yellow = new YTunnix(at + YVector(0.0f, 0.0f, 40.0f), YTunnix::Yellow, true);
    YTunnix* blue = new YTunnix(at + YVector(60.0f, 0.0f, 0.0f), YTunnix::Blue, true);
    YGoal* goal = new YGoal;
    goal->m_position = at + YVector(80.0f, 0.0f, 0.0f);
    for (YActor* a : {static_cast<YActor*>(yellow), static_cast<YActor*>(blue), static_cast<YActor*>(goal)})
        m_world.AddActor(a);
    e->m_tunnixes->AddTail(yellow);
    e->m_tunnixes->AddTail(blue);
    e->m_goals->AddTail(goal);
    m_rules.m_state = YGameRules::StateRun;
    const struct {
        int secondsLeft;
        YActor* chosen;
    } rows[] = {{60, yellow}, {6, blue}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.secondsLeft) + " s left");
        ASSERT_LT(brain->SecondsToBank(blue, 30.0f), 6.0f);
        ASSERT_GT(brain->SecondsToBank(yellow, 30.0f), 6.0f);
        m_rules.m_secondsLeft = row.secondsLeft;
        brain->SetTarget(nullptr);
        brain->UpdateTarget();
        EXPECT_EQ(brain->m_target, row.chosen);
    }
}
