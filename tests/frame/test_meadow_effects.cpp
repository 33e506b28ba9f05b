// Pixel probes of the last frame stages on the sample map "Meadow": the
// sun's glare, the overlay, a camera-space model and a splat on the barn;
// and the model viewer's plane on the sample data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "FrameFixture.h"
#include "SampleCatalog.h"
#include "ScratchFolder.h"
#include "assets3d/YD3D6Lock.h"
#include "assets3d/YSMDecal.h"
#include "assets3d/YSMHandle.h"
#include "engine/YGameObjects.h"
#include "foundation/SaveDCBitmap.h"
#include "tools/map_frame/YMapFramePath.h"
#include "world/YRenderInstance.h"

#if defined(RCV_DATA_DIR)
namespace {
// The target size; Changed and Pixels index rows kWidth pixels long.
const int kWidth = 320, kHeight = 240;

// Pixels that differ by more than 24 in a channel, in the box.
int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0 = 0, int y0 = 0,
            int x1 = kWidth, int y1 = kHeight)
{
    int n = 0;
    // The box is clipped to the image, so callers can pass boxes around the centre without bounds
    // checks; a pixel counts once if any one channel differs by more than 24.
    for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) {
            const uint32_t p = a[size_t(y * kWidth + x)], q = b[size_t(y * kWidth + x)];
            bool off = false;
            for (int s : {0, 8, 16}) off = off || std::abs(Channel(p, s) - Channel(q, s)) > 24;
            n += off;
        }
    return n;
}

// Shift 16 gives red and 8 green in Pixels' 0xRRGGBB words.
double Mean(const std::vector<uint32_t>& pixels, int shift)
{
    double sum = 0.0;
    for (uint32_t p : pixels) sum += Channel(p, shift);
    return sum / double(pixels.size());
}

// The session is not mapped in SetUp: the map tests call MapSession, while the viewer test starts
// its own session kind on the same device.
class MeadowEffects : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        catalog.reset(new SampleCatalog(RCV_DATA_DIR));
        ASSERT_EQ(1, MakeDevice(kWidth, kHeight));
    }
    void MapSession()
    {
        // Meadow is started at kind 2; only level 0 gets the session description, and each level
        // must answer 1. The glare tests need the flare texture loaded, and the clock is set to
        // midday.
        YSessionDesc session;
        session.m_mapPath = RCV_DATA_DIR "/maps/Meadow.zon";
        YMapFramePath::SessionWords(session.m_parameters);
        for (int level = 0; level < parser->GetInitLevelCount(2); ++level)
            ASSERT_EQ(1, parser->InitSession(2, level == 0 ? &session : nullptr, level)) << level;
        ASSERT_GE(parser->m_flareTexture, 0);
        parser->SetClock(2001, 3, 15, 12, 0, 0);
    }
    void TearDown() override
    {
        m_pictures.KeepWhenAsked("");
        parser.reset();
        catalog.reset();
        FrameTest::TearDown();
    }
    std::vector<uint32_t> Pixels()
    {
        // The back surface is 5-6-5; each field is widened to 8 bits, red by x 255 / 31 and green
        // by x 255 / 63, so green 32 becomes 129, then packed as 0xRRGGBB.
        std::vector<uint32_t> out;
        for (uint32_t p : Read(back))
            out.push_back(((p >> 11) & 31) * 255 / 31 << 16 | ((p >> 5) & 63) * 255 / 63 << 8 | (p & 31) * 255 / 31);
        return out;
    }
    // Writes the back surface as a picture to look at, into the test's own
    // folder (kept with RCV_KEEP_TEST_DIR).
    void Save(const char* name)
    {
        HDC dc = nullptr;
        ASSERT_EQ(DD_OK, back.GetSurface()->GetDC(&dc));
        {
            CFile file((m_pictures / name).c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            RECT all = {0, 0, kWidth, kHeight};
            SaveDCBitmap(&file, dc, all);
            file.Close();
        }
        // The DC is released only after the inner scope has closed the bitmap file.
        back.GetSurface()->ReleaseDC(dc);
    }
    // A map frame from the eye with pitch and yaw.
    std::vector<uint32_t> Frame(const float* eye, float pitch, float yaw, const char* file)
    {
        // Every frame resets the camera, the full-target view rects and a 60-degree projection
        // from 16 to the map's pop-up distance, and clears to the map's clear colour made opaque,
        // so frames taken one after another start alike.
        parser->SetCameraPosition(eye[0], eye[1], eye[2]);
        parser->SetCameraAngles(pitch, yaw, 0.0f);
        parser->SetViewRects(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
        parser->SetProjection(60.0f, 60.0f, 16.0f, float(parser->m_popUpDistance));
        parser->ApplyView();
        parser->GetRaster()->ClearTarget(0xFF000000u | parser->m_clearColour);
        parser->BeginFrame();
        parser->RenderFrame();
        parser->EndFrame();
        Save(file);
        return Pixels();
    }
    // The sun's direction at the clock.
    void Sun(float out[3])
    {
        // The sources are moved to the current clock first; the direction of the last object of
        // kind 1 is copied as three floats, and out is left as given if there is none.
        parser->UpdateDayLights();
        for (int i = 0; i < parser->GetFlareSourceCount(); ++i)
            if (parser->GetCelestialObject(i)->m_kind == 1) memcpy(out, parser->GetCelestialObject(i)->m_current.m_direction, 12);
    }
    void Eye(float out[3])
    {
        const YMapFramePath path(*parser);
        memcpy(out, path.centre, sizeof path.centre);
        // 400 units above the centre that YMapFramePath finds for the map.
        out[1] += 400.0f;
    }
    std::unique_ptr<SampleCatalog> catalog;
    ScratchFolder m_pictures;
};

// The enumerator is a plain function with only the cursor to go on, so the model it hands out
// lives in this global. A cursor of 0 gets the model and is set to 1; the next call sets -1 and
// answers null, ending the walk.
YRenderInstance g_cameraModel;
void* CameraModel(int* cursor)
{
    if (*cursor != 0) {
        *cursor = -1;
        return nullptr;
    }
    *cursor = 1;
    return &g_cameraModel;
}
}  // namespace

TEST_F(MeadowEffects, TheGlareWashesTheViewFacingTheSunAndNotFacingAway)
{
    MapSession();
    float sun[3] = {0, 0, 0}, eye[3];
    Sun(sun);
    ASSERT_GT(sun[1], 0.3f) << "noon";
    Eye(eye);
    // Pitch is the arcsine of the sun's height and yaw the angle from its x and z, so the view
    // looks straight at the sun.
    const float pitch = std::asin(sun[1]), yaw = std::atan2(sun[0], sun[2]);
    const std::vector<uint32_t> glare = Frame(eye, pitch, yaw, "meadow_glare.bmp");
    const int16_t flare = parser->m_flareTexture;
    // A flare texture of -1 skips the glare stage, so this frame is the same view without glare;
    // the texture is put back after.
    parser->m_flareTexture = -1;
    const std::vector<uint32_t> plain = Frame(eye, pitch, yaw, "meadow_no_glare.bmp");
    parser->m_flareTexture = flare;
    // The whole view brighter, the sun's warm white over the sky.
    EXPECT_GT(Changed(glare, plain), kWidth * kHeight * 9 / 10);
    EXPECT_GT(Mean(glare, 16), Mean(plain, 16) + 40.0);
    // Facing away nothing shows.
    const std::vector<uint32_t> away = Frame(eye, -0.2f, yaw + 3.14159265f, "meadow_glare_away.bmp");
    parser->m_flareTexture = -1;
    const std::vector<uint32_t> awayPlain = Frame(eye, -0.2f, yaw + 3.14159265f, "meadow_glare_away_plain.bmp");
    parser->m_flareTexture = flare;
    EXPECT_EQ(0, Changed(away, awayPlain));
}

// Early on a clear morning and late in the afternoon, looking toward the
// low sun over the lake and its shore: the glare brightens the view but
// leaves the water and the land their colours, not washed grey.
TEST_F(MeadowEffects, ALowSunsGlareLeavesTheGroundItsColour)
{
    MapSession();
    float eye[3];
    Eye(eye);
    // At hours 7 and 17 the sun must stand between 0.1 and 0.5 in height. The colourfulness of the
    // lower half, the mean gap between each pixel's strongest and weakest channel, must keep over
    // 60 percent of its glare-free value.
    for (int hour : {7, 17}) {
        SCOPED_TRACE(hour);
        parser->SetClock(2001, 6, 21, hour, 0, 0);
        float sun[3] = {0, 0, 0};
        Sun(sun);
        ASSERT_GT(sun[1], 0.1f) << "the sun up";
        ASSERT_LT(sun[1], 0.5f) << "and low";
        const float yaw = std::atan2(sun[0], sun[2]);
        const std::vector<uint32_t> glare = Frame(eye, -0.15f, yaw, "meadow_low_glare.bmp");
        const int16_t flare = parser->m_flareTexture;
        parser->m_flareTexture = -1;
        const std::vector<uint32_t> plain = Frame(eye, -0.15f, yaw, "meadow_low_no_glare.bmp");
        parser->m_flareTexture = flare;
        // The colour of the land and water in the lower half of the view:
        // its strongest channel over its weakest.
        auto colour = [](const std::vector<uint32_t>& pixels) {
            double sum = 0.0;
            // Pixels are stored row by row from the top, so the second half of the vector is the
            // lower half of the view.
            for (size_t i = pixels.size() / 2; i < pixels.size(); ++i) {
                const int c[3] = {Channel(pixels[i], 0), Channel(pixels[i], 8), Channel(pixels[i], 16)};
                sum += std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
            }
            return sum / double(pixels.size() - pixels.size() / 2);
        };
        EXPECT_GT(Changed(glare, plain), 0) << "the glare shows";
        EXPECT_GT(colour(glare), 0.6 * colour(plain));
    }
}

TEST_F(MeadowEffects, AnOverlayFrameIsTinted)
{
    MapSession();
    float eye[3];
    Eye(eye);
    const std::vector<uint32_t> plain = Frame(eye, -0.3f, 0.0f, "meadow_no_overlay.bmp");
    // The pushed wash lasts one frame: red at alpha 0.5 raises mean red by over 60 and lowers
    // green by over 40, the alpha reads back 0 afterwards, and the next frame matches the plain
    // one.
    parser->PushOverlayColor(1, 1.0f, 0.0f, 0.0f, 0.5f);
    const std::vector<uint32_t> red = Frame(eye, -0.3f, 0.0f, "meadow_overlay.bmp");
    EXPECT_GT(Mean(red, 16), Mean(plain, 16) + 60.0);
    EXPECT_LT(Mean(red, 8), Mean(plain, 8) - 40.0);
    float a, b, c, d;
    parser->GetOverlayColor(&a, &b, &c, &d);
    EXPECT_EQ(0.0f, d) << "popped after its frame";
    const std::vector<uint32_t> after = Frame(eye, -0.3f, 0.0f, "meadow_after_overlay.bmp");
    EXPECT_EQ(0, Changed(after, plain));
}

TEST_F(MeadowEffects, ACameraSpaceModelShowsInFrontOfTheCamera)
{
    MapSession();
    std::unique_ptr<YSMHandle> model(parser->CreateModelHandle(RCV_DATA_DIR "/models/biplane.ysm"));
    ASSERT_NE(nullptr, model);
    // The model sits 46.875 units (250 x 3 / 16) straight ahead in camera space; it must change
    // over 200 pixels in the 120 by 40 centre box and none in the top quarter.
    g_cameraModel = YRenderInstance();
    g_cameraModel.m_model = model.get();
    g_cameraModel.m_flags = YD3D6Parser::kRecordVisible;
    g_cameraModel.m_position[2] = 250.0f * 3.0f / 16.0f;  // the sample planes span 1.5 m
    g_cameraModel.m_scale = 1.0f;
    float eye[3];
    Eye(eye);
    const std::vector<uint32_t> plain = Frame(eye, -0.3f, 0.0f, "meadow_no_camera_model.bmp");
    parser->SetModelEnumerator(CameraModel);
    const std::vector<uint32_t> shown = Frame(eye, -0.3f, 0.0f, "meadow_camera_model.bmp");
    // The enumerator and the global's model pointer are cleared before model is destroyed at the
    // end of the test, so neither outlives it.
    parser->SetModelEnumerator(nullptr);
    g_cameraModel.m_model = nullptr;
    EXPECT_GT(Changed(shown, plain, kWidth / 2 - 60, kHeight / 2 - 20, kWidth / 2 + 60, kHeight / 2 + 20), 200);
    EXPECT_EQ(0, Changed(shown, plain, 0, 0, kWidth, kHeight / 4)) << "nothing above it";
}

// A camera-space model turns about x the other way from the world's: from
// an eye looking along +z, the plane pitched by p in camera space looks as
// the same plane placed in the world before the eye, pitched by -p.
TEST_F(MeadowEffects, ACameraSpaceModelPitchesAsAWorldModelPitchedTheOtherWay)
{
    MapSession();
    std::unique_ptr<YSMHandle> model(parser->CreateModelHandle(RCV_DATA_DIR "/models/biplane.ysm"));
    ASSERT_NE(nullptr, model);
    const float ahead = 250.0f * 3.0f / 16.0f, pitch = 0.6f;
    float eye[3];
    Eye(eye);
    g_cameraModel = YRenderInstance();
    g_cameraModel.m_model = model.get();
    g_cameraModel.m_flags = YD3D6Parser::kRecordVisible;
    g_cameraModel.m_position[2] = ahead;
    g_cameraModel.m_angles[0] = pitch;
    g_cameraModel.m_scale = 1.0f;
    parser->SetModelEnumerator(CameraModel);
    // The camera-space frame looks level from the eye, with the model pitched 0.6.
    const std::vector<uint32_t> camera = Frame(eye, 0.0f, 0.0f, "meadow_camera_model_pitched.bmp");
    parser->SetModelEnumerator(nullptr);
    g_cameraModel.m_model = nullptr;

    YRenderInstance placed;
    placed.m_model = model.get();
    placed.m_flags = YD3D6Parser::kRecordVisible | 0x20;  // no shadow below it
    placed.m_scale = 10.0f;
    placed.m_position[0] = eye[0], placed.m_position[1] = eye[1], placed.m_position[2] = eye[2] + ahead;
    // Each world frame adds the model ahead of the eye on z and removes it after, so the second
    // frame does not also show the first placement.
    auto world = [&](float angle, const char* file) {
        placed.m_angles[0] = angle;
        parser->AddActorAt(&placed, 0, placed.m_position[0], placed.m_position[2]);
        std::vector<uint32_t> pixels = Frame(eye, 0.0f, 0.0f, file);
        parser->RemoveActorAt(&placed, placed.m_position[0], placed.m_position[2]);
        return pixels;
    };
    // The two world pitches must look apart in the centre box; the camera-space frame must nearly
    // match the one pitched -0.6 (under 60 pixels) and differ from +0.6 (over 400).
    const std::vector<uint32_t> against = world(-pitch, "meadow_world_model_against.bmp");
    const std::vector<uint32_t> along = world(pitch, "meadow_world_model_along.bmp");
    const int x0 = kWidth / 2 - 100, y0 = kHeight / 2 - 70, x1 = kWidth / 2 + 100, y1 = kHeight / 2 + 70;
    ASSERT_GT(Changed(along, against, x0, y0, x1, y1), 400) << "the two pitches look apart";
    EXPECT_LT(Changed(camera, against, x0, y0, x1, y1), 60);
    EXPECT_GT(Changed(camera, along, x0, y0, x1, y1), 400);
}

TEST_F(MeadowEffects, ASplatShowsOnTheBarnWhereItWasShot)
{
    MapSession();
    YRenderInstance* barn = nullptr;
    // The barn is found by its placed object name; the test stops if the sample map lacks it.
    for (int i = 0; i < parser->GetPlacedObjectCount(); ++i)
        if (strcmp(parser->GetPlacedObject(i)->m_name.GetBuffer(), "Scenery-Barn--19-0") == 0) barn = parser->GetPlacedObject(i);
    ASSERT_NE(nullptr, barn);
    // From 30 m south, eye level with the hit point on the wall.
    const float hit[3] = {barn->m_position[0], barn->m_position[1] + 50.0f, barn->m_position[2]};
    const float eye[3] = {hit[0], hit[1], hit[2] - 480.0f};
    const std::vector<uint32_t> bare = Frame(eye, 0.0f, 0.0f, "meadow_barn_bare.bmp");
    const YString file = parser->FindCatalogFile("textures\\decals\\splat1.ytx");
    // The decal texture is loaded by its catalog path prefixed with "file;", and its index must
    // not be negative.
    const int16_t splat = int16_t(parser->LoadCatalogTextures((std::string("file;") + file.GetBuffer()).c_str(), 0, 1));
    ASSERT_GE(splat, 0);
    // AddModelDecal must answer 1 and leave exactly one decal on the barn's model.
    ASSERT_EQ(1, parser->AddModelDecal(barn, splat, hit, eye, 30.0f, 0.0f));
    ASSERT_EQ(1, barn->m_model->GetDecalCount());
    const std::vector<uint32_t> marked = Frame(eye, 0.0f, 0.0f, "meadow_barn_splat.bmp");
    // The splat, 60 units across at 480: about 35 pixels round the middle.
    EXPECT_GT(Changed(marked, bare, kWidth / 2 - 20, kHeight / 2 - 20, kWidth / 2 + 20, kHeight / 2 + 20), 150);
    // The bands outside the middle 80 columns must stay identical on both sides.
    EXPECT_EQ(0, Changed(marked, bare, 0, 0, kWidth / 2 - 40, kHeight)) << "nothing beside it";
    EXPECT_EQ(0, Changed(marked, bare, kWidth / 2 + 40, 0, kWidth, kHeight));
}

TEST_F(MeadowEffects, TheViewerDrawsAPlane)
{
    YSessionDesc session;
    // Kind 1 with this map path starts the model viewer session; MapSession is not called here.
    session.m_mapPath = "20";
    ASSERT_EQ(1, parser->InitSession(1, &session, 0));
    std::unique_ptr<YSMHandle> model(parser->CreateModelHandle(RCV_DATA_DIR "/models/biplane.ysm"));
    ASSERT_NE(nullptr, model);
    YRenderInstance plane;
    plane.m_model = model.get();
    plane.m_flags = YD3D6Parser::kRecordVisible;
    plane.m_scale = 16.0f;
    plane.m_position[2] = 300.0f * 3.0f / 16.0f;  // the sample planes span 1.5 m
    plane.m_angles[0] = 0.3f;
    parser->m_viewerClearColour = 0x203048;
    parser->SetCameraPosition(0, 0, 0);
    parser->SetCameraAngles(0, 0, 0);
    parser->SetViewRects(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
    // No clear is asked here: the empty frame must come out all m_viewerClearColour, so the viewer
    // session fills the background itself.
    auto frame = [&](const char* file) {
        parser->BeginFrame();
        parser->RenderFrame();
        parser->EndFrame();
        Save(file);
        return Pixels();
    };
    const std::vector<uint32_t> empty = frame("viewer_empty.bmp");
    // The mask keeps the bits a 5-6-5 target stores and Pixels' widening preserves: blue 0x48 is
    // stored as 9, widened to 0x4A, and masked back to 0x48.
    for (uint32_t p : empty) ASSERT_EQ(0x203048u & 0xF8FCF8u, p & 0xF8FCF8u) << "the background colour";
    // The plane goes in at x 0 and z 56.25 before the camera at the origin, and is removed after
    // its frame so later frames stay empty.
    parser->AddActorAt(&plane, 0, 0.0, plane.m_position[2]);
    const std::vector<uint32_t> shown = frame("viewer_plane.bmp");
    parser->RemoveActorAt(&plane, 0.0, plane.m_position[2]);
    EXPECT_GT(Changed(shown, empty, kWidth / 2 - 80, kHeight / 2 - 30, kWidth / 2 + 80, kHeight / 2 + 30), 300);
    EXPECT_EQ(0, Changed(shown, empty, 0, 0, kWidth, kHeight / 5)) << "nothing above it";
}
#endif
