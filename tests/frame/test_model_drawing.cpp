// Model and primitive drawing into the frame lists, and the cell-object
// pass that feeds it from the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>

#include "FrameFixture.h"
#include "ScratchFolder.h"
#include "assets3d/YD3D6Lock.h"
#include "assets3d/YSMHandle.h"
#include "assets3d/YSMObject.h"
#include "renderer/YD3D6TextureItem.h"
#include "game/YSpriteActor.h"
#include "world/YActorWorld.h"
#include "world/YRenderInstance.h"

namespace {
// A model of one triangle group over three frames; frame k lies at x = 10 k.
// One animation plays the frames 0, 1, 2 for a second each.
std::unique_ptr<YSMObject> TriangleModel()
{
    std::unique_ptr<YSMObject> m(new YSMObject);
    for (int k = 0; k < 3; ++k) {
        YSMFrame* frame = new YSMFrame;
        const float x = 10.0f * float(k);
        frame->positions = {x, 0, 0, x + 1, 0, 0, x, 1, 0};
        frame->normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        // Each frame places its three vertices at (x,0,0), (x+1,0,0) and (x,1,0), so the first
        // vertex's x is 0, 10 or 20 for frames 0, 1 and 2; FirstX reads this to tell which frame,
        // or which blend between frames, was drawn.
        frame->present = {1};
        frame->poses.assign(1, YSMPose{{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}});
        m->m_frames.emplace_back(frame);
    }
    YSMGroup* group = new YSMGroup;
    group->name = "Body";
    group->flags = 0x2;
    group->faces = {0};
    group->faceCount = 1;
    m->m_groups.emplace_back(group);
    YSMFace face = {};
    face.v[0] = 0, face.v[1] = 1, face.v[2] = 2;
    m->m_faces.push_back(face);
    YSMAnim* anim = new YSMAnim;
    anim->name = "run";
    anim->keyCount = 3;
    anim->keyFrames = {0, 1, 2};
    anim->keyDurations = {1.0f, 1.0f, 1.0f};
    m->m_anims.emplace_back(anim);
    // The counts are set apart from the vectors and are kept equal to their sizes here: three
    // vertices, three frames, one group, one face, one animation.
    m->m_vertexCount = 3;
    m->m_frameCount = 3;
    m->m_groupCount = 1;
    m->m_faceCount = 1;
    m->m_animCount = 1;
    return m;
}

// Drives DrawModelHandle directly with a hand-built context and hand-built records, then reads the
// frame counters and lists that the parser fills.
class ModelDrawing : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_EQ(1, MakeDevice());
        MapSession(8);
        Camera(40.0f, 20.0f, -30.0f, 0.0f, 0.0f);
        opaque = AddTexture(false);
        glass = AddTexture(true);
        model = TriangleModel();
        // Setup may itself touch the counters, so they are zeroed last and each test counts only
        // its own draws.
        parser->ResetFrameCounters();
        MakeIdentityMatrix(&context.m_matrix);
        MakeIdentityMatrix(&context.m_rotation);
        // With the camera at z = -100 looking along +z, a triangle at z = 0 keys at -100, which
        // the translucent model test checks.
        context.m_viewDirection[2] = 1.0f;  // looking along +z
        context.m_camera[2] = -100.0f;
    }
    void TearDown() override
    {
        handles.clear();
        model.reset();
        FrameTest::TearDown();
    }
    int16_t AddTexture(bool translucent)
    {
        YD3D6TextureItem* item = new YD3D6TextureItem;
        item->m_lock = new YD3D6Lock;
        // Sort type 1 marks the texture translucent; records drawn with it land in the alpha list,
        // while sort type 0 sends them to the opaque list.
        item->m_lock->m_iSortType = translucent ? 1 : 0;
        item->m_width = item->m_height = 4;
        parser->m_textures.push_back(item);
        // The index handed back is the texture's position in the parser's list, the value records
        // and group slots refer to.
        return int16_t(parser->m_textures.size() - 1);
    }
    // A visible primitive set of sub-kind 0: one quad at the origin.
    YRenderInstance& Quads(int16_t texture)
    {
        // records is a std::list so references handed out stay valid while later records are
        // added; a vector could move them on growth.
        records.emplace_back();
        YRenderInstance& r = records.back();
        r.m_kind = YD3D6Parser::kPrimitiveKind;
        r.m_subKind = 0;
        r.m_flags = YD3D6Parser::kRecordVisible;
        r.m_textureIndex = texture;
        r.m_elementCount = 1;
        // Geometry is four floats per element: x, y, z and a size; the quad test shows a drawn
        // edge of 2 × size × scale.
        r.m_geometry = point;
        return r;
    }
    // A visible model record on an instance of the triangle model.
    YRenderInstance& Model(int16_t texture = 0)
    {
        // Each call makes a fresh handle on the shared model; handles keeps it alive for as long
        // as the record points at it.
        handles.emplace_back(model->CreateHandle());
        YSMHandle* h = handles.back().get();
        // The group's slot selects the texture index its triangles are drawn with; -1 leaves the
        // group untextured.
        h->m_groupStates[0].slot = texture;
        records.emplace_back();
        YRenderInstance& r = records.back();
        r.m_model = h;
        r.m_kind = YRenderInstance::KindModel;
        r.m_flags = YD3D6Parser::kRecordVisible;
        return r;
    }
    void Hang(YRenderInstance& parent, YRenderInstance& child)
    {
        // The child pointer lives in a one-element vector held by the list, so parent.m_children
        // keeps pointing at valid storage when more links are made.
        arrays.emplace_back(1, &child);
        parent.m_children = arrays.back().data();
        parent.m_childCount = 1;
    }
    void Draw(YRenderInstance& r)
    {
        context.m_record = &r;
        // Every top-level draw starts at level 0; deeper levels come from the parser's own descent
        // into children.
        parser->DrawModelHandle(&context, 0);
    }
    int32_t Count(int which) const { return parser->m_frameCounters[which]; }
    // The first transformed vertex's x.
    float FirstX() const { return parser->TransformedVertices()[0].x; }

    std::unique_ptr<YSMObject> model;
    std::list<std::unique_ptr<YSMHandle>> handles;
    std::list<YRenderInstance> records;
    std::list<std::vector<YRenderInstance*>> arrays;
    float point[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    YD3D6DrawContext context;
    int16_t opaque = -1, glass = -1;
};
}  // namespace

// A parent with no visible flag draws nothing and its child is not visited either; once shown,
// each quad adds one opaque record, two in all.
TEST_F(ModelDrawing, AHiddenRecordAndItsChildrenEmitNothing)
{
    YRenderInstance& parent = Quads(opaque);
    Hang(parent, Quads(opaque));
    parent.m_flags = 0;
    Draw(parent);
    EXPECT_EQ(0, Count(YD3D6Parser::kOpaqueRecordCount));
    EXPECT_EQ(0, Count(YD3D6Parser::kAlphaVertexCount));
    // Shown, both draw.
    parent.m_flags = YD3D6Parser::kRecordVisible;
    Draw(parent);
    EXPECT_EQ(2, Count(YD3D6Parser::kOpaqueRecordCount));
}

// Five records linked in a chain draw only four, for primitives and for models alike, so the
// descent stops below the fourth level.
TEST_F(ModelDrawing, AChainOfFiveRecordsDrawsFourLevels)
{
    struct Case {
        const char* name;
        bool models;
    } cases[] = {{"primitives", false}, {"models", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parser->ResetFrameCounters();
        YRenderInstance* chain[5];
        for (YRenderInstance*& r : chain) r = c.models ? &Model() : &Quads(opaque);
        for (int i = 0; i < 4; ++i) Hang(*chain[i], *chain[i + 1]);
        Draw(*chain[0]);
        EXPECT_EQ(4, Count(YD3D6Parser::kOpaqueRecordCount));
    }
}

// A texture of -1 or a null geometry draws neither the record nor its child, so both counts stay
// at zero.
TEST_F(ModelDrawing, TextureMinusOneOrNoGeometryEmitsNothingAndVisitsNoChild)
{
    YRenderInstance& none = Quads(-1);
    Hang(none, Quads(opaque));
    Draw(none);
    YRenderInstance& empty = Quads(opaque);
    empty.m_geometry = nullptr;
    Hang(empty, Quads(opaque));
    Draw(empty);
    EXPECT_EQ(0, Count(YD3D6Parser::kOpaqueRecordCount));
    EXPECT_EQ(0, Count(YD3D6Parser::kAlphaRecordCount));
    // A sub-kind outside the table draws nothing but its child.
    YRenderInstance& odd = Quads(opaque);
    odd.m_subKind = 9;
    Hang(odd, Quads(opaque));
    Draw(odd);
    EXPECT_EQ(1, Count(YD3D6Parser::kOpaqueRecordCount));
}

// A point at x = 5 of size 2 under scale 1.5 gives a quad centred on (5, 0) with an edge of 2 × 2
// × 1.5 = 6; the texture coordinates are inset to 0.005 and 0.995.
TEST_F(ModelDrawing, AnOpaqueQuadIsCentredAndScaledBySizeTimesScale)
{
    point[0] = 5.0f, point[3] = 2.0f;
    context.m_scale = 1.5f;
    Draw(Quads(opaque));
    ASSERT_EQ(1, Count(YD3D6Parser::kOpaqueRecordCount));
    const YOpaqueRecord& r = parser->OpaqueRecords()[0];
    EXPECT_EQ(YOpaqueRecord::kQuads, r.m_kind);
    EXPECT_EQ(4, r.m_vertexCount);
    const YAlphaVertex* v = parser->AlphaVertices() + r.m_index;
    float cx = 0, cy = 0;
    for (int i = 0; i < 4; ++i) cx += v[i].x / 4, cy += v[i].y / 4;
    EXPECT_NEAR(5.0f, cx, 1e-4f);
    EXPECT_NEAR(0.0f, cy, 1e-4f);
    EXPECT_NEAR(6.0f, std::fabs(v[0].x - v[3].x), 1e-3f) << "edge 2 x size x scale";
    EXPECT_FLOAT_EQ(0.005f, v[0].u0);
    EXPECT_FLOAT_EQ(0.995f, v[1].v0);
    EXPECT_FLOAT_EQ(0.995f, v[2].u1);
}

// Sub-kind 1 (snow flakes) faces the camera whichever way it looks: the
// quad's plane stands across the camera's line of sight.
TEST_F(ModelDrawing, ACameraFacingQuadStandsAcrossTheLineOfSight)
{
    // For each yaw the horizontal view direction is (sin yaw, 0, cos yaw); at yaw 0 that is +z.
    for (float yaw : {0.0f, 0.7f, 2.4f, 3.93f, 5.5f}) {
        parser->ResetFrameCounters();
        parser->SetCameraAngles(0.0f, yaw, 0.0f);
        YRenderInstance& r = Quads(opaque);
        r.m_subKind = 1;
        Draw(r);
        ASSERT_EQ(1, Count(YD3D6Parser::kOpaqueRecordCount)) << yaw;
        const YAlphaVertex* v = parser->AlphaVertices() + parser->OpaqueRecords()[0].m_index;
        const float a[3] = {v[1].x - v[0].x, v[1].y - v[0].y, v[1].z - v[0].z};
        const float b[3] = {v[2].x - v[0].x, v[2].y - v[0].y, v[2].z - v[0].z};
        const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        ASSERT_GT(length, 0.0f);
        // The unit normal's dot product with the view direction is ±1 only when the quad's plane
        // is square to the line of sight.
        const float facing = (n[0] * std::sin(yaw) + n[2] * std::cos(yaw)) / length;
        EXPECT_NEAR(1.0f, std::fabs(facing), 1e-3f) << "yaw " << yaw;
    }
}

// Key 1 is half done: without blending frame 1 is drawn (x = 10); with blending the drawn vertex
// lies halfway to frame 2, 10 + 0.5 × 10 = 15.
TEST_F(ModelDrawing, WithTheBlendSwitchOffTheCurrentKeyIsDrawnExactly)
{
    YRenderInstance& r = Model();
    YSMHandle& h = *r.m_model;
    h.SetAnimated(true);
    h.m_currentAnim = 0;
    h.m_animStates[0].key = 1;
    h.m_animStates[0].keyTime = 0.5f;
    struct Case {
        int32_t blend;
        float x;
    } cases[] = {{0, 10.0f}, {1, 15.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        parser->ResetFrameCounters();
        context.m_blend = c.blend;
        Draw(r);
        // Three transformed vertices, the model's whole vertex set, for either setting.
        ASSERT_EQ(3, Count(YD3D6Parser::kWorkCount4));
        EXPECT_NEAR(c.x, FirstX(), 1e-4f);
    }
}

// On the last key, a quarter done: a looping animation blends towards key 0, 20 + 0.25 × (0 - 20)
// = 15, while a one-shot has no next key and stays at frame 2, x = 20.
TEST_F(ModelDrawing, ALoopingLastKeyBlendsTowardsKeyZeroAOneShotDoesNot)
{
    YRenderInstance& r = Model();
    YSMHandle& h = *r.m_model;
    h.SetAnimated(true);
    h.m_currentAnim = 0;
    h.m_animStates[0].key = 2;
    h.m_animStates[0].keyTime = 0.25f;
    context.m_blend = 1;
    struct Case {
        uint8_t flags;
        float x;
    } cases[] = {{YSMHandle::kPlayLoop, 15.0f}, {0, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        parser->ResetFrameCounters();
        h.m_animStates[0].playFlags = c.flags;
        Draw(r);
        EXPECT_NEAR(c.x, FirstX(), 1e-4f);
    }
}

// Animation 5 does not exist in a one-animation model, so neither the model nor its child is
// drawn.
TEST_F(ModelDrawing, AnimationIndexOutsideTheModelStopsOnlyModelsWithAnimations)
{
    YRenderInstance& r = Model();
    YSMHandle& h = *r.m_model;
    h.SetAnimated(true);
    h.m_currentAnim = 5;
    Hang(r, Quads(opaque));
    Draw(r);
    EXPECT_EQ(0, Count(YD3D6Parser::kOpaqueRecordCount)) << "nor the child";
    // A model without animations shows its fixed frame however it is flagged.
    model->m_anims.clear();
    h.m_currentFrame = 2;
    Draw(r);
    // The counter was not reset, but the first draw added nothing, so 2 means the model and its
    // quad child, with frame 2 at x = 20.
    EXPECT_EQ(2, Count(YD3D6Parser::kOpaqueRecordCount));
    EXPECT_NEAR(20.0f, FirstX(), 1e-4f);
}

// Each case spoils one condition; any one of them keeps the only group unmarked, so no triangles
// are recorded and no vertex work is counted.
TEST_F(ModelDrawing, GroupsNeedShownFrameTextureAndTriangles)
{
    struct Case {
        const char* name;
        void (*spoil)(YSMObject&, YSMHandle&);
    } cases[] = {
        {"hidden", [](YSMObject&, YSMHandle& h) { h.m_groupStates[0].flags &= ~uint32_t(YSMHandle::kGroupShown); }},
        {"absent", [](YSMObject& m, YSMHandle&) { m.m_frames[0]->present[0] = 0; }},
        {"untextured", [](YSMObject&, YSMHandle& h) { h.m_groupStates[0].slot = -1; }},
        {"empty", [](YSMObject& m, YSMHandle&) { m.m_groups[0]->faces.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spoilers change the model itself, so each case starts from a fresh model and a
        // handle made on it.
        model = TriangleModel();
        parser->ResetFrameCounters();
        YRenderInstance& r = Model();
        c.spoil(*model, *r.m_model);
        Draw(r);
        EXPECT_EQ(0, Count(YD3D6Parser::kOpaqueRecordCount));
        EXPECT_EQ(0, Count(YD3D6Parser::kWorkCount4)) << "no vertex block without a marked group";
        EXPECT_FALSE(r.m_model->IsGroupMarked(0));
    }
}

// The caster array is filled to its full size; 81 models store 80 casters, and the 81st is still
// drawn as an opaque record.
TEST_F(ModelDrawing, TheEightyFirstCasterIsNotStoredButStillDrawn)
{
    parser->m_shadowCasters.assign(YD3D6Parser::kShadowCasters, YD3D6ShadowCaster());
    ASSERT_EQ(2, parser->GetSessionMode());
    // Shadow word 0 turns casting on for sub-kind 0 and word 1 for sub-kind 1, as the two halves
    // of this test show.
    parser->m_mapSettings[YD3D6Parser::kShadowWord0] = 1;
    parser->m_mapSettings[YD3D6Parser::kShadowWord1] = 0;
    for (int i = 0; i < 81; ++i) Draw(Model());
    EXPECT_EQ(80, parser->m_shadowCasterCount);
    EXPECT_EQ(81, Count(YD3D6Parser::kOpaqueRecordCount));
    const YD3D6ShadowCaster& last = parser->m_shadowCasters[79];
    EXPECT_EQ(0, last.m_kind);
    EXPECT_NE(nullptr, last.m_vertices);
    // The stored caster carries the camera position from the context, whose z was set to -100.
    EXPECT_FLOAT_EQ(-100.0f, last.m_vectors[1][2]) << "the camera position";
    // Sub-kind 1 takes the other switch; flag bit 5 never casts.
    parser->ResetFrameCounters();
    YRenderInstance& one = Model();
    one.m_subKind = 1;
    Draw(one);
    // The caster count is zero again after the reset, and word 1 is still 0, so a sub-kind 1 model
    // casts nothing.
    EXPECT_EQ(0, parser->m_shadowCasterCount);
    parser->m_mapSettings[YD3D6Parser::kShadowWord1] = 1;
    Draw(one);
    EXPECT_EQ(1, parser->m_shadowCasterCount);
    EXPECT_EQ(1, parser->m_shadowCasters[0].m_kind);
    one.m_flags |= YD3D6Parser::kRecordNoShadow;
    Draw(one);
    // With the no-shadow flag set the caster count stays at 1 even though the switch is on.
    EXPECT_EQ(1, parser->m_shadowCasterCount);
}

TEST_F(ModelDrawing, UnderWaterATranslucentPrimitiveIsKeyedAThousandLower)
{
    context.m_water = 1;
    context.m_waterHeight = 5.0f;
    float keys[2];
    const float heights[2] = {10.0f, 0.0f};
    for (int i = 0; i < 2; ++i) {
        parser->ResetFrameCounters();
        YRenderInstance& r = Quads(glass);
        // The record at height 10 is above the water height of 5 and the one at height 0 is below
        // it.
        r.m_position[1] = heights[i];
        point[1] = -heights[i];  // the same drawn point
        Draw(r);
        ASSERT_EQ(1, Count(YD3D6Parser::kAlphaRecordCount));
        keys[i] = parser->AlphaRecords()[0].m_key;
    }
    // The record below the water keys exactly 1000 lower than the same point drawn from above it.
    EXPECT_FLOAT_EQ(keys[0] - 1000.0f, keys[1]);
    // Without water in the cell there is no bias.
    context.m_water = 0;
    parser->ResetFrameCounters();
    // records.back() is the height-0 record, the one biased while water was on.
    Draw(records.back());
    EXPECT_FLOAT_EQ(keys[0], parser->AlphaRecords()[0].m_key);
}

TEST_F(ModelDrawing, TranslucentModelTrianglesAreKeyedAtTheirCentroid)
{
    YRenderInstance& r = Model(glass);
    Draw(r);
    ASSERT_EQ(1, Count(YD3D6Parser::kAlphaRecordCount));
    EXPECT_EQ(0, Count(YD3D6Parser::kOpaqueRecordCount));
    // (camera - centroid) . view: camera at z = -100 looking along +z, the centroid at z = 0.
    EXPECT_NEAR(-100.0f, parser->AlphaRecords()[0].m_key, 1e-3f);
}

// A moved, scaled parent with an attached child must leave the matrix, rotation and scale as they
// were before the draw; the record pointer stays on the parent that Draw set.
TEST_F(ModelDrawing, TheContextIsRestoredAfterTheChildren)
{
    YRenderInstance& parent = Model();
    parent.m_position[0] = 7.0f;
    parent.m_scale = 3.0f;
    YRenderInstance& child = Model();
    child.m_attachIndex = 0;
    Hang(parent, child);
    const YD3D6DrawContext before = context;
    Draw(parent);
    EXPECT_EQ(0, memcmp(before.m_matrix.m, context.m_matrix.m, sizeof before.m_matrix.m));
    EXPECT_EQ(0, memcmp(before.m_rotation.m, context.m_rotation.m, sizeof before.m_rotation.m));
    EXPECT_EQ(before.m_scale, context.m_scale);
    EXPECT_EQ(&parent, context.m_record);
    EXPECT_EQ(2, Count(YD3D6Parser::kOpaqueRecordCount));
}

TEST_F(ModelDrawing, TheOpaquePassDrawsAModelGroupAsItsTriangles)
{
    Draw(Model(opaque));
    Record();
    parser->DrawOpaqueRecords();
    // The single-triangle group reaches the device as one indexed call for three vertices and
    // three indices.
    EXPECT_EQ((std::vector<std::string>{"DrawIndexedPrimitiveVB 4 3 3"}), recorder->Only("DrawIndexedPrimitiveVB"));
}

// ---------------------------------------------------------------------------
// The cell-object pass.

namespace {
// Replaces the model draw with a log of which records the cell pass hands over, and with what
// water flag, so the grid walk can be checked without drawing.
class DrawCountingParser : public YD3D6Parser {
public:
    void DrawModelHandle(YD3D6DrawContext* context, int level) override
    {
        drawn.push_back(context->m_record);
        water.push_back(context->m_water);
        EXPECT_EQ(0, level);
    }
    std::vector<YRenderInstance*> drawn;
    std::vector<int32_t> water;
};

// The object test is a plain function pointer with no captures, so the answer it returns is passed
// through this global.
YRenderInstance* g_answer = nullptr;
DWORD_PTR Answer(void*, DWORD) { return reinterpret_cast<DWORD_PTR>(g_answer); }

class CellObjects : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The replacement parser gets the fixture's display before the device is made, as the
        // default parser was set up.
        parser.reset(counting = new DrawCountingParser);
        parser->AttachDisplay(&m_display);
        ASSERT_EQ(1, MakeDevice());
        MapSession(8);
        Camera(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        parser->SetObjectTest(Answer);
        g_answer = nullptr;
    }
    YRenderInstance& Place(float x, float z, uint8_t flags = 0)
    {
        records.emplace_back();
        YRenderInstance& r = records.back();
        r.m_flags = YD3D6Parser::kRecordVisible;
        r.m_position[0] = x, r.m_position[2] = z;
        // Registers the record in the grid at (x, z); the flags travel with the node, and the node
        // flagged 0x1 below is the one sent to the object test.
        parser->AddActorAt(&r, flags, x, z);
        return r;
    }
    void Visible(std::vector<uint16_t> cells)
    {
        // Sets which cells the pass visits, through list 2 of m_visibleCells and its count.
        for (size_t i = 0; i < cells.size(); ++i) parser->m_visibleCells[2][i] = cells[i];
        parser->m_visibleCounts[2] = int32_t(cells.size());
    }
    DrawCountingParser* counting = nullptr;
    std::list<YRenderInstance> records;
};
}  // namespace

// Four nodes share one cell: the one the object test answers with null and the hidden one are
// skipped, and the other two may come in either order.
TEST_F(CellObjects, ANullAnswerOrAHiddenRecordSkipsOneNode)
{
    YRenderInstance& first = Place(5.0f, 5.0f);
    Place(5.0f, 5.0f, 0x1);  // the object test answers null
    YRenderInstance& hidden = Place(5.0f, 5.0f);
    hidden.m_flags = 0;
    YRenderInstance& last = Place(5.0f, 5.0f);
    Visible({0});
    parser->DrawCellObjects();
    ASSERT_EQ(2u, counting->drawn.size());
    EXPECT_TRUE((counting->drawn[0] == &first && counting->drawn[1] == &last) ||
                (counting->drawn[0] == &last && counting->drawn[1] == &first));
    // An answer is drawn in the node's place.
    YRenderInstance answered;
    answered.m_flags = YD3D6Parser::kRecordVisible;
    g_answer = &answered;
    counting->drawn.clear();
    parser->DrawCellObjects();
    // With a non-null answer the flagged node is drawn as the answer, giving three; the hidden
    // record is still skipped.
    EXPECT_EQ(3u, counting->drawn.size());
}

// The camera sits at the origin and the object at (30, 0, 40), so the measured distance is
// sqrt(30² + 40²) = 50.
TEST_F(CellObjects, TheDistancePassRunsOncePerSwitchingOn)
{
    YRenderInstance& r = Place(30.0f, 40.0f);
    int32_t& cache = parser->m_mapSettings[YD3D6Parser::kDistanceCacheWord];
    cache = 0;
    parser->DrawCellObjects();
    EXPECT_EQ(0.0f, r.m_cameraDistance) << "switch off: nothing written";
    cache = 1;
    parser->DrawCellObjects();
    EXPECT_NEAR(50.0f, r.m_cameraDistance, 0.1f);
    // With the camera moved onto the object the stored distance stays 50 while the switch is on.
    Camera(30.0f, 0.0f, 40.0f, 0.0f, 0.0f);
    parser->DrawCellObjects();
    EXPECT_NEAR(50.0f, r.m_cameraDistance, 0.1f) << "kept while the switch stays on";
    cache = 0;
    parser->DrawCellObjects();
    cache = 1;
    parser->DrawCellObjects();
    // Turning the switch off and on again measures anew, now from the object's own position,
    // giving 0.
    EXPECT_NEAR(0.0f, r.m_cameraDistance, 0.1f) << "off and on again: measured anew";
}

TEST_F(CellObjects, OnlyCellsWithWaterSetTheWaterFlag)
{
    uint32_t wet = 0, dry = 0;
    bool haveWet = false, haveDry = false;
    // Finds the first cell with water and the first without; the test needs one of each from the
    // session's map.
    for (uint32_t i = 0; i < parser->m_cells.size(); ++i) {
        if (parser->m_cells[i].m_water && !haveWet) wet = i, haveWet = true;
        if (!parser->m_cells[i].m_water && !haveDry) dry = i, haveDry = true;
    }
    ASSERT_TRUE(haveWet && haveDry);
    const float cell = parser->CellSize();
    const uint32_t columns = parser->GridColumns();
    for (uint32_t i : {wet, dry})
        Place((float(i % columns) + 0.5f) * cell + parser->m_gridOrigin[0],
              (float(i / columns) + 0.5f) * cell + parser->m_gridOrigin[2]);
    Visible({uint16_t(wet), uint16_t(dry)});
    parser->DrawCellObjects();
    // The flags come in the order the visible cells were listed: the wet cell first, then the dry
    // one.
    EXPECT_EQ((std::vector<int32_t>{1, 0}), counting->water);
}

TEST_F(ModelDrawing, AMeshSkipsTrianglesThatIndexPastItsVertices)
{
    YAlphaVertex vertices[3] = {};
    vertices[1].x = 1.0f, vertices[2].y = 1.0f;
    // The second triangle names vertex 7 of a three-vertex mesh and is skipped; only the first one
    // is drawn.
    const int16_t indices[6] = {0, 1, 2, 0, 2, 7};
    YPrimitiveMesh mesh;
    mesh.m_triangleCount = 2;
    mesh.m_vertices = vertices;
    mesh.m_indices = indices;
    mesh.m_vertexCount = 3;
    YRenderInstance& r = Quads(glass);
    r.m_subKind = 4;
    r.m_geometry = &mesh;
    Draw(r);
    // The counter shows that only the one valid triangle is keyed.
    EXPECT_EQ(1, Count(YD3D6Parser::kAlphaRecordCount)) << "translucent: a keyed triangle each";
    parser->ResetFrameCounters();
    r.m_textureIndex = opaque;
    Draw(r);
    ASSERT_EQ(1, Count(YD3D6Parser::kOpaqueRecordCount));
    EXPECT_EQ(YOpaqueRecord::kMesh, parser->OpaqueRecords()[0].m_kind);
    Record();
    parser->DrawOpaqueRecords();
    // The opaque mesh record sends only the valid triangle: three vertices and three indices in
    // one indexed call.
    EXPECT_EQ((std::vector<std::string>{"DrawIndexedPrimitiveVB 4 3 3"}), recorder->Only("DrawIndexedPrimitiveVB"));
}

TEST_F(ModelDrawing, OpaqueQuadsAndLinesReachTheDevice)
{
    float segments[8] = {0, 0, 0, 1, 5, 0, 0, 1};
    YRenderInstance& lines = Quads(opaque);
    lines.m_subKind = 3;
    // A line set of sub-kind 3 with two four-float points goes through one non-indexed
    // DrawPrimitive call.
    lines.m_geometry = segments;
    Draw(lines);
    float points[8] = {0, 0, 0, 1, 9, 0, 0, 1};
    YRenderInstance& quads = Quads(opaque);
    quads.m_elementCount = 2;
    quads.m_geometry = points;
    Draw(quads);
    Record();
    parser->DrawOpaqueRecords();
    EXPECT_EQ(1u, recorder->Count("DrawPrimitive 2"));
    // Two quad points make eight vertices and twelve indices, four and six per quad, in one
    // indexed call.
    EXPECT_EQ((std::vector<std::string>{"DrawIndexedPrimitiveVB 4 8 12"}), recorder->Only("DrawIndexedPrimitiveVB"));
}

// An actor drawn by its texture index: the record its render step builds
// is a one-point primitive set, a quad of the actor's scale turned towards
// the camera, that reaches the device.
TEST_F(ModelDrawing, ASpriteActorIsAQuadFacingTheCameraAtItsScale)
{
    // The camera actor is the world's view actor, and the sprite's render step takes the viewpoint
    // from it.
    YActorWorld world;
    YActor* camera = new YActor;
    world.AddActor(camera);
    world.SetViewActor(camera);
    const YVector at(10.0f, 4.0f, -6.0f);
    const struct {
        const char* name;
        YVector camera;
        float scale;
        bool translucent;
    } rows[] = {
        {"from the south", YVector(10.0f, 4.0f, -60.0f), 13.5f, false},
        {"from the east", YVector(70.0f, 4.0f, -6.0f), 15.0f, false},
        {"from the north-west", YVector(-20.0f, 4.0f, 24.0f), 2.0f, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        parser->ResetFrameCounters();
        camera->m_position = row.camera;
        camera->m_angles = YVector(0.0f, 0.0f, 0.0f);
        // The stamp is bumped with each move, together with the new position.
        camera->m_transformStamp++;
        YSpriteActor sprite(0);
        sprite.m_world = &world;
        sprite.m_position = at;
        sprite.m_scale = row.scale;
        sprite.m_modelIndex = row.translucent ? glass : opaque;
        sprite.m_flagsA &= ~YActor::FlagPitchToSlope;  // as entering the world leaves it
        YRenderInstance* record = sprite.BuildRenderInstance();
        ASSERT_NE(nullptr, record);
        Draw(*record);
        const YAlphaVertex* v = nullptr;
        if (row.translucent) {
            ASSERT_EQ(1, Count(YD3D6Parser::kAlphaRecordCount));
            EXPECT_EQ(0, Count(YD3D6Parser::kOpaqueRecordCount));
            v = parser->AlphaVertices();
        } else {
            ASSERT_EQ(1, Count(YD3D6Parser::kOpaqueRecordCount));
            const YOpaqueRecord& r = parser->OpaqueRecords()[0];
            EXPECT_EQ(YOpaqueRecord::kQuads, r.m_kind);
            EXPECT_EQ(opaque, r.m_texture);
            EXPECT_EQ(4, r.m_vertexCount);
            v = parser->AlphaVertices() + r.m_index;
        }
        // Centred on the actor in render units, edge twice its scale.
        float centre[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i) centre[0] += v[i].x / 4, centre[1] += v[i].y / 4, centre[2] += v[i].z / 4;
        // Render units are sixteen world units: the actor at (10, 4, -6) is centred at (160, 64,
        // -96).
        EXPECT_NEAR(at.x * 16.0f, centre[0], 1e-2f);
        EXPECT_NEAR(at.y * 16.0f, centre[1], 1e-2f);
        EXPECT_NEAR(at.z * 16.0f, centre[2], 1e-2f);
        const float e1[3] = {v[1].x - v[0].x, v[1].y - v[0].y, v[1].z - v[0].z};
        const float e2[3] = {v[2].x - v[0].x, v[2].y - v[0].y, v[2].z - v[0].z};
        // Both edges from vertex 0 measure twice the scale, so a scale of 13.5 gives an edge of
        // 27.
        EXPECT_NEAR(2.0f * row.scale, std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]), 1e-2f);
        EXPECT_NEAR(2.0f * row.scale, std::sqrt(e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]), 1e-2f);
        // Its face is square to the line from the camera.
        float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        YVector look = at - row.camera;
        look.Normalize();
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        ASSERT_GT(length, 0.0f);
        EXPECT_NEAR(1.0f, std::fabs((n[0] * look.x + n[1] * look.y + n[2] * look.z) / length), 1e-3f);
        if (!row.translucent) {
            Record();
            parser->DrawOpaqueRecords();
            // One opaque sprite quad is one indexed call for four vertices and six indices.
            EXPECT_EQ((std::vector<std::string>{"DrawIndexedPrimitiveVB 4 4 6"}), recorder->Only("DrawIndexedPrimitiveVB"));
        }
    }
    // The view actor is detached before the world is cleared.
    world.SetViewActor(nullptr);
    world.Clear();
}

// More models than a frame's lists hold: those beyond are left out, and
// "Debug.log" says so once, not once a model or a frame, until the lists
// are sized anew.
TEST_F(ModelDrawing, ModelsBeyondTheFramesListsAreSaidOnceInTheDebugLog)
{
    // The scratch folder is entered so that Debug.log is written there and read back by this test.
    ScratchFolder folder(ScratchFolder::Enter);
    // Each model takes three transformed vertices and one group record:
    // the smaller list ends first.
    const uint32_t vertexModels = parser->TransformedCapacity() / 3;
    const uint32_t groups = std::min<uint32_t>(parser->ModelGroupCapacity(), 0x10000u);
    // For a capacity of 3000 vertices and 800 group records, 1000 models fit by vertices but only
    // 800 by groups, so 800 are drawn and the group message is expected.
    const uint32_t fits = std::min(vertexModels, groups);
    const std::string said = groups < vertexModels
                                 ? "The frame's model group records are full (" + std::to_string(groups) + ")"
                                 : "The frame's transformed vertices are full (" +
                                       std::to_string(parser->TransformedCapacity()) + ")";
    for (int frame = 0; frame < 2; ++frame) {
        parser->ResetFrameCounters();
        YRenderInstance& r = Model(opaque);
        // Fifty draws past the vertex limit in each of two frames; the count still stops at the
        // models that fit.
        for (uint32_t i = 0; i < vertexModels + 50; ++i) Draw(r);
        EXPECT_EQ(int32_t(fits), Count(YD3D6Parser::kOpaqueRecordCount));
    }
    const std::string log = folder.Read("Debug.log");
    EXPECT_NE(std::string::npos, log.find(said + ": models beyond them are not drawn")) << log;
    // find and rfind agree only when the message appears once, over both frames.
    EXPECT_EQ(log.find("The frame's"), log.rfind("The frame's")) << "said once: " << log;
    // Lists sized anew (a new session, another view distance): said again.
    MapSession(8);
    parser->ResetFrameCounters();
    YRenderInstance& r = Model(opaque);
    for (uint32_t i = 0; i < vertexModels + 1; ++i) Draw(r);
    const std::string again = folder.Read("Debug.log");
    EXPECT_NE(again.find(said), again.rfind(said));
}
