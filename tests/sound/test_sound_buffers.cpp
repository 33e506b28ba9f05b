/*
 * Checks YDXSoundBuffer on the fixture's device. Each test writes a wave file, builds a buffer
 * from it and drives one path: volume, pan, frequency, duplicating, copying, loss or archive
 * loading. It then records the mix with Listen and compares each channel's RMS with kToneRms times
 * the expected gain. Volumes and pans are hundredths of a decibel, so a value v gives a gain of
 * 10^(v/2000).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SoundFixture.h"
#include "sound/YDXSoundBuffer.h"

using wavebytes::Rms;

namespace {
class SoundBuffers : public SoundFixture {
protected:
    // Builds a buffer from the wave at path with the default flags. The test fails at once unless
    // m_created is 1, so later expectations never test a buffer that was not made.
    std::unique_ptr<YDXSoundBuffer> Buffer(const std::string& path)
    {
        auto buffer = std::make_unique<YDXSoundBuffer>(&m_device, path.c_str(), 1, YDXSoundBuffer::kDefaultFlags);
        EXPECT_EQ(1, buffer->m_created);
        return buffer;
    }
};
}  // namespace

TEST_F(SoundBuffers, VolumeScalesTheMixedTone)
{
    struct Case {
        LONG volume;
        double gain;
    };
    // By the 10^(v/2000) rule, -600 gives 0.501, -2000 gives 0.1 and -10000 is silence. 300, above
    // the 0 maximum, is heard at full gain.
    const Case cases[] = {{0, 1.0}, {-600, 0.501}, {-2000, 0.1}, {-10000, 0.0}, {300, 1.0}};
    auto buffer = Buffer(Tone("tone.wav", 2.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        buffer->SetVolume(c.volume);
        // Rewinding before each Play makes every case start from the same point of the tone.
        buffer->SetCurrentPosition(0);
        ASSERT_TRUE(buffer->Play(DSBPLAY_LOOPING));
        const auto frames = Listen(200);
        // The allowance is 2% of the expected level plus one unit, so the silent -10000 case
        // passes with a near-zero reading.
        EXPECT_NEAR(kToneRms * c.gain, Rms(frames, 0), kToneRms * 0.02 + 1);
        EXPECT_NEAR(Rms(frames, 0), Rms(frames, 1), 1.0);
        buffer->Stop();
    }
}

TEST_F(SoundBuffers, GlobalOffsetSilencesAndRestoresTheRequestedVolume)
{
    auto buffer = Buffer(Tone("tone.wav", 1.0));
    // 1 is above the DirectSound maximum of 0, so a value left unchanged shows that the query
    // wrote nothing.
    LONG heard = 1;
    ASSERT_TRUE(buffer->SetVolume(-500));
    // SetVolume is called again with m_requestedVolume so that the new offset reaches the
    // DirectSound buffer. -500 plus -10000 is heard at the -10000 floor.
    YDXSound::s_globalVolumeOffset = -10000;
    buffer->SetVolume(buffer->m_requestedVolume);
    buffer->GetBuffer()->GetVolume(&heard);
    EXPECT_EQ(-10000, heard);
    buffer->Play(0);
    EXPECT_EQ(0.0, Rms(Listen(100), 0));

    YDXSound::s_globalVolumeOffset = 0;
    buffer->SetVolume(buffer->m_requestedVolume);
    buffer->GetBuffer()->GetVolume(&heard);
    EXPECT_EQ(-500, heard);
    LONG requested = 0;
    EXPECT_TRUE(buffer->GetVolume(&requested));
    EXPECT_EQ(-500, requested);
    // -500 hundredths of a decibel is a gain of 10^(-500/2000) = 10^-0.25, about 0.562.
    EXPECT_NEAR(kToneRms * std::pow(10.0, -0.25), Rms(Listen(100), 0), kToneRms * 0.02);
}

TEST_F(SoundBuffers, PanAttenuatesTheOtherSide)
{
    struct Case {
        LONG pan;
        double left;
        double right;
    };
    // Pan lowers only the side away from it, by the same rule: -2000 leaves the right side at 0.1,
    // +600 leaves the left at 0.501, and ±10000 silences that side.
    const Case cases[] = {{0, 1, 1}, {-10000, 1, 0}, {10000, 0, 1}, {-2000, 1, 0.1}, {600, 0.501, 1}};
    auto buffer = Buffer(Tone("tone.wav", 2.0));
    buffer->Play(DSBPLAY_LOOPING);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        ASSERT_TRUE(buffer->SetPan(c.pan));
        const auto frames = Listen(100);
        EXPECT_NEAR(kToneRms * c.left, Rms(frames, 0), kToneRms * 0.02 + 1);
        EXPECT_NEAR(kToneRms * c.right, Rms(frames, 1), kToneRms * 0.02 + 1);
    }
}

TEST_F(SoundBuffers, OneShotEndsAfterItsDurationScaledByFrequency)
{
    struct Case {
        DWORD frequency;
        DWORD endsAfterMs;
    };
    // Frequency 0 keeps the file's rate. Doubling the rate halves the 500 ms to 250, and halving
    // it doubles it to 1000.
    const Case cases[] = {{0, 500}, {kRate * 2, 250}, {kRate / 2, 1000}};
    auto buffer = Buffer(Tone("tone.wav", 0.5));
    EXPECT_EQ(500u, buffer->GetDuration());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        ASSERT_TRUE(buffer->SetFrequency(c.frequency));
        ASSERT_TRUE(buffer->Play(0));
        const auto frames = Listen(c.endsAfterMs + 100);
        EXPECT_FALSE(buffer->IsPlaying());
        // The end in frames at the mixer rate: 500 ms gives 500 * kRate / 1000 = kRate / 2.
        const size_t end = size_t(c.endsAfterMs) * kRate / 1000;
        EXPECT_GT(Rms(frames, 0, end - 400, 300), kToneRms * 0.9);  // still sounding just before
        EXPECT_EQ(0.0, Rms(frames, 0, end + 5));                   // silent after
        DWORD position = 1;
        buffer->GetPlayPosition(&position);
        // A one-shot that has ended reports its play cursor back at 0.
        EXPECT_EQ(0u, position);
    }
}

TEST_F(SoundBuffers, LoopingBufferKeepsSounding)
{
    // A 0.1 s sound looped for one second: every tenth-second slice must be at full level, so the
    // wrap leaves no gap.
    auto buffer = Buffer(Tone("short.wav", 0.1));
    buffer->Play(DSBPLAY_LOOPING);
    const auto frames = Listen(1000);
    EXPECT_TRUE(buffer->IsPlaying());
    DWORD status = 0;
    // The second argument 1 forces the query. The failed-status test below shows that 0 can answer
    // nothing.
    buffer->GetStatus(&status, 1);
    EXPECT_EQ(DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), status);
    for (size_t slice = 0; slice < 10; ++slice)
        EXPECT_NEAR(kToneRms, Rms(frames, 0, slice * kRate / 10, kRate / 10), kToneRms * 0.02) << slice;
    buffer->Stop();
    EXPECT_EQ(0.0, Rms(Listen(100), 0));
}

TEST_F(SoundBuffers, DuplicateSharesSamplesWithItsOwnCursor)
{
    auto original = Buffer(Tone("tone.wav", 1.0));
    YDXSoundBuffer copy;
    // The duplicate is marked by m_duplicate and reports its original's data length.
    ASSERT_TRUE(original->Duplicate(&copy));
    EXPECT_EQ(1, copy.m_duplicate);
    EXPECT_EQ(original->GetDataLength(), copy.GetDataLength());

    // The original's samples, changed in place, are the duplicate's too.
    void* part = nullptr;
    DWORD bytes = 0;
    ASSERT_EQ(DS_OK, original->GetBuffer()->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER));
    int16_t* samples = static_cast<int16_t*>(part);
    // Halving every 16-bit sample in place through the original's lock makes the shared data play
    // at half level through the copy.
    for (DWORD i = 0; i < bytes / 2; ++i) samples[i] = int16_t(samples[i] / 2);
    original->GetBuffer()->Unlock(part, bytes, nullptr, 0);

    copy.Play(0);
    auto frames = Listen(200);
    EXPECT_NEAR(kToneRms / 2, Rms(frames, 0), kToneRms * 0.02);
    original->Play(0);  // starts 200 ms behind: both together, then the copy ends first
    frames = Listen(1000);
    DWORD copyAt = 0, originalAt = 0;
    // The copy ends 800 ms into this second of listening and the original at 1000 ms, so both have
    // stopped.
    EXPECT_FALSE(copy.IsPlaying());
    EXPECT_FALSE(original->IsPlaying());
    EXPECT_GT(Rms(frames, 0, 0, kRate / 2), kToneRms / 2 * 1.2);          // two voices
    EXPECT_NEAR(kToneRms / 2, Rms(frames, 0, kRate * 85 / 100, kRate / 10), kToneRms * 0.02);  // the original alone
    copy.GetPlayPosition(&copyAt);
    original->GetPlayPosition(&originalAt);
    EXPECT_EQ(0u, copyAt);
    EXPECT_EQ(0u, originalAt);
}

TEST_F(SoundBuffers, LostBufferIsRefilledFromItsFileWhenPlayed)
{
    auto buffer = Buffer(Tone("tone.wav", 1.0));
    buffer->Play(DSBPLAY_LOOPING);
    platform::LoseSoundBuffers();
    DWORD status = 0;
    // After LoseSoundBuffers the status is only DSBSTATUS_BUFFERLOST and a raw Play fails, so
    // nothing is heard.
    ASSERT_TRUE(buffer->GetStatus(&status, 1));
    EXPECT_EQ(DWORD(DSBSTATUS_BUFFERLOST), status);
    EXPECT_EQ(DSERR_BUFFERLOST, buffer->GetBuffer()->Play(0, 0, 0));
    EXPECT_EQ(0.0, Rms(Listen(100), 0));

    // The wrapper's Play, unlike the raw call, restores the buffer and refills it from its file
    // before playing.
    ASSERT_TRUE(buffer->Play(0));
    EXPECT_NEAR(kToneRms, Rms(Listen(200), 0), kToneRms * 0.02);
}

TEST_F(SoundBuffers, AdpcmWaveIsHeardConverted)
{
    // 2 s of tone in IMA ADPCM at the device's rate: 88 blocks of 505 samples,
    // the last one cut short. Only the 87 whole blocks are heard.
    const std::vector<int16_t> tone = wavebytes::Sine(kRate, 441, 2.0, 8000);
    auto buffer = Buffer(File("adpcm.wav", wavebytes::AdpcmWave(tone, 100, kRate)));
    WAVEFORMATEX format = {};
    // The buffer must hand out the IMA ADPCM file as 16-bit PCM.
    ASSERT_TRUE(buffer->GetFormat(&format));
    EXPECT_EQ(WAVE_FORMAT_PCM, format.wFormatTag);
    EXPECT_EQ(16, format.wBitsPerSample);
    // Only whole blocks count: 87 blocks * 505 samples * 2 bytes = 87870 bytes.
    EXPECT_EQ(87u * 505 * 2, buffer->GetDataLength());
    // 43935 samples at a kRate of 22050 (0.5 s of tone is kRate bytes of 16-bit mono) is 1992.5
    // ms. Integer division keeps 1992.
    EXPECT_EQ(87u * 505 * 1000 / kRate, buffer->GetDuration());

    ASSERT_TRUE(buffer->Play(0));
    const auto frames = Listen(2100);
    EXPECT_FALSE(buffer->IsPlaying());
    for (size_t slice = 0; slice < 9; ++slice)
        EXPECT_NEAR(kToneRms, Rms(frames, 0, slice * kRate / 5, kRate / 5), kToneRms * 0.03) << slice;
    EXPECT_GT(Rms(frames, 0, 87 * 505 - 300, 290), kToneRms * 0.9);
    // Five frames past the last whole block the output is silent, so the cut-short block is never
    // played.
    EXPECT_EQ(0.0, Rms(frames, 0, 87 * 505 + 5));
}

TEST_F(SoundBuffers, DurationIsExactInMilliseconds)
{
    struct Case {
        uint32_t rate;
        uint16_t channels;
        size_t samples;
        DWORD milliseconds;
    };
    // Duration is data bytes over bytes per second. For example, 33075 stereo 16-bit values are
    // 66150 bytes at 88200 bytes a second, which is 750 ms.
    const Case cases[] = {{22050, 1, 22050, 1000}, {22050, 2, 33075, 750}, {44100, 1, 66150, 1500}};
    for (const Case& c : cases) {
        const std::string path =
            File("d.wav", wavebytes::PcmWave(c.rate, c.channels, std::vector<int16_t>(c.samples, 100)));
        YDXSoundBuffer buffer(&m_device, path.c_str(), 1, YDXSoundBuffer::kDefaultFlags);
        EXPECT_EQ(c.milliseconds, buffer.GetDuration()) << c.rate << " " << c.samples;
    }
    YDXSoundBuffer unmade;
    EXPECT_EQ(0u, unmade.GetDuration());
}

TEST_F(SoundBuffers, CopyGivesAnotherBufferItsOwnSamples)
{
    auto source = Buffer(Tone("tone.wav", 0.5));
    EXPECT_EQ(nullptr, source->GetData());  // uploaded and freed: the copy reads the DirectSound buffer
    YDXSoundBuffer target;
    // The target gets the fixture's device before the copy. CreateBuffer then makes its
    // DirectSound buffer from the copied wave.
    target.m_device = &m_device;
    ASSERT_TRUE(source->CopyWaveTo(&target));
    ASSERT_TRUE(target.CreateBuffer());

    // Silencing the source leaves the copy sounding.
    void* part = nullptr;
    DWORD bytes = 0;
    ASSERT_EQ(DS_OK, source->GetBuffer()->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER));
    // If the two buffers shared memory, zeroing the source's samples would silence the target as
    // well.
    memset(part, 0, bytes);
    source->GetBuffer()->Unlock(part, bytes, nullptr, 0);
    target.Play(0);
    EXPECT_NEAR(kToneRms, Rms(Listen(200), 0), kToneRms * 0.02);
}

TEST_F(SoundBuffers, FailedStatusQueryAnswersNothingUntilForced)
{
    auto buffer = Buffer(Tone("tone.wav", 0.5));
    buffer->Play(DSBPLAY_LOOPING);
    // 20000 is outside the ±10000 pan range. After this refusal an unforced status query returns
    // false and IsPlaying answers false, though the buffer still loops; forcing with 1 gets the
    // true status.
    EXPECT_FALSE(buffer->SetPan(20000));  // refused
    DWORD status = 0;
    EXPECT_FALSE(buffer->GetStatus(&status, 0));
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_TRUE(buffer->GetStatus(&status, 1));
    EXPECT_TRUE(buffer->IsPlaying());
    char text[64] = "";
    // GetErrorText writes the name of the stored m_result followed by a newline.
    buffer->m_result = DSERR_INVALIDPARAM;
    buffer->GetErrorText(text, sizeof(text));
    EXPECT_STREQ("DSERR_INVALIDPARAM\n", text);
}

TEST_F(SoundBuffers, WithoutADeviceNothingIsMade)
{
    const std::string path = Tone("tone.wav", 0.5);
    // With a null device no buffer is made, and each call below returns false.
    YDXSoundBuffer buffer(nullptr, path.c_str(), 1, YDXSoundBuffer::kDefaultFlags);
    EXPECT_EQ(0, buffer.m_created);
    EXPECT_FALSE(buffer.SetVolume(-100));
    EXPECT_FALSE(buffer.Play(0));
    EXPECT_FALSE(buffer.Stop());
    LONG volume = 0;
    EXPECT_FALSE(buffer.GetVolume(&volume));
}

TEST_F(SoundBuffers, ReadFromACatalogArchiveTheFileGivesFormatAndLength)
{
    const std::string path = Tone("tone.wav", 0.5);
    CFile file(path.c_str(), CFile::modeRead);
    CArchive archive(&file, CArchive::load);
    YDXSoundBuffer buffer;
    // Serialize takes the file name, format and data length from the archive but no samples;
    // Create reads those when it makes the DirectSound buffer.
    buffer.Serialize(archive);
    EXPECT_STREQ(path.c_str(), buffer.GetFileName());
    ASSERT_NE(nullptr, buffer.GetFormat());
    EXPECT_EQ(kRate, buffer.GetFormat()->nSamplesPerSec);
    EXPECT_EQ(DWORD(kRate), buffer.GetDataLength());
    EXPECT_EQ(nullptr, buffer.GetData());  // read when the buffer is made
    ASSERT_TRUE(buffer.Create(&m_device, YDXSoundBuffer::kDefaultFlags));
    EXPECT_EQ(500u, buffer.GetDuration());
}
