// Fragments of a shattered object, the end-of-round celebration and the
// small actors (smoke, temporary sound, propeller), in a world without a map.
#include <memory>

#include "assets3d/YSMHandle.h"
#include "assets3d/YSMObject.h"
#include "engine/YGameConfig.h"
#include "foundation/YCheats.h"
#include "game/ModeActorsFixture.h"
#include "game/YBB.h"
#include "game/YBotAI.h"
#include "game/YBotPlane.h"
#include "game/YCelebration.h"
#include "game/YFragment.h"
#include "game/YPropeller.h"
#include "game/YSmoke.h"
#include "game/YTempSound.h"
#include "world/YActorSound.h"
#include "world/YThinkUpdater.h"

namespace {

// A model of one frame whose every face is the same triangle.
struct Shards {
    // Builds one frame with three corner positions and copies the same 0-1-2 triangle into every
    // face, so a model of `faces` faces breaks into `faces` identical triangles; the count is
    // stored as int16_t, so it must fit there, and the handle is made only after the model is
    // filled.
    explicit Shards(int faces)
    {
        auto frame = std::make_unique<YSMFrame>();
        frame->positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        model.m_frames.push_back(std::move(frame));
        model.m_frameCount = 1;
        model.m_vertexCount = 3;
        YSMFace face = {};
        face.v[0] = 0, face.v[1] = 1, face.v[2] = 2;
        model.m_faces.assign(static_cast<size_t>(faces), face);
        model.m_faceCount = static_cast<int16_t>(faces);
        handle = model.CreateHandle();
    }
    // The handle is taken off the model before it is deleted, so the model never holds a freed
    // handle.
    ~Shards()
    {
        model.RemoveHandle(handle);
        delete handle;
    }
    YSMObject model;
    YSMHandle* handle;
};

class SmallActors : public ModeActors {
protected:
    // Saves the clock and the debug vertex count for TearDown to put back, zeroes the count so
    // each test sees only its own fragments' vertices, and fixes the clock at 50000 ms so the
    // fragments' expiry times are known.
    void SetUp() override
    {
        ModeActors::SetUp();
        m_clock = e->m_gameClock;
        m_vertices = e->m_debugVertexCount;
        e->m_debugVertexCount = 0;
        e->m_gameClock = 50000;
        Shatter(true);
    }
    // Undoes SetUp in reverse order: the switch goes off and the world is emptied before the saved
    // clock and vertex count return.
    void TearDown() override
    {
        Shatter(false);
        m_world.Clear();
        e->m_debugVertexCount = m_vertices;
        e->m_gameClock = m_clock;
        ModeActors::TearDown();
    }
    // The console's switch, typed as a player types it.
    void Shatter(bool on)
    {
        ASSERT_NE(nullptr, e->m_cheats);
        if (YProjectile::ShatterSwitchOn() != on) e->m_cheats->Enter(YProjectile::ShatterSwitchName);
        ASSERT_EQ(on, YProjectile::ShatterSwitchOn());
    }
    // Rounds the step to whole milliseconds: 0.02 s gives 0.02 * 1000 + 0.5 = 20.5, truncated to
    // 20 ms. Purging after the update keeps Count from seeing destroyed actors.
    void Frame(float dt = 0.02f)
    {
        e->m_frameTime = dt;
        e->m_gameClock += static_cast<uint32_t>(dt * 1000.0f + 0.5f);
        m_think.Update(&m_world, dt);
        m_world.PurgeDestroyed();
    }
    // A paint ball strikes the model as a world object.
    void Strike(YSMHandle* model)
    {
        // The ball is handed a hit on the given model at scale 1, and the purge that follows drops
        // the ball itself if the hit destroyed it, so Count sees only what the hit made.
        YBB* bb = new YBB(nullptr, 10.0f, 20.0f, 30.0f, 0.0f, 0.0f, 0.0f, 100.0f);
        YTraceResult hit;
        hit.m_hitCode = 0x38;
        hit.m_model = model;
        hit.m_objectScale = 1.0f;
        hit.m_objectPosition[0] = 160.0f, hit.m_objectPosition[1] = 320.0f, hit.m_objectPosition[2] = 480.0f;
        bb->TouchHit(hit);
        m_world.PurgeDestroyed();
    }
    template <class T>
    int Count()
    {
        int n = 0;
        // Scans every index up to and including the highest; dynamic_cast also counts subclasses
        // of T, and a null slot casts to null and is not counted.
        for (int i = 0; i <= m_world.GetHighestIndex(); ++i) n += dynamic_cast<T*>(m_world.GetActor(i)) != nullptr;
        return n;
    }
    YThinkUpdater m_think;
    uint32_t m_clock = 0;
    int32_t m_vertices = 0;
};

}  // namespace

TEST_F(SmallActors, AShatteringMakesATriangleFragmentEachAndRefusesASecond)
{
    // Ten faces give ten fragments and 10 * 3 = 30 vertices; the second strike comes while these
    // live.
    Shards shards(10);
    Strike(shards.handle);
    EXPECT_EQ(10, Count<YFragment>());
    EXPECT_EQ(30, e->m_debugVertexCount) << "vertices, three a triangle";
    Strike(shards.handle);
    EXPECT_EQ(10, Count<YFragment>()) << "refused while the first lives";
    EXPECT_EQ(30, e->m_debugVertexCount);
}

TEST_F(SmallActors, AShatteringFillsAtMost999Vertices)
{
    // 400 faces would need 1200 vertices; the cap of 999 allows 999 / 3 = 333 fragments.
    Shards shards(400);
    Strike(shards.handle);
    EXPECT_EQ(333, Count<YFragment>());
    EXPECT_EQ(999, e->m_debugVertexCount);
    Frame();
    // Every fragment wrote its corners inside the buffer.
    int written = 0;
    // Each buffer vertex takes four floats, the first three its position; after one frame, a
    // vertex with any nonzero coordinate counts as written.
    for (int v = 0; v < YFragment::BufferVertices; ++v) {
        float xyz[3];
        std::memcpy(xyz, &e->m_debugVertices[v * 4], sizeof xyz);
        written += xyz[0] != 0.0f || xyz[1] != 0.0f || xyz[2] != 0.0f;
    }
    EXPECT_LE(written, 999);
}

TEST_F(SmallActors, FragmentsFallAtMostTenMetresASecondAndEndTogether)
{
    Shards shards(20);
    // Zeroing the buffer first keeps another test's leftover vertices from counting here.
    std::memset(e->m_debugVertices, 0, sizeof e->m_debugVertices);
    Strike(shards.handle);
    const uint32_t start = e->m_gameClock;
    // Starts at 0 and keeps the most negative vertical speed seen, so it ends at minus the fall
    // cap if any fragment reached it.
    float slowest = 0.0f;
    while (e->m_gameClock - start < 7400) {
        Frame();
        for (int i = 0; i <= m_world.GetHighestIndex(); ++i)
            if (auto* f = dynamic_cast<YFragment*>(m_world.GetActor(i))) slowest = std::min(slowest, f->m_velocity.y);
    }
    EXPECT_FLOAT_EQ(-YFragment::kMaxFall, slowest) << "capped";
    EXPECT_EQ(20, Count<YFragment>()) << "all alive before 7.5 s";
    EXPECT_EQ(60, e->m_debugVertexCount);
    while (e->m_gameClock - start <= 7500) Frame();
    Frame();
    EXPECT_EQ(0, Count<YFragment>()) << "all gone within a frame of the first expiry";
    EXPECT_EQ(0, e->m_debugVertexCount);
    // A new shattering is allowed again.
    Strike(shards.handle);
    EXPECT_EQ(20, Count<YFragment>());
}

TEST_F(SmallActors, TheCelebrationHoldsThePlaneAndBubblesShortBalloons)
{
    YPlane* plane = LocalPlane();
    plane->m_throttle = 200;
    plane->SetEngineLevel(200);
    plane->m_velocity = YVector(0.0f, 0.0f, 30.0f);
    // Making the celebration raises e->m_celebrating; Start then sets the hold that the following
    // checks read.
    YCelebration* celebration = new YCelebration(plane->m_position);
    EXPECT_EQ(1, e->m_celebrating);
    celebration->Start(YCelebration::kHoldSeconds);
    EXPECT_EQ(0, plane->m_visible) << "its drawn byte cleared until the camera shows it again";
    EXPECT_EQ(1, e->m_gameState.m_celebration);
    EXPECT_EQ(0, plane->m_throttle);
    EXPECT_EQ(0, plane->m_engineLevel);
    EXPECT_FLOAT_EQ(0.0f, plane->m_velocity.Length());
    EXPECT_EQ(1, plane->m_disrupted);
    EXPECT_EQ(1, plane->m_forcePitchLevel);
    EXPECT_EQ(1, plane->m_forceRollLevel);
    ASSERT_EQ(1, e->m_powerUps->GetCount());
    EXPECT_EQ(YPowerUp::Congrats, e->m_powerUps->GetHead()->m_type);

    // Four minutes of frames: about three balloons every four frames, none
    // older than two seconds, the plane never let go and the list bounded.
    const int first = YBalloon::s_nameCounter;
    // 4 * 60 * 50 = 12000 frames of 20 ms, four minutes; at about 0.75 a frame that is 9000
    // balloons, give or take 600.
    const int frames = 4 * 60 * 50;
    int largest = 0;
    bool held = true;
    for (int i = 0; i < frames; ++i) {
        Frame();
        held = held && plane->m_disrupted;
        largest = std::max(largest, static_cast<int>(e->m_balloons->GetCount()));
    }
    const int made = YBalloon::s_nameCounter - first;
    EXPECT_NEAR(0.75 * frames, made, 0.05 * frames);
    EXPECT_TRUE(held);
    int alive = 0;
    for (int i = 0; i <= m_world.GetHighestIndex(); ++i)
        if (auto* balloon = dynamic_cast<YBalloon*>(m_world.GetActor(i))) {
            ++alive;
            // Each live balloon must be within the celebration's balloon life.
            EXPECT_LE(balloon->m_life, YCelebration::kBalloonLife);
        }
    // Two seconds of balloons at 0.75 a frame.
    EXPECT_LE(alive, 110);
    EXPECT_LE(largest, 120) << "popped entries do not pile up";
    EXPECT_GT(SoundsNamed("Impact:pi-powerup-taken"), 0);
}

TEST_F(SmallActors, AWinOverTheHardestBotStartsTheCelebration)
{
    // Brings the rules' protected members into reach of the test; the local rules replace
    // e->m_rules until the last line puts the fixture's own back.
    struct Rules : YGameRules {
        using YGameRules::Celebrate;
        using YGameRules::HardestSkill;
        using YGameRules::OpponentSkill;
    } rules;
    e->m_rules = &rules;
    YPlane* plane = LocalPlane();
    ASSERT_NE(nullptr, e->m_gameConfig);
    const int level = e->m_gameConfig->m_gameLevel, index = e->m_gameConfig->m_levelIndex;
    // The rules read the skill of the bot's own brain: a setting changed
    // after the bot was made does not count.
    struct Case {
        int gameLevel, levelIndex;  // when the bot is made
        int laterLevel;
        int skill;
    } cases[] = {{6, 0, 8, 3}, {8, 0, 6, 4}, {9, 0, 0, 4}, {-1, 4, 0, 4}, {-1, 3, 8, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gameLevel << " " << c.levelIndex);
        // Resets the once-a-round flag, the celebration and the plane's hold so each case starts
        // fresh.
        rules.m_celebrated = 0;
        rules.m_celebration = nullptr;
        plane->m_disrupted = 0;
        e->m_gameConfig->m_gameLevel = c.gameLevel;
        e->m_gameConfig->m_levelIndex = c.levelIndex;
        YBotPlane* bot = new YBotPlane(YBotAI::TaskDogfight);
        ASSERT_EQ(bot, e->m_opponentPlane);
        e->m_gameConfig->m_gameLevel = c.laterLevel;
        EXPECT_EQ(c.skill, Rules::OpponentSkill());
        // Celebrate reports true the first time in every case, but only the hardest skill makes a
        // celebration and holds the plane.
        const bool celebrates = c.skill == Rules::HardestSkill;
        EXPECT_TRUE(rules.Celebrate());
        EXPECT_FALSE(rules.Celebrate()) << "once a round";
        EXPECT_EQ(celebrates, rules.m_celebration != nullptr);
        EXPECT_EQ(celebrates, plane->m_disrupted != 0);
        // Removing the bot clears e->m_opponentPlane, after which no skill is read.
        m_world.RemoveActor(bot, 1);
        EXPECT_EQ(nullptr, e->m_opponentPlane);
        EXPECT_EQ(-1, Rules::OpponentSkill()) << "no bot, no skill";
    }
    // A plane flown by no bot brain has no skill either.
    YPlane* flown = Plane();
    flown->m_botFlown = 1;
    e->m_opponentPlane = flown;
    EXPECT_EQ(-1, Rules::OpponentSkill());
    e->m_opponentPlane = nullptr;
    e->m_gameConfig->m_gameLevel = level;
    e->m_gameConfig->m_levelIndex = index;
    m_world.Clear();
    EXPECT_EQ(0, e->m_celebrating) << "the next round has its screens";
    e->m_rules = &m_rules;
}

TEST_F(SmallActors, SmokeGrowsAndDoublesInItsLastFifth)
{
    YSmoke* smoke = new YSmoke(YVector(5.0f, 5.0f, 5.0f), 2.0f, 1);
    struct Point {
        float at;  // seconds lived
        float scale;
    } points[] = {{0.5f, 2.5f}, {1.0f, 5.0f}, {1.5f, 7.5f}, {1.7f, 17.0f}, {1.9f, 19.0f}};
    float lived = 0.0f;
    const float y = smoke->m_position.y;
    for (const Point& p : points) {
        // The 1e-4 margin stops summed 0.01 s steps, which drift in float, from running one frame
        // past or short of each point.
        while (lived < p.at - 1e-4f) {
            Frame(0.01f);
            lived += 0.01f;
        }
        SCOPED_TRACE(p.at);
        EXPECT_NEAR(p.scale, smoke->m_scale, 0.15f);
    }
    EXPECT_EQ("Action-smoke05--24-0", std::string(smoke->m_modelName));
    // The puff climbs 0.8 m a second: at 1.9 s it is 1.52 m up.
    EXPECT_NEAR(y + 0.8f * 1.9f, smoke->m_position.y, 0.1f) << "a rising puff climbs";
    while (lived < 2.05f) {
        Frame(0.01f);
        lived += 0.01f;
    }
    EXPECT_EQ(0, Count<YSmoke>());
}

TEST_F(SmallActors, ATemporarySoundGoesTheFrameAfterItsSoundEnds)
{
    YTempSound* carrier = new YTempSound;
    EXPECT_EQ("TempSound", std::string(carrier->m_name));
    // The carrier never collides.
    EXPECT_EQ(0u, carrier->m_flagsA & YActor::FlagCollide);
    m_world.AddActor(carrier);
    YActorSound* sound = new YActorSound(nullptr, carrier, "Impact:pi-waypoint");
    carrier->m_sounds.AddTail(sound);
    Frame();
    ASSERT_EQ(1, Count<YTempSound>()) << "its sound plays";
    sound->m_finished = 1;
    // The sound pass is run directly so the ended sound leaves the list before the next frame
    // removes the carrier.
    carrier->UpdateSounds(nullptr, 0.02f);  // the sound pass lets the ended sound go
    Frame();
    EXPECT_EQ(0, Count<YTempSound>());
}

TEST_F(SmallActors, APropellerWithoutAPlaneDoesNothing)
{
    YPropeller* propeller = new YPropeller(nullptr, YVector(1.0f, 2.0f, 3.0f), 1);
    propeller->m_angles = YVector(0.0f, 0.0f, 45.0f);
    const float spin = YPropeller::s_spin;
    const YString model = propeller->m_modelName;
    // Twenty 0.05 s updates, one second in all, with no plane: angle, shared spin, flip state and
    // model must all stay as they were.
    for (int i = 0; i < 20; ++i) propeller->Update(0.05f);
    EXPECT_FLOAT_EQ(45.0f, propeller->m_angles.z);
    EXPECT_FLOAT_EQ(spin, YPropeller::s_spin);
    EXPECT_EQ(1, propeller->m_flip);
    EXPECT_FLOAT_EQ(0.0f, propeller->m_flipTime);
    EXPECT_EQ(std::string(model), std::string(propeller->m_modelName));
}

TEST_F(SmallActors, APropellerOnItsPlaneSpinsFlipsAndLetsThePlaneGoWhenDeleted)
{
    YPlane* plane = Plane();
    plane->m_engineLevel = 200;
    YPropeller* propeller = new YPropeller(plane, YVector(0.0f, 0.0f, 1.0f), 1);
    plane->m_propeller = propeller;
    ASSERT_TRUE(plane->HasChild(propeller));
    const float roll = propeller->m_angles.z;
    // Four 0.05 s updates, 0.2 s in all, with the engine at 200.
    for (int i = 0; i < 4; ++i) propeller->Update(0.05f);
    EXPECT_NE(roll, propeller->m_angles.z) << "spins with the engine";
    EXPECT_EQ(0, propeller->m_flip) << "flipped once its 0.1 s were up";
    // Removing the propeller clears the plane's pointer to it and its place among the plane's
    // children.
    m_world.RemoveActor(propeller, 1);
    EXPECT_EQ(nullptr, plane->m_propeller);
    EXPECT_EQ(0, plane->GetChildCount());
}
