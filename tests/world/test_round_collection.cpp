// A round started as the console starts it ("session init" on a sample map,
// the game type's script by the settings): the population is in the world, and the local
// plane flown by the session's own tick pops a balloon, takes a dogfight's
// power-up and banks a Tunnix ball at a goal.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ScratchFolder.h"
#include "SessionFixture.h"
#include "game/YBannerMast.h"
#include "game/YGameActors.h"
#include "renderer/YTraceResult.h"

#if defined(RCV_DATA_DIR)
namespace {

class RoundCollection : public SessionFixture {
protected:
    void Init(const char* type)
    {
        const std::string name = std::string(type) + "3.rcs";
        std::ifstream in(std::string(RCV_DATA_DIR "/") + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        m_scratch.Write(name, text.str());
        m_config.m_gameType = type;
        m_config.m_gameLevel = 3;
        e->ExecuteCommand("session init flat");
    }
    // The local plane 15 m before the actor, flying at it; the session ticks
    // until the test holds (at most two seconds).
    bool FlyThrough(YActor* target, const std::function<bool()>& done)
    {
        YPlane* plane = LocalPlane();
        if (!plane || !target) return false;
        YVector toward(1.0f, 0.0f, 1.0f);
        toward.Normalize();
        m_world.UnplaceActor(plane);
        plane->m_position = target->m_position - toward * 15.0f;
        plane->m_angles = toward.ToAngles();
        plane->m_forward = toward;
        plane->m_up = YVector(0.0f, 1.0f, 0.0f);
        plane->m_velocity = toward * 20.0f;
        plane->m_flagsB &= ~YActor::FlagOnGround;
        m_world.PlaceActor(plane, &plane->m_position);
        for (int i = 0; i < 100; ++i) {
            platform::Clock::Advance(20);
            m_session.Tick();
            if (done()) return true;
        }
        return false;
    }
    // An air race begun as the setup screen begins it; the session has
    // made its first step.
    void BeginRace()
    {
        for (int n : {2, 3}) CopyScript("airrace" + std::to_string(n) + ".rcs");
        m_config.m_map = "Flat";
        m_config.m_gameLevel = YGameConfig().m_gameLevel;  // the settings' own: the level chosen
        e->StartGame(2, 1, 0);
        ASSERT_EQ(m_session.m_state, YGameSession::Playing);
        ASSERT_NE(e->m_rules, nullptr);
        // The first waypoint makes itself the rules' current one on its first step.
        platform::Clock::Advance(20);
        m_session.Tick();
    }
    // The local plane flies through the waypoint the rules point at, one
    // after another, until `stop` holds or a pass fails; the passes made.
    int FlyTheCourse(int most, const std::function<bool()>& stop)
    {
        int passes = 0;
        while (!stop() && passes < most) {
            YWaypoint* next = static_cast<YWaypoint*>(e->m_rules->m_currentWaypoint);
            if (!next) break;
            const int lap = LocalPlane()->m_lap;
            const int32_t score = LocalPlane()->m_score;
            if (!FlyThrough(next, [&] { return LocalPlane()->m_score > score; })) break;
            EXPECT_EQ(LocalPlane()->m_lap, lap + (next->m_index == 0 ? 1 : 0));
            ++passes;
        }
        return passes;
    }
    void CopyScript(const std::string& name)
    {
        std::ifstream in(std::string(RCV_DATA_DIR "/") + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        m_scratch.Write(name, text.str());
    }
    ScratchFolder m_scratch{ScratchFolder::Enter};
};

template <class T>
T* FirstOf(CTypedPtrList<CPtrList, T*>* list)
{
    for (POSITION at = list->GetHeadPosition(); at;)
        if (T* actor = list->GetNext(at)) return actor;
    return nullptr;
}

}  // namespace

TEST_F(RoundCollection, ScriptedFlightsCollectInARound)
{
    Init("balloon");
    ASSERT_EQ(m_session.m_state, YGameSession::Playing);
    ASSERT_FALSE(e->m_balloons->IsEmpty());
    EXPECT_TRUE(e->m_powerUps->IsEmpty()) << "balloon drop has no use for power-ups: U looks down there";
    e->CreateRulesAndStart();
    e->m_rules->m_state = YGameRules::StateRun;

    YBalloon* balloon = FirstOf(e->m_balloons);
    EXPECT_TRUE(FlyThrough(balloon, [&] { return LocalPlane()->m_balloons == 1; }));
    EXPECT_EQ(e->m_balloons->GetHead(), nullptr) << "the popped balloon's entry is empty";

    // Power-ups lie about a dogfight's meadow.
    Init("dogfight");
    ASSERT_EQ(m_session.m_state, YGameSession::Playing);
    ASSERT_FALSE(e->m_powerUps->IsEmpty());
    YPowerUp* powerUp = FirstOf(e->m_powerUps);
    // Taken: held, or a bad kind (reversed controls, control loss) at once.
    EXPECT_TRUE(FlyThrough(powerUp, [&] {
        const YPlane* plane = LocalPlane();
        return plane->m_heldPowerUp != nullptr || plane->m_reversed || plane->m_disrupted;
    }));
    EXPECT_FALSE(powerUp->m_flagsA & YActor::FlagVisible) << "hidden until it respawns";

    Init("tunnix");
    ASSERT_EQ(m_session.m_state, YGameSession::Playing);
    YTunnix* ball = FirstOf(e->m_tunnixes);
    ASSERT_NE(ball, nullptr);
    const int32_t points = ball->Points();
    EXPECT_TRUE(FlyThrough(ball, [&] { return LocalPlane()->m_tunnixCount == 1; }));
    YGoal* goal = FirstOf(e->m_goals);
    EXPECT_TRUE(FlyThrough(goal, [&] { return LocalPlane()->m_tunnixCount == 0; }));
    EXPECT_EQ(LocalPlane()->m_score, points);
}

// An air race begun as the setup screen begins it: the local plane flies the
// course the rules point at, three laps to the finish banner.
TEST_F(RoundCollection, ThreeLapsOfTheSampleCourse)
{
    ASSERT_NO_FATAL_FAILURE(BeginRace());
    const int course = static_cast<int>(e->m_waypoints->GetCount());
    ASSERT_GE(course, 4);
    YWaypoint* finish = e->m_waypoints->GetTail();
    const int passes = FlyTheCourse(3 * course, [&] { return LocalPlane()->m_raceEnded != 0; });
    EXPECT_EQ(LocalPlane()->m_raceEnded, 1);
    EXPECT_EQ(LocalPlane()->m_lap, 3);
    EXPECT_EQ(passes, 3 * (course - 2) + 1) << "three laps of the waypoints, then the finish banner";
    EXPECT_EQ(e->m_rules->m_currentWaypoint, finish);

    // On to the round-over box: its scores are the race's, the one the
    // high-score row of the win holds, not the points of the waypoints.
    for (int i = 0; i < 400 && e->m_rules && e->m_rules->m_state != YGameRules::StateOver; ++i) {
        platform::Clock::Advance(20);
        m_session.Tick();
    }
    ASSERT_TRUE(e->m_rules && e->m_rules->m_state == YGameRules::StateOver);
    ASSERT_GT(e->m_newEntryPlace, 0) << "the win enters the air-race table";
    YHighScore row;
    m_config.GetHighScore(YGameRules::TableAirRace, e->m_newEntryPlace - 1, row);
    EXPECT_GT(LocalPlane()->m_score, 0);
    EXPECT_EQ(e->m_layoutValues->GetInt(YGameRules::ScoreWord), atoi(row.m_value));
    EXPECT_EQ(e->m_layoutValues->GetInt(YGameRules::OpponentScoreWord), 0);
}
// Three laps flown, the finish banner is the next waypoint and pulses,
// shrinking and growing every half second: all the while it stays on its
// mast. Just under its lower edge a line across meets the mast; over it,
// inside the picture, nothing of the mast pokes up (past the half metre the
// model's frame box reaches round its faces).
TEST_F(RoundCollection, TheFinishBannerStaysOnItsMastWhileItPulses)
{
    ASSERT_NO_FATAL_FAILURE(BeginRace());
    YWaypoint* finish = e->m_waypoints->GetTail();
    const int course = static_cast<int>(e->m_waypoints->GetCount());
    FlyTheCourse(3 * course, [&] { return e->m_rules->m_currentWaypoint == finish; });
    ASSERT_EQ(e->m_rules->m_currentWaypoint, finish);
    ASSERT_EQ(finish->m_active, 1u);
    // The plane out of the way, far over the meadow.
    m_world.UnplaceActor(LocalPlane());
    LocalPlane()->m_position = finish->m_position + YVector(60.0f, 40.0f, 60.0f);
    m_world.PlaceActor(LocalPlane(), &LocalPlane()->m_position);
    auto across = [&](float height) -> const YActor* {
        YVector from(finish->m_position.x - 3.0f, height, finish->m_position.z);
        if (m_world.LineTrace(finish, from, YVector(finish->m_position.x + 3.0f, height, finish->m_position.z), 0.0f,
                              0.0f, 0x28, false))
            return nullptr;
        const YTraceResult* hit = m_world.GetTraceHit();
        return hit ? static_cast<const YActor*>(hit->m_hitObject) : nullptr;
    };
    float sizes[2] = {finish->m_scale, finish->m_scale};
    for (int i = 0; i < 75; ++i) {
        platform::Clock::Advance(20);
        m_session.Tick();
        SCOPED_TRACE(testing::Message() << "tick " << i << ", size " << finish->m_scale);
        sizes[0] = std::min(sizes[0], finish->m_scale);
        sizes[1] = std::max(sizes[1], finish->m_scale);
        const float lower = finish->m_position.y - finish->m_scale / YActorWorld::kRenderScale;
        const YActor* under = across(lower - 0.15f);
        EXPECT_TRUE(under && dynamic_cast<const YBannerMast*>(under)) << "a gap under the banner";
        EXPECT_EQ(nullptr, dynamic_cast<const YBannerMast*>(across(lower + 0.6f))) << "the mast in the banner";
    }
    EXPECT_LT(sizes[0] * 2.0f, sizes[1]) << "the banner pulsed";
}
#endif
