// libFuzzer target for the start's recovery of a save that never finished:
// the first byte says whether "config.cfg" is there (bit 0) and whether it
// is a link to a file elsewhere (bit 1); the rest is "config.cfg.tmp". The
// game loads its settings as at start-up, then saves them as at its close.
#include "tools/fuzz/FuzzScratch.h"

#include <sys/stat.h>

#include "engine/YGameObjects.h"
#include "foundation/YConfigData.h"
#include "foundation/YObjectParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnterScratch("config_recovery");
    YObjectParser::SetMessageBoxHandler(fuzz::Quiet);
    mkdir("elsewhere", 0755);
    for (const char* name : {"config.cfg", "config.cfg.tmp", "elsewhere/settings.cfg", "elsewhere/settings.cfg.tmp"})
        unlink(name);
    const uint8_t how = size ? data[0] : 0;
    const std::string leftover = size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    if (how & 2) {
        if (symlink("elsewhere/settings.cfg", "config.cfg") != 0) std::abort();
        if (how & 1) fuzz::WriteFile("elsewhere/settings.cfg", "set sys_map Old\n");
        fuzz::WriteFile("elsewhere/settings.cfg.tmp", leftover);
    } else {
        if (how & 1) fuzz::WriteFile("config.cfg", "set sys_map Old\n");
        fuzz::WriteFile("config.cfg.tmp", leftover);
    }

    YGameObjects* engine = YGameObjects::Instance();
    engine->LoadConfig();
    engine->SaveConfig(engine->m_configData, "config.cfg");
    return 0;
}
