// The plane in the real program, headless, from the sample key bindings:
// a landing on the wheels, the view cycle with its blends, a dive into the
// ground and a flight past the map edge, each crash ending in a restart.
// The watched plane's trace line gives its clock, position, angles,
// velocity, the eye it places and its flag word.
#include "FrameBmp.h"
#include "ProgramRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Practice, the watch on the camera's plane, throttle high; then the
// stick back for 1.5 s lifts the P40 off (it climbs at about 20 degrees).
const char* const kTakeOff =
    "5 mouse move 420 428\n"
    "6 mouse button 1 down\n"
    "7 mouse button 1 up\n"
    "30 key down F2\n30 key up F2\n"
    "31 text actor watch [camera]\n"
    "32 key down Return\n32 key up Return\n"
    "33 key down F2\n33 key up F2\n"
    "40 key down 4\n41 key up 4\n"
    "260 key down Down\n335 key up Down\n";

// The same start without the throttle and the stick.
const char* const kPractice =
    "5 mouse move 420 428\n"
    "6 mouse button 1 down\n"
    "7 mouse button 1 up\n"
    "30 key down F2\n30 key up F2\n"
    "31 text actor watch [camera]\n"
    "32 key down Return\n32 key up Return\n"
    "33 key down F2\n33 key up F2\n";

const unsigned kCrashing = 0x1000, kDown = 0x2000, kOnGround = 0x40;

struct Watch {
    unsigned clock;
    float x, y, z, pitch, yaw, roll, vx, vy, vz, ex, ey, ez;
    unsigned flags;
    float Speed() const { return std::sqrt(vx * vx + vy * vy + vz * vz); }
    float EyeDistance() const { return std::sqrt((ex - x) * (ex - x) + (ey - y) * (ey - y) + (ez - z) * (ez - z)); }
    float EyeAcross() const { return std::hypot(ex - x, ez - z); }
    bool Crashing() const { return (flags & (kCrashing | kDown)) != 0; }
};

class PlaneProgram : public ProgramTest {
protected:
    // The frame of the input script maps to the game clock as the trace
    // shows it; keys at frame f act from about this clock.
    static unsigned ClockOf(int frame) { return unsigned(20 * frame - 300); }

    std::vector<Watch> Fly(const std::string& keys, int frames, const std::string& environment = "",
                           const char* prefix = kTakeOff)
    {
        std::string config = Read("config.cfg");
        config += "set sys_plane \"p40plane\"\nset sys_game_type \"practice\"\n"
                  "set logfile \"watch.log\"\nset trace 1\n";
        Write("config.cfg", config);
        // Practice flies the balloon map: empty, so that seed 4 starts the
        // plane at (1228.8, 1228.8), facing the middle of the map.
        PlaceNothing("balloon");
        Write("keys.txt", std::string(prefix) + keys);
        ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=4 " + environment, frames, 300);
        EXPECT_EQ(0, result.exitCode) << result.err;
        m_log = Read("watch.log");
        std::vector<Watch> watches;
        std::istringstream lines(m_log);
        std::string line;
        while (std::getline(lines, line)) {
            Watch w;
            if (sscanf(line.c_str(),
                       "WATCH P40 %u pos %f %f %f ang %f %f %f vel %f %f %f view %f %f %f flags %x", &w.clock,
                       &w.x, &w.y, &w.z, &w.pitch, &w.yaw, &w.roll, &w.vx, &w.vy, &w.vz, &w.ex, &w.ey, &w.ez,
                       &w.flags) == 14)
                watches.push_back(w);
        }
        for (const Watch& w : watches)
            EXPECT_TRUE(std::isfinite(w.x + w.y + w.z + w.ex + w.ey + w.ez)) << w.clock;
        return watches;
    }
    static const Watch& At(const std::vector<Watch>& watches, unsigned clock)
    {
        for (const Watch& w : watches)
            if (w.clock >= clock) return w;
        return watches.back();
    }
    // The first record from the clock on that meets the test, or null.
    template <typename Test>
    static const Watch* First(const std::vector<Watch>& watches, unsigned from, Test test)
    {
        for (const Watch& w : watches)
            if (w.clock >= from && test(w)) return &w;
        return nullptr;
    }
    // The mix's pitch between two clocks (mono sum of the 16-bit stereo
    // dump): the shortest period whose autocorrelation comes near the best
    // one, so that a harmonic tone answers with its fundamental.
    static double Pitch(const std::string& wav, unsigned from, unsigned to)
    {
        const size_t rate = 22050, header = 44;
        std::vector<double> mono;
        for (size_t i = size_t(from) * rate / 1000; i < size_t(to) * rate / 1000; ++i) {
            const size_t at = header + i * 4;
            if (at + 4 > wav.size()) break;
            const int16_t left = int16_t(uint8_t(wav[at]) | uint8_t(wav[at + 1]) << 8);
            const int16_t right = int16_t(uint8_t(wav[at + 2]) | uint8_t(wav[at + 3]) << 8);
            mono.push_back(double(left) + double(right));
        }
        const size_t shortest = rate / 400, longest = rate / 50;
        if (mono.size() < longest * 4) return 0.0;
        std::vector<double> score(longest + 1, 0.0);
        double best = 0.0;
        for (size_t lag = shortest; lag <= longest; ++lag) {
            double sum = 0.0, energy = 0.0;
            for (size_t i = 0; i + lag < mono.size(); ++i) {
                sum += mono[i] * mono[i + lag];
                energy += mono[i] * mono[i];
            }
            score[lag] = energy > 0.0 ? sum / energy : 0.0;
            best = std::max(best, score[lag]);
        }
        if (best < 0.5) return 0.0;  // no clear tone
        for (size_t lag = shortest; lag <= longest; ++lag)
            if (score[lag] >= 0.9 * best && score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1])
                return double(rate) / double(lag);
        return 0.0;
    }
    std::string m_log;
};

}  // namespace

TEST_F(PlaneProgram, LandsOnItsWheelsAndRollsToRest)
{
    // Nose down to about -11 degrees, throttle low for the glide; the
    // engine goes off once it rolls.
    const std::vector<Watch> w = Fly("400 key down Up\n530 key up Up\n500 key down 2\n501 key up 2\n"
                                     "1020 key down 1\n1021 key up 1\n",
                                     1250);
    ASSERT_GT(w.size(), 1100u) << m_log.substr(0, 400);
    const Watch& start = w.front();
    const Watch* off = First(w, 0, [](const Watch& each) { return !(each.flags & kOnGround); });
    ASSERT_NE(off, nullptr) << "the wheels left the ground";
    const Watch& top = *std::max_element(w.begin(), w.end(), [](const Watch& a, const Watch& b) { return a.y < b.y; });
    EXPECT_GT(top.y - start.y, 3.0f);
    const Watch* down = First(w, top.clock, [](const Watch& each) { return (each.flags & kOnGround) != 0; });
    ASSERT_NE(down, nullptr) << "it came down again";
    EXPECT_GT(down->Speed(), 2.0f) << "flying, not stalled, when the wheels touch";
    EXPECT_LT(down->clock, ClockOf(1020)) << "down before the engine goes off";
    for (const Watch& each : w) ASSERT_FALSE(each.Crashing()) << "no crash on the way, at " << each.clock;
    // On its wheels from the touch to the end, rolling on, then at rest.
    for (const Watch& each : w) {
        if (each.clock >= down->clock + 200) { ASSERT_TRUE(each.flags & kOnGround) << each.clock; }
    }
    EXPECT_GT(At(w, ClockOf(1000)).Speed(), 0.5f) << "still rolling";
    EXPECT_LT(w.back().Speed(), 0.01f) << "at rest";
    EXPECT_NEAR(w.back().pitch > 180.0f ? w.back().pitch - 360.0f : w.back().pitch, 0.0f, 1.0f);
    EXPECT_GT(std::hypot(w.back().x - down->x, w.back().z - down->z), 0.5f) << "it rolled after the touch";
}

TEST_F(PlaneProgram, ViewCyclesTheCameraModesWithTheirBlends)
{
    // "view" (V) in the climb: 3 -> 0 -> 1 -> 3.
    const std::vector<Watch> w =
        Fly("500 key down V\n500 key up V\n700 key down V\n700 key up V\n900 key down V\n900 key up V\n", 1000);
    ASSERT_GT(w.size(), 900u) << m_log.substr(0, 400);
    const float startX = w.front().x, startZ = w.front().z;
    auto chase = [](const Watch& each) { return std::fabs(each.EyeDistance() - 2.0f) < 0.3f; };
    // The chase view: 2 m behind the plane.
    for (unsigned clock : {ClockOf(300), ClockOf(450), ClockOf(495)}) EXPECT_TRUE(chase(At(w, clock))) << clock;

    // The outside view: 15 m from the plane on the line to the start, near
    // the ground; reached by a 2000 ms blend.
    auto outside = [&](const Watch& each) {
        const float plane = std::hypot(each.x - startX, each.z - startZ);
        const float eye = std::hypot(each.ex - startX, each.ez - startZ);
        return std::fabs(each.EyeAcross() - 15.0f) < 0.05f && std::fabs(plane - eye - 15.0f) < 0.1f &&
               each.ey < each.y;
    };
    const Watch* reached = First(w, ClockOf(500), outside);
    ASSERT_NE(reached, nullptr);
    EXPECT_NEAR(double(reached->clock), double(ClockOf(500) + 2000), 80.0);
    const Watch& halfway = At(w, ClockOf(500) + 1000);
    EXPECT_GT(halfway.EyeAcross(), 4.0f);
    EXPECT_LT(halfway.EyeAcross(), 12.0f);
    for (const Watch& each : w) {
        if (each.clock > reached->clock && each.clock + 40 < ClockOf(700)) {
            ASSERT_TRUE(outside(each)) << each.clock;
        }
    }

    // The tail view: the eye on the plane's tail point, 2000 ms later.
    auto tail = [](const Watch& each) { return each.EyeDistance() < 0.5f; };
    const Watch* onTail = First(w, ClockOf(700), tail);
    ASSERT_NE(onTail, nullptr);
    EXPECT_NEAR(double(onTail->clock), double(ClockOf(700) + 2000), 80.0);
    EXPECT_TRUE(tail(At(w, ClockOf(880))));

    // Back to the chase view in 1000 ms: the eye then keeps its place
    // behind the climbing plane.
    const Watch* back = nullptr;
    for (size_t i = 1; i < w.size() && !back; ++i) {
        const Watch &a = w[i - 1], &b = w[i];
        if (a.clock < ClockOf(900) + 40) continue;
        const float moved = std::fabs((b.ex - b.x) - (a.ex - a.x)) + std::fabs((b.ey - b.y) - (a.ey - a.y)) +
                            std::fabs((b.ez - b.z) - (a.ez - a.z));
        if (moved < 0.005f) back = &a;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(double(back->clock), double(ClockOf(900) + 1000), 80.0);
    EXPECT_TRUE(chase(*back));
    EXPECT_TRUE(chase(w.back()));
}

namespace {
Frame DumpedFrame(const std::filesystem::path& folder, int frame)
{
    char name[32];
    snprintf(name, sizeof name, "frame%06d.bmp", frame);
    return ReadBmpFile(folder / name);
}

// Over the middle of the view, above the plane: the share of its most
// common colour, and the share of grey pixels (channels within 24).
void CrashViewShares(const Frame& f, double* flattest, double* grey)
{
    std::map<uint32_t, int> colours;
    int greys = 0, all = 0;
    for (int y = 40; y < 260; ++y)
        for (int x = 100; x < 540; ++x, ++all) {
            const uint32_t p = f.At(x, y);
            ++colours[p];
            const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            greys += std::max({r, g, b}) - std::min({r, g, b}) <= 24;
        }
    int most = 0;
    for (const auto& c : colours) most = std::max(most, c.second);
    *flattest = double(most) / all;
    *grey = double(greys) / all;
}
}  // namespace

TEST_F(PlaneProgram, ADiveIntoTheGroundCrashesAndRestarts)
{
    // The stick forward for 4 s: about 25 degrees nose down into the ground.
    std::filesystem::create_directories(m_dir / "frames");
    const std::vector<Watch> w =
        Fly("450 key down Up\n650 key up Up\n", 1000, "RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=10");
    ASSERT_GT(w.size(), 900u) << m_log.substr(0, 400);
    const Watch* crash = First(w, 0, [](const Watch& each) { return each.Crashing(); });
    ASSERT_NE(crash, nullptr) << "the dive ends in a crash";
    // The crash smoke rises over the view soft and see-through: greyer than
    // before the crash, never one flat grey wall.
    const int struckFrame = int(crash->clock + 300) / 20 / 10 * 10;
    double flattest = 0, grey = 0, greyBefore = 0;
    CrashViewShares(DumpedFrame(m_dir / "frames", struckFrame - 20), &flattest, &greyBefore);
    double greyest = 0;
    for (int frame = struckFrame + 10; frame <= struckFrame + 60; frame += 10) {
        const Frame f = DumpedFrame(m_dir / "frames", frame);
        ASSERT_EQ(640, f.width) << frame;
        CrashViewShares(f, &flattest, &grey);
        EXPECT_LT(flattest, 0.55) << "frame " << frame << ": a flat wall";
        greyest = std::max(greyest, grey);
    }
    EXPECT_GT(greyest, greyBefore + 0.2) << "the smoke shows";
    EXPECT_GT(crash->clock, ClockOf(450));
    // The strike stops it where it hit; it stays there while crashed.
    const Watch& struck = At(w, crash->clock + 200);
    EXPECT_LT(struck.Speed(), 0.01f);
    const Watch* restart = First(w, crash->clock, [](const Watch& each) { return !each.Crashing(); });
    ASSERT_NE(restart, nullptr) << "it restarts";
    EXPECT_GT(restart->clock - crash->clock, 1000u);
    // At a clear spot, level, at rest on the ground, the engine off.
    EXPECT_GT(std::hypot(restart->x - struck.x, restart->z - struck.z), 1.0f) << "moved to a clear spot";
    const Watch& after = At(w, restart->clock + 1000);
    EXPECT_TRUE(after.flags & kOnGround);
    EXPECT_LT(after.Speed(), 0.01f);
    EXPECT_NEAR(after.pitch > 180.0f ? after.pitch - 360.0f : after.pitch, 0.0f, 0.5f);
    EXPECT_NEAR(after.roll > 180.0f ? after.roll - 360.0f : after.roll, 0.0f, 0.5f);
    for (const Watch& each : w) {
        if (each.clock > restart->clock) { ASSERT_FALSE(each.Crashing()) << each.clock; }
    }
}

// Flown level at flying speed, 3 m over the meadow, at a target board and at
// the hangar: the plane crashes at each, as a building stops it, and neither
// it nor the chase eye it places passes into them. The console moves the
// plane 50 m off, high over the meadow so that no move sweeps through
// anything, and sends it on its heading (south-west), 45 degrees to the
// board's face. The board is stood by the editor's own placement, at the
// plane.
TEST_F(PlaneProgram, FlownIntoABoardAndIntoTheHangarItCrashesAtThem)
{
    struct Run {
        const char* what;
        float x, z;  // the middle
        std::initializer_list<const char*> place;
        bool (*inside)(float dx, float dz);
    } runs[] = {
        // The board's 3 m face at z 360 crossed (it faces north and south).
        {"the board", 307.2f, 360.0f,
         {"set game_editmode 1", "actor position [camera] 307.2 40 360", "actor position [camera] 307.2 1.009 360",
          "+target1", "-target1", "actor position [camera] 342.2 40 395", "actor position [camera] 342.2 4 395",
          "set game_editmode 0", "actor velocity [camera] -17.7 0 -17.7"},
         [](float dx, float dz) { return std::fabs(dx) < 1.5f && dz < 0.0f; }},
        // The hangar's hall, 12 m along x, entered.
        {"the hangar", 230.4f, 460.8f,
         {"actor position [camera] 1228.8 40 1228.8", "actor position [camera] 265.4 40 495.8",
          "actor position [camera] 265.4 4 495.8", "actor velocity [camera] -17.7 0 -17.7"},
         [](float dx, float dz) { return std::fabs(dx) < 5.0f && std::fabs(dz) < 3.0f; }},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        std::string keys = "40 key down 4\n41 key up 4\n50 key down F2\n50 key up F2\n";
        int frame = 50;
        for (const char* line : run.place) {
            keys += std::to_string(++frame) + " text " + line + "\n";
            ++frame;
            keys += std::to_string(frame) + " key down Return\n" + std::to_string(frame) + " key up Return\n";
        }
        ++frame;
        keys += std::to_string(frame) + " key down F2\n" + std::to_string(frame) + " key up F2\n";
        std::remove((m_dir / "watch.log").c_str());
        const std::vector<Watch> w = Fly(keys, 240, "", kPractice);
        ASSERT_GT(w.size(), 150u) << m_log.substr(0, 400);
        auto near = [&](float x, float z) { return std::hypot(x - run.x, z - run.z) < 55.0f; };
        const Watch* flying =
            First(w, 0, [&](const Watch& a) { return near(a.x, a.z) && !a.Crashing() && a.Speed() > 20.0f; });
        ASSERT_NE(flying, nullptr) << "flown at flying speed";
        const Watch* crash = First(w, flying->clock, [&](const Watch& a) { return a.Crashing(); });
        ASSERT_NE(crash, nullptr) << "no crash";
        EXPECT_LT(std::hypot(crash->x - run.x, crash->z - run.z), 10.0f) << "crashed elsewhere";
        for (const Watch& a : w) {
            if (a.clock < flying->clock || !near(a.x, a.z)) continue;
            EXPECT_FALSE(run.inside(a.x - run.x, a.z - run.z)) << "the plane in it, clock " << a.clock;
            EXPECT_FALSE(run.inside(a.ex - run.x, a.ez - run.z)) << "the chase eye in it, clock " << a.clock;
        }
    }
}

TEST_F(PlaneProgram, PastTheMapEdgeTheSignalFailsAndThePlaneFallsAndRestarts)
{
    // In the climb, the console puts the plane 62 m from the map's low z
    // edge (about 1170 m from its start at (1228.8, 1228.8), within the
    // signal's range); it flies on toward that edge.
    const std::vector<Watch> w = Fly("450 key down F2\n450 key up F2\n"
                                     "451 text actor position [camera] 1228 20 62\n"
                                     "452 key down Return\n452 key up Return\n"
                                     "453 key down F2\n453 key up F2\n",
                                     1000);
    ASSERT_GT(w.size(), 900u) << m_log.substr(0, 400);
    const Watch* moved = First(w, 0, [](const Watch& each) { return each.z < 100.0f; });
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(moved->Crashing());
    const Watch* lost = First(w, 0, [](const Watch& each) { return each.Crashing(); });
    ASSERT_NE(lost, nullptr) << "the signal is lost at the edge";
    EXPECT_LT(lost->z, 50.0f);
    EXPECT_GT(lost->z, 49.0f) << "within a step of the 50 m margin";
    // The engine is off and the plane falls.
    const Watch& falling = At(w, lost->clock + 1000);
    EXPECT_TRUE(falling.Crashing());
    EXPECT_LT(falling.y, lost->y - 2.0f);
    EXPECT_LT(falling.vy, -1.0f);
    // It restarts inside the margins, at rest on the ground.
    const Watch* restart = First(w, lost->clock, [](const Watch& each) { return !each.Crashing(); });
    ASSERT_NE(restart, nullptr);
    EXPECT_LE(restart->clock - lost->clock, 5000u + 40u) << "at 5 s at the latest";
    EXPECT_GT(restart->z, 78.0f) << "moved in from the edge";
    const Watch& after = At(w, restart->clock + 1000);
    EXPECT_TRUE(after.flags & kOnGround);
    EXPECT_LT(after.Speed(), 0.01f);
    for (const Watch& each : w) {
        if (each.clock > restart->clock) { ASSERT_FALSE(each.Crashing()) << each.clock; }
    }
}

TEST_F(PlaneProgram, TheEngineIsHeardRisingWithTheThrottle)
{
    // On the ground: throttle low, then medium, then high.
    const std::string dump = (m_dir / "mix.wav").string();
    const std::vector<Watch> w = Fly("40 key down 2\n41 key up 2\n300 key down 3\n301 key up 3\n"
                                     "550 key down 4\n551 key up 4\n",
                                     800, "RCV_AUDIO_DUMP='" + dump + "'", kPractice);
    ASSERT_FALSE(w.empty()) << m_log.substr(0, 400);
    const std::string wav = Read("mix.wav");
    ASSERT_GT(wav.size(), 44u + 22050u * 4u * 15u);
    // The mix runs 20 ms a frame. Before the throttle (frame 40) the
    // engine is silent: no tone.
    EXPECT_EQ(Pitch(wav, 500, 780), 0.0) << "no engine before the throttle";
    const double low = Pitch(wav, 20 * 200, 20 * 290);
    const double medium = Pitch(wav, 20 * 450, 20 * 540);
    const double high = Pitch(wav, 20 * 700, 20 * 790);
    EXPECT_GT(low, 0.0);
    EXPECT_GT(medium, low * 1.1);
    EXPECT_GT(high, medium * 1.1);
    // The loop's frequency follows 0.45 + 0.5 x level / 255: levels 100 and 255.
    const double factor = (0.45 + 0.5 * 255.0 / 255.0) / (0.45 + 0.5 * 100.0 / 255.0);
    EXPECT_NEAR(high / low, factor, factor * 0.05);
}

TEST_F(PlaneProgram, ThePropellerSpinsWithTheEngineAndGoesWhenItStops)
{
    // Throttle high on the ground, the watch moved to the plane's propeller
    // (a child the engine start makes), then the engine off.
    Fly("40 key down 4\n41 key up 4\n"
        "150 key down F2\n150 key up F2\n"
        "151 text actor watch Propeller00\n"
        "152 key down Return\n152 key up Return\n"
        "153 key down F2\n153 key up F2\n"
        "400 key down 1\n401 key up 1\n",
        600, "", kPractice);
    struct Spin {
        unsigned clock;
        float roll, x, z;
    };
    std::vector<Spin> spins;
    std::istringstream lines(m_log);
    std::string line;
    while (std::getline(lines, line)) {
        Spin s;
        float ignored[9];
        if (sscanf(line.c_str(), "WATCH Propeller00 %u pos %f %f %f ang %f %f %f vel %f %f %f view %f %f %f",
                   &s.clock, &ignored[0], &ignored[1], &ignored[2], &ignored[3], &ignored[4], &s.roll, &ignored[5],
                   &ignored[6], &ignored[7], &s.x, &ignored[8], &s.z) == 13)
            spins.push_back(s);
    }
    ASSERT_GT(spins.size(), 100u) << m_log.substr(0, 400);
    // Turning every tick while the engine runs, faster and faster at full
    // throttle; carried along at the nose of the taxiing plane.
    std::vector<float> steps;
    std::vector<Spin> running;
    for (const Spin& s : spins)
        if (s.clock >= ClockOf(160) && s.clock + 100 < ClockOf(400)) running.push_back(s);
    ASSERT_GT(running.size(), 100u);
    for (size_t i = 1; i < running.size(); ++i) {
        const float step = std::fmod(running[i].roll - running[i - 1].roll + 360.0f, 360.0f);
        EXPECT_GT(step, 0.0f) << running[i].clock;
        steps.push_back(step);
    }
    const size_t n = 40;
    const float early = std::accumulate(steps.begin(), steps.begin() + n, 0.0f);
    const float late = std::accumulate(steps.end() - n, steps.end(), 0.0f);
    EXPECT_GT(late, early * 1.2f) << "spinning up";
    EXPECT_GT(std::hypot(running.back().x - running.front().x, running.back().z - running.front().z), 1.0f);
    // The engine off takes the propeller away.
    EXPECT_LT(spins.back().clock, ClockOf(400) + 200);
}
