/*
 * Implements the IDirect3DDevice7 interface in software over DirectDrawSurface objects. The device
 * stores transforms, viewport, render and texture-stage states, lights, material and per-stage
 * textures. Draw checks its arguments, settles work other devices still owe the surfaces,
 * configures m_pixels and runs m_vertices, which drives m_rasterizer. When holding back is on,
 * m_held keeps draws that leave Z alone so a later covering draw or a Z clear can overtake them;
 * anything that cannot wait calls m_held.Finish first. The device holds a reference on its
 * Direct3D object, target, Z buffer and each bound texture, and Draw works only between BeginScene
 * and EndScene.
 */
#include "platform/Direct3DDevice.h"

#include "platform/Direct3DVertexBuffer.h"
#include "platform/DirectDrawDirect3D.h"
#include "platform/DirectDrawObject.h"
#include "platform/DirectDrawPixelFormat.h"
#include "platform/DirectDrawSurface.h"
#include "platform/backend/Backend.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <emmintrin.h>

namespace platform {
namespace {
// Zeroes all sixteen entries, then sets the diagonal; SetDefaults gives every transform this
// value.
D3DMATRIX Identity()
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Float-valued render states such as the fog range are stored as their raw bits in the DWORD
// slots.
DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// Clears one rectangle of a surface to a raw pixel value.
void FillRect(DirectDrawSurface* surface, const RECT& r, uint32_t value)
{
    // No clipping is done here: callers pass a rectangle already inside the surface, as Clear does
    // with IntersectRect.
    const DirectDrawPixelFormat& format = surface->Format();
    const int bytes = format.Bytes();
    const uint8_t* first = nullptr;
    for (LONG y = r.top; y < r.bottom; ++y) {
        uint8_t* row = surface->MutableBits() + static_cast<size_t>(y) * surface->Pitch() +
                       static_cast<size_t>(r.left) * bytes;
        const LONG n = r.right - r.left;
        // Every row after the first is a copy of it.
        if (first) {
            std::memcpy(row, first, static_cast<size_t>(n) * bytes);
            continue;
        }
        first = row;
        // Two- and four-byte pixels repeat the raw value across an SSE register; other sizes go
        // through the format's own writer one pixel at a time.
        if (bytes == 4 || bytes == 2) {
            // Sixteen bytes a store, then the last pixels one by one.
            const __m128i pattern =
                bytes == 4 ? _mm_set1_epi32(static_cast<int>(value)) : _mm_set1_epi16(static_cast<short>(value));
            // For example, 2-byte pixels give 8 per store, so a 21-pixel row takes two stores (16
            // pixels) and then 5 single copies.
            const LONG perStore = 16 / bytes;
            LONG x = 0;
            for (; x + perStore <= n; x += perStore) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x * bytes), pattern);
            // Copies the low bytes of value, which on little-endian x86 are the pixel's bytes.
            for (; x < n; ++x) std::memcpy(row + x * bytes, &value, static_cast<size_t>(bytes));
        } else {
            for (LONG x = 0; x < n; ++x) format.Write(row + x * bytes, value);
        }
    }
}
}  // namespace

Direct3DDevice::Direct3DDevice(DirectDrawDirect3D* direct3D, const GUID& guid, DirectDrawSurface* target)
    : m_direct3D(direct3D), m_guid(guid), m_rasterizer(m_pixels), m_vertices(m_rasterizer)
{
    m_direct3D->AddRef();
    // Counts live DirectDraw objects; the destructor takes this back.
    ++DirectDrawObject::LiveCounter();
    // Must run before SetDefaults, which reads m_zbuffer to decide whether Z testing starts on.
    AttachTarget(target);
    // The first viewport covers the whole target.
    m_viewport.dwWidth = static_cast<DWORD>(target->Width());
    m_viewport.dwHeight = static_cast<DWORD>(target->Height());
    SetDefaults();
}

Direct3DDevice::~Direct3DDevice()
{
    // Held draws are finished before the surfaces they write into are released.
    m_held.Finish();
    for (DirectDrawSurface*& texture : m_textures)
        if (texture) texture->Release();
    if (m_zbuffer) m_zbuffer->Release();
    if (m_target) m_target->Release();
    m_direct3D->Release();
    --DirectDrawObject::LiveCounter();
}

void Direct3DDevice::SetDefaults()
{
    m_world = m_view = m_projection = Identity();
    for (D3DMATRIX& m : m_textureTransform) m = Identity();
    std::memset(&m_material, 0, sizeof m_material);
    // Every render state not set below starts at zero.
    std::memset(m_renderStates, 0, sizeof m_renderStates);
    DWORD* rs = m_renderStates;
    rs[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = TRUE;
    // Z testing starts on only when the target had an attached Z buffer.
    rs[D3DRENDERSTATE_ZENABLE] = m_zbuffer ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
    rs[D3DRENDERSTATE_LASTPIXEL] = TRUE;
    rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    rs[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRENDERSTATE_FOGSTART] = FloatBits(0.0f);
    rs[D3DRENDERSTATE_FOGEND] = FloatBits(1.0f);
    rs[D3DRENDERSTATE_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRENDERSTATE_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRENDERSTATE_STENCILMASK] = 0xFFFFFFFFu;
    rs[D3DRENDERSTATE_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRENDERSTATE_CLIPPING] = TRUE;
    rs[D3DRENDERSTATE_LIGHTING] = TRUE;
    rs[D3DRENDERSTATE_COLORVERTEX] = TRUE;
    rs[D3DRENDERSTATE_LOCALVIEWER] = TRUE;
    rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRENDERSTATE_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRENDERSTATE_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRENDERSTATE_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    std::memset(m_stageStates, 0, sizeof m_stageStates);
    // Stage 0 modulates its texture with the current colour and takes alpha from the texture;
    // every later stage starts disabled.
    for (int s = 0; s < kStages; ++s) {
        DWORD* ss = m_stageStates[s];
        ss[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ss[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ss[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads its own coordinate set by default.
        ss[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(s);
        // The combined address mode is kept equal to U and V, as SetTextureStageState keeps it.
        ss[D3DTSS_ADDRESS] = ss[D3DTSS_ADDRESSU] = ss[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DTSS_MAGFILTER] = D3DTFG_POINT;
        ss[D3DTSS_MINFILTER] = D3DTFN_POINT;
        ss[D3DTSS_MIPFILTER] = D3DTFP_NONE;
        ss[D3DTSS_MAXANISOTROPY] = 1;
    }
}

void Direct3DDevice::AttachTarget(DirectDrawSurface* target)
{
    // The new target gains a reference before the old one is released, so attaching the current
    // target again never drops it to zero.
    target->AddRef();
    if (m_target) m_target->Release();
    m_target = target;
    if (m_zbuffer) m_zbuffer->Release();
    m_zbuffer = nullptr;
    // The Z buffer is the first attached surface with Z-buffer caps, else none.
    for (DirectDrawSurface* s : target->Attached()) {
        if (s->Caps() & DDSCAPS_ZBUFFER) {
            m_zbuffer = s;
            m_zbuffer->AddRef();
            break;
        }
    }
}

HRESULT Direct3DDevice::QueryInterface(REFIID iid, void** object)
{
    // On any failure the output is left null; only IUnknown and IDirect3DDevice7 are answered.
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDirect3DDevice7)) {
        AddRef();
        *object = static_cast<IDirect3DDevice7*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG Direct3DDevice::AddRef()
{
    return ++m_refs;
}

ULONG Direct3DDevice::Release()
{
    ULONG refs = --m_refs;
    // The device deletes itself at zero; it must not be touched after the final Release.
    if (refs == 0) delete this;
    return refs;
}

HRESULT Direct3DDevice::GetCaps(LPD3DDEVICEDESC7 desc)
{
    if (!desc) return DDERR_INVALIDPARAMS;
    *desc = DirectDrawDirect3D::DeviceDescription(m_guid, IsEqualGUID(m_guid, IID_IDirect3DHALDevice));
    return D3D_OK;
}

HRESULT Direct3DDevice::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context)
{
    if (!callback) return DDERR_INVALIDPARAMS;
    // 5-6-5, 5-5-5, 1-5-5-5, 4-4-4-4, 8-8-8-8 and X-8-8-8.
    DDPIXELFORMAT formats[] = {
        DirectDrawPixelFormat::FromMasks(16, 0xF800, 0x07E0, 0x001F, 0).Describe(),
        DirectDrawPixelFormat::FromMasks(16, 0x7C00, 0x03E0, 0x001F, 0).Describe(),
        DirectDrawPixelFormat::FromMasks(16, 0x7C00, 0x03E0, 0x001F, 0x8000).Describe(),
        DirectDrawPixelFormat::FromMasks(16, 0x0F00, 0x00F0, 0x000F, 0xF000).Describe(),
        DirectDrawPixelFormat::FromMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u).Describe(),
        DirectDrawPixelFormat::FromMasks(32, 0xFF0000, 0xFF00, 0xFF, 0).Describe(),
    };
    // Enumeration stops at the first cancel; the result is D3D_OK either way.
    for (DDPIXELFORMAT& format : formats)
        if (callback(&format, context) == D3DENUMRET_CANCEL) break;
    return D3D_OK;
}

HRESULT Direct3DDevice::BeginScene()
{
    // Scenes do not nest; a second BeginScene fails.
    if (m_inScene) return D3DERR_SCENE_IN_SCENE;
    if (m_target->Lost()) return DDERR_SURFACELOST;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Direct3DDevice::EndScene()
{
    if (!m_inScene) return D3DERR_SCENE_NOT_IN_SCENE;
    // Held draws are completed, so the scene is fully drawn once EndScene returns.
    m_held.Finish();
    m_inScene = false;
    return D3D_OK;
}

HRESULT Direct3DDevice::GetDirect3D(LPDIRECT3D7* direct3D)
{
    if (!direct3D) return DDERR_INVALIDPARAMS;
    m_direct3D->AddRef();
    *direct3D = m_direct3D;
    return D3D_OK;
}

HRESULT Direct3DDevice::SetRenderTarget(LPDIRECTDRAWSURFACE7 target, DWORD)
{
    if (!target) return DDERR_INVALIDPARAMS;
    DirectDrawSurface* surface = static_cast<DirectDrawSurface*>(target);
    // Only a surface created for 3D rendering may become the target; flags are ignored.
    if (!(surface->Caps() & DDSCAPS_3DDEVICE)) return DDERR_INVALIDCAPS;
    if (surface->Lost()) return DDERR_SURFACELOST;
    // Held draws belong to the old target and are finished before switching.
    m_held.Finish();
    AttachTarget(surface);
    // The viewport resets to the full new target with a Z range of 0 to 1.
    m_viewport = {0, 0, static_cast<DWORD>(surface->Width()), static_cast<DWORD>(surface->Height()), 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT Direct3DDevice::GetRenderTarget(LPDIRECTDRAWSURFACE7* target)
{
    if (!target) return DDERR_INVALIDPARAMS;
    // The caller receives its own reference and must release it.
    m_target->AddRef();
    *target = m_target;
    return D3D_OK;
}

HRESULT Direct3DDevice::Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR colour, D3DVALUE z, DWORD)
{
    if (count && !rects) return DDERR_INVALIDPARAMS;
    if ((flags & D3DCLEAR_ZBUFFER) && !m_zbuffer) return D3DERR_ZBUFFER_NOTPRESENT;
    if (m_target->Lost()) return DDERR_SURFACELOST;
    if (m_target->Locked()) return DDERR_SURFACEBUSY;
    // While frames are not shown, the checks still run but nothing is cleared.
    if (Backend::FrameUnseen()) return D3D_OK;
    RECT view = {static_cast<LONG>(m_viewport.dwX), static_cast<LONG>(m_viewport.dwY),
                 static_cast<LONG>(m_viewport.dwX + m_viewport.dwWidth),
                 static_cast<LONG>(m_viewport.dwY + m_viewport.dwHeight)};
    RECT bounds = {0, 0, m_target->Width(), m_target->Height()};
    IntersectRect(&view, &view, &bounds);
    std::vector<RECT> areas;
    // With no rectangles the whole clipped viewport is cleared; given rectangles outside the
    // viewport are dropped.
    if (count == 0) {
        areas.push_back(view);
    } else {
        for (DWORD i = 0; i < count; ++i) {
            RECT r = {rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2};
            RECT clipped;
            if (IntersectRect(&clipped, &r, &view)) areas.push_back(clipped);
        }
    }
    // Held draws go on under a clear of Z to the far value; anything else
    // they must be drawn before.
    if (m_held.Holding()) {
        bool under = false;
        // Only a Z-only clear of a single rectangle can pass under held draws, and only if
        // TakeZClear accepts it; every other clear finishes them first.
        if ((flags & D3DCLEAR_ZBUFFER) && !(flags & D3DCLEAR_TARGET) && areas.size() == 1) {
            uint32_t mask = m_zbuffer->Format().RedMask();
            // A Z format with no red mask is treated as 16 bits.
            if (!mask) mask = 0xFFFF;
            const float clamped = z < 0 ? 0.0f : (z > 1 ? 1.0f : z);
            // Z is clamped to 0..1 and scaled by the mask with rounding: with mask 0xFFFF, z = 0.5
            // gives 32767.5 + 0.5, so 32768.
            under = m_held.TakeZClear(areas[0], static_cast<uint32_t>(static_cast<double>(clamped) * mask + 0.5));
        }
        if (!under) m_held.Finish();
    }
    if (flags & D3DCLEAR_TARGET) {
        // The colour is turned into the target's raw pixel value, through the palette for indexed
        // formats.
        const uint32_t pixel = m_target->Format().FromARGB(colour, m_target->PaletteEntries());
        for (const RECT& r : areas) FillRect(m_target, r, pixel);
        m_target->Touch();
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        uint32_t mask = m_zbuffer->Format().RedMask();
        if (!mask) mask = 0xFFFF;
        const float clamped = z < 0 ? 0.0f : (z > 1 ? 1.0f : z);
        const uint32_t value = static_cast<uint32_t>(static_cast<double>(clamped) * mask + 0.5);
        // The Z buffer may be smaller than the target, so each area is clipped again to its size.
        RECT zbounds = {0, 0, m_zbuffer->Width(), m_zbuffer->Height()};
        for (const RECT& r : areas) {
            RECT inside;
            if (IntersectRect(&inside, &r, &zbounds)) FillRect(m_zbuffer, inside, value);
        }
    }
    return D3D_OK;
}

D3DMATRIX* Direct3DDevice::Transform(D3DTRANSFORMSTATETYPE state)
{
    switch (state) {
    case D3DTRANSFORMSTATE_WORLD: return &m_world;
    case D3DTRANSFORMSTATE_VIEW: return &m_view;
    case D3DTRANSFORMSTATE_PROJECTION: return &m_projection;
    default:
        // Texture transforms 0 to 7 map to their own slots; any other state gives null, which Set
        // and Get report as invalid.
        if (state >= D3DTRANSFORMSTATE_TEXTURE0 && state <= D3DTRANSFORMSTATE_TEXTURE7)
            return &m_textureTransform[state - D3DTRANSFORMSTATE_TEXTURE0];
        return nullptr;
    }
}

HRESULT Direct3DDevice::SetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix)
{
    D3DMATRIX* slot = Transform(state);
    if (!matrix || !slot) return DDERR_INVALIDPARAMS;
    *slot = *matrix;
    return D3D_OK;
}

HRESULT Direct3DDevice::GetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix)
{
    D3DMATRIX* slot = Transform(state);
    if (!matrix || !slot) return DDERR_INVALIDPARAMS;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT Direct3DDevice::MultiplyTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix)
{
    if (!matrix) return DDERR_INVALIDPARAMS;
    D3DMATRIX current;
    HRESULT result = GetTransform(state, &current);
    if (result != D3D_OK) return result;
    // The sixteen floats are read as a row-major 4x4 array starting at _11.
    const float* a = &current._11;
    const float* b = &matrix->_11;
    D3DMATRIX product;
    float* r = &product._11;
    // The result is current times matrix, each entry summing row i of current with column j of
    // matrix, so with row vectors the current transform applies first.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] = a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] + a[i * 4 + 3] * b[12 + j];
    return SetTransform(state, &product);
}

HRESULT Direct3DDevice::SetViewport(LPD3DVIEWPORT7 viewport)
{
    if (!viewport) return DDERR_INVALIDPARAMS;
    // Edges are summed in 64 bits so a huge X plus a width cannot wrap past the check, as
    // 0xFFFFFFFF + 2 would in 32 bits.
    const uint64_t right = static_cast<uint64_t>(viewport->dwX) + viewport->dwWidth;
    const uint64_t bottom = static_cast<uint64_t>(viewport->dwY) + viewport->dwHeight;
    if (viewport->dwWidth == 0 || viewport->dwHeight == 0 || right > static_cast<uint64_t>(m_target->Width()) ||
        bottom > static_cast<uint64_t>(m_target->Height()))
        return DDERR_INVALIDPARAMS;
    // Written as a negation so that NaN depths fail too.
    if (!(viewport->dvMinZ >= 0.0f && viewport->dvMaxZ <= 1.0f && viewport->dvMinZ <= viewport->dvMaxZ))
        return DDERR_INVALIDPARAMS;
    m_viewport = *viewport;
    return D3D_OK;
}

HRESULT Direct3DDevice::GetViewport(LPD3DVIEWPORT7 viewport)
{
    if (!viewport) return DDERR_INVALIDPARAMS;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT Direct3DDevice::SetMaterial(LPD3DMATERIAL7 material)
{
    if (!material) return DDERR_INVALIDPARAMS;
    m_material = *material;
    return D3D_OK;
}

HRESULT Direct3DDevice::GetMaterial(LPD3DMATERIAL7 material)
{
    if (!material) return DDERR_INVALIDPARAMS;
    *material = m_material;
    return D3D_OK;
}

HRESULT Direct3DDevice::SetLight(DWORD index, LPD3DLIGHT7 light)
{
    if (!light || index >= kMaxLights) return DDERR_INVALIDPARAMS;
    if (light->dltType != D3DLIGHT_POINT && light->dltType != D3DLIGHT_SPOT && light->dltType != D3DLIGHT_DIRECTIONAL)
        return DDERR_INVALIDPARAMS;
    if (light->dvRange < 0 || light->dvRange > D3DLIGHT_RANGE_MAX) return DDERR_INVALIDPARAMS;
    // Growing the list default-constructs the new slots.
    if (m_lights.size() <= index) m_lights.resize(index + 1);
    Direct3DVertexPipeline::Light& slot = m_lights[index];
    // The enable flag survives: setting a light never turns it on or off.
    const bool enabled = slot.enabled;
    slot.light = *light;
    slot.enabled = enabled;
    return D3D_OK;
}

HRESULT Direct3DDevice::GetLight(DWORD index, LPD3DLIGHT7 light)
{
    // A light that was never set nor enabled cannot be read.
    if (!light || index >= m_lights.size()) return DDERR_INVALIDPARAMS;
    *light = m_lights[index].light;
    return D3D_OK;
}

HRESULT Direct3DDevice::LightEnable(DWORD index, BOOL enable)
{
    if (index >= kMaxLights) return DDERR_INVALIDPARAMS;
    // Only the slot at this index gets the default light; slots below it added by the resize keep
    // default-constructed values.
    if (m_lights.size() <= index) {
        // Enabling a light never set gives the default: white, directional, along +z.
        m_lights.resize(index + 1);
        D3DLIGHT7& l = m_lights[index].light;
        std::memset(&l, 0, sizeof l);
        l.dltType = D3DLIGHT_DIRECTIONAL;
        l.dcvDiffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        l.dvDirection = {0.0f, 0.0f, 1.0f};
    }
    m_lights[index].enabled = enable != FALSE;
    return D3D_OK;
}

HRESULT Direct3DDevice::GetLightEnable(DWORD index, BOOL* enable)
{
    if (!enable || index >= m_lights.size()) return DDERR_INVALIDPARAMS;
    *enable = m_lights[index].enabled ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Direct3DDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // State 0 and states at or beyond the table size are refused.
    if (state <= 0 || state >= kRenderStates) return DDERR_INVALIDPARAMS;
    m_renderStates[state] = value;
    return D3D_OK;
}

HRESULT Direct3DDevice::GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value)
{
    if (!value || state <= 0 || state >= kRenderStates) return DDERR_INVALIDPARAMS;
    *value = m_renderStates[state];
    return D3D_OK;
}

HRESULT Direct3DDevice::PreLoad(LPDIRECTDRAWSURFACE7 texture)
{
    if (!texture) return DDERR_INVALIDPARAMS;
    // Nothing is loaded: apart from the null check this does nothing.
    return D3D_OK;
}

HRESULT Direct3DDevice::GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7* texture)
{
    if (!texture || stage >= static_cast<DWORD>(kStages)) return DDERR_INVALIDPARAMS;
    *texture = m_textures[stage];
    // The caller gets its own reference, or null for an empty stage.
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Direct3DDevice::SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture)
{
    if (stage >= static_cast<DWORD>(kStages)) return DDERR_INVALIDPARAMS;
    DirectDrawSurface* surface = static_cast<DirectDrawSurface*>(texture);
    // Null empties the stage; a surface without texture caps is refused and the old binding stays.
    if (surface && !(surface->Caps() & DDSCAPS_TEXTURE)) return DDERR_INVALIDCAPS;
    if (surface) surface->AddRef();
    if (m_textures[stage]) m_textures[stage]->Release();
    m_textures[stage] = surface;
    return D3D_OK;
}

HRESULT Direct3DDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, LPDWORD value)
{
    if (!value || stage >= static_cast<DWORD>(kStages) || state <= 0 || state >= kStageStates)
        return DDERR_INVALIDPARAMS;
    *value = m_stageStates[stage][state];
    return D3D_OK;
}

HRESULT Direct3DDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    if (stage >= static_cast<DWORD>(kStages) || state <= 0 || state >= kStageStates) return DDERR_INVALIDPARAMS;
    m_stageStates[stage][state] = value;
    // The combined mode also sets U and V; setting U or V alone leaves it as it was.
    if (state == D3DTSS_ADDRESS) m_stageStates[stage][D3DTSS_ADDRESSU] = m_stageStates[stage][D3DTSS_ADDRESSV] = value;
    return D3D_OK;
}

HRESULT Direct3DDevice::ValidateDevice(LPDWORD passes)
{
    if (!passes) return DDERR_INVALIDPARAMS;
    // Checked against the non-HAL description whatever the device's GUID.
    const D3DDEVICEDESC7 caps = DirectDrawDirect3D::DeviceDescription(m_guid, false);
    for (int s = 0; s < kStages; ++s) {
        // Stages are checked up to the first one whose colour operation is disabled.
        if (m_stageStates[s][D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        if (s >= caps.wMaxTextureBlendStages) return D3DERR_TOOMANYOPERATIONS;
        const DWORD colourOp = m_stageStates[s][D3DTSS_COLOROP];
        // Operation n is tested against bit n-1 of the texture operation caps.
        if (colourOp > D3DTOP_DOTPRODUCT3 || !(caps.dwTextureOpCaps & (1u << (colourOp - 1))))
            return D3DERR_UNSUPPORTEDCOLOROPERATION;
        const DWORD alphaOp = m_stageStates[s][D3DTSS_ALPHAOP];
        if (alphaOp < D3DTOP_DISABLE || alphaOp > D3DTOP_DOTPRODUCT3 || !(caps.dwTextureOpCaps & (1u << (alphaOp - 1))))
            return D3DERR_UNSUPPORTEDALPHAOPERATION;
    }
    *passes = 1;
    return D3D_OK;
}

void Direct3DDevice::HoldBackDraws(bool on)
{
    // Turning holding off drains what is held first.
    if (!on) m_held.Finish();
    m_holdBack = on;
}

bool Direct3DDevice::ZBufferFits() const
{
    // 16 or 24 bits: there the pixels take the same routine with Z tested
    // as without, so that what is held comes out as it would have.
    if (!m_zbuffer || m_zbuffer->Width() < m_target->Width() || m_zbuffer->Height() < m_target->Height()) return false;
    const int bytes = m_zbuffer->Format().Bytes();
    // The Z buffer must be 2 or 3 bytes a pixel with a mask no wider than 24 bits.
    return (bytes == 2 || bytes == 3) && m_zbuffer->Format().RedMask() <= 0xFFFFFFu;
}

Direct3DVertexPipeline::State Direct3DDevice::VertexState() const
{
    // The state points at the device's own members, so it must not outlive the device.
    Direct3DVertexPipeline::State state;
    state.world = &m_world;
    state.view = &m_view;
    state.projection = &m_projection;
    state.viewport = m_viewport;
    state.renderStates = m_renderStates;
    state.lights = &m_lights;
    state.material = &m_material;
    return state;
}

HRESULT Direct3DDevice::Draw(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                             const WORD* indices, DWORD indexCount, DWORD flags)
{
    if (!m_inScene) return D3DERR_SCENE_NOT_IN_SCENE;
    if (!vertices || (indexCount && !indices)) return DDERR_INVALIDPARAMS;
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDPRIMITIVETYPE;
    if (vertexCount > D3DMAXNUMVERTICES) return D3DERR_TOOMANYVERTICES;
    Direct3DVertexPipeline::Layout layout;
    if (!Direct3DVertexPipeline::Layout::Decode(fvf, layout)) return D3DERR_INVALIDVERTEXTYPE;
    // Every index is checked against vertexCount before anything is drawn.
    for (DWORD i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return DDERR_INVALIDPARAMS;
    if (m_target->Lost()) return DDERR_SURFACELOST;
    if (m_target->Locked()) return DDERR_SURFACEBUSY;
    // Zero vertices succeed only after all checks have passed.
    if (vertexCount == 0) return D3D_OK;
    // A frame nobody will see is not drawn.
    if (Backend::FrameUnseen()) return D3D_OK;
    // What another device still owes these surfaces comes first.
    auto settle = [this](DirectDrawSurface* surface) {
        // Work held by this device is skipped, since the routing below decides its fate.
        if (surface && surface->Pending() && surface->Pending() != &m_held) surface->FinishPending();
    };
    settle(m_target);
    settle(m_zbuffer);
    for (DirectDrawSurface* texture : m_textures) settle(texture);

    Direct3DPixelPipeline::Settings settings;
    settings.renderStates = m_renderStates;
    settings.stageStates = m_stageStates;
    settings.textures = m_textures;
    settings.target = m_target;
    settings.zbuffer = m_zbuffer;
    // A target, Z buffer or texture the pixel pipeline cannot handle fails the whole draw.
    if (!m_pixels.Configure(settings)) return DDERR_INVALIDPIXELFORMAT;
    m_rasterizer.SetNeeds(m_pixels.UsesSpecular(), m_pixels.CoordinateSets());
    // The scissor is the viewport cut to the target's right and bottom edges.
    const LONG right = std::min<LONG>(static_cast<LONG>(m_viewport.dwX + m_viewport.dwWidth), m_target->Width());
    const LONG bottom = std::min<LONG>(static_cast<LONG>(m_viewport.dwY + m_viewport.dwHeight), m_target->Height());
    m_rasterizer.SetScissor(static_cast<int>(m_viewport.dwX), static_cast<int>(m_viewport.dwY), right, bottom);
    const RECT scissor = {static_cast<LONG>(m_viewport.dwX), static_cast<LONG>(m_viewport.dwY), right, bottom};

    // A draw that leaves Z alone is held while later draws may still cover
    // it; one that writes colour and Z without blending (nor reading the
    // target as a texture) covers; any other has the held draws drawn first.
    enum { kPlain, kHold, kCover } route = kPlain;
    // A draw that samples its own target is never held or covered.
    const bool readsTarget = std::find(std::begin(m_textures), std::end(m_textures), m_target) != std::end(m_textures);
    if (m_holdBack && !readsTarget && ZBufferFits()) {
        const DWORD* rs = m_renderStates;
        // With Z testing off the draw may be held; with Z on, written and no blending, it may
        // cover the held draws.
        if (rs[D3DRENDERSTATE_ZENABLE] == D3DZB_FALSE) {
            if (m_held.CanHold(scissor)) route = kHold;
        } else if (rs[D3DRENDERSTATE_ZWRITEENABLE] && !rs[D3DRENDERSTATE_ALPHABLENDENABLE] && m_held.CanCover()) {
            route = kCover;
        }
    }
    // A plain draw must land after the held ones, so they are finished first.
    if (route == kPlain) m_held.Finish();

    const Direct3DVertexPipeline::State state = VertexState();
    m_vertices.Process(state, layout, static_cast<const uint8_t*>(vertices), static_cast<int>(vertexCount),
                       !(flags & D3DDP_DONOTLIGHT));
    if (route == kHold) {
        m_held.BeginHold(settings, scissor);
        // The recorder is set for this draw only and cleared right after it.
        m_rasterizer.SetRecorder(&m_held);
    } else if (route == kCover) {
        m_held.StartCover();
        // A covering draw has the rasterizer watch depth for m_held, at the scale CoverDepth gives
        // for the current render states.
        m_rasterizer.WatchDepth(&m_held, m_held.CoverDepth(m_renderStates));
    }
    // The count is the index count when indices are given, else the vertex count.
    m_vertices.Draw(state, type, indices, static_cast<int>(indices ? indexCount : vertexCount));
    if (route == kHold) {
        m_rasterizer.SetRecorder(nullptr);
        m_held.EndHold();
    }
    // Depth watching is reset after every draw, whatever its route.
    m_rasterizer.WatchDepth(nullptr, Direct3DRasterizer::DepthScale());
    m_target->Touch();
    return D3D_OK;
}

HRESULT Direct3DDevice::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD count, DWORD flags)
{
    return Draw(type, fvf, vertices, count, nullptr, 0, flags);
}

HRESULT Direct3DDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount,
                                             LPWORD indices, DWORD indexCount, DWORD flags)
{
    // The indexed forms need indices; Draw alone would accept an index count of zero.
    if (!indices || indexCount == 0) return DDERR_INVALIDPARAMS;
    return Draw(type, fvf, vertices, vertexCount, indices, indexCount, flags);
}

HRESULT Direct3DDevice::DrawPrimitiveVB(D3DPRIMITIVETYPE type, LPDIRECT3DVERTEXBUFFER7 buffer, DWORD start,
                                        DWORD count, DWORD flags)
{
    if (!buffer) return DDERR_INVALIDPARAMS;
    Direct3DVertexBuffer* vb = static_cast<Direct3DVertexBuffer*>(buffer);
    if (vb->IsLocked()) return D3DERR_VERTEXBUFFERLOCKED;
    // Checked as start first, then count against what remains, so start plus count cannot
    // overflow.
    if (start > vb->Count() || count > vb->Count() - start) return DDERR_INVALIDPARAMS;
    return Draw(type, vb->Layout().fvf, vb->Data() + static_cast<size_t>(start) * vb->Layout().stride, count,
                nullptr, 0, flags);
}

HRESULT Direct3DDevice::DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, LPDIRECT3DVERTEXBUFFER7 buffer, DWORD start,
                                               DWORD vertexCount, LPWORD indices, DWORD indexCount, DWORD flags)
{
    if (!buffer || !indices || indexCount == 0) return DDERR_INVALIDPARAMS;
    Direct3DVertexBuffer* vb = static_cast<Direct3DVertexBuffer*>(buffer);
    if (vb->IsLocked()) return D3DERR_VERTEXBUFFERLOCKED;
    if (start > vb->Count() || vertexCount > vb->Count() - start) return DDERR_INVALIDPARAMS;
    return Draw(type, vb->Layout().fvf, vb->Data() + static_cast<size_t>(start) * vb->Layout().stride, vertexCount,
                indices, indexCount, flags);
}

HRESULT Direct3DDevice::Process(DWORD operations, Direct3DVertexBuffer* dest, DWORD destIndex, DWORD count,
                                Direct3DVertexBuffer* source, DWORD sourceIndex)
{
    if (!(operations & D3DVOP_TRANSFORM)) return DDERR_INVALIDPARAMS;
    if (dest->IsLocked() || source->IsLocked()) return D3DERR_VERTEXBUFFERLOCKED;
    // The source must be untransformed and the destination transformed; the range checks mirror
    // the draw ones.
    if (!dest->Layout().transformed || source->Layout().transformed) return D3DERR_INVALIDVERTEXTYPE;
    if (destIndex > dest->Count() || count > dest->Count() - destIndex) return DDERR_INVALIDPARAMS;
    if (sourceIndex > source->Count() || count > source->Count() - sourceIndex) return DDERR_INVALIDPARAMS;
    const Direct3DVertexPipeline::State state = VertexState();
    // Lighting is done only when asked for; the results are then written out in the destination's
    // layout.
    m_vertices.Process(state, source->Layout(), source->Data() + static_cast<size_t>(sourceIndex) * source->Layout().stride,
                       static_cast<int>(count), (operations & D3DVOP_LIGHT) != 0);
    m_vertices.Store(state, dest->Layout(), dest->Data() + static_cast<size_t>(destIndex) * dest->Layout().stride,
                     static_cast<int>(count));
    return D3D_OK;
}
}  // namespace platform
