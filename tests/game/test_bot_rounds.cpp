// Rounds of every competitive game type played through the real session,
// rules and world on the sample map "Meadow", with a bot of each game level
// (both population scripts of each skill) and an idle player: the bot takes
// off, flies its round without going NaN, restarts after a crash, and the
// round reaches its result with the bot's score in the high-score table;
// the hard bots finish the race, pop balloons and bank tunnix balls, and
// weaker skills do no more (the easiest races slower). The measured laps,
// pops, bombs, balls carried, paint balls fired, hits and banked points are
// printed. Scripted players
// show the rest: a restocked player takes a balloon drop into its second
// run, where the bot bombs targets; a player overhead is closed on and fired
// at by the dogfight bots from skill 2; an easy dogfight bot engages once
// hit; a bot flown into the ground restarts and flies on.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/LevelRoundFixture.h"
#include "game/PlayerFlight.h"
#include "TestPilot.h"
#include "engine/YHighScore.h"
#include "game/YBotAI.h"
#include "game/YBotPlane.h"
#include "game/YBotRecovery.h"
#include "game/YClientPhysics.h"
#include "game/YControlVerbs.h"
#include "game/YGameActors.h"
#include "game/YTarget.h"
#include "game/YTunnix.h"
#include "game/YWaypoint.h"
#include "renderer/YD3D6Parser.h"
#include "renderer/YTraceResult.h"
#include "world/SessionFixture.h"
#include "world/YDogFightRules.h"
#include "world/YGameCommands.h"
#include "world/YGameServer.h"
#include "world/YPlayerStart.h"
#include "world/YRenderInstance.h"
#include "world/YRoundDigest.h"

#if defined(RCV_DATA_DIR)
YCatalog* SessionFixture::s_catalog = nullptr;

namespace {

// The seed of a digest and of the rounds that follow the growth test.
const unsigned kFixedSeed = 1009;

struct Outcome {
    int skill = -1;
    int laps = 0;
    int score = 0;
    int pops = 0;
    int bombs = 0;
    int playerHits = 0;  // paint-balls fired at the player that the player took
    int balls = 0;       // most tunnix balls carried at once
    int fired = 0;       // paint-balls the bot fired
    bool raceEnded = false;
    int takeOffs = 0;
    int restarts = 0;
    bool finite = true;
    bool over = false;
    float seconds = 0.0f;
    float closest = 1e9f;  // nearest approach to any target, metres
    float toPlayer = 1e9f;  // nearest approach to the player's plane, metres
    float held = 0.0f;     // longest time held in place while flying, seconds
};

class BotRound : public LevelRound {
protected:
    // A chase begins anew: the phase's clock restarted, the player unhit, the
    // rival's ammunition as given.
    void FreshChase(int ammo)
    {
        e->m_rules->m_phaseStart = e->m_gameClock;
        LocalPlane()->m_hitCount = 0;
        Bot()->m_ammo = ammo;
    }
    // The player held still in the air at `at`; called each frame.
    void HoldPlayer(const YVector& at)
    {
        YPlane* player = LocalPlane();
        player->m_position = at;
        player->m_velocity = YVector();
        player->m_flagsB &= ~YActor::FlagOnGround;
    }
    // The fastest the rival's own throttle drives it: the engine level its
    // throttle rule sets closing on a plane as fast as itself, out of its
    // reach (never less than full), flown level by the plane's own step
    // until its speed holds.
    float FastestSpeed()
    {
        YBotPlane* bot = Bot();
        if (bot->GetSkill() == m_fastestSkill && bot->GetHandling() == m_fastestHandling) return m_fastest;
        YPlane* player = LocalPlane();
        YBotAI* brain = bot->GetBrain();
        const YVector at = player->m_position, velocity = player->m_velocity, angles = player->m_angles;
        const uint32_t flags = player->m_flagsB;
        const int engine = bot->m_engineLevel, throttle = bot->m_throttle;
        YActor* target = brain->m_target;
        const int side = brain->m_manoeuvreSide;
        const uint8_t evade = brain->m_evadeWanted, random = brain->m_randomWanted, recovering = brain->m_recovering,
                      takingOff = brain->m_takingOff;
        // The player 200 m ahead of the rival, beyond every reach, flying
        // away at its top air speed.
        const YVector ahead = YVector(0.0f, bot->m_angles.y, 0.0f).FromAngles();
        player->m_position = bot->m_position + ahead * 200.0f;
        player->m_angles = YVector(0.0f, bot->m_angles.y, 0.0f);
        player->m_velocity = ahead * player->GetHandling()->m_topAirSpeed;
        player->m_flagsB &= ~YActor::FlagOnGround;
        brain->m_target = player;
        brain->m_manoeuvreSide = -1;
        brain->m_evadeWanted = brain->m_randomWanted = brain->m_recovering = brain->m_takingOff = 0;
        brain->SetThrottle();
        const int closing = std::max(bot->m_engineLevel, static_cast<int>(YPlane::kMaxEngineLevel));
        player->m_position = at, player->m_velocity = velocity, player->m_angles = angles, player->m_flagsB = flags;
        bot->m_engineLevel = engine, bot->m_throttle = throttle;
        brain->m_target = target;
        brain->m_manoeuvreSide = side;
        brain->m_evadeWanted = evade, brain->m_randomWanted = random, brain->m_recovering = recovering,
        brain->m_takingOff = takingOff;
        m_fastestSkill = bot->GetSkill();
        m_fastestHandling = bot->GetHandling();
        m_fastest = SteadySpeed(closing);
        return m_fastest;
    }
    int m_fastestSkill = -1;
    const YClientPhysics* m_fastestHandling = nullptr;
    float m_fastest = 0.0f;
    // The speed the rival's own throttle drives it to where it is now.
    float ThrottleSpeed()
    {
        YBotPlane* bot = Bot();
        const int engine = bot->m_engineLevel, throttle = bot->m_throttle;
        bot->GetBrain()->SetThrottle();
        const int level = bot->m_engineLevel;
        bot->m_engineLevel = engine, bot->m_throttle = throttle;
        return SteadySpeed(level);
    }
    // The speed the rival's plane settles at flown level at the engine
    // level, by the plane's own step (20 s: it speeds up by a quarter of a
    // metre a second each second).
    float SteadySpeed(int level) const
    {
        const YBotRecovery::Handling h = YBotRecovery::HandlingOf(*Bot());
        YBotRecovery::State state;
        state.velocity = YVector(0.0f, 0.0f, h.top);
        state.engine = level;
        YBotRecovery::Control held;
        held.holdRates = true;
        float carry = 0.0f;
        for (int i = 0; i < 20 * 50; ++i) YBotRecovery::Step(h, state, held, YBotRecovery::kStep, carry);
        return state.velocity.Length();
    }
    // The rival sitting on the grass at `at` (the height it sits at over
    // the grass kept), its nose toward `toward`: put there, not flown there
    // through whatever lies between. Returns where it sits.
    YVector PutOnTheGrass(YBotPlane* bot, YVector at, const YVector& toward)
    {
        const float sits = bot->m_position.y - e->m_world->TerrainHeightAt(bot->m_position.x, bot->m_position.z);
        at.y = e->m_world->TerrainHeightAt(at.x, at.z) + sits;
        const YVector aim = YBotAI::AimAngles(at, YVector(), toward);
        e->m_world->UnplaceActor(bot);
        bot->m_position = bot->m_previousPosition = at;
        e->m_world->PlaceActor(bot, &bot->m_position);
        bot->m_angles = YVector(0.0f, aim.y, 0.0f);
        bot->m_groundYaw = FoldAngle180(aim.y);
        bot->m_startPosition = at;
        return at;
    }
    // The rival's whole state: put at `at` (not flown there through whatever
    // lies between), its angles, its speed along the nose and its turn rates
    // (pitch, yaw, roll, degrees a second: the turn it is in), its look ahead
    // due at once, its engine at its throttle rule's level and nothing of
    // the placement before carried over. A speed it does not fly at, below
    // its least control speed or above the fastest its own throttle drives
    // it, is refused: a failure, and false.
    bool PutRivalState(const YVector& at, const YVector& angles, float speed, const YVector& rates = YVector())
    {
        YBotPlane* bot = Bot();
        const YClientPhysics* h = bot->GetHandling();
        const float kSlack = 0.001f;  // m/s: a speed measured back from the velocity
        const float fastest = FastestSpeed();
        if (!(speed >= h->m_minControlSpeed - kSlack && speed <= fastest + kSlack)) {
            ADD_FAILURE() << "a rival placed at " << speed << " m/s, outside its speeds (" << h->m_minControlSpeed
                          << " to " << fastest << ")";
            return false;
        }
        // Out of a crash of the placement before, as a restart puts it (but
        // where it is put, and striking what it flies into).
        if (bot->m_crashState != YPlane::CrashNone || bot->IsCrashingOrDown()) {
            bot->m_flagsA = (bot->m_flagsA | YActor::FlagExtendSweep | YActor::FlagCollide) & ~YActor::FlagCollidePush;
            bot->m_flagsB &= ~(YPlane::FlagCrashing | YPlane::FlagDown);
            bot->m_crashState = YPlane::CrashNone;
            bot->m_gravityOn = 1;
            bot->m_crashPoseSet = bot->m_frontHit = bot->m_noseDown = bot->m_resting = 0;
            bot->m_stallDeadline = bot->m_restEnd = 0;
            bot->m_controlEnabled = 1;
        }
        // Nothing of the placement before carries over: no manoeuvre under
        // way, no pull for a second, the wheels' lift-off as after its
        // take-off (and the engine, below, its throttle rule's).
        YBotAI* mind = bot->GetBrain();
        mind->m_pullingOut = 0;
        mind->m_pullOutSide = 0;
        mind->m_evading = mind->m_evadeWanted = mind->m_turnAroundWanted = mind->m_randomWanted = 0;
        mind->m_evadeTime = -1.0f;
        mind->m_manoeuvreSide = -1;
        mind->m_guardWatch = 0;
        mind->m_pullCarry = 0.0f;
        mind->m_recovery = YBotRecovery::Law();
        mind->m_heldRates = mind->m_rates = YVector();
        mind->m_foreseen.clear();
        mind->m_guardClock = 0;
        mind->m_obstacles = 0;
        bot->m_lastTurnTime = e->m_gameClock - 1000;
        bot->m_flagsB |= YPlane::FlagLiftOffReady;
        bot->m_groundYaw = angles.y;
        e->m_world->UnplaceActor(bot);
        bot->m_position = bot->m_previousPosition = at;
        e->m_world->PlaceActor(bot, &bot->m_position);
        bot->m_angles = YVector(WrapAngle360(angles.x), WrapAngle360(angles.y), WrapAngle360(angles.z));
        bot->m_velocity = bot->m_angles.FromAngles() * speed;
        bot->m_vectorB = rates;
        bot->m_flagsB &= ~YActor::FlagOnGround;
        YBotAI* brain = bot->GetBrain();
        brain->m_nextLookAhead = 0;
        brain->m_recovering = brain->m_takingOff = 0;
        // Turning at the rates: it turned so the frame before.
        brain->m_lastAngles = bot->m_angles;
        brain->m_anglesSeen = 1;
        // The engine at the level its own throttle rule sets there.
        brain->SetThrottle();
        return true;
    }
    // The rival put at `at` flying along `angles` at its speed now (at most
    // its top air speed: closing on a plane it may fly faster).
    bool PutRival(const YVector& at, const YVector& angles)
    {
        return PutRivalState(at, angles, std::min(Bot()->GetSpeed(), Bot()->GetHandling()->m_topAirSpeed));
    }
    // The round time in seconds: the script's header line.
    static float RoundSeconds(const std::string& script)
    {
        std::ifstream in(std::string(RCV_DATA_DIR "/") + script);
        float seconds = 0.0f;
        in >> seconds;
        return seconds;
    }
    // The digest line of each game second, from 0 to the seconds, of a round
    // of the type at level 0 on the seed, the player flying circles.
    std::vector<std::string> DigestLines(int type, const char* name, unsigned seed, uint32_t seconds)
    {
        platform::Seed::Fix(seed);
        Begin(type, name, 0);
        PlayerFlight flight(e, PlayerFlight::Circle);
        std::vector<std::string> lines;
        for (int i = 0; i < static_cast<int>(seconds + 1) * 50 && e->m_rules; ++i) {
            platform::Clock::Advance(20);
            flight.Step();
            m_session.Tick();
            const uint32_t second = e->m_gameClock / 1000;
            if (second == lines.size() && second <= seconds) lines.push_back(YRoundDigest::Line(e, second));
        }
        m_session.Action(YGameSession::ActionEnd);
        return lines;
    }
    // Plays 20 ms session ticks until the round is over (or the limit),
    // watching the bot.
    Outcome Play(float limitSeconds)
    {
        Outcome out;
        YBotPlane* bot = Bot();
        if (!bot) return out;
        out.skill = bot->GetSkill();
        const int steps = static_cast<int>(limitSeconds * 50.0f);
        YVector last = bot->m_position;
        float heldFor = 0.0f;
        for (int i = 0; i < steps && e->m_rules; ++i) {
            platform::Clock::Advance(20);
            m_session.Tick();
            bot = Bot();
            if (!bot || !e->m_rules) break;
            const YVector& p = bot->m_position;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(bot->m_angles.y) ||
                !std::isfinite(bot->m_velocity.x))
                out.finite = false;
            // Flying, it moves: a step that leaves it in place holds it.
            const bool heldStill = bot->GetSpeed() > 1.0f && p.DistanceSquared(last) < 1e-8f;
            heldFor = heldStill ? heldFor + 0.02f : 0.0f;
            out.held = std::max(out.held, heldFor);
            last = p;
            YActor* t = bot->GetBrain()->m_target;
            if (t && t != bot) out.closest = std::min(out.closest, t->m_position.FastDistance(p));
            out.laps = bot->m_lap;
            out.score = bot->m_score;
            out.pops = std::max(out.pops, bot->m_balloons);
            out.bombs = bot->m_balloonsDropped;
            out.balls = std::max(out.balls, static_cast<int>(bot->m_tunnixCount));
            out.fired = bot->m_paintballsFired;
            out.raceEnded = bot->m_raceEnded != 0;
            if (YPlane* player = LocalPlane()) {
                out.playerHits = player->m_hitCount;
                out.toPlayer = std::min(out.toPlayer, player->m_position.FastDistance(p));
            }
            out.takeOffs = bot->GetBrain()->m_takeOffs;
            out.restarts = static_cast<int>(bot->m_restarts);
            out.seconds = i * 0.02f;
            // A win over the hardest bot (a tie is the player's in tunnix) is
            // celebrated until the player leaves: that is its result too.
            if (e->m_rules->m_state >= YGameRules::StateOver || e->m_celebrating) {
                out.over = true;
                break;
            }
        }
        return out;
    }
    // The row of the table that names a bot pilot with the score (any score
    // when negative); -1 none.
    int BotEntry(int table, int score) const
    {
        for (int row = 0; row < YGameConfig::ScoreRows; ++row) {
            YHighScore entry;
            m_config.GetHighScore(table, row, entry);
            for (const char* name : YGameRules::BotNames)
                if (std::string(entry.m_name) == name && (score < 0 || std::string(entry.m_value) == std::to_string(score)))
                    return row;
        }
        return -1;
    }
    // The ground targets of the round that the bot's bombs have struck.
    int TargetsStruckByBot() const
    {
        int struck = 0;
        for (POSITION at = e->m_targets ? e->m_targets->GetHeadPosition() : nullptr; at;)
            if (const YTarget* target = e->m_targets->GetNext(at)) struck += target->m_hitByBot != 0;
        return struck;
    }
    // Metres along the ground to the nearest ground target's foot.
    float NearestTargetAway(const YVector& at) const
    {
        float nearest = 1e9f;
        for (POSITION p = e->m_targets ? e->m_targets->GetHeadPosition() : nullptr; p;)
            if (const YTarget* target = e->m_targets->GetNext(p))
                nearest = std::min(nearest, TestPilot::Distance2D(target->m_position, at));
        return nearest;
    }
    // Plays a dogfight at the level against the parked player until the bot
    // has taken off and is after it; false if it never is.
    bool AfterTheParkedPlayer(int level, unsigned seed)
    {
        platform::Seed::Fix(seed);
        Begin(1, "dogfight", level);
        for (int i = 0; i < 90 * 50 && e->m_rules && Bot(); ++i) {
            platform::Clock::Advance(20);
            m_session.Tick();
            YBotPlane* bot = Bot();
            if (bot && e->m_rules && e->m_rules->m_state == YGameRules::StateRun && bot->GetBrain()->m_takeOffs >= 1 &&
                bot->GetBrain()->m_target == LocalPlane() && !bot->IsCrashingOrDown())
                return true;
        }
        return false;
    }
    // Puts the bot `away` metres from the parked player on the bearing `yaw`
    // (degrees, the bot heading at the player), `height` metres over the
    // grass, with the pitch and roll (wrapped degrees), at the speed (its own
    // now when negative); false when refused.
    bool PlaceBot(float away, float yaw, float height, float pitch, float roll, float speed = -1.0f)
    {
        const YVector player = LocalPlane()->m_position;
        YVector at = player - YVector(0.0f, yaw, 0.0f).FromAngles() * away;
        at.y = e->m_world->TerrainHeightAt(at.x, at.z) + height;
        const float own = std::min(Bot()->GetSpeed(), Bot()->GetHandling()->m_topAirSpeed);
        return PutRivalState(at, YVector(pitch, yaw, roll), speed < 0.0f ? own : speed);
    }
    // Before the start signal, moves both planes onto the map's start
    // (from 0) as the game puts them on the start it draws: the player's
    // plane on a clear spot of it, heading its way, with it as its start; the
    // rival 75 m along x from that spot, the spot its start. False without
    // that start.
    bool MoveOntoStart(int start)
    {
        YPlane* player = LocalPlane();
        YBotPlane* bot = Bot();
        const YGameServer* server = e->m_gameServer;
        if (!player || !bot || !server || start < 0 || start >= static_cast<int>(server->m_starts.GetCount()))
            return false;
        const YPlayerStart* chosen = server->m_starts.GetAt(server->m_starts.FindIndex(start));
        YVector spot = chosen->m_position;
        e->m_gameCommands->FindClearStart(spot);
        player->m_startPosition = chosen->m_position;
        player->m_startPosition.y = e->m_world->TerrainHeightAt(chosen->m_position.x, chosen->m_position.z) + kStartHeight;
        player->m_startAngles = chosen->m_angles;
        player->m_angles = chosen->m_angles;
        // Put there, not flown there through whatever lies between.
        YVector beside(spot.x + kRivalOffset, spot.y, spot.z);
        e->m_world->UnplaceActor(player);
        e->m_world->PlaceActor(player, &spot);
        bot->m_startPosition = spot;
        e->m_world->UnplaceActor(bot);
        e->m_world->PlaceActor(bot, &beside);
        return PlayerStart() == start && player->m_inGrid && bot->m_inGrid;
    }
    // One board of each kind (its size, and so its points), the first the
    // round lists.
    std::vector<const YTarget*> BoardsOfEachKind() const
    {
        std::vector<const YTarget*> boards;
        for (POSITION at = e->m_targets ? e->m_targets->GetHeadPosition() : nullptr; at;) {
            const YTarget* target = e->m_targets->GetNext(at);
            if (!target) continue;
            bool seen = false;
            for (const YTarget* board : boards) seen = seen || board->m_points == target->m_points;
            if (!seen) boards.push_back(target);
        }
        return boards;
    }
    // A board's extent, by traces across it from either side a step apart:
    // metres before its place of its face and of its back, metres up from its
    // foot to its top, and metres along it from its place to its end (toward
    // less of `along`).
    struct Extent {
        float front = -1e9f, back = 1e9f, top = 0.0f, end = 0.0f;
    };
    Extent BoardExtent(const YTarget* board) const
    {
        return ExtentAcross(board->m_position, YBotAI::BoardNormal(board), 0x15C,
                            [board](const YTraceResult& hit) { return hit.m_hitObject == board; });
    }
    // The extent of what stands at `place`, as a board's, across the line
    // along `normal` by traces with the flags that `hits` takes for it.
    Extent ExtentAcross(const YVector& place, const YVector& normal, DWORD flags,
                        const std::function<bool(const YTraceResult&)>& hits) const
    {
        const float kStep = 0.25f;
        const YVector along(-normal.z, 0.0f, normal.x);
        const float foot = e->m_world->TerrainHeightAt(place.x, place.z);
        Extent extent;
        auto across = [&](float a, float up) {
            const YVector middle(place.x + along.x * a, foot + up, place.z + along.z * a);
            bool met = false;
            for (float side : {1.0f, -1.0f}) {
                YVector from = middle + normal * (side * 30.0f);
                if (e->m_world->LineTrace(nullptr, from, middle - normal * (side * 30.0f), 0.0f, 0.0f, flags)) continue;
                const YTraceResult* hit = e->m_world->GetTraceHit();
                if (!hit || !hits(*hit)) continue;
                const YVector point(hit->m_hitPoint[0], hit->m_hitPoint[1], hit->m_hitPoint[2]);
                const float before = (point * YActorWorld::kMetresPerUnit - place).Dot(normal);
                extent.front = std::max(extent.front, before);
                extent.back = std::min(extent.back, before);
                met = true;
            }
            return met;
        };
        for (float up = kStep; up < 60.0f; up += kStep)
            if (across(0.0f, up)) extent.top = up;
        for (float a = kStep; a < 40.0f; a += kStep)
            if (across(-a, 0.5f * extent.top)) extent.end = a;
        return extent;
    }
    // What stands on the map beside the round's boards, one of each kind:
    // each model placed with the map and the first tree of each kind, named,
    // with its place (whether the plane's sweep strikes it, StandingExtent
    // tells).
    struct Standing {
        std::string kind;
        YVector place;
    };
    std::vector<Standing> TallObjectsOfEachKind() const
    {
        std::vector<Standing> found;
        const YParser* scene = e->m_world->GetScene();
        if (!scene) return found;
        for (int i = 0; i < scene->GetPlacedObjectCount(); ++i) {
            const YRenderInstance* placed = scene->GetPlacedObject(i);
            found.push_back({placed->m_name.GetBuffer(), YVector(placed->m_position[0], placed->m_position[1],
                                                                 placed->m_position[2]) * YActorWorld::kMetresPerUnit});
        }
        const YD3D6Parser* map = dynamic_cast<const YD3D6Parser*>(scene);
        if (!map) return found;
        std::vector<int> kinds;
        for (const YMapCell& cell : map->m_cells)
            for (const YCellItem& item : cell.m_items) {
                if (item.m_type < 0 || std::find(kinds.begin(), kinds.end(), item.m_type) != kinds.end()) continue;
                kinds.push_back(item.m_type);
                const std::string kind = item.m_type < map->m_spriteTypeCount ? "tree sprite " : "tree model ";
                found.push_back({kind + std::to_string(item.m_type),
                                 YVector(item.m_position[0], item.m_position[1], item.m_position[2]) *
                                     YActorWorld::kMetresPerUnit});
            }
        return found;
    }
    // The extent of a standing thing as the plane's own sweep meets it
    // (across the x axis): the hits on it are those on an object at its place.
    Extent StandingExtent(const Standing& standing) const
    {
        const DWORD mask = static_cast<DWORD>(static_cast<int16_t>(Bot()->m_auxShortA));
        const YVector place = standing.place;
        return ExtentAcross(place, YVector(1.0f, 0.0f, 0.0f), mask, [place](const YTraceResult& hit) {
            const YVector at =
                YVector(hit.m_objectPosition[0], 0.0f, hit.m_objectPosition[2]) * YActorWorld::kMetresPerUnit;
            return hit.m_hitCode != YTraceResult::kTerrain && hit.m_hitCode != YTraceResult::kWater &&
                   at.DistanceSquared(YVector(place.x, 0.0f, place.z)) < 0.25f;
        });
    }
    // From no manoeuvre under way, the rival put beside the board flies
    // `seconds` after the player held at `hold` without a crash; a crash
    // fails the test named `name` and prints the frames.
    bool FliesClearBesideBoard(const YTarget* board, const YVector& hold, float seconds, const char* name)
    {
        const YVector normal = YBotAI::BoardNormal(board);
        const YVector along(-normal.z, 0.0f, normal.x);
        const float foot = e->m_world->TerrainHeightAt(board->m_position.x, board->m_position.z);
        bool crashed = false;
        float nearest = 1e9f;
        std::ostringstream frames;
        YBotAI* brain = Bot()->GetBrain();
        brain->m_manoeuvreSide = -1;
        brain->m_evading = brain->m_evadeWanted = brain->m_pullingOut = brain->m_recovering = 0;
        for (int i = 0; i < static_cast<int>(seconds * 50.0f) && e->m_rules && Bot(); ++i) {
            platform::Clock::Advance(20);
            HoldPlayer(hold);
            m_session.Tick();
            YBotPlane* bot = Bot();
            if (!bot || !e->m_rules) break;
            crashed = bot->m_crashState != YPlane::CrashNone && bot->m_crashState != YPlane::CrashStall;
            const YVector d = bot->m_position - board->m_position;
            nearest = std::min(nearest, std::sqrt(d.x * d.x + d.z * d.z));
            frames << std::fixed << std::setprecision(2) << i * 0.02f << " s: " << d.Dot(normal)
                   << " m before the board, " << d.Dot(along) << " along, " << bot->m_position.y - foot
                   << " m up, heading " << bot->m_angles.y << ", pitch " << FoldAngle180(bot->m_angles.x) << ", bank "
                   << FoldAngle180(bot->m_angles.z) << (bot->GetBrain()->m_pullingOut ? ", pulling out" : "")
                   << (bot->GetBrain()->m_evading ? ", evading" : "") << "\n";
            if (crashed) break;
        }
        EXPECT_FALSE(crashed) << "the rival crashed (" << nearest << " m from the board's place at the nearest)";
        if (crashed) printf("%s:\n%s", name, frames.str().c_str());
        return !crashed;
    }
    // A board of each kind as the placed rival sees it.
    struct BoardFrame {
        const YTarget* board;
        YVector normal, along;
        float foot;
        Extent extent;
    };
    // At every level, after the parked player, `place` for each board of each
    // kind of the round, with the rival's ammunition; it returns false to stop
    // (a failure). The placements of all: the count.
    int PlaceBesideEachKindOfBoard(const std::function<bool(int, const BoardFrame&, int, int&)>& place)
    {
        int cases = 0;
        for (int level = 0; level <= 9; ++level) {
            if (!AfterTheParkedPlayer(level, 11)) {
                ADD_FAILURE() << "level " << level << " never came for the parked player";
                return cases;
            }
            const std::vector<const YTarget*> boards = BoardsOfEachKind();
            EXPECT_GE(boards.size(), 2u) << "Meadow has boards of more than one kind";
            const int ammo = Bot()->m_ammo;
            for (const YTarget* board : boards) {
                BoardFrame frame{board, YBotAI::BoardNormal(board), YVector(), 0.0f, BoardExtent(board)};
                frame.along = YVector(-frame.normal.z, 0.0f, frame.normal.x);
                frame.foot = e->m_world->TerrainHeightAt(board->m_position.x, board->m_position.z);
                EXPECT_GT(frame.extent.top, 3.0f) << "the board of " << board->m_points << " points stands up";
                EXPECT_GT(frame.extent.end, 1.0f) << "the board of " << board->m_points << " points has width";
                if (HasFailure() || !place(level, frame, ammo, cases)) return cases;
            }
            m_session.Action(YGameSession::ActionEnd);
        }
        return cases;
    }
    // The judge of a placement, knowing nothing of the guard: from the
    // rival's state now, after the frame it flies on its turn before its
    // first look, it flies each constant control (the roll either way
    // or none, five amounts of pull, the throttle full or held) for 4 s
    // through the plane's flight step, and calls the placement savable when
    // any of them clears the grass and everything standing there.
    bool Savable()
    {
        YBotPlane* bot = Bot();
        YBotAI* brain = bot->GetBrain();
        const YBotRecovery::Handling h = YBotRecovery::HandlingOf(*bot);
        const YBotRecovery::State now = YBotRecovery::StateOf(
            *bot, bot->m_vectorB, 0.001f * static_cast<float>(e->m_gameClock - bot->m_lastTurnTime));
        YBotRecovery::Probe probe = brain->RecoveryProbe();
        // Savable: clear of everything, with no margin kept.
        probe.standoff = 0.0f;
        // The rival presses nothing before its first look, a frame on: that
        // frame flies the turn it is in.
        YBotRecovery::Control turning;
        turning.holdRates = true;
        turning.rates = bot->m_vectorB;
        for (int engine : {YPlane::kMaxEngineLevel, -1})
            for (float pull : {1.0f, 0.75f, 0.5f, 0.25f, 0.0f})
                for (int roll : {0, 1, -1}) {
                    YBotRecovery::Control c;
                    c.roll = roll;
                    c.pull = pull;
                    c.engine = engine;
                    const float clear = YBotRecovery::Clearance(
                        h, now,
                        [&](const YBotRecovery::State&, float t) {
                            return t < 0.5f * YBotRecovery::kStep ? turning : c;
                        },
                        4.0f, probe);
                    if (clear > 0.0f) return true;
                }
        return false;
    }
    // The placements flown against the judge: how many, those it calls
    // unsavable, the crashes, and those of them it called unsavable.
    struct Tally {
        int placements = 0, unsavable = 0, crashes = 0, unsavableCrashes = 0;
    };
    // Places the rival (its ammunition as it is), judges the placement and
    // flies it 4 s: a crash where the judge says it could be saved fails.
    // False on a failure.
    bool FlyJudged(const char* name, const YVector& at, const YVector& angles, float speed, const YVector& rates,
                   Tally& tally)
    {
        SCOPED_TRACE(name);
        if (!(e->m_rules && Bot() && e->m_rules->m_state == YGameRules::StateRun)) {
            ADD_FAILURE() << "the round runs";
            return false;
        }
        FreshChase(Bot()->m_ammo);
        if (!PutRivalState(at, angles, speed, rates)) return false;
        ++tally.placements;
        const bool savable = Savable();
        tally.unsavable += !savable;
        const bool crashed = CrashesWithin(4.0f);
        tally.crashes += crashed;
        tally.unsavableCrashes += crashed && !savable;
        EXPECT_FALSE(crashed && savable) << "the rival crashed where it could be saved";
        return !HasFailure();
    }
    // Dives at the parked player from 30 m short of it, heading at it: of 30
    // to 90 degrees, at each height over the grass, at banks to 180 rolling
    // or not, at each speed, each judged and flown. False on a failure.
    bool DivesAtTheParkedPlayer(int level, const std::vector<float>& heights, const std::vector<float>& speeds,
                                Tally& tally)
    {
        const YVector parked = LocalPlane()->m_position;
        for (float dive : {30.0f, 50.0f, 70.0f, 90.0f})
            for (float height : heights)
                for (float bank : {0.0f, 60.0f, -60.0f, 120.0f, -120.0f, 180.0f})
                    for (bool rolling : {false, true})
                        for (float speed : speeds) {
                            char name[160];
                            snprintf(name, sizeof name, "level %d, dive %.0f, %.0f m up, bank %.0f%s, %.2f m/s", level,
                                     dive, height, bank, rolling ? ", rolling" : "", speed);
                            YVector at = parked - YVector(0.0f, 90.0f, 0.0f).FromAngles() * 30.0f;
                            at.y = e->m_world->TerrainHeightAt(at.x, at.z) + height;
                            const float roll = rolling ? (bank < 0.0f ? -90.0f : 90.0f) : 0.0f;
                            if (!FlyJudged(name, at, YVector(-dive, 90.0f, bank), speed, YVector(0.0f, 0.0f, roll),
                                           tally))
                                return false;
                        }
        return true;
    }
    // The speeds placements fly at: the least control speed, the top air
    // speed, and the fastest its own throttle drives it when that is more.
    std::vector<float> PlacementSpeeds()
    {
        const YClientPhysics* h = Bot()->GetHandling();
        std::vector<float> speeds = {h->m_minControlSpeed, h->m_topAirSpeed};
        const float fastest = FastestSpeed();
        if (fastest > h->m_topAirSpeed + 0.01f) speeds.push_back(fastest);
        return speeds;
    }
    // Pull-outs beside what stands at `place`, its extent across `normal`:
    // 2, 4 or 6 m out before its face (along the normal) or behind it, 2 m
    // over its top or halfway up (and at least `floor` metres over the grass
    // under the plane; one placement where both come to that), diving 30 or
    // 60 degrees along it from its end, banked 60 toward it, 60 away or
    // level, at each speed.
    bool PullOutsBeside(const std::string& what, const YVector& place, const YVector& normal, const Extent& extent,
                        Tally& tally, float floor = 0.0f)
    {
        const YVector along(-normal.z, 0.0f, normal.x);
        const float foot = e->m_world->TerrainHeightAt(place.x, place.z);
        const float heading = YBotAI::AimAngles(YVector(), YVector(), along).y;
        for (float side : {1.0f, -1.0f})
            for (float speed : PlacementSpeeds()) {
                // Banked toward it: the bank that swings the nose its way.
                const float toBoard = YBotAI::AimAngles(YVector(), YVector(0.0f, heading, 0.0f), normal * -side).y;
                const float toward = toBoard > 0.0f ? -60.0f : 60.0f;
                for (float gap : {2.0f, 4.0f, 6.0f}) {
                    YVector at = place + normal * (side > 0.0f ? extent.front + gap : extent.back - gap) -
                                 along * extent.end;
                    const float grass = e->m_world->TerrainHeightAt(at.x, at.z);
                    std::vector<float> heights;
                    for (float up : {extent.top + 2.0f, 0.5f * extent.top}) {
                        const float y = std::max(foot + up, grass + floor);
                        if (std::find(heights.begin(), heights.end(), y) == heights.end()) heights.push_back(y);
                    }
                    for (float y : heights)
                        for (float dive : {30.0f, 60.0f})
                            for (float bank : {toward, -toward, 0.0f}) {
                                char name[224];
                                snprintf(name, sizeof name,
                                         "%s, %s, %.0f m out, %.1f m up (%.1f over the grass), dive %.0f, bank %.0f, "
                                         "%.2f m/s",
                                         what.c_str(), side > 0.0f ? "before its face" : "behind it", gap, y - foot,
                                         y - grass, dive, bank, speed);
                                at.y = y;
                                if (!FlyJudged(name, at, YVector(-dive, heading, bank), speed, YVector(), tally))
                                    return false;
                            }
                }
            }
        return true;
    }
    // Flies the placed rival `seconds`; true when it crashed (a strike, not
    // a stall).
    bool CrashesWithin(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 50.0f) && e->m_rules && Bot(); ++i) {
            platform::Clock::Advance(20);
            m_session.Tick();
            YBotPlane* bot = Bot();
            if (!bot || !e->m_rules) return false;
            if (bot->m_crashState != YPlane::CrashNone && bot->m_crashState != YPlane::CrashStall) return true;
        }
        return false;
    }
    // Metres over the ground of a start, and along x from the player's spot
    // to the rival's, as the game places them.
    static constexpr float kStartHeight = 2.0f;
    static constexpr float kRivalOffset = 75.0f;
};

// Metres over the grass of the dive table's lowest dive: placed beside a
// standing thing the rival flies no lower, so that the thing, not the
// grass, is what it pulls out beside.
const float kDiveFloor = 6.0f;

// Metres from a board's foot within which a crash is one into the board
// (the widest board is 13.5 m across).
const float kBesideBoard = 10.0f;

// The "restock" command of the plane's command set.
const int kBotRoundRestock = 59;

// The player's plane of the sample settings ("sys_plane"), the one a
// newcomer flies; empty without one.
std::string SamplePlane()
{
    std::ifstream in(RCV_DATA_DIR "/config.cfg");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string set, name, value;
        if (words >> set >> name >> std::quoted(value) && set == "set" && name == "sys_plane") return value;
    }
    return std::string();
}

// Whole numbers from the environment variable, apart by commas or spaces,
// each within [low, high]; none without it.
std::vector<int> NumbersFrom(const char* name, int low, int high)
{
    std::vector<int> numbers;
    if (const char* text = getenv(name)) {
        std::string list(text);
        std::replace(list.begin(), list.end(), ',', ' ');
        std::istringstream words(list);
        for (int n; words >> n;)
            if (n >= low && n <= high) numbers.push_back(n);
    }
    return numbers;
}

// The seeds BOT_MATRIX_SEEDS names ("11 23 ..."), played at every level
// instead of the rule's; none without it. Beside the rule's own seeds the
// growth is checked on the seeds of more rules, each fixed before any round
// was played on it (docs/rival.md names them).
std::vector<unsigned> MatrixSeeds()
{
    std::vector<unsigned> seeds;
    for (int seed : NumbersFrom("BOT_MATRIX_SEEDS", 0, 1 << 30)) seeds.push_back(static_cast<unsigned>(seed));
    return seeds;
}

// The starts BOT_MATRIX_STARTS names ("0 1 2 3"): each seed BOT_MATRIX_SEEDS
// names is played from each of them, both planes put on it before the start
// signal; none: from the start the seed gives. A set whose seeds all give one
// start measures that start alone.
std::vector<int> MatrixStarts() { return NumbersFrom("BOT_MATRIX_STARTS", 0, 3); }

// The levels the growth test plays: BOT_MATRIX_LEVELS ("0 4 9 ...") or all ten.
std::vector<int> GrowthLevels()
{
    std::vector<int> levels = NumbersFrom("BOT_MATRIX_LEVELS", 0, 9);
    if (levels.empty())
        for (int level = 0; level <= 9; ++level) levels.push_back(level);
    return levels;
}

}  // namespace

TEST_F(BotRound, EveryTypeAndLevelPlaysToItsResult)
{
    const struct {
        int type;
        const char* name;
        int table;
    } types[] = {
        {2, "airrace", YGameRules::TableAirRace},
        {0, "balloon", YGameRules::TableBalloonDrop},
        {1, "dogfight", YGameRules::TableDogfight},
        {3, "tunnix", YGameRules::TableTunnix},
    };
    // Per skill: most laps, pops and banked points.
    int best[5] = {0, 0, 0, 0, 0}, pops[5] = {0, 0, 0, 0, 0}, banked[5] = {0, 0, 0, 0, 0};
    float slowest[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // seconds to the finish, the slower of each skill's two
    printf("type      level skill  secs laps score pops bombs balls fired playerhits takeoffs restarts closest held toplayer\n");
    for (const auto& t : types)
        for (int level = 0; level <= 9; ++level) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(level));
            // A score enters the table when it beats the last of its five rows.
            YHighScore last;
            m_config.GetHighScore(t.table, YGameConfig::ScoreRows - 1, last);
            const int lowest = atoi(last.m_value);
            srand(static_cast<unsigned>(level + 1));
            Begin(t.type, t.name, level);
            ASSERT_NE(Bot(), nullptr);
            // The round time (twice: a balloon drop has two runs), with the
            // pre-round, half-time and post screens.
            const float seconds = RoundSeconds(std::string(t.name) + std::to_string(level) + ".rcs");
            ASSERT_GT(seconds, 0.0f);
            const Outcome o = Play((t.type == 0 ? 2.0f : 1.0f) * seconds + 60.0f);
            printf("%-9s %5d %5d %5.0f %4d %5d %4d %5d %5d %5d %10d %8d %8d %7.1f %4.1f %8.1f\n", t.name, level, o.skill,
                   o.seconds, o.laps, o.score, o.pops, o.bombs, o.balls, o.fired, o.playerHits, o.takeOffs, o.restarts,
                   o.closest, o.held, o.toPlayer);
            EXPECT_EQ(o.skill, level / 2);
            EXPECT_TRUE(o.finite);
            EXPECT_LT(o.held, 0.5f) << "a flying bot is never held in place (after a restart too)";
            EXPECT_TRUE(o.over) << "the round reaches its result";
            EXPECT_GE(o.takeOffs, 1) << "the bot took off";
            EXPECT_GE(o.takeOffs, o.restarts > 0 ? 1 : 0);
            // What the bots achieve on the sample map, with margin below the
            // measured figures: the hard racer flies its three laps and ends
            // the race within the round time, from whichever start it had;
            // the balloon bots from skill 2 up pop balloons; the racers from skill 1 up come within a few metres
            // of a waypoint.
            if (t.type == 2 && o.skill == 4) {
                EXPECT_EQ(o.laps, 3) << "the hard racer flies three laps";
                EXPECT_TRUE(o.raceEnded) << "and ends the race";
                EXPECT_LT(o.seconds, seconds) << "within the round time";
            }
            if (t.type == 2) best[o.skill] = std::max(best[o.skill], o.laps);
            if (t.type == 2 && o.raceEnded) slowest[o.skill] = std::max(slowest[o.skill], o.seconds);
            if (t.type == 0 && o.skill >= 2) {
                EXPECT_GE(o.pops, 1) << "the bot pops balloons";
            }
            if (t.type == 0) pops[o.skill] = std::max(pops[o.skill], o.pops);
            // The dogfight bots from skill 2 up turn back for the player, who
            // starts 75 m away; the hard bot closes within its 25 m fire range
            // and fires.
            if (t.type == 1 && o.skill >= 2) {
                EXPECT_LT(o.toPlayer, 60.0f) << "the bot comes back for the player";
            }
            if (t.type == 1 && o.skill == 4) {
                EXPECT_LT(o.toPlayer, 25.0f) << "the hard bot closes within its fire range";
                EXPECT_GE(o.fired, 1) << "and fires";
            }
            if (t.type == 3) banked[o.skill] = std::max(banked[o.skill], o.score);
            if (t.type == 0 || t.type == 3) {
                EXPECT_LT(o.closest, 25.0f) << "the bot reaches its targets";
            }
            // The race enters the winner's time, the others the bot's score.
            if (t.table == YGameRules::TableAirRace) {
                if (e->m_winnerPlane == Bot()) {
                    EXPECT_GE(BotEntry(t.table, -1), 0) << "the winning bot's time";
                }
            } else if (o.score > lowest && t.table != YGameRules::TableDogfight) {
                // (The dogfight table takes the round score of the plane that
                // brought the other down, not the hits scored on the way.)
                EXPECT_GE(BotEntry(t.table, o.score), 0) << "the bot's score is in the table";
            }
            m_session.Action(YGameSession::ActionEnd);
        }
    // Weaker skills do less: no lower skill races more laps or pops more
    // balloons than the hard bot.
    for (int skill = 0; skill < 4; ++skill) {
        EXPECT_LE(best[skill], best[4]) << "laps at skill " << skill;
        EXPECT_LE(pops[skill], pops[4]) << "pops at skill " << skill;
        EXPECT_LE(banked[skill], banked[4]) << "banked points at skill " << skill;
    }
    EXPECT_LE(best[0], best[4]) << "the easiest racer does no more than the hardest";
    EXPECT_GT(slowest[0], 0.0f) << "the easiest racer finishes";
    EXPECT_GT(slowest[4], 0.0f) << "the hardest racer finishes";
    EXPECT_GT(slowest[0], slowest[4]) << "the easiest racer is slower than the hardest";
    EXPECT_LT(pops[0], pops[4]) << "the easiest balloon bot does less than the hardest";
    // The hard bot pops several in the better of its two rounds, and the
    // hard tunnix bot banks balls at a goal in the better of its two.
    EXPECT_GE(pops[4], 2) << "the hard bot pops several";
    EXPECT_GT(banked[4], 0) << "the hard bot banks balls";
}

// An unhurt easy dogfight bot comes for the player's plane, dropping it now
// and then; hit four times, it goes for it more.
// One seed and one input play one round whatever the program played
// before it: a dogfight on the digest's golden seed, played first, then
// again after a balloon drop and a dogfight on another seed (the carried
// over step timing, sound names and propeller spin each made the second
// round part from the first).
TEST_F(BotRound, ARoundPlaysAlikeWhateverWasPlayedBeforeIt)
{
    const std::vector<std::string> first = DigestLines(1, "dogfight", 11, 30);
    ASSERT_EQ(first.size(), 31u);
    DigestLines(0, "balloon", 23, 10);
    DigestLines(1, "dogfight", 42, 10);
    const std::vector<std::string> again = DigestLines(1, "dogfight", 11, 30);
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(again[i], first[i]) << "the rounds part at line " << i;
}

// The easy skills come for a player who has not hit them, letting it go
// only now and then within their reach; hit once they let the player go
// more often, and less again once hit four times.
TEST_F(BotRound, EasyDogfightBotLetsGoOnceHitTheLessTheMoreItIsHit)
{
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        // Ticks on the player in 40 s of a round of its own, from the
        // rival's take-off, unhurt, hit once and hit four times.
        int chased[3] = {0, 0, 0};
        const int hitsBefore[3] = {0, 1, 4};
        for (int phase = 0; phase < 3; ++phase) {
            ASSERT_TRUE(AfterTheParkedPlayer(level, 11));
            YBotPlane* bot = Bot();
            YPlane* player = LocalPlane();
            for (int hit = 0; hit < hitsBefore[phase]; ++hit) bot->OnProjectileHit();
            for (int i = 0; i < 40 * 50 && e->m_rules && Bot(); ++i) {
                platform::Clock::Advance(20);
                m_session.Tick();
                if (!Bot() || !e->m_rules || e->m_rules->m_state >= YGameRules::StateOver) break;
                chased[phase] += bot->GetBrain()->m_target == player;
            }
            m_session.Action(YGameSession::ActionEnd);
        }
        printf("dogfight level %d, ticks on the player: unhurt %d, hit once %d, hit four times %d\n", level, chased[0],
               chased[1], chased[2]);
        EXPECT_GT(chased[0], chased[1]) << "hit once, it lets the player go now and then";
        EXPECT_GT(chased[2], chased[1]) << "hit four times, it goes for the player more";
    }
}
// The easiest dogfight rival does not settle on the tail of a player flying
// straight and level: after a few seconds sat there (not closing in to
// shoot) without a shot it breaks away and comes round, with room for the player to turn and meet it; it
// still comes for the player and fires.
TEST_F(BotRound, TheEasiestDogfightRivalLeavesAStraightFliersTail)
{
    const float kTailRange = 60.0f;     // metres behind the player
    const float kTailCone = 135.0f;     // degrees off its nose: behind its tail
    const float kFollowing = 45.0f;     // degrees off the rival's nose: the player ahead of it
    const float kLevel = 5.0f;          // degrees of pitch of a player flying level
    const float kNewcomerTurns = 10.0f;  // seconds a newcomer waits on a rival behind
    const struct {
        int level;
        unsigned seed;
    } cases[] = {{0, 7}, {0, 3}, {1, 7}, {1, 3}};
    int firedByLevel[2] = {0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(c.seed));
        srand(c.seed);
        platform::Seed::Fix(c.seed);
        Begin(1, "dogfight", c.level);
        ASSERT_NE(Bot(), nullptr);
        PlayerFlight flight(e, PlayerFlight::Straight);
        const float seconds = RoundSeconds("dogfight" + std::to_string(c.level) + ".rcs");
        const int steps = static_cast<int>((seconds + 30.0f) * 50.0f);
        float sat = 0.0f, longest = 0.0f, near = 0.0f;
        int breaks = 0;
        std::vector<float> gaps;  // metres to the player, each tick
        for (int i = 0; i < steps && e->m_rules && Bot(); ++i) {
            platform::Clock::Advance(20);
            flight.Step();
            m_session.Tick();
            YBotPlane* bot = Bot();
            YPlane* player = LocalPlane();
            if (!bot || !player || !e->m_rules) break;
            if (e->m_rules->m_state >= YGameRules::StateOver) break;
            const float away = player->m_position.FastDistance(bot->m_position);
            const float bearing = std::fabs(YBotAI::AimAngles(player->m_position, player->m_angles, bot->m_position).y);
            // Following: behind the tail of the player flying level, and
            // flying its way.
            const float along = std::fabs(YBotAI::AimAngles(bot->m_position, bot->m_angles, player->m_position).y);
            const bool level = std::fabs(FoldAngle180(player->m_angles.x)) < kLevel;
            // Sitting there: not closing a metre a second (closing faster it
            // comes in to shoot).
            gaps.push_back(away);
            const bool closing = gaps.size() > 50 && gaps[gaps.size() - 51] - away >= 1.0f;
            const bool onTail = level && away < kTailRange && bearing > kTailCone && along < kFollowing && !closing;
            if (!onTail && sat >= 3.0f) ++breaks;
            sat = onTail ? sat + 0.02f : 0.0f;
            longest = std::max(longest, sat);
            if (away < kTailRange) near += 0.02f;
        }
        const int fired = Bot() ? Bot()->m_paintballsFired : 0;
        printf("dogfight level %d seed %u, player on straight legs: longest on its tail %.1f s, left it %d times, "
               "%.1f s within %.0f m, fired %d\n",
               c.level, c.seed, longest, breaks, near, kTailRange, fired);
        EXPECT_LT(longest, kNewcomerTurns) << "seconds sat on the tail of a player flying on";
        EXPECT_GT(near, kNewcomerTurns) << "it comes for the player all the same";
        firedByLevel[c.level] += fired;
        m_session.Action(YGameSession::ActionEnd);
    }
    for (int level : {0, 1}) EXPECT_GE(firedByLevel[level], 1) << "level " << level << " fires at the player";
}
// A player who carries balloon units out of the first run of a balloon drop
// (a "restock" press gives five) takes the round into its second run, where
// the bot bombs the ground targets with the balloons it popped: it releases
// only in the second run, at most once per target it flies at, and its bombs
// strike targets.
TEST_F(BotRound, BalloonBotBombsTargetsInTheSecondRun)
{
    for (int level : {8, 9}) {
        SCOPED_TRACE(level);
        srand(static_cast<unsigned>(level + 1));
        Begin(0, "balloon", level);
        YBotPlane* bot = Bot();
        ASSERT_NE(bot, nullptr);
        ASSERT_NE(e->m_targets, nullptr);
        ASSERT_GT(e->m_targets->GetCount(), 0) << "the script places ground targets";
        const float seconds = RoundSeconds("balloon" + std::to_string(level) + ".rcs");
        bool restocked = false, secondRun = false, over = false;
        int droppedInFirstRun = 0, carried = 0, struck = 0, seenDropped = 0, boardCrashes = 0;
        bool wasCrashing = false;
        std::vector<const YActor*> releasedOn;  // the bot's target at each release
        const int steps = static_cast<int>((2.0f * seconds + 60.0f) * 50.0f);
        for (int i = 0; i < steps && e->m_rules && Bot(); ++i) {
            // A release belongs to the target flown at into the tick: the
            // brain may choose the next one in the tick it releases.
            const YActor* flownAt = bot->GetBrain()->m_target;
            platform::Clock::Advance(20);
            m_session.Tick();
            if (!e->m_rules || !Bot()) break;
            const int state = e->m_rules->m_state;
            YPlane* player = LocalPlane();
            if (!restocked && state == YGameRules::StateRun && player) {
                player->OnCommand(kBotRoundRestock, "", 1);
                EXPECT_EQ(player->m_balloons, 5) << "a restock gives five balloon units";
                restocked = true;
            }
            if (state < YGameRules::StateSecondRun) {
                droppedInFirstRun = bot->m_balloonsDropped;
                carried = bot->m_balloons;
            }
            if (bot->m_balloonsDropped > seenDropped) {
                releasedOn.push_back(flownAt);
                seenDropped = bot->m_balloonsDropped;
            }
            secondRun = secondRun || state == YGameRules::StateSecondRun;
            struck = std::max(struck, TargetsStruckByBot());
            // A crash in the second run beside a board is one into it.
            const bool crashing = bot->m_crashState != YPlane::CrashNone && bot->m_crashState != YPlane::CrashStall;
            if (crashing && !wasCrashing && state == YGameRules::StateSecondRun &&
                NearestTargetAway(bot->m_position) < kBesideBoard)
                ++boardCrashes;
            wasCrashing = crashing;
            EXPECT_TRUE(std::isfinite(bot->m_position.x) && std::isfinite(bot->m_position.y) &&
                        std::isfinite(bot->m_position.z));
            if (state >= YGameRules::StateOver || e->m_celebrating) {
                over = true;
                break;
            }
        }
        const int dropped = bot->m_balloonsDropped - droppedInFirstRun;
        printf("balloon level %d: carried %d balloons into the second run, dropped %d, %d targets struck, %d crashes "
               "at boards\n",
               level, carried, dropped, struck, boardCrashes);
        EXPECT_TRUE(restocked);
        EXPECT_TRUE(secondRun) << "the player's balloon units take the round into its second run";
        EXPECT_TRUE(over) << "the round reaches its result";
        EXPECT_EQ(droppedInFirstRun, 0) << "no bomb in the first run";
        EXPECT_GT(carried, 0) << "the bot popped balloons in the first run";
        EXPECT_GE(dropped, 1) << "the bot bombs in the second run";
        EXPECT_LE(dropped, carried) << "with the balloons it carried";
        EXPECT_GE(struck, 1) << "its bombs strike targets";
        EXPECT_EQ(boardCrashes, 0) << "and it clears the boards it bombs";
        for (size_t i = 0; i < releasedOn.size(); ++i) {
            EXPECT_NE(releasedOn[i], nullptr);
            EXPECT_NE(releasedOn[i], static_cast<const YActor*>(bot)) << "released with a target only";
            for (size_t j = 0; j < i; ++j) EXPECT_NE(releasedOn[i], releasedOn[j]) << "one release per target";
        }
        m_session.Action(YGameSession::ActionEnd);
    }
}
// Against a player's plane in the air (held 15 m above its start, where a
// player circling overhead would be) the dogfight bots from skill 2 up close
// within their fire range and fire at it. (A plane left standing on the
// ground is dived on: the growth test's parked rounds.)
TEST_F(BotRound, DogfightBotsCloseOnAPlayerInTheAirAndFire)
{
    for (int level = 4; level <= 9; ++level) {
        SCOPED_TRACE(level);
        srand(static_cast<unsigned>(level + 1));
        Begin(1, "dogfight", level);
        YBotPlane* bot = Bot();
        YPlane* player = LocalPlane();
        ASSERT_NE(bot, nullptr);
        ASSERT_NE(player, nullptr);
        const YVector overhead = player->m_position + YVector(0.0f, 15.0f, 0.0f);
        const float seconds = RoundSeconds("dogfight" + std::to_string(level) + ".rcs");
        float closest = 1e9f;
        int chased = 0;
        bool over = false;
        int postSeconds = 0;
        for (int i = 0; i < static_cast<int>((seconds + 60.0f) * 50.0f) && e->m_rules && Bot(); ++i) {
            platform::Clock::Advance(20);
            // Held up there until the bot has shot it down.
            if (e->m_rules->m_state == YGameRules::StateRun && player->m_hitCount < 5) {
                player->m_position = overhead;
                player->m_velocity = YVector();
            }
            m_session.Tick();
            if (!e->m_rules || !Bot()) break;
            closest = std::min(closest, player->m_position.FastDistance(bot->m_position));
            chased += bot->GetBrain()->m_target == player;
            ASSERT_TRUE(std::isfinite(bot->m_position.x) && std::isfinite(bot->m_position.y) &&
                        std::isfinite(bot->m_position.z));
            if (const auto* rules = dynamic_cast<const YDogFightRules*>(e->m_rules)) postSeconds = rules->m_postSeconds;
            if (e->m_rules->m_state >= YGameRules::StateOver || e->m_celebrating) {
                over = true;
                break;
            }
        }
        // Brought down, the player leaves the bot its round score: the
        // seconds left and four a hit it had to spare, times five.
        if (player->m_hitCount >= 5) {
            const int score = (postSeconds + (5 - bot->m_hitCount) * 4) * 5;
            EXPECT_GE(BotEntry(YGameRules::TableDogfight, score), 0) << "the bot's " << score << " is in the table";
        }
        printf("dogfight level %d, player overhead: closest %.1f m, fired %d, player hit %d times\n", level, closest,
               bot->m_paintballsFired, player->m_hitCount);
        EXPECT_GT(chased, 0) << "the player's plane is its target";
        EXPECT_LT(closest, YBotAI::kSkills[bot->GetSkill()].fireRange) << "it closes within its fire range";
        EXPECT_GE(bot->m_paintballsFired, 1) << "and fires";
        EXPECT_TRUE(over) << "the round reaches its result";
        m_session.Action(YGameSession::ActionEnd);
    }
}
// Diving on a player with the grass ahead, from any bank (on its back too)
// a rival pulls out: its wings roll level one way, the shorter way, and
// never back (past the back too it keeps the side it took), and then the
// nose comes up over the horizon, clear of the grass. Every level, from each
// bank of the table either way, nose 40, 50 and 60 degrees down, 8, 10 and
// 12 m up, 14 m short of the player: a player parked on the grass (a plane
// on the ground, dived on by the attack), and one held 3 m up (a plane in
// the air, which only the dive itself tells it to pull out from). The
// round's clock, the player's hits and the rival's paint balls are set back
// before each dive, so that one round flies a level's table. A failing dive
// prints its frames.
TEST_F(BotRound, ARivalPullsOutOfItsDiveFromAnyBankTheShorterWay)
{
    const float kRolls[] = {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 120.0f, -120.0f,
                            150.0f, -150.0f, 170.0f, -170.0f, 179.0f, -179.0f, 180.0f};
    const float kDives[] = {40.0f, 50.0f, 60.0f};
    const float kHeights[] = {8.0f, 10.0f, 12.0f};
    const float kHeldUp = 3.0f;
    // The lowest over the grass of each dive and height, over the banks and levels.
    float lowestOf[3][3] = {{1e9f, 1e9f, 1e9f}, {1e9f, 1e9f, 1e9f}, {1e9f, 1e9f, 1e9f}};
    for (bool held : {false, true})
        for (int level = 0; level <= 9; ++level) {
            ASSERT_TRUE(AfterTheParkedPlayer(level, 11));
            YPlane* player = LocalPlane();
            const YVector parked = player->m_position;
            const int ammo = Bot()->m_ammo;
            for (int d = 0; d < 3; ++d)
                for (int up = 0; up < 3; ++up)
                    for (float roll : kRolls) {
                        const float dive = kDives[d], height = kHeights[up];
                        char name[128];
                        snprintf(name, sizeof name, "level %d, player %s, dive %.0f, %.0f m up, bank %.0f", level,
                                 held ? "held up" : "parked", dive, height, roll);
                        SCOPED_TRACE(name);
                        ASSERT_TRUE(e->m_rules && Bot() && e->m_rules->m_state == YGameRules::StateRun);
                        FreshChase(ammo);
                        auto hold = [&] {
                            if (!held) return;
                            player->m_position = parked + YVector(0.0f, kHeldUp, 0.0f);
                            player->m_velocity = YVector();
                        };
                        hold();
                        ASSERT_TRUE(PlaceBot(14.0f, 90.0f, height, -dive, roll));
                        YBotPlane* bot = Bot();
                        // A fresh look ahead from the new place.
                        bot->GetBrain()->m_nextLookAhead = 0;
                        bool pulling = false, levelled = false, climbing = false, crashed = false;
                        // Degrees rolled from the placed bank (either way round), the way
                        // it first rolled (+1 the bank growing, -1 shrinking, 0 not yet),
                        // the furthest that way, and how far it came back from there
                        // before the wings were level.
                        float last = FoldAngle180(bot->m_angles.z), rolled = 0.0f, furthest = 0.0f, back = 0.0f;
                        int way = 0;
                        float lowest = 1e9f;
                        int climbed = 0;
                        std::ostringstream frames;
                        for (int i = 0; i < 4 * 50 && e->m_rules && Bot() && !(climbed >= 25 && !Bot()->GetBrain()->m_pullingOut);
                             ++i) {
                            platform::Clock::Advance(20);
                            hold();
                            m_session.Tick();
                            bot = Bot();
                            if (!bot || !e->m_rules) break;
                            const YBotAI* brain = bot->GetBrain();
                            pulling = pulling || brain->m_pullingOut || brain->m_recovering;
                            crashed = crashed ||
                                      (bot->m_crashState != YPlane::CrashNone && bot->m_crashState != YPlane::CrashStall);
                            const float h = bot->m_position.y - e->m_world->TerrainHeightAt(bot->m_position.x, bot->m_position.z);
                            lowest = std::min(lowest, h);
                            const float now = FoldAngle180(bot->m_angles.z), pitch = FoldAngle180(bot->m_angles.x);
                            rolled += FoldAngle180(now - last);
                            last = now;
                            if (!levelled && !way && std::fabs(rolled) > 1.0f) way = rolled > 0.0f ? 1 : -1;
                            if (!levelled && way) {
                                furthest = std::max(furthest, way * rolled);
                                back = std::max(back, furthest - way * rolled);
                            }
                            levelled = levelled || std::fabs(now) < 5.0f;
                            climbing = climbing || (levelled && pitch > 0.0f && std::fabs(now) < 45.0f);
                            climbed += climbing;
                            frames << std::fixed << std::setprecision(1) << i * 0.02f << " s: " << h << " m up, pitch "
                                   << pitch << ", bank " << now << (brain->m_pullingOut ? ", pulling out" : "") << "\n";
                        }
                        lowestOf[d][up] = std::min(lowestOf[d][up], lowest);
                        EXPECT_TRUE(pulling) << "the dive starts a pull-out";
                        EXPECT_LT(back, 0.5f) << "degrees the roll went back before the wings came level";
                        // Short of the back, the shorter way shrinks the bank.
                        if (std::fabs(roll) >= 5.0f && std::fabs(roll) < 180.0f) {
                            EXPECT_EQ(way * (roll > 0.0f ? 1 : -1), -1) << "it rolls level the shorter way";
                        }
                        EXPECT_TRUE(levelled) << "the wings come level";
                        EXPECT_TRUE(climbing) << "and the nose comes up over the horizon";
                        EXPECT_FALSE(crashed);
                        EXPECT_GT(lowest, 1.0f) << "metres over the grass at the lowest";
                        if (HasFailure()) {
                            printf("%s:\n%s", name, frames.str().c_str());
                            return;
                        }
                    }
            m_session.Action(YGameSession::ActionEnd);
        }
    for (int d = 0; d < 3; ++d)
        printf("dive %.0f from 8, 10, 12 m: at the lowest %.1f, %.1f, %.1f m over the grass\n", kDives[d],
               lowestOf[d][0], lowestOf[d][1], lowestOf[d][2]);
}
// Chasing a player beyond a tall board, at the board's own height, a rival
// turns and evades without striking it (a slow rival turned back into one
// beside it, its wing struck): every level, put 30, 40 or 50 m before the
// board of the round whose top stands highest, 3 m under that top, at its
// own speed, heading for the player held 3 m up 60 m beyond the board,
// straight or 30 degrees either side, wings level or banked 90 degrees
// either way, flies 15 s. Each level comes within the look-ahead's reach of
// the board.
// A failing placement prints its frames.
TEST_F(BotRound, ARivalChasingBeyondATallBoardDoesNotStrikeIt)
{
    const float kAways[] = {30.0f, 40.0f, 50.0f};
    const float kAsides[] = {0.0f, 30.0f, -30.0f};
    const float kBanks[] = {0.0f, 90.0f, -90.0f};
    const float kBeyond = 60.0f, kHeldUp = 3.0f, kUnderTop = 3.0f;
    const DWORD kFaceTraces = 0x28;  // the faces of model actors
    const float kNear = YBotAI::kProbeLength;  // metres from the board's foot: within the look-ahead's reach
    for (int level = 0; level <= 9; ++level) {
        ASSERT_TRUE(AfterTheParkedPlayer(level, 11));
        // The tallest board: the highest level trace across its face that
        // meets it.
        const YTarget* board = nullptr;
        float top = 0.0f;
        for (POSITION at = e->m_targets ? e->m_targets->GetHeadPosition() : nullptr; at;) {
            const YTarget* target = e->m_targets->GetNext(at);
            if (!target) continue;
            const YVector across = YBotAI::BoardNormal(target) * 30.0f;
            for (float up = 40.0f; up > 0.0f; up -= 0.5f) {
                const YVector middle = target->m_position + YVector(0.0f, up, 0.0f);
                YVector from = middle - across;
                if (e->m_world->LineTrace(nullptr, from, middle + across, 0.0f, 0.0f, kFaceTraces, false)) continue;
                const YTraceResult* hit = e->m_world->GetTraceHit();
                if (!hit || hit->m_hitObject != target) continue;
                const float height = middle.y - e->m_world->TerrainHeightAt(middle.x, middle.z);
                if (height > top) {
                    top = height;
                    board = target;
                }
                break;
            }
        }
        ASSERT_NE(board, nullptr) << "Meadow has boards";
        ASSERT_GT(top, 10.0f) << "a tall one";
        const YVector normal = YBotAI::BoardNormal(board);
        const int ammo = Bot()->m_ammo;
        // The player beyond the board, held in the air.
        YVector beyond = board->m_position - normal * kBeyond;
        beyond.y = e->m_world->TerrainHeightAt(beyond.x, beyond.z) + kHeldUp;
        float nearestOfLevel = 1e9f;
        int evasions = 0;
        for (float away : kAways)
            for (float aside : kAsides)
                for (float bank : kBanks) {
                    char name[128];
                    snprintf(name, sizeof name, "level %d, %.0f m before the board, %.0f degrees aside, bank %.0f",
                             level, away, aside, bank);
                    SCOPED_TRACE(name);
                    ASSERT_TRUE(e->m_rules && Bot() && e->m_rules->m_state == YGameRules::StateRun);
                    FreshChase(ammo);
                    HoldPlayer(beyond);
                    YVector at = board->m_position + normal * away;
                    at.y = e->m_world->TerrainHeightAt(board->m_position.x, board->m_position.z) + top - kUnderTop;
                    const YVector toPlayer = YBotAI::AimAngles(at, YVector(), beyond);
                    ASSERT_TRUE(PutRival(at, YVector(0.0f, WrapAngle360(toPlayer.y + aside), WrapAngle360(bank))));
                    YBotPlane* bot = Bot();
                    bool struck = false, evading = false;
                    float nearest = 1e9f;
                    std::ostringstream frames;
                    for (int i = 0; i < 15 * 50 && e->m_rules && Bot(); ++i) {
                        platform::Clock::Advance(20);
                        HoldPlayer(beyond);
                        m_session.Tick();
                        bot = Bot();
                        if (!bot || !e->m_rules) break;
                        struck = struck ||
                                 (bot->m_crashState != YPlane::CrashNone && bot->m_crashState != YPlane::CrashStall);
                        const YVector d = bot->m_position - board->m_position;
                        nearest = std::min(nearest, std::sqrt(d.x * d.x + d.z * d.z));
                        evading = evading || bot->GetBrain()->m_evading;
                        frames << std::fixed << std::setprecision(1) << i * 0.02f << " s: " << d.Dot(normal)
                               << " m before the board, " << bot->m_position.y - board->m_position.y
                               << " m over its foot, heading " << bot->m_angles.y << ", pitch "
                               << FoldAngle180(bot->m_angles.x) << ", bank " << FoldAngle180(bot->m_angles.z)
                               << (bot->GetBrain()->m_evading ? ", evading" : "") << "\n";
                        if (struck) break;
                    }
                    EXPECT_FALSE(struck) << "the rival struck the board (" << nearest << " m from its foot at the nearest)";
                    if (HasFailure()) {
                        printf("%s:\n%s", name, frames.str().c_str());
                        return;
                    }
                    nearestOfLevel = std::min(nearestOfLevel, nearest);
                    evasions += evading;
                }
        printf("level %d: board top %.1f m up, nearest %.1f m from its foot, evading in %d of 27\n", level, top,
               nearestOfLevel, evasions);
        EXPECT_LT(nearestOfLevel, kNear) << "level " << level << " came near the board";
        m_session.Action(YGameSession::ActionEnd);
    }
}
// A rival that takes off with a board close ahead does not lift off into it:
// at every level, put on the grass before the start signal 8 or 12 m before
// the face of each of Meadow's boards, heading at it, straight on and 5 m
// to either side of its middle, it takes off, and neither the take-off nor
// the climb away from it strikes the board; nor does it crash in its attack
// on the player sitting at its start, up to 25 s after the start signal (a
// board ahead is turned from, not pulled up at). It starts within the
// look-ahead's reach of each.
TEST_F(BotRound, ARivalTakingOffTowardABoardCloseAheadDoesNotStrikeIt)
{
    const float kAways[] = {8.0f, 12.0f};
    const float kAsides[] = {0.0f, 5.0f, -5.0f};
    const float kFlown = 25.0f;  // seconds after the start signal
    const float kClimbAway = 3.0f;  // seconds after the take-off
    int cases = 0;
    for (int level = 0; level <= 9; ++level) {
        platform::Seed::Fix(kFixedSeed);
        Begin(1, "dogfight", level);
        std::vector<const YTarget*> boards;
        for (POSITION at = e->m_targets ? e->m_targets->GetHeadPosition() : nullptr; at;)
            if (const YTarget* target = e->m_targets->GetNext(at)) boards.push_back(target);
        m_session.Action(YGameSession::ActionEnd);
        ASSERT_FALSE(boards.empty()) << "Meadow has boards";
        for (size_t b = 0; b < boards.size(); ++b)
            for (float away : kAways)
                for (float aside : kAsides) {
                    char name[128];
                    snprintf(name, sizeof name, "level %d, board %d, %.0f m before it, %.0f m aside", level,
                             static_cast<int>(b), away, aside);
                    SCOPED_TRACE(name);
                    platform::Seed::Fix(kFixedSeed);
                    Begin(1, "dogfight", level);
                    const YTarget* board = nullptr;
                    size_t k = 0;
                    for (POSITION at = e->m_targets ? e->m_targets->GetHeadPosition() : nullptr; at; ++k) {
                        const YTarget* target = e->m_targets->GetNext(at);
                        if (k == b) board = target;
                    }
                    YBotPlane* bot = Bot();
                    ASSERT_TRUE(board && bot && e->m_rules && e->m_rules->m_state < YGameRules::StateRun);
                    const YVector normal = YBotAI::BoardNormal(board);
                    const YVector along(-normal.z, 0.0f, normal.x);
                    PutOnTheGrass(bot, board->m_position + normal * away + along * aside,
                                  board->m_position + along * aside);
                    bool struck = false, later = false;
                    int airborneAt = -1;
                    float highest = 0.0f, nearest = 1e9f;
                    std::ostringstream frames;
                    for (int i = 0; i < 60 * 50 && e->m_rules && Bot(); ++i) {
                        platform::Clock::Advance(20);
                        m_session.Tick();
                        bot = Bot();
                        if (!bot || !e->m_rules) break;
                        if (e->m_rules->m_state >= YGameRules::StateRun &&
                            e->m_gameClock - e->m_rules->m_phaseStart > static_cast<uint32_t>(kFlown * 1000.0f))
                            break;
                        const bool crashing =
                            bot->m_crashState != YPlane::CrashNone && bot->m_crashState != YPlane::CrashStall;
                        if (bot->GetBrain()->m_takeOffs >= 1 && airborneAt < 0) airborneAt = i;
                        // The take-off and the climb away from it; what it
                        // flies after is the chase's.
                        if (airborneAt >= 0 && i - airborneAt > kClimbAway * 50) {
                            later = later || crashing;
                            if (crashing) break;
                            continue;
                        }
                        struck = crashing;
                        const YVector d = bot->m_position - board->m_position;
                        nearest = std::min(nearest, std::sqrt(d.x * d.x + d.z * d.z));
                        highest = std::max(highest, bot->m_position.y - e->m_world->TerrainHeightAt(
                                                                            bot->m_position.x, bot->m_position.z));
                        if (i % 10 == 0)
                            frames << std::fixed << std::setprecision(1) << i * 0.02f << " s: " << d.Dot(normal)
                                   << " m before the board, " << bot->m_position.y - board->m_position.y
                                   << " m over its foot, heading " << bot->m_angles.y << ", pitch "
                                   << FoldAngle180(bot->m_angles.x) << "\n";
                        if (struck) break;
                    }
                    EXPECT_FALSE(struck) << "the rival struck the board (" << nearest << " m from it at the nearest)";
                    EXPECT_FALSE(later) << "the rival crashed in its attack after the take-off";
                    EXPECT_GT(highest, 5.0f) << "it took off";
                    EXPECT_LT(nearest, YBotAI::kProbeLength) << "it started within the look-ahead's reach";
                    ++cases;
                    m_session.Action(YGameSession::ActionEnd);
                    if (HasFailure()) {
                        printf("%s:\n%s", name, frames.str().c_str());
                        return;
                    }
                }
    }
    printf("take-offs toward a board: %d, none struck it nor crashed in the attack after\n", cases);
}

// Placed at the speeds it flies, slow (its least control speed) and fast
// (its top air speed, and at the levels whose throttle closes on a plane
// above full, the fastest that drives it), in every state the table names,
// the rival never crashes where a judge that knows nothing of its guard
// says it could be saved. One level of each skill, after the parked player:
// - dives of 30 to 90 degrees from 6 to 20 m, banked up to +-180, rolling
//   at 90 degrees a second toward more bank or not at entry;
// - pull-outs beside one board of each kind, 2, 4 or 6 m out before its face
//   or behind it, 2 m over its top or halfway up, diving 30 or 60 degrees,
//   banked 60 toward it, 60 away or level;
// - climbing and diving turns beside each, 3 or 5 m out, halfway up, 20
//   degrees up or down, banked 60 toward it.
// Each placement flies 4 s. The counts: placements, those the judge calls
// unsavable, crashes (none savable).
TEST_F(BotRound, PlacedAtItsOwnSpeedsTheRivalNeverCrashesWhereItCouldBeSaved)
{
    Tally tally;
    for (int level : {0, 2, 4, 6, 9}) {
        ASSERT_TRUE(AfterTheParkedPlayer(level, 11));
        const std::vector<float> speeds = PlacementSpeeds();
        // Dives, 30 m short of the parked player, heading at it.
        ASSERT_TRUE(DivesAtTheParkedPlayer(level, {6.0f, 10.0f, 14.0f, 20.0f}, speeds, tally));
        // Beside one board of each kind.
        for (const YTarget* board : BoardsOfEachKind()) {
            const YVector normal = YBotAI::BoardNormal(board);
            const YVector along(-normal.z, 0.0f, normal.x);
            const float foot = e->m_world->TerrainHeightAt(board->m_position.x, board->m_position.z);
            const Extent extent = BoardExtent(board);
            const std::string what =
                "level " + std::to_string(level) + ", board of " + std::to_string(board->m_points) + " points";
            ASSERT_TRUE(PullOutsBeside(what, board->m_position, normal, extent, tally));
            const float heading = YBotAI::AimAngles(YVector(), YVector(), along).y;
            for (float side : {1.0f, -1.0f})
                for (float speed : speeds) {
                    const float toBoard =
                        YBotAI::AimAngles(YVector(), YVector(0.0f, heading, 0.0f), normal * -side).y;
                    const float toward = toBoard > 0.0f ? -60.0f : 60.0f;
                    for (float gap : {3.0f, 5.0f})
                        for (float pitch : {20.0f, -20.0f}) {
                            char name[192];
                            snprintf(name, sizeof name, "%s, %s, %.0f m out, turn %.0f, %.2f m/s", what.c_str(),
                                     side > 0.0f ? "before its face" : "behind it", gap, pitch, speed);
                            YVector at = board->m_position +
                                         normal * (side > 0.0f ? extent.front + gap : extent.back - gap) -
                                         along * extent.end;
                            at.y = foot + 0.5f * extent.top;
                            ASSERT_TRUE(FlyJudged(name, at, YVector(pitch, heading, toward), speed, YVector(), tally));
                        }
                }
        }
        m_session.Action(YGameSession::ActionEnd);
    }
    printf("placed at its own speeds: %d placements, %d the judge calls unsavable, %d crashes (%d of them unsavable)\n",
           tally.placements, tally.unsavable, tally.crashes, tally.unsavableCrashes);
    EXPECT_GT(tally.placements, 0);
}

// Below the dive table's floor: placed as in it (30 m short of the parked
// player, heading at it, dives of 30 to 90 degrees at banks to 180, rolling
// or not, at each speed) but 2, 3 or 4 m over the open grass, at levels 0,
// 2, 4 and 6, the rival never crashes where the judge says it could be
// saved. The counts printed.
TEST_F(BotRound, PlacedLowOverOpenGrassTheRivalNeverCrashesWhereItCouldBeSaved)
{
    Tally tally;
    for (int level : {0, 2, 4, 6}) {
        ASSERT_TRUE(AfterTheParkedPlayer(level, 11));
        const std::vector<float> speeds = PlacementSpeeds();
        ASSERT_TRUE(DivesAtTheParkedPlayer(level, {2.0f, 3.0f, 4.0f}, speeds, tally));
        m_session.Action(YGameSession::ActionEnd);
    }
    printf("placed low over open grass: %d placements, %d the judge calls unsavable, %d crashes (%d of them "
           "unsavable)\n",
           tally.placements, tally.unsavable, tally.crashes, tally.unsavableCrashes);
    EXPECT_GT(tally.placements, 0);
}

// The speeds the rival flies, and no others, are the placements' own: at
// each level, chasing a plane flying away at its top air speed out of the
// rival's reach, the rival comes up to the fastest its own throttle drives
// it (at least its top air speed; more at the levels that close on a plane
// as fast as themselves) and never flies faster; the fixture places it at
// its least control speed and at that fastest, and refuses a speed a little
// below the one or above the other.
TEST_F(BotRound, TheRivalIsPlacedOnlyAtSpeedsItFlies)
{
    for (int level : {0, 2, 4, 6, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(AfterTheParkedPlayer(level, 11));
        YBotPlane* bot = Bot();
        YPlane* player = LocalPlane();
        const YClientPhysics* h = bot->GetHandling();
        const float fastest = FastestSpeed();
        EXPECT_GE(fastest, h->m_topAirSpeed - 0.001f);
        // The player 60 m ahead of the rival and 30 m over the start, flying
        // on at its top air speed, the rival after it.
        const YVector ahead = YVector(0.0f, bot->m_angles.y, 0.0f).FromAngles();
        YVector at = bot->m_position + ahead * 60.0f;
        at.y = player->m_startPosition.y + 30.0f;
        const float top = player->GetHandling()->m_topAirSpeed;
        float most = 0.0f;
        for (int i = 0; i < 30 * 50 && e->m_rules && Bot(); ++i) {
            at += ahead * (top * 0.02f);
            player->m_position = at;
            player->m_angles = YVector(0.0f, bot->m_angles.y, 0.0f);
            player->m_velocity = ahead * top;
            player->m_flagsB &= ~YActor::FlagOnGround;
            platform::Clock::Advance(20);
            m_session.Tick();
            if (!Bot() || Bot()->IsCrashingOrDown()) break;
            most = std::max(most, Bot()->GetSpeed());
        }
        printf("level %d: fastest its throttle drives it %.3f m/s (top air speed %.2f), flown at most %.3f\n", level,
               fastest, h->m_topAirSpeed, most);
        EXPECT_NEAR(most, fastest, 0.01f) << "chasing a plane as fast as itself out of reach";
        // Placed at each end of its speeds, and refused just outside them.
        const YVector over = Bot()->m_position;
        const struct {
            float speed;
            bool placed;
        } cases[] = {{h->m_minControlSpeed, true}, {fastest, true}, {h->m_minControlSpeed - 0.05f, false},
                     {fastest + 0.05f, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.speed) + " m/s");
            bool placed = true;
            if (c.placed)
                placed = PutRivalState(over, YVector(), c.speed);
            else
                EXPECT_NONFATAL_FAILURE(placed = PutRivalState(over, YVector(), c.speed), "outside its speeds");
            EXPECT_EQ(c.placed, placed);
        }
        m_session.Action(YGameSession::ActionEnd);
    }
}

// Beside each kind of thing standing on the map that the plane's own sweep
// strikes (the boards aside: the models placed with the map, the trees), the
// rival placed as beside a board (the pull-outs above) never crashes where
// the judge says it could be saved. Every model placed with the map is
// listed, and those the sweep meets are the hangar, the barn and the board
// by the field; the windsock and the trees it passes through. The same
// levels; the counts printed.
TEST_F(BotRound, PlacedBesideEachTallObjectTheRivalNeverCrashesWhereItCouldBeSaved)
{
    Tally tally;
    std::vector<std::string> struck, passed;
    for (int level : {0, 2, 4, 6, 9}) {
        ASSERT_TRUE(AfterTheParkedPlayer(level, 11));
        const std::vector<Standing> standing = TallObjectsOfEachKind();
        ASSERT_FALSE(standing.empty()) << "the map's models and trees are listed";
        for (const Standing& thing : standing) {
            const Extent extent = StandingExtent(thing);
            const bool met = extent.top > 0.0f;
            if (level == 0) (met ? struck : passed).push_back(thing.kind);
            if (!met) continue;
            ASSERT_TRUE(PullOutsBeside("level " + std::to_string(level) + ", " + thing.kind, thing.place,
                                       YVector(1.0f, 0.0f, 0.0f), extent, tally, kDiveFloor));
        }
        m_session.Action(YGameSession::ActionEnd);
    }
    auto named = [](const std::vector<std::string>& kinds) {
        std::string line;
        for (const std::string& kind : kinds) line += (line.empty() ? "" : ", ") + kind;
        return line;
    };
    printf("standing on the map, struck by the sweep: %s; passed through: %s\n", named(struck).c_str(),
           named(passed).c_str());
    printf("beside them at its own speeds: %d placements, %d the judge calls unsavable, %d crashes (%d of them "
           "unsavable)\n",
           tally.placements, tally.unsavable, tally.crashes, tally.unsavableCrashes);
    EXPECT_GE(struck.size(), 2u) << "more than one kind stands in the way";
}

// On the grass before its take-off, 8 or 12 m before the face of any of
// Meadow's boards and heading at it (straight on or 5 m to either side of its
// middle), the rival's look-ahead finds the way ahead blocked: along the
// climb it lifts off on as well as straight ahead, for a board standing
// higher than the nose. Without it, it lifts off at the board.
TEST_F(BotRound, OnTheGrassTheLookAheadFindsABoardUpTheLineOfItsClimb)
{
    platform::Seed::Fix(kFixedSeed);
    Begin(1, "dogfight", 0);
    YBotPlane* bot = Bot();
    ASSERT_TRUE(bot && e->m_rules && e->m_rules->m_state < YGameRules::StateRun);
    YBotAI* brain = bot->GetBrain();
    int looks = 0, raised = 0;
    for (POSITION p = e->m_targets ? e->m_targets->GetHeadPosition() : nullptr; p;) {
        const YTarget* board = e->m_targets->GetNext(p);
        if (!board) continue;
        const YVector normal = YBotAI::BoardNormal(board);
        const YVector along(-normal.z, 0.0f, normal.x);
        for (float away : {8.0f, 12.0f})
            for (float aside : {0.0f, 5.0f, -5.0f}) {
                SCOPED_TRACE("board of " + std::to_string(board->m_points) + " points, " + std::to_string(away) +
                             " m before it, " + std::to_string(aside) + " m aside");
                const YVector at = PutOnTheGrass(bot, board->m_position + normal * away + along * aside,
                                                 board->m_position + along * aside);
                bot->m_flagsB |= YActor::FlagOnGround;
                bot->m_nearTarget = 1;
                brain->m_takingOff = 1;
                brain->m_evadeWanted = 0;
                const uint32_t bits = brain->TerrainLookAhead();
                EXPECT_TRUE(bits & YBotAI::ObstacleAhead) << bits;
                // Straight ahead alone, from the nose, the trace runs under it.
                YVector from = bot->m_position;
                raised += e->m_world->LineTrace(bot, from, at + bot->m_angles.FromAngles() * YBotAI::kProbeLength, 0.0f,
                                                0.0f, 0x15C) != 0;
                ++looks;
            }
    }
    printf("looks from the grass before a board: %d, %d of them under a board standing above the nose\n", looks, raised);
    EXPECT_GT(raised, 0) << "some board stands higher than the nose";
    m_session.Action(YGameSession::ActionEnd);
}

// A rival diving in a tight turn low beside a board, turning toward it,
// does not strike it: at every level, beside one board of each kind, in
// front of its face or behind its back, 5 or 7 m out from it, abreast its
// near end and heading along it at its own speed, 11 or 14 m up, nose 10
// or 20 degrees down, banked 60 or 90 degrees toward it, chasing a player
// held 40 m beyond the board's other side, it flies 8 s without a crash
// (960 placements). A failing placement prints its frames.
TEST_F(BotRound, ARivalInALowDivingTurnBesideABoardDoesNotStrikeIt)
{
    const float kGaps[] = {5.0f, 7.0f};
    const float kHeights[] = {11.0f, 14.0f};
    const float kDives[] = {10.0f, 20.0f};
    const float kBanks[] = {60.0f, 90.0f};
    const float kBeyond = 40.0f, kHeldUp = 3.0f, kFlown = 8.0f;
    const int cases = PlaceBesideEachKindOfBoard([&](int level, const BoardFrame& f, int ammo, int& placed) {
        for (float side : {1.0f, -1.0f})
            for (float gap : kGaps)
                for (float height : kHeights)
                    for (float dive : kDives)
                        for (float bank : kBanks) {
                            char name[160];
                            snprintf(name, sizeof name,
                                     "level %d, board of %d points, %s, %.0f m out, %.0f m up, dive %.0f, bank %.0f",
                                     level, f.board->m_points, side > 0.0f ? "before its face" : "behind it", gap,
                                     height, dive, bank);
                            SCOPED_TRACE(name);
                            if (!(e->m_rules && Bot() && e->m_rules->m_state == YGameRules::StateRun)) {
                                ADD_FAILURE() << "the round runs";
                                return false;
                            }
                            FreshChase(ammo);
                            YVector beyond = f.board->m_position - f.normal * (side * kBeyond);
                            beyond.y = e->m_world->TerrainHeightAt(beyond.x, beyond.z) + kHeldUp;
                            HoldPlayer(beyond);
                            const float out = side > 0.0f ? f.extent.front + gap : f.extent.back - gap;
                            YVector at = f.board->m_position + f.normal * out - f.along * f.extent.end;
                            at.y = f.foot + height;
                            const float heading = YBotAI::AimAngles(at, YVector(), at + f.along).y;
                            // Banked toward the board: the bank that swings the nose its way.
                            const float toBoard =
                                YBotAI::AimAngles(at, YVector(0.0f, heading, 0.0f), f.board->m_position).y;
                            const float roll = toBoard > 0.0f ? -bank : bank;
                            if (!PutRival(at, YVector(WrapAngle360(-dive), WrapAngle360(heading), WrapAngle360(roll))))
                                return false;
                            ++placed;
                            if (!FliesClearBesideBoard(f.board, beyond, kFlown, name)) return false;
                        }
        return true;
    });
    printf("low diving turns toward a board: %d, none crashed\n", cases);
}
// A rival climbing in a slow turn beside a board, its aim behind it on the
// board's side, turns about without striking the board: at every level, beside
// one board of each kind, before its face or behind its back, 5 or 6 m out,
// abreast its near end and heading along it or 10 or 20 degrees toward it at
// its own speed, 3 or 6 m under its top, nose 15 or 30 degrees up, banked 60
// or 75 degrees toward it, chasing a player held 30 m back and 10 m beyond
// the board, it flies 8 s without a crash. A failing placement prints its
// frames.
TEST_F(BotRound, ARivalClimbingBesideABoardWithItsAimBehindTurnsFromIt)
{
    struct Placement {
        float side, gap, under, toward, bank, climb;
    };
    std::vector<Placement> placements;
    for (float side : {1.0f, -1.0f})
        for (float gap : {5.0f, 6.0f})
            for (float under : {3.0f, 6.0f})
                for (float toward : {0.0f, 10.0f, 20.0f})
                    for (float bank : {60.0f, 75.0f})
                        for (float climb : {15.0f, 30.0f}) placements.push_back({side, gap, under, toward, bank, climb});
    const float kBack = 30.0f, kBeyond = 10.0f, kHeldUp = 3.0f, kFlown = 8.0f;
    int boards = 0;
    const int cases = PlaceBesideEachKindOfBoard([&](int level, const BoardFrame& f, int ammo, int& placed) {
        ++boards;
        for (const Placement& p : placements) {
            char name[192];
            snprintf(name, sizeof name,
                     "level %d, board of %d points, %s, %.0f m out, %.0f m under its top, %.0f degrees toward it, "
                     "bank %.0f, climb %.0f",
                     level, f.board->m_points, p.side > 0.0f ? "before its face" : "behind it", p.gap, p.under,
                     p.toward, p.bank, p.climb);
            SCOPED_TRACE(name);
            if (!(e->m_rules && Bot() && e->m_rules->m_state == YGameRules::StateRun)) {
                ADD_FAILURE() << "the round runs";
                return false;
            }
            const float height = f.extent.top - p.under;
            if (height < 5.0f) continue;
            FreshChase(ammo);
            const float out = p.side > 0.0f ? f.extent.front + p.gap : f.extent.back - p.gap;
            YVector at = f.board->m_position + f.normal * out - f.along * f.extent.end;
            at.y = f.foot + height;
            const float ahead = YBotAI::AimAngles(at, YVector(), at + f.along).y;
            // Turned toward the board, and banked so that the bank swings the nose its way.
            const float toBoard = YBotAI::AimAngles(at, YVector(0.0f, ahead, 0.0f), f.board->m_position).y;
            const float heading = ahead + (toBoard > 0.0f ? p.toward : -p.toward);
            const float roll = toBoard > 0.0f ? -p.bank : p.bank;
            YVector behind = at - f.along * kBack - f.normal * (p.side * (p.gap + kBeyond));
            behind.y = e->m_world->TerrainHeightAt(behind.x, behind.z) + kHeldUp;
            HoldPlayer(behind);
            if (!PutRival(at, YVector(WrapAngle360(p.climb), WrapAngle360(heading), WrapAngle360(roll)))) return false;
            ++placed;
            if (!FliesClearBesideBoard(f.board, behind, kFlown, name)) return false;
        }
        return true;
    });
    printf("slow climbing turns beside a board, the aim behind: %d, none crashed\n", cases);
    EXPECT_GT(2 * cases, static_cast<int>(placements.size()) * boards) << "most stand under the board's top";
}
// A bot flown into the ground crashes, restarts, takes off again and flies on
// after its target.
TEST_F(BotRound, ACrashedBotRestartsAndCarriesOn)
{
    for (int type : {2, 1}) {
        SCOPED_TRACE(type);
        srand(9);
        Begin(type, type == 2 ? "airrace" : "dogfight", 8);
        YBotPlane* bot = Bot();
        ASSERT_NE(bot, nullptr);
        YActorWorld* world = e->m_world;
        ASSERT_NE(world, nullptr);
        bool crashed = false;
        int takeOffsAtCrash = 0, restartsAtCrash = 0;
        float highestAfter = 0.0f, crashAt = 0.0f;
        bool chasingAfter = false;  // a target of its own after the new take-off
        for (int i = 0; i < 120 * 50 && e->m_rules && Bot(); ++i) {
            platform::Clock::Advance(20);
            m_session.Tick();
            if (!e->m_rules || !Bot()) break;
            const float height = bot->m_position.y - world->TerrainHeightAt(bot->m_position.x, bot->m_position.z);
            ASSERT_TRUE(std::isfinite(height) && std::isfinite(bot->m_angles.x) && std::isfinite(bot->m_velocity.y));
            if (!crashed && bot->GetBrain()->m_takeOffs >= 1 && i * 0.02f > 25.0f) {
                // Nose down at 60 degrees, half a metre over the ground.
                takeOffsAtCrash = bot->GetBrain()->m_takeOffs;
                restartsAtCrash = static_cast<int>(bot->m_restarts);
                bot->m_position.y = world->TerrainHeightAt(bot->m_position.x, bot->m_position.z) + 0.5f;
                bot->m_angles = YVector(300.0f, bot->m_angles.y, 0.0f);
                bot->m_velocity = bot->m_angles.FromAngles() * 8.0f;
                crashed = true;
                crashAt = i * 0.02f;
                continue;
            }
            if (crashed && static_cast<int>(bot->m_restarts) > restartsAtCrash) {
                highestAfter = std::max(highestAfter, height);
                const YActor* target = bot->GetBrain()->m_target;
                if (bot->GetBrain()->m_takeOffs > takeOffsAtCrash && target && target != bot) chasingAfter = true;
            }
        }
        printf("type %d: crashed at %.0f s; restarts %d, take-offs %d, highest after the restart %.1f m\n", type, crashAt,
               static_cast<int>(bot->m_restarts) - restartsAtCrash, bot->GetBrain()->m_takeOffs, highestAfter);
        ASSERT_TRUE(crashed);
        EXPECT_GT(static_cast<int>(bot->m_restarts), restartsAtCrash) << "it restarts";
        EXPECT_GT(bot->GetBrain()->m_takeOffs, takeOffsAtCrash) << "and takes off again";
        EXPECT_GT(highestAfter, 5.0f) << "and flies on";
        EXPECT_TRUE(chasingAfter) << "after its target";
        m_session.Action(YGameSession::ActionEnd);
    }
}
namespace {

// The sweep's own seeds: for each level, player and start, the first n = 1,
// 2, ... of 200003 + 1009 n that puts the player on the start. The rule was
// fixed here before any round was played on it; a seed is never skipped for
// its outcome. BOT_SWEEP_SEEDS_A_START plays more of them (the first N a
// start) on top.
unsigned SweepSeed(int n) { return 200003u + 1009u * static_cast<unsigned>(n); }
const int kSweepCandidates = 200;
const int kSweepStarts = 4;

// Seeds that BOT_SWEEP_SEEDS names ("900001, 907002 ..."), each played from
// all four starts instead of the rule's; none without it. The rules such
// seeds are drawn by, each written before any round is played on it, and
// what each sweep found: docs/rival.md, "Seeds fixed before any round is
// played on them".
std::vector<unsigned> NamedSweepSeeds()
{
    std::vector<unsigned> seeds;
    for (int seed : NumbersFrom("BOT_SWEEP_SEEDS", 0, 1 << 30)) seeds.push_back(static_cast<unsigned>(seed));
    return seeds;
}

}  // namespace

// No level flies into the ground through its own flying: every level, from
// each of Meadow's four starts, against a player parked at its start, flying
// straight legs and circling, plays its two-minute dogfight without a crash
// of the rival (a crash while the player was down, after the round, does not
// happen either: the rounds end at their result). Its own seeds put the
// player on each start; seeds from BOT_SWEEP_SEEDS are each played from all
// four, both planes moved onto the start before the start signal, and
// BOT_SWEEP_LEVELS ("0 1 2") plays only those levels, so that the sweep can
// run in pieces side by side.
TEST_F(BotRound, NoLevelFliesIntoTheGroundFromAnyStartAgainstAnyPlayer)
{
    int seedsAStart = 1;
    if (const char* more = getenv("BOT_SWEEP_SEEDS_A_START")) seedsAStart = std::max(1, atoi(more));
    const std::vector<unsigned> named = NamedSweepSeeds();
    std::vector<int> levels = NumbersFrom("BOT_SWEEP_LEVELS", 0, 9);
    if (levels.empty())
        for (int level = 0; level <= 9; ++level) levels.push_back(level);
    const struct {
        const char* name;
        int flight;  // -1 parked
    } players[] = {{"parked", -1}, {"straight", PlayerFlight::Straight}, {"circling", PlayerFlight::Circle}};
    int rounds = 0, crashes = 0, judged = 0, unsavable = 0;
    // Plays the begun round at the level from the start; its rival's crashes.
    // Each second of play, the rival in flight is judged: whether any held
    // control would save it.
    auto play = [&](int level, const char* name, int flightKind, unsigned seed, int start) {
        ++rounds;
        SCOPED_TRACE(std::string("level ") + std::to_string(level) + ", player " + name + ", seed " +
                     std::to_string(seed) + ", start " + std::to_string(start));
        std::unique_ptr<PlayerFlight> flight;
        if (flightKind >= 0) flight.reset(new PlayerFlight(e, static_cast<PlayerFlight::Kind>(flightKind)));
        bool was = false;
        int crashed = 0;
        float at = -1.0f;
        for (int i = 0; i < (120 + 60) * 50 && e->m_rules && Bot(); ++i) {
            platform::Clock::Advance(20);
            if (flight) flight->Step();
            m_session.Tick();
            YBotPlane* bot = Bot();
            if (!bot || !e->m_rules) break;
            if (e->m_rules->m_state >= YGameRules::StateOver || e->m_celebrating) break;
            const bool crashing = bot->m_crashState != YPlane::CrashNone && bot->m_crashState != YPlane::CrashStall;
            if (i % 50 == 0 && !crashing && !bot->IsOnGround() && !bot->IsCrashingOrDown() &&
                !bot->GetBrain()->m_takingOff) {
                ++judged;
                if (!Savable()) {
                    ++unsavable;
                    ADD_FAILURE() << "the rival flew into a state it could not be saved from, " << i * 0.02f << " s in";
                }
            }
            if (crashing && !was) {
                ++crashed;
                if (at < 0.0f) at = i * 0.02f;
            }
            was = crashing;
        }
        flight.reset();
        m_session.Action(YGameSession::ActionEnd);
        if (crashed)
            printf("sweep: level %d, player %s, seed %u, start %d: %d crashes, the first after %.1f s\n", level, name,
                   seed, start, crashed, at);
        crashes += crashed;
        EXPECT_EQ(crashed, 0) << "the rival flew into the ground";
    };
    for (int level : levels)
        for (const auto& player : players) {
            if (!named.empty()) {
                for (unsigned seed : named)
                    for (int start = 0; start < kSweepStarts; ++start) {
                        platform::Seed::Fix(seed);
                        Begin(1, "dogfight", level);
                        ASSERT_TRUE(MoveOntoStart(start)) << "seed " << seed << ", start " << start;
                        play(level, player.name, player.flight, seed, start);
                    }
                continue;
            }
            int filled[kSweepStarts] = {0, 0, 0, 0};
            for (int n = 1; n <= kSweepCandidates &&
                            std::count(filled, filled + kSweepStarts, seedsAStart) < kSweepStarts;
                 ++n) {
                const unsigned seed = SweepSeed(n);
                platform::Seed::Fix(seed);
                Begin(1, "dogfight", level);
                const int start = PlayerStart();
                if (start < 0 || start >= kSweepStarts || filled[start] >= seedsAStart) {
                    m_session.Action(YGameSession::ActionEnd);
                    continue;
                }
                ++filled[start];
                play(level, player.name, player.flight, seed, start);
            }
            EXPECT_EQ(std::count(filled, filled + kSweepStarts, seedsAStart), kSweepStarts) << "a seed for each start";
        }
    // The count lands in docs/rival.md, "Single moves, measured".
    printf("sweep: %d rounds, %d crashes of the rival (docs/rival.md, single moves); judged %d times in flight, "
           "%d unsavable\n",
           rounds, crashes, judged, unsavable);
    const int aLevel = 3 * kSweepStarts * (named.empty() ? seedsAStart : static_cast<int>(named.size()));
    EXPECT_EQ(rounds, static_cast<int>(levels.size()) * aLevel);
}

// The round in which a rival climbing in a tight turn beside a board,
// banked past the vertical, evaded toward the board and struck it with its
// wing (level 4 against the circling player, seed 1255014 from start 2, 91.8
// s in), plays to its result without a crash of the rival. Turning from the
// board it struck it all the same while it climbed at 45 degrees, a slow
// turn too wide to come clear.
TEST_F(BotRound, TheRoundOfTheSteepEvasionBesideABoardPlaysWithoutACrash)
{
    platform::Seed::Fix(1255014u);
    Begin(1, "dogfight", 4);
    ASSERT_TRUE(MoveOntoStart(2));
    PlayerFlight flight(e, PlayerFlight::Circle);
    bool crashed = false, over = false;
    for (int i = 0; i < (120 + 60) * 50 && e->m_rules && Bot() && !crashed; ++i) {
        platform::Clock::Advance(20);
        flight.Step();
        m_session.Tick();
        YBotPlane* bot = Bot();
        if (!bot || !e->m_rules) break;
        over = e->m_rules->m_state >= YGameRules::StateOver || e->m_celebrating;
        if (over) break;
        crashed = bot->m_crashState != YPlane::CrashNone && bot->m_crashState != YPlane::CrashStall;
    }
    EXPECT_FALSE(crashed) << "the rival flew into the board";
    EXPECT_TRUE(over) << "the round played to its result";
    m_session.Action(YGameSession::ActionEnd);
}

// A stronger pilot rolls out of a turn nearer its aim: put 150 m from its
// waypoint with the waypoint 60, 90 or 120 degrees to either side, the
// nose swings past the bearing by less (the median of the six turns) skill
// by skill. The easiest judges none of the roll-out and weaves, past by more
// than twice the next; from skill 2 each skill halves the overshoot of the
// one below.
TEST_F(BotRound, AStrongerRivalRollsOutOfATurnNearerItsAim)
{
    float medians[5] = {};
    for (int skill = 0; skill <= 4; ++skill) {
        std::vector<float> overshoots;
        for (float turn : {60.0f, 90.0f, 120.0f, -60.0f, -90.0f, -120.0f}) {
            SCOPED_TRACE("skill " + std::to_string(skill) + ", turn " + std::to_string(turn));
            platform::Seed::Fix(kFixedSeed);
            Begin(2, "airrace", skill * 2);
            bool placed = false, crossed = false;
            float side = 1.0f, overshoot = 0.0f;
            int frames = 0;
            for (int i = 0; i < 60 * 50 && e->m_rules && Bot() && frames < 8 * 50; ++i) {
                platform::Clock::Advance(20);
                m_session.Tick();
                YBotPlane* bot = Bot();
                if (!bot) break;
                const YActor* t = bot->GetBrain()->m_target;
                if (!placed) {
                    // Flown on a while after its take-off, it is put heading
                    // north, the waypoint off to the side.
                    if (bot->GetBrain()->m_takeOffs < 1 || i < 25 * 50 || !t || t == bot) continue;
                    YVector at = t->m_position - YVector(0.0f, turn, 0.0f).FromAngles() * 150.0f;
                    at.y = std::max(t->m_position.y, e->m_world->TerrainHeightAt(at.x, at.z) + 20.0f);
                    ASSERT_TRUE(PutRivalState(at, YVector(), std::min(bot->GetSpeed(), bot->GetHandling()->m_topAirSpeed)));
                    side = YBotAI::AimAngles(at, bot->m_angles, t->m_position).y > 0.0f ? 1.0f : -1.0f;
                    placed = true;
                    continue;
                }
                const float y = YBotAI::AimAngles(bot->m_position, bot->m_angles, t->m_position).y * side;
                ++frames;
                crossed = crossed || y <= 0.0f;
                if (crossed) overshoot = std::max(overshoot, -y);
            }
            m_session.Action(YGameSession::ActionEnd);
            ASSERT_TRUE(placed);
            EXPECT_TRUE(crossed) << "the nose comes round onto the waypoint";
            overshoots.push_back(overshoot);
        }
        std::sort(overshoots.begin(), overshoots.end());
        medians[skill] = 0.5f * (overshoots[2] + overshoots[3]);
        printf("skill %d: past the bearing by %.1f to %.1f degrees, %.2f the median\n", skill, overshoots.front(),
               overshoots.back(), medians[skill]);
    }
    EXPECT_GT(medians[0], 2.0f * medians[1]) << "the easiest weaves";
    EXPECT_LT(medians[2], medians[1]);
    for (int skill = 3; skill <= 4; ++skill) EXPECT_LT(medians[skill], 0.5f * medians[skill - 1]) << skill;
}
// The attack on a plane parked on the ground, pass by pass: put too high
// and too near for its shallow line, the rival runs out past the plane,
// coming down no steeper than a metre in three and drawing away; comes
// round until its nose is on the plane; runs in along the line, wings
// level, no steeper; fires only within its reach; and after its shots
// pulls out, nose over the horizon and climbing, clear of the grass. Every
// state shows in its turn, the run in after the come round and the pull
// out after the fire.
TEST_F(BotRound, ARivalAttacksAParkedPlaneRunningOutComingRoundRunningInFiringAndPullingOut)
{
    enum Phase { RunOut, ComeRound, RunIn, Fire, PullOut, Phases };
    const char* const kNames[] = {"run out", "come round", "run in", "fire", "pull out"};
    // Placed slow or at the speed its throttle drives it to there, a level
    // runs out alike far: the run out is measured in metres, not timed at
    // the speed it begins at.
    std::map<int, std::vector<float>> runOuts;
    for (int level : {0, 2, 4, 7, 9}) {
      for (bool slow : {false, true}) {
        SCOPED_TRACE("level " + std::to_string(level) + (slow ? ", placed slow" : ""));
        ASSERT_TRUE(AfterTheParkedPlayer(level, 11));
        YPlane* player = LocalPlane();
        // 40 m short of the player and 25 m up, heading at it: above its
        // line, within the run out's reach.
        const float least = Bot()->GetHandling()->m_minControlSpeed;
        ASSERT_TRUE(PlaceBot(40.0f, 90.0f, 25.0f, 0.0f, 0.0f, least));
        const float speed = slow ? least : ThrottleSpeed();
        ASSERT_TRUE(PlaceBot(40.0f, 90.0f, 25.0f, 0.0f, 0.0f, speed));
        YBotPlane* bot = Bot();
        const int hitsBefore = player->m_hitCount;
        bot->GetBrain()->m_nextLookAhead = 0;
        bot->GetBrain()->m_nextRetarget = 0;
        const float reach = YBotAI::kSkills[bot->GetSkill()].fireRange;
        std::vector<Phase> order;
        int fired = bot->m_paintballsFired;
        float steepestOut = 0.0f, steepestIn = 0.0f, shotBank = -1.0f, inFromHeight = 0.0f;
        float farthestShot = 0.0f, lowest = 1e9f;
        float grewOut = 0.0f, climbed = 0.0f;
        float outFrom = -1.0f, pullFrom = -1.0f;
        YVector last = bot->m_position, inFrom = bot->m_position;
        int i = 0;
        for (; i < 90 * 50 && e->m_rules && Bot(); ++i) {
            platform::Clock::Advance(20);
            m_session.Tick();
            bot = Bot();
            if (!bot || !e->m_rules || e->m_rules->m_state >= YGameRules::StateOver) break;
            const YBotAI* brain = bot->GetBrain();
            const bool after = brain->m_target == player;
            const YVector p = bot->m_position;
            const float h = p.y - e->m_world->TerrainHeightAt(p.x, p.z);
            const float d = TestPilot::Distance2D(p, player->m_position);
            const float run = TestPilot::Distance2D(p, last);
            const float slope = run > 1e-3f ? (last.y - p.y) / run : 0.0f;
            const float yawTo = std::fabs(YBotAI::AimAngles(p, bot->m_angles, player->m_position).y);
            lowest = std::min(lowest, h);
            Phase now = Phases;
            if (bot->m_paintballsFired > fired) {
                now = Fire;
                farthestShot = std::max(farthestShot, d);
            } else if (!order.empty() && (order.back() == Fire || order.back() == PullOut)) {
                if (FoldAngle180(bot->m_angles.x) > 0.0f) now = PullOut;
            } else if (!after) {
                // Let go (or off for a power-up): no state of the attack.
            } else if (e->m_gameClock < brain->m_runOutUntil && yawTo > 90.0f) {
                now = RunOut;
            } else if ((yawTo > 20.0f || std::fabs(FoldAngle180(bot->m_angles.z)) > 15.0f) && !order.empty() &&
                       (order.back() == RunOut || order.back() == ComeRound)) {
                now = ComeRound;
            } else if (yawTo < 20.0f && !order.empty()) {
                now = RunIn;
            }
            fired = bot->m_paintballsFired;
            if (now == RunOut) {
                if (outFrom < 0.0f) outFrom = d;
                grewOut = std::max(grewOut, d - outFrom);
                steepestOut = std::max(steepestOut, slope);
            }
            if (now == RunIn && (order.empty() || order.back() != RunIn)) inFrom = p, inFromHeight = h;
            if (now == Fire && shotBank < 0.0f) {
                // The run in's slope, from where it began to the first shot.
                const float along = TestPilot::Distance2D(inFrom, p);
                steepestIn = along > 1.0f ? (inFromHeight - h) / along : 1.0f;
                shotBank = std::fabs(FoldAngle180(bot->m_angles.z));
            }
            if (now == PullOut) {
                if (pullFrom < 0.0f) pullFrom = h;
                climbed = std::max(climbed, h - pullFrom);
            }
            if (now != Phases && (order.empty() || order.back() != now)) order.push_back(now);
            last = p;
            if (now == PullOut && climbed > 3.0f && player->m_hitCount > hitsBefore) break;
        }
        std::string seen;
        for (Phase phase : order) seen += std::string(seen.empty() ? "" : ", ") + kNames[phase];
        const int hits = player->m_hitCount - hitsBefore;
        printf("level %d, placed at %.2f m/s, attack over %.1f s: %d hits; %s; out %.1f m farther, steepest %.2f; in %.2f, bank at the first shot %.0f; shot from %.1f m "
               "(reach %.0f); pulled up %.1f m; lowest %.1f m\n",
               level, speed, i * 0.02f, hits, seen.c_str(), grewOut, steepestOut, steepestIn, shotBank, farthestShot, reach, climbed, lowest);
        const std::vector<Phase> expected = {RunOut, ComeRound, RunIn, Fire, PullOut};
        std::vector<Phase> firsts;
        for (Phase phase : order)
            if (std::find(firsts.begin(), firsts.end(), phase) == firsts.end()) firsts.push_back(phase);
        EXPECT_EQ(firsts, expected) << "the states in turn: " << seen;
        EXPECT_GT(grewOut, 10.0f) << "metres it drew away in the run out";
        EXPECT_LT(steepestOut, 0.4f) << "the run out comes down no steeper than the line";
        EXPECT_LT(steepestIn, 0.4f) << "the run in comes down no steeper than the line";
        EXPECT_LT(shotBank, 10.0f) << "degrees of bank at the first shot";
        EXPECT_GT(farthestShot, 0.0f) << "it fires";
        EXPECT_GT(hits, 0) << "it hits the parked plane";
        EXPECT_LE(farthestShot, reach) << "only within its reach";
        // The fifth hit downs the player and ends the round in the pull out.
        if (hits < 5) {
            EXPECT_GT(climbed, 2.0f) << "metres it climbed in the pull out";
        }
        EXPECT_GT(lowest, 1.0f) << "metres over the grass at the lowest";
        runOuts[level].push_back(grewOut);
        m_session.Action(YGameSession::ActionEnd);
      }
    }
    for (const auto& [level, out] : runOuts) {
        ASSERT_EQ(out.size(), 2u);
        EXPECT_NEAR(out[1], out[0], 0.15f * out[0]) << "level " << level << ": metres run out, placed slow and at speed";
    }
}
// Every level, put beyond the line of its dive on a plane parked on the
// grass (80 m short of it, 15 m up, heading at it, at the speed its own
// throttle drives it to there), dives on the plane, its nose on it and
// coming down, and hits it, without a crash.
TEST_F(BotRound, EveryLevelDivesOnAParkedPlaneAndHitsIt)
{
    for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(AfterTheParkedPlayer(level, 11));
        YPlane* player = LocalPlane();
        ASSERT_TRUE(PlaceBot(80.0f, 90.0f, 15.0f, 0.0f, 0.0f, Bot()->GetHandling()->m_minControlSpeed));
        const float speed = ThrottleSpeed();
        ASSERT_TRUE(PlaceBot(80.0f, 90.0f, 15.0f, 0.0f, 0.0f, speed));
        const int hitsBefore = player->m_hitCount;
        // The dive: metres it came down with its nose on the plane, from the
        // highest it was so to the lowest after, before the first hit.
        float high = -1e9f, dive = 0.0f, lowest = 1e9f, hitAt = -1.0f;
        bool crashed = false;
        int i = 0;
        for (; i < 90 * 50 && e->m_rules && Bot(); ++i) {
            platform::Clock::Advance(20);
            m_session.Tick();
            YBotPlane* bot = Bot();
            if (!bot || !e->m_rules || e->m_rules->m_state >= YGameRules::StateOver) break;
            crashed = crashed || (bot->m_crashState != YPlane::CrashNone && bot->m_crashState != YPlane::CrashStall);
            const YVector p = bot->m_position;
            const float h = p.y - e->m_world->TerrainHeightAt(p.x, p.z);
            lowest = std::min(lowest, h);
            const bool onIt = bot->GetBrain()->m_target == player &&
                              std::fabs(YBotAI::AimAngles(p, bot->m_angles, player->m_position).y) < 20.0f;
            if (onIt) {
                high = std::max(high, h);
                dive = std::max(dive, high - h);
            }
            if (player->m_hitCount > hitsBefore) {
                hitAt = i * 0.02f;
                break;
            }
        }
        printf("level %d, placed at %.2f m/s: dived %.1f m, first hit after %.1f s, lowest %.1f m\n", level, speed,
               dive, hitAt, lowest);
        EXPECT_GT(hitAt, 0.0f) << "it hits the parked plane";
        EXPECT_GT(dive, 3.0f) << "metres it came down, its nose on the plane";
        EXPECT_FALSE(crashed);
        m_session.Action(YGameSession::ActionEnd);
    }
}
namespace {

// The rounds of the growth test: the balloon drop (the player restocks,
// which takes it into its second run, where the bot bombs the boards), the
// air race, Tunnix, and a dogfight against a player flying straight legs at
// medium throttle, circling at full throttle, flying the straight legs at
// full throttle in the sample settings' plane, or parked at its start.
enum GrowthRound { GrowBalloon, GrowRace, GrowTunnix, GrowFightStraight, GrowFightCircle, GrowFightFull, GrowFightParked };

struct GrowthRow {
    unsigned seed = 0;
    int level = 0, skill = -1;
    int start = -1;              // which of the map's player starts the player had (from 0); -1 none
    bool over = false;           // the round reached its result (or the bot finished the race)
    int pops = 0, struck = 0;    // balloon drop: balloons popped in the first run, boards struck
    float firstPop = -1.0f, firstStrike = -1.0f;  // seconds from the start of its run; -1 none
    std::vector<float> popTimes, strikeTimes;      // seconds from the start of its run to each pop, each board struck
    float runSeconds = 0.0f;     // balloon drop: the round time of a run
    int waypoints = 0, laps = 0;  // air race
    float raceSeconds = -1.0f;   // from the start signal to the finish; -1 unfinished
    int banked = 0;              // Tunnix points
    float firstBank = -1.0f;     // seconds from the start signal; -1 none
    float gatherSeconds = 0.0f;  // Tunnix: mean seconds to each of the round's first kGathered points taken (carried
                                 // or banked), a point never taken counting the round
    float bankedSeconds = 0.0f;  // Tunnix: the same over the points banked
    int bombs = 0;               // balloon drop: balloons dropped
    float roundSeconds = 0.0f;   // the round time
    int fired = 0, hits = 0;     // dogfight: paint balls fired, hits on the player up to the fifth
    float firstHit = -1.0f, lastHit = -1.0f, shortestGap = -1.0f;  // seconds from the start signal; -1 none
    float fought = 0.0f;         // seconds from the start signal to the fifth hit or the round's end
    int crashes = 0;             // dogfight: the bot's crashes while the player was its target
    float lowest = -1.0f;        // dogfight: its lowest height over the ground while attacking, after its take-off; -1 none
};

// A fifth hit downs the player and wins the round: paint balls already in
// flight that land after it count for nothing.
const int kDowned = 5;
// The most a dogfight's hits and its first hit may grow from one skill to
// the next, as a share of the hits a round gives and of the round.
const double kFightStep = 0.4;
// A step passes kFightStep only by more than this many of its standard
// errors: one-sided, a step at the bound fails by chance one time in 45.
const double kStepErrors = 2.0;
// A step between neighbouring skills falls short of its bound (a rise by
// its margin, or no worse) only by more than this many of its standard
// errors: with the fewest rounds the test plays (five seeds, ten pairs of
// rounds a step, nine degrees of freedom) a step whose true value sits at
// its bound fails by chance less than one time in 100 (Student's t: 2.82).
const double kShortfallErrors = 3.0;
// Seconds a newcomer needs, once hit, to see it and turn away.
const float kNewcomerRecovers = 1.5f;
// Tunnix: the points of the nearest group of balls, the most a round's two
// minutes give.
const int kGathered = 350;
// The race's round time, which an unfinished race counts as.
const float kRaceLimit = 900.0f;
// Meadow's player starts, and the rounds played from each at each level.
const int kStarts = 4;
const int kSeedsAStart = 2;
// The seeds: 1000 n + 1 for n = 1, 2, ... in turn; each level plays the
// first kSeedsAStart of them that put the player on each start. The rule
// is fixed here before any round was played on it; a seed is never skipped
// for its outcome.
unsigned CandidateSeed(int n) { return 1000u * static_cast<unsigned>(n) + 1u; }
const int kCandidates = 200;

// The balloon drop: the balloons popped and the boards struck whose times
// are averaged (the first pop alone follows where the level's script puts
// the nearest balloon more than the pilot's skill).
const int kPopsTimed = 5;
const int kBoards = 3;
// A skill pops this many balloons a round more than the one below, at
// least. Over five sets of seeds fixed before they were played (the rule's
// own and four of five seeds each, 58 rounds a skill) the smallest step
// between neighbouring skills was 0.7 balloons and a skill's mean moved by
// at most 0.7 between sets, so a step under 0.3 would be a tie.
const double kPopsMargin = 0.3;

// The mean seconds to each of the first `count` of `times`, one that never
// came counting the whole run.
float MeanSecondsToEach(const std::vector<float>& times, int count, float whole)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) sum += i < static_cast<int>(times.size()) ? times[i] : whole;
    return sum / static_cast<float>(count);
}

// Hits a minute of the fight: past the fifth hit there is no fight left, so
// a rival that downs the player sooner scores more.
float HitsAMinute(const GrowthRow& row) { return row.fought > 0.0f ? row.hits * 60.0f / row.fought : 0.0f; }
float RaceSeconds(const GrowthRow& row) { return row.raceSeconds >= 0.0f ? row.raceSeconds : kRaceLimit; }
// Seconds to a first, or the whole time when it never came.
float SecondsOr(float seconds, float whole) { return seconds >= 0.0f ? seconds : whole; }

class RivalGrowth : public BotRound, public ::testing::WithParamInterface<GrowthRound> {
protected:
    // Begins the round on the seed; false (and the session ended) when
    // `start` is given and the seed puts the player elsewhere.
    bool BeginRound(GrowthRound round, int level, unsigned seed, int start);
    GrowthRow PlayBegun(GrowthRound round, int level, unsigned seed);
    static const char* Name(GrowthRound round)
    {
        return round == GrowBalloon ? "balloon" : round == GrowRace ? "airrace" : round == GrowTunnix ? "tunnix" : "dogfight";
    }
};

bool RivalGrowth::BeginRound(GrowthRound round, int level, unsigned seed, int start)
{
    const int type = round == GrowBalloon ? 0 : round == GrowRace ? 2 : round == GrowTunnix ? 3 : 1;
    platform::Seed::Fix(seed);
    Begin(type, Name(round), level);
    if (start < 0 || PlayerStart() == start) return true;
    m_session.Action(YGameSession::ActionEnd);
    return false;
}

GrowthRow RivalGrowth::PlayBegun(GrowthRound round, int level, unsigned seed)
{
    GrowthRow row;
    row.seed = seed;
    row.level = level;
    const bool balloon = round == GrowBalloon, fight = round >= GrowFightStraight;
    YBotPlane* bot = Bot();
    if (!bot) return row;
    row.skill = bot->GetSkill();
    row.start = PlayerStart();
    std::unique_ptr<PlayerFlight> flight;
    if (round == GrowFightStraight) flight.reset(new PlayerFlight(e, PlayerFlight::Straight));
    if (round == GrowFightCircle) flight.reset(new PlayerFlight(e, PlayerFlight::Circle));
    if (round == GrowFightFull) flight.reset(new PlayerFlight(e, PlayerFlight::StraightFull));
    const float seconds = RoundSeconds(std::string(Name(round)) + std::to_string(level) + ".rcs");
    row.roundSeconds = row.runSeconds = seconds;
    const int steps = static_cast<int>(((balloon ? 2.0f : 1.0f) * seconds + 60.0f) * 50.0f);
    bool restocked = false, wasCrashing = false, attacking = false;
    uint32_t startClock = 0, secondClock = 0;
    for (int i = 0; i < steps && e->m_rules && Bot(); ++i) {
        platform::Clock::Advance(20);
        if (flight) flight->Step();
        m_session.Tick();
        if (!e->m_rules || !Bot()) break;
        bot = Bot();
        YPlane* player = LocalPlane();
        const int state = e->m_rules->m_state;
        if (state == YGameRules::StateRun && !startClock) startClock = e->m_gameClock;
        if (state == YGameRules::StateSecondRun && !secondClock) secondClock = e->m_gameClock;
        const float now = startClock ? (e->m_gameClock - startClock) * 0.001f : 0.0f;
        if (balloon && !restocked && state == YGameRules::StateRun && player) {
            player->OnCommand(kBotRoundRestock, "", 1);
            EXPECT_EQ(player->m_balloons, 5) << "a restock gives five balloon units";
            restocked = true;
        }
        if (balloon) {
            if (state < YGameRules::StateSecondRun) row.pops = std::max(row.pops, bot->m_balloons);
            while (static_cast<int>(row.popTimes.size()) < row.pops) row.popTimes.push_back(now);
            if (row.pops > 0 && row.firstPop < 0.0f) row.firstPop = now;
            row.struck = std::max(row.struck, TargetsStruckByBot());
            row.bombs = bot->m_balloonsDropped;
            while (secondClock && static_cast<int>(row.strikeTimes.size()) < row.struck)
                row.strikeTimes.push_back((e->m_gameClock - secondClock) * 0.001f);
            if (row.struck > 0 && row.firstStrike < 0.0f && secondClock)
                row.firstStrike = (e->m_gameClock - secondClock) * 0.001f;
        }
        if (round == GrowRace) {
            row.waypoints = bot->m_waypointsPassed;
            row.laps = bot->m_lap;
            if (bot->m_raceEnded && row.raceSeconds < 0.0f) row.raceSeconds = now;
            // The rest of the race is not the bot's.
            if (row.raceSeconds >= 0.0f) {
                row.over = true;
                break;
            }
        }
        if (round == GrowTunnix) {
            row.banked = bot->m_score;
            if (row.banked > 0 && row.firstBank < 0.0f) row.firstBank = now;
            const int taken = std::min(kGathered, row.banked + bot->GetCarried(-1));
            if (startClock && state == YGameRules::StateRun) {
                row.gatherSeconds += 0.02f * static_cast<float>(kGathered - taken) / static_cast<float>(kGathered);
                row.bankedSeconds += 0.02f * static_cast<float>(kGathered - std::min(kGathered, row.banked)) /
                                     static_cast<float>(kGathered);
            }
        }
        if (fight && startClock) {
            row.fired = bot->m_paintballsFired;
            const int before = row.hits;
            if (player) row.hits = std::max(row.hits, std::min(player->m_hitCount, kDowned));
            if (row.hits > 0 && row.firstHit < 0.0f) row.firstHit = now;
            if (row.hits > before) {
                if (before > 0) row.shortestGap = row.shortestGap < 0.0f ? now - row.lastHit : std::min(row.shortestGap, now - row.lastHit);
                row.lastHit = now;
            }
            if (row.hits < kDowned && state == YGameRules::StateRun) row.fought = now;
            // Its crashes while it was after the player, and how low it came
            // after the player meanwhile.
            const bool crashing = bot->IsCrashingOrDown();
            if (crashing && !wasCrashing && attacking) ++row.crashes;
            wasCrashing = crashing;
            attacking = player && bot->GetBrain()->m_target == player;
            if (attacking && !crashing && !bot->IsOnGround() && bot->GetBrain()->m_takeOffs >= 1) {
                const float height = bot->m_position.y - e->m_world->TerrainHeightAt(bot->m_position.x, bot->m_position.z);
                row.lowest = row.lowest < 0.0f ? height : std::min(row.lowest, height);
            }
        }
        if (state >= YGameRules::StateOver || e->m_celebrating) {
            row.over = true;
            break;
        }
    }
    flight.reset();
    m_session.Action(YGameSession::ActionEnd);
    platform::Seed::Fix(kFixedSeed);
    return row;
}

// The sum over the rounds of one skill (or, with `level`, of one level).
template <typename F>
double Sum(const std::vector<GrowthRow>& rows, int skill, F value, int level = -1)
{
    double sum = 0.0;
    for (const GrowthRow& row : rows)
        if (row.skill == skill && (level < 0 || row.level == level)) sum += value(row);
    return sum;
}

int SkillRounds(const std::vector<GrowthRow>& rows, int skill)
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const GrowthRow& r) { return r.skill == skill; }));
}

// The mean a round over the rounds of one skill: skills may have played
// unequal counts of rounds (BOT_MATRIX_LEVELS), so sums do not compare.
template <typename F>
double Mean(const std::vector<GrowthRow>& rows, int skill, F value)
{
    const int n = SkillRounds(rows, skill);
    return n ? Sum(rows, skill, value) / n : 0.0;
}

// The standard error of the difference between the means of `skill` and
// the skill below, from the spread of each one's rounds.
template <typename F>
double StepError(const std::vector<GrowthRow>& rows, int skill, F value)
{
    double variance = 0.0;
    for (int s : {skill, skill - 1}) {
        const int n = SkillRounds(rows, s);
        if (n < 2) return 0.0;
        const double mean = Mean(rows, s, value);
        double squares = 0.0;
        for (const GrowthRow& row : rows)
            if (row.skill == s) squares += (value(row) - mean) * (value(row) - mean);
        variance += squares / (n - 1) / n;
    }
    return std::sqrt(variance);
}

// The standard error of the step from the skill below to `skill`. Where each
// round of either skill has a partner of the other on the same seed and
// start (level 2 skill + j beside level 2 skill - 2 + j), from the spread of
// the pairs' differences: what a seed and its start give both alike, which may
// outweigh the skill (the first hit on a parked player from start 2, the
// Tunnix round each start sets), drops out. Otherwise from each skill's own
// spread.
template <typename F>
double PairedStepError(const std::vector<GrowthRow>& rows, int skill, F value)
{
    std::vector<double> differences;
    for (const GrowthRow& high : rows) {
        if (high.skill != skill) continue;
        int partners = 0;
        for (const GrowthRow& low : rows)
            if (low.skill == skill - 1 && low.seed == high.seed && low.start == high.start &&
                low.level == high.level - 2) {
                differences.push_back(value(high) - value(low));
                ++partners;
            }
        if (partners != 1) return StepError(rows, skill, value);
    }
    const int n = static_cast<int>(differences.size());
    if (n < 2 || n != SkillRounds(rows, skill - 1)) return StepError(rows, skill, value);
    double mean = 0.0, squares = 0.0;
    for (double d : differences) mean += d / n;
    for (double d : differences) squares += (d - mean) * (d - mean);
    return std::sqrt(squares / (n - 1) / n);
}

}  // namespace

// The rival plays each type at every level from each of the map's player
// starts, on two seeds a start chosen by a rule fixed before any round was
// played, and a stronger skill does more on the mean of its rounds (levels
// may play unequal counts of rounds). The means compared are of measures that do not run into a cap: the balloons
// popped in the balloon drop's first run (the boards struck, three at most,
// no fewer), the seconds to the finish of the
// race, to the first Tunnix points banked and to the first hit on the player
// (a first that never came counts as the whole run) and the mean seconds
// to each of the 350 Tunnix points a round gives, taken and banked (a point
// never taken or banked counts the round); the Tunnix points banked (350
// at most) and the balloon drop's seconds are printed beside them. A mean beats the
// one below only by a margin (a tie, or one round's luck, is not a
// rise); against a player at full throttle, which the easiest cannot catch,
// a stronger skill does no worse. Each step is judged with an allowance
// drawn from the rounds' spread, so that it holds on seeds no test names. In every round every level fires at the
// player flying straight and at the one circling; the easiest leaves a
// player it hit time to turn away before it hits again and never downs the
// straight flier; no level flies into the ground while it is after the
// player, a parked one too; every level fires at and hits a parked player
// from every start, and no skill lands fewer hits on it than the one below.
// The dogfight grows by bounded steps: between neighbouring skills the hits
// rise by at most kFightStep of the five a round gives, and the first hit
// comes at most kFightStep of the round sooner. The two levels of a skill
// fly different balloon drops
// and races (their scripts place what the bot flies for elsewhere). The table is printed by start and seed, then by
// skill (scripts/bot_matrix.sh shows it); BOT_MATRIX_SEEDS and
// BOT_MATRIX_LEVELS play other seeds and levels, BOT_MATRIX_STARTS each
// of those seeds from the starts it names.
TEST_P(RivalGrowth, TheRivalGrowsStrongerWithItsLevel)
{
    const GrowthRound round = GetParam();
    const std::vector<unsigned> matrixSeeds = MatrixSeeds();
    const std::vector<int> matrixStarts = MatrixStarts();
    const std::string samplePlane = SamplePlane(), fixturePlane = (const char*)m_config.m_plane;
    ASSERT_FALSE(samplePlane.empty()) << "the sample settings name the player's plane";
    // The newcomer at full throttle flies the sample settings' plane.
    m_config.m_plane = round == GrowFightFull ? samplePlane.c_str() : fixturePlane.c_str();
    std::vector<GrowthRow> rows;
    for (int level : GrowthLevels()) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::vector<unsigned> played;
        if (!matrixSeeds.empty()) {
            for (unsigned seed : matrixSeeds) {
                if (matrixStarts.empty()) {
                    if (BeginRound(round, level, seed, -1)) rows.push_back(PlayBegun(round, level, seed));
                    continue;
                }
                for (int start : matrixStarts) {
                    BeginRound(round, level, seed, -1);
                    ASSERT_TRUE(MoveOntoStart(start)) << "seed " << seed << ", start " << start;
                    rows.push_back(PlayBegun(round, level, seed));
                }
            }
        } else {
            int filled[kStarts] = {0, 0, 0, 0};
            for (int n = 1; n <= kCandidates && std::count(filled, filled + kStarts, kSeedsAStart) < kStarts; ++n) {
                const unsigned seed = CandidateSeed(n);
                for (int start = 0; start < kStarts; ++start) {
                    if (filled[start] >= kSeedsAStart || !BeginRound(round, level, seed, start)) continue;
                    ++filled[start];
                    rows.push_back(PlayBegun(round, level, seed));
                    break;
                }
            }
            for (int start = 0; start < kStarts; ++start)
                EXPECT_EQ(filled[start], kSeedsAStart) << "rounds from start " << start;
        }
    }
    m_config.m_plane = fixturePlane.c_str();
    for (const GrowthRow& r : rows) {
        EXPECT_EQ(r.skill, r.level / 2);
        EXPECT_TRUE(r.over) << "the round reaches its result; level " << r.level << " seed " << r.seed;
    }
    std::sort(rows.begin(), rows.end(), [](const GrowthRow& a, const GrowthRow& b) {
        return a.start != b.start ? a.start < b.start : a.seed != b.seed ? a.seed < b.seed : a.level < b.level;
    });
    const bool fight = round >= GrowFightStraight;

    // The table by start and seed.
    const char* const titles[] = {"balloon drop", "air race", "Tunnix", "dogfight, player straight",
                                  "dogfight, player circling", "dogfight, player straight at full throttle",
                                  "dogfight, player parked"};
    printf("=== %s, by start and seed\n", titles[round]);
    if (round == GrowBalloon) printf("start  seed level skill  pops first_pop pop_s bombs struck first_strike strike_s\n");
    if (round == GrowRace) printf("start  seed level skill  waypoints laps  race_s\n");
    if (round == GrowTunnix) printf("start  seed level skill  banked bank_s gather_s banked_s\n");
    if (fight) printf("start  seed level skill  fired hits first_s  gap_s fought_s hits/min crashes lowest_m\n");
    for (const GrowthRow& r : rows) {
        printf("%5d %5u %5d %5d ", r.start, r.seed, r.level, r.skill);
        if (round == GrowBalloon)
            printf("%5d %9.1f %5.1f %5d %6d %12.1f %8.1f\n", r.pops, r.firstPop,
                   MeanSecondsToEach(r.popTimes, kPopsTimed, r.runSeconds), r.bombs, r.struck, r.firstStrike,
                   MeanSecondsToEach(r.strikeTimes, kBoards, r.runSeconds));
        if (round == GrowRace) printf("%10d %4d %7.1f\n", r.waypoints, r.laps, r.raceSeconds);
        if (round == GrowTunnix) printf("%7d %6.1f %8.1f %8.1f\n", r.banked, r.firstBank, r.gatherSeconds, r.bankedSeconds);
        if (fight)
            printf("%6d %4d %7.1f %6.1f %8.1f %8.2f %7d %8.1f\n", r.fired, r.hits, r.firstHit, r.shortestGap, r.fought,
                   HitsAMinute(r), r.crashes, r.lowest);
    }
    struct Measure {
        const char* name;
        std::function<double(const GrowthRow&)> value;
        double marginARound;  // how much more a round a stronger skill does, at least
        bool strict;          // rises (else: no less); a count with a cap is only printed
        bool fewer = false;   // fewer is more (seconds)
        bool compared = true;
    };
    std::vector<Measure> measures;
    if (round == GrowBalloon) {
        // The balloons popped in the first run's two minutes grow by a
        // balloon a round or more a skill; the boards struck (three at
        // most) are no fewer. The seconds are printed: the first pop and the
        // first board follow the level's layout and the easy pilots' release
        // errors more than the skill.
        measures.push_back({"pops", [](const GrowthRow& r) { return double(r.pops); }, kPopsMargin, true});
        measures.push_back({"struck", [](const GrowthRow& r) { return double(r.struck); }, 0.0, false});
        measures.push_back({"pop_s", [](const GrowthRow& r) { return double(MeanSecondsToEach(r.popTimes, kPopsTimed, r.runSeconds)); }, 0.0, false, true, false});
        measures.push_back({"strike_s", [](const GrowthRow& r) { return double(MeanSecondsToEach(r.strikeTimes, kBoards, r.runSeconds)); }, 0.0, false, true, false});
        measures.push_back({"first_pop", [](const GrowthRow& r) { return double(SecondsOr(r.firstPop, r.runSeconds)); }, 0.0, false, true, false});
    } else if (round == GrowRace) {
        measures.push_back({"race_s", [](const GrowthRow& r) { return double(RaceSeconds(r)); }, 1.0, true, true});
        measures.push_back({"waypoints", [](const GrowthRow& r) { return double(r.waypoints); }, 0.0, false, false, false});
    } else if (round == GrowTunnix) {
        measures.push_back({"gather_s", [](const GrowthRow& r) { return double(r.gatherSeconds); }, 1.0, true, true});
        measures.push_back({"bank_s", [](const GrowthRow& r) { return double(SecondsOr(r.firstBank, r.roundSeconds)); }, 1.0, true, true});
        measures.push_back({"banked_s", [](const GrowthRow& r) { return double(r.bankedSeconds); }, 1.0, true, true});
        measures.push_back({"banked", [](const GrowthRow& r) { return double(r.banked); }, 0.0, false, false, false});
    } else {
        // Against a player at full throttle, which the easiest cannot catch,
        // and against one parked, which every skill reaches first only after
        // its take-off and a turn, a stronger skill does no worse.
        const bool strict = round != GrowFightFull && round != GrowFightParked;
        measures.push_back({"hit_s", [](const GrowthRow& r) { return double(SecondsOr(r.firstHit, r.roundSeconds)); }, 1.0, strict, true});
        measures.push_back({"hits/min", [](const GrowthRow& r) { return double(HitsAMinute(r)); }, 0.0, false, false, false});
        // No skill lands fewer hits on a parked player than the one below
        // (up to the five that down it).
        measures.push_back({"hits", [](const GrowthRow& r) { return double(r.hits); }, 0.0, false, false,
                            round == GrowFightParked});
    }
    // The means land in docs/rival.md, "The rival's figures".
    printf("=== %s, by skill (means a round; docs/rival.md, the rival's figures)\n", titles[round]);
    printf("skill rounds");
    for (const Measure& m : measures) printf(" %10s", m.name);
    printf("\n");
    for (int skill = 0; skill <= 4; ++skill) {
        if (!SkillRounds(rows, skill)) continue;
        printf("%5d %6d", skill, SkillRounds(rows, skill));
        for (const Measure& m : measures) printf(" %10.2f", Mean(rows, skill, m.value));
        printf("\n");
    }
    // Each step between neighbouring skills against its bound (its margin
    // where it must rise, else none: no worse), with an allowance of
    // kShortfallErrors of its standard error: a handful of rounds a skill
    // falls short of a true step by chance.
    for (int skill = 1; skill <= 4; ++skill) {
        if (!SkillRounds(rows, skill) || !SkillRounds(rows, skill - 1)) continue;
        SCOPED_TRACE("skill " + std::to_string(skill) + " against skill " + std::to_string(skill - 1));
        for (const Measure& m : measures) {
            if (!m.compared) continue;
            const double sign = m.fewer ? -1.0 : 1.0;
            const double step = sign * (Mean(rows, skill, m.value) - Mean(rows, skill - 1, m.value));
            const double error = PairedStepError(rows, skill, m.value);
            const double bound = m.strict ? std::max(m.marginARound, 1e-6) : 0.0;
            printf("step of %s, skill %d over %d: %+.2f better (error %.2f), bound %.2f\n", m.name, skill, skill - 1,
                   step, error, bound);
            EXPECT_GE(step + kShortfallErrors * error, bound)
                << m.name << (m.strict ? (m.fewer ? " fall" : " rise") : " are no worse") << " with the skill: "
                << step << " better, error " << error;
        }
    }
    // The dogfight grows by steps a player can climb: a skill lands at most
    // kFightStep of the hits a round can give (five) more than the skill
    // below, and comes to its first hit at most kFightStep of the round
    // sooner, on the mean over their rounds (a first hit that never came
    // counts as the whole round). A step is measured on a handful of rounds
    // a skill, so it is too large only when it passes kFightStep by more
    // than kStepErrors of its standard error, taken from the rounds' own
    // spread. That allowance came in together with a change of the skill
    // table, after a step had passed kFightStep; it rests on six sets of
    // seeds fixed after it and before any round was played on them, ten
    // rounds a skill each (docs/rival.md, the rival's figures, names them): of
    // their 96 steps in hits, two passed kFightStep (0.42 and 0.46), and of
    // the 96 in the first hit one (0.46), none by more than a third of its
    // allowance.
    for (int skill = 1; fight && skill <= 4; ++skill) {
        if (!SkillRounds(rows, skill) || !SkillRounds(rows, skill - 1)) continue;
        SCOPED_TRACE("skill " + std::to_string(skill) + " against skill " + std::to_string(skill - 1));
        auto hits = [](const GrowthRow& r) { return double(r.hits); };
        auto first = [](const GrowthRow& r) { return double(SecondsOr(r.firstHit, r.roundSeconds)) / r.roundSeconds; };
        const double hitStep = (Mean(rows, skill, hits) - Mean(rows, skill - 1, hits)) / kDowned;
        const double firstStep = Mean(rows, skill - 1, first) - Mean(rows, skill, first);
        const double hitError = StepError(rows, skill, hits) / kDowned, firstError = StepError(rows, skill, first);
        printf("skill %d over skill %d: hits %+.2f (error %.2f) of five a round, first hit %+.2f (error %.2f) of the "
               "round sooner\n",
               skill, skill - 1, hitStep, hitError, firstStep, firstError);
        EXPECT_LE(hitStep, kFightStep + kStepErrors * hitError) << "the hits rise by a step a player can climb";
        EXPECT_LE(firstStep, kFightStep + kStepErrors * firstError)
            << "the first hit comes sooner by a step a player can climb";
    }
    // The two levels of a skill: in the balloon drop and the air race their
    // population scripts place the balloons, boards and waypoints the bot
    // flies for in other places, and they fly different rounds. In Tunnix
    // the two scripts of a skill are one and the same, and in the dogfight
    // they differ only in power-ups off the fight's way: there the two
    // levels may fly one round.
    if (matrixSeeds.empty() && GrowthLevels().size() == 10) {
        for (int skill = 0; skill <= 4; ++skill) {
            bool differ = false;
            for (const Measure& m : measures)
                differ = differ || Sum(rows, skill, m.value, 2 * skill) != Sum(rows, skill, m.value, 2 * skill + 1);
            printf("levels %d and %d: %s\n", 2 * skill, 2 * skill + 1, differ ? "different rounds" : "the same rounds");
            if (round == GrowBalloon || round == GrowRace) {
                EXPECT_TRUE(differ) << "levels " << 2 * skill << " and " << 2 * skill + 1 << " fly alike";
            }
        }
    }
    // What each round shows.
    for (const GrowthRow& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level) + " seed " + std::to_string(r.seed));
        if (round == GrowFightStraight || round == GrowFightCircle) {
            EXPECT_GE(r.fired, 1) << "it fires at the player";
        }
        if (fight) {
            EXPECT_EQ(r.crashes, 0) << "it never flies into the ground while after the player; start " << r.start;
        }
        if (round == GrowFightParked) {
            EXPECT_GE(r.fired, 1) << "it fires at a player sitting on the ground; start " << r.start;
            EXPECT_GE(r.hits, 1) << "and hits it; start " << r.start;
        }
        if (round == GrowFightFull && r.skill >= 2) {
            EXPECT_GE(r.fired, 1) << "from skill 2 up it fires at a player at full throttle";
        }
        if (fight && r.skill == 0 && r.shortestGap >= 0.0f) {
            EXPECT_GE(r.shortestGap, kNewcomerRecovers) << "the easiest leaves a player it hit time to turn away";
        }
        if (round == GrowFightStraight && r.skill == 0) {
            EXPECT_LT(r.hits, kDowned) << "the easiest downs a player flying straight";
        }
        if (round == GrowRace && r.skill == 4) {
            EXPECT_EQ(r.laps, 3) << "the hardest races three laps";
        }
        if (round == GrowRace && r.skill >= 2) {
            EXPECT_GE(r.raceSeconds, 0.0f) << "from skill 2 up it finishes the race";
        }
        // It finishes what it starts, from every start: it banks balls,
        // pops balloons and strikes a board in every round.
        if (round == GrowTunnix) {
            EXPECT_GE(r.banked, 1) << "it banks Tunnix balls; start " << r.start;
        }
        if (round == GrowBalloon) {
            EXPECT_GE(r.pops, 1) << "it pops balloons; start " << r.start;
            EXPECT_GE(r.bombs, std::min(r.pops, 1)) << "it bombs a board with them; start " << r.start;
        }
        if (round == GrowRace) {
            EXPECT_GE(r.waypoints, 1) << "it passes waypoints; start " << r.start;
        }
    }
    // Every level strikes a board from its balloons (the easy ones miss
    // now and then: their release errs by up to half a second).
    for (int level = 0; level <= 9 && round == GrowBalloon; ++level) {
        int played = 0, struck = 0;
        for (const GrowthRow& r : rows)
            if (r.level == level) ++played, struck += r.struck;
        if (played) {
            EXPECT_GE(struck, 1) << "level " << level << " strikes a board";
        }
    }
    if (fight && round != GrowFightFull && SkillRounds(rows, 4)) {
        EXPECT_GE(Mean(rows, 4, [](const GrowthRow& r) { return double(r.hits); }), 3.0)
            << "the hardest hits the player three times a round";
    }
}

std::string GrowthName(const ::testing::TestParamInfo<GrowthRound>& info)
{
    const char* const names[] = {"BalloonDrop",      "AirRace",          "Tunnix",        "DogfightStraight",
                                 "DogfightCircling", "DogfightFullThrottle", "DogfightParked"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Types, RivalGrowth,
                         ::testing::Values(GrowBalloon, GrowRace, GrowTunnix, GrowFightStraight, GrowFightCircle,
                                           GrowFightFull, GrowFightParked),
                         GrowthName);

#endif

