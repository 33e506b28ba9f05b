/*
 * Exercises the game settings object through its text keys: Set and Get return 1 for a key they
 * recognize and 0 otherwise. System keys, high-score keys written hs_<field>_e<table>_s<slot>, and
 * per-preset detail keys written det<n>_<graphics key> each reach their own storage. TidyScore and
 * TidyHighScores clamp and sort the score values. ApplyPreset copies a preset into a YConfigData,
 * and PresetForElapsed picks a preset from a measured time. The last two tests run a defaults
 * script from the data folder, and check that a score typed at the console is saved in its tidied
 * form.
 */
#include "engine/EngineFixture.h"

#include <fstream>
#include <sstream>

// Each key is set, then read back in its stored form. A numeric key keeps only its leading digits,
// so "3x" reads "3", and text it cannot read becomes "0". Text keys keep their value, even an
// empty one. The mixed-case names show that keys match regardless of case.
TEST(GameConfig, SystemKeysTakeTextOrNumbers)
{
    struct Case {
        const char* key;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"SYS_MAP", "Lagoon", "Lagoon"},       {"sys_data", "C:\\Games\\RCV\\", "C:\\Games\\RCV\\"},
        {"sys_planeskin", "3x", "3"},          {"sys_3DINDICATOR", "1", "1"},
        {"sys_game_level", "-1", "-1"},        {"sys_exec", "autoexec.cfg", "autoexec.cfg"},
        {"sys_physicsscaler", "abc", "0"},     {"AutoLevel", "1", "1"},
        {"autopitch", "0", "0"},               {"sys_opponent", "", ""},
    };
    YGameConfig game;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(1, game.Set(c.key, c.value, 0));
        YString shown;
        EXPECT_EQ(1, game.Get(c.key, shown, 0));
        EXPECT_STREQ(c.shown, shown);
    }
    // The fields behind the keys hold the same values: SYS_MAP fills m_map and AutoLevel fills
    // m_autoLevel.
    EXPECT_STREQ("Lagoon", game.m_map);
    EXPECT_EQ(1, game.m_autoLevel);
}

// The number after e picks the table and the number after s picks the slot in m_highScores. The
// keys on the refused list show that table 4, slot 5, a negative index and a missing index are all
// turned down.
TEST(GameConfig, ScoreKeysAddressTheirTable)
{
    YGameConfig game;
    EXPECT_EQ(1, game.Set("hs_val_e3_s4", "77", 0));
    EXPECT_STREQ("77", game.m_highScores[3][4].m_value);
    EXPECT_EQ(1, game.Set("HS_NAM_E0_S1", "Zed", 0));
    EXPECT_STREQ("Zed", game.m_highScores[0][1].m_name);
    EXPECT_EQ(1, game.Set("hs_pic_e2_s0", "Interface2:x", 0));
    EXPECT_STREQ("Interface2:x", game.m_highScores[2][0].m_picture);
    // A refused key leaves Get's output as given, which the preset text "same" shows. sys_planes
    // is refused even though sys_planeskin exists, so a key must match a whole name, not a prefix.
    for (const char* key : {"hs_val_e4_s0", "hs_val_e0_s5", "hs_val_e-1_s0", "hs_nam_e", "sys_planes"}) {
        SCOPED_TRACE(key);
        YString value = "same";
        EXPECT_EQ(0, game.Set(key, "1", 0));
        EXPECT_EQ(0, game.Get(key, value, 0));
        EXPECT_STREQ("same", value);
    }
    YString value;
    // An entry never set reads back from the built-in table, here 1070 for table 1, slot 0.
    EXPECT_EQ(1, game.Get("hs_val_e1_s0", value, 0));
    EXPECT_STREQ("1070", value);
}

// Values as a settings file may hold them become whole numbers within the
// range, and each table is sorted again, highest first, equal ones in their
// order; names and pictures move with their values.
TEST(GameConfig, LoadedHighScoresAreTidiedAndSorted)
{
    struct Case {
        const char* stored;
        const char* kept;
    } const cases[] = {
        {"-99999999999999999999999", "-9999999"}, {"nan", "0"},        {"99999999999999999999", "9999999"},
        {"10000000", "9999999"},                  {"9999999", "9999999"}, {"  42abc", "42"},
        {"+7", "7"},                              {"", "0"},           {"-5", "-5"},
        {"0050", "50"},                           {"-0", "0"},
    };
    // Each stored text is checked three ways: tidied by Set, by TidyScore directly, and after
    // TidyHighScores. After the sort the entry is found by its default name, because sorting may
    // move it out of slot 4. The values clamp to -9999999..9999999, leading spaces and a plus sign
    // are skipped, trailing letters are dropped, and "nan" or empty text gives 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        YGameConfig game;
        game.Set("hs_val_e2_s4", c.stored, 0);
        // Tidied as it is set, by the rule the load tidies with.
        YString shown;
        EXPECT_EQ(1, game.Get("hs_val_e2_s4", shown, 0));
        EXPECT_STREQ(c.kept, shown);
        EXPECT_STREQ(c.kept, YGameConfig::TidyScore(c.stored));
        game.TidyHighScores();
        bool found = false;
        for (const YHighScore& entry : game.m_highScores[2])
            if (strcmp(entry.m_name, "Crash Brannick") == 0) {
                EXPECT_STREQ(c.kept, entry.m_value);
                found = true;
            }
        EXPECT_TRUE(found);
    }

    // Five values in table 1 show the ordering. "-nan" tidies to 0 and "99999999999" to 9999999,
    // so the order is 9999999, 700, 5, 5, 0. The two 5s keep P0 ahead of P3 because equal values
    // stay in their order.
    YGameConfig game;
    const char* const values[] = {"5", "-nan", "700", "5", "99999999999"};
    for (int i = 0; i < 5; ++i) {
        game.Set(("hs_val_e1_s" + std::to_string(i)).c_str(), values[i], 0);
        game.Set(("hs_nam_e1_s" + std::to_string(i)).c_str(), ("P" + std::to_string(i)).c_str(), 0);
    }
    game.TidyHighScores();
    const char* const sorted[5][2] = {{"P4", "9999999"}, {"P2", "700"}, {"P0", "5"}, {"P3", "5"}, {"P1", "0"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(sorted[i][0], game.m_highScores[1][i].m_name);
        EXPECT_STREQ(sorted[i][1], game.m_highScores[1][i].m_value);
    }
    // The other tables, in order already, stay as they were.
    EXPECT_STREQ("Rocket Kordel", game.m_highScores[0][0].m_name);
    EXPECT_STREQ("510", game.m_highScores[0][0].m_value);
}

// A read at a table outside 0..3 or a slot outside 0..4 leaves its output as given.
// DefaultHighScores then puts back the built-in entry for table 1, slot 4, whose value is 50.
TEST(GameConfig, HighScoreAccessStaysInsideTheTables)
{
    YGameConfig game;
    YHighScore entry;
    entry.m_name = "New";
    entry.m_value = "1";
    entry.m_picture = "p";
    game.SetHighScore(1, 4, entry);
    YHighScore out;
    game.GetHighScore(1, 4, out);
    EXPECT_STREQ("New", out.m_name);

    const std::pair<int, int> outside[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 5}};
    for (const auto& at : outside) {
        game.SetHighScore(at.first, at.second, entry);
        YHighScore untouched;
        untouched.m_name = "keep";
        game.GetHighScore(at.first, at.second, untouched);
        EXPECT_STREQ("keep", untouched.m_name);
    }
    game.DefaultHighScores();
    game.GetHighScore(1, 4, out);
    EXPECT_STREQ("Crash Brannick", out.m_name);
    EXPECT_STREQ("50", out.m_value);
}

// Presets 0 to 2 take detail keys; det3 is refused, and so is det0_gfx_res. GetDetailSetting
// reports -1 until a preset is chosen. Setting det_setting records the choice, while this
// YConfigData, which the game object is not linked to, keeps its landPop of 15.
TEST(GameConfig, PresetKeysAndTheChosenPreset)
{
    YGameConfig game;
    EXPECT_EQ(-1, game.GetDetailSetting());
    EXPECT_EQ(1, game.Set("det1_gfx_fog", "0", 0));
    EXPECT_EQ(1, game.Set("DET2_GFX_TREEOVERLAP", "40", 0));
    EXPECT_EQ(0, game.Set("det3_gfx_fog", "1", 0));
    EXPECT_EQ(0, game.Set("det0_gfx_res", "1", 0));
    YString value;
    EXPECT_EQ(1, game.Get("det2_gfx_landpop", value, 0));
    EXPECT_STREQ("300", value);

    YConfigData config;
    EXPECT_EQ(1, game.Set("det_setting", "2", 0));
    EXPECT_EQ(2, game.GetDetailSetting());
    EXPECT_EQ(15, config.m_graphics->m_landPop);
}

// ApplyPreset ignores a preset outside 0..2 and a null target, leaving both the target and the
// detail setting as they were. A valid preset copies every one of its values into the graphics
// settings and clamps the filter into 0..4. So 9 becomes 4, which reads back as Anisotropic, and
// -4 becomes 0.
TEST(GameConfig, ApplyPresetCopiesTheValuesAndClampsTheFilter)
{
    YGameConfig game;
    YConfigData config;
    const int refused[] = {-1, 3, 100};
    for (int preset : refused) {
        game.ApplyPreset(preset, &config);
        EXPECT_EQ(15, config.m_graphics->m_landPop);
        EXPECT_EQ(-1, game.GetDetailSetting());
    }
    game.ApplyPreset(1, nullptr);
    EXPECT_EQ(-1, game.GetDetailSetting());

    game.Set("det2_gfx_filter", "9", 0);
    game.Set("det2_gfx_treeoverlap", "55", 0);
    game.ApplyPreset(2, &config);
    EXPECT_EQ(2, game.GetDetailSetting());
    EXPECT_EQ(300, config.m_graphics->m_landPop);
    EXPECT_EQ(4, config.m_graphics->m_filter);
    EXPECT_EQ(55, config.m_graphics->m_treeOverlap);
    EXPECT_EQ(2, config.m_graphics->m_shadowQuality);
    EXPECT_EQ(1, config.m_graphics->m_texDetail);
    YString filter;
    config.Get("gfx_filter", filter, 0);
    EXPECT_STREQ("Anisotropic", filter);

    game.Set("det0_gfx_filter", "-4", 0);
    game.ApplyPreset(0, &config);
    EXPECT_EQ(0, config.m_graphics->m_filter);
    EXPECT_EQ(100, config.m_graphics->m_landPop);
}

// Below 1000 the result is preset 2, from 1000 to 2999 it is preset 1, and from 3000 up it is
// preset 0.
TEST(GameConfig, DetailSettingFollowsTheTiming)
{
    const std::pair<DWORD, int> cases[] = {{0, 2}, {999, 2}, {1000, 1}, {2999, 1}, {3000, 0}, {3001, 0}};
    for (const auto& c : cases) EXPECT_EQ(c.second, YGameConfig::PresetForElapsed(c.first)) << c.first;

    // With the clock standing still the workload takes no time at all.
    bool manual = platform::Clock::IsManual();
    // With a manual clock the measured workload takes zero time, so the highest preset is chosen.
    // The earlier clock mode is restored before the check.
    platform::Clock::SetManual(true);
    YGameConfig game;
    game.ChooseDetailSetting();
    platform::Clock::SetManual(manual);
    EXPECT_EQ(YGameConfig::DetailHigh, game.GetDetailSetting());
}

TEST(GameConfig, ListingNamesTheSystemKeys)
{
    YGameConfig game;
    CArray<YString> names;
    // The first name is a section heading, followed by twelve system keys running from sys_data to
    // autopitch.
    EXPECT_EQ(1, game.ListKeys(names, 0));
    ASSERT_EQ(13, names.GetSize());
    EXPECT_STREQ("\n-- System settings\n", names[0]);
    EXPECT_STREQ("sys_data", names[1]);
    EXPECT_STREQ("autopitch", names[12]);
}

namespace {
class GameDefaultsTest : public EngineTest {};
}  // namespace

TEST_F(GameDefaultsTest, LoadDefaultsRunsTheDefaultsScriptAndPicksAPreset)
{
    WriteFile("defaults.yss", "set sys_map Default\nset det2_gfx_landpop 999\n");
    m_game->m_dataDir = m_dir.string().c_str();
    m_game->Set("det0_gfx_landpop", "1", 0);
    bool manual = platform::Clock::IsManual();
    platform::Clock::SetManual(true);
    // The script's sys_map takes effect. Its det2 landpop of 999, and the det0 landpop of 1 set
    // before, are replaced by built-ins, so preset 2, chosen with the clock stopped, applies 300
    // and det0 reads back 100.
    m_game->LoadDefaults(m_config);
    platform::Clock::SetManual(manual);
    EXPECT_STREQ("Default", m_game->m_map);
    EXPECT_EQ(2, m_game->GetDetailSetting());
    // The presets return to their built-in values before one is applied.
    EXPECT_EQ(300, m_config->m_graphics->m_landPop);
    YString value;
    m_game->Get("det0_gfx_landpop", value, 0);
    EXPECT_STREQ("100", value);
}

// A value typed at the console is saved as the next start would read it.
TEST_F(EngineTest, AHighScoreSetAtTheConsoleIsSavedTidied)
{
    // Quoted console input goes through the same tidying as Set, so eleven digits are stored as
    // 9999999, and the saved file holds only that form.
    Run("set hs_val_e2_s0 \"12345678901\"");
    YString value;
    ASSERT_EQ(1, m_engine->m_gameConfig->Get("hs_val_e2_s0", value, 0));
    EXPECT_STREQ("9999999", value);
    const std::string path = PathOf("scores.cfg");
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        m_engine->m_gameConfig->Save(file);
        file.Close();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("set hs_val_e2_s0 \"9999999\"")) << text.str().substr(0, 400);
    EXPECT_EQ(std::string::npos, text.str().find("12345678901"));
}
