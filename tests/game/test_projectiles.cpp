// Paint balls and bombs from the planes' own fire and drop commands, flown
// by the session's passes on a sample map: what they hit through the real
// world trace, what they score and what marks they leave.
#include <algorithm>
#include <cmath>

#include "game/ProjectilesFixture.h"
#include "game/YBalloon.h"
#include "assets3d/YSMObject.h"
#include "game/YBear.h"
#include "game/YBombSplat.h"
#include "game/YTarget.h"

namespace {
// A bomb released 7 m short of the standing target's face, flying at it.
const float kQuarterGravity = 30.0f * 0.25f;  // the mechanical pass's gravity, a light faller's share
}  // namespace

TEST_F(Projectiles, APaintBallFliesItsArcForFiveSeconds)
{
    Begin();
    const YVector at = Open();
    Put(m_plane, at, 0.0f, 150.0f);
    m_plane->m_velocity = YVector(0.0f, 0.0f, 0.0f);
    // Fired upward so that it meets nothing.
    m_plane->m_angles.x = YVector(-30.0f, 0.0f, 0.0f).FromAngles().y > 0.0f ? -30.0f : 30.0f;
    m_plane->FirePaintball();
    std::vector<YBB*> shots = All<YBB>();
    ASSERT_EQ(1u, shots.size());
    YBB* bb = shots[0];
    EXPECT_EQ(m_plane, bb->GetOwner());
    EXPECT_NEAR(m_plane->GetSpeed() + 100.0f, bb->m_velocity.Length(), 1e-3f);
    EXPECT_EQ(e->m_gameClock + YBB::LifeMs, bb->m_expiry);
    const float vy = bb->m_velocity.y;
    Frames(1.0f);
    ASSERT_EQ(1u, All<YBB>().size());
    EXPECT_NEAR(vy - kQuarterGravity * 1.0f, bb->m_velocity.y, 0.05f) << "a quarter of the gravity";
    Frames(3.9f);
    EXPECT_EQ(1u, All<YBB>().size()) << "alive before its five seconds";
    Frames(0.2f);
    EXPECT_TRUE(All<YBB>().empty()) << "gone after them";
}

TEST_F(Projectiles, APaintBallHitsTheOpponentAheadAndScores)
{
    Begin();
    const YVector at = Open();
    YPlane* bot = Bot();
    struct Case {
        const char* what;
        bool amplified;
        int hits;
    } cases[] = {{"plain", false, 1}, {"amplified damage counts twice", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(m_plane, at, 0.0f, 40.0f);
        YVector ahead = m_plane->m_angles.FromAngles() * 30.0f;
        Put(bot, at + YVector(ahead.x, 0.0f, ahead.z), 0.0f, 40.0f);
        bot->m_hitCount = 0;
        m_plane->m_score = 0;
        m_plane->m_amplifiedDamage = c.amplified;
        m_plane->m_shotTimer = 0;
        m_voices.m_events.clear();
        m_plane->FirePaintball();
        Frames(0.5f);
        EXPECT_EQ(c.hits, bot->m_hitCount);
        EXPECT_EQ(100, m_plane->m_score);
        EXPECT_EQ(0, m_plane->m_hitCount) << "never its owner";
        EXPECT_EQ(1, Events(9)) << "the player's hit";
        EXPECT_TRUE(All<YBB>().empty());
    }
}

TEST_F(Projectiles, ANearMissWithinTwoMetresCounts)
{
    Begin();
    const YVector at = Open();
    YPlane* bot = Bot();
    Put(m_plane, at, 0.0f, 40.0f);
    YVector ahead = m_plane->m_angles.FromAngles() * 30.0f;
    Put(bot, at + YVector(ahead.x, 0.0f, ahead.z), 0.0f, 40.0f);
    // Out of the trace's reach: only the nearness counts.
    m_world.UnplaceActor(bot);
    bot->m_position.x += 1.5f;
    m_plane->FirePaintball();
    Frames(0.5f);
    EXPECT_EQ(1, bot->m_hitCount);
    EXPECT_EQ(100, m_plane->m_score);

    // Five metres off: nothing.
    bot->m_position.x += 3.5f;
    m_plane->m_shotTimer = 0;
    m_plane->FirePaintball();
    Frames(0.5f);
    EXPECT_EQ(1, bot->m_hitCount);
}

// A ball covers metres between two frames of a busy machine: one that flies
// past the opponent within two metres counts wherever the frames fall.
TEST_F(Projectiles, ANearMissCountsHoweverLongTheFrames)
{
    Begin();
    const YVector at = Open();
    YPlane* bot = Bot();
    struct Case {
        float step, ahead, aside;
        int hits;
    } cases[] = {
        {0.05f, 7.5f, 0.5f, 1},  // looked at 5 and 10 m out
        {0.05f, 10.0f, 1.5f, 1}, {0.1f, 15.0f, 1.0f, 1}, {0.02f, 7.5f, 0.5f, 1},
        {0.05f, 7.5f, 2.5f, 0},  // two and a half metres off: a miss
        {0.1f, 15.0f, 2.2f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " s frames, " << c.ahead << " m ahead, " << c.aside << " m aside");
        Put(m_plane, at, 0.0f, 40.0f);
        const YVector ahead = m_plane->m_angles.FromAngles() * c.ahead;
        Put(bot, at + YVector(ahead.x, 0.0f, ahead.z), 0.0f, 40.0f);
        // Out of the trace's reach: only the nearness counts.
        m_world.UnplaceActor(bot);
        bot->m_position.x += c.aside;
        bot->m_hitCount = 0;
        m_plane->m_shotTimer = 0;
        m_plane->FirePaintball();
        for (float t = 0.0f; t < 0.5f; t += c.step) Frame(c.step);
        EXPECT_EQ(c.hits, bot->m_hitCount);
        for (YBB* bb : All<YBB>()) bb->MarkForDestruction();
        m_world.PurgeDestroyed();
    }
}

TEST_F(Projectiles, TheOpponentsPaintBallAimsAtTheViewPlaneNotItself)
{
    Begin();
    const YVector at = Open();
    YPlane* bot = Bot();
    Put(bot, at, 0.0f, 40.0f);
    YVector ahead = bot->m_angles.FromAngles() * 30.0f;
    Put(m_plane, at + YVector(ahead.x, 0.0f, ahead.z), 0.0f, 40.0f);
    bot->m_ammo = 5;
    bot->FirePaintball();
    Frames(0.5f);
    EXPECT_EQ(1, m_plane->m_hitCount);
    EXPECT_EQ(0, bot->m_hitCount);
    EXPECT_EQ(100, bot->m_score);
    EXPECT_EQ(1, Events(7)) << "the bot's hit";
}

TEST_F(Projectiles, APaintBallFliesOnThroughABalloon)
{
    Begin();
    const YVector at = Open();
    Put(m_plane, at, 0.0f, 40.0f);
    const YVector forward = m_plane->m_angles.FromAngles();
    YBalloon* balloon = new YBalloon(nullptr, m_plane->m_position + forward * 12.0f, YBalloon::Red, true, 0.0f);
    balloon->m_flagsA |= YActor::FlagNoUpdates | YActor::FlagNoMech;
    m_plane->FirePaintball();
    YBB* bb = All<YBB>().at(0);
    Frames(0.2f);  // 20 m and more: past the balloon
    ASSERT_EQ(1u, All<YBB>().size()) << "not stopped by the balloon";
    EXPECT_GT((bb->m_position - m_plane->m_position).Length(), 15.0f);
    EXPECT_GE(m_world.IndexOf(balloon), 0) << "the balloon stays";
    for (const auto& sound : m_commands.m_sounds) EXPECT_FALSE(sound.temporary) << sound.name;
}

TEST_F(Projectiles, APaintBallOnTheGroundEndsWithoutASplat)
{
    Begin();
    const YVector at = Open();
    Put(m_plane, at, 0.0f, 20.0f);
    m_plane->m_angles.x = YVector(-30.0f, 0.0f, 0.0f).FromAngles().y < 0.0f ? -30.0f : 30.0f;  // nose down
    m_plane->FirePaintball();
    Frames(1.0f);
    EXPECT_TRUE(All<YBB>().empty()) << "ended on the terrain";
    EXPECT_TRUE(m_commands.m_splats.empty()) << "only bombs splat";
    EXPECT_EQ(1, Events(8)) << "the player's miss";
}

TEST_F(Projectiles, BothPlanesDeletedWhileProjectilesFly)
{
    Begin();
    const YVector at = Open();
    YPlane* bot = Bot();
    Put(m_plane, at, 0.0f, 60.0f);
    Put(bot, at + YVector(200.0f, 0.0f, 0.0f), 90.0f, 60.0f);
    bot->m_ammo = 5;
    m_plane->FirePaintball();
    bot->FirePaintball();
    m_plane->ReleaseBalloon();
    ASSERT_EQ(2u, All<YBB>().size());
    ASSERT_EQ(1u, All<YBomb>().size());
    // RESTART: both planes go while the shots fly.
    e->m_opponentPlane = nullptr;
    m_world.RemoveActor(bot, 1);
    if (e->m_localClient) e->m_localClient->m_plane = nullptr;
    m_world.SetViewActor(nullptr);
    m_world.RemoveActor(m_plane, 1);
    m_plane = nullptr;
    for (YProjectile* p : All<YProjectile>()) EXPECT_EQ(nullptr, p->GetOwner());
    Frames(6.0f);
    EXPECT_TRUE(All<YBB>().empty());
    EXPECT_TRUE(All<YBomb>().empty()) << "the bomb fell to the ground";
    EXPECT_GE(m_commands.m_splats.size(), 1u);
    EXPECT_EQ("PaintSplat-paintsplats_red_1--24-0", m_commands.m_splats.back().texture) << "nobody's colour";
}

TEST_F(Projectiles, ABombOnATargetScoresOncePerSideInTheBombingRun)
{
    Begin();
    const YVector at = Open() + YVector(30.0f, 0.0f, 30.0f);
    YVector ground = at;
    ground.y = m_world.TerrainHeightAt(at.x, at.z);
    YTarget* target = new YTarget(ground, true);
    YPlane* bot = Bot();
    m_rules.m_state = YGameRules::StateSecondRun;
    struct Drop {
        const char* what;
        YPlane* plane;
        int score;
        int event;
    } drops[] = {{"the player scores", m_plane, 100, 9},
                 {"the player again: nothing", m_plane, 0, 8},
                 {"the bot scores", bot, 100, 7}};
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.what);
        Approach(d.plane, target->m_position);
        d.plane->m_score = 0;
        d.plane->m_dropTimer = 0;
        d.plane->m_balloons = 3;
        m_voices.m_events.clear();
        const int decals = static_cast<int>(target->m_decals.GetCount());
        const int waypointSounds = SoundsNamed("Impact:pi-waypoint");
        const int splatSounds = SoundsNamed("Impact:pi-balloon-splat");
        d.plane->ReleaseBalloon();
        ASSERT_EQ(1u, All<YBomb>().size());
        Frames(3.0f);
        EXPECT_TRUE(All<YBomb>().empty());
        EXPECT_EQ(d.score, d.plane->m_score);
        EXPECT_EQ(1, Events(d.event));
        EXPECT_EQ(waypointSounds + (d.score ? 1 : 0), SoundsNamed("Impact:pi-waypoint"));
        EXPECT_EQ(splatSounds + 1, SoundsNamed("Impact:pi-balloon-splat"));
        EXPECT_EQ(decals + 1, static_cast<int>(target->m_decals.GetCount())) << "a decal on the target";
        // Out of the way for the next drop.
        m_world.UnplaceActor(d.plane);
        d.plane->m_position.y += 500.0f;
    }
    EXPECT_EQ(1, target->m_hitByPlayer);
    EXPECT_EQ(1, target->m_hitByBot);
}

TEST_F(Projectiles, TheSampleTargetStandsItsSizeInTheTrace)
{
    // Lines straight down beside and through the target: its rings are 3 m
    // across with their top 3.5 m above its feet, as it is drawn.
    Begin();
    const YVector at = Open() + YVector(30.0f, 0.0f, 30.0f);
    YVector ground = at;
    ground.y = m_world.TerrainHeightAt(at.x, at.z);
    YTarget* target = new YTarget(ground, true);
    ASSERT_NE(nullptr, target->GetModelInstance());
    struct Line {
        const char* what;
        float x, z;
        bool onTarget;
        float height;  // of the first hit above the target's feet
    } lines[] = {
        {"through the middle", 0.0f, 0.0f, true, 3.5f},
        {"near the rings' side", 1.3f, 0.0f, true, 3.5f},
        {"2.5 m aside", 2.5f, 0.0f, false, 0.0f},
        {"2 m behind", 0.0f, 2.0f, false, 0.0f},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.what);
        // The trace walks from its end point back to its start.
        const YVector to = ground + YVector(l.x, 20.0f, l.z);
        YVector from = ground + YVector(l.x, -2.0f, l.z);
        // As a bomb traces its way.
        EXPECT_EQ(0, m_world.LineTrace(nullptr, from, to, 0.0f, 0.0f, YProjectile::TraceMask)) << "something is struck";
        const YTraceResult* hit = m_world.GetTraceHit();
        ASSERT_NE(nullptr, hit);
        EXPECT_EQ(l.onTarget, hit->m_hitObject == target) << std::hex << hit->m_hitCode;
        // A face of the model: the code a projectile takes for an actor.
        if (l.onTarget) {
            EXPECT_EQ(0x28u, hit->m_hitCode);
        }
        const float height = hit->m_hitPoint[1] / 16.0f - ground.y;
        if (l.onTarget) EXPECT_NEAR(l.height, height, 0.05f);
        else EXPECT_NEAR(m_world.TerrainHeightAt(ground.x + l.x, ground.z + l.z) - ground.y, height, 0.2f);
    }
}

// The drop the guide teaches by the radar (120 m over its 65-pixel radius in
// the balloon drop): flown level over a board's top at the plane's own
// speed, a balloon dropped as the board's square is a third over the
// plane's (6 m short) strikes every size of board from 3 to 8 m over its
// top; dropped over the board it goes beyond, and dropped as the squares
// first touch (11 m short) it falls short of the small board but still
// strikes the big one. Flown beside the board's middle, it strikes the
// small board from 2 m to a side (a radar pixel), the middle one from 4 m
// and the big one from 6 m, and misses each a metre further out.
TEST_F(Projectiles, ABalloonDroppedAsTheBoardsRadarSquareComesOverThePlanesStrikes)
{
    Begin();
    m_rules.m_state = YGameRules::StateSecondRun;
    m_rules.m_mode = YGameRules::ModeBalloonDrop;
    YVector ground = Open() + YVector(30.0f, 0.0f, 30.0f);
    ground.y = m_world.TerrainHeightAt(ground.x, ground.z);
    YTarget* board = new YTarget(ground, true);
    const float kSmall = 1.5f, kMiddle = 3.0f, kBig = 4.5f;  // the layouts' board scales
    const int kFire = 41;                                    // the "fire" command, Space
    const struct {
        float scale;
        float over;   // the plane's height over the board's top
        float short_; // how far before the board's face the balloon is dropped
        float side;   // how far to a side of the board's middle the plane flies
        bool strikes;
    } drops[] = {
        {kSmall, 3.0f, 6.0f, 0.0f, true},   {kSmall, 5.0f, 6.0f, 0.0f, true},   {kSmall, 8.0f, 6.0f, 0.0f, true},
        {kMiddle, 3.0f, 6.0f, 0.0f, true},  {kMiddle, 5.0f, 6.0f, 0.0f, true},  {kMiddle, 8.0f, 6.0f, 0.0f, true},
        {kBig, 3.0f, 6.0f, 0.0f, true},     {kBig, 5.0f, 6.0f, 0.0f, true},     {kBig, 8.0f, 6.0f, 0.0f, true},
        {kSmall, 5.0f, 0.0f, 0.0f, false},  {kSmall, 5.0f, 11.0f, 0.0f, false}, {kBig, 5.0f, 11.0f, 0.0f, true},
        {kSmall, 5.0f, 6.0f, 2.0f, true},   {kSmall, 5.0f, 6.0f, 3.0f, false},  {kMiddle, 5.0f, 6.0f, 4.0f, true},
        {kMiddle, 5.0f, 6.0f, 5.0f, false}, {kBig, 5.0f, 6.0f, 6.0f, true},     {kBig, 5.0f, 6.0f, 7.0f, false},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(testing::Message() << "scale " << d.scale << ", " << d.over << " m over the top, dropped "
                                        << d.short_ << " m short, " << d.side << " m to a side");
        board->m_scale = d.scale;
        board->BuildRenderInstance();
        board->m_hitByPlayer = 0;
        const float top = 3.5f * d.scale;  // the face, 3 m by the scale, stands 0.5 m by the scale up
        m_world.UnplaceActor(m_plane);
        m_plane->m_flagsA &= ~(YActor::FlagNoMech | YActor::FlagNoUpdates);
        Place(board->m_position - YVector(d.side, 0.0f, 40.0f), 0.0f, top + d.over, 7.5f);
        Throttle(ThrottleHigh);
        m_plane->m_score = 0;
        m_plane->m_dropTimer = 0;
        m_plane->m_balloons = 3;
        for (int i = 0; i < 500 && board->m_position.z - m_plane->m_position.z > d.short_; ++i) Frame();
        ASSERT_NEAR(d.short_, board->m_position.z - m_plane->m_position.z, 0.2f) << "flown up to the drop";
        ASSERT_NEAR(top + d.over, m_plane->m_position.y - ground.y, 0.5f) << "flown level";
        Verb(kFire, 1);
        Verb(kFire, 3);
        ASSERT_EQ(1u, All<YBomb>().size());
        Frames(3.0f);
        EXPECT_TRUE(All<YBomb>().empty());
        EXPECT_EQ(d.strikes, board->m_hitByPlayer != 0);
        EXPECT_EQ(d.strikes ? board->m_points : 0, m_plane->m_score);
    }
}

TEST_F(Projectiles, OutsideTheBombingRunABombOnATargetIsAMiss)
{
    Begin();
    const YVector at = Open() + YVector(30.0f, 0.0f, 30.0f);
    YVector ground = at;
    ground.y = m_world.TerrainHeightAt(at.x, at.z);
    YTarget* target = new YTarget(ground, true);
    m_rules.m_state = YGameRules::StateRun;
    Approach(m_plane, target->m_position);
    m_plane->ReleaseBalloon();
    Frames(3.0f);
    EXPECT_EQ(0, m_plane->m_score);
    EXPECT_EQ(0, target->m_hitByPlayer);
    EXPECT_GE(Events(8), 1);
    EXPECT_EQ(0, Events(9));
}

TEST_F(Projectiles, ABombOnOpenGroundLeavesAGroundSplatInItsSidesColour)
{
    Begin();
    const YVector at = Open();
    Put(m_plane, at, 0.0f, 25.0f);
    m_plane->ReleaseBalloon();
    Frames(3.0f);
    ASSERT_EQ(1u, m_commands.m_splats.size());
    EXPECT_EQ(0u, m_commands.m_splats[0].texture.find("PaintSplat-paintsplats_yellow_")) << "the player's colour";
    EXPECT_NEAR(m_world.TerrainHeightAt(at.x, at.z), m_commands.m_splats[0].position.y, 1.0f);
    EXPECT_EQ(1, SoundsNamed("Impact:pi-balloon-splat"));
}

TEST_F(Projectiles, ABombOnAWorldModelLeavesASplatAndTheListKeepsGameHoles)
{
    // The sample map's scenery answers the trace as trees (codes 3 and 5):
    // the world-model code is handed in as the trace writes it.
    Begin();
    const YVector at = Open();
    Put(m_plane, at, 0.0f, 30.0f);
    e->m_settings->SetInt("game_holes", 2);
    std::vector<YBombSplat*> made;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        YBomb* bomb = new YBomb(m_plane, m_plane->m_position + YVector(0.0f, -5.0f, 0.0f), YVector(0.0f, -10.0f, 0.0f));
        YTraceResult hit;
        hit.m_hitCode = 0x38;
        const YVector point = bomb->m_position + YVector(static_cast<float>(i), -1.0f, 0.0f);
        hit.m_hitPoint[0] = point.x * 16.0f, hit.m_hitPoint[1] = point.y * 16.0f, hit.m_hitPoint[2] = point.z * 16.0f;
        hit.m_normal[1] = 1.0f;
        bomb->TouchHit(hit);
        EXPECT_TRUE(bomb->IsMarkedForDestruction());
        EXPECT_NEAR(point.y, bomb->m_position.y, 1e-3f) << "moved onto the contact";
        m_world.PurgeDestroyed();
        std::vector<YBombSplat*> splats = All<YBombSplat>();
        for (YBombSplat* splat : splats)
            if (std::find(made.begin(), made.end(), splat) == made.end()) made.push_back(splat);
        ASSERT_EQ(static_cast<size_t>(i + 1), made.size());
        EXPECT_NEAR(point.x, made.back()->m_position.x, 1e-3f);
        EXPECT_EQ(0, made.back()->m_modelName.Find("PaintSplat-paintsplats_yellow_"));
        EXPECT_LE(m_server.m_holes.GetSize(), 2);
        EXPECT_GE(Events(8), 1) << "a miss";
    }
    EXPECT_EQ(2u, All<YBombSplat>().size()) << "the oldest went";
    EXPECT_EQ(-1, m_world.IndexOf(made[0]));
    EXPECT_TRUE(m_commands.m_splats.empty()) << "no ground splat";
}

TEST_F(Projectiles, HitKindsAreSortedInOrder)
{
    Begin();
    const YVector at = Open();
    Put(m_plane, at, 0.0f, 30.0f);
    YBear* bear = new YBear(0);
    bear->m_position = m_plane->m_position + YVector(0.0f, 0.0f, 40.0f);
    m_world.AddActor(bear);
    struct Case {
        const char* what;
        DWORD code;
        YActor* actor;
        bool ends;
        int bearHealth;
    } cases[] = {
        {"a tree's billboard: flies on", YTraceResult::kTreeBillboard, nullptr, false, YBear::FullHealth},
        {"a tree's trunk: flies on", YTraceResult::kTreeCylinder, nullptr, false, YBear::FullHealth},
        {"water: flies on", YTraceResult::kWater, nullptr, false, YBear::FullHealth},
        {"terrain: ends", YTraceResult::kTerrain, nullptr, true, YBear::FullHealth},
        {"the bear takes its own hit", 0x28, bear, false, YBear::FullHealth - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_plane->m_shotTimer = 0;
        m_plane->FirePaintball();
        YBB* bb = All<YBB>().at(0);
        YTraceResult hit;
        hit.m_hitCode = c.code;
        hit.m_hitObject = c.actor;
        for (int i = 0; i < 3; ++i) hit.m_hitPoint[i] = bb->m_position.x * 16.0f;
        bb->TouchHit(hit);
        EXPECT_EQ(c.ends, bb->IsMarkedForDestruction());
        EXPECT_EQ(c.bearHealth, bear->m_health);
        bb->MarkForDestruction();
        m_world.PurgeDestroyed();
    }
}

TEST_F(Projectiles, ABearStruckTwentyTimesFaintsOnce)
{
    Begin();
    YBear* bear = new YBear(0);
    m_world.AddActor(bear);
    YSMObject bearModel;
    ASSERT_TRUE(bearModel.LoadFile(RCV_DATA_DIR "/models/bear.fmf"));
    bear->SetModelObject(bearModel.CreateHandle());
    YSMHandle* model = bear->GetModelInstance();
    ASSERT_NE(nullptr, model);
    const int16_t pain = model->FindAnimation("pain"), faint = model->FindAnimation("faint");
    ASSERT_GE(pain, 0);
    ASSERT_GE(faint, 0);
    EXPECT_NE(0u, bear->m_flagsA & YProjectile::FlagTakesHits);
    for (int i = 1; i <= 22; ++i) {
        SCOPED_TRACE(i);
        bear->Touch(nullptr);
        EXPECT_EQ(YBear::FullHealth - i, bear->m_health);
        if (i < YBear::FullHealth) {
            EXPECT_EQ(pain, model->m_currentAnim);
        }
        if (i == YBear::FullHealth) {
            EXPECT_EQ(faint, model->m_currentAnim);
        }
    }
    EXPECT_EQ(YBear::FullHealth - 1, SoundsNamed(YBear::PainSound));
    EXPECT_EQ(1, SoundsNamed(YBear::StunSound)) << "fainted once, silent after";
    EXPECT_EQ(faint, model->m_currentAnim);
    m_world.RemoveActor(bear, 1);  // before its model goes
}
