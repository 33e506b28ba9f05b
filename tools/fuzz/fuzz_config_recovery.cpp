// libFuzzer target for the start's recovery of a save that never finished:
// the first byte says whether "config.cfg" is there (bit 0), whether it is
// a link to a file elsewhere (bit 1), whether the leftover has a name of its
// own ("config.cfg.tmp.Ab12Cd", bit 2) and whether it is older than the file
// (bit 3); the rest is the leftover. The game loads its settings as at
// start-up, then saves them as at its close.
#include "tools/fuzz/FuzzScratch.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "engine/YGameObjects.h"
#include "foundation/YConfigData.h"
#include "foundation/YObjectParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnterScratch("config_recovery");
    YObjectParser::SetMessageBoxHandler(fuzz::Quiet);
    mkdir("elsewhere", 0755);
    for (const char* name : {"config.cfg", "config.cfg.tmp", "config.cfg.tmp.Ab12Cd", "elsewhere/settings.cfg",
                             "elsewhere/settings.cfg.tmp", "elsewhere/settings.cfg.tmp.Ab12Cd"})
        unlink(name);
    const uint8_t how = size ? data[0] : 0;
    const std::string leftover = size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    const std::string file = how & 2 ? "elsewhere/settings.cfg" : "config.cfg";
    const std::string left = file + (how & 4 ? ".tmp.Ab12Cd" : ".tmp");
    if ((how & 2) && symlink("elsewhere/settings.cfg", "config.cfg") != 0) std::abort();
    if (how & 1) fuzz::WriteFile(file.c_str(), "set sys_map Old\n");
    fuzz::WriteFile(left.c_str(), leftover);
    if (how & 8) {
        const struct timespec then[2] = {{1, 0}, {1, 0}};
        utimensat(AT_FDCWD, left.c_str(), then, 0);
    }

    YGameObjects* engine = YGameObjects::Instance();
    engine->LoadConfig();
    engine->SaveConfig(engine->m_configData, "config.cfg");
    return 0;
}
