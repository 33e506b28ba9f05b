// The display set-up: full screen at the depth of "gfx_bitdepth" with the
// 32 -> 16 fall-back, an 8-bit desktop forcing full screen, the interface
// manager told before and after each change, and the frame step's branches
// for a lost display; the engine object's game-state record.
#include "engine/DisplayFixture.h"

#include <string>
#include <vector>

#include "ScopedForce.h"
#include "engine/FixedFont.h"
#include "foundation/YCatalog.h"
#include "foundation/YCatalogItem.h"
#include "foundation/YConfigData.h"
#include "foundation/YGraphicsData.h"
#include "foundation/YResource.h"
#include "graphics2d/YDXSurface.h"
#include "gui/YDC.h"
#include "gui/YEditBox.h"
#include "gui/YInterfaceMgr.h"
#include "platform/backend/Backend.h"

namespace {

// Writes "r" before and "c" after a display change, each with whether the
// display was up at that moment, and "s" for a restore after a loss.
class RecordingInterface : public YInterfaceMgr {
public:
    // Reads the graphics object at the moment of each call, so the log records whether the display
    // was up before and after each change.
    explicit RecordingInterface(YGraphics* graphics) : YInterfaceMgr(nullptr), m_graphics(graphics) {}
    BOOL ReleaseSurfaces() override
    {
        // "+" only when the display is started and a back buffer exists; anything less logs "r-".
        m_log += m_graphics->m_started && m_graphics->m_back ? "r+" : "r-";
        return YInterfaceMgr::ReleaseSurfaces();
    }
    BOOL RestoreSurfaces(YDXDraw* display) override
    {
        // "c?" marks a restore handed some display other than the one under test.
        m_log += display == m_graphics ? (m_graphics->m_started ? "c+" : "c-") : "c?";
        return YInterfaceMgr::RestoreSurfaces(display);
    }
    YGraphics* m_graphics;
    std::string m_log;
};

// Draws an edit box into each frame, as a layout of it would.
class EditInterface : public YInterfaceMgr {
public:
    EditInterface() : YInterfaceMgr(nullptr)
    {
        RECT r = {10, 10, 200, 30};
        m_box.Create(0, &r, nullptr, 1);
    }
    int Draw(YDC* dc) override
    {
        // Both the context and the surface it points at are kept now, because the same context
        // object is reused and pointed elsewhere once the frame ends.
        m_contexts.push_back(dc);
        m_surfaces.push_back(dc ? dc->GetSurface() : nullptr);
        m_box.Draw(dc);
        return YInterfaceMgr::Draw(dc);
    }
    YEditBox m_box;
    std::vector<YDC*> m_contexts;
    std::vector<YDXSurface*> m_surfaces;
};

// Counts restores after a loss.
class RestoreCounter : public YResource {
public:
    // m_restores counts restores after a loss, while m_creations counts fresh starts of the
    // display, so the tests can tell the two paths apart.
    BOOL Restore(YDXDraw*) override
    {
        ++m_restores;
        return TRUE;
    }
    BOOL CreateSurfaces(YDXDraw*) override
    {
        ++m_creations;
        return TRUE;
    }
    int m_restores = 0;
    int m_creations = 0;
};

// A font that lives in memory only: loading it through the catalog reads nothing.
class MemoryFont : public FixedFont {
public:
    MemoryFont() : FixedFont(6, 10) {}
    // Both loaders return TRUE without reading anything, so the catalog accepts the font without
    // files on disk.
    BOOL LoadFromDirectories(CStringArray*, DWORD_PTR) override { return TRUE; }
    BOOL LoadFromPath(const CString&, DWORD_PTR) override { return TRUE; }
    BOOL CreateSurfaces(YDXDraw*) override { return TRUE; }
};

class DisplaySetup : public StartedDisplay {
protected:
    void SetUp() override
    {
        StartedDisplay::SetUp();
        // The config data may be absent; in that case the ASSERT ends the set-up before the saves
        // below would dereference null.
        m_graphicsData = m_engine->m_configData ? m_engine->m_configData->m_graphics : nullptr;
        ASSERT_NE(m_graphicsData, nullptr);
        m_savedDepth = m_graphicsData->m_bitDepth;
        m_savedInterface = m_engine->m_interfaceMgr;
    }
    void TearDown() override
    {
        // Undo the forced results and restore the interface manager and depth, then restart
        // windowed, so the next test begins with a running windowed display.
        platform::DDrawSetCooperativeResult(DD_OK);
        unsetenv("RCV_FORCE");
        m_engine->m_interfaceMgr = m_savedInterface;
        m_graphicsData->m_bitDepth = m_savedDepth;
        m_graphics->SetFullScreenFlag(0);
        m_graphics->StartDisplay();
        StartedDisplay::TearDown();
    }
    DWORD DisplayBits()
    {
        // GetDisplayMode needs a zeroed descriptor with dwSize filled in. DisplayBits returns 0
        // when there is no DirectDraw object or the query fails.
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        if (!m_graphics->GetDirectDraw() || m_graphics->GetDirectDraw()->GetDisplayMode(&desc) != DD_OK) return 0;
        return desc.ddpfPixelFormat.dwRGBBitCount;
    }

    YGraphicsData* m_graphicsData = nullptr;
    int m_savedDepth = 16;
    YInterfaceMgr* m_savedInterface = nullptr;
};

}  // namespace

TEST_F(DisplaySetup, FullScreenTakesTheSettingsDepthAndFallsBackFrom32To16Only)
{
    struct Case {
        int depth;
        const char* force;
        int started;
        DWORD bits;
    } cases[] = {
        {32, "", 1, 32},
        {24, "", 1, 24},
        {16, "", 1, 16},
        {32, "no32", 1, 16},  // the one fall-back
        {24, "no24", 0, 0},   // no fall-back from 24
        {32, "no32,only24", 0, 0},
    };
    for (const Case& c : cases) {
        ScopedForce force(c.force);
        m_graphicsData->m_bitDepth = c.depth;
        m_graphics->SetFullScreenFlag(1);
        EXPECT_EQ(m_graphics->StartDisplay(), c.started) << c.depth << " " << c.force;
        EXPECT_EQ(m_graphics->m_started, c.started) << c.depth << " " << c.force;
        if (c.started) {
            EXPECT_EQ(DisplayBits(), c.bits) << c.depth << " " << c.force;
            // The mode argument stays 16 and the back buffer 640 wide whatever depth the screen
            // ends up at.
            EXPECT_EQ(m_graphics->m_modeArgument, 16);
            ASSERT_NE(m_graphics->m_back, nullptr);
            EXPECT_EQ(m_graphics->m_back->GetWidth(), 640u);
            EXPECT_EQ(m_engine->m_borderless, 1);
        } else {
            // A failed start must leave no primary surface and no renderer behind.
            EXPECT_EQ(m_graphics->m_primary, nullptr);
            EXPECT_EQ(m_engine->m_renderer, nullptr);
        }
    }
}

TEST_F(DisplaySetup, AnEightBitDesktopForcesFullScreen)
{
    // A forced 8-bit desktop makes a windowed request start full screen at 16 bits.
    ScopedForce force("bpp8");
    m_graphicsData->m_bitDepth = 16;
    m_graphics->SetFullScreenFlag(0);
    ASSERT_EQ(m_graphics->StartDisplay(), 1);
    EXPECT_EQ(m_graphics->m_fullScreen, 1);
    EXPECT_EQ(m_graphics->m_modeArgument, 16);
    EXPECT_EQ(DisplayBits(), 16u);
}

TEST_F(DisplaySetup, TheInterfaceManagerIsToldBeforeAndAfterEachChange)
{
    RecordingInterface interface(m_graphics);
    m_engine->m_interfaceMgr = &interface;
    ASSERT_EQ(m_graphics->StartDisplay(), 1);
    {
        ScopedForce force("no3dsurface");  // the start fails: told after all the same
        EXPECT_EQ(m_graphics->StartDisplay(), 0);
    }
    ASSERT_EQ(m_graphics->StartDisplay(), 1);
    // Trace: the first start releases and recreates while up ("r+c+"). The forced failure releases
    // while up and is still told after, though not started ("r+c-"). The last start finds nothing
    // up and succeeds ("r-c+"). Two redraw-all requests are expected across the three starts.
    EXPECT_EQ(interface.m_log, "r+c+r+c-r-c+");
    EXPECT_EQ(interface.m_redrawAll, 2);
}

TEST_F(DisplaySetup, TheFrameContextOutlivesTheFrameForWindowsThatKeepIt)
{
    EditInterface interface;
    m_engine->m_interfaceMgr = &interface;
    ASSERT_EQ(m_graphics->RunFrame(), 1);
    ASSERT_EQ(m_graphics->RunFrame(), 1);
    ASSERT_EQ(interface.m_contexts.size(), 2u);
    // Both frames hand out the same context object, and during the first draw it targets the back
    // buffer.
    EXPECT_EQ(interface.m_contexts[0], interface.m_contexts[1]);
    EXPECT_EQ(interface.m_surfaces[0], m_graphics->m_back);
    // Between frames the context draws nowhere, and the box keeps none of it.
    EXPECT_EQ(interface.m_contexts[1]->GetSurface(), nullptr);
    EXPECT_EQ(interface.m_box.GetLastDC(), nullptr);
    // After the frames the box still takes keyboard input, so typing does not depend on the
    // frame's context.
    interface.m_box.SetFocus();
    interface.m_box.HandleMessage(WM_CHAR, 'a', 1);
    CString text;
    interface.m_box.GetName(text);
    EXPECT_STREQ(text, "a");
    m_engine->m_interfaceMgr = m_savedInterface;
}

TEST_F(DisplaySetup, AWindowedFrameSkipsWhileAnotherProgramHoldsTheDisplayAndRestartsOnAModeChange)
{
    RestoreCounter client;
    m_graphics->AddDisplayClient(&client);
    platform::Backend& backend = platform::Backend::Get();

    // Windowed and another program holds exclusive mode: the frame returns 0, the display is
    // marked lost, and nothing is presented.
    platform::DDrawSetCooperativeResult(DDERR_EXCLUSIVEMODEALREADYSET);
    unsigned long presented = backend.PresentedFrames();
    EXPECT_EQ(m_graphics->RunFrame(), 0);
    EXPECT_EQ(m_graphics->m_lost, 1);
    EXPECT_EQ(backend.PresentedFrames(), presented);

    // A mode change restarts the display instead of restoring it: one creation, no restore, and
    // frames are presented again.
    platform::DDrawSetCooperativeResult(DDERR_WRONGMODE);
    EXPECT_EQ(m_graphics->RunFrame(), 1);
    EXPECT_EQ(m_graphics->m_lost, 0);
    EXPECT_EQ(client.m_creations, 1);  // the display was started again
    EXPECT_EQ(client.m_restores, 0);
    EXPECT_GT(backend.PresentedFrames(), presented);
    m_graphics->RemoveDisplayClient(&client);
}

TEST_F(DisplaySetup, AFullScreenFrameWaitsWhileTheDisplayIsAwayAndRestoresItAfter)
{
    m_graphicsData->m_bitDepth = 16;
    m_graphics->SetFullScreenFlag(1);
    ASSERT_EQ(m_graphics->StartDisplay(), 1);
    RecordingInterface interface(m_graphics);
    m_engine->m_interfaceMgr = &interface;
    RestoreCounter client;
    m_graphics->AddDisplayClient(&client);

    // Full screen without exclusive mode: the frame returns 0 and marks the display lost, and no
    // client is restored yet.
    platform::DDrawSetCooperativeResult(DDERR_NOEXCLUSIVEMODE);
    PostMessageA(m_frame->m_hWnd, WM_NULL, 0, 0);  // something to wait for
    EXPECT_EQ(m_graphics->RunFrame(), 0);
    EXPECT_EQ(m_graphics->m_lost, 1);
    EXPECT_EQ(client.m_restores, 0);

    platform::DDrawSetCooperativeResult(DD_OK);
    // Once the display comes back with every surface lost, the frame restores each client once and
    // tells the interface only "c+", without a release first.
    platform::DDrawLoseAllSurfaces();
    EXPECT_EQ(m_graphics->RunFrame(), 1);
    EXPECT_EQ(m_graphics->m_lost, 0);
    EXPECT_EQ(client.m_restores, 1);
    EXPECT_EQ(client.m_creations, 0);
    EXPECT_EQ(interface.m_log, "c+");
    EXPECT_EQ(m_graphics->m_back->GetSurface()->IsLost(), DD_OK);

    // A mode change in full screen starts the display again.
    platform::DDrawSetCooperativeResult(DDERR_WRONGMODE);
    EXPECT_EQ(m_graphics->RunFrame(), 1);
    EXPECT_EQ(client.m_creations, 1);
    EXPECT_EQ(interface.m_log, "c+r+c+");
    m_graphics->RemoveDisplayClient(&client);
}

TEST_F(DisplaySetup, TheInterfaceFontGetsItsColour)
{
    YCatalog catalog;
    // The catalog owns the item, and the font resource is attached to it; the id, kind and name
    // are what SetFont and GetResource below look it up by.
    YCatalogItem* item = new YCatalogItem(17, "Font", "small_yellow", "", 0, "", nullptr);
    item->SetResource(new MemoryFont);
    catalog.AddItem(item);
    YCatalog* saved = m_engine->m_catalog;
    m_engine->m_catalog = &catalog;
    YFont* held = dynamic_cast<YFont*>(catalog.GetResource(17, "Font", "small_yellow", 0));
    ASSERT_NE(held, nullptr);
    // Any earlier colour is overwritten: SetFont sets the font's transparent colour itself.
    held->SetTransparentColor(0x00123456);
    m_graphics->SetFont("small_yellow");
    EXPECT_EQ(m_graphics->m_font, held);
    EXPECT_EQ(held->GetTransparentColor(), 0x00FF00FFu);
    // An empty name leaves the graphics object with no font.
    m_graphics->SetFont("");
    EXPECT_EQ(m_graphics->m_font, nullptr);
    // The font is released before the engine's own catalog is put back, since the local catalog
    // goes away with this test.
    catalog.ReleaseResource(held);
    m_engine->m_catalog = saved;
}

TEST(GameState, StartsWithEmptyScoreTextsClearFlagsAndNoScreenRequest)
{
    YGameState state;
    for (int row = 0; row < YGameState::ScoreRows; ++row) {
        EXPECT_TRUE(state.m_scoreNames[row].IsEmpty());
        EXPECT_TRUE(state.m_scoreValues[row].IsEmpty());
        EXPECT_TRUE(state.m_scorePictures[row].IsEmpty());
    }
    EXPECT_EQ(state.m_showScoresOnReturn, 0);
    EXPECT_EQ(state.m_celebration, 0);
    EXPECT_EQ(state.m_portraitFlash, 0);
    EXPECT_EQ(state.m_scoreRank, 0);
    EXPECT_EQ(state.m_screenRequest, YGameState::ScreenNone);

    // Reset clears the flash, the rank and the screen request (back to -1), but the score texts
    // are left as they are.
    state.m_portraitFlash = 1;
    state.m_screenRequest = YGameState::ScreenOpponent;
    state.m_scoreRank = 3;
    state.m_scorePictures[4] = "kept";
    state.Reset();
    EXPECT_EQ(state.m_portraitFlash, 0);
    EXPECT_EQ(state.m_scoreRank, 0);
    EXPECT_EQ(state.m_screenRequest, -1);
    EXPECT_STREQ(state.m_scorePictures[4], "kept");
}
