// The radio's range as a player meets it, through the real session, rules
// and world on the sample map "Meadow": the plane taken off and flown out
// by the control verbs its keys press, at uneven frame times, back past its
// start or out to a side, on until the signal goes. "Weak Signal" comes
// first, where the guide's pages say, and then the engine cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TestPilot.h"
#include "game/LevelRoundFixture.h"
#include "game/YControlVerbs.h"
#include "world/SessionFixture.h"

#if defined(RCV_DATA_DIR)
namespace {

// What one flight out showed: metres from the start (along the ground) when
// "Weak Signal" first showed and when the signal was lost, the seconds
// between, and the engine and controls just after.
struct Flight {
    int start = -1;
    float weakAt = 0.0f, lostAt = 0.0f;
    float warned = 0.0f;  // seconds from the warning to the loss
    bool weak = false, lost = false, lostFirst = false;
    int engineAfter = -1, controlsAfter = -1;
};

// The pages' words: the README's player part, Help and How to play.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
// A screen's words: its quoted texts, one after another.
std::string ScreenWords(const std::string& script, const std::string& name)
{
    const size_t from = script.find("\n" + name + "\n");
    if (from == std::string::npos) return "";
    const std::string section = script.substr(from, script.find("\n}", from) - from);
    std::string words;
    const std::regex quoted("\"([^\"]*)\"");
    for (std::sregex_iterator it(section.begin(), section.end(), quoted), end; it != end; ++it)
        words += (*it)[1].str() + " ";
    return words;
}
struct PagesRange {
    float nearest = 0.0f, furthest = 0.0f;  // back past the start or to a side
    float ahead = 0.0f;                     // straight on (the README)
};
// The "N to M m" each page gives with "Weak Signal", which must agree;
// the README's "ahead, about N,NNN m" straight on.
PagesRange RangeThePagesGive()
{
    std::string readme = ReadText(std::string(RCV_TESTS_DIR) + "/../README.md");
    readme = std::regex_replace(readme.substr(0, readme.find("## For developers")), std::regex("\\s+"), " ");
    const std::string script = ReadText(std::string(RCV_TESTS_DIR) + "/../data/screens/screens.scr");
    const std::string pages[3] = {readme, ScreenWords(script, "InterfaceHelp"),
                                  ScreenWords(script, "InterfaceHowToPlay")};
    PagesRange range;
    const std::regex span(R"(Weak Signal.{0,80}?(\d+) to (\d+) m\b)");
    for (const std::string& page : pages) {
        int found = 0;
        for (std::sregex_iterator it(page.begin(), page.end(), span), end; it != end; ++it, ++found) {
            const float nearest = std::stof((*it)[1]), furthest = std::stof((*it)[2]);
            if (!range.furthest) range.nearest = nearest, range.furthest = furthest;
            EXPECT_EQ(range.nearest, nearest) << "the pages disagree";
            EXPECT_EQ(range.furthest, furthest) << "the pages disagree";
        }
        EXPECT_EQ(1, found) << "each page gives the range once, with the warning";
    }
    std::smatch ahead;
    if (std::regex_search(pages[0], ahead, std::regex(R"(ahead, about (\d+),(\d+) m)")))
        range.ahead = std::stof(ahead[1].str() + ahead[2].str());
    EXPECT_GT(range.ahead, 0.0f) << "the README's distance straight ahead";
    return range;
}

class RadioRange : public LevelRound {
protected:
    // A round of the type on the seed; the plane takes off by the guide's
    // keys (the throttle high, the pilot's pull-up) and flies out at 20 m
    // along the heading `turn` degrees round from the start's, each frame
    // 11 to 42 ms long, until the signal is lost or four minutes are up.
    // With `holdBack` (seconds), at the warning the pilot lets go and turns
    // back as a player does: the bank key on the start's side held that long,
    // the bank kept on till the start lies ahead, the other key as long.
    // A start `wanted` refuses is not flown (start set, nothing else).
    Flight FlyOut(int type, const char* name, unsigned seed, float turn, const char* planeKey = "biplane",
                  float holdBack = 0.0f, const std::function<bool(int)>& wanted = nullptr)
    {
        Flight out;
        m_config.m_plane = planeKey;
        srand(seed);
        platform::Seed::Fix(seed);
        Begin(type, name, 0);
        YPlane* plane = LocalPlane();
        if (!plane) return out;
        out.start = PlayerStart();
        if (wanted && !wanted(out.start)) return out;
        TestPilot pilot;
        pilot.m_turnRoom = 0.0f;
        pilot.m_maxPitch = 15.0f;
        bool held[4] = {false, false, false, false};
        auto hold = [&](int key, bool down) {
            static constexpr int kVerbs[4] = {9, 8, 11, 10};  // tleft, tright, ldown, lup
            if (!down && !held[key]) return;
            const int phase = !down ? 3 : held[key] ? 2 : 1;
            DispatchControlVerb(kVerbs[key], e->m_gameClock, e->m_frameTime, e->m_localClient, "", phase);
            held[key] = down;
        };
        bool started = false;
        YVector from, away;
        uint32_t warnedAt = 0, next = seed * 2654435761u;
        uint32_t throttleAt = 0, levelAt = 0;
        int backSide = 0;  // 1 left, 2 right
        for (int i = 0; i < 8000 && e->m_rules; ++i) {
            next = next * 1664525u + 1013904223u;
            platform::Clock::Advance(11 + (next >> 16) % 32);
            plane = LocalPlane();
            if (plane && e->m_rules->m_state == YGameRules::StateRun) {
                if (!started) {
                    started = true;
                    from = plane->m_startPosition;
                    away = YVector(0.0f, plane->m_angles.y + turn, 0.0f).FromAngles();
                }
                if (plane->m_throttle != 255 && e->m_gameClock >= throttleAt && !out.lost) {
                    plane->OnCommand(17, "", 1);  // throttle high
                    throttleAt = e->m_gameClock + 1000;
                }
                YVector goal = from + away * 3000.0f;
                goal.y = e->m_world->TerrainHeightAt(plane->m_position.x, plane->m_position.z) + 20.0f;
                const float ground = e->m_world->TerrainHeightAt(plane->m_position.x, plane->m_position.z);
                const TestPilot::Keys keys = pilot.Steer(*plane, goal, ground, e->m_gameClock, 8.0f);
                bool down[4] = {keys.left, keys.right, keys.noseUp, keys.noseDown};
                if (holdBack > 0.0f && out.weak) {
                    // The turn back: no pitch key; a bank key held, then the other.
                    const uint32_t ms = uint32_t(holdBack * 1000.0f);
                    const float bearing = TestPilot::Bearing(*plane, from);
                    if (!backSide) backSide = bearing > 0.0f ? 2 : 1;
                    if (!levelAt && e->m_gameClock > warnedAt + ms && std::fabs(bearing) < 20.0f)
                        levelAt = e->m_gameClock;
                    const bool banking = e->m_gameClock < warnedAt + ms;
                    const bool levelling = levelAt && e->m_gameClock < levelAt + ms;
                    down[0] = (banking && backSide == 1) || (levelling && backSide == 2);
                    down[1] = (banking && backSide == 2) || (levelling && backSide == 1);
                    down[2] = down[3] = false;
                    if (levelAt && e->m_gameClock > levelAt + 20000) break;
                }
                for (int key = 0; key < 4; ++key) hold(key, down[key] && !out.lost);
            }
            m_session.Tick();
            plane = LocalPlane();
            if (!plane || !started) continue;
            const float along = TestPilot::Distance2D(plane->m_position, from);
            if (plane->m_signalState == 1 && !out.weak) {
                out.weak = true;
                out.weakAt = along;
                warnedAt = e->m_gameClock;
            }
            if (plane->m_signalState == 2 && !out.lost) {
                out.lost = true;
                out.lostFirst = !out.weak;
                out.lostAt = along;
                out.warned = (e->m_gameClock - warnedAt) / 1000.0f;
                out.engineAfter = plane->m_engineLevel;
                out.controlsAfter = plane->m_controlEnabled;
                break;
            }
        }
        for (int key = 0; key < 4; ++key) hold(key, false);
        return out;
    }
};

// Every round starts in a corner of the meadow, facing its middle. Flown out
// back past the start or to either side, from each start, in a balloon drop
// on the slowest sample plane, in Tunnix on another and in an air race
// (where planes fly faster) on the fastest, "Weak Signal" shows as far from the
// start as the pages say; straight on ahead, as far as the README says.
// The signal goes after it, and with it the engine and the keys. Seeds 1301
// upward, each counted for the start the game drew, until every start has
// been flown out each way.
TEST_F(RadioRange, FlownOutTheWarningComesFirstWhereThePagesSayThenTheEngineCuts)
{
    const struct {
        int type;
        const char* name;
        const char* plane;
    } rounds[] = {{0, "balloon", "biplane"}, {3, "tunnix", "p40plane"}, {2, "airrace", "f15plane"}};
    const PagesRange pages = RangeThePagesGive();
    ASSERT_GT(pages.furthest, pages.nearest);
    const float turns[3] = {90.0f, 180.0f, 270.0f};
    for (const auto& round : rounds) {
        bool flown[4][3] = {};
        int left = 12;
        for (unsigned seed = 1301; seed < 1301 + 200 && left; ++seed) {
            for (int t = 0; t < 3; ++t) {
                const Flight f = FlyOut(round.type, round.name, seed, turns[t], round.plane, 0.0f,
                                        [&](int start) { return start >= 0 && start < 4 && !flown[start][t]; });
                if (f.start < 0 || f.start > 3 || flown[f.start][t]) continue;
                flown[f.start][t] = true;
                --left;
                SCOPED_TRACE(std::string(round.name) + ", seed " + std::to_string(seed) + ", turned " +
                             std::to_string(int(turns[t])));
                printf("[ radio range ] %s, %s, start %d, %3.0f degrees round: Weak Signal at %.0f m, lost at %.0f m, "
                       "%.1f s later\n",
                       round.name, round.plane, f.start, turns[t], f.weakAt, f.lostAt, f.warned);
                ASSERT_TRUE(f.lost) << "flew out and kept the signal";
                EXPECT_FALSE(f.lostFirst) << "lost with no warning first";
                EXPECT_GE(f.weakAt, pages.nearest);
                EXPECT_LE(f.weakAt, pages.furthest);
                EXPECT_GT(f.warned, 1.0f) << "the warning shows a moment before";
                EXPECT_EQ(0, f.engineAfter) << "the engine cuts";
                EXPECT_EQ(0, f.controlsAfter) << "the keys no longer steer";
            }
        }
        EXPECT_EQ(0, left) << round.name << ": a start not drawn";
    }
    // Straight on ahead, across the meadow (in an air race: its clock
    // outlasts the flight).
    const Flight ahead = FlyOut(2, "airrace", 1301, 0.0f);
    printf("[ radio range ] airrace, biplane, start %d, ahead: Weak Signal at %.0f m, lost at %.0f m, %.1f s later\n",
           ahead.start, ahead.weakAt, ahead.lostAt, ahead.warned);
    ASSERT_TRUE(ahead.lost);
    EXPECT_FALSE(ahead.lostFirst);
    EXPECT_NEAR(pages.ahead, ahead.weakAt, 25.0f);
    EXPECT_EQ(0, ahead.engineAfter);
}

// The warning comes only a few seconds before the signal goes: a steady
// turn back begun then (a bank key held a second, the other as long once
// the start lies ahead) more often than not still loses it.
TEST_F(RadioRange, ATurnBackBegunAtTheWarningOftenComesTooLate)
{
    int lost = 0, kept = 0;
    bool flown[4][3] = {};
    const float turns[3] = {90.0f, 180.0f, 270.0f};
    for (unsigned seed = 1301; seed < 1301 + 200 && lost + kept < 12; ++seed)
        for (int t = 0; t < 3; ++t) {
            const Flight f = FlyOut(0, "balloon", seed, turns[t], "biplane", 1.0f,
                                    [&](int start) { return start >= 0 && start < 4 && !flown[start][t]; });
            if (f.start < 0 || f.start > 3 || flown[f.start][t]) continue;
            flown[f.start][t] = true;
            ASSERT_TRUE(f.weak) << "seed " << seed << ": no warning";
            ++(f.lost ? lost : kept);
        }
    printf("[ radio range ] turned back at the warning: %d lost the signal, %d kept it\n", lost, kept);
    EXPECT_EQ(12, lost + kept) << "a start not drawn";
    EXPECT_GT(lost, kept);
}

}  // namespace
#endif
