/*
 * Draws one layout item: a text anchored at a point, a word-wrapped text box, a ticker that
 * reveals its text character by character, a line, or a framed, filled or gridded rectangle. Load
 * resolves the item's argument strings through the layout's ResolveValue, ResolveText and GetFont
 * into a rectangle, font, spacing, tick rate, repeat flag, grid steps and colour. Draw loads on
 * the first draw, or on every draw when m_trailingR is set, places the rectangle in the parent
 * group, and hands over to DrawString or DrawShape. Its cost in milliseconds is added to the
 * layout's m_textTime, shapes included.
 */
#include "gui/YLayoutItemDraw.h"

#include <algorithm>

#include "graphics2d/YDXSurface.h"
#include "graphics2d/YFont.h"
#include "gui/YDC.h"
#include "gui/YLayout.h"
#include "gui/YLayoutGroup.h"

IMPLEMENT_DYNAMIC(YLayoutItemDraw, YLayoutItem)

namespace {

// Packs the three components as a COLORREF with red in the low byte; each is cut to its low 8
// bits, so 300 becomes 44.
COLORREF Colour(int red, int green, int blue)
{
    return static_cast<COLORREF>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

}  // namespace

YLayoutItemDraw::YLayoutItemDraw(int kind)
    : m_kind(kind), m_rect{0, 0, 0, 0}, m_font(nullptr), m_spacing(0), m_rate(kDefaultRate), m_repeat(1),
      m_shown(0), m_gridStepX(kDefaultGridStep), m_gridStepY(kDefaultGridStep), m_tickStart(0), m_colour(0)
{
}

// Values resolve against the parent group, while texts resolve without one.
int YLayoutItemDraw::Value(int index, YDC* dc) { return m_layout->ResolveValue(m_args[index], dc, m_parentGroup); }

CString YLayoutItemDraw::Text(int index, YDC* dc) { return m_layout->ResolveText(m_args[index], dc); }

// The font named by the resolved text of that argument, which may be null.
YFont* YLayoutItemDraw::FontArg(int index, YDC* dc) { return m_layout->GetFont(Text(index, dc), nullptr); }

void YLayoutItemDraw::Load(YDC* dc)
{
    m_rect = RECT{0, 0, 0, 0};
    m_font = nullptr;
    m_spacing = 0;
    m_rate = kDefaultRate;
    m_repeat = 1;
    m_shown = 0;
    // Restarting the clock makes a ticker start again from its first character after every load.
    m_tickStart = GetTickCount();
    m_gridStepX = m_gridStepY = kDefaultGridStep;
    m_colour = 0;
    // With no layout nothing can be resolved, so the item counts as loaded with the defaults
    // above.
    if (!m_layout) {
        m_loaded = 1;
        return;
    }
    const int count = GetArgCount();

    if (IsText()) {
        if (count >= 2) {
            m_text = Text(0, dc);
            // Point kinds take x, y, font and spacing from arguments 1 to 4. Box kinds need at
            // least five arguments for their rectangle, else it stays empty and nothing shows.
            if (m_kind <= TextMiddle) {
                m_rect.left = Value(1, dc);
                if (count > 2) m_rect.top = Value(2, dc);
                if (count > 3) m_font = FontArg(3, dc);
            } else if (count >= 5) {
                m_rect = RECT{Value(1, dc), Value(2, dc), Value(3, dc), Value(4, dc)};
                if (m_kind == TextBox) {
                    if (count > 5) m_font = FontArg(5, dc);
                } else {
                    if (count > 5) m_rate = Value(5, dc);
                    if (count > 6) m_repeat = Value(6, dc) != 0;
                    if (count > 7) m_font = FontArg(7, dc);
                }
            }
        }
        if (!m_font && dc) {
            // The context's own font lends its spacing; the item does not keep it yet.
            YFont* current = dc->SwapFont(nullptr);
            dc->SwapFont(current);
            if (current) m_spacing = current->GetSpacing();
        }
        // The spacing argument follows the font in each argument layout: index 4 for point kinds,
        // 6 for a box, and 8 for a ticker, so a ticker with nine arguments takes its spacing from
        // argument 8.
        const int spacingArg = m_kind <= TextMiddle ? 4 : m_kind == TextBox ? 6 : 8;
        if (count >= 2 && count > spacingArg) m_spacing = Value(spacingArg, dc);
    } else if (m_kind == GridRect) {
        if (count > 3) m_rect = RECT{Value(0, dc), Value(1, dc), Value(2, dc), Value(3, dc)};
        if (count > 5) {
            m_gridStepX = Value(4, dc);
            m_gridStepY = Value(5, dc);
        }
        if (count >= 9) m_colour = Colour(Value(6, dc), Value(7, dc), Value(8, dc));
    } else if (count >= 4) {
        m_rect = RECT{Value(0, dc), Value(1, dc), Value(2, dc), Value(3, dc)};
        // Only exactly seven arguments give a colour; with five, six or eight the shape stays
        // black.
        if (count == 7) m_colour = Colour(Value(4, dc), Value(5, dc), Value(6, dc));
    }
    m_loaded = 1;
}

int YLayoutItemDraw::Draw(YDC* dc)
{
    const DWORD start = GetTickCount();
    if (!m_loaded || m_trailingR) Load(dc);
    if (!m_layout || !dc) {
        // The cost is kept on an early return, but it is not added to the layout's times.
        m_cost = static_cast<int32_t>(GetTickCount() - start);
        return 0;
    }

    RECT group;
    // The group rectangle is what every visibility check below compares against.
    const RECT rect = PlaceInGroup(dc, m_rect, &group);

    if (IsText()) DrawString(dc, group, rect);
    else DrawShape(dc, group, rect);

    m_cost = static_cast<int32_t>(GetTickCount() - start);
    m_layout->m_textTime += m_cost;
    return 0;
}

void YLayoutItemDraw::DrawString(YDC* dc, const RECT& group, const RECT& rect)
{
    // The text is resolved again on every draw, so it follows changing values even when the other
    // arguments stay loaded.
    if (GetArgCount() > 0) m_text = Text(0, dc);
    // Without a named font the context's current one stays and becomes the item's.
    if (!m_font) m_font = dc->GetFont();
    // The font and its spacing are changed only for this draw and are restored at the end, so the
    // context's font is left as it was.
    YFont* previous = dc->SwapFont(m_font);
    int oldSpacing = 0;
    if (m_font) {
        oldSpacing = m_font->GetSpacing();
        m_font->SetSpacing(m_spacing);
    }

    CString text = m_text;
    if (m_kind == TextTicker && m_rate != 0 && !m_text.IsEmpty()) {
        const DWORD now = GetTickCount();
        const int length = m_text.GetLength();
        // The count of shown characters is elapsed seconds times the rate: at rate 10, after 500
        // ms, 5 of "HELLO WORLD" show. At least one character always shows.
        double shown = static_cast<double>(now - m_tickStart) * 0.001 * m_rate;
        shown = std::max(-1.0, std::min(shown, static_cast<double>(length)));
        m_shown = static_cast<int32_t>(shown);
        const int count = std::max(1, std::min<int>(m_shown, length));
        text = m_text.Left(count);
        // A finished ticker either starts over, or sets its rate to 0, which skips this branch so
        // the whole text stays.
        if (count == length) {
            if (m_repeat) {
                m_shown = 0;
                m_tickStart = now;
            } else {
                m_rate = 0;
            }
        }
    }

    if (m_kind == TextBox || m_kind == TextTicker) {
        // A box cut by the group's edge, or no box at all, shows nothing.
        RECT box = rect;
        if (!IsRectEmpty(&box) && Inside(box, group)) dc->DrawText(text, &box, kWordBreak);
    } else {
        SIZE size = {0, 0};
        dc->GetTextExtent(text, &size);
        // The position is held in 64 bits so that adding the text size cannot overflow an int.
        int64_t x = rect.left, y = rect.top;
        if (m_kind == TextCentred) x -= size.cx / 2;
        else if (m_kind == TextRight) x -= size.cx;
        else if (m_kind == TextMiddle) {
            x -= size.cx / 2;
            y -= size.cy / 2;
        }
        // Text that would stick out of the group in any direction is not drawn at all.
        if (x >= group.left && x + size.cx <= group.right && y >= group.top && y + size.cy <= group.bottom)
            dc->TextOut(static_cast<int>(x), static_cast<int>(y), text, text.GetLength());
    }

    if (m_font) m_font->SetSpacing(oldSpacing);
    dc->SwapFont(previous);
}

void YLayoutItemDraw::DrawShape(YDC* dc, const RECT& group, const RECT& rect)
{
    CPen pen(PS_SOLID, 1, m_colour);
    CBrush brush(m_colour);
    if (m_kind == LineShape) {
        dc->DrawLine(rect.left, rect.top, rect.right, rect.bottom, &pen);
        return;
    }
    // Lines skip this test, but every rectangle kind is drawn only when it lies wholly inside the
    // group.
    if (!Inside(rect, group)) return;
    if (m_kind == FramedRect) {
        dc->FrameRect(&rect, &brush);
    } else if (m_kind == FilledRect) {
        dc->Rectangle(&rect, &brush, &pen);
    } else if (m_kind == GridRect) {
        dc->FrameRect(&rect, &brush);
        // A step that does not move on would never end: the frame alone then.
        if (m_gridStepX <= 0 || m_gridStepY <= 0) return;
        // Lines off the target cannot show; a huge grid costs only what shows.
        int64_t right = rect.right, bottom = rect.bottom;
        int64_t firstX = rect.left, firstY = rect.top;
        if (YDXSurface* target = dc->GetSurface()) {
            right = std::min<int64_t>(right, target->GetWidth());
            bottom = std::min<int64_t>(bottom, target->GetHeight());
            // Whole steps left of 0 are skipped while the grid keeps its phase: a left edge of -25
            // with step 10 starts at -5.
            if (firstX < 0) firstX += (-firstX / m_gridStepX) * m_gridStepX;
            if (firstY < 0) firstY += (-firstY / m_gridStepY) * m_gridStepY;
        }
        // The bound is inclusive, so with edges 0 to 100 and step 25 lines fall at 0, 25, 50, 75
        // and 100. Line ends still span the full rectangle.
        for (int64_t x = firstX; x <= right; x += m_gridStepX)
            dc->DrawLine(static_cast<int>(x), rect.top, static_cast<int>(x), rect.bottom, &pen);
        for (int64_t y = firstY; y <= bottom; y += m_gridStepY)
            dc->DrawLine(rect.left, static_cast<int>(y), rect.right, static_cast<int>(y), &pen);
    }
}
