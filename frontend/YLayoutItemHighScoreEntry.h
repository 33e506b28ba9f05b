// "highscoreentry": the box in which the player types a name for the
// high-score table.  It places an edit box that takes the keys and draws the
// entry itself: a box that rises into place and pulses, the text
// right-aligned against an anchor, and a flashing block caret.
#pragma once

#include "gui/YLayoutItemEdit.h"

class YEditBox;

class YLayoutItemHighScoreEntry : public YLayoutItemEdit {
    DECLARE_DYNAMIC(YLayoutItemHighScoreEntry)
public:
    enum { kMaxLength = 25, kStartDrop = 20, kDropStepMs = 50, kPulseStepMs = 25, kPulseTop = 20,
           kCaretMs = 500, kCaretWidth = 5 };

    YLayoutItemHighScoreEntry();
    ~YLayoutItemHighScoreEntry() override;

    void Load(YDC* dc) override;
    // 0.
    int Draw(YDC* dc) override;

    int32_t m_boxLeft, m_boxTop, m_boxRight, m_boxBottom;
    int32_t m_anchor;
    int32_t m_sixth;
    uint8_t m_opening;
    int32_t m_drop;
    uint32_t m_nextDrop;
    int32_t m_pulse;
    int32_t m_pulseDirection;
    uint32_t m_nextPulse;
    uint32_t m_nextCaret;
    uint8_t m_caretShown;
    CString m_text;
    YEditBox* m_pEditBox;
    CString m_windowName;

private:
    static uint32_t s_count;
};
