/*
 * Records held draws and plays them back later. BeginHold copies a draw's states and textures and
 * keeps a reference on its target, Z buffer and texture levels. The rasterizer then passes each
 * primitive to Triangle, Line or Point until EndHold closes the draw's range in m_primitives.
 * TakeZClear and CanHold track a clear of Z to its far value under everything held; after that,
 * only draws inside the cleared area may join. Finish sorts the target rows by what Z holds, plays
 * each draw back through this object's own pipeline and rasterizer, then releases every reference
 * and resets.
 */
#include "platform/Direct3DHeldDraws.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace platform {
namespace {
// True when inner lies wholly inside outer; edges may coincide.
bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The far value a Z buffer holds after a clear to 1.0.
uint32_t FarValue(const DirectDrawSurface* zbuffer)
{
    // A Z format keeps its depth bit mask where a colour format keeps its red mask, so the mask is
    // the largest depth the buffer holds.
    uint32_t mask = zbuffer->Format().RedMask();
    if (!mask) {
        const int bytes = zbuffer->Format().Bytes();
        // With no mask given, every bit of the pixel is depth: 2 bytes give 0xFFFF, 3 bytes
        // 0xFFFFFF, and any other size 0xFFFFFFFF.
        mask = bytes == 2 ? 0xFFFFu : (bytes == 3 ? 0xFFFFFFu : 0xFFFFFFFFu);
    }
    return mask;
}
}  // namespace

// m_pixels is declared before m_rasterizer, so it is built before the rasterizer is given it;
// playback never touches the device's own pipeline.
Direct3DHeldDraws::Direct3DHeldDraws() : m_rasterizer(m_pixels) {}

Direct3DHeldDraws::~Direct3DHeldDraws()
{
    // Anything still held is drawn, and its references released, before the object goes.
    Finish();
}

bool Direct3DHeldDraws::CanHold(const RECT& scissor) const
{
    // Nothing more joins once a draw has covered pixels or 64 (kMaxDraws) draws are held. After a
    // Z clear under them, a draw joins only if its scissor lies inside the cleared area.
    if (m_covered || m_draws.size() >= static_cast<size_t>(kMaxDraws)) return false;
    return !m_zCleared || Contains(m_cleared, scissor);
}

void Direct3DHeldDraws::Keep(DirectDrawSurface* surface)
{
    // Each surface is kept once, however many draws use it, so Finish releases one reference per
    // surface.
    if (std::find(m_kept.begin(), m_kept.end(), surface) != m_kept.end()) return;
    surface->AddRef();
    m_kept.push_back(surface);
    // Marking the surface pending on this object is what lets the surface have the held draws
    // finished before it is read or changed.
    surface->SetPending(this);
}

void Direct3DHeldDraws::BeginHold(const Direct3DPixelPipeline::Settings& settings, const RECT& scissor)
{
    // The first draw fixes the target and Z buffer that all later held draws share. Later draws
    // only widen m_bounds, the union of the scissors: {0,0,320,240} and {100,50,640,480} give
    // {0,0,640,480}.
    if (m_draws.empty()) {
        m_target = settings.target;
        m_zbuffer = settings.zbuffer;
        Keep(m_target);
        Keep(m_zbuffer);
        m_bounds = scissor;
    } else {
        m_bounds.left = std::min(m_bounds.left, scissor.left);
        m_bounds.top = std::min(m_bounds.top, scissor.top);
        m_bounds.right = std::max(m_bounds.right, scissor.right);
        m_bounds.bottom = std::max(m_bounds.bottom, scissor.bottom);
    }
    m_draws.emplace_back();
    Draw& d = m_draws.back();
    // States are copied, not pointed to, because the device may change them before playback.
    std::memcpy(d.renderStates, settings.renderStates, sizeof d.renderStates);
    std::memcpy(d.stageStates, settings.stageStates, sizeof d.stageStates);
    for (int s = 0; s < Direct3DPixelPipeline::kStages; ++s) {
        d.textures[s] = settings.textures[s];
        // A texture and its smaller levels stay as they are until drawn.
        for (DirectDrawSurface* level = d.textures[s]; level;) {
            Keep(level);
            DirectDrawSurface* next = nullptr;
            // An attached surface with the MIPMAP cap is the next level (the last one found, if
            // there are several). The walk stops at a level that has none.
            for (DirectDrawSurface* attached : level->Attached())
                if (attached->Caps() & DDSCAPS_MIPMAP) next = attached;
            level = next;
        }
    }
    d.scissor = scissor;
    // The draw's primitives are m_primitives[first, first + count); EndHold fills in count.
    d.first = m_primitives.size();
    d.count = 0;
}

void Direct3DHeldDraws::EndHold()
{
    // Needs a preceding BeginHold, so m_draws is not empty.
    m_draws.back().count = m_primitives.size() - m_draws.back().first;
}

void Direct3DHeldDraws::Triangle(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b,
                                 const Direct3DScreenVertex& c, bool flat)
{
    m_primitives.push_back({kTriangle, flat, {a, b, c}});
}

void Direct3DHeldDraws::Line(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b, bool flat)
{
    // Every primitive has three vertex slots: a line repeats b and a point repeats a to fill them.
    m_primitives.push_back({kLine, flat, {a, b, b}});
}

void Direct3DHeldDraws::Point(const Direct3DScreenVertex& a)
{
    m_primitives.push_back({kPoint, false, {a, a, a}});
}

bool Direct3DHeldDraws::TakeZClear(const RECT& area, uint32_t value)
{
    // The clear is taken only while something is held and nothing has covered it, when the value
    // is the buffer's far one and the area contains every held scissor; otherwise the result is
    // false and nothing is recorded.
    if (m_draws.empty() || m_covered || value != FarValue(m_zbuffer) || !Contains(area, m_bounds)) return false;
    m_zCleared = true;
    // Remembered so that CanHold admits only draws inside this area.
    m_cleared = area;
    return true;
}

Direct3DRasterizer::DepthScale Direct3DHeldDraws::CoverDepth(const DWORD* renderStates) const
{
    // As the pixel pipeline sets its Z steps up.
    Direct3DRasterizer::DepthScale depth;
    // Depth 1.0 maps to the far value, e.g. 65535 for a 16-bit buffer. ZBIAS adds its low five
    // bits in steps of 1/16384, so a bias of 3 adds about 0.00018.
    depth.scale = static_cast<float>(FarValue(m_zbuffer));
    depth.offset = static_cast<float>(renderStates[D3DRENDERSTATE_ZBIAS] & 31) * (1.0f / 16384.0f);
    return depth;
}

namespace {
// Whether any of the n pixels of a Z row from z on holds the far value.
template <int Bytes>
bool AnyFar(const uint8_t* z, int n, const uint8_t* far)
{
    int x = 0;
    // The vector path works only when every byte of the far value is 0xFF, because it compares
    // each byte with all ones and then decides each pixel from its bytes.
    const bool allOnes = far[0] == 0xFF && far[1] == 0xFF && (Bytes == 2 || far[2] == 0xFF);
    if (allOnes) {
        // Sixteen pixels a step: the bytes that are all ones, then the
        // pixels all of whose bytes are.
        const __m128i ones = _mm_set1_epi8(-1);
        auto bits = [&](const uint8_t* p) {
            return static_cast<uint64_t>(static_cast<uint16_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), ones))));
        };
        for (; x + 16 <= n; x += 16) {
            const uint8_t* p = z + x * Bytes;
            if (Bytes == 2) {
                // Bits 2k and 2k+1 of m are the two bytes of pixel k. m & (m >> 1) keeps bit 2k
                // only when both are set, and 0x55555555 keeps those even bits: if pixel 3 is all
                // ones, bits 6 and 7 are set and bit 6 survives.
                const uint64_t m = bits(p) | bits(p + 16) << 16;
                if (m & (m >> 1) & 0x55555555u) return true;
            } else {
                const uint64_t m = bits(p) | bits(p + 16) << 16 | bits(p + 32) << 32;
                // With three bytes a pixel over 48 bytes, bit 3k survives only when bytes 3k, 3k+1
                // and 3k+2 are all ones; 0x249249249249 selects every third bit, from 0 to 45.
                if (m & (m >> 1) & (m >> 2) & 0x249249249249ull) return true;
            }
        }
    }
    // The pixels left over are compared one at a time on their first two or three bytes. When the
    // far value has a byte that is not all ones, this covers every pixel.
    for (z += x * Bytes; x < n; ++x, z += Bytes) {
        bool same = z[0] == far[0] && z[1] == far[1];
        if (Bytes == 3) same = same && z[2] == far[2];
        if (same) return true;
    }
    return false;
}
}  // namespace

void Direct3DHeldDraws::SortRows()
{
    // Rows outside m_bounds stay kTested, as do rows holding both far and nearer Z.
    m_rows.assign(static_cast<size_t>(m_target->Height()), Direct3DPixelPipeline::kTested);
    const int bytes = m_zbuffer->Format().Bytes();
    const uint32_t far = FarValue(m_zbuffer);
    uint8_t farBytes[4];
    std::memcpy(farBytes, &far, 4);
    const int n = m_bounds.right - m_bounds.left;
    // An empty held area leaves every row kTested.
    if (n <= 0) return;
    m_farRow.resize(static_cast<size_t>(n) * bytes);
    // A whole row of far values, byte by byte (FF FF repeated for 0xFFFF), so that each Z row can
    // be compared in one memcmp.
    for (size_t i = 0; i < m_farRow.size(); ++i) m_farRow[i] = farBytes[i % static_cast<size_t>(bytes)];
    for (LONG y = m_bounds.top; y < m_bounds.bottom; ++y) {
        const uint8_t* z = m_zbuffer->Bits() + static_cast<size_t>(y) * m_zbuffer->Pitch() +
                           static_cast<size_t>(m_bounds.left) * bytes;
        uint8_t& row = m_rows[static_cast<size_t>(y)];
        // If the whole row is far, every held pixel would pass the less-or-equal test, so the row
        // is drawn without Z. If no pixel is far, the row is fully covered and skipped.
        if (std::memcmp(z, m_farRow.data(), m_farRow.size()) == 0) {
            row = Direct3DPixelPipeline::kOpen;
        } else if (!(bytes == 3 ? AnyFar<3>(z, n, farBytes) : AnyFar<2>(z, n, farBytes))) {
            row = Direct3DPixelPipeline::kShut;
        }
    }
}

void Direct3DHeldDraws::Finish()
{
    if (m_draws.empty()) return;
    // Taken out first: whatever the drawing below touches finds nothing held.
    std::vector<Draw> draws;
    draws.swap(m_draws);
    for (DirectDrawSurface* surface : m_kept) surface->DropPending(this);
    // Where Z was cleared under them, the held pixels are drawn only where
    // Z still holds its far value: each drawn at that depth, tested less
    // or equal, Z left as it is.
    const bool underCover = m_zCleared;
    if (underCover) SortRows();
    DWORD states[256];
    for (const Draw& d : draws) {
        std::memcpy(states, d.renderStates, sizeof states);
        if (underCover) {
            // Bias is zeroed as well, so the held depth lands exactly on the far value that an
            // uncovered pixel still holds.
            states[D3DRENDERSTATE_ZENABLE] = D3DZB_TRUE;
            states[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
            states[D3DRENDERSTATE_ZWRITEENABLE] = FALSE;
            states[D3DRENDERSTATE_ZBIAS] = 0;
        }
        Direct3DPixelPipeline::Settings settings;
        // The open settings keep the draw's own states; they are used on rows where Z holds only
        // far values.
        settings.renderStates = d.renderStates;
        settings.stageStates = d.stageStates;
        settings.textures = d.textures;
        settings.target = m_target;
        settings.zbuffer = m_zbuffer;
        // Rows wholly in view are drawn as the draw was given, wholly covered
        // ones not at all, the rest with Z tested.
        Direct3DPixelPipeline::Settings tested = settings;
        tested.renderStates = states;
        // A draw whose target cannot be drawn into is skipped. m_rows stays valid for every draw,
        // since only the next SortRows reassigns it.
        if (!(underCover ? m_pixels.ConfigureByRows(tested, settings, m_rows.data()) : m_pixels.Configure(settings)))
            continue;
        // The rasterizer interpolates specular and texture coordinates only to the extent the
        // chosen steps read them.
        m_rasterizer.SetNeeds(m_pixels.UsesSpecular(), m_pixels.CoordinateSets());
        m_rasterizer.SetScissor(d.scissor.left, d.scissor.top, d.scissor.right, d.scissor.bottom);
        for (size_t i = d.first; i < d.first + d.count; ++i) {
            // Copied, so that setting the far depth below leaves the recorded vertices unchanged.
            Primitive p = m_primitives[i];
            if (underCover)
                for (Direct3DScreenVertex& v : p.v) v.z = 2.0f;  // held at the far value
            m_rasterizer.SetFlat(p.flat);
            switch (p.kind) {
            case kTriangle: m_rasterizer.DrawTriangle(p.v[0], p.v[1], p.v[2]); break;
            case kLine: m_rasterizer.DrawLine(p.v[0], p.v[1]); break;
            default: m_rasterizer.DrawPoint(p.v[0]); break;
            }
        }
    }
    m_target->Touch();
    m_primitives.clear();
    // Drops the single reference Keep took on each surface.
    for (DirectDrawSurface* surface : m_kept) surface->Release();
    m_kept.clear();
    m_target = m_zbuffer = nullptr;
    // The next BeginHold starts from an empty hold with no clear recorded.
    m_zCleared = m_covered = false;
}
}  // namespace platform
