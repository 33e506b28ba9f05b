/*
 * These tests check that the memory audio output pulls frames from its source in step with the
 * manual clock: elapsed milliseconds times the rate, stored as interleaved stereo 16-bit samples.
 * Pump renders what the clock owes, Frames reads the kept samples, and Take renders, returns and
 * empties them. Setting the clock back owes nothing, a long gap is capped at kKeptSeconds of
 * frames, and the kept frames can be written as a WAV file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "platform/backend/MemoryAudioOutput.h"
#include "platform/win32.h"

#include "ScratchFolder.h"

namespace {
// Counts the frames asked of it and numbers them.
class CountingSource : public platform::AudioSource {
public:
    void RenderAudio(int16_t* frames, int count) override
    {
        // The same counter value goes to left and right. It is masked to 15 bits so it stays a
        // non-negative int16, while m_frames keeps the full count for comparison.
        for (int i = 0; i < count; ++i) frames[2 * i] = frames[2 * i + 1] = int16_t(m_frames++ & 0x7FFF);
    }
    uint64_t m_frames = 0;
};
}  // namespace

TEST(MemoryAudioOutput, FramesFollowTheClock)
{
    platform::Clock::SetManual(true);
    platform::Clock::Set(100000);
    CountingSource source;
    platform::MemoryAudioOutput output;
    ASSERT_TRUE(output.Open(8000, &source));
    platform::Clock::Advance(250);
    // 250 ms at 8000 Hz is 2000 frames, which is 4000 samples.
    EXPECT_EQ(2000u * 2, output.Take().size());
    platform::Clock::Advance(1);
    platform::Clock::Advance(1);
    output.Pump();
    // Take emptied the buffer, so only the 2 ms since then remain: 16 frames.
    EXPECT_EQ(16u * 2, output.Frames().size());

    // A clock set back starts the count again instead of owing ages of frames.
    platform::Clock::Set(50);
    output.Pump();
    platform::Clock::Advance(100);
    output.Take();
    // 2000 + 16 frames were rendered before the clock went back and 800 for the 100 ms after it,
    // so the Pump at time 50 rendered none.
    EXPECT_EQ(2016u + 800u, source.m_frames);

    // A long wait mixes at most what is kept.
    platform::Clock::Advance(DWORD(platform::MemoryAudioOutput::kKeptSeconds + 30) * 1000);
    EXPECT_EQ(size_t(8000) * platform::MemoryAudioOutput::kKeptSeconds * 2, output.Take().size());
    output.Close();
    platform::Clock::Advance(1000);
    output.Pump();
    // After Close, Pump renders nothing. Open refuses a zero rate.
    EXPECT_TRUE(output.Frames().empty());
    EXPECT_FALSE(output.Open(0, &source));
    // Manual mode is switched off so later tests run on the real clock.
    platform::Clock::SetManual(false);
}

// Pumped a pass at a time well past the kept minute, what is read is the
// last minute, oldest first, at every read, and every frame was mixed once.
TEST(MemoryAudioOutput, PassByPassTheLastMinuteIsKeptInOrder)
{
    platform::Clock::SetManual(true);
    platform::Clock::Set(1000);
    CountingSource source;
    platform::MemoryAudioOutput output;
    const int rate = 8000;
    ASSERT_TRUE(output.Open(rate, &source));
    const size_t kept = size_t(rate) * platform::MemoryAudioOutput::kKeptSeconds;
    // Each 20 ms pass at 8000 Hz renders 160 frames.
    for (int pass = 1; pass <= 200 * 50; ++pass) {  // 200 s at 20 ms
        platform::Clock::Advance(20);
        output.Pump();
        // Reads are checked every 1000 passes (20 s) and at pass 3001, one pass past 60 s.
        if (pass % 1000 != 0 && pass != 3001) continue;
        SCOPED_TRACE(pass);
        const std::vector<int16_t>& frames = output.Frames();
        const uint64_t mixed = uint64_t(pass) * 20 * rate / 1000;
        ASSERT_EQ(mixed, source.m_frames);
        ASSERT_EQ(2 * std::min<uint64_t>(mixed, kept), frames.size());
        // Because the counter numbers frames, the oldest kept frame is mixed minus the kept frame
        // count and the newest is mixed - 1. Both are compared after the same 15-bit mask the
        // source applied.
        const uint64_t first = mixed - frames.size() / 2;
        EXPECT_EQ(int16_t(first & 0x7FFF), frames.front());
        EXPECT_EQ(int16_t((mixed - 1) & 0x7FFF), frames.back());
    }
    output.Close();
    platform::Clock::SetManual(false);
}

TEST(MemoryAudioOutput, KeptFramesAreWrittenAsAWaveFile)
{
    platform::Clock::SetManual(true);
    platform::Clock::Set(1000);
    CountingSource source;
    platform::MemoryAudioOutput output;
    ASSERT_TRUE(output.Open(8000, &source));
    platform::Clock::Advance(100);
    output.Pump();
    ScratchFolder folder;
    const std::string path = folder / "dump.wav";
    ASSERT_TRUE(output.WriteWave(path));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // 100 ms at 8000 Hz is 800 frames of 4 bytes each, after a 44-byte header.
    ASSERT_EQ(44u + 800u * 4, bytes.size());
    // le reads count bytes starting at at as a little-endian unsigned value.
    auto le = [&](size_t at, int count) {
        uint32_t v = 0;
        for (int i = count - 1; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
        return v;
    };
    EXPECT_EQ("RIFF", bytes.substr(0, 4));
    // The RIFF size counts everything after its first 8 bytes: 44 - 8 + 3200.
    EXPECT_EQ(36u + 3200u, le(4, 4));
    EXPECT_EQ("WAVEfmt ", bytes.substr(8, 8));
    EXPECT_EQ(1u, le(20, 2));     // PCM
    EXPECT_EQ(2u, le(22, 2));     // stereo
    EXPECT_EQ(8000u, le(24, 4));  // rate
    // The byte rate is 8000 frames times 4 bytes per frame.
    EXPECT_EQ(32000u, le(28, 4));
    EXPECT_EQ(16u, le(34, 2));
    EXPECT_EQ("data", bytes.substr(36, 4));
    EXPECT_EQ(3200u, le(40, 4));
    // The frames in order, left and right.
    EXPECT_EQ(0u, le(44, 2));
    EXPECT_EQ(0u, le(46, 2));
    // Frame 799's left sample sits at 44 + 799 * 4, and it holds counter value 799.
    EXPECT_EQ(799u, le(44 + 799 * 4, 2));
    // A path that cannot be created makes WriteWave return false.
    EXPECT_FALSE(output.WriteWave("/nonexistent-folder/x.wav"));
    output.Close();
    platform::Clock::SetManual(false);
}
