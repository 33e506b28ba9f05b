// Game-side state of the engine object that the session, the rules and the
// front end hand over to each other: which in-game screen to show, the
// high-score entry under way, the flags of the round's end and the values and
// texts the settings and score screens show.
#pragma once

#include "platform/mfc.h"

struct YGameState {
    enum { ScoreRows = 5 };
    // The in-game screen request.
    enum { ScreenNone = -1, ScreenPause = 0, ScreenHighScore = 1, ScreenRoundOver = 2, ScreenPracticePause = 3,
           ScreenOpponent = 4 };

    YGameState() { Reset(); }
    // Flags and values back to their start; the texts are kept.
    void Reset()
    {
        m_showScoresOnReturn = 0;
        m_showSettingsOnReturn = 0;
        m_celebration = 0;
        m_portraitFlash = 0;
        ClearScreenRequests();
        m_scoreRank = 0;
        m_pilotTeaser = 0;
        m_settingsDisplay = 0;
        m_settingsDetail = 0;
        m_settingsMusic = 0;
        m_settingsJoystick = 0;
    }

    // A screen request made while another one waits does not replace it:
    // the "game" layout opens with the newest, and the older ones wait for
    // its next openings in the order they came (a pause at the end of a
    // round leaves the high-score entry to follow it).
    void RequestScreen(int32_t screen)
    {
        if (screen < ScreenPause || screen > ScreenOpponent || screen == m_screenRequest) return;
        int kept = 0;
        for (int i = 0; i < m_waitingCount; ++i)
            if (m_waiting[i] != screen && m_waiting[i] != m_screenRequest) m_waiting[kept++] = m_waiting[i];
        m_waitingCount = kept;
        if (m_screenRequest >= ScreenPause && m_screenRequest <= ScreenOpponent) m_waiting[m_waitingCount++] = m_screenRequest;
        m_screenRequest = screen;
    }
    // The newest request; the oldest waiting one takes its place.
    int32_t TakeScreenRequest()
    {
        const int32_t screen = m_screenRequest;
        m_screenRequest = m_waitingCount > 0 ? m_waiting[0] : ScreenNone;
        for (int i = 1; i < m_waitingCount; ++i) m_waiting[i - 1] = m_waiting[i];
        if (m_waitingCount > 0) --m_waitingCount;
        return screen;
    }
    void ClearScreenRequests()
    {
        m_screenRequest = ScreenNone;
        m_waitingCount = 0;
    }

    uint8_t m_showScoresOnReturn;  // the round ended with a new high-score entry
    uint8_t m_showSettingsOnReturn;  // the settings opened the options page
    uint8_t m_celebration;         // the end-of-round celebration runs
    uint8_t m_portraitFlash;       // a pilot's voice clip started: flash the portrait
    int32_t m_screenRequest;       // the screen the "game" layout opens with
    int32_t m_waiting[ScreenOpponent + 1];  // older requests, oldest first
    int32_t m_waitingCount;
    int32_t m_scoreRank;           // rank + 1 of the score being entered, 0 none
    int32_t m_pilotTeaser;         // a level index + 1
    int32_t m_settingsDisplay;
    int32_t m_settingsDetail;
    int32_t m_settingsMusic;
    int32_t m_settingsJoystick;
    CString m_scoreNames[ScoreRows];
    CString m_scoreValues[ScoreRows];
    CString m_scorePictures[ScoreRows];
    CString m_setupNotice;  // said once by the setup screen when it opens (a round that could not start)
};
