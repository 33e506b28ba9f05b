// The device holds back draws that leave Z alone (a sky box before the depth
// clear) and draws them at last only where opaque draws left the far depth.
// Every sequence here is drawn twice, once by a device that holds draws
// back and once by one that draws everything at once, and the targets, the
// Z buffers and what locks in between saw must be the same, byte for byte.
#include "D3DTestScene.h"
#include "platform/Direct3DDevice.h"
#include "platform/DirectDrawSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace helddraws {
using namespace d3dtest;

constexpr int W = 48, H = 40;
constexpr DWORD kOldFrame = 0xFF204060;

D3DTLVERTEX TL(float x, float y, float z, DWORD colour, float u, float v)
{
    D3DTLVERTEX t;
    memset(&t, 0, sizeof t);
    t.sx = x;
    t.sy = y;
    t.sz = z;
    t.rhw = 1.0f / (1.0f + z);  // some perspective, so the texture bends
    t.color = colour;
    t.specular = 0xFF000000;
    t.tu = u;
    t.tv = v;
    return t;
}

enum Step {
    kSky,           // a textured, opaque quad over everything, Z off
    kSkyLayer,      // a textured layer blended over part of it, Z off
    kClearZ,        // Z to the far value over the whole target
    kClearZNear,    // Z to 0.5: nothing can be told covered after it
    kTerrain,       // opaque Gouraud triangles over the lower half, Z tested and written
    kFarTerrain,    // an opaque triangle on the far plane
    kKeyed,         // an opaque, colour-keyed sprite with holes, Z written
    kNoZWrite,      // an opaque triangle, Z tested but not written
    kBlended,       // a blended triangle, Z tested
    kLock,          // the target locked and read
    kRepaintSky,    // the sky texture's texels changed through a lock
    kEndBegin,      // the scene ends (the frame is shown) and the next begins
    kClearTarget,   // the target cleared
    kLateSky,       // a Z-off quad over the top half after opaque draws
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// One device on its own target, drawing the steps.
class Painter {
public:
    Painter(bool holdBack, const DDPIXELFORMAT& format, int zbits = 16)
    {
        EXPECT_EQ(D3D_OK, scene.Open(W, H, format, zbits));
        dev = scene.device;
        static_cast<platform::Direct3DDevice*>(dev)->HoldBackDraws(holdBack);
        std::vector<uint32_t> texels(64);
        for (int i = 0; i < 64; ++i)
            texels[static_cast<size_t>(i)] = 0xFF000000u | ((i * 37u) & 0xFF) << 16 | ((i * 91u) & 0xFF) << 8 | (255u - i * 3u);
        sky = scene.Texture(8, 8, kX888, texels.data());
        for (uint32_t& t : texels) t = (t & 0x00FFFFFFu) | 0x80000000u;  // half seen through
        layer = scene.Texture(8, 8, kA888, texels.data());
        std::vector<uint32_t> sprite(16, 0xFFFF00FFu);
        for (int i : {0, 5, 6, 9, 10, 15}) sprite[static_cast<size_t>(i)] = 0xFF30C050u;
        keyed = scene.Texture(4, 4, k565, sprite.data());
        DDCOLORKEY key = {0xF81F, 0xF81F};
        EXPECT_EQ(DD_OK, keyed->SetColorKey(DDCKEY_SRCBLT, &key));
        EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kOldFrame, 0.25f, 0));
        EXPECT_EQ(D3D_OK, dev->BeginScene());
        dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, TRUE);
    }

    void Run(Step step)
    {
        switch (step) {
        case kSky: Sky(0.0f, float(H), sky, false); break;
        case kSkyLayer: Sky(4.0f, float(H) - 10.0f, layer, true); break;
        case kLateSky: Sky(0.0f, float(H) / 2, sky, false); break;
        case kClearZ: EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0)); break;
        case kClearZNear: EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0)); break;
        case kClearTarget: EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0)); break;
        case kTerrain: {
            Opaque(true, FALSE);
            // Two hills, the nearer drawn last, over the lower half; a gap
            // between them shows the sky.
            const D3DTLVERTEX hills[] = {
                TL(-2, H * 0.45f, 0.9f, 0xFF40A040, 0, 0), TL(30, H * 0.55f, 0.6f, 0xFF308030, 0, 0),
                TL(-2, H + 2.0f, 0.3f, 0xFF205020, 0, 0),  TL(26, H * 0.6f, 0.7f, 0xFF80A030, 0, 0),
                TL(W + 2.0f, H * 0.5f, 0.95f, 0xFF609020, 0, 0), TL(W + 2.0f, H + 2.0f, 0.2f, 0xFF406010, 0, 0),
            };
            EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, const_cast<D3DTLVERTEX*>(hills), 6, 0));
            break;
        }
        case kFarTerrain: {
            Opaque(true, FALSE);
            const D3DTLVERTEX far[] = {TL(4, 6, 1.0f, 0xFF907050, 0, 0), TL(40, 10, 1.0f, 0xFF705030, 0, 0),
                                       TL(20, 30, 1.0f, 0xFFA08060, 0, 0)};
            EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, const_cast<D3DTLVERTEX*>(far), 3, 0));
            break;
        }
        case kKeyed: {
            Opaque(true, FALSE);
            dev->SetTexture(0, keyed);
            dev->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, TRUE);
            dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            const D3DTLVERTEX sprite[] = {TL(6, 4, 0.5f, 0xFFFFFFFF, 0, 0), TL(38, 4, 0.5f, 0xFFFFFFFF, 1, 0),
                                          TL(6, 30, 0.5f, 0xFFFFFFFF, 0, 1), TL(38, 30, 0.5f, 0xFFFFFFFF, 1, 1)};
            EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, const_cast<D3DTLVERTEX*>(sprite), 4, 0));
            dev->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, FALSE);
            break;
        }
        case kNoZWrite: {
            Opaque(false, FALSE);
            const D3DTLVERTEX tri[] = {TL(10, 2, 0.1f, 0xFFE0E0E0, 0, 0), TL(30, 12, 0.1f, 0xFFC0C0C0, 0, 0),
                                       TL(12, 22, 0.1f, 0xFFA0A0A0, 0, 0)};
            EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, const_cast<D3DTLVERTEX*>(tri), 3, 0));
            break;
        }
        case kBlended: {
            Opaque(true, TRUE);
            const D3DTLVERTEX tri[] = {TL(0, 0, 0.05f, 0x80FF8000, 0, 0), TL(W, 8, 0.05f, 0x40FF8000, 0, 0),
                                       TL(8, H, 0.05f, 0xC0FF8000, 0, 0)};
            EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, const_cast<D3DTLVERTEX*>(tri), 3, 0));
            break;
        }
        case kLock: seen.push_back(Bytes(scene.target)); break;
        case kRepaintSky: {
            std::vector<uint32_t> texels(64, 0xFFFFC000u);
            Scene::Fill(sky, kX888, texels.data());
            break;
        }
        case kEndBegin:
            EXPECT_EQ(D3D_OK, dev->EndScene());
            EXPECT_EQ(D3D_OK, dev->BeginScene());
            break;
        }
    }

    void End() { EXPECT_EQ(D3D_OK, dev->EndScene()); }

    // A surface's bytes, through a lock.
    static std::vector<uint8_t> Bytes(IDirectDrawSurface7* surface)
    {
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        EXPECT_EQ(DD_OK, surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr));
        const uint8_t* bits = static_cast<const uint8_t*>(desc.lpSurface);
        std::vector<uint8_t> out(bits, bits + static_cast<size_t>(desc.lPitch) * desc.dwHeight);
        surface->Unlock(nullptr);
        return out;
    }

    Scene scene;
    IDirect3DDevice7* dev = nullptr;
    IDirectDrawSurface7* sky = nullptr;
    IDirectDrawSurface7* layer = nullptr;
    IDirectDrawSurface7* keyed = nullptr;
    std::vector<std::vector<uint8_t>> seen;

private:
    void Sky(float top, float bottom, IDirectDrawSurface7* texture, bool blended)
    {
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
        dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
        dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blended);
        dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        dev->SetTexture(0, texture);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        const D3DTLVERTEX quad[] = {TL(0, top, 0.7f, 0xFFF0E0D0, 0.1f, 0.0f), TL(float(W), top, 0.2f, 0xFFD0E0F0, 2.3f, 0.2f),
                                    TL(0, bottom, 0.6f, 0xFFFFFFFF, 0.0f, 1.7f),
                                    TL(float(W), bottom, 0.9f, 0xFFC0C0C0, 2.0f, 1.9f)};
        EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, const_cast<D3DTLVERTEX*>(quad), 4, 0));
    }
    void Opaque(bool zwrite, BOOL blended)
    {
        dev->SetTexture(0, nullptr);
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
        dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
        dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, zwrite);
        dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blended);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
};

class HeldDraws : public ::testing::TestWithParam<Case> {};

TEST_P(HeldDraws, GiveTheSamePixelsAsDrawingAtOnce)
{
    const Case& c = GetParam();
    // The game's 16-bit target and a 32-bit one, over Z of 16 and 24 bits
    // (and 32, where nothing is held).
    const struct {
        DDPIXELFORMAT format;
        int zbits;
    } setups[] = {{k565, 16}, {k565, 24}, {kX888, 24}, {kX888, 32}};
    for (const auto& setup : setups) {
        SCOPED_TRACE(std::to_string(setup.format.dwRGBBitCount) + " bits, Z " + std::to_string(setup.zbits));
        Painter held(true, setup.format, setup.zbits), plain(false, setup.format, setup.zbits);
        for (Step step : c.steps) {
            held.Run(step);
            plain.Run(step);
        }
        held.End();
        plain.End();
        ASSERT_EQ(plain.seen.size(), held.seen.size());
        for (size_t i = 0; i < plain.seen.size(); ++i) EXPECT_TRUE(plain.seen[i] == held.seen[i]) << "lock " << i;
        EXPECT_TRUE(Painter::Bytes(plain.scene.target) == Painter::Bytes(held.scene.target)) << "the target";
        EXPECT_TRUE(Painter::Bytes(plain.scene.zbuffer) == Painter::Bytes(held.scene.zbuffer)) << "Z";
    }
}

const Case kCases[] = {
    {"SkyHalfCoveredByTerrain", {kSky, kClearZ, kTerrain}},
    {"TwoSkyLayersThenTerrain", {kSky, kSkyLayer, kClearZ, kTerrain}},
    {"ABlendedDrawAfterTheTerrain", {kSky, kSkyLayer, kClearZ, kTerrain, kBlended}},
    {"ALockBetweenTheTerrainAndTheBlend", {kSky, kClearZ, kTerrain, kLock, kBlended, kLock}},
    {"ALockBeforeAnyCover", {kSky, kLock, kClearZ, kTerrain}},
    {"TerrainReachingTheFarPlane", {kSky, kClearZ, kTerrain, kFarTerrain}},
    {"AKeyedSpriteLeavesItsHolesToTheSky", {kSky, kClearZ, kKeyed, kTerrain}},
    {"AnOpaqueDrawThatKeepsZ", {kSky, kClearZ, kTerrain, kNoZWrite}},
    {"ZClearedToANearerValue", {kSky, kClearZNear, kTerrain}},
    {"NoZClearAfterTheSky", {kSky, kTerrain}},
    {"TheSkyTextureRepaintedBeforeItIsDrawn", {kSky, kClearZ, kRepaintSky, kTerrain}},
    {"ASkyAfterTheTerrain", {kSky, kClearZ, kTerrain, kLateSky, kTerrain}},
    {"TheTargetClearedOverTheHeldSky", {kSky, kClearTarget, kClearZ, kTerrain}},
    {"ASecondFrame", {kSky, kClearZ, kTerrain, kEndBegin, kSky, kSkyLayer, kClearZ, kFarTerrain, kBlended}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, HeldDraws, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The sky under the terrain is never drawn: until the scene ends the pixels
// nothing covers still show the old frame, and then the sky.
TEST(HeldDrawsAtWork, TheSkyIsDrawnOnlyWhereTheTerrainLeftItInView)
{
    Painter held(true, k565), plain(false, k565);
    for (Step step : {kSky, kClearZ, kTerrain}) {
        held.Run(step);
        plain.Run(step);
    }
    // The raw pixels, behind the device's back (a lock would have it draw).
    auto raw = [](IDirectDrawSurface7* s, int x, int y) {
        const platform::DirectDrawSurface* surface = static_cast<platform::DirectDrawSurface*>(s);
        uint16_t p;
        memcpy(&p, surface->Bits() + y * surface->Pitch() + x * 2, 2);
        return p;
    };
    const uint16_t old = static_cast<uint16_t>(Scene::Pack(k565, kOldFrame));
    int sky = 0, terrain = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint16_t mine = raw(held.scene.target, x, y), theirs = raw(plain.scene.target, x, y);
            if (mine == old && theirs != old) {
                ++sky;
            } else {
                EXPECT_EQ(theirs, mine) << x << "," << y;
                ++terrain;
            }
        }
    EXPECT_GT(sky, W * H / 4);
    EXPECT_GT(terrain, W * H / 4);
    held.End();
    plain.End();
    EXPECT_TRUE(Painter::Bytes(plain.scene.target) == Painter::Bytes(held.scene.target));
}
}  // namespace helddraws
