// The radio signal, the crash states' entry by part strikes and by the
// touch-down classifier, their motion to the restart, the stall, and the
// restart's spot search on a sample map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>

#include "PlaneFlightFixture.h"
#include "ScratchFolder.h"
#include "game/YClientPhysics.h"
#include "game/YTarget.h"
#include "renderer/YTraceResult.h"
#include "world/YScriptor.h"

namespace {

class PlaneCrash : public PlaneFlight {
protected:
    void Fly(float height = 30.0f, float speed = 6.0f, const char* key = "p40plane")
    {
        Start("Meadow", key);
        float yaw = 0.0f;
        ASSERT_TRUE(PlayerStart(m_at, yaw));
        Place(m_at, yaw, height, speed);
        m_plane->m_startPosition = m_at;
        m_plane->m_startPosition.y = Ground() + 0.3f;
        m_plane->m_startAngles = YVector(0.0f, WrapAngle360(yaw), 0.0f);
        m_plane->m_engineStarted = 1;
        srand(7);
    }
    // The plane turned to the angles (pitch, yaw, roll).
    void Pose(float pitch, float roll)
    {
        m_plane->m_angles = YVector(WrapAngle360(pitch), m_plane->m_angles.y, WrapAngle360(roll));
    }
    // Flies on from the start point (the plane's restart place, its engine
    // running) until it crashes or restarts or the time is up; true when it
    // crashed. The furthest it came along the way is kept in reach.
    bool FlyOn(const YVector& at, const YVector& way, float seconds, float& reach)
    {
        m_plane->m_startPosition = at;
        m_plane->m_startPosition.y = Ground() + 0.3f;
        m_plane->m_engineStarted = 1;
        srand(7);
        bool crashed = false;
        for (int i = 0; i < static_cast<int>(seconds / kStep) && !crashed; ++i) {
            Tick();
            crashed = m_plane->m_crashState != YPlane::CrashNone || m_plane->m_restarts != 0;
            reach = std::max(reach, m_plane->m_position.Dot(way) - at.Dot(way));
        }
        return crashed;
    }
    // After a crash: the furthest the wreck comes along the way until the
    // plane restarts elsewhere, and whether it did in the time.
    bool WreckReach(const YVector& at, const YVector& way, float seconds, float& reach)
    {
        const uint32_t before = m_plane->m_restarts;
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            Tick();
            if (m_plane->m_restarts != before) return true;
            reach = std::max(reach, m_plane->m_position.Dot(way) - at.Dot(way));
        }
        return false;
    }
    // Runs until the plane restarts; false when it did not in the time.
    bool RunToRestart(float seconds)
    {
        const uint32_t before = m_plane->m_restarts;
        for (int i = 0; i < static_cast<int>(seconds / kStep) && m_plane->m_restarts == before; ++i) Tick();
        return m_plane->m_restarts != before;
    }
    // A restarted plane stands clear, or back at its start.
    void ExpectRestartedClear()
    {
        EXPECT_EQ(m_plane->m_crashState, YPlane::CrashNone);
        EXPECT_FALSE(m_plane->IsCrashingOrDown());
        EXPECT_EQ(m_plane->m_engineLevel, 0);
        EXPECT_TRUE(std::isfinite(m_plane->m_position.x) && std::isfinite(m_plane->m_position.z));
        const bool atStart = (m_plane->m_position - m_plane->m_startPosition).Length() < 1e-3f;
        EXPECT_TRUE(atStart || m_plane->ClearSpot(m_plane->m_position));
        EXPECT_NEAR(m_plane->m_angles.x, 0.0f, 1e-3f);
        EXPECT_NEAR(m_plane->m_angles.z, 0.0f, 1e-3f);
    }
    // Level at the height over the map's first start, at 15 m/s; false,
    // with a failure, when the map has no start.
    bool PlaceOverStart(float height, YVector& at, YVector& way)
    {
        Start("Meadow", "p40plane");
        float yaw = 0.0f;
        if (!PlayerStart(at, yaw)) {
            ADD_FAILURE() << "no player start";
            return false;
        }
        Place(at, 0.0f, height, 15.0f);
        way = m_plane->m_forward;
        return true;
    }
    static YTraceResult Hit(const YVector& normal, float contactHeight = 0.0f)
    {
        YTraceResult hit;
        hit.m_normal[0] = normal.x;
        hit.m_normal[1] = normal.y;
        hit.m_normal[2] = normal.z;
        hit.m_hitPoint[1] = contactHeight * 16.0f;
        return hit;
    }
    YVector m_at;
};

}  // namespace

// Distances measured along the map's longer free axis from a transmitter
// placed off the plane.
TEST_F(PlaneCrash, SignalWeakensAndIsLost)
{
    Fly();
    const YVector plane = m_plane->m_position;
    m_plane->m_startPosition = YVector(plane.x - 1460.0f, plane.y, plane.z);
    m_plane->SignalStep();
    EXPECT_EQ(m_plane->m_signalState, 1);
    EXPECT_EQ(m_plane->m_signalWarning, 1);
    m_plane->SignalStep();
    EXPECT_EQ(m_plane->m_signalWarning, 1) << "one warning";
    m_plane->m_startPosition = YVector(plane.x - 1000.0f, plane.y, plane.z);
    m_plane->SignalStep();
    EXPECT_EQ(m_plane->m_signalState, 0);
    EXPECT_EQ(m_plane->m_signalWarning, 0);

    Throttle(ThrottleHigh);
    Run(4.0f);
    ASSERT_GT(m_plane->m_engineLevel, 0);
    // A metre past the line where the signal is lost (1499.5 m): the
    // plane's quick length is good to 0.6 m out there.
    m_plane->m_startPosition = YVector(m_plane->m_position.x - 1500.5f, plane.y, m_plane->m_position.z);
    m_plane->SignalStep();
    EXPECT_EQ(m_plane->m_signalState, 2);
    EXPECT_EQ(m_plane->m_crashState, YPlane::CrashSignalLost);
    EXPECT_EQ(m_plane->m_stallDeadline, m_engine->m_gameClock + 5000);
    EXPECT_EQ(m_plane->m_engineLevel, 0);
    EXPECT_EQ(m_plane->m_controlEnabled, 0);
}

// Flown out along the start's heading (toward the far corner of the map)
// until the transmitter at the start no longer reaches it: one restart, at a
// spot the signal reaches again, and none after it.
TEST_F(PlaneCrash, SignalLostFallsNoseDownAndRestarts)
{
    struct Row {
        float height;
        bool byDeadline;
    } rows[] = {{80.0f, true}, {4.0f, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        Fly(row.height, 6.0f);
        const YVector transmitter = m_plane->m_startPosition;
        const float yaw = m_plane->m_angles.y;
        const float range = m_plane->m_signalRange;
        Place(m_at + YVector(0.0f, yaw, 0.0f).FromAngles() * (range - 3.0f), yaw, row.height, 6.0f);
        ASSERT_EQ(m_plane->EdgeZone(), 0) << "out of range before the map's edge";
        uint32_t lost = 0;
        for (int i = 0; i < 200 && !lost; ++i) {
            Tick();
            if (m_plane->m_crashState == YPlane::CrashSignalLost) lost = m_engine->m_gameClock;
        }
        ASSERT_NE(lost, 0u) << "the signal is lost";
        Run(0.5f);
        EXPECT_LT(FoldAngle180(m_plane->m_angles.x), 0.0f) << "the nose drops";
        // From high up the deadline comes first: let the clock run ahead to it.
        if (row.byDeadline) m_engine->m_gameClock = lost + 5000 - 2 * static_cast<uint32_t>(kStep * 1000.0f);
        float lowest = 1e9f;
        while (m_plane->m_restarts == 0 && m_engine->m_gameClock < lost + 6000) {
            lowest = std::min(lowest, Height());
            Tick();
        }
        ASSERT_EQ(m_plane->m_restarts, 1u);
        const uint32_t at = m_engine->m_gameClock - lost;
        if (row.byDeadline) {
            EXPECT_NEAR(static_cast<float>(at), 5000.0f, 40.0f);
            EXPECT_GT(lowest, 0.2f);
        } else {
            EXPECT_LT(at, 5000u);
        }
        ExpectRestartedClear();
        YVector apart = m_plane->m_position - transmitter;
        apart.y = 0.0f;
        EXPECT_LT(apart.Length(), range - 50.0f) << "restarted where the signal is sound";
        // Standing there: the signal holds, no second restart.
        Run(3.0f);
        EXPECT_EQ(m_plane->m_signalState, 0);
        EXPECT_EQ(m_plane->m_crashState, YPlane::CrashNone);
        EXPECT_EQ(m_plane->m_controlEnabled, 1);
        EXPECT_EQ(m_plane->m_restarts, 1u);
        TearDown();
    }
}

TEST_F(PlaneCrash, EdgeMargins)
{
    Fly();
    const float width = m_world.MapWidth();
    ASSERT_GT(width, 200.0f);
    struct Row {
        float x;
        int zone;
    } rows[] = {{49.0f, 1}, {51.0f, 2}, {77.0f, 2}, {79.0f, 0}, {width - 49.0f, 1}, {width - 60.0f, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        m_plane->m_position.x = row.x;
        m_plane->m_position.z = m_world.MapHeight() * 0.5f;
        EXPECT_EQ(m_plane->EdgeZone(), row.zone);
    }
    m_plane->m_position.x = 49.0f;
    m_plane->m_startPosition = m_plane->m_position;
    m_plane->SignalStep();
    EXPECT_EQ(m_plane->m_crashState, YPlane::CrashSignalLost);
}

TEST_F(PlaneCrash, PartStrikesByPose)
{
    struct Row {
        float pitch, roll;
        int part;
        int state;
    } rows[] = {
        {0, 30, YPlane::ContactLeftWing, YPlane::CrashSpin},
        {0, -60, YPlane::ContactRightWing, YPlane::CrashSomersault},
        {-30, 0, YPlane::ContactPropeller, YPlane::CrashNoseDown},
        {-20, 10, YPlane::ContactLeftWheel, YPlane::CrashNoseDown},
        {-30, 180, YPlane::ContactPropeller, YPlane::CrashInverted},
        {20, 0, YPlane::ContactPropeller, YPlane::CrashNone},
        {0, 100, YPlane::ContactLeftWing, YPlane::CrashNone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.pitch << " " << row.roll << " part " << row.part);
        Fly(1.0f);
        Pose(row.pitch, row.roll);
        m_plane->PartStrike(row.part);
        EXPECT_EQ(m_plane->m_crashState, row.state);
        if (row.state != YPlane::CrashNone) {
            EXPECT_TRUE(m_plane->m_flagsB & YPlane::FlagCrashing);
            EXPECT_EQ(m_plane->m_stallDeadline, m_engine->m_gameClock + 7000);
            EXPECT_EQ(m_plane->m_soundEndTime, YPlane::kNothingPending) << "the crash sound";
        }
        if (row.state == YPlane::CrashSpin || row.state == YPlane::CrashSomersault) {
            EXPECT_EQ(m_plane->m_struckLeft, row.part == YPlane::ContactLeftWing);
        }
        TearDown();
    }
}

// A wing tip that touches the terrain in a bank: flown into the ground.
TEST_F(PlaneCrash, WingTipsTouchingTheGround)
{
    struct Row {
        float roll;
        int state;
    } rows[] = {{30.0f, YPlane::CrashSpin}, {60.0f, YPlane::CrashSomersault}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.roll);
        Fly(0.9f, 6.0f);
        Pose(0.0f, row.roll);
        m_plane->m_forward = m_plane->m_angles.FromAngles();
        for (int i = 0; i < 200 && m_plane->m_crashState == YPlane::CrashNone; ++i) {
            Pose(0.0f, row.roll);
            m_plane->m_position.y -= 0.02f;
            Tick();
        }
        EXPECT_EQ(m_plane->m_crashState, row.state);
        TearDown();
    }
}

TEST_F(PlaneCrash, TheClassifierSortsWallsFromFloors)
{
    struct Row {
        const char* name;
        YVector normal;
        uint32_t deadline;
        bool bounce;
    } rows[] = {
        {"wall", YVector(0.0f, 0.0f, -1.0f), 6000, false},
        {"floor", YVector(0.0f, 1.0f, 0.0f), 9000, true},
        {"steep wall", YVector(0.0f, 0.3f, -1.0f), 6000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fly(20.0f);
        m_plane->m_motionDirection = YVector(0.0f, 0.0f, 1.0f);
        const YTraceResult hit = Hit(row.normal);
        m_plane->ObjectContact(YPlane::ContactLeftWing, &hit);
        EXPECT_EQ(m_plane->m_crashState, YPlane::CrashWingObject);
        EXPECT_EQ(m_plane->m_stallDeadline, m_engine->m_gameClock + row.deadline);
        EXPECT_TRUE(m_plane->IsDown());
        EXPECT_EQ(m_plane->m_struckLeft, 1);
        if (row.bounce) {
            EXPECT_FLOAT_EQ(m_plane->m_velocity.y, 8.0f);
        }
        TearDown();
    }
    // The surface pitch's rows, the exact 20 degrees included (no normal
    // folds onto exactly 20 through the angle estimate).
    const struct {
        float pitch;
        uint32_t ms;
    } pitches[] = {{0.0f, 6000}, {19.9f, 6000}, {-19.9f, 6000}, {20.0f, 0}, {-20.0f, 0}, {20.1f, 9000}, {90.0f, 9000}};
    for (const auto& row : pitches) EXPECT_EQ(YPlane::WingStrikeMs(row.pitch), row.ms) << row.pitch;
}

TEST_F(PlaneCrash, SecondContactsLeaveStatesFiveAndSeven)
{
    for (int state : {static_cast<int>(YPlane::CrashWingObject), static_cast<int>(YPlane::CrashNoseOverSink)}) {
        SCOPED_TRACE(state);
        Fly(20.0f);
        m_plane->m_crashState = state;
        m_plane->m_stallDeadline = m_engine->m_gameClock + 4000;
        const YTraceResult wall = Hit(YVector(0.0f, 0.0f, -1.0f));
        m_plane->ObjectContact(YPlane::ContactLeftWing, &wall);
        m_plane->ObjectContact(YPlane::ContactPropeller, &wall);
        EXPECT_EQ(m_plane->m_crashState, state);
        EXPECT_EQ(m_plane->m_stallDeadline, m_engine->m_gameClock + 4000);
        TearDown();
    }
}

// Each crash state entered on the meadow and played to its restart.
TEST_F(PlaneCrash, EveryStatePlaysToItsRestart)
{
    const YVector wall(0.0f, 0.0f, -1.0f), floor(0.0f, 1.0f, 0.0f);
    struct Row {
        const char* name;
        int state;
        float pitch, roll, height;
        int part;
        bool object;
        YVector normal;
    } rows[] = {
        {"spin", YPlane::CrashSpin, 0, 30, 1.0f, YPlane::ContactLeftWing, false, wall},
        {"somersault", YPlane::CrashSomersault, 0, 60, 1.0f, YPlane::ContactRightWing, false, wall},
        {"nose down", YPlane::CrashNoseDown, -30, 0, 1.0f, YPlane::ContactPropeller, false, wall},
        {"inverted", YPlane::CrashInverted, -30, 180, 1.0f, YPlane::ContactPropeller, false, wall},
        {"wing on wall", YPlane::CrashWingObject, 0, 0, 1.0f, YPlane::ContactLeftWing, true, wall},
        {"flat landing", YPlane::CrashFlatLanding, 0, 0, 1.0f, YPlane::ContactPropeller, true,
         YVector(0.0f, 1.0f, 0.5f)},
        {"nose-over", YPlane::CrashNoseOver, 0, 0, 1.0f, YPlane::ContactPropeller, true, floor},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fly(row.height, 6.0f);
        Pose(row.pitch, row.roll);
        m_plane->m_motionDirection = YVector(0.0f, -0.2f, 1.0f);
        m_plane->m_motionDirection.Normalize();
        if (row.object) {
            const YTraceResult hit = Hit(row.normal, Ground());
            m_plane->ObjectContact(row.part, &hit);
        } else {
            m_plane->PartStrike(row.part);
        }
        ASSERT_EQ(m_plane->m_crashState, row.state);
        EXPECT_TRUE(RunToRestart(25.0f));
        ExpectRestartedClear();
        TearDown();
    }
}

// The propeller's ground contact in a flat landing makes it a nose-over and
// sink, which settles the rest offset above the terrain.
TEST_F(PlaneCrash, FlatLandingTurnsIntoNoseOverAndSink)
{
    Fly(1.0f);
    // A slope facing the way the plane moves: the surface pitch below 90 with the acute flag.
    m_plane->m_motionDirection = YVector(0.0f, -0.2f, 1.0f);
    m_plane->m_motionDirection.Normalize();
    const YTraceResult floor = Hit(YVector(0.0f, 1.0f, 0.5f), Ground());
    m_plane->ObjectContact(YPlane::ContactPropeller, &floor);
    ASSERT_EQ(m_plane->m_crashState, YPlane::CrashFlatLanding);
    m_plane->GroundContact(YPlane::ContactPropeller);
    ASSERT_EQ(m_plane->m_crashState, YPlane::CrashNoseOverSink);
    EXPECT_EQ(m_plane->m_crashTarget.x, 180.0f);
    for (int i = 0; i < 400 && !m_plane->m_resting; ++i) Tick();
    EXPECT_EQ(m_plane->m_resting, 1);
    EXPECT_NEAR(Height(), m_plane->m_restOffset, 0.05f);
}

TEST_F(PlaneCrash, TipAgainstAnObstacleSlowlyRestsAtItsDeadline)
{
    Fly(1.0f, 0.0f);
    m_plane->m_flagsB |= YActor::FlagOnGround;
    m_plane->m_velocity = YVector(0.0f, 0.0f, 2.0f);
    m_plane->m_motionDirection = YVector(0.0f, 0.0f, 1.0f);
    const YTraceResult wall = Hit(YVector(0.0f, 0.0f, -1.0f));
    m_plane->ObjectContact(YPlane::ContactPropeller, &wall);
    ASSERT_EQ(m_plane->m_crashState, YPlane::CrashTip);
    EXPECT_EQ(m_plane->m_tipRate, 0.0f);
    const uint32_t deadline = m_plane->m_stallDeadline;
    for (int i = 0; i < 600 && !m_plane->m_resting; ++i) Tick();
    EXPECT_EQ(m_plane->m_resting, 1);
    EXPECT_GE(m_engine->m_gameClock, deadline);
}

TEST_F(PlaneCrash, SpinSlowsAndTheViewSwings)
{
    Fly(1.0f, 10.0f);
    Pose(0.0f, 0.0f);
    m_plane->PartStrike(YPlane::ContactLeftWing);
    ASSERT_EQ(m_plane->m_crashState, YPlane::CrashSpin);
    m_plane->m_velocity = m_plane->m_forward * 10.0f;
    m_plane->CrashStep(kStep);
    EXPECT_NEAR(m_plane->m_vectorB.y, 80.0f * (10.0f - 5.0f * kStep), 0.5f) << "left wing: positive yaw";
    uint32_t stopped = 0;
    const uint32_t start = m_engine->m_gameClock;
    for (int i = 0; i < 500 && !stopped; ++i) {
        Tick();
        if (m_plane->m_resting) stopped = m_engine->m_gameClock - start;
    }
    EXPECT_NEAR(static_cast<float>(stopped), 2000.0f, 100.0f);
    EXPECT_TRUE(RunToRestart(8.0f));
    ExpectRestartedClear();
}

TEST_F(PlaneCrash, StallRecoversOrMeetsTheGround)
{
    Fly(60.0f, 1.0f);
    Throttle(ThrottleHigh);
    Run(1.0f);
    const float stall = m_plane->GetHandling()->m_stallSpeed;
    m_plane->m_crashState = YPlane::CrashStall;
    m_plane->m_flagsB |= YPlane::FlagCrashing;
    m_plane->m_velocity = YVector(0.0f, -1.0f, 0.2f) * (stall + 7.0f);
    m_plane->m_velocity.SetLength(stall + 7.0f);
    EXPECT_TRUE(m_plane->StallStep(kStep));
    EXPECT_EQ(m_plane->m_crashState, YPlane::CrashNone);
    EXPECT_EQ(m_plane->m_recoveryPose, 1);
    EXPECT_NEAR(m_plane->m_forward.Dot(m_plane->m_angles.FromAngles()), 1.0f, 1e-3f);
    TearDown();

    Fly(3.0f, 0.5f);
    Run(3.0f);
    EXPECT_GE(m_plane->m_restarts, 1u) << "a slow plane stalls onto the ground and restarts";
    EXPECT_EQ(m_plane->m_crashState, YPlane::CrashNone);
    EXPECT_TRUE(std::isfinite(m_plane->m_angles.x) && std::isfinite(m_plane->m_angles.y));
}

// A world whose every line is blocked: the search gives up and goes home.
class BoxedWorld : public YActorWorld {
public:
    int LineTrace(YActor*, YVector&, const YVector&, float, float, DWORD, bool) override { return 0; }
};

TEST_F(PlaneCrash, BoxedInTheRestartEndsAtTheStart)
{
    Fly(1.0f);
    BoxedWorld boxed;
    boxed.Init(nullptr, nullptr, "maps", YActorWorld::kDefaultCapacity);
    YActorWorld* own = m_plane->m_world;
    m_plane->m_world = &boxed;
    m_plane->m_position.x += 40.0f;
    m_plane->m_crashState = YPlane::CrashSignalLost;
    m_plane->Restart();
    m_plane->m_world = own;
    EXPECT_NEAR((m_plane->m_position - m_plane->m_startPosition).Length(), 0.0f, 1e-4f);
    EXPECT_NEAR(FoldAngle180(m_plane->m_angles.y - m_plane->m_startAngles.y), 0.0f, 1e-3f);
    EXPECT_EQ(m_plane->m_crashState, YPlane::CrashNone);
}

TEST_F(PlaneCrash, RestartsNearTheEdgeStayInsideTheMargins)
{
    Fly(1.0f);
    for (float x : {10.0f, m_world.MapWidth() - 10.0f}) {
        m_plane->m_position = YVector(x, 5.0f, m_world.MapHeight() - 5.0f);
        m_plane->Restart();
        EXPECT_GE(m_plane->m_position.x, YPlane::kNearEdgeMargin - 1e-3f);
        EXPECT_LE(m_plane->m_position.x, m_world.MapWidth() - YPlane::kNearEdgeMargin + 1e-3f);
        EXPECT_LE(m_plane->m_position.z, m_world.MapHeight() - YPlane::kNearEdgeMargin + 1e-3f);
    }
}

namespace {
// Flown level at the placed hangar, across its 12 m hall, for four
// seconds or until it crashes.
class PlaneAtBuilding : public PlaneCrash {
protected:
    struct Flight {
        bool crashed = false;
        float reach = 0.0f;   // the furthest x the plane came to
        float middle = 0.0f;  // the hall's middle
        float wreck = 0.0f;   // the furthest x the wreck came to, after the crash
        bool restarted = false;
    };
    Flight FlyAtHangar(float height)
    {
        Flight flight;
        Start("Meadow", "p40plane");
        const YRenderInstance* hangar = nullptr;
        for (int i = 0; i < s_parser->GetPlacedObjectCount(); ++i)
            if (strcmp(s_parser->GetPlacedObject(i)->m_name.GetBuffer(), "Scenery-Hangar--19-0") == 0)
                hangar = s_parser->GetPlacedObject(i);
        if (!hangar) {
            ADD_FAILURE() << "no hangar on the map";
            return flight;
        }
        flight.middle = hangar->m_position[0] / 16.0f;
        const YVector at(flight.middle - 30.0f, 0.0f, hangar->m_position[2] / 16.0f);
        Place(at, 90.0f, height, 15.0f);
        EXPECT_GT(m_plane->m_forward.x, 0.99f);
        m_plane->m_startAngles = YVector(0.0f, 90.0f, 0.0f);
        float along = 0.0f;
        flight.crashed = FlyOn(at, YVector(1.0f, 0.0f, 0.0f), 4.0f, along);
        flight.reach = at.x + along;
        if (flight.crashed) {
            flight.restarted = WreckReach(at, YVector(1.0f, 0.0f, 0.0f), 12.0f, along);
            flight.wreck = at.x + along;
        }
        return flight;
    }
};
}  // namespace

TEST_F(PlaneAtBuilding, LowIntoTheHangarWallItCrashesShortOfTheHall)
{
    const Flight flight = FlyAtHangar(2.5f);
    EXPECT_TRUE(flight.crashed);
    // At the near wall, 6 m before the middle: not on the way there.
    EXPECT_GT(flight.reach, flight.middle - 8.0f);
    EXPECT_LT(flight.reach, flight.middle);
}

// The wreck stops at the wall it struck: it neither slides on into the hall
// nor through it, and the plane restarts once it has come to rest.
TEST_F(PlaneAtBuilding, TheWreckStopsAtTheHangarWall)
{
    const Flight flight = FlyAtHangar(2.5f);
    ASSERT_TRUE(flight.crashed);
    EXPECT_TRUE(flight.restarted);
    EXPECT_LT(flight.wreck, flight.middle - 4.0f) << "the hall's near wall, past the crash";
}

TEST_F(PlaneAtBuilding, HighOverTheHangarItFliesOn)
{
    const Flight flight = FlyAtHangar(20.0f);
    EXPECT_FALSE(flight.crashed);
    EXPECT_GT(flight.reach, flight.middle + 6.0f);
}

namespace {
// Flown level at a balloon drop's target board, stood as the population
// script stands it 30 m ahead, at its face, for three seconds or until the
// plane crashes.
class PlaneAtBoard : public PlaneCrash {
protected:
    struct Flight {
        bool crashed = false;
        float reach = 0.0f;  // the furthest the plane came along its way
        float board = 0.0f;  // the board's face along the way
        float wreck = 0.0f;  // the furthest the wreck came, after the crash
        bool restarted = false;
    };
    Flight FlyAtBoard(float height)
    {
        Flight flight;
        YVector at, way;
        if (!PlaceOverStart(height, at, way)) return flight;
        EXPECT_GT(std::fabs(way.z), 0.99f) << "flown square at the board's face";
        YVector ground = at + way * 30.0f;
        ground.y = m_world.TerrainHeightAt(ground.x, ground.z);
        YTarget* board = new YTarget(ground, true);
        EXPECT_NE(nullptr, board->GetModelInstance());
        Throttle(ThrottleHigh);
        flight.board = 30.0f;
        flight.crashed = FlyOn(at, way, 3.0f, flight.reach);
        flight.wreck = flight.reach;
        if (flight.crashed) flight.restarted = WreckReach(at, way, 12.0f, flight.wreck);
        return flight;
    }
};
}  // namespace

TEST_F(PlaneAtBoard, IntoTheBoardsFaceItCrashesAtTheBoard)
{
    // The rings stand from 0.5 m to 3.5 m over the ground.
    const Flight flight = FlyAtBoard(2.0f);
    EXPECT_TRUE(flight.crashed);
    EXPECT_GT(flight.reach, flight.board - 4.0f);
    EXPECT_LT(flight.reach, flight.board + 0.5f) << "not through the board";
}

// After a wing strike the wreck stays on the near side of the board until
// the plane restarts: it is not carried on through it.
TEST_F(PlaneAtBoard, TheWreckStaysBeforeTheBoard)
{
    const Flight flight = FlyAtBoard(2.0f);
    ASSERT_TRUE(flight.crashed);
    EXPECT_TRUE(flight.restarted);
    EXPECT_LT(flight.wreck, flight.board + 0.5f) << "through the board, past the crash";
}

// Two flights in one test: the second crashes as the first did, and the
// test gives the engine back the renderer, world and catalog it found, not
// the suite's map, which is gone once the suite ends.
TEST_F(PlaneAtBoard, FlownTwiceInOneTestTheEngineGetsBackWhatItHad)
{
    YGameObjects* engine = YGameObjects::Instance();
    const YParser* renderer = engine->m_renderer;
    const YActorWorld* world = engine->m_world;
    const YCatalog* catalog = engine->m_catalog;
    const Flight first = FlyAtBoard(2.0f);
    const Flight second = FlyAtBoard(2.0f);
    EXPECT_TRUE(first.crashed && second.crashed);
    EXPECT_NEAR(first.reach, second.reach, 0.5f);
    TearDown();
    EXPECT_EQ(renderer, engine->m_renderer);
    EXPECT_EQ(world, engine->m_world);
    EXPECT_EQ(catalog, engine->m_catalog);
}

TEST_F(PlaneAtBoard, OverTheBoardItFliesOn)
{
    const Flight flight = FlyAtBoard(8.0f);
    EXPECT_FALSE(flight.crashed);
    EXPECT_GT(flight.reach, flight.board + 5.0f) << "past the board";
}

namespace {
// Flown level at a start banner a script stands 30 m ahead, its middle
// 12 m over the ground, for three seconds or until the plane crashes.
class PlaneAtBanner : public PlaneCrash {
protected:
    struct Flight {
        bool crashed = false;
        float reach = 0.0f;  // the furthest the plane came along its way
    };
    Flight FlyAtBanner(float height)
    {
        Flight flight;
        YVector at, way;
        if (!PlaceOverStart(height, at, way)) return flight;
        YVector banner = at + way * 30.0f;
        banner.y = m_world.TerrainHeightAt(banner.x, banner.z) + 12.0f;
        ScratchFolder scratch(ScratchFolder::Enter);
        char line[128];
        snprintf(line, sizeof line, "120\nstart blah %f %f %f\nNULL\n", banner.x, banner.y, banner.z);
        scratch.Write("banner.rcs", line);
        YScriptor script;
        EXPECT_TRUE(script.Open("banner.rcs", YScriptor::ModeRead));
        script.ReadAndSpawn();
        Throttle(ThrottleHigh);
        flight.crashed = FlyOn(at, way, 3.0f, flight.reach);
        return flight;
    }
};
}  // namespace

// Low at the banner's mast the plane crashes at the mast, as at a board; at
// the banner's height it flies through the banner, over the mast's top.
TEST_F(PlaneAtBanner, IntoTheMastItCrashesAndThroughTheBannerItFliesOn)
{
    const Flight low = FlyAtBanner(3.0f);
    EXPECT_TRUE(low.crashed);
    EXPECT_GT(low.reach, 30.0f - 4.0f);
    EXPECT_LT(low.reach, 30.0f + 0.5f) << "not through the mast";
    const Flight through = FlyAtBanner(12.0f);
    EXPECT_FALSE(through.crashed);
    EXPECT_GT(through.reach, 35.0f) << "past the banner";
}

// A restart away from the crash site (the step in from the map's edge) moves
// the plane's grid cell too: later moves across cell borders go through
// instead of being refused.
TEST_F(PlaneCrash, AfterARestartAwayFromTheCrashThePlaneMovesAcrossCells)
{
    Fly(1.0f);
    const float cell = m_world.CellSize();
    const float middle = m_world.MapWidth() * 0.5f, far = m_world.MapHeight() - 70.0f;
    const struct {
        float x, z;  // the crash site
    } rows[] = {{70.0f, middle}, {middle, far}, {m_world.MapWidth() - 70.0f, 70.0f}, {middle + 3.0f, middle + 5.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + " " + std::to_string(row.z));
        // It flies to the crash site through the world's moves, cell by cell.
        for (int i = 1; i <= 200; ++i) {
            const YVector from = m_plane->m_position;
            const YVector site(row.x, 80.0f, row.z);
            YVector next = site - from;
            if (next.Length() > 0.5f * cell) next.SetLength(0.5f * cell);
            m_plane->m_position = from + next;
            m_world.MoveActor(m_plane, m_plane->m_position);
        }
        ASSERT_NEAR(m_plane->m_position.x, row.x, 1e-3f);
        ASSERT_NEAR(m_plane->m_position.z, row.z, 1e-3f);
        m_plane->m_crashState = YPlane::CrashSignalLost;
        m_plane->Restart();
        const YVector restarted = m_plane->m_position;
        // Then it flies on, one and a half cells each way, high above the ground.
        for (const YVector step : {YVector(1.5f * cell, 80.0f, 0.0f), YVector(0.0f, 80.0f, -1.5f * cell),
                                   YVector(-1.5f * cell, 80.0f, 1.5f * cell)}) {
            const YVector to = restarted + step;
            m_plane->m_position = to;
            m_world.MoveActor(m_plane, m_plane->m_position);
            EXPECT_NEAR(m_plane->m_position.x, to.x, 1e-3f);
            EXPECT_NEAR(m_plane->m_position.z, to.z, 1e-3f);
        }
    }
}

// Come down anywhere on a sample map, a plane restarts heading where the
// guide's take-off (throttle high; six seconds later Down held a second, or
// on until the wheels leave; ten seconds after pressing it Up held as long)
// climbs out inside the map: a heading out toward the edge lost the signal
// in the climb and dropped the plane with no key pressed. The crash sites
// are a grid over the map; the rand() seed of each restart is fixed by its
// site, so every run flies the same headings.
TEST_F(PlaneCrash, AfterARestartTheGuidesTakeOffClimbsOutInsideTheMap)
{
    const int noseUp = VerbDown, noseDown = VerbUp;
    int takeOffs = 0, signalLost = 0;
    for (const char* map : {"Meadow", "Ridge"})
        // The slowest, the sample and the fastest climb.
        for (const char* key : {"biplane", "p40plane", "f15plane"})
            for (int gx = 1; gx <= 9; ++gx)
                for (int gz = 1; gz <= 9; ++gz) {
                    Start(map, key);
                    YVector start;
                    float yaw = 0.0f;
                    ASSERT_TRUE(PlayerStart(start, yaw));
                    Place(YVector(m_world.MapWidth() * gx * 0.1f, 0.0f, m_world.MapHeight() * gz * 0.1f), 0.0f);
                    m_plane->m_startPosition = start;
                    m_plane->m_startPosition.y = m_world.TerrainHeightAt(start.x, start.z) + 2.0f;
                    m_plane->m_startAngles = YVector(0.0f, WrapAngle360(yaw), 0.0f);
                    srand(gx * 10 + gz);
                    m_plane->Restart();
                    const YVector spot = m_plane->m_position;
                    bool lost = false;
                    auto fly = [&](float seconds) {
                        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
                            Tick();
                            lost |= m_plane->m_crashState == YPlane::CrashSignalLost;
                        }
                    };
                    fly(0.5f);
                    Throttle(ThrottleHigh);
                    fly(6.0f);
                    Hold({noseUp});
                    float held = 1.0f;
                    fly(held);
                    for (; held < 3.0f && (m_plane->IsOnGround() || Height() < 0.3f); held += kStep) fly(kStep);
                    Hold({});
                    fly(10.0f - held);
                    Hold({noseDown});
                    fly(held);
                    Hold({});
                    fly(3.0f);
                    ++takeOffs;
                    if (lost) ++signalLost;
                    EXPECT_FALSE(lost) << map << " " << key << ": down at " << gx << "/10, " << gz
                                       << "/10 of the map, restarted at " << spot.x << ", " << spot.z;
                    TearDown();
                }
    printf("[ restarts ] %d take-offs, %d lost the signal\n", takeOffs, signalLost);
}
