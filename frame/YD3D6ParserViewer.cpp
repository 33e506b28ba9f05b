// The model viewer: the renderer's light session that draws a few models
// without terrain, sky, fog or shadows, straight to the view or into a
// texture.
#include <algorithm>
#include <cstring>

#include "assets3d/YSMHandle.h"
#include "renderer/YD3D6Parser.h"
#include "renderer/YD3D6Raster.h"
#include "renderer/YD3D6TextureItem.h"
#include "world/YRenderInstance.h"

namespace {
// Half the map's room.
const uint32_t kViewerVertices = 32768;
const DWORD kTwoStageCap = 0x10;
// Device lights switched off after the raster's own.
const DWORD kSpareLights = 5;
}  // namespace

int YD3D6Parser::YSMV_Init()
{
    Log("[YD3D6Parser::YSMV_Init] Starting...");
    // Two-stage texturing is only ever switched off here, when the texture caps lack the bit or
    // the device has fewer than two blend stages or simultaneous textures.
    if (!(m_deviceCaps.dpcTriCaps.dwTextureCaps & kTwoStageCap) || m_deviceCaps.wMaxTextureBlendStages < 2 ||
        m_deviceCaps.wMaxSimultaneousTextures < 2)
        m_twoStageTexturing = 0;
    for (int i = 0; i < 3; ++i) m_lightTint[i] = m_glareScales[i] = m_glareColourScales[i] = 1.0f;
    m_ambientLevel = 0.0f;
    ClearLights(1);
    // The soften level is clamped to 0..1 and the texture quality to 0..2, both before
    // ChooseTextureFormats runs.
    m_iSoftenLevel = std::min(std::max(m_iSoftenLevel, int32_t(0)), int32_t(1));
    m_iTexQuality = std::min(std::max(m_iTexQuality, int32_t(0)), int32_t(2));
    ChooseTextureFormats();
    IDirect3DDevice7* device = m_raster ? m_raster->GetDevice() : nullptr;
    IDirectDrawSurface7* target = nullptr;
    // GetRenderTarget returns a counted reference, and the Release below balances it.
    if (device && SUCCEEDED(device->GetRenderTarget(&target)) && target) {
        target->GetPixelFormat(&m_screenFormat);
        target->Release();
    }
    uint32_t bytes[kFrameBuffers];
    // Every frame buffer gets half the map's bytes, except buffer 2. That one is sized for
    // kViewerVertices records of its own record size.
    for (int i = 0; i < kFrameBuffers; ++i) bytes[i] = kFrameBufferBytes[i] / 2;
    bytes[2] = kViewerVertices * kFrameRecordBytes[2];
    AllocateFrameBuffers(bytes);
    Log("[YD3D6Parser::YSMV_Init] Finished");
    return 1;
}

void YD3D6Parser::SetViewerRenderStates()
{
    IDirect3DDevice7* device = m_raster ? m_raster->GetDevice() : nullptr;
    if (device) {
        device->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
        device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
        device->SetRenderState(D3DRENDERSTATE_MONOENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_SUBPIXEL, TRUE);
        device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0x01010101);
    }
    // Not known: the next request for any state reaches the device.
    ForgetCachedStates();
    // The material cache is reset as well, so the first material of the next draw is applied in
    // full.
    m_materialCache = MaterialCache();
}

void YD3D6Parser::SetViewerLights()
{
    IDirect3DDevice7* device = m_raster ? m_raster->GetDevice() : nullptr;
    if (!device) return;
    const std::vector<YRasterLight>& lights = m_raster->m_globalLights;
    DWORD i = 0;
    // Each global light is set at its own index (when it has one) and enabled. For example, 3
    // global and 2 session lights enable 0 to 2, then disable 3 to 9, since the loop stops at 3 +
    // 2 + 5 = 10.
    for (; i < lights.size(); ++i) {
        if (lights[i].light) device->SetLight(i, lights[i].light);
        device->LightEnable(i, TRUE);
    }
    const DWORD last = i + DWORD(m_raster->m_sessionLights.size()) + kSpareLights;
    for (; i < last; ++i) device->LightEnable(i, FALSE);
}

void YD3D6Parser::ClearViewer()
{
    if (!m_raster) return;
    if (m_viewerClear) m_raster->ClearTarget(m_viewerClearColour);
    // Depth from an earlier frame (or a map) must not hide the models.
    m_raster->ClearZBuffer();
}

void YD3D6Parser::DrawViewerActors()
{
    YD3D6DrawContext context;
    memcpy(context.m_camera, m_cameraPosition, sizeof context.m_camera);
    ViewVector(context.m_viewDirection);
    MakeIdentityMatrix(&context.m_matrix);
    MakeIdentityMatrix(&context.m_rotation);
    context.m_scale = 1.0f;
    context.m_blend = m_mapSettings[kBlendWord];
    ObjectTest test = GetObjectTest();
    for (const ViewerActor& actor : m_viewerActors) {
        void* value = actor.id;
        // With bit 0 of flags set, the id is resolved through the object test, and without a test
        // the actor is skipped. Otherwise the id is taken as the render instance itself.
        if (actor.flags & 0x1) value = test ? reinterpret_cast<void*>(test(actor.id, actor.flags)) : nullptr;
        YRenderInstance* record = static_cast<YRenderInstance*>(value);
        if (!record || !(record->m_flags & kRecordVisible)) continue;
        context.m_record = record;
        DrawModelHandle(&context, 0);
    }
}

void YD3D6Parser::YSMV_RenderFrame()
{
    Log("[YD3D6Parser::YSMV_RenderFrame] Starting...");
    IDirect3DDevice7* device = m_raster ? m_raster->GetDevice() : nullptr;
    if (!device) return;
    // Counters are reset after the view is set and before the actors queue records. Both lists are
    // sorted before drawing, and opaque records are drawn before alpha ones.
    device->BeginScene();
    SetViewerLights();
    ClearViewer();
    ApplyView();
    ResetFrameCounters();
    DrawViewerActors();
    SortOpaqueRecords();
    SortAlphaRecords();
    DrawOpaqueRecords();
    DrawAlphaRecords();
    device->EndScene();
    Log("[YD3D6Parser::YSMV_RenderFrame] Finished");
}

int YD3D6Parser::RenderViewerTextureFrame(int16_t texture, float projection1, float projection2, const float* fractions)
{
    // The texture index is checked against the texture count before m_textures is read.
    if (texture < 0 || texture >= GetTextureCount() || !fractions) return 0;
    const YD3D6TextureItem* item = m_textures[size_t(texture)];
    if (!item || !item->m_surface) return 0;
    IDirect3DDevice7* device = m_raster ? m_raster->GetDevice() : nullptr;
    IDirectDrawSurface7* back = nullptr;
    if (!device || FAILED(device->GetRenderTarget(&back)) || !back) return 0;
    // Drawn at the surface's corner when the rectangle does not fit the view,
    // else inside the view.
    TextureFrameRect rect;
    const int result =
        DrawTextureFrameRect(item, back, projection1, projection2, fractions, 0, &YD3D6Parser::YSMV_RenderFrame, &rect);
    // A negative result releases the render target and reports 0.
    if (result < 0) {
        back->Release();
        return 0;
    }
    const int32_t x0 = rect.x0, y0 = rect.y0;
    const RECT draw = rect.draw;

    IDirectDrawSurface7* surface = nullptr;
    // The drawn rectangle is copied from the render target into the texture's surface at (x0, y0).
    // If the query fails, the copy is skipped, but the draw result is still returned.
    if (SUCCEEDED(item->m_surface->QueryInterface(IID_IDirectDrawSurface7, reinterpret_cast<void**>(&surface))) &&
        surface) {
        RECT source = draw;
        surface->BltFast(DWORD(x0), DWORD(y0), back, &source, DDBLTFAST_WAIT);
        surface->Release();
    }
    back->Release();
    return result;
}
