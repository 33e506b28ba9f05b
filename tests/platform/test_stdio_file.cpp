/*
 * Exercises CStdioFile against files in a scratch folder. Each test writes or reads through the
 * class and checks the bytes on disk with Raw, or seeds them with Put. Text mode turns LF into CR
 * LF on write, and on read takes CR LF or LF as a line end and Ctrl-Z as the end of the text.
 * Binary mode passes bytes as they are. Other tests cover positions as file offsets, open
 * failures, names resolved without regard to case, write modes, use of the FILE stream itself, and
 * what happens to a stream passed in from outside.
 */
#include "platform/FilePath.h"
#include "platform/mfc.h"

#include <gtest/gtest.h>

#include "ScratchFolder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

class StdioFileTest : public ::testing::Test {
protected:
    // Relative names used by the tests resolve inside this folder, where Raw and Put also work.
    // m_root keeps its path for tests that build full paths or set the start folder.
    void SetUp() override { m_root = m_folder.Path(); }

    std::string Raw(const std::string& name) const { return m_folder.Read(name); }
    void Put(const std::string& name, const std::string& bytes) const { m_folder.Write(name, bytes); }
    // Every line ReadString(CString&) gives, checking that the end stays the end.
    static std::vector<std::string> Lines(CStdioFile& file)
    {
        std::vector<std::string> lines;
        CString line;
        while (file.ReadString(line)) lines.push_back(static_cast<LPCTSTR>(line));
        // After the loop, the failed ReadString must leave the line empty, and a second call must
        // fail too, so the end of the file stays the end.
        EXPECT_TRUE(line.IsEmpty());
        EXPECT_FALSE(file.ReadString(line));
        return lines;
    }

    ScratchFolder m_folder{ScratchFolder::Enter};
    std::string m_root;
};

TEST_F(StdioFileTest, TextModeWritesCrLf)
{
    struct Case {
        UINT type;
        const char* text;
        std::string bytes;
    };
    // Type 0 behaves as text mode. In text mode every LF gains a CR, even one that already follows
    // a CR, so "a\r\nb" is written as "a\r\r\nb".
    const Case cases[] = {
        {0, "one\ntwo\n", "one\r\ntwo\r\n"},
        {CFile::typeText, "one\ntwo\n", "one\r\ntwo\r\n"},
        {CFile::typeText, "a\r\nb", "a\r\r\nb"},  // as the run-time does
        {CFile::typeText, "\n\n", "\r\n\r\n"},
        {CFile::typeBinary, "one\ntwo\n", "one\ntwo\n"},
        {CFile::typeBinary, "a\r\nb", "a\r\nb"},
    };
    for (const Case& c : cases) {
        {
            CStdioFile file("out.txt", CFile::modeCreate | CFile::modeWrite | c.type);
            file.WriteString(c.text);
            // Length and position count bytes on disk, so "one\ntwo\n" in text mode reports 10,
            // not 8.
            EXPECT_EQ(file.GetLength(), c.bytes.size()) << c.text;
            EXPECT_EQ(file.GetPosition(), c.bytes.size()) << c.text;
            file.Close();
        }
        // The bytes are checked only after the inner scope has closed the file.
        EXPECT_EQ(Raw("out.txt"), c.bytes) << c.text;
    }
}

TEST_F(StdioFileTest, ReadStringAcceptsBothLineEnds)
{
    struct Case {
        UINT type;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::string longLine(1000, 'x');
    // Only LF or CR LF ends a line, so a lone CR stays inside it, and "\n\r\n" gives two empty
    // lines. In the boundary cases the CR is the 16384th byte and the LF the next. In binary mode
    // only LF ends a line, so a CR before it stays in the text and Ctrl-Z is an ordinary byte.
    const Case cases[] = {
        {CFile::typeText, "one\r\ntwo\r\n", {"one", "two"}},
        {CFile::typeText, "one\ntwo\n", {"one", "two"}},
        {CFile::typeText, "one\r\ntwo", {"one", "two"}},
        {CFile::typeText, "mixed\nline\r\nend", {"mixed", "line", "end"}},
        {CFile::typeText, "a\rb\r\n", {"a\rb"}},  // a lone CR is text
        {CFile::typeText, "\n\r\n", {"", ""}},
        {CFile::typeText, "", {}},
        {CFile::typeText, "x\r\n\x1Ahidden\r\n", {"x"}},  // Ctrl-Z ends the text
        {CFile::typeText, longLine + "\r\n" + longLine, {longLine, longLine}},
        // CR and LF on either side of a buffer boundary
        {CFile::typeText, std::string(16383, 'a') + "\r\nb", {std::string(16383, 'a'), "b"}},
        {CFile::typeText, std::string(16383, 'a') + "\rb\n", {std::string(16383, 'a') + "\rb"}},
        {CFile::typeBinary, "one\r\ntwo\n", {"one\r", "two"}},
        {CFile::typeBinary, "x\x1Ay", {"x\x1Ay"}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        Put("in.txt", cases[i].bytes);
        // The file is written as "in.txt" and opened as "IN.TXT", so the name resolves without
        // regard to case.
        CStdioFile file("IN.TXT", CFile::modeRead | cases[i].type);
        EXPECT_TRUE(Lines(file) == cases[i].lines) << "case " << i;
    }
}

TEST_F(StdioFileTest, ReadStringIntoABufferKeepsTheLineEnd)
{
    Put("in.txt", "abcdef\r\nxy\nz");
    CStdioFile file("in.txt", CFile::modeRead);
    // Each call fills at most 3 characters plus the terminator. "abcdef\r\n" gives "abc", then
    // "def", then the line end alone as "\n", because CR LF is read as LF. "xy\n" fits whole, and
    // the last line "z" has no end.
    const char* expected[] = {"abc", "def", "\n", "xy\n", "z"};
    char buffer[4];
    for (const char* part : expected) {
        ASSERT_EQ(file.ReadString(buffer, sizeof buffer), buffer);
        EXPECT_STREQ(buffer, part);
    }
    EXPECT_EQ(file.ReadString(buffer, sizeof buffer), nullptr);
    // A zero-size buffer gives null instead of reading.
    EXPECT_EQ(file.ReadString(buffer, 0), nullptr);
}

TEST_F(StdioFileTest, PositionsAreFileOffsets)
{
    Put("in.txt", "one\r\ntwo\r\nthree\n");
    CStdioFile file("in.txt", CFile::modeRead | CFile::typeText);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    // After "one\r\n" the position is 5, because it counts the CR that text mode hides.
    EXPECT_EQ(file.GetPosition(), 5u);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.Seek(5, CFile::begin), 5);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "two");
    // Seeking -6 from the end of the 16 bytes lands on 10, the start of "three\n".
    EXPECT_EQ(file.Seek(-6, CFile::end), 10);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "three");
    file.SeekToBegin();
    char bytes[8] = {};
    // Read asks for 7 characters and gets "one\ntwo". It consumes 8 bytes from disk because one CR
    // LF became LF, so the position is 8.
    EXPECT_EQ(file.Read(bytes, 7), 7u);  // text mode: "one\ntwo" from 8 bytes
    EXPECT_EQ(std::string(bytes, 7), "one\ntwo");
    EXPECT_EQ(file.GetPosition(), 8u);
    EXPECT_EQ(file.Seek(2, CFile::current), 10);
    EXPECT_EQ(file.GetLength(), 16u);

    // A seek before the start throws a CFileException pointer, and the catcher must Delete it.
    try {
        file.Seek(-1, CFile::begin);
        ADD_FAILURE() << "seeking before the start did not throw";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
}

TEST_F(StdioFileTest, OpenFailuresReportTheCause)
{
    struct Case {
        const char* name;
        UINT flags;
        int cause;
        LONG osError;
    };
    // A missing folder gives badPath for both a read and a create. A missing file in an existing
    // folder gives fileNotFound.
    const Case cases[] = {
        {"missing.txt", CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
        {"nowhere\\file.txt", CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
        {"nowhere\\file.txt", CFile::modeCreate | CFile::modeWrite, CFileException::badPath, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        CStdioFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.name, c.flags, &error)) << c.name;
        EXPECT_EQ(error.m_cause, c.cause) << c.name;
        EXPECT_EQ(error.m_lOsError, c.osError) << c.name;
        // The exception keeps the name as it was given, and a failed Open leaves no stream.
        EXPECT_STREQ(error.m_strFileName, c.name);
        EXPECT_EQ(file.m_pStream, nullptr);
        EXPECT_FALSE(file.Open(c.name, c.flags)) << c.name;  // no exception object: just FALSE

        bool thrown = false;
        // The constructor throws on failure, unlike Open.
        try {
            CStdioFile opened(c.name, c.flags);
        } catch (CFileException* e) {
            thrown = true;
            EXPECT_EQ(e->m_cause, c.cause) << c.name;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << c.name;
    }
}

TEST_F(StdioFileTest, NamesResolveWithoutCase)
{
    fs::create_directories(m_root + "/Maps");
    std::string oldStart = platform::GetStartFolder();
    // A leading backslash roots the name at the start folder, so the start folder is pointed at
    // the scratch folder here. It is restored whether or not the create throws.
    platform::SetStartFolder(m_root);
    try {
        CStdioFile file("\\maps\\Notes.TXT", CFile::modeCreate | CFile::modeWrite);
        file.WriteString("hello\n");
        file.Close();
    } catch (CException* e) {
        e->Delete();
        ADD_FAILURE() << "could not create the file";
    }
    platform::SetStartFolder(oldStart);
    // The existing "Maps" folder is used despite the lowercase "maps" in the name, while the new
    // file keeps the case of its own name.
    EXPECT_EQ(Raw("Maps/Notes.TXT"), "hello\r\n");
    CStdioFile file("MAPS\\notes.txt", CFile::modeRead);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "hello");
}

TEST_F(StdioFileTest, AppendModesWriteAtTheEnd)
{
    struct Case {
        UINT flags;
        std::string bytes;
    };
    // modeCreate with modeNoTruncate keeps the old bytes and writes after them, and so does plain
    // modeWrite. modeCreate alone truncates. modeReadWrite starts at offset 0 and overwrites
    // "old\r\n" with "new\r\n", which has the same length.
    const Case cases[] = {
        {CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, "old\r\nnew\r\n"},
        {CFile::modeWrite, "old\r\nnew\r\n"},
        {CFile::modeCreate | CFile::modeWrite, "new\r\n"},
        {CFile::modeReadWrite, "new\r\n"},  // overwrites from the start
    };
    for (const Case& c : cases) {
        Put("log.txt", "old\r\n");
        {
            CStdioFile file("log.txt", c.flags);
            file.WriteString("new\n");
            file.Close();
        }
        EXPECT_EQ(Raw("log.txt"), c.bytes) << c.flags;
    }
}

TEST_F(StdioFileTest, ReadingAndWritingTheSameFile)
{
    CStdioFile file("rw.txt", CFile::modeCreate | CFile::modeReadWrite);
    file.WriteString("first\nsecond\n");
    file.SeekToBegin();
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "first");
    // This write replaces "second\r\n" with "SECOND\r\n", which has the same size, so the file
    // does not grow.
    file.WriteString("SECOND\n");  // goes where reading stopped
    file.SeekToBegin();
    EXPECT_EQ(Lines(file), (std::vector<std::string>{"first", "SECOND"}));
    // A length of 7 keeps "first\r\n" and drops the rest.
    file.SetLength(7);
    file.SeekToBegin();
    EXPECT_EQ(Lines(file), (std::vector<std::string>{"first"}));
    file.Close();
    EXPECT_EQ(Raw("rw.txt"), "first\r\n");
}

TEST_F(StdioFileTest, StdioStreamSharesTheTranslation)
{
    {
        CStdioFile file("s.txt", CFile::modeCreate | CFile::modeWrite);
        file.WriteString("a\n");
        ASSERT_NE(file.m_pStream, nullptr);
        // fprintf on the same stream also gets CR LF, and writes through both paths land in order.
        // ftell counts 3 + 6 + 2 = 11 bytes.
        fprintf(file.m_pStream, "x=%d\n", 5);
        file.WriteString("b\n");
        EXPECT_EQ(ftell(file.m_pStream), 11);
        file.Close();
    }
    EXPECT_EQ(Raw("s.txt"), "a\r\nx=5\r\nb\r\n");
    CStdioFile file("s.txt", CFile::modeRead);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    char buffer[32];
    // fgets goes on from where ReadString stopped and returns the line with its end turned into
    // LF.
    ASSERT_NE(fgets(buffer, sizeof buffer, file.m_pStream), nullptr);
    EXPECT_STREQ(buffer, "x=5\n");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "b");
}

TEST_F(StdioFileTest, BinaryModePassesEveryByte)
{
    std::string bytes;
    // All 256 byte values, including Ctrl-Z, followed by CR and LF in both orders.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += "\r\n\n\r";
    {
        CStdioFile file("bin.dat", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
    }
    EXPECT_EQ(Raw("bin.dat"), bytes);
    CStdioFile file("bin.dat", CFile::modeRead | CFile::typeBinary);
    std::string back(bytes.size() + 10, '\0');
    // Asking for 10 bytes more than the file holds returns the real count, and a further read at
    // the end returns 0.
    EXPECT_EQ(file.Read(&back[0], static_cast<UINT>(back.size())), bytes.size());
    back.resize(bytes.size());
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(file.Read(&back[0], 1), 0u);
}

TEST_F(StdioFileTest, WrappedStreamStaysOpenAfterTheObject)
{
    FILE* stream = fopen((m_root + "/wrapped.txt").c_str(), "w+");
    ASSERT_NE(stream, nullptr);
    {
        // A stream passed in is not closed when the object is destroyed, so the outer code can
        // keep using it.
        CStdioFile file(stream);
        EXPECT_EQ(file.m_pStream, stream);
        file.WriteString("line\n");
    }
    fputs("more\n", stream);  // still open
    rewind(stream);
    {
        CStdioFile file(stream);
        CString line;
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_STREQ(line, "line");
        file.Close();  // Close does close it
        EXPECT_EQ(file.m_pStream, nullptr);
    }
    // No CR appears, so lines written through the wrapped stream stay as LF.
    EXPECT_EQ(Raw("wrapped.txt"), "line\nmore\n");
}

TEST_F(StdioFileTest, RuntimeClassIsAFile)
{
    CStdioFile file;
    // IsKindOf follows the run-time class chain, so a CStdioFile also counts as a CFile.
    EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CFile)));
    EXPECT_STREQ(file.GetRuntimeClass()->m_lpszClassName, "CStdioFile");
}

}  // namespace
