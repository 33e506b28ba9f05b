/*
 * Implements CFile over a POSIX descriptor and CMemFile over a heap buffer, both with 32-bit
 * positions. Open picks its path from the access bits alone: reading only goes through
 * platform::OpenReadable and then a FileReadAhead that serves Read, Seek, GetPosition and
 * GetLength from its own position, while writing goes through platform::OpenWritable, whose
 * WritableFile Close finishes and Abort drops. m_bCloseOnDelete marks a descriptor this object
 * opened, so Open, Adopt and the destructor abort it before letting go. Every release is followed
 * by DropOpenState, which deletes both helpers. CMemFile keeps position, used size and buffer size
 * apart and grows its buffer in m_nGrowBytes steps.
 */
#include "platform/mfc/File.h"

#include <cerrno>
#include <climits>
#include <exception>
#include <limits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FilePath.h"
#include "platform/FileReadAhead.h"
#include "platform/ReadableFile.h"
#include "platform/WritableFile.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

static const UINT kNoFile = static_cast<UINT>(CFile::hFileNull);

// Turns the UINT kept in m_hFile back into the int descriptor that the system calls take.
static int Fd(UINT hFile) { return static_cast<int>(hFile); }

// No descriptor and nothing owned, so the destructor has nothing to release.
CFile::CFile() : m_hFile(kNoFile), m_bCloseOnDelete(FALSE) {}

// Read only by the next Open whose access is reading only; nothing resets these, so they also
// apply to later Opens.
void CFile::LimitReading(LPCTSTR kind, ULONGLONG limit)
{
    m_readLimit = limit;
    m_readKind = kind;
}

// m_bCloseOnDelete stays FALSE, so the destructor leaves the descriptor open; with no helper
// objects, every call goes straight to the descriptor.
CFile::CFile(int hFile) : m_hFile(static_cast<UINT>(hFile)), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(kNoFile), m_bCloseOnDelete(FALSE)
{
    CFileException e;
    // Turns Open's failure into a throw that carries the cause, the system error and the name Open
    // filled in.
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // Only Close publishes a file written whole: left open (an early
    // return, an exception), its temporary file goes and the old file stays.
    if (m_hFile != kNoFile && m_bCloseOnDelete) Abort();
    DropOpenState();
}

// A non-empty temporary name marks a file that is being written to a temporary file rather than in
// place.
bool CFile::WrittenWhole() const { return m_pWritable && !m_pWritable->temporary.empty(); }

// Deletes only the helper objects, not the descriptor, so callers close, finish or drop the file
// first.
void CFile::DropOpenState()
{
    delete m_pReadAhead;
    m_pReadAhead = nullptr;
    delete m_pWritable;
    m_pWritable = nullptr;
}

// Compares the current count of uncaught exceptions with the count saved when the file opened for
// writing: 0 then and 1 now means an exception began after opening.
bool CFile::Unwinding() const { return std::uncaught_exceptions() > m_unwinding; }

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Reopening releases any file this object owns, dropping a temporary file rather than
    // publishing it.
    if (m_hFile != kNoFile && m_bCloseOnDelete) Abort();
    DropOpenState();
    m_hFile = kNoFile;
    m_bCloseOnDelete = FALSE;
    m_strFileName = lpszFileName;

    int flags = 0;
    // The low two bits choose the access; the value 3 matches none and fails as an invalid
    // parameter before any system call.
    switch (nOpenFlags & 3) {
    case modeRead: flags = O_RDONLY; break;
    case modeWrite: flags = O_WRONLY; break;
    case modeReadWrite: flags = O_RDWR; break;
    default:
        if (pError) {
            pError->m_cause = CFileException::genericException;
            pError->m_lOsError = ERROR_INVALID_PARAMETER;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    // modeCreate alone also truncates; modeWrite|modeCreate gives O_WRONLY|O_CREAT|O_TRUNC, and
    // adding modeNoTruncate leaves out O_TRUNC.
    if (nOpenFlags & modeCreate) flags |= (nOpenFlags & modeNoTruncate) ? O_CREAT : (O_CREAT | O_TRUNC);

    int err = 0;
    int fd = -1;
    off_t length = 0;
    // The access alone chooses the rule: reading only, or writing.
    const bool readOnly = (flags & O_ACCMODE) == O_RDONLY;
    // A null or empty name fails as ENOENT and never reaches the system.
    if (!lpszFileName || !*lpszFileName) {
        err = ENOENT;
    } else {
        bool refused = false;
        if (readOnly) {
            // A regular file within the limit; a refusal is said, and from
            // here on it is a missing file.
            const platform::ReadableFile file = platform::OpenReadable(lpszFileName, m_readLimit);
            platform::SayRefused(m_readKind, file);
            fd = file.fd;
            length = static_cast<off_t>(file.size);
            // refused keeps the folder check below from turning a refusal into a bad path.
            refused = !file.refusal.empty();
            err = refused ? ENOENT : file.error;
        } else {
            // Created anew and not kept: written whole, to a temporary file
            // that takes the old one's place at Close.
            const bool whole = (flags & O_TRUNC) != 0;
            // O_TRUNC travels as the whole flag instead of the open flags, so the existing file is
            // not emptied when it is opened.
            platform::WritableFile file = platform::OpenWritable(lpszFileName, whole, flags & ~O_TRUNC);
            fd = file.fd;
            err = file.error;
            // A target that is not a regular file counts as refused and is reported below as
            // accessDenied with ERROR_BAD_FILE_TYPE.
            refused = err == platform::kNotARegularFile;
            if (fd >= 0) {
                struct stat st;
                if (::fstat(fd, &st) == 0) length = st.st_size;
                // The copy is what Close finishes and Abort drops; the saved exception count is
                // what Unwinding compares against.
                m_pWritable = new platform::WritableFile(file);
                m_unwinding = std::uncaught_exceptions();
            }
        }
        // A missing folder on the way is a bad path, as on Windows.
        if (err == ENOENT && !refused) {
            const std::string path = platform::ResolvePath(lpszFileName);
            size_t slash = path.find_last_of('/');
            // slash > 0 skips names directly under the root; "maps/x.map" with no "maps" folder
            // ends as ENOTDIR, and a name without a slash stays ENOENT.
            if (slash != std::string::npos && slash > 0) {
                struct stat st;
                std::string dir = path.substr(0, slash);
                if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) err = ENOTDIR;
            }
        }
    }
    // On failure m_strFileName still holds the name, while m_hFile stays kNoFile.
    if (fd < 0) {
        if (pError) {
            const bool notRegular = err == platform::kNotARegularFile;
            pError->m_cause = notRegular ? CFileException::accessDenied : CFileException::ErrnoToException(err);
            pError->m_lOsError = notRegular ? ERROR_BAD_FILE_TYPE : CFileException::ErrnoToOsError(err);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = static_cast<UINT>(fd);
    m_bCloseOnDelete = TRUE;
    // Only files opened for reading only are read ahead, with the size OpenReadable reported.
    if (readOnly) m_pReadAhead = new platform::FileReadAhead(fd, length);
    return TRUE;
}

// Releases an owned file the way Open does, then owns fd and reads it ahead with the given length;
// the read limit and kind are not consulted.
void CFile::Adopt(int fd, LPCTSTR lpszFileName, ULONGLONG length)
{
    if (m_hFile != kNoFile && m_bCloseOnDelete) Abort();
    DropOpenState();
    m_hFile = static_cast<UINT>(fd);
    m_bCloseOnDelete = TRUE;
    m_strFileName = lpszFileName;
    m_pReadAhead = new platform::FileReadAhead(fd, static_cast<off_t>(length));
}

// Read-ahead files return what the helper gives, a negative count meaning errno holds the error;
// other descriptors are read in a loop that retries EINTR and stops short only at the end of the
// file.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0) return 0;
    if (m_hFile == kNoFile) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    if (m_pReadAhead) {
        const long long got = m_pReadAhead->Read(lpBuf, nCount);
        if (got < 0) CFileException::ThrowErrno(errno, m_strFileName);
        return static_cast<UINT>(got);
    }
    UINT done = 0;
    BYTE* p = static_cast<BYTE*>(lpBuf);
    while (done < nCount) {
        ssize_t n = ::read(Fd(m_hFile), p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

// Loops until all bytes are accepted, retrying EINTR; any other failure throws, so a return means
// every byte was written.
void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0) return;
    if (m_hFile == kNoFile) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    UINT done = 0;
    const BYTE* p = static_cast<const BYTE*>(lpBuf);
    while (done < nCount) {
        ssize_t n = platform::WriteSome(Fd(m_hFile), p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Not opened for writing: Windows calls that access denied.
            if (errno == EBADF) AfxThrowFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, m_strFileName);
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        // A write that accepts no bytes would loop forever, so it fails as diskFull instead.
        if (n == 0) AfxThrowFileException(CFileException::diskFull, 112, m_strFileName);
        done += static_cast<UINT>(n);
    }
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    if (m_hFile == kNoFile) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    // An nFrom other than begin, current or end gives -1 and fails as badSeek.
    int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
    if (whence < 0) AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
    if (m_pReadAhead) {
        // Computed without touching the descriptor: with Length 100, Seek(-10, end) gives 90, and
        // Seek(-200, current) at 50 gives -150 and throws.
        const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m_pReadAhead->Position() : m_pReadAhead->Length();
        const off_t pos = base + static_cast<off_t>(lOff);
        if (pos < 0) AfxThrowFileException(CFileException::badSeek, 131, m_strFileName);
        // Positions are 32-bit: one past them is refused, not cut short.
        if (pos > std::numeric_limits<LONG>::max()) AfxThrowFileException(CFileException::badSeek, 25, m_strFileName);
        m_pReadAhead->SetPosition(pos);
        return static_cast<LONG>(pos);
    }
    // Files without read-ahead move the descriptor's own offset.
    off_t pos = ::lseek(Fd(m_hFile), static_cast<off_t>(lOff), whence);
    if (pos < 0) {
        // EINVAL: before the start of the file.
        if (errno == EINVAL) AfxThrowFileException(CFileException::badSeek, 131, m_strFileName);
        CFileException::ThrowErrno(errno, m_strFileName);
    }
    if (pos > LONG_MAX) AfxThrowFileException(CFileException::badSeek, 25, m_strFileName);
    return static_cast<LONG>(pos);
}

DWORD CFile::GetPosition() const
{
    if (m_hFile == kNoFile) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    // A read-ahead file reports the helper's position, the one its Read and Seek use.
    if (m_pReadAhead) return static_cast<DWORD>(m_pReadAhead->Position());
    off_t pos = ::lseek(Fd(m_hFile), 0, SEEK_CUR);
    if (pos < 0) CFileException::ThrowErrno(errno, m_strFileName);
    return static_cast<DWORD>(pos);
}

DWORD CFile::GetLength() const
{
    if (m_hFile == kNoFile) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    // For a read-ahead file this is the length given at open; otherwise fstat gives the current
    // size, cut to 32 bits.
    if (m_pReadAhead) return static_cast<DWORD>(m_pReadAhead->Length());
    struct stat st;
    if (::fstat(Fd(m_hFile), &st) != 0) CFileException::ThrowErrno(errno, m_strFileName);
    return static_cast<DWORD>(st.st_size);
}

void CFile::SetLength(DWORD dwNewLen)
{
    if (m_hFile == kNoFile) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    // ftruncate either cuts the file or extends it with zero bytes; its failure is thrown with
    // errno.
    if (::ftruncate(Fd(m_hFile), static_cast<off_t>(dwNewLen)) != 0) CFileException::ThrowErrno(errno, m_strFileName);
}

// Writes go straight to the system; there is nothing of ours to flush.
void CFile::Flush()
{
    if (m_hFile == kNoFile) return;
}

// A file opened for writing is finished by FinishWritable; any other descriptor, an attached one
// included, is closed directly.
void CFile::Close()
{
    bool failed = false;
    int err = 0;
    if (m_pWritable) {
        err = platform::FinishWritable(*m_pWritable);
        failed = err != 0;
    } else if (m_hFile != kNoFile) {
        if (::close(Fd(m_hFile)) != 0) {
            failed = true;
            err = errno;
        }
    }
    // State is cleared before any throw, so after a failed Close the object is closed and the
    // destructor has nothing left to do.
    m_hFile = kNoFile;
    m_bCloseOnDelete = FALSE;
    DropOpenState();
    if (failed) CFileException::ThrowErrno(err, m_strFileName);
}

void CFile::Abort()
{
    // DropWritable discards a file opened for writing; a plain close's result is ignored.
    if (m_pWritable) platform::DropWritable(*m_pWritable);
    else if (m_hFile != kNoFile) ::close(Fd(m_hFile));
    m_hFile = kNoFile;
    m_bCloseOnDelete = FALSE;
    DropOpenState();
}

// Ranges are not locked: the game's files are its own.
void CFile::LockRange(DWORD, DWORD) {}
void CFile::UnlockRange(DWORD, DWORD) {}

// Cuts after the last '\\', '/' or ':', so "C:\\maps\\a.map" gives "a.map"; with no separator cut
// stays -1 and the whole name is returned.
CString CFile::GetFileName() const
{
    int cut = -1;
    for (int i = 0; i < m_strFileName.GetLength(); ++i) {
        char c = m_strFileName[i];
        if (c == '\\' || c == '/' || c == ':') cut = i;
    }
    return m_strFileName.Mid(cut + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // dot > 0 keeps a name that starts with its only dot whole: ".cfg" stays ".cfg", while
    // "a.b.map" gives "a.b".
    return dot > 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const { return m_strFileName; }

void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    // A null name on either side is reported as not found against the old name.
    if (!lpszOldName || !lpszNewName) AfxThrowFileException(CFileException::fileNotFound, 2, lpszOldName);
    std::string from = platform::ResolvePath(lpszOldName);
    std::string to = platform::ResolvePath(lpszNewName);
    // Windows does not replace an existing file.
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) CFileException::ThrowErrno(errno, lpszOldName);
    // Checked before rename, which replaces an existing target on POSIX.
    if (::stat(to.c_str(), &st) == 0) AfxThrowFileException(CFileException::accessDenied, 183, lpszOldName);
    if (::rename(from.c_str(), to.c_str()) != 0) CFileException::ThrowErrno(errno, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    if (!lpszFileName) AfxThrowFileException(CFileException::fileNotFound, 2, lpszFileName);
    std::string path = platform::ResolvePath(lpszFileName);
    struct stat st;
    // A directory always fails as accessDenied, whatever errno unlink would have given for it.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        AfxThrowFileException(CFileException::accessDenied, 5, lpszFileName);
    if (::unlink(path.c_str()) != 0) CFileException::ThrowErrno(errno, lpszFileName);
}

// ---------------------------------------------------------------- CMemFile
CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE)
{
}

// m_bAutoDelete starts FALSE with no buffer, so Attach has nothing to free before it takes the
// caller's buffer.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr), m_bAutoDelete(FALSE)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

// Frees only memory this object owns; an attached buffer is left to the caller.
CMemFile::~CMemFile()
{
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

// Frees a buffer this object owns, then takes the new one without owning it, also after GrowFile
// reallocates it; a null buffer gives size 0.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = lpBuffer;
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    // A fixed buffer holds data; a growing one starts empty.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_bAutoDelete = FALSE;
}

// After this, m_bAutoDelete is TRUE, so memory that a later Write allocates is freed by the
// destructor.
BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;  // memory grown from now on is ours
    return p;
}

// A memory file has no name to open: the cause is filled in, then it always throws.
BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* pError)
{
    if (pError) pError->m_cause = CFileException::genericException;
    AfxThrowNotSupportedException();
}

BYTE* CMemFile::Alloc(DWORD nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }
BYTE* CMemFile::Realloc(BYTE* lpMem, DWORD nBytes) { return static_cast<BYTE*>(std::realloc(lpMem, nBytes)); }
void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

// Rounds up from the current buffer size in m_nGrowBytes steps, so with 1024 bytes, steps of 1024
// and 3000 needed, the buffer becomes 3072; a step past 32 bits falls back to exactly dwNewLen,
// and a fixed buffer throws a memory exception.
void CMemFile::GrowFile(DWORD dwNewLen)
{
    if (dwNewLen <= m_nBufferSize) return;
    if (m_nGrowBytes == 0) AfxThrowMemoryException();
    ULONGLONG size = m_nBufferSize;
    while (size < dwNewLen) size += m_nGrowBytes;
    if (size > 0xFFFFFFFFull) size = dwNewLen;
    BYTE* p = m_lpBuffer ? Realloc(m_lpBuffer, static_cast<DWORD>(size)) : Alloc(static_cast<DWORD>(size));
    if (!p) AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = static_cast<DWORD>(size);
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // A position at or past the end, as after a seek beyond it, reads nothing.
    if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
    UINT n = m_nFileSize - m_nPosition;
    if (n > nCount) n = nCount;
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0) return;
    // The end must fit in 32 bits: at position 0xFFFFFFF0 a 0x20-byte write throws diskFull before
    // anything changes.
    if (nCount > 0xFFFFFFFFu - m_nPosition) AfxThrowFileException(CFileException::diskFull, 112);
    DWORD end = m_nPosition + nCount;
    // Growth comes first so that the zero fill and the copy both land inside the buffer.
    if (end > m_nBufferSize) GrowFile(end);
    // A write after a seek past the end leaves zeros in the gap.
    if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    if (end > m_nFileSize) m_nFileSize = end;
}

// The position may go past the file's size; the size changes only with Write or SetLength, and an
// unknown nFrom gives base -1 and badSeek.
LONG CMemFile::Seek(LONG lOff, UINT nFrom)
{
    LONGLONG base = nFrom == begin ? 0 : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                                     : nFrom == end   ? static_cast<LONGLONG>(m_nFileSize)
                                                      : -1;
    if (base < 0) AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER);
    LONGLONG pos = base + lOff;
    if (pos < 0) AfxThrowFileException(CFileException::badSeek, 131);
    if (pos > LONG_MAX) AfxThrowFileException(CFileException::badSeek, 25);
    m_nPosition = static_cast<DWORD>(pos);
    return static_cast<LONG>(pos);
}

DWORD CMemFile::GetPosition() const { return m_nPosition; }
DWORD CMemFile::GetLength() const { return m_nFileSize; }

// Growing fills the new bytes with zeros; shrinking below the position pulls the position back to
// the new end.
void CMemFile::SetLength(DWORD dwNewLen)
{
    if (dwNewLen > m_nBufferSize) GrowFile(dwNewLen);
    if (dwNewLen > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
    if (dwNewLen < m_nPosition) m_nPosition = dwNewLen;
    m_nFileSize = dwNewLen;
}

void CMemFile::Flush() {}

// Empties the file; memory it owns is freed and an attached buffer stays with the caller.
void CMemFile::Close()
{
    m_nPosition = m_nFileSize = m_nBufferSize = 0;
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

void CMemFile::Abort() { Close(); }

// Unlike CFile, which ignores ranges, a memory file refuses locking by throwing.
void CMemFile::LockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }
void CMemFile::UnlockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }
