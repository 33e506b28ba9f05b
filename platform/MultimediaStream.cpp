// RIFF file I/O: a stream over a file, read as it is asked for, or over a
// caller's buffer (the "MEM " procedure). Read-only.
#include "platform/mmsystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/ReadableFile.h"

// One open stream. It reads either a file descriptor through a window cache, or a caller's buffer
// when fd is negative. A seek can put position past size, and reads there return nothing.
struct MultimediaStream {
    int fd = -1;              // a file's, else the bytes are the caller's
    const char* bytes = nullptr;
    int64_t size = 0;
    int64_t position = 0;
    // The piece of the file read last.
    std::vector<char> window;
    int64_t windowStart = 0;
    size_t windowLength = 0;
};

namespace {
// The size of the read cache, and also the request size at which a read bypasses it.
const size_t kWindow = 64 * 1024;

// Reads count bytes at the stream's position, short at the end; -1 on a
// read error.
int64_t Fetch(HMMIO stream, char* buffer, int64_t count)
{
    // count is cut to the bytes left: with size 100, position 90 and count 20, only 10 bytes are
    // read.
    int64_t left = stream->size - stream->position;
    if (left < 0) left = 0;
    if (count > left) count = left;
    if (count <= 0) return 0;
    // A caller's buffer is copied from directly and is not cached.
    if (stream->fd < 0) {
        memcpy(buffer, stream->bytes + stream->position, static_cast<size_t>(count));
        return count;
    }
    int64_t done = 0;
    while (done < count) {
        const int64_t at = stream->position + done;
        const int64_t inWindow = at - stream->windowStart;
        // Bytes already in the window are served from it first; the loop then carries on past the
        // window's end.
        if (inWindow >= 0 && inWindow < int64_t(stream->windowLength)) {
            const int64_t n = std::min<int64_t>(count - done, int64_t(stream->windowLength) - inWindow);
            memcpy(buffer + done, stream->window.data() + inWindow, static_cast<size_t>(n));
            done += n;
            continue;
        }
        // Large reads go straight to the caller; small ones fill the window.
        const bool direct = count - done >= int64_t(kWindow);
        // A read with 64 KiB or more still to go lands straight in the caller's buffer and leaves
        // the window as it was. A smaller one refills the window from this offset, and the next
        // pass copies from it.
        char* into = direct ? buffer + done : stream->window.data();
        const size_t wanted = direct ? static_cast<size_t>(count - done) : kWindow;
        ssize_t n;
        do {
            // pread leaves the descriptor's own offset untouched, so the stream's position is the
            // only offset that matters; a call interrupted by a signal is retried.
            n = pread(stream->fd, into, wanted, at);
        } while (n < 0 && errno == EINTR);
        // A read error returns -1 even when some bytes were already copied.
        if (n < 0) return -1;
        if (n == 0) break;  // the file was cut short meanwhile
        if (direct) {
            done += n;
        } else {
            stream->windowStart = at;
            stream->windowLength = static_cast<size_t>(n);
        }
    }
    return done;
}

bool ReadWord(HMMIO stream, DWORD& value)
{
    unsigned char p[4];
    if (Fetch(stream, reinterpret_cast<char*>(p), 4) != 4) return false;
    // Assembled little-endian, the byte order of RIFF fields.
    value = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
    // position moves only after a full 4-byte read, so a short read leaves it where it was.
    stream->position += 4;
    return true;
}

const int64_t kLargest = 0x7FFFFFFF;  // offsets fit a LONG

// Only a regular file whose offsets fit a LONG opens: a pipe or a device
// would block or never end.
int OpenFile(const char* name, MultimediaStream& stream)
{
    const platform::ReadableFile file = platform::OpenReadable(name, kLargest);
    // Only a missing file, or a missing folder on the path, maps to file not found. A refusal or
    // any other error maps to cannot open.
    if (file.fd < 0)
        return file.refusal.empty() && (file.error == ENOENT || file.error == ENOTDIR) ? MMIOERR_FILENOTFOUND
                                                                                       : MMIOERR_CANNOTOPEN;
    stream.fd = file.fd;
    stream.size = file.size;
    stream.window.resize(kWindow);
    return MMSYSERR_NOERROR;
}

// A file the caller opened: the same limits, checked on the descriptor.
int TakeFile(int fd, MultimediaStream& stream)
{
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) return MMSYSERR_INVALPARAM;
    if (!S_ISREG(status.st_mode) || status.st_size > kLargest) return MMIOERR_CANNOTOPEN;
    // The stream takes over the caller's descriptor, and mmioClose closes it.
    stream.fd = fd;
    stream.size = status.st_size;
    stream.window.resize(kWindow);
    return MMSYSERR_NOERROR;
}
}  // namespace

HMMIO mmioOpenA(LPSTR name, LPMMIOINFO info, DWORD flags)
{
    if (info) info->wErrorRet = 0;
    auto fail = [info](UINT error) -> HMMIO {
        if (info) info->wErrorRet = error;
        return nullptr;
    };
    // Only reading is supported, so any write or create flag fails.
    if (flags & (MMIO_WRITE | MMIO_READWRITE | MMIO_CREATE)) return fail(MMIOERR_CANNOTOPEN);
    MultimediaStream* stream = new MultimediaStream;
    // With no name, the MEM procedure reads the caller's buffer in place, so that buffer must
    // outlive the stream.
    if (!name && info && info->fccIOProc == FOURCC_MEM) {
        if (!info->pchBuffer || info->cchBuffer < 0) {
            delete stream;
            return fail(MMSYSERR_INVALPARAM);
        }
        stream->bytes = info->pchBuffer;
        stream->size = info->cchBuffer;
    } else if (!name && info && info->fccIOProc == FOURCC_DOS) {
        // With no name, the DOS procedure takes a descriptor from adwInfo[0].
        if (const int error = TakeFile(int(info->adwInfo[0]), *stream)) {
            delete stream;
            return fail(UINT(error));
        }
    } else {
        if (!name) {
            delete stream;
            return fail(MMSYSERR_INVALPARAM);
        }
        if (const int error = OpenFile(name, *stream)) {
            delete stream;
            return fail(UINT(error));
        }
    }
    if (info) info->hmmio = stream;
    return stream;
}

MMRESULT mmioClose(HMMIO stream, UINT)
{
    if (!stream) return MMSYSERR_INVALHANDLE;
    // Closes the descriptor whether OpenFile opened it or TakeFile took it over.
    if (stream->fd >= 0) close(stream->fd);
    delete stream;
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO stream, char* buffer, LONG count)
{
    if (!stream || count < 0 || (!buffer && count > 0)) return -1;
    const int64_t n = Fetch(stream, buffer, count);
    if (n < 0) return -1;
    // position advances by what was read, which is 0 at or past the end.
    stream->position += n;
    return static_cast<LONG>(n);
}

LONG mmioSeek(HMMIO stream, LONG offset, int origin)
{
    if (!stream) return -1;
    // Any origin other than SEEK_CUR or SEEK_END counts from 0, and a target past the end is
    // accepted.
    int64_t base = origin == SEEK_CUR ? stream->position : (origin == SEEK_END ? stream->size : 0);
    int64_t target = base + offset;
    if (target < 0 || target > 0x7FFFFFFF) return -1;
    stream->position = target;
    return static_cast<LONG>(target);
}

MMRESULT mmioDescend(HMMIO stream, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags)
{
    if (!stream || !chunk) return MMSYSERR_INVALPARAM;
    int64_t end = stream->size;
    if (parent) {
        // A parent limits the search to its data: data at offset 12 with size 100 ends the search
        // at 112.
        int64_t parentEnd = int64_t(parent->dwDataOffset) + parent->cksize;
        if (parentEnd < end) end = parentEnd;
    }
    const FOURCC wantedId = chunk->ckid;
    const FOURCC wantedType = chunk->fccType;
    for (;;) {
        // Fewer than 8 bytes left cannot hold a chunk header.
        if (end - stream->position < 8) break;
        MMCKINFO found = {};
        ReadWord(stream, found.ckid);
        ReadWord(stream, found.cksize);
        // dwDataOffset is just after the 8-byte header. For RIFF and LIST it points at the form
        // type, which is read as well and is counted in cksize.
        found.dwDataOffset = static_cast<DWORD>(stream->position);
        const bool form = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
        if (form && !ReadWord(stream, found.fccType)) break;
        bool match = true;
        // With no FIND flag, the first chunk found matches.
        if (flags & MMIO_FINDRIFF)
            match = found.ckid == FOURCC_RIFF && found.fccType == wantedType;
        else if (flags & MMIO_FINDLIST)
            match = found.ckid == FOURCC_LIST && found.fccType == wantedType;
        else if (flags & MMIO_FINDCHUNK)
            match = found.ckid == wantedId;
        // On a match, position stays just after the header, or after the form type for RIFF and
        // LIST.
        if (match) {
            *chunk = found;
            return MMSYSERR_NOERROR;
        }
        // Chunk data is padded to an even length: data at 20 with size 5 puts the next header at
        // 26.
        int64_t next = int64_t(found.dwDataOffset) + found.cksize + (found.cksize & 1);
        if (next > end) break;
        stream->position = next;
    }
    // On failure, position is left at the end of the searched range.
    stream->position = end;
    return MMIOERR_CHUNKNOTFOUND;
}

MMRESULT mmioAscend(HMMIO stream, LPMMCKINFO chunk, UINT)
{
    if (!stream || !chunk) return MMSYSERR_INVALPARAM;
    // Moves past the chunk's padded end, but never past the stream's size.
    int64_t next = int64_t(chunk->dwDataOffset) + chunk->cksize + (chunk->cksize & 1);
    stream->position = next < stream->size ? next : stream->size;
    return MMSYSERR_NOERROR;
}
