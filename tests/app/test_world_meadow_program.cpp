// The real program, headless: a balloon drop on "Meadow" at noon, the plane
// put by the console 5 m over the plain, flying south at 20 m/s towards the
// round's first board. The plain under the plane is grass, not bands of
// colour, and the board's face, turned from the sun, reads.
#include "FrameBmp.h"
#include "InputScript.h"
#include "ProgramRun.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class WorldMeadowProgram : public ProgramTest {
protected:
    // The round started from the setup screen, the throttle full, then the
    // console puts the plane in the air; every tenth frame is dumped.
    void Fly(const char* date)
    {
        InputScript keys;
        keys.Click(5, 100, 172).Click(10, 296, 428);
        keys.Key(280, "4");
        keys.Key(290, "F2", 0);
        int frame = 290;
        for (const char* line : {"actor position [camera] 446 5 440", "actor orientation [camera] 0 180 0",
                                 "actor velocity [camera] 0 0 -20"}) {
            keys.Type(frame + 1, line);
            keys.Key(frame + 2, "Return");
            frame += 3;
        }
        keys.Key(frame + 1, "F2");
        Write("keys.txt", keys.Text());
        std::filesystem::create_directories(m_dir / "frames");
        const ProgramResult result = RunWith(std::string("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=4 RCV_DATE=") + date +
                                                 " RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=10",
                                             345, 120);
        ASSERT_EQ(0, result.exitCode) << result.err;
    }
    Frame At(int frame) const
    {
        char name[32];
        snprintf(name, sizeof name, "frame%06d.bmp", frame);
        return ReadBmpFile(m_dir / "frames" / name);
    }
    static int Level(uint32_t p) { return (int(p >> 16 & 0xFF) * 30 + int(p >> 8 & 0xFF) * 59 + int(p & 0xFF) * 11) / 100; }
};

// The frames looked at: the plane in level flight, the console closed.
const int kLookedAt[] = {320, 330, 340};

}  // namespace

// Over the plain, the ground in the lowest rows between the HUD's fuel
// gauges and its radar (the nearest ground, below the plane): from row to
// row its level changes no more than about twice as much as along a row.
// Bands of the ground's colour across the view (the shore's texture over
// the whole plain, alike along each row) change from row to row only.
TEST_F(WorldMeadowProgram, ThePlainUnderThePlaneIsNotStriped)
{
    for (const char* date : {"2026-06-21T12:00", "2026-12-21T12:00"}) {
        SCOPED_TRACE(date);
        ASSERT_NO_FATAL_FAILURE(Fly(date));
        long down = 0, along = 0;
        for (int frame : kLookedAt) {
            const Frame f = At(frame);
            ASSERT_EQ(640, f.width) << frame;
            for (int y = 400; y < 470; ++y)
                for (int x = 180; x < 440; ++x) {
                    down += std::abs(Level(f.At(x, y + 1)) - Level(f.At(x, y)));
                    along += std::abs(Level(f.At(x + 1, y)) - Level(f.At(x, y)));
                }
        }
        EXPECT_GT(down, 0) << "the ground is textured";
        EXPECT_LE(down * 2, along * 5) << "row to row " << down << ", along the rows " << along;
    }
}

// The board ahead at noon, seen from the north, its face away from the sun:
// its pixels (neither sky nor grass, beside and below the plane's right
// wing) are its black rings and its light ones, the light ones bright
// enough to read (the face was 1 to 7 a channel, the light rings under 30).
TEST_F(WorldMeadowProgram, ABoardsFaceTurnedFromTheSunReadsAtNoon)
{
    ASSERT_NO_FATAL_FAILURE(Fly("2026-06-21T12:00"));
    for (int frame : kLookedAt) {
        const Frame f = At(frame);
        ASSERT_EQ(640, f.width) << frame;
        std::vector<int> board;
        for (int y = 235; y < 300; ++y)
            for (int x = 480; x < 640; ++x) {
                const uint32_t p = f.At(x, y);
                const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
                const bool sky = b >= r && b >= g - 10 && b > 120;
                const bool grass = g > r + 15 && g > b + 15;
                if (!sky && !grass) board.push_back(Level(p));
            }
        ASSERT_GT(board.size(), 1000u) << "the board in view at frame " << frame;
        std::sort(board.begin(), board.end());
        EXPECT_GE(board[board.size() * 9 / 10], 60) << "its light rings at frame " << frame;
    }
}
