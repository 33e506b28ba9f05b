/*
 * Wraps one DirectSound secondary buffer around the wave data inherited from YWave. A constructor
 * reads a file or resource into memory. CreateBuffer then asks the device's DirectSound object for
 * a buffer sized to the samples, Upload locks the whole buffer and fills it, and the last
 * requested volume is applied. Most DirectSound results pass through Forward, which keeps the last
 * HRESULT in m_result, so GetStatus can refuse to query after a failure and GetErrorText can
 * report it. Duplicate makes the target share this buffer's audio through DirectSound, while
 * CopyWaveTo gives the target its own copy of the format and samples.
 */
#include "sound/YDXSoundBuffer.h"

#include "sound/YDXSound.h"

IMPLEMENT_SERIAL(YDXSoundBuffer, YWave, 1)

YDXSoundBuffer::YDXSoundBuffer()
    : m_device(nullptr), m_buffer(nullptr), m_created(0), m_flags(kDefaultFlags), m_id(0), m_priority(20), m_kind(0),
      m_locationMode(0), m_lastUse(0), m_result(DS_OK), m_errorWindow(nullptr), m_keyHash(0), m_duplicate(0),
      m_unused1(5.0f), m_unused2(100.0f), m_requestedVolume(0), m_handle(0)
{
}

// The default constructor runs first, so every field has its default before the device, flags and
// key are set.
YDXSoundBuffer::YDXSoundBuffer(YDXSound* device, const char* path, int load, DWORD flags) : YDXSoundBuffer()
{
    m_device = device;
    m_flags = flags;
    m_key = "";
    // Read once, samples and all: they wait in memory until the buffer is made.
    LoadFromFile(path, 1);
    m_fileName = path;
    if (load) CreateBuffer();
}

// Only the CFile's path is used: loading goes through the path constructor.
YDXSoundBuffer::YDXSoundBuffer(YDXSound* device, CFile& file, int load, DWORD flags)
    : YDXSoundBuffer(device, static_cast<const char*>(file.GetFilePath()), load, flags)
{
}

// Unlike the path constructor, this leaves m_key and m_fileName at their defaults, and also passes
// the load flag on to LoadFromResource.
YDXSoundBuffer::YDXSoundBuffer(YDXSound* device, int resourceId, HMODULE module, int load, DWORD flags)
    : YDXSoundBuffer()
{
    m_device = device;
    m_flags = flags;
    LoadFromResource(resourceId, module, load);
    if (load) CreateBuffer();
}

YDXSoundBuffer::~YDXSoundBuffer() { Cleanup(); }

void YDXSoundBuffer::Serialize(CArchive& ar)
{
    YWave::Serialize(ar);
    // Only loading with a stored file name reads the wave again; saving, and entries without a
    // name, stop at the base class.
    if (ar.IsLoading() && !m_fileName.IsEmpty()) LoadFromFile(YString(m_fileName), 0);
}

int YDXSoundBuffer::Forward(HRESULT result)
{
    // The result is kept even on success, so a later success clears a failure that would make
    // unforced GetStatus calls return 0.
    m_result = result;
    return SUCCEEDED(result);
}

int YDXSoundBuffer::Create(YDXSound* device, DWORD flags)
{
    m_device = device;
    m_flags = flags;
    return CreateBuffer();
}

int YDXSoundBuffer::Upload()
{
    void* part = nullptr;
    DWORD bytes = 0;
    // The whole buffer is locked as one piece, so the second region is not asked for; a failed
    // lock leaves the error in m_result and returns 0.
    if (!Forward(m_buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) return 0;
    const DWORD filled = FillBuffer(part, bytes);
    // The buffer is unlocked even when FillBuffer wrote nothing, so it is never left locked.
    m_buffer->Unlock(part, bytes, nullptr, 0);
    return filled != 0;
}

int YDXSoundBuffer::CreateBuffer()
{
    // An already created buffer returns 1 at once, without checking m_buffer or uploading again.
    if (m_created) return 1;
    if (!m_device) return 0;
    // A buffer left from an earlier attempt is released before a new one is made.
    if (m_buffer) Cleanup();
    // Missing samples are fetched through ReloadData first; with no data or no format, no buffer
    // is made.
    if (!m_data && !ReloadData()) return 0;
    if (!m_format) return 0;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = m_flags;
    // Only location mode 2 keeps the caller's hardware request; any other mode forces software
    // mixing, e.g. flags with LOCHARDWARE and mode 0 end up with LOCSOFTWARE only.
    if (m_locationMode != 2) desc.dwFlags = (desc.dwFlags & ~DWORD(DSBCAPS_LOCHARDWARE)) | DSBCAPS_LOCSOFTWARE;
    desc.dwBufferBytes = m_dataLength;
    desc.lpwfxFormat = m_format;
    LPDIRECTSOUND sound = m_device->GetDirectSound();
    if (!sound) return 0;
    if (!Forward(sound->CreateSoundBuffer(&desc, &m_buffer, nullptr))) {
        // The member is reset so that later null checks treat the buffer as absent.
        m_buffer = nullptr;
        return 0;
    }
    if (!Upload()) {
        // A buffer that cannot be filled is released, and m_created stays 0, so the next
        // CreateBuffer tries again.
        Cleanup();
        return 0;
    }
    m_created = 1;
    // The stored requested volume is applied to the new buffer, with the global offset added.
    SetVolume(m_requestedVolume);
    return 1;
}

int YDXSoundBuffer::Cleanup()
{
    // Only the DirectSound buffer goes; the samples in memory are kept, so CreateBuffer can make
    // it again.
    if (m_buffer) m_buffer->Release();
    m_buffer = nullptr;
    m_created = 0;
    return 1;
}

int YDXSoundBuffer::Duplicate(YDXSoundBuffer* target)
{
    // The source needs a live DirectSound buffer. The target's own buffer is released first, and
    // its identity fields then take the source's values.
    if (!target || !m_device || !m_device->GetDirectSound() || !m_buffer) return 0;
    target->Cleanup();
    target->m_device = m_device;
    target->m_created = m_created;
    target->m_flags = m_flags;
    target->m_id = m_id;
    target->m_priority = m_priority;
    target->m_kind = m_kind;
    target->m_locationMode = m_locationMode;
    target->m_errorWindow = m_errorWindow;
    target->m_key = m_key;
    target->m_keyHash = m_keyHash;
    target->m_dataLength = m_dataLength;
    target->m_fileName = m_fileName;
    target->m_lastUse = 0;
    // DuplicateSoundBuffer creates a second buffer over the source's audio memory, so the target's
    // format and samples are not copied; m_duplicate marks that on success, and on failure the
    // copied m_created is undone.
    if (!target->Forward(m_device->GetDirectSound()->DuplicateSoundBuffer(m_buffer, &target->m_buffer))) {
        target->m_buffer = nullptr;
        target->m_created = 0;
        return 0;
    }
    target->m_duplicate = 1;
    return 1;
}

int YDXSoundBuffer::CopyWaveTo(YDXSoundBuffer* target)
{
    // Gives the target private copies of the format block and samples but no DirectSound buffer;
    // the caller creates one afterwards.
    if (!target || !m_device || !m_buffer || !m_format) return 0;
    BYTE* format = new BYTE[m_formatSize];
    memcpy(format, m_format, m_formatSize);
    // At least one byte is allocated, so a zero-length wave still yields an array.
    BYTE* samples = new BYTE[m_dataLength ? m_dataLength : 1];
    if (m_data) {
        memcpy(samples, m_data, m_dataLength);
    } else {
        void* part = nullptr;
        DWORD bytes = 0;
        // Without samples in memory, they are read back from the DirectSound buffer, copying at
        // most m_dataLength bytes, e.g. 4000 bytes from a 4096-byte lock.
        if (!Forward(m_buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
            delete[] format;
            delete[] samples;
            return 0;
        }
        memcpy(samples, part, bytes < m_dataLength ? bytes : m_dataLength);
        m_buffer->Unlock(part, bytes, nullptr, 0);
    }
    // The target's old format and samples are replaced only after both copies exist, so a failed
    // lock leaves the target as it was.
    delete[] reinterpret_cast<BYTE*>(target->m_format);
    target->m_format = reinterpret_cast<WAVEFORMATEX*>(format);
    target->m_formatSize = m_formatSize;
    target->FreeData();
    target->m_data = samples;
    target->m_dataLength = m_dataLength;
    // The copy refills from the same source once its samples were uploaded.
    target->m_fileName = m_fileName;
    target->m_module = m_module;
    target->m_resourceId = m_resourceId;
    target->m_fromResource = m_fromResource;
    return 1;
}

int YDXSoundBuffer::Play(DWORD flags)
{
    if (!m_buffer) return 0;
    DWORD status = 0;
    // The status is read forced, so an earlier failure stored in m_result does not skip restoring
    // a lost buffer before play.
    if (GetStatus(&status, 1) && (status & DSBSTATUS_BUFFERLOST) && !Restore()) return 0;
    return Forward(m_buffer->Play(0, 0, flags));
}

int YDXSoundBuffer::Restore()
{
    if (!m_buffer || !Forward(m_buffer->Restore())) return 0;
    if (Upload()) return 1;
    // A buffer that cannot be refilled would only play silence: it goes,
    // and creating it again reloads the samples.
    Cleanup();
    return 0;
}

int YDXSoundBuffer::SetVolume(LONG volume)
{
    if (!m_buffer) return 0;
    m_requestedVolume = volume;
    // The stored volume is the one without the offset; the sum is clamped, e.g. -9000 plus an
    // offset of -2000 gives -11000, clamped to DSBVOLUME_MIN (-10000).
    LONG heard = volume + YDXSound::s_globalVolumeOffset;
    if (heard <= DSBVOLUME_MIN) heard = DSBVOLUME_MIN;
    if (heard >= DSBVOLUME_MAX) heard = DSBVOLUME_MAX;
    return Forward(m_buffer->SetVolume(heard));
}

int YDXSoundBuffer::GetVolume(LONG* volume)
{
    // Reports the requested level, not the offset and clamped level that was set on DirectSound.
    if (!m_buffer || !volume) return 0;
    *volume = m_requestedVolume;
    return 1;
}

int YDXSoundBuffer::GetStatus(DWORD* status, int forced)
{
    // Unforced calls return 0 after any failed call, until a later success resets m_result.
    if (FAILED(m_result) && !forced) return 0;
    if (!m_buffer) return 0;
    return Forward(m_buffer->GetStatus(status));
}

int YDXSoundBuffer::IsPlaying()
{
    DWORD status = 0;
    return GetStatus(&status, 0) && (status & DSBSTATUS_PLAYING) != 0;
}

DWORD YDXSoundBuffer::GetDuration()
{
    if (!m_buffer) return 0;
    WAVEFORMATEX format = {};
    if (!GetFormat(&format) || format.nAvgBytesPerSec == 0) return 0;
    // The length in memory is divided by the buffer's byte rate, e.g. 88200 bytes at 44100 bytes
    // per second gives 2000 ms; the 64-bit product keeps long waves from overflowing.
    return DWORD(uint64_t(m_dataLength) * 1000 / format.nAvgBytesPerSec);
}

void YDXSoundBuffer::GetErrorText(char* text, int size) { YDXSound::ReportError(m_result, m_errorWindow, text, size); }

int YDXSoundBuffer::GetCaps(DSBCAPS* caps) { return m_buffer ? Forward(m_buffer->GetCaps(caps)) : 0; }

int YDXSoundBuffer::GetPlayPosition(DWORD* position)
{
    return m_buffer ? Forward(m_buffer->GetCurrentPosition(position, nullptr)) : 0;
}

int YDXSoundBuffer::GetWritePosition(DWORD* position)
{
    return m_buffer ? Forward(m_buffer->GetCurrentPosition(nullptr, position)) : 0;
}

int YDXSoundBuffer::GetFormat(WAVEFORMATEX* format)
{
    return m_buffer ? Forward(m_buffer->GetFormat(format, 18, nullptr)) : 0;
}

int YDXSoundBuffer::GetFrequency(DWORD* frequency) { return m_buffer ? Forward(m_buffer->GetFrequency(frequency)) : 0; }

int YDXSoundBuffer::GetPan(LONG* pan) { return m_buffer ? Forward(m_buffer->GetPan(pan)) : 0; }

int YDXSoundBuffer::SetCurrentPosition(DWORD position)
{
    return m_buffer ? Forward(m_buffer->SetCurrentPosition(position)) : 0;
}

int YDXSoundBuffer::SetFormat(WAVEFORMATEX* format) { return m_buffer ? Forward(m_buffer->SetFormat(format)) : 0; }

int YDXSoundBuffer::SetFrequency(DWORD frequency) { return m_buffer ? Forward(m_buffer->SetFrequency(frequency)) : 0; }

int YDXSoundBuffer::SetPan(LONG pan) { return m_buffer ? Forward(m_buffer->SetPan(pan)) : 0; }

int YDXSoundBuffer::Stop() { return m_buffer ? Forward(m_buffer->Stop()) : 0; }
