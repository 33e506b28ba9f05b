/*
 * Handles the "highscoreentry" layout item. Load reads six box arguments, resets the timers, and
 * sets up a named edit box from the layout that takes focus and the item's command. Draw reads the
 * name back from that edit box on every frame and trims it to fit. It then advances three
 * GetTickCount-driven animations (drop, pulse and caret) and paints the box, the caret and the
 * text itself.
 */
#include "frontend/YLayoutItemHighScoreEntry.h"

#include "gui/YDC.h"
#include "gui/YEditBox.h"
#include "gui/YLayout.h"

uint32_t YLayoutItemHighScoreEntry::s_count = 0;

IMPLEMENT_DYNAMIC(YLayoutItemHighScoreEntry, YLayoutItemEdit)

YLayoutItemHighScoreEntry::YLayoutItemHighScoreEntry()
    : YLayoutItemEdit(Edit), m_boxLeft(0), m_boxTop(0), m_boxRight(0), m_boxBottom(0), m_anchor(0), m_sixth(0),
      m_opening(1), m_drop(kStartDrop), m_nextDrop(0), m_pulse(0), m_pulseDirection(1), m_nextPulse(0),
      m_nextCaret(0), m_caretShown(0), m_pEditBox(nullptr)
{
    // Each instance gets its own edit-box name. The counter wraps after 1000, so the 1001st entry
    // shares the first one's name.
    m_windowName.Format("HighScoreEntry%u", s_count % 1000);
    ++s_count;
}

YLayoutItemHighScoreEntry::~YLayoutItemHighScoreEntry()
{
    m_text.Empty();
    m_windowName.Empty();
}

void YLayoutItemHighScoreEntry::Load(YDC* dc)
{
    if (!m_layout) return;
    int32_t* fields[] = {&m_boxLeft, &m_boxTop, &m_boxRight, &m_boxBottom, &m_anchor, &m_sixth};
    // Arguments that are absent resolve to 0.
    for (int i = 0; i < 6; ++i) *fields[i] = i < GetArgCount() ? m_layout->ResolveValue(GetArg(i), dc, m_parentGroup) : 0;
    const uint32_t now = GetTickCount();
    // The caret starts visible and first toggles after kCaretMs.
    m_nextCaret = now + kCaretMs;
    m_caretShown = 1;
    m_pulse = 0;
    m_pulseDirection = 1;
    m_nextPulse = GetTickCount() + 50;
    // The edit box is looked up by this item's window name. The rest of the item still draws
    // nothing until one is returned.
    m_pEditBox = m_layout->GetEditBox(m_windowName, this, nullptr);
    if (m_pEditBox) {
        const RECT box = {m_boxLeft, m_boxTop, m_boxRight, m_boxBottom};
        m_pEditBox->MoveTo(&box);
        m_pEditBox->SetName("");
        m_pEditBox->m_visible = 1;
        m_pEditBox->SetStyle(0);
        m_layout->SetControlCommand(m_pEditBox, m_command);
        m_pEditBox->SetFocus();
        m_pEditBox->SetMaxLength(kMaxLength);
    }
    // The item is marked loaded even when no edit box was found, so Load is not retried. Only a
    // missing layout leaves it unloaded.
    m_loaded = 1;
}

int YLayoutItemHighScoreEntry::Draw(YDC* dc)
{
    if (!m_loaded) Load(dc);
    if (!m_pEditBox || !dc) return 0;
    auto measure = [&](const CString& text) {
        SIZE size = {0, 0};
        dc->GetTextExtent(text, &size);
        return static_cast<int>(size.cx);
    };
    m_pEditBox->GetName(m_text);
    // The text ends at m_anchor. With m_anchor 300, m_boxLeft 100 and a text width of 210, start
    // is 90, which triggers a trim.
    int start = m_anchor - measure(m_text);
    // A name too wide for the box loses its last characters.
    while (start < m_boxLeft && !m_text.IsEmpty()) {
        // The trimmed name is written back into the edit box, so the stored name itself is
        // shortened, not just the drawn one.
        m_pEditBox->SetName(m_text.Left(m_text.GetLength() - 1));
        m_pEditBox->GetName(m_text);
        start = m_anchor - measure(m_text);
    }
    const uint32_t now = GetTickCount();
    // Every kPulseStepMs the pulse moves one step between 0 and kPulseTop, so the box's blue runs
    // from 48 to 108 and back.
    if (now > m_nextPulse) {
        m_nextPulse = now + kPulseStepMs;
        m_pulse += m_pulseDirection;
        if (m_pulseDirection > 0 && m_pulse >= kPulseTop) m_pulseDirection = -1;
        else if (m_pulseDirection < 0 && m_pulse <= 0) m_pulseDirection = 1;
    }
    // Setting m_nextDrop past now ends the loop after one step. The box top therefore rises at
    // most 1 pixel per draw and per kDropStepMs, taking about one second from kStartDrop to 0.
    while (m_opening && now > m_nextDrop) {
        m_nextDrop = now + kDropStepMs;
        if (m_drop > 0) --m_drop;
        if (m_drop <= 0) m_opening = 0;
    }
    const RECT box = {m_boxLeft, m_boxTop + m_drop, m_boxRight, m_boxBottom};
    CBrush boxBrush(RGB(48, 48, 48 + 3 * m_pulse));
    dc->Rectangle(&box, &boxBrush, nullptr);
    if (now > m_nextCaret) {
        m_nextCaret = now + kCaretMs;
        m_caretShown = !m_caretShown;
    }
    if (m_caretShown && !m_pEditBox->IsDisabled()) {
        // The caret's x is where the text up to the edit box's caret position ends.
        const int caret = start + measure(m_text.Left(m_pEditBox->GetCaret()));
        const RECT block = {caret, m_boxTop + 2, caret + kCaretWidth, m_boxBottom - 2};
        CBrush caretBrush(RGB(120, 120, 120));
        dc->Rectangle(&block, &caretBrush, nullptr);
    }
    // The text is drawn last, so it sits over the box and the caret.
    dc->TextOut(start, m_boxTop + 2, m_text, m_text.GetLength());
    return 0;
}
