// libFuzzer target for command files: the input up to a "--8<--" line is
// "config.cfg", read as the game reads it at start-up, the rest "other.cfg",
// which "config.cfg" may exec and which is then run with its output shown;
// the session settings are registered between the two, as at start-up.
// The settings are written back as the game does when it closes.
#include "tools/fuzz/FuzzScratch.h"

#include "engine/YCommandInterpreter.h"
#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "foundation/YConfigData.h"
#include "foundation/YObjectParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnterScratch("command_file");
    YObjectParser::SetMessageBoxHandler(fuzz::Quiet);
    std::string config, other;
    fuzz::Split(data, size, config, other);
    fuzz::WriteFile("config.cfg", config);
    fuzz::WriteFile("other.cfg", other);

    YGameObjects* engine = YGameObjects::Instance();
    // Each input is a fresh start: the file runs before the session
    // settings are registered, and its values for them are applied then.
    engine->m_registering = 1;
    engine->LoadConfig();
    if (engine->m_gameConfig) engine->m_gameConfig->RegisterSessionSettings();
    YString output;
    engine->m_interpreter->ExecFile("other.cfg", &output, true);
    engine->SaveConfig(engine->m_configData, "saved.cfg");
    return 0;
}
