// Rounds without duplicates: after collections a RESTART, and an END
// followed by INIT, leave exactly the population of the script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "NewcomerFigures.h"
#include "ScratchFolder.h"
#include "SessionFixture.h"
#include "game/YBannerMast.h"
#include "game/YGameActors.h"
#include "renderer/YTraceResult.h"
#include "world/YGameServer.h"

#if defined(RCV_DATA_DIR)
namespace {

using S = YGameSession;

// Copies the built sample round script `name` into the scratch folder,
// where the round looks for it.
void CopySampleScript(const ScratchFolder& scratch, const std::string& name)
{
    std::ifstream in(std::string(RCV_DATA_DIR "/") + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << name;
    scratch.Write(name, text.str());
}

class RoundPopulation : public SessionFixture {
protected:
    // Entries of the script by kind word (balloon, tunnix, ...); "waypoint"
    // counts the banners too.
    static std::map<std::string, int> ScriptCounts(const std::string& path)
    {
        std::ifstream in(path);
        std::map<std::string, int> counts;
        std::string line;
        std::getline(in, line);
        for (int n = 0; std::getline(in, line); ++n) {
            if (n % 2) continue;
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "start" || kind == "end") kind = "waypoint";
            if (kind != "file") ++counts[kind];
        }
        return counts;
    }
    // Copies the sample layout TYPE<number>.rcs into the scratch folder and
    // starts a round of it on `map` (the level picks the layout).
    void StartLayout(const ScratchFolder& scratch, const std::string& type, int number, const char* map)
    {
        const std::string name = type + std::to_string(number) + ".rcs";
        ASSERT_NO_FATAL_FAILURE(CopySampleScript(scratch, name));
        m_config.m_gameType = type.c_str();
        m_config.m_gameLevel = number;
        ASSERT_TRUE(Start(map));
    }
    template <class T>
    int InWorld() const
    {
        int found = 0;
        for (int i = 0; i <= m_world.GetHighestIndex(); ++i) {
            YActor* actor = m_world.GetActor(i);
            found += actor && dynamic_cast<T*>(actor) != nullptr;
        }
        return found;
    }
    template <class T>
    static int Listed(T* list, int* empty)
    {
        int found = 0;
        for (POSITION at = list->GetHeadPosition(); at;) {
            if (list->GetNext(at)) ++found;
            else ++*empty;
        }
        return found;
    }
    // Per kind: the script's count in the world and in the lists, nothing
    // empty, nothing marked, strings with their balloons only.
    void ExpectScriptPopulation(const std::map<std::string, int>& script)
    {
        auto want = [&](const char* kind) {
            auto found = script.find(kind);
            return found == script.end() ? 0 : found->second;
        };
        int empty = 0;
        EXPECT_EQ(InWorld<YBalloon>(), want("balloon"));
        EXPECT_EQ(Listed(e->m_balloons, &empty), want("balloon"));
        EXPECT_EQ(InWorld<YBalloonString>(), want("balloon"));
        EXPECT_EQ(InWorld<YTunnix>(), want("tunnix"));
        EXPECT_EQ(Listed(e->m_tunnixes, &empty), want("tunnix"));
        EXPECT_EQ(InWorld<YPowerUp>(), want("powerup"));
        EXPECT_EQ(Listed(e->m_powerUps, &empty), want("powerup"));
        EXPECT_EQ(InWorld<YWaypoint>(), want("waypoint"));
        EXPECT_EQ(Listed(e->m_waypoints, &empty), want("waypoint"));
        EXPECT_EQ(InWorld<YTarget>(), want("target"));
        EXPECT_EQ(Listed(e->m_targets, &empty), want("target"));
        EXPECT_EQ(InWorld<YGoal>(), want("goal"));
        EXPECT_EQ(Listed(e->m_goals, &empty), want("goal"));
        EXPECT_EQ(empty, 0);
        for (int i = 0; i <= m_world.GetHighestIndex(); ++i)
            if (YActor* actor = m_world.GetActor(i)) {
                EXPECT_FALSE(actor->IsMarkedForDestruction()) << actor->m_name;
            }
    }
    // What a flight from `a` to `b` meets, in stretches of 10 m, other than
    // what is flown through (rings, balls, goals: each one met is passed
    // over in its stretch); empty for open air.
    std::string MetOnTheWay(const YVector& a, const YVector& b)
    {
        const float length = std::max(1.0f, (b - a).Length());
        for (float t = 0.0f; t < 1.0f; t += 10.0f / length) {
            const float u = std::min(1.0f, t + 10.0f / length);
            const YActor* passed = nullptr;
            const YActor* met = nullptr;
            bool clear = false;
            for (int tries = 0; tries < 3 && !clear; ++tries) {
                YVector from = a + (b - a) * t;
                clear = m_world.LineTrace(const_cast<YActor*>(passed), from, a + (b - a) * u, 0.0f, 0.0f, 0x28,
                                          false) != 0;
                if (clear) break;
                const YTraceResult* hit = m_world.GetTraceHit();
                met = hit ? static_cast<const YActor*>(hit->m_hitObject) : nullptr;
                if (!met || !(dynamic_cast<const YWaypoint*>(met) || dynamic_cast<const YTunnix*>(met) ||
                              dynamic_cast<const YGoal*>(met)))
                    break;
                passed = met;
            }
            if (!clear) return std::string(met ? (const char*)met->m_name : "the ground") + " at " + std::to_string(t);
        }
        return "";
    }
    // The local plane takes one of each kind it can by touch.
    void Collect()
    {
        YPlane* plane = LocalPlane();
        ASSERT_NE(plane, nullptr);
        if (!e->m_balloons->IsEmpty()) e->m_balloons->GetHead()->Touch(plane);
        if (!e->m_tunnixes->IsEmpty()) e->m_tunnixes->GetHead()->Touch(plane);
        if (!e->m_powerUps->IsEmpty()) e->m_powerUps->GetHead()->Touch(plane);
        // Popped and taken actors leave the world with the next purge.
        m_world.PurgeDestroyed();
    }
};

}  // namespace

TEST_F(RoundPopulation, RestartAndEndThenInitLeaveTheScriptsPopulation)
{
    ScratchFolder scratch(ScratchFolder::Enter);
    for (const char* type : {"balloon", "dogfight", "airrace", "tunnix"}) {
        SCOPED_TRACE(type);
        const std::string name = std::string(type) + "3.rcs";
        ASSERT_NO_FATAL_FAILURE(CopySampleScript(scratch, name));
        const std::map<std::string, int> script = ScriptCounts(scratch / name);
        m_config.m_gameType = type;
        m_config.m_gameLevel = 3;

        ASSERT_TRUE(Start("Flat"));
        ExpectScriptPopulation(script);
        Collect();
        if (script.count("balloon")) {
            EXPECT_EQ(InWorld<YBalloon>(), script.at("balloon") - 1);
        }
        if (script.count("powerup")) {
            ASSERT_NE(LocalPlane()->m_heldPowerUp, nullptr) << "the held one is one more power-up in the world";
        }

        ASSERT_EQ(1, m_session.Action(S::ActionRestart));
        ExpectScriptPopulation(script);
        EXPECT_EQ(LocalPlane()->m_heldPowerUp, nullptr);

        Collect();
        ASSERT_EQ(1, m_session.Action(S::ActionEnd));
        EXPECT_EQ(-1, m_world.GetHighestIndex());
        ASSERT_TRUE(Start("Flat"));
        ExpectScriptPopulation(script);
        ASSERT_EQ(1, m_session.Action(S::ActionEnd));
    }
}
// Every air race's start and finish banners stand on the ground: a line
// across the banner's foot just over the ground, and one just under the
// banner's picture, each meets the mast the round stood there; over the
// banner the line is clear. A restart leaves one mast a banner.
TEST_F(RoundPopulation, EveryBannerStandsOnAMastFromTheGround)
{
    ScratchFolder scratch(ScratchFolder::Enter);
    for (const char* map : {"Meadow", "Ridge"}) {
        for (int number = 0; number < 10; ++number) {
            SCOPED_TRACE(std::string(map) + " airrace" + std::to_string(number));
            ASSERT_NO_FATAL_FAILURE(StartLayout(scratch, "airrace", number, map));
            int banners = 0;
            for (POSITION at = e->m_waypoints->GetHeadPosition(); at;) {
                YWaypoint* banner = e->m_waypoints->GetNext(at);
                if (!banner || banner->m_spriteKey.Find("banner") < 0) continue;
                ++banners;
                const YVector foot(banner->m_position.x, m_world.TerrainHeightAt(banner->m_position.x, banner->m_position.z),
                                   banner->m_position.z);
                // The picture's lower edge: half its edge under its middle.
                const float lower = banner->m_position.y - banner->m_scale / YActorWorld::kRenderScale;
                ASSERT_GT(lower, foot.y + 1.0f) << "a banner hangs over the ground";
                auto across = [&](float height) -> const void* {
                    YVector from = YVector(foot.x - 3.0f, height, foot.z);
                    // The banner's own picture is passed over.
                    if (m_world.LineTrace(banner, from, YVector(foot.x + 3.0f, height, foot.z), 0.0f, 0.0f, 0x28, false))
                        return nullptr;
                    const YTraceResult* hit = m_world.GetTraceHit();
                    return hit ? hit->m_hitObject : nullptr;
                };
                const void* low = across(foot.y + 0.3f);
                const void* high = across(lower - 0.2f);
                EXPECT_TRUE(low && dynamic_cast<const YBannerMast*>(static_cast<const YActor*>(low)))
                    << banner->m_name << ": no mast at its foot";
                EXPECT_EQ(low, high) << banner->m_name << ": the mast does not reach the banner";
                EXPECT_EQ(nullptr, across(banner->m_position.y + banner->m_scale / YActorWorld::kRenderScale + 0.5f))
                    << banner->m_name << ": the mast rises over the banner";
            }
            EXPECT_EQ(2, banners);
            EXPECT_EQ(2, InWorld<YBannerMast>());
            // A restart stands the banners again, each on one mast.
            ASSERT_EQ(1, m_session.Action(S::ActionRestart));
            EXPECT_EQ(2, InWorld<YBannerMast>());
            ASSERT_EQ(1, m_session.Action(S::ActionEnd));
        }
    }
}
#endif

#if defined(RCV_DATA_DIR)
namespace {
// A balloon drop's board: its foot, its top and where it stands.
struct Board {
    YTarget* target;
    YVector foot;
    float top;
};
// The balloons' middle of the group a point belongs to: the sample
// scripts put one group of balloons and boards by each of the four starts,
// one to each quarter of the map.
YVector GroupMiddle(const std::vector<YVector>& balloons, const YVector& at, float half)
{
    YVector sum(0.0f, 0.0f, 0.0f);
    int n = 0;
    for (const YVector& b : balloons) {
        if ((b.x > half) != (at.x > half) || (b.z > half) != (at.z > half)) continue;
        sum.x += b.x;
        sum.z += b.z;
        ++n;
    }
    return n ? YVector(sum.x / n, 0.0f, sum.z / n) : at;
}
}  // namespace

// Every sample balloon drop (a level's layout; the lowest level plays the
// first two at random), on the round's map: every board can be struck
// coming from the balloons. It stands on the ground, clear of the balloons
// (the first run's chase does not run into it), not far from them (on the
// radar from their middle), and on one side of its face, north or south, a
// straight run-in a hundred metres long lies open: flown a few metres over
// the board's top it meets no ground, building or other board before the
// board.
TEST_F(RoundPopulation, EveryBalloonDropBoardHasAnOpenRunInNearTheBalloons)
{
    ScratchFolder scratch(ScratchFolder::Enter);
    const float kRunIn = 100.0f, kOverTop = 3.0f, kLane = 12.0f;
    const float kClearOfBalloons = 30.0f, kNearBalloons = 150.0f;
    for (int number = 0; number < 10; ++number) {
        SCOPED_TRACE("balloon" + std::to_string(number));
        ASSERT_NO_FATAL_FAILURE(StartLayout(scratch, "balloon", number, "Meadow"));
        const float half = 0.5f * m_parser.GridColumns() * m_parser.CellSize() / YActorWorld::kRenderScale;
        std::vector<YVector> balloons;
        for (POSITION at = e->m_balloons->GetHeadPosition(); at;)
            if (YBalloon* b = e->m_balloons->GetNext(at)) balloons.push_back(b->m_position);
        std::vector<Board> boards;
        for (POSITION at = e->m_targets->GetHeadPosition(); at;) {
            YTarget* t = e->m_targets->GetNext(at);
            if (!t) continue;
            const YVector p = t->m_position;
            // The board: 3 m across and from 0.5 m to 3.5 m over its foot,
            // at the scale of its size.
            boards.push_back({t, YVector(p.x, m_world.TerrainHeightAt(p.x, p.z), p.z), p.y + 3.5f * t->m_scale});
        }
        ASSERT_EQ(12u, boards.size());
        for (const Board& board : boards) {
            const YTarget* t = board.target;
            SCOPED_TRACE(std::string(t->m_name) + " at " + std::to_string(board.foot.x) + ", " + std::to_string(board.foot.z));
            EXPECT_NEAR(t->m_position.y, board.foot.y, 0.25f) << "stands on the ground";
            float nearest = 1e9f;
            for (const YVector& b : balloons) nearest = std::min(nearest, std::hypot(b.x - board.foot.x, b.z - board.foot.z));
            EXPECT_GE(nearest, kClearOfBalloons) << "clear of the balloons";
            const YVector middle = GroupMiddle(balloons, board.foot, half);
            EXPECT_LE(std::hypot(middle.x - board.foot.x, middle.z - board.foot.z), kNearBalloons) << "near its balloons";
            // A run-in from the north (+1) or the south (-1).
            std::string blocked;
            bool open = false;
            for (float side : {1.0f, -1.0f}) {
                std::string why;
                // Another board in the lane.
                for (const Board& other : boards) {
                    if (other.target == t) continue;
                    const float along = (other.foot.z - board.foot.z) * side;
                    if (along > 0.0f && along < kRunIn + kLane && std::fabs(other.foot.x - board.foot.x) < kLane)
                        why += std::string(" ") + (const char*)other.target->m_name + " in the lane;";
                }
                // Ground and buildings, flown a few metres over the top,
                // from the run-in's start to 5 m short of the face.
                const float height = board.top + kOverTop;
                YVector from(board.foot.x, height, board.foot.z + side * kRunIn);
                const YVector to(board.foot.x, height, board.foot.z + side * 5.0f);
                if (!m_world.LineTrace(nullptr, from, to, 0.0f, 0.0f, 0x28, false)) {
                    const YTraceResult* hit = m_world.GetTraceHit();
                    const YActor* actor = hit ? static_cast<const YActor*>(hit->m_hitObject) : nullptr;
                    why += std::string(" the flight meets ") + (actor ? (const char*)actor->m_name : "the ground") + ";";
                }
                for (float d = 5.0f; d <= kRunIn; d += 2.0f)
                    if (m_world.TerrainHeightAt(board.foot.x, board.foot.z + side * d) > height - 1.0f) {
                        why += " the ground rises over the run-in's height;";
                        break;
                    }
                if (why.empty()) open = true;
                blocked += (side > 0 ? " north:" : " south:") + why;
            }
            EXPECT_TRUE(open) << "no open run-in:" << blocked;
        }
        ASSERT_EQ(1, m_session.Action(S::ActionEnd));
    }
}
#endif

#if defined(RCV_DATA_DIR)
namespace {
// A newcomer's steady turn in the race.
const float kNewcomerTurnRadius = NewcomerFigures::kRaceTurnRadius;
// Metres flown on straight past a ring before the turn bites: a second to
// see the next ring on the radar and press the key, and the nose's swing.
const float kRaceTurnLead = 11.0f + NewcomerFigures::kRaceTurnSwing;
// Metres of straight the turn leaves before the next ring, to line it up
// (four seconds at the race's speed).
const float kRaceLineUpRoom = 40.0f;
// Metres of air over the ground and buildings under the course.
const float kRaceAirUnder = 8.0f;
// The rivals turn aside for a power-up that lies ahead within half the way
// to their next ring, and use what they take on the player: a disruptor or
// a flash taken beside the course takes a newcomer's controls or view for
// seconds, again each time it comes back. The power-ups lie out of the
// race's way, this far from every ring.
const float kPowerUpClearOfRings = 300.0f;

float Across(float x, float z) { return std::hypot(x, z); }

}  // namespace

// Every sample air race on the round's map can be flown by a newcomer who
// turns as the guide teaches: the rings hang at one height over open
// ground; passing a ring straight from the one before, the next (and the
// finish after the last) lies ahead of where the turn bites, and outside
// the newcomer's turning circle from there, so that one steady turn toward
// it leaves a straight stretch to line it up. The power-ups lie out of the
// race's way.
TEST_F(RoundPopulation, EveryAirRaceRingLiesAheadOutsideANewcomersTurn)
{
    ScratchFolder scratch(ScratchFolder::Enter);
    for (int number = 0; number < 10; ++number) {
        SCOPED_TRACE("airrace" + std::to_string(number));
        ASSERT_NO_FATAL_FAILURE(StartLayout(scratch, "airrace", number, "Meadow"));
        std::vector<YVector> rings;
        YVector finish;
        for (POSITION at = e->m_waypoints->GetHeadPosition(); at;) {
            const YWaypoint* w = e->m_waypoints->GetNext(at);
            if (!w) continue;
            if (w->m_spriteKey.Find("banner") < 0) rings.push_back(w->m_position);
            else if (!at) finish = w->m_position;
        }
        ASSERT_GE(rings.size(), 3u);
        const float height = rings[0].y;
        // The legs in course order: round the course, then on to the finish.
        std::vector<std::pair<YVector, YVector>> legs;
        for (size_t i = 0; i < rings.size(); ++i) legs.push_back({rings[i], rings[(i + 1) % rings.size()]});
        legs.push_back({rings.back(), YVector(finish.x, height, finish.z)});
        for (size_t i = 0; i < legs.size(); ++i) {
            const YVector a = legs[i].first, b = legs[i].second;
            SCOPED_TRACE("leg " + std::to_string(i));
            EXPECT_NEAR(b.y, height, 0.5f) << "the rings at one height";
            // Where the turn bites, on along the leg in to the ring this leg
            // leaves from; the next ring ahead (z) and to the side (x) of it.
            const size_t leaving = std::min(i, rings.size() - 1);
            const YVector in = rings[(leaving + rings.size() - 1) % rings.size()];
            const float inLength = Across(a.x - in.x, a.z - in.z);
            const float dirX = (a.x - in.x) / inLength, dirZ = (a.z - in.z) / inLength;
            const float ahead = (b.x - a.x) * dirX + (b.z - a.z) * dirZ - kRaceTurnLead;
            const float aside = std::fabs((b.x - a.x) * dirZ - (b.z - a.z) * dirX);
            EXPECT_GT(ahead, 0.0f) << "the next ring ahead when the turn bites";
            // The turning circle toward it, from there, and the straight on
            // from the circle to the ring (none when the ring lies inside).
            const float fromMiddle = Across(aside - kNewcomerTurnRadius, ahead);
            const float straight =
                std::sqrt(std::max(0.0f, fromMiddle * fromMiddle - kNewcomerTurnRadius * kNewcomerTurnRadius));
            EXPECT_GE(straight, kRaceLineUpRoom) << "room to line the next ring up after the turn";
            // Open air along the leg and round its ends.
            EXPECT_EQ("", MetOnTheWay(YVector(a.x, height, a.z), YVector(b.x, height, b.z))) << "along the leg";
            for (float t = 0.0f; t <= 1.0f; t += 0.02f)
                EXPECT_LE(m_world.TerrainHeightAt(a.x + t * (b.x - a.x), a.z + t * (b.z - a.z)), height - kRaceAirUnder)
                    << "ground under the leg at " << t;
            for (float angle = 0.0f; angle < 6.28f; angle += 0.4f)
                EXPECT_LE(m_world.TerrainHeightAt(a.x + kNewcomerTurnRadius * std::cos(angle),
                                                  a.z + kNewcomerTurnRadius * std::sin(angle)),
                          height - kRaceAirUnder)
                    << "ground where a racer turns by the ring";
        }
        int powerUps = 0;
        for (POSITION at = e->m_powerUps->GetHeadPosition(); at;) {
            const YPowerUp* p = e->m_powerUps->GetNext(at);
            if (!p) continue;
            ++powerUps;
            SCOPED_TRACE(std::string(p->m_name) + " at " + std::to_string(p->m_position.x) + ", " +
                         std::to_string(p->m_position.z));
            for (const YVector& r : rings)
                EXPECT_GE(Across(p->m_position.x - r.x, p->m_position.z - r.z), kPowerUpClearOfRings)
                    << "out of the race's way";
        }
        EXPECT_GT(powerUps, 0);
        ASSERT_EQ(1, m_session.Action(S::ActionEnd));
    }
}
#endif

#if defined(RCV_DATA_DIR)
namespace {
// Metres flown on straight after the take-off levels out before the first
// turn bites: a second to find the goal on the radar and press the key, and
// the nose's swing.
const float kTunnixTurnLead = 15.0f;
// Metres of straight the turn leaves before a goal, to line it up (four
// seconds at Tunnix speed).
const float kTunnixLineUpRoom = 30.0f;
// A start's group of balls and goals lies within this distance of it.
const float kTunnixGroup = 300.0f;
// Metres of air between a ball's or goal's middle and the ground under it.
const float kTunnixAirUnder = 10.0f;
const float kTunnixAirMost = 20.0f;
}  // namespace

// Every sample Tunnix round on the meadow, from each player start: the
// start's goals lie ahead of where the guide's take-off levels the plane
// and the first turn bites, and outside a newcomer's turning circle from
// there, so that one steady turn toward a goal leaves a straight stretch to
// line it up; balls and goals hang over the ground as the guide says, with
// open air between each ball and each goal of the group.
TEST_F(RoundPopulation, EveryTunnixGoalLiesAheadOutsideTheTurnFromTheStart)
{
    ScratchFolder scratch(ScratchFolder::Enter);
    for (int number = 0; number < 10; ++number) {
        SCOPED_TRACE("tunnix" + std::to_string(number));
        ASSERT_NO_FATAL_FAILURE(StartLayout(scratch, "tunnix", number, "Meadow"));
        std::vector<YVector> goals, balls;
        for (POSITION at = e->m_goals->GetHeadPosition(); at;)
            if (const YGoal* g = e->m_goals->GetNext(at)) goals.push_back(g->m_position);
        for (POSITION at = e->m_tunnixes->GetHeadPosition(); at;)
            if (const YTunnix* t = e->m_tunnixes->GetNext(at)) balls.push_back(t->m_position);
        ASSERT_FALSE(goals.empty());
        int starts = 0;
        for (POSITION at = e->m_gameServer->m_starts.GetHeadPosition(); at;) {
            const YPlayerStart* start = e->m_gameServer->m_starts.GetNext(at);
            SCOPED_TRACE("start at " + std::to_string(start->m_position.x) + ", " + std::to_string(start->m_position.z));
            ++starts;
            const float yaw = start->m_angles.y / 57.29578f;
            const float dirX = std::sin(yaw), dirZ = std::cos(yaw);
            auto near = [&](const YVector& p) {
                return Across(p.x - start->m_position.x, p.z - start->m_position.z) <= kTunnixGroup;
            };
            int nearGoals = 0, nearBalls = 0;
            for (const YVector& g : goals) {
                if (!near(g)) continue;
                ++nearGoals;
                SCOPED_TRACE("goal at " + std::to_string(g.x) + ", " + std::to_string(g.z));
                const float x = g.x - start->m_position.x, z = g.z - start->m_position.z;
                const float ahead = x * dirX + z * dirZ - NewcomerFigures::kTunnixTakeOffRun - kTunnixTurnLead;
                const float aside = std::fabs(x * dirZ - z * dirX);
                EXPECT_GT(ahead, 0.0f) << "the goal ahead when the first turn bites";
                const float radius = NewcomerFigures::kTunnixTurnRadius;
                const float fromMiddle = Across(aside - radius, ahead);
                const float straight = std::sqrt(std::max(0.0f, fromMiddle * fromMiddle - radius * radius));
                EXPECT_GE(straight, kTunnixLineUpRoom) << "room to line the goal up after the turn";
            }
            for (const std::vector<YVector>* kind : {&goals, &balls})
                for (const YVector& p : *kind) {
                    if (!near(p)) continue;
                    nearBalls += kind == &balls;
                    const float over = p.y - m_world.TerrainHeightAt(p.x, p.z);
                    EXPECT_GE(over, kTunnixAirUnder) << "too near the ground at " << p.x << ", " << p.z;
                    EXPECT_LE(over, kTunnixAirMost) << "too high over the ground at " << p.x << ", " << p.z;
                }
            for (const YVector& b : balls)
                for (const YVector& g : goals) {
                    if (!near(b) || !near(g)) continue;
                    EXPECT_EQ("", MetOnTheWay(b, g))
                        << "open air from the ball at " << b.x << ", " << b.z << " to the goal at " << g.x << ", " << g.z;
                }
            EXPECT_GT(nearGoals, 0) << "goals by the start";
            EXPECT_GT(nearBalls, 0) << "balls by the start";
        }
        EXPECT_EQ(4, starts);
        ASSERT_EQ(1, m_session.Action(S::ActionEnd));
    }
}
#endif
