// The real program, headless, the whole road of a new player by clicks and
// keys: Dogfight and the second plane clicked twice (its second livery),
// Play, the round flown with the throttle, Escape to the pause box and
// Resume, the round run out to a new high score, a typed name, the
// round-over screen, the setup screen on the scores (the round's result
// heads them, and not the air race's table), a key bound to Fire on
// the settings screen, Quit. "config.cfg" holds every choice, a second
// start opens on what was chosen, and in a third the bound key fires.
#include "FrameBmp.h"
#include "InputScript.h"
#include "ProgramRun.h"

#include <string>

namespace {

class WholeRoadProgram : public ProgramTest {};

}  // namespace

TEST_F(WholeRoadProgram, EveryChoiceOfANewPlayerReachesConfigCfgAndTheNextStart)
{
    // Dogfight rounds of 15 s, and a table the round's score enters.
    for (int n = 0; n < 10; ++n) Write(("dogfight" + std::to_string(n) + ".rcs").c_str(), "15\n");
    std::string config = Read("config.cfg");
    for (int row = 0; row < 5; ++row) config += "set hs_val_e1_s" + std::to_string(row) + " \"-1\"\n";
    Write("config.cfg", config);

    InputScript road;
    road.Click(5, 100, 208)                             // Dogfight
        .Click(10, 333, 70)                             // the second plane
        .Click(15, 333, 70)                             // again: its second livery
        .Click(20, 296, 428)                            // Play
        .Key(150, "A", 30)                              // throttle up
        .Key(200, "Escape")                             // the pause box
        .Click(210, 69, 334)                            // Resume
        .Key(615, "Left")                               // a key gives the name box the keys
        .Type(620, "Road Ace")                          // the name
        .Key(680, "Return")                             // stores it
        .Click(700, 320, 384)                           // Back: round over
        .Click(720, 320, 328)                           // Setup: on the scores
        .Click(740, 320, 384)                           // Back: the setup screen
        .Click(743, 100, 244)                           // Air race
        .Click(746, 100, 328)                           // its high scores
        .Click(752, 320, 384)                           // Back
        .Click(760, 100, 364)                           // Settings
        .Click(780, 483, 389)                           // Fire's key
        .Key(790, "F")                                  // bound to F
        .Click(800, 240, 167)                           // Done
        .Click(820, 100, 444)                           // Quit
        .Click(840, 320, 240);                          // the closing screen
    Write("in.txt", road.Text());
    std::filesystem::create_directories(m_dir / "frames");
    const ProgramResult result =
        RunWith("RCV_FIXED_STEP_MS=50 RCV_INPUT_SCRIPT=in.txt RCV_SEED=3 RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=10", 1000, 120);
    ASSERT_EQ(0, result.exitCode) << result.err;

    // The round was paused: its pause box at frame 210.
    const Frame paused = ReadBmpFile(m_dir / "frames" / "frame000210.bmp");
    ASSERT_EQ(640, paused.width);
    EXPECT_TRUE(Near(paused.At(69, 282), Rgb(255, 255, 255)) && Near(paused.At(4, 380), Rgb(255, 255, 255)));

    // The round's result heads the dogfight's table, not the air race's.
    const auto resultLine = [](const Frame& f) {
        int text = 0;
        for (int y = 124; y < 144; ++y)
            for (int x = 170; x < 470; ++x) text += Near(f.At(x, y), Rgb(0, 0, 30)) ? 0 : 1;
        return text;
    };
    const struct {
        int frame;
        bool shown;
    } kTables[] = {{730, true}, {750, false}};
    for (const auto& table : kTables) {
        SCOPED_TRACE(table.frame);
        const Frame f = ReadDumpedFrame(m_dir / "frames", table.frame);
        ASSERT_EQ(640, f.width);
        EXPECT_TRUE(Near(f.At(110, 300), Rgb(0, 0, 30))) << "a table of high scores";
        EXPECT_EQ(table.shown, resultLine(f) > 50) << resultLine(f);
    }

    const std::string saved = Read("config.cfg");
    for (const char* want : {"set sys_plane \"corsair_plane\"", "set sys_planeskin \"1\"", "set hs_nam_e1_s1 \"Road Ace\"",
                             "bind f \"fire\""})
        EXPECT_NE(std::string::npos, saved.find(want)) << want << "\n" << saved;

    // A second start: the setup screen frames the second plane, in its second livery.
    std::filesystem::remove_all(m_dir / "frames");
    std::filesystem::create_directories(m_dir / "frames");
    Write("in.txt", "");
    ASSERT_EQ(0, RunWith("RCV_INPUT_SCRIPT=in.txt RCV_FRAME_DUMP=frames", 10).exitCode);
    const Frame again = ReadBmpFile(m_dir / "frames" / "frame000010.bmp");
    ASSERT_EQ(640, again.width);
    const uint32_t kFrame = Rgb(255, 220, 0);
    EXPECT_TRUE(Near(again.At(296, 60), kFrame) && Near(again.At(396, 60), kFrame)) << "the second plane framed";
    EXPECT_FALSE(Near(again.At(206, 60), kFrame)) << "the first is not";

    // A third start: a dogfight, and F (bound above) fires a paint ball. The
    // console then watches the ball, and the HUD's gauge has a dot less.
    Write("config.cfg", Read("config.cfg") + "set logfile \"fire.log\"\nset trace 1\n");
    std::filesystem::remove_all(m_dir / "frames");
    std::filesystem::create_directories(m_dir / "frames");
    InputScript fire;
    fire.Click(5, 100, 208)                             // Dogfight
        .Click(20, 296, 428)                            // Play
        .Key(500, "F", 12)                              // fire
        .Key(520, "F2")                                 // the console
        .Type(521, "actor watch BB")
        .Key(522, "Return")
        .Key(523, "F2");
    Write("in.txt", fire.Text());
    // A fixed date keeps the sky behind the gauge the same from day to day.
    ASSERT_EQ(0, RunWith("RCV_INPUT_SCRIPT=in.txt RCV_SEED=3 RCV_DATE=2026-06-21T12:00 RCV_FRAME_DUMP=frames "
                         "RCV_FRAME_DUMP_EVERY=10",
                         540, 120)
                     .exitCode);
    const std::string log = Read("fire.log");
    EXPECT_NE(std::string::npos, log.find("WATCH BB ")) << log.substr(0, 600);
    // Five dots before the shot, four after it (18 pixels apart from x 101).
    const Frame before = ReadBmpFile(m_dir / "frames" / "frame000490.bmp");
    const Frame after = ReadBmpFile(m_dir / "frames" / "frame000530.bmp");
    ASSERT_EQ(640, before.width);
    ASSERT_EQ(640, after.width);
    const auto dots = [](const Frame& frame) {
        int count = 0;
        for (int k = 0; k < 5; ++k) count += Near(frame.At(105 + 18 * k, 62), Rgb(255, 255, 255)) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(5, dots(before));
    EXPECT_EQ(4, dots(after));
}
