// How long a round lasts, as its clock shows it, through the real session,
// rules and world on the sample map "Meadow" at every game level: two
// minutes for a balloon drop's each part, a dogfight and Tunnix, fifteen
// for an air race; the clock counts down in game seconds.
#include <gtest/gtest.h>

#include <string>

#include "game/LevelRoundFixture.h"
#include "world/SessionFixture.h"

#if defined(RCV_DATA_DIR)
namespace {

// The plane's "restock" command: five balloon units, as popped balloons
// give, which take a balloon drop into its second part.
const int kRestock = 59;

class RoundLength : public LevelRound {
protected:
    // Ticks 20 ms at a time until the rules reach the state (or a limit).
    bool TickTill(int state, int limitSeconds)
    {
        for (int i = 0; i < limitSeconds * 50 && e->m_rules; ++i) {
            if (e->m_rules->m_state == state) return true;
            platform::Clock::Advance(20);
            m_session.Tick();
        }
        return e->m_rules && e->m_rules->m_state == state;
    }
};

TEST_F(RoundLength, TheClockStartsAtTheRoundsLengthAndCountsDownInSeconds)
{
    const struct {
        int type;
        const char* name;
        int seconds;
    } types[] = {{0, "balloon", 120}, {1, "dogfight", 120}, {2, "airrace", 900}, {3, "tunnix", 120}};
    for (const auto& type : types)
        for (int level = 0; level < 5; ++level) {
            SCOPED_TRACE(std::string(type.name) + " level " + std::to_string(level));
            Begin(type.type, type.name, level);
            ASSERT_TRUE(TickTill(YGameRules::StateRun, 30)) << "the round never began";
            EXPECT_EQ(type.seconds, e->m_rules->m_secondsLeft);
            for (int i = 0; i < 10 * 50; ++i) {
                platform::Clock::Advance(20);
                m_session.Tick();
            }
            ASSERT_EQ(YGameRules::StateRun, e->m_rules->m_state);
            EXPECT_NEAR(type.seconds - 10, e->m_rules->m_secondsLeft, 1);
            m_session.Action(YGameSession::ActionEnd);
        }
}

// A balloon drop's part two has a clock of its own, as long as part one's
// (the player holds balloons, as popping them gives).
TEST_F(RoundLength, ABalloonDropsSecondPartRunsTwoMinutesAfterTheFirst)
{
    Begin(0, "balloon", 0);
    ASSERT_TRUE(TickTill(YGameRules::StateRun, 30));
    LocalPlane()->OnCommand(kRestock, "", 1);
    const uint32_t began = e->m_gameClock;
    ASSERT_TRUE(TickTill(YGameRules::StateSecondRun, 130)) << "part one never ended";
    // Part one's two minutes, then the few seconds between the parts.
    EXPECT_NEAR(120 + YGameRules::PhaseSeconds, (e->m_gameClock - began) / 1000.0, 1.0);
    platform::Clock::Advance(20);
    m_session.Tick();
    EXPECT_NEAR(120, e->m_rules->m_secondsLeft, 1);
}

}  // namespace
#endif
