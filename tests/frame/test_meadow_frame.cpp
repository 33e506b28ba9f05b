// The map frame of the sample map "Meadow" on our device: a frame of the
// fixed camera path against its golden picture, and pixel probes of a
// close view of the willows standing in the lake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "FrameFixture.h"
#include "GoldenUpdate.h"
#include "assets3d/YD3D6Lock.h"
#include "SampleCatalog.h"
#include "ScratchFolder.h"
#include "foundation/SaveDCBitmap.h"
#include "tools/map_frame/YMapFramePath.h"
#include "assets3d/YSMHandle.h"
#include "assets3d/YSMObject.h"
#include "world/YRenderInstance.h"

#if defined(RCV_DATA_DIR)
namespace {
const int kMeadowWidth = 320, kMeadowHeight = 240;

// The day of the year the map's seasonal textures are chosen for:
// midsummer, unless a fixture says otherwise.
LONG g_day = 172;

float Midsummer(LONG a, LONG b, LONG)
{
    const LONG day = g_day;
    if (a <= b) return (a <= day && day <= b) ? 1.0f : 0.0f;
    return (day < b || day > a) ? 1.0f : 0.0f;
}

class MeadowFrame : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        catalog.reset(new SampleCatalog(RCV_DATA_DIR));
        parser->SetRangeTest(Midsummer);
        ASSERT_EQ(1, MakeDevice(kMeadowWidth, kMeadowHeight));
        YSessionDesc session;
        session.m_mapPath = RCV_DATA_DIR "/maps/Meadow.zon";
        YMapFramePath::SessionWords(session.m_parameters);
        for (int level = 0; level < parser->GetInitLevelCount(2); ++level)
            ASSERT_EQ(1, parser->InitSession(2, level == 0 ? &session : nullptr, level)) << level;
    }
    void TearDown() override
    {
        m_pictures.KeepWhenAsked("");
        parser.reset();
        catalog.reset();
        FrameTest::TearDown();
    }
    // Puts the camera at (x, y, z) in render units, turned by pitch and yaw,
    // with a full-window view.
    void LookFrom(float x, float y, float z, float pitch, float yaw, float fov, float far)
    {
        parser->SetCameraPosition(x, y, z);
        parser->SetCameraAngles(pitch, yaw, 0.0f);
        parser->SetViewRects(0, 0, kMeadowWidth, kMeadowHeight, 0, 0, kMeadowWidth, kMeadowHeight);
        parser->SetProjection(fov, fov, 16.0f, far);
        parser->ApplyView();
    }
    // One whole map frame onto a cleared target.
    void DrawFrame()
    {
        parser->GetRaster()->ClearTarget(0xFF000000u | parser->m_clearColour);
        parser->BeginFrame();
        parser->RenderFrame();
        parser->EndFrame();
        parser->ClearVisitedMarks();
    }
    // The back surface as 0xRRGGBB.
    std::vector<uint32_t> Pixels()
    {
        std::vector<uint32_t> out;
        for (uint32_t p : Read(back))
            out.push_back(((p >> 11) & 31) * 255 / 31 << 16 | ((p >> 5) & 63) * 255 / 63 << 8 | (p & 31) * 255 / 31);
        return out;
    }
    // Writes the back surface as a picture to look at, into the test's own
    // folder (kept with RCV_KEEP_TEST_DIR), or to a path given whole.
    void Save(const std::string& name)
    {
        const std::string path = name[0] == '/' ? name : m_pictures / name;
        HDC dc = nullptr;
        ASSERT_EQ(DD_OK, back.GetSurface()->GetDC(&dc));
        {
            CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            RECT all = {0, 0, kMeadowWidth, kMeadowHeight};
            SaveDCBitmap(&file, dc, all);
            file.Close();
        }
        back.GetSurface()->ReleaseDC(dc);
    }

    // A sample plane's model showing the group, and its record at the path's
    // 40th spot, `up` m above it; null when the model does not load.
    std::unique_ptr<YSMHandle> SamplePlane(const char* key, const char* group, float up, YRenderInstance& plane)
    {
        std::unique_ptr<YSMHandle> model(
            parser->CreateModelHandle((std::string(RCV_DATA_DIR "/models/") + key + ".ysm").c_str()));
        if (!model) return model;
        model->SetActiveGroup(model->FindGroup(group));
        model->SetReferenceSize(16.0f);
        plane.m_model = model.get();
        plane.m_flags = YD3D6Parser::kRecordVisible;
        YMapFramePath(*parser).ActorSpot(40, *parser, plane.m_position);
        plane.m_position[1] += up * 16.0f;
        return model;
    }
    // A sample plane 10 m above the path's 40th spot on midsummer's day (at
    // noon unless the hour is given), seen from `up` m above, `back` m behind and `side` m east of it
    // with the pitch (radians): the frame with it, and which of its pixels
    // are the plane's, those that differ from the frames either side without
    // it where those two agree (the clouds drift between frames). Saved when
    // `file` is given. The box is the plane's as its shadow caster held it.
    struct PlaneShot {
        std::vector<uint32_t> with;
        std::vector<bool> plane;
        int count = 0;
        bool cast = false;
        float boxMin[3] = {}, boxMax[3] = {};
        float at[3] = {};
    };
    PlaneShot ShootPlane(const char* key, float up, float back, float pitch, const char* file, float side = 0.0f,
                         int hour = 12, int minute = 0)
    {
        PlaneShot shot;
        YMapFramePath::SessionLights(*parser);
        parser->SetClock(2001, 6, 21, hour, minute, 0);
        YRenderInstance plane;
        const std::unique_ptr<YSMHandle> model = SamplePlane(key, "Normal", 10.0f, plane);
        EXPECT_NE(nullptr, model) << key;
        if (!model) return shot;
        const float* at = plane.m_position;
        memcpy(shot.at, at, sizeof shot.at);
        auto frame = [&](bool withPlane) {
            if (withPlane) parser->AddActorAt(&plane, 0, at[0], at[2]);
            parser->SetCameraPosition(at[0] + side * 16.0f, at[1] + up * 16.0f, at[2] - back * 16.0f);
            parser->SetCameraAngles(pitch, 0.0f, 0.0f);
            parser->SetViewRects(0, 0, kMeadowWidth, kMeadowHeight, 0, 0, kMeadowWidth, kMeadowHeight);
            parser->SetProjection(60.0f, 60.0f, 16.0f, float(parser->m_popUpDistance));
            parser->ApplyView();
            parser->GetRaster()->ClearTarget(0xFF000000u | parser->m_clearColour);
            parser->BeginFrame();
            parser->RenderFrame();
            parser->EndFrame();
            if (withPlane) parser->RemoveActorAt(&plane, at[0], at[2]);
            return Pixels();
        };
        const std::vector<uint32_t> before = frame(false);
        shot.with = frame(true);
        for (int32_t i = 0; i < parser->m_shadowCasterCount; ++i) {
            const YD3D6ShadowCaster& caster = parser->m_shadowCasters[size_t(i)];
            if (caster.m_model != model.get() || caster.m_entry < 0) continue;
            shot.cast = true;
            memcpy(shot.boxMin, caster.m_boxMin, sizeof shot.boxMin);
            memcpy(shot.boxMax, caster.m_boxMax, sizeof shot.boxMax);
        }
        if (file) Save(file);
        const std::vector<uint32_t> after = frame(false);
        auto apart = [](uint32_t a, uint32_t b) {
            int d = 0;
            for (int s : {0, 8, 16}) d += std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
            return d;
        };
        shot.plane.resize(shot.with.size());
        for (size_t i = 0; i < shot.with.size(); ++i) {
            shot.plane[i] = apart(before[i], after[i]) < 24 && apart(before[i], shot.with[i]) > 48;
            shot.count += shot.plane[i] ? 1 : 0;
        }
        return shot;
    }

    // Level views at 10, 20, 30 and 60 m show the horizon at the hour, and,
    // where the lit ground stands out from the haze, how high the eye is.
    void ExpectHorizonsAtEveryHeight(int month, int day, int hour, int minute, const char* name, bool deepens);

    std::unique_ptr<SampleCatalog> catalog;
    ScratchFolder m_pictures;
};

// A 24-bit bottom-up BMP as 0xRRGGBB rows from the top.
std::vector<uint32_t> ReadBmp(const std::string& path, int* width, int* height)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    std::vector<uint32_t> out;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (b[28] | b[29] << 8) != 24) return out;
    const uint32_t offset = u32(10);
    *width = int(u32(18)), *height = int(u32(22));
    const size_t stride = (size_t(*width) * 3 + 3) & ~size_t(3);
    if (*width <= 0 || *height <= 0 || offset + stride * size_t(*height) > b.size()) return out;
    for (int y = 0; y < *height; ++y) {
        const uint8_t* row = &b[offset + stride * size_t(*height - 1 - y)];
        for (int x = 0; x < *width; ++x) out.push_back(uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x]);
    }
    return out;
}

}  // namespace

TEST_F(MeadowFrame, FrameOfThePathMatchesItsGolden)
{
    const YMapFramePath path(*parser);
    // The plane the map frame tool stands in the grid.
    YRenderInstance plane;
    const std::unique_ptr<YSMHandle> model = SamplePlane("biplane", "Camera", 0.7f, plane);
    ASSERT_NE(nullptr, model);
    plane.m_angles[1] = 50.0f * 3.14159265f / 180.0f;
    parser->AddActorAt(&plane, 0, plane.m_position[0], plane.m_position[2]);
    // Noon of the local day: the sun's light, whatever the time zone.
    parser->SetClock(2001, 3, 15, 12, 0, 0);
    path.Draw(40, *parser, kMeadowWidth, kMeadowHeight);
    parser->RemoveActorAt(&plane, plane.m_position[0], plane.m_position[2]);
    Save("meadow_frame.bmp");
    const std::vector<uint32_t> got = Pixels();
    const std::string golden = std::string(RCV_TESTS_DIR) + "/frame/golden/meadow_frame.bmp";
    if (golden_update::Active()) {
        Save(golden);
    } else {
        int w = 0, h = 0;
        const std::vector<uint32_t> want = ReadBmp(golden, &w, &h);
        ASSERT_EQ(kMeadowWidth, w);
        ASSERT_EQ(kMeadowHeight, h);
        ASSERT_EQ(want.size(), got.size());
        size_t off = 0;
        for (size_t i = 0; i < got.size(); ++i)
            for (int s : {0, 8, 16}) off += std::abs(Channel(got[i], s) - Channel(want[i], s)) > 24 ? 1 : 0;
        EXPECT_LT(off, got.size() / 100) << "channels off by more than 24";
    }

    // What a player sees: sky above, grass below, the lake between.
    int sky = 0, grass = 0, water = 0;
    for (int y = 0; y < kMeadowHeight; ++y)
        for (int x = 0; x < kMeadowWidth; ++x) {
            const uint32_t p = got[size_t(y * kMeadowWidth + x)];
            const int r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
            // The noon sky box: blue over the haze of the horizon.
            if (y < kMeadowHeight / 5) sky += b > r + 30 && b > g + 10;
            if (y > kMeadowHeight * 3 / 4) grass += g > r + 20 && g > b + 20;
            water += b > r + 40 && b > g + 10 && y > kMeadowHeight / 5 && y < kMeadowHeight / 2;
        }
    EXPECT_GT(sky, kMeadowWidth * kMeadowHeight / 5 * 9 / 10);
    EXPECT_GT(grass, kMeadowWidth * kMeadowHeight / 4 * 9 / 10);
    EXPECT_GT(water, kMeadowWidth * 6) << "the lake shows";
    SKIP_IF_GOLDEN_WRITTEN(golden);
}

// The near ground shows its texture, not the texture's mean colour: seen
// from 2 m over the field, as from a plane on the ground, the grass
// changes from pixel to pixel. With the texture clamped at its edge the
// whole field took one texel's colour and only the light shaded it.
TEST_F(MeadowFrame, TheNearGroundShowsItsTextureDetail)
{
    parser->SetClock(2001, 3, 15, 12, 0, 0);
    const YMapFramePath path(*parser);
    float spot[3];
    path.ActorSpot(40, *parser, spot);
    parser->SetCameraPosition(spot[0], parser->GetGroundHeight(spot[0], spot[2]) + 2.0f * 16.0f, spot[2]);
    parser->SetCameraAngles(-0.4f, 0.0f, 0.0f);  // looking north and down
    parser->SetViewRects(0, 0, kMeadowWidth, kMeadowHeight, 0, 0, kMeadowWidth, kMeadowHeight);
    parser->SetProjection(60.0f, 60.0f, 16.0f, float(parser->m_popUpDistance));
    parser->ApplyView();
    parser->GetRaster()->ClearTarget(0xFF000000u | parser->m_clearColour);
    parser->BeginFrame();
    parser->RenderFrame();
    parser->EndFrame();
    Save("meadow_ground_detail.bmp");
    const std::vector<uint32_t> got = Pixels();
    // The lower half: grass within about 10 m of the eye.
    double sum = 0.0, squares = 0.0;
    int n = 0, green = 0;
    for (int y = kMeadowHeight / 2; y < kMeadowHeight; ++y)
        for (int x = 0; x < kMeadowWidth; ++x) {
            const uint32_t p = got[size_t(y * kMeadowWidth + x)];
            const int g = Channel(p, 8);
            green += g > Channel(p, 16) + 20 && g > Channel(p, 0) + 20;
            sum += g, squares += double(g) * g;
            ++n;
        }
    EXPECT_GT(green, n * 9 / 10) << "grass";
    // The light and the dither alone spread the green by about 2; the grass
    // texture by more than 10.
    const double mean = sum / n, deviation = std::sqrt(std::max(0.0, squares / n - mean * mean));
    EXPECT_GT(deviation, 7.0) << "spread of the green channel";
}

// The map's trees stand on dry land, but for the willows along the lake's
// shore, whose feet are in the shallows: no tree in deep water.
TEST_F(MeadowFrame, OnlyTheWillowsStandInTheLakeAndOnlyInItsShallows)
{
    const float metre = 16.0f;
    int willows = 0;
    for (size_t c = 0; c < parser->m_cells.size(); ++c) {
        const YMapCell& cell = parser->m_cells[c];
        if (!cell.m_water) continue;
        for (const YCellItem& item : cell.m_items) {
            const float depth = parser->m_waterHeights[c] - item.m_position[1];
            if (depth <= 0.0f) continue;
            EXPECT_EQ(2, item.m_type) << "a tree of type " << item.m_type << " " << depth / metre << " m deep in cell " << c;
            EXPECT_LE(depth, 0.8f * metre) << "a willow out in the lake, cell " << c;
            willows += item.m_type == 2;
        }
    }
    EXPECT_GE(willows, 2) << "willows with their feet in the water";
}

// Seen from close by, a willow in the lake is darker below the water line
// than above it, and its leaves let the water behind show through.
TEST_F(MeadowFrame, AWillowInTheLakeIsDarkerBelowTheWaterLine)
{
    // The willows: the translucent sprite class.
    const YCellItem* willow = nullptr;
    for (size_t c = 0; c < parser->m_cells.size(); ++c)
        for (const YCellItem& item : parser->m_cells[c].m_items)
            if (item.m_type == 2 && !willow && parser->m_cells[c].m_water &&
                parser->m_waterHeights[c] - item.m_position[1] > 0.25f * 16.0f)
                willow = &item;
    ASSERT_NE(nullptr, willow);
    const float* p = willow->m_position;
    // 40 m south of it, eye at the water, looking north at it.
    parser->SetCameraPosition(p[0], 40.0f, p[2] - 640.0f);
    parser->SetCameraAngles(0.0f, 0.0f, 0.0f);
    parser->SetViewRects(0, 0, kMeadowWidth, kMeadowHeight, 0, 0, kMeadowWidth, kMeadowHeight);
    parser->SetProjection(60.0f, 60.0f, 16.0f, float(parser->m_popUpDistance));
    parser->ApplyView();
    parser->GetRaster()->ClearTarget(0xFF000000u | parser->m_clearColour);
    parser->BeginFrame();
    parser->RenderFrame();
    parser->EndFrame();
    Save("meadow_willow.bmp");

    // Its billboard: darker colour at the base than at the water line.
    const YBillboardRecord* record = nullptr;
    for (int i = 0; i < parser->m_frameCounters[YD3D6Parser::kBillboardCount]; ++i) {
        const YBillboardRecord& b = parser->BillboardRecords()[i];
        if (std::fabs(0.5f * (b.m_x0 + b.m_x1) - p[0]) < 1.0f && std::fabs(0.5f * (b.m_z0 + b.m_z1) - p[2]) < 1.0f)
            record = &b;
    }
    ASSERT_NE(nullptr, record);
    ASSERT_GT(record->m_water, 0.0f);
    EXPECT_LT(record->m_colours[0] & 0xFF, record->m_colours[1] & 0xFF);

    // On the screen: the trunk's column, just above the line and halfway
    // down to its foot.
    const std::vector<uint32_t> pixels = Pixels();
    const float depth = 640.0f;
    const float focal = float(kMeadowWidth) * 0.5f / std::tan(30.0f * 3.14159265f / 180.0f);
    auto row = [&](float y) { return int(float(kMeadowHeight) * 0.5f - (y - 40.0f) / depth * focal); };
    const float line = record->m_base + record->m_water * record->m_height;
    const int above = row(line + 8.0f), below = row(line - 0.5f * record->m_water * record->m_height);
    ASSERT_GT(below, above);
    ASSERT_LT(below, kMeadowHeight);
    // The trunk's red in the middle column: brown above, dark and blue below.
    auto red = [&](int y) { return Channel(pixels[size_t(y * kMeadowWidth + kMeadowWidth / 2)], 16); };
    EXPECT_LT(red(below) + 30, red(above)) << above << " " << below;
}

// Seen from straight above, the lake's south-west shore is a line across
// the cells: from row to row of the frame, where the water begins moves by
// a few pixels, as the line where the bed rises through the water's level
// runs. The water filled whole cells and met the ground in steps of a cell
// (16 m, some 70 pixels from 60 m up).
TEST_F(MeadowFrame, FromAboveTheShoreRunsAcrossTheCellsNotAlongThem)
{
    YMapFramePath::SessionLights(*parser);
    parser->SetClock(2001, 6, 21, 12, 0, 0);
    for (YD3D6CloudPlane& cloud : parser->m_clouds) cloud.uOffset = cloud.vOffset = 0.0f;
    const YMapFramePath path(*parser);
    // Out from the lake's middle to the south-west until the ground stands
    // above the water.
    const float metre = 16.0f, heading = -0.70710678f;
    float x = path.centre[0], z = path.centre[2];
    while (parser->GetGroundHeight(x, z) < 0.0f && std::hypot(x - path.centre[0], z - path.centre[2]) < 400.0f * metre)
        x += heading * 0.5f * metre, z += heading * 0.5f * metre;
    ASSERT_GE(parser->GetGroundHeight(x, z), 0.0f);
    LookFrom(x, 60.0f * metre, z, -1.5707f, 0.0f, 60.0f, float(parser->m_popUpDistance));
    DrawFrame();
    Save("meadow_shore_above.bmp");

    // The water (blue) in each row, from the land's side (the left).
    const std::vector<uint32_t> got = Pixels();
    std::vector<int> edge;
    for (int y = 0; y < kMeadowHeight; ++y) {
        int water = 0;
        for (int x = 0; x < kMeadowWidth; ++x) {
            const uint32_t p = got[size_t(y * kMeadowWidth + x)];
            water += Channel(p, 0) > Channel(p, 16) + 40;
        }
        edge.push_back(water);
    }
    int crossed = 0, hardest = 0;
    for (size_t y = 1; y < edge.size(); ++y) {
        if (edge[y] <= 0 || edge[y] >= kMeadowWidth || edge[y - 1] <= 0 || edge[y - 1] >= kMeadowWidth) continue;
        ++crossed;
        hardest = std::max(hardest, std::abs(edge[y] - edge[y - 1]));
    }
    EXPECT_GT(crossed, kMeadowHeight / 2) << "the shore crosses the view";
    EXPECT_LE(hardest, 8) << "a step along a cell's edge";
}

// At noon the sun's device light falls on the tops of a loaded plane's
// wings and not on their undersides, at morning, noon and evening: the
// device light's direction and the model's normals agree on the side. The
// biplane's wings are flat: its upper wing's top and its lower wing's
// underside are the highest and lowest faces of each wing group.
TEST_F(MeadowFrame, TheSunLightsTheWingTopsNotTheUndersides)
{
    std::unique_ptr<YSMHandle> handle(parser->CreateModelHandle(RCV_DATA_DIR "/models/biplane.ysm"));
    ASSERT_NE(nullptr, handle);
    const YSMObject* model = handle->m_model;
    ASSERT_NE(nullptr, model);
    YMapFramePath::SessionLights(*parser);
    ASSERT_EQ(0, parser->GetLightCount());
    for (int hour : {9, 12, 15}) {
        parser->SetClock(2001, 6, 21, hour, 0, 0);
        parser->UpdateDayLights();
        // The sun: the source with one image (light 1 of the sample sky).
        const std::vector<YRasterLight>& lights = parser->GetRaster()->m_sessionLights;
        ASSERT_GT(lights.size(), 1u);
        ASSERT_NE(nullptr, lights[1].light);
        const D3DVECTOR& d = lights[1].light->dvDirection;
        // What the device lights a vertex by: its normal against the way
        // to the light (the direction reversed).
        auto lit = [&](const float* n) { return -(n[0] * d.x + n[1] * d.y + n[2] * d.z); };
        for (const char* name : {"Normal_wing_left", "Normal_wing_right"}) {
            const int16_t g = handle->FindGroup(name);
            ASSERT_GE(g, 0) << name;
            const YSMGroup& group = *model->m_groups[size_t(g)];
            const YSMFrame& frame = *model->m_frames[0];
            float top = -1e9f, bottom = 1e9f;
            for (uint16_t v : group.usedVertices) top = std::max(top, frame.positions[3 * v + 1]),
                                                    bottom = std::min(bottom, frame.positions[3 * v + 1]);
            ASSERT_LT(bottom, top) << name;
            // The corners' normals lean over the sides and ends too; over the
            // four corners of a face those cancel.
            float up[3] = {0, 0, 0}, down[3] = {0, 0, 0};
            int tops = 0, bottoms = 0;
            for (uint16_t v : group.usedVertices) {
                const float y = frame.positions[3 * v + 1];
                float* sum = y == top ? up : y == bottom ? down : nullptr;
                if (!sum) continue;
                for (int i = 0; i < 3; ++i) sum[i] += frame.normals[3 * v + size_t(i)];
                (y == top ? tops : bottoms) += 1;
            }
            EXPECT_EQ(4, tops) << name;
            EXPECT_EQ(4, bottoms) << name;
            EXPECT_GT(lit(up), 0.5f) << hour << " h, " << name << ": the top";
            EXPECT_LT(lit(down), -0.5f) << hour << " h, " << name << ": the underside";
        }
    }
}

// The same at the pixels: at noon a plane seen from above and behind (its
// wing tops) shows brighter than seen from below and behind (its undersides).
TEST_F(MeadowFrame, ASunlitPlaneIsBrighterSeenFromAboveThanFromBelow)
{
    // The plane's mean brightness from an eye 2.5 m behind it, 2.5 m above
    // (up 1) or below (up -1), looking at it.
    auto brightness = [&](float up, const char* name) {
        const PlaneShot shot = ShootPlane("p40plane", up * 2.5f, 2.5f, -up * 0.7853982f, name);
        EXPECT_GT(shot.count, kMeadowWidth * kMeadowHeight / 100) << name << ": the plane shows";
        double sum = 0.0;
        for (size_t i = 0; i < shot.with.size(); ++i)
            if (shot.plane[i])
                for (int s : {0, 8, 16}) sum += Channel(shot.with[i], s);
        return shot.count ? sum / shot.count : 0.0;
    };
    const double above = brightness(1.0f, "meadow_plane_above.bmp");
    const double below = brightness(-1.0f, "meadow_plane_below.bmp");
    EXPECT_GT(above, below + 60.0) << "the lit tops against the shaded undersides";
}

// The chase view's eye, 2 m behind a sample plane and 0.2 m above it, sees
// the whole plane from behind: a model of a metre or two across, clear of
// the frame's sides, and not the inside of its body.
TEST_F(MeadowFrame, TheChaseEyeSeesTheWholePlaneFromBehind)
{
    for (const char* key : {"biplane", "corsair_plane", "f15plane", "p40plane", "sigcap231plane"}) {
        const PlaneShot shot =
            ShootPlane(key, 0.2f, 2.0f, 0.0f, std::string(key) == "p40plane" ? "meadow_chase.bmp" : nullptr);
        int left = kMeadowWidth, right = -1, top = kMeadowHeight, bottom = -1;
        for (int y = 0; y < kMeadowHeight; ++y)
            for (int x = 0; x < kMeadowWidth; ++x)
                if (shot.plane[size_t(y * kMeadowWidth + x)]) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GT(shot.count, kMeadowWidth * kMeadowHeight / 50) << key << ": the plane shows";
        EXPECT_GT(left, 8) << key;
        EXPECT_LT(right, kMeadowWidth - 8) << key;
        EXPECT_GT(top, 8) << key;
        EXPECT_LT(bottom, kMeadowHeight - 8) << key;
        // Wings level across the middle: wider than tall.
        EXPECT_GT(right - left, 2 * (bottom - top)) << key;
    }
}

// A plane's shadow is the size and shape of the plane. The light comes down
// along (-1, -1, -1), so the shadow of a plane 10 m up lies 10 m west and
// south of it. Seen from straight above that spot, near and far (far enough
// for the device to sample the shadow texture's smaller levels), the patch
// the shadow darkens spans no more than the plane's box does along the light:
// its width and length, each grown by its height. Stale smaller levels drew
// the sample texture's disc there instead, their edges stretched into a
// cross over the whole patch of ground under the shadow.
TEST_F(MeadowFrame, APlanesShadowIsTheSizeOfThePlane)
{
    const int32_t words[2] = {parser->m_mapSettings[YD3D6Parser::kShadowWord0],
                              parser->m_mapSettings[YD3D6Parser::kShadowWord1]};
    ASSERT_TRUE(words[0] || words[1]);
    const struct {
        float up;  // m above the plane
        const char* file;
        bool shape;
    } looks[] = {{16.0f, "meadow_plane_shadow.bmp", true}, {30.0f, "meadow_plane_shadow_far.bmp", false}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.file);
        const PlaneShot shot = ShootPlane("p40plane", look.up, 10.0f, -1.5707963f, look.file, -10.0f);
        ASSERT_TRUE(shot.cast) << "the plane casts a shadow";
        // The same frame with the shadows off: the pixels darker with them
        // on, by even a little, are the shadow's.
        parser->m_mapSettings[YD3D6Parser::kShadowWord0] = parser->m_mapSettings[YD3D6Parser::kShadowWord1] = 0;
        const PlaneShot bare = ShootPlane("p40plane", look.up, 10.0f, -1.5707963f, nullptr, -10.0f);
        parser->m_mapSettings[YD3D6Parser::kShadowWord0] = words[0];
        parser->m_mapSettings[YD3D6Parser::kShadowWord1] = words[1];

        const float eye = shot.at[1] + look.up * 16.0f;
        const float ground = parser->GetGroundHeight(shot.at[0] - 160.0f, shot.at[2] - 160.0f);
        ASSERT_GT(eye - ground, 240.0f) << "the eye is high above the ground";
        const float focal = float(kMeadowWidth) * 0.5f / std::tan(30.0f * 3.14159265f / 180.0f);
        const float perUnit = focal / (eye - ground);
        const float width = shot.boxMax[0] - shot.boxMin[0], height = shot.boxMax[1] - shot.boxMin[1];
        const float length = shot.boxMax[2] - shot.boxMin[2];
        ASSERT_GT(std::max(width, length), 8.0f) << "a plane of a metre or more";

        int left = kMeadowWidth, right = -1, top = kMeadowHeight, bottom = -1, count = 0;
        double inside = 0.0, outside = 0.0;
        for (int y = 0; y < kMeadowHeight; ++y)
            for (int x = 0; x < kMeadowWidth; ++x) {
                const size_t i = size_t(y * kMeadowWidth + x);
                const uint32_t p = shot.with[i], q = bare.with[i];
                const int sum = Channel(p, 0) + Channel(p, 8) + Channel(p, 16);
                if (sum + 12 >= Channel(q, 0) + Channel(q, 8) + Channel(q, 16)) {
                    outside += sum;
                    continue;
                }
                inside += sum, ++count;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GT(count, 8) << "the shadow shows";
        EXPECT_LT(inside / count, 0.8 * outside / (kMeadowWidth * kMeadowHeight - count)) << "the shadow darkens the ground";
        const float most = (std::max(width, length) + height) * perUnit + 4.0f;
        const float least = 0.5f * std::max(width, length) * perUnit;
        EXPECT_LE(float(right - left + 1), most) << "across";
        EXPECT_LE(float(bottom - top + 1), most) << "along";
        EXPECT_GE(float(std::max(right - left, bottom - top) + 1), least) << "not a speck";
        // Wings and body fill far less of their box than a disc's quarter of pi.
        if (look.shape) {
            EXPECT_LT(double(count) / ((right - left + 1) * (bottom - top + 1)), 0.6) << "a plane's shape";
        }
    }
}

namespace {
// A frame seen from 30 m south of a point, eye 6 m above it, looking north;
// the pixels and the screen row of a height there.
struct Probe {
    std::vector<uint32_t> pixels;
    float eye = 0.0f;
    int Row(float y) const
    {
        const float focal = float(kMeadowWidth) * 0.5f / std::tan(30.0f * 3.14159265f / 180.0f);
        return int(float(kMeadowHeight) * 0.5f - (y - eye) / 480.0f * focal);
    }
};

// Pixels of the box whose channels are all lower in a than in b, by more
// than `least` together.
int Darker(const Probe& a, const Probe& b, int x0, int y0, int x1, int y1, int least = 12)
{
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, kMeadowHeight); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, kMeadowWidth); ++x) {
            const uint32_t p = a.pixels[size_t(y * kMeadowWidth + x)], q = b.pixels[size_t(y * kMeadowWidth + x)];
            int less = 0;
            bool all = true;
            for (int s : {0, 8, 16}) {
                less += Channel(q, s) - Channel(p, s);
                all = all && Channel(p, s) <= Channel(q, s);
            }
            n += all && less > least;
        }
    return n;
}

// Pixels of the box (x0, y0)-(x1, y1) that differ by more than 24 in a channel.
int Changed(const Probe& a, const Probe& b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, kMeadowHeight); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, kMeadowWidth); ++x) {
            const uint32_t p = a.pixels[size_t(y * kMeadowWidth + x)], q = b.pixels[size_t(y * kMeadowWidth + x)];
            bool off = false;
            for (int s : {0, 8, 16}) off = off || std::abs(Channel(p, s) - Channel(q, s)) > 24;
            n += off;
        }
    return n;
}
}  // namespace

class MeadowProbe : public MeadowFrame {
protected:
    Probe Look(const float* at, const char* file)
    {
        Probe probe;
        const float x = at[0], z = at[2] - 480.0f;
        probe.eye = std::max(at[1] + 96.0f, parser->GetGroundHeight(x, z) + 48.0f);
        parser->SetCameraPosition(x, probe.eye, z);
        parser->SetCameraAngles(0.0f, 0.0f, 0.0f);
        parser->SetViewRects(0, 0, kMeadowWidth, kMeadowHeight, 0, 0, kMeadowWidth, kMeadowHeight);
        parser->SetProjection(60.0f, 60.0f, 16.0f, float(parser->m_popUpDistance));
        parser->ApplyView();
        parser->GetRaster()->ClearTarget(0xFF000000u | parser->m_clearColour);
        // The clouds stand still between the looks that are compared.
        for (YD3D6CloudPlane& cloud : parser->m_clouds) cloud.uOffset = cloud.vOffset = 0.0f;
        parser->BeginFrame();
        parser->RenderFrame();
        parser->EndFrame();
        Save(file);
        probe.pixels = Pixels();
        return probe;
    }
};

// The barn stands on the flank of the hill, tilted with it, and shows.
TEST_F(MeadowProbe, TheBarnStandsOnItsSlope)
{
    YRenderInstance* barn = nullptr;
    for (int i = 0; i < parser->GetPlacedObjectCount(); ++i)
        if (strcmp(parser->GetPlacedObject(i)->m_name.GetBuffer(), "Scenery-Barn--19-0") == 0) barn = parser->GetPlacedObject(i);
    ASSERT_NE(nullptr, barn);
    ASSERT_TRUE(barn->m_flags & YD3D6Parser::kRecordVisible);
    EXPECT_GT(std::fabs(barn->m_angles[0]) + std::fabs(barn->m_angles[2]), 0.02f);
    const Probe shown = Look(barn->m_position, "meadow_barn.bmp");
    barn->m_flags &= ~DWORD(YD3D6Parser::kRecordVisible);
    const Probe gone = Look(barn->m_position, "meadow_no_barn.bmp");
    barn->m_flags |= YD3D6Parser::kRecordVisible;
    // The barn is about 7.5 m wide and 7 m tall: 120 by 110 units at 30 m.
    const int top = shown.Row(barn->m_position[1] + 110.0f), base = shown.Row(barn->m_position[1]);
    EXPECT_GT(Changed(shown, gone, kMeadowWidth / 2 - 30, top, kMeadowWidth / 2 + 30, base), 60 * (base - top) / 3);
    // The light comes from +x, +y, +z: nothing changes on its lit side, and
    // its shadow falls on the ground to the left, darker than without it.
    EXPECT_EQ(0, Changed(shown, gone, kMeadowWidth / 2 + 80, 0, kMeadowWidth, kMeadowHeight)) << "nothing on its lit side";
    EXPECT_EQ(0, Changed(shown, gone, 0, 0, kMeadowWidth / 2 - 80, top)) << "nothing above it";
    EXPECT_GT(Darker(shown, gone, 0, base - 40, kMeadowWidth / 2 - 30, kMeadowHeight), 100) << "its shadow on the ground";
    // Its walls stand on the ground: the base row is barn, not grass, in the middle.
    const uint32_t wall = shown.pixels[size_t((base - 4) * kMeadowWidth + kMeadowWidth / 2)];
    EXPECT_FALSE(Channel(wall, 8) > Channel(wall, 16) + 40 && Channel(wall, 8) > Channel(wall, 0) + 40);
}

// The hangar's hall shows, drawn at the size it is traced at: 3.7 m tall
// under its vane.
TEST_F(MeadowProbe, TheHangarShowsItsHall)
{
    YRenderInstance* hangar = nullptr;
    for (int i = 0; i < parser->GetPlacedObjectCount(); ++i)
        if (strcmp(parser->GetPlacedObject(i)->m_name.GetBuffer(), "Scenery-Hangar--19-0") == 0)
            hangar = parser->GetPlacedObject(i);
    ASSERT_NE(nullptr, hangar);
    ASSERT_TRUE(hangar->m_flags & YD3D6Parser::kRecordVisible);
    const Probe shown = Look(hangar->m_position, "meadow_hangar.bmp");
    hangar->m_flags &= ~DWORD(YD3D6Parser::kRecordVisible);
    const Probe gone = Look(hangar->m_position, "meadow_no_hangar.bmp");
    hangar->m_flags |= YD3D6Parser::kRecordVisible;
    // Its wall under the roof changes the middle of the view...
    const int roof = shown.Row(hangar->m_position[1] + 3.7f * 16.0f), base = shown.Row(hangar->m_position[1]);
    EXPECT_GT(Changed(shown, gone, kMeadowWidth / 2 - 30, roof + 2, kMeadowWidth / 2 + 30, base - 2), 60 * (base - roof - 4) * 2 / 3);
    // ...and well over the vane nothing does.
    const int high = shown.Row(hangar->m_position[1] + 7.0f * 16.0f);
    EXPECT_EQ(0, Changed(shown, gone, kMeadowWidth / 2 - 30, 0, kMeadowWidth / 2 + 30, high));
}

// A tree of the model class is drawn as a model while the level of detail
// is off: its crown and trunk, not a sprite.
TEST_F(MeadowProbe, AModelTreeIsDrawnAsAModel)
{
    ASSERT_EQ(0, parser->m_mapSettings[YD3D6Parser::kLevelOfDetailWord]);
    const YCellItem* tree = nullptr;
    for (const YMapCell& cell : parser->m_cells)
        for (const YCellItem& item : cell.m_items)
            if (!tree && !cell.m_water && item.m_type >= parser->m_spriteTypeCount) tree = &item;
    ASSERT_NE(nullptr, tree);
    const int model = tree->m_type - parser->m_spriteTypeCount;
    ASSERT_LT(size_t(model), parser->m_treeModels.size());
    const Probe shown = Look(tree->m_position, "meadow_model_tree.bmp");
    EXPECT_GT(parser->m_frameCounters[YD3D6Parser::kWorkCount4], 0) << "posed vertices";
    YSMHandle* handle = parser->m_treeModels[size_t(model)];
    parser->m_treeModels[size_t(model)] = nullptr;
    const Probe gone = Look(tree->m_position, "meadow_no_model_tree.bmp");
    parser->m_treeModels[size_t(model)] = handle;
    const int top = shown.Row(tree->m_position[1] + 60.0f), base = shown.Row(tree->m_position[1]);
    EXPECT_GT(Changed(shown, gone, kMeadowWidth / 2 - 10, top, kMeadowWidth / 2 + 10, base), 20);
}

// A plane model registered in the grid as an actor's record is drawn by the
// cell-object pass.
TEST_F(MeadowProbe, AnActorsPlaneModelIsDrawn)
{
    std::unique_ptr<YSMHandle> model(parser->CreateModelHandle(RCV_DATA_DIR "/models/biplane.ysm"));
    ASSERT_NE(nullptr, model);
    model->SetActiveGroup(model->FindGroup("Camera"));
    model->SetReferenceSize(16.0f);
    YRenderInstance record;
    record.m_model = model.get();
    record.m_flags = YD3D6Parser::kRecordVisible;
    const YMapFramePath path(*parser);
    path.ActorSpot(40, *parser, record.m_position);
    record.m_position[1] += 16.0f;
    record.m_scale = 32.0f / 3.0f;
    const Probe gone = Look(record.m_position, "meadow_no_actor.bmp");
    parser->AddActorAt(&record, 0, record.m_position[0], record.m_position[2]);
    const Probe shown = Look(record.m_position, "meadow_actor.bmp");
    parser->RemoveActorAt(&record, record.m_position[0], record.m_position[2]);
    // Wings of 1.5 m drawn 32/3 the size: 256 units across at 30 m.
    const int row = shown.Row(record.m_position[1]);
    EXPECT_GT(Changed(shown, gone, kMeadowWidth / 2 - 60, row - 20, kMeadowWidth / 2 + 60, row + 20), 200);
    EXPECT_GT(Changed(shown, gone, kMeadowWidth / 2 - 30, row - 5, kMeadowWidth / 2 + 30, row + 5), 30) << "the body";
}

// A model tree throws a shadow while the shadow switches are on: the
// ground beside its foot, away from the light, is darker than without.
TEST_F(MeadowProbe, AModelTreeThrowsAShadow)
{
    const YCellItem* tree = nullptr;
    for (const YMapCell& cell : parser->m_cells)
        for (const YCellItem& item : cell.m_items)
            if (!tree && !cell.m_water && item.m_type >= parser->m_spriteTypeCount) tree = &item;
    ASSERT_NE(nullptr, tree);
    ASSERT_NE(0, parser->m_mapSettings[YD3D6Parser::kShadowWord0]);
    ASSERT_NE(0, parser->m_mapSettings[YD3D6Parser::kShadowWord1]);
    const Probe shown = Look(tree->m_position, "meadow_tree_shadow.bmp");
    const int32_t words[2] = {parser->m_mapSettings[YD3D6Parser::kShadowWord0], parser->m_mapSettings[YD3D6Parser::kShadowWord1]};
    parser->m_mapSettings[YD3D6Parser::kShadowWord0] = parser->m_mapSettings[YD3D6Parser::kShadowWord1] = 0;
    const Probe gone = Look(tree->m_position, "meadow_tree_no_shadow.bmp");
    parser->m_mapSettings[YD3D6Parser::kShadowWord0] = words[0];
    parser->m_mapSettings[YD3D6Parser::kShadowWord1] = words[1];
    const int base = shown.Row(tree->m_position[1]);
    EXPECT_GT(Darker(shown, gone, 0, base - 30, kMeadowWidth, kMeadowHeight), 20) << "the tree's shadow";
    // The shadow patch multiplies the ground by white around the silhouette;
    // the device's ordered dither may round that up by one step (8, 4, 8).
    EXPECT_EQ(0, Darker(gone, shown, 0, base + 10, kMeadowWidth, kMeadowHeight, 24)) << "nothing lighter on the ground";
}

// The map frame tool's path at four times of day: the sky at the top
// follows the periods, the clouds drift between frames and the far
// terrain takes the fog of the hour.
TEST_F(MeadowFrame, TheSkyFollowsTheTimeOfDay)
{
    const YMapFramePath path(*parser);
    struct Case {
        const char* what;
        int hour, minute;
        int minBlue, maxBlue;   // of the top rows' mean
        int blueOverRed;        // 1 yes, 0 no, -1 either
    } cases[] = {
        {"noon: the day's blue", 12, 0, 150, 255, 1},
        {"17:30: day blending into dusk", 17, 30, 60, 200, -1},
        {"midnight: the dark night", 0, 0, 0, 80, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parser->SetClock(2001, 3, 15, c.hour, c.minute, 0);
        path.Draw(40, *parser, kMeadowWidth, kMeadowHeight);
        const std::vector<uint32_t> got = Pixels();
        long sums[3] = {0, 0, 0};
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < kMeadowWidth; ++x)
                for (int k = 0; k < 3; ++k) sums[k] += Channel(got[size_t(y * kMeadowWidth + x)], 16 - 8 * k);
        const long n = 20L * kMeadowWidth, r = sums[0] / n, b = sums[2] / n;
        EXPECT_GE(b, c.minBlue);
        EXPECT_LE(b, c.maxBlue);
        if (c.blueOverRed >= 0) {
            EXPECT_EQ(c.blueOverRed == 1, b > r + 10) << r << " " << b;
        }
    }
    // The dusk blend lies between the day and the dusk boxes: redder than noon.
    // The low sun's glare would wash the sky's top: the boxes alone are compared.
    parser->m_glareScales[0] = 0.0f;
    auto topRed = [&](int hour, int minute) {
        parser->SetClock(2001, 3, 15, hour, minute, 0);
        path.Draw(40, *parser, kMeadowWidth, kMeadowHeight);
        const std::vector<uint32_t> got = Pixels();
        long red = 0;
        for (int x = 0; x < kMeadowWidth; ++x) red += Channel(got[size_t(5 * kMeadowWidth + x)], 16);
        return red / kMeadowWidth;
    };
    EXPECT_LT(topRed(12, 0), topRed(17, 30));
    EXPECT_LT(topRed(17, 30), topRed(19, 0));
}

TEST_F(MeadowFrame, CloudsDriftBetweenFrames)
{
    const YMapFramePath path(*parser);
    parser->SetClock(2001, 3, 15, 12, 0, 0);
    ASSERT_FALSE(parser->m_clouds.empty());
    ASSERT_NE(YD3D6CloudPlane::kNoTexture, parser->m_clouds[0].texture);
    // Looking up at the clouds from the path's first point.
    float at[3], angles[2];
    path.At(0, at, angles, *parser);
    auto look = [&] {
        LookFrom(at[0], at[1], at[2], 0.7f, angles[1], 60.0f, float(parser->m_popUpDistance));
        parser->BeginFrame();
        parser->RenderFrame();
        parser->EndFrame();
        return Pixels();
    };
    const float u = parser->m_clouds[0].uOffset;
    const std::vector<uint32_t> first = look();
    for (int i = 0; i < 30; ++i) look();
    const std::vector<uint32_t> later = look();
    Save("meadow_clouds.bmp");
    EXPECT_GT(parser->m_clouds[0].uOffset, u);
    int changed = 0;
    for (size_t i = 0; i < first.size(); ++i)
        for (int s : {0, 8, 16}) changed += std::abs(Channel(first[i], s) - Channel(later[i], s)) > 8 ? 1 : 0;
    EXPECT_GT(changed, 100) << "the clouds moved";
}

// The clouds take the light of the hour, as the ground does: white by day,
// dim at midnight under the moon, where they stood out white against the
// dark night sky. Looking up from the path's first point with the lights a
// game session leaves, the pixels the clouds cover are compared with the
// same frame without them.
TEST_F(MeadowFrame, TheCloudsTakeTheLightOfTheHour)
{
    YMapFramePath::SessionLights(*parser);
    const YMapFramePath path(*parser);
    ASSERT_FALSE(parser->m_clouds.empty());
    const uint16_t texture = parser->m_clouds[0].texture;
    ASSERT_NE(YD3D6CloudPlane::kNoTexture, texture);
    float at[3], angles[2];
    path.At(0, at, angles, *parser);
    auto look = [&](uint16_t clouds) {
        parser->m_clouds[0].texture = clouds;
        parser->m_clouds[0].uOffset = parser->m_clouds[0].vOffset = 0.0f;
        LookFrom(at[0], at[1], at[2], 0.9f, angles[1], 60.0f, float(parser->m_popUpDistance));
        parser->BeginFrame();
        parser->RenderFrame();
        parser->EndFrame();
        return Pixels();
    };
    // The clouds' level at the hour: the mean level of the brightest
    // twentieth of the pixels they cover, where they are thickest.
    auto clouds = [&](int hour, const char* file) {
        parser->SetClock(2001, 6, 21, hour, 0, 0);
        const std::vector<uint32_t> without = look(YD3D6CloudPlane::kNoTexture);
        const std::vector<uint32_t> with = look(texture);
        Save(file);
        std::vector<int> levels;
        for (size_t i = 0; i < with.size(); ++i) {
            int lift = 0, level = 0;
            for (int s : {0, 8, 16}) {
                lift += std::abs(Channel(with[i], s) - Channel(without[i], s));
                level += Channel(with[i], s);
            }
            if (lift >= 30) levels.push_back(level / 3);
        }
        std::sort(levels.rbegin(), levels.rend());
        levels.resize(levels.size() / 20);
        long sum = 0;
        for (int level : levels) sum += level;
        return levels.size() < 100 ? 0 : int(sum / long(levels.size()));
    };
    const int noon = clouds(12, "meadow_clouds_noon.bmp"), midnight = clouds(0, "meadow_clouds_midnight.bmp");
    EXPECT_GT(noon, 180) << "white by day";
    EXPECT_LT(midnight * 2, noon) << midnight << " " << noon << ": dim at midnight";
}
namespace {
// The mean of the three channels over a box of pixels.
int MeanLevel(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1)
{
    long sum = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            for (int s : {0, 8, 16}) sum += Channel(pixels[size_t(y * kMeadowWidth + x)], s);
    return n ? int(sum / (3 * n)) : 0;
}

// The sum of the channel differences of two frames.
long Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    long d = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int s : {0, 8, 16}) d += std::abs(Channel(a[i], s) - Channel(b[i], s));
    return d;
}
}  // namespace

// With the lights a game session leaves (none of its own, the sun and moon
// lighting the map), the ground of the path's frame is dark at midnight
// and bright at noon.
TEST_F(MeadowFrame, TheGroundDarkensAtNight)
{
    ASSERT_GT(parser->GetFlareSourceCount(), 0);
    YMapFramePath::SessionLights(*parser);
    EXPECT_EQ(0, parser->GetLightCount());
    const YMapFramePath path(*parser);
    auto ground = [&](int hour) {
        parser->SetClock(2001, 3, 15, hour, 0, 0);
        path.Draw(40, *parser, kMeadowWidth, kMeadowHeight);
        return MeanLevel(Pixels(), 0, kMeadowHeight * 4 / 5, kMeadowWidth / 3, kMeadowHeight);
    };
    const int noon = ground(12), midnight = ground(0);
    Save("meadow_midnight.bmp");
    EXPECT_GT(noon, 60);
    EXPECT_LT(midnight * 2, noon) << midnight << " " << noon;
}

// With no ambient light, only the map's sky lights show the ground: while
// the sun is low or down and the moon low, at dawn and dusk, the ground of
// the path's frame must still be seen, darker than at noon.
TEST_F(MeadowFrame, TheGroundIsSeenAtDawnAndDusk)
{
    YMapFramePath::SessionLights(*parser);
    // The low sun's glare would wash the view: the lit ground alone is compared.
    parser->m_glareScales[0] = 0.0f;
    const YMapFramePath path(*parser);
    auto ground = [&](int hour, int minute) {
        parser->SetClock(2001, 6, 21, hour, minute, 0);
        path.Draw(40, *parser, kMeadowWidth, kMeadowHeight);
        return MeanLevel(Pixels(), 0, kMeadowHeight * 4 / 5, kMeadowWidth / 3, kMeadowHeight);
    };
    const int noon = ground(12, 0);
    const struct {
        int hour, minute;
    } hours[] = {{5, 0}, {6, 30}, {19, 30}, {21, 0}, {23, 0}};
    for (const auto& h : hours) {
        const int level = ground(h.hour, h.minute);
        if (h.hour == 19) Save("meadow_ground_dusk.bmp");
        EXPECT_GE(level, 15) << h.hour << ":" << h.minute << " noon " << noon;
        EXPECT_LT(level, noon) << h.hour << ":" << h.minute;
    }
}

// The meadow on midwinter's day, under its snow.
class MeadowWinter : public MeadowFrame {
protected:
    void SetUp() override
    {
        g_day = 355;
        MeadowFrame::SetUp();
    }
    void TearDown() override
    {
        MeadowFrame::TearDown();
        g_day = 172;
    }
};

// The snow is snow under a low sun: at every hour of a winter day the lit
// ground of the path's frame stays bright and near grey, not the orange
// brown the yellowing sun alone gives it in the afternoon, nor the tan of
// the warm light at dawn and dusk.
TEST_F(MeadowWinter, TheSnowStaysWhiteUnderALowSun)
{
    YMapFramePath::SessionLights(*parser);
    // The low sun's glare would wash the view: the lit ground alone is looked at.
    parser->m_glareScales[0] = 0.0f;
    const YMapFramePath path(*parser);
    // At dawn and dusk the light is dimmer, but the snow is no more tan.
    const struct {
        int hour, minute, level;
    } hours[] = {{6, 30, 70},   {8, 30, 140}, {9, 30, 140}, {12, 0, 140}, {15, 0, 140},
                 {16, 0, 140},  {17, 0, 140}, {18, 0, 140}, {19, 45, 70}};
    for (const auto& h : hours) {
        SCOPED_TRACE(testing::Message() << h.hour << ":" << h.minute);
        parser->SetClock(2001, 12, 21, h.hour, h.minute, 0);
        path.Draw(40, *parser, kMeadowWidth, kMeadowHeight);
        if (h.hour == 17) Save("meadow_snow_17.bmp");
        if (h.hour == 6) Save("meadow_snow_dawn.bmp");
        if (h.hour == 19) Save("meadow_snow_dusk.bmp");
        const std::vector<uint32_t> pixels = Pixels();
        long sum[3] = {0, 0, 0}, n = 0;
        for (int y = kMeadowHeight * 4 / 5; y < kMeadowHeight; ++y)
            for (int x = 0; x < kMeadowWidth / 3; ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += Channel(pixels[size_t(y * kMeadowWidth + x)], 16 - 8 * c);
        const long red = sum[0] / n, green = sum[1] / n, blue = sum[2] / n;
        EXPECT_GE((red + green + blue) / 3, h.level) << red << " " << green << " " << blue;
        EXPECT_GE(blue * 100, red * 78) << "not orange brown: " << red << " " << green << " " << blue;
    }
}

// Flying level over the snow at dawn and dusk, the far snow melts into the
// haze under the horizon: from the haze band down into the snow, the colour
// moves by a few levels a row at most (each row's mean over a span of
// columns, four rows at a time, so that the device's ordered dither
// weighs little), where the lavender snow met the warm haze in a hard line.
TEST_F(MeadowWinter, TheFarSnowMeltsIntoTheHazeAtDawnAndDusk)
{
    YMapFramePath::SessionLights(*parser);
    // The low sun's glare would wash the view: the ground and haze alone are looked at.
    parser->m_glareScales[0] = 0.0f;
    const YMapFramePath path(*parser);
    float spot[3];
    path.ActorSpot(40, *parser, spot);
    // Across the level snow beside the lake, the horizon flat.
    const float yaw = std::atan2(path.centre[0] - spot[0], path.centre[2] - spot[2]) - 1.5707963f;
    auto mean = [](const std::vector<uint32_t>& got, int x0, int y, int shift) {
        int sum = 0;
        for (int dy = 0; dy < 4; ++dy)
            for (int x = x0; x < x0 + 16; ++x) sum += Channel(got[size_t((y + dy) * kMeadowWidth + x)], shift);
        return sum / 64.0;
    };
    const int hours[][2] = {{6, 30}, {19, 45}, {21, 0}};
    for (const auto& h : hours) {
        SCOPED_TRACE(testing::Message() << h[0] << ":" << h[1]);
        parser->SetClock(2001, 12, 21, h[0], h[1], 0);
        for (YD3D6CloudPlane& cloud : parser->m_clouds) cloud.uOffset = cloud.vOffset = 0.0f;
        // 18 m over the ground, as the guide's take-off levels a plane.
        LookFrom(spot[0], parser->GetGroundHeight(spot[0], spot[2]) + 18.0f * 16.0f, spot[2], 0.0f, yaw, 75.0f,
                 float(parser->m_popUpDistance));
        DrawFrame();
        if (h[0] == 19) Save("meadow_snow_horizon_dusk.bmp");
        if (h[0] == 6) Save("meadow_snow_horizon_dawn.bmp");
        const std::vector<uint32_t> got = Pixels();
        double hardest = 0;
        int row = 0;
        for (int x = 64; x + 16 <= kMeadowWidth; x += 16)
            for (int y = kMeadowHeight / 2 + 2; y + 5 <= kMeadowHeight; ++y) {
                double d = 0;
                for (int s : {0, 8, 16}) d += std::fabs(mean(got, x, y + 1, s) - mean(got, x, y, s));
                if (d > hardest) hardest = d, row = y;
            }
        EXPECT_LE(hardest, 11.0) << "a hard line at row " << row;
    }
}

// The night sky's stars are small points, not blurred squares: in the sky
// above the path's frame at 23:00, each patch of pixels clearly brighter
// than the sky around it is a few pixels across at most (the squares were
// some eight across), and there are many of them.
TEST_F(MeadowFrame, TheNightsStarsArePoints)
{
    // The glare of the moon would wash the sky: the sky box alone is looked at.
    parser->m_glareScales[0] = 0.0f;
    const YMapFramePath path(*parser);
    parser->SetClock(2001, 6, 21, 23, 0, 0);
    for (YD3D6CloudPlane& cloud : parser->m_clouds) cloud.uOffset = cloud.vOffset = 0.0f;
    path.Draw(40, *parser, kMeadowWidth, kMeadowHeight);
    Save("meadow_stars.bmp");
    const std::vector<uint32_t> got = Pixels();
    const int rows = kMeadowHeight / 4;
    auto level = [&](int x, int y) {
        const uint32_t p = got[size_t(y * kMeadowWidth + x)];
        return (Channel(p, 0) + Channel(p, 8) + Channel(p, 16)) / 3;
    };
    // A star pixel stands out from the darkest pixel three away on its row.
    std::vector<int> star(size_t(kMeadowWidth * rows), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 3; x + 3 < kMeadowWidth; ++x)
            star[size_t(y * kMeadowWidth + x)] = level(x, y) > std::min(level(x - 3, y), level(x + 3, y)) + 24;
    int stars = 0, largest = 0;
    for (int start = 0; start < int(star.size()); ++start) {
        if (star[size_t(start)] != 1) continue;
        // The patch of touching star pixels.
        std::vector<int> open = {start};
        star[size_t(start)] = 2;
        int size = 0;
        while (!open.empty()) {
            const int i = open.back();
            open.pop_back();
            ++size;
            const int x = i % kMeadowWidth, y = i / kMeadowWidth;
            for (const int n : {x > 0 ? i - 1 : -1, x + 1 < kMeadowWidth ? i + 1 : -1, y > 0 ? i - kMeadowWidth : -1,
                                y + 1 < rows ? i + kMeadowWidth : -1})
                if (n >= 0 && star[size_t(n)] == 1) star[size_t(n)] = 2, open.push_back(n);
        }
        ++stars;
        largest = std::max(largest, size);
    }
    EXPECT_GE(stars, 10);
    EXPECT_LE(largest, 24) << stars << " stars";
}

// A storm darkens the light to the weather's floors (0.3 for red and green,
// 0.4 for blue in rain, 0 for the fourth factor). At night the ground of
// the path's frame keeps more than half of a clear night's light, where
// the factors left it black; and no star, nor the moon, shows through the
// overcast.
TEST_F(MeadowFrame, ARainyNightKeepsItsGroundAndHidesItsStars)
{
    YMapFramePath::SessionLights(*parser);
    parser->m_glareScales[0] = 0.0f;
    const YMapFramePath path(*parser);
    struct Seen {
        int ground, stars;
    };
    auto look = [&](int hour, int minute, const float light[4]) {
        for (int i = 0; i < 4; ++i) parser->GetEnvironmentLight()[i] = light[i];
        parser->SetClock(2001, 6, 21, hour, minute, 0);
        for (YD3D6CloudPlane& cloud : parser->m_clouds) cloud.uOffset = cloud.vOffset = 0.0f;
        path.Draw(40, *parser, kMeadowWidth, kMeadowHeight);
        const std::vector<uint32_t> got = Pixels();
        auto level = [&](int x, int y) {
            const uint32_t p = got[size_t(y * kMeadowWidth + x)];
            return (Channel(p, 0) + Channel(p, 8) + Channel(p, 16)) / 3;
        };
        // A star pixel stands out from the darkest pixel three away on its row.
        int stars = 0;
        for (int y = 0; y < kMeadowHeight / 4; ++y)
            for (int x = 3; x + 3 < kMeadowWidth; ++x) stars += level(x, y) > std::min(level(x - 3, y), level(x + 3, y)) + 24;
        return Seen{MeanLevel(got, 0, kMeadowHeight * 4 / 5, kMeadowWidth / 3, kMeadowHeight), stars};
    };
    const float clear[4] = {1.0f, 1.0f, 1.0f, 1.0f}, rain[4] = {0.3f, 0.3f, 0.4f, 0.0f};
    const struct {
        int hour, minute;
    } hours[] = {{23, 30}, {1, 0}, {3, 30}};
    for (const auto& h : hours) {
        SCOPED_TRACE(testing::Message() << h.hour << ":" << h.minute);
        const Seen night = look(h.hour, h.minute, clear);
        const Seen storm = look(h.hour, h.minute, rain);
        if (h.hour == 23) Save("meadow_rainy_night.bmp");
        EXPECT_GE(night.stars, 20) << "the clear night's stars";
        EXPECT_EQ(0, storm.stars) << "stars through the overcast";
        EXPECT_GE(storm.ground * 5, night.ground * 3) << storm.ground << " against " << night.ground;
    }
    // By day the storm still darkens the ground.
    const Seen noon = look(12, 0, clear), grey = look(12, 0, rain);
    EXPECT_LT(grey.ground * 2, noon.ground) << grey.ground << " against " << noon.ground;
}

// The moon square shows in the night sky and fades out by day: the frame
// looking at it differs from the one without it by less as the morning
// goes on, and not at all at noon. Where it shows, at night and in the
// evening's dusk, its face is brighter than the sky, though its light is dim.
TEST_F(MeadowFrame, TheMoonShowsAtNightAndFadesByDay)
{
    YD3D6CelestialObject* moon = nullptr;
    for (int i = 0; i < parser->GetFlareSourceCount(); ++i)
        if (parser->GetCelestialObject(i)->m_flags & YFlareElement::kFlagMoon) moon = parser->GetCelestialObject(i);
    ASSERT_NE(nullptr, moon);
    // The glare of the moon would wash the whole view: the square alone is compared.
    parser->m_glareScales[0] = 0.0f;
    const YMapFramePath path(*parser);
    float at[3], angles[2];
    path.At(0, at, angles, *parser);
    auto look = [&] {
        parser->SetCameraPosition(at[0], at[1], at[2]);
        const float* d = moon->m_current.m_direction;
        const float h = std::sqrt(d[0] * d[0] + d[2] * d[2]);
        parser->SetCameraAngles(std::atan2(d[1], h), std::atan2(d[0], d[2]), 0.0f);
        parser->SetViewRects(0, 0, kMeadowWidth, kMeadowHeight, 0, 0, kMeadowWidth, kMeadowHeight);
        parser->SetProjection(60.0f, 60.0f, 16.0f, float(parser->m_popUpDistance));
        parser->ApplyView();
        for (YD3D6CloudPlane& cloud : parser->m_clouds) cloud.uOffset = cloud.vOffset = 0.0f;
        parser->BeginFrame();
        parser->RenderFrame();
        parser->EndFrame();
        return Pixels();
    };
    // The frame with the moon against the one without it at a time of day.
    auto shows = [&](int hour) {
        parser->SetClock(2001, 3, 15, hour, 0, 0);
        look();  // moves the moon to the hour
        EXPECT_NE(YD3D6CelestialObject::kNoImage, moon->m_currentImage);
        const std::vector<uint32_t> with = look();
        if (hour == 0) Save("meadow_moon.bmp");
        if (hour == 21) Save("meadow_moon_dusk.bmp");
        moon->m_flags &= ~uint32_t(YFlareElement::kFlagShown);
        const std::vector<uint32_t> without = look();
        if (hour == 0) Save("meadow_no_moon.bmp");
        if (hour == 21) Save("meadow_no_moon_dusk.bmp");
        moon->m_flags |= YFlareElement::kFlagShown;
        // Where it shows in full, its lit face is much brighter than the sky
        // behind it, and no part of it is a dark patch on the sky.
        int brighter = 0, darker = 0;
        for (size_t i = 0; i < with.size(); ++i) {
            int lift = 0;
            for (int sh : {0, 8, 16}) lift += Channel(with[i], sh) - Channel(without[i], sh);
            brighter += lift > 150;
            darker += lift < -30;
        }
        if (hour == 0 || hour == 21) {
            EXPECT_GE(brighter, 12) << "a bright moon at " << hour << ":00";
        }
        EXPECT_EQ(0, darker) << "dark patches at " << hour << ":00";
        return Difference(with, without);
    };
    const long midnight = shows(0), early = shows(3), noon = shows(12), evening = shows(21);
    EXPECT_GT(midnight, 3 * 400) << "the moon at midnight";
    EXPECT_GT(evening, 3 * 400) << "the moon late in the evening";
    EXPECT_GT(early, 0) << "half faded at 03:00";
    EXPECT_LT(early, midnight) << "half faded at 03:00";
    EXPECT_EQ(0, noon) << "gone by day";
}

// The sun seen by a player at the hours round sunset and sunrise, from 2 m
// and from 40 m over the path's first point, looking straight at it (down
// at the ground once it has set) and level towards it: the frame with the
// sun against the same frame without it. Once it is under the horizon it
// neither washes the view with its glare nor shows its square; while it
// sets it is a disc brighter than the sky round it, never a dark one; by
// day its glare washes the view.
TEST_F(MeadowFrame, TheSetSunNeitherGlaresNorShows)
{
    YMapFramePath::SessionLights(*parser);
    YD3D6CelestialObject* sun = nullptr;
    for (int i = 0; i < parser->GetFlareSourceCount(); ++i) {
        YD3D6CelestialObject* s = parser->GetCelestialObject(i);
        if (!(s->m_flags & YFlareElement::kFlagMoon) && (s->m_flags & YFlareElement::kFlagShown) && s->m_images.size() == 1)
            sun = s;
    }
    ASSERT_NE(nullptr, sun);
    const YMapFramePath path(*parser);
    float at[3], angles[2];
    path.At(0, at, angles, *parser);
    const float ground = parser->GetGroundHeight(at[0], at[2]);
    enum Seen { kNothing, kBrightDisc, kGlare };
    struct Case {
        int month, hour, minute;
        Seen seen;
    } cases[] = {
        {6, 20, 30, kNothing}, {6, 21, 0, kNothing}, {12, 21, 30, kNothing}, {6, 23, 30, kNothing},
        {12, 3, 0, kNothing},  {6, 5, 0, kNothing},  {12, 19, 45, kBrightDisc}, {6, 5, 50, kBrightDisc},
        {6, 17, 0, kGlare},    {12, 16, 0, kGlare},
    };
    for (const Case& c : cases)
        for (const float up : {2.0f, 40.0f})
            for (const bool level : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.month << "-" << c.hour << ":" << c.minute << " from " << up
                                                << " m" << (level ? ", level" : ""));
                parser->SetClock(2001, c.month, 21, c.hour, c.minute, 0);
                DrawFrame();  // moves the sun to the hour
                const float* d = sun->m_current.m_direction;
                const float pitch = level ? 0.0f : std::atan2(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2]));
                auto look = [&] {
                    for (YD3D6CloudPlane& cloud : parser->m_clouds) cloud.uOffset = cloud.vOffset = 0.0f;
                    LookFrom(at[0], ground + up * 16.0f, at[2], pitch, std::atan2(d[0], d[2]), 60.0f,
                             float(parser->m_popUpDistance));
                    DrawFrame();
                    return Pixels();
                };
                const std::vector<uint32_t> with = look();
                if (c.hour == 21 && c.minute == 30 && up > 2.0f && level) Save("meadow_set_sun.bmp");
                if (c.hour == 19 && up > 2.0f && !level) Save("meadow_setting_sun.bmp");
                sun->m_flags &= ~uint32_t(YFlareElement::kFlagShown);
                const std::vector<uint32_t> without = look();
                sun->m_flags |= YFlareElement::kFlagShown;
                int brighter = 0, darker = 0, washed = 0;
                for (size_t i = 0; i < with.size(); ++i) {
                    int lift = 0;
                    for (int sh : {0, 8, 16}) lift += Channel(with[i], sh) - Channel(without[i], sh);
                    brighter += lift > 60;
                    darker += lift < -30;
                    washed += lift != 0;
                }
                switch (c.seen) {
                case kNothing:
                    EXPECT_EQ(0, washed) << "pixels changed by the set sun";
                    break;
                case kBrightDisc:
                    EXPECT_EQ(0, darker) << "a dark disc or wash";
                    if (!level) {
                        EXPECT_GE(brighter, 12) << "the bright disc";
                    }
                    break;
                case kGlare:
                    EXPECT_GT(washed, int(with.size()) * 9 / 10) << "the glare's wash over the whole view";
                    break;
                }
            }
}

// Seen level from 30 m up, the ground reaches the horizon at every hour:
// it fades into the fog before the far plane cuts it off, and below the
// horizon the sky box shows the fog's colour, not sky. No column of the
// lower half holds the hard edge of ground cut off against a lighter sky.
TEST_F(MeadowFrame, FromHighUpTheGroundFadesIntoTheFogUpToTheHorizon)
{
    ASSERT_EQ(1, parser->m_fogOn);
    // Every period's fog ends before the far plane of the nearest view.
    const float nearestFar = float(int32_t(float(20 - 2) * 128.0f * 0.9f));
    ASSERT_FALSE(parser->m_backgrounds.empty());
    for (const auto& period : parser->m_backgrounds) EXPECT_LE(period.fogFar, nearestFar) << period.start;
    ASSERT_GT(float(parser->m_popUpDistance), parser->m_backgrounds[0].fogFar);
    // The far plane of every view distance, 20 to 50 cells, lies inside the
    // cells the frame collects: half the view distance in the map's cells.
    for (int cells : {20, 50})
        EXPECT_LT(float(int32_t(float(cells - 2) * 128.0f * 0.9f)), parser->CellSize() * float(cells) * 0.5f) << cells;

    const YMapFramePath path(*parser);
    float spot[3];
    path.ActorSpot(40, *parser, spot);
    const float yaw = std::atan2(path.centre[0] - spot[0], path.centre[2] - spot[2]);
    // At every hour, in the map frame's view (60 degrees) over the lake, and
    // in the game's 3D view (75 degrees) the other way, over the hills; the
    // far plane that of the nearest view distance.
    const int hours[4] = {6, 12, 19, 23};
    for (int view = 0; view < 8; ++view) {
        const int hour = hours[view % 4];
        const float fov = view < 4 ? 60.0f : 75.0f;
        SCOPED_TRACE(fov);
        parser->SetClock(2001, 3, 15, hour, 0, 0);
        LookFrom(spot[0], spot[1] + 30.0f * 16.0f, spot[2], 0.0f, yaw + (view < 4 ? 0.0f : 3.14159265f), fov,
                 nearestFar);
        DrawFrame();
        if (hour == 12) Save(view < 4 ? "meadow_high.bmp" : "meadow_high_wide.bmp");
        const std::vector<uint32_t> frame = Pixels();
        int cut = 0;
        for (int x = 0; x < kMeadowWidth; ++x) {
            int step = 0;
            for (int y = kMeadowHeight / 2 + 3; y + 1 < kMeadowHeight; ++y) {
                const uint32_t a = frame[size_t(y * kMeadowWidth + x)], b = frame[size_t((y + 1) * kMeadowWidth + x)];
                int d = 0;
                for (int sh : {0, 8, 16}) d += std::abs(Channel(a, sh) - Channel(b, sh));
                step = std::max(step, d);
            }
            cut += step > 90 ? 1 : 0;
        }
        EXPECT_LT(cut, kMeadowWidth / 20) << "columns with a hard edge below the horizon at " << hour << ":00";
    }
}

// Looking down, from low over the ground to well above it, level with the
// horizon down to straight down and a little past, the ground fills the view
// below the horizon: no cell the eye sees is left out of the frame, where
// the sky box behind the ground would show instead. The sky box alone is
// the same view from so high up that the ground lies beyond the far plane.
TEST_F(MeadowFrame, LookingDownTheGroundFillsTheView)
{
    parser->SetClock(2001, 3, 15, 12, 0, 0);
    const YMapFramePath path(*parser);
    float spot[3];
    path.ActorSpot(40, *parser, spot);
    const float ground = parser->GetGroundHeight(spot[0], spot[2]);
    const float far = float(parser->m_popUpDistance);
    auto frame = [&](float y, float pitch, float yaw, float fov) {
        LookFrom(spot[0], y, spot[2], pitch, yaw, fov, far);
        DrawFrame();
        return Pixels();
    };
    struct Pose {
        float up, pitch, yaw, fov;
    };
    const Pose poses[] = {
        {12.0f, -0.8f, 3.93f, 75.0f},       // a dive toward the ground
        {30.0f, -1.2f, 0.7f, 75.0f},        // steeper
        {45.0f, -1.5707963f, 0.0f, 75.0f},  // straight down
        {60.0f, -1.5707963f, 2.3f, 75.0f},
        {75.0f, -1.5707963f, 4.0f, 60.0f},
        {60.0f, -1.75f, 1.0f, 75.0f},  // a little past straight down
        {75.0f, -1.8f, 5.5f, 60.0f},
    };
    for (const Pose& pose : poses) {
        const std::vector<uint32_t> sky = frame(ground + 4.0f * far, pose.pitch, pose.yaw, pose.fov);
        const std::vector<uint32_t> got = frame(ground + pose.up * 16.0f, pose.pitch, pose.yaw, pose.fov);
        if (&pose == &poses[4]) Save("meadow_straight_down.bmp");
        int shows = 0;
        for (size_t i = 0; i < got.size(); ++i) shows += got[i] == sky[i] ? 1 : 0;
        EXPECT_LT(shows, kMeadowWidth * kMeadowHeight / 200)
            << shows << " pixels of the sky box at " << pose.up << " m, pitch " << pose.pitch << ", yaw " << pose.yaw;
    }
}

// The console's map shot raises the eye: the world behind the sky is drawn
// from the raised eye, so a plane that filled the chase view lies far below
// it, and a restore brings it back.
TEST_F(MeadowFrame, TheMapShotRaisesTheEye)
{
    const PlaneShot before = ShootPlane("p40plane", 0.2f, 2.0f, 0.0f, nullptr);
    ASSERT_GT(before.count, kMeadowWidth * kMeadowHeight / 50);
    parser->SetMapShotView(60, 1000.0f, 2000, 20000);
    const PlaneShot raised = ShootPlane("p40plane", 0.2f, 2.0f, 0.0f, "meadow_shot.bmp");
    EXPECT_LT(raised.count, before.count / 20) << "the plane 1000 units below the eye";
    parser->SetMapShotView(0, 0.0f, 0, 0);
    const PlaneShot back = ShootPlane("p40plane", 0.2f, 2.0f, 0.0f, nullptr);
    EXPECT_GT(back.count, before.count * 9 / 10);
}

// The far terrain takes the fog colour of the hour's period: at dusk the
// far hills lean to the dusk fog, at noon to the day's.
TEST_F(MeadowFrame, TheFarTerrainTakesTheFogOfThePeriod)
{
    ASSERT_EQ(1, parser->m_fogOn);
    const YMapFramePath path(*parser);
    auto fogged = [&](int hour, DWORD* fog) {
        parser->SetClock(2001, 3, 15, hour, 0, 0);
        path.Draw(40, *parser, kMeadowWidth, kMeadowHeight);
        parser->GetRaster()->GetDevice()->GetRenderState(D3DRENDERSTATE_FOGCOLOR, fog);
        return Pixels();
    };
    DWORD noonFog = 0, duskFog = 0;
    const std::vector<uint32_t> noon = fogged(12, &noonFog), dusk = fogged(19, &duskFog);
    Save("meadow_dusk.bmp");
    auto distance = [](uint32_t p, DWORD fog) {
        int d = 0;
        for (int s : {0, 8, 16}) d += std::abs(Channel(p, s) - int((fog >> s) & 0xFF));
        return d;
    };
    ASSERT_GT(distance(noonFog, duskFog), 60) << std::hex << noonFog << " " << duskFog;
    // A far pixel: the hills at the horizon on the left of the path's frame.
    const size_t far = size_t(kMeadowHeight * 11 / 48 * kMeadowWidth + 8);
    EXPECT_LT(distance(noon[far], noonFog), distance(noon[far], duskFog));
    EXPECT_LT(distance(dusk[far], duskFog), distance(dusk[far], noonFog));
    EXPECT_LT(distance(dusk[far], duskFog) + 60, distance(dusk[far], noonFog)) << std::hex << dusk[far];
}
// The model pass leaves out the terrain that lies wholly outside the view:
// the same frames come out, pixel for pixel, as with every polygon drawn,
// along the path, looking up into the sky over it and looking straight
// down from low over the ground.
TEST_F(MeadowFrame, TerrainLeftOutOfViewChangesNoPixel)
{
    const YMapFramePath path(*parser);
    parser->SetClock(2001, 3, 15, 12, 0, 0);
    struct View {
        int step;
        float pitch, up;
    } views[] = {{0, -0.25f, 0.0f}, {80, -0.25f, 0.0f}, {160, -0.25f, 0.0f},
                 {40, 0.9f, 0.0f},  {120, 0.35f, 0.0f}, {200, -1.45f, -12.0f}};
    int32_t leftOut = 0;
    for (const View& view : views) {
        float eye[3], angles[2];
        path.At(view.step, eye, angles, *parser);
        // Both frames see the clouds where they were.
        const std::vector<YD3D6CloudPlane> clouds = parser->m_clouds;
        auto frame = [&](bool skip) {
            parser->m_clouds = clouds;
            parser->m_skipTerrainOutsideView = skip;
            LookFrom(eye[0], eye[1] + view.up * 16.0f, eye[2], view.pitch, angles[1], 60.0f,
                     float(std::max(parser->m_popUpDistance, 256)));
            DrawFrame();
            return Read(back);
        };
        const auto skipped = frame(true);
        const int32_t count = parser->m_terrainLeftOut;
        const auto drawn = frame(false);
        EXPECT_EQ(0, parser->m_terrainLeftOut);
        EXPECT_TRUE(skipped == drawn) << "step " << view.step << ", pitch " << view.pitch << ": "
                                      << count << " polygons left out";
        // Looking up, most of the ground lies below the view.
        if (view.pitch > 0.5f) {
            EXPECT_GT(count, 100) << "step " << view.step;
        }
        leftOut += count;
    }
    EXPECT_GT(leftOut, 0);
}

#endif

// A balloon drawn by its sprite texture, as a balloon actor's render step
// leaves its record, 30 m, 100 m and 300 m ahead: it shows its own blue,
// cut out round, not a dark square that the fog turns grey far off; past
// the fog's end it is lost in the fog.
TEST_F(MeadowProbe, ASpriteBalloonShowsItsColourNearAndFar)
{
    parser->SetClock(2001, 3, 15, 12, 0, 0);
    const int16_t blue = int16_t(parser->LoadCatalogTextures("Balloon-balloonblue--24-0", 0, 1));
    ASSERT_GE(blue, 0);
    const YMapFramePath path(*parser);
    float spot[3];
    path.ActorSpot(40, *parser, spot);
    const float eye[3] = {spot[0], spot[1] + 160.0f, spot[2]};
    const Probe gone = Look(eye, "meadow_no_balloon.bmp");
    const float radius = 1.5f * 16.0f;
    for (float ahead : {0.0f, 1120.0f, 4320.0f}) {
        SCOPED_TRACE(ahead);
        float element[4] = {0.0f, 0.0f, 0.0f, radius};
        YRenderInstance record;
        record.m_kind = 1;  // a primitive set of one point
        record.m_flags = YD3D6Parser::kRecordVisible;
        record.m_textureIndex = blue;
        record.m_elementCount = 1;
        record.m_geometry = element;
        record.m_angles[1] = 3.14159265f;  // facing the camera
        record.m_position[0] = eye[0], record.m_position[1] = eye[1] + 96.0f, record.m_position[2] = eye[2] + ahead;
        parser->AddActorAt(&record, 0, record.m_position[0], record.m_position[2]);
        char name[64];
        snprintf(name, sizeof name, "meadow_balloon_%d.bmp", int(ahead));
        const Probe shown = Look(eye, name);
        parser->RemoveActorAt(&record, record.m_position[0], record.m_position[2]);
        int changed = 0, bluish = 0;
        for (size_t i = 0; i < shown.pixels.size(); ++i) {
            if (shown.pixels[i] == gone.pixels[i]) continue;
            ++changed;
            const uint32_t p = shown.pixels[i];
            bluish += Channel(p, 0) > Channel(p, 16) + 60 && Channel(p, 0) > Channel(p, 8) + 20;
        }
        // Past the fog's end the world, and the balloon with it, is fog.
        if (480.0f + ahead > parser->m_fogRange[1]) {
            EXPECT_EQ(0, bluish) << "lost in the fog";
            continue;
        }
        // The disc's area on the screen, and more than half of it blue.
        const float focal = float(kMeadowWidth) * 0.5f / std::tan(30.0f * 3.14159265f / 180.0f);
        const float across = radius / (480.0f + ahead) * focal;
        EXPECT_GT(changed, int(across * across * 3.14159265f * 0.6f)) << "its disc";
        EXPECT_LT(changed, int(across * across * 4.0f * 0.95f) + 4) << "cut out round, not a square";
        EXPECT_GT(bluish * 2, changed) << "blue, not dark or grey";
    }
}
// Over the lake from 30 m above the path's 40th spot, the water is seen
// out to where the fog starts and fades into the fog colour by its end,
// row by row down the middle column, as far as the rays meet the lake.
TEST_F(MeadowFrame, TheLakeFadesIntoTheFogOverTheFogsRange)
{
    const YMapFramePath path(*parser);
    float spot[3];
    path.ActorSpot(40, *parser, spot);
    const float yaw = std::atan2(path.centre[0] - spot[0], path.centre[2] - spot[2]);
    const float eye[3] = {spot[0], spot[1] + 30.0f * 16.0f, spot[2]};
    parser->SetClock(2001, 3, 15, 12, 0, 0);
    LookFrom(eye[0], eye[1], eye[2], 0.0f, yaw, 60.0f, float(parser->m_popUpDistance));
    DrawFrame();
    Save("meadow_lake_fog.bmp");
    const std::vector<uint32_t> frame = Pixels();
    DWORD fog = 0;
    parser->GetRaster()->GetDevice()->GetRenderState(D3DRENDERSTATE_FOGCOLOR, &fog);
    const float start = parser->m_fogRange[0], end = parser->m_fogRange[1];
    ASSERT_LT(start, end);

    const float focal = float(kMeadowWidth) * 0.5f / std::tan(30.0f * 3.14159265f / 180.0f);
    const float cs = parser->CellSize();
    int clear = 0, fogged = 0;
    for (int y = kMeadowHeight / 2 + 4; y < kMeadowHeight; ++y) {
        // Where the row's ray meets the water of the cell under it (the view
        // is level, so the distance along the ground is the eye depth).
        const float down = (float(y) + 0.5f - float(kMeadowHeight) * 0.5f) / focal;
        auto cellAt = [&](float depth) {
            const float x = eye[0] + depth * std::sin(yaw), z = eye[2] + depth * std::cos(yaw);
            return size_t(int((z - parser->m_gridOrigin[2]) / cs)) * parser->GetGridWidth() +
                   size_t(int((x - parser->m_gridOrigin[0]) / cs));
        };
        auto wetAt = [&](size_t cell) { return cell < parser->m_cells.size() && parser->m_cells[cell].m_water; };
        // First against the lake's level at its middle, then the cell hit.
        const size_t middle = cellAt(std::hypot(path.centre[0] - eye[0], path.centre[2] - eye[2]));
        ASSERT_TRUE(wetAt(middle));
        float depth = (eye[1] - parser->m_waterHeights[middle]) / down;
        const size_t cell = cellAt(depth);
        const bool wet = wetAt(cell);
        if (wet) depth = (eye[1] - parser->m_waterHeights[cell]) / down;
        if (!wet) continue;
        const uint32_t p = frame[size_t(y * kMeadowWidth + kMeadowWidth / 2)];
        int off = 0;
        for (int sh : {0, 8, 16}) off += std::abs(Channel(p, sh) - Channel(fog, sh));
        if (depth < start * 0.97f) {
            EXPECT_GT(off, 60) << "row " << y << ", the water " << depth / 16.0f << " m off, nearer than the fog";
            ++clear;
        } else if (depth > end * 1.03f) {
            EXPECT_LT(off, 30) << "row " << y << ", the water " << depth / 16.0f << " m off, past the fog";
            ++fogged;
        }
    }
    EXPECT_GE(clear, 5) << "rows of water nearer than the fog";
    EXPECT_GE(fogged, 5) << "rows of water past the fog's end";
}

namespace {
// What a level view shows at the true horizon (the boundary between the
// view's two middle rows), in bands of 16 columns: the step of colour
// (the sum of the channel differences) between the rows just over it and
// those just under it, and how many rows under it the ground stays lost in
// the haze (its colour within 30 of the rows just under the horizon). The
// median band of each, so that a tree on the horizon weighs nothing.
struct Horizon {
    int edge = 0, haze = 0;
};
Horizon HorizonOf(const std::vector<uint32_t>& got)
{
    const int middle = kMeadowHeight / 2;
    auto mean = [&](int x0, int y0, int y1, int shift) {
        long sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x0 + 16; ++x) sum += Channel(got[size_t(y * kMeadowWidth + x)], shift);
        return int(sum / (16 * (y1 - y0)));
    };
    auto apart = [&](int x0, int a0, int a1, int b0, int b1) {
        int d = 0;
        for (int s : {0, 8, 16}) d += std::abs(mean(x0, a0, a1, s) - mean(x0, b0, b1, s));
        return d;
    };
    std::vector<int> edges, hazes;
    for (int x = 0; x + 16 <= kMeadowWidth; x += 16) {
        edges.push_back(apart(x, middle - 8, middle - 2, middle + 2, middle + 8));
        int y = middle + 2;
        while (y + 2 < kMeadowHeight && apart(x, y, y + 2, middle + 2, middle + 4) <= 16) ++y;
        hazes.push_back(y - middle);
    }
    std::sort(edges.begin(), edges.end());
    std::sort(hazes.begin(), hazes.end());
    return {edges[edges.size() / 2], hazes[hazes.size() / 2]};
}
}  // namespace

// Flying level over the meadow, a person sees where the ground meets the
// sky and can tell 10 m from 30 m: at 10, 20, 30 and 60 m, the sky just
// over the true horizon differs plainly from the haze of the far ground
// just under it (the haze reached some degrees over the horizon, so that
// ground and sky met well under it), and the haze under the horizon grows
// deeper with the height. At noon and at dusk, in the game's 3D view (75
// degrees), the far plane that of the nearest view distance.
void MeadowFrame::ExpectHorizonsAtEveryHeight(int month, int day, int hour, int minute, const char* name, bool deepens)
{
    const YMapFramePath path(*parser);
    float spot[3];
    path.ActorSpot(40, *parser, spot);
    // Across the level ground beside the lake, the horizon flat.
    const float yaw = std::atan2(path.centre[0] - spot[0], path.centre[2] - spot[2]) - 1.5707963f;
    const float ground = parser->GetGroundHeight(spot[0], spot[2]);
    int lower = 0;
    for (float up : {10.0f, 20.0f, 30.0f, 60.0f}) {
        SCOPED_TRACE(testing::Message() << name << " " << up << " m");
        parser->SetClock(2001, month, day, hour, minute, 0);
        for (YD3D6CloudPlane& cloud : parser->m_clouds) cloud.uOffset = cloud.vOffset = 0.0f;
        LookFrom(spot[0], ground + up * 16.0f, spot[2], 0.0f, yaw, 75.0f, float(parser->m_popUpDistance));
        DrawFrame();
        if (up == 20.0f) Save(std::string("meadow_horizon_") + name + ".bmp");
        const Horizon seen = HorizonOf(Pixels());
        EXPECT_GE(seen.edge, 30) << "sky against haze at the horizon";
        if (deepens) {
            EXPECT_GT(seen.haze, lower) << "the haze under the horizon deepens with the height";
        }
        lower = seen.haze;
    }
}

TEST_F(MeadowFrame, TheGroundMeetsTheSkyAtTheHorizonAtEveryHeight)
{
    YMapFramePath::SessionLights(*parser);
    // The low sun's glare would wash the view: the ground and sky alone are looked at.
    parser->m_glareScales[0] = 0.0f;
    ExpectHorizonsAtEveryHeight(6, 21, 12, 0, "noon", true);
    ExpectHorizonsAtEveryHeight(6, 21, 19, 30, "dusk", true);
}

// In a December snow storm the light falls to the snow's floors (0.3 in
// each colour, 0 for the fourth factor): the overcast still leaves the
// horizon, at noon and at 17:30, after sunset, when the dim snow can no
// longer be told from the haze.
TEST_F(MeadowWinter, TheGroundMeetsTheSkyAtTheHorizonInASnowStorm)
{
    YMapFramePath::SessionLights(*parser);
    parser->m_glareScales[0] = 0.0f;
    const float snow[4] = {0.3f, 0.3f, 0.3f, 0.0f};
    for (int i = 0; i < 4; ++i) parser->GetEnvironmentLight()[i] = snow[i];
    ExpectHorizonsAtEveryHeight(12, 21, 12, 0, "snow_noon", true);
    ExpectHorizonsAtEveryHeight(12, 21, 17, 30, "snow", false);
}

namespace {
bool IsGrass(uint32_t p) { return Channel(p, 8) > Channel(p, 16) + 20 && Channel(p, 8) > Channel(p, 0) + 20; }
bool IsSand(uint32_t p) { return Channel(p, 16) > 150 && Channel(p, 16) > Channel(p, 0) + 40; }
int Level(const std::vector<uint32_t>& got, int x, int y)
{
    const uint32_t p = got[size_t(y * kMeadowWidth + x)];
    return Channel(p, 0) + Channel(p, 8) + Channel(p, 16);
}
// The grass pixels of a frame from `skip` to `reach` rows under the lowest
// sand pixel of their column, with grass 4 pixels right and down too: the
// shore's band of grass as the eye meets it, past the sand's ragged edge.
std::vector<bool> GrassUnderTheSand(const std::vector<uint32_t>& got, int skip, int reach)
{
    std::vector<bool> band(got.size(), false);
    for (int x = 0; x + 8 <= kMeadowWidth; ++x) {
        int from = kMeadowHeight - 1;
        while (from > 0 && !IsSand(got[size_t(from * kMeadowWidth + x)])) --from;
        if (from == 0) continue;
        for (int y = from + skip; y < std::min(kMeadowHeight - 8, from + reach); ++y) {
            const size_t i = size_t(y * kMeadowWidth + x);
            band[i] = IsGrass(got[i]) && IsGrass(got[i + 4]) && IsGrass(got[i + 4 * kMeadowWidth]);
        }
    }
    return band;
}
// Over the band, the mean step of level between boxes of 4 by 4 pixels 4
// apart, right (first) and down (second): the texture's grain, not the
// device's dither.
std::pair<double, double> GrainSteps(const std::vector<uint32_t>& got, const std::vector<bool>& band)
{
    auto box = [&](int x, int y) {
        int sum = 0;
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx) sum += Level(got, x + dx, y + dy);
        return sum / 16.0;
    };
    double right = 0, down = 0;
    long n = 0;
    for (int y = 0; y < kMeadowHeight; ++y)
        for (int x = 0; x < kMeadowWidth; ++x)
            if (band[size_t(y * kMeadowWidth + x)]) {
                right += std::fabs(box(x + 4, y) - box(x, y));
                down += std::fabs(box(x, y + 4) - box(x, y));
                ++n;
            }
    return n ? std::make_pair(right / double(n), down / double(n)) : std::make_pair(0.0, 0.0);
}
}  // namespace

// The grass beside the lake's sand is the plain's grass: from 6 m over the
// land south-west of the lake, 30 m out from the water, looking toward it
// at a slant, the grass in front of the sand shows the grain of the
// plain's grass at the same pixels, seen the same way from 120 m out, along
// the shore and across it. The shore's grass was stretched into streaks
// along the shore, its grain half as coarse again from row to row.
TEST_F(MeadowFrame, TheGrassBesideTheShoreIsThePlainsGrass)
{
    YMapFramePath::SessionLights(*parser);
    parser->SetClock(2001, 6, 21, 12, 0, 0);
    for (YD3D6CloudPlane& cloud : parser->m_clouds) cloud.uOffset = cloud.vOffset = 0.0f;
    const YMapFramePath path(*parser);
    const float metre = 16.0f;
    const float heading = -0.70710678f;
    // Out from the lake's middle to the south-west until the ground stands
    // above the water.
    float x = path.centre[0], z = path.centre[2];
    while (parser->GetGroundHeight(x, z) < 0.0f && std::hypot(x - path.centre[0], z - path.centre[2]) < 400.0f * metre)
        x += heading * 0.5f * metre, z += heading * 0.5f * metre;
    std::vector<uint32_t> frames[2];
    for (int i = 0; i < 2; ++i) {
        const float out = (i == 0 ? 30.0f : 120.0f) * metre;
        const float ex = x + heading * out, ez = z + heading * out;
        LookFrom(ex, parser->GetGroundHeight(ex, ez) + 6.0f * metre, ez, -0.35f, 0.78539816f, 75.0f,
                 float(parser->m_popUpDistance));
        DrawFrame();
        Save(i == 0 ? "meadow_shore_grass.bmp" : "meadow_plain_grass.bmp");
        frames[i] = Pixels();
    }
    const std::vector<bool> band = GrassUnderTheSand(frames[0], 10, 60);
    const long pixels = std::count(band.begin(), band.end(), true);
    ASSERT_GT(pixels, kMeadowWidth * 20) << "grass in front of the sand";
    const std::pair<double, double> shore = GrainSteps(frames[0], band), plain = GrainSteps(frames[1], band);
    ASSERT_GT(plain.first, 2.0) << "the plain's grain";
    for (const double ratio : {shore.first / plain.first, shore.second / plain.second}) {
        EXPECT_GT(ratio, 0.7) << "along the shore " << shore.first << " against " << plain.first << ", across it "
                              << shore.second << " against " << plain.second;
        EXPECT_LT(ratio, 1.25) << "along the shore " << shore.first << " against " << plain.first << ", across it "
                               << shore.second << " against " << plain.second;
    }
}

// At night in rain the player's own plane stands out against the sky: seen
// from the chase eye (2 m behind, level with it) at 23:30, with the light
// at rain's floors (0.3, 0.3, 0.4, and 0 for the fourth factor), the
// plane's pixels are on the average at least twice as bright as the sky
// over the top third of the view, as on a clear night; the overcast's
// veil in the haze's own colour left the sky nearly as bright as the plane.
TEST_F(MeadowFrame, ARainyNightShowsTheOwnPlaneAgainstTheSky)
{
    parser->m_glareScales[0] = 0.0f;
    const float clear[4] = {1.0f, 1.0f, 1.0f, 1.0f}, rain[4] = {0.3f, 0.3f, 0.4f, 0.0f};
    for (const float* light : {clear, rain}) {
        SCOPED_TRACE(light == rain ? "rain" : "clear");
        for (int i = 0; i < 4; ++i) parser->GetEnvironmentLight()[i] = light[i];
        const PlaneShot shot =
            ShootPlane("p40plane", 0.2f, 2.0f, 0.0f, light == rain ? "meadow_rainy_night_plane.bmp" : nullptr, 0.0f, 23, 30);
        long plane = 0, sky = 0, planePixels = 0, skyPixels = 0;
        for (size_t i = 0; i < shot.with.size(); ++i) {
            const uint32_t p = shot.with[i];
            const int level = (Channel(p, 0) + Channel(p, 8) + Channel(p, 16)) / 3;
            if (shot.plane[i]) plane += level, ++planePixels;
            else if (int(i) / kMeadowWidth < kMeadowHeight / 3) sky += level, ++skyPixels;
        }
        ASSERT_GT(planePixels, kMeadowWidth * kMeadowHeight / 100);
        ASSERT_GT(skyPixels, 0);
        EXPECT_GE(plane * skyPixels, 2 * sky * planePixels)
            << "plane " << plane / planePixels << " against the sky " << sky / skyPixels;
    }
}
