/*
 * Tests YInterpreter's argument reading, command table lookup and command log through
 * TableInterpreter, a subclass whose table sends ECHO and SAY to Collect. Collect writes the row's
 * name, ":" for mode 0 or "?" otherwise, then each argument in brackets until ReadArgument gives
 * empty text. Arguments() loads a line into the command buffer, consumes the command word with
 * FirstToken and gathers what follows, so the quoting cases can be compared as lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/YInterpreter.h"

#include "ScratchFolder.h"

namespace {

// An interpreter with a small table whose handlers record their arguments.
class TableInterpreter : public YInterpreter {
public:
    // Pointing m_commands at the static table is what lets ExecuteCommand find ECHO and SAY; the
    // table ends with a null row.
    TableInterpreter() { m_commands = Rows; }
    static void Collect(YInterpreter* in, const char* name, int mode, YString* output)
    {
        YString argument;
        *output = YString(name) + (mode == 0 ? ":" : "?");
        // Collection stops at the first empty argument, so an empty quoted argument also ends it.
        for (in->ReadArgument(argument, " "); !argument.IsEmpty(); in->ReadArgument(argument, " "))
            *output += "[" + argument + "]";
    }
    static const YCommandRow Rows[];
};
const YCommandRow TableInterpreter::Rows[] = {{"ECHO", Collect}, {"SAY", Collect}, {nullptr, nullptr}};

// Loads a command and reads every argument with the given delimiters.
std::vector<std::string> Arguments(const char* line, const char* delimiters)
{
    TableInterpreter in;
    strcpy(in.GetCommandBuffer(), line);
    // The command word is consumed first so the next read starts at the first argument.
    in.FirstToken(" ");
    std::vector<std::string> out;
    YString argument;
    // The guard of ten reads ends the loop even if reading never gives empty text.
    for (int guard = 0; guard < 10; ++guard) {
        in.ReadArgument(argument, delimiters);
        if (argument.IsEmpty()) break;
        out.push_back(std::string(argument));
    }
    return out;
}

}  // namespace

TEST(Interpreter, ArgumentsWithBlankDelimiters)
{
    struct Case {
        const char* line;
        std::vector<std::string> expected;
    };
    // Quotes group words and are stripped, runs of blanks and trailing blanks produce nothing, and
    // an unclosed quote runs to the end of the line.
    const Case cases[] = {
        {"cmd", {}},
        {"cmd one two", {"one", "two"}},
        {"cmd \"two words\" next", {"two words", "next"}},
        {"cmd \"single\" next", {"single", "next"}},
        {"cmd \"a  b\"", {"a  b"}},
        {"cmd    spaced    out   ", {"spaced", "out"}},
        {"cmd \"unclosed quote", {"unclosed quote"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.expected, Arguments(c.line, " "));
    }
}

TEST(Interpreter, ArgumentsWithTheQuoteAsDelimiter)
{
    struct Case {
        const char* line;
        std::vector<std::string> expected;
    };
    // With the quote as delimiter, blanks no longer split: "two words" comes back whole even
    // without quotes, while the blank between two quoted pieces is skipped.
    const Case cases[] = {
        {"set \"two words\"", {"two words"}},
        {"set two words", {"two words"}},
        {"set \"a;b\" ", {"a;b"}},
        {"set \"first\" \"second\"", {"first", "second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.expected, Arguments(c.line, "\""));
    }
}

TEST(Interpreter, AnEmptyQuotedArgumentIsTheEmptyText)
{
    // The text between the quotes, never a lone quote; reading goes on after it.
    struct Case {
        const char* line;
        std::vector<std::string> expected;
    };
    // Since Arguments stops at an empty result, `bind "" k` yields nothing and the "x y" after an
    // empty pair is never reached.
    const Case cases[] = {
        {"bind k \"\"", {"k"}},
        {"bind \"\" k", {}},
        {"bind k \"\" \"x y\"", {"k"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.expected, Arguments(c.line, " "));
    }
}

TEST(Interpreter, ReadingPastTheEndKeepsGivingEmpty)
{
    TableInterpreter in;
    strcpy(in.GetCommandBuffer(), "cmd last");
    in.FirstToken(" ");
    YString argument;
    in.ReadArgument(argument, " ");
    EXPECT_STREQ("last", argument);
    // Every read after the last argument gives empty text, and a CString target is cleared just as
    // a YString is.
    for (int i = 0; i < 3; ++i) {
        in.ReadArgument(argument, " ");
        EXPECT_STREQ("", argument);
    }
    CString text = "x";
    in.ReadArgument(text, " ");
    EXPECT_STREQ("", text);
}

TEST(Interpreter, TableRowsAreFoundWithoutRegardToCase)
{
    struct Case {
        const char* line;
        bool taken;
        const char* output;
    };
    // The first word matches a row in any case, and the output uses the row's spelling. Blank,
    // empty and unknown lines return false and leave the output alone.
    const Case cases[] = {
        {"echo a \"b c\"", true, "ECHO:[a][b c]"},
        {"Say", true, "SAY:"},
        {"   ", false, "untouched"},
        {"", false, "untouched"},
        {"shout x", false, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TableInterpreter in;
        YString output = "untouched";
        EXPECT_EQ(c.taken, in.ExecuteCommand(c.line, &output));
        EXPECT_STREQ(c.output, output);
    }
}

TEST(Interpreter, BaseTableIsEmpty)
{
    class Bare : public YInterpreter {};
    Bare in;
    // A subclass that sets no table still gets one holding only the terminating row.
    ASSERT_NE(nullptr, in.GetCommandTable());
    EXPECT_EQ(nullptr, in.GetCommandTable()->name);
    YString output;
    EXPECT_FALSE(in.ExecuteCommand("HELP", &output));
    EXPECT_FALSE(*in.GetTraceSwitch());
    EXPECT_TRUE(in.GetLogFileName()->IsEmpty());
}

TEST(Interpreter, LogFileIsCreatedThenAppended)
{
    ScratchFolder folder;
    const std::string path = folder / "commands.log";

    TableInterpreter in;
    YString output;
    // Nothing is logged while the log name is empty.
    in.ExecuteCommand("echo before", &output);
    EXPECT_FALSE(std::filesystem::exists(path));
    *in.GetLogFileName() = path.c_str();
    in.ExecuteCommand("echo one", &output);
    in.ExecuteCommand("nothing here", &output);
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // Every executed line is appended with CR LF, including one that no row takes.
    EXPECT_EQ("echo one\r\nnothing here\r\n", text.str());

    *in.GetLogFileName() = (folder / "no_such_dir/x.log").c_str();
    // An unopenable log path does not stop the command from running.
    EXPECT_TRUE(in.ExecuteCommand("echo still", &output));
}
