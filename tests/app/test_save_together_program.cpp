// The real program where what the player keeps meets other games and odd
// folders: two games exiting together in one folder, saves that never
// finished under any of their names, and files the start cannot read.
#include "app/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/WritableFile.h"

namespace fs = std::filesystem;

namespace {
size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// The console opened, a line typed and entered at a frame.
std::string Typed(int frame, const std::string& text)
{
    const std::string f = std::to_string(frame);
    return f + " text " + text + "\n" + f + " key down Return\n" + f + " key up Return\n";
}

const char kEnd[] = "\n-- End of settings\r\n";
// A save as one saved before counts began: without its first line's count.
std::string Uncounted(const std::string& save)
{
    if (save.compare(0, sizeof platform::kSaveCountTag - 1, platform::kSaveCountTag) != 0) return save;
    return save.substr(save.find('\n') + 1);
}

uint64_t CountOf(const std::string& save) { return platform::ReadSaveCount(save.data(), save.size()); }

class SaveTogetherProgram : public ProgramTest {
protected:
    // Two games started together in the folder, each with its input script;
    // their messages in a.txt and b.txt.
    void RunTwo(const std::string& keysA, const std::string& keysB, int frames, int* exitA, int* exitB)
    {
        const std::string program = built_programs::Path("RCVOLARO_BIN", RCVOLARO_BIN);
        auto one = [&](const std::string& keys, const std::string& name) {
            return "( RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=" + std::to_string(frames) +
                   " RCV_INPUT_SCRIPT=" + keys + " timeout " + std::to_string(60 * kProgramTimeScale) + " " +
                   m_wrapper + " '" + program + "' > /dev/null 2> " + name + ".txt; echo $? > " + name + ".rc )";
        };
        const std::string command =
            "cd '" + m_dir.string() + "' && " + one(keysA, "a") + " & cd '" + m_dir.string() + "' && " +
            one(keysB, "b") + "; wait";
        ASSERT_EQ(0, std::system(command.c_str()));
        const std::string a = Read("a.rc"), b = Read("b.rc");
        *exitA = a.empty() ? -1 : std::stoi(a);
        *exitB = b.empty() ? -1 : std::stoi(b);
    }
    // The names in the folder that start with the prefix.
    std::string Named(const std::string& prefix) const
    {
        std::string names;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, prefix.size(), prefix) == 0) names += name + " ";
        }
        return names;
    }
    bool EndsWhole(const std::string& config) const
    {
        return config.size() >= sizeof kEnd - 1 && config.compare(config.size() - (sizeof kEnd - 1), sizeof kEnd - 1, kEnd) == 0;
    }
    // A game stopped between the sync of its save and the rename: run with
    // the environment, it waits there (RCV_WRITE_PAUSE=synced, for pauseMs)
    // and is stopped (SIGSTOP) once its temporary file is whole and has the
    // mode of "config.cfg" (given after the sync). Its process, and the name
    // of that file (empty when none came); its messages go to paused.txt.
    pid_t StoppedBeforeItsRename(const std::string& environment, int frames, int pauseMs, std::string* found)
    {
        chmod((m_dir / "config.cfg").c_str(), 0644);
        const std::string program = built_programs::Path("RCVOLARO_BIN", RCVOLARO_BIN);
        const std::string command = "exec env RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=" +
                                    std::to_string(frames) + " RCV_WRITE_PAUSE=synced:" + std::to_string(pauseMs) +
                                    " " + environment + " " + m_wrapper + " '" + program +
                                    "' > /dev/null 2> paused.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(m_dir.c_str()) == 0) execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        found->clear();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60 * kProgramTimeScale);
        while (pid > 0 && found->empty() && std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : fs::directory_iterator(m_dir)) {
                const std::string name = entry.path().filename().string();
                struct stat st;
                if (name.compare(0, 14, "config.cfg.tmp") != 0 || stat(entry.path().c_str(), &st) != 0) continue;
                if ((st.st_mode & 0777) == 0644 && EndsWhole(Read(name.c_str()))) *found = name;
            }
            if (found->empty()) usleep(20000);
        }
        if (pid > 0) kill(pid, SIGSTOP);
        return pid;
    }
    // A game started in the background with the environment; its messages
    // go to the file named.
    pid_t Started(const std::string& environment, int frames, const std::string& messages)
    {
        const std::string program = built_programs::Path("RCVOLARO_BIN", RCVOLARO_BIN);
        const std::string command = "exec env RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=" +
                                    std::to_string(frames) + " " + environment + " " + m_wrapper + " '" + program +
                                    "' > /dev/null 2> " + messages;
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(m_dir.c_str()) == 0) execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // Waits until the condition holds (true), or a minute (scaled) passes.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60 * kProgramTimeScale);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            usleep(20000);
        }
        return true;
    }
    // The exit status of a game, -1 when it did not end normally.
    static int Ended(pid_t pid)
    {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A game killed between the sync of its save and the rename: the name of
    // the whole save it left, empty when none came.
    std::string KilledBeforeItsRename(const std::string& environment, int frames)
    {
        std::string found;
        const pid_t pid = StoppedBeforeItsRename(environment, frames, 120000, &found);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return found;
    }
};
}  // namespace

// Two games in one folder, exiting together, 20 times: neither says it
// could not save, and "config.cfg" is each time the whole save of one of
// them. The settings carry 20,000 aliases, so that the saves take long
// enough to meet.
TEST_F(SaveTogetherProgram, TwoGamesExitingTogetherEachSaveWhole)
{
    std::string settings = Read("config.cfg");
    settings.erase(std::min(settings.find("-- End of settings"), settings.size()));
    for (int i = 0; i < 20000; ++i) settings += "alias pad" + std::to_string(10000 + i) + " \"" + std::string(60, 'x') + "\"\n";
    Write("config.cfg", settings);
    Write("alpha.txt", "3 key down F2\n3 key up F2\n" + Typed(4, "set sys_map Alpha"));
    Write("bravo.txt", "3 key down F2\n3 key up F2\n" + Typed(4, "set sys_map Bravo"));
    // Each game's save, alone.
    std::string saves[2];
    const char* const keys[2] = {"alpha.txt", "bravo.txt"};
    for (int i = 0; i < 2; ++i) {
        Write("config.cfg", settings);
        const ProgramResult alone = RunWith(std::string("RCV_INPUT_SCRIPT=") + keys[i], 10, 120);
        ASSERT_EQ(0, alone.exitCode) << alone.err;
        saves[i] = Read("config.cfg");
        ASSERT_TRUE(EndsWhole(saves[i]));
    }
    ASSERT_NE(saves[0], saves[1]);
    int lost = 0, broken = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        Write("config.cfg", settings);
        int exitA = -1, exitB = -1;
        RunTwo(keys[0], keys[1], 10, &exitA, &exitB);
        EXPECT_EQ(0, exitA);
        EXPECT_EQ(0, exitB);
        const std::string said = Read("a.txt") + Read("b.txt");
        if (said.find("Could not save") != std::string::npos) ++lost;
        EXPECT_EQ(std::string::npos, said.find("Could not save")) << said;
        // Either game's session, with a count of its own.
        const std::string config = Uncounted(Read("config.cfg"));
        const bool one = config == Uncounted(saves[0]) || config == Uncounted(saves[1]);
        if (!one || CountOf(Read("config.cfg")) == 0) ++broken;
        EXPECT_TRUE(one) << config.size() << " bytes";
        EXPECT_GT(CountOf(Read("config.cfg")), 0u);
        EXPECT_EQ("config.cfg ", Named("config.cfg"));
    }
    std::cout << "Two games exiting together, 20 runs: " << lost << " said they could not save, " << broken
              << " left config.cfg other than one whole save\n";
}

// A save that never finished, left alone under the fixed name or a name of
// its own, as a player: taken up when whole and readable (even read-only,
// and the next save still goes through). One the player cannot read is kept
// byte for byte and said once; the game starts without it, and its exit
// does not save over it (it says so): made readable, the next start takes it
// up, whether "config.cfg" was there (older) or not.
TEST_F(SaveTogetherProgram, ALeftoverOfAnyNameIsTakenUpWhenWholeAndKeptWhenUnreadable)
{
    Write("config.cfg", Read("config.cfg") + "set sys_game_level \"7\"\n");
    ASSERT_EQ(0, RunWith("", 3).exitCode);
    const std::string whole = Read("config.cfg");
    ASSERT_EQ("7", Setting(whole, "sys_game_level"));
    // The older file carries a save's count: the count of a leftover that
    // cannot be read is unknown, and its time decides.
    const std::string older = whole + "set sys_game_level \"2\"\n";
    ASSERT_NE(0u, CountOf(older));
    std::string why;
    if (!AsAPlayer(&why)) GTEST_SKIP() << why;
    const struct {
        const char* name;
        fs::perms mode;
        bool taken;
        bool olderFile;  // an older "config.cfg" is there
    } rows[] = {
        {"config.cfg.tmp", fs::perms(0444), true, false},
        {"config.cfg.tmp.Ab12Cd", fs::perms(0444), true, false},
        {"config.cfg.tmp", fs::perms(0200), false, false},
        {"config.cfg.tmp.Zz9876", fs::perms(0000), false, false},
        {"config.cfg.tmp", fs::perms(0200), false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(int(row.mode)) + (row.olderFile ? " older file" : ""));
        fs::remove(m_dir / "config.cfg");
        if (row.olderFile) {
            Write("config.cfg", older);
            fs::last_write_time(m_dir / "config.cfg", fs::file_time_type::clock::now() - std::chrono::minutes(1));
        }
        Write(row.name, whole);
        if (m_wrapper.size()) {
            ASSERT_EQ(0, chown((m_dir / row.name).c_str(), 65534, 65534));
            if (row.olderFile) {
                ASSERT_EQ(0, chown((m_dir / "config.cfg").c_str(), 65534, 65534));
            }
        }
        fs::permissions(m_dir / row.name, row.mode);
        const ProgramResult result = RunWith("", 3);
        EXPECT_EQ(0, result.exitCode) << result.err;
        if (row.taken) {
            const std::string config = Read("config.cfg");
            EXPECT_TRUE(EndsWhole(config));
            EXPECT_EQ("", result.err);
            EXPECT_EQ("7", Setting(config, "sys_game_level"));
            EXPECT_EQ("config.cfg ", Named("config.cfg"));
            // The next save replaces what was taken up.
            EXPECT_EQ(0, RunWith("", 3).exitCode);
            EXPECT_EQ("7", Setting(Read("config.cfg"), "sys_game_level"));
            continue;
        }
        const std::string kept = std::string(row.name) +
                                 ", a save that never finished, is not readable (permission denied): it is kept "
                                 "as it is.";
        EXPECT_EQ(1u, Occurrences(result.err, kept)) << result.err;
        const std::string unsaved = std::string("Could not save to config.cfg: ") + row.name +
                                    ", a save that never finished, could not be read at start, and is kept for the "
                                    "next start.";
        EXPECT_EQ(1u, Occurrences(result.err, unsaved)) << result.err;
        // Nothing saved over it: the older file as it was, or none.
        if (row.olderFile) {
            EXPECT_EQ(older, Read("config.cfg"));
        } else {
            EXPECT_FALSE(fs::exists(m_dir / "config.cfg"));
        }
        fs::permissions(m_dir / row.name, fs::perms(0644));
        EXPECT_TRUE(whole == Read(row.name));
        // Made readable, it is taken up.
        const ProgramResult next = RunWith("", 3);
        EXPECT_EQ(0, next.exitCode) << next.err;
        EXPECT_EQ("", next.err);
        EXPECT_EQ("7", Setting(Read("config.cfg"), "sys_game_level"));
        EXPECT_EQ("config.cfg ", Named("config.cfg"));
    }
}

// Saves killed under names of their own (while "config.cfg.tmp" was a
// folder) do not pile up: the next start clears them, the folder stays,
// and the save lands.
TEST_F(SaveTogetherProgram, LeftoversUnderNamesOfTheirOwnDoNotPileUp)
{
    const std::string settings = Read("config.cfg");
    fs::create_directory(m_dir / "config.cfg.tmp");
    for (const char* name : {"config.cfg.tmp.aB3dE5", "config.cfg.tmp.000001", "config.cfg.tmp.Qq7Ww8",
                             "config.cfg.tmp.xyzXYZ", "config.cfg.tmp.112233", "config.cfg.tmp.k0k0k0"})
        Write(name, settings.substr(0, settings.size() / 2));
    Write("config.cfg", settings + "set sys_game_level \"3\"\n");
    const ProgramResult result = RunWith("", 3);
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ("", result.err);
    EXPECT_EQ("config.cfg config.cfg.tmp ", Named("config.cfg"));
    EXPECT_TRUE(fs::is_directory(m_dir / "config.cfg.tmp"));
    EXPECT_EQ("3", Setting(Read("config.cfg"), "sys_game_level"));
    EXPECT_TRUE(EndsWhole(Read("config.cfg")));
}

// As a player, files of every kind the start reads that are there but do
// not read (no right to read them, a folder where a file goes): each is
// said once, naming the file and the cause, and the game goes on. (Without
// the interface font no typed line reaches the console: the round is
// started in a second run.)
TEST_F(SaveTogetherProgram, EveryFileRefusedAtStartIsSaidOnceWithItsCause)
{
    std::string why;
    if (!AsAPlayer(&why)) GTEST_SKIP() << why;
    auto folderFor = [&](const char* name) {
        fs::remove(m_dir / name);
        fs::create_directory(m_dir / name);
    };
    auto scripts = [&](fs::perms mode) {
        for (int level = 0; level < 10; ++level) fs::permissions(m_dir / ("balloon" + std::to_string(level) + ".rcs"), mode);
    };
    Write("keys.txt", "3 key down F2\n3 key up F2\n" + Typed(4, "session init Ridge"));
    const struct {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> said;
        std::function<void()> undo;
    } rows[] = {
        {"at the start", [&] {
             fs::permissions(m_dir / "objects.cfg", fs::perms::none);
             fs::permissions(m_dir / "fonts/interface.bmp", fs::perms::none);
         },
         {"Command file objects.cfg is not readable (permission denied).",
          "Font picture fonts/interface.bmp is not readable (permission denied)."},
         [&] {
             fs::permissions(m_dir / "objects.cfg", fs::perms(0644));
             fs::permissions(m_dir / "fonts/interface.bmp", fs::perms(0644));
         }},
        {"in a round", [&] {
             folderFor("models/barn.ysm");
             folderFor("models/barn.ytx");
             folderFor("sounds/Menu-loop.wav");
             scripts(fs::perms::none);
         },
         {"Sound file sounds/Menu-loop.wav is a folder.", "Model file models/barn.ysm is a folder.",
          "Texture file models/barn.ytx is a folder.", "Population script balloon"},
         [&] { scripts(fs::perms(0644)); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.make();
        if (m_wrapper.size()) {
            ASSERT_EQ(0, std::system(("chown -R 65534:65534 '" + m_dir.string() + "'").c_str()));
        }
        const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt", 60);
        row.undo();
        EXPECT_EQ(0, result.exitCode) << result.err;
        for (const std::string& message : row.said)
            EXPECT_EQ(1u, Occurrences(result.err, message)) << message << "\n" << result.err;
        // The level's script, whichever the round took.
        const size_t script = result.err.find("Population script balloon");
        if (script != std::string::npos) {
            EXPECT_NE(std::string::npos, result.err.find(".rcs is not readable (permission denied).\n", script))
                << result.err;
        }
        EXPECT_EQ(std::string::npos, result.err.find("Could not save")) << result.err;
    }
}

// What stands where the game writes is said by its real cause: a
// "ScreenShots" that is a file or a pipe, a "Debug.log" that is a link into
// a folder that is not there, or a folder.
TEST_F(SaveTogetherProgram, AWriteThatCannotBeMadeSaysItsRealCause)
{
    Write("config.cfg", Read("config.cfg") + "bind l \"parser log\"\n");
    Write("keys.txt", "3 key down F12\n4 key up F12\n6 key down L\n7 key up L\n");
    const struct {
        const char* what;
        std::function<void()> make;
        const char* message;
    } rows[] = {
        {"ScreenShots a file", [&] { Write("ScreenShots", "not a folder"); },
         "Could not save the screenshot ScreenShots\\ScreenShot01.bmp: ScreenShots is not a folder."},
        {"ScreenShots a pipe", [&] { ASSERT_EQ(0, mkfifo((m_dir / "ScreenShots").c_str(), 0644)); },
         "Could not save the screenshot ScreenShots\\ScreenShot01.bmp: ScreenShots is not a folder."},
        {"Debug.log a link into a missing folder", [&] { fs::create_symlink("gone/Debug.log", m_dir / "Debug.log"); },
         "Could not write to Debug.log: it is a link to gone/Debug.log, whose folder is missing."},
        {"Debug.log a folder", [&] { fs::create_directory(m_dir / "Debug.log"); },
         "Could not write to Debug.log: it is a folder."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.make();
        const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt", 20);
        EXPECT_EQ(0, result.exitCode) << result.err;
        EXPECT_EQ(1u, Occurrences(result.err, row.message)) << result.err;
        EXPECT_EQ(std::string::npos, result.err.find("its folder is missing.")) << result.err;
        EXPECT_EQ(std::string::npos, result.err.find("read-only")) << result.err;
        EXPECT_FALSE(fs::exists(m_dir / "gone"));
        fs::remove_all(m_dir / "ScreenShots");
        fs::remove_all(m_dir / "Debug.log");
    }
}

// A trace log set from the console on a full disk (the file layer made to
// fail past 4096 bytes): said once in words, and the game goes on.
TEST_F(SaveTogetherProgram, ALogSetFromTheConsoleOnAFullDiskIsSaid)
{
    Write("trace.log", std::string(4096, 't'));
    Write("keys.txt", "3 key down F2\n3 key up F2\n" + Typed(4, "session init Ridge") +
                          Typed(30, "actor watch [camera]") + Typed(31, "set TRACE 1") +
                          Typed(32, "set LOGFILE trace.log"));
    const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt RCV_FORCE=nospace", 60);
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ(1u, Occurrences(result.err, "Could not write to trace.log: the disk is full.")) << result.err;
    EXPECT_EQ(std::string(4096, 't'), Read("trace.log"));
}

// Where the file system refuses locks (no lock service on a network home:
// ENOLCK; none at all: EOPNOTSUPP; a network client that refuses an
// exclusive lock on a file open for reading: EBADF), with flock failing so
// for the real program: its exit saves "config.cfg" whole and F12 its
// screenshot, says nothing, and leaves no temporary file (one a game left
// long ago goes with the save); a game killed
// between its save's sync and its rename leaves a whole save, which the
// next start takes up, leaving a save just begun beside it to its game.
TEST_F(SaveTogetherProgram, WithoutLocksSavesLandWholeAndAKilledSaveIsTakenUp)
{
    Write("keys.txt", "2 key down F12\n3 key up F12\n5 key down F2\n5 key up F2\n" + Typed(6, "set sys_map Alpha"));
    Write("bravo.txt", "3 key down F2\n3 key up F2\n" + Typed(4, "set sys_map Bravo"));
    const std::string sample = Read("config.cfg");
    for (const char* error : {"ENOLCK", "EOPNOTSUPP", "EBADF"}) {
        SCOPED_TRACE(error);
        Write("config.cfg", sample);
        fs::remove_all(m_dir / "ScreenShots");
        // A save cut short twenty minutes ago: its game is long gone.
        Write("config.cfg.tmp.Old111", sample.substr(0, sample.size() / 2));
        fs::last_write_time(m_dir / "config.cfg.tmp.Old111", fs::file_time_type::clock::now() - std::chrono::minutes(20));
        const std::string stub = std::string("LD_PRELOAD=") + FLOCK_STUB_LIB + " RCV_FLOCK_STUB=" + error;
        const ProgramResult saved = RunWith(stub + " RCV_INPUT_SCRIPT=keys.txt", 12);
        EXPECT_EQ(0, saved.exitCode) << saved.err;
        EXPECT_EQ("", saved.err);
        EXPECT_TRUE(EndsWhole(Read("config.cfg")));
        EXPECT_EQ("Alpha", Setting(Read("config.cfg"), "sys_map"));
        EXPECT_EQ("config.cfg ", Named("config.cfg"));
        EXPECT_TRUE(fs::is_regular_file(m_dir / "ScreenShots/ScreenShot01.bmp"));
        EXPECT_EQ(1, std::distance(fs::directory_iterator(m_dir / "ScreenShots"), fs::directory_iterator()));

        const std::string left = KilledBeforeItsRename(stub + " RCV_INPUT_SCRIPT=bravo.txt", 10);
        ASSERT_NE("", left) << "the game made no whole save to kill it at: " << Read("paused.txt");
        EXPECT_EQ("Bravo", Setting(Read(left.c_str()), "sys_map"));
        EXPECT_EQ("Alpha", Setting(Read("config.cfg"), "sys_map"));

        // Beside it, a save just begun by a game that may still be writing
        // it: without locks that is not known, and it stays.
        Write("config.cfg.tmp.New222", sample.substr(0, sample.size() / 2));
        const ProgramResult next = RunWith(stub, 3);
        EXPECT_EQ(0, next.exitCode) << next.err;
        EXPECT_EQ("", next.err);
        EXPECT_EQ("Bravo", Setting(Read("config.cfg"), "sys_map"));
        EXPECT_TRUE(fs::exists(m_dir / "config.cfg.tmp.New222"));
        fs::remove(m_dir / "config.cfg.tmp.New222");
        EXPECT_EQ("config.cfg ", Named("config.cfg"));
    }
}

// Another game holds the folder's lock through a start (and its exit), and
// a whole save newer than "config.cfg" waits there: it is taken up, not
// lost to the exit's save and the start after it.
TEST_F(SaveTogetherProgram, APendingSaveOutlivesAStartThatCannotLockTheFolder)
{
    Write("config.cfg", Read("config.cfg") + "set sys_map Pending\n");
    ASSERT_EQ(0, RunWith("", 3).exitCode);
    const std::string pending = Read("config.cfg");
    ASSERT_EQ("Pending", Setting(pending, "sys_map"));
    Write("config.cfg", pending.substr(0, pending.find("set sys_map")) + "set sys_map \"Older\"\n" +
                            pending.substr(pending.find("\n", pending.find("set sys_map")) + 1));
    ASSERT_EQ("Older", Setting(Read("config.cfg"), "sys_map"));
    fs::last_write_time(m_dir / "config.cfg", fs::file_time_type::clock::now() - std::chrono::minutes(1));
    Write("config.cfg.tmp", pending);
    const int folder = open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(0, flock(folder, LOCK_EX | LOCK_NB)) << strerror(errno);
    const ProgramResult held = RunWith("", 3);
    close(folder);
    EXPECT_EQ(0, held.exitCode) << held.err;
    EXPECT_EQ("", held.err);
    const ProgramResult again = RunWith("", 3);
    EXPECT_EQ(0, again.exitCode) << again.err;
    EXPECT_EQ("Pending", Setting(Read("config.cfg"), "sys_map"));
    EXPECT_EQ("config.cfg ", Named("config.cfg"));
}

// In a folder two users can write, a whole save another user's game left
// (newer than the player's "config.cfg") is theirs: the player's settings
// and session stay, and the leftover is left byte for byte, said once a
// start. Making a file of another user takes root: as anyone else the test
// ends skipped (the owner rule itself is in the leftover facts' table).
TEST_F(SaveTogetherProgram, AnotherUsersLeftoverIsLeftAloneAndSaid)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "not root: no file of another user can be made here (chown needs root), so a real one "
                        "was not tried; ThreeHundredLeftoversOfAnotherUserAreSaidInOneLine tries files made to look "
                        "another user's";
    Write("config.cfg", Read("config.cfg") + "set sys_map Theirs\n");
    ASSERT_EQ(0, RunWith("", 3).exitCode);
    const std::string theirs = Read("config.cfg");
    Write("config.cfg", Read("config.cfg") + "set sys_map Mine\n");
    ASSERT_EQ(0, RunWith("", 3).exitCode);
    ASSERT_EQ("Mine", Setting(Read("config.cfg"), "sys_map"));
    fs::last_write_time(m_dir / "config.cfg", fs::file_time_type::clock::now() - std::chrono::minutes(1));
    std::string why;
    if (!AsAPlayer(&why)) GTEST_SKIP() << why;
    // The folder open to both, as a shared one (1777).
    ASSERT_EQ(0, chmod(m_dir.c_str(), 01777));
    Write("config.cfg.tmp", theirs);
    ASSERT_EQ(0, chown((m_dir / "config.cfg.tmp").c_str(), 4242, 4242));
    ASSERT_EQ(0, chmod((m_dir / "config.cfg.tmp").c_str(), 0644));
    Write("keys.txt", "3 key down F2\n3 key up F2\n" + Typed(4, "set sys_game_level 5"));
    if (m_wrapper.size()) {
        ASSERT_EQ(0, chown((m_dir / "keys.txt").c_str(), 65534, 65534));
    }
    const std::string said =
        "config.cfg.tmp, a save that never finished, belongs to another user (uid 4242): it is left as it is.";
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt", 8);
        EXPECT_EQ(0, result.exitCode) << result.err;
        EXPECT_EQ(1u, Occurrences(result.err, said)) << result.err;
        EXPECT_EQ(std::string::npos, result.err.find("Could not save")) << result.err;
        const std::string config = Read("config.cfg");
        EXPECT_TRUE(EndsWhole(config));
        EXPECT_EQ("Mine", Setting(config, "sys_map"));
        EXPECT_EQ("5", Setting(config, "sys_game_level"));
        EXPECT_EQ(theirs, Read("config.cfg.tmp"));
        struct stat st;
        ASSERT_EQ(0, stat((m_dir / "config.cfg.tmp").c_str(), &st));
        EXPECT_EQ(4242u, st.st_uid);
    }
}

// Without locks a start cannot tell a whole save whose game was killed
// before its rename from one whose game is still about to rename it: it
// takes it up. The game still at work (stopped in that moment) then finds
// its save in place, and says nothing. (The second game's own save is made
// to fail, RCV_FORCE=syncfail, so that the first one's stays in place.)
TEST_F(SaveTogetherProgram, WithoutLocksASaveTakenUpBeforeItsRenameHasLanded)
{
    Write("alpha.txt", "3 key down F2\n3 key up F2\n" + Typed(4, "set sys_map Alpha"));
    const std::string stub = std::string("LD_PRELOAD=") + FLOCK_STUB_LIB + " RCV_FLOCK_STUB=ENOLCK";
    std::string left;
    const pid_t first = StoppedBeforeItsRename(stub + " RCV_INPUT_SCRIPT=alpha.txt", 10, 3000 * kProgramTimeScale, &left);
    ASSERT_GT(first, 0);
    if (left.empty()) {
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
        FAIL() << "the game made no whole save to stop it at: " << Read("paused.txt");
    }
    const std::string save = Read(left.c_str());
    const ProgramResult second = RunWith(stub + " RCV_FORCE=syncfail", 3);
    EXPECT_EQ(0, second.exitCode) << second.err;
    EXPECT_EQ(1u, Occurrences(second.err, "Could not save to config.cfg: the disk could not write it.")) << second.err;
    EXPECT_EQ(save, Read("config.cfg"));
    EXPECT_EQ("config.cfg ", Named("config.cfg"));
    kill(first, SIGCONT);
    int status = 0;
    ASSERT_EQ(first, waitpid(first, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ("", Read("paused.txt"));
    EXPECT_EQ(save, Read("config.cfg"));
    EXPECT_EQ("Alpha", Setting(Read("config.cfg"), "sys_map"));
    EXPECT_EQ("config.cfg ", Named("config.cfg"));
}

// Without locks: a game stopped between its save's sync and its rename; a
// second game starts meanwhile, takes that whole save up, and stops at its
// own exit with its own save's file just made. The first game's rename
// moves nothing of the second's over "config.cfg": it finds its save in
// place and says nothing. Once the second is killed, "config.cfg" holds the
// first one's whole session, and the next start saves it again.
TEST_F(SaveTogetherProgram, WithoutLocksARenameMovesOnlyItsOwnSave)
{
    Write("alpha.txt", "3 key down F2\n3 key up F2\n" + Typed(4, "set sys_map Alpha"));
    const std::string stub = std::string("LD_PRELOAD=") + FLOCK_STUB_LIB + " RCV_FLOCK_STUB=ENOLCK";
    std::string left;
    const pid_t first = StoppedBeforeItsRename(stub + " RCV_INPUT_SCRIPT=alpha.txt", 10, 3000 * kProgramTimeScale, &left);
    ASSERT_GT(first, 0);
    if (left.empty()) {
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
        FAIL() << "the game made no whole save to stop it at: " << Read("paused.txt");
    }
    const std::string save = Read(left.c_str());
    const pid_t second = Started(stub + " RCV_WRITE_PAUSE=made:" + std::to_string(120000), 3, "second.txt");
    ASSERT_GT(second, 0);
    const bool waiting = WaitFor([&] {
        return Read("config.cfg") == save && Named("config.cfg.tmp.").size() > 0 && !fs::exists(m_dir / left);
    });
    EXPECT_TRUE(waiting) << "the second game did not take the save up and make its own: " << Named("config.cfg");
    kill(first, SIGCONT);
    EXPECT_EQ(0, Ended(first));
    EXPECT_EQ("", Read("paused.txt"));
    EXPECT_EQ(save, Read("config.cfg"));
    kill(second, SIGKILL);
    waitpid(second, nullptr, 0);
    EXPECT_EQ("", Read("second.txt"));
    EXPECT_EQ(save, Read("config.cfg"));
    EXPECT_EQ("Alpha", Setting(Read("config.cfg"), "sys_map"));
    const ProgramResult next = RunWith("", 3);
    EXPECT_EQ(0, next.exitCode) << next.err;
    EXPECT_EQ("", next.err);
    EXPECT_TRUE(EndsWhole(Read("config.cfg")));
    EXPECT_EQ("Alpha", Setting(Read("config.cfg"), "sys_map"));
    EXPECT_EQ("config.cfg ", Named("config.cfg"));
}


// A whole save a game left, and "config.cfg", each from one of two sessions
// one after the other, their times set as a clock step leaves them: the
// newer session wins each time, with locks and without, and nothing is
// said. Saves carry a count: a file saved before counts began (without the
// count line) is older than one with it; between two such files the times
// still decide, and a clock step can still mislead them (the last row).
TEST_F(SaveTogetherProgram, TheNewerSessionWinsWhateverTheClocksSay)
{
    Write("config.cfg", Read("config.cfg") + "set sys_map Older\n");
    ASSERT_EQ(0, RunWith("", 3).exitCode);
    const std::string older = Read("config.cfg");
    Write("config.cfg", older + "set sys_map Newer\n");
    ASSERT_EQ(0, RunWith("", 3).exitCode);
    const std::string newer = Read("config.cfg");
    ASSERT_EQ("Older", Setting(older, "sys_map"));
    ASSERT_EQ("Newer", Setting(newer, "sys_map"));
    ASSERT_GT(CountOf(older), 0u);
    ASSERT_EQ(CountOf(older) + 1, CountOf(newer));
    const long hour = 3600;
    const struct {
        const char* what;
        std::string file;
        long fileAge;  // seconds before now; negative: ahead
        std::string left;
        long leftAge;
        const char* wins;
    } rows[] = {
        {"the clock set back an hour before the killed save", older, 0, newer, hour, "Newer"},
        {"the clock set back an hour before config.cfg was saved", newer, hour, older, 0, "Newer"},
        {"config.cfg dated five hours ahead", older, -5 * hour, newer, 0, "Newer"},
        {"config.cfg saved before counts, dated five hours ahead", Uncounted(older), -5 * hour, newer, 0, "Newer"},
        {"both saved before counts: the times decide, a clock set back an hour misleads them", Uncounted(older), 0,
         Uncounted(newer), hour, "Older"},
    };
    const std::string stub = std::string("LD_PRELOAD=") + FLOCK_STUB_LIB + " RCV_FLOCK_STUB=ENOLCK";
    for (const std::string locks : {"", "without locks"}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.what) + " " + locks);
            const auto now = fs::file_time_type::clock::now();
            Write("config.cfg", row.file);
            fs::last_write_time(m_dir / "config.cfg", now - std::chrono::seconds(row.fileAge));
            Write("config.cfg.tmp.Ab12Cd", row.left);
            fs::last_write_time(m_dir / "config.cfg.tmp.Ab12Cd", now - std::chrono::seconds(row.leftAge));
            const ProgramResult result = RunWith(locks.empty() ? "" : stub, 3);
            EXPECT_EQ(0, result.exitCode) << result.err;
            EXPECT_EQ("", result.err);
            const std::string config = Read("config.cfg");
            EXPECT_TRUE(EndsWhole(config));
            EXPECT_EQ(row.wins, Setting(config, "sys_map"));
            EXPECT_GT(CountOf(config), std::max(CountOf(row.file), CountOf(row.left)));
            fs::remove(m_dir / "config.cfg.tmp.Ab12Cd");
        }
    }
}

// 300 saves another user's games left in a shared folder (the files made to
// look theirs, so that any user can run this): one line at each start,
// with their number; each stays byte for byte, and the player's session is
// saved.
TEST_F(SaveTogetherProgram, ThreeHundredLeftoversOfAnotherUserAreSaidInOneLine)
{
    const std::string theirs = Read("config.cfg").substr(0, 200);
    for (int i = 1; i <= 300; ++i) {
        char name[32];
        snprintf(name, sizeof name, "config.cfg.tmp.Q%05d", i);
        Write(name, theirs);
    }
    Write("keys.txt", "3 key down F2\n3 key up F2\n" + Typed(4, "set sys_game_level 5"));
    const std::string said = "config.cfg.tmp.Q00001 and 299 more saves that never finished: each belongs to another "
                             "user (uid 4242), and is left as it is.";
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const ProgramResult result = RunWith(std::string("LD_PRELOAD=") + OWNER_STUB_LIB +
                                                 " RCV_OWNER_STUB=config.cfg.tmp.Q:4242 RCV_INPUT_SCRIPT=keys.txt", 8);
        EXPECT_EQ(0, result.exitCode) << result.err;
        EXPECT_EQ(said + "\n", result.err);
        const std::string config = Read("config.cfg");
        EXPECT_TRUE(EndsWhole(config));
        EXPECT_EQ("5", Setting(config, "sys_game_level"));
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, 16, "config.cfg.tmp.Q") == 0 && Read(name.c_str()) == theirs) ++kept;
        }
        EXPECT_EQ(300, kept);
    }
}

// 1,100 saves cut short, with 1,024 descriptors for the game: each is looked
// at and closed before the next, none is taken for one that cannot be read,
// and the session is saved.
TEST_F(SaveTogetherProgram, ElevenHundredLeftoversWithAThousandDescriptorsLoseNoSession)
{
    const std::string sample = Read("config.cfg");
    for (int i = 0; i < 1100; ++i) {
        char name[32];
        snprintf(name, sizeof name, "config.cfg.tmp.C%05d", i);
        Write(name, sample.substr(0, sample.size() / 2));
    }
    Write("keys.txt", "3 key down F2\n3 key up F2\n" + Typed(4, "set sys_map Many"));
    m_wrapper = "prlimit --nofile=1024:1024 " + m_wrapper;
    const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt", 8);
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ("", result.err);
    EXPECT_TRUE(EndsWhole(Read("config.cfg")));
    EXPECT_EQ("Many", Setting(Read("config.cfg"), "sys_map"));
    EXPECT_EQ("config.cfg ", Named("config.cfg"));
}

// Without locks, a save cut short goes once no write has changed it for ten
// minutes by the folder's clock (the time of a file the save just made
// there), whatever the machine's own clock says: set an hour ahead, a file
// five minutes old stays (its writer may be at work on another machine);
// set an hour behind, one twenty minutes old goes.
TEST_F(SaveTogetherProgram, WithoutLocksALeftoversAgeIsTakenByTheFoldersClock)
{
    const std::string sample = Read("config.cfg");
    const struct {
        long ahead;
        long age;
        bool stays;
    } rows[] = {{3600, 5 * 60, true}, {-3600, 20 * 60, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ahead);
        Write("config.cfg", sample);
        Write("config.cfg.tmp.Ab12Cd", sample.substr(0, sample.size() / 2));
        fs::last_write_time(m_dir / "config.cfg.tmp.Ab12Cd",
                            fs::file_time_type::clock::now() - std::chrono::seconds(row.age));
        const std::string stubs = std::string("LD_PRELOAD='") + FLOCK_STUB_LIB + " " + CLOCK_STUB_LIB +
                                  "' RCV_FLOCK_STUB=ENOLCK RCV_CLOCK_AHEAD=" + std::to_string(row.ahead);
        const ProgramResult result = RunWith(stubs, 3);
        EXPECT_EQ(0, result.exitCode) << result.err;
        EXPECT_EQ("", result.err);
        EXPECT_TRUE(EndsWhole(Read("config.cfg")));
        EXPECT_EQ(row.stays, fs::exists(m_dir / "config.cfg.tmp.Ab12Cd"));
        fs::remove(m_dir / "config.cfg.tmp.Ab12Cd");
    }
}
