/*
 * Implements CStdioFile over a POSIX descriptor. A file it opens itself gets a
 * platform::StdioBuffer, which holds read-ahead bytes and pending writes and does the text
 * translation (CR LF to LF on reading, LF to CR LF on writing, Ctrl-Z as the end). A FILE* made
 * with fopencookie sends stdio calls into that same buffer, so member calls and stream calls share
 * one position. A CStdioFile built around an existing FILE* has no buffer and calls the C library
 * directly. Close flushes the buffer before the descriptor is closed, while Abort and Release drop
 * whatever is still pending.
 */
#include "platform/mfc/StdioFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/WritableFile.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace platform {
// The buffer behind a CStdioFile: raw bytes read ahead from the descriptor,
// translated as they are taken, and translated bytes waiting to be written.
// The logical position is always a byte offset in the file.
class StdioBuffer {
public:
    // m_data is sized once to kSize, and Fill always reads into its whole length.
    StdioBuffer(int fd, bool text, const CString& name) : m_fd(fd), m_text(text), m_name(name), m_data(kSize) {}

    // ---- reading
    size_t Read(void* buffer, size_t count)
    {
        // Flushes any pending writes and records the file offset before the first byte is taken.
        BeginRead();
        char* out = static_cast<char*>(buffer);
        size_t done = 0;
        // Binary reads copy whole runs out of the buffer and refill it as each run is used up.
        // Fill returns false at the end of the file, so done can be less than count. For example,
        // 20000 bytes with kSize 16384 take two fills.
        if (!m_text) {
            while (done < count && Fill()) {
                size_t n = std::min(count - done, m_length - m_pos);
                std::memcpy(out + done, m_data.data() + m_pos, n);
                m_pos += n;
                done += n;
            }
            return done;
        }
        // Text reads take one character at a time through Get, so "\r\n" arrives as one '\n' and a
        // Ctrl-Z ends the read.
        for (int c; done < count && (c = Get()) >= 0;) out[done++] = static_cast<char>(c);
        return done;
    }

    // Reads through the next "\n" or up to max characters; false when
    // nothing was left to read.
    bool ReadLine(std::string* line, size_t max)
    {
        BeginRead();
        line->clear();
        int c = 0;
        // max counts translated characters and the '\n' is kept. A longer line is cut at max, and
        // the rest is left for the next call.
        while (line->size() < max && (c = Get()) >= 0) {
            *line += static_cast<char>(c);
            if (c == '\n') break;
        }
        // The result is empty only when the end came at once, because a blank line still holds
        // "\n".
        return !line->empty();
    }

    // ---- writing
    void Write(const void* buffer, size_t count)
    {
        // A pending read is settled first, so appended bytes belong at the logical position and
        // not after the read-ahead.
        BeginWrite();
        const char* in = static_cast<const char*>(buffer);
        if (!m_text) {
            m_pending.append(in, count);
        } else {
            for (size_t i = 0; i < count; ++i) {
                // Each '\n' becomes "\r\n". A "\r\n" already in the data therefore becomes
                // "\r\r\n".
                if (in[i] == '\n') m_pending += '\r';
                m_pending += in[i];
            }
        }
        // Bytes wait in m_pending until it holds kSize of them. Smaller writes reach the
        // descriptor only through a flush, Settle, Position, BeginRead or Close.
        if (m_pending.size() >= kSize) FlushWrites();
    }

    // Writes out what is waiting; on failure it is dropped and the error thrown.
    void FlushWrites()
    {
        size_t done = 0;
        while (done < m_pending.size()) {
            // WriteSome may write only part of the bytes, so the loop advances done until
            // everything is out. EINTR retries, and a zero-byte write is reported as ENOSPC.
            ssize_t n = platform::WriteSome(m_fd, m_pending.data() + done, m_pending.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                int error = n < 0 ? errno : ENOSPC;
                // The failed bytes are dropped before the throw, so a later flush does not retry
                // them.
                m_pending.clear();
                m_mode = kIdle;
                // Not opened for writing: Windows calls that access denied.
                if (error == EBADF) AfxThrowFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, m_name);
                CFileException::ThrowErrno(error, m_name);
            }
            done += static_cast<size_t>(n);
        }
        m_pending.clear();
        // A flush made while reading, such as the one from GetLength, leaves the read-ahead and
        // reading mode in place.
        if (m_mode == kWriting) m_mode = kIdle;
    }

    // ---- position
    off_t Position()
    {
        // While reading, the descriptor has run ahead of what was taken. For example, with m_start
        // 0, 16384 bytes buffered and 10 taken, this returns 10 while lseek would say 16384.
        if (m_mode == kReading) return m_start + static_cast<off_t>(m_pos);
        // Pending writes go out first, so lseek reports the offset after them.
        FlushWrites();
        off_t position = ::lseek(m_fd, 0, SEEK_CUR);
        if (position < 0) CFileException::ThrowErrno(errno, m_name);
        return position;
    }

    off_t Seek(off_t offset, int whence)
    {
        // SEEK_CUR is made absolute from the logical position, because the descriptor's own offset
        // differs while read-ahead is held. For example, with m_start 0 and m_pos 10, Seek(5,
        // SEEK_CUR) becomes lseek(15, SEEK_SET).
        if (whence == SEEK_CUR) {
            offset += Position();
            whence = SEEK_SET;
        }
        // Pending writes must land at the old place, and read-ahead from there must not be served
        // after the move.
        Settle();
        // A seek lets text reading continue past an earlier Ctrl-Z.
        m_sawEnd = false;
        off_t position = ::lseek(m_fd, offset, whence);
        if (position < 0) {
            if (errno == EINVAL) AfxThrowFileException(CFileException::badSeek, 131, m_name);
            CFileException::ThrowErrno(errno, m_name);
        }
        return position;
    }

    // Leaves the descriptor at the logical position with nothing buffered.
    void Settle()
    {
        if (m_mode == kWriting) FlushWrites();
        if (m_mode == kReading) {
            m_mode = kIdle;
            // Moves the descriptor back to the logical position, giving up the read-ahead bytes
            // that were not taken, so the next read or write starts there.
            if (::lseek(m_fd, m_start + static_cast<off_t>(m_pos), SEEK_SET) < 0)
                CFileException::ThrowErrno(errno, m_name);
        }
    }

private:
    enum Mode { kIdle, kReading, kWriting };
    static const size_t kSize = 16384;

    void BeginRead()
    {
        if (m_mode == kReading) return;
        FlushWrites();
        // Reading starts from the descriptor's current offset with an empty buffer, and Fill reads
        // on from there.
        m_start = ::lseek(m_fd, 0, SEEK_CUR);
        if (m_start < 0) CFileException::ThrowErrno(errno, m_name);
        m_pos = m_length = 0;
        m_mode = kReading;
    }

    void BeginWrite()
    {
        if (m_mode == kReading) Settle();
        // The mode stays kWriting across calls, so small writes gather in m_pending.
        m_mode = kWriting;
    }

    // Makes sure a byte is buffered; false at the end of the file.
    bool Fill()
    {
        if (m_pos < m_length) return true;
        // m_start moves past the used-up block, so m_start plus m_pos stays the logical offset
        // after each refill.
        m_start += static_cast<off_t>(m_length);
        m_pos = m_length = 0;
        ssize_t n;
        do n = ::read(m_fd, m_data.data(), m_data.size());
        while (n < 0 && errno == EINTR);
        if (n < 0) CFileException::ThrowErrno(errno, m_name);
        m_length = static_cast<size_t>(n);
        return n > 0;
    }

    // The next character after text translation, or -1 at the end.
    int Get()
    {
        if (m_sawEnd || !Fill()) return -1;
        char c = m_data[m_pos];
        if (m_text) {
            if (c == 0x1A) {  // Ctrl-Z ends a text file
                m_sawEnd = true;
                return -1;
            }
            if (c == '\r') {
                ++m_pos;
                // The '\n' may come from a fresh Fill. A '\r' at the end of one block and a '\n'
                // at the start of the next still read as one '\n'.
                if (Fill() && m_data[m_pos] == '\n') {
                    ++m_pos;
                    return '\n';
                }
                return '\r';
            }
        }
        ++m_pos;
        // Converting through unsigned char keeps bytes 0x80..0xFF from becoming negative and being
        // taken for the end (-1).
        return static_cast<unsigned char>(c);
    }

    int m_fd;
    bool m_text;
    CString m_name;
    Mode m_mode = kIdle;
    std::vector<char> m_data;
    off_t m_start = 0;  // file offset of m_data[0] while reading
    // m_pos is the index of the next byte to take, and m_length is the count of valid bytes in
    // m_data.
    size_t m_pos = 0;
    size_t m_length = 0;
    // Set by a Ctrl-Z in text mode. It keeps Get at -1 until a Seek.
    bool m_sawEnd = false;
    // Holds bytes already translated and waiting for the descriptor.
    std::string m_pending;
};
}  // namespace platform

namespace {
using platform::StdioBuffer;

// The stdio side: an unbuffered stream whose calls land in the same buffer.
// Exceptions must not cross the C library, so they become errors here.
ssize_t StreamRead(void* cookie, char* buffer, size_t size)
{
    // stdio records -1 as a stream error, which ferror then reports.
    try {
        return static_cast<ssize_t>(static_cast<StdioBuffer*>(cookie)->Read(buffer, size));
    } catch (CException* e) {
        e->Delete();
        errno = EIO;
        return -1;
    }
}

ssize_t StreamWrite(void* cookie, const char* buffer, size_t size)
{
    try {
        static_cast<StdioBuffer*>(cookie)->Write(buffer, size);
        return static_cast<ssize_t>(size);
    } catch (CException* e) {
        e->Delete();
        errno = EIO;
        // A zero count tells stdio that nothing was written.
        return 0;
    }
}

int StreamSeek(void* cookie, off64_t* offset, int whence)
{
    try {
        *offset = static_cast<StdioBuffer*>(cookie)->Seek(static_cast<off_t>(*offset), whence);
        return 0;
    } catch (CException* e) {
        e->Delete();
        errno = EINVAL;
        return -1;
    }
}

int StreamClose(void*)
{
    return 0;  // the descriptor belongs to the CFile
}

DWORD CheckedPosition(off_t position, const CString& name)
{
    // Seek returns a LONG, so a position past LONG_MAX, such as 3 GB, throws badSeek instead of
    // wrapping.
    if (position > static_cast<off_t>(LONG_MAX)) AfxThrowFileException(CFileException::badSeek, 131, name);
    return static_cast<DWORD>(position);
}
}  // namespace

CStdioFile::CStdioFile() : m_pStream(nullptr), m_pBuffer(nullptr) {}

CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream), m_pBuffer(nullptr)
{
    // A wrapped stream keeps m_pBuffer null, so every member call goes to stdio. m_bCloseOnDelete
    // FALSE keeps the destructor from closing it.
    m_hFile = pOpenStream ? static_cast<UINT>(fileno(pOpenStream)) : static_cast<UINT>(hFileNull);
    m_bCloseOnDelete = FALSE;
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(nullptr), m_pBuffer(nullptr)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    // An exception on its way, or a file written whole (which only Close
    // publishes): what was written is dropped, not finished.
    if (m_pStream && m_bCloseOnDelete && !Unwinding() && !WrittenWhole()) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    // Abort drops anything Close left or skipped (buffer, stream and descriptor) without writing
    // pending bytes.
    if (m_pBuffer || (m_pStream && m_bCloseOnDelete)) Abort();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // A reopened object first drops its previous stream and buffer unflushed.
    if (m_pStream || m_pBuffer) Abort();
    if (!CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError)) return FALSE;

    int fd = static_cast<int>(m_hFile);
    // Writing without modeCreate, or modeCreate with modeNoTruncate, puts the descriptor in append
    // mode. modeCreate alone does not.
    bool append = (nOpenFlags & modeCreate) ? (nOpenFlags & modeNoTruncate) != 0 : (nOpenFlags & modeWrite) != 0;
    if (append) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_APPEND);

    // The file is read as text unless typeBinary is given, so passing neither flag means text.
    m_pBuffer = new platform::StdioBuffer(fd, (nOpenFlags & typeBinary) == 0, m_strFileName);
    // The two low bits select the stdio mode: modeRead gives "r", modeWrite gives "w", and
    // anything else gives "r+".
    const char* mode = (nOpenFlags & 3) == modeRead ? "r" : (nOpenFlags & 3) == modeWrite ? "w" : "r+";
    cookie_io_functions_t functions = {StreamRead, StreamWrite, StreamSeek, StreamClose};
    m_pStream = fopencookie(m_pBuffer, mode, functions);
    if (!m_pStream) {
        int error = errno;
        Abort();
        if (pError) {
            pError->m_cause = CFileException::ErrnoToException(error);
            pError->m_lOsError = CFileException::ErrnoToOsError(error);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    // An unbuffered stream never holds bytes of its own, so stdio and member calls always agree
    // with the one StdioBuffer.
    setvbuf(m_pStream, nullptr, _IONBF, 0);
    return TRUE;
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (!lpsz) AfxThrowFileException(CFileException::genericException, ERROR_INVALID_PARAMETER, m_strFileName);
    // Text translation happens in Write, and the terminator is not written.
    Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0) return nullptr;
    if (!m_pBuffer) {
        if (!m_pStream) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
        // A read error is cleared and thrown, while a plain end returns null.
        LPTSTR result = std::fgets(lpsz, static_cast<int>(std::min<UINT>(nMax, INT_MAX)), m_pStream);
        if (!result && std::ferror(m_pStream)) {
            std::clearerr(m_pStream);
            CFileException::ThrowErrno(errno ? errno : EIO, m_strFileName);
        }
        return result;
    }
    std::string line;
    // A buffer of one character has room only for the terminator, so the result is an empty string
    // and not null.
    if (nMax == 1) {
        lpsz[0] = '\0';
        return lpsz;
    }
    // At most nMax - 1 characters are read, leaving room for the '\0'.
    if (!m_pBuffer->ReadLine(&line, nMax - 1)) return nullptr;
    std::memcpy(lpsz, line.data(), line.size());
    lpsz[line.size()] = '\0';
    return lpsz;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    rString.Empty();
    std::string text;
    bool any = false;
    if (m_pBuffer) {
        // The buffered path reads a whole line in one call. The stdio path joins 128-character
        // chunks until one ends in '\n'.
        any = m_pBuffer->ReadLine(&text, static_cast<size_t>(INT_MAX));
    } else {
        char chunk[129];
        while (ReadString(chunk, sizeof chunk)) {
            any = true;
            text += chunk;
            if (!text.empty() && text.back() == '\n') break;
        }
    }
    // Only the final '\n' is dropped, and a blank line still returns TRUE.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    rString = CString(text.data(), static_cast<int>(text.size()));
    return any ? TRUE : FALSE;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0) return 0;
    if (m_pBuffer) return static_cast<UINT>(m_pBuffer->Read(lpBuf, nCount));
    if (!m_pStream) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    size_t n = std::fread(lpBuf, 1, nCount, m_pStream);
    if (n < nCount && std::ferror(m_pStream)) {
        std::clearerr(m_pStream);
        CFileException::ThrowErrno(errno ? errno : EIO, m_strFileName);
    }
    return static_cast<UINT>(n);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_pBuffer) {
        m_pBuffer->Write(lpBuf, nCount);
        return;
    }
    if (!m_pStream) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    // A short fwrite is reported as a full disk.
    if (std::fwrite(lpBuf, 1, nCount, m_pStream) != nCount) {
        std::clearerr(m_pStream);
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
    }
}

LONG CStdioFile::Seek(LONG lOff, UINT nFrom)
{
    int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
    if (whence < 0) AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
    // The buffer resolves SEEK_CUR from the logical position.
    if (m_pBuffer) return static_cast<LONG>(CheckedPosition(m_pBuffer->Seek(lOff, whence), m_strFileName));
    if (!m_pStream) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    if (std::fseek(m_pStream, lOff, whence) != 0) AfxThrowFileException(CFileException::badSeek, 131, m_strFileName);
    return static_cast<LONG>(CheckedPosition(std::ftell(m_pStream), m_strFileName));
}

DWORD CStdioFile::GetPosition() const
{
    if (m_pBuffer) return CheckedPosition(m_pBuffer->Position(), m_strFileName);
    if (!m_pStream) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    long position = std::ftell(m_pStream);
    if (position < 0) CFileException::ThrowErrno(errno, m_strFileName);
    return CheckedPosition(position, m_strFileName);
}

DWORD CStdioFile::GetLength() const
{
    // Pending writes go out first, so the length counts them.
    if (m_pBuffer) m_pBuffer->FlushWrites();
    else if (m_pStream) std::fflush(m_pStream);
    return CFile::GetLength();
}

void CStdioFile::SetLength(DWORD dwNewLen)
{
    // Settle flushes and drops the read-ahead, so no byte buffered before the length change is
    // served after it.
    if (m_pBuffer) m_pBuffer->Settle();
    else if (m_pStream) std::fflush(m_pStream);
    CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush()
{
    if (m_pBuffer) m_pBuffer->FlushWrites();
    else if (m_pStream && std::fflush(m_pStream) != 0) CFileException::ThrowErrno(errno, m_strFileName);
}

void CStdioFile::Close()
{
    // A write that failed only now (a full disk, an I/O error) throws as
    // the file exception it is.
    CFileException* failure = nullptr;
    // A flush failure is held back, so the stream and buffer are still released before it is
    // thrown.
    if (m_pBuffer) {
        try {
            m_pBuffer->FlushWrites();
        } catch (CFileException* e) {
            failure = e;
        }
    }
    // A wrapped stream was not opened here, and fclose closes its descriptor.
    bool wrapped = m_pStream && !m_pBuffer;
    int closeError = 0;
    // For a buffered stream, fclose reaches only StreamClose, which leaves the descriptor open.
    if (m_pStream && std::fclose(m_pStream) != 0) closeError = errno;
    m_pStream = nullptr;
    delete m_pBuffer;
    m_pBuffer = nullptr;
    if (wrapped) {
        m_hFile = static_cast<UINT>(hFileNull);  // fclose closed the descriptor
        m_bCloseOnDelete = FALSE;
    } else if (failure) {
        // Cut short: a file written whole keeps the old one.
        CFile::Abort();
    } else {
        try {
            CFile::Close();
        } catch (CFileException* e) {
            failure = e;
        }
    }
    // The failure is thrown only after cleanup, so the object is closed either way.
    if (failure) throw failure;
    // An fclose error is reported only for a wrapped stream.
    if (closeError && wrapped) CFileException::ThrowErrno(closeError, m_strFileName);
}

void CStdioFile::Abort()
{
    // Release drops the stream before the buffer it points to, and CFile::Abort then handles the
    // descriptor.
    Release();
    CFile::Abort();
}

// Drops the stream and the buffer without writing anything out.
void CStdioFile::Release()
{
    // A wrapped stream is only forgotten, and its handle is reset, so neither Close nor the
    // destructor closes it.
    bool wrapped = m_pStream && !m_pBuffer;
    // A wrapped stream is closed only by Close; Abort just lets go of it.
    if (m_pStream && !wrapped) std::fclose(m_pStream);
    m_pStream = nullptr;
    delete m_pBuffer;
    m_pBuffer = nullptr;
    if (wrapped) {
        m_hFile = static_cast<UINT>(hFileNull);
        m_bCloseOnDelete = FALSE;
    }
}
