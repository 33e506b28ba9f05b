/*
 * Drives the console's "set" command through the fixture's Run helper, which returns the printed
 * reply and, when given a flag, reports whether the line was taken. The tests cover settings
 * reached through the configuration chain, quoting and empty values, the interpreter's own trace
 * and log-file switches, diagnostic switches copied into engine fields, and engine collections
 * that keep their user word when a value is set. Tests that change state the fixture shares across
 * tests put it back before they end.
 */
#include "engine/EngineFixture.h"

namespace {
class ConsoleSetTest : public EngineTest {};
}  // namespace

TEST_F(ConsoleSetTest, SetsAndShowsThroughTheConfigurationChain)
{
    struct Case {
        const char* line;
        const char* output;
    };
    // The rows run in order, so each bare "set name" reads what the row above wrote. Names match
    // in any letter case, and the reply echoes the name as typed ("set SYS_GAME_TYPE" answers
    // "SYS_GAME_TYPE is ..."). snd_maxsamebuffers set to 99 reads back as 16. inp_slope 3 reads
    // back with six decimals. An unknown name is accepted without complaint when set and only
    // reported "not found." when shown.
    const Case cases[] = {
        {"set gfx_fog 1", ""},
        {"set gfx_fog", "gfx_fog is \"1\""},
        {"SET GFX_FILTER \"Trilinear\"", ""},
        {"set gfx_filter", "gfx_filter is \"Trilinear\""},
        {"set snd_maxsamebuffers 99", ""},
        {"set snd_maxsamebuffers", "snd_maxsamebuffers is \"16\""},
        {"set inp_slope 3", ""},
        {"set inp_slope", "inp_slope is \"3.000000\""},
        {"set sys_map \"Green Valley\"", ""},
        {"set sys_map", "sys_map is \"Green Valley\""},
        {"set sys_game_type dogfight", ""},
        {"set SYS_GAME_TYPE", "SYS_GAME_TYPE is \"dogfight\""},
        {"set nobody_knows 5", ""},
        {"set nobody_knows", "nobody_knows not found."},
        {"set", "Usage: SET settingname [\"value\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        bool taken = false;
        // Every row, including the unknown name and the bare "set", must report the line as taken.
        EXPECT_EQ(c.output, Run(c.line, &taken));
        EXPECT_TRUE(taken);
    }
    // The text "Trilinear" is held in the graphics data as the number 3, so filter names become
    // numbers on the way down the chain.
    EXPECT_EQ(1, m_config->m_graphics->m_fog);
    EXPECT_EQ(3, m_config->m_graphics->m_filter);
    EXPECT_STREQ("Green Valley", m_game->m_map);
}

TEST_F(ConsoleSetTest, ValueWithAQuoteStopsAtTheQuote)
{
    // The value ends at its first closing quote, so only "bad" is stored and the "; quit" after it
    // never becomes part of the map name.
    Run("set sys_map \"bad\"; quit\"");
    EXPECT_STREQ("bad", m_game->m_map);
    EXPECT_EQ("sys_map is \"bad\"", Run("set sys_map"));
}

// config.cfg writes an empty name as "": it must read back empty, not show
// the name that was there before.
TEST_F(ConsoleSetTest, AQuotedEmptyValueSetsTheEmptyText)
{
    struct Case {
        const char* line;
        const char* output;
    };
    // After "x", the value "" with spaces on both sides must still clear the name, so padding
    // around the quotes is not taken as text. An unknown name given "" stays unknown.
    const Case cases[] = {
        {"set sys_map \"Green Valley\"", ""},
        {"set sys_map", "sys_map is \"Green Valley\""},
        {"set sys_map \"\"", ""},
        {"set sys_map", "sys_map is \"\""},
        {"set sys_map x", ""},
        {"set sys_map   \"\"  ", ""},
        {"set sys_map", "sys_map is \"\""},
        {"set nobody_knows \"\"", ""},
        {"set nobody_knows", "nobody_knows not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.output, Run(c.line));
    }
    EXPECT_STREQ("", m_game->m_map);
}

TEST_F(ConsoleSetTest, TraceAndLogFileBelongToTheInterpreter)
{
    // These are pointers into the interpreter itself, which outlives the test, so both values are
    // saved here and written back at the end.
    bool* trace = m_interpreter->GetTraceSwitch();
    YString* log = m_interpreter->GetLogFileName();
    bool savedTrace = *trace;
    YString savedLog = *log;

    // The switch is a bool: "set TRACE 5" reads back as "1", and any case of the name reaches the
    // same switch.
    Run("set TRACE 5");
    EXPECT_EQ("trace is \"1\"", Run("set trace"));
    Run("set trace 0");
    EXPECT_EQ("TRACE is \"0\"", Run("set TRACE"));
    Run("set logfile \"my log.txt\"");
    EXPECT_STREQ("my log.txt", *log);
    EXPECT_EQ("LOGFILE is \"my log.txt\"", Run("set LOGFILE"));

    *trace = savedTrace;
    *log = savedLog;
}

TEST_F(ConsoleSetTest, DiagnosticSwitchesRefreshTheEngineCopies)
{
    // The switches start at "-1" and "0" in the engine's collection. Setting one also updates the
    // engine's int copy, yet showing APP_FPS still answers "not found.".
    YDataCollection* switches = m_engine->m_appSwitches;
    ASSERT_NE(nullptr, switches);
    EXPECT_STREQ("-1", switches->GetValue("APP_CLIENT"));
    EXPECT_STREQ("0", switches->GetValue("APP_FPS"));

    Run("set APP_FPS 1");
    Run("set app_client 3");
    EXPECT_EQ(1, m_engine->m_appFps);
    EXPECT_EQ(3, m_engine->m_appClient);
    EXPECT_EQ("APP_FPS not found.", Run("set APP_FPS"));

    // Put the defaults read above back so later tests see the starting values.
    Run("set APP_FPS 0");
    Run("set APP_CLIENT -1");
    EXPECT_EQ(0, m_engine->m_appFps);
    EXPECT_EQ(-1, m_engine->m_appClient);
}

TEST_F(ConsoleSetTest, EngineCollectionsTakeTheValueAndKeepTheirUserWord)
{
    YDataCollection* settings = m_engine->m_settings;
    YDataCollection* layout = m_engine->m_layoutValues;
    // The third argument is the user word; Set returns the index used by the checks below.
    int index = settings->Set("game_timelimit", "120", 2);
    int layoutIndex = layout->Set("game_timelimit", "x", 7);

    EXPECT_EQ("game_timelimit is \"120\"", Run("set game_timelimit"));
    // One "set" reaches both collections: each takes "300" and keeps its own user word, 2 and 7.
    Run("set game_timelimit 300");
    EXPECT_STREQ("300", settings->GetValue(index));
    EXPECT_EQ(2u, settings->GetUser(index));
    EXPECT_STREQ("300", layout->GetValue(layoutIndex));
    EXPECT_EQ(7u, layout->GetUser(layoutIndex));

    // Remove the added names so later tests do not find game_timelimit in either collection.
    settings->RemoveByName("game_timelimit");
    layout->RemoveByName("game_timelimit");
}
