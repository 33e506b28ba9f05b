// Reading a pilot tool's round (tools/test_pilot, tools/screen_pilot): its
// trace lines, the round-over box it kept and the high-score tables of
// "config.cfg" after Quit.
#pragma once

#include "FrameBmp.h"
#include "ProgramRun.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>

struct PilotRun {
    int exitCode = -1;
    std::string trace, config;
    Frame roundOver;
};

// A pilot wins most of its declared seeds, more than half (of three it may
// lose one, of four one); the seeds lost are named.
template <class Rounds>
void ExpectMostWon(const Rounds& rounds)
{
    std::string lost;
    int won = 0;
    for (const auto& round : rounds) {
        if (round.won) ++won;
        else lost += " " + std::to_string(round.seed);
    }
    EXPECT_GT(won * 2, static_cast<int>(rounds.size())) << "lost on seeds" << lost;
}

// The seconds a pilot's run of `type` may take, from the first line of its
// population script (`script`, the round's time; each of the balloon
// drop's two runs has it), and a minute and a half for the screens before
// and after the round.
inline long RunSeconds(const std::string& type, const std::string& script)
{
    const long seconds = std::atol(script.substr(0, script.find('\n')).c_str());
    EXPECT_GT(seconds, 0) << "the round's time in the " << type << " script";
    return seconds * (type == "balloon" ? 2 : 1) + 90;
}

// The last "WHAT local N bot M" line of the trace: {N, M}, {-1, -1} without one.
inline std::pair<int, int> LastCount(const std::string& trace, const std::string& what)
{
    std::pair<int, int> last{-1, -1};
    const std::regex line(what + " local (-?[0-9]+) bot (-?[0-9]+)");
    for (std::sregex_iterator it(trace.begin(), trace.end(), line), end; it != end; ++it)
        last = {std::stoi((*it)[1]), std::stoi((*it)[2])};
    return last;
}

// The highest N of the trace's "WHAT local N bot M" lines.
inline int MostLocal(const std::string& trace, const std::string& what)
{
    int most = -1;
    const std::regex line(what + " local (-?[0-9]+) bot");
    for (std::sregex_iterator it(trace.begin(), trace.end(), line), end; it != end; ++it)
        most = std::max(most, std::stoi((*it)[1]));
    return most;
}

// Bright text pixels in a band of the round-over box.
inline int BrightIn(const Frame& f, int y0, int y1)
{
    int count = 0;
    for (int y = y0; y < y1 && y < f.height; ++y)
        for (int x = 170; x < 470 && x < f.width; ++x) {
            const uint32_t c = f.At(x, y);
            if (((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) > 150) ++count;
        }
    return count;
}

// The value of the pilot's row in high-score table `table` of "config.cfg".
inline std::string PilotsTableValue(const std::string& config, int table)
{
    for (int r = 0; r < 5; ++r) {
        const std::string suffix = std::to_string(table) + "_s" + std::to_string(r);
        if (Setting(config, "hs_nam_e" + suffix) == "Pilot") return Setting(config, "hs_val_e" + suffix);
    }
    return "";
}

inline std::smatch Match(const std::string& text, const char* pattern)
{
    std::smatch m;
    std::regex_search(text, m, std::regex(pattern));
    return m;
}

// A won round as the player sees it at its end: the announcer's decision,
// the round-over box with its "You won!" line and the "Next opponent"
// button, the pilot's name and a score in the type's high-score table (or
// a score too low for it).
inline void ExpectRoundOverWon(const PilotRun& run, int table)
{
    EXPECT_NE(std::string::npos, run.trace.find("outcome won 1 tie 0")) << run.trace;
    ASSERT_NE(std::string::npos, run.trace.find("roundover kept")) << "the round-over box is shown";
    ASSERT_EQ(640, run.roundOver.width);
    EXPECT_GT(BrightIn(run.roundOver, 142, 162), 40) << "the result line";
    EXPECT_GT(BrightIn(run.roundOver, 243, 262), 40) << "the \"Next opponent\" button a win adds";
    const std::string value = PilotsTableValue(run.config, table);
    if (value.empty()) {
        // Not in the table: its lowest row scores at least what the box shows.
        const std::string lowest = Setting(run.config, "hs_val_e" + std::to_string(table) + "_s4");
        const std::smatch shown = Match(run.trace, "roundover kept you ([0-9]+)");
        ASSERT_FALSE(lowest.empty() || shown.empty()) << "the pilot's score in the high-score table";
        EXPECT_GE(std::stoi(lowest), std::stoi(shown[1])) << "the pilot's score in the high-score table";
        return;
    }
    EXPECT_GT(std::stoi(value), 0);
}
