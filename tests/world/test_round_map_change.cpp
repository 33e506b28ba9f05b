// Rounds on one map after another, and rounds played again on the small
// "Tiny" with the shipped population scripts, whose places mostly lie beyond
// its grid: each map brings its own player starts, and the actors placed off
// the grid leave with their round like any other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ScratchFolder.h"
#include "SessionFixture.h"

#if defined(RCV_DATA_DIR)
namespace {

using S = YGameSession;

class RoundMapChange : public SessionFixture {
protected:
    // The starts the server holds, each inside the map now loaded.
    int StartsOnTheMap()
    {
        const YGameServer* server = e->m_gameServer;
        int inside = 0;
        for (POSITION at = server->m_starts.GetHeadPosition(); at;) {
            const YPlayerStart* start = server->m_starts.GetNext(at);
            inside += OnTheMap(start->m_position);
        }
        return inside;
    }
    bool OnTheMap(const YVector& p) const
    {
        return p.x >= 0.0f && p.x <= m_world.MapWidth() && p.z >= 0.0f && p.z <= m_world.MapHeight();
    }
    // The population actors in the world, and how many of them lie off the map.
    int Population(int* offGrid = nullptr) const
    {
        int count = 0;
        for (int i = 0; i <= m_world.GetHighestIndex(); ++i) {
            YActor* actor = m_world.GetActor(i);
            if (!actor || !(actor->m_flagsB & YActor::FlagsPopulationKinds)) continue;
            ++count;
            if (offGrid) *offGrid += !OnTheMap(actor->m_position);
        }
        return count;
    }
    // A few playing ticks of 20 ms: the purge of destroyed actors runs.
    void Fly(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            platform::Clock::Advance(20);
            m_session.Tick();
        }
    }
    // The shipped scripts of every level of the type, where the session reads them.
    static void CopyScripts(ScratchFolder& scratch, const char* type)
    {
        for (int n = 0; n < 10; ++n) {
            const std::string name = type + std::to_string(n) + ".rcs";
            std::ifstream in(std::string(RCV_DATA_DIR "/") + name, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            ASSERT_FALSE(text.str().empty()) << name;
            scratch.Write(name, text.str());
        }
    }
};

}  // namespace

TEST_F(RoundMapChange, EachMapBringsItsOwnPlayerStarts)
{
    m_config.m_gameType = "dogfight";
    ASSERT_TRUE(Start("Meadow"));
    const int meadow = static_cast<int>(e->m_gameServer->m_starts.GetCount());
    ASSERT_GT(meadow, 0);
    EXPECT_EQ(meadow, StartsOnTheMap());
    ASSERT_EQ(1, m_session.Action(S::ActionEnd));

    // The small map after the large one: only its own starts, so the plane
    // starts and restarts on it, round after round.
    int first = -1;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Start("Tiny"));
        const int tiny = static_cast<int>(e->m_gameServer->m_starts.GetCount());
        ASSERT_GT(tiny, 0);
        EXPECT_EQ(tiny, StartsOnTheMap());
        if (first < 0) first = tiny;
        EXPECT_EQ(first, tiny) << "the same map, the same starts";
        ASSERT_NE(nullptr, LocalPlane());
        EXPECT_TRUE(OnTheMap(LocalPlane()->m_startPosition))
            << LocalPlane()->m_startPosition.x << " " << LocalPlane()->m_startPosition.z;
        EXPECT_TRUE(OnTheMap(LocalPlane()->m_position));
        ASSERT_EQ(1, m_session.Action(S::ActionEnd));
    }
}

TEST_F(RoundMapChange, ActorsOffTheGridLeaveWithTheirRoundOnPlayAgain)
{
    ScratchFolder scratch(ScratchFolder::Enter);
    for (const char* type : {"balloon", "dogfight", "airrace", "tunnix"}) {
        SCOPED_TRACE(type);
        CopyScripts(scratch, type);
        m_config.m_gameType = type;
        m_config.m_gameLevel = 3;  // one script, round after round
        ASSERT_TRUE(Start("Tiny"));
        Fly(5);
        int offGrid = 0;
        const int first = Population(&offGrid);
        ASSERT_GT(offGrid, 0) << "the shipped scripts place beyond the small map";

        // Play again, as the round-over box does it: the last round's
        // population goes, the script's comes back, nothing piles up.
        for (int again = 0; again < 3; ++again) {
            ASSERT_EQ(1, m_session.Action(S::ActionRestart));
            Fly(5);
            EXPECT_EQ(first, Population()) << "play again " << again;
        }
        ASSERT_EQ(1, m_session.Action(S::ActionEnd));
        EXPECT_EQ(0, m_world.GetCount());
        EXPECT_EQ(0, m_world.GetPendingCount()) << "nothing left waiting for the grid";
    }
}
#endif
