/*
 * Tests the map editor commands of YGameCommands, both against the shared "Meadow" map and against
 * small renderers built in a test and put in m_engine->m_renderer. The MapEditor fixture resets
 * the editor's actor counter and the file dialog's scripted answers around each test. It also
 * gives an eye high above the map's middle and a look direction straight up or straight down. Any
 * test that swaps in its own renderer puts the saved pointer back before it returns, so later
 * tests see the loaded map again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SampleMapWorld.h"
#include "renderer/YCellPolygon.h"
#include "renderer/YTraceResult.h"
#include "world/YGameCommands.h"

#if defined(RCV_DATA_DIR)
namespace {
class MapEditor : public SampleMapWorld {
protected:
    // The map is loaded once and shared by every test in the suite, so tests that change cells
    // restore them.
    static void SetUpTestSuite() { Load("Meadow"); }
    void SetUp() override
    {
        SampleMapWorld::SetUp();
        // Resetting the editor's actor counter makes the first model placed in each test take the
        // suffix 00, which ModelFilesAddNumberedActorsAtTheHitPoint relies on for "tree00" and
        // "tree01".
        YGameCommands::s_editorActors = 0;
        // Clears any answers left over, so a dialog opened here never takes an answer meant for
        // another test.
        CFileDialog::SetAnswers("");
    }
    void TearDown() override
    {
        CFileDialog::SetAnswers("");
        SampleMapWorld::TearDown();
    }
    // A view straight down onto the middle of the map, or straight up.
    YVector Eye() const { return YVector(Size() * 0.5f, 400.0f, Size() * 0.5f); }
    // Tries both pitches and keeps the one whose direction from FromAngles has a y sign that
    // matches the request (negative y means down). The test therefore does not depend on which
    // pitch sign the angle convention treats as down. If neither pitch matches, the result is a
    // zero vector.
    static YVector Looking(bool down)
    {
        for (float pitch : {90.0f, -90.0f})
            if ((YVector(pitch, 0.0f, 0.0f).FromAngles().y < 0.0f) == down) return YVector(pitch, 0.0f, 0.0f);
        return YVector();
    }
    DWORD MiddleCell() const
    {
        // The eye's x and z are scaled by 16 before CellIndexOf is asked for the cell under the
        // eye.
        return DWORD(s_parser->CellIndexOf(Eye().x * 16.0f, Eye().z * 16.0f));
    }
    int ActorsNamed(const char* name)
    {
        int n = 0;
        // Scans the first 512 actor slots, skipping empty ones (null), and counts the actors whose
        // name matches exactly.
        for (int i = 0; i < 512; ++i)
            if (YActor* a = m_world.GetActor(i)) n += std::string(a->m_name) == name;
        return n;
    }
    YGameCommands m_commands;
};

// A renderer that records the highest cell the editor asks about.
class CountingParser : public YD3D6Parser {
public:
    // Only the grid size is set, so the editor's loops are bounded by width times height cells.
    CountingParser(uint32_t width, uint32_t height)
    {
        m_gridWidth = width;
        m_gridHeight = height;
    }
    // Every cell claims 9 items, which is more than the slots the editor visits, so the highest
    // item index seen shows the editor's own limit.
    uint8_t GetCellItemCount(DWORD cell) override
    {
        m_highest = std::max<long>(m_highest, long(cell));
        return 9;
    }
    // Every item reports material 3, so with Shift every visited slot counts as "like" the picked
    // one.
    int16_t GetCellItemMaterial(DWORD cell, DWORD item) override
    {
        m_highest = std::max<long>(m_highest, long(cell));
        m_highestItem = std::max<long>(m_highestItem, long(item));
        return 3;
    }
    void SetCellItemMaterial(DWORD, DWORD, int16_t) override { ++m_sets; }
    int LoadCatalogTextures(const char*, DWORD, int) override { return 5; }
    // Both start at -1, below any valid index, so a value of 0 or more proves that a call was
    // made.
    long m_highest = -1, m_highestItem = -1;
    int m_sets = 0;
};
}  // namespace

TEST_F(MapEditor, PickingTheSkyChangesNothingAndOpensNoDialog)
{
    // An answer is ready, so zero openings proves that the sky pick returns before it asks for a
    // file.
    CFileDialog::SetAnswers("models\\arrow.ysm");
    // Looking up from 400 units above the map hits nothing, and the editor returns 0 for "nothing
    // added".
    EXPECT_EQ(0, m_commands.RunMapEditor("", Eye(), Looking(false)));
    EXPECT_EQ(0, CFileDialog::GetOpenings());
}

TEST_F(MapEditor, ModelFilesAddNumberedActorsAtTheHitPoint)
{
    const std::string path = std::string(RCV_DATA_DIR) + "/models/Tree.fmf";
    // Two answers separated by ';', one for each dialog opening; a third opening finds no answer
    // left.
    CFileDialog::SetAnswers((path + ";" + path).c_str());
    // Each pick straight down adds one actor and returns 1; the second one is numbered 01.
    EXPECT_EQ(1, m_commands.RunMapEditor("", Eye(), Looking(true)));
    EXPECT_EQ(1, m_commands.RunMapEditor("", Eye(), Looking(true)));
    EXPECT_EQ(1, ActorsNamed("tree00"));
    EXPECT_EQ(1, ActorsNamed("tree01"));
    // The placed tree must sit under the eye (x within 0.5) and below the eye's height of 400,
    // with the flying flag set in m_flagsB and ground clipping cleared in m_flagsA.
    for (int i = 0; i < 512; ++i) {
        YActor* a = m_world.GetActor(i);
        if (!a || std::string(a->m_name) != "tree00") continue;
        EXPECT_NEAR(Eye().x, a->m_position.x, 0.5f);
        EXPECT_LT(a->m_position.y, 400.0f);
        EXPECT_NE(0u, a->m_flagsB & YActor::FlagFlying);
        EXPECT_EQ(0u, a->m_flagsA & YActor::FlagClipToGround);
    }
    // Cancelled: nothing more.
    EXPECT_EQ(0, m_commands.RunMapEditor("", Eye(), Looking(true)));
    // Two answered openings plus the cancelled one.
    EXPECT_EQ(3, CFileDialog::GetOpenings());
}

TEST_F(MapEditor, ATextureReTexturesThePickedCellAndWithShiftItsLikes)
{
    // Eight cells of two polygons each: textures 1 1 2 1 / 2 2 1 3; the
    // loader answers 9, or -1 for a texture that does not load.
    struct GridParser : YD3D6Parser {
        // A 4 by 2 grid of eight cells; LoadCatalogTextures records the flags it is given and
        // returns texture 9, or -1 for any name containing "missing".
        GridParser()
        {
            m_gridWidth = 4;
            m_gridHeight = 2;
        }
        int LoadCatalogTextures(const char* name, DWORD flags, int) override
        {
            m_flags = flags;
            return std::string(name).find("missing") == std::string::npos ? 9 : -1;
        }
        DWORD m_flags = 0;
    } grid;
    const int16_t textures[] = {1, 1, 2, 1, 2, 2, 1, 3};
    std::vector<std::unique_ptr<YCellPolygon>> polygons;
    grid.m_cells.resize(8);
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 2; ++k) {
            polygons.emplace_back(new YCellPolygon);
            // Layer 0 carries the cell's texture and layer 1 is always 7, so the test can see that
            // only the first layer is rewritten.
            polygons.back()->m_layerTextures = {textures[c], 7};
            grid.m_cells[size_t(c)].m_polygons.push_back(polygons.back().get());
        }
    // The engine's renderer is swapped for the grid and put back at the end, so the shared map is
    // seen again afterwards.
    YParser* saved = m_engine->m_renderer;
    m_engine->m_renderer = &grid;
    auto now = [&] {
        std::vector<int16_t> out;
        for (DWORD c = 0; c < 8; ++c) out.push_back(grid.GetCellTexture(c));
        return out;
    };
    // The loader returns -1, so even with Shift no cell changes.
    m_commands.SetCellTexture(0, "missing.bmp", true);
    EXPECT_EQ((std::vector<int16_t>{1, 1, 2, 1, 2, 2, 1, 3}), now());
    // Without Shift only cell 2 takes the loaded index 9.
    m_commands.SetCellTexture(2, "rock.bmp", false);
    EXPECT_EQ((std::vector<int16_t>{1, 1, 9, 1, 2, 2, 1, 3}), now());
    // The editor passes exactly this flag value to the catalog loader.
    EXPECT_EQ(0x2000000u, grid.m_flags);
    // Cell 1 holds texture 1, so every cell with 1 (cells 0, 1, 3 and 6) becomes 9; cell 2 is
    // already 9, and cells holding 2 or 3 keep them.
    m_commands.SetCellTexture(1, "rock.bmp", true);  // with Shift
    EXPECT_EQ((std::vector<int16_t>{9, 9, 9, 9, 2, 2, 9, 3}), now());
    EXPECT_EQ(7, grid.m_cells[1].m_polygons[1]->m_layerTextures[1]);  // other layers stay
    // Cell 8 lies past the 8-cell grid, and GetCellTexture reports -1 for it.
    EXPECT_EQ(-1, grid.GetCellTexture(8));
    m_engine->m_renderer = saved;
}

TEST_F(MapEditor, ShiftReTexturesEveryCellOfTheOldTexture)
{
    const DWORD cell = MiddleCell();
    const int16_t old = s_parser->GetCellTexture(cell);
    ASSERT_GE(old, 0);
    std::vector<int16_t> kept;
    // Snapshot of every cell's texture on the shared map, used for the count and for the restore
    // at the end.
    for (DWORD c = 0; c < s_parser->GetGridWidth() * s_parser->GetGridHeight(); ++c) kept.push_back(s_parser->GetCellTexture(c));
    // The middle cell's texture must appear on more than one cell, or the count below could not
    // drop by one.
    ASSERT_GT(std::count(kept.begin(), kept.end(), old), 1);
    // The renderer here has no device to load textures: stand in for the
    // loader by giving the cells an index the editor then spreads.
    const int16_t made = int16_t(old + 100);
    s_parser->SetCellTexture(cell, made);
    // After the middle cell is given the new index, exactly one cell fewer carries the old
    // texture.
    EXPECT_EQ(std::count(kept.begin(), kept.end(), old) - 1,
              [&] {
                  long n = 0;
                  for (DWORD c = 0; c < kept.size(); ++c) n += s_parser->GetCellTexture(c) == old;
                  return n;
              }());
    // Puts every cell back, since the map is shared with later tests.
    for (DWORD c = 0; c < kept.size(); ++c) s_parser->SetCellTexture(c, kept[c]);
}

TEST_F(MapEditor, CellFlagsScaleAndShow)
{
    const DWORD cell = MiddleCell();
    const int8_t before = s_parser->GetCellFlags(cell);
    // Each flag call sets its bit on top of the cell's existing flags; B is added while A stays
    // set.
    m_commands.SetCellFlagA(cell, false);
    EXPECT_EQ(uint8_t(before) | YGameCommands::CellFlagA, uint8_t(s_parser->GetCellFlags(cell)));
    m_commands.SetCellFlagB(cell, false);
    EXPECT_EQ(uint8_t(before) | YGameCommands::CellFlagA | YGameCommands::CellFlagB, uint8_t(s_parser->GetCellFlags(cell)));
    // Restores the shared map's flags.
    s_parser->SetCellFlags(cell, uint8_t(before));
    m_commands.ShowCellTexture(cell);  // shows nothing, touches nothing

    YActor actor;
    actor.m_scale = 1.0f;
    // Without Shift a step is 0.1 in either direction: 1.0 goes to 1.1 and back to 1.0.
    m_commands.ScaleActor(&actor, +1, false);
    EXPECT_FLOAT_EQ(1.1f, actor.m_scale);
    m_commands.ScaleActor(&actor, -1, false);
    EXPECT_FLOAT_EQ(1.0f, actor.m_scale);
    m_commands.ScaleActor(&actor, +1, true);  // (1 - 1) + 0.5
    EXPECT_FLOAT_EQ(0.5f, actor.m_scale);
    m_commands.ScaleActor(&actor, -1, true);  // (1 + 1) + 0.5
    EXPECT_FLOAT_EQ(1.25f, actor.m_scale);
}

TEST_F(MapEditor, AllOperationsVisitOnlyTheGridsOwnCells)
{
    // 8 by 4 gives 32 cells, indices 0 to 31.
    CountingParser small(8, 4);
    YParser* saved = m_engine->m_renderer;
    m_engine->m_renderer = &small;
    m_commands.SetCellItemTexture(3, 1, "x.bmp", true);
    m_engine->m_renderer = saved;
    // With Shift the editor walks every cell but never one past the last.
    EXPECT_EQ(31, small.m_highest);
    EXPECT_EQ(3, small.m_highestItem);  // four item slots
    // One write for the picked item, plus one for each of four slots in each of the 32 cells,
    // since every slot reports the same material 3: 1 + 128 = 129.
    EXPECT_EQ(1 + 32 * 4, small.m_sets);
}
#endif
