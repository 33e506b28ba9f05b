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
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/FilePath.h"
#include "platform/backend/Environment.h"
#include "platform/mfc.h"

namespace platform {
namespace {
// The whole saves described, by host path.
std::mutex g_wholeLock;
std::map<std::string, WholeSave> g_whole;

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

// A limit of the process or the machine, not of the file.
bool IsLimit(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }

// A folder locked while temporary files are made or cleared in it: others
// hold it only while they make or clear a file.  Not had (no locks there, or
// a holder that never lets go), the folder is settled as one without locks.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
    {
        m_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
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
    int Error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
    bool m_held = false;
};

// How a leftover's settling runs.
struct SettleOptions {
    WholeSave whole;
    bool saving = false;        // a save of the file is under way: none is taken up
    std::string own;            // that save's own temporary file, no leftover
    bool clocked = false;       // the folder's clock is known:
    struct timespec clock {};   // the time of a file just made there
};

// A leftover and what is known of it.  Looked at one at a time: only the one
// that may be taken up stays open (fd, holding its lock where had).
struct Found {
    std::string name;
    int fd = -1;
    struct stat status {};
    SaveStamp stamp;
    LeftoverFacts facts;
    std::string why;
};

using Entries = std::vector<std::pair<std::string, unsigned char>>;

// The names in the folder, with their types as the listing gives them; 0,
// or the errno of a listing that could not be made.
int ListFolder(const FolderLock& folder, Entries* names)
{
    names->clear();
    const int listing = fcntl(folder.Fd(), F_DUPFD_CLOEXEC, 0);
    if (listing < 0) return errno;
    DIR* dir = fdopendir(listing);
    if (!dir) {
        const int error = errno;
        close(listing);
        return error;
    }
    // The copy shares the folder's place in the listing: from its start.
    rewinddir(dir);
    errno = 0;
    while (const struct dirent* entry = readdir(dir)) names->emplace_back(entry->d_name, entry->d_type);
    const int error = errno;
    closedir(dir);
    return error;
}

bool Newer(const struct timespec& a, const struct timespec& b)
{
    if (a.tv_sec != b.tv_sec) return a.tv_sec > b.tv_sec;
    return a.tv_nsec > b.tv_nsec;
}

// The count the open file carries on its first line.
uint64_t CountOfOpen(int fd)
{
    char head[64];
    const ssize_t got = pread(fd, head, sizeof head, 0);
    return got > 0 ? ReadSaveCount(head, size_t(got)) : 0;
}

// A whole save: within the limit, and ending with its last line.
bool IsWhole(int fd, const struct stat& status, const WholeSave& whole)
{
    const off_t size = status.st_size;
    const std::string& end = whole.end;
    if (end.empty() || size > whole.limit || size < off_t(end.size())) return false;
    std::string tail(end.size(), '\0');
    return pread(fd, &tail[0], tail.size(), size - off_t(end.size())) == ssize_t(end.size()) && tail == end;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_ino == b.st_ino && a.st_dev == b.st_dev; }

std::string ErrorWords(int error)
{
    std::string words = strerror(error);
    if (!words.empty()) words[0] = char(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}

// The facts of the leftover name in the folder (no file there: false).
// Another user's file, and one with other names, is not opened; the one
// opened stays open in left->fd for the caller to keep or close.
bool LookAtLeftover(const FolderLock& folder, const std::string& name, const WholeSave& whole, Found* left)
{
    left->name = name;
    LeftoverFacts& facts = left->facts;
    if (fstatat(folder.Fd(), name.c_str(), &left->status, AT_SYMLINK_NOFOLLOW) != 0) return false;
    left->stamp.time = left->status.st_mtim;
    facts.ours = left->status.st_uid == geteuid();
    facts.kind = S_ISDIR(left->status.st_mode) ? LeftoverFacts::Folder
                 : S_ISREG(left->status.st_mode) ? LeftoverFacts::Regular : LeftoverFacts::Other;
    facts.linked = facts.kind != LeftoverFacts::Folder && left->status.st_nlink > 1;
    if (!facts.ours || facts.linked || facts.kind != LeftoverFacts::Regular) return true;
    const int fd = openat(folder.Fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        if (errno == ELOOP) {
            facts.kind = LeftoverFacts::Other;
            return true;
        }
        if (IsLimit(errno)) {
            facts.examined = false;
            left->why = "could not be looked at (" + ErrorWords(errno) + ")";
            return true;
        }
        facts.readable = false;
        left->why = errno == EACCES || errno == EPERM ? std::string("is not readable (permission denied)")
                                                      : "could not be read (" + ErrorWords(errno) + ")";
        return true;
    }
    left->fd = fd;
    if (fstat(fd, &left->status) != 0) return false;
    left->stamp.time = left->status.st_mtim;
    // What was opened is what counts (the name may have changed hands).
    facts.ours = left->status.st_uid == geteuid();
    facts.linked = left->status.st_nlink > 1;
    if (!facts.ours || facts.linked) return true;
    if (!S_ISREG(left->status.st_mode)) {
        facts.kind = S_ISDIR(left->status.st_mode) ? LeftoverFacts::Folder : LeftoverFacts::Other;
        return true;
    }
    int locked;
    do locked = flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    facts.lock = locked == 0 ? LeftoverFacts::Free : NoLocksHere(errno) ? LeftoverFacts::NoLocks : LeftoverFacts::Held;
    facts.whole = IsWhole(fd, left->status, whole);
    left->stamp.count = CountOfOpen(fd);
    return true;
}

// Whether what has the name in the folder is still the file looked at.
bool StillThere(const FolderLock& folder, const std::string& name, const struct stat& looked)
{
    struct stat now;
    return fstatat(folder.Fd(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, looked);
}

// Removes the leftover, when what has its name is still the one looked at
// (without the folder's lock another may have put a file of its own there).
bool RemoveLeftover(const FolderLock& folder, const Found& left)
{
    return StillThere(folder, left.name, left.status) && unlinkat(folder.Fd(), left.name.c_str(), 0) == 0;
}

// The stamp of the file base in the folder, when it is a regular one.
bool StampOfFile(const FolderLock& folder, const std::string& base, struct stat* status, SaveStamp* stamp)
{
    if (fstatat(folder.Fd(), base.c_str(), status, AT_SYMLINK_NOFOLLOW) != 0) return false;
    stamp->time = status->st_mtim;
    if (!S_ISREG(status->st_mode)) return true;
    const int fd = openat(folder.Fd(), base.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        stamp->count = CountOfOpen(fd);
        close(fd);
    }
    return true;
}

// Puts the leftover taken up in the file's place: the very file looked at
// (still open in left.fd), made writable for the next save.  What went wrong
// on the way is in the note.
bool TakeUp(const FolderLock& folder, const std::string& base, Found& left, Leftover* note)
{
    if (!StillThere(folder, left.name, left.status)) return false;
    // Made read-only by hand, it would stop every later save.
    if (!(left.status.st_mode & S_IWUSR) && fchmod(left.fd, (left.status.st_mode & 07777) | S_IWUSR) != 0)
        note->why = "could not be made writable (" + ErrorWords(errno) + "), and the next save may be refused";
    if (!StillThere(folder, left.name, left.status)) return false;
    if (renameat(folder.Fd(), left.name.c_str(), folder.Fd(), base.c_str()) != 0) {
        note->fate = Leftover::Kept;
        note->why = "could not be put in place (" + ErrorWords(errno) + ")";
        return true;
    }
    note->fate = Leftover::TakenUp;
    if (fsync(folder.Fd()) != 0 && errno != EINVAL) {
        if (!note->why.empty()) note->why += "; ";
        note->why += "its folder could not be synced (" + ErrorWords(errno) + "), and a power cut may undo it";
    }
    return true;
}

// Settles the leftovers of the file base among the names listed in the
// folder (see DecideLeftover), each looked at and closed before the next
// but the one that may be taken up.
void SettleLeftovers(const FolderLock& folder, const std::string& folderPath, const std::string& base,
                     const Entries& listed, const SettleOptions& options, std::vector<Leftover>* notes)
{
    std::vector<Found> found;
    size_t newest = SIZE_MAX;
    int newestFd = -1;
    for (const auto& entry : listed) {
        if (!IsLeftoverName(entry.first, base) || entry.first == options.own) continue;
        Found left;
        const bool there = LookAtLeftover(folder, entry.first, options.whole, &left);
        const LeftoverFacts& f = left.facts;
        // The newest whole one that could be taken up stays open, holding its lock.
        const bool candidate = there && left.fd >= 0 && f.ours && !f.linked && f.kind == LeftoverFacts::Regular &&
                               f.whole && f.lock != LeftoverFacts::Held &&
                               (newest == SIZE_MAX || SavedAfter(left.stamp, found[newest].stamp));
        if (candidate) {
            if (newestFd >= 0) close(newestFd);
            newestFd = left.fd;
            newest = found.size();
        } else if (left.fd >= 0) {
            close(left.fd);
        }
        left.fd = -1;
        if (there) found.push_back(left);
    }
    if (newest != SIZE_MAX) found[newest].fd = newestFd;
    if (found.empty()) return;
    struct stat current;
    SaveStamp file;
    const bool there = StampOfFile(folder, base, &current, &file);
    for (size_t i = 0; i < found.size(); ++i) {
        Found& left = found[i];
        LeftoverFacts& f = left.facts;
        // One that could not be read may carry any count: its time decides.
        const bool unread = !f.readable || !f.examined;
        const bool older = unread ? Newer(file.time, left.stamp.time) : SavedAfter(file, left.stamp);
        f.beside = !there                     ? LeftoverFacts::NoFile
                   : !S_ISREG(current.st_mode) ? LeftoverFacts::NoRegularFile
                   : older                     ? LeftoverFacts::Older : LeftoverFacts::Newer;
        f.folderLocked = folder.Held();
        f.recent = !options.clocked || left.status.st_mtim.tv_sec > options.clock.tv_sec - kWriterWindow;
        f.outdone = options.saving || i != newest;
        Leftover note;
        note.host = InFolder(folderPath, left.name);
        note.owner = left.status.st_uid;
        switch (DecideLeftover(f)) {
        case LeftoverFate::TakeUp:
            if (TakeUp(folder, base, left, &note)) notes->push_back(note);
            break;
        case LeftoverFate::Keep:
            note.fate = Leftover::Kept;
            note.why = left.why;
            note.pending = f.beside == LeftoverFacts::NoFile || f.beside == LeftoverFacts::Newer;
            notes->push_back(note);
            break;
        case LeftoverFate::Remove:
            if (f.kind == LeftoverFacts::Regular && left.status.st_size > options.whole.limit) {
                CString why;
                why.Format("is too large (%lld bytes, at most %lld)", (long long)left.status.st_size,
                           (long long)options.whole.limit);
                note.why = (const char*)why;
            }
            if (RemoveLeftover(folder, left)) notes->push_back(note);
            break;
        case LeftoverFate::LeaveSaid:
            note.fate = Leftover::Left;
            if (!f.ours) {
                note.anothers = true;
                note.why = "belongs to another user (uid " + std::to_string(left.status.st_uid) + ")";
            } else if (f.linked) {
                note.why = "has other names (" + std::to_string(left.status.st_nlink) + " links to it)";
            } else {
                note.why = left.why;
            }
            notes->push_back(note);
            break;
        case LeftoverFate::Leave:
            break;
        }
    }
    if (newestFd >= 0) close(newestFd);
}

// Settles the leftovers of the file base in the folder, saying a folder that
// could not be listed.
void SettleFolder(const FolderLock& folder, const std::string& folderPath, const std::string& base,
                  const SettleOptions& options, std::vector<Leftover>* notes)
{
    Entries listed;
    const int error = ListFolder(folder, &listed);
    if (error != 0) {
        Leftover note;
        note.host = folderPath;
        note.fate = Leftover::NotListed;
        note.why = ErrorWords(error);
        notes->push_back(note);
    }
    SettleLeftovers(folder, folderPath, base, listed, options, notes);
}

// Waits at a step of a whole write, when RCV_WRITE_PAUSE asks.
void PauseAt(const char* step)
{
    const int ms = Environment::WritePauseMs(step);
    if (ms > 0) usleep(useconds_t(ms) * 1000);
}

// Removes the temporary file of a whole write when its name still holds
// the file made.
void RemoveMade(const WritableFile& file)
{
    struct stat now;
    if (lstat(file.temporary.c_str(), &now) == 0 && now.st_ino == file.madeInode && now.st_dev == file.madeDevice)
        unlink(file.temporary.c_str());
}

// A new temporary file beside the host, of a name of its own, locked for its
// writer where locks are to be had.
int MakeTemporary(WritableFile& file)
{
    for (int tries = 0; tries < 8; ++tries) {
        std::string pattern = file.host + ".tmp.XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = mkostemp(name.data(), O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) break;
        file.temporary = name.data();
        struct stat made;
        if (fstat(fd, &made) != 0) {
            const int error = errno;
            close(fd);
            unlink(file.temporary.c_str());
            errno = error;
            break;
        }
        file.madeDevice = made.st_dev;
        file.madeInode = made.st_ino;
        PauseAt("made");
        file.lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (file.lock < 0) {
            const int error = errno;
            close(fd);
            RemoveMade(file);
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
        // name, this one removed.
        close(file.lock);
        file.lock = -1;
        close(fd);
        RemoveMade(file);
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
void OpenWhole(WritableFile& file)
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
    const int fd = MakeTemporary(file);
    if (fd < 0) {
        file.error = errno;
        return;
    }
    // Leftovers of saves that never finished go (a link or a pipe there is
    // none of the game's); those of saves still under way, another user's,
    // and those that cannot be read stay.  The new file's time is the
    // folder's clock.
    SettleOptions options;
    {
        std::lock_guard<std::mutex> lock(g_wholeLock);
        const auto described = g_whole.find(file.host);
        if (described != g_whole.end()) options.whole = described->second;
    }
    options.saving = true;
    options.own = NameInFolder(file.temporary);
    struct stat made;
    if (folder.Open() && fstat(fd, &made) == 0) {
        options.clocked = true;
        options.clock = made.st_mtim;
        std::vector<Leftover> notes;
        SettleFolder(folder, folderPath, NameInFolder(file.host), options, &notes);
        // What it removed or could not look at; what stays was said by the
        // start that settled the file's leftovers.
        notes.erase(std::remove_if(notes.begin(), notes.end(),
                                   [](const Leftover& note) {
                                       return note.fate != Leftover::Removed && note.fate != Leftover::NotListed;
                                   }),
                    notes.end());
        for (const std::string& words : LeftoverWords(notes)) SayOnce(words);
    }
    MakeBlocking(fd);
    TrackWritten(fd);
    file.fd = fd;
}
}  // namespace

void DescribeWholeSaves(const char* name, const WholeSave& whole)
{
    if (!name || !*name) return;
    std::lock_guard<std::mutex> lock(g_wholeLock);
    g_whole[FollowLinks(name)] = whole;
}

bool IsLeftoverName(const std::string& entry, const std::string& base)
{
    const std::string tmp = base + ".tmp";
    if (entry.compare(0, tmp.size(), tmp) != 0) return false;
    if (entry.size() == tmp.size()) return true;
    if (entry.size() != tmp.size() + 7 || entry[tmp.size()] != '.') return false;
    return std::all_of(entry.begin() + long(tmp.size()) + 1, entry.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

std::string SaveCountLine(uint64_t count) { return kSaveCountTag + std::to_string(count) + "\n"; }

uint64_t ReadSaveCount(const char* bytes, size_t size)
{
    const size_t tag = sizeof kSaveCountTag - 1;
    if (!bytes || size <= tag || memcmp(bytes, kSaveCountTag, tag) != 0) return 0;
    uint64_t count = 0;
    size_t at = tag;
    // At most 18 digits: the line fits the first bytes read of a file.
    for (; at < size && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
        if (at - tag == 18) return 0;
        count = count * 10 + uint64_t(bytes[at] - '0');
    }
    if (at == tag || at >= size) return 0;
    // The line ends there: LF, or CR LF.
    if (bytes[at] == '\r') ++at;
    return at < size && bytes[at] == '\n' ? count : 0;
}

uint64_t SaveCountOf(const char* name)
{
    if (!name || !*name) return 0;
    const int fd = open(ResolvePath(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st;
    const uint64_t count = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? CountOfOpen(fd) : 0;
    close(fd);
    return count;
}

bool SavedAfter(const SaveStamp& a, const SaveStamp& b)
{
    if (a.count && b.count && a.count != b.count) return a.count > b.count;
    if ((a.count != 0) != (b.count != 0)) return a.count != 0;
    return Newer(a.time, b.time);
}

std::vector<std::string> LeftoverWords(const std::vector<Leftover>& notes)
{
    // Notes alike, in the order their first came: another user's all
    // together, the others by fate and cause.
    struct Group {
        std::string key;
        const Leftover* first;
        size_t count;
        std::vector<uid_t> owners;
    };
    std::vector<Group> groups;
    for (const Leftover& note : notes) {
        if (note.why.empty()) continue;
        const std::string key = note.anothers ? std::string("another's") : std::to_string(int(note.fate)) + note.why;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.key == key; });
        if (group == groups.end()) group = groups.insert(groups.end(), Group{key, &note, 0, {}});
        ++group->count;
        // Named by the first in order, the same at every look.
        if (note.host < group->first->host) group->first = &note;
        if (note.anothers && std::find(group->owners.begin(), group->owners.end(), note.owner) == group->owners.end())
            group->owners.push_back(note.owner);
    }
    std::vector<std::string> words;
    for (const Group& group : groups) {
        const Leftover& note = *group.first;
        if (note.fate == Leftover::NotListed) {
            words.push_back("The saves that never finished in " + note.host + " could not be looked at (" + note.why +
                            "): they are left as they are.");
            continue;
        }
        if (note.fate == Leftover::TakenUp) {
            words.push_back(note.host + ", a save that never finished, is taken up, but " + note.why + ".");
            continue;
        }
        const char* fate = note.fate == Leftover::Kept   ? "kept as it is"
                           : note.fate == Leftover::Left ? "left as it is"
                                                         : "removed";
        std::string why = note.why;
        if (note.anothers && group.owners.size() > 1) {
            why = "belongs to another user (uids";
            for (size_t i = 0; i < group.owners.size() && i < 4; ++i)
                why += (i ? ", " : " ") + std::to_string(group.owners[i]);
            why += group.owners.size() > 4 ? ", ...)" : ")";
        }
        if (group.count == 1) {
            words.push_back(note.host + ", a save that never finished, " + why + ": it is " + fate + ".");
            continue;
        }
        words.push_back(note.host + " and " + std::to_string(group.count - 1) +
                        " more saves that never finished: each " + why + ", and is " + fate + ".");
    }
    return words;
}

WritableFile OpenWritable(const char* name, bool whole, int flags)
{
    WritableFile file;
    if (!name || !*name) {
        file.error = ENOENT;
        return file;
    }
    // A linked file is written where the link leads, and the link stays.
    file.host = FollowLinks(name);
    if (whole) OpenWhole(file);
    else OpenInPlace(file, flags);
    return file;
}

int FinishWritable(WritableFile& file)
{
    if (file.fd < 0) return 0;
    int error = 0;
    uint64_t count = 0;
    if (!file.temporary.empty()) {
        if (SyncWritten(file.fd) != 0) error = errno;
        if (!error && fchmod(file.fd, file.mode) != 0) error = errno;
        // Written for another user (a run with sudo), the file stays theirs.
        if (!error && file.owner != uid_t(-1) && geteuid() == 0) (void)!fchown(file.fd, file.owner, file.group);
        if (!error) count = CountOfOpen(file.fd);
    }
    if (CloseWritten(file.fd) != 0 && !error) error = errno;
    file.fd = -1;
    if (file.temporary.empty()) return error;
    if (error) {
        RemoveMade(file);
        ReleaseTemporary(file);
        return error;
    }
    PauseAt("synced");
    // Its own temporary file, still locked where there are locks: no one
    // cleared it meanwhile.  Without locks a start may have taken it up,
    // whole, before this rename: then it is in place already, or a save
    // made after it (a count past its own) is.
    struct stat now, there;
    const bool own = lstat(file.temporary.c_str(), &now) == 0 && now.st_ino == file.madeInode &&
                     now.st_dev == file.madeDevice;
    if (!own) {
        const bool inPlace = stat(file.host.c_str(), &there) == 0 && there.st_ino == file.madeInode &&
                             there.st_dev == file.madeDevice;
        ReleaseTemporary(file);
        if (inPlace || (count && SaveCountOf(file.host.c_str()) >= count)) return 0;
        return kRemovedMeanwhile;
    }
    if (rename(file.temporary.c_str(), file.host.c_str()) != 0) {
        error = errno;
        RemoveMade(file);
        ReleaseTemporary(file);
        return error;
    }
    ReleaseTemporary(file);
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
    if (!file.temporary.empty()) RemoveMade(file);
    ReleaseTemporary(file);
}

LeftoverFate DecideLeftover(const LeftoverFacts& facts)
{
    // A folder stops no save; another user's files are theirs.
    if (facts.kind == LeftoverFacts::Folder) return LeftoverFate::Leave;
    if (!facts.ours) return LeftoverFate::LeaveSaid;
    // A file with other names is not the game's alone; one not looked at is
    // not known.
    if (facts.linked || !facts.examined) return LeftoverFate::LeaveSaid;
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

std::vector<Leftover> TakeUpLeftovers(const char* name, const WholeSave& whole)
{
    std::vector<Leftover> notes;
    if (!name || !*name) return notes;
    SettleOptions options;
    options.whole = whole;
    // The folder's listing tells what the file is: the file itself is not
    // looked at, unless it is a link (its leftovers are where it leads).
    const std::string game = name;
    const size_t cut = game.find_last_of("\\/");
    const std::string base = cut == std::string::npos ? game : game.substr(cut + 1);
    std::string folderPath = cut == std::string::npos ? "." : ResolvePath(game.substr(0, cut + 1));
    while (folderPath.size() > 1 && folderPath.back() == '/') folderPath.pop_back();
    {
        FolderLock folder(folderPath);
        if (!folder.Open()) {
            if (IsLimit(folder.Error())) notes.push_back({folderPath, Leftover::NotListed, ErrorWords(folder.Error())});
            return notes;
        }
        Entries listed;
        const int error = ListFolder(folder, &listed);
        if (error != 0) notes.push_back({folderPath, Leftover::NotListed, ErrorWords(error)});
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
            SettleLeftovers(folder, folderPath, entry ? entry->first : base, listed, options, &notes);
            return notes;
        }
    }
    const std::string host = FollowLinks(name);
    const std::string hostFolder = FolderOfWritten(host);
    FolderLock folder(hostFolder);
    if (folder.Open()) SettleFolder(folder, hostFolder, NameInFolder(host), options, &notes);
    else if (IsLimit(folder.Error())) notes.push_back({hostFolder, Leftover::NotListed, ErrorWords(folder.Error())});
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
    case ERROR_TOO_MANY_OPEN_FILES: return "the game has too many files open";
    case ERROR_NOT_ENOUGH_MEMORY: return "the game is out of memory";
    case ERROR_FILE_INVALID: return "another program removed it before it was in place";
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
    case kRemovedMeanwhile: return "another program removed it before it was in place";
    default: return std::strerror(error);
    }
}
}  // namespace platform
