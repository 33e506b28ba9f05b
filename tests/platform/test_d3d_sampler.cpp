// The bilinear sampler of wrapped textures with power-of-two levels, which
// reads each pixel's four texels from a copy of the level made for it: runs
// long and short, in both instruction-set builds.
#include "D3DTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
using namespace d3dtest;

D3DTLVERTEX SamplerVertex(float x, float y, float rhw, float u, float v)
{
    D3DTLVERTEX t;
    t.sx = x;
    t.sy = y;
    t.sz = 0.5f;
    t.rhw = rhw;
    t.color = 0xFFFFFFFF;
    t.specular = 0xFF000000;
    t.tu = u;
    t.tv = v;
    return t;
}

// A device on a 40 x 8 target whose stage 0 shows a texture, linear and
// wrapped (MIP filter as given).
struct SamplerScene {
    Scene scene;
    IDirect3DDevice7* dev = nullptr;
    static constexpr int kWidth = 40, kHeight = 8;

    explicit SamplerScene(DWORD mipFilter)
    {
        EXPECT_EQ(D3D_OK, scene.Open(kWidth, kHeight, kX888));
        dev = scene.device;
        if (!dev) return;
        dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        dev->SetTextureStageState(0, D3DTSS_MIPFILTER, mipFilter);
        dev->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
    }
    // A band of rows [y0, y1) across the target, u from u0 to u1 along x.
    void Band(float y0, float y1, float u0, float u1, float rhwLeft = 1.0f, float rhwRight = 1.0f)
    {
        const D3DTLVERTEX v[4] = {SamplerVertex(0, y0, rhwLeft, u0, 0.3f), SamplerVertex(kWidth, y0, rhwRight, u1, 0.3f),
                                  SamplerVertex(0, y1, rhwLeft, u0, 1.7f), SamplerVertex(kWidth, y1, rhwRight, u1, 1.7f)};
        EXPECT_EQ(D3D_OK, dev->BeginScene());
        EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, const_cast<D3DTLVERTEX*>(v), 4, 0));
        EXPECT_EQ(D3D_OK, dev->EndScene());
    }
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(scene.Pixel(x, y));
        return out;
    }
};

// A texture changed after a draw is what the next draw samples, on runs of
// more than a few pixels and on short ones alike.
TEST(SamplerQuads, TextureChangesReachTheNextBilinearDraw)
{
    for (const char* force : {"", "noavx2"}) {
        SCOPED_TRACE(force);
        ScopedForce forced(force);
        SamplerScene s(D3DTFP_NONE);
        ASSERT_NE(nullptr, s.dev);
        std::vector<uint32_t> red(16, 0xFFFF0000), blue(16, 0xFF0000FF);
        IDirectDrawSurface7* texture = s.scene.Texture(4, 4, kX888, red.data());
        ASSERT_EQ(D3D_OK, s.dev->SetTexture(0, texture));
        s.Band(0, 8, 0, 3);
        EXPECT_EQ(0xFF0000u, s.scene.Pixel(20, 4));
        Scene::Fill(texture, kX888, blue.data());
        s.Band(0, 8, 0, 3);
        EXPECT_EQ(0x0000FFu, s.scene.Pixel(20, 4));
        // A short run: a thin triangle at the right edge.
        Scene::Fill(texture, kX888, red.data());
        const D3DTLVERTEX thin[3] = {SamplerVertex(34, 0, 1, 0, 0), SamplerVertex(40, 0, 1, 1, 0), SamplerVertex(40, 8, 1, 1, 1)};
        EXPECT_EQ(D3D_OK, s.dev->BeginScene());
        EXPECT_EQ(D3D_OK, s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, const_cast<D3DTLVERTEX*>(thin), 3, 0));
        EXPECT_EQ(D3D_OK, s.dev->EndScene());
        EXPECT_EQ(0xFF0000u, s.scene.Pixel(39, 2));
        EXPECT_EQ(0x0000FFu, s.scene.Pixel(20, 4));
    }
}

// Clamped coordinates hold the edge texels: across a band whose u runs from
// well left of the texture to well right of it each pixel is the bilinear
// sample of the clamped texels, and both builds agree.
TEST(SamplerQuads, ClampedSamplesHoldTheEdgeTexels)
{
    const int side = 4;
    std::vector<uint32_t> texels(side * side);
    for (int i = 0; i < side * side; ++i)
        texels[static_cast<size_t>(i)] = static_cast<uint32_t>((i * 60) % 256) << 16 | static_cast<uint32_t>(255 - i * 16) << 8 |
                                         static_cast<uint32_t>((i * 97) % 256);
    auto texel = [&](int x, int y) {
        x = x < 0 ? 0 : (x >= side ? side - 1 : x);
        y = y < 0 ? 0 : (y >= side ? side - 1 : y);
        return texels[static_cast<size_t>(y * side + x)];
    };
    // u from -1 to 2 along x, v from -0.6 to 1.6 down the target.
    auto expected = [&](int px, int py, int shift) {
        const double u = -1.0 + 3.0 * px / SamplerScene::kWidth, v = -0.6 + 2.2 * py / SamplerScene::kHeight;
        const double s = u * side - 0.5, t = v * side - 0.5;
        const int x0 = static_cast<int>(std::floor(s)), y0 = static_cast<int>(std::floor(t));
        const double fx = s - x0, fy = t - y0;
        auto c = [&](int x, int y) { return static_cast<double>((texel(x, y) >> shift) & 0xFF); };
        return (c(x0, y0) * (1 - fx) + c(x0 + 1, y0) * fx) * (1 - fy) + (c(x0, y0 + 1) * (1 - fx) + c(x0 + 1, y0 + 1) * fx) * fy;
    };
    std::vector<uint32_t> frames[2];
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build ? "baseline" : "AVX2");
        ScopedForce forced(build ? "noavx2" : "");
        SamplerScene s(D3DTFP_NONE);
        ASSERT_NE(nullptr, s.dev);
        s.dev->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
        IDirectDrawSurface7* texture = s.scene.Texture(side, side, kX888, texels.data());
        ASSERT_EQ(D3D_OK, s.dev->SetTexture(0, texture));
        const float w = SamplerScene::kWidth, h = SamplerScene::kHeight;
        const D3DTLVERTEX v[4] = {SamplerVertex(0, 0, 1, -1.0f, -0.6f), SamplerVertex(w, 0, 1, 2.0f, -0.6f),
                                  SamplerVertex(0, h, 1, -1.0f, 1.6f), SamplerVertex(w, h, 1, 2.0f, 1.6f)};
        EXPECT_EQ(D3D_OK, s.dev->BeginScene());
        EXPECT_EQ(D3D_OK, s.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, const_cast<D3DTLVERTEX*>(v), 4, 0));
        EXPECT_EQ(D3D_OK, s.dev->EndScene());
        frames[build] = s.Pixels();
        int bad = 0;
        for (int py = 0; py < SamplerScene::kHeight; ++py)
            for (int px = 0; px < SamplerScene::kWidth; ++px)
                for (int shift : {0, 8, 16}) {
                    const int got = static_cast<int>((frames[build][static_cast<size_t>(py * SamplerScene::kWidth + px)] >> shift) & 0xFF);
                    if (std::abs(got - expected(px, py, shift)) > 2.5 && ++bad <= 5)
                        ADD_FAILURE() << px << "," << py << " channel " << shift << ": " << got << " expected "
                                      << expected(px, py, shift);
                }
        EXPECT_EQ(0, bad);
    }
    EXPECT_TRUE(frames[0] == frames[1]) << "AVX2 and baseline differ";
}

// Texture coordinates far beyond the texture (where the sampler clamps
// them before it wraps) give the same pixels in both builds, as near ones
// do, flat and in perspective, with and without trilinear filtering.
TEST(SamplerQuads, FarCoordinatesSampleAlikeInBothBuilds)
{
    std::vector<uint32_t> texels(16 * 16);
    for (int i = 0; i < 256; ++i)
        texels[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>((i * 7) % 256) << 16 |
                                         static_cast<uint32_t>((i * 13) % 256) << 8 | static_cast<uint32_t>(255 - i);
    struct Case {
        const char* name;
        float u0, u1, rhwLeft, rhwRight;
    } cases[] = {
        {"near", 2.0f, 9.0f, 1.0f, 1.0f},
        {"near in perspective", -3.0f, 40.0f, 1.0f, 0.2f},
        {"far", 1.0e7f, 1.0e7f + 30.0f, 1.0f, 1.0f},
        {"far to near", -4.0e6f, 5.0f, 1.0f, 0.5f},
        {"far both ways", -3.0e7f, 3.0e7f, 0.3f, 1.0f},
    };
    for (DWORD mip : {D3DTFP_NONE, D3DTFP_LINEAR})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mip == D3DTFP_LINEAR ? " trilinear" : ""));
            std::vector<uint32_t> frames[2];
            for (int build = 0; build < 2; ++build) {
                ScopedForce forced(build ? "noavx2" : "");
                SamplerScene s(mip);
                ASSERT_NE(nullptr, s.dev);
                IDirectDrawSurface7* texture = s.scene.Texture(16, 16, kX888, texels.data(), mip == D3DTFP_LINEAR ? 5 : 0);
                if (mip == D3DTFP_LINEAR) Scene::FillSmallerLevels(texture, 16, kX888, texels, 5, 0x2F2F2Fu);
                ASSERT_EQ(D3D_OK, s.dev->SetTexture(0, texture));
                ASSERT_EQ(D3D_OK, s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00102030, 1.0f, 0));
                s.Band(0, 8, c.u0, c.u1, c.rhwLeft, c.rhwRight);
                frames[build] = s.Pixels();
            }
            ASSERT_EQ(frames[0].size(), frames[1].size());
            int differ = 0, background = 0;
            for (size_t i = 0; i < frames[0].size(); ++i) {
                differ += frames[0][i] != frames[1][i];
                background += frames[0][i] == 0x102030u;
            }
            EXPECT_EQ(0, differ) << "AVX2 and baseline differ";
            EXPECT_EQ(0, background) << "the band covers the target";
        }
}
}  // namespace
