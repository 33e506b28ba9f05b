// The real program, headless, from the setup screen's clicks: what the world
// makes is seen in the dumped frames. A dogfight in the rain with the
// console's "shatter" switch on: streaks fall past the parked plane, and a
// paint ball fired at the hangar breaks it into tumbling triangles. A
// balloon drop: a bomb dropped from the parked plane leaves a paint splat on
// the ground under it.
#include "FrameBmp.h"
#include "InputScript.h"
#include "ProgramRun.h"

#include <functional>
#include <string>

namespace {

class WorldEffectsProgram : public ProgramTest {
protected:
    // Plays the input for `frames` frames of 20 ms, every fifth dumped.
    // `switches` are the console switches the start-up command file turns on.
    void Play(const InputScript& keys, const char* switches, const std::string& environment, int frames)
    {
        Write("effects.cfg", std::string("exec objects.cfg\n") + switches);
        Write("config.cfg", Read("config.cfg") + "\nset sys_exec \"effects.cfg\"\n");
        Write("keys.txt", keys.Text());
        std::filesystem::create_directories(m_dir / "frames");
        ProgramResult result =
            RunWith("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=4 RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=5 " + environment,
                    frames, 120);
        ASSERT_EQ(0, result.exitCode) << result.err;
    }
    Frame At(int frame) const
    {
        char name[32];
        snprintf(name, sizeof name, "frame%06d.bmp", frame);
        return ReadBmpFile(m_dir / "frames" / name);
    }
    // The console opened, the lines typed with Return, the console closed.
    static void Console(InputScript& keys, int frame, std::initializer_list<const char*> lines)
    {
        keys.Key(frame, "F2", 0);
        for (const char* line : lines) {
            keys.Type(++frame, line);
            keys.Key(++frame, "Return", 0);
        }
        keys.Key(++frame, "F2", 0);
    }
    static int Count(const Frame& f, int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = f.At(x, y);
                n += test(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
            }
        return n;
    }
};

}  // namespace

TEST_F(WorldEffectsProgram, RainFallsAndAPaintBallShattersTheHangar)
{
    // Dogfight clicked, then Play; in the round the plane is parked 17 m
    // short of the hangar, its nose on it, and fires once.
    InputScript keys;
    keys.Click(5, 100, 208).Click(10, 296, 428);
    Console(keys, 300, {"actor position [camera] 216.4 2.2 446.8"});
    keys.Key(320, "Space");
    Play(keys, "weather\nshatter\n", "RCV_DATE=2026-06-21T12:00", 345);

    // Parked and still, with the bot far off: the sky changes from one
    // dumped frame to the next only where the rain falls.
    std::vector<Frame> parked;
    for (int frame : {250, 255, 260, 265, 270, 275, 280, 285}) {
        parked.push_back(At(frame));
        ASSERT_EQ(640, parked.back().width) << frame;
    }
    EXPECT_GE(ChangedSkyBoxes(parked), 5) << "streaks all over the sky";

    // The hangar's dark red walls before the shot; after it, white triangles
    // tumble up where it stood and its walls are gone.
    auto wall = [](int r, int g, int blue) { return r > 20 && r > 2 * g && r > 2 * blue; };
    auto white = [](int r, int g, int blue) { return r >= 235 && g >= 235 && blue >= 235; };
    const Frame before = At(315), after = At(340);
    ASSERT_EQ(640, after.width);
    EXPECT_GT(Count(before, 150, 150, 500, 260, wall), 1000) << "under the storm's dark sky";
    EXPECT_EQ(0, Count(before, 150, 80, 500, 240, white));
    EXPECT_GT(Count(after, 150, 80, 500, 240, white), 5000) << "fragments";
    EXPECT_LT(Count(after, 150, 150, 500, 260, wall), 500) << "the hangar left the world";

    // Beside the hangar, the far ground fades into a haze that takes the
    // storm's light as the sky above it does: no row down to the ground,
    // the horizon's among them, is brighter than the sky 40 rows above it
    // by more than the haze's light over the cloud deck's, a third again
    // (each row's mean over those columns, so that the streaks weigh little).
    auto rowSum = [&](int y) {
        long sum = 0, n = 0;
        for (int x0 : {10, 500})
            for (int x = x0; x < x0 + 100; ++x, ++n)
                for (int shift : {0, 8, 16}) sum += before.At(x, y) >> shift & 0xFF;
        return int(sum / n);
    };
    const int sky = rowSum(200);
    EXPECT_GT(sky, 60) << "the sky is seen";
    for (int y = 201; y < 300; ++y) EXPECT_LE(rowSum(y), sky * 4 / 3 + 15) << "row " << y;
}

TEST_F(WorldEffectsProgram, ABombFromTheParkedPlaneSplatsTheGroundUnderIt)
{
    // Balloon drop (the setup screen's first type), Play; "+restock" fills
    // the plane's balloons, Space drops one from its wheels.
    InputScript keys;
    keys.Click(5, 296, 428);
    Console(keys, 300, {"+restock", "-restock"});
    keys.Key(319, "Space");
    // Nothing placed: seed 4 parks the plane at (1228.8, 1228.8), on grass.
    PlaceNothing("balloon");
    Play(keys, "", "", 345);

    // The paint balloon falling from the wheels, a pink disc in the frame
    // after the drop; yellow paint round the wheels after, none before.
    auto pink = [](int r, int g, int blue) { return r > 200 && g < 110 && blue > 100; };
    auto yellow = [](int r, int g, int blue) { return r > 180 && g > 150 && blue < 90; };
    const Frame before = At(310), falling = At(320), after = At(345);
    ASSERT_EQ(640, before.width);
    ASSERT_EQ(640, falling.width);
    ASSERT_EQ(640, after.width);
    EXPECT_EQ(0, Count(before, 200, 200, 440, 340, pink));
    EXPECT_GT(Count(falling, 200, 200, 440, 340, pink), 1000) << "the falling balloon";
    EXPECT_EQ(0, Count(before, 200, 290, 440, 340, yellow));
    EXPECT_GT(Count(after, 200, 290, 440, 340, yellow), 80);
}

// A dogfight's player fires from the parked plane: in the chase view the
// pellet flies off ahead as a bright yellow dot, still seen some 50 m out;
// no reticle there. V twice turns to the tail view, where the reticle sits
// in the middle of the screen, and the next pellet climbs in its column
// (a parked plane fires nose-up), over ground that reaches the screen's foot.
TEST_F(WorldEffectsProgram, APelletIsSeenFlyingOffAndTheTailViewShowsTheReticle)
{
    InputScript keys;
    keys.Click(5, 100, 208).Click(10, 296, 428);
    keys.Key(300, "Space");
    keys.Key(330, "V").Key(335, "V");
    keys.Key(450, "Space");
    Play(keys, "", "", 466);

    // The pellet's yellow where the frame before it had none.
    auto pellet = [](const Frame& f, const Frame& before, int x0, int y0, int x1, int y1, int* centre) {
        int n = 0, sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = f.At(x, y);
                const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
                if (r > 200 && g > 170 && b < 190 && r - b > 60 && p != before.At(x, y)) ++n, sum += x;
            }
        if (centre) *centre = n ? sum / n : -1;
        return n;
    };
    auto reticle = [](int r, int g, int blue) { return g > 230 && r < 100 && blue < 130; };

    // Chase view: fired at 300 at 100 m/s, 10 m a dumped frame.
    const Frame chase = At(295);
    ASSERT_EQ(640, chase.width);
    EXPECT_EQ(0, Count(chase, 290, 210, 350, 270, reticle)) << "no reticle in the chase view";
    int previous = 1 << 20;
    for (int frame : {305, 310, 315, 320, 325}) {
        const Frame f = At(frame);
        ASSERT_EQ(640, f.width) << frame;
        int x = -1;
        const int n = pellet(f, chase, 200, 70, 440, 236, &x);
        EXPECT_GE(n, 12) << "the pellet at frame " << frame;
        EXPECT_LE(n, previous) << "it shrinks as it flies off, frame " << frame;
        EXPECT_NEAR(320, x, 8) << "straight ahead, frame " << frame;
        previous = n;
    }

    // Tail view, its blend over: the reticle in the middle, and the pellet
    // in its column, above it.
    const Frame tail = At(445);
    ASSERT_EQ(640, tail.width);
    EXPECT_GT(Count(tail, 300, 220, 340, 260, reticle), 100) << "the reticle at (320, 240)";
    // The parked plane rests on its tail, yet the ground reaches the foot of
    // the screen: no pale band of sky box under a cut-off ground.
    auto pale = [](int r, int g, int blue) { return blue > 200 && r > 170 && g > 170; };
    auto ground = [](int r, int g, int blue) { return r > 60 && g > 60 && blue < r - 40; };
    EXPECT_EQ(0, Count(tail, 200, 400, 440, 480, pale)) << "sky under the ground";
    EXPECT_GT(Count(tail, 200, 400, 440, 480, ground), 240 * 80 * 9 / 10);
    for (int frame : {455, 460, 465}) {
        const Frame f = At(frame);
        ASSERT_EQ(640, f.width) << frame;
        int x = -1;
        EXPECT_GE(pellet(f, tail, 200, 70, 440, 236, &x), 12) << "the pellet at frame " << frame;
        EXPECT_NEAR(320, x, 6) << "in the reticle's column, frame " << frame;
    }
}

// A dogfight at 23:30, once with the start-up command file's "weather"
// switch (the storm from the first frame) and once without: parked at the
// start, under the storm's overcast no star shows, and the ground keeps
// more than half of the clear night's light. The storm's run then takes off
// and turns: flown away from the moon and toward it, the own plane in the
// chase view is at least twice as bright as the sky over it.
TEST_F(WorldEffectsProgram, ARainyNightKeepsItsGroundAndPlaneAndHidesItsStars)
{
    InputScript keys;
    keys.Click(5, 100, 208).Click(10, 296, 428);
    keys.Key(100, "4").Key(400, "Down", 50).Key(700, "Left", 50).Key(1400, "Right", 50);
    const int climbing = 650, turned = 1600;
    struct Seen {
        int stars = 0;
        long ground = 0;
    };
    auto level = [](const Frame& f, int x, int y) {
        const uint32_t p = f.At(x, y);
        return int((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3;
    };
    auto look = [&](const char* switches, int frames) {
        Play(keys, switches, "RCV_DATE=2026-06-21T23:30 RCV_FRAME_DUMP_EVERY=10", frames);
        Seen seen;
        for (int frame : {180, 190, 200}) {
            const Frame f = At(frame);
            EXPECT_EQ(640, f.width) << frame;
            if (f.width != 640) continue;
            // A star is a point clearly brighter than the sky three pixels
            // off on its row and on its column (a falling streak is not),
            // in the sky between the HUD's top rows and the horizon.
            for (int y = 75; y < 200; ++y)
                for (int x = 80; x < 560; ++x) {
                    const int l = level(f, x, y);
                    seen.stars += l > std::max(level(f, x - 3, y), level(f, x + 3, y)) + 24 &&
                                  l > std::max(level(f, x, y - 3), level(f, x, y + 3)) + 24;
                }
            // The ground under the parked plane's wing, left of the radar.
            long sum = 0, n = 0;
            for (int y = 330; y < 410; ++y)
                for (int x = 10; x < 440; ++x, ++n) sum += level(f, x, y);
            seen.ground += sum / n;
        }
        return seen;
    };
    // The mean level of a box of the frame.
    auto mean = [&](const Frame& f, int x0, int y0, int x1, int y1) {
        long sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += level(f, x, y);
        return double(sum) / double((x1 - x0) * (y1 - y0));
    };
    const Seen storm = look("weather\n", turned + 10);
    for (int frame : {climbing, turned}) {
        const Frame f = At(frame);
        ASSERT_EQ(640, f.width) << frame;
        // Climbing in the chase view, the plane's fin and the fuselage under
        // it stand in the middle column over the horizon; the sky is the
        // band above its wing.
        const double plane = mean(f, 317, 208, 326, 280), sky = mean(f, 200, 150, 440, 195);
        EXPECT_GE(plane, 2.0 * sky) << "frame " << frame << ": the plane " << plane << " against the sky " << sky;
    }
    const Seen clear = look("", 205);
    EXPECT_GE(clear.stars, 20) << "the clear night's stars";
    // A far raindrop may pass for a star, now and then.
    EXPECT_LT(storm.stars * 10, clear.stars) << "stars through the overcast";
    EXPECT_GT(clear.ground, 0);
    EXPECT_GE(storm.ground * 5, clear.ground * 3) << storm.ground << " against " << clear.ground;
}
