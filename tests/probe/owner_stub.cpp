// Preloaded into the game: files whose name begins with a given prefix look
// another user's, as in a folder other users write too, where no test can
// make such a file without root (RCV_OWNER_STUB=PREFIX:UID).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// On this 64-bit system struct stat64 and struct stat are one layout.
static_assert(sizeof(struct stat64) == sizeof(struct stat), "stat64 is stat");

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// The owner the name gets, or -1 for its own.
long OwnerOf(const char* path)
{
    const char* how = std::getenv("RCV_OWNER_STUB");
    if (!how || !path) return -1;
    const char* colon = std::strrchr(how, ':');
    if (!colon) return -1;
    const std::string prefix(how, colon);
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    return std::strncmp(name, prefix.c_str(), prefix.size()) == 0 ? std::atol(colon + 1) : -1;
}

int Owned(int result, const char* path, struct stat* status)
{
    if (result == 0) {
        const long owner = OwnerOf(path);
        if (owner >= 0) status->st_uid = uid_t(owner);
    }
    return result;
}

template <typename Call>
Call Real(const char* name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

// The path an open descriptor was opened by.
std::string PathOf(int fd)
{
    char path[4096];
    const ssize_t got = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    return got > 0 ? std::string(path, size_t(got)) : std::string();
}
}  // namespace

extern "C" {
int fstatat(int dir, const char* path, struct stat* status, int flags)
{
    using Call = int (*)(int, const char*, struct stat*, int);
    static const Call real = Real<Call>("fstatat");
    return Owned(real(dir, path, status, flags), path, status);
}
int fstatat64(int dir, const char* path, struct stat64* status, int flags)
{
    return fstatat(dir, path, reinterpret_cast<struct stat*>(status), flags);
}
int stat(const char* path, struct stat* status) { return fstatat(AT_FDCWD, path, status, 0); }
int stat64(const char* path, struct stat64* status) { return stat(path, reinterpret_cast<struct stat*>(status)); }
int lstat(const char* path, struct stat* status) { return fstatat(AT_FDCWD, path, status, AT_SYMLINK_NOFOLLOW); }
int lstat64(const char* path, struct stat64* status) { return lstat(path, reinterpret_cast<struct stat*>(status)); }
int fstat(int fd, struct stat* status)
{
    using Call = int (*)(int, struct stat*);
    static const Call real = Real<Call>("fstat");
    const int result = real(fd, status);
    return result == 0 ? Owned(result, PathOf(fd).c_str(), status) : result;
}
int fstat64(int fd, struct stat64* status) { return fstat(fd, reinterpret_cast<struct stat*>(status)); }
}
