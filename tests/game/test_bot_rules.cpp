// The bot's rules of play as a round shows them, through the real session,
// rules and world on the sample map "Meadow": a balloon-drop bot bombs each
// board once, whether its bomb struck it or missed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/YBotAI.h"
#include "game/YBotPlane.h"
#include "game/YGameActors.h"
#include "game/YTarget.h"
#include "world/SessionFixture.h"

#if defined(RCV_DATA_DIR)
namespace {

// The "restock" command of the plane's command set: five balloon units,
// which take a balloon drop into its second run.
const int kRestock = 59;

class BotRules : public SessionFixture {
protected:
    void Begin(int type, const char* name, int level)
    {
        const std::string script = std::string(name) + std::to_string(level) + ".rcs";
        std::ifstream in(std::string(RCV_DATA_DIR "/") + script, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        m_scratch.Write(script, text.str());
        m_config.m_map = "Meadow";
        m_config.m_gameLevel = level;
        e->StartGame(type, 0, 0);
    }
    YBotPlane* Bot() const { return dynamic_cast<YBotPlane*>(e->m_opponentPlane); }
    ScratchFolder m_scratch{ScratchFolder::Enter};
};

}  // namespace

// In the second run of a balloon drop the bot releases one balloon over each
// board it picks and then flies on to the next: a board it missed is neither
// bombed again nor circled for the rest of the round.  The boards its bombs miss come with the easier levels, whose aim is
// looser: the levels and seeds were fixed before the rounds were looked at,
// two seeds of each level the bot bombs at.
TEST_F(BotRules, ABalloonBotBombsEachBoardOnceHitOrMissed)
{
    int releases = 0, missed = 0, longest = 0;
    for (int level : {4, 6, 8})
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
            srand(seed);
            Begin(0, "balloon", level);
            YBotPlane* bot = Bot();
            ASSERT_NE(bot, nullptr);
            bool restocked = false;
            int seenDropped = 0;
            std::map<const YActor*, int> released;  // board -> releases over it
            const YActor* lastBoard = nullptr;       // the board of the last release, while still flown at
            int stayed = 0;                          // ticks it has been flown at since
            for (int i = 0; i < 50 * 400 && e->m_rules && Bot(); ++i) {
                const YActor* flownAt = bot->GetBrain()->m_target;
                platform::Clock::Advance(20);
                m_session.Tick();
                if (!e->m_rules || !Bot()) break;
                YPlane* player = LocalPlane();
                if (!restocked && e->m_rules->m_state == YGameRules::StateRun && player) {
                    player->OnCommand(kRestock, "", 1);
                    restocked = true;
                }
                if (bot->m_balloonsDropped > seenDropped) {
                    ++released[flownAt];
                    seenDropped = bot->m_balloonsDropped;
                    lastBoard = flownAt;
                    stayed = 0;
                } else if (lastBoard && bot->GetBrain()->m_target == lastBoard) {
                    ++stayed;
                    longest = std::max(longest, stayed);
                } else {
                    lastBoard = nullptr;
                }
                if (e->m_rules->m_state >= YGameRules::StateOver || e->m_celebrating) break;
            }
            for (const auto& board : released) {
                EXPECT_EQ(1, board.second) << "releases over one board";
                ++releases;
            }
            for (POSITION at = e->m_targets ? e->m_targets->GetHeadPosition() : nullptr; at;)
                if (const YTarget* target = e->m_targets->GetNext(at))
                    missed += released.count(target) && !target->m_hitByBot;
            m_session.Action(YGameSession::ActionEnd);
        }
    printf("balloon bots: %d boards bombed, %d of them missed; a board flown at %d ticks after its release\n",
           releases, missed, longest);
    EXPECT_GT(releases, 0);
    EXPECT_GT(missed, 0) << "the rounds showed no miss: the rule after one is untested";
    // The bot chooses its target a few times a second: within a second of
    // a release it flies at another board, struck or not.
    EXPECT_LE(longest, 50) << "ticks a board was still flown at after its release";
}
#endif
