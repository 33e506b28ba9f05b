// Planes that shoot and drop on a sample map: the session's passes
// (mechanical with the collision sweep, then think, then the purge) run
// with a fixed step, and the sounds, splats and voice-over events the
// projectiles ask for are recorded.
#pragma once

#include <string>
#include <vector>

#include "game/ModeActorsFixture.h"
#include "game/PlaneFlightFixture.h"
#include "assets3d/YSMHandle.h"
#include "game/YBB.h"
#include "game/YBomb.h"
#include "foundation/YDataCollection.h"
#include "world/YGameServer.h"
#include "world/YThinkUpdater.h"

class SplatCommands : public RecordingCommands {
public:
    void AddSplat(const YVector& position, const char* texture, float angle, float scale) override
    {
        m_splats.push_back({position, texture});
        YGameCommands::AddSplat(position, texture, angle, scale);
    }
    struct Splat {
        YVector position;
        std::string texture;
    };
    std::vector<Splat> m_splats;
};

class Projectiles : public PlaneFlight {
protected:
    static constexpr float kFrame = 0.02f;

    void Begin(const char* map = "Meadow")
    {
        Start(map);
        e = m_engine;
        m_saved = {e->m_gameCommands, e->m_voiceOvers, e->m_rules, e->m_opponentPlane, e->m_gameServer,
                   e->m_localClient ? e->m_localClient->m_plane : nullptr, e->m_settings ? e->m_settings->GetInt("game_holes") : 0};
        e->m_gameCommands = &m_commands;
        e->m_voiceOvers = &m_voices;
        e->m_rules = &m_rules;
        e->m_gameServer = &m_server;
        e->m_opponentPlane = nullptr;
        if (e->m_localClient) e->m_localClient->m_plane = m_plane;
        m_plane->m_ammo = 100;
        m_plane->m_balloons = 100;
        srand(4242);
    }
    void TearDown() override
    {
        if (m_started) {
            m_world.Clear();
            e->m_gameCommands = m_saved.commands;
            e->m_voiceOvers = m_saved.voices;
            e->m_rules = m_saved.rules;
            e->m_opponentPlane = m_saved.opponent;
            e->m_gameServer = m_saved.server;
            if (e->m_localClient) e->m_localClient->m_plane = m_saved.local;
            if (e->m_settings) e->m_settings->SetInt("game_holes", m_saved.holes);
        }
        PlaneFlight::TearDown();
    }
    // One frame of the session's passes.
    void Frame(float step = kFrame)
    {
        e->m_frameTime = step;
        e->m_gameClock += static_cast<uint32_t>(step * 1000.0f + 0.5f);
        m_mechanical.Update(&m_world, step);
        m_think.Update(&m_world, step);
        m_world.PurgeDestroyed();
    }
    void Frames(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) Frame();
    }
    // A plane held still where it is put (no flight step moves it).
    static void Freeze(YPlane* plane) { plane->m_flagsA |= YActor::FlagNoMech | YActor::FlagNoUpdates; }
    // In level flight at the height above the ground, frozen.
    void Put(YPlane* plane, const YVector& at, float yaw, float height)
    {
        YVector position = at;
        position.y = m_world.TerrainHeightAt(at.x, at.z) + height;
        plane->m_position = plane->m_previousPosition = position;
        plane->m_angles = YVector(0.0f, yaw, 0.0f);
        plane->m_velocity = YVector();
        plane->m_flagsB &= ~YActor::FlagOnGround;
        m_world.PlaceActor(plane, &position);
        plane->BuildRenderInstance();
        Freeze(plane);
    }
    // Flying at 15 m/s toward the face of a standing target (its rings face
    // along z), low enough that a bomb released now strikes it.
    void Approach(YPlane* plane, const YVector& target)
    {
        Put(plane, target - YVector(0.0f, 0.0f, 6.7f), 0.0f, 0.0f);
        YVector position = plane->m_position;
        position.y = target.y + 5.0f;
        plane->m_position = plane->m_previousPosition = position;
        m_world.MoveActor(plane, position);
        plane->m_velocity = YVector(0.0f, 0.0f, 15.0f);
    }
    // The map's placed model of the name (its centre, metres).
    bool MapModel(const char* name, YVector& position)
    {
        for (int16_t i = 0; i < s_parser->GetMapRecordCount(); ++i) {
            const auto* record = static_cast<const YMapVT3Model_Output*>(s_parser->GetMapRecord(i));
            if (!record || record->m_name.Find(name) < 0) continue;
            position = YVector(record->m_x, 0.0f, record->m_z);
            return true;
        }
        return false;
    }
    YPlane* Bot()
    {
        YPlane* bot = new YPlane("p40plane");
        bot->m_botFlown = 1;
        m_world.AddActor(bot);
        e->m_opponentPlane = bot;
        return bot;
    }
    // The projectiles of the world.
    template <class T>
    std::vector<T*> All()
    {
        std::vector<T*> found;
        for (int i = 0; i <= m_world.GetHighestIndex(); ++i)
            if (T* p = dynamic_cast<T*>(m_world.GetActor(i))) found.push_back(p);
        return found;
    }
    // Open ground well inside the map near the first player start.
    YVector Open()
    {
        YVector at;
        float yaw = 0.0f;
        EXPECT_TRUE(PlayerStart(at, yaw));
        return at;
    }
    int SoundsNamed(const char* name) const
    {
        int found = 0;
        for (const auto& sound : m_commands.m_sounds) found += sound.name == name;
        return found;
    }
    int Events(int event) const
    {
        int n = 0;
        for (int e2 : m_voices.m_events) n += e2 == event;
        return n;
    }

    YGameObjects* e = nullptr;
    SplatCommands m_commands;
    RecordingVoiceOvers m_voices;
    YGameRules m_rules;
    YGameServer m_server;
    YThinkUpdater m_think;

private:
    struct {
        YGameCommands* commands;
        YVoiceOvers* voices;
        YGameRules* rules;
        YPlane* opponent;
        YGameServer* server;
        YPlane* local;
        int holes;
    } m_saved = {};
};
