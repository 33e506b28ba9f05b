// The data builder run twice, step by step as the build runs it, into two
// fresh folders: every file it writes is the same, byte for byte. Each
// build runs with a home of its own that no program has used yet, as on a
// fresh machine (where a speech program's sound library first sets itself
// up, and once reseeded the C library's rand() under a breathy voice).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BuiltPrograms.h"
#include "ScratchFolder.h"

#if defined(RCVDATA_BIN) && defined(RCV_SOURCE_DIR)
namespace {

namespace fs = std::filesystem;

// Every file under the folder by its path there, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder)
{
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        out[fs::relative(entry.path(), folder).string()] = bytes.str();
    }
    return out;
}

// The build's data steps (tools/CMakeLists.txt) into `out`, with HOME at
// `home`; the exit code of the first step that fails, else 0.
int BuildData(const fs::path& out, const fs::path& home)
{
    const std::string builder = built_programs::Path("RCVDATA_BIN", RCVDATA_BIN);
    const std::string source = RCV_SOURCE_DIR "/data";
    const std::string o = "'" + out.string() + "'";
    const std::vector<std::string> steps = {
        "build '" + source + "/catalog.txt' " + "'" + (out / "RC Volaro.cat").string() + "'",
        "images '" + source + "/images.txt' " + o,
        "fonts-sprites " + o,
        "sounds " + o,
        "textures '" + source + "/textures.txt' " + o,
        "maps " + o,
        "models " + o,
        "screens '" + source + "/screens' " + o,
    };
    fs::create_directories(out);
    // The sound library's runtime folder goes there too, not under /tmp.
    const fs::path runtime = home / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    for (const std::string& step : steps) {
        const std::string command = "HOME='" + home.string() + "' XDG_RUNTIME_DIR='" + runtime.string() + "' '" +
                                    builder + "' " + step + " > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        if (status != 0) return status;
    }
    return 0;
}

}  // namespace

TEST(DataBuilds, TwoBuildsOfOneSourceAreByteForByteTheSame)
{
    ScratchFolder scratch;
    const fs::path root = scratch.Path();
    ASSERT_EQ(0, BuildData(root / "one", root / "home1"));
    ASSERT_EQ(0, BuildData(root / "two", root / "home2"));
    const std::map<std::string, std::string> one = Files(root / "one"), two = Files(root / "two");
    ASSERT_GT(one.size(), 100u) << "the whole sample data";
    EXPECT_TRUE(one.count("sounds/ivy_game-over01.wav")) << "the spoken lines are built too";
    for (const auto& file : one) {
        const auto other = two.find(file.first);
        if (other == two.end()) {
            ADD_FAILURE() << file.first << " only in the first build";
            continue;
        }
        EXPECT_TRUE(file.second == other->second) << file.first << " differs between the builds";
    }
    for (const auto& file : two) EXPECT_TRUE(one.count(file.first)) << file.first << " only in the second build";
}
#endif
