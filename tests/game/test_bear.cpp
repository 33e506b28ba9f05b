// The bear on a sample map, thinking through its own brain in the session's
// passes: it idles, swipes at a plane that comes close in clear sight, lets
// go of a plane that goes, and stands still once it has fainted.
#include <set>
#include <string>

#include "assets3d/YSMObject.h"
#include "game/ProjectilesFixture.h"
#include "game/YBear.h"
#include "game/YBotAIBear.h"
#include "game/YManeuvers.h"

namespace {

// Projectiles fixture with the bear's model added. Every test calls Begin and then PlaceBear
// before using any other helper, because each helper dereferences m_bear, which stays null until
// PlaceBear runs.
class Bear : public Projectiles {
protected:
    void SetUp() override
    {
        Projectiles::SetUp();
        // If this fatal assert fails in SetUp, the test body is skipped, but TearDown still runs;
        // the null check there covers a bear that was never placed.
        ASSERT_TRUE(m_model.LoadFile(RCV_DATA_DIR "/models/bear.fmf"));
    }
    void TearDown() override
    {
        // Before the bear's model goes.
        if (m_bear) m_world.RemoveActor(m_bear, 1);
        Projectiles::TearDown();
    }
    // The bear on the ground of the open field, facing along +z, the plane
    // its target.
    void PlaceBear()
    {
        m_bear = new YBear(0);
        m_world.AddActor(m_bear);
        m_bear->SetModelObject(m_model.CreateHandle());
        YVector at = Open();
        // The bear's feet rest on the terrain under the open field, so the y of every later offset
        // is measured from that ground height.
        at.y = m_world.TerrainHeightAt(at.x, at.z);
        m_bear->m_position = m_bear->m_previousPosition = at;
        m_bear->m_angles = YVector();
        m_world.PlaceActor(m_bear, &at);
        m_bear->m_target = m_plane;
    }
    // The plane held still at the offset from the bear (metres, the height
    // above the bear's feet).
    void PlanePut(const YVector& offset)
    {
        // For example, the offset (0, 1, 3) puts the plane one metre above the bear's feet and 3 m
        // along +z, which is straight ahead of a bear facing +z.
        YVector position = m_bear->m_position + offset;
        m_plane->m_position = m_plane->m_previousPosition = position;
        m_plane->m_angles = YVector();
        m_plane->m_velocity = YVector();
        m_plane->m_flagsB &= ~YActor::FlagOnGround;
        Freeze(m_plane);
        m_world.PlaceActor(m_plane, &position);
    }
    int Animation() const { return m_bear->m_brain->m_animation; }
    // The attacks are treated as a contiguous range, AnimAttack1 through AnimAttack3.
    bool Attacking() const { return Animation() >= YBotAIBear::AnimAttack1 && Animation() <= YBotAIBear::AnimAttack3; }
    bool Idling() const { return Animation() == YBotAIBear::AnimIdle1 || Animation() == YBotAIBear::AnimIdle2; }
    int BearSounds(const char* name) const
    {
        int n = 0;
        // Each recorded sound adds one when it is the bear's and carries the name. The tests take
        // counts before and after a stretch of frames and compare them.
        for (const auto& s : m_commands.m_sounds) n += s.actor == m_bear && s.name == name;
        return n;
    }
    // The animations the bear's brain started over the seconds.
    std::set<int> Watch(float seconds)
    {
        std::set<int> seen;
        // The frame count is seconds over kFrame, rounded to the nearest whole number. The set
        // records the animation only after each frame, so one started and replaced within a single
        // frame goes unseen.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            Frame();
            seen.insert(Animation());
        }
        return seen;
    }

    YSMObject m_model;
    YBear* m_bear = nullptr;
};

}  // namespace

TEST_F(Bear, ItsBrainIsBuiltAroundIt)
{
    Begin();
    PlaceBear();
    ASSERT_NE(nullptr, m_bear->m_maneuvers);
    ASSERT_NE(nullptr, m_bear->m_brain);
    EXPECT_EQ(m_bear, m_bear->m_maneuvers->m_actor);
    EXPECT_EQ(m_bear, m_bear->m_brain->m_plane);
    EXPECT_EQ(m_bear->m_maneuvers, m_bear->m_brain->m_maneuvers);
    // Placing the bear starts no animation; only frames set one.
    EXPECT_EQ(YBotAIBear::AnimNone, Animation());
}

TEST_F(Bear, IdlesWhileThePlaneIsAwayOrOutOfSightAndSwipesWhenItComesClose)
{
    Begin();
    PlaceBear();
    // The ground height is kept to check at the end that no case moved the bear up or down.
    const float ground = m_bear->m_position.y;
    struct Case {
        const char* what;
        YVector offset;
        bool attacks;
    } cases[] = {
        {"far ahead: idles", YVector(0.0f, 1.0f, 40.0f), false},
        {"3 m ahead: swipes", YVector(0.0f, 1.0f, 3.0f), true},
        {"4 m behind: unseen, idles", YVector(0.0f, 1.0f, -4.0f), false},
        {"3 m ahead under the ground: the trace is blocked, idles", YVector(0.0f, -6.0f, 3.0f), false},
        {"3 m ahead again: swipes", YVector(0.0f, 1.5f, 3.0f), true},
    };
    // All cases run in turn on the same bear, each starting from the state the one before left.
    // The last case shows a swipe resumes after the idle cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanePut(c.offset);
        // For the buried case, the plane's aim point must lie more than a metre under the terrain.
        // Otherwise the case would not test a blocked trace.
        if (c.offset.y < 0.0f) {
            const YVector p = m_plane->m_position;
            ASSERT_LT(p.y + m_plane->m_aimHeight, m_world.TerrainHeightAt(p.x, p.z) - 1.0f) << "buried";
        }
        const int growls = BearSounds("bear-attack01.wav") + BearSounds("bear-attack02.wav");
        // Long enough for the running animation to end and the next to start.
        Watch(4.0f);
        const int after = BearSounds("bear-attack01.wav") + BearSounds("bear-attack02.wav");
        if (c.attacks) {
            EXPECT_TRUE(Attacking()) << Animation();
            EXPECT_EQ(0, YBotAIBear::s_idling);
            EXPECT_GT(after, growls) << "the swipe is heard";
        } else {
            EXPECT_TRUE(Idling()) << Animation();
            EXPECT_EQ(1, YBotAIBear::s_idling);
            EXPECT_EQ(growls, after) << "no swipe";
        }
        // The animation the model is playing must carry the name the brain's table holds at the
        // index of the brain's animation.
        const int16_t current = m_bear->GetModelInstance()->m_currentAnim;
        EXPECT_STREQ(YBotAIBear::kAnimations[Animation()], static_cast<const char*>(m_model.m_anims[current]->name))
            << "the model plays what the brain started";
    }
    EXPECT_FLOAT_EQ(ground, m_bear->m_position.y) << "the bear stays on its feet";
    // The plane's hit count is expected to stay zero through all the cases.
    EXPECT_EQ(0, m_plane->m_hitCount) << "a swipe strikes nothing";
}

TEST_F(Bear, SwipesKeepTheirSoundsAtTheirKeys)
{
    Begin();
    PlaceBear();
    PlanePut(YVector(0.0f, 1.0f, 3.0f));
    // Many swipes: each first attack growls as it starts; the second and
    // third growl once at their keys.
    int started[3] = {0, 0, 0};
    int last = YBotAIBear::AnimNone;
    YSMHandle* model = m_bear->GetModelInstance();
    int16_t lastKey = -1;
    // The test runs 1500 frames, so that rand() draws each of the three swipes at least once.
    for (int i = 0; i < 30 * 50; ++i) {
        Frame();
        const int16_t key = model->GetAnimationKey(model->m_currentAnim);
        // A swipe counts as started when the animation changes, or when the same animation's key
        // falls back, so repeats of one swipe are each counted.
        if (Animation() != last || key < lastKey) {
            // started is indexed by the animation value itself, so the three attacks must be the
            // values 0 to 2.
            if (Attacking()) ++started[Animation()];
        }
        last = Animation();
        lastKey = key;
    }
    for (int a = 0; a < 3; ++a) EXPECT_GT(started[a], 0) << "each swipe drawn by rand()";
    EXPECT_EQ(started[0], BearSounds("bear-attack01.wav"));
    // The second and third attacks share one sound, and it is heard once per start.
    EXPECT_EQ(started[1] + started[2], BearSounds("bear-attack02.wav"));
    EXPECT_EQ(0, BearSounds("bear.wav"));
    for (const auto& s : m_commands.m_sounds)
        if (s.actor == m_bear) {
            EXPECT_FLOAT_EQ(25.0f, s.nearDistance);
            EXPECT_FLOAT_EQ(200.0f, s.farDistance);
            EXPECT_EQ(2, s.flags);
        }
}

TEST_F(Bear, AFaintedBearThinksNoMore)
{
    Begin();
    PlaceBear();
    PlanePut(YVector(0.0f, 1.0f, 3.0f));
    Watch(0.5f);
    ASSERT_TRUE(Attacking());
    // The bear is touched FullHealth times with no toucher. The faint animation must be current at
    // once, before any frame runs.
    for (int i = 0; i < YBear::FullHealth; ++i) m_bear->Touch(nullptr);
    YSMHandle* model = m_bear->GetModelInstance();
    const int16_t faint = model->FindAnimation("faint");
    ASSERT_EQ(faint, model->m_currentAnim);
    // Sound count and brain animation are snapshotted; five seconds later neither may have
    // changed.
    const size_t sounds = m_commands.m_sounds.size();
    const int animation = Animation();
    Watch(5.0f);
    EXPECT_EQ(faint, model->m_currentAnim) << "it lies where it fell";
    EXPECT_EQ(animation, Animation());
    EXPECT_EQ(sounds, m_commands.m_sounds.size());
}

TEST_F(Bear, ThePlaneGoingIsForgotten)
{
    Begin();
    PlaceBear();
    // A bot plane is the target here, so it can be removed without touching the fixture's own
    // plane.
    YPlane* bot = Bot();
    m_bear->m_target = bot;
    const YVector at = m_bear->m_position + YVector(0.0f, 1.0f, 3.0f);
    bot->m_position = bot->m_previousPosition = at;
    Freeze(bot);
    // PlaceActor takes a non-const pointer.
    m_world.PlaceActor(bot, const_cast<YVector*>(&at));
    Watch(1.0f);
    ASSERT_TRUE(Attacking());
    ASSERT_EQ(bot, m_bear->m_brain->GetTarget());
    m_world.RemoveActor(bot, 1);
    e->m_opponentPlane = nullptr;
    // The bear's target and its brain's target both read null right after the removal, with no
    // frame run in between.
    EXPECT_EQ(nullptr, m_bear->m_target);
    EXPECT_EQ(nullptr, m_bear->m_brain->GetTarget());
    EXPECT_EQ(m_bear, m_bear->m_brain->m_plane) << "still its own body";
    // Thinks on without a target (clean under AddressSanitizer).
    Watch(2.0f);
    // A target given again is taken up.
    m_bear->m_target = m_plane;
    PlanePut(YVector(0.0f, 1.0f, 3.0f));
    Watch(2.0f);
    EXPECT_EQ(m_plane, m_bear->m_brain->GetTarget());
    EXPECT_TRUE(Attacking());
}
