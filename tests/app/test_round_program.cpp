// The real program, headless, plays a round as a player would: a click on
// the setup screen's Play loads "Meadow" behind the loading screen, the
// round plays, Escape pauses it, Escape again ends it back on the setup
// screen. Seeded, two runs give the same frames.
#include "FrameBmp.h"
#include "ProgramRun.h"

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const uint32_t kWhite = Rgb(255, 255, 255);
const uint32_t kPanel = Rgb(0, 0, 30);
const int kFrames = 90;
// The input: Play, then Escape twice.
const char* const kInput =
    "5 mouse move 296 428\n"
    "6 mouse button 1 down\n"
    "7 mouse button 1 up\n"
    "40 key down Escape\n"
    "41 key up Escape\n"
    "60 key down Escape\n"
    "61 key up Escape\n";

class RoundProgram : public ProgramTest {
protected:
    std::vector<Frame> Play(const char* folder, const char* seed)
    {
        fs::create_directories(m_dir / folder);
        Write("keys.txt", kInput);
        ProgramResult result = RunWith(std::string("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=") + seed +
                                           " RCV_FRAME_DUMP=" + folder,
                                       kFrames);
        EXPECT_EQ(0, result.exitCode) << result.err;
        std::vector<Frame> frames;
        for (int i = 1; i <= kFrames; ++i) {
            char name[32];
            snprintf(name, sizeof name, "frame%06d.bmp", i);
            frames.push_back(ReadBmpFile(m_dir / folder / name));
        }
        return frames;
    }
    // The frame round the loading screen's bar: top and right edges.
    static bool Loading(const Frame& f) { return Near(f.At(320, 358), kWhite) && Near(f.At(551, 370), kWhite); }
    // The pause box's top and left edges.
    static bool Paused(const Frame& f) { return Near(f.At(320, 120), kWhite) && Near(f.At(180, 240), kWhite); }
    // The setup screen's title box and the mode box.
    static bool Setup(const Frame& f) { return Near(f.At(5, 5), kPanel) && Near(f.At(230, 170), kPanel); }
};
}  // namespace

TEST_F(RoundProgram, StartPauseEndAndBackToTheSetupScreen)
{
    const std::vector<Frame> frames = Play("frames", "5");
    for (const Frame& f : frames) ASSERT_EQ(640, f.width);
    // Which screen each frame shows, as a letter: s setup, l loading, p paused,
    // r the round.
    std::string seen;
    for (const Frame& f : frames) {
        char c = 'r';
        if (Setup(f)) c = 's';
        else if (Paused(f)) c = 'p';
        else if (Loading(f)) c = 'l';
        if (seen.empty() || seen.back() != c) seen += c;
    }
    // Escape closes the pause box; the round's last frame shows before the
    // setup screen.
    EXPECT_EQ("slrprs", seen);
    // Paused, the box holds still over the world.
    for (int y = 120; y <= 360; y += 4)
        for (int x = 180; x <= 460; x += 4) ASSERT_EQ(frames[44].At(x, y), frames[52].At(x, y)) << x << "," << y;
}

TEST_F(RoundProgram, TheSameSeedGivesTheSameFrames)
{
    const std::vector<Frame> first = Play("first", "11");
    const std::vector<Frame> second = Play("second", "11");
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].rgb, second[i].rgb) << "frame " << i + 1;
}
