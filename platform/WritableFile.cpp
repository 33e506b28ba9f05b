#include "platform/WritableFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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

std::string NameInFolder(const std::string& host)
{
    const size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder == "." ? name : folder == "/" ? "/" + name : folder + "/" + name;
}

// The names the whole writes of the file base use: "<base>.tmp" and
// "<base>.tmp.XXXXXX".
bool IsTemporaryName(const std::string& entry, const std::string& base)
{
    const std::string tmp = base + ".tmp";
    if (entry.compare(0, tmp.size(), tmp) != 0) return false;
    if (entry.size() == tmp.size()) return true;
    if (entry.size() != tmp.size() + 7 || entry[tmp.size()] != '.') return false;
    return std::all_of(entry.begin() + long(tmp.size()) + 1, entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A folder locked while temporary files are made or cleared in it.  Not to
// be had (a folder that cannot be opened, no locks there, a holder that
// never lets go), nothing of another's is cleared.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
    {
        m_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) return;
        // Others hold it only while they make or clear a file.
        for (int tries = 0; tries < 300; ++tries) {
            if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            usleep(10000);
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0) close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return m_held; }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// A leftover no writer holds: open for reading, and locked.
struct Found {
    std::string name;
    int fd = -1;
    struct stat status {};
};

using Entries = std::vector<std::pair<std::string, unsigned char>>;

// The names in the locked folder, with their types as the listing gives them.
Entries ListFolder(const FolderLock& folder)
{
    Entries names;
    const int listing = fcntl(folder.Fd(), F_DUPFD_CLOEXEC, 0);
    if (listing < 0) return names;
    DIR* dir = fdopendir(listing);
    if (!dir) {
        close(listing);
        return names;
    }
    // The copy shares the folder's place in the listing: from its start.
    rewinddir(dir);
    while (const struct dirent* entry = readdir(dir)) names.emplace_back(entry->d_name, entry->d_type);
    closedir(dir);
    return names;
}

// The leftovers of the whole writes of base among the names listed in the
// locked folder.  What is no regular file (a link, a pipe) goes; a folder
// stays; one that cannot be opened stays, noted; one still locked by its
// writer is not touched.
std::vector<Found> FindLeftovers(const FolderLock& folder, const std::string& folderPath, const std::string& base,
                                 std::vector<Leftover>* notes, const Entries& listed)
{
    std::vector<Found> found;
    for (const auto& entry : listed) {
        if (!IsTemporaryName(entry.first, base)) continue;
        const std::string& name = entry.first;
        Leftover note;
        note.host = InFolder(folderPath, name);
        auto remove = [&] {
            if (unlinkat(folder.Fd(), name.c_str(), 0) == 0) notes->push_back(note);
        };
        if (entry.second == DT_DIR) continue;
        if (entry.second != DT_REG && entry.second != DT_UNKNOWN) {
            remove();
            continue;
        }
        const int fd = openat(folder.Fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) continue;
            if (errno == ELOOP) {
                remove();
                continue;
            }
            note.fate = Leftover::Kept;
            note.why = errno == EACCES || errno == EPERM ? std::string("is not readable (permission denied)")
                                                         : std::string("could not be read (") + strerror(errno) + ")";
            notes->push_back(note);
            continue;
        }
        Found left;
        left.name = name;
        left.fd = fd;
        if (fstat(fd, &left.status) != 0 || S_ISDIR(left.status.st_mode)) {
            close(fd);
            continue;
        }
        if (!S_ISREG(left.status.st_mode)) {
            close(fd);
            remove();
            continue;
        }
        // Its writer holds it until it is renamed.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            continue;
        }
        found.push_back(left);
    }
    return found;
}

// A new temporary file beside the host, locked for its writer: its fixed
// name when free, else one of its own.
int MakeTemporary(WritableFile& file, int accessMode)
{
    file.temporary = file.host + ".tmp";
    int fd = open(file.temporary.c_str(), accessMode | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    for (int tries = 0; tries < 8; ++tries) {
        if (fd < 0 && errno == EEXIST) {
            std::string pattern = file.host + ".tmp.XXXXXX";
            std::vector<char> name(pattern.begin(), pattern.end());
            name.push_back('\0');
            fd = mkostemp(name.data(), O_CLOEXEC);
            if (fd >= 0) file.temporary = name.data();
        }
        if (fd < 0) break;
        file.lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (file.lock >= 0 && flock(file.lock, LOCK_EX | LOCK_NB) == 0) return fd;
        // Taken by one clearing leftovers without the folder's lock: another name.
        if (file.lock >= 0) close(file.lock);
        file.lock = -1;
        close(fd);
        fd = -1;
        errno = EEXIST;
    }
    const int error = errno;
    file.temporary.clear();
    errno = error;
    return -1;
}

void ReleaseTemporary(WritableFile& file)
{
    if (file.lock >= 0) close(file.lock);
    file.lock = -1;
    file.temporary.clear();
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
    // Leftovers of saves that never finished go (a link or a pipe there is
    // none of the game's); those of saves still under way stay.
    const std::string folderPath = FolderOfWritten(file.host);
    FolderLock folder(folderPath);
    if (folder.Held()) {
        std::vector<Leftover> notes;
        for (const Found& left :
             FindLeftovers(folder, folderPath, NameInFolder(file.host), &notes, ListFolder(folder))) {
            unlinkat(folder.Fd(), left.name.c_str(), 0);
            close(left.fd);
        }
    }
    const int fd = MakeTemporary(file, accessMode);
    if (fd < 0) {
        file.error = errno;
        return;
    }
    MakeBlocking(fd);
    TrackWritten(fd);
    file.fd = fd;
}

// A whole save: within the limit, and ending with its last line.
bool IsWhole(const Found& left, int64_t limit, const std::string& end)
{
    const off_t size = left.status.st_size;
    if (size > limit || size < off_t(end.size())) return false;
    std::string tail(end.size(), '\0');
    return pread(left.fd, &tail[0], tail.size(), size - off_t(end.size())) == ssize_t(end.size()) && tail == end;
}

bool Newer(const struct stat& a, const struct stat& b)
{
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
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
    // Its own temporary file, still locked: no one cleared it meanwhile.
    if (!error && rename(file.temporary.c_str(), file.host.c_str()) != 0) error = errno;
    if (error) unlink(file.temporary.c_str());
    ReleaseTemporary(file);
    if (error) return error;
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
    ReleaseTemporary(file);
}

namespace {
// Takes up the newest whole leftover of the file base in the locked folder
// (see TakeUpLeftovers), and clears the others.
void SettleLeftovers(const FolderLock& folder, const std::string& folderPath, const std::string& base,
                     const Entries& listed, int64_t limit, const std::string& wholeEnd, std::vector<Leftover>* notes)
{
    std::vector<Found> found = FindLeftovers(folder, folderPath, base, notes, listed);
    if (found.empty()) return;
    const Found* newest = nullptr;
    for (const Found& left : found)
        if (IsWhole(left, limit, wholeEnd) && (!newest || Newer(left.status, newest->status))) newest = &left;
    // It replaces only a file not newer than itself, or none; what is there
    // and no file (a folder, a pipe) leaves every whole save as it is.
    bool take = newest != nullptr, keepWhole = false;
    struct stat current;
    if (newest && fstatat(folder.Fd(), base.c_str(), &current, AT_SYMLINK_NOFOLLOW) == 0) {
        take = S_ISREG(current.st_mode) && !Newer(current, newest->status);
        keepWhole = !S_ISREG(current.st_mode);
    }
    for (const Found& left : found) {
        Leftover note;
        note.host = InFolder(folderPath, left.name);
        const bool whole = IsWhole(left, limit, wholeEnd);
        if (&left == newest && take) {
            // Made read-only by hand, it would stop every later save.
            if (!(left.status.st_mode & S_IWUSR)) (void)!fchmod(left.fd, (left.status.st_mode & 07777) | S_IWUSR);
            if (renameat(folder.Fd(), left.name.c_str(), folder.Fd(), base.c_str()) == 0) {
                note.fate = Leftover::TakenUp;
                notes->push_back(note);
                (void)!fsync(folder.Fd());
            }
        } else if (!(whole && keepWhole)) {
            if (left.status.st_size > limit) {
                CString why;
                why.Format("is too large (%lld bytes, at most %lld)", (long long)left.status.st_size, (long long)limit);
                note.why = (const char*)why;
            }
            if (unlinkat(folder.Fd(), left.name.c_str(), 0) == 0) notes->push_back(note);
        }
        close(left.fd);
    }
}
}  // namespace

std::vector<Leftover> TakeUpLeftovers(const char* name, int64_t limit, const std::string& wholeEnd)
{
    std::vector<Leftover> notes;
    if (!name || !*name) return notes;
    // The folder's listing tells what the file is: the file itself is not
    // looked at, unless it is a link (its leftovers are where it leads).
    const std::string game = name;
    const size_t cut = game.find_last_of("\\/");
    const std::string base = cut == std::string::npos ? game : game.substr(cut + 1);
    std::string folderPath = cut == std::string::npos ? "." : ResolvePath(game.substr(0, cut + 1));
    while (folderPath.size() > 1 && folderPath.back() == '/') folderPath.pop_back();
    {
        FolderLock folder(folderPath);
        if (!folder.Held()) return notes;
        const Entries listed = ListFolder(folder);
        // Its name on disk: the exact spelling first, else any letter case.
        const std::pair<std::string, unsigned char>* entry = nullptr;
        for (const auto& e : listed) {
            if (e.first == base) {
                entry = &e;
                break;
            }
            if (!entry && strcasecmp(e.first.c_str(), base.c_str()) == 0) entry = &e;
        }
        if (!entry || (entry->second != DT_LNK && entry->second != DT_UNKNOWN)) {
            SettleLeftovers(folder, folderPath, entry ? entry->first : base, listed, limit, wholeEnd, &notes);
            return notes;
        }
    }
    const std::string host = FollowLinks(name);
    const std::string hostFolder = FolderOfWritten(host);
    FolderLock folder(hostFolder);
    if (folder.Held()) SettleLeftovers(folder, hostFolder, NameInFolder(host), ListFolder(folder), limit, wholeEnd, &notes);
    return notes;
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

std::string WriteFailureWords(long osError, const char* name)
{
    const std::string host = name && *name ? ResolvePath(name) : std::string();
    struct stat st;
    if (!host.empty() && osError == ERROR_ACCESS_DENIED && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "it is a folder";
    if (!host.empty() && (osError == ERROR_FILE_NOT_FOUND || osError == ERROR_PATH_NOT_FOUND)) {
        if (lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return "it is a link to " + FollowLinks(name) + ", whose folder is missing";
        // The nearest folder on the way that is there, and is none.
        std::string folder = host;
        for (size_t slash = folder.rfind('/'); slash != std::string::npos && slash > 0; slash = folder.rfind('/')) {
            folder.erase(slash);
            if (lstat(folder.c_str(), &st) != 0) continue;
            if (S_ISLNK(st.st_mode) && stat(folder.c_str(), &st) != 0) return folder + " is a link that leads nowhere";
            if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
            break;
        }
    }
    return WriteFailureWords(osError);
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
    return WriteAndFinish(file, bytes, count);
}

int WriteAndFinish(WritableFile& file, const void* bytes, size_t count)
{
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
