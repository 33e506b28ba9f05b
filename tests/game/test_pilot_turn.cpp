// The test pilot's racing turn on the sample map, flown through the bank and
// nose verbs: banked steeply toward a ring behind it, it holds the nose up,
// which swings the heading round faster than the bank alone, and it flies
// through the ring sooner than a pilot that only banks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TestPilot.h"
#include "game/PlaneFlightFixture.h"

#if defined(RCV_DATA_DIR)
namespace {

// How a turn onto a ring went.
struct RingTurn {
    float through = -1.0f;    // seconds till the plane flew through the ring; -1 never
    float steepSeconds = 0.0f;  // banked steeply toward it, before it was through
    float steepSwing = 0.0f;    // degrees the heading swung meanwhile
    float DegreesASecond() const { return steepSeconds > 0.0f ? steepSwing / steepSeconds : 0.0f; }
};

const float kSteep = 60.0f;        // degrees of bank
const float kRingMiddle = 2.5f;    // metres: through the middle of a ring
const float kCourseHeight = 20.0f;  // metres over the ground, as the sample courses fly
const float kCruise = 10.0f;       // metres a second
const float kSettle = 3.0f;        // seconds flown straight on first
const float kLongest = 40.0f;      // seconds

class PilotTurn : public PlaneFlight {
protected:
    // The pilot's keys for this step, held as the bound keys hold their verbs.
    void Fly(TestPilot& pilot, const YVector& goal)
    {
        const TestPilot::Keys keys = pilot.Steer(*m_plane, goal, Ground(), m_engine->m_gameClock);
        std::set<int> verbs;
        if (keys.left) verbs.insert(VerbLeft);
        if (keys.right) verbs.insert(VerbRight);
        if (keys.noseUp) verbs.insert(VerbDown);
        if (keys.noseDown) verbs.insert(VerbUp);
        Hold(verbs);
        Tick();
    }
    // From level flight beside the map's start, the ring `bearing` degrees
    // off the nose (positive to the right), `distance` metres away at the
    // plane's height.
    RingTurn FlyToRing(bool pullInTurns, float bearing, float distance, float step)
    {
        RingTurn turn;
        Start("Meadow");
        YVector at;
        float yaw = 0.0f;
        EXPECT_TRUE(PlayerStart(at, yaw));
        m_world.UnplaceActor(m_plane);
        Place(at + YVector(40.0f, 0.0f, 40.0f), 45.0f, kCourseHeight, kCruise);
        Throttle(ThrottleHigh);
        m_step = step;
        TestPilot pilot;
        pilot.m_pullInTurns = pullInTurns;
        const YVector ahead = m_plane->m_position + m_plane->m_forward * 1000.0f;
        for (int i = 0; i < static_cast<int>(kSettle / step); ++i) Fly(pilot, ahead);
        YVector ring = m_plane->m_position + YVector(0.0f, m_plane->m_angles.y + bearing, 0.0f).FromAngles() * distance;
        ring.y = m_plane->m_position.y;
        for (int i = 0; i < static_cast<int>(kLongest / step) && turn.through < 0.0f; ++i) {
            const float heading = m_plane->m_angles.y;
            const float off = TestPilot::Bearing(*m_plane, ring);
            // The roll angle is negative in a right bank.
            const bool steepTowardRing = -FoldAngle180(m_plane->m_angles.z) * (off < 0.0f ? -1.0f : 1.0f) > kSteep;
            Fly(pilot, ring);
            if (steepTowardRing) {
                turn.steepSeconds += step;
                turn.steepSwing += std::fabs(FoldAngle180(m_plane->m_angles.y - heading));
            }
            if ((m_plane->m_position - ring).Length() < kRingMiddle) turn.through = (i + 1) * step;
        }
        m_step = kStep;
        TearDown();
        return turn;
    }
};

}  // namespace

// Rings behind and beside the plane, left and right, at the tests' frame
// step and the program tests' one. A ring close behind is left for a turn
// further out (the pilot goes round), so the nearest here is 60 m away.
TEST_F(PilotTurn, PullingInASteepBankTurnsTighterOntoARingBehind)
{
    const struct {
        float bearing, distance;
    } rings[] = {{150.0f, 80.0f}, {-150.0f, 80.0f}, {170.0f, 60.0f}, {-120.0f, 120.0f}, {90.0f, 80.0f}};
    for (const float step : {0.02f, 0.05f}) {
        for (const auto& r : rings) {
            SCOPED_TRACE(testing::Message() << "ring " << r.bearing << " degrees off, " << r.distance << " m, step "
                                            << step);
            const RingTurn racing = FlyToRing(true, r.bearing, r.distance, step);
            const RingTurn banking = FlyToRing(false, r.bearing, r.distance, step);
            ASSERT_GT(racing.through, 0.0f) << "the racing pilot flies through the ring";
            ASSERT_GT(banking.through, 0.0f) << "so does the pilot that only banks";
            ASSERT_GT(racing.steepSeconds, 0.0f) << "the turn is flown steeply banked";
            // The pull swings the heading round a quarter faster at least.
            EXPECT_GT(racing.DegreesASecond(), banking.DegreesASecond() * 1.25f);
            EXPECT_LT(racing.through, banking.through);
        }
    }
}
#endif
