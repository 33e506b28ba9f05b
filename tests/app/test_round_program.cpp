// The real program, headless, plays a round as a player would: a click on
// the setup screen's Play (or Practice) loads "Meadow" behind the loading
// screen, whose bar grows at each step; the round plays, Escape pauses it,
// Escape again ends it through the "quit" screen back on the setup screen.
// Seeded, two runs give the same frames.
#include "FrameBmp.h"
#include "ProgramRun.h"

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const uint32_t kWhite = Rgb(255, 255, 255);
const uint32_t kPanel = Rgb(0, 0, 30);
const uint32_t kQuitColour = Rgb(0, 0, 40);
const uint32_t kBar = Rgb(255, 200, 0);
const int kRoundFrames = 90;
// The input: Play, then Escape twice.
const char* const kRoundInput =
    "5 mouse move 296 428\n"
    "6 mouse button 1 down\n"
    "7 mouse button 1 up\n"
    "40 key down Escape\n"
    "41 key up Escape\n"
    "60 key down Escape\n"
    "61 key up Escape\n";

class RoundProgram : public ProgramTest {
protected:
    std::vector<Frame> Play(const char* folder, const char* seed, const char* button = "296 428")
    {
        std::string input = kRoundInput;
        input.replace(input.find("296 428"), 7, button);
        return Run(folder, seed, input, kRoundFrames);
    }
    std::vector<Frame> Run(const char* folder, const char* seed, const std::string& input, int count)
    {
        fs::create_directories(m_dir / folder);
        Write("keys.txt", input);
        ProgramResult result = RunWith(std::string("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=") + seed +
                                           " RCV_FRAME_DUMP=" + folder,
                                       count);
        EXPECT_EQ(0, result.exitCode) << result.err;
        std::vector<Frame> frames;
        for (int i = 1; i <= count; ++i) {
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
    // The practice pause box ("practicepause"): its top edge lies lower.
    static bool PracticePaused(const Frame& f)
    {
        return !Near(f.At(320, 120), kWhite) && Near(f.At(320, 140), kWhite) && Near(f.At(180, 240), kWhite);
    }
    // The setup screen's title box and the mode box.
    static bool Setup(const Frame& f) { return Near(f.At(5, 5), kPanel) && Near(f.At(230, 170), kPanel); }
    // The "quit" screen that ends a round: one colour edge to edge.
    static bool Quit(const Frame& f)
    {
        return Near(f.At(5, 5), kQuitColour) && Near(f.At(634, 474), kQuitColour) && Near(f.At(320, 140), kQuitColour);
    }
    // The loading bar's length along its middle row.
    static int BarLength(const Frame& f)
    {
        int length = 0;
        for (int x = 90; x < 552; ++x) length += Near(f.At(x, 370), kBar);
        return length;
    }
    // Which screen each frame shows, as a letter: s setup, l loading, p the
    // round's pause box, P the practice pause box, q quit, r the round.
    static std::string Screens(const std::vector<Frame>& frames)
    {
        std::string seen;
        for (const Frame& f : frames) {
            char c = 'r';
            if (Setup(f)) c = 's';
            else if (Quit(f)) c = 'q';
            else if (Paused(f)) c = 'p';
            else if (PracticePaused(f)) c = 'P';
            else if (Loading(f)) c = 'l';
            if (seen.empty() || seen.back() != c) seen += c;
        }
        return seen;
    }
    // The bar's lengths over the loading frames: it starts empty and grows
    // at each frame the loading presents, to its full 460 pixels.
    static void ExpectTheBarGrowsAtEachStep(const std::vector<Frame>& frames)
    {
        std::vector<int> lengths;
        for (const Frame& f : frames)
            if (Loading(f)) lengths.push_back(BarLength(f));
        ASSERT_GE(lengths.size(), 5u) << "too few loading frames";
        EXPECT_EQ(0, lengths.front()) << "the screen shows once before the first step";
        for (size_t i = 1; i < lengths.size(); ++i) EXPECT_GT(lengths[i], lengths[i - 1]) << "loading frame " << i;
        EXPECT_EQ(460, lengths.back());
    }
};
}  // namespace

TEST_F(RoundProgram, StartPauseEndAndBackToTheSetupScreen)
{
    const std::vector<Frame> frames = Play("frames", "5");
    for (const Frame& f : frames) ASSERT_EQ(640, f.width);
    // The second Escape ends the round: one frame of "quit", then the setup
    // screen.
    EXPECT_EQ("slrpqs", Screens(frames));
    ExpectTheBarGrowsAtEachStep(frames);
    // Paused, the box holds still over the world.
    for (int y = 120; y <= 360; y += 4)
        for (int x = 180; x <= 460; x += 4) ASSERT_EQ(frames[44].At(x, y), frames[52].At(x, y)) << x << "," << y;
}

TEST_F(RoundProgram, PracticePausesOnThePracticeScreenAndEndsTheSameWay)
{
    const std::vector<Frame> frames = Play("frames", "5", "420 428");
    for (const Frame& f : frames) ASSERT_EQ(640, f.width);
    EXPECT_EQ("slrPqs", Screens(frames));
    ExpectTheBarGrowsAtEachStep(frames);
}

TEST_F(RoundProgram, TheSameSeedGivesTheSameFrames)
{
    const std::vector<Frame> first = Play("first", "11");
    const std::vector<Frame> second = Play("second", "11");
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].rgb, second[i].rgb) << "frame " << i + 1;
    // The seed reaches the round: another one starts it elsewhere.
    const std::vector<Frame> other = Play("other", "12");
    ASSERT_EQ(first.size(), other.size());
    int differing = 0;
    for (size_t i = 0; i < first.size(); ++i) differing += first[i].rgb != other[i].rgb;
    EXPECT_GT(differing, 10);
}

// A round on a map that is not there, asked for by "session init" with a
// missing name (a bound key here) or by Play with "sys_map" naming none:
// the setup screen comes back and says the map could not be loaded, in place
// of the game's description; the next round on a real map plays.
TEST_F(RoundProgram, AMissingMapBringsBackTheSetupScreenWhichSaysSo)
{
    Write("config.cfg", Read("config.cfg") +
                            "\nset sys_map \"NoSuchMap\"\nbind f9 \"session init Nowhere\"\n"
                            "bind f10 \"set sys_map Meadow\"\n");
    const char* const input =
        "5 key down F9\n6 key up F9\n"
        "40 mouse move 296 428\n41 mouse button 1 down\n42 mouse button 1 up\n"
        "75 key down F10\n76 key up F10\n"
        "80 mouse button 1 down\n81 mouse button 1 up\n";
    const std::vector<Frame> frames = Run("frames", "5", input, 130);
    for (const Frame& f : frames) ASSERT_EQ(640, f.width);
    // Each missing map shows the loading screen a moment, then the setup
    // screen again; the real one loads and flies.
    EXPECT_EQ("slslslr", Screens(frames));

    // The game's description box: the sample text before, the message after
    // each failure.
    auto described = [](const Frame& f) {
        std::vector<uint32_t> box;
        for (int y = 214; y < 398; ++y)
            for (int x = 238; x < 602; ++x) box.push_back(f.At(x, y));
        return box;
    };
    const std::vector<uint32_t> before = described(frames[3]);
    int afterConsole = -1, afterPlay = -1;
    for (int i = 10; i < 75; ++i) {
        if (!Setup(frames[size_t(i)])) continue;
        (i < 40 ? afterConsole : afterPlay) = i;
    }
    ASSERT_GE(afterConsole, 0);
    ASSERT_GE(afterPlay, 0);
    EXPECT_NE(before, described(frames[size_t(afterConsole)]));
    EXPECT_NE(before, described(frames[size_t(afterPlay)]));
}
