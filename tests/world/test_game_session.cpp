// The game session: its actions in every state, the clock of the tick, the
// population script's name, the planes and preloads of a round on the
// sample maps, and the faults of beginning, ending and restarting.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "LoadLog.h"
#include "SessionFixture.h"
#include "assets3d/YSMHandle.h"
#include "frontend/YJukeBox.h"
#include "game/YVoiceOvers.h"
#include "game/YClientPhysics.h"
#include "game/YGameActors.h"
#include "world/YActorSound.h"
#include "world/YActorWorldUpdater.h"

#if defined(RCV_DATA_DIR)
// The fixture's shared catalog pointer is defined here, starting empty, and only when the data
// folder is configured.
YCatalog* SessionFixture::s_catalog = nullptr;

namespace {
// A short alias so the state and action tables below fit in columns.
typedef YGameSession S;
// c.after[state] in the first test uses each state's value as an index into an eight-entry table,
// so these states are taken to be the values 0 to 7 in this order.
const int AllStates[] = {S::None, S::Loading, S::Loaded, S::Beginning, S::Playing, S::Paused, S::Demo, S::Ending};

class GameSession : public SessionFixture {};

// Preloading throws: BEGIN fails half way.
class ThrowingCommands : public YGameCommands {
public:
    void Preload(YDataCollection*) override { throw std::runtime_error("preload"); }
};
}  // namespace

// Every action is tried from every state, setting the state directly rather than reaching it
// through earlier actions.
TEST_F(GameSession, ActionsInEveryStateWithoutAMap)
{
    // With no renderer INIT reports 0 in every state and the state falls to None, so the table's
    // INIT row is all N.
    e->m_renderer = nullptr;  // INIT cannot load
    struct Case {
        int action;
        // One entry per state value: the state the action leads to, or -1 where the action is
        // refused and returns 0.
        int after[8];  // -1: refused (result 0), the state stays
    };
    const int N = S::None, P = S::Playing, Q = S::Paused, D = S::Demo;
    // Pause toggles only between Playing and Paused; Demo is taken from any state; Restart leads
    // to Playing from Playing, Paused or Demo; Begin works only from Loaded; the unknown actions 4
    // and -1 are refused everywhere.
    const Case cases[] = {
        {S::ActionInit, {N, N, N, N, N, N, N, N}},
        {S::ActionEnd, {N, N, N, N, N, N, N, N}},
        {S::ActionPause, {-1, -1, -1, -1, Q, P, -1, -1}},
        {S::ActionDemo, {D, D, D, D, D, D, D, D}},
        {S::ActionRestart, {-1, -1, -1, -1, P, P, P, -1}},
        {S::ActionBegin, {-1, -1, P, -1, -1, -1, -1, -1}},
        {4, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {-1, {-1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        for (int state : AllStates) {
            SCOPED_TRACE(std::to_string(c.action) + " in " + std::to_string(state));
            m_session.m_state = state;
            const int expected = c.after[state];
            const int result = m_session.Action(c.action);
            // INIT is the one action whose result is 0 even when it changes the state, because the
            // map cannot load.
            if (c.action == S::ActionInit) EXPECT_EQ(0, result);
            else EXPECT_EQ(expected < 0 ? 0 : 1, result);
            // A refused action must leave the state exactly as set.
            EXPECT_EQ(expected < 0 ? state : expected, m_session.m_state);
            // END is accepted in every state per the table, so each case starts again from None;
            // its result is not checked here.
            m_session.Action(S::ActionEnd);
        }
    }
}

// A real gap of up to 1000 ms is taken whole, while a longer one counts as 100 ms, as the table
// traces.
TEST_F(GameSession, ClockStepsAndItsClipping)
{
    struct Step {
        // Real milliseconds the fake clock moves before this tick.
        uint32_t advance;  // ms of real time before the tick
        bool paused;
        uint32_t clock;
        float step;
    };
    // The first round after start-up: the first tick counts from one
    // millisecond back. Then gaps, pauses (their time counts at the resume)
    // and long gaps.
    const Step steps[] = {
        {0, false, 1, 0.001f},     {20, false, 22, 0.021f},    {1000, false, 1022, 1.0f},
        {1001, false, 1122, 0.1f}, {300, true, 1122, 0.1f},    {400, false, 1822, 0.7f},
        {600, true, 1822, 0.7f},   {500, false, 1922, 0.1f},   {50000, false, 2022, 0.1f},
        {16, false, 2038, 0.016f},
    };
    m_session.m_state = S::Playing;
    float lastStep = 0.0f;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.clock);
        platform::Clock::Advance(s.advance);
        // The state is Paused only for this one tick, so real time passes while paused and is
        // counted at the next playing tick.
        if (s.paused) m_session.m_state = S::Paused;
        m_session.Tick();
        if (s.paused) {
            EXPECT_EQ(s.clock, e->m_gameClock);
            // lastStep is updated only after playing ticks, so it holds the step a paused tick
            // must leave untouched.
            EXPECT_FLOAT_EQ(lastStep, e->m_frameTime) << "a paused tick leaves the step";
            m_session.m_state = S::Playing;
            continue;
        }
        EXPECT_EQ(s.clock, e->m_gameClock);
        EXPECT_NEAR(s.step, e->m_frameTime, 1e-6f);
        lastStep = e->m_frameTime;
    }
    // Ten ticks ran, two of them paused, so only the eight playing ticks are counted.
    EXPECT_EQ(8u, e->m_frameCount) << "the first tick counts from 0";

    // A new round after that one: the clock starts at 1 with a step of 0.01.
    e->m_gameClock = 0;
    platform::Clock::Advance(5);
    m_session.Tick();
    EXPECT_EQ(1u, e->m_gameClock);
    EXPECT_FLOAT_EQ(0.01f, e->m_frameTime);
    platform::Clock::Advance(30);
    m_session.Tick();
    EXPECT_EQ(32u, e->m_gameClock);
    // The step is 32 ms, measured from a stored previous clock of 0 rather than from 1.
    EXPECT_NEAR(0.032f, e->m_frameTime, 1e-6f) << "the previous value was set to 1 - 1";
}

// The first tick puts the clock near 1; setting it by hand to 20000 makes a difference of about
// twenty seconds, which the step turns into 1.0 rather than 20.
TEST_F(GameSession, DifferencesOverTenSecondsStepOneSecond)
{
    m_session.m_state = S::Playing;
    m_session.Tick();
    // Real gaps are clipped to 100 ms, so a long difference comes from the
    // clock set by hand.
    e->m_gameClock = 20000;
    m_session.Tick();
    EXPECT_FLOAT_EQ(1.0f, e->m_frameTime);
}

// A fixed level from the settings wins over the level index; without one (-1) the level index L
// picks between script 2L and 2L+1; practice has no script in any case.
TEST_F(GameSession, PopulationScriptNames)
{
    struct Case {
        const char* type;
        // -1 means no fixed level was read.
        int fixed;  // "sys_game_level"
        int level;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {"balloon", 3, 0, {"balloon3.rcs"}},
        {"balloon", 3, 4, {"balloon3.rcs"}},
        {"dogfight", 0, 2, {"dogfight0.rcs"}},
        {"airrace", -1, 2, {"airrace4.rcs", "airrace5.rcs"}},
        {"tunnix", -1, 0, {"tunnix0.rcs", "tunnix1.rcs"}},
        {"practice", -1, 1, {""}},
        {"PRACTICE", 2, 1, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_config.m_gameType = c.type;
        m_config.m_gameLevel = c.fixed;
        m_config.m_levelIndex = c.level;
        std::set<std::string> seen;
        // Forty calls let both names of a pair appear; the set must then equal the listed names
        // exactly, no more and no fewer.
        for (int i = 0; i < 40; ++i) seen.insert(std::string(m_session.ChoosePopulationScript()));
        EXPECT_EQ(c.names, seen);
    }
}

// The settings as made, with no "sys_game_level" line read: the script is
// the one of the level the setup screen starts the round with.
TEST_F(GameSession, FreshSettingsLeaveTheScriptToTheLevelTheRoundStartsWith)
{
    // The round fails to load, yet the type and level it was started with are still what the
    // script choice reads.
    e->m_renderer = nullptr;  // the round itself does not load
    const struct {
        int level;
        std::set<std::string> names;
    } cases[] = {
        {0, {"tunnix0.rcs", "tunnix1.rcs"}},
        {2, {"tunnix4.rcs", "tunnix5.rcs"}},
        {4, {"tunnix8.rcs", "tunnix9.rcs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        e->StartGame(3, c.level, 0);
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) seen.insert(std::string(m_session.ChoosePopulationScript()));
        EXPECT_EQ(c.names, seen);
    }
}

TEST_F(GameSession, ScriptHeaderGivesTheRoundTime)
{
    // The scripts are written into a scratch folder so the lookup finds them there.
    ScratchFolder scratch(ScratchFolder::Enter);
    // The first line of the script, 45, becomes the round's time in seconds.
    scratch.Write("balloon3.rcs", "45\nballoon red 1 2 3\nNULL\n");
    // A first line that is not a number leaves the round time as it was.
    scratch.Write("dogfight3.rcs", "not a number\n");
    m_config.m_gameLevel = 3;
    const struct {
        const char* type;
        int seconds;
    } cases[] = {{"balloon", 45}, {"dogfight", 99}, {"tunnix", 99}, {"practice", 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Reset before each case so an untouched value shows as 99.
        e->m_roundSeconds = 99;
        m_config.m_gameType = c.type;
        m_session.ChoosePopulationScript();
        EXPECT_EQ(c.seconds, e->m_roundSeconds);
    }
}

// A full round on a map that has player starts: the plane, the bot, the arrow and the passes are
// all checked after Start.
TEST_F(GameSession, RoundOnAMapWithStartsPlaysFromOneOfThem)
{
    ASSERT_TRUE(Start("Meadow"));
    YPlane* plane = LocalPlane();
    ASSERT_NE(nullptr, plane);
    EXPECT_EQ(plane, m_world.GetViewActor());
    EXPECT_EQ(plane, e->m_localClient->m_controlledPlane);
    EXPECT_NE(nullptr, m_world.m_moveCallback) << "the collision pass";
    EXPECT_GE(m_world.IndexOf(plane), 0);
    // The start is one of the map's, its height the ground's + 2.
    bool atAStart = false;
    for (POSITION at = e->m_gameServer->m_starts.GetHeadPosition(); at;) {
        const YPlayerStart* start = e->m_gameServer->m_starts.GetNext(at);
        // Only x and z are compared, since the start's height is recomputed from the terrain.
        if (start->m_position.x == plane->m_startPosition.x && start->m_position.z == plane->m_startPosition.z) {
            atAStart = true;
            EXPECT_FLOAT_EQ(start->m_angles.y, plane->m_startAngles.y);
        }
    }
    EXPECT_TRUE(atAStart);
    const YVector& s = plane->m_startPosition;
    EXPECT_NEAR(m_world.TerrainHeightAt(s.x, s.z) + 2.0f, s.y, 1e-3f);
    // The plane itself stands on the ground near there.
    EXPECT_LT(std::hypot(plane->m_position.x - s.x, plane->m_position.z - s.z), 200.0f);
    EXPECT_NEAR(m_world.GroundHeightAt(plane->m_position.x, plane->m_position.z), plane->m_position.y, 1e-3f);
    // The bot waits 75 m along x from the plane's spot, with it as its start.
    ASSERT_NE(nullptr, e->m_opponentPlane);
    EXPECT_FLOAT_EQ(plane->m_position.x + 75.0f, e->m_opponentPlane->m_position.x);
    EXPECT_FLOAT_EQ(plane->m_position.z, e->m_opponentPlane->m_position.z);
    EXPECT_FLOAT_EQ(plane->m_position.x, e->m_opponentPlane->m_startPosition.x);
    // The default game type is balloon, whose bot kind is 0.
    EXPECT_EQ(0, m_session.m_botKind) << "balloon";
    ASSERT_NE(nullptr, e->m_directionArrow);
    EXPECT_NE(nullptr, e->m_directionArrow->GetModelInstance()) << "the arrow model of the catalog";
    EXPECT_GE(m_world.IndexOf(e->m_directionArrow), 0);
    // The passes run in their order; the pilot blocks are five.
    std::vector<std::string> names;
    for (POSITION at = m_session.m_passes.GetHeadPosition(); at;)
        names.push_back(std::string(m_session.m_passes.GetNext(at)->m_name));
    // The passes must run in this order, so the list is read from head to tail.
    EXPECT_EQ((std::vector<std::string>{"Mech", "Sound", "Think"}), names);
    EXPECT_EQ(2, m_session.m_passes2.GetCount());
    EXPECT_EQ(5, e->m_clientPhysics->GetSize());
    EXPECT_EQ(70 + 30, m_session.m_progress);
}

// The player's plane shows the model's frame of the livery "sys_planeskin"
// names (as "config.cfg" or the setup screen sets it; its paint is the
// setup planes program's). The computer pilot's plane keeps the first.
TEST_F(GameSession, ThePlayersPlaneShowsTheFrameOfTheChosenLivery)
{
    m_config.m_plane = "sigcap231plane";
    for (int livery : {1, 0}) {
        SCOPED_TRACE(livery);
        // The key as the console's "set" hands it to the settings.
        ASSERT_NE(0, m_config.Set("sys_planeskin", std::to_string(livery).c_str(), 0));
        ASSERT_TRUE(Start("Flat"));
        YSMHandle* model = LocalPlane()->GetModelInstance();
        ASSERT_NE(nullptr, model);
        EXPECT_EQ(livery, model->GetFrame());
        ASSERT_NE(nullptr, e->m_opponentPlane);
        ASSERT_NE(nullptr, e->m_opponentPlane->GetModelInstance());
        EXPECT_EQ(0, e->m_opponentPlane->GetModelInstance()->GetFrame());
        // Each round is ended before the next Start, and the end must succeed.
        ASSERT_EQ(1, m_session.Action(S::ActionEnd));
    }
}

// With every start removed, Restart places the plane at the map's centre, two metres over the
// terrain there, facing yaw 0.
TEST_F(GameSession, WithoutStartsThePlaneComesBackAtTheCentre)
{
    ASSERT_TRUE(Start("Flat"));
    CTypedPtrList<CPtrList, YPlayerStart*>& starts = e->m_gameServer->m_starts;
    ASSERT_FALSE(starts.IsEmpty());
    while (!starts.IsEmpty()) delete starts.RemoveHead();
    ASSERT_EQ(1, m_session.Action(S::ActionRestart));
    YPlane* plane = LocalPlane();
    ASSERT_NE(nullptr, plane);
    EXPECT_FLOAT_EQ(m_world.MapWidth() * 0.5f, plane->m_startPosition.x);
    EXPECT_FLOAT_EQ(m_world.MapHeight() * 0.5f, plane->m_startPosition.z);
    EXPECT_FLOAT_EQ(m_world.TerrainHeightAt(plane->m_startPosition.x, plane->m_startPosition.z) + 2.0f,
                    plane->m_startPosition.y);
    EXPECT_FLOAT_EQ(0.0f, plane->m_startAngles.y);
    // The map size is in metres, so the centre is not a cell index.
    EXPECT_GT(m_world.MapWidth(), 1000.0f) << "metres, not cells";
}

// In practice no bot is made, the actions still succeed without it, and END clears the practice
// flag.
TEST_F(GameSession, PracticeHasNoBotAndEndClearsTheFlag)
{
    m_config.m_practice = 1;
    m_config.m_gameType = "practice";
    ASSERT_TRUE(Start("Flat"));
    EXPECT_EQ(nullptr, e->m_opponentPlane);
    EXPECT_NE(nullptr, LocalPlane());
    // Absent planes are passed over.
    for (int action : {S::ActionPause, S::ActionPause, S::ActionDemo, S::ActionRestart, S::ActionPause})
        EXPECT_EQ(1, m_session.Action(action)) << action;
    EXPECT_EQ(S::Paused, m_session.m_state);
    // Pausing in practice asks for the practice pause screen.
    EXPECT_EQ(YGameState::ScreenPracticePause, e->m_gameState.m_screenRequest) << "the practice pause screen";
    EXPECT_EQ(1, m_session.Action(S::ActionEnd));
    EXPECT_EQ(S::None, m_session.m_state);
    EXPECT_EQ(0, m_config.m_practice);
    EXPECT_EQ(nullptr, LocalPlane());
}

// The engine loop among a plane's sounds, played or not (no mixer here).
static bool HasEngineLoop(YPlane* plane)
{
    const YString key = plane->EngineLoopKey();
    for (POSITION at = plane->m_sounds.GetHeadPosition(); at;) {
        YActorSound* sound = plane->m_sounds.GetNext(at);
        if (sound && sound->GetName().Compare(key) == 0) return true;
    }
    return false;
}

// Pause and Demo stop both planes' engine loops and a second Pause starts them again.
TEST_F(GameSession, PauseAndDemoStopTheEngineLoopsAndResumeStartsThem)
{
    ASSERT_TRUE(Start("Flat"));
    YPlane* planes[] = {LocalPlane(), e->m_opponentPlane};
    for (YPlane* plane : planes) {
        ASSERT_NE(nullptr, plane);
        // A nonzero engine level is what lets a resume restart the loop, as the last step shows
        // with level 0.
        plane->m_engineLevel = 200;
        plane->StartEngineSound();
        ASSERT_TRUE(HasEngineLoop(plane));
    }
    struct Step {
        int action;
        int state;
        bool running;
    } steps[] = {
        {S::ActionPause, S::Paused, false},
        {S::ActionPause, S::Playing, true},
        {S::ActionDemo, S::Demo, false},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(1, m_session.Action(step.action)) << step.action;
        EXPECT_EQ(step.state, m_session.m_state);
        for (YPlane* plane : planes) EXPECT_EQ(step.running, HasEngineLoop(plane)) << step.action;
    }
    // An engine that is off stays silent on resuming.
    m_session.m_state = S::Paused;
    planes[1]->m_engineLevel = 0;
    ASSERT_EQ(1, m_session.Action(S::ActionPause));
    EXPECT_TRUE(HasEngineLoop(planes[0]));
    EXPECT_FALSE(HasEngineLoop(planes[1]));
}

TEST_F(GameSession, GameTypeScalesTheSpeedAndPicksThePreloads)
{
    struct Case {
        // A "ServerGameType" property, when set, overrides "sys_game_type", as the
        // airrace-over-balloon case shows.
        const char* key;  // "ServerGameType", or null
        const char* type;  // "sys_game_type"
        float scale;       // stored in the handling block; only these two types scale the plane
        std::vector<std::string> extra;
        int botKind;
    };
    const Case cases[] = {
        {nullptr, "airrace", 0.8f * 1.5f * 1.5f, {"Impact:pi-waypoint"}, 1},
        {nullptr, "dogfight", 0.8f * 0.5f * 0.5f, {"Impact:pi-bb-fire"}, 2},
        {nullptr, "tunnix", 1.0f, {"Impact:pi-Tunnix-stolen"}, 3},
        {nullptr,
         "balloon",
         1.0f,
         {"Impact:pi-balloon-release", "Impact:pi-balloon-pop", "Impact:pi-balloon-splat", "Impact:pi-balloon-splat2"},
         0},
        {"airrace", "balloon", 0.8f * 1.5f * 1.5f, {"Impact:pi-waypoint"}, 1},
        {nullptr, "AirRace", 1.0f, {}, 1},  // the plane compares exactly, the bot without case
    };
    m_config.m_physicsScaler = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.key ? " over " : "") + (c.key ? c.key : ""));
        // The properties are reset so a key from an earlier case cannot override this one.
        m_session.m_properties.Reset();
        if (c.key) m_session.m_properties.Set("ServerGameType", c.key);
        m_config.m_gameType = c.type;
        ASSERT_TRUE(Start("Flat"));
        ASSERT_NE(nullptr, LocalPlane());
        EXPECT_NEAR(c.scale, LocalPlane()->GetHandling()->m_speedScale, 1e-5f);
        EXPECT_EQ(c.botKind, m_session.m_botKind);
        const YDataCollection& preloads = e->m_gameServer->m_preloads;
        // The bird and wind sounds are listed with value 0, the power-up sounds with 1.
        EXPECT_EQ(0, preloads.GetInt("Ambient:as-bird01"));
        EXPECT_EQ(0, preloads.GetInt("Ambient:as-windloop"));
        EXPECT_EQ("1", std::string(preloads.GetValue("Impact:pi-powerup")));
        EXPECT_EQ("1", std::string(preloads.GetValue("Impact:pi-powerup-taken")));
        int named = 0;
        // The plane sounds come once a program, with the first plane made.
        for (int i = 0; i <= preloads.GetLastIndex(); ++i)
            named += !preloads.GetName(i).IsEmpty() && preloads.GetName(i).Find("Plane:") != 0;
        // Sixteen common entries plus the type's own, for example 16 + 4 = 20 for balloon.
        EXPECT_EQ(16 + static_cast<int>(c.extra.size()), named);
        for (const std::string& name : c.extra) EXPECT_EQ("1", std::string(preloads.GetValue(name.c_str()))) << name;
        m_session.Action(S::ActionEnd);
    }
}

// The physics scaler as "config.cfg" sets it: whatever the number, the
// planes' speeds are scaled by a half to twice (an air race by 1.5 more), so
// at 0 or below the bot still takes off, and at the largest number it does
// not cross the map in a frame.
TEST_F(GameSession, ThePhysicsScalerIsHeldInASaneRange)
{
    const struct {
        const char* value;
        float scale;
    } cases[] = {{"0", 0.5f},   {"-40", 0.5f},  {"49", 0.5f},         {"50", 0.5f},
                 {"100", 1.0f}, {"150", 1.5f},  {"2147483647", 2.0f}, {"-2147483648", 0.5f}};
    // Air race multiplies both planes' speeds by 1.5 on top of the scaler.
    m_config.m_gameType = "airrace";  // both planes scaled
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(1, m_config.Set("sys_physicsscaler", c.value, 0));
        ASSERT_TRUE(Start("Flat"));
        YPlane* bot = e->m_opponentPlane;
        ASSERT_NE(nullptr, bot);
        // For example "150" gives 1.5 x 1.5 = 2.25 on the player's speeds.
        const float scale = c.scale * 1.5f;
        // A freshly made handling block gives the unscaled speeds to compare with.
        const YClientPhysics biplane(3);
        EXPECT_NEAR(LocalPlane()->GetHandling()->m_topAirSpeed, biplane.m_topAirSpeed * scale, 1e-4f);
        EXPECT_NEAR(LocalPlane()->GetHandling()->m_liftOffSpeed, biplane.m_liftOffSpeed * scale, 1e-4f);
        // The stored scale carries the air race's 1.5 twice.
        EXPECT_NEAR(bot->GetHandling()->m_speedScale, scale * 1.5f, 1e-4f);
        m_session.Action(S::ActionEnd);
    }
}

// A tick runs the mechanical pass over actors that do not carry FlagNoMech, with the rules made.
TEST_F(GameSession, TickRunsThePassesAndTheRules)
{
    ASSERT_TRUE(Start("Flat"));
    e->CreateRulesAndStart();
    YActor* mover = new YActor;
    mover->m_position = YVector(100.0f, 50.0f, 100.0f);
    mover->m_velocity = YVector(10.0f, 0.0f, 0.0f);
    // Clearing FlagNoMech is what lets the mechanical pass move this actor.
    mover->m_flagsA &= ~YActor::FlagNoMech;
    m_world.AddActor(mover);
    platform::Clock::Advance(10);
    m_session.Tick();  // clock 1
    for (int i = 0; i < 5; ++i) {
        platform::Clock::Advance(100);
        m_session.Tick();
    }
    // The first tick sets the clock to 1 and, as in the clock test, the next adds one millisecond
    // more than passed, so 1 + 1 + 5 x 100 = 502.
    EXPECT_EQ(502u, e->m_gameClock);
    EXPECT_EQ(6u, e->m_frameCount);
    // Half a second at 10 m/s would reach 105; 104 leaves a margin for the first, shorter step.
    EXPECT_GT(mover->m_position.x, 104.0f) << "the mechanical pass moved it";
}

// The game date moves forward by the tick's milliseconds times the rate, never backward, whatever
// rate the console sets.
TEST_F(GameSession, AnyTimeRateFromTheConsoleMovesTheGameDateOneWay)
{
    // The session's settings, as start-up registers them for the console.
    m_config.RegisterSessionSettings();
    ASSERT_TRUE(Start("Flat"));
    // The rate is saved and restored at the end, since the settings belong to the engine rather
    // than to the fixture.
    const int saved = e->m_settings->GetInt("game_timerate");
    const struct {
        const char* rate;
        long long secondsPerTick;  // after the first tick
    } cases[] = {
        // The accumulator stops at its end: 2147483 s a tick, and 647 ms over.
        {"2147483647", 2147483},
        {"-2147483648", 0},
        {"60", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        e->ExecuteCommand((std::string("set game_timerate ") + c.rate).c_str());
        ASSERT_EQ(atoi(c.rate), e->m_settings->GetInt("game_timerate"));
        platform::Clock::Advance(100);
        // One tick after each rate change is not measured, so each case measures only ticks at its
        // new rate.
        m_session.Tick();
        for (int i = 0; i < 4; ++i) {
            const CTime before = e->m_gameDate;
            platform::Clock::Advance(100);
            m_session.Tick();
            EXPECT_EQ(c.secondsPerTick, (e->m_gameDate - before).GetTotalSeconds()) << "tick " << i;
        }
    }
    e->m_settings->SetInt("game_timerate", saved);
}

TEST_F(GameSession, InitRunsTheCollisionPassThroughTheEngineCallback)
{
    // Cleared first so the check shows INIT itself set the callback.
    m_world.SetMoveCallback(nullptr);
    e->m_sessionDesc.m_mapPath = MapPath("Flat").c_str();
    ASSERT_EQ(1, m_session.Action(S::ActionInit));
    EXPECT_EQ(&CollisionCallback, m_world.GetMoveCallback());
    EXPECT_EQ(nullptr, m_world2.GetMoveCallback()) << "the second world moves nothing that collides";
}

// A placed object left in the renderer from an earlier map: INIT frees its
// block and drops it from the list, whether or not the next map loads.
TEST_F(GameSession, InitLetsTheEarlierMapsPlacedObjectsGo)
{
    struct Case {
        const char* map;
        int result;
    };
    // A missing map makes INIT return 0, yet the stale object must still be freed.
    const Case cases[] = {{"Flat", 1}, {"NoSuchMap", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        YRenderInstance stale;
        stale.m_block = new YRenderBlock;
        stale.m_block->m_arrays[0] = malloc(16);
        stale.m_block->m_arrays[1] = malloc(32);
        // stale lives on the stack for one pass of the loop, so the parser must drop it before the
        // pass ends or it would keep a pointer to a dead object.
        m_parser.AddPlacedObject(&stale);
        e->m_sessionDesc.m_mapPath = MapPath(c.map).c_str();
        EXPECT_EQ(c.result, m_session.Action(S::ActionInit));
        EXPECT_EQ(nullptr, stale.m_block);
        // The object's pointer must be gone from the list, not just its block.
        for (int i = 0; i < m_parser.GetPlacedObjectCount(); ++i) EXPECT_NE(&stale, m_parser.GetPlacedObject(i));
        m_session.Action(S::ActionEnd);
    }
}

// A throw from Preload during BEGIN makes BEGIN return 0 and leaves no state, passes, plane or
// actors behind.
TEST_F(GameSession, ExceptionInBeginTearsTheRoundDown)
{
    ThrowingCommands throwing;
    e->m_gameCommands = &throwing;
    e->m_sessionDesc.m_mapPath = MapPath("Flat").c_str();
    ASSERT_EQ(1, m_session.Action(S::ActionInit));
    EXPECT_EQ(0, m_session.Action(S::ActionBegin));
    EXPECT_EQ(S::None, m_session.m_state);
    EXPECT_TRUE(m_session.m_passes.IsEmpty());
    EXPECT_EQ(nullptr, LocalPlane());
    // -1 as the highest index means the world holds no actors at all.
    EXPECT_EQ(-1, m_world.GetHighestIndex());
    // INIT and END work again.
    e->m_gameCommands = SavedCommands();
    EXPECT_TRUE(Start("Flat"));
    EXPECT_EQ(1, m_session.Action(S::ActionEnd));
    EXPECT_EQ(S::None, m_session.m_state);
}

// Restart and END remove balloons, waypoints and other population actors, whether they are in the
// engine's lists or only in the world.
TEST_F(GameSession, EndAndRestartEmptyThePopulation)
{
    ASSERT_TRUE(Start("Flat"));
    auto populate = [&]() {
        YBalloon* balloon = new YBalloon;
        balloon->m_flagsB |= 0x80000;
        m_world.AddActor(balloon);
        e->m_balloons->AddTail(balloon);
        YWaypoint* waypoint = new YWaypoint;
        waypoint->m_flagsB |= 0x100000;
        m_world.AddActor(waypoint);
        e->m_waypoints->AddTail(waypoint);
        // Not added to any engine list, so only the world flags mark it as population.
        YActor* target = new YActor;  // unlisted
        target->m_flagsB |= 0x400000;
        m_world.AddActor(target);
    };
    auto population = [&]() {
        int found = 0;
        for (int i = 0; i <= m_world.GetHighestIndex(); ++i) {
            YActor* actor = m_world.GetActor(i);
            // An actor marked for destruction is not counted, so one that has only been marked
            // counts as gone.
            found += actor && (actor->m_flagsB & YActor::FlagsPopulationKinds) && !actor->IsMarkedForDestruction();
        }
        return found;
    };
    populate();
    EXPECT_EQ(3, population());
    ASSERT_NE(nullptr, e->m_opponentPlane);
    // Paused first, since Restart from Paused also leads to Playing.
    m_session.Action(S::ActionPause);
    ASSERT_EQ(1, m_session.Action(S::ActionRestart));
    EXPECT_EQ(S::Playing, m_session.m_state);
    EXPECT_EQ(0, population());
    EXPECT_TRUE(e->m_balloons->IsEmpty());
    EXPECT_TRUE(e->m_waypoints->IsEmpty());
    // Restart keeps the rules, while END removes them.
    EXPECT_NE(nullptr, e->m_rules);
    ASSERT_NE(nullptr, LocalPlane());
    EXPECT_EQ(LocalPlane(), m_world.GetViewActor());
    int planes = 0;
    for (int i = 0; i <= m_world.GetHighestIndex(); ++i)
        planes += m_world.GetActor(i) && (m_world.GetActor(i)->m_flagsB & YActor::FlagPlaneKind);
    // Restart makes the player's plane and the bot again, two planes in all.
    EXPECT_EQ(2, planes) << "one local plane and one bot";

    populate();
    ASSERT_EQ(1, m_session.Action(S::ActionEnd));
    EXPECT_TRUE(e->m_balloons->IsEmpty());
    EXPECT_TRUE(e->m_waypoints->IsEmpty());
    // END empties the whole world, planes included, and sets the clock back to 0.
    EXPECT_EQ(-1, m_world.GetHighestIndex());
    EXPECT_EQ(nullptr, e->m_rules);
    EXPECT_EQ(0u, e->m_gameClock);
    EXPECT_TRUE(m_session.m_passes.IsEmpty());
}

// Verb 7 is registered as "turn"; HandleVerb returns 1 in every state, but an active verb is
// queued only while Playing or Paused.
TEST_F(GameSession, VerbsReachTheCommandsOnlyWhilePlayingOrPaused)
{
    e->m_verbs->SetAt(7, "turn", "0", 0);
    for (int state : AllStates) {
        SCOPED_TRACE(state);
        m_session.m_state = state;
        EXPECT_EQ(1, m_session.HandleVerb(7, S::VerbPress, "turn"));
        const bool taken = state == S::Playing || state == S::Paused;
        EXPECT_EQ(taken ? 1 : 0, e->m_gameCommands->m_verbs.GetCount());
        // The release carries an empty name and still marks the queued verb Released.
        EXPECT_EQ(1, m_session.HandleVerb(7, S::VerbRelease, ""));
        if (taken) {
            EXPECT_EQ(YActiveVerb::Released, e->m_gameCommands->m_verbs.GetHead()->m_phase);
        }
        while (!e->m_gameCommands->m_verbs.IsEmpty()) delete e->m_gameCommands->m_verbs.RemoveHead();
    }
    // The last state tried is Ending, so the session is set back to None.
    m_session.m_state = S::None;
}
#endif

#if defined(RCV_DATA_DIR)
namespace {
// Logs the calls of the game start, with the session state and whether
// rules exist at the time.
std::vector<std::string> g_log;

// Gives "@" and the state's value, plus "r" when rules exist, e.g. "@0" before a round.
std::string Moment()
{
    YGameObjects* engine = YGameObjects::Instance();
    return "@" + std::to_string(engine->m_session->m_state) + (engine->m_rules ? "r" : "");
}

// Records each stop, clear and track call together with the moment it happens.
class LoggingJukeBox : public YJukeBox {
public:
    void Stop() override { g_log.push_back("stop" + Moment()); }
    void Clear() override { g_log.push_back("clear" + Moment()); }
    void SetTrack(int index, const char* name) override
    {
        g_log.push_back("track " + std::to_string(index) + " " + name + Moment());
    }
};

// Records loads and lines said together with the moment they happen.
class LoggingVoiceOvers : public YVoiceOvers {
public:
    void LoadForSession() override { g_log.push_back("load" + Moment()); }
    void Say(const char* category, int chance, int gap, int pilot) override
    {
        g_log.push_back(std::string("say ") + category + " " + std::to_string(chance) + " " + std::to_string(gap) +
                        " " + std::to_string(pilot) + Moment());
    }
};

class GameStart : public SessionFixture {
protected:
    // The logging jukebox and voices replace the engine's own, the map is set to Flat and the log
    // starts empty.
    void SetUp() override
    {
        SessionFixture::SetUp();
        m_savedJukebox = e->m_jukebox;
        m_savedVoices = e->m_voiceOvers;
        e->m_jukebox = &m_jukebox;
        e->m_voiceOvers = &m_voices;
        m_config.m_map = "Flat";
        g_log.clear();
    }
    void TearDown() override
    {
        // The base teardown runs while the loggers are still installed, and only then are the
        // engine's own restored.
        SessionFixture::TearDown();
        e->m_jukebox = m_savedJukebox;
        e->m_voiceOvers = m_savedVoices;
    }
    LoggingJukeBox m_jukebox;
    LoggingVoiceOvers m_voices;
    YJukeBox* m_savedJukebox = nullptr;
    YVoiceOvers* m_savedVoices = nullptr;
};
}  // namespace

// Types run 0 to 3 and levels 0 to 4; anything outside starts nothing, leaves the type as balloon
// and logs no call.
TEST_F(GameStart, OutOfRangeStartsNothing)
{
    const struct {
        int type, level;
    } cases[] = {{4, 0}, {-1, 0}, {0, 5}, {0, -1}, {3, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.level));
        e->StartGame(c.type, c.level, 0);
        EXPECT_EQ("balloon", std::string(m_config.m_gameType));
        EXPECT_EQ(S::None, m_session.m_state);
        EXPECT_TRUE(g_log.empty());
    }
    // With no game settings, StartGame also starts nothing.
    e->m_gameConfig = nullptr;
    e->StartGame(0, 0, 0);
    EXPECT_EQ(S::None, m_session.m_state);
    e->m_gameConfig = &m_config;
}

// The bot's level is the level index plus one, or 0 in practice, where there is no bot and no
// music.
TEST_F(GameStart, TypesLevelsAndTheOrderOfTheStart)
{
    const struct {
        int type, level, practice;
        const char* text;
        int botLevel;
        bool bot;
        const char* music;  // the rules' track 0, none in practice
    } cases[] = {
        {0, 0, 0, "balloon", 1, true, "Interface:Balloon-loop"},
        {1, 2, 0, "dogfight", 3, true, "Interface:Dogfight-loop"},
        {2, 4, 0, "airrace", 5, true, "Interface:Airrace-loop"},
        {3, 1, 0, "tunnix", 2, true, "Interface:Tunnix-loop"},
        {1, 3, 1, "dogfight", 0, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::to_string(c.practice));
        g_log.clear();
        e->StartGame(c.type, c.level, c.practice);
        EXPECT_EQ(c.text, std::string(m_config.m_gameType));
        EXPECT_EQ(c.level, m_config.m_levelIndex);
        EXPECT_EQ(c.practice, m_config.m_practice);
        EXPECT_EQ(c.botLevel, e->m_botLevel);
        EXPECT_EQ(S::Playing, m_session.m_state);
        EXPECT_EQ(c.bot, e->m_opponentPlane != nullptr);
        EXPECT_NE(nullptr, e->m_rules);
        // The jukebox stops, the voices load and introduce the bot (the
        // current pilot, -1, which loading took from the chosen opponent)
        // before the round, load again after it, and the rules come last,
        // handing the jukebox their music.
        std::vector<std::string> expected{"stop@0", "load@0", "say BotProfile 100 0 -1@0", "load@4"};
        if (c.music) {
            expected.push_back("clear@4");
            expected.push_back(std::string("track 0 ") + c.music + "@4");
        }
        EXPECT_EQ(expected, g_log);
        m_session.Action(S::ActionEnd);
        EXPECT_EQ(nullptr, e->m_rules);
    }
}

// When the map is missing, the rules are not made and no plane is left.
TEST_F(GameStart, NoRulesWhenTheRoundFailsToStart)
{
    m_config.m_map = "nowhere";
    e->StartGame(2, 1, 0);
    EXPECT_EQ(S::None, m_session.m_state);
    EXPECT_EQ(nullptr, e->m_rules);
    EXPECT_EQ(nullptr, LocalPlane());
}

// The game type is matched without case; an empty or practice type gets the balloon picture, and
// the old name is replaced.
TEST_F(GameStart, BackgroundOfTheGameType)
{
    const struct {
        const char* type;
        const char* picture;
    } cases[] = {
        {"", "Interface2:default_bg_bs"},         {"balloon", "Interface2:default_bg_bs"},
        {"DogFight", "Interface2:default_bg_df"}, {"airrace", "Interface2:default_bg_ar"},
        {"TUNNIX", "Interface2:default_bg_g"},    {"practice", "Interface2:default_bg_bs"},
    };
    for (const auto& c : cases) {
        m_config.m_gameType = c.type;
        YString name = "before";
        e->GameTypeBackground(name);
        EXPECT_EQ(c.picture, std::string(name)) << c.type;
    }
}

// A catalog name with a model gives a handle that the caller deletes; an unknown name gives null
// or an empty handle; without a renderer the result is null.
TEST_F(GameStart, ModelHandlesByCatalogName)
{
    ASSERT_TRUE(Start("Flat"));
    YSMHandle* arrow = e->ModelHandleByName("Dynamic", "Planes", "YSM:arrow");
    ASSERT_NE(nullptr, arrow);
    EXPECT_TRUE(arrow->HasModel());
    delete arrow;
    YSMHandle* nothing = e->ModelHandleByName("Dynamic", "Planes", "YSM:nothing");
    EXPECT_TRUE(!nothing || !nothing->HasModel());
    delete nothing;
    e->m_renderer = nullptr;
    EXPECT_EQ(nullptr, e->ModelHandleByName("Dynamic", "Planes", "YSM:arrow"));
    e->m_renderer = &m_parser;
}
#endif

namespace {
// The loads of a preload, and the map levels it initialises.
class PreloadLog : public LoadLog {
public:
    int InitSession(int mode, void*, int level) override
    {
        m_calls.push_back("level " + std::to_string(mode) + " " + std::to_string(level));
        return 1;
    }
    // The level count comes from m_levels, five unless a test changes it.
    int GetInitLevelCount(int) override { return m_levels; }
    int m_levels = 5;
};

class Preloads : public ::testing::Test {
protected:
    // The renderer becomes the log and sound is off, so no sound preload is loaded; the data
    // folder is "data" for file paths.
    void SetUp() override
    {
        m_engine = YGameObjects::Instance();
        m_savedRenderer = m_engine->m_renderer;
        m_savedSound = m_engine->m_sound;
        m_savedDataDir = m_engine->m_dataDir;
        m_engine->m_renderer = &m_log;
        m_engine->m_sound = nullptr;
        m_engine->m_dataDir = "data";
    }
    void TearDown() override
    {
        m_engine->m_renderer = m_savedRenderer;
        m_engine->m_sound = m_savedSound;
        m_engine->m_dataDir = m_savedDataDir;
    }
    YGameObjects* m_engine = nullptr;
    YParser* m_savedRenderer = nullptr;
    YSound* m_savedSound = nullptr;
    YString m_savedDataDir;
    PreloadLog m_log;
    YGameCommands m_commands;
};
}  // namespace

// Three or more colon parts name a catalog entry, the rest after the second colon kept whole; two
// parts give a named load; no colon gives a file under the data folder; an empty text loads
// nothing.
TEST_F(Preloads, ModelTextsSplitIntoCatalogNamesOrAFile)
{
    const struct {
        const char* text;
        std::vector<std::string> calls;
    } cases[] = {
        {"Dynamic:Planes:YSM:arrow", {"catalog Dynamic/Planes/YSM:arrow"}},
        {"Planes:arrow", {"named Planes/arrow"}},
        {"models\\none.ysm", {"file data\\models\\none.ysm"}},  // not found here: the data folder's
        {"", {}},
    };
    for (const auto& c : cases) {
        m_log.m_calls.clear();
        // The log loads nothing, so every handle is null.
        EXPECT_EQ(nullptr, m_commands.LoadModelHandle(c.text));
        EXPECT_EQ(c.calls, m_log.m_calls) << c.text;
    }
    m_engine->m_renderer = nullptr;
    EXPECT_EQ(nullptr, m_commands.LoadModelHandle("Dynamic:Planes:YSM:arrow"));
}

// Kind 2 loads a model by its text, kind 3 a texture by name, and kinds 4, 0 and 1 log nothing
// here; the unnamed entry is skipped.
TEST_F(Preloads, EachKindLoadsItsResourceThenTheLastMapLevel)
{
    YDataCollection preloads;
    preloads.SetAt(0, "Dynamic:Planes:YSM:arrow", "2", 0);
    preloads.SetAt(1, "", "2", 0);  // no name: skipped
    preloads.SetAt(2, "GroundTexture-Meadow", "3", 0);
    preloads.SetAt(3, "Fonts:Interface", "4", 0);
    preloads.SetAt(4, "Ambient:as-bird01", "0", 0);
    preloads.SetAt(5, "Impact:pi-powerup", "1", 0);
    preloads.SetAt(7, "Planes:arrow", "2", 0);
    const struct {
        int levels;
        std::vector<std::string> calls;
    } cases[] = {
        {5, {"catalog Dynamic/Planes/YSM:arrow", "index GroundTexture-Meadow", "named Planes/arrow", "level 2 4"}},
        {4, {"catalog Dynamic/Planes/YSM:arrow", "index GroundTexture-Meadow", "named Planes/arrow"}},
    };
    for (const auto& c : cases) {
        m_log.m_calls.clear();
        m_log.m_levels = c.levels;
        m_commands.Preload(&preloads);
        EXPECT_EQ(c.calls, m_log.m_calls) << c.levels;
    }
}

// Kinds 4 to 7 make a font each from the name cut at its first colon, with
// the kind's style; a name without a colon makes none.
TEST_F(Preloads, FontKindsKeepAFontCutAtTheColonWithTheKindsStyle)
{
    YDataCollection preloads;
    preloads.SetAt(0, "Arial:12", "4", 0);
    preloads.SetAt(1, "Courier New:9:b", "5", 0);
    preloads.SetAt(2, "Tahoma:20", "6", 0);
    preloads.SetAt(3, "Verdana:8", "7", 0);
    // No colon, so no font is made.
    preloads.SetAt(4, "NoColon", "4", 0);
    preloads.SetAt(5, "Arial:12", "8", 0);  // no such kind
    m_commands.Preload(&preloads);
    const struct {
        const char *face, *size, *logFace;
        int height, style;
    } expected[] = {
        {"Arial:", ":12", "Arial", 12, 1},
        {"Courier New:", ":9:b", "Courier New", 9, 3},
        {"Tahoma:", ":20", "Tahoma", 20, 17},
        {"Verdana:", ":8", "Verdana", 8, 9},
    };
    // Four fonts: the name without a colon and the kind 8 entry make none.
    ASSERT_EQ(std::size(expected), m_commands.m_fonts.size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        const YGameCommands::PreloadedFont& font = *m_commands.m_fonts[i];
        EXPECT_STREQ(expected[i].face, font.face) << i;
        EXPECT_STREQ(expected[i].size, font.size) << i;
        EXPECT_EQ(expected[i].style, font.style) << i;
        LOGFONTA made;
        ASSERT_NE(nullptr, static_cast<HFONT>(font.font)) << i;
        // GetObjectA reads the font's LOGFONTA back from the handle, to check the face without its
        // colon and the height from the size.
        ASSERT_NE(0, GetObjectA(static_cast<HFONT>(font.font), sizeof made, &made)) << i;
        EXPECT_STREQ(expected[i].logFace, made.lfFaceName) << i;
        EXPECT_EQ(expected[i].height, made.lfHeight) << i;
    }
}
