// The Tunnix rival's choice of ball as a round shows it, through the real
// session, rules and world on the sample map "Meadow", the player idle: a
// rival above the easiest keeps to the ball it chose until it has it, or
// until it can no longer bank it before the end (chosen again at every look,
// the nearest in sight changed as the plane turned, and two skills went for
// different balls by chance).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/YBotAI.h"
#include "game/YBotPlane.h"
#include "game/YTunnix.h"
#include "game/LevelRoundFixture.h"

#if defined(RCV_DATA_DIR)
namespace {

class BotTunnix : public LevelRound {
protected:
    void Begin(int level, unsigned seed)
    {
        platform::Seed::Fix(seed);
        LevelRound::Begin(3, "tunnix", level);
    }
    bool IsBall(const YActor* actor) const
    {
        if (!actor) return false;
        for (POSITION at = e->m_tunnixes ? e->m_tunnixes->GetHeadPosition() : nullptr; at;)
            if (e->m_tunnixes->GetNext(at) == actor) return true;
        return false;
    }
};

// One seed that puts the player on each of Meadow's four starts.
const unsigned kSeeds[] = {24757, 16838, 8919, 1000};

// The easiest makes for the nearest ball in sight, and leaves the one it
// made for as the plane turns.
TEST_F(BotTunnix, ARivalAboveTheEasiestKeepsToTheBallItChoseUntilItHasIt)
{
    for (int level = 0; level <= 9; level += 2) {
        int leftAtLevel = 0;
        for (unsigned seed : kSeeds) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            Begin(level, seed);
            YBotPlane* bot = Bot();
            ASSERT_NE(bot, nullptr);
            const YActor* chosen = nullptr;
            int switches = 0, balls = 0;
            for (int i = 0; i < 50 * 140 && e->m_rules && Bot(); ++i) {
                platform::Clock::Advance(20);
                m_session.Tick();
                bot = Bot();
                if (!bot || !e->m_rules || e->m_rules->m_state >= YGameRules::StateOver) break;
                const YActor* target = bot->GetBrain()->m_target;
                if (!IsBall(target)) continue;
                // Left for another ball while the one chosen still lies
                // there to be taken, and banked before the end.
                const float speed = std::max(bot->GetSpeed(), 1.0f);
                const float left = static_cast<float>(e->m_rules->m_secondsLeft);
                if (chosen && target != chosen && IsBall(chosen) &&
                    bot->GetBrain()->SecondsToBank(chosen, speed) <= left) {
                    ++switches;
                    printf("level %d seed %u: at %.1f s from the ball at (%.0f, %.0f) to the one at (%.0f, %.0f)\n",
                           level, seed, e->m_gameClock * 0.001f, chosen->m_position.x, chosen->m_position.z,
                           target->m_position.x, target->m_position.z);
                }
                balls += target != chosen;
                chosen = target;
            }
            m_session.Action(YGameSession::ActionEnd);
            EXPECT_GE(balls, 2) << "it goes for ball after ball";
            if (level > 0) {
                EXPECT_EQ(switches, 0) << "it keeps to the ball it chose";
            }
            leftAtLevel += switches;
        }
        if (level == 0) {
            EXPECT_GE(leftAtLevel, 1) << "the easiest leaves a ball for a nearer one as it turns";
        }
    }
}

}  // namespace
#endif
