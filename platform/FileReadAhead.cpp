/*
 * Serves reads from one buffer holding up to kSize bytes that start at file offset m_start. Read
 * copies whatever part of a request falls inside that window. It sends a remainder of kSize or
 * more straight to pread, and otherwise refills the buffer at the current position. The position
 * lives here, not in the descriptor, so SetPosition costs no system call.
 */
#include "platform/FileReadAhead.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
FileReadAhead::FileReadAhead(int fd, off_t length) : m_fd(fd), m_length(length) {}

long long FileReadAhead::Read(void* buffer, size_t count)
{
    unsigned char* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
        // Example: with bytes 0..65535 buffered, a 100-byte read at 65500 copies 36 bytes here.
        // The 64 bytes left are under kSize, so Fill loads from 65536 and the next pass copies
        // them.
        if (m_position >= m_start && m_position < m_start + static_cast<off_t>(m_filled)) {
            const size_t at = static_cast<size_t>(m_position - m_start);
            const size_t n = std::min(count - done, m_filled - at);
            std::memcpy(out + done, m_data.data() + at, n);
            done += n;
            m_position += static_cast<off_t>(n);
            continue;
        }
        ssize_t n;
        if (count - done >= kSize) {
            do n = ::pread(m_fd, out + done, count - done, m_position);
            while (n < 0 && errno == EINTR);
            if (n < 0) return -1;
            if (n == 0) break;
            done += static_cast<size_t>(n);
            m_position += n;
            continue;
        }
        bool failed = false;
        if (!Fill(&failed)) {
            if (failed) return -1;
            break;
        }
    }
    return static_cast<long long>(done);
}

bool FileReadAhead::Fill(bool* failed)
{
    // The buffer is allocated on the first fill only. An interrupted pread (EINTR) is retried, and
    // a zero-byte result empties the window, which marks the end of the file.
    if (m_data.empty()) m_data.resize(kSize);
    ssize_t n;
    do n = ::pread(m_fd, m_data.data(), m_data.size(), m_position);
    while (n < 0 && errno == EINTR);
    m_start = m_position;
    m_filled = n > 0 ? static_cast<size_t>(n) : 0;
    *failed = n < 0;
    return n > 0;
}
}  // namespace platform
