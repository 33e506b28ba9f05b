// The player's plane flown by a test pilot through the control verbs its
// keys press (bank, nose) and the throttle command its key gives: straight
// legs across the map and back at medium throttle (a newcomer flying on),
// or skimming the grass at full throttle (where a newcomer's plane ends up
// after lifting off and pushing the nose down), or circles either way over
// a point ahead of its start at full throttle.
#pragma once

#include <cmath>
#include <cstdint>

#include "TestPilot.h"
#include "engine/YGameObjects.h"
#include "game/YClientInfo.h"
#include "game/YControlVerbs.h"
#include "game/YPlane.h"
#include "world/YActorWorld.h"
#include "world/YGameRules.h"

class PlayerFlight {
public:
    enum Kind { Straight, Circle, CircleOtherWay, StraightFull };
    PlayerFlight(YGameObjects* engine, Kind kind) : e(engine), m_kind(kind)
    {
        m_pilot.m_turnRoom = 0.0f;
        m_pilot.m_maxPitch = 15.0f;
    }
    // Each session tick, before it runs.
    void Step()
    {
        YPlane* plane = e->m_localClient ? e->m_localClient->m_plane : nullptr;
        if (!plane || !e->m_rules || !e->m_world || e->m_rules->m_state != YGameRules::StateRun) {
            LetGo();
            return;
        }
        if (!m_started) {
            m_started = true;
            m_start = plane->m_position;
            m_heading = YVector(0.0f, plane->m_angles.y, 0.0f).FromAngles();
            m_centre = m_start + m_heading * kCircleAhead;
        }
        // The throttle high to take off, again after a restart; up there the
        // straight flier cruises at medium.
        const float height = plane->m_position.y - e->m_world->TerrainHeightAt(plane->m_position.x, plane->m_position.z);
        const bool cruise = m_kind == Straight && !plane->IsOnGround() && height > kCruiseHeight;
        if (plane->m_throttle != (cruise ? kMediumLevel : 255) && e->m_gameClock >= m_throttleAt) {
            plane->OnCommand(cruise ? kThrottleMedium : kThrottleHigh, "", 1);
            m_throttleAt = e->m_gameClock + 1000;
        }
        YVector goal;
        if (m_kind == Straight || m_kind == StraightFull) {
            const YVector ends[2] = {m_start + m_heading * kLegStart, m_start + m_heading * kLegEnd};
            if (TestPilot::Distance2D(plane->m_position, ends[m_leg]) < kLegTurn) m_leg = 1 - m_leg;
            goal = ends[m_leg];
        } else {
            // A point a little further round the circle than the plane.
            const YVector from = plane->m_position - m_centre;
            const float round = std::atan2(from.x, from.z) + (m_kind == Circle ? kCircleLead : -kCircleLead);
            goal = m_centre + YVector(std::sin(round), 0.0f, std::cos(round)) * kCircleRadius;
        }
        const bool low = m_kind == StraightFull;
        goal.y = e->m_world->TerrainHeightAt(goal.x, goal.z) + (low ? kLowHeight : kHeight);
        const float ground = e->m_world->TerrainHeightAt(plane->m_position.x, plane->m_position.z);
        const TestPilot::Keys keys = m_pilot.Steer(*plane, goal, ground, e->m_gameClock, low ? kLowClearance : kClearance);
        const bool down[4] = {keys.left, keys.right, keys.noseUp, keys.noseDown};
        for (int key = 0; key < 4; ++key) Hold(key, down[key]);
    }

private:
    static constexpr float kLegStart = 100.0f, kLegEnd = 1000.0f, kLegTurn = 90.0f;  // metres from the start
    static constexpr float kCircleAhead = 120.0f, kCircleRadius = 70.0f, kCircleLead = 0.6f;  // radians
    static constexpr float kHeight = 20.0f, kClearance = 8.0f, kCruiseHeight = 10.0f;
    static constexpr float kLowHeight = 0.0f, kLowClearance = 0.0f;
    static constexpr int kThrottleMedium = 16, kMediumLevel = 175, kThrottleHigh = 17;
    // "tleft", "tright", "ldown" (nose up) and "lup" (nose down), as an
    // active verb runs them: first press, held each tick, release.
    static constexpr int kVerbs[4] = {9, 8, 11, 10};
    void Hold(int key, bool down)
    {
        if (!down && !m_held[key]) return;
        const int phase = !down ? 3 : m_held[key] ? 2 : 1;
        DispatchControlVerb(kVerbs[key], e->m_gameClock, e->m_frameTime, e->m_localClient, "", phase);
        m_held[key] = down;
    }
    void LetGo()
    {
        for (int key = 0; key < 4; ++key) Hold(key, false);
    }
    YGameObjects* e;
    Kind m_kind;
    TestPilot m_pilot;
    bool m_started = false;
    bool m_held[4] = {false, false, false, false};
    YVector m_start, m_heading, m_centre;
    int m_leg = 1;
    uint32_t m_throttleAt = 0;
};
