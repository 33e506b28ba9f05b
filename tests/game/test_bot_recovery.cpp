// The rival's recovery guard: its decision, a pure function of the facts it
// foresees, by a table; its recovery's controls from the plane's attitude;
// and its flight model against the bot plane's own flight on "Meadow",
// control by control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/PlaneFlightFixture.h"
#include "game/YBotAI.h"
#include "game/YBotPlane.h"
#include "game/YBotRecovery.h"
#include "game/YClientPhysics.h"
#include "game/YManeuvers.h"

namespace {

using Recovery = YBotRecovery;

// Facts with every recovery as clear as `all`.
Recovery::Facts FactsOf(bool engaged, float delayed, float bank, float all)
{
    Recovery::Facts f;
    f.engaged = engaged;
    f.delayed = delayed;
    f.present = -1.0f;
    f.margin = 0.75f;
    f.hysteresis = 0.75f;
    f.bank = bank;
    f.keptClearance = all;
    std::fill(f.clearance, f.clearance + Recovery::kLaws, all);
    return f;
}

}  // namespace

// Whether it acts: the recovery foreseen after one more look-ahead within the
// margin; engaged, within the margin and its hysteresis; never when every
// recovery it could fly strikes something standing there, nor when the
// course it is on stays clear.
TEST(BotRecoveryDecision, ItActsWhenTheDelayedRecoveryComesWithinItsMargin)
{
    const struct {
        bool engaged;
        float delayed, best;
        bool acts;
    } rows[] = {
        {false, 5.0f, 5.0f, false},  {false, 0.8f, 5.0f, false}, {false, 0.75f, 5.0f, true},
        {false, 0.2f, 2.0f, true},   {false, -1.0f, 2.0f, true}, {true, 1.4f, 2.0f, true},
        {true, 1.6f, 2.0f, false},   {true, -1.0f, 0.3f, true},  {false, -1.0f, -1.0f, false},
        {true, 0.1f, -1.0f, false},  {false, 0.1f, -0.5f, true},
    };
    for (const auto& row : rows) {
        Recovery::Facts f = FactsOf(row.engaged, row.delayed, 30.0f, row.best);
        EXPECT_EQ(Recovery::Decide(f).act, row.acts) << row.engaged << " " << row.delayed << " " << row.best;
        EXPECT_EQ(Recovery::Chooses(f), Recovery::Acts(f));
        // Its course flown on as it is, clear: it does not act.
        f.present = 1.6f;
        EXPECT_FALSE(Recovery::Decide(f).act) << row.engaged << " " << row.delayed << " " << row.best;
    }
}

// Which recovery: the clearest; on a tie the kept one when engaged, else the
// shorter way to level wings with the hardest pull. Each row makes one
// candidate clearest (or none) and names the side, pull and bank chosen.
TEST(BotRecoveryDecision, ItFliesTheClearestRecoveryTheShorterWayOnATie)
{
    const struct {
        float bank;
        bool engaged;
        int clearest;  // -1 none: a tie
        int side;
        float pullBank, turnBank, climb, pull;
        bool pullFirst;
    } rows[] = {
        {40.0f, false, -1, -1, 90.0f, 0.0f, 30.0f, 1.0f, false},   // the shorter way from a right bank: "tright"
        {-40.0f, false, -1, 1, 90.0f, 0.0f, 30.0f, 1.0f, false},   // from a left bank: "tleft"
        {2.0f, false, -1, 0, 90.0f, 0.0f, 30.0f, 1.0f, false},     // level: no roll
        {40.0f, false, 2, -1, 30.0f, 0.0f, 30.0f, 1.0f, false},    // pulling within the least bank
        {40.0f, false, 3, -1, 90.0f, 0.0f, 30.0f, 0.5f, false},    // a half pull
        {40.0f, false, 4, 1, 90.0f, 0.0f, 30.0f, 1.0f, false},     // the longer way
        {170.0f, false, 5, 1, 60.0f, 0.0f, 30.0f, 1.0f, false},    // nearly inverted, the longer way round
        {40.0f, false, 8, 0, 90.0f, 60.0f, 30.0f, 1.0f, false},    // a turn on to the bank's side
        {40.0f, false, 9, 0, 90.0f, -60.0f, 30.0f, 1.0f, false},   // a turn to the other side
        {-40.0f, false, 8, 0, 90.0f, -60.0f, 30.0f, 1.0f, false},
        {40.0f, false, 10, 0, 90.0f, 0.0f, 60.0f, 1.0f, false},    // the steep climb
        {40.0f, false, 11, 0, 90.0f, 0.0f, 30.0f, 1.0f, true},     // the pull before the roll
        {40.0f, true, -1, 1, 30.0f, 0.0f, 30.0f, 1.0f, false},     // engaged: the kept one
        {40.0f, true, 6, 1, 30.0f, 0.0f, 30.0f, 1.0f, false},      // the longer way's, as kept
        {40.0f, true, 0, -1, 90.0f, 0.0f, 30.0f, 1.0f, false},     // clearer than the kept one
    };
    for (const auto& row : rows) {
        Recovery::Facts f = FactsOf(row.engaged, 0.0f, row.bank, 1.0f);
        f.kept.side = 1;
        f.kept.pullBank = 30.0f;
        if (row.clearest >= 0) f.clearance[row.clearest] = 3.0f;
        const Recovery::Decision d = Recovery::Decide(f);
        SCOPED_TRACE("bank " + std::to_string(row.bank) + ", clearest " + std::to_string(row.clearest));
        ASSERT_TRUE(d.act);
        EXPECT_EQ(d.law.side, row.side);
        EXPECT_EQ(d.law.pullBank, row.pullBank);
        EXPECT_EQ(d.law.bank, row.turnBank);
        EXPECT_EQ(d.law.climb, row.climb);
        EXPECT_EQ(d.law.pull, row.pull);
        EXPECT_EQ(d.law.pullFirst, row.pullFirst);
    }
    // A candidate clearer by less than a tie does not move it.
    Recovery::Facts f = FactsOf(false, 0.0f, 40.0f, 1.0f);
    f.clearance[6] = 1.005f;
    EXPECT_EQ(Recovery::Decide(f).law.side, -1);
}

// The recovery's controls from the attitude: full throttle; the nose near
// the vertical below, a pull, the wings rolling only toward the nearer of
// upright and upside down; otherwise the law's roll to its bank and a pull up
// to its climb while the bank is within the law's.
TEST(BotRecoveryDecision, TheRecoveryPullsFirstNoseDownAndOtherwiseRollsLevelPullingAsTheBankAllows)
{
    const struct {
        float pitch, bank;
        int side;
        float pullBank, turnBank;
        int roll;
        float pull;
    } rows[] = {
        {-80.0f, 60.0f, 1, 60.0f, 0.0f, -1, 1.0f},     // straight down: pull, roll toward upright
        {-80.0f, 150.0f, -1, 60.0f, 0.0f, 1, 1.0f},    // toward upside down, through the vertical
        {-80.0f, -150.0f, 1, 60.0f, 0.0f, -1, 1.0f},
        {-80.0f, 179.0f, 1, 60.0f, 0.0f, 0, 1.0f},
        {-80.0f, 1.0f, 1, 60.0f, 0.0f, 0, 1.0f},
        {-40.0f, 30.0f, -1, 60.0f, 0.0f, -1, 1.0f},    // within the law's bank: rolls and pulls
        {-40.0f, 80.0f, -1, 60.0f, 0.0f, -1, 0.0f},    // beyond it: only rolls
        {-40.0f, 80.0f, -1, 90.0f, 0.0f, -1, 1.0f},
        {-40.0f, 30.0f, 1, 60.0f, 0.0f, 1, 1.0f},      // the longer way
        {-40.0f, 2.0f, 1, 60.0f, 0.0f, 0, 1.0f},       // level: only pulls
        {35.0f, 2.0f, 0, 60.0f, 0.0f, 0, 0.0f},        // climbing past its climb: neither
        {-10.0f, 20.0f, 0, 90.0f, 60.0f, 1, 1.0f},     // a turn: rolls on to its bank
        {-10.0f, 61.0f, 0, 90.0f, 60.0f, 0, 1.0f},
        {-10.0f, 20.0f, 0, 90.0f, -60.0f, -1, 1.0f},
    };
    for (const auto& row : rows) {
        Recovery::State s;
        s.angles = YVector(WrapAngle360(row.pitch), 0.0f, WrapAngle360(row.bank));
        Recovery::Law law;
        law.side = row.side;
        law.pullBank = row.pullBank;
        law.bank = row.turnBank;
        const Recovery::Control c = Recovery::Recover(s, law);
        SCOPED_TRACE("pitch " + std::to_string(row.pitch) + ", bank " + std::to_string(row.bank));
        EXPECT_EQ(c.roll, row.roll);
        EXPECT_EQ(c.pull, row.pull);
        EXPECT_EQ(c.engine, Recovery::kFullEngine);
    }
}

namespace {

class BotRecoveryFlight : public PlaneFlight {
protected:
    void SetUp() override
    {
        Start("Meadow");
        m_bot = new YBotPlane(YBotAI::TaskDogfight);
        m_bot->SetSpeedScale(0.5f);
        m_bot->m_flagsB &= ~YActor::FlagOnGround;
        // Flown by the test's controls alone.
        m_brain = m_bot->m_brain;
        m_bot->m_brain = nullptr;
    }
    void TearDown() override
    {
        m_bot->m_brain = m_brain;
        PlaneFlight::TearDown();
    }
    YBotPlane* m_bot = nullptr;
    YBotAI* m_brain = nullptr;
};

}  // namespace

// The foreseen flight is the plane's own: from slow and fast, level, banked,
// diving, nose down near the vertical and rolling, each constant control
// (roll either way or none, pulled always, every other frame or never, the
// throttle full or held) flown 2 s by the plane and by the model ends within
// centimetres and a degree or two of each other.
TEST_F(BotRecoveryFlight, TheForeseenFlightIsThePlanesOwn)
{
    const YClientPhysics& handling = *m_bot->GetHandling();
    const struct {
        float pitch, bank, rollRate;
        bool fast;
    } starts[] = {
        {0.0f, 0.0f, 0.0f, false}, {-30.0f, 60.0f, 0.0f, true}, {-60.0f, -120.0f, 0.0f, false},
        {-85.0f, 170.0f, 0.0f, true}, {-20.0f, 30.0f, 90.0f, false}, {20.0f, -90.0f, -60.0f, true},
    };
    const float cx = m_world.MapWidth() * 0.5f, cz = m_world.MapHeight() * 0.5f;
    float worstPlace = 0.0f, worstAngle = 0.0f;
    for (const auto& start : starts)
        for (int roll : {-1, 0, 1})
            for (float pull : {0.0f, 0.5f, 1.0f})
                for (int engine : {-1, 255}) {
                    SCOPED_TRACE("pitch " + std::to_string(start.pitch) + ", bank " + std::to_string(start.bank) +
                                 ", roll " + std::to_string(roll) + ", pull " + std::to_string(pull) + ", engine " +
                                 std::to_string(engine));
                    m_world.UnplaceActor(m_bot);
                    m_bot->m_position = m_bot->m_previousPosition =
                        YVector(cx, m_world.TerrainHeightAt(cx, cz) + 60.0f, cz);
                    m_world.PlaceActor(m_bot, &m_bot->m_position);
                    m_bot->m_crashState = YPlane::CrashNone;
                    m_bot->m_flagsB &= ~(YActor::FlagOnGround | YPlane::FlagCrashing | YPlane::FlagDown);
                    m_bot->m_angles = YVector(WrapAngle360(start.pitch), 30.0f, WrapAngle360(start.bank));
                    const float speed = start.fast ? handling.m_topAirSpeed : handling.m_minControlSpeed + 0.2f;
                    m_bot->m_velocity = m_bot->m_angles.FromAngles() * speed;
                    m_bot->m_engineLevel = 150;
                    m_bot->m_vectorB = YVector(0.0f, 0.0f, start.rollRate);
                    m_bot->m_lastTurnTime = m_engine->m_gameClock - 1000;
                    const Recovery::Handling h = Recovery::HandlingOf(*m_bot);
                    Recovery::State s = Recovery::StateOf(*m_bot, m_bot->m_vectorB, 1.0f);
                    Recovery::Control c;
                    c.roll = roll;
                    c.pull = pull;
                    c.engine = engine;
                    float carry = 0.0f, presses = 0.0f;
                    for (int i = 0; i < 100; ++i) {
                        // The verbs of this frame, the roll first; then the next frame.
                        if (engine >= 0) m_bot->SetEngineLevel(engine);
                        if (roll > 0) m_bot->m_maneuvers->TLeft(0.02f);
                        if (roll < 0) m_bot->m_maneuvers->TRight(0.02f);
                        presses += pull;
                        if (presses >= 1.0f - 0.001f) {
                            presses -= 1.0f;
                            m_bot->m_maneuvers->LDown(0.02f);
                        }
                        Recovery::Step(h, s, c, 0.02f, carry);
                        m_engine->m_gameClock += 20;
                        m_mechanical.Update(&m_world, 0.02f);
                        m_bot->Update(0.02f);
                    }
                    const float place = (s.position - m_bot->m_position).Length();
                    // The nose's way, which the angles name twice over near the vertical.
                    const YVector a = s.angles.FromAngles(), b = m_bot->m_angles.FromAngles();
                    const float angle = std::acos(std::max(-1.0f, std::min(1.0f, a.Dot(b)))) * 57.29578f;
                    worstPlace = std::max(worstPlace, place);
                    worstAngle = std::max(worstAngle, angle);
                    EXPECT_LT(place, 0.05f) << "metres apart";
                    EXPECT_LT(angle, 2.0f) << "degrees between the noses";
                    EXPECT_LT(std::fabs(s.velocity.Length() - m_bot->GetSpeed()), 0.01f);
                }
    printf("the foreseen flights end within %.3f m and %.2f degrees of the plane's own\n", worstPlace, worstAngle);
}
