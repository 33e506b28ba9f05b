/*
 * Runs the setup pages shown before a round: each mode's page with its plane picker, and the
 * scores, settings, help, how-to-play and quit pages. ShowScreen runs a layout command and sets
 * the flags (m_modeShown, m_planesShown, m_settingsShown, m_quitShown) that OnOpen, Draw and the
 * Escape handling read to know which page is up. SetRefresh caches the engine's config pointers,
 * builds the plane buttons and picks the first page from the return flags held in the game state.
 * OnOpen then parents the buttons, restores the chosen plane and skin and fills the mode
 * description. Draw paints the buttons and the highlight frame, handles Escape and fires the quit
 * deadline, and ResolveValue evaluates the layout's value words.
 */
#include "frontend/YLayoutGameSetup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/YCommandInterpreter.h"
#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "foundation/YConfigData.h"
#include "foundation/YDataCollection.h"
#include "foundation/YGraphicsData.h"
#include "frontend/YAppInterfaceFactory.h"
#include "frontend/YJukeBox.h"
#include "frontend/YLayoutWords.h"
#include "graphics2d/YDXDrawDrivers.h"
#include "graphics2d/YDXSurface.h"
#include "gui/YDC.h"
#include "gui/YInterfaceMgr.h"
#include "gui/YLayoutGroup.h"
#include "gui/YMIButton.h"
#include "gui/YToolTipCtrl.h"
#include "gui/YWinFontButton.h"
#include "input/YInputObj.h"
#include "input/YInputObjCommand.h"
#include "renderer/YGraphics.h"
#include "sound/YSoundData.h"

IMPLEMENT_DYNAMIC(YLayoutGameSetup, YAppLayout)

const char* const YLayoutGameSetup::kHitKeyCommand = "layout s keydialog screens.scr:InterfaceHitKeyDialog";
const char* const YLayoutGameSetup::kInvalidKeyCommand = "layout s keydialog screens.scr:InterfaceInvalidKey";
const char* const YLayoutGameSetup::kEndKeyCommand = "layout e keydialog screens.scr:InterfaceHitKeyDialog";
const char* const YLayoutGameSetup::kDisplayFailedMessage =
    "Error: Could not initialize the 3D accelerator\n  This can occur for many reasons..\n\n  You can attempt to "
    "correct the problem by:\n  1.  Switching your desktop to 16-bit color depth.\n  2.  Running the game in Full "
    "Screen mode.\n          (set gfx_fullscreen = 1 in your default.cfg file)\n  3.  Rebooting your system.\n  4.  "
    "Make sure the latest video drivers are installed.\n";
const char* const YLayoutGameSetup::kHelpFileName = "DU DURIZOV.avi";
const char* const YLayoutGameSetup::kHighlightImage = "Interface:waypoint_highlight_on";
const char* const YLayoutGameSetup::kMenuTrack = "Interface:Menu-loop";

namespace {

// Positions here are mode indexes: ModeIndex, ShowModeDescription, the interfaceepisode value and
// the mode button ids all count in this order, and kDescriptions follows it too.
const char* const kGameTypes[] = {"balloon", "dogfight", "airrace", "tunnix"};

struct ScreenCommand {
    const char* name;
    const char* command;
};
// These names match kGameTypes' spellings, because ShowScreen stores a row's name as the config's
// game type and ModeIndex compares it case-sensitively.
const ScreenCommand kModeScreens[] = {
    {"balloon", "layout s screen:gamesetup screens.scr:InterfaceGameBD"},
    {"dogfight", "layout s screen:gamesetup screens.scr:InterfaceGameDF"},
    {"airrace", "layout s screen:gamesetup screens.scr:InterfaceGameAR"},
    {"tunnix", "layout s screen:gamesetup screens.scr:InterfaceGameG"},
};
// Matched without regard to case, like the mode rows.
const ScreenCommand kOtherScreens[] = {
    {"Scores", "layout s screen:gamesetup screens.scr:InterfaceScores"},
    {"Settings", "layout s screen:gamesetup screens.scr:InterfaceSettings"},
    {"Help", "layout s screen:gamesetup screens.scr:InterfaceHelp"},
    {"HowToPlay", "layout s screen:gamesetup screens.scr:InterfaceHowToPlay"},
};
const char* const kQuitCommand = "layout s screen:gamesetup screens.scr:InterfaceQuit3";

// x and y place the button, highlight is the rectangle Draw frames while the plane is chosen, and
// images holds each skin set's off and on pictures.
struct PlaneRow {
    const char* key;
    int x, y;
    RECT highlight;
    const char* images[2][2];  // set, off/on
    const char* tip;
};
// Row order gives the button ids: row i gets IdPlaneFirst + i, and OnNotify maps a click back to
// the row through the same offset.
const PlaneRow kPlanes[YLayoutGameSetup::kPlaneCount] = {
    {"biplane", 211, 39, {206, 19, 311, 139},
     {{"Interface3:plane01_off", "Interface3:plane01_on"}, {"Interface3:plane01b_off", "Interface3:plane01b_on"}},
     "Stall: Low, Turn Rate: High, Max Speed: Low"},
    {"corsair_plane", 297, 35, {295, 20, 397, 135},
     {{"Interface3:plane02_off", "Interface3:plane02_on"}, {"Interface3:plane02b_off", "Interface3:plane02b_on"}},
     "Stall: Med, Turn Rate: High, Max Speed: Med"},
    {"f15plane", 388, 39, {386, 19, 488, 139},
     {{"Interface3:plane03_off", "Interface3:plane03_on"}, {"Interface3:plane03b_off", "Interface3:plane03b_on"}},
     "Stall: High, Turn Rate: Low, Max Speed: High"},
    {"p40plane", 477, 38, {475, 18, 577, 138},
     {{"Interface3:plane04_off", "Interface3:plane04_on"}, {"Interface3:plane04b_off", "Interface3:plane04b_on"}},
     "Stall: Med, Turn Rate: Med, Max Speed: Med"},
    {"sigcap231plane", 558, 34, {556, 19, 658, 134},
     {{"Interface3:plane05_off", "Interface3:plane05_on"}, {"Interface3:plane05b_off", "Interface3:plane05b_on"}},
     "Stall: High, Turn Rate: High, Max Speed: Med"},
};

const char* const kDescriptions[] = {
    "Compete against both the clock AND your opponent in Part One to see how many paint balloons you can find and "
    "collect. Some are easier to get than others!\n\nIn Part Two, it's time to drop those balloons onto targets to "
    "see who can get the most points. But don't waste balloons...you get extra points for every one you don't "
    "drop!",
    "It's a classic game of wits and skill as you compete in a one-on-one dogfight against your opponent!\n\nYour "
    "RC plane has been equipped with a miniature BB gun. Can you score five hits on your opponent before they can "
    "do the same to you? Ammo and other power-ups can help you along the way...if you can find them.",
    "Thread the rings over rolling hills, woods and a shining lake on your way to the finish line in this "
    "heart-pounding race in the air!\n\nUse an array of offensive power-ups against your opponents in order to gain "
    "the advantage! Can you get to the next waypoint before time runs out?",
    "Your Mission: Collect Tunnix balls and score points by taking them to the goal in this sports "
    "competition.\n\nIf your opponent is carrying Tunnixes you can steal them, but watch out, they can steal them "
    "from you as well! Score more Tunnix points than your opponent before time runs out!",
};

// A null on either side never matches.
bool Is(const char* a, const char* b) { return a && b && _stricmp(a, b) == 0; }

YGameObjects* Engine() { return YGameObjects::Existing(); }

// Adds through unsigned integers, so an overflowing sum wraps round instead of being signed
// overflow.
int Add(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// s_drivers replaces the system catalogue while it is set; Drivers falls back to s_systemDrivers,
// so setting it to null restores the system one.
YLayoutGameSetup::DriverCatalogue s_systemDrivers;
YLayoutGameSetup::DriverCatalogue* s_drivers = nullptr;

}  // namespace

// ------------------------------------------------------------------ drivers

void YLayoutGameSetup::DriverCatalogue::Names(CStringArray& out) { YDXDrawDrivers::GetDriverNames(out); }
void YLayoutGameSetup::DriverCatalogue::Descriptions(CStringArray& out)
{
    // The system catalogue's methods forward straight to YDXDrawDrivers.
    YDXDrawDrivers::GetDriverDescriptions(out);
}
GUID YLayoutGameSetup::DriverCatalogue::Guid(const char* name) { return YDXDrawDrivers::GetDriverGuid(name); }
bool YLayoutGameSetup::DriverCatalogue::CanRenderWindowed(const GUID& guid)
{
    return YDXDrawDrivers::CanRenderWindowed(guid);
}
bool YLayoutGameSetup::DriverCatalogue::CanRenderWindowedByName(const char* description)
{
    return YDXDrawDrivers::CanRenderWindowedByName(description);
}
void YLayoutGameSetup::SetDriverCatalogue(DriverCatalogue* catalogue) { s_drivers = catalogue; }
YLayoutGameSetup::DriverCatalogue* YLayoutGameSetup::Drivers() { return s_drivers ? s_drivers : &s_systemDrivers; }

// ------------------------------------------------------------------ life

YLayoutGameSetup::YLayoutGameSetup()
    : m_pGameConfig(nullptr), m_pConfigData(nullptr), m_musicChanged(0), m_joystickChanged(0), m_displayChanged(0),
      m_settingsShown(0), m_selectedDriver(0), m_planesShown(0), m_modeShown(0), m_quitShown(0), m_quitDeadline(0)
{
    YGameObjects* engine = Engine();
    // Building the layout clears the jukebox and starts the menu loop in track slot 0.
    if (engine && engine->m_jukebox) {
        engine->m_jukebox->Clear();
        engine->m_jukebox->SetTrack(0, kMenuTrack);
        engine->m_jukebox->Play(0);
    }
}

YLayoutGameSetup::~YLayoutGameSetup()
{
    // The layout deletes the plane buttons it made.
    DestroyPlaneButtons();
    DestroySettingsButtons();
    ClearDriverList();
}

int YLayoutGameSetup::ModeIndex(const char* gameType)
{
    // A null or unknown type gives 0, the balloon mode.
    for (int i = 0; i < 4; ++i)
        if (gameType && strcmp(gameType, kGameTypes[i]) == 0) return i;
    return 0;
}

CString YLayoutGameSetup::CurrentGameType()
{
    // Without a config the balloon page is the default.
    return m_pGameConfig ? CString((const char*)m_pGameConfig->m_gameType) : CString("balloon");
}

// ------------------------------------------------------------------ messages

void YLayoutGameSetup::OnLButtonDown(int flags, int x, int y)
{
    YWindow::OnLButtonDown(flags, x, y);
    // While the quit page is up, a click quits at once instead of waiting for the deadline.
    if (m_quitShown) QuitGame();
}

void YLayoutGameSetup::OnKeyDown(int key, int repeat, int keyFlags)
{
    YWindow* box = FindChildById(IdNameBox);
    // Return in the focused name box disables the box; the key still goes on to the base handler.
    if (box && box->HasFocus(false) && key == VK_RETURN) box->SetStyle(box->GetStyle() | kDisabledStyle);
    YWindow::OnKeyDown(key, repeat, keyFlags);
}

void YLayoutGameSetup::OnNotify(int id, int code)
{
    // The options page replaces this layout: the choices not yet applied go
    // along, as Done takes them, and its Back comes to the settings again.
    if (id == IdOptions && code == kNotifyClicked) {
        ApplySettings();
        if (YGameObjects* engine = Engine()) engine->m_gameState.m_showSettingsOnReturn = 1;
    }
    // The base handler runs first. Ids are then routed by range, and those handlers filter the
    // notify code themselves; ids outside the ranges act only on clicks.
    YLayout::OnNotify(id, code);
    if (id >= 400 && id <= 499) OnScoresCommand(id, code);
    else if (id >= 500 && id <= 599) OnSettingsCommand(id, code);
    else if (id >= 600 && id <= 699) OnHelpCommand(id, code);
    else if (id >= 800 && id <= 899) OnPlayCommand(id, code);
    else if (id >= 700 && id <= 702) OnQuitCommand(id, code);
    else if (code != kNotifyClicked) return;
    else if (id >= IdHowToPlayFirst && id <= IdHowToPlayLast) ShowScreen("HowToPlay");
    else if (id >= IdModeFirst && id <= IdModeLast) ShowScreen(kGameTypes[id - IdModeFirst]);
    else if (id >= IdPlaneFirst && id <= IdPlaneLast) {
        // CyclePlaneSkin runs before SelectPlane because it compares against the plane still
        // stored, which tells a second click on the chosen plane from a first click on another.
        CyclePlaneSkin(kPlanes[id - IdPlaneFirst].key);
        SelectPlane(kPlanes[id - IdPlaneFirst].key);
    }
}

void YLayoutGameSetup::OnQuitCommand(int id, int code)
{
    // The quit button opens the quit page.
    if (id == IdQuit && code == kNotifyClicked) ShowScreen("quit2");
}

void YLayoutGameSetup::OnHelpCommand(int id, int code)
{
    if (code != kNotifyClicked) return;
    // Help opens the help file; its Back returns to the current game type's page.
    if (id == IdHelp) OpenHelpFile();
    else if (id == IdHelpBack) ShowScreen(CurrentGameType());
}

void YLayoutGameSetup::OnScoresCommand(int id, int code)
{
    if (code != kNotifyClicked) return;
    if (id == IdScores) ShowScreen("Scores");
    else if (id == IdScoresBack) ShowScreen(CurrentGameType());
}

void YLayoutGameSetup::OnPlayCommand(int id, int code)
{
    if (code != kNotifyClicked) return;
    // Play and practice both go through StartRound; Back returns to the game type's page.
    if (id == IdPlay) StartRound(false);
    else if (id == IdPractice) StartRound(true);
    else if (id == IdPlayBack) ShowScreen(CurrentGameType());
}

// ------------------------------------------------------------------ screens

void YLayoutGameSetup::ShowScreen(const char* name)
{
    if (!name) return;
    // Each call with a name clears m_modeShown and only a mode page sets it again, so Escape asks
    // to quit only from a mode page.
    m_modeShown = 0;
    for (const ScreenCommand& row : kModeScreens)
        if (Is(name, row.name)) {
            // Showing a mode page also chooses that mode for the next round.
            if (m_pGameConfig) m_pGameConfig->m_gameType = row.name;
            ExecuteCommand(row.command);
            m_planesShown = 1;
            m_modeShown = 1;
            return;
        }
    // Practice shows the balloon page and sets the balloon type but leaves m_modeShown clear, so
    // Escape there does not lead to the quit page.
    if (Is(name, "practice")) {
        if (m_pGameConfig) m_pGameConfig->m_gameType = "balloon";
        ExecuteCommand(kModeScreens[0].command);
        m_planesShown = 1;
        return;
    }
    for (const ScreenCommand& row : kOtherScreens)
        if (Is(name, row.name)) {
            // These pages hide the plane buttons; of them only Settings sets its flag.
            ShowPlaneButtons(false);
            ExecuteCommand(row.command);
            if (Is(name, "Settings")) m_settingsShown = 1;
            return;
        }
    if (Is(name, "quit2")) {
        ShowPlaneButtons(false);
        ExecuteCommand(kQuitCommand);
        m_quitShown = 1;
        // The quit page closes the game once kQuitDelayMs has passed, checked in Draw, or sooner
        // on a click or Escape.
        m_quitDeadline = GetTickCount() + kQuitDelayMs;
    }
}

void YLayoutGameSetup::SetRefresh()
{
    YGameObjects* engine = Engine();
    // The config pointers are taken afresh on each refresh; the other methods treat a null one as
    // no config.
    m_pGameConfig = engine ? engine->m_gameConfig : nullptr;
    m_pConfigData = engine ? engine->m_configData : nullptr;
    YAppLayout::SetRefresh();
    BuildSettingsScreen();
    for (int i = 0; i < kPlaneCount; ++i) {
        const PlaneRow& row = kPlanes[i];
        // SetRefresh makes the buttons and m_planeButtons keeps them; they become the layout's
        // children only in OnOpen.
        YMIButton* button = new YMIButton(row.x, row.y);
        button->m_highlight = row.highlight;
        button->SetWindowId(IdPlaneFirst + i);
        // The set index is the skin number CyclePlaneSkin stores in m_planeSkin; each set lists
        // its off, on, on and off pictures.
        button->SetImageSet(0, row.images[0][0], row.images[0][1], row.images[0][1], row.images[0][0]);
        button->SetImageSet(1, row.images[1][0], row.images[1][1], row.images[1][1], row.images[1][0]);
        m_planeButtons.Add(button);
        YToolTipCtrl* tip = new YToolTipCtrl(RGB(28, 40, 20));
        tip->Create(button, 0);
        tip->AddTip(button, row.tip, 0, 0);
    }
    // Return flags are checked scores first, then settings, and each is cleared when used so a
    // later refresh goes back to the game type's page.
    if (engine && engine->m_gameState.m_showScoresOnReturn) {
        engine->m_gameState.m_showScoresOnReturn = 0;
        ShowScreen("Scores");
    } else if (engine && engine->m_gameState.m_showSettingsOnReturn) {
        engine->m_gameState.m_showSettingsOnReturn = 0;
        ShowScreen("Settings");
    } else {
        ShowScreen(CurrentGameType());
    }
    // An Escape left pending before the refresh is dropped so that Draw does not act on it for the
    // new page.
    if (engine && engine->m_interpreter) engine->m_interpreter->m_escapeRequest = false;
}

void YLayoutGameSetup::StoreScoreTexts()
{
    YGameObjects* engine = Engine();
    if (!engine || !m_pGameConfig) return;
    // Copies the current mode's rows into the game state's texts, as the game layout's refresh
    // does.
    const int mode = ModeIndex(m_pGameConfig->m_gameType);
    for (int rank = 0; rank < YGameState::ScoreRows; ++rank) {
        YHighScore entry;
        m_pGameConfig->GetHighScore(mode, rank, entry);
        engine->m_gameState.m_scoreNames[rank] = (const char*)entry.m_name;
        engine->m_gameState.m_scoreValues[rank] = (const char*)entry.m_value;
        engine->m_gameState.m_scorePictures[rank] = (const char*)entry.m_picture;
    }
}

void YLayoutGameSetup::OnOpen()
{
    StoreScoreTexts();
    // The plane buttons join the layout first: the first open comes before
    // they were ever its children, and the choice is found among them.
    for (int i = 0; i < m_planeButtons.GetSize(); ++i)
        if (m_planeButtons[i]->GetParent() != this) m_planeButtons[i]->SetParent(this);
    if (m_pGameConfig) {
        const CString plane = (const char*)m_pGameConfig->m_plane;
        // Selecting the stored plane checks its button and applies the stored skin.
        SelectPlane(plane);
    }
    UpdatePlaneButtons();
    ShowModeDescription();
    for (int i = 0; i < m_settingsButtons.GetSize(); ++i) m_settingsButtons[i]->SetParent(this);
    // Settings buttons are shown only while the settings page is up.
    ShowSettingsButtons(m_settingsShown != 0);
    for (int i = 0; i < m_planeButtons.GetSize(); ++i) {
        m_planeButtons[i]->UseImageSet(-1, this);
    }
    // Visibility follows the page ShowScreen last chose.
    ShowPlaneButtons(m_planesShown != 0);
}

void YLayoutGameSetup::OnClose()
{
    // Closing forgets which page was up; the refresh's ShowScreen call sets the flags again.
    m_settingsShown = 0;
    m_planesShown = 0;
    // A page a control's own command switched to (help) is no game page:
    // Escape must not close the game there.  ShowScreen sets it again.
    m_modeShown = 0;
}

// ------------------------------------------------------------------ planes

void YLayoutGameSetup::DestroyPlaneButtons()
{
    // The layout owns the buttons: they are deleted and the array emptied, so a second call does
    // nothing.
    for (int i = 0; i < m_planeButtons.GetSize(); ++i) delete m_planeButtons[i];
    m_planeButtons.RemoveAll();
}

int YLayoutGameSetup::ShowPlaneButtons(bool on)
{
    for (int i = 0; i < m_planeButtons.GetSize(); ++i) m_planeButtons[i]->m_visible = on ? 1 : 0;
    // Returns the number of plane buttons changed.
    return m_planeButtons.GetSize();
}

YMIButton* YLayoutGameSetup::PlaneButton(const char* key)
{
    // The button is looked up among the layout's children by id, so before OnOpen has parented the
    // buttons, or for an unknown key, this gives null.
    for (int i = 0; i < kPlaneCount; ++i)
        if (Is(key, kPlanes[i].key)) return dynamic_cast<YMIButton*>(FindChildById(IdPlaneFirst + i));
    return nullptr;
}

void YLayoutGameSetup::SelectPlane(const char* key)
{
    // Unchecks the plane buttons in id order, stopping at the first id with no child.
    for (int id = IdPlaneFirst; id <= IdPlaneLast; ++id) {
        YButton* button = dynamic_cast<YButton*>(FindChildById(id));
        if (!button) break;
        button->SetCheck(false);
    }
    // A null key or a missing config leaves every plane unchecked; otherwise the key is stored as
    // the chosen plane even if no button matches it.
    if (!key || !m_pGameConfig) return;
    m_pGameConfig->m_plane = key;
    if (YMIButton* button = PlaneButton(key)) {
        button->SetCheck(true);
        button->UseImageSet(m_pGameConfig->m_planeSkin, this);
    }
}

void YLayoutGameSetup::CyclePlaneSkin(const char* key)
{
    YMIButton* button = PlaneButton(key);
    if (!button || !m_pGameConfig) return;
    int skin = button->GetImageSet();
    // Only a click on the plane already chosen advances the skin, wrapping past 1: the chosen
    // plane on set 1 clicked again goes to 2, which exceeds 1, so 0. Another plane keeps its
    // button's current set.
    if (m_pGameConfig->m_plane.CompareNoCase(key) == 0 && ++skin > 1) skin = 0;
    m_pGameConfig->m_planeSkin = skin;
}

void YLayoutGameSetup::UpdatePlaneButtons()
{
    // n counts only the buttons found, so availability is asked by position among those.
    int n = 0;
    for (int id = IdPlaneFirst; id <= IdPlaneLast; ++id) {
        YWindow* button = FindChildById(id);
        if (!button) continue;
        if (IsPlaneAvailable(n)) button->SetStyle(button->GetStyle() & ~kDisabledStyle);
        else button->SetStyle(button->GetStyle() | kDisabledStyle);
        ++n;
    }
}

// Any index inside the plane table counts as available.
bool YLayoutGameSetup::IsPlaneAvailable(int index) { return index >= 0 && index < kPlaneCount; }

void YLayoutGameSetup::ShowModeDescription()
{
    YWindow* text = FindChildById(IdDescription);
    if (!text || !m_pGameConfig) return;
    YGameObjects* engine = Engine();
    if (engine && !engine->m_gameState.m_setupNotice.IsEmpty()) {
        // Why the round did not start, in place of the description until the next choice.
        text->SetName(engine->m_gameState.m_setupNotice);
        // The notice is emptied once shown, so the next open shows the description again.
        engine->m_gameState.m_setupNotice.Empty();
        return;
    }
    // An unknown game type leaves the text as it was.
    for (int i = 0; i < 4; ++i)
        if (strcmp(m_pGameConfig->m_gameType, kGameTypes[i]) == 0) text->SetName(kDescriptions[i]);
}

// ------------------------------------------------------------------ round and quit

void YLayoutGameSetup::StartRound(bool practice)
{
    YGameObjects* engine = Engine();
    if (!engine || !m_pGameConfig) return;
    // Play and practice both start at level 0 of the config's mode; practice passes 1 as the third
    // argument.
    const int mode = ModeIndex(m_pGameConfig->m_gameType);
    const int level = 0;
    engine->StartGame(mode, level, practice ? 1 : 0);
}

void YLayoutGameSetup::QuitGame()
{
    YGameObjects* engine = Engine();
    if (!engine) return;
    // The configuration is saved to config.cfg before the window is asked to close.
    if (m_pConfigData) engine->SaveConfig(m_pConfigData, "config.cfg");
    // The close is posted, so it runs after the current message has been handled.
    PostMessage(engine->m_hWnd, WM_CLOSE, 0, 0);
}

void YLayoutGameSetup::OpenHelpFile()
{
    YGameObjects* engine = Engine();
    // With no config the data folder part is empty and the path starts with a backslash.
    const char* data = m_pGameConfig ? (const char*)m_pGameConfig->m_dataDir : "";
    CString path;
    path.Format("%s\\%s", data, kHelpFileName);
    CFileFind finder;
    // If the file is not found, nothing opens.
    if (!finder.FindFile(path)) return;
    HWND window = engine ? engine->m_hWnd : nullptr;
    ShellExecuteA(window, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
    // After the file is launched the layout waits kHelpPauseMs, then posts WM_PAINT so the window
    // repaints.
    Sleep(kHelpPauseMs);
    PostMessage(window, WM_PAINT, 0, 0);
}

// ------------------------------------------------------------------ drawing

int YLayoutGameSetup::Draw(YDC* dc)
{
    // Paint order: the base layout, the settings buttons, the plane buttons, the highlight frame,
    // then the plane tips on top.
    const int result = YAppLayout::Draw(dc);
    for (int i = 0; i < m_settingsButtons.GetSize(); ++i) m_settingsButtons[i]->Draw(dc);
    for (int i = 0; i < m_planeButtons.GetSize(); ++i) {
        m_planeButtons[i]->UseImageSet(-1, this);
        m_planeButtons[i]->Draw(dc);
    }
    // Only one frame is drawn: the loop stops at the first checked, visible button.
    if (m_modeShown && dc) {
        for (int i = 0; i < m_planeButtons.GetSize(); ++i) {
            YMIButton* button = m_planeButtons[i];
            // Only round a plane the screen shows (not over help, say).
            if (!button->IsChecked() || !button->m_visible) continue;
            YDXSurface* highlight = GetImage(kHighlightImage);
            YDXSurface* target = dc->GetSurface();
            // The frame's middle is magenta, the colour key.
            if (highlight && !highlight->HasKey()) highlight->SetTransparentColor(RGB(255, 0, 255));
            if (highlight && target) {
                // Stretched to the part of the plane's rectangle on the
                // screen, so that a frame at the edge is drawn whole.
                RECT to = button->m_highlight;
                RECT from = {0, 0, static_cast<LONG>(highlight->GetWidth()),
                             static_cast<LONG>(highlight->GetHeight())};
                // On a 640 by 480 surface the biplane's rectangle {206, 19, 311, 139} stays whole;
                // a rectangle reaching x = 700 would be cut to 640, and the whole picture squeezed
                // into the shorter width.
                to.left = std::max<LONG>(to.left, 0);
                to.top = std::max<LONG>(to.top, 0);
                to.right = std::min(to.right, static_cast<LONG>(target->GetWidth()));
                to.bottom = std::min(to.bottom, static_cast<LONG>(target->GetHeight()));
                if (to.right > to.left && to.bottom > to.top) target->Blt(highlight, &to, &from, 1, 0, 0);
            }
            break;
        }
    }
    // The planes' tips (their buttons' children) lie above the frame.
    for (int i = 0; dc && i < m_planeButtons.GetSize(); ++i) m_planeButtons[i]->DrawOverlay(dc);
    YGameObjects* engine = Engine();
    YCommandInterpreter* interpreter = engine ? engine->m_interpreter : nullptr;
    // Escape is taken off the interpreter first: from a mode page it opens the quit page, on the
    // quit page it quits, from settings it goes back, and from pages without planes it returns to
    // the game type's page.
    if (interpreter && interpreter->m_escapeRequest) {
        interpreter->m_escapeRequest = false;
        if (m_modeShown) ShowScreen("quit2");
        else if (m_quitShown) QuitGame();
        // The other pages go back as their Back does; practice keeps its page.
        else if (m_settingsShown) OnSettingsCommand(IdSettingsBack, kNotifyClicked);
        else if (!m_planesShown) ShowScreen(CurrentGameType());
    } else if (m_quitShown && static_cast<int32_t>(GetTickCount() - m_quitDeadline) > 0) {
        QuitGame();
    }
    return result;
}

// ------------------------------------------------------------------ values

int YLayoutGameSetup::ResolveValue(const char* text, YDC* dc, YLayoutGroup* group)
{
    // A null or empty text, or nesting already at kMaxResolveDepth, gives 0.
    if (!text || !*text || m_resolveDepth >= kMaxResolveDepth) return 0;
    // Each word of a sum is one level deeper, capped as the game layout's are.
    struct Level {
        // Raises m_resolveDepth for this call and lowers it again on every return, early ones
        // included.
        explicit Level(int32_t& depth) : m_depth(++depth) {}
        ~Level() { --m_depth; }
        int32_t& m_depth;
    } level(m_resolveDepth);
    YLayoutWords words(text);
    int sign = 1;
    // Head gives the first word and its sign; Rest gives the words after it, which rest() resolves
    // by a recursive call.
    const char* word = words.Head(sign);
    if (!word) return 0;
    auto rest = [&]() { return ResolveValue(words.Rest(), dc, group); };
    YGameObjects* engine = Engine();
    RECT reference = {0, 0, 0, 0};
    // The reference area is the group's rectangle, or else the whole surface, or else all zeros.
    if (group) group->GetRect(dc, &reference);
    else if (YDXSurface* surface = dc ? dc->GetSurface() : nullptr)
        reference = RECT{0, 0, static_cast<LONG>(surface->GetWidth()), static_cast<LONG>(surface->GetHeight())};
    const int width = reference.right - reference.left, height = reference.bottom - reference.top;
    int value = 0;
    // For "xc 10" with no group on a 640-wide surface: xc gives 320, rest() resolves "10" to 10
    // plus the empty rest's 0, so the result is 330.
    if (Is(word, "xr")) value = Add(width, rest());
    else if (Is(word, "xc")) value = Add(width / 2, rest());
    else if (Is(word, "yb")) value = Add(height, rest());
    else if (Is(word, "yc")) value = Add(height / 2, rest());
    else if (Is(word, "str") || Is(word, "setting") || Is(word, "layout") || Is(word, "config"))
        // The shared store and configuration words read as the game layout reads them.
        return YAppLayout::ResolveValue(text, dc, group);
    else if (Is(word, "interfacecharteaser")) value = engine ? engine->m_gameState.m_pilotTeaser : 0;
    else if (Is(word, "interfacesettingsdetail")) value = engine ? engine->m_gameState.m_settingsDetail : 0;
    else if (Is(word, "interfacesettingsdisplay")) value = engine ? engine->m_gameState.m_settingsDisplay : 0;
    else if (Is(word, "interfacesettingsmusic")) value = engine ? engine->m_gameState.m_settingsMusic : 0;
    else if (Is(word, "interfacesettingsjoyena")) value = engine ? engine->m_gameState.m_settingsJoystick : 0;
    else if (Is(word, "interfacedonextlevel")) value = engine ? engine->m_won : 0;
    else if (Is(word, "interfaceeditscore")) value = engine ? engine->m_gameState.m_scoreRank : 0;
    else if (Is(word, "interfaceepisode")) {
        const YGameConfig* config = engine ? engine->m_gameConfig : nullptr;
        // The value is the game type's 1-based position in kGameTypes, or 0 for an unknown type or
        // no config.
        for (int i = 0; config && i < 4; ++i)
            if (strcmp(config->m_gameType, kGameTypes[i]) == 0) value = i + 1;
    } else value = Add(atoi(word), rest());
    // The sign negates the whole result, rest included: "-xr 5" gives minus (width + 5). The
    // unsigned negation wraps, so INT_MIN stays INT_MIN.
    return sign < 0 ? static_cast<int>(0u - static_cast<uint32_t>(value)) : value;
}
