/*
 * Handles ShellExecute by passing the file to xdg-open rather than running it, and records every
 * resolved path it is asked to open; the count, last-path and reset functions read and clear that
 * record. Only the "open" operation, or none, is accepted. The result is 2 on failure and 33 on
 * success, following the Win32 rule that values above 32 mean success.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "platform/FilePath.h"
#include "platform/backend/Environment.h"
#include "platform/win32.h"

extern char** environ;

namespace {
std::vector<std::string>& Opened()
{
    static std::vector<std::string> opened;
    return opened;
}
}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    if (!file || (operation && lstrcmpiA(operation, "open") != 0)) return reinterpret_cast<HINSTANCE>(2);
    const std::string path = platform::ResolvePath(file);
    // Recorded before the launch, so headless runs and failed spawns are counted too.
    Opened().push_back(path);
    if (platform::Environment::BackendName() == "headless") return reinterpret_cast<HINSTANCE>(33);
    // The desktop opens it beside the game; the game does not wait.
    pid_t child = 0;
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(path.c_str()), nullptr};
    // The child is never waited for, and a failed spawn reports 2.
    if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) != 0) return reinterpret_cast<HINSTANCE>(2);
    return reinterpret_cast<HINSTANCE>(33);
}

namespace platform {
int ShellExecuteCount() { return static_cast<int>(Opened().size()); }
const char* LastShellExecute() { return Opened().empty() ? "" : Opened().back().c_str(); }
void ResetShellExecutes() { Opened().clear(); }
}  // namespace platform
