// A fuzz target's own folder: made fresh under /tmp, entered, and removed
// with all it holds when the process exits.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fuzz {

inline char* OwnFolderPath()
{
    static char path[256];
    return path;
}

inline void RemoveOwnFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(OwnFolderPath(), ignored);
}

// Makes and enters /tmp/rcv_fuzz_<target>_XXXXXX, once a process.
inline void EnterOwnFolder(const char* target)
{
    char* path = OwnFolderPath();
    if (path[0]) return;
    const int length = std::snprintf(path, 256, "/tmp/rcv_fuzz_%s_XXXXXX", target);
    if (length <= 0 || length >= 256 || !mkdtemp(path) || chdir(path) != 0) std::abort();
    std::atexit(RemoveOwnFolder);
}

}  // namespace fuzz
