// Reading ahead for a file opened for reading only: its bytes come from the
// descriptor in large pieces at the reader's own position (pread), so that
// small reads and the seeks between them cost no system call.  The file is
// taken as it was when opened: its length and the bytes read ahead.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace platform {
class FileReadAhead {
public:
    FileReadAhead(int fd, off_t length);

    // Up to count bytes from the position, fewer at the end of the file;
    // -1 with errno set when the system fails.
    long long Read(void* buffer, size_t count);
    off_t Position() const { return m_position; }
    void SetPosition(off_t position) { m_position = position; }
    off_t Length() const { return m_length; }

    // Reads of this size or more go straight to the caller's buffer.
    static const size_t kSize = 65536;

private:
    // Fills the buffer from the position; false at the end or on failure (-1 in *failed).
    bool Fill(bool* failed);

    int m_fd;
    off_t m_length;
    off_t m_position = 0;
    off_t m_start = 0;  // file offset of m_data[0]
    size_t m_filled = 0;
    std::vector<unsigned char> m_data;
};
}  // namespace platform
