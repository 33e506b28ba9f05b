/*
 * Mixes every registered sound buffer into interleaved 16-bit stereo, which the backend pulls
 * through RenderAudio. Buffers join and leave through Add and Remove. Devices share one output
 * through a count: the first one opens it with default settings and the last one closes it.
 * Listener changes wait in m_pendingListener until CommitDeferredSettings copies them over. One
 * recursive mutex guards the buffer list, format and listener, so a method that holds it can call
 * another that locks it again.
 */
#include "platform/SoundMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/DirectSoundBuffer.h"
#include "platform/PcmFormat.h"
#include "platform/SoundPlacement.h"

namespace platform {
namespace {
DS3DLISTENER DefaultListener()
{
    DS3DLISTENER listener = {};
    listener.dwSize = sizeof(listener);
    listener.vOrientFront = {0, 0, 1};
    listener.vOrientTop = {0, 1, 0};
    listener.flDistanceFactor = DS3D_DEFAULTDISTANCEFACTOR;
    listener.flRolloffFactor = DS3D_DEFAULTROLLOFFFACTOR;
    listener.flDopplerFactor = DS3D_DEFAULTDOPPLERFACTOR;
    return listener;
}
}  // namespace

SoundMixer& SoundMixer::Get()
{
    static SoundMixer* mixer = new SoundMixer;  // lives to the end, past static destructors
    return *mixer;
}

SoundMixer::SoundMixer()
    : m_listener(DefaultListener()), m_pendingListener(DefaultListener()), m_primary(PcmFormat::Make(22050, 8, 2))
{
}

// The comma expression runs CatchUp first and only then passes m_mutex to the lock, so the guard
// takes the lock after catching up.
SoundMixer::Guard::Guard() : m_lock((SoundMixer::Get().CatchUp(), SoundMixer::Get().m_mutex)) {}

bool SoundMixer::OpenOutput()
{
    m_open = Backend::Get().OpenAudio(int(m_primary.nSamplesPerSec), this);
    return m_open;
}

bool SoundMixer::AcquireDevice()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Only the first device resets the format, volume, pan and listener. If the output fails to
    // open, the count stays unchanged.
    if (m_devices == 0) {
        // A fresh device starts from the defaults.
        m_primary = PcmFormat::Make(22050, 8, 2);
        m_masterVolume = m_masterPan = 0;
        m_listener = m_pendingListener = DefaultListener();
        if (!OpenOutput()) return false;
    }
    ++m_devices;
    return true;
}

void SoundMixer::ReleaseDevice()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A release with no devices does nothing, and only the last release closes the output.
    if (m_devices == 0 || --m_devices > 0) return;
    // A backend already shut down took its output with it.
    Backend* backend = Backend::Existing();
    if (m_open && backend) backend->CloseAudio();
    m_open = false;
}

void SoundMixer::CatchUp()
{
    if (!m_open) return;
    Backend& backend = Backend::Get();
    // A backend made anew (tests end one and start another) gets the output again.
    if (backend.AudioDriverName().empty()) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        OpenOutput();
        return;
    }
    backend.PumpAudio();
}

void SoundMixer::Add(DirectSoundBuffer* buffer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_buffers.push_back(buffer);
}

void SoundMixer::Remove(DirectSoundBuffer* buffer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

bool SoundMixer::SetPrimaryFormat(const WAVEFORMATEX& format)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!PcmFormat::IsValid(format)) return false;
    // The output reopens only when the sample rate changes while it is open; a change of bits or
    // channels only changes how RenderAudio shapes the mix.
    const bool newRate = format.nSamplesPerSec != m_primary.nSamplesPerSec;
    m_primary = PcmFormat::Make(format.nSamplesPerSec, format.wBitsPerSample, format.nChannels);
    if (newRate && m_open) OpenOutput();
    return true;
}

void SoundMixer::CommitDeferredSettings()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_listener = m_pendingListener;
    for (DirectSoundBuffer* buffer : m_buffers) buffer->Commit3D();
}

DWORD SoundMixer::HardwareVoicesInUse() const
{
    DWORD count = 0;
    for (DirectSoundBuffer* buffer : m_buffers)
        if (buffer->Flags() & DSBCAPS_LOCHARDWARE) ++count;
    return count;
}

void SoundMixer::LoseAll()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (DirectSoundBuffer* buffer : m_buffers) buffer->Lose();
}

int SoundMixer::Saturate(float v)
{
    // Up to the knee the mix is heard as it is; past it the level bends
    // smoothly towards full scale and never reaches it, however many
    // buffers play at once.
    const float knee = 24576.0f, room = 32767.0f - knee;
    const float a = std::fabs(v);
    float level = a;
    // For example, 30000 is 5424 past the knee; tanh(5424 / 8191) is about 0.58, giving a level of
    // about 29325. NaN becomes silence.
    if (!(a <= knee)) level = std::isnan(a) ? 0.0f : knee + room * std::tanh((a - knee) / room);
    // Capped at 32766, so even after rounding full scale is never reached.
    const int whole = std::min(int(level + 0.5f), 32766);
    return v < 0 ? -whole : whole;
}

void SoundMixer::RenderAudio(int16_t* frames, int count)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Holds count frames of interleaved left and right floats, zeroed before every buffer adds
    // into it.
    m_mix.assign(size_t(count) * 2, 0.0f);
    for (DirectSoundBuffer* buffer : m_buffers) buffer->MixInto(m_mix.data(), count, m_primary.nSamplesPerSec, m_listener);
    // The primary buffer's volume and pan, then its format: mono and 8 bits
    // are heard as such.
    float left = SoundPlacement::Gain(m_masterVolume);
    float right = left;
    // A negative pan lowers the right side by the gain of the pan, and a positive pan lowers the
    // left side by the gain of its negation; the master gain applies to both sides.
    if (m_masterPan < 0) right *= SoundPlacement::Gain(m_masterPan);
    if (m_masterPan > 0) left *= SoundPlacement::Gain(-m_masterPan);
    const bool mono = m_primary.nChannels == 1;
    const bool eightBit = m_primary.wBitsPerSample == 8;
    for (int i = 0; i < count; ++i) {
        float l = m_mix[2 * i] * left;
        float r = m_mix[2 * i + 1] * right;
        // Mono averages the two sides and sends the result to both channels.
        if (mono) l = r = (l + r) * 0.5f;
        int values[2] = {Saturate(l), Saturate(r)};
        for (int c = 0; c < 2; ++c) {
            int v = values[c];
            // 8-bit output is rounded to the nearest multiple of 256, capped at 32512: 300 gives
            // 256, and -300 gives -256.
            if (eightBit) v = std::max(-32768, std::min(32512, (v + 128) & ~0xFF));
            frames[2 * i + c] = int16_t(v);
        }
    }
}

void LoseSoundBuffers() { SoundMixer::Get().LoseAll(); }
}  // namespace platform
