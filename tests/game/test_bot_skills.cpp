// What each skill of the computer pilots does in the air, skill against
// skill, flown through the real bot brain and flight step on the sample map
// "Meadow": the bank of its turn-around, the steepest straight climb, the
// pull of its climbing turn, how far off its aim in pitch it flies before it
// climbs, how quickly its nose eases onto an aim ahead, the spread of its
// random rolls, how soon it sees a hill once a plane comes near, from how
// far and how far off its nose it fires, what it fires at, how long it
// waits between shots, its speed racing, in reach, closing and behind a
// scoring player, when it lets the player go, whether a bombing turn pulls
// at once, whether it follows a plane crossing its nose, and how evenly it
// lets its balloons go over a board.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/PlaneFlightFixture.h"
#include "game/YBomb.h"
#include "game/YBotAI.h"
#include "game/YBotPlane.h"
#include "game/YControlVerbs.h"
#include "game/YManeuvers.h"
#include "game/YPowerUp.h"
#include "game/YTarget.h"
#include "world/YGameRules.h"

namespace bot_skills {

const int kSkillCount = 5;

// The bot's pull presses ("ldown": nose up), counted on their way to the
// real verbs.
int g_nosePulls = 0;
const YControlVerb* g_realVerbs = nullptr;

void ForwardVerb(int verb, uint32_t clock, float dt, YClientInfo* client, const char* argument, int phase)
{
    for (const YControlVerb* v = g_realVerbs; v && v->m_handler; ++v)
        if (v->m_id == verb) v->m_handler(clock, dt, client, argument, phase);
}
template <int Verb>
void CountedVerb(uint32_t clock, float dt, YClientInfo* client, const char* argument, int phase)
{
    if (Verb == 11) ++g_nosePulls;
    ForwardVerb(Verb, clock, dt, client, argument, phase);
}
const YControlVerb kCountedVerbs[] = {
    {8, CountedVerb<8>}, {9, CountedVerb<9>}, {10, CountedVerb<10>}, {11, CountedVerb<11>}, {0, nullptr},
};

class BotSkills : public PlaneFlight {
protected:
    void SetUp() override
    {
        Start("Meadow");
        m_savedLocal = m_engine->m_localClient;
        g_realVerbs = g_controlVerbs;
        g_nosePulls = 0;
    }
    void TearDown() override
    {
        if (m_started) m_engine->m_localClient = m_savedLocal;
        PlaneFlight::TearDown();
    }
    // The player's plane is the local one: the dogfight's target update
    // chooses it.
    void PlayerIsLocal()
    {
        m_engine->m_localClient = &m_record;
        m_retarget = true;
    }
    // A bot of the skill and task flying level north at the height over the
    // middle of the map, at dogfight speeds (or the speed scale given), its
    // brain's target the player's plane, which hangs in the air at the offset
    // from the bot.
    YBotPlane* Fly(int skill, int task, float height, const YVector& offset, float speedScale = 0.5f)
    {
        if (m_bot) m_world.UnplaceActor(m_bot);
        m_bot = new YBotPlane(task);
        delete m_bot->m_brain;
        m_bot->m_brain = YBotPlane::MakeBrain(skill, m_bot, task, m_bot->m_maneuvers);
        m_bot->m_maneuvers->m_table = kCountedVerbs;
        m_bot->m_flagsB &= ~YActor::FlagOnGround;
        m_bot->SetSpeedScale(speedScale);
        const float cx = m_world.MapWidth() * 0.5f, cz = m_world.MapHeight() * 0.5f;
        m_world.UnplaceActor(m_bot);
        m_bot->m_position = m_bot->m_previousPosition = YVector(cx, m_world.TerrainHeightAt(cx, cz) + height, cz);
        m_bot->m_angles = YVector();
        m_bot->m_vectorB = YVector();
        m_world.PlaceActor(m_bot, &m_bot->m_position);
        m_bot->m_startPosition = m_bot->m_position;
        m_bot->m_velocity = YVector(0.0f, 0.0f, 2.6f);
        m_bot->m_engineLevel = 179;
        m_bot->m_ammo = 1000;
        YBotAI* brain = m_bot->GetBrain();
        brain->m_altitude = height;
        m_world.UnplaceActor(m_plane);
        m_plane->m_position = m_plane->m_previousPosition = m_bot->m_position + offset;
        m_plane->m_angles = YVector();
        m_plane->m_velocity = YVector();
        m_plane->m_flagsB &= ~YActor::FlagOnGround;
        m_world.PlaceActor(m_plane, &m_plane->m_position);
        brain->SetTarget(m_plane);
        m_bot->m_vectorA = m_plane->m_position;
        g_nosePulls = 0;
        m_gap = 0.0f;
        m_turnWith = false;
        m_offset = offset;
        m_playerSpeed = 0.0f;
        m_aimAt = nullptr;
        m_retarget = false;
        m_aimByUpdate = false;
        m_crossing = YVector();
        m_engine->m_localClient = m_savedLocal;
        m_plane->m_score = 0;
        m_plane->m_hitCount = 0;
        return m_bot;
    }
    // One frame of the bot as the world runs it; the player's plane is held
    // where the test puts it, and the aim is the player's plane.
    void Frame()
    {
        m_engine->m_gameClock += 20;
        if (m_gap != 0.0f) {
            // The player's plane ahead of the bot on its way (behind it: a
            // gap below 0), the gap closing at the rate given.
            m_gap -= 0.02f * m_closing;
            YVector ahead = m_bot->m_velocity;
            ahead.y = 0.0f;
            ahead.Normalize();
            m_world.UnplaceActor(m_plane);
            m_plane->m_position = m_bot->m_position + ahead * m_gap;
            m_plane->m_angles = YVector(0.0f, m_bot->m_angles.y, 0.0f);
            m_world.PlaceActor(m_plane, &m_plane->m_position);
        }
        if (m_turnWith) {
            // Kept at the offset turned by the bot's heading.
            m_world.UnplaceActor(m_plane);
            m_plane->m_position = m_bot->m_position + (YVector(0.0f, m_bot->m_angles.y, 0.0f).FromAngles() * m_offset.z) +
                                  (YVector(0.0f, WrapAngle360(m_bot->m_angles.y + 90.0f), 0.0f).FromAngles() * m_offset.x) +
                                  YVector(0.0f, m_offset.y, 0.0f);
            m_world.PlaceActor(m_plane, &m_plane->m_position);
        }
        if (m_crossing.LengthSquared() > 0.0f) {
            // Flying straight on at its own velocity.
            m_world.UnplaceActor(m_plane);
            m_plane->m_position = m_plane->m_position + m_crossing * 0.02f;
            m_world.PlaceActor(m_plane, &m_plane->m_position);
        }
        const YVector held = m_plane->m_position;
        YVector way = m_bot->m_velocity;
        way.y = 0.0f;
        way.Normalize();
        if (m_crossing.LengthSquared() > 0.0f) way = m_crossing * (1.0f / (m_playerSpeed = m_crossing.Length()));
        m_plane->m_velocity = way * m_playerSpeed;
        if (!m_aimByUpdate) m_bot->m_vectorA = m_aimAt ? m_aimAt->m_position : m_plane->m_position;
        m_bot->Update(0.02f);
        // The target update, every half second.
        if (m_retarget) m_bot->Think();
        m_mechanical.Update(&m_world, 0.02f);
        m_world.UnplaceActor(m_plane);
        m_plane->m_position = m_plane->m_previousPosition = held;
        m_plane->m_velocity = way * m_playerSpeed;
        m_world.PlaceActor(m_plane, &m_plane->m_position);
    }
    // The value the series held for the most frames (to a tenth).
    static float Held(const std::vector<float>& values)
    {
        std::map<int, int> count;
        for (float v : values) ++count[static_cast<int>(std::lround(v * 10.0f))];
        int best = 0, most = 0;
        for (const auto& c : count)
            if (c.second > most) {
                most = c.second;
                best = c.first;
            }
        return static_cast<float>(best) * 0.1f;
    }
    static float Bank(const YActor* a) { return std::fabs(FoldAngle180(a->m_angles.z)); }
    static float Pitch(const YActor* a) { return FoldAngle180(a->m_angles.x); }
    YBotPlane* m_bot = nullptr;
    YClientInfo* m_savedLocal = nullptr;
    float m_playerSpeed = 0.0f;  // the player's plane's speed along the bot's way (it is placed by the test)
    YActor* m_aimAt = nullptr;  // the bot's aim when not the player's plane
    bool m_turnWith = false;  // the player's plane keeps its offset as the bot turns
    YVector m_offset;
    bool m_retarget = false;  // the bot's target update runs (the player's plane is the local one)
    bool m_aimByUpdate = false;  // the aim is the brain's own (its target update's), not set every frame
    YVector m_crossing;  // the player's plane's velocity, flying on its own way; zero: it keeps to the bot's
    float m_gap = 0.0f;  // metres the player flies ahead of the bot; 0: held in place
    float m_closing = 0.0f;  // metres a second the bot gains on it
};

}  // namespace bot_skills

using bot_skills::BotSkills;
using bot_skills::kSkillCount;

namespace {

// Each skill's figure against the one below: more by at least the margin
// (a negative margin: less by at least its size).
void ExpectEachAbove(const char* what, const float (&figure)[kSkillCount], float margin)
{
    for (int skill = 1; skill < kSkillCount; ++skill) {
        if (margin > 0.0f)
            EXPECT_GE(figure[skill], figure[skill - 1] + margin) << what << ": skill " << skill << " against " << skill - 1;
        else
            EXPECT_LE(figure[skill], figure[skill - 1] + margin) << what << ": skill " << skill << " against " << skill - 1;
    }
}

}  // namespace

// The turn-around, the player's plane far behind: the bank it rolls to and
// holds while it comes round. A stronger pilot banks steeper, each skill by
// several degrees more than the one below.
TEST_F(BotSkills, AStrongerPilotBanksSteeperInItsTurnAround)
{
    float bank[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskAirRace, 80.0f, YVector(10.0f, 0.0f, -300.0f));
        std::vector<float> banks;
        for (int i = 0; i < 100; ++i) {
            Frame();
            banks.push_back(Bank(m_bot));
        }
        bank[skill] = Held(banks);
        printf("skill %d: turn-around bank %.1f\n", skill, bank[skill]);
        EXPECT_GT(bank[skill], 45.0f) << "it banks into the turn";
        EXPECT_LE(bank[skill], 90.5f) << "never past the vertical";
    }
    ExpectEachAbove("turn-around bank", bank, 3.0f);
}

// A straight climb at a point nearly overhead ahead: the steepest the nose
// comes up to and holds. A stronger pilot climbs steeper.
TEST_F(BotSkills, AStrongerPilotClimbsSteeperStraightAhead)
{
    float pitch[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskAirRace, 80.0f, YVector(0.0f, 1500.0f, 30.0f));
        std::vector<float> pitches;
        for (int i = 0; i < 150; ++i) {
            Frame();
            pitches.push_back(Pitch(m_bot));
        }
        pitch[skill] = Held(pitches);
        printf("skill %d: straight climb %.1f\n", skill, pitch[skill]);
        EXPECT_GT(pitch[skill], 30.0f) << "it climbs";
    }
    ExpectEachAbove("straight climb", pitch, 2.5f);
}

// A climbing turn, at a point high up square to one side, kept there: the pull it
// holds once banked. A stronger pilot pulls less steeply, keeping its
// speed through the turn.
TEST_F(BotSkills, AStrongerPilotPullsLessSteeplyInAClimbingTurn)
{
    float pitch[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskAirRace, 80.0f, YVector(-3000.0f, 6000.0f, 100.0f));
        m_turnWith = true;
        std::vector<float> pitches;
        for (int i = 0; i < 300; ++i) {
            Frame();
            if (std::fabs(m_bot->GetBrain()->m_yawToAim) > 10.0f && Bank(m_bot) > 30.0f) pitches.push_back(Pitch(m_bot));
        }
        pitch[skill] = Held(pitches);
        printf("skill %d: climbing-turn pull %.1f\n", skill, pitch[skill]);
        EXPECT_GT(pitch[skill], 30.0f) << "it climbs";
    }
    ExpectEachAbove("climbing-turn pull", pitch, -2.5f);
}

// Level, with the player's plane straight ahead and a little above: the
// least angle above the nose at which it pulls up to climb (below that the
// nose only eases onto the aim). A stronger pilot climbs at a smaller
// angle.
TEST_F(BotSkills, AStrongerPilotClimbsAtASmallerAngleOffItsNose)
{
    float least[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        least[skill] = 99.0f;
        for (float angle = 0.25f; angle <= 10.0f; angle += 0.25f) {
            const float a = angle / 57.29578f;
            Fly(skill, YBotAI::TaskAirRace, 80.0f, YVector(0.0f, std::sin(a), std::cos(a)) * 200.0f);
            for (int i = 0; i < 5; ++i) Frame();
            if (bot_skills::g_nosePulls > 0) {
                least[skill] = angle;
                break;
            }
        }
        printf("skill %d: climbs from %.2f degrees above its nose\n", skill, least[skill]);
        EXPECT_LT(least[skill], 10.0f) << "it climbs at some angle";
    }
    ExpectEachAbove("least angle for a climb", least, -0.5f);
}

// A random manoeuvre, the player's plane slipping close behind in a
// dogfight with the bot banked past the vertical: the banks it rolls back to
// and settles at, over flights on twenty draws either side. Each settles
// from 75 degrees up; the steepest bank it settles at grows with the skill.
TEST_F(BotSkills, AStrongerPilotsRandomRollsSpreadWider)
{
    float widest[kSkillCount], narrowest[kSkillCount];
    int settled[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        widest[skill] = 0.0f;
        narrowest[skill] = 180.0f;
        settled[skill] = 0;
        for (uint32_t draw = 1; draw <= 20; ++draw)
            for (float side : {-1.0f, 1.0f}) {
                Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(0.0f, 0.0f, -20.0f));
                PlayerIsLocal();
                m_gap = -20.0f;
                m_bot->m_angles.z = WrapAngle360(side * 110.0f);
                m_bot->GetBrain()->SeedDraws(draw, skill * 2);
                for (int i = 0; i < 40; ++i) {
                    Frame();
                    // Settled: the bank set to a whole degree, not rolled to.
                    const float b = Bank(m_bot);
                    if (!m_bot->GetBrain()->m_randomWanted || b < 70.0f || b != std::floor(b)) continue;
                    ++settled[skill];
                    widest[skill] = std::max(widest[skill], b);
                    narrowest[skill] = std::min(narrowest[skill], b);
                }
            }
        printf("skill %d: random rolls settle at %.0f to %.0f (%d frames)\n", skill, narrowest[skill], widest[skill],
               settled[skill]);
        EXPECT_GT(settled[skill], 20) << "it settles into its random roll";
        EXPECT_GE(narrowest[skill], 75.0f);
    }
    ExpectEachAbove("steepest random roll", widest, 1.0f);
}

// Low over the grass, flying at a hillside with the player's plane far
// off, then coming near (within 350 m) just after a look-ahead: how long
// before the bot sees the hill and rolls into its evasive turn. A stronger
// pilot looks more often and turns sooner.
TEST_F(BotSkills, AStrongerPilotSeesAHillSooner)
{
    YVector at;
    float yaw = 0.0f;
    ASSERT_TRUE(FindSlope(6.0f, at, yaw)) << "Meadow has hills";
    const YVector ahead = YVector(0.0f, yaw, 0.0f).FromAngles();
    float ms[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskAirRace, 80.0f, ahead * 500.0f);
        m_world.UnplaceActor(m_bot);
        m_bot->m_position = m_bot->m_previousPosition = at + YVector(0.0f, 2.5f, 0.0f);
        m_bot->m_angles = YVector(0.0f, yaw, 0.0f);
        m_bot->m_velocity = ahead * 2.6f;
        m_world.PlaceActor(m_bot, &m_bot->m_position);
        m_bot->GetBrain()->m_altitude = 2.5f;
        m_world.UnplaceActor(m_plane);
        m_plane->m_position = m_bot->m_position + ahead * 500.0f;
        m_world.PlaceActor(m_plane, &m_plane->m_position);
        Frame();
        ASSERT_EQ(m_bot->GetBrain()->m_evadeWanted, 0) << "far from the player it does not look";
        m_world.UnplaceActor(m_plane);
        m_plane->m_position = m_bot->m_position + ahead * 150.0f;
        m_world.PlaceActor(m_plane, &m_plane->m_position);
        ms[skill] = 99999.0f;
        for (int i = 1; i <= 60; ++i) {
            Frame();
            if (Bank(m_bot) > 2.0f) {
                ms[skill] = 20.0f * static_cast<float>(i);
                break;
            }
        }
        printf("skill %d: rolls away from the hill after %.0f ms\n", skill, ms[skill]);
        EXPECT_LT(ms[skill], 1200.0f) << "it sees the hill";
    }
    ExpectEachAbove("time to see the hill", ms, -60.0f);
}

// Closing from behind on the player's plane flying straight ahead, a metre
// every half second: how far off it fires its first shot. The harder
// skills fire from further off; the easiest-medium pilot from nearer than
// both its neighbours (it holds its fire longer than the easiest).
TEST_F(BotSkills, FirstShotDistanceBySkill)
{
    float first[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(0.0f, 0.0f, 35.0f));
        m_gap = 35.0f;
        m_closing = 2.0f;
        first[skill] = 0.0f;
        const int fired = m_bot->m_paintballsFired;
        for (int i = 0; i < 1000 && m_gap > 1.0f; ++i) {
            Frame();
            if (m_bot->m_paintballsFired > fired) {
                first[skill] = m_bot->m_position.FastDistance(m_plane->m_position);
                break;
            }
        }
        printf("skill %d: first shot from %.2f m\n", skill, first[skill]);
        EXPECT_GT(first[skill], 5.0f) << "it fires";
    }
    EXPECT_LT(first[1], first[0] - 0.5f);
    EXPECT_LT(first[1], first[2] - 0.5f);
    EXPECT_GT(first[3], first[2] + 2.0f);
    EXPECT_GT(first[4], first[3] + 2.0f);
}

// The player's plane 10 m off, level, at a bearing off the bot's nose: the
// widest bearing it fires at. A stronger pilot fires only with its nose
// nearer the mark.
TEST_F(BotSkills, AStrongerPilotFiresOnlyNearerItsNose)
{
    float widest[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        widest[skill] = 0.0f;
        for (float bearing = 0.25f; bearing <= 14.0f; bearing += 0.25f)
            for (float side : {-1.0f, 1.0f}) {
                const float a = side * bearing / 57.29578f;
                Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(std::sin(a), 0.0f, std::cos(a)) * 10.0f);
                const int fired = m_bot->m_paintballsFired;
                Frame();
                if (m_bot->m_paintballsFired > fired) widest[skill] = std::max(widest[skill], bearing);
            }
        printf("skill %d: fires up to %.2f degrees off its nose\n", skill, widest[skill]);
        EXPECT_GT(widest[skill], 0.0f) << "it fires";
    }
    ExpectEachAbove("widest bearing fired at", widest, -1.0f);
}

// The player's plane 8 m ahead, in reach, flying on with it: the speed the
// bot settles at. A stronger pilot of the lower four flies faster on a
// plane's tail.
TEST_F(BotSkills, AStrongerPilotFliesFasterInReach)
{
    float speed[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(0.0f, 0.0f, 8.0f));
        m_gap = 8.0f;
        m_closing = 0.0f;
        for (int i = 0; i < 300; ++i) Frame();
        speed[skill] = m_bot->GetSpeed();
        printf("skill %d: %.3f m/s in reach (engine %d)\n", skill, speed[skill], m_bot->m_engineLevel);
    }
    const float step = 0.05f * speed[0];
    for (int skill = 1; skill < 4; ++skill) EXPECT_GT(speed[skill], speed[skill - 1] + step) << skill;
}



// Level, the player's plane far off 6 degrees to one side: the time until
// its nose, eased onto the aim without a turn, points within a degree of
// it. A stronger pilot's nose comes round quicker, each skill in at most
// four fifths of the time of the one below.
TEST_F(BotSkills, AStrongerPilotsNoseEasesOntoItsAimQuicker)
{
    float ms[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        const float a = 6.0f / 57.29578f;
        Fly(skill, YBotAI::TaskAirRace, 80.0f, YVector(std::sin(a), 0.0f, std::cos(a)) * 200.0f);
        ms[skill] = 99999.0f;
        for (int i = 1; i <= 500; ++i) {
            Frame();
            EXPECT_LT(Bank(m_bot), 1.0f) << "no turn";
            if (std::fabs(m_bot->GetBrain()->m_yawToAim) < 1.0f) {
                ms[skill] = 20.0f * static_cast<float>(i);
                break;
            }
        }
        printf("skill %d: nose within a degree of its aim after %.0f ms\n", skill, ms[skill]);
        EXPECT_LT(ms[skill], 10000.0f) << "the nose comes onto the aim";
    }
    for (int skill = 1; skill < kSkillCount; ++skill) EXPECT_LE(ms[skill], 0.8f * ms[skill - 1]) << skill;
}

// The player's plane 8 m ahead, in reach, flying on with it at a throttle
// low or high: the hardest pilot flies at the player's throttle, the others
// at their own whatever the player's.
TEST_F(BotSkills, TheHardestAloneMatchesThePlayersThrottleInReach)
{
    for (int skill = 0; skill < kSkillCount; ++skill) {
        float speed[2];
        const int throttles[2] = {120, 250};
        for (int t = 0; t < 2; ++t) {
            Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(0.0f, 0.0f, 8.0f));
            m_gap = 8.0f;
            m_plane->m_throttle = throttles[t];
            for (int i = 0; i < 300; ++i) Frame();
            speed[t] = m_bot->GetSpeed();
        }
        printf("skill %d: %.3f m/s behind a slow player, %.3f behind a fast one\n", skill, speed[0], speed[1]);
        if (skill == 4)
            EXPECT_GT(speed[1], 1.3f * speed[0]) << "it flies at the player's throttle";
        else
            EXPECT_NEAR(speed[1], speed[0], 0.01f * speed[0]) << "it flies at its own throttle";
    }
}

// Out of reach behind a plane as fast as its own full throttle (40 m ahead,
// the gap held): the speed it settles at. Each skill closes harder than
// the one below; the easiest at no more than its full speed.
TEST_F(BotSkills, AStrongerPilotClosesHarderOnAPlaneAsFastAsItself)
{
    float speed[kSkillCount];
    float top = 0.0f;
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(0.0f, 0.0f, 40.0f));
        top = m_bot->GetHandling()->m_topAirSpeed;
        m_gap = 40.0f;
        m_playerSpeed = top;
        for (int i = 0; i < 600; ++i) Frame();
        speed[skill] = m_bot->GetSpeed();
        printf("skill %d: %.3f m/s closing (full speed %.3f)\n", skill, speed[skill], top);
    }
    EXPECT_LE(speed[0], 1.01f * top) << "the easiest closes at no more than full speed";
    ExpectEachAbove("closing speed", speed, 0.03f * top);
}

// Racing behind a player who has scored: the share of what its own
// throttle leaves to full that it adds. The easiest adds none; each
// stronger pilot more. (The hardest flies flat out, scored or not.)
TEST_F(BotSkills, AStrongerPilotSpeedsUpMoreBehindAScoringPlayer)
{
    float share[kSkillCount - 1];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        float speed[2];
        for (int scored = 0; scored < 2; ++scored) {
            Fly(skill, YBotAI::TaskAirRace, 80.0f, YVector(0.0f, 0.0f, 300.0f));
            m_engine->m_localClient = &m_record;
            m_plane->m_score = scored;
            for (int i = 0; i < 600; ++i) Frame();
            speed[scored] = m_bot->GetSpeed();
        }
        const float top = m_bot->GetHandling()->m_topAirSpeed;
        printf("skill %d: %.3f m/s, %.3f behind a scoring player (full %.3f)\n", skill, speed[0], speed[1], top);
        if (skill == 4) {
            EXPECT_NEAR(speed[1], speed[0], 0.01f * top) << "the hardest flies flat out";
            continue;
        }
        share[skill] = (speed[1] - speed[0]) / (top - speed[0]);
        printf("skill %d: adds %.2f of what it leaves to full\n", skill, share[skill]);
    }
    EXPECT_NEAR(share[0], 0.0f, 0.02f) << "the easiest adds none";
    for (int skill = 1; skill < kSkillCount - 1; ++skill) EXPECT_GT(share[skill], share[skill - 1] + 0.1f) << skill;
}

// A power-up 10 m straight ahead as the dogfight's target: the hardest
// pilot fires only at a plane; the others fire at it too.
TEST_F(BotSkills, TheHardestAloneHoldsItsFireAtAPowerUp)
{
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(0.0f, 0.0f, 200.0f));
        YPowerUp* powerUp = new YPowerUp(m_bot->m_position + YVector(0.0f, 0.0f, 10.0f), YPowerUp::BBAmmo, true);
        m_world.AddActor(powerUp);
        m_bot->GetBrain()->SetTarget(powerUp);
        m_aimAt = powerUp;
        const int fired = m_bot->m_paintballsFired;
        for (int i = 0; i < 10; ++i) Frame();
        const int shots = m_bot->m_paintballsFired - fired;
        printf("skill %d: %d shots at a power-up\n", skill, shots);
        if (skill == 4)
            EXPECT_EQ(shots, 0);
        else
            EXPECT_GT(shots, 0);
        m_aimAt = nullptr;
        m_world.UnplaceActor(powerUp);
        m_world.RemoveActor(powerUp, 1);
    }
}

// Hit twice itself, the player's plane out of its reach: the share of the
// time it lets the player go after a target update. The two easiest do so
// now and then; the stronger pilots never let a player go for being hit.
TEST_F(BotSkills, OnlyTheEasierPilotsLetThePlayerGoForBeingHit)
{
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(0.0f, 0.0f, 100.0f));
        PlayerIsLocal();
        m_gap = 100.0f;
        m_bot->m_hitCount = 2;
        m_bot->GetBrain()->SeedDraws(1, skill * 2);
        int letGo = 0;
        const int frames = 3000;
        for (int i = 0; i < frames; ++i) {
            Frame();
            letGo += m_bot->GetBrain()->GetTarget() == m_bot;
        }
        const float share = static_cast<float>(letGo) / frames;
        printf("skill %d: hit twice, lets the player go %.2f of the time\n", skill, share);
        if (skill < 2)
            EXPECT_GT(share, 0.15f);
        else
            EXPECT_EQ(letGo, 0);
    }
}

// On the player's tail, 8 m behind it and flying on with it (the player
// climbing away, so the bot is not sitting on a level flier's tail): the
// shortest time between two of its shots. The easiest pauses after each
// shot; the others fire again within a second.
TEST_F(BotSkills, TheEasiestAlonePausesBetweenShots)
{
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(0.0f, 0.0f, 8.0f));
        m_gap = 8.0f;
        uint32_t last = 0, shortest = 999999;
        int fired = m_bot->m_paintballsFired, shots = 0;
        for (int i = 0; i < 300; ++i) {
            Frame();
            m_plane->m_hitCount = 0;  // the let-go after a hit is another rule
            if (m_bot->m_paintballsFired > fired) {
                fired = m_bot->m_paintballsFired;
                if (shots++) shortest = std::min(shortest, m_engine->m_gameClock - last);
                last = m_engine->m_gameClock;
            }
        }
        printf("skill %d: %d shots in 6 s, at least %u ms apart\n", skill, shots, shortest);
        ASSERT_GE(shots, 2);
        if (skill == 0)
            EXPECT_GE(shortest, 1500u);
        else
            EXPECT_LT(shortest, 1000u);
    }
}

// A hit landed on the player's plane in reach, on two hundred flights each
// on its own draw, every skill on the same draws (so that two skills a
// tenth of the hits apart differ by that tenth, not by their luck): the share of hits after which it lets the player go and
// comes round again. The easiest does after every hit, each stronger pilot
// after fewer, the hardest never.
TEST_F(BotSkills, AStrongerPilotLetsThePlayerGoAfterFewerHits)
{
    float share[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        int breaks = 0;
        const int flights = 200;
        for (int draw = 1; draw <= flights; ++draw) {
            Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(0.0f, 0.0f, 100.0f));
            PlayerIsLocal();
            m_gap = 100.0f;
            m_bot->GetBrain()->SeedDraws(static_cast<uint32_t>(draw), 0);
            Frame();
            ++m_plane->m_hitCount;
            Frame();
            breaks += m_bot->GetBrain()->GetTarget() == m_bot;
            m_plane->m_hitCount = 0;
        }
        share[skill] = static_cast<float>(breaks) / flights;
        printf("skill %d: lets the player go after %.2f of its hits\n", skill, share[skill]);
    }
    EXPECT_GT(share[0], 0.97f) << "the easiest after every hit";
    EXPECT_EQ(share[4], 0.0f) << "the hardest never";
    ExpectEachAbove("share of hits it lets go after", share, -0.05f);
}

// Behind a player flying straight and level 30 m ahead, just out of its
// reach, the gap held: only the easiest leaves the tail it cannot gain on,
// after a few seconds; the others stay on it.
TEST_F(BotSkills, TheEasiestAloneLeavesATailItCannotGainOn)
{
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(0.0f, 0.0f, 30.0f));
        PlayerIsLocal();
        m_gap = 30.0f;
        uint32_t left = 0;
        const uint32_t start = m_engine->m_gameClock;
        for (int i = 0; i < 750 && !left; ++i) {
            Frame();
            if (m_bot->GetBrain()->m_breakingAway) left = m_engine->m_gameClock - start;
        }
        printf("skill %d: leaves the tail after %u ms (0: never in 15 s)\n", skill, left);
        if (skill == 0) {
            EXPECT_GT(left, 2000u);
            EXPECT_LT(left, 10000u);
        } else {
            EXPECT_EQ(left, 0u);
        }
    }
}

// Bombing balloons, its target (a power-up standing in for a board) 45
// degrees to the right: the bank at its first pull. The easiest pulls at
// once, from level wings; the others once the wings are well banked.
TEST_F(BotSkills, TheEasiestAlonePullsAtOnceOnABombingRun)
{
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskBalloonDrop, 80.0f, YVector(0.0f, 0.0f, 300.0f));
        YPowerUp* mark = new YPowerUp(m_bot->m_position + YVector(-100.0f, 0.0f, 100.0f), YPowerUp::BBAmmo, true);
        m_world.AddActor(mark);
        m_bot->GetBrain()->SetTarget(mark);
        m_aimAt = mark;
        float bankAtPull = -1.0f;
        for (int i = 0; i < 100 && bankAtPull < 0.0f; ++i) {
            const float bank = Bank(m_bot);
            Frame();
            if (bot_skills::g_nosePulls > 0) bankAtPull = bank;
        }
        printf("skill %d: first pull at a bank of %.1f\n", skill, bankAtPull);
        if (skill == 0)
            EXPECT_LT(bankAtPull, 10.0f);
        else
            EXPECT_GT(bankAtPull, 30.0f);
        m_aimAt = nullptr;
        m_world.UnplaceActor(mark);
        m_world.RemoveActor(mark, 1);
    }
}

// Racing at a mark far ahead (no plane), nobody scored: the speed it
// settles at. A stronger pilot races faster, the hardest too.
TEST_F(BotSkills, AStrongerPilotRacesFaster)
{
    float speed[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskAirRace, 80.0f, YVector(0.0f, 0.0f, -300.0f));
        YPowerUp* mark = new YPowerUp(m_bot->m_position + YVector(0.0f, 0.0f, 300.0f), YPowerUp::BBAmmo, true);
        m_world.AddActor(mark);
        m_bot->GetBrain()->SetTarget(mark);
        m_aimAt = mark;
        for (int i = 0; i < 600; ++i) Frame();
        speed[skill] = m_bot->GetSpeed();
        printf("skill %d: races at %.3f m/s (engine %d)\n", skill, speed[skill], m_bot->m_engineLevel);
        m_aimAt = nullptr;
        m_world.UnplaceActor(mark);
        m_world.RemoveActor(mark, 1);
    }
    ExpectEachAbove("racing speed", speed, 0.05f * m_bot->GetHandling()->m_topAirSpeed);
}

// Unhurt, the player's plane kept 8 m behind it, in its reach, as it
// turns: the share of its target updates (three thousand, the clock on
// half a second a frame) after which it lets the player go. The easiest
// most often, the next less, the stronger pilots never.
TEST_F(BotSkills, UnhurtAWeakerPilotLetsAPlayerInReachGoMoreOften)
{
    float share[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(0.0f, 0.0f, -8.0f));
        PlayerIsLocal();
        m_turnWith = true;
        m_bot->GetBrain()->SeedDraws(1, 0);
        int letGo = 0;
        const int updates = 3000;
        for (int i = 0; i < updates; ++i) {
            m_engine->m_gameClock += 480;
            Frame();
            letGo += m_bot->GetBrain()->GetTarget() == m_bot;
        }
        EXPECT_EQ(m_bot->m_hitCount, 0) << "unhurt";
        share[skill] = static_cast<float>(letGo) / updates;
        printf("skill %d: unhurt, lets a player in reach go after %.3f of its target updates (%.1f m up)\n", skill,
               share[skill], m_bot->GetBrain()->m_altitude);
    }
    EXPECT_GT(share[0], share[1] + 0.05f) << "skill 0 against 1";
    EXPECT_GT(share[1], share[2] + 0.05f) << "skill 1 against 2";
    for (int skill = 2; skill < kSkillCount; ++skill) EXPECT_EQ(share[skill], 0.0f) << skill;
}

// The player's plane crossing square to the bot's way 22 m and 26 m
// ahead, at 3 and 4 m/s, the bot's aim its own (its target update's, twice
// a second): the share of the crossing it keeps the plane within 10
// degrees of its nose. From skill 1 up a pilot near its reach steers where
// the plane is now, and keeps it there much longer than the easiest, which
// steers where its last look saw it and lags behind.
TEST_F(BotSkills, FromSkillOneUpAPilotFollowsAPlaneCrossingItsNose)
{
    float share[2];
    for (int skill = 0; skill < 2; ++skill) {
        int frames = 0, nearNose = 0;
        for (float ahead : {22.0f, 26.0f})
            for (float speed : {3.0f, 4.0f})
                for (uint32_t draw = 1; draw <= 10; ++draw) {
                    Fly(skill, YBotAI::TaskDogfight, 80.0f, YVector(-8.0f, 0.0f, ahead));
                    PlayerIsLocal();
                    m_aimByUpdate = true;
                    m_bot->GetBrain()->SeedDraws(draw, 0);
                    m_plane->m_angles = YVector(0.0f, 90.0f, 0.0f);
                    m_crossing = m_plane->m_angles.FromAngles() * speed;
                    // Up to its first hit: the let-go after a hit is another rule.
                    for (int i = 0; i < 200 && m_plane->m_hitCount == 0; ++i) {
                        Frame();
                        if (i < 25) continue;  // the first look
                        const YVector off = YBotAI::AimAngles(m_bot->m_position, m_bot->m_angles, m_plane->m_position);
                        ++frames;
                        nearNose += std::fabs(off.y) < 10.0f;
                    }
                }
        share[skill] = static_cast<float>(nearNose) / static_cast<float>(frames);
        printf("skill %d: a crossing plane within 10 degrees of its nose %.3f of the time\n", skill, share[skill]);
    }
    EXPECT_GT(share[1], share[0] + 0.15f);
}

// The second half of a balloon drop, a board 30 m ahead square to the
// bot's way and the bot 12 m up: the board it takes by its own target
// update, its aim that update's, the release its own think decides and the
// balloon let go, on two hundred runs a skill, each on its own draws. Where
// it lets go, as the time it still has to fly to the board (the distance
// short of it over its speed): the span of those times narrows from each
// skill to the next by well over a tenth of a second.
TEST_F(BotSkills, AStrongerPilotLetsItsBalloonGoTheMoreEvenly)
{
    YGameRules rules;
    rules.m_state = YGameRules::StateSecondRun;
    struct Rules {
        YGameObjects* engine;
        YGameRules* saved;
        ~Rules() { engine->m_rules = saved; }
    } restore{m_engine, m_engine->m_rules};
    m_engine->m_rules = &rules;
    std::set<const YActor*> before;
    for (int a = 0; a <= m_world.GetHighestIndex(); ++a) before.insert(m_world.GetActor(a));
    const int runs = 200;
    float span[kSkillCount];
    for (int skill = 0; skill < kSkillCount; ++skill) {
        float earliest = -99.0f, latest = 99.0f, nearest = 99.0f, farthest = -99.0f;
        int released = 0;
        for (int run = 1; run <= runs; ++run) {
            // The plane model the bot draws at its making.
            srand(static_cast<unsigned>(run));
            // The player's plane far off beyond the board.
            Fly(skill, YBotAI::TaskBalloonDrop, 12.0f, YVector(0.0f, 20.0f, 400.0f), 1.0f);
            m_aimByUpdate = true;
            m_retarget = true;
            m_bot->m_balloons = 3;
            m_bot->GetBrain()->SeedDraws(static_cast<uint32_t>(run), 0);
            m_engine->CreatePopulationLists();
            YVector foot = m_bot->m_position + YVector(0.0f, 0.0f, 30.0f);
            foot.y = m_world.TerrainHeightAt(foot.x, foot.z);
            YTarget* board = new YTarget(foot, true);
            m_engine->m_targets->AddTail(board);
            for (int i = 0; i < 1000 && m_bot->m_balloonsDropped == 0; ++i) Frame();
            int bombs = 0;
            for (int a = 0; a <= m_world.GetHighestIndex(); ++a)
                bombs += dynamic_cast<YBomb*>(m_world.GetActor(a)) != nullptr;
            const bool let = m_bot->m_balloonsDropped == 1 && m_bot->m_balloons == 2 && bombs == 1;
            EXPECT_TRUE(let) << "skill " << skill << " run " << run << ": one balloon let go";
            EXPECT_EQ(m_bot->GetBrain()->GetTarget(), board) << "skill " << skill << " run " << run;
            if (let) {
                ++released;
                YVector way = m_bot->m_shotVelocity;
                way.y = 0.0f;
                const float speed = way.Length();
                YVector to = board->m_position - m_bot->m_shotStart;
                to.y = 0.0f;
                const float metres = to.Dot(way) / speed, seconds = metres / speed;
                earliest = std::max(earliest, seconds);
                latest = std::min(latest, seconds);
                farthest = std::max(farthest, metres);
                nearest = std::min(nearest, metres);
            }
            // The run's actors leave: the bot, its balloon, the board.
            m_engine->CreatePopulationLists();
            for (int a = 0; a <= m_world.GetHighestIndex(); ++a)
                if (YActor* actor = m_world.GetActor(a); actor && !before.count(actor)) {
                    m_world.UnplaceActor(actor);
                    m_world.RemoveActor(actor, 1);
                }
            m_bot = nullptr;
        }
        span[skill] = earliest - latest;
        printf("skill %d: %d runs let go %.3f to %.3f s short of the board (%.2f to %.2f m), a span of %.3f s\n", skill,
               released, earliest, latest, farthest, nearest, span[skill]);
        EXPECT_EQ(released, runs);
        EXPECT_GT(latest, -0.1f) << "none let go well past the board";
    }
    ExpectEachAbove("span of the release times", span, -0.12f);
}
