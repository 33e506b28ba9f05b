/*
 * Backs the GDI handles with C++ objects. Each GdiObject puts its own address into a process-wide
 * live set when it is built and takes it out when it is destroyed, so a handle is just that
 * address, and FromHandle accepts it only while the address is in the set. The create functions
 * allocate brushes, pens, fonts, bitmaps and regions with new and return them as handles.
 * DeleteObject deletes them, except stock objects and objects selected into a device context.
 * Stock objects come from one block made on the first GetStockObject call and never freed, and
 * only non-stock objects are counted, so a caller can check that every created object was deleted.
 */
#include "platform/GdiObject.h"

#include "platform/GdiDeviceContext.h"
#include "platform/GdiFontFace.h"
#include "platform/backend/Backend.h"

#include <algorithm>
#include <unordered_set>

namespace platform {
namespace {
// Kept until the process ends: objects owned by statics are deleted after
// the statics of this file are gone.
std::unordered_set<const void*>& LiveSet()
{
    // Allocated and never freed, so objects destroyed during static destruction can still erase
    // themselves from the set.
    static auto* live = new std::unordered_set<const void*>;
    return *live;
}

// Counts only objects built with stock false; the constructor and destructor keep it in step with
// the set.
int& LiveNonStock()
{
    static int count = 0;
    return count;
}

}  // namespace

// The logical font of the stock system font: 12 high, normal weight, fixed pitch, face "System".
// GdiFont::Face maps that face to the built-in one.
LOGFONTA SystemLogFontForStock()
{
    LOGFONTA font;
    memset(&font, 0, sizeof font);
    font.lfHeight = 12;
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = FIXED_PITCH;
    strcpy(font.lfFaceName, "System");
    return font;
}

namespace {

}  // namespace

// Casting to GdiObject first makes the handle the same address that the GdiObject constructor put
// into the live set, which is what FromHandle later looks up.
template <typename T>
HGDIOBJ Handle(T* object)
{
    return static_cast<HGDIOBJ>(static_cast<GdiObject*>(object));
}

GdiObject::GdiObject(int type, bool stock) : m_type(type), m_stock(stock)
{
    LiveSet().insert(this);
    if (!stock) ++LiveNonStock();
}

GdiObject::~GdiObject()
{
    LiveSet().erase(this);
    if (!m_stock) --LiveNonStock();
}

GdiObject* GdiObject::FromHandle(const void* handle)
{
    // A pointer that was never a live GdiObject, or one already deleted, is rejected before any
    // cast, so a stale handle gives null.
    if (!handle || !LiveSet().count(handle)) return nullptr;
    return static_cast<GdiObject*>(const_cast<void*>(handle));
}

int GdiObject::LiveCount()
{
    return LiveNonStock();
}

GdiFont::GdiFont(const LOGFONTA& font, bool stock) : GdiObject(OBJ_FONT, stock), logFont(font)
{
}

GdiFont::~GdiFont() = default;

GdiFontFace* GdiFont::Face()
{
    // The face is looked up once per font, and later calls reuse the result.
    if (!m_resolved) {
        m_resolved = true;
        // Stock fonts and any face named "System" (case ignored) keep the built-in face. Every
        // other font shares the face opened for an alike logical font, which is null when no font
        // file opens.
        if (!Stock() && lstrcmpiA(logFont.lfFaceName, "System") != 0) m_face = GdiFontFace::Shared(logFont);
    }
    // A null face falls back to the built-in one, so callers never get null.
    return m_face ? m_face : GdiFontFace::Builtin();
}

GdiBitmap::GdiBitmap(int w, int h, const DirectDrawPixelFormat& f, bool stock)
    : GdiObject(OBJ_BITMAP, stock), width(w), height(h), pitch(0), format(f)
{
    // Rows are rounded up to a multiple of 4 bytes: width 5 at 3 bytes per pixel gives 15 bytes,
    // and (15 + 3) & ~3 = 16.
    pitch = (width * format.Bytes() + 3) & ~3;
    bits.assign(static_cast<size_t>(pitch) * height, 0);
    // The default palette is a gray ramp: entry i has red, green and blue all equal to i.
    for (int i = 0; i < 256; ++i) {
        palette[i].peRed = palette[i].peGreen = palette[i].peBlue = static_cast<BYTE>(i);
        palette[i].peFlags = 0;
    }
}

int GdiLiveObjects()
{
    return GdiObject::LiveCount();
}

const char* GdiFontFile(const char* faceName, int weight, bool italic)
{
    static std::string last;
    // The text lives in one static string, so the returned pointer stays valid only until the next
    // call overwrites it.
    last = GdiFontFace::FileFor(faceName, weight, italic);
    return last.c_str();
}
}  // namespace platform

using platform::GdiBitmap;
using platform::GdiBrush;
using platform::GdiFont;
using platform::GdiObject;
using platform::GdiPen;
using platform::GdiRegion;
using platform::Handle;

HGDIOBJ GetStockObject(int object)
{
    // Outlive static destruction: contexts may still select them then.
    struct Stock {
        GdiBrush white{false, RGB(255, 255, 255), true}, ltgray{false, RGB(192, 192, 192), true},
            gray{false, RGB(128, 128, 128), true}, dkgray{false, RGB(64, 64, 64), true}, black{false, RGB(0, 0, 0), true},
            hollow{true, 0, true};
        GdiPen whitePen{PS_SOLID, 1, RGB(255, 255, 255), true}, blackPen{PS_SOLID, 1, RGB(0, 0, 0), true},
            nullPen{PS_NULL, 1, 0, true};
        GdiFont system{platform::SystemLogFontForStock(), true};
    };
    // Built on the first call and never deleted, so the stock handles stay the same for the whole
    // run.
    static Stock* stock = new Stock;
    GdiBrush &white = stock->white, &ltgray = stock->ltgray, &gray = stock->gray, &dkgray = stock->dkgray,
             &black = stock->black, &hollow = stock->hollow;
    GdiPen &whitePen = stock->whitePen, &blackPen = stock->blackPen, &nullPen = stock->nullPen;
    GdiFont& system = stock->system;
    switch (object) {
    case WHITE_BRUSH: return Handle(&white);
    case LTGRAY_BRUSH: return Handle(&ltgray);
    case GRAY_BRUSH: return Handle(&gray);
    case DKGRAY_BRUSH: return Handle(&dkgray);
    case BLACK_BRUSH: return Handle(&black);
    case NULL_BRUSH: return Handle(&hollow);
    case WHITE_PEN: return Handle(&whitePen);
    case BLACK_PEN: return Handle(&blackPen);
    case NULL_PEN: return Handle(&nullPen);
    // Every stock font id returns the same system font.
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: return Handle(&system);
    // Any other id, including stock ids not listed here, gives null.
    default: return nullptr;
    }
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    // Only the low 24 bits of the colour are kept; the top byte is dropped.
    return static_cast<HBRUSH>(Handle(new GdiBrush(false, colour & 0xFFFFFF)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush) return nullptr;
    // Only the null and solid styles make a brush; any other style gives null.
    if (brush->lbStyle == BS_NULL) return static_cast<HBRUSH>(Handle(new GdiBrush(true, 0)));
    if (brush->lbStyle != BS_SOLID) return nullptr;
    return CreateSolidBrush(brush->lbColor);
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    // Styles outside PS_SOLID to PS_INSIDEFRAME are refused, and GdiPen turns any width below 1
    // into 1.
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    return static_cast<HPEN>(Handle(new GdiPen(style, width, colour & 0xFFFFFF)));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen) return nullptr;
    // Only the x part of lopnWidth is used as the width.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font) return nullptr;
    return static_cast<HFONT>(Handle(new GdiFont(*font)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONTA font;
    memset(&font, 0, sizeof font);
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = static_cast<BYTE>(italic != 0);
    font.lfUnderline = static_cast<BYTE>(underline != 0);
    font.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    font.lfCharSet = static_cast<BYTE>(charSet);
    font.lfOutPrecision = static_cast<BYTE>(outPrecision);
    font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    font.lfQuality = static_cast<BYTE>(quality);
    font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName) lstrcpynA(font.lfFaceName, faceName, LF_FACESIZE);
    return CreateFontIndirectA(&font);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    platform::GdiDeviceContext* context = platform::GdiDeviceContext::FromHandle(dc);
    if (!context || width <= 0 || height <= 0) return nullptr;
    // The bitmap takes the format of the context's pixels when it has any, else the format for the
    // device's BITSPIXEL. If that is not valid, it falls back to 32 bits.
    platform::DirectDrawPixelFormat format =
        context->HasPixels() ? context->pixels.format
                             : platform::DirectDrawPixelFormat::FromDepth(GetDeviceCaps(dc, BITSPIXEL));
    if (!format.Valid()) format = platform::DirectDrawPixelFormat::FromDepth(32);
    GdiBitmap* bitmap = new GdiBitmap(width, height, format);
    // When the context's pixels carry a palette, it is copied, so the bitmap's index values map to
    // the same colours.
    if (context->HasPixels() && context->pixels.palette)
        memcpy(bitmap->palette, context->pixels.palette, sizeof bitmap->palette);
    return static_cast<HBITMAP>(Handle(bitmap));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || planes != 1) return nullptr;
    platform::DirectDrawPixelFormat format = platform::DirectDrawPixelFormat::FromDepth(static_cast<int>(bitsPerPixel));
    if (!format.Valid()) return nullptr;
    GdiBitmap* bitmap = new GdiBitmap(width, height, format);
    if (bits) {
        // Rows of the caller's data are padded to 16 bits, as for device bitmaps.
        int rowBytes = ((width * format.Bytes()) + 1) & ~1;
        // The caller's rows are padded to 2 bytes while the bitmap's are padded to 4, so each row
        // is copied on its own. For width 5 at 1 byte per pixel, source rows are 6 bytes apart,
        // target rows 8 apart, and 5 bytes are copied per row.
        for (int y = 0; y < height; ++y)
            memcpy(&bitmap->bits[static_cast<size_t>(y) * bitmap->pitch],
                   static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * rowBytes,
                   static_cast<size_t>(width) * format.Bytes());
    }
    return static_cast<HBITMAP>(Handle(bitmap));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // The corners are put in order, so (10, 20, 0, 5) gives the box 0, 5, 10, 20.
    RECT box = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return static_cast<HRGN>(Handle(new GdiRegion(box)));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int GetRgnBox(HRGN region, LPRECT rect)
{
    GdiRegion* r = dynamic_cast<GdiRegion*>(GdiObject::FromHandle(region));
    if (!r || !rect) return ERROR;
    *rect = r->box;
    // An empty box reports NULLREGION and any other box SIMPLEREGION; a bad handle or a null rect
    // gives ERROR.
    return IsRectEmpty(&r->box) ? NULLREGION : SIMPLEREGION;
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiObject* o = GdiObject::FromHandle(object);
    // Device contexts are never deleted through this call.
    if (!o || o->Type() == OBJ_DC || o->Type() == OBJ_MEMDC) return FALSE;
    // A stock object reports success but stays alive.
    if (o->Stock()) return TRUE;
    // An object still selected into a device context is not deleted, and its handle stays live.
    if (platform::GdiDeviceContext::IsSelected(o)) return FALSE;
    delete o;
    return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    GdiObject* o = GdiObject::FromHandle(object);
    if (!o) return 0;
    if (GdiBitmap* b = dynamic_cast<GdiBitmap*>(o)) {
        // A null buffer asks for the size needed. Bitmaps, brushes and pens return 0 when size is
        // smaller than their struct.
        if (!buffer) return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        // bmWidthBytes is the 4-byte padded pitch, and bmBits is null; the pixels are not exposed
        // through this struct.
        BITMAP info = {0, b->width, b->height, b->pitch, 1, static_cast<WORD>(b->format.Bits()), nullptr};
        memcpy(buffer, &info, sizeof info);
        return sizeof info;
    }
    if (GdiFont* f = dynamic_cast<GdiFont*>(o)) {
        if (!buffer) return sizeof(LOGFONTA);
        // Only fonts accept a partial copy: a size of 10 copies the first 10 bytes of the LOGFONTA
        // and returns 10.
        int n = std::min(size, static_cast<int>(sizeof(LOGFONTA)));
        memcpy(buffer, &f->logFont, n);
        return n;
    }
    if (GdiBrush* br = dynamic_cast<GdiBrush*>(o)) {
        if (!buffer) return sizeof(LOGBRUSH);
        if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
        // A brush is reported only as null or solid, with a hatch of 0.
        LOGBRUSH info = {static_cast<UINT>(br->hollow ? BS_NULL : BS_SOLID), br->colour, 0};
        memcpy(buffer, &info, sizeof info);
        return sizeof info;
    }
    if (GdiPen* p = dynamic_cast<GdiPen*>(o)) {
        if (!buffer) return sizeof(LOGPEN);
        if (size < static_cast<int>(sizeof(LOGPEN))) return 0;
        LOGPEN info = {static_cast<UINT>(p->style), {p->width, 0}, p->colour};
        memcpy(buffer, &info, sizeof info);
        return sizeof info;
    }
    // Regions, and any other type, give 0.
    return 0;
}
