/*
 * Checks the mmio stream functions from platform/mmsystem.h. The tests cover chunk search with
 * mmioDescend and mmioAscend over RIFF bytes held in memory, chunk sizes that run past their
 * parent, the read window of file streams, which paths may open, and streams over a descriptor the
 * caller already opened. OpenMemory builds a read stream on a string through FOURCC_MEM, while
 * Riff and Chunk from WaveBytes.h assemble the test bytes. The tests that touch disk each work in
 * their own ScratchFolder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ScratchFolder.h"
#include "WaveBytes.h"
#include "platform/mmsystem.h"

using namespace wavebytes;

namespace {
// bytes is taken by non-const reference because pchBuffer needs a writable char pointer into its
// storage.
HMMIO OpenMemory(std::string& bytes)
{
    MMIOINFO info = {};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = bytes.data();
    info.cchBuffer = LONG(bytes.size());
    return mmioOpenA(nullptr, &info, MMIO_READ);
}
}  // namespace

TEST(MultimediaStream, DescendFindsChunksWithinTheirParent)
{
    std::string bytes = Riff(Chunk("LIST", "INFOabcd") + Chunk("odd1", "xyz") + Chunk("fmt ", "0123456789ABCDEF") +
                             Chunk("data", "samples!")) +
                        Chunk("data", "outside");
    HMMIO stream = OpenMemory(bytes);
    ASSERT_NE(nullptr, stream);
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(MMSYSERR_NOERROR, mmioDescend(stream, &riff, nullptr, MMIO_FINDRIFF));
    // 8 is just past the 4-byte id and 4-byte size, where the form type begins.
    EXPECT_EQ(8u, riff.dwDataOffset);

    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    // "xyz" is 3 bytes, so by RIFF padding the search must step over one pad byte to land on "fmt
    // ".
    ASSERT_EQ(MMSYSERR_NOERROR, mmioDescend(stream, &chunk, &riff, MMIO_FINDCHUNK));  // past an odd-sized chunk
    EXPECT_EQ(16u, chunk.cksize);
    char text[17] = {};
    EXPECT_EQ(4, mmioRead(stream, text, 4));
    EXPECT_STREQ("0123", text);
    // Only 4 of the 16 bytes were read. Ascending still moves to the chunk's end, so the next
    // unflagged Descend takes "data".
    ASSERT_EQ(MMSYSERR_NOERROR, mmioAscend(stream, &chunk, 0));
    MMCKINFO next = {};
    ASSERT_EQ(MMSYSERR_NOERROR, mmioDescend(stream, &next, &riff, 0));
    EXPECT_EQ(mmioFOURCC('d', 'a', 't', 'a'), next.ckid);

    // Within the form only: the later "data" outside it is not found.
    mmioSeek(stream, 0, SEEK_SET);
    mmioDescend(stream, &riff, nullptr, MMIO_FINDRIFF);
    chunk.ckid = mmioFOURCC('f', 'a', 'c', 't');
    EXPECT_EQ(MMRESULT(MMIOERR_CHUNKNOTFOUND), mmioDescend(stream, &chunk, &riff, MMIO_FINDCHUNK));
    EXPECT_EQ(0, mmioRead(stream, text, 4) > 0 && memcmp(text, "data", 4) != 0);
    mmioClose(stream, 0);
}

TEST(MultimediaStream, SizesPastTheEndEndTheSearch)
{
    // The junk chunk declares far more bytes than follow it. The search stops there, so "data",
    // though present, is not found.
    std::string bytes = Riff(Chunk("junk", "abc", 0x7FFFFFF0) + Chunk("data", "x"));
    HMMIO stream = OpenMemory(bytes);
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(MMSYSERR_NOERROR, mmioDescend(stream, &riff, nullptr, MMIO_FINDRIFF));
    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    EXPECT_EQ(MMRESULT(MMIOERR_CHUNKNOTFOUND), mmioDescend(stream, &chunk, &riff, MMIO_FINDCHUNK));
    char buffer[8];
    EXPECT_EQ(0, mmioRead(stream, buffer, 8));
    EXPECT_EQ(-1, mmioSeek(stream, -1, SEEK_SET));
    mmioClose(stream, 0);

    MMIOINFO info = {};
    // wErrorRet tells a missing file apart from other failures. With a null info, the nullptr
    // result is the only sign of failure.
    EXPECT_EQ(nullptr, mmioOpenA(const_cast<char*>("/nonexistent/a.wav"), &info, MMIO_READ));
    EXPECT_EQ(UINT(MMIOERR_FILENOTFOUND), info.wErrorRet);
    EXPECT_EQ(nullptr, mmioOpenA(const_cast<char*>("x.wav"), nullptr, MMIO_WRITE | MMIO_CREATE));
}

// A file stream reads a window of 64 KB from where it is asked to read, and
// serves the reads inside it from memory: changed on disk meanwhile, the
// bytes inside still read as they were, the first byte past it as it is now.
TEST(MultimediaStream, AFileIsReadInWindowsStartingWhereTheReadDoes)
{
    ScratchFolder scratch;
    const size_t window = 64 * 1024;
    const std::string before(3 * window, 'a');
    scratch.Write("wave.wav", before);
    const std::string path = scratch / "wave.wav";
    // The starts are not multiples of the window, so the window must begin at the read itself. At
    // start window-1, the first byte plus window-1 more come from memory, and the byte at
    // start+window is read fresh.
    for (const LONG start : {LONG(0), LONG(1), LONG(window - 1), LONG(window + 12345)}) {
        SCOPED_TRACE(start);
        // The file is reset to 'a' because the previous round left it all 'b'.
        scratch.Write("wave.wav", before);
        HMMIO stream = mmioOpenA(const_cast<char*>(path.c_str()), nullptr, MMIO_READ);
        ASSERT_NE(nullptr, stream);
        ASSERT_EQ(start, mmioSeek(stream, start, SEEK_SET));
        char c = 0;
        ASSERT_EQ(1, mmioRead(stream, &c, 1));
        EXPECT_EQ('a', c);
        {
            // The same file, its bytes changed in place.
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            // Opening with in|out does not truncate, so the same file changes in place under the
            // open stream.
            file << std::string(before.size(), 'b');
        }
        std::string inside(window - 1, '\0');
        ASSERT_EQ(LONG(inside.size()), mmioRead(stream, &inside[0], LONG(inside.size())));
        EXPECT_EQ(std::string(window - 1, 'a'), inside);
        ASSERT_EQ(1, mmioRead(stream, &c, 1));
        EXPECT_EQ('b', c);
        mmioClose(stream, 0);
    }
}

// Only a regular file whose offsets fit 32 bits opens, without waiting on
// a pipe; what is not there is not found.
TEST(MultimediaStream, OnlyARegularFileWithinReachOpens)
{
    ScratchFolder scratch;
    scratch.Write("reach.wav", "");
    // 0x7FFFFFFF is the largest LONG offset, and the second file is one byte longer.
    std::filesystem::resize_file(scratch / "reach.wav", 0x7FFFFFFF);
    scratch.Write("past.wav", "");
    std::filesystem::resize_file(scratch / "past.wav", 0x80000000ull);
    ASSERT_EQ(0, mkfifo((scratch / "pipe.wav").c_str(), 0644));
    std::filesystem::create_symlink("/dev/zero", scratch / "zero.wav");
    struct Case {
        const char* name;
        UINT error;
    } const cases[] = {
        {"reach.wav", 0},
        {"past.wav", MMIOERR_CANNOTOPEN},
        {"pipe.wav", MMIOERR_CANNOTOPEN},
        {"zero.wav", MMIOERR_CANNOTOPEN},
        {"none.wav", MMIOERR_FILENOTFOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch / c.name;
        MMIOINFO info = {};
        HMMIO stream = mmioOpenA(const_cast<char*>(path.c_str()), &info, MMIO_READ);
        EXPECT_EQ(c.error, info.wErrorRet);
        ASSERT_EQ(c.error == 0, stream != nullptr);
        if (!stream) continue;
        // The only file that opens reports its end at 0x7FFFFFFF.
        EXPECT_EQ(0x7FFFFFFF, mmioSeek(stream, 0, SEEK_END));
        mmioClose(stream, 0);
    }
}

// A file the caller opened reads like one opened by name, and closing the
// stream closes it; a pipe handed in is refused and left to the caller.
TEST(MultimediaStream, AnOpenFileHandedInIsReadAndClosedWithTheStream)
{
    ScratchFolder scratch;
    std::string bytes = Riff(Chunk("data", "samples!"));
    scratch.Write("wave.wav", bytes);
    ASSERT_EQ(0, mkfifo((scratch / "pipe.wav").c_str(), 0644));
    const int file = open((scratch / "wave.wav").c_str(), O_RDONLY);
    // O_NONBLOCK lets the FIFO open for reading without waiting for a writer.
    const int pipe = open((scratch / "pipe.wav").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(file, 0);
    ASSERT_GE(pipe, 0);

    MMIOINFO info = {};
    info.fccIOProc = FOURCC_DOS;
    // With FOURCC_DOS, adwInfo[0] carries the caller's descriptor instead of a name.
    info.adwInfo[0] = DWORD(file);
    HMMIO stream = mmioOpenA(nullptr, &info, MMIO_READ);
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(LONG(bytes.size()), mmioSeek(stream, 0, SEEK_END));
    mmioSeek(stream, 0, SEEK_SET);
    std::string read(bytes.size(), '\0');
    EXPECT_EQ(LONG(bytes.size()), mmioRead(stream, &read[0], LONG(read.size())));
    EXPECT_EQ(bytes, read);
    mmioClose(stream, 0);
    // F_GETFD fails on a descriptor that is no longer open.
    EXPECT_EQ(-1, fcntl(file, F_GETFD)) << "the stream closed the file";

    info = {};
    info.fccIOProc = FOURCC_DOS;
    info.adwInfo[0] = DWORD(pipe);
    EXPECT_EQ(nullptr, mmioOpenA(nullptr, &info, MMIO_READ));
    EXPECT_EQ(UINT(MMIOERR_CANNOTOPEN), info.wErrorRet);
    // close returns 0 only if the pipe was still open, so a refused descriptor stays with the
    // caller.
    EXPECT_EQ(0, close(pipe)) << "a refused file stays the caller's";
}
