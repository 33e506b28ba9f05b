/*
 * Transforms, lights, fogs and clips flexible-format vertices, then hands the resulting
 * screen-space primitives to the rasterizer. Process must run first on a vertex buffer. It copies
 * pretransformed vertices into m_screen as they are; other vertices go into m_clip as clip-space
 * vertices with outcodes in m_outcode, lit and fogged on the way. Draw then walks the primitive's
 * indices into Triangle, Line or Point, which clip against the planes flagged by the outcodes,
 * project through the viewport, cull by winding and rasterise. Store writes the processed vertices
 * back out in a given layout. Colours travel as b g r a floats in 0..255.
 */
#include "platform/Direct3DVertexPipeline.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace platform {
namespace {
// Clip-space outcode bits; x and y are clipped only beyond a guard band
// (the rasteriser scissors the rest).
enum { kNear = 1, kFar = 2, kLeft = 4, kRight = 8, kBottom = 16, kTop = 32 };
// The x and y planes sit at 8 w, so geometry up to eight times the viewport's half-extent off
// centre is left unclipped; with w = 1, x may reach 8.
constexpr float kGuard = 8.0f;

struct Matrix {
    float m[4][4];
};

// D3DMATRIX holds 16 floats row by row, so a plain copy fills m; points are row vectors, with the
// translation in row 3.
Matrix FromD3D(const D3DMATRIX* d)
{
    Matrix r;
    std::memcpy(r.m, d, sizeof r.m);
    return r;
}

// Returns a times b; with row vectors this applies a first, so world, view and projection chain in
// that order.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Treats p as (x, y, z, 1) and yields all four clip components.
void TransformPoint(const Matrix& m, const float* p, float* out)
{
    for (int j = 0; j < 4; ++j) out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + m.m[3][j];
}

// Direction only: w is 0, so translation is ignored.
void TransformVector(const Matrix& m, const float* v, float* out)
{
    for (int j = 0; j < 3; ++j) out[j] = v[0] * m.m[0][j] + v[1] * m.m[1][j] + v[2] * m.m[2][j];
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Normalise(float* v)
{
    // A zero-length vector is left as it is rather than divided by zero.
    float l = std::sqrt(Dot(v, v));
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

// The depth volume is 0 <= z <= w; a point may set several bits, one per plane it is outside.
uint8_t Outcode(const float* p)
{
    uint8_t code = 0;
    if (p[2] < 0) code |= kNear;
    if (p[2] > p[3]) code |= kFar;
    if (p[0] < -kGuard * p[3]) code |= kLeft;
    if (p[0] > kGuard * p[3]) code |= kRight;
    if (p[1] < -kGuard * p[3]) code |= kBottom;
    if (p[1] > kGuard * p[3]) code |= kTop;
    return code;
}

// Signed distance of a clip-space point to a plane; inside is >= 0.
float PlaneDistance(int plane, const float* p)
{
    switch (plane) {
    case kNear: return p[2];
    case kFar: return p[3] - p[2];
    case kLeft: return p[0] + kGuard * p[3];
    case kRight: return kGuard * p[3] - p[0];
    case kBottom: return p[1] + kGuard * p[3];
    default: return kGuard * p[3] - p[1];
    }
}

// Linear blend in clip space of every attribute: t = 0 gives a, t = 1 gives b.
Direct3DVertexPipeline::ClipVertex Mix(const Direct3DVertexPipeline::ClipVertex& a,
                                       const Direct3DVertexPipeline::ClipVertex& b, float t)
{
    Direct3DVertexPipeline::ClipVertex r;
    for (int k = 0; k < 4; ++k) {
        r.pos[k] = a.pos[k] + (b.pos[k] - a.pos[k]) * t;
        r.diffuse[k] = a.diffuse[k] + (b.diffuse[k] - a.diffuse[k]) * t;
        r.specular[k] = a.specular[k] + (b.specular[k] - a.specular[k]) * t;
    }
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 2; ++k) r.tex[s][k] = a.tex[s][k] + (b.tex[s][k] - a.tex[s][k]) * t;
    return r;
}

// Unpacks the DWORD's bytes low to high into four floats, so 0xFF804020 becomes {32, 64, 128,
// 255}, that is b g r a.
void ColourToFloats(DWORD colour, float* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(colour));
    _mm_storeu_ps(out, _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero)));
}

DWORD FloatsToColour(const float* c)
{
    DWORD out = 0;
    for (int k = 0; k < 4; ++k) {
        float v = c[k] < 0 ? 0 : (c[k] > 255 ? 255 : c[k]);
        out |= static_cast<DWORD>(v + 0.5f) << (8 * k);
    }
    return out;
}

// Render states keep float values as their bit patterns in DWORDs.
float AsFloat(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

DWORD ReadDword(const uint8_t* p)
{
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

// The fog factor (1 clear, 0 all fog) of an eye depth.
float FogFactor(DWORD mode, float depth, const DWORD* rs)
{
    const float start = AsFloat(rs[D3DRENDERSTATE_FOGSTART]), end = AsFloat(rs[D3DRENDERSTATE_FOGEND]);
    const float density = AsFloat(rs[D3DRENDERSTATE_FOGDENSITY]);
    float f = 1.0f;
    switch (mode) {
    // Linear fog with start 10, end 50 and depth 30 gives 0.5; when start equals end it becomes a
    // step at end.
    case D3DFOG_LINEAR: f = end != start ? (end - depth) / (end - start) : (depth < end ? 1.0f : 0.0f); break;
    case D3DFOG_EXP: f = std::exp(-density * depth); break;
    case D3DFOG_EXP2: f = std::exp(-(density * depth) * (density * depth)); break;
    default: break;
    }
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

}  // namespace

bool Direct3DVertexPipeline::Layout::Decode(DWORD fvf, Layout& layout)
{
    // Starts from a default Layout, so a part the format lacks keeps the default offset, which the
    // other methods treat as absent when it is negative.
    layout = Layout();
    layout.fvf = fvf;
    int offset = 0;
    // Only plain and pretransformed positions are accepted; every other position type fails the
    // decode.
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: offset = 12; break;
    case D3DFVF_XYZRHW:
        layout.transformed = true;
        layout.rhw = 12;
        offset = 16;
        break;
    default: return false;
    }
    if (fvf & D3DFVF_NORMAL) {
        // A pretransformed format with a normal is refused.
        if (layout.transformed) return false;
        layout.normal = offset;
        offset += 12;
    }
    // The reserved DWORD takes space but is never read.
    if (fvf & D3DFVF_RESERVED1) offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        layout.diffuse = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        layout.specular = offset;
        offset += 4;
    }
    // Example: XYZ, normal, diffuse and one two-float set give the normal at 12, diffuse at 24,
    // the set at 28 and a stride of 36.
    layout.texCount = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    if (layout.texCount > 8) return false;
    for (int i = 0; i < layout.texCount; ++i) {
        // The size bits above bit 16: 0 two floats, 1 three, 2 four, 3 one.
        static const int kFloats[4] = {2, 3, 4, 1};
        layout.tex[i] = offset;
        // Each set has two size bits, starting at bit 16 for set 0.
        layout.texFloats[i] = kFloats[(fvf >> (16 + 2 * i)) & 3];
        offset += 4 * layout.texFloats[i];
    }
    layout.stride = offset;
    return true;
}

void Direct3DVertexPipeline::Layout::ReadCoordinates(const uint8_t* vertex, int i, float* uv) const
{
    // At most two floats are read; a one-float set leaves v at 0, and the extra floats of wider
    // sets are ignored.
    uv[1] = 0;
    std::memcpy(uv, vertex + tex[i], texFloats[i] > 1 ? 8 : 4);
}

void Direct3DVertexPipeline::Layout::WriteCoordinates(uint8_t* vertex, int i, const float* uv) const
{
    // Writes back only u and v, leaving the extra floats of wider sets untouched.
    std::memcpy(vertex + tex[i], uv, texFloats[i] > 1 ? 8 : 4);
}

void Direct3DVertexPipeline::LightVertex(const State& state, const float* position, const float* normal,
                                         const uint8_t* vertex, const Layout& layout, ClipVertex& out) const
{
    const DWORD* rs = state.renderStates;
    const D3DMATERIAL7& m = *state.material;
    // A vertex without colours counts as white diffuse and black specular.
    float vertexDiffuse[4] = {255, 255, 255, 255}, vertexSpecular[4] = {0, 0, 0, 0};
    if (layout.diffuse >= 0) ColourToFloats(ReadDword(vertex + layout.diffuse), vertexDiffuse);
    if (layout.specular >= 0) ColourToFloats(ReadDword(vertex + layout.specular), vertexSpecular);
    // Material colours as 0..1 in b g r a order, from the material or the vertex.
    auto source = [&](DWORD which, const D3DCOLORVALUE& material, float* c) {
        // With COLORVERTEX off, all four material colours come from the material, whatever the
        // sources say.
        const bool vertexColours = rs[D3DRENDERSTATE_COLORVERTEX] != 0;
        if (vertexColours && which == D3DMCS_COLOR1 && layout.diffuse >= 0) {
            for (int k = 0; k < 4; ++k) c[k] = vertexDiffuse[k] / 255.0f;
        } else if (vertexColours && which == D3DMCS_COLOR2 && layout.specular >= 0) {
            for (int k = 0; k < 4; ++k) c[k] = vertexSpecular[k] / 255.0f;
        } else {
            c[0] = material.b;
            c[1] = material.g;
            c[2] = material.r;
            c[3] = material.a;
        }
    };
    float diffuse[4], ambient[4], specular[4], emissive[4];
    source(rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE], m.diffuse, diffuse);
    source(rs[D3DRENDERSTATE_AMBIENTMATERIALSOURCE], m.ambient, ambient);
    source(rs[D3DRENDERSTATE_SPECULARMATERIALSOURCE], m.specular, specular);
    source(rs[D3DRENDERSTATE_EMISSIVEMATERIALSOURCE], m.emissive, emissive);

    const DWORD global = rs[D3DRENDERSTATE_AMBIENT];
    // The global ambient DWORD is unpacked low byte first into b g r, each 0..1.
    float ambientSum[3] = {static_cast<float>(global & 0xFF) / 255.0f, static_cast<float>((global >> 8) & 0xFF) / 255.0f,
                           static_cast<float>((global >> 16) & 0xFF) / 255.0f};
    float diffuseSum[3] = {0, 0, 0}, specularSum[3] = {0, 0, 0};
    const bool wantSpecular = rs[D3DRENDERSTATE_SPECULARENABLE] != 0;
    // Without a local viewer, the direction to the eye is the constant -z; with one, it points
    // from the vertex to the eye-space origin.
    float view[3] = {0, 0, -1};
    if (rs[D3DRENDERSTATE_LOCALVIEWER]) {
        view[0] = -position[0];
        view[1] = -position[1];
        view[2] = -position[2];
        Normalise(view);
    }
    // Each light adds ambient even when it faces away; diffuse and specular are added only when
    // the normal faces the light.
    for (const EyeLight& e : m_eyeLights) {
        const D3DLIGHT7& l = *e.light;
        float toLight[3];
        float attenuation = 1.0f;
        if (l.dltType == D3DLIGHT_DIRECTIONAL) {
            std::memcpy(toLight, e.direction, sizeof toLight);
        } else {
            for (int k = 0; k < 3; ++k) toLight[k] = e.position[k] - position[k];
            const float distance = std::sqrt(Dot(toLight, toLight));
            // A point or spot light out of range adds nothing at all, not even its ambient.
            if (distance > l.dvRange) continue;
            if (distance > 0) {
                for (int k = 0; k < 3; ++k) toLight[k] /= distance;
            }
            const float denominator = l.dvAttenuation0 + l.dvAttenuation1 * distance +
                                      l.dvAttenuation2 * distance * distance;
            // With a0 = 1, a1 = 0.5 and d = 2 the attenuation is 1 / 2; a zero denominator leaves
            // it at 1.
            attenuation = denominator > 0 ? 1.0f / denominator : 1.0f;
            if (l.dltType == D3DLIGHT_SPOT) {
                // rho is the cosine between the spot axis and the ray from the light to the
                // vertex. With cosPhi 0.5, cosTheta 0.9 and rho 0.7, t is 0.5 before the falloff
                // power.
                const float rho = -Dot(toLight, e.direction);
                if (rho <= e.cosPhi) continue;
                if (rho < e.cosTheta && e.cosTheta > e.cosPhi) {
                    const float t = (rho - e.cosPhi) / (e.cosTheta - e.cosPhi);
                    attenuation *= l.dvFalloff == 1.0f ? t : std::pow(t, l.dvFalloff);
                }
            }
        }
        const float lightAmbient[3] = {l.dcvAmbient.b, l.dcvAmbient.g, l.dcvAmbient.r};
        const float lightDiffuse[3] = {l.dcvDiffuse.b, l.dcvDiffuse.g, l.dcvDiffuse.r};
        const float lightSpecular[3] = {l.dcvSpecular.b, l.dcvSpecular.g, l.dcvSpecular.r};
        for (int k = 0; k < 3; ++k) ambientSum[k] += lightAmbient[k] * attenuation;
        // Without a normal, nDotL is 0, so the light gives only ambient.
        const float nDotL = normal ? Dot(normal, toLight) : 0.0f;
        if (nDotL <= 0) continue;
        for (int k = 0; k < 3; ++k) diffuseSum[k] += lightDiffuse[k] * nDotL * attenuation;
        if (wantSpecular && m.power > 0) {
            // Blinn half vector between the light and view directions.
            float half[3] = {toLight[0] + view[0], toLight[1] + view[1], toLight[2] + view[2]};
            Normalise(half);
            const float nDotH = Dot(normal, half);
            if (nDotH > 0) {
                const float s = std::pow(nDotH, m.power) * attenuation;
                for (int k = 0; k < 3; ++k) specularSum[k] += lightSpecular[k] * s;
            }
        }
    }
    // The sums are scaled to 0..255 but not clamped here; FloatsToColour clamps them when Store
    // writes them.
    for (int k = 0; k < 3; ++k) {
        out.diffuse[k] = 255.0f * (emissive[k] + ambient[k] * ambientSum[k] + diffuse[k] * diffuseSum[k]);
        out.specular[k] = wantSpecular ? 255.0f * specular[k] * specularSum[k] : 0.0f;
    }
    // Alpha comes from the diffuse source alone; specular alpha 255 means no fog until the fog
    // step overwrites it.
    out.diffuse[3] = 255.0f * diffuse[3];
    out.specular[3] = 255.0f;
}

void Direct3DVertexPipeline::Process(const State& state, const Layout& layout, const uint8_t* vertices, int count,
                                     bool light)
{
    const DWORD* rs = state.renderStates;
    // m_transformed decides which array Store, Triangle, Line and Point read, so they need Process
    // on the same buffer first.
    m_transformed = layout.transformed;
    m_clip.resize(static_cast<size_t>(count));
    if (layout.transformed) {
        m_screen.resize(static_cast<size_t>(count));
        // The format's parts looked at once, not for every vertex: a part
        // the format lacks is read from a stand-in at offset 0.
        const DWORD white = 0xFFFFFFFFu, black = 0xFF000000u;
        // A stride of 0 makes every vertex read the same constant colour, so the loop needs no
        // test per vertex.
        const uint8_t* diffuseFrom = layout.diffuse >= 0 ? vertices + layout.diffuse : reinterpret_cast<const uint8_t*>(&white);
        const uint8_t* specularFrom = layout.specular >= 0 ? vertices + layout.specular : reinterpret_cast<const uint8_t*>(&black);
        const size_t diffuseStride = layout.diffuse >= 0 ? static_cast<size_t>(layout.stride) : 0;
        const size_t specularStride = layout.specular >= 0 ? static_cast<size_t>(layout.stride) : 0;
        const int sets = layout.texCount < 2 ? layout.texCount : 2;
        const bool wide0 = sets > 0 && layout.texFloats[0] > 1, wide1 = sets > 1 && layout.texFloats[1] > 1;
        for (int i = 0; i < count; ++i) {
            const uint8_t* v = vertices + static_cast<size_t>(i) * layout.stride;
            Direct3DScreenVertex& s = m_screen[static_cast<size_t>(i)];
            // x, y, z and rhw are copied as four consecutive floats.
            std::memcpy(&s.x, v, 16);
            // An rhw that is zero, negative or NaN becomes 1.
            if (!(s.rhw > 0)) s.rhw = 1.0f;
            ColourToFloats(ReadDword(diffuseFrom + static_cast<size_t>(i) * diffuseStride), s.diffuse);
            ColourToFloats(ReadDword(specularFrom + static_cast<size_t>(i) * specularStride), s.specular);
            // Each set as ReadCoordinates reads it (v is 0 for a one-float
            // set); one set serves as both.
            if (sets == 0) continue;
            auto read = [v](int offset) {
                float f;
                std::memcpy(&f, v + offset, 4);
                return f;
            };
            s.tex[0][0] = read(layout.tex[0]);
            s.tex[0][1] = wide0 ? read(layout.tex[0] + 4) : 0.0f;
            // With a single set, the second slot repeats the first.
            s.tex[1][0] = sets > 1 ? read(layout.tex[1]) : s.tex[0][0];
            s.tex[1][1] = sets > 1 ? (wide1 ? read(layout.tex[1] + 4) : 0.0f) : s.tex[0][1];
        }
        return;
    }

    m_outcode.assign(static_cast<size_t>(count), 0);
    const Matrix world = FromD3D(state.world), view = FromD3D(state.view), projection = FromD3D(state.projection);
    const Matrix worldView = Multiply(world, view);
    // Model space straight to clip space: world, then view, then projection.
    const Matrix all = Multiply(worldView, projection);
    const bool lighting = light && rs[D3DRENDERSTATE_LIGHTING] != 0;
    m_eyeLights.clear();
    if (lighting && state.lights) {
        for (const Light& l : *state.lights) {
            if (!l.enabled) continue;
            EyeLight e = {};
            e.light = &l.light;
            const float p[3] = {l.light.dvPosition.x, l.light.dvPosition.y, l.light.dvPosition.z};
            float eye[4];
            // Lights are given in world space, so only the view matrix takes them to eye space.
            TransformPoint(view, p, eye);
            std::memcpy(e.position, eye, sizeof e.position);
            const float d[3] = {l.light.dvDirection.x, l.light.dvDirection.y, l.light.dvDirection.z};
            TransformVector(view, d, e.direction);
            Normalise(e.direction);
            // Directional lights are flipped to point toward the light, matching toLight in
            // LightVertex.
            if (l.light.dltType == D3DLIGHT_DIRECTIONAL)
                for (float& c : e.direction) c = -c;
            // Theta and phi are full cone angles; the half angles' cosines are what rho is
            // compared with.
            e.cosTheta = std::cos(l.light.dvTheta * 0.5f);
            e.cosPhi = std::cos(l.light.dvPhi * 0.5f);
            m_eyeLights.push_back(e);
        }
    }
    // Vertex fog applies only when table fog is off and a vertex fog mode is set.
    const bool fog = rs[D3DRENDERSTATE_FOGENABLE] && rs[D3DRENDERSTATE_FOGTABLEMODE] == D3DFOG_NONE &&
                     rs[D3DRENDERSTATE_FOGVERTEXMODE] != D3DFOG_NONE;
    const bool needEye = lighting || fog;
    for (int i = 0; i < count; ++i) {
        const uint8_t* v = vertices + static_cast<size_t>(i) * layout.stride;
        ClipVertex& out = m_clip[static_cast<size_t>(i)];
        float p[3];
        std::memcpy(p, v, 12);
        TransformPoint(all, p, out.pos);
        // Outcodes come from the clip position before any divide, so they stay valid for points
        // behind the eye.
        m_outcode[static_cast<size_t>(i)] = Outcode(out.pos);
        float eye[4] = {0, 0, 0, 1};
        // The eye-space position is needed only for lighting and fog.
        if (needEye) TransformPoint(worldView, p, eye);
        if (lighting) {
            float normal[3];
            const float* n = nullptr;
            if (layout.normal >= 0) {
                float raw[3];
                std::memcpy(raw, v + layout.normal, 12);
                TransformVector(worldView, raw, normal);
                Normalise(normal);
                n = normal;
            }
            LightVertex(state, eye, n, v, layout, out);
        } else {
            // Unlit vertices keep their own colours, or white diffuse and black specular with
            // alpha 255.
            ColourToFloats(layout.diffuse >= 0 ? ReadDword(v + layout.diffuse) : 0xFFFFFFFFu, out.diffuse);
            ColourToFloats(layout.specular >= 0 ? ReadDword(v + layout.specular) : 0xFF000000u, out.specular);
            if (layout.specular < 0) out.specular[3] = 255.0f;
        }
        if (fog) {
            // Range fog uses the true distance to the eye; otherwise eye z is used.
            const float depth = rs[D3DRENDERSTATE_RANGEFOGENABLE] ? std::sqrt(Dot(eye, eye)) : eye[2];
            out.specular[3] = 255.0f * FogFactor(rs[D3DRENDERSTATE_FOGVERTEXMODE], depth, rs);
        }
        for (int t = 0; t < 2 && t < layout.texCount; ++t) layout.ReadCoordinates(v, t, out.tex[t]);
        // One coordinate set is copied into the second slot, as in the pretransformed path.
        if (layout.texCount == 1) std::memcpy(out.tex[1], out.tex[0], 8);
    }
}

Direct3DScreenVertex Direct3DVertexPipeline::Project(const State& state, const ClipVertex& v) const
{
    Direct3DScreenVertex s;
    const D3DVIEWPORT7& vp = state.viewport;
    const float w = v.pos[3];
    // Dividing by w maps x/w and y/w from -1..1 onto the viewport, with y flipped; with width 640,
    // x/w = 0 lands at dwX + 320. A w of 0 divides by 1.
    const float inv = w != 0 ? 1.0f / w : 1.0f;
    s.x = static_cast<float>(vp.dwX) + (1.0f + v.pos[0] * inv) * 0.5f * static_cast<float>(vp.dwWidth);
    s.y = static_cast<float>(vp.dwY) + (1.0f - v.pos[1] * inv) * 0.5f * static_cast<float>(vp.dwHeight);
    // Clip z/w in 0..1 is mapped onto dvMinZ..dvMaxZ.
    s.z = vp.dvMinZ + v.pos[2] * inv * (vp.dvMaxZ - vp.dvMinZ);
    s.rhw = inv;
    std::memcpy(s.diffuse, v.diffuse, sizeof s.diffuse);
    std::memcpy(s.specular, v.specular, sizeof s.specular);
    std::memcpy(s.tex, v.tex, sizeof s.tex);
    return s;
}

void Direct3DVertexPipeline::Store(const State& state, const Layout& layout, uint8_t* out, int count) const
{
    // No more than the number of processed vertices is written; each is projected as Draw would
    // see it.
    for (int i = 0; i < count && i < Processed(); ++i) {
        Direct3DScreenVertex s = m_transformed ? m_screen[static_cast<size_t>(i)]
                                               : Project(state, m_clip[static_cast<size_t>(i)]);
        uint8_t* v = out + static_cast<size_t>(i) * layout.stride;
        std::memcpy(v, &s.x, 4);
        std::memcpy(v + 4, &s.y, 4);
        std::memcpy(v + 8, &s.z, 4);
        // rhw is written only when the output layout has one.
        if (layout.rhw >= 0) std::memcpy(v + layout.rhw, &s.rhw, 4);
        if (layout.diffuse >= 0) {
            DWORD c = FloatsToColour(s.diffuse);
            std::memcpy(v + layout.diffuse, &c, 4);
        }
        if (layout.specular >= 0) {
            DWORD c = FloatsToColour(s.specular);
            std::memcpy(v + layout.specular, &c, 4);
        }
        for (int t = 0; t < 2 && t < layout.texCount; ++t) layout.WriteCoordinates(v, t, s.tex[t]);
    }
}

void Direct3DVertexPipeline::DrawPolygon(const State& state, std::vector<ClipVertex>& polygon)
{
    // A polygon clipped below three vertices draws nothing.
    if (polygon.size() < 3) return;
    std::vector<Direct3DScreenVertex>& screen = m_projected;
    screen.clear();
    for (const ClipVertex& v : polygon) screen.push_back(Project(state, v));
    // Culling by the winding on the screen (y down): positive area is clockwise.
    float area = 0;
    for (size_t i = 1; i + 1 < screen.size(); ++i)
        area += (screen[i].x - screen[0].x) * (screen[i + 1].y - screen[0].y) -
                (screen[i + 1].x - screen[0].x) * (screen[i].y - screen[0].y);
    // CW culls clockwise, CCW culls counter-clockwise, and a zero-area polygon is never culled.
    if (m_cull == D3DCULL_CW && area > 0) return;
    if (m_cull == D3DCULL_CCW && area < 0) return;
    if (m_fill == D3DFILL_WIREFRAME) {
        // Wireframe outlines the whole clipped polygon, including edges made by clipping.
        for (size_t i = 0; i < screen.size(); ++i) m_rasterizer.DrawLine(screen[i], screen[(i + 1) % screen.size()]);
    } else if (m_fill == D3DFILL_POINT) {
        for (const Direct3DScreenVertex& v : screen) m_rasterizer.DrawPoint(v);
    } else {
        // Filled polygons are split into a fan from vertex 0.
        for (size_t i = 1; i + 1 < screen.size(); ++i) m_rasterizer.DrawTriangle(screen[0], screen[i], screen[i + 1]);
    }
}

void Direct3DVertexPipeline::Triangle(const State& state, int a, int b, int c)
{
    if (m_transformed) {
        const Direct3DScreenVertex* v[3] = {&m_screen[static_cast<size_t>(a)], &m_screen[static_cast<size_t>(b)],
                                            &m_screen[static_cast<size_t>(c)]};
        // Pretransformed triangles use the same winding test but are not clipped; the rasterizer
        // scissors them.
        const float area = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y);
        if (m_cull == D3DCULL_CW && area > 0) return;
        if (m_cull == D3DCULL_CCW && area < 0) return;
        if (m_fill == D3DFILL_WIREFRAME) {
            for (int i = 0; i < 3; ++i) m_rasterizer.DrawLine(*v[i], *v[(i + 1) % 3]);
        } else if (m_fill == D3DFILL_POINT) {
            for (int i = 0; i < 3; ++i) m_rasterizer.DrawPoint(*v[i]);
        } else {
            m_rasterizer.DrawTriangle(*v[0], *v[1], *v[2]);
        }
        return;
    }
    const uint8_t ca = m_outcode[static_cast<size_t>(a)], cb = m_outcode[static_cast<size_t>(b)],
                  cc = m_outcode[static_cast<size_t>(c)];
    // All three vertices outside one plane: the triangle is dropped without clipping.
    if (ca & cb & cc) return;
    m_polygon.clear();
    m_polygon.push_back(m_clip[static_cast<size_t>(a)]);
    m_polygon.push_back(m_clip[static_cast<size_t>(b)]);
    m_polygon.push_back(m_clip[static_cast<size_t>(c)]);
    const uint8_t planes = ca | cb | cc;
    // Clips against each flagged plane in turn, keeping inside vertices and adding a crossing
    // point on every edge that changes side. With dp = 2 and dq = -6, t = 0.25.
    for (int plane = 1; plane <= kTop; plane <<= 1) {
        if (!(planes & plane)) continue;
        m_scratch.clear();
        for (size_t i = 0; i < m_polygon.size(); ++i) {
            const ClipVertex& p = m_polygon[i];
            const ClipVertex& q = m_polygon[(i + 1) % m_polygon.size()];
            const float dp = PlaneDistance(plane, p.pos), dq = PlaneDistance(plane, q.pos);
            if (dp >= 0) m_scratch.push_back(p);
            if ((dp >= 0) != (dq >= 0)) m_scratch.push_back(Mix(p, q, dp / (dp - dq)));
        }
        m_polygon.swap(m_scratch);
        // Clipping can leave fewer than three vertices, for example when an edge lies exactly on a
        // plane.
        if (m_polygon.size() < 3) return;
    }
    DrawPolygon(state, m_polygon);
}

void Direct3DVertexPipeline::Line(const State& state, int a, int b)
{
    if (m_transformed) {
        m_rasterizer.DrawLine(m_screen[static_cast<size_t>(a)], m_screen[static_cast<size_t>(b)]);
        return;
    }
    ClipVertex p = m_clip[static_cast<size_t>(a)], q = m_clip[static_cast<size_t>(b)];
    const uint8_t planes = m_outcode[static_cast<size_t>(a)] | m_outcode[static_cast<size_t>(b)];
    // Both ends outside the same plane: nothing to draw.
    if (m_outcode[static_cast<size_t>(a)] & m_outcode[static_cast<size_t>(b)]) return;
    for (int plane = 1; plane <= kTop; plane <<= 1) {
        if (!(planes & plane)) continue;
        const float dp = PlaneDistance(plane, p.pos), dq = PlaneDistance(plane, q.pos);
        if (dp < 0 && dq < 0) return;
        // t is measured from p toward q, so Mix(p, q, t) lands on the plane whichever end is
        // moved.
        if (dp < 0) p = Mix(p, q, dp / (dp - dq));
        else if (dq < 0) q = Mix(p, q, dp / (dp - dq));
    }
    m_rasterizer.DrawLine(Project(state, p), Project(state, q));
}

void Direct3DVertexPipeline::Point(const State& state, int a)
{
    if (m_transformed) {
        m_rasterizer.DrawPoint(m_screen[static_cast<size_t>(a)]);
        return;
    }
    // A point with any outcode bit is dropped: beyond near or far, or outside the guard band; one
    // inside the guard band is left to the scissor.
    if (m_outcode[static_cast<size_t>(a)]) return;
    m_rasterizer.DrawPoint(Project(state, m_clip[static_cast<size_t>(a)]));
}

bool Direct3DVertexPipeline::Draw(const State& state, D3DPRIMITIVETYPE type, const WORD* indices, int count)
{
    const DWORD* rs = state.renderStates;
    // Cull, fill and shade modes are read from the render states on every call.
    m_cull = static_cast<int>(rs[D3DRENDERSTATE_CULLMODE]);
    m_fill = static_cast<int>(rs[D3DRENDERSTATE_FILLMODE]);
    m_rasterizer.SetFlat(rs[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT);
    // Without an index list, vertices are taken in order.
    auto at = [&](int i) { return indices ? static_cast<int>(indices[i]) : i; };
    switch (type) {
    case D3DPT_TRIANGLELIST:
        // Trailing indices that don't complete a primitive are ignored.
        for (int i = 0; i + 2 < count; i += 3) Triangle(state, at(i), at(i + 1), at(i + 2));
        return true;
    case D3DPT_TRIANGLESTRIP:
        for (int i = 0; i + 2 < count; ++i) {
            // Odd strip triangles swap their first two vertices to keep the winding consistent; i
            // = 1 draws (2, 1, 3).
            if (i & 1) Triangle(state, at(i + 1), at(i), at(i + 2));
            else Triangle(state, at(i), at(i + 1), at(i + 2));
        }
        return true;
    case D3DPT_TRIANGLEFAN:
        for (int i = 1; i + 1 < count; ++i) Triangle(state, at(0), at(i), at(i + 1));
        return true;
    case D3DPT_LINELIST:
        for (int i = 0; i + 1 < count; i += 2) Line(state, at(i), at(i + 1));
        return true;
    case D3DPT_LINESTRIP:
        for (int i = 0; i + 1 < count; ++i) Line(state, at(i), at(i + 1));
        return true;
    case D3DPT_POINTLIST:
        for (int i = 0; i < count; ++i) Point(state, at(i));
        return true;
    // An unknown primitive type draws nothing and returns false.
    default: return false;
    }
}
}  // namespace platform
