// The shadow pool's tick over frames on a stepped clock: who keeps, who
// gets and who loses a shadow, attached models, and the emitted triangles.
#include <gtest/gtest.h>

#include <memory>

#include "FrameFixture.h"
#include "assets3d/YD3D6Lock.h"
#include "assets3d/YSMHandle.h"
#include "platform/win32.h"

namespace {
// Casting is counted, not done: each cast leaves two triangles.
class CastCountingParser : public YD3D6Parser {
public:
    // Stands in for the real cast. It records the entry number, the work texture and the attached
    // list. It then replaces the entry's geometry with two triangles over six vertices, gives the
    // caster that entry as its slot and empties the attached list.
    void CastShadow(YD3D6ShadowCaster& caster, const float*, YD3D6ShadowWorkTexture* work, YD3D6ShadowEntry& entry,
                    int32_t number) override
    {
        // All three records are taken before the entry or caster is changed, so attachedAtCast
        // holds the list exactly as UpdateShadows built it.
        casts.push_back(number);
        works.push_back(work);
        attachedAtCast.push_back(caster.m_attached);
        // The old geometry is released first, so a recast entry never keeps a previous cast's
        // vertices alongside the new ones.
        FreeShadowGeometry(entry);
        entry.triangleCount = 2;
        entry.vertices.assign(6, YD3D6ShadowEntry::Vertex());
        entry.triangles.assign(2, YD3D6ShadowEntry::Triangle());
        for (int i = 0; i < 6; ++i) {
            // Vertex x is number * 10 + i, so entry 1's vertex 4 sits at x = 14; the
            // emitted-triangle test relies on this to tell entries and vertices apart.
            entry.vertices[size_t(i)].position[0] = float(number * 10 + i);
            entry.vertices[size_t(i)].normal[1] = 1.0f;
        }
        for (uint16_t t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k) {
                // Triangle t uses vertices 3t to 3t + 2, so triangle 1 reads vertices 3, 4 and 5.
                entry.triangles[t].v[k] = uint16_t(t * 3 + k);
                // Corner k gets u = 0.1k and v = 0.2k; the emitted vertices are checked against
                // these.
                entry.triangles[t].uv[2 * k] = 0.1f * float(k);
                entry.triangles[t].uv[2 * k + 1] = 0.2f * float(k);
            }
        // The slot is the entry number itself, which is why the tests expect each handle's
        // m_shadowSlot to equal its entry index.
        SetCasterShadowSlot(caster, int16_t(number));
        caster.m_attached.clear();
    }
    std::vector<int32_t> casts;
    std::vector<YD3D6ShadowWorkTexture*> works;
    std::vector<std::vector<int16_t>> attachedAtCast;
};

class ShadowTick : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The parser owns the counting parser through reset; counting is a second, non-owning
        // pointer used only to read what was recorded.
        parser.reset(counting = new CastCountingParser);
        parser->AttachDisplay(&m_display);
        ASSERT_EQ(1, MakeDevice());
        MapSession(8);
        // A manual clock starting at 5000 makes every shadow age an exact sum of the Advance
        // steps.
        platform::Clock::SetManual(true);
        platform::Clock::Set(5000);
        // Entries are in three size classes with exclusive ends: 0 to 7 are 64, 8 to 23 are 32 and
        // 24 to 55 are 16. Work texture k has the size of class k.
        const int sizes[3] = {64, 32, 16}, ends[3] = {8, 24, 56};
        if (parser->m_shadowCasters.size() != 80) parser->m_shadowCasters.assign(80, YD3D6ShadowCaster());
        ASSERT_EQ(2, parser->GetSessionMode());
        parser->m_shadowSlots.assign(56, YD3D6ShadowEntry());
        parser->m_workSlots.assign(3, YD3D6ShadowWorkTexture());
        for (int i = 0, k = 0; i < 56; ++i) {
            // k moves on at i = 8 and i = 24; ends[2] = 56 is never reached inside the loop, so k
            // stays below 3.
            if (i == ends[k]) ++k;
            YD3D6ShadowEntry& e = parser->m_shadowSlots[size_t(i)];
            // Texture 200 + i lets an emitted record name the entry it came from: entry 1 gives
            // texture 201.
            e.texture = 200 + i, e.lock = &lock, e.size = sizes[k], e.sizeClass = k;
        }
        for (int k = 0; k < 3; ++k) {
            parser->m_workSlots[size_t(k)].texture = 100 + k;
            parser->m_workSlots[size_t(k)].lock = &lock;
            parser->m_workSlots[size_t(k)].size = sizes[k];
        }
        for (auto& h : handles) h.reset(new YSMHandle);
    }
    void TearDown() override
    {
        // The clock is put back on automatic so later tests do not inherit the stepped time.
        platform::Clock::SetManual(false);
        FrameTest::TearDown();
    }
    // The model pass's casters of one frame: n records, kind k.
    void Casters(int n, int16_t kind)
    {
        for (int i = 0; i < n; ++i) {
            YD3D6ShadowCaster& c = parser->m_shadowCasters[size_t(i)];
            // Record i always points at handle i and draw item i; vectors[0][0] = i shows which
            // record's data reached an entry.
            c.m_model = handles[size_t(i)].get();
            c.m_kind = kind;
            c.m_drawItem = &items[i];
            c.m_childCount = 0;
            c.m_children = nullptr;
            c.m_vectors[0][0] = float(i);
        }
        // Frame overwrites this count with casterCount, so tests must also set casterCount.
        parser->m_shadowCasterCount = n;
    }
    void Frame()
    {
        // Counters are reset before each tick, so OpaqueCount reports only this frame's shadow
        // triangles.
        parser->ResetFrameCounters();
        parser->m_shadowCasterCount = casterCount;
        parser->UpdateShadows();
    }
    int32_t OpaqueCount() const { return parser->m_frameCounters[YD3D6Parser::kOpaqueRecordCount]; }
    CastCountingParser* counting = nullptr;
    YD3D6Lock lock;
    std::unique_ptr<YSMHandle> handles[80];
    YRenderInstance items[80];
    int casterCount = 0;
};
}  // namespace

TEST_F(ShadowTick, WithNoCastersEveryEntryIsReleased)
{
    // Entries 0, 9 and 40 fall in each of the three size classes.
    for (int i : {0, 9, 40}) {
        YD3D6ShadowEntry& e = parser->m_shadowSlots[size_t(i)];
        e.state = YD3D6ShadowEntry::kInUse;
        e.triangleCount = 1;
        e.vertices.resize(3);
        e.triangles.resize(1);
    }
    Frame();
    for (const YD3D6ShadowEntry& e : parser->m_shadowSlots) {
        EXPECT_EQ(YD3D6ShadowEntry::kFree, e.state);
        EXPECT_EQ(0, e.triangleCount);
        EXPECT_TRUE(e.vertices.empty());
    }
    EXPECT_EQ(0, OpaqueCount());
    EXPECT_TRUE(counting->casts.empty());
}

TEST_F(ShadowTick, AKindOneCasterKeepsItsEntryAndIsRecastAboutEveryHundredMilliseconds)
{
    Casters(1, 1);
    casterCount = 1;
    std::vector<DWORD> castTimes;
    for (int frame = 0; frame < 50; ++frame) {
        const size_t before = counting->casts.size();
        Frame();
        // The clock is read before Advance, so castTimes holds the frame times at which a recast
        // happened.
        if (counting->casts.size() > before) castTimes.push_back(platform::Clock::Now());
        EXPECT_EQ(0, handles[0]->m_shadowSlot);
        EXPECT_EQ(YD3D6ShadowEntry::kInUse, parser->m_shadowSlots[0].state);
        platform::Clock::Advance(20);
    }
    for (int32_t entry : counting->casts) EXPECT_EQ(0, entry);
    // Frames 20 ms apart: a shadow lives while its age is at most 100 ms.
    ASSERT_EQ(9u, castTimes.size());
    for (size_t i = 1; i < castTimes.size(); ++i) EXPECT_EQ(120u, castTimes[i] - castTimes[i - 1]);
}

TEST_F(ShadowTick, AKindZeroCasterIsRecastWheneverTheClockMoved)
{
    Casters(1, 0);
    casterCount = 1;
    // The first frame casts even with a zero step because the caster has no shadow yet. A 1 ms
    // step is enough to recast a kind-zero caster.
    const DWORD steps[5] = {0, 20, 0, 0, 1};
    const bool cast[5] = {true, true, false, false, true};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        platform::Clock::Advance(steps[i]);
        const size_t before = counting->casts.size();
        Frame();
        EXPECT_EQ(cast[i], counting->casts.size() > before);
        // Two triangles are emitted on every frame, whether or not a recast happened, since the
        // entry keeps its geometry.
        EXPECT_EQ(2, OpaqueCount()) << "two triangles a frame";
    }
}

TEST_F(ShadowTick, BeyondTheFiftySixthCasterNoneGetsAShadowAndEarlyOnesTakeLargeTextures)
{
    // There are 57 casters for 56 entries. Casters take entries in record order, so the first 8
    // get 64-wide textures and class-0 work, and the 57th is left at -1. The count is 56 * 2 = 112
    // triangles.
    Casters(57, 1);
    casterCount = 57;
    Frame();
    ASSERT_EQ(56u, counting->casts.size());
    for (int i = 0; i < 56; ++i) {
        EXPECT_EQ(i, counting->casts[size_t(i)]);
        EXPECT_EQ(i, handles[size_t(i)]->m_shadowSlot);
        EXPECT_EQ(i, parser->m_shadowCasters[size_t(i)].m_entry);
        const int size = i < 8 ? 64 : i < 24 ? 32 : 16;
        EXPECT_EQ(size, parser->m_shadowCasters[size_t(i)].m_textureWidth) << i;
        EXPECT_EQ(&parser->m_workSlots[size_t(i < 8 ? 0 : i < 24 ? 1 : 2)], counting->works[size_t(i)]);
        EXPECT_EQ(float(i), parser->m_shadowSlots[size_t(i)].vectors[0][0]);
    }
    EXPECT_EQ(-1, handles[56]->m_shadowSlot);
    EXPECT_EQ(112, OpaqueCount());
}

TEST_F(ShadowTick, AnAttachedModelGetsMinusTwoAndEmitsNothing)
{
    Casters(3, 1);
    casterCount = 3;
    // items[2] is record 2's draw item, so record 2's model counts as attached to caster 0.
    // items[70] matches no record and shows up as -1 in the attached list.
    YRenderInstance* children[2] = {&items[2], &items[70]};  // the second has no record
    parser->m_shadowCasters[0].m_children = children;
    parser->m_shadowCasters[0].m_childCount = 2;
    Frame();
    EXPECT_EQ((std::vector<int32_t>{0, 1}), counting->casts);
    ASSERT_EQ(2u, counting->attachedAtCast.size());
    EXPECT_EQ((std::vector<int16_t>{2, -1}), counting->attachedAtCast[0]);
    EXPECT_EQ(-2, handles[2]->m_shadowSlot);
    EXPECT_EQ(-2, parser->m_shadowCasters[2].m_entry);
    EXPECT_EQ(4, OpaqueCount());  // two casters, two triangles each
    platform::Clock::Advance(20);
    // Twenty milliseconds later nothing is recast and the attached model stays at -2.
    Frame();
    EXPECT_EQ(-2, handles[2]->m_shadowSlot);
    EXPECT_EQ(2u, counting->casts.size());
}

TEST_F(ShadowTick, AClassWhoseWorkTextureFailedHandsOutNothing)
{
    // With class 0's work texture failed, the three casters would all fall in class 0 (entries 0
    // to 7). None is moved to a smaller class.
    parser->m_workSlots[0].lock = nullptr;
    parser->m_workSlots[0].texture = -1;
    Casters(3, 1);
    casterCount = 3;
    Frame();
    EXPECT_TRUE(counting->casts.empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(-1, handles[size_t(i)]->m_shadowSlot);
    EXPECT_EQ(0, OpaqueCount());
}

TEST_F(ShadowTick, EntriesWhoseTextureFailedArePassedBy)
{
    parser->m_shadowSlots[0].texture = -1;
    parser->m_shadowSlots[0].lock = nullptr;
    Casters(2, 1);
    casterCount = 2;
    Frame();
    // Entry 0 is skipped, so the two casters take entries 1 and 2.
    EXPECT_EQ((std::vector<int32_t>{1, 2}), counting->casts);
}

TEST_F(ShadowTick, ClearFlaggedShadowsFreesTheEntriesInUse)
{
    YD3D6ShadowEntry& used = parser->m_shadowSlots[3];
    used.state = YD3D6ShadowEntry::kInUse;
    used.triangleCount = 1;
    used.vertices.resize(3);
    used.triangles.resize(1);
    YD3D6ShadowEntry& stale = parser->m_shadowSlots[4];
    stale.state = YD3D6ShadowEntry::kStale;
    parser->ClearFlaggedShadows();
    EXPECT_EQ(YD3D6ShadowEntry::kFree, used.state);
    EXPECT_EQ(0, used.triangleCount);
    EXPECT_TRUE(used.triangles.empty());
    // Only kInUse entries are freed; a kStale entry keeps its state across both calls.
    EXPECT_EQ(YD3D6ShadowEntry::kStale, stale.state);
    parser->ClearFlaggedShadows();  // nothing in use: nothing happens
    EXPECT_EQ(YD3D6ShadowEntry::kStale, stale.state);
}

TEST_F(ShadowTick, TheEmittedTrianglesAreReadyVerticesKeyedByTheEntrysTexture)
{
    Casters(2, 1);
    casterCount = 2;
    Frame();
    ASSERT_EQ(4, OpaqueCount());
    for (int r = 0; r < 4; ++r) {
        const YOpaqueRecord& record = parser->OpaqueRecords()[r];
        EXPECT_EQ(YOpaqueRecord::kShadow, record.m_kind);
        // Records 0 and 1 are entry 0's two triangles (texture 200); records 2 and 3 are entry 1's
        // (texture 201).
        EXPECT_EQ(r < 2 ? 200 : 201, record.m_texture);
        EXPECT_EQ(3, record.m_vertexCount);
        const YAlphaVertex* v = parser->AlphaVertices() + record.m_index;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(0xFFFFFFFFu, v[k].diffuse);
            // Record r, corner k maps to the fake vertex (r / 2) * 10 + (r % 2) * 3 + k. For
            // example, r = 3, k = 2 gives 10 + 3 + 2 = 15, which is entry 1's vertex 5.
            EXPECT_FLOAT_EQ(float((r / 2) * 10 + (r % 2) * 3 + k), v[k].x);
            EXPECT_FLOAT_EQ(1.0f, v[k].ny);
            EXPECT_FLOAT_EQ(0.1f * float(k), v[k].u0);
            EXPECT_FLOAT_EQ(v[k].u0, v[k].u1);
            EXPECT_FLOAT_EQ(v[k].v0, v[k].v1);
        }
    }
}

TEST_F(ShadowTick, ShadowTrianglesDrawAfterTheGroundWithFogOff)
{
    parser->m_fogOn = 1;
    Casters(1, 1);
    casterCount = 1;
    Frame();
    ASSERT_EQ(2, OpaqueCount());
    // A ground polygon under a lower texture index, listed after the shadow.
    YCellPolygon ground;
    ground.m_shape = YCellPolygon::kTriangle;
    ground.m_corners.resize(3);
    ground.m_planes.resize(1);
    ground.m_layerTextures = {5};
    ground.m_layerCoords = {std::vector<float>(6, 0.5f)};
    ground.m_layerAlpha = {std::vector<uint8_t>(3, 255)};
    // Texture 5 is below the shadow's 200, and the ground is added after the shadow, so the sort
    // alone must bring it first.
    YOpaqueRecord* g = parser->AddOpaqueRecord(5, 3, YOpaqueRecord::kTerrain, 0);
    ASSERT_NE(nullptr, g);
    g->m_polygon = &ground;
    parser->SortOpaqueRecords();
    EXPECT_EQ(YOpaqueRecord::kTerrain, parser->OpaqueRecords()[0].m_kind);
    EXPECT_EQ(YOpaqueRecord::kShadow, parser->OpaqueRecords()[1].m_kind);
    Record();
    parser->ForgetCachedStates();
    parser->DrawOpaqueRecords();
    const std::vector<std::string> draws = recorder->Only("DrawIndexedPrimitiveVB");
    ASSERT_EQ(2u, draws.size());
    // In the shadow's draw, 4 is a triangle list, with 6 vertices and 6 indices for the two
    // triangles.
    EXPECT_EQ("DrawIndexedPrimitiveVB 4 6 6", draws[1]);
    // 28 is the fog-enable state. Fog is switched off for the shadows and back on after them.
    const std::vector<std::string> fog = recorder->Only("SetRenderState 28 ");
    ASSERT_EQ(2u, fog.size());
    EXPECT_EQ("SetRenderState 28 0", fog[0]);
    EXPECT_EQ("SetRenderState 28 1", fog[1]);
}

TEST_F(ShadowTick, AHandleBackAfterFramesUnseenDoesNotTakeAnotherCastersEntry)
{
    Casters(3, 1);
    casterCount = 2;
    Frame();
    ASSERT_EQ(1, handles[1]->m_shadowSlot);
    // Caster 1 is not drawn: its entry goes free.
    casterCount = 1;
    platform::Clock::Advance(20);
    Frame();
    EXPECT_EQ(YD3D6ShadowEntry::kFree, parser->m_shadowSlots[1].state);
    // A new model in record 1 takes that entry.
    casterCount = 2;
    parser->m_shadowCasters[1].m_model = handles[2].get();
    platform::Clock::Advance(20);
    Frame();
    ASSERT_EQ(1, handles[2]->m_shadowSlot);
    // The old handle comes back in record 2, still naming entry 1.
    casterCount = 3;
    // Handle 1 still names entry 1, which now belongs to handle 2. The tick must give it a fresh
    // cast into another entry (2 here) instead of taking entry 1 back.
    parser->m_shadowCasters[2].m_model = handles[1].get();
    platform::Clock::Advance(20);
    const size_t before = counting->casts.size();
    Frame();
    EXPECT_EQ(YD3D6ShadowEntry::kInUse, parser->m_shadowSlots[1].state);
    EXPECT_EQ(1, handles[2]->m_shadowSlot) << "the new model keeps its shadow";
    EXPECT_EQ(2, parser->m_shadowSlots[1].triangleCount);
    EXPECT_EQ(before + 1, counting->casts.size()) << "the returning handle is cast afresh";
    EXPECT_EQ(2, handles[1]->m_shadowSlot);
}
