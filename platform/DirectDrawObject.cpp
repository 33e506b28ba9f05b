/*
 * Provides an IDirectDraw7 object on top of the platform Backend: it keeps the current display
 * mode, the cooperative flags and window, and the surfaces attached to it. Surfaces, clippers and
 * palettes it creates get this object as owner, and surfaces register through Attach and Detach. A
 * mode change bumps m_modeGeneration and marks every attached surface lost, and
 * DDrawLoseAllSurfaces does the same across all live objects. A cooperative level must be set
 * before CreateSurface or SetDisplayMode, and flipping chains and mode changes need full-screen
 * exclusive mode. Present turns the primary surface into a buffer of 0RGB pixels for the backend
 * window.
 */
#include "platform/DirectDrawObject.h"

#include "platform/DirectDrawClipper.h"
#include "platform/DirectDrawDirect3D.h"
#include "platform/DirectDrawPalette.h"
#include "platform/DirectDrawSurface.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Environment.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {
// Reported as both total and free video memory; nothing in this object lowers it.
const DWORD kVideoMemory = 16u * 1024u * 1024u;
// Largest width or height CreateSurface accepts for a non-primary surface.
const DWORD kMaxSurfaceSide = 8192;

DDSURFACEDESC2 ModeDescription(int width, int height, int bits)
{
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    desc.dwWidth = width;
    desc.dwHeight = height;
    // Pitch is width times bytes per pixel, rounded up to a multiple of 4: 637 wide at 24 bits
    // gives 1911, rounded to 1912.
    desc.lPitch = ((width * ((bits + 7) / 8)) + 3) & ~3;
    desc.dwRefreshRate = 60;
    desc.ddpfPixelFormat = DirectDrawPixelFormat::FromDepth(bits).Describe();
    return desc;
}

// Writes the same fixed capabilities for driver and emulation; only the caller's dwSize survives
// the clear.
void FillCaps(DDCAPS& caps)
{
    DWORD size = caps.dwSize;
    memset(&caps, 0, sizeof caps);
    caps.dwSize = size;
    caps.dwCaps = DDCAPS_3D | DDCAPS_BLT | DDCAPS_BLTSTRETCH | DDCAPS_PALETTE | DDCAPS_COLORKEY |
                  DDCAPS_BLTCOLORFILL | DDCAPS_CANCLIP | DDCAPS_CANCLIPSTRETCHED;
    caps.dwCaps2 = DDCAPS2_CANRENDERWINDOWED | DDCAPS2_WIDESURFACES | DDCAPS2_NOPAGELOCKREQUIRED;
    caps.dwCKeyCaps = DDCKEYCAPS_SRCBLT | DDCKEYCAPS_DESTBLT;
    caps.dwFXCaps = DDFXCAPS_BLTMIRRORLEFTRIGHT | DDFXCAPS_BLTMIRRORUPDOWN | DDFXCAPS_BLTSTRETCHX |
                    DDFXCAPS_BLTSTRETCHY;
    caps.dwPalCaps = DDPCAPS_8BIT;
    caps.dwZBufferBitDepths = DDBD_16 | DDBD_24 | DDBD_32;
    caps.dwVidMemTotal = kVideoMemory;
    caps.dwVidMemFree = kVideoMemory;
    caps.ddsCaps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX | DDSCAPS_FLIP | DDSCAPS_FRONTBUFFER |
                          DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PALETTE | DDSCAPS_PRIMARYSURFACE |
                          DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY |
                          DDSCAPS_ZBUFFER | DDSCAPS_MIPMAP | DDSCAPS_LOCALVIDMEM | DDSCAPS_NONLOCALVIDMEM;
}
}  // namespace

// A new object starts in the current desktop mode and registers in the live list and counter used
// by the DDraw* helpers.
DirectDrawObject::DirectDrawObject(const GUID& driver) : m_driver(driver)
{
    Backend& backend = Backend::Get();
    m_width = backend.DesktopWidth();
    m_height = backend.DesktopHeight();
    m_bits = backend.DesktopBitsPerPixel();
    Live().push_back(this);
    ++LiveCounter();
}

DirectDrawObject::~DirectDrawObject()
{
    // Surfaces may outlive this object, so each is told to drop its pointer to it first.
    for (DirectDrawSurface* surface : m_surfaces) surface->DetachOwner();
    // Leaving full screen here returns the backend to windowed mode if the application never did.
    if (FullScreen()) Backend::Get().SetFullScreen(false, 0, 0);
    std::vector<DirectDrawObject*>& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    --LiveCounter();
}

std::vector<DirectDrawObject*>& DirectDrawObject::Live()
{
    static auto* live = new std::vector<DirectDrawObject*>;  // outlives static destruction
    return *live;
}

// A process-wide result that DDrawSetCooperativeResult sets and TestCooperativeLevel reports ahead
// of its own checks.
HRESULT& DirectDrawObject::CooperativeOverride()
{
    static HRESULT result = DD_OK;
    return result;
}

HRESULT DirectDrawObject::QueryInterface(REFIID iid, void** object)
{
    // The out pointer is cleared first, so every failure below leaves it null.
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDirectDraw7)) {
        AddRef();
        *object = static_cast<IDirectDraw7*>(this);
        return S_OK;
    }
    // Each request makes a new Direct3D wrapper around this object.
    if (IsEqualGUID(iid, IID_IDirect3D7)) {
        *object = static_cast<IDirect3D7*>(new DirectDrawDirect3D(this));
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG DirectDrawObject::AddRef()
{
    return ++m_refs;
}

ULONG DirectDrawObject::Release()
{
    // The count is held in a local so the return does not read a member after delete.
    ULONG refs = --m_refs;
    if (refs == 0) delete this;
    return refs;
}

HRESULT DirectDrawObject::CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer)
{
    // Clippers take no flags; any non-zero value is rejected.
    if (!clipper || flags) return DDERR_INVALIDPARAMS;
    if (outer) return CLASS_E_NOAGGREGATION;
    *clipper = new DirectDrawClipper(this);
    return DD_OK;
}

HRESULT DirectDrawObject::CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                                        IUnknown* outer)
{
    // Only 8-bit palettes with initial entries can be created.
    if (!palette || !entries || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
    if (outer) return CLASS_E_NOAGGREGATION;
    *palette = new DirectDrawPalette(this, flags, entries);
    return DD_OK;
}

HRESULT DirectDrawObject::CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* surface, IUnknown* outer)
{
    // Only the DDSURFACEDESC2 size is accepted, and checks run before the out pointer is touched.
    if (!desc || !surface || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    if (outer) return CLASS_E_NOAGGREGATION;
    *surface = nullptr;
    if (!(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
    if (!m_cooperative) return DDERR_NOCOOPERATIVELEVELSET;
    // A card whose 3D device cannot render into any surface.
    if ((desc->ddsCaps.dwCaps & DDSCAPS_3DDEVICE) && Environment::Forced("no3dsurface")) return DDERR_NO3D;

    // `made` is the caller's description completed with defaults; lpSurface is cleared so no
    // caller memory is used.
    DDSURFACEDESC2 made = *desc;
    made.lpSurface = nullptr;
    DWORD& caps = made.ddsCaps.dwCaps;
    DirectDrawPixelFormat format;

    if (caps & DDSCAPS_PRIMARYSURFACE) {
        // A primary surface takes its size and format from the current mode, so the caller may not
        // give them.
        if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
        for (DirectDrawSurface* s : m_surfaces)
            if (s->IsPrimary()) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        if ((caps & DDSCAPS_FLIP) && !FullScreen()) return DDERR_NOEXCLUSIVEMODE;
        // Only a complex primary with exactly one back buffer is accepted.
        if ((desc->dwFlags & DDSD_BACKBUFFERCOUNT) &&
            (!(caps & DDSCAPS_COMPLEX) || desc->dwBackBufferCount != 1))
            return DDERR_INVALIDPARAMS;
        made.dwWidth = m_width;
        made.dwHeight = m_height;
        format = DirectDrawPixelFormat::FromDepth(m_bits);
        caps |= DDSCAPS_VISIBLE | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
        if (caps & DDSCAPS_FLIP) caps |= DDSCAPS_FRONTBUFFER;
    } else {
        // Non-primary surfaces must give both dimensions, each 1..kMaxSurfaceSide.
        if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        if (made.dwWidth == 0 || made.dwHeight == 0) return DDERR_INVALIDPARAMS;
        if (made.dwWidth > kMaxSurfaceSide) return DDERR_TOOBIGWIDTH;
        if (made.dwHeight > kMaxSurfaceSide) return DDERR_TOOBIGHEIGHT;
        if (desc->dwFlags & DDSD_PIXELFORMAT) {
            if (desc->ddpfPixelFormat.dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPARAMS;
            format = DirectDrawPixelFormat(desc->ddpfPixelFormat);
            if (!format.Valid()) return DDERR_INVALIDPIXELFORMAT;
        } else if (caps & DDSCAPS_ZBUFFER) {
            // Without a described format a surface takes the current mode's depth, which a Z
            // buffer cannot use.
            return DDERR_INVALIDPIXELFORMAT;  // a Z buffer names its depth in a pixel format
        } else {
            format = DirectDrawPixelFormat::FromDepth(m_bits);
        }
        if ((caps & DDSCAPS_VIDEOMEMORY) && Environment::Forced("novideomemory")) return DDERR_OUTOFVIDEOMEMORY;
        // With no memory placement asked for, the surface goes in local video memory; video memory
        // not marked non-local is marked local.
        if (!(caps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY))) caps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
        if ((caps & DDSCAPS_VIDEOMEMORY) && !(caps & DDSCAPS_NONLOCALVIDMEM)) caps |= DDSCAPS_LOCALVIDMEM;
    }
    made.dwFlags |= DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    made.ddpfPixelFormat = format.Describe();

    DirectDrawSurface* front = new DirectDrawSurface(this, made, format);
    if ((caps & DDSCAPS_PRIMARYSURFACE) && (desc->dwFlags & DDSD_BACKBUFFERCOUNT)) {
        // The back buffer copies the front's description and caps, less primary, front-buffer and
        // visible, and is chained to the front.
        DDSURFACEDESC2 backDesc = made;
        backDesc.dwFlags &= ~DDSD_BACKBUFFERCOUNT;
        backDesc.dwBackBufferCount = 0;
        backDesc.ddsCaps.dwCaps = (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE)) |
                                  DDSCAPS_BACKBUFFER;
        front->AddChainSurface(new DirectDrawSurface(this, backDesc, format));
    }
    // MIP levels are added only when both MIPMAP and COMPLEX are set.
    if ((caps & (DDSCAPS_MIPMAP | DDSCAPS_COMPLEX)) == (DDSCAPS_MIPMAP | DDSCAPS_COMPLEX)) AddMipLevels(front, made);
    *surface = front;
    return DD_OK;
}

HRESULT DirectDrawObject::DuplicateSurface(LPDIRECTDRAWSURFACE7, LPDIRECTDRAWSURFACE7* copy)
{
    if (copy) *copy = nullptr;
    // Duplication is never supported; the copy pointer is cleared when given.
    return DDERR_CANTDUPLICATE;
}

HRESULT DirectDrawObject::EnumDisplayModes(DWORD, LPDDSURFACEDESC2 filter, LPVOID context,
                                           LPDDENUMMODESCALLBACK2 callback)
{
    if (!callback) return DDERR_INVALIDPARAMS;
    // Filter fields count only when their flag is set; the pixel format is matched on bit count
    // alone.
    for (const DisplayMode& mode : Backend::Get().DisplayModes()) {
        if (filter) {
            if ((filter->dwFlags & DDSD_WIDTH) && filter->dwWidth != static_cast<DWORD>(mode.width)) continue;
            if ((filter->dwFlags & DDSD_HEIGHT) && filter->dwHeight != static_cast<DWORD>(mode.height)) continue;
            if ((filter->dwFlags & DDSD_PIXELFORMAT) &&
                filter->ddpfPixelFormat.dwRGBBitCount != static_cast<DWORD>(mode.bitsPerPixel))
                continue;
        }
        DDSURFACEDESC2 desc = ModeDescription(mode.width, mode.height, mode.bitsPerPixel);
        // DDENUMRET_CANCEL stops the enumeration early; the result is still DD_OK.
        if (callback(&desc, context) == DDENUMRET_CANCEL) break;
    }
    return DD_OK;
}

HRESULT DirectDrawObject::EnumSurfaces(DWORD, LPDDSURFACEDESC2, LPVOID context, LPDDENUMSURFACESCALLBACK7 callback)
{
    if (!callback) return DDERR_INVALIDPARAMS;
    // Iterating a copy keeps the loop valid if the callback changes this object's surface list.
    std::vector<DirectDrawSurface*> surfaces = m_surfaces;
    for (DirectDrawSurface* surface : surfaces) {
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        surface->GetSurfaceDesc(&desc);
        // Each surface is passed to the callback with an added reference.
        surface->AddRef();
        if (callback(surface, &desc, context) == DDENUMRET_CANCEL) break;
    }
    return DD_OK;
}

HRESULT DirectDrawObject::GetCaps(LPDDCAPS driverCaps, LPDDCAPS helCaps)
{
    // Either struct may be null but not both, and each given one must have the exact DDCAPS size.
    if (!driverCaps && !helCaps) return DDERR_INVALIDPARAMS;
    if ((driverCaps && driverCaps->dwSize != sizeof(DDCAPS)) || (helCaps && helCaps->dwSize != sizeof(DDCAPS)))
        return DDERR_INVALIDPARAMS;
    if (driverCaps) FillCaps(*driverCaps);
    if (helCaps) FillCaps(*helCaps);
    return DD_OK;
}

HRESULT DirectDrawObject::GetDisplayMode(LPDDSURFACEDESC2 desc)
{
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    *desc = ModeDescription(m_width, m_height, m_bits);
    return DD_OK;
}

HRESULT DirectDrawObject::GetFourCCCodes(LPDWORD count, LPDWORD)
{
    // No FourCC codes: the count is zero and the code array is not written.
    if (!count) return DDERR_INVALIDPARAMS;
    *count = 0;
    return DD_OK;
}

HRESULT DirectDrawObject::GetGDISurface(LPDIRECTDRAWSURFACE7* surface)
{
    if (!surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    // The first primary surface found, with a reference added for the caller.
    for (DirectDrawSurface* s : m_surfaces)
        if (s->IsPrimary()) {
            s->AddRef();
            *surface = s;
            return DD_OK;
        }
    return DDERR_NOTFOUND;
}

HRESULT DirectDrawObject::GetMonitorFrequency(LPDWORD frequency)
{
    if (!frequency) return DDERR_INVALIDPARAMS;
    *frequency = 60;
    return DD_OK;
}

HRESULT DirectDrawObject::GetScanLine(LPDWORD line)
{
    if (!line) return DDERR_INVALIDPARAMS;
    *line = 0;
    return DD_OK;
}

HRESULT DirectDrawObject::GetVerticalBlankStatus(LPBOOL inBlank)
{
    if (!inBlank) return DDERR_INVALIDPARAMS;
    *inBlank = FALSE;
    return DD_OK;
}

void DirectDrawObject::ChangeMode(int width, int height, int bits)
{
    // Asking for the current mode is a no-op and loses no surfaces.
    if (width == m_width && height == m_height && bits == m_bits) return;
    m_width = width;
    m_height = height;
    m_bits = bits;
    ++m_modeGeneration;
    // Surfaces made for the old mode are marked lost until restored.
    LoseSurfaces();
}

HRESULT DirectDrawObject::RestoreDisplayMode()
{
    Backend& backend = Backend::Get();
    ChangeMode(backend.DesktopWidth(), backend.DesktopHeight(), backend.DesktopBitsPerPixel());
    return DD_OK;
}

HRESULT DirectDrawObject::SetCooperativeLevel(HWND window, DWORD flags)
{
    // Exactly one of NORMAL, or EXCLUSIVE together with FULLSCREEN, is valid: EXCLUSIVE without
    // FULLSCREEN, NORMAL with EXCLUSIVE, or neither are all rejected.
    bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0, fullScreen = (flags & DDSCL_FULLSCREEN) != 0;
    bool normal = (flags & DDSCL_NORMAL) != 0;
    if (exclusive != fullScreen || (normal && exclusive) || (!normal && !exclusive)) return DDERR_INVALIDPARAMS;
    if (exclusive && !window) return DDERR_INVALIDPARAMS;
    // Captured before m_cooperative is replaced, so the switch back to windowed happens only when
    // leaving full screen.
    bool wasFullScreen = FullScreen();
    m_cooperative = flags;
    m_window = window;
    Backend& backend = Backend::Get();
    if (exclusive) {
        backend.SetFullScreen(true, m_width, m_height);
    } else if (wasFullScreen) {
        // The desktop mode comes back first, which marks surfaces lost if the mode had changed.
        RestoreDisplayMode();
        backend.SetFullScreen(false, m_width, m_height);
    }
    return DD_OK;
}

HRESULT DirectDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD, DWORD)
{
    if (!m_cooperative) return DDERR_NOCOOPERATIVELEVELSET;
    if (!FullScreen()) return DDERR_NOEXCLUSIVEMODE;
    // Only modes the backend lists are accepted; refresh rate and flags are ignored.
    for (const DisplayMode& mode : Backend::Get().DisplayModes()) {
        if (static_cast<DWORD>(mode.width) == width && static_cast<DWORD>(mode.height) == height &&
            static_cast<DWORD>(mode.bitsPerPixel) == bitsPerPixel) {
            ChangeMode(mode.width, mode.height, mode.bitsPerPixel);
            // The backend window is resized to the new mode even when ChangeMode found no change.
            Backend::Get().SetFullScreen(true, m_width, m_height);
            return DD_OK;
        }
    }
    return DDERR_INVALIDMODE;
}

HRESULT DirectDrawObject::GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free)
{
    // The caps must be given but their contents are not read; either count may be null.
    if (!caps) return DDERR_INVALIDPARAMS;
    if (total) *total = kVideoMemory;
    if (free) *free = kVideoMemory;
    return DD_OK;
}

HRESULT DirectDrawObject::GetSurfaceFromDC(HDC dc, LPDIRECTDRAWSURFACE7* surface)
{
    if (!surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    for (DirectDrawSurface* s : m_surfaces)
        if (s->HasDC(dc)) {
            s->AddRef();
            *surface = s;
            return DD_OK;
        }
    return DDERR_NOTFOUND;
}

HRESULT DirectDrawObject::RestoreAllSurfaces()
{
    HRESULT result = DD_OK;
    // Every surface is restored even after a failure, and the last failure is returned.
    std::vector<DirectDrawSurface*> surfaces = m_surfaces;
    for (DirectDrawSurface* surface : surfaces) {
        HRESULT one = surface->Restore();
        if (FAILED(one)) result = one;
    }
    return result;
}

HRESULT DirectDrawObject::TestCooperativeLevel()
{
    // A non-DD_OK override wins over the object's own state.
    if (CooperativeOverride() != DD_OK) return CooperativeOverride();
    if (!m_cooperative) return DDERR_NOCOOPERATIVELEVELSET;
    return DD_OK;
}

HRESULT DirectDrawObject::GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 identifier, DWORD)
{
    if (!identifier) return DDERR_INVALIDPARAMS;
    // Zeroing leaves every field not set here, such as identifiers and versions, at zero.
    memset(identifier, 0, sizeof *identifier);
    strcpy(identifier->szDriver, "rcvdd.drv");
    strcpy(identifier->szDescription, "RC Volaro software display");
    return DD_OK;
}

void DirectDrawObject::Attach(DirectDrawSurface* surface)
{
    m_surfaces.push_back(surface);
}

void DirectDrawObject::Detach(DirectDrawSurface* surface)
{
    // Removes every entry for the surface, so a duplicate Attach is undone too.
    m_surfaces.erase(std::remove(m_surfaces.begin(), m_surfaces.end(), surface), m_surfaces.end());
}

void DirectDrawObject::LoseSurfaces()
{
    for (DirectDrawSurface* surface : m_surfaces) surface->MarkLost();
}

void DirectDrawObject::Present(DirectDrawSurface* primary)
{
    Backend& backend = Backend::Get();
    // The window is opened on the first present, sized to the primary surface.
    if (!backend.IsWindowOpen()) backend.OpenWindow("RC Volaro", primary->Width(), primary->Height(), FullScreen());
    int width = primary->Width(), height = primary->Height();
    // One uint32_t per pixel, rows packed at `width` pixels, which is the pitch passed to the
    // backend.
    m_presentBuffer.resize(static_cast<size_t>(width) * height);
    const DirectDrawPixelFormat& format = primary->Format();
    const PALETTEENTRY* palette = primary->PaletteEntries();
    // A frame nobody will see is passed on unconverted.
    if (!backend.Watched()) {
        // The buffer goes out as it is, without reading or converting the primary surface.
        backend.Present(m_presentBuffer.data(), width, height, width);
        return;
    }
    const uint8_t* bits = primary->Bits();
    // 32-bit 8-8-8 pixels are already what the window shows, less the top byte.
    const bool plain32 = format.Bytes() == 4 && !format.Palettised() && !format.IsZBuffer() &&
                         format.RedMask() == 0xFF0000u && format.GreenMask() == 0xFF00u && format.BlueMask() == 0xFFu;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bits + static_cast<size_t>(y) * primary->Pitch();
        uint32_t* out = &m_presentBuffer[static_cast<size_t>(y) * width];
        if (plain32) {
            memcpy(out, row, static_cast<size_t>(width) * 4);
        } else {
            format.RowToARGB(row, out, width, palette);
        }
        // The top byte is cleared on both paths, so 0x80FF0000 reaches the window as 0x00FF0000.
        for (int x = 0; x < width; ++x) out[x] &= 0xFFFFFF;
    }
    backend.Present(m_presentBuffer.data(), width, height, width);
}

// Kept apart from Live(); it counts constructions less destructions.
int& DirectDrawObject::LiveCounter()
{
    static int count = 0;
    return count;
}

void DDrawLoseAllSurfaces()
{
    // Marks every surface of every live object lost, as after a device loss.
    for (DirectDrawObject* object : DirectDrawObject::Live()) object->LoseSurfaces();
}

void DDrawSetCooperativeResult(HRESULT result)
{
    // Stays in force for every object until set back to DD_OK.
    DirectDrawObject::CooperativeOverride() = result;
}

int DDrawLiveObjects()
{
    return DirectDrawObject::LiveCounter();
}
// The smaller levels of a MIP-mapped texture, each attached to the one
// above it: the count asked for, or down to 1 x 1.
void DirectDrawObject::AddMipLevels(DirectDrawSurface* top, const DDSURFACEDESC2& made)
{
    DWORD levels = 0;
    // Counts halvings until both sides reach 1: 8 x 2 gives 4 x 1, 2 x 1, 1 x 1, so 3 halvings and
    // 4 levels with the top.
    for (DWORD w = made.dwWidth, h = made.dwHeight; w > 1 || h > 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
        ++levels;
    ++levels;
    // A requested count only lowers the total; zero or a count above the full chain is ignored.
    if ((made.dwFlags & DDSD_MIPMAPCOUNT) && made.dwMipMapCount > 0 && made.dwMipMapCount < levels)
        levels = made.dwMipMapCount;
    DDSURFACEDESC2 level = made;
    // Lower levels are plain surfaces, so creating them cannot start another chain.
    level.ddsCaps.dwCaps &= ~DDSCAPS_COMPLEX;
    DirectDrawSurface* above = top;
    for (DWORD i = 1; i < levels; ++i) {
        level.dwWidth = level.dwWidth > 1 ? level.dwWidth / 2 : 1;
        level.dwHeight = level.dwHeight > 1 ? level.dwHeight / 2 : 1;
        // Each level records how many levels remain from it down, itself included.
        level.dwMipMapCount = levels - i;
        DirectDrawSurface* next = new DirectDrawSurface(this, level, above->Format());
        above->AddAttachedSurface(next);
        next->Release();  // the level above holds it
        above = next;
    }
}
}  // namespace platform
