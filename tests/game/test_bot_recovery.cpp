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

// A turn held is the plane's own: pulled every frame from a bank short of,
// near and past the vertical, rolling or not, the turn measured from the
// plane's first frame (as the rival measures it, from the angles) and held
// by the model keeps its nose within a degree of the plane's own for
// half a second, through the bank's swing of the pull. Its rates held as
// they are instead, the nose strays further wherever the bank changes.
TEST_F(BotRecoveryFlight, AHeldTurnFollowsThePlanesOwn)
{
    const YClientPhysics& handling = *m_bot->GetHandling();
    const float cx = m_world.MapWidth() * 0.5f, cz = m_world.MapHeight() * 0.5f;
    float worstTurn = 0.0f, worstRates = 0.0f;
    for (float bank : {30.0f, 80.0f, 120.0f, -60.0f})
        for (int roll : {0, 1}) {
            SCOPED_TRACE("bank " + std::to_string(bank) + ", roll " + std::to_string(roll));
            m_world.UnplaceActor(m_bot);
            m_bot->m_position = m_bot->m_previousPosition = YVector(cx, m_world.TerrainHeightAt(cx, cz) + 60.0f, cz);
            m_world.PlaceActor(m_bot, &m_bot->m_position);
            m_bot->m_crashState = YPlane::CrashNone;
            m_bot->m_flagsB &= ~(YActor::FlagOnGround | YPlane::FlagCrashing | YPlane::FlagDown);
            m_bot->m_angles = YVector(10.0f, 30.0f, WrapAngle360(bank));
            m_bot->m_velocity = m_bot->m_angles.FromAngles() * handling.m_topAirSpeed;
            m_bot->m_engineLevel = 255;
            m_bot->m_vectorB = YVector();
            m_bot->m_lastTurnTime = m_engine->m_gameClock - 1000;
            auto press = [&] {
                if (roll > 0) m_bot->m_maneuvers->TLeft(0.02f);
                m_bot->m_maneuvers->LDown(0.02f);
            };
            auto frame = [&] {
                m_engine->m_gameClock += 20;
                m_mechanical.Update(&m_world, 0.02f);
                m_bot->Update(0.02f);
            };
            // Two frames flown, the turn measured from the angles between them.
            press();
            frame();
            const YVector before = m_bot->m_angles;
            press();
            frame();
            const YVector turned(FoldAngle180(m_bot->m_angles.x - before.x), FoldAngle180(m_bot->m_angles.y - before.y),
                                 FoldAngle180(m_bot->m_angles.z - before.z));
            const Recovery::Handling h = Recovery::HandlingOf(*m_bot);
            const float since = 0.001f * static_cast<float>(m_engine->m_gameClock - m_bot->m_lastTurnTime);
            Recovery::State held = Recovery::StateOf(*m_bot, turned * 50.0f, since);
            Recovery::State asRates = held;
            const Recovery::Turn turn = Recovery::TurnOf(h, held);
            float carry = 0.0f;
            for (int i = 0; i < 25; ++i) {
                press();
                Recovery::Step(h, held, Recovery::Holding(h, held, turn), 0.02f, carry);
                Recovery::Control c;
                c.holdRates = true;
                c.rates = turned * 50.0f;
                Recovery::Step(h, asRates, c, 0.02f, carry);
                frame();
            }
            const YVector own = m_bot->m_angles.FromAngles();
            auto apart = [&](const Recovery::State& s) {
                const float cosine = std::max(-1.0f, std::min(1.0f, s.angles.FromAngles().Dot(own)));
                return std::acos(cosine) * 57.29578f;
            };
            worstTurn = std::max(worstTurn, apart(held));
            worstRates = std::max(worstRates, apart(asRates));
            EXPECT_LT(apart(held), 1.0f) << "degrees between the noses, the turn held";
        }
    printf("half a second on, the held turn's nose within %.2f degrees of the plane's, its rates held %.2f\n",
           worstTurn, worstRates);
    EXPECT_GT(worstRates, 2.0f * worstTurn) << "the rates held stray further";
}

// What stands there, by the standoff: flown level at a wall across its way
// that stands off to its right, the flight's clearance is the grass's when
// the wall's edge is further from the right wing tip than the standoff, half
// the standoff within it, and a strike when the wing tip meets the wall;
// with no standoff only the strike counts.
TEST(BotRecoveryClearance, AFlightWithinTheStandoffOfAWallIsClearByHalfOfIt)
{
    Recovery::Handling h;
    Recovery::Probe probe;
    probe.ground = [](float, float) { return 0.0f; };
    // The parts: nose, wing tips, tail, wheel (ahead, right, up).
    probe.parts = {YVector(0.4f, 0.0f, 0.0f), YVector(0.0f, -0.6f, 0.0f), YVector(0.0f, 0.6f, 0.0f),
                   YVector(-0.6f, 0.0f, 0.1f), YVector(0.1f, 0.0f, -0.2f)};
    Recovery::State s;
    s.position = YVector(0.0f, 10.0f, 0.0f);
    s.angles = YVector(0.0f, 0.0f, 0.0f);
    s.engine = 255;
    YVector ahead, right, up;
    Recovery::Frame(s.angles, ahead, right, up);
    s.velocity = ahead * 3.0f;
    auto level = [](const Recovery::State&, float) { return Recovery::Control(); };
    const struct {
        float gap;  // metres from the right wing tip to the wall's edge (negative: the tip meets it)
        float standoff, bare;  // the clearance with the standoff and without (10: the grass's)
    } rows[] = {{3.0f, 10.0f, 10.0f}, {1.0f, 10.0f, 10.0f}, {0.5f, 0.375f, 10.0f}, {0.1f, 0.375f, 10.0f},
                {-0.2f, -1.0f, -1.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE("the wall's edge " + std::to_string(row.gap) + " m beyond the wing tip");
        // The wall stands across the way 3 m ahead, from its edge out to the right.
        const float edge = 0.6f + row.gap;
        probe.blocked = [&](const YVector& from, const YVector& to) {
            const float a = (from - s.position).Dot(ahead) - 3.0f, b = (to - s.position).Dot(ahead) - 3.0f;
            if (a * b > 0.0f || a == b) return false;
            const YVector at = from + (to - from) * (a / (a - b));
            return (at - s.position).Dot(right) >= edge;
        };
        for (float standoff : {0.75f, 0.0f}) {
            probe.standoff = standoff;
            const float clear = Recovery::Clearance(h, s, level, 2.0f, probe);
            const float expected = standoff > 0.0f ? row.standoff : row.bare;
            if (expected >= 10.0f) EXPECT_GT(clear, 5.0f) << "standoff " << standoff;
            else EXPECT_FLOAT_EQ(clear, expected) << "standoff " << standoff;
        }
    }
}
