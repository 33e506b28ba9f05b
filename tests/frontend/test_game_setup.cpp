// The setup screen: the sections it switches to, the plane choice and its
// livery, the round's start, the scores, the quit screen and help; the
// settings screen with its drivers, key binding and values.
#include <fstream>
#include <regex>
#include <sstream>

#include "ScratchFolder.h"
#include "SetupFixture.h"
#include "frontend/YJukeBox.h"
#include "gui/YButton.h"
#include "gui/YDC.h"
#include "gui/YMIButton.h"
#include "gui/YWinFontButton.h"
#include "input/YKeyNames.h"
#include "platform/backend/KeyTable.h"
#include "platform/dinput.h"

namespace {

const char* const kBD = "layout s screen:gamesetup screens.scr:InterfaceGameBD";
const char* const kDF = "layout s screen:gamesetup screens.scr:InterfaceGameDF";
const char* const kAR = "layout s screen:gamesetup screens.scr:InterfaceGameAR";
const char* const kG = "layout s screen:gamesetup screens.scr:InterfaceGameG";
const char* const kQuit = "layout s screen:gamesetup screens.scr:InterfaceQuit3";

class GameSetup : public SetupTest {
protected:
    // The layout after its first draw and open, its commands forgotten.
    void Open(RecordingSetup& setup)
    {
        setup.SetRefresh();
        setup.OnOpen();
        setup.m_commands.clear();
    }
    YMIButton* Plane(RecordingSetup& setup, int index)
    {
        return dynamic_cast<YMIButton*>(setup.FindChildById(YLayoutGameSetup::IdPlaneFirst + index));
    }
};

TEST_F(GameSetup, ScreensRunTheirCommandsWordForWord)
{
    const struct {
        const char* name;
        const char* command;
        const char* type;
        bool planes, mode, settings, quit;
    } cases[] = {
        {"balloon", kBD, "balloon", true, true, false, false},
        {"DOGFIGHT", kDF, "dogfight", true, true, false, false},
        {"airrace", kAR, "airrace", true, true, false, false},
        {"tunnix", kG, "tunnix", true, true, false, false},
        {"practice", kBD, "balloon", true, false, false, false},
        {"Scores", "layout s screen:gamesetup screens.scr:InterfaceScores", "airrace", false, false, false, false},
        {"Settings", "layout s screen:gamesetup screens.scr:InterfaceSettings", "airrace", false, false, true, false},
        {"Help", "layout s screen:gamesetup screens.scr:InterfaceHelp", "airrace", false, false, false, false},
        {"HowToPlay", "layout s screen:gamesetup screens.scr:InterfaceHowToPlay", "airrace", false, false, false,
         false},
        {"quit2", kQuit, "airrace", false, false, false, true},
        {"nowhere", nullptr, "airrace", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSetup setup;
        e->m_gameConfig->m_gameType = "airrace";
        setup.m_pGameConfig = e->m_gameConfig;
        setup.ShowScreen(c.name);
        if (c.command) EXPECT_EQ(std::vector<std::string>{c.command}, setup.m_commands);
        else EXPECT_TRUE(setup.m_commands.empty());
        EXPECT_STREQ(c.type, e->m_gameConfig->m_gameType);
        EXPECT_EQ(c.planes, setup.m_planesShown != 0);
        EXPECT_EQ(c.mode, setup.m_modeShown != 0);
        EXPECT_EQ(c.settings, setup.m_settingsShown != 0);
        EXPECT_EQ(c.quit, setup.m_quitShown != 0);
    }
}

TEST_F(GameSetup, ControlIdsReachTheirScreens)
{
    const struct {
        int id, code;
        const char* command;
    } cases[] = {
        {200, -2, kBD},
        {201, -2, kDF},
        {202, -2, kAR},
        {203, -2, kG},
        {100, -2, "layout s screen:gamesetup screens.scr:InterfaceHowToPlay"},
        {103, -2, "layout s screen:gamesetup screens.scr:InterfaceHowToPlay"},
        {400, -2, "layout s screen:gamesetup screens.scr:InterfaceScores"},
        {401, -2, kG},
        {500, -2, "layout s screen:gamesetup screens.scr:InterfaceSettings"},
        {601, -2, kG},
        {700, -2, kQuit},
        {803, -2, kG},
        {200, -7, nullptr},
        {104, -2, nullptr},
        {105, -2, nullptr},
        {204, -2, nullptr},
        {299, -2, nullptr},
        {701, -2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        RecordingSetup setup;
        e->m_gameConfig->m_gameType = "tunnix";
        setup.m_pGameConfig = e->m_gameConfig;
        setup.OnNotify(c.id, c.code);
        if (c.command) EXPECT_EQ(std::vector<std::string>{c.command}, setup.m_commands);
        else EXPECT_TRUE(setup.m_commands.empty());
    }
}

TEST_F(GameSetup, OpensOnTheGameTypeOrOnTheScoresAfterANewEntry)
{
    e->m_gameConfig->m_gameType = "dogfight";
    {
        RecordingSetup setup;
        setup.SetRefresh();
        EXPECT_EQ(std::vector<std::string>{kDF}, setup.m_commands);
        EXPECT_EQ(5, setup.m_planeButtons.GetSize());
        EXPECT_EQ(20, setup.m_settingsButtons.GetSize());
    }
    e->m_gameState.m_showScoresOnReturn = 1;
    YHighScore row;
    row.m_name = "Zed";
    row.m_value = "4321";
    row.m_picture = "pic";
    e->m_gameConfig->SetHighScore(1, 2, row);
    RecordingSetup setup;
    setup.SetRefresh();
    EXPECT_EQ(std::vector<std::string>{"layout s screen:gamesetup screens.scr:InterfaceScores"}, setup.m_commands);
    EXPECT_EQ(0, e->m_gameState.m_showScoresOnReturn);
    setup.OnOpen();
    EXPECT_STREQ("Zed", e->m_gameState.m_scoreNames[2]);
    EXPECT_STREQ("4321", e->m_gameState.m_scoreValues[2]);
    EXPECT_STREQ("pic", e->m_gameState.m_scorePictures[2]);
}

TEST_F(GameSetup, ASecondClickOnTheChosenPlaneSwapsItsLivery)
{
    RecordingSetup setup;
    Open(setup);
    ASSERT_NE(nullptr, Plane(setup, 3));
    EXPECT_TRUE(Plane(setup, 3)->IsChecked()) << "sys_plane p40plane";
    EXPECT_FALSE(Plane(setup, 0)->IsChecked());
    setup.OnNotify(303, -2);
    EXPECT_EQ(1, e->m_gameConfig->m_planeSkin);
    EXPECT_EQ(1, Plane(setup, 3)->GetImageSet());
    setup.OnNotify(303, -2);
    EXPECT_EQ(0, e->m_gameConfig->m_planeSkin);
    EXPECT_EQ(0, Plane(setup, 3)->GetImageSet());
    // Another plane keeps the livery it shows.
    setup.OnNotify(300, -2);
    EXPECT_STREQ("biplane", e->m_gameConfig->m_plane);
    EXPECT_EQ(0, e->m_gameConfig->m_planeSkin);
    EXPECT_TRUE(Plane(setup, 0)->IsChecked());
    EXPECT_FALSE(Plane(setup, 3)->IsChecked());
    setup.OnNotify(300, -2);
    EXPECT_EQ(1, e->m_gameConfig->m_planeSkin);
    setup.OnNotify(304, -2);
    EXPECT_STREQ("sigcap231plane", e->m_gameConfig->m_plane);
    EXPECT_EQ(0, e->m_gameConfig->m_planeSkin);
    // The fifth plane's highlight reaches past the screen's edge.
    EXPECT_EQ(658, Plane(setup, 4)->m_highlight.right);
}

TEST_F(GameSetup, PlayAndPracticeStartTheGameOfTheType)
{
    const struct {
        const char* type;
        int id;
        const char* storedType;
        int practice, botLevel;
    } cases[] = {
        {"airrace", 801, "airrace", 0, 1},
        {"tunnix", 802, "tunnix", 1, 0},
        {"nonsense", 801, "balloon", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        RecordingSetup setup;
        setup.m_pGameConfig = e->m_gameConfig;
        e->m_gameConfig->m_gameType = c.type;
        e->m_gameConfig->m_levelIndex = 3;
        // A map that does not exist: the round does not load.
        e->m_gameConfig->m_map = "NoSuchMap";
        setup.OnNotify(c.id, -2);
        EXPECT_STREQ(c.storedType, e->m_gameConfig->m_gameType);
        EXPECT_EQ(0, e->m_gameConfig->m_levelIndex);
        EXPECT_EQ(c.practice, e->m_gameConfig->m_practice);
        EXPECT_EQ(c.botLevel, e->m_botLevel);
        EXPECT_EQ(c.botLevel, e->m_gameState.m_pilotTeaser);
    }
    EXPECT_EQ(0, YLayoutGameSetup::ModeIndex("nonsense"));
    EXPECT_EQ(3, YLayoutGameSetup::ModeIndex("tunnix"));
}

TEST_F(GameSetup, EscapeLeadsToTheQuitScreenAndOutWhichSavesTheSettings)
{
    ASSERT_NE(nullptr, e->m_interpreter);
    const ScratchFolder folder(ScratchFolder::Enter);
    RecordingSetup setup;
    Open(setup);
    YDC dc;
    e->m_interpreter->m_escapeRequest = true;
    setup.Draw(&dc);
    EXPECT_EQ(std::vector<std::string>{kQuit}, setup.m_commands);
    EXPECT_FALSE(e->m_interpreter->m_escapeRequest);
    EXPECT_TRUE(Drain().empty());
    // Escape again on the quit screen: out.
    e->m_interpreter->m_escapeRequest = true;
    setup.Draw(&dc);
    std::vector<UINT> posted = Drain();
    EXPECT_EQ(std::vector<UINT>{WM_CLOSE}, posted);
    EXPECT_NE("", folder.Read("config.cfg")) << "the settings written on the way out";
}

// Help is switched to by its button's own command: the old page closes and
// Escape there does nothing until a game page is shown again.
// Escape on a page a control switched to (help) goes back to the game
// page, as the page's Back does; on the game page it closes the game.
TEST_F(GameSetup, EscapeGoesBackFromAPageAControlSwitchedTo)
{
    ASSERT_NE(nullptr, e->m_interpreter);
    RecordingSetup setup;
    Open(setup);
    ASSERT_NE(0, setup.m_modeShown);
    setup.OnClose();
    setup.m_commands.clear();
    YDC dc;
    e->m_interpreter->m_escapeRequest = true;
    setup.Draw(&dc);
    EXPECT_EQ(std::vector<std::string>{kBD}, setup.m_commands) << "back to the game page";
    EXPECT_FALSE(e->m_interpreter->m_escapeRequest) << "the request is used up";
    EXPECT_TRUE(Drain().empty());
    setup.OnNotify(YLayoutGameSetup::IdHelpBack, -2);
    setup.m_commands.clear();
    e->m_interpreter->m_escapeRequest = true;
    setup.Draw(&dc);
    EXPECT_EQ(std::vector<std::string>{kQuit}, setup.m_commands);
}

TEST_F(GameSetup, TheQuitScreenEndsOnAClickOrAfterThirtySeconds)
{
    // Out of the game, the settings are saved in the current folder.
    const ScratchFolder folder(ScratchFolder::Enter);
    {
        RecordingSetup setup;
        Open(setup);
        YDC dc;
        setup.ShowScreen("quit2");
        platform::Clock::Advance(29990);
        setup.Draw(&dc);
        EXPECT_TRUE(Drain().empty());
        platform::Clock::Advance(20);
        setup.Draw(&dc);
        EXPECT_EQ(std::vector<UINT>{WM_CLOSE}, Drain());
    }
    RecordingSetup setup;
    Open(setup);
    setup.OnLButtonDown(0, 5, 5);
    EXPECT_TRUE(Drain().empty()) << "not on a mode screen";
    setup.ShowScreen("quit2");
    setup.OnLButtonDown(0, 5, 5);
    EXPECT_EQ(std::vector<UINT>{WM_CLOSE}, Drain());
    // Practice shows the balloon screen, where Escape does nothing.
    setup.ShowScreen("practice");
    setup.m_quitShown = 0;
    setup.m_commands.clear();
    e->m_interpreter->m_escapeRequest = true;
    YDC dc;
    setup.Draw(&dc);
    EXPECT_TRUE(setup.m_commands.empty());
}

TEST_F(GameSetup, HelpOpensTheFileOnlyWhenItIsThere)
{
    const ScratchFolder scratch;
    const std::string folder = scratch.Path();
    e->m_gameConfig->m_dataDir = folder.c_str();
    platform::ResetShellExecutes();
    RecordingSetup setup;
    setup.m_pGameConfig = e->m_gameConfig;
    setup.OnNotify(600, -2);
    EXPECT_EQ(0, platform::ShellExecuteCount());
    std::ofstream(folder + "/DU DURIZOV.avi") << "film";
    setup.OnNotify(600, -2);
    EXPECT_EQ(1, platform::ShellExecuteCount());
    EXPECT_NE(nullptr, strstr(platform::LastShellExecute(), "DU DURIZOV.avi"));
    EXPECT_EQ(std::vector<UINT>{WM_PAINT}, Drain());
}

// ------------------------------------------------------------------ settings

TEST_F(GameSetup, SettingsClicksChangeThePendingValues)
{
    YGameState& s = e->m_gameState;
    RecordingSetup setup;
    Open(setup);
    s.m_settingsDisplay = 0;
    s.m_settingsDetail = 1;
    const struct {
        int id;
        int display, detail, joystick;
        bool displayChanged, joystickChanged;
    } cases[] = {
        {503, 1, 1, 0, true, false},  {510, 1, 2, 0, true, false},  {511, 1, 1, 0, true, false},
        {512, 1, 0, 0, true, false},  {502, 0, 0, 0, true, false},  {580, 0, 0, 1, false, true},
        {580, 0, 0, 0, false, true},
    };
    int joystickBefore = s.m_settingsJoystick;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        setup.m_displayChanged = 0;
        setup.m_joystickChanged = 0;
        setup.OnNotify(c.id, -2);
        EXPECT_EQ(c.display, s.m_settingsDisplay);
        EXPECT_EQ(c.detail, s.m_settingsDetail);
        EXPECT_EQ(c.joystick ^ joystickBefore, s.m_settingsJoystick);
        EXPECT_EQ(c.displayChanged, setup.m_displayChanged != 0);
        EXPECT_EQ(c.joystickChanged, setup.m_joystickChanged != 0);
    }
    // A value clicked again is no change.
    setup.m_displayChanged = 0;
    setup.OnNotify(512, -2);
    EXPECT_EQ(0, setup.m_displayChanged);
}

TEST_F(GameSetup, WindowedNeedsADriverThatRendersInAWindow)
{
    RecordingSetup setup;
    Open(setup);
    ASSERT_EQ(2, setup.m_drivers.GetSize());
    setup.m_selectedDriver = 1;
    e->m_gameState.m_settingsDisplay = 1;
    setup.m_displayChanged = 0;
    setup.OnNotify(502, -2);
    EXPECT_EQ(1, e->m_gameState.m_settingsDisplay) << "full screen kept";
    EXPECT_EQ(1, setup.m_displayChanged) << "still marked";
}

TEST_F(GameSetup, DriverRowsCycleBothWaysAndNeedMatchingLists)
{
    RecordingSetup setup;
    Open(setup);
    YWinFontButton* driver = nullptr;
    for (int i = 0; i < setup.m_settingsButtons.GetSize(); ++i)
        if (setup.m_settingsButtons[i]->GetWindowId() == 540) driver = setup.m_settingsButtons[i];
    ASSERT_NE(nullptr, driver);
    CString name;
    setup.m_selectedDriver = 0;
    e->m_gameState.m_settingsDisplay = 0;
    setup.OnNotify(540, -5);  // backwards from the first: the last
    EXPECT_EQ(1, setup.m_selectedDriver);
    driver->GetName(name);
    EXPECT_STREQ("Accelerator", name);
    EXPECT_EQ(1, e->m_gameState.m_settingsDisplay) << "that driver needs the full screen";
    setup.OnNotify(540, -2);  // forwards from the last: the first
    EXPECT_EQ(0, setup.m_selectedDriver);
    driver->GetName(name);
    EXPECT_STREQ("Primary", name);

    // Lists of different lengths: no records, and nothing to cycle to.
    m_drivers.m_extraName = true;
    setup.SelectCurrentDriver();
    EXPECT_EQ(0, setup.m_drivers.GetSize());
    setup.GetSelectedDriverName(name);
    EXPECT_STREQ("Unknown Error", name);
    setup.CycleDriver(false);
    setup.CycleDriver(true);
    EXPECT_EQ(0, setup.m_selectedDriver);
    // Applying then asks for the primary driver: a zero GUID.
    memset(e->m_configData->m_graphics->m_driverGuid, 0x5A, 16);
    setup.m_displayChanged = 1;
    e->m_gameState.m_settingsDisplay = 0;
    setup.ApplySettings();
    const BYTE zero[16] = {};
    EXPECT_EQ(0, memcmp(zero, e->m_configData->m_graphics->m_driverGuid, 16));
    EXPECT_EQ(0, e->m_configData->m_graphics->m_fullScreen);
}

TEST_F(GameSetup, ApplyingWritesTheChoicesToTheSettings)
{
    ASSERT_NE(nullptr, e->m_configData->m_sound);
    RecordingSetup setup;
    Open(setup);
    e->m_configData->m_sound->m_music = 0;
    e->m_gameState.m_settingsMusic = 0;
    setup.OnNotify(520, -2);
    EXPECT_EQ(0, e->m_configData->m_sound->m_music) << "only on leaving";
    EXPECT_EQ(1, e->m_gameState.m_settingsMusic);
    e->m_gameState.m_settingsDisplay = 1;
    setup.m_displayChanged = 1;
    setup.m_selectedDriver = 1;
    e->m_gameState.m_settingsDetail = 0;
    setup.OnNotify(501, -2);
    EXPECT_EQ(1, e->m_configData->m_sound->m_music);
    EXPECT_EQ(1, e->m_configData->m_graphics->m_fullScreen);
    EXPECT_EQ(2u, reinterpret_cast<GUID*>(e->m_configData->m_graphics->m_driverGuid)->Data1);
    EXPECT_EQ(0, e->m_gameConfig->GetDetailSetting());
    EXPECT_EQ(0, setup.m_displayChanged);
    EXPECT_EQ(0, setup.m_musicChanged);
    // Music off stops the jukebox at once.
    ASSERT_NE(nullptr, e->m_jukebox);
    setup.OnNotify(521, -2);
    EXPECT_EQ(-1, e->m_jukebox->GetCurrentTrack());
    EXPECT_EQ(0, e->m_gameState.m_settingsMusic);
}

TEST_F(GameSetup, BindingTakesTheKeyOfTheKeyMessage)
{
    RecordingSetup setup;
    Open(setup);
    // A quick tap: the key is up again in the device's state.
    PostKey(DIK_Q);
    setup.OnNotify(550, -2);
    EXPECT_EQ(DIK_Q, KeyOf("tright"));
    ASSERT_GE(setup.m_commands.size(), 2u);
    EXPECT_EQ(YLayoutGameSetup::kHitKeyCommand, setup.m_commands.front());
    EXPECT_EQ(YLayoutGameSetup::kEndKeyCommand, setup.m_commands.back());
    // A key another command has: the two swap.
    PostKey(DIK_SPACE);
    setup.OnNotify(551, -2);
    EXPECT_EQ(DIK_SPACE, KeyOf("tleft"));
    EXPECT_EQ(DIK_LEFT, KeyOf("fire"));
    // The throttle and escape keys are refused; the dialog waits on.
    setup.m_commands.clear();
    PostKey(DIK_ESCAPE);
    PostKey(DIK_A);
    PostKey(DIK_W);
    setup.OnNotify(550, -2);
    EXPECT_EQ(DIK_W, KeyOf("tright"));
    EXPECT_EQ(DIK_ESCAPE, KeyOf("escape"));
    EXPECT_EQ(2, std::count(setup.m_commands.begin(), setup.m_commands.end(),
                            std::string(YLayoutGameSetup::kInvalidKeyCommand)));
    EXPECT_FALSE(setup.IsKeyAllowed(DIK_A));
    EXPECT_TRUE(setup.IsKeyAllowed(DIK_W + 1));
    // The button shows the key's name.
    for (int i = 0; i < setup.m_settingsButtons.GetSize(); ++i) {
        YWinFontButton* button = setup.m_settingsButtons[i];
        if (button->GetWindowId() != 550) continue;
        CString text;
        button->GetName(text);
        EXPECT_STREQ(YInputObj::KeyCodeToName(DIK_W), text);
    }
}

// Whatever key of the keyboard is pressed in the binding dialog, the key
// bound is one whose line in "config.cfg" reads back as that key; a key
// without a name, or whose line would not, is refused and the dialog waits
// for the next (W here).
TEST_F(GameSetup, EveryKeyTheDialogTakesHasANameThatReadsBack)
{
    RecordingSetup setup;
    Open(setup);
    ScratchFolder folder;
    const std::string path = folder / "bindings.cfg";
    // Turn right's line as "config.cfg" keeps it.
    auto savedLine = [&]() {
        {
            CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
            m_input->m_settings.WriteScript(file);
            file.Close();
        }
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line))
            if (line.find("\"tright\"") != std::string::npos) return line.substr(0, line.find('\r'));
        return std::string();
    };
    int keys = 0;
    for (int scancode = 0; scancode < 512; ++scancode) {
        int virtualKey = 0, code = 0;
        if (!platform::KeyCodesFromScancode(scancode, virtualKey, code)) continue;
        ++keys;
        SCOPED_TRACE(code);
        PostKey(code);
        PostKey(DIK_W);
        setup.OnNotify(550, -2);
        Drain();
        const int bound = KeyOf("tright");
        // The line read by the interpreter, as at the next start.
        const std::string line = savedLine();
        m_input->GetCommandByName("tright")->m_key = -1;
        YString output;
        e->m_interpreter->ExecuteCommand(line.c_str(), &output);
        EXPECT_EQ(bound, KeyOf("tright")) << line;
        if (bound != code) {
            EXPECT_EQ(DIK_W, bound) << "refused, the next key";
        }
    }
    EXPECT_GT(keys, 100);
    // Pause has no name: refused.
    PostKey(DIK_PAUSE);
    PostKey(DIK_F);
    setup.OnNotify(555, -2);
    EXPECT_EQ(DIK_F, KeyOf("fire"));
}

TEST_F(GameSetup, ClosingTheWindowEndsTheBindingWait)
{
    RecordingSetup setup;
    Open(setup);
    PostMessage(nullptr, WM_CLOSE, 0, 0);
    setup.OnNotify(550, -2);
    EXPECT_EQ(DIK_RIGHT, KeyOf("tright")) << "nothing bound";
    EXPECT_EQ(std::vector<UINT>{WM_CLOSE}, Drain()) << "the main loop still gets it";
    PostQuitMessage(3);
    setup.OnNotify(550, -2);
    EXPECT_EQ(std::vector<UINT>{WM_QUIT}, Drain());
    // Nothing queued and no display: the wait ends at once.
    YGraphics* graphics = e->m_graphics;
    e->m_graphics = nullptr;
    setup.OnNotify(550, -2);
    e->m_graphics = graphics;
    EXPECT_EQ(DIK_RIGHT, KeyOf("tright"));
}

TEST_F(GameSetup, KeyButtonsShowABlankForAnUnboundCommand)
{
    RecordingSetup setup;
    EXPECT_STREQ(" ", setup.GetBindingKeyName("autolevel"));
    EXPECT_STREQ(YInputObj::KeyCodeToName(DIK_SPACE), setup.GetBindingKeyName("fire"));
}

}  // namespace

namespace {

// A quoted layout text names each bound command's key by "{command}": the
// help, how-to-play and "Get ready" texts follow a key bound in Settings.
TEST_F(GameSetup, QuotedTextsNameTheKeysAsBoundNow)
{
    RecordingSetup setup;
    Open(setup);
    PostKey(DIK_J);
    setup.OnNotify(551, -2);  // "tleft", rebound as the player does
    ASSERT_EQ(DIK_J, KeyOf("tleft"));
    const CString left((const char*)YInputObj::KeyCodeToName(DIK_J));
    const CString right((const char*)YInputObj::KeyCodeToName(DIK_RIGHT));
    const CString fire((const char*)YInputObj::KeyCodeToName(DIK_SPACE));
    const struct {
        const char* script;
        CString shown;
    } rows[] = {
        {"\"hold {tleft} or {tright}\"", "hold " + left + " or " + right},
        {"\"{fire}{fire}\"", fire + fire},
        {"\"{tleft}\"", left},
        // Not a command, an empty name, a brace left open: kept as written.
        {"\"{nothing} and {tleft}\"", "{nothing} and " + left},
        {"\"{} {tright\"", "{} {tright"},
        {"\"a } b {\"", "a } b {"},
        {"\"no keys here\"", "no keys here"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        EXPECT_STREQ(row.shown, setup.ResolveText(row.script, nullptr));
    }
    // A command with no key left says so, as its settings button would.
    m_input->GetCommandByName("fire")->m_key = -1;
    EXPECT_STREQ(YInputObj::KeyCodeToName(-1), setup.ResolveText("\"{fire}\"", nullptr));
}

// The sample take-off texts of Help and How to play say how to end the
// climb: after the nose-up key that lifts the plane off, each names the
// nose-down key as bound. Told only to hold nose-up, a player climbs on into
// the haze, where the rings and balloons below no longer show.
TEST_F(GameSetup, TheTakeOffTextsNameTheKeyThatLevelsTheClimb)
{
    std::ifstream file(std::string(RCV_TESTS_DIR) + "/../data/screens/screens.scr");
    std::stringstream script;
    script << file.rdbuf();
    const std::string all = script.str();
    std::vector<std::string> texts;
    const std::regex takeOff(R"(bstring\(("Take off:[^"]*"))");
    for (std::sregex_iterator it(all.begin(), all.end(), takeOff), end; it != end; ++it) texts.push_back((*it)[1]);
    ASSERT_EQ(2u, texts.size()) << "Help's and How to play's";
    // "Get ready" draws the included piece's lines one under another.
    std::ifstream piece(std::string(RCV_TESTS_DIR) + "/../data/screens/common.scr");
    std::stringstream pieces;
    pieces << piece.rdbuf();
    const std::string common = pieces.str();
    const size_t from = common.find("\ntakeoff\n");
    ASSERT_NE(std::string::npos, from) << "the take-off piece";
    const std::string block = common.substr(from, common.find("\n}", from) - from);
    const std::regex line(R"re(cstring\("([^"]*)")re");
    std::string getReady;
    for (std::sregex_iterator it(block.begin(), block.end(), line), end; it != end; ++it) getReady += (*it)[1].str() + " ";
    texts.push_back("\"" + getReady + "\"");
    Bind("ldown", DIK_DOWN);  // the sample keys
    Bind("lup", DIK_UP);
    RecordingSetup setup;
    Open(setup);
    PostKey(DIK_K);
    setup.OnNotify(554, -2);  // "lup", rebound as the player does
    ASSERT_EQ(DIK_K, KeyOf("lup"));
    const std::string down((const char*)YInputObj::KeyCodeToName(DIK_K));
    const std::string up((const char*)YInputObj::KeyCodeToName(KeyOf("ldown")));
    for (const std::string& text : texts) {
        const std::string shown((const char*)setup.ResolveText(text.c_str(), nullptr));
        SCOPED_TRACE(shown);
        const size_t liftOff = shown.find(up);
        ASSERT_NE(std::string::npos, liftOff) << "the lift-off key";
        EXPECT_NE(std::string::npos, shown.find(" " + down + " ", liftOff)) << "the levelling key, after it";
    }
}

}  // namespace
