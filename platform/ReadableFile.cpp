/*
 * Opens a game path for reading only when it resolves to a regular file within a size limit, and
 * turns a failed or refused open into words. The open never waits; fstat then decides. A folder
 * counts as an errno failure, while any other non-regular file, or one over the limit, is a
 * refusal, and its descriptor is closed. The helpers reopen the file or reuse that result, either
 * to explain why it cannot be read or to pass a message to SayOnce.
 */
#include "platform/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FilePath.h"
#include "platform/WritableFile.h"
#include "platform/mfc.h"

namespace platform {
ReadableFile OpenReadable(const char* name, int64_t limit)
{
    ReadableFile file;
    if (!name || !*name) {
        file.error = ENOENT;
        return file;
    }
    // The host path is kept even when the open fails, so messages can name it.
    file.host = ResolvePath(name);
    // No wait for a writer on a pipe, nor for a device.
    const int fd = open(file.host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    struct stat& st = file.status;
    if (fstat(fd, &st) != 0) {
        file.error = errno;
        close(fd);
        return file;
    }
    // A folder is reported as the error EISDIR, not as a refusal.
    if (S_ISDIR(st.st_mode)) {
        file.error = EISDIR;
        close(fd);
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.refusal = "is not a regular file";
    } else if (st.st_size > limit) {
        CString why;
        why.Format("is too large (%lld bytes, at most %lld)", (long long)st.st_size, (long long)limit);
        file.refusal = (const char*)why;
    }
    if (!file.refusal.empty()) {
        close(fd);
        return file;
    }
    // Reads block as usual: the file is a regular one.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.fd = fd;
    file.size = st.st_size;
    return file;
}

namespace {
// Why a file that is there did not open, in words; empty when nothing is there.
std::string OpenFailureWords(int error)
{
    // 0, ENOENT and ENOTDIR give no words, so a file that is simply missing stays silent.
    switch (error) {
    case 0:
    case ENOENT:
    case ENOTDIR: return std::string();
    case EISDIR: return "is a folder";
    case EACCES:
    case EPERM: return "is not readable (permission denied)";
    default: return std::string("could not be read (") + strerror(error) + ")";
    }
}
}  // namespace

std::string WhyUnreadable(const char* name, int64_t limit)
{
    const ReadableFile file = OpenReadable(name, limit);
    if (file.fd >= 0) close(file.fd);
    if (!file.refusal.empty()) return file.refusal;
    return OpenFailureWords(file.error);
}

std::string RefusalMessage(const char* kind, const ReadableFile& file)
{
    const std::string why = file.refusal.empty() ? OpenFailureWords(file.error) : file.refusal;
    // With kind "Sound", host "snd/a.wav" and the refusal "is not a regular file", the message is
    // "Sound snd/a.wav is not a regular file.".
    return std::string(kind && *kind ? kind : "File") + " " + file.host + " " + why + ".";
}

void SayRefused(const char* kind, const ReadableFile& file)
{
    if (!kind) return;
    // Speaks only for a refusal, or for a failed open that has words; a missing file says nothing.
    if (!file.refusal.empty() || (file.fd < 0 && !OpenFailureWords(file.error).empty()))
        SayOnce(RefusalMessage(kind, file));
}

int OpenReadableSaid(const char* name, int64_t limit, const char* kind, int64_t* size)
{
    const ReadableFile file = OpenReadable(name, limit);
    if (file.fd < 0) {
        SayRefused(kind, file);
        // A refusal sets errno to ENOENT, so callers treat it as a missing file.
        errno = file.refusal.empty() ? file.error : ENOENT;
        return -1;
    }
    if (size) *size = file.size;
    return file.fd;
}
}  // namespace platform
