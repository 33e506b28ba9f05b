/*
 * Tests YObjectParser, which turns script lines into YObjectDef definitions kept in a
 * YObjectDefList: syntax errors, keyword and comment handling, inheritance at creation, reopening
 * by name, includes resolved against the outermost file's folder, limits on include depth and
 * count, nesting and derivation size, splitting of long lines, ParseFileInto, round trips through
 * Save, and the freeing of definitions still open when a parser dies. The fixture routes the
 * parser's message boxes into g_messages through Record, so each test reads exactly what was
 * reported, and restores the previous handler and deletes all definitions on teardown. Two timing
 * tests use work_growth to check that reading grows linearly with input size.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "foundation/YObjectDef.h"
#include "foundation/YObjectParser.h"
#include "foundation/test_catalog_bytes.h"
#include "foundation/StdString.h"
#include "WorkGrowth.h"

namespace {

// A global, because the handler is a plain function taking only the message text.
std::vector<std::string> g_messages;
void Record(const char* text) { g_messages.push_back(text); }

class ObjectParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        // The handler is set on the class, not on one parser, so the previous one is kept and put
        // back in TearDown.
        previous = YObjectParser::SetMessageBoxHandler(Record);
        parser.SetDefinitionList(&definitions);
        // Game paths: the folder, then backslashes.
        root = folder.Path() + "\\";
    }
    void TearDown() override
    {
        YObjectParser::SetMessageBoxHandler(previous);
        definitions.DeleteAll();
    }
    void Lines(const std::vector<const char*>& lines)
    {
        for (const char* line : lines) parser.ParseLine(line);
    }
    TempFolder folder;
    std::string root;
    YObjectDefList definitions;
    YObjectParser parser;
    YObjectParser::MessageBoxHandler previous = nullptr;
};

// Each case brings a fresh parser into some state, then feeds one misplaced line. The line must
// return 0 with exactly one message, and neither state nor current definition may change. The
// token is reported upper-cased, 'SET' for "set x 1".
TEST_F(ObjectParserTest, SyntaxErrorsStopTheLine)
{
    struct Case {
        std::vector<const char*> before;
        const char* line;
        const char* message;
    } cases[] = {
        {{}, "{", "Syntax Error: Invalid token '{'"},
        {{}, "}", "Syntax Error: Invalid token '}'"},
        {{"OBJECT A"}, "OBJECT B", "Syntax Error: Invalid token 'OBJECT'"},
        {{"OBJECT C"}, "set x 1", "Syntax Error: Invalid token 'SET'"},
        {{"OBJECT D", "{"}, "{", "Syntax Error: Invalid token '{'"},
    };
    for (const Case& c : cases) {
        YObjectParser fresh;
        fresh.SetDefinitionList(&definitions);
        for (const char* line : c.before) fresh.ParseLine(line);
        int state = fresh.GetState();
        YObjectDef* current = fresh.GetCurrent();
        g_messages.clear();
        EXPECT_EQ(fresh.ParseLine(c.line), 0) << c.line;
        ASSERT_EQ(g_messages.size(), 1u) << c.line;
        EXPECT_EQ(g_messages[0], c.message);
        EXPECT_EQ(fresh.GetState(), state);
        EXPECT_EQ(fresh.GetCurrent(), current);
    }
}

TEST_F(ObjectParserTest, DefinitionsWithKeywordsInAnyCaseCommentsAndChildren)
{
    // Keywords in any case, // comments and blank lines; a pair may be given with or without SET,
    // and a quoted value keeps its blank.
    Lines({"// a comment", "", "object Plane", "{", "  set speed \"12 knots\"", "  wings 2", "  //skip this",
           "  Object Wheel", "  {", "    SET size 3", "  }", "}"});
    EXPECT_EQ(parser.GetState(), 0);
    EXPECT_EQ(parser.GetCurrent(), nullptr);
    ASSERT_EQ(definitions.GetCount(), 1);
    YObjectDef* plane = definitions.Find("plane");
    ASSERT_NE(plane, nullptr);
    // Names are looked up without regard to case.
    EXPECT_EQ(S(CString((const char*)plane->GetValue("SPEED"))), "12 knots");
    EXPECT_EQ(plane->GetInt("wings"), 2);
    ASSERT_EQ(plane->GetChildren().GetCount(), 1);
    YObjectDef* wheel = plane->GetChildren().GetHead();
    EXPECT_EQ(wheel->GetParent(), plane);
    EXPECT_EQ(wheel->GetInt("size"), 3);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ObjectParserTest, OpenFlagFollowsTheDefinition)
{
    // ParseLine returns 1 while a definition is open, even for a blank line inside it, and 0 once
    // it closes; a nameless OBJECT opens nothing.
    EXPECT_EQ(parser.ParseLine("OBJECT A"), 1);
    EXPECT_EQ(parser.ParseLine("{"), 1);
    EXPECT_EQ(parser.ParseLine("   "), 1);
    EXPECT_EQ(parser.ParseLine("}"), 0);
    EXPECT_EQ(parser.ParseLine("OBJECT"), 0);  // no name: nothing opens
    EXPECT_EQ(parser.GetState(), 0);
}

TEST_F(ObjectParserTest, MissingBaseIsCreatedEmpty)
{
    // The base named in the header does not exist yet, so an empty Toy is created ahead of Ball in
    // the list.
    Lines({"OBJECT Ball:Toy", "{", "mass 2", "}"});
    ASSERT_EQ(definitions.GetCount(), 2);
    YObjectDef* toy = definitions.GetHead();
    YObjectDef* ball = definitions.GetTail();
    EXPECT_EQ(S(toy->GetName()), "Toy");
    // A definition without pairs reports -1 as its last index.
    EXPECT_EQ(toy->GetLastIndex(), -1);
    EXPECT_EQ(S(ball->GetName()), "Ball");
    EXPECT_EQ(ball->GetBase(), toy);
    EXPECT_TRUE(ball->IsDerivedFrom(CString("toy")));
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ObjectParserTest, InheritanceCopiesTheBaseAtCreation)
{
    // Ball copies Toy as it stands when Ball opens, with mass 2, color red and a Wheel child, then
    // overrides color. The later reopening of Toy sets mass 9, which Ball does not see. Reopening
    // adds no third definition.
    Lines({"OBJECT Toy", "{", "mass 2", "color red", "OBJECT Wheel", "{", "size 1", "}", "}",
           "OBJECT Ball:Toy", "{", "color blue", "}", "OBJECT Toy", "{", "mass 9", "}"});
    ASSERT_EQ(definitions.GetCount(), 2);
    YObjectDef* ball = definitions.Find("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->GetInt("mass"), 2);
    EXPECT_EQ(S(CString((const char*)ball->GetValue("color"))), "blue");
    ASSERT_EQ(ball->GetChildren().GetCount(), 1);
    EXPECT_EQ(ball->GetChildren().GetHead()->GetParent(), ball);
    EXPECT_EQ(definitions.Find("Toy")->GetInt("mass"), 9);
    EXPECT_EQ(S(parser.ToScript()),
              "OBJECT Toy\n{\n    set mass \"9\"\n    set color \"red\"\n    OBJECT Wheel\n    {\n        set size \"1\"\n"
              "    }\n}\n"
              "OBJECT Ball:Toy\n{\n    set mass \"2\"\n    set color \"blue\"\n    OBJECT Wheel\n    {\n"
              "        set size \"1\"\n    }\n}\n");
}

TEST_F(ObjectParserTest, ReopeningAddsAndReplacesPairs)
{
    // "plane" reopens Plane: speed is replaced and wings added, giving two pairs at indexes 0 and
    // 1.
    Lines({"OBJECT Plane", "{", "speed 1", "}", "OBJECT plane", "{", "speed 2", "wings 4", "}"});
    ASSERT_EQ(definitions.GetCount(), 1);
    EXPECT_EQ(definitions.GetHead()->GetInt("speed"), 2);
    EXPECT_EQ(definitions.GetHead()->GetInt("wings"), 4);
    EXPECT_EQ(definitions.GetHead()->GetLastIndex(), 1);
}

TEST_F(ObjectParserTest, NestedIncludesResolveAgainstTheOutermostFolder)
{
    mkdir((folder / "sub").c_str(), 0755);
    // main.ods includes sub\\a.ods, and a.ods's own include of b.ods resolves against main.ods's
    // folder, so folder/b.ods is read and sub/b.ods ("Wrong") never is.
    TempFolder::Write(folder / "main.ods", std::string("#include sub\\a.ods\nOBJECT Main\n{\nx 1\n}\n"));
    TempFolder::Write(folder / "sub/a.ods", std::string("OBJECT A\r\n{\r\n}\r\n#include b.ods\r\n"));
    TempFolder::Write(folder / "b.ods", std::string("OBJECT B\n{\n}\n#include missing.ods\n"));
    TempFolder::Write(folder / "sub/b.ods", std::string("OBJECT Wrong\n{\n}\n"));

    parser.Include((root + "main.ods").c_str());
    std::vector<std::string> names;
    for (POSITION pos = definitions.GetHeadPosition(); pos;) names.push_back(S(definitions.GetNext(pos)->GetName()));
    // Included definitions come first because each include is read at the line where it appears.
    // The missing.ods include yields no message.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Main"}));
    EXPECT_EQ(YObjectParser::GetIncludeDepth(), 0);
    EXPECT_TRUE(g_messages.empty());

    // The top-level path is cleared afterwards: a second outermost file starts afresh.
    mkdir((folder / "other").c_str(), 0755);
    TempFolder::Write(folder / "other/c.ods", std::string("#include d.ods\n"));
    TempFolder::Write(folder / "other/d.ods", std::string("OBJECT D\n{\n}\n"));
    // The nested include here resolves against other/, the folder of this new outermost file.
    parser.Include((root + "other\\c.ods").c_str());
    EXPECT_NE(definitions.Find("D"), nullptr);
}

// A script of thirty thousand definitions reads in linear time: opening
// and closing each one looks its name up without walking the list. A
// name met again in another letter case reopens the first definition.
TEST_F(ObjectParserTest, ThirtyThousandDefinitionsReadInLinearTime)
{
    const int Count = 30000;
    // Base, then count objects each holding a Part child; every hundredth one derives from "base"
    // in lower case. OBJ123 then reopens Obj123 and Late derives from the last object. That makes
    // count + 2 definitions.
    auto write = [&](int count, const char* name) {
        std::string text = "OBJECT Base\n{\nmass 1\n}\n";
        for (int i = 0; i < count; ++i)
            text += "OBJECT Obj" + std::to_string(i) + (i % 100 == 0 ? ":base" : "") + "\n{\nid " +
                    std::to_string(i) + "\nOBJECT Part\n{\nof " + std::to_string(i) + "\n}\n}\n";
        text += "OBJECT OBJ123\n{\nextra 5\n}\nOBJECT Late:obj" + std::to_string(count - 1) + "\n{\n}\n";
        TempFolder::Write(folder / name, text);
    };
    // Counted on a quarter and a thirty-second.
    write(Count / 32, "small.ods");
    write(Count / 4, "large.ods");
    write(Count, "many.ods");
    // The lambda reads large.ods for the larger count and small.ods otherwise, emptying the list
    // first so each run starts alike.
    const double growth = work_growth::Ratio(
        [&](int count) {
            definitions.DeleteAll();
            parser.Include((root + (count == Count / 4 ? "large.ods" : "small.ods")).c_str());
        },
        Count / 32, Count / 4);
    // An eightfold input may cost up to sixteen times as much; a walk of the list at each
    // definition would come to about sixty-four times.
    EXPECT_TRUE(work_growth::Below(growth, 2 * 8)) << "a quadratic walk of the definitions: eight times the definitions";
    definitions.DeleteAll();
    g_messages.clear();
    parser.Include((root + "many.ods").c_str());

    EXPECT_TRUE(g_messages.empty());
    ASSERT_EQ(definitions.GetCount(), Count + 2);
    EXPECT_EQ(S(definitions.GetTail()->GetName()), "Late");
    YObjectDef* reopened = definitions.Find("obj123");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(S(reopened->GetName()), "Obj123");
    EXPECT_EQ(reopened->GetInt("extra"), 5);
    EXPECT_EQ(reopened->GetInt("id"), 123);
    // Obj200 derives from Base and copies mass 1; Obj201 does not, so its mass reads as 0.
    EXPECT_EQ(definitions.Find("OBJ200")->GetInt("mass"), 1);
    EXPECT_EQ(definitions.Find("obj201")->GetInt("mass"), 0);
    YObjectDef* late = definitions.Find("LATE");
    ASSERT_NE(late, nullptr);
    // Late copied the last object's id and its Part child.
    EXPECT_EQ(late->GetInt("id"), Count - 1);
    ASSERT_EQ(late->GetChildren().GetCount(), 1);
    EXPECT_EQ(late->GetChildren().Find("part")->GetInt("of"), Count - 1);
}

// One definition of eighty thousand names reads in linear time: each name
// is looked up without a walk of those before it, and the definition's
// list is not copied over at each new name. A name met again in another
// letter case sets the first one.
TEST_F(ObjectParserTest, ADefinitionOfEightyThousandNamesReadsInLinearTime)
{
    const int Count = 80000;
    auto write = [&](int count, const char* name) {
        // One definition with names k0 to k(count-1), then K7 set again under another case and a
        // final pair "last".
        std::string text = "OBJECT Big\n{\n";
        for (int i = 0; i < count; ++i) text += "k" + std::to_string(i) + " " + std::to_string(i) + "\n";
        text += "K7 again\nlast 1\n}\n";
        TempFolder::Write(folder / name, text);
    };
    // 1250 and 10000 names, again an eightfold step.
    write(Count / 64, "small.ods");
    write(Count / 8, "large.ods");
    write(Count, "many.ods");
    const double growth = work_growth::Ratio(
        [&](int count) {
            definitions.DeleteAll();
            parser.Include((root + (count == Count / 8 ? "large.ods" : "small.ods")).c_str());
        },
        Count / 64, Count / 8);
    EXPECT_TRUE(work_growth::Below(growth, 2 * 8)) << "a walk or a copy of the names at each: eight times the names";
    definitions.DeleteAll();
    g_messages.clear();
    parser.Include((root + "many.ods").c_str());
    EXPECT_TRUE(g_messages.empty());
    YObjectDef* big = definitions.Find("big");
    ASSERT_NE(big, nullptr);
    // k0..k79999 take indexes 0..79999; K7 reuses k7's slot, so "last" lands at 80000.
    EXPECT_EQ(big->GetLastIndex(), Count);
    EXPECT_STREQ(big->GetValue("k7"), "again");
    EXPECT_EQ(big->GetInt("k79999"), 79999);
    EXPECT_EQ(big->IndexOf("LAST"), Count);
    EXPECT_EQ(big->IndexOf("k80000"), -1);
}

TEST_F(ObjectParserTest, IncludeCyclesStopWithAnError)
{
    // The file includes itself before defining Once; only the depth limit stops the recursion.
    TempFolder::Write(folder / "loop.ods", std::string("#include loop.ods\nOBJECT Once\n{\n}\n"));
    parser.Include((root + "loop.ods").c_str());
    ASSERT_EQ(g_messages.size(), 1u);
    // One message naming the file, after which the depth is back to 0 and Once exists once.
    EXPECT_EQ(g_messages[0], "Script Error: loop.ods\nIncludes nested too deeply\n");
    EXPECT_EQ(YObjectParser::GetIncludeDepth(), 0);
    EXPECT_EQ(definitions.GetCount(), 1);
}

TEST_F(ObjectParserTest, IncludesAreBoundedInAllNotOnlyInDepth)
{
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    std::string wide;
    // Three hundred includes of the same leaf file, each within depth one.
    for (int i = 0; i < 300; ++i) wide += "#include leaf.ods\n";
    TempFolder::Write(folder / "leaf.ods", std::string("OBJECT Leaf\n{\n}\n"));
    // Twice itself within the depth limit would read 2^16 files.
    const Case cases[] = {
        {"twice.ods", "#include twice.ods\n#include twice.ods\nOBJECT Once\n{\n}\n",
         "Script Error: twice.ods\nIncludes nested too deeply\n"},
        {"wide.ods", wide, "Script Error: leaf.ods\nToo many included files\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_messages.clear();
        TempFolder::Write(folder / c.name, c.text);
        parser.Include((root + c.name).c_str());
        // Both cases stop with the included-file count exactly at the cap. The wide case reports
        // the leaf file as the one refused.
        EXPECT_EQ(YObjectParser::GetIncludedFileCount(), (int)YObjectParser::kMaxIncludedFiles);
        EXPECT_EQ(YObjectParser::GetIncludeDepth(), 0);
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_EQ(g_messages[0], c.message);
    }
    // Once and Leaf; every further reading of leaf.ods reopens the same Leaf.
    EXPECT_EQ(definitions.GetCount(), 2);

    // The next outermost include starts afresh.
    g_messages.clear();
    parser.Include((root + "leaf.ods").c_str());
    // The count starts over with the next outermost include.
    EXPECT_EQ(YObjectParser::GetIncludedFileCount(), 1);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ObjectParserTest, DefinitionsNestedTooDeeplyAreRefused)
{
    // A hundred thousand nested definitions would overflow the stack when
    // they are deleted; the parser stops opening them at its limit.
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "OBJECT n\n{\n";
    TempFolder::Write(folder / "deep.ods", text);
    {
        YObjectParser deep;
        deep.SetDefinitionList(&definitions);
        deep.Include((root + "deep.ods").c_str());
        int open = 0;
        // Walking parents up from the innermost open definition counts the open levels.
        for (YObjectDef* d = deep.GetCurrent(); d; d = d->GetParent()) ++open;
        EXPECT_EQ(open, (int)YObjectParser::kMaxNesting);
    }
    ASSERT_FALSE(g_messages.empty());
    EXPECT_EQ(g_messages[0], "Syntax Error: Definitions nested too deeply");

    // Within the limit nothing changes: the innermost closes into its parent.
    g_messages.clear();
    std::vector<const char*> lines;
    // kMaxNesting - 1 levels of "n" plus "last" reach the limit exactly, and as many "}" close
    // them all.
    for (int i = 1; i < YObjectParser::kMaxNesting; ++i) {
        lines.push_back("OBJECT n");
        lines.push_back("{");
    }
    lines.push_back("OBJECT last");
    lines.push_back("{");
    for (int i = 0; i < YObjectParser::kMaxNesting; ++i) lines.push_back("}");
    Lines(lines);
    EXPECT_TRUE(g_messages.empty());
    ASSERT_NE(definitions.Find("n"), nullptr);
    EXPECT_EQ(parser.GetCurrent(), nullptr);
}

TEST_F(ObjectParserTest, DerivingStopsBeforeTreesGrowTooDeepOrTooLarge)
{
    struct Case {
        const char* what;
        std::function<std::string(int)> round;
    };
    // Each round a definition takes a copy of the one before as a child:
    // one level deeper each round, or (copying the whole) twice as large.
    const Case cases[] = {
        {"deeper each round",
         [](int i) {
             return "OBJECT D" + std::to_string(i + 1) + "\n{\nOBJECT x:D" + std::to_string(i) + "\n{\n}\n}\n";
         }},
        {"twice as large each round",
         [](int i) {
             const std::string b = "B" + std::to_string(i);
             return "OBJECT " + b + ":D0\n{\n}\nOBJECT D0\n{\nOBJECT c" + std::to_string(i) + ":" + b + "\n{\n}\n}\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_messages.clear();
        definitions.DeleteAll();
        std::string text = "OBJECT D0\n{\nx 1\n}\n";
        for (int i = 0; i < 200; ++i) text += c.round(i);
        TempFolder::Write(folder / "grow.ods", text);
        parser.Include((root + "grow.ods").c_str());
        ASSERT_FALSE(g_messages.empty());
        EXPECT_EQ(g_messages[0], "Syntax Error: Definition too large to derive");
        // Copies stop at the limit; past it each line makes one definition at most.
        const LONG lines = (LONG)std::count(text.begin(), text.end(), '\n');
        // GetLiveCount counts all live definitions; beyond the copy limit each script line can add
        // at most one.
        EXPECT_LE(YObjectDef::GetLiveCount(), (LONG)YObjectParser::kMaxLiveDefinitions + lines);
        // No tree is deeper than the nesting limit.
        std::function<int(const YObjectDef*)> depth = [&](const YObjectDef* d) {
            int deepest = 0;
            for (POSITION pos = d->GetChildren().GetHeadPosition(); pos;)
                deepest = std::max(deepest, depth(d->GetChildren().GetNext(pos)));
            return deepest + 1;
        };
        for (POSITION pos = definitions.GetHeadPosition(); pos;)
            EXPECT_LE(depth(definitions.GetNext(pos)), (int)YObjectParser::kMaxNesting);
    }
}

TEST_F(ObjectParserTest, LongLinesArriveInPiecesOf255)
{
    // "SET k1 " is 7 characters plus 248, exactly 255; the second piece follows with no newline
    // between.
    std::string first = "SET k1 " + std::string(248, 'x');
    std::string second = "k2 " + std::string(42, 'y');
    ASSERT_EQ(first.size(), 255u);
    ASSERT_EQ(second.size(), 45u);
    // The reader hands out 255 characters at a time, so "k2 yyy..." arrives as a line of its own.
    TempFolder::Write(folder / "long.ods", "OBJECT L\n{\n" + first + second + "\n}\n");
    parser.Include((root + "long.ods").c_str());
    YObjectDef* l = definitions.Find("L");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetValue("k1").GetLength(), 248);
    EXPECT_EQ(l->GetValue("k2").GetLength(), 42);
}

TEST_F(ObjectParserTest, ParseFileIntoFillsOneDefinition)
{
    TempFolder::Write(folder / "props.ods", std::string("set speed 5\ncolor green\n"));
    std::string path = root + "props.ods";

    // A file of bare pairs with no OBJECT header fills a new definition, which the caller deletes;
    // nothing is left open.
    YObjectDef* fresh = parser.ParseFileInto(path.c_str(), nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetInt("speed"), 5);
    EXPECT_EQ(parser.GetCurrent(), nullptr);
    delete fresh;

    // A base that does not exist gives null and a message naming the full path.
    EXPECT_EQ(parser.ParseFileInto(path.c_str(), nullptr, "Vehicle"), nullptr);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Script Error: " + path + "\nBase class not found: Vehicle\n");

    Lines({"OBJECT Vehicle", "{", "wheels 4", "}"});
    // The base is found without regard to case; its pairs are copied and the file's pairs added,
    // and the result has the base but no parent.
    YObjectDef* car = parser.ParseFileInto(path.c_str(), nullptr, "vehicle");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetInt("wheels"), 4);
    EXPECT_EQ(S(CString((const char*)car->GetValue("color"))), "green");
    EXPECT_EQ(car->GetBase(), definitions.Find("Vehicle"));
    EXPECT_EQ(car->GetParent(), nullptr);
    delete car;

    YObjectDef own;
    EXPECT_TRUE(own.LoadScript(path.c_str(), &parser));
    EXPECT_EQ(own.GetInt("speed"), 5);
    // Neither ParseFileInto nor LoadScript adds to the list; only Vehicle is in it.
    EXPECT_EQ(definitions.GetCount(), 1);
}

TEST_F(ObjectParserTest, ParseFileIntoLeavesNothingOpenBehind)
{
    // The file ends inside a nested OBJECT: the half-read child is dropped,
    // and neither the target nor the child stays on the parser's stack.
    TempFolder::Write(folder / "open.ods", std::string("speed 5\nOBJECT Chi\n{\nx 1\nOBJECT Grand\n{\n"));
    std::string path = root + "open.ods";

    // Outer stays open across the ParseFileInto call.
    Lines({"OBJECT Outer", "{", "a 1"});
    YObjectDef* outer = parser.GetCurrent();
    YObjectDef* filled = parser.ParseFileInto(path.c_str(), nullptr);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->GetInt("speed"), 5);
    EXPECT_TRUE(filled->GetChildren().IsEmpty());
    delete filled;

    // What was open before goes on where it was.
    EXPECT_EQ(parser.GetCurrent(), outer);
    // The remaining lines continue Outer, add Inner as its child and close it, then define Later
    // at top level.
    Lines({"b 2", "OBJECT Inner", "{", "}", "}", "OBJECT Later", "{", "}"});
    YObjectDef* found = definitions.Find("Outer");
    ASSERT_EQ(found, outer);
    EXPECT_EQ(found->GetInt("b"), 2);
    EXPECT_NE(found->GetChildren().Find("Inner"), nullptr);
    EXPECT_NE(definitions.Find("Later"), nullptr);
    EXPECT_EQ(parser.GetCurrent(), nullptr);
    EXPECT_EQ(parser.GetState(), 0);
}

TEST_F(ObjectParserTest, DefinitionsWriteBackAndReadAgain)
{
    Lines({"OBJECT Toy", "{", "mass 2", "OBJECT Part", "{", "set name \"left wing\"", "}", "}", "OBJECT Ball:Toy",
           "{", "}"});
    std::string saved = folder / "saved.ods";
    // Save writes ToScript's text with each LF turned into CR LF.
    parser.Save(saved.c_str());
    std::string text = TempFolder::ReadText(saved);
    std::string expected = S(parser.ToScript());
    std::string crlf;
    for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(text, crlf);

    YObjectDefList again;
    YObjectParser reader;
    reader.SetDefinitionList(&again);
    // Reading the saved file back in another parser gives the same script.
    reader.Include((root + "saved.ods").c_str());
    EXPECT_EQ(S(again.ToScript()), expected);
    again.DeleteAll();
}

TEST(ObjectParserLifetime, OpenDefinitionsAreFreedWithTheParser)
{
    YObjectDefList definitions;
    {
        YObjectParser parser;
        parser.SetDefinitionList(&definitions);
        // Outer and Inner are still open when the parser is destroyed.
        for (const char* line : {"OBJECT Outer", "{", "OBJECT Inner", "{", "x 1"}) parser.ParseLine(line);
        EXPECT_NE(parser.GetCurrent(), nullptr);
    }
    // An open definition had not yet reached the list, and the parser's destruction freed it.
    EXPECT_TRUE(definitions.IsEmpty());
}

TEST(ObjectParserLifetime, AReopenedChildIsNotTouchedAfterItsParentIsFreed)
{
    struct Case {
        std::vector<const char*> lines;
    } cases[] = {
        {{"OBJECT X", "{", "OBJECT Chi", "{", "}", "OBJECT Chi"}},
        {{"OBJECT X", "{", "OBJECT Chi", "{", "}", "OBJECT Chi", "{", "OBJECT Deeper", "{"}},
        {{"OBJECT X", "{", "OBJECT Chi", "{", "OBJECT G", "{", "}", "}", "OBJECT Chi", "{", "OBJECT G", "{"}},
    };
    for (const Case& c : cases) {
        YObjectDefList definitions;
        {
            YObjectParser parser;
            parser.SetDefinitionList(&definitions);
            for (const char* line : c.lines) parser.ParseLine(line);
            EXPECT_NE(parser.GetCurrent(), nullptr);
        }
        EXPECT_TRUE(definitions.IsEmpty());
    }
}

}  // namespace
