// The one rule every file read by name goes through: a regular file within
// its limit, opened without waiting.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "ScratchFolder.h"
#include "platform/ReadableFile.h"
#include "platform/mfc.h"
#include "platform/win32.h"

namespace fs = std::filesystem;

namespace {
class ReadableFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scratch.Write("ten.txt", "0123456789");
        m_scratch.Write("eleven.txt", "0123456789A");
        m_scratch.MakeFolder("folder");
        ASSERT_EQ(0, mkfifo((m_scratch / "pipe").c_str(), 0644));
        fs::create_symlink("/dev/zero", m_scratch / "zero");
    }
    ScratchFolder m_scratch;
};
}  // namespace

TEST_F(ReadableFileTest, OnlyARegularFileWithinTheLimitOpens)
{
    struct Case {
        const char* name;
        int64_t size;         // when it opens, else -1
        const char* refusal;  // else the open's error below
        int error;
    } const cases[] = {
        {"ten.txt", 10, "", 0},
        {"eleven.txt", -1, "is too large (11 bytes, at most 10)", 0},
        // Neither waits for a writer nor reads on without end.
        {"pipe", -1, "is not a regular file", 0},
        {"zero", -1, "is not a regular file", 0},
        {"folder", -1, "", EISDIR},
        {"none.txt", -1, "", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::ReadableFile file = platform::OpenReadable((m_scratch / c.name).c_str(), 10);
        EXPECT_EQ(c.refusal, file.refusal);
        EXPECT_EQ(c.error, file.error);
        ASSERT_EQ(c.size >= 0, file.fd >= 0);
        if (file.fd < 0) continue;
        EXPECT_EQ(c.size, file.size);
        // Reads wait as usual on the regular file.
        EXPECT_EQ(0, fcntl(file.fd, F_GETFL) & O_NONBLOCK);
        char text[16] = {};
        EXPECT_EQ(10, read(file.fd, text, sizeof text));
        close(file.fd);
    }
}

TEST_F(ReadableFileTest, ARefusalIsSaidOnceAndIsAMissingFileAfter)
{
    const int shown = platform::MessageBoxCount();
    for (int i = 0; i < 2; ++i) {
        errno = 0;
        EXPECT_EQ(-1, platform::OpenReadableSaid((m_scratch / "pipe").c_str(), 10, "Sound file"));
        EXPECT_EQ(ENOENT, errno);
    }
    EXPECT_EQ(shown + 1, platform::MessageBoxCount());
    EXPECT_NE(std::string::npos, std::string(platform::LastMessageBox())
                                     .find("Sound file " + (m_scratch / "pipe") + " is not a regular file."));
    // Another reason for the same file is said too.
    EXPECT_EQ(-1, platform::OpenReadableSaid((m_scratch / "eleven.txt").c_str(), 10, "Sound file"));
    EXPECT_EQ(shown + 2, platform::MessageBoxCount());
    // A file that is not there says nothing.
    errno = 0;
    EXPECT_EQ(-1, platform::OpenReadableSaid((m_scratch / "none.txt").c_str(), 10, "Sound file"));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ(shown + 2, platform::MessageBoxCount());
}

// CFile opened for reading only takes the rule, with its kind and limit.
TEST_F(ReadableFileTest, AFileOpenedForReadingOnlyTakesTheRule)
{
    struct Case {
        const char* name;
        ULONGLONG limit;
        BOOL opens;
    } const cases[] = {
        {"ten.txt", CFile::PositionReach, TRUE},
        {"ten.txt", 10, TRUE},
        {"ten.txt", 9, FALSE},
        {"pipe", CFile::PositionReach, FALSE},
        {"zero", CFile::PositionReach, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
        CFile file;
        file.LimitReading("Map file", c.limit);
        CFileException error;
        const int shown = platform::MessageBoxCount();
        EXPECT_EQ(c.opens, file.Open((m_scratch / c.name).c_str(), CFile::modeRead, &error));
        if (c.opens) continue;
        EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
        if (platform::MessageBoxCount() > shown) {
            EXPECT_NE(std::string::npos, std::string(platform::LastMessageBox()).find("Map file " + (m_scratch / c.name)));
        }
    }
    // Written to, a pipe is no business of the rule: a file that is there
    // opens for writing as before.
    CFile file;
    EXPECT_TRUE(file.Open((m_scratch / "ten.txt").c_str(), CFile::modeReadWrite));
}
