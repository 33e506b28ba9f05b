// The engine object for the setup and in-game screen tests: its game
// settings, configuration, jukebox, interpreter and session kept and given
// back; an input manager of its own with a few bindings; the clock by hand;
// layouts that keep the commands they run.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/YCommandInterpreter.h"
#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "foundation/YConfigData.h"
#include "foundation/YGraphicsData.h"
#include "frontend/YLayoutGame.h"
#include "frontend/YLayoutGameSetup.h"
#include "input/YInputObj.h"
#include "input/YInputObjCommand.h"
#include "platform/win32.h"
#include "sound/YSoundData.h"
#include "world/YGameSession.h"

// Keeps each command instead of running it, so tests compare m_commands against the text expected.
class RecordingSetup : public YLayoutGameSetup {
public:
    void ExecuteCommand(const char* text) override { m_commands.push_back(text); }
    std::vector<std::string> m_commands;
};

class RecordingGame : public YLayoutGame {
public:
    void ExecuteCommand(const char* text) override { m_commands.push_back(text); }
    std::vector<std::string> m_commands;
};

// Keeps the actions asked of it.
class RecordingSession : public YGameSession {
public:
    // Records the action, ignores the second argument and always reports 1.
    int Action(int action, int) override
    {
        m_actions.push_back(action);
        return 1;
    }
    std::vector<int> m_actions;
};

// Two drivers, the second unable to render in a window.
class TwoDrivers : public YLayoutGameSetup::DriverCatalogue {
public:
    void Names(CStringArray& out) override
    {
        // Cleared first so repeated calls do not pile up. With m_extraName set there are three
        // names but still only two descriptions.
        out.RemoveAll();
        out.Add("Primary");
        out.Add("Accelerator");
        if (m_extraName) out.Add("Third");
    }
    void Descriptions(CStringArray& out) override
    {
        out.RemoveAll();
        out.Add("primary display");
        out.Add("fullscreen card");
    }
    GUID Guid(const char* name) override
    {
        GUID g = {};
        // "Primary" gets Data1 1 and every other name gets 2; all other GUID fields stay zero.
        g.Data1 = strcmp(name, "Primary") == 0 ? 1u : 2u;
        return g;
    }
    // Only the GUID of "Primary" can render in a window, and only the description "primary
    // display" does by name.
    bool CanRenderWindowed(const GUID& guid) override { return guid.Data1 == 1; }
    bool CanRenderWindowedByName(const char* description) override
    {
        return strcmp(description, "primary display") == 0;
    }
    bool m_extraName = false;
};

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = YGameObjects::Instance();
        m_wasManual = platform::Clock::IsManual();
        platform::Clock::SetManual(true);
        // The clock is frozen at 200000, and the tests set later times as offsets from it, such as
        // 200000 + 2000.
        platform::Clock::Set(200000);
        ASSERT_NE(nullptr, e->m_gameConfig);
        ASSERT_NE(nullptr, e->m_configData);
        // A full copy of the game configuration, given back by assignment in TearDown.
        m_config = *e->m_gameConfig;
        m_state = e->m_gameState;
        m_savedInput = e->m_input;
        m_savedSession = e->m_session;
        m_savedInputSettings = e->m_configData->m_input;
        m_botLevel = e->m_botLevel;
        m_won = e->m_won;
        // Music is saved only when sound data exists; otherwise 0 is kept and TearDown writes
        // nothing back.
        m_music = e->m_configData->m_sound ? e->m_configData->m_sound->m_music : 0;
        m_fullScreen = e->m_configData->m_graphics->m_fullScreen;
        memcpy(m_guid, e->m_configData->m_graphics->m_driverGuid, sizeof m_guid);
        // The fixture's own input object. Five commands are bound to known keys so KeyOf and the
        // defaults file can be checked against them.
        m_input = new YInputObj(nullptr, nullptr);
        Bind("tright", DIK_RIGHT);
        Bind("tleft", DIK_LEFT);
        Bind("fire", DIK_SPACE);
        Bind("throttleup", DIK_A);
        Bind("escape", DIK_ESCAPE);
        // The engine is pointed at the fixture's input, input settings and recording session for
        // the test's duration.
        e->m_input = m_input;
        e->m_configData->m_input = &m_input->m_settings;
        e->m_session = &m_session;
        e->m_gameConfig->m_gameType = "balloon";
        e->m_gameConfig->m_plane = "p40plane";
        e->m_gameConfig->m_planeSkin = 0;
        YLayoutGameSetup::SetDriverCatalogue(&m_drivers);
        // Empties the message queue so messages left by earlier tests do not reach this one.
        Drain();
    }
    void TearDown() override
    {
        // The engine gets its own input pointers back before m_input is deleted, so it never
        // points at a freed object.
        Drain();
        YLayoutGameSetup::SetDriverCatalogue(nullptr);
        e->m_input = m_savedInput;
        e->m_configData->m_input = m_savedInputSettings;
        e->m_session = m_savedSession;
        delete m_input;
        *e->m_gameConfig = m_config;
        e->m_gameState = m_state;
        e->m_botLevel = m_botLevel;
        e->m_won = m_won;
        if (e->m_configData->m_sound) e->m_configData->m_sound->m_music = m_music;
        e->m_configData->m_graphics->m_fullScreen = m_fullScreen;
        memcpy(e->m_configData->m_graphics->m_driverGuid, m_guid, sizeof m_guid);
        // Clears an escape request a test may have left on the shared interpreter.
        if (e->m_interpreter) e->m_interpreter->m_escapeRequest = false;
        platform::Clock::SetManual(m_wasManual);
    }
    void Bind(const char* name, int key) { m_input->SetCommand(name, name, 0, key, -1, -1); }
    // The key currently bound to the named command.
    int KeyOf(const char* name) { return m_input->GetCommandByName(name)->m_key; }
    // Takes every queued message; the kinds seen.
    std::vector<UINT> Drain()
    {
        std::vector<UINT> kinds;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) kinds.push_back(msg.message);
        return kinds;
    }
    // A key press as the window system posts it: scan code in the
    // message, the key itself already up again.
    static void PostKey(int scanCode)
    {
        // Packs the key data into lParam. Bits 0 to 15 hold a repeat count of 1, bits 16 to 22 the
        // low seven scan-code bits, and bit 24 the scan code's top bit. For example, 0xCD gives
        // 0x014D0001. A null window posts it as a thread message.
        PostMessage(nullptr, WM_KEYDOWN, 0, static_cast<LPARAM>(1u | (static_cast<DWORD>(scanCode & 0x7F) << 16) |
                                                              ((scanCode & 0x80) ? 1u << 24 : 0u)));
    }

    YGameObjects* e = nullptr;
    YGameConfig m_config;
    YGameState m_state;
    YInputObj* m_input = nullptr;
    YInputObj* m_savedInput = nullptr;
    YInputObjSettings* m_savedInputSettings = nullptr;
    YGameSession* m_savedSession = nullptr;
    RecordingSession m_session;
    TwoDrivers m_drivers;
    int32_t m_botLevel = 0;
    uint8_t m_won = 0;
    int32_t m_music = 0;
    int m_fullScreen = 0;
    BYTE m_guid[16] = {};
    bool m_wasManual = false;
};
