// The software device's pipeline against a plain reference written here:
// coverage and Gouraud colours, perspective-correct texturing at each
// filter and address mode, MIP levels, stage operations, blend factors,
// fog, alpha and Z tests, colour keys, wireframe, culling, near-plane
// clipping and lighting.
#include "D3DTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>

namespace {
using namespace d3dtest;

// Every PipelineTest scene is 32 x 32, and Quad's corners lie on 0..W and 0..H, so its two
// triangles cover every pixel centre from 0 to 31 in both directions.
constexpr int W = 32, H = 32;

// Builds a pre-transformed vertex with its own rhw, unlike a helper that derives rhw from z. The
// default specular, black with alpha 0xFF, is the alpha the vertex-fog check reads as fog: 0xFF
// keeps the full vertex colour.
D3DTLVERTEX TL(float x, float y, float z, float rhw, DWORD colour, float u = 0, float v = 0, DWORD specular = 0xFF000000)
{
    // The eight fields of D3DTLVERTEX are all assigned below, so nothing is left uninitialised
    // without a memset.
    D3DTLVERTEX t;
    t.sx = x;
    t.sy = y;
    t.sz = z;
    t.rhw = rhw;
    t.color = colour;
    t.specular = specular;
    t.tu = u;
    t.tv = v;
    return t;
}

// Both faces, in the diffuse colour and alpha alone.
void DrawDiffuseOnly(IDirect3DDevice7* dev)
{
    // No culling, so random triangles of either winding are drawn. Colour and alpha are both taken
    // from the diffuse argument, so no texture or earlier stage state can change the expected
    // result.
    dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

// ---------------------------------------------------------------- the reference
// Pixel centres on whole coordinates; a pixel is in when its centre is
// strictly inside, out when strictly outside, undecided within eps of an edge.
enum Coverage { kOut, kIn, kEdge };

// Holds pointers to the caller's vertices, which must outlive the Reference. area is the signed
// edge function of the third corner against the first edge (twice the triangle's area), and its
// sign follows the winding.
struct Reference {
    const D3DTLVERTEX* v[3];
    double area;

    explicit Reference(const D3DTLVERTEX* a, const D3DTLVERTEX* b, const D3DTLVERTEX* c)
    {
        v[0] = a;
        v[1] = b;
        v[2] = c;
        // Zero for a degenerate triangle; Weights divides by it, so every caller skips triangles
        // with |area| < 1 before asking for weights.
        area = Edge(*a, *b, c->sx, c->sy);
    }
    // Cross product of (b - a) and (p - a). For a = (0,0), b = (10,0) and p = (0,5) this gives 10
    // * 5 - 0 * 0 = 50, and its sign tells which side of the line through a and b the point lies
    // on.
    static double Edge(const D3DTLVERTEX& a, const D3DTLVERTEX& b, double x, double y)
    {
        return (b.sx - a.sx) * (y - a.sy) - (b.sy - a.sy) * (x - a.sx);
    }
    // Barycentric weights of (x, y); false outside.
    Coverage Weights(double x, double y, double* w) const
    {
        // Vertices (i+1)%3 and (i+2)%3 form the edge opposite vertex i, so Edge / area is vertex
        // i's barycentric weight for either winding. For corners (0,0), (10,0), (0,10), area 100,
        // pixel (2,3) gets weights 0.5, 0.2 and 0.3.
        Coverage result = kIn;
        for (int i = 0; i < 3; ++i) {
            const D3DTLVERTEX& a = *v[(i + 1) % 3];
            const D3DTLVERTEX& b = *v[(i + 2) % 3];
            double e = Edge(a, b, x, y) / area;
            double length = std::hypot(b.sx - a.sx, b.sy - a.sy);
            // e * |area| / length turns the weight into a signed distance in pixels from the edge,
            // positive inside. In the example above the weight 0.2 becomes 0.2 * 100 / 10 = 2
            // pixels from the left edge at x = 0.
            double distance = e * std::fabs(area) / length;
            // The result is kOut as soon as any centre lies more than a thousandth of a pixel
            // outside an edge. The weights are then only partly written, so callers read w only
            // when the result is not kOut.
            if (distance < -1e-3) return kOut;
            if (distance < 1e-3) result = kEdge;
            w[i] = e;
        }
        return result;
    }
    // Perspective-correct value of a per-vertex quantity.
    double Perspective(const double* w, const std::function<double(const D3DTLVERTEX&)>& f) const
    {
        // Interpolates f * rhw and rhw linearly and divides the two, which gives the
        // perspective-correct value. With rhw 1 and 0.25 at the ends of an edge and f 0 and 1, the
        // midpoint gives (0.5 * 0.25) / (0.5 + 0.125) = 0.2 rather than 0.5.
        double num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            num += w[i] * f(*v[i]) * v[i]->rhw;
            den += w[i] * v[i]->rhw;
        }
        return num / den;
    }
    // Plain screen-space interpolation. The Gouraud tests give every corner rhw 1, so there it
    // agrees with Perspective.
    double Linear(const double* w, const std::function<double(const D3DTLVERTEX&)>& f) const
    {
        return w[0] * f(*v[0]) + w[1] * f(*v[1]) + w[2] * f(*v[2]);
    }
};

// Channel gives a double for weighted sums; ChannelOf gives an int for differences and tolerances.
double Channel(DWORD colour, int shift)
{
    return static_cast<double>((colour >> shift) & 0xFF);
}

int ChannelOf(uint32_t colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFF);
}

// Only the blue, green and red bytes are compared; alpha is never checked, so targets whose alpha
// byte holds nothing meaningful still compare.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(ChannelOf(a, shift) - ChannelOf(b, shift)) > tolerance) return false;
    return true;
}

// A reference texture: point and bilinear sampling with the three address modes.
struct RefTexture {
    // The texels are stored row by row, width per row, each as 0xAARRGGBB like the data handed to
    // scene.Texture.
    int width, height;
    std::vector<uint32_t> texels;

    // Clamp pins i to 0..size-1. Wrap takes i modulo size, made non-negative by adding the period
    // once. Mirror uses a period of 2 * size and reflects the upper half. For size 4: wrap sends
    // -1 to 3; mirror sends -1 to 7 and then to 0, and sends 5 to 2; clamp sends -1 to 0.
    static int Address(int i, int size, int mode)
    {
        if (mode == D3DTADDRESS_CLAMP) return std::max(0, std::min(size - 1, i));
        int period = mode == D3DTADDRESS_MIRROR ? 2 * size : size;
        int m = ((i % period) + period) % period;
        if (mode == D3DTADDRESS_MIRROR && m >= size) m = 2 * size - 1 - m;
        return m;
    }
    uint32_t At(int x, int y, int mode) const
    {
        return texels[static_cast<size_t>(Address(y, height, mode)) * width + Address(x, width, mode)];
    }
    // Point sampling takes the texel containing (u * width, v * height). Linear sampling shifts by
    // half a texel so texel centres sit at (i + 0.5) / width, then weights the 2 x 2 neighbours.
    // For width 4 and u = 0.5, tu = 2 - 0.5 = 1.5, so texels 1 and 2 each get half.
    uint32_t Sample(double u, double v, bool linear, int mode) const
    {
        double tu = u * width, tv = v * height;
        if (!linear) return At(static_cast<int>(std::floor(tu)), static_cast<int>(std::floor(tv)), mode);
        tu -= 0.5;
        tv -= 0.5;
        int x = static_cast<int>(std::floor(tu)), y = static_cast<int>(std::floor(tv));
        double fx = tu - x, fy = tv - y;
        uint32_t out = 0;
        // All four channels are blended, alpha included. The neighbour at x + 1 or y + 1 also goes
        // through Address, so at the texture's border the address mode decides which texel joins
        // the blend.
        for (int shift : {0, 8, 16, 24}) {
            double c = (1 - fx) * (1 - fy) * Channel(At(x, y, mode), shift) + fx * (1 - fy) * Channel(At(x + 1, y, mode), shift) +
                       (1 - fx) * fy * Channel(At(x, y + 1, mode), shift) + fx * fy * Channel(At(x + 1, y + 1, mode), shift);
            // The four weights sum to 1, so each rounded channel stays within 0..255 and fits its
            // byte.
            out |= static_cast<uint32_t>(std::lround(c)) << shift;
        }
        return out;
    }
};

// Each test starts on a cleared target and Z buffer with diffuse-only stage state. Tests change
// render state freely, because every test gets a new fixture and scene.
class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the scene opens, as the instruction-set tests also do before their
        // unforced draw, so a value left in the environment cannot change how these scenes are
        // drawn.
        unsetenv("RCV_FORCE");
        ASSERT_EQ(D3D_OK, scene.Open(W, H, kX888));
        dev = scene.device;
        // Z is cleared to 1.0, the far end, so any depth up to 1 passes a LESSEQUAL test against
        // it. kBackground is what every uncovered pixel must still read afterwards.
        ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0));
        DrawDiffuseOnly(dev);  // unless a test says otherwise
    }

    // Wraps one DrawPrimitive in its own scene. An ASSERT failing here ends only this helper, as
    // gtest does for fatal failures in subroutines; the test goes on with the next check.
    void Draw(D3DPRIMITIVETYPE type, D3DTLVERTEX* v, DWORD count)
    {
        ASSERT_EQ(D3D_OK, dev->BeginScene());
        ASSERT_EQ(D3D_OK, dev->DrawPrimitive(type, D3DFVF_TLVERTEX, v, count, 0));
        ASSERT_EQ(D3D_OK, dev->EndScene());
    }

    // A quad over the whole target with texture coordinates u0..u1, v0..v1
    // and the same rhw everywhere.
    void Quad(DWORD colour, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1, float z = 0.5f, DWORD specular = 0xFF000000)
    {
        // A triangle strip of corners 0,1,2,3 draws (0,1,2) and (1,2,3), which together cover the
        // target. Every corner has rhw 1, so texture coordinates run linearly from u0 to u1 across
        // the 32 pixels.
        D3DTLVERTEX v[4] = {TL(0, 0, z, 1, colour, u0, v0, specular), TL(W, 0, z, 1, colour, u1, v0, specular),
                            TL(0, H, z, 1, colour, u0, v1, specular), TL(W, H, z, 1, colour, u1, v1, specular)};
        Draw(D3DPT_TRIANGLESTRIP, v, 4);
    }

    // Compares every pixel the reference decides against the target; pixels
    // the reference leaves undecided (centres on an edge) are skipped.
    // Check with the diffuse colours interpolated linearly, within 1.
    void CheckGouraud(const Reference& ref)
    {
        // The expected colour rounds each linearly interpolated channel. Alpha is left at 0
        // because Near ignores it, and the tolerance of 1 allows the device's own rounding.
        Check(ref, [&](const double* w) {
            uint32_t out = 0;
            for (int shift : {0, 8, 16})
                out |= static_cast<uint32_t>(std::lround(ref.Linear(w, [&](const D3DTLVERTEX& p) { return Channel(p.color, shift); })))
                       << shift;
            return out;
        }, 1);
    }
    // Pixels the reference calls kOut must still hold kBackground, and pixels it calls kIn must
    // match inside(w). The final EXPECT_GT also fails a triangle that covers no pixel centre, so
    // callers must skip such triangles first.
    void Check(const Reference& ref, const std::function<uint32_t(const double*)>& inside, int tolerance)
    {
        int bad = 0, covered = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                double w[3];
                Coverage c = ref.Weights(x, y, w);
                if (c == kEdge) continue;
                uint32_t expected = c == kIn ? inside(w) : kBackground;
                covered += c == kIn;
                uint32_t got = scene.Pixel(x, y);
                // bad counts every wrong pixel, but only the first five are reported, which keeps
                // a broken rasteriser from flooding the log.
                if (!Near(got, expected, tolerance) && ++bad <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " got " << std::hex << got << " expected " << expected;
            }
        EXPECT_EQ(0, bad);
        EXPECT_GT(covered, 0);
    }

    // A source and a destination vertex buffer for ProcessVertices.
    void CreateBuffers(DWORD srcFvf, DWORD srcCount, DWORD dstFvf, DWORD dstCount, IDirect3DVertexBuffer7** src,
                       IDirect3DVertexBuffer7** dst)
    {
        // The fields are dwSize, dwCaps (none), the FVF and the vertex count. The helper ASSERTs,
        // so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test when a buffer cannot be
        // made.
        D3DVERTEXBUFFERDESC srcDesc = {sizeof(D3DVERTEXBUFFERDESC), 0, srcFvf, srcCount};
        D3DVERTEXBUFFERDESC dstDesc = {sizeof(D3DVERTEXBUFFERDESC), 0, dstFvf, dstCount};
        ASSERT_EQ(D3D_OK, scene.d3d->CreateVertexBuffer(&srcDesc, src, 0));
        ASSERT_EQ(D3D_OK, scene.d3d->CreateVertexBuffer(&dstDesc, dst, 0));
    }

    // The alpha byte is zero; the exact comparisons against kBackground in the culling, wireframe,
    // lighting and colour-key tests check all 32 bits of Pixel.
    static constexpr DWORD kBackground = 0x00102030;
    Scene scene;
    IDirect3DDevice7* dev = nullptr;
};

TEST_F(PipelineTest, GouraudTrianglesMatchTheReference)
{
    // Fixed seeds make the random triangles the same on every run. Corners range from -8 to 40, so
    // many triangles cross the target's edges and the device's clipping to the target is checked
    // too.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-8.0f, 40.0f);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0));
        D3DTLVERTEX v[3] = {TL(coord(random), coord(random), 0.5f, 1, 0xFFFF0000),
                            TL(coord(random), coord(random), 0.5f, 1, 0xFF00FF00),
                            TL(coord(random), coord(random), 0.5f, 1, 0xFF0000FF)};
        Draw(D3DPT_TRIANGLELIST, v, 3);
        Reference ref(&v[0], &v[1], &v[2]);
        // The triangle is drawn before this check, but it is not compared when its doubled area is
        // under one pixel: the reference's weights would divide by almost zero.
        if (std::fabs(ref.area) < 1) continue;
        CheckGouraud(ref);
    }
}

// Flat shading: the first vertex's diffuse and specular over the whole
// triangle, whichever corner the rows start from.
TEST_F(PipelineTest, FlatTrianglesTakeTheFirstVertexColours)
{
    // With flat shading and specular on, the expected colour is the first vertex's diffuse plus
    // its specular, saturated per channel. For the first colour set, 0x803010 + 0x102040 gives
    // 0x905050.
    dev->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
    dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coord(-8.0f, 40.0f);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0));
        D3DTLVERTEX v[3] = {TL(coord(random), coord(random), 0.5f, 1, 0xFF803010, 0, 0, 0xFF102040),
                            TL(coord(random), coord(random), 0.5f, 1, 0xFF00FF00, 0, 0, 0xFFFFFFFF),
                            TL(coord(random), coord(random), 0.5f, 1, 0xFF0000FF, 0, 0, 0xFF000000)};
        // Rotating by round % 3 puts each colour set first in turn at random positions. In round
        // 1, green plus white specular saturates to 0xFFFFFF; in round 2, blue plus black stays
        // 0x0000FF.
        std::rotate(v, v + round % 3, v + 3);
        Draw(D3DPT_TRIANGLELIST, v, 3);
        Reference ref(&v[0], &v[1], &v[2]);
        if (std::fabs(ref.area) < 1) continue;
        uint32_t first = 0;
        for (int shift : {0, 8, 16}) {
            const int sum = static_cast<int>(Channel(v[0].color, shift) + Channel(v[0].specular, shift));
            first |= static_cast<uint32_t>(std::min(sum, 255)) << shift;
        }
        // Tolerance 0: a flat triangle has no interpolation to round.
        Check(ref, [&](const double*) { return first; }, 0);
    }
}

TEST_F(PipelineTest, SharedEdgesAreDrawnOnce)
{
    // Two triangles of a quad, added: a pixel drawn twice would come out brighter.
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    // ONE + ONE adds each triangle's 0x404040 onto the black target, so a pixel covered by both
    // halves of the strip reads 0x808080 and a missed one reads 0.
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0));
    D3DTLVERTEX v[4] = {TL(3.3f, 2.7f, 0, 1, 0xFF404040), TL(27.5f, 4.1f, 0, 1, 0xFF404040),
                        TL(5.2f, 29.9f, 0, 1, 0xFF404040), TL(30.1f, 26.6f, 0, 1, 0xFF404040)};
    // The strip's two triangles share the edge from vertex 1 to vertex 2, which crosses many pixel
    // rows at a slant.
    Draw(D3DPT_TRIANGLESTRIP, v, 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t p = scene.Pixel(x, y);
            EXPECT_TRUE(p == 0 || p == 0x404040) << x << "," << y << " " << std::hex << p;
        }
}

// A mesh of small jittered cells over the whole target (and past its
// edges), added: each pixel drawn exactly once, no cracks and no overlaps
// where the rows of small triangles meet.
TEST_F(PipelineTest, SmallTrianglesOfAMeshCoverEachPixelOnce)
{
    // The same additive blend as above: every pixel must come out exactly 0x404040, so 0 marks a
    // crack and 0x808080 an overlap.
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0));
    // The corners reach from at most -3.1 on the left to at least 35.8 on the right, and from at
    // most -2.7 at the top to at least 36 at the bottom, so the mesh covers the whole 32 x 32
    // target.
    const int columns = 11, rows = 13;
    // Each corner is computed from (i, j) alone, so cells that share a corner get bit-identical
    // vertices and their edges meet exactly.
    auto corner = [&](int i, int j) {
        // Whole and half coordinates now and then, where the fill rule decides.
        float x = i * 3.7f - 4.0f + 0.9f * std::sin(i * 1.7f + j * 0.6f);
        float y = j * 3.1f - 3.5f + 0.8f * std::cos(i * 0.9f + j * 1.3f);
        // Every corner with (i + j) a multiple of five is snapped to a half pixel: x = 3.27
        // becomes round(6.54) / 2 = 3.5. Edges then pass through pixel centres or between them,
        // where only the fill rule decides ownership.
        if ((i + j) % 5 == 0) {
            x = std::round(x * 2) / 2;
            y = std::round(y * 2) / 2;
        }
        return TL(x, y, 0, 1, 0xFF404040);
    };
    std::vector<D3DTLVERTEX> v;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const D3DTLVERTEX a = corner(i, j), b = corner(i + 1, j), c = corner(i, j + 1), d = corner(i + 1, j + 1);
            // Each cell becomes (a, b, c) and (c, b, d), which share the diagonal from b to c.
            for (const D3DTLVERTEX& p : {a, b, c, c, b, d}) v.push_back(p);
        }
    Draw(D3DPT_TRIANGLELIST, v.data(), static_cast<DWORD>(v.size()));
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t p = scene.Pixel(x, y);
            if (p != 0x404040 && ++wrong <= 5) ADD_FAILURE() << x << "," << y << " " << std::hex << p;
        }
    EXPECT_EQ(0, wrong);
}

// Small triangles, a few pixels to sixteen rows across, some past the
// target's edges: coverage and colours as the reference has them.
TEST_F(PipelineTest, SmallGouraudTrianglesMatchTheReference)
{
    // Corners lie within r/2 of a centre in -3..35, with r from 2 to 17, so triangles range from a
    // few pixels to about sixteen rows and some hang over the target's edges.
    std::mt19937 random(19);
    std::uniform_real_distribution<float> centre(-3.0f, 35.0f), size(2.0f, 17.0f), unit(-0.5f, 0.5f);
    std::uniform_int_distribution<uint32_t> colour(0, 0xFFFFFFu);
    int checked = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0));
        const float cx = centre(random), cy = centre(random), r = size(random);
        D3DTLVERTEX v[3];
        for (D3DTLVERTEX& p : v) p = TL(cx + r * unit(random), cy + r * unit(random), 0.5f, 1, 0xFF000000u | colour(random));
        Draw(D3DPT_TRIANGLELIST, v, 3);
        Reference ref(&v[0], &v[1], &v[2]);
        // Triangles under half a pixel of doubled area are skipped, as in the first test.
        if (std::fabs(ref.area) < 1) continue;
        int inside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                double w[3];
                inside += ref.Weights(x, y, w) == kIn;
            }
        // A triangle whose centres are all out or on edges would fail Check's covered > 0, so it
        // is skipped. checked counts the ones compared, and more than 20 of 40 must be.
        if (inside == 0) continue;
        ++checked;
        CheckGouraud(ref);
    }
    EXPECT_GT(checked, 20);
}

TEST_F(PipelineTest, TexturedQuadAtEachFilterAndAddressMode)
{
    // 4 x 4 texture of distinct colours, on a tilted quad with perspective.
    RefTexture tex{4, 4, {}};
    // Texel i has red i * 16, green 255 - i * 16 and blue (i * 37) % 256; texel 3, for example, is
    // 0xFF30CF6F. No two texels are alike, so a wrong texel always shows.
    for (int i = 0; i < 16; ++i) tex.texels.push_back(0xFF000000u | static_cast<uint32_t>((i * 16) << 16 | (255 - i * 16) << 8 | (i * 37) % 256));
    IDirectDrawSurface7* surface = scene.Texture(4, 4, kA888, tex.texels.data());
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, surface));
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    for (bool linear : {false, true})
        for (int mode : {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP}) {
            SCOPED_TRACE(std::to_string(linear) + " " + std::to_string(mode));
            dev->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
            dev->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT);
            dev->SetTextureStageState(0, D3DTSS_ADDRESS, mode);
            ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0));
            // The u and v ranges pass both ends of 0..1, so wrap, mirror and clamp each take
            // effect. The three rhw values differ, so only perspective-correct interpolation of u
            // and v matches the reference.
            D3DTLVERTEX v[3] = {TL(1.5f, 2.25f, 0.2f, 1.0f, 0xFFFFFFFF, -1.0f, -0.5f),
                                TL(30.7f, 4.1f, 0.2f, 0.25f, 0xFFFFFFFF, 2.0f, -0.5f),
                                TL(6.3f, 31.4f, 0.2f, 0.5f, 0xFFFFFFFF, 0.25f, 2.5f)};
            Draw(D3DPT_TRIANGLELIST, v, 3);
            Reference ref(&v[0], &v[1], &v[2]);
            // Point sampling lands near texel borders in a few places; allow a
            // sample from the neighbour there by checking against both.
            int bad = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    double w[3];
                    if (ref.Weights(x, y, w) != kIn) continue;
                    double u = ref.Perspective(w, [](const D3DTLVERTEX& p) { return p.tu; });
                    double t = ref.Perspective(w, [](const D3DTLVERTEX& p) { return p.tv; });
                    uint32_t got = scene.Pixel(x, y);
                    // Point sampling must match exactly; bilinear results may differ by 3 per
                    // channel.
                    bool ok = Near(got, tex.Sample(u, t, linear, mode), linear ? 3 : 0);
                    // When a point sample misses, nudging u or v by a thousandth accepts the texel
                    // across a nearby border. For example, u * 4 = 2.0004 is texel 2 in the
                    // reference, but the device may round to texel 1.
                    if (!ok && !linear) {
                        const double e = 1e-3;
                        ok = Near(got, tex.Sample(u + e, t, false, mode), 0) || Near(got, tex.Sample(u - e, t, false, mode), 0) ||
                             Near(got, tex.Sample(u, t + e, false, mode), 0) || Near(got, tex.Sample(u, t - e, false, mode), 0);
                    }
                    if (!ok && ++bad <= 5) ADD_FAILURE() << x << "," << y << " got " << std::hex << got;
                }
            EXPECT_EQ(0, bad);
        }
}

// One-float texture coordinates: u only, v reads as 0, and nothing is read
// or written beyond the set (the vertices lie back to back on the heap, the
// last at the end of its block).
TEST_F(PipelineTest, OneFloatTextureCoordinatesReadAndWriteOneFloat)
{
    // Four columns of distinct colours in the first row, blue below it.
    std::vector<uint32_t> texels(16, 0xFF0000FF);
    // Only the first row has these four colours, and every lower row is blue. If v were read as
    // anything but 0, blue would show below the top row.
    const uint32_t firstRow[4] = {0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF00FFFF};
    std::copy(firstRow, firstRow + 4, texels.begin());
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, scene.Texture(4, 4, kA888, texels.data())));
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
    struct Screen {
        float x, y, z, rhw;
        DWORD diffuse;
        float u;
    };
    // TEXCOORDSIZE1(0) makes set 0 a single float. A vertex is then four floats, one DWORD and one
    // float: 24 bytes, as the static_assert checks.
    const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0);
    const Screen quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0}, {W, 0, 0.5f, 1, 0xFFFFFFFF, 1},
                            {0, H, 0.5f, 1, 0xFFFFFFFF, 0}, {W, H, 0.5f, 1, 0xFFFFFFFF, 1}};
    static_assert(sizeof(Screen) == 24, "six floats");
    // Copying the vertices into a heap block of exactly four puts the last vertex's u at the end
    // of the allocation, so reading a second coordinate there would go past it.
    std::unique_ptr<Screen[]> vertices(new Screen[4]);
    std::copy(quad, quad + 4, vertices.get());
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    ASSERT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, fvf, vertices.get(), 4, 0));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    // The sample columns 4, 12, 20 and 28 have u = 0.125, 0.375, 0.625 and 0.875, the middles of
    // texels 0 to 3. They are checked at the top, middle and bottom rows.
    for (int column = 0; column < 4; ++column)
        for (int y : {1, H / 2, H - 2})
            EXPECT_EQ(firstRow[column] & 0xFFFFFF, scene.Pixel(column * W / 4 + W / 8, y)) << column << "," << y;

    // ProcessVertices: one float in, one float out, the next vertex untouched.
    const DWORD modelFvf = D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE2(1);
    // The source is XYZ plus set 0 of one float and set 1 of two: 12 + 4 + 8 = 24 bytes, as
    // checked below. The destination is XYZRHW plus one float: 20 bytes a vertex, 40 for two.
    const DWORD screenFvf = D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0);
    IDirect3DVertexBuffer7 *src = nullptr, *dst = nullptr;
    ASSERT_NO_FATAL_FAILURE(CreateBuffers(modelFvf, 1, screenFvf, 2, &src, &dst));
    void* data = nullptr;
    DWORD size = 0;
    ASSERT_EQ(D3D_OK, src->Lock(0, &data, &size));
    EXPECT_EQ(12u + 4 + 8, size);
    // Position (0, 0, 5), then set 0's single u of 0.625, then set 1's (0.5, 0.75). Only 0.625 may
    // reach the output.
    const float source[6] = {0, 0, 5, 0.625f, 0.5f, 0.75f};
    memcpy(data, source, sizeof source);
    src->Unlock();
    ASSERT_EQ(D3D_OK, dst->Lock(0, &data, &size));
    EXPECT_EQ(2u * 20, size);
    // The sentinel fills the second destination vertex, bytes 20 to 39. Processing one vertex must
    // leave it as it is.
    const float sentinel[5] = {-7, -8, -9, -10, -11};
    memcpy(static_cast<uint8_t*>(data) + 20, sentinel, sizeof sentinel);
    dst->Unlock();
    // The arguments are: transform only, destination index 0, one vertex, source buffer from index
    // 0, the device, no flags.
    ASSERT_EQ(D3D_OK, dst->ProcessVertices(D3DVOP_TRANSFORM, 0, 1, src, 0, dev, 0));
    ASSERT_EQ(D3D_OK, dst->Lock(0, &data, nullptr));
    float out[10];
    memcpy(out, data, sizeof out);
    dst->Unlock();
    // out[0..3] are x, y, z and rhw, so out[4] is the one texture float. It must be set 0's 0.625,
    // not set 1's 0.5.
    EXPECT_EQ(0.625f, out[4]);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(sentinel[k], out[5 + k]) << k;
    src->Release();
    dst->Release();
}

TEST_F(PipelineTest, TextureFormatsReadBackTheirColours)
{
    struct Case {
        const DDPIXELFORMAT* format;
        uint32_t argb;
        uint32_t expected;  // as the format keeps it, widened again
    } cases[] = {
        {&k565, 0xFFFF8040, 0xFF8242}, {&k555, 0xFFFF8040, 0xFF8442}, {&k1555, 0xFFFF8040, 0xFF8442},
        {&k4444, 0xFFFF8040, 0xFF8844}, {&kA888, 0xFFFF8040, 0xFF8040}, {&kX888, 0x00FF8040, 0xFF8040},
    };
    // The expectations widen each kept channel by repeating its top bits. In 565, green 0x80 keeps
    // 6 bits (32) and widens to 32 << 2 | 32 >> 4 = 0x82; blue 0x40 keeps 5 bits (8) and widens to
    // 8 << 3 | 8 >> 2 = 0x42. In 4444, 0x80 keeps 8 and widens to 0x88.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format->dwRGBBitCount);
        std::vector<uint32_t> texels(4, c.argb);
        IDirectDrawSurface7* surface = scene.Texture(2, 2, *c.format, texels.data());
        ASSERT_EQ(D3D_OK, dev->SetTexture(0, surface));
        Quad(0xFFFFFFFF);
        // Pixel (5, 5) is well inside the full-target quad, and every texel is the same, so no
        // filtering changes the colour.
        EXPECT_EQ(c.expected, scene.Pixel(5, 5));
    }
}

TEST_F(PipelineTest, TextureChangesAreSeenByTheNextDraw)
{
    std::vector<uint32_t> red(4, 0xFFFF0000), blue(4, 0xFF0000FF);
    IDirectDrawSurface7* surface = scene.Texture(2, 2, k565, red.data());
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, surface));
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Quad(0xFFFFFFFF);
    EXPECT_EQ(0xFF0000u, scene.Pixel(3, 3));
    // Fill rewrites the same surface's texels. The next draw must read blue, not a copy of the red
    // it used before.
    Scene::Fill(surface, k565, blue.data());
    Quad(0xFFFFFFFF);
    EXPECT_EQ(0x0000FFu, scene.Pixel(3, 3));
}

TEST_F(PipelineTest, MipLevelFollowsScreenDerivativesAndBias)
{
    // 32 x 32 texture with 6 levels, each a flat colour of its own.
    const uint32_t colours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
    // Level i is 32 >> i texels a side, from 32 down to 1, each filled with its own flat colour so
    // the chosen level shows directly.
    IDirectDrawSurface7* surface = scene.Texture(32, 32, kX888, nullptr, 6);
    IDirectDrawSurface7* level = surface;
    // Each iteration releases the level it holds. The extra reference taken here keeps the top
    // surface alive, and GetAttachedSurface's reference on the next level is the one the following
    // iteration releases.
    level->AddRef();
    for (int i = 0; i < 6 && level; ++i) {
        const int side = 32 >> i;
        std::vector<uint32_t> texels(static_cast<size_t>(side * side), colours[i]);
        Scene::Fill(level, kX888, texels.data());
        DDSCAPS2 caps = {DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, {0}};
        IDirectDrawSurface7* next = nullptr;
        // After the 1 x 1 level there is no attached surface, so next is null and the loop ends.
        level->GetAttachedSurface(&caps, &next);
        level->Release();
        level = next;
    }
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, surface));
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_POINT);
    struct Case {
        float repeats;  // texture repeats across the 32-pixel quad
        float bias;
        DWORD maxLevel;
        uint32_t expected;
    } cases[] = {
        {1, 0, 0, colours[0]}, {4, 0, 0, colours[2]}, {4, 1.0f, 0, colours[3]},
        {4, -1.0f, 0, colours[1]}, {32, 0, 0, colours[5]}, {0.5f, 0, 0, colours[0]}, {1, 0, 2, colours[2]},
    };
    // With the quad 32 pixels wide, r repeats put r texels of level 0 under each pixel, so the
    // level is log2 r. r = 4 gives level 2 (blue), +1 bias gives level 3, -1 gives level 1. r = 32
    // gives level 5. r = 0.5 magnifies and stays on level 0. MAXMIPLEVEL 2 keeps r = 1 from going
    // above level 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeats);
        // The bias is passed as the bit pattern of a float, through FloatBits.
        dev->SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, FloatBits(c.bias));
        dev->SetTextureStageState(0, D3DTSS_MAXMIPLEVEL, c.maxLevel);
        Quad(0xFFFFFFFF, 0, 0, c.repeats, c.repeats);
        EXPECT_EQ(c.expected, scene.Pixel(16, 16));
    }
    // Linear MIP filtering halfway between levels 1 and 2 (repeats 2^1.5).
    dev->SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, FloatBits(0));
    dev->SetTextureStageState(0, D3DTSS_MAXMIPLEVEL, 0);
    dev->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_LINEAR);
    // 2.8284271 is 2^1.5, so the level of detail is 1.5, halfway between green (level 1) and blue
    // (level 2). Red stays near 0, and green and blue land near 128.
    Quad(0xFFFFFFFF, 0, 0, 2.8284271f, 2.8284271f);
    uint32_t p = scene.Pixel(16, 16);
    EXPECT_NEAR(0, ChannelOf(p, 16), 2);
    EXPECT_NEAR(128, ChannelOf(p, 8), 12);
    EXPECT_NEAR(128, ChannelOf(p, 0), 12);
}

// The stage operations on two constant arguments: arg1 the diffuse colour,
// arg2 the texture factor.
TEST_F(PipelineTest, EveryStageOperationOnChosenTexels)
{
    // a is the diffuse colour (arg1) and b the texture factor (arg2). ch(c, 3) is the alpha, which
    // the BLEND and MODULATEALPHA forms read. For MODULATE, blue gives 0x20 * 0xF0 / 255 = 30.
    const DWORD a = 0xC0A04020, b = 0x6080C0F0;
    auto ch = [](DWORD c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); };
    auto clamp = [](double v) { return static_cast<int>(std::lround(std::max(0.0, std::min(255.0, v)))); };
    struct Case {
        D3DTEXTUREOP op;
        std::function<int(int x, int y, int ax, int by)> f;  // channel of arg1, arg2, alphas of arg1, arg2
    } cases[] = {
        {D3DTOP_SELECTARG1, [](int x, int, int, int) { return x; }},
        {D3DTOP_SELECTARG2, [](int, int y, int, int) { return y; }},
        {D3DTOP_MODULATE, [&](int x, int y, int, int) { return clamp(x * y / 255.0); }},
        {D3DTOP_MODULATE2X, [&](int x, int y, int, int) { return clamp(2 * x * y / 255.0); }},
        {D3DTOP_MODULATE4X, [&](int x, int y, int, int) { return clamp(4 * x * y / 255.0); }},
        {D3DTOP_ADD, [&](int x, int y, int, int) { return clamp(x + y); }},
        {D3DTOP_ADDSIGNED, [&](int x, int y, int, int) { return clamp(x + y - 128); }},
        {D3DTOP_ADDSIGNED2X, [&](int x, int y, int, int) { return clamp(2.0 * (x + y - 128)); }},
        {D3DTOP_SUBTRACT, [&](int x, int y, int, int) { return clamp(x - y); }},
        {D3DTOP_ADDSMOOTH, [&](int x, int y, int, int) { return clamp(x + y - x * y / 255.0); }},
        {D3DTOP_BLENDDIFFUSEALPHA, [&](int x, int y, int ax, int) { return clamp((x * ax + y * (255 - ax)) / 255.0); }},
        {D3DTOP_BLENDFACTORALPHA, [&](int x, int y, int, int by) { return clamp((x * by + y * (255 - by)) / 255.0); }},
        {D3DTOP_BLENDCURRENTALPHA, [&](int x, int y, int ax, int) { return clamp((x * ax + y * (255 - ax)) / 255.0); }},
        {D3DTOP_MODULATEALPHA_ADDCOLOR, [&](int x, int y, int ax, int) { return clamp(x + ax * y / 255.0); }},
        {D3DTOP_MODULATEINVALPHA_ADDCOLOR, [&](int x, int y, int ax, int) { return clamp(x + (255 - ax) * y / 255.0); }},
        {D3DTOP_MODULATECOLOR_ADDALPHA, [&](int x, int y, int ax, int) { return clamp(x * y / 255.0 + ax); }},
        {D3DTOP_MODULATEINVCOLOR_ADDALPHA, [&](int x, int y, int ax, int) { return clamp((255 - x) * y / 255.0 + ax); }},
    };
    // Stage 0 is the only stage in use, so D3DTA_CURRENT there is the diffuse colour; that is why
    // BLENDCURRENTALPHA expects the same as BLENDDIFFUSEALPHA.
    dev->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, b);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        Quad(a);
        uint32_t p = scene.Pixel(8, 8);
        // Only the three colour channels are compared, within 1, at one pixel of the full-target
        // quad.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.f(ch(a, k), ch(b, k), ch(a, 3), ch(b, 3)), ChannelOf(p, 8 * k), 1) << k;
    }
    // Modifiers: the complement of arg1 and arg2's alpha replicated.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    // COMPLEMENT takes 255 minus each channel of a, and ALPHAREPLICATE spreads b's alpha 0x60 into
    // every channel. For blue, 255 - 0x20 + 0x60 = 319 clamps to 255.
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE | D3DTA_COMPLEMENT);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE);
    Quad(a);
    uint32_t p = scene.Pixel(8, 8);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(clamp(255 - ch(a, k) + ch(b, 3)), ChannelOf(p, 8 * k), 1) << k;
    // Dot product: 4 x the signed sum, in every channel.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DOTPRODUCT3);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    Quad(a);
    double dot = 0;
    // Each channel maps to -1..1 by (c - 128) / 127.5. Here the terms are about -0.661, -0.252 and
    // 0, so the sum is about -0.913 and the expected blue clamps to 0.
    for (int k = 0; k < 3; ++k) dot += (ch(a, k) - 128) / 127.5 * (ch(b, k) - 128) / 127.5;
    p = scene.Pixel(8, 8);
    EXPECT_NEAR(clamp(dot * 255.0), ChannelOf(p, 0), 3);
}

TEST_F(PipelineTest, SecondStageCombinesWithTheFirst)
{
    // The grey texture's 0x80 halves the diffuse colour. (0x40, 0x80, 0xC0) * 128 / 255 gives
    // (0x20, 0x40, 0x60); adding red saturates red, so the result is 0xFF4060.
    std::vector<uint32_t> grey(4, 0x80808080), red(4, 0xFFFF0000);
    IDirectDrawSurface7* t0 = scene.Texture(2, 2, kA888, grey.data());
    IDirectDrawSurface7* t1 = scene.Texture(2, 2, kA888, red.data());
    dev->SetTexture(0, t0);
    dev->SetTexture(1, t1);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    dev->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Stage 1's alpha is disabled, so only its colour operation adds red.
    dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    Quad(0xFF4080C0);
    // (0x40, 0x80, 0xC0) x 0x80/255, then red added.
    EXPECT_TRUE(Near(0xFF4060u, scene.Pixel(4, 4), 1)) << std::hex << scene.Pixel(4, 4);
}

// A stage without a texture: D3DTA_TEXTURE reads white as a colour and the
// diffuse alpha as an alpha, so untextured translucent geometry keeps its
// vertex colour and alpha (here blended over the background).
TEST_F(PipelineTest, UntexturedStageReadsWhiteColourAndDiffuseAlpha)
{
    // Blending is SRCALPHA / INVSRCALPHA over the background, so each case's colour and alpha both
    // show in the pixel. For the "blended by texture alpha" case, the diffuse and factor mixed at
    // 0x80 give red (0xFF * 128 + 0x20 * 127) / 255, about 0x90.
    const DWORD diffuse = 0x80FF8040, factor = 0xFF204060;
    const int alpha = 0x80;
    struct Case {
        const char* name;
        DWORD colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2;
        DWORD colour;  // what the stage gives, 0x00RRGGBB
        int alpha;
    } cases[] = {
        {"defaults", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT,
         0xFF8040, alpha},
        {"texture alone", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
         D3DTA_CURRENT, 0xFFFFFF, alpha},
        {"alpha squared", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
         D3DTA_DIFFUSE, 0xFF8040, alpha * alpha / 255},
        {"blended by texture alpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_DIFFUSE, D3DTA_TFACTOR, D3DTOP_SELECTARG2,
         D3DTA_TEXTURE, D3DTA_TEXTURE, 0x906050, alpha},
        {"alpha replicated", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_CURRENT,
         D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, 0x808080, alpha},
    };
    dev->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, factor);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, c.colourOp);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, c.colourArg1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, c.colourArg2);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg2);
        ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0));
        Quad(diffuse);
        const uint32_t got = scene.Pixel(9, 9);
        for (int shift : {0, 8, 16}) {
            // For the defaults case, red is (255 * 128 + 0x10 * 127) / 255, about 136, where 0x10
            // is the background's red.
            const double expected = (Channel(c.colour, shift) * c.alpha + Channel(kBackground, shift) * (255 - c.alpha)) / 255;
            EXPECT_NEAR(expected, ChannelOf(got, shift), 1) << shift;
        }
    }
}

// Each blend factor as source (destination zero) and as destination
// (source zero) at one pixel, with a translucent source over a known target.
TEST_F(PipelineTest, EveryBlendFactorOnChosenPixels)
{
    // The source alpha is 0x60, so SRCALPHA as a source factor turns red 0xC0 into 192 * 96 / 255
    // = 72.
    const DWORD src = 0x60C08040;  // alpha 0x60
    const DWORD dst = 0x003070A0;  // the target has no alpha: reads as 0xFF
    auto ch = [](DWORD c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); };
    // da is 0xFF because the target keeps no alpha, so DESTALPHA is full, INVDESTALPHA is zero,
    // and SRCALPHASAT is min(0x60, 0) = 0.
    const int sa = 0x60, da = 0xFF;
    struct Case {
        D3DBLEND factor;
        std::function<int(int k)> f;  // factor for colour channel k (0..255)
    } cases[] = {
        {D3DBLEND_ZERO, [](int) { return 0; }},
        {D3DBLEND_ONE, [](int) { return 255; }},
        {D3DBLEND_SRCCOLOR, [&](int k) { return ch(src, k); }},
        {D3DBLEND_INVSRCCOLOR, [&](int k) { return 255 - ch(src, k); }},
        {D3DBLEND_SRCALPHA, [&](int) { return sa; }},
        {D3DBLEND_INVSRCALPHA, [&](int) { return 255 - sa; }},
        {D3DBLEND_DESTALPHA, [&](int) { return da; }},
        {D3DBLEND_INVDESTALPHA, [&](int) { return 255 - da; }},
        {D3DBLEND_DESTCOLOR, [&](int k) { return ch(dst, k); }},
        {D3DBLEND_INVDESTCOLOR, [&](int k) { return 255 - ch(dst, k); }},
        {D3DBLEND_SRCALPHASAT, [&](int) { return std::min(sa, 255 - da); }},
    };
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    for (bool asSource : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(asSource) + " " + std::to_string(c.factor));
            // One side carries the factor under test and the other is ZERO, so each result shows
            // that factor alone, applied to the source or to the target.
            dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, asSource ? c.factor : D3DBLEND_ZERO);
            dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, asSource ? D3DBLEND_ZERO : c.factor);
            ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, dst, 1.0f, 0));
            Quad(src);
            uint32_t p = scene.Pixel(10, 10);
            for (int k = 0; k < 3; ++k) {
                // The expectation truncates while the device may round; the tolerance of 1 covers
                // that.
                int expected = (asSource ? ch(src, k) : ch(dst, k)) * c.f(k) / 255;
                EXPECT_NEAR(expected, ChannelOf(p, 8 * k), 1) << k;
            }
        }
    // Both-source-alpha forms set the destination too.
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_BOTHSRCALPHA);
    // DESTBLEND is set to ZERO after BOTHSRCALPHA, yet the expected result blends the target by 1
    // - alpha: for red, (192 * 96 + 0x30 * 159) / 255, about 102.
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, dst, 1.0f, 0));
    Quad(src);
    uint32_t p = scene.Pixel(10, 10);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((ch(src, k) * sa + ch(dst, k) * (255 - sa)) / 255, ChannelOf(p, 8 * k), 1);
}

TEST_F(PipelineTest, FogTableLinearOnEyeDepthAndVertexFog)
{
    // Table fog works on eye depth 1 / rhw. A black quad in white fog shows 255 * (d - 10) / 40 in
    // red, clamped: depth 20 gives 63.75, about 64; depth 30 gives 127.5, about 128; 5 and 80
    // clamp to 0 and 255.
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    dev->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x00FFFFFF);
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    dev->SetRenderState(D3DRENDERSTATE_FOGSTART, FloatBits(10.0f));
    dev->SetRenderState(D3DRENDERSTATE_FOGEND, FloatBits(50.0f));
    struct Case {
        float depth;
        int expected;  // red channel of a black quad in white fog
    } cases[] = {{5, 0}, {10, 0}, {20, 64}, {30, 128}, {50, 255}, {80, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // All four corners share one rhw, so the whole quad sits at one eye depth. z stays 0.5,
        // which the fog ignores.
        D3DTLVERTEX v[4] = {TL(0, 0, 0.5f, 1 / c.depth, 0xFF000000), TL(W, 0, 0.5f, 1 / c.depth, 0xFF000000),
                            TL(0, H, 0.5f, 1 / c.depth, 0xFF000000), TL(W, H, 0.5f, 1 / c.depth, 0xFF000000)};
        Draw(D3DPT_TRIANGLESTRIP, v, 4);
        EXPECT_NEAR(c.expected, ChannelOf(scene.Pixel(7, 7), 16), 1);
    }
    // Vertex fog: the factor in the specular alpha.
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_NONE);
    // With no table mode, the specular alpha 0x40 is the fraction of the vertex colour kept, so
    // the white fog fills red to 255 - 0x40.
    Quad(0xFF000000, 0, 0, 1, 1, 0.5f, 0x40000000);
    EXPECT_NEAR(255 - 0x40, ChannelOf(scene.Pixel(7, 7), 16), 1);
}

TEST_F(PipelineTest, AlphaBlendedAndFoggedQuadOverAGradient)
{
    // A golden image: a Gouraud quad, then a half-transparent quad in linear fog over it.
    D3DTLVERTEX under[4] = {TL(0, 0, 0.9f, 1, 0xFFFF0000), TL(W, 0, 0.9f, 1, 0xFF00FF00), TL(0, H, 0.9f, 1, 0xFF0000FF),
                            TL(W, H, 0.9f, 1, 0xFFFFFFFF)};
    // The under quad's pixels are kept in before, so the second draw's blend can be predicted
    // pixel by pixel.
    Draw(D3DPT_TRIANGLESTRIP, under, 4);
    std::vector<uint32_t> before;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) before.push_back(scene.Pixel(x, y));
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    dev->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x00808080);
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    dev->SetRenderState(D3DRENDERSTATE_FOGSTART, FloatBits(0.0f));
    dev->SetRenderState(D3DRENDERSTATE_FOGEND, FloatBits(4.0f));
    // Depth 1 at the left, 3 at the right: fog factor 0.75 .. 0.25.
    D3DTLVERTEX over[4] = {TL(0, 0, 0.5f, 1.0f, 0x80FFFF00), TL(W, 0, 0.5f, 1 / 3.0f, 0x80FFFF00),
                           TL(0, H, 0.5f, 1.0f, 0x80FFFF00), TL(W, H, 0.5f, 1 / 3.0f, 0x80FFFF00)};
    // rhw goes from 1 at the left to 1/3 at the right, so eye depth runs from 1 to 3 and the fog
    // factor (4 - d) / 4 from 0.75 to 0.25.
    Draw(D3DPT_TRIANGLESTRIP, over, 4);
    int bad = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Pixel centres sit on whole x and the vertices on 0 and W, so x / W is the
            // interpolation parameter. rhw is linear in screen space and depth is its inverse.
            double t = x / static_cast<double>(W);
            double rhw = 1.0 + (1 / 3.0 - 1.0) * t;
            double fog = std::max(0.0, std::min(1.0, (4.0 - 1.0 / rhw) / 4.0));
            uint32_t expected = 0;
            for (int shift : {0, 8, 16}) {
                // Fog first mixes the yellow source with the fog grey 128. At x = 0, red is 255 *
                // 0.75 + 32 = 223.25. The diffuse alpha 0x80 then blends that over the stored
                // pixel.
                double source = Channel(0xFFFF00, shift) * fog + 128 * (1 - fog);
                double out = source * (128 / 255.0) + Channel(before[static_cast<size_t>(y * W + x)], shift) * (1 - 128 / 255.0);
                expected |= static_cast<uint32_t>(std::lround(out)) << shift;
            }
            if (!Near(scene.Pixel(x, y), expected, 2) && ++bad <= 5)
                ADD_FAILURE() << x << "," << y << std::hex << " got " << scene.Pixel(x, y) << " expected " << expected;
        }
    EXPECT_EQ(0, bad);
}

TEST_F(PipelineTest, ZAndAlphaTestsCompare)
{
    struct Case {
        D3DCMPFUNC func;
        bool nearerDrawn, equalDrawn, fartherDrawn;
    } cases[] = {
        {D3DCMP_NEVER, false, false, false},   {D3DCMP_LESS, true, false, false},
        {D3DCMP_EQUAL, false, true, false},    {D3DCMP_LESSEQUAL, true, true, false},
        {D3DCMP_GREATER, false, false, true},  {D3DCMP_NOTEQUAL, true, false, true},
        {D3DCMP_GREATEREQUAL, false, true, true}, {D3DCMP_ALWAYS, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.func);
        // Z: the quad at 0.5 first, then at 0.25, 0.5 and 0.75 in three columns.
        dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
        // Z is set to ALWAYS first, so the black quad at 0.5 is drawn and written whatever the
        // previous case's function was.
        ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0));
        Quad(0xFF000000, 0, 0, 1, 1, 0.5f);
        dev->SetRenderState(D3DRENDERSTATE_ZFUNC, c.func);
        // Each column is 10 pixels wide and is read at its middle, x = 5, 15 or 25. Each depth is
        // compared against the 0.5 already in the buffer.
        const float depths[3] = {0.25f, 0.5f, 0.75f};
        const bool drawn[3] = {c.nearerDrawn, c.equalDrawn, c.fartherDrawn};
        for (int i = 0; i < 3; ++i) {
            float x0 = i * 10.0f, x1 = x0 + 10.0f;
            D3DTLVERTEX v[4] = {TL(x0, 0, depths[i], 1, 0xFFFFFFFF), TL(x1, 0, depths[i], 1, 0xFFFFFFFF),
                                TL(x0, H, depths[i], 1, 0xFFFFFFFF), TL(x1, H, depths[i], 1, 0xFFFFFFFF)};
            Draw(D3DPT_TRIANGLESTRIP, v, 4);
            EXPECT_EQ(drawn[i] ? 0xFFFFFFu : 0u, scene.Pixel(i * 10 + 5, 5)) << i;
        }
        // Alpha test of the reference 0x80 against alphas 0x40, 0x80, 0xC0.
        dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
        // Drawn with the alpha test still off and Z at ALWAYS, so all three columns go back to
        // black before the alpha draws.
        Quad(0xFF000000);
        dev->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
        dev->SetRenderState(D3DRENDERSTATE_ALPHAREF, 0x80);
        dev->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, c.func);
        // Column 0's alpha 0xC0 stands above the reference 0x80 just as column 2's depth 0.75
        // stands above the stored 0.5, so the expected alpha row is the Z row reversed.
        const DWORD alphas[3] = {0xC0, 0x80, 0x40};  // "nearer" means alpha above the reference here
        for (int i = 0; i < 3; ++i) {
            float x0 = i * 10.0f, x1 = x0 + 10.0f;
            DWORD colour = (alphas[i] << 24) | 0xFFFFFF;
            D3DTLVERTEX v[4] = {TL(x0, 0, 0.5f, 1, colour), TL(x1, 0, 0.5f, 1, colour), TL(x0, H, 0.5f, 1, colour),
                                TL(x1, H, 0.5f, 1, colour)};
            Draw(D3DPT_TRIANGLESTRIP, v, 4);
        }
        dev->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, FALSE);
        // Greater alpha passes where a smaller Z passes: the table's columns swap.
        const bool alphaDrawn[3] = {c.fartherDrawn, c.equalDrawn, c.nearerDrawn};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(alphaDrawn[i] ? 0xFFFFFFu : 0u, scene.Pixel(i * 10 + 5, 5)) << "alpha " << i;
    }
}

TEST_F(PipelineTest, ZWriteAndZBias)
{
    // Z was cleared to 1, so the blue quad at 0.5 passes and writes 0.5.
    Quad(0xFF0000FF, 0, 0, 1, 1, 0.5f);
    // From here on Z is tested but not written, so the buffer keeps 0.5 for the rest of the test
    // and each later quad is compared against it.
    dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
    Quad(0xFF00FF00, 0, 0, 1, 1, 0.6f);  // behind: hidden
    EXPECT_EQ(0x0000FFu, scene.Pixel(3, 3));
    Quad(0xFFFF0000, 0, 0, 1, 1, 0.4f);  // in front but leaves Z alone
    EXPECT_EQ(0xFF0000u, scene.Pixel(3, 3));
    Quad(0xFF00FF00, 0, 0, 1, 1, 0.45f);  // still in front of the 0.5 in the buffer
    EXPECT_EQ(0x00FF00u, scene.Pixel(3, 3));
    // Z bias pulls a coplanar quad in front under LESS.
    dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    // Equal depth fails LESS, so the pixel stays green.
    Quad(0xFFFFFFFF, 0, 0, 1, 1, 0.5f);
    EXPECT_EQ(0x00FF00u, scene.Pixel(3, 3));
    // A bias of 2 moves the same coplanar quad in front, so LESS now passes and the quad shows
    // white.
    dev->SetRenderState(D3DRENDERSTATE_ZBIAS, 2);
    Quad(0xFFFFFFFF, 0, 0, 1, 1, 0.5f);
    EXPECT_EQ(0xFFFFFFu, scene.Pixel(3, 3));
}

TEST_F(PipelineTest, ColourKeyedSpriteLeavesKeyedTexelsOut)
{
    // 4 x 4 sprite: magenta key around a white 2 x 2 centre.
    std::vector<uint32_t> texels(16, 0xFFFF00FF);
    // Texels 5, 6, 9 and 10 are rows 1 and 2, columns 1 and 2: pixels 8 to 23 on the 32-pixel
    // quad, 8 pixels a texel.
    for (int i : {5, 6, 9, 10}) texels[static_cast<size_t>(i)] = 0xFFFFFFFF;
    IDirectDrawSurface7* surface = scene.Texture(4, 4, k565, texels.data());
    // 0xF81F is the magenta fill packed to 565 (red 31 << 11, blue 31), so it matches every border
    // texel.
    DDCOLORKEY key = {0xF81F, 0xF81F};
    ASSERT_EQ(DD_OK, surface->SetColorKey(DDCKEY_SRCBLT, &key));
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, surface));
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    for (bool enabled : {false, true})
        for (bool linear : {false, true}) {
            SCOPED_TRACE(std::to_string(enabled) + " " + std::to_string(linear));
            dev->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, enabled);
            dev->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
            ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0));
            Quad(0xFFFFFFFF);
            for (int y = 0; y < H; y += 3)
                for (int x = 0; x < W; x += 3) {
                    const bool centre = x >= 8 && x < 24 && y >= 8 && y < 24;
                    uint32_t p = scene.Pixel(x, y);
                    // With bilinear filtering the edge of the white centre blends with magenta, so
                    // only pixels 12 to 20 inside it are required to be pure white.
                    if (centre && (!linear || (x >= 12 && x <= 20 && y >= 12 && y <= 20))) {
                        EXPECT_EQ(0xFFFFFFu, p) << x << "," << y;
                    }
                    if (!centre && enabled) {
                        EXPECT_EQ(kBackground, p) << x << "," << y;
                    }
                    // With keying off and point sampling, the border shows the magenta texel
                    // itself. With keying off and bilinear filtering, the border is not checked.
                    if (!centre && !enabled && !linear) {
                        EXPECT_EQ(0xFF00FFu, p) << x << "," << y;
                    }
                }
        }
}

TEST_F(PipelineTest, CullingByWinding)
{
    // On the screen (y down) this triangle runs clockwise.
    D3DTLVERTEX cw[3] = {TL(2, 2, 0.5f, 1, 0xFFFFFFFF), TL(28, 2, 0.5f, 1, 0xFFFFFFFF), TL(2, 28, 0.5f, 1, 0xFFFFFFFF)};
    // Swapping the second and third corners reverses the winding. Pixel (6, 6) lies inside both
    // triangles.
    D3DTLVERTEX ccw[3] = {cw[0], cw[2], cw[1]};
    struct Case {
        D3DCULL cull;
        bool cwDrawn, ccwDrawn;
    } cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
    for (const Case& c : cases) {
        dev->SetRenderState(D3DRENDERSTATE_CULLMODE, c.cull);
        for (bool clockwise : {true, false}) {
            ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0));
            Draw(D3DPT_TRIANGLELIST, clockwise ? cw : ccw, 3);
            // CULL_CW drops the clockwise triangle and CULL_CCW the counter-clockwise one, leaving
            // the background at (6, 6).
            EXPECT_EQ((clockwise ? c.cwDrawn : c.ccwDrawn) ? 0xFFFFFFu : kBackground, scene.Pixel(6, 6))
                << c.cull << " " << clockwise;
        }
    }
}

TEST_F(PipelineTest, WireframeDrawsTheEdgesOnly)
{
    // Only the three edges may be drawn: the top row y = 2, the left column x = 2, and the
    // diagonal x + y = 30.
    dev->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
    D3DTLVERTEX v[3] = {TL(2, 2, 0.5f, 1, 0xFFFFFFFF), TL(28, 2, 0.5f, 1, 0xFFFFFFFF), TL(2, 28, 0.5f, 1, 0xFFFFFFFF)};
    Draw(D3DPT_TRIANGLELIST, v, 3);
    for (int i = 2; i <= 28; ++i) {
        EXPECT_EQ(0xFFFFFFu, scene.Pixel(i, 2)) << i;      // top edge
        EXPECT_EQ(0xFFFFFFu, scene.Pixel(2, i)) << i;      // left edge
        EXPECT_EQ(0xFFFFFFu, scene.Pixel(i, 30 - i)) << i;  // the diagonal
    }
    // (8, 8) is inside the triangle but off its edges, and (20, 20) is outside, since 40 > 30.
    // Both must keep the background.
    EXPECT_EQ(kBackground, scene.Pixel(8, 8));
    EXPECT_EQ(kBackground, scene.Pixel(20, 20));
    // Lines are drawn in every fill mode.
    dev->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
    // A line list is drawn with the fill mode back to solid; the midpoint of the horizontal line
    // at y = 20 must be red.
    D3DTLVERTEX line[2] = {TL(4, 20, 0.5f, 1, 0xFFFF0000), TL(20, 20, 0.5f, 1, 0xFFFF0000)};
    Draw(D3DPT_LINELIST, line, 2);
    EXPECT_EQ(0xFF0000u, scene.Pixel(12, 20));
}

// ---------------------------------------------------------------- through the transforms
D3DMATRIX Identity()
{
    // Every element is zeroed, then the diagonal is set to 1.
    D3DMATRIX m;
    memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
}

// Left-handed perspective with the raster device's layout: m23 = 1, m32 = -q near.
D3DMATRIX Projection(float fovDegrees, float aspect, float zn, float zf)
{
    D3DMATRIX m;
    memset(&m, 0, sizeof m);
    // fovDegrees * pi / 360 is half the field of view in radians, so a 90-degree view gives _11 =
    // 1 / tan 45 = 1.
    m._11 = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
    m._22 = 1.0f / std::tan(fovDegrees * aspect * 3.14159265f / 360.0f);
    // Eye z maps to q * (z - zn) / z, which is 0 at the near plane and 1 at the far plane. With zn
    // = 1 and zf = 100, q = 100/99, and z = 100 gives 99q / 100 = 1.
    float q = zf / (zf - zn);
    m._33 = q;
    m._34 = 1.0f;
    m._43 = -q * zn;
    return m;
}

TEST_F(PipelineTest, TriangleThroughTheNearPlaneIsClipped)
{
    // With identity world and view and a 90-degree view, screen x is (1 + x / z) * W / 2, which is
    // what the project lambda below computes.
    D3DMATRIX world = Identity(), view = Identity(), projection = Projection(90, 1, 1, 100);
    dev->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    dev->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    // Lighting is off, so the vertices keep their own colours.
    dev->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    // One corner behind the eye, two in front.
    D3DLVERTEX v[3] = {};
    // The third corner's z of -4 puts it behind the eye, so two edges cross the near plane at z =
    // 1.
    v[0] = {-2, -1, 4, 0, 0xFFFF0000, 0, 0, 0};
    v[1] = {2, -1, 4, 0, 0xFF00FF00, 0, 0, 0};
    v[2] = {0, 3, -4, 0, 0xFF0000FF, 0, 0, 0};
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    ASSERT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v, 3, 0));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    // The reference: the part with z >= near, in eye space (here world = eye),
    // projected by hand and each pixel tested against the clipped polygon.
    auto project = [](double x, double y, double z, double* sx, double* sy) {
        *sx = (1 + x / z) * 0.5 * W;
        *sy = (1 - y / z) * 0.5 * H;
    };
    std::vector<std::array<double, 6>> poly;  // x, y, z, r, g, b
    const double corners[3][6] = {{-2, -1, 4, 255, 0, 0}, {2, -1, 4, 0, 255, 0}, {0, 3, -4, 0, 0, 255}};
    for (int i = 0; i < 3; ++i) {
        const double* p = corners[i];
        const double* q = corners[(i + 1) % 3];
        // A single-plane clip: each corner in front of the near plane is kept, and an intersection
        // is added on every edge that crosses. The edge from (2, -1, 4) to (0, 3, -4) gets t = (1
        // - 4) / (-8) = 0.375, giving the point (1.25, 0.5, 1).
        if (p[2] >= 1) poly.push_back({p[0], p[1], p[2], p[3], p[4], p[5]});
        if ((p[2] >= 1) != (q[2] >= 1)) {
            double t = (1 - p[2]) / (q[2] - p[2]);
            std::array<double, 6> m;
            for (int k = 0; k < 6; ++k) m[k] = p[k] + (q[k] - p[k]) * t;
            poly.push_back(m);
        }
    }
    // Two kept corners plus two crossing points: a quadrilateral.
    ASSERT_EQ(4u, poly.size());
    std::vector<D3DTLVERTEX> screen;
    for (const auto& p : poly) {
        double sx, sy;
        project(p[0], p[1], p[2], &sx, &sy);
        DWORD colour = 0xFF000000u | static_cast<DWORD>(std::lround(p[3])) << 16 |
                       static_cast<DWORD>(std::lround(p[4])) << 8 | static_cast<DWORD>(std::lround(p[5]));
        // rhw is 1 / z of each clipped corner. The screen z of 0.5 plays no part, because Weights
        // reads only sx and sy.
        screen.push_back(TL(static_cast<float>(sx), static_cast<float>(sy), 0.5f, static_cast<float>(1 / p[2]), colour));
    }
    int bad = 0, covered = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double w[3];
            // The quadrilateral is split into (0, 1, 2) and (0, 2, 3). Only coverage is compared:
            // covered pixels must differ from the background and the others must equal it.
            Coverage c1 = Reference(&screen[0], &screen[1], &screen[2]).Weights(x, y, w);
            Coverage c2 = Reference(&screen[0], &screen[2], &screen[3]).Weights(x, y, w);
            if (c1 == kEdge || c2 == kEdge) continue;
            bool inside = c1 == kIn || c2 == kIn;
            covered += inside;
            uint32_t p = scene.Pixel(x, y);
            if (inside == (p == kBackground) && ++bad <= 5) ADD_FAILURE() << x << "," << y << " " << inside;
        }
    EXPECT_EQ(0, bad);
    // More than 100 of the 1024 pixels must be covered, so a clipped-away triangle cannot pass.
    EXPECT_GT(covered, 100);
}

TEST_F(PipelineTest, LitCubeShowsItsFacesByTheLight)
{
    // A unit cube 4 units in front of the eye, turned 45 degrees about y;
    // a white directional light along +z (from the viewer), grey ambient.
    D3DMATRIX world = Identity(), view = Identity(), projection = Projection(60, 1, 1, 100);
    // The world matrix gives x' = x cos + z sin and z' = -x sin + z cos + 4. The cube's nearest
    // vertical edge lands at x' = 0, the centre column, with a face on each side.
    const float c = std::cos(3.14159265f / 4), s = std::sin(3.14159265f / 4);
    world._11 = c;
    world._13 = -s;
    world._31 = s;
    world._33 = c;
    world._43 = 4;
    dev->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    dev->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    // The faces are wound clockwise seen from outside, so culling counter-clockwise triangles
    // hides the back faces.
    dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    dev->SetRenderState(D3DRENDERSTATE_AMBIENT, 0x00202020);
    D3DMATERIAL7 material;
    memset(&material, 0, sizeof material);
    // The expected channels are the material's diffuse times cos 45 plus the ambient 0x20/255. Red
    // comes to about 0.832 (212), green about 0.479 (122), blue about 0.302 (77).
    material.diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    dev->SetMaterial(&material);
    D3DLIGHT7 light;
    memset(&light, 0, sizeof light);
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {1, 1, 1, 1};
    light.dvDirection = {0, 0, 1};
    dev->SetLight(0, &light);
    dev->LightEnable(0, TRUE);
    // Six faces, each two triangles wound clockwise seen from outside.
    std::vector<D3DVERTEX> vertices;
    // The six outward normals, one face each, with corners at 0.5 * (normal + i * a + j * b).
    const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (const auto& f : n) {
        // Two axes across the face, b = normal x a, so that the corners run clockwise seen from outside.
        float a[3] = {f[1] != 0 ? 1.0f : 0.0f, f[1] != 0 ? 0.0f : 1.0f, 0};
        // b is the normal crossed with a. For normal (0, 0, -1) and a = (0, 1, 0), b comes out as
        // (1, 0, 0).
        float b[3] = {f[1] * a[2] - f[2] * a[1], f[2] * a[0] - f[0] * a[2], f[0] * a[1] - f[1] * a[0]};
        auto corner = [&](float i, float j) {
            D3DVERTEX v;
            v.x = 0.5f * (f[0] + i * a[0] + j * b[0]);
            v.y = 0.5f * (f[1] + i * a[1] + j * b[1]);
            v.z = 0.5f * (f[2] + i * a[2] + j * b[2]);
            v.nx = f[0];
            v.ny = f[1];
            v.nz = f[2];
            v.tu = v.tv = 0;
            return v;
        };
        D3DVERTEX q[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
        // Each face is two triangles, (0, 1, 2) and (0, 2, 3), over its four corners.
        for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back(q[i]);
    }
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    ASSERT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, vertices.data(),
                                         static_cast<DWORD>(vertices.size()), 0));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    // The two front faces (normals -z and -x turned by 45 degrees) face the viewer at 45 degrees:
    // N.L = cos 45; colour = ambient 0x20/255 + diffuse x cos 45.
    const double k = std::cos(3.14159265 / 4);
    // The order is blue, green, red, to match ChannelOf's shifts 0, 8 and 16.
    const double expected[3] = {0.25 * k + 0x20 / 255.0, 0.5 * k + 0x20 / 255.0, 1.0 * k + 0x20 / 255.0};  // b g r
    // x = 14 and x = 18 lie just left and right of the centre edge, one on each face turned
    // towards the viewer.
    for (int x : {W / 2 - 2, W / 2 + 2}) {
        uint32_t p = scene.Pixel(x, H / 2);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(std::min(255.0, 255 * expected[ch]), ChannelOf(p, 8 * ch), 2) << x << " " << ch;
    }
    // The cube's side corners project about 4.9 pixels either side of the centre and its top edge
    // about 4.2 pixels above it, so pixels 6 away must keep the background.
    EXPECT_EQ(kBackground, scene.Pixel(W / 2 - 6, H / 2));
    EXPECT_EQ(kBackground, scene.Pixel(W / 2, H / 2 - 6));
}

TEST_F(PipelineTest, PointLightFallsOffWithAttenuationAndRange)
{
    // World and view are both identity, and the eye sits at the origin looking along +z.
    D3DMATRIX world = Identity(), projection = Projection(90, 1, 1, 100);
    dev->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    dev->SetTransform(D3DTRANSFORMSTATE_VIEW, &world);
    dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    D3DMATERIAL7 material;
    memset(&material, 0, sizeof material);
    material.diffuse = {1, 1, 1, 1};
    dev->SetMaterial(&material);
    struct Case {
        float distance, range, a0, a1;
        double expected;  // N.L is 1: 1 / (a0 + a1 d), 0 beyond the range
    } cases[] = {{2, 10, 1, 0, 1.0}, {2, 10, 0, 1, 0.5}, {4, 10, 0, 1, 0.25}, {4, 3, 1, 0, 0.0}};
    for (const Case& c : cases) {
        D3DLIGHT7 light;
        memset(&light, 0, sizeof light);
        light.dltType = D3DLIGHT_POINT;
        light.dcvDiffuse = {1, 1, 1, 1};
        // The light sits on the axis between the eye and the vertex at z = 5, distance d in front
        // of the vertex. The vertex normal points back at it, so N.L is 1.
        light.dvPosition = {0, 0, 5 - c.distance};
        light.dvRange = c.range;
        // For d = 2 and a1 = 1, 1 / (0 + 1 * 2) gives 0.5, about 127 in red. The last case sets a
        // range of 3 below its distance of 4, so the light gives nothing.
        light.dvAttenuation0 = c.a0;
        light.dvAttenuation1 = c.a1;
        dev->SetLight(3, &light);
        dev->LightEnable(3, TRUE);
        // The lit vertex in front of the light, through ProcessVertices.
        IDirect3DVertexBuffer7 *src = nullptr, *dst = nullptr;
        // The helper ASSERTs, so it is wrapped in ASSERT_NO_FATAL_FAILURE to stop the test if a
        // buffer is missing.
        ASSERT_NO_FATAL_FAILURE(CreateBuffers(D3DFVF_VERTEX, 1, D3DFVF_TLVERTEX, 1, &src, &dst));
        void* data = nullptr;
        src->Lock(0, &data, nullptr);
        // The fields are position, normal, then tu and tv; the texture coordinates must come
        // through unchanged.
        D3DVERTEX centre = {0, 0, 5, 0, 0, -1, 0.25f, 0.75f};
        memcpy(data, &centre, sizeof centre);
        src->Unlock();
        ASSERT_EQ(D3D_OK, dst->ProcessVertices(D3DVOP_TRANSFORM | D3DVOP_LIGHT, 0, 1, src, 0, dev, 0));
        dst->Lock(0, &data, nullptr);
        D3DTLVERTEX out;
        memcpy(&out, data, sizeof out);
        dst->Unlock();
        EXPECT_NEAR(c.expected * 255, ChannelOf(out.color, 16), 1) << c.distance << " " << c.range;
        // x = y = 0 projects to the centre of the 32 x 32 viewport, and with _34 = 1 the w is the
        // eye z of 5, so rhw is 0.2.
        EXPECT_FLOAT_EQ(W / 2.0f, out.sx);
        EXPECT_FLOAT_EQ(H / 2.0f, out.sy);
        EXPECT_NEAR(1.0f / 5.0f, out.rhw, 1e-5f);
        EXPECT_EQ(0.25f, out.tu);
        EXPECT_EQ(0.75f, out.tv);
        // src holds untransformed D3DFVF_VERTEX data and cannot receive the transformed vertices
        // of dst. The next call asks for two vertices where each buffer holds one.
        EXPECT_EQ(D3DERR_INVALIDVERTEXTYPE, src->ProcessVertices(D3DVOP_TRANSFORM, 0, 1, dst, 0, dev, 0));
        EXPECT_EQ(DDERR_INVALIDPARAMS, dst->ProcessVertices(D3DVOP_TRANSFORM, 0, 2, src, 0, dev, 0));
        src->Release();
        dst->Release();
    }
}

TEST(PipelineTargets, SixteenAndTwentyFourBitTargetsHoldTheColour)
{
    // Each case opens its own 8 x 8 scene over a 24-bit Z buffer.
    unsetenv("RCV_FORCE");
    struct Case {
        const DDPIXELFORMAT* format;
        uint32_t expected;  // raw pixel of 0xFF8040
    } cases[] = {{&k565, 0xFC08}, {&k555, 0x7E08}, {&k888, 0xFF8040}, {&kA888, 0x80FF8040}};
    for (const Case& c : cases) {
        Scene scene;
        ASSERT_EQ(D3D_OK, scene.Open(8, 8, *c.format, 24));
        IDirect3DDevice7* dev = scene.device;
        DrawDiffuseOnly(dev);
        ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
        // The triangle (0,0), (8,0), (0,8) covers (2, 2) but not (7, 7), since 14 > 8.
        D3DTLVERTEX v[3] = {TL(0, 0, 0.5f, 1, 0x80FF8040), TL(8, 0, 0.5f, 1, 0x80FF8040), TL(0, 8, 0.5f, 1, 0x80FF8040)};
        ASSERT_EQ(D3D_OK, dev->BeginScene());
        ASSERT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0));
        ASSERT_EQ(D3D_OK, dev->EndScene());
        // 0xFF8040 packs to 0xF800 | 32 << 5 | 8 = 0xFC08 in 565 and to 0x7C00 | 16 << 5 | 8 =
        // 0x7E08 in 555. The A888 target also keeps the diffuse alpha 0x80, because
        // DrawDiffuseOnly selects the diffuse alpha.
        EXPECT_EQ(c.expected, Scene::Raw(scene.target, 2, 2)) << c.format->dwRGBBitCount;
        // Pixel (7, 7) keeps the cleared 0. The 24-bit Z value at (2, 2) is 0.5 * 0xFFFFFF
        // truncated, 0x7FFFFF.
        EXPECT_EQ(0u, Scene::Raw(scene.target, 7, 7));
        // The 24-bit Z buffer took the depth.
        EXPECT_EQ(static_cast<uint32_t>(0.5 * 0xFFFFFF), Scene::Raw(scene.zbuffer, 2, 2));
    }
}

// The pixel steps are built for the baseline processor and for AVX2; a busy
// scene (perspective terrain under two trilinear stages, fog, then blended
// and alpha-tested quads, wrapped and clamped) must come out byte for byte the same from both,
// in every target and Z format. (Without AVX2 both runs take the baseline.)
std::vector<uint8_t> SurfaceBytes(IDirectDrawSurface7* surface)
{
    // Copies only the width times bytes per pixel of each row, so row padding beyond the pixels
    // never takes part in the comparisons.
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    std::vector<uint8_t> bytes;
    // A failed lock gives an empty vector. Callers compare two such results, so
    // BothInstructionSetsDrawTheSamePixels also asserts that its first result is not empty.
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) return bytes;
    const size_t row = desc.dwWidth * ((desc.ddpfPixelFormat.dwRGBBitCount + 7) / 8);
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        const uint8_t* p = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        bytes.insert(bytes.end(), p, p + row);
    }
    surface->Unlock(nullptr);
    return bytes;
}

// 16-bit targets with D3DRENDERSTATE_DITHERENABLE: an ordered 4 x 4 pattern
// tied to the screen, so that every aligned 4 x 4 block of a flat colour
// averages back to the colour itself; without it (or on 32 bits) every pixel
// is the colour cut to the target's bits.
std::vector<uint8_t> DrawFlat(const DDPIXELFORMAT& format, bool dither, uint32_t colour, bool blend = false)
{
    // 16 x 12 pixels make four by three aligned 4 x 4 blocks, the unit the dither test averages
    // over.
    const int w = 16, h = 12;
    Scene scene;
    // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
    // that returns a value; a scene without a device returns an empty vector instead.
    EXPECT_EQ(D3D_OK, scene.Open(w, h, format, 16));
    if (!scene.device) return {};
    IDirect3DDevice7* dev = scene.device;
    DrawDiffuseOnly(dev);
    dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, dither);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend);
    // ONE + ONE adds the colour onto the black clear, so with blend on the result should equal the
    // plain draw; the last checks compare exactly that.
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    // Three triangles from odd corners, so that runs start at every column phase.
    D3DTLVERTEX v[5] = {TL(0, 0, 0.5f, 1, colour), TL(w, 0, 0.5f, 1, colour), TL(5.3f, 7.7f, 0.5f, 1, colour),
                        TL(0, h, 0.5f, 1, colour), TL(w, h, 0.5f, 1, colour)};
    // (0,1,2), (0,2,3) and the second call's (2,1,3) meet at vertex 2, which lies just above the
    // diagonal from vertex 1 to vertex 3, and together fill that upper-left half. (1,4,3) fills
    // the lower-right half, so every pixel is covered once.
    const WORD indices[9] = {0, 1, 2, 0, 2, 3, 1, 4, 3};
    const WORD rest[3] = {2, 1, 3};
    EXPECT_EQ(D3D_OK, dev->BeginScene());
    EXPECT_EQ(D3D_OK, dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 5, const_cast<WORD*>(indices), 9, 0));
    EXPECT_EQ(D3D_OK, dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 5, const_cast<WORD*>(rest), 3, 0));
    EXPECT_EQ(D3D_OK, dev->EndScene());
    return SurfaceBytes(scene.target);
}

TEST(PipelineTargets, SixteenBitTargetsDitherWhenAsked)
{
    unsetenv("RCV_FORCE");
    // The shift and bit count of each channel in the 16-bit pixel. Blue is always at shift 0 with
    // 5 bits.
    struct Format {
        const DDPIXELFORMAT* format;
        int redShift, greenShift, greenBits;
    } formats[] = {{&k565, 11, 5, 6}, {&k555, 10, 5, 5}};
    // Channels between two levels, on a level, and near the top.
    const uint32_t colours[] = {0xFF847A3D, 0xFF104020, 0xFFF4F1F6, 0xFF0B0203};
    for (const Format& f : formats)
        for (uint32_t colour : colours) {
            SCOPED_TRACE(std::to_string(f.redShift) + " " + std::to_string(colour));
            const std::vector<uint8_t> dithered = DrawFlat(*f.format, true, colour), plain = DrawFlat(*f.format, false, colour);
            ASSERT_EQ(16u * 12 * 2, dithered.size());
            // Pixels are read little-endian, two bytes each, 16 to a row.
            auto pixel = [](const std::vector<uint8_t>& bytes, int x, int y) { return bytes[(y * 16 + x) * 2] | bytes[(y * 16 + x) * 2 + 1] << 8; };
            const int bits[3] = {5, f.greenBits, 5}, shifts[3] = {0, f.greenShift, f.redShift};
            for (int k = 0; k < 3; ++k) {
                // cut is the number of low bits lost and top is the channel's largest level. For
                // red 0x84 in 565, cut is 3 and the floor level is 16.
                const int value = static_cast<int>((colour >> (8 * k)) & 0xFF), cut = 8 - bits[k], top = (1 << bits[k]) - 1;
                for (int by = 0; by < 12; by += 4)
                    for (int bx = 0; bx < 16; bx += 4) {
                        int sum = 0;
                        for (int y = by; y < by + 4; ++y)
                            for (int x = bx; x < bx + 4; ++x) {
                                const int level = (pixel(dithered, x, y) >> shifts[k]) & top;
                                // Each dithered level is the floor level or one above it, and the
                                // undithered pixel is always the floor.
                                EXPECT_TRUE(level == value >> cut || level == (value >> cut) + 1) << x << "," << y;
                                sum += level;
                                // For red 0x84 the sixteen levels of a block must sum to 132 * 16
                                // / 8 = 264 = 16 * 16 + 8, so exactly eight pixels take level 17.
                                EXPECT_EQ(value >> cut, (pixel(plain, x, y) >> shifts[k]) & top);
                            }
                        // The block's mean, in the colour's 8 bits, is the colour.
                        EXPECT_EQ(value * 16, sum << cut) << "channel " << k << " block " << bx << "," << by;
                    }
            }
            // The pattern is the same however the surface was covered, and in both builds.
            EXPECT_TRUE(dithered == DrawFlat(*f.format, true, colour));
            ScopedForce force("noavx2");
            // The force lasts to the end of the loop body, so this draw runs under "noavx2" and
            // must repeat the dither pattern bit for bit.
            EXPECT_TRUE(dithered == DrawFlat(*f.format, true, colour));
        }
    // Adding blended pixels onto a black target dithers the blend's result the same way.
    EXPECT_TRUE(DrawFlat(k565, true, 0xFF847A3D) == DrawFlat(k565, true, 0xFF847A3D, true));
    // Targets of 24 and 32 bits hold every colour as it is.
    EXPECT_TRUE(DrawFlat(kX888, true, 0xFF847A3D) == DrawFlat(kX888, false, 0xFF847A3D));
}

// Draws one fixed scene into a new 96 x 64 target and returns the raw bytes of the target and of
// the Z buffer.
void DrawBusyScene(const DDPIXELFORMAT& format, int zbits, std::vector<uint8_t>& colour, std::vector<uint8_t>& depth)
{
    const int w = 96, h = 64;
    Scene scene;
    ASSERT_EQ(D3D_OK, scene.Open(w, h, format, zbits));
    IDirect3DDevice7* dev = scene.device;
    IDirectDrawSurface7* textures[2];
    for (int t = 0; t < 2; ++t) {
        // Two 32 x 32 textures, each with six levels filled one by one through the
        // attached-surface chain, as in the MIP test.
        textures[t] = scene.Texture(32, 32, kA888, nullptr, 6);
        IDirectDrawSurface7* level = textures[t];
        level->AddRef();
        for (int side = 32; level; side /= 2) {
            std::vector<uint32_t> texels;
            // Texture 0 is a checker of 4-texel squares in level-0 units, so its squares keep the
            // same size in texture space on every level. Subtracting side makes each level differ:
            // 0xFF30A040 - 32 gives 0xFF30A020 on level 0. Texture 1 is grey between 100 and 249.
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    texels.push_back(t == 0 ? (((x * 32 / side / 4 + y * 32 / side / 4) & 1) ? 0xFF30A040u : 0xC0E0C090u) -
                                                  static_cast<uint32_t>(side)
                                            : 0xFF000000u | static_cast<uint32_t>((100 + (x * 7 + y * 13) % 150) * 0x010101));
            Scene::Fill(level, kA888, texels.data());
            DDSCAPS2 caps = {DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, {0}};
            IDirectDrawSurface7* next = nullptr;
            level->GetAttachedSurface(&caps, &next);
            level->Release();
            level = next;
        }
    }
    dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    for (DWORD s = 0; s < 2; ++s) {
        dev->SetTexture(s, textures[s]);
        dev->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(s, D3DTSS_COLORARG2, s == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
        dev->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        dev->SetTextureStageState(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(s, D3DTSS_ALPHAARG2, s == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
        // Stage 1 reads the vertex's second coordinate set.
        dev->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s);
        dev->SetTextureStageState(s, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        dev->SetTextureStageState(s, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        dev->SetTextureStageState(s, D3DTSS_MIPFILTER, D3DTFP_LINEAR);
    }
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    dev->SetRenderState(D3DRENDERSTATE_FOGSTART, FloatBits(1.5f));
    dev->SetRenderState(D3DRENDERSTATE_FOGEND, FloatBits(8.0f));
    dev->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0xFFA0B0C0);
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00203040, 1.0f, 0));
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    // The layout matches XYZRHW | DIFFUSE | TEX2: four floats, a DWORD, then two pairs of
    // coordinates.
    struct V {
        float x, y, z, rhw;
        DWORD diffuse;
        float u0, v0, u1, v1;
    };
    std::vector<V> grid;
    const int columns = 12, rows = 8;
    auto at = [&](int i, int j) {
        // rhw runs from 0.1 on the top row to 1.0 at the bottom, so eye depth goes from 10 to 1,
        // across the fog range of 1.5 to 8. z = 1 - 0.9 * rhw runs from 0.91 to 0.1.
        const float t = static_cast<float>(j) / rows, rhw = 0.1f + 0.9f * t;
        return V{i * w / float(columns) + 0.7f * std::sin(i * 0.9f + j), j * h / float(rows) + 0.6f * std::cos(i + j * 0.4f),
                 1.0f - 0.9f * rhw, rhw, 0xFF000000u | static_cast<DWORD>((90 + 12 * i) << 16 | (200 - 9 * j) << 8 | (60 + 15 * j)),
                 i * 0.6f, j * 0.6f, i * 0.2f + 0.3f, j * 0.2f};
    };
    // Each cell is two triangles that share the diagonal from (i+1, j) to (i, j+1).
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            for (const V& v : {at(i, j), at(i + 1, j), at(i, j + 1), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1)})
                grid.push_back(v);
    ASSERT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2, grid.data(),
                                         static_cast<DWORD>(grid.size()), 0));
    // Blended, alpha-tested quads over it, through the generic blend too.
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
    dev->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER);
    dev->SetRenderState(D3DRENDERSTATE_ALPHAREF, 0x30);
    // The quads use stage 0's texture alone.
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // The second quad uses DESTCOLOR and SRCCOLOR, the pairing the comment above says goes through
    // the generic blend.
    const DWORD blends[2][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}, {D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR}};
    for (int q = 0; q < 2; ++q) {
        dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, blends[q][0]);
        dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, blends[q][1]);
        // The second quad's texture clamped at its edges.
        dev->SetTextureStageState(0, D3DTSS_ADDRESS, q ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
        // Both quads are nearer than any terrain Z (0.3 and 0.2 against at least 0.1... the
        // terrain's z starts at 0.1 only on the bottom row), start at x = 5 and 25, and narrow
        // their rhw towards the right.
        const float z = 0.3f - 0.1f * q, x0 = 5.0f + 20 * q, x1 = w - 3.0f - 10 * q;
        // Alpha 0x70 for the first quad and 0xB0 for the second, both above the test's 0x30 before
        // texture alpha scales them. The last corner flips the colour bits but keeps the alpha.
        const DWORD c = (0x70u + 0x40u * q) << 24 | 0xFF8040;
        V quad[4] = {{x0, 4, z, 1, c, 0, 0, 0, 0}, {x1, 2, z, 0.5f, c, 2.5f, 0, 1, 0}, {x0, h - 5.0f, z, 1, c, 0, 1.7f, 0, 1},
                     {x1, h - 1.0f, z, 0.5f, c ^ 0x00FFFFFF, 2.5f, 1.7f, 1, 1}};
        ASSERT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2, quad, 4, 0));
    }
    ASSERT_EQ(D3D_OK, dev->EndScene());
    colour = SurfaceBytes(scene.target);
    depth = SurfaceBytes(scene.zbuffer);
}

TEST(PipelineSteps, BothInstructionSetsDrawTheSamePixels)
{
    struct Case {
        const DDPIXELFORMAT* format;
        int zbits;
    } cases[] = {{&k565, 16}, {&k888, 24}, {&kX888, 16}, {&kA888, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format->dwRGBBitCount);
        std::vector<uint8_t> colour, depth, baseColour, baseDepth;
        // The first draw runs without any force; the second, under ScopedForce("noavx2"), is the
        // baseline it must match.
        unsetenv("RCV_FORCE");
        DrawBusyScene(*c.format, c.zbits, colour, depth);
        {
            ScopedForce force("noavx2");
            DrawBusyScene(*c.format, c.zbits, baseColour, baseDepth);
        }
        // An empty result means a failed lock or open. Without this check, two empty vectors would
        // compare equal.
        ASSERT_FALSE(colour.empty());
        EXPECT_TRUE(colour == baseColour);
        EXPECT_TRUE(depth == baseDepth);
        // Drawn again after other scenes (the pipeline's gathered runs were
        // filled by other draws in between), the same bits.
        std::vector<uint8_t> again, againDepth;
        // A third run after two other scenes must give the same bits, so nothing carried over
        // between draws may change the output.
        DrawBusyScene(*c.format, c.zbits, again, againDepth);
        EXPECT_TRUE(again == colour);
        EXPECT_TRUE(againDepth == depth);
        // The scene drew something of each kind: not just the clear colour.
        std::set<uint32_t> distinct;
        // Counts distinct groups of three bytes whatever the format. More than 200 shows the scene
        // drew textures, fog and blends, not a near-flat fill.
        for (size_t i = 0; i + 2 < colour.size(); i += 3) distinct.insert(colour[i] | colour[i + 1] << 8 | colour[i + 2] << 16);
        EXPECT_GT(distinct.size(), 200u);
    }
}

// The common states draw each run in one routine; the same triangles drawn
// with the specular add switched on (black specular, so no change to the
// colours) take the steps one by one. Both must give the same Z and the
// same colours (within the rounding of fog and blending at a run's last
// pixels), and the AVX2 and baseline builds the very same bits, on small
// triangles, partial groups and runs ending at the target's right edge;
// also with one depth a triangle, whose runs take one fog factor even when
// their first pixels are hidden, and mipmapped, where a run alone takes
// one level of detail for all its groups. On 16-bit targets, dithered or not,
// the very same bits as the steps; also over 24-bit Z buffers, and with Z off.
struct SpanCase {
    const char* name;
    int textures;
    // fog turns on linear table fog from 1.5 to 6; blend turns on SRCALPHA / INVSRCALPHA.
    bool fog, blend;
    D3DCMPFUNC zfunc;
    // Whether Z is written when Z is enabled.
    bool zwrite;
    const DDPIXELFORMAT* format;
    bool mipmapped = false;  // five levels, linear between them
    bool flat = false;       // one 1/w a triangle: each run's fog from one depth, some none, some full
    bool dither = false;
    int zbits = 16;
    bool zenable = true;  // off: the Z buffer neither tested nor written
    bool clamp = false;   // texture coordinates clamped at the edges, not wrapped
};

struct SpanFrame {
    std::vector<uint32_t> colour, depth;
    // Raw target pixel read at (0, 0) right after the clear, before any triangle is drawn; pixels
    // still equal to it count as undrawn.
    uint32_t clear = 0;  // the target's cleared pixel
};

// specular chooses between the two paths being compared: the black vertex specular changes no
// colour but makes the draw take the steps one by one. force is passed to ScopedForce for the
// whole draw.
SpanFrame DrawSpanCase(const SpanCase& c, bool specular, const char* force)
{
    ScopedForce forced(force);
    Scene scene;
    SpanFrame frame;
    // 37 = 9 * 4 + 1, so runs that reach the right edge end in a partial group of four.
    EXPECT_EQ(D3D_OK, scene.Open(37, 29, *c.format, c.zbits));
    // Without a device the frame stays empty, which the callers' ASSERT_FALSE on the colour
    // catches.
    if (!scene.device) return frame;
    IDirect3DDevice7* dev = scene.device;
    std::vector<uint32_t> texels(16 * 16);
    // The alpha is 0x80 ORed with (i % 4) << 29, giving 0x80, 0xA0, 0xC0 or 0xE0, so alpha varies
    // from texel to texel under blending.
    for (int i = 0; i < 256; ++i)
        texels[static_cast<size_t>(i)] = 0x80000000u | static_cast<uint32_t>((i * 7) % 256) << 16 |
                                         static_cast<uint32_t>((i * 13) % 256) << 8 | static_cast<uint32_t>(255 - i) |
                                         static_cast<uint32_t>(i % 4) << 29;
    IDirectDrawSurface7* texture = scene.Texture(16, 16, kA888, texels.data(), c.mipmapped ? 5 : 0);
    // Each smaller level the same pattern in a hue of its own.
    if (c.mipmapped) Scene::FillSmallerLevels(texture, 16, kA888, texels, 3, 0x3F3F3Fu);
    dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    // With Z off the buffer is neither tested nor written, so the frame's depth must still equal
    // the Z clear in every run.
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, c.zenable ? D3DZB_TRUE : D3DZB_FALSE);
    dev->SetRenderState(D3DRENDERSTATE_ZFUNC, c.zfunc);
    dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, c.zwrite);
    dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, specular);
    dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, c.dither);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, c.blend);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, c.fog);
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    // The fog range is handed over as float bits, like FloatBits elsewhere.
    float start = 1.5f, end = 6.0f;
    DWORD bits;
    memcpy(&bits, &start, 4);
    dev->SetRenderState(D3DRENDERSTATE_FOGSTART, bits);
    memcpy(&bits, &end, 4);
    dev->SetRenderState(D3DRENDERSTATE_FOGEND, bits);
    dev->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0xFF406080);
    for (DWORD s = 0; s < 2; ++s) {
        // Stages at or past c.textures get no texture and a disabled colour and alpha operation,
        // so the pipeline stops there.
        const bool on = static_cast<int>(s) < c.textures;
        dev->SetTexture(s, on ? texture : nullptr);
        dev->SetTextureStageState(s, D3DTSS_COLOROP, on ? D3DTOP_MODULATE : D3DTOP_DISABLE);
        dev->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(s, D3DTSS_COLORARG2, s == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
        dev->SetTextureStageState(s, D3DTSS_ALPHAOP, on ? D3DTOP_MODULATE : D3DTOP_DISABLE);
        dev->SetTextureStageState(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(s, D3DTSS_ALPHAARG2, s == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
        // Both stages sample the same coordinate set, and the vertices carry only one.
        dev->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, 0);
        dev->SetTextureStageState(s, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        dev->SetTextureStageState(s, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        dev->SetTextureStageState(s, D3DTSS_MIPFILTER, c.mipmapped ? D3DTFP_LINEAR : D3DTFP_NONE);
        dev->SetTextureStageState(s, D3DTSS_ADDRESS, c.clamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
    }
    // With no textures, stage 0 is switched to the diffuse colour and alpha alone.
    if (c.textures == 0) DrawDiffuseOnly(dev);
    // Z is cleared to 0.75, so where Z is on, triangles at depths between 0.75 and 0.9 fail the
    // test even on an empty pixel.
    EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80102030, 0.75f, 0));
    frame.clear = Scene::Raw(scene.target, 0, 0);
    // Random small and middling triangles, some past the right and bottom
    // edges, at depths that cross, twice over so that Z decides.
    std::mt19937 random(11);
    // Centres reach up to 44 across and 34 down, past the 37 x 29 target, so runs are cut at the
    // right and bottom edges.
    std::uniform_real_distribution<float> x(-4.0f, 44.0f), y(-4.0f, 34.0f), size(1.0f, 12.0f), depth(0.1f, 0.9f),
        rhw(0.2f, 1.0f), uv(-2.0f, 3.0f);
    std::uniform_int_distribution<uint32_t> colour(0, 0xFFFFFFFFu);
    std::vector<D3DTLVERTEX> v;
    for (int t = 0; t < 120; ++t) {
        const float cx = x(random), cy = y(random), r = size(random);
        // The corners are about 2.1 radians apart around the centre, turned by t each time, at
        // radius r, with independent random depth, rhw, colour and coordinates.
        for (int k = 0; k < 3; ++k)
            v.push_back(TL(cx + r * std::cos(k * 2.1f + t), cy + r * std::sin(k * 2.1f + t), depth(random), rhw(random),
                           colour(random), uv(random), uv(random), 0x00000000));
        if (c.flat) {
            // Every other triangle nearer or farther, so that some take no
            // fog (depth below 1.5) and some the fog colour alone (beyond 6).
            const float rhwOfAll = v[v.size() - 3].rhw * (t % 2 ? 0.5f : 1.5f);
            // Every corner of the triangle takes the first corner's rhw times 0.5 or 1.5. An rhw
            // of 0.25 halved gives depth 8, beyond the fog end; 0.9 times 1.5 gives depth about
            // 0.74, before the fog start.
            for (size_t k = v.size() - 3; k < v.size(); ++k) v[k].rhw = rhwOfAll;
        }
    }
    EXPECT_EQ(D3D_OK, dev->BeginScene());
    EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v.data(), static_cast<DWORD>(v.size()), 0));
    EXPECT_EQ(D3D_OK, dev->EndScene());
    // Stored row-major, so index i is pixel (i % 37, i / 37), as the failure message decodes it.
    for (int py = 0; py < 29; ++py)
        for (int px = 0; px < 37; ++px) {
            frame.colour.push_back(Scene::Raw(scene.target, px, py));
            frame.depth.push_back(Scene::Raw(scene.zbuffer, px, py));
        }
    return frame;
}

TEST(SpanRoutine, MatchesTheStepsOneByOneAndBothBuilds)
{
    // The fields after format follow SpanCase's order: mipmapped, flat, dither, zbits, zenable,
    // clamp. "565 one texture dithered", for example, sets only dither past the format.
    const SpanCase cases[] = {
        {"gouraud", 0, false, false, D3DCMP_LESSEQUAL, true, &kX888},
        {"gouraud less", 0, false, false, D3DCMP_LESS, true, &kX888},
        {"one texture", 1, false, false, D3DCMP_LESSEQUAL, true, &kX888},
        {"two textures", 2, false, false, D3DCMP_LESSEQUAL, true, &kA888},
        {"fog", 1, true, false, D3DCMP_LESSEQUAL, true, &kX888},
        {"blend", 1, false, true, D3DCMP_LESSEQUAL, false, &kA888},
        {"fog and blend", 2, true, true, D3DCMP_LESS, false, &kX888},
        {"fog at one depth", 1, true, false, D3DCMP_LESSEQUAL, true, &kX888, false, true},
        {"fog and blend at one depth", 2, true, true, D3DCMP_LESS, false, &kA888, false, true},
        {"mipmapped at one depth", 1, false, false, D3DCMP_LESSEQUAL, true, &kX888, true, true},
        {"mipmapped, two textures, fog and blend at one depth", 2, true, true, D3DCMP_LESS, false, &kA888, true, true},
        {"565 gouraud", 0, false, false, D3DCMP_LESSEQUAL, true, &k565},
        {"565 one texture dithered", 1, false, false, D3DCMP_LESS, true, &k565, false, false, true},
        {"565 fog and blend", 2, true, true, D3DCMP_LESS, false, &k565},
        {"565 fog and blend dithered", 1, true, true, D3DCMP_LESSEQUAL, true, &k565, false, false, true},
        {"565 fog at one depth dithered", 1, true, false, D3DCMP_LESSEQUAL, true, &k565, false, true, true},
        {"555 blend", 1, false, true, D3DCMP_LESSEQUAL, false, &k555},
        {"555 two textures dithered", 2, false, false, D3DCMP_LESSEQUAL, true, &k555, false, false, true},
        {"555 fog and blend at one depth dithered", 2, true, true, D3DCMP_LESS, false, &k555, false, true, true},
        {"565 mipmapped", 1, false, false, D3DCMP_LESSEQUAL, true, &k565, true},
        {"555 mipmapped, fog and blend", 1, true, true, D3DCMP_LESSEQUAL, true, &k555, true, false, true},
        {"24-bit Z gouraud", 0, false, false, D3DCMP_LESSEQUAL, true, &kX888, false, false, false, 24},
        {"24-bit Z less, blend", 1, false, true, D3DCMP_LESS, true, &kA888, false, false, false, 24},
        {"24-bit Z 565 fog dithered", 1, true, false, D3DCMP_LESSEQUAL, true, &k565, false, false, true, 24},
        {"24-bit Z 565 fog and blend, no Z write", 2, true, true, D3DCMP_LESS, false, &k565, false, false, false, 24},
        {"24-bit Z 555 two textures dithered", 2, false, false, D3DCMP_LESS, true, &k555, false, false, true, 24},
        {"Z off, one texture", 1, false, false, D3DCMP_LESSEQUAL, true, &kX888, false, false, false, 16, false},
        {"Z off 565, fog and blend dithered", 1, true, true, D3DCMP_LESSEQUAL, true, &k565, false, false, true, 24, false},
        {"Z off 555 two textures", 2, false, false, D3DCMP_LESS, false, &k555, false, false, false, 16, false},
        {"mipmapped clamped at one depth, blend", 1, false, true, D3DCMP_LESSEQUAL, false, &kA888, true, true, false, 16, true, true},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // span and baseline both leave the specular add off and differ only in the force string;
        // steps turns the black specular on.
        const SpanFrame span = DrawSpanCase(c, false, "");
        const SpanFrame baseline = DrawSpanCase(c, false, "noavx2");
        const SpanFrame steps = DrawSpanCase(c, true, "");
        ASSERT_EQ(span.colour.size(), steps.colour.size());
        ASSERT_FALSE(span.colour.empty());
        EXPECT_TRUE(span.colour == baseline.colour) << "AVX2 and baseline differ";
        EXPECT_TRUE(span.depth == baseline.depth);
        // Z must match bit for bit between the two paths, whatever the colour tolerance.
        EXPECT_TRUE(span.depth == steps.depth) << "Z differs";
        const bool sixteen = c.format->dwRGBBitCount == 16;
        // On 24- and 32-bit targets, fog or blending may differ by 2 per channel at the ends of
        // runs. Everything else, and everything on 16-bit targets, must match exactly, all four
        // bytes included.
        const int tolerance = (c.fog || c.blend) && !sixteen ? 2 : 0;
        int bad = 0, drawn = 0;
        for (size_t i = 0; i < span.colour.size(); ++i) {
            drawn += span.colour[i] != span.clear;
            bool near = true;
            for (int shift : {0, 8, 16, 24})
                near = near && std::abs(ChannelOf(span.colour[i], shift) - ChannelOf(steps.colour[i], shift)) <= tolerance;
            if (!near && ++bad <= 5)
                ADD_FAILURE() << "pixel " << i % 37 << "," << i / 37 << std::hex << " span " << span.colour[i] << " steps "
                              << steps.colour[i];
        }
        EXPECT_EQ(0, bad);
        // More than half of the 1073 pixels must have changed from the cleared colour, so a case
        // that draws almost nothing cannot pass.
        EXPECT_GT(drawn, 37 * 29 / 2);
    }
}
}  // namespace

namespace {
// The short runs of a triangle share groups of four, each group sampled at
// the MIP level of its first pixel, which may lie on the row above; drawn
// step by step, each run's groups are its own. On small triangles with
// strong perspective the two agree on most pixels and stay close on the
// rest, and both builds give the same bits.
TEST(SpanRoutine, ShortRunsShareMipLevelsCloseToTheirOwn)
{
    // Mipmapped, one texture, no fog or blend, and a separate rhw for each corner, so perspective
    // varies within every triangle.
    const SpanCase mip = {"mipmapped", 1, false, false, D3DCMP_LESSEQUAL, true, &kX888, true};
    const SpanFrame span = DrawSpanCase(mip, false, "");
    const SpanFrame baseline = DrawSpanCase(mip, false, "noavx2");
    const SpanFrame steps = DrawSpanCase(mip, true, "");
    ASSERT_FALSE(span.colour.empty());
    EXPECT_TRUE(span.colour == baseline.colour) << "AVX2 and baseline differ";
    // Z never depends on the level of detail, so the two paths must still agree on it exactly.
    EXPECT_TRUE(span.depth == steps.depth);
    // Texels taken from the wrong run's pixels leave about one pixel in
    // seven the same and a mean difference near 12.
    size_t same = 0;
    double sum = 0;
    for (size_t i = 0; i < span.colour.size(); ++i) {
        same += span.colour[i] == steps.colour[i];
        for (int shift : {0, 8, 16}) sum += std::abs(ChannelOf(span.colour[i], shift) - ChannelOf(steps.colour[i], shift));
    }
    // At least six pixels in ten must be identical between the two paths, and the mean difference
    // over the three colour channels must stay under 3.
    EXPECT_GT(same * 10, span.colour.size() * 6);
    EXPECT_LT(sum / (3.0 * static_cast<double>(span.colour.size())), 3.0);
}
}  // namespace
