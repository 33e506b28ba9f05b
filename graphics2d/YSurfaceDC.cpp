/*
 * Provides a drawing context on a DirectDraw surface wrapper. Blits go straight to the bound
 * surface, while each GDI call borrows an HDC from it with GetDC and hands it back through
 * ReleaseDC before returning. Text goes through m_font when one is set, otherwise through GDI with
 * m_gdiFont and m_textColor. The context can own a surface (m_owned) apart from the one bound by
 * SetSurface. Lose deletes the bound surface and any owned one but keeps the last nonzero size,
 * and Rebuild makes a new owned surface of that size through Create.
 */
#include "graphics2d/YSurfaceDC.h"

#include "graphics2d/YDIB.h"
#include "graphics2d/YDXSurface.h"
#include "graphics2d/YFont.h"

YSurfaceDC::YSurfaceDC() : m_width(0), m_height(0), m_surface(nullptr), m_ownsSurface(0), m_owned(nullptr) {}

// A nonzero ownsSurface makes surface the owned one, which the destructor deletes.
YSurfaceDC::YSurfaceDC(YDXSurface* surface, int ownsSurface)
    : m_width(0), m_height(0), m_surface(surface), m_ownsSurface(ownsSurface ? 1 : 0),
      m_owned(ownsSurface ? surface : nullptr)
{
}

// Only the owned surface is deleted; a surface bound only through SetSurface is not.
YSurfaceDC::~YSurfaceDC() { delete m_owned; }

HDC YSurfaceDC::BorrowDC()
{
    HDC dc = nullptr;
    // Returns null when no surface is bound or GetDC fails, and every GDI method then returns
    // early.
    if (!m_surface || !m_surface->GetDC(&dc)) return nullptr;
    return dc;
}

void YSurfaceDC::ReleaseDC(HDC dc)
{
    // Hands the DC back to the bound surface, so that surface must not change between BorrowDC and
    // ReleaseDC.
    if (dc) m_surface->ReleaseDC(dc);
}

YDC* YSurfaceDC::CreateSource(int width, int height)
{
    if (!m_surface || width <= 0 || height <= 0) return nullptr;
    // The new context owns its surface, so deleting the context on failure frees both.
    YSurfaceDC* source = new YSurfaceDC(new YDXSurface("SurfaceDCSource"), 1);
    if (!source->Create(width, height, m_surface->GetDisplay())) {
        delete source;
        return nullptr;
    }
    return source;
}

int YSurfaceDC::BltSurfaceRect(YDXSurface* source, int x, int y, int left, int top, int right, int bottom)
{
    // Returns 1 whether or not anything is drawn; the result of Blt is not passed on.
    if (!m_surface || !source) return 1;
    RECT from = {left, top, right, bottom};
    // The destination has the source's size, so there is no stretching. Example: x 10, y 20 from
    // 5,5,15,25 gives 10,20,20,40.
    RECT to = {x, y, x + right - left, y + bottom - top};
    m_surface->Blt(source, &to, &from, 1, 0, 0);
    return 1;
}

int YSurfaceDC::BltSurface(YDXSurface* source, int x, int y)
{
    if (!m_surface || !source) return 1;
    RECT to = {x, y, x + static_cast<LONG>(source->GetWidth()), y + static_cast<LONG>(source->GetHeight())};
    m_surface->Blt(source, &to, nullptr, 1, 0, 0);
    return 1;
}

int YSurfaceDC::DrawFromSource(const RECT* where, YResource* resource, YDC* source, int)
{
    if (!m_surface || !where || !resource || !source || !source->GetSurface()) return 0;
    RECT bounds;
    resource->GetBounds(bounds);
    // A resource whose bounds have zero width is drawn directly instead of from source.
    if (bounds.right == bounds.left) {
        DrawResource(where, resource, 0, 0);
        return 1;
    }
    RECT to = *where;
    // bounds is taken in source coordinates and stretched into where.
    return m_surface->Blt(source->GetSurface(), &to, &bounds, 1, 0, 0);
}

void YSurfaceDC::FillRect(const RECT* rect, CBrush* brush, COLORREF textColour, COLORREF backColour)
{
    if (!rect) return;
    HDC dc = BorrowDC();
    if (!dc) return;
    ::SetTextColor(dc, textColour);
    ::SetBkColor(dc, backColour);
    ::FillRect(dc, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
    // The DC goes back right after the fill, before the surface can be blitted or locked.
    ReleaseDC(dc);
}

void YSurfaceDC::FillRgn(CRgn* region, CBrush* brush, COLORREF textColour, COLORREF backColour)
{
    if (!region) return;
    HDC dc = BorrowDC();
    if (!dc) return;
    ::SetTextColor(dc, textColour);
    ::SetBkColor(dc, backColour);
    ::FillRgn(dc, *region, brush ? static_cast<HBRUSH>(*brush) : nullptr);
    ReleaseDC(dc);
}

void YSurfaceDC::FrameRect(const RECT* rect, CBrush* brush)
{
    if (!rect) return;
    HDC dc = BorrowDC();
    if (!dc) return;
    ::FrameRect(dc, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
    ReleaseDC(dc);
}

void YSurfaceDC::Rectangle(const RECT* rect, CBrush* brush, CPen* pen)
{
    if (!rect) return;
    HDC dc = BorrowDC();
    if (!dc) return;
    // Objects are selected only when given and are put back in reverse order before the DC is
    // released.
    HGDIOBJ oldPen = pen ? ::SelectObject(dc, pen->m_hObject) : nullptr;
    HGDIOBJ oldBrush = brush ? ::SelectObject(dc, brush->m_hObject) : nullptr;
    ::Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
    if (oldBrush) ::SelectObject(dc, oldBrush);
    if (oldPen) ::SelectObject(dc, oldPen);
    ReleaseDC(dc);
}

int YSurfaceDC::DrawLine(int x1, int y1, int x2, int y2, CPen* pen)
{
    HDC dc = BorrowDC();
    if (!dc) return 0;
    HGDIOBJ oldPen = pen ? ::SelectObject(dc, pen->m_hObject) : nullptr;
    const BOOL moved = ::MoveToEx(dc, x1, y1, nullptr);
    const BOOL drawn = ::LineTo(dc, x2, y2);
    if (oldPen) ::SelectObject(dc, oldPen);
    ReleaseDC(dc);
    // Succeeds only when both the move and the line do.
    return moved && drawn;
}

int YSurfaceDC::InvertRect(const RECT* rect)
{
    if (!rect) return 0;
    HDC dc = BorrowDC();
    if (!dc) return 0;
    HBRUSH brush = ::CreateSolidBrush(0x003F7F7F);
    ::SetROP2(dc, R2_MERGEPEN);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
    ::SelectObject(dc, oldBrush);
    ReleaseDC(dc);
    // The brush is made per call, and the result reports whether it was freed.
    return ::DeleteObject(brush);
}

HGDIOBJ YSurfaceDC::PrepareText(HDC dc)
{
    ::SetBkMode(dc, TRANSPARENT);
    // Background mode stays transparent on the borrowed DC; the old font is returned so the caller
    // can put it back.
    HGDIOBJ oldFont = m_gdiFont && m_gdiFont->m_hObject ? ::SelectObject(dc, m_gdiFont->m_hObject) : nullptr;
    ::SetTextColor(dc, m_textColor);
    return oldFont;
}

void YSurfaceDC::TextOut(int x, int y, const CString& text, int length)
{
    if (!m_surface) return;
    if (m_font) {
        // The font draws on the surface itself with no DC, and length is passed on unchecked.
        m_font->TextOut(x, y, text, length, m_surface, 0);
        return;
    }
    HDC dc = BorrowDC();
    if (!dc) return;
    // A negative or too-long length draws the whole string.
    if (length < 0 || length > text.GetLength()) length = text.GetLength();
    HGDIOBJ oldFont = PrepareText(dc);
    ::TextOutA(dc, x, y, text, length);
    if (oldFont) ::SelectObject(dc, oldFont);
    ReleaseDC(dc);
}

int YSurfaceDC::DrawText(const CString& text, RECT* rect, UINT format)
{
    if (!m_surface || !rect) return 0;
    if (m_font) return m_font->DrawText(text, rect, format, m_surface);
    HDC dc = BorrowDC();
    if (!dc) return 0;
    HGDIOBJ oldFont = PrepareText(dc);
    // A length of -1 makes DrawTextA measure the string up to its terminator.
    const int result = ::DrawTextA(dc, text, -1, rect, format);
    if (oldFont) ::SelectObject(dc, oldFont);
    ReleaseDC(dc);
    return result;
}

int YSurfaceDC::GetTextExtent(const CString& text, SIZE* out)
{
    if (!out) return 0;
    if (m_font) {
        *out = m_font->TextExtent(text, -1);
        return 1;
    }
    HDC dc = BorrowDC();
    if (!dc) return 0;
    HGDIOBJ oldFont = m_gdiFont && m_gdiFont->m_hObject ? ::SelectObject(dc, m_gdiFont->m_hObject) : nullptr;
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), out);
    if (oldFont) ::SelectObject(dc, oldFont);
    ReleaseDC(dc);
    return 1;
}

int YSurfaceDC::DrawResource(const RECT* where, YResource* resource, int, int)
{
    if (!m_surface || !where) return 0;
    YDIB* dib = DYNAMIC_DOWNCAST(YDIB, resource);
    if (!dib) return 0;
    // A DIB with its own surface is blitted; otherwise it is drawn through a borrowed DC.
    if (dib->HasSurface()) {
        dib->DrawToSurface(m_surface, where->left, where->top);
        return 1;
    }
    HDC dc = BorrowDC();
    if (!dc) return 0;
    dib->DrawToDC(dc, where->left, where->top, SRCCOPY);
    // The result is whatever the surface's ReleaseDC returns.
    return m_surface->ReleaseDC(dc);
}

YDXSurface* YSurfaceDC::SetSurface(YDXSurface* surface)
{
    // Binds only: the surface the context owns stays its own, bound or not.
    m_surface = surface;
    return surface;
}

int YSurfaceDC::Create(int width, int height, YDXDraw* display)
{
    if (!m_surface) return 0;
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    // Always a plain off-screen surface in system memory.
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    // On failure the remembered size stays as it was.
    if (!m_surface->CreateSurfaceFromDesc(&desc, display)) return 0;
    m_surface->SetTransparentColor(0x00FF00FF);
    // The size is stored only after success, so Rebuild after Lose asks for the last size that
    // worked.
    m_width = static_cast<uint32_t>(width);
    m_height = static_cast<uint32_t>(height);
    return 1;
}

void YSurfaceDC::Lose()
{
    if (!m_surface) return;
    // An empty surface (a failed rebuild) has no size: keep the last good one.
    const DWORD width = m_surface->GetWidth(), height = m_surface->GetHeight();
    if (width && height) {
        m_width = width;
        m_height = height;
    }
    // The bound surface goes with the display, and so does an owned one
    // bound or not.
    if (m_owned != m_surface) delete m_owned;
    // The bound surface is deleted whether or not this context owns it.
    delete m_surface;
    m_surface = nullptr;
    m_owned = nullptr;
    m_ownsSurface = 0;
}

int YSurfaceDC::Rebuild(YDXDraw* display)
{
    // After Lose no surface is bound, so a new owned one is made and bound.
    if (!m_surface) {
        m_surface = new YDXSurface("SurfaceDCRebuilt");
        m_owned = m_surface;
        m_ownsSurface = 1;
    }
    // Uses the size kept by Create or Lose.
    return Create(static_cast<int>(m_width), static_cast<int>(m_height), display);
}
