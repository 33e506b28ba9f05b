#include "tools/YSampleModels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "assets3d/YFMFGroup.h"
#include "assets3d/YFMFMeshSet.h"
#include "assets3d/YSMObject.h"
#include "tools/YFMFWriter.h"
#include "tools/YSampleTextures.h"

namespace {
// The target board's paint, written beside the models.
const char* const kBoardAmber = "board_amber";
const char* const kBoardWhite = "board_white";
const char* const kBoardRed = "board_red";

YSMTag* Tag(const char* key, const char* value)
{
    YSMTag* tag = new YSMTag;
    tag->key = key;
    tag->value = value;
    return tag;
}

int16_t Resource(YSMObject& m, const char* name)
{
    for (size_t i = 0; i < m.m_resources.size(); ++i)
        if (m.m_resources[i]->name == name) return static_cast<int16_t>(i);
    YSMResource* r = new YSMResource;
    r->name = name;
    m.m_resources.emplace_back(r);
    return static_cast<int16_t>(m.m_resources.size() - 1);
}

// A group with one skin per texture name.
// Groups a paint splat sticks to.
const uint32_t kTakesDecals = 0x80;

int AddGroup(YSMObject& m, const char* name, uint32_t flags, std::vector<const char*> skins)
{
    YSMGroup* g = new YSMGroup;
    g->name = name;
    g->flags = flags;
    for (const char* s : skins) {
        YSMSkin* skin = new YSMSkin;
        skin->name = s;
        // Found beside the model file.
        skin->resource = Resource(m, (std::string("file;") + s + ".ytx").c_str());
        g->skins.emplace_back(skin);
    }
    m.m_groups.emplace_back(g);
    return static_cast<int>(m.m_groups.size() - 1);
}

// The models are drawn in engine axes (x right, y up, z forward) and stored
// in model axes, which the renderer's remap turns into engine (-y, z, x).
void ToModel(float* p)
{
    const float e[3] = {p[0], p[1], p[2]};
    p[0] = e[2], p[1] = -e[0], p[2] = e[1];
}

void ToEngine(float* p)
{
    const float m[3] = {p[0], p[1], p[2]};
    p[0] = -m[1], p[1] = m[2], p[2] = m[0];
}

int AddVertex(YSMObject& m, float x, float y, float z)
{
    float p[3] = {x, y, z};
    ToModel(p);
    for (auto& frame : m.m_frames) frame->positions.insert(frame->positions.end(), {p[0], p[1], p[2]});
    return m.m_vertexCount++;
}

void AddFace(YSMObject& m, int a, int b, int c, int group, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 0,
             float u2 = 1, float v2 = 1)
{
    YSMFace f = {};
    f.v[0] = static_cast<int16_t>(a), f.v[1] = static_cast<int16_t>(b), f.v[2] = static_cast<int16_t>(c);
    const float uv[6] = {u0, v0, u1, v1, u2, v2};
    memcpy(f.uv, uv, sizeof uv);
    f.group = static_cast<int16_t>(group);
    m.m_faces.push_back(f);
}

// A box from its centre and half sizes: eight vertices, twelve faces.
void AddBox(YSMObject& m, int group, float cx, float cy, float cz, float hx, float hy, float hz)
{
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = AddVertex(m, cx + ((i & 1) ? hx : -hx), cy + ((i & 2) ? hy : -hy), cz + ((i & 4) ? hz : -hz));
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) {
        AddFace(m, v[q[0]], v[q[1]], v[q[2]], group, 0, 0, 1, 0, 1, 1);
        AddFace(m, v[q[0]], v[q[2]], v[q[3]], group, 0, 0, 1, 1, 0, 1);
    }
}

// A marker quad: two faces sharing the edge p1-p2, u on the far side.
void AddMarker(YSMObject& m, int group, const float u[3], const float p1[3], const float p2[3], const float w[3])
{
    int a = AddVertex(m, u[0], u[1], u[2]), b = AddVertex(m, p1[0], p1[1], p1[2]);
    int c = AddVertex(m, p2[0], p2[1], p2[2]), d = AddVertex(m, w[0], w[1], w[2]);
    AddFace(m, a, b, c, group);
    AddFace(m, c, b, d, group);
}

void Start(YSMObject& m, std::vector<const char*> frames)
{
    m.Clear();
    for (const char* name : frames) {
        YSMFrame* frame = new YSMFrame;
        frame->name = name;
        m.m_frames.emplace_back(frame);
    }
}

// Counts, presence bytes and face lists as a load leaves them.
void Finish(YSMObject& m)
{
    m.m_faceCount = static_cast<int16_t>(m.m_faces.size());
    m.m_groupCount = static_cast<int16_t>(m.m_groups.size());
    m.m_frameCount = static_cast<int16_t>(m.m_frames.size());
    m.m_animCount = static_cast<int16_t>(m.m_anims.size());
    m.m_resourceCount = static_cast<int16_t>(m.m_resources.size());
    m.m_tagCount = static_cast<int16_t>(m.m_tags.size());
    for (size_t g = 0; g < m.m_groups.size(); ++g) {
        YSMGroup& group = *m.m_groups[g];
        group.faces.clear();
        for (size_t f = 0; f < m.m_faces.size(); ++f)
            if (m.m_faces[f].group == static_cast<int16_t>(g)) group.faces.push_back(static_cast<uint16_t>(f));
        group.faceCount = static_cast<int16_t>(group.faces.size());
    }
    const YSMPose rest = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f}};
    for (auto& frame : m.m_frames) {
        if (frame->present.size() != m.m_groups.size()) frame->present.assign(m.m_groups.size(), 1);
        frame->poses.assign(m.m_groups.size(), rest);
    }
}

uint32_t Bits(float f)
{
    uint32_t b;
    memcpy(&b, &f, 4);
    return b;
}

// A mesh part over a grid of columns x rows vertices: positions by the
// callback, two triangles a cell, one texture pair a vertex.
template <typename Place>
YFMFMeshPart GridPart(const char* name, const char* material, int columns, int rows, float low, float high,
                      uint32_t flags, Place place)
{
    YFMFMeshPart part;
    part.values[0] = flags;
    part.values[1] = Bits(low);
    part.values[2] = Bits(high);
    part.refine.reset(new YFMFRefineBlock);
    part.mesh.reset(new IMESH);
    IMESH& m = *part.mesh;
    strncpy(m.name, name, sizeof m.name - 1);
    m.countB = static_cast<uint32_t>(columns * rows);
    m.countC = static_cast<uint32_t>((columns - 1) * (rows - 1) * 2);
    m.countD = 1;
    m.flags = IMESH::kPolygonMaterials | IMESH::kTyped4;
    m.typed4.count = m.countB;
    m.typed4.size = 8;
    m.Allocate(true);
    m.AllocateTypedData();
    strncpy(reinterpret_cast<char*>(m.materials.data()), material, IMESH::kMaterialNameSize - 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int v = r * columns + c;
            place(c, r, &m.positions[static_cast<size_t>(v) * 3]);
            ToModel(&m.positions[static_cast<size_t>(v) * 3]);
            const float uv[2] = {static_cast<float>(c) / (columns - 1), static_cast<float>(r) / (rows - 1)};
            memcpy(&m.typed4.data[static_cast<size_t>(v) * 8], uv, 8);
        }
    }
    uint32_t p = 0;
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const uint32_t a = static_cast<uint32_t>(r * columns + c), b = a + 1, d = a + static_cast<uint32_t>(columns),
                           e = d + 1;
            for (const std::vector<uint32_t>& t : {std::vector<uint32_t>{a, b, e}, std::vector<uint32_t>{a, e, d}}) {
                m.polygons[p].indexes = t;
                m.polygonMaterials[p].material = 0;
                m.polygonMaterials[p].first = t;
                ++p;
            }
        }
    }
    return part;
}

// Refine records that add the vertices from keep on, one a record, each
// moving its vertex from the grid's first vertex out to its place.
void MakeProgressive(YFMFMeshPart& part, uint32_t keep)
{
    IMESH& m = *part.mesh;
    for (uint32_t v = keep; v < m.countB; ++v) {
        YFMFRefineRecord record;
        record.deltaB = 1;
        record.firstItem = static_cast<uint32_t>(part.refine->pool.size());
        for (uint32_t axis = 0; axis < 3; ++axis) {
            YFMFRefineItem item;
            item.vertex = v;
            item.channel = axis + 1;
            item.coarsen = Bits(m.positions[axis]);
            item.refine = Bits(m.positions[v * 3 + axis]);
            part.refine->pool.push_back(item);
        }
        record.itemCount = 3;
        part.refine->records.push_back(record);
    }
    m.countA = static_cast<uint32_t>(part.refine->records.size());
    m.itemsA.assign(static_cast<size_t>(m.countA) * 12, 0);
}

YFMFMeshNode* PositionsNode(const IMESH& mesh, const std::vector<float>& positions)
{
    YFMFMeshNode* node = new YFMFMeshNode;
    node->kind = 2;
    node->itemCount = mesh.countB;
    node->bytes.resize(positions.size() * 4);
    memcpy(node->bytes.data(), positions.data(), node->bytes.size());
    return node;
}

// One frame group per mesh of the set's first node, one frame a name, the
// positions of frame k made by the callback from the mesh's own.
template <typename Move>
void AddFrameGroups(YFMFMeshSet& set, const std::vector<std::string>& names, Move move)
{
    YFMFMeshNode& node = *set.m_meshes[0];
    for (size_t j = 0; j < node.parts.size(); ++j) {
        const IMESH& mesh = *node.parts[j].mesh;
        YFMFGroup* group = new YFMFGroup;
        group->m_name = std::string(mesh.name) + " frames";
        group->m_type = YFMFGroup::kFrames;
        for (size_t k = 0; k < names.size(); ++k) {
            std::vector<float> positions = mesh.positions;
            for (size_t i = 0; i < positions.size(); i += 3) ToEngine(&positions[i]);
            move(j, k, positions);
            for (size_t i = 0; i < positions.size(); i += 3) ToModel(&positions[i]);
            YFMFFrame* frame = new YFMFFrame;
            frame->SetName(names[k].c_str());
            frame->SetId(static_cast<uint32_t>(k));
            frame->AddNode(PositionsNode(mesh, positions));
            group->AddFrame(frame);
        }
        set.AddGroup(group);
    }
}

bool Save(YSMObject& model, const std::string& path, std::string& error)
{
    if (model.SaveFile(path.c_str())) return true;
    error = "cannot write " + path;
    return false;
}
}  // namespace

const std::vector<YSampleModels::Plane>& YSampleModels::Planes()
{
    // Paint and trim of the first livery, then of the second.
    static const std::vector<Plane> planes = {
        {"biplane", "biplane", "No", "Yes", {0xF5C828, 0xC0302C}, {0xC82C28, 0xF0E6C8}},
        {"corsair_plane", "corsair", "G64", "No", {0x8CC8FF, 0xF4F4F0}, {0x78963C, 0xFAD228}},
        {"f15plane", "F15plane", "G64", "Yes", {0xBEC3CD, 0x283C78}, {0xD7B982, 0x784C24}},
        {"p40plane", "P40PLANE", "No", "No", {0xF0F0EB, 0xF07814}, {0xF58C1E, 0xF0F0EB}},
        {"sigcap231plane", "Sigcap231", "No", "Yes", {0xDC2828, 0xF4F4F4}, {0xEB4696, 0xFAE632}},
    };
    return planes;
}

const YSampleModels::Plane* YSampleModels::FindPlane(const std::string& key)
{
    for (const Plane& plane : Planes())
        if (key == plane.key) return &plane;
    return nullptr;
}

std::string YSampleModels::SkinPattern(const std::string& skin)
{
    if (skin == kBoardAmber) return "trim:E8A030";
    if (skin == kBoardWhite) return "trim:F4F4F0";
    if (skin == kBoardRed) return "trim:E02014";
    if (skin == "tyre") return "tyre";
    if (skin == "prop") return "planks";
    if (skin == "canopy") return "glass";
    char hex[8];
    for (const Plane& plane : Planes()) {
        const std::string key = plane.key;
        for (int livery = 0; livery < 2; ++livery) {
            if (skin == PaintSkin(key, livery)) {
                snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>((livery ? plane.second : plane.first)[0] & 0xFFFFFF));
                return std::string("livery:") + hex;
            }
            if (skin == TrimSkin(key, livery)) {
                snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>((livery ? plane.second : plane.first)[1] & 0xFFFFFF));
                return std::string("trim:") + hex;
            }
        }
    }
    return "";
}

std::string YSampleModels::PaintSkin(const std::string& key, int livery)
{
    return key + (livery ? "_paint_b" : "_paint");
}

std::string YSampleModels::TrimSkin(const std::string& key, int livery)
{
    return key + (livery ? "_livery_b" : "_livery_a");
}

namespace {
// Metres of the sample planes per unit of their layout.
const float kPlaneLayout = 3.0f / 16.0f;
// One step of the 1/64 m grid of the packed models, in layout units.
const float kStep = 1.0f / (64.0f * kPlaneLayout);

// Group flags: drawn, struck by the world trace, and left out of the frame's
// second box (the undercarriage).
const uint32_t kShown = 0x2, kTraced = 0x10, kOutOfBoxB = 0x1;

// A section across a fuselage: width, height and the height of its middle.
struct Section {
    float w, h, y;
};
// A station along a wing: its x, the height of its middle, its thickness,
// and the z of its trailing and leading edges.
struct Station {
    float x, y, t, trail, lead;
};
// Where a fin meets its base or ends at its top: x, height, trailing and
// leading z.
struct FinEdge {
    float x, y, trail, lead;
};

// Builds one sample plane in layout units (x right, y up, z forward), every
// corner snapped to the grid of the packed models.
class PlaneBuilder {
public:
    PlaneBuilder(YSMObject& m, const YSampleModels::Plane& plane) : m_(m), m_plane(plane)
    {
        Start(m, {"livery_a", "livery_b"});
        const std::string key = plane.key;
        const std::string paint[2] = {YSampleModels::PaintSkin(key, 0), YSampleModels::PaintSkin(key, 1)};
        const std::string trim[2] = {YSampleModels::TrimSkin(key, 0), YSampleModels::TrimSkin(key, 1)};
        const std::vector<const char*> paints = {paint[0].c_str(), paint[1].c_str()};
        body = AddGroup(m, "Normal", kShown | kTraced | kTakesDecals, paints);
        // The pivot the actor draws the model about: a unit edge from the
        // model's origin along +z, face up, so the pose leaves the model as it is.
        const int camera = AddGroup(m, "Camera", 0x8, {});
        const float cu[3] = {0.2f, 0, 0.2f}, c1[3] = {0, 0, 0}, c2[3] = {0, 0, 1.0f}, cw[3] = {-0.2f, 0, 0.5f};
        AddMarker(m, camera, cu, c1, c2, cw);
        leftWing = AddGroup(m, "Normal_wing_left", kShown | kTraced | kTakesDecals, paints);
        rightWing = AddGroup(m, "Normal_wing_right", kShown | kTraced | kTakesDecals, paints);
        tail = AddGroup(m, "Normal_tail", kShown | kTraced | kTakesDecals, paints);
        livery = AddGroup(m, plane.livery, kShown, {trim[0].c_str(), trim[1].c_str()});
    }

    // The canopy's group, made by its first piece.
    int Canopy()
    {
        if (m_canopy < 0) m_canopy = AddGroup(m_, "Canopy", kShown, {"canopy"});
        return m_canopy;
    }

    // Eight corners indexed as a box's (bit 0 x, bit 1 y, bit 2 z: set on
    // the greater side); opposite corners stay at least a step apart.
    void Solid(int group, float c[8][3])
    {
        float p[8][3];
        for (int i = 0; i < 8; ++i)
            for (int a = 0; a < 3; ++a) p[i][a] = std::round(c[i][a] / kStep);
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < 8; ++i)
                if (i & (1 << a)) p[i][a] = std::max(p[i][a], p[i & ~(1 << a)][a] + 1.0f);
        int v[8];
        for (int i = 0; i < 8; ++i) v[i] = AddVertex(m_, p[i][0] / 64.0f, p[i][1] / 64.0f, p[i][2] / 64.0f);
        const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& q : quads) {
            AddFace(m_, v[q[0]], v[q[1]], v[q[2]], group, 0, 0, 1, 0, 1, 1);
            AddFace(m_, v[q[0]], v[q[2]], v[q[3]], group, 0, 0, 1, 1, 0, 1);
        }
    }
    void Box(int group, float cx, float cy, float cz, float hx, float hy, float hz)
    {
        float c[8][3];
        for (int i = 0; i < 8; ++i) {
            c[i][0] = cx + ((i & 1) ? hx : -hx);
            c[i][1] = cy + ((i & 2) ? hy : -hy);
            c[i][2] = cz + ((i & 4) ? hz : -hz);
        }
        Solid(group, c);
    }
    // A length of fuselage from z0 back to z1 forward, its sections there.
    void Tube(int group, float z0, float z1, Section back, Section front)
    {
        float c[8][3];
        for (int i = 0; i < 8; ++i) {
            const Section& s = (i & 4) ? front : back;
            c[i][0] = (i & 1) ? s.w / 2 : -s.w / 2;
            c[i][1] = s.y + ((i & 2) ? s.h / 2 : -s.h / 2);
            c[i][2] = (i & 4) ? z1 : z0;
        }
        Solid(group, c);
    }
    // A wing panel between two stations, the one further left first.
    void Panel(int group, Station left, Station right)
    {
        float c[8][3];
        for (int i = 0; i < 8; ++i) {
            const Station& s = (i & 1) ? right : left;
            c[i][0] = s.x;
            c[i][1] = s.y + ((i & 2) ? s.t / 2 : -s.t / 2);
            c[i][2] = (i & 4) ? s.lead : s.trail;
        }
        Solid(group, c);
    }
    // A wing panel and its mirror image on the other side.
    void Wings(Station tip, Station root)
    {
        Panel(leftWing, tip, root);
        Panel(rightWing, Mirror(root), Mirror(tip));
    }
    void WingTips(Station tip, Station inner)
    {
        Panel(livery, tip, inner);
        Panel(livery, Mirror(inner), Mirror(tip));
    }
    static Station Mirror(Station s)
    {
        s.x = -s.x;
        return s;
    }
    // An upright fin of thickness t from its base up to its top.
    void Fin(int group, float t, FinEdge base, FinEdge top)
    {
        float c[8][3];
        for (int i = 0; i < 8; ++i) {
            const FinEdge& e = (i & 2) ? top : base;
            c[i][0] = e.x + ((i & 1) ? t / 2 : -t / 2);
            c[i][1] = e.y;
            c[i][2] = (i & 4) ? e.lead : e.trail;
        }
        Solid(group, c);
    }
    // A square strut of thickness t from a low point up to a high one.
    void Strut(int group, const float low[3], const float high[3], float t)
    {
        float c[8][3];
        for (int i = 0; i < 8; ++i) {
            const float* p = (i & 2) ? high : low;
            c[i][0] = p[0] + ((i & 1) ? t / 2 : -t / 2);
            c[i][1] = p[1];
            c[i][2] = p[2] + ((i & 4) ? t / 2 : -t / 2);
        }
        Solid(group, c);
    }

    // The undercarriage, alike on every plane so that each sits and rolls
    // the same: the axle, and the legs up to the body's top. The body's
    // lowest point is one step up, so the wheels' height exceeds the body's
    // by 13 steps (0.203 m), which sets the taxi pitch near 12 degrees.
    void Undercarriage(float bodyTop)
    {
        const int wheels = AddGroup(m_, "Normal_wheels", kShown | kOutOfBoxB, {"tyre"});
        Box(wheels, 0, -0.95f, 0.8f, 0.7f, 0.05f, 0.05f);
        Box(wheels, 0, (bodyTop - 0.95f) / 2, 0.8f, 0.04f, (bodyTop + 0.95f) / 2, 0.04f);
        for (const char* side : {"Normal_wheel_left", "Normal_wheel_right"}) {
            const float x = side[13] == 'l' ? -0.7f : 0.7f;
            Box(AddGroup(m_, side, kShown | kOutOfBoxB, {"tyre"}), x, -0.95f, 0.8f, 0.06f, 0.3f, 0.3f);
        }
    }
    // The propeller's hub at the nose, the blades just ahead of it; a jet's
    // hub is its nose tip and its "blades" a pitot probe.
    void Propeller(float y, float z, bool jet)
    {
        Box(AddGroup(m_, "Normal_prop", kShown, {"prop"}), 0, y, z, jet ? 0.05f : 0.12f, jet ? 0.05f : 0.12f, 0.1f);
        const int blades = AddGroup(m_, "Propeller", kShown, {"prop"});
        if (jet) Box(blades, 0, y, z + 0.3f, 0.02f, 0.02f, 0.2f);
        else Box(blades, 0, y, z + 0.12f, 0.95f, 0.08f, 0.02f);
    }

    void Finish()
    {
        // The second livery frame lifts the trim a step (model z is up), so
        // the frames differ.
        std::vector<bool> trim(static_cast<size_t>(m_.m_vertexCount), false);
        for (const YSMFace& f : m_.m_faces)
            if (f.group == livery)
                for (int16_t v : f.v) trim[static_cast<size_t>(v)] = true;
        for (size_t v = 0; v < trim.size(); ++v)
            if (trim[v]) m_.m_frames[1]->positions[v * 3 + 2] += 1.0f / 64.0f;
        m_.m_tags.emplace_back(Tag("VertCompress", m_plane.vert));
        m_.m_tags.emplace_back(Tag("ZCompress", m_plane.zip));
        m_.m_tags.emplace_back(Tag("Model", m_plane.key));
        ::Finish(m_);
    }

    int body, leftWing, rightWing, tail, livery;

private:
    YSMObject& m_;
    const YSampleModels::Plane& m_plane;
    int m_canopy = -1;
};

// Every body's lowest point lies one step up (y 0.08); see Undercarriage.
// The wings' middles (the points a wing strikes the ground with) stand
// about 0.5 up and at most 2.7 out, as high as the first sample plane's
// did, so that a plane standing across a slope keeps its wings clear.
const float kBelly = 0.08f;

// A two-bay biplane: a boxy fuselage, staggered upper and lower wings on
// struts, a round cowling, an open cockpit.
void Biplane(PlaneBuilder& b)
{
    b.Tube(b.body, -2.4f, -0.6f, {0.24f, 0.3f, 0.66f}, {0.76f, 0.8f, kBelly + 0.4f});
    b.Tube(b.body, -0.6f, 1.5f, {0.76f, 0.8f, kBelly + 0.4f}, {0.76f, 0.8f, kBelly + 0.4f});
    b.Tube(b.livery, 1.5f, 2.0f, {0.8f, 0.8f, 0.48f}, {0.62f, 0.62f, 0.48f});
    b.Wings({-3.9f, 1.72f, 0.12f, -0.15f, 1.0f}, {0.0f, 1.72f, 0.12f, -0.15f, 1.0f});
    b.Wings({-3.5f, 0.25f, 0.12f, -0.45f, 0.7f}, {-0.38f, 0.25f, 0.12f, -0.45f, 0.7f});
    for (float side : {-1.0f, 1.0f}) {
        const float bay[2][3] = {{side * 2.7f, 0.3f, 0.1f}, {side * 2.8f, 1.68f, 0.35f}};
        const float cabane[2][3] = {{side * 0.3f, 0.86f, 0.2f}, {side * 0.36f, 1.68f, 0.35f}};
        b.Strut(b.livery, bay[0], bay[1], 0.1f);
        b.Strut(b.livery, cabane[0], cabane[1], 0.08f);
    }
    b.Fin(b.tail, 0.1f, {0, 0.7f, -2.45f, -1.75f}, {0, 1.75f, -2.45f, -2.1f});
    b.Panel(b.tail, {-1.4f, 0.66f, 0.08f, -2.45f, -1.85f}, {1.4f, 0.66f, 0.08f, -2.45f, -1.85f});
    b.Undercarriage(kBelly + 0.8f);
    b.Propeller(0.48f, 2.1f, false);
}

// A fighter with inverted gull wings, a long nose and a big cowling, a
// bubble canopy.
void GullWing(PlaneBuilder& b)
{
    b.Tube(b.body, -2.7f, -0.5f, {0.22f, 0.34f, 0.74f}, {0.82f, 0.9f, kBelly + 0.45f});
    b.Tube(b.body, -0.5f, 1.6f, {0.82f, 0.9f, kBelly + 0.45f}, {0.86f, 0.9f, kBelly + 0.45f});
    b.Tube(b.livery, 1.6f, 2.4f, {0.92f, 0.94f, 0.53f}, {0.8f, 0.8f, 0.5f});
    b.Tube(b.Canopy(), -0.4f, 0.7f, {0.42f, 0.34f, 1.1f}, {0.5f, 0.3f, 1.08f});
    b.Wings({-1.7f, 0.22f, 0.14f, -0.3f, 0.85f}, {-0.42f, 0.55f, 0.16f, -0.4f, 1.0f});
    b.Wings({-3.9f, 0.82f, 0.1f, -0.05f, 0.55f}, {-1.7f, 0.22f, 0.14f, -0.3f, 0.85f});
    b.WingTips({-4.3f, 0.92f, 0.08f, 0.0f, 0.45f}, {-3.9f, 0.82f, 0.1f, -0.05f, 0.55f});
    b.Fin(b.tail, 0.12f, {0, 0.9f, -2.75f, -1.95f}, {0, 1.75f, -2.7f, -2.25f});
    b.Fin(b.livery, 0.12f, {0, 1.75f, -2.7f, -2.25f}, {0, 1.98f, -2.66f, -2.42f});
    b.Panel(b.tail, {-1.5f, 0.72f, 0.08f, -2.75f, -2.15f}, {1.5f, 0.72f, 0.08f, -2.75f, -2.15f});
    b.Undercarriage(kBelly + 0.9f);
    b.Propeller(0.5f, 2.5f, false);
}

// A delta-winged jet: a pointed nose, twin fins leaning out, no propeller.
void DeltaJet(PlaneBuilder& b)
{
    b.Tube(b.body, -2.5f, -1.7f, {0.6f, 0.56f, 0.45f}, {0.74f, 0.74f, 0.45f});
    b.Tube(b.body, -1.7f, 1.0f, {0.74f, 0.74f, kBelly + 0.37f}, {0.66f, 0.62f, 0.45f});
    b.Tube(b.body, 1.0f, 2.3f, {0.66f, 0.62f, 0.45f}, {0.3f, 0.3f, 0.45f});
    b.Tube(b.livery, 2.3f, 2.9f, {0.3f, 0.3f, 0.45f}, {0.06f, 0.06f, 0.45f});
    b.Tube(b.Canopy(), 0.4f, 1.5f, {0.4f, 0.34f, 0.92f}, {0.3f, 0.16f, 0.84f});
    b.Wings({-3.0f, 0.56f, 0.06f, -1.9f, -1.35f}, {-0.36f, 0.58f, 0.14f, -1.9f, 1.3f});
    b.WingTips({-3.3f, 0.56f, 0.06f, -1.9f, -1.55f}, {-3.0f, 0.56f, 0.06f, -1.9f, -1.35f});
    for (float side : {-1.0f, 1.0f}) {
        b.Fin(b.tail, 0.08f, {side * 0.34f, 0.8f, -2.5f, -1.5f}, {side * 0.55f, 1.8f, -2.6f, -2.15f});
        b.Fin(b.livery, 0.08f, {side * 0.55f, 1.8f, -2.6f, -2.15f}, {side * 0.6f, 2.0f, -2.62f, -2.3f});
    }
    b.Undercarriage(kBelly + 0.74f);
    b.Propeller(0.45f, 2.95f, true);
}

// A high wing of long span over a slim pod on a tail boom, braced by
// struts, a T-tail: a trainer that glides.
void HighWing(PlaneBuilder& b)
{
    b.Tube(b.body, -3.1f, -0.6f, {0.16f, 0.18f, 0.68f}, {0.62f, 0.78f, kBelly + 0.39f});
    b.Tube(b.body, -0.6f, 1.8f, {0.62f, 0.78f, kBelly + 0.39f}, {0.62f, 0.78f, kBelly + 0.39f});
    b.Tube(b.body, 1.8f, 2.2f, {0.62f, 0.78f, kBelly + 0.39f}, {0.46f, 0.56f, 0.47f});
    b.Tube(b.livery, 2.2f, 2.4f, {0.46f, 0.56f, 0.47f}, {0.3f, 0.36f, 0.47f});
    b.Tube(b.Canopy(), 0.1f, 1.6f, {0.5f, 0.36f, 1.0f}, {0.5f, 0.12f, 0.9f});
    b.Wings({-5.3f, 1.34f, 0.08f, 0.2f, 0.65f}, {0.0f, 1.24f, 0.12f, -0.1f, 0.9f});
    b.WingTips({-5.7f, 1.36f, 0.07f, 0.25f, 0.6f}, {-5.3f, 1.34f, 0.08f, 0.2f, 0.65f});
    for (float side : {-1.0f, 1.0f}) {
        const float low[3] = {side * 0.3f, 0.2f, 0.4f}, high[3] = {side * 2.0f, 1.2f, 0.45f};
        b.Strut(side < 0 ? b.leftWing : b.rightWing, low, high, 0.07f);
    }
    b.Fin(b.tail, 0.1f, {0, 0.55f, -3.15f, -2.5f}, {0, 1.55f, -3.2f, -2.85f});
    b.Panel(b.tail, {-1.35f, 1.58f, 0.07f, -3.25f, -2.75f}, {1.35f, 1.58f, 0.07f, -3.25f, -2.75f});
    b.Undercarriage(kBelly + 0.78f);
    b.Propeller(0.47f, 2.48f, false);
}

// An aerobatic monoplane: a short deep fuselage, a large rudder and
// tailplane, square-tipped wings.
void Stunt(PlaneBuilder& b)
{
    b.Tube(b.body, -2.2f, -0.5f, {0.2f, 0.34f, 0.8f}, {0.84f, 0.96f, kBelly + 0.48f});
    b.Tube(b.body, -0.5f, 1.2f, {0.84f, 0.96f, kBelly + 0.48f}, {0.84f, 0.96f, kBelly + 0.48f});
    b.Tube(b.livery, 1.2f, 1.85f, {0.86f, 0.98f, 0.56f}, {0.66f, 0.66f, 0.53f});
    b.Tube(b.Canopy(), -0.3f, 0.7f, {0.44f, 0.36f, 1.18f}, {0.4f, 0.2f, 1.1f});
    b.Wings({-3.2f, 0.52f, 0.1f, -0.25f, 0.5f}, {-0.42f, 0.5f, 0.16f, -0.6f, 0.95f});
    b.WingTips({-3.6f, 0.53f, 0.08f, -0.2f, 0.4f}, {-3.2f, 0.52f, 0.1f, -0.25f, 0.5f});
    b.Fin(b.tail, 0.12f, {0, 0.6f, -2.3f, -1.6f}, {0, 1.3f, -2.3f, -1.95f});
    b.Fin(b.livery, 0.12f, {0, 1.3f, -2.3f, -1.95f}, {0, 2.0f, -2.35f, -2.05f});
    b.Panel(b.tail, {-1.7f, 0.64f, 0.08f, -2.35f, -1.65f}, {1.7f, 0.64f, 0.08f, -2.35f, -1.65f});
    b.Undercarriage(kBelly + 0.96f);
    b.Propeller(0.53f, 1.95f, false);
}
}  // namespace

void YSampleModels::MakePlane(const Plane& plane, YSMObject& m)
{
    // Frame 0 and frame 1 are the two liveries' frames; the paint and the
    // trim have a skin for each livery.
    PlaneBuilder b(m, plane);
    const std::string key = plane.key;
    if (key == "biplane") Biplane(b);
    else if (key == "corsair_plane") GullWing(b);
    else if (key == "f15plane") DeltaJet(b);
    else if (key == "p40plane") HighWing(b);
    else Stunt(b);
    b.Finish();
}

void YSampleModels::MakeArrow(YSMObject& m)
{
    Start(m, {"arrow"});
    const int normal = AddGroup(m, "Normal", 0x2, {"arrow"});
    AddBox(m, normal, 0, 0, -0.4f, 0.15f, 0.05f, 0.6f);
    // The head: a flat triangle at the front, both sides.
    const int a = AddVertex(m, -0.45f, 0, 0.2f), b = AddVertex(m, 0.45f, 0, 0.2f), c = AddVertex(m, 0, 0, 0.9f);
    AddFace(m, a, b, c, normal);
    AddFace(m, b, a, c, normal);
    m.m_tags.emplace_back(Tag("VertCompress", "No"));
    Finish(m);
}

void YSampleModels::MakeTarget(YSMObject& m)
{
    // In render units (16 a metre), as the world trace reads a model: the
    // pivot group "Normal" is a marker like the planes' "Camera", its edge
    // one metre along +z, face up, so the model is drawn at the render
    // scale over that edge, 1:1, and the pose leaves it as it is.
    const float k = 16.0f;
    Start(m, {"target"});
    const int normal = AddGroup(m, "Normal", 0x8, {});
    const float u[3] = {0.2f * k, 0, 0.2f * k}, p1[3] = {0, 0, 0}, p2[3] = {0, 0, k}, w[3] = {-0.2f * k, 0, 0.5f * k};
    AddMarker(m, normal, u, p1, p2, w);
    // Three rings of flat boxes standing on a post, as a shooting target:
    // 3 m across, 3.5 m tall. Painted amber, white and red on an amber post,
    // bright from every side: seen far off at the horizon a board is not
    // taken for a plane's dark shape.
    const char* const ringSkins[] = {kBoardAmber, kBoardWhite, kBoardRed};
    const char* const ringNames[] = {"Rings", "Rings_middle", "Rings_inner"};
    for (int ring = 0; ring < 3; ++ring) {
        const int rings = AddGroup(m, ringNames[ring], 0x2 | 0x10, {ringSkins[ring]});
        const float r = 1.5f - 0.45f * static_cast<float>(ring);
        AddBox(m, rings, 0, 2.0f * k, 0.02f * k * static_cast<float>(ring), r * k, r * k, 0.05f * k);
    }
    // The rings and the post in both boxes: a projectile's trace answers a
    // strike on their faces (code 0x28), which it takes for an actor hit.
    const int post = AddGroup(m, "Post", 0x2 | 0x10, {kBoardAmber});
    AddBox(m, post, 0, 0.5f * k, -0.1f * k, 0.1f * k, 0.5f * k, 0.1f * k);
    // A plank under the post to stand it, left out of the second frame box:
    // that box is then the board and its post, solid to a flying plane as
    // a building's walls are.
    const int foot = AddGroup(m, "Foot", 0x1 | 0x2 | 0x10, {kBoardAmber});
    AddBox(m, foot, 0, 0.04f * k, -0.1f * k, 0.08f * k, 0.04f * k, 0.6f * k);
    m.m_tags.emplace_back(Tag("VertCompress", "G64"));
    m.m_tags.emplace_back(Tag("ZCompress", "Yes"));
    Finish(m);
}

namespace {
// The pivot of a building drawn at the render scale, as the target's: a
// marker one metre along +z at the origin, face up.
void AddPivot(YSMObject& m, float k)
{
    const int normal = AddGroup(m, "Normal", 0x8, {});
    const float u[3] = {0.2f * k, 0, 0.2f * k}, p1[3] = {0, 0, 0}, p2[3] = {0, 0, k}, w[3] = {-0.2f * k, 0, 0.5f * k};
    AddMarker(m, normal, u, p1, p2, w);
}

// A weather vane on a mast over the roof: left out of the second frame
// box, so that box is the building and a flying actor strikes its walls,
// not the air around the vane.
void AddVane(YSMObject& m, float k, float roof)
{
    const int vane = AddGroup(m, "Vane", 0x1 | 0x2 | 0x10, {"wood"});
    AddBox(m, vane, 0, (roof + 0.6f) * k, 0, 0.04f * k, 0.6f * k, 0.04f * k);
    AddBox(m, vane, 0, (roof + 1.1f) * k, 0.1f * k, 0.02f * k, 0.12f * k, 0.35f * k);
}
}  // namespace

void YSampleModels::MakeMast(YSMObject& m)
{
    // In render units, as the world trace reads a model (see the target).
    const float k = 16.0f;
    Start(m, {"mast"});
    AddPivot(m, k);
    // 40 m tall: the game measures the pole and sinks it until its top
    // meets the banner.
    const float half = 20.0f;
    const int pole = AddGroup(m, "Pole", 0x2 | 0x10, {"wood"});
    AddBox(m, pole, 0, half * k, 0, 0.2f * k, half * k, 0.2f * k);
    // A foot, in the ground, left out of the second frame box: that box is
    // then the pole alone, solid to a flying plane as a building's walls are.
    const int foot = AddGroup(m, "Foot", 0x1 | 0x2 | 0x10, {"wood"});
    AddBox(m, foot, 0, 0.1f * k, 0, 0.6f * k, 0.1f * k, 0.6f * k);
    m.m_tags.emplace_back(Tag("VertCompress", "No"));
    Finish(m);
}

void YSampleModels::MakeBarn(YSMObject& m)
{
    // In render units, as the world trace reads a model (see the target).
    const float k = 16.0f;
    Start(m, {"barn"});
    AddPivot(m, k);
    // The body with a ridge roof on it.
    const int body = AddGroup(m, "Body", 0x2 | 0x10 | kTakesDecals, {"barn"});
    AddBox(m, body, 0, 1.5f * k, 0, 2.5f * k, 1.5f * k, 4.0f * k);
    const int roof = AddGroup(m, "Roof", 0x2 | 0x10 | kTakesDecals, {"roof"});
    const float w = 2.8f * k, eave = 3.0f * k, ridge = 4.6f * k, d = 4.3f * k;
    const int a = AddVertex(m, -w, eave, -d), b = AddVertex(m, w, eave, -d), c = AddVertex(m, 0, ridge, -d);
    const int e = AddVertex(m, -w, eave, d), f = AddVertex(m, w, eave, d), g = AddVertex(m, 0, ridge, d);
    // The two slopes and the two gables, wound as the box's faces are.
    const int quads[2][4] = {{a, c, g, e}, {b, f, g, c}};
    for (const auto& q : quads) {
        AddFace(m, q[0], q[1], q[2], roof, 0, 0, 1, 0, 1, 1);
        AddFace(m, q[0], q[2], q[3], roof, 0, 0, 1, 1, 0, 1);
    }
    const int gables[2][3] = {{a, b, c}, {e, g, f}};
    for (const auto& t : gables) AddFace(m, t[0], t[1], t[2], body, 0, 1, 0.5f, 0, 1, 1);
    AddVane(m, k, 4.6f);
    m.m_tags.emplace_back(Tag("VertCompress", "No"));
    Finish(m);
}

void YSampleModels::MakeHangar(YSMObject& m)
{
    const float k = 16.0f;
    Start(m, {"hangar"});
    AddPivot(m, k);
    // A hall 8 m wide, 12 m deep and 3.5 m tall, its door side a lower
    // lean-to, and a vane over the middle of its flat roof.
    const int hall = AddGroup(m, "Hall", 0x2 | 0x10 | kTakesDecals, {"barn"});
    AddBox(m, hall, 0, 1.75f * k, 0, 4.0f * k, 1.75f * k, 6.0f * k);
    const int roof = AddGroup(m, "Roof", 0x2 | 0x10 | kTakesDecals, {"roof"});
    AddBox(m, roof, 0, 3.6f * k, 0, 4.2f * k, 0.1f * k, 6.2f * k);
    AddVane(m, k, 3.7f);
    m.m_tags.emplace_back(Tag("VertCompress", "No"));
    Finish(m);
}

void YSampleModels::MakeTree(YFMFMeshSet& set)
{
    set.FreeAll();
    std::vector<YFMFMeshPart> parts;
    // The trunk: a tube of 6 x 3 vertices, always whole.
    parts.push_back(GridPart("Trunk", "file;bark.ytx", 6, 3, 100.0f, 100.0f, 0x2, [](int c, int r, float* p) {
        const float a = static_cast<float>(c) / 5.0f * 6.2831853f;
        p[0] = 0.3f * std::cos(a), p[1] = 1.5f * static_cast<float>(r), p[2] = 0.3f * std::sin(a);
    }));
    // The crown: a dome of 8 x 5 vertices with detail levels from 40 %.
    parts.push_back(GridPart("Normal", "file;leaves.ytx", 8, 5, 40.0f, 100.0f, 0x2 | 0x10, [](int c, int r, float* p) {
        const float a = static_cast<float>(c) / 7.0f * 6.2831853f, h = static_cast<float>(r) / 4.0f;
        const float radius = 2.0f * std::sin(3.1415927f * (0.15f + 0.85f * h) / 1.0f * 0.5f + 0.3f) * (1.0f - 0.7f * h);
        p[0] = radius * std::cos(a), p[1] = 3.0f + 2.5f * h, p[2] = radius * std::sin(a);
    }));
    MakeProgressive(parts[1], 16);
    YFMFMeshNode* node = new YFMFMeshNode;
    node->id = 1;
    node->kind = 1;
    node->itemCount = static_cast<uint32_t>(parts.size());
    node->parts = std::move(parts);
    set.AddMesh(node);
    // The tree sways between two frames.
    AddFrameGroups(set, {"still", "sway"}, [](size_t, size_t k, std::vector<float>& p) {
        for (size_t i = 0; i < p.size(); i += 3) p[i] += 0.05f * static_cast<float>(k) * p[i + 1];
    });
    YFMFMeshNode* anims = new YFMFMeshNode;
    anims->id = 2;
    anims->kind = 4;
    anims->itemCount = 1;
    YFMFNamedList sway;
    sway.name = "sway";
    sway.first = {0, 1};
    sway.second = {Bits(1.0f), Bits(1.0f)};
    anims->lists.push_back(sway);
    set.AddMesh(anims);
}

const std::vector<std::pair<const char*, int>>& YSampleModels::BearAnimations()
{
    static const std::vector<std::pair<const char*, int>> anims = {
        {"idle_one", 6}, {"idle_two", 24}, {"attack_01", 8}, {"attack_02", 8},
        {"attack_03", 12}, {"faint", 4}, {"pain", 4},
    };
    return anims;
}

void YSampleModels::MakeBear(YFMFMeshSet& set)
{
    set.FreeAll();
    std::vector<YFMFMeshPart> parts;
    // Body and head: squashed tubes.
    parts.push_back(GridPart("Normal", "models\\fur.ytx", 8, 4, 100.0f, 100.0f, 0x2 | 0x10, [](int c, int r, float* p) {
        const float a = static_cast<float>(c) / 7.0f * 6.2831853f, h = static_cast<float>(r) / 3.0f;
        const float radius = 0.6f * std::sin(3.1415927f * (0.1f + 0.8f * h));
        p[0] = radius * std::cos(a), p[1] = 0.7f + 0.5f * radius * std::sin(a), p[2] = -0.8f + 1.6f * h;
    }));
    parts.push_back(GridPart("Head", "models\\fur.ytx", 6, 3, 100.0f, 100.0f, 0x2 | 0x10, [](int c, int r, float* p) {
        const float a = static_cast<float>(c) / 5.0f * 6.2831853f, h = static_cast<float>(r) / 2.0f;
        const float radius = 0.35f * std::sin(3.1415927f * (0.1f + 0.8f * h));
        p[0] = radius * std::cos(a), p[1] = 1.1f + radius * std::sin(a), p[2] = 0.8f + 0.6f * h;
    }));
    YFMFMeshNode* node = new YFMFMeshNode;
    node->id = 1;
    node->kind = 1;
    node->itemCount = 2;
    node->parts = std::move(parts);
    set.AddMesh(node);
    // Twelve poses: the head nods and the body rears.
    std::vector<std::string> names;
    for (int k = 0; k < 12; ++k) names.push_back("pose" + std::to_string(k));
    AddFrameGroups(set, names, [](size_t mesh, size_t k, std::vector<float>& p) {
        const float t = std::sin(static_cast<float>(k) / 12.0f * 6.2831853f);
        for (size_t i = 0; i < p.size(); i += 3) {
            if (mesh == 1) p[i + 1] += 0.15f * t;
            else p[i + 1] += 0.1f * t * p[i + 2];
        }
    });
    YFMFMeshNode* anims = new YFMFMeshNode;
    anims->id = 2;
    anims->kind = 4;
    int start = 0;
    for (const auto& a : BearAnimations()) {
        YFMFNamedList list;
        list.name = a.first;
        for (int key = 0; key < a.second; ++key) {
            list.first.push_back(static_cast<uint32_t>((start + key) % 12));
            list.second.push_back(Bits(0.08f + 0.01f * static_cast<float>(key % 3)));
        }
        start += 3;
        anims->lists.push_back(list);
    }
    anims->itemCount = static_cast<uint32_t>(anims->lists.size());
    set.AddMesh(anims);
}

bool YSampleModels::WriteAll(const std::string& folder, std::string& error)
{
    const std::string models = folder + "/models";
    mkdir(models.c_str(), 0755);
    // The planes' skins: a paint and a trim for each livery, the tyres, the
    // propeller and the canopy glass.
    std::string skins;
    std::vector<std::string> names = {"tyre", "prop", "canopy"};
    for (const Plane& plane : Planes()) {
        YSMObject model;
        MakePlane(plane, model);
        if (!Save(model, models + "/" + plane.key + ".ysm", error)) return false;
        for (int livery = 0; livery < 2; ++livery) {
            names.push_back(PaintSkin(plane.key, livery));
            names.push_back(TrimSkin(plane.key, livery));
        }
    }
    names.insert(names.end(), {kBoardAmber, kBoardWhite, kBoardRed});
    for (const std::string& name : names) skins += "models/" + name + ".ytx " + SkinPattern(name) + " 32 32 565,888\n";
    if (!YSampleTextures::WriteAll(skins, folder, error)) return false;
    YSMObject arrow, target, mast, barn, hangar;
    MakeArrow(arrow);
    MakeTarget(target);
    MakeMast(mast);
    MakeBarn(barn);
    MakeHangar(hangar);
    if (!Save(arrow, models + "/arrow.ysm", error) || !Save(target, models + "/target.ysm", error) ||
        !Save(mast, models + "/mast.ysm", error) ||
        !Save(barn, models + "/barn.ysm", error) || !Save(hangar, models + "/hangar.ysm", error))
        return false;
    YFMFMeshSet tree, bear;
    MakeTree(tree);
    MakeBear(bear);
    if (!YFMFWriter::WriteFile(tree, models + "/tree.fmf") || !YFMFWriter::WriteFile(bear, models + "/bear.fmf")) {
        error = "cannot write the mesh sets in " + models;
        return false;
    }
    return true;
}
