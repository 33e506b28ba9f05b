// The pixel steps of the software device and the choice among them. This
// file is built once for the baseline instruction set and once more, as
// Direct3DPixelStepsAvx2.cpp, for processors with AVX2; the pipeline picks
// the set at run time. Both give the same pixels.
#ifndef RCV_PIXEL_ISA
#define RCV_PIXEL_ISA sse2
#endif

#include "platform/Direct3DPixelPipelineWork.h"

#include "platform/Direct3DTexture.h"
#include "platform/DirectDrawSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <type_traits>
#ifdef __AVX2__
#include <immintrin.h>
#endif

namespace platform {
namespace RCV_PIXEL_ISA {
namespace {
constexpr int K = Direct3DPixelPipeline::kChunk;

// x * y / 255, rounded, for bytes.
inline int Mul8(int x, int y)
{
    int t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}
inline uint8_t Sat(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
// Mul8 in each 16-bit lane (bytes widened): exact, no lane overflows.
inline __m128i Mul8x8(__m128i x, __m128i y)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
// Mul8 of sixteen bytes.
inline __m128i Mul8x16(__m128i x, __m128i y)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Mul8x8(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
    const __m128i hi = Mul8x8(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
    return _mm_packus_epi16(lo, hi);
}
// Four mask bytes (0 or 1) as four 32-bit lane masks.
inline __m128i LaneMask4(const uint8_t* mask)
{
    int m;
    std::memcpy(&m, mask, 4);
    __m128i v = _mm_cvtsi32_si128(m);
    v = _mm_unpacklo_epi8(v, v);
    v = _mm_unpacklo_epi16(v, v);
    return _mm_cmpgt_epi32(v, _mm_setzero_si128());
}
}  // namespace

namespace {
typedef Direct3DPixelPipeline::Run Run;
typedef Direct3DPixelPipeline::Work Work;

// ---------------------------------------------------------------- Z
void ZValues(const Run& run, double scale, float offset, uint32_t* out)
{
    // Interpolated in double so that 32-bit buffers keep their precision.
    double z = static_cast<double>(run.z) - offset, dz = run.dz;
    const int n = run.n;
    for (int i = 0; i < n; ++i) {
        double v = (z + dz * i) * scale;
        v = v < 0 ? 0 : (v > scale ? scale : v);
        out[i] = static_cast<uint32_t>(v);
    }
}
void ZValuesFast(const Run& run, double scale, float offset, uint32_t* out)
{
    const float z = run.z - offset, dz = run.dz, s = static_cast<float>(scale);
    const int n = run.n;
    // Four at a time, the last four whole (out holds kChunk values; those
    // past the run are never read).
    const __m128 vz = _mm_set1_ps(z), vdz = _mm_set1_ps(dz), vs = _mm_set1_ps(s), zero = _mm_setzero_ps();
    for (int i = 0; i < n; i += 4) {
        const __m128 fi = _mm_add_ps(_mm_set1_ps(static_cast<float>(i)), _mm_set_ps(3, 2, 1, 0));
        __m128 v = _mm_mul_ps(_mm_add_ps(vz, _mm_mul_ps(vdz, fi)), vs);
        const __m128 below = _mm_cmplt_ps(v, zero), over = _mm_cmpgt_ps(v, vs);
        v = _mm_andnot_ps(below, v);
        v = _mm_or_ps(_mm_and_ps(over, vs), _mm_andnot_ps(over, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_cvttps_epi32(v));
    }
}

template <int Bytes>
inline uint32_t ZRead(const uint8_t* p)
{
    if (Bytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    if (Bytes == 3) return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
template <int Bytes>
inline void ZStore(uint8_t* p, uint32_t v)
{
    if (Bytes == 2) {
        uint16_t s = static_cast<uint16_t>(v);
        std::memcpy(p, &s, 2);
    } else if (Bytes == 3) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    } else {
        std::memcpy(p, &v, 4);
    }
}
template <int Func>
inline bool Compare(uint32_t a, uint32_t b)
{
    switch (Func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return a < b;
    case D3DCMP_EQUAL: return a == b;
    case D3DCMP_LESSEQUAL: return a <= b;
    case D3DCMP_GREATER: return a > b;
    case D3DCMP_NOTEQUAL: return a != b;
    case D3DCMP_GREATEREQUAL: return a >= b;
    default: return true;
    }
}
template <int Bytes, int Func>
int ZTest(const uint8_t* row, const uint32_t* z, uint8_t* mask, int n)
{
    int passed = 0;
    int i = 0;
    if (Bytes == 2 && (Func == D3DCMP_LESS || Func == D3DCMP_LESSEQUAL)) {
        // Eight at a time: the values fit in 16 bits, so signed 32-bit compares hold.
        const __m128i zero = _mm_setzero_si128();
        __m128i count = zero;
        for (; i + 8 <= n; i += 8) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i * 2));
            const __m128i d0 = _mm_unpacklo_epi16(d, zero), d1 = _mm_unpackhi_epi16(d, zero);
            const __m128i z0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(z + i));
            const __m128i z1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(z + i + 4));
            // Fail where z > d (LESSEQUAL) or z >= d (LESS).
            __m128i f0 = _mm_cmpgt_epi32(z0, d0), f1 = _mm_cmpgt_epi32(z1, d1);
            if (Func == D3DCMP_LESS) {
                f0 = _mm_or_si128(f0, _mm_cmpeq_epi32(z0, d0));
                f1 = _mm_or_si128(f1, _mm_cmpeq_epi32(z1, d1));
            }
            const __m128i fail = _mm_packs_epi32(f0, f1);  // -1 or 0 per value
            const __m128i pass = _mm_add_epi16(fail, _mm_set1_epi16(1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(mask + i), _mm_packus_epi16(pass, pass));
            count = _mm_add_epi16(count, pass);
        }
        alignas(16) int16_t sums[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), count);
        for (int k = 0; k < 8; ++k) passed += sums[k];
    }
    for (; i < n; ++i) {
        uint8_t m = Compare<Func>(z[i], ZRead<Bytes>(row + i * Bytes)) ? 1 : 0;
        mask[i] = m;
        passed += m;
    }
    return passed;
}
template <int Bytes>
void ZWrite(uint8_t* row, const uint32_t* z, const uint8_t* mask, int n)
{
    int i = 0;
    if (Bytes == 2) {
        // Eight at a time: the values (at most 0xFFFF) packed to 16 bits, kept where masked off.
        const __m128i bias = _mm_set1_epi32(0x8000), bias16 = _mm_set1_epi16(-0x8000), zero = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i z0 = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(z + i)), bias);
            const __m128i z1 = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(z + i + 4)), bias);
            const __m128i values = _mm_xor_si128(_mm_packs_epi32(z0, z1), bias16);
            const __m128i m = _mm_cmpgt_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask + i)), zero), zero);
            __m128i* at = reinterpret_cast<__m128i*>(row + i * 2);
            const __m128i old = _mm_loadu_si128(at);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(m, values), _mm_andnot_si128(m, old)));
        }
    }
    for (; i < n; ++i)
        if (mask[i]) ZStore<Bytes>(row + i * Bytes, z[i]);
}
template <int Bytes>
Work::ZTestFn PickZTest(DWORD func)
{
    switch (func) {
    case D3DCMP_NEVER: return ZTest<Bytes, D3DCMP_NEVER>;
    case D3DCMP_LESS: return ZTest<Bytes, D3DCMP_LESS>;
    case D3DCMP_EQUAL: return ZTest<Bytes, D3DCMP_EQUAL>;
    case D3DCMP_LESSEQUAL: return ZTest<Bytes, D3DCMP_LESSEQUAL>;
    case D3DCMP_GREATER: return ZTest<Bytes, D3DCMP_GREATER>;
    case D3DCMP_NOTEQUAL: return ZTest<Bytes, D3DCMP_NOTEQUAL>;
    case D3DCMP_GREATEREQUAL: return ZTest<Bytes, D3DCMP_GREATEREQUAL>;
    default: return ZTest<Bytes, D3DCMP_ALWAYS>;
    }
}

// ---------------------------------------------------------------- colours
// Gouraud colours in 16.16 fixed point, four channels at once.
void Interpolate(const float* start, const float* step, uint8_t* out, int n)
{
    int s[4], d[4];
    for (int c = 0; c < 4; ++c) {
        const float v = start[c] < 0 ? 0 : (start[c] > 255.0f ? 255.0f : start[c]);
        s[c] = static_cast<int>(v * 65536.0f + 32768.0f);
        d[c] = static_cast<int>(step[c] * 65536.0f);
    }
    __m128i value = _mm_set_epi32(s[3], s[2], s[1], s[0]);
    const __m128i delta = _mm_set_epi32(d[3], d[2], d[1], d[0]);
    // The two saturating packs clamp each channel to 0..255. Four pixels at
    // a time, the last four whole (out holds kChunk pixels).
    const __m128i delta2 = _mm_add_epi32(delta, delta), delta4 = _mm_add_epi32(delta2, delta2);
    __m128i v0 = value, v1 = _mm_add_epi32(value, delta), v2 = _mm_add_epi32(value, delta2),
            v3 = _mm_add_epi32(v1, delta2);
    for (int i = 0; i < n; i += 4) {
        const __m128i a = _mm_packs_epi32(_mm_srai_epi32(v0, 16), _mm_srai_epi32(v1, 16));
        const __m128i b = _mm_packs_epi32(_mm_srai_epi32(v2, 16), _mm_srai_epi32(v3, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_packus_epi16(a, b));
        v0 = _mm_add_epi32(v0, delta4);
        v1 = _mm_add_epi32(v1, delta4);
        v2 = _mm_add_epi32(v2, delta4);
        v3 = _mm_add_epi32(v3, delta4);
    }
}

// ---------------------------------------------------------------- texture sampling
// kByLod: linear when minified, point when magnified; kByLodMag the other way round.
enum { kPoint = 0, kLinear = 1, kByLod = 2, kByLodMag = 3 };
enum { kMipNone = 0, kMipPoint = 1, kMipLinear = 2 };

template <int Mode>
inline int Address(int i, int size, bool pow2)
{
    if (Mode == D3DTADDRESS_WRAP) {
        if (pow2) return i & (size - 1);
        int m = i % size;
        return m < 0 ? m + size : m;
    }
    if (Mode == D3DTADDRESS_MIRROR) {
        int period = size * 2;
        int m = pow2 ? (i & (period - 1)) : ((i % period) + period) % period;
        return m < size ? m : period - 1 - m;
    }
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

// a + (b - a) x f / 256 in each byte, f in 0..256.
inline uint32_t Lerp8(uint32_t a, uint32_t b, int f)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a)), zero);
    __m128i y = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(b)), zero);
    __m128i r = _mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(static_cast<short>(256 - f))),
                              _mm_mullo_epi16(y, _mm_set1_epi16(static_cast<short>(f))));
    r = _mm_srli_epi16(r, 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
}

// Four texels weighted in 8-bit fractions: two rows of two, then across.
inline uint32_t Bilinear(uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1, int fu, int fv)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a0)), _mm_cvtsi32_si128(static_cast<int>(a1))), zero);
    __m128i b = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(b0)), _mm_cvtsi32_si128(static_cast<int>(b1))), zero);
    __m128i c = _mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(256 - fv))),
                              _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(fv))));
    c = _mm_srli_epi16(c, 8);
    const short gu = static_cast<short>(256 - fu), hu = static_cast<short>(fu);
    __m128i m = _mm_mullo_epi16(c, _mm_set_epi16(hu, hu, hu, hu, gu, gu, gu, gu));
    m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(m, m)));
}

// Floor of four floats (clamped to +-1e9) as whole numbers.
inline __m128i Floor4(__m128 x)
{
    x = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-1.0e9f)), _mm_set1_ps(1.0e9f));
    const __m128i t = _mm_cvttps_epi32(x);
    return _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), x)));
}

// Texel coordinates of four pixels on one level: whole texels for point
// sampling, 8.8 fixed point half a texel back for bilinear.
template <int Filter>
inline void Coordinates(const LevelView& lv, __m128 u, __m128 v, int* iu, int* iv)
{
    if (Filter == kPoint) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(iu), Floor4(_mm_mul_ps(u, _mm_set1_ps(lv.fw))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(iv), Floor4(_mm_mul_ps(v, _mm_set1_ps(lv.fh))));
    } else {
        const __m128 half = _mm_set1_ps(128.0f);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(iu), Floor4(_mm_sub_ps(_mm_mul_ps(u, _mm_set1_ps(lv.fw * 256.0f)), half)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(iv), Floor4(_mm_sub_ps(_mm_mul_ps(v, _mm_set1_ps(lv.fh * 256.0f)), half)));
    }
}

template <int Filter, int AU, int AV, bool Key>
__attribute__((always_inline)) inline uint32_t Fetch(const LevelView& lv, int iu, int iv, uint8_t& keyed)
{
    if (Filter == kPoint) {
        const int x = Address<AU>(iu, lv.width, lv.pow2);
        const int y = Address<AV>(iv, lv.height, lv.pow2);
        const size_t at = static_cast<size_t>(y) * lv.width + x;
        if (Key) keyed = lv.keyed[at];
        return lv.texels[at];
    }
    const int x0 = iu >> 8, y0 = iv >> 8, fu = iu & 255, fv = iv & 255;
    const int xa = Address<AU>(x0, lv.width, lv.pow2), xb = Address<AU>(x0 + 1, lv.width, lv.pow2);
    const int ya = Address<AV>(y0, lv.height, lv.pow2), yb = Address<AV>(y0 + 1, lv.height, lv.pow2);
    const uint32_t* rowA = lv.texels + static_cast<size_t>(ya) * lv.width;
    const uint32_t* rowB = lv.texels + static_cast<size_t>(yb) * lv.width;
    if (Key) keyed = lv.keyed[static_cast<size_t>(fv >= 128 ? yb : ya) * lv.width + (fu >= 128 ? xb : xa)];
    return Bilinear(rowA[xa], rowA[xb], rowB[xa], rowB[xb], fu, fv);
}

// Four texels' channels split without moving bytes across lanes: b and r
// (the even bytes) and g and a (the odd bytes), each in the low half of a
// 16-bit lane; a pixel keeps its 32-bit lane throughout.
struct SplitTexels {
    __m128i even, odd;
};
inline SplitTexels Split(__m128i texels)
{
    return {_mm_and_si128(texels, _mm_set1_epi16(0xFF)), _mm_srli_epi16(texels, 8)};
}
inline __m128i Join(const SplitTexels& t)
{
    return _mm_or_si128(t.even, _mm_slli_epi16(t.odd, 8));
}
// (x wx + y wy) / 256 in each 16-bit lane, weights summing to 256.
inline __m128i Weigh(__m128i x, __m128i wx, __m128i y, __m128i wy)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wx), _mm_mullo_epi16(y, wy)), 8);
}
inline SplitTexels Weigh(const SplitTexels& x, __m128i wx, const SplitTexels& y, __m128i wy)
{
    return {Weigh(x.even, wx, y.even, wy), Weigh(x.odd, wx, y.odd, wy)};
}

// The texels of four pixels at (x, y) and (x + 1, y) on one level, y
// already a row offset: lefts and rights each as four 32-bit lanes. Where no
// pixel's x is the last column the two are neighbours in memory and come as
// one 64-bit load each; otherwise (the wrap) they are read one by one.
struct TexelPairs {
    __m128i left, right;
};
inline TexelPairs LoadPairs(const uint32_t* t, __m128i row, __m128i xa, __m128i xb, bool adjacent)
{
    alignas(16) int a[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(a), _mm_add_epi32(row, xa));
    if (adjacent) {
        const __m128i p0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + a[0]));
        const __m128i p1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + a[1]));
        const __m128i p2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + a[2]));
        const __m128i p3 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + a[3]));
        const __m128 lo = _mm_castsi128_ps(_mm_unpacklo_epi64(p0, p1)), hi = _mm_castsi128_ps(_mm_unpacklo_epi64(p2, p3));
        return {_mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))),
                _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)))};
    }
    alignas(16) int b[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(b), _mm_add_epi32(row, xb));
    return {_mm_set_epi32(static_cast<int>(t[a[3]]), static_cast<int>(t[a[2]]), static_cast<int>(t[a[1]]), static_cast<int>(t[a[0]])),
            _mm_set_epi32(static_cast<int>(t[b[3]]), static_cast<int>(t[b[2]]), static_cast<int>(t[b[1]]), static_cast<int>(t[b[0]]))};
}

// Bilinear samples of four pixels on a power-of-two level with wrapped
// addressing, all in SSE but the sixteen texel loads: 8.8 coordinates in,
// four texels out split (two rows of two weighted across, then down, with
// no byte shuffled: the baseline's shuffles all share one port).
inline SplitTexels BilinearWrap4(const LevelView& lv, const int* iu, const int* iv)
{
    const __m128i u = _mm_load_si128(reinterpret_cast<const __m128i*>(iu));
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(iv));
    const __m128i low8 = _mm_set1_epi32(255), one = _mm_set1_epi32(1);
    const __m128i wm = _mm_set1_epi32(lv.width - 1), hm = _mm_set1_epi32(lv.height - 1);
    const __m128i x0 = _mm_srai_epi32(u, 8), y0 = _mm_srai_epi32(v, 8);
    const __m128i xa = _mm_and_si128(x0, wm), xb = _mm_and_si128(_mm_add_epi32(x0, one), wm);
    const __m128i shift = _mm_cvtsi32_si128(lv.widthShift);
    const __m128i ya = _mm_sll_epi32(_mm_and_si128(y0, hm), shift);
    const __m128i yb = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(y0, one), hm), shift);
    const bool adjacent = _mm_movemask_epi8(_mm_cmpeq_epi32(xa, wm)) == 0;
    const TexelPairs rowA = LoadPairs(lv.texels, ya, xa, xb, adjacent);
    const TexelPairs rowB = LoadPairs(lv.texels, yb, xa, xb, adjacent);
    const __m128i ta0 = rowA.left, ta1 = rowA.right, tb0 = rowB.left, tb1 = rowB.right;
    // Each pixel's weights in both 16-bit halves of its lane.
    const __m128i fu = _mm_and_si128(u, low8), fv = _mm_and_si128(v, low8);
    const __m128i wu = _mm_or_si128(fu, _mm_slli_epi32(fu, 16)), wv = _mm_or_si128(fv, _mm_slli_epi32(fv, 16));
    const __m128i full = _mm_set1_epi16(256);
    const __m128i wu1 = _mm_sub_epi16(full, wu), wv1 = _mm_sub_epi16(full, wv);
    const SplitTexels top = Weigh(Split(ta0), wu1, Split(ta1), wu);
    const SplitTexels bottom = Weigh(Split(tb0), wu1, Split(tb1), wu);
    return Weigh(top, wv1, bottom, wv);
}

#ifdef __AVX2__
// BilinearWrap4 with AVX2: the texels gathered, the four pixels' sixteen
// channels weighted in one register (the same arithmetic, the same result).
inline __m256i BilinearWrap4x(const LevelView& lv, const int* iu, const int* iv)
{
    const __m128i u = _mm_load_si128(reinterpret_cast<const __m128i*>(iu));
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(iv));
    const __m128i low8 = _mm_set1_epi32(255), one = _mm_set1_epi32(1);
    const __m128i wm = _mm_set1_epi32(lv.width - 1), hm = _mm_set1_epi32(lv.height - 1);
    const __m128i x0 = _mm_srai_epi32(u, 8), y0 = _mm_srai_epi32(v, 8);
    const __m128i xa = _mm_and_si128(x0, wm), xb = _mm_and_si128(_mm_add_epi32(x0, one), wm);
    const __m128i shift = _mm_cvtsi32_si128(lv.widthShift);
    const __m128i ya = _mm_sll_epi32(_mm_and_si128(y0, hm), shift);
    const __m128i yb = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(y0, one), hm), shift);
    const bool adjacent = _mm_movemask_epi8(_mm_cmpeq_epi32(xa, wm)) == 0;
    const TexelPairs rowA = LoadPairs(lv.texels, ya, xa, xb, adjacent);
    const TexelPairs rowB = LoadPairs(lv.texels, yb, xa, xb, adjacent);
    const __m256i ta0 = _mm256_cvtepu8_epi16(rowA.left), ta1 = _mm256_cvtepu8_epi16(rowA.right);
    const __m256i tb0 = _mm256_cvtepu8_epi16(rowB.left), tb1 = _mm256_cvtepu8_epi16(rowB.right);
    // Each pixel's weight in its four channel lanes.
    const __m128i spread = _mm_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
    const __m256i wu = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(_mm_and_si128(u, low8), spread));
    const __m256i wv = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(_mm_and_si128(v, low8), spread));
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i wu1 = _mm256_sub_epi16(full, wu), wv1 = _mm256_sub_epi16(full, wv);
    const __m256i top = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(ta0, wu1), _mm256_mullo_epi16(ta1, wu)), 8);
    const __m256i bottom = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(tb0, wu1), _mm256_mullo_epi16(tb1, wu)), 8);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(top, wv1), _mm256_mullo_epi16(bottom, wv)), 8);
}

// Bilinear samples of two groups of four pixels from their levels' quads
// (a for the first, b for the second), each pixel's four texels in one
// load: the arithmetic of BilinearWrap4x. The channels come in lo for
// pixels 0, 1 | 4, 5 and in hi for 2, 3 | 6, 7, so that packing lo and hi
// gives the eight in order.
struct Quads8 {
    __m256i lo, hi;
};
// What BilinearQuads8x reads of the two levels: their wrapping masks,
// width shifts and quads.
struct LevelPair8 {
    __m256i wm, hm, shift;
    const char* qa;
    const char* qb;
};
__attribute__((always_inline)) inline LevelPair8 Levels8(const LevelView& a, const LevelView& b)
{
    auto both = [](const int32_t* x, const int32_t* y) {
        return _mm256_set_m128i(_mm_load_si128(reinterpret_cast<const __m128i*>(y)),
                                _mm_load_si128(reinterpret_cast<const __m128i*>(x)));
    };
    return {both(a.mask4[0], b.mask4[0]), both(a.mask4[1], b.mask4[1]),
            _mm256_set_m128i(_mm_set1_epi32(b.widthShift), _mm_set1_epi32(a.widthShift)),
            reinterpret_cast<const char*>(a.quads), reinterpret_cast<const char*>(b.quads)};
}
// The texels of eight coordinates in 8.8 fixed point on a level whose
// last column and row are wm and hm: each quad's column and row, wrapped or
// clamped, and the weights of the right and lower texels (0 where a clamped
// coordinate lies before the first texel, as BilinearQuads4).
template <bool Clamp>
__attribute__((always_inline)) inline void Texels8(__m256i u, __m256i v, __m256i wm, __m256i hm, __m256i& xa,
                                                   __m256i& ya, __m256i& fu, __m256i& fv)
{
    const __m256i low8 = _mm256_set1_epi32(255), zero = _mm256_setzero_si256();
    xa = _mm256_srai_epi32(u, 8);
    ya = _mm256_srai_epi32(v, 8);
    fu = _mm256_and_si256(u, low8);
    fv = _mm256_and_si256(v, low8);
    if (Clamp) {
        fu = _mm256_andnot_si256(_mm256_srai_epi32(xa, 31), fu);
        fv = _mm256_andnot_si256(_mm256_srai_epi32(ya, 31), fv);
        xa = _mm256_min_epi32(_mm256_max_epi32(xa, zero), wm);
        ya = _mm256_min_epi32(_mm256_max_epi32(ya, zero), hm);
    } else {
        xa = _mm256_and_si256(xa, wm);
        ya = _mm256_and_si256(ya, hm);
    }
}
template <bool Clamp>
__attribute__((always_inline)) inline Quads8 BilinearQuads8x(const LevelPair8& l, __m256i u, __m256i v)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i xa, ya, fu, fv;
    Texels8<Clamp>(u, v, l.wm, l.hm, xa, ya, fu, fv);
    alignas(32) uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_slli_epi32(_mm256_add_epi32(_mm256_sllv_epi32(ya, l.shift), xa), 4));
    const char* qa = l.qa;
    const char* qb = l.qb;
    auto quads = [&](int k) {
        return _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(qb + at[k + 4])),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(qa + at[k])));
    };
    const __m256i q0 = quads(0), q1 = quads(1), q2 = quads(2), q3 = quads(3);
    const __m256i a01 = _mm256_unpacklo_epi32(q0, q1), a23 = _mm256_unpacklo_epi32(q2, q3);
    const __m256i b01 = _mm256_unpackhi_epi32(q0, q1), b23 = _mm256_unpackhi_epi32(q2, q3);
    const __m256i tl = _mm256_unpacklo_epi64(a01, a23), tr = _mm256_unpackhi_epi64(a01, a23);
    const __m256i bl = _mm256_unpacklo_epi64(b01, b23), br = _mm256_unpackhi_epi64(b01, b23);
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i wu = _mm256_or_si256(fu, _mm256_slli_epi32(fu, 16)), wv = _mm256_or_si256(fv, _mm256_slli_epi32(fv, 16));
    auto weigh = [&](__m256i x, __m256i wx, __m256i y, __m256i wy) {
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, wx), _mm256_mullo_epi16(y, wy)), 8);
    };
    Quads8 out;
    for (int part = 0; part < 2; ++part) {
        auto widen = [&](__m256i x) { return part ? _mm256_unpackhi_epi8(x, zero) : _mm256_unpacklo_epi8(x, zero); };
        const __m256i su = part ? _mm256_unpackhi_epi32(wu, wu) : _mm256_unpacklo_epi32(wu, wu);
        const __m256i sv = part ? _mm256_unpackhi_epi32(wv, wv) : _mm256_unpacklo_epi32(wv, wv);
        const __m256i su1 = _mm256_sub_epi16(full, su), sv1 = _mm256_sub_epi16(full, sv);
        const __m256i top = weigh(widen(tl), su1, widen(tr), su), bottom = weigh(widen(bl), su1, widen(br), su);
        (part ? out.hi : out.lo) = weigh(top, sv1, bottom, sv);
    }
    return out;
}

// Floor of eight floats (clamped to +-1e9) as whole numbers, as Floor4.
inline __m256i Floor8(__m256 x)
{
    // Rounded down first: whole numbers this small convert exactly.
    x = _mm256_min_ps(_mm256_max_ps(x, _mm256_set1_ps(-1.0e9f)), _mm256_set1_ps(1.0e9f));
    return _mm256_cvttps_epi32(_mm256_floor_ps(x));
}

// One level as Bilinear8x reads it: its wrapping masks, width shift and
// quads.
struct Level8 {
    __m256i wm, hm;
    __m128i shift;
    const char* quads;
};
inline Level8 LevelOf8(const LevelView& lv)
{
    return {_mm256_set1_epi32(lv.width - 1), _mm256_set1_epi32(lv.height - 1), _mm_cvtsi32_si128(lv.widthShift),
            reinterpret_cast<const char*>(lv.quads)};
}
// (x * (256 - w) + y * w) >> 8 for channels x, y of 0..255 and weights w of
// 0..256 given doubled (w2 = 2w): x + (((y - x) << 7) * w2 >> 16) is the
// same floor, with one multiply in place of two.
inline __m256i Lerp16(__m256i x, __m256i y, __m256i w2)
{
    return _mm256_add_epi16(x, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(y, x), 7), w2));
}
// The lanes of Bilinear8x's coordinates: pixels 0 1 4 5 | 2 3 6 7 of eight
// in a row, so that the first four (a) and the last four (b) each come out
// of the quads' transposition in one register.
inline __m256 Interleaved8(float first)
{
    return _mm256_add_ps(_mm256_set1_ps(first), _mm256_setr_ps(0, 1, 4, 5, 2, 3, 6, 7));
}
// The eight pixels of Interleaved8's lanes, their 32-bit colours in order.
inline __m256i InOrder8(const Quads8& r)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(r.lo, r.hi), 0xD8);
}
// Bilinear samples of eight pixels in Interleaved8's lanes on one level:
// the arithmetic of BilinearQuads8x, the channels of pixels 0..3 in lo and
// 4..7 in hi.
template <bool Clamp>
__attribute__((always_inline)) inline Quads8 Bilinear8x(const Level8& l, __m256i u, __m256i v)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i xa, ya, fu, fv;
    Texels8<Clamp>(u, v, l.wm, l.hm, xa, ya, fu, fv);
    // Each quad's offset through memory: read back lane by lane, the
    // compiler would take each out of the register in two steps.
    alignas(32) uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_slli_epi32(_mm256_add_epi32(_mm256_sll_epi32(ya, l.shift), xa), 4));
    const volatile uint32_t* atm = at;
    const char* q = l.quads;
    auto quads = [&](int k) {
        return _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + atm[k + 4])),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + atm[k])));
    };
    const __m256i q0 = quads(0), q1 = quads(1), q2 = quads(2), q3 = quads(3);
    // Top and bottom texels of each four: [tl 0 1, tr 0 1 | tl 2 3, tr 2 3].
    const __m256i topA = _mm256_unpacklo_epi32(q0, q1), bottomA = _mm256_unpackhi_epi32(q0, q1);
    const __m256i topB = _mm256_unpacklo_epi32(q2, q3), bottomB = _mm256_unpackhi_epi32(q2, q3);
    // The weights doubled (see Lerp16), in both 16-bit halves of each lane.
    fu = _mm256_add_epi32(fu, fu);
    fv = _mm256_add_epi32(fv, fv);
    const __m256i wu = _mm256_or_si256(fu, _mm256_slli_epi32(fu, 16)), wv = _mm256_or_si256(fv, _mm256_slli_epi32(fv, 16));
    auto four = [&](__m256i top, __m256i bottom, __m256i su, __m256i sv) {
        const __m256i t = Lerp16(_mm256_unpacklo_epi8(top, zero), _mm256_unpackhi_epi8(top, zero), su);
        const __m256i b = Lerp16(_mm256_unpacklo_epi8(bottom, zero), _mm256_unpackhi_epi8(bottom, zero), su);
        return Lerp16(t, b, sv);
    };
    return {four(topA, bottomA, _mm256_unpacklo_epi32(wu, wu), _mm256_unpacklo_epi32(wv, wv)),
            four(topB, bottomB, _mm256_unpackhi_epi32(wu, wu), _mm256_unpackhi_epi32(wv, wv))};
}
#endif

// The steps the level of detail is worked out from: the level's size and
// the steps of u/w, v/w and 1/w along x and y.
struct LodSteps {
    __m128 w, h, drhw, drhwdy;
    float duw, dvw, duwdy, dvwdy, bias;
};
// The level of detail at each lane from its u, v and 1/w: texels per pixel
// along x and y from the derivatives of u/w, v/w and 1/w (-100 where none).
inline __m128 LevelOfDetail4(const LodSteps& k, __m128 u, __m128 v, __m128 inv)
{
    const __m128 iw = _mm_mul_ps(inv, k.w), ih = _mm_mul_ps(inv, k.h);
    const __m128 dudx = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(k.duw), _mm_mul_ps(u, k.drhw)), iw);
    const __m128 dvdx = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(k.dvw), _mm_mul_ps(v, k.drhw)), ih);
    const __m128 dudy = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(k.duwdy), _mm_mul_ps(u, k.drhwdy)), iw);
    const __m128 dvdy = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(k.dvwdy), _mm_mul_ps(v, k.drhwdy)), ih);
    const __m128 r = _mm_max_ps(_mm_add_ps(_mm_mul_ps(dudx, dudx), _mm_mul_ps(dvdx, dvdx)),
                                _mm_add_ps(_mm_mul_ps(dudy, dudy), _mm_mul_ps(dvdy, dvdy)));
    // log2 from the float's bits, as FastLog2.
    const __m128i bits = _mm_castps_si128(r);
    const __m128 e = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xFF)),
                                                   _mm_set1_epi32(127)));
    const __m128 t = _mm_sub_ps(_mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007FFFFF)),
                                                              _mm_set1_epi32(0x3F800000))),
                                _mm_set1_ps(1.0f));
    const __m128 log2 = _mm_add_ps(e, _mm_mul_ps(t, _mm_sub_ps(_mm_set1_ps(1.3465557f), _mm_mul_ps(_mm_set1_ps(0.34655572f), t))));
    const __m128 lod = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.5f), log2), _mm_set1_ps(k.bias));
    const __m128 positive = _mm_cmpgt_ps(r, _mm_setzero_ps());
    return _mm_or_ps(_mm_and_ps(positive, lod), _mm_andnot_ps(positive, _mm_set1_ps(-100.0f)));
}

// Samples four pixels at a time: their coordinates in SSE, the MIP level and
// the magnification choice once per four (as hardware does per 2 x 2 quad).
template <int Filter, int AU, int AV, int Mip, bool Key>
void Sample(const StageSetup& stage, const Run& run, Work& w, int n, int slot)
{
    constexpr int kChunk = Direct3DPixelPipeline::kChunk;
    const int set = stage.coordSet;
    const int last = stage.lastLevel;
    const float uw = run.uw[set], duw = run.duw[set], vw = run.vw[set], dvw = run.dvw[set];
    const float rhw = run.rhw, drhw = run.drhw;
    const float duwdy = run.duwdy[set], dvwdy = run.dvwdy[set], drhwdy = run.drhwdy;
    const float W = stage.levels[0].fw, H = stage.levels[0].fh;
    constexpr bool kNeedLod = Mip != kMipNone || Filter >= kByLod;
    constexpr int kMinFilter = Filter == kByLod ? kLinear : (Filter == kByLodMag ? kPoint : Filter);
    constexpr int kMagFilter = Filter == kByLod ? kPoint : (Filter == kByLodMag ? kLinear : Filter);
    uint32_t* out = reinterpret_cast<uint32_t*>(stage.out) + slot;
    uint8_t* mask = w.mask + slot;
    const __m128 steps = _mm_set_ps(3, 2, 1, 0);
    alignas(16) int iu[4], iv[4], ju[4], jv[4];
    // The MIP level of each group of four pixels (as hardware takes one per
    // 2 x 2 quad), four groups at a time: texels per pixel along x and y from
    // the derivatives of u/w, v/w and 1/w at each group's first pixel.
    alignas(16) float lods[kChunk / 4 + 4];
    // Along a row of one depth 1/w is the same at every pixel: divided once.
    const bool flat = drhw == 0;
    const __m128 flatInv = flat ? _mm_div_ps(_mm_set1_ps(1.0f), _mm_set1_ps(rhw)) : _mm_setzero_ps();
    const __m128 vW = _mm_set1_ps(W), vH = _mm_set1_ps(H), vdrhw = _mm_set1_ps(drhw), vdrhwdy = _mm_set1_ps(drhwdy);
    // The level of detail at each lane from its u, v and 1/w.
    const LodSteps lodSteps = {vW, vH, vdrhw, vdrhwdy, duw, dvw, duwdy, dvwdy, stage.lodBias};
    auto lod4 = [&](__m128 u, __m128 v, __m128 inv) { return LevelOfDetail4(lodSteps, u, v, inv); };
    // A run of one group takes its level from the values its pixels need
    // anyway, the first lane's being the group's; longer ones work the levels
    // out four groups at a time beforehand.
    const bool inlineLod = kNeedLod && n <= 4;
    if (kNeedLod && !inlineLod) {
        const __m128 groups = _mm_set_ps(12, 8, 4, 0);
        for (int g = 0; g < n; g += 16) {
            const __m128 fi = _mm_add_ps(_mm_set1_ps(static_cast<float>(g)), groups);
            const __m128 inv = flat ? flatInv : _mm_div_ps(_mm_set1_ps(1.0f), _mm_add_ps(_mm_set1_ps(rhw), _mm_mul_ps(vdrhw, fi)));
            const __m128 u = _mm_mul_ps(_mm_add_ps(_mm_set1_ps(uw), _mm_mul_ps(_mm_set1_ps(duw), fi)), inv);
            const __m128 v = _mm_mul_ps(_mm_add_ps(_mm_set1_ps(vw), _mm_mul_ps(_mm_set1_ps(dvw), fi)), inv);
            _mm_store_ps(lods + g / 4, lod4(u, v, inv));
        }
    }
    // The level of a group of four and the weight of the next one, 0..255.
    auto choose = [&](float lod, int& level, int& frac) {
        level = stage.maxLevel;
        frac = 0;
        if (Mip == kMipNone) return;
        const float l = lod < 0 ? 0 : lod;
        float f = 0;
        if (Mip == kMipPoint) {
            level = static_cast<int>(l + 0.5f);
        } else {
            level = static_cast<int>(l);
            f = l - static_cast<float>(level);
        }
        if (level < stage.maxLevel) {
            level = stage.maxLevel;
            f = 0;
        }
        if (level >= last) {
            level = last;
            f = 0;
        }
        frac = static_cast<int>(f * 256.0f);
    };
    int i0 = 0;
    for (; i0 < n; i0 += 4) {
        const __m128 fi = _mm_add_ps(_mm_set1_ps(static_cast<float>(i0)), steps);
        const __m128 inv = flat ? flatInv
                                : _mm_div_ps(_mm_set1_ps(1.0f), _mm_add_ps(_mm_set1_ps(rhw), _mm_mul_ps(_mm_set1_ps(drhw), fi)));
        const __m128 u = _mm_mul_ps(_mm_add_ps(_mm_set1_ps(uw), _mm_mul_ps(_mm_set1_ps(duw), fi)), inv);
        const __m128 v = _mm_mul_ps(_mm_add_ps(_mm_set1_ps(vw), _mm_mul_ps(_mm_set1_ps(dvw), fi)), inv);
        const float lod = !kNeedLod ? 0.0f : inlineLod ? _mm_cvtss_f32(lod4(u, v, inv)) : lods[i0 / 4];
        int level, frac;
        choose(lod, level, frac);
        const LevelView& lv = stage.levels[level];
        const int count = n - i0 < 4 ? n - i0 : 4;
        const bool magnified = lod <= 0;
        if ((Filter == kByLod || Filter == kByLodMag) && magnified) {
            Coordinates<kMagFilter>(lv, u, v, iu, iv);
            for (int k = 0; k < count; ++k) {
                uint8_t keyed = 0;
                out[i0 + k] = Fetch<kMagFilter, AU, AV, Key>(lv, iu[k], iv[k], keyed);
                if (Key && keyed) mask[i0 + k] = 0;
            }
            continue;
        }
        Coordinates<kMinFilter>(lv, u, v, iu, iv);
        // Whole groups of four even at the end of the run: the texels past it
        // are never used, and wrapping keeps their addresses inside the level.
        if (kMinFilter == kLinear && AU == D3DTADDRESS_WRAP && AV == D3DTADDRESS_WRAP && !Key && lv.pow2) {
#ifdef __AVX2__
            __m256i r = BilinearWrap4x(lv, iu, iv);
            if (Mip == kMipLinear && frac > 0) {
                const LevelView& next = stage.levels[level + 1];
                Coordinates<kMinFilter>(next, u, v, ju, jv);
                const __m256i r2 = BilinearWrap4x(next, ju, jv);
                const __m256i f = _mm256_set1_epi16(static_cast<short>(frac)), g = _mm256_set1_epi16(static_cast<short>(256 - frac));
                r = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(r, g), _mm256_mullo_epi16(r2, f)), 8);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i0),
                             _mm_packus_epi16(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1)));
            continue;
#endif
            SplitTexels texels = BilinearWrap4(lv, iu, iv);
            if (Mip == kMipLinear && frac > 0) {
                const LevelView& next = stage.levels[level + 1];
                Coordinates<kMinFilter>(next, u, v, ju, jv);
                texels = Weigh(texels, _mm_set1_epi16(static_cast<short>(256 - frac)), BilinearWrap4(next, ju, jv),
                               _mm_set1_epi16(static_cast<short>(frac)));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i0), Join(texels));
            continue;
        }
        if (Mip == kMipLinear && frac > 0) {
            const LevelView& next = stage.levels[level + 1];
            Coordinates<kMinFilter>(next, u, v, ju, jv);
            for (int k = 0; k < count; ++k) {
                uint8_t keyed = 0, unused = 0;
                const uint32_t a = Fetch<kMinFilter, AU, AV, Key>(lv, iu[k], iv[k], keyed);
                const uint32_t b = Fetch<kMinFilter, AU, AV, false>(next, ju[k], jv[k], unused);
                out[i0 + k] = Lerp8(a, b, frac);
                if (Key && keyed) mask[i0 + k] = 0;
            }
        } else {
            for (int k = 0; k < count; ++k) {
                uint8_t keyed = 0;
                out[i0 + k] = Fetch<kMinFilter, AU, AV, Key>(lv, iu[k], iv[k], keyed);
                if (Key && keyed) mask[i0 + k] = 0;
            }
        }
    }
}

// The MIP levels of four groups from their levels of detail, and the
// weights of the next level, 0..255: the same as choosing them one by one.
template <int Mip>
inline void ChooseLevels4(const StageSetup& stage, __m128 lod, int* level, int* frac)
{
    const __m128i maxLevel = _mm_set1_epi32(stage.maxLevel), last = _mm_set1_epi32(stage.lastLevel);
    if (Mip == kMipNone) {
        _mm_store_si128(reinterpret_cast<__m128i*>(level), maxLevel);
        _mm_store_si128(reinterpret_cast<__m128i*>(frac), _mm_setzero_si128());
        return;
    }
    const __m128 l = _mm_andnot_ps(_mm_cmplt_ps(lod, _mm_setzero_ps()), lod);
    __m128i chosen;
    __m128 f;
    if (Mip == kMipPoint) {
        chosen = _mm_cvttps_epi32(_mm_add_ps(l, _mm_set1_ps(0.5f)));
        f = _mm_setzero_ps();
    } else {
        chosen = _mm_cvttps_epi32(l);
        f = _mm_sub_ps(l, _mm_cvtepi32_ps(chosen));
    }
    const __m128i below = _mm_cmplt_epi32(chosen, maxLevel);
    chosen = _mm_or_si128(_mm_and_si128(below, maxLevel), _mm_andnot_si128(below, chosen));
    const __m128i beyond = _mm_cmpgt_epi32(chosen, _mm_sub_epi32(last, _mm_set1_epi32(1)));
    chosen = _mm_or_si128(_mm_and_si128(beyond, last), _mm_andnot_si128(beyond, chosen));
    f = _mm_andnot_ps(_mm_castsi128_ps(_mm_or_si128(below, beyond)), f);
    _mm_store_si128(reinterpret_cast<__m128i*>(level), chosen);
    _mm_store_si128(reinterpret_cast<__m128i*>(frac), _mm_cvttps_epi32(_mm_mul_ps(f, _mm_set1_ps(256.0f))));
}

// The 8.8 coordinates of four pixels on the next level from those on this
// one: floor(s / 2 - 128) is (floor(s - 128) - 128) >> 1 where the side
// halves; where it stays (at one texel) they are the same.
inline __m128i NextCoordinates4(__m128i c, int shift)
{
    return _mm_sra_epi32(_mm_sub_epi32(c, _mm_set1_epi32(128 * shift)), _mm_cvtsi32_si128(shift));
}

#ifndef __AVX2__
// Floor4 where no lane is beyond 1e9 (the same whole numbers).
inline __m128i FloorNear4(__m128 x)
{
    const __m128i t = _mm_cvttps_epi32(x);
    return _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), x)));
}

// Weigh(x, 256 - w, y, w) for bytes x, y and weights w of 0..255 given as
// 2 w, with one multiply: x + floor((y - x) w / 256) equals
// floor((x (256 - w) + y w) / 256), and (y - x) << 7 and 2 w both fit the
// signed multiply, whose high half is floor((y - x) * 128 * 2 w / 65536).
inline __m128i Lerp16(__m128i x, __m128i y, __m128i w2)
{
    return _mm_add_epi16(x, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(y, x), 7), w2));
}
inline SplitTexels Lerp16(const SplitTexels& x, const SplitTexels& y, __m128i w2)
{
    return {Lerp16(x.even, y.even, w2), Lerp16(x.odd, y.odd, w2)};
}

// BilinearWrap4 from the level's quads: each pixel's four texels in one load.
template <bool Clamp>
inline SplitTexels BilinearQuads4(const LevelView& lv, __m128i u, __m128i v)
{
    const __m128i low8 = _mm_set1_epi32(255);
    const __m128i wm = _mm_load_si128(reinterpret_cast<const __m128i*>(lv.mask4[0]));
    const __m128i hm = _mm_load_si128(reinterpret_cast<const __m128i*>(lv.mask4[1]));
    __m128i xa = _mm_srai_epi32(u, 8), ya = _mm_srai_epi32(v, 8);
    __m128i fu = _mm_and_si128(u, low8), fv = _mm_and_si128(v, low8);
    if (Clamp) {
        // Left of or above the first texel: that texel alone (weight 0 for
        // its neighbour); from the last one on, the last, which its quad
        // holds twice.
        const __m128i left = _mm_srai_epi32(xa, 31), above = _mm_srai_epi32(ya, 31);
        xa = _mm_andnot_si128(left, xa);
        ya = _mm_andnot_si128(above, ya);
        fu = _mm_andnot_si128(left, fu);
        fv = _mm_andnot_si128(above, fv);
        const __m128i right = _mm_cmpgt_epi32(xa, wm), below = _mm_cmpgt_epi32(ya, hm);
        xa = _mm_or_si128(_mm_and_si128(right, wm), _mm_andnot_si128(right, xa));
        ya = _mm_or_si128(_mm_and_si128(below, hm), _mm_andnot_si128(below, ya));
    } else {
        xa = _mm_and_si128(xa, wm);
        ya = _mm_and_si128(ya, hm);
    }
    // Unsigned, so that they widen to addresses as they are.
    alignas(16) uint32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at),
                    _mm_slli_epi32(_mm_add_epi32(_mm_sll_epi32(ya, _mm_cvtsi32_si128(lv.widthShift)), xa), 2));
    const __m128i q0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lv.quads + at[0]));
    const __m128i q1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lv.quads + at[1]));
    const __m128i q2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lv.quads + at[2]));
    const __m128i q3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lv.quads + at[3]));
    // Upper lefts and rights of pixels 0 and 1, 2 and 3; then the lower ones.
    const __m128i a01 = _mm_unpacklo_epi32(q0, q1), a23 = _mm_unpacklo_epi32(q2, q3);
    const __m128i b01 = _mm_unpackhi_epi32(q0, q1), b23 = _mm_unpackhi_epi32(q2, q3);
    // Each pixel's weights, doubled, in both 16-bit halves of its lane.
    const __m128i fu2 = _mm_slli_epi32(fu, 1), fv2 = _mm_slli_epi32(fv, 1);
    const __m128i wu2 = _mm_or_si128(fu2, _mm_slli_epi32(fu2, 16)), wv2 = _mm_or_si128(fv2, _mm_slli_epi32(fv2, 16));
    const SplitTexels top = Lerp16(Split(_mm_unpacklo_epi64(a01, a23)), Split(_mm_unpackhi_epi64(a01, a23)), wu2);
    const SplitTexels bottom = Lerp16(Split(_mm_unpacklo_epi64(b01, b23)), Split(_mm_unpackhi_epi64(b01, b23)), wu2);
    return Lerp16(top, bottom, wv2);
}

// The samples of one run of more than a few pixels, its groups its own,
// from out on: as SampleRuns, from the run's starts and steps alone. Near:
// no coordinate is beyond 1e9. With 1/w flat along both x and y (and the
// coordinates finite) every group's level is that of the first.
template <int Mip, bool Near, bool Clamp>
void SampleLongRun(const StageSetup& stage, const Run& run, uint32_t* out)
{
    const int set = stage.coordSet, n = run.n, groups = (n + 3) / 4;
    const bool flat = run.drhw == 0, oneLod = Near && flat && run.drhwdy == 0;
    const __m128 one = _mm_set1_ps(1.0f), rhw = _mm_set1_ps(run.rhw), vdrhw = _mm_set1_ps(run.drhw);
    const __m128 uw = _mm_set1_ps(run.uw[set]), vw = _mm_set1_ps(run.vw[set]);
    const __m128 duw = _mm_set1_ps(run.duw[set]), dvw = _mm_set1_ps(run.dvw[set]);
    const __m128 flatInv = _mm_div_ps(one, rhw);
    alignas(16) int glevel[K / 4 + 4], gfrac[K / 4 + 4];
    const LodSteps lodSteps = {_mm_set1_ps(stage.levels[0].fw), _mm_set1_ps(stage.levels[0].fh), vdrhw,
                               _mm_set1_ps(run.drhwdy), run.duw[set], run.dvw[set], run.duwdy[set], run.dvwdy[set],
                               stage.lodBias};
    if (Mip == kMipNone || oneLod) {
        // One level for the run: its first group's.
        const __m128 lod = Mip == kMipNone ? _mm_setzero_ps()
                                           : LevelOfDetail4(lodSteps, _mm_mul_ps(uw, flatInv), _mm_mul_ps(vw, flatInv), flatInv);
        ChooseLevels4<Mip>(stage, lod, glevel, gfrac);
        for (int g = 4; g < groups; g += 4) {
            _mm_store_si128(reinterpret_cast<__m128i*>(glevel + g), _mm_load_si128(reinterpret_cast<const __m128i*>(glevel)));
            _mm_store_si128(reinterpret_cast<__m128i*>(gfrac + g), _mm_load_si128(reinterpret_cast<const __m128i*>(gfrac)));
        }
    } else {
        const __m128 groupSteps = _mm_set_ps(12, 8, 4, 0);
        for (int g = 0; g < groups; g += 4) {
            const __m128 fi = _mm_add_ps(_mm_set1_ps(static_cast<float>(g * 4)), groupSteps);
            const __m128 inv = flat ? flatInv : _mm_div_ps(one, _mm_add_ps(rhw, _mm_mul_ps(vdrhw, fi)));
            const __m128 u = _mm_mul_ps(_mm_add_ps(uw, _mm_mul_ps(duw, fi)), inv);
            const __m128 v = _mm_mul_ps(_mm_add_ps(vw, _mm_mul_ps(dvw, fi)), inv);
            ChooseLevels4<Mip>(stage, LevelOfDetail4(lodSteps, u, v, inv), glevel + g, gfrac + g);
        }
    }
    // Every group's coordinates first, then the texels; groups in a row on
    // one level (and one weight of the next) as one stretch.
    alignas(16) int cu[K + 16], cv[K + 16], nu[K + 16], nv[K + 16];
    const __m128 half = _mm_set1_ps(128.0f), four = _mm_set1_ps(4.0f);
    __m128 fi = _mm_set_ps(3, 2, 1, 0);
    for (int g = 0; g < groups;) {
        const int level = glevel[g], frac = gfrac[g];
        int end = g + 1;
        while (end < groups && glevel[end] == level && (gfrac[end] > 0) == (frac > 0)) ++end;
        const LevelView& lv = stage.levels[level];
        const __m128 scaleU = _mm_load_ps(lv.scale4[0]), scaleV = _mm_load_ps(lv.scale4[1]);
        const bool next = Mip == kMipLinear && frac > 0;
        const int shiftU = lv.nextShift[0], shiftV = lv.nextShift[1];
        for (int k = g; k < end; ++k, fi = _mm_add_ps(fi, four)) {
            const __m128 inv = flat ? flatInv : _mm_div_ps(one, _mm_add_ps(rhw, _mm_mul_ps(vdrhw, fi)));
            const __m128 u = _mm_mul_ps(_mm_add_ps(uw, _mm_mul_ps(duw, fi)), inv);
            const __m128 v = _mm_mul_ps(_mm_add_ps(vw, _mm_mul_ps(dvw, fi)), inv);
            const __m128 su = _mm_sub_ps(_mm_mul_ps(u, scaleU), half), sv = _mm_sub_ps(_mm_mul_ps(v, scaleV), half);
            const __m128i iu = Near ? FloorNear4(su) : Floor4(su), iv = Near ? FloorNear4(sv) : Floor4(sv);
            _mm_store_si128(reinterpret_cast<__m128i*>(cu + k * 4), iu);
            _mm_store_si128(reinterpret_cast<__m128i*>(cv + k * 4), iv);
            if (next) {
                _mm_store_si128(reinterpret_cast<__m128i*>(nu + k * 4), NextCoordinates4(iu, shiftU));
                _mm_store_si128(reinterpret_cast<__m128i*>(nv + k * 4), NextCoordinates4(iv, shiftV));
            }
        }
        auto load = [](const int* at) { return _mm_load_si128(reinterpret_cast<const __m128i*>(at)); };
        if (next) {
            const LevelView& lower = stage.levels[level + 1];
            for (int k = g; k < end; ++k) {
                const __m128i f2 = _mm_set1_epi16(static_cast<short>(gfrac[k] * 2));
                const SplitTexels t = Lerp16(BilinearQuads4<Clamp>(lv, load(cu + k * 4), load(cv + k * 4)),
                                             BilinearQuads4<Clamp>(lower, load(nu + k * 4), load(nv + k * 4)), f2);
                _mm_store_si128(reinterpret_cast<__m128i*>(out + k * 4), Join(t));
            }
        } else {
            for (int k = g; k < end; ++k)
                _mm_store_si128(reinterpret_cast<__m128i*>(out + k * 4),
                                Join(BilinearQuads4<Clamp>(lv, load(cu + k * 4), load(cv + k * 4))));
        }
        g = end;
    }
}

// Whether no coordinate of the run's pixels (to the end of its last group)
// is beyond 1e9 on any level: 1/w keeps its sign along the run, so that u
// and v run from their values at one end to those at the other.
inline bool CoordinatesNear(const StageSetup& stage, const Run& run)
{
    const int set = stage.coordSet;
    const float last = static_cast<float>(((run.n + 3) & ~3) - 1);
    const float r0 = run.rhw, r1 = run.rhw + run.drhw * last;
    if (!((r0 > 0 && r1 > 0) || (r0 < 0 && r1 < 0))) return false;
    const float su = stage.levels[0].fw * 256.0f, sv = stage.levels[0].fh * 256.0f, limit = 5.0e8f;
    const float u0 = run.uw[set] / r0 * su, u1 = (run.uw[set] + run.duw[set] * last) / r1 * su;
    const float v0 = run.vw[set] / r0 * sv, v1 = (run.vw[set] + run.dvw[set] * last) / r1 * sv;
    return std::fabs(u0) < limit && std::fabs(u1) < limit && std::fabs(v0) < limit && std::fabs(v1) < limit;
}
#endif

// Bilinear, wrapped, unkeyed samples of the runs of one triangle (the same
// steps, their own starts) or of one run alone, on a texture whose levels
// are all powers of two. Run k's pixels go to the stage's buffer from
// texels[k] on, short runs one right after the other, and every four lanes
// of the buffer make a group with one MIP level, that of its first pixel,
// even where the group spans two runs: short runs fill whole groups, as
// hardware fills its 2 x 2 quads.
template <int Mip, bool Clamp>
void SampleRuns(const StageSetup& stage, const Run* const* runs, const int* texels, int count, Work&)
{
#ifndef __AVX2__
    // Runs of more than a few pixels (groups of their own) from their own starts and steps.
    bool allLong = true;
    for (int r = 0; r < count; ++r) allLong = allLong && runs[r]->n > 8 && (texels[r] & 3) == 0;
    if (allLong) {
        for (int r = 0; r < count; ++r) {
            uint32_t* out = reinterpret_cast<uint32_t*>(stage.out) + texels[r];
            if (CoordinatesNear(stage, *runs[r])) SampleLongRun<Mip, true, Clamp>(stage, *runs[r], out);
            else SampleLongRun<Mip, false, Clamp>(stage, *runs[r], out);
        }
        return;
    }
#endif
    constexpr int kLanes = K + 16;
    const int set = stage.coordSet;
    const Run& first = *runs[0];
    const float duw = first.duw[set], dvw = first.dvw[set], drhw = first.drhw;
    const bool flat = drhw == 0;
    // Each pixel's index along its run, 1/w, u/w and v/w at the run's start.
    alignas(16) float pi[kLanes], prhw[kLanes], puw[kLanes], pvw[kLanes];
    const __m128 steps = _mm_set_ps(3, 2, 1, 0), one = _mm_set1_ps(1.0f);
#ifdef __AVX2__
    // A run alone from the buffer's start: each lane's values from the
    // run's starts and its index, not from tables (the lanes past its last
    // group take values of their own, which only reach texels past it).
    const bool alone = count == 1 && texels[0] == 0;
#else
    constexpr bool alone = false;
#endif
    for (int r = 0; r < count && !alone; ++r) {
        const Run& run = *runs[r];
        const __m128 rhw = _mm_set1_ps(run.rhw), uw = _mm_set1_ps(run.uw[set]), vw = _mm_set1_ps(run.vw[set]);
        const int at = texels[r];
        if (run.n <= 8) {
            // Eight lanes whatever its length (the tables have room past
            // the last slot): no loop to leave at a length of its own.
            const __m128 four = _mm_set1_ps(4.0f);
            _mm_storeu_ps(pi + at, steps);
            _mm_storeu_ps(pi + at + 4, _mm_add_ps(steps, four));
            _mm_storeu_ps(prhw + at, rhw);
            _mm_storeu_ps(prhw + at + 4, rhw);
            _mm_storeu_ps(puw + at, uw);
            _mm_storeu_ps(puw + at + 4, uw);
            _mm_storeu_ps(pvw + at, vw);
            _mm_storeu_ps(pvw + at + 4, vw);
            continue;
        }
        // Whole fours: what spills past the run the next run writes over.
        for (int i = 0; i < run.n; i += 4) {
            _mm_storeu_ps(pi + at + i, _mm_add_ps(_mm_set1_ps(static_cast<float>(i)), steps));
            _mm_storeu_ps(prhw + at + i, rhw);
            _mm_storeu_ps(puw + at + i, uw);
            _mm_storeu_ps(pvw + at + i, vw);
        }
    }
    const int pixels = texels[count - 1] + runs[count - 1]->n;
    const int groups = (pixels + 3) / 4;
    // The lanes past the last pixel, up to four groups, repeat the first:
    // sixteen lanes whatever the count (the tables have room for them).
    if (!alone) {
        const __m128 pi0 = _mm_set1_ps(pi[0]), prhw0 = _mm_set1_ps(prhw[0]), puw0 = _mm_set1_ps(puw[0]),
                     pvw0 = _mm_set1_ps(pvw[0]);
        for (int p = pixels; p < pixels + 16; p += 4) {
            _mm_storeu_ps(pi + p, pi0);
            _mm_storeu_ps(prhw + p, prhw0);
            _mm_storeu_ps(puw + p, puw0);
            _mm_storeu_ps(pvw + p, pvw0);
        }
    }
    const __m128 vdrhw = _mm_set1_ps(drhw), vduw = _mm_set1_ps(duw), vdvw = _mm_set1_ps(dvw);
    // The MIP level of each group from its first pixel, four groups at a time.
    alignas(16) int glevel[K / 4 + 4], gfrac[K / 4 + 4];
    const LodSteps lodSteps = {_mm_set1_ps(stage.levels[0].fw), _mm_set1_ps(stage.levels[0].fh), vdrhw,
                               _mm_set1_ps(first.drhwdy), duw, dvw, first.duwdy[set], first.dvwdy[set], stage.lodBias};
    // A run alone with 1/w flat along x and y, its coordinates finite:
    // every group has the level of the first.
    const float uw0 = first.uw[set], vw0 = first.vw[set], big = 1.0e15f;
    const bool oneLevel = alone && Mip != kMipNone && flat && first.drhwdy == 0 && std::fabs(uw0) < big &&
                          std::fabs(vw0) < big && std::fabs(duw) < big && std::fabs(dvw) < big &&
                          std::fabs(1.0f / first.rhw) < big;
    if (oneLevel) {
        const __m128 rhw = _mm_set1_ps(first.rhw), inv = _mm_div_ps(one, rhw);
        ChooseLevels4<Mip>(stage, LevelOfDetail4(lodSteps, _mm_mul_ps(_mm_set1_ps(uw0), inv), _mm_mul_ps(_mm_set1_ps(vw0), inv), inv),
                           glevel, gfrac);
        for (int g = 1; g < ((groups + 3) & ~3); ++g) {
            glevel[g] = glevel[0];
            gfrac[g] = gfrac[0];
        }
    }
    for (int g = 0; g < groups && !oneLevel; g += 4) {
        if (Mip == kMipNone) {
            ChooseLevels4<Mip>(stage, _mm_setzero_ps(), glevel + g, gfrac + g);
            continue;
        }
        const int p = g * 4;
        __m128 fi, rhw, uw, vw;
        if (alone) {
            fi = _mm_add_ps(_mm_set1_ps(static_cast<float>(p)), _mm_set_ps(12, 8, 4, 0));
            rhw = _mm_set1_ps(first.rhw);
            uw = _mm_set1_ps(first.uw[set]);
            vw = _mm_set1_ps(first.vw[set]);
        } else {
            fi = _mm_set_ps(pi[p + 12], pi[p + 8], pi[p + 4], pi[p]);
            rhw = _mm_set_ps(prhw[p + 12], prhw[p + 8], prhw[p + 4], prhw[p]);
            uw = _mm_set_ps(puw[p + 12], puw[p + 8], puw[p + 4], puw[p]);
            vw = _mm_set_ps(pvw[p + 12], pvw[p + 8], pvw[p + 4], pvw[p]);
        }
        const __m128 inv = flat ? _mm_div_ps(one, rhw) : _mm_div_ps(one, _mm_add_ps(rhw, _mm_mul_ps(vdrhw, fi)));
        const __m128 u = _mm_mul_ps(_mm_add_ps(uw, _mm_mul_ps(vduw, fi)), inv);
        const __m128 v = _mm_mul_ps(_mm_add_ps(vw, _mm_mul_ps(vdvw, fi)), inv);
        ChooseLevels4<Mip>(stage, LevelOfDetail4(lodSteps, u, v, inv), glevel + g, gfrac + g);
    }
    uint32_t* out = reinterpret_cast<uint32_t*>(stage.out);
#ifdef __AVX2__
    if (oneLevel) {
        // One level (and one weight of the next) for the whole run: what the
        // groups read of the levels set up once, each pair of groups' texels
        // straight from its coordinates.
        const LevelView& lv = stage.levels[glevel[0]];
        const LevelView& lower = stage.levels[gfrac[0] > 0 ? glevel[0] + 1 : glevel[0]];
        const bool next = Mip == kMipLinear && gfrac[0] > 0;
        const Level8 upper8 = LevelOf8(lv), lower8 = LevelOf8(lower);
        const __m256 scaleU = _mm256_set1_ps(lv.fw * 256.0f), scaleV = _mm256_set1_ps(lv.fh * 256.0f);
        const __m256i shiftU = _mm256_set1_epi32(lv.nextShift[0]), shiftV = _mm256_set1_epi32(lv.nextShift[1]);
        const __m256i f2 = _mm256_set1_epi16(static_cast<short>(gfrac[0] * 2));
        const __m256 half = _mm256_set1_ps(128.0f), inv = _mm256_set1_ps(_mm_cvtss_f32(_mm_div_ps(one, _mm_set1_ps(first.rhw))));
        const __m256 uw8 = _mm256_set1_ps(uw0), vw8 = _mm256_set1_ps(vw0), duw8 = _mm256_set1_ps(duw), dvw8 = _mm256_set1_ps(dvw);
        __m256 fi = Interleaved8(0.0f);
        for (int g = 0; g < groups; g += 2, fi = _mm256_add_ps(fi, _mm256_set1_ps(8.0f))) {
            const __m256 u = _mm256_mul_ps(_mm256_add_ps(uw8, _mm256_mul_ps(duw8, fi)), inv);
            const __m256 v = _mm256_mul_ps(_mm256_add_ps(vw8, _mm256_mul_ps(dvw8, fi)), inv);
            const __m256i iu = Floor8(_mm256_sub_ps(_mm256_mul_ps(u, scaleU), half));
            const __m256i iv = Floor8(_mm256_sub_ps(_mm256_mul_ps(v, scaleV), half));
            Quads8 r = Bilinear8x<Clamp>(upper8, iu, iv);
            if (next) {
                const __m256i nu = _mm256_srav_epi32(_mm256_sub_epi32(iu, _mm256_slli_epi32(shiftU, 7)), shiftU);
                const __m256i nv = _mm256_srav_epi32(_mm256_sub_epi32(iv, _mm256_slli_epi32(shiftV, 7)), shiftV);
                const Quads8 r2 = Bilinear8x<Clamp>(lower8, nu, nv);
                r.lo = Lerp16(r.lo, r2.lo, f2);
                r.hi = Lerp16(r.hi, r2.hi, f2);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + g * 4), InOrder8(r));
        }
        return;
    }
#endif
#ifdef __AVX2__
    // Two groups at a time, each lane scaled by its own group's level (the
    // levels past the last group are those of its padding), their texels
    // straight from their coordinates; what a pair reads of its levels is
    // set up again only where the levels change from the last pair. Where
    // only one group weighs in the next level the other takes its own level
    // again at weight 0.
    {
        const __m256 one8 = _mm256_set1_ps(1.0f), vdrhw8 = _mm256_set1_ps(drhw);
        const __m256 vduw8 = _mm256_set1_ps(duw), vdvw8 = _mm256_set1_ps(dvw), half = _mm256_set1_ps(128.0f);
        int key = -1;
        LevelPair8 upper8 = {}, lower8 = {};
        __m256 scaleU = one8, scaleV = one8;
        __m256i shiftU = _mm256_setzero_si256(), shiftV = _mm256_setzero_si256();
        // Each lane's index, 1/w, u/w and v/w from the tables, or for a run
        // alone from its starts.
        auto pairs = [&](auto aloneKind) {
            constexpr bool kAlone = decltype(aloneKind)::value;
            const __m256 rhwAlone = _mm256_set1_ps(first.rhw), uwAlone = _mm256_set1_ps(first.uw[set]),
                         vwAlone = _mm256_set1_ps(first.vw[set]);
            const __m256 invAlone = kAlone && flat ? _mm256_div_ps(one8, rhwAlone) : one8;
            __m256 fiAlone = _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0);
            int levelKey = -1;
            Level8 upperOne = {}, lowerOne = {};
            for (int g = 0; g < groups; g += 2) {
                const int p = g * 4;
                if constexpr (kAlone) {
                    // Both groups of a run alone on one level (and one next
                    // level): as the loop for a run of one level, in
                    // Bilinear8x's lanes.
                    const int level = glevel[g], fracA = gfrac[g], fracB = gfrac[g + 1];
                    if (level == glevel[g + 1] && (fracA > 0) == (fracB > 0)) {
                        fiAlone = _mm256_add_ps(fiAlone, _mm256_set1_ps(8.0f));
                        const __m256 fi = Interleaved8(static_cast<float>(p));
                        const __m256 inv = flat ? invAlone : _mm256_div_ps(one8, _mm256_add_ps(rhwAlone, _mm256_mul_ps(vdrhw8, fi)));
                        const __m256 u = _mm256_mul_ps(_mm256_add_ps(uwAlone, _mm256_mul_ps(vduw8, fi)), inv);
                        const __m256 v = _mm256_mul_ps(_mm256_add_ps(vwAlone, _mm256_mul_ps(vdvw8, fi)), inv);
                        const LevelView& lv = stage.levels[level];
                        if ((level | (fracA > 0) << 8) != levelKey) {
                            levelKey = level | (fracA > 0) << 8;
                            upperOne = LevelOf8(lv);
                            lowerOne = LevelOf8(stage.levels[fracA > 0 ? level + 1 : level]);
                        }
                        const __m256i iu = Floor8(_mm256_sub_ps(_mm256_mul_ps(u, _mm256_set1_ps(lv.fw * 256.0f)), half));
                        const __m256i iv = Floor8(_mm256_sub_ps(_mm256_mul_ps(v, _mm256_set1_ps(lv.fh * 256.0f)), half));
                        Quads8 r = Bilinear8x<Clamp>(upperOne, iu, iv);
                        if (Mip == kMipLinear && fracA > 0) {
                            const __m256i su = _mm256_set1_epi32(lv.nextShift[0]), sv = _mm256_set1_epi32(lv.nextShift[1]);
                            const __m256i nu = _mm256_srav_epi32(_mm256_sub_epi32(iu, _mm256_slli_epi32(su, 7)), su);
                            const __m256i nv = _mm256_srav_epi32(_mm256_sub_epi32(iv, _mm256_slli_epi32(sv, 7)), sv);
                            const Quads8 r2 = Bilinear8x<Clamp>(lowerOne, nu, nv);
                            r.lo = Lerp16(r.lo, r2.lo, _mm256_set1_epi16(static_cast<short>(fracA * 2)));
                            r.hi = Lerp16(r.hi, r2.hi, _mm256_set1_epi16(static_cast<short>(fracB * 2)));
                        }
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + p), InOrder8(r));
                        continue;
                    }
                }
                const __m256 fi = kAlone ? fiAlone : _mm256_loadu_ps(pi + p), rhw = kAlone ? rhwAlone : _mm256_loadu_ps(prhw + p);
                if (kAlone) fiAlone = _mm256_add_ps(fiAlone, _mm256_set1_ps(8.0f));
                const __m256 inv = flat ? (kAlone ? invAlone : _mm256_div_ps(one8, rhw))
                                        : _mm256_div_ps(one8, _mm256_add_ps(rhw, _mm256_mul_ps(vdrhw8, fi)));
                const __m256 u = _mm256_mul_ps(_mm256_add_ps(kAlone ? uwAlone : _mm256_loadu_ps(puw + p), _mm256_mul_ps(vduw8, fi)), inv);
                const __m256 v = _mm256_mul_ps(_mm256_add_ps(kAlone ? vwAlone : _mm256_loadu_ps(pvw + p), _mm256_mul_ps(vdvw8, fi)), inv);
                const int levelA = glevel[g], levelB = glevel[g + 1], fracA = gfrac[g], fracB = gfrac[g + 1];
                const int pairKey = levelA | levelB << 8 | (fracA > 0) << 16 | (fracB > 0) << 17;
                if (pairKey != key) {
                    key = pairKey;
                    const LevelView& a = stage.levels[levelA];
                    const LevelView& b = stage.levels[levelB];
                    upper8 = Levels8(a, b);
                    lower8 = Levels8(stage.levels[fracA > 0 ? levelA + 1 : levelA], stage.levels[fracB > 0 ? levelB + 1 : levelB]);
                    scaleU = _mm256_set_m128(_mm_set1_ps(b.fw * 256.0f), _mm_set1_ps(a.fw * 256.0f));
                    scaleV = _mm256_set_m128(_mm_set1_ps(b.fh * 256.0f), _mm_set1_ps(a.fh * 256.0f));
                    shiftU = _mm256_set_m128i(_mm_set1_epi32(b.nextShift[0]), _mm_set1_epi32(a.nextShift[0]));
                    shiftV = _mm256_set_m128i(_mm_set1_epi32(b.nextShift[1]), _mm_set1_epi32(a.nextShift[1]));
                }
                const __m256i iu = Floor8(_mm256_sub_ps(_mm256_mul_ps(u, scaleU), half));
                const __m256i iv = Floor8(_mm256_sub_ps(_mm256_mul_ps(v, scaleV), half));
                Quads8 r = BilinearQuads8x<Clamp>(upper8, iu, iv);
                if (Mip == kMipLinear && (fracA > 0 || fracB > 0)) {
                    // NextCoordinates4 of both groups, each with its level's shift.
                    const __m256i nu = _mm256_srav_epi32(_mm256_sub_epi32(iu, _mm256_slli_epi32(shiftU, 7)), shiftU);
                    const __m256i nv = _mm256_srav_epi32(_mm256_sub_epi32(iv, _mm256_slli_epi32(shiftV, 7)), shiftV);
                    const Quads8 r2 = BilinearQuads8x<Clamp>(lower8, nu, nv);
                    const __m256i f = _mm256_set_m128i(_mm_set1_epi16(static_cast<short>(fracB)), _mm_set1_epi16(static_cast<short>(fracA)));
                    const __m256i f1 = _mm256_sub_epi16(_mm256_set1_epi16(256), f);
                    r.lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(r.lo, f1), _mm256_mullo_epi16(r2.lo, f)), 8);
                    r.hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(r.hi, f1), _mm256_mullo_epi16(r2.hi, f)), 8);
                }
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + g * 4), _mm256_packus_epi16(r.lo, r.hi));
            }
        };
        if (alone) {
            pairs(std::true_type());
        } else {
            pairs(std::false_type());
        }
    }
#else
    // The texel coordinates of every group on its level (and the next)
    // first, then the texels: the groups' long chains of arithmetic do not
    // wait on one another's loads.
    alignas(16) int cu[K + 16], cv[K + 16], nu[K + 16], nv[K + 16];
    for (int g = 0; g < groups; ++g) {
        // The group's pixels' u and v.
        const int p = g * 4;
        const __m128 fi = _mm_load_ps(pi + p), rhw = _mm_load_ps(prhw + p);
        const __m128 inv = flat ? _mm_div_ps(one, rhw) : _mm_div_ps(one, _mm_add_ps(rhw, _mm_mul_ps(vdrhw, fi)));
        const __m128 u = _mm_mul_ps(_mm_add_ps(_mm_load_ps(puw + p), _mm_mul_ps(vduw, fi)), inv);
        const __m128 v = _mm_mul_ps(_mm_add_ps(_mm_load_ps(pvw + p), _mm_mul_ps(vdvw, fi)), inv);
        const LevelView& lv = stage.levels[glevel[g]];
        Coordinates<kLinear>(lv, u, v, cu + g * 4, cv + g * 4);
        if (Mip == kMipLinear && gfrac[g] > 0) {
            auto next = [&](const int* at, int shift) {
                return NextCoordinates4(_mm_load_si128(reinterpret_cast<const __m128i*>(at)), shift);
            };
            _mm_store_si128(reinterpret_cast<__m128i*>(nu + g * 4), next(cu + g * 4, lv.nextShift[0]));
            _mm_store_si128(reinterpret_cast<__m128i*>(nv + g * 4), next(cv + g * 4, lv.nextShift[1]));
        }
    }
    for (int g = 0; g < groups; ++g) {
        const int frac = gfrac[g];
        auto load = [](const int* at) { return _mm_load_si128(reinterpret_cast<const __m128i*>(at)); };
        SplitTexels t = BilinearQuads4<Clamp>(stage.levels[glevel[g]], load(cu + g * 4), load(cv + g * 4));
        if (Mip == kMipLinear && frac > 0)
            t = Lerp16(t, BilinearQuads4<Clamp>(stage.levels[glevel[g] + 1], load(nu + g * 4), load(nv + g * 4)),
                       _mm_set1_epi16(static_cast<short>(frac * 2)));
        _mm_store_si128(reinterpret_cast<__m128i*>(out + g * 4), Join(t));
    }
#endif
}

// One run's texels of a stage, from the start of its buffer: through the
// sampler for several runs where the states allow it.
inline void SampleRun(Work& w, int s, const Run& run)
{
    if (w.sampleRuns[s]) {
        const Run* one = &run;
        const int start = 0;
        w.sampleRuns[s](w.stages[s], &one, &start, 1, w);
    } else {
        w.sample[s](w.stages[s], run, w, run.n, 0);
    }
}

// The sampler for several runs at once, where the stage's states allow it.
Work::SampleRunsFn PickSamplerRuns(const StageSetup& stage, int levels, int filter, int au, int av, int mip, bool key)
{
    if (filter != kLinear || au != av || (au != D3DTADDRESS_WRAP && au != D3DTADDRESS_CLAMP) || key) return nullptr;
    for (int l = 0; l < levels; ++l)
        if (!stage.levels[l].pow2) return nullptr;
    // Each level halves the last along a side or keeps it (at one texel).
    for (int l = 1; l < levels; ++l) {
        const LevelView &above = stage.levels[l - 1], &level = stage.levels[l];
        if ((level.width * 2 != above.width && level.width != above.width) ||
            (level.height * 2 != above.height && level.height != above.height))
            return nullptr;
    }
    const bool clamp = au == D3DTADDRESS_CLAMP;
    switch (mip) {
    case kMipPoint: return clamp ? SampleRuns<kMipPoint, true> : SampleRuns<kMipPoint, false>;
    case kMipLinear: return clamp ? SampleRuns<kMipLinear, true> : SampleRuns<kMipLinear, false>;
    default: return clamp ? SampleRuns<kMipNone, true> : SampleRuns<kMipNone, false>;
    }
}

template <int Filter, int AU, int AV, int Mip>
Work::SampleFn PickKey(bool key)
{
    return key ? Sample<Filter, AU, AV, Mip, true> : Sample<Filter, AU, AV, Mip, false>;
}
template <int Filter, int AU, int AV>
Work::SampleFn PickMip(int mip, bool key)
{
    switch (mip) {
    case kMipPoint: return PickKey<Filter, AU, AV, kMipPoint>(key);
    case kMipLinear: return PickKey<Filter, AU, AV, kMipLinear>(key);
    default: return PickKey<Filter, AU, AV, kMipNone>(key);
    }
}
template <int Filter, int AU>
Work::SampleFn PickV(int av, int mip, bool key)
{
    switch (av) {
    case D3DTADDRESS_WRAP: return PickMip<Filter, AU, D3DTADDRESS_WRAP>(mip, key);
    case D3DTADDRESS_MIRROR: return PickMip<Filter, AU, D3DTADDRESS_MIRROR>(mip, key);
    default: return PickMip<Filter, AU, D3DTADDRESS_CLAMP>(mip, key);
    }
}
template <int Filter>
Work::SampleFn PickU(int au, int av, int mip, bool key)
{
    switch (au) {
    case D3DTADDRESS_WRAP: return PickV<Filter, D3DTADDRESS_WRAP>(av, mip, key);
    case D3DTADDRESS_MIRROR: return PickV<Filter, D3DTADDRESS_MIRROR>(av, mip, key);
    default: return PickV<Filter, D3DTADDRESS_CLAMP>(av, mip, key);
    }
}
Work::SampleFn PickSampler(int filter, int au, int av, int mip, bool key)
{
    switch (filter) {
    case kLinear: return PickU<kLinear>(au, av, mip, key);
    case kByLod: return PickU<kByLod>(au, av, mip, key);
    case kByLodMag: return PickU<kByLodMag>(au, av, mip, key);
    default: return PickU<kPoint>(au, av, mip, key);
    }
}

// ---------------------------------------------------------------- stage operations
// Each runs over all four bytes of every pixel (the colour pass) or, with
// Alpha, over the alpha bytes only. c is the third input: the alpha source
// of the blend operations.
template <bool Alpha, typename F>
inline void ForBytes(const uint8_t* a, const uint8_t* b, const uint8_t* c, uint8_t* out, int n, F f)
{
    if (Alpha) {
        for (int i = 0; i < n; ++i) out[i * 4 + 3] = static_cast<uint8_t>(f(a[i * 4 + 3], b[i * 4 + 3], c[i * 4 + 3]));
    } else {
        for (int i = 0; i < n * 4; ++i) out[i] = static_cast<uint8_t>(f(a[i], b[i], c[i | 3]));
    }
}

// MODULATE and the selects, sixteen bytes (four pixels) at a time; the
// alpha pass keeps the colour bytes of out.
template <bool Alpha, int Op>
int StageOpVector(const uint8_t* a, const uint8_t* b, uint8_t* out, int n)
{
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i * 4));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i * 4));
        __m128i r = Op == D3DTOP_MODULATE ? Mul8x16(x, y) : (Op == D3DTOP_SELECTARG1 ? x : y);
        __m128i* at = reinterpret_cast<__m128i*>(out + i * 4);
        if (Alpha) r = _mm_or_si128(_mm_and_si128(alphaBytes, r), _mm_andnot_si128(alphaBytes, _mm_loadu_si128(at)));
        _mm_storeu_si128(at, r);
    }
    return i;
}

template <bool Alpha, int Op>
void StageOp(const uint8_t* a, const uint8_t* b, const uint8_t* c, uint8_t* out, int n)
{
    if (Op == D3DTOP_MODULATE || Op == D3DTOP_SELECTARG1 || Op == D3DTOP_SELECTARG2) {
        const int done = StageOpVector<Alpha, Op>(a, b, out, n);
        a += done * 4;
        b += done * 4;
        c += done * 4;
        out += done * 4;
        n -= done;
    }
    switch (Op) {
    case D3DTOP_SELECTARG1: ForBytes<Alpha>(a, b, c, out, n, [](int x, int, int) { return x; }); break;
    case D3DTOP_SELECTARG2: ForBytes<Alpha>(a, b, c, out, n, [](int, int y, int) { return y; }); break;
    case D3DTOP_MODULATE: ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int) { return Mul8(x, y); }); break;
    case D3DTOP_MODULATE2X:
        ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int) { return Sat(Mul8(x, y) * 2); });
        break;
    case D3DTOP_MODULATE4X:
        ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int) { return Sat(Mul8(x, y) * 4); });
        break;
    case D3DTOP_ADD: ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int) { return Sat(x + y); }); break;
    case D3DTOP_ADDSIGNED: ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int) { return Sat(x + y - 128); }); break;
    case D3DTOP_ADDSIGNED2X:
        ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int) { return Sat((x + y - 128) * 2); });
        break;
    case D3DTOP_SUBTRACT: ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int) { return Sat(x - y); }); break;
    case D3DTOP_ADDSMOOTH:
        ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int) { return Sat(x + y - Mul8(x, y)); });
        break;
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA:
        ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int s) { return Mul8(x, s) + Mul8(y, 255 - s); });
        break;
    case D3DTOP_BLENDTEXTUREALPHAPM:
        ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int s) { return Sat(x + Mul8(y, 255 - s)); });
        break;
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        // c is arg1 here: its alpha scales arg2.
        ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int s) { return Sat(x + Mul8(s, y)); });
        break;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int s) { return Sat(x + Mul8(255 - s, y)); });
        break;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int s) { return Sat(Mul8(x, y) + s); });
        break;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        ForBytes<Alpha>(a, b, c, out, n, [](int x, int y, int s) { return Sat(Mul8(255 - x, y) + s); });
        break;
    case D3DTOP_DOTPRODUCT3:
        for (int i = 0; i < n; ++i) {
            int dot = 0;
            for (int k = 0; k < 3; ++k) dot += (a[i * 4 + k] - 128) * (b[i * 4 + k] - 128);
            uint8_t d = Sat(dot / 32);  // 4 x sum of signed products, back to bytes
            if (Alpha) {
                out[i * 4 + 3] = d;
            } else {
                for (int k = 0; k < 4; ++k) out[i * 4 + k] = d;
            }
        }
        break;
    default: break;
    }
}

template <bool Alpha>
Work::Combine::OpFn PickOp(DWORD op)
{
    switch (op) {
    case D3DTOP_SELECTARG1: return StageOp<Alpha, D3DTOP_SELECTARG1>;
    case D3DTOP_SELECTARG2: return StageOp<Alpha, D3DTOP_SELECTARG2>;
    case D3DTOP_MODULATE: return StageOp<Alpha, D3DTOP_MODULATE>;
    case D3DTOP_PREMODULATE: return StageOp<Alpha, D3DTOP_MODULATE>;
    case D3DTOP_MODULATE2X: return StageOp<Alpha, D3DTOP_MODULATE2X>;
    case D3DTOP_MODULATE4X: return StageOp<Alpha, D3DTOP_MODULATE4X>;
    case D3DTOP_ADD: return StageOp<Alpha, D3DTOP_ADD>;
    case D3DTOP_ADDSIGNED: return StageOp<Alpha, D3DTOP_ADDSIGNED>;
    case D3DTOP_ADDSIGNED2X: return StageOp<Alpha, D3DTOP_ADDSIGNED2X>;
    case D3DTOP_SUBTRACT: return StageOp<Alpha, D3DTOP_SUBTRACT>;
    case D3DTOP_ADDSMOOTH: return StageOp<Alpha, D3DTOP_ADDSMOOTH>;
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA: return StageOp<Alpha, D3DTOP_BLENDCURRENTALPHA>;
    case D3DTOP_BLENDTEXTUREALPHAPM: return StageOp<Alpha, D3DTOP_BLENDTEXTUREALPHAPM>;
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return StageOp<Alpha, D3DTOP_MODULATEALPHA_ADDCOLOR>;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return StageOp<Alpha, D3DTOP_MODULATECOLOR_ADDALPHA>;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return StageOp<Alpha, D3DTOP_MODULATEINVALPHA_ADDCOLOR>;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return StageOp<Alpha, D3DTOP_MODULATEINVCOLOR_ADDALPHA>;
    case D3DTOP_DOTPRODUCT3: return StageOp<Alpha, D3DTOP_DOTPRODUCT3>;
    default: return StageOp<Alpha, D3DTOP_SELECTARG1>;  // bump mapping is not offered
    }
}

void Complement(const uint8_t* in, uint8_t* out, int n)
{
    for (int i = 0; i < n * 4; ++i) out[i] = static_cast<uint8_t>(255 - in[i]);
}
void Replicate(const uint8_t* in, uint8_t* out, int n)
{
    for (int i = 0; i < n; ++i) {
        uint8_t a = in[i * 4 + 3];
        out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = out[i * 4 + 3] = a;
    }
}
void ComplementReplicate(const uint8_t* in, uint8_t* out, int n)
{
    for (int i = 0; i < n; ++i) {
        uint8_t a = static_cast<uint8_t>(255 - in[i * 4 + 3]);
        out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = out[i * 4 + 3] = a;
    }
}

// ---------------------------------------------------------------- specular, fog, alpha test
void AddSpecular(uint8_t* colour, const uint8_t* specular, int n)
{
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) colour[i * 4 + k] = Sat(colour[i * 4 + k] + specular[i * 4 + k]);
}

void VertexFog(const Run&, const Work& w, uint8_t* fog, int n)
{
    for (int i = 0; i < n; ++i) fog[i] = w.specular[i * 4 + 3];
}

void ApplyFog(uint8_t* colour, const uint8_t* fog, const uint8_t* fogColour, int n)
{
    // Four pixels at a time in 16-bit lanes, two to a register; alpha is kept.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    int fc;
    std::memcpy(&fc, fogColour, 4);
    const __m128i fogc = _mm_unpacklo_epi8(_mm_set1_epi32(fc), zero);
    const __m128i keepAlpha = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto mix = [&](__m128i c, __m128i f) {
        const __m128i r = _mm_add_epi16(Mul8x8(c, f), Mul8x8(fogc, _mm_sub_epi16(full, f)));
        return _mm_or_si128(_mm_and_si128(keepAlpha, c), _mm_andnot_si128(keepAlpha, r));
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(colour + i * 4);
        const __m128i c = _mm_loadu_si128(at);
        int four;
        std::memcpy(&four, fog + i, 4);
        // Each pixel's factor in its four lanes.
        const __m128i f16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
        const __m128i pairs = _mm_unpacklo_epi16(f16, f16);
        const __m128i lo = mix(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi32(pairs, pairs));
        const __m128i hi = mix(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi32(pairs, pairs));
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i) {
        int f = fog[i];
        for (int k = 0; k < 3; ++k) colour[i * 4 + k] = static_cast<uint8_t>(Mul8(colour[i * 4 + k], f) + Mul8(fogColour[k], 255 - f));
    }
}

template <int Func>
int AlphaTest(const uint8_t* colour, uint8_t ref, uint8_t* mask, int n)
{
    int passed = 0;
    for (int i = 0; i < n; ++i) {
        uint8_t m = (mask[i] && Compare<Func>(colour[i * 4 + 3], ref)) ? 1 : 0;
        mask[i] = m;
        passed += m;
    }
    return passed;
}
Work::AlphaTestFn PickAlphaTest(DWORD func)
{
    switch (func) {
    case D3DCMP_NEVER: return AlphaTest<D3DCMP_NEVER>;
    case D3DCMP_LESS: return AlphaTest<D3DCMP_LESS>;
    case D3DCMP_EQUAL: return AlphaTest<D3DCMP_EQUAL>;
    case D3DCMP_LESSEQUAL: return AlphaTest<D3DCMP_LESSEQUAL>;
    case D3DCMP_GREATER: return AlphaTest<D3DCMP_GREATER>;
    case D3DCMP_NOTEQUAL: return AlphaTest<D3DCMP_NOTEQUAL>;
    case D3DCMP_GREATEREQUAL: return AlphaTest<D3DCMP_GREATEREQUAL>;
    default: return AlphaTest<D3DCMP_ALWAYS>;
    }
}

// ---------------------------------------------------------------- targets
enum { kTarget565, kTarget555, kTarget888, kTargetX888, kTargetA888 };

template <int Format>
void ReadTarget(const uint8_t* row, uint8_t* out, int n)
{
    int i = 0;
    if (Format == kTargetX888 || Format == kTargetA888) {
        const __m128i alpha = _mm_set1_epi32(Format == kTargetX888 ? static_cast<int>(0xFF000000u) : 0);
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4),
                             _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i * 4)), alpha));
    }
    for (; i < n; ++i) {
        uint8_t* o = out + i * 4;
        if (Format == kTarget565 || Format == kTarget555) {
            uint16_t p;
            std::memcpy(&p, row + i * 2, 2);
            int r, g, b;
            if (Format == kTarget565) {
                r = (p >> 11) & 31;
                g = (p >> 5) & 63;
                b = p & 31;
                o[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
            } else {
                r = (p >> 10) & 31;
                g = (p >> 5) & 31;
                b = p & 31;
                o[1] = static_cast<uint8_t>((g << 3) | (g >> 2));
            }
            o[0] = static_cast<uint8_t>((b << 3) | (b >> 2));
            o[2] = static_cast<uint8_t>((r << 3) | (r >> 2));
            o[3] = 255;
        } else if (Format == kTarget888) {
            o[0] = row[i * 3];
            o[1] = row[i * 3 + 1];
            o[2] = row[i * 3 + 2];
            o[3] = 255;
        } else {
            std::memcpy(o, row + i * 4, 4);
            if (Format == kTargetX888) o[3] = 255;
        }
    }
}
template <int Format>
void WriteTarget(uint8_t* row, const uint8_t* colour, const uint8_t* mask, int n)
{
    int i = 0;
    if (Format == kTargetX888 || Format == kTargetA888) {
        const __m128i alpha = _mm_set1_epi32(Format == kTargetX888 ? static_cast<int>(0xFF000000u) : 0);
        for (; i + 4 <= n; i += 4) {
            const __m128i m = LaneMask4(mask + i);
            const __m128i c = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + i * 4)), alpha);
            __m128i* at = reinterpret_cast<__m128i*>(row + i * 4);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(m, c), _mm_andnot_si128(m, _mm_loadu_si128(at))));
        }
    }
    for (; i < n; ++i) {
        if (!mask[i]) continue;
        const uint8_t* c = colour + i * 4;
        if (Format == kTarget565) {
            uint16_t p = static_cast<uint16_t>(((c[2] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[0] >> 3));
            std::memcpy(row + i * 2, &p, 2);
        } else if (Format == kTarget555) {
            uint16_t p = static_cast<uint16_t>(((c[2] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[0] >> 3));
            std::memcpy(row + i * 2, &p, 2);
        } else if (Format == kTarget888) {
            row[i * 3] = c[0];
            row[i * 3 + 1] = c[1];
            row[i * 3 + 2] = c[2];
        } else if (Format == kTargetX888) {
            uint32_t p;
            std::memcpy(&p, c, 4);
            p |= 0xFF000000u;
            std::memcpy(row + i * 4, &p, 4);
        } else {
            std::memcpy(row + i * 4, c, 4);
        }
    }
}

// ---------------------------------------------------------------- dithering
// The 4 x 4 ordered pattern, thresholds 0..15.
constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Each pixel's bytes to add for a target keeping the top bits of b g r.
void MakeDitherRows(Work& w, int blueBits, int greenBits, int redBits)
{
    const int bits[4] = {blueBits, greenBits, redBits, 8};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            for (int k = 0; k < 4; ++k)
                w.ditherRows[y][x * 4 + k] = static_cast<uint8_t>((kBayer[y][x & 3] << (8 - bits[k])) >> 4);
}

// Adds the pattern at (x, y) onwards to a run's colours, saturating.
void Dither(const Work& w, uint8_t* colour, int x, int y, int n)
{
    const uint8_t* row = w.ditherRows[y & 3] + (x & 3) * 4;
    const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(colour + i * 4);
        _mm_storeu_si128(at, _mm_adds_epu8(_mm_loadu_si128(at), add));
    }
    for (; i < n; ++i)
        for (int k = 0; k < 4; ++k) colour[i * 4 + k] = Sat(colour[i * 4 + k] + row[(i & 3) * 4 + k]);
}

// ---------------------------------------------------------------- blending
template <int Factor>
void BlendFactor(const uint8_t* s, const uint8_t* d, uint8_t* f, int n)
{
    // The factors that are a constant or a colour as it is: filled or copied.
    const size_t bytes = static_cast<size_t>(n) * 4;
    if (Factor == D3DBLEND_ZERO || Factor == D3DBLEND_ONE) {
        std::memset(f, Factor == D3DBLEND_ZERO ? 0 : 255, bytes);
        return;
    }
    if (Factor == D3DBLEND_SRCCOLOR || Factor == D3DBLEND_DESTCOLOR) {
        std::memcpy(f, Factor == D3DBLEND_SRCCOLOR ? s : d, bytes);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const uint8_t* sp = s + i * 4;
        const uint8_t* dp = d + i * 4;
        uint8_t* o = f + i * 4;
        for (int k = 0; k < 4; ++k) {
            int v;
            switch (Factor) {
            case D3DBLEND_ZERO: v = 0; break;
            case D3DBLEND_ONE: v = 255; break;
            case D3DBLEND_SRCCOLOR: v = sp[k]; break;
            case D3DBLEND_INVSRCCOLOR: v = 255 - sp[k]; break;
            case D3DBLEND_SRCALPHA: v = sp[3]; break;
            case D3DBLEND_INVSRCALPHA: v = 255 - sp[3]; break;
            case D3DBLEND_DESTALPHA: v = dp[3]; break;
            case D3DBLEND_INVDESTALPHA: v = 255 - dp[3]; break;
            case D3DBLEND_DESTCOLOR: v = dp[k]; break;
            case D3DBLEND_INVDESTCOLOR: v = 255 - dp[k]; break;
            case D3DBLEND_SRCALPHASAT: v = k == 3 ? 255 : (sp[3] < 255 - dp[3] ? sp[3] : 255 - dp[3]); break;
            default: v = 255; break;
            }
            o[k] = static_cast<uint8_t>(v);
        }
    }
}
Work::FactorFn PickFactor(DWORD factor)
{
    switch (factor) {
    case D3DBLEND_ZERO: return BlendFactor<D3DBLEND_ZERO>;
    case D3DBLEND_ONE: return BlendFactor<D3DBLEND_ONE>;
    case D3DBLEND_SRCCOLOR: return BlendFactor<D3DBLEND_SRCCOLOR>;
    case D3DBLEND_INVSRCCOLOR: return BlendFactor<D3DBLEND_INVSRCCOLOR>;
    case D3DBLEND_SRCALPHA: return BlendFactor<D3DBLEND_SRCALPHA>;
    case D3DBLEND_INVSRCALPHA: return BlendFactor<D3DBLEND_INVSRCALPHA>;
    case D3DBLEND_DESTALPHA: return BlendFactor<D3DBLEND_DESTALPHA>;
    case D3DBLEND_INVDESTALPHA: return BlendFactor<D3DBLEND_INVDESTALPHA>;
    case D3DBLEND_DESTCOLOR: return BlendFactor<D3DBLEND_DESTCOLOR>;
    case D3DBLEND_INVDESTCOLOR: return BlendFactor<D3DBLEND_INVDESTCOLOR>;
    case D3DBLEND_SRCALPHASAT: return BlendFactor<D3DBLEND_SRCALPHASAT>;
    default: return BlendFactor<D3DBLEND_ONE>;
    }
}
void BlendGeneric(const uint8_t* s, const uint8_t* d, const uint8_t* fs, const uint8_t* fd, uint8_t* out, int n)
{
    // Four pixels at a time: both products are bytes, so the saturating add
    // is Sat of their sum.
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    int i = 0;
    for (; i + 16 <= n * 4; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_adds_epu8(Mul8x16(load(s + i), load(fs + i)), Mul8x16(load(d + i), load(fd + i))));
    for (; i < n * 4; ++i) out[i] = Sat(Mul8(s[i], fs[i]) + Mul8(d[i], fd[i]));
}
// The common case, source alpha over the target: one pass, no factor buffers.
void BlendSrcAlpha(const uint8_t* s, const uint8_t* d, const uint8_t*, const uint8_t*, uint8_t* out, int n)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        __m128i src = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i * 4)), zero);
        __m128i dst = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i * 4)), zero);
        // Each pixel's alpha in its four lanes.
        __m128i a = _mm_shufflelo_epi16(_mm_shufflehi_epi16(src, 0xFF), 0xFF);
        __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(dst, _mm_sub_epi16(full, a))), half);
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * 4), _mm_packus_epi16(t, t));
    }
    for (int k = i * 4; k < n * 4; ++k) {
        int a = s[k | 3];
        out[k] = static_cast<uint8_t>(Mul8(s[k], a) + Mul8(d[k], 255 - a));
    }
}
void BlendAdd(const uint8_t* s, const uint8_t* d, const uint8_t*, const uint8_t*, uint8_t* out, int n)
{
    for (int i = 0; i < n * 4; ++i) out[i] = Sat(s[i] + d[i]);
}
}  // namespace

// ---------------------------------------------------------------- table fog
namespace {
// Fog from the eye depth of each pixel (w, the inverse of the interpolated 1/w).
// The linear table fog factor of pixel i of a run, one by one (end and
// 1 / (end - start) given).
inline uint8_t LinearFog(const Run& run, float end, float inv, int i)
{
    const float depth = 1.0f / (run.rhw + run.drhw * static_cast<float>(i));
    float f = (end - depth) * inv;
    f = f < 0 ? 0 : (f > 1 ? 1 : f);
    return static_cast<uint8_t>(f * 255.0f + 0.5f);
}

template <int Mode>
void TableFog(const Run& run, const Work& w, uint8_t* fog, int n)
{
    const float start = w.fogStart, end = w.fogEnd, density = w.fogDensity;
    const float inv = end != start ? 1.0f / (end - start) : 0.0f;
    int i = 0;
    if (Mode == D3DFOG_LINEAR && end != start) {
        // Four pixels at a time: (end - depth) / (end - start), depth = 1 / (1/w).
        const __m128 steps = _mm_set_ps(3, 2, 1, 0), scale = _mm_set1_ps(inv * 255.0f);
        for (; i + 4 <= n; i += 4) {
            const __m128 fi = _mm_add_ps(_mm_set1_ps(static_cast<float>(i)), steps);
            const __m128 depth = _mm_div_ps(_mm_set1_ps(1.0f), _mm_add_ps(_mm_set1_ps(run.rhw), _mm_mul_ps(_mm_set1_ps(run.drhw), fi)));
            __m128 f = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(end), depth), scale);
            f = _mm_min_ps(_mm_max_ps(f, _mm_setzero_ps()), _mm_set1_ps(255.0f));
            const __m128i b = _mm_cvtps_epi32(f);
            const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(b, b), _mm_setzero_si128());
            const int four = _mm_cvtsi128_si32(packed);
            std::memcpy(fog + i, &four, 4);
        }
    }
    for (; i < n; ++i) {
        if (Mode == D3DFOG_LINEAR && end != start) {
            fog[i] = LinearFog(run, end, inv, i);
            continue;
        }
        float depth = 1.0f / (run.rhw + run.drhw * static_cast<float>(i));
        float f;
        if (Mode == D3DFOG_LINEAR) {
            f = end != start ? (end - depth) * inv : (depth < end ? 1.0f : 0.0f);
        } else if (Mode == D3DFOG_EXP) {
            f = std::exp(-density * depth);
        } else {
            float t = density * depth;
            f = std::exp(-t * t);
        }
        f = f < 0 ? 0 : (f > 1 ? 1 : f);
        fog[i] = static_cast<uint8_t>(f * 255.0f + 0.5f);
    }
}
}  // namespace

// ---------------------------------------------------------------- whole runs
namespace {
// The first count lanes of v to out.
template <typename Lane>
inline void StoreFirst(uint8_t* out, __m128i v, int count)
{
    alignas(16) Lane part[16 / sizeof(Lane)];
    _mm_store_si128(reinterpret_cast<__m128i*>(part), v);
    std::memcpy(out, part, static_cast<size_t>(count) * sizeof(Lane));
}
// Mul8x8 in fewer steps: (t + (t >> 8)) >> 8 is (t x 257) >> 16 for every
// 16-bit t, one high multiply.
inline __m128i Div255Rounded(__m128i t)
{
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}
inline __m128i Mul8Short(__m128i x, __m128i y)
{
    return Div255Rounded(_mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128)));
}

// A run is drawn in two passes over groups of four pixels, everything
// between the Z test and the writes kept in registers: the same arithmetic
// as the steps one by one (partial groups at the end of a run included,
// their lanes past the run masked off).

// SpanDepth on a 24-bit buffer, four at a time (the values at most 0xFFFFFF,
// a NaN's 0x80000000 compared unsigned as ZTest does).
template <bool Less, bool ZWrite>
bool SpanDepth24(const Work& w, const Run& run, int16_t* lanes)
{
    const int n = run.n;
    uint8_t* zrow = w.zBits + static_cast<size_t>(run.y) * w.zPitch + static_cast<size_t>(run.x) * 3;
    const int room = w.targetWidth - run.x;
    const float z = run.z - w.zOffset, dz = run.dz, sc = static_cast<float>(w.zScale);
    const __m128 vz = _mm_set1_ps(z), vdz = _mm_set1_ps(dz), vs = _mm_set1_ps(sc), fzero = _mm_setzero_ps();
    const __m128 steps = _mm_set_ps(3, 2, 1, 0);
    const __m128i laneIndex = _mm_set_epi32(3, 2, 1, 0), sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i low24 = _mm_set1_epi32(0xFFFFFF);
    int any = 0;
    for (int i = 0; i < n; i += 4) {
        const __m128 v = _mm_mul_ps(_mm_add_ps(vz, _mm_mul_ps(vdz, _mm_add_ps(_mm_set1_ps(static_cast<float>(i)), steps))), vs);
        const __m128i zi = _mm_cvttps_epi32(_mm_min_ps(vs, _mm_max_ps(fzero, v)));
        const uint8_t* at = zrow + i * 3;
        __m128i d;
        if (i + 6 <= room) {
            // Sixteen bytes inside the row: the four values at bytes 0, 3, 6, 9.
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i ab = _mm_unpacklo_epi32(b, _mm_srli_si128(b, 3));
            const __m128i cd = _mm_unpacklo_epi32(_mm_srli_si128(b, 6), _mm_srli_si128(b, 9));
            d = _mm_and_si128(_mm_unpacklo_epi64(ab, cd), low24);
        } else {
            uint32_t v4[4] = {};
            for (int k = 0; k < 4 && i + k < n; ++k) v4[k] = ZRead<3>(at + k * 3);
            d = _mm_set_epi32(static_cast<int>(v4[3]), static_cast<int>(v4[2]), static_cast<int>(v4[1]), static_cast<int>(v4[0]));
        }
        const __m128i zu = _mm_xor_si128(zi, sign), du = _mm_xor_si128(d, sign);
        __m128i fail = _mm_cmpgt_epi32(zu, du);
        if (Less) fail = _mm_or_si128(fail, _mm_cmpeq_epi32(zu, du));
        const __m128i pass = _mm_andnot_si128(fail, _mm_cmpgt_epi32(_mm_set1_epi32(n - i), laneIndex));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(lanes + i), _mm_packs_epi32(pass, pass));
        const int bits = _mm_movemask_ps(_mm_castsi128_ps(pass));
        any |= bits;
        if (ZWrite && bits) {
            alignas(16) uint32_t values[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(values), zi);
            for (int k = 0; k < 4; ++k)
                if (bits & (1 << k)) ZStore<3>(zrow + (i + k) * 3, values[k]);
        }
    }
    return any != 0;
}

// The first pass: the Z values as ZValuesFast compared with the buffer,
// each lane's 16-bit pass mask into lanes and, with ZWrite, the values that pass
// written (the runs of a triangle share no pixel, and nothing between the
// passes reads Z); false when no pixel passes. A 24-bit buffer is compared
// in 32 bits, as ZTest and ZWrite do; with none (ZBytes 0) all pass.
template <bool Less, bool ZWrite, int ZBytes>
bool SpanDepth(const Work& w, const Run& run, int16_t* lanes)
{
    if (ZBytes == 0) {
        // No Z buffer: every pixel of the run passes.
        const int n = run.n;
        for (int i = 0; i < n; i += 4) {
            const __m128i pass = _mm_cmpgt_epi32(_mm_set1_epi32(n - i), _mm_set_epi32(3, 2, 1, 0));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(lanes + i), _mm_packs_epi32(pass, pass));
        }
        return n > 0;
    }
    if (ZBytes == 3) return SpanDepth24<Less, ZWrite>(w, run, lanes);
    const int n = run.n;
    uint8_t* zrow = w.zBits + static_cast<size_t>(run.y) * w.zPitch + static_cast<size_t>(run.x) * 2;
    const int room = w.targetWidth - run.x;  // pixels from the run's start to the row's end
    const float z = run.z - w.zOffset, dz = run.dz, sc = static_cast<float>(w.zScale);
    const __m128 vz = _mm_set1_ps(z), vdz = _mm_set1_ps(dz), vs = _mm_set1_ps(sc), fzero = _mm_setzero_ps();
    // (z + dz i) x scale within 0..scale, truncated (a NaN stays one, as there).
    auto values = [&](__m128 fi) {
        const __m128 v = _mm_mul_ps(_mm_add_ps(vz, _mm_mul_ps(vdz, fi)), vs);
        return _mm_cvttps_epi32(_mm_min_ps(vs, _mm_max_ps(fzero, v)));
    };
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi32(0x8000), bias16 = _mm_set1_epi16(-0x8000);
    int any = 0;
    int i = 0;
    // Eight at a time while more than four are left inside the row, in 16
    // bits less 0x8000 (signed compares order them); the value written is
    // the smaller of the two. Not when a value could be NaN (which passes in
    // 32 bits, below).
    if (std::fabs(z) < 1e30f && std::fabs(dz) < 1e30f) {
        const __m128i laneIndex = _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0), ones = _mm_cmpeq_epi16(zero, zero);
#ifdef __AVX2__
        __m256 fi8 = _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0);
        const __m256 vz8 = _mm256_set1_ps(z), vdz8 = _mm256_set1_ps(dz), vs8 = _mm256_set1_ps(sc);
        auto values8 = [&](__m256 fi) {
            const __m256 v = _mm256_mul_ps(_mm256_add_ps(vz8, _mm256_mul_ps(vdz8, fi)), vs8);
            return _mm256_cvttps_epi32(_mm256_min_ps(vs8, _mm256_max_ps(_mm256_setzero_ps(), v)));
        };
        // Sixteen at a time while more than eight are left inside the row,
        // in unsigned 16 bits (the values at most 0xFFFF): the smaller of
        // the two is both the test and the value written.
        {
            const __m256i ones16 = _mm256_set1_epi16(-1);
            const __m256i laneIndex16 = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            __m256i any16 = _mm256_setzero_si256();
            for (; i + 8 < n && i + 16 <= room; i += 16) {
                const __m256i za = values8(fi8), zb = values8(_mm256_add_ps(fi8, _mm256_set1_ps(8.0f)));
                fi8 = _mm256_add_ps(fi8, _mm256_set1_ps(16.0f));
                __m256i z16 = _mm256_permute4x64_epi64(_mm256_packus_epi32(za, zb), 0xD8);
                __m256i* at = reinterpret_cast<__m256i*>(zrow + i * 2);
                const __m256i d = _mm256_loadu_si256(at);
                __m256i inside = ones16;
                if (n - i < 16) {
                    // Lanes past the run: no pass, and the buffer's value kept
                    // (their Z raised to the top).
                    inside = _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<short>(n - i)), laneIndex16);
                    z16 = _mm256_or_si256(z16, _mm256_xor_si256(inside, ones16));
                }
                const __m256i least = _mm256_min_epu16(z16, d);
                // Less: fails where the buffer's value is the smaller or equal.
                const __m256i pass = Less ? _mm256_andnot_si256(_mm256_cmpeq_epi16(least, d), inside)
                                          : _mm256_and_si256(_mm256_cmpeq_epi16(least, z16), inside);
                if (ZWrite) _mm256_storeu_si256(at, least);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes + i), pass);
                any16 = _mm256_or_si256(any16, pass);
            }
            any |= _mm256_movemask_epi8(any16);
        }
#else
        __m128 fi = _mm_set_ps(3, 2, 1, 0);
#endif
        for (; i + 4 < n && i + 8 <= room; i += 8) {
#ifdef __AVX2__
            const __m256 v = _mm256_mul_ps(_mm256_add_ps(vz8, _mm256_mul_ps(vdz8, fi8)), vs8);
            const __m256i zi = _mm256_cvttps_epi32(_mm256_min_ps(vs8, _mm256_max_ps(_mm256_setzero_ps(), v)));
            fi8 = _mm256_add_ps(fi8, _mm256_set1_ps(8.0f));
            const __m128i za = _mm256_castsi256_si128(zi), zb = _mm256_extracti128_si256(zi, 1);
#else
            const __m128i za = values(fi), zb = values(_mm_add_ps(fi, _mm_set1_ps(4.0f)));
            fi = _mm_add_ps(fi, _mm_set1_ps(8.0f));
#endif
            __m128i z16 = _mm_packs_epi32(_mm_sub_epi32(za, bias), _mm_sub_epi32(zb, bias));
            __m128i* at = reinterpret_cast<__m128i*>(zrow + i * 2);
            const __m128i d = _mm_xor_si128(_mm_loadu_si128(at), bias16);
            __m128i fail = _mm_cmpgt_epi16(z16, d);
            if (Less) fail = _mm_or_si128(fail, _mm_cmpeq_epi16(z16, d));
            __m128i pass = _mm_xor_si128(fail, ones);
            if (n - i < 8) {
                // Lanes past the run: no pass, and the buffer's value kept
                // (their Z raised to the top).
                const __m128i inside = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(n - i)), laneIndex);
                pass = _mm_and_si128(pass, inside);
                z16 = _mm_max_epi16(z16, _mm_xor_si128(inside, _mm_set1_epi16(0x7FFF)));
            }
            if (ZWrite) _mm_storeu_si128(at, _mm_xor_si128(_mm_min_epi16(z16, d), bias16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + i), pass);
            any |= _mm_movemask_epi8(pass);
        }
    }
    // Four at a time in 32 bits.
    const __m128 steps = _mm_set_ps(3, 2, 1, 0);
    const __m128i laneIndex = _mm_set_epi32(3, 2, 1, 0);
    for (; i < n; i += 4) {
        const __m128i zi = values(_mm_add_ps(_mm_set1_ps(static_cast<float>(i)), steps));
        const bool whole = i + 4 <= room;
        __m128i d;
        if (whole) {
            d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(zrow + i * 2));
        } else {
            // The last pixels of the row, read one by one.
            uint16_t z0, z1 = 0, z2 = 0;
            std::memcpy(&z0, zrow + i * 2, 2);
            if (n - i > 1) std::memcpy(&z1, zrow + i * 2 + 2, 2);
            if (n - i > 2) std::memcpy(&z2, zrow + i * 2 + 4, 2);
            d = _mm_set_epi16(0, 0, 0, 0, 0, static_cast<short>(z2), static_cast<short>(z1), static_cast<short>(z0));
        }
        d = _mm_unpacklo_epi16(d, zero);
        __m128i fail = _mm_cmpgt_epi32(zi, d);
        if (Less) fail = _mm_or_si128(fail, _mm_cmpeq_epi32(zi, d));
        const __m128i inside = _mm_cmpgt_epi32(_mm_set1_epi32(n - i), laneIndex);
        const __m128i pass = _mm_andnot_si128(fail, inside);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(lanes + i), _mm_packs_epi32(pass, pass));
        any |= _mm_movemask_epi8(pass);
        if (ZWrite) {
            // The values (at most 0xFFFF) packed to 16 bits, the buffer's kept where masked off.
            const __m128i kept = _mm_or_si128(_mm_and_si128(pass, zi), _mm_andnot_si128(pass, d));
            const __m128i z16 = _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(kept, bias), zero), bias16);
            if (whole) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(zrow + i * 2), z16);
            } else {
                alignas(16) uint16_t part[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(part), z16);
                std::memcpy(zrow + i * 2, part, static_cast<size_t>(n - i) * 2);
            }
        }
    }
    return any != 0;
}

// Four pixels of a 16-bit target (in the low 64 bits) as ReadTarget makes
// them, each channel in a 16-bit lane, two pixels to a register (the alpha
// lanes 255).
template <int Target>
inline void Widen16(__m128i p, __m128i& lo, __m128i& hi)
{
    const __m128i five = _mm_set1_epi16(31);
    const bool g6 = Target == kTarget565;
    const __m128i b = _mm_and_si128(p, five);
    const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), _mm_set1_epi16(g6 ? 63 : 31));
    const __m128i r = _mm_and_si128(_mm_srli_epi16(p, g6 ? 11 : 10), five);
    const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
    const __m128i g8 = g6 ? _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4))
                          : _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2));
    const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
    const __m128i bg = _mm_unpacklo_epi16(b8, g8), ra = _mm_unpacklo_epi16(r8, _mm_set1_epi16(255));
    lo = _mm_unpacklo_epi32(bg, ra);
    hi = _mm_unpackhi_epi32(bg, ra);
}
// Four b g r a pixels as WriteTarget packs them to 16 bits (in the low 64 bits).
template <int Target>
inline __m128i Narrow16(__m128i c)
{
    if (Target == kTarget565) {
        const __m128i p = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(c, 3), _mm_set1_epi32(0x1F)),
                                                    _mm_and_si128(_mm_srli_epi32(c, 5), _mm_set1_epi32(0x7E0))),
                                       _mm_and_si128(_mm_srli_epi32(c, 8), _mm_set1_epi32(0xF800)));
        // Signed 16 bits, so that the pack keeps them.
        const __m128i s = _mm_srai_epi32(_mm_slli_epi32(p, 16), 16);
        return _mm_packs_epi32(s, s);
    }
    const __m128i p = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(c, 3), _mm_set1_epi32(0x1F)),
                                                _mm_and_si128(_mm_srli_epi32(c, 6), _mm_set1_epi32(0x3E0))),
                                   _mm_and_si128(_mm_srli_epi32(c, 9), _mm_set1_epi32(0x7C00)));
    return _mm_packs_epi32(p, p);
}

// As BlendSrcAlpha, four pixels' channels widened to 16 bits, two pixels to
// a register (the target's alpha, when it has none, only reaches the alpha
// lanes).
inline __m128i BlendOver(__m128i src, __m128i dst)
{
    const __m128i full = _mm_set1_epi16(255);
    const __m128i al = _mm_shufflelo_epi16(_mm_shufflehi_epi16(src, 0xFF), 0xFF);
    return Div255Rounded(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(src, al), _mm_mullo_epi16(dst, _mm_xor_si128(al, full))),
                                       _mm_set1_epi16(128)));
}
#ifdef __AVX2__
// Mul8 in each 16-bit lane, (t + (t >> 8)) >> 8 being (t x 257) >> 16 for every 16-bit t.
inline __m256i Mul8Short8(__m256i x, __m256i y)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
// Mul8 of eight pixels' bytes.
inline __m256i Mul8Bytes8(__m256i x, __m256i y)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(Mul8Short8(_mm256_unpacklo_epi8(x, zero), _mm256_unpacklo_epi8(y, zero)),
                               Mul8Short8(_mm256_unpackhi_epi8(x, zero), _mm256_unpackhi_epi8(y, zero)));
}
// ApplyFog of eight pixels by their factors (each pixel's twice in the
// low four 16-bit lanes of each 128-bit half, as packed from 32 bits), the
// fog colour widened in each half; alpha kept.
inline __m256i Fog8(__m256i colour, __m256i pairs, __m256i fogc8)
{
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    auto mix = [&](__m256i c, __m256i fv) {
        const __m256i r = _mm256_add_epi16(Mul8Short8(c, fv), Mul8Short8(fogc8, _mm256_sub_epi16(full, fv)));
        return _mm256_blend_epi16(r, c, 0x88);
    };
    return _mm256_packus_epi16(mix(_mm256_unpacklo_epi8(colour, zero), _mm256_unpacklo_epi32(pairs, pairs)),
                               mix(_mm256_unpackhi_epi8(colour, zero), _mm256_unpackhi_epi32(pairs, pairs)));
}
// Source alpha over the target for eight 32-bit pixels: s a + d (255 - a)
// + 128 with each source byte beside its target byte: as signed bytes less
// 128 (s' = s - 128, d' = d - 128) one multiply-add gives s' a + d' (255 -
// a), within 16 bits, and adding 32768 (128 x 255 + 128) the sum. (The
// target's alpha, when it has none, only reaches the alpha byte.)
inline __m256i BlendOver8(__m256i colour, __m256i old)
{
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i src = _mm256_xor_si256(colour, flip);
    const __m256i dst = _mm256_xor_si256(old, flip);
    // Each pixel's a and 255 - a beside each other, four times.
    const __m256i spreadLo = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3, 3, 3, 3, 3, 3, 3, 7, 7,
                                              7, 7, 7, 7, 7, 7);
    const __m256i spreadHi = _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15, 11, 11, 11,
                                              11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
    const __m256i inverse = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i wlo = _mm256_xor_si256(_mm256_shuffle_epi8(colour, spreadLo), inverse);
    const __m256i whi = _mm256_xor_si256(_mm256_shuffle_epi8(colour, spreadHi), inverse);
    const __m256i bias = _mm256_set1_epi16(static_cast<short>(0x8000)), by257 = _mm256_set1_epi16(257);
    const __m256i lo = _mm256_add_epi16(_mm256_maddubs_epi16(wlo, _mm256_unpacklo_epi8(src, dst)), bias);
    const __m256i hi = _mm256_add_epi16(_mm256_maddubs_epi16(whi, _mm256_unpackhi_epi8(src, dst)), bias);
    return _mm256_packus_epi16(_mm256_mulhi_epu16(lo, by257), _mm256_mulhi_epu16(hi, by257));
}
#endif

// The second pass: the colours of the lanes that passed, from the texels
// sampled from slot on in the stages' buffers, written to a target of the
// given layout. On a 16-bit one the last group of a run repeats what the
// steps do past their groups of four: TableFog's factors one by one, and
// BlendSrcAlpha's last pixel of an odd run rounded in two parts.
template <int Textures, bool Fog, bool Blend, int Target>
void SpanColour(Work& w, const Run& run, const int16_t* lanes, int slot)
{
    constexpr bool KeepAlpha = Target == kTargetA888;
    constexpr bool Bits16 = Target == kTarget565 || Target == kTarget555;
    const int n = run.n;
    uint8_t* row = w.targetBits + static_cast<size_t>(run.y) * w.targetPitch + static_cast<size_t>(run.x) * (Bits16 ? 2 : 4);
    const int room = w.targetWidth - run.x;  // pixels from the run's start to the row's end
    const uint8_t* texel0 = w.texel[0] + slot * 4;
    const uint8_t* texel1 = w.texel[1] + slot * 4;
    const __m128i zero = _mm_setzero_si128();
    const __m128 steps = _mm_set_ps(3, 2, 1, 0);

    // Diffuse as Interpolate, the four channels' start and step converted at once.
    const __m128 start = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(run.diffuse), _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128 fixed = _mm_set1_ps(65536.0f);
    const __m128i delta = _mm_cvttps_epi32(_mm_mul_ps(_mm_loadu_ps(run.ddiffuse), fixed));
    const __m128i delta2 = _mm_add_epi32(delta, delta), delta4 = _mm_add_epi32(delta2, delta2);
    __m128i v0 = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(start, fixed), _mm_set1_ps(32768.0f)));
    __m128i v1 = _mm_add_epi32(v0, delta), v2 = _mm_add_epi32(v0, delta2), v3 = _mm_add_epi32(v1, delta2);

    // Fog as TableFog and ApplyFog.
    const float fogInv = w.fogEnd != w.fogStart ? 1.0f / (w.fogEnd - w.fogStart) : 0.0f;
    const __m128 fogScale = _mm_set1_ps(fogInv * 255.0f), fogEnd = _mm_set1_ps(w.fogEnd);
    const __m128 vrhw = _mm_set1_ps(run.rhw), vdrhw = _mm_set1_ps(run.drhw);
    // The factors of four pixels, at fi along the run.
    auto fogFactors = [&](__m128 fi) {
        const __m128 depth = _mm_div_ps(_mm_set1_ps(1.0f), _mm_add_ps(vrhw, _mm_mul_ps(vdrhw, fi)));
        __m128 f = _mm_mul_ps(_mm_sub_ps(fogEnd, depth), fogScale);
        f = _mm_min_ps(_mm_max_ps(f, _mm_setzero_ps()), _mm_set1_ps(255.0f));
        return _mm_cvtps_epi32(f);
    };
    // A run of one factor: that of the first pixel, made here (its first
    // group may have no pixel to draw). So is a run of one depth, and one
    // whose 1/w stays above 0 and whose ends have the same factor: each step
    // (a product, a sum, a quotient, a rounding) keeps the order of its
    // input, so the pixels between have it too.
    bool oneFactor = run.drhw == 0;
    __m128i flatPairs = _mm_setzero_si128();
    if (Fog) {
        if (oneFactor) {
            const __m128i f32 = fogFactors(steps);
            const __m128i f16 = _mm_packs_epi32(f32, f32);
            flatPairs = _mm_unpacklo_epi16(f16, f16);
        } else {
            const __m128 ends = _mm_set_ps(0, 0, static_cast<float>(n - 1), 0);
            const __m128 inv = _mm_add_ps(vrhw, _mm_mul_ps(vdrhw, ends));
            const __m128i f32 = fogFactors(ends);
            const int first = _mm_cvtsi128_si32(f32), last = _mm_cvtsi128_si32(_mm_srli_si128(f32, 4));
            if ((_mm_movemask_ps(_mm_cmpgt_ps(inv, _mm_setzero_ps())) & 3) == 3 && first == last) {
                oneFactor = true;
                flatPairs = _mm_set1_epi16(static_cast<short>(first));
            }
        }
    }
    int fcBits;
    std::memcpy(&fcBits, w.fogColour, 4);
    const __m128i fogc = _mm_unpacklo_epi8(_mm_set1_epi32(fcBits), zero);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i keepAlpha = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);

    // Fog factors of two pixels to a register, 255 in the alpha lanes (which
    // the fog leaves as they are: x 255 / 255 is x and the fog's part 0),
    // and the fog colour's part. A run of one factor at 255 is left
    // as it is, and at 0 takes the fog colour.
    enum { kFogNone, kFogFull, kFogFlat, kFogEach };
    int fogMode = kFogNone;
    const __m128i alphaFull = _mm_and_si128(keepAlpha, full);
    __m128i fogFlat = zero, fogPartFlat = zero;
    if (Fog) {
        if (!oneFactor) {
            fogMode = kFogEach;
        } else {
            const int factor = _mm_cvtsi128_si32(flatPairs) & 0xFFFF;
            fogMode = factor == 255 ? kFogNone : (factor == 0 ? kFogFull : kFogFlat);
            fogFlat = _mm_or_si128(flatPairs, alphaFull);
            fogPartFlat = Mul8Short(fogc, _mm_sub_epi16(full, fogFlat));
        }
    }
    const __m128i fogRgb = _mm_andnot_si128(keepAlpha, fogc);
    // What Dither adds to each group (the groups start at multiples of four).
    const __m128i dither = Bits16 && w.dither ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                                    w.ditherRows[run.y & 3] + (run.x & 3) * 4))
                                              : zero;

    const bool varying = _mm_movemask_epi8(_mm_cmpeq_epi32(delta, zero)) != 0xFFFF;
    int i = 0;
#ifdef __AVX2__
    // Eight pixels at a time inside the row, each channel in 16 bits: the
    // pixels 0, 1 | 4, 5 of a step in one register and 2, 3 | 6, 7 in
    // another, as the bytes widen within their 128-bit lanes. The diffuse
    // is kept as its 16.16 values' high and low halves (the low less
    // 0x8000, a signed compare finding the carry), as the groups below do.
    if (!Bits16 && 4 < n && 8 <= room) {
        const __m128i bias16 = _mm_set1_epi16(-0x8000);
        auto high = [](__m128i a, __m128i b) { return _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16)); };
        auto low = [&](__m128i a, __m128i b) {
            return _mm_xor_si128(bias16, _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                                                         _mm_srai_epi32(_mm_slli_epi32(b, 16), 16)));
        };
        const __m128i v4 = _mm_add_epi32(v0, delta4), v5 = _mm_add_epi32(v1, delta4), v6 = _mm_add_epi32(v2, delta4),
                      v7 = _mm_add_epi32(v3, delta4);
        const __m128i delta8 = _mm_add_epi32(delta4, delta4);
        const __m256i dh = _mm256_broadcastsi128_si256(high(delta8, delta8));
        const __m256i dl = _mm256_broadcastsi128_si256(_mm_xor_si128(low(delta8, delta8), bias16));
        const __m256i zero8 = _mm256_setzero_si256(), full8 = _mm256_set1_epi16(255);
        const __m256i alphaFull8 = _mm256_set1_epi64x(static_cast<long long>(0x00FF000000000000ull));
        const __m256i keepAlpha8 = _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull));
        const __m256i fogc8 = _mm256_broadcastsi128_si256(fogc);
        const __m256i fogFlat8 = _mm256_broadcastsi128_si256(fogFlat), fogPart8 = _mm256_broadcastsi128_si256(fogPartFlat);
        const __m256i fogRgb8 = _mm256_broadcastsi128_si256(fogRgb);
        const __m256i alphaBits8 = _mm256_set1_epi32(KeepAlpha ? 0 : static_cast<int>(0xFF000000u));
        const __m256 steps8 = _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0);
        // Every lane of the steps inside the run passed: no mask to read
        // (the lanes past a run are 0).
        bool all;
        {
            const int whole = std::min(n, room) & ~7;
            __m256i m = _mm256_set1_epi16(-1);
            int k = 0;
            for (; k + 16 <= whole; k += 16)
                m = _mm256_and_si256(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + k)));
            all = _mm256_movemask_epi8(m) == -1;
            if (k < whole) all = all && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + k))) == 0xFFFF;
        }
        // Source alpha over the target in 16 bits, as BlendOver.
        const __m256i spreadAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                                     6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
        const __m256i round8 = _mm256_set1_epi16(128), by257 = _mm256_set1_epi16(257);
        auto over = [&](__m256i src, __m256i dst) {
            const __m256i a = _mm256_shuffle_epi8(src, spreadAlpha);
            const __m256i t = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(src, a), round8),
                                               _mm256_mullo_epi16(dst, _mm256_xor_si256(a, full8)));
            return _mm256_mulhi_epu16(t, by257);
        };
        auto product = [&](__m256i x, __m256i y) {
            return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, y), round8), by257);
        };
        auto loop = [&](auto fogKind, auto varyingKind, auto allKind) {
            constexpr int kFog = decltype(fogKind)::value;
            constexpr bool kVarying = decltype(varyingKind)::value, kAll = decltype(allKind)::value;
            __m256i hLo = _mm256_set_m128i(high(v4, v5), high(v0, v1)), hHi = _mm256_set_m128i(high(v6, v7), high(v2, v3));
            __m256i lLo = _mm256_set_m128i(low(v4, v5), low(v0, v1)), lHi = _mm256_set_m128i(low(v6, v7), low(v2, v3));
            auto next = [&](__m256i& h, __m256i& l) {
                const __m256i sum = _mm256_add_epi16(l, dl);
                h = _mm256_sub_epi16(_mm256_add_epi16(h, dh), _mm256_cmpgt_epi16(l, sum));
                l = sum;
            };
            auto channels = [&](__m256i h) { return _mm256_min_epi16(_mm256_max_epi16(h, zero8), full8); };
            const __m256i flatLo = channels(hLo), flatHi = channels(hHi);
            for (; i + 4 < n && i + 8 <= room; i += 8) {
                __m256i cLo = flatLo, cHi = flatHi;
                if (kVarying) {
                    cLo = channels(hLo);
                    cHi = channels(hHi);
                    next(hLo, lLo);
                    next(hHi, lHi);
                }
                int mm = 0xFFFF;
                __m128i m = _mm_setzero_si128();
                if (!kAll || i + 8 > n) {
                    m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + i));
                    mm = _mm_movemask_epi8(m);
                    if (mm == 0) continue;
                }
                for (int s = 0; s < Textures; ++s) {
                    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>((s ? texel1 : texel0) + i * 4));
                    cLo = product(_mm256_unpacklo_epi8(t, zero8), cLo);
                    cHi = product(_mm256_unpackhi_epi8(t, zero8), cHi);
                }
                if (kFog == kFogFull) {
                    cLo = _mm256_or_si256(_mm256_and_si256(cLo, keepAlpha8), fogRgb8);
                    cHi = _mm256_or_si256(_mm256_and_si256(cHi, keepAlpha8), fogRgb8);
                } else if (kFog == kFogFlat) {
                    cLo = _mm256_add_epi16(product(cLo, fogFlat8), fogPart8);
                    cHi = _mm256_add_epi16(product(cHi, fogFlat8), fogPart8);
                } else if (kFog == kFogEach) {
                    const __m256 fi = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(i)), steps8);
                    const __m256 depth = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_add_ps(_mm256_set1_ps(run.rhw),
                                                                                           _mm256_mul_ps(_mm256_set1_ps(run.drhw), fi)));
                    __m256 f = _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(w.fogEnd), depth), _mm256_set1_ps(fogInv * 255.0f));
                    f = _mm256_min_ps(_mm256_max_ps(f, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
                    const __m256i f32 = _mm256_cvtps_epi32(f);
                    const __m256i f16 = _mm256_packs_epi32(f32, f32);
                    const __m256i pairs = _mm256_unpacklo_epi16(f16, f16);
                    const __m256i fLo = _mm256_or_si256(_mm256_unpacklo_epi32(pairs, pairs), alphaFull8);
                    const __m256i fHi = _mm256_or_si256(_mm256_unpackhi_epi32(pairs, pairs), alphaFull8);
                    cLo = _mm256_add_epi16(product(cLo, fLo), product(fogc8, _mm256_sub_epi16(full8, fLo)));
                    cHi = _mm256_add_epi16(product(cHi, fHi), product(fogc8, _mm256_sub_epi16(full8, fHi)));
                }
                __m256i* at = reinterpret_cast<__m256i*>(row + i * 4);
                if (Blend) {
                    // (The fog's sums are within 0..255 here: c f / 255 + g (255 - f) / 255, each rounded.)
                    const __m256i old = _mm256_loadu_si256(at);
                    cLo = over(cLo, _mm256_unpacklo_epi8(old, zero8));
                    cHi = over(cHi, _mm256_unpackhi_epi8(old, zero8));
                }
                __m256i colour = _mm256_or_si256(_mm256_packus_epi16(cLo, cHi), alphaBits8);
                if (mm != 0xFFFF) colour = _mm256_blendv_epi8(_mm256_loadu_si256(at), colour, _mm256_cvtepi16_epi32(m));
                _mm256_storeu_si256(at, colour);
            }
        };
        using True = std::integral_constant<bool, true>;
        using False = std::integral_constant<bool, false>;
        auto pick = [&](auto fogKind) {
            auto withAll = [&](auto varyingKind) {
                if (all) loop(fogKind, varyingKind, True());
                else loop(fogKind, varyingKind, False());
            };
            if (varying) withAll(True());
            else withAll(False());
        };
        switch (Fog ? fogMode : kFogNone) {
        case kFogFull: pick(std::integral_constant<int, kFogFull>()); break;
        case kFogFlat: pick(std::integral_constant<int, kFogFlat>()); break;
        case kFogEach: pick(std::integral_constant<int, kFogEach>()); break;
        default: pick(std::integral_constant<int, kFogNone>()); break;
        }
        // The diffuse where the groups below go on.
        const __m128i at = _mm_mullo_epi32(_mm_set1_epi32(i), delta);
        v0 = _mm_add_epi32(v0, at);
        v1 = _mm_add_epi32(v1, at);
        v2 = _mm_add_epi32(v2, at);
        v3 = _mm_add_epi32(v3, at);
    }
#endif
    if (i >= n) return;
    // Four pixels at a time, each channel in 16 bits, two pixels to a
    // register (every value within 0..255 from the first step to the last).
    // The diffuse's 16.16 values kept as their high and low halves (the low
    // less 0x8000, so that a signed compare finds the carry); the channels
    // are the high halves within 0..255, made only for a group to be drawn.
    const __m128i bias16 = _mm_set1_epi16(-0x8000);
    auto high = [](__m128i a, __m128i b) { return _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16)); };
    auto low = [&](__m128i a, __m128i b) {
        return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
    };
    __m128i h01 = high(v0, v1), h23 = high(v2, v3);
    __m128i l01 = _mm_xor_si128(low(v0, v1), bias16), l23 = _mm_xor_si128(low(v2, v3), bias16);
    const __m128i dh = high(delta4, delta4), dl = low(delta4, delta4);
    auto next = [&](__m128i& h, __m128i& l) {
        const __m128i sum = _mm_add_epi16(l, dl);
        h = _mm_sub_epi16(_mm_add_epi16(h, dh), _mm_cmpgt_epi16(l, sum));
        l = sum;
    };
    auto channels = [&](__m128i h) { return _mm_min_epi16(_mm_max_epi16(h, zero), full); };

    auto groups = [&](auto fogKind, auto varyingKind) {
        constexpr int kFog = decltype(fogKind)::value;
        constexpr bool kVarying = decltype(varyingKind)::value;
        const __m128i lo = channels(h01), hi = channels(h23);
        // The fog's constants as values of their own here (kept in registers).
        const __m128i fogFactor = fogFlat, fogPart = fogPartFlat, fogColour = fogRgb;
        // One group; whole: the four pixels inside the row, read and
        // written at once (those past the run kept by the mask).
        auto group = [&](ptrdiff_t at, bool whole) {
            const __m128i a = h01, b = h23;
            if (kVarying) {
                next(h01, l01);
                next(h23, l23);
            }
            const __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes + at));
            const int mm = _mm_movemask_epi8(m);
            if (mm == 0) return;
            __m128i clo = lo, chi = hi;
            if (kVarying) {
                const __m128i c = _mm_packus_epi16(a, b);
                clo = _mm_unpacklo_epi8(c, zero);
                chi = _mm_unpackhi_epi8(c, zero);
            }
            for (int s = 0; s < Textures; ++s) {
                const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>((s ? texel1 : texel0) + at * 4));
                clo = Mul8Short(_mm_unpacklo_epi8(t, zero), clo);
                chi = Mul8Short(_mm_unpackhi_epi8(t, zero), chi);
            }
            if (Bits16 && Fog && at + 4 > n) {
                // As TableFog past its groups of four (whatever the run's
                // other factors).
                int f[4] = {255, 255, 255, 255};
                for (int j = 0; j < 4 && at + j < n; ++j) f[j] = LinearFog(run, w.fogEnd, fogInv, at + j);
                const __m128i fogLo = _mm_set_epi16(255, f[1], f[1], f[1], 255, f[0], f[0], f[0]);
                const __m128i fogHi = _mm_set_epi16(255, f[3], f[3], f[3], 255, f[2], f[2], f[2]);
                clo = _mm_add_epi16(Mul8Short(clo, fogLo), Mul8Short(fogc, _mm_sub_epi16(full, fogLo)));
                chi = _mm_add_epi16(Mul8Short(chi, fogHi), Mul8Short(fogc, _mm_sub_epi16(full, fogHi)));
            } else if (kFog == kFogFull) {
                clo = _mm_or_si128(_mm_and_si128(clo, keepAlpha), fogColour);
                chi = _mm_or_si128(_mm_and_si128(chi, keepAlpha), fogColour);
            } else if (kFog == kFogFlat) {
                clo = _mm_add_epi16(Mul8Short(clo, fogFactor), fogPart);
                chi = _mm_add_epi16(Mul8Short(chi, fogFactor), fogPart);
            } else if (kFog == kFogEach) {
                const __m128i f32 = fogFactors(_mm_add_ps(_mm_set1_ps(static_cast<float>(at)), steps));
                const __m128i f16 = _mm_packs_epi32(f32, f32);
                const __m128i pairs = _mm_unpacklo_epi16(f16, f16);
                const __m128i fogLo = _mm_or_si128(_mm_unpacklo_epi32(pairs, pairs), alphaFull);
                const __m128i fogHi = _mm_or_si128(_mm_unpackhi_epi32(pairs, pairs), alphaFull);
                clo = _mm_add_epi16(Mul8Short(clo, fogLo), Mul8Short(fogc, _mm_sub_epi16(full, fogLo)));
                chi = _mm_add_epi16(Mul8Short(chi, fogHi), Mul8Short(fogc, _mm_sub_epi16(full, fogHi)));
            }
            // (The alpha lanes are set below or not written.)
            auto blend = [](__m128i src, __m128i dst) { return BlendOver(src, dst); };
            if constexpr (Bits16) {
                uint8_t* out = row + at * 2;
                __m128i old = zero;
                if (whole) {
                    if (Blend || mm != 0xFF) old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out));
                } else {
                    alignas(16) uint16_t part[8] = {};
                    std::memcpy(part, out, static_cast<size_t>(n - at) * 2);
                    old = _mm_load_si128(reinterpret_cast<const __m128i*>(part));
                }
                if (Blend) {
                    __m128i dlo, dhi;
                    Widen16<Target>(old, dlo, dhi);
                    const __m128i slo = clo, shi = chi;
                    clo = blend(slo, dlo);
                    chi = blend(shi, dhi);
                    if ((n & 1) && at + 4 > n) {
                        // The last pixel of an odd run, each part rounded.
                        alignas(16) int16_t sv[16], dv[16], ov[16];
                        _mm_store_si128(reinterpret_cast<__m128i*>(sv), slo);
                        _mm_store_si128(reinterpret_cast<__m128i*>(sv + 8), shi);
                        _mm_store_si128(reinterpret_cast<__m128i*>(dv), dlo);
                        _mm_store_si128(reinterpret_cast<__m128i*>(dv + 8), dhi);
                        _mm_store_si128(reinterpret_cast<__m128i*>(ov), clo);
                        _mm_store_si128(reinterpret_cast<__m128i*>(ov + 8), chi);
                        const int k = (n - 1 - static_cast<int>(at)) * 4;
                        const int alpha = sv[k + 3];
                        for (int c = 0; c < 4; ++c)
                            ov[k + c] = static_cast<int16_t>(Mul8(sv[k + c], alpha) + Mul8(dv[k + c], 255 - alpha));
                        clo = _mm_load_si128(reinterpret_cast<const __m128i*>(ov));
                        chi = _mm_load_si128(reinterpret_cast<const __m128i*>(ov + 8));
                    }
                }
                __m128i p = Narrow16<Target>(_mm_adds_epu8(_mm_packus_epi16(clo, chi), dither));
                if (mm != 0xFF) p = _mm_or_si128(_mm_and_si128(m, p), _mm_andnot_si128(m, old));
                if (whole) {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), p);
                } else {
                    StoreFirst<uint16_t>(out, p, n - at);
                }
                return;
            }
            uint8_t* out = row + at * 4;
            __m128i old = zero;
            if (whole) {
                if (Blend || mm != 0xFF) old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
            } else {
                uint32_t p0, p1 = 0, p2 = 0;
                std::memcpy(&p0, out, 4);
                if (n - at > 1) std::memcpy(&p1, out + 4, 4);
                if (n - at > 2) std::memcpy(&p2, out + 8, 4);
                old = _mm_set_epi32(0, static_cast<int>(p2), static_cast<int>(p1), static_cast<int>(p0));
            }
            if (Blend) {
                clo = blend(clo, _mm_unpacklo_epi8(old, zero));
                chi = blend(chi, _mm_unpackhi_epi8(old, zero));
            }
            __m128i colour = _mm_packus_epi16(clo, chi);
            if (!KeepAlpha) colour = _mm_or_si128(colour, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
            if (mm != 0xFF) {
                const __m128i m32 = _mm_unpacklo_epi16(m, m);
                colour = _mm_or_si128(_mm_and_si128(m32, colour), _mm_andnot_si128(m32, old));
            }
            if (whole) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), colour);
            } else {
                StoreFirst<uint32_t>(out, colour, n - at);
            }
        };
        // Whole groups, then the last pixels of the row.
        const int last = room - 4;
        ptrdiff_t at = i;
        for (; at < n && at <= last; at += 4) group(at, true);
        if (at < n) group(at, false);
    };
    using Varying = std::integral_constant<bool, true>;
    using Constant = std::integral_constant<bool, false>;
    auto pick = [&](auto fogKind) {
        if (varying) {
            groups(fogKind, Varying());
        } else {
            groups(fogKind, Constant());
        }
    };
    if constexpr (Fog) {
        switch (fogMode) {
        case kFogFull: pick(std::integral_constant<int, kFogFull>()); return;
        case kFogFlat: pick(std::integral_constant<int, kFogFlat>()); return;
        case kFogEach: pick(std::integral_constant<int, kFogEach>()); return;
        default: break;
        }
    }
    pick(std::integral_constant<int, kFogNone>());
}

// Runs of at most eight pixels with eight pixels of room in their row (the
// rows of a small triangle): each run's Z, then its colours, in one step of
// eight pixels, with what the runs of a triangle share (their steps, the
// buffers, the fog) set up once for all of them. The same arithmetic as
// SpanDepth's and SpanColour's eight at a time, which is that of their
// groups of four; the lanes past a run are masked off.
inline bool ShortRun(const Work& w, const Run& run)
{
    return run.n <= 8 && run.x + 8 <= w.targetWidth;
}

// The Z of short runs on a 16-bit buffer, as SpanDepth; Fits says whether a
// run's values are finite (else SpanDepth draws it).
template <bool Less, bool ZWrite>
class ShortDepth {
public:
    ShortDepth(const Work& w, const Run& first)
        : m_bits(w.zBits), m_pitch(w.zPitch), m_offset(w.zOffset), m_steps(std::fabs(first.dz) < 1e30f)
    {
        const float sc = static_cast<float>(w.zScale);
#ifdef __AVX2__
        m_dz = _mm256_mul_ps(_mm256_set1_ps(first.dz), _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0));
        m_scale = _mm256_set1_ps(sc);
#else
        m_dz0 = _mm_mul_ps(_mm_set1_ps(first.dz), _mm_set_ps(3, 2, 1, 0));
        m_dz1 = _mm_mul_ps(_mm_set1_ps(first.dz), _mm_set_ps(7, 6, 5, 4));
        m_scale = _mm_set1_ps(sc);
#endif
    }
    bool Fits(const Run& run) const { return m_steps && std::fabs(run.z - m_offset) < 1e30f; }
    // The run's pass masks into lanes (eight, 0 past the run); false when none passes.
    bool operator()(const Run& run, int16_t* lanes) const
    {
        const float z = run.z - m_offset;
#ifdef __AVX2__
        const __m256 v = _mm256_mul_ps(_mm256_add_ps(_mm256_set1_ps(z), m_dz), m_scale);
        const __m256i zi = _mm256_cvttps_epi32(_mm256_min_ps(m_scale, _mm256_max_ps(_mm256_setzero_ps(), v)));
        const __m128i za = _mm256_castsi256_si128(zi), zb = _mm256_extracti128_si256(zi, 1);
#else
        const __m128 vz = _mm_set1_ps(z), fzero = _mm_setzero_ps();
        const __m128i za = _mm_cvttps_epi32(_mm_min_ps(m_scale, _mm_max_ps(fzero, _mm_mul_ps(_mm_add_ps(vz, m_dz0), m_scale))));
        const __m128i zb = _mm_cvttps_epi32(_mm_min_ps(m_scale, _mm_max_ps(fzero, _mm_mul_ps(_mm_add_ps(vz, m_dz1), m_scale))));
#endif
        const __m128i bias = _mm_set1_epi32(0x8000), bias16 = _mm_set1_epi16(-0x8000);
        __m128i z16 = _mm_packs_epi32(_mm_sub_epi32(za, bias), _mm_sub_epi32(zb, bias));
        __m128i* at = reinterpret_cast<__m128i*>(m_bits + static_cast<size_t>(run.y) * m_pitch + static_cast<size_t>(run.x) * 2);
        const __m128i d = _mm_xor_si128(_mm_loadu_si128(at), bias16);
        __m128i fail = _mm_cmpgt_epi16(z16, d);
        if (Less) fail = _mm_or_si128(fail, _mm_cmpeq_epi16(z16, d));
        const __m128i inside = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(run.n)), _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0));
        const __m128i pass = _mm_andnot_si128(fail, inside);
        if (ZWrite) {
            // Past the run the buffer's value is kept (their Z raised to the top).
            z16 = _mm_max_epi16(z16, _mm_xor_si128(inside, _mm_set1_epi16(0x7FFF)));
            _mm_storeu_si128(at, _mm_xor_si128(_mm_min_epi16(z16, d), bias16));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), pass);
        return _mm_movemask_epi8(pass) != 0;
    }

private:
    uint8_t* m_bits;
    int m_pitch;
    float m_offset;
    bool m_steps;
#ifdef __AVX2__
    __m256 m_dz, m_scale;
#else
    __m128 m_dz0, m_dz1, m_scale;
#endif
};

// The colours of short runs on a 32-bit target, as SpanColour (the fog
// factor of each pixel: where SpanColour takes one for the whole run it is
// each pixel's too).
template <int Textures, bool Fog, bool Blend, int Target>
class ShortColour {
    static constexpr bool KeepAlpha = Target == kTargetA888;

public:
    ShortColour(const Work& w, const Run& first) : m_w(w)
    {
        const __m128i delta = _mm_cvttps_epi32(_mm_mul_ps(_mm_loadu_ps(first.ddiffuse), _mm_set1_ps(65536.0f)));
        m_delta = delta;
        m_delta2 = _mm_add_epi32(delta, delta);
        m_delta4 = _mm_add_epi32(m_delta2, m_delta2);
        const float fogInv = w.fogEnd != w.fogStart ? 1.0f / (w.fogEnd - w.fogStart) : 0.0f;
        int fcBits;
        std::memcpy(&fcBits, w.fogColour, 4);
        m_fogc = _mm_unpacklo_epi8(_mm_set1_epi32(fcBits), _mm_setzero_si128());
#ifdef __AVX2__
        m_drhw = _mm256_mul_ps(_mm256_set1_ps(first.drhw), _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0));
        m_fogEnd = _mm256_set1_ps(w.fogEnd);
        m_fogScale = _mm256_set1_ps(fogInv * 255.0f);
#else
        m_drhw0 = _mm_mul_ps(_mm_set1_ps(first.drhw), _mm_set_ps(3, 2, 1, 0));
        m_drhw1 = _mm_mul_ps(_mm_set1_ps(first.drhw), _mm_set_ps(7, 6, 5, 4));
        m_fogEnd = _mm_set1_ps(w.fogEnd);
        m_fogScale = _mm_set1_ps(fogInv * 255.0f);
#endif
    }
    // The run's pixels whose lanes passed, its texels from slot on.
    void operator()(const Run& run, const int16_t* lanes, int slot) const
    {
        const __m128i inside = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(run.n)), _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0));
        const __m128i m = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes)), inside);
        const int mm = _mm_movemask_epi8(m);
        if (mm == 0) return;
        const Work& w = m_w;
        uint8_t* row = w.targetBits + static_cast<size_t>(run.y) * w.targetPitch + static_cast<size_t>(run.x) * 4;
        const uint8_t* texel0 = w.texel[0] + slot * 4;
        const uint8_t* texel1 = w.texel[1] + slot * 4;
        const __m128 start = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(run.diffuse), _mm_setzero_ps()), _mm_set1_ps(255.0f));
        __m128i v0 = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(start, _mm_set1_ps(65536.0f)), _mm_set1_ps(32768.0f)));
        __m128i v1 = _mm_add_epi32(v0, m_delta), v2 = _mm_add_epi32(v0, m_delta2), v3 = _mm_add_epi32(v1, m_delta2);
        auto four = [&]() {
            const __m128i c = _mm_packus_epi16(_mm_packs_epi32(_mm_srai_epi32(v0, 16), _mm_srai_epi32(v1, 16)),
                                               _mm_packs_epi32(_mm_srai_epi32(v2, 16), _mm_srai_epi32(v3, 16)));
            v0 = _mm_add_epi32(v0, m_delta4);
            v1 = _mm_add_epi32(v1, m_delta4);
            v2 = _mm_add_epi32(v2, m_delta4);
            v3 = _mm_add_epi32(v3, m_delta4);
            return c;
        };
        const __m128i c0 = four(), c1 = four();
#ifdef __AVX2__
        __m256i colour = _mm256_set_m128i(c1, c0);
        if (Textures >= 1) colour = Mul8Bytes8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texel0)), colour);
        if (Textures >= 2) colour = Mul8Bytes8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texel1)), colour);
        if (Fog) {
            const __m256 depth = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_add_ps(_mm256_set1_ps(run.rhw), m_drhw));
            __m256 f = _mm256_mul_ps(_mm256_sub_ps(m_fogEnd, depth), m_fogScale);
            f = _mm256_min_ps(_mm256_max_ps(f, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
            const __m256i f32 = _mm256_cvtps_epi32(f);
            const __m256i f16 = _mm256_packs_epi32(f32, f32);
            colour = Fog8(colour, _mm256_unpacklo_epi16(f16, f16), _mm256_set_m128i(m_fogc, m_fogc));
        }
        __m256i* at = reinterpret_cast<__m256i*>(row);
        const __m256i old = _mm256_loadu_si256(at);
        if (Blend) colour = BlendOver8(colour, old);
        if (!KeepAlpha) colour = _mm256_or_si256(colour, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
        if (mm != 0xFFFF) colour = _mm256_blendv_epi8(old, colour, _mm256_cvtepi16_epi32(m));
        _mm256_storeu_si256(at, colour);
#else
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
        const __m128i alphaFull = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
        // Four pixels from at on: as SpanColour's groups.
        auto group = [&](int at, __m128i c, __m128i m4, __m128 drhw) {
            if (_mm_movemask_epi8(m4) == 0) return;
            __m128i clo = _mm_unpacklo_epi8(c, zero), chi = _mm_unpackhi_epi8(c, zero);
            for (int s = 0; s < Textures; ++s) {
                const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>((s ? texel1 : texel0) + at * 4));
                clo = Mul8Short(_mm_unpacklo_epi8(t, zero), clo);
                chi = Mul8Short(_mm_unpackhi_epi8(t, zero), chi);
            }
            if (Fog) {
                const __m128 depth = _mm_div_ps(_mm_set1_ps(1.0f), _mm_add_ps(_mm_set1_ps(run.rhw), drhw));
                __m128 f = _mm_mul_ps(_mm_sub_ps(m_fogEnd, depth), m_fogScale);
                f = _mm_min_ps(_mm_max_ps(f, _mm_setzero_ps()), _mm_set1_ps(255.0f));
                const __m128i f32 = _mm_cvtps_epi32(f);
                const __m128i f16 = _mm_packs_epi32(f32, f32);
                const __m128i pairs = _mm_unpacklo_epi16(f16, f16);
                const __m128i fogLo = _mm_or_si128(_mm_unpacklo_epi32(pairs, pairs), alphaFull);
                const __m128i fogHi = _mm_or_si128(_mm_unpackhi_epi32(pairs, pairs), alphaFull);
                clo = _mm_add_epi16(Mul8Short(clo, fogLo), Mul8Short(m_fogc, _mm_sub_epi16(full, fogLo)));
                chi = _mm_add_epi16(Mul8Short(chi, fogHi), Mul8Short(m_fogc, _mm_sub_epi16(full, fogHi)));
            }
            __m128i* out = reinterpret_cast<__m128i*>(row + at * 4);
            const __m128i old = _mm_loadu_si128(out);
            if (Blend) {
                clo = BlendOver(clo, _mm_unpacklo_epi8(old, zero));
                chi = BlendOver(chi, _mm_unpackhi_epi8(old, zero));
            }
            __m128i colour = _mm_packus_epi16(clo, chi);
            if (!KeepAlpha) colour = _mm_or_si128(colour, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
            colour = _mm_or_si128(_mm_and_si128(m4, colour), _mm_andnot_si128(m4, old));
            _mm_storeu_si128(out, colour);
        };
        group(0, c0, _mm_unpacklo_epi16(m, m), m_drhw0);
        group(4, c1, _mm_unpackhi_epi16(m, m), m_drhw1);
#endif
    }

private:
    const Work& m_w;
    __m128i m_delta, m_delta2, m_delta4, m_fogc;
#ifdef __AVX2__
    __m256 m_drhw, m_fogEnd, m_fogScale;
#else
    __m128 m_drhw0, m_drhw1, m_fogEnd, m_fogScale;
#endif
};

template <int Textures, bool Fog, bool Blend, int Target>
void Span(Work& w, const Run& run)
{
    alignas(16) int16_t lanes[K];
    if (!w.spanDepth(w, run, lanes)) return;
    for (int s = 0; s < Textures; ++s) SampleRun(w, s, run);
    SpanColour<Textures, Fog, Blend, Target>(w, run, lanes, 0);
}

// The Z pass over the runs of a triangle: each run's Z (those with a pixel
// to draw each at a slot of lanes that is a multiple of four), and where
// its texels go. Runs of up to shortRun pixels (the ends of neighbouring
// rows are that close) share groups of four; a longer one starts a group of
// its own, and so does the run after it.
template <bool Less, bool ZWrite, int ZBytes>
int RunsDepth(const Work& w, const Run* runs, int count, int shortRun, int16_t* lanes, const Run** live, int* slots,
              int* texels)
{
    constexpr bool kShortDepth = ZBytes == 2;
    const ShortDepth<Less, ZWrite> shortDepth(w, runs[0]);
    int drawn = 0, used = 0, packed = 0;
    bool alone = false;
    for (int r = 0; r < count; ++r) {
        const Run& run = runs[r];
        if (kShortDepth && ShortRun(w, run) && shortDepth.Fits(run)) {
            if (!shortDepth(run, lanes + used)) continue;
        } else if (!SpanDepth<Less, ZWrite, ZBytes>(w, run, lanes + used)) {
            continue;
        }
        const int n = run.n;
        if (alone || n > shortRun) packed = (packed + 3) & ~3;
        alone = n > shortRun;
        live[drawn] = &runs[r];
        slots[drawn] = used;
        texels[drawn++] = packed;
        used += (n + 3) & ~3;
        packed += n;
    }
    return drawn;
}

// Runs of one triangle: the Z pass first, the stages sampled for all of
// the runs drawn at once (their texels packed one run after the other, see
// SampleRuns), then the colours run by run.
template <int Textures, bool Fog, bool Blend, int Target>
void SpanRuns(Work& w, const Run* runs, int count)
{
    // Room for the eight lanes of a short run at the last slot.
    alignas(16) int16_t lanes[K + 8];
    const Run* live[Direct3DPixelPipeline::kBatchRuns];
    int slots[Direct3DPixelPipeline::kBatchRuns], texels[Direct3DPixelPipeline::kBatchRuns];
    constexpr bool kShortColour = Target == kTargetX888 || Target == kTargetA888;
    // Not on a 16-bit target, whose pixels are the steps' own: there each
    // run samples its own groups (a shared group takes the level of detail
    // of its first pixel).
    constexpr int kShortRun = Target == kTarget565 || Target == kTarget555 ? 0 : 8;
    const int drawn = w.runsDepth(w, runs, count, kShortRun, lanes, live, slots, texels);
    if (!drawn) return;
    for (int s = 0; s < Textures; ++s) {
        if (w.sampleRuns[s]) {
            w.sampleRuns[s](w.stages[s], live, texels, drawn, w);
        } else {
            // Run after run: the whole groups past a run's end are written
            // over by the next.
            for (int k = 0; k < drawn; ++k) w.sample[s](w.stages[s], *live[k], w, live[k]->n, texels[k]);
        }
    }
    const ShortColour<Textures, Fog, Blend, Target> shortColour(w, runs[0]);
    for (int k = 0; k < drawn; ++k) {
        if (kShortColour && ShortRun(w, *live[k])) shortColour(*live[k], lanes + slots[k], texels[k]);
        else SpanColour<Textures, Fog, Blend, Target>(w, *live[k], lanes + slots[k], texels[k]);
    }
}

// The whole-run routines for one run and for the runs of a triangle, and
// their Z pass.
struct Spans {
    Work::SpanFn one = nullptr;
    Work::RunsFn runs = nullptr;
    Work::SpanDepthFn depth = nullptr;
    Work::RunsDepthFn depthRuns = nullptr;
};
template <int Textures, bool Fog, bool Blend>
Spans PickSpanTarget(int kind)
{
    switch (kind) {
    case kTarget565: return {Span<Textures, Fog, Blend, kTarget565>, SpanRuns<Textures, Fog, Blend, kTarget565>};
    case kTarget555: return {Span<Textures, Fog, Blend, kTarget555>, SpanRuns<Textures, Fog, Blend, kTarget555>};
    case kTargetX888: return {Span<Textures, Fog, Blend, kTargetX888>, SpanRuns<Textures, Fog, Blend, kTargetX888>};
    default: return {Span<Textures, Fog, Blend, kTargetA888>, SpanRuns<Textures, Fog, Blend, kTargetA888>};
    }
}
template <int Textures>
Spans PickSpanRest(bool fog, bool blend, int kind)
{
    if (fog) return blend ? PickSpanTarget<Textures, true, true>(kind) : PickSpanTarget<Textures, true, false>(kind);
    return blend ? PickSpanTarget<Textures, false, true>(kind) : PickSpanTarget<Textures, false, false>(kind);
}
template <bool Less, bool ZWrite, int ZBytes>
void SetDepth(Spans& spans)
{
    spans.depth = SpanDepth<Less, ZWrite, ZBytes>;
    spans.depthRuns = RunsDepth<Less, ZWrite, ZBytes>;
}
template <int ZBytes>
void PickDepthTest(Spans& spans, bool less, bool zwrite)
{
    if (less) return zwrite ? SetDepth<true, true, ZBytes>(spans) : SetDepth<true, false, ZBytes>(spans);
    return zwrite ? SetDepth<false, true, ZBytes>(spans) : SetDepth<false, false, ZBytes>(spans);
}
void PickDepth(Spans& spans, bool less, bool zwrite, int zbytes)
{
    if (zbytes == 0) return SetDepth<false, false, 0>(spans);
    return zbytes == 3 ? PickDepthTest<3>(spans, less, zwrite) : PickDepthTest<2>(spans, less, zwrite);
}

// The whole-run routines for the chosen steps, or none when they are not
// one of the shapes it covers.
Spans PickSpan(const Work& w, int kind, DWORD zfunc)
{
    if (kind == kTarget888) return {};
    if (w.zTest && ((w.zBytes != 2 && w.zBytes != 3) || w.zValues != ZValuesFast)) return {};
    if (w.zTest && zfunc != D3DCMP_LESS && zfunc != D3DCMP_LESSEQUAL) return {};
    if (w.specularAdd || w.alphaTest) return {};
    const bool fog = w.fogFactors != nullptr;
    if (fog && (w.fogFactors != TableFog<D3DFOG_LINEAR> || w.fogEnd == w.fogStart)) return {};
    if (w.blend && w.blend != BlendSrcAlpha) return {};
    // Stages: none (the diffuse colour), or each modulating its texture
    // with what came before, colour and alpha alike.
    int textures = 0;
    const uint8_t* current = w.diffuse;
    for (int s = 0; s < w.stageCount; ++s) {
        const Work::Combine& c = w.combine[s];
        if (!c.colour) {
            if (c.out != current) return {};  // a select of anything but what came before
            continue;
        }
        if (s != textures || !w.sample[s] || w.stages[s].levels[0].keyed || c.colour != StageOp<false, D3DTOP_MODULATE> ||
            c.alpha || c.mods)
            return {};
        const bool args = (c.colourArg[0] == w.texel[s] && c.colourArg[1] == current) ||
                          (c.colourArg[1] == w.texel[s] && c.colourArg[0] == current);
        if (!args) return {};
        current = c.out;
        ++textures;
    }
    for (int s = 0; s < w.stageCount; ++s)
        if (w.sample[s] && s >= textures) return {};  // sampled but unused, or keyed
    if (w.colour != current || textures > 2) return {};
    const bool less = zfunc == D3DCMP_LESS, zwrite = w.zWrite != nullptr;
    const int zbytes = w.zTest ? w.zBytes : 0;
    Spans spans;
    switch (textures) {
    case 0: spans = PickSpanRest<0>(fog, w.blend != nullptr, kind); break;
    case 1: spans = PickSpanRest<1>(fog, w.blend != nullptr, kind); break;
    default: spans = PickSpanRest<2>(fog, w.blend != nullptr, kind); break;
    }
    PickDepth(spans, less, zwrite, zbytes);
    return spans;
}
}  // namespace

namespace {
float AsFloat(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
void FillColour(uint8_t* buffer, DWORD argb, int n)
{
    for (int i = 0; i < n; ++i) std::memcpy(buffer + i * 4, &argb, 4);
}
}  // namespace

namespace {
// What D3DTA_TEXTURE reads on a stage: its texels, or without a texture
// white for colour and the diffuse alpha for alpha.
const uint8_t* TextureSource(Work& w, int stage, bool textured, bool readsAlpha)
{
    if (textured) return w.texel[stage];
    return readsAlpha ? w.diffuse : w.white;
}

// The buffer an argument names; modifiers are applied into a spare buffer.
const uint8_t* ArgumentSource(Work& w, DWORD arg, int stage, const uint8_t* current, bool textured, bool readsAlpha)
{
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_CURRENT: return current;
    case D3DTA_TEXTURE: return TextureSource(w, stage, textured, readsAlpha);
    case D3DTA_TFACTOR: return w.tfactor;
    case D3DTA_SPECULAR: return w.specular;
    default: return w.diffuse;
    }
}

const uint8_t* Argument(Work& w, Work::Combine& c, DWORD arg, int stage, const uint8_t* current, bool textured,
                        bool alphaPass)
{
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    const bool replicate = !alphaPass && (arg & D3DTA_ALPHAREPLICATE) != 0;
    const uint8_t* source = ArgumentSource(w, arg, stage, current, textured, alphaPass || replicate);
    if (!complement && !replicate) return source;
    if (c.mods >= 5) return source;
    int k = c.mods++;
    c.mod[k] = complement ? (replicate ? ComplementReplicate : Complement) : Replicate;
    c.modIn[k] = source;
    c.modOut[k] = w.modified[k];
    return w.modified[k];
}

// The third input of an operation: the alpha it blends by.
const uint8_t* BlendSource(Work& w, DWORD op, int stage, const uint8_t* current, bool textured, const uint8_t* arg1)
{
    switch (op) {
    case D3DTOP_BLENDDIFFUSEALPHA: return w.diffuse;
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM: return TextureSource(w, stage, textured, true);
    case D3DTOP_BLENDFACTORALPHA: return w.tfactor;
    case D3DTOP_BLENDCURRENTALPHA: return current;
    default: return arg1;
    }
}

int TargetKind(const DirectDrawPixelFormat& f)
{
    if (f.Palettised() || f.IsZBuffer()) return -1;
    if (f.Bytes() == 2 && f.RedMask() == 0xF800 && f.GreenMask() == 0x07E0 && f.BlueMask() == 0x001F) return kTarget565;
    if (f.Bytes() == 2 && f.RedMask() == 0x7C00 && f.GreenMask() == 0x03E0 && f.BlueMask() == 0x001F) return kTarget555;
    if (f.RedMask() != 0xFF0000 || f.GreenMask() != 0xFF00 || f.BlueMask() != 0xFF) return -1;
    if (f.Bytes() == 3) return kTarget888;
    if (f.Bytes() == 4) return f.AlphaMask() == 0xFF000000u ? kTargetA888 : kTargetX888;
    return -1;
}

bool IsLinear(DWORD filter, bool mag)
{
    if (mag) return filter == D3DTFG_LINEAR || filter == D3DTFG_FLATCUBIC || filter == D3DTFG_GAUSSIANCUBIC ||
                    filter == D3DTFG_ANISOTROPIC;
    return filter == D3DTFN_LINEAR || filter == D3DTFN_ANISOTROPIC;
}
}  // namespace

bool Configure(Work& w, const Direct3DPixelPipeline::Settings& settings, int& coordSets, bool& needSpecular)
{
    const DWORD* rs = settings.renderStates;
    coordSets = 0;
    DirectDrawSurface* target = settings.target;
    if (!target) return false;
    const int kind = TargetKind(target->Format());
    if (kind < 0) return false;
    w.targetBits = target->MutableBits();
    w.targetPitch = target->Pitch();
    w.targetWidth = target->Width();
    w.targetHeight = target->Height();
    w.targetBytes = target->Format().Bytes();
    switch (kind) {
    case kTarget565: w.readTarget = ReadTarget<kTarget565>; w.writeTarget = WriteTarget<kTarget565>; break;
    case kTarget555: w.readTarget = ReadTarget<kTarget555>; w.writeTarget = WriteTarget<kTarget555>; break;
    case kTarget888: w.readTarget = ReadTarget<kTarget888>; w.writeTarget = WriteTarget<kTarget888>; break;
    case kTargetX888: w.readTarget = ReadTarget<kTargetX888>; w.writeTarget = WriteTarget<kTargetX888>; break;
    default: w.readTarget = ReadTarget<kTargetA888>; w.writeTarget = WriteTarget<kTargetA888>; break;
    }

    // Z.
    w.zTest = nullptr;
    w.zWrite = nullptr;
    DirectDrawSurface* z = settings.zbuffer;
    if (z && rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE && z->Width() >= w.targetWidth &&
        z->Height() >= w.targetHeight && z->Format().Bytes() >= 2) {
        w.zBits = z->MutableBits();
        w.zPitch = z->Pitch();
        w.zBytes = z->Format().Bytes();
        uint32_t mask = z->Format().RedMask();
        if (!mask) mask = w.zBytes == 2 ? 0xFFFFu : (w.zBytes == 3 ? 0xFFFFFFu : 0xFFFFFFFFu);
        w.zScale = static_cast<double>(mask);
        w.zValues = mask > 0xFFFFFFu ? ZValues : ZValuesFast;
        w.zOffset = static_cast<float>(rs[D3DRENDERSTATE_ZBIAS] & 31) * (1.0f / 16384.0f);
        const DWORD func = rs[D3DRENDERSTATE_ZFUNC];
        const bool write = rs[D3DRENDERSTATE_ZWRITEENABLE] != 0;
        switch (w.zBytes) {
        case 2: w.zTest = PickZTest<2>(func); w.zWrite = write ? ZWrite<2> : nullptr; break;
        case 3: w.zTest = PickZTest<3>(func); w.zWrite = write ? ZWrite<3> : nullptr; break;
        default: w.zTest = PickZTest<4>(func); w.zWrite = write ? ZWrite<4> : nullptr; break;
        }
    }

    // Texture stages.
    FillColour(w.tfactor, rs[D3DRENDERSTATE_TEXTUREFACTOR], K);
    FillColour(w.white, 0xFFFFFFFFu, K);
    w.stageCount = 0;
    w.colour = w.diffuse;
    const uint8_t* current = w.diffuse;
    for (int s = 0; s < Direct3DPixelPipeline::kStages; ++s) {
        const DWORD* ss = settings.stageStates[s];
        const DWORD colourOp = ss[D3DTSS_COLOROP];
        if (colourOp == D3DTOP_DISABLE || colourOp < D3DTOP_DISABLE || colourOp > D3DTOP_DOTPRODUCT3) break;
        StageSetup& stage = w.stages[s];
        stage = StageSetup();
        w.sample[s] = nullptr;
        w.sampleRuns[s] = nullptr;
        DirectDrawSurface* surface = settings.textures[s];
        bool textured = false;
        const Direct3DTexture* texture = nullptr;
        if (surface && !surface->Lost() && (surface->Caps() & DDSCAPS_TEXTURE) && !surface->Format().Palettised()) {
            texture = Direct3DTexture::Of(surface);
            textured = texture->LevelCount() > 0;
        }
        if (textured) {
            stage.coordSet = static_cast<int>(ss[D3DTSS_TEXCOORDINDEX] & 0xFFFF) > 0 ? 1 : 0;
            stage.lodBias = AsFloat(ss[D3DTSS_MIPMAPLODBIAS]);
            const bool key = rs[D3DRENDERSTATE_COLORKEYENABLE] && texture->HasKey();
            const int levels = texture->LevelCount() < StageSetup::kMaxLevels ? texture->LevelCount()
                                                                               : StageSetup::kMaxLevels;
            for (int l = 0; l < levels; ++l) {
                const Direct3DTexture::Level& level = texture->GetLevel(l);
                LevelView& view = stage.levels[l];
                view.texels = key ? level.keyedTexels.data() : level.texels.data();
                view.keyed = key ? level.keyed.data() : nullptr;
                view.width = level.width;
                view.height = level.height;
                view.fw = static_cast<float>(level.width);
                view.fh = static_cast<float>(level.height);
                view.pow2 = level.pow2;
                view.widthShift = 0;
                while ((1 << view.widthShift) < level.width) ++view.widthShift;
                for (int k = 0; k < 4; ++k) {
                    view.scale4[0][k] = view.fw * 256.0f;
                    view.scale4[1][k] = view.fh * 256.0f;
                    view.mask4[0][k] = level.width - 1;
                    view.mask4[1][k] = level.height - 1;
                }
                if (l > 0) {
                    LevelView& above = stage.levels[l - 1];
                    above.nextShift[0] = above.width == level.width ? 0 : 1;
                    above.nextShift[1] = above.height == level.height ? 0 : 1;
                }
            }
            stage.lastLevel = levels - 1;
            stage.maxLevel = static_cast<int>(ss[D3DTSS_MAXMIPLEVEL] < static_cast<DWORD>(levels)
                                                  ? ss[D3DTSS_MAXMIPLEVEL]
                                                  : static_cast<DWORD>(levels - 1));
            stage.out = w.texel[s];
            const bool magLinear = IsLinear(ss[D3DTSS_MAGFILTER], true);
            const bool minLinear = IsLinear(ss[D3DTSS_MINFILTER], false);
            int filter = magLinear == minLinear ? (magLinear ? kLinear : kPoint) : (minLinear ? kByLod : kByLodMag);
            int mip = kMipNone;
            if (levels > 1 && ss[D3DTSS_MIPFILTER] == D3DTFP_POINT) mip = kMipPoint;
            if (levels > 1 && ss[D3DTSS_MIPFILTER] == D3DTFP_LINEAR) mip = kMipLinear;
            w.sample[s] = PickSampler(filter, static_cast<int>(ss[D3DTSS_ADDRESSU]),
                                      static_cast<int>(ss[D3DTSS_ADDRESSV]), mip, key);
            w.sampleRuns[s] = PickSamplerRuns(stage, levels, filter, static_cast<int>(ss[D3DTSS_ADDRESSU]),
                                              static_cast<int>(ss[D3DTSS_ADDRESSV]), mip, key);
            if (w.sampleRuns[s])
                for (int l = 0; l < levels; ++l)
                    stage.levels[l].quads = texture->GetLevel(l).Quads(ss[D3DTSS_ADDRESSU] == D3DTADDRESS_CLAMP);
            if (stage.coordSet + 1 > coordSets) coordSets = stage.coordSet + 1;
        }
        Work::Combine& c = w.combine[s];
        c = Work::Combine();
        c.out = w.output[s & 1];
        const uint8_t* a1 = Argument(w, c, ss[D3DTSS_COLORARG1], s, current, textured, false);
        const uint8_t* a2 = Argument(w, c, ss[D3DTSS_COLORARG2], s, current, textured, false);
        c.colour = PickOp<false>(colourOp);
        c.colourArg[0] = a1;
        c.colourArg[1] = a2;
        c.colourArg[2] = BlendSource(w, colourOp, s, current, textured, a1);
        DWORD alphaOp = ss[D3DTSS_ALPHAOP];
        if (alphaOp == D3DTOP_DISABLE || alphaOp < D3DTOP_DISABLE || alphaOp > D3DTOP_DOTPRODUCT3) {
            c.alpha = PickOp<true>(D3DTOP_SELECTARG1);
            c.alphaArg[0] = c.alphaArg[1] = c.alphaArg[2] = current;
        } else {
            const uint8_t* b1 = Argument(w, c, ss[D3DTSS_ALPHAARG1], s, current, textured, true);
            const uint8_t* b2 = Argument(w, c, ss[D3DTSS_ALPHAARG2], s, current, textured, true);
            c.alpha = PickOp<true>(alphaOp);
            c.alphaArg[0] = b1;
            c.alphaArg[1] = b2;
            c.alphaArg[2] = BlendSource(w, alphaOp, s, current, textured, b1);
        }
        // The colour pass works on all four bytes: with the same operation on
        // the same arguments its alpha byte is already the alpha pass's.
        if (alphaOp == colourOp && c.alphaArg[0] == c.colourArg[0] && c.alphaArg[1] == c.colourArg[1] &&
            c.alphaArg[2] == c.colourArg[2])
            c.alpha = nullptr;
        // A stage that only passes one scratch buffer on runs no operation.
        const bool select = colourOp == D3DTOP_SELECTARG1 || colourOp == D3DTOP_SELECTARG2;
        const uint8_t* selected = colourOp == D3DTOP_SELECTARG1 ? c.colourArg[0] : c.colourArg[1];
        const bool sameAlpha = (alphaOp == D3DTOP_SELECTARG1 && c.alphaArg[0] == selected) ||
                               (alphaOp == D3DTOP_SELECTARG2 && c.alphaArg[1] == selected);
        if (select && sameAlpha && c.mods == 0 && (selected == w.diffuse || selected == w.texel[s])) {
            c.colour = nullptr;
            c.out = const_cast<uint8_t*>(selected);
        }
        current = c.out;
        w.colour = c.out;
        w.stageCount = s + 1;
    }

    // Specular, fog, alpha test, blending.
    w.specularAdd = rs[D3DRENDERSTATE_SPECULARENABLE] != 0;
    w.fogFactors = nullptr;
    if (rs[D3DRENDERSTATE_FOGENABLE]) {
        const DWORD table = rs[D3DRENDERSTATE_FOGTABLEMODE];
        w.fogStart = AsFloat(rs[D3DRENDERSTATE_FOGSTART]);
        w.fogEnd = AsFloat(rs[D3DRENDERSTATE_FOGEND]);
        w.fogDensity = AsFloat(rs[D3DRENDERSTATE_FOGDENSITY]);
        switch (table) {
        case D3DFOG_LINEAR: w.fogFactors = TableFog<D3DFOG_LINEAR>; break;
        case D3DFOG_EXP: w.fogFactors = TableFog<D3DFOG_EXP>; break;
        case D3DFOG_EXP2: w.fogFactors = TableFog<D3DFOG_EXP2>; break;
        default: w.fogFactors = VertexFog; break;
        }
        const DWORD fc = rs[D3DRENDERSTATE_FOGCOLOR];
        w.fogColour[0] = static_cast<uint8_t>(fc);
        w.fogColour[1] = static_cast<uint8_t>(fc >> 8);
        w.fogColour[2] = static_cast<uint8_t>(fc >> 16);
        w.fogColour[3] = static_cast<uint8_t>(fc >> 24);
    }
    needSpecular = w.specularAdd || w.fogFactors == VertexFog;
    w.alphaTest = rs[D3DRENDERSTATE_ALPHATESTENABLE] ? PickAlphaTest(rs[D3DRENDERSTATE_ALPHAFUNC]) : nullptr;
    w.alphaRef = static_cast<uint8_t>(rs[D3DRENDERSTATE_ALPHAREF]);

    w.dither = rs[D3DRENDERSTATE_DITHERENABLE] && (kind == kTarget565 || kind == kTarget555);
    if (w.dither) MakeDitherRows(w, 5, kind == kTarget565 ? 6 : 5, 5);

    w.blend = nullptr;
    if (rs[D3DRENDERSTATE_ALPHABLENDENABLE]) {
        DWORD src = rs[D3DRENDERSTATE_SRCBLEND], dst = rs[D3DRENDERSTATE_DESTBLEND];
        if (src == D3DBLEND_BOTHSRCALPHA) {
            src = D3DBLEND_SRCALPHA;
            dst = D3DBLEND_INVSRCALPHA;
        } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
            src = D3DBLEND_INVSRCALPHA;
            dst = D3DBLEND_SRCALPHA;
        }
        if (src == D3DBLEND_SRCALPHA && dst == D3DBLEND_INVSRCALPHA) {
            w.blend = BlendSrcAlpha;
        } else if (src == D3DBLEND_ONE && dst == D3DBLEND_ONE) {
            w.blend = BlendAdd;
        } else if (!(src == D3DBLEND_ONE && dst == D3DBLEND_ZERO)) {
            w.blend = BlendGeneric;
            w.srcFactor = PickFactor(src);
            w.dstFactor = PickFactor(dst);
        }
    }
    const Spans spans = PickSpan(w, kind, rs[D3DRENDERSTATE_ZFUNC]);
    w.span = spans.one;
    w.spanRuns = spans.runs;
    w.spanDepth = spans.depth;
    w.runsDepth = spans.depthRuns;
    return true;
}

// The steps one by one, for the states no whole-run routine covers.
template <bool NeedSpecular>
void DrawSteps(Work& w, const Run& run)
{
    const bool needSpecular = NeedSpecular;
    const int n = run.n;
    uint8_t* zrow = nullptr;
    if (w.zTest) {
        zrow = w.zBits + static_cast<size_t>(run.y) * w.zPitch + static_cast<size_t>(run.x) * w.zBytes;
        w.zValues(run, w.zScale, w.zOffset, w.zvalue);
        if (!w.zTest(zrow, w.zvalue, w.mask, n)) return;
    } else {
        std::memset(w.mask, 1, static_cast<size_t>(n));
    }
    Interpolate(run.diffuse, run.ddiffuse, w.diffuse, n);
    if (needSpecular) Interpolate(run.specular, run.dspecular, w.specular, n);
    for (int s = 0; s < w.stageCount; ++s)
        if (w.sample[s]) SampleRun(w, s, run);
    for (int s = 0; s < w.stageCount; ++s) {
        const Work::Combine& c = w.combine[s];
        if (!c.colour) continue;
        for (int k = 0; k < c.mods; ++k) c.mod[k](c.modIn[k], c.modOut[k], n);
        c.colour(c.colourArg[0], c.colourArg[1], c.colourArg[2], c.out, n);
        if (c.alpha) c.alpha(c.alphaArg[0], c.alphaArg[1], c.alphaArg[2], c.out, n);
    }
    uint8_t* colour = w.colour;
    if (w.specularAdd) AddSpecular(colour, w.specular, n);
    if (w.fogFactors) {
        w.fogFactors(run, w, w.fog, n);
        ApplyFog(colour, w.fog, w.fogColour, n);
    }
    if (w.alphaTest && !w.alphaTest(colour, w.alphaRef, w.mask, n)) return;
    uint8_t* row = w.targetBits + static_cast<size_t>(run.y) * w.targetPitch + static_cast<size_t>(run.x) * w.targetBytes;
    if (w.blend) {
        w.readTarget(row, w.dest, n);
        if (w.blend == BlendGeneric) {
            w.srcFactor(colour, w.dest, w.factorSrc, n);
            w.dstFactor(colour, w.dest, w.factorDst, n);
        }
        w.blend(colour, w.dest, w.factorSrc, w.factorDst, w.dest, n);
        colour = w.dest;
    }
    if (w.dither) Dither(w, colour, run.x, run.y, n);
    w.writeTarget(row, colour, w.mask, n);
    if (w.zWrite) w.zWrite(zrow, w.zvalue, w.mask, n);
}

Work::SpanFn PickDraw(const Work& w, bool needSpecular)
{
    if (w.span) return w.span;
    return needSpecular ? DrawSteps<true> : DrawSteps<false>;
}

// The steps one by one for each run of a triangle.
template <bool NeedSpecular>
void DrawStepsRuns(Work& w, const Run* runs, int count)
{
    for (int r = 0; r < count; ++r) DrawSteps<NeedSpecular>(w, runs[r]);
}

Work::RunsFn PickDrawRuns(const Work& w, bool needSpecular)
{
    if (w.spanRuns) return w.spanRuns;
    return needSpecular ? DrawStepsRuns<true> : DrawStepsRuns<false>;
}
}  // namespace RCV_PIXEL_ISA
}  // namespace platform
