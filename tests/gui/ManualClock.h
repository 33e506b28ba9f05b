#pragma once
// The clock stands still for one test unless the test moves it.
#include "platform/win32.h"

class ManualClock {
public:
    explicit ManualClock(DWORD start)
    {
        m_was = platform::Clock::IsManual();
        platform::Clock::SetManual(true);
        platform::Clock::Set(start);
    }
    ~ManualClock() { platform::Clock::SetManual(m_was); }
    void Set(DWORD now) { platform::Clock::Set(now); }
    void Advance(DWORD ms) { platform::Clock::Advance(ms); }

private:
    bool m_was;
};
