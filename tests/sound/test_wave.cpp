/*
 * Checks YWave's loading of RIFF wave files and program resources: PCM format blocks, IMA ADPCM
 * converted to 16-bit PCM when samples are read, refusal of malformed files, and refills after
 * FillBuffer has given up its samples. Wave bytes come from the WaveBytes helpers. The Waves
 * fixture writes them to numbered files in its scratch folder. Array operator new[] is replaced
 * for the whole program, so a test can see the largest array requested during one load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "ScratchFolder.h"
#include "WaveBytes.h"
#include "platform/ImaAdpcm.h"
#include "sound/YWave.h"

using namespace wavebytes;

// The program's array allocations, watched: the largest asked for since the
// last reset, and anything past 64 MB refused outright (a loader that asked
// for a wave's claimed size would otherwise zero gigabytes first).
namespace {
// Only grows, through std::max. A test resets it to 0 right before the load it wants to measure.
size_t g_largestArray = 0;
void* WatchedArray(size_t size)
{
    g_largestArray = std::max(g_largestArray, size);
    // The cap is 64 << 20 = 67,108,864 bytes. A request for zero bytes still gets a 1-byte block,
    // so a successful new[] always returns a distinct non-null pointer.
    return size > (size_t(64) << 20) ? nullptr : std::malloc(size ? size : 1);
}
}  // namespace

void* operator new[](size_t size)
{
    // The throwing form turns a refusal into std::bad_alloc; the nothrow form below hands back the
    // null pointer instead.
    if (void* p = WatchedArray(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return WatchedArray(size); }
// Every array delete form frees with std::free, to match the std::malloc in WatchedArray.
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {
class Waves : public ::testing::Test {
protected:
    std::string File(const std::string& bytes)
    {
        // Each call takes the next number (w0.wav, w1.wav, and so on), so files from one test
        // never overwrite each other.
        const std::string path = m_folder.Path() + "/w" + std::to_string(m_count++) + ".wav";
        WriteFile(path, bytes);
        return path;
    }

    ScratchFolder m_folder;
    int m_count = 0;
};
}  // namespace

TEST_F(Waves, PcmFormatBlockIsEighteenBytesWhateverTheChunkSize)
{
    for (int fmtSize : {16, 18}) {
        YWave wave;
        // The 2205 stereo frames at 16 bits take 4 bytes each, which is the data length checked
        // below. A 16-byte fmt chunk still gives an 18-byte format with cbSize 0.
        ASSERT_TRUE(wave.LoadFromFile(File(PcmWave(22050, 2, Sine(22050, 440, 0.1, 1000, 2), fmtSize)).c_str(), 1));
        EXPECT_EQ(18u, wave.GetFormatSize()) << fmtSize;
        EXPECT_EQ(0, wave.GetFormat()->cbSize);
        EXPECT_EQ(2, wave.GetFormat()->nChannels);
        EXPECT_EQ(22050u, wave.GetFormat()->nSamplesPerSec);
        EXPECT_EQ(4u * 2205, wave.GetDataLength());
        ASSERT_NE(nullptr, wave.GetData());
    }
}

TEST_F(Waves, WithoutReadDataOnlyTheLengthIsKnown)
{
    // Read without samples: 300 mono 16-bit samples give 600 bytes of length, while GetData stays
    // null.
    YWave wave(File(PcmWave(11025, 1, std::vector<int16_t>(300, 7))).c_str(), 0);
    EXPECT_EQ(600u, wave.GetDataLength());
    EXPECT_EQ(nullptr, wave.GetData());
    EXPECT_EQ(WAVE_FORMAT_PCM, wave.GetFormat()->wFormatTag);
}

TEST_F(Waves, EmptyDataChunkLoadsOnlyWithoutData)
{
    const std::string path = File(Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 16, 2)) + Chunk("data", "")));
    YWave wave;
    EXPECT_TRUE(wave.LoadFromFile(path.c_str(), 0));
    // A read that needs samples fails on an empty data chunk, and the failure resets the object to
    // no format and an empty file name.
    EXPECT_FALSE(wave.LoadFromFile(path.c_str(), 1));
    EXPECT_EQ(nullptr, wave.GetFormat());  // reset after the failure
    EXPECT_STREQ("", wave.GetFileName());
}

TEST_F(Waves, AdpcmIsConvertedToPcmWithTheBytesActuallyMade)
{
    const std::vector<int16_t> tone = Sine(11025, 300, 0.3, 12000);  // 3307 samples: 7 blocks of 505
    // A mono block of 256 bytes holds 505 samples, so the 3307-sample tone needs 7 blocks (6 × 505
    // = 3030 < 3307 ≤ 3535).
    const WORD perBlock = platform::ImaAdpcm::SamplesPerBlock(256, 1);
    ASSERT_EQ(505, perBlock);

    // The last block is cut short: it cannot convert, and must not be heard.
    YWave wave;
    ASSERT_TRUE(wave.LoadFromFile(File(AdpcmWave(tone, 100)).c_str(), 1));
    const WAVEFORMATEX* format = wave.GetFormat();
    EXPECT_EQ(WAVE_FORMAT_PCM, format->wFormatTag);
    EXPECT_EQ(16, format->wBitsPerSample);
    EXPECT_EQ(1, format->nChannels);
    EXPECT_EQ(11025u, format->nSamplesPerSec);
    EXPECT_EQ(2u, format->nBlockAlign);
    EXPECT_EQ(22050u, format->nAvgBytesPerSec);
    // 20 is the ADPCM format's 18 bytes plus its 2 extra bytes, left as they were after
    // conversion. The data holds only the 6 whole blocks: 6 × 505 × 2 = 6060 bytes.
    EXPECT_EQ(20u, wave.GetFormatSize());  // the block keeps its size
    ASSERT_EQ(6u * perBlock * 2, wave.GetDataLength());

    // The decoded tone follows the original closely.
    const int16_t* pcm = reinterpret_cast<const int16_t*>(wave.GetData());
    double error = 0, signal = 0;
    // Only the 3030 samples of whole blocks are compared. The squared error has to stay under 1%
    // of the tone's energy.
    for (size_t i = 0; i < 6u * perBlock; ++i) {
        error += double(pcm[i] - tone[i]) * (pcm[i] - tone[i]);
        signal += double(tone[i]) * tone[i];
    }
    EXPECT_LT(error / signal, 0.01);

    YWave compressed;
    ASSERT_TRUE(compressed.LoadFromFile(File(AdpcmWave(tone)).c_str(), 0));
    EXPECT_EQ(WAVE_FORMAT_IMA_ADPCM, compressed.GetFormat()->wFormatTag);
    // Loaded without samples, the format stays ADPCM and the length is the stored 7 × 256 = 1792
    // bytes.
    EXPECT_EQ(7u * 256, compressed.GetDataLength());
}

TEST_F(Waves, HostileFilesAreRefused)
{
    const std::string pcmFormat = Chunk("fmt ", FormatBody(1, 1, 22050, 16, 2));
    const std::string data = Chunk("data", std::string(400, '\x10'));
    const std::string good = Riff(pcmFormat + data);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case breaks one rule of a good file. For example, two 16-bit channels need a block
    // align of 4, not 3, and a 256-byte mono ADPCM block holds 505 samples, not 500. A 512-byte
    // ADPCM block is also more than the 400 bytes of data.
    const Case cases[] = {
        {"nothing", ""},
        {"a riff cut in its header", good.substr(0, 6)},
        {"another form", Riff(pcmFormat + data, "AVI ")},
        {"no format chunk", Riff(data)},
        {"no data chunk", Riff(pcmFormat)},
        {"format chunk of 14 bytes", Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 16, 2).substr(0, 14)) + data)},
        {"format chunk past the end", Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 16, 2), 4000))},
        {"extra size past its chunk", Riff(Chunk("fmt ", FormatBody(0x11, 1, 22050, 4, 256, 30, Le16(505))) + data)},
        {"data size past the end", Riff(pcmFormat + Chunk("data", std::string(400, '\x10'), 100000))},
        {"data cut short", good.substr(0, good.size() - 50)},
        {"zero channels", Riff(Chunk("fmt ", FormatBody(1, 0, 22050, 16, 2)) + data)},
        {"zero rate", Riff(Chunk("fmt ", FormatBody(1, 1, 0, 16, 2)) + data)},
        {"zero block align", Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 16, 0)) + data)},
        {"block align against bits", Riff(Chunk("fmt ", FormatBody(1, 2, 22050, 16, 3)) + data)},
        {"channels times bits past 32 bits", Riff(Chunk("fmt ", FormatBody(1, 55512, 22050, 55512, 2)) + data)},
        {"pcm channels times bits past the int range", Riff(Chunk("fmt ", FormatBody(1, 47104, 22050, 60248, 32)) + data)},
        {"adpcm block of odd size", Riff(Chunk("fmt ", FormatBody(0x11, 1, 22050, 4, 255, 2, Le16(503))) + data)},
        {"adpcm samples per block wrong", Riff(Chunk("fmt ", FormatBody(0x11, 1, 22050, 4, 256, 2, Le16(500))) + data)},
        {"adpcm of three channels", Riff(Chunk("fmt ", FormatBody(0x11, 3, 22050, 4, 768, 2, Le16(505))) + data)},
        {"adpcm with data shorter than a block", Riff(Chunk("fmt ", FormatBody(0x11, 1, 22050, 4, 512, 2,
                                                                                 Le16(1017))) + data)},
        {"unknown compression", Riff(Chunk("fmt ", FormatBody(0x55, 1, 22050, 0, 1, 0)) + data)},
    };
    for (const Case& c : cases) {
        YWave wave;
        EXPECT_FALSE(wave.LoadFromFile(File(c.bytes).c_str(), 1)) << c.what;
        // A refused file must also leave no sample buffer behind.
        EXPECT_EQ(nullptr, wave.GetData()) << c.what;
    }
    YWave control;
    // The good file, built from the same pieces, loads. This shows that the failures above come
    // from the damage, not from the pieces. A path with no file fails too.
    EXPECT_TRUE(control.LoadFromFile(File(good).c_str(), 1));
    EXPECT_FALSE(control.LoadFromFile((m_folder.Path() + "/missing.wav").c_str(), 1));
}

// A file of a few hundred bytes whose chunks claim sizes near 2 GB is
// refused before anything of that size is asked for.
TEST_F(Waves, ClaimedSizesAllocateNothingNearThem)
{
    const std::string pcmFormat = Chunk("fmt ", FormatBody(1, 1, 22050, 16, 2));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"data claiming 2 GB", Riff(pcmFormat + Chunk("data", std::string(400, '\x10'), 0x7FFFFFF0))},
        {"data claiming 4 GB", Riff(pcmFormat + Chunk("data", std::string(400, '\x10'), 0xFFFFFFF0))},
        {"format claiming 2 GB", Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 16, 2), 0x7FFFFFF0))},
    };
    for (const auto& c : cases) {
        const std::string path = File(c.bytes);
        // Reset after the file is written, so only the load itself is measured.
        g_largestArray = 0;
        YWave wave;
        EXPECT_FALSE(wave.LoadFromFile(path.c_str(), 1)) << c.what;
        // Refusal alone would not prove this, since the 64 MB cap would fail a huge request
        // anyway. The largest request staying under 1 MB shows that nothing near the claimed sizes
        // was asked for.
        EXPECT_LT(g_largestArray, size_t(1) << 20) << c.what;
    }
}

TEST_F(Waves, ResourceWavesAreReadFromTheProgram)
{
    const std::string bytes = PcmWave(8000, 1, std::vector<int16_t>(80, -3));
    // Registers the bytes as a "WAVE" resource with id 4321, for the constructor below to find
    // through the module handle.
    platform::RegisterNamedResource("WAVE", 4321, bytes.data(), bytes.size());
    HMODULE module = GetModuleHandleA(nullptr);
    YWave wave(4321, module, 1);
    EXPECT_EQ(1, wave.IsFromResource());
    // 80 mono 16-bit samples make 160 bytes.
    EXPECT_EQ(160u, wave.GetDataLength());
    ASSERT_NE(nullptr, wave.GetData());
    EXPECT_EQ(-3, reinterpret_cast<const int16_t*>(wave.GetData())[79]);

    // Filled out, the samples go; a second fill reads the resource again.
    std::vector<BYTE> out(200, 0xEE);
    // FillBuffer copies the 160 bytes, clears the rest of the 200-byte buffer and frees the
    // samples. The last sample, -3, is 0xFFFD stored low byte first, hence 0xFD then 0xFF.
    EXPECT_EQ(160u, wave.FillBuffer(out.data(), DWORD(out.size())));
    EXPECT_EQ(nullptr, wave.GetData());
    EXPECT_EQ(0xFD, out[158]);
    EXPECT_EQ(0xFF, out[159]);
    EXPECT_EQ(0, out[160]);  // past the samples: cleared, not read beyond them
    std::fill(out.begin(), out.end(), 0);
    // With a 100-byte buffer the return value is still the full 160, but only 100 bytes are
    // written: out[99] is the high byte of sample 49, and out[100] stays 0.
    EXPECT_EQ(160u, wave.FillBuffer(out.data(), 100));
    EXPECT_EQ(0xFF, out[99]);
    EXPECT_EQ(0, out[100]);

    YWave missing(4322, module, 1);
    // An unregistered id leaves no length and no format.
    EXPECT_EQ(0u, missing.GetDataLength());
    EXPECT_EQ(nullptr, missing.GetFormat());
}

TEST_F(Waves, FilledFileWaveIsReadAgainWithConversion)
{
    const std::vector<int16_t> tone = Sine(11025, 300, 0.1, 12000);
    const std::string path = File(AdpcmWave(tone));
    YWave wave(path.c_str(), 1);
    const DWORD length = wave.GetDataLength();
    std::vector<BYTE> first(length), second(length);
    // The second fill, after the first released the samples, reads and converts the file again and
    // gives the same bytes. The format stays PCM throughout.
    EXPECT_EQ(length, wave.FillBuffer(first.data(), length));
    EXPECT_EQ(length, wave.FillBuffer(second.data(), length));
    EXPECT_EQ(first, second);
    EXPECT_EQ(WAVE_FORMAT_PCM, wave.GetFormat()->wFormatTag);
}
