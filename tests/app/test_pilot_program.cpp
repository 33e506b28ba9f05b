// The test pilot wins a round of each competitive type against the computer
// pilot of the lowest level, in the real program headless: the type and Play
// clicked on the setup screen, the plane flown through the bound keys only,
// the HUD drawn as in play. What a player sees is checked: the counts the
// HUD shows, the round-over box of a win, the name in the high-score table
// of "config.cfg" after Quit.
#include "FrameBmp.h"
#include "PilotTrace.h"
#include "ProgramRun.h"
#include "HudPicture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if defined(TEST_PILOT_BIN)
namespace {

// The seeds each type and level is flown on, declared before the pilot was
// measured on them: the set scripts/pilot_matrix.sh flies (the five seeds a
// fresh look at the rival measured, none picked for a pilot's result, then
// the first three after 100). All eight: a round here costs seconds.
const int kSeeds[] = {11, 23, 42, 57, 99, 101, 102, 103};

class PilotProgram : public ProgramTest {
protected:
    // Flies a round of `type` at 50 ms steps for at most `frames` passes.
    // At a fixed midsummer noon: the season's weather and light follow the
    // date, and a round must not change with the day the tests run.
    // With `undrawn` the frames are left undrawn but for the round-over box's
    // (the pilot reads the game, not the screen).
    PilotRun Fly(const char* type, int frames, int seed = 7, bool undrawn = false)
    {
        PilotRun run;
        const std::string command = "cd '" + m_dir.string() + "' && RCV_BACKEND=headless " +
                                    (undrawn ? "RCV_DRAW_EVERY=0 " : "") +
                                    "RCV_FIXED_STEP_MS=50 RCV_DATE=2026-06-21T12:00 RCV_SEED=" +
                                    std::to_string(seed) +
                                    " RCV_MAX_FRAMES=" +
                                    std::to_string(frames) + " timeout " + std::to_string(600 * kProgramTimeScale) +
                                    " '" + built_programs::Path("TEST_PILOT_BIN", TEST_PILOT_BIN) + "' " + type + " > trace.txt 2> stderr.txt";
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.trace = Read("trace.txt");
        run.config = Read("config.cfg");
        run.roundOver = ReadBmpFile(m_dir / "roundover.bmp");
        return run;
    }

    // The passes a round of `type` against the pilot of `level` may take at
    // 50 ms steps.
    int RoundFrames(const std::string& type, int level) const
    {
        return static_cast<int>(RunSeconds(type, Read((type + std::to_string(level) + ".rcs").c_str())) * 1000 / 50);
    }

    struct Round {
        int seed = 0;
        PilotRun run;
        bool won = false;
    };

    // A round of `type` against the computer pilot of `level` on each
    // declared seed, each from the sample settings, and a table of them by
    // seed: the winner, both scores and what the type counts (`what`: both
    // planes' last count).
    std::vector<Round> FlyEachSeed(const char* type, int level, const char* what)
    {
        const int frames = RoundFrames(type, level);
        const std::string config = Read("config.cfg");
        std::vector<Round> rounds;
        for (const int seed : kSeeds) {
            Write("config.cfg", config + "\nset sys_game_level " + std::to_string(level) + "\n");
            std::filesystem::remove(m_dir / "roundover.bmp");
            Round round;
            round.seed = seed;
            round.run = Fly(type, frames, seed, true);
            round.won = round.run.trace.find("outcome won 1 tie 0") != std::string::npos;
            rounds.push_back(round);
        }
        printf("%-9s level seed  won  score local/bot  %s local/bot (the trace's lines)\n", type, what);
        for (const Round& round : rounds) {
            const std::pair<int, int> score = LastCount(round.run.trace, "score");
            const std::pair<int, int> count = LastCount(round.run.trace, what);
            printf("%-9s %5d %4d  %-3s  %5d/%-5d  %10d/%d\n", type, level, round.seed, round.won ? "yes" : "no",
                   score.first, score.second, count.first, count.second);
        }
        return rounds;
    }

    // A won round as the player sees it at its end (ExpectRoundOverWon),
    // from a plane that took off soon after the round began.
    void ExpectWon(const PilotRun& run, int table)
    {
        EXPECT_EQ(0, run.exitCode) << Read("stderr.txt");
        ExpectRoundOverWon(run, table);
        // The plane left the ground soon after the round began.
        const std::smatch start = Match(run.trace, "state 2 clock ([0-9]+)");
        const std::smatch airborne = Match(run.trace, "airborne ([0-9]+)");
        ASSERT_FALSE(start.empty() || airborne.empty()) << "the plane took off";
        EXPECT_LT(std::stol(airborne[1]) - std::stol(start[1]), 20000);
    }

    // Five hits on the other plane, fewer than `taken` taken when the fifth
    // landed (a ball already on its way may strike after); the round-over
    // box gives the score the high-score table took, and the rival, shot
    // down, none.
    void ExpectDogfightWon(const PilotRun& run, int taken = 5)
    {
        const std::smatch fifth = Match(run.trace, "hits local ([0-9]+) bot 5");
        ASSERT_FALSE(fifth.empty()) << "five hits on the rival\n" << run.trace;
        EXPECT_LT(std::stoi(fifth[1]), taken);
        ExpectWon(run, 1);
        const std::smatch shown = Match(run.trace, "roundover kept you ([0-9]+) opponent ([0-9]+)");
        ASSERT_FALSE(shown.empty()) << run.trace;
        EXPECT_EQ(PilotsTableValue(run.config, 1), shown[1].str());
        EXPECT_EQ("0", shown[2].str());
    }
};

}  // namespace

// From the dogfight and tunnix starts (the other types take off in their
// own rounds below), with the round's weather and the computer
// pilot about, the plane climbs 2 m off the ground within 20 s: full throttle,
// the nose up once rolling, the wings level till it is clear, then turning
// toward what the round asks for.
TEST_F(PilotProgram, TakesOffFromTheDogfightAndTunnixStarts)
{
    for (const char* type : {"dogfight", "tunnix"}) {
        SCOPED_TRACE(type);
        const PilotRun run = Fly(type, 520);
        EXPECT_EQ(0, run.exitCode) << Read("stderr.txt");
        const std::smatch start = Match(run.trace, "state 2 clock ([0-9]+)");
        const std::smatch airborne = Match(run.trace, "airborne ([0-9]+)");
        ASSERT_FALSE(start.empty()) << run.trace;
        ASSERT_FALSE(airborne.empty()) << "never 2 m over the ground";
        EXPECT_LT(std::stol(airborne[1]) - std::stol(start[1]), 20000);
    }
}

// Three laps through every waypoint in turn, before the computer pilot of
// the lowest level, on most declared seeds.
TEST_F(PilotProgram, WinsTheAirRace)
{
    const std::vector<Round> rounds = FlyEachSeed("airrace", 0, "laps");
    ExpectMostWon(rounds);
    for (const Round& round : rounds) {
        if (!round.won) continue;
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        EXPECT_EQ(3, MostLocal(round.run.trace, "laps")) << round.run.trace;
        // Each waypoint passed in turn scores 100.
        EXPECT_GE(LastCount(round.run.trace, "score").first, 1500);
        ExpectWon(round.run, 2);
    }
}

// Against the hardest pilot too, whose race is about as fast: the turn to
// the next ring begins just before a ring is reached, and a steep bank is
// tightened with the nose up. Every ring passed before the rival's last.
TEST_F(PilotProgram, WinsTheAirRaceAgainstTheHardestPilot)
{
    const std::vector<Round> rounds = FlyEachSeed("airrace", 9, "laps");
    ExpectMostWon(rounds);
    for (const Round& round : rounds) {
        if (!round.won) continue;
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        EXPECT_EQ(3, MostLocal(round.run.trace, "laps")) << round.run.trace;
        const std::pair<int, int> score = LastCount(round.run.trace, "score");
        EXPECT_EQ(1600, score.first) << round.run.trace;
        EXPECT_LT(score.second, score.first);
        ExpectWon(round.run, 2);
    }
}

// Five hits on the computer pilot bring it down: the pilot climbs to it,
// points the nose where it will be and fires only when the ball would pass
// within reach. It is not shot down itself, on most declared seeds.
TEST_F(PilotProgram, WinsTheDogfight)
{
    const std::vector<Round> rounds = FlyEachSeed("dogfight", 0, "hits");
    ExpectMostWon(rounds);
    for (const Round& round : rounds) {
        if (!round.won) continue;
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        ExpectDogfightWon(round.run);
    }
}

// The same against the hardest pilot: its defeat is celebrated, and the
// celebration's Continue leads on to the name entry and the round-over box,
// which tell the win and its score as after any other round. Head on, the
// pilot's balls reach from further than the rival's.
TEST_F(PilotProgram, WinsTheDogfightAgainstTheHardestPilot)
{
    const std::vector<Round> rounds = FlyEachSeed("dogfight", 8, "hits");
    ExpectMostWon(rounds);
    for (const Round& round : rounds) {
        if (!round.won) continue;
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        const size_t celebrated = round.run.trace.find("screen celebration");
        ASSERT_NE(std::string::npos, celebrated) << round.run.trace;
        EXPECT_LT(celebrated, round.run.trace.find("screen roundover"));
        ExpectDogfightWon(round.run);
    }
}

// Balloons popped in the first run, dropped on the targets in the second,
// on most declared seeds.
TEST_F(PilotProgram, WinsTheBalloonDrop)
{
    const std::vector<Round> rounds = FlyEachSeed("balloon", 0, "pops");
    ExpectMostWon(rounds);
    for (const Round& round : rounds) {
        if (!round.won) continue;
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        EXPECT_GT(MostLocal(round.run.trace, "pops"), 0) << round.run.trace;
        EXPECT_NE(std::string::npos, round.run.trace.find("state 4 clock")) << "the second run";
        EXPECT_GT(LastCount(round.run.trace, "score").first, 0) << "bombs on the targets";
        ExpectWon(round.run, 0);
    }
}

// Against the hardest pilot a player still has a round: the pilot pops
// balloons in the first run (the hardest does not take every balloon before
// a player can reach one), strikes boards in the second, and a round it
// wins is told as after any other round, the box's score (the boards and
// each balloon carried to the end) above the rival's and kept in the
// high-score table; a level round counts as the player's.
TEST_F(PilotProgram, PlaysTheBalloonDropAgainstTheHardestPilot)
{
    const std::vector<Round> rounds = FlyEachSeed("balloon", 9, "pops");
    for (const Round& round : rounds) {
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        EXPECT_EQ(0, round.run.exitCode) << Read("stderr.txt");
        EXPECT_GT(MostLocal(round.run.trace, "pops"), 0) << "the pilot pops balloons\n" << round.run.trace;
        EXPECT_NE(std::string::npos, round.run.trace.find("state 4 clock")) << "the second run";
        EXPECT_GT(LastCount(round.run.trace, "score").first, 0) << "bombs on the targets\n" << round.run.trace;
        if (!round.won) {
            // Lost, or level (the rules count a level round as the player's).
            EXPECT_TRUE(round.run.trace.find("outcome won 0") != std::string::npos ||
                        round.run.trace.find("outcome won 1 tie 1") != std::string::npos)
                << round.run.trace;
            continue;
        }
        ExpectWon(round.run, 0);
        const std::smatch shown = Match(round.run.trace, "roundover kept you ([0-9]+) opponent ([0-9]+)");
        ASSERT_FALSE(shown.empty()) << round.run.trace;
        EXPECT_GT(std::stoi(shown[1]), std::stoi(shown[2]));
        EXPECT_EQ(PilotsTableValue(round.run.config, 0), shown[1].str());
    }
}

// Balls carried to the goal and banked, on most declared seeds.
TEST_F(PilotProgram, WinsTunnix)
{
    const std::vector<Round> rounds = FlyEachSeed("tunnix", 0, "score");
    ExpectMostWon(rounds);
    for (const Round& round : rounds) {
        if (!round.won) continue;
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        EXPECT_GT(MostLocal(round.run.trace, "carried"), 0) << round.run.trace;
        EXPECT_GT(LastCount(round.run.trace, "score").first, 0) << "balls banked";
        ExpectWon(round.run, 3);
    }
}

// Against the hardest pilot a player still has a round: the pilot banks
// balls in it (the hardest does not take every ball before a player can
// reach one), the two bank no more than the balls placed, and the round's
// result is told by the scores (a level round counts as the player's).
TEST_F(PilotProgram, BanksTunnixPointsAgainstTheHardestPilot)
{
    // The points of the balls the population script places.
    int placed = 0;
    {
        std::istringstream script(Read("tunnix9.rcs"));
        for (std::string word, colour; script >> word;)
            if (word == "tunnix" && script >> colour) placed += colour == "blue" ? 25 : colour == "red" ? 50 : 100;
    }
    ASSERT_GT(placed, 0);
    const std::vector<Round> rounds = FlyEachSeed("tunnix", 9, "score");
    for (const Round& round : rounds) {
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        const std::pair<int, int> score = LastCount(round.run.trace, "score");
        EXPECT_GT(score.first, 0) << "the pilot banks balls\n" << round.run.trace;
        EXPECT_LE(score.first + score.second, placed);
        if (score.first > score.second)
            ExpectWon(round.run, 3);
        else if (score.first == score.second)
            EXPECT_NE(std::string::npos, round.run.trace.find("outcome won 1 tie 1")) << round.run.trace;
        else
            EXPECT_NE(std::string::npos, round.run.trace.find("outcome won 0")) << round.run.trace;
    }
}

// A tie is not told as a win: a tunnix round with no ball placed ends at
// the rules' first look for one, level at 0 to 0. The rules count that as
// the player's round (the won flag, the box's "A tie counts as your win"),
// and the trace says it was a tie, so no tie is quoted as a pilot's win.
TEST_F(PilotProgram, TellsALevelRoundAsATie)
{
    PlaceNothing("tunnix");
    Write("config.cfg", Read("config.cfg") + "\nset sys_game_level 0\n");
    const PilotRun run = Fly("tunnix", RoundFrames("tunnix", 0));
    EXPECT_EQ(0, run.exitCode) << Read("stderr.txt");
    EXPECT_NE(std::string::npos, run.trace.find("outcome won 1 tie 1")) << run.trace;
    EXPECT_NE(std::string::npos, run.trace.find("roundover kept you 0 opponent 0")) << run.trace;
}

// A run lasts as long as its round, however long the population script
// makes it: an air race with no ring to pass runs out its five minutes (a
// longer round than the sample's races take to fly), and the round-over
// box, "Time is up: nobody won", is still shown and kept.
TEST_F(PilotProgram, RunsTheRoundToItsTime)
{
    PlaceNothing("airrace");
    Write("airrace0.rcs", "300\r\n");
    Write("config.cfg", Read("config.cfg") + "\nset sys_game_level 0\n");
    const PilotRun run = Fly("airrace", RoundFrames("airrace", 0), 7, true);
    EXPECT_EQ(0, run.exitCode) << Read("stderr.txt");
    const std::smatch start = Match(run.trace, "state 2 clock ([0-9]+)");
    const std::smatch end = Match(run.trace, "state 5 clock ([0-9]+)");
    ASSERT_FALSE(start.empty() || end.empty()) << run.trace;
    EXPECT_GE(std::stol(end[1]) - std::stol(start[1]), 300000) << "the round ran out its time";
    EXPECT_NE(std::string::npos, run.trace.find("outcome won 0 tie 0 winner none")) << run.trace;
    EXPECT_NE(std::string::npos, run.trace.find("roundover kept")) << run.trace;
}

// Pixels of a red or yellow ball (not the grey empty slots, nor the blue
// sky behind) in the row of carried balls the HUD draws at the top, from x0
// to x1.
int BallPixels(const Frame& f, int x0, int x1)
{
    int count = 0;
    for (int y = 30; y < 62 && y < f.height; ++y)
        for (int x = x0; x < x1 && x < f.width; ++x) {
            const uint32_t c = f.At(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (std::max({r, g, b}) - std::min({r, g, b}) > 80 && b < std::max(r, g)) ++count;
        }
    return count;
}

// A wildcard by the start gives a steal-Tunnix power-up; used within reach
// of the computer pilot while it carries a ball, the ball changes planes:
// the HUD's row of the pilot's balls gains what the other plane's loses.
TEST_F(PilotProgram, StealsTheOtherPlanesBalls)
{
    // "tunnix0.rcs": a ball lies on the computer pilot's take-off line and it
    // climbs into it. The easiest pilot seldom takes one off that line: near
    // a ball its turns flip sides, and each flip stops its steering until a
    // 1-in-5 draw every half second lets it steer again, so it circles.
    const PilotRun run = Fly("steal", 1400, 3);
    EXPECT_EQ(0, run.exitCode) << Read("stderr.txt");
    EXPECT_NE(std::string::npos, run.trace.find("took 10")) << run.trace;
    const std::smatch stole = Match(run.trace, "stole ([0-9]+)");
    ASSERT_FALSE(stole.empty()) << run.trace;
    EXPECT_GT(std::stoi(stole[1]), 0);
    // The counts as the HUD shows them at the steal and just before it (the
    // computer pilot may take another ball between the pick-up and the use).
    const std::string before = run.trace.substr(0, run.trace.find("used 10"));
    const std::pair<int, int> atSteal = LastCount(before, "carried");
    const std::pair<int, int> carried = LastCount(before.substr(0, before.rfind("carried local")), "carried");
    EXPECT_GT(carried.second, 0) << "the computer pilot carried a ball";
    EXPECT_EQ(carried.first + std::stoi(stole[1]), atSteal.first);
    EXPECT_EQ(carried.second - std::stoi(stole[1]), atSteal.second);
    // The HUD drawn just before and after: the balls moved from the right
    // row (the other plane's) to the left one (the pilot's).
    const Frame hudBefore = ReadBmpFile(m_dir / "steal_before.bmp");
    const Frame hudAfter = ReadBmpFile(m_dir / "steal_after.bmp");
    ASSERT_EQ(640, hudBefore.width);
    ASSERT_EQ(640, hudAfter.width);
    const int left = 0, middle = 170, right = 470;
    const int ball = 50;  // pixels, well under a drawn ball
    EXPECT_GT(BallPixels(hudAfter, left, middle), BallPixels(hudBefore, left, middle) + ball);
    EXPECT_LT(BallPixels(hudAfter, right, 640) + ball, BallPixels(hudBefore, right, 640));
}

// The power-up a plane carries shows on the balloon drop's and the air
// race's HUD as on the dogfight's: the pilot flies through the nearest
// power-up the rival is not heading for (balloon drop: the sample script
// places none, so this one's own places eight, each of a kind held with an
// icon, none a wildcard whose draw could make it one held without;
// "airrace0.rcs": the BB ammo, as the rival takes the disruptor behind the
// start), and the HUD
// drawn just after shows the icon of the kind
// it holds (where the layout puts "powerup"), framed by the range box; 25 m
// short of it, neither.
TEST_F(PilotProgram, ShowsThePowerUpCarriedInBalloonDropAndAirRace)
{
    Write("config.cfg", Read("config.cfg") + "\nset sys_game_level 0\n");
    std::string balloon = Read("balloon0.rcs");
    for (const char* line : {"bbammo 235.4 11.3 326.7", "tornado 301.0 11.0 210.8", "disruptor 306.1 11.0 1174.6",
                             "tornado 371.7 11.0 1058.7", "disruptor 1083.3 61.1 1174.6", "flash 1148.9 23.0 1058.7",
                             "bbammo 1083.3 35.5 256.1", "flash 1148.9 26.5 140.2"})
        balloon += std::string("powerup ") + line + "\r\nNULL\r\n";
    Write("balloon0.rcs", balloon);
    for (const char* type : {"balloon take", "airrace take"}) {
        SCOPED_TRACE(type);
        std::filesystem::remove(m_dir / "took_before.bmp");
        std::filesystem::remove(m_dir / "took_after.bmp");
        const PilotRun run = Fly(type, 2200);
        EXPECT_EQ(0, run.exitCode) << Read("stderr.txt");
        const std::smatch took = Match(run.trace, "took ([0-9]+)");
        ASSERT_FALSE(took.empty()) << run.trace;
        ASSERT_LT(run.trace.find("kept took_before drawn"), run.trace.find("took " + took[1].str()));
        ASSERT_NE(std::string::npos, run.trace.find("kept took_after drawn")) << run.trace;
        const Frame before = ReadBmpFile(m_dir / "took_before.bmp");
        const Frame after = ReadBmpFile(m_dir / "took_after.bmp");
        ASSERT_EQ(640, before.width);
        ASSERT_EQ(640, after.width);
        // The icon of the kind taken (a kind without one would draw nothing).
        const std::string icon = "pu:" + took[1].str();
        EXPECT_GT(PictureShown(after, icon, 32, 32, 8, 100), 0.9);
        EXPECT_LT(PictureShown(before, icon, 32, 32, 8, 100), 0.2);
        double box = 0.0, boxBefore = 0.0;
        for (const char* kind : {"box:generic", "box:flash", "box:steal"}) {
            box = std::max(box, PictureShown(after, kind, 36, 36, 6, 98));
            boxBefore = std::max(boxBefore, PictureShown(before, kind, 36, 36, 6, 98));
        }
        EXPECT_GT(box, 0.9) << "the range box: the power-up can be used";
        EXPECT_LT(boxBefore, 0.2);
    }
}
#endif
