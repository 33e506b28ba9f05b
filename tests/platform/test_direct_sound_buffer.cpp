// The DirectSound stand-in's secondary buffers: a buffer whose length ends
// in part of a frame (a wave file's data chunk may) never lets its play
// cursor into that part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/dsound.h"
#include "platform/mmsystem.h"

namespace {
class DirectSoundBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::SetManual(true);
        ASSERT_NE(nullptr, platform::HeadlessBackend::Active());
        ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &m_sound, nullptr));
        m_sound->SetCooperativeLevel(nullptr, DSSCL_NORMAL);
    }
    void TearDown() override
    {
        if (m_sound) m_sound->Release();
        platform::Clock::SetManual(false);
    }

    // A buffer of the given format and length, every byte set to fill.
    LPDIRECTSOUNDBUFFER Make(WORD channels, WORD bits, DWORD bytes, BYTE fill)
    {
        WAVEFORMATEX format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = channels;
        format.nSamplesPerSec = 22050;
        format.wBitsPerSample = bits;
        format.nBlockAlign = WORD(channels * bits / 8);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_STATIC;
        desc.dwBufferBytes = bytes;
        desc.lpwfxFormat = &format;
        LPDIRECTSOUNDBUFFER buffer = nullptr;
        EXPECT_EQ(DS_OK, m_sound->CreateSoundBuffer(&desc, &buffer, nullptr));
        if (!buffer) return nullptr;
        void* part = nullptr;
        DWORD size = 0;
        EXPECT_EQ(DS_OK, buffer->Lock(0, 0, &part, &size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER));
        memset(part, fill, size);
        buffer->Unlock(part, size, nullptr, 0);
        return buffer;
    }

    LPDIRECTSOUND m_sound = nullptr;
};
}  // namespace

TEST_F(DirectSoundBufferTest, PlayCursorStaysOnWholeFrames)
{
    struct Case {
        WORD channels, bits;
        DWORD frames, extra;  // whole frames, then bytes of a partial one
    } cases[] = {
        {2, 16, 40, 2}, {2, 16, 40, 1}, {2, 16, 40, 3}, {1, 16, 40, 1}, {2, 8, 40, 1}, {1, 8, 40, 0}, {2, 16, 40, 0},
    };
    auto& audio = platform::HeadlessBackend::Active()->Audio();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " x " + std::to_string(c.bits) + " bits, " +
                     std::to_string(c.extra) + " bytes over");
        const DWORD align = c.channels * c.bits / 8;
        const DWORD bytes = c.frames * align + c.extra;
        LPDIRECTSOUNDBUFFER buffer = Make(c.channels, c.bits, bytes, 0x40);
        ASSERT_NE(nullptr, buffer);
        // Every byte of the trailing partial frame is refused, and the
        // cursor stays where it was.
        for (DWORD position = c.frames * align; position < bytes + 2; ++position)
            EXPECT_EQ(DSERR_INVALIDPARAM, buffer->SetCurrentPosition(position)) << position;
        DWORD play = 1;
        ASSERT_EQ(DS_OK, buffer->GetCurrentPosition(&play, nullptr));
        EXPECT_EQ(0u, play);
        // The last whole frame plays, and the buffer ends there.
        ASSERT_EQ(DS_OK, buffer->SetCurrentPosition((c.frames - 1) * align + align - 1));
        ASSERT_EQ(DS_OK, buffer->GetCurrentPosition(&play, nullptr));
        EXPECT_EQ((c.frames - 1) * align, play);
        audio.Take();
        ASSERT_EQ(DS_OK, buffer->Play(0, 0, 0));
        platform::Clock::Advance(20);
        DWORD status = DSBSTATUS_PLAYING;
        ASSERT_EQ(DS_OK, buffer->GetStatus(&status));
        EXPECT_EQ(0u, status & DSBSTATUS_PLAYING);
        const std::vector<int16_t> heard = audio.Take();
        bool sound = false;
        for (int16_t v : heard) sound = sound || v != 0;
        EXPECT_TRUE(sound) << "the last frame was heard";
        // Looping wraps from the last whole frame to the first.
        ASSERT_EQ(DS_OK, buffer->SetCurrentPosition((c.frames - 1) * align));
        ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
        platform::Clock::Advance(20);
        ASSERT_EQ(DS_OK, buffer->GetCurrentPosition(&play, nullptr));
        EXPECT_LT(play, c.frames * align);
        EXPECT_EQ(0u, play % align);
        buffer->Stop();
        buffer->Release();
    }
}

// Loud buffers playing together: the mix follows their sum while it is
// quiet, then bends towards full scale and never reaches it, never wraps
// and never flattens into a hard clip, whatever the number of buffers.
TEST_F(DirectSoundBufferTest, ManyLoudBuffersSaturateShortOfFullScale)
{
    // A 16-bit primary format at the output's rate, heard sample for sample.
    ASSERT_EQ(DS_OK, m_sound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY));
    DSBUFFERDESC primaryDesc = {};
    primaryDesc.dwSize = sizeof(primaryDesc);
    primaryDesc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    LPDIRECTSOUNDBUFFER primary = nullptr;
    ASSERT_EQ(DS_OK, m_sound->CreateSoundBuffer(&primaryDesc, &primary, nullptr));
    WAVEFORMATEX format = {};
    ASSERT_EQ(DS_OK, primary->GetFormat(&format, sizeof format, nullptr));
    format.nChannels = 2;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = format.nSamplesPerSec * 4;
    ASSERT_EQ(DS_OK, primary->SetFormat(&format));
    auto& audio = platform::HeadlessBackend::Active()->Audio();
    // Earlier tests may have left the output's clock ahead: it counts anew
    // from a call a while later.
    platform::Clock::Advance(1000);
    primary->GetFormat(&format, sizeof format, nullptr);
    platform::Clock::Advance(1000);
    primary->GetFormat(&format, sizeof format, nullptr);
    std::vector<LPDIRECTSOUNDBUFFER> playing;
    int last = 0;
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(std::to_string(n) + " buffers");
        // Every sample 0x3030 (12336), looped.
        LPDIRECTSOUNDBUFFER buffer = Make(2, 16, 22050 * 4, 0x30);
        ASSERT_NE(nullptr, buffer);
        ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
        playing.push_back(buffer);
        DWORD status = 0;
        buffer->GetStatus(&status);  // the output catches up on every call
        audio.Take();
        platform::Clock::Advance(50);
        buffer->GetStatus(&status);
        const std::vector<int16_t> heard = audio.Take();
        ASSERT_FALSE(heard.empty());
        int low = 32767, high = -32768;
        for (int16_t v : heard) low = std::min(low, int(v)), high = std::max(high, int(v));
        EXPECT_EQ(low, high) << "a steady level";
        if (n <= 2) {
            EXPECT_NEAR(n * 12336, high, 1) << "the sum, as it is";
        }
        if (n <= 3)
            EXPECT_GT(high, last) << "louder with every buffer";
        else
            EXPECT_GE(high, last) << "never softer with more buffers";
        EXPECT_LT(high, 32767) << "short of full scale";
        last = high;
    }
    for (LPDIRECTSOUNDBUFFER buffer : playing) buffer->Release();
    primary->Release();
}
