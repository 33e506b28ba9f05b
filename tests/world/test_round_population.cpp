// Rounds without duplicates: after collections a RESTART, and an END
// followed by INIT, leave exactly the population of the script.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ScratchFolder.h"
#include "SessionFixture.h"
#include "game/YBannerMast.h"
#include "game/YGameActors.h"
#include "renderer/YTraceResult.h"

#if defined(RCV_DATA_DIR)
namespace {

using S = YGameSession;

class RoundPopulation : public SessionFixture {
protected:
    // Entries of the script by kind word (balloon, tunnix, ...); "waypoint"
    // counts the banners too.
    static std::map<std::string, int> ScriptCounts(const std::string& path)
    {
        std::ifstream in(path);
        std::map<std::string, int> counts;
        std::string line;
        std::getline(in, line);
        for (int n = 0; std::getline(in, line); ++n) {
            if (n % 2) continue;
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "start" || kind == "end") kind = "waypoint";
            if (kind != "file") ++counts[kind];
        }
        return counts;
    }
    template <class T>
    int InWorld() const
    {
        int found = 0;
        for (int i = 0; i <= m_world.GetHighestIndex(); ++i) {
            YActor* actor = m_world.GetActor(i);
            found += actor && dynamic_cast<T*>(actor) != nullptr;
        }
        return found;
    }
    template <class T>
    static int Listed(T* list, int* empty)
    {
        int found = 0;
        for (POSITION at = list->GetHeadPosition(); at;) {
            if (list->GetNext(at)) ++found;
            else ++*empty;
        }
        return found;
    }
    // Per kind: the script's count in the world and in the lists, nothing
    // empty, nothing marked, strings with their balloons only.
    void ExpectScriptPopulation(const std::map<std::string, int>& script)
    {
        auto want = [&](const char* kind) {
            auto found = script.find(kind);
            return found == script.end() ? 0 : found->second;
        };
        int empty = 0;
        EXPECT_EQ(InWorld<YBalloon>(), want("balloon"));
        EXPECT_EQ(Listed(e->m_balloons, &empty), want("balloon"));
        EXPECT_EQ(InWorld<YBalloonString>(), want("balloon"));
        EXPECT_EQ(InWorld<YTunnix>(), want("tunnix"));
        EXPECT_EQ(Listed(e->m_tunnixes, &empty), want("tunnix"));
        EXPECT_EQ(InWorld<YPowerUp>(), want("powerup"));
        EXPECT_EQ(Listed(e->m_powerUps, &empty), want("powerup"));
        EXPECT_EQ(InWorld<YWaypoint>(), want("waypoint"));
        EXPECT_EQ(Listed(e->m_waypoints, &empty), want("waypoint"));
        EXPECT_EQ(InWorld<YTarget>(), want("target"));
        EXPECT_EQ(Listed(e->m_targets, &empty), want("target"));
        EXPECT_EQ(InWorld<YGoal>(), want("goal"));
        EXPECT_EQ(Listed(e->m_goals, &empty), want("goal"));
        EXPECT_EQ(empty, 0);
        for (int i = 0; i <= m_world.GetHighestIndex(); ++i)
            if (YActor* actor = m_world.GetActor(i)) EXPECT_FALSE(actor->IsMarkedForDestruction()) << actor->m_name;
    }
    // The local plane takes one of each kind it can by touch.
    void Collect()
    {
        YPlane* plane = LocalPlane();
        ASSERT_NE(plane, nullptr);
        if (!e->m_balloons->IsEmpty()) e->m_balloons->GetHead()->Touch(plane);
        if (!e->m_tunnixes->IsEmpty()) e->m_tunnixes->GetHead()->Touch(plane);
        if (!e->m_powerUps->IsEmpty()) e->m_powerUps->GetHead()->Touch(plane);
        // Popped and taken actors leave the world with the next purge.
        m_world.PurgeDestroyed();
    }
};

}  // namespace

TEST_F(RoundPopulation, RestartAndEndThenInitLeaveTheScriptsPopulation)
{
    ScratchFolder scratch(ScratchFolder::Enter);
    for (const char* type : {"balloon", "dogfight", "airrace", "tunnix"}) {
        SCOPED_TRACE(type);
        const std::string name = std::string(type) + "3.rcs";
        std::ifstream in(std::string(RCV_DATA_DIR "/") + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        scratch.Write(name, text.str());
        const std::map<std::string, int> script = ScriptCounts(scratch / name);
        m_config.m_gameType = type;
        m_config.m_gameLevel = 3;

        ASSERT_TRUE(Start("Flat"));
        ExpectScriptPopulation(script);
        Collect();
        if (script.count("balloon")) EXPECT_EQ(InWorld<YBalloon>(), script.at("balloon") - 1);
        if (script.count("powerup")) {
            ASSERT_NE(LocalPlane()->m_heldPowerUp, nullptr) << "the held one is one more power-up in the world";
        }

        ASSERT_EQ(1, m_session.Action(S::ActionRestart));
        ExpectScriptPopulation(script);
        EXPECT_EQ(LocalPlane()->m_heldPowerUp, nullptr);

        Collect();
        ASSERT_EQ(1, m_session.Action(S::ActionEnd));
        EXPECT_EQ(-1, m_world.GetHighestIndex());
        ASSERT_TRUE(Start("Flat"));
        ExpectScriptPopulation(script);
        ASSERT_EQ(1, m_session.Action(S::ActionEnd));
    }
}
// Every air race's start and finish banners stand on the ground: a line
// across the banner's foot just over the ground, and one just under the
// banner's picture, each meets the mast the round stood there; over the
// banner the line is clear. A restart leaves one mast a banner.
TEST_F(RoundPopulation, EveryBannerStandsOnAMastFromTheGround)
{
    ScratchFolder scratch(ScratchFolder::Enter);
    for (const char* map : {"Meadow", "Ridge"}) {
        for (int number = 0; number < 10; ++number) {
            SCOPED_TRACE(std::string(map) + " airrace" + std::to_string(number));
            const std::string name = "airrace" + std::to_string(number) + ".rcs";
            std::ifstream in(std::string(RCV_DATA_DIR "/") + name, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            ASSERT_FALSE(text.str().empty());
            scratch.Write(name, text.str());
            m_config.m_gameType = "airrace";
            m_config.m_gameLevel = number;
            ASSERT_TRUE(Start(map));
            int banners = 0;
            for (POSITION at = e->m_waypoints->GetHeadPosition(); at;) {
                YWaypoint* banner = e->m_waypoints->GetNext(at);
                if (!banner || banner->m_spriteKey.Find("banner") < 0) continue;
                ++banners;
                const YVector foot(banner->m_position.x, m_world.TerrainHeightAt(banner->m_position.x, banner->m_position.z),
                                   banner->m_position.z);
                // The picture's lower edge: half its edge under its middle.
                const float lower = banner->m_position.y - banner->m_scale / YActorWorld::kRenderScale;
                ASSERT_GT(lower, foot.y + 1.0f) << "a banner hangs over the ground";
                auto across = [&](float height) -> const void* {
                    YVector from = YVector(foot.x - 3.0f, height, foot.z);
                    // The banner's own picture is passed over.
                    if (m_world.LineTrace(banner, from, YVector(foot.x + 3.0f, height, foot.z), 0.0f, 0.0f, 0x28, false))
                        return nullptr;
                    const YTraceResult* hit = m_world.GetTraceHit();
                    return hit ? hit->m_hitObject : nullptr;
                };
                const void* low = across(foot.y + 0.3f);
                const void* high = across(lower - 0.2f);
                EXPECT_TRUE(low && dynamic_cast<const YBannerMast*>(static_cast<const YActor*>(low)))
                    << banner->m_name << ": no mast at its foot";
                EXPECT_EQ(low, high) << banner->m_name << ": the mast does not reach the banner";
                EXPECT_EQ(nullptr, across(banner->m_position.y + banner->m_scale / YActorWorld::kRenderScale + 0.5f))
                    << banner->m_name << ": the mast rises over the banner";
            }
            EXPECT_EQ(2, banners);
            EXPECT_EQ(2, InWorld<YBannerMast>());
            // A restart stands the banners again, each on one mast.
            ASSERT_EQ(1, m_session.Action(S::ActionRestart));
            EXPECT_EQ(2, InWorld<YBannerMast>());
            ASSERT_EQ(1, m_session.Action(S::ActionEnd));
        }
    }
}
#endif
