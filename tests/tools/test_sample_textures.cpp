// The sample textures: every ".ytx" the build wrote loads through the game's
// reader, the names the renderer asks for are there, the colour-keyed and the
// externalised textures behave, and the dump shows a texture whole.
#include <vector>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "ScratchFolder.h"
#include "assets3d/YTexture2.h"
#include "tools/YSampleTextures.h"
#include "tools/YTextureDump.h"

namespace {

std::string Data(const std::string& name) { return std::string(RCV_DATA_DIR) + "/" + name; }

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SampleTextures, EveryTextureLoadsWithItsPixels)
{
    struct Case {
        const char* file;
        int width, height;
        bool alpha;
    } cases[] = {
        {"textures\\GroundTexture-JetBlack.ytx", 64, 64, false},
        {"textures\\GroundTexture-Water1.ytx", 64, 64, false},
        {"textures\\GroundTexture-Grass1.ytx", 128, 128, false},
        {"textures\\sky\\clear_front.ytx", 128, 128, false},
        {"textures\\sky\\clear_left.ytx", 128, 128, false},
        {"textures\\sky\\clear_back.ytx", 128, 128, false},
        {"textures\\sky\\clear_right.ytx", 128, 128, false},
        {"textures\\sky\\clear_top.ytx", 128, 128, false},
        {"2D Art\\Overlays\\Generic_Flare.ytx", 64, 64, true},
        {"2D Art\\Overlays\\Generic_Shadow.ytx", 64, 64, false},  // a 5-6-5 grey that multiplies
        {"textures\\sprites\\tree1.ytx", 64, 128, true},
        {"textures\\sprites\\bush1.ytx", 64, 64, true},
        {"textures\\fence.ytx", 64, 32, true},
        {"textures\\billboard.ytx", 128, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        YTexture2 texture;
        texture.SetErrorMode(1);
        ASSERT_EQ(texture.LoadFile(Data(c.file).c_str(), 1), 1) << texture.GetError().GetBuffer();
        EXPECT_EQ(texture.m_iWidth, c.width);
        EXPECT_EQ(texture.m_iHeight, c.height);
        ASSERT_EQ(texture.GetNumFormats(), 2);
        EXPECT_EQ(texture.GetFormat(0)->HasAlpha(), c.alpha ? 1 : 0);
        for (int16_t f = 0; f < 2; ++f)
            for (int16_t l = 0; l < texture.m_iMIPDepth; ++l) EXPECT_NE(texture.GetFormat(f)->GetLayer(l)->m_pRGB, nullptr);
    }
}

TEST(SampleTextures, TexturesSavedAgainAreTheSameFiles)
{
    ScratchFolder folder;
    for (const char* file : {"textures\\GroundTexture-Water1.ytx", "2D Art\\Overlays\\Generic_Shadow.ytx",
                             "textures\\fence.ytx"}) {
        YTexture2 texture;
        ASSERT_EQ(texture.LoadFile(Data(file).c_str(), 1), 1) << file;
        ASSERT_EQ(texture.SaveFile((folder / "again.ytx").c_str()), 1) << file;
        EXPECT_EQ(FileBytes(folder / "again.ytx"), FileBytes(platform::ResolvePath(Data(file)))) << file;
    }
}

TEST(SampleTextures, OverlaysSkyAndKeysHoldWhatTheGameReads)
{
    YTexture2 flare, fence, sky;
    ASSERT_EQ(flare.LoadFile(Data("2D Art\\Overlays\\Generic_Flare.ytx").c_str(), 1), 1);
    // The glare wash samples the corner texel: opaque there.
    YTextureFormat* glow = flare.GetFormat(1);
    EXPECT_EQ(glow->GetPixelAlpha(0, 0, 0), 255);
    EXPECT_LT(glow->GetPixelAlpha(0, 32, 32), 255);

    ASSERT_EQ(sky.LoadFile(Data("textures\\sky\\clear_front.ytx").c_str(), 1), 1);
    EXPECT_STREQ(sky.GetTagValueByName("FOG-ColorRGB", ""), "200 215 235");
    EXPECT_EQ(sky.GetTagFloatByName("FOG-RangeFar", 0), 2048.0f);

    // Magenta is transparent in every level, the planks are not.
    ASSERT_EQ(fence.LoadFile(Data("textures\\fence.ytx").c_str(), 1), 1);
    YTextureFormat* keyed = fence.GetFormat(0);
    EXPECT_EQ(keyed->m_iColorKey, 0x7C1F);
    for (int16_t l = 0; l < fence.m_iMIPDepth; ++l) {
        YTextureLayer* layer = keyed->GetLayer(l);
        int clear = 0;
        for (int y = 0; y < layer->m_iHeight; ++y)
            for (int x = 0; x < layer->m_iWidth; ++x) {
                bool key = keyed->GetPixel(l, x, y) == 0x7C1Fu;
                EXPECT_EQ(keyed->GetPixelAlpha(l, x, y), key ? 0 : 255) << l << " " << x << "," << y;
                clear += key;
            }
        EXPECT_GT(clear, 0) << l;
    }
    EXPECT_EQ(fence.GetFormat(1)->m_iColorKey, 0xF81F);
}

TEST(SampleTextures, TheExternalisedTextureReadsItsPictureOrItsOwnLevels)
{
    EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(Data("textures\\billboard.tga"))));
    YTexture2 inside;
    inside.m_iFlags = 0;
    ASSERT_EQ(inside.LoadFile(Data("textures\\billboard.ytx").c_str(), 1), 1);
    EXPECT_EQ(inside.m_iWidth, 4);
    EXPECT_STREQ(inside.GetFormat(0)->GetTagValueByName("Externalized", ""), "Yes");
    EXPECT_STREQ(inside.GetFormat(1)->GetTagValueByName("ExternRGBMIP-0", ""), "billboard.tga");
    YTexture2 outside;
    ASSERT_EQ(outside.LoadFile(Data("textures\\billboard.ytx").c_str(), 1), 1);
    EXPECT_EQ(outside.m_iWidth, 128);
    EXPECT_EQ(outside.m_iMIPDepth, 5);
    EXPECT_NE(outside.m_iFlags & TEX2_HAS_EXTERNAL, 0);
    // No source pictures of the other textures are left behind.
    EXPECT_FALSE(std::filesystem::exists(platform::ResolvePath(Data("textures\\fence.tga"))));
}

TEST(SampleTextures, DescriptionErrorsNameTheirLine)
{
    ScratchFolder folder;
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"\"a.ytx\" grass 8 8", "line 1: expected file, pattern, width, height and layouts"},
        {"# comment\n\"a.ytx\" lava 8 8 565", "line 2: no picture 'lava' of 8 x 8"},
        {"\"a.ytx\" grass 2 8 565", "line 1: no picture 'grass' of 2 x 8"},
        {"\"a.ytx\" grass 8 8 565,332", "line 1: unknown layout '332'"},
        {"\"a.ytx\" grass 8 8 565 shiny", "line 1: unknown option 'shiny'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(YSampleTextures::WriteAll(c.text, folder.Path(), error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    ASSERT_TRUE(YSampleTextures::WriteAll("\"sub\\\\b.ytx\" bush 16 8 8888 tag Kind leaf", folder.Path(), error)) << error;
    YTexture2 texture;
    ASSERT_EQ(texture.LoadFile((folder / "sub/b.ytx").c_str(), 1), 1);
    EXPECT_STREQ(texture.GetName(), "b");
    EXPECT_STREQ(texture.GetTagValueByName("Kind", ""), "leaf");
    EXPECT_EQ(texture.m_iMIPDepth, 2);
}

TEST(SampleTextures, TheDumpShowsTheWholeTexture)
{
    YTexture2 texture;
    ASSERT_EQ(texture.LoadFile(Data("textures\\GroundTexture-Water1.ytx").c_str(), 1), 1);
    YTexRegion* region = new YTexRegion;
    region->m_strName = "Dock";
    region->AddPoint(0.5f, 0.25f);
    region->SetTag("Kind", "harbour");
    texture.AddRegion(region);
    std::string text = YTextureDump::Write(texture);
    for (const char* line : {"texture \"GroundTexture-Water1\" 64 x 64, 5 levels, flags 1\n",
                             "  tag \"UpFilter\" \"Cubic\"\n", "  region \"Dock\", 1 points: (0.5, 0.25)\n",
                             "    tag \"Kind\" \"harbour\"\n",
                             "  format 1 \"RGB888\" 64 x 64, colour 32, alpha 0, 4 bytes, no alpha\n",
                             "    bits r5 g6 b5 a0, shifts r11 g5 b0 a0, colour key 0xffffffff, palette 0 .. 255\n",
                             "    level 4: 4 x 4 pitch 8, gen 0/0, lock 0/0"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    texture.GetFormat(0)->GetLayer(1)->FreePixels();
    text = YTextureDump::Write(texture);
    size_t at = text.find("    level 1: 32 x 32 pitch 64,");
    ASSERT_NE(at, std::string::npos);
    std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(line.find("rgb none, alpha none"), std::string::npos) << line;
}

// A texture's first layer as blue, green, red, alpha bytes, with its size.
struct Texels {
    int w = 0, h = 0;
    std::vector<BYTE> bgra;
    int At(int x, int y, int channel) const { return bgra[size_t((y * w + x) * 4 + channel)]; }
};

// Loads the data file's texture into out (call under ASSERT_NO_FATAL_FAILURE).
void LoadTexels(const std::string& file, Texels& out)
{
    YTexture2 texture;
    ASSERT_EQ(texture.LoadFile(Data(file).c_str(), 1), 1) << file;
    YTextureFormat* format = texture.GetFormat(1);
    ASSERT_NE(format, nullptr) << file;
    const YTextureLayer* layer = format->GetLayer(0);
    out.w = layer->m_iWidth, out.h = layer->m_iHeight;
    out.bgra.resize(size_t(format->GetLayerRGB(0, nullptr, 1)));
    ASSERT_EQ(size_t(out.w) * out.h * 4, out.bgra.size()) << file;
    ASSERT_EQ(format->GetLayerRGB(0, out.bgra.data(), 1), 0) << file;
}

}  // namespace

// The ground textures repeat over the map (their coordinates run over many
// repeats); the sprites cut their shape out by alpha test and keep their
// ink's colour in the clear ground, so that the small MIP levels of a far
// sprite are not darkened by it.
TEST(SampleTextures, GroundRepeatsAndSpritesCutOutInTheirColour)
{
    for (const char* file : {"textures\\GroundTexture-Grass1.ytx", "textures\\GroundTexture-DryGrass1.ytx",
                             "textures\\GroundTexture-Snow1.ytx", "textures\\GroundTexture-Rock1.ytx",
                             "textures\\GroundTexture-Sand1.ytx", "textures\\GroundTexture-Water1.ytx"}) {
        YTexture2 ground;
        ASSERT_EQ(ground.LoadFile(Data(file).c_str(), 1), 1) << file;
        EXPECT_STREQ(ground.GetTagValueByName("TXT-TSAddress", ""), "Wrap") << file;
    }
    YTexture2 balloon;
    ASSERT_EQ(balloon.LoadFile(Data("textures\\sprites\\Balloon-balloonblue.ytx").c_str(), 1), 1);
    EXPECT_STREQ(balloon.GetTagValueByName("TXT-RSAlphaTest", ""), "Yes");
    EXPECT_STREQ(balloon.GetTagValueByName("TXT-RSCull", ""), "None");
    YTextureFormat* format = balloon.GetFormat(0);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->GetPixelAlpha(0, 0, 0), 0) << "the corner is clear";
    for (int16_t l = 0; l < balloon.m_iMIPDepth; ++l) {
        SCOPED_TRACE(l);
        std::vector<BYTE> pixels(size_t(format->GetLayerRGB(l, nullptr, 1)));
        ASSERT_FALSE(pixels.empty());
        ASSERT_EQ(format->GetLayerRGB(l, pixels.data(), 1), 0);
        // Blue, red, green bytes: the ink 2060FF throughout, clear or not.
        double blue = 0.0, red = 0.0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) blue += pixels[i], red += pixels[i + 2];
        blue /= double(pixels.size() / 4), red /= double(pixels.size() / 4);
        EXPECT_GT(blue, 200.0) << "not darkened by the clear ground";
        EXPECT_LT(red, 80.0);
    }
}

// The map lays the shore's texture out from the water's edge at the land's
// scale, four land textures wide: past a ragged line a few metres out it is
// the land's own ground, texel for texel (a band of other colours would
// show as an edge where the grass begins), while its left edge, the water's
// edge, and its right edge, that corners under the water wrap round to,
// are not.
TEST(SampleTextures, TheShoresLandSideIsTheLandsGround)
{
    const struct {
        const char* shore;
        const char* land;
    } pairs[] = {{"textures\\GroundTexture-Shore1.ytx", "textures\\GroundTexture-Grass1.ytx"},
                 {"textures\\GroundTexture-DryShore1.ytx", "textures\\GroundTexture-DryGrass1.ytx"},
                 {"textures\\GroundTexture-SnowShore1.ytx", "textures\\GroundTexture-Snow1.ytx"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.shore);
        Texels shore, land;
        ASSERT_NO_FATAL_FAILURE(LoadTexels(pair.shore, shore));
        ASSERT_NO_FATAL_FAILURE(LoadTexels(pair.land, land));
        ASSERT_EQ(land.w * 4, shore.w);
        ASSERT_EQ(land.h, shore.h);
        int differ = 0, edgesLikeLand = 0;
        for (int y = 0; y < shore.h; ++y)
            for (int c = 0; c < 3; ++c) {
                for (int x = shore.w / 5; x < land.w; ++x) differ += shore.At(x, y, c) != land.At(x, y, c);
                edgesLikeLand += shore.At(0, y, c) == land.At(0, y, c);
                edgesLikeLand += shore.At(shore.w - 1, y, c) == land.At(land.w - 1, y, c);
            }
        EXPECT_EQ(0, differ) << "texels of the land side unlike the land's";
        EXPECT_LT(edgesLikeLand, shore.h) << "the water's edges are the land's ground";
    }
}

// Under snow the shore is snow too: a sand edge in it would read as sand on
// the snow. Every column of the snowy shore,
// from the water's edge to the land, is as blue as it is red or bluer:
// white-grey, never tan.
TEST(SampleTextures, TheSnowyShoreHasNoSand)
{
    Texels shore;
    ASSERT_NO_FATAL_FAILURE(LoadTexels("textures\\GroundTexture-SnowShore1.ytx", shore));
    const int w = shore.w, h = shore.h;
    for (int x = 0; x < w; ++x) {
        long sum[3] = {0, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int c = 0; c < 3; ++c) sum[c] += shore.At(x, y, c);
        const long blue = sum[0] / h, green = sum[1] / h, red = sum[2] / h;
        EXPECT_GE(blue, red) << "column " << x << ": " << red << " " << green << " " << blue;
        EXPECT_GE(red + green + blue, 3 * 190) << "column " << x << ": bright as snow";
    }
}

// The cloud layer is soft puffs, not squares: from texel to texel, across
// the wrapped edges too, its cover changes by small steps, and it covers
// part of the sky, not none or all of it.
TEST(SampleTextures, TheCloudsAreSoftAndWrapWithoutASeam)
{
    YTexture2 clouds;
    ASSERT_EQ(clouds.LoadFile(Data("textures\\sky\\clouds.ytx").c_str(), 1), 1);
    EXPECT_STREQ(clouds.GetTagValueByName("TXT-TSAddress", ""), "Wrap");
    YTextureFormat* format = clouds.GetFormat(1);
    ASSERT_NE(format, nullptr);
    const YTextureLayer* layer = format->GetLayer(0);
    const int w = layer->m_iWidth, h = layer->m_iHeight;
    std::vector<int> steps;
    int covered = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = format->GetPixelAlpha(0, int16_t(x), int16_t(y));
            covered += a > 0;
            steps.push_back(std::abs(a - format->GetPixelAlpha(0, int16_t((x + 1) % w), int16_t(y))));
            steps.push_back(std::abs(a - format->GetPixelAlpha(0, int16_t(x), int16_t((y + 1) % h))));
        }
    std::sort(steps.begin(), steps.end());
    EXPECT_LE(steps[steps.size() * 99 / 100], 64) << "soft edges";
    EXPECT_LE(steps.back(), 128) << "no square's edge";
    EXPECT_GT(covered, w * h / 5);
    EXPECT_LT(covered, w * h * 4 / 5);
}

// Every period's sky box is seamless where its top meets its sides: the
// top face's edge rows and columns against the top row of the side face
// they touch, each channel's mean over the edge within a few levels, so
// that no hard line crosses the sky when the view tilts up.
TEST(SampleTextures, EverySkyBoxsTopMeetsItsSides)
{
    auto load = [](const std::string& name, Texels& out) { LoadTexels("textures\\sky\\" + name + ".ytx", out); };
    // Which edge of the top face each side meets: the top's row or column
    // (its v = 0.999 row meets the front, v = 0 the back, u = 0 the left).
    struct Edge {
        const char* side;
        bool row;
        bool last;
    } edges[] = {{"front", true, true}, {"back", true, false}, {"left", false, false}, {"right", false, true}};
    for (const char* period : {"clear", "dawn", "dusk", "night"}) {
        SCOPED_TRACE(period);
        Texels top;
        ASSERT_NO_FATAL_FAILURE(load(std::string(period) + "_top", top));
        for (const Edge& e : edges) {
            SCOPED_TRACE(e.side);
            Texels side;
            ASSERT_NO_FATAL_FAILURE(load(std::string(period) + "_" + e.side, side));
            ASSERT_EQ(top.w, side.w);
            for (int channel = 0; channel < 3; ++channel) {
                long topSum = 0, sideSum = 0;
                for (int i = 0; i < top.w; ++i) {
                    const int x = e.row ? i : (e.last ? top.w - 1 : 0), y = e.row ? (e.last ? top.h - 1 : 0) : i;
                    topSum += top.At(x, y, channel);
                    sideSum += side.At(i, 0, channel);
                }
                EXPECT_NEAR(topSum / top.w, sideSum / side.w, 6) << "channel " << channel;
            }
        }
    }
}

// A tree sprite, as the game loads it, holds its whole crown: a clear
// border all round (no crown cut flat by the picture's top edge), the
// crown's widest row centred on the trunk, and the clear texels in the
// leaves' green, so that its smaller levels keep their colour.
TEST(SampleTextures, ATreeHoldsItsWholeCrownInsideThePicture)
{
    for (const char* file : {"textures\\sprites\\tree1.ytx", "textures\\sprites\\willow1.ytx"}) {
        SCOPED_TRACE(file);
        YTexture2 tree;
        ASSERT_EQ(tree.LoadFile(Data(file).c_str(), 1), 1);
        YTextureFormat* format = tree.GetFormat(1);
        ASSERT_NE(format, nullptr);
        const YTextureLayer* layer = format->GetLayer(0);
        const int w = layer->m_iWidth, h = layer->m_iHeight;
        auto solid = [&](int x, int y) { return format->GetPixelAlpha(0, int16_t(x), int16_t(y)) > 96; };
        int top = h, widest = 0, left = 0, right = 0;
        for (int y = 0; y < h; ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < w; ++x)
                if (solid(x, y)) last = x, first = first < 0 ? x : first;
            if (first < 0) continue;
            top = std::min(top, y);
            if (last - first + 1 > widest) widest = last - first + 1, left = first, right = last;
        }
        for (int x = 0; x < w; ++x) EXPECT_FALSE(solid(x, 0)) << "the top row, column " << x;
        for (int y = 0; y < h; ++y) EXPECT_FALSE(solid(0, y) || solid(w - 1, y)) << "the sides, row " << y;
        EXPECT_GT(top, 0);
        EXPECT_GT(widest, w / 2) << "a crown";
        EXPECT_LE(std::abs((left + right + 1) - w), 4) << "centred on the trunk";
        std::vector<BYTE> pixels(size_t(format->GetLayerRGB(0, nullptr, 1)));
        ASSERT_EQ(format->GetLayerRGB(0, pixels.data(), 1), 0);
        EXPECT_GT(pixels[1], pixels[0] + 40) << "the clear corner is green";
    }
}

// The sky is level all round: on every side face a texel by the face's side
// edge holds the colour of the texel in the face's middle that stands at
// the same elevation seen from the box's middle, so that no kink shows
// where two faces meet (their contours bent into a V there).
TEST(SampleTextures, EverySkyBoxsSidesAreLevelAllRound)
{
    const double kPi = 3.14159265358979;
    for (const char* period : {"clear", "dawn", "dusk", "night"})
        for (const char* side : {"front", "left", "right"}) {
            SCOPED_TRACE(testing::Message() << period << " " << side);
            Texels face;
            ASSERT_NO_FATAL_FAILURE(LoadTexels(std::string("textures\\sky\\") + period + "_" + side + ".ytx", face));
            const int w = face.w, h = face.h;
            // The median of a 3 x 3 patch (a star is a single texel).
            auto patch = [&](int x, int y, int c) {
                std::vector<int> v;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        v.push_back(face.At(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1), c));
                std::nth_element(v.begin(), v.begin() + 4, v.end());
                return v[4];
            };
            // Column x's colour where its elevation has the tangent t,
            // between the rows either side (a straight line across a curved
            // gradient: a level or two off).
            auto at = [&](int x, double t, int c) {
                const double across = (x + 0.5) / (w * 0.5) - 1.0;
                const double y = h * 0.5 * (1.0 - t * std::sqrt(1.0 + across * across)) - 0.5;
                const int y0 = int(std::floor(y));
                return patch(x, y0, c) + (patch(x, y0 + 1, c) - patch(x, y0, c)) * (y - y0);
            };
            for (const double degrees : {8.0, 15.0, 22.0, 30.0}) {
                const double t = std::tan(degrees * kPi / 180.0);
                for (const int x : {2, w - 3}) {
                    double apart = 0;
                    for (int c = 0; c < 3; ++c) apart = std::max(apart, std::fabs(at(x, t, c) - at(w / 2, t, c)));
                    EXPECT_LE(apart, 5.0) << degrees << " degrees up, column " << x;
                }
            }
        }
}

// The sky begins at the true horizon: every period's side faces are the
// period's fog colour at and under the horizon (the face's middle row),
// where the far ground fades into it, and over it, up to 5 degrees all
// round, plainly unlike it (a quarter of the way to the top's colour);
// from there up they grade into the sky with no step between rows.
TEST(SampleTextures, TheSkyBeginsAtTheHorizon)
{
    const double low = std::tan(5.0 * 3.14159265358979 / 180.0);
    // The night's sky is near its haze's colour all the way up.
    const struct {
        const char* period;
        int step;
    } periods[] = {{"clear", 24}, {"dawn", 24}, {"dusk", 24}, {"night", 6}};
    for (const auto& p : periods) {
        const char* period = p.period;
        SCOPED_TRACE(period);
        YTexture2 front;
        ASSERT_EQ(front.LoadFile(Data(std::string("textures\\sky\\") + period + "_front.ytx").c_str(), 1), 1);
        int haze[3] = {-1, -1, -1};
        ASSERT_EQ(3, sscanf(front.GetTagValueByName("FOG-ColorRGB", ""), "%d %d %d", &haze[0], &haze[1], &haze[2]));
        for (const char* side : {"front", "left", "back", "right"}) {
            SCOPED_TRACE(side);
            Texels face;
            ASSERT_NO_FATAL_FAILURE(LoadTexels(std::string("textures\\sky\\") + period + "_" + side + ".ytx", face));
            const int w = face.w, h = face.h;
            auto at = [&](int x, int y, int rgb) { return face.At(x, y, 2 - rgb); };
            int below = 0, nearest = 1000, nearestRow = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The tangent of the texel's elevation, seen from the box's middle.
                    const double across = (x + 0.5) / (w * 0.5) - 1.0;
                    const double up = (1.0 - (y + 0.5) / (h * 0.5)) / std::sqrt(1.0 + across * across);
                    if (up > low) continue;
                    int d = 0;
                    for (int c = 0; c < 3; ++c) d += std::abs(at(x, y, c) - haze[c]);
                    if (up < 0.0) below = std::max(below, d);
                    else if (d < nearest) nearest = d, nearestRow = y;
                }
            // The day's back face holds the sun's glow, over the haze too.
            if (std::string(period) == "clear" && std::string(side) == "back") continue;
            EXPECT_LE(below, 12) << "under the horizon, unlike the haze";
            EXPECT_GE(nearest, p.step) << "row " << nearestRow << " of " << h << " over the horizon is the haze";
            // Each row's median against the next's over the upper half (the
            // stars left out), the horizon's own step aside: no step past
            // the texels' own rounding.
            int step = 0, stepRow = -1;
            auto median = [&](int y, int c) {
                std::vector<int> v;
                for (int x = 0; x < w; ++x) v.push_back(at(x, y, c));
                std::nth_element(v.begin(), v.begin() + w / 2, v.end());
                return v[size_t(w / 2)];
            };
            for (int y = 0; y + 2 < h / 2; ++y)
                for (int c = 0; c < 3; ++c) {
                    const int s = std::abs(median(y, c) - median(y + 1, c));
                    if (s > step) step = s, stepRow = y;
                }
            EXPECT_LE(step, 12) << "a step under row " << stepRow << " of " << h;
        }
    }
}
