/*
 * Implements an IDirectDrawSurface7 backed by a zeroed byte buffer, with each row padded to four
 * bytes. Blt and BltFast check rectangles and colour keys, gather destination rectangles (Blt
 * through ClipRects), and pass them with BlitImage views of both surfaces to DirectDrawBlitter. A
 * lock or an open GDI DC marks the surface busy, and the blit, flip and lock calls refuse a
 * surface that is busy or lost. A primary surface is presented through its owner after each
 * copying Blt, BltFast or Flip, and a front/back chain lets Flip swap buffers. Restore clears loss
 * only while the owner's mode generation matches the one recorded at creation.
 */
#include "platform/DirectDrawSurface.h"

#include "platform/DirectDrawClipper.h"
#include "platform/DirectDrawObject.h"
#include "platform/DirectDrawPalette.h"
#include "platform/GdiDeviceContext.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Environment.h"

#include <algorithm>

namespace platform {
namespace {
// True when r lies within a width×height surface and is not inverted. Zero-size rectangles pass.
bool Inside(const RECT& r, int width, int height)
{
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left <= r.right &&
           r.top <= r.bottom;
}

// A zero or negative width or height counts as empty.
bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Whole(int width, int height)
{
    RECT r = {0, 0, width, height};
    return r;
}
}  // namespace

// Takes a reference on the owner, registers with it and counts itself in LiveCounter; the
// destructor undoes all three.
DirectDrawSurface::DirectDrawSurface(DirectDrawObject* owner, const DDSURFACEDESC2& desc,
                                     const DirectDrawPixelFormat& format)
    : m_owner(owner), m_desc(desc), m_format(format), m_generation(owner->ModeGeneration())
{
    m_owner->AddRef();
    m_owner->Attach(this);
    ++DirectDrawObject::LiveCounter();
    // Rows are padded to a multiple of 4 bytes: width 5 at 2 bytes gives 10 + 3 = 13, which is
    // masked down to 12.
    m_desc.lPitch = (static_cast<int>(m_desc.dwWidth) * m_format.Bytes() + 3) & ~3;
    m_memory.assign(static_cast<size_t>(m_desc.lPitch) * m_desc.dwHeight, 0);
    if (desc.dwFlags & DDSD_CKSRCBLT) {
        m_hasSourceKey = true;
        m_sourceKey = desc.ddckCKSrcBlt;
    }
    if (desc.dwFlags & DDSD_CKDESTBLT) {
        m_hasDestKey = true;
        m_destKey = desc.ddckCKDestBlt;
    }
    // When the environment forces "surfacelost", the first Blt reports this surface as lost.
    m_lostOnFirstBlt = Environment::Forced("surfacelost");
}

DirectDrawSurface::~DirectDrawSurface()
{
    // The DC goes first, then the attached and chain surfaces, the palette and the clipper, and
    // last the owner.
    if (m_dc) GdiDeviceContext::Destroy(m_dc);
    for (DirectDrawSurface* surface : m_attached) surface->Release();
    if (m_chain) {
        // Clears the back surface's link to this one before releasing it, so the back surface does
        // not keep a pointer to a destroyed front.
        m_chain->m_front = nullptr;
        m_chain->Release();
    }
    if (m_palette) m_palette->Release();
    if (m_clipper) m_clipper->Release();
    --DirectDrawObject::LiveCounter();
    if (m_owner) {
        m_owner->Detach(this);
        m_owner->Release();
    }
}

HRESULT DirectDrawSurface::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    // Only IUnknown and IDirectDrawSurface7 are answered. Both return the same pointer with one
    // more reference.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDirectDrawSurface7)) {
        AddRef();
        *object = static_cast<IDirectDrawSurface7*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG DirectDrawSurface::AddRef()
{
    return ++m_refs;
}

ULONG DirectDrawSurface::Release()
{
    ULONG refs = --m_refs;
    // The object deletes itself when the count reaches zero. The returned count is a local copy,
    // so no member is read after the delete.
    if (refs == 0) delete this;
    return refs;
}

// Links front and back both ways without AddRef. The destructor later releases m_chain and clears
// its m_front.
void DirectDrawSurface::AddChainSurface(DirectDrawSurface* back)
{
    m_chain = back;
    back->m_front = this;
}

const PALETTEENTRY* DirectDrawSurface::PaletteEntries() const
{
    return m_palette ? m_palette->Entries() : nullptr;
}

// The view points into m_memory and at this surface's current palette entries. Swapping or freeing
// the buffer changes what it sees.
BlitImage DirectDrawSurface::Image()
{
    BlitImage image;
    image.bits = m_memory.data();
    image.width = Width();
    image.height = Height();
    image.pitch = Pitch();
    image.format = &m_format;
    image.palette = PaletteEntries();
    return image;
}

// A lock or an outstanding DC makes the surface busy for blits, locks and flips.
HRESULT DirectDrawSurface::Busy() const
{
    return (m_locked || m_dc) ? DDERR_SURFACEBUSY : DD_OK;
}

// Without a clipper, the whole destination must lie on the surface or the call fails with
// DDERR_INVALIDRECT. With a clipper, each clip rectangle is intersected with dest and with the
// surface bounds, and only overlapping parts are kept, so the list may end up empty.
bool DirectDrawSurface::ClipRects(const RECT& dest, std::vector<RECT>& out, HRESULT& error) const
{
    out.clear();
    if (!m_clipper) {
        if (!Inside(dest, Width(), Height())) {
            error = DDERR_INVALIDRECT;
            return false;
        }
        out.push_back(dest);
        return true;
    }
    std::vector<RECT> clips;
    if (!m_clipper->Rects(Width(), Height(), clips)) {
        error = DDERR_NOCLIPLIST;
        return false;
    }
    RECT bounds = Whole(Width(), Height());
    for (const RECT& clip : clips) {
        RECT part, inside;
        if (IntersectRect(&part, &clip, &dest) && IntersectRect(&inside, &part, &bounds)) out.push_back(inside);
    }
    return true;
}

// Only a primary surface that has an owner is pushed to the screen after drawing.
void DirectDrawSurface::AfterDraw()
{
    if (IsPrimary() && m_owner) m_owner->Present(this);
}

HRESULT DirectDrawSurface::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
                               LPDDBLTFX fx)
{
    // Pending work on both surfaces is finished before any check or pixel access.
    FinishPending();
    if (source) static_cast<DirectDrawSurface*>(source)->FinishPending();
    ++m_contentVersion;
    // The forced loss happens once and before the lost check, so this Blt already fails.
    if (m_lostOnFirstBlt) {
        m_lostOnFirstBlt = false;
        m_lost = true;
    }
    if (m_lost) return DDERR_SURFACELOST;
    if (Busy() != DD_OK) return Busy();
    const DWORD needFx = DDBLT_COLORFILL | DDBLT_DEPTHFILL | DDBLT_DDFX | DDBLT_ROP | DDBLT_KEYSRCOVERRIDE |
                         DDBLT_KEYDESTOVERRIDE;
    // These flags read fields of fx, so fx must be present with a matching dwSize.
    if ((flags & needFx) && (!fx || fx->dwSize != sizeof(DDBLTFX))) return DDERR_INVALIDPARAMS;

    RECT dest = destRect ? *destRect : Whole(Width(), Height());
    // An inverted rectangle is an error, while a zero-size one succeeds without drawing.
    if (dest.left > dest.right || dest.top > dest.bottom) return DDERR_INVALIDRECT;
    if (Empty(dest)) return DD_OK;
    std::vector<RECT> clips;
    HRESULT clipError = DD_OK;
    if (!ClipRects(dest, clips, clipError)) return clipError;

    bool fill = false;
    uint32_t fillValue = 0;
    // Colour fill wins over depth fill when both are set. The ROP is only examined when neither is
    // set.
    if (flags & (DDBLT_COLORFILL | DDBLT_DEPTHFILL)) {
        fill = true;
        fillValue = (flags & DDBLT_COLORFILL) ? fx->dwFillColor : fx->dwFillDepth;
    } else if (flags & DDBLT_ROP) {
        if (fx->dwROP == BLACKNESS || fx->dwROP == WHITENESS) {
            fill = true;
            // WHITENESS fills with every colour bit set, as ColourMask gives (0xFFFF for 5-6-5),
            // and BLACKNESS fills with 0. Any ROP other than SRCCOPY is refused.
            fillValue = fx->dwROP == WHITENESS ? m_format.ColourMask() : 0;
        } else if (fx->dwROP != SRCCOPY) {
            return DDERR_NORASTEROPHW;
        }
    }
    if (fill) {
        // Drops bits that do not fit in a pixel, so a 2-byte format keeps fillValue & 0xFFFF.
        if (m_format.Bytes() < 4) fillValue &= (1u << (8 * m_format.Bytes())) - 1;
        BlitImage image = Image();
        for (const RECT& clip : clips) DirectDrawBlitter::Fill(image, clip, fillValue);
        // Fills return here without AfterDraw, so a fill alone does not present a primary surface.
        return DD_OK;
    }

    // Fills need no source, but copies do.
    if (!source) return DDERR_INVALIDPARAMS;
    DirectDrawSurface* src = static_cast<DirectDrawSurface*>(source);
    if (src->m_lost) return DDERR_SURFACELOST;
    // A surface blitting onto itself was already checked as the destination.
    if (src != this && src->Busy() != DD_OK) return src->Busy();
    RECT from = sourceRect ? *sourceRect : Whole(src->Width(), src->Height());
    // Unlike dest, the source rectangle is never clipped and must lie wholly on the source.
    if (!Inside(from, src->Width(), src->Height())) return DDERR_INVALIDRECT;
    if (Empty(from)) return DD_OK;

    BlitParams params;
    params.dest = dest;
    params.source = from;
    // An override key from fx wins. Otherwise the surface's own key is used, but only if
    // DDBLT_KEYSRC asks for it and one is set.
    if ((flags & DDBLT_KEYSRCOVERRIDE) || ((flags & DDBLT_KEYSRC) && src->m_hasSourceKey)) {
        params.sourceKey = true;
        params.sourceKeyRange = (flags & DDBLT_KEYSRCOVERRIDE) ? fx->ddckSrcColorkey : src->m_sourceKey;
    }
    if ((flags & DDBLT_KEYDESTOVERRIDE) || ((flags & DDBLT_KEYDEST) && m_hasDestKey)) {
        params.destKey = true;
        params.destKeyRange = (flags & DDBLT_KEYDESTOVERRIDE) ? fx->ddckDestColorkey : m_destKey;
    }
    if (flags & DDBLT_DDFX) {
        params.mirrorLeftRight = (fx->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT) != 0;
        params.mirrorUpDown = (fx->dwDDFX & DDBLTFX_MIRRORUPDOWN) != 0;
    }

    BlitImage to = Image();
    BlitImage in = src->Image();
    std::vector<uint8_t> copy;
    // A self-blit reads from a snapshot, so overlapping regions read pixels this blit has not yet
    // changed.
    if (src == this) {
        copy = m_memory;
        in.bits = copy.data();
    }
    // The screen's picture of a frame nobody will see is left as it was.
    if (!(IsPrimary() && Backend::FrameUnseen()))
        for (const RECT& clip : clips) DirectDrawBlitter::Blit(to, in, params, clip);
    // Presents even when drawing was skipped for an unseen frame.
    AfterDraw();
    return DD_OK;
}

HRESULT DirectDrawSurface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags)
{
    FinishPending();
    if (source) static_cast<DirectDrawSurface*>(source)->FinishPending();
    ++m_contentVersion;
    // Unlike Blt, BltFast does not trigger the forced loss.
    if (m_lost) return DDERR_SURFACELOST;
    if (Busy() != DD_OK) return Busy();
    if (!source) return DDERR_INVALIDPARAMS;
    // BltFast cannot clip, so any attached clipper makes it fail.
    if (m_clipper) return DDERR_BLTFASTCANTCLIP;
    DirectDrawSurface* src = static_cast<DirectDrawSurface*>(source);
    if (src->m_lost) return DDERR_SURFACELOST;
    if (src != this && src->Busy() != DD_OK) return src->Busy();
    RECT from = sourceRect ? *sourceRect : Whole(src->Width(), src->Height());
    if (!Inside(from, src->Width(), src->Height())) return DDERR_INVALIDRECT;
    if (Empty(from)) return DD_OK;
    // The destination has the source's size, is placed at (x, y), and must fit wholly on the
    // surface. It is blitted as one rectangle.
    if (x > static_cast<DWORD>(Width()) || y > static_cast<DWORD>(Height())) return DDERR_INVALIDRECT;
    RECT dest = {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (from.right - from.left),
                 static_cast<LONG>(y) + (from.bottom - from.top)};
    if (!Inside(dest, Width(), Height())) return DDERR_INVALIDRECT;

    BlitParams params;
    params.dest = dest;
    params.source = from;
    // Only the surfaces' own keys are used, because BltFast has no override.
    if ((flags & DDBLTFAST_SRCCOLORKEY) && src->m_hasSourceKey) {
        params.sourceKey = true;
        params.sourceKeyRange = src->m_sourceKey;
    }
    if ((flags & DDBLTFAST_DESTCOLORKEY) && m_hasDestKey) {
        params.destKey = true;
        params.destKeyRange = m_destKey;
    }
    BlitImage to = Image();
    BlitImage in = src->Image();
    std::vector<uint8_t> copy;
    if (src == this) {
        copy = m_memory;
        in.bits = copy.data();
    }
    DirectDrawBlitter::Blit(to, in, params, dest);
    AfterDraw();
    return DD_OK;
}

HRESULT DirectDrawSurface::AddAttachedSurface(LPDIRECTDRAWSURFACE7 surface)
{
    if (!surface) return DDERR_INVALIDPARAMS;
    DirectDrawSurface* other = static_cast<DirectDrawSurface*>(surface);
    // A surface cannot be attached to itself, to its back buffer, or twice. Each attachment takes
    // a reference, which DeleteAttachedSurface or the destructor releases.
    if (other == this || other == m_chain) return DDERR_CANNOTATTACHSURFACE;
    if (std::find(m_attached.begin(), m_attached.end(), other) != m_attached.end())
        return DDERR_SURFACEALREADYATTACHED;
    other->AddRef();
    m_attached.push_back(other);
    return DD_OK;
}

HRESULT DirectDrawSurface::DeleteAttachedSurface(DWORD, LPDIRECTDRAWSURFACE7 surface)
{
    // A null surface detaches and releases every attached surface.
    if (!surface) {
        for (DirectDrawSurface* s : m_attached) s->Release();
        m_attached.clear();
        return DD_OK;
    }
    auto it = std::find(m_attached.begin(), m_attached.end(), static_cast<DirectDrawSurface*>(surface));
    if (it == m_attached.end()) return DDERR_SURFACENOTATTACHED;
    DirectDrawSurface* s = *it;
    m_attached.erase(it);
    s->Release();
    return DD_OK;
}

HRESULT DirectDrawSurface::Flip(LPDIRECTDRAWSURFACE7 target, DWORD)
{
    FinishPending();
    if (m_chain) m_chain->FinishPending();
    // Only a flippable primary with a back buffer can flip, and the only target allowed is that
    // back buffer.
    if (!IsPrimary() || !(m_desc.ddsCaps.dwCaps & DDSCAPS_FLIP) || !m_chain) return DDERR_NOTFLIPPABLE;
    if (target && target != m_chain) return DDERR_INVALIDPARAMS;
    if (m_lost || m_chain->m_lost) return DDERR_SURFACELOST;
    if (Busy() != DD_OK) return Busy();
    if (m_chain->Busy() != DD_OK) return m_chain->Busy();
    // Flipping exchanges the two pixel buffers instead of copying them. The busy checks above
    // ensure neither surface is locked or holds a DC at that moment.
    m_memory.swap(m_chain->m_memory);
    AfterDraw();
    return DD_OK;
}

HRESULT DirectDrawSurface::GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* surface)
{
    if (!caps || !surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    // The back buffer is searched first, then attached surfaces in attachment order. The first
    // whose caps include every requested bit is returned with a reference added.
    std::vector<DirectDrawSurface*> candidates;
    if (m_chain) candidates.push_back(m_chain);
    candidates.insert(candidates.end(), m_attached.begin(), m_attached.end());
    for (DirectDrawSurface* s : candidates) {
        if ((s->m_desc.ddsCaps.dwCaps & caps->dwCaps) == caps->dwCaps &&
            (s->m_desc.ddsCaps.dwCaps2 & caps->dwCaps2) == caps->dwCaps2) {
            s->AddRef();
            *surface = s;
            return DD_OK;
        }
    }
    return DDERR_NOTFOUND;
}

HRESULT DirectDrawSurface::GetCaps(LPDDSCAPS2 caps)
{
    if (!caps) return DDERR_INVALIDPARAMS;
    *caps = m_desc.ddsCaps;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetClipper(LPDIRECTDRAWCLIPPER* clipper)
{
    if (!clipper) return DDERR_INVALIDPARAMS;
    *clipper = m_clipper;
    if (!m_clipper) return DDERR_NOCLIPPERATTACHED;
    m_clipper->AddRef();
    return DD_OK;
}

HRESULT DirectDrawSurface::GetColorKey(DWORD flags, LPDDCOLORKEY key)
{
    if (!key) return DDERR_INVALIDPARAMS;
    if (flags == DDCKEY_SRCBLT) {
        if (!m_hasSourceKey) return DDERR_NOCOLORKEY;
        *key = m_sourceKey;
        return DD_OK;
    }
    if (flags == DDCKEY_DESTBLT) {
        if (!m_hasDestKey) return DDERR_NOCOLORKEY;
        *key = m_destKey;
        return DD_OK;
    }
    return DDERR_INVALIDPARAMS;
}

HRESULT DirectDrawSurface::SetColorKey(DWORD flags, LPDDCOLORKEY key)
{
    FinishPending();
    ++m_contentVersion;
    // DDCKEY_COLORSPACE only says whether a range was given; the remaining bits choose which key
    // to set.
    DWORD which = flags & ~DDCKEY_COLORSPACE;
    if (which != DDCKEY_SRCBLT && which != DDCKEY_DESTBLT) {
        if (which == DDCKEY_SRCOVERLAY || which == DDCKEY_DESTOVERLAY) return DDERR_UNSUPPORTED;
        return DDERR_INVALIDPARAMS;
    }
    bool& has = which == DDCKEY_SRCBLT ? m_hasSourceKey : m_hasDestKey;
    DDCOLORKEY& stored = which == DDCKEY_SRCBLT ? m_sourceKey : m_destKey;
    DWORD descFlag = which == DDCKEY_SRCBLT ? DDSD_CKSRCBLT : DDSD_CKDESTBLT;
    // A null key removes the key and its flag from the description.
    if (!key) {
        has = false;
        stored.dwColorSpaceLowValue = stored.dwColorSpaceHighValue = 0;
        m_desc.dwFlags &= ~descFlag;
        return DD_OK;
    }
    has = true;
    stored.dwColorSpaceLowValue = key->dwColorSpaceLowValue;
    // Without DDCKEY_COLORSPACE the key is a single value, so high equals low.
    stored.dwColorSpaceHighValue = (flags & DDCKEY_COLORSPACE) ? key->dwColorSpaceHighValue : key->dwColorSpaceLowValue;
    m_desc.dwFlags |= descFlag;
    if (which == DDCKEY_SRCBLT) m_desc.ddckCKSrcBlt = stored;
    else m_desc.ddckCKDestBlt = stored;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetDC(HDC* dc)
{
    FinishPending();
    if (!dc) return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (m_lost) return DDERR_SURFACELOST;
    if (m_dc) return DDERR_DCALREADYCREATED;
    if (m_locked) return DDERR_SURFACEBUSY;
    // Z buffers cannot get a DC.
    if (m_format.IsZBuffer()) return DDERR_CANTCREATEDC;
    GdiPixels pixels;
    pixels.bits = m_memory.data();
    pixels.width = Width();
    pixels.height = Height();
    pixels.pitch = Pitch();
    pixels.format = m_format;
    pixels.palette = PaletteEntries();
    // The DC draws straight into m_memory. Until ReleaseDC, Busy blocks blits, locks and flips.
    m_dc = GdiDeviceContext::CreateOver(pixels);
    if (!m_dc) return DDERR_CANTCREATEDC;
    *dc = m_dc;
    return DD_OK;
}

HRESULT DirectDrawSurface::ReleaseDC(HDC dc)
{
    ++m_contentVersion;
    if (!m_dc) return DDERR_NODC;
    // Only the DC handed out by GetDC is accepted.
    if (dc != m_dc) return DDERR_INVALIDPARAMS;
    GdiDeviceContext::Destroy(m_dc);
    m_dc = nullptr;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetPalette(LPDIRECTDRAWPALETTE* palette)
{
    if (!palette) return DDERR_INVALIDPARAMS;
    *palette = m_palette;
    if (!m_palette) return DDERR_NOPALETTEATTACHED;
    m_palette->AddRef();
    return DD_OK;
}

HRESULT DirectDrawSurface::SetPalette(LPDIRECTDRAWPALETTE palette)
{
    FinishPending();
    if (m_lost) return DDERR_SURFACELOST;
    if (m_dc) return DDERR_SURFACEBUSY;
    // Only palettised surfaces take a palette, and a null palette detaches the current one.
    if (palette && !m_format.Palettised()) return DDERR_INVALIDPIXELFORMAT;
    DirectDrawPalette* next = static_cast<DirectDrawPalette*>(palette);
    // AddRef runs before Release, so setting the palette already held does not free it.
    if (next) next->AddRef();
    if (m_palette) m_palette->Release();
    m_palette = next;
    return DD_OK;
}

HRESULT DirectDrawSurface::SetClipper(LPDIRECTDRAWCLIPPER clipper)
{
    DirectDrawClipper* next = static_cast<DirectDrawClipper*>(clipper);
    // Same reference order as SetPalette; a null clipper detaches the current one.
    if (next) next->AddRef();
    if (m_clipper) m_clipper->Release();
    m_clipper = next;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetPixelFormat(LPDDPIXELFORMAT format)
{
    // dwSize must match exactly.
    if (!format || format->dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPARAMS;
    *format = m_format.Describe();
    return DD_OK;
}

HRESULT DirectDrawSurface::GetSurfaceDesc(LPDDSURFACEDESC2 desc)
{
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    *desc = m_desc;
    // The copied description carries no memory pointer; only Lock hands one out.
    desc->lpSurface = nullptr;
    return DD_OK;
}

HRESULT DirectDrawSurface::IsLost()
{
    return m_lost ? DDERR_SURFACELOST : DD_OK;
}

HRESULT DirectDrawSurface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD, HANDLE)
{
    FinishPending();
    ++m_contentVersion;
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    if (m_lost) return DDERR_SURFACELOST;
    if (Busy() != DD_OK) return Busy();
    RECT area = rect ? *rect : Whole(Width(), Height());
    // Lock does not clip, so the area must lie wholly on the surface.
    if (!Inside(area, Width(), Height())) return DDERR_INVALIDRECT;
    *desc = m_desc;
    desc->dwFlags |= DDSD_LPSURFACE;
    // lpSurface points at the area's top-left pixel inside the full buffer, and rows keep the full
    // pitch. With left 2, top 1, pitch 12 and 2 bytes per pixel, the offset is 12 + 4 = 16.
    desc->lpSurface = m_memory.data() + static_cast<size_t>(area.top) * Pitch() +
                      static_cast<size_t>(area.left) * m_format.Bytes();
    // A single flag is used, so a second Lock fails through Busy until Unlock.
    m_locked = true;
    return DD_OK;
}

HRESULT DirectDrawSurface::Unlock(LPRECT)
{
    ++m_contentVersion;
    // The rectangle is ignored, and any Unlock ends the one lock.
    if (!m_locked) return DDERR_NOTLOCKED;
    m_locked = false;
    return DD_OK;
}

HRESULT DirectDrawSurface::Restore()
{
    FinishPending();
    ++m_contentVersion;
    if (!m_lost) return DD_OK;
    // A surface lost under another display mode cannot be restored; the owner's mode generation
    // must still match the one recorded at creation.
    if (m_owner && m_generation != m_owner->ModeGeneration()) return DDERR_WRONGMODE;
    m_lost = false;
    // Restored contents are zeroed, and the back buffer is restored in the same way.
    std::fill(m_memory.begin(), m_memory.end(), 0);
    if (m_chain) m_chain->Restore();
    return DD_OK;
}

HRESULT DirectDrawSurface::GetDDInterface(LPVOID* directDraw)
{
    if (!directDraw) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    // A surface without an owner has no interface to return.
    if (!m_owner) return DDERR_INVALIDOBJECT;
    m_owner->AddRef();
    *directDraw = static_cast<IDirectDraw7*>(m_owner);
    return DD_OK;
}
}  // namespace platform
