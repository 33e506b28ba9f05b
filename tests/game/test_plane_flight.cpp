#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "ScriptedInput.h"
#include "game/PlaneFlightFixture.h"
#include "game/YClientPhysics.h"
#include "input/YDXJoystick.h"
#include "input/YInputObj.h"
#include "platform/mfc.h"

std::string PlaneFlight::s_map;

namespace {

enum Where { AtStart, OverLake, MapCentre };

// A stretch of a scripted flight: its length, the throttle command given at
// its start (0 none) and the verbs held through it.
struct Stretch {
    float seconds;
    int throttle;
    std::set<int> verbs;
};

// What a flight went through.
struct Trace {
    bool readyOnGround = false;  // lift-off readiness while still rolling
    bool leftGround = false;
    bool touchedDown = false;    // on the ground again after leaving it
    float highest = -1e9f;       // above the terrain
    float lowest = 1e9f;
    bool finite = true;
    uint32_t stallClock = 0;     // when the stall began
};

}  // namespace

TEST_F(PlaneFlight, ScriptedFlights)
{
    const int up = VerbDown, down = VerbUp;  // the stick: back lifts the nose
    // Nose down, then slow below the control speed so that the wheels stay
    // down once they come within reach; at rest the engine goes off.
    const std::vector<Stretch> kLanding = {{0.1f, 15, {}}, {0.3f, 0, {down}}, {0.1f, 49, {}},
                                           {8.0f, 0, {}},  {0.1f, ThrottleOff, {}}, {6.0f, 0, {}}};
    struct Row {
        const char* name;
        const char* map;
        Where where;
        float height, speed;  // 0: at rest on the ground
        std::vector<Stretch> script;
        std::function<void(PlaneFlight&, const Trace&)> check;
    };
    const Row rows[] = {
        {"take-off and climb", "Meadow", AtStart, 0, 0,
         {{4.0f, ThrottleHigh, {}}, {1.5f, 0, {up}}, {8.0f, 0, {}}},
         [](PlaneFlight& f, const Trace& t) {
             EXPECT_EQ(f.m_plane->m_engineLevel, 255);
             EXPECT_TRUE(t.readyOnGround) << "lift-off readiness before the wheels leave";
             EXPECT_TRUE(t.leftGround);
             EXPECT_FALSE(f.m_plane->IsOnGround());
             EXPECT_GT(f.Height(), 10.0f) << "climbed";
             EXPECT_GT(f.m_plane->m_velocity.y, 0.5f) << "still climbing";
             EXPECT_EQ(f.m_plane->m_crashState, 0);
         }},
        {"take-off on the flat map", "Flat", AtStart, 0, 0,
         {{1.0f, ThrottleHigh, {}}, {3.0f, 0, {}}, {1.5f, 0, {up}}, {4.0f, 0, {}}},
         [](PlaneFlight& f, const Trace& t) {
             EXPECT_GE(t.lowest, -0.01f) << "the wheels stand on ground at height 0";
             EXPECT_TRUE(t.leftGround);
             EXPECT_GT(f.Height(), 3.0f);
         }},
        {"no stick, no lift-off", "Meadow", AtStart, 0, 0, {{8.0f, ThrottleHigh, {}}},
         [](PlaneFlight& f, const Trace& t) {
             EXPECT_FALSE(t.leftGround);
             EXPECT_NEAR(f.m_plane->GetSpeed(), f.m_plane->GetHandling()->m_topGroundSpeed, 0.01f);
         }},
        {"banked turn to the right", "Meadow", AtStart, 40.0f, 6.0f, {{0.6f, ThrottleHigh, {VerbRight}}, {2.0f, 0, {}}},
         [](PlaneFlight& f, const Trace&) {
             const float r = FoldAngle180(f.m_plane->m_angles.z);
             ASSERT_GT(std::fabs(r), 10.0f) << "the bank holds once the key is let go";
             ASSERT_LT(std::fabs(r), 90.0f);
             const float yaw = f.m_plane->m_angles.y;
             f.Tick();
             const float turned = FoldAngle180(f.m_plane->m_angles.y - yaw);
             EXPECT_GT(turned, 0.0f) << "a right bank turns right";
             EXPECT_NEAR(turned, -r * f.m_plane->GetHandling()->m_bankYawFactor * PlaneFlight::kStep, 0.01f);
             EXPECT_NEAR(f.m_plane->m_sinkSpeed, std::fabs(r) / 90.0f * 9.8f * 1.2f * PlaneFlight::kStep, 1e-4f);
             EXPECT_EQ(f.m_plane->m_crashState, 0);
         }},
        {"stall below the stall speed", "Meadow", AtStart, 40.0f, 3.0f, {{3.0f, ThrottleOff, {}}},
         [](PlaneFlight& f, const Trace& t) {
             EXPECT_EQ(f.m_plane->m_crashState, YPlane::CrashStall);
             EXPECT_TRUE(f.m_plane->m_flagsB & YPlane::FlagCrashing);
             ASSERT_NE(t.stallClock, 0u);
             EXPECT_EQ(f.m_plane->m_stallDeadline, t.stallClock + 10000u);
             EXPECT_LT(t.stallClock - 100000u, 1000u) << "within the half second the brake needs, and a step";
         }},
        {"ceiling", "Meadow", AtStart, 80.0f, 6.0f, {{1.0f, ThrottleHigh, {up}}, {12.0f, 0, {}}},
         [](PlaneFlight&, const Trace& t) {
             // Held at the ceiling in the air step; the move after it climbs one step more.
             EXPECT_LE(t.highest, YPlane::kCeiling + 0.1f);
             EXPECT_GT(t.highest, YPlane::kCeiling - 0.5f) << "it climbed to the ceiling";
         }},
        {"landing rolls to rest", "Meadow", AtStart, 2.0f, 3.0f,
         kLanding,
         [](PlaneFlight& f, const Trace& t) {
             EXPECT_TRUE(t.touchedDown);
             EXPECT_TRUE(f.m_plane->IsOnGround());
             EXPECT_EQ(f.m_plane->m_crashState, 0);
             EXPECT_LT(f.m_plane->GetSpeed(), 0.01f) << "at rest";
             EXPECT_GE(t.lowest, -0.01f);
         }},
        {"landing on the lake bed", "Meadow", OverLake, 2.0f, 3.0f,
         kLanding,
         [](PlaneFlight& f, const Trace& t) {
             EXPECT_LT(f.Ground(), -1.0f)
                 << "over the bed, below the 1 m the contact once needed";
             EXPECT_TRUE(t.touchedDown);
             EXPECT_GE(t.lowest, -0.01f) << "never through the bed";
             EXPECT_LT(f.m_plane->GetSpeed(), 0.01f);
         }},
        {"landing on the flat map", "Flat", MapCentre, 2.0f, 3.0f,
         kLanding,
         [](PlaneFlight& f, const Trace& t) {
             EXPECT_TRUE(t.touchedDown);
             EXPECT_GE(t.lowest, -0.01f);
             EXPECT_NEAR(f.m_plane->m_position.y, 0.0f, 0.6f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Start(row.map);
        YVector at;
        float yaw = 0.0f;
        ASSERT_TRUE(PlayerStart(at, yaw));
        if (row.where == OverLake) at = YVector(m_world.MapWidth() * 0.62f, 0.0f, m_world.MapHeight() * 0.38f);
        if (row.where == MapCentre) at = YVector(m_world.MapWidth() * 0.5f, 0.0f, m_world.MapHeight() * 0.5f);
        Place(at, yaw, row.height, row.speed);
        Trace trace;
        for (const Stretch& stretch : row.script) {
            if (stretch.throttle) Throttle(stretch.throttle);
            Hold(stretch.verbs);
            for (int i = 0; i < static_cast<int>(stretch.seconds / kStep + 0.5f); ++i) {
                const bool wasOnGround = m_plane->IsOnGround();
                if (wasOnGround && (m_plane->m_flagsB & YPlane::FlagLiftOffReady)) trace.readyOnGround = true;
                Tick();
                const float h = Height();
                trace.finite = trace.finite && std::isfinite(h);
                trace.highest = std::max(trace.highest, h);
                trace.lowest = std::min(trace.lowest, h);
                if (wasOnGround && !m_plane->IsOnGround()) trace.leftGround = true;
                if (!wasOnGround && m_plane->IsOnGround()) trace.touchedDown = true;
                if (!trace.stallClock && m_plane->m_crashState == YPlane::CrashStall)
                    trace.stallClock = m_engine->m_gameClock;
            }
        }
        EXPECT_TRUE(trace.finite);
        row.check(*this, trace);
        TearDown();
    }
}

TEST_F(PlaneFlight, TheViewPlaneAnswersWhereItsUpdateLeftIt)
{
    Start("Meadow");
    YVector at;
    float yaw = 0.0f;
    ASSERT_TRUE(PlayerStart(at, yaw));
    Place(at, yaw, 20.0f, 6.0f);
    Throttle(ThrottleHigh);
    for (bool view : {true, false}) {
        SCOPED_TRACE(view);
        m_world.SetViewActor(view ? m_plane : nullptr);
        Tick();
        // The update ran before the mechanical pass moved the plane on.
        const YVector updated = m_plane->m_position - m_plane->m_velocity * kStep;
        ++m_plane->m_transformStamp;
        YVector position, angles;
        m_plane->GetWorldTransform(position, angles);
        if (view) {
            // The chase camera: 2 m behind where the update left the plane, 0.2 m up.
            EXPECT_NEAR((position - updated).Length(), std::sqrt(2.0f * 2.0f + 0.2f * 0.2f), 0.25f);
            EXPECT_NEAR(FoldAngle180(angles.y - m_plane->m_angles.y), 0.0f, 5.0f);
        } else {
            EXPECT_NEAR(position.x, m_plane->m_position.x, 1e-3f);
            EXPECT_NEAR(position.z, m_plane->m_position.z, 1e-3f);
            EXPECT_NEAR(angles.y, m_plane->m_angles.y, 1e-3f);
        }
    }
}

// A plane whose model is not found has no wheels: its origin rests on the
// ground instead of sinking through it.
TEST_F(PlaneFlight, APlaneWithoutAModelRestsOnTheGround)
{
    struct Row {
        float height;  // above the ground when let go
        float seconds;
    } rows[] = {{0.0f, 3.0f}, {0.3f, 3.0f}, {2.0f, 4.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        Start("Meadow", "no such plane");
        ASSERT_EQ(nullptr, m_plane->GetModelInstance());
        YVector at;
        float yaw = 0.0f;
        ASSERT_TRUE(PlayerStart(at, yaw));
        Place(at, yaw);
        m_plane->m_position.y = Ground() + row.height;
        Run(row.seconds);
        EXPECT_NEAR(Height(), 0.0f, 0.01f);
        EXPECT_TRUE(m_plane->IsOnGround());
        TearDown();
    }
}

TEST_F(PlaneFlight, AtRestOnASlopeAfterARestartThePlaneHoldsStill)
{
    // A restart levels the plane and leaves touches off until the engine
    // runs: on this slope near Meadow's edge one wheel rests in the ground.
    // The clearance the next step may sink must count the lift of the
    // parts measured after it, or the plane bounces by that lift each step.
    Start("Meadow");
    Place(YVector(1210.95f, 0.0f, 83.0f), 191.0f);
    m_plane->m_touchDisabled = 1;
    Run(1.5f);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 40; ++i) {
        Tick();
        low = std::min(low, m_plane->m_position.y);
        high = std::max(high, m_plane->m_position.y);
    }
    EXPECT_LT(high - low, 0.002f);
    EXPECT_NEAR(Height(), 0.0f, 0.5f) << "resting at the ground";
}

// Every frame step the game clock hands out (a real gap above one second
// counts as 0.1 s, so one second is the longest): a plane that takes off,
// climbs, banks right and back keeps its velocity along its nose, its speed
// within its top air speed, never goes under the ground and never crashes.
TEST_F(PlaneFlight, EveryStepTheClockAllowsKeepsThePlaneSane)
{
    for (const float step : {0.02f, 0.1f, 0.2f, 0.25f, 0.5f, 0.75f, 0.999f, 1.0f}) {
        SCOPED_TRACE(step);
        Start("Meadow");
        YVector at;
        float yaw = 0.0f;
        ASSERT_TRUE(PlayerStart(at, yaw));
        Place(at, yaw);
        m_plane->m_startPosition = at;
        m_step = step;
        const float top = m_plane->GetHandling()->m_topAirSpeed;
        Verb(ThrottleHigh, 1);
        Hold({VerbDown});
        float airborneAt = -1.0f, lowest = 1e9f, fastest = 0.0f, worstAlignment = 1.0f;
        int crashes = 0;
        for (float t = 0.0f; t < 40.0f; t += step) {
            Tick();
            lowest = std::min(lowest, Height());
            fastest = std::max(fastest, m_plane->GetSpeed());
            crashes += m_plane->m_crashState != YPlane::CrashNone;
            YVector v = m_plane->m_velocity;
            if (m_plane->IsOnGround()) v.y = 0.0f;
            if (v.Length() > 0.5f) {
                YVector nose = m_plane->m_forward;
                if (m_plane->IsOnGround()) nose.y = 0.0f;
                v.Normalize();
                nose.Normalize();
                worstAlignment = std::min(worstAlignment, v.Dot(nose));
            }
            if (airborneAt < 0.0f && !m_plane->IsOnGround() && Height() > 1.0f) {
                airborneAt = t;
                Hold({});
            }
            // Once up, a second's bank to the right and one back to the left.
            if (airborneAt < 0.0f) continue;
            if (t >= airborneAt + 8.0f && t < airborneAt + 9.0f)
                Hold({VerbRight});
            else if (t >= airborneAt + 9.0f && t < airborneAt + 10.0f)
                Hold({VerbLeft});
            else
                Hold({});
        }
        EXPECT_GE(airborneAt, 0.0f) << "took off";
        EXPECT_EQ(crashes, 0);
        EXPECT_GE(lowest, -0.05f) << "never under the ground";
        EXPECT_LE(fastest, top + 0.01f);
        EXPECT_GT(worstAlignment, 0.5f) << "the velocity keeps to the nose";
        EXPECT_TRUE(std::isfinite(m_plane->m_position.x) && std::isfinite(m_plane->m_position.y));
        m_step = kStep;
        TearDown();
    }
}

// A bank or pitch key held a second, then let go, leaves the plane at the
// same angle whether the game draws 50 frames a second or 16: a player on a
// busy machine flies the same plane. The guide's second-long hold banks
// about 45 degrees.
TEST_F(PlaneFlight, AHoldBanksAndPitchesAsFarWhateverTheFrameTime)
{
    const int noseUp = VerbDown;
    struct Row {
        const char* what;
        int verb;
        float lowest, highest;  // at 50 frames a second
    } rows[] = {{"bank", VerbRight, 40.0f, 50.0f}, {"bank", VerbLeft, 40.0f, 50.0f}, {"pitch", noseUp, 10.0f, 25.0f}};
    for (const Row& row : rows) {
        float first = 0.0f;
        for (const float step : {0.02f, 0.04f, 0.05f, 0.0625f}) {
            SCOPED_TRACE(testing::Message() << row.what << " verb " << row.verb << " step " << step);
            Start("Meadow");
            FlyNearStart();
            m_step = step;
            Hold({row.verb});
            Run(1.0f);
            Hold({});
            Run(1.0f);  // the input recentres and the rate stops
            const YVector& a = m_plane->m_angles;
            const float angle = std::fabs(FoldAngle180(row.verb == noseUp ? a.x : a.z));
            if (step == 0.02f) {
                first = angle;
                EXPECT_GT(angle, row.lowest);
                EXPECT_LT(angle, row.highest);
            } else {
                EXPECT_NEAR(angle, first, 2.0f);
            }
            m_step = kStep;
            TearDown();
        }
    }
}

namespace {
// The X axis the input manager last handed on, as the engine takes it.
int32_t g_stickX = 0;
void TakeAxes(int32_t x, int32_t) { g_stickX = x; }
}  // namespace

// A stick held a little right for a second, then centred, banks the plane as
// far whether the game draws 50 frames a second or 20, as the bank keys do.
// The stick is an attached joystick read by the input manager; its axis
// reaches the plane as the engine's yaw verb: pressed when it changes, run
// each frame while held, let go at the centre.
TEST_F(PlaneFlight, AHeldStickBanksAsFarWhateverTheFrameTime)
{
    const int kYawVerb = 91;
    // The devices take the program's window.
    CWinApp app;
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Stick", WS_OVERLAPPED | WS_CAPTION));
    app.m_pMainWnd = frame;
    scripted::Play("0 joystick 0 attach \"Pad\"\n");
    platform::Clock::SetManual(true);
    platform::Clock::Set(5000);
    float first = 0.0f;
    for (const int ms : {20, 40, 50}) {
        SCOPED_TRACE(testing::Message() << ms << " ms a frame");
        YInputObj input(nullptr, TakeAxes);
        YInputObjSettings settings;
        settings.m_joystick = 1;
        settings.SetCommand("fire", "", 0, DIK_SPACE, -1, 0);  // the axes steer once keys are bound
        ASSERT_TRUE(input.Create(&settings));
        ASSERT_NE(nullptr, input.m_device);
        input.AcquireMouse(true);  // a round captures the devices
        Start("Meadow");
        FlyNearStart();
        m_step = ms * 0.001f;
        int32_t sent = 0;
        float afterHold = 0.0f;
        // A gentle push: a full one reaches the plane's top roll rate at once.
        for (const char* reading : {"0 joystick 0 axis 0 650\n", "0 joystick 0 axis 0 0\n"}) {
            scripted::Play(reading);
            for (int f = 0; f < 1000 / ms; ++f) {
                platform::Clock::Advance(ms);
                input.Update();
                Tick();
                const int phase = g_stickX == 0 ? 3 : g_stickX != sent ? 1 : 2;
                if (g_stickX != 0 || sent != 0)
                    DispatchControlVerb(kYawVerb, m_engine->m_gameClock, m_step, &m_record,
                                        std::to_string(g_stickX).c_str(), phase);
                sent = g_stickX;
            }
            if (afterHold == 0.0f) afterHold = FoldAngle180(m_plane->m_angles.z);
        }
        const float bank = FoldAngle180(m_plane->m_angles.z);
        EXPECT_LT(bank, 0.0f) << "banked right, as the Right key banks";
        EXPECT_NEAR(bank, afterHold, 3.0f) << "the bank stays once the stick is centred";
        if (ms == 20) {
            first = std::fabs(bank);
            EXPECT_GT(first, 20.0f);
            EXPECT_LT(first, 70.0f);
        } else {
            EXPECT_NEAR(std::fabs(bank), first, 3.0f);
        }
        input.Destroy();
        m_step = kStep;
        TearDown();
    }
    platform::Clock::SetManual(false);
    scripted::Play("0 joystick 0 detach\n");
    app.m_pMainWnd = nullptr;
    DestroyWindow(frame->m_hWnd);  // the frame deletes itself
}

// The take-off the guide teaches, on the plane a round starts with (the
// sample "sys_plane"): full throttle, the nose-up key held a second once the
// plane rolls fast, a few seconds' climb, then the nose-down key held as
// long. The plane then flies level: it neither climbs on into the haze over
// the minute's flight to a course nor sinks into the grass. A tap of the
// nose-down key leaves it climbing most of a metre a second.
TEST_F(PlaneFlight, TheGuidesTakeOffLeavesThePlaneFlyingLevel)
{
    const int noseUp = VerbDown, noseDown = VerbUp;
    const float levelHold = 1.0f;  // as long as the climb's hold
    Start("Meadow", "p40plane");
    YVector at;
    float yaw = 0.0f;
    ASSERT_TRUE(PlayerStart(at, yaw));
    Place(at, yaw);
    Throttle(ThrottleHigh);
    Run(4.0f);
    Hold({noseUp});
    Run(1.0f);
    Hold({});
    Run(3.0f);
    EXPECT_FALSE(m_plane->IsOnGround()) << "off the ground";
    Hold({noseDown});
    Run(levelHold);
    Hold({});
    Run(1.0f);
    const float levelled = Height();
    EXPECT_GT(levelled, 2.0f);
    Run(20.0f);
    EXPECT_EQ(m_plane->m_crashState, 0);
    EXPECT_NEAR(FoldAngle180(m_plane->m_angles.x), 0.0f, 1.5f) << "the nose on the horizon";
    EXPECT_NEAR(Height() - levelled, 0.0f, 3.0f) << "height kept over 20 s, from " << levelled << " m";
}
