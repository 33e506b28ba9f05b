// The real program, headless: the setup screen's Settings button opens the
// settings screen; a click on "low" detail and on music "off", a key bound to
// Turn right, and Done. "config.cfg" keeps the choices, and a second start
// shows them on the settings screen.
#include "FrameBmp.h"
#include "ProgramRun.h"

#include <cstdlib>
#include <string>

namespace {
const uint32_t kTick = Rgb(255, 200, 0);
// Mouse moves are relative; the pointer starts at (0, 0).
const char* const kOpenSettings =
    "5 mouse move 100 371\n"
    "6 mouse button 1 down\n"
    "7 mouse button 1 up\n";
const char* const kChoose =
    // "low" detail at (275, 361), music "off" at (195, 386)
    "15 mouse move 175 -10\n16 mouse button 1 down\n17 mouse button 1 up\n"
    "20 mouse move -80 25\n21 mouse button 1 down\n22 mouse button 1 up\n"
    // Turn right's key at (470, 326), then Q
    "25 mouse move 275 -60\n26 mouse button 1 down\n27 mouse button 1 up\n"
    "30 key down Q\n31 key up Q\n"
    // Done at (240, 166)
    "35 mouse move -230 -160\n36 mouse button 1 down\n37 mouse button 1 up\n";

class SettingsProgram : public ProgramTest {
protected:
    Frame Run(const std::string& input, int frames, int shown)
    {
        std::filesystem::remove_all(m_dir / "frames");
        std::filesystem::create_directories(m_dir / "frames");
        Write("in.txt", input);
        const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=in.txt RCV_FRAME_DUMP=frames", frames);
        EXPECT_EQ(0, result.exitCode) << result.err;
        char name[32];
        snprintf(name, sizeof name, "frame%06d.bmp", shown);
        return ReadBmpFile(m_dir / "frames" / name);
    }
    // The ticks before "high"/"low" detail and music "on"/"off".
    static bool HighDetail(const Frame& f) { return Near(f.At(113, 363), kTick); }
    static bool LowDetail(const Frame& f) { return Near(f.At(273, 363), kTick); }
    static bool MusicOn(const Frame& f) { return Near(f.At(113, 388), kTick); }
    static bool MusicOff(const Frame& f) { return Near(f.At(193, 388), kTick); }
};
}  // namespace

TEST_F(SettingsProgram, ChoicesAndABoundKeyReachConfigCfgAndTheNextStart)
{
    const Frame before = Run(std::string(kOpenSettings), 12, 12);
    ASSERT_EQ(640, before.width);
    EXPECT_TRUE(HighDetail(before) && MusicOn(before)) << "the sample settings";
    EXPECT_FALSE(LowDetail(before) || MusicOff(before));
    const std::string first = Read("config.cfg");
    EXPECT_NE(std::string::npos, first.find("set snd_music \"1\""));

    const Frame chosen = Run(std::string(kOpenSettings) + kChoose, 50, 24);
    EXPECT_TRUE(LowDetail(chosen) && MusicOff(chosen));
    EXPECT_FALSE(HighDetail(chosen) || MusicOn(chosen));
    const std::string saved = Read("config.cfg");
    EXPECT_NE(std::string::npos, saved.find("set det_setting \"0\"")) << saved;
    EXPECT_NE(std::string::npos, saved.find("set snd_music \"0\"")) << saved;
    EXPECT_NE(std::string::npos, saved.find("bind q \"tright\"")) << saved;
    EXPECT_EQ(std::string::npos, saved.find("bind right \"tright\"")) << "the key replaced";

    // The next start reads them back.
    const Frame again = Run(std::string(kOpenSettings), 12, 12);
    EXPECT_TRUE(LowDetail(again) && MusicOff(again));
    EXPECT_FALSE(HighDetail(again) || MusicOn(again));
}

// Each row of the settings screen does its own thing: "windowed" keeps the
// settings screen, where it once ran the Options button's command (their
// numbers were the same); Options opens the options screen.
TEST_F(SettingsProgram, TheDisplayRowStaysOnTheSettingsAndOptionsOpensTheOptions)
{
    const uint32_t kOptionsBar = Rgb(40, 60, 120);
    auto optionsShown = [&](const Frame& f) { return Near(f.At(320, 20), kOptionsBar) && Near(f.At(600, 30), kOptionsBar); };
    // "windowed" at (140, 336), then Options at (400, 167).
    const std::string windowed = std::string(kOpenSettings) + "15 mouse move 40 -35\n16 mouse button 1 down\n17 mouse button 1 up\n";
    const Frame after = Run(windowed, 24, 24);
    ASSERT_EQ(640, after.width);
    EXPECT_FALSE(optionsShown(after));
    EXPECT_TRUE(HighDetail(after) && MusicOn(after)) << "still the settings screen";
    const Frame options =
        Run(windowed + "20 mouse move 260 -169\n21 mouse button 1 down\n22 mouse button 1 up\n", 30, 30);
    EXPECT_TRUE(optionsShown(options));
    EXPECT_FALSE(HighDetail(options));
}

// The chosen plane's yellow frame goes with the plane buttons: the help
// screen, opened by the Help button's own command, shows neither.
TEST_F(SettingsProgram, TheHelpScreenShowsNoPlaneFrame)
{
    auto framed = [](const Frame& f) {
        int yellow = 0;
        for (int y = 10; y < 145; ++y)
            for (int x = 200; x < 640; ++x) yellow += Near(f.At(x, y), Rgb(255, 220, 0)) ? 1 : 0;
        return yellow;
    };
    const Frame setup = Run("", 10, 10);
    ASSERT_EQ(640, setup.width);
    ASSERT_GT(framed(setup), 100) << "the setup screen frames its plane";
    // Help at (100, 400).
    const Frame help = Run("5 mouse move 100 400\n6 mouse button 1 down\n7 mouse button 1 up\n", 16, 16);
    ASSERT_EQ(640, help.width);
    EXPECT_EQ(0, framed(help));
}

// A detail level chosen and Done restart the display: the setup screen's
// pictures come back as they were, its buttons take clicks, and Play starts
// the round (its loading bar shows).
TEST_F(SettingsProgram, AfterADisplayRestartTheSetupScreenWorksAndPlayStartsTheRound)
{
    // Started full screen (16 bits a pixel), then "windowed" at (140, 336),
    // "low" detail at (275, 361), Done at (240, 166), then Play at (296, 428).
    Write("config.cfg", Read("config.cfg") + "\nset gfx_fullscreen 1\n");
    const std::string input = std::string(kOpenSettings) +
                              "12 mouse move 40 -35\n13 mouse button 1 down\n14 mouse button 1 up\n"
                              "15 mouse move 135 25\n16 mouse button 1 down\n17 mouse button 1 up\n"
                              "25 mouse move -35 -195\n26 mouse button 1 down\n27 mouse button 1 up\n"
                              "40 mouse move 56 262\n41 mouse button 1 down\n42 mouse button 1 up\n";
    const Frame first = Run(input, 160, 3);
    ASSERT_EQ(640, first.width);
    const Frame back = ReadBmpFile(m_dir / "frames" / "frame000035.bmp");
    ASSERT_EQ(640, back.width);
    EXPECT_TRUE(Near(back.At(5, 5), Rgb(0, 0, 30)) && Near(back.At(230, 170), Rgb(0, 0, 30))) << "the game page";
    // As on the first frame (16 bits a pixel there, hence near):
    // Play's picture button (120 x 28 at (236, 420)) and the five planes.
    const auto differ = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) count += !Near(first.At(x, y), back.At(x, y));
        return count;
    };
    EXPECT_EQ(0, differ(236, 420, 356, 448)) << "the button's picture after the restart";
    EXPECT_EQ(0, differ(330, 20, 640, 140)) << "the planes' pictures after the restart";
    EXPECT_NE(std::string::npos, Read("config.cfg").find("set det_setting \"0\""));
    EXPECT_NE(std::string::npos, Read("config.cfg").find("set gfx_fullscreen \"0\""));
    bool loading = false;
    for (int n = 45; n <= 160 && !loading; ++n) {
        char name[32];
        snprintf(name, sizeof name, "frame%06d.bmp", n);
        const Frame f = ReadBmpFile(m_dir / "frames" / name);
        loading = f.width == 640 && Near(f.At(320, 358), Rgb(255, 255, 255)) && Near(f.At(551, 370), Rgb(255, 255, 255));
    }
    EXPECT_TRUE(loading) << "Play starts the round";
}

// The binding rows of the sample settings: Fire refuses the Pause key
// (it has no name "config.cfg" could keep) and the semicolon (its line
// there would be cut at the ";", which ends a command) and takes F; Pause
// and Run, bound in the sample "config.cfg", take K and J. The keys are
// saved and read back by the next start.
TEST_F(SettingsProgram, KeysAreBoundWithNamesThatReadBack)
{
    const uint32_t kRefused = Rgb(60, 0, 0);
    // Fire's key at (470, 390), Pause's at (470, 422), Run's at (470, 470), Done at (240, 166).
    const std::string input = std::string(kOpenSettings) +
                              "15 mouse move 370 19\n16 mouse button 1 down\n17 mouse button 1 up\n"
                              "22 key down Pause\n23 key up Pause\n"
                              "26 key down ;\n27 key up ;\n"
                              "30 key down F\n31 key up F\n"
                              "40 mouse move 0 32\n41 mouse button 1 down\n42 mouse button 1 up\n"
                              "47 key down K\n48 key up K\n"
                              "55 mouse move 0 48\n56 mouse button 1 down\n57 mouse button 1 up\n"
                              "62 key down J\n63 key up J\n"
                              "70 mouse move -230 -304\n71 mouse button 1 down\n72 mouse button 1 up\n";
    const Frame refused = Run(input, 85, 29);
    ASSERT_EQ(640, refused.width);
    EXPECT_TRUE(Near(refused.At(210, 270), kRefused)) << "the refused key's box";
    const std::string saved = Read("config.cfg");
    EXPECT_NE(std::string::npos, saved.find("bind f \"fire\"")) << saved;
    EXPECT_NE(std::string::npos, saved.find("bind k \"pause\"")) << saved;
    EXPECT_NE(std::string::npos, saved.find("bind j \"run\"")) << saved;
    EXPECT_EQ(std::string::npos, saved.find("Unrecognized")) << saved;
    EXPECT_EQ(std::string::npos, saved.find("bind ;")) << saved;
    // The next start reads them back and writes them again.
    Run("", 5, 5);
    const std::string again = Read("config.cfg");
    EXPECT_NE(std::string::npos, again.find("bind f \"fire\"")) << again;
    EXPECT_NE(std::string::npos, again.find("bind k \"pause\"")) << again;
    EXPECT_NE(std::string::npos, again.find("bind j \"run\"")) << again;
}

// Reset To Defaults gives back every key of the sample settings: Turn right
// bound to 4 took 4 from the full throttle, which got Right arrow in
// exchange; after the reset both have their own keys again.
TEST_F(SettingsProgram, ResetToDefaultsGivesEveryKeyItsSampleKeyBack)
{
    const std::string sample = Read("config.cfg");
    // Turn right's key at (470, 326), then 4; Done at (240, 166).
    Run(std::string(kOpenSettings) + "15 mouse move 370 -45\n16 mouse button 1 down\n17 mouse button 1 up\n"
                                     "22 key down 4\n23 key up 4\n"
                                     "30 mouse move -230 -160\n31 mouse button 1 down\n32 mouse button 1 up\n",
        40, 40);
    const std::string swapped = Read("config.cfg");
    ASSERT_NE(std::string::npos, swapped.find("bind 4 \"tright\"")) << swapped;
    ASSERT_NE(std::string::npos, swapped.find("bind right \"throttlehigh\"")) << swapped;
    // Reset To Defaults at (80, 461), then Done.
    Run(std::string(kOpenSettings) + "15 mouse move -20 90\n16 mouse button 1 down\n17 mouse button 1 up\n"
                                     "25 mouse move 160 -294\n26 mouse button 1 down\n27 mouse button 1 up\n",
        35, 35);
    const std::string reset = Read("config.cfg");
    for (const char* command : {"tright", "tleft", "ldown", "lup", "fire", "autolevel", "pause", "use", "view", "run",
                                "throttleup", "throttledn", "throttleoff", "throttlelow", "throttlemed", "throttlehigh"}) {
        SCOPED_TRACE(command);
        // The sample's line "bind KEY \"COMMAND\"", as the game writes it again.
        const std::string quoted = std::string(" \"") + command + "\"";
        const size_t at = sample.find(quoted);
        ASSERT_NE(std::string::npos, at);
        const size_t start = sample.rfind('\n', at) + 1;
        const std::string line = sample.substr(start, at + quoted.size() - start);
        EXPECT_NE(std::string::npos, reset.find("\n" + line)) << reset;
    }
}

// A plane rested under the mouse shows its tip above it after half a
// second: the handling, on the tips' dark green.
TEST_F(SettingsProgram, APlaneUnderTheMouseShowsItsHandling)
{
    auto tipPixels = [](const Frame& f) {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 205; x < 640; ++x) n += Near(f.At(x, y), Rgb(28, 40, 20)) ? 1 : 0;
        return n;
    };
    // Over the biplane, the first of the five.
    const Frame soon = Run("5 mouse move 250 90\n", 60, 12);
    ASSERT_EQ(640, soon.width);
    EXPECT_EQ(0, tipPixels(soon)) << "not yet";
    const Frame later = ReadBmpFile(m_dir / "frames" / "frame000060.bmp");
    ASSERT_EQ(640, later.width);
    EXPECT_GT(tipPixels(later), 100) << "the tip's box";
}

// The options' Full screen and Tree shadows rows each have a box to tick:
// ticked and applied, "config.cfg" keeps them.
TEST_F(SettingsProgram, TheOptionsRowsTickAndApply)
{
    // Options at (400, 167); "on" of Full screen at (165, 167), of Tree
    // shadows at (165, 207); Apply at (180, 408).
    const std::string input = std::string(kOpenSettings) +
                              "20 mouse move 300 -204\n21 mouse button 1 down\n22 mouse button 1 up\n"
                              "30 mouse move -235 0\n31 mouse button 1 down\n32 mouse button 1 up\n"
                              "35 mouse move 0 40\n36 mouse button 1 down\n37 mouse button 1 up\n"
                              "40 mouse move 15 201\n41 mouse button 1 down\n42 mouse button 1 up\n";
    Run(input, 50, 50);
    const std::string saved = Read("config.cfg");
    EXPECT_NE(std::string::npos, saved.find("set gfx_fullscreen \"1\"")) << saved;
    EXPECT_NE(std::string::npos, saved.find("set gfx_shadowtree \"1\"")) << saved;
}

// The options page goes back to the settings, by its Back and by Escape, and
// a detail level chosen before Options is still chosen there and kept.
TEST_F(SettingsProgram, TheOptionsGoBackToTheSettingsWithTheChoiceKept)
{
    const uint32_t kOptionsBar = Rgb(40, 60, 120);
    auto optionsShown = [&](const Frame& f) { return Near(f.At(320, 20), kOptionsBar) && Near(f.At(600, 30), kOptionsBar); };
    // "low" detail at (275, 361), Options at (400, 167), Back at (460, 408),
    // Options again, then Escape.
    const std::string input = std::string(kOpenSettings) +
                              "15 mouse move 175 -10\n16 mouse button 1 down\n17 mouse button 1 up\n"
                              "20 mouse move 125 -194\n21 mouse button 1 down\n22 mouse button 1 up\n"
                              "30 mouse move 60 241\n31 mouse button 1 down\n32 mouse button 1 up\n"
                              "40 mouse move -60 -241\n41 mouse button 1 down\n42 mouse button 1 up\n"
                              "50 key down Escape\n51 key up Escape\n";
    const Frame chosen = Run(input, 62, 19);
    ASSERT_EQ(640, chosen.width);
    EXPECT_TRUE(LowDetail(chosen)) << "the choice made";
    const struct {
        int frame;
        bool options;
    } kRows[] = {{28, true}, {38, false}, {48, true}, {62, false}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.frame);
        char name[32];
        snprintf(name, sizeof name, "frame%06d.bmp", row.frame);
        const Frame f = ReadBmpFile(m_dir / "frames" / name);
        ASSERT_EQ(640, f.width);
        EXPECT_EQ(row.options, optionsShown(f));
        if (!row.options) {
            EXPECT_TRUE(Near(f.At(10, 380), Rgb(200, 200, 255))) << "the settings' panel";
            EXPECT_TRUE(LowDetail(f) && !HighDetail(f)) << "the choice kept";
        }
    }
    EXPECT_NE(std::string::npos, Read("config.cfg").find("set det_setting \"0\""));
}

// A plane left in its second livery when another is chosen stays readable
// against the sky, as a plane in the first livery does: the biplane, clicked
// twice (second livery), then the Corsair chosen.
TEST_F(SettingsProgram, AnUnchosenPlaneInTheSecondLiveryStaysReadable)
{
    // The fuselage's middle against the sky beside it, 20 pixels to the
    // left: the sum of the three channels' differences.
    auto contrast = [](const Frame& f, int x, int y) {
        const uint32_t a = f.At(x, y), b = f.At(x - 20, y);
        int sum = 0;
        for (int shift : {0, 8, 16}) sum += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
        return sum;
    };
    const Frame f = Run("5 mouse move 250 70\n6 mouse button 1 down\n7 mouse button 1 up\n"
                        "10 mouse button 1 down\n11 mouse button 1 up\n"
                        "15 mouse move 90 0\n16 mouse button 1 down\n17 mouse button 1 up\n"
                        "20 mouse move 0 300\n",
                        30, 30);
    ASSERT_EQ(640, f.width);
    const int biplane = contrast(f, 251, 71), p40 = contrast(f, 517, 70);
    EXPECT_GE(p40, 120) << "an unchosen plane in the first livery";
    EXPECT_GE(biplane, 120) << "the biplane in the second livery";
    // Not the first livery's picture: the two liveries differ.
    EXPECT_NE(f.At(251, 71), f.At(517, 70));
}
