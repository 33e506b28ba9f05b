/*
 * Keeps the rows as strings in an array, with a selected index and a top index that deletion,
 * reset and load keep inside the rows, and draws as many whole rows as fit from the top index,
 * inverting the selected one. The row height comes from measuring a fixed sample string, taken
 * again when the font changes, when a DC draws, and when the visible-row count is asked with a DC.
 * Drawing, hit testing and row counting all divide the window height by that row height. Loading
 * goes through the base class's always-load path, which can adopt a font found among the loaded
 * resources; through the overridden SetFont that font is measured at once.
 */
#include "gui/YListBox.h"

#include <algorithm>
#include <cstring>

#include "foundation/YResourceVisitor.h"
#include "graphics2d/YFont.h"
#include "gui/YDC.h"

IMPLEMENT_SERIAL(YListBox, YWindow, 1)

namespace {

const char kRowSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890{}[]!@#$%^&*()-_=+";

}  // namespace

// A selection of -1 means no row is selected; 16 is the row height until a font or a DC measures
// one.
YListBox::YListBox()
    : m_selection(-1), m_topIndex(0), m_noBackground(0), m_textInset(0), m_rowHeight(16)
{
}

int YListBox::Accept(YResourceVisitor* visitor) { return visitor->VisitListBox(this); }

int YListBox::Create(int style, const RECT* rect, YWindow* parent, int id)
{
    return YWindow::Create(0, "", style, rect, parent, id, 0);
}

YFont* YListBox::SetFont(YFont* font)
{
    YFont* previous = YWindow::SetFont(font);
    // No DC is at hand here, so the font measures the sample itself; a null font leaves the
    // previous row height in place.
    MeasureRowHeight(nullptr);
    return previous;
}

// The row height is the height of a sample of letters, digits and signs, measured on the DC with
// the window's font swapped in, or by the font alone when there is no DC; with neither, the height
// stays as it was.
void YListBox::MeasureRowHeight(YDC* dc)
{
    SIZE size = {0, 0};
    if (dc) {
        YFont* old = m_font ? dc->SwapFont(m_font) : nullptr;
        dc->GetTextExtent(kRowSample, &size);
        // The DC's own font goes back, so the caller's later drawing is unchanged.
        if (m_font) dc->SwapFont(old);
    } else if (m_font) {
        size = m_font->TextExtent(kRowSample, static_cast<int>(std::strlen(kRowSample)));
    } else {
        return;
    }
    m_rowHeight = size.cy;
}

int YListBox::InsertString(int index, const char* text)
{
    // With 3 rows, an index of 3, -1 or 9 appends a fourth row, while an index of 1 inserts before
    // the second row.
    if (index < 0 || index > m_items.GetSize()) index = m_items.GetSize();
    m_items.InsertAt(index, CString(text ? text : ""));
    return 1;
}

int YListBox::DeleteString(int index)
{
    if (index < 0 || index >= m_items.GetSize()) return 0;
    m_items.RemoveAt(index);
    // A selection below the removed row moves up one so it stays on the same text: selection 4,
    // delete row 2, selection 3.
    if (m_selection == index) m_selection = -1;
    else if (m_selection > index) --m_selection;
    // The top row stays on its row too, and never passes the last one.
    if (m_topIndex > index) --m_topIndex;
    // With 5 rows, top 4 and row 4 deleted, the top stays 4, then 4 >= 4 rows pulls it back to 3;
    // with no rows left it becomes 0.
    if (m_topIndex >= m_items.GetSize()) m_topIndex = std::max(0, static_cast<int>(m_items.GetSize()) - 1);
    return 1;
}

void YListBox::ResetContent()
{
    m_items.RemoveAll();
    m_selection = -1;
    m_topIndex = 0;
}

CString YListBox::GetText(int index) const
{
    if (index < 0 || index >= m_items.GetSize()) return CString();
    return m_items[index];
}

int YListBox::SetCurSel(int index)
{
    // -1 is accepted and clears the selection.
    if (index < -1 || index >= m_items.GetSize()) return -1;
    const int previous = m_selection;
    m_selection = index;
    return previous;
}

int YListBox::SetTopIndex(int index)
{
    // An index outside the rows changes nothing, and the current top index comes back either way.
    if (index >= 0 && index < m_items.GetSize()) m_topIndex = index;
    return m_topIndex;
}

int YListBox::GetVisibleRowCount(int* overflow, YDC* dc)
{
    if (dc) MeasureRowHeight(dc);
    const long long height = HeightOf(m_rect), row = m_rowHeight;
    // Text that measures nothing high has no rows to count.
    if (row <= 0 || height <= 0) {
        if (overflow) *overflow = 0;
        return 0;
    }
    // Height 100 and row 16 give ceil(100 / 16) = 7, so 6 rows and an overflow of 7 * 16 - 100 =
    // 12; an exact 96 gives 5 rows and an overflow of 0.
    const long long rows = (height + row - 1) / row - 1;
    if (overflow) *overflow = Clamped((rows + 1) * row - height);
    return Clamped(rows);
}

int YListBox::Draw(YDC* dc)
{
    if (!m_visible) return 0;
    // The background is asked for before the DC is checked; DrawBackground itself returns on a
    // null DC.
    if (!m_noBackground) DrawBackground(dc);
    if (!dc) return 0;
    m_lastDC = dc;
    YFont* old = m_font ? dc->SwapFont(m_font) : nullptr;
    // Measured with the window's font already swapped in, so the row height matches the text drawn
    // below.
    MeasureRowHeight(dc);
    // Every row is one row height high, so empty rows keep their place.
    const int rows = DrawnRowCount();
    // The text area is inset one pixel plus the text inset from each side; the left edge places
    // the text, both edges bound the inverted band, and each row sets its own top and bottom.
    const RECT inner = {Clamped(m_rect.left + 1LL + m_textInset), m_rect.top,
                        Clamped(m_rect.right - 1LL - m_textInset), m_rect.top};
    for (int n = 0; n < rows; ++n) {
        const int i = FirstRow() + n;
        RECT row = inner;
        row.top = static_cast<LONG>(m_rect.top + static_cast<long long>(n) * m_rowHeight);
        row.bottom = row.top + m_rowHeight;
        const CString& text = m_items[i];
        dc->TextOut(row.left, row.top, text, text.GetLength());
        // Inverting after the text turns the selected row's text and background over together.
        if (i == m_selection) dc->InvertRect(&row);
    }
    if (m_font) dc->SwapFont(old);
    return 0;
}

int YListBox::FirstRow() const { return m_topIndex < 0 ? 0 : m_topIndex; }

int YListBox::DrawnRowCount() const
{
    if (m_rowHeight <= 0) return 0;
    const long long height = HeightOf(m_rect);
    // Height 100 and row 16 fit 6 whole rows; with 10 rows and top 7 only 3 rows remain, so 3 are
    // drawn.
    const long long fit = height > 0 ? height / m_rowHeight : 0;
    return static_cast<int>(std::min<long long>(fit, std::max(0, m_items.GetSize() - FirstRow())));
}

int YListBox::RowFromPoint(int x, int y) const
{
    // Only the rows Draw shows: a row cut by the bottom edge is not drawn.
    if (x < m_rect.left || x >= m_rect.right || y < m_rect.top) return -1;
    // y = top + 35 with row 16 gives n = 2, so row FirstRow() + 2 when at least 3 rows are drawn;
    // a zero row height divides by 1, but then no rows are drawn and -1 comes back.
    const long long n = (static_cast<long long>(y) - m_rect.top) / (m_rowHeight > 0 ? m_rowHeight : 1);
    return n < DrawnRowCount() ? FirstRow() + static_cast<int>(n) : -1;
}

void YListBox::OnLButtonDown(int flags, int x, int y)
{
    if (m_parent) m_parent->OnLButtonDown(flags, x, y);
    // The parent sees the click first; then any click sets the selection, and a click off the
    // drawn rows clears it to -1.
    m_selection = RowFromPoint(x, y);
}

void YListBox::DrawBackground(YDC* dc)
{
    // The background is the first resource drawn over the window's rectangle; without one nothing
    // is drawn.
    if (!dc || !m_dependents || m_dependents->GetSize() < 1 || !m_dependents->GetAt(0)) return;
    dc->DrawResource(&m_rect, m_dependents->GetAt(0), 0, 0);
}

void YListBox::Serialize(CArchive& ar)
{
    YWindow::Serialize(ar);
    m_items.Serialize(ar);
    // Selection and top index are not archived, so after a load they start at no selection and the
    // first row.
    if (!ar.IsStoring()) {
        m_selection = -1;
        m_topIndex = 0;
    }
}

int YListBox::LoadFromFile(const CStringArray& directories, int flag)
{
    // Reloads even when resources were loaded before, and takes a font among them when the list
    // box has none.
    return LoadOwnTakingFont(&directories, nullptr, flag);
}

int YListBox::LoadFromCatalog(const char* directory, int flag)
{
    return LoadOwnTakingFont(nullptr, directory, flag);
}
