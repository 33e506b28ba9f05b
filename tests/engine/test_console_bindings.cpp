#include "engine/EngineFixture.h"

#include "WorkGrowth.h"


#include "input/YInputObj.h"

namespace {
const std::string BindUsage = "Usage: BIND input [\"command1;command2;...\"] [\"display name\"]";
const std::string AliasUsage = "Usage: ALIAS commandname [\"command1;command2;...\"] [\"display name\"]";

// The engine's input manager with an empty binding table and queue.
class ConsoleBindingTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AddVerb(1, "forward", "0");
        AddVerb(9, "tleft", "0");
        m_inputObj = m_engine->m_input;
        ASSERT_NE(nullptr, m_inputObj);
        Clear();
    }
    void TearDown() override
    {
        if (m_inputObj) Clear();
        EngineTest::TearDown();
    }

    void Clear()
    {
        m_inputObj->SetCommandCount(0);
        m_inputObj->m_queue.RemoveAll();
        m_inputObj->m_waitUntil = 0;
    }

    YInputObjCommand* ByKey(int key) { return m_inputObj->GetCommand(m_inputObj->FindCommandByCode(key, -1, -1)); }

    // Presses a binding and runs what it queued.
    void Press(int index)
    {
        m_session.m_calls.clear();
        m_inputObj->ExecuteBinding(index);
        m_inputObj->ProcessQueue(false);
    }

    YInputObj* m_inputObj = nullptr;
};
}  // namespace

TEST_F(ConsoleBindingTest, BindStoresAndShowsTheBindingOfAnInput)
{
    struct Case {
        const char* line;
        std::string output;
    };
    const Case cases[] = {
        {"bind", BindUsage},
        {"bind k", BindUsage},
        {"bind k forward", ""},
        {"bind K", "forward"},
        {"bind mouse2 \"+forward;wait 200;tleft\" \"Go Left\"", ""},
        {"BIND MOUSE2", "Go Left: +forward;wait 200;tleft"},
        {"bind joy3 \"tleft\" \"Turn\"", ""},
        {"bind joy3", "Turn: tleft"},
        {"bind nosuch forward", "Input 'nosuch' not recognized."},
        {"bind nosuch", "Input 'nosuch' not recognized."},
        // A nameless binding that loses its only input leaves the table.
        {"bind mouse2 \"tleft;+forward\"", ""},
        {"bind mouse2", "tleft;+forward"},
        {"bind mouse2 \"+forward\" \"Forward\"", ""},
        {"bind mouse2", "Forward: +forward"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        bool taken = false;
        EXPECT_EQ(c.output, Run(c.line, &taken));
        EXPECT_TRUE(taken);
    }
    // k and joy3 kept their bindings; mouse2's nameless binding lost its only
    // input and left the table.
    EXPECT_EQ(3, m_inputObj->m_settings.GetCommandCount());
    ASSERT_NE(nullptr, ByKey(37));
    EXPECT_STREQ("forward", ByKey(37)->m_name);
    EXPECT_EQ(1, ByKey(37)->m_type);
    EXPECT_EQ(-1, m_inputObj->FindCommand("nosuch"));
    YInputObjCommand* forward = m_inputObj->GetCommandByName("+forward");
    ASSERT_NE(nullptr, forward);
    EXPECT_EQ(1, forward->m_mouseButton);
}

TEST_F(ConsoleBindingTest, OnePartNamesTheBindingAndManyPartsRunInOrder)
{
    Run("bind b tleft");
    YInputObjCommand* named = ByKey(48);
    ASSERT_NE(nullptr, named);
    EXPECT_STREQ("tleft", named->m_name);
    EXPECT_EQ(0, named->GetAliasPartCount());
    Press(m_inputObj->FindCommandByCode(48, -1, -1));
    EXPECT_EQ(std::vector<VerbCall>({{9, YGameSession::VerbPress, ""}}), m_session.m_calls);

    Run("bind a \"+forward;tleft 5;-forward\"");
    YInputObjCommand* nameless = ByKey(30);
    ASSERT_NE(nullptr, nameless);
    EXPECT_STREQ("", nameless->m_name);
    EXPECT_EQ(3, nameless->GetAliasPartCount());
    Press(m_inputObj->FindCommandByCode(30, -1, -1));
    EXPECT_EQ(std::vector<VerbCall>({{1, YGameSession::VerbPress, ""},
                                     {9, YGameSession::VerbPlain, "5"},
                                     {1, YGameSession::VerbRelease, ""}}),
              m_session.m_calls);
}

TEST_F(ConsoleBindingTest, BindingAnInputTakesItFromItsFormerBinding)
{
    Run("bind k forward");
    Run("bind k tleft");
    EXPECT_EQ("tleft", Run("bind k"));
    EXPECT_EQ("forward ", Run("unbound"));
    EXPECT_EQ(-1, m_inputObj->GetCommandByName("forward")->m_key);
}

TEST_F(ConsoleBindingTest, UnboundListsNamedBindingsWithoutInputs)
{
    EXPECT_EQ("All commands and aliases are bound to inputs.", Run("unbound"));
    Run("bind k forward");
    Run("bind a \"tleft;forward\"");
    EXPECT_EQ("All commands and aliases are bound to inputs.", Run("UNBOUND"));
    Run("alias runjump \"+forward;wait 200;tleft\"");
    Run("alias look tleft");
    EXPECT_EQ("runjump look ", Run("unbound"));
    Run("bind mouse1 runjump");
    EXPECT_EQ("look ", Run("unbound"));
}

TEST_F(ConsoleBindingTest, AliasDefinesReplacesAndShowsItsParts)
{
    struct Case {
        const char* line;
        std::string output;
    };
    const Case cases[] = {
        {"alias", AliasUsage},
        {"alias runjump", AliasUsage},
        {"alias runjump \"+forward;wait 200;tleft\" \"Run And Jump\"", ""},
        {"alias RUNJUMP", "Run And Jump: +forward;wait 200;tleft"},
        // New parts replace the old ones; the display name stays.
        {"alias runjump \"tleft;-forward\" \"Other\"", ""},
        {"alias runjump", "Run And Jump: tleft;-forward"},
        {"alias plain forward", ""},
        {"alias plain", "forward"},
        {"alias forward tleft", "Cannot override fundamental command [forward]"},
        {"alias +TLEFT", "Cannot override fundamental command [+TLEFT]"},
        {"alias -tleft \"forward\"", "Cannot override fundamental command [-tleft]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        bool taken = false;
        EXPECT_EQ(c.output, Run(c.line, &taken));
        EXPECT_TRUE(taken);
    }
    EXPECT_EQ(-1, m_inputObj->FindCommand("forward"));
    EXPECT_EQ(-1, m_inputObj->FindCommand("tleft"));
    EXPECT_EQ(2, m_inputObj->m_settings.GetCommandCount());

    // The alias runs from the console, its parts in order.
    m_session.m_calls.clear();
    bool taken = false;
    EXPECT_EQ("", Run("runjump", &taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(std::vector<VerbCall>({{9, YGameSession::VerbPlain, ""}, {1, YGameSession::VerbRelease, ""}}),
              m_session.m_calls);
}

TEST_F(ConsoleBindingTest, AliasLoopsAreRefused)
{
    EXPECT_EQ("", Run("alias a b"));
    EXPECT_EQ("Could not alias: a ", Run("alias b a"));
    EXPECT_EQ("", Run("alias b"));
    EXPECT_EQ("Could not alias: c ", Run("alias c \"tleft;c\""));
    EXPECT_EQ("tleft", Run("alias c"));
}

TEST_F(ConsoleBindingTest, AnAliasOfItselfIsRefusedAndRunsNothingForever)
{
    struct Case {
        const char* line;
        std::string output;
        const char* shown;
    };
    const Case cases[] = {
        {"alias a \"+a\"", "Could not alias: +a ", ""},
        {"alias w \"+w;wait 10\"", "Could not alias: +w ", "wait 10"},
        {"alias s \"s 5\"", "Could not alias: s 5 ", ""},
        // A release never runs an alias, so it is no loop.
        {"alias m \"-m;tleft\"", "", "-m;tleft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.output, Run(c.line));
        std::string name(c.line + 6, 1);
        EXPECT_EQ(c.shown, Run("alias " + name));
    }
    for (const char* line : {"a", "+a", "-a", "w", "+w", "s", "m", "+m"}) {
        SCOPED_TRACE(line);
        Run(line);
        m_inputObj->ProcessQueue(true);
        EXPECT_TRUE(m_inputObj->m_queue.IsEmpty());
    }
}

TEST_F(ConsoleBindingTest, WithoutAnInputManagerTheCommandsShowTheirUsage)
{
    m_engine->m_input = nullptr;
    EXPECT_EQ(BindUsage, Run("bind k forward"));
    EXPECT_EQ(AliasUsage, Run("alias runjump tleft"));
    EXPECT_EQ("", Run("unbound"));
    m_engine->m_input = m_inputObj;
    EXPECT_EQ(0, m_inputObj->m_settings.GetCommandCount());
}

TEST_F(ConsoleBindingTest, CommandFilesBindAndTheWrittenSectionReadsBackTheSame)
{
    std::string path = WriteFile("keys.cfg",
                                 "-- keys\n"
                                 "alias runjump \"+forward;wait 200;tleft\" \"Run And Jump\"\n"
                                 "bind k runjump\n"
                                 "bind mouse1 \"tleft;-forward\" \"Turn\"\n"
                                 "bind joy2 forward\n"
                                 "bind nosuch tleft\n"
                                 "alias tleft x\n"
                                 "alias spare forward\n");
    EXPECT_EQ("Input 'nosuch' not recognized.\nCannot override fundamental command [tleft]\nExecuted " + path +
                  " [8 commands]",
              Run("exec " + path));
    EXPECT_EQ("Run And Jump: +forward;wait 200;tleft", Run("bind k"));
    EXPECT_EQ("Turn: tleft;-forward", Run("bind mouse1"));
    EXPECT_EQ("forward", Run("bind joy2"));
    EXPECT_EQ("spare ", Run("unbound"));

    // What "config.cfg" gets, run into an empty table, gives the same section.
    std::string first = PathOf("first.cfg");
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(first.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        m_inputObj->m_settings.WriteScript(file);
        file.Close();
    }
    Clear();
    Run("exec " + first);
    std::string second = PathOf("second.cfg");
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(second.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        m_inputObj->m_settings.WriteScript(file);
        file.Close();
    }
    EXPECT_EQ(ReadFile(first), ReadFile(second));
    EXPECT_NE(std::string::npos, ReadFile(first).find("bind k \"runjump\" \"Run And Jump\""));
}

namespace {
// Command parts joined by ";", exactly length characters long.
std::string PartsOfLength(size_t length)
{
    std::string text;
    while (text.size() + 6 + 7 <= length) text += "tleft;";
    text += "wait ";
    text += std::string(length - text.size(), '1');
    return text;
}
}  // namespace

// Bindings and aliases longer than the settings' 200-character texts are
// written whole; one whose line would not fit the command-file reader is
// refused when it is entered, and nothing of it is kept.
TEST_F(ConsoleBindingTest, LongBindingsAndAliasesSaveWholeOrAreRefused)
{
    const size_t aliasFits = 254 - strlen("alias runjump \"\"");
    const size_t bindFits = 254 - strlen("bind mouse1 \"\"");
    const struct {
        const char* head;
        size_t length;
        bool kept;
    } cases[] = {
        {"alias runjump", 230, true},         {"alias runjump", aliasFits, true},
        {"alias runjump", aliasFits + 1, false}, {"bind mouse1", bindFits, true},
        {"bind mouse1", bindFits + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.head) + " " + std::to_string(c.length));
        Clear();
        const std::string text = PartsOfLength(c.length);
        ASSERT_EQ(c.length, text.size());
        const std::string line = std::string(c.head) + " \"" + text + "\"";
        const std::string answer = Run(line);
        const bool isAlias = line[0] == 'a';
        const int index = isAlias ? m_inputObj->FindCommand("runjump") : m_inputObj->FindCommandByCode(-1, 0, -1);
        if (!c.kept) {
            EXPECT_EQ("'" + std::string(c.head) + "' is too long to be saved (at most 254 characters a line).",
                      answer);
            EXPECT_EQ(-1, index);
            continue;
        }
        EXPECT_EQ("", answer);
        ASSERT_GE(index, 0);
        EXPECT_EQ(text, std::string(m_inputObj->GetAliasText(index)));

        // Saved and read back, the binding is the same, and the line fits.
        std::string saved = PathOf("saved.cfg");
        {
            CStdioFile file;
            ASSERT_TRUE(file.Open(saved.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
            m_inputObj->m_settings.WriteScriptShort(file);
            file.Close();
        }
        EXPECT_NE(std::string::npos, ReadFile(saved).find(line + "\r\n"));
        Clear();
        Run("exec " + saved);
        const int again = isAlias ? m_inputObj->FindCommand("runjump") : m_inputObj->FindCommandByCode(-1, 0, -1);
        ASSERT_GE(again, 0);
        EXPECT_EQ(text, std::string(m_inputObj->GetAliasText(again)));
    }
}

// What is saved is what was measured: the display name's quotes count, a
// display name that does not fit is refused with the line, and one that
// makes an earlier line of the binding too long is refused too. Whatever
// the console accepts is written as "config.cfg" has it and reads back the same.
TEST_F(ConsoleBindingTest, DisplayNamesCountInTheMeasureOfTheSavedLine)
{
    const std::string name190(190, 'n');
    const std::string text251 = PartsOfLength(254 - 3 - strlen("alias runjump"));  // with "" 257 long
    const std::string text200 = PartsOfLength(200);
    const struct {
        std::string line;
        bool kept;
    } cases[] = {
        {"alias runjump \"" + text251 + "\"", true},
        {"alias runjump \"" + text251 + "\" \"Jump\"", false},
        {"alias runjump \"" + text200 + "\" \"Jump\"", true},
        {"alias runjump \"" + text200 + "\" \"" + name190 + "\"", false},
        {"bind mouse1 \"" + text200 + "\" \"" + name190 + "\"", false},
        {"bind mouse1 \"" + text200 + "\" \"" + std::string(35, 'n') + "\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 20) + " " + std::to_string(c.line.size()));
        Clear();
        const std::string answer = Run(c.line);
        EXPECT_EQ(c.kept, answer.empty()) << answer;
        if (c.kept) {
            std::string saved = PathOf("saved.cfg");
            {
                CStdioFile file;
                ASSERT_TRUE(file.Open(saved.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
                m_inputObj->m_settings.WriteScript(file);
                file.Close();
            }
            const std::string before = ReadFile(saved);
            EXPECT_TRUE(before.find(c.line + " \"\"\r\n") != std::string::npos ||
                        before.find(c.line + "\r\n") != std::string::npos)
                << before;
            Clear();
            Run("exec " + saved);
            {
                CStdioFile file;
                ASSERT_TRUE(file.Open(saved.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
                m_inputObj->m_settings.WriteScript(file);
                file.Close();
            }
            EXPECT_EQ(before, ReadFile(saved));
        }
    }

    // An alias saved whole, then bound to a key with a display name that its
    // own line has no room for: refused, and the alias keeps its name.
    Clear();
    EXPECT_EQ("", Run("alias runjump \"" + text200 + "\""));
    EXPECT_EQ("'alias runjump' is too long to be saved (at most 254 characters a line).",
              Run("bind k \"runjump\" \"" + name190 + "\""));
    EXPECT_EQ(-1, m_inputObj->FindCommandByCode(37, -1, -1));
    EXPECT_EQ("", Run("bind k \"runjump\" \"Jump\""));
    EXPECT_EQ("Jump: " + text200, Run("alias runjump"));
}

// A settings file of fifty thousand bindings, over and over the same
// few keys, reads in linear time: each line finds its name and the key's
// holder without walking the table. Names bound again in another letter
// case take the first record of that name; nameless bindings that lose
// their key still leave the table.
TEST_F(ConsoleBindingTest, FiftyThousandBindsReadInLinearTime)
{
    const int Lines = 50000;
    const char* keys[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    const int KeyCount = sizeof(keys) / sizeof(keys[0]);
    auto write = [&](int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i) {
            text += "bind " + std::string(keys[i % KeyCount]) + " \"cmd" + std::to_string(i) + "\"\n";
            if (i % 1000 == 999) text += "bind m \"cmd" + std::to_string(i) + ";tleft\"\n";
        }
        text += "bind n \"CMD7\"\n";
        text += "alias cmd8 \"tleft;tleft\"\n";
        return WriteFile(("binds" + std::to_string(lines) + ".cfg").c_str(), text);
    };
    // Counted on a quarter and a thirty-second: a walk of a table of
    // thousands shows as plainly as one of fifty thousand.
    const std::string small = write(Lines / 32), large = write(Lines / 4), path = write(Lines);
    auto exec = [&](const std::string& file) {
        Clear();
        YString output;
        return m_interpreter->ExecFile(file.c_str(), &output, false);
    };
    const double growth =
        work_growth::Ratio([&](int lines) { exec(lines == Lines / 4 ? large : small); }, Lines / 32, Lines / 4);
    EXPECT_TRUE(work_growth::Below(growth, 2 * 8)) << "a quadratic walk of the binding table: eight times the lines";
    ASSERT_TRUE(exec(path));

    // One record a name, and one nameless record for m: each nameless binding
    // of m took the key from the one before, which left the table.
    EXPECT_EQ(Lines + 1, m_inputObj->m_settings.GetCommandCount());
    EXPECT_EQ("cmd" + std::to_string(Lines - 1), Run("bind " + std::string(keys[(Lines - 1) % KeyCount])));
    EXPECT_EQ("cmd" + std::to_string(Lines - KeyCount), Run("bind " + std::string(keys[(Lines - KeyCount) % KeyCount])));
    EXPECT_EQ("cmd" + std::to_string(Lines - 1) + ";tleft", Run("bind m"));
    EXPECT_EQ(7, m_inputObj->FindCommand("cmd7"));
    // The nameless records that left moved every later name down.
    EXPECT_EQ(25000, m_inputObj->FindCommand("Cmd25000"));
    EXPECT_EQ("CMD7", Run("bind n"));
    EXPECT_EQ(Lines + 1, m_inputObj->m_settings.GetCommandCount());
    EXPECT_EQ(8, m_inputObj->FindCommand("CMD8"));
    EXPECT_EQ("tleft;tleft", Run("alias cmd8"));
}

TEST_F(ConsoleBindingTest, ASettingsFileOfManyAliasesRunsInTimeProportionalToItsLines)
{
    // The command list used to grow a thousand records at a time, each time
    // copying every record: 200,000 aliases took half a minute to start.
    const int count = 200000;
    auto write = [&](int aliases) {
        std::string text;
        for (int i = 0; i < aliases; ++i) text += "alias a" + std::to_string(i) + " \"forward;tleft\"\n";
        return WriteFile(("aliases" + std::to_string(aliases) + ".cfg").c_str(), text);
    };
    // Counted on an eighth and a sixty-fourth.
    const std::string small = write(count / 64), large = write(count / 8), path = write(count);
    auto exec = [&](const std::string& file) {
        Clear();
        YString output;
        return m_interpreter->ExecFile(file.c_str(), &output, false);
    };
    const double growth =
        work_growth::Ratio([&](int aliases) { exec(aliases == count / 8 ? large : small); }, count / 64, count / 8);
    EXPECT_TRUE(work_growth::Below(growth, 2 * 8)) << "the command list copied as it grows: eight times the aliases";
    EXPECT_TRUE(exec(path));
    EXPECT_EQ(m_inputObj->FindCommand("a0") + count - 1, m_inputObj->FindCommand(("a" + std::to_string(count - 1)).c_str()));
    EXPECT_EQ("forward;tleft", Run("alias a" + std::to_string(count - 1)));
    EXPECT_EQ("forward;tleft", Run("alias a0"));
}
