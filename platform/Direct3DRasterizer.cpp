#include "platform/Direct3DRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>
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
}  // namespace

void Direct3DRasterizer::SetScissor(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

bool Direct3DRasterizer::MayReachFar(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b,
                                     const Direct3DScreenVertex& c, float dzdx, float dzdy, int y0, int y1) const
{
    // The runs' depths lie on the plane the steps give through vertex a, at
    // pixels inside the box of the vertices (a pixel to spare) and rows.
    const float left = std::max(std::min(std::min(a.x, b.x), c.x) - 1.0f, static_cast<float>(m_left));
    const float right = std::min(std::max(std::max(a.x, b.x), c.x) + 1.0f, static_cast<float>(m_right));
    const double ox0 = static_cast<double>(left) - a.x, ox1 = static_cast<double>(right) - a.x;
    const double oy0 = static_cast<double>(y0) - a.y, oy1 = static_cast<double>(y1) - a.y;
    const double gx = dzdx, gy = dzdy;
    const double highest = a.z + std::max(gx * ox0, gx * ox1) + std::max(gy * oy0, gy * oy1);
    const double size = 1.0 + std::fabs(a.z) + 2.0 * std::fabs(gx) * std::max(std::fabs(ox0), std::fabs(ox1)) +
                        2.0 * std::fabs(gy) * std::max(std::fabs(oy0), std::fabs(oy1));
    // Each step on the way to a pixel's Z value (the start of its run, the
    // steps along it, the scale) rounds by half a unit in the last place of
    // what it adds up: sixteen of them at most, and two Z units to spare.
    const double slack = 16.0 * std::ldexp(size, -24) + 2.0 / m_depth.scale;
    return !(highest + slack < 1.0);  // NaN anywhere gives NaN here: reached
}

bool Direct3DRasterizer::Watched(const Direct3DPixelPipeline::Run& run)
{
    // The Z values grow or shrink along the run (every step of their sum
    // keeps order), so its ends hold the largest.
    const int last = run.n > 0 ? run.n - 1 : 0;
    const float z = run.z - m_depth.offset, dz = run.dz, scale = m_depth.scale;
    const float first = (z + dz * 0.0f) * scale, end = (z + dz * static_cast<float>(last)) * scale;
    if (first < scale && end < scale) return false;  // NaN counts as far
    DepthWatch* watch = m_watch;
    m_watch = nullptr;
    watch->DepthReached();
    return true;
}

void Direct3DRasterizer::DrawTriangle(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b,
                                      const Direct3DScreenVertex& c)
{
    if (m_recorder) {
        m_recorder->Triangle(a, b, c, m_flat);
        return;
    }
    const int sets = m_attributes > 10 ? (m_attributes - 10) / 2 : 0;
    if (m_specular) {
        if (sets == 0) DrawTriangleOf<true, 0>(a, b, c);
        else if (sets == 1) DrawTriangleOf<true, 1>(a, b, c);
        else DrawTriangleOf<true, 2>(a, b, c);
    } else {
        if (sets == 0) DrawTriangleOf<false, 0>(a, b, c);
        else if (sets == 1) DrawTriangleOf<false, 1>(a, b, c);
        else DrawTriangleOf<false, 2>(a, b, c);
    }
}

namespace {
// What every run of a triangle shares: the values at vertex a and their
// steps along x and y, four to a register (diffuse, specular, then depth,
// 1/w and the first set's u/w and v/w, then the second set's), and the
// steps laid out as the run holds them.
struct Gradients {
    __m128 va[4], dx[4], dy[4];
    __m128 zSteps;   // dz, 0, drhw, drhwdy
    __m128 uSteps;   // duw and dvw of both sets: duw0 dvw0 duw1 dvw1
    __m128 uRows;    // their steps per row: duwdy0 dvwdy0 duwdy1 dvwdy1
    __m128 vSteps;   // dvw0 dvw1 dvwdy0 dvwdy1
};

// Writes a run: r holds x, y and n (as ints) and the offset of x from
// vertex a (a float), oy the offset of its row, in every lane. Each start
// is va + ox dx + oy dy, as one value alone would be.
template <bool Specular, int Sets>
inline void WriteRun(Direct3DPixelPipeline::Run& run, const Gradients& g, __m128 r, __m128 oy)
{
    const __m128 ox = _mm_shuffle_ps(r, r, _MM_SHUFFLE(3, 3, 3, 3));
    auto at = [&](int b) { return _mm_add_ps(_mm_add_ps(g.va[b], _mm_mul_ps(ox, g.dx[b])), _mm_mul_ps(oy, g.dy[b])); };
    _mm_storeu_ps(run.diffuse, at(0));
    _mm_storeu_ps(run.ddiffuse, g.dx[0]);
    if (Specular) {
        _mm_storeu_ps(run.specular, at(1));
        _mm_storeu_ps(run.dspecular, g.dx[1]);
    }
    const __m128 depth = at(2);
    // x y n z, then dz rhw drhw drhwdy: the run's first eight fields.
    static_assert(offsetof(Direct3DPixelPipeline::Run, z) == 12 && offsetof(Direct3DPixelPipeline::Run, dz) == 16 &&
                      offsetof(Direct3DPixelPipeline::Run, rhw) == 20 &&
                      offsetof(Direct3DPixelPipeline::Run, drhw) == 24 &&
                      offsetof(Direct3DPixelPipeline::Run, drhwdy) == 28,
                  "the run's layout");
    const __m128 zn = _mm_shuffle_ps(depth, r, _MM_SHUFFLE(2, 2, 0, 0));
    _mm_storeu_ps(reinterpret_cast<float*>(&run.x), _mm_shuffle_ps(r, zn, _MM_SHUFFLE(0, 2, 1, 0)));
    const __m128 rhwLane = _mm_castsi128_ps(_mm_set_epi32(0, 0, -1, 0));
    _mm_storeu_ps(&run.dz, _mm_or_ps(g.zSteps, _mm_and_ps(depth, rhwLane)));
    if (Sets > 0) {
        // uw0 uw1 duw0 duw1, duwdy0 duwdy1 vw0 vw1, dvw0 dvw1 dvwdy0 dvwdy1.
        static_assert(offsetof(Direct3DPixelPipeline::Run, duw) == 40 &&
                          offsetof(Direct3DPixelPipeline::Run, duwdy) == 48 &&
                          offsetof(Direct3DPixelPipeline::Run, vw) == 56 &&
                          offsetof(Direct3DPixelPipeline::Run, dvw) == 64 &&
                          offsetof(Direct3DPixelPipeline::Run, dvwdy) == 72,
                      "the run's layout");
        const __m128 uv = _mm_shuffle_ps(depth, Sets > 1 ? at(3) : _mm_setzero_ps(), _MM_SHUFFLE(1, 0, 3, 2));
        _mm_storeu_ps(run.uw, _mm_shuffle_ps(uv, g.uSteps, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(run.duwdy, _mm_shuffle_ps(g.uRows, uv, _MM_SHUFFLE(3, 1, 2, 0)));
        _mm_storeu_ps(run.dvw, g.vSteps);
    }
}
}  // namespace

template <bool Specular, int Sets>
void Direct3DRasterizer::DrawTriangleOf(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b,
                                        const Direct3DScreenVertex& c)
{
    typedef Direct3DPixelPipeline::Run Run;
    const float e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
    const float area = e1x * e2y - e2x * e1y;
    if (!(std::fabs(area) > 1e-8f)) return;  // also refuses NaN

    // The vertices from the top down, as by swapping the first two, the
    // last two, then the first two again when the lower is above.
    const Direct3DScreenVertex* top = &a;
    const Direct3DScreenVertex* mid = &b;
    const Direct3DScreenVertex* bot = &c;
    {
        const bool s1 = mid->y < top->y;
        const Direct3DScreenVertex* t = s1 ? mid : top;
        mid = s1 ? top : mid;
        top = t;
        const bool s2 = bot->y < mid->y;
        t = s2 ? bot : mid;
        bot = s2 ? mid : bot;
        mid = t;
        const bool s3 = mid->y < top->y;
        t = s3 ? mid : top;
        mid = s3 ? top : mid;
        top = t;
    }
    const float tx = top->x, ty = top->y, mx = mid->x, my = mid->y, bx = bot->x, by = bot->y;
    int y0 = CeilInt(ty), y1 = CeilInt(by);
    if (y0 < m_top) y0 = m_top;
    if (y1 > m_bottom) y1 = m_bottom;
    const int rows = y1 - y0;
    if (rows <= 0) return;

    // 1/area and the slopes of the long, upper and lower edges in one division.
    const __m128 q = _mm_div_ps(_mm_set_ps(bx - mx, mx - tx, bx - tx, 1.0f), _mm_set_ps(by - my, my - ty, by - ty, area));
    const __m128 inv = _mm_shuffle_ps(q, q, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 longSlope = _mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 upperSlope = my > ty ? _mm_shuffle_ps(q, q, _MM_SHUFFLE(2, 2, 2, 2)) : _mm_setzero_ps();
    const __m128 lowerSlope = by > my ? _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3)) : _mm_setzero_ps();

    Gradients g;
    {
        const Direct3DScreenVertex& cb = m_flat ? a : b;
        const Direct3DScreenVertex& cc = m_flat ? a : c;
        const __m128 v1x = _mm_set1_ps(e1x), v1y = _mm_set1_ps(e1y), v2x = _mm_set1_ps(e2x), v2y = _mm_set1_ps(e2y);
        auto gradient = [&](int k, __m128 va, __m128 vb, __m128 vc) {
            const __m128 d1 = _mm_sub_ps(vb, va), d2 = _mm_sub_ps(vc, va);
            g.va[k] = va;
            g.dx[k] = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d1, v2y), _mm_mul_ps(d2, v1y)), inv);
            g.dy[k] = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d2, v1x), _mm_mul_ps(d1, v2x)), inv);
        };
        gradient(0, _mm_loadu_ps(a.diffuse), _mm_loadu_ps(cb.diffuse), _mm_loadu_ps(cc.diffuse));
        if (Specular) gradient(1, _mm_loadu_ps(a.specular), _mm_loadu_ps(cb.specular), _mm_loadu_ps(cc.specular));
        // z, rhw, u0 rhw, v0 rhw and u1 rhw, v1 rhw, 0, 0 of a vertex.
        auto depth = [](const Direct3DScreenVertex& v, __m128& set1) {
            const __m128 p = _mm_loadu_ps(&v.x);
            const __m128 uv = _mm_mul_ps(_mm_loadu_ps(&v.tex[0][0]), _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)));
            set1 = _mm_movehl_ps(_mm_setzero_ps(), uv);
            return _mm_shuffle_ps(p, uv, _MM_SHUFFLE(1, 0, 3, 2));
        };
        __m128 sa, sb, sc;
        const __m128 da = depth(a, sa), db = depth(b, sb), dc = depth(c, sc);
        gradient(2, da, db, dc);
        if (Sets > 1) {
            gradient(3, sa, sb, sc);
        } else {
            g.va[3] = g.dx[3] = g.dy[3] = _mm_setzero_ps();
        }
        // dz, 0, drhw, drhwdy.
        const __m128 zs = _mm_shuffle_ps(g.dx[2], g.dy[2], _MM_SHUFFLE(1, 1, 1, 0));
        g.zSteps = _mm_and_ps(_mm_shuffle_ps(zs, zs, _MM_SHUFFLE(2, 1, 0, 0)), _mm_castsi128_ps(_mm_set_epi32(-1, -1, 0, -1)));
        g.uSteps = _mm_shuffle_ps(g.dx[2], g.dx[3], _MM_SHUFFLE(1, 0, 3, 2));
        g.uRows = _mm_shuffle_ps(g.dy[2], g.dy[3], _MM_SHUFFLE(1, 0, 3, 2));
        g.vSteps = _mm_shuffle_ps(g.uSteps, g.uRows, _MM_SHUFFLE(3, 1, 3, 1));
    }
    // Watched, a triangle that might reach the far depth has its runs looked at.
    bool watchRuns = m_watch && MayReachFar(a, b, c, _mm_cvtss_f32(g.dx[2]), _mm_cvtss_f32(g.dy[2]), y0, y1);

    // The ends of four rows from y on, each as it would be alone: the
    // pixels whose centres lie from the left edge on, up to the right edge,
    // inside the scissor (n is 0 for a row without any).
    const __m128 left = _mm_set1_ps(static_cast<float>(m_left)), right = _mm_set1_ps(static_cast<float>(m_right));
    const __m128 vtx = _mm_set1_ps(tx), vty = _mm_set1_ps(ty), vmx = _mm_set1_ps(mx), vmy = _mm_set1_ps(my);
    const __m128 vax = _mm_set1_ps(a.x), vay = _mm_set1_ps(a.y);
    const __m128i rowSteps = _mm_set_epi32(3, 2, 1, 0);
    struct Rows {
        __m128i x, y, n;
        __m128 ox, oy;  // from vertex a
    };
    auto rowEnds = [&](int y) {
        Rows r;
        r.y = _mm_add_epi32(_mm_set1_epi32(y), rowSteps);
        const __m128 fy = _mm_cvtepi32_ps(r.y);
        const __m128 fromTop = _mm_sub_ps(fy, vty);
        const __m128 xl = _mm_add_ps(vtx, _mm_mul_ps(fromTop, longSlope));
        const __m128 upper = _mm_add_ps(vtx, _mm_mul_ps(fromTop, upperSlope));
        const __m128 lower = _mm_add_ps(vmx, _mm_mul_ps(_mm_sub_ps(fy, vmy), lowerSlope));
        const __m128 above = _mm_cmplt_ps(fy, vmy);
        const __m128 xr = _mm_or_ps(_mm_and_ps(above, upper), _mm_andnot_ps(above, lower));
        // The left end is xr when xr < xl, else xl (NaN too), the right end
        // the other; each held inside the scissor (NaN at the left side)
        // before its ceiling, which for whole-number sides is the same as
        // after.
        const __m128 from = _mm_min_ps(_mm_max_ps(_mm_min_ps(xr, xl), left), right);
        const __m128 to = _mm_min_ps(_mm_max_ps(_mm_max_ps(xl, xr), left), right);
        auto ceiling = [](__m128 f) {
            const __m128i i = _mm_cvttps_epi32(f);
            return _mm_sub_epi32(i, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(i), f)));
        };
        r.x = ceiling(from);
        const __m128i n = _mm_sub_epi32(ceiling(to), r.x);
        r.n = _mm_and_si128(n, _mm_cmpgt_epi32(n, _mm_setzero_si128()));
        r.ox = _mm_sub_ps(_mm_cvtepi32_ps(r.x), vax);
        r.oy = _mm_sub_ps(fy, vay);
        return r;
    };

    // Up to kBatchRuns rows whose runs fit in the gathered runs together, as
    // Push would gather them without a flush: each row's run written into
    // the next slot, which a row without pixels leaves to the one after it.
    if (rows <= Direct3DPixelPipeline::kBatchRuns) {
        Run* slots = m_pixels.Slots();
        int count = 0;
        __m128i pixels = _mm_setzero_si128();
        for (int k = 0; k < rows; k += 4) {
            Rows r = rowEnds(y0 + k);
            r.n = _mm_and_si128(r.n, _mm_cmpgt_epi32(_mm_set1_epi32(rows - k), rowSteps));
            pixels = _mm_add_epi32(pixels, _mm_and_si128(_mm_add_epi32(r.n, _mm_set1_epi32(3)), _mm_set1_epi32(~3)));
            const int drawn = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(r.n, _mm_setzero_si128())));
            // Each row's x y n ox.
            __m128 r0 = _mm_castsi128_ps(r.x), r1 = _mm_castsi128_ps(r.y), r2 = _mm_castsi128_ps(r.n), r3 = r.ox;
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            WriteRun<Specular, Sets>(slots[count], g, r0, _mm_shuffle_ps(r.oy, r.oy, _MM_SHUFFLE(0, 0, 0, 0)));
            count += drawn & 1;
            WriteRun<Specular, Sets>(slots[count], g, r1, _mm_shuffle_ps(r.oy, r.oy, _MM_SHUFFLE(1, 1, 1, 1)));
            count += (drawn >> 1) & 1;
            WriteRun<Specular, Sets>(slots[count], g, r2, _mm_shuffle_ps(r.oy, r.oy, _MM_SHUFFLE(2, 2, 2, 2)));
            count += (drawn >> 2) & 1;
            WriteRun<Specular, Sets>(slots[count], g, r3, _mm_shuffle_ps(r.oy, r.oy, _MM_SHUFFLE(3, 3, 3, 3)));
            count += drawn >> 3;
        }
        pixels = _mm_add_epi32(pixels, _mm_shuffle_epi32(pixels, _MM_SHUFFLE(1, 0, 3, 2)));
        pixels = _mm_add_epi32(pixels, _mm_shuffle_epi32(pixels, _MM_SHUFFLE(2, 3, 0, 1)));
        if (_mm_cvtsi128_si32(pixels) <= Direct3DPixelPipeline::kChunk) {
            for (int j = 0; watchRuns && j < count; ++j)
                if (Watched(slots[j])) watchRuns = false;
            m_pixels.DrawSlots(count);
            return;
        }
    }

    // Otherwise row by row, each row in pieces of at most kChunk pixels,
    // gathered by Push.
    for (int k = 0; k < rows; k += 4) {
        const Rows r = rowEnds(y0 + k);
        alignas(16) int xs[4], ns[4];
        alignas(16) float oys[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(xs), r.x);
        _mm_store_si128(reinterpret_cast<__m128i*>(ns), r.n);
        _mm_store_ps(oys, r.oy);
        const int count = rows - k < 4 ? rows - k : 4;
        for (int j = 0; j < count; ++j) {
            const __m128 oy = _mm_set1_ps(oys[j]);
            for (int x = xs[j], left = ns[j]; left > 0;) {
                const int n = left < Direct3DPixelPipeline::kChunk ? left : Direct3DPixelPipeline::kChunk;
                const float ox = static_cast<float>(x) - a.x;
                int oxBits;
                std::memcpy(&oxBits, &ox, 4);
                Run& run = m_pixels.Push(n);
                WriteRun<Specular, Sets>(run, g, _mm_castsi128_ps(_mm_set_epi32(oxBits, n, y0 + k + j, x)), oy);
                if (watchRuns && Watched(run)) watchRuns = false;
                x += n;
                left -= n;
            }
        }
    }
    m_pixels.Flush();
}

void Direct3DRasterizer::DrawLine(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b)
{
    if (m_recorder) {
        m_recorder->Line(a, b, m_flat);
        return;
    }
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
        if (m_watch) Watched(run);
        m_pixels.Draw(run);
    }
}

void Direct3DRasterizer::DrawPoint(const Direct3DScreenVertex& a)
{
    if (m_recorder) {
        m_recorder->Point(a);
        return;
    }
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
    if (m_watch) Watched(run);
    m_pixels.Draw(run);
}
}  // namespace platform
