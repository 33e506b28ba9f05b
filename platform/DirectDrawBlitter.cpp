/*
 * Copies rectangles of pixels between images, with optional source and destination colour keys,
 * stretching and mirroring, and fills rectangles with one value. Blit first tries a same-format,
 * unstretched, unmirrored path that moves whole rows, or copies source-keyed rows with SSE2 where
 * the build has it. Otherwise it maps each clipped destination column and row to a source
 * coordinate. When the memory of the two images overlaps, it reads and writes one pixel at a time;
 * otherwise it reads each source row once into thread-local scratch vectors, converts it, finds
 * the unkeyed runs and writes the row or runs out. Nothing here checks bounds: the clip and every
 * mapped source coordinate must lie inside both images.
 */
#include "platform/DirectDrawBlitter.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {
// A colour key reduced to an inclusive range of masked pixel values; `on` says whether the blit
// uses it at all.
struct KeyTest {
    bool on;
    uint32_t mask, low, high;
    // Both bounds are masked with the format's colour mask, so bits outside it, such as alpha,
    // never decide whether a pixel is keyed.
    KeyTest(bool enabled, const DDCOLORKEY& range, uint32_t colourMask)
        : on(enabled), mask(colourMask), low(range.dwColorSpaceLowValue & colourMask),
          high(range.dwColorSpaceHighValue & colourMask)
    {
        // A reversed range collapses to the single key `low`: low 0x20 and high 0x10 key only
        // 0x20.
        if (high < low) high = low;
    }
    // True for a key colour, that is a pixel that is skipped; both ends of the range count.
    bool Matches(uint32_t pixel) const
    {
        uint32_t value = pixel & mask;
        return value >= low && value <= high;
    }
};

// Source column for each destination column of the clip.
void MapColumns(const BlitParams& p, const RECT& clip, std::vector<int>& columns)
{
    // 64-bit so that offset * sw cannot overflow for wide images; the destination width must not
    // be zero.
    int64_t dw = p.dest.right - p.dest.left, sw = p.source.right - p.source.left;
    columns.resize(clip.right - clip.left);
    for (int x = clip.left; x < clip.right; ++x) {
        int64_t offset = x - p.dest.left;
        if (p.mirrorLeftRight) offset = dw - 1 - offset;
        // Nearest-below sampling: a destination 4 wide from a source 2 wide gives offsets 0..3 →
        // columns 0,0,1,1, and mirrored (offset 3..0) → 1,1,0,0.
        columns[x - clip.left] = static_cast<int>(p.source.left + offset * sw / dw);
    }
}

// Source row for destination row `y`, by the same scaling and mirroring as MapColumns.
int MapRow(const BlitParams& p, int y)
{
    int64_t dh = p.dest.bottom - p.dest.top, sh = p.source.bottom - p.source.top;
    int64_t offset = y - p.dest.top;
    if (p.mirrorUpDown) offset = dh - 1 - offset;
    return static_cast<int>(p.source.top + offset * sh / dh);
}

// Copies the pixels of one row whose colour bits lie outside the key range.
template <typename Pixel>
void CopyKeyedSpan(Pixel* out, const Pixel* in, int count, const KeyTest& key)
{
    // Scalar path; it also finishes the tail that the vector loop leaves.
    for (int i = 0; i < count; ++i) {
        const uint32_t value = static_cast<uint32_t>(in[i]) & key.mask;
        if (value < key.low || value > key.high) out[i] = in[i];
    }
}

#if defined(__SSE2__)
// Sixteen bytes of pixels at a time: (value & mask) - low, compared unsigned
// with high - low, gives the keyed lanes; all keyed skips the store, none
// keyed stores the source, a mix blends with the destination.
template <typename Pixel>
struct KeyLanes;

template <>
struct KeyLanes<uint8_t> {
    // The mask, low and range are truncated to the lane width, which matches the pixel width.
    static __m128i Set(uint32_t v) { return _mm_set1_epi8(static_cast<char>(v)); }
    static __m128i Keyed(__m128i offset, __m128i range)
    {
        // Saturating subtraction is zero exactly when offset <= range; a colour below `low` wraps
        // in Sub to a large value and so is not keyed.
        return _mm_cmpeq_epi8(_mm_subs_epu8(offset, range), _mm_setzero_si128());
    }
    static __m128i Sub(__m128i a, __m128i b) { return _mm_sub_epi8(a, b); }
    static __m128i Equal(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
};

template <>
struct KeyLanes<uint16_t> {
    static __m128i Set(uint32_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static __m128i Keyed(__m128i offset, __m128i range)
    {
        return _mm_cmpeq_epi16(_mm_subs_epu16(offset, range), _mm_setzero_si128());
    }
    static __m128i Sub(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
    static __m128i Equal(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
};

template <>
struct KeyLanes<uint32_t> {
    static __m128i Set(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    // No unsigned 32-bit compare: flip the sign bits and compare signed.
    static __m128i Keyed(__m128i offset, __m128i range)
    {
        const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
        // Flipping the sign bit maps unsigned order onto signed order; the final xor with all ones
        // turns "offset > range" into "offset <= range".
        return _mm_xor_si128(_mm_cmpgt_epi32(_mm_xor_si128(offset, sign), _mm_xor_si128(range, sign)),
                             _mm_set1_epi32(-1));
    }
    static __m128i Sub(__m128i a, __m128i b) { return _mm_sub_epi32(a, b); }
    static __m128i Equal(__m128i a, __m128i b) { return _mm_cmpeq_epi32(a, b); }
};

// A range of keys, or the usual single key, which one compare finds.
template <typename Pixel, bool Range>
int CopyKeyedVectors(Pixel* out, const Pixel* in, int count, const KeyTest& key)
{
    typedef KeyLanes<Pixel> Lanes;
    const int perVector = 16 / static_cast<int>(sizeof(Pixel));
    // `range` is high - low, so a lane is keyed when (colour - low) wraps to at most this value.
    const __m128i mask = Lanes::Set(key.mask), low = Lanes::Set(key.low), range = Lanes::Set(key.high - key.low);
    int i = 0;
    // Whole vectors only: for 8-bit pixels, 16 per vector, a count of 37 runs two vectors and
    // returns 32, leaving 5 to CopyKeyedSpan.
    for (; i + perVector <= count; i += perVector) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i colour = _mm_and_si128(source, mask);
        // The single-key compare looks only at `low`, which is exact because CopyKeyedRow picks it
        // only when high == low.
        const __m128i keyed = Range ? Lanes::Keyed(Lanes::Sub(colour, low), range) : Lanes::Equal(colour, low);
        // One mask bit per byte, so 0xFFFF means every lane is keyed and the destination stays
        // untouched.
        if (_mm_movemask_epi8(keyed) == 0xFFFF) continue;
        __m128i* target = reinterpret_cast<__m128i*>(out + i);
        // Keyed lanes keep the destination, the others take the source; whole-vector load and
        // store, so every byte of the 16 is rewritten.
        const __m128i kept = _mm_and_si128(keyed, _mm_loadu_si128(target));
        _mm_storeu_si128(target, _mm_or_si128(kept, _mm_andnot_si128(keyed, source)));
    }
    return i;
}

template <typename Pixel>
void CopyKeyedRow(Pixel* out, const Pixel* in, int count, const KeyTest& key)
{
    // `i` is how many pixels the vectors handled; the rest go through the scalar span.
    const int i = key.high == key.low ? CopyKeyedVectors<Pixel, false>(out, in, count, key)
                                      : CopyKeyedVectors<Pixel, true>(out, in, count, key);
    CopyKeyedSpan(out + i, in + i, count - i, key);
}
#else
template <typename Pixel>
void CopyKeyedRow(Pixel* out, const Pixel* in, int count, const KeyTest& key)
{
    CopyKeyedSpan(out, in, count, key);
}
#endif

// Same layout, no stretch, no mirror: the common sprite blit.
template <typename Pixel>
void CopyKeyedRows(const BlitImage& dest, const BlitImage& source, const BlitParams& p, const RECT& clip,
                   const KeyTest& sourceKey)
{
    int width = clip.right - clip.left;
    // The source column offset is the same for every row, since there is no stretch or mirror.
    int sx = p.source.left + (clip.left - p.dest.left);
    for (int y = clip.top; y < clip.bottom; ++y) {
        int sy = p.source.top + (y - p.dest.top);
        const Pixel* in = reinterpret_cast<const Pixel*>(source.bits + static_cast<size_t>(sy) * source.pitch) + sx;
        Pixel* out = reinterpret_cast<Pixel*>(dest.bits + static_cast<size_t>(y) * dest.pitch) + clip.left;
        CopyKeyedRow(out, in, width, sourceKey);
    }
}
// Scratch rows kept between blits, so a blit allocates nothing once warm.
struct BlitRows {
    std::vector<int> columns;
    std::vector<uint32_t> raw, argb, converted;
    std::vector<int> spans;
};

BlitRows& Scratch()
{
    // One set per thread, so blits on different threads never share buffers; the vectors keep
    // their capacity between calls.
    thread_local BlitRows rows;
    return rows;
}

// 8-8-8 red, green, blue from the top, 24 or 32 bits, alpha in the top byte or none.
bool Plain888(const DirectDrawPixelFormat& f)
{
    // The 8-8-8 masks must match exactly; a 24-bit layout cannot carry alpha.
    return !f.Palettised() && !f.IsZBuffer() && f.RedMask() == 0xFF0000u && f.GreenMask() == 0xFF00u &&
           f.BlueMask() == 0xFFu &&
           (f.AlphaMask() == 0 || (f.AlphaMask() == 0xFF000000u && f.Bytes() == 4)) &&
           (f.Bytes() == 3 || f.Bytes() == 4);
}

// Between two 8-8-8 layouts a pixel converts with one mask and one or: the
// alpha is kept, dropped, or made opaque.
struct DirectCopy {
    bool on;
    uint32_t keep = 0, set = 0;
    DirectCopy(const DirectDrawPixelFormat& from, const DirectDrawPixelFormat& to)
        : on(Plain888(from) && Plain888(to))
    {
        // Example: 32-bit with alpha into 24-bit gives keep 0xFFFFFF and set 0, dropping alpha;
        // 24-bit into 32-bit with alpha gives keep 0xFFFFFF and set 0xFF000000, making it opaque;
        // alpha to alpha keeps all 32 bits.
        const uint32_t fromKeep = from.AlphaMask() ? 0xFFFFFFFFu : 0xFFFFFFu;
        const uint32_t fromOpaque = from.AlphaMask() ? 0 : 0xFF000000u;
        const uint32_t toKeep = to.AlphaMask() ? 0xFFFFFFFFu : 0xFFFFFFu;
        keep = fromKeep & toKeep;
        set = fromOpaque & toKeep;
    }
};

void DirectConvert(const uint32_t* in, uint32_t* out, int count, const DirectCopy& direct)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi32(static_cast<int>(direct.keep)), set = _mm_set1_epi32(static_cast<int>(direct.set));
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_and_si128(v, keep), set));
    }
#endif
    // Scalar tail, or the whole row without SSE2.
    for (; i < count; ++i) out[i] = (in[i] & direct.keep) | direct.set;
}

// The first pixel from `i` on whose keying differs from `keyed`.
int RunEnd(const uint32_t* pixels, int i, int count, const KeyTest& key, bool keyed)
{
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(static_cast<int>(key.mask)), low = _mm_set1_epi32(static_cast<int>(key.low));
    const __m128i range = _mm_set1_epi32(static_cast<int>(key.high - key.low));
    // The movemask value for four lanes that all agree with `keyed`: all set or none.
    const int whole = keyed ? 0xFFFF : 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i colour = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)), mask);
        const __m128i lanes = KeyLanes<uint32_t>::Keyed(_mm_sub_epi32(colour, low), range);
        // The loop stops at the first vector holding a pixel whose keying differs; the scalar loop
        // then finds that exact pixel.
        if (_mm_movemask_epi8(lanes) != whole) break;
    }
#endif
    while (i < count && key.Matches(pixels[i]) == keyed) ++i;
    return i;
}

// The source pixels of row `sy` at the given columns.
// `adjacent` when the columns follow one another (no stretch, no mirror).
void ReadColumns(const BlitImage& source, int sy, const int* columns, bool adjacent, uint32_t* out, int count)
{
    const DirectDrawPixelFormat& f = *source.format;
    const uint8_t* in = source.bits + static_cast<size_t>(sy) * source.pitch;
    // Adjacent 32-bit pixels are already one contiguous run of values, so one copy replaces the
    // per-column reads.
    if (f.Bytes() == 4 && adjacent && count > 0) {
        memcpy(out, in + static_cast<size_t>(columns[0]) * 4, static_cast<size_t>(count) * 4);
        return;
    }
    // Every width is widened to a uint32_t value in the source's own format.
    switch (f.Bytes()) {
    case 1:
        for (int i = 0; i < count; ++i) out[i] = in[columns[i]];
        break;
    case 2:
        for (int i = 0; i < count; ++i) {
            uint16_t v;
            memcpy(&v, in + static_cast<size_t>(columns[i]) * 2, 2);
            out[i] = v;
        }
        break;
    case 4:
        for (int i = 0; i < count; ++i) memcpy(&out[i], in + static_cast<size_t>(columns[i]) * 4, 4);
        break;
    default:
        // Other widths, such as 3 bytes, go through the format's Read.
        for (int i = 0; i < count; ++i) out[i] = f.Read(in + static_cast<size_t>(columns[i]) * f.Bytes());
    }
}

void WriteRow(const DirectDrawPixelFormat& f, uint8_t* out, const uint32_t* values, int count)
{
    switch (f.Bytes()) {
    case 1:
        // Narrowing keeps the low byte or two bytes of each destination-format value.
        for (int i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(values[i]);
        break;
    case 2:
        for (int i = 0; i < count; ++i) {
            const uint16_t v = static_cast<uint16_t>(values[i]);
            memcpy(out + static_cast<size_t>(i) * 2, &v, 2);
        }
        break;
    // Four-byte values are stored as they are, through one copy for the row.
    case 4: memcpy(out, values, static_cast<size_t>(count) * 4); break;
    default:
        for (int i = 0; i < count; ++i) f.Write(out + static_cast<size_t>(i) * f.Bytes(), values[i]);
    }
}
}  // namespace

// `value` must already be in the destination's format; 1- and 2-byte formats keep only its low 8
// or 16 bits.
void DirectDrawBlitter::Fill(const BlitImage& dest, const RECT& clip, uint32_t value)
{
    const DirectDrawPixelFormat& f = *dest.format;
    int bytes = f.Bytes();
    for (int y = clip.top; y < clip.bottom; ++y) {
        uint8_t* row = dest.bits + static_cast<size_t>(y) * dest.pitch + static_cast<size_t>(clip.left) * bytes;
        int count = clip.right - clip.left;
        if (bytes == 1) {
            memset(row, static_cast<int>(value & 0xFF), count);
        } else if (bytes == 2) {
            uint16_t v = static_cast<uint16_t>(value);
            uint16_t* p = reinterpret_cast<uint16_t*>(row);
            for (int i = 0; i < count; ++i) p[i] = v;
        } else if (bytes == 4) {
            uint32_t* p = reinterpret_cast<uint32_t*>(row);
            for (int i = 0; i < count; ++i) p[i] = value;
        } else {
            // Other widths, such as 3 bytes, are written pixel by pixel through the format.
            for (int i = 0; i < count; ++i) f.Write(row + i * bytes, value);
        }
    }
}

void DirectDrawBlitter::Blit(const BlitImage& dest, const BlitImage& source, const BlitParams& p, const RECT& clip)
{
    // An empty or inverted clip writes nothing.
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    const DirectDrawPixelFormat& df = *dest.format;
    const DirectDrawPixelFormat& sf = *source.format;
    const bool sameLayout = df == sf;
    const bool stretched = (p.dest.right - p.dest.left) != (p.source.right - p.source.left) ||
                           (p.dest.bottom - p.dest.top) != (p.source.bottom - p.source.top);
    // Each key is masked with its own image's colour mask, because it is compared with that
    // image's raw pixels.
    KeyTest sourceKey(p.sourceKey, p.sourceKeyRange, sf.ColourMask());
    KeyTest destKey(p.destKey, p.destKeyRange, df.ColourMask());
    const int db = df.Bytes(), sb = sf.Bytes();

    // Same layout and a 1:1 mapping let rows be copied without conversion; a destination key needs
    // per-pixel reads of the target, so it takes the general path.
    if (sameLayout && !stretched && !p.mirrorLeftRight && !p.mirrorUpDown && !destKey.on) {
        if (!sourceKey.on) {
            int sx = p.source.left + (clip.left - p.dest.left);
            size_t bytes = static_cast<size_t>(clip.right - clip.left) * db;
            for (int y = clip.top; y < clip.bottom; ++y) {
                int sy = p.source.top + (y - p.dest.top);
                // memmove, not memcpy, since source and destination rows may share memory when one
                // image is blitted onto itself.
                memmove(dest.bits + static_cast<size_t>(y) * dest.pitch + static_cast<size_t>(clip.left) * db,
                        source.bits + static_cast<size_t>(sy) * source.pitch + static_cast<size_t>(sx) * sb, bytes);
            }
            return;
        }
        // Only 1-, 2- and 4-byte pixels have a keyed row copy; a 3-byte layout falls through to
        // the general path below.
        if (db == 2) return CopyKeyedRows<uint16_t>(dest, source, p, clip, sourceKey);
        if (db == 4) return CopyKeyedRows<uint32_t>(dest, source, p, clip, sourceKey);
        if (db == 1) return CopyKeyedRows<uint8_t>(dest, source, p, clip, sourceKey);
    }

    const int width = clip.right - clip.left;
    BlitRows& rows = Scratch();
    MapColumns(p, clip, rows.columns);
    // Two palettised images copy indices as they are, with no conversion through ARGB, even if
    // their palettes differ.
    const bool indexCopy = df.Palettised() && sf.Palettised();
    const bool convert = !sameLayout && !indexCopy;
    const uintptr_t sourceStart = reinterpret_cast<uintptr_t>(source.bits);
    const uintptr_t destStart = reinterpret_cast<uintptr_t>(dest.bits);
    const uintptr_t sourceEnd = sourceStart + static_cast<size_t>(source.height) * source.pitch;
    const uintptr_t destEnd = destStart + static_cast<size_t>(dest.height) * dest.pitch;
    // The address ranges of the two images intersect, so a staged row could already be stale when
    // it is written back.
    if (sourceStart < destEnd && destStart < sourceEnd) {
        // One image read while it is written: pixel by pixel, in order.
        for (int y = clip.top; y < clip.bottom; ++y) {
            int sy = MapRow(p, y);
            const uint8_t* in = source.bits + static_cast<size_t>(sy) * source.pitch;
            uint8_t* out = dest.bits + static_cast<size_t>(y) * dest.pitch;
            for (int x = clip.left; x < clip.right; ++x) {
                uint32_t pixel = sf.Read(in + static_cast<size_t>(rows.columns[x - clip.left]) * sb);
                if (sourceKey.on && sourceKey.Matches(pixel)) continue;
                uint8_t* target = out + static_cast<size_t>(x) * db;
                if (destKey.on && !destKey.Matches(df.Read(target))) continue;
                // The source key is tested on the raw source value and the destination key on the
                // current destination value, both before conversion.
                if (convert) pixel = df.FromARGB(sf.ToARGB(pixel, source.palette), dest.palette);
                df.Write(target, pixel);
            }
        }
        return;
    }

    // Each source row is read and converted once, however many destination
    // rows it stretches over.
    rows.raw.resize(width);
    rows.argb.resize(width);
    rows.converted.resize(width);
    const DirectCopy direct(sf, df);
    bool adjacent = true;
    // True when each column is one past the previous, as in an unstretched, unmirrored blit; a
    // mirrored blit gives descending columns and so false.
    for (int i = 1; i < width && adjacent; ++i) adjacent = rows.columns[i] == rows.columns[i - 1] + 1;
    // -1 is never a mapped row, so the first destination row always reads.
    int readRow = -1;
    for (int y = clip.top; y < clip.bottom; ++y) {
        const int sy = MapRow(p, y);
        // Stretching a source 100 rows high over 200 maps each source row to two destination rows;
        // the second finds it cached and reuses raw, converted and spans.
        if (sy != readRow) {
            readRow = sy;
            uint32_t* raw = rows.raw.data();
            ReadColumns(source, sy, rows.columns.data(), adjacent, raw, width);
            if (convert && direct.on) {
                DirectConvert(raw, rows.converted.data(), width, direct);
            } else if (convert) {
                sf.PixelsToARGB(raw, rows.argb.data(), width, source.palette);
                df.PixelsFromARGB(rows.argb.data(), rows.converted.data(), width, dest.palette);
            }
            // Runs come from the raw values because the source key is in the source's format.
            if (sourceKey.on) {
                // The runs of pixels outside the key, as start and end pairs.
                rows.spans.clear();
                // Example: keying K K U U K U gives spans (2,4) and (5,6); RunEnd(true) skips
                // keyed pixels, RunEnd(false) ends the unkeyed run.
                for (int i = 0; i < width;) {
                    i = RunEnd(raw, i, width, sourceKey, true);
                    const int start = i;
                    i = RunEnd(raw, i, width, sourceKey, false);
                    if (i > start) {
                        rows.spans.push_back(start);
                        rows.spans.push_back(i);
                    }
                }
            }
        }
        const uint32_t* raw = rows.raw.data();
        const uint32_t* value = convert ? rows.converted.data() : raw;
        uint8_t* out = dest.bits + static_cast<size_t>(y) * dest.pitch + static_cast<size_t>(clip.left) * db;
        // No keys: the whole converted row goes out at once.
        if (!sourceKey.on && !destKey.on) {
            WriteRow(df, out, value, width);
            continue;
        }
        // Source key only: only the precomputed unkeyed runs are written.
        if (!destKey.on) {
            for (size_t k = 0; k < rows.spans.size(); k += 2) {
                const int start = rows.spans[k];
                WriteRow(df, out + static_cast<size_t>(start) * db, value + start, rows.spans[k + 1] - start);
            }
            continue;
        }
        // A destination key needs each target pixel's current value, so this path goes pixel by
        // pixel.
        for (int i = 0; i < width; ++i) {
            if (sourceKey.on && sourceKey.Matches(raw[i])) continue;
            uint8_t* target = out + static_cast<size_t>(i) * db;
            if (destKey.on && !destKey.Matches(df.Read(target))) continue;
            df.Write(target, value[i]);
        }
    }
}
}  // namespace platform
