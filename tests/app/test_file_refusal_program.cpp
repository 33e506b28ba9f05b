// The real program given files that are no files (pipes, devices), files far
// too large, a broken catalog and a full disk: each is refused with one
// message that names it, the game goes on as without the file, and
// "config.cfg" keeps the last good save.
#include "app/ProgramRun.h"

#include <sys/mount.h>
#include <sys/stat.h>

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
    EXPECT_FALSE(fs::exists(m_dir / "config.cfg.tmp"));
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

// "config.cfg" linked to a pipe is refused, read as missing, and not
// written over (the pipe stays one; a link to a device is the same case,
// left out here, where a game that replaced it would replace the machine's
// device); a far too large one is refused at once and replaced by a whole
// save.
TEST_F(FileRefusalProgram, ASettingsFileThatIsNoFileIsRefused)
{
    Fifo("settings.pipe");
    fs::remove(m_dir / "config.cfg");
    fs::create_symlink("settings.pipe", m_dir / "config.cfg");
    ProgramResult result = RunWith("", 20);
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ(1u, Occurrences(result.err, "Command file config.cfg is not a regular file.")) << result.err;
    EXPECT_EQ(1u, Occurrences(result.err, "Could not save to config.cfg")) << result.err;
    EXPECT_TRUE(fs::is_fifo(m_dir / "settings.pipe"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "config.cfg"));
    EXPECT_FALSE(fs::exists(m_dir / "settings.pipe.tmp"));

    Sparse("config.cfg");
    result = RunWith("", 20);
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ(1u, Occurrences(result.err, "Command file config.cfg is too large (4294967296 bytes")) << result.err;
    EXPECT_LT(fs::file_size(m_dir / "config.cfg"), 65536u);
    EXPECT_NE("", Line(Read("config.cfg"), "-- End of settings"));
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
    EXPECT_EQ(1u, Occurrences(result.err, "Could not save to config.cfg")) << result.err;
    EXPECT_EQ(std::string::npos, result.err.find("terminate")) << result.err;
    EXPECT_EQ(before, Read("config.cfg"));
    EXPECT_FALSE(fs::exists(full / "config.cfg.tmp"));
}
