// The real program, headless: Escape on the setup screen's pages. On a game
// page it opens the closing screen; on help, how to play, the high scores
// and the settings it goes back to the game page, as their Back (or Done)
// does.
#include "FrameBmp.h"
#include "ProgramRun.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
const uint32_t kEdge = Rgb(200, 200, 255);
const uint32_t kPanel = Rgb(0, 0, 30);

// The help, how-to-play and scores pages share a panel whose left edge is x 100.
bool PageShown(const Frame& f) { return Near(f.At(100, 240), kEdge); }
// The settings' lower panel: left edge x 10 from y 290 down.
bool SettingsShown(const Frame& f) { return Near(f.At(10, 380), kEdge) && !PageShown(f); }
// A game page: the dark boxes of the title and the mode.
bool GamePageShown(const Frame& f) { return Near(f.At(5, 5), kPanel) && Near(f.At(230, 170), kPanel); }
// The closing screen's box: left edge x 140, right edge x 499.
bool QuitShown(const Frame& f)
{
    return Near(f.At(140, 240), kEdge) && Near(f.At(499, 240), kEdge) && !Near(f.At(100, 240), kEdge);
}

class SetupEscapeProgram : public ProgramTest {};
}  // namespace

TEST_F(SetupEscapeProgram, EscapeClosesFromAGamePageAndGoesBackFromTheOthers)
{
    enum Page { Game, Panel, Settings };
    const struct {
        const char* page;
        int x, y;
        int backX, backY;  // a second click (0: none)
        Page shown;        // what the click opened
        bool quits;        // Escape closes; else it leads back to the game page
    } kRows[] = {
        {"Help", 100, 400, 0, 0, Panel, false},
        {"How to play", 544, 428, 0, 0, Panel, false},
        {"High scores", 100, 328, 0, 0, Panel, false},
        {"Settings", 100, 364, 0, 0, Settings, false},
        {"Dogfight", 100, 208, 0, 0, Game, true},
        {"Help, then Back to the game page", 100, 400, 320, 358, Game, true},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.page);
        std::filesystem::remove_all(m_dir / "frames");
        std::filesystem::create_directories(m_dir / "frames");
        // Mouse moves are relative; the pointer starts at (0, 0).
        std::string input = "5 mouse move " + std::to_string(row.x) + " " + std::to_string(row.y) +
                            "\n6 mouse button 1 down\n7 mouse button 1 up\n";
        if (row.backX)
            input += "10 mouse move " + std::to_string(row.backX - row.x) + " " + std::to_string(row.backY - row.y) +
                     "\n11 mouse button 1 down\n12 mouse button 1 up\n";
        Write("in.txt", input + "25 key down Escape\n26 key up Escape\n");
        const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=in.txt RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=5", 45);
        ASSERT_EQ(0, result.exitCode) << result.err;
        const Frame before = ReadBmpFile(m_dir / "frames" / "frame000020.bmp");
        const Frame after = ReadBmpFile(m_dir / "frames" / "frame000045.bmp");
        ASSERT_EQ(640, before.width);
        ASSERT_EQ(640, after.width);
        EXPECT_EQ(row.shown == Panel, PageShown(before)) << "the page opened";
        EXPECT_EQ(row.shown == Settings, SettingsShown(before));
        EXPECT_EQ(row.shown == Game, GamePageShown(before));
        EXPECT_FALSE(QuitShown(before));
        EXPECT_EQ(row.quits, QuitShown(after)) << "after Escape";
        if (!row.quits) {
            EXPECT_TRUE(GamePageShown(after)) << "back on the game page";
            EXPECT_FALSE(PageShown(after) || SettingsShown(after));
        }
    }
}

// How to play explains the chosen game type: the text differs from type to
// type (each reached by its button, then How to play; Escape goes back).
TEST_F(SetupEscapeProgram, HowToPlayExplainsEachGameType)
{
    const int kTypeY[] = {172, 208, 244, 280};
    std::string input;
    int at = 5, x = 0, y = 0;
    auto click = [&](int toX, int toY) {
        input += std::to_string(at) + " mouse move " + std::to_string(toX - x) + " " + std::to_string(toY - y) + "\n" +
                 std::to_string(at + 1) + " mouse button 1 down\n" + std::to_string(at + 2) + " mouse button 1 up\n";
        x = toX, y = toY, at += 5;
    };
    for (int typeY : kTypeY) {
        click(100, typeY);
        click(544, 428);
        at += 5;  // the page shown: frame at - 2
        input += std::to_string(at) + " key down Escape\n" + std::to_string(at + 1) + " key up Escape\n";
        at += 5;
    }
    std::filesystem::create_directories(m_dir / "frames");
    Write("in.txt", input);
    ASSERT_EQ(0, RunWith("RCV_INPUT_SCRIPT=in.txt RCV_FRAME_DUMP=frames", at + 5).exitCode);
    // The bottom rows of the page's text boxes, as the screen script gives them.
    std::ifstream script(std::string(RCV_TESTS_DIR) + "/../data/screens/screens.scr");
    std::stringstream text;
    text << script.rdbuf();
    const std::string page = text.str().substr(text.str().find("\nInterfaceHowToPlay\n"));
    const std::string section = page.substr(0, page.find("\n}"));
    std::set<int> boxBottoms;
    const std::regex box(R"(bstring\("[^"]*", \d+, \d+, \d+, (\d+)\))");
    for (std::sregex_iterator it(section.begin(), section.end(), box), end; it != end; ++it)
        boxBottoms.insert(std::stoi((*it)[1]) - 1);
    EXPECT_EQ(2u, boxBottoms.size()) << "the rules box and the take-off box";
    std::vector<Frame> pages;
    for (int n = 0; n < 4; ++n) {
        char name[32];
        snprintf(name, sizeof name, "frame%06d.bmp", 5 + n * 20 + 13);
        pages.push_back(ReadBmpFile(m_dir / "frames" / name));
        ASSERT_EQ(640, pages.back().width);
        EXPECT_TRUE(PageShown(pages.back())) << "How to play, type " << n;
        // A text box clips its words at its bottom: its last row stays the
        // panel's colour when every line fits, descenders too.
        for (int lastRow : boxBottoms) {
            int lit = 0;
            for (int px = 120; px < 520; ++px) lit += Near(pages.back().At(px, lastRow), kPanel) ? 0 : 1;
            EXPECT_EQ(0, lit) << "type " << n << ": letters cut at row " << lastRow;
        }
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            int differ = 0;
            for (int py = 150; py < 290; ++py)
                for (int px = 120; px < 520; ++px) differ += pages[a].At(px, py) != pages[b].At(px, py);
            EXPECT_GT(differ, 500) << "types " << a << " and " << b;
        }
}
