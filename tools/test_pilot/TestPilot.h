// A test pilot: flies the player's plane as a player at the keyboard does.
// Each pass it looks at the plane (where it is, its heading, bank and pitch,
// as the screen shows them) and at the point it wants to reach, and says
// which of the bound flying keys it holds: bank left or right, nose up or
// down. It never touches the plane itself.
#pragma once

#include <cstdint>

#include "foundation/YVector.h"

class YPlane;

class TestPilot {
public:
    struct Keys {
        bool left = false, right = false;  // bank
        bool noseUp = false, noseDown = false;
    };
    // The keys held this pass to fly toward goal, keeping at least
    // `clearance` metres over the ground below the plane (`ground`); `clock`
    // is the game time in milliseconds: the bank and pitch a moment ago
    // tell how fast they change.
    Keys Steer(const YPlane& plane, const YVector& goal, float ground, uint32_t clock, float clearance = 4.0f);

    // Heading error to the goal in degrees (-180..180), positive when the
    // goal lies to the right.
    static float Bearing(const YPlane& plane, const YVector& goal);
    static float Distance2D(const YVector& a, const YVector& b);
    // Metres flown to reach a point: one behind takes a turn first, and
    // one inside the circle the plane turns on is flown past and come
    // round to again.
    static float Reach(const YPlane& plane, const YVector& point);
    static constexpr float kTurnRadius = 22.0f;  // metres, banked steeply at full throttle
    static constexpr float kComeRound = 150.0f;  // metres flown on and back to a point inside the turn

    // How hard it banks: degrees of bank a degree of heading error, and the
    // steepest bank it flies.
    float m_bankPerDegree = 2.0f;
    float m_maxBank = 80.0f;
    // Degrees of pitch a metre of height to gain or lose, and the steepest.
    float m_pitchPerMetre = 2.0f;
    float m_maxPitch = 20.0f;
    // Pointing the nose at the goal (to shoot at it), not levelling off at
    // its height: the pitch wanted is the goal's angle above the horizon.
    bool m_pointNose = false;
    // Degrees of bank a degree a second of turn: pointing at a goal that
    // crosses the nose, the pilot banks to turn as fast as it crosses.
    float m_bankPerTurnRate = 4.0f;
    // Pulling the nose up in a steep bank to turn tighter, as a racing
    // player does; the nose keys then serve the turn alone.
    bool m_pullInTurns = false;

    // Too close and too far off to turn onto the goal, it flies on till
    // this far away and comes round again.
    // 0 when the goal moves along a line of approach and must not be left.
    float m_turnRoom = 45.0f;
    float m_goAround = 90.0f;

private:
    bool m_goingAround = false, m_climbingOut = false;
    float m_lastBank = 0.0f, m_lastPitch = 0.0f, m_lastSpeed = 0.0f, m_lastSight = 0.0f, m_sightRate = 0.0f;
    float m_lastHeading = 0.0f;
    uint32_t m_lastClock = 0;
};
