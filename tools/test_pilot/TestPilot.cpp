#include "TestPilot.h"

#include <algorithm>
#include <cmath>

#include "game/YPlane.h"

namespace {
const float kDegrees = 57.29578f;
// The plane's roll angle while it banks to the right (turning right).
const float kRightBankSign = -1.0f;
// Keys are let go within this many degrees of the bank or pitch wanted.
const float kBankBand = 4.0f;
const float kPitchBand = 2.0f;
const float kAimPitchBand = 1.0f;  // pointing the nose
// Seconds the bank and pitch go on changing after a key is let go: a held
// bank key's deflection recentres within a frame or two, whatever the frame
// time, and the roll stops with it.
const float kBankCoast = 0.05f;
const float kPitchCoast = 0.4f;
// On the wheels the nose comes up once the plane rolls and has stopped
// gaining speed (metres a second, metres a second each second).
const float kRolling = 0.5f;
const float kStillGaining = 0.05f;
// Just off the wheels, pointing the nose at a goal far off (which points
// it barely up), it climbs at least this steeply (degrees) till it is
// `clearance` over the ground.
const float kClimbOut = 20.0f;
// Metres over the ground below which it does not bank.
const float kWingsLevelHeight = 1.5f;
// Banked this steeply the nose keys swing the heading more than the pitch:
// nose up tightens the turn, nose down would undo it. It pulls while the
// heading, swinging on as it does, would still be this many degrees off,
// and while the nose is within this much of level (the bank turns the
// plane only near level).
const float kSteepBank = 60.0f;
const float kPullError = 10.0f;
const float kPullPitch = 20.0f;
const float kTurnCoast = 0.3f;  // seconds the heading swings on after the pull

float Clamp(float v, float limit) { return std::max(-limit, std::min(limit, v)); }
}  // namespace

float TestPilot::Distance2D(const YVector& a, const YVector& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

float TestPilot::Bearing(const YPlane& plane, const YVector& goal)
{
    const YVector to = goal - plane.m_position;
    const float want = std::atan2(to.x, to.z) * kDegrees;
    return FoldAngle180(want - plane.m_angles.y);
}

float TestPilot::Reach(const YPlane& plane, const YVector& point)
{
    const YVector nose = YVector(0.0f, plane.m_angles.y, 0.0f).FromAngles();
    const YVector d = point - plane.m_position;
    const float flat = std::hypot(d.x, d.z);
    const float ahead = flat > 0.0f ? (d.x * nose.x + d.z * nose.z) / flat : 1.0f;
    const float off = std::sqrt(std::max(0.0f, 1.0f - ahead * ahead));
    const bool inside = flat < 2.0f * kTurnRadius * off;
    return d.Length() * (2.0f - ahead) + (inside ? kComeRound : 0.0f);
}

TestPilot::Keys TestPilot::Steer(const YPlane& plane, const YVector& goal, float ground, uint32_t clock,
                                 float clearance)
{
    Keys keys;
    const float bank = FoldAngle180(plane.m_angles.z);
    const float pitch = FoldAngle180(plane.m_angles.x);
    const float dt = clock > m_lastClock && clock - m_lastClock < 1000 ? (clock - m_lastClock) * 0.001f : 0.0f;
    const float bankRate = dt > 0.0f ? FoldAngle180(bank - m_lastBank) / dt : 0.0f;
    const float pitchRate = dt > 0.0f ? FoldAngle180(pitch - m_lastPitch) / dt : 0.0f;
    const float headingRate = dt > 0.0f ? FoldAngle180(plane.m_angles.y - m_lastHeading) / dt : 0.0f;
    m_lastBank = bank;
    m_lastPitch = pitch;
    m_lastHeading = plane.m_angles.y;
    m_lastClock = clock;

    // Heading: a right turn wants a right bank, the more the further off;
    // a goal missed close by is left behind and flown at again.
    float error = Bearing(plane, goal);
    const float distance = Distance2D(plane.m_position, goal);
    // How fast the line to the goal swings round, smoothed over a few passes.
    const float sight = std::atan2(goal.x - plane.m_position.x, goal.z - plane.m_position.z) * kDegrees;
    if (dt > 0.0f) m_sightRate = m_sightRate * 0.7f + 0.3f * FoldAngle180(sight - m_lastSight) / dt;
    m_lastSight = sight;
    if (distance < m_turnRoom && std::fabs(error) > 75.0f) m_goingAround = true;
    if (m_goingAround && (distance > m_goAround || std::fabs(error) < 30.0f)) m_goingAround = false;
    if (m_goingAround) error = 0.0f;
    if (plane.IsOnGround() || plane.m_position.y < ground + kWingsLevelHeight) {
        // On the wheels it runs straight: a plane turning on the ground
        // leans, and a leaning plane does not lift off. Just off the ground
        // the wings stay level too: a banked plane puts its lower wheel
        // back on the ground, leaning.
    } else {
        // Where the bank settles once the keys are let go: the stick
        // recentres over a few frames, and the bank follows it till then.
        const float turn = m_pointNose ? m_sightRate * m_bankPerTurnRate : 0.0f;
        const float bankWanted = Clamp(error * m_bankPerDegree + turn, m_maxBank) * kRightBankSign;
        const float coming = bank + bankRate * kBankCoast;
        if (coming < bankWanted - kBankBand) (kRightBankSign > 0 ? keys.right : keys.left) = true;
        else if (coming > bankWanted + kBankBand) (kRightBankSign > 0 ? keys.left : keys.right) = true;
    }
    // Height: climb or sink toward the goal, never below the clearance.
    const float height = std::max(goal.y, ground + clearance);
    if (plane.IsOnGround()) m_climbingOut = true;
    else if (plane.m_position.y > ground + clearance) m_climbingOut = false;
    float pitchWanted =
        Clamp(m_pointNose ? std::atan2(height - plane.m_position.y, std::max(distance, 1.0f)) * kDegrees
                          : (height - plane.m_position.y) * m_pitchPerMetre,
              m_maxPitch);
    if (m_climbingOut && m_pointNose) pitchWanted = std::max(pitchWanted, kClimbOut);
    const float comingPitch = pitch + pitchRate * kPitchCoast;
    const float band = m_pointNose ? kAimPitchBand : kPitchBand;
    const float speed = plane.GetSpeed();
    const bool gaining = speed > m_lastSpeed + kStillGaining * dt;
    m_lastSpeed = speed;
    // Banked steeply toward the goal, the pitch keys turn.
    const float towardGoal = bank * kRightBankSign * (error < 0.0f ? -1.0f : 1.0f);
    const bool steep = m_pullInTurns && !plane.IsOnGround() && towardGoal > kSteepBank;
    if (steep) {
        const float coming = std::fabs(error - headingRate * kTurnCoast);
        const bool swingingOn = (error - headingRate * kTurnCoast) * error > 0.0f;
        keys.noseUp = swingingOn && coming > kPullError && std::fabs(pitch) < kPullPitch;
    } else if (plane.IsOnGround()) {
        // Full throttle first; once it rolls as fast as it will, the nose
        // up lifts it off.
        keys.noseUp = speed > kRolling && !gaining;
    } else if (comingPitch < pitchWanted - band) {
        keys.noseUp = true;
    } else if (comingPitch > pitchWanted + band) {
        keys.noseDown = true;
    }
    return keys;
}
