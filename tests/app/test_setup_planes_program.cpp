// The five planes of the setup screen in the real program, headless: each
// picture its own plane, readable against the menu's sky in both liveries,
// the fifth plane's frame whole at the window's edge, and the chosen plane
// flown in the livery it showed.
#include "FrameBmp.h"
#include "InputScript.h"
#include "ProgramRun.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The plane buttons' corners and their pictures' size.
const int kPlaneX[5] = {211, 297, 388, 477, 558}, kPlaneY[5] = {39, 35, 39, 38, 34};
const int kPictureW = 80, kPictureH = 88;

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

int Difference(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16}) most = std::max(most, std::abs(Channel(a, shift) - Channel(b, shift)));
    return most;
}

// A picture is readable when a fair share of it is drawn (differs from
// the sky behind it, the sky of each row read left of the first plane, at
// x 203) and most of what is drawn stands out from the sky.
struct Readable {
    double drawn, standingOut;
};
Readable Reading(const Frame& f, int plane)
{
    int drawn = 0, out = 0;
    for (int y = kPlaneY[plane]; y < kPlaneY[plane] + kPictureH; ++y)
        for (int x = kPlaneX[plane]; x < kPlaneX[plane] + kPictureW && x < f.width; ++x) {
            const int d = Difference(f.At(x, y), f.At(203, y));
            drawn += d > 24;
            out += d > 64;
        }
    return {double(drawn) / (kPictureW * kPictureH), drawn ? double(out) / drawn : 0.0};
}

// The share of pixels that differ between two pictures laid on each other.
double Unlike(const Frame& f, int plane, const Frame& g, int other)
{
    int unlike = 0, all = 0;
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x) {
            if (kPlaneX[plane] + x >= f.width || kPlaneX[other] + x >= g.width) continue;
            ++all;
            unlike += Difference(f.At(kPlaneX[plane] + x, kPlaneY[plane] + y),
                                 g.At(kPlaneX[other] + x, kPlaneY[other] + y)) > 48;
        }
    return double(unlike) / all;
}

class SetupPlanesProgram : public ProgramTest {};

}  // namespace

TEST_F(SetupPlanesProgram, EachPlaneShowsItsOwnPictureInBothLiveriesAndFliesInTheOneChosen)
{
    // Every plane clicked twice: chosen, then in its second livery; the
    // pointer then leaves the planes, and Practice flies the last one.
    InputScript clicks;
    for (int plane = 0; plane < 5; ++plane) {
        clicks.Click(12 + 8 * plane, kPlaneX[plane] + 40, kPlaneY[plane] + 44);
        clicks.Click(16 + 8 * plane, kPlaneX[plane] + 40, kPlaneY[plane] + 44);
    }
    clicks.Move(54, 420, 300).Click(62, 420, 428);
    Write("in.txt", clicks.Text());
    std::filesystem::create_directories(m_dir / "frames");
    const ProgramResult result =
        RunWith("RCV_INPUT_SCRIPT=in.txt RCV_SEED=5 RCV_DATE=2026-06-21T12:00 RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=10",
                150, 120);
    ASSERT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ("sigcap231plane", Setting(Read("config.cfg"), "sys_plane"));
    EXPECT_EQ("1", Setting(Read("config.cfg"), "sys_planeskin"));

    // Frame 10: the first livery, the P40 chosen; frame 60: the second
    // livery on all five, the fifth chosen.
    const Frame first = ReadBmpFile(m_dir / "frames" / "frame000010.bmp");
    const Frame second = ReadBmpFile(m_dir / "frames" / "frame000060.bmp");
    ASSERT_EQ(640, first.width);
    ASSERT_EQ(640, second.width);
    for (int plane = 0; plane < 5; ++plane) {
        SCOPED_TRACE("plane " + std::to_string(plane));
        for (const Frame* f : {&first, &second}) {
            const Readable r = Reading(*f, plane);
            EXPECT_GT(r.drawn, 0.15) << (f == &first ? "first" : "second") << " livery";
            EXPECT_GT(r.standingOut, 0.7) << (f == &first ? "first" : "second") << " livery";
        }
        EXPECT_GT(Unlike(first, plane, second, plane), 0.15) << "the liveries differ";
        for (int other = plane + 1; other < 5; ++other) {
            EXPECT_GT(Unlike(first, plane, first, other), 0.25) << "unlike plane " << other << ", first livery";
            EXPECT_GT(Unlike(second, plane, second, other), 0.25) << "unlike plane " << other << ", second livery";
        }
    }

    // The fifth plane's frame (yellow) has its right side inside the window.
    const uint32_t kFrame = Rgb(255, 220, 0);
    for (int y : {40, 76, 120}) {
        EXPECT_TRUE(Near(second.At(557, y), kFrame)) << "left side, row " << y;
        EXPECT_TRUE(Near(second.At(638, y), kFrame)) << "right side, row " << y;
    }
    EXPECT_FALSE(Near(first.At(638, 76), kFrame)) << "the fifth plane is not framed at first";

    // In practice, seen from the chase view: the fifth plane in its second
    // livery's pink paint all over, none of the first livery's red.
    const Frame flying = ReadBmpFile(m_dir / "frames" / "frame000150.bmp");
    ASSERT_EQ(640, flying.width);
    int pink = 0, red = 0;
    for (int y = 160; y < 480; ++y)
        for (int x = 120; x < 520; ++x) {
            const uint32_t p = flying.At(x, y);
            const int r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
            pink += r > 120 && r > g + 70 && b > g + 30;
            red += r > 120 && r > g + 70 && b < g + 15;
        }
    EXPECT_GT(pink, 400) << "the second livery's paint";
    EXPECT_LT(red, pink / 20) << "no part in the first livery's paint";
}
