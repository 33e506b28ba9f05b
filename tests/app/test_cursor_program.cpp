// The game's own mouse cursor over the setup screen, in the frames the
// headless program dumps.
#include <cstdio>
#include <filesystem>
#include <string>

#include "FrameBmp.h"
#include "ProgramRun.h"

namespace fs = std::filesystem;

class CursorProgram : public ProgramTest {
protected:
    Frame Dumped(int pass) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "frames/frame%06d.bmp", pass);
        std::ifstream in(m_dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return ReadBmp(s.str());
    }
    // White and black pixels in a box around a point of the frame.
    static void Count(const Frame& f, int x, int y, int& white, int& black)
    {
        white = black = 0;
        for (int py = y - 20; py < y + 20; ++py)
            for (int px = x - 16; px < x + 24; ++px) {
                if (f.At(px, py) == 0xFFFFFF) ++white;
                if (f.At(px, py) == 0x000000) ++black;
            }
    }
};

TEST_F(CursorProgram, TheCursorSpriteFollowsTheMouseOverTheSetupScreen)
{
    // Over an empty stretch of the description panel, then away to the left.
    fs::create_directories(m_dir / "frames");
    Write("input.txt", "3 mouse move 420 385\n11 mouse move -300 -250\n");
    ProgramResult result = RunWith("RCV_INPUT_SCRIPT=input.txt RCV_FRAME_DUMP=frames", 15);
    ASSERT_EQ(0, result.exitCode) << result.err;
    const Frame over = Dumped(9), away = Dumped(14);
    ASSERT_EQ(640, over.width);
    ASSERT_EQ(640, away.width);
    int white = 0, black = 0;
    Count(away, 420, 385, white, black);
    ASSERT_EQ(0, white) << "the panel is plain there";
    ASSERT_EQ(0, black);
    Count(over, 420, 385, white, black);
    EXPECT_GT(white, 40) << "the arrow's body";
    EXPECT_GT(black, 30) << "its outline";
}
