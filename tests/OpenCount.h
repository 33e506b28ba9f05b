// The opens of the files in a folder, as the kernel tells them.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>

class OpenCount {
public:
    explicit OpenCount(const std::string& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0) inotify_add_watch(m_fd, folder.c_str(), IN_OPEN);
    }
    ~OpenCount()
    {
        if (m_fd >= 0) close(m_fd);
    }
    bool Works() const { return m_fd >= 0; }
    // The opens of the named file since the last call for it.
    int Of(const std::string& name)
    {
        alignas(inotify_event) char events[16384];
        for (ssize_t got; (got = read(m_fd, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len) ++m_opens[event->name];
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        const int opens = m_opens[name];
        m_opens[name] = 0;
        return opens;
    }

private:
    int m_fd;
    std::map<std::string, int> m_opens;
};

