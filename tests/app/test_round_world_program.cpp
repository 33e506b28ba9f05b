// The real program, headless, plays the setup screen's round (Play) and the
// dumped frames show its world: the ground in the colours of the round's
// season rather than untextured grey, and, once "v" switches to the outside
// view, the local plane drawn from the renderer's grid. Before, the session
// handed the renderer no day of the year (every texture handler fell to its
// range over the year end, or to none) and the planes joined the world
// without a place in the grid, so no view drew them.
#include "FrameBmp.h"
#include "ProgramRun.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const int kWorldFrames = 320;
const int kOutsideFrom = 200;  // the outside view is on from here
// Play, then "v" (the view key) once the round flies.
const char* const kWorldInput =
    "5 mouse move 296 428\n"
    "6 mouse button 1 down\n"
    "7 mouse button 1 up\n"
    "150 key down V\n"
    "151 key up V\n";

struct Mean {
    double r = 0, g = 0, b = 0;
};

class RoundWorldProgram : public ProgramTest {
protected:
    std::vector<Frame> Play()
    {
        fs::create_directories(m_dir / "frames");
        Write("keys.txt", kWorldInput);
        // Nothing placed: seed 1 starts the plane at (307.2, 307.2), on the meadow.
        PlaceNothing("balloon");
        ProgramResult result =
            RunWith("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=1 RCV_DATE=2026-10-31T12:00 RCV_FRAME_DUMP=frames", kWorldFrames, 300);
        EXPECT_EQ(0, result.exitCode) << result.err;
        std::vector<Frame> frames;
        for (int i = 1; i <= kWorldFrames; ++i) {
            char name[32];
            snprintf(name, sizeof name, "frame%06d.bmp", i);
            frames.push_back(ReadBmpFile(m_dir / "frames" / name));
        }
        return frames;
    }
    static Mean MeanOf(const Frame& f, int left, int top, int right, int bottom)
    {
        Mean m;
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x, ++n) {
                const uint32_t c = f.At(x, y);
                m.r += (c >> 16) & 0xFF, m.g += (c >> 8) & 0xFF, m.b += c & 0xFF;
            }
        m.r /= n, m.g /= n, m.b /= n;
        return m;
    }
    // Pixels of the box that differ from the colour by more than a little.
    static int Unlike(const Frame& f, uint32_t colour, int left, int top, int right, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t c = f.At(x, y);
                int d = 0;
                for (int shift : {0, 8, 16})
                    d = std::max(d, std::abs(int((c >> shift) & 0xFF) - int((colour >> shift) & 0xFF)));
                count += d > 40;
            }
        return count;
    }
};
}  // namespace

TEST_F(RoundWorldProgram, TheRoundShowsTheSeasonsGroundAndTheLocalPlaneFromOutside)
{
    const std::vector<Frame> frames = Play();
    for (const Frame& f : frames) ASSERT_EQ(640, f.width);

    // The round is set on 31 October (the game's own day, fixed here by
    // RCV_DATE): the meadow's dry grass, yellow-green,
    // not the snow variant's grey-white, nor untextured grey.
    const Frame& cockpit = frames[kOutsideFrom - 60];
    const Mean ground = MeanOf(cockpit, 200, 420, 480, 470);
    EXPECT_GT(ground.r - ground.b, 40.0) << ground.r << " " << ground.g << " " << ground.b;
    EXPECT_GT(ground.g - ground.b, 40.0) << ground.r << " " << ground.g << " " << ground.b;
    EXPECT_LT(ground.b, 120.0);

    // The outside view looks down on the local plane: its model covers a
    // good part of the middle of the frame, which the ground alone fills
    // in its one colour.
    const uint32_t groundColour = Rgb(int(ground.r), int(ground.g), int(ground.b));
    int seen = 0;
    for (int i = kOutsideFrom; i < kWorldFrames; i += 20) {
        const Frame& f = frames[size_t(i)];
        const int unlike = Unlike(f, groundColour, 200, 140, 440, 340);
        seen += unlike > 240 * 200 / 10;
    }
    EXPECT_GE(seen, 5);
}
