// The real program, run headless on a copy of the sample data: start, a few
// frames, close, "config.cfg"; every forced start-up failure; files it must
// refuse.
#include "app/ProgramRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
typedef ProgramResult Result;

class Program : public ProgramTest {
protected:
    Result Run(const std::string& force, int frames = 5) { return RunWith("RCV_FORCE='" + force + "'", frames); }
};
}  // namespace

TEST_F(Program, RunsFramesClosesAndWritesTheSettingsInForce)
{
    Write("config.cfg", "set sys_exec \"mine.cfg\"\nset gfx_treedensity \"2\"\nset snd_volume \"40\"\nset det_setting \"2\"\n");
    Write("mine.cfg", "set gfx_fog \"0\"\nset sys_map \"islands\"\n");
    Result result = Run("", 8);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::string config = Read("config.cfg");
    EXPECT_NE(config.find("set sys_exec \"mine.cfg\""), std::string::npos) << config;
    EXPECT_NE(config.find("set gfx_treedensity \"2\""), std::string::npos);
    EXPECT_NE(config.find("set gfx_fog \"0\""), std::string::npos) << "the sys_exec file ran";
    EXPECT_NE(config.find("set sys_map \"islands\""), std::string::npos);
    EXPECT_NE(config.find("set sys_game_type \"balloon\""), std::string::npos);
    EXPECT_NE(config.find("-- Input settings"), std::string::npos);
    EXPECT_NE(config.find("-- Sound settings"), std::string::npos);
    EXPECT_EQ("", SavesLeftBeside(m_dir, "config.cfg"));
}

namespace {
// The calls of a trace ("strace -f" lines) from the one marked by the main
// probe to the end: the game's own, whatever the loader did before.
struct OwnCalls {
    bool marked = false;
    long count = 0;
    std::map<std::string, int> opens;  // files (not folders) by path, the data folder's relative
    std::string lines;
};

OwnCalls CallsFromMain(const std::string& trace, const std::string& folder)
{
    OwnCalls calls;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (!calls.marked) {
            calls.marked = line.find("write(-1, \"main begins\", 11)") != std::string::npos;
            continue;
        }
        // "PID name(...": a call; "<... name resumed>" ends one counted before;
        // "--- SIG" and "+++ exited" are no calls.
        const size_t name = line.find_first_not_of("0123456789 ");
        if (name == std::string::npos || line.compare(name, 4, "<...") == 0 || line[name] == '-' || line[name] == '+')
            continue;
        ++calls.count;
        calls.lines += line + "\n";
        const size_t open = line.find("openat(", name);
        if (open != name || line.find("O_DIRECTORY") != std::string::npos) continue;
        const size_t quote = line.find('"', open);
        const size_t end = line.find('"', quote + 1);
        if (quote == std::string::npos || end == std::string::npos) continue;
        std::string path = line.substr(quote + 1, end - quote - 1);
        if (path.compare(0, folder.size() + 1, folder + "/") == 0) path.erase(0, folder.size() + 1);
        ++calls.opens[path];
    }
    return calls;
}

// Whether strace can trace a program here; its own words when it cannot.
bool Traceable(const std::filesystem::path& folder, std::string* why)
{
    const std::string out = (folder / "tracer.txt").string();
    const std::string command = "strace -qq -o '" + (folder / "tracer.trace").string() + "' true > '" + out + "' 2>&1";
    if (std::system(command.c_str()) == 0) return true;
    std::ifstream in(out);
    std::getline(in, *why);
    return false;
}
}  // namespace

// From its main to its end, a run of one frame that starts, opens the setup
// screen and closes makes few system calls of its own, and opens each file
// once. Counted from main, the calls are the game's: the loader's work
// before it is set by the machine's libraries, not by the game.
TEST_F(Program, ReachesTheSetupScreenInFewSystemCalls)
{
    if (built_programs::Sanitized())
        GTEST_SKIP() << "the sanitizer's own calls would be counted, and its leak check does not run under strace";
    ASSERT_EQ(0, std::system("strace -V > /dev/null 2>&1")) << "strace is missing: scripts/deps.sh installs it";
    std::string why;
    if (!Traceable(m_dir, &why))
        GTEST_SKIP() << "strace cannot trace a program here (" << why
                     << "): the start's system calls and opens were not counted";
    // Preloaded for the game alone, after any library the caller preloads.
    m_wrapper = std::string("strace -f -o calls.txt -E LD_PRELOAD='") + MAIN_PROBE_LIB + "'${LD_PRELOAD:+:$LD_PRELOAD}";
    Result result = Run("", 1);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string trace = Read("calls.txt");
    const OwnCalls calls = CallsFromMain(trace, m_dir.string());
    ASSERT_TRUE(calls.marked) << "no mark of main in the trace:\n" << trace.substr(0, 4000);
    // About 330 on the sample data: some 20 files read, each in a stat or
    // two, an open, a few reads of up to 64 KiB and a close (the 6.5 MB
    // catalog in 40 reads), three folders listed, the memory for the frame
    // and the save. 600 leaves room for a few more files; a reader that goes
    // in small pieces, or reads a file again and again, passes it.
    std::cout << "the game's own calls, from main: " << calls.count << std::endl;
    EXPECT_GT(calls.count, 100) << calls.lines;
    EXPECT_LT(calls.count, 600) << calls.lines;
    // Each file is opened once: a sound registered and then made into a
    // buffer, the cursor and the two fonts of one picture read it once.
    for (const auto& opened : calls.opens) {
        if (opened.first == "config.cfg") continue;
        EXPECT_EQ(1, opened.second) << opened.first << " is opened " << opened.second << " times:\n" << calls.lines;
    }
    // Once a start: each layout command finds its sections and includes in
    // the text read before, while the file stays the same.
    EXPECT_EQ(1, calls.opens.count("screens.scr") ? calls.opens.at("screens.scr") : 0) << calls.lines;
    EXPECT_EQ(1, calls.opens.count("common.scr") ? calls.opens.at("common.scr") : 0) << calls.lines;
    // The settings: read at the start, and their first line (the count
    // saves are ordered by) read by the save that replaces them.
    EXPECT_EQ(2, calls.opens.count("config.cfg") ? calls.opens.at("config.cfg") : 0) << calls.lines;
}

TEST_F(Program, StartsWithoutASettingsFileAndWritesOne)
{
    Result result = Run("", 3);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string config = Read("config.cfg");
    EXPECT_NE(config.find("-- Graphic settings"), std::string::npos);
    // The setup screen chose a detail level on the first start and kept it.
    EXPECT_NE(config.find("set det_setting \""), std::string::npos) << config;
    EXPECT_EQ(config.find("set det_setting \"-1\""), std::string::npos) << config;
}

TEST_F(Program, ForcedStartUpFailuresShowTheirMessageAndFail)
{
    struct Row {
        const char* force;
        const char* message;
    } rows[] = {
        {"noddraw7", "DirectDraw 7 isn't installed\nPlease Re-install Vantorra 4\nPress OK to Terminate this application.\n"},
        {"bpp8", "RC Volaro requires at least 16 bit color to run.\nThe game will now exit.\n"},
        {"enumfail", "Error: Could not list the display drivers.\nThe game will now exit.\n"},
        {"nodevice", "Error: Could not list the display drivers.\nThe game will now exit.\n"},
        {"nocom", ""},
    };
    for (const Row& row : rows) {
        fs::remove(m_dir / "config.cfg");
        Result result = Run(row.force);
        EXPECT_EQ(result.exitCode, 1) << row.force;
        EXPECT_EQ(result.err, row.message) << row.force;
        EXPECT_FALSE(fs::exists(m_dir / "config.cfg")) << row.force << ": no settings are written";
    }
}

TEST_F(Program, AMissingCatalogEndsStartUpWithItsName)
{
    fs::remove(m_dir / "RC Volaro.cat");
    Result result = Run("");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Error loading file: RC Volaro.cat\n");
}

TEST_F(Program, NoUsableDisplayDeviceShowsTheAcceleratorTextAndStillEnds)
{
    // No surface takes a 3D device: the window and the full screen of every
    // driver fail, and the game runs on without a display.
    Result result = Run("no3dsurface", 6);
    EXPECT_EQ(result.exitCode, 0) << "the run ends by itself after its passes";
    EXPECT_EQ(result.err,
              "Error: Could not initialize the 3D accelerator\n  This can occur for many reasons..\n\n  You can "
              "attempt to correct the problem by:\n  1.  Switching your desktop to 16-bit color depth.\n  2.  Running "
              "the game in Full Screen mode.\n          (set gfx_fullscreen = 1 in your default.cfg file)\n  3.  "
              "Rebooting your system.\n  4.  Make sure the latest video drivers are installed.\n\n");
    // The driver walk left full screen at 16 bits in the settings it saved.
    std::string config = Read("config.cfg");
    EXPECT_NE(config.find("set gfx_fullscreen \"1\""), std::string::npos) << config;
    EXPECT_NE(config.find("set gfx_bitdepth \"16\""), std::string::npos) << config;
}

// The display starts with the Direct3D renderer and presents every frame;
// F12 saves the screen under the first free number, and a key bound to
// "parser log" reaches the renderer.
TEST_F(Program, PresentsFramesAndF12SavesNumberedScreenShots)
{
    fs::create_directories(m_dir / "ScreenShots");
    Write("ScreenShots/ScreenShot01.bmp", "taken");
    Write("config.cfg", "bind l \"parser log\"\n");
    Write("keys.txt", "3 key down F12\n4 key up F12\n6 key down F12\n7 key up F12\n8 key down L\n9 key up L\n");
    fs::create_directories(m_dir / "frames");
    Result result = RunWith("RCV_INPUT_SCRIPT=keys.txt RCV_FRAME_DUMP=frames", 12);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Read("ScreenShots/ScreenShot01.bmp"), "taken") << "a taken number is skipped";
    for (const char* shot : {"ScreenShots/ScreenShot02.bmp", "ScreenShots/ScreenShot03.bmp"}) {
        const std::string bmp = Read(shot);
        ASSERT_GT(bmp.size(), 54u) << shot;
        EXPECT_EQ(bmp.substr(0, 2), "BM") << shot;
        int32_t width = 0, height = 0;
        memcpy(&width, bmp.data() + 18, 4);
        memcpy(&height, bmp.data() + 22, 4);
        EXPECT_EQ(width, 640) << shot;
        EXPECT_EQ(std::abs(height), 480) << shot;
    }
    EXPECT_FALSE(fs::exists(m_dir / "ScreenShots/ScreenShot04.bmp"));
    size_t frames = 0;
    for (const auto& entry : fs::directory_iterator(m_dir / "frames"))
        if (entry.path().extension() == ".bmp") ++frames;
    EXPECT_EQ(frames, 12u);
    EXPECT_NE(Read("Debug.log").find("[YD3D6Parser::GetTextureMemoryStats] Finished"), std::string::npos);
}

// The test hooks' dumps are written as the game writes its files: a pipe
// where a frame or the mixed sound goes is refused with a message, and the
// run goes on and ends in time; the other frames are written.
TEST_F(Program, APipeAsAFrameOrTheSoundDumpIsRefused)
{
    fs::create_directories(m_dir / "frames");
    ASSERT_EQ(0, mkfifo((m_dir / "frames" / "frame000002.bmp").c_str(), 0644));
    ASSERT_EQ(0, mkfifo((m_dir / "sound.wav").c_str(), 0644));
    const Result result = RunWith("RCV_FRAME_DUMP=frames RCV_AUDIO_DUMP=sound.wav", 4, 20);
    EXPECT_EQ(0, result.exitCode) << "124: the run hung on a pipe and was ended at 20 s\n" << result.err;
    EXPECT_EQ("RCV_FRAME_DUMP: cannot write frames/frame000002.bmp: it is not a regular file.\n"
              "RCV_AUDIO_DUMP: cannot write sound.wav: it is not a regular file.\n",
              result.err);
    EXPECT_TRUE(fs::is_fifo(m_dir / "frames" / "frame000002.bmp"));
    EXPECT_TRUE(fs::is_fifo(m_dir / "sound.wav"));
    for (const char* frame : {"frames/frame000001.bmp", "frames/frame000003.bmp", "frames/frame000004.bmp"})
        EXPECT_EQ(640u * 480 * 3 + 54, fs::file_size(m_dir / frame)) << frame;
    EXPECT_EQ("frame000001.bmp frame000002.bmp frame000003.bmp frame000004.bmp ", [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir / "frames")) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        std::string all;
        for (const auto& name : names) all += name + " ";
        return all;
    }()) << "nothing is left beside the frames";
}

// The program with a data folder holding what no reader may take whole or
// wait on: an endless device, a huge sparse file, a pipe, as a layout's
// include, as the layout file itself and as the menu music. The program says
// what it refused, runs on and saves its settings; a lone leftover save is
// taken up only when it is a whole one.
namespace {

const char kSaveEnd[] = "\r\n-- End of settings\r\n";

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

enum RefusedInput {
    IncludeZero,
    IncludeSparse,
    IncludePipe,
    LayoutPipe,
    MusicZero,
    MusicSparse,
    MusicPipe,
};

struct RefusedRow {
    const char* name;
    RefusedInput input;
    const char* said;  // on standard error, once
};

// "@" stands for the data folder.
const RefusedRow kRefusedRows[] = {
    {"IncludeOfDevZero", IncludeZero, "Layout script file /dev/zero is not a regular file.\n"},
    {"IncludeOfASparse4GBFile", IncludeSparse,
     "Layout script file @/big.scr is too large (4294967296 bytes, at most 16777216).\n"},
    {"IncludeOfAPipe", IncludePipe, "Layout script file @/fifo.scr is not a regular file.\n"},
    {"LayoutFileAPipe", LayoutPipe, "Layout script file @/screens.scr is not a regular file.\n"},
    {"MusicLinkedToDevZero", MusicZero, "Sound file sounds/Menu-loop.wav is not a regular file.\n"},
    {"MusicASparse4GBWave", MusicSparse,
     "Sound file sounds/Menu-loop.wav is too large (4294967296 bytes, at most 67108864).\n"},
    {"MusicAPipe", MusicPipe, "Sound file sounds/Menu-loop.wav is not a regular file.\n"},
};

class BoundedFilesProgram : public ProgramTest, public ::testing::WithParamInterface<RefusedRow> {
protected:
    // The setup screen's section starts with the include.
    void IncludeInSetupScreen(const std::string& name)
    {
        std::string screens = Read("screens.scr");
        const std::string head = "\r\nInterfaceGameBD\r\n{\r\n";
        const size_t at = screens.find(head);
        ASSERT_NE(std::string::npos, at);
        screens.insert(at + head.size(), "    #include " + name + "\r\n");
        Write("screens.scr", screens);
    }
    static void Sparse(const fs::path& path, const std::string& head, uintmax_t size)
    {
        std::ofstream(path, std::ios::binary) << head;
        fs::resize_file(path, size);
    }
    void Prepare(RefusedInput input)
    {
        const fs::path music = m_dir / "sounds" / "Menu-loop.wav";
        ASSERT_TRUE(fs::exists(music));
        switch (input) {
        case IncludeZero: return IncludeInSetupScreen("/dev/zero");
        case IncludeSparse:
            Sparse(m_dir / "big.scr", "big {\r\n", uintmax_t(4) << 30);
            return IncludeInSetupScreen("big.scr");
        case IncludePipe:
            ASSERT_EQ(0, mkfifo((m_dir / "fifo.scr").c_str(), 0644));
            return IncludeInSetupScreen("fifo.scr:main");
        case LayoutPipe:
            fs::remove(m_dir / "screens.scr");
            ASSERT_EQ(0, mkfifo((m_dir / "screens.scr").c_str(), 0644));
            return;
        case MusicZero:
            fs::remove(music);
            fs::create_symlink("/dev/zero", music);
            return;
        case MusicSparse: {
            // A wave whose samples would be 0xFFFFFFF0 bytes, as long as its file says.
            auto le32 = [](uint32_t v) {
                return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
            };
            const std::string format = std::string("\x01\x00\x01\x00", 4) + le32(22050) + le32(44100) +
                                       std::string("\x02\x00\x10\x00", 4);
            Sparse(music, "RIFF" + le32(0xFFFFFFF8u) + "WAVEfmt " + le32(16) + format + "data" + le32(0xFFFFFFF0u),
                   uintmax_t(4) << 30);
            return;
        }
        case MusicPipe:
            fs::remove(music);
            ASSERT_EQ(0, mkfifo(music.c_str(), 0644));
            return;
        }
    }
};
}  // namespace

TEST_P(BoundedFilesProgram, RefusedWithAMessageAndTheSettingsSaved)
{
    const RefusedRow row = GetParam();
    Write("config.cfg", Read("config.cfg") + "set sys_game_level \"7\"\n");
    Prepare(row.input);
    if (HasFatalFailure()) return;
    const Result result = RunWith("", 30);
    EXPECT_EQ(0, result.exitCode) << result.err;
    std::string said = row.said;
    const size_t folder = said.find('@');
    if (folder != std::string::npos) said.replace(folder, 1, m_dir.string());
    EXPECT_EQ(1u, CountOf(result.err, said)) << result.err;
    const std::string config = Read("config.cfg");
    EXPECT_EQ("7", Setting(config, "sys_game_level"));
    ASSERT_GT(config.size(), sizeof kSaveEnd);
    EXPECT_EQ(kSaveEnd, config.substr(config.size() - (sizeof kSaveEnd - 1))) << "a whole save";
}

INSTANTIATE_TEST_SUITE_P(Inputs, BoundedFilesProgram, ::testing::ValuesIn(kRefusedRows),
                         [](const ::testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.name); });

namespace {
class LeftoverSaveProgram : public ProgramTest {
protected:
    int Bindings(const std::string& config) const { return int(CountOf(config, "\nbind ")); }
};
}  // namespace

// With "config.cfg" gone, a "config.cfg.tmp" that is a whole save is taken
// up; anything else (a line feed, a save cut short) is dropped and the game
// starts as without settings, with every key bound.
TEST_F(LeftoverSaveProgram, TakenUpOnlyWhenWhole)
{
    Write("config.cfg", Read("config.cfg") + "set sys_game_level \"7\"\n");
    ASSERT_EQ(0, RunWith("", 3).exitCode);
    const std::string saved = Read("config.cfg");
    ASSERT_EQ("7", Setting(saved, "sys_game_level"));
    ASSERT_GT(Bindings(saved), 10);

    fs::remove(m_dir / "config.cfg");
    ASSERT_EQ(0, RunWith("", 3).exitCode);
    const int unset = Bindings(Read("config.cfg"));

    const struct {
        const char* what;
        std::string leftover;
        bool taken;
    } rows[] = {
        {"a whole save", saved, true},
        {"a line feed", "\n", false},
        {"a save cut short", saved.substr(0, saved.size() - 4), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove(m_dir / "config.cfg");
        Write("config.cfg.tmp", row.leftover);
        const Result result = RunWith("", 3);
        EXPECT_EQ(0, result.exitCode) << result.err;
        const std::string config = Read("config.cfg");
        EXPECT_FALSE(fs::exists(m_dir / "config.cfg.tmp"));
        EXPECT_EQ(row.taken, Setting(config, "sys_game_level") == "7") << Setting(config, "sys_game_level");
        EXPECT_EQ(row.taken ? Bindings(saved) : unset, Bindings(config));
    }
}
