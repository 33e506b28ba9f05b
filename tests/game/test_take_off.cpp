// Taking off as a newcomer does, with the keys of the sample "config.cfg":
// full throttle, then Down (nose up) held until the wheels leave the
// ground. Every plane, from every player start and from restart spots all
// over every sample map, at the tests' 20 ms steps and at the long steps of
// a busy machine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "PlaneFlightFixture.h"
#include "engine/YGameConfig.h"
#include "foundation/YDataCollection.h"
#include "game/YClientPhysics.h"

namespace {

// Seconds from the throttle to a plane that flies, at most.
const float kTakeOffBound = 10.0f;
// Flying: off the ground, not crashing, and this high above the terrain.
const float kAirborne = 1.0f;

// The verb a key is bound to in the sample settings, by the verb list's id.
int SampleKeyVerb(const char* key)
{
    std::ifstream file(RCV_DATA_DIR "/config.cfg");
    YDataCollection verbs;
    YGameConfig::RegisterControlVerbs(&verbs);
    const std::string wanted = std::string("bind ") + key + " \"";
    for (std::string line; std::getline(file, line);) {
        if (line.compare(0, wanted.size(), wanted) != 0) continue;
        const size_t end = line.find('"', wanted.size());
        if (end == std::string::npos) return -1;
        return verbs.IndexOf(line.substr(wanted.size(), end - wanted.size()).c_str());
    }
    return -1;
}

class TakeOff : public PlaneFlight {
protected:
    struct Spot {
        YVector at;
        float yaw;
        std::string name;
    };
    // The map's player starts.
    std::vector<Spot> Starts()
    {
        std::vector<Spot> spots;
        for (int16_t i = 0; i < s_parser->GetMapRecordCount(); ++i) {
            const auto* record = static_cast<const YMapVT3Model_Output*>(s_parser->GetMapRecord(i));
            if (!record || record->m_name.Find("PlayerStart") < 0) continue;
            spots.push_back({YVector(record->m_x, 0.0f, record->m_z), record->m_yaw * 57.29578f,
                             std::string(record->m_name)});
        }
        return spots;
    }
    // The spot and heading the restart gives a plane come down there.
    Spot RestartSpot(float fx, float fz)
    {
        const YVector down(Size() * fx, 0.0f, Size() * fz);
        // Flown from the first start: its transmitter, and the spot of last resort.
        const Spot start = Starts().front();
        Place(down, 0.0f);
        m_plane->m_startPosition = start.at;
        m_plane->m_startPosition.y = m_world.TerrainHeightAt(start.at.x, start.at.z) + 2.0f;
        m_plane->m_startAngles = YVector(0.0f, WrapAngle360(start.yaw), 0.0f);
        m_plane->Restart();
        char name[64];
        snprintf(name, sizeof name, "restart from %.0f %.0f", down.x, down.z);
        return {m_plane->m_position, m_plane->m_angles.y, name};
    }
    // Seconds until the plane flies, from rest at the spot; -1 when it did
    // not within the bound (or crashed first).
    float FlyOff(const Spot& spot, int throttle, int noseUp, std::string& why)
    {
        Place(spot.at, spot.yaw);
        m_plane->m_startPosition = spot.at;
        m_plane->m_startPosition.y = Ground() + 2.0f;
        // Settled on its wheels; a spot in the edge's dead band loses the
        // signal at once and restarts further in, as the game does.
        for (int i = 0; i < static_cast<int>(8.0f / m_step) && (i * m_step < 0.5f || !m_plane->IsOnGround() ||
                                                                m_plane->m_crashState != YPlane::CrashNone);
             ++i)
            Tick();
        if (!m_plane->IsOnGround() || m_plane->m_crashState != YPlane::CrashNone) {
            why = "not standing on its wheels";
            return -1.0f;
        }
        const uint32_t from = m_engine->m_gameClock;
        Verb(throttle, 1);
        Verb(throttle, 3);
        Hold({noseUp});
        while (m_engine->m_gameClock - from <= static_cast<uint32_t>(kTakeOffBound * 1000.0f)) {
            Tick();
            if (m_plane->m_crashState != YPlane::CrashNone) {
                char text[128];
                snprintf(text, sizeof text, "crash state %d at %.1f m above the ground, %.1f m/s, angles %.1f %.1f %.1f",
                         m_plane->m_crashState, Height(), m_plane->GetSpeed(), m_plane->m_angles.x, m_plane->m_angles.y,
                         m_plane->m_angles.z);
                why = text;
                Hold({});
                return -1.0f;
            }
            if (!m_plane->IsOnGround() && Height() >= kAirborne) {
                Hold({});
                return (m_engine->m_gameClock - from) * 0.001f;
            }
        }
        char text[128];
        snprintf(text, sizeof text, "%s, %.1f m above the ground, %.2f m/s at %.1f %.1f angles %.2f %.1f %.2f from %.1f %.1f", m_plane->IsOnGround() ? "on the ground" : "aloft",
                 Height(), m_plane->GetSpeed(), m_plane->m_position.x, m_plane->m_position.z, m_plane->m_angles.x, m_plane->m_angles.y, m_plane->m_angles.z, spot.at.x, spot.at.z);
        why = text;
        Hold({});
        return -1.0f;
    }
};

}  // namespace

TEST_F(TakeOff, EveryPlaneFromEveryStartAndRestartSpot)
{
    const int throttle = SampleKeyVerb("4");
    const int noseUp = SampleKeyVerb("down");
    ASSERT_EQ(throttle, 17) << "4: throttle high";
    ASSERT_EQ(noseUp, 11) << "Down: nose up";
    const char* const maps[] = {"Meadow", "Ridge", "Flat", "Tiny", "Ramp"};
    const char* const planes[] = {"biplane", "corsair_plane", "f15plane", "p40plane", "sigcap231plane"};
    // Where planes come down, as fractions of the map: the restart moves
    // them to a clear spot inside the edges.
    const float downs[][2] = {{0.5f, 0.5f}, {0.05f, 0.05f}, {0.95f, 0.05f}, {0.05f, 0.95f}, {0.95f, 0.95f}};
    const float steps[] = {0.02f, 0.1f, 0.15f, 0.2f};
    float slowest[4] = {};
    for (const char* map : maps) {
        for (const char* key : planes) {
            SCOPED_TRACE(std::string(map) + " " + key);
            Start(map, key);
            srand(11);
            std::vector<Spot> spots = Starts();
            ASSERT_FALSE(spots.empty());
            for (const auto& down : downs) spots.push_back(RestartSpot(down[0], down[1]));
            TearDown();
            for (const Spot& spot : spots) {
                for (int s = 0; s < 4; ++s) {
                    // A fresh plane each time, as a round or a restart gives it.
                    Start(map, key);
                    m_step = steps[s];
                    std::string why;
                    const float seconds = FlyOff(spot, throttle, noseUp, why);
                    EXPECT_GE(seconds, 0.0f) << spot.name << " at " << steps[s] << " s steps: " << why;
                    slowest[s] = std::max(slowest[s], seconds);
                    m_step = kStep;
                    TearDown();
                }
            }
        }
    }
    for (int s = 0; s < 4; ++s) printf("[ take-off ] %.2f s steps: airborne within %.2f s\n", steps[s], slowest[s]);
}
