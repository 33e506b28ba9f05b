// Preloaded into the game: flock as a file system without locks has it
// (RCV_FLOCK_STUB=ENOLCK, a network home whose lock service is down, or
// EOPNOTSUPP, one without locks), or as a network client that makes flock of
// byte-range locks (RCV_FLOCK_STUB=EBADF: an exclusive lock on a descriptor
// open for reading only is refused so; any other is a real one).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int flock(int fd, int operation)
{
    const char* how = std::getenv("RCV_FLOCK_STUB");
    const std::string stub = how ? how : "";
    if (stub == "ENOLCK" || stub == "EOPNOTSUPP") {
        errno = stub == "ENOLCK" ? ENOLCK : EOPNOTSUPP;
        return -1;
    }
    if (stub == "EBADF" && (operation & LOCK_EX) && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    using Flock = int (*)(int, int);
    static const Flock real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd, operation);
}
