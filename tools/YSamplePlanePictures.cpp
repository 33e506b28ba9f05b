/*
 * Draws a sample plane's own model into a small 32-bit picture with a software rasterizer. It
 * builds the model through YSampleModels, makes a 32 x 32 texture for each drawn group's skin in
 * the chosen livery, and projects the faces straight along a fixed view, scaled to fit the
 * picture. Faces fill a canvas of 3 x 3 sub-pixels per pixel, with a depth test and one flat light
 * per face. The sub-pixels are then reduced to pixels by majority, and a dark rim is drawn around
 * the shape on a magenta ground whose alpha is zero. FromPattern turns a picture's name into
 * Make's arguments.
 */
#include "tools/YSamplePlanePictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "assets3d/YSMObject.h"
#include "tools/YSampleModels.h"
#include "tools/YSampleTextures.h"

namespace {

struct Vec {
    float x, y, z;
};
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero-length vector comes back unchanged rather than divided by zero.
Vec Unit(Vec a)
{
    const float l = std::sqrt(Dot(a, a));
    return l > 0 ? Vec{a.x / l, a.y / l, a.z / l} : a;
}

// Each sub-pixel's colour, or none; 3 x 3 a pixel.
const int kSub = 3;

// w and h count sub-pixels; depth keeps the nearest z drawn so far (starting at 1e30), and ink
// marks each sub-pixel any face has covered.
struct Canvas {
    int w, h;
    std::vector<float> depth;
    std::vector<uint32_t> colour;  // 0xRRGGBB
    std::vector<bool> ink;
};

// A texture's colour at (u, v), repeated past 0..1 as the device does.
uint32_t Texel(const YImage& t, float u, float v)
{
    int x = static_cast<int>(std::floor(u * static_cast<float>(t.m_width)));
    int y = static_cast<int>(std::floor(v * static_cast<float>(t.m_height)));
    // The double modulo wraps negative coordinates too: u = -0.1 on a 32-wide texture gives x =
    // -4, and (-4 % 32 + 32) % 32 = 28.
    x = ((x % t.m_width) + t.m_width) % t.m_width;
    y = ((y % t.m_height) + t.m_height) % t.m_height;
    const BYTE* p = t.m_pixels + static_cast<size_t>(y) * t.m_stride + static_cast<size_t>(x) * 4;
    // Bytes 0, 1 and 2 of a pixel are blue, green and red.
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

// Each channel is scaled and clamped to 0..255, so a light above 1 brightens: 200 at 1.08 gives
// 216.
uint32_t Shade(uint32_t rgb, float light)
{
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const float c = static_cast<float>((rgb >> shift) & 0xFF) * light;
        out |= static_cast<uint32_t>(std::min(255.0f, std::max(0.0f, c))) << shift;
    }
    return out;
}

}  // namespace

YImage* YSamplePlanePictures::Make(const std::string& key, int livery, bool lit, int width, int height)
{
    const YSampleModels::Plane* plane = YSampleModels::FindPlane(key);
    if (!plane || livery < 0 || livery > 1 || width < 8 || height < 8 || width > 1024 || height > 1024) return nullptr;
    YSMObject model;
    YSampleModels::MakePlane(*plane, model);
    // The livery is used as the frame index: frame 0 or 1 holds that livery's vertex positions.
    const YSMFrame& frame = *model.m_frames[static_cast<size_t>(livery)];

    // Model axes back to the engine's (x right, y up, z forward).
    auto position = [&](int v) {
        const float* m = &frame.positions[static_cast<size_t>(v) * 3];
        // Model (x, y, z) becomes engine (-y, z, x), so the model point (1, 2, 3) lands at (-2, 3,
        // 1).
        return Vec{-m[1], m[2], m[0]};
    };
    // Seen from ahead of the left wing and above: the nose points left and
    // down the picture. The engine's axes turn the other way from a
    // right-handed frame, hence the right vector's sign.
    const Vec eye = Unit({-0.62f, 0.5f, 0.6f});
    const Vec ahead = {-eye.x, -eye.y, -eye.z};
    // right is level and at right angles to ahead, since its dot product with ahead is ahead.x *
    // ahead.z - ahead.z * ahead.x = 0.
    const Vec right = Unit({ahead.z, 0, -ahead.x});
    const Vec up = Unit(Cross(ahead, right));
    const Vec toLight = Unit({-0.3f, 0.85f, 0.45f});

    // The drawn groups and their textures: the livery's skin where a group
    // has one for it.
    std::map<int, std::unique_ptr<YImage>> textures;
    for (size_t g = 0; g < model.m_groups.size(); ++g) {
        const YSMGroup& group = *model.m_groups[g];
        if (!(group.flags & 0x2) || (group.flags & 0x8) || group.skins.empty()) continue;
        // The livery is clamped to the last skin, so a group with one skin shows it in both
        // liveries.
        const size_t skin = std::min(group.skins.size() - 1, static_cast<size_t>(livery));
        YImage* texture = YSampleTextures::Make(YSampleModels::SkinPattern(static_cast<const char*>(group.skins[skin]->name)), 32, 32);
        // A group whose skin yields no texture stays out of the map, so it is neither drawn nor
        // counted in the extent below.
        if (texture) textures[static_cast<int>(g)].reset(texture);
    }

    // The view's extent, and the scale that fits it with a margin for the rim.
    float low[2] = {1e30f, 1e30f}, high[2] = {-1e30f, -1e30f};
    for (const YSMFace& f : model.m_faces) {
        if (!textures.count(f.group)) continue;
        for (int16_t v : f.v) {
            const Vec p = position(v);
            // sy is negated so that picture y grows downward.
            const float sx = Dot(p, right), sy = -Dot(p, up);
            low[0] = std::min(low[0], sx), high[0] = std::max(high[0], sx);
            low[1] = std::min(low[1], sy), high[1] = std::max(high[1], sy);
        }
    }
    // With nothing drawn, or an extent of zero width or height, there is no picture.
    if (high[0] <= low[0] || high[1] <= low[1]) return nullptr;
    const float margin = 3.0f;
    // The tighter axis decides the fit, less a 3-pixel margin on each side, in sub-pixels: a
    // 64-wide picture and a plane 10 units across give (64 - 6) / 10 = 5.8 pixels, or 17.4
    // sub-pixels, a unit.
    const float scale = std::min((static_cast<float>(width) - 2 * margin) / (high[0] - low[0]),
                                 (static_cast<float>(height) - 2 * margin) / (high[1] - low[1])) *
                        kSub;
    // The spare room on the looser axis is split evenly, which centres the plane.
    const float offsetX = (static_cast<float>(width) * kSub - (high[0] - low[0]) * scale) / 2 - low[0] * scale;
    const float offsetY = (static_cast<float>(height) * kSub - (high[1] - low[1]) * scale) / 2 - low[1] * scale;

    Canvas c{width * kSub, height * kSub, {}, {}, {}};
    c.depth.assign(static_cast<size_t>(c.w) * c.h, 1e30f);
    c.colour.assign(c.depth.size(), 0);
    c.ink.assign(c.depth.size(), false);
    for (const YSMFace& f : model.m_faces) {
        auto found = textures.find(f.group);
        if (found == textures.end()) continue;
        const YImage& texture = *found->second;
        Vec world[3], screen[3];
        for (int i = 0; i < 3; ++i) {
            world[i] = position(f.v[i]);
            screen[i] = {Dot(world[i], right) * scale + offsetX, -Dot(world[i], up) * scale + offsetY,
                         Dot(world[i], ahead)};
        }
        const Vec normal = Unit(Cross(Sub(world[1], world[0]), Sub(world[2], world[0])));
        // Lit from above ahead on whichever side faces the light.
        const float light = 0.68f + 0.4f * std::fabs(Dot(normal, toLight));
        const float area = (screen[1].x - screen[0].x) * (screen[2].y - screen[0].y) -
                           (screen[2].x - screen[0].x) * (screen[1].y - screen[0].y);
        // Flat triangles are skipped. Dividing by the signed area below keeps the weights positive
        // inside either winding.
        if (std::fabs(area) < 1e-6f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].x, screen[1].x, screen[2].x}))));
        const int x1 = std::min(c.w - 1, static_cast<int>(std::ceil(std::max({screen[0].x, screen[1].x, screen[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].y, screen[1].y, screen[2].y}))));
        const int y1 = std::min(c.h - 1, static_cast<int>(std::ceil(std::max({screen[0].y, screen[1].y, screen[2].y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float b[3];
                for (int i = 0; i < 3; ++i) {
                    const Vec& p = screen[(i + 1) % 3];
                    const Vec& q = screen[(i + 2) % 3];
                    // Each edge function over the area is the barycentric weight of vertex i; all
                    // three at zero or above puts the sub-pixel centre inside or on an edge.
                    b[i] = ((q.x - p.x) * (py - p.y) - (px - p.x) * (q.y - p.y)) / area;
                }
                if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;
                // z is the distance along ahead, smaller being nearer. In a straight projection,
                // interpolating it linearly is exact.
                const float z = b[0] * screen[0].z + b[1] * screen[1].z + b[2] * screen[2].z;
                const size_t at = static_cast<size_t>(y) * c.w + x;
                if (z >= c.depth[at]) continue;
                c.depth[at] = z;
                // uv holds three (u, v) pairs, one per vertex.
                const float u = b[0] * f.uv[0] + b[1] * f.uv[2] + b[2] * f.uv[4];
                const float v = b[0] * f.uv[1] + b[1] * f.uv[3] + b[2] * f.uv[5];
                c.colour[at] = Shade(Texel(texture, u, v), light);
                c.ink[at] = true;
            }
        }
    }

    std::unique_ptr<YImage> image(new YImage);
    image->m_width = width;
    image->m_height = height;
    image->m_kind = IMAGE_KIND_BITMAP;
    image->SetPixelFormat(32);
    // Rows are width * 4 bytes; on failure the image is freed by its unique_ptr.
    if (!image->AllocatePixels(static_cast<uint32_t>(width) * 4)) return nullptr;
    // A pixel is the plane's when most of its sub-pixels are; its colour their
    // mean, dimmed unless lit.
    std::vector<bool> solid(static_cast<size_t>(width) * height, false);
    std::vector<uint32_t> mean(solid.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int count = 0, sum[3] = {0, 0, 0};
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const size_t at = static_cast<size_t>(y * kSub + sy) * c.w + x * kSub + sx;
                    if (!c.ink[at]) continue;
                    ++count;
                    for (int i = 0; i < 3; ++i) sum[i] += static_cast<int>((c.colour[at] >> (16 - 8 * i)) & 0xFF);
                }
            // At least 5 of the 9 sub-pixels must be covered; 4 leaves the pixel clear.
            if (count * 2 <= kSub * kSub) continue;
            const size_t at = static_cast<size_t>(y) * width + x;
            solid[at] = true;
            mean[at] = Shade(static_cast<uint32_t>(sum[0] / count) << 16 | static_cast<uint32_t>(sum[1] / count) << 8 |
                                 static_cast<uint32_t>(sum[2] / count),
                             lit ? 1.0f : 0.84f);
        }
    }
    const uint32_t rim = 0x101018;
    for (int y = 0; y < height; ++y) {
        BYTE* row = image->m_pixels + static_cast<size_t>(y) * image->m_stride;
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            bool edge = false;
            // Only a pixel that is not solid looks at its eight neighbours. It becomes rim when
            // any of them is solid.
            for (int dy = -1; dy <= 1 && !solid[at]; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && solid[static_cast<size_t>(ny) * width + nx])
                        edge = true;
                }
            uint32_t rgb = solid[at] ? mean[at] : edge ? rim : 0xFF00FF;
            // Paint that comes out as the colour key would vanish.
            if (solid[at] && (rgb & 0xF8FCF8) == 0xF800F8) rgb ^= 0x000400;
            const bool clear = !solid[at] && !edge;
            row[x * 4] = static_cast<BYTE>(rgb & 0xFF);
            row[x * 4 + 1] = static_cast<BYTE>((rgb >> 8) & 0xFF);
            row[x * 4 + 2] = static_cast<BYTE>((rgb >> 16) & 0xFF);
            // Only the magenta ground is given zero alpha.
            row[x * 4 + 3] = clear ? 0 : 255;
        }
    }
    return image.release();
}

YImage* YSamplePlanePictures::FromPattern(const std::string& pattern, int width, int height)
{
    bool lit;
    size_t from;
    // The prefix sets lit and where the key begins.
    if (pattern.compare(0, 6, "plane:") == 0) lit = false, from = 6;
    else if (pattern.compare(0, 10, "plane-lit:") == 0) lit = true, from = 10;
    else return nullptr;
    const size_t colon = pattern.rfind(':');
    // rfind allows colons inside the key. "plane-lit:abc:b" has its colon at 13 and size 15, so
    // the key is "abc" and the livery is 1; "plane:a" fails because its only colon (5) lies before
    // 6.
    if (colon < from || colon + 2 != pattern.size() || (pattern[colon + 1] != 'a' && pattern[colon + 1] != 'b'))
        return nullptr;
    return Make(pattern.substr(from, colon - from), pattern[colon + 1] == 'b' ? 1 : 0, lit, width, height);
}
