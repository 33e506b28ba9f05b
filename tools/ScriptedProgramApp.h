// The program's own start, setup screen and shut-down around a tool that
// plays rounds on it (the scripted rounds, the test pilot): the tool's Play
// runs in place of the main loop's first pass.
#pragma once

#include <cstdlib>

#include "engine/YGameObjects.h"
#include "platform/mfc.h"
#include "platform/win32.h"

class ScriptedProgramApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        YGameObjects* engine = YGameObjects::Instance();
        srand(platform::Seed::Next());
        SetRegistryKey("Yorvane Interactive");
        if (!engine->Start(this)) return FALSE;
        engine->ExecuteCommand("layout s screen:gamesetup screens.scr:InterfaceGameBD");
        Play(engine);
        engine->Shutdown();
        return TRUE;
    }
    int ExitInstance() override
    {
        YGameObjects::Instance()->DestroyAll();
        return CWinApp::ExitInstance();
    }

protected:
    virtual void Play(YGameObjects* engine) = 0;
};
