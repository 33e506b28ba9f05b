/*
 * Checks the CFile and CMemFile classes from platform/mfc.h against what callers rely on: how a
 * failed open reports its cause, how positions move under Write, Seek, Read and SetLength, how
 * read-only files read ahead in pieces, how names split, and how backslash paths resolve. The
 * CFile tests share the MfcFileTest fixture, whose SetUp makes a fresh temporary folder and whose
 * TearDown deletes it, so no test sees another's files. Failures of constructors, Seek, Write and
 * Remove arrive as thrown CFileException pointers, which each test catches and frees with Delete.
 * The CMemFile tests need no folder and run without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mfc.h"

namespace {

// A fresh folder per test, removed afterwards.
class MfcFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the six X's in place, so the template must be a writable array rather
        // than a string literal.
        char tmpl[] = "/tmp/rcv_mfcfile_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        m_dir = tmpl;
    }
    void TearDown() override
    {
        // The single quotes keep the shell from splitting the folder path.
        std::string cmd = "rm -rf '" + m_dir + "'";
        ASSERT_EQ(0, std::system(cmd.c_str()));
    }
    std::string Path(const char* name) const { return m_dir + "/" + name; }
    // An ASSERT inside this void helper only returns from the helper, not from the calling test.
    void MakeFile(const char* name, const std::string& bytes) const
    {
        FILE* f = std::fopen(Path(name).c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string m_dir;
};

TEST_F(MfcFileTest, OpenFailuresReportTheirCause)
{
    MakeFile("present.bin", "x");
    ASSERT_EQ(0, mkdir(Path("folder").c_str(), 0755));
    // The table separates fileNotFound, where only the last name is absent, from badPath, where a
    // parent is missing or is a plain file. A folder opened for reading gives accessDenied, and an
    // empty name counts as not found.
    struct Case {
        std::string name;
        UINT flags;
        int cause;
        LONG osError;
    } cases[] = {
        {Path("missing.bin"), CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
        {Path("nofolder/missing.bin"), CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
        {Path("nofolder/new.bin"), CFile::modeCreate | CFile::modeWrite, CFileException::badPath,
         ERROR_PATH_NOT_FOUND},
        {Path("present.bin/inner"), CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
        {Path("folder"), CFile::modeRead, CFileException::accessDenied, ERROR_ACCESS_DENIED},
        {"", CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.name.c_str(), c.flags, &error)) << c.name;
        EXPECT_EQ(c.cause, error.m_cause) << c.name;
        EXPECT_EQ(c.osError, error.m_lOsError) << c.name;
        EXPECT_STREQ(c.name.c_str(), static_cast<LPCTSTR>(error.m_strFileName));
        // A failed Open leaves the handle at hFileNull, so the same object can be opened again.
        EXPECT_EQ(static_cast<UINT>(CFile::hFileNull), file.m_hFile);
    }
    // Root ignores permission bits, so the mode-0 file would open; the check only runs for other
    // users.
    if (geteuid() != 0) {
        MakeFile("locked.bin", "x");
        ASSERT_EQ(0, chmod(Path("locked.bin").c_str(), 0));
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(Path("locked.bin").c_str(), CFile::modeRead, &error));
        EXPECT_EQ(CFileException::accessDenied, error.m_cause);
    }
}

TEST_F(MfcFileTest, ConstructorThrowsOnFailure)
{
    std::string name = Path("missing.bin");
    int cause = -1;
    // The constructor has no error argument, so failure can only show as a thrown exception. If
    // nothing is thrown, cause stays -1 and the final check fails.
    try {
        CFile file(name.c_str(), CFile::modeRead);
    } catch (CFileException* e) {
        cause = e->m_cause;
        EXPECT_STREQ(name.c_str(), static_cast<LPCTSTR>(e->m_strFileName));
        e->Delete();
    }
    EXPECT_EQ(CFileException::fileNotFound, cause);
}

TEST_F(MfcFileTest, WriteSeekReadAndLength)
{
    std::string name = Path("data.bin");
    {
        CFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write("0123456789", 10);
        EXPECT_EQ(10u, file.GetPosition());
        EXPECT_EQ(10u, file.GetLength());
        // Worked trace: after 10 bytes, Seek to 4 and write "ab" over "45", leaving the position
        // at 6. Seek(2, current) then gives 8, and Seek(-3, end) gives 7. SetLength(8) drops "89",
        // which leaves "0123ab67".
        EXPECT_EQ(4, file.Seek(4, CFile::begin));
        file.Write("ab", 2);
        EXPECT_EQ(8, file.Seek(2, CFile::current));
        EXPECT_EQ(7, file.Seek(-3, CFile::end));
        file.SetLength(8);
        EXPECT_EQ(8u, file.GetLength());
        file.Close();
        EXPECT_EQ(static_cast<UINT>(CFile::hFileNull), file.m_hFile);
    }
    CFile file(name.c_str(), CFile::modeRead | CFile::shareDenyNone);
    char buf[32] = {};
    EXPECT_EQ(8u, file.Read(buf, sizeof buf)) << "a short count at the end, no exception";
    EXPECT_STREQ("0123ab67", buf);
    EXPECT_EQ(0u, file.Read(buf, 4));
    file.SeekToBegin();
    EXPECT_EQ(3u, file.Read(buf, 3));
    // SeekToEnd returns the new position, which equals the length.
    EXPECT_EQ(8u, file.SeekToEnd());

    int cause = -1;
    try {
        // An absolute position below zero is refused rather than clamped to 0.
        file.Seek(-1, CFile::begin);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(CFileException::badSeek, cause);

    // Writing to a file opened for reading fails loudly.
    cause = -1;
    try {
        file.Write("x", 1);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(CFileException::accessDenied, cause);
}

// A file opened for reading only is read ahead in large pieces: reads and
// seeks across the pieces give the file's own bytes, and a seek past the
// 32-bit positions is refused rather than cut short.
TEST_F(MfcFileTest, ReadOnlyFilesReadTheirBytesAcrossEveryPiece)
{
    std::string bytes(200000, '\0');
    // The pattern changes every byte and drifts every 251 bytes, so a read that lands at the wrong
    // offset is unlikely to match.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
    MakeFile("big.bin", bytes);
    CFile file(Path("big.bin").c_str(), CFile::modeRead);
    EXPECT_EQ(bytes.size(), file.GetLength());
    // Each step seeks, then reads count bytes, and position is the absolute start that the seek
    // must return.
    const struct {
        LONG offset;
        UINT from, count;
        DWORD position;  // where the read starts
    } steps[] = {
        {0, CFile::begin, 10, 0},
        {65530, CFile::begin, 20, 65530},      // across the first piece's end
        {-5, CFile::current, 3, 65545},        // back into the piece just read
        {-100, CFile::end, 500, 199900},       // short at the end
        {1000, CFile::begin, 150000, 1000},    // larger than a piece
        {-140000, CFile::current, 64, 11000},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.position);
        EXPECT_EQ(LONG(s.position), file.Seek(s.offset, s.from));
        std::string got(s.count, '\0');
        const UINT n = file.Read(&got[0], s.count);
        // Worked numbers: the -5 step starts at 65530+20-5 = 65545. The step from the end expects
        // min(500, 200000-199900) = 100 bytes. The last step starts at 1000+150000-140000 = 11000.
        const UINT expected = UINT(std::min<size_t>(s.count, bytes.size() - s.position));
        ASSERT_EQ(expected, n);
        EXPECT_EQ(bytes.substr(s.position, n), got.substr(0, n));
        EXPECT_EQ(s.position + n, file.GetPosition());
    }
    // 0x7FFFFFFF from the end would reach 200000+0x7FFFFFFF, beyond a LONG, so it must be refused
    // rather than wrapped.
    for (const auto& past : {std::make_pair(LONG(0x7FFFFFFF), UINT(CFile::end)), std::make_pair(LONG(-1), UINT(CFile::begin))}) {
        int cause = -1;
        try {
            file.Seek(past.first, past.second);
        } catch (CFileException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(CFileException::badSeek, cause) << past.first;
    }
    // A seek from the start up to 0x7FFFFFFF is accepted even past the length, and a read there
    // returns 0 bytes.
    EXPECT_EQ(LONG(0x7FFFFFFF), file.Seek(0x7FFFFFFF, CFile::begin));
    char c;
    EXPECT_EQ(0u, file.Read(&c, 1));
}

TEST_F(MfcFileTest, CreateTruncatesUnlessNoTruncate)
{
    MakeFile("keep.bin", "keep me");
    MakeFile("drop.bin", "drop me");
    // With modeNoTruncate the existing 7 bytes stay. Without it, modeCreate empties the existing
    // file.
    CFile keep(Path("keep.bin").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    EXPECT_EQ(7u, keep.GetLength());
    CFile drop(Path("drop.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    EXPECT_EQ(0u, drop.GetLength());
}

TEST_F(MfcFileTest, NamesRenameAndRemove)
{
    MakeFile("Old.Name.bin", "1");
    std::string from = Path("Old.Name.bin");
    CFile file(from.c_str(), CFile::modeRead);
    // The title drops only the last extension, so "Old.Name" keeps its inner dot.
    EXPECT_STREQ("Old.Name.bin", static_cast<LPCTSTR>(file.GetFileName()));
    EXPECT_STREQ("Old.Name", static_cast<LPCTSTR>(file.GetFileTitle()));
    EXPECT_STREQ(from.c_str(), static_cast<LPCTSTR>(file.GetFilePath()));
    file.Close();

    std::string to = Path("new.bin");
    CFile::Rename(from.c_str(), to.c_str());
    CFile check;
    EXPECT_TRUE(check.Open(to.c_str(), CFile::modeRead));
    check.Close();
    CFile::Remove(to.c_str());
    // Open with no exception argument reports failure only through its FALSE result.
    EXPECT_FALSE(check.Open(to.c_str(), CFile::modeRead));

    int cause = -1;
    try {
        // Removing a name that is already gone throws fileNotFound.
        CFile::Remove(to.c_str());
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(CFileException::fileNotFound, cause);
}

TEST_F(MfcFileTest, GameStylePathsWithBackslashes)
{
    ASSERT_EQ(0, mkdir(Path("maps").c_str(), 0755));
    MakeFile("maps/alpha.zon", "YMAP");
    // The path mixes a slash and a backslash. Open must treat the backslash as a separator to
    // reach maps/alpha.zon, and GetFileName must split on it too.
    std::string gamePath = m_dir + "/maps\\alpha.zon";
    CFile file;
    ASSERT_TRUE(file.Open(gamePath.c_str(), CFile::modeRead));
    char buf[5] = {};
    EXPECT_EQ(4u, file.Read(buf, 4));
    EXPECT_STREQ("YMAP", buf);
    EXPECT_STREQ("alpha.zon", static_cast<LPCTSTR>(file.GetFileName()));
}

// ---------------------------------------------------------------- CMemFile
TEST(MfcMemFile, GrowsReadsShortAndSeeks)
{
    // The 11-byte write has to grow the buffer past the constructor's 4.
    CMemFile file(4);
    file.Write("hello world", 11);
    EXPECT_EQ(11u, file.GetLength());
    EXPECT_EQ(11u, file.GetPosition());
    file.SeekToBegin();
    char buf[32] = {};
    EXPECT_EQ(5u, file.Read(buf, 5));
    EXPECT_STREQ("hello", buf);
    EXPECT_EQ(6u, file.Read(buf, sizeof buf)) << "short count at the end";
    EXPECT_EQ(0u, file.Read(buf, 1));

    // A write past the end fills the gap with zeros.
    EXPECT_EQ(14, file.Seek(3, CFile::end));
    file.Write("!", 1);
    EXPECT_EQ(15u, file.GetLength());
    file.Seek(-4, CFile::current);
    EXPECT_EQ(4u, file.Read(buf, 4));
    EXPECT_EQ(0, std::memcmp(buf, "\0\0\0!", 4));

    int cause = -1;
    try {
        // -16 from the end of 15 would give -1, so the seek throws badSeek.
        file.Seek(-16, CFile::end);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(CFileException::badSeek, cause);

    // Cutting the length below the position also pulls the position back to 2.
    file.SetLength(2);
    EXPECT_EQ(2u, file.GetLength());
    EXPECT_EQ(2u, file.GetPosition());
    // Detach hands the buffer to the caller, who frees it with free, and leaves the file empty.
    BYTE* mem = file.Detach();
    ASSERT_NE(nullptr, mem);
    EXPECT_EQ(0, std::memcmp(mem, "he", 2));
    std::free(mem);
    EXPECT_EQ(0u, file.GetLength());
}

TEST(MfcMemFile, AttachedFixedBufferReadsItsDataAndRefusesToGrow)
{
    BYTE data[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    // A buffer attached this way keeps its full 6 bytes as the length, and writes change the
    // caller's array directly.
    CMemFile file(data, sizeof data);
    EXPECT_EQ(6u, file.GetLength());
    char buf[8] = {};
    EXPECT_EQ(6u, file.Read(buf, 8));
    EXPECT_STREQ("abcdef", buf);
    file.SeekToBegin();
    file.Write("XY", 2);
    EXPECT_EQ('X', data[0]);

    bool memoryError = false;
    try {
        // Writing at the end would need growth, which this buffer refuses with CMemoryException
        // rather than a CFileException.
        file.Seek(0, CFile::end);
        file.Write("Z", 1);
    } catch (CMemoryException* e) {
        memoryError = true;
        e->Delete();
    }
    EXPECT_TRUE(memoryError);
    // Detach returns the caller's own array, not another block.
    EXPECT_EQ(data, file.Detach());
}

TEST(MfcMemFile, AttachedGrowingBufferStartsEmpty)
{
    BYTE* mem = static_cast<BYTE*>(std::malloc(4));
    CMemFile file;
    // Attach with a growth step starts at length 0, unlike the two-argument constructor. The
    // 10-byte write grows the block past 4, so only the pointer from Detach is freed, never mem.
    file.Attach(mem, 4, 16);
    EXPECT_EQ(0u, file.GetLength());
    file.Write("0123456789", 10);
    EXPECT_EQ(10u, file.GetLength());
    BYTE* grown = file.Detach();
    EXPECT_EQ(0, std::memcmp(grown, "0123456789", 10));
    std::free(grown);
}

}  // namespace
