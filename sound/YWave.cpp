/*
 * Reads a RIFF wave, from a file path or from a "WAVE" resource of a module, through the
 * multimedia I/O functions into a heap format block and a heap sample block. Load opens the source
 * and runs the stages in order: format length, format, data length and, when samples are wanted,
 * the samples. Each stage rewinds first. A non-PCM format is then converted through the audio
 * compression manager. Any failure in Load resets every field, so no half-read state remains.
 * FillBuffer hands the samples out once and frees them, and the next call reads them again from
 * the remembered source.
 */
#include "sound/YWave.h"

#include <unistd.h>

#include <new>

#include "foundation/YResourceVisitor.h"
#include "platform/ReadableFile.h"

IMPLEMENT_SERIAL(YWave, YResource, 1)

namespace {
const FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
const FOURCC kFormat = mmioFOURCC('f', 'm', 't', ' ');
const FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
const DWORD kFormatHead = 18;  // a WAVEFORMATEX up to its extra size

// The file opened once, when it may be read: no pipe or device (which
// would block or never end), nothing over the limit. A refusal is said once
// for each file.
HMMIO OpenWaveFile(const char* name)
{
    const int fd = platform::OpenReadableSaid(name, YWave::FileLimit, "Sound file");
    if (fd < 0) return nullptr;
    MMIOINFO info = {};
    // The already opened descriptor is handed to the DOS I/O procedure through adwInfo[0]. If
    // mmioOpenA fails, nothing else owns the descriptor, so it is closed here.
    info.fccIOProc = FOURCC_DOS;
    info.adwInfo[0] = DWORD(fd);
    HMMIO handle = mmioOpenA(nullptr, &info, MMIO_READ);
    if (!handle) close(fd);
    return handle;
}

// Channels, rate and block size present; PCM frames of whole bytes.
bool UsableFormat(const WAVEFORMATEX& format)
{
    // For PCM the block size must equal a whole frame, e.g. 2 channels of 16 bits give nBlockAlign
    // 4. Other format tags need only nonzero channels, rate and block size.
    if (format.nChannels == 0 || format.nSamplesPerSec == 0 || format.nBlockAlign == 0) return false;
    if (format.wFormatTag != WAVE_FORMAT_PCM) return true;
    return format.wBitsPerSample > 0 && format.wBitsPerSample % 8 == 0 &&
           format.nBlockAlign == uint32_t(format.nChannels) * format.wBitsPerSample / 8;
}
}  // namespace

YWave::YWave()
    : m_formatSize(0), m_format(nullptr), m_dataLength(0), m_data(nullptr), m_module(nullptr), m_resourceId(0),
      m_fromResource(0)
{
}

YWave::YWave(const char* path, int readData) : YWave() { LoadFromFile(path, readData); }

YWave::YWave(CFile& file, int readData) : YWave()
{
    const CString path = file.GetFilePath();
    LoadFromFile(path, readData);
}

YWave::YWave(int resourceId, HMODULE module, int readData) : YWave()
{
    LoadFromResource(resourceId, module, readData);
}

YWave::~YWave() { Reset(); }

void YWave::FreeData()
{
    delete[] m_data;
    m_data = nullptr;
}

void YWave::Reset()
{
    // The format block was allocated as a BYTE array, so it is freed as one.
    delete[] reinterpret_cast<BYTE*>(m_format);
    m_format = nullptr;
    FreeData();
    m_formatSize = m_dataLength = 0;
    m_module = nullptr;
    m_fileName = "";
    m_resourceId = 0;
    m_fromResource = 0;
}

void YWave::Serialize(CArchive& ar)
{
    YResource::Serialize(ar);
    CFile* file = ar.GetFile();
    m_fileName = file ? file->GetFilePath() : CString();
}

BOOL YWave::LoadFromFile(CFile& file)
{
    TakeNameFrom(file);
    return TRUE;
}

void YWave::TakeNameFrom(CFile& file) { m_fileName = file.GetFilePath(); }

int YWave::Accept(YResourceVisitor* visitor) { return visitor->VisitWave(this); }

int YWave::LoadFromFile(const char* path, int readData)
{
    // Reset clears m_fileName, and ReloadData passes m_fileName itself as path, so the name is
    // copied before Reset.
    const YString name(path);  // path may be our own file name
    Reset();
    m_fileName = name;
    m_fromResource = 0;
    return Load(readData);
}

int YWave::LoadFromResource(int resourceId, HMODULE module, int readData)
{
    Reset();
    m_resourceId = resourceId;
    m_module = module;
    m_fromResource = 1;
    return Load(readData);
}

int YWave::Load(int readData)
{
    HMMIO handle = OpenSource();
    if (!handle) {
        Reset();
        return 0;
    }
    int ok = GetWaveFormat(handle) && GetWaveDataLength(handle);
    // Samples are converted only when read. A header-only load keeps a compressed format as found.
    if (ok && readData) ok = GetWaveData(handle) && (m_format->wFormatTag == WAVE_FORMAT_PCM || ConvertToPCM());
    if (handle) mmioClose(handle, 0);
    if (!ok) Reset();
    return ok;
}

HMMIO YWave::OpenSource()
{
    if (!m_fromResource) {
        if (m_fileName.IsEmpty()) return nullptr;
        return OpenWaveFile(m_fileName);
    }
    // MAKEINTRESOURCE carries a 16-bit integer id, so only the low 16 bits of the id are used.
    HRSRC found = FindResourceA(m_module, MAKEINTRESOURCEA(m_resourceId & 0xFFFF), "WAVE");
    HGLOBAL loaded = found ? LoadResource(m_module, found) : nullptr;
    void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;
    MMIOINFO info = {};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = static_cast<LPSTR>(bytes);
    // The memory stream reads the locked resource bytes in place; its length is the resource's
    // size.
    info.cchBuffer = LONG(SizeofResource(m_module, found));
    info.adwInfo[0] = 0;  // no growth
    return mmioOpenA(nullptr, &info, MMIO_READ);
}

int YWave::Rewind(HMMIO& handle)
{
    if (m_fromResource) {
        if (handle) mmioClose(handle, 0);
        handle = OpenSource();
        return handle != nullptr;
    }
    return handle && mmioSeek(handle, 0, SEEK_SET) == 0;
}

int YWave::FindChunk(HMMIO handle, MMCKINFO& riff, MMCKINFO& chunk, FOURCC id)
{
    riff = {};
    riff.fccType = kWave;
    // MMIO_FINDRIFF looks for a RIFF chunk of form type "WAVE"; MMIO_FINDCHUNK then searches only
    // inside it.
    if (mmioDescend(handle, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return 0;
    chunk = {};
    chunk.ckid = id;
    return mmioDescend(handle, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR;
}

DWORD YWave::FormatLengthOf(HMMIO handle, MMCKINFO& riff, MMCKINFO& chunk)
{
    // Fewer than 16 bytes cannot hold the PCM fields.
    if (!FindChunk(handle, riff, chunk, kFormat) || chunk.cksize < 16) return 0;
    WAVEFORMATEX head = {};
    // Example: a 16-byte PCM chunk reads 16 bytes, and the zeroed head keeps cbSize 0. A 50-byte
    // compressed chunk with cbSize 32 reads 18 bytes, and 18 + 32 = 50 fits, so 50 is returned.
    const LONG wanted = LONG(chunk.cksize < kFormatHead ? chunk.cksize : kFormatHead);
    if (mmioRead(handle, reinterpret_cast<char*>(&head), wanted) != wanted) return 0;
    mmioAscend(handle, &chunk, 0);
    if (head.wFormatTag == WAVE_FORMAT_PCM) return kFormatHead;
    // A compressed format's extra bytes must lie inside the chunk.
    if (chunk.cksize < kFormatHead || kFormatHead + head.cbSize > chunk.cksize) return 0;
    return kFormatHead + head.cbSize;
}

int YWave::GetWaveFormatLength(HMMIO& handle)
{
    if (!Rewind(handle)) return 0;
    MMCKINFO riff, chunk;
    m_formatSize = FormatLengthOf(handle, riff, chunk);
    return m_formatSize != 0;
}

int YWave::GetWaveFormat(HMMIO& handle)
{
    if (!GetWaveFormatLength(handle) || !Rewind(handle)) return 0;
    delete[] reinterpret_cast<BYTE*>(m_format);
    // The block is zero-filled, and m_format takes it before the null test, so m_format never
    // points at the freed block.
    BYTE* block = new (std::nothrow) BYTE[m_formatSize]();
    m_format = reinterpret_cast<WAVEFORMATEX*>(block);
    if (!block) return 0;
    MMCKINFO riff, chunk;
    if (!FindChunk(handle, riff, chunk, kFormat)) return 0;
    // A PCM chunk of 16 bytes leaves the extra size 0.
    const LONG wanted = LONG(chunk.cksize < m_formatSize ? chunk.cksize : m_formatSize);
    if (mmioRead(handle, reinterpret_cast<char*>(block), wanted) != wanted) return 0;
    mmioAscend(handle, &chunk, 0);
    // A PCM format keeps no extra bytes, whatever the chunk held.
    if (m_format->wFormatTag == WAVE_FORMAT_PCM) m_format->cbSize = 0;
    return UsableFormat(*m_format);
}

int YWave::GetWaveDataLength(HMMIO& handle)
{
    if (!Rewind(handle)) return 0;
    MMCKINFO riff, chunk;
    if (!FindChunk(handle, riff, chunk, kData)) return 0;
    // The samples must lie inside the stream.
    const LONG end = mmioSeek(handle, 0, SEEK_END);
    // The sum is taken in 64 bits so offset plus size cannot wrap. Example: offset 44 and size
    // 1000 in a 500-byte stream are refused.
    if (end < 0 || int64_t(chunk.dwDataOffset) + chunk.cksize > int64_t(end)) return 0;
    m_dataLength = chunk.cksize;
    return 1;
}

int YWave::GetWaveData(HMMIO& handle)
{
    if (m_dataLength == 0 || !Rewind(handle)) return 0;
    MMCKINFO riff, chunk;
    // The chunk must still have the length measured earlier, since the buffer is sized by it.
    if (!FindChunk(handle, riff, chunk, kData) || chunk.cksize != m_dataLength) return 0;
    FreeData();
    m_data = new (std::nothrow) BYTE[m_dataLength]();
    if (!m_data) return 0;
    if (mmioRead(handle, reinterpret_cast<char*>(m_data), LONG(m_dataLength)) != LONG(m_dataLength)) {
        FreeData();
        return 0;
    }
    return 1;
}

int YWave::ConvertToPCM()
{
    if (!m_format || !m_data || m_formatSize < kFormatHead) return 0;
    DWORD maxSize = 0;
    if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &maxSize) != MMSYSERR_NOERROR) return 0;
    // The buffer is at least a WAVEFORMATEX, so the suggested format's fields can always be read.
    if (maxSize < sizeof(WAVEFORMATEX)) maxSize = sizeof(WAVEFORMATEX);
    BYTE* suggestedBlock = new BYTE[maxSize]();
    WAVEFORMATEX* suggested = reinterpret_cast<WAVEFORMATEX*>(suggestedBlock);
    HACMSTREAM stream = nullptr;
    BYTE* converted = nullptr;
    int ok = acmFormatSuggest(nullptr, m_format, suggested, maxSize, 0) == MMSYSERR_NOERROR &&
             acmStreamOpen(&stream, nullptr, m_format, suggested, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) ==
                 MMSYSERR_NOERROR;
    HACMDRIVERID driver = nullptr;
    ACMDRIVERDETAILS details = {};
    details.cbStruct = sizeof(details);
    ok = ok && acmDriverID(reinterpret_cast<HACMOBJ>(stream), &driver, 0) == MMSYSERR_NOERROR &&
         acmDriverDetails(driver, &details, 0) == MMSYSERR_NOERROR;
    DWORD size = 0;
    // ACM_STREAMSIZEF_SOURCE asks how many destination bytes m_dataLength source bytes need.
    ok = ok && acmStreamSize(stream, m_dataLength, &size, ACM_STREAMSIZEF_SOURCE) == MMSYSERR_NOERROR && size > 0;
    if (ok) converted = new (std::nothrow) BYTE[size]();
    ACMSTREAMHEADER header = {};
    if (ok && converted) {
        header.cbStruct = sizeof(header);
        header.pbSrc = m_data;
        header.cbSrcLength = m_dataLength;
        header.pbDst = converted;
        header.cbDstLength = size;
        ok = acmStreamPrepareHeader(stream, &header, 0) == MMSYSERR_NOERROR;
        if (ok) {
            // Block-aligned conversion takes whole source blocks only. A conversion that yields no
            // bytes counts as a failure.
            ok = acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_BLOCKALIGN) == MMSYSERR_NOERROR &&
                 header.cbDstLengthUsed > 0;
            acmStreamUnprepareHeader(stream, &header, 0);
        }
    } else {
        ok = 0;
    }
    if (stream) acmStreamClose(stream, 0);
    if (ok) {
        // Only the bytes the converter made are samples.
        FreeData();
        m_data = converted;
        m_dataLength = header.cbDstLengthUsed;
        // The format block holds at least 18 bytes, checked on entry, so the 16 PCM bytes and
        // cbSize fit. m_formatSize is left as it was.
        memcpy(m_format, suggested, 16);
        m_format->cbSize = suggested->cbSize;
    } else {
        delete[] converted;
    }
    delete[] suggestedBlock;
    return ok;
}

int YWave::ReloadData()
{
    if (m_fromResource) return LoadFromResource(m_resourceId, m_module, 1);
    // A file is read again by its remembered name, which is why LoadFromFile copies the name
    // first.
    return !m_fileName.IsEmpty() && LoadFromFile(m_fileName, 1);
}

DWORD YWave::FillBuffer(void* destination, DWORD size)
{
    // Samples freed by an earlier call are read again from the source, with conversion.
    if (!m_data && !ReloadData()) return 0;
    // A null destination only asks for the length and keeps the samples in memory.
    if (!destination) return m_dataLength;
    const DWORD copied = size < m_dataLength ? size : m_dataLength;
    memcpy(destination, m_data, copied);
    // Example: size 1000 and 600 data bytes copy 600 bytes and clear the other 400.
    if (copied < size) memset(static_cast<BYTE*>(destination) + copied, 0, size - copied);
    // The samples are freed after each copy. The length is kept, so the return value stays the
    // data length.
    FreeData();
    return m_dataLength;
}

// SND_ASYNC returns at once, and SND_NOWAIT gives up if the driver is busy. Playback goes by
// m_fileName, not by the samples held in memory.
void YWave::PlaySound() { ::PlaySoundA(m_fileName, nullptr, SND_FILENAME | SND_NOWAIT | SND_ASYNC); }
