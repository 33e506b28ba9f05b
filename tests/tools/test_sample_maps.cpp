// The sample maps: what the build wrote into "maps" loads whole, with the
// terrain, starts, sounds, sky and tags a round needs; the writer and the
// reader agree field by field, and the strip bank of a real map reloads equal.
#include <gtest/gtest.h>

#include <string>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "ScratchFolder.h"
#include "renderer/Stripper.h"
#include "renderer/YMapVT3.h"
#include "tools/YMapWriter.h"
#include "tools/YSampleMaps.h"

namespace {

#if defined(RCV_DATA_DIR)
std::string MapPath(const char* name) { return std::string(RCV_DATA_DIR) + "/maps/" + name + ".zon"; }

struct Heights {
    float low, high;
};

Heights HeightRange(const YMapVT3& map)
{
    Heights h{map.m_vertices[0].m_y, map.m_vertices[0].m_y};
    for (const YMapVT3Vertex& v : map.m_vertices) {
        h.low = std::min(h.low, v.m_y);
        h.high = std::max(h.high, v.m_y);
    }
    return h;
}

size_t WaterGroups(const YMapVT3& map)
{
    return std::count_if(map.m_groups.begin(), map.m_groups.end(),
                         [](const YMapVT3Group& g) { return g.m_surface == YMapVT3Group::kWater; });
}

// The ground's height at (x, z) from the map's grid of corners, a vertex a
// corner row by row, each cell cut into (c00, c10, c01) and (c10, c11, c01).
float GroundHeight(const YMapVT3& map, float x, float z)
{
    const DWORD side = map.m_gridWidth + 1;
    const float cx = std::clamp(x / map.m_cellSize, 0.0f, map.m_gridWidth - 1e-3f);
    const float cz = std::clamp(z / map.m_cellSize, 0.0f, map.m_gridHeight - 1e-3f);
    const DWORD col = DWORD(cx), row = DWORD(cz);
    const float fx = cx - col, fz = cz - row;
    const float h00 = map.m_vertices[row * side + col].m_y, h10 = map.m_vertices[row * side + col + 1].m_y;
    const float h01 = map.m_vertices[(row + 1) * side + col].m_y, h11 = map.m_vertices[(row + 1) * side + col + 1].m_y;
    if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
    return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

// Corners and middles of water triangles that lie over ground higher than
// the water: water drawn under the visible ground.
size_t WaterOverHigherGround(const YMapVT3& map)
{
    size_t points = 0;
    for (const YMapVT3Group& g : map.m_groups) {
        if (g.m_surface != YMapVT3Group::kWater) continue;
        float middle[3] = {0, 0, 0};
        for (const YMapVT3Corner& c : g.m_corners) {
            const YMapVT3Vertex& v = map.m_vertices[c.m_vertex];
            points += GroundHeight(map, v.m_x, v.m_z) > v.m_y + 1e-3f;
            middle[0] += v.m_x / g.m_corners.size(), middle[1] += v.m_y / g.m_corners.size();
            middle[2] += v.m_z / g.m_corners.size();
        }
        points += GroundHeight(map, middle[0], middle[2]) > middle[1] + 1e-3f;
    }
    return points;
}

// The ground texture of a ground triangle, by its name in string list 1.
std::string GroundTexture(const YMapVT3& map, const YMapVT3Group& g)
{
    if (g.m_layerTextures.empty() || g.m_layerTextures[0] >= map.m_strings1.GetSize()) return "";
    return static_cast<const char*>(map.m_strings1[g.m_layerTextures[0]]);
}

TEST(SampleMaps, TheShoresSandMeetsTheGrassAlongTheWaterNotAlongTheCells)
{
    // Where two ground triangles of different textures meet, the two sides
    // show the same ground: the shore's texture is sand at u 0.05 and grass
    // at u 0.95, set at each corner by its height. A sand triangle beside a
    // grass one is a hard edge along the cells.
    YMapVT3 map;
    ASSERT_EQ(1, map.LoadFile(MapPath("Meadow").c_str(), nullptr));
    const std::string sand = "GroundTexture-Sand1--24-0", grass = "GroundTexture-Grass1--24-0",
                      shore = "GroundTexture-Shore1--24-0";
    struct Side {
        std::string texture;
        float u[2];
    };
    std::map<std::pair<DWORD, DWORD>, std::vector<Side>> edges;
    int shoreTriangles = 0, graded = 0;
    for (const YMapVT3Group& g : map.m_groups) {
        if (g.m_surface != YMapVT3Group::kGround || g.m_corners.size() != 3 || g.m_layerCorners.empty()) continue;
        const std::string texture = GroundTexture(map, g);
        if (texture == shore) {
            ++shoreTriangles;
            float low = 1.0f, high = 0.0f;
            for (const YMapVT3LayerCorner& c : g.m_layerCorners[0]) low = std::min(low, c.m_u), high = std::max(high, c.m_u);
            graded += high - low > 0.2f;
        }
        for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3;
            DWORD a = g.m_corners[k].m_vertex, b = g.m_corners[j].m_vertex;
            float ua = g.m_layerCorners[0][k].m_u, ub = g.m_layerCorners[0][j].m_u;
            if (a > b) std::swap(a, b), std::swap(ua, ub);
            edges[{a, b}].push_back({texture, {ua, ub}});
        }
    }
    EXPECT_GT(shoreTriangles, 0);
    EXPECT_GT(graded, 0) << "the shore's sand gives way to grass inside its cells";
    // The shore texture's sand: its left edge, and its right edge, that a
    // corner under the water wraps round to.
    const auto Sandy = [](float u) {
        const float t = u - std::floor(u);
        return t < 0.1f || t >= 0.94f;
    };
    int sandGrass = 0, badSand = 0, badGrass = 0;
    for (const auto& edge : edges) {
        if (edge.second.size() != 2) continue;
        const Side& one = edge.second[0];
        const Side& two = edge.second[1];
        if (one.texture == two.texture) continue;
        const auto has = [&](const std::string& t) { return one.texture == t || two.texture == t; };
        const Side& coast = one.texture == shore ? one : two;
        if (has(sand) && has(grass)) ++sandGrass;
        else if (has(sand) && has(shore)) badSand += !Sandy(coast.u[0]) || !Sandy(coast.u[1]);
        else if (has(grass) && has(shore)) badGrass += Sandy(coast.u[0]) || Sandy(coast.u[1]);
    }
    EXPECT_EQ(0, sandGrass) << "sand cut against grass along a cell's edge";
    EXPECT_EQ(0, badSand) << "the shore meets the lake's sand with grass";
    EXPECT_EQ(0, badGrass) << "the shore meets the grass with sand";
}

// The lake's water meets its shore where the bed rises through the water's
// level, not round whole cells: along the water's outline (the edges of
// its triangles that no other water triangle shares) the ground lies at the
// level, rising above it just outside and sinking under it just inside, and
// the outline runs across the cells, seldom along a cell's edge. Cells
// below the level filled whole and their shore cells raised to the level
// made an outline of cell edges only, a zigzag of 16 m steps round a flat
// beach at the water's level.
TEST(SampleMaps, TheLakesWaterMeetsItsShoreWhereTheBedCrossesTheLevel)
{
    for (const char* name : {"Meadow", "Ridge", "Tiny"}) {
        SCOPED_TRACE(name);
        YMapVT3 map;
        ASSERT_EQ(1, map.LoadFile(MapPath(name).c_str(), nullptr));
        // Each edge of a water triangle by its two ends, and the triangle's
        // third corner, which lies on the water's side of it.
        struct Side {
            int count = 0;
            float a[2], b[2], inner[2];
        };
        std::map<std::vector<long>, Side> edges;
        auto key = [](const YMapVT3Vertex& v) { return std::make_pair(std::lround(v.m_x * 1000), std::lround(v.m_z * 1000)); };
        for (const YMapVT3Group& g : map.m_groups) {
            if (g.m_surface != YMapVT3Group::kWater || g.m_corners.size() != 3) continue;
            for (int k = 0; k < 3; ++k) {
                const YMapVT3Vertex& a = map.m_vertices[g.m_corners[k].m_vertex];
                const YMapVT3Vertex& b = map.m_vertices[g.m_corners[(k + 1) % 3].m_vertex];
                const YMapVT3Vertex& c = map.m_vertices[g.m_corners[(k + 2) % 3].m_vertex];
                auto ka = key(a), kb = key(b);
                if (kb < ka) std::swap(ka, kb);
                Side& side = edges[{ka.first, ka.second, kb.first, kb.second}];
                ++side.count;
                side.a[0] = a.m_x, side.a[1] = a.m_z, side.b[0] = b.m_x, side.b[1] = b.m_z;
                side.inner[0] = c.m_x, side.inner[1] = c.m_z;
            }
        }
        const float step = 0.25f * YSampleMaps::kUnitsPerMetre, level = YSampleMaps::kWaterLevel;
        float outline = 0.0f, alongCells = 0.0f;
        int edgesOut = 0, offTheLevel = 0, dryInside = 0, wetOutside = 0;
        for (const auto& e : edges) {
            const Side& s = e.second;
            if (s.count != 1) continue;
            ++edgesOut;
            const float dx = s.b[0] - s.a[0], dz = s.b[1] - s.a[1], length = std::hypot(dx, dz);
            outline += length;
            if (std::fabs(dx) < 1e-3f || std::fabs(dz) < 1e-3f) alongCells += length;
            const float mid[2] = {0.5f * (s.a[0] + s.b[0]), 0.5f * (s.a[1] + s.b[1])};
            // The normal of the edge that points away from the water.
            float nx = dz / length, nz = -dx / length;
            if (nx * (s.inner[0] - mid[0]) + nz * (s.inner[1] - mid[1]) > 0.0f) nx = -nx, nz = -nz;
            offTheLevel += std::fabs(GroundHeight(map, mid[0], mid[1]) - level) > 0.01f;
            wetOutside += GroundHeight(map, mid[0] + step * nx, mid[1] + step * nz) <= level;
            dryInside += GroundHeight(map, mid[0] - step * nx, mid[1] - step * nz) >= level;
        }
        ASSERT_GT(edgesOut, 8) << "a lake has a shore";
        EXPECT_EQ(0, offTheLevel) << "the water's edge off the ground at its level";
        EXPECT_EQ(0, wetOutside) << "ground at or under the water's level beyond its edge";
        EXPECT_EQ(0, dryInside) << "ground at or over the water's level inside its edge";
        EXPECT_LT(alongCells, 0.1f * outline) << "the shore follows the cells' edges";
    }
}

TEST(SampleMaps, EveryMapLoadsWithTerrainStartsSoundsAndSky)
{
    const struct {
        const char* name;
        bool hillsAndLake;
    } maps[] = {{"Meadow", true}, {"Ridge", true}, {"Flat", false}, {"Tiny", true}, {"Ramp", false}};
    for (const auto& m : maps) {
        SCOPED_TRACE(m.name);
        YMapVT3 map;
        ASSERT_EQ(1, map.LoadFile(MapPath(m.name).c_str(), nullptr));
        ASSERT_GT(map.m_gridWidth, 0u);
        ASSERT_EQ(size_t(map.m_gridWidth) * map.m_gridHeight, map.m_cells.size());
        for (const YMapVT3Cell& cell : map.m_cells) ASSERT_GE(cell.m_groups.size(), 2u);
        EXPECT_EQ(YMapVT3::kStripsBuilt, map.m_stripState);
        EXPECT_EQ(map.m_groups.size(), map.m_strips.m_records.size());
        ASSERT_EQ(map.m_cells.size(), map.m_strips.m_cells.size());
        EXPECT_EQ(map.m_cells[0].m_groups.size(), map.m_strips.m_cells[0].m_lists[StripCell::kFirstRecords].size());

        const Heights h = HeightRange(map);
        if (m.hillsAndLake) {
            EXPECT_GE(h.high - YSampleMaps::kWaterLevel, 10.0f * YSampleMaps::kUnitsPerMetre);
            EXPECT_LT(h.low, YSampleMaps::kWaterLevel);
            EXPECT_GT(WaterGroups(map), 0u);
            EXPECT_EQ(0u, WaterOverHigherGround(map));
        } else {
            // Level, but for the ramps' 32 m rise.
            EXPECT_EQ(h.low + (std::string(m.name) == "Ramp" ? 32.0f * YSampleMaps::kUnitsPerMetre : 0.0f), h.high);
            EXPECT_EQ(0u, WaterGroups(map));
        }

        const size_t starts = std::count_if(map.m_models.begin(), map.m_models.end(), [](const YMapVT3Model_Output& o) {
            return std::strstr(o.m_name, "PlayerStart") != nullptr;
        });
        EXPECT_GE(starts, 2u);
        // A plane starts on dry ground, never on the lake's bed.
        for (const YMapVT3Model_Output& o : map.m_models)
            if (m.hillsAndLake && std::strstr(o.m_name, "PlayerStart")) {
                EXPECT_GT(GroundHeight(map, o.m_x, o.m_z), YSampleMaps::kWaterLevel) << o.m_name.GetBuffer();
            }
        EXPECT_GT(map.m_models.size(), starts);
        EXPECT_FALSE(map.m_sounds.empty());
        EXPECT_FALSE(map.m_trees.empty());
        ASSERT_FALSE(map.m_celestials.empty());
        EXPECT_FALSE(map.m_celestials[0].m_files.empty());
        EXPECT_FALSE(map.m_clouds.empty());
        YMapVT3Tag tag;
        for (const char* name : {"MapBackgroundNum", "MapBackground00", "SolidColorRGB", "FOG-ColorRGB", "MapSound00",
                                 "MapSoundLoop00", "MapWindLoop00", "WeatherRain"})
            EXPECT_EQ(1, map.FindTag(name, tag)) << name;
    }
}

// Each sky box a map names has its five faces among the sample textures, as
// the renderer finds them: the name without its last four characters and a
// face suffix.
TEST(SampleMaps, SkyBoxesNamedByTheMapsExist)
{
    for (const char* name : {"Meadow", "Ridge", "Flat", "Tiny", "Ramp"}) {
        SCOPED_TRACE(name);
        YMapVT3 map;
        ASSERT_EQ(1, map.LoadFile(MapPath(name).c_str(), nullptr));
        YMapVT3Tag tag;
        ASSERT_EQ(1, map.FindTag("MapBackgroundNum", tag));
        const int count = std::atoi(tag.m_value);
        ASSERT_GE(count, 1);
        for (int i = 0; i < count; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "MapBackground%02d", i);
            ASSERT_EQ(1, map.FindTag(key, tag)) << key;
            std::string box(tag.m_value.GetBuffer());
            ASSERT_GT(box.size(), 4u) << key;
            box.resize(box.size() - 4);
            for (const char* face : {"_front", "_left", "_back", "_right", "_top"}) {
                const std::string path = std::string(RCV_DATA_DIR) + "/textures/sky/" + box + face + ".ytx";
                EXPECT_TRUE(std::ifstream(path).good()) << path;
            }
        }
    }
}

// Every layer texture word names a map texture of string list 1, which is a
// sample ground texture; every tree kind names a tree sprite of list 3 that
// is a sample sprite; the sun's picture is the sample flare.
TEST(SampleMaps, TexturesSpritesAndSunNamedByTheMapsExist)
{
    const std::string data(RCV_DATA_DIR);
    for (const char* name : {"Meadow", "Ridge", "Flat", "Tiny", "Ramp"}) {
        SCOPED_TRACE(name);
        YMapVT3 map;
        ASSERT_EQ(1, map.LoadFile(MapPath(name).c_str(), nullptr));
        ASSERT_GT(map.m_strings1.GetSize(), 0);
        for (int i = 0; i < map.m_strings1.GetSize(); ++i) {
            std::string texture(static_cast<LPCTSTR>(map.m_strings1[i]));
            texture = texture.substr(0, texture.find("--"));
            EXPECT_TRUE(std::ifstream(data + "/textures/" + texture + ".ytx").good()) << texture;
        }
        for (const YMapVT3Group& g : map.m_groups)
            for (WORD texture : g.m_layerTextures) ASSERT_LT(texture, map.m_strings1.GetSize());
        // Sprites, tree models and sky pictures are found in the data folder.
        auto inData = [&data](std::string name) {
            std::replace(name.begin(), name.end(), '\\', '/');
            return std::ifstream(data + "/" + name).good();
        };
        for (const CStringArray* list : {&map.m_strings3, &map.m_strings4})
            for (int i = 0; i < list->GetSize(); ++i) {
                const std::string name(static_cast<LPCTSTR>((*list)[i]));
                EXPECT_TRUE(inData(name)) << name;
            }
        for (const CelestialObject& sky : map.m_celestials)
            for (const YString& picture : sky.m_files) EXPECT_TRUE(inData(picture.GetBuffer())) << picture.GetBuffer();
        const int types = map.m_strings3.GetSize() + map.m_strings4.GetSize();
        for (const YMapVT3Tree& tree : map.m_trees) {
            if (tree.m_kind != YMapVT3Tree::kPath) continue;
            EXPECT_GE(tree.m_points.size(), 2u);
            for (int k = 0; k < YMapVT3Tree::kTreeKinds; ++k) {
                EXPECT_LT(tree.m_wordsA[k], types);
                EXPECT_LE(tree.m_bytesA[k], tree.m_bytesB[k]);
                EXPECT_LE(tree.m_floatsA[k], tree.m_floatsB[k]);
            }
        }
    }
}

TEST(SampleMaps, StripBankOfARealMapReloadsEqual)
{
    YMapVT3 map;
    ASSERT_EQ(1, map.LoadFile(MapPath("Meadow").c_str(), nullptr));
    ScratchFolder folder(ScratchFolder::Enter);
    Stripper built;
    built.Setup(map.m_vertices, map.m_groups, map.m_cells);
    ASSERT_TRUE(built.SaveBank(DWORD(map.m_cells.size())));
    Stripper loaded;
    ASSERT_TRUE(loaded.LoadBank());
    StripperOutput a, b;
    built.GetOutput(a);
    loaded.GetOutput(b);
    EXPECT_TRUE(a.m_vertices == b.m_vertices);
    EXPECT_TRUE(a.m_records == b.m_records);
    EXPECT_TRUE(a.m_clusters == b.m_clusters);
    EXPECT_TRUE(a.m_cells == b.m_cells);
    // The map object's own build gives the same result.
    EXPECT_TRUE(a.m_records == map.m_strips.m_records);
    EXPECT_TRUE(a.m_cells == map.m_strips.m_cells);
}

TEST(SampleMaps, DumpShowsTheMapForPeople)
{
    std::string text, error;
    ASSERT_TRUE(YSampleMaps::Dump(MapPath("Meadow"), text, error)) << error;
    for (const char* part : {"grid 96 x 96", "PlayerStart02", "MapWindLoop00", "sky object", "terrain:", "overview", "~"})
        EXPECT_NE(std::string::npos, text.find(part)) << part;
    EXPECT_FALSE(YSampleMaps::Dump(MapPath("Missing"), text, error));
}
#endif

// What the writer puts down, the reader gives back.
TEST(SampleMaps, WriterAndReaderAgree)
{
    YMapVT3 made;
    YSampleMaps::Make({"Test", 5, 12.0f * YSampleMaps::kUnitsPerMetre, true, 40}, made);
    made.m_models2 = {made.m_models[0]};
    made.m_models2[0].m_values[0] = made.m_models2[0].m_values[2] = 0;
    made.m_strings1.Add("one");
    made.m_strings3.Add("three");
    ScratchFolder folder;
    std::string error;
    ASSERT_TRUE(YMapWriter::WriteFile(made, folder / "test.zon", error)) << error;
    YMapVT3 read;
    ASSERT_EQ(1, read.LoadFile((folder / "test.zon").c_str(), nullptr));
    EXPECT_EQ(made.m_gridWidth, read.m_gridWidth);
    EXPECT_EQ(made.m_cellSize, read.m_cellSize);
    ASSERT_EQ(made.m_tags.size(), read.m_tags.size());
    for (size_t i = 0; i < made.m_tags.size(); ++i) {
        EXPECT_STREQ(made.m_tags[i].m_name, read.m_tags[i].m_name);
        EXPECT_STREQ(made.m_tags[i].m_value, read.m_tags[i].m_value);
    }
    ASSERT_EQ(made.m_models.size(), read.m_models.size());
    for (size_t i = 0; i < made.m_models.size(); ++i) {
        const YMapVT3Model_Output &a = made.m_models[i], &b = read.m_models[i];
        EXPECT_STREQ(a.m_name, b.m_name);
        EXPECT_EQ((std::vector<float>{a.m_x, a.m_y, a.m_z, a.m_yaw, a.m_scale}),
                  (std::vector<float>{b.m_x, b.m_y, b.m_z, b.m_yaw, b.m_scale}));
    }
    ASSERT_EQ(1u, read.m_models2.size());
    EXPECT_STREQ(made.m_models2[0].m_name, read.m_models2[0].m_name);
    ASSERT_EQ(made.m_sounds.size(), read.m_sounds.size());
    EXPECT_STREQ(made.m_sounds[0].m_secondName, read.m_sounds[0].m_secondName);
    EXPECT_EQ(made.m_sounds[0].m_i, read.m_sounds[0].m_i);
    EXPECT_EQ(made.m_sounds[0].m_d, read.m_sounds[0].m_d);
    ASSERT_EQ(made.m_vertices.size(), read.m_vertices.size());
    for (size_t i = 0; i < made.m_vertices.size(); ++i) ASSERT_EQ(made.m_vertices[i].m_y, read.m_vertices[i].m_y);
    ASSERT_EQ(made.m_groups.size(), read.m_groups.size());
    for (size_t i = 0; i < made.m_groups.size(); ++i) {
        const YMapVT3Group &a = made.m_groups[i], &b = read.m_groups[i];
        ASSERT_EQ(a.m_surface, b.m_surface);
        ASSERT_EQ(a.m_corners[2].m_vertex, b.m_corners[2].m_vertex);
        ASSERT_EQ(a.m_corners[1].m_red, b.m_corners[1].m_red);
        ASSERT_EQ(a.m_layerTextures, b.m_layerTextures);
        ASSERT_EQ(a.m_layerCorners[0][1].m_v, b.m_layerCorners[0][1].m_v);
        ASSERT_EQ(a.m_layerCorners[0][1].m_alpha, b.m_layerCorners[0][1].m_alpha);
    }
    for (size_t c = 0; c < made.m_cells.size(); ++c) ASSERT_EQ(made.m_cells[c].m_groups, read.m_cells[c].m_groups);
    ASSERT_EQ(made.m_trees.size(), read.m_trees.size());
    EXPECT_EQ(made.m_trees[0].m_points.size(), read.m_trees[0].m_points.size());
    EXPECT_EQ(made.m_trees[1].m_singleValues[2], read.m_trees[1].m_singleValues[2]);
    EXPECT_EQ(made.m_celestials[0].m_files.size(), read.m_celestials[0].m_files.size());
    EXPECT_STREQ(made.m_clouds[0].m_texture, read.m_clouds[0].m_texture);
    for (const CStringArray* list : {&made.m_strings1, &made.m_strings3, &made.m_strings4}) {
        const CStringArray& back = list == &made.m_strings1 ? read.m_strings1
                                   : list == &made.m_strings3 ? read.m_strings3 : read.m_strings4;
        ASSERT_EQ(list->GetSize(), back.GetSize());
        for (int i = 0; i < list->GetSize(); ++i) EXPECT_EQ((*list)[i], back[i]);
    }
    EXPECT_EQ(CString("one"), read.m_strings1[read.m_strings1.GetSize() - 1]);
    EXPECT_EQ(CString("three"), read.m_strings3[read.m_strings3.GetSize() - 1]);
}

}  // namespace
