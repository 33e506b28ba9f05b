// The real program, headless, plays Tunnix from the setup screen with an idle
// player: nobody banks a ball, the tie is a win, and the round-over box
// offers "Next opponent". Round after round the pilot gets harder: each
// round takes a population script of its level (the scripts here differ only
// in their round time, which the frames measure), and the fifth pilot flies
// with the hardest skill, whose defeat is celebrated. A "sys_game_level" set
// by hand fixes both, from the first round on.
#include "FrameBmp.h"
#include "InputScript.h"
#include "ProgramRun.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const int kNextStepMs = 100;
const int kNextPerSecond = 1000 / kNextStepMs;
const int kNextEvery = 5;         // every fifth frame is dumped
const int kNextPhaseSeconds = 3;  // before and after the round
const int kNextLevels = 5;
const uint32_t kNextBoxEdge = Rgb(200, 200, 255);

// Script n holds the round time of its level: the two scripts of a level
// alike, every level its own.
int NextRoundSeconds(int script) { return 2 + 2 * (script / 2); }

class OpponentProgram : public ProgramTest {
protected:
    void WriteScripts()
    {
        for (int n = 0; n < 10; ++n) {
            const std::string name = "tunnix" + std::to_string(n) + ".rcs";
            std::string text = Read(name.c_str());
            const size_t end = text.find('\n');
            ASSERT_NE(std::string::npos, end) << name;
            Write(name.c_str(), std::to_string(NextRoundSeconds(n)) + text.substr(end));
        }
    }
    // The box of the round-over and next-opponent screens.
    static bool Box(const Frame& f)
    {
        return Near(f.At(320, 100), kNextBoxEdge) && Near(f.At(160, 250), kNextBoxEdge) && Near(f.At(170, 390), Rgb(0, 0, 30));
    }
    // The celebration's title box over the world.
    static bool Celebration(const Frame& f)
    {
        const uint32_t white = Rgb(255, 255, 255);
        return Near(f.At(320, 48), white) && Near(f.At(200, 74), white) && Near(f.At(439, 74), white) &&
               Near(f.At(205, 95), Rgb(0, 0, 40));
    }
    // Plays for `frames` frames; the dumped frames by their number (0 where none).
    std::vector<Frame> Play(const std::string& input, int frames)
    {
        Write("keys.txt", input);
        fs::create_directories(m_dir / "frames");
        const ProgramResult result =
            RunWith("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=3 RCV_FIXED_STEP_MS=" + std::to_string(kNextStepMs) +
                        " RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=" + std::to_string(kNextEvery),
                    frames, 240);
        EXPECT_EQ(0, result.exitCode) << result.err;
        std::vector<Frame> shown(size_t(frames) + 1);
        for (int i = kNextEvery; i <= frames; i += kNextEvery) {
            char name[32];
            snprintf(name, sizeof name, "frame%06d.bmp", i);
            shown[size_t(i)] = ReadBmpFile(m_dir / "frames" / name);
        }
        return shown;
    }
    // The first dumped frame from `from` on for which the test holds; -1 when none.
    template <class Test>
    static int First(const std::vector<Frame>& frames, int from, Test test)
    {
        for (int i = (from + kNextEvery - 1) / kNextEvery * kNextEvery; i < int(frames.size()); i += kNextEvery)
            if (frames[size_t(i)].width && test(frames[size_t(i)])) return i;
        return -1;
    }
};

// From the setup screen: Tunnix, then Play.
const int kNextPlayFrame = 10;
const int kNextLoadingFrames = 15;  // the loading screen's frames, at most
InputScript NextStartTunnix()
{
    InputScript input;
    input.Click(4, 100, 280).Click(kNextPlayFrame, 296, 428);
    return input;
}
}  // namespace

TEST_F(OpponentProgram, NextOpponentTakesTheLevelsScriptAndAHarderPilot)
{
    WriteScripts();
    // Each round-over box is clicked a while after it shows (it stays two
    // minutes): "Next opponent", then "Fly" on the next pilot's screen.
    InputScript input = NextStartTunnix();
    std::vector<int> takeOff;
    int start = kNextPlayFrame + kNextLoadingFrames;
    for (int level = 0; level + 1 < kNextLevels; ++level) {
        const int over = start + (2 * kNextPhaseSeconds + NextRoundSeconds(2 * level)) * kNextPerSecond;
        input.Click(over + 25, 320, 248).Click(over + 35, 320, 328);
        start = over + 37;
        takeOff.push_back(start);
    }
    const int last = start + (kNextPhaseSeconds + NextRoundSeconds(2 * (kNextLevels - 1)) + 3) * kNextPerSecond;
    const std::vector<Frame> frames = Play(input.Text(), last);

    // The first round, on the first pilot's scripts.
    int over = First(frames, kNextPlayFrame + kNextLoadingFrames, Box);
    ASSERT_GT(over, 0) << "no round-over box";
    // The loading screen shows a varying number of frames (it is redrawn
    // by the wall clock too).
    const int firstRound = (2 * kNextPhaseSeconds + NextRoundSeconds(0)) * kNextPerSecond;
    EXPECT_GE(over - kNextPlayFrame, firstRound - kNextEvery);
    EXPECT_LE(over - kNextPlayFrame, firstRound + 2 * kNextLoadingFrames);
    // Each next pilot's round lasts the round time of its level's scripts.
    for (int level = 1; level < kNextLevels; ++level) {
        SCOPED_TRACE(level);
        const int from = takeOff[size_t(level - 1)];
        const int flying = First(frames, from, [](const Frame& f) { return !Box(f); });
        ASSERT_GT(flying, 0) << "the pilot's screen stays";
        const int seconds = NextRoundSeconds(2 * level);
        if (level + 1 < kNextLevels) {
            over = First(frames, flying, Box);
            ASSERT_GT(over, 0) << "no round-over box";
            EXPECT_NEAR(over - from, (2 * kNextPhaseSeconds + seconds) * kNextPerSecond, 2 * kNextEvery);
            continue;
        }
        // The fifth pilot is the hardest: the win over it is celebrated, at
        // the end of its round, in place of the post-round screens.
        const int celebrated = First(frames, flying, Celebration);
        ASSERT_GT(celebrated, 0) << "no celebration of a win over the hardest pilot";
        EXPECT_NEAR(celebrated - from, (kNextPhaseSeconds + seconds) * kNextPerSecond, 2 * kNextEvery);
        EXPECT_EQ(-1, First(frames, flying, Box)) << "no round-over box while it is celebrated";
    }
}

TEST_F(OpponentProgram, ALevelSetByHandFixesScriptAndSkill)
{
    WriteScripts();
    // Level 8: script 8 and the hardest pilot (8 halved), from the first round.
    Write("config.cfg", Read("config.cfg") + "\nset sys_game_level \"8\"\n");
    const int seconds = NextRoundSeconds(8);
    const int last = kNextPlayFrame + kNextLoadingFrames + (kNextPhaseSeconds + seconds + 3) * kNextPerSecond;
    const std::vector<Frame> frames = Play(NextStartTunnix().Text(), last);
    const int celebrated = First(frames, kNextPlayFrame, Celebration);
    ASSERT_GT(celebrated, 0) << "no celebration of a win over the hardest pilot";
    EXPECT_GE(celebrated - kNextPlayFrame, (kNextPhaseSeconds + seconds) * kNextPerSecond - kNextEvery);
    EXPECT_LE(celebrated - kNextPlayFrame, (kNextPhaseSeconds + seconds) * kNextPerSecond + 2 * kNextLoadingFrames);
    EXPECT_EQ(-1, First(frames, kNextPlayFrame, Box));
}
