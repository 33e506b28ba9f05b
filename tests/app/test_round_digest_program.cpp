// The same round on every machine: the real program, headless, plays the
// first seconds of a round of each game type from the setup screen, with one
// seed, date and input script, and prints the round's digest each game
// second (RCV_ROUND_DIGEST). The lines must equal the golden ones checked in
// with the tests, so that a machine that plays a round differently fails
// here and says at which second it parted; and the same round is played
// again under what one machine can vary (another working folder, another
// environment, the renderer's forced forms, the C library's baseline maths,
// one core, another heap layout, frames left undrawn), which must not
// change a line. RCV_UPDATE_GOLDEN=1 writes the golden files from the plain
// run instead of comparing with them.
#include "GoldenUpdate.h"
#include "InputScript.h"
#include "ProgramRun.h"

#include <sched.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DigestType {
    const char* type;
    int x, y;  // its button on the setup screen
    bool practice;  // Practice starts from its own button, without Play
};

void PrintTo(const DigestType& t, std::ostream* out) { *out << t.type; }

const DigestType kTypes[] = {
    {"balloon", 100, 172, false}, {"dogfight", 100, 208, false}, {"airrace", 100, 244, false},
    {"tunnix", 100, 280, false},  {"practice", 420, 428, true},
};

// The round from the setup screen: the type, Play, then full throttle, a
// long bank, the nose down and up, a shot and a use, so that the player's
// plane flies and the round's rules see it.
std::string Script(const DigestType& t)
{
    InputScript in;
    if (t.practice)
        in.Click(15, t.x, t.y);
    else
        in.Click(5, t.x, t.y).Click(20, 296, 428);
    in.Key(150, "4").Key(200, "Left", 40).Key(260, "Down", 15).Key(300, "space").Key(320, "u");
    in.Key(400, "Right", 60).Key(480, "Up", 20).Key(560, "space").Key(700, "Left", 30);
    return in.Text();
}

// Frames a run plays: the setup screen, the loading, the round's opening
// and about fifteen seconds of flight at 20 ms a frame.
const int kFrames = 1100;

// What one machine can vary: the folder, the environment, the renderer's
// forms and the cores, the heap. Each is a prefix of the program's command
// line (environment and wrapper) and whether the run has a folder of its own.
// The golden run and the first variation leave the frames undrawn
// (RCV_DRAW_EVERY=0), which makes them cheap; the second draws every fifth
// frame between the game's steps (every frame cost four fifths of the test's
// time), which must not change the round either.
struct Variation {
    const char* name;
    std::string prefix;
    bool otherFolder;
};

std::string LargeEnvironment()
{
    std::string env;
    for (int i = 0; i < 64; ++i) env += "PADDING_" + std::to_string(i) + "=" + std::string(512, 'a' + i % 26) + " ";
    return env + "LC_ALL=C.UTF-8 LANG=de_DE.UTF-8 TZ=Pacific/Auckland ";
}

// The first core this process may run on (a machine or container may
// leave core 0 out).
int FirstCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (int core = 0; core < CPU_SETSIZE; ++core)
            if (CPU_ISSET(core, &set)) return core;
    return 0;
}

std::vector<Variation> Variations()
{
    return {
        {"another working folder, another environment and another heap layout",
         "RCV_DRAW_EVERY=0 " + LargeEnvironment() + "MALLOC_PERTURB_=165 MALLOC_TOP_PAD_=1048576 MALLOC_MMAP_THRESHOLD_=4096 ",
         true},
        // The C library picks its maths by the processor's features too.
        {"frames drawn, in the renderer's other forms, with the C library's baseline maths, on one core",
         "RCV_DRAW_EVERY=5 RCV_FORCE=noavx2,nobilinear,nomipmap GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX taskset -c " +
             std::to_string(FirstCore()) + " ",
         false},
    };
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The first line where the runs part, as a message; empty when they agree.
std::string Parting(const std::vector<std::string>& golden, const std::vector<std::string>& played)
{
    for (size_t i = 0; i < golden.size() || i < played.size(); ++i) {
        const std::string want = i < golden.size() ? golden[i] : "(no line)";
        const std::string got = i < played.size() ? played[i] : "(no line)";
        if (want != got) return "parts at line " + std::to_string(i + 1) + "\n  golden: " + want + "\n  played: " + got;
    }
    return std::string();
}

class RoundDigestProgram : public ProgramTest, public ::testing::WithParamInterface<DigestType> {
protected:
    // Plays the round in `folder` (a copy of the sample data) and returns
    // its digest lines.
    std::string Play(const fs::path& folder, const std::string& prefix)
    {
        std::ofstream(folder / "in.txt", std::ios::binary) << Script(GetParam());
        fs::remove(folder / "digest.txt");
        const std::string command =
            "cd '" + folder.string() + "' && RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=" +
            std::to_string(kFrames) + " RCV_SEED=11 RCV_DATE=2026-06-21T12:00 RCV_INPUT_SCRIPT=in.txt" +
            " RCV_ROUND_DIGEST=digest.txt " + prefix + "timeout " + std::to_string(300 * kProgramTimeScale) + " '" +
            built_programs::Path("RCVOLARO_BIN", RCVOLARO_BIN) + "' > /dev/null 2> stderr.txt";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::ifstream in(folder / "digest.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path GoldenPath() const
    {
        return fs::path(RCV_TESTS_DIR) / "app" / "golden" / (std::string("round_digest_") + GetParam().type + ".txt");
    }
};

}  // namespace

// Seed 11 and midsummer noon: any fixed pair does, the golden lines are
// what it plays; the first seconds of a round are enough to part on any
// machine whose arithmetic or draws differ.
TEST_P(RoundDigestProgram, PlaysTheGoldenRoundUnderEveryVariation)
{
    // Undrawn: the second variation shows that drawing changes nothing (the
    // other program tests draw under the sanitizers).
    const std::string played = Play(m_dir, "RCV_DRAW_EVERY=0 ");
    const std::vector<std::string> lines = Lines(played);
    ASSERT_GT(lines.size(), 10u) << "a digest line each game second\n" << Read("stderr.txt");
    EXPECT_EQ("round 1", lines.front());
    if (golden_update::Active()) {
        fs::create_directories(GoldenPath().parent_path());
        std::ofstream(GoldenPath(), std::ios::binary) << played;
    } else {
        std::ifstream in(GoldenPath(), std::ios::binary);
        std::stringstream golden;
        golden << in.rdbuf();
        EXPECT_EQ("", Parting(Lines(golden.str()), lines)) << GetParam().type << " on this machine";
    }
    // The sanitized programs are the plain ones' source: one run checks them.
    if (built_programs::Sanitized()) {
        for (const Variation& v : Variations())
            std::printf("not played under the sanitizers (the plain tree plays it): %s\n", v.name);
        SKIP_IF_GOLDEN_WRITTEN(GoldenPath());
        return;
    }
    for (const Variation& v : Variations()) {
        fs::path folder = m_dir;
        if (v.otherFolder) {
            folder = m_dir.string() + " another folder/of its own";
            fs::create_directories(folder.parent_path());
            fs::copy(RCV_DATA_DIR, folder, fs::copy_options::recursive);
        }
        EXPECT_EQ("", Parting(lines, Lines(Play(folder, v.prefix)))) << GetParam().type << " with " << v.name;
        if (v.otherFolder) fs::remove_all(folder.parent_path());
    }
    SKIP_IF_GOLDEN_WRITTEN(GoldenPath());
}

INSTANTIATE_TEST_SUITE_P(Types, RoundDigestProgram, ::testing::ValuesIn(kTypes));
