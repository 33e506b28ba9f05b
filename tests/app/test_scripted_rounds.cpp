// Scripted rounds of every game type on the real program, headless: the
// engine starts as the program starts it, StartGame begins the round on
// "Meadow" as the setup screen will, and a round script sets at chosen game
// times what the planes, balloons, balls and targets will set once they fly.
// Each round reaches one of its ends; the dumped frames show its screens in
// turn, and "config.cfg" keeps the high scores after the shut-down.
#include "FrameBmp.h"
#include "ProgramRun.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/YGameConfig.h"
#include <regex>
#include <string>
#include <vector>

#if defined(ROUND_SCRIPT_BIN)
namespace {
// The phase of a round screen by its name: pre-round, in round, mid-round,
// post-round; 0 for any other screen.
char PhaseOf(const std::string& screen)
{
    const struct {
        const char* prefix;
        char phase;
    } phases[] = {{"pre", 'p'}, {"mid", 'm'}, {"post", 'o'}};
    if (screen == "other" || screen == "none") return 0;
    for (const auto& p : phases)
        if (screen.compare(0, strlen(p.prefix), p.prefix) == 0) return p.phase;
    return 'r';
}
const uint32_t kOverFrame = Rgb(200, 200, 255);
const int kEvery = 5;  // every fifth frame is dumped, and only those are drawn
// A run that ends on the name entry stores the name an empty box gives.
const std::string kUnnamed = "ace";

// The lines under the title of a round-over or score box, as a mask of
// the pixels that differ from the box's fill: the result, then the scores.
struct BoxLines {
    std::vector<bool> result, scores;
    static bool Any(const std::vector<bool>& mask) { return std::find(mask.begin(), mask.end(), true) != mask.end(); }
    bool Shown() const { return Any(result) && Any(scores); }
};
// The result's rows begin at `result`, the scores' at `scores`; each band ends where the next begins.
BoxLines LinesOf(const Frame& f, int left, int right, int result, int scores, int end)
{
    const uint32_t fill = Rgb(0, 0, 30);
    BoxLines lines;
    for (int y = result; y < end; ++y)
        for (int x = left; x < right; ++x) (y < scores ? lines.result : lines.scores).push_back(!Near(f.At(x, y), fill));
    return lines;
}

struct Round {
    BoxLines over;   // on the first round-over frame
    BoxLines score;  // on the first score frame
    std::string trace;
    std::map<std::string, std::string> scores;  // "hs_..." key -> value, from config.cfg
    std::string phases;                          // the screens seen in turn: p r m o x h
    int hudFrames = 0;                           // in-round frames with the radar's own blip
};

class ScriptedRound : public ProgramTest {
protected:
    // Plays the script with round time `seconds` for `frames` frames of 50 ms.
    // `input`, when given, is the headless input script of the run.
    Round Play(const std::string& type, int seconds, const std::string& script, int frames,
               const std::string& input = std::string())
    {
        for (int n = 0; n < 10; ++n) Write((type + std::to_string(n) + ".rcs").c_str(), std::to_string(seconds) + "\n");
        // Each round starts from the sample settings.
        if (m_settings.empty()) m_settings = Read("config.cfg");
        Write("config.cfg", m_settings + "\nset sys_map \"Meadow\"\n");
        Write("round.txt", script);
        Write("input.txt", input);
        std::filesystem::remove_all(m_dir / "frames");
        std::filesystem::create_directories(m_dir / "frames");
        const std::string command = "cd '" + m_dir.string() +
                                    "' && RCV_BACKEND=headless RCV_DRAW_EVERY=0 RCV_FIXED_STEP_MS=50 RCV_SEED=9 RCV_MAX_FRAMES=" +
                                    std::to_string(frames) + " RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=" +
                                    std::to_string(kEvery) + (input.empty() ? "" : " RCV_INPUT_SCRIPT=input.txt") +
                                    " timeout 600 '" + built_programs::Path("ROUND_SCRIPT_BIN", ROUND_SCRIPT_BIN) +
                                    "' round.txt > trace.txt 2> stderr.txt";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read("stderr.txt");
        Round round;
        round.trace = Read("trace.txt");
        const std::string saved = Read("config.cfg");
        const std::regex line("set (hs_[a-z]+_e[0-9]_s[0-9]) \"([^\"]*)\"");
        for (std::sregex_iterator it(saved.begin(), saved.end(), line), end; it != end; ++it)
            round.scores[(*it)[1]] = (*it)[2];
        // The round screens in turn, from the frame on which each shows.
        std::vector<std::pair<long, char>> shown;
        const std::regex screenLine("screen ([a-z]+) presented ([0-9]+)");
        for (std::sregex_iterator it(round.trace.begin(), round.trace.end(), screenLine), end; it != end; ++it)
            shown.emplace_back(std::stol((*it)[2]), PhaseOf((*it)[1]));
        for (int i = kEvery; i <= frames; i += kEvery) {
            char name[32];
            snprintf(name, sizeof name, "frame%06d.bmp", i);
            const Frame f = ReadBmpFile(m_dir / "frames" / name);
            if (f.width == 0) break;
            char phase = 0;
            for (const auto& s : shown)
                if (s.first <= i) phase = s.second;
            // The round-over box and the high-score box over the game type's
            // picture: their frames.
            if (Near(f.At(160, 250), kOverFrame) && Near(f.At(479, 250), kOverFrame)) phase = 'x';
            else if (Near(f.At(100, 250), kOverFrame) && Near(f.At(539, 250), kOverFrame)) phase = 'h';
            if (phase && (round.phases.empty() || round.phases.back() != phase)) {
                round.phases += phase;
                if (phase == 'x') round.over = LinesOf(f, 170, 470, 148, 170, 194);
                if (phase == 'h') round.score = LinesOf(f, 110, 530, 104, 132, 148);
            }
            // Every in-round HUD has its radar at (540, 375): the view plane's
            // green blip fills (538..541, 379..382).
            if (phase == 'r' && Near(f.At(539, 380), Rgb(0, 255, 0)) && Near(f.At(540, 381), Rgb(0, 255, 0)))
                ++round.hudFrames;
        }
        return round;
    }

    std::string m_settings;

    static bool Has(const Round& r, const std::string& text) { return r.trace.find(text) != std::string::npos; }
    // The rules' states in turn, from the trace.
    static std::string States(const Round& r)
    {
        std::string states;
        const std::regex line("state ([0-9])");
        for (std::sregex_iterator it(r.trace.begin(), r.trace.end(), line), end; it != end; ++it) states += (*it)[1];
        return states;
    }
    // The game clock at which the rules entered the state.
    static long ClockOf(const Round& r, int state)
    {
        std::smatch m;
        const std::regex line("state " + std::to_string(state) + " clock ([0-9]+)");
        return std::regex_search(r.trace, m, line) ? std::stol(m[1]) : -1;
    }
    // The row of table t as "name|value|picture".
    static std::string Row(const Round& r, int t, int row)
    {
        const std::string suffix = std::to_string(t) + "_s" + std::to_string(row);
        auto get = [&](const char* prefix) {
            auto it = r.scores.find(std::string(prefix) + suffix);
            return it == r.scores.end() ? std::string("?") : it->second;
        };
        return get("hs_nam_e") + "|" + get("hs_val_e") + "|" + get("hs_pic_e");
    }
    // Every table but `changed` as the default tables hold it.
    static void ExpectOtherTablesUnchanged(const Round& r, int changed)
    {
        const YGameConfig defaults;
        for (int t = 0; t < YGameConfig::GameTypes; ++t) {
            if (t == changed) continue;
            for (int i = 0; i < YGameConfig::ScoreRows; ++i) {
                YHighScore row;
                defaults.GetHighScore(t, i, row);
                const std::string expected = std::string(row.m_name) + "|" + (const char*)row.m_value + "|" +
                                             (const char*)row.m_picture;
                EXPECT_EQ(expected, Row(r, t, i)) << "table " << t << " row " << i;
            }
        }
    }
};
}  // namespace

TEST_F(ScriptedRound, AirRaceWonByThePlayer)
{
    const Round r = Play("airrace", 90, "start 2 1 0\n5000 raceended local\n", 260);
    EXPECT_TRUE(Has(r, "started playing rules 1")) << r.trace;
    EXPECT_EQ("1256", States(r)) << r.trace;
    EXPECT_TRUE(Has(r, "outcome won 1 tie 0 winner local newentry 5")) << r.trace;
    EXPECT_TRUE(Has(r, "session 6")) << "session demo at round over";
    EXPECT_EQ("proh", r.phases) << "a new high score: the name entry";
    EXPECT_TRUE(r.score.Shown()) << "the score screen says how the round ended, with both scores";
    EXPECT_GT(r.hudFrames, 0) << "the HUD over the round";
    // 88 seconds left at the finish, 2 s into the run: the player's row at place 5.
    EXPECT_EQ(kUnnamed + "|88|Interface2:char_icon_user", Row(r, 2, 4));
    EXPECT_EQ("Tailspin Halvorn|100|Interface2:char_icon_halvorn", Row(r, 2, 3));
    ExpectOtherTablesUnchanged(r, 2);
}

TEST_F(ScriptedRound, AirRaceLostTiedAndTimedOut)
{
    Round r = Play("airrace", 90, "start 2 4 0\n5000 raceended bot\n", 260);
    EXPECT_TRUE(Has(r, "outcome won 0 tie 0 winner bot newentry 0 word 2")) << r.trace;
    EXPECT_EQ("Rocket Kordel|88|Interface2:char_icon_kordel", Row(r, 2, 4));
    ExpectOtherTablesUnchanged(r, 2);
    const BoxLines lost = r.over;

    r = Play("airrace", 90, "start 2 0 0\n5000 raceended local\n5000 raceended bot\n", 260);
    EXPECT_TRUE(Has(r, "outcome won 0 tie 1 winner none newentry 0 word 2")) << r.trace;
    ExpectOtherTablesUnchanged(r, -1);
    const BoxLines tie = r.over;

    r = Play("airrace", 45, "start 2 0 0\n", 1100);
    EXPECT_EQ("1256", States(r));
    EXPECT_EQ(45000, ClockOf(r, 5) - ClockOf(r, 2)) << r.trace;
    EXPECT_TRUE(Has(r, "outcome won 0 tie 0 winner none newentry 0")) << r.trace;
    EXPECT_EQ("prox", r.phases);
    const BoxLines timedOut = r.over;

    // Each round-over box says how its round ended, each in its own words,
    // over both pilots' scores.
    EXPECT_TRUE(lost.Shown());
    EXPECT_TRUE(tie.Shown());
    EXPECT_TRUE(timedOut.Shown());
    EXPECT_NE(lost.result, tie.result);
    EXPECT_NE(lost.result, timedOut.result);
    EXPECT_NE(tie.result, timedOut.result);
}

TEST_F(ScriptedRound, DogfightByAPlaneDownAndByTime)
{
    Round r = Play("dogfight", 60, "start 1 0 0\n0 hits local 2\n0 hits bot 1\n6000 down bot\n", 260);
    EXPECT_EQ("1256", States(r)) << r.trace;
    EXPECT_TRUE(Has(r, "outcome won 1 tie 0")) << r.trace;
    EXPECT_GT(r.hudFrames, 0) << "the HUD over the round";
    // (s + (5 - 2) * 4) * 5, s the seconds left at the decision, 3 s into the
    // run; the bot, not down, scores nothing.
    const int expected = (57 + 12) * 5;
    bool found = false;
    for (int i = 0; i < 5; ++i) {
        found |= Row(r, 1, i) == kUnnamed + "|" + std::to_string(expected) + "|Interface2:char_icon_user";
        EXPECT_EQ(std::string::npos, Row(r, 1, i).find("|0|"));
    }
    EXPECT_TRUE(found) << "the player's row";
    ExpectOtherTablesUnchanged(r, 1);

    r = Play("dogfight", 20, "start 1 0 0\n", 600);
    EXPECT_EQ("1256", States(r));
    EXPECT_EQ(20000, ClockOf(r, 5) - ClockOf(r, 2));
    EXPECT_TRUE(Has(r, "outcome won 0 tie 0 winner none newentry 0 word 2")) << r.trace;
    EXPECT_EQ("prox", r.phases);
    EXPECT_TRUE(r.over.Shown()) << "nobody down when time ran out: the box says so";
    ExpectOtherTablesUnchanged(r, -1);
}

TEST_F(ScriptedRound, DogfightWonByPaintBallsThatKnockTheOpponentOut)
{
    // The player's plane is put 30 m behind the opponent before each shot;
    // the paint balls fly and hit on their own.
    std::string script = "start 1 0 0\n";
    for (int shot = 0; shot < 5; ++shot) {
        const int at = 3000 + shot * 700;
        script += std::to_string(at) + " behind local 30\n" + std::to_string(at) + " fire local\n" +
                  std::to_string(at + 600) + " report\n";
    }
    const Round r = Play("dogfight", 60, script, 260);
    for (int hits = 1; hits <= 5; ++hits)
        EXPECT_TRUE(Has(r, "report hits local 0 bot " + std::to_string(hits) + " score local " +
                               std::to_string(hits * 100) + " "))
            << r.trace;
    EXPECT_EQ("1256", States(r)) << r.trace;
    EXPECT_TRUE(Has(r, "outcome won 1 tie 0")) << "knocked out, the opponent is down: " << r.trace;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.trace, m, std::regex("newentry ([1-5])"))) << r.trace;
    const std::string row = Row(r, 1, std::stoi(m[1]) - 1);
    EXPECT_EQ(0u, row.find(kUnnamed + "|")) << row;
    EXPECT_NE(std::string::npos, row.find("|Interface2:char_icon_user")) << "the player's score in config.cfg";
    ExpectOtherTablesUnchanged(r, 1);
}

TEST_F(ScriptedRound, TheNameTypedForANewHighScoreReachesConfigCfg)
{
    // The dogfight above, then a player at the score screen: a key press
    // (which gives the name box the keys), the name, Enter, and Back.
    std::string script = "start 1 0 0\n";
    for (int shot = 0; shot < 5; ++shot) {
        const int at = 3000 + shot * 700;
        script += std::to_string(at) + " behind local 30\n" + std::to_string(at) + " fire local\n";
    }
    const std::string input =
        "300 key down Z\n300 text Zed \"Q.\"; bind q \"fire\"\n301 key up Z\n"
        "320 key down Return\n321 key up Return\n"
        "330 mouse move 320 388\n331 mouse button 1 down\n332 mouse button 1 up\n";
    const Round r = Play("dogfight", 60, script, 360, input);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.trace, m, std::regex("newentry ([1-5])"))) << r.trace;
    const int row = std::stoi(m[1]) - 1;
    // Quotes are left out of "config.cfg": the rest of the name stays a name.
    const std::string name = "Zed Q.; bind q fire";
    EXPECT_EQ(0u, Row(r, 1, row).find(name + "|")) << Row(r, 1, row);
    EXPECT_NE(std::string::npos, Row(r, 1, row).find("|Interface2:char_icon_user"));
    // The score screen, then Back to the round-over screen.
    EXPECT_NE(std::string::npos, r.phases.find("hx")) << r.phases;
    ExpectOtherTablesUnchanged(r, 1);
    // A new start reads the name back and runs nothing of it.
    EXPECT_EQ(0, RunWith("", 5).exitCode);
    const std::string saved = Read("config.cfg");
    EXPECT_NE(std::string::npos, saved.find("\"" + name + "\"")) << saved;
    EXPECT_EQ(std::string::npos, saved.find("\nbind q ")) << saved;
}

// Escape on the score screen abandons the entry (the name box lets its text
// go, as an edit field does on Escape) and ends the session without Back:
// the row still gets the name an empty box gives, and the setup screen's
// scores show it with no name box left to type in.
TEST_F(ScriptedRound, EscapeOnTheScoreScreenLeavesANamedRowAndNoNameBox)
{
    std::string script = "start 1 0 0\n";
    for (int shot = 0; shot < 5; ++shot) {
        const int at = 3000 + shot * 700;
        script += std::to_string(at) + " behind local 30\n" + std::to_string(at) + " fire local\n";
    }
    const std::string input = "300 key down Z\n300 text Zoe\n301 key up Z\n"
                              "320 key down Escape\n321 key up Escape\n";
    const Round r = Play("dogfight", 60, script, 360, input);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.trace, m, std::regex("newentry ([1-5])"))) << r.trace;
    const int row = std::stoi(m[1]) - 1;
    EXPECT_EQ(0u, Row(r, 1, row).find("ace|")) << Row(r, 1, row);
    ExpectOtherTablesUnchanged(r, 1);
    // The setup screen's scores: the row shows the name, no box to type in
    // (the box is grey to blue; the panel behind the names is dark blue).
    const Frame after = ReadBmpFile(m_dir / "frames" / "frame000360.bmp");
    ASSERT_EQ(640, after.width);
    EXPECT_TRUE(Near(after.At(100, 250), kOverFrame)) << "the scores";
    EXPECT_TRUE(Near(after.At(175, 166 + 40 * row), Rgb(0, 0, 30))) << "no name box";
}

TEST_F(ScriptedRound, BalloonDropThroughBothRuns)
{
    const Round r = Play("balloon", 60,
                         "start 0 2 0\n0 balloon\n0 target\n0 target\n4000 balloons local 2\n4000 score local 900\n"
                         "5000 emptyballoons\n14000 hittargets\n",
                         460);
    EXPECT_EQ("123456", States(r)) << r.trace;
    EXPECT_TRUE(Has(r, "outcome won 1 tie 0")) << r.trace;
    EXPECT_EQ("prmroh", r.phases) << "a new high score: the name entry";
    EXPECT_GT(r.hudFrames, 0) << "the HUD over the round";
    // 900 + 2 x 10 for the player.
    EXPECT_EQ(kUnnamed + "|920|Interface2:char_icon_user", Row(r, 0, 0));
    ExpectOtherTablesUnchanged(r, 0);
}

TEST_F(ScriptedRound, BalloonDropsSecondRunBombStrikesATarget)
{
    // A sample target on the meadow; in the second run the player flies at
    // its face and drops one bomb, which falls and scores the target. Then
    // a second target: the rival strikes it first, and the player's bomb
    // on it still scores (each plane scores each board once).
    const Round r = Play("balloon", 60,
                         "start 0 2 0\n0 balloon\n4000 targetahead local 40\n4000 balloons local 2\n"
                         "5000 emptyballoons\n10000 targets\n10000 approach local\n10000 drop local\n"
                         "13000 report\n13000 targets\n"
                         "13500 targetahead bot 40\n14000 balloons bot 1\n14000 approach bot\n14000 drop bot\n"
                         "16500 targets\n17000 approach local\n17000 drop local\n19500 report\n19500 targets\n",
                         440);
    ASSERT_EQ(0, States(r).find("1234")) << r.trace;
    ASSERT_LT(ClockOf(r, 4), 10000) << "dropped in the second run";
    EXPECT_TRUE(Has(r, "target Target00 player 0 bot 0 decals 0\n")) << "untouched before the drop: " << r.trace;
    EXPECT_TRUE(Has(r, "report hits local 0 bot 0 score local 100 bot 0 balloons local 1 place")) << r.trace;
    EXPECT_TRUE(Has(r, "target Target00 player 1 bot 0 decals 1\n")) << "struck once, a splat on it: " << r.trace;
    EXPECT_TRUE(Has(r, "target Target01 player 0 bot 1 decals 1\n")) << "the rival's strike: " << r.trace;
    EXPECT_TRUE(Has(r, "target Target01 player 1 bot 1 decals 2\n")) << "then the player's: " << r.trace;
    EXPECT_TRUE(std::regex_search(r.trace, std::regex("report hits local 0 bot 0 score local 200 bot [1-9][0-9]* "
                                                      "balloons local 0 place")))
        << "both scored it: " << r.trace;
}

TEST_F(ScriptedRound, BalloonDropEndingAfterTheMidRound)
{
    const Round r = Play("balloon", 60, "start 0 0 0\n0 balloon\n5000 emptyballoons\n", 300);
    EXPECT_EQ("1236", States(r)) << r.trace;
    EXPECT_TRUE(Has(r, "outcome won 0")) << r.trace;
    EXPECT_TRUE(Has(r, "session 6"));
    EXPECT_EQ("prmx", r.phases);
    ExpectOtherTablesUnchanged(r, -1);
}

TEST_F(ScriptedRound, TunnixByTheLastBallAndByTime)
{
    Round r = Play("tunnix", 60,
                   "start 3 3 0\n0 ball\n0 ball\n4000 score local 700\n4000 score bot 300\n6000 emptyballs\n", 300);
    EXPECT_EQ("1256", States(r)) << r.trace;
    EXPECT_TRUE(Has(r, "outcome won 1 tie 0")) << r.trace;
    EXPECT_EQ("proh", r.phases) << "a new high score: the name entry";
    EXPECT_TRUE(r.score.Shown()) << "the score screen says how the round ended, with both scores";
    EXPECT_GT(r.hudFrames, 0) << "the HUD over the round";
    EXPECT_NE(std::string::npos, r.trace.find("newentry"));
    bool player = false, bot = false;
    for (int i = 0; i < 5; ++i) {
        player |= Row(r, 3, i) == kUnnamed + "|700|Interface2:char_icon_user";
        bot |= Row(r, 3, i) == "Jetspeed Varnel|300|Interface2:char_icon_varnel";
    }
    EXPECT_TRUE(player) << Row(r, 3, 0);
    EXPECT_TRUE(bot) << Row(r, 3, 0);
    ExpectOtherTablesUnchanged(r, 3);

    r = Play("tunnix", 20, "start 3 0 0\n0 ball\n", 600);
    EXPECT_EQ("1256", States(r));
    EXPECT_EQ(20000, ClockOf(r, 5) - ClockOf(r, 2)) << r.trace;
    EXPECT_TRUE(Has(r, "outcome won 1 tie 0 winner none newentry 0 word 2")) << "0 to 0 is the player's";
    // The round-over box says so, not that nobody won.
    EXPECT_TRUE(std::regex_search(r.trace, std::regex("state 6 [^\n]* result 5\n"))) << r.trace;
    EXPECT_NE(std::string::npos, r.phases.find('x')) << r.phases;
    EXPECT_TRUE(r.over.Shown()) << "the result line and both scores";
}

TEST_F(ScriptedRound, PracticeRunsUntilThePlayerEndsIt)
{
    const Round r = Play("airrace", 5, "start 2 0 1\n60000 post\n61000 command session end\n", 1400);
    EXPECT_TRUE(Has(r, "started playing rules 1")) << r.trace;
    EXPECT_EQ("125", States(r)) << r.trace;
    EXPECT_GT(r.hudFrames, 0) << "the practice HUD";
    EXPECT_GE(ClockOf(r, 5) - ClockOf(r, 2), 50000) << "no end by itself";
    EXPECT_TRUE(Has(r, "script 61000 command  session end"));
    const size_t ended = r.trace.find("script 61000");
    ASSERT_NE(std::string::npos, ended);
    EXPECT_NE(std::string::npos, r.trace.find("session 0", ended)) << r.trace;
    ExpectOtherTablesUnchanged(r, -1);
}
#endif
