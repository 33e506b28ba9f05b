// The real program, headless, flies a round as a player would: Practice on the
// setup screen, the console's "actor watch [camera]" with the trace switch on
// (the watched plane's vectors go to the log file once a tick), then the
// sample bindings: throttle high, the stick back, a bank to the right.
#include "InputScript.h"
#include "ProgramRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kInput =
    "5 mouse move 420 428\n"
    "6 mouse button 1 down\n"
    "7 mouse button 1 up\n"
    "30 key down F2\n30 key up F2\n"
    "31 text actor watch [camera]\n"
    "32 key down Return\n32 key up Return\n"
    "33 key down F2\n33 key up F2\n"
    "40 key down 4\n41 key up 4\n"         // throttle high
    "260 key down Down\n335 key up Down\n"  // nose up
    "520 key down Right\n550 key up Right\n";

struct Watch {
    unsigned clock;
    float x, y, z, pitch, yaw, roll;
};

class FlightProgram : public ProgramTest {
protected:
    std::vector<Watch> Fly(const char* seed, int frames = 700, const std::string& keys = kInput,
                           const std::string& settings = "", const std::string& environment = "")
    {
        std::string config = Read("config.cfg");
        config += "set sys_plane \"p40plane\"\nset sys_game_type \"practice\"\n"
                  "set logfile \"watch.log\"\nset trace 1\n" + settings;
        Write("config.cfg", config);
        Write("keys.txt", keys);
        std::remove((m_dir / "watch.log").c_str());
        ProgramResult result =
            RunWith(std::string("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=") + seed + " " + environment, frames, 300);
        EXPECT_EQ(0, result.exitCode) << result.err;
        m_log = Read("watch.log");
        std::vector<Watch> watches;
        std::istringstream lines(m_log);
        std::string line;
        while (std::getline(lines, line)) {
            Watch w;
            if (sscanf(line.c_str(), "WATCH P40 %u pos %f %f %f ang %f %f %f", &w.clock, &w.x, &w.y, &w.z, &w.pitch,
                       &w.yaw, &w.roll) == 7)
                watches.push_back(w);
        }
        return watches;
    }
    static const Watch& At(const std::vector<Watch>& watches, unsigned clock)
    {
        for (const Watch& w : watches)
            if (w.clock >= clock) return w;
        return watches.back();
    }
    std::string m_log;
};

}  // namespace

TEST_F(FlightProgram, TakesOffClimbsAndTurnsFromScriptedKeys)
{
    const std::vector<Watch> w = Fly("4");
    ASSERT_GT(w.size(), 500u) << m_log.substr(0, 400);
    const Watch& start = w.front();
    // At rest on its start until the throttle; rolling along its heading after.
    EXPECT_LT(At(w, 4000).y - start.y, 0.05f) << "still on its wheels";
    EXPECT_GT(std::hypot(At(w, 4000).x - start.x, At(w, 4000).z - start.z), 2.0f) << "rolling";
    // The stick back lifts the nose and the plane off the ground; it climbs on.
    EXPECT_GT(At(w, 6500).pitch, 10.0f);
    EXPECT_GT(At(w, 9500).y - start.y, 3.0f);
    EXPECT_GT(At(w, 10000).y, At(w, 9500).y) << "climbing";
    // Before the bank the heading holds; the bank to the right turns it right.
    EXPECT_NEAR(At(w, 10000).yaw, start.yaw, 0.5f);
    EXPECT_GT(w.back().yaw - start.yaw, 15.0f);
    for (const Watch& each : w) ASSERT_TRUE(std::isfinite(each.x + each.y + each.z)) << each.clock;
}

TEST_F(FlightProgram, TheSameSeedFliesTheSameWay)
{
    Fly("9", 300);
    const std::string first = m_log;
    Fly("9", 300);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, m_log);
}

// A newcomer on the level map, as the README's "Taking off and landing"
// says (figures in docs/figures.md, "Taking off"): A held (one step up),
// then 4 for full throttle and Down held until the plane is up. It leaves
// the ground within ten seconds of the 4, at the tests' 20 ms steps and at
// a busy machine's 150 ms.
TEST_F(FlightProgram, ANewcomerTakesOffOnTheLevelMap)
{
    for (const int stepMs : {20, 150}) {
        SCOPED_TRACE(stepMs);
        auto pass = [&](int ms) { return std::to_string(40 + ms / stepMs); };
        const std::string keys = std::string("5 mouse move 420 428\n6 mouse button 1 down\n7 mouse button 1 up\n") +
                                 "30 key down F2\n30 key up F2\n31 text actor watch [camera]\n"
                                 "32 key down Return\n32 key up Return\n33 key down F2\n33 key up F2\n" +
                                 pass(0) + " key down A\n" + pass(3000) + " key up A\n" + pass(3100) + " key down 4\n" +
                                 pass(3200) + " key up 4\n" + pass(3300) + " key down Down\n";
        const std::vector<Watch> w = Fly("4", 40 + 16000 / stepMs, keys, "set sys_map \"Flat\"\n",
                                         "RCV_FIXED_STEP_MS=" + std::to_string(stepMs));
        ASSERT_GT(w.size(), 20u) << m_log.substr(0, 400);
        const Watch& start = w.front();
        const unsigned throttled = start.clock + 3100;
        unsigned up = 0;
        for (const Watch& each : w)
            if (!up && each.y > start.y + 2.0f) up = each.clock;
        ASSERT_NE(up, 0u) << "never left the ground; last height " << w.back().y - start.y;
        EXPECT_LT(up - throttled, 10000u) << "airborne " << (up - throttled) << " ms after the 4";
    }
}

// The real program, headless, flies the take-off the guide teaches ("Get
// ready", Help and How to play) in an air race, on each sample plane: 4, six
// seconds' roll, Down held a second, and ten seconds after it Up held as
// long. The plane then flies level, over the trees and near the height of
// the rings of every sample air-race layout: a newcomer who does as told
// meets them about the horizon, not far above or below. A turn tried the
// guide's first way, a bank held a second, a second's wait and the other
// key held a second, turns the plane only 20 to 30 degrees and leaves the
// wings level: to turn further the bank is kept on longer. The figures land
// in docs/figures.md ("Taking off", "Flying a round, for a newcomer" and the
// air race's step 1).

namespace {

const int kRaceHeightStepMs = 20;
const int kRaceHeightFramesPerSecond = 1000 / kRaceHeightStepMs;
// A ring is about five metres across, flown through within half of that;
// a metre more is what a newcomer puts right by eye on the way in (a ring
// that far off sits a little over or under the horizon).
const float kRaceHeightRingReach = 3.5f;
// The heading a second's bank hold, a second's wait and the other key held
// a second change, in degrees, as docs/figures.md gives them (20 to 30).
const float kRaceHeightHoldTurnLeast = 20.0f, kRaceHeightHoldTurnMost = 30.0f;

struct RaceHeightWatch {
    unsigned clock;
    float y, pitch, yaw, roll;
};

float RaceHeightFold(float degrees)
{
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f) degrees -= 360.0f;
    if (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

class RaceHeightProgram : public ProgramTest {
protected:
    // The rings' heights of every sample air-race layout in the data folder.
    std::vector<float> RingHeights() const
    {
        std::vector<float> heights;
        for (int n = 0; n <= 9; ++n) {
            std::ifstream in(m_dir / ("airrace" + std::to_string(n) + ".rcs"));
            std::string line;
            while (std::getline(in, line)) {
                float x, y, z;
                if (sscanf(line.c_str(), "waypoint %*s %f %f %f", &x, &y, &z) == 3) heights.push_back(y);
            }
        }
        return heights;
    }

    std::vector<RaceHeightWatch> Fly(const char* plane)
    {
        Write("config.cfg", Read("config.cfg") + "set sys_plane \"" + plane +
                                "\"\nset logfile \"watch.log\"\nset trace 1\n");
        // Air race, Play; the watch on the plane; then the guide's keys.
        InputScript in;
        in.Click(5, 102, 251).Click(20, 297, 435);
        in.Key(40, "F2").Type(41, "actor watch [camera]").Key(42, "Return").Key(43, "F2");
        const int throttle = 60, down = throttle + 6 * kRaceHeightFramesPerSecond,
                  up = down + 10 * kRaceHeightFramesPerSecond;
        in.Key(throttle, "4").Key(down, "Down", kRaceHeightFramesPerSecond).Key(up, "Up", kRaceHeightFramesPerSecond);
        // Level, a turn the way a newcomer first tries one: Right held a
        // second, a second's wait, Left held a second.
        const int turn = up + 12 * kRaceHeightFramesPerSecond;
        in.Key(turn, "Right", kRaceHeightFramesPerSecond)
            .Key(turn + 2 * kRaceHeightFramesPerSecond, "Left", kRaceHeightFramesPerSecond);
        Write("keys.txt", in.Text());
        std::remove((m_dir / "watch.log").c_str());
        const int frames = turn + 5 * kRaceHeightFramesPerSecond;
        const ProgramResult result =
            // The watch log is read, not the screen: the frames are left undrawn.
            RunWith("RCV_DRAW_EVERY=0 RCV_INPUT_SCRIPT=keys.txt RCV_SEED=4 RCV_FIXED_STEP_MS=" +
                        std::to_string(kRaceHeightStepMs),
                    frames, 300);
        EXPECT_EQ(0, result.exitCode) << result.err;
        std::vector<RaceHeightWatch> watches;
        std::ifstream log(m_dir / "watch.log");
        std::string line;
        while (std::getline(log, line)) {
            RaceHeightWatch w;
            float x, z;
            if (sscanf(line.c_str(), "WATCH %*s %u pos %f %f %f ang %f %f %f", &w.clock, &x, &w.y, &z, &w.pitch, &w.yaw,
                       &w.roll) == 7)
                watches.push_back(w);
        }
        return watches;
    }
};

}  // namespace

TEST_F(RaceHeightProgram, TheGuidesClimbLevelsEveryPlaneAtTheRingsHeight)
{
    const std::vector<float> rings = RingHeights();
    ASSERT_GE(rings.size(), 10u) << "the sample air-race layouts' rings";
    const char* const kPlanes[] = {"biplane", "corsair_plane", "f15plane", "p40plane", "sigcap231plane"};
    for (const char* plane : kPlanes) {
        SCOPED_TRACE(plane);
        const std::vector<RaceHeightWatch> w = Fly(plane);
        ASSERT_GT(w.size(), 500u);
        // The eight seconds before the turn, which begins eleven seconds
        // after Up is let go, and the turn: it ends five seconds later.
        const unsigned turn = w.back().clock - 5000, from = turn - 8000;
        std::vector<RaceHeightWatch> level;
        for (const RaceHeightWatch& each : w)
            if (each.clock >= from && each.clock < turn) level.push_back(each);
        ASSERT_GT(level.size(), 100u);
        float steepest = 0.0f, mean = 0.0f;
        for (const RaceHeightWatch& each : level) {
            steepest = std::max(steepest, std::fabs(RaceHeightFold(each.pitch)));
            mean += each.y / level.size();
        }
        EXPECT_LT(steepest, 1.5f) << "the nose level again";
        EXPECT_NEAR(level.front().y, level.back().y, 0.5f) << "holding its height";
        EXPECT_GT(mean, w.front().y + 8.0f) << "over the trees";
        EXPECT_NEAR(*std::min_element(rings.begin(), rings.end()), mean, kRaceHeightRingReach) << "the lowest ring";
        EXPECT_NEAR(*std::max_element(rings.begin(), rings.end()), mean, kRaceHeightRingReach) << "the highest ring";
        // A second's hold, a second's wait and the other key held a second
        // turn the plane by a fraction of the 45 degrees the bank reached:
        // the wings roll out as they rolled in.
        const float turned = RaceHeightFold(w.back().yaw - level.back().yaw);
        printf("%s: a hold, a wait and the other hold turn it %.1f degrees, the wings at %.1f\n", plane, turned,
               RaceHeightFold(w.back().roll));
        EXPECT_GT(std::fabs(turned), kRaceHeightHoldTurnLeast);
        EXPECT_LT(std::fabs(turned), kRaceHeightHoldTurnMost);
        EXPECT_LT(std::fabs(RaceHeightFold(w.back().roll)), 5.0f) << "the wings level again";
    }
}
