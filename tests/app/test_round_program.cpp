// The real program, headless, plays a round as a player would: a click on
// the setup screen's Play (or Practice) loads "Meadow" behind the loading
// screen, whose bar grows at each step; the round plays, Escape pauses it,
// Escape again ends it through the "quit" screen back on the setup screen.
// Seeded, two runs give the same frames. Paused, a round keeps its HUD and
// the view's middle in sight.
#include "FrameBmp.h"
#include "HudPicture.h"
#include "InputScript.h"
#include "ProgramRun.h"

#include <functional>
#include <map>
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

// The HUD items every round draws: the fuel gauge's red and green ends, and
// the radar's green blip of the player's own plane near its centre.
bool FuelAndRadar(const Frame& f)
{
    int blip = 0;
    for (int y = 360; y < 390; ++y)
        for (int x = 525; x < 555; ++x) blip += Near(f.At(x, y), Rgb(0, 255, 0));
    return Near(f.At(80, 425), Rgb(253, 45, 25)) && Near(f.At(150, 425), Rgb(31, 248, 96)) && blip > 0;
}

// The round clock's yellow digits at the top.
int ClockPixels(const Frame& f)
{
    int count = 0;
    for (int y = 30; y < 64; ++y)
        for (int x = 270; x < 370; ++x) {
            const uint32_t c = f.At(x, y);
            count += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 180 && (c & 0xFF) < 100;
        }
    return count;
}

// Pixels of a box's dark fill in the view's middle, where the plane and
// what lies ahead of it show.
int BoxInTheMiddle(const Frame& f)
{
    int count = 0;
    for (int y = 100; y < 380; ++y)
        for (int x = 200; x < 440; ++x) count += Near(f.At(x, y), Rgb(0, 0, 40));
    return count;
}

// The pause box's fill over the bands where the warnings over the view show
// ("You've Been Disrupted!" and the others: x 107 to 467, y 90 to 214 over
// the reticle, and "Controls Reversed!" x 150 to 470, y 340 to 368 under it).
int BoxOverTheWarnings(const Frame& f)
{
    int count = 0;
    for (int y = 90; y < 215; ++y)
        for (int x = 107; x < 468; ++x) count += Near(f.At(x, y), Rgb(0, 0, 40));
    for (int y = 340; y < 369; ++y)
        for (int x = 150; x < 471; ++x) count += Near(f.At(x, y), Rgb(0, 0, 40));
    return count;
}

// The HUD's edge arrows (up, down, left, right) and their yellow pixels.
struct EdgeArrow {
    const char* way;
    int x, y, width, height;
};
const EdgeArrow kEdgeArrows[] = {
    {"up", 304, 62, 32, 24}, {"down", 304, 390, 32, 24}, {"left", 8, 224, 24, 32}, {"right", 608, 224, 24, 32}};
int ArrowPixels(const Frame& f, const EdgeArrow& a)
{
    int count = 0;
    for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x) count += Near(f.At(x, y), Rgb(255, 220, 40));
    return count;
}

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
    // The pause box's top and left edges, low at the left of the screen.
    static bool Paused(const Frame& f) { return Near(f.At(69, 282), kWhite) && Near(f.At(4, 380), kWhite); }
    // The practice pause box ("practicepause"): its top edge lies lower.
    static bool PracticePaused(const Frame& f)
    {
        return !Near(f.At(69, 282), kWhite) && Near(f.At(69, 313), kWhite) && Near(f.At(4, 380), kWhite);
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
    // Which screen a frame shows, as a letter: s setup, l loading, p the
    // round's pause box, P the practice pause box, q quit, r the round.
    static char Screen(const Frame& f)
    {
        if (Setup(f)) return 's';
        if (Quit(f)) return 'q';
        if (Paused(f)) return 'p';
        if (PracticePaused(f)) return 'P';
        if (Loading(f)) return 'l';
        return 'r';
    }
    // The screens of a run in turn, each letter once for a row of frames.
    static std::string Screens(const std::vector<Frame>& frames)
    {
        std::string seen;
        for (const Frame& f : frames) {
            const char c = Screen(f);
            if (seen.empty() || seen.back() != c) seen += c;
        }
        return seen;
    }
    // Four population lines placing a `kind` 60 m over the ground 20 m
    // ahead of each start, nearer than anything else.
    static std::string OverEachStart(const char* kind)
    {
        std::string lines;
        for (const char* at : {"321.3 61.0 321.3", "398.1 61.0 1214.7", "1214.7 62.5 1214.7", "1214.7 74.4 244.5"})
            lines += std::string(kind) + " red " + at + "\nNULL\n";
        return lines;
    }
    // Every level's population script of `type` ("balloon0.rcs" ...), as
    // `rewrite` makes it of the sample's.
    void RewriteScripts(const char* type, const std::function<std::string(const std::string&)>& rewrite)
    {
        for (int n = 0; n < 10; ++n) {
            const std::string name = type + std::to_string(n) + ".rcs";
            const std::string script = Read(name.c_str());
            ASSERT_FALSE(script.empty()) << name;
            Write(name.c_str(), rewrite(script));
        }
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
    // Paused, the box and the world beside it hold still.
    for (int y = 120; y <= 360; y += 4)
        for (int x = 48; x <= 460; x += 4) ASSERT_EQ(frames[44].At(x, y), frames[52].At(x, y)) << x << "," << y;
}

// A balloon drop (the setup screen's first type) with a balloon 60 m over
// the ground 20 m ahead of each start, nearer than any other: once "Get
// ready" has gone, the up arrow at the top of the view flashes toward it
// while the plane stands at the start; no other arrow shows.
TEST_F(RoundProgram, BalloonDropsUpArrowFlashesTowardABalloonOverhead)
{
    ASSERT_NO_FATAL_FAILURE(
        RewriteScripts("balloon", [](const std::string& script) { return script + OverEachStart("balloon"); }));
    InputScript in;
    in.Click(5, 296, 428);  // Play
    Write("in.txt", in.Text());
    std::filesystem::create_directories(m_dir / "frames");
    const int every = 10, last = 300;
    const ProgramResult result =
        RunWith("RCV_INPUT_SCRIPT=in.txt RCV_SEED=5 RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=" + std::to_string(every),
                last, 120);
    ASSERT_EQ(0, result.exitCode) << result.err;
    std::map<std::string, int> shown;
    int round = 0;
    for (int frame = every; frame <= last; frame += every) {
        const Frame f = ReadDumpedFrame(m_dir / "frames", frame);
        ASSERT_EQ(640, f.width) << frame;
        if (Screen(f) != 'r' || !FuelAndRadar(f)) continue;  // the round's HUD, past "Get ready"
        ++round;
        for (const EdgeArrow& a : kEdgeArrows) shown[a.way] += ArrowPixels(f, a) > 100;
    }
    ASSERT_GE(round, 5) << "frames of the round";
    EXPECT_GE(shown["up"], 2) << "the up arrow flashes";
    EXPECT_EQ(0, shown["down"] + shown["left"] + shown["right"]);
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

// One run (50 ms steps), its frames dumped every tenth: a Tunnix round
// paused with P mid-flight, then resumed; the round ends level against the
// hardest pilot, whose defeat is celebrated, and Escape twice leaves it
// there, before the new high score was named; then a practice round, its
// "Get ready" screen and its pause. Each pause box sits aside: the HUD and
// the view's middle stay in sight. The practice portrait stands alone in the
// middle. The row the celebrated round entered keeps the name "ace".
TEST_F(RoundProgram, PausesShowTheHudAndTheViewAndALeftRowIsNamedAce)
{
    // Short Tunnix rounds, the hardest pilot, and a Tunnix table that a
    // level score of 0 enters. A ball floats 60 m over the ground 20 m
    // ahead of each start, nearer than any other: the one the radar flashes
    // from the start, high above the view.
    ASSERT_NO_FATAL_FAILURE(RewriteScripts("tunnix", [](const std::string& script) {
        return "8" + script.substr(script.find('\n')) + OverEachStart("tunnix");
    }));
    std::string config = Read("config.cfg") + "\nset sys_game_level 8\n";
    for (int row = 0; row < 5; ++row) config += "set hs_val_e3_s" + std::to_string(row) + " \"-1\"\n";
    Write("config.cfg", config);

    // The frames looked at, each a tenth one, which the run dumps.
    const int every = 10, tunnixPaused = 150, tunnixResumed = 170, practiceReady = 520, practicePaused = 730;
    InputScript in;
    in.Click(5, 100, 280).Click(20, 296, 428);         // Tunnix, Play
    in.Key(tunnixPaused - 10, "P").Key(tunnixResumed - 10, "P");
    in.Key(400, "Escape").Key(420, "Escape");          // during the celebration: pause, end
    in.Click(440, 320, 384);                           // the scores' Back
    in.Click(460, 420, 428);                           // Practice
    in.Key(practicePaused - 10, "P");
    in.Click(740, 69, 396);                            // End practice
    in.Click(770, 100, 444).Click(790, 320, 240);      // Quit; the closing screen
    Write("in.txt", in.Text());
    std::filesystem::create_directories(m_dir / "frames");
    const ProgramResult result = RunWith("RCV_FIXED_STEP_MS=50 RCV_INPUT_SCRIPT=in.txt RCV_SEED=7 RCV_FRAME_DUMP=frames "
                                         "RCV_FRAME_DUMP_EVERY=" + std::to_string(every),
                                         900, 120);
    ASSERT_EQ(0, result.exitCode) << result.err;

    const struct {
        const char* what;
        int frame;
        bool (*box)(const Frame&);
        bool clock;  // the round's HUD has a clock
    } paused[] = {
        {"Tunnix paused mid-round", tunnixPaused, Paused, true},
        {"practice paused in flight", practicePaused, PracticePaused, false},
    };
    for (const auto& p : paused) {
        SCOPED_TRACE(p.what);
        const Frame f = ReadDumpedFrame(m_dir / "frames", p.frame);
        ASSERT_EQ(640, f.width);
        EXPECT_TRUE(p.box(f)) << "the pause box at the left";
        EXPECT_TRUE(FuelAndRadar(f)) << "the HUD under the box";
        if (p.clock) {
            EXPECT_GT(ClockPixels(f), 40) << "the round clock";
        }
        EXPECT_EQ(0, BoxInTheMiddle(f)) << "the view's middle is clear";
        EXPECT_EQ(0, BoxOverTheWarnings(f)) << "a warning such as \"You've Been Disrupted!\" stays whole";
    }
    // On the ground before the pause, the up arrow flashes toward the ball
    // overhead; no other arrow shows.
    std::map<std::string, int> shown;
    for (int frame = 60; frame < tunnixPaused; frame += every) {
        const Frame f = ReadDumpedFrame(m_dir / "frames", frame);
        ASSERT_EQ(640, f.width);
        for (const EdgeArrow& a : kEdgeArrows) shown[a.way] += ArrowPixels(f, a) > 100;
    }
    EXPECT_GE(shown["up"], 2) << "the up arrow flashes";
    EXPECT_EQ(0, shown["down"] + shown["left"] + shown["right"]);

    const Frame resumed = ReadDumpedFrame(m_dir / "frames", tunnixResumed);
    ASSERT_EQ(640, resumed.width);
    EXPECT_FALSE(Paused(resumed) || PracticePaused(resumed)) << "P again takes the box away";
    EXPECT_TRUE(FuelAndRadar(resumed));

    // Alone on its "Get ready" screen, the player's portrait is in the middle.
    const Frame ready = ReadDumpedFrame(m_dir / "frames", practiceReady);
    ASSERT_EQ(640, ready.width);
    EXPECT_GT(PictureShown(ready, "portrait:0", 48, 48, 320 - 24, 230), 0.9);

    // The level round was celebrated ("Well flown" in its framed box) when
    // Escape came; the row it gave the player, left unnamed, keeps "ace".
    const Frame celebrated = ReadDumpedFrame(m_dir / "frames", 390);
    ASSERT_EQ(640, celebrated.width);
    EXPECT_TRUE(Near(celebrated.At(320, 48), kWhite) && Near(celebrated.At(200, 74), kWhite) &&
                Near(celebrated.At(439, 74), kWhite));
    const std::string saved = Read("config.cfg");
    int rows = 0;
    for (int row = 0; row < 5; ++row) {
        const std::string suffix = "3_s" + std::to_string(row);
        if (Setting(saved, "hs_pic_e" + suffix) != "Interface2:char_icon_user") continue;
        ++rows;
        EXPECT_EQ("ace", Setting(saved, "hs_nam_e" + suffix)) << saved;
        EXPECT_EQ("0", Setting(saved, "hs_val_e" + suffix));
    }
    EXPECT_EQ(1, rows) << saved;
}
