/*
 * Maps game paths onto the host file system. ResolvePath turns drive prefixes and backslashes into
 * host form, folds "." and "..", and matches each component without regard to case through
 * FindEntryNoCase. FollowLinks and IsOpenOn then work on the host path it returns. Paths rooted at
 * a drive or at a single backslash hang off a start folder, which is read from getcwd during
 * static initialisation and can be replaced with SetStartFolder.
 */
#include "platform/FilePath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {
std::string CurrentFolder()
{
    // Starts at 4096 bytes and doubles while getcwd reports ERANGE (buffer too small); any other
    // failure falls back to "/".
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string& StartFolderStorage()
{
    // The function-local static is filled from getcwd on the first call only; SetStartFolder
    // assigns through the returned reference.
    static std::string folder = CurrentFolder();
    return folder;
}

// Touches the start folder before main runs, so a later chdir does not move it.
struct StartFolderRecorder {
    StartFolderRecorder() { StartFolderStorage(); }
} g_startFolderRecorder;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string JoinPath(const std::string& dir, const std::string& name)
{
    // An empty folder means the current one, so the name stays relative. A folder such as "/" that
    // already ends in a slash gets no second one.
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
}  // namespace

const std::string& GetStartFolder()
{
    return StartFolderStorage();
}

void SetStartFolder(const std::string& folder)
{
    StartFolderStorage() = folder.empty() ? CurrentFolder() : folder;
}

bool FindEntryNoCase(const std::string& dir, const std::string& name, std::string* onDisk)
{
    struct stat st;
    // lstat, not stat, so a link whose target is missing still counts as present and keeps the
    // caller's spelling. With dir empty this checks name relative to the current folder.
    if (lstat(JoinPath(dir, name).c_str(), &st) == 0) {
        if (onDisk) *onDisk = name;
        return true;
    }
    DIR* folder = opendir(dir.empty() ? "." : dir.c_str());
    if (!folder) return false;
    bool found = false;
    std::string best;
    while (struct dirent* entry = readdir(folder)) {
        if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
        // Several spellings: take the first in byte order, so the choice is stable.
        if (!found || std::strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
        found = true;
    }
    closedir(folder);
    if (found && onDisk) *onDisk = best;
    return found;
}

std::string FollowLinks(const char* path)
{
    std::string host = ResolvePath(path);
    // Link by link, so that a link to a file not there yet leads to it too.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host;
        // st_size is the length of the link text, and one spare byte lets a truncated read be
        // detected (length equal to the buffer size). A reported size of 0 falls back to 256
        // bytes.
        std::vector<char> target(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t length = readlink(host.c_str(), target.data(), target.size());
        if (length <= 0 || size_t(length) >= target.size()) return host;
        std::string next(target.data(), size_t(length));
        // A relative target is taken from the link's own folder: link /g/a pointing at b/c becomes
        // /g/b/c. After 40 hops the last path is returned as it stands.
        if (next[0] != '/') {
            const size_t slash = host.rfind('/');
            if (slash != std::string::npos) next = host.substr(0, slash + 1) + next;
        }
        host = next;
    }
    return host;
}

bool IsOpenOn(int fd, const std::string& host)
{
    struct stat open, named;
    // The name is checked with lstat, so when it is a link S_ISREG fails and the answer is false,
    // even if the descriptor is open on the link's target.
    if (fd < 0 || fstat(fd, &open) != 0 || lstat(host.c_str(), &named) != 0) return false;
    return S_ISREG(named.st_mode) && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::string ResolvePath(const char* path)
{
    if (!path || !*path) return std::string();
    const char* p = path;
    std::string root;  // empty for a relative path
    if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        p += 2;  // "C:\x" is the drive root, "C:x" relative to the current folder
        if (IsSeparator(*p)) root = GetStartFolder();
    } else if (*p == '\\') {
        root = GetStartFolder();
    } else if (*p == '/') {
        root = "/";
    }
    // Example: start folder "/game" becomes "/game/", while "/" stays as it is.
    if (!root.empty() && root.back() != '/' && root.size() > 1) root += '/';

    std::vector<std::string> parts;
    const char* end = p + std::strlen(p);
    bool trailingSeparator = end > path && IsSeparator(end[-1]);
    while (p < end) {
        while (p < end && IsSeparator(*p)) ++p;
        const char* start = p;
        while (p < end && !IsSeparator(*p)) ++p;
        std::string part(start, p);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Example: relative "a/../../b" keeps parts "..", "b", while "\..\b" under a root
            // keeps only "b".
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (root.empty()) parts.push_back(part);
            continue;  // above the root stays at the root
        }
        parts.push_back(part);
    }

    std::string out = root;
    // A path that exists as spelled needs no search, one call for all of it.
    std::string spelled = root;
    for (size_t i = 0; i < parts.size(); ++i) spelled = JoinPath(spelled, parts[i]);
    struct stat st;
    // An lstat on the whole joined path avoids scanning folders when the spelling already matches;
    // the component search below runs only when it fails.
    const bool asSpelled = !parts.empty() && lstat(spelled.c_str(), &st) == 0;
    bool exists = true;
    for (size_t i = 0; i < parts.size() && !asSpelled; ++i) {
        std::string name = parts[i];
        // Once one component is missing, nothing below it can be on disk, so the rest keep their
        // spelling without scanning. A ".." is never searched for.
        if (exists && name != "..") {
            std::string onDisk;
            exists = FindEntryNoCase(out, name, &onDisk);
            if (exists) name = onDisk;
        }
        if (!out.empty() && out.back() != '/') out += '/';
        out += name;
    }
    if (asSpelled) out = spelled;
    // Reached for input such as "." or "C:" alone, which has no root and no components.
    if (out.empty()) out = ".";
    if (trailingSeparator && out.back() != '/') out += '/';
    return out;
}
}  // namespace platform
