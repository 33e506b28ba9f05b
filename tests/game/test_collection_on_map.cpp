// On a sample map, a plane flown through each kind of mode actor by the
// mechanical pass and its collision sweep collects it.
#include <functional>

#include "game/ModeActorsFixture.h"
#include "game/PlaneFlightFixture.h"
#include "game/YClientPhysics.h"

namespace {

// Fixture that loads the Meadow map, points the engine at a run-state rules object in mode 1 and
// makes the local client fly the test plane. Both replaced pointers are saved first and put back
// in TearDown, because m_rules is a member and dies with the fixture.
class Collection : public PlaneFlight {
protected:
    void SetUp() override
    {
        Start("Meadow");
        m_savedRules = m_engine->m_rules;
        m_engine->CreatePopulationLists();
        m_rules.m_state = YGameRules::StateRun;
        m_rules.m_mode = 1;
        m_engine->m_rules = &m_rules;
        m_savedLocal = m_engine->m_localClient->m_plane;
        m_engine->m_localClient->m_plane = m_plane;
    }
    void TearDown() override
    {
        m_engine->CreatePopulationLists();
        m_engine->m_rules = m_savedRules;
        m_engine->m_localClient->m_plane = m_savedLocal;
        PlaneFlight::TearDown();
    }
    YGameRules m_rules;
    YGameRules* m_savedRules = nullptr;
    YPlane* m_savedLocal = nullptr;
};

}  // namespace

// Each row has two parts. One places a kind of mode actor at a given point and registers it in
// that kind's engine list. The other is a predicate that holds only once the plane has collected
// the actor, so it must be false before any tick.
TEST_F(Collection, FlyingThroughCollectsEachKind)
{
    const struct {
        const char* kind;
        std::function<YActor*(const YVector&)> make;
        std::function<bool(YPlane*, YActor*)> collected;
    } rows[] = {
        {"balloon",
         [&](const YVector& at) {
             YBalloon* b = new YBalloon(nullptr, at, YBalloon::Red, true, 0.0f);
             m_engine->m_balloons->AddTail(b);
             return b;
         },
         [](YPlane* plane, YActor* actor) { return plane->m_balloons == 1 && actor->IsMarkedForDestruction(); }},
        {"tunnix",
         [&](const YVector& at) {
             YTunnix* t = new YTunnix(at, YTunnix::Yellow, true);
             m_engine->m_tunnixes->AddTail(t);
             return t;
         },
         [](YPlane* plane, YActor*) { return plane->m_tunnixCount == 1 && plane->GetCarried(-1) == 100; }},
        {"power-up",
         [&](const YVector& at) {
             YPowerUp* p = new YPowerUp(at, YPowerUp::Tornado, true);
             m_engine->m_powerUps->AddTail(p);
             return p;
         },
         [](YPlane* plane, YActor* actor) {
             return plane->m_heldPowerUp && !(actor->m_flagsA & YActor::FlagVisible);
         }},
        {"goal",
         [&](const YVector& at) {
             // The goal needs cargo: two tunnixes carried at 25 and 50, so a delivery scores 25 +
             // 50 = 75 and empties the count. Unlike the other kinds, the goal joins no engine
             // list.
             m_plane->m_tunnixCount = 2;
             m_plane->SetCarried(25, 0);
             m_plane->SetCarried(50, 1);
             return new YGoal(at, true);
         },
         [](YPlane* plane, YActor*) { return plane->m_score == 75 && plane->m_tunnixCount == 0; }},
        {"waypoint",
         [&](const YVector& at) {
             // The course is a start banner 500 above the point, the first waypoint at the point,
             // a second 500 above and a finish 600 above. Passing the first must give lap 1 and
             // score 100, and must move the rules' current waypoint off it.
             YWaypoint* start = new YWaypoint(at + YVector(0.0f, 500.0f, 0.0f), -1, "Waypoint-start_banner--24-0", true);
             YWaypoint* first = new YWaypoint(at, 1, "", false);
             m_engine->m_waypoints->AddTail(start);
             m_engine->m_waypoints->AddTail(first);
             m_engine->m_waypoints->AddTail(new YWaypoint(at + YVector(0.0f, 500.0f, 0.0f), 1, "", false));
             m_engine->m_waypoints->AddTail(
                 new YWaypoint(at + YVector(0.0f, 600.0f, 0.0f), -1, "Waypoint-finish_banner--24-0", false));
             return first;
         },
         [&](YPlane* plane, YActor* actor) {
             return plane->m_lap == 1 && plane->m_score == 100 && m_rules.m_currentWaypoint != actor;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // All rows share one plane, so counters, cargo and the held power-up are cleared before
        // each row; the chained assignment zeroes all four counters.
        m_plane->m_balloons = m_plane->m_tunnixCount = m_plane->m_score = m_plane->m_lap = 0;
        m_plane->SetCarried(0, -1);
        m_plane->m_heldPowerUp = nullptr;
        const YVector ahead = FlyNearStart();
        YActor* actor = row.make(ahead);
        ASSERT_GE(m_world.IndexOf(actor), 0);
        EXPECT_FALSE(row.collected(m_plane, actor)) << "not before the flight";
        bool done = false;
        // At most 120 ticks, stopping on the first tick the predicate holds.
        for (int i = 0; i < 120 && !done; ++i) {
            Tick();
            done = row.collected(m_plane, actor);
        }
        EXPECT_TRUE(done);
        EXPECT_LT(m_plane->m_crashState, 1) << "a pick-up is no crash";
        // Empties the engine lists, drops destroyed actors from the world and rebuilds the lists,
        // so the next row starts with no leftover actor.
        m_engine->ClearPopulation();
        m_world.PurgeDestroyed();
        m_engine->CreatePopulationLists();
    }
}

// A tornado picked up low over the meadow and used (U): the nose dips a
// little (Up) and the plane touches down on its wheels. The touch ends the tornado
// as its clock would: the full throttle, not the tornado's triple engine,
// so the plane rolls on at no more than its top ground speed.
TEST_F(Collection, ATouchDownEndsTheTornado)
{
    // Verb id for using the held power-up, sent below as a press (phase 1) and then a release
    // (phase 3).
    enum { Use = 42 };
    YVector at;
    float yaw = 0.0f;
    ASSERT_TRUE(PlayerStart(at, yaw));
    m_world.UnplaceActor(m_plane);
    Place(at + YVector(40.0f, 0.0f, 40.0f), 45.0f, 1.5f, 8.0f);
    Throttle(ThrottleHigh);
    // Six units straight ahead of the nose, so a few ticks of flight reach it.
    YPowerUp* tornado = new YPowerUp(m_plane->m_position + m_plane->m_forward * 6.0f, YPowerUp::Tornado, true);
    m_engine->m_powerUps->AddTail(tornado);
    for (int i = 0; i < 60 && !m_plane->m_heldPowerUp; ++i) Tick();
    ASSERT_NE(m_plane->m_heldPowerUp, nullptr) << "picked up";
    ASSERT_EQ(static_cast<YPowerUp*>(m_plane->m_heldPowerUp)->m_type, YPowerUp::Tornado);
    Verb(Use, 1);
    Verb(Use, 3);
    ASSERT_EQ(m_plane->m_tornado, 1);
    // 765 is three times the full throttle of 255, the tornado's triple engine.
    ASSERT_EQ(m_plane->m_engineLevel, 765);
    Hold({VerbUp});  // the nose a little down
    Run(0.1f);
    Hold({});
    // Up to 600 ticks for the descent; the loop ends as soon as the tornado clears.
    for (int i = 0; i < 600 && m_plane->m_tornado; ++i) Tick();
    ASSERT_TRUE(m_plane->IsOnGround()) << "the touch ended it";
    ASSERT_EQ(m_plane->m_crashState, YPlane::CrashNone) << "on its wheels";
    EXPECT_EQ(m_plane->m_tornado, 0);
    EXPECT_EQ(m_plane->m_throttle, 255);
    EXPECT_EQ(m_plane->m_engineLevel, 255);
    Run(3.0f);
    ASSERT_TRUE(m_plane->IsOnGround());
    // The 0.01 margin allows for float rounding in the speed.
    EXPECT_LE(m_plane->GetSpeed(), m_plane->GetHandling()->m_topGroundSpeed + 0.01f);
    m_engine->ClearPopulation();
    m_world.PurgeDestroyed();
    m_engine->CreatePopulationLists();
}
