// The screens over a stopped or ended round: the request that picks one,
// their buttons' commands, the high-score name and its box; the settings
// screen's reset; the options screen's round trip.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "SetupFixture.h"
#include "ScratchFolder.h"
#include "frontend/YJukeBox.h"
#include "frontend/YLayoutItemHighScoreEntry.h"
#include "frontend/YLayoutOptions.h"
#include "gui/YButton.h"
#include "gui/YDC.h"
#include "gui/YEditBox.h"
#include "gui/YSlider.h"
#include "gui/YWinFontButton.h"
#include "platform/dinput.h"
#include "world/YGameRules.h"

namespace {

// Each screen request leads the game layout to run exactly one of these commands, and the tests
// compare them as whole strings.
const char* const kPause = "layout s screengame:game screens.scr:pause";
const char* const kScores = "layout s screen:game screens.scr:InterfaceScores";
const char* const kRoundOver = "layout s screen:game screens.scr:roundover";
const char* const kPracticePause = "layout s screengame:game screens.scr:practicepause";
const char* const kOpponent = "layout s screen:game screens.scr:Opponent";

// Text 8 pixels a character; the rectangles and their brush colours kept.
class MeasuringDC : public YDC {
public:
    // Every character is 8 pixels wide and 12 tall, so "Zed" measures 24.
    int GetTextExtent(const CString& text, SIZE* out) override
    {
        out->cx = 8 * text.GetLength();
        out->cy = 12;
        return 1;
    }
    // Keeps only the latest call's x position and text; y is ignored.
    void TextOut(int x, int, const CString& text, int length) override
    {
        m_textX = x;
        m_text.assign((const char*)text, length);
    }
    void Rectangle(const RECT* r, CBrush* brush, CPen*) override
    {
        m_rects.push_back(*r);
        LOGBRUSH solid = {};
        // 0xFFFFFFFF stands for no brush or a brush whose colour could not be read.
        m_colours.push_back(brush && GetObject(brush->GetSafeHandle(), sizeof solid, &solid) ? solid.lbColor
                                                                                              : 0xFFFFFFFF);
    }
    // m_textX is left as it was.
    void Clear()
    {
        m_rects.clear();
        m_colours.clear();
        m_text.clear();
    }
    std::vector<RECT> m_rects;
    std::vector<COLORREF> m_colours;
    std::string m_text;
    int m_textX = -1;
};

class GameScreens : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        m_rules = e->m_rules;
        // With no rules object, the layout treats the round as ended. The saved pointer is given
        // back in TearDown.
        e->m_rules = nullptr;
        e->m_gameConfig->m_levelIndex = 0;
        e->m_gameConfig->m_practice = 0;
        e->m_gameState.m_screenRequest = YGameState::ScreenNone;
    }
    void TearDown() override
    {
        e->m_rules = m_rules;
        SetupTest::TearDown();
    }
    // The score screen's name box, as the item leaves it.
    YEditBox* NameBox(YLayoutGame& game, const char* text)
    {
        // The box is built as the name-entry item leaves it. It gets the layout's name-box id and
        // the item's maximum length, so the layout finds it by id.
        auto* box = new YEditBox;
        const RECT r = {170, 236, 384, 256};
        box->Create(0, &r, &game, YLayoutGame::kNameBoxId);
        box->SetMaxLength(YLayoutItemHighScoreEntry::kMaxLength);
        box->SetName(text);
        box->m_visible = 1;
        return box;
    }
    std::string NameAt(int mode, int rank)
    {
        YHighScore entry;
        e->m_gameConfig->GetHighScore(mode, rank, entry);
        return (const char*)entry.m_name;
    }
    YGameRules* m_rules = nullptr;
};

TEST_F(GameScreens, EachRequestShowsItsScreenOnce)
{
    const struct {
        int request;
        const char* command;
    } cases[] = {{0, kPause},          {1, kScores},    {2, kRoundOver}, {3, kPracticePause},
                 {4, kOpponent},       {-1, nullptr},   {5, nullptr},    {-7, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        RecordingGame game;
        // Requests 0 to 4 each run one command. The values -1, 5 and -7 run nothing, yet every
        // request is consumed. A second refresh runs nothing.
        e->m_gameState.m_screenRequest = c.request;
        game.SetRefresh();
        if (c.command) EXPECT_EQ(std::vector<std::string>{c.command}, game.m_commands);
        else EXPECT_TRUE(game.m_commands.empty());
        EXPECT_EQ(YGameState::ScreenNone, e->m_gameState.m_screenRequest) << "consumed";
        game.m_commands.clear();
        game.SetRefresh();
        EXPECT_TRUE(game.m_commands.empty()) << "once only";
    }
}

// A request made while another waits does not replace it: the layout opens
// with the newest, then with the older ones in the order they came, each once.
TEST_F(GameScreens, ARequestMadeWhileAnotherWaitsTakesItsTurn)
{
    const struct {
        std::vector<int> requests;
        std::vector<const char*> shown;
    } cases[] = {
        {{YGameState::ScreenHighScore, YGameState::ScreenPause}, {kPause, kScores}},
        {{YGameState::ScreenRoundOver, YGameState::ScreenPracticePause}, {kPracticePause, kRoundOver}},
        {{YGameState::ScreenHighScore, YGameState::ScreenPause, YGameState::ScreenPause}, {kPause, kScores}},
        {{YGameState::ScreenHighScore, YGameState::ScreenPause, YGameState::ScreenRoundOver},
         {kRoundOver, kScores, kPause}},
    };
    for (const auto& c : cases) {
        // Empties the queue so an earlier case leaves nothing waiting.
        e->m_gameState.ClearScreenRequests();
        // For example, HighScore, Pause and RoundOver are shown as RoundOver (the newest), then
        // Scores and Pause in arrival order. A repeated Pause is shown once.
        for (int request : c.requests) e->m_gameState.RequestScreen(request);
        for (const char* command : c.shown) {
            SCOPED_TRACE(command);
            RecordingGame game;
            game.SetRefresh();
            EXPECT_EQ(std::vector<std::string>{command}, game.m_commands);
        }
        // A fresh layout after the last screen finds the queue empty.
        RecordingGame game;
        game.SetRefresh();
        EXPECT_TRUE(game.m_commands.empty()) << "each once";
    }
}

TEST_F(GameScreens, TheScoresOfTheGameTypeAreCopiedForTheScreen)
{
    e->m_gameConfig->m_gameType = "airrace";
    YHighScore entry;
    // Under "airrace" the high-score mode is 2; refreshing copies row 3 of that mode into the game
    // state.
    e->m_gameConfig->GetHighScore(2, 3, entry);
    entry.m_name = "Air Ace";
    entry.m_value = "4321";
    e->m_gameConfig->SetHighScore(2, 3, entry);
    RecordingGame game;
    game.SetRefresh();
    EXPECT_STREQ("Air Ace", e->m_gameState.m_scoreNames[3]);
    EXPECT_STREQ("4321", e->m_gameState.m_scoreValues[3]);
}

TEST_F(GameScreens, ButtonsReachTheSession)
{
    // 6 plays the round again, 2 ends the session; -1 no action.
    const struct {
        int id;
        int practiceBefore;
        int action;
        int practice;
        const char* command;
    } cases[] = {
        {100, 1, 6, 0, nullptr}, {102, 0, 6, 1, nullptr}, {103, 1, 2, 0, nullptr},  {111, 1, 2, 0, nullptr},
        {501, 0, 6, 0, nullptr}, {104, 1, -1, 1, nullptr}, {101, 1, -1, 0, kOpponent},
        // With no rules the round has ended: 105 leaves.
        {105, 1, 2, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        RecordingGame game;
        m_session.m_actions.clear();
        e->m_gameConfig->m_practice = c.practiceBefore;
        // m_won is set before each click so the check below shows that only button 100 clears it.
        e->m_won = 1;
        // Only a notification code of -2 counts as a click. For example, in case {102, 0, 6, 1}
        // the -1 call changes nothing, while the click sends action 6 and turns practice on.
        game.OnNotify(c.id, -1);  // not a click: nothing
        EXPECT_TRUE(m_session.m_actions.empty());
        EXPECT_EQ(c.practiceBefore, e->m_gameConfig->m_practice);
        game.OnNotify(c.id, -2);
        if (c.action < 0) EXPECT_TRUE(m_session.m_actions.empty());
        else EXPECT_EQ(std::vector<int>{c.action}, m_session.m_actions);
        EXPECT_EQ(c.practice, e->m_gameConfig->m_practice);
        EXPECT_EQ(c.id == 100 ? 0 : 1, e->m_won);
        if (c.command) EXPECT_EQ(std::vector<std::string>{c.command}, game.m_commands);
        else EXPECT_TRUE(game.m_commands.empty());
    }
}

TEST_F(GameScreens, PauseButtonResumesWhileTheRoundIsOn)
{
    YGameRules rules;
    // With a rules object that is not celebrating, button 105 pauses instead of ending the round
    // the way the no-rules case above does.
    e->m_rules = &rules;  // no celebration yet: the round is on
    RecordingGame game;
    e->m_gameConfig->m_practice = 1;
    game.OnNotify(105, -2);
    // The console's "pause" toggles the session's pause; no end.
    EXPECT_EQ(std::vector<int>{YGameSession::ActionPause}, m_session.m_actions);
    EXPECT_EQ(1, e->m_gameConfig->m_practice);
    // Cleared before the local rules object goes out of scope; TearDown puts back the saved
    // pointer.
    e->m_rules = nullptr;
}

TEST_F(GameScreens, NextOpponentRaisesTheLevelAndThePilotThatFlies)
{
    const struct {
        int level, next, teaser;
    } cases[] = {{0, 1, 2}, {3, 4, 5}, {4, 4, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        RecordingGame game;
        e->m_gameConfig->m_levelIndex = c.level;
        e->m_botLevel = 0;
        // The level rises by one but stops at 4, as in case {4, 4, 5}. The teaser and bot level
        // become the new level plus one, and the Opponent screen is requested.
        game.OnNotify(101, -2);
        EXPECT_EQ(c.next, e->m_gameConfig->m_levelIndex);
        EXPECT_EQ(c.teaser, e->m_gameState.m_pilotTeaser);
        EXPECT_EQ(c.next + 1, e->m_botLevel) << "the restarted round flies the next pilot";
        EXPECT_EQ(YGameState::ScreenOpponent, e->m_gameState.m_screenRequest);
        // Its screen's button plays that round.
        m_session.m_actions.clear();
        game.OnNotify(501, -2);
        EXPECT_EQ(std::vector<int>{6}, m_session.m_actions);
        EXPECT_EQ(c.next + 1, e->m_botLevel);
    }
}

TEST_F(GameScreens, TheNameGoesToItsRowOfItsGameType)
{
    const struct {
        const char* type;
        int rank;  // as the rules leave it: row + 1
        const char* typed;
        int mode;
        const char* stored;  // null: the table is left alone
    } cases[] = {
        {"dogfight", 3, "Zed", 1, "Zed"},
        {"tunnix", 1, "", 3, "ace"},
        {"balloon", 5, "Bo", 0, "Bo"},
        // Quotes cannot be kept, and a name of blanks would not read back.
        {"balloon", 2, "A\"b\"", 0, "Ab"},
        {"dogfight", 2, "   ", 1, "ace"},
        {"tunnix", 4, "\"\"", 3, "ace"},
        {"airrace", 3, " Jo ", 2, " Jo "},
        {"dogfight", 0, "None", 1, nullptr},
        {"dogfight", 6, "Past", 1, nullptr},
        {"race", 2, "Who", 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.rank));
        *e->m_gameConfig = m_config;
        // The configuration was restored just before this line, so a name stored in an earlier
        // case is gone.
        e->m_gameConfig->m_gameType = c.type;
        std::vector<std::string> before;
        // Every cell of the 4 modes by 5 rows is noted first, at index m * 5 + r, to prove that
        // only the target cell changes.
        for (int m = 0; m < 4; ++m)
            for (int r = 0; r < 5; ++r) before.push_back(NameAt(m, r));
        RecordingGame game;
        NameBox(game, c.typed);
        e->m_gameState.m_scoreRank = c.rank;
        e->m_gameState.m_celebration = 0;
        // Rank r writes row r - 1 of the game type's mode. Ranks 0 and 6, and the "race" type,
        // write nothing. Quotes are removed, so A"b" becomes Ab. An empty, all-blank or all-quote
        // name leaves the cell reading "ace", while " Jo " keeps its blanks.
        game.OnNotify(401, -2);
        EXPECT_EQ(0, e->m_gameState.m_scoreRank);
        EXPECT_EQ(std::vector<std::string>{kRoundOver}, game.m_commands);
        for (int m = 0; m < 4; ++m)
            for (int r = 0; r < 5; ++r) {
                const bool target = c.stored && m == c.mode && r == c.rank - 1;
                EXPECT_EQ(target ? std::string(c.stored) : before[m * 5 + r], NameAt(m, r)) << m << "," << r;
            }
    }
    // Without the box nothing is written, and the rank is spent all the same.
    *e->m_gameConfig = m_config;
    // Without a name box, StoreHighScoreName writes nothing but still resets the rank to 0.
    e->m_gameConfig->m_gameType = "dogfight";
    const std::string kept = NameAt(1, 0);
    RecordingGame bare;
    e->m_gameState.m_scoreRank = 1;
    bare.StoreHighScoreName();
    EXPECT_EQ(kept, NameAt(1, 0));
    EXPECT_EQ(0, e->m_gameState.m_scoreRank);
}

TEST_F(GameScreens, AfterTheNameACelebratedWinShowsTheCelebration)
{
    RecordingGame game;
    NameBox(game, "Cel");
    // Under the fixture's "balloon" type (mode 0), rank 2 stores the name in row 1. With a
    // celebration pending, the celebration command runs instead of the round-over screen.
    e->m_gameState.m_scoreRank = 2;
    e->m_gameState.m_celebration = 1;
    game.OnNotify(401, -2);
    EXPECT_EQ(std::vector<std::string>{YLayoutGame::kCelebrationCommand}, game.m_commands);
    EXPECT_EQ("Cel", NameAt(0, 1));
}

TEST_F(GameScreens, EnterClosesTheNameBoxOnlyAfterTwoSeconds)
{
    RecordingGame game;
    YEditBox* box = NameBox(game, "Zed");
    game.SetRefresh();
    box->SetFocus();
    platform::Clock::Set(200000 + 1999);
    // The clock starts at 200000 when the layout refreshes. Enter at 1999 ms later leaves the box
    // open, and at 2000 ms it closes the box.
    game.OnKeyDown(VK_RETURN, 1, 0);
    EXPECT_FALSE(box->IsDisabled()) << "the key that ended the round";
    EXPECT_EQ(0, game.m_nameEntryClosed);
    platform::Clock::Set(200000 + 2000);
    game.OnKeyDown(VK_RETURN, 1, 0);
    EXPECT_TRUE(box->IsDisabled());
    EXPECT_EQ(1, game.m_nameEntryClosed);
}

TEST_F(GameScreens, AKeyGivesTheOpenNameBoxTheFocus)
{
    RecordingGame game;
    YEditBox* box = NameBox(game, "");
    // Starts hidden; the first key both shows the box and gives it the focus.
    box->m_visible = 0;
    game.OnOpen();
    ASSERT_FALSE(box->HasFocus(true));
    game.OnKeyDown('Z', 1, 0);
    EXPECT_TRUE(box->HasFocus(true));
    EXPECT_EQ(1, box->m_visible);
    // Once closed by Enter, it stays without the keys.
    platform::Clock::Set(200000 + 2000);
    game.OnKeyDown(VK_RETURN, 1, 0);
    // Once Enter has closed the box, the layout takes the focus and later keys leave it there.
    game.SetFocus();
    game.OnKeyDown('Q', 1, 0);
    EXPECT_FALSE(box->HasFocus(true));
}

// The name entry item on the in-game layout, as "highscoreentry:410(...)".
class NameEntry : public GameScreens {
protected:
    // The arguments read as the box's left, top, right and bottom, the x of the text's right edge,
    // and a final value. The item uses the test's layout and the layout's name-box id.
    std::unique_ptr<YLayoutItemHighScoreEntry> Item(const std::vector<const char*>& args)
    {
        std::unique_ptr<YLayoutItemHighScoreEntry> item(new YLayoutItemHighScoreEntry);
        item->m_layout = &m_game;
        item->m_context = YLayoutGame::kNameBoxId;
        for (const char* a : args) item->m_args.Add(a);
        return item;
    }
    void Type(YEditBox* box, const std::string& text)
    {
        // Sends each character to the box as a typed key.
        for (char c : text) box->OnChar(c, 1, 0);
    }
    RecordingGame m_game;
    MeasuringDC m_dc;
};

TEST_F(NameEntry, TheBoxRisesOnceAndPulses)
{
    // The box is 100 to 200 across and 50 to 70 down, with text anchored at x 200.
    auto item = Item({"100", "50", "200", "70", "200", "0"});
    item->Draw(&m_dc);
    ASSERT_NE(nullptr, item->m_pEditBox);
    // 20 below the top, and the first step is due at once.
    EXPECT_EQ(69, m_dc.m_rects.at(0).top);
    const struct {
        DWORD at;
        int top;
    } steps[] = {{50, 69}, {51, 68}, {101, 68}, {102, 67}, {1000, 50}, {3000, 50}};
    DWORD t = 0;
    for (const auto& s : steps) {
        // A frame every millisecond.
        for (; t <= s.at; ++t) {
            platform::Clock::Set(200000 + t);
            m_dc.Clear();
            item->Draw(&m_dc);
        }
        EXPECT_EQ(s.top, m_dc.m_rects.at(0).top) << s.at;
    }
    // The pulse: the blue runs 48 .. 108 and back.
    int lowest = 255, highest = 0;
    // 200 frames 10 ms apart. The fill keeps red and green at 48 while blue swings between 48 and
    // 108.
    for (int i = 0; i < 200; ++i) {
        platform::Clock::Set(platform::Clock::Now() + 10);
        m_dc.Clear();
        item->Draw(&m_dc);
        const COLORREF c = m_dc.m_colours.at(0);
        EXPECT_EQ(48u, GetRValue(c));
        EXPECT_EQ(48u, GetGValue(c));
        lowest = std::min<int>(lowest, GetBValue(c));
        highest = std::max<int>(highest, GetBValue(c));
    }
    EXPECT_EQ(48, lowest);
    EXPECT_EQ(108, highest);
    // A new load clears the text but the box does not rise again.
    Type(item->m_pEditBox, "abc");
    // Reloading empties the text, but the rise is not repeated, so the top stays at 50.
    item->Reload();
    m_dc.Clear();
    item->Draw(&m_dc);
    EXPECT_EQ(50, m_dc.m_rects.at(0).top);
    CString text;
    item->m_pEditBox->GetName(text);
    EXPECT_STREQ("", text);
}

TEST_F(NameEntry, TextSitsAgainstTheAnchorWithItsCaret)
{
    auto item = Item({"100", "50", "300", "70", "280", "0"});
    item->Draw(&m_dc);
    YEditBox* box = item->m_pEditBox;
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->HasFocus(true)) << "the keys go to the box";
    Type(box, "Zed");
    m_dc.Clear();
    item->Draw(&m_dc);
    EXPECT_EQ("Zed", m_dc.m_text);
    // "Zed" is 24 pixels wide and ends at the anchor at 280, so it starts at 256.
    EXPECT_EQ(280 - 24, m_dc.m_textX);
    ASSERT_EQ(2u, m_dc.m_rects.size()) << "the box and the caret";
    const RECT caret = m_dc.m_rects[1];
    EXPECT_EQ(280, caret.left) << "after the last character";
    // The caret is 5 pixels wide, starts after the last character and sits 2 pixels inside the
    // box's 50 to 70 height.
    EXPECT_EQ(285, caret.right);
    EXPECT_EQ(52, caret.top);
    EXPECT_EQ(68, caret.bottom);
    EXPECT_EQ(RGB(120, 120, 120), m_dc.m_colours[1]);
    box->SetCaret(1);
    m_dc.Clear();
    item->Draw(&m_dc);
    // With the caret after the first character, it sits at 256 + 8.
    EXPECT_EQ(256 + 8, m_dc.m_rects.at(1).left);
    // Every other half second the caret is hidden.
    platform::Clock::Set(200000 + 501);
    m_dc.Clear();
    item->Draw(&m_dc);
    EXPECT_EQ(1u, m_dc.m_rects.size());
    platform::Clock::Set(200000 + 1002);
    m_dc.Clear();
    item->Draw(&m_dc);
    EXPECT_EQ(2u, m_dc.m_rects.size());
    // Never while the box is closed.
    box->SetStyle(box->GetStyle() | YWindow::kDisabledStyle);
    m_dc.Clear();
    item->Draw(&m_dc);
    EXPECT_EQ(1u, m_dc.m_rects.size());
}

TEST_F(NameEntry, NamesAreCutToTheBoxAndTo25Characters)
{
    // 100 pixels wide, anchored at its right edge: 12 characters fit.
    auto item = Item({"100", "50", "200", "70", "200", "0"});
    item->Draw(&m_dc);
    YEditBox* box = item->m_pEditBox;
    ASSERT_NE(nullptr, box);
    Type(box, "ABCDEFGHIJKLMNOPQRST");
    item->Draw(&m_dc);
    CString text;
    box->GetName(text);
    // From the box's left edge at 100 to the anchor at 200 there are 100 pixels. 12 characters
    // take 96, so the text starts at 200 - 96 = 104, and a 13th character would need 104.
    EXPECT_STREQ("ABCDEFGHIJKL", text);
    EXPECT_EQ(104, m_dc.m_textX);

    // A wide box: the edit box refuses the 26th character.
    auto wide = Item({"0", "50", "400", "70", "400", "0"});
    wide->Draw(&m_dc);
    ASSERT_NE(nullptr, wide->m_pEditBox);
    Type(wide->m_pEditBox, std::string(30, 'n'));
    wide->Draw(&m_dc);
    wide->m_pEditBox->GetName(text);
    // 400 pixels would fit 50 characters, so the limit of 25 comes from the edit box's maximum
    // length.
    EXPECT_EQ(25, text.GetLength());

    // An anchor left of the box: nothing fits.
    auto left = Item({"100", "50", "200", "70", "90", "0"});
    left->Draw(&m_dc);
    ASSERT_NE(nullptr, left->m_pEditBox);
    Type(left->m_pEditBox, "x");
    left->Draw(&m_dc);
    left->m_pEditBox->GetName(text);
    // The anchor at 90 lies left of the box's edge at 100, so there is no room for any character.
    EXPECT_STREQ("", text);
}

TEST_F(NameEntry, TwoEntriesHaveTwoBoxes)
{
    auto first = Item({"100", "50", "200", "70", "200", "0"});
    auto second = Item({"100", "90", "200", "110", "200", "0"});
    int n = -1, m = -1;
    ASSERT_EQ(1, sscanf(first->m_windowName, "HighScoreEntry%d", &n));
    ASSERT_EQ(1, sscanf(second->m_windowName, "HighScoreEntry%d", &m));
    // Window names are numbered in creation order, wrapping at 1000, so each item makes its own
    // box.
    EXPECT_EQ((n + 1) % 1000, m);
    first->Draw(&m_dc);
    second->Draw(&m_dc);
    ASSERT_NE(nullptr, first->m_pEditBox);
    EXPECT_NE(first->m_pEditBox, second->m_pEditBox);
}

TEST_F(NameEntry, TheTypedNameIsStoredThroughTheScreen)
{
    e->m_gameConfig->m_gameType = "dogfight";
    auto item = Item({"170", "236", "384", "256", "380", "0"});
    item->Draw(&m_dc);
    ASSERT_NE(nullptr, item->m_pEditBox);
    // The layout numbers its controls after their items.
    item->m_pEditBox->SetWindowId(YLayoutGame::kNameBoxId);
    ASSERT_EQ(item->m_pEditBox, m_game.FindChildById(YLayoutGame::kNameBoxId));
    Type(item->m_pEditBox, "Kit");
    e->m_gameState.m_scoreRank = 4;
    e->m_gameState.m_celebration = 0;
    m_game.OnNotify(401, -2);
    EXPECT_EQ("Kit", NameAt(1, 3));
}

// The settings screen's reset runs the default settings file.
TEST_F(GameScreens, ResetToDefaultsRunsTheDefaultsFile)
{
    ASSERT_NE(nullptr, e->m_interpreter);
    ASSERT_NE(nullptr, e->m_configData->m_sound);
    ScratchFolder folder;
    // The defaults file sets music off and binds q to tright; it is read from the configuration's
    // data folder.
    std::ofstream(folder / "defaults.yss") << "set snd_music 0\nbind q \"tright\" \"Bank right\"\n";
    const YString dataDir = e->m_gameConfig->m_dataDir;
    e->m_gameConfig->m_dataDir = folder.Path().c_str();
    RecordingSetup setup;
    setup.SetRefresh();
    setup.OnOpen();
    e->m_configData->m_sound->m_music = 1;
    e->m_gameState.m_settingsMusic = 1;
    ASSERT_NE(nullptr, e->m_jukebox);
    // A track is started so that stopping the jukebox can be seen afterwards.
    e->m_jukebox->Play(0);
    setup.OnNotify(570, -2);
    // The data folder is given back straight after the click, before any check can stop the test.
    e->m_gameConfig->m_dataDir = dataDir;
    EXPECT_EQ(DIK_Q, KeyOf("tright"));
    EXPECT_EQ(0, e->m_configData->m_sound->m_music);
    EXPECT_EQ(0, e->m_gameState.m_settingsMusic) << "the screen shows the value";
    EXPECT_EQ(-1, e->m_jukebox->GetCurrentTrack()) << "music off stops the jukebox";
    // Button 550 shows the new key's name for tright.
    for (int i = 0; i < setup.m_settingsButtons.GetSize(); ++i) {
        YWinFontButton* button = setup.m_settingsButtons[i];
        if (button->GetWindowId() != 550) continue;
        CString text;
        button->GetName(text);
        EXPECT_STREQ(YInputObj::KeyCodeToName(DIK_Q), text) << "the key button follows";
    }
}

class RecordingOptions : public YLayoutOptions {
public:
    void ExecuteCommand(const char* text) override { m_commands.push_back(text); }
    std::vector<std::string> m_commands;
};

class OptionsScreen : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        for (const char* key : kKeys) {
            YString value;
            // A key that cannot be read is saved as "0" and written back as "0" in TearDown.
            m_saved.push_back(e->m_configData->Get(YString(key), value, 0) ? std::string(value) : std::string("0"));
        }
    }
    void TearDown() override
    {
        for (size_t i = 0; i < m_saved.size(); ++i)
            e->m_configData->Set(YString(kKeys[i]), YString(m_saved[i].c_str()), 0);
        SetupTest::TearDown();
    }
    void Build(RecordingOptions& options)
    {
        const RECT r = {0, 0, 40, 20};
        for (int id : {100, 101, 102, 103, 108, 109}) {
            auto* radio = new YButton;
            radio->Create("", YButton::kRadioStyle, &r, &options, id);
            // The radio buttons form three groups: 100 and 101 for texture quality, 102 and 103
            // for shadow quality, and 108 and 109 for the interface setting. 104 and 105 are
            // toggles, and 110 is the sensitivity slider.
            radio->SetGroup(id < 102 ? 1 : id < 104 ? 2 : 3);
        }
        for (int id : {104, 105}) {
            auto* check = new YButton;
            check->Create("", YButton::kToggleStyle, &r, &options, id);
        }
        auto* slider = new YSlider;
        slider->Create("", 0, &r, &options, 110);
    }
    bool Checked(RecordingOptions& options, int id)
    {
        return dynamic_cast<YButton*>(options.FindChildById(id))->IsChecked();
    }
    void Set(const char* key, const char* value) { e->m_configData->Set(YString(key), YString(value), 0); }
    std::string Get(const char* key)
    {
        YString value;
        // "?" marks a key that could not be read, so it differs from a stored "0".
        return e->m_configData->Get(YString(key), value, 0) ? std::string(value) : std::string("?");
    }
    static constexpr const char* kKeys[] = {"gfx_texturequality", "gfx_shadowquality", "sys_ui",
                                           "gfx_fullscreen",     "gfx_shadowtree",    "inp_msensitivity"};
    std::vector<std::string> m_saved;
};

TEST_F(OptionsScreen, SettingsShowInTheControlsAndComeBack)
{
    const struct {
        const char* texture;
        const char* shadow;
        const char* ui;
        const char* fullscreen;
        const char* tree;
        const char* sensitivity;
    } cases[] = {{"1", "0", "1", "1", "0", "40"}, {"0", "1", "0", "0", "1", "255"},
                 // The high detail preset's qualities: the first buttons, kept as they are.
                 {"2", "2", "0", "0", "0", "20"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        Set("gfx_texturequality", c.texture);
        Set("gfx_shadowquality", c.shadow);
        Set("sys_ui", c.ui);
        Set("gfx_fullscreen", c.fullscreen);
        Set("gfx_shadowtree", c.tree);
        Set("inp_msensitivity", c.sensitivity);
        RecordingOptions options;
        Build(options);
        options.OnOpen();
        // Any texture or shadow value other than "0" checks the first radio button. The
        // user-interface setting, fullscreen and shadow tree are matched against "1".
        EXPECT_EQ(*c.texture != '0', Checked(options, 100));
        EXPECT_EQ(*c.texture == '0', Checked(options, 101));
        EXPECT_EQ(*c.shadow != '0', Checked(options, 102));
        EXPECT_EQ(*c.shadow == '0', Checked(options, 103));
        EXPECT_EQ(*c.ui == '1', Checked(options, 108));
        EXPECT_EQ(*c.ui == '0', Checked(options, 109));
        EXPECT_EQ(*c.fullscreen == '1', Checked(options, 104));
        EXPECT_EQ(*c.tree == '1', Checked(options, 105));
        EXPECT_EQ(atoi(c.sensitivity), dynamic_cast<YSlider*>(options.FindChildById(110))->GetPos());
        // Unchanged and applied with 107: the same values, the screen built again.
        options.OnNotify(107, -2);
        EXPECT_EQ(c.texture, Get("gfx_texturequality"));
        EXPECT_EQ(c.shadow, Get("gfx_shadowquality"));
        EXPECT_EQ(c.ui, Get("sys_ui"));
        EXPECT_EQ(c.fullscreen, Get("gfx_fullscreen"));
        EXPECT_EQ(c.tree, Get("gfx_shadowtree"));
        EXPECT_EQ(c.sensitivity, Get("inp_msensitivity"));
        EXPECT_EQ(std::vector<std::string>{YLayoutOptions::kRebuildCommand}, options.m_commands);
    }
}

TEST_F(OptionsScreen, ChangedControlsAreWrittenAndOkLeadsToTheMainScreen)
{
    Set("gfx_texturequality", "1");
    Set("gfx_fullscreen", "0");
    RecordingOptions options;
    Build(options);
    options.OnOpen();
    dynamic_cast<YButton*>(options.FindChildById(100))->SetCheck(false);
    dynamic_cast<YButton*>(options.FindChildById(101))->SetCheck(true);
    dynamic_cast<YButton*>(options.FindChildById(104))->SetCheck(true);
    dynamic_cast<YSlider*>(options.FindChildById(110))->SetValue(9);
    // A notification code of -1 is not a click, so nothing is written or run.
    options.OnNotify(106, -1);
    EXPECT_TRUE(options.m_commands.empty()) << "only a click";
    // A click on 106 writes the changed controls, then runs the rebuild command followed by the
    // main-screen command.
    options.OnNotify(106, -2);
    EXPECT_EQ("0", Get("gfx_texturequality"));
    EXPECT_EQ("1", Get("gfx_fullscreen"));
    EXPECT_EQ("9", Get("inp_msensitivity"));
    EXPECT_EQ((std::vector<std::string>{YLayoutOptions::kRebuildCommand, YLayoutOptions::kMainCommand}),
              options.m_commands);
    // Missing controls leave their settings alone.
    RecordingOptions empty;
    Set("gfx_shadowtree", "1");
    // This options screen has no controls, so applying leaves the shadow-tree and sensitivity
    // settings as they were.
    empty.OnOpen();
    empty.OnNotify(107, -2);
    EXPECT_EQ("1", Get("gfx_shadowtree"));
    EXPECT_EQ("9", Get("inp_msensitivity"));
}

}  // namespace
