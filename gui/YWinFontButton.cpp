/*
 * A button that measures its caption with its own GDI font on the screen DC and sizes and places
 * itself from that measurement, at the stored offset from an origin. Draw sets that origin to the
 * centre of the target surface, and when the centre moves it only re-places the button through
 * SetName and draws nothing on that call. While hovered with the pulse flag set, a band one pixel
 * wider than the button is filled with a blue that steps up and down over time; the caption is
 * then drawn with the GDI font in yellow when hovered, white otherwise.
 */
#include "gui/YWinFontButton.h"

#include <algorithm>

#include "graphics2d/YDXSurface.h"
#include "gui/YDC.h"

YWinFontButton::YWinFontButton(int pointSize, const char* face, int minWidth, int minHeight)
    : m_pFont(new CFont), m_originX(0), m_originY(0), m_offsetX(0), m_offsetY(0), m_textWidth(0),
      m_textHeight(0), m_minWidth(minWidth), m_minHeight(minHeight), m_pulse(0), m_nextPulse(0), m_pulseLevel(0),
      m_pulseRising(1)
{
    // CreatePointFont takes tenths of a point, so 120 makes a 12-point font; without a face name
    // arial is asked for.
    m_pFont->CreatePointFont(pointSize, face ? face : "arial");
}

YWinFontButton::~YWinFontButton()
{
    delete m_pFont;
    m_pFont = nullptr;
}

void YWinFontButton::SetName(const char* text)
{
    YButton::SetName(text);
    SIZE size = {0, 0};
    // When no screen DC is available the measured size stays 0 by 0, so the minimum size alone
    // decides.
    if (HDC screen = ::GetDC(nullptr)) {
        HGDIOBJ old = ::SelectObject(screen, m_pFont->m_hObject);
        ::GetTextExtentPoint32A(screen, m_text, m_text.GetLength(), &size);
        if (old) ::SelectObject(screen, old);
        ::ReleaseDC(nullptr, screen);
    }
    // A caption measuring 70 by 14 with a minimum of 100 by 0 gives a 100 by 14 button.
    m_textWidth = std::max<int32_t>(size.cx, m_minWidth);
    m_textHeight = std::max<int32_t>(size.cy, m_minHeight);
    RECT rect;
    rect.left = m_originX + m_offsetX;
    rect.top = m_originY + m_offsetY;
    rect.right = rect.left + m_textWidth;
    rect.bottom = rect.top + m_textHeight;
    MoveTo(&rect);
}

void YWinFontButton::SetTextAt(const char* text, int x, int y)
{
    m_offsetX = x;
    m_offsetY = y;
    SetName(text);
}

void YWinFontButton::SetMinSize(int width, int height)
{
    m_minWidth = width;
    m_minHeight = height;
}

uint8_t* YWinFontButton::GetPulseFlag() { return &m_pulse; }

int YWinFontButton::Draw(YDC* dc)
{
    if (!dc) return 0;
    YDXSurface* surface = dc->GetSurface();
    if (surface) {
        const int halfWidth = static_cast<int>(surface->GetWidth() / 2);
        const int halfHeight = static_cast<int>(surface->GetHeight() / 2);
        // An 800 by 600 surface gives origin 400, 300; with offset -50, 20 the button's top-left
        // becomes 350, 320.
        if (halfWidth != m_originX || halfHeight != m_originY) {
            m_originX = halfWidth;
            m_originY = halfHeight;
            // A copy is passed so SetName's argument is not m_text's own buffer while SetName
            // overwrites m_text.
            const CString text = m_text;
            SetName(text);
            return 0;
        }
    }
    if (!m_visible) return 0;
    const bool hovered = GetHoverWindow() == this;
    if (hovered && m_pulse) {
        const uint32_t now = GetTickCount();
        // Every 100 ms the level moves one step, climbing to 10 and falling back to 0, so the blue
        // runs from 80 to 120 and back.
        if (now >= m_nextPulse) {
            m_nextPulse = now + kPulseStepMs;
            if (m_pulseRising) {
                if (++m_pulseLevel >= kPulseTop) m_pulseRising = 0;
            } else if (--m_pulseLevel <= 0) {
                m_pulseRising = 1;
            }
        }
        RECT grown = m_rect;
        InflateRect(&grown, 1, 1);
        CBrush brush(RGB(0, 0, 80 + 4 * m_pulseLevel));
        dc->FillRect(&grown, &brush, 0, 0);
    } else if (!hovered) {
        if (IsPushButton()) GoUp();
        m_hoverPlayed = 0;
    }
    // The YFont is swapped out so the DC draws with the GDI font; both are restored in reverse
    // order afterwards.
    CFont* oldGdi = dc->SetGdiFont(m_pFont);
    YFont* oldFont = dc->SwapFont(nullptr);
    const COLORREF oldColour = dc->SetTextColor(hovered ? RGB(255, 255, 0) : RGB(255, 255, 255));
    dc->TextOut(m_rect.left, m_rect.top, m_text, m_text.GetLength());
    dc->SetTextColor(oldColour);
    dc->SwapFont(oldFont);
    dc->SetGdiFont(oldGdi);
    return 1;
}
