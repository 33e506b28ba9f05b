// A map session on the sample data: the sample map "Meadow" set up level
// by level through the renderer on our device with the sample catalog, what
// each level built, the session's end, and a headless frame of the loaded
// terrain and trees written as "map_session_frame.bmp".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SampleCatalog.h"
#include "ScratchFolder.h"
#include "assets3d/YD3D6Lock.h"
#include "assets3d/YSMHandle.h"
#include "engine/YGameObjects.h"
#include "foundation/SaveDCBitmap.h"
#include "foundation/YCatalog.h"
#include "graphics2d/Graphics2dFixture.h"
#include "renderer/YD3D6Parser.h"
#include "renderer/YD3D6Raster.h"
#include "renderer/YD3D6TextureItem.h"
#include "renderer/YMapVT3.h"
#include "assets3d/YSMObject.h"
#include "graphics2d/YModel.h"
#include "graphics2d/YModelFrame.h"
#include "tools/YCatalogText.h"
#include "tools/map_frame/YMapFramePath.h"

#if defined(RCV_DATA_DIR)
namespace {

// The back buffer's 16-bit format: red in the top 5 bits (0xF800), green in the middle 6 (0x07E0),
// blue in the low 5 (0x001F). The rgb lambda in the headless frame test unpacks pixels with these
// same shifts.
const DDPIXELFORMAT k565 = RgbFormat(16, 0xF800, 0x07E0, 0x001F);
// Counts calls of the loading keep-alive that SetUp hands the parser. SetUp zeroes it, so each
// test counts only its own session, and the Meadow test expects more than 10 calls across all
// levels.
int g_keepAlives = 0;
void CountKeepAlive() { ++g_keepAlives; }
// Range test given to the parser: 1 when x lies in the span a..b, else 0. When a <= b the span is
// inclusive, so a=90, b=120 passes x=100. When a > b the span wraps past the end: a=300, b=50
// passes x=20 and x=350 but not x=100, and the ends themselves fail there because the comparisons
// are strict.
float Day100(LONG a, LONG b, LONG x)
{
    if (a <= b) return (a <= x && x <= b) ? 1.0f : 0.0f;
    return (x < b || x > a) ? 1.0f : 0.0f;
}

// Makes the protected YParser members m_modelOutputs, m_models and m_tags readable from the tests.
// The tests read every other parser member directly.
class SessionParser : public YD3D6Parser {
public:
    using YParser::m_modelOutputs;
    using YParser::m_models;
    using YParser::m_tags;
};

// Fixture for a parser on a headless device. The parser is built with the fixture, before SetUp.
// SetUp gives it the display, a world scale of 16 (the factor the tests multiply map units by),
// the keep-alive counter and the Day100 range test, before any test makes a device.
class SampleMapSession : public Graphics2dTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because MakeDevice later builds surfaces on its
        // display.
        Graphics2dTest::SetUp();
        catalog.reset(new SampleCatalog(RCV_DATA_DIR));
        engine = YGameObjects::Instance();
        g_keepAlives = 0;
        memset(&displayDesc, 0, sizeof displayDesc);
        // The display descriptor is zeroed, then word1 is set to 20 before it is attached.
        displayDesc.word1 = 20;
        parser->AttachDisplay(&displayDesc);
        parser->SetWorldScale(16.0f);
        parser->SetLoadingKeepAlive(CountKeepAlive);
        parser->SetRangeTest(Day100);
    }
    void TearDown() override
    {
        // The parser is destroyed first, while the catalog and the surfaces it was set up with
        // still exist. After that come the catalog, the back and primary surfaces, and last the
        // base fixture.
        parser.reset();
        catalog.reset();
        back.Release();
        primary.Release();
        Graphics2dTest::TearDown();
    }
    // Makes the primary surface and a back surface of width x height in the 565 format, able to be
    // a 3D device. It describes both in the device record, with caps zeroed, and returns
    // CreateDevice's result; the tests expect 1.
    int MakeDevice(int width, int height)
    {
        EXPECT_EQ(1, primary.CreatePrimarySurface(&display, 2, 0));
        EXPECT_EQ(1, back.CreateSurface(&display, width, height, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, nullptr,
                                        0, &k565));
        memset(&caps, 0, sizeof caps);
        device = {44, 0, &display, primary.GetSurface(), back.GetSurface(), &caps, 0, 16, {0, 0, 0}};
        return parser->CreateDevice(&device);
    }
    // A session description for the map path, with every parameter filled from the defaults table
    // in order. Tests then change single entries. Parameters are indexed by their word number
    // minus one, as the sky-off test does with kSkyWord - 1.
    YSessionDesc Session(const char* map)
    {
        YSessionDesc d;
        d.m_mapPath = map;
        const int32_t defaults[] = {25, 1, 1, 800, 100, 2, 1, 0, 1, 0, 16, 1, 1, 1, 1, 1, 0, 1,
                                    1, 0, 1, 0, 1, 1, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 100, 0};
        for (int i = 0; i < YSessionDesc::ParameterCount; ++i) d.m_parameters[i] = defaults[i];
        return d;
    }
    // Runs InitSession(2, ...) for each init level of kind 2. Only level 0 gets the session
    // description; later levels get nullptr and work on what earlier levels built. It returns 0 at
    // the first level that fails, so later levels never run, and 1 when all succeed.
    int RunLevels(YSessionDesc& session)
    {
        for (int level = 0; level < parser->GetInitLevelCount(2); ++level)
            if (!parser->InitSession(2, level == 0 ? &session : nullptr, level)) return 0;
        return 1;
    }

    std::unique_ptr<SampleCatalog> catalog;
    YGameObjects* engine = nullptr;
    YDXSurface primary{"Primary"}, back{"Back"};
    D3DDEVICEDESC7 caps;
    YDeviceDescriptor device;
    YDisplayDescriptor displayDesc;
    // Built when the fixture is built, so SetUp and MakeDevice can configure it straight away.
    std::unique_ptr<SessionParser> parser{new SessionParser};
};

// Reverses a texture item's stored name back into request order. For example, "cba" becomes "abc".
std::string Reversed(const YString& name)
{
    std::string text(name.GetBuffer());
    return std::string(text.rbegin(), text.rend());
}

// The texture entry's request name.
std::string TextureName(const YD3D6Parser& parser, int16_t index)
{
    // When GetTextureItem gives no item the result is an empty string, so a comparison with an
    // expected name fails instead of dereferencing null.
    const YD3D6TextureItem* item = parser.GetTextureItem(index);
    return item ? Reversed(item->m_name) : std::string();
}

TEST_F(SampleMapSession, MeadowLoadsLevelByLevelAndEndsClean)
{
    // Debug.log is read back from this scratch folder once SetDebugLog(1) has logged the levels.
    ScratchFolder folder(ScratchFolder::Enter);
    ASSERT_EQ(1, MakeDevice(64, 48));
    parser->SetDebugLog(1);
    YSessionDesc session = Session(RCV_DATA_DIR "/maps/Meadow.zon");
    ASSERT_EQ(1, RunLevels(session));
    EXPECT_EQ(1, parser->IsReady());
    const std::string log = folder.Read("Debug.log");
    // Each of these lines must appear in the log: the start and finish of buffer sizing, the start
    // of init, and the map being loaded with its full path.
    for (const char* line : {"[YD3D6Parser::Hunt_SizeBuffers] Starting...", "[YD3D6Parser::Hunt_SizeBuffers] Finished",
                             "[YD3D6Parser::Hunt_Init] Starting...",
                             "[YD3D6Parser::Hunt_Init] Loading Map:" RCV_DATA_DIR "/maps/Meadow.zon"})
        EXPECT_NE(std::string::npos, log.find(line)) << line;
    EXPECT_GT(g_keepAlives, 10);
    // View distance option 25: 22 cells.
    EXPECT_EQ(22, parser->m_viewCells);

    // Ground textures: the defaults, and per cell a variant of its handler.
    EXPECT_EQ(TextureName(*parser, parser->m_groundTexture), "file;" RCV_DATA_DIR "\\textures\\GroundTexture-JetBlack.ytx");
    EXPECT_EQ(TextureName(*parser, parser->m_waterTexture), "file;" RCV_DATA_DIR "\\textures\\GroundTexture-Water1.ytx");
    ASSERT_EQ(96u * 96u, parser->m_cells.size());
    std::set<std::string> groundNames;
    size_t water = 0;
    // Every cell must carry index -1, and each of its polygons must have exactly one layer
    // texture, taken from a catalog handler (m_handler >= 0). Polygons of kind kWater are counted,
    // and the test expects at least one.
    for (const YMapCell& cell : parser->m_cells) {
        EXPECT_EQ(-1, cell.m_index);
        for (const YCellPolygon* shared : cell.m_polygons) {
            const YCellPolygon& polygon = *shared;
            ASSERT_EQ(1u, polygon.m_layerTextures.size());
            const YD3D6TextureItem* item = parser->GetTextureItem(polygon.m_layerTextures[0]);
            ASSERT_NE(nullptr, item);
            EXPECT_GE(item->m_handler, 0) << "map textures come from the catalog's handlers";
            groundNames.insert(TextureName(*parser, polygon.m_layerTextures[0]));
            water += polygon.m_kind == YCellPolygon::kWater;
        }
    }
    EXPECT_GT(water, 0u);
    // Day 100: green grass and the shore's green, no dry grass or snow;
    // rock, sand and water.
    EXPECT_EQ(1u, groundNames.count("file;" RCV_DATA_DIR "\\textures\\GroundTexture-Grass1.ytx"));
    EXPECT_EQ(1u, groundNames.count("file;" RCV_DATA_DIR "\\textures\\GroundTexture-Shore1.ytx"));
    EXPECT_EQ(0u, groundNames.count("file;" RCV_DATA_DIR "\\textures\\GroundTexture-DryGrass1.ytx"));
    // Five distinct ground names in all: the grass and shore checked above, plus rock, sand and
    // water.
    EXPECT_EQ(5u, groundNames.size());

    // Sky: the flare, the moon's, the sun's, the sky's and the three of the
    // sky round the horizon light sources, the cloud plane.
    EXPECT_GE(parser->m_flareTexture, 0);
    // Flare sources in order: moon 0, sun 1, sky light 2, and three sources round the horizon, 3
    // to 5.
    ASSERT_EQ(6, parser->GetFlareSourceCount());
    const YD3D6CelestialObject* moon = parser->GetCelestialObject(0);
    const YD3D6CelestialObject* sun = parser->GetCelestialObject(1);
    const YD3D6CelestialObject* skyLight = parser->GetCelestialObject(2);
    EXPECT_EQ(8u, moon->m_images.size());
    EXPECT_TRUE(moon->m_flags & YFlareElement::kFlagMoon);
    EXPECT_EQ(1u, sun->m_images.size());
    EXPECT_EQ(9, sun->ElementCount());
    // Time keys count minutes of the day, so 720 is 12 × 60, noon. The sky periods' spans further
    // down use the same unit, up to 1440.
    EXPECT_EQ(720u, sun->m_elements[4].m_timeKey) << "noon";
    // The sky's light is neither drawn nor glares: no image, not shown.
    EXPECT_TRUE(skyLight->m_images.empty());
    EXPECT_FALSE(skyLight->m_flags & YFlareElement::kFlagShown);
    // All are lights: their places in the raster's source-light list. The
    // sky round the horizon is neither drawn nor glares, and lies level.
    ASSERT_EQ(6u, parser->GetRaster()->m_sessionLights.size());
    EXPECT_EQ(0, moon->m_light);
    EXPECT_EQ(1, sun->m_light);
    EXPECT_EQ(2, skyLight->m_light);
    for (int side = 3; side < 6; ++side) {
        const YD3D6CelestialObject* round = parser->GetCelestialObject(side);
        EXPECT_EQ(side, round->m_light);
        EXPECT_TRUE(round->m_images.empty());
        EXPECT_FALSE(round->m_flags & YFlareElement::kFlagShown);
        for (int k = 0; k < round->ElementCount(); ++k) EXPECT_EQ(0.0f, round->m_elements[size_t(k)].m_direction[1]);
    }
    // The sun's session light has type 3, and its direction after set-up is straight down, with a
    // y of -1.
    EXPECT_EQ(3u, parser->GetRaster()->m_sessionLights[1].type);
    EXPECT_EQ(-1.0f, parser->GetRaster()->m_sessionLights[1].direction[1]);
    ASSERT_EQ(1u, parser->m_clouds.size());
    EXPECT_GE(parser->m_clouds[0].texture, 0);

    // Trees: three sprite types (the willow translucent) and the tree model;
    // the trees of the ring and of the willows' row in the cells.
    EXPECT_EQ(3, parser->m_spriteTypeCount);
    ASSERT_EQ(1u, parser->m_treeModels.size());
    EXPECT_NE(nullptr, parser->m_treeModels[0]);
    size_t trees = 0, models = 0;
    for (const YMapCell& cell : parser->m_cells)
        for (const YCellItem& item : cell.m_items) {
            ++trees;
            // Item types below m_spriteTypeCount (0 to 2 here) are sprites. Any type at or past it
            // is a tree model, which is counted here.
            models += item.m_type >= parser->m_spriteTypeCount;
            EXPECT_EQ(64u, item.m_work.size());
        }
    EXPECT_GT(trees, 12u);
    // The test expects more than 12 placed trees and at most 28 (24 + 4). Every item carries 64
    // work entries.
    EXPECT_LE(trees, 24u + 4u);
    EXPECT_GT(models, 0u);
    size_t shaded = 0;
    // A vertex shade below 255 counts as shaded. At least one must be shaded, since trees darken
    // the ground under them.
    for (uint8_t shade : parser->m_vertexShade) shaded += shade < 255;
    EXPECT_GT(shaded, 0u) << "ground under trees is shaded";

    // Shadow table: 56 slots and 3 work textures, all made.
    ASSERT_EQ(56u, parser->m_shadowSlots.size());
    for (size_t i = 0; i < parser->m_shadowSlots.size(); ++i) {
        const YD3D6Parser::ShadowSlot& slot = parser->m_shadowSlots[i];
        ASSERT_GE(slot.texture, 0) << i;
        char prefix[16];
        // For slot i the texture name must begin with "cmd;S" plus i in three digits, then
        // ";000;". For example, slot 7 gives "cmd;S007;000;", and find returning 0 means the name
        // starts with it.
        snprintf(prefix, sizeof prefix, "cmd;S%03zu;000;", i);
        EXPECT_EQ(0u, TextureName(*parser, int16_t(slot.texture)).find(prefix));
        // Sizes by slot: 0 to 7 are 64, 8 to 23 are 32, and 24 to 55 are 16. That is 8 + 16 + 32 =
        // 56 slots.
        EXPECT_EQ(slot.size, i < 8 ? 64 : i < 24 ? 32 : 16);
        EXPECT_EQ(slot.lock->GetWidth(), slot.size);
    }

    // Placed models: hangar, windsock, barn and the target of the second list.
    ASSERT_EQ(4, parser->GetPlacedObjectCount());
    const YMapVT3Model_Output* outputs[3] = {nullptr, nullptr, nullptr};
    // Finds the map outputs named Scenery-Hangar, -Windsock and -Barn with the suffix --19-0. The
    // test expects placed objects 0 to 2 to follow that order, so placed object k is compared with
    // output k. The fourth placed object, the target, is not compared here.
    for (const YMapVT3Model_Output* o : parser->m_modelOutputs)
        for (int k = 0; k < 3; ++k)
            if (std::string(o->m_name.GetBuffer()) ==
                std::string("Scenery-") + (k == 0 ? "Hangar" : k == 1 ? "Windsock" : "Barn") + "--19-0")
                outputs[k] = o;
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(nullptr, outputs[k]);
        const YRenderInstance* placed = parser->GetPlacedObject(k);
        ASSERT_NE(nullptr, placed->m_model);
        EXPECT_EQ(5, placed->m_kind);
        // The placed x is the map output's x times the world scale of 16. The yaw is carried over
        // unscaled.
        EXPECT_FLOAT_EQ(outputs[k]->m_x * 16.0f, placed->m_position[0]);
        EXPECT_FLOAT_EQ(outputs[k]->m_yaw, placed->m_angles[1]);
    }
    // The hangar stands upright; the barn follows the hill it stands on.
    EXPECT_EQ(0.0f, parser->GetPlacedObject(0)->m_angles[0]);
    // Placed object 2 is the barn, and it is ground-aligned. Its pitch plus roll must fall between
    // 0.02 and 1.0, so it is tilted by the hill's slope but not far over.
    EXPECT_EQ(1u, parser->GetPlacedObject(2)->m_model->m_groundAlign);
    const float* barn = parser->GetPlacedObject(2)->m_angles;
    EXPECT_GT(std::fabs(barn[0]) + std::fabs(barn[2]), 0.02f) << "on the flank of a hill";
    EXPECT_LT(std::fabs(barn[0]) + std::fabs(barn[2]), 1.0f);

    // Every handle the map set-up made shows frame 0 of its group "Normal"
    // at the render scale and is not played by an animation, though the
    // tree model has its sway.
    ASSERT_FALSE(parser->m_treeModels[0]->m_model->m_anims.empty());
    std::vector<const YSMHandle*> handles = {parser->m_treeModels[0]};
    for (int k = 0; k < 4; ++k) handles.push_back(parser->GetPlacedObject(k)->m_model);
    for (const YSMHandle* handle : handles) {
        EXPECT_FALSE(handle->IsAnimated());
        EXPECT_EQ(0, handle->GetShownFrame());
        EXPECT_GE(handle->GetActiveGroup(), 0);
        EXPECT_EQ(handle->FindGroup("Normal"), handle->GetActiveGroup());
        // The reference size of 16 equals the world scale set in SetUp.
        EXPECT_EQ(16.0f, handle->GetReferenceSize());
    }
    // The tree model's values: reach and height of its crown (0x10) and of
    // its shown groups (0x02), at the render scale.
    const size_t treeType = size_t(parser->m_spriteTypeCount);
    float treeValues[4];
    YD3D6Parser::TreeModelValues(*parser->m_treeModels[0], treeValues);
    EXPECT_EQ(treeValues[0], parser->m_treeFactorA[treeType]);
    EXPECT_EQ(treeValues[1], parser->m_treeFactorB[treeType]);
    EXPECT_EQ(treeValues[2], parser->m_treeFactorC[treeType]);
    EXPECT_EQ(treeValues[3], parser->m_treeFactorD[treeType]);
    // Factor B is the height. It must be 5.5 units × 16 = 88 render units, within 0.5.
    EXPECT_NEAR(5.5f * 16.0f, parser->m_treeFactorB[treeType], 0.5f) << "5.5 units high";
    EXPECT_EQ(parser->m_treeFactorB[treeType], parser->m_treeFactorD[treeType]) << "the crown is the top";
    EXPECT_GT(parser->m_treeFactorA[treeType], 16.0f);

    // The sky boxes of the day with their fog: night, dawn, day, dusk, night.
    ASSERT_EQ(5u, parser->m_backgrounds.size());
    // Start and end minutes of each period. Neighbours overlap: dawn 300 to 480 begins before
    // night ends at 360, and so on to night again from 1260 to 1440.
    const int32_t spans[5][2] = {{0, 360}, {300, 480}, {420, 1080}, {1020, 1320}, {1260, 1440}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const YD3D6SkyPeriod& period = parser->m_backgrounds[i];
        for (YD3D6Lock* face : period.faces) EXPECT_NE(nullptr, face);
        EXPECT_EQ(1, period.valid);
        EXPECT_EQ(spans[i][0], period.start);
        EXPECT_EQ(spans[i][1], period.end);
    }
    EXPECT_EQ(parser->m_backgrounds[0].faces[0], parser->m_backgrounds[4].faces[0]) << "the night's box twice";
    const YD3D6Parser::Background& sky = parser->m_backgrounds[2];
    // Colours are 0xRRGGBB: for example, the fog 0xC8D7EB is 200, 215, 235.
    EXPECT_EQ(0xC8D7EBu, sky.fogColour);
    EXPECT_EQ(0x1E5AAAu, sky.waterColour);
    EXPECT_EQ(1500.0f, sky.fogNear);
    EXPECT_EQ(2048.0f, sky.fogFar);
    DWORD fog = 0, colour = 0;
    parser->GetRaster()->GetDevice()->GetRenderState(D3DRENDERSTATE_FOGENABLE, &fog);
    parser->GetRaster()->GetDevice()->GetRenderState(D3DRENDERSTATE_FOGCOLOR, &colour);
    EXPECT_EQ(1u, fog);
    // The device fog is still that of period 0 (0x121628), since no frame has been drawn yet to
    // choose the current period.
    EXPECT_EQ(0x121628u, colour) << "the first period's fog until the first frame";
    EXPECT_EQ(nullptr, parser->m_map) << "level 3 let the map go";

    // Runs every end level of kind 2 in order. Afterwards the textures, models, catalog models,
    // handlers, placed objects, cells and session lights must all be empty.
    for (int i = 0; i < parser->GetEndLevelCount(2); ++i) parser->EndSession(i);
    EXPECT_EQ(0, parser->GetTextureCount());
    EXPECT_TRUE(parser->m_models.empty());
    EXPECT_TRUE(parser->m_catalogModels.empty());
    EXPECT_TRUE(parser->m_textureHandlers.empty());
    EXPECT_EQ(0, parser->GetPlacedObjectCount());
    EXPECT_TRUE(parser->m_cells.empty());
    EXPECT_TRUE(parser->GetRaster()->m_sessionLights.empty());
}

TEST_F(SampleMapSession, SkyOffUsesTheMapsSolidColour)
{
    ScratchFolder folder(ScratchFolder::Enter);
    ASSERT_EQ(1, MakeDevice(64, 48));
    YSessionDesc session = Session(RCV_DATA_DIR "/maps/Tiny.zon");
    // Turns the sky option off by its word number (kSkyWord - 1 is its index).
    session.m_parameters[YD3D6Parser::kSkyWord - 1] = 0;
    ASSERT_EQ(1, RunLevels(session));
    // "SolidColorRGB" "100 151 218".
    EXPECT_EQ(0x6497DAu, parser->m_clearColour);
    EXPECT_EQ(1, parser->m_backgroundsOn);
}

// ---------------------------------------------------------------------------
// The headless frame: the map frame of the loaded terrain and trees, along
// the map frame tool's camera path.

TEST_F(SampleMapSession, HeadlessFrameShowsTheLoadedTerrain)
{
    const int w = 320, h = 240;
    ASSERT_EQ(1, MakeDevice(w, h));
    YSessionDesc session = Session(RCV_DATA_DIR "/maps/Meadow.zon");
    ASSERT_EQ(1, RunLevels(session));
    const YMapFramePath path(*parser);
    // Draws the camera path's frame 0 into the 320x240 back buffer. The frame counters it leaves
    // are checked below: over 100 opaque records and at least one billboard.
    path.Draw(0, *parser, w, h);
    EXPECT_GT(parser->m_frameCounters[YD3D6Parser::kOpaqueRecordCount], 100) << "terrain in view";
    EXPECT_GT(parser->m_frameCounters[YD3D6Parser::kBillboardCount], 0);

    // The upper part shows the sky colour, the lower the ground: green grass.
    std::vector<uint32_t> pixels = Read(back);
    ASSERT_EQ(size_t(w * h), pixels.size());
    // Widens each 565 channel to 0..255. Red and blue are scaled by 255/31 and green by 255/63, so
    // 31 or 63 becomes 255 and 16 of 31 becomes 131.
    auto rgb = [](uint32_t p) {
        return std::vector<int>{int((p >> 11) & 31) * 255 / 31, int((p >> 5) & 63) * 255 / 63, int(p & 31) * 255 / 31};
    };
    int green = 0;
    for (int y = h / 2; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::vector<int> c = rgb(pixels[size_t(y * w + x)]);
            // A pixel counts as green only when its green exceeds both red and blue.
            green += c[1] > c[0] && c[1] > c[2];
        }
    // The threshold, w*h/8 = 9600, is a quarter of the 38400 pixels in the lower half.
    EXPECT_GT(green, w * h / 8) << "grass covers much of the ground";

    ScratchFolder pictures;
    HDC dc = nullptr;
    // The surface's DC stays held only while the bitmap is written. The file is closed inside the
    // block before ReleaseDC.
    ASSERT_EQ(DD_OK, back.GetSurface()->GetDC(&dc));
    {
        CFile file((pictures / "map_session_frame.bmp").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        RECT all = {0, 0, w, h};
        SaveDCBitmap(&file, dc, all);
        file.Close();
    }
    back.GetSurface()->ReleaseDC(dc);
    pictures.KeepWhenAsked("map_session_frame.bmp");
}

// ---------------------------------------------------------------------------
// Texture handlers and models from the sample catalog.

int g_day = 100;
// NoDay fails every span, so no variant is ever chosen. OnDay tests each span against g_day
// through Day100.
float NoDay(LONG, LONG, LONG) { return 0.0f; }
float OnDay(LONG a, LONG b, LONG) { return Day100(a, b, g_day); }

// Asset tests share a 64x48 device and a parser whose texture classes and formats are chosen
// before each test.
class SampleAssets : public SampleMapSession {
protected:
    void SetUp() override
    {
        SampleMapSession::SetUp();
        ASSERT_EQ(1, MakeDevice(64, 48));
        parser->BuildTextureClasses();
        parser->ChooseTextureFormats();
    }
};

TEST_F(SampleAssets, HandlersDrawTodaysVariantsByWeight)
{
    struct Case {
        YParser::RangeTest test;
        int day;
        std::set<std::string> expected;
    } cases[] = {
        {OnDay, 100, {"GroundTexture-Grass1.ytx"}},
        {OnDay, 250, {"GroundTexture-Grass1.ytx", "GroundTexture-DryGrass1.ytx"}},
        {OnDay, 20, {"GroundTexture-Snow1.ytx"}},
        {NoDay, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        // Each case starts from a new parser on the fixture's display and device, so the handler
        // list and texture count begin empty. The range test and g_day are set before any texture
        // is loaded.
        parser.reset(new SessionParser);
        parser->AttachDisplay(&displayDesc);
        ASSERT_EQ(1, parser->CreateDevice(&device));
        parser->BuildTextureClasses();
        parser->ChooseTextureFormats();
        parser->SetRangeTest(c.test);
        g_day = c.day;
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            // Each of the 40 calls asks the same catalog key. It returns a texture index, or -1
            // when no variant passes the range test.
            const int index = parser->LoadCatalogTextures("GroundTexture-Grass1--24-0", 0, 1);
            if (c.expected.empty()) {
                ASSERT_EQ(-1, index);
                continue;
            }
            ASSERT_GE(index, 0);
            const std::string name = TextureName(*parser, int16_t(index));
            // Keeps only the file name after the last backslash. Without a backslash, npos + 1
            // wraps to 0 and the whole name is kept.
            seen.insert(name.substr(name.find_last_of('\\') + 1));
            EXPECT_EQ(0, parser->GetTextureItem(int16_t(index))->m_handler);
        }
        EXPECT_EQ(c.expected, seen);
        // However many calls are made, the key keeps one handler entry. That entry is valid only
        // when a variant passes, and its count and the texture count both equal the number of
        // distinct variants, so repeated draws reuse loaded textures.
        ASSERT_EQ(1u, parser->m_textureHandlers.size()) << "one entry, kept for the session";
        EXPECT_EQ(c.expected.empty() ? 0 : 1, parser->m_textureHandlers[0]->valid);
        EXPECT_EQ(int(c.expected.size()), parser->m_textureHandlers[0]->count);
        EXPECT_EQ(int(c.expected.size()), parser->GetTextureCount()) << "each variant loads once";
    }
}

// The renderer's handles come prepared: the model's frame boxes widen once
// by 0.48 of the "Normal" group's edge length, however many handles follow.
TEST_F(SampleAssets, HandlesComeWithTheModelsBoxesWidenedOnce)
{
    const char* path = RCV_DATA_DIR "/models/biplane.ysm";
    YSMObject plain;
    ASSERT_TRUE(plain.LoadFile(path));
    const uint8_t permutation[3] = {1, 2, 0};
    const float signs[3] = {-1.0f, 1.0f, 1.0f};
    // Prepares the reference model the way the handle's model must come out: axes permuted {1,2,0}
    // with x negated, then welded, normals computed, pre-shell built and bounds computed. Only
    // then are its boxes the unwidened ones to compare with.
    plain.RemapAxes(permutation, signs);
    plain.WeldAndComputeNormals();
    plain.BuildPreShell();
    plain.ComputeBounds();
    const int16_t normal = plain.FindGroup("Normal");
    ASSERT_GE(normal, 0);
    // Half of the "Normal" pose's edge length (v[9]) times 0.96 gives the 0.48 of the edge. For
    // example, an edge of 10 gives d = 4.8.
    const float d = plain.m_frames[0]->poses[normal].v[9] * 0.5f * 0.96f;
    ASSERT_GT(d, 0.0f);

    // Two handles on one file. Checking a's frames after b exists shows the shared model's boxes
    // grew by d only once, not twice.
    YSMHandle* a = parser->CreateModelHandle(path);
    YSMHandle* b = parser->CreateModelHandle(path);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(plain.m_frames.size(), a->m_model->m_frames.size());
    for (size_t f = 0; f < plain.m_frames.size(); ++f) {
        const YSMFrame& want = *plain.m_frames[f];
        const YSMFrame& got = *a->m_model->m_frames[f];
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(want.boxAMin[i] - d, got.boxAMin[i]);
            EXPECT_FLOAT_EQ(want.boxAMax[i] + d, got.boxAMax[i]);
            EXPECT_FLOAT_EQ(want.boxBMin[i] - d, got.boxBMin[i]);
            EXPECT_FLOAT_EQ(want.boxBMax[i] + d, got.boxBMax[i]);
        }
    }
    delete a;
    delete b;
}

TEST_F(SampleAssets, ModelsLoadOnceAndFindTheirTextures)
{
    // The same path twice gives two distinct handles over one shared model and a single m_models
    // entry. Unknown or empty paths give nullptr and add no model.
    YSMHandle* a = parser->CreateModelHandle(RCV_DATA_DIR "/models/target.ysm");
    YSMHandle* b = parser->CreateModelHandle(RCV_DATA_DIR "/models/target.ysm");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->m_model, b->m_model);
    EXPECT_EQ(1u, parser->m_models.size());
    EXPECT_EQ(nullptr, parser->CreateModelHandle(RCV_DATA_DIR "/models/none.ysm"));
    EXPECT_EQ(nullptr, parser->CreateModelHandle(""));
    EXPECT_EQ(1u, parser->m_models.size());
    delete a;
    delete b;

    // A seasonal texture missing from the catalog comes from the model's folder.
    ScratchFolder folder;
    std::unique_ptr<YSMObject> model(new YSMObject);
    ASSERT_TRUE(model->LoadFile(RCV_DATA_DIR "/models/target.ysm"));
    // The saved copy names three textures: two seasonal keys that the catalog lacks, and a plain
    // file reference. Only oak.ytx and bark.ytx are placed beside it.
    model->m_resources.clear();
    for (const char* name : {"SeasonalModels-oak--24-0", "SeasonalModels-elm--24-0", "file;bark.ytx"}) {
        model->m_resources.emplace_back(new YSMResource);
        model->m_resources.back()->name = name;
    }
    model->m_resourceCount = int16_t(model->m_resources.size());
    ASSERT_TRUE(model->SaveFile((folder / "tree.ysm").c_str()));
    std::filesystem::copy_file(RCV_DATA_DIR "/textures/GroundTexture-Grass1.ytx", folder / "oak.ytx");
    std::filesystem::copy_file(RCV_DATA_DIR "/textures/GroundTexture-Rock1.ytx", folder / "bark.ytx");
    YSMHandle* tree = parser->CreateModelHandle((folder / "tree.ysm").c_str());
    ASSERT_NE(nullptr, tree);
    const std::vector<std::unique_ptr<YSMResource>>& refs = tree->m_model->m_resources;
    ASSERT_EQ(3u, refs.size());
    // The seasonal "oak" key resolves to oak.ytx in the model's folder, and "file;bark.ytx"
    // resolves relative to that same folder. "elm" finds no file and keeps slot -1.
    EXPECT_EQ("file;" + folder.Path() + "/oak.ytx", TextureName(*parser, refs[0]->slot));
    EXPECT_EQ(-1, refs[1]->slot) << "no elm.ytx";
    EXPECT_EQ("file;" + folder.Path() + "/bark.ytx", TextureName(*parser, refs[2]->slot));
    ASSERT_EQ(3u, tree->m_resourceSlots.size());
    // The handle's slot list repeats each resource's texture slot, stored as uint16_t.
    EXPECT_EQ(uint16_t(refs[0]->slot), tree->m_resourceSlots[0]);
    delete tree;
}

TEST_F(SampleAssets, CatalogModelsAreFoundByTheirKeys)
{
    // Indices follow the order of first request, and asking again for a key gives its old index.
    // Unknown keys and non-model keys give -1 and add nothing, which leaves two entries.
    EXPECT_EQ(0, parser->FindOrAddModel("Scenery-Hangar--19-0"));
    EXPECT_EQ(1, parser->FindOrAddModel("Scenery-Barn--19-0"));
    EXPECT_EQ(0, parser->FindOrAddModel("Scenery-Hangar--19-0"));
    EXPECT_EQ(-1, parser->FindOrAddModel("Scenery-Castle--19-0"));
    EXPECT_EQ(-1, parser->FindOrAddModel("GroundTexture-Grass1--24-0")) << "not a model";
    EXPECT_EQ(2u, parser->m_catalogModels.size());
    // A catalog model whose frames name no "YSM:" file is dropped at set-up.
    YModel* hangar = parser->m_catalogModels[0]->resource;
    const CString kept = hangar->GetFrames()[0]->m_name;
    // The hangar's first frame name loses its "YSM:" file only while SetupModels runs, then is
    // restored. Entry 0 must come out null and the barn must keep one ground-aligned handle.
    hangar->GetFrames()[0]->m_name = "hangar";
    parser->SetupModels();
    hangar->GetFrames()[0]->m_name = kept;
    EXPECT_EQ(nullptr, parser->m_catalogModels[0]);
    ASSERT_NE(nullptr, parser->m_catalogModels[1]);
    EXPECT_EQ(1u, parser->m_catalogModels[1]->handles.size());
    EXPECT_EQ(1u, parser->m_catalogModels[1]->handles[0]->m_groundAlign);
    EXPECT_EQ(-1, parser->FindOrAddModel("Scenery-Mill--19-0"));
}

TEST_F(SampleAssets, ShadowTableNeedsTheSixteenBitAlphaFormat)
{
    // Without the 16-bit alpha format all 56 slots are still made, but each keeps texture -1.
    // Running ChooseTextureFormats again lets the second CreateShadowTable make them.
    parser->m_has16Alpha = 0;
    parser->CreateShadowTable();
    ASSERT_EQ(56u, parser->m_shadowSlots.size());
    for (const YD3D6Parser::ShadowSlot& slot : parser->m_shadowSlots) EXPECT_EQ(-1, slot.texture);
    parser->ChooseTextureFormats();
    parser->CreateShadowTable();
    for (const YD3D6ShadowWorkTexture& slot : parser->m_workSlots) EXPECT_GE(slot.texture, 0);
    // 59 textures in all: 56 shadow slots plus 3 work textures.
    EXPECT_EQ(59, parser->GetTextureCount());
}

}  // namespace
#endif
