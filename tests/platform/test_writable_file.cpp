// The one rule every file written by name goes through: opened without
// waiting, only a regular file or none, written whole to a temporary file
// that is synced and renamed into place, a failure keeping the old file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ReturnsInTime.h"
#include "ScratchFolder.h"
#include "platform/WritableFile.h"
#include "platform/mfc.h"

namespace fs = std::filesystem;

namespace {
// RCV_FORCE for the length of a case.
class Forced {
public:
    explicit Forced(const char* what) { setenv("RCV_FORCE", what, 1); }
    ~Forced() { unsetenv("RCV_FORCE"); }
};

// The umask for the length of a case.
class Umask {
public:
    explicit Umask(mode_t mask) : m_saved(umask(mask)) {}
    ~Umask() { umask(m_saved); }

private:
    mode_t m_saved;
};

// An open's outcome as one number: -1 opened, else cause * 1000 + the
// Windows error.
int OpenOutcome(const std::string& path, UINT mode)
{
    CFile file;
    CFileException error;
    if (file.Open(path.c_str(), mode, &error)) return -1;
    return int(error.m_cause) * 1000 + int(error.m_lOsError);
}

// The errno an open that could wait gets under RefuseWaitingCreates.
const int kWaitingOpen = ENOTRECOVERABLE;

// From here on in this process, an open that creates a file without
// O_NONBLOCK fails with kWaitingOpen: a file that is there already at that
// moment (a pipe put there by another) would make it wait. False when no
// filter can be set.
bool RefuseWaitingCreates()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_CREAT, 0, 2),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_NONBLOCK, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | kWaitingOpen),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

class WritableFileTest : public ::testing::Test {
protected:
    // Writes the text whole through CStdioFile: -1 when it landed, else
    // the cause Close (or the open) threw.
    int Save(const std::string& name, const std::string& text)
    {
        try {
            CStdioFile file((m_scratch / name).c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            file.WriteString(text.c_str());
            file.Close();
        } catch (CFileException* e) {
            m_osError = e->m_lOsError;
            const int cause = e->m_cause;
            e->Delete();
            return cause;
        }
        return -1;
    }
    // The names in the folder besides those given.
    std::string Others(std::initializer_list<std::string> known) const
    {
        std::string others;
        for (const auto& entry : fs::directory_iterator(m_scratch.Path())) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end()) others += name + " ";
        }
        return others;
    }
    ScratchFolder m_scratch;
    long m_osError = 0;
};
}  // namespace

// The disk fills during the write, the sync fails, the close fails: Close
// says so as the file exception it is, the old file keeps its bytes, and
// nothing is left beside it.
TEST_F(WritableFileTest, AWriteThatFailsKeepsTheOldFileAndLeavesNothing)
{
    const std::string text(10000, 'x');  // held back past the forced room, written at Close
    const struct {
        const char* force;
        int cause;
        long osError;
    } rows[] = {
        {"nospace", CFileException::diskFull, ERROR_DISK_FULL},
        {"syncfail", CFileException::hardIO, ERROR_READ_FAULT},
        {"closefail", CFileException::hardIO, ERROR_READ_FAULT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.force);
        m_scratch.Write("save.txt", "old");
        {
            Forced forced(row.force);
            EXPECT_EQ(row.cause, Save("save.txt", text));
        }
        EXPECT_EQ(row.osError, m_osError);
        EXPECT_EQ("old", m_scratch.Read("save.txt"));
        EXPECT_EQ("", Others({"save.txt"}));
    }
    EXPECT_EQ("the disk is full", platform::WriteFailureWords(ERROR_DISK_FULL));
    // Unforced, the same write lands whole.
    EXPECT_EQ(-1, Save("save.txt", text));
    EXPECT_EQ(text, m_scratch.Read("save.txt"));
    EXPECT_EQ("", Others({"save.txt"}));
}

// A pipe, a link to a pipe, a folder: refused at once, whether written
// whole or in place, with the cause that names it; what is there stays. A
// pipe no one reads would make a waiting open wait forever: each open runs
// in a child with a deadline. (The link leads to the test's own pipe: a
// fault here must not reach the machine's devices.)
TEST_F(WritableFileTest, OnlyARegularFileOrNoneIsWritten)
{
    ASSERT_EQ(0, mkfifo((m_scratch / "pipe").c_str(), 0644));
    fs::create_symlink(m_scratch / "pipe", m_scratch / "linked");
    m_scratch.MakeFolder("folder");
    const struct {
        const char* name;
        long osError;
    } rows[] = {{"pipe", ERROR_BAD_FILE_TYPE}, {"linked", ERROR_BAD_FILE_TYPE}, {"folder", ERROR_ACCESS_DENIED}};
    const UINT modes[] = {CFile::modeCreate | CFile::modeWrite, CFile::modeWrite,
                          CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite};
    for (const auto& row : rows) {
        for (UINT mode : modes) {
            const std::string call = "CFile::Open of " + std::string(row.name) + " with mode " + std::to_string(mode);
            SCOPED_TRACE(call);
            const std::string path = m_scratch / row.name;
            int outcome = 0;
            if (!ReturnsInTime(call, [&] { return OpenOutcome(path, mode); }, &outcome)) continue;
            EXPECT_EQ(int(CFileException::accessDenied) * 1000 + int(row.osError), outcome);
        }
    }
    EXPECT_TRUE(fs::is_fifo(m_scratch / "pipe"));
    EXPECT_TRUE(fs::is_symlink(m_scratch / "linked"));
    EXPECT_EQ("it is not a regular file", platform::WriteFailureWords(ERROR_BAD_FILE_TYPE));
    EXPECT_EQ("", Others({"pipe", "linked", "folder"}));
}

// No open that makes a file may wait: another program may put a pipe where
// it goes between a look and the open. With such opens refused, a save
// written whole and a log made in place both still land.
TEST_F(WritableFileTest, NoOpenThatMakesAFileCanWait)
{
    int answer = 0;
    ASSERT_TRUE(ReturnsInTime("a seccomp filter", [] { return RefuseWaitingCreates() ? 0 : errno; }, &answer));
    if (answer != 0)
        GTEST_SKIP() << "no seccomp filter can be set here (" << strerror(answer)
                     << "): whether the opens that make a file can wait was not tried";
    m_scratch.Write("save.txt", "old");
    ASSERT_TRUE(ReturnsInTime("a save written whole", [&] { return RefuseWaitingCreates() ? Save("save.txt", "new") : -2; },
                        &answer));
    EXPECT_EQ(-1, answer) << "the save's open of its temporary file could wait (made without O_NONBLOCK)";
    EXPECT_EQ("new", m_scratch.Read("save.txt"));
    const std::string log = m_scratch / "log.txt";
    const UINT inPlace = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite;
    ASSERT_TRUE(ReturnsInTime("a log made in place", [&] { return RefuseWaitingCreates() ? OpenOutcome(log, inPlace) : -2; },
                        &answer));
    EXPECT_EQ(-1, answer) << "the open of a file made in place could wait (made without O_NONBLOCK)";
    EXPECT_TRUE(fs::is_regular_file(log));
}

// Whatever a save that never finished left where the temporary file goes
// (read-only, a pipe, a folder) does not stop the next one; a leftover that
// is no folder goes.
TEST_F(WritableFileTest, ALeftoverTemporaryFileNeverBlocksASave)
{
    const struct {
        const char* what;
        std::function<void(const std::string&)> leave;
        bool stays;
    } rows[] = {
        {"read-only", [&](const std::string& at) {
             m_scratch.Write("save.txt.tmp", "half");
             chmod(at.c_str(), 0444);
         }, false},
        {"a pipe", [](const std::string& at) { mkfifo(at.c_str(), 0644); }, false},
        {"a folder", [](const std::string& at) { fs::create_directory(at); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_scratch.Write("save.txt", "old");
        const std::string leftover = m_scratch / "save.txt.tmp";
        row.leave(leftover);
        int saved = 0;
        if (!ReturnsInTime("a save over a leftover", [&] { return Save("save.txt", "new"); }, &saved)) {
            fs::remove(leftover);
            continue;
        }
        EXPECT_EQ(-1, saved);
        EXPECT_EQ("new", m_scratch.Read("save.txt"));
        EXPECT_EQ(row.stays, fs::exists(fs::symlink_status(leftover)));
        EXPECT_EQ(row.stays ? "save.txt.tmp " : "", Others({"save.txt"}));
        fs::remove(leftover);
    }
}

// A new file takes the umask's mode but always the owner's right to write,
// so that the next save replaces it; a file replaced keeps its mode; a
// read-only file is the player's and stays.
TEST_F(WritableFileTest, ModesLetTheNextSaveThroughAndKeepTheOldFilesOwn)
{
    {
        Umask mask(0222);
        EXPECT_EQ(-1, Save("new.txt", "first"));
        EXPECT_EQ(-1, Save("new.txt", "second"));
    }
    EXPECT_EQ("second", m_scratch.Read("new.txt"));
    EXPECT_EQ(fs::perms(0644), fs::status(m_scratch / "new.txt").permissions());

    m_scratch.Write("own.txt", "old");
    chmod((m_scratch / "own.txt").c_str(), 0600);
    EXPECT_EQ(-1, Save("own.txt", "new"));
    EXPECT_EQ(fs::perms(0600), fs::status(m_scratch / "own.txt").permissions());

    m_scratch.Write("kept.txt", "old");
    chmod((m_scratch / "kept.txt").c_str(), 0444);
    EXPECT_EQ(CFileException::accessDenied, Save("kept.txt", "new"));
    EXPECT_EQ("old", m_scratch.Read("kept.txt"));
    EXPECT_EQ("it, or its folder, is read-only", platform::WriteFailureWords(m_osError));
}

// The access alone chooses the rule: opened for reading only, whatever the
// other flags, a file past the limit or no regular file (the test's own
// pipe, not a device of the machine) is refused.
TEST_F(WritableFileTest, TheAccessAloneChoosesTheRule)
{
    m_scratch.Write("eleven.txt", "0123456789A");
    ASSERT_EQ(0, mkfifo((m_scratch / "pipe").c_str(), 0644));
    const UINT modes[] = {CFile::modeRead, CFile::modeRead | CFile::modeCreate | CFile::modeNoTruncate,
                          CFile::modeRead | CFile::shareDenyWrite | CFile::modeNoInherit};
    for (UINT mode : modes) {
        for (const std::string& name : {m_scratch / "eleven.txt", m_scratch / "pipe"}) {
            const std::string call = "CFile::Open of " + name + " with mode " + std::to_string(mode);
            SCOPED_TRACE(call);
            int cause = 0;
            const bool returned = ReturnsInTime(call, [&] {
                CFile file;
                file.LimitReading("Test file", 10);
                CFileException error;
                return file.Open(name.c_str(), mode, &error) ? -1 : int(error.m_cause);
            }, &cause);
            if (returned) {
                EXPECT_EQ(int(CFileException::fileNotFound), cause);
            }
        }
    }
    EXPECT_EQ("0123456789A", m_scratch.Read("eleven.txt"));
    EXPECT_TRUE(fs::is_fifo(m_scratch / "pipe"));
}

// Two writers of one file at once (two games saving together): each
// writes a temporary file of its own, neither clears the other's, both
// Close without a failure, and the last one to finish is the file.
TEST_F(WritableFileTest, TwoWritersAtOnceEachLandWhole)
{
    m_scratch.Write("save.txt", "old");
    const std::string name = m_scratch / "save.txt";
    const std::string first(20000, 'a'), second(30000, 'b');
    CStdioFile one(name.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    CStdioFile two(name.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    one.WriteString(first.c_str());
    two.WriteString(second.c_str());
    EXPECT_NO_THROW(one.Close());
    EXPECT_EQ(first, m_scratch.Read("save.txt"));
    EXPECT_NO_THROW(two.Close());
    EXPECT_EQ(second, m_scratch.Read("save.txt"));
    EXPECT_EQ("", Others({"save.txt"}));
}

// Saves that never finished, under the fixed name or names of their own,
// do not pile up: the next save clears them all; a folder in the way stays,
// and a file only like their names is not theirs.
TEST_F(WritableFileTest, LeftoversOfEveryNameGoAtTheNextSave)
{
    m_scratch.MakeFolder("save.txt.tmp");
    for (const char* left : {"save.txt.tmp.Ab12Cd", "save.txt.tmp.000000", "save.txt.tmp.zzzzzz"})
        m_scratch.Write(left, "half");
    m_scratch.Write("save.txt.tmp.notes", "the player's");
    m_scratch.Write("other.txt.tmp.Ab12Cd", "another file's");
    EXPECT_EQ(-1, Save("save.txt", "new"));
    EXPECT_EQ("new", m_scratch.Read("save.txt"));
    EXPECT_EQ("", Others({"save.txt", "save.txt.tmp", "save.txt.tmp.notes", "other.txt.tmp.Ab12Cd"}));
    EXPECT_TRUE(fs::is_directory(m_scratch / "save.txt.tmp"));
}

// A file opened whole is published by Close alone: one that leaves scope
// open (an early return, an exception, a forgotten Close) leaves the old
// file as it was, and nothing beside it.
TEST_F(WritableFileTest, AFileLeftOpenIsNeverPublished)
{
    const std::string name = m_scratch / "save.txt";
    const struct {
        const char* what;
        std::function<void()> write;
    } rows[] = {
        {"a CFile", [&] {
             CFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite);
             file.Write("new", 3);
         }},
        {"a CStdioFile", [&] {
             CStdioFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
             file.WriteString("new\n");
         }},
        {"an early return", [&] {
             CFile file;
             if (!file.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite)) return;
             file.Write("new", 3);
             if (file.GetLength() == 3) return;
             file.Close();
         }},
        {"an exception", [&] {
             try {
                 CStdioFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
                 file.WriteString("new\n");
                 AfxThrowUserException();
             } catch (CUserException* e) {
                 e->Delete();
             }
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_scratch.Write("save.txt", "old");
        row.write();
        EXPECT_EQ("old", m_scratch.Read("save.txt"));
        EXPECT_EQ("", Others({"save.txt"}));
    }
}

// The one rule for a leftover, over what is known of it: whose it is, what
// it is, whether it reads and is whole, its time beside the file, and what
// the locks tell (where there are any).
TEST(LeftoverFateTable, EachLeftoverIsTakenUpKeptRemovedOrLeftByItsFacts)
{
    using F = platform::LeftoverFacts;
    using Fate = platform::LeftoverFate;
    // A whole save of the player's own, newer than the file, its lock had
    // under the folder's lock; each row changes what it names.
    auto pending = [] {
        F f;
        f.whole = true;
        f.beside = F::Newer;
        f.lock = F::Free;
        f.folderLocked = true;
        return f;
    };
    const struct {
        const char* what;
        std::function<void(F&)> change;
        Fate fate;
    } rows[] = {
        {"a whole save, newer than the file", [](F&) {}, Fate::TakeUp},
        {"a whole save, no file there", [](F& f) { f.beside = F::NoFile; }, Fate::TakeUp},
        {"a whole save, older than the file", [](F& f) { f.beside = F::Older; }, Fate::Remove},
        {"a whole save, a folder or pipe where the file goes", [](F& f) { f.beside = F::NoRegularFile; }, Fate::Leave},
        {"a whole save, a newer whole one beside it", [](F& f) { f.outdone = true; }, Fate::Remove},
        {"cut short", [](F& f) { f.whole = false; }, Fate::Remove},
        {"another user's whole save", [](F& f) { f.ours = false; }, Fate::LeaveSaid},
        {"another user's, not readable", [](F& f) { f.ours = false, f.readable = false; }, Fate::LeaveSaid},
        {"another user's link", [](F& f) { f.ours = false, f.kind = F::Other; }, Fate::LeaveSaid},
        {"another user's, older than the file", [](F& f) { f.ours = false, f.beside = F::Older; }, Fate::LeaveSaid},
        {"with other names", [](F& f) { f.linked = true; }, Fate::LeaveSaid},
        {"with other names, cut short, no locks, long unchanged",
         [](F& f) { f.linked = true, f.whole = false, f.lock = F::NoLocks, f.recent = false; }, Fate::LeaveSaid},
        {"not looked at (a limit met)", [](F& f) { f.examined = false, f.readable = false; }, Fate::LeaveSaid},
        {"not readable, newer than the file", [](F& f) { f.readable = false; }, Fate::Keep},
        {"not readable, older than the file", [](F& f) { f.readable = false, f.beside = F::Older; }, Fate::Keep},
        {"not readable, no locks here", [](F& f) { f.readable = false, f.lock = F::NoLocks; }, Fate::Keep},
        {"held by its writer", [](F& f) { f.lock = F::Held; }, Fate::Leave},
        {"held by its writer, cut short", [](F& f) { f.lock = F::Held, f.whole = false; }, Fate::Leave},
        {"held by its writer, long unchanged", [](F& f) { f.lock = F::Held, f.recent = false, f.whole = false; }, Fate::Leave},
        {"a link or pipe of the player's", [](F& f) { f.kind = F::Other, f.whole = false; }, Fate::Remove},
        {"a folder", [](F& f) { f.kind = F::Folder, f.whole = false; }, Fate::Leave},
        {"a whole save, no locks here", [](F& f) { f.lock = F::NoLocks, f.folderLocked = false; }, Fate::TakeUp},
        {"a whole save, the folder's lock not had", [](F& f) { f.folderLocked = false; }, Fate::TakeUp},
        {"a whole save, no locks, no file there", [](F& f) { f.lock = F::NoLocks, f.folderLocked = false, f.beside = F::NoFile; }, Fate::TakeUp},
        {"cut short, no locks, lately changed", [](F& f) { f.lock = F::NoLocks, f.folderLocked = false, f.whole = false; }, Fate::Leave},
        {"cut short, no locks, long unchanged",
         [](F& f) { f.lock = F::NoLocks, f.folderLocked = false, f.whole = false, f.recent = false; }, Fate::Remove},
        {"older whole, no locks, lately changed", [](F& f) { f.lock = F::NoLocks, f.folderLocked = false, f.beside = F::Older; }, Fate::Leave},
        {"older whole, no locks, long unchanged",
         [](F& f) { f.lock = F::NoLocks, f.folderLocked = false, f.beside = F::Older, f.recent = false; }, Fate::Remove},
        {"cut short, free, the folder's lock not had", [](F& f) { f.folderLocked = false, f.whole = false; }, Fate::Leave},
        {"cut short, free, the folder's lock not had, long unchanged",
         [](F& f) { f.folderLocked = false, f.whole = false, f.recent = false; }, Fate::Remove},
        {"a save under way outdoes a whole one, no locks, lately changed",
         [](F& f) { f.lock = F::NoLocks, f.folderLocked = false, f.outdone = true; }, Fate::Leave},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        F facts = pending();
        row.change(facts);
        EXPECT_EQ(int(row.fate), int(platform::DecideLeftover(facts)));
    }
}

// The folder's lock keeps a writer's new temporary file, made and not yet
// locked, from another game clearing leftovers at that moment: the first
// save waits between the two (RCV_WRITE_PAUSE=made), a second save of the
// same file comes meanwhile, and both land, the file whole.
TEST_F(WritableFileTest, AFileMadeAndNotYetLockedIsNoLeftover)
{
    m_scratch.Write("save.txt", "old");
    const std::string name = m_scratch / "save.txt";
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        close(fds[0]);
        setenv("RCV_WRITE_PAUSE", "made:1500", 1);
        const int error = platform::WriteWholeFile(name.c_str(), "first", 5);
        (void)!write(fds[1], &error, sizeof error);
        _exit(0);
    }
    close(fds[1]);
    // The first one's file is there, in its pause.
    bool made = false;
    for (int wait = 0; wait < 1000 && !made; ++wait) {
        made = Others({"save.txt"}).find("save.txt.tmp") != std::string::npos;
        if (!made) usleep(2000);
    }
    EXPECT_TRUE(made) << "the first save made no temporary file";
    int second = 0;
    EXPECT_TRUE(ReturnsInTime("the second save", [&] { return platform::WriteWholeFile(name.c_str(), "second", 6); },
                              &second));
    EXPECT_EQ(0, second) << strerror(second);
    pollfd ready = {fds[0], POLLIN, 0};
    int firstError = -1;
    if (poll(&ready, 1, 10000) == 1 && read(fds[0], &firstError, sizeof firstError) == sizeof firstError) {
        EXPECT_EQ(0, firstError) << "the first save: " << strerror(firstError);
    } else {
        ADD_FAILURE() << "the first save had not ended after 10 s";
        kill(first, SIGKILL);
    }
    waitpid(first, nullptr, 0);
    close(fds[0]);
    const std::string landed = m_scratch.Read("save.txt");
    EXPECT_TRUE(landed == "first" || landed == "second") << landed;
    EXPECT_EQ("", Others({"save.txt"}));
}

// Where there are no locks, a start may take up a whole save whose writer
// is still between its sync and its rename (it cannot tell it from one whose
// writer was killed there): the writer then finds its file in place, and its
// save has landed.
TEST_F(WritableFileTest, ASaveTakenUpBeforeItsRenameHasLanded)
{
    m_scratch.Write("save.txt", "old");
    const std::string name = m_scratch / "save.txt";
    platform::WritableFile file = platform::OpenWritable(name.c_str(), true, O_WRONLY);
    ASSERT_GE(file.fd, 0) << strerror(file.error);
    ASSERT_EQ(5, platform::WriteSome(file.fd, "whole", 5));
    // Taken up as a start does: renamed over the file.
    ASSERT_EQ(0, rename(file.temporary.c_str(), name.c_str()));
    EXPECT_EQ(0, platform::FinishWritable(file));
    EXPECT_EQ("whole", m_scratch.Read("save.txt"));
    EXPECT_EQ("", Others({"save.txt"}));
    // A file of someone else's in its place is no landing: the save was
    // removed, and says so (not "its folder is missing").
    file = platform::OpenWritable(name.c_str(), true, O_WRONLY);
    ASSERT_GE(file.fd, 0) << strerror(file.error);
    ASSERT_EQ(3, platform::WriteSome(file.fd, "mine", 3));
    ASSERT_EQ(0, unlink(file.temporary.c_str()));
    EXPECT_EQ(platform::kRemovedMeanwhile, platform::FinishWritable(file));
    EXPECT_EQ("another program removed it before it was in place",
              platform::WriteFailureWords(CFileException::ErrnoToOsError(platform::kRemovedMeanwhile)));
    EXPECT_EQ("whole", m_scratch.Read("save.txt"));
}

namespace {
// The table of leftover names: each row's verdict ("yes"/"no") and name.
std::vector<std::pair<bool, std::string>> LeftoverNameTable()
{
    std::vector<std::pair<bool, std::string>> rows;
    std::ifstream table(std::string(RCV_TESTS_DIR) + "/platform/data/leftover_names.txt");
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        rows.emplace_back(line.substr(0, space) == "yes", line.substr(space + 1));
    }
    return rows;
}

// The launcher's verdict on each name, "yes" or "no" a line: its own rule,
// taken from its source, run by the shell in the locale given.
std::string LauncherVerdicts(const ScratchFolder& scratch, const std::vector<std::pair<bool, std::string>>& rows,
                             const char* locale)
{
    std::ifstream source(std::string(RCV_TESTS_DIR) + "/../app/install/rcvolaro.in");
    std::stringstream text;
    text << source.rdbuf();
    const std::string launcher = text.str();
    const size_t from = launcher.find("\nan=");
    const size_t to = launcher.find("\n}\n", launcher.find("leftover_name() {", from));
    if (from == std::string::npos || to == std::string::npos) return "the launcher holds no leftover_name rule";
    std::string names;
    for (const auto& row : rows) names += row.second + "\n";
    scratch.Write("names.txt", names);
    scratch.Write("rule.sh", launcher.substr(from + 1, to + 3 - from - 1) +
                                 "while IFS= read -r name; do\n"
                                 "  if leftover_name \"$name\" config.cfg; then echo yes; else echo no; fi\n"
                                 "done < \"$1\"\n");
    const std::string command = std::string("LC_ALL=") + locale + " sh '" + (scratch / "rule.sh") + "' '" +
                                (scratch / "names.txt") + "' 2>&1";
    std::string out;
    if (FILE* shell = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, shell)) out += buffer;
        pclose(shell);
    }
    return out;
}
}  // namespace

// One table of names beside "config.cfg": the game's rule and the
// launcher's say of each whether it is a save left unfinished, as the table
// does (in the C locale and in a UTF-8 one, where the launcher may run).
TEST(LeftoverNames, TheLauncherAndTheGameAgreeOnEveryNameOfTheTable)
{
    const auto rows = LeftoverNameTable();
    ASSERT_GE(rows.size(), 20u);
    ScratchFolder scratch;
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        std::istringstream launcher(LauncherVerdicts(scratch, rows, locale));
        for (const auto& row : rows) {
            SCOPED_TRACE(row.second);
            EXPECT_EQ(row.first, platform::IsLeftoverName(row.second, "config.cfg"));
            std::string verdict;
            std::getline(launcher, verdict);
            EXPECT_EQ(row.first ? "yes" : "no", verdict);
        }
    }
}

// The count a saved file carries on its first line: read back as written,
// and nothing from a line that only looks like it.
TEST(SaveCount, TheFirstLineCarriesTheCountAndNothingElseDoes)
{
    for (uint64_t count : {uint64_t(1), uint64_t(12), platform::kLastSaveCount}) {
        const std::string line = platform::SaveCountLine(count);
        EXPECT_EQ(count, platform::ReadSaveCount(line.data(), line.size()));
        std::string crlf = line;
        crlf.insert(crlf.size() - 1, "\r");
        EXPECT_EQ(count, platform::ReadSaveCount((crlf + "bind a \"x\"\r\n").data(), crlf.size() + 13));
    }
    const struct {
        const char* text;
        uint64_t count;
    } rows[] = {
        {"-- Save 7\r\n", 7},
        {"-- Save 7", 0},           // cut before its line end
        {"-- Save \n", 0},
        {"-- Save 7x\n", 0},
        {"-- Save -7\n", 0},
        {"-- save 7\n", 0},
        {" -- Save 7\n", 0},
        {"-- Save 1000000000000000000\n", 0},  // past the largest count
        {"-- Save 99999999999999999999999\n", 0},
        {"-- Save 0000000000000000007\n", 0},  // 19 digits
        {"-- Save 000000000000000007\n", 7},
        {"bind a \"x\"\n-- Save 7\n", 0},
        {"-- Save 7\r\r\n", 0},
        {"", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.count, platform::ReadSaveCount(row.text, strlen(row.text)));
    }
}

// Saves are ordered by their counts, whatever their times; one carrying a
// count comes after one saved before counts began; times order two without.
TEST(SaveCount, CountsOrderSavesWhateverTheirTimes)
{
    auto stamp = [](uint64_t count, time_t seconds) {
        platform::SaveStamp s;
        s.count = count;
        s.time.tv_sec = seconds;
        return s;
    };
    const struct {
        const char* what;
        platform::SaveStamp a, b;
        bool after;
    } rows[] = {
        {"a higher count, an hour earlier", stamp(8, 1000), stamp(7, 4600), true},
        {"a lower count, five hours later", stamp(7, 19000), stamp(8, 1000), false},
        {"equal counts, by time", stamp(7, 2000), stamp(7, 1000), true},
        {"a count beside none, earlier", stamp(1, 1000), stamp(0, 9000), true},
        {"none beside a count, later", stamp(0, 9000), stamp(1, 1000), false},
        {"neither, by time", stamp(0, 2000), stamp(0, 1000), true},
        {"the same", stamp(3, 1000), stamp(3, 1000), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.after, platform::SavedAfter(row.a, row.b));
    }
}

// A leftover with another name (a hard link the player made, read-only): it
// is left, said once, and the other file keeps its bytes and its mode.
TEST_F(WritableFileTest, ALeftoverWithOtherNamesIsLeftAndSaid)
{
    const std::string whole = platform::SaveCountLine(9) + "set sys_map Linked\n-- End\n";
    m_scratch.Write("save.txt", platform::SaveCountLine(3) + "old\n-- End\n");
    m_scratch.Write("mine.txt", whole);
    ASSERT_EQ(0, chmod((m_scratch / "mine.txt").c_str(), 0444));
    ASSERT_EQ(0, link((m_scratch / "mine.txt").c_str(), (m_scratch / "save.txt.tmp.Ab12Cd").c_str()));
    platform::WholeSave rule;
    rule.end = "-- End\n";
    const auto notes = platform::TakeUpLeftovers((m_scratch / "save.txt").c_str(), rule);
    const auto words = platform::LeftoverWords(notes);
    ASSERT_EQ(1u, words.size());
    EXPECT_EQ(m_scratch / "save.txt.tmp.Ab12Cd" +
                  ", a save that never finished, has other names (2 links to it): it is left as it is.",
              words[0]);
    // A save beside it leaves it too.
    EXPECT_EQ(-1, Save("save.txt", "new"));
    EXPECT_EQ("new", m_scratch.Read("save.txt"));
    EXPECT_EQ(whole, m_scratch.Read("mine.txt"));
    EXPECT_EQ(fs::perms(0444), fs::status(m_scratch / "mine.txt").permissions());
    EXPECT_EQ(whole, m_scratch.Read("save.txt.tmp.Ab12Cd"));
}

// A writer still at work holds its temporary file's lock: a save beside it
// leaves that file alone, even one no write has changed for twenty minutes,
// and the writer's own save lands when it ends.
TEST_F(WritableFileTest, ALiveWritersFileStaysHoweverLongItIsUnchanged)
{
    m_scratch.Write("save.txt", "old");
    const std::string name = m_scratch / "save.txt";
    platform::WritableFile slow = platform::OpenWritable(name.c_str(), true, O_WRONLY);
    ASSERT_GE(slow.fd, 0) << strerror(slow.error);
    ASSERT_EQ(4, platform::WriteSome(slow.fd, "slow", 4));
    const struct timespec then[2] = {{time(nullptr) - 1200, 0}, {time(nullptr) - 1200, 0}};
    ASSERT_EQ(0, futimens(slow.fd, then));
    EXPECT_EQ(0, platform::WriteWholeFile(name.c_str(), "quick", 5));
    EXPECT_EQ("quick", m_scratch.Read("save.txt"));
    EXPECT_TRUE(fs::exists(slow.temporary)) << "a save removed the file of a writer still at work";
    EXPECT_EQ(0, platform::FinishWritable(slow)) << "the slow writer's save";
    EXPECT_EQ("slow", m_scratch.Read("save.txt"));
    EXPECT_EQ("", Others({"save.txt"}));
}

// Each save writes a name of its own: never the fixed "<file>.tmp", nor one
// another save made.
TEST_F(WritableFileTest, EachSaveWritesANameOfItsOwn)
{
    const std::string name = m_scratch / "save.txt";
    platform::WritableFile one = platform::OpenWritable(name.c_str(), true, O_WRONLY);
    platform::WritableFile two = platform::OpenWritable(name.c_str(), true, O_WRONLY);
    ASSERT_GE(one.fd, 0);
    ASSERT_GE(two.fd, 0);
    EXPECT_NE(one.temporary, two.temporary);
    for (const std::string& made : {one.temporary, two.temporary}) {
        EXPECT_TRUE(platform::IsLeftoverName(fs::path(made).filename().string(), "save.txt")) << made;
        EXPECT_NE(name + ".tmp", made);
    }
    platform::DropWritable(one);
    platform::DropWritable(two);
    EXPECT_EQ("", Others({}));
}

// The process out of descriptors, one free: the folder cannot be listed,
// and the start says so as the limit it is, leaving the leftover as it is.
// (In a child: its limit is its own.)
TEST_F(WritableFileTest, ALimitMetIsSaidAsWhatItIs)
{
    m_scratch.Write("save.txt", "old");
    m_scratch.Write("save.txt.tmp.Ab12Cd", "half");
    const std::string name = m_scratch / "save.txt";
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Descriptors 0 to 3 (the pipe), then one free.
        if (dup2(fds[1], 3) != 3) _exit(1);
        for (int fd = 4; fd < 1024; ++fd) close(fd);
        const struct rlimit limit = {5, 5};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(2);
        std::string said;
        for (const std::string& words : platform::LeftoverWords(platform::TakeUpLeftovers(name.c_str(), {})))
            said += words + "\n";
        (void)!write(3, said.data(), said.size());
        _exit(0);
    }
    close(fds[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(got));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ("The saves that never finished in " + m_scratch.Path() +
                  " could not be looked at (too many open files): they are left as they are.\n",
              said);
    EXPECT_EQ("half", m_scratch.Read("save.txt.tmp.Ab12Cd"));
}

// What a save meets on the way is said: a leftover too large for a whole
// save of its file (past the limit described for it) goes, once said.
TEST_F(WritableFileTest, ALeftoverASaveRemovesForItsSizeIsSaid)
{
    const std::string name = m_scratch / "sized.txt";
    platform::WholeSave rule;
    rule.limit = 100;
    rule.end = "-- End\n";
    platform::DescribeWholeSaves(name.c_str(), rule);
    m_scratch.Write("sized.txt", "old");
    m_scratch.Write("sized.txt.tmp.Big001", std::string(200, 'x'));
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, platform::WriteWholeFile(name.c_str(), "new", 3));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string words = m_scratch / "sized.txt.tmp.Big001" +
                              ", a save that never finished, is too large (200 bytes, at most 100): it is removed.\n";
    EXPECT_NE(std::string::npos, said.find(words)) << said;
    EXPECT_EQ(said.find("a save that never finished"), said.rfind("a save that never finished")) << said;
    EXPECT_EQ("new", m_scratch.Read("sized.txt"));
    EXPECT_EQ("", Others({"sized.txt"}));
}
