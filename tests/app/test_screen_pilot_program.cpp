// The screen pilot (tools/screen_pilot) plays rounds in the real program
// headless as a person at the screen does: it sees only the drawn frames
// (the radar's blips, the horizon of the tail view, the objectives' colours
// in the view, the throttle gauge) and presses only the bound keys, deciding
// at most every 200 ms and holding each key at least 100 ms, at the 20 ms
// steps of the tests.
#include "PilotTrace.h"
#include "ProgramRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#if defined(SCREEN_PILOT_BIN)
namespace {

const int kStepMs = 20;
// The seeds each type is flown on, declared before the pilot was measured on
// them: the set scripts/pilot_matrix.sh flies (the five seeds a fresh look
// at the rival measured, none picked for a pilot's result, then the first
// three after 100). All eight: a round here costs six to fifteen seconds of
// processor, and on three a single round decides "most".
const int kSeeds[] = {11, 23, 42, 57, 99, 101, 102, 103};
// A fixed midsummer noon: the sky, the sun's glare and the weather a round
// meets follow the date and hour, and the pilot reads colours.
const char* const kDate = "2026-06-21T12:00";

class ScreenPilotProgram : public ProgramTest {
protected:
    // Plays `seconds` of a round of `type` on `seed`, with the screens before
    // it (a round over sooner is left for the screens after it and Quit);
    // the pilot's log comes back in `log`.
    // Only the frames the pilot reads are drawn, unless `drawAll`.
    PilotRun Fly(const char* type, long seconds, std::string& log, int seed, bool drawAll = false)
    {
        const long frames = (seconds + 10) * 1000 / kStepMs;
        PilotRun run;
        const std::string command = "cd '" + m_dir.string() + "' && RCV_BACKEND=headless " +
                                    (drawAll ? "" : "RCV_DRAW_EVERY=0 ") + "RCV_FIXED_STEP_MS=" +
                                    std::to_string(kStepMs) + " RCV_SEED=" + std::to_string(seed) + " RCV_DATE=" + kDate +
                                    " RCV_MAX_FRAMES=" + std::to_string(frames) +
                                    " timeout " + std::to_string(900 * kProgramTimeScale) + " '" + built_programs::Path("SCREEN_PILOT_BIN", SCREEN_PILOT_BIN) +
                                    "' " + type + " > trace.txt 2> stderr.txt";
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.trace = Read("trace.txt");
        run.config = Read("config.cfg");
        log = Read("pilot.log");
        run.roundOver = ReadBmpFile(m_dir / "roundover.bmp");
        return run;
    }

    // The seconds a run of `type` against level 0 may take.
    long RoundSeconds(const std::string& type) const { return RunSeconds(type, Read((type + "0.rcs").c_str())); }

    struct Round {
        int seed = 0;
        PilotRun run;
        std::string log;
        bool won = false;
    };

    // A round of `type` on each declared seed, each from the sample
    // high-score tables, and a table of them by seed: the winner, both
    // scores and what the type counts (`what`: both planes' last count).
    std::vector<Round> FlyEachSeed(const char* type, const char* what)
    {
        const long seconds = RoundSeconds(type);
        const std::string config = Read("config.cfg");
        std::vector<Round> rounds;
        for (const int seed : kSeeds) {
            // Against the lowest level: the sample configuration lets the
            // session draw one of the two easiest.
            Write("config.cfg", config + "\nset sys_game_level 0\n");
            std::filesystem::remove(m_dir / "roundover.bmp");
            Round round;
            round.seed = seed;
            round.run = Fly(type, seconds, round.log, seed);
            round.won = round.run.trace.find("outcome won 1 tie 0") != std::string::npos;
            EXPECT_EQ(0, round.run.exitCode) << "seed " << seed << ": " << Read("stderr.txt");
            rounds.push_back(round);
        }
        printf("%-9s seed  won  score local/bot  %s local/bot (the trace's lines)\n", type, what);
        for (const Round& round : rounds) {
            const std::pair<int, int> score = LastCount(round.run.trace, "score");
            const std::pair<int, int> count = LastCount(round.run.trace, what);
            printf("%-9s %4d  %-3s  %5d/%-5d  %10d/%d\n", type, round.seed, round.won ? "yes" : "no", score.first,
                   score.second, count.first, count.second);
        }
        return rounds;
    }

};

// The last lines of the pilot's log: what it saw and did before the end.
std::string Tail(const std::string& log, size_t lines = 60)
{
    size_t at = log.size();
    for (size_t n = 0; n <= lines && at != std::string::npos && at > 0; ++n) at = log.rfind('\n', at - 1);
    return at == std::string::npos ? log : log.substr(at);
}

// The pilot's pace as its log gives it: the game times of its looks, and of
// each key's presses and releases.
void ExpectAPersonsPace(const std::string& log)
{
    const std::regex look("(?:^|\n)look ([0-9]+) ");
    long last = -1, looks = 0;
    for (std::sregex_iterator it(log.begin(), log.end(), look), end; it != end; ++it) {
        const long clock = std::stol((*it)[1]);
        if (clock == last) continue;  // more lines of one look
        if (last >= 0) {
            EXPECT_GE(clock - last, 200) << "looks at " << last << " and " << clock;
        }
        last = clock;
        ++looks;
    }
    EXPECT_GT(looks, 100);
    EXPECT_EQ(std::string::npos, log.find("stale frame")) << "a look read a frame left undrawn";
    const std::regex key("(?:^|\n)key ([0-9]+) (down|up) ([A-Za-z0-9]+)");
    std::map<std::string, long> down;
    long presses = 0;
    for (std::sregex_iterator it(log.begin(), log.end(), key), end; it != end; ++it) {
        const long clock = std::stol((*it)[1]);
        const std::string name = (*it)[3];
        if ((*it)[2] == "down") {
            down[name] = clock;
            ++presses;
        } else {
            ASSERT_TRUE(down.count(name)) << name << " let go unpressed at " << clock;
            EXPECT_GE(clock - down[name], 100) << name << " held from " << down[name] << " to " << clock;
        }
    }
    EXPECT_GT(presses, 20);
}

// The throttle gauge as the pilot reads it: closed at the round's start
// (its empty frame over the grass is no bar), so its first look presses
// the throttle up, and within a few seconds the bars show.
void ExpectReadsTheThrottle(const std::string& log)
{
    const std::smatch first = Match(log, "look ([0-9]+) hud 1 engine (on|off)");
    ASSERT_FALSE(first.empty()) << Tail(log);
    EXPECT_EQ("off", first[2].str()) << "the first look of the round";
    const long start = std::stol(first[1]);
    EXPECT_NE(std::string::npos, log.find("key " + first[1].str() + " down 4")) << "the throttle up at " << start;
    const std::smatch on = Match(log, "look ([0-9]+) hud 1 engine on");
    ASSERT_FALSE(on.empty());
    EXPECT_LE(std::stol(on[1]) - start, 3000) << "the bars show";
}

// The radar's metres to the rival at the pilot's first look of the kind
// `why` ("" any, "plane" with the rival seen in the view); -1 without one.
int FirstRivalMetres(const std::string& log, const std::string& why)
{
    const std::regex line("(?:^|\n)look [0-9]+ rival at -?[0-9]+, ([0-9]+) m: ([a-z -]+)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        if (why.empty() || (*it)[2] == why) return std::stoi((*it)[1]);
    return -1;
}

// The median of `values`, -1 without any.
int Median(std::vector<int> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

// The runs draw only the frames the pilot reads: over the first minute of
// an air race (take-off, the climb, the first rings and turns) it sees and
// does the same, look by look, as with every frame drawn.
TEST_F(ScreenPilotProgram, ReadsTheSameFramesWithTheOthersUndrawn)
{
    const std::string config = Read("config.cfg");
    std::string drawn, undrawn;
    const PilotRun all = Fly("airrace", 60, drawn, kSeeds[0], true);
    Write("config.cfg", config);
    const PilotRun some = Fly("airrace", 60, undrawn, kSeeds[0]);
    EXPECT_EQ(0, all.exitCode);
    EXPECT_EQ(0, some.exitCode);
    ASSERT_GT(std::count(drawn.begin(), drawn.end(), '\n'), 300) << drawn;
    EXPECT_EQ(drawn, undrawn);
    EXPECT_EQ(all.trace, some.trace);
}

// Air race: from the start, by the radar's flashing objective, the horizon
// and the yellow ring in the view, the pilot takes off, climbs to the
// rings' height and flies through one waypoint after another, each scoring
// 100 on the HUD. Its turns bank steeply, read from the horizon running up
// the view. On most declared seeds it flies the three laps before the
// computer pilot of the lowest level, within the round's time: the round-over
// box tells the win, and the high-score table takes its name.
TEST_F(ScreenPilotProgram, WinsTheAirRaceBySight)
{
    const std::vector<Round> rounds = FlyEachSeed("airrace", "laps");
    ExpectMostWon(rounds);
    for (const Round& round : rounds) {
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        ExpectAPersonsPace(round.log);
        ExpectReadsTheThrottle(round.log);
        if (!round.won) continue;
        EXPECT_EQ(3, MostLocal(round.run.trace, "laps")) << round.run.trace << Tail(round.log);
        ExpectRoundOverWon(round.run, 2);
    }
}

// Balloon drop: in the first part the pilot pops balloons by the radar's
// flashing blip and the balloon's disc in the view; in the second it picks
// a board among the radar's yellow blips, places it by the compass (the
// boards face north and south), comes round into a cone out from its face,
// runs at it over its top, tells its size from its width in the view and
// the radar's distance, and drops a balloon when it would fall onto the
// face, the board's top under the horizon giving the height. As a player
// does, it strikes a board on most declared seeds (the round's score counts
// only struck boards until the round ends), and on most it wins against the
// computer pilot of the lowest level: the round-over box says so and the
// high-score table takes the score it shows.
TEST_F(ScreenPilotProgram, WinsTheBalloonDropBySight)
{
    const std::vector<Round> rounds = FlyEachSeed("balloon", "pops");
    ExpectMostWon(rounds);
    int struck = 0;
    for (const Round& round : rounds) struck += LastCount(round.run.trace, "score").first > 0;
    EXPECT_GT(struck * 2, static_cast<int>(rounds.size())) << "rounds with a board struck";
    for (const Round& round : rounds) {
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        ExpectAPersonsPace(round.log);
        EXPECT_GT(MostLocal(round.run.trace, "pops"), 0) << round.run.trace << Tail(round.log);
        if (!round.won) continue;
        ExpectRoundOverWon(round.run, 0);
        const std::smatch shown = Match(round.run.trace, "roundover kept you ([0-9]+) opponent ([0-9]+)");
        ASSERT_FALSE(shown.empty()) << round.run.trace;
        EXPECT_GT(std::stoi(shown[1]), std::stoi(shown[2])) << round.run.trace << Tail(round.log);
        const std::string kept = PilotsTableValue(round.run.config, 0);
        if (!kept.empty()) {
            EXPECT_EQ(shown[1].str(), kept);
        }
    }
}

// Tunnix: by the radar's flashing ball, and the ball in the view for its
// height, the pilot gathers balls (the HUD's row of circles top left fills)
// and, loaded or late, flies through the goal nearest on the radar (a white
// blip; a green frame in the view) to bank them. It wins most declared
// seeds: the round-over box says so with the score that stood when the
// time ran out, and the high-score table takes that score.
TEST_F(ScreenPilotProgram, BanksTunnixBallsBySightAndWins)
{
    const std::vector<Round> rounds = FlyEachSeed("tunnix", "score");
    ExpectMostWon(rounds);
    for (const Round& round : rounds) {
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        ExpectAPersonsPace(round.log);
        EXPECT_GT(MostLocal(round.run.trace, "carried"), 0) << round.run.trace << Tail(round.log);
        if (!round.won) continue;
        // Judged when the time ran out: a ball banked in the seconds after
        // counts for neither the box nor the table.
        const std::string judged = round.run.trace.substr(0, round.run.trace.find("outcome won"));
        EXPECT_GT(LastCount(judged, "score").first, 0) << "balls banked\n" << round.run.trace;
        ExpectRoundOverWon(round.run, 3);
        const std::smatch box = Match(round.run.trace, "roundover kept you ([0-9]+) opponent");
        ASSERT_FALSE(box.empty()) << round.run.trace;
        EXPECT_EQ(std::to_string(LastCount(judged, "score").first), box[1].str()) << round.run.trace;
        EXPECT_EQ(box[1].str(), PilotsTableValue(round.run.config, 3));
    }
}

// Dogfight: by the rival's cross on the radar and the dark plane in the
// view, the pilot turns onto the computer pilot of the lowest level, aims
// from the horizon and the reticle and fires only when the shot would pass
// near enough to hit; five hits bring the rival down before it downs the
// pilot, within the round's two minutes, on most declared seeds: the trace
// shows the rival knocked out as the fifth hit lands (with the count the HUD
// shows at that moment), gliding down and the round won once it is down. The
// round-over box tells the win and the dogfight's high-score table takes
// the score the box shows. The first pass is the one the guide teaches: once
// the climb is over the rival is 40 to 100 m off, and it first shows in the
// view 40 to 75 m off (the medians over the seeds).
TEST_F(ScreenPilotProgram, WinsTheDogfightBySight)
{
    const std::vector<Round> rounds = FlyEachSeed("dogfight", "hits");
    ExpectMostWon(rounds);
    std::vector<int> afterClimb, seen;
    for (const Round& round : rounds) {
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        ExpectAPersonsPace(round.log);
        afterClimb.push_back(FirstRivalMetres(round.log, ""));
        seen.push_back(FirstRivalMetres(round.log, "plane"));
        if (!round.won) continue;
        // The fifth hit knocks the rival out, no earlier and no later one
        // (gliding down it may take more); the round is won once it is down.
        const std::string& trace = round.run.trace;
        const std::smatch out = Match(trace, "knockout local [0-9] bot 1");
        const std::smatch down = Match(trace, "knockout local [0-9] bot 2");
        const size_t won = trace.find("outcome won 1 tie 0");
        ASSERT_FALSE(out.empty()) << "the rival knocked out\n" << trace << Tail(round.log);
        ASSERT_FALSE(down.empty()) << "and down\n" << trace;
        EXPECT_LT(out.position(0), down.position(0));
        EXPECT_LT(static_cast<size_t>(down.position(0)), won) << "the round is won once the rival is down";
        EXPECT_EQ(std::string::npos, trace.find("knockout local 1")) << "the pilot is never knocked out";
        const std::pair<int, int> atKnockOut = LastCount(trace.substr(0, out.position(0)), "hits");
        EXPECT_EQ(5, atKnockOut.second) << "hits on the rival at its knock-out\n" << trace << Tail(round.log);
        EXPECT_LT(atKnockOut.first, 5) << trace;
        ExpectRoundOverWon(round.run, 1);
        const std::smatch box = Match(round.run.trace, "roundover kept you ([0-9]+) opponent");
        ASSERT_FALSE(box.empty()) << round.run.trace;
        EXPECT_EQ(box[1].str(), PilotsTableValue(round.run.config, 1));
    }
    EXPECT_GE(Median(afterClimb), 40);
    EXPECT_LE(Median(afterClimb), 100);
    EXPECT_GE(Median(seen), 40);
    EXPECT_LE(Median(seen), 75);
}
#endif
