// The real program, headless: a round started at 06:05 by RCV_DATE, with
// "game_timerate" 14400 (four game hours a second) in "config.cfg", runs
// through a whole day in under five seconds; the file the game writes at its
// end keeps the rate. The sky follows the clock:
// dawn's warm horizon, noon's blue, dusk's red and the dark of the night.
#include "FrameBmp.h"
#include "ProgramRun.h"

#include <string>

namespace {

// The mean colour of a box of a frame, each part 0..255.
struct SkyMean {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

SkyMean MeanOf(const Frame& f, int x0, int y0, int x1, int y1)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const uint32_t p = f.At(x, y);
            r += p >> 16 & 0xFF, g += p >> 8 & 0xFF, b += p & 0xFF;
        }
    return {int(r / n), int(g / n), int(b / n)};
}

class TimeOfDayProgram : public ProgramTest {
protected:
    // The upper sky, under the HUD's top row and above the pre-round banner.
    static SkyMean HighSky(const Frame& f) { return MeanOf(f, 100, 45, 540, 120); }
    // The sky just above the horizon, beside the plane and the banner.
    static SkyMean LowSky(const Frame& f)
    {
        const SkyMean left = MeanOf(f, 10, 150, 100, 225), right = MeanOf(f, 540, 150, 630, 225);
        return {(left.r + right.r) / 2, (left.g + right.g) / 2, (left.b + right.b) / 2};
    }
    Frame At(int frame) const
    {
        char name[32];
        snprintf(name, sizeof name, "frame%06d.bmp", frame);
        return ReadBmpFile(m_dir / "frames" / name);
    }
};

}  // namespace

TEST_F(TimeOfDayProgram, RcvDateSetsTheStartAndTheConfigTimeRateRunsTheSkyThroughTheDay)
{
    // Play on the setup screen: a balloon drop on "Meadow", whose sky boxes
    // are night to 06:00, dawn 05:00-08:00, day 07:00-18:00, dusk
    // 17:00-22:00 and night from 21:00. The round's clock starts at about
    // frame 19; a frame of 20 ms is 4.8 game minutes.
    Write("config.cfg", Read("config.cfg") + "\nset game_timerate \"14400\"\n");
    Write("keys.txt", "5 mouse move 296 428\n6 mouse button 1 down\n7 mouse button 1 up\n");
    std::filesystem::create_directories(m_dir / "frames");
    const ProgramResult result = RunWith(
        "RCV_INPUT_SCRIPT=keys.txt RCV_SEED=4 RCV_DATE=2026-06-21T06:05 RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=5",
        230, 120);
    ASSERT_EQ(0, result.exitCode) << result.err;
    // The file the game wrote at its end keeps the rate for the next start.
    EXPECT_EQ("14400", Setting(Read("config.cfg"), "game_timerate"));

    const Frame dawn = At(25), noon = At(95), dusk = At(190), night = At(230);
    for (const Frame* f : {&dawn, &noon, &dusk, &night}) ASSERT_EQ(640, f->width);

    // 06:35: a warm horizon under a paler blue. Started at the round's own
    // noon, or with the date's time lost, this would be the day's blue.
    const SkyMean dawnLow = LowSky(dawn), dawnHigh = HighSky(dawn);
    EXPECT_GT(dawnLow.r, dawnLow.b + 10) << dawnLow.r << " " << dawnLow.g << " " << dawnLow.b;
    EXPECT_GT(dawnHigh.b, dawnHigh.r);

    // 12:10: blue from the horizon up. With the settings' own rate (6) the
    // clock would still stand at dawn here and below.
    const SkyMean noonLow = LowSky(noon), noonHigh = HighSky(noon);
    EXPECT_GT(noonLow.b, noonLow.r + 30) << noonLow.r << " " << noonLow.g << " " << noonLow.b;
    EXPECT_GT(noonHigh.b, noonHigh.r + 60);
    EXPECT_GT(noonHigh.b, 190);

    // 19:45: red, darker than noon.
    const SkyMean duskLow = LowSky(dusk), duskHigh = HighSky(dusk);
    EXPECT_GT(duskLow.r, duskLow.g + 50) << duskLow.r << " " << duskLow.g << " " << duskLow.b;
    EXPECT_GT(duskLow.r, duskLow.b + 50);
    EXPECT_GT(duskHigh.r, duskHigh.b + 30);
    EXPECT_LT(duskHigh.Sum(), noonHigh.Sum() - 100);

    // 22:55: night, a fraction of dusk's light, blue over red.
    const SkyMean nightLow = LowSky(night), nightHigh = HighSky(night);
    EXPECT_LT(nightHigh.Sum(), duskHigh.Sum() / 3) << nightHigh.r << " " << nightHigh.g << " " << nightHigh.b;
    EXPECT_LT(nightLow.Sum(), duskLow.Sum() / 3);
    EXPECT_GT(nightHigh.b, nightHigh.r);
}
