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
    Play(keys, "weather\nshatter\n", "RCV_DATE=2026-06-21", 345);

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
}

TEST_F(WorldEffectsProgram, ABombFromTheParkedPlaneSplatsTheGroundUnderIt)
{
    // Balloon drop (the setup screen's first type), Play; "+restock" fills
    // the plane's balloons, Space drops one from its wheels.
    InputScript keys;
    keys.Click(5, 296, 428);
    Console(keys, 300, {"+restock", "-restock"});
    keys.Key(320, "Space");
    Play(keys, "", "", 345);

    // Yellow paint round the wheels, none before.
    auto yellow = [](int r, int g, int blue) { return r > 180 && g > 150 && blue < 90; };
    const Frame before = At(310), after = At(345);
    ASSERT_EQ(640, before.width);
    ASSERT_EQ(640, after.width);
    EXPECT_EQ(0, Count(before, 200, 290, 440, 340, yellow));
    EXPECT_GT(Count(after, 200, 290, 440, 340, yellow), 80);
}
