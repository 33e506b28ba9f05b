// The real program given files that are no files (pipes, devices), files far
// too large, a broken catalog and a full disk: each is refused with one
// message that names it, the game goes on as without the file, and
// "config.cfg" keeps the last good save.
#include "app/ProgramRun.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {
size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

std::string Line(const std::string& text, const std::string& start)
{
    const size_t at = text.find(start);
    return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

class FileRefusalProgram : public ProgramTest {
protected:
    void Fifo(const char* name)
    {
        fs::remove(m_dir / name);
        ASSERT_EQ(0, mkfifo((m_dir / name).c_str(), 0644)) << name;
    }
    void LinkToZero(const char* name)
    {
        fs::remove(m_dir / name);
        fs::create_symlink("/dev/zero", m_dir / name);
    }
    void Sparse(const char* name)
    {
        fs::remove(m_dir / name);
        Write(name, "");
        fs::resize_file(m_dir / name, uintmax_t(4) << 30);
    }
    // Keys that write each kind of file: F12 a screenshot, L bound to
    // "parser log" lines of "Debug.log"; the settings at the exit.
    void WriteEveryKind()
    {
        Write("config.cfg", Read("config.cfg") + "bind l \"parser log\"\n");
        Write("keys.txt", "3 key down F12\n4 key up F12\n6 key down L\n7 key up L\n");
    }
    std::string Shots() const
    {
        std::string names;
        if (!fs::is_directory(m_dir / "ScreenShots")) return names;
        for (const auto& entry : fs::directory_iterator(m_dir / "ScreenShots"))
            names += entry.path().filename().string() + " ";
        return names;
    }
};
}  // namespace

// One run: the start-up command file, a sound, a map, a model, a texture and
// a population script as pipes or /dev/zero, and command files typed into
// the console; the high scores of the settings file are out of order, out of
// range or no numbers at all.
TEST_F(FileRefusalProgram, EveryReaderRefusesPipesAndDevicesAndTheGameGoesOn)
{
    Fifo("objects.cfg");
    Fifo("sounds/Menu-loop.wav");
    LinkToZero("maps/Ridge.zon");
    Fifo("models/barn.ysm");
    LinkToZero("models/barn.ytx");
    Fifo("balloon0.rcs");
    Fifo("pipe.cfg");
    Write("config.cfg", Read("config.cfg") +
                            "set sys_game_level \"0\"\n"
                            "set hs_nam_e0_s0 \"Low\"\nset hs_val_e0_s0 \"-99999999999999999999999\"\n"
                            "set hs_nam_e0_s1 \"Nan\"\nset hs_val_e0_s1 \"nan\"\n"
                            "set hs_nam_e0_s2 \"High\"\nset hs_val_e0_s2 \"99999999999999999999\"\n"
                            "set hs_nam_e0_s3 \"Mid\"\nset hs_val_e0_s3 \"700\"\n");
    auto typed = [](int frame, const char* text) {
        const std::string f = std::to_string(frame);
        return f + " text " + text + "\n" + f + " key down Return\n" + f + " key up Return\n";
    };
    Write("keys.txt", "3 key down F2\n3 key up F2\n" + typed(3, "exec /dev/./zero") + typed(5, "exec pipe.cfg") +
                          typed(6, "session init Ridge") + typed(8, "session init Meadow"));

    const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt", 60);
    EXPECT_EQ(0, result.exitCode) << result.err;
    const char* const said[] = {
        "Command file objects.cfg is not a regular file.",
        "Command file /dev/zero is not a regular file.",
        "Command file pipe.cfg is not a regular file.",
        "Sound file sounds/Menu-loop.wav is not a regular file.",
        "maps/Ridge.zon is not a regular file.",
        "Model file models/barn.ysm is not a regular file.",
        "Texture file models/barn.ytx is not a regular file.",
        "Population script balloon0.rcs is not a regular file.",
    };
    for (const char* message : said) EXPECT_EQ(1u, Occurrences(result.err, message)) << message << "\n" << result.err;
    EXPECT_EQ(1u, Occurrences(result.err, "Map file ")) << result.err;

    // Saved at the end: the scores whole numbers within range, highest first.
    const std::string config = Read("config.cfg");
    const char* const rows[5][2] = {
        {"High", "9999999"}, {"Mid", "700"}, {"Crash Brannick", "50"}, {"Nan", "0"}, {"Low", "-9999999"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i][0], Setting(config, "hs_nam_e0_s" + std::to_string(i)));
        EXPECT_EQ(rows[i][1], Setting(config, "hs_val_e0_s" + std::to_string(i)));
    }
    EXPECT_EQ("", SavesLeftBeside(m_dir, "config.cfg"));
}

// A catalog that never ends, is far too large, ends early or goes on past
// its record: start-up stops as it does without one, and says which file.
TEST_F(FileRefusalProgram, ABrokenCatalogStopsStartUpWithAMessage)
{
    const std::string catalog = Read("RC Volaro.cat");
    const std::string saved = Read("config.cfg");
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* refusal;  // said before, when the file was refused unread
    };
    const Case cases[] = {
        {"endless", [&] { LinkToZero("RC Volaro.cat"); }, "Catalog RC Volaro.cat is not a regular file."},
        {"sparse", [&] { Sparse("RC Volaro.cat"); }, "Catalog RC Volaro.cat is too large (4294967296 bytes"},
        {"truncated", [&] { Write("RC Volaro.cat", catalog.substr(0, catalog.size() / 2)); }, nullptr},
        {"trailing", [&] { Write("RC Volaro.cat", catalog + "more"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const ProgramResult result = RunWith("", 20);
        EXPECT_EQ(1, result.exitCode) << result.err;
        EXPECT_EQ(1u, Occurrences(result.err, "Error loading file: RC Volaro.cat")) << result.err;
        if (c.refusal) {
            EXPECT_EQ(0u, result.err.find(c.refusal)) << result.err;
        }
        EXPECT_EQ(saved, Read("config.cfg"));
    }
}

// A "config.cfg" that is there but that the start could not read (a link
// to a pipe, far too large, a sparse file of 4 GB) holds what the player
// had: the start says so, the exit says it is not saved over, and it keeps
// its bytes (a file of 4 GB its inode, size and time).
TEST_F(FileRefusalProgram, ASettingsFileTheStartCouldNotReadIsKept)
{
    const std::string kept = "config.cfg %s: it is kept as it is, and the settings of this run will not be saved.";
    const std::string oversized = std::string(17 << 20, '#');
    const struct {
        const char* what;
        std::function<void()> make;
        const char* why;
    } rows[] = {
        {"a link to a pipe", [&] {
             Fifo("settings.pipe");
             fs::remove(m_dir / "config.cfg");
             fs::create_symlink("settings.pipe", m_dir / "config.cfg");
         }, "is not a regular file"},
        {"17 MB", [&] { Write("config.cfg", oversized); }, "is too large (17825792 bytes, at most 16777216)"},
        {"a sparse 4 GB", [&] { Sparse("config.cfg"); }, "is too large (4294967296 bytes, at most 16777216)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.make();
        struct stat before = {};
        ASSERT_EQ(0, stat((m_dir / "config.cfg").c_str(), &before));
        const ProgramResult result = RunWith("", 20);
        EXPECT_EQ(0, result.exitCode) << result.err;
        char start[256];
        snprintf(start, sizeof start, kept.c_str(), row.why);
        EXPECT_EQ(1u, Occurrences(result.err, start)) << result.err;
        EXPECT_EQ(1u, Occurrences(result.err, "Could not save to config.cfg: it could not be read at start, and is kept "
                                              "as it was."))
            << result.err;
        struct stat after = {};
        ASSERT_EQ(0, stat((m_dir / "config.cfg").c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_size, after.st_size);
        EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
        EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
        if (S_ISREG(after.st_mode) && after.st_size < (32 << 20)) {
            EXPECT_TRUE(Read("config.cfg") == oversized);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir / "config.cfg.tmp")));
        fs::remove(m_dir / "config.cfg");
    }
    EXPECT_TRUE(fs::is_fifo(m_dir / "settings.pipe"));
}

// Two command files of 40,000 aliases each make settings past what the
// game reads back: the save is refused, said, and the last one stays.
TEST_F(FileRefusalProgram, ASaveLargerThanTheGameReadsBackIsRefused)
{
    const std::string value(220, 'v');
    for (const char* name : {"one.cfg", "two.cfg"}) {
        std::string text;
        for (int i = 0; i < 40000; ++i) text += "alias " + std::string(name, 3) + std::to_string(10000 + i) + " \"" + value + "\"\n";
        Write(name, text);
    }
    const std::string before = Read("config.cfg");
    auto typed = [](int frame, const char* text) {
        const std::string f = std::to_string(frame);
        return f + " text " + text + "\n" + f + " key down Return\n" + f + " key up Return\n";
    };
    Write("keys.txt", "3 key down F2\n3 key up F2\n" + typed(4, "exec one.cfg") + typed(5, "exec two.cfg"));
    const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt", 20, 120);
    EXPECT_EQ(0, result.exitCode) << result.err;
    const std::string said = Line(result.err, "[YGameObjects::SaveConfig] Could not save to config.cfg: the settings take ");
    EXPECT_NE(std::string::npos, said.find(" bytes, more than the 16777216 it reads back, and the last saved ones are "
                                           "kept."))
        << result.err.substr(0, 2000);
    EXPECT_TRUE(before == Read("config.cfg"));
    EXPECT_EQ("", SavesLeftBeside(m_dir, "config.cfg"));
}

// The disk fills during each write, the sync or the close of each file
// fails (the file layer made to fail): the settings, the log and the
// screenshot are each said once in words, the last save stays whole, the
// log as it was, and nothing is left beside them.
TEST_F(FileRefusalProgram, AWriteThatFailsIsSaidAndKeepsWhatWasThere)
{
    WriteEveryKind();
    const std::string log(4096, 'l');
    const struct {
        const char* force;
        const char* words;
    } rows[] = {
        {"nospace", "the disk is full"},
        {"syncfail", "the disk could not write it"},
        {"closefail", "the disk could not write it"},
    };
    const std::string before = Read("config.cfg");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.force);
        Write("Debug.log", log);
        const ProgramResult result = RunWith(std::string("RCV_INPUT_SCRIPT=keys.txt RCV_FORCE=") + row.force, 20);
        EXPECT_EQ(0, result.exitCode) << result.err;
        const std::string words = std::string(": ") + row.words + ".";
        EXPECT_EQ(1u, Occurrences(result.err, "[YGameObjects::SaveConfig] Could not save to config.cfg" + words))
            << result.err;
        EXPECT_EQ(1u, Occurrences(result.err, "Could not save the screenshot ScreenShots\\ScreenShot01.bmp" + words))
            << result.err;
        EXPECT_TRUE(before == Read("config.cfg"));
        EXPECT_EQ("", Shots());
        EXPECT_EQ("", SavesLeftBeside(m_dir, "config.cfg"));
        if (std::string(row.force) == "nospace") {
            // Written in place, the log is not synced: only the full disk reaches it.
            EXPECT_EQ(1u, Occurrences(result.err, "Could not write to Debug.log" + words)) << result.err;
            EXPECT_EQ(log, Read("Debug.log"));
        }
    }
}

// Pipes where the log, the save's temporary file and the screenshot's go
// stop nothing: the run ends in time, the log is refused in words, and the
// settings and the screenshot are saved whole.
TEST_F(FileRefusalProgram, PipesWhereTheGameWritesStopNothing)
{
    // The settings without a save's last line (the data folder's may be a
    // save of an earlier run): that line afterwards is this run's save.
    std::string settings = Read("config.cfg");
    settings.erase(std::min(settings.find("-- End of settings"), settings.size()));
    Write("config.cfg", settings);
    WriteEveryKind();
    fs::create_directories(m_dir / "ScreenShots");
    for (const char* name : {"Debug.log", "config.cfg.tmp", "ScreenShots/ScreenShot01.bmp.tmp"}) Fifo(name);
    const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt", 20, 20);
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ(1u, Occurrences(result.err, "Could not write to Debug.log: it is not a regular file.")) << result.err;
    EXPECT_EQ(std::string::npos, result.err.find("Could not save")) << result.err;
    EXPECT_TRUE(fs::is_fifo(m_dir / "Debug.log"));
    EXPECT_NE(std::string::npos, Read("config.cfg").find("-- End of settings"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir / "config.cfg.tmp")));
    EXPECT_EQ("ScreenShot01.bmp ", Shots());
    EXPECT_EQ(640u * 480 * 3 + 54, fs::file_size(m_dir / "ScreenShots" / "ScreenShot01.bmp"));
}

// A read-only save left beside "config.cfg", and a umask that takes every
// write right away: each start saves, the first over the leftover, the
// next over the file the first made.
TEST_F(FileRefusalProgram, ALeftoverTemporaryFileAndAStrictUmaskStopNoSave)
{
    Write("config.cfg.tmp", "set sys_map Half");
    fs::permissions(m_dir / "config.cfg.tmp", fs::perms::owner_read);
    for (const char* key : {"f7", "f8"}) {
        SCOPED_TRACE(key);
        Write("config.cfg", Read("config.cfg") + "bind " + key + " \"lup\"\n");
        const mode_t saved = umask(0222);
        const ProgramResult result = RunWith("", 10);
        umask(saved);
        EXPECT_EQ(0, result.exitCode) << result.err;
        EXPECT_EQ(std::string::npos, result.err.find("Could not save")) << result.err;
        EXPECT_NE(std::string::npos, Read("config.cfg").find(std::string("bind ") + key + " \"lup\""));
        EXPECT_EQ(fs::perms(0644), fs::status(m_dir / "config.cfg").permissions());
        EXPECT_EQ("", SavesLeftBeside(m_dir, "config.cfg"));
    }
}

// As a player (not root): a "config.cfg" the player cannot read (mode
// 0200) is kept byte for byte, said at the start and once at the exit
// through the quit screen (which saves, and the shutdown after it); F12 in
// a read-only screenshot folder is said and leaves nothing.
TEST_F(FileRefusalProgram, AnUnreadableSettingsFileAndAReadOnlyFolderAsAPlayer)
{
    WriteEveryKind();
    const std::string before = Read("config.cfg");
    fs::create_directories(m_dir / "ScreenShots");
    std::string why;
    if (!AsAPlayer(&why)) GTEST_SKIP() << why;
    fs::permissions(m_dir / "config.cfg", fs::perms::owner_write);
    fs::permissions(m_dir / "ScreenShots", fs::perms(0555));
    // Quit (no key is bound: the settings were not read), then a click on
    // the quit screen: out, long before the last frame.
    Write("keys.txt", Read("keys.txt") + "20 mouse move 100 451\n21 mouse button 1 down\n22 mouse button 1 up\n"
                                         "39 mouse move 220 -151\n40 mouse button 1 down\n41 mouse button 1 up\n");
    fs::create_directories(m_dir / "frames");
    fs::permissions(m_dir / "frames", fs::perms::all);
    const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=10", 200);
    EXPECT_TRUE(fs::exists(m_dir / "frames" / "frame000010.bmp"));
    EXPECT_FALSE(fs::exists(m_dir / "frames" / "frame000200.bmp")) << "the quit screen left the game";
    fs::permissions(m_dir / "config.cfg", fs::perms(0644));
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ(1u, Occurrences(result.err, "config.cfg is not readable (permission denied): it is kept as it is, and "
                                          "the settings of this run will not be saved."))
        << result.err;
    EXPECT_EQ(1u, Occurrences(result.err, "Could not save to config.cfg: it could not be read at start, and is kept "
                                          "as it was."))
        << result.err;
    EXPECT_EQ(1u, Occurrences(result.err, "Could not save the screenshot ScreenShots\\ScreenShot01.bmp: it, or its "
                                          "folder, is read-only."))
        << result.err;
    EXPECT_TRUE(before == Read("config.cfg"));
    EXPECT_EQ("", Shots());
}

// A whole save lasts a power cut: the temporary file is synced before it
// is renamed over the old one, and the folder after.
TEST_F(FileRefusalProgram, AWholeSaveIsSyncedBeforeAndAfterItsRename)
{
    if (built_programs::Sanitized()) GTEST_SKIP() << "the sanitizer's leak check does not run under strace";
    ASSERT_EQ(0, std::system("strace -V > /dev/null 2>&1")) << "strace is missing: scripts/deps.sh installs it";
    // Only the tracer's own failure to trace skips, in its words.
    const std::string probe = "strace -qq -o '" + (m_dir / "tracer.trace").string() + "' true > '" +
                              (m_dir / "tracer.txt").string() + "' 2>&1";
    if (std::system(probe.c_str()) != 0)
        GTEST_SKIP() << "strace cannot trace a program here (" << Line(Read("tracer.txt"), "")
                     << "): the syncs and renames of a save were not checked";
    WriteEveryKind();
    m_wrapper = "strace -f -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 -o calls.txt";
    const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt", 20);
    EXPECT_EQ(0, result.exitCode) << result.err;
    const std::string calls = Read("calls.txt");
    // The descriptor an open of the path gave, from the call's line.
    auto opened = [&](const std::string& path, size_t from, size_t* at) {
        *at = calls.find(", \"" + path + "\", O_", from);
        if (*at == std::string::npos) return std::string("?");
        const std::string line = calls.substr(*at, calls.find('\n', *at) - *at);
        return line.substr(line.rfind("= ") + 2);
    };
    // The same for the temporary file a save made, a name of its own
    // ("<file>.tmp.XXXXXX"), and that name.
    auto made = [&](const std::string& file, std::string* name, size_t* at) {
        *at = calls.find(", \"" + file + ".tmp.");
        if (*at == std::string::npos) return std::string("?");
        const std::string line = calls.substr(*at, calls.find('\n', *at) - *at);
        const size_t start = line.find('"') + 1;
        *name = line.substr(start, line.find('"', start) - start);
        return line.substr(line.rfind("= ") + 2);
    };
    const struct {
        const char* file;
        const char* folder;
    } saves[] = {{"config.cfg", "."}, {"ScreenShots/ScreenShot01.bmp", "ScreenShots"}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.file);
        size_t open = 0, folderOpen = 0;
        std::string temporary;
        const std::string fd = made(save.file, &temporary, &open);
        ASSERT_NE("?", fd) << calls;
        const size_t sync = calls.find("fsync(" + fd + ") ", open);
        const size_t rename = calls.find("rename(\"" + temporary + "\", \"" + save.file + "\") = 0", open);
        const std::string folder = opened(save.folder, rename, &folderOpen);
        const size_t folderSync = calls.find("fsync(" + folder + ") ", folderOpen);
        EXPECT_LT(sync, rename) << calls;
        EXPECT_LT(rename, folderOpen) << calls;
        ASSERT_NE(std::string::npos, folderSync) << calls;
        EXPECT_EQ("= 0", calls.substr(calls.find('=', folderSync), 3));
        EXPECT_EQ("= 0", calls.substr(calls.find('=', sync), 3));
    }
}

// The player's settings on a file system with no room left: the save fails
// when the file is closed, is said once, and the last save stays whole with
// nothing left beside it.
TEST_F(FileRefusalProgram, AFullDiskKeepsTheLastSave)
{
    const fs::path full = m_dir.string() + "_full";
    fs::create_directories(full);
    if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0) {
        fs::remove(full);
        GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
    }
    struct Unmount {
        fs::path at;
        ~Unmount()
        {
            umount(at.c_str());
            fs::remove_all(at);
        }
    } unmount{full};
    const std::string before = Read("config.cfg");
    fs::copy_file(m_dir / "config.cfg", full / "config.cfg");
    fs::remove(m_dir / "config.cfg");
    fs::create_symlink(full / "config.cfg", m_dir / "config.cfg");
    {
        // Filled to the last block.
        std::ofstream fill(full / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size())) {
        }
    }
    ASSERT_EQ(fs::space(full).available, 0u);

    const ProgramResult result = RunWith("", 20);
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ(1u, Occurrences(result.err, "Could not save to config.cfg: the disk is full.")) << result.err;
    EXPECT_EQ(std::string::npos, result.err.find("terminate")) << result.err;
    EXPECT_EQ(before, Read("config.cfg"));
    EXPECT_EQ("", SavesLeftBeside(full, "config.cfg"));
}
