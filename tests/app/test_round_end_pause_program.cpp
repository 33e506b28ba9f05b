// The real program, headless: a Tunnix round with no ball to take ends at
// once, won 0 to 0, with a new high score. P pressed while "Game Over" shows,
// then Resume: the pause comes and goes, and the name entry still follows
// it. The name typed there is the row's name in "config.cfg".
#include "FrameBmp.h"
#include "InputScript.h"
#include "ProgramRun.h"

#include <string>

namespace {

const uint32_t kOverFrame = Rgb(200, 200, 255);
const int kEvery = 5;

// The pause box's white edges; the high-score box's frame.
bool Paused(const Frame& f)
{
    return Near(f.At(4, 380), Rgb(255, 255, 255)) && (Near(f.At(69, 282), Rgb(255, 255, 255)) || Near(f.At(69, 313), Rgb(255, 255, 255)));
}
bool Scores(const Frame& f) { return Near(f.At(100, 250), kOverFrame) && Near(f.At(539, 250), kOverFrame); }

class RoundEndPauseProgram : public ProgramTest {
protected:
    // The screens in turn, one letter each: pause 'p', high scores 'h'.
    std::string Play(bool pause)
    {
        for (int n = 0; n < 10; ++n) Write(("tunnix" + std::to_string(n) + ".rcs").c_str(), "15\n");
        if (m_start.empty()) m_start = Read("config.cfg");
        std::string config = m_start;
        // Any score enters the table.
        for (int row = 0; row < 5; ++row) config += "set hs_val_e3_s" + std::to_string(row) + " \"-1\"\n";
        Write("config.cfg", config);
        InputScript in;
        in.Click(5, 100, 280)     // Tunnix
            .Click(20, 296, 428); // Play
        // "Game Over" shows from about frame 92 to 150: P in its middle,
        // Resume on the pause box.
        if (pause) in.Key(120, "P").Click(160, 69, 334);
        in.Key(300, "Left")            // a key gives the name box the keys
            .Type(305, "Paused Ace")
            .Key(360, "Return")          // stores it
            .Click(380, 320, 384);       // Back: round over
        Write("in.txt", in.Text());
        std::filesystem::create_directories(m_dir / "frames");
        const ProgramResult result = RunWith("RCV_FIXED_STEP_MS=50 RCV_INPUT_SCRIPT=in.txt RCV_SEED=7 "
                                             "RCV_DATE=2026-06-21T12:00 RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=" +
                                                 std::to_string(kEvery),
                                             420, 120);
        EXPECT_EQ(0, result.exitCode) << result.err;
        std::string screens;
        for (int i = kEvery; i <= 420; i += kEvery) {
            const Frame f = ReadDumpedFrame(m_dir / "frames", i);
            if (f.width != 640) break;
            const char screen = Paused(f) ? 'p' : Scores(f) ? 'h' : 0;
            if (screen && (screens.empty() || screens.back() != screen)) screens += screen;
        }
        return screens;
    }
    std::string m_start;
    // The table's row named `name`, or -1.
    int RowNamed(const std::string& config, const std::string& name)
    {
        for (int row = 0; row < 5; ++row)
            if (Setting(config, "hs_nam_e3_s" + std::to_string(row)) == name) return row;
        return -1;
    }
};

}  // namespace

TEST_F(RoundEndPauseProgram, APauseAsTheRoundEndsLeavesTheNameEntryToFollow)
{
    for (bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "paused at Game Over" : "no pause");
        const std::string screens = Play(pause);
        EXPECT_EQ(pause ? "ph" : "h", screens) << "the pause, then the name entry";
        const std::string saved = Read("config.cfg");
        const int row = RowNamed(saved, "Paused Ace");
        ASSERT_GE(row, 0) << saved.substr(saved.find("hs_nam_e3"), 600);
        EXPECT_EQ("0", Setting(saved, "hs_val_e3_s" + std::to_string(row)));
        EXPECT_EQ("Interface2:char_icon_user", Setting(saved, "hs_pic_e3_s" + std::to_string(row)));
        EXPECT_EQ(-1, RowNamed(saved, "ace")) << "no row left unnamed";
        std::filesystem::remove_all(m_dir / "frames");
    }
}
