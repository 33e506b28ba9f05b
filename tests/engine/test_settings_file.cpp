/*
 * Tests the settings file that SaveConfig writes: every group of settings as set lines with CR LF
 * ends, after a first line that holds a save count. Running that file back through the interpreter
 * restores the same state. A save writes a file named with SaveSuffix beside its target and
 * replaces the target only once that file is complete. LoadConfig takes up such a leftover only
 * when it is whole and newer than any file already there. Further tests cover quoting, session
 * settings given before they are registered, read-only targets, symbolic links at either name, and
 * what failures report on standard error.
 */
#include "engine/EngineFixture.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/WritableFile.h"

namespace {
class SettingsFileTest : public EngineTest {
protected:
    // The hand-written file, with the CR LF line ends that text files get.
    static std::string Golden()
    {
        // Every LF gains a CR in front of it, so the comparison holds only while the data file is
        // stored with bare LF line ends.
        std::filesystem::path source = std::filesystem::path(RCV_TESTS_DIR) / "engine" / "data" / "config_default.cfg";
        std::string text = ReadFile(source.string());
        std::string crlf;
        for (char ch : text) {
            if (ch == '\n') crlf += '\r';
            crlf += ch;
        }
        return crlf;
    }

    // A saved file without its first line, the count that orders saves
    // (checked there).
    static std::string Uncounted(const std::string& text)
    {
        // The first line must hold a positive count before it is cut. If the text has no LF, find
        // gives npos, npos + 1 wraps to 0, and the whole text comes back.
        EXPECT_GT(platform::ReadSaveCount(text.data(), text.size()), 0u) << text.substr(0, 40);
        return text.substr(text.find('\n') + 1);
    }

    // What a save writes, but for its count.
    std::string Save(const char* name)
    {
        std::string path = PathOf(name);
        m_engine->SaveConfig(m_config, path.c_str());
        return Uncounted(ReadFile(path));
    }
};

// Runs in another folder for the length of a test.
class WorkingFolder {
public:
    // LoadConfig reads config.cfg from the current directory. The constructor switches the whole
    // process to dir, and the destructor switches back, even when a test fails partway through.
    explicit WorkingFolder(const std::filesystem::path& dir) : m_saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};
}  // namespace

TEST_F(SettingsFileTest, DefaultsWriteTheGoldenFile)
{
    const std::string golden = Golden();
    // The size check stops an empty or missing data file from passing as a match.
    ASSERT_GT(golden.size(), 1000u);
    EXPECT_EQ(golden, Save("config.cfg"));
}

TEST_F(SettingsFileTest, ReadingTheFileBackRestoresEverySetting)
{
    std::string path = WriteFile("golden.cfg", Golden());
    const char* changes[] = {
        "set sys_ui 4",              "set sys_physicsscaler 50", "set hs_nam_e2_s3 Someone",
        "set hs_val_e0_s0 99999",    "set det1_gfx_fog 0",       "set det_setting 2",
        "set gfx_fog 1",             "set gfx_filter Trilinear", "set gfx_driver_guid 00FF00FF00FF00FF00FF00FF00FF00FF",
        "set gfx_terrainblending 1", "set snd_music 0",          "set snd_3dresolution 77",
        "set inp_slope 2.5",         "set inp_jdeadz_y 4",       "set cfg_sysprofile 4",
    };
    // Every change differs from the defaults, so the save must differ. Executing the golden file
    // afterwards must set each of these keys back.
    for (const char* change : changes) Run(change);
    ASSERT_NE(Golden(), Save("changed.cfg"));

    YString output;
    EXPECT_TRUE(m_interpreter->ExecFile(path.c_str(), &output, false));
    // Its lines, the save's last line among them.
    EXPECT_EQ("Executed " + path + " [218 commands]", std::string(output).substr(std::string(output).rfind("Executed")));
    EXPECT_EQ(Golden(), Save("again.cfg"));
}

TEST_F(SettingsFileTest, ChangedSettingsSurviveARoundTrip)
{
    for (const char* change : {"set sys_map \"Lake; Shore\"", "set hs_nam_e1_s2 \"Ace Pilot\"", "set det2_gfx_filter 3",
                               "set gfx_res 800 600", "set snd_driver \"Card A\"", "set inp_invertx 1"})
        Run(change);
    std::string first = Save("first.cfg");

    // A fresh chain reads the file and writes the same bytes.
    YGameConfig* game = new YGameConfig;
    YConfigData* config = new YConfigData;
    YInputObjSettings input;
    config->m_game = game;
    config->m_input = &input;
    std::swap(m_engine->m_configData, config);
    std::swap(m_engine->m_gameConfig, game);
    YString output;
    m_interpreter->ExecFile(PathOf("first.cfg").c_str(), &output, false);
    std::string path = PathOf("second.cfg");
    m_engine->SaveConfig(m_engine->m_configData, path.c_str());
    std::swap(m_engine->m_configData, config);
    std::swap(m_engine->m_gameConfig, game);
    delete config;
    delete game;

    EXPECT_EQ(first, Uncounted(ReadFile(path)));
    EXPECT_NE(std::string::npos, first.find("set sys_map \"Lake; Shore\"\r\n"));
    // The resolution set to 800 600 is written as 640 480 in both saves.
    EXPECT_NE(std::string::npos, first.find("set gfx_res \"640 480\"\r\n"));
}

// Settings are counted by prefix. System lines include those starting "set auto". The 60 score
// lines are 4 tables times 5 slots times 3 fields.
TEST_F(SettingsFileTest, SavedBlockHasItsLineCounts)
{
    std::string text = Save("counts.cfg");
    int system = 0, scores = 0, detail = 0, graphics = 0, sound = 0, input = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("set sys_", 0) == 0 || line.rfind("set auto", 0) == 0) ++system;
        if (line.rfind("set hs_", 0) == 0) ++scores;
        if (line.rfind("set det", 0) == 0) ++detail;
        if (line.rfind("set gfx_", 0) == 0) ++graphics;
        if (line.rfind("set snd_", 0) == 0) ++sound;
        if (line.rfind("set inp_", 0) == 0) ++input;
    }
    EXPECT_EQ(13, system);
    EXPECT_EQ(60, scores);
    EXPECT_EQ(73, detail);
    EXPECT_EQ(36, graphics);
    EXPECT_EQ(10, sound);
    EXPECT_EQ(14, input);
}

// Quotes and line breaks are removed from a value as it is written. The name therefore stays one
// quoted argument, and the map's CR LF cannot start a new line. Running the file back leaves
// wireframe off and meets no unknown command.
TEST_F(SettingsFileTest, InjectedQuotesCannotAddCommands)
{
    YHighScore entry;
    entry.m_name = "Evil\"; set gfx_wireframe \"1";
    entry.m_value = "10";
    entry.m_picture = "x";
    m_game->SetHighScore(0, 0, entry);
    m_game->m_map = "map\"\r\nquit";  // a direct field write
    std::string text = Save("evil.cfg");
    EXPECT_NE(std::string::npos, text.find("set hs_nam_e0_s0 \"Evil; set gfx_wireframe 1\"\r\n"));
    EXPECT_NE(std::string::npos, text.find("set sys_map \"mapquit\"\r\n"));

    YString output;
    m_interpreter->ExecFile(PathOf("evil.cfg").c_str(), &output, false);
    EXPECT_EQ(0, m_config->m_graphics->m_wireFrame);
    EXPECT_EQ(std::string::npos, std::string(output).find("not a recognized"));
}

TEST_F(SettingsFileTest, SaveReplacesTheOldFileOnlyWhenComplete)
{
    std::string path = WriteFile("config.cfg", "old contents\n");
    m_engine->SaveConfig(m_config, path.c_str());
    EXPECT_EQ(Golden(), Uncounted(ReadFile(path)));
    // A complete save leaves nothing at the temporary name.
    EXPECT_FALSE(std::filesystem::exists(path + YGameObjects::SaveSuffix));

    // An unwritable target leaves the old file as it was.
    std::string missing = (m_dir / "no_folder" / "config.cfg").string();
    // A target in a missing folder gets a message on standard error and no file is created.
    testing::internal::CaptureStderr();
    m_engine->SaveConfig(m_config, missing.c_str());
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos,
              message.find("[YGameObjects::SaveConfig] Could not save to " + missing + ": its folder is missing."))
        << message;
    EXPECT_FALSE(std::filesystem::exists(missing));

    // With a null settings pointer the file keeps the content of the last good save.
    m_engine->SaveConfig(nullptr, path.c_str());
    EXPECT_EQ(Golden(), Uncounted(ReadFile(path)));
}

// The file's game type, tunnix, is not kept: the game starts with balloon, while the map from the
// file stays.
TEST_F(SettingsFileTest, LoadConfigRunsTheFileAndStartsWithBalloon)
{
    WriteFile("config.cfg", "set sys_game_type tunnix\nset sys_map Bay\n");
    WorkingFolder folder(m_dir);
    m_engine->LoadConfig();
    EXPECT_STREQ("balloon", m_game->m_gameType);
    EXPECT_STREQ("Bay", m_game->m_map);
}

// "config.cfg" runs before the session settings are registered; the values
// it gives them are theirs once they are, whatever the registration's
// defaults, and the file written at the end keeps them (with the value
// they have then). A key that no registration makes is dropped.
TEST_F(SettingsFileTest, SessionSettingsOfTheFileOutliveTheirRegistration)
{
    // game_timerate is given twice, so the last value, 120, wins. game_nosuch has no registration
    // to receive it.
    WriteFile("config.cfg", "set game_timerate 60\nset cl_fov \"90\"\nset game_nosuch 5\nset game_timerate 120\n");
    // The engine's collection is swapped for a local one and m_registering is set to 1, so the
    // file's values are held until RegisterSessionSettings. Both are restored at the end.
    YDataCollection* const saved = m_engine->m_settings;
    const uint8_t registering = m_engine->m_registering;
    YDataCollection settings(32, 32);
    m_engine->m_settings = &settings;
    m_engine->m_registering = 1;
    {
        WorkingFolder folder(m_dir);
        m_engine->LoadConfig();
    }
    // Registering hands over the held values and clears the flag. game_holes, which the file never
    // set, keeps its default of 50.
    m_game->RegisterSessionSettings();
    EXPECT_EQ(120, settings.GetInt("game_timerate")) << "the file's last word";
    EXPECT_EQ(0u, settings.GetUser("game_timerate"));
    EXPECT_STREQ("90", settings.GetValue("cl_fov"));
    EXPECT_STREQ("50", settings.GetValue("game_holes"));
    EXPECT_LT(settings.IndexOf("game_nosuch"), 0);
    EXPECT_EQ(0, m_engine->m_registering);

    // The console changes one; the save writes both back, once each.
    Run("set game_timerate 12");
    EXPECT_EQ(12, settings.GetInt("game_timerate"));
    const std::string written = Save("written.cfg");
    // The save has exactly one session section, holding only the keys the file gave, each written
    // once with its current value.
    const size_t section = written.find("-- Session settings");
    ASSERT_NE(std::string::npos, section) << written;
    EXPECT_EQ(section, written.rfind("-- Session settings"));
    EXPECT_NE(std::string::npos, written.find("set game_timerate \"12\"", section));
    EXPECT_EQ(written.find("set game_timerate"), written.rfind("set game_timerate"));
    EXPECT_NE(std::string::npos, written.find("set cl_fov \"90\"", section));
    EXPECT_EQ(std::string::npos, written.find("game_nosuch"));
    EXPECT_EQ(std::string::npos, written.find("game_holes")) << "only what the file gave";

    // A start whose file gives none: the registration's defaults, and no
    // session section in the save.
    m_engine->m_registering = 1;
    m_game->RegisterSessionSettings();
    EXPECT_EQ(6, settings.GetInt("game_timerate"));
    EXPECT_EQ(std::string::npos, Save("plain.cfg").find("-- Session settings"));
    m_engine->m_settings = saved;
    m_engine->m_registering = registering;
}

TEST_F(SettingsFileTest, LoadConfigTakesAFinishedSaveThatWasNotMovedYet)
{
    Run("set sys_map Recovered");
    const std::string saved = Save("config.cfg");
    // The finished save is renamed to the temporary name, as though it was never moved into place.
    // With no config.cfg present, LoadConfig runs it and moves it in.
    std::filesystem::rename(m_dir / "config.cfg", m_dir / (std::string("config.cfg") + YGameObjects::SaveSuffix));
    Run("set sys_map Other");
    WorkingFolder folder(m_dir);
    m_engine->LoadConfig();
    EXPECT_STREQ("Recovered", m_game->m_map);
    EXPECT_EQ(saved, Uncounted(ReadFile((m_dir / "config.cfg").string())));
}

TEST_F(SettingsFileTest, EverySaveLeavesAWholeFileInPlaceAtEveryMoment)
{
    // Two different saves, and what a watcher reading "config.cfg" over and
    // over finds while they replace each other: always one whole file.
    Run("set sys_map First");
    const std::string first = Save("first.cfg");
    Run("set sys_map Second");
    const std::string second = Save("second.cfg");
    const std::string path = WriteFile("config.cfg", first);
    std::atomic<bool> done(false);
    std::atomic<int> reads(0), missing(0), broken(0);
    // The watcher reads in a loop until done is set. A failed open counts as missing, and any text
    // that is neither of the two saves counts as broken.
    std::thread watcher([&] {
        while (!done) {
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                ++missing;
                continue;
            }
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ++reads;
            // The first file, or a save with a count of its own on its first line.
            const bool counted = text.compare(0, 8, "-- Save ") == 0;
            const std::string saved = counted ? text.substr(text.find('\n') + 1) : text;
            if (saved != first && saved != second) ++broken;
        }
    });
    // When i is odd the map is First, so the last save, i = 399, leaves the first text in place.
    for (int i = 0; i < 400; ++i) {
        Run(i % 2 ? "set sys_map First" : "set sys_map Second");
        m_engine->SaveConfig(m_config, path.c_str());
    }
    done = true;
    watcher.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(0, missing.load());
    EXPECT_EQ(0, broken.load());
    EXPECT_EQ(first, Uncounted(ReadFile(path)));
    EXPECT_FALSE(std::filesystem::exists(path + YGameObjects::SaveSuffix));
}

TEST_F(SettingsFileTest, AReadOnlyFileIsKeptAndTheRefusalSaid)
{
    const std::string path = WriteFile("config.cfg", "set sys_map Kept\n");
    // Removing write permission makes the save refuse. The file keeps its bytes, no temporary file
    // is left behind, and write permission is restored at the end.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    testing::internal::CaptureStderr();
    m_engine->SaveConfig(m_config, path.c_str());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos,
              message.find("[YGameObjects::SaveConfig] Could not save to " + path + ": it, or its folder, is read-only."))
        << message;
    EXPECT_EQ("set sys_map Kept\n", ReadFile(path));
    EXPECT_FALSE(std::filesystem::exists(path + YGameObjects::SaveSuffix));
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(SettingsFileTest, ALinkedFileIsWrittenWhereTheLinkLeads)
{
    std::filesystem::create_directories(m_dir / "dotfiles");
    const std::string real = WriteFile("dotfiles/rcvolaro.cfg", "old contents\n");
    const std::filesystem::path link = m_dir / "config.cfg";
    // Saving through a symbolic link writes to the file it leads to and keeps the link. The
    // temporary file goes beside the target, not beside the link.
    std::filesystem::create_symlink(real, link);
    m_engine->SaveConfig(m_config, link.string().c_str());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Golden(), Uncounted(ReadFile(real)));
    EXPECT_FALSE(std::filesystem::exists(real + YGameObjects::SaveSuffix));
    EXPECT_FALSE(std::filesystem::exists(link.string() + YGameObjects::SaveSuffix));

    // A save cut short beside the linked file's target is taken up there.
    std::filesystem::remove(real);
    Run("set sys_map Linked");
    const std::string linked = Save("linked.cfg");
    Run("set sys_map Other");
    // With the target gone, a leftover written beside the target is taken up through the link and
    // fills the target.
    WriteFile("dotfiles/rcvolaro.cfg.tmp", linked);
    WorkingFolder folder(m_dir);
    m_engine->LoadConfig();
    EXPECT_STREQ("Linked", m_game->m_map);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(linked, ReadFile(real));
}

// A save that stopped before it replaced the file: taken up when whole and
// newer than the file there (or with none there); anything else goes.
TEST_F(SettingsFileTest, ALeftoverSaveIsTakenUpOnlyWhenWholeAndNewerThanTheFile)
{
    // Each row plants an optional old file and a leftover save, then loads. end is where the
    // save's last line starts, so cutting there drops that line. A leftover with LF line ends does
    // not count as whole.
    const std::string pending = std::string("config.cfg") + YGameObjects::SaveSuffix;
    Run("set sys_map New");
    const std::string whole = Save("whole.cfg");
    Run("set sys_map Other");
    const size_t end = whole.rfind("-- ");
    ASSERT_NE(std::string::npos, end);
    std::string lineFeeds;
    for (char c : whole)
        if (c != '\r') lineFeeds += c;
    const struct {
        const char* what;
        const char* old;  // nullptr: no "config.cfg"
        std::string leftover;
        bool older;       // the leftover was written before the old file
        const char* map;  // sys_map after loading
        bool taken;       // "config.cfg" is the leftover after loading, else the old one or none
    } rows[] = {
        {"the newer old file holds", "set sys_map Old\n", whole, true, "Old", false},
        {"a whole save newer than the old file", "set sys_map Old\n", whole, false, "New", true},
        {"a save cut short beside the old file", "set sys_map Old\n", whole.substr(0, end), false, "Old", false},
        {"a whole save", nullptr, whole, false, "New", true},
        {"cut in its last line end", nullptr, whole.substr(0, whole.size() - 1), false, "", false},
        {"cut before its last line", nullptr, whole.substr(0, end), false, "", false},
        {"cut in its last line", nullptr, whole.substr(0, end + 5), false, "", false},
        {"a line feed", nullptr, "\n", false, "", false},
        {"empty", nullptr, "", false, "", false},
        {"one whole line", nullptr, "set sys_map Whole\r\n", false, "", false},
        {"LF line ends", nullptr, lineFeeds, false, "", false},
    };
    WorkingFolder folder(m_dir);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove(m_dir / "config.cfg");
        if (row.old) WriteFile("config.cfg", row.old);
        WriteFile(pending.c_str(), row.leftover);
        if (row.older) {
            // Dating the leftover ten seconds before the old file makes it the older of the two.
            const auto then = std::filesystem::last_write_time(m_dir / "config.cfg") - std::chrono::seconds(10);
            std::filesystem::last_write_time(m_dir / pending, then);
        }
        // The map is emptied before each load, so a row that loads nothing reads back "".
        m_game->m_map = "";
        m_engine->LoadConfig();
        EXPECT_STREQ(row.map, m_game->m_map);
        if (row.taken) EXPECT_EQ(row.leftover, ReadFile((m_dir / "config.cfg").string()));
        else if (row.old) EXPECT_EQ(row.old, ReadFile((m_dir / "config.cfg").string()));
        else EXPECT_FALSE(std::filesystem::exists(m_dir / "config.cfg"));
        // Taken up or dropped: nothing of a save that never finished stays.
        EXPECT_FALSE(std::filesystem::exists(m_dir / pending));
        // Removed again so the next row starts clean, even when the check above failed.
        std::filesystem::remove(m_dir / pending);
    }
}

// Every row plants something at the temporary name: a link to another file, a relative link, a
// link with no target, or a half-written save. In each case the save writes config.cfg as a plain
// file with the golden text. The victim file keeps its bytes, the absent file is never created,
// and nothing remains at the temporary name.
TEST_F(SettingsFileTest, ASaveNeverWritesThroughWhatLiesWhereItsTemporaryFileGoes)
{
    // Whatever sits at "config.cfg.tmp" (planted or left over) is not
    // written into or followed: the settings land in "config.cfg" itself,
    // a file of its own, and the other file keeps its bytes.
    const std::string victim = (m_dir / "victim.txt").string();
    const std::string absent = (m_dir / "absent.txt").string();
    const struct {
        const char* what;
        std::function<void(const std::string&)> plant;
    } rows[] = {
        {"a link to another file", [&](const std::string& at) { std::filesystem::create_symlink(victim, at); }},
        {"a relative link", [&](const std::string& at) { std::filesystem::create_symlink("victim.txt", at); }},
        {"a link leading nowhere yet", [&](const std::string& at) { std::filesystem::create_symlink(absent, at); }},
        {"a save that never finished", [&](const std::string& at) { std::ofstream(at) << "set sys_map Half"; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = WriteFile("config.cfg", "old contents\n");
        WriteFile("victim.txt", "the player's own text\n");
        const std::string pending = path + YGameObjects::SaveSuffix;
        row.plant(pending);
        m_engine->SaveConfig(m_config, path.c_str());
        EXPECT_EQ("the player's own text\n", ReadFile(victim));
        EXPECT_FALSE(std::filesystem::exists(absent));
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        EXPECT_EQ(Golden(), Uncounted(ReadFile(path)));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(pending)));
    }
}

TEST_F(SettingsFileTest, ALinkLeftWhereTheSaveGoesIsNeverTakenUpAsTheSettings)
{
    // With "config.cfg" gone, a "config.cfg.tmp" that is a link is no save
    // the game left: the file it leads to is neither cut nor moved in.
    const std::string pending = std::string("config.cfg") + YGameObjects::SaveSuffix;
    WriteFile("victim.txt", "set sys_map Victim\nnot a whole line");
    std::filesystem::create_symlink("victim.txt", m_dir / pending);
    WorkingFolder folder(m_dir);
    m_game->m_map = "";
    // Loading neither runs the link's target as settings nor changes it. It removes the link
    // itself and leaves no config.cfg.
    m_engine->LoadConfig();
    EXPECT_STREQ("", m_game->m_map);
    EXPECT_EQ("set sys_map Victim\nnot a whole line", ReadFile((m_dir / "victim.txt").string()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(m_dir / "config.cfg")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(m_dir / pending)));
}
