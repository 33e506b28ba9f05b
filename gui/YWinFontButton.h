// A text button drawn with a Windows font.  Its caption's top-left corner is
// kept at an offset from the centre of the surface it is drawn on, so the
// button follows the screen's size; under the mouse it pulses blue.
#pragma once

#include "gui/YButton.h"

class YWinFontButton : public YButton {
public:
    enum { kPulseStepMs = 100, kPulseTop = 10 };

    // Size in tenths of a point; the minimum size in pixels (0 none).
    YWinFontButton(int pointSize, const char* face, int minWidth, int minHeight);
    ~YWinFontButton() override;

    using YButton::Draw;

    // Stores and measures the caption on the screen DC, then places the
    // window at origin + offset with at least the minimum size.
    void SetName(const char* text) override;
    int Draw(YDC* dc) override;

    virtual void SetTextAt(const char* text, int x, int y);
    virtual void SetMinSize(int width, int height);
    virtual uint8_t* GetPulseFlag();

    CString m_name;  // free for the owner
    CFont* m_pFont;
    int32_t m_originX, m_originY;
    int32_t m_offsetX, m_offsetY;
    int32_t m_textWidth, m_textHeight;
    int32_t m_minWidth, m_minHeight;
    uint8_t m_pulse;
    uint32_t m_nextPulse;
    int32_t m_pulseLevel;
    uint8_t m_pulseRising;
};
