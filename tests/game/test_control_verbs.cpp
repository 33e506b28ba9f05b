/*
 * Checks DispatchControlVerb, which maps a verb id, clock, frame time, text argument and phase
 * onto fields of the plane, aim actor or body actor named in a client record. The fixture wires
 * one record to a plane flying at speed 5 and to two plain actors. Each test sends verbs through
 * Verb, then reads back the roll and pitch inputs with their held flags, the axis impulses, the
 * ground steering, the aim actor's turn or the body's velocity. Phase 1 is a press, 2 a hold and 3
 * a release. The expectations treat the axis text as a signed value with 5715 as full deflection.
 */
#include <gtest/gtest.h>

#include "engine/YGameObjects.h"
#include "game/YClientInfo.h"
#include "game/YClientPhysics.h"
#include "game/YControlVerbs.h"
#include "game/YPlane.h"

namespace {

enum { VerbForward = 1, VerbBack = 2, VerbRun = 5, VerbRight = 8, VerbLeft = 9, VerbUp = 10, VerbDown = 11,
       VerbCenter = 13, VerbView = 40, VerbPitchAxis = 90, VerbYawAxis = 91 };

// A p40 in the air at a cruising speed, flown by the record; the aim actor
// is a plain actor.
class ControlVerbs : public ::testing::Test {
protected:
    void SetUp() override
    {
        YGameObjects::Instance();  // the engine object sets the fast math up
        m_plane.m_flagsB = YActor::FlagPlaneKind | YPlane::FlagScaledAuthority;
        // Speed 5 along z; BotVerbsBecomeAxes derives its authority from this 5.
        m_plane.m_velocity = YVector(0.0f, 0.0f, 5.0f);
        m_record.m_controlledPlane = &m_plane;
        m_record.m_plane = &m_plane;
        m_record.m_aimActor = &m_aim;
        m_record.m_bodyActor = &m_body;
    }
    // Sends one verb as a hold (phase 2) at clock 1000 unless told otherwise. The result is false
    // when the dispatcher leaves the verb to another handler.
    bool Verb(int id, float dt, const char* text = "", int phase = 2, uint32_t clock = 1000)
    {
        return DispatchControlVerb(id, clock, dt, &m_record, text, phase);
    }
    // Sets the on-ground flag, which nothing in the fixture clears, and a forward speed along z.
    void PutOnGround(float speed)
    {
        m_plane.m_flagsB |= YActor::FlagOnGround;
        m_plane.m_velocity = YVector(0.0f, 0.0f, speed);
    }
    const YClientPhysics& Handling() { return *m_plane.GetHandling(); }

    YPlane m_plane;
    YActor m_aim;
    YActor m_body;
    YClientInfo m_record;
};

}  // namespace

// The roll input is a deflection, not a step: the flight step scales the
// roll rate's growth by the frame time, so a held key writes the same input
// at every frame time (a frame time scaled input banked further the fewer
// frames were drawn).
TEST_F(ControlVerbs, RollInputIsSetPerFrameWhateverTheFrameTime)
{
    // held is 4.0. Every row, whatever its dt (zero included), must leave exactly sign × 4.0 after
    // three frames.
    const float held = 200.0f * 0.02f;  // 200 a second over a 20 ms frame
    struct Row {
        int verb;
        float dt;
        uint8_t reversed;
        float sign;
    } rows[] = {
        {VerbRight, 0.016f, 0, 1.0f}, {VerbRight, 0.2f, 0, 1.0f}, {VerbLeft, 0.016f, 0, -1.0f},
        {VerbLeft, 0.0f, 0, -1.0f},   {VerbLeft, 0.06f, 1, 1.0f}, {VerbRight, 0.016f, 1, -1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.verb << " dt " << row.dt << " reversed " << int(row.reversed));
        // reversed flips the sign: Left reversed gives +4.0 and Right reversed gives -4.0.
        m_plane.m_reversed = row.reversed;
        m_plane.m_rollInputHeld = 1;
        for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(Verb(row.verb, row.dt));
        EXPECT_FLOAT_EQ(m_plane.m_rollInput, row.sign * held) << "set, not accumulated";
        EXPECT_EQ(m_plane.m_rollInputHeld, 0);
        EXPECT_EQ(m_plane.m_lastTurnTime, 1000u);
    }
    // The release follows the last row (Right, reversed), so the input stays at -4.0 and only the
    // held flag is raised.
    Verb(VerbRight, 0.016f, "", 3);
    EXPECT_EQ(m_plane.m_rollInputHeld, 1);
    EXPECT_FLOAT_EQ(m_plane.m_rollInput, -held) << "a release leaves the input to recentre";
}

// Each held frame adds 3.2 to the pitch input: 3.2, then 6.4. Twelve frames would reach 38.4, but
// the input stops at 30. Down is positive and Up negative unless reversed, and a release raises
// the held flag without clearing the input.
TEST_F(ControlVerbs, PitchInputAccumulatesToTheCap)
{
    struct Row {
        int verb;
        uint8_t reversed;
        float sign;
    } rows[] = {{VerbDown, 0, 1.0f}, {VerbUp, 0, -1.0f}, {VerbUp, 1, 1.0f}, {VerbDown, 1, -1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.verb << " reversed " << int(row.reversed));
        m_plane.m_reversed = row.reversed;
        m_plane.m_pitchInput = 0.0f;
        Verb(row.verb, 0.016f);
        EXPECT_FLOAT_EQ(m_plane.m_pitchInput, row.sign * 3.2f);
        Verb(row.verb, 0.016f);
        EXPECT_FLOAT_EQ(m_plane.m_pitchInput, row.sign * 6.4f);
        for (int frame = 0; frame < 10; ++frame) Verb(row.verb, 0.016f);
        EXPECT_FLOAT_EQ(m_plane.m_pitchInput, row.sign * 30.0f);
        Verb(row.verb, 0.016f, "", 3);
        EXPECT_EQ(m_plane.m_pitchInputHeld, 1);
        EXPECT_FLOAT_EQ(m_plane.m_pitchInput, row.sign * 30.0f);
    }
}

TEST_F(ControlVerbs, NoInputWithoutControlOrWhileDisrupted)
{
    // Pass 0 has the controls off and no disruption; pass 1 has the controls on but disrupted. In
    // both passes the verbs report handled yet write no input or impulse.
    for (int disrupted = 0; disrupted < 2; ++disrupted) {
        m_plane.m_controlEnabled = static_cast<uint8_t>(disrupted);
        m_plane.m_disrupted = static_cast<uint8_t>(disrupted);
        for (int verb : {VerbLeft, VerbRight, VerbUp, VerbDown}) EXPECT_TRUE(Verb(verb, 0.016f));
        EXPECT_EQ(m_plane.m_rollInput, 0.0f);
        EXPECT_EQ(m_plane.m_pitchInput, 0.0f);
        Verb(VerbPitchAxis, 0.016f, "3000");
        Verb(VerbYawAxis, 0.016f, "3000");
        EXPECT_EQ(m_plane.m_pitchImpulse, 0.0f);
        EXPECT_EQ(m_plane.m_rollImpulse, 0.0f);
    }
}

// A bank or pitch key held as the disruptor strikes (or the controls are
// taken) and let go while they are: the release still lets its input
// recentre, so the plane keeps the bank it had rather than rolling on; a
// press in that time still does nothing.
TEST_F(ControlVerbs, AKeyLetGoWhileDisruptedLetsItsInputRecentre)
{
    // Member pointers let one loop test the roll and pitch keys the same way.
    const struct {
        int verb;
        float YPlane::*input;
        uint8_t YPlane::*held;
    } rows[] = {{VerbRight, &YPlane::m_rollInput, &YPlane::m_rollInputHeld},
                {VerbLeft, &YPlane::m_rollInput, &YPlane::m_rollInputHeld},
                {VerbUp, &YPlane::m_pitchInput, &YPlane::m_pitchInputHeld},
                {VerbDown, &YPlane::m_pitchInput, &YPlane::m_pitchInputHeld}};
    for (const auto& row : rows)
        for (int taken = 0; taken < 2; ++taken) {
            SCOPED_TRACE(testing::Message() << row.verb << (taken ? " controls off" : " disrupted"));
            m_plane.m_controlEnabled = 1;
            m_plane.m_disrupted = 0;
            m_plane.*row.input = 0.0f;
            // A press then a hold must give a nonzero input with the held flag clear.
            Verb(row.verb, 0.016f, "", 1);
            Verb(row.verb, 0.016f);
            const float pressed = m_plane.*row.input;
            ASSERT_NE(pressed, 0.0f);
            ASSERT_EQ(m_plane.*row.held, 0);
            // The second pass takes the controls away; the first sets the disruption.
            if (taken)
                m_plane.m_controlEnabled = 0;
            else
                m_plane.m_disrupted = 1;
            Verb(row.verb, 0.016f);
            EXPECT_EQ(m_plane.*row.input, pressed) << "held on: nothing more";
            Verb(row.verb, 0.016f, "", 3);
            EXPECT_EQ(m_plane.*row.held, 1) << "let go: the input recentres";
            // Zeroed so that any write by the next press would show.
            m_plane.*row.input = 0.0f;
            Verb(row.verb, 0.016f, "", 1);
            EXPECT_EQ(m_plane.*row.input, 0.0f) << "a press still does nothing";
            EXPECT_EQ(m_plane.*row.held, 1);
        }
}

TEST_F(ControlVerbs, PlayerAxesInTheAirWriteImpulses)
{
    const float pitchRange = Handling().m_pitchRange;
    const float rollRange = Handling().m_rollRange;
    // 5715 is full deflection, giving a pitch impulse of -0.35 × pitchRange; once reversed, the
    // sign turns positive.
    Verb(VerbPitchAxis, 0.016f, "5715");
    EXPECT_FLOAT_EQ(m_plane.m_pitchImpulse, -pitchRange * 0.35f);
    // The yaw axis writes a proportional roll impulse, -2000/5715 × rollRange × 0.35. It also
    // raises the roll held flag and records an axis turn stamped with the clock, 4321.
    Verb(VerbYawAxis, 0.016f, "-2000", 2, 4321);
    EXPECT_FLOAT_EQ(m_plane.m_rollImpulse, -2000.0f / 5715.0f * rollRange * 0.35f);
    EXPECT_EQ(m_plane.m_rollInputHeld, 1);
    EXPECT_EQ(m_plane.m_axisTurn, 1);
    EXPECT_EQ(m_plane.m_axisTurnTime, 4321u);

    m_plane.m_reversed = 1;
    Verb(VerbPitchAxis, 0.016f, "5715");
    EXPECT_FLOAT_EQ(m_plane.m_pitchImpulse, pitchRange * 0.35f);

    // Nothing on release, at 0, or while crashing or down.
    m_plane.m_pitchImpulse = 0.0f;
    // reversed is still set here. None of the four calls that follow (release, zero, crashing,
    // down) may write.
    Verb(VerbPitchAxis, 0.016f, "5715", 3);
    Verb(VerbPitchAxis, 0.016f, "0");
    // Each flag is set and cleared on its own, so each is tested alone.
    for (uint32_t bit : {uint32_t(YPlane::FlagCrashing), uint32_t(YPlane::FlagDown)}) {
        m_plane.m_flagsB |= bit;
        Verb(VerbPitchAxis, 0.016f, "5715");
        m_plane.m_flagsB &= ~bit;
    }
    EXPECT_EQ(m_plane.m_pitchImpulse, 0.0f);
}

// On the ground, Right writes the steer into vectorB.y as 3000/5715 × yawRange × factor. The
// expected factor is 0 at speed 0.1 and the ramp (speed - start)/(full - start) times 2 at 0.5. At
// 3 it is the same ramp times 0.125, and at 7 a flat 0.125.
TEST_F(ControlVerbs, TaxiSteeringOnTheGround)
{
    const YClientPhysics& h = Handling();
    struct Row {
        float speed;
        float factor;
    } rows[] = {
        {0.1f, 0.0f},
        {0.5f, (0.5f - h.m_steerStartSpeed) / (h.m_steerFullSpeed - h.m_steerStartSpeed) * 2.0f},
        {3.0f, (3.0f - h.m_steerStartSpeed) / (h.m_steerFullSpeed - h.m_steerStartSpeed) * 0.125f},
        {7.0f, 0.125f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        PutOnGround(row.speed);
        m_plane.m_vectorB = YVector();
        m_plane.m_rollInput = 0.0f;
        Verb(VerbRight, 0.016f, "", 2, 777);
        EXPECT_FLOAT_EQ(m_plane.m_vectorB.y, 3000.0f / 5715.0f * h.m_yawRange * row.factor);
        EXPECT_EQ(m_plane.m_rollInput, 0.0f) << "on the ground the roll verbs steer";
        EXPECT_EQ(m_plane.m_lastTurnTime, 777u);
    }
}

// Only the first row lifts. The pitch axis turns the aim actor only when the lift-off flag is set,
// the speed is above m_minControlSpeed and the axis is negative. For -3000 that gives vectorB.x =
// 3000/5715 × pitchRange.
TEST_F(ControlVerbs, PitchOnTheGroundNeedsReadinessAndSpeed)
{
    const YClientPhysics& h = Handling();
    struct Row {
        float speed;
        bool ready;
        const char* axis;
        bool lifts;
    } rows[] = {
        {h.m_minControlSpeed + 0.5f, true, "-3000", true},
        {h.m_minControlSpeed + 0.5f, false, "-3000", false},
        {h.m_minControlSpeed - 0.5f, true, "-3000", false},
        {h.m_minControlSpeed + 0.5f, true, "3000", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.speed << " " << row.ready << " " << row.axis);
        PutOnGround(row.speed);
        if (row.ready)
            m_plane.m_flagsB |= YPlane::FlagLiftOffReady;
        else
            m_plane.m_flagsB &= ~YPlane::FlagLiftOffReady;
        m_aim.m_vectorB = YVector();
        Verb(VerbPitchAxis, 0.016f, row.axis);
        EXPECT_FLOAT_EQ(m_aim.m_vectorB.x, row.lifts ? 3000.0f / 5715.0f * h.m_pitchRange : 0.0f);
    }
}

TEST_F(ControlVerbs, BotVerbsBecomeAxes)
{
    m_plane.m_botFlown = 1;
    const YClientPhysics& h = Handling();
    m_plane.m_lastTurnTime = 0;
    // Right: the yaw axis with 3000, in the air a roll rate scaled by
    // authority and by the time since the last turn (1000 ms: full).
    Verb(VerbRight, 0.016f, "", 2, 1000);
    // 5 is the fixture's speed. The ramp across the control speeds gets 0.2 added and is capped at
    // 1.
    const float authority =
        std::min(1.0f, (5.0f - h.m_minControlSpeed) / (h.m_fullControlSpeed - h.m_minControlSpeed) + 0.2f);
    EXPECT_FLOAT_EQ(m_plane.m_vectorB.z, -3000.0f / 5715.0f * h.m_rollRange * authority);
    EXPECT_EQ(m_plane.m_rollInput, 0.0f);
    // Soon after a turn input the share is a quarter.
    m_plane.m_lastTurnTime = 900;
    Verb(VerbLeft, 0.016f, "", 2, 1000);
    EXPECT_FLOAT_EQ(m_plane.m_vectorB.z, 3000.0f / 5715.0f * h.m_rollRange * authority * 0.25f);

    // Down: the pitch axis with -3000 turns the aim actor; level wings put
    // it all on x.
    Verb(VerbDown, 0.016f);
    // The bot's Down puts half the pitch range on the aim actor and leaves the plane's pitch input
    // alone.
    EXPECT_FLOAT_EQ(m_aim.m_vectorB.x, 3000.0f / 5715.0f * h.m_pitchRange * 0.5f);
    EXPECT_NEAR(m_aim.m_vectorB.y, 0.0f, 1e-4f);
    EXPECT_EQ(m_plane.m_pitchInput, 0.0f);
}

TEST_F(ControlVerbs, WalkingAndRunningMoveTheBody)
{
    // Yaw 90 points the body's forward along +x.
    m_body.m_angles = YVector(0.0f, 90.0f, 0.0f);
    struct Row {
        int verb;
        bool running;
        YVector direction;
    } rows[] = {
        {VerbForward, false, YVector(1, 0, 0)},
        {VerbBack, false, YVector(-1, 0, 0)},
        {VerbForward, true, YVector(1, 0, 0)},
    };
    for (const Row& row : rows) {
        // Run pressed (phase 1) sets running and released (phase 3) clears it. Walking is expected
        // at 10 and running at 20.
        Verb(VerbRun, 0.016f, "", row.running ? 1 : 3);
        Verb(row.verb, 0.016f);
        const float speed = row.running ? 20.0f : 10.0f;
        EXPECT_NEAR(m_body.m_velocity.x, row.direction.x * speed, 0.05f);
        EXPECT_NEAR(m_body.m_velocity.z, row.direction.z * speed, 0.05f);
    }
    // Releasing forward stops the body.
    Verb(VerbForward, 0.016f, "", 3);
    EXPECT_EQ(m_body.m_velocity.Length(), 0.0f);

    // A plane does not walk.
    m_record.m_bodyActor = &m_plane;
    const YVector before = m_plane.m_velocity;
    Verb(VerbForward, 0.016f);
    EXPECT_EQ(m_plane.m_velocity, before);
}

TEST_F(ControlVerbs, CenterAndUnknownVerbs)
{
    m_aim.m_angles.x = 33.0f;
    // Center levels the aim actor's pitch angle and reports handled.
    EXPECT_TRUE(Verb(VerbCenter, 0.016f, "", 1));
    EXPECT_EQ(m_aim.m_angles.x, 0.0f);
    EXPECT_FALSE(Verb(VerbView, 0.016f, "", 1)) << "the plane's command handler takes it";
    // A table holding only its terminator knows no verb, so even Center goes unhandled.
    const YControlVerb empty[] = {{0, nullptr}};
    EXPECT_FALSE(DispatchControlVerb(VerbCenter, 0, 0.016f, &m_record, "", 1, empty));
}
