// GDI shapes, fills, raster operations and DIB transfers.
#include "platform/GdiDeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using platform::GdiDeviceContext;

namespace {
// Resolves a device-context handle and returns it only when it has a pixel surface to draw on;
// LineTo and Rectangle call FromHandle directly instead, because they still succeed or update
// state on a context without pixels.
GdiDeviceContext* Drawable(HDC dc)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    return context && context->HasPixels() ? context : nullptr;
}

// Turns a brush handle into its GdiBrush object; a handle for another kind of object, or one the
// dynamic_cast rejects, yields null.
platform::GdiBrush* Brush(HBRUSH brush)
{
    return dynamic_cast<platform::GdiBrush*>(platform::GdiObject::FromHandle(brush));
}

// Orders the corners so left <= right and top <= bottom; e.g. (10, 5, 2, 8) becomes {2, 5, 10, 8},
// which lets callers pass negative widths and heights and still get the same box.
RECT Normalised(int left, int top, int right, int bottom)
{
    RECT r = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return r;
}

// A square pen dot of the pen's width centred on (x, y).
void PenDot(GdiDeviceContext* dc, int x, int y, uint32_t value)
{
    int width = dc->pen->width;
    // Widths 0 and 1 both draw a single pixel with the context's mix mode.
    if (width <= 1) {
        dc->Plot(x, y, value, dc->rop2);
        return;
    }
    // Width 4 gives half 2 and covers x-2 to x+1, so even widths sit one pixel up and left of
    // centre.
    int half = width / 2;
    for (int dy = 0; dy < width; ++dy)
        for (int dx = 0; dx < width; ++dx) dc->Plot(x - half + dx, y - half + dy, value, dc->rop2);
}

// Ternary raster operations on pixel values: source s, destination d, pattern p.
bool ApplyRop(DWORD rop, uint32_t s, uint32_t d, uint32_t p, uint32_t& out)
{
    // Only the listed codes are handled; any other returns false and leaves out untouched, which
    // is why StretchBlt and StretchDIBits call this with zeros to reject an unknown code before
    // drawing.
    switch (rop) {
    case SRCCOPY: out = s; return true;
    case SRCPAINT: out = s | d; return true;
    case SRCAND: out = s & d; return true;
    case SRCINVERT: out = s ^ d; return true;
    case SRCERASE: out = s & ~d; return true;
    case NOTSRCCOPY: out = ~s; return true;
    case NOTSRCERASE: out = ~(s | d); return true;
    case MERGECOPY: out = s & p; return true;
    case MERGEPAINT: out = ~s | d; return true;
    case PATCOPY: out = p; return true;
    case PATINVERT: out = p ^ d; return true;
    case DSTINVERT: out = ~d; return true;
    case BLACKNESS: out = 0; return true;
    case WHITENESS: out = ~0u; return true;
    default: return false;
    }
}

// False only for the five codes that read just pattern and destination; unknown codes count as
// using a source, so PatBlt rejects them and StretchBlt passes them on to ApplyRop's check.
bool UsesSource(DWORD rop)
{
    return rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
}

// Writes only the colour and alpha bits of a result and keeps the destination's other bits, so
// operations that invert all 32 bits don't change bits the format doesn't use.
uint32_t Masked(const GdiDeviceContext* dc, uint32_t value, uint32_t dest)
{
    uint32_t keep = dc->pixels.format.ColourMask() | dc->pixels.format.AlphaMask();
    return (value & keep) | (dest & ~keep);
}

// Reads source pixel (x, y) of a DIB as 0xAARRGGBB; false when unsupported.
struct DibReader {
    // Start of the caller's pixel rows; not owned.
    const uint8_t* bits;
    // Header, and for 1-, 4- and 8-bit images also the colour table Read indexes.
    const BITMAPINFO* info;
    int width, height, stride, bpp;
    // True when biHeight is negative, meaning the first stored row is the top of the picture.
    bool topDown;
    uint32_t masks[3];
    // For each mask, the position of its lowest set bit and the count of contiguous set bits from
    // there, filled by Open.
    int shifts[3], widths[3];

    // Must return true before Read is used; it caches header fields and derives masks, and fails
    // on compression other than BI_RGB or 16/32-bit BI_BITFIELDS, on unsupported depths, zero
    // width or height, or null bits.
    bool Open(const void* data, const BITMAPINFO* header)
    {
        bits = static_cast<const uint8_t*>(data);
        info = header;
        const BITMAPINFOHEADER& h = header->bmiHeader;
        width = h.biWidth;
        height = std::abs(h.biHeight);
        topDown = h.biHeight < 0;
        bpp = h.biBitCount;
        // Rows are padded to whole 32-bit words: 3 pixels at 24 bpp is 72 bits, (72 + 31) / 32 * 4
        // = 12 bytes.
        stride = ((width * bpp + 31) / 32) * 4;
        if (h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)) {
            // With BI_BITFIELDS the three DWORD masks sit where the colour table would start.
            memcpy(masks, header->bmiColors, sizeof masks);
        } else if (h.biCompression == BI_RGB) {
            // BI_RGB implies fixed masks, 5-5-5 for 16 bits and 8-8-8 otherwise; palette depths
            // get them too but never use them.
            if (bpp == 16) {
                masks[0] = 0x7C00;
                masks[1] = 0x03E0;
                masks[2] = 0x001F;
            } else {
                masks[0] = 0xFF0000;
                masks[1] = 0x00FF00;
                masks[2] = 0x0000FF;
            }
        } else {
            return false;
        }
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
        for (int i = 0; i < 3; ++i) {
            shifts[i] = 0;
            widths[i] = 0;
            uint32_t m = masks[i];
            // E.g. 0x03E0 shifts right 5 times and then counts 5 set bits, giving shift 5 and
            // width 5.
            while (m && !(m & 1)) {
                m >>= 1;
                ++shifts[i];
            }
            while (m & 1) {
                m >>= 1;
                ++widths[i];
            }
        }
        return width > 0 && height > 0 && bits;
    }
    // Row counted from the top of the picture.
    uint32_t Read(int x, int y) const
    {
        // x and y are not range-checked here. Bottom-up images store the last picture row first,
        // so y = 0 of a 10-row image reads memory row 9.
        int memoryRow = topDown ? y : height - 1 - y;
        const uint8_t* row = bits + static_cast<size_t>(memoryRow) * stride;
        uint32_t index;
        switch (bpp) {
        // The most significant bit is the leftmost pixel: x = 10 reads bit 5 of byte 1.
        case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
        // Even x is in the high nibble, odd x in the low.
        case 4: index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF; break;
        case 8: index = row[x]; break;
        // 24-bit pixels are stored blue, green, red; alpha is forced opaque.
        case 24: return 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
        default: {
            // 16- and 32-bit pixels are read as little-endian words.
            uint32_t v = bpp == 16 ? (row[x * 2] | (row[x * 2 + 1] << 8))
                                   : (row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16) |
                                      (static_cast<uint32_t>(row[x * 4 + 3]) << 24));
            uint32_t c[3];
            for (int i = 0; i < 3; ++i) {
                uint32_t part = (v & masks[i]) >> shifts[i];
                // Fields of 8 bits or more keep their top 8 bits; narrower ones are widened below.
                c[i] = widths[i] >= 8 ? ((part >> (widths[i] - 8)) & 0xFF) : 0;
                if (widths[i] > 0 && widths[i] < 8) {
                    uint32_t out = 0;
                    int filled = 0;
                    // Narrow fields are widened by repeating their bits: 5-bit 0x1F fills 10 bits
                    // as 0x3FF and >> 2 gives 0xFF, while 0x10 becomes 0x210 and then 0x84.
                    while (filled < 8) {
                        out = (out << widths[i]) | part;
                        filled += widths[i];
                    }
                    c[i] = (out >> (filled - 8)) & 0xFF;
                }
            }
            // Only the three colour masks are read, so the result is always opaque.
            return 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2];
        }
        }
        // Palette depths look up the RGBQUAD colour table that follows the header.
        const RGBQUAD& q = info->bmiColors[index];
        return 0xFF000000u | (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
    }
};
}  // namespace

// Computes number * numerator / denominator in 64 bits, rounding halves away from zero, and
// returns -1 for a zero denominator or a result outside int.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) return -1;
    long long product = static_cast<long long>(number) * numerator;
    long long half = std::llabs(static_cast<long long>(denominator)) / 2;
    bool negative = (product < 0) != (denominator < 0);
    // MulDiv(7, 1, 2): product 7, half 1, (7 + 1) / 2 = 4; MulDiv(-7, 1, 2) gives -4.
    long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
    long long result = negative ? -magnitude : magnitude;
    if (result > 0x7FFFFFFFLL || result < -0x7FFFFFFFLL - 1) return -1;
    return static_cast<int>(result);
}

// Writes with R2_COPYPEN whatever the context's mix mode, and returns the colour actually stored
// after conversion to the surface format, which can differ from the one asked for.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    GdiDeviceContext* context = Drawable(dc);
    if (!context || x < 0 || y < 0 || x >= context->pixels.width || y >= context->pixels.height) return CLR_INVALID;
    uint32_t value = context->PixelOf(colour);
    context->Plot(x, y, value, R2_COPYPEN);
    return context->ColourOf(value);
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    GdiDeviceContext* context = Drawable(dc);
    if (!context || x < 0 || y < 0 || x >= context->pixels.width || y >= context->pixels.height) return CLR_INVALID;
    // The pixel's address is y rows of pitch bytes plus x pixels of the format's byte size.
    const uint8_t* p = context->pixels.bits + static_cast<size_t>(y) * context->pixels.pitch +
                       static_cast<size_t>(x) * context->pixels.format.Bytes();
    return context->ColourOf(context->pixels.format.Read(p));
}

BOOL LineTo(HDC dc, int x, int y)
{
    // The current position moves to (x, y) even when nothing is drawn because there are no pixels
    // or the pen is null, so the next LineTo starts from here.
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    if (!context) return FALSE;
    // Worked in 64 bits so differences between extreme int values can't overflow.
    int64_t x0 = context->position.x, y0 = context->position.y, x1 = x, y1 = y;
    context->position.x = x;
    context->position.y = y;
    if (!context->HasPixels() || context->pen->style == PS_NULL) return TRUE;
    uint32_t value = context->PixelOf(context->pen->colour);
    // A line far longer than the pixels reach is walked only where it
    // crosses them (with a margin for the pen).
    const int64_t margin = std::max(1, context->pen->width) + 1;
    const int64_t limit = 2 * (static_cast<int64_t>(context->pixels.width) + context->pixels.height) + 4 * margin;
    // Liang-Barsky clipping against the pixel box widened by margin: each edge narrows the range
    // t0..t1 of the line's parameter.
    if (std::max(std::llabs(x1 - x0), std::llabs(y1 - y0)) > limit) {
        const double box[4] = {static_cast<double>(-margin), static_cast<double>(-margin),
                               static_cast<double>(context->pixels.width + margin),
                               static_cast<double>(context->pixels.height + margin)};
        const double px = static_cast<double>(x0), py = static_cast<double>(y0);
        const double ddx = static_cast<double>(x1 - x0), ddy = static_cast<double>(y1 - y0);
        double t0 = 0.0, t1 = 1.0;
        const double p[4] = {-ddx, -ddy, ddx, ddy};
        const double q[4] = {px - box[0], py - box[1], box[2] - px, box[3] - py};
        for (int i = 0; i < 4; ++i) {
            // A line parallel to an edge and outside it misses the box; nothing is drawn but TRUE
            // is returned.
            if (p[i] == 0.0) {
                if (q[i] < 0.0) return TRUE;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0.0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
        if (t0 > t1) return TRUE;
        // The start moves to where the line enters the box; the end moves only if the line leaves
        // before reaching it, so an unclipped end point stays undrawn.
        const int64_t sx0 = std::llround(px + t0 * ddx), sy0 = std::llround(py + t0 * ddy);
        if (t1 < 1.0) {
            x1 = std::llround(px + t1 * ddx);
            y1 = std::llround(py + t1 * ddy);
        }
        x0 = sx0;
        y0 = sy0;
    }
    // Bresenham; the end point itself is not drawn.
    const int64_t dx = std::llabs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int64_t dy = -std::llabs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // dy is kept negative. From (0,0) to (3,1): dx = 3, dy = -1, error = 2, and the loop plots
    // (0,0), (1,0), (2,1), then stops at (3,1).
    int64_t error = dx + dy;
    while (x0 != x1 || y0 != y1) {
        // Each step stamps a PenDot with the context's mix mode.
        PenDot(context, static_cast<int>(x0), static_cast<int>(y0), value);
        const int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    return TRUE;
}

// Succeeds without drawing when there are no pixels. The fill uses the box shrunk by the pen width
// and the outline is four strips of width w along the inside of the edges.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    if (!context) return FALSE;
    if (!context->HasPixels()) return TRUE;
    RECT r = Normalised(left, top, right, bottom);
    bool outline = context->pen->style != PS_NULL;
    if (!outline) {
        // Without a pen the filled area is one pixel smaller each way.
        r.right -= 1;
        r.bottom -= 1;
    }
    // Boxes with no area left after normalising, or after the no-pen shrink, draw nothing.
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    if (!context->brush->hollow) {
        RECT inside = r;
        // Keeping the fill clear of the outline means no pixel gets both, so mix modes such as XOR
        // don't apply twice.
        if (outline) InflateRect(&inside, -context->pen->width, -context->pen->width);
        context->FillBox(inside, context->PixelOf(context->brush->colour), context->rop2);
    }
    if (outline) {
        uint32_t value = context->PixelOf(context->pen->colour);
        // w is capped at the shorter side so the strips stay inside r; pen width 5 on a 3 by 10
        // box gives w = 3.
        int w = std::min<int>(context->pen->width, std::min(r.right - r.left, r.bottom - r.top));
        RECT edges[4] = {{r.left, r.top, r.right, r.top + w},
                         {r.left, r.bottom - w, r.right, r.bottom},
                         {r.left, r.top + w, r.left + w, r.bottom - w},
                         {r.right - w, r.top + w, r.right, r.bottom - w}};
        // When the box is no taller than w the top strip already covers it, so only that strip is
        // drawn and no strips overlap.
        int count = (r.bottom - r.top) > w ? 4 : 1;
        for (int i = 0; i < count; ++i) context->FillBox(edges[i], value, context->rop2);
    }
    return TRUE;
}

// Returns 0 for a null context, rect or brush; otherwise fills with R2_COPYPEN whatever the mix
// mode, and a hollow brush draws nothing but still returns 1.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    platform::GdiBrush* b = Brush(brush);
    if (!context || !rect || !b) return 0;
    if (context->HasPixels() && !b->hollow) context->FillBox(*rect, context->PixelOf(b->colour), R2_COPYPEN);
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    platform::GdiBrush* b = Brush(brush);
    if (!context || !rect || !b) return 0;
    if (!context->HasPixels() || b->hollow || IsRectEmpty(rect)) return 1;
    uint32_t value = context->PixelOf(b->colour);
    const RECT& r = *rect;
    // Top and bottom rows span the full width and the side columns run between them, so no corner
    // pixel is written twice.
    RECT edges[4] = {{r.left, r.top, r.right, r.top + 1},
                     {r.left, r.bottom - 1, r.right, r.bottom},
                     {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                     {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
    for (const RECT& edge : edges) context->FillBox(edge, value, R2_COPYPEN);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    if (!context || !rect) return FALSE;
    // With R2_NOT the value passed plays no part; each pixel is inverted.
    if (context->HasPixels()) context->FillBox(*rect, 0, R2_NOT);
    return TRUE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    // Only the region's bounding box is filled, through FillRect with the same context and brush.
    auto* r = dynamic_cast<platform::GdiRegion*>(platform::GdiObject::FromHandle(region));
    if (!r) return FALSE;
    return FillRect(dc, &r->box, brush) != 0;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    // Operations that read a source fail here; StretchBlt sends its source-less ones this way.
    if (!context || UsesSource(rop)) return FALSE;
    if (!context->HasPixels()) return TRUE;
    RECT r = Normalised(x, y, x + width, y + height), clip = context->Bounds(), area;
    if (!IntersectRect(&area, &r, &clip)) return TRUE;
    // A hollow brush acts as a pattern of 0.
    uint32_t pattern = context->brush->hollow ? 0 : context->PixelOf(context->brush->colour);
    const platform::DirectDrawPixelFormat& f = context->pixels.format;
    for (int py = area.top; py < area.bottom; ++py)
        for (int px = area.left; px < area.right; ++px) {
            uint8_t* p = context->pixels.bits + static_cast<size_t>(py) * context->pixels.pitch +
                         static_cast<size_t>(px) * f.Bytes();
            uint32_t d = f.Read(p), out = 0;
            ApplyRop(rop, 0, d, pattern, out);
            f.Write(p, Masked(context, out, d));
        }
    return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop)
{
    GdiDeviceContext* to = GdiDeviceContext::FromHandle(dest);
    if (!to) return FALSE;
    // Source-less operations are handed to PatBlt, so the source context is not looked at then.
    if (!UsesSource(rop)) return PatBlt(dest, x, y, width, height, rop);
    GdiDeviceContext* from = GdiDeviceContext::FromHandle(source);
    uint32_t unused;
    // ApplyRop with zeros only checks that the code is known.
    if (!from || !ApplyRop(rop, 0, 0, 0, unused)) return FALSE;
    if (!to->HasPixels() || !from->HasPixels() || width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return TRUE;
    // Mirroring happens when exactly one of a destination size and the matching source size is
    // negative; both negative draw unflipped.
    bool mirrorX = (width < 0) != (sourceWidth < 0), mirrorY = (height < 0) != (sourceHeight < 0);
    RECT d = Normalised(x, y, x + width, y + height), bounds = to->Bounds(), area;
    if (!IntersectRect(&area, &d, &bounds)) return TRUE;
    int sx0 = std::min(sourceX, sourceX + sourceWidth), sy0 = std::min(sourceY, sourceY + sourceHeight);
    int sw = std::abs(sourceWidth), sh = std::abs(sourceHeight);
    int dw = d.right - d.left, dh = d.bottom - d.top;
    const platform::DirectDrawPixelFormat& df = to->pixels.format;
    const platform::DirectDrawPixelFormat& sf = from->pixels.format;
    // Identical formats copy raw pixel values; otherwise each goes through ARGB using both
    // palettes.
    bool same = df == sf;
    uint32_t pattern = to->brush->hollow ? 0 : to->PixelOf(to->brush->colour);
    for (int py = area.top; py < area.bottom; ++py) {
        int oy = py - d.top;
        if (mirrorY) oy = dh - 1 - oy;
        // Nearest pixel, rounding down, with the product in 64 bits: dh = 10 and sh = 5 map
        // offsets 0 to 9 onto source rows 0, 0, 1, 1, up to 4.
        int syy = sy0 + static_cast<int>(static_cast<long long>(oy) * sh / dh);
        // Source positions outside the source surface are skipped, leaving that destination pixel
        // unchanged.
        if (syy < 0 || syy >= from->pixels.height) continue;
        for (int px = area.left; px < area.right; ++px) {
            int ox = px - d.left;
            if (mirrorX) ox = dw - 1 - ox;
            int sxx = sx0 + static_cast<int>(static_cast<long long>(ox) * sw / dw);
            if (sxx < 0 || sxx >= from->pixels.width) continue;
            uint32_t s = sf.Read(from->pixels.bits + static_cast<size_t>(syy) * from->pixels.pitch +
                                 static_cast<size_t>(sxx) * sf.Bytes());
            if (!same) s = df.FromARGB(sf.ToARGB(s, from->pixels.palette), to->pixels.palette);
            uint8_t* p = to->pixels.bits + static_cast<size_t>(py) * to->pixels.pitch + static_cast<size_t>(px) * df.Bytes();
            uint32_t dv = df.Read(p), out = 0;
            ApplyRop(rop, s, dv, pattern, out);
            df.Write(p, Masked(to, out, dv));
        }
    }
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    // The source size takes the signs of width and height, so a BitBlt never mirrors.
    return StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

// Returns 0 for bad arguments or zero sizes, the DIB's height when the context has no pixels, and
// otherwise the source height sh, even if clipping left nothing to draw.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD rop)
{
    GdiDeviceContext* context = GdiDeviceContext::FromHandle(dc);
    DibReader dib;
    uint32_t unused;
    if (!context || !info || !bits || !dib.Open(bits, info) || !ApplyRop(rop, 0, 0, 0, unused)) return 0;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return 0;
    if (!context->HasPixels()) return dib.height;
    bool mirrorX = (width < 0) != (sourceWidth < 0), mirrorY = (height < 0) != (sourceHeight < 0);
    RECT d = Normalised(x, y, x + width, y + height), bounds = context->Bounds(), area;
    int sw = std::abs(sourceWidth), sh = std::abs(sourceHeight);
    int sx0 = std::min(sourceX, sourceX + sourceWidth);
    int sy0 = std::min(sourceY, sourceY + sourceHeight);
    // A bottom-up DIB counts its source rows from the bottom of the picture.
    int topRow = dib.topDown ? sy0 : dib.height - (sy0 + sh);
    if (IntersectRect(&area, &d, &bounds)) {
        int dw = d.right - d.left, dh = d.bottom - d.top;
        const platform::DirectDrawPixelFormat& f = context->pixels.format;
        uint32_t pattern = context->brush->hollow ? 0 : context->PixelOf(context->brush->colour);
        // Pictures hold long runs of one colour: the last conversion is kept.
        const uint32_t keep = f.ColourMask() | f.AlphaMask();
        uint32_t lastColour = 0, lastPixel = 0;
        // converted makes the first pixel always convert; otherwise a first colour equal to
        // lastColour's initial 0 would use lastPixel unconverted.
        bool converted = false;
        for (int py = area.top; py < area.bottom; ++py) {
            int oy = py - d.top;
            if (mirrorY) oy = dh - 1 - oy;
            // Drawn at its own size, a picture needs no scaling division.
            int row = topRow + (sh == dh ? oy : static_cast<int>(static_cast<long long>(oy) * sh / dh));
            // row is a picture row counted from the top, as DibReader::Read expects: for a 100-row
            // bottom-up DIB with sourceY 10 and height 20, topRow is 100 - 30 = 70, so rows 70 to
            // 89 are read.
            if (row < 0 || row >= dib.height) continue;
            for (int px = area.left; px < area.right; ++px) {
                int ox = px - d.left;
                if (mirrorX) ox = dw - 1 - ox;
                int column = sx0 + (sw == dw ? ox : static_cast<int>(static_cast<long long>(ox) * sw / dw));
                if (column < 0 || column >= dib.width) continue;
                const uint32_t colour = dib.Read(column, row);
                if (!converted || colour != lastColour) {
                    converted = true;
                    lastColour = colour;
                    lastPixel = f.FromARGB(colour, context->pixels.palette);
                }
                uint32_t s = lastPixel;
                uint8_t* p = context->pixels.bits + static_cast<size_t>(py) * context->pixels.pitch +
                             static_cast<size_t>(px) * f.Bytes();
                uint32_t dv = f.Read(p), out = 0;
                ApplyRop(rop, s, dv, pattern, out);
                // The same masking as Masked, with keep computed once outside the loops.
                f.Write(p, (out & keep) | (dv & ~keep));
            }
        }
    }
    return sh;
}

// With null bits and biBitCount 0 it describes the bitmap in the header; otherwise it checks the
// requested format, writes the colour table or masks, and converts scan lines start to start +
// lines - 1 into bits.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT)
{
    auto* b = dynamic_cast<platform::GdiBitmap*>(platform::GdiObject::FromHandle(bitmap));
    if (!GdiDeviceContext::FromHandle(dc) || !b || !info) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (!bits && h.biBitCount == 0) {
        // Describe the bitmap's own format; no colour table is written.
        int bpp = b->format.Bits();
        memset(&h, 0, sizeof h);
        h.biSize = sizeof h;
        h.biWidth = b->width;
        // A positive biHeight describes a bottom-up layout.
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bpp);
        h.biCompression = bpp == 16 ? BI_BITFIELDS : BI_RGB;
        // 10 pixels wide at 24 bpp is 240 bits, so rows are (240 + 31) / 32 * 4 = 32 bytes.
        h.biSizeImage = static_cast<DWORD>(((b->width * bpp + 31) / 32) * 4 * b->height);
        return b->height;
    }
    int bpp = h.biBitCount;
    // Only 8, 16, 24 and 32 bits can be asked for, and only 16 and 32 may use BI_BITFIELDS.
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
    bool bitfields = h.biCompression == BI_BITFIELDS;
    if (h.biCompression != BI_RGB && !(bitfields && (bpp == 16 || bpp == 32))) return 0;
    int stride = ((b->width * bpp + 31) / 32) * 4;
    h.biWidth = b->width;
    h.biPlanes = 1;
    h.biSizeImage = static_cast<DWORD>(stride * b->height);
    // The 8-bit table is always the bitmap's full 256-entry palette, so info must have room for
    // 256 entries.
    if (bpp == 8) {
        for (int i = 0; i < 256; ++i) {
            info->bmiColors[i].rgbRed = b->palette[i].peRed;
            info->bmiColors[i].rgbGreen = b->palette[i].peGreen;
            info->bmiColors[i].rgbBlue = b->palette[i].peBlue;
            info->bmiColors[i].rgbReserved = 0;
        }
    }
    // 16-bit output is 5-6-5 with BI_BITFIELDS and 5-5-5 with BI_RGB, the same 5-5-5 masks
    // DibReader assumes for 16-bit BI_RGB.
    platform::DirectDrawPixelFormat out =
        bpp == 8    ? platform::DirectDrawPixelFormat::FromDepth(8)
        : bpp == 16 ? (bitfields ? platform::DirectDrawPixelFormat::FromMasks(16, 0xF800, 0x07E0, 0x001F, 0)
                                 : platform::DirectDrawPixelFormat::FromMasks(16, 0x7C00, 0x03E0, 0x001F, 0))
                    : platform::DirectDrawPixelFormat::FromDepth(bpp);
    if (bitfields) {
        uint32_t masks[3] = {out.RedMask(), out.GreenMask(), out.BlueMask()};
        memcpy(info->bmiColors, masks, sizeof masks);
    }
    // Null bits with a set format only fills in the header and table and reports the bitmap's
    // height.
    if (!bits) return b->height;
    bool topDown = h.biHeight < 0;
    int first = static_cast<int>(start), count = static_cast<int>(lines);
    // A start past the last row copies nothing; lines is cut to the rows that remain.
    if (first >= b->height) return 0;
    count = std::min(count, b->height - first);
    uint8_t* dest = static_cast<uint8_t*>(bits);
    for (int i = 0; i < count; ++i) {
        // Scan line n of a bottom-up DIB is picture row height - 1 - n.
        int scan = first + i;
        int pictureRow = topDown ? scan : b->height - 1 - scan;
        const uint8_t* in = &b->bits[static_cast<size_t>(pictureRow) * b->pitch];
        uint8_t* row = dest + static_cast<size_t>(i) * stride;
        // Clears the row first, so its padding bytes end up zero.
        memset(row, 0, stride);
        for (int x = 0; x < b->width; ++x) {
            uint32_t pixel = b->format.Read(in + static_cast<size_t>(x) * b->format.Bytes());
            // When both sides are 8-bit palette formats the index is copied unchanged, matching
            // the table written above from the same palette.
            uint32_t value = (bpp == 8 && b->format.Palettised())
                                 ? pixel
                                 : out.FromARGB(b->format.ToARGB(pixel, b->palette), b->palette);
            out.Write(row + static_cast<size_t>(x) * out.Bytes(), value);
        }
    }
    // The number of scan lines actually copied.
    return count;
}
