// The rules of a round: the factory, the high-score update, and each game
// type's timeline under a fixed step of the game clock.
#include "RulesFixture.h"
#include "ScratchFolder.h"

#include <cstdio>
#include <memory>

#include "world/YAirRaceRules.h"
#include "world/YBalloonDropRules.h"
#include "world/YDogFightRules.h"
#include "world/YPracticeRules.h"
#include "world/YTunnixRules.h"
#include "world/YScriptor.h"

using Strings = std::vector<std::string>;

// ------------------------------------------------------------------ factory

TEST_F(RulesFixture, FactoryMakesTheRulesOfTheGameType)
{
    // Each row gives a type name, the practice flag passed to Start, and the mode, practice marker
    // and first screen expected back. Under practice the mode still follows the type name, while
    // an unmatched name such as "skydive", "Dogfight" or "" gives mode 4 and the practice rules.
    const struct {
        const char* type;
        int practice;
        int mode;
        int marker;
        const char* screen;
    } cases[] = {
        {"dogfight", 0, 0, 0, "predogfight"},   {"airrace", 0, 1, 0, "preairrace"},
        {"tunnix", 0, 2, 0, "pretunnix"},       {"balloon", 0, 3, 0, "preballoondrop"},
        {"practice", 0, 4, 1, "prepractice"},   {"Dogfight", 0, 4, 1, "prepractice"},  // compared exactly
        {"", 0, 4, 1, "prepractice"},           {"dogfight", 1, 0, 1, "prepractice"},
        {"airrace", 1, 1, 1, "prepractice"},    {"tunnix", 1, 2, 1, "prepractice"},
        {"balloon", 1, 3, 1, "prepractice"},    {"skydive", 1, 4, 1, "prepractice"},
    };
    for (const auto& c : cases) {
        // The trace names the case by its type and practice flag, because several rows share a
        // type.
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.practice));
        // The log is emptied per case so that Screens() holds only the one pre-round screen this
        // Start shows.
        rules_test::Log().clear();
        YGameRules* rules = Start(c.type, 77, c.practice);
        ASSERT_NE(nullptr, rules);
        EXPECT_EQ(c.mode, rules->m_mode);
        EXPECT_EQ(c.marker, rules->m_practice);
        // The round length passed to Start is kept as given; 77 is used so it cannot be mistaken
        // for a default.
        EXPECT_EQ(77, rules->m_roundSeconds);
        EXPECT_EQ(YGameRules::StatePre, rules->m_state);
        EXPECT_EQ(Strings{c.screen}, Screens());
        // The practice marker and the concrete class must agree: a rules object counts as practice
        // exactly when it is a YPracticeRules.
        const bool practiceRules = dynamic_cast<YPracticeRules*>(rules) != nullptr;
        EXPECT_EQ(c.marker == 1, practiceRules);
    }
    // Without the practice argument, each of the four exact type names yields its own rules class,
    // which the later timeline tests cast to.
    Start("dogfight", 10);
    EXPECT_NE(nullptr, dynamic_cast<YDogFightRules*>(e->m_rules));
    Start("tunnix", 10);
    EXPECT_NE(nullptr, dynamic_cast<YTunnixRules*>(e->m_rules));
    Start("balloon", 10);
    EXPECT_NE(nullptr, dynamic_cast<YBalloonDropRules*>(e->m_rules));
    Start("airrace", 10);
    EXPECT_NE(nullptr, dynamic_cast<YAirRaceRules*>(e->m_rules));
}

// -------------------------------------------------------------- high scores

TEST_F(RulesFixture, HighScoreInsertion)
{
    // U is the picture given to the player's new row; S is the picture every untouched row of the
    // fixture's table carries.
    const char* const U = "Interface2:char_icon_user";
    const char* const S = "Interface2:someone";
    // Each case gives the bot's and the player's score, the level index that picks the bot pilot,
    // the five rows expected after the update, the player's 1-based place (0 when not entered),
    // the screen request (1 when the player entered, 2 otherwise) and whether the round-over
    // layout was asked for.
    const struct {
        const char* what;
        int bot, player, level;
        Strings values, names, pictures;
        int place, word;
        bool roundOver;
    } cases[] = {
        {"a bot score equal to an entry goes below it", 300, 0, 1,
         {"500", "400", "300", "300", "200"},
         {"Someone", "Someone", "Someone", "Tailspin Halvorn", "Someone"},
         {S, S, S, "Interface2:char_icon_halvorn", S}, 0, 2, false},
        {"the player at place 5 replaces only the last entry", 0, 150, 0,
         {"500", "400", "300", "200", "150"},
         {"Someone", "Someone", "Someone", "Someone", ""}, {S, S, S, S, U}, 5, 1, false},
        {"equal to the last entry enters nowhere", 0, 100, 0,
         {"500", "400", "300", "200", "100"},
         {"Someone", "Someone", "Someone", "Someone", "Someone"}, {S, S, S, S, S}, 0, 2, false},
        {"bot and player both enter; the player is placed in the updated table", 450, 420, 2,
         {"500", "450", "420", "400", "300"},
         {"Someone", "Airfoil Ostrel", "", "Someone", "Someone"},
         {S, "Interface2:char_icon_ostrel", U, S, S}, 3, 1, false},
        {"the player above the bot", 350, 600, 3,
         {"600", "500", "400", "350", "300"},
         {"", "Someone", "Someone", "Jetspeed Varnel", "Someone"},
         {U, S, S, "Interface2:char_icon_varnel", S}, 1, 1, false},
        {"at level 4 the round-over screen comes at once", 0, 999, 4,
         {"999", "500", "400", "300", "200"},
         {"", "Someone", "Someone", "Someone", "Someone"}, {U, S, S, S, S}, 1, 1, true},
        {"the level 4 pilot, the player not entering", 1000, 10, 4,
         {"1000", "500", "400", "300", "200"},
         {"Rocket Kordel", "Someone", "Someone", "Someone", "Someone"},
         {"Interface2:char_icon_kordel", S, S, S, S}, 0, 2, false},
        {"level 0 pilot", 401, 0, 0,
         {"500", "401", "400", "300", "200"},
         {"Someone", "Crash Brannick", "Someone", "Someone", "Someone"},
         {S, "Interface2:char_icon_brannick", S, S, S}, 0, 2, false},
    };
    // The fixture's table starts as 500, 400, 300, 200, 100. The bot enters first and the player
    // is then placed in the table the bot left. For example, bot 450 gives 500, 450, 400, 300,
    // 200, and player 420 then lands at place 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        m_config.m_levelIndex = c.level;
        // The place is preset to 9 so that the update is seen to overwrite it, including with 0
        // when the player does not enter.
        e->m_newEntryPlace = 9;
        // A bare YGameRules is enough: the high-score update is exercised on the base class, apart
        // from any game type's timeline.
        YGameRules rules;
        // The bot's row takes the name and picture of the pilot chosen by the level index. The
        // player's row gets an empty name, waiting to be typed, and the U picture.
        rules.UpdateHighScores(YGameRules::TableTunnix, c.bot, c.player);
        Strings values, names, pictures;
        for (int i = 0; i < YGameConfig::ScoreRows; ++i) {
            YHighScore row;
            m_config.GetHighScore(YGameRules::TableTunnix, i, row);
            // The row fields are cast to const char* to be compared as text.
            values.push_back((const char*)row.m_value);
            names.push_back((const char*)row.m_name);
            pictures.push_back((const char*)row.m_picture);
        }
        EXPECT_EQ(c.values, values);
        EXPECT_EQ(c.names, names);
        EXPECT_EQ(c.pictures, pictures);
        EXPECT_EQ(c.place, e->m_newEntryPlace);
        EXPECT_EQ(c.word, e->m_gameState.m_screenRequest);
        // The round-over layout is asked for only in the level-4 case where the player enters; a
        // level-4 bot entry alone does not ask for it.
        EXPECT_EQ(c.roundOver ? 1 : 0, Count("cmd layout s screen:game screens.scr:roundover"));
        // The other tables stay as they were.
        YHighScore first;
        // The balloon-drop table's top row still reads 500, so only the table named in the call
        // changed.
        m_config.GetHighScore(YGameRules::TableBalloonDrop, 0, first);
        EXPECT_STREQ("500", first.m_value);
    }
}

// A table of all zeros with a zero bot and a zero player: an equal score goes below the entry it
// matches, so with every row already 0 nothing enters.
TEST_F(RulesFixture, ZerosEnterATableOfZerosNowhere)
{
    YHighScore zero;
    zero.m_name = "Nobody";
    zero.m_value = "0";
    // Every row is filled with the same "Nobody" entry, which makes any insertion visible as a
    // moved or renamed row.
    for (int i = 0; i < YGameConfig::ScoreRows; ++i) m_config.SetHighScore(YGameRules::TableDogfight, i, zero);
    YGameRules rules;
    rules.UpdateHighScores(YGameRules::TableDogfight, 0, 0);
    for (int i = 0; i < YGameConfig::ScoreRows; ++i) {
        YHighScore row;
        m_config.GetHighScore(YGameRules::TableDogfight, i, row);
        EXPECT_STREQ("Nobody", row.m_name);
        EXPECT_STREQ("0", row.m_value);
    }
    EXPECT_EQ(0, e->m_newEntryPlace);
    // Request 2 is the screen asked for when the player did not enter.
    EXPECT_EQ(2, e->m_gameState.m_screenRequest);
    // A table out of range changes nothing.
    rules.UpdateHighScores(4, 900, 900);
    rules.UpdateHighScores(-1, 900, 900);
    EXPECT_EQ(0, e->m_newEntryPlace);
}

// ------------------------------------------------------------ the timelines

namespace {
// Finish seconds are small: a table they can enter.
void LowAirRaceTable(YGameConfig& config)
{
    // Row i gets 40 - 10 * i, so the rows read 40, 30, 20, 10, 0. Any finish with more than 40
    // seconds left enters at the top.
    for (int i = 0; i < YGameConfig::ScoreRows; ++i) {
        YHighScore row;
        row.m_name = "Someone";
        row.m_value.Format("%d", 40 - 10 * i);
        config.SetHighScore(YGameRules::TableAirRace, i, row);
    }
}
}  // namespace

TEST_F(RulesFixture, AirRaceTimelineWonByTheLocalPlane)
{
    // The low table has to be in place before Start so that the round's end compares against it.
    LowAirRaceTable(m_config);
    Start("airrace", 60);
    // Start clears the music and queues the air-race loop on track 0. Event 0 marks the pre-round.
    EXPECT_EQ((Strings{"clear", "track 0 Interface:Airrace-loop"}), Lines("music "));
    EXPECT_EQ(Strings{"0"}, Lines("event "));
    // In the pre-round the seconds left count the 3-second lead-in, not the round.
    EXPECT_EQ(3, e->m_rules->m_secondsLeft);
    // The times-up warning is armed only when the run begins.
    EXPECT_EQ(0, e->m_rules->m_timesUpPending);
    // Three seconds of clock in 100 ms steps take the round from the pre-round into the run. Event
    // 1, the queued music starting, and the armed times-up all come with that change.
    Run(3000, 100);
    EXPECT_EQ(YGameRules::StateRun, e->m_rules->m_state);
    EXPECT_EQ((Strings{"0", "1"}), Lines("event "));
    EXPECT_EQ(1, Count("music play 0"));
    EXPECT_EQ(1, e->m_rules->m_timesUpPending);
    // Ten seconds into a 60-second run leave 50 seconds, the value the finish records below.
    Run(10000, 100);
    FlyTheCourse(L());
    // A single further step lets the rules see the finish and enter the post-round phase.
    Run(100, 100);
    EXPECT_EQ(YGameRules::StatePost, e->m_rules->m_state);
    EXPECT_EQ((Strings{"0", "1", "2"}), Lines("event "));
    EXPECT_EQ(&L(), e->m_winnerPlane);
    EXPECT_EQ(0, e->m_tie);
    // Only the local plane crossed the banner, so it is the winner, with no tie and the round won.
    EXPECT_EQ(1, e->m_won);
    auto* race = static_cast<YAirRaceRules*>(e->m_rules);
    EXPECT_EQ(3, race->m_laps);
    // The finish is looked for before the clock: the seconds of the tick before.
    EXPECT_EQ(50, race->m_finishSeconds);
    // The player's finish seconds enter the air-race table.
    YHighScore top;
    m_config.GetHighScore(YGameRules::TableAirRace, 0, top);
    // With 50 seconds left over 40, the player's finish heads the air-race table, unnamed, at
    // place 1.
    EXPECT_STREQ("50", top.m_value);
    EXPECT_STREQ("", top.m_name);
    EXPECT_EQ(1, e->m_newEntryPlace);
    // The win is marked as celebrated, but no celebration is running, so the post-round phase goes
    // ahead with its fade and screen.
    EXPECT_EQ(1, e->m_rules->m_celebrated);
    EXPECT_EQ(0, e->m_celebrating);
    EXPECT_EQ(1, Count("music stop"));
    // Each phase shows its own screen in turn: pre, run, post.
    EXPECT_EQ((Strings{"preairrace", "airrace", "postairrace"}), Screens());

    // The fade reddens the picture over the three seconds.
    Run(1500, 100);
    EXPECT_NEAR(0.5f, OverlayRed(), 0.01f);
    // The overlay's middle two components stay 0 while the first and last rise together, so the
    // picture goes red as it darkens.
    float a, b, c, d;
    m_parser.GetOverlayColor(&a, &b, &c, &d);
    EXPECT_EQ(0.0f, b);
    EXPECT_EQ(0.0f, c);
    EXPECT_EQ(a, d);
    // The demo session is not started while the fade is still running.
    EXPECT_EQ(0, Count("cmd session demo"));
    // When the post-round phase runs out, the rules enter the round-over state with a 120-second
    // phase.
    Run(1500, 100);
    EXPECT_EQ(YGameRules::StateOver, e->m_rules->m_state);
    EXPECT_EQ(120, e->m_rules->m_phaseLength);
    const Strings& log = rules_test::Log();
    ASSERT_GE(log.size(), 2u);
    // The round-over layout is asked for just before the demo session starts, so the box is up
    // when the session changes.
    EXPECT_EQ("cmd layout s screen:game screens.scr:roundover", log[log.size() - 2]);
    EXPECT_EQ("cmd session demo", log.back());
    EXPECT_EQ(1, Count("cmd session demo"));
    // The next pre-round clears the overlay.
    Start("airrace", 60);
    EXPECT_EQ(0.0f, OverlayRed());
}

TEST_F(RulesFixture, AirRaceEnds)
{
    // Each case says which planes reach the finish banner, whether an opponent exists, the last
    // event expected (-1 meaning the run's event 1 stays last), the announce line, the expected
    // winner as a member pointer into YGameObjects, the tie and won flags, and the air-race
    // table's top value.
    const struct {
        const char* what;
        bool local, opponent;  // flown to the finish banner
        bool opponentPresent;
        int event;             // -1 none
        const char* announce;
        YPlane* YGameObjects::*winner;
        int tie, won;
        const char* top;  // row 0 after the round: the bot's 49, else unchanged
    } cases[] = {
        {"lost", false, true, true, 3, nullptr, &YGameObjects::m_opponentPlane, 0, 0, "49"},
        {"tied", true, true, true, -1, "GameOverLost 100 0", nullptr, 1, 0, "40"},
        {"timed out", false, false, true, -1, nullptr, nullptr, 0, 0, "40"},
        {"no opponent: no scores", true, false, false, 2, nullptr, nullptr, 0, 1, "40"},
    };
    // In every case the player's score stays out of the table and the place is 0. Only the bot's
    // winning finish enters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        LowAirRaceTable(m_config);
        // Removing the opponent before Start lets the rules run without one.
        if (!c.opponentPresent) e->m_opponentPlane = nullptr;
        Start("airrace", 60);
        // 3 seconds of pre-round plus 11 seconds of run leave 49 seconds. That is the bot's finish
        // in the "lost" case, which tops the 40 row.
        Run(3000 + 11000, 100);
        if (c.local) FlyTheCourse(L());
        if (c.opponent) FlyTheCourse(O());
        // The run is given up to a minute but stops at the post-round state, so the checks see the
        // moment the round was judged.
        Run(60000, 100, YGameRules::StatePost);
        EXPECT_EQ(YGameRules::StatePost, e->m_rules->m_state);
        const Strings events = Lines("event ");
        // An ending with no event of its own leaves the run's event 1 last.
        EXPECT_EQ(c.event >= 0 ? std::to_string(c.event) : "1", events.back());
        // Only a tie announces "GameOverLost 100 0". Neither a loss nor a time-out announces
        // anything.
        EXPECT_EQ(c.announce ? 1 : 0, (int)Lines("announce GameOverLost").size());
        if (c.winner) {
            // The member pointer is applied to the engine to name the plane that should have won.
            EXPECT_EQ(e->*(c.winner), e->m_winnerPlane);
        } else if (c.opponentPresent) {
            EXPECT_EQ(nullptr, e->m_winnerPlane);
        }
        EXPECT_EQ(c.tie, e->m_tie);
        EXPECT_EQ(c.won, e->m_won);
        YHighScore top;
        m_config.GetHighScore(YGameRules::TableAirRace, 0, top);
        EXPECT_STREQ(c.top, top.m_value);
        EXPECT_EQ(0, e->m_newEntryPlace);
        EXPECT_EQ(2, e->m_gameState.m_screenRequest);
        // FlyTheCourse leaves the planes marked as finished, so both flags are cleared before the
        // next case flies its own course.
        L().m_raceEnded = O().m_raceEnded = 0;
    }
}

// Both planes finish together: a tie. The round played again (the session
// restarts it through the same factory) runs out of time with neither
// finished: nobody won, and the round-over box must not say "A tie".
TEST_F(RulesFixture, ATieIsNotCarriedIntoTheNextRound)
{
    // Both planes finishing in the same step makes the first round a tie, and the round-over box
    // records OutcomeTie.
    Start("airrace", 60);
    Run(3000 + 1000, 100);
    FlyTheCourse(L());
    FlyTheCourse(O());
    Run(100, 100);
    ASSERT_EQ(YGameRules::StatePost, e->m_rules->m_state);
    ASSERT_EQ(1, e->m_tie);
    Run(3000, 100, YGameRules::StateOver);
    ASSERT_EQ(YGameRules::OutcomeTie, e->m_layoutValues->GetInt(YGameRules::ResultWord));

    // The new round's planes have not finished.
    L().m_raceEnded = O().m_raceEnded = 0;
    // A 10-second round started on the same engine, with neither plane finishing, ends by time
    // after 3 + 10 seconds.
    Start("airrace", 10);
    Run(3000 + 10000, 100, YGameRules::StatePost);
    ASSERT_EQ(YGameRules::StatePost, e->m_rules->m_state);
    // The tie flag from the previous round has been cleared by the new start, so this round reads
    // as nobody winning.
    EXPECT_EQ(0, e->m_tie);
    EXPECT_EQ(0, e->m_won);
    Run(3000, 100, YGameRules::StateOver);
    EXPECT_EQ(YGameRules::OutcomeNobody, e->m_layoutValues->GetInt(YGameRules::ResultWord));
}

TEST_F(RulesFixture, TimesUpOnceAndTheLowGasWarningsOfTheLastTenSeconds)
{
    // The 45-second Tunnix round keeps one ball in the list, so the three-second list check never
    // ends it early.
    Start("tunnix", 45);
    YTunnix ball;
    // The ball lives on the stack, so the list is emptied before the test returns.
    e->m_tunnixes->AddTail(&ball);
    // Half-second steps land on 40 seconds left twice.
    Run(3000, 500);
    int fortyTicks = 0;
    // Steps continue until 11 seconds are left, the last second before the low-gas warnings begin.
    while (e->m_rules->m_state == YGameRules::StateRun && e->m_rules->m_secondsLeft > 11) {
        Run(500, 500);
        // Two half-second ticks fall within the 40th second. The times-up announcement must still
        // come only once.
        fortyTicks += e->m_rules->m_secondsLeft == 40;
    }
    EXPECT_EQ(2, fortyTicks);
    EXPECT_EQ((Strings{"TimesUp 100 0"}), Lines("announce "));
    // The announcement clears the pending flag, which is what stops a repeat on the second tick at
    // 40.
    EXPECT_EQ(0, e->m_rules->m_timesUpPending);
    EXPECT_TRUE(Lines("sound ").empty());
    // From 10 seconds left down to 1, every tick asks for the warning.
    std::vector<int> asked;
    // Each tick that adds a sound line records the seconds left at that moment, until the run
    // ends.
    while (e->m_rules->m_state == YGameRules::StateRun) {
        const size_t before = Lines("sound ").size();
        Run(500, 500);
        if (Lines("sound ").size() > before) asked.push_back(e->m_rules->m_secondsLeft);
    }
    // Every half-second tick from 10 seconds down to 1 asks for the warning, so each second
    // appears twice.
    EXPECT_EQ((std::vector<int>{10, 10, 9, 9, 8, 8, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1}), asked);
    for (const std::string& line : Lines("sound ")) EXPECT_EQ("Plane:pl-warn-low-gas 25 200 2", line);
    // Only the local plane holds the warning sounds, and at most two are attached at once, though
    // twenty were asked for.
    int held = 0;
    for (POSITION at = L().m_sounds.GetHeadPosition(); at;)
        held += strcmp(L().m_sounds.GetNext(at)->GetName(), "Plane:pl-warn-low-gas") == 0;
    EXPECT_LE(held, 2);
    EXPECT_GE(held, 1);
    EXPECT_EQ(0, O().m_sounds.GetCount());
    e->m_tunnixes->RemoveAll();
}

TEST_F(RulesFixture, NoLowGasWarningWithoutALocalPlane)
{
    // With no local plane and the opponent as the view actor, the rules have no plane to warn
    // about low gas.
    e->m_localClient->m_plane = nullptr;
    m_world.SetViewActor(&O());
    Start("dogfight", 12);
    // A 12-second round is run to its end by time.
    Run(3000 + 12000, 100, YGameRules::StatePost);
    EXPECT_EQ(YGameRules::StatePost, e->m_rules->m_state);
    EXPECT_TRUE(Lines("sound ").empty());
    EXPECT_EQ(0, O().m_sounds.GetCount());
    // Without a local plane the dogfight scores nothing.
    EXPECT_EQ(0, e->m_won);
    EXPECT_EQ(2, e->m_gameState.m_screenRequest);
}

TEST_F(RulesFixture, DogfightEnds)
{
    // The dogfight score is (seconds left + (5 - own hits) * 4) * 5. The player's 2 hits and the
    // bot's 1 hit give 310 and 330 at 50 seconds left.
    const struct {
        const char* what;
        bool localDown, opponentDown;
        int won;
        const char* event;       // the last event
        const char* botRow4;     // row 4's value after (the bot's entry lands there)
        int place;
    } cases[] = {
        // s = 50 seconds left; (50 + (5 - 2) * 4) * 5 = 310 for the player,
        // (50 + (5 - 1) * 4) * 5 = 330 for the bot.
        {"the opponent down", false, true, 1, "2", "200", 3},
        {"the local plane down", true, false, 0, "3", "200", 0},
        {"both down", true, true, 1, "1", "200", 0},
        {"by time", false, false, 0, "1", "200", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // The hit counts are set before Start so that they stand when the round is judged.
        L().m_hitCount = 2;
        O().m_hitCount = 1;
        Start("dogfight", 60);
        // Unlike the air race, a dogfight never arms the times-up warning.
        EXPECT_EQ(0, e->m_rules->m_timesUpPending);
        // Ten seconds into a 60-second run leave the 50 seconds that the score uses.
        Run(3000 + 10000, 100);
        if (c.localDown) Down(L());
        if (c.opponentDown) Down(O());
        Run(60000, 100, YGameRules::StatePost);
        ASSERT_EQ(YGameRules::StatePost, e->m_rules->m_state);
        const auto* dogfight = static_cast<YDogFightRules*>(e->m_rules);
        const bool byTime = !c.localDown && !c.opponentDown;
        // A plane going down records the seconds left; an end by time records 0.
        EXPECT_EQ(byTime ? 0 : 50, dogfight->m_postSeconds);
        // Both planes down counts as won, with the last event left at 1, and neither score enters
        // the table.
        EXPECT_EQ(c.won, e->m_won);
        EXPECT_EQ(c.event, Lines("event ").back());
        Strings values;
        for (int i = 0; i < YGameConfig::ScoreRows; ++i) {
            YHighScore row;
            m_config.GetHighScore(YGameRules::TableDogfight, i, row);
            values.push_back((const char*)row.m_value);
        }
        // Only a one-sided win scores: 310 or 330 lands at row 2 ahead of the 300. A win by the
        // opponent leaves the player at place 0.
        if (c.opponentDown && !c.localDown) EXPECT_EQ((Strings{"500", "400", "310", "300", "200"}), values);
        else if (c.localDown && !c.opponentDown) EXPECT_EQ((Strings{"500", "400", "330", "300", "200"}), values);
        else EXPECT_EQ((Strings{"500", "400", "300", "200", "100"}), values);
        EXPECT_EQ(c.place, e->m_newEntryPlace);
        EXPECT_TRUE(Lines("announce ").empty()) << "no 40-second warning in a dogfight";
        EXPECT_EQ((Strings{"predogfight", "dogfight", "postdogfight"}), Screens());
        // The round over stops the music before its screen.
        Run(3000, 100);
        const Strings& log = rules_test::Log();
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ("music stop", log[log.size() - 3]);
        EXPECT_EQ("cmd layout s screen:game screens.scr:roundover", log[log.size() - 2]);
        EXPECT_EQ("cmd session demo", log.back());
        // Down() sets both restart bytes on a plane, so both are cleared before the next case.
        L().m_pendingRestart = L().m_restartReady = 0;
        O().m_pendingRestart = O().m_restartReady = 0;
    }
}

// A plane counts as down only when both its restart bytes are set. Either byte alone leaves the
// run going.
TEST_F(RulesFixture, APlaneIsDownOnlyWithBothBytes)
{
    Start("dogfight", 60);
    Run(3000 + 1000, 100);
    O().m_pendingRestart = 1;
    Run(1000, 100);
    EXPECT_EQ(YGameRules::StateRun, e->m_rules->m_state);
    O().m_pendingRestart = 0;
    O().m_restartReady = 1;
    Run(1000, 100);
    EXPECT_EQ(YGameRules::StateRun, e->m_rules->m_state);
    // With both bytes set, one 100 ms step is enough to reach the post-round phase.
    O().m_pendingRestart = 1;
    Run(100, 100);
    EXPECT_EQ(YGameRules::StatePost, e->m_rules->m_state);
}

TEST_F(RulesFixture, TunnixEnds)
{
    // The table starts at 500 to 100. The bot's score enters before the player's, and equal scores
    // go below the entry they match. For example, in the tie at 250, the bot lands at row 3 and
    // the player below it at row 4.
    const struct {
        const char* what;
        bool emptied;
        int player, bot;
        int won;
        const char* event;
        Strings values;
    } cases[] = {
        {"the last ball banked, the player ahead", true, 420, 150, 1, "2", {"500", "420", "400", "300", "200"}},
        {"by time, the bot ahead", false, 120, 450, 0, "3", {"500", "450", "400", "300", "200"}},
        {"a tie is the player's", true, 250, 250, 1, "2", {"500", "400", "300", "250", "250"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        YTunnix ball;
        e->m_tunnixes->AddTail(&ball);
        // A null entry stands for a ball already taken. Only non-null entries keep the round
        // going.
        e->m_tunnixes->AddTail(static_cast<YTunnix*>(nullptr));  // a ball already taken
        Start("tunnix", 30);
        // Five seconds into the run, the one ball left keeps the round in play.
        Run(3000 + 5000, 100);
        EXPECT_EQ(YGameRules::StateRun, e->m_rules->m_state) << "a ball is left";
        L().m_score = c.player;
        O().m_score = c.bot;
        // Emptying the head entry leaves no ball in the list, which ends the round at the next
        // check.
        if (c.emptied) e->m_tunnixes->SetAt(e->m_tunnixes->GetHeadPosition(), nullptr);
        // The clock at the moment the list went empty bounds how long the check may take.
        const uint32_t emptied = m_clock;
        Run(60000, 100, YGameRules::StatePost);
        ASSERT_EQ(YGameRules::StatePost, e->m_rules->m_state);
        // The list is looked at every three seconds.
        if (c.emptied) EXPECT_LE(m_clock - emptied, 3000u);
        else EXPECT_EQ(3000u + 30000u, m_clock - 1000u);
        auto* tunnix = static_cast<YTunnixRules*>(e->m_rules);
        // The scores judged are copied from the planes when the round ends.
        EXPECT_EQ(c.player, tunnix->m_playerScore);
        EXPECT_EQ(c.bot, tunnix->m_botScore);
        EXPECT_EQ(c.won, e->m_won);
        EXPECT_EQ(c.event, Lines("event ").back());
        Strings values;
        for (int i = 0; i < YGameConfig::ScoreRows; ++i) {
            YHighScore row;
            m_config.GetHighScore(YGameRules::TableTunnix, i, row);
            values.push_back((const char*)row.m_value);
        }
        EXPECT_EQ(c.values, values);
        EXPECT_EQ((Strings{"pretunnix", "tunnix", "posttunnix"}), Screens());
        e->m_tunnixes->RemoveAll();
    }
}

// The round is judged when its time runs out; a plane still flies for the
// three seconds after, and what it scores then (a ball banked at a goal, a
// balloon in flight striking a board) reaches neither the high-score table
// nor the round-over box, which show the scores the round was judged on.
TEST_F(RulesFixture, WhatIsScoredAfterTheTimeRanOutChangesNeitherTheBoxNorTheTable)
{
    // Each case gives a type, the player's and bot's scores when time runs out, and a late score
    // added during the post-round phase. In the second Tunnix case, 225 + 130 = 355 would beat the
    // bot's 250, yet the outcome must stay lost.
    const struct {
        const char* type;
        int player, bot, late;
        int outcome;
    } cases[] = {
        {"tunnix", 225, 25, 130, YGameRules::OutcomeWon},
        {"tunnix", 225, 250, 130, YGameRules::OutcomeLost},  // the late ball would turn it
        {"balloon", 250, 110, 170, YGameRules::OutcomeWon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.player) + " to " + std::to_string(c.bot));
        Fresh();
        YTunnix ball;
        YTarget target;
        e->m_tunnixes->AddTail(&ball);
        e->m_targets->AddTail(&target);
        Start(c.type, 30);
        // A balloon-drop round is first carried through its mid-round into the second run. The
        // local plane carries 2 balloons so that a second run follows.
        if (std::string(c.type) == "balloon") {
            L().m_balloons = 2;
            Run(3000 + 3000, 100, YGameRules::StateMid);
            Run(3000, 100, YGameRules::StateSecondRun);
            ASSERT_EQ(YGameRules::StateSecondRun, e->m_rules->m_state);
            // With both planes empty, the second run ends on its own, and the scores set next are
            // the ones it is judged on.
            L().m_balloons = 0;
            O().m_balloons = 0;
        }
        L().m_score = c.player;
        O().m_score = c.bot;
        Run(60000, 100, YGameRules::StatePost);
        ASSERT_EQ(YGameRules::StatePost, e->m_rules->m_state);
        // The late score is added only after the round has been judged in the post-round phase.
        L().m_score += c.late;
        Run(10000, 100, YGameRules::StateOver);
        ASSERT_EQ(YGameRules::StateOver, e->m_rules->m_state);
        // The box shows the outcome and the two scores as judged, without the late addition.
        EXPECT_EQ(c.outcome, e->m_layoutValues->GetInt(YGameRules::ResultWord));
        EXPECT_EQ(c.player, e->m_layoutValues->GetInt(YGameRules::ScoreWord)) << "the box";
        EXPECT_EQ(c.bot, e->m_layoutValues->GetInt(YGameRules::OpponentScoreWord));
        bool listed = false;
        for (int i = 0; i < YGameConfig::ScoreRows; ++i) {
            YHighScore row;
            // The table is picked by the rules' mode, so each case reads the table its own game
            // fed.
            m_config.GetHighScore(e->m_rules->m_mode == YGameRules::ModeTunnix ? YGameRules::TableTunnix
                                                                                 : YGameRules::TableBalloonDrop,
                                  i, row);
            // No row may hold the total including the late score, while some row must hold the
            // judged score.
            EXPECT_NE(c.player + c.late, atoi(row.m_value)) << "row " << i;
            listed = listed || atoi(row.m_value) == c.player;
        }
        EXPECT_TRUE(listed) << "the judged score in the table";
        e->m_tunnixes->RemoveAll();
        e->m_targets->RemoveAll();
    }
}

namespace {
// Counts the balloons let go at the end of the first run.
class CountingBalloonDrop : public YBalloonDropRules {
public:
    // The balloons handed to ReleaseBalloon are recorded in the order they came.
    std::vector<YBalloon*> m_released;

protected:
    // Overriding the release records each balloon in place of whatever the base class does with
    // it, so the test sees which balloons were chosen.
    void ReleaseBalloon(YBalloon* balloon) override { m_released.push_back(balloon); }
};
}  // namespace

TEST_F(RulesFixture, BalloonDropMidRoundReleasesWhatIsStillUp)
{
    YBalloon up, going;
    // A balloon already marked for destruction is already going, and the mid-round must pass it
    // by.
    going.MarkForDestruction();
    e->m_balloons->AddTail(&up);
    // A null entry in the balloon list must be skipped.
    e->m_balloons->AddTail(static_cast<YBalloon*>(nullptr));
    e->m_balloons->AddTail(&going);
    // The rules are installed by hand rather than through the factory, so that the counting
    // subclass runs the round.
    auto* rules = new CountingBalloonDrop;
    e->m_rules = rules;
    rules->m_roundSeconds = 20;
    // Entering the pre-round directly stands in for the factory's start.
    rules->EnterPre();
    // Carrying one balloon is what lets the round go on to a second run after the mid-round.
    L().m_balloons = 1;
    Run(3000 + 20000, 100, YGameRules::StateMid);
    ASSERT_EQ(YGameRules::StateMid, rules->m_state);
    // Of the three entries, only the live, unmarked balloon is released.
    EXPECT_EQ(std::vector<YBalloon*>{&up}, rules->m_released);
    EXPECT_EQ((Strings{"preballoondrop", "balloondrop", "midballoondrop"}), Screens());
    Run(3000, 100, YGameRules::StateSecondRun);
    EXPECT_EQ(YGameRules::StateSecondRun, rules->m_state);
    // The second run lasts the round's 20 seconds again, and it arms the times-up warning.
    EXPECT_EQ(20, rules->m_phaseLength);
    EXPECT_EQ(1, rules->m_timesUpPending);
    // The list is emptied before the stack balloons go out of scope.
    e->m_balloons->RemoveAll();
}

TEST_F(RulesFixture, BalloonDropMidRoundTakesTheLastBalloonsOutOfTheRound)
{
    YBalloon up, going;
    YBalloonString string;
    // The balloon and its string point at each other. The string starts with FlagNoMech set, so
    // the mid-round is seen to clear it.
    up.m_string = &string;
    string.m_balloon = &up;
    string.m_flagsA |= YActor::FlagNoMech;
    going.MarkForDestruction();
    e->m_balloons->AddTail(&up);
    e->m_balloons->AddTail(&going);
    Start("balloon", 20);
    L().m_balloons = 1;
    Run(3000 + 20000, 100, YGameRules::StateMid);
    ASSERT_EQ(YGameRules::StateMid, e->m_rules->m_state);
    // A balloon still up at the mid-round is marked for destruction and its list entry is set to
    // null.
    EXPECT_TRUE(up.IsMarkedForDestruction());
    EXPECT_EQ(nullptr, e->m_balloons->GetHead()) << "its entry is emptied";
    EXPECT_EQ(&going, e->m_balloons->GetTail()) << "one already going is left alone";
    // The string is cut loose from the balloon, set falling, and its FlagNoMech is cleared.
    EXPECT_EQ(nullptr, string.m_balloon);
    EXPECT_NE(0u, string.m_flagsB & YActor::FlagFalling);
    EXPECT_EQ(0u, string.m_flagsA & YActor::FlagNoMech) << "gravity takes the string";
    EXPECT_EQ(1, L().m_balloons) << "what the planes carry stays theirs";
    e->m_balloons->RemoveAll();
}

TEST_F(RulesFixture, BalloonDropSecondRunEnds)
{
    const struct {
        const char* what;
        // Each case's end condition, plus the scores and balloons the planes carry when it comes.
        // The final score is the score plus 10 for each balloon carried, as in 300 + 3 * 10 = 330
        // and 200 + 1 * 10 = 210.
        int how;  // 0 every target hit by both, 1 nothing left to drop, 2 by time
        int localScore, localBalloons, botScore, botBalloons;
        int won;
        const char* event;
        int place;
    } cases[] = {
        // The bot's 210 enters first, at row 4; the player's 330 then at row 3.
        {"every target hit by both", 0, 300, 3, 200, 1, 1, "2", 3},
        {"both planes empty, then a delay", 1, 100, 0, 250, 0, 0, "3", 0},
        // 210 each: the player's goes below the bot's equal entry.
        {"by time, a tie is the player's", 2, 200, 1, 210, 0, 1, "2", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        YTarget first, second;
        e->m_targets->AddTail(&first);
        // A null target between the two real targets must be skipped when the targets are checked.
        e->m_targets->AddTail(static_cast<YTarget*>(nullptr));
        e->m_targets->AddTail(&second);
        Start("balloon", 30);
        L().m_balloons = 2;  // kept after the first run
        O().m_balloons = 1;
        // The camera mode and blend start are set to values that the end of the round is checked
        // to overwrite.
        L().m_cameraMode = 1;
        L().m_cameraBlendStart = 77;
        // No balloon is listed: the first run ends at its first check.
        Run(3000 + 3000, 100, YGameRules::StateMid);
        EXPECT_EQ(YGameRules::StateMid, e->m_rules->m_state);
        Run(3000, 100, YGameRules::StateSecondRun);
        ASSERT_EQ(YGameRules::StateSecondRun, e->m_rules->m_state);
        // Two seconds into the second run, the clock is taken so that the end can be timed from
        // it.
        Run(2000, 100);
        const uint32_t decided = m_clock;
        if (c.how == 0) {
            // Both planes hit the first target but only the bot hits the second, so six more
            // seconds pass with the run still going.
            first.m_hitByBot = first.m_hitByPlayer = 1;
            second.m_hitByBot = 1;
            Run(6000, 100);
            EXPECT_EQ(YGameRules::StateSecondRun, e->m_rules->m_state) << "one target still wants the player";
            second.m_hitByPlayer = 1;
        } else if (c.how == 1) {
            // Both planes empty, which starts the delayed end.
            L().m_balloons = 0;
            O().m_balloons = 0;
        } else {
            // A target hit by only one plane does not count, so this case runs until the clock
            // ends it.
            first.m_hitByBot = 1;  // not by both
        }
        L().m_score = c.localScore;
        L().m_balloons = c.localBalloons;
        O().m_score = c.botScore;
        O().m_balloons = c.botBalloons;
        Run(60000, 100, YGameRules::StatePost);
        ASSERT_EQ(YGameRules::StatePost, e->m_rules->m_state);
        if (c.how == 1) {
            // At most a check after both are empty, then three seconds more.
            EXPECT_GE(m_clock - decided, 3000u);
            EXPECT_LE(m_clock - decided, 3000u + 3100u);
        }
        if (c.how == 2) {
            // The second run lasts the full 30 seconds, and 2 of those had passed at the recorded
            // clock.
            EXPECT_EQ(30000u, m_clock - decided + 2000u);
        }
        EXPECT_EQ(c.won, e->m_won);
        EXPECT_EQ(c.event, Lines("event ").back());
        EXPECT_EQ(c.place, e->m_newEntryPlace);
        // The end of the round puts the local plane's camera in mode 3 and clears its blend start.
        EXPECT_EQ(3, L().m_cameraMode);
        EXPECT_EQ(0u, L().m_cameraBlendStart);
        EXPECT_EQ((Strings{"preballoondrop", "balloondrop", "midballoondrop", "balloondrop", "postballoondrop"}),
                  Screens());
        // Three seconds of post-round phase bring the round-over state and a single demo session.
        Run(3000, 100);
        EXPECT_EQ(YGameRules::StateOver, e->m_rules->m_state);
        EXPECT_EQ(1, Count("cmd session demo"));
        e->m_targets->RemoveAll();
        L().m_cameraMode = 3;
    }
}

TEST_F(RulesFixture, BalloonDropWithNothingToDropEndsAfterTheMidRound)
{
    Start("balloon", 30);
    // The won flag is preset to 1 so that the round is seen to clear it.
    e->m_won = 1;
    // With no balloons to drop, the mid-round leads straight to the round-over state, with no
    // second run and no post-round phase.
    L().m_balloons = 0;
    Run(3000 + 3000, 100, YGameRules::StateMid);
    ASSERT_EQ(YGameRules::StateMid, e->m_rules->m_state);
    Run(3000, 100, YGameRules::StateOver);
    EXPECT_EQ(YGameRules::StateOver, e->m_rules->m_state);
    EXPECT_EQ(0, e->m_won);
    // The round-over box says why: nothing was popped to drop.
    EXPECT_EQ(YGameRules::OutcomeLost, e->m_layoutValues->GetInt(YGameRules::ResultWord));
    // The reason word gives the cause of the loss for the round-over box.
    EXPECT_EQ(YGameRules::ReasonNoBalloons, e->m_layoutValues->GetInt(YGameRules::ReasonWord));
    EXPECT_EQ((Strings{"preballoondrop", "balloondrop", "midballoondrop"}), Screens());
    EXPECT_EQ(1, Count("cmd session demo"));
    // No music stop is logged, because there is no post-round phase here.
    EXPECT_EQ(0, Count("music stop")) << "no post-round phase";
}

TEST_F(RulesFixture, BalloonDropReadsTheViewActorsBalloonsOnlyWhenItIsAPlane)
{
    const struct {
        const char* what;
        bool viewOpponent;
        int secondRun;
    } cases[] = {
        {"the view plane carries one", true, 1},  // the opponent carries 1, the local plane 0
        {"a view actor that is no plane: the local plane's count", false, 0},
    };
    // An actor without the plane kind bit is used to check the case where the view actor is not a
    // plane.
    YActor camera;  // no plane kind bit
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // The balloons checked at the mid-round come from the view actor when it is a plane, and
        // otherwise from the local plane.
        m_world.SetViewActor(c.viewOpponent ? static_cast<YActor*>(&O()) : &camera);
        L().m_balloons = 0;
        O().m_balloons = 1;
        Start("balloon", 30);
        Run(3000 + 3000, 100, YGameRules::StateMid);
        Run(3000, 100, YGameRules::StateSecondRun);
        // The opponent's 1 balloon gives a second run. The local plane's 0 balloons send the round
        // straight to the round-over state.
        EXPECT_EQ(c.secondRun ? YGameRules::StateSecondRun : YGameRules::StateOver, e->m_rules->m_state);
        // The view actor is reset before the next case's Fresh().
        m_world.SetViewActor(nullptr);
    }
}

TEST_F(RulesFixture, BalloonDropModeEventScoresAndAddsABalloon)
{
    Start("balloon", 30);
    // The scores and balloons are set so that the mode event's effect can be read from the local
    // plane afterwards.
    O().m_score = 120;
    O().m_balloons = 3;
    L().m_score = 5;
    L().m_balloons = 1;
    // The mode event jumps straight to a 5-second second run, with times-up armed, from any phase.
    e->m_rules->ModeEvent();
    EXPECT_EQ(YGameRules::StateSecondRun, e->m_rules->m_state);
    EXPECT_EQ(5, e->m_rules->m_phaseLength);
    EXPECT_EQ(1, e->m_rules->m_timesUpPending);
    // The local plane's new score builds on the opponent's 120, and the local plane's own 5 is not
    // part of it. The local plane also gains one balloon.
    EXPECT_EQ(120 + 30 + 500, L().m_score);
    EXPECT_EQ(2, L().m_balloons);
    EXPECT_EQ("balloondrop", Screens().back());
    // Without an opponent only the run starts.
    e->m_opponentPlane = nullptr;
    // Without an opponent, the mode event still starts the run but changes neither the score nor
    // the balloons.
    e->m_rules->ModeEvent();
    EXPECT_EQ(650, L().m_score);
    EXPECT_EQ(2, L().m_balloons);
    // Its second run ends after five seconds.
    Run(5000, 100, YGameRules::StatePost);
    EXPECT_EQ(YGameRules::StatePost, e->m_rules->m_state);
}

TEST_F(RulesFixture, BalloonDropWithoutAnOpponentScoresTheBotNothing)
{
    // With no opponent the bot scores nothing, so the player wins even on a score of 0.
    e->m_opponentPlane = nullptr;
    Start("balloon", 30);
    L().m_balloons = 1;
    L().m_score = 0;
    Run(3000 + 3000, 100, YGameRules::StateMid);
    Run(3000, 100, YGameRules::StateSecondRun);
    ASSERT_EQ(YGameRules::StateSecondRun, e->m_rules->m_state);
    Run(60000, 100, YGameRules::StatePost);
    EXPECT_EQ(1, e->m_won);
    EXPECT_EQ("2", Lines("event ").back());
}

TEST_F(RulesFixture, PracticeNeverEndsByItself)
{
    // A practice round ignores its 20 seconds: its pre-round lasts 10 seconds, and its run has no
    // clock to end it.
    Start("airrace", 20, 1);
    EXPECT_EQ(10, e->m_rules->m_phaseLength);
    Run(9900, 100);
    EXPECT_EQ(YGameRules::StatePre, e->m_rules->m_state);
    Run(100, 100);
    EXPECT_EQ(YGameRules::StateRun, e->m_rules->m_state);
    // The run phase starts on the clock of the step that entered it.
    EXPECT_EQ(m_clock, e->m_rules->m_phaseStart);
    // Ten minutes in 1-second steps leave the practice run still going.
    Run(600000, 1000);
    EXPECT_EQ(YGameRules::StateRun, e->m_rules->m_state);
    // Only an explicit EnterPost ends the run. The post-round phase then lasts 5 seconds but never
    // leads to a round-over.
    e->m_rules->EnterPost();
    EXPECT_EQ(YGameRules::StatePost, e->m_rules->m_state);
    EXPECT_EQ(5, e->m_rules->m_phaseLength);
    Run(60000, 1000);
    EXPECT_EQ(YGameRules::StatePost, e->m_rules->m_state) << "no round over in practice";
    // A practice round shows "postdogfight" as its post-round screen, whatever its type.
    EXPECT_EQ((Strings{"prepractice", "practice", "postdogfight"}), Screens());
    EXPECT_TRUE(Lines("event ").empty());
    EXPECT_TRUE(Lines("music").empty());
    EXPECT_TRUE(Lines("sound ").empty());
    EXPECT_EQ(0, Count("cmd session demo"));
    // The request stays at -1 because practice never touches the high scores.
    EXPECT_EQ(-1, e->m_gameState.m_screenRequest) << "no high scores";
}

TEST_F(RulesFixture, ACelebratedWinIsScoredOnce)
{
    // With no balls in the list, the Tunnix run ends at its first check, 100 ms in.
    Start("tunnix", 30);
    Run(3000 + 100, 100, YGameRules::StatePost);
    ASSERT_EQ(YGameRules::StatePost, e->m_rules->m_state);
    EXPECT_EQ(1, e->m_rules->m_celebrated);
    EXPECT_EQ(2, e->m_gameState.m_screenRequest);
    // The request is reset so that a second EnterPost would show if it updated the table again.
    e->m_gameState.m_screenRequest = -1;
    e->m_rules->EnterPost();
    EXPECT_EQ(-1, e->m_gameState.m_screenRequest) << "no second high-score update";
}

TEST_F(RulesFixture, WhileACelebrationRunsTheRoundOverWaits)
{
    Start("dogfight", 30);
    Run(3000 + 1000, 100);
    // A celebration running when the plane goes down holds the post-round phase back.
    e->m_celebrating = 1;
    Down(O());
    Run(100, 100);
    ASSERT_EQ(YGameRules::StatePost, e->m_rules->m_state);
    // While celebrating, the post-round screen is not shown.
    EXPECT_EQ((Strings{"predogfight", "dogfight"}), Screens()) << "no post-round screen";
    const float before = OverlayRed();
    Run(3000, 100);
    // When the 3 seconds are up, the rules stay in the post-round phase and set a 120-second phase
    // instead of ending the round. The overlay is untouched and no demo session starts.
    EXPECT_EQ(YGameRules::StatePost, e->m_rules->m_state) << "back to the post-round phase";
    EXPECT_EQ(120, e->m_rules->m_phaseLength);
    EXPECT_EQ(before, OverlayRed()) << "no fade";
    EXPECT_EQ(0, Count("cmd session demo"));
    e->m_celebrating = 0;
    // Once the celebration is over, the round reaches its round-over state within the 120 seconds.
    Run(120000, 1000, YGameRules::StateOver);
    EXPECT_EQ(YGameRules::StateOver, e->m_rules->m_state);
    EXPECT_EQ(1, Count("cmd session demo"));
}

// A Tunnix round won with 600: the player's row heads the table, its name
// still to be typed. Left before the score screen took a name (Escape twice
// during the celebration ends the session; Restart plays again), the row
// keeps the name a given-up entry gets, and no entry is pending any more.
TEST_F(RulesFixture, ARowLeftUnnamedWhenTheRoundIsLeftIsAce)
{
    const struct {
        const char* what;
        bool restart;  // else back to the setup screen
    } cases[] = {
        {"back to the setup screen", false},
        {"the round played again", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Start("tunnix", 30);
        // 600 tops the default table, so the player's row goes in at rank 1, unnamed.
        L().m_score = 600;
        // The empty ball list ends the Tunnix run at its check 3 seconds in.
        Run(3000 + 3000, 100, YGameRules::StatePost);
        ASSERT_EQ(YGameRules::StatePost, e->m_rules->m_state);
        ASSERT_EQ(1, e->m_gameState.m_scoreRank);
        YHighScore row;
        m_config.GetHighScore(YGameRules::TableTunnix, 0, row);
        ASSERT_STREQ("", row.m_name);
        // Both a new start and a return to the setup screen settle the pending entry.
        if (c.restart) Start("tunnix", 30);
        else e->ReturnToSetup();
        m_config.GetHighScore(YGameRules::TableTunnix, 0, row);
        // The unnamed row takes the name "ace", keeps its value, and the score rank is cleared.
        EXPECT_STREQ("ace", row.m_name);
        EXPECT_STREQ("600", row.m_value);
        EXPECT_EQ(0, e->m_gameState.m_scoreRank);
        m_config.GetHighScore(YGameRules::TableTunnix, 1, row);
        EXPECT_STREQ("Someone", row.m_name) << "the rows below keep theirs";
    }
}

TEST_F(RulesFixture, ARoundWithoutTimeShowsNoRunScreen)
{
    // A round of 0 seconds skips its run: after the pre-round it goes straight to the post-round
    // phase, with no run screen and no music.
    Start("dogfight", 0);
    Run(3000, 100, YGameRules::StatePost);
    EXPECT_EQ(YGameRules::StatePost, e->m_rules->m_state);
    EXPECT_EQ((Strings{"predogfight", "postdogfight"}), Screens());
    EXPECT_EQ(0, Count("music play 0"));
}

TEST_F(RulesFixture, TheEngineForgetsTheWinnerAndTheWaypoint)
{
    Start("airrace", 30);
    // The waypoint is owned here, so it outlives the rules' pointer to it.
    auto waypoint = std::make_unique<YWaypoint>();
    e->m_rules->m_currentWaypoint = waypoint.get();
    e->m_winnerPlane = &L();
    // Forgetting an actor clears only the pointers that refer to that actor: the waypoint goes,
    // and the winner stays.
    e->ForgetActor(waypoint.get());
    EXPECT_EQ(nullptr, e->m_rules->m_currentWaypoint);
    EXPECT_EQ(&L(), e->m_winnerPlane);
    e->ForgetActor(&L());
    EXPECT_EQ(nullptr, e->m_winnerPlane);
}

TEST_F(RulesFixture, APopulationScriptsRoundTimeRunsInASaneRange)
{
    // The header as the round's script gives it, then the round's first
    // minute: nothing ends it early.
    const struct {
        const char* header;
        int seconds;  // the round's length
    } cases[] = {
        // No time, or less: the round keeps the time it had.
        {"90", 90},
        {"-5", 90},
        {"0", 90},
        {"nan", 90},
        {"2147483647", int(YGameRules::LongestPhaseSeconds)},
        {"1e20", int(YGameRules::LongestPhaseSeconds)},
        {"75.9", 75},
    };
    // The scratch folder holds the script file, rewritten for each case.
    const ScratchFolder folder;
    const std::string path = folder / "round_time.rcs";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        {
            FILE* file = fopen(path.c_str(), "w");
            ASSERT_NE(nullptr, file);
            // Each script is its header line, then a "file done" line and a closing NULL line.
            fprintf(file, "%s\nfile done -1 -1 -1\nNULL\n", c.header);
            fclose(file);
        }
        YScriptor script;
        ASSERT_TRUE(script.Open(path.c_str(), YScriptor::ModeRead));
        // Reading the script sets the engine's round time from its header.
        script.ReadAndSpawn();
        ASSERT_EQ(c.seconds, e->m_roundSeconds);
        m_config.m_gameType = "dogfight";
        // The rules are built from the configured game type with the round time the script set.
        e->CreateRulesAndStart();
        // Up to ten seconds, in half-second steps, take the round into its run.
        Run(10000, 500, YGameRules::StateRun);
        ASSERT_EQ(YGameRules::StateRun, e->m_rules->m_state);
        // The round then runs for a minute, or up to 5 seconds before its end if shorter, and must
        // still be in its run with the seconds left between 4 and the round's length.
        Run(std::min(c.seconds - 5, 60) * 1000, 500);
        EXPECT_EQ(YGameRules::StateRun, e->m_rules->m_state);
        EXPECT_LE(e->m_rules->m_secondsLeft, c.seconds);
        EXPECT_GE(e->m_rules->m_secondsLeft, 4);
        // Fresh() restores the engine and configuration, including the 90 seconds that the next
        // case's "keeps the time it had" relies on.
        Fresh();
    }
}
