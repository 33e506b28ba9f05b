// The engine object with a session of its own on the sample data: the
// catalog, a renderer without a device, fresh worlds, settings and
// population lists, the clock held by hand. Everything is put back after.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "engine/YEngineCallbacks.h"
#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "foundation/YCatalog.h"
#include "game/YClientInfo.h"
#include "game/YPlane.h"
#include "renderer/YD3D6Parser.h"
#include "tools/YCatalogText.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"
#include "world/YGameRules.h"
#include "world/YGameServer.h"
#include "world/YGameSession.h"

#if defined(RCV_DATA_DIR)
// Each test runs against the engine singleton with its own parser, two actor worlds, session and
// config swapped in. SetUp records every engine field it overwrites in m_saved, and TearDown
// writes them back, so no test leaves state behind for the next one or for other suites. The class
// exists only when RCV_DATA_DIR is defined.
class SessionFixture : public ::testing::Test {
protected:
    // The manual clock is set to this value in every SetUp, so each test begins at the same time.
    static constexpr DWORD kClockStart = 60000;
    // Resource classes are registered before the catalog is constructed. The one catalog is then
    // shared by every test of the suite rather than reopened for each.
    static void SetUpTestSuite()
    {
        YCatalogText::RegisterResourceClasses();
        s_catalog = new YCatalog(RCV_DATA_DIR "/RC Volaro.cat");
        s_catalog->GetSearchDirectories().Add(RCV_DATA_DIR);
    }
    // The engine points at this catalog only between SetUp and TearDown, and TearDown puts the
    // earlier catalog back, so the engine no longer refers to it by the time it is deleted.
    static void TearDownTestSuite()
    {
        delete s_catalog;
        s_catalog = nullptr;
    }

    void SetUp() override
    {
        e = YGameObjects::Instance();
        m_saved.catalog = e->m_catalog;
        m_saved.renderer = e->m_renderer;
        m_saved.world = e->m_world;
        m_saved.world2 = e->m_world2;
        m_saved.session = e->m_session;
        m_saved.config = e->m_gameConfig;
        m_saved.manager = e->m_interfaceMgr;
        m_saved.commands = e->m_gameCommands;
        m_saved.map = e->m_sessionDesc.m_mapPath;
        m_saved.dataDir = e->m_dataDir;
        m_saved.seconds = e->m_roundSeconds;
        // From here on the engine's fields point at the suite's catalog and at the fixture's own
        // members, which live exactly as long as the test.
        e->m_catalog = s_catalog;
        m_parser.SetWorldScale(YActorWorld::kRenderScale);
        m_parser.SetObjectTest(ObjectTest);
        e->m_renderer = &m_parser;
        e->m_world = &m_world;
        e->m_world2 = &m_world2;
        e->m_session = &m_session;
        e->m_gameConfig = &m_config;
        e->m_interfaceMgr = nullptr;
        e->m_dataDir = RCV_DATA_DIR;
        m_config.m_gameType = "balloon";
        m_config.m_plane = "biplane";
        // Called once the fixture's worlds and config are installed; TearDown calls it again
        // before the worlds are cleared.
        e->CreatePopulationLists();
        e->m_gameClock = 0;
        e->m_frameCount = 0;
        e->m_frameTime = 0.0f;
        // The clock from a fixed start, not from how long the program took
        // to get here: a round repeats on any machine.
        platform::Clock::SetManual(true);
        platform::Clock::Set(kClockStart);
        platform::Seed::Fix(7);
    }

    void TearDown() override
    {
        // Only a session that has left the None state is ended; one never initialised is left
        // alone.
        if (m_session.m_state != YGameSession::None) m_session.Action(YGameSession::ActionEnd);
        m_parser.EndSession(0);
        e->m_localClient->Reset();
        e->m_opponentPlane = nullptr;
        e->m_directionArrow = nullptr;
        // The rules object is deleted and nulled here, so the next test starts with none, whatever
        // the session created.
        delete e->m_rules;
        e->m_rules = nullptr;
        e->CreatePopulationLists();
        // The worlds are cleared while they are still the engine's worlds, before the saved
        // pointers go back.
        m_world.Clear();
        m_world2.Clear();
        e->m_catalog = m_saved.catalog;
        e->m_renderer = m_saved.renderer;
        e->m_world = m_saved.world;
        e->m_world2 = m_saved.world2;
        e->m_session = m_saved.session;
        e->m_gameConfig = m_saved.config;
        e->m_interfaceMgr = m_saved.manager;
        e->m_gameCommands = m_saved.commands;
        e->m_sessionDesc.m_mapPath = m_saved.map;
        e->m_dataDir = m_saved.dataDir;
        e->m_roundSeconds = m_saved.seconds;
        // The clock and frame time are zeroed rather than restored from saved values.
        e->m_gameClock = 0;
        e->m_frameTime = 0.0f;
        // Both the manual clock and the fixed seed are undone, so code outside the fixture sees
        // the normal clock again.
        platform::Clock::SetManual(false);
        platform::Seed::Release();
    }

    // For example, MapPath("meadow") yields RCV_DATA_DIR followed by "/maps/meadow.zon".
    static std::string MapPath(const char* name) { return std::string(RCV_DATA_DIR "/maps/") + name + ".zon"; }

    // INIT then BEGIN on the sample map; true when the round plays.
    bool Start(const char* map)
    {
        e->m_sessionDesc.m_mapPath = MapPath(map).c_str();
        // A failed INIT returns false without trying BEGIN. Success needs BEGIN to answer exactly
        // 1 and the session to be in Playing.
        if (!m_session.Action(YGameSession::ActionInit)) return false;
        return m_session.Action(YGameSession::ActionBegin) == 1 && m_session.m_state == YGameSession::Playing;
    }

    // Null when the local client has no plane.
    YPlane* LocalPlane() const { return e->m_localClient->m_plane; }
    // The map's player start nearest the local plane, along the ground (from
    // 0); -1 with no plane or server.
    int PlayerStart() const
    {
        const YPlane* player = LocalPlane();
        const YGameServer* server = e->m_gameServer;
        if (!player || !server) return -1;
        int nearest = -1, index = 0;
        float best = 1e9f;
        // Distance is measured in x and z only, and the strict comparison keeps the earlier start
        // on a tie. With the plane at the origin, a start at (0, 50, 0) counts as 0 away and beats
        // one at (3, 0, 4), which is 5 away. With an empty start list the result stays -1.
        for (POSITION at = server->m_starts.GetHeadPosition(); at; ++index) {
            const YVector d = server->m_starts.GetNext(at)->m_position - player->m_position;
            const float along = std::sqrt(d.x * d.x + d.z * d.z);
            if (along < best) best = along, nearest = index;
        }
        return nearest;
    }
    // SetUp never replaces the engine's command object, but TearDown restores it, so a test that
    // swaps it gets the original back; this hands the test that original.
    YGameCommands* SavedCommands() const { return m_saved.commands; }

    // Null outside a running suite.
    static YCatalog* s_catalog;
    YGameObjects* e = nullptr;
    YD3D6Parser m_parser;
    YActorWorld m_world;
    YActorWorld m_world2;
    YGameSession m_session;
    YGameConfig m_config;

private:
    // Zero-initialised, then filled by SetUp before anything is overwritten.
    struct {
        YCatalog* catalog;
        YParser* renderer;
        YActorWorld* world;
        YActorWorld* world2;
        YGameSession* session;
        YGameConfig* config;
        YInterfaceMgr* manager;
        YGameCommands* commands;
        YString map;
        YString dataDir;
        int32_t seconds;
    } m_saved = {};
};
#endif
