#include "tools/YSampleMaps.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <random>

#include "renderer/YMapVT3.h"
#include "tools/YMapWriter.h"

namespace {

// 16 m cells: a map without player starts puts the plane at half the grid x 16 m.
const float kCellSize = 16.0f * YSampleMaps::kUnitsPerMetre;
const WORD kGrass = 0, kRock = 1, kSand = 2, kWaterTexture = 3, kShore = 4;
// The water the willows stand in, and the least height above the water of a
// lone tree, in metres.
const float kWillowDepth = 0.5f * YSampleMaps::kUnitsPerMetre;
const float kShoreClearance = 0.5f * YSampleMaps::kUnitsPerMetre;

// Metres between a player start and the map's edge, at least, where the map
// is large enough.
const float kStartMargin = 80.0f;
// Where the ramp map's starts stand: on the level ground above the ramps.
const float kRampTop = 106.0f;

const YSampleMaps::Shape kShapes[] = {
    {"Meadow", 1999, 30.0f * YSampleMaps::kUnitsPerMetre, true, 96},
    {"Ridge", 2024, 60.0f * YSampleMaps::kUnitsPerMetre, true, 96},
    {"Flat", 7, 0.0f, false, 96},
    {"Tiny", 3, 12.0f * YSampleMaps::kUnitsPerMetre, true, 12},
    {"Ramp", 5, 0.0f, false, 12, true},
};

struct Bump {
    float x, z, radius, height;
};

class HeightField {
public:
    HeightField(const YSampleMaps::Shape& shape, float size)
    {
        std::mt19937 random(shape.seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        if (shape.hillHeight > 0.0f) {
            for (int i = 0; i < 9; ++i)
                m_bumps.push_back({unit(random) * size, unit(random) * size, size * (0.08f + 0.1f * unit(random)),
                                   shape.hillHeight * (0.4f + 0.6f * unit(random))});
            m_bumps[0].height = shape.hillHeight;  // the tallest hill reaches the full height
        }
        // A lake some cells across, so that whole cells of its bed lie under the water.
        if (shape.lake)
            m_lake = {size * 0.62f, size * 0.38f, std::max(size * 0.12f, 4.0f * kCellSize), -4.0f * YSampleMaps::kUnitsPerMetre};
        m_plain = shape.hillHeight > 0.0f || shape.lake ? 1.0f * YSampleMaps::kUnitsPerMetre : 0.0f;
        m_ramps = shape.ramps;
    }
    float At(float x, float z) const
    {
        if (m_ramps) {
            const float start = 64.0f * YSampleMaps::kUnitsPerMetre, end = 96.0f * YSampleMaps::kUnitsPerMetre;
            const float rise = z < end ? 1.0f : 0.5f;
            return (std::min(std::max(x, start), end) - start) * rise;
        }
        float h = m_plain;
        for (const Bump& b : m_bumps) h += b.height * Falloff(b, x, z);
        if (m_lake.radius > 0.0f) {
            float f = Falloff(m_lake, x, z);
            h = h * (1.0f - f) + m_lake.height * f;
        }
        for (const Bump& pad : m_pads) {
            // Flat over its inner half, blending into the land over the outer.
            const float d = std::hypot(x - pad.x, z - pad.z) / pad.radius;
            const float f = d <= 0.5f ? 1.0f : d >= 1.0f ? 0.0f : std::cos((d - 0.5f) * 2.0f * 3.14159265f) * 0.5f + 0.5f;
            h = h * (1.0f - f) + pad.height * f;
        }
        return h;
    }
    // A level pad around the point where the ground there is steep, at its
    // height: a plane standing on it rolls off level. Where the point lies
    // in the lake or at its edge, a smaller pad stands just above the water:
    // a plane stands on dry ground, not on the lake's bed.
    void Level(float x, float z)
    {
        if (m_ramps) return;
        const float step = YSampleMaps::kUnitsPerMetre;
        const float slope = std::hypot(At(x + step, z) - At(x - step, z), At(x, z + step) - At(x, z - step)) * 0.5f;
        const float dry = YSampleMaps::kWaterLevel + kShoreClearance;
        const float radius = kPadMetres * YSampleMaps::kUnitsPerMetre;
        if (Lake() && At(x, z) < dry) m_pads.push_back({x, z, 0.5f * radius, dry});
        else if (slope > kPadSlope * step) m_pads.push_back({x, z, radius, At(x, z)});
    }
    bool Lake() const { return m_lake.radius > 0.0f; }
    const Bump& LakeBump() const { return m_lake; }
    const std::vector<Bump>& Bumps() const { return m_bumps; }

private:
    static float Falloff(const Bump& b, float x, float z)
    {
        float d = std::hypot(x - b.x, z - b.z) / b.radius;
        if (d >= 1.0f) return 0.0f;
        float s = std::cos(d * 3.14159265f) * 0.5f + 0.5f;
        return s;
    }
    float m_plain = 0.0f;
    bool m_ramps = false;
    std::vector<Bump> m_bumps;
    std::vector<Bump> m_pads;
    Bump m_lake{0, 0, 0, 0};
    static constexpr float kPadMetres = 60.0f;
    static constexpr float kPadSlope = 0.15f;  // gentler ground needs no pad
};

// Its normal, in the three further words, points up.
YMapVT3Vertex Vertex(float x, float y, float z)
{
    YMapVT3Vertex v;
    v.m_x = x;
    v.m_y = y;
    v.m_z = z;
    const float up = 1.0f;
    memcpy(&v.m_extra[1], &up, sizeof up);
    return v;
}

// How high over the water the shore reaches: ground triangles with a corner
// lower than this take the shore's texture, the rest the land's. It stays
// under the plain's height, so the plain beside a lake is grass.
const float kShoreReach = 0.8f * YSampleMaps::kUnitsPerMetre;

// How the shore texture lies on the ground round a lake: u runs out from
// the water's edge across the shore and v round the lake, both at the
// grass's scale (a texture of 512 by 128 texels over 64 m out and a cell
// round), so its sand meets the grass along the water's edge and the grass
// beside it is not stretched. A corner deeper under the water than its
// sand's width keeps that u, whose texels are sand again.
struct ShoreLay {
    float x = 0.0f, z = 0.0f;  // the lake's middle
    std::vector<float> edges;  // how far out from it the water's edge lies, by the way round
    float repeats = 1.0f;      // the texture's repeats once round, whole
    float Edge(float angle) const
    {
        const float at = (angle / 6.2831853f + 1.0f) * float(edges.size());
        const size_t i = size_t(at) % edges.size(), j = (i + 1) % edges.size();
        const float f = at - std::floor(at);
        return edges[i] + (edges[j] - edges[i]) * f;
    }
};
const float kShoreAcross = 64.0f * YSampleMaps::kUnitsPerMetre;
const float kShoreUnder = 6.0f * YSampleMaps::kUnitsPerMetre;
const float kShoreSandU = 0.04f;

float ShoreU(const ShoreLay& lay, float x, float z)
{
    const float out = std::hypot(x - lay.x, z - lay.z) - lay.Edge(std::atan2(z - lay.z, x - lay.x));
    return kShoreSandU + std::max(out, -kShoreUnder) / kShoreAcross;
}

// The shore's texture coordinates of a triangle's corners, the angle round
// the lake taken the short way from the first corner, so that no triangle
// spans the texture the long way round.
void ShoreCoordinates(const ShoreLay& lay, const YMapVT3& map, const DWORD corners[3], float u[3], float v[3])
{
    const float turn = 6.2831853f;
    float first = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const YMapVT3Vertex& p = map.m_vertices[corners[i]];
        float angle = std::atan2(p.m_z - lay.z, p.m_x - lay.x);
        if (i == 0) first = angle;
        if (angle - first > 0.5f * turn) angle -= turn;
        if (first - angle > 0.5f * turn) angle += turn;
        u[i] = ShoreU(lay, p.m_x, p.m_z);
        v[i] = angle / turn * lay.repeats;
    }
}

// One triangle with one texture layer; the sun is high in the south-west,
// so the corners are shaded by the slope that faces it.
YMapVT3Group Triangle(const YMapVT3& map, const DWORD corners[3], BYTE surface, WORD texture, BYTE alpha,
                      const ShoreLay* shore = nullptr)
{
    float shoreU[3] = {}, shoreV[3] = {};
    if (shore) ShoreCoordinates(*shore, map, corners, shoreU, shoreV);
    const YMapVT3Vertex& a = map.m_vertices[corners[0]];
    const YMapVT3Vertex& b = map.m_vertices[corners[1]];
    const YMapVT3Vertex& c = map.m_vertices[corners[2]];
    float ux = b.m_x - a.m_x, uy = b.m_y - a.m_y, uz = b.m_z - a.m_z;
    float vx = c.m_x - a.m_x, vy = c.m_y - a.m_y, vz = c.m_z - a.m_z;
    float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0.0f && ny < 0.0f) length = -length;
    float light = length != 0.0f ? (nx * -0.4f + ny * 0.82f + nz * -0.4f) / length : 0.82f;
    light = std::clamp(0.45f + 0.55f * light, 0.0f, 1.0f);
    BYTE shade = static_cast<BYTE>(light * 255.0f);

    YMapVT3Group g;
    g.m_kind = YMapVT3Group::kTriangle;
    g.m_surface = surface;
    std::vector<YMapVT3LayerCorner> layer;
    for (int i = 0; i < 3; ++i) {
        YMapVT3Corner corner;
        corner.m_vertex = corners[i];
        corner.m_red = corner.m_green = corner.m_blue = shade;
        g.m_corners.push_back(corner);
        const YMapVT3Vertex& v = map.m_vertices[corners[i]];
        // The texture once a cell (16 m): four cells a repeat left its texels
        // half a metre wide, a blur from a plane on the ground.
        if (shore) layer.push_back({shoreU[i], shoreV[i], alpha});
        else layer.push_back({v.m_x / kCellSize, v.m_z / kCellSize, alpha});
    }
    g.m_layerTextures.push_back(texture);
    g.m_layerCorners.push_back(layer);
    return g;
}

void AddTag(YMapVT3& map, const char* name, const char* value)
{
    YMapVT3Tag tag;
    tag.m_name = name;
    tag.m_value = value;
    map.m_tags.push_back(tag);
}

// Bit 0x80 of the flag places the model on the map.
void AddModel(YMapVT3& map, const HeightField& field, const char* name, float x, float z, float yaw, float scale,
              BYTE flag = 0)
{
    YMapVT3Model_Output m;
    m.m_flag = flag;
    m.m_name = name;
    m.m_x = x;
    m.m_z = z;
    m.m_y = field.At(x, z);
    m.m_yaw = yaw;
    m.m_scale = scale;
    map.m_models.push_back(m);
}

// Where the edge from vertex a to vertex b crosses the water's level, worked
// out from the lower index, so that the cells either side of an edge find
// the same point.
YMapVT3Vertex LevelCrossing(const YMapVT3& map, DWORD a, DWORD b)
{
    if (a > b) std::swap(a, b);
    const YMapVT3Vertex& p = map.m_vertices[a];
    const YMapVT3Vertex& q = map.m_vertices[b];
    const float t = (YSampleMaps::kWaterLevel - p.m_y) / (q.m_y - p.m_y);
    return Vertex(p.m_x + t * (q.m_x - p.m_x), YSampleMaps::kWaterLevel, p.m_z + t * (q.m_z - p.m_z));
}

// The part of a ground triangle under the water's level, at the level: its
// corners, in the triangle's order; none when it all lies above.
std::vector<YMapVT3Vertex> UnderTheLevel(const YMapVT3& map, const DWORD corners[3])
{
    std::vector<YMapVT3Vertex> outline;
    auto add = [&outline](const YMapVT3Vertex& v) {
        if (outline.empty() || outline.back().m_x != v.m_x || outline.back().m_z != v.m_z) outline.push_back(v);
    };
    auto under = [&map](DWORD v) { return map.m_vertices[v].m_y < YSampleMaps::kWaterLevel; };
    for (int k = 0; k < 3; ++k) {
        const DWORD a = corners[k], b = corners[(k + 1) % 3];
        const YMapVT3Vertex& v = map.m_vertices[a];
        if (under(a)) add(Vertex(v.m_x, YSampleMaps::kWaterLevel, v.m_z));
        if (under(a) != under(b)) add(LevelCrossing(map, a, b));
    }
    if (outline.size() > 1 && outline.front().m_x == outline.back().m_x && outline.front().m_z == outline.back().m_z)
        outline.pop_back();
    if (outline.size() < 3) outline.clear();
    return outline;
}

void Terrain(YMapVT3& map, const HeightField& field)
{
    const DWORD grid = map.m_gridWidth;
    const DWORD side = grid + 1;
    for (DWORD z = 0; z < side; ++z)
        for (DWORD x = 0; x < side; ++x)
            map.m_vertices.push_back(Vertex(x * kCellSize, field.At(x * kCellSize, z * kCellSize), z * kCellSize));
    const float level = YSampleMaps::kWaterLevel;
    // Where the water's edge lies round the lake: the distance out from its
    // middle at which the ground rises through the level, every way round.
    ShoreLay shoreLay;
    if (field.Lake()) {
        const Bump& lake = field.LakeBump();
        shoreLay.x = lake.x, shoreLay.z = lake.z;
        const int ways = 256;
        float sum = 0.0f;
        for (int k = 0; k < ways; ++k) {
            const float a = 6.2831853f * float(k) / float(ways);
            float out = 0.0f;
            while (out < lake.radius && field.At(lake.x + out * std::cos(a), lake.z + out * std::sin(a)) < level)
                out += 0.25f * YSampleMaps::kUnitsPerMetre;
            shoreLay.edges.push_back(out);
            sum += out;
        }
        shoreLay.repeats = std::max(1.0f, std::round(6.2831853f * sum / float(ways) / kCellSize));
    }
    // Each ground vertex keeps its normal in its three further words.
    for (YMapVT3Vertex& v : map.m_vertices) {
        const float step = 0.5f * kCellSize;
        const float n[3] = {field.At(v.m_x - step, v.m_z) - field.At(v.m_x + step, v.m_z), 2.0f * step,
                            field.At(v.m_x, v.m_z - step) - field.At(v.m_x, v.m_z + step)};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int i = 0; i < 3; ++i) {
            const float unit = n[i] / length;
            memcpy(&v.m_extra[i], &unit, sizeof unit);
        }
    }
    map.m_cells.assign(grid * grid, YMapVT3Cell());
    for (DWORD z = 0; z < grid; ++z) {
        for (DWORD x = 0; x < grid; ++x) {
            const DWORD c00 = z * side + x, c10 = c00 + 1, c01 = c00 + side, c11 = c01 + 1;
            // Clockwise seen from above, as the textures' default culling wants.
            const DWORD halves[2][3] = {{c00, c10, c01}, {c10, c11, c01}};
            float low = 1e30f, high = -1e30f;
            for (DWORD v : {c00, c10, c01, c11}) {
                low = std::min(low, map.m_vertices[v].m_y);
                high = std::max(high, map.m_vertices[v].m_y);
            }
            const bool steep = high - low > 0.3f * kCellSize;
            YMapVT3Cell& cell = map.m_cells[z * grid + x];
            for (const DWORD* half : halves) {
                // By lake: its bed under the water is sand, and the shore
                // only the triangles that come within its reach of the water.
                float lowest = 1e30f, highest = -1e30f;
                for (int k = 0; k < 3; ++k) {
                    lowest = std::min(lowest, map.m_vertices[half[k]].m_y);
                    highest = std::max(highest, map.m_vertices[half[k]].m_y);
                }
                WORD texture = kGrass;
                if (steep) texture = kRock;
                else if (field.Lake() && highest <= level) texture = kSand;
                else if (field.Lake() && lowest < level + kShoreReach) texture = kShore;
                cell.m_groups.push_back(static_cast<DWORD>(map.m_groups.size()));
                map.m_groups.push_back(
                    Triangle(map, half, YMapVT3Group::kGround, texture, 255, texture == kShore ? &shoreLay : nullptr));
            }
            // Water: a level sheet over the part of each half whose bed lies
            // under the level, so that it meets the ground where the bed
            // crosses the level.
            if (low >= level) continue;
            std::vector<YMapVT3Vertex> sheet;
            std::vector<DWORD> indexes;
            for (const DWORD* half : halves) {
                const std::vector<YMapVT3Vertex> outline = UnderTheLevel(map, half);
                std::vector<DWORD> corners;
                for (const YMapVT3Vertex& p : outline) {
                    size_t k = 0;
                    while (k < sheet.size() && (sheet[k].m_x != p.m_x || sheet[k].m_z != p.m_z)) ++k;
                    if (k == sheet.size()) {
                        sheet.push_back(p);
                        indexes.push_back(static_cast<DWORD>(map.m_vertices.size()));
                        map.m_vertices.push_back(p);
                    }
                    corners.push_back(indexes[k]);
                }
                for (size_t i = 2; i < corners.size(); ++i) {
                    const DWORD fan[3] = {corners[0], corners[i - 1], corners[i]};
                    cell.m_groups.push_back(static_cast<DWORD>(map.m_groups.size()));
                    map.m_groups.push_back(Triangle(map, fan, YMapVT3Group::kWater, kWaterTexture, 160));
                }
            }
        }
    }
}

// The ground's height at (x, z) as the terrain's triangles give it, and
// whether the water lies over it there.
float GroundAt(const YMapVT3& map, float x, float z, bool* water)
{
    const DWORD grid = map.m_gridWidth, side = grid + 1;
    const float fx = std::clamp(x / kCellSize, 0.0f, float(grid) - 0.001f);
    const float fz = std::clamp(z / kCellSize, 0.0f, float(grid) - 0.001f);
    const DWORD cx = DWORD(fx), cz = DWORD(fz);
    const float u = fx - float(cx), v = fz - float(cz);
    const DWORD c00 = cz * side + cx;
    const float h00 = map.m_vertices[c00].m_y, h10 = map.m_vertices[c00 + 1].m_y;
    const float h01 = map.m_vertices[c00 + side].m_y, h11 = map.m_vertices[c00 + side + 1].m_y;
    // The halves (c00, c10, c01) and (c10, c11, c01).
    const float h = u + v <= 1.0f ? h00 + (h10 - h00) * u + (h01 - h00) * v
                                  : h11 + (h01 - h11) * (1.0f - u) + (h10 - h11) * (1.0f - v);
    if (water) *water = h < YSampleMaps::kWaterLevel;
    return h;
}

// Where the lake's bed first rises to `depth` below the water, walking out
// from the lake's middle along the heading `angle`, in the lake's cells.
bool ShallowsAt(const YMapVT3& map, const Bump& lake, float angle, float depth, float& x, float& z)
{
    for (float r = 0.3f * lake.radius; r < lake.radius; r += 0.25f) {
        x = lake.x + r * std::cos(angle), z = lake.z + r * std::sin(angle);
        bool water = false;
        if (GroundAt(map, x, z, &water) >= YSampleMaps::kWaterLevel - depth) return water;
    }
    return false;
}

void Trees(YMapVT3& map, const HeightField& field, unsigned seed)
{
    const float size = map.m_gridWidth * kCellSize;
    // A row of trees along the lake shore, or across the plain.
    YMapVT3Tree row;
    row.m_kind = YMapVT3Tree::kPath;
    row.m_treeCount = 24;
    row.m_seed = seed;
    row.m_orientation = 1;
    // Five kinds, each one of the two tree sprites of string list 3: the
    // smallest and largest size byte, near and far type, base and largest size.
    for (int k = 0; k < YMapVT3Tree::kTreeKinds; ++k) {
        row.m_bytesA[k] = 200;
        row.m_bytesB[k] = 255;
        // The last kind is the tree model (type 3, after the three sprites),
        // whose far class is the tree sprite.
        row.m_wordsA[k] = static_cast<WORD>(k == 4 ? 3 : k % 2);
        row.m_wordsB[k] = static_cast<WORD>(k == 4 ? 0 : k % 2);
        row.m_floatsA[k] = k % 2 ? 2.0f : 6.0f;
        row.m_floatsB[k] = k % 2 ? 3.0f : 10.0f;
    }
    // Spread either side of the path, jitter in degrees, falloff and shrink
    // percentages, least spacing.
    row.m_value0 = 12;
    row.m_byte0 = 20;
    row.m_values[0] = 50;
    row.m_values[1] = 30;
    row.m_values[2] = 3;
    const Bump centre = field.Lake() ? field.LakeBump() : Bump{size * 0.5f, size * 0.5f, size * 0.2f, 0};
    const float ring = centre.radius * 1.3f;
    for (int p = 0; p < 8; ++p) {
        float angle = p * 0.785398f;
        row.m_points.push_back({centre.x + ring * std::cos(angle), centre.z + ring * std::sin(angle)});
    }
    row.m_closed = 1;
    map.m_trees.push_back(row);
    // Willows (the translucent sprite) along the lake's west shore, their
    // feet in the shallows: half a metre of water where the bed rises.
    if (field.Lake()) {
        YMapVT3Tree willows = row;
        willows.m_treeCount = 4;
        willows.m_value0 = 0;
        willows.m_values[2] = 2;
        for (int k = 0; k < YMapVT3Tree::kTreeKinds; ++k) willows.m_wordsA[k] = willows.m_wordsB[k] = 2;
        willows.m_points.clear();
        for (int i = 0; i < 5; ++i) {
            float x, z;
            if (ShallowsAt(map, field.LakeBump(), 3.14159265f + 0.06f * float(i - 2), kWillowDepth, x, z))
                willows.m_points.push_back({x, z});
        }
        willows.m_closed = 0;
        if (willows.m_points.size() >= 2) map.m_trees.push_back(willows);
    }
    // Single trees scattered over the plain.
    std::mt19937 random(seed + 1);
    std::uniform_real_distribution<float> unit(0.1f, 0.9f);
    for (int i = 0; i < 30; ++i) {
        YMapVT3Tree tree;
        tree.m_kind = YMapVT3Tree::kSingle;
        tree.m_singleByte = static_cast<BYTE>(i % 2);
        tree.m_singleWord = 100;
        float x = unit(random) * size, z = unit(random) * size;
        // None in the lake, nor at its edge.
        bool water = false;
        if (GroundAt(map, x, z, &water) < YSampleMaps::kWaterLevel + kShoreClearance || water) continue;
        tree.m_singleValues[0] = static_cast<DWORD>(x);  // map units
        tree.m_singleValues[1] = static_cast<DWORD>(z);
        tree.m_singleValues[2] = static_cast<DWORD>(std::lround(field.At(x, z)));
        tree.m_singleValues[3] = static_cast<DWORD>(i);
        map.m_trees.push_back(tree);
    }
}

void Sounds(YMapVT3& map, const HeightField& field)
{
    const float size = map.m_gridWidth * kCellSize;
    auto add = [&map](const char* first, const char* second, float x, float z, DWORD firstDay, DWORD lastDay) {
        YMapVT3Sound_Output s;
        s.m_firstName = first;
        s.m_secondName = second;
        s.m_hasSecond = *second ? 1 : 0;
        s.m_a = static_cast<DWORD>(x);  // map units
        s.m_c = static_cast<DWORD>(z);
        s.m_d = firstDay;
        s.m_e = lastDay;
        s.m_f = 20;   // nearest distance, m
        s.m_g = 200;  // farthest distance, m
        s.m_h = 2000;  // shortest repeat delay, ms
        s.m_i = 9000;  // longest repeat delay, ms
        map.m_sounds.push_back(s);
    };
    add("Ambient:Birds", "Birds2", size * 0.3f, size * 0.7f, 90, 300);
    if (field.Lake()) add("Ambient:Water", "", field.LakeBump().x, field.LakeBump().z, 1, 365);
}

DWORD Bits(float value)
{
    DWORD bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One time key of a sky object: minutes of the day, where it stands
// (elevation and heading in degrees), its colour and how much of the
// object's glare it gives.
struct SkyKey {
    WORD minutes;
    float elevation, heading;
    BYTE r, g, b;
    float glare = 1.0f;
};

void AddSkyObject(YMapVT3& map, BYTE kind, DWORD flags, const std::vector<YString>& images, const SkyKey* keys,
                  size_t count, const float glare[3])
{
    for (size_t i = 0; i < count; ++i) {
        CelestialObject o;
        o.m_byte0 = kind;
        o.m_word0 = keys[i].minutes;
        o.m_values[0] = Bits(keys[i].elevation);
        o.m_values[1] = Bits(keys[i].heading);
        o.m_values[2] = 0;
        o.m_bytes[0] = keys[i].r, o.m_bytes[1] = keys[i].g, o.m_bytes[2] = keys[i].b;
        if (i == 0) o.m_files = images;  // a source keeps its first record's images
        o.m_values2[0] = Bits(glare[0] * keys[i].glare);
        for (int k = 1; k < 3; ++k) o.m_values2[k] = Bits(glare[k]);
        o.m_bytes2[0] = keys[i].r, o.m_bytes2[1] = keys[i].g, o.m_bytes2[2] = keys[i].b;
        o.m_last = flags;
        map.m_celestials.push_back(o);
    }
}

// The moon (source light 0, eight phase images) and the sun (source light
// 1, the flare), both lights, the sun from morning to evening, and the
// sky's own light (source light 2) and the sky round the horizon (source
// lights 3 to 5).
void Sky(YMapVT3& map)
{
    const DWORD shown = 0x1, moon = 0x2, light = 0x4;
    std::vector<YString> phases;
    for (int i = 0; i < 8; ++i) phases.push_back(YString(("textures\\sky\\moon" + std::to_string(i) + ".ytx").c_str()));
    const SkyKey moonKeys[] = {{0, 45.0f, 180.0f, 70, 80, 110},
                               {360, -15.0f, 260.0f, 20, 20, 30},
                               {1080, -15.0f, 100.0f, 20, 20, 30},
                               {1439, 45.0f, 179.0f, 70, 80, 110}};
    const float moonGlare[3] = {0.2f, 0.2f, 8.0f};
    AddSkyObject(map, 2, shown | moon | light, phases, moonKeys, 4, moonGlare);
    // The sun rises at 05:45 and sets at 20:00, a pale gold disc on the
    // horizon; its glare fades as it sinks (a low sun, looked into, would
    // wash the whole view) and is gone at the horizon. Set,
    // it goes deep under the ground in the night fog's colour, so that
    // neither its square nor its light from below shows.
    const SkyKey sunKeys[] = {{0, -50.0f, 0.0f, 18, 22, 40, 0.0f},
                              {300, -8.0f, 60.0f, 18, 22, 40, 0.0f},
                              {345, 0.0f, 75.0f, 255, 225, 175, 0.0f},
                              {420, 10.0f, 95.0f, 255, 185, 125, 0.2f},
                              {720, 60.0f, 180.0f, 255, 250, 235},
                              {1110, 10.0f, 265.0f, 255, 165, 100, 0.2f},
                              {1200, 0.0f, 285.0f, 255, 200, 145, 0.0f},
                              {1260, -12.0f, 300.0f, 18, 22, 40, 0.0f},
                              {1439, -50.0f, 359.0f, 18, 22, 40, 0.0f}};
    // Glare: strength, reach (degrees off the view), fall-off exponent.
    const float sunGlare[3] = {0.6f, 45.0f, 2.0f};
    AddSkyObject(map, 1, shown | light, {YString("textures\\sky\\sun.ytx")}, sunKeys, std::size(sunKeys), sunGlare);
    // The light of the sky itself, from straight above: with no ambient
    // light the ground would go black while the sun is low and the moon
    // down, at dawn and dusk. Dim blue at night, bright in the hour round
    // sunrise and sunset, fading into the night, and a soft blue round
    // noon. While the sun is low and yellowing the sky's light
    // is a pale blue, as the sky over it is, so that snow stays white
    // rather than tan under the warm sun; in the hour round sunrise and
    // sunset a rosy white, so that far snow melts into the warm haze of
    // dawn and dusk rather than meeting it as a lavender line. Neither
    // drawn nor glaring.
    const SkyKey skyKeys[] = {{0, 90.0f, 0.0f, 20, 26, 46},      {240, 90.0f, 0.0f, 20, 26, 46},
                              {300, 90.0f, 0.0f, 80, 78, 96},    {390, 90.0f, 0.0f, 150, 132, 146},
                              {480, 90.0f, 0.0f, 90, 92, 100},   {570, 90.0f, 0.0f, 40, 50, 70},
                              {630, 90.0f, 0.0f, 30, 38, 54},    {870, 90.0f, 0.0f, 30, 38, 54},
                              {960, 90.0f, 0.0f, 55, 68, 92},    {1040, 90.0f, 0.0f, 80, 94, 120},
                              {1110, 90.0f, 0.0f, 130, 116, 136}, {1200, 90.0f, 0.0f, 150, 114, 132},
                              {1260, 90.0f, 0.0f, 106, 86, 104},
                              {1290, 90.0f, 0.0f, 72, 66, 92},   {1380, 90.0f, 0.0f, 20, 26, 46},
                              {1439, 90.0f, 0.0f, 20, 26, 46}};
    const float noGlare[3] = {0.0f, 0.0f, 0.0f};
    AddSkyObject(map, 3, light, {}, skyKeys, std::size(skyKeys), noGlare);
    // The sky round the horizon, three lights level with it a third of the
    // way round from each other: a face turned from the sun and the sky
    // above (a wall, a board, a plane's tail) takes at least half of one of
    // them, so it reads at every hour; level, they leave the flat ground
    // as the sun and the sky above light it. At night they are well over
    // the night sky's own level, so that a plane's tail turned from the
    // moon still shows against the sky.
    const struct {
        WORD minutes;
        BYTE r, g, b;
    } roundKeys[] = {{0, 52, 54, 70},    {240, 52, 54, 70},  {330, 60, 58, 70},  {420, 88, 90, 100},
                     {1080, 88, 90, 100}, {1200, 80, 66, 78}, {1290, 40, 38, 54}, {1380, 52, 54, 70},
                     {1439, 52, 54, 70}};
    for (int side = 0; side < 3; ++side) {
        std::vector<SkyKey> keys;
        for (const auto& k : roundKeys) keys.push_back({k.minutes, 0.0f, 120.0f * float(side), k.r, k.g, k.b});
        AddSkyObject(map, BYTE(4 + side), light, {}, keys.data(), keys.size(), noGlare);
    }
    CloudPlane clouds;
    // Floats: speed, then u scale, v scale and height (percent of the sky's radius).
    clouds.m_value0 = Bits(0.5f);
    clouds.m_texture = "file;textures\\sky\\clouds.ytx";
    clouds.m_values[0] = Bits(6.0f);
    clouds.m_values[1] = Bits(6.0f);
    clouds.m_values[2] = Bits(30.0f);
    map.m_clouds.push_back(clouds);
}

void Tags(YMapVT3& map, const YSampleMaps::Shape& shape)
{
    AddTag(map, "MapName", shape.name);
    // The sample sky box "clear": its faces are "clear_front" ... "clear_top",
    // the fog of the period in their texture tags.
    // The periods of the day, overlapping by an hour: night, dawn, day
    // ("clear"), dusk and night again; each box's fog in its front face.
    AddTag(map, "MapBackgroundNum", "5");
    const char* const periods[5][3] = {{"night.ytx", "0", "360"},
                                       {"dawn.ytx", "300", "480"},
                                       {"clear.ytx", "420", "1080"},
                                       {"dusk.ytx", "1020", "1320"},
                                       {"night.ytx", "1260", "1440"}};
    for (int i = 0; i < 5; ++i) {
        char key[40];
        snprintf(key, sizeof key, "MapBackground%02d", i);
        AddTag(map, key, periods[i][0]);
        snprintf(key, sizeof key, "MapBackground%02dStart", i);
        AddTag(map, key, periods[i][1]);
        snprintf(key, sizeof key, "MapBackground%02dEnd", i);
        AddTag(map, key, periods[i][2]);
    }
    AddTag(map, "SolidColorRGB", "100 151 218");
    AddTag(map, "FOG-ColorRGB", "180 196 214");
    AddTag(map, "FOG-RangeNear", "2000.0");
    AddTag(map, "FOG-RangeFar", "9000.0");
    AddTag(map, "FOG-WaterRGB", "40 80 110");
    AddTag(map, "MapSound00", "\"Ambient:Birds\":90:300:10:4:L");
    AddTag(map, "MapSound01", "\"Frogs\":120:250:5:6:W");
    // Autumn one-shots: a round's day (304) hears them.
    AddTag(map, "MapSound02", "\"Ambient:as-crow\":280:330:60:3:L");
    AddTag(map, "MapSound03", "\"Ambient:as-owl\":250:20:40:5:B");
    AddTag(map, "MapSound04", "\"Ambient:Water\":1:365:30:4:W");
    AddTag(map, "MapSoundLoop00", "\"Ambience\":1:365:0");
    AddTag(map, "MapWindLoop00", "\"Sounds:wind\":1:365");
    AddTag(map, "WeatherRain", "60:320");
    AddTag(map, "WeatherSnow", "330:45");
    AddTag(map, "WeatherFog", "1:365");
}

}  // namespace

void YSampleMaps::Make(const Shape& shape, YMapVT3& map)
{
    map.Clear();
    map.m_gridWidth = map.m_gridHeight = shape.cells;
    map.m_cellSize = kCellSize;
    HeightField field(shape, shape.cells * kCellSize);
    Tags(map, shape);
    const float size = map.m_gridWidth * kCellSize;
    // The starts stand on level pads, and on a small map inside the band
    // near the edge where the transmitter's signal fails.
    const float margin = kStartMargin * kUnitsPerMetre;
    auto inside = [&](float f) { return size > 2.0f * margin ? std::clamp(size * f, margin, size - margin) : size * f; };
    // Across the ramps, on the upper level beyond them.
    auto across = [&](float f) { return shape.ramps ? kRampTop * kUnitsPerMetre : inside(f); };
    const struct {
        const char* name;
        float x, z, yaw;
    } starts[] = {{"PlayerStart01", across(0.2f), inside(0.2f), 0.785f},
                  {"PlayerStart02", across(0.25f), inside(0.8f), 2.356f},
                  {"PlayerStart03", across(0.8f), inside(0.8f), -2.356f},
                  {"PlayerStart04", across(0.8f), inside(0.15f), -0.785f}};
    for (const auto& start : starts) field.Level(start.x, start.z);
    for (const auto& start : starts) AddModel(map, field, start.name, start.x, start.z, start.yaw, 1.0f);
    // Scenery: catalog models (type 19) by their keys, placed.
    AddModel(map, field, "Scenery-Hangar--19-0", size * 0.15f, size * 0.3f, 1.571f, 1.0f, 0x80);
    AddModel(map, field, "Scenery-Windsock--19-0", size * 0.22f, size * 0.35f, 0.0f, 1.0f, 0x80);
    // The barn stands on the flank of a hill (the flat map: on the plain).
    const Bump hill = field.Bumps().empty() ? Bump{size * 0.45f, size * 0.7f, 0, 0} : field.Bumps()[0];
    AddModel(map, field, "Scenery-Barn--19-0", hill.x + hill.radius * 0.4f, hill.z, 0.4f, 1.5f, 0x80);
    // The second list names model files; one target stands by the field.
    AddModel(map, field, "models\\target.ysm", size * 0.3f, size * 0.25f, 0.0f, 1.0f, 0x80);
    map.m_models2.push_back(map.m_models.back());
    map.m_models.pop_back();
    // The layer texture words index string list 1; tree kinds index the
    // tree sprites of list 3 (tree models would follow in list 4).
    for (const char* texture : {"GroundTexture-Grass1--24-0", "GroundTexture-Rock1--24-0", "GroundTexture-Sand1--24-0",
                                "GroundTexture-Water1--24-0", "GroundTexture-Shore1--24-0"})
        map.m_strings1.Add(texture);
    map.m_strings3.Add("textures\\sprites\\tree1.ytx");
    map.m_strings3.Add("textures\\sprites\\bush1.ytx");
    map.m_strings3.Add("textures\\sprites\\willow1.ytx");  // translucent
    map.m_strings4.Add("models\\tree.fmf");
    Terrain(map, field);
    Trees(map, field, shape.seed);
    Sounds(map, field);
    Sky(map);
}

bool YSampleMaps::WriteAll(const std::string& folder, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder + "/maps", ec);
    for (const Shape& shape : kShapes) {
        YMapVT3 map;
        Make(shape, map);
        if (!YMapWriter::WriteFile(map, folder + "/maps/" + shape.name + ".zon", error)) return false;
    }
    return true;
}

namespace {

void Line(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(std::string& text, const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    text += line;
    text += '\n';
}

}  // namespace

bool YSampleMaps::Dump(const std::string& path, std::string& text, std::string& error)
{
    YMapVT3 map;
    if (!map.LoadFile(path.c_str(), nullptr)) {
        error = path + ": not a readable map";
        return false;
    }
    Line(text, "map %s", path.c_str());
    Line(text, "grid %u x %u cells of %g, origin %g %g %g", map.m_gridWidth, map.m_gridHeight, map.m_cellSize,
         map.m_originX, map.m_originY, map.m_originZ);
    Line(text, "tags %zu", map.m_tags.size());
    for (const YMapVT3Tag& t : map.m_tags) Line(text, "  %s = %s", t.m_name.GetBuffer(), t.m_value.GetBuffer());
    Line(text, "models %zu + %zu", map.m_models.size(), map.m_models2.size());
    for (const YMapVT3Model_Output& m : map.m_models)
        Line(text, "  %s at %.1f %.1f %.1f yaw %.3f scale %g", m.m_name.GetBuffer(), m.m_x, m.m_y, m.m_z, m.m_yaw, m.m_scale);
    Line(text, "sounds %zu", map.m_sounds.size());
    for (const YMapVT3Sound_Output& s : map.m_sounds)
        Line(text, "  %s / %s  %u %u %u  %u %u %u %u %u %u %u", s.m_firstName.GetBuffer(), s.m_secondName.GetBuffer(),
             s.m_a, s.m_b, s.m_c, s.m_d, s.m_e, s.m_f, s.m_g, s.m_h, s.m_i, s.m_j);
    auto list = [&text](const char* title, const CStringArray& strings) {
        std::string line = title;
        for (int i = 0; i < strings.GetSize(); ++i) line += std::string(i ? ", " : " ") + static_cast<LPCTSTR>(strings[i]);
        Line(text, "%s", line.c_str());
    };
    list("textures:", map.m_strings1);
    list("tree sprites:", map.m_strings3);
    list("tree models:", map.m_strings4);
    size_t paths = 0, singles = 0;
    for (const YMapVT3Tree& t : map.m_trees) (t.m_kind == YMapVT3Tree::kPath ? paths : singles)++;
    Line(text, "trees: %zu rows, %zu single", paths, singles);
    for (const CelestialObject& o : map.m_celestials)
        Line(text, "sky object %u: %zu pictures, first %s", o.m_byte0, o.m_files.size(),
             o.m_files.empty() ? "-" : o.m_files[0].GetBuffer());
    for (const CloudPlane& c : map.m_clouds) Line(text, "cloud plane %s", c.m_texture.GetBuffer());

    float low = 0, high = 0;
    size_t water = 0;
    if (!map.m_vertices.empty()) low = high = map.m_vertices[0].m_y;
    for (const YMapVT3Vertex& v : map.m_vertices) {
        low = std::min(low, v.m_y);
        high = std::max(high, v.m_y);
    }
    for (const YMapVT3Group& g : map.m_groups) water += g.m_surface == YMapVT3Group::kWater;
    Line(text, "terrain: %zu vertices, %zu groups (%zu water), heights %.1f .. %.1f (%.1f m)", map.m_vertices.size(),
         map.m_groups.size(), water, low, high, (high - low) / kUnitsPerMetre);
    Line(text, "strips: %zu vertices, %zu records, %zu clusters", map.m_strips.m_vertices.size(),
         map.m_strips.m_records.size(), map.m_strips.m_clusters.size());

    // A picture of the map, a character per 4 x 4 cells: '~' water, then
    // heights from '.' up to '#'.
    const char ramp[] = ".:-=+*%#";
    const DWORD step = 4;
    Line(text, "overview (north up, %u cells a character):", step);
    for (DWORD z = map.m_gridHeight; z >= step; z -= step) {
        std::string row = "  ";
        for (DWORD x = 0; x + step <= map.m_gridWidth; x += step) {
            const YMapVT3Cell& cell = map.m_cells[(z - step) * map.m_gridWidth + x];
            bool wet = false;
            float top = low;
            for (DWORD g : cell.m_groups) {
                const YMapVT3Group& group = map.m_groups[g];
                wet |= group.m_surface == YMapVT3Group::kWater;
                for (const YMapVT3Corner& c : group.m_corners) top = std::max(top, map.m_vertices[c.m_vertex].m_y);
            }
            int level = high > low ? static_cast<int>((top - low) / (high - low) * 7.99f) : 0;
            row += wet ? '~' : ramp[std::clamp(level, 0, 7)];
        }
        text += row + "\n";
    }
    return true;
}
