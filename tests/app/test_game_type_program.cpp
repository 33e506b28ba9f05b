// The real program, headless, one round of each game type as a new player
// plays it: the type clicked on the setup screen, Play, the loading bar, the
// round flown with the throttle, the stick, the fire and use keys, its end
// by the rules (practice from its pause box), the name typed where the score
// enters the table, round over, the setup screen again, Quit. The screens
// are read from the dumped frames; "config.cfg" holds the score, the mix is
// not silent, and a second run with the same seed gives the same frames and
// the same "config.cfg".
#include "FrameBmp.h"
#include "InputScript.h"
#include "ProgramRun.h"

#include <cstdio>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const uint32_t kWhite = Rgb(255, 255, 255);
const uint32_t kPanel = Rgb(0, 0, 30);
const uint32_t kOverFrame = Rgb(200, 200, 255);
const int kEvery = 10;

// What a dumped frame shows, as one letter: setup screen, loading bar, the
// round under its HUD, pause box, high-score box, round-over box; 0 for
// anything else (the pre-round screens, blends, the closing screen).
char ScreenOf(const Frame& f)
{
    if (f.width != 640) return 0;
    if (Near(f.At(5, 5), kPanel) && Near(f.At(230, 170), kPanel)) return 's';
    if (Near(f.At(320, 358), kWhite) && Near(f.At(551, 370), kWhite)) return 'l';
    if (Near(f.At(160, 250), kOverFrame) && Near(f.At(479, 250), kOverFrame)) return 'o';
    if (Near(f.At(100, 250), kOverFrame) && Near(f.At(539, 250), kOverFrame)) return 'h';
    if (Near(f.At(4, 380), kWhite) && (Near(f.At(69, 282), kWhite) || Near(f.At(69, 313), kWhite))) return 'p';
    // Every round's HUD: the radar's green blip at (540, 375), or the fuel gauge.
    if ((Near(f.At(539, 380), Rgb(0, 255, 0)) && Near(f.At(540, 381), Rgb(0, 255, 0))) ||
        (Near(f.At(80, 425), Rgb(253, 45, 25)) && Near(f.At(150, 425), Rgb(31, 248, 96))))
        return 'r';
    return 0;
}

struct TypeRow {
    const char* type;      // "sys_game_type" and the round files' names
    int x, y;              // its button on the setup screen; Practice is a button of its own
    int table;             // its high-score table, -1 for none
    int roundOver;         // a frame after the round's end by its rules
    bool named;            // the score enters the table: a name is typed
    const char* screens;   // the screens in turn
    bool why;              // the round-over box's result line says why the round was lost
};

void PrintTo(const TypeRow& row, std::ostream* out) { *out << row.type; }

// Rounds of 15 s. A player who pops no balloon in the first run of a
// balloon drop loses at its mid-round, with no score, and Setup leads
// straight to the setup screen.
const TypeRow kTypes[] = {
    {"balloon", 100, 172, 0, 620, false, "slros", true},
    {"dogfight", 100, 208, 1, 620, true, "slrhos", false},
    {"airrace", 100, 244, 2, 620, true, "slrhos", false},
    {"tunnix", 100, 280, 3, 620, true, "slrhos", false},
    {"practice", 420, 428, -1, 400, false, "slrps", false},
};

// The width of the round-over box's result line: from its first to its
// last column of light text. "You lost" alone is short; with the reason
// after it ("You lost: no balloon popped in part one") it spans most of the
// box. 0 without text.
int ResultLineWidth(const Frame& f)
{
    int first = -1, last = -1;
    for (int x = 162; x < 478; ++x)
        for (int y = 146; y < 168; ++y) {
            const uint32_t c = f.At(x, y);
            if (((c >> 16) & 0xFF) < 150 || ((c >> 8) & 0xFF) < 150 || (c & 0xFF) < 150) continue;
            if (first < 0) first = x;
            last = x;
            break;
        }
    return first < 0 ? 0 : last - first + 1;
}

class GameTypeProgram : public ProgramTest, public ::testing::WithParamInterface<TypeRow> {
protected:
    struct Run {
        std::string screens;             // one letter a screen, in turn
        std::vector<std::string> frames; // every dumped frame's bytes
        std::string config, audio;
        int exitCode;
        int lastFrame;
    };

    Run Play(const TypeRow& row, const char* folder)
    {
        InputScript in;
        int at;
        if (row.table < 0) {
            in.Click(15, row.x, row.y).Key(150, "4").Key(200, "Left", 20).Key(240, "Down", 10).Key(280, "space");
            in.Key(row.roundOver - 30, "Escape").Click(row.roundOver, 69, 396);  // the pause box's End
            at = row.roundOver + 40;
        } else {
            in.Click(5, row.x, row.y).Click(20, 296, 428).Key(150, "4").Key(200, "Left", 20).Key(240, "Down", 10);
            in.Key(280, "space").Key(300, "u");
            at = row.roundOver;
            // The name for a new score (Enter, then Back) and round over;
            // Setup leads to the setup screen, after a named score too. The
            // click after it, where the scores' Back would be, finds
            // nothing there.
            if (row.named) in.Key(at, "Left").Type(at + 5, "Type Ace").Key(at + 60, "Return").Click(at + 80, 320, 384);
            in.Click(at + 100, 320, 328).Click(at + 120, 320, 384);
            at += 140;
        }
        in.Click(at, 100, 444).Click(at + 20, 320, 240);  // Quit; the closing screen
        Write("in.txt", in.Text());
        fs::create_directories(m_dir / folder);
        const int frames = at + 200;
        Run run;
        const ProgramResult result = RunWith(std::string("RCV_FIXED_STEP_MS=50 RCV_INPUT_SCRIPT=in.txt RCV_SEED=7 "
                                                         "RCV_DATE=2026-06-21T12:00 RCV_AUDIO_DUMP=mix.wav RCV_FRAME_DUMP=") +
                                                 folder + " RCV_FRAME_DUMP_EVERY=" + std::to_string(kEvery),
                                             frames, 300);
        run.exitCode = result.exitCode;
        run.lastFrame = 0;
        for (int i = kEvery; i <= frames; i += kEvery) {
            char name[32];
            snprintf(name, sizeof name, "frame%06d.bmp", i);
            if (!fs::exists(m_dir / folder / name)) break;
            run.lastFrame = i;
            const std::string path = (fs::path(folder) / name).string();
            run.frames.push_back(Read(path.c_str()));
            const char screen = ScreenOf(ReadBmp(run.frames.back()));
            if (screen && (run.screens.empty() || run.screens.back() != screen)) run.screens += screen;
        }
        run.config = Read("config.cfg");
        run.audio = Read("mix.wav");
        return run;
    }
};

// The loudest sample of a 16-bit stereo dump past its 44-byte header.
int Peak(const std::string& wav)
{
    int peak = 0;
    for (size_t at = 44; at + 1 < wav.size(); at += 2)
        peak = std::max(peak, std::abs(int(int16_t(uint8_t(wav[at]) | uint8_t(wav[at + 1]) << 8))));
    return peak;
}

// Sum of the channels' differences of two colours.
int Difference(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}

// The round's end fades the view to solid red under the "Game Over"
// picture (at 170, 200, 300 by 48): in the first frame of the whole fade,
// the pixels of the words that differ from the fade beside them on their
// row (the last of the sky and the ground may still tint it) stand far
// from it, so that the words read on it, not just their outline. Returns
// how many of the frames showed the whole fade.
int CheckGameOverReadsOnTheFade(const std::vector<std::string>& frames)
{
    for (const std::string& bytes : frames) {
        const Frame f = ReadBmp(bytes);
        if (f.width != 640) continue;
        const uint32_t fade = f.At(5, 470);
        if (((fade >> 16) & 0xFF) < 200 || ((fade >> 8) & 0xFF) > 40 || (fade & 0xFF) > 40) continue;
        int differ = 0, far = 0;
        for (int y = 200; y < 248; ++y)
            for (int x = 170; x < 470; ++x) {
                const int d = Difference(f.At(x, y), f.At(5, y));
                differ += d > 60;  // the scene under the fade shows through it by up to 40
                far += d > 200;
            }
        EXPECT_GT(differ, 1000) << "the words on the fade";
        EXPECT_GT(far, differ * 7 / 10) << "the words read on the fade";
        return 1;
    }
    return 0;
}

}  // namespace

TEST_P(GameTypeProgram, ARoundFromTheSetupScreenToQuit)
{
    const TypeRow row = GetParam();
    if (row.table >= 0) {
        // The round files' first line is the round's length in seconds.
        for (int n = 0; n < 10; ++n) {
            const std::string name = row.type + std::to_string(n) + ".rcs";
            const std::string script = Read(name.c_str());
            ASSERT_FALSE(script.empty()) << name;
            Write(name.c_str(), "15" + script.substr(script.find('\n')));
        }
        // An empty table: any score enters it.
        std::string config = Read("config.cfg");
        for (int r = 0; r < 5; ++r)
            config += "set hs_val_e" + std::to_string(row.table) + "_s" + std::to_string(r) + " \"-1\"\n";
        Write("config.cfg", config);
    }
    const std::string start = Read("config.cfg");
    const Run first = Play(row, "frames1");
    ASSERT_EQ(0, first.exitCode);
    EXPECT_EQ(row.screens, first.screens) << row.type;
    EXPECT_LT(first.lastFrame, (row.table < 0 ? row.roundOver + 40 : row.roundOver + 140) + 100)
        << "Quit ends the program";
    // Practice leaves the chosen type as it was (balloon drop when unset).
    const std::string chosen = Setting(start, "sys_game_type");
    EXPECT_EQ(row.table >= 0 ? row.type : chosen == "?" ? "balloon" : chosen, Setting(first.config, "sys_game_type"));
    EXPECT_GT(Peak(first.audio), 1000) << "the round is heard";
    // A round run to its end fades out under the words (the balloon drop
    // here ends at its mid-round instead).
    if (row.named) {
        EXPECT_EQ(1, CheckGameOverReadsOnTheFade(first.frames)) << "the fade is seen";
    }
    // The 8-bit primary's full scale is its top step, 127 x 256.
    EXPECT_LT(Peak(first.audio), 127 * 256) << "no sample of the round's mix at full scale";

    // The round-over box as first shown: a balloon drop lost at its
    // mid-round, with nothing popped to drop, says so.
    for (const std::string& bytes : first.frames) {
        const Frame f = ReadBmp(bytes);
        if (ScreenOf(f) != 'o') continue;
        const int width = ResultLineWidth(f);
        EXPECT_GT(width, 0) << "the result line";
        if (row.why) {
            EXPECT_GT(width, 220) << "the reason after \"You lost\"";
        } else {
            EXPECT_LT(width, 220) << "no reason line";
        }
        break;
    }

    if (row.named) {
        bool named = false;
        for (int r = 0; r < 5; ++r) {
            const std::string suffix = std::to_string(row.table) + "_s" + std::to_string(r);
            if (Setting(first.config, "hs_nam_e" + suffix) != "Type Ace") continue;
            named = true;
            EXPECT_NE("-1", Setting(first.config, "hs_val_e" + suffix));
            EXPECT_EQ("Interface2:char_icon_user", Setting(first.config, "hs_pic_e" + suffix));
        }
        EXPECT_TRUE(named) << first.config;
    }

    // The same seed again: the same frames and the same settings (not
    // under the sanitizer, whose runs take minutes).
    if (kProgramTimeScale != 1) return;
    Write("config.cfg", start);
    const Run second = Play(row, "frames2");
    ASSERT_EQ(0, second.exitCode);
    EXPECT_EQ(first.config, second.config);
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i)
        EXPECT_TRUE(first.frames[i] == second.frames[i]) << "frame " << (i + 1) * kEvery;
}

INSTANTIATE_TEST_SUITE_P(Types, GameTypeProgram, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<TypeRow>& info) { return std::string(info.param.type); });
