#include "platform/Direct3DRasterizer.h"

#include <cmath>
#include <xmmintrin.h>
#include <utility>

namespace platform {
namespace {
// The interpolated values of a vertex, in the order Load and Fill use:
// depth, 1/w, diffuse, specular, then u/w and v/w of two sets. Only the
// first Direct3DRasterizer::m_attributes are set up.
constexpr int kAttributes = 14;

void Load(const Direct3DScreenVertex& v, const Direct3DScreenVertex& colours, float* out)
{
    out[0] = v.z;
    out[1] = v.rhw;
    for (int k = 0; k < 4; ++k) {
        out[2 + k] = colours.diffuse[k];
        out[6 + k] = colours.specular[k];
    }
    out[10] = v.tex[0][0] * v.rhw;
    out[11] = v.tex[0][1] * v.rhw;
    out[12] = v.tex[1][0] * v.rhw;
    out[13] = v.tex[1][1] * v.rhw;
}

// Values at the pixel (ox, oy) away from where v holds them, with their
// steps per pixel along x and per row. Written straight into the run: read
// back from a scratch array, the wide loads stalled on the narrow stores.
void FillSteps(Direct3DPixelPipeline::Run& run, const float* dx, const float* dy, int attributes, bool specular)
{
    run.dz = dx[0];
    run.drhw = dx[1];
    run.drhwdy = dy[1];
    for (int k = 0; k < 4; ++k) run.ddiffuse[k] = dx[2 + k];
    if (attributes <= 6) return;
    if (specular)
        for (int k = 0; k < 4; ++k) run.dspecular[k] = dx[6 + k];
    for (int s = 0; 10 + 2 * s < attributes; ++s) {
        run.duw[s] = dx[10 + 2 * s];
        run.duwdy[s] = dy[10 + 2 * s];
        run.dvw[s] = dx[11 + 2 * s];
        run.dvwdy[s] = dy[11 + 2 * s];
    }
}
void FillStarts(Direct3DPixelPipeline::Run& run, const float* v, const float* dx, const float* dy, float ox, float oy,
                int attributes, bool specular)
{
    auto at = [&](int k) { return v[k] + ox * dx[k] + oy * dy[k]; };
    run.z = at(0);
    run.rhw = at(1);
    for (int k = 0; k < 4; ++k) run.diffuse[k] = at(2 + k);
    if (attributes <= 6) return;
    if (specular)
        for (int k = 0; k < 4; ++k) run.specular[k] = at(6 + k);
    for (int s = 0; 10 + 2 * s < attributes; ++s) {
        run.uw[s] = at(10 + 2 * s);
        run.vw[s] = at(11 + 2 * s);
    }
}
void Fill(Direct3DPixelPipeline::Run& run, const float* v, const float* dx, const float* dy, float ox, float oy,
          int attributes)
{
    FillSteps(run, dx, dy, attributes, true);
    FillStarts(run, v, dx, dy, ox, oy, attributes, true);
}

// The ceiling as a whole number, f held within +-2^30 (NaN at the low end).
inline int CeilInt(float f)
{
    const float limit = 1073741824.0f;
    f = f > -limit ? (f < limit ? f : limit) : -limit;
    const int i = static_cast<int>(f);
    return i + (static_cast<float>(i) < f);
}
// CeilInt of four floats.
inline __m128i CeilInt4(__m128 f)
{
    const __m128 limit = _mm_set1_ps(1073741824.0f), low = _mm_set1_ps(-1073741824.0f);
    const __m128 below = _mm_cmplt_ps(f, limit);
    const __m128 inner = _mm_or_ps(_mm_and_ps(below, f), _mm_andnot_ps(below, limit));
    const __m128 above = _mm_cmpgt_ps(f, low);
    f = _mm_or_ps(_mm_and_ps(above, inner), _mm_andnot_ps(above, low));
    const __m128i i = _mm_cvttps_epi32(f);
    return _mm_sub_epi32(i, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(i), f)));
}
}  // namespace

void Direct3DRasterizer::SetScissor(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

namespace {
// Lane-wise maximum and minimum of four ints (SSE2 has neither).
inline __m128i Max4(__m128i a, __m128i b)
{
    const __m128i more = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(more, a), _mm_andnot_si128(more, b));
}
inline __m128i Min4(__m128i a, __m128i b)
{
    const __m128i more = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(more, b), _mm_andnot_si128(more, a));
}

// What the runs of one triangle share: the values at vertex a and their
// steps, four to a register (see DrawTriangle), and where a lies.
struct Gradients {
    __m128 va[4], dx[4], dy[4];
    float ax, ay;
};

// The runs of a small triangle, one per row (xs, n and the offsets from a
// given for each row), written in order into the gathered runs; a row
// without pixels takes a slot that the next row writes over. Returns the
// runs written.
template <bool Specular, int Sets>
int WriteRows(Direct3DPixelPipeline::Run* slots, const Gradients& g, const int* xs, const int* ns, const float* oxs,
              const float* oys, int y0, int rows)
{
    alignas(16) float x2[4], y2[4], x3[4], y3[4];
    _mm_store_ps(x2, g.dx[2]);
    _mm_store_ps(y2, g.dy[2]);
    _mm_store_ps(x3, g.dx[3]);
    _mm_store_ps(y3, g.dy[3]);
    int count = 0;
    for (int r = 0; r < rows; ++r) {
        Direct3DPixelPipeline::Run& run = slots[count];
        run.x = xs[r];
        run.y = y0 + r;
        run.n = ns[r];
        const __m128 ox = _mm_set1_ps(oxs[r]), oy = _mm_set1_ps(oys[r]);
        auto at = [&](int b) { return _mm_add_ps(_mm_add_ps(g.va[b], _mm_mul_ps(ox, g.dx[b])), _mm_mul_ps(oy, g.dy[b])); };
        _mm_storeu_ps(run.diffuse, at(0));
        _mm_storeu_ps(run.ddiffuse, g.dx[0]);
        if (Specular) {
            _mm_storeu_ps(run.specular, at(1));
            _mm_storeu_ps(run.dspecular, g.dx[1]);
        }
        alignas(16) float s2[4];
        _mm_store_ps(s2, at(2));
        run.z = s2[0];
        run.rhw = s2[1];
        run.dz = x2[0];
        run.drhw = x2[1];
        run.drhwdy = y2[1];
        if (Sets >= 1) {
            run.uw[0] = s2[2];
            run.vw[0] = s2[3];
            run.duw[0] = x2[2];
            run.dvw[0] = x2[3];
            run.duwdy[0] = y2[2];
            run.dvwdy[0] = y2[3];
        }
        if (Sets >= 2) {
            alignas(16) float s3[4];
            _mm_store_ps(s3, at(3));
            run.uw[1] = s3[0];
            run.vw[1] = s3[1];
            run.duw[1] = x3[0];
            run.dvw[1] = x3[1];
            run.duwdy[1] = y3[0];
            run.dvwdy[1] = y3[1];
        }
        count += ns[r] > 0;
    }
    return count;
}

typedef int (*WriteRowsFn)(Direct3DPixelPipeline::Run*, const Gradients&, const int*, const int*, const float*,
                           const float*, int, int);
WriteRowsFn PickWriteRows(bool specular, int sets)
{
    static const WriteRowsFn fns[2][3] = {{WriteRows<false, 0>, WriteRows<false, 1>, WriteRows<false, 2>},
                                          {WriteRows<true, 0>, WriteRows<true, 1>, WriteRows<true, 2>}};
    return fns[specular][sets];
}
}  // namespace

void Direct3DRasterizer::DrawTriangle(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b,
                                      const Direct3DScreenVertex& c)
{
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (!(std::fabs(area) > 1e-8f)) return;  // also refuses NaN
    // Four values to a register: diffuse, specular, then depth, 1/w and the
    // first set's u/w and v/w, then the second set's. Each value takes the
    // same arithmetic as one at a time.
    const int blocks = m_attributes > 12 ? 4 : 3;
    const bool specular = m_specular && m_attributes > 6;
    Gradients g;
    __m128* va = g.va;
    __m128* dx = g.dx;
    __m128* dy = g.dy;
    g.ax = a.x;
    g.ay = a.y;
    {
        const Direct3DScreenVertex& cb = m_flat ? a : b;
        const Direct3DScreenVertex& cc = m_flat ? a : c;
        const __m128 inv = _mm_set1_ps(1.0f / area);
        const __m128 e1x = _mm_set1_ps(b.x - a.x), e1y = _mm_set1_ps(b.y - a.y);
        const __m128 e2x = _mm_set1_ps(c.x - a.x), e2y = _mm_set1_ps(c.y - a.y);
        __m128 vb[4], vc[4];
        va[0] = _mm_loadu_ps(a.diffuse);
        vb[0] = _mm_loadu_ps(cb.diffuse);
        vc[0] = _mm_loadu_ps(cc.diffuse);
        va[1] = _mm_loadu_ps(a.specular);
        vb[1] = _mm_loadu_ps(cb.specular);
        vc[1] = _mm_loadu_ps(cc.specular);
        auto rest = [](const Direct3DScreenVertex& v, __m128* out) {
            out[2] = _mm_set_ps(v.tex[0][1] * v.rhw, v.tex[0][0] * v.rhw, v.rhw, v.z);
            out[3] = _mm_set_ps(0.0f, 0.0f, v.tex[1][1] * v.rhw, v.tex[1][0] * v.rhw);
        };
        rest(a, va);
        rest(b, vb);
        rest(c, vc);
        for (int k = 0; k < 4; ++k) {
            if ((k == 1 && !specular) || k >= blocks) {
                dx[k] = dy[k] = _mm_setzero_ps();
                continue;
            }
            const __m128 d1 = _mm_sub_ps(vb[k], va[k]), d2 = _mm_sub_ps(vc[k], va[k]);
            dx[k] = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d1, e2y), _mm_mul_ps(d2, e1y)), inv);
            dy[k] = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d2, e1x), _mm_mul_ps(d1, e2x)), inv);
        }
    }

    const Direct3DScreenVertex* top = &a;
    const Direct3DScreenVertex* mid = &b;
    const Direct3DScreenVertex* bot = &c;
    if (mid->y < top->y) std::swap(top, mid);
    if (bot->y < mid->y) std::swap(mid, bot);
    if (mid->y < top->y) std::swap(top, mid);

    int y0 = CeilInt(top->y), y1 = CeilInt(bot->y);
    if (y0 < m_top) y0 = m_top;
    if (y1 > m_bottom) y1 = m_bottom;
    const float longSlope = (bot->x - top->x) / (bot->y - top->y);
    const float upperSlope = mid->y > top->y ? (mid->x - top->x) / (mid->y - top->y) : 0.0f;
    const float lowerSlope = bot->y > mid->y ? (bot->x - mid->x) / (bot->y - mid->y) : 0.0f;
    // The ends of four rows from y4 on, each as it would be alone.
    auto rowEnds = [&](int y4, __m128 fy, __m128i& starts, __m128i& ends) {
        (void)y4;
        const __m128 fromTop = _mm_sub_ps(fy, _mm_set1_ps(top->y));
        const __m128 xl = _mm_add_ps(_mm_set1_ps(top->x), _mm_mul_ps(fromTop, _mm_set1_ps(longSlope)));
        const __m128 upper = _mm_add_ps(_mm_set1_ps(top->x), _mm_mul_ps(fromTop, _mm_set1_ps(upperSlope)));
        const __m128 lower =
            _mm_add_ps(_mm_set1_ps(mid->x), _mm_mul_ps(_mm_sub_ps(fy, _mm_set1_ps(mid->y)), _mm_set1_ps(lowerSlope)));
        const __m128 above = _mm_cmplt_ps(fy, _mm_set1_ps(mid->y));
        const __m128 xr = _mm_or_ps(_mm_and_ps(above, upper), _mm_andnot_ps(above, lower));
        const __m128 swap = _mm_cmplt_ps(xr, xl);
        starts = CeilInt4(_mm_or_ps(_mm_and_ps(swap, xr), _mm_andnot_ps(swap, xl)));
        ends = CeilInt4(_mm_or_ps(_mm_and_ps(swap, xl), _mm_andnot_ps(swap, xr)));
    };
    const __m128i rowSteps = _mm_set_epi32(3, 2, 1, 0);

    // A triangle of at most kBatchRuns rows whose runs fit in the gathered
    // runs together (as Push would gather them without a flush): all rows'
    // ends first, then the runs written one after the other.
    const int rows = y1 - y0;
    if (rows <= 0) return;
    if (rows <= Direct3DPixelPipeline::kBatchRuns) {
        alignas(16) int xs[Direct3DPixelPipeline::kBatchRuns], ns[Direct3DPixelPipeline::kBatchRuns];
        alignas(16) float oxs[Direct3DPixelPipeline::kBatchRuns], oys[Direct3DPixelPipeline::kBatchRuns];
        const __m128i left = _mm_set1_epi32(m_left), right = _mm_set1_epi32(m_right);
        __m128i pixels = _mm_setzero_si128();
        for (int r = 0; r < rows; r += 4) {
            const __m128i y = _mm_add_epi32(_mm_set1_epi32(y0 + r), rowSteps);
            const __m128 fy = _mm_cvtepi32_ps(y);
            __m128i starts, ends;
            rowEnds(y0 + r, fy, starts, ends);
            starts = Max4(starts, left);
            ends = Min4(ends, right);
            __m128i n = _mm_sub_epi32(ends, starts);
            const __m128i inside = _mm_cmpgt_epi32(_mm_set1_epi32(rows - r), rowSteps);
            n = _mm_and_si128(n, _mm_and_si128(inside, _mm_cmpgt_epi32(n, _mm_setzero_si128())));
            _mm_store_si128(reinterpret_cast<__m128i*>(xs + r), starts);
            _mm_store_si128(reinterpret_cast<__m128i*>(ns + r), n);
            _mm_store_ps(oxs + r, _mm_sub_ps(_mm_cvtepi32_ps(starts), _mm_set1_ps(g.ax)));
            _mm_store_ps(oys + r, _mm_sub_ps(fy, _mm_set1_ps(g.ay)));
            pixels = _mm_add_epi32(pixels, _mm_and_si128(_mm_add_epi32(n, _mm_set1_epi32(3)), _mm_set1_epi32(~3)));
        }
        pixels = _mm_add_epi32(pixels, _mm_shuffle_epi32(pixels, _MM_SHUFFLE(1, 0, 3, 2)));
        pixels = _mm_add_epi32(pixels, _mm_shuffle_epi32(pixels, _MM_SHUFFLE(2, 3, 0, 1)));
        if (_mm_cvtsi128_si32(pixels) <= Direct3DPixelPipeline::kChunk) {
            const int sets = m_attributes > 10 ? (blocks > 3 ? 2 : 1) : 0;
            const int count = PickWriteRows(specular, sets)(m_pixels.Slots(), g, xs, ns, oxs, oys, y0, rows);
            m_pixels.DrawSlots(count);
            return;
        }
    }

    // The steps along x and y, the same for every run of the triangle.
    alignas(16) float x2[4], y2[4], x3[4] = {}, y3[4] = {};
    _mm_store_ps(x2, dx[2]);
    _mm_store_ps(y2, dy[2]);
    if (blocks > 3) {
        _mm_store_ps(x3, dx[3]);
        _mm_store_ps(y3, dy[3]);
    }
    const bool textured = m_attributes > 10;
    for (int y4 = y0; y4 < y1; y4 += 4) {
        alignas(16) int starts[4], ends[4];
        {
            const __m128 fy = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y4), rowSteps));
            __m128i s, e;
            rowEnds(y4, fy, s, e);
            _mm_store_si128(reinterpret_cast<__m128i*>(starts), s);
            _mm_store_si128(reinterpret_cast<__m128i*>(ends), e);
        }
        const int count = y1 - y4 < 4 ? y1 - y4 : 4;
        const __m128 oys = _mm_sub_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y4), rowSteps)), _mm_set1_ps(a.y));
        alignas(16) float oyRow[4];
        _mm_store_ps(oyRow, oys);
        for (int k = 0; k < count; ++k) {
            int xs = starts[k], xe = ends[k];
            if (xs < m_left) xs = m_left;
            if (xe > m_right) xe = m_right;
            const __m128 oy = _mm_set1_ps(oyRow[k]);
            while (xs < xe) {
                const int n = xe - xs < Direct3DPixelPipeline::kChunk ? xe - xs : Direct3DPixelPipeline::kChunk;
                const __m128 ox = _mm_set1_ps(static_cast<float>(xs) - a.x);
                auto at = [&](int b) { return _mm_add_ps(_mm_add_ps(va[b], _mm_mul_ps(ox, dx[b])), _mm_mul_ps(oy, dy[b])); };
                Direct3DPixelPipeline::Run& run = m_pixels.Push(n);
                run.x = xs;
                run.y = y4 + k;
                run.n = n;
                _mm_storeu_ps(run.diffuse, at(0));
                _mm_storeu_ps(run.ddiffuse, dx[0]);
                if (specular) {
                    _mm_storeu_ps(run.specular, at(1));
                    _mm_storeu_ps(run.dspecular, dx[1]);
                }
                alignas(16) float s2[4];
                _mm_store_ps(s2, at(2));
                run.z = s2[0];
                run.rhw = s2[1];
                run.dz = x2[0];
                run.drhw = x2[1];
                run.drhwdy = y2[1];
                // A coordinate set's starts and steps, from lanes k and k + 1 of its block.
                auto coordinateSet = [&run](int set, const float* starts, const float* x, const float* y, int k) {
                    run.uw[set] = starts[k];
                    run.vw[set] = starts[k + 1];
                    run.duw[set] = x[k];
                    run.dvw[set] = x[k + 1];
                    run.duwdy[set] = y[k];
                    run.dvwdy[set] = y[k + 1];
                };
                if (textured) {
                    coordinateSet(0, s2, x2, y2, 2);
                    if (blocks > 3) {
                        alignas(16) float s3[4];
                        _mm_store_ps(s3, at(3));
                        coordinateSet(1, s3, x3, y3, 0);
                    }
                }
                xs += n;
            }
        }
    }
    m_pixels.Flush();
}

void Direct3DRasterizer::DrawLine(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b)
{
    float va[kAttributes], vb[kAttributes], at[kAttributes], zero[kAttributes] = {};
    Load(a, a, va);
    Load(b, m_flat ? a : b, vb);
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::fabs(dx) > std::fabs(dy) ? std::fabs(dx) : std::fabs(dy);
    if (!(length < 16384.0f)) return;
    const int steps = static_cast<int>(length + 0.5f);
    Direct3DPixelPipeline::Run run;
    for (int i = 0; i <= steps; ++i) {
        const float t = steps ? static_cast<float>(i) / static_cast<float>(steps) : 0.0f;
        const int x = static_cast<int>(std::floor(a.x + dx * t + 0.5f));
        const int y = static_cast<int>(std::floor(a.y + dy * t + 0.5f));
        if (x < m_left || x >= m_right || y < m_top || y >= m_bottom) continue;
        for (int k = 0; k < kAttributes; ++k) at[k] = va[k] + (vb[k] - va[k]) * t;
        Fill(run, at, zero, zero, 0, 0, kAttributes);
        run.x = x;
        run.y = y;
        run.n = 1;
        m_pixels.Draw(run);
    }
}

void Direct3DRasterizer::DrawPoint(const Direct3DScreenVertex& a)
{
    float va[kAttributes], zero[kAttributes] = {};
    Load(a, a, va);
    const int x = static_cast<int>(std::floor(a.x + 0.5f));
    const int y = static_cast<int>(std::floor(a.y + 0.5f));
    if (x < m_left || x >= m_right || y < m_top || y >= m_bottom) return;
    Direct3DPixelPipeline::Run run;
    Fill(run, va, zero, zero, 0, 0, kAttributes);
    run.x = x;
    run.y = y;
    run.n = 1;
    m_pixels.Draw(run);
}
}  // namespace platform
