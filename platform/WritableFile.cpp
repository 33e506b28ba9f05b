#include "platform/WritableFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/FilePath.h"
#include "platform/backend/Environment.h"
#include "platform/mfc.h"

namespace platform {
namespace {
// What a file holds under RCV_FORCE=nospace.
const off_t kForcedRoom = 4096;

// The descriptors opened here: the forced faults touch only them.
std::mutex g_openLock;
std::set<int> g_open;

void TrackWritten(int fd)
{
    std::lock_guard<std::mutex> lock(g_openLock);
    g_open.insert(fd);
}

bool UntrackWritten(int fd)
{
    std::lock_guard<std::mutex> lock(g_openLock);
    return g_open.erase(fd) > 0;
}

bool IsWritten(int fd)
{
    std::lock_guard<std::mutex> lock(g_openLock);
    return g_open.count(fd) > 0;
}

int SyncWritten(int fd)
{
    if (IsWritten(fd) && Environment::Forced("syncfail")) {
        errno = EIO;
        return -1;
    }
    return fsync(fd);
}

// Closes in any case; 0, or -1 and errno.
int CloseWritten(int fd)
{
    const bool ours = UntrackWritten(fd);
    const int closed = close(fd);
    if (closed == 0 && ours && Environment::Forced("closefail")) {
        errno = EIO;
        return -1;
    }
    return closed;
}

// The mode of a new file: what the umask leaves, and always the owner's
// right to write, so that the next save can replace it.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return (0666 & ~mask) | S_IWUSR;
}

std::string FolderOfWritten(const std::string& host)
{
    const size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

// Reads block as usual once the file is known to be a regular one.
void MakeBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK); }

// In place: the file itself, a regular one or a new one.
void OpenInPlace(WritableFile& file, int flags)
{
    const int fd = open(file.host.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A pipe no one reads.
        file.error = errno == ENXIO ? kNotARegularFile : errno;
        return;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        file.error = errno;
        close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        file.error = S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile;
        close(fd);
        return;
    }
    MakeBlocking(fd);
    TrackWritten(fd);
    file.fd = fd;
}

// Whole: a temporary file of its own beside the file.
void OpenWhole(WritableFile& file, int accessMode)
{
    struct stat st;
    if (lstat(file.host.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            file.error = EISDIR;
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            file.error = kNotARegularFile;
            return;
        }
        // Read-only, or not for this user to write: it stays as it is.
        if (!(st.st_mode & S_IWUSR)) {
            file.error = EACCES;
            return;
        }
        if (::access(file.host.c_str(), W_OK) != 0) {
            file.error = errno;
            return;
        }
        file.mode = st.st_mode & 07777;
        file.owner = st.st_uid;
        file.group = st.st_gid;
    } else if (errno != ENOENT) {
        file.error = errno;
        return;
    } else {
        file.mode = NewFileMode();
    }
    // Whatever was left where the temporary file goes (a save that never
    // finished, read-only or not, a link, a pipe) goes; a folder stays, and
    // the temporary file takes a name of its own.
    file.temporary = file.host + ".tmp";
    struct stat left;
    if (lstat(file.temporary.c_str(), &left) == 0 && !S_ISDIR(left.st_mode)) unlink(file.temporary.c_str());
    int fd = open(file.temporary.c_str(), accessMode | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        std::string pattern = file.host + ".tmp.XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) file.temporary = name.data();
    }
    if (fd < 0) {
        file.error = errno;
        file.temporary.clear();
        return;
    }
    MakeBlocking(fd);
    TrackWritten(fd);
    file.fd = fd;
}
}  // namespace

WritableFile OpenWritable(const char* name, bool whole, int flags)
{
    WritableFile file;
    if (!name || !*name) {
        file.error = ENOENT;
        return file;
    }
    // A linked file is written where the link leads, and the link stays.
    file.host = FollowLinks(name);
    if (whole) OpenWhole(file, flags & O_ACCMODE);
    else OpenInPlace(file, flags);
    return file;
}

int FinishWritable(WritableFile& file)
{
    if (file.fd < 0) return 0;
    int error = 0;
    if (!file.temporary.empty()) {
        if (SyncWritten(file.fd) != 0) error = errno;
        if (!error && fchmod(file.fd, file.mode) != 0) error = errno;
        // Written for another user (a run with sudo), the file stays theirs.
        if (!error && file.owner != uid_t(-1) && geteuid() == 0) (void)!fchown(file.fd, file.owner, file.group);
    }
    if (CloseWritten(file.fd) != 0 && !error) error = errno;
    file.fd = -1;
    if (file.temporary.empty()) return error;
    if (!error && rename(file.temporary.c_str(), file.host.c_str()) != 0) error = errno;
    if (error) {
        unlink(file.temporary.c_str());
        file.temporary.clear();
        return error;
    }
    file.temporary.clear();
    // The rename itself lasts once the folder is synced.
    const int folder = open(FolderOfWritten(file.host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        if (fsync(folder) != 0 && errno != EINVAL) error = errno;
        close(folder);
    }
    return error;
}

void DropWritable(WritableFile& file)
{
    if (file.fd >= 0) CloseWritten(file.fd);
    file.fd = -1;
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
    file.temporary.clear();
}

ssize_t WriteSome(int fd, const void* bytes, size_t count)
{
    if (IsWritten(fd) && Environment::Forced("nospace")) {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= kForcedRoom) {
            errno = ENOSPC;
            return -1;
        }
        if (at >= 0) count = std::min(count, size_t(kForcedRoom - at));
    }
    return write(fd, bytes, count);
}

std::string WriteFailureWords(long osError)
{
    switch (osError) {
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_WRITE_PROTECT: return "the disk is read-only";
    case ERROR_ACCESS_DENIED: return "it, or its folder, is read-only";
    case ERROR_BAD_FILE_TYPE: return "it is not a regular file";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "its folder is missing";
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE: return "the disk could not write it";
    default: return "error " + std::to_string(osError);
    }
}

void SayOnce(const std::string& text)
{
    static std::set<std::string> said;
    if (said.size() >= 256 || !said.insert(text).second) return;
    AfxMessageBox(text.c_str());
}

int WriteWholeFile(const char* name, const void* bytes, size_t count)
{
    WritableFile file = OpenWritable(name, true, O_WRONLY);
    if (file.fd < 0) return file.error;
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = WriteSome(file.fd, at, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            DropWritable(file);
            return error;
        }
        at += written;
        count -= size_t(written);
    }
    return FinishWritable(file);
}

std::string WriteErrorWords(int error)
{
    switch (error) {
    case kNotARegularFile: return "it is not a regular file";
    case EISDIR: return "it is a folder";
    case ENOSPC: return "the disk is full";
    default: return std::strerror(error);
    }
}
}  // namespace platform
