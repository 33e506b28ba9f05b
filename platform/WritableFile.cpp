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

// How a leftover is known to be no live writer's.  A writer locks its
// temporary file as soon as it has made it, before its first byte, and holds
// the lock until the rename; files are made under the folder's lock.  So a
// settler holding the folder's lock that gets a leftover's lock knows its
// writer gone.  Where that cannot be known (the file system has no locks or
// refuses one, or another holds the folder's lock past the wait):
// - a whole leftover (its last line written, synced before its rename) is
//   taken up all the same: a writer still alive had only its rename left,
//   and that rename finds its own file in place (FinishWritable);
// - anything else goes only when no write has changed it for kWriterWindow,
//   by the folder's own clock: against the modification time of a file just
//   made there (a save's own temporary file), so that on a network home the
//   server's clock is compared with itself, never with this machine's.  A
//   writer's number in its name would say nothing of another machine's
//   games.  Without such a file (at start) nothing of the kind goes: the
//   next save clears it.
const time_t kWriterWindow = 600;

// Locks that cannot be had here: anything but "held by another".
bool NoLocksHere(int error) { return error != EWOULDBLOCK && error != EINTR; }

// A folder locked while temporary files are made or cleared in it: others
// hold it only while they make or clear a file.  Not had (no locks there, or
// a holder that never lets go), the folder is settled as one without locks.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
    {
        m_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) return;
        for (int tries = 0; tries < 300; ++tries) {
            if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                return;
            }
            if (NoLocksHere(errno)) return;
            if (errno == EWOULDBLOCK) usleep(10000);
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0) close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Open() const { return m_fd >= 0; }
    bool Held() const { return m_held; }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// A leftover and what is known of it; fd open for reading (and holding its
// lock, where had) when it could be opened.
struct Found {
    std::string name;
    int fd = -1;
    struct stat status {};
    LeftoverFacts facts;
    std::string why;
};

using Entries = std::vector<std::pair<std::string, unsigned char>>;

// The names in the folder, with their types as the listing gives them.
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

bool Newer(const struct stat& a, const struct stat& b)
{
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// A whole save: within the limit, and ending with its last line.
bool IsWhole(const Found& left, int64_t limit, const std::string& end)
{
    const off_t size = left.status.st_size;
    if (end.empty() || size > limit || size < off_t(end.size())) return false;
    std::string tail(end.size(), '\0');
    return pread(left.fd, &tail[0], tail.size(), size - off_t(end.size())) == ssize_t(end.size()) && tail == end;
}

// The facts of the leftover name in the folder (no file there: false).
// Another user's file is not opened.
bool LookAtLeftover(const FolderLock& folder, const std::string& name, int64_t limit, const std::string& wholeEnd,
                    Found* left)
{
    left->name = name;
    LeftoverFacts& facts = left->facts;
    if (fstatat(folder.Fd(), name.c_str(), &left->status, AT_SYMLINK_NOFOLLOW) != 0) return false;
    facts.ours = left->status.st_uid == geteuid();
    facts.kind = S_ISDIR(left->status.st_mode) ? LeftoverFacts::Folder
                 : S_ISREG(left->status.st_mode) ? LeftoverFacts::Regular : LeftoverFacts::Other;
    if (!facts.ours || facts.kind != LeftoverFacts::Regular) return true;
    const int fd = openat(folder.Fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        if (errno == ELOOP) {
            facts.kind = LeftoverFacts::Other;
            return true;
        }
        facts.readable = false;
        left->why = errno == EACCES || errno == EPERM ? std::string("is not readable (permission denied)")
                                                      : std::string("could not be read (") + strerror(errno) + ")";
        return true;
    }
    left->fd = fd;
    if (fstat(fd, &left->status) != 0) return false;
    // What was opened is what counts (the name may have changed hands).
    facts.ours = left->status.st_uid == geteuid();
    if (!facts.ours) return true;
    if (!S_ISREG(left->status.st_mode)) {
        facts.kind = S_ISDIR(left->status.st_mode) ? LeftoverFacts::Folder : LeftoverFacts::Other;
        return true;
    }
    int locked;
    do locked = flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    facts.lock = locked == 0 ? LeftoverFacts::Free : NoLocksHere(errno) ? LeftoverFacts::NoLocks : LeftoverFacts::Held;
    facts.whole = IsWhole(*left, limit, wholeEnd);
    return true;
}

void Forget(std::vector<Found>& found)
{
    for (Found& left : found)
        if (left.fd >= 0) close(left.fd);
    found.clear();
}

// Removes the leftover, when what has its name is still the one looked at
// (without the folder's lock another may have put a file of its own there).
bool RemoveLeftover(const FolderLock& folder, const Found& left)
{
    struct stat now;
    if (fstatat(folder.Fd(), left.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (now.st_ino != left.status.st_ino || now.st_dev != left.status.st_dev) return false;
    return unlinkat(folder.Fd(), left.name.c_str(), 0) == 0;
}

// Settles the leftovers of the file base among the names listed in the
// folder (see DecideLeftover), but for the file own (a save's own temporary
// file).  clock: the folder's clock (the time of a file just made there), or
// null.  saving: a save of the file is under way, so that none is taken up.
void SettleLeftovers(const FolderLock& folder, const std::string& folderPath, const std::string& base,
                     const Entries& listed, int64_t limit, const std::string& wholeEnd, const struct timespec* clock,
                     bool saving, const std::string& own, std::vector<Leftover>* notes)
{
    std::vector<Found> found;
    for (const auto& entry : listed) {
        if (!IsTemporaryName(entry.first, base) || entry.first == own) continue;
        Found left;
        if (LookAtLeftover(folder, entry.first, limit, wholeEnd, &left)) found.push_back(left);
        else if (left.fd >= 0) close(left.fd);
    }
    if (found.empty()) return;
    struct stat current;
    const bool there = fstatat(folder.Fd(), base.c_str(), &current, AT_SYMLINK_NOFOLLOW) == 0;
    // The newest whole one that could be taken up.
    const Found* newest = nullptr;
    for (const Found& left : found) {
        const LeftoverFacts& f = left.facts;
        if (f.ours && f.kind == LeftoverFacts::Regular && f.readable && f.whole && f.lock != LeftoverFacts::Held &&
            (!newest || Newer(left.status, newest->status)))
            newest = &left;
    }
    for (Found& left : found) {
        LeftoverFacts& f = left.facts;
        f.beside = !there                     ? LeftoverFacts::NoFile
                   : !S_ISREG(current.st_mode) ? LeftoverFacts::NoRegularFile
                   : Newer(current, left.status) ? LeftoverFacts::Older : LeftoverFacts::Newer;
        f.folderLocked = folder.Held();
        f.recent = !clock || left.status.st_mtim.tv_sec > clock->tv_sec - kWriterWindow;
        f.outdone = saving || &left != newest;
        Leftover note;
        note.host = InFolder(folderPath, left.name);
        switch (DecideLeftover(f)) {
        case LeftoverFate::TakeUp:
            // Made read-only by hand, it would stop every later save.
            if (!(left.status.st_mode & S_IWUSR)) (void)!fchmod(left.fd, (left.status.st_mode & 07777) | S_IWUSR);
            if (renameat(folder.Fd(), left.name.c_str(), folder.Fd(), base.c_str()) == 0) {
                note.fate = Leftover::TakenUp;
                notes->push_back(note);
                (void)!fsync(folder.Fd());
            }
            break;
        case LeftoverFate::Keep:
            note.fate = Leftover::Kept;
            note.why = left.why;
            note.pending = f.beside == LeftoverFacts::NoFile || f.beside == LeftoverFacts::Newer;
            notes->push_back(note);
            break;
        case LeftoverFate::Remove:
            if (f.kind == LeftoverFacts::Regular && left.status.st_size > limit) {
                CString why;
                why.Format("is too large (%lld bytes, at most %lld)", (long long)left.status.st_size, (long long)limit);
                note.why = (const char*)why;
            }
            if (RemoveLeftover(folder, left)) notes->push_back(note);
            break;
        case LeftoverFate::LeaveAnothers:
            note.fate = Leftover::Left;
            note.why = "belongs to another user (uid " + std::to_string(left.status.st_uid) + ")";
            notes->push_back(note);
            break;
        case LeftoverFate::Leave:
            break;
        }
    }
    Forget(found);
}

// Waits at a step of a whole write, when RCV_WRITE_PAUSE asks.
void PauseAt(const char* step)
{
    const int ms = Environment::WritePauseMs(step);
    if (ms > 0) usleep(useconds_t(ms) * 1000);
}

// A new temporary file beside the host, locked for its writer where locks
// are to be had: its fixed name when free, else one of its own.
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
        PauseAt("made");
        file.lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (file.lock < 0) {
            const int error = errno;
            close(fd);
            unlink(file.temporary.c_str());
            fd = -1;
            errno = error;
            break;
        }
        int locked;
        do locked = flock(file.lock, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked == 0) return fd;
        // No locks here: written as by the folder's one writer.
        if (NoLocksHere(errno)) {
            close(file.lock);
            file.lock = -1;
            return fd;
        }
        // Taken by one settling leftovers without the folder's lock: another
        // name (the settler leaves a file this new alone; a later one clears it).
        close(file.lock);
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
    const std::string folderPath = FolderOfWritten(file.host);
    FolderLock folder(folderPath);
    const int fd = MakeTemporary(file, accessMode);
    if (fd < 0) {
        file.error = errno;
        return;
    }
    // Leftovers of saves that never finished go (a link or a pipe there is
    // none of the game's); those of saves still under way, another user's,
    // and those that cannot be read stay.  The new file's time is the
    // folder's clock.
    struct stat made;
    if (folder.Open() && fstat(fd, &made) == 0) {
        std::vector<Leftover> notes;
        SettleLeftovers(folder, folderPath, NameInFolder(file.host), ListFolder(folder), INT64_MAX, std::string(),
                        &made.st_mtim, true, NameInFolder(file.temporary), &notes);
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
    struct stat written {};
    if (!file.temporary.empty()) {
        if (SyncWritten(file.fd) != 0) error = errno;
        if (!error && fchmod(file.fd, file.mode) != 0) error = errno;
        // Written for another user (a run with sudo), the file stays theirs.
        if (!error && file.owner != uid_t(-1) && geteuid() == 0) (void)!fchown(file.fd, file.owner, file.group);
        if (!error && fstat(file.fd, &written) != 0) error = errno;
    }
    if (CloseWritten(file.fd) != 0 && !error) error = errno;
    file.fd = -1;
    if (file.temporary.empty()) return error;
    if (!error) PauseAt("synced");
    // Its own temporary file, still locked where there are locks: no one
    // cleared it meanwhile.  Without locks a start may have taken it up,
    // whole, before this rename: then it is in place already.
    if (!error && rename(file.temporary.c_str(), file.host.c_str()) != 0) {
        error = errno;
        struct stat there;
        if (error == ENOENT && stat(file.host.c_str(), &there) == 0 && there.st_ino == written.st_ino &&
            there.st_dev == written.st_dev)
            error = 0;
        else
            unlink(file.temporary.c_str());
    } else if (error) {
        unlink(file.temporary.c_str());
    }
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

LeftoverFate DecideLeftover(const LeftoverFacts& facts)
{
    // A folder stops no save; another user's files are theirs.
    if (facts.kind == LeftoverFacts::Folder) return LeftoverFate::Leave;
    if (!facts.ours) return LeftoverFate::LeaveAnothers;
    // A link or a pipe is no save of the game's.
    if (facts.kind == LeftoverFacts::Other) return LeftoverFate::Remove;
    // What cannot be read may be the player's last session.
    if (!facts.readable) return LeftoverFate::Keep;
    if (facts.lock == LeftoverFacts::Held) return LeftoverFate::Leave;
    const bool replaces = facts.beside == LeftoverFacts::NoFile || facts.beside == LeftoverFacts::Newer;
    if (facts.whole && !facts.outdone && replaces) return LeftoverFate::TakeUp;
    // What is there and no file (a folder, a pipe) leaves every whole save as it is.
    if (facts.whole && facts.beside == LeftoverFacts::NoRegularFile) return LeftoverFate::Leave;
    // Its writer is known gone: its lock had under the folder's, or no
    // write for a long while (see kWriterWindow).
    const bool gone = (facts.lock == LeftoverFacts::Free && facts.folderLocked) || !facts.recent;
    return gone ? LeftoverFate::Remove : LeftoverFate::Leave;
}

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
        if (!folder.Open()) return notes;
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
            SettleLeftovers(folder, folderPath, entry ? entry->first : base, listed, limit, wholeEnd, nullptr, false,
                            std::string(), &notes);
            return notes;
        }
    }
    const std::string host = FollowLinks(name);
    const std::string hostFolder = FolderOfWritten(host);
    FolderLock folder(hostFolder);
    if (folder.Open())
        SettleLeftovers(folder, hostFolder, NameInFolder(host), ListFolder(folder), limit, wholeEnd, nullptr, false,
                        std::string(), &notes);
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
