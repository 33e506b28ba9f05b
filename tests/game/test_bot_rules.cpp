// The bot's rules of play as a round shows them, through the real session,
// rules and world on the sample map "Meadow", the player's plane flown by
// the test pilot through the control verbs its keys press: a balloon-drop
// bot bombs each board once, struck or missed; the easiest dogfight rival
// pauses after each shot, breaks away from the player to the side away from
// it, and fires only from within its reach, closer than the hardest; from
// each player start a stronger rival hits a straight flier first sooner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/LevelRoundFixture.h"
#include "game/PlayerFlight.h"
#include "TestPilot.h"
#include "foundation/YFastMath.h"
#include "game/YBotAI.h"
#include "game/YBotPlane.h"
#include "game/YControlVerbs.h"
#include "game/YGameActors.h"
#include "game/YTarget.h"
#include "world/SessionFixture.h"
#include "world/YGameServer.h"

#if defined(RCV_DATA_DIR)
namespace {

// The "restock" command of the plane's command set: five balloon units,
// which take a balloon drop into its second run.
const int kRestock = 59;

class BotRules : public LevelRound {};

// What a dogfight round showed of the rival: its shots (game clock and
// metres to the player) and, for each hit it landed, the player's bearing
// off its nose then and the rival's heading four seconds later against the
// player's heading then.
struct Dogfight {
    struct Shot {
        uint32_t clock;
        float distance;
    };
    struct Break {
        float playerBearing;  // degrees off its nose, positive to its right
        float turned;         // its heading later against the player's then
    };
    int skill = -1;
    float range = 0.0f;  // the rival's fire range
    std::vector<Shot> shots;
    std::vector<Break> breaks;
    int hits = 0;
    // Seconds it sat on the player's tail at the most (behind a player
    // flying level, within four times its reach, following it and not
    // closing in a metre a second), and seconds within that range at all.
    float longestSat = 0.0f;
    float near = 0.0f;
};

class BotDogfightRules : public BotRules {
protected:
    // A dogfight round at the level on the seed, the player flown as said,
    // to its end. The tests read many of the same rounds: each is played
    // once a run (ctest runs the suite in one process).
    Dogfight Play(int level, unsigned seed, PlayerFlight::Kind kind)
    {
        static std::map<std::tuple<int, unsigned, int>, Dogfight> played;
        const std::tuple<int, unsigned, int> key{level, seed, static_cast<int>(kind)};
        auto found = played.find(key);
        if (found == played.end()) found = played.emplace(key, PlayRound(level, seed, kind)).first;
        return found->second;
    }

private:
    Dogfight PlayRound(int level, unsigned seed, PlayerFlight::Kind kind)
    {
        Dogfight out;
        srand(seed);
        platform::Seed::Fix(seed);
        Begin(1, "dogfight", level);
        YBotPlane* bot = Bot();
        if (!bot) return out;
        out.skill = bot->GetSkill();
        out.range = YBotAI::kSkills[out.skill].fireRange;
        PlayerFlight pilot(e, kind);
        const int kLater = 200;  // ticks: four seconds, most of the time it breaks away for
        struct Pending {
            int at;
            float playerBearing;
            float playerHeading;
        };
        std::vector<Pending> pending;
        int fired = bot->m_paintballsFired, hits = 0;
        float sat = 0.0f;
        std::vector<float> gaps;  // metres to the player, each tick
        for (int i = 0; i < 50 * 240 && e->m_rules && Bot(); ++i) {
            platform::Clock::Advance(20);
            pilot.Step();
            m_session.Tick();
            bot = Bot();
            YPlane* player = LocalPlane();
            if (!bot || !player || !e->m_rules || e->m_rules->m_state >= YGameRules::StateOver) break;
            if (bot->m_paintballsFired > fired) {
                out.shots.push_back({e->m_gameClock, bot->m_position.FastDistance(player->m_position)});
                fired = bot->m_paintballsFired;
            }
            const float away = bot->m_position.FastDistance(player->m_position);
            gaps.push_back(away);
            const bool closing = gaps.size() > 50 && gaps[gaps.size() - 51] - away >= 1.0f;
            const bool behind =
                std::fabs(YBotAI::AimAngles(player->m_position, player->m_angles, bot->m_position).y) > 135.0f &&
                std::fabs(YBotAI::AimAngles(bot->m_position, bot->m_angles, player->m_position).y) < 45.0f;
            const bool level = std::fabs(FoldAngle180(player->m_angles.x)) < 5.0f;
            const bool within = away < 4.0f * out.range;
            if (within) out.near += 0.02f;
            sat = within && behind && level && !closing ? sat + 0.02f : 0.0f;
            out.longestSat = std::max(out.longestSat, sat);
            if (player->m_hitCount > hits) {
                hits = player->m_hitCount;
                ++out.hits;
                pending.push_back({i + kLater, YBotAI::AimAngles(bot->m_position, bot->m_angles, player->m_position).y,
                                   player->m_angles.y});
            }
            // A break is read while the round runs and the rival flies: a
            // hit that ends the round, or a crash, leaves nothing to read.
            const bool flying = e->m_rules->m_state == YGameRules::StateRun && !e->m_celebrating &&
                                bot->m_crashState == YPlane::CrashNone && !bot->IsOnGround();
            if (!flying) pending.clear();
            for (auto at = pending.begin(); at != pending.end();) {
                if (at->at != i) {
                    ++at;
                    continue;
                }
                out.breaks.push_back({at->playerBearing, FoldAngle180(bot->m_angles.y - at->playerHeading)});
                at = pending.erase(at);
            }
        }
        m_session.Action(YGameSession::ActionEnd);
        return out;
    }
};

// The rounds of the easiest rival: both its levels, the player flying on or
// circling either way, on the first six seeds (enough rounds for hits with
// the player on either side of the rival's nose).
const int kEasiestLevels[] = {0, 1};
const unsigned kSeeds[] = {1u, 2u, 3u, 4u, 5u, 6u};

}  // namespace

// After each shot the easiest rival waits two seconds before the next, so
// that a newcomer on whose tail it sits is not hit every half second (as
// fast as a plane fires).
TEST_F(BotDogfightRules, TheEasiestRivalPausesTwoSecondsAfterEachShot)
{
    int shots = 0;
    uint32_t shortest = ~0u;
    for (int level : kEasiestLevels)
        for (const PlayerFlight::Kind kind : {PlayerFlight::Straight, PlayerFlight::Circle, PlayerFlight::CircleOtherWay})
            for (unsigned seed : kSeeds) {
                SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
                const Dogfight round = Play(level, seed, kind);
                ASSERT_EQ(0, round.skill) << "the easiest rival";
                shots += int(round.shots.size());
                for (size_t i = 1; i < round.shots.size(); ++i)
                    shortest = std::min(shortest, round.shots[i].clock - round.shots[i - 1].clock);
            }
    printf("easiest rival: %d shots, the shortest gap %u ms\n", shots, shortest);
    EXPECT_GE(shots, 6) << "the rounds showed too few shots to tell a pause";
    EXPECT_GE(shortest, 2000u) << "ms between two shots";
}

// Having hit the player the easiest rival breaks away and comes round again:
// it turns onto nearly the player's way back, on the side away from the
// player (the player on its right, it turns left of the player's way back),
// so that the player has room to turn and meet it.  Four seconds on it has
// turned well off the player's heading, to that side (the long way round
// when the short one would cross the player's path).
TEST_F(BotDogfightRules, TheEasiestRivalBreaksAwayFromThePlayersSide)
{
    int breaks = 0, away = 0, playerLeft = 0;
    for (int level : kEasiestLevels)
        for (const PlayerFlight::Kind kind : {PlayerFlight::Straight, PlayerFlight::Circle, PlayerFlight::CircleOtherWay})
            for (unsigned seed : kSeeds) {
                SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
                const Dogfight round = Play(level, seed, kind);
                for (const Dogfight::Break& b : round.breaks) {
                    ++breaks;
                    playerLeft += b.playerBearing < 0.0f;
                    const bool awaySide = (b.playerBearing > 0.0f) != (b.turned > 0.0f);
                    away += awaySide && std::fabs(b.turned) > 45.0f;
                    EXPECT_TRUE(awaySide && std::fabs(b.turned) > 45.0f)
                        << "the player " << b.playerBearing << " degrees off its nose; four seconds on, "
                        << b.turned << " degrees off the player's heading";
                }
            }
    printf("easiest rival: %d hits landed (%d with the player on its left), broken away from the player's side "
           "after %d\n",
           breaks, playerLeft, away);
    EXPECT_GE(breaks, 3) << "the rounds showed too few hits to tell a side";
    EXPECT_GT(playerLeft, 0) << "the rounds showed no hit with the player on its left";
    EXPECT_LT(playerLeft, breaks) << "the rounds showed no hit with the player on its right";
}

// What the easiest rival's fire range does in a round: it comes within it
// and fires (a range it seldom reaches gives no shot), every shot from
// within it, and from closer than the hardest rival fires from.
TEST_F(BotDogfightRules, TheEasiestRivalFiresFromWithinItsRangeCloserThanTheHardest)
{
    float easiestFarthest = 0.0f, hardestFarthest = 0.0f;
    int easiestShots = 0, hardestShots = 0;
    for (const auto& side : {std::make_pair(0, &easiestFarthest), std::make_pair(9, &hardestFarthest)})
        for (const PlayerFlight::Kind kind : {PlayerFlight::Straight, PlayerFlight::Circle, PlayerFlight::CircleOtherWay})
            for (unsigned seed : kSeeds) {
                SCOPED_TRACE("level " + std::to_string(side.first) + ", seed " + std::to_string(seed));
                const Dogfight round = Play(side.first, seed, kind);
                ASSERT_EQ(side.first == 0 ? 0 : 4, round.skill);
                for (const Dogfight::Shot& shot : round.shots) {
                    EXPECT_LT(shot.distance, round.range) << "a shot from beyond its range";
                    *side.second = std::max(*side.second, shot.distance);
                }
                (side.first == 0 ? easiestShots : hardestShots) += int(round.shots.size());
            }
    printf("easiest rival: %d shots, the farthest from %.1f m; hardest: %d shots, the farthest from %.1f m\n",
           easiestShots, easiestFarthest, hardestShots, hardestFarthest);
    EXPECT_GE(easiestShots, 6) << "the easiest comes within its range and fires";
    EXPECT_GE(hardestShots, 6);
    EXPECT_LT(easiestFarthest, hardestFarthest) << "the easiest fires from closer than the hardest";
}


// The easiest rival comes within its reach of a player flying straight on
// at medium throttle and fires at it in every round: closing in from behind
// it is not sitting on the tail, and it breaks away only once it hits.
TEST_F(BotDogfightRules, TheEasiestRivalFiresAtAStraightFlierInEveryRound)
{
    int shots = 0;
    for (int level : kEasiestLevels)
        for (unsigned seed : kSeeds) {
            SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
            const Dogfight round = Play(level, seed, PlayerFlight::Straight);
            ASSERT_EQ(0, round.skill);
            EXPECT_GE(round.shots.size(), 1u) << "it fires at the straight flier";
            shots += int(round.shots.size());
        }
    printf("easiest rival against a straight flier: %d shots\n", shots);
}

// Behind a plane it cannot gain on (the player flying straight at full
// throttle, as fast as the rival's own full throttle) the easiest rival
// does not sit on the tail: after a few seconds there it breaks away.
TEST_F(BotDogfightRules, TheEasiestRivalLeavesATailItCannotGainOn)
{
    const float kNewcomerTurns = 10.0f;  // seconds a newcomer waits on a rival behind
    float longest = 0.0f, near = 0.0f;
    for (int level : kEasiestLevels)
        for (const PlayerFlight::Kind kind : {PlayerFlight::Straight, PlayerFlight::StraightFull})
            for (unsigned seed : kSeeds) {
                SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
                const Dogfight round = Play(level, seed, kind);
                ASSERT_EQ(0, round.skill);
                EXPECT_LT(round.longestSat, kNewcomerTurns) << "seconds sat on the player's tail";
                longest = std::max(longest, round.longestSat);
                near += round.near;
            }
    printf("easiest rival behind a straight flier: sat on its tail %.1f s at the longest, %.1f s near it\n", longest,
           near);
    EXPECT_GT(longest, 0.0f) << "the rounds showed it on no tail: the rule is untested";
}

// The first hit of a dogfight rival on a player flying straight on, from
// each of Meadow's player starts: a rival of each skill (its lower level)
// hits first sooner than the skill below, by a margin. The player comes
// across the nose of a rival closing on it: a rival steering at where the
// player was half a second ago held its nose degrees behind it, outside a
// narrow fire cone, and a skill 3 rival hit later than a skill 2 one. The
// seeds: for each start the first three of 7919 n + 13 (n = 1, 2, ...) that
// put the player there, a rule fixed before any round was played on it.
namespace {
class BotFirstHit : public BotRules {
protected:
    // Seconds from the start signal to the rival's first hit on the straight
    // flier, the round's seconds when none came; the round begun on the seed
    // at the level.
    float FirstHit(int level, unsigned seed, int& start)
    {
        platform::Seed::Fix(seed);
        Begin(1, "dogfight", level);
        start = PlayerStart();
        std::ifstream script(std::string(RCV_DATA_DIR "/dogfight") + std::to_string(level) + ".rcs");
        float round = 0.0f;
        script >> round;
        PlayerFlight pilot(e, PlayerFlight::Straight);
        uint32_t started = 0;
        float first = round;
        for (int i = 0; i < 50 * static_cast<int>(round + 60.0f) && e->m_rules && Bot(); ++i) {
            platform::Clock::Advance(20);
            pilot.Step();
            m_session.Tick();
            const YPlane* player = LocalPlane();
            if (!e->m_rules || !player) break;
            if (e->m_rules->m_state == YGameRules::StateRun && !started) started = e->m_gameClock;
            if (started && player->m_hitCount > 0) {
                first = 0.001f * static_cast<float>(e->m_gameClock - started);
                break;
            }
            if (e->m_rules->m_state >= YGameRules::StateOver || e->m_celebrating) break;
        }
        m_session.Action(YGameSession::ActionEnd);
        return first;
    }
};
}  // namespace

TEST_F(BotFirstHit, FromEveryStartAStrongerRivalHitsAStraightFlierFirstSooner)
{
    const int kStarts = 4, kSeedsAStart = 3;
    const float kMargin = 0.5f;  // seconds sooner on the mean, at least
    std::vector<unsigned> seeds[kStarts];
    auto filled = [&] {
        return std::all_of(seeds, seeds + kStarts,
                           [&](const std::vector<unsigned>& s) { return int(s.size()) == kSeedsAStart; });
    };
    for (unsigned n = 1; n <= 300 && !filled(); ++n) {
        const unsigned seed = 7919u * n + 13u;
        platform::Seed::Fix(seed);
        Begin(1, "dogfight", 0);
        const int start = PlayerStart();
        m_session.Action(YGameSession::ActionEnd);
        if (start >= 0 && start < kStarts && int(seeds[start].size()) < kSeedsAStart) seeds[start].push_back(seed);
    }
    for (int start = 0; start < kStarts; ++start) {
        ASSERT_EQ(int(seeds[start].size()), kSeedsAStart) << "seeds that put the player on start " << start;
        float mean[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        for (int skill = 0; skill <= 4; ++skill)
            for (unsigned seed : seeds[start]) {
                int at = -1;
                mean[skill] += FirstHit(2 * skill, seed, at) / kSeedsAStart;
                ASSERT_EQ(at, start) << "seed " << seed;
            }
        printf("start %d: first hit on a straight flier by skill %.1f %.1f %.1f %.1f %.1f s (means of %d rounds)\n",
               start, mean[0], mean[1], mean[2], mean[3], mean[4], kSeedsAStart);
        for (int skill = 1; skill <= 4; ++skill) {
            EXPECT_LE(mean[skill] + kMargin, mean[skill - 1])
                << "start " << start << ": skill " << skill << " against skill " << skill - 1;
        }
    }
}

// In the second run of a balloon drop the bot releases one balloon over each
// board it picks and then flies on to the next: a board it missed is neither
// bombed again nor circled for the rest of the round.  Every level plays,
// on two seeds: the stronger skills, turning onto their boards banked,
// strike every board they bomb, and the easy ones, pulling round flat, miss
// now and then, which the rule needs to be seen at all.
TEST_F(BotRules, ABalloonBotBombsEachBoardOnceHitOrMissed)
{
    int releases = 0, missed = 0, longest = 0;
    for (int level = 0; level <= 9; ++level)
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
            srand(seed);
            Begin(0, "balloon", level);
            YBotPlane* bot = Bot();
            ASSERT_NE(bot, nullptr);
            bool restocked = false;
            int seenDropped = 0;
            std::map<const YActor*, int> released;  // board -> releases over it
            const YActor* lastBoard = nullptr;       // the board of the last release, while still flown at
            int stayed = 0;                          // ticks it has been flown at since
            for (int i = 0; i < 50 * 400 && e->m_rules && Bot(); ++i) {
                const YActor* flownAt = bot->GetBrain()->m_target;
                platform::Clock::Advance(20);
                m_session.Tick();
                if (!e->m_rules || !Bot()) break;
                YPlane* player = LocalPlane();
                if (!restocked && e->m_rules->m_state == YGameRules::StateRun && player) {
                    player->OnCommand(kRestock, "", 1);
                    restocked = true;
                }
                if (bot->m_balloonsDropped > seenDropped) {
                    ++released[flownAt];
                    seenDropped = bot->m_balloonsDropped;
                    lastBoard = flownAt;
                    stayed = 0;
                } else if (lastBoard && bot->GetBrain()->m_target == lastBoard) {
                    ++stayed;
                    longest = std::max(longest, stayed);
                } else {
                    lastBoard = nullptr;
                }
                if (e->m_rules->m_state >= YGameRules::StateOver || e->m_celebrating) break;
            }
            for (const auto& board : released) {
                EXPECT_EQ(1, board.second) << "releases over one board";
                ++releases;
            }
            for (POSITION at = e->m_targets ? e->m_targets->GetHeadPosition() : nullptr; at;)
                if (const YTarget* target = e->m_targets->GetNext(at))
                    missed += released.count(target) && !target->m_hitByBot;
            m_session.Action(YGameSession::ActionEnd);
        }
    printf("balloon bots: %d boards bombed, %d of them missed; a board flown at %d ticks after its release\n",
           releases, missed, longest);
    EXPECT_GT(releases, 0);
    EXPECT_GT(missed, 0) << "no board missed: the rule is untested";
    // The bot chooses its target a few times a second: within a second of
    // a release it flies at another board, struck or not.
    EXPECT_LE(longest, 50) << "ticks a board was still flown at after its release";
}
#endif
