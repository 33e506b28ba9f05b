// The map frame: begin and end of the device scene around the visible
// cells, the stages of one frame in their fixed order, and a frame drawn
// into a texture.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "renderer/YD3D6Parser.h"
#include "renderer/YD3D6Raster.h"
#include "renderer/YD3D6TextureItem.h"

namespace {
// Times one stage on the real clock, whatever the game's clock does.
class StageTimer {
public:
    // The clock starts at construction, so a timer declared at the top of a block measures
    // everything up to that block's closing brace.
    explicit StageTimer(double* ms) : m_ms(ms), m_start(std::chrono::steady_clock::now()) {}
    // On destruction the elapsed milliseconds overwrite the target, without adding to it, so two
    // timers aimed at one slot keep only the later time.
    ~StageTimer()
    {
        *m_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    double* m_ms;
    std::chrono::steady_clock::time_point m_start;
};
}  // namespace

const char* const YD3D6Parser::kStageNames[kStageCount] = {
    "day lights", "sky",   "z clears", "terrain",      "cell objects", "scene objects", "shadows",
    "sorts",      "opaque", "immediate", "alpha",      "camera space", "flares",        "visible cells"};

// Resets the count of left-out terrain and times the visible-cell pass into its own slot. It then
// opens the device scene and returns 1 only when a device exists and BeginScene succeeds. The
// visible cells are computed even when there is no device.
int YD3D6Parser::BeginMapScene()
{
    m_terrainLeftOut = 0;
    {
        StageTimer timer(&m_stageMs[kStageVisibleCells]);
        ComputeVisibleCells();
    }
    IDirect3DDevice7* device = m_raster ? m_raster->GetDevice() : nullptr;
    return device && SUCCEEDED(device->BeginScene()) ? 1 : 0;
}

// Ends the scene whenever a device exists, whether or not BeginMapScene managed to begin one.
void YD3D6Parser::EndMapScene()
{
    IDirect3DDevice7* device = m_raster ? m_raster->GetDevice() : nullptr;
    if (device) device->EndScene();
}

void YD3D6Parser::Hunt_RenderFrame()
{
    Log("[YD3D6Parser::Hunt_RenderFrame] Starting...");
    // Each stage goes through this lambda, so its duration lands in m_stageMs at the stage's
    // index.
    auto run = [this](int stage, void (YD3D6Parser::*step)()) {
        StageTimer timer(&m_stageMs[stage]);
        (this->*step)();
    };
    // The two depth clears are timed into this local pair, because a StageTimer overwrites its
    // slot; the pair is then summed into the single clear slot.
    double clears[2] = {0.0, 0.0};
    auto clearDepth = [this, &clears](int which) {
        StageTimer timer(&clears[which]);
        if (m_raster) m_raster->ClearZBuffer();
    };
    run(kStageDayLights, &YD3D6Parser::UpdateDayLights);
    run(kStageSky, &YD3D6Parser::RenderSky);
    // Clearing depth after the sky keeps the terrain and objects drawn next from being
    // depth-tested against the sky.
    clearDepth(0);
    ResetFrameCounters();
    run(kStageTerrain, &YD3D6Parser::CollectTerrainPolygons);
    run(kStageCellObjects, &YD3D6Parser::DrawCellObjects);
    run(kStageSceneObjects, &YD3D6Parser::DrawSceneObjects);
    run(kStageShadows, &YD3D6Parser::UpdateShadows);
    {
        // Both sorts share one timed slot and finish before the opaque and alpha draws below use
        // the records.
        StageTimer timer(&m_stageMs[kStageSort]);
        SortOpaqueRecords();
        SortAlphaRecords();
    }
    run(kStageOpaque, &YD3D6Parser::DrawOpaqueRecords);
    run(kStageImmediate, &YD3D6Parser::DrawImmediateTriangles);
    run(kStageAlpha, &YD3D6Parser::DrawAlphaRecords);
    // The models of the camera-space pass lie in front of the world.
    clearDepth(1);
    // For example, clears of 0.2 ms and 0.3 ms are recorded as 0.5 ms.
    m_stageMs[kStageClear] = clears[0] + clears[1];
    run(kStageCameraSpace, &YD3D6Parser::RenderCameraSpaceModels);
    run(kStageFlares, &YD3D6Parser::RenderFlaresAndOverlay);
    // The pop comes after the flare stage, which reads the overlay colour through GetOverlayColor.
    PopOverlayColor();
    Log("[YD3D6Parser::Hunt_RenderFrame] Finished");
}

// Draws one frame into a rectangle of the current render target, ready to be copied into a
// texture, and reports where it went. On an inverted rectangle it returns -1 and leaves the
// projection and view untouched. Otherwise it returns 0 when the drawing fits inside the second
// saved view rectangle, where it is placed at that rectangle's top-left corner. If it does not
// fit, it returns 1 and draws at the target's origin. In both cases the projection and both view
// rectangles are restored after drawing.
int YD3D6Parser::DrawTextureFrameRect(const YD3D6TextureItem* item, IDirectDrawSurface7* target, float projection1,
                                      float projection2, const float* fractions, int32_t slack,
                                      void (YD3D6Parser::*render)(), TextureFrameRect* rect)
{
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    // Only the width and height of this description are used, to cap the size of the drawn region.
    target->GetSurfaceDesc(&desc);

    RECT savedA, savedB;
    GetViewRects(&savedA, &savedB);
    float saved[4];
    GetProjection(&saved[0], &saved[1], &saved[2], &saved[3]);
    float f[4];
    // For example, fractions {0.25, 0, 1.5, 0.5} on a 256 by 128 texture clamp to {0.25, 0, 1,
    // 0.5}, giving x0 64, y0 0, x1 256 and y1 64.
    for (int i = 0; i < 4; ++i) f[i] = std::min(std::max(fractions[i], 0.0f), 1.0f);
    const int32_t width = item->m_width, height = item->m_height;
    const int32_t x0 = int32_t(float(width) * f[0]), y0 = int32_t(float(height) * f[1]);
    const int32_t x1 = int32_t(float(width) * f[2]), y1 = int32_t(float(height) * f[3]);
    // An inverted rectangle would reach the blits with a negative size.
    if (x1 < x0 || y1 < y0) return -1;
    // The size is capped by the render target's dimensions so that the drawn region can be taken
    // from the target.
    const int32_t w = std::min(x1 - x0, int32_t(desc.dwWidth));
    const int32_t h = std::min(y1 - y0, int32_t(desc.dwHeight));

    int result = 1;
    RECT draw = {0, 0, w, h};
    // The slack is extra room the saved view must have beyond w and h. The caller passes 1 because
    // its GDI copy takes one more row and one more column than the drawn rectangle.
    if (w + slack <= savedB.right - savedB.left && h + slack <= savedB.bottom - savedB.top) {
        draw = {savedB.left, savedB.top, savedB.left + w, savedB.top + h};
        result = 0;
    }
    // Only the first two projection values change; the last two keep their saved values.
    SetProjection(projection1, projection2, saved[2], saved[3]);
    SetViewRects(draw.left, draw.top, draw.right, draw.bottom, draw.left, draw.top, draw.right, draw.bottom);
    ApplyView();
    (this->*render)();
    SetProjection(saved[0], saved[1], saved[2], saved[3]);
    SetViewRects(savedA.left, savedA.top, savedA.right, savedA.bottom, savedB.left, savedB.top, savedB.right,
                 savedB.bottom);
    ApplyView();
    // These fields are written only on the 0 and 1 results; the -1 return leaves the caller's rect
    // unset.
    rect->x0 = x0;
    rect->y0 = y0;
    rect->draw = draw;
    return result;
}

// Checks the texture index, item, surface and render target, draws a whole map frame through
// DrawTextureFrameRect, and copies the drawn pixels into the texture at (x0, y0). It returns 0 on
// any failure, including an inverted rectangle, and otherwise returns the 0 or 1 placement result.
int YD3D6Parser::RenderMapTextureFrame(int16_t texture, float projection1, float projection2, const float* fractions)
{
    if (texture < 0 || size_t(texture) >= m_textures.size() || !fractions) return 0;
    const YD3D6TextureItem* item = m_textures[size_t(texture)];
    if (!item || !item->m_surface) return 0;
    IDirect3DDevice7* device = m_raster ? m_raster->GetDevice() : nullptr;
    IDirectDrawSurface7* target = nullptr;
    // GetRenderTarget adds a reference, so every return after this point releases the target
    // first.
    if (!device || FAILED(device->GetRenderTarget(&target)) || !target) return 0;

    TextureFrameRect rect;
    const int result =
        DrawTextureFrameRect(item, target, projection1, projection2, fractions, 1, &YD3D6Parser::Hunt_RenderFrame, &rect);
    if (result < 0) {
        target->Release();
        return 0;
    }
    const int32_t x0 = rect.x0, y0 = rect.y0;
    const RECT draw = rect.draw;
    const int32_t w = draw.right - draw.left, h = draw.bottom - draw.top;

    // Copy mode 1 copies between GDI device contexts; any other mode uses a DirectDraw BltFast
    // from the target.
    if (item->m_copyMode == 1) {
        HDC dc = nullptr;
        if (SUCCEEDED(target->GetDC(&dc))) {
            IDirectDrawSurface7* surface = nullptr;
            if (SUCCEEDED(item->m_surface->QueryInterface(IID_IDirectDrawSurface7, reinterpret_cast<void**>(&surface))) &&
                surface) {
                HDC textureDc = nullptr;
                if (SUCCEEDED(surface->GetDC(&textureDc))) {
                    // The copy is w + 1 by h + 1 pixels, one more in each direction than the drawn
                    // rectangle.
                    BitBlt(textureDc, x0, y0, w + 1, h + 1, dc, draw.left, draw.top, SRCCOPY);
                    surface->ReleaseDC(textureDc);
                }
                surface->Release();
            }
            target->ReleaseDC(dc);
        }
    } else {
        RECT source = draw;
        item->m_surface->BltFast(DWORD(x0), DWORD(y0), target, &source, DDBLTFAST_WAIT);
    }
    target->Release();
    return result;
}
