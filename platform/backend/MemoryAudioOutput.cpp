/*
 * Renders an audio source into memory as the clock advances, in place of a sound device, as
 * interleaved stereo 16-bit samples. Open records the rate and start time, and each Pump renders
 * only the frames that have become due since then, in chunks, and appends them. Trim drops all but
 * the newest kKeptSeconds of frames, and Frames, Take and WriteWave trim before they read.
 */
#include "platform/backend/MemoryAudioOutput.h"

#include "platform/WritableFile.h"
#include "platform/win32.h"

namespace platform {
bool MemoryAudioOutput::Open(int rate, AudioSource* source)
{
    if (rate <= 0 || !source) return false;
    // Pumping before the switch also renders what the old source still owes.
    if (m_source) Pump();  // what is due is heard at the old rate
    m_source = source;
    m_rate = rate;
    // Counting restarts at zero, so the new source is asked only for frames due from now on.
    m_start = Clock::Now();
    m_rendered = 0;
    return true;
}

void MemoryAudioOutput::Close()
{
    if (m_source) Pump();
    m_source = nullptr;
}

void MemoryAudioOutput::Pump()
{
    if (!m_source) return;
    const uint32_t elapsed = Clock::Now() - m_start;
    // A clock set back makes the unsigned difference wrap to a huge value, so anything at or above
    // 2^31 is read as that.
    if (elapsed >= 0x80000000u) {
        // The clock was set back: count from here.
        m_start = Clock::Now();
        m_rendered = 0;
        return;
    }
    // The elapsed count is treated as milliseconds; for example, 500 at 22050 Hz gives 500 * 22050
    // / 1000 = 11025 frames due.
    const uint64_t due = uint64_t(elapsed) * uint64_t(m_rate) / 1000;
    if (due <= m_rendered) return;
    const uint64_t kept = uint64_t(m_rate) * kKeptSeconds;
    // A longer silence of the caller than what is kept is not mixed out.
    const uint64_t count = due - m_rendered < kept ? due - m_rendered : kept;
    uint64_t left = count;
    std::vector<int16_t> chunk;
    while (left > 0) {
        const int n = int(left < 4096 ? left : 4096);
        // Two samples per frame, zeroed for each chunk, so a source that leaves samples unwritten
        // yields silence there.
        chunk.assign(size_t(n) * 2, 0);
        m_source->RenderAudio(chunk.data(), n);
        m_frames.insert(m_frames.end(), chunk.begin(), chunk.end());
        left -= uint64_t(n);
        // Let go of the oldest only once twice the kept frames are here: a
        // minute's move every minute, not every pass.
        if (m_frames.size() > kept * 4) Trim();
    }
    // Set to due even when count was capped, so the skipped frames are never rendered later.
    m_rendered = due;
}

void MemoryAudioOutput::Trim() const
{
    const size_t kept = size_t(m_rate) * kKeptSeconds * 2;
    // Keeps the newest rate * 60 frames, at two samples each.
    if (m_frames.size() > kept) m_frames.erase(m_frames.begin(), m_frames.end() - kept);
}

const std::vector<int16_t>& MemoryAudioOutput::Frames() const
{
    Trim();
    return m_frames;
}

std::vector<int16_t> MemoryAudioOutput::Take()
{
    Pump();
    Trim();
    std::vector<int16_t> frames;
    // The swap leaves m_frames empty, so later reads hold only frames from later pumps.
    frames.swap(m_frames);
    return frames;
}

bool MemoryAudioOutput::WriteWave(const std::string& path, std::string* why) const
{
    Trim();
    std::vector<uint8_t> out;
    out.reserve(44 + m_frames.size() * 2);
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto le16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* text) { out.insert(out.end(), text, text + 4); };
    const uint32_t bytes = uint32_t(m_frames.size() * 2);
    // Before any Open the rate is zero, so the header names 22050 instead.
    const uint32_t rate = uint32_t(m_rate > 0 ? m_rate : 22050);
    tag("RIFF");
    le32(36 + bytes);
    tag("WAVE");
    tag("fmt ");
    le32(16);
    le16(1);  // PCM
    le16(2);
    le32(rate);
    // Byte rate and block align both assume 4 bytes per frame: two channels of 16 bits.
    le32(rate * 4);
    le16(4);
    le16(16);
    tag("data");
    le32(bytes);
    for (int16_t sample : m_frames) le16(uint16_t(sample));
    const int error = WriteWholeFile(path.c_str(), out.data(), out.size());
    if (error != 0 && why) *why = WriteErrorWords(error);
    return error == 0;
}
}  // namespace platform
