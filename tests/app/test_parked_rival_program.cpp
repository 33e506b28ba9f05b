// The real program, headless, plays a two-minute dogfight at every level
// against a player who never takes off, from each of Meadow's four player
// starts: the rival dives on the sitting plane, fires at it and hits it
// within the round, and never flies into the ground. The rounds run in the
// program's own engine and main loop (round_script, which begins the round
// through StartGame as the setup screen does and prints the planes' trace),
// on seeds chosen by a rule fixed before any round was played.
#include "ProgramRun.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "world/YGameRules.h"

#if defined(ROUND_SCRIPT_BIN)
namespace {

// The seeds: 1000 n + 1 for n = 1, 2, ... in turn; every level plays the
// first of them that puts the player on each start (the growth test's rule,
// one seed a start). A seed is never skipped for its outcome.
unsigned CandidateSeed(int n) { return 1000u * static_cast<unsigned>(n) + 1u; }
const int kCandidates = 40;
const int kStarts = 4;
const int kRoundSeconds = 120;  // every level's dogfight script
const int kStepMs = 20;         // the in-process rounds' step
const int kTraceMs = 250;       // the planes' trace
// Frames of a probe that shows only where the player starts.
const int kProbeFrames = 100;

struct ParkedRound {
    unsigned seed = 0;
    std::string start;  // the player's place, "x,z" in whole metres
    int fired = 0, hits = 0, crashes = 0;
    double firstHit = -1.0;  // seconds from the start signal
    double lowest = 1e9;     // the rival's lowest height while after the player, after its take-off
};

class ParkedRivalProgram : public ProgramTest {
protected:
    // Plays the level on the seed for `frames` frames; the trace.
    std::string Play(int level, unsigned seed, int frames)
    {
        if (m_config.empty()) m_config = Read("config.cfg");
        Write("config.cfg", m_config + "\nset sys_map \"Meadow\"\nset sys_game_level \"" + std::to_string(level) + "\"\n");
        Write("round.txt", "start 1 " + std::to_string(level / 2) + " 0 " + std::to_string(level) + "\n");
        const std::string command =
            "cd '" + m_dir.string() + "' && RCV_BACKEND=headless RCV_DRAW_EVERY=0 RCV_FIXED_STEP_MS=" +
            std::to_string(kStepMs) + " RCV_SEED=" + std::to_string(seed) + " RCV_MAX_FRAMES=" + std::to_string(frames) +
            " ROUND_SCRIPT_QUIT_AT_OUTCOME=1 ROUND_SCRIPT_BOT_TRACE=" + std::to_string(kTraceMs) + " timeout " +
            std::to_string(120 * kProgramTimeScale) + " '" + built_programs::Path("ROUND_SCRIPT_BIN", ROUND_SCRIPT_BIN) +
            "' round.txt > trace.txt 2> stderr.txt";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read("stderr.txt");
        return Read("trace.txt");
    }
    // Where the trace's first line of the player's plane has it.
    static std::string StartOf(const std::string& trace)
    {
        std::smatch m;
        static const std::regex first("local [0-9]+ at (-?[0-9]+)[.0-9]* -?[0-9.]+ (-?[0-9]+)[.0-9]* ");
        return std::regex_search(trace, m, first) ? std::string(m[1]) + "," + std::string(m[2]) : std::string();
    }
    static ParkedRound RoundOf(const std::string& trace, unsigned seed)
    {
        ParkedRound round;
        round.seed = seed;
        round.start = StartOf(trace);
        std::smatch m;
        static const std::regex run("state " + std::to_string(YGameRules::StateRun) + " clock ([0-9]+)");
        const long startClock = std::regex_search(trace, m, run) ? std::stol(m[1]) : -1;
        static const std::regex bot(
            "bot ([0-9]+) at [-0-9.]+ [-0-9.]+ [-0-9.]+ alt (-?[0-9.]+) .* crash ([0-9]+) ground ([01]) target \\S+ "
            "(-?[0-9.]+) .* takeoff ([01]) .* fired ([0-9]+) ");
        static const std::regex local("local ([0-9]+) at .* hitstaken ([0-9]+) apart (-?[0-9.]+)");
        // Each "bot" line is followed by the "local" line of the same clock:
        // the rival is after the player when its target lies as far off as
        // the player's plane.
        bool wasCrashing = false, attacking = false, airborne = false;
        double targetAway = -1.0, height = 0.0;
        bool crashing = false, onGround = true;
        std::istringstream lines(trace);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, bot)) {
                crashing = std::stoi(m[3]) != 0;
                onGround = m[4] == "1";
                height = std::stod(m[2]);
                targetAway = std::stod(m[5]);
                airborne = airborne || (!onGround && m[6] == "0" && height > 5.0);
                round.fired = std::stoi(m[7]);
                if (crashing && !wasCrashing && attacking) ++round.crashes;
                wasCrashing = crashing;
            } else if (std::regex_search(line, m, local)) {
                attacking = targetAway >= 0.0 && std::fabs(targetAway - std::stod(m[3])) < 0.2;
                if (attacking && airborne && !crashing && !onGround) round.lowest = std::min(round.lowest, height);
                round.hits = std::stoi(m[2]);
                if (round.hits > 0 && round.firstHit < 0.0 && startClock >= 0)
                    round.firstHit = (std::stol(m[1]) - startClock) * 0.001;
            }
        }
        return round;
    }
    std::string m_config;
};

}  // namespace

TEST_F(ParkedRivalProgram, EveryLevelDivesOnAPlayerSittingAtEachStartAndHitsItWithoutCrashing)
{
    // The seeds of the four starts, by a short probe of each candidate (the
    // start is drawn before the level plays any part; each round checks it).
    std::vector<std::pair<unsigned, std::string>> seeds;
    std::set<std::string> starts;
    for (int n = 1; n <= kCandidates && static_cast<int>(starts.size()) < kStarts; ++n) {
        const unsigned seed = CandidateSeed(n);
        const std::string start = StartOf(Play(0, seed, kProbeFrames));
        ASSERT_FALSE(start.empty()) << "the trace shows the player's plane; seed " << seed;
        if (starts.insert(start).second) seeds.emplace_back(seed, start);
    }
    ASSERT_EQ(static_cast<int>(seeds.size()), kStarts) << "a seed for each of the map's player starts";
    // The pre-round, the round and the post-round screens.
    const int frames = (kRoundSeconds + 40) * 1000 / kStepMs;
    for (int level = 0; level <= 9; ++level) {
        for (const auto& seed : seeds) {
            SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed.first) + ", start " +
                         seed.second);
            const ParkedRound round = RoundOf(Play(level, seed.first, frames), seed.first);
            printf("level %d seed %u start %s: fired %d, hits %d, first hit %.1f s, lowest %.1f m, crashes %d\n", level,
                   seed.first, round.start.c_str(), round.fired, round.hits, round.firstHit, round.lowest, round.crashes);
            EXPECT_EQ(round.start, seed.second) << "the seed puts the player where its probe did";
            EXPECT_GE(round.fired, 1) << "it fires at the sitting plane";
            EXPECT_GE(round.hits, 1) << "and hits it";
            EXPECT_GE(round.firstHit, 0.0);
            EXPECT_LE(round.firstHit, kRoundSeconds) << "within the round";
            EXPECT_EQ(round.crashes, 0) << "it never flies into the ground while after the player";
        }
    }
}
#endif
