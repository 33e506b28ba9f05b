/*
 * Turns a DDPIXELFORMAT, a set of masks or a display depth into one layout with a mask per channel
 * (red, green, blue and alpha in m_mask[0..3]). Analyse then derives each channel's shift and bit
 * width from those masks. The conversion methods use these tables to map pixels to 0xAARRGGBB and
 * back, while palettised layouts go through a PALETTEENTRY table and fall back to grey when none
 * is given. The row and batch converters first test for the 8-8-8, 5-6-5 and 5-5-5 masks and use
 * fixed bit arithmetic for them; other layouts go to the per-pixel methods. Analyse must run after
 * the masks and bit count are set, because Bytes, shifts and widths all come from it.
 */
#include "platform/DirectDrawPixelFormat.h"

#include <cstring>

namespace platform {
namespace {
// Counts the zero bits below the lowest set bit, so 0x07E0 gives 5. A zero mask gives 0, so an
// absent channel is not shifted.
int LowestBit(uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Each pass clears the lowest set bit, so the loop runs once per set bit: 0x07E0 takes six passes
// and returns 6.
int BitCount(uint32_t mask)
{
    int count = 0;
    for (; mask; mask &= mask - 1) ++count;
    return count;
}

// Widens a channel of `width` bits to 8 by repeating its bits.
uint32_t Widen(uint32_t value, int width)
{
    // A zero-width channel, meaning an absent mask, reads as 0.
    if (width <= 0) return 0;
    // A channel wider than 8 bits keeps only its top 8 bits, so a 10-bit value is shifted right by
    // 2.
    if (width >= 8) return (value >> (width - 8)) & 0xFF;
    uint32_t out = 0;
    int filled = 0;
    // Repeats the value until at least 8 bits are filled, then keeps the top 8. For width 5 and
    // value 0x10, out is 0x210 after two rounds (10 bits), and 0x210 >> 2 gives 0x84. A full 0x1F
    // gives 0xFF, so full intensity stays full.
    while (filled < 8) {
        out = (out << width) | value;
        filled += width;
    }
    return (out >> (filled - 8)) & 0xFF;
}
}  // namespace

// The flags are tested in the order Z buffer, palettised 8-bit, then RGB. A layout that matches
// none of them keeps m_bits at 0 and ends up invalid.
DirectDrawPixelFormat::DirectDrawPixelFormat(const DDPIXELFORMAT& format)
{
    if (format.dwFlags & DDPF_ZBUFFER) {
        m_zbuffer = true;
        m_bits = static_cast<int>(format.dwZBufferBitDepth);
        m_mask[0] = format.dwZBitMask;
    } else if (format.dwFlags & DDPF_PALETTEINDEXED8) {
        m_palettised = true;
        m_bits = 8;
    } else if (format.dwFlags & DDPF_RGB) {
        m_bits = static_cast<int>(format.dwRGBBitCount);
        m_mask[0] = format.dwRBitMask;
        m_mask[1] = format.dwGBitMask;
        m_mask[2] = format.dwBBitMask;
        m_mask[3] = (format.dwFlags & DDPF_ALPHAPIXELS) ? format.dwRGBAlphaBitMask : 0;
        // An RGB layout with no red, green or blue mask is made unusable by zeroing its bit count.
        if (m_mask[0] == 0 && m_mask[1] == 0 && m_mask[2] == 0) m_bits = 0;
    }
    // Only 8, 16, 24 and 32 bits are analysed. Any other depth leaves m_bytes at 0, so Valid()
    // returns false.
    if (m_bits == 8 || m_bits == 16 || m_bits == 24 || m_bits == 32) Analyse();
    else m_bits = 0;
}

// Takes the masks as given, without checking them against bitsPerPixel.
DirectDrawPixelFormat DirectDrawPixelFormat::FromMasks(int bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue,
                                                       uint32_t alpha)
{
    DirectDrawPixelFormat format;
    format.m_bits = bitsPerPixel;
    format.m_mask[0] = red;
    format.m_mask[1] = green;
    format.m_mask[2] = blue;
    format.m_mask[3] = alpha;
    format.Analyse();
    return format;
}

DirectDrawPixelFormat DirectDrawPixelFormat::FromDepth(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 8: {
        DirectDrawPixelFormat format;
        format.m_bits = 8;
        format.m_palettised = true;
        format.Analyse();
        return format;
    }
    case 16: return FromMasks(16, 0xF800, 0x07E0, 0x001F, 0);
    case 24: return FromMasks(24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    case 32: return FromMasks(32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    // Any other depth yields a default layout whose m_bytes is 0, so Valid() is false.
    default: return DirectDrawPixelFormat();
    }
}

void DirectDrawPixelFormat::Analyse()
{
    // Rounds the bit count up to whole bytes: 16 gives 2 and 24 gives 3.
    m_bytes = (m_bits + 7) / 8;
    for (int i = 0; i < 4; ++i) {
        m_shift[i] = LowestBit(m_mask[i]);
        m_width[i] = BitCount(m_mask[i]);
    }
}

uint32_t DirectDrawPixelFormat::ColourMask() const
{
    if (m_palettised) return 0xFF;
    // A Z buffer compares all bits of its depth, so 16 gives 0xFFFF. Depths of 32 or more are
    // handled apart, because shifting 1u by 32 is undefined.
    if (m_zbuffer) return m_bits >= 32 ? 0xFFFFFFFFu : ((1u << m_bits) - 1);
    // For RGB the alpha mask is left out, so colour keys ignore alpha.
    return m_mask[0] | m_mask[1] | m_mask[2];
}

DDPIXELFORMAT DirectDrawPixelFormat::Describe() const
{
    DDPIXELFORMAT format;
    memset(&format, 0, sizeof format);
    format.dwSize = sizeof format;
    if (m_zbuffer) {
        format.dwFlags = DDPF_ZBUFFER;
        format.dwZBufferBitDepth = m_bits;
        format.dwZBitMask = m_mask[0];
    } else if (m_palettised) {
        // Palettised layouts are reported with DDPF_RGB set alongside DDPF_PALETTEINDEXED8, an
        // 8-bit count and no masks.
        format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
        format.dwRGBBitCount = 8;
    } else {
        format.dwFlags = DDPF_RGB | (m_mask[3] ? DDPF_ALPHAPIXELS : 0);
        format.dwRGBBitCount = m_bits;
        format.dwRBitMask = m_mask[0];
        format.dwGBitMask = m_mask[1];
        format.dwBBitMask = m_mask[2];
        format.dwRGBAlphaBitMask = m_mask[3];
    }
    return format;
}

bool DirectDrawPixelFormat::operator==(const DirectDrawPixelFormat& other) const
{
    // Shifts and widths are not compared, since Analyse derives them from the masks.
    return m_bits == other.m_bits && m_palettised == other.m_palettised && m_zbuffer == other.m_zbuffer &&
           m_mask[0] == other.m_mask[0] && m_mask[1] == other.m_mask[1] && m_mask[2] == other.m_mask[2] &&
           m_mask[3] == other.m_mask[3];
}

uint32_t DirectDrawPixelFormat::ToARGB(uint32_t pixel, const PALETTEENTRY* palette) const
{
    if (m_palettised) {
        // Without a palette the index is shown as grey by copying it into all three channels, so
        // 0x40 gives 0xFF404040.
        if (!palette) return 0xFF000000u | (pixel * 0x010101u);
        const PALETTEENTRY& e = palette[pixel & 0xFF];
        return 0xFF000000u | (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) |
               e.peBlue;
    }
    uint32_t c[4];
    // Each channel is cut out by its mask, shifted down and widened to 8 bits. For 5-6-5 pixel
    // 0xF800, red is 0x1F and widens to 0xFF, giving 0xFFFF0000 once alpha is forced opaque.
    for (int i = 0; i < 4; ++i) c[i] = Widen((pixel & m_mask[i]) >> m_shift[i], m_width[i]);
    if (!m_mask[3]) c[3] = 0xFF;
    return (c[3] << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
}

void DirectDrawPixelFormat::RowToARGB(const uint8_t* row, uint32_t* out, int count, const PALETTEENTRY* palette) const
{
    const bool rgb = !m_palettised && !m_zbuffer;
    // Quick path for 32-bit 8-8-8 with either no alpha or alpha in the top byte. The pixel is
    // already in ARGB order, so only the top byte needs handling.
    if (rgb && m_bytes == 4 && m_mask[0] == 0xFF0000u && m_mask[1] == 0xFF00u && m_mask[2] == 0xFFu &&
        (m_mask[3] == 0 || m_mask[3] == 0xFF000000u)) {
        // With no alpha mask the top byte is unused and may hold anything, so keep drops it and
        // opaque sets it to 0xFF.
        const uint32_t opaque = m_mask[3] ? 0 : 0xFF000000u;
        const uint32_t keep = m_mask[3] ? 0xFFFFFFFFu : 0xFFFFFFu;
        for (int x = 0; x < count; ++x) {
            uint32_t pixel;
            memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
            out[x] = (pixel & keep) | opaque;
        }
        return;
    }
    if (rgb && m_bytes == 2 && m_mask[0] == 0xF800u && m_mask[1] == 0x07E0u && m_mask[2] == 0x001Fu && !m_mask[3]) {
        for (int x = 0; x < count; ++x) {
            const uint32_t pixel = Read(row + static_cast<size_t>(x) * 2);
            // Each field is widened by repeating its high bits into the low ones, as Widen does: r
            // = 0x1F gives 0xF8 | 0x07 = 0xFF.
            const uint32_t r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
            out[x] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        }
        return;
    }
    // Other layouts read m_bytes per pixel and convert one pixel at a time.
    for (int x = 0; x < count; ++x) out[x] = ToARGB(Read(row + static_cast<size_t>(x) * m_bytes), palette);
}

void DirectDrawPixelFormat::PixelsToARGB(const uint32_t* pixels, uint32_t* out, int count,
                                         const PALETTEENTRY* palette) const
{
    // Unlike RowToARGB, this path also serves 24-bit layouts, because the values are already held
    // in 32-bit words.
    if ((m_bytes == 4 || m_bytes == 3) && IsRgb(0xFF0000u, 0xFF00u, 0xFFu) &&
        (m_mask[3] == 0 || m_mask[3] == 0xFF000000u)) {
        const uint32_t opaque = m_mask[3] ? 0 : 0xFF000000u;
        const uint32_t keep = m_mask[3] ? 0xFFFFFFFFu : 0xFFFFFFu;
        for (int x = 0; x < count; ++x) out[x] = (pixels[x] & keep) | opaque;
        return;
    }
    if (m_bytes == 2 && IsRgb(0xF800u, 0x07E0u, 0x001Fu) && !m_mask[3]) {
        for (int x = 0; x < count; ++x) {
            // Masking r to five bits keeps any bits above bit 15 out of the red byte.
            const uint32_t r = (pixels[x] >> 11) & 0x1F, g = (pixels[x] >> 5) & 0x3F, b = pixels[x] & 0x1F;
            out[x] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        }
        return;
    }
    // In the 5-5-5 layout green has five bits, so it widens like red and blue.
    if (m_bytes == 2 && IsRgb(0x7C00u, 0x03E0u, 0x001Fu) && !m_mask[3]) {
        for (int x = 0; x < count; ++x) {
            const uint32_t r = (pixels[x] >> 10) & 0x1F, g = (pixels[x] >> 5) & 0x1F, b = pixels[x] & 0x1F;
            out[x] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
        }
        return;
    }
    // Palettised values are looked up inline. Without a palette, the grey fallback in ToARGB is
    // used.
    if (m_palettised && palette) {
        for (int x = 0; x < count; ++x) {
            const PALETTEENTRY& e = palette[pixels[x] & 0xFF];
            out[x] = 0xFF000000u | (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) |
                     e.peBlue;
        }
        return;
    }
    for (int x = 0; x < count; ++x) out[x] = ToARGB(pixels[x], palette);
}

void DirectDrawPixelFormat::PixelsFromARGB(const uint32_t* argb, uint32_t* out, int count,
                                           const PALETTEENTRY* palette) const
{
    if ((m_bytes == 4 || m_bytes == 3) && IsRgb(0xFF0000u, 0xFF00u, 0xFFu) &&
        (m_mask[3] == 0 || m_mask[3] == 0xFF000000u)) {
        // For 8-8-8 the colour bits already sit where the pixel wants them. Alpha is kept only
        // when the layout has an alpha byte.
        const uint32_t keep = m_mask[3] ? 0xFFFFFFFFu : 0xFFFFFFu;
        for (int x = 0; x < count; ++x) out[x] = argb[x] & keep;
        return;
    }
    if (m_bytes == 2 && IsRgb(0xF800u, 0x07E0u, 0x001Fu) && !m_mask[3]) {
        for (int x = 0; x < count; ++x)
            out[x] = ((argb[x] >> 8) & 0xF800u) | ((argb[x] >> 5) & 0x07E0u) | ((argb[x] >> 3) & 0x001Fu);
        return;
    }
    if (m_bytes == 2 && IsRgb(0x7C00u, 0x03E0u, 0x001Fu) && !m_mask[3]) {
        for (int x = 0; x < count; ++x)
            out[x] = ((argb[x] >> 9) & 0x7C00u) | ((argb[x] >> 6) & 0x03E0u) | ((argb[x] >> 3) & 0x001Fu);
        return;
    }
    if (m_palettised && palette) {
        // The nearest-entry search is dear; runs of one colour are common.
        uint32_t lastColour = 0, lastIndex = 0;
        for (int x = 0; x < count; ++x) {
            const uint32_t colour = argb[x] & 0xFFFFFFu;
            // x == 0 forces the first lookup. Otherwise lastColour, which starts at 0, would match
            // a black first pixel and skip the search.
            if (x == 0 || colour != lastColour) {
                lastColour = colour;
                lastIndex = FromARGB(colour, palette);
            }
            out[x] = lastIndex;
        }
        return;
    }
    for (int x = 0; x < count; ++x) out[x] = FromARGB(argb[x], palette);
}

uint32_t DirectDrawPixelFormat::FromARGB(uint32_t argb, const PALETTEENTRY* palette) const
{
    int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (m_palettised) {
        // Without a palette the result is a grey level: red, green and blue weighted 30, 59 and
        // 11, then divided by 100, so white maps to 255.
        if (!palette) return static_cast<uint32_t>((r * 30 + g * 59 + b * 11) / 100);
        int best = 0;
        // Starts above the largest possible squared distance (3 × 255² = 195075), so entry 0
        // always replaces it.
        long bestDistance = 0x7FFFFFFF;
        for (int i = 0; i < 256; ++i) {
            long dr = palette[i].peRed - r, dg = palette[i].peGreen - g, db = palette[i].peBlue - b;
            long distance = dr * dr + dg * dg + db * db;
            // The strict less-than keeps the lowest index among equally near entries, and an exact
            // match ends the search early.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
                if (distance == 0) break;
            }
        }
        return static_cast<uint32_t>(best);
    }
    uint32_t c[4] = {static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b), argb >> 24};
    uint32_t pixel = 0;
    for (int i = 0; i < 4; ++i) {
        if (!m_mask[i]) continue;
        // Narrow channels keep their top bits (0xFF in 5 bits becomes 0x1F) and wider ones are
        // shifted up. The mask then drops anything outside the channel.
        uint32_t value = m_width[i] >= 8 ? (c[i] << (m_width[i] - 8)) : (c[i] >> (8 - m_width[i]));
        pixel |= (value << m_shift[i]) & m_mask[i];
    }
    return pixel;
}

uint32_t DirectDrawPixelFormat::FromColorRef(uint32_t colour, const PALETTEENTRY* palette) const
{
    // A COLORREF holds red in the low byte and blue in the third, so the two are swapped into ARGB
    // order and alpha is set opaque.
    uint32_t argb = 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    return FromARGB(argb, palette);
}
}  // namespace platform
