// The sky stage: periods by the time of day, the sky boxes and their blend,
// the period's fog, the sun and moon squares and the cloud layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "FrameFixture.h"
#include "assets3d/YD3D6Lock.h"
#include "renderer/YD3D6TextureItem.h"

namespace {
// 28 (fog enable) is the value the recorded SetRenderState strings are matched against.
const int kFogEnable = D3DRENDERSTATE_FOGENABLE, kFogColour = D3DRENDERSTATE_FOGCOLOR,
          kFogStart = D3DRENDERSTATE_FOGSTART, kFogEnd = D3DRENDERSTATE_FOGEND;

class Sky : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_EQ(1, MakeDevice());
        MapSession(8);
        parser->SetViewRects(0, 0, 64, 48, 0, 0, 64, 48);
        Camera(40.0f, 20.0f, -30.0f, 0.2f, 0.3f);
        // A sky word of 1 turns the sky stage on; 0 reduces it to a background clear.
        parser->m_mapSettings[YD3D6Parser::kSkyWord] = 1;
        parser->m_fogOn = 1;
    }
    // A period from start to end (minutes) with its fog.
    void Period(int32_t start, int32_t end, uint8_t grey, float fogNear, float fogFar)
    {
        YD3D6SkyPeriod p;
        p.start = start, p.end = end;
        // Every face of every period shares the fixture's one lock.
        for (YD3D6Lock*& face : p.faces) face = &lock;
        // The grey level becomes all three fog channels, so 90 shows up as fog colour 0x005A5A5A.
        p.fog[0] = p.fog[1] = p.fog[2] = grey;
        p.fogNear = fogNear, p.fogFar = fogFar;
        p.valid = 1;
        parser->m_backgrounds.push_back(p);
    }
    // Periods are in minutes since midnight, so At(5, 30) is minute 330.
    void At(int hour, int minute, int second = 0) { parser->SetClock(2026, 6, 15, hour, minute, second); }
    DWORD State(int state)
    {
        DWORD v = 0;
        // The state is read back from the device after rendering, which shows the final value of
        // each fog state.
        parser->GetRaster()->GetDevice()->GetRenderState(D3DRENDERSTATETYPE(state), &v);
        return v;
    }
    std::vector<std::string> FogEnables() const { return recorder->Only("SetRenderState " + std::to_string(kFogEnable) + " "); }
    int16_t AddTexture()
    {
        YD3D6TextureItem* item = new YD3D6TextureItem;
        item->m_lock = new YD3D6Lock;
        parser->m_textures.push_back(item);
        return int16_t(parser->m_textures.size() - 1);
    }
    YD3D6Lock lock;
};
}  // namespace

TEST_F(Sky, PeriodsAndBlendFollowTheClock)
{
    // night 0:00-6:00, dawn 5:00-8:00, day 7:00-18:00, dusk 17:00-21:40.
    Period(0, 360, 10, 100, 200);
    // Each start lies before the previous period's end, giving overlaps of 300 to 360, 420 to 480
    // and 1020 to 1080.
    Period(300, 480, 20, 100, 200);
    Period(420, 1080, 30, 100, 200);
    Period(1020, 1300, 40, 100, 200);
    struct Case {
        const char* what;
        int hour, minute;
        int32_t first, second;
        int blend;
    } cases[] = {
        {"02:00 in the night only", 2, 0, 0, 0, 0},
        {"05:00 the overlap starts: weight 0", 5, 0, 0, 1, 0},
        {"05:30 halfway through the overlap", 5, 30, 0, 1, 127},
        {"06:00 the night's end: full weight", 6, 0, 0, 1, 255},
        {"12:00 the day alone", 12, 0, 2, 2, 0},
        {"17:30 day into dusk", 17, 30, 2, 3, 127},
        {"23:00 in no period: period 0", 23, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        At(c.hour, c.minute);
        uint8_t blend = 99;
        // The -5 and 99 starting values show that the call really writes both outputs.
        int32_t pair[2] = {-5, -5};
        parser->FindTimeOfDayPeriods(&blend, pair);
        EXPECT_EQ(c.first, pair[0]);
        EXPECT_EQ(c.second, pair[1]);
        EXPECT_EQ(c.blend, blend);
    }
}

TEST_F(Sky, AnEndNotAfterTheNextStartGivesNoBlend)
{
    Period(0, 600, 10, 100, 200);
    // The first end equals the second start, so there is no overlap. The pair is (0, 1) with
    // weight 0, and only one box of five strips is drawn.
    Period(600, 900, 20, 100, 200);
    At(10, 0);
    uint8_t blend = 99;
    int32_t pair[2];
    parser->FindTimeOfDayPeriods(&blend, pair);
    EXPECT_EQ(0, pair[0]);
    EXPECT_EQ(1, pair[1]);
    EXPECT_EQ(0, blend);
    Record();
    parser->ForgetCachedStates();
    parser->RenderSky();
    // Each face is one strip (primitive type 5) of 4 vertices.
    EXPECT_EQ(5u, recorder->Count("DrawPrimitive 5 4"));
}

TEST_F(Sky, OnePeriodGivesOneOpaqueBoxInFaceOrderAndItsFog)
{
    Period(0, 1440, 90, 300.0f, 900.0f);
    // The fog start sent to the device is scaled: 0.5 * 300 = 150, while the end stays 900.
    // m_fogRange keeps the unscaled 300 and 900.
    parser->m_fogStartFactor = 0.5f;
    parser->m_lightTint[0] = parser->m_lightTint[1] = parser->m_lightTint[2] = 1.0f;
    At(12, 0);
    Record();
    parser->ForgetCachedStates();
    parser->RenderSky();
    // A drawn sky replaces the background clear.
    EXPECT_EQ(0u, recorder->Count("Clear"));
    ASSERT_EQ(5u, recorder->Count("DrawPrimitive 5 4"));
    ASSERT_EQ(5u, recorder->drawn.size());
    const float r = 0.5f * 1000.0f;
    // The second corner tells the faces apart: top, front, right, back, left.
    const float second[5][3] = {{r, r, r}, {-r, -r, r}, {r, -r, r}, {r, -r, -r}, {-r, -r, -r}};
    for (size_t f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(4u, recorder->drawn[f].size());
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(second[f][k], recorder->drawn[f][1].position[k]);
        // A lone box is fully opaque, with alpha 0xFF on every vertex.
        for (const auto& v : recorder->drawn[f]) EXPECT_EQ(0xFFu, v.diffuse >> 24);
    }
    // Fog off for the sky, on afterwards with the period's values.
    const std::vector<std::string> enables = FogEnables();
    ASSERT_GE(enables.size(), 2u);
    EXPECT_EQ("SetRenderState 28 0", enables.front());
    EXPECT_EQ("SetRenderState 28 1", enables.back());
    EXPECT_EQ(0x005A5A5Au, State(kFogColour));
    EXPECT_EQ(YD3D6Parser::FloatBits(150.0f), State(kFogStart));
    EXPECT_EQ(YD3D6Parser::FloatBits(900.0f), State(kFogEnd));
    EXPECT_EQ(300.0f, parser->m_fogRange[0]);
    EXPECT_EQ(900.0f, parser->m_fogRange[1]);
}

TEST_F(Sky, InTheOverlapTheSecondBoxIsBlendedOverTheFirstAndTheFogFollows)
{
    Period(0, 360, 0, 100.0f, 1000.0f);
    Period(300, 480, 200, 300.0f, 2000.0f);
    At(5, 30);  // blend 127
    Record();
    parser->ForgetCachedStates();
    parser->RenderSky();
    ASSERT_EQ(10u, recorder->drawn.size());
    for (size_t f = 0; f < 10; ++f)
        for (const auto& v : recorder->drawn[f]) EXPECT_EQ(f < 5 ? 0xFFu : 127u, v.diffuse >> 24) << f;
    // The fog moves from the first period toward the second by w = 127 / 255: grey int(200w) = 99,
    // start 100 + 200w and end 1000 + 1000w.
    const float w = 127.0f / 255.0f;
    const uint32_t grey = uint32_t(int32_t(200.0f * w));
    EXPECT_EQ((grey << 16) | (grey << 8) | grey, State(kFogColour));
    EXPECT_EQ(YD3D6Parser::FloatBits(100.0f + 200.0f * w), State(kFogStart));
    EXPECT_EQ(YD3D6Parser::FloatBits(1000.0f + 1000.0f * w), State(kFogEnd));
    // The blended faces go over with source alpha.
    EXPECT_EQ(D3DBLEND_SRCALPHA, State(D3DRENDERSTATE_SRCBLEND));
    EXPECT_EQ(D3DBLEND_INVSRCALPHA, State(D3DRENDERSTATE_DESTBLEND));
}

TEST_F(Sky, SkyOffOrNoPeriodsOnlyClearsTheBackground)
{
    struct Case {
        const char* what;
        int sky;
        bool periods;
    } cases[] = {{"sky off", 0, true}, {"no periods", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parser->m_backgrounds.clear();
        if (c.periods) Period(0, 1440, 90, 300.0f, 900.0f);
        parser->m_mapSettings[YD3D6Parser::kSkyWord] = c.sky;
        Record();
        parser->RenderSky();
        EXPECT_EQ(1u, recorder->Count("Clear target"));
        EXPECT_EQ(0u, recorder->Count("DrawPrimitive"));
        EXPECT_EQ(0u, recorder->Count("DrawIndexedPrimitive"));
        // With no sky drawn, fog enable is never touched.
        EXPECT_EQ(0u, FogEnables().size());
    }
}

TEST_F(Sky, TheCameraAndViewComeBack)
{
    Period(0, 1440, 90, 300.0f, 900.0f);
    At(12, 0);
    IDirect3DDevice7* device = parser->GetRaster()->GetDevice();
    D3DMATRIX before, after;
    parser->ApplyView();
    device->GetTransform(D3DTRANSFORMSTATE_VIEW, &before);
    parser->RenderSky();
    device->GetTransform(D3DTRANSFORMSTATE_VIEW, &after);
    // RenderSky gives back the view transform it had set up for the sky.
    EXPECT_EQ(0, memcmp(&before, &after, sizeof before));
    float x, y, z;
    parser->GetCameraPosition(&x, &y, &z);
    EXPECT_EQ(40.0f, x);
    EXPECT_EQ(-30.0f, z);
}

TEST_F(Sky, ANightFadingObjectFadesByTheTimeOfDay)
{
    YFlareElement e;
    e.m_flags = YFlareElement::kFlagShown | YFlareElement::kFlagMoon;
    YD3D6CelestialObject moon(e);
    // The moon flag alone makes the alpha follow the time of day; the sun, without it, stays at
    // 255 in every case.
    moon.m_flags = e.m_flags;
    YD3D6CelestialObject sun(e);
    sun.m_flags = YFlareElement::kFlagShown;
    struct Case {
        const char* what;
        uint32_t seconds;
        int moonAlpha;
    } cases[] = {{"03:00", 10800, 127}, {"06:00", 21600, 0}, {"12:00", 43200, 0},
                 {"15:00", 54000, 127}, {"19:00", 68400, 255}, {"00:00", 0, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moon.m_current.m_timeKey = sun.m_current.m_timeKey = c.seconds;
        EXPECT_EQ(c.moonAlpha, YD3D6Parser::CelestialAlpha(moon));
        EXPECT_EQ(255, YD3D6Parser::CelestialAlpha(sun));
    }
}

TEST_F(Sky, CelestialSquaresStandWhereTheLightComesFromAtHalfSizeWhenFading)
{
    Period(0, 1440, 90, 300.0f, 900.0f);
    const int16_t image = AddTexture();
    YFlareElement e;
    e.m_kind = 2;
    // The light points straight up, so the square lies flat at the top of the box, at y = 500.
    e.m_direction[0] = 0.0f, e.m_direction[1] = 1.0f, e.m_direction[2] = 0.0f;
    e.m_valuesA[0] = 1.0f, e.m_valuesA[1] = 0.5f, e.m_valuesA[2] = 0.0f;
    e.m_flags = YFlareElement::kFlagShown | YFlareElement::kFlagMoon;
    const uint16_t images[1] = {uint16_t(image)};
    e.m_indexCount = 1;
    e.m_indices = images;
    parser->InsertFlareElement(-1, &e);
    At(3, 0);
    parser->UpdateDayLights();  // the current element at 03:00
    Record();
    parser->RenderSky();
    // Five faces, then the moon's square.
    ASSERT_EQ(6u, recorder->drawn.size());
    const auto& square = recorder->drawn[5];
    ASSERT_EQ(4u, square.size());
    const float r = 500.0f;
    for (const auto& v : square) {
        EXPECT_NEAR(r, v.position[1], 1e-3);
        EXPECT_NEAR(32.0f, std::fabs(v.position[0]), 0.01);
        EXPECT_NEAR(32.0f, std::fabs(v.position[2]), 0.01);
        // The colour is valuesA (1, 0.5, 0) as FF, 7F, 00, under alpha 0x7F from the 03:00 fade.
        EXPECT_EQ(0x7FFF7F00u, v.diffuse);
    }
    // No image: nothing drawn.
    parser->GetCelestialObject(0)->m_currentImage = YD3D6CelestialObject::kNoImage;
    Record();
    parser->DrawCelestialObjects(r);
    EXPECT_EQ(0u, recorder->Count("DrawPrimitive"));
}

TEST_F(Sky, CloudLayersDrawSeventeenVerticesAndDriftEveryFrame)
{
    Period(0, 1440, 90, 300.0f, 900.0f);
    YD3D6CloudPlane cloud;
    cloud.speed = 2.0f;
    cloud.texture = uint16_t(AddTexture());
    cloud.uScale = 3.0f, cloud.vScale = 4.0f, cloud.height = 20.0f;
    parser->m_clouds.push_back(cloud);
    // The second plane has no texture; it must neither draw nor drift, so only one 17-vertex draw
    // is expected.
    YD3D6CloudPlane none = cloud;
    none.texture = YD3D6CloudPlane::kNoTexture;
    parser->m_clouds.push_back(none);
    At(12, 0);
    std::vector<RecordingDevice::KeptVertex> frames[2];
    for (auto& frame : frames) {
        Record();
        parser->RenderSky();
        // A triangle list (4) of 17 vertices and 72 indices, which is 24 triangles.
        ASSERT_EQ(1u, recorder->Count("DrawIndexedPrimitive 4 17 72"));
        frame = recorder->drawn.back();
        ASSERT_EQ(17u, frame.size());
    }
    const float r = 500.0f;
    for (const auto& v : frames[0]) EXPECT_FLOAT_EQ(r * 0.2f, v.position[1]);
    // Alpha falls from 0xFF at the centre through 0x80 to 0 outward, so the disc fades toward its
    // edge.
    EXPECT_EQ(0xFFFFFFFFu, frames[0][0].diffuse);
    EXPECT_EQ(0x80FFFFFFu, frames[0][1].diffuse);
    EXPECT_EQ(0x00FFFFFFu, frames[0][2].diffuse);
    EXPECT_FLOAT_EQ(r, frames[0][6].position[0]);
    // The centre's u: 3 x 0.5 + offset; the offset grows by 0.02 a frame.
    EXPECT_FLOAT_EQ(1.5f, frames[0][0].u);
    EXPECT_FLOAT_EQ(1.52f, frames[1][0].u);
    EXPECT_FLOAT_EQ(2.0f + 0.03f, frames[1][0].v);
    EXPECT_FLOAT_EQ(0.04f, parser->m_clouds[0].uOffset);
    EXPECT_FLOAT_EQ(0.0f, parser->m_clouds[1].uOffset);
    // Every index names a vertex of the disc; each triangle is used once.
    for (uint16_t i : YD3D6Parser::kCloudIndices) EXPECT_LT(i, 17);
}

// A storm's overcast (the weather's fourth factor falling from 1 to 0)
// leaves the period's haze as it is, its range and its colour, and closes a
// veil darker than the haze over the sky above the horizon only, as thick
// as the overcast: below the horizon the haze of the far ground shows, so
// that a line of light still parts it from the cloud deck.
TEST_F(Sky, AnOvercastKeepsThePeriodsHazeAndVeilsTheSkyAboveTheHorizon)
{
    Period(0, 1440, 0, 300.0f, 900.0f);
    const uint8_t dusk[3] = {200, 110, 80};
    // The dusk colour 200, 110, 80 is what the device fog colour must stay as: 0x00C86E50.
    memcpy(parser->m_backgrounds.back().fog, dusk, sizeof dusk);
    parser->m_lightTint[0] = parser->m_lightTint[1] = parser->m_lightTint[2] = 1.0f;
    for (const float cover : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(cover);
        float* light = parser->GetEnvironmentLight();
        light[0] = light[1] = light[2] = 1.0f;
        // The fourth light factor is 1 - cover, so cover 0.5 gives a veil of alpha 127.
        light[3] = 1.0f - cover;
        At(19, 45);
        parser->ForgetCachedStates();
        Record();
        parser->RenderSky();
        EXPECT_EQ(0x00C86E50u, State(kFogColour));
        EXPECT_EQ(300.0f, parser->m_fogRange[0]);
        EXPECT_EQ(900.0f, parser->m_fogRange[1]);
        // With no cover, no veil is drawn after the five faces.
        ASSERT_EQ(cover > 0.0f ? 10u : 5u, recorder->drawn.size()) << "the five faces, then the veil's";
        for (size_t face = 5; face < recorder->drawn.size(); ++face)
            for (const auto& v : recorder->drawn[face]) {
                EXPECT_GE(v.position[1], 0.0f) << "the veil stops at the horizon";
                EXPECT_EQ(uint32_t(cover * 255.0f), v.diffuse >> 24);
                // The veil is three quarters of the haze: 150, 82, 60 (0x96523C) from 200, 110,
                // 80.
                EXPECT_EQ(0x0096523Cu, v.diffuse & 0x00FFFFFFu) << std::hex << v.diffuse;
            }
    }
}

// The weather's light factors darken the sky box's vertex colour channel by
// channel, as they darken the day lights.
TEST_F(Sky, TheWeatherLightDarkensTheSkyBox)
{
    struct Case {
        uint8_t haze;
        float light[3];
        uint32_t colour;
    } cases[] = {
        // A bright haze takes the factors as they are, down to the clear
        // night's light (0.2 of full).
        {255, {1.0f, 1.0f, 1.0f}, 0x00FFFFFFu},
        {255, {0.5f, 1.0f, 0.25f}, 0x007FFF3Fu},
        {255, {0.0f, 0.0f, 0.0f}, 0x00333333u},
        // A dimmer one no further than that light: 0.2 / (90 / 255).
        {90, {0.25f, 0.25f, 0.25f}, 0x00909090u},
        // A clear night's haze, under it, is left as it is.
        {30, {0.3f, 0.3f, 0.4f}, 0x00FFFFFFu},
    };
    for (const Case& c : cases) {
        parser->m_backgrounds.clear();
        Period(0, 1440, c.haze, 300.0f, 900.0f);
        parser->m_lightTint[0] = parser->m_lightTint[1] = parser->m_lightTint[2] = 1.0f;
        for (int i = 0; i < 3; ++i) parser->GetEnvironmentLight()[i] = c.light[i];
        At(12, 0);
        Record();
        parser->RenderSky();
        ASSERT_EQ(5u, recorder->drawn.size());
        for (const auto& face : recorder->drawn)
            for (const auto& v : face) EXPECT_EQ(0xFF000000u | c.colour, v.diffuse) << std::hex << c.colour;
    }
}
