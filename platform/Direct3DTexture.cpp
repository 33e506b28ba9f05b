/*
 * Keeps the 3D device's copy of a texture surface up to date and serves texel data from it. Of
 * attaches a Direct3DTexture to the surface as its device data on first use. It then asks Current
 * whether every stored level still matches the surface's MIP chain and content versions, and calls
 * Build to redo all levels when any does not. Build converts each level to texels and, when the
 * top surface has a source colour key, marks keyed texels. Quads lazily builds four-texel
 * neighbourhoods of a level for bilinear reads, one cache per addressing mode.
 */
#include "platform/Direct3DTexture.h"

namespace platform {
namespace {
// The next smaller level of a MIP chain, without keeping a reference.
DirectDrawSurface* NextLevel(DirectDrawSurface* surface)
{
    // The first attached surface with the MIP cap is the next level; a surface with none ends the
    // chain.
    for (DirectDrawSurface* s : surface->Attached())
        if (s->Caps() & DDSCAPS_MIPMAP) return s;
    return nullptr;
}
}  // namespace

const uint32_t* Direct3DTexture::Level::Quads(bool clamp) const
{
    // The wrap below masks with size - 1, which only works for power-of-two sides, so other levels
    // get no quads.
    if (!pow2 || texels.empty()) return nullptr;
    std::vector<uint32_t>& quads = m_quads[clamp ? 1 : 0];
    if (quads.empty()) {
        // Four entries per texel; the result is cached in m_quads[0] for wrap and m_quads[1] for
        // clamp.
        quads.resize(texels.size() * 4);
        // Wrap on a side of 8: x = 7 gives (8) & 7 = 0, the opposite edge; clamp gives 7 again.
        auto next = [clamp](int i, int size) { return clamp ? (i + 1 < size ? i + 1 : i) : (i + 1) & (size - 1); };
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = texels.data() + static_cast<size_t>(y) * width;
            const uint32_t* below = texels.data() + static_cast<size_t>(next(y, height)) * width;
            uint32_t* out = quads.data() + static_cast<size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x, out += 4) {
                const int right = next(x, width);
                out[0] = row[x];
                out[1] = row[right];
                out[2] = below[x];
                out[3] = below[right];
            }
        }
    }
    return quads.data();
}

Direct3DTexture* Direct3DTexture::Of(DirectDrawSurface* surface)
{
    Direct3DTexture* texture = dynamic_cast<Direct3DTexture*>(surface->GetDeviceData());
    if (!texture) {
        texture = new Direct3DTexture;
        surface->SetDeviceData(std::unique_ptr<DirectDrawSurface::DeviceData>(texture));
    }
    if (!texture->Current(surface)) texture->Build(surface);
    return texture;
}

bool Direct3DTexture::Current(DirectDrawSurface* surface) const
{
    size_t i = 0;
    // Walks the surface chain in step with the stored levels; a different surface or a changed
    // content version at any level means a rebuild.
    for (DirectDrawSurface* s = surface; s; s = NextLevel(s), ++i) {
        if (i >= m_levels.size() || m_levels[i].surface != s || m_levels[i].version != s->ContentVersion())
            return false;
    }
    // A chain shorter than the stored levels is also out of date.
    return i == m_levels.size();
}

void Direct3DTexture::Build(DirectDrawSurface* surface)
{
    m_levels.clear();
    DDCOLORKEY key = {0, 0};
    // The key is read only from the top surface and applies to every level.
    m_hasKey = surface->GetColorKey(DDCKEY_SRCBLT, &key) == DD_OK;
    for (DirectDrawSurface* s = surface; s && m_levels.size() < 16; s = NextLevel(s)) {
        Level level;
        level.surface = s;
        level.version = s->ContentVersion();
        level.width = s->Width();
        level.height = s->Height();
        level.pow2 = (level.width & (level.width - 1)) == 0 && (level.height & (level.height - 1)) == 0;
        const DirectDrawPixelFormat& format = s->Format();
        const uint32_t colourBits = format.ColourMask();
        const size_t count = static_cast<size_t>(level.width) * level.height;
        level.texels.resize(count);
        if (m_hasKey) {
            level.keyed.assign(count, 0);
            level.keyedTexels.assign(count, 0);
        }
        const int bytes = format.Bytes();
        for (int y = 0; y < level.height; ++y) {
            const uint8_t* row = s->Bits() + static_cast<size_t>(y) * s->Pitch();
            format.RowToARGB(row, level.texels.data() + static_cast<size_t>(y) * level.width, level.width,
                             s->PaletteEntries());
            if (!m_hasKey) continue;
            for (int x = 0; x < level.width; ++x) {
                const uint32_t pixel = format.Read(row + static_cast<size_t>(x) * bytes);
                const size_t at = static_cast<size_t>(y) * level.width + x;
                // Only the colour bits of the raw pixel are compared, so alpha never stops a
                // match; both key bounds are inclusive.
                const uint32_t colour = pixel & colourBits;
                if (colour >= key.dwColorSpaceLowValue && colour <= key.dwColorSpaceHighValue) level.keyed[at] = 1;
                else level.keyedTexels[at] = level.texels[at];
            }
        }
        m_levels.push_back(std::move(level));
    }
}
}  // namespace platform
