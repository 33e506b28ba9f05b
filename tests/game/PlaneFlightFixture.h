// A plane flown with a fixed step on a sample map: the think step of the
// plane, the verbs of the held keys, then the mechanical pass with the
// collision pass as the world's move callback, as the session runs them.
#pragma once

#include <cstring>
#include <set>
#include <string>

#include "game/YActorCollision.h"
#include "game/YClientInfo.h"
#include "game/YControlVerbs.h"
#include "game/YPlane.h"
#include "renderer/YMapVT3Model_Output.h"
#include "world/SampleMapWorld.h"
#include "world/YMechanicalUpdater.h"

class PlaneFlight : public SampleMapWorld {
public:
    enum { VerbRight = 8, VerbLeft = 9, VerbUp = 10, VerbDown = 11, ThrottleOff = 14, ThrottleHigh = 17 };
    static constexpr float kStep = 0.016f;

    static void TearDownTestSuite()
    {
        SampleMapWorld::TearDownTestSuite();
        s_map.clear();
    }
    // The map of a row; loaded again only when it changes.
    static void UseMap(const char* name)
    {
        if (s_map == name) return;
        SampleMapWorld::TearDownTestSuite();
        Load(name);
        s_map = name;
    }
    void SetUp() override {}
    // A second start in one test puts back the engine's state of the first
    // before it saves it again.
    void Start(const char* map, const char* key = "p40plane")
    {
        if (m_started) TearDown();
        UseMap(map);
        SampleMapWorld::SetUp();
        m_savedCatalog = m_engine->m_catalog;
        m_engine->m_catalog = s_catalog;
        m_savedClock = m_engine->m_gameClock;
        m_engine->m_gameClock = 100000;
        m_world.SetMoveCallback(CollideActorParts);
        m_plane = new YPlane(key);
        m_plane->m_autoLevel = m_plane->m_autoPitch = 0;
        m_world.AddActor(m_plane);
        m_world.SetViewActor(m_plane);
        // The pilot takes the plane as the session gives it a round's plane.
        m_record.TakePlane(m_plane);
        m_started = true;
    }
    void TearDown() override
    {
        if (!m_started) return;
        m_started = false;
        m_world.SetMoveCallback(nullptr);
        m_engine->m_catalog = m_savedCatalog;
        m_engine->m_gameClock = m_savedClock;
        SampleMapWorld::TearDown();
    }
    // The first player start of the map, on the ground.
    bool PlayerStart(YVector& position, float& yaw)
    {
        for (int16_t i = 0; i < s_parser->GetMapRecordCount(); ++i) {
            const auto* record = static_cast<const YMapVT3Model_Output*>(s_parser->GetMapRecord(i));
            if (!record || record->m_name.Find("PlayerStart01") < 0) continue;
            position = YVector(record->m_x, 0.0f, record->m_z);
            yaw = record->m_yaw * 57.29578f;
            return true;
        }
        return false;
    }
    // Puts the plane at rest on the ground there, or in level flight at the
    // height above the ground and the speed.
    void Place(const YVector& at, float yaw, float height = 0.0f, float speed = 0.0f)
    {
        YVector position = at;
        position.y = m_world.TerrainHeightAt(at.x, at.z) + (height > 0.0f ? height : 0.3f);
        m_plane->m_position = m_plane->m_previousPosition = position;
        m_plane->m_angles = YVector(0.0f, WrapAngle360(yaw), 0.0f);
        m_plane->m_forward = m_plane->m_angles.FromAngles();
        m_plane->m_up = YVector(0.0f, 1.0f, 0.0f);
        m_plane->m_groundYaw = FoldAngle180(yaw);
        m_plane->m_velocity = m_plane->m_forward * speed;
        if (height > 0.0f) m_plane->m_flagsB &= ~YActor::FlagOnGround;
        m_world.PlaceActor(m_plane, &position);
    }
    void Throttle(int command) { m_plane->OnCommand(command, "", 1); }
    // The plane in level flight at 30 m, 20 m/s, at full throttle beside the
    // first start; the point 15 m ahead.
    YVector FlyNearStart()
    {
        YVector at;
        float yaw = 0.0f;
        EXPECT_TRUE(PlayerStart(at, yaw));
        // Placed again: out of the grid cell the last flight left it in.
        m_world.UnplaceActor(m_plane);
        Place(at + YVector(40.0f, 0.0f, 40.0f), 45.0f, 30.0f, 20.0f);
        Throttle(ThrottleHigh);
        return m_plane->m_position + m_plane->m_forward * 15.0f;
    }
    // Holds the verbs (pressed on the first frame) and releases the others.
    void Hold(std::set<int> verbs)
    {
        for (int verb : m_held)
            if (!verbs.count(verb)) Verb(verb, 3);
        for (int verb : verbs) m_phase[verb] = m_held.count(verb) ? 2 : 1;
        m_held = verbs;
    }
    // A verb as the game commands run it: the control table, else the
    // plane's own commands (throttle, view, fire, ...).
    void Verb(int verb, int phase)
    {
        if (!DispatchControlVerb(verb, m_engine->m_gameClock, m_step, &m_record, "", phase))
            m_plane->OnCommand(verb, "", phase);
    }
    // One step of m_step seconds.
    void Tick()
    {
        m_engine->m_frameTime = m_step;
        m_engine->m_gameClock += static_cast<uint32_t>(m_step * 1000.0f + 0.5f);
        m_plane->Update(m_step);
        for (int verb : m_held) {
            Verb(verb, m_phase[verb]);
            m_phase[verb] = 2;
        }
        m_mechanical.Update(&m_world, m_step);
    }
    void Run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / m_step + 0.5f); ++i) Tick();
    }
    // A point and heading with the ground rising at least `rise` metres
    // within 25 m ahead; false when the map has none.
    bool FindSlope(float rise, YVector& at, float& yaw)
    {
        for (float x = 100.0f; x < m_world.MapWidth() - 100.0f; x += 16.0f)
            for (float z = 100.0f; z < m_world.MapHeight() - 100.0f; z += 16.0f)
                for (float y = 0.0f; y < 360.0f; y += 45.0f) {
                    const YVector d = YVector(0.0f, y, 0.0f).FromAngles();
                    const float here = m_world.TerrainHeightAt(x, z);
                    if (m_world.TerrainHeightAt(x + d.x * 25.0f, z + d.z * 25.0f) - here >= rise) {
                        at = YVector(x, here, z);
                        yaw = y;
                        return true;
                    }
                }
        return false;
    }
    // The terrain under the plane, and the plane's height above it.
    float Ground() { return m_world.TerrainHeightAt(m_plane->m_position.x, m_plane->m_position.z); }
    float Height() { return m_plane->m_position.y - Ground(); }

    static std::string s_map;
    YPlane* m_plane = nullptr;
    float m_step = kStep;  // the frame step
    YClientInfo m_record;
    YMechanicalUpdater m_mechanical;
    std::set<int> m_held;
    int m_phase[128] = {};
    YCatalog* m_savedCatalog = nullptr;
    uint32_t m_savedClock = 0;
    bool m_started = false;
};
