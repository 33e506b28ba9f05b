// Runs the real program headless on a fresh copy of the sample data.
#pragma once

#include <gtest/gtest.h>

#include "BuiltPrograms.h"
#include "ScratchFolder.h"
#include "platform/WritableFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A sanitized program runs several times slower: its time limits grow with it.
const int kProgramTimeScale = built_programs::TimeScale();

struct ProgramResult {
    int exitCode;
    std::string err;
};

// The value of a "set KEY" line of a settings file, "?" without one.
inline std::string Setting(const std::string& config, const std::string& key)
{
    const std::string tag = "set " + key + " \"";
    const size_t at = config.find(tag);
    if (at == std::string::npos) return "?";
    const size_t start = at + tag.size();
    return config.substr(start, config.find('"', start) - start);
}

// The saves of the file left unfinished in the folder, whatever names of
// their own they have: empty when none is there.
inline std::string SavesLeftBeside(const std::filesystem::path& folder, const std::string& file)
{
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (platform::IsLeftoverName(name, file)) names += name + " ";
    }
    return names;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A parameterised test's name holds a '/'.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // The game's folder inside the test's own; "nobody" may pass
        // through that to a game folder given to it.
        chmod(m_scratch.Path().c_str(), 0711);
        m_dir = m_scratch / name;
        std::filesystem::copy(RCV_DATA_DIR, m_dir, std::filesystem::copy_options::recursive);
    }
    // RCV_KEEP_TEST_DIR keeps the run's folder (frames, "config.cfg") to look at.
    void TearDown() override
    {
        m_scratch.KeepWhenAsked(m_dir.filename().string());
    }

    // The program opens the setup screen "screens.scr:InterfaceGameBD" over
    // what "sys_exec" showed; renamed, the section is not found and the
    // setup layer stays empty.
    void WithoutSetupScreen()
    {
        std::string screens = Read("screens.scr");
        const size_t at = screens.find("\r\nInterfaceGameBD\r\n");
        if (at == std::string::npos) {
            ASSERT_NE(std::string::npos, screens.find("\r\nNoSetupScreenHe\r\n"));
            return;
        }
        screens.replace(at + 2, 15, "NoSetupScreenHe");
        Write("screens.scr", screens);
        m_withoutSetup = true;
    }

    void Write(const char* name, const std::string& text) { std::ofstream(m_dir / name, std::ios::binary) << text; }
    // Every level's population script of the type places nothing: a round
    // of 120 s, whatever the sample scripts hold, and no power-up's draw of
    // rand() comes before the choice of the start.
    void PlaceNothing(const std::string& type)
    {
        for (int level = 0; level < 10; ++level) Write((type + std::to_string(level) + ".rcs").c_str(), "120\r\n");
    }
    std::string Read(const char* name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // `environment` is added to the command line, e.g. "RCV_FORCE='bpp8'".
    ProgramResult RunWith(const std::string& environment, int frames, int seconds = 60)
    {
        if (m_withoutSetup) return RunWithoutSetup(environment, frames, seconds);
        return Launch(environment, frames, seconds);
    }

    ScratchFolder m_scratch;
    std::filesystem::path m_dir;
    // A command the program runs under, e.g. "strace -f -c -o calls.txt".
    std::string m_wrapper;

    // Where the test runs as root, the program runs as "nobody" over a
    // folder of its own, so that modes bind it; false when it cannot.
    bool AsAPlayer(std::string* why)
    {
        if (geteuid() != 0) return true;
        const std::string as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (std::system((as + "test -x '" + built_programs::Path("RCVOLARO_BIN", RCVOLARO_BIN) + "'").c_str()) != 0) {
            *why = "running as root, and the program cannot be run as nobody (setpriv, or a folder nobody may not enter)";
            return false;
        }
        if (std::system(("chown -R 65534:65534 '" + m_dir.string() + "'").c_str()) != 0) {
            *why = "running as root, and the test's folder cannot be given to nobody";
            return false;
        }
        m_wrapper = as;
        return true;
    }

private:
    // The setup screen opens after the start-up command file, and its layout
    // builds its plane buttons and plays music whatever its script: a key
    // bound to "layout h screen", pressed at the start, closes it.
    ProgramResult RunWithoutSetup(std::string environment, int frames, int seconds)
    {
        Write("config.cfg", Read("config.cfg") + "\nbind f9 \"layout h screen\"\n");
        const std::string press = "1 key down F9\n2 key up F9\n";
        const std::string tag = "RCV_INPUT_SCRIPT=";
        const size_t at = environment.find(tag);
        if (at == std::string::npos) {
            Write("nosetup.txt", press);
            environment += " " + tag + "nosetup.txt";
        } else {
            const size_t start = at + tag.size();
            const std::string name = environment.substr(start, environment.find(' ', start) - start);
            Write(name.c_str(), press + Read(name.c_str()));
        }
        return Launch(environment, frames, seconds);
    }

    ProgramResult Launch(std::string environment, int frames, int seconds)
    {
        // A run that keeps every Nth frame reads no other: only those are drawn.
        if (environment.find("RCV_FRAME_DUMP_EVERY=") != std::string::npos &&
            environment.find("RCV_DRAW_EVERY=") == std::string::npos)
            environment = "RCV_DRAW_EVERY=0 " + environment;
        // Made afresh each run: a strict umask around a run leaves the last
        // one read-only for its user.
        std::string err = (m_dir / "stderr.txt").string();
        std::filesystem::remove(err);
        std::string command = "cd '" + m_dir.string() + "' && RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=" +
                              std::to_string(frames) + " " + environment + " timeout " + std::to_string(seconds * kProgramTimeScale) + " " + m_wrapper + " '" + built_programs::Path("RCVOLARO_BIN", RCVOLARO_BIN) +
                              "' > /dev/null 2> '" + err + "'";
        int status = std::system(command.c_str());
        ProgramResult result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.err = Read("stderr.txt");
        return result;
    }

    bool m_withoutSetup = false;
};
