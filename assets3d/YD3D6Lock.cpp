/*
 * Turns a stored texture into a Direct3D 7 texture surface. Upload checks the device pointers,
 * then picks a render-state class and a device pixel format from the TXT- tags. ChooseFormat
 * decides which stored format to keep, and that format is loaded and resized. CreateSurface then
 * makes the surface, and ConvertLevels writes each MIP level into it while building the opacity
 * mask that IsOpaqueAt reads. Finally the tags and regions are copied into the lock and the
 * material and states are read from them. ReleaseSurface undoes the surface and the mask, and the
 * destructor runs it too.
 */
#include "assets3d/YD3D6Lock.h"

#include <cstring>

#include "assets3d/YTexture2.h"

namespace {

// Clears the lowest set bit on each turn, so the loop runs once per set bit: 0xF800 takes five
// turns and gives 5.
int CountBits(DWORD mask)
{
    int bits = 0;
    for (; mask; mask &= mask - 1) ++bits;
    return bits;
}

// Gives the index of the lowest set bit, e.g. 11 for 0xF800; an empty mask gives 0.
int LowestBit(DWORD mask)
{
    if (!mask) return 0;
    int bit = 0;
    while (!((mask >> bit) & 1)) ++bit;
    return bit;
}

// One byte or less per pixel marks a palettized format, which ChooseFormat handles apart from the
// direct-colour ones.
bool EightBit(const YTextureFormat* format) { return format->m_iBytesPerPixel <= 1; }

// Every level holds its colour and, with alpha, its alpha plane.
bool Whole(const YTextureFormat* format)
{
    // The layer list must match the MIP depth exactly, so each index below m_iMIPDepth has a layer
    // for ConvertLevels.
    if (format->m_iMIPDepth < 1 || format->m_layers.size() != static_cast<size_t>(format->m_iMIPDepth)) return false;
    for (const YTextureLayer* layer : format->m_layers)
        if (!layer->m_pRGB || (format->HasAlpha() && !layer->m_pAlpha)) return false;
    return true;
}

// How a channel of the device pixel goes from 8 bits into place.
struct Shift {
    // down drops the bits an 8-bit value has beyond the channel's width, and up moves the result
    // to the channel's lowest mask bit; with these defaults Place returns 0 for any byte, so a
    // channel never set by From adds nothing.
    int down = 8;
    int up = 0;
    // For the 5-bit red of a 565 format, mask 0xF800 gives down 3 and up 11, so Place(255) is 31
    // << 11 = 0xF800; a channel of 8 bits or more is only shifted up.
    void From(DWORD mask)
    {
        const int bits = CountBits(mask);
        down = bits >= 8 ? 0 : 8 - bits;
        up = LowestBit(mask);
    }
    DWORD Place(DWORD value8) const { return (value8 >> down) << up; }
};

// Stores the low byte first, so a 3-byte pixel takes bits 0-23 of value; ReadPixel reads the same
// order back.
void WritePixel(BYTE* at, DWORD value, int bytes)
{
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD ReadPixel(const BYTE* at, int bytes)
{
    DWORD value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<DWORD>(at[i]) << (8 * i);
    return value;
}

// DirectDraw reads dwSize to recognise the structure, so every format starts zeroed with only its
// size filled in.
DDPIXELFORMAT EmptyFormat()
{
    DDPIXELFORMAT format;
    std::memset(&format, 0, sizeof format);
    format.dwSize = sizeof format;
    return format;
}

}  // namespace

YD3D6Lock::YD3D6Lock()
    : m_pixelFormat(EmptyFormat()),
      m_alphaFormat(EmptyFormat()),
      m_opaqueFormat(EmptyFormat()),
      m_defaultFormat(EmptyFormat()),
      m_spareFormat(EmptyFormat()),
      m_material()
{
    // White diffuse; the other material members stay zero from the value-initialisation above.
    m_material.diffuse.r = m_material.diffuse.g = m_material.diffuse.b = 1.0f;
}

YD3D6Lock::~YD3D6Lock()
{
    // A lock deleted without ReleaseSurface would keep its device texture.
    ReleaseSurface();
}

// Records the message through SetError and returns the 0 that Upload gives on each failure.
int YD3D6Lock::Fail(const char* message)
{
    SetError(message);
    return 0;
}

void YD3D6Lock::ReleaseSurface()
{
    if (m_pSurface) m_pSurface->Release();
    m_pSurface = nullptr;
    // The mask belongs to the released surface, so it is emptied and its memory returned;
    // IsOpaqueAt then answers 0 everywhere.
    m_mask.clear();
    m_mask.shrink_to_fit();
    // The detail lock is not owned, so only the pointer is dropped.
    m_pDetail = nullptr;
}

int YD3D6Lock::IsOpaqueAt(float u, float v) const
{
    if (m_mask.empty() || m_fMaskWidth <= 0.0f || m_fMaskHeight <= 0.0f) return 0;
    // The negated test also turns away NaN coordinates, since every comparison with NaN is false.
    if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f)) return 0;
    const int width = static_cast<int>(m_fMaskWidth), height = static_cast<int>(m_fMaskHeight);
    // On a 64 x 32 mask, u = 0.5 and v = 0.25 give x = 32 and y = 8, so bit 8 * 64 + 32 = 544,
    // which is bit 0 of word 17.
    const int x = static_cast<int>(u * m_fMaskWidth), y = static_cast<int>(v * m_fMaskHeight);
    if (x >= width || y >= height) return 0;
    const size_t bit = static_cast<size_t>(y) * width + x;
    return (m_mask[bit / 32] >> (bit % 32)) & 1;
}

int YD3D6Lock::ChooseFormat(YTexture2* texture, const DDPIXELFORMAT& pixelFormat, int colorKey)
{
    const int16_t count = texture->m_iNumFormats;
    // A device of 8 bits or fewer takes the first palettized format; if there is none, the result
    // is -1.
    if (pixelFormat.dwRGBBitCount <= 8) {
        for (int16_t i = 0; i < count; ++i)
            if (EightBit(texture->m_formats[static_cast<size_t>(i)])) return i;
        return -1;
    }
    const int want[4] = {CountBits(pixelFormat.dwRBitMask), CountBits(pixelFormat.dwGBitMask),
                         CountBits(pixelFormat.dwBBitMask),
                         (pixelFormat.dwFlags & DDPF_ALPHAPIXELS) ? CountBits(pixelFormat.dwRGBAlphaBitMask) : 0};
    // Pass 0 only with the colour key: one alpha bit and at least the colour
    // depths; pass 1: every depth at least the device's; pass 2: any.
    for (int pass = colorKey ? 0 : 1; pass < 3; ++pass) {
        // Within a pass, the fitting format with the smallest sum of squared depth differences
        // wins, and ties keep the lower index. For a 565 device, want is 5, 6, 5, 0: an 8888
        // format scores 9 + 4 + 9 + 64 = 86, while a 5551 format fails pass 1 on its 5 green bits.
        int best = -1;
        long bestScore = 0;
        for (int16_t i = 0; i < count; ++i) {
            const YTextureFormat* format = texture->m_formats[static_cast<size_t>(i)];
            if (EightBit(format)) continue;
            const int have[4] = {format->m_bitCount[TEX_RED], format->m_bitCount[TEX_GREEN],
                                 format->m_bitCount[TEX_BLUE], format->HasAlpha() ? format->m_bitCount[TEX_ALPHA] : 0};
            bool fits = true;
            // Pass 0 needs exactly one alpha bit in the format and at most one in the device, and
            // the loop below then checks only the three colour depths.
            if (pass == 0) fits = have[3] == 1 && want[3] <= 1;
            // Pass 2 skips this loop, so any direct-colour format fits.
            for (int c = 0; c < (pass == 0 ? 3 : 4) && pass < 2; ++c) fits = fits && have[c] >= want[c];
            if (!fits) continue;
            long score = 0;
            for (int c = 0; c < 4; ++c) score += static_cast<long>(have[c] - want[c]) * (have[c] - want[c]);
            if (best < 0 || score < bestScore) {
                best = i;
                bestScore = score;
            }
        }
        if (best >= 0) return best;
    }
    // With no direct-colour format at all, the last palettized format is returned.
    for (int16_t i = static_cast<int16_t>(count - 1); i >= 0; --i)
        if (EightBit(texture->m_formats[static_cast<size_t>(i)])) return i;
    return -1;
}

int YD3D6Lock::Upload(YTexture2* texture, CFile* source)
{
    // All three class records and all three interfaces must be set by the creator before an
    // upload.
    if (!m_pOpaqueClass || !m_pAlphaClass || !m_pTreeClass || !m_pD3D || !m_pDevice || !m_pDD)
        return Fail("Device not set up");
    if (!texture || texture->m_iNumFormats < 1 || texture->m_iMIPDepth < 1) return Fail("Texture has no formats");
    const YTextureTagList& tags = *texture;

    int colorKey = static_cast<int>(ReadBoolean(tags, "TXT-RSColorKey", "No", 0));
    bool alpha = false;
    // The texture counts as alpha if any stored format has an alpha plane, or is palettized with a
    // colour key index other than -1.
    for (const YTextureFormat* format : texture->m_formats)
        alpha = alpha || format->HasAlpha() || (EightBit(format) && format->m_iColorKey != -1);

    YTexStates* classRecord = m_pOpaqueClass;
    // The tree tag wins over alpha: trees take the default format and the tree class whatever
    // their alpha.
    if (ReadBoolean(tags, "TXT-IsTree", "No", 0) == 1) {
        m_pixelFormat = m_defaultFormat;
        classRecord = m_pTreeClass;
    } else if (alpha) {
        classRecord = m_pAlphaClass;
        // An alpha texture gets the alpha pixel format only when neither the tag nor the alpha
        // class asks for a colour key; keyed textures use the opaque format.
        m_pixelFormat = !colorKey && m_pAlphaClass->m_colorKeyEnable == 0 ? m_alphaFormat : m_opaqueFormat;
    } else {
        m_pixelFormat = m_opaqueFormat;
    }
    m_iSpriteCollide = static_cast<int32_t>(ReadBoolean(tags, "TXT-SpriteCollide", "No", 1));
    m_bSwamp = static_cast<uint8_t>(tags.GetTagIntByName("TXT-SwampMucker", 0));
    if (ReadBoolean(tags, "TXT-UseBackPF", "No", 0) == 1) m_pixelFormat = m_spareFormat;
    // This runs after the pixel format is picked, so a key forced by the class changes the key and
    // the filters but not the format.
    if (classRecord->m_colorKeyEnable == 1) colorKey = 1;
    if (colorKey) {
        // A colour-keyed texture of this class is never filtered.
        classRecord->m_magFilter = D3DTFG_POINT;
        classRecord->m_minFilter = D3DTFN_POINT;
        classRecord->m_mipFilter = D3DTFP_POINT;
    }
    m_states.m_colorKeyEnable = static_cast<DWORD>(colorKey);

    const int chosen = ChooseFormat(texture, m_pixelFormat, colorKey);
    if (chosen < 0) return Fail("No usable format");
    // Erasing from the top down keeps the lower indexes, chosen among them, valid while the vector
    // shrinks; afterwards the chosen format is alone at index 0.
    for (int16_t i = static_cast<int16_t>(texture->m_iNumFormats - 1); i >= 0; --i) {
        if (i == chosen) continue;
        YTextureFormat* other = texture->m_formats[static_cast<size_t>(i)];
        other->FreePixels();
        delete other;
        texture->m_formats.erase(texture->m_formats.begin() + i);
        --texture->m_iNumFormats;
    }
    if (!texture->LoadFormatData(0, source) || !Whole(texture->m_formats[0])) return Fail("Format data not loaded");

    YTextureFormat* format = texture->m_formats[0];
    int w = format->m_iWidth, h = format->m_iHeight;
    // Clamps to the device limits, then halves and squares: 4096 x 64 with a 2048 maximum becomes
    // 2048 x 64, halving makes it 1024 x 32, and m_iSquare makes it 1024 x 1024.
    w = w < m_iMinWidth ? m_iMinWidth : (w > m_iMaxWidth ? m_iMaxWidth : w);
    h = h < m_iMinHeight ? m_iMinHeight : (h > m_iMaxHeight ? m_iMaxHeight : h);
    if (m_iHalveSize && ReadBoolean(tags, "TXT-FreezeSize", "No", 0) != 1) {
        // Each side is halved only when the half still meets the minimum, so a 4-wide texture at
        // minimum 4 keeps its width.
        if (w / 2 >= m_iMinWidth) w /= 2;
        if (h / 2 >= m_iMinHeight) h /= 2;
    }
    if (m_iSquare) w = h = (w > h ? w : h);
    // Resize takes int16_t sizes, so larger values are refused here.
    if (w < 1 || h < 1 || w > INT16_MAX || h > INT16_MAX) return Fail("Bad texture size");
    // Integer division of the stored size by the device size: 1024 stored at 512 gives 2.0.
    m_fReduceX = static_cast<float>(format->m_iWidth / w);
    m_fReduceY = static_cast<float>(format->m_iHeight / h);
    if (w != format->m_iWidth || h != format->m_iHeight) {
        if (!texture->Resize(static_cast<int16_t>(w), static_cast<int16_t>(h))) return Fail("Resize failed");
    }
    if (texture->m_iNumFormats < 1) return Fail("Texture has no formats");
    if (m_pixelFormat.dwRGBBitCount <= 8) return Fail("Palettized device textures are not made");
    // Resize may replace the format object, so it is fetched again and checked against the
    // requested size.
    format = texture->m_formats[0];
    if (!Whole(format) || format->m_iWidth != w || format->m_iHeight != h) return Fail("Resize failed");

    const DWORD noManage = ReadBoolean(tags, "TXT-NoManage", "No", 1);
    const DWORD stage = static_cast<DWORD>(ReadStage(tags));
    // m_iOneLevel forces one level; otherwise ReadMIPLevels derives the count from the tags and
    // the format's depth.
    const DWORD mipCount = m_iOneLevel ? 1 : ReadMIPLevels(tags, format->m_iMIPDepth);
    const DWORD hint = ReadHint(tags);
    m_states.m_stage = stage;
    if (!CreateSurface(format, mipCount, stage, hint, noManage)) return Fail("Surface not created");

    ConvertLevels(format, mipCount, colorKey);
    ReadMaterial(tags);

    m_iWidth = format->m_iWidth;
    m_iHeight = format->m_iHeight;
    m_iMIPDepth = format->m_iMIPDepth;
    // Scales the device size back to the stored size, e.g. 512 x 2.0 = 1024.
    m_fFullWidth = m_iWidth * m_fReduceX;
    m_fFullHeight = m_iHeight * m_fReduceY;
    // Tags must be copied first, because ReadStates reads its rows from the lock's merged tags.
    CopyTagsAndRegions(texture, format);
    ReadStates(classRecord, colorKey);
    return 1;
}

bool YD3D6Lock::CreateSurface(YTextureFormat* format, DWORD mipCount, DWORD stage, DWORD hint, DWORD noManage)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    // Both paths below request a MIP-mapped complex surface, even for a single level.
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_MIPMAPCOUNT | DDSD_TEXTURESTAGE;
    desc.dwWidth = static_cast<DWORD>(format->m_iWidth);
    desc.dwHeight = static_cast<DWORD>(format->m_iHeight);
    desc.dwMipMapCount = mipCount;
    desc.ddpfPixelFormat = m_pixelFormat;
    desc.ddsCaps.dwCaps2 = hint;
    desc.dwTextureStage = stage;

    // A surface from an earlier upload is released first, so a lock holds at most one.
    if (m_pSurface) m_pSurface->Release();
    m_pSurface = nullptr;
    // Video memory is tried only when the lock allows it and NoManage is nonzero. A failed
    // creation there returns false, while a surface that refuses GetDC is released and replaced by
    // a managed one.
    if (m_iVideoMemory && noManage != 0) {
        m_iManaged = 0;
        // Managed textures are evicted first, making room for the video-memory surface.
        m_pD3D->EvictManagedTextures();
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
        if (FAILED(m_pDD->CreateSurface(&desc, &m_pSurface, nullptr)) || !m_pSurface) {
            m_pSurface = nullptr;
            return false;
        }
        HDC dc = nullptr;
        if (SUCCEEDED(m_pSurface->GetDC(&dc))) {
            m_pSurface->ReleaseDC(dc);
            return true;
        }
        m_pSurface->Release();
        m_pSurface = nullptr;
    }
    m_iManaged = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    desc.ddsCaps.dwCaps2 = hint | DDSCAPS2_TEXTUREMANAGE;
    if (FAILED(m_pDD->CreateSurface(&desc, &m_pSurface, nullptr)) || !m_pSurface) {
        m_pSurface = nullptr;
        return false;
    }
    return true;
}

void YD3D6Lock::BuildMask(const BYTE* alpha, int width, int height)
{
    const size_t pixels = static_cast<size_t>(width) * height;
    // Packs one bit per pixel into 32-bit words, with pixel i at bit i % 32 of word i / 32; a 64 x
    // 32 level gets (2048 + 32) / 32 = 65 words.
    m_mask.assign((pixels + 32) / 32, 0);
    for (size_t i = 0; i < pixels; ++i)
        if (alpha[i] >= 128) m_mask[i / 32] |= 1u << (i % 32);
    // IsOpaqueAt scales u and v by these sizes.
    m_fMaskWidth = static_cast<float>(width);
    m_fMaskHeight = static_cast<float>(height);
}

void YD3D6Lock::ConvertLevels(YTextureFormat* format, DWORD mipCount, int colorKey)
{
    const DDPIXELFORMAT& pf = m_pixelFormat;
    const DWORD bits = pf.dwRGBBitCount;
    // 16-bit formats use 2 bytes per pixel, 24-bit formats 3 and 32-bit formats 4.
    const int bytes = bits <= 8 ? 1 : (bits <= 16 ? 2 : (bits <= 24 ? 3 : 4));
    const bool pixelAlpha = (pf.dwFlags & DDPF_ALPHAPIXELS) != 0;
    Shift blue, green, red, alphaShift;
    blue.From(pf.dwBBitMask);
    green.From(pf.dwGBitMask);
    red.From(pf.dwRBitMask);
    if (pixelAlpha) alphaShift.From(pf.dwRGBAlphaBitMask);
    // Holds all alpha bits of the device pixel, or 0 when the format has no alpha, because
    // alphaShift then keeps its defaults.
    const DWORD opaque = alphaShift.Place(255);
    // The mask comes from the second level when there are two or more, otherwise from the first.
    const DWORD maskLevel = mipCount >= 2 ? 1 : 0;

    std::vector<BYTE> colour(static_cast<size_t>(format->m_iWidth) * format->m_iHeight * 4);
    std::vector<BYTE> alpha(static_cast<size_t>(format->m_iWidth) * format->m_iHeight);

    // The extra reference lets the loop release each level the same way, since GetAttachedSurface
    // also hands back a referenced surface.
    IDirectDrawSurface7* level = m_pSurface;
    level->AddRef();
    for (DWORD l = 0; l < mipCount && level; ++l) {
        const int16_t index = static_cast<int16_t>(l);
        YTextureLayer* layer = format->GetLayer(index);
        DDSURFACEDESC2 desc;
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        // A missing layer or a failed lock leaves this level unwritten, but the loop still moves
        // on to the next one.
        if (layer && SUCCEEDED(level->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) {
            // Only the area covered by both the layer and the locked level is written.
            const int w = layer->m_iWidth < static_cast<int>(desc.dwWidth) ? layer->m_iWidth : static_cast<int>(desc.dwWidth);
            const int h = layer->m_iHeight < static_cast<int>(desc.dwHeight) ? layer->m_iHeight : static_cast<int>(desc.dwHeight);
            BYTE* surface = static_cast<BYTE*>(desc.lpSurface);
            const size_t rowBytes = static_cast<size_t>(layer->m_iWidth) * 4;
            // Layer pixels arrive four bytes each, read as blue, green and red in bytes 0-2.
            format->GetLayerRGB(index, colour.data(), 1);
            for (int y = 0; y < h; ++y) {
                const BYTE* in = colour.data() + y * rowBytes;
                BYTE* out = surface + static_cast<size_t>(y) * desc.lPitch;
                for (int x = 0; x < w; ++x, in += 4)
                    WritePixel(out + x * bytes, blue.Place(in[0]) + green.Place(in[1]) + red.Place(in[2]) + opaque, bytes);
            }
            const bool alphaPlane = format->HasAlpha() && layer->m_pAlpha;
            if (alphaPlane) format->GetLayerAlpha(index, alpha.data());
            if (pixelAlpha && alphaPlane) {
                if (l == maskLevel) BuildMask(alpha.data(), layer->m_iWidth, layer->m_iHeight);
                for (int y = 0; y < h; ++y) {
                    BYTE* out = surface + static_cast<size_t>(y) * desc.lPitch;
                    const BYTE* a = alpha.data() + static_cast<size_t>(y) * layer->m_iWidth;
                    for (int x = 0; x < w; ++x) {
                        const DWORD pixel = ReadPixel(out + x * bytes, bytes);
                        // Clearing through ~opaque removes the full alpha written above before the
                        // scaled alpha is added.
                        WritePixel(out + x * bytes, (pixel & ~opaque) + alphaShift.Place(a[x]), bytes);
                    }
                }
            }
            if (colorKey && alphaPlane) {
                if (l == maskLevel) BuildMask(alpha.data(), layer->m_iWidth, layer->m_iHeight);
                // m_iColorKey is read as 0xRRGGBB, with blue in the low byte and red in bits
                // 16-23.
                const DWORD keyColour = static_cast<DWORD>(m_iColorKey);
                const DWORD key = blue.Place(keyColour & 0xFF) + green.Place((keyColour >> 8) & 0xFF) +
                                  red.Place((keyColour >> 16) & 0xFF) + opaque;
                for (int y = 0; y < h; ++y) {
                    BYTE* out = surface + static_cast<size_t>(y) * desc.lPitch;
                    const BYTE* a = alpha.data() + static_cast<size_t>(y) * layer->m_iWidth;
                    for (int x = 0; x < w; ++x)
                        if (a[x] <= 128) WritePixel(out + x * bytes, key, bytes);
                }
                // The level is unlocked before SetColorKey is called on it.
                level->Unlock(nullptr);
                DDCOLORKEY colourKey = {key, key};
                level->SetColorKey(DDCKEY_SRCBLT, &colourKey);
            } else {
                level->Unlock(nullptr);
            }
        }
        DDSCAPS2 caps;
        std::memset(&caps, 0, sizeof caps);
        caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
        IDirectDrawSurface7* next = nullptr;
        if (FAILED(level->GetAttachedSurface(&caps, &next))) next = nullptr;
        level->Release();
        level = next;
    }
    // A surface still held when the loop stops at mipCount is released here.
    if (level) level->Release();
}

void YD3D6Lock::CopyTagsAndRegions(YTexture2* texture, YTextureFormat* format)
{
    // Texture tags go in first, so on a name clash the texture's value is the one kept.
    ClearTags();
    for (int16_t i = 0; i < texture->GetNumTags(); ++i) {
        const YTextureTag* tag = texture->GetTag(i);
        AppendTag(tag->m_strName, tag->m_strValue);
    }
    for (int16_t i = 0; i < format->GetNumTags(); ++i) {
        const YTextureTag* tag = format->GetTag(i);
        if (FindTag(tag->m_strName) < 0) AppendTag(tag->m_strName, tag->m_strValue);
    }
    for (int16_t r = 0; r < texture->GetNumRegions(); ++r) {
        YTexRegion* from = texture->GetRegion(r);
        // Regions are copied point by point and tag by tag, so the lock shares no region objects
        // with the texture.
        YTexRegion* copy = new YTexRegion;
        copy->m_strName = from->m_strName;
        for (int16_t p = 0; p < from->GetPointCount(); ++p) {
            float x = 0.0f, y = 0.0f;
            from->GetPoint(p, &x, &y);
            copy->AddPoint(x, y);
        }
        for (int16_t t = 0; t < from->GetNumTags(); ++t) {
            const YTextureTag* tag = from->GetTag(t);
            copy->AppendTag(tag->m_strName, tag->m_strValue);
        }
        const int16_t before = GetNumRegions();
        // When AddRegion returns the count from before the call, the copy is deleted here rather
        // than kept.
        if (AddRegion(copy) == before) delete copy;
    }
}
