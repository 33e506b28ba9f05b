// Script files and their sections read into a caller's buffer: line ends,
// comments, sections, includes and their depth, long lines, buffers too
// small and missing files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "OpenCount.h"
#include "ScratchFolder.h"
#include "WorkGrowth.h"
#include "gui/ReadScriptFile.h"
#include "platform/win32.h"

namespace {

// The tests compare getcwd with the scratch folder's path, which relies on Enter making that
// folder current; relative script names below resolve there.
class ScriptFile : public ::testing::Test {
protected:
    // The reader's answer and the text left in a buffer of that size.
    std::pair<int, std::string> File(const char* name, int size = 4096, bool strip = true)
    {
        // The buffer is filled with 'x' and the reader is told size, one byte less than the
        // buffer, so the returned string ends only at a terminator the reader wrote.
        std::vector<char> buffer(static_cast<size_t>(size) + 1, 'x');
        int result = ReadScriptFile(name, buffer.data(), size, strip);
        return {result, std::string(buffer.data())};
    }
    std::pair<int, std::string> Section(const char* name, const char* section, int size = 4096, bool strip = true)
    {
        std::vector<char> buffer(static_cast<size_t>(size) + 1, 'x');
        int result = ReadScriptSection(name, section, buffer.data(), size, strip);
        return {result, std::string(buffer.data())};
    }

    ScratchFolder m_scratch{ScratchFolder::Enter};
};

// Sections in this text: "intro text" has its closing brace on the next line and so is empty.
// "main" closes on its own last button line, and "options" opens its brace on the line after its
// name. The two comment lines hold braces but start no section. "MAIN" repeats "main" in other
// case, "same" opens and closes on one line, and "open" is never closed.
const char* const Screens =
    "intro text {\n"  // never closed before "main": its "}" is the line after
    "}\n"
    "main {\n"
    " button(start)\n"
    " button(quit) }\n"
    "options\n"
    "{ slider(volume)\n"
    "}\n"
    "// comment { not a section\n"
    "   // indented { neither\n"
    "MAIN {\n"
    " second\n"
    "}\n"
    "same {line}\n"
    "open {\n"
    " never closed\n";

}  // namespace

TEST_F(ScriptFile, LinesJoinWithoutTheirEndsWhateverEndsThem)
{
    const std::string longLine(5000, 'w');
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    // Line ends are dropped and lines are joined with nothing between them. In the comment case "a
    // // one" keeps "a ", "// two" keeps nothing and "  b//three" keeps "  b", which gives "a
    // b". The 5000- and 2046-byte lines show that long lines are not split or cut.
    const Case cases[] = {
        {"CR LF", "img(a)\r\nimg(b)\r\n", "img(a)img(b)"},
        {"LF only keeps every last character", "img(a)\nimg(b)\n", "img(a)img(b)"},
        {"a CR inside a line stays", "a\rb\n", "a\rb"},
        {"empty LF lines end lines", "a\n\n\nb\n", "ab"},
        {"empty CR LF lines", "a\r\n\r\nb\r\n", "ab"},
        {"a last line without a line feed is kept", "a\nb", "ab"},
        {"comments are cut", "a // one\n// two\n  b//three\n", "a   b"},
        {"long lines arrive whole", longLine + "\nnext\n", longLine + "next"},
        {"a line of 2046 bytes", std::string(2046, 'q') + "\r\nz\r\n", std::string(2046, 'q') + "z"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_scratch.Write("s.scr", c.bytes);
        // A larger buffer than the default so that the 5000-byte line fits.
        EXPECT_EQ(std::make_pair(int(ScriptRead), c.text), File("s.scr", 8192));
    }
}

TEST_F(ScriptFile, CommentsStayWhenNotStripped)
{
    m_scratch.Write("s.scr", "a // one\nb\n");
    // With strip false the comment text stays and the lines are still joined without their ends.
    EXPECT_EQ(std::make_pair(int(ScriptRead), std::string("a // oneb")), File("s.scr", 100, false));
}

TEST_F(ScriptFile, FilesFoundByNameOrAnyExtensionElseEmpty)
{
    m_scratch.Write("menus/Only.lay", "from the fallback\n");
    struct Case {
        const char* name;
        int result;
        const char* text;
    };
    // Names match whatever their case or separator, and a name without an extension matches any
    // extension; the wrong extension or a missing file gives ScriptRead with an empty text, not an
    // error.
    const Case cases[] = {
        {"menus\\only.lay", ScriptRead, "from the fallback"},
        {"MENUS/ONLY", ScriptRead, "from the fallback"},
        {"menus\\only.scr", ScriptRead, ""},
        {"missing.scr", ScriptRead, ""},
        {"", ScriptRead, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::make_pair(c.result, std::string(c.text)), File(c.name));
    }
}

TEST_F(ScriptFile, TooSmallABufferKeepsTheLinesThatFitted)
{
    // A line goes in while the room left is more than its length plus one.
    m_scratch.Write("s.scr", "abc\ndef\n");
    struct Case {
        int size;
        int result;
        const char* text;
    };
    // Lines are 3 bytes. With size 8, "abc" goes in because 8 > 4, leaving 5, and "def" because 5
    // > 4. With size 7, 4 is left after "abc" and is not more than 4, so the answer is
    // ScriptBufferTooSmall with "abc". With size 4 not even the first line fits.
    const Case cases[] = {
        {8, ScriptRead, "abcdef"},
        {7, ScriptBufferTooSmall, "abc"},
        {5, ScriptBufferTooSmall, "abc"},
        {4, ScriptBufferTooSmall, ""},
        {1, ScriptBufferTooSmall, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(std::make_pair(c.result, std::string(c.text)), File("s.scr", c.size));
    }
    // A size of 0 is refused without writing even a terminator, so the one byte keeps its 'x'.
    std::vector<char> none(1, 'x');
    EXPECT_EQ(ScriptBufferTooSmall, ReadScriptFile("s.scr", none.data(), 0, true));
    EXPECT_EQ('x', none[0]);
}

TEST_F(ScriptFile, SectionsByNameWhereverTheirBraceStands)
{
    m_scratch.Write("screens.scr", Screens);
    struct Case {
        const char* section;
        int result;
        const char* text;
    };
    // Names match whatever their case, so "Options" finds options, and "main" gets the first of
    // main and MAIN. The text of an unclosed section is left in the buffer although the section
    // counts as missing.
    const Case cases[] = {
        {"main", ScriptRead, " button(start) button(quit) "},
        {"Options", ScriptRead, " slider(volume)"},
        {"same", ScriptRead, "line"},
        {"intro text", ScriptRead, ""},
        {"comment", ScriptSectionMissing, ""},
        {"indented", ScriptSectionMissing, ""},
        {"open", ScriptSectionMissing, " never closed"},
        {"missing", ScriptSectionMissing, ""},
        {"", ScriptSectionMissing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(std::make_pair(c.result, std::string(c.text)), Section("screens.scr", c.section));
    }
    // For a missing file a section read answers like a whole-file read: ScriptRead and no text.
    EXPECT_EQ(std::make_pair(int(ScriptRead), std::string()), Section("missing.scr", "main"));
    EXPECT_EQ(ScriptSectionMissing, Section("screens.scr", nullptr).first);
    // A 20-byte buffer takes " button(start)", 14 bytes; the next line of 14 bytes no longer fits,
    // since 6 left is not more than 15.
    EXPECT_EQ(std::make_pair(int(ScriptBufferTooSmall), std::string(" button(start)")),
              Section("screens.scr", "main", 20));
}

TEST_F(ScriptFile, SectionsOfLFOnlyFilesAndLongLines)
{
    const std::string wide(3000, 'k');
    m_scratch.Write("lf.scr", "a {\nimg(x)\n\nimg(y)\n}\nb {\n" + wide + "\n}\n");
    // An LF-only file yields its sections like a CR LF one, and an empty line inside a section
    // adds nothing.
    EXPECT_EQ(std::make_pair(int(ScriptRead), std::string("img(x)img(y)")), Section("lf.scr", "a"));
    EXPECT_EQ(std::make_pair(int(ScriptRead), wide), Section("lf.scr", "b", 8192));
}

TEST_F(ScriptFile, IncludesSpliceFilesAndSectionsFromTheIncludingFolder)
{
    // The text before an #include on the same line ("head(1)") does not appear in the result. A
    // section missing from an included file stops the section with ScriptIncludeMissing and no
    // text, while a missing included file is skipped and reading goes on.
    m_scratch.Write("screens/main.scr", "main {\n"
                                        " head(1) #include parts/common.scr:head\n"
                                        "#include parts/whole.scr\n"
                                        " tail\n"
                                        "}\n"
                                        "broken {\n#include parts/common.scr:nothing\n}\n"
                                        "absent {\n#include parts/absent.scr\n x\n}\n");
    m_scratch.Write("screens/parts/common.scr", "head {\n img(head) // cut\n}\n");
    m_scratch.Write("screens/parts/whole.scr", " w1\n w2\n");
    // Names that only the current folder would find are not taken from it.
    m_scratch.Write("parts/whole.scr", " wrong\n");

    struct Case {
        const char* section;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {"main", ScriptRead, " img(head) w1 w2 tail"},
        {"broken", ScriptIncludeMissing, ""},
        {"absent", ScriptRead, " x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(std::make_pair(c.result, std::string(c.text)), Section("screens/main.scr", c.section));
    }
    m_scratch.Write("top.scr", "#include screens/parts/whole.scr\n");
    // A file at the top of the scratch folder includes from there, so the same path finds the file
    // under screens.
    EXPECT_EQ(std::make_pair(int(ScriptRead), std::string(" w1 w2")), File("top.scr"));
    char here[4096];
    // Reading includes from other folders leaves the current directory where it was.
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    EXPECT_EQ(m_scratch.Path(), std::string(here));
}

TEST_F(ScriptFile, IncludesStopAtTheirDepthLimitWithAMessage)
{
    // inc0 includes inc1 ... up to incN, which holds the text.
    auto chain = [&](int levels) {
        for (int i = 0; i < levels; ++i)
            m_scratch.Write("inc" + std::to_string(i) + ".scr", "#include inc" + std::to_string(i + 1) + ".scr\n");
        m_scratch.Write("inc" + std::to_string(levels) + ".scr", "deep\n");
    };
    // A chain exactly ScriptMaxIncludeDepth includes long still reads to the end; one more level
    // fails, and the failure shows one message box.
    chain(ScriptMaxIncludeDepth);
    EXPECT_EQ(std::make_pair(int(ScriptRead), std::string("deep")), File("inc0.scr"));

    chain(ScriptMaxIncludeDepth + 1);
    const int shown = platform::MessageBoxCount();
    EXPECT_EQ(ScriptIncludeFailed, File("inc0.scr").first);
    EXPECT_EQ(shown + 1, platform::MessageBoxCount());

    // A section that includes itself recurses until it reaches the depth limit.
    m_scratch.Write("self.scr", "a {\n#include self.scr:a\n}\n");
    EXPECT_EQ(ScriptIncludeFailed, Section("self.scr", "a").first);
    // Including a line with no include gives nothing, and no error.
    std::vector<char> buffer(16, 'x');
    // A line with no include is read as nothing: ScriptRead, with only a terminator written.
    EXPECT_EQ(ScriptRead, ReadIncludedFile("self.scr", "no include here", buffer.data(), 16, true));
    EXPECT_EQ('\0', buffer[0]);
}

// Sections that each include the next eight times: 8^8 reads of the file
// if nothing bounded them. A header included many times still reads.
TEST_F(ScriptFile, IncludesRepeatingEachOtherEndWithinTheirFilesTextTimesAFactor)
{
    // Each section s0 to s(depth-1) includes the next one eight times, so unbounded reading would
    // grow eightfold per level while the file stays small.
    std::string common;
    for (int level = 0; level < ScriptMaxIncludeDepth; ++level) {
        common += "s" + std::to_string(level) + " {\n";
        for (int i = 0; i < 8; ++i) common += "#include common.scr:s" + std::to_string(level + 1) + "\n";
        common += "}\n";
    }
    common += "s" + std::to_string(ScriptMaxIncludeDepth) + " {\nx\n}\n";
    m_scratch.Write("common.scr", common);
    ASSERT_GT(common.size(), 1500u);
    // The reference: as much text as the includes may read, in one file.
    m_scratch.Write("flat.scr", "s0 {\n" + std::string(common.size() * ScriptIncludeWork, 'x') + "\n}\n");
    const int shown = platform::MessageBoxCount();
    int result = 0;
    std::vector<char> buffer(1 << 20);
    // Compare times the include read against the flat one; the ratio tells whether the includes
    // stopped near their bound.
    const double growth = work_growth::Compare(
        [&] { result = ReadScriptSection("common.scr", "s0", buffer.data(), int(buffer.size()), true); },
        [&] { ReadScriptSection("flat.scr", "s0", buffer.data(), int(buffer.size()), true); });
    EXPECT_EQ(ScriptIncludeFailed, result);
    // About 9: an included line costs more than a plain one; reading on to
    // twice the bound would pass 18.
    EXPECT_TRUE(work_growth::Below(growth, 15))
        << "the includes read on past their files' text times " << int(ScriptIncludeWork);
    // Reaching the bound fails the read and shows one message, not one per include still pending.
    EXPECT_EQ(shown + 1, platform::MessageBoxCount()) << "said once";

    // Forty buttons of one header: read whole.
    std::string page = "page {\n";
    for (int i = 0; i < 40; ++i) page += "#include parts.scr:button\n";
    page += "}\n";
    m_scratch.Write("page.scr", page);
    // Forty includes of a small header section, next to a 500-byte section that is not included,
    // stay within the bound, so the page reads whole with forty b's.
    m_scratch.Write("parts.scr", "other { " + std::string(500, 'o') + " }\nbutton { b }\n");
    const auto read = Section("page.scr", "page");
    EXPECT_EQ(ScriptRead, read.first);
    EXPECT_EQ(40, std::count(read.second.begin(), read.second.end(), 'b'));
}

// Each include used to zero a scratch buffer as large as its caller's:
// 100,000 includes into a 16 MB buffer took minutes, 10,000 into 64 MB a
// minute. The same page read into a buffer a thousand times larger is the
// same work.
TEST_F(ScriptFile, ManyIncludesIntoALargeBufferReadInTimeProportionalToTheirText)
{
    const int includes = 1000;
    // 64 KiB and 64 MiB, a factor of 1024 between the buffers that Ratio compares.
    const int small = 64 << 10, large = 64 << 20;
    m_scratch.Write("empty.scr", "");
    m_scratch.Write("one.scr", "a\n");
    m_scratch.Write("parts.scr", "b {\n#include one.scr\n}\n");
    const struct {
        const char* what;
        const char* line;
        std::string text;
    } rows[] = {
        {"an empty file", "#include empty.scr\n", ""},
        {"a file of one line", "#include one.scr\n", std::string(includes, 'a')},
        {"a section that includes again", "#include parts.scr:b\n", std::string(includes, 'a')},
    };
    // One byte more than the larger size, so the terminator fits when the reader is told the full
    // 64 MiB.
    std::vector<char> buffer(static_cast<size_t>(large) + 1, 'x');
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string page;
        for (int i = 0; i < includes; ++i) page += row.line;
        m_scratch.Write("page.scr", page);
        int result = 0;
        // Ratio runs the same read with the small and the large size; a growth below 2 means the
        // work does not follow the buffer's size.
        const double growth = work_growth::Ratio(
            [&](int size) { result = ReadScriptFile("page.scr", buffer.data(), size, true); }, small, large);
        EXPECT_TRUE(work_growth::Below(growth, 2)) << "the includes' work grows with the buffer";
        EXPECT_EQ(std::make_pair(int(ScriptRead), row.text), std::make_pair(result, std::string(buffer.data())));
    }
}

TEST_F(ScriptFile, LinesComeWholeAndTheLastWithoutItsLineFeed)
{
    // The line reader drops CR LF and LF alike, keeps the empty line and returns the last line
    // although no line feed ends it.
    m_scratch.Write("l.txt", "one\r\n\ntwo\nthree");
    CFile file;
    CString path, line;
    // "L" finds l.txt whatever the case and with any extension.
    ASSERT_TRUE(FindScriptFile("L", file, path));
    std::vector<std::string> lines;
    while (ReadScriptLine(file, line)) lines.push_back((const char*)line);
    EXPECT_EQ((std::vector<std::string>{"one", "", "two", "three"}), lines);
    // After the last line a further read fails and leaves the line empty.
    EXPECT_FALSE(ReadScriptLine(file, line));
    EXPECT_TRUE(line.IsEmpty());
}

// Read whole or line by line, a name finds and opens the same file: one
// the rule refuses is refused both ways, never traded for another file that
// matches the name with an extension.
TEST_F(ScriptFile, TheLineReaderOpensWhatTheWholeReaderOpens)
{
    // "menu" names a pipe exactly, and menu.scr also exists: the pipe is refused both as a whole
    // file and by FindScriptFile, and neither falls back to menu.scr.
    ASSERT_EQ(0, mkfifo((m_scratch / "menu").c_str(), 0644));
    m_scratch.Write("menu.scr", "other\n");
    m_scratch.Write("plain.scr", "plain\n");
    CFile file;
    CString path, line;
    EXPECT_EQ(ScriptSectionMissing, File("menu").first);
    EXPECT_FALSE(FindScriptFile("menu", file, path)) << (const char*)path;
    EXPECT_EQ(ScriptRead, File("plain").first);
    ASSERT_TRUE(FindScriptFile("plain", file, path));
    ASSERT_TRUE(ReadScriptLine(file, line));
    EXPECT_STREQ("plain", line);
}

// A file past the limit is refused before it is read, a pipe or a device
// before anything waits on it; said once, and no more while the file is
// the same. The limit itself reads.
TEST_F(ScriptFile, OnlyRegularFilesUpToTheLimitAreReadAndARefusalIsSaidOnce)
{
    // past.scr is one byte over ScriptFileLimit, sparse.scr reports 4 GiB without holding data,
    // and limit.scr is exactly ScriptFileLimit bytes: limit-1 x's and a line feed.
    m_scratch.Write("past.scr", "");
    std::filesystem::resize_file(m_scratch / "past.scr", uintmax_t(ScriptFileLimit) + 1);
    m_scratch.Write("sparse.scr", "");
    std::filesystem::resize_file(m_scratch / "sparse.scr", uintmax_t(4) << 30);
    m_scratch.Write("limit.scr", std::string(ScriptFileLimit - 1, 'x') + "\n");
    ASSERT_EQ(0, mkfifo((m_scratch / "fifo.scr").c_str(), 0644));
    // Each section puts a line on either side of its include, to show what reading does when the
    // include is refused.
    m_scratch.Write("page.scr", "past {\n a\n#include past.scr\n b\n}\n"
                                "sparse {\n a\n#include sparse.scr:s\n b\n}\n"
                                "zero {\n a\n#include /dev/zero\n b\n}\n"
                                "fifo {\n a\n#include fifo.scr:s\n b\n}\n");
    const struct {
        const char* what;
        std::function<int()> read;
        int result;
        const char* said;  // the message's end, "" for none
    } rows[] = {
        {"a file one byte past the limit", [&] { return File("past.scr").first; }, ScriptFileTooLarge,
         "/past.scr is too large (16777217 bytes, at most 16777216)."},
        {"its section", [&] { return Section("past.scr", "s").first; }, ScriptFileTooLarge, ""},
        {"its include", [&] { return Section("page.scr", "past").first; }, ScriptFileTooLarge, ""},
        {"a sparse file of 4 GB included", [&] { return Section("page.scr", "sparse").first; }, ScriptFileTooLarge,
         "/sparse.scr is too large (4294967296 bytes, at most 16777216)."},
        {"a file at the limit", [&] { return File("limit.scr", ScriptFileLimit + 1).first; }, ScriptRead, ""},
        {"/dev/zero", [&] { return File("/dev/zero").first; }, ScriptSectionMissing,
         "Layout script file /dev/zero is not a regular file."},
        {"/dev/zero included", [&] { return Section("page.scr", "zero").first; }, ScriptIncludeMissing, ""},
        {"a pipe", [&] { return File("fifo.scr").first; }, ScriptSectionMissing, "/fifo.scr is not a regular file."},
        {"a pipe's section included", [&] { return Section("page.scr", "fifo").first; }, ScriptIncludeMissing, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int shown = platform::MessageBoxCount();
        EXPECT_EQ(row.result, row.read());
        const std::string said = row.said;
        EXPECT_EQ(shown + (said.empty() ? 0 : 1), platform::MessageBoxCount());
        if (!said.empty()) {
            const std::string last = platform::LastMessageBox();
            // Only the message's end is compared, since its start carries the scratch folder's
            // absolute path.
            EXPECT_EQ(said, last.substr(last.size() - std::min(last.size(), said.size())));
        }
    }
    // Nor does a line reader get them.
    CFile file;
    CString path;
    // FindScriptFile refuses the same files that the whole reader refuses, and takes the file at
    // the limit.
    for (const char* name : {"past.scr", "fifo.scr", "/dev/zero"}) EXPECT_FALSE(FindScriptFile(name, file, path)) << name;
    EXPECT_TRUE(FindScriptFile("limit.scr", file, path));
    // Changed, the file is looked at again.
    std::filesystem::resize_file(m_scratch / "past.scr", uintmax_t(ScriptFileLimit) + 2);
    const int shown = platform::MessageBoxCount();
    EXPECT_EQ(ScriptFileTooLarge, File("past.scr").first);
    EXPECT_EQ(shown + 1, platform::MessageBoxCount());
}

// The section stops at an include that finds nothing, and the log says so
// once however often the section is read.
TEST_F(ScriptFile, AMissingIncludeIsSaidOnceInTheLog)
{
    m_scratch.Write("parts.scr", "a {\n x\n}\n");
    m_scratch.Write("page.scr", "file {\n a\n#include nothere.scr:B\n b\n}\n"
                                "section {\n a\n#include parts.scr:B\n b\n}\n");
    const struct {
        const char* section;
        int result;
        const char* text;
        const char* logged;
    } rows[] = {
        {"file", ScriptRead, " a b", "page.scr: #include nothere.scr:B not found"},
        {"section", ScriptIncludeMissing, " a", "page.scr: #include parts.scr:B not found"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.section);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::make_pair(row.result, std::string(row.text)), Section("page.scr", row.section));
    }
    // The lines name the including file by its path.
    std::ifstream in(m_scratch / "Debug.log", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(2u, lines.size());
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ("Layout script " + m_scratch.Path() + "/" + rows[i].logged + "\r", lines[i]);
}

// Reads under one hold open each file once, however often they read it;
// a file changed in between is read again.
TEST_F(ScriptFile, ReadsUnderOneHoldOpenEachFileOnce)
{
    OpenCount opens(m_scratch.Path());
    ASSERT_TRUE(opens.Works());
    m_scratch.Write("common.scr", "head {\n h\n}\n");
    m_scratch.Write("page.scr", "one {\n#include common.scr:head\n 1\n}\ntwo {\n#include common.scr:head\n 2\n}\n");
    // Calling Of once before the reads makes the checks after the hold see only the opens made
    // under it.
    opens.Of("page.scr");
    opens.Of("common.scr");
    {
        // While the hold lives, repeated reads of the same files at several buffer sizes open each
        // file once.
        ScriptTextHold hold;
        for (int size : {4, 8, 4096}) {
            Section("page.scr", "one", size);
            Section("page.scr", "two", size);
            File("page.scr", size);
        }
        EXPECT_EQ(std::make_pair(int(ScriptRead), std::string(" h 2")), Section("page.scr", "two"));
    }
    EXPECT_EQ(1, opens.Of("page.scr"));
    EXPECT_EQ(1, opens.Of("common.scr"));
    // Rewritten after the hold, common.scr is opened once more and its new text is read.
    m_scratch.Write("common.scr", "head {\n changed\n}\n");
    opens.Of("common.scr");
    EXPECT_EQ(std::make_pair(int(ScriptRead), std::string(" changed 1")), Section("page.scr", "one"));
    EXPECT_EQ(1, opens.Of("common.scr"));
}

// The work limit's message names the file with the host's separators.
TEST_F(ScriptFile, TheWorkLimitNamesTheFileWithSlashes)
{
    // Each level includes the next eight times.
    std::string fan;
    // Five levels each including the next eight times: s5 would be read 8^5 = 32768 times without
    // the work limit.
    for (int level = 0; level < 5; ++level) {
        fan += "s" + std::to_string(level) + " {\n";
        for (int i = 0; i < 8; ++i) fan += "#include g6.scr:s" + std::to_string(level + 1) + "\n";
        fan += "}\n";
    }
    fan += "s5 {\n x\n}\n";
    m_scratch.Write("fan8/g6.scr", fan);
    // The include names the folder with a backslash; the message must name the file with the
    // host's slashes only.
    m_scratch.Write("top.scr", "top {\n#include fan8\\g6.scr:s0\n}\n");
    const int shown = platform::MessageBoxCount();
    EXPECT_EQ(ScriptIncludeFailed, Section("top.scr", "top", 1 << 20).first);
    ASSERT_EQ(shown + 1, platform::MessageBoxCount());
    const std::string said = platform::LastMessageBox();
    EXPECT_NE(std::string::npos, said.find("read more than 64 times their files' text: " + m_scratch.Path() + "/fan8/g6.scr"))
        << said;
    EXPECT_EQ(std::string::npos, said.find('\\')) << said;
}
