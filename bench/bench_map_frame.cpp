// Whole map frames of the sample map "Meadow" at 640 x 480 (16-bit target)
// along the map frame tool's camera path, through our device, with each
// stage's share (the day lights with the sun and moon going through a day,
// marks along the path, the sky of the hour and the shadows cast per frame,
// a splat on the barn and on the standing plane, a plane in camera space,
// coloured triangles in the immediate buffer, a red overlay now and then and
// every fourth frame a look into the sun).
// The yardstick beside them is a full-screen bilinear textured quad on the
// same device and surface: one fill after every few frames, its states set
// before its clock starts, so frames and fills see the same machine.
//   frame/fill       median frame / median fill (the figure that counts;
//                    the goal is at most 2.5)
//   median_ms        the median frame; fill_ms the median fill
//   frame_ms         the mean frame
//   mean/best_fill   the older figure: mean frame / the best of three
//                    batches of 20 fills timed after all the frames
//                    (best_fill_ms), which swings from run to run
// Run it with the data folder as the first argument (default "data").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>
#include <memory>
#include <string>

#include "assets3d/YD3D6Lock.h"
#include "assets3d/YSMHandle.h"
#include "world/YRenderInstance.h"
#include "engine/YGameObjects.h"
#include "foundation/YCatalog.h"
#include "graphics2d/YDXDraw.h"
#include "graphics2d/YDXSurface.h"
#include "renderer/YD3D6Parser.h"
#include "renderer/YD3D6Raster.h"
#include "tools/YCatalogText.h"
#include "tools/map_frame/YMapFramePath.h"

namespace {
const int kWidth = 640, kHeight = 480;
std::string g_data = "data";

float Midsummer(LONG a, LONG b, LONG)
{
    const LONG day = 172;
    if (a <= b) return (a <= day && day <= b) ? 1.0f : 0.0f;
    return (day < b || day > a) ? 1.0f : 0.0f;
}

// The renderer, timing its model drawing from the top level down.
class TimedParser : public YD3D6Parser {
public:
    void DrawModelHandle(YD3D6DrawContext* context, int level) override
    {
        if (level != 0) return YD3D6Parser::DrawModelHandle(context, level);
        const auto start = std::chrono::steady_clock::now();
        YD3D6Parser::DrawModelHandle(context, level);
        m_modelMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // Shadows cast by the shadow tick.
    void CastShadow(YD3D6ShadowCaster& caster, const float* light, YD3D6ShadowWorkTexture* work,
                    YD3D6ShadowEntry& entry, int32_t number) override
    {
        ++m_casts;
        YD3D6Parser::CastShadow(caster, light, work, entry, number);
    }
    double m_modelMs = 0.0;
    int64_t m_casts = 0;
};

// The plane in front of the camera, low and to the right.
YRenderInstance g_cameraPlane;

void* CameraSpacePlane(int* cursor)
{
    if (*cursor != 0 || !g_cameraPlane.m_model) {
        *cursor = -1;
        return nullptr;
    }
    *cursor = 1;
    return &g_cameraPlane;
}

// Three coloured triangles over a point (render units).
void ImmediateTriangles(const float* at, int frame)
{
    YGameObjects* engine = YGameObjects::Instance();
    const uint32_t colours[3] = {0xFFFF4020u, 0xFF20C0FFu, 0xFFFFE040u};
    int32_t* out = engine->m_debugVertices;
    for (int t = 0; t < 3; ++t) {
        const float a = float(frame) * 0.05f + float(t) * 2.0944f;
        const float corner[3][3] = {{at[0], at[1] + 40.0f, at[2]},
                                    {at[0] + 30.0f * std::cos(a), at[1] + 70.0f, at[2] + 30.0f * std::sin(a)},
                                    {at[0] + 30.0f * std::cos(a + 0.8f), at[1] + 70.0f, at[2] + 30.0f * std::sin(a + 0.8f)}};
        for (int k = 0; k < 3; ++k, out += 4) {
            memcpy(out, corner[k], sizeof corner[k]);
            out[3] = int32_t(colours[t]);
        }
    }
    engine->m_debugVertexCount = 9;
}

// The sun's direction; false below the horizon.
bool SunDirection(YD3D6Parser& parser, float out[3])
{
    for (int i = 0; i < parser.GetFlareSourceCount(); ++i) {
        const YD3D6CelestialObject* s = parser.GetCelestialObject(i);
        if (!s || s->m_kind != 1) continue;
        memcpy(out, s->m_current.m_direction, 3 * sizeof(float));
        return out[1] > 0.0f;
    }
    return false;
}

// The display, the renderer on a 640 x 480 back surface and Meadow set up.
struct MeadowSession {
    YDXDraw display;
    YDXSurface primary{"Primary"}, back{"Back"};
    D3DDEVICEDESC7 caps;
    YDeviceDescriptor device;
    YDisplayDescriptor displayDesc;
    std::unique_ptr<YCatalog> catalog;
    std::unique_ptr<TimedParser> parser{new TimedParser};
    // The map frame tool's plane, standing in the grid.
    std::unique_ptr<YSMHandle> plane, cameraPlane;
    YRenderInstance planeRecord;
    bool ready = false;

    MeadowSession()
    {
        YGameObjects* engine = YGameObjects::Instance();
        YCatalogText::RegisterResourceClasses();
        catalog.reset(new YCatalog((g_data + "/RC Volaro.cat").c_str()));
        catalog->GetSearchDirectories().Add(g_data.c_str());
        engine->m_catalog = catalog.get();
        GUID guid;
        memset(&guid, 0, sizeof guid);
        DDPIXELFORMAT k565;
        memset(&k565, 0, sizeof k565);
        k565.dwSize = sizeof k565;
        k565.dwFlags = DDPF_RGB;
        k565.dwRGBBitCount = 16;
        k565.dwRBitMask = 0xF800, k565.dwGBitMask = 0x07E0, k565.dwBBitMask = 0x001F;
        if (!display.Create(guid) || !display.SetMode(0, nullptr) || !primary.CreatePrimarySurface(&display, 2, 0) ||
            !back.CreateSurface(&display, kWidth, kHeight, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, nullptr, 0, &k565))
            return;
        memset(&displayDesc, 0, sizeof displayDesc);
        displayDesc.word1 = 20;
        parser->AttachDisplay(&displayDesc);
        parser->SetWorldScale(16.0f);
        parser->SetRangeTest(Midsummer);
        memset(&caps, 0, sizeof caps);
        device = {44, 0, &display, primary.GetSurface(), back.GetSurface(), &caps, 0, 16, {0, 0, 0}};
        if (!parser->CreateDevice(&device)) return;
        YSessionDesc session;
        session.m_mapPath = (g_data + "/maps/Meadow.zon").c_str();
        YMapFramePath::SessionWords(session.m_parameters);
        for (int level = 0; level < parser->GetInitLevelCount(2); ++level)
            if (!parser->InitSession(2, level == 0 ? &session : nullptr, level)) return;
        plane.reset(parser->CreateModelHandle((g_data + "/models/biplane.ysm").c_str()));
        if (plane) {
            plane->SetActiveGroup(plane->FindGroup("Camera"));
            plane->SetReferenceSize(16.0f);
            planeRecord.m_model = plane.get();
            planeRecord.m_flags = YD3D6Parser::kRecordVisible;
            YMapFramePath(*parser).ActorSpot(40, *parser, planeRecord.m_position);
            parser->AddActorAt(&planeRecord, 0, planeRecord.m_position[0], planeRecord.m_position[2]);
        }
        cameraPlane.reset(parser->CreateModelHandle((g_data + "/models/biplane.ysm").c_str()));
        ready = true;
    }
    // Splats on the barn's wall and on the standing plane.
    void StampSplats()
    {
        const YString file = parser->FindCatalogFile("textures\\decals\\splat1.ytx");
        const int16_t splat = int16_t(parser->LoadCatalogTextures((std::string("file;") + file.GetBuffer()).c_str(), 0, 1));
        if (splat < 0) return;
        for (int i = 0; i < parser->GetPlacedObjectCount(); ++i) {
            YRenderInstance* barn = parser->GetPlacedObject(i);
            if (strcmp(barn->m_name.GetBuffer(), "Scenery-Barn--19-0") != 0) continue;
            const float hit[3] = {barn->m_position[0], barn->m_position[1] + 50.0f, barn->m_position[2]};
            const float origin[3] = {hit[0], hit[1] + 20.0f, hit[2] - 480.0f};
            parser->AddModelDecal(barn, splat, hit, origin, 40.0f, 0.5f);
        }
        if (plane) {
            float eye[3], angles[2];
            YMapFramePath(*parser).At(40, eye, angles, *parser);
            parser->AddModelDecal(&planeRecord, splat, planeRecord.m_position, eye, 24.0f, 0.0f);
        }
    }
    ~MeadowSession()
    {
        parser->SetModelEnumerator(nullptr);
        g_cameraPlane.m_model = nullptr;
        YGameObjects::Instance()->m_debugVertexCount = 0;
        if (plane) parser->RemoveActorAt(&planeRecord, planeRecord.m_position[0], planeRecord.m_position[2]);
        parser.reset();
        YGameObjects::Instance()->m_catalog = nullptr;
    }
};

// The yardstick: one full-screen quad, bilinear, textured with the grass,
// depth tested and written, on the renderer's device.
class Fill {
public:
    explicit Fill(YD3D6Parser& parser) : m_parser(parser), m_device(parser.GetRaster()->GetDevice())
    {
        memset(m_quad, 0, sizeof m_quad);
        for (int i = 0; i < 4; ++i) {
            m_quad[i].sx = (i & 1) ? float(kWidth) : 0.0f;
            m_quad[i].sy = (i & 2) ? float(kHeight) : 0.0f;
            m_quad[i].sz = 0.5f;
            m_quad[i].rhw = 1.0f;
            m_quad[i].color = 0xFFFFFFFFu;
            m_quad[i].tu = (i & 1) ? 4.0f : 0.0f;
            m_quad[i].tv = (i & 2) ? 3.0f : 0.0f;
        }
    }
    // Milliseconds a fill, the mean of times fills; the states are set
    // before the clock starts and forgotten by the renderer after it stops.
    double Milliseconds(int times)
    {
        SetStates();
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < times; ++n) {
            m_device->BeginScene();
            m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, m_quad, 4, 0);
            m_device->EndScene();
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        m_parser.ForgetCachedStates();
        return ms / times;
    }

private:
    void SetStates()
    {
        const YD3D6Lock* grass = nullptr;
        for (int i = 0; i < m_parser.GetTextureCount() && !grass; ++i) {
            const YD3D6Lock* lock = m_parser.GetTextureLock(int16_t(i));
            if (lock && lock->m_pSurface && lock->m_iSortType == 0) grass = lock;
        }
        m_parser.ForgetCachedStates();
        IDirect3DDevice7* device = m_device;
        device->SetTexture(0, grass ? grass->m_pSurface : nullptr);
        device->SetTexture(1, nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_NONE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(0, D3DTSS_MAXMIPLEVEL, 0);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    }

    YD3D6Parser& m_parser;
    IDirect3DDevice7* m_device;
    D3DTLVERTEX m_quad[4];
};

double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void MapFrame(benchmark::State& state)
{
    MeadowSession session;
    if (!session.ready) {
        state.SkipWithError("Meadow cannot be set up (run with the data folder as the argument)");
        return;
    }
    TimedParser& parser = *session.parser;
    const YMapFramePath path(parser);
    parser.m_modelMs = 0.0;
    parser.m_casts = 0;
    path.LayMarks(parser);
    session.StampSplats();
    g_cameraPlane = YRenderInstance();
    g_cameraPlane.m_model = session.cameraPlane.get();
    g_cameraPlane.m_flags = YD3D6Parser::kRecordVisible;
    g_cameraPlane.m_position[0] = 60.0f, g_cameraPlane.m_position[1] = -40.0f, g_cameraPlane.m_position[2] = 250.0f;
    g_cameraPlane.m_scale = 1.0f;
    parser.SetModelEnumerator(CameraSpacePlane);
    double stages[YD3D6Parser::kStageCount] = {};
    Fill fill(parser);
    // One fill after every kFillEvery frames, outside the frames' clocks.
    const int kFillEvery = 4;
    std::vector<double> frames, fills;
    double fillTotal = 0.0;
    int step = 0, sunFrames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        // The sun and the moon move through a day every 30 frames.
        YMapFramePath::DayClock(step % 30, 30, parser);
        // A red flash for two frames of every ten.
        if (step % 10 >= 8) parser.PushOverlayColor(1, 1.0f, 0.1f, 0.05f, 0.35f);
        g_cameraPlane.m_angles[1] = float(step) * 0.08f;
        ImmediateTriangles(session.planeRecord.m_position, step);
        float sun[3];
        if (step % 4 == 3 && SunDirection(parser, sun)) {
            // Into the sun from the path's eye.
            float eye[3], angles[2];
            path.At(step * 8, eye, angles, parser);
            parser.SetCameraPosition(eye[0], eye[1], eye[2]);
            parser.SetCameraAngles(std::asin(sun[1]), std::atan2(sun[0], sun[2]), 0.0f);
            parser.SetViewRects(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
            parser.SetProjection(60.0f, 60.0f, 16.0f, float(std::max(parser.m_popUpDistance, 256)));
            parser.ApplyView();
            parser.GetRaster()->ClearTarget(0xFF000000u | parser.m_clearColour);
            parser.BeginFrame();
            parser.RenderFrame();
            parser.EndFrame();
            parser.ClearVisitedMarks();
            ++sunFrames;
        } else {
            path.Draw(step * 8, parser, kWidth, kHeight);
        }
        ++step;
        for (int i = 0; i < YD3D6Parser::kStageCount; ++i) stages[i] += parser.m_stageMs[i];
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        if (step % kFillEvery == 0) {
            state.PauseTiming();
            const auto fillStart = std::chrono::steady_clock::now();
            fills.push_back(fill.Milliseconds(1));
            fillTotal += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - fillStart).count();
            state.ResumeTiming();
        }
    }
    const double frame =
        (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() - fillTotal) /
        double(step);
    const double medianFrame = Median(frames), medianFill = Median(fills);
    state.counters["median_ms"] = medianFrame;
    state.counters["fill_ms"] = medianFill;
    state.counters["frame/fill"] = medianFill > 0.0 ? medianFrame / medianFill : 0.0;
    state.counters["sun_frames%"] = step > 0 ? 100.0 * sunFrames / double(step) : 0.0;
    // The older figure: the best of three batches of fills after the frames.
    double best = fill.Milliseconds(20);
    for (int run = 0; run < 2; ++run) best = std::min(best, fill.Milliseconds(20));
    state.counters["frame_ms"] = frame;
    state.counters["best_fill_ms"] = best;
    state.counters["mean/best_fill"] = best > 0.0 ? frame / best : 0.0;
    for (int i = 0; i < YD3D6Parser::kStageCount; ++i) {
        std::string name = std::string("%") + YD3D6Parser::kStageNames[i];
        for (char& c : name)
            if (c == ' ') c = '_';
        state.counters[name] = frame > 0.0 ? 100.0 * stages[i] / double(step) / frame : 0.0;
    }
    // Inside the cell-object and scene-object stages.
    state.counters["%model_drawing"] = frame > 0.0 ? 100.0 * parser.m_modelMs / double(step) / frame : 0.0;
    // The sky and shadow stages' shares are "%sky" and "%shadows" above.
    state.counters["casts/frame"] = step > 0 ? double(parser.m_casts) / double(step) : 0.0;
}
BENCHMARK(MapFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void FullScreenFill(benchmark::State& state)
{
    MeadowSession session;
    if (!session.ready) {
        state.SkipWithError("Meadow cannot be set up (run with the data folder as the argument)");
        return;
    }
    Fill fill(*session.parser);
    for (auto _ : state) benchmark::DoNotOptimize(fill.Milliseconds(1));
}
BENCHMARK(FullScreenFill)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && argv[1][0] != '-') {
        g_data = argv[1];
        --argc, ++argv;
        argv[0] = argv[-1];
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
