// Every file the game writes by name opens through here, as every file it
// reads opens through ReadableFile: the open never waits (a pipe or a device
// would), and only a regular file, or none yet, is written.  A file written
// whole goes to a temporary file beside it, is synced and renamed over the
// old one, and the folder synced: at every moment the old file or the whole
// new one is there, and a failure leaves the old one and nothing beside it.
// A file written in place (appended to, or updated) is opened as it is.
//
// Several games may write one file at once: each writes a temporary file of
// a name of its own ("<file>.tmp.XXXXXX", made new, never one another writer
// may make too), locked while it is written, and renames or removes only
// that one, checking that the name still holds the file it made.  Temporary
// files are made and cleared under a lock of the folder, so that no one
// clears another's.  Locks only order writers: where the file system has
// none, or refuses one (any error but "held by another"), a save is made as
// in a folder with one writer, and leftovers are settled by what the files
// themselves tell (see DecideLeftover).  A saved file may carry a count on
// its first line (SaveCountLine): saves are ordered by it, not by clocks.
//
// RCV_FORCE makes the files written here fail, for tests: "nospace" (a file
// holds at most 4096 bytes, then the disk is full), "syncfail" (its sync
// fails), "closefail" (its close fails).  RCV_WRITE_PAUSE makes a whole
// write wait at one of its steps ("made:MS", "synced:MS"), so that tests
// reach the moments between them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
struct WritableFile {
    int fd = -1;            // open for writing, or -1
    int error = 0;          // the errno of a failure; kNotARegularFile for a refusal
    std::string host;       // the file written (links followed)
    std::string temporary;  // where a file written whole goes first; empty in place
    int lock = -1;          // holds the lock of the temporary file until it is renamed
    mode_t mode = 0;        // the mode a file written whole gets
    uid_t owner = uid_t(-1);  // the owner of the file it replaces, if any
    gid_t group = gid_t(-1);
    dev_t madeDevice = 0;   // the temporary file made, as the system knows it
    ino_t madeInode = 0;
};

// The error of a refusal: what is there is no regular file.
constexpr int kNotARegularFile = 1000;
// The error of a whole write whose temporary file another program removed
// before it was put in place.
constexpr int kRemovedMeanwhile = 1001;

// Opens the game path name for writing.  whole: written anew to a
// temporary file (access: O_WRONLY or O_RDWR); otherwise opened in place
// with the flags (O_CREAT, O_APPEND...).  A file that is there
// must be a regular one, and, written whole, not read-only.
WritableFile OpenWritable(const char* name, bool whole, int flags);
// Ends a file: written whole, its temporary file is synced, renamed over
// the file and the folder synced.  0, or the errno of the failure (the
// temporary file is gone, the old file as it was).
int FinishWritable(WritableFile& file);
// Closes without finishing: a temporary file goes, the old file stays.
void DropWritable(WritableFile& file);

// The names the whole writes of the file base leave: "<base>.tmp" (older
// games) and "<base>.tmp." followed by six ASCII letters or digits.  The
// launcher holds the same rule.
bool IsLeftoverName(const std::string& entry, const std::string& base);

// The first line of a saved file that carries its count, "-- Save 12" (a
// comment to the command files' reader).  Counts begin at 1.
constexpr char kSaveCountTag[] = "-- Save ";
std::string SaveCountLine(uint64_t count);
// The count of a file's first bytes, 0 when they carry none.
uint64_t ReadSaveCount(const char* bytes, size_t size);
// The count of the file name (links followed), 0 when it has none or is no
// regular file.
uint64_t SaveCountOf(const char* name);
// The largest count a file carries.
constexpr uint64_t kLastSaveCount = 999999999999999999ull;

// What became of a temporary file left by a whole write that never
// finished (its writer gone).
struct Leftover {
    enum Fate { TakenUp, Kept, Removed, Left, NotListed };
    std::string host;  // its host path (NotListed: the folder)
    Fate fate = Removed;
    std::string why;   // for one kept, left or refused: "is not readable (permission denied)", "is too large (...)";
                       // for one taken up: what went wrong on the way ("its folder could not be synced (...)")
    bool pending = false;  // kept, and newer than the file or with none there: a save of the file would shadow it
    bool anothers = false; // left as another user's
    uid_t owner = uid_t(-1);
};

// Each note that says something in words, once: leftovers alike (another
// user's, the same cause and fate) in one line with their number.
std::vector<std::string> LeftoverWords(const std::vector<Leftover>& notes);

// What is known of one leftover when it is settled.
struct LeftoverFacts {
    enum Kind { Regular, Folder, Other };          // Other: a link, a pipe, a device
    enum Lock { Free, Held, NoLocks };             // its writer's lock: had by the settler, held, or none here
    enum Beside { NoFile, Newer, Older, NoRegularFile };  // its save beside the file it would replace
    Kind kind = Regular;
    bool ours = true;          // owned by the running user
    bool examined = true;      // could be looked at (no limit of the process met)
    bool linked = false;       // it has other names (hard links)
    bool readable = true;      // could be opened for reading
    bool whole = false;        // within the limit, and ending with the write's last line
    Beside beside = NoFile;    // Newer: saved after the file, or with it (see SavedAfter)
    Lock lock = Free;
    bool folderLocked = false; // the settler holds the folder's lock
    bool recent = true;        // changed lately by the folder's clock, or its age not known
    bool outdone = false;      // a newer whole one is taken up, or a save of the file is under way
};

// The one rule for a leftover.  TakeUp: it becomes the file.  Keep: it
// stays, said (it cannot be read).  Remove: it goes.  Leave: it stays
// untouched, without a word (a folder; its writer may still be at work; a
// whole one beside something that is no file).  LeaveSaid: untouched, said
// (another user's; one with other names; one a limit kept from being
// looked at).
enum class LeftoverFate { TakeUp, Keep, Remove, Leave, LeaveSaid };
LeftoverFate DecideLeftover(const LeftoverFacts& facts);

// What orders two saves of one file: the count each carries (0: none) and
// its time of change.
struct SaveStamp {
    uint64_t count = 0;
    struct timespec time {};
};
// Whether a was saved after b: by their counts where both carry one (by
// their times when the counts are equal); one with a count after one saved
// before counts began; by their times where neither has one.
bool SavedAfter(const SaveStamp& a, const SaveStamp& b);

// What a whole save is, for the leftovers of one file.
struct WholeSave {
    int64_t limit = INT64_MAX;  // at most this many bytes
    std::string end;            // ending with these; empty: none is whole
};

// The whole saves of the game path name, for the saves of it that settle
// its leftovers: one too large for them is said as such.
void DescribeWholeSaves(const char* name, const WholeSave& whole);

// At start: the leftovers of the whole writes of the game path name, each
// settled by DecideLeftover.  The newest whole one of the user's own, when
// saved after the file or with no file there, takes the file's place.
std::vector<Leftover> TakeUpLeftovers(const char* name, const WholeSave& whole);

// Writes what it can of count bytes to a descriptor: write(2), through the
// forced faults for the files opened here.
ssize_t WriteSome(int fd, const void* bytes, size_t count);

// A failure to write in words: "the disk is full", "it is read-only"...,
// from a Windows error code (CFileException::m_lOsError).
std::string WriteFailureWords(long osError);
// The same for the file name, looked at for the real cause: "it is a
// folder", "ScreenShots is not a folder", "it is a link to ..., whose
// folder is missing".
std::string WriteFailureWords(long osError, const char* name);
// Says the text in a message box, once for each text.
void SayOnce(const std::string& text);

// Writes count bytes as the whole of the file name, through the rule above:
// 0, or the error (an errno, or kNotARegularFile), the old file as it was.
int WriteWholeFile(const char* name, const void* bytes, size_t count);
// Writes count bytes to a file opened whole and finishes it: 0, or the
// error, the old file as it was.
int WriteAndFinish(WritableFile& file, const void* bytes, size_t count);
// An error of this file's functions in words: "it is not a regular file"...
std::string WriteErrorWords(int error);
}  // namespace platform
