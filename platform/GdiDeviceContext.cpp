/*
 * Emulates GDI device contexts over raw pixel memory. There are three kinds, each with its own
 * release path: screen contexts from GetDC/ReleaseDC, memory contexts from
 * CreateCompatibleDC/DeleteDC that draw into the bitmap selected into them, and surface contexts
 * from CreateOver/Destroy that draw over pixels supplied by the caller. Every context registers
 * itself in a global list, so IsSelected can tell whether a brush, pen, font or bitmap is still in
 * use. Plot, FillSpan and FillBox write values in the context's pixel format, applying the SetROP2
 * mix. The Win32-style functions look up the context behind a handle and reject handles that are
 * not contexts.
 */
#include "platform/GdiDeviceContext.h"

#include "platform/backend/Backend.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {
std::vector<GdiDeviceContext*>& LiveContexts()
{
    static auto* live = new std::vector<GdiDeviceContext*>;  // outlives static destruction
    return *live;
}

}  // namespace

GdiBitmap* StockBitmapForSelect()
{
    // A single 1x1, 32-bit bitmap stands for "no bitmap selected". A memory context keeps bitmap
    // null but reports this object as its current or previous bitmap, and selecting it back clears
    // the context's pixels.
    static GdiBitmap* bitmap = [] {
        static GdiBitmap one(1, 1, DirectDrawPixelFormat::FromDepth(32), true);
        return &one;
    }();
    return bitmap;
}

// A new context starts with the stock white brush, black pen and system font, and has no pixels.
GdiDeviceContext::GdiDeviceContext(Kind k)
    : GdiObject(k == kMemory ? OBJ_MEMDC : OBJ_DC), kind(k),
      brush(static_cast<GdiBrush*>(GdiObject::FromHandle(GetStockObject(WHITE_BRUSH)))),
      pen(static_cast<GdiPen*>(GdiObject::FromHandle(GetStockObject(BLACK_PEN)))),
      font(static_cast<GdiFont*>(GdiObject::FromHandle(GetStockObject(SYSTEM_FONT))))
{
    LiveContexts().push_back(this);
}

GdiDeviceContext::~GdiDeviceContext()
{
    // Clears the flag so that another memory context may select the bitmap afterwards.
    if (bitmap) bitmap->selected = false;
    std::vector<GdiDeviceContext*>& live = LiveContexts();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

HDC GdiDeviceContext::CreateOver(const GdiPixels& target)
{
    // Fails when there is no memory or the format is invalid. The context only points at
    // target.bits, so that memory must outlive the context until Destroy.
    if (!target.bits || !target.format.Valid()) return nullptr;
    GdiDeviceContext* dc = new GdiDeviceContext(kSurface);
    dc->pixels = target;
    return dc->Handle();
}

void GdiDeviceContext::Destroy(HDC dc)
{
    GdiDeviceContext* context = FromHandle(dc);
    // Only surface contexts are deleted here; DeleteDC refuses them, and ReleaseDC takes only
    // screen ones.
    if (context && context->kind == kSurface) delete context;
}

GdiDeviceContext* GdiDeviceContext::FromHandle(HDC dc)
{
    return dynamic_cast<GdiDeviceContext*>(GdiObject::FromHandle(dc));
}

bool GdiDeviceContext::IsSelected(const GdiObject* object)
{
    for (GdiDeviceContext* dc : LiveContexts())
        if (dc->brush == object || dc->pen == object || dc->font == object || dc->bitmap == object) return true;
    return false;
}

COLORREF GdiDeviceContext::ColourOf(uint32_t pixel) const
{
    uint32_t argb = pixels.format.ToARGB(pixel, pixels.palette);
    // COLORREF keeps red in the low byte, so red and blue swap and alpha is dropped: ARGB
    // 0xFF112233 gives 0x00332211.
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

RECT GdiDeviceContext::Bounds() const
{
    RECT r = {0, 0, pixels.width, pixels.height};
    return r;
}

uint32_t GdiDeviceContext::Mix(uint32_t d, uint32_t p, int mix) const
{
    // Only colour and alpha bits take the mixed result; any other bits of the destination
    // (padding) are kept as they were.
    uint32_t keep = pixels.format.ColourMask() | pixels.format.AlphaMask();
    uint32_t out;
    switch (mix) {
    case R2_BLACK: out = 0; break;
    case R2_NOTMERGEPEN: out = ~(d | p); break;
    case R2_MASKNOTPEN: out = d & ~p; break;
    case R2_NOTCOPYPEN: out = ~p; break;
    case R2_MASKPENNOT: out = p & ~d; break;
    case R2_NOT: out = ~d; break;
    case R2_XORPEN: out = d ^ p; break;
    case R2_NOTMASKPEN: out = ~(d & p); break;
    case R2_MASKPEN: out = d & p; break;
    case R2_NOTXORPEN: out = ~(d ^ p); break;
    case R2_NOP: out = d; break;
    case R2_MERGENOTPEN: out = d | ~p; break;
    case R2_MERGEPENNOT: out = p | ~d; break;
    case R2_MERGEPEN: out = d | p; break;
    case R2_WHITE: out = ~0u; break;
    // Unlisted modes, R2_COPYPEN among them, write the pen value unchanged.
    default: out = p; break;
    }
    return (out & keep) | (d & ~keep);
}

void GdiDeviceContext::Plot(int x, int y, uint32_t value, int mix)
{
    // Points outside the pixels, or a context with none, are dropped silently. R2_COPYPEN skips
    // reading the old pixel.
    if (!HasPixels() || x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return;
    uint8_t* p = pixels.bits + static_cast<size_t>(y) * pixels.pitch + static_cast<size_t>(x) * pixels.format.Bytes();
    pixels.format.Write(p, mix == R2_COPYPEN ? value : Mix(pixels.format.Read(p), value, mix));
}

void GdiDeviceContext::FillSpan(int x0, int x1, int y, uint32_t value, int mix)
{
    // x1 is exclusive. Both ends are clamped to the row, so a span starting at -5 starts at 0.
    if (!HasPixels() || y < 0 || y >= pixels.height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, pixels.width);
    if (x0 >= x1) return;
    const int bytes = pixels.format.Bytes(), count = x1 - x0;
    uint8_t* row = pixels.bits + static_cast<size_t>(y) * pixels.pitch + static_cast<size_t>(x0) * bytes;
    // Mixed modes and 3-byte pixels go pixel by pixel; only copies of 1-, 2- or 4-byte pixels take
    // the block paths below.
    if (mix != R2_COPYPEN || (bytes != 1 && bytes != 2 && bytes != 4)) {
        for (int x = x0; x < x1; ++x) Plot(x, y, value, mix);
        return;
    }
    if (bytes == 1) {
        memset(row, static_cast<int>(value & 0xFF), static_cast<size_t>(count));
    } else {
        // One pixel, then copies of what is filled, doubling each time.
        const uint16_t low = static_cast<uint16_t>(value);
        memcpy(row, bytes == 2 ? static_cast<const void*>(&low) : static_cast<const void*>(&value), bytes);
        const size_t total = static_cast<size_t>(count) * bytes;
        // Each copy reads from the part already filled and writes right after it, so source and
        // destination never overlap. Example: 5 pixels of 4 bytes make 20 bytes, filled as 4, then
        // 8, then 16, then the last 4.
        for (size_t filled = bytes; filled < total; filled *= 2)
            memcpy(row + filled, row, std::min(filled, total - filled));
    }
}

void GdiDeviceContext::FillBox(RECT box, uint32_t value, int mix)
{
    // Rows are clamped here (bottom exclusive); FillSpan clamps the columns and ignores a context
    // without pixels.
    for (int y = std::max<int>(box.top, 0); y < std::min<int>(box.bottom, pixels.height); ++y)
        FillSpan(box.left, box.right, y, value, mix);
}
}  // namespace platform

using platform::GdiDeviceContext;

HDC GetDC(HWND)
{
    // The window is ignored. The context has no pixels, so GetDeviceCaps answers for it from the
    // desktop.
    return (new GdiDeviceContext(GdiDeviceContext::kScreen))->Handle();
}

int ReleaseDC(HWND, HDC dc)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    if (!context || context->kind != GdiDeviceContext::kScreen) return 0;
    delete context;
    return 1;
}

HDC CreateCompatibleDC(HDC dc)
{
    // A null source is allowed, but a handle that is not a context is refused. The new memory
    // context has no pixels until a bitmap is selected.
    if (dc && !GdiDeviceContext::FromHandle(dc)) return nullptr;
    GdiDeviceContext* context = new GdiDeviceContext(GdiDeviceContext::kMemory);
    return context->Handle();
}

BOOL DeleteDC(HDC dc)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    // Screen contexts are accepted here as well as memory ones; surface contexts are left to
    // Destroy.
    if (!context || context->kind == GdiDeviceContext::kSurface) return FALSE;
    delete context;
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    if (!context) return 0;
    platform::Backend& backend = platform::Backend::Get();
    bool own = context->HasPixels();
    // A context with pixels reports its own format and size; one without (screen, or memory with
    // no bitmap) reports the desktop.
    int bits = own ? context->pixels.format.Bits() : backend.DesktopBitsPerPixel();
    switch (index) {
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case HORZRES: return own ? context->pixels.width : backend.DesktopWidth();
    case VERTRES: return own ? context->pixels.height : backend.DesktopHeight();
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    // The palette answers apply at 8 bits or fewer: a 16-bit surface gives NUMCOLORS -1,
    // SIZEPALETTE 0, RASTERCAPS 0 and COLORRES 24.
    case NUMCOLORS: return bits <= 8 ? 20 : -1;
    case SIZEPALETTE: return bits <= 8 ? 256 : 0;
    case RASTERCAPS: return bits <= 8 ? RC_PALETTE : 0;
    case COLORRES: return bits <= 8 ? 18 : 24;
    default: return 0;
    }
}

int SaveDC(HDC)
{
    // No state stack is kept, so SaveDC has nothing to save and RestoreDC always fails.
    return 0;
}

BOOL RestoreDC(HDC, int)
{
    return FALSE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    platform::GdiObject* o = platform::GdiObject::FromHandle(object);
    if (!context || !o) return nullptr;
    auto handle = [](platform::GdiObject* p) { return static_cast<HGDIOBJ>(p); };
    // The object's kind is found with dynamic_cast. Brushes, pens and fonts replace the current
    // one and return the previous one.
    if (auto* brush = dynamic_cast<platform::GdiBrush*>(o)) {
        platform::GdiObject* previous = context->brush;
        context->brush = brush;
        return handle(previous);
    }
    if (auto* pen = dynamic_cast<platform::GdiPen*>(o)) {
        platform::GdiObject* previous = context->pen;
        context->pen = pen;
        return handle(previous);
    }
    if (auto* font = dynamic_cast<platform::GdiFont*>(o)) {
        platform::GdiObject* previous = context->font;
        context->font = font;
        return handle(previous);
    }
    if (auto* bitmap = dynamic_cast<platform::GdiBitmap*>(o)) {
        // Bitmaps go only into memory contexts, and a bitmap already selected elsewhere is
        // refused. Selecting the context's own bitmap again succeeds.
        if (context->kind != GdiDeviceContext::kMemory || (bitmap->selected && bitmap != context->bitmap))
            return nullptr;
        platform::GdiBitmap* previous = context->bitmap ? context->bitmap : platform::StockBitmapForSelect();
        if (context->bitmap) context->bitmap->selected = false;
        bool stock = bitmap == platform::StockBitmapForSelect();
        context->bitmap = stock ? nullptr : bitmap;
        // Pixels are reset first, so selecting the stock bitmap leaves the context drawing
        // nowhere. Otherwise they point straight into the bitmap's storage.
        context->pixels = platform::GdiPixels();
        if (!stock) {
            bitmap->selected = true;
            context->pixels.bits = bitmap->bits.data();
            context->pixels.width = bitmap->width;
            context->pixels.height = bitmap->height;
            context->pixels.pitch = bitmap->pitch;
            context->pixels.format = bitmap->format;
            context->pixels.palette = bitmap->palette;
        }
        return handle(previous);
    }
    // Regions are not stored; selecting one only returns SIMPLEREGION as the handle value.
    if (dynamic_cast<platform::GdiRegion*>(o)) return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SIMPLEREGION));
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    if (!context) return nullptr;
    switch (type) {
    case OBJ_BRUSH: return static_cast<platform::GdiObject*>(context->brush);
    case OBJ_PEN: return static_cast<platform::GdiObject*>(context->pen);
    case OBJ_FONT: return static_cast<platform::GdiObject*>(context->font);
    case OBJ_BITMAP:
        // With no bitmap selected, the stock placeholder is reported, matching what SelectObject
        // returns as the previous bitmap.
        return static_cast<platform::GdiObject*>(context->bitmap ? context->bitmap : platform::StockBitmapForSelect());
    default: return nullptr;
    }
}

// Generates a Set/Get pair for one context field. Set returns the old value, and both return the
// given invalid value when the handle is not a context.
#define RCV_DC_STATE(Type, Name, field, invalid)             \
    Type Set##Name(HDC dc, Type value)                       \
    {                                                        \
        GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc); \
        if (!context) return invalid;                        \
        Type previous = context->field;                      \
        context->field = value;                              \
        return previous;                                     \
    }                                                        \
    Type Get##Name(HDC dc)                                   \
    {                                                        \
        GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc); \
        return context ? context->field : invalid;           \
    }

RCV_DC_STATE(COLORREF, TextColor, textColour, CLR_INVALID)
RCV_DC_STATE(COLORREF, BkColor, backColour, CLR_INVALID)
RCV_DC_STATE(int, BkMode, backMode, 0)
RCV_DC_STATE(int, ROP2, rop2, 0)
RCV_DC_STATE(UINT, TextAlign, textAlign, GDI_ERROR)
#undef RCV_DC_STATE

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    if (!context) return FALSE;
    // The old position is reported before it is replaced. Only the position is stored; nothing is
    // drawn.
    if (previous) *previous = context->position;
    context->position.x = x;
    context->position.y = y;
    return TRUE;
}
