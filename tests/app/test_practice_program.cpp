// The real program, headless: Practice on the setup screen. With no input
// the "Get ready" screen gives way to the practice round after its ten
// seconds of game time, and the round then goes on by itself.
#include "FrameBmp.h"
#include "ProgramRun.h"

#include <string>
#include <vector>

namespace {
const int kStepMs = 100;
const int kFrames = 170;

// The pilot's picture in the middle of "Get ready" (x 296 to 343).
bool GetReady(const Frame& f) { return Near(f.At(306, 240), Rgb(40, 90, 200)); }
// The round's fuel gauge, bottom left: its red and its green segment (the
// labels beside it are see-through, so they take the ground's colour).
bool Hud(const Frame& f) { return Near(f.At(80, 425), Rgb(253, 45, 25)) && Near(f.At(150, 425), Rgb(31, 248, 96)); }
// The gauge's frame spans x 76 to 167; the last green pixel of the bar on
// its row, or -1.
int BarEnd(const Frame& f)
{
    int end = -1;
    for (int x = 77; x < 200; ++x)
        if (Near(f.At(x, 425), Rgb(31, 248, 96))) end = x;
    return end;
}

class PracticeProgram : public ProgramTest {};
}  // namespace

TEST_F(PracticeProgram, GetReadyLastsTenSecondsThenTheRoundGoesOn)
{
    std::filesystem::create_directories(m_dir / "frames");
    Write("in.txt", "5 mouse move 420 428\n6 mouse button 1 down\n7 mouse button 1 up\n");
    const ProgramResult result = RunWith("RCV_FIXED_STEP_MS=" + std::to_string(kStepMs) +
                                             " RCV_INPUT_SCRIPT=in.txt RCV_FRAME_DUMP=frames",
                                         kFrames, 120);
    ASSERT_EQ(0, result.exitCode) << result.err;

    int ready = -1, round = -1;
    std::string seen;
    for (int i = 1; i <= kFrames; ++i) {
        char name[32];
        snprintf(name, sizeof name, "frame%06d.bmp", i);
        const Frame f = ReadBmpFile(m_dir / "frames" / name);
        ASSERT_EQ(640, f.width) << name;
        const char c = Hud(f) ? 'h' : GetReady(f) ? 'g' : '-';
        if (c == 'g' && ready < 0) ready = i;
        if (c == 'h' && round < 0) {
            round = i;
            // The tank is full as the round starts: the bar fills its frame.
            EXPECT_EQ(166, BarEnd(f)) << name;
            EXPECT_FALSE(Near(f.At(168, 425), Rgb(31, 248, 96))) << name;
        }
        if (seen.empty() || seen.back() != c) seen += c;
    }
    // Setup and loading, "Get ready", then the round to the last frame.
    EXPECT_EQ("-gh", seen);
    ASSERT_GT(ready, 0);
    ASSERT_GT(round, ready);
    const int shownMs = (round - ready) * kStepMs;
    EXPECT_GE(shownMs, 10000 - kStepMs) << "Get ready ends early";
    EXPECT_LE(shownMs, 10000 + 2 * kStepMs) << "Get ready outlasts its ten seconds";
}
