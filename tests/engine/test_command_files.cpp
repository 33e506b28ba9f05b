/*
 * Runs command files through YCommandInterpreter, both by calling ExecFile directly and through
 * the console's exec command, inside the engine fixture with the verbs forward (id 1) and tleft
 * (id 9) added. Each test writes a file into the scratch folder, runs it and checks three things:
 * the settings left in m_game, the verb calls the recording session saw, and the text the run
 * wrote. The cases cover comments, blank and CRLF lines, lines of several commands, long lines,
 * echo, the .cfg extension, and the limits on nesting and on files per run.
 */
#include "engine/EngineFixture.h"

namespace {
class CommandFileTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AddVerb(1, "forward", "0");
        AddVerb(9, "tleft", "0");
    }

    // Calls ExecFile directly, without the exec command's parsing of its arguments; the bool
    // result is handed back only when a pointer is given.
    std::string Exec(const std::string& path, bool show, bool* result = nullptr)
    {
        YString output;
        bool ok = m_interpreter->ExecFile(path.c_str(), &output, show);
        if (result) *result = ok;
        return std::string(output);
    }
};
}  // namespace

TEST_F(CommandFileTest, MixedFileRunsLineByLine)
{
    // The line is 305 characters long: 14 for the opening up to the quote, 290 of value and the
    // closing quote.
    const std::string longLine = "set sys_data \"" + std::string(290, 'd') + "\"";
    // Nine lines are not blank, and each counts as one command whatever it holds. They are the two
    // comments, the sys_map line (its quoted ';' does not split it), the line of two set commands,
    // +forward, the line of -forward and +tleft, the indented comment, the nonsense line and the
    // long line.
    const std::string bytes = "-- settings for the test\r\n"
                              "// another comment\n"
                              "\r\n"
                              "set sys_map \"island;two\"\r\n"
                              "set sys_plane \"biplane\"; set sys_opponent \"Varnel\"\n"
                              "\n"
                              "+forward\r\n"
                              "-forward ; +tleft 25\n"
                              "   -- indented comment\t\n"
                              "nonsense words\n" +
                              longLine + "\n";
    std::string path = WriteFile("mixed.cfg", bytes);
    bool result = false;
    std::string output = Exec(path, false, &result);
    EXPECT_TRUE(result);

    EXPECT_STREQ("island;two", m_game->m_map);
    EXPECT_STREQ("biplane", m_game->m_plane);
    EXPECT_STREQ("Varnel", m_game->m_opponent);
    // +forward is a press of verb 1 with no text, and -forward is its release. The 25 after +tleft
    // arrives as the text of that press.
    const std::vector<VerbCall> verbs = {
        {1, YGameSession::VerbPress, ""}, {1, YGameSession::VerbRelease, ""}, {9, YGameSession::VerbPress, "25"}};
    EXPECT_EQ(verbs, m_session.m_calls);

    // The long line runs whole: its value is cut where a text setting ends,
    // and nothing of it runs as a command of its own.
    EXPECT_EQ(YConfigObject::MaxTextValue, m_game->m_dataDir.GetLength());
    // Only the failing line writes a message, and the summary ends the output with no newline
    // after it.
    EXPECT_EQ("'nonsense' is not a recognized command.\n"
              "Executed " + path + " [9 commands]",
              output);
}

TEST_F(CommandFileTest, ALongLineRunsWholeOrNotAtAll)
{
    // In the first row the set sits inside the comment and never runs. In the third row the whole
    // first line is refused, so only the sys_ui line counts. In the last row the final line runs
    // even though no line end follows it.
    const struct {
        const char* what;
        std::string text;
        int level;  // sys_game_level after the file
        bool refused;
        int commands;
    } rows[] = {
        {"a comment's tail past 255", "// " + std::string(252, 'c') + "set sys_game_level 7\nset sys_ui 3\n", 2, false, 2},
        {"a command past 255", "set sys_game_level 6 // " + std::string(300, 'x') + "\nset sys_ui 3\n", 6, false, 2},
        {"a line past the longest",
         "set sys_game_level 5 // " + std::string(YCommandInterpreter::MaxFileLine, 'y') + "\nset sys_ui 3\n", 2, true, 1},
        {"no line end at the file's end", "set sys_game_level 4 // " + std::string(600, 'z'), 4, false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Setting the level back to 2 before each row lets a row whose set never runs show 2
        // rather than the previous row's value.
        Run("set sys_game_level 2");
        // Each row overwrites the same file, so the path in the expected messages is the same for
        // every row.
        std::string path = WriteFile("long.cfg", row.text);
        const std::string refused =
            row.refused ? path + ": line 1 is longer than " + std::to_string(int(YCommandInterpreter::MaxFileLine)) +
                              " characters and not run\n"
                        : "";
        EXPECT_EQ(refused + "Executed " + path + " [" + std::to_string(row.commands) + " commands]", Exec(path, false));
        EXPECT_EQ(row.level, m_game->m_gameLevel);
    }
}

TEST_F(CommandFileTest, CountIncludesCommentsButNotBlankLines)
{
    // Counted are the three set lines and the // note. The blank line after \n and the one after
    // \r\n are not counted.
    std::string path = WriteFile("count.cfg", "set sys_map a\n\n// note\nset sys_plane b\r\n\r\nset sys_ui 3\n");
    EXPECT_EQ("Executed " + path + " [4 commands]", Exec(path, false));
    EXPECT_EQ(3, m_game->m_ui);
}

TEST_F(CommandFileTest, ShowEchoesEveryLineWithItsMessage)
{
    // With show on, the output opens with a newline. Each line is echoed after ">" with its
    // leading spaces dropped, followed by any message it writes, and a newline comes before the
    // summary. The bare "set sys_map" reports the value the first line set.
    std::string path = WriteFile("show.cfg", "set sys_map a\nbogus\n  set sys_map\n");
    EXPECT_EQ("\n>set sys_map a\n>bogus\n'bogus' is not a recognized command.\n>set sys_map\nsys_map is \"a\"\n\n"
              "Executed " + path + " [3 commands]",
              Exec(path, true));
}

TEST_F(CommandFileTest, FailingLinesAreListedAndTheRunStillSucceeds)
{
    std::string path = WriteFile("bad.cfg", "one\ntwo\nthree\n");
    // The output already holds text, and ExecFile appends to it rather than replacing it; the run
    // returns true even though every line fails.
    YString output = "earlier ";
    EXPECT_TRUE(m_interpreter->ExecFile(path.c_str(), &output, false));
    EXPECT_EQ("earlier 'one' is not a recognized command.\n'two' is not a recognized command.\n"
              "'three' is not a recognized command.\nExecuted " + path + " [3 commands]",
              std::string(output));
}

TEST_F(CommandFileTest, MissingFileIsReported)
{
    bool result = true;
    std::string path = PathOf("absent.cfg");
    // A missing file gives only the not-found text, with no summary and a false result.
    EXPECT_EQ(path + " not found", Exec(path, false, &result));
    EXPECT_FALSE(result);
}

TEST_F(CommandFileTest, ExecAppendsTheExtensionOnlyWithoutADot)
{
    std::string path = WriteFile("plain.cfg", "set sys_map from_plain\n");
    // Drops the four characters of ".cfg". The assertion stops the test if the scratch path itself
    // holds a dot, since exec would then not add the extension.
    std::string base = path.substr(0, path.size() - 4);
    ASSERT_EQ(std::string::npos, base.find('.'));
    bool taken = false;
    EXPECT_EQ("Executed " + path + " [1 commands]", Run("exec " + base, &taken));
    EXPECT_TRUE(taken);
    EXPECT_STREQ("from_plain", m_game->m_map);

    std::string other = WriteFile("other.txt", "set sys_map from_txt\n");
    // The command name matches in any letter case, and ",show" after the file name turns echo on.
    EXPECT_EQ("\n>set sys_map from_txt\n\nExecuted " + other + " [1 commands]", Run("EXEC " + other + ",show"));
    // A second word other than show leaves echo off.
    EXPECT_EQ("Executed " + other + " [1 commands]", Run("exec " + other + " loud"));
    EXPECT_EQ("Usage: EXEC file[.cfg] [show]", Run("exec"));
}

TEST_F(CommandFileTest, FilesRunningEachOtherStopAtTheDepthLimit)
{
    // first runs second, which runs first again, so the chain ends only at the depth limit of 8
    // that the refusal names. The run as a whole still returns true.
    std::string first = PathOf("first.cfg");
    std::string second = PathOf("second.cfg");
    WriteFile("first.cfg", "set sys_ui 1\nexec " + second + "\n");
    WriteFile("second.cfg", "exec " + first + "\n");
    bool result = false;
    std::string output = Exec(first, false, &result);
    EXPECT_TRUE(result);
    EXPECT_EQ(1, m_game->m_ui);
    EXPECT_NE(std::string::npos, output.find("not run: command files nested more than 8 deep"));

    // A file that runs itself hits the same limit, and the refusal message names that file.
    std::string self = WriteFile("self.cfg", "exec " + PathOf("self.cfg") + "\n");
    output = Exec(self, false, &result);
    EXPECT_TRUE(result);
    EXPECT_NE(std::string::npos, output.find(self + " not run: command files nested more than 8 deep"));
    // A later run is not affected by the earlier nesting.
    std::string plain = WriteFile("later.cfg", "set sys_ui 2\n");
    EXPECT_EQ("Executed " + plain + " [1 commands]", Exec(plain, false));
}

TEST_F(CommandFileTest, LinesOfBareSemicolonsRunNothing)
{
    // A "config.cfg" holding ";" once overflowed the stack at start-up; the
    // third line is a long one that starts with ";".
    const std::string chunk = ";" + std::string(254, 'x');
    // There are five non-blank lines, and each is counted, though the first three hold only empty
    // commands. The trailing ";;" does not stop set sys_ui 2 from running.
    std::string path = WriteFile("semicolons.cfg", ";\n;;\n" + chunk + "\nset sys_map after\nset sys_ui 2;;\n");
    bool result = false;
    std::string output = Exec(path, false, &result);
    EXPECT_TRUE(result);
    EXPECT_STREQ("after", m_game->m_map);
    EXPECT_EQ(2, m_game->m_ui);
    EXPECT_NE(std::string::npos, output.find("[5 commands]"));
}

TEST_F(CommandFileTest, FilesRunningThemselvesManyTimesAreBoundedInAll)
{
    // Six lines of "exec" of itself stay within the depth but would run 6^8 files.
    std::string self = PathOf("six.cfg");
    std::string text = "set sys_ui 7\n";
    // The file is the set line followed by six exec lines, each naming the file itself.
    for (int i = 0; i < 6; ++i) text += "exec " + self + "\n";
    WriteFile("six.cfg", text);

    bool result = false;
    std::string output = Exec(self, false, &result);
    EXPECT_TRUE(result);
    EXPECT_EQ(7, m_game->m_ui);
    size_t runs = 0;
    // Each finished file writes one "Executed " summary, so counting the summaries counts the
    // files that ran.
    for (size_t at = output.find("Executed "); at != std::string::npos; at = output.find("Executed ", at + 1)) ++runs;
    EXPECT_EQ((size_t)YCommandInterpreter::MaxFilesPerRun, runs);
    EXPECT_NE(std::string::npos, output.find(self + " not run: more than 64 command files in one run"));

    // The bound is per outermost file: the next run starts afresh.
    std::string plain = WriteFile("after.cfg", "set sys_ui 3\n");
    EXPECT_EQ("Executed " + plain + " [1 commands]", Exec(plain, false));
    EXPECT_EQ(3, m_game->m_ui);
}
