// YLayoutGameSetup: the settings screen, the display drivers and key binding.
#include <cstring>
#include <vector>

#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "foundation/YConfigData.h"
#include "foundation/YGraphicsData.h"
#include "frontend/YAppInterfaceFactory.h"
#include "frontend/YBoundKeyNames.h"
#include "frontend/YJukeBox.h"
#include "frontend/YLayoutGameSetup.h"
#include "gui/YInterfaceMgr.h"
#include "gui/YWinFontButton.h"
#include "input/YInputObj.h"
#include "input/YInputObjCommand.h"
#include "input/YKeyNames.h"
#include "renderer/YGraphics.h"
#include "sound/YSoundData.h"

namespace {

// One button of the settings screen, with its window id, text, position and font size; key rows
// also carry the bound command's name.
struct SettingsRow {
    int id;
    const char* text;  // the bound command's name for the key buttons
    int x, y, size, minWidth, minHeight;
    // True makes a key-binding button: its label becomes the bound key's name and its m_name keeps
    // the command name, which BeginKeyBinding and RefreshBindingButton use to find the command
    // again.
    bool key;
};
// Key rows cover ids 550 to 560 except 552, so loops over IdKeyFirst..IdKeyLast find no button for
// 552 and skip it.
const SettingsRow kSettingsRows[] = {
    {502, "      windowed", -215, 90, 84, 0, 0, false},
    {503, "      full screen", -135, 90, 84, 0, 0, false},
    {510, "      high", -215, 115, 84, 0, 0, false},
    {511, "      medium", -135, 115, 84, 0, 0, false},
    {512, "      low", -55, 115, 84, 0, 0, false},
    {520, "      on", -215, 140, 84, 0, 0, false},
    {521, "      off", -135, 140, 84, 0, 0, false},
    {580, "      enable joystick", -135, 215, 84, 0, 0, false},
    {550, "tright", 141, 79, 80, 80, 13, true},
    {551, "tleft", 141, 95, 80, 80, 13, true},
    {553, "ldown", 141, 111, 80, 80, 13, true},
    {554, "lup", 141, 127, 80, 80, 13, true},
    {555, "fire", 141, 143, 80, 80, 13, true},
    {556, "autolevel", 141, 159, 80, 80, 13, true},
    {557, "pause", 141, 175, 80, 80, 13, true},
    {558, "use", 141, 191, 80, 80, 13, true},
    {559, "view", 141, 207, 80, 80, 13, true},
    {560, "run", 141, 223, 80, 80, 13, true},
};
const char* const kFace = "arial";

// Each accessor yields null when no engine exists, so every caller checks the result.
YGameObjects* Engine() { return YGameObjects::Existing(); }
YInputObj* Input() { return Engine() ? Engine()->m_input : nullptr; }
YGraphics* Graphics() { return Engine() ? Engine()->m_graphics : nullptr; }
YGameState* State() { return Engine() ? &Engine()->m_gameState : nullptr; }

// The DirectInput code of a key message: its scan code, extended keys 0x80 up.
int MessageKeyCode(LPARAM lParam)
{
    // Bits 16 to 22 of lParam give the code and bit 24 marks an extended key: lParam 0x01480001
    // gives 0x48, then 0x80 is added, so the result is 0xC8.
    int code = static_cast<int>((lParam >> 16) & 0x7F);
    if (lParam & (1 << 24)) code |= 0x80;
    return code;
}

}  // namespace

YWinFontButton* YLayoutGameSetup::SettingsButton(int id)
{
    // Linear search by window id; null before the screen is built or for an id with no row, such
    // as 552.
    for (int i = 0; i < m_settingsButtons.GetSize(); ++i)
        if (m_settingsButtons[i]->GetWindowId() == id) return m_settingsButtons[i];
    return nullptr;
}

void YLayoutGameSetup::ShowSettingsButtons(bool on)
{
    // Only the visibility flag changes; the buttons are created hidden.
    for (int i = 0; i < m_settingsButtons.GetSize(); ++i) m_settingsButtons[i]->m_visible = on ? 1 : 0;
}

CString YLayoutGameSetup::GetBindingKeyName(const char* command)
{
    const CString key = YBoundKeyNames::KeyOf(command);
    // An unbound command gets a single space rather than an empty label.
    return key.IsEmpty() ? CString(" ") : key;
}

void YLayoutGameSetup::BuildSettingsScreen()
{
    // Deleting the earlier buttons and driver records first keeps a rebuild from adding duplicates
    // to m_settingsButtons.
    ClearSettingsScreen();
    // Copies the stored config into the game state's working values before any button is made.
    LoadSettingsValues();
    auto make = [&](int id, const char* text, int x, int y, int size, int minWidth, int minHeight) {
        YWinFontButton* button = new YWinFontButton(size, kFace, minWidth, minHeight);
        button->SetWindowId(id);
        button->m_visible = 0;
        button->SetTextAt(text, x, y);
        m_settingsButtons.Add(button);
        return button;
    };
    for (const SettingsRow& row : kSettingsRows) {
        if (!row.key) {
            make(row.id, row.text, row.x, row.y, row.size, row.minWidth, row.minHeight);
            continue;
        }
        // The label is the key currently bound to the row's command.
        YWinFontButton* button = make(row.id, GetBindingKeyName(row.text), row.x, row.y, row.size, row.minWidth,
                                      row.minHeight);
        button->m_name = row.text;
        *button->GetPulseFlag() = 1;
    }
    if (YGraphics* graphics = Graphics()) {
        const YConfigData* config = m_pConfigData;
        if (config && config->m_graphics) {
            GUID guid;
            // The stored driver GUID is compared bytewise with a value-initialised GUID; when they
            // are equal, SetDriver receives null.
            memcpy(&guid, config->m_graphics->m_driverGuid, sizeof guid);
            static const GUID kNone = {};
            graphics->SetDriver(memcmp(&guid, &kNone, sizeof guid) ? &guid : nullptr);
            graphics->SetFullScreenFlag(config->m_graphics->m_fullScreen != 0);
        }
    }
    // Runs after SetDriver, so the record it matches against graphics->m_driver is the configured
    // one.
    SelectCurrentDriver();
    CString name;
    GetSelectedDriverName(name);
    // The driver button shows the selected record's name, or "Unknown Error" when there is no
    // record.
    make(IdDriver, name, -275, 186, 84, 290, 18);
    *make(IdReset, "Reset To Defaults", -280, 215, 84, 0, 0)->GetPulseFlag() = 1;
}

void YLayoutGameSetup::ClearSettingsScreen()
{
    // DestroySettingsButtons also clears the driver list, so the second ClearDriverList finds the
    // array already empty.
    DestroySettingsButtons();
    ClearDriverList();
}

void YLayoutGameSetup::DestroySettingsButtons()
{
    // The buttons belong to the layout and are deleted here.
    for (int i = 0; i < m_settingsButtons.GetSize(); ++i) delete m_settingsButtons[i];
    m_settingsButtons.RemoveAll();
    ClearDriverList();
}

void YLayoutGameSetup::ClearDriverList()
{
    for (int i = 0; i < m_drivers.GetSize(); ++i) delete m_drivers[i];
    m_drivers.RemoveAll();
}

void YLayoutGameSetup::GetSelectedDriverName(CString& out)
{
    // An index of -1, or any index when the list is empty, gives the placeholder text.
    if (m_selectedDriver >= 0 && m_selectedDriver < m_drivers.GetSize()) out = m_drivers[m_selectedDriver]->m_name;
    else out = "Unknown Error";
}

void YLayoutGameSetup::BuildDriverList()
{
    ClearDriverList();
    CStringArray names, descriptions;
    Drivers()->Names(names);
    Drivers()->Descriptions(descriptions);
    // On an empty or mismatched catalogue the list stays empty, and every later check treats the
    // selection as having no record.
    if (names.GetSize() == 0 || names.GetSize() != descriptions.GetSize()) return;
    for (int i = 0; i < names.GetSize(); ++i) {
        VideoDriverInfoType* record = new VideoDriverInfoType;
        record->m_name = names[i];
        record->m_description = descriptions[i];
        record->m_guid = Drivers()->Guid(names[i]);
        m_drivers.Add(record);
    }
}

void YLayoutGameSetup::SelectCurrentDriver()
{
    BuildDriverList();
    // The first record is the default when no graphics object exists or no GUID matches.
    m_selectedDriver = 0;
    YGraphics* graphics = Graphics();
    if (!graphics) return;
    for (int i = 0; i < m_drivers.GetSize(); ++i)
        if (memcmp(&m_drivers[i]->m_guid, &graphics->m_driver, sizeof(GUID)) == 0) {
            m_selectedDriver = i;
            return;
        }
}

void YLayoutGameSetup::CycleDriver(bool forward)
{
    const int count = m_drivers.GetSize();
    // Without records there is nothing to step to.
    if (count == 0) return;
    // The selection wraps around: with 3 records, forward from 2 gives 0 and backward from 0 gives
    // 2.
    if (forward) m_selectedDriver = m_selectedDriver + 1 >= count ? 0 : m_selectedDriver + 1;
    else m_selectedDriver = m_selectedDriver <= 0 ? count - 1 : m_selectedDriver - 1;
    if (YWinFontButton* button = SettingsButton(IdDriver)) {
        CString name;
        GetSelectedDriverName(name);
        button->SetName(name);
    }
    YGameState* state = State();
    // A driver that cannot render windowed forces the working display mode to full screen.
    if (state && !Drivers()->CanRenderWindowed(m_drivers[m_selectedDriver]->m_guid)) state->m_settingsDisplay = 1;
}

void YLayoutGameSetup::LoadSettingsValues()
{
    YGameState* state = State();
    if (!state || !m_pGameConfig || !m_pConfigData) return;
    // Only m_fullScreen equal to 1 counts as full screen; a missing graphics section reads as
    // windowed.
    state->m_settingsDisplay = m_pConfigData->m_graphics && m_pConfigData->m_graphics->m_fullScreen == 1 ? 1 : 0;
    state->m_settingsDetail = m_pGameConfig->GetDetailSetting();
    // With no detail level stored, the config chooses one and its preset is written to the config
    // data at once.
    if (state->m_settingsDetail == YGameConfig::DetailNone) {
        m_pGameConfig->ChooseDetailSetting();
        state->m_settingsDetail = m_pGameConfig->GetDetailSetting();
        m_pGameConfig->ApplyPreset(state->m_settingsDetail, m_pConfigData);
    }
    // A missing sound or input section reads as off.
    state->m_settingsMusic = m_pConfigData->m_sound ? m_pConfigData->m_sound->m_music : 0;
    state->m_settingsJoystick = m_pConfigData->m_input ? m_pConfigData->m_input->m_joystick : 0;
}

void YLayoutGameSetup::OnSettingsCommand(int id, int code)
{
    YGameState* state = State();
    YGameObjects* engine = Engine();
    // A right click on the driver button plays sound 0 and steps backward; a left click steps
    // forward.
    if (code == kNotifyRightClicked && id == IdDriver) {
        if (YInterfaceMgr* manager = engine ? engine->m_interfaceMgr : nullptr)
            if (auto* factory = dynamic_cast<YAppInterfaceFactory*>(manager->GetFactory())) factory->PlaySound(0);
        CycleDriver(false);
        return;
    }
    if (code != kNotifyClicked) return;
    if (id == IdSettings) {
        ShowScreen("Settings");
        return;
    }
    if (id == IdSettingsBack) {
        // Leaving the screen writes the changed settings first, then shows the screen for the
        // current game type.
        ApplySettings();
        ShowScreen(CurrentGameType());
        return;
    }
    if (!state) return;
    YJukeBox* jukebox = engine ? engine->m_jukebox : nullptr;
    YSoundData* sound = m_pConfigData ? m_pConfigData->m_sound : nullptr;
    switch (id) {
    case IdWindowed:
        if (state->m_settingsDisplay == 1) {
            // With no selected record, windowed mode is allowed; if the driver cannot render
            // windowed, the mode stays full screen but the change flag is still set.
            const bool windowed = m_selectedDriver >= 0 && m_selectedDriver < m_drivers.GetSize()
                                      ? Drivers()->CanRenderWindowed(m_drivers[m_selectedDriver]->m_guid)
                                      : true;
            if (windowed) state->m_settingsDisplay = 0;
            m_displayChanged = 1;
        }
        break;
    case IdFullScreen:
        if (state->m_settingsDisplay != 1) {
            state->m_settingsDisplay = 1;
            m_displayChanged = 1;
        }
        break;
    case IdDetailHigh:
    case IdDetailMedium:
    case IdDetailLow: {
        // High maps to 2, medium to 1 and low to 0, the range ApplyDetailSetting accepts.
        const int detail = id == IdDetailHigh ? 2 : id == IdDetailMedium ? 1 : 0;
        if (state->m_settingsDetail != detail) {
            state->m_settingsDetail = detail;
            m_displayChanged = 1;
        }
        break;
    }
    case IdMusicOn:
        if (state->m_settingsMusic == 0) {
            // Heard at once; the sound settings change only on leaving.
            if (sound) sound->m_music = 1;
            if (jukebox) jukebox->Play(0);
            // m_music is raised to 1 only around the Play call; ApplySettings later writes the
            // working value.
            if (sound) sound->m_music = 0;
            state->m_settingsMusic = 1;
            m_musicChanged = 1;
        }
        break;
    case IdMusicOff:
        if (state->m_settingsMusic != 0) {
            if (jukebox) jukebox->Stop();
            state->m_settingsMusic = 0;
            m_musicChanged = 1;
        }
        break;
    case IdDriver:
        CycleDriver(true);
        // Every driver step marks the display as changed.
        m_displayChanged = 1;
        break;
    case IdReset:
        ResetToDefaults();
        break;
    case IdJoystick:
        m_joystickChanged = 1;
        // Toggles 1 to 0 and 0 to 1.
        state->m_settingsJoystick = 1 - state->m_settingsJoystick;
        break;
    default:
        // Any key button from 550 to 560 starts the binding loop.
        if (id >= IdKeyFirst && id <= IdKeyLast) BeginKeyBinding(id);
        break;
    }
}

void YLayoutGameSetup::ApplySettings()
{
    // Display and joystick go first; each returns at once while its flag is clear.
    ApplyDisplaySettings();
    ApplyJoystickSetting();
    YGameState* state = State();
    if (m_musicChanged) {
        m_musicChanged = 0;
        // The flag is cleared even without a sound section, and the change is then dropped.
        if (state && m_pConfigData && m_pConfigData->m_sound) m_pConfigData->m_sound->m_music = state->m_settingsMusic;
    }
}

void YLayoutGameSetup::ApplyJoystickSetting()
{
    if (!m_joystickChanged) return;
    // Cleared before the checks, so a failed write is not retried.
    m_joystickChanged = 0;
    YGameState* state = State();
    if (!state || !m_pConfigData || !m_pConfigData->m_input) return;
    m_pConfigData->m_input->m_joystick = state->m_settingsJoystick;
    // Create is called with the updated input section.
    if (YInputObj* input = Input()) input->Create(m_pConfigData->m_input);
}

void YLayoutGameSetup::ApplyDetailSetting()
{
    YGameState* state = State();
    if (!state || !m_pGameConfig) return;
    const int detail = state->m_settingsDetail;
    // Values outside 0 to 2, such as DetailNone, apply no preset.
    if (detail >= 0 && detail <= 2) m_pGameConfig->ApplyPreset(detail, m_pConfigData);
}

void YLayoutGameSetup::ApplyDisplaySettings()
{
    if (!m_displayChanged) return;
    m_displayChanged = 0;
    YGameState* state = State();
    YGraphicsData* data = m_pConfigData ? m_pConfigData->m_graphics : nullptr;
    if (!state || !data) return;
    // Detail clicks set m_displayChanged, which is how they reach this point.
    ApplyDetailSetting();
    const bool selected = m_selectedDriver >= 0 && m_selectedDriver < m_drivers.GetSize();
    // Full screen is always honoured; windowed mode is set only with no record or when the
    // driver's description allows it, otherwise m_fullScreen keeps its value.
    if (state->m_settingsDisplay == 1) data->m_fullScreen = 1;
    else if (!selected || Drivers()->CanRenderWindowedByName(m_drivers[m_selectedDriver]->m_description))
        data->m_fullScreen = 0;
    YGraphics* graphics = Graphics();
    if (graphics) graphics->SetFullScreenFlag(data->m_fullScreen);
    // Without a driver record the primary driver (a zero GUID) is used.
    if (selected) memcpy(data->m_driverGuid, &m_drivers[m_selectedDriver]->m_guid, sizeof data->m_driverGuid);
    else memset(data->m_driverGuid, 0, sizeof data->m_driverGuid);
    if (!graphics) return;
    graphics->SetDriver(selected ? &m_drivers[m_selectedDriver]->m_guid : nullptr);
    // Returns as soon as the chosen driver starts a display.
    if (graphics->StartDisplay()) return;
    // Each listed driver is tried in order in full screen at 16 bits, and the config keeps the
    // GUID of the first one that starts; m_selectedDriver is not updated.
    for (int i = 0; i < m_drivers.GetSize(); ++i) {
        memcpy(data->m_driverGuid, &m_drivers[i]->m_guid, sizeof data->m_driverGuid);
        state->m_settingsDisplay = 1;
        data->m_fullScreen = 1;
        graphics->SetFullScreenFlag(1);
        data->m_bitDepth = 16;
        graphics->SetDriver(&m_drivers[i]->m_guid);
        if (graphics->StartDisplay()) return;
    }
    // When every driver fails, the surfaces are released and the driver is reset to null; the
    // config keeps the last GUID tried.
    AfxMessageBox(kDisplayFailedMessage);
    graphics->ReleaseSurfaces();
    graphics->SetDriver(nullptr);
}

bool YLayoutGameSetup::IsKeyAllowed(int key)
{
    // A key without a name could not be written to "config.cfg" and read
    // back, nor one whose name holds a ";": the line would end there.
    const YString name = YKeyNames::KeyCodeToScriptName(key);
    // The name must map back to the same code, so a name that two codes share fails for one of
    // them.
    if (YKeyNames::KeyNameToCode(name) != key || strchr(name, ';')) return false;
    const YInputObj* input = Input();
    if (!input) return true;
    // The game's own verb for throttle down is "throttledn".
    for (const char* name : {"throttleup", "throttledown", "throttledn", "escape"})
        if (const YInputObjCommand* record = input->GetCommandByName(name))
            if (record->m_key == key) return false;
    return true;
}

void YLayoutGameSetup::RefreshBindingButton(int id)
{
    // Relabels the button from the current binding of the command stored in m_name.
    if (YWinFontButton* button = SettingsButton(id)) button->SetName(GetBindingKeyName(button->m_name));
}

void YLayoutGameSetup::BeginKeyBinding(int id)
{
    YWinFontButton* button = SettingsButton(id);
    YInputObj* input = Input();
    if (!button || !input) return;
    YInputObjCommand* record = input->GetCommandByName(button->m_name);
    if (!record) return;
    // The hit-key command runs before the loop and the end-key command after it, on every path
    // past the checks above.
    ExecuteCommand(kHitKeyCommand);
    YGameObjects* engine = Engine();
    int chosen = -1;
    bool ended = false;
    // A private message pump runs until a key is chosen or a quit or close message ends it.
    while (chosen < 0 && !ended) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            YGraphics* graphics = Graphics();
            // Nothing can arrive without a display drawing frames.
            if (!graphics || !graphics->RunFrame()) {
                // With no frame drawn and the queue still empty, the loop ends with no key chosen.
                if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
            }
            continue;
        }
        TranslateMessage(&msg);
        if (msg.message == WM_QUIT) {
            // The main loop must still see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            ended = true;
        } else if (msg.message == WM_CLOSE) {
            // The close message is posted again, to its own window or to the engine's window when
            // it has none.
            PostMessage(msg.hwnd ? msg.hwnd : (engine ? engine->m_hWnd : nullptr), WM_CLOSE, msg.wParam, msg.lParam);
            ended = true;
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            // The key of the message first: a quick tap is up again in the
            // device's state by the time the message is read.
            std::vector<int> pressed = {MessageKeyCode(msg.lParam)};
            input->m_keyboard.Update();
            // Other keys held down follow the message's key, and the first allowed one wins; code
            // 0 is skipped.
            for (int code = 0; code < 255; ++code)
                if ((input->m_keyboard.m_current[code] & 0x80) && code != pressed[0]) pressed.push_back(code);
            for (int code : pressed) {
                if (code <= 0) continue;
                if (!IsKeyAllowed(code)) {
                    ExecuteCommand(kInvalidKeyCommand);
                    continue;
                }
                chosen = code;
                break;
            }
        }
    }
    if (chosen >= 0) {
        // Keys are swapped: if fire holds the chosen key and this command had another key, fire
        // gets that other key, so no two commands share one.
        const int old = record->m_key;
        for (int i = 0; i < input->m_settings.GetCommandCount(); ++i) {
            YInputObjCommand* other = input->GetCommand(i);
            if (other && other != record && other->m_key == chosen) other->m_key = old;
        }
        record->m_key = chosen;
    }
    ExecuteCommand(kEndKeyCommand);
    // Every key button is relabelled, because a swap can change another command's key.
    for (int key = IdKeyFirst; key <= IdKeyLast; ++key) RefreshBindingButton(key);
}

void YLayoutGameSetup::ResetToDefaults()
{
    // Defaults go into the config, the working values are reloaded from it, and all three flags
    // are raised so that ApplySettings writes everything back and restarts the display.
    if (m_pGameConfig) m_pGameConfig->LoadDefaults(m_pConfigData);
    LoadSettingsValues();
    m_musicChanged = m_joystickChanged = m_displayChanged = 1;
    ApplySettings();
    for (int id = IdKeyFirst; id <= IdKeyLast; ++id) RefreshBindingButton(id);
    YGameObjects* engine = Engine();
    YJukeBox* jukebox = engine ? engine->m_jukebox : nullptr;
    if (!jukebox) return;
    // Music follows the restored config: it plays only when m_music is exactly 1.
    if (m_pConfigData && m_pConfigData->m_sound && m_pConfigData->m_sound->m_music == 1) jukebox->Play(0);
    else jukebox->Stop();
}
