// The real program, headless: the setup screen's Settings button opens the
// settings screen; a click on "low" detail and on music "off", a key bound to
// Turn right, and Done. "config.cfg" keeps the choices, and a second start
// shows them on the settings screen.
#include "FrameBmp.h"
#include "ProgramRun.h"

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
