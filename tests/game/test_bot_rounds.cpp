// Rounds of every competitive game type played through the real session,
// rules and world on the sample map "Meadow", with a bot of each game level
// (both population scripts of each skill) and an idle player: the bot takes
// off, flies its round without going NaN, restarts after a crash, and the
// round reaches its result with the bot's score in the high-score table;
// the hard bots finish the race, pop balloons and bank tunnix balls, and
// weaker skills do less. The measured laps, pops, bombs, balls carried,
// paint balls fired, hits and banked points are printed. Scripted players
// show the rest: a restocked player takes a balloon drop into its second
// run, where the bot bombs targets; a player overhead is closed on and fired
// at by the dogfight bots from skill 2; an easy dogfight bot engages once
// hit; a bot flown into the ground restarts and flies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/YHighScore.h"
#include "game/YBotAI.h"
#include "game/YBotPlane.h"
#include "game/YGameActors.h"
#include "game/YTarget.h"
#include "world/SessionFixture.h"
#include "world/YDogFightRules.h"

#if defined(RCV_DATA_DIR)
YCatalog* SessionFixture::s_catalog = nullptr;

namespace {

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

class BotRound : public SessionFixture {
protected:
    void CopyScript(const std::string& name)
    {
        std::ifstream in(std::string(RCV_DATA_DIR "/") + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        m_scratch.Write(name, text.str());
    }
    // The round time in seconds: the script's header line.
    static float RoundSeconds(const std::string& script)
    {
        std::ifstream in(std::string(RCV_DATA_DIR "/") + script);
        float seconds = 0.0f;
        in >> seconds;
        return seconds;
    }
    // Starts the type at the game level (its script by number) on Meadow.
    void Begin(int type, const char* name, int level)
    {
        CopyScript(std::string(name) + std::to_string(level) + ".rcs");
        m_config.m_map = "Meadow";
        m_config.m_gameLevel = level;
        e->StartGame(type, 0, 0);
    }
    YBotPlane* Bot() const { return dynamic_cast<YBotPlane*>(e->m_opponentPlane); }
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
    ScratchFolder m_scratch{ScratchFolder::Enter};
};

// The "restock" command of the plane's command set.
const int kBotRoundRestock = 59;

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
    printf("type      level skill  secs laps score pops bombs balls fired playerhits takeoffs restarts closest held toplayer\n");
    for (const auto& t : types)
        for (int level = 0; level <= 9; ++level) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(level));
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
            } else if (o.score > 0 && t.table != YGameRules::TableDogfight) {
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
    EXPECT_LT(best[0], best[4]) << "the easiest racer does less than the hardest";
    EXPECT_LT(pops[0], pops[4]) << "the easiest balloon bot does less than the hardest";
    // The hard bot pops several in the better of its two rounds, and the
    // hard tunnix bot banks balls at a goal in the better of its two.
    EXPECT_GE(pops[4], 2) << "the hard bot pops several";
    EXPECT_GT(banked[4], 0) << "the hard bot banks balls";
}

// An easy dogfight bot holds off the player's plane until it has been hit;
// hit, it closes on the plane and fires at it.
TEST_F(BotRound, EasyDogfightBotEngagesOnceHit)
{
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        srand(3);
        Begin(1, "dogfight", level);
        YBotPlane* bot = Bot();
        ASSERT_NE(bot, nullptr);
        YPlane* player = LocalPlane();
        int chased = 0;
        for (int i = 0; i < 40 * 50 && e->m_rules; ++i) {
            platform::Clock::Advance(20);
            m_session.Tick();
            chased += bot->GetBrain()->m_target == player;
        }
        EXPECT_EQ(chased, 0) << "not hit: it holds off";
        for (int hit = 0; hit < 4; ++hit) bot->OnProjectileHit();
        const int fired = bot->m_paintballsFired;
        for (int i = 0; i < 40 * 50 && e->m_rules; ++i) {
            platform::Clock::Advance(20);
            m_session.Tick();
            chased += bot->GetBrain()->m_target == player;
        }
        EXPECT_GT(chased, 0) << "hit four times: it goes for the player";
        printf("dogfight level %d after 4 hits: %d frames on the player, %d paint-balls fired\n", level, chased,
               bot->m_paintballsFired - fired);
        m_session.Action(YGameSession::ActionEnd);
    }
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
        int droppedInFirstRun = 0, carried = 0, struck = 0, seenDropped = 0;
        std::vector<const YActor*> releasedOn;  // the bot's target at each release
        const int steps = static_cast<int>((2.0f * seconds + 60.0f) * 50.0f);
        for (int i = 0; i < steps && e->m_rules && Bot(); ++i) {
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
                releasedOn.push_back(bot->GetBrain()->m_target);
                seenDropped = bot->m_balloonsDropped;
            }
            secondRun = secondRun || state == YGameRules::StateSecondRun;
            struck = std::max(struck, TargetsStruckByBot());
            EXPECT_TRUE(std::isfinite(bot->m_position.x) && std::isfinite(bot->m_position.y) &&
                        std::isfinite(bot->m_position.z));
            if (state >= YGameRules::StateOver || e->m_celebrating) {
                over = true;
                break;
            }
        }
        const int dropped = bot->m_balloonsDropped - droppedInFirstRun;
        printf("balloon level %d: carried %d balloons into the second run, dropped %d, %d targets struck\n", level,
               carried, dropped, struck);
        EXPECT_TRUE(restocked);
        EXPECT_TRUE(secondRun) << "the player's balloon units take the round into its second run";
        EXPECT_TRUE(over) << "the round reaches its result";
        EXPECT_EQ(droppedInFirstRun, 0) << "no bomb in the first run";
        EXPECT_GT(carried, 0) << "the bot popped balloons in the first run";
        EXPECT_GE(dropped, 1) << "the bot bombs in the second run";
        EXPECT_LE(dropped, carried) << "with the balloons it carried";
        EXPECT_GE(struck, 1) << "its bombs strike targets";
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
// ground below draws the easier of them into diving turns that overshoot:
// the round above shows how near they come to it.)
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
#endif
