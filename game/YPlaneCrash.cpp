// The motion of a crashing or downed plane, state by state, the stall, and
// the restart at a clear spot that ends every crash.
#include <cmath>
#include <cstdlib>

#include "engine/YGameObjects.h"
#include "game/YClientPhysics.h"
#include "game/YPlane.h"
#include "world/YActorWorld.h"

namespace {

// Rest sets m_restEnd to the clock plus these 3000 ms, and RestEnd does nothing until the clock
// has passed it.
const uint32_t kRestMs = 3000;
const float kSpinSlowing = 5.0f;    // metres a second, each second
// The spin's yaw rate is this factor times the current speed, so 2 m/s gives 160 degrees a second.
// m_struckLeft picks the sign.
const float kSpinYaw = 80.0f;       // degrees a second per metre a second
// Rates toward level are this factor times the folded angle, so a roll of 10 degrees gives a rate
// of -40 on that axis, and the pull shrinks as the angle nears zero.
const float kLevelPull = -4.0f;     // per degree of pitch or roll
// CrashSpin turns m_crashPose.y toward the plane's yaw by this many degrees a second, once the
// plane has stopped.
const float kViewSwing = 100.0f;    // degrees a second
const float kSomersaultSlowing = 8.0f;
const float kNoseDrop = -250.0f;
const float kPitchOver = -400.0f;
const float kTurn = 400.0f;
// CrashNoseOverSink lowers the plane by at most this speed times dt each frame.
const float kSinkRate = 4.0f;       // metres a second
const float kSignalFall = 6.0f;     // metres a second, each second
// Besides the touch-down test for stall and signal loss, SpotSearch puts a candidate spot this
// high above the terrain.
const float kTouchDownHeight = 0.2f;
const float kStallRoll = 20.0f;     // degrees a second
// StallStep ends the stall only when the speed exceeds the handling's stall speed by more than
// this.
const float kRecoveryMargin = 6.5f;
// RestEnd puts a plane from every crash state except CrashFlatLanding this high above the terrain.
const float kPlacedHeight = 0.5f;
// Restart spot search.
const float kEdgeStep = 35.0f;
// ClearSpot casts eight rays of this length; a spot is refused only when all eight are blocked.
const float kSpotRay = 35.0f;
// All four of ClearSpot's short rays must be clear, so nothing stands within 3 m of the spot on
// the four main bearings.
const float kSpotClearRay = 3.0f;
// Each failed SpotSearch try moves the spot this far on a random bearing from the last candidate,
// not from the crash point.
const float kSpotMove = 37.0f;
const float kHeadingRay = 15.0f;
const int kSpotTries = 64;
const int kHeadingTries = 5;
// A plane rolls off only from ground this level: on a steeper side slope a
// wing tip meets the ground at the first metre. Rise a metre, measured
// around the spot.
const float kLevelSlope = 0.05f;
// LevelSpot samples the terrain this far out on eight bearings. With kLevelSlope each sample may
// differ from the spot's height by at most 2 × 0.05 = 0.1 m.
const float kLevelReach = 2.0f;
// The run test in SpotSearch traces this far ahead and samples the terrain every 4 m (twice
// kLevelReach), from 4 m to 48 m.
const float kTakeOffRun = 50.0f;  // metres a plane may roll and climb out over
// A sample d metres along the run may stand at most d × 0.005 above the spot, so 0.2 m at 40 m.
const float kRunRise = 0.005f;    // the most the run may rise, a metre
// The run's trace starts this high above the spot's touch-down point, and the climb line in
// ClimbOutClear starts at this height over the spot's ground.
const float kRunClearance = 1.0f; // nothing stands in the run this high above the spot
// The climb after the run, as the guide's take-off flies it (Down held a
// second, then ten seconds' climb): it stays over this line, which must
// meet no ground, tree or board and end inside the map's near-edge margins
// and the signal's sound range. A faster round's climb goes further.
const float kClimbOut = 160.0f;   // metres from the spot the line ends
// With kRunClearance and kTakeOffRun, the climb line rises (10 − 1) / (160 − 50), about 0.082 m
// for each metre beyond the run.
const float kClimbRise = 10.0f;   // its height there over the spot
// From 50 m to 160 m in 8 m steps gives 14 samples (50, 58 … 154). The end point itself is covered
// only by the trace.
const float kClimbSample = 8.0f;  // metres between the ground's samples under it
// How far inside the sound signal a restart spot lies: a spot search step
// from it is still sound.
const float kSignalInset = kSpotMove;

// Gives the engine's game clock in milliseconds, or 0 when no engine object exists. Deadlines
// compared against it then never pass.
uint32_t Clock()
{
    YGameObjects* engine = YGameObjects::Existing();
    return engine ? engine->m_gameClock : 0;
}

// A rate set from an angle difference, cut to a tenth close to the target.
float Cut(float rate, float d, float dt) { return std::fabs(d) < 200.0f * dt ? rate * 0.1f : rate; }

}  // namespace

// Each axis is folded to −180…180 before and after the subtraction. For example, an angle of 350
// against a target of 10 gives −10 − 10 = −20. Callers turn against the sign of the result.
YVector YPlane::TargetDelta() const
{
    return YVector(FoldAngle180(FoldAngle180(m_angles.x) - FoldAngle180(m_crashTarget.x)),
                   FoldAngle180(FoldAngle180(m_angles.y) - FoldAngle180(m_crashTarget.y)),
                   FoldAngle180(FoldAngle180(m_angles.z) - FoldAngle180(m_crashTarget.z)));
}

// Records the pose on the first frame of a crash. On every later frame it zeroes the velocity when
// holdSpeed is set, so the impact speed lasts exactly one frame. RestEnd and Restart clear
// m_crashPoseSet for the next crash.
void YPlane::CrashFirstFrame(bool holdSpeed)
{
    if (!m_crashPoseSet) {
        m_crashPoseSet = 1;
        m_crashPose = m_angles;
    } else if (holdSpeed) {
        m_velocity = YVector();
    }
}

// Stops all motion and the engine and starts the rest timer. On the next frames each crash state
// sees m_resting and polls RestEnd until the timer passes.
void YPlane::Rest()
{
    m_velocity = m_vectorB = YVector();
    SetEngineLevel(0);
    m_engineState = EngineStopped;
    m_restEnd = Clock() + kRestMs;
    m_resting = 1;
}

// Acts only while m_cameraRestore is set, so the previous camera mode is restored at most once per
// crash. The blend start is stamped with the current clock.
void YPlane::ReturnCamera()
{
    if (!m_cameraRestore) return;
    m_cameraRestore = 0;
    m_cameraBlendStart = Clock();
    m_cameraMode = m_previousCameraMode;
}

// Returns false until the rest time has passed, then ends the crash and restarts. The crash state
// is read before being cleared, because the branches below depend on it.
bool YPlane::RestEnd()
{
    if (Clock() <= m_restEnd) return false;
    const int state = m_crashState;
    m_crashPoseSet = 0;
    m_crashState = CrashNone;
    m_resting = 0;
    m_noseDown = 0;
    // A flat landing keeps its position and angles; every other state is set level just above the
    // terrain before Restart searches for a spot.
    if (state == CrashFlatLanding) {
        m_flagsB &= ~(FlagDown | FlagOnGround);
        m_frontHit = 0;
    } else {
        m_stallDeadline = m_restEnd = 0;
        if (m_world) m_position.y = m_world->TerrainHeightAt(m_position.x, m_position.z) + kPlacedHeight;
        m_angles.x = m_angles.z = 0.0f;
        m_flagsB &= ~(FlagDown | FlagOnGround);
        // CrashNoseOverSink keeps FlagCrashing here. Restart clears it unless a pending restart
        // makes Restart return early.
        if (state != CrashNoseOverSink) m_flagsB &= ~FlagCrashing;
        if (state == CrashSomersault) m_tipped = 0;
        if (state == CrashNoseOverSink) m_frontHit = 0;
    }
    // The order decides the camera. Restart first, as in a somersault, sets camera mode 1 and
    // clears m_cameraRestore, so ReturnCamera then does nothing. ReturnCamera first restores the
    // previous mode. With a pending restart, Restart returns early and ReturnCamera restores the
    // previous mode in both orders.
    if (state == CrashSomersault) {
        Restart();
        ReturnCamera();
    } else {
        ReturnCamera();
        Restart();
    }
    return true;
}

// Advances the current crash state by one frame and returns false on the frame the plane was
// restarted. Rotation rates go into m_vectorB, which this code treats as the crash-time angular
// rate.
bool YPlane::CrashStep(float dt)
{
    // The puffs below are dark only for this step, since the flag is cleared again before
    // returning.
    m_darkSmoke = 1;
    Puff(0.2f);
    Puff(0.4f);
    Puff(0.8f);
    // A squared speed under 0.01 means under 0.1 m/s: a nearly stopped wreck puffs larger smoke.
    if (m_velocity.LengthSquared() < 0.01f) {
        Puff(2.0f);
        Puff(3.0f);
    }
    const uint32_t clock = Clock();
    // Every state stops its motion once the clock passes m_stallDeadline, so each crash ends in
    // bounded time.
    const bool passed = clock > m_stallDeadline;
    // Pitch and roll are folded to −180…180, so level is 0 and the rates toward level change sign
    // across it.
    const float p = FoldAngle180(m_angles.x), r = FoldAngle180(m_angles.z);
    bool going = true;
    switch (m_crashState) {
    case CrashSpin: {
        const float s = m_velocity.Length() - kSpinSlowing * dt;
        // While speed remains and the deadline has not passed, the plane slides, spins by speed
        // and levels pitch and roll.
        if (s >= 0.0f && !passed) {
            m_velocity.SetLength(s);
            m_vectorB = YVector(kLevelPull * p, (m_struckLeft ? kSpinYaw : -kSpinYaw) * s, kLevelPull * r);
            break;
        }
        m_velocity = m_vectorB = YVector();
        // On the first stopped frame the plane is only marked on the ground and resting; the view
        // swing starts on the next frame.
        if (!m_resting && !passed) {
            m_flagsB |= FlagOnGround;
            m_resting = 1;
            break;
        }
        // The crash pose's yaw swings toward the plane's yaw at kViewSwing, and its pitch moves by
        // the same fraction of its own gap. For example, dy 50 with dt 0.1 gives a step of 10 and
        // moves the pose pitch a fifth of its remaining difference.
        const float dy = FoldAngle180(m_angles.y - m_crashPose.y);
        float step = kViewSwing * dt;
        if (dy <= 0.0f) step = -step;
        if (std::fabs(dy) >= std::fabs(step) && !passed) {
            m_crashPose.y = WrapAngle360(m_crashPose.y + step);
            m_crashPose.x += (step / dy) * FoldAngle180(m_angles.x - m_crashPose.x);
            SetEngineLevel(0);
            m_throttle = 0;
            m_flagsB |= FlagOnGround;
            m_resting = 1;
            break;
        }
        // Once the remaining yaw gap is smaller than one step, or the deadline has passed, the
        // spin restarts directly without resting.
        m_flagsB &= ~(FlagCrashing | FlagDown);
        m_stallDeadline = m_restEnd = 0;
        m_resting = 0;
        m_engineState = EngineStopped;
        ReturnCamera();
        Restart();
        going = false;
        break;
    }
    case CrashSomersault: {
        CrashFirstFrame(false);
        const float s = m_velocity.Length() - kSomersaultSlowing * dt;
        // A somersault slows at kSomersaultSlowing and the speed is floored at 0, so a long frame
        // cannot reverse the velocity.
        m_velocity.SetLength(s > 0.0f ? s : 0.0f);
        if (m_resting) {
            going = !RestEnd();
            break;
        }
        // q is 0 with the nose straight down. Outside ±1 of that, a positive q drops the nose at
        // kNoseDrop, and a q below −1 marks the plane tipped, which sends the next frame to the
        // pitch-over.
        const float q = p + 90.0f;
        if (!(q > -1.0f && q < 1.0f) && !m_tipped && !passed) {
            if (q > 0.0f) m_vectorB.x = kNoseDrop;
            else m_tipped = 1;
            if (r != 0.0f) m_vectorB.z = kLevelPull * r;
            break;
        }
        m_tipped = 1;
        // ApplyAngleLocks sets m_noseDown once the pitch-over carries the plane onto its back;
        // then, or at the deadline, the plane rests.
        if (!m_noseDown && !passed) {
            m_vectorB = YVector(kPitchOver, 0.0f, 0.0f);
            if (r != 0.0f) m_vectorB.z = kLevelPull * r;
        } else {
            Rest();
        }
        break;
    }
    case CrashNoseDown:
    case CrashInverted:
        CrashFirstFrame(true);
        if (m_resting) {
            going = !RestEnd();
            break;
        }
        if (!m_noseDown && !passed) {
            // For CrashNoseDown the roll is levelled. For CrashInverted the roll rate is 180 minus
            // the wrapped roll, so a roll of 150 turns at 30 degrees a second toward 180.
            const float z = m_crashState == CrashNoseDown ? (r != 0.0f ? kLevelPull * r : 0.0f)
                                                          : 180.0f - WrapAngle360(m_angles.z);
            m_vectorB = YVector(kPitchOver, 0.0f, z);
            // The inverted pitch-over stops and counts as nose-down once p + 400·dt is no longer
            // negative, for example with dt 0.02 once the pitch is at or above −8.
            if (m_crashState == CrashInverted && !(p + (-kPitchOver) * dt < 0.0f)) {
                m_vectorB = YVector();
                m_noseDown = 1;
            }
        }
        // This runs on the same frame m_noseDown is set, so the stop and the rest happen together.
        if (m_noseDown || passed) Rest();
        break;
    case CrashWingObject: {
        const float speed = m_velocity.Length();
        // The yaw spin follows the current speed with no slowing here. Once the deadline passes,
        // the state becomes CrashSpin, whose passed branch restarts the plane on the next frame.
        m_vectorB = YVector(p != 0.0f ? kLevelPull * p : 0.0f, (m_struckLeft ? kSpinYaw : -kSpinYaw) * speed,
                            r != 0.0f ? kLevelPull * r : 0.0f);
        if (passed) m_crashState = CrashSpin;
        break;
    }
    case CrashFlatLanding:
        CrashFirstFrame(true);
        if (m_resting) {
            going = !RestEnd();
            break;
        }
        // A flat landing rests at the deadline, or once nose-down when it is upright or the front
        // was hit. An inverted plane without a front hit keeps turning.
        if (passed || (m_noseDown && (m_frontHit || !m_inverted))) {
            Rest();
        } else if (!m_inverted) {
            m_vectorB = YVector(kPitchOver, 0.0f, r != 0.0f ? kLevelPull * r : 0.0f);
        } else {
            // On its back: over the nose, the wings levelled toward 180.
            m_vectorB = YVector(kTurn, 0.0f, kLevelPull * FoldAngle180(r - 180.0f));
        }
        break;
    case CrashNoseOverSink: {
        CrashFirstFrame(true);
        if (m_resting) {
            going = !RestEnd();
            break;
        }
        // The sink is driven here rather than by gravity, so gravity is switched off. Restart
        // turns it back on.
        m_gravityOn = 0;
        m_velocity = YVector();
        SetEngineLevel(0);
        const YVector d = TargetDelta();
        // Pitch is corrected beyond 2 degrees of the target and roll beyond 1. Cut lowers each
        // rate to a tenth within 200·dt of the target, so the last degrees are approached slowly.
        // An axis inside its band keeps its previous m_vectorB value.
        if (std::fabs(d.x) > 2.0f) m_vectorB.x = Cut(d.x > 0.0f ? -kTurn : kTurn, d.x, dt);
        if (std::fabs(d.z) > 1.0f) m_vectorB.z = Cut(d.z > 0.0f ? -kTurn : kTurn, d.z, dt);
        // The sink rests only within 3 degrees on both axes once m_sinkHeight has reached 0; only
        // the object-landing branch below lowers it.
        if (passed || (std::fabs(d.x) < 3.0f && std::fabs(d.z) < 3.0f && m_sinkHeight == 0.0f)) {
            Rest();
            break;
        }
        float step = kSinkRate * dt;
        // On an object the plane sinks exactly m_sinkHeight in total. For example, 0.05 left with
        // a step of 0.08 sinks 0.05 and leaves 0. On terrain it sinks the lesser of the step and
        // its gap above the terrain plus m_restOffset.
        if (m_objectLanding) {
            if (step > m_sinkHeight) step = m_sinkHeight;
            m_sinkHeight -= step;
            m_position.y -= step;
        } else if (m_world) {
            const float gap = m_position.y - m_world->TerrainHeightAt(m_position.x, m_position.z) - m_restOffset;
            m_position.y -= gap < step ? gap : step;
        }
        break;
    }
    case CrashNoseOver: {
        CrashFirstFrame(true);
        if (m_resting) {
            going = !RestEnd();
            break;
        }
        const YVector d = TargetDelta();
        if (std::fabs(d.x) > 2.0f) {
            // An inverted nose-over pitches at 350 and rolls at 75 with the velocity held at zero.
            // An upright one uses 400 and 200.
            const float turn = m_inverted ? 350.0f : kTurn;
            m_vectorB.x = Cut(d.x > 0.0f ? -turn : turn, d.x, dt);
            if (m_inverted) m_velocity = YVector();
        }
        if (std::fabs(d.z) > 1.0f) {
            const float turn = m_inverted ? 75.0f : 200.0f;
            m_vectorB.z = Cut(d.z > 0.0f ? -turn : turn, d.z, dt);
        }
        if (passed || (std::fabs(d.x) < 3.0f && std::fabs(d.z) < 3.0f)) Rest();
        break;
    }
    case CrashTip: {
        // Cleared first, so an axis already within its band is not left turning at last frame's
        // rate.
        m_vectorB = YVector();
        CrashFirstFrame(true);
        if (m_resting) {
            going = !RestEnd();
            break;
        }
        const YVector d = TargetDelta();
        // The tip's pitch rate comes from m_tipRate and is cut near the target like the others.
        if (std::fabs(d.x) > 2.0f) m_vectorB.x = Cut(d.x > 0.0f ? -m_tipRate : m_tipRate, d.x, dt);
        if (r != 0.0f) m_vectorB.z = kLevelPull * r;
        if (passed || (std::fabs(d.x) < 3.0f && std::fabs(d.z) < 3.0f)) Rest();
        break;
    }
    case CrashSignalLost:
        // The lost-signal fall adds 6 m/s² downward. The nose is pulled toward −90 at half its
        // gap, so at a pitch of 0 it turns at −45 degrees a second. The roll is pulled at twice
        // its angle.
        m_velocity.y -= kSignalFall * dt;
        if (r != 0.0f) m_vectorB.z = -2.0f * r;
        if (p != -90.0f) m_vectorB.x = -0.5f * (p + 90.0f);
        if (clock >= m_stallDeadline) {
            Restart();
            going = false;
            break;
        }
        // Touching down clears FlagCrashing itself, which matters when a pending restart makes
        // Restart return before its own clear.
        if (m_world && m_position.y <= m_world->TerrainHeightAt(m_position.x, m_position.z) + kTouchDownHeight) {
            Restart();
            m_flagsB &= ~FlagCrashing;
            going = false;
        }
        break;
    case CrashStall: going = StallStep(dt); break;
    default: break;
    }
    m_darkSmoke = 0;
    return going;
}

// Advances a stall by one frame and returns false only when the plane reached the ground and was
// restarted. The speed is read before this frame's gravity, and both the recovery test and the
// audible push below use that value.
bool YPlane::StallStep(float dt)
{
    m_sinkSpeed = 0.0f;
    const float s = m_velocity.FastLength();
    // A stall falls at a tenth of gravity, and the nose follows the falling velocity below.
    m_velocity.y -= dt * m_gravity * 0.1f;
    if (m_world && m_position.y <= m_world->TerrainHeightAt(m_position.x, m_position.z) + kTouchDownHeight) {
        Restart();
        m_flagsB &= ~FlagCrashing;
        return false;
    }
    float roll = FoldAngle180(m_angles.z);
    // A roll more than one step from zero is reduced by kStallRoll·dt; for example, 10 with dt 0.1
    // becomes 8. A roll within one step is left as it is.
    if (roll != 0.0f && std::fabs(roll) > kStallRoll * dt) {
        roll -= kStallRoll * dt;
        if (roll < 0.0f) roll += 360.0f;
    }
    if (m_velocity.IsNonZero() || m_velocity.LengthSquared() > 0.0f) {
        YVector direction = m_velocity;
        direction.Normalize();
        const YVector angles = direction.ToAngles();
        m_angles = YVector(angles.x, angles.y, WrapAngle360(roll));
    }
    // Recovery clears the crash and rebuilds the Forward/Up frame from the angles, so Fly resumes
    // from the pose the stall left. Right is world-up × forward, turned about forward by the roll,
    // and up is forward × that.
    if (s > m_handling->m_stallSpeed + kRecoveryMargin) {
        m_flagsB &= ~FlagCrashing;
        m_stallDeadline = 0;
        m_crashState = CrashNone;
        m_recoveryAngles = m_angles;
        m_recoveryFacing = m_forward.ToAngles();
        m_recoveryPose = 1;
        m_previousCameraMode = m_cameraMode;
        m_cameraBlendStart = Clock();
        m_forward = m_angles.FromAngles();
        YVector right = YVector::Cross(YVector(0.0f, 1.0f, 0.0f), m_forward);
        YVector rolled = right;
        RotateAbout(m_angles.z, rolled, m_forward);
        m_up = YVector::Cross(m_forward, rolled);
        m_up.Normalize();
    }
    // An audible level adds level·dt·0.01 to the pre-gravity speed; for example, 100 with dt 0.1
    // adds 0.1 m/s.
    if (m_audibleLevel > 0) m_velocity.SetLength(s + static_cast<float>(m_audibleLevel) * dt * 0.01f);
    return true;
}

// Accepts a spot when at least one of eight long rays is open and all four short rays are clear. A
// nonzero LineTrace result counts as unblocked. The mask is m_auxShortA widened with its sign, so
// a negative value sets the upper bits as well.
bool YPlane::ClearSpot(const YVector& spot)
{
    const DWORD mask = static_cast<DWORD>(static_cast<int16_t>(m_auxShortA));
    int blocked = 0;
    for (int i = 0; i < 8; ++i) {
        YVector from = spot;
        const YVector to = spot + YVector(0.0f, static_cast<float>(i * 45), 0.0f).FromAngles() * kSpotRay;
        if (!m_world->LineTrace(this, from, to, 0.0f, 0.0f, mask)) ++blocked;
    }
    if (blocked == 8) return false;
    for (int i = 0; i < 4; ++i) {
        YVector from = spot;
        const YVector to = spot + YVector(0.0f, static_cast<float>(i * 90), 0.0f).FromAngles() * kSpotClearRay;
        if (!m_world->LineTrace(this, from, to, 0.0f, 0.0f, mask)) return false;
    }
    return true;
}

// The spot is level when each of eight samples 2 m away lies within 0.1 m of the terrain height at
// the spot.
bool YPlane::LevelSpot(const YVector& spot) const
{
    const float ground = m_world->TerrainHeightAt(spot.x, spot.z);
    for (int i = 0; i < 8; ++i) {
        const YVector to = spot + YVector(0.0f, static_cast<float>(i * 45), 0.0f).FromAngles() * kLevelReach;
        if (std::fabs(m_world->TerrainHeightAt(to.x, to.z) - ground) > kLevelReach * kLevelSlope) return false;
    }
    return true;
}

// Finds a restart spot and heading. The current position is pulled inside the signal and the map
// margins, then the search makes up to 64 random 37 m moves, re-placing each. A spot must be clear
// and level. Headings need a clear, level run and, preferably, a clear climb. Without both a spot
// and a heading the plane goes back to its start pose.
void YPlane::SpotSearch()
{
    const float width = m_world->MapWidth(), depth = m_world->MapHeight();
    // The margins are applied only when a map exists that is wider and deeper than both margins
    // together; otherwise the clamp would have no valid range.
    const bool mapped = m_world->HasMap() && width > 2.0f * kNearEdgeMargin && depth > 2.0f * kNearEdgeMargin;
    auto inside = [&](float v, float extent) {
        if (!mapped) return v;
        return std::fmax(kNearEdgeMargin, std::fmin(extent - kNearEdgeMargin, v));
    };
    auto place = [&](YVector& spot) {
        WithinSignal(spot);
        spot.x = inside(spot.x, width);
        spot.z = inside(spot.z, depth);
    };
    YVector spot = m_position;
    place(spot);
    // Every candidate is placed kTouchDownHeight above its terrain before the ray tests, so the
    // rays start just above the ground.
    spot.y = m_world->TerrainHeightAt(spot.x, spot.z) + kTouchDownHeight;
    bool found = ClearSpot(spot) && LevelSpot(spot);
    for (int tries = 0; !found && tries < kSpotTries; ++tries) {
        const YVector step = YVector(0.0f, static_cast<float>(rand() % 360), 0.0f).FromAngles() * kSpotMove;
        spot.x += step.x;
        spot.z += step.z;
        place(spot);
        spot.y = m_world->TerrainHeightAt(spot.x, spot.z) + kTouchDownHeight;
        found = ClearSpot(spot) && LevelSpot(spot);
    }
    const DWORD mask = static_cast<DWORD>(static_cast<int16_t>(m_auxShortA));
    // A clear run, and with climb the climb after it clear too.
    auto fits = [&](float heading, bool climb) {
        YVector from = spot;
        const YVector ahead = YVector(0.0f, heading, 0.0f).FromAngles();
        const YVector to = spot + ahead * kHeadingRay;
        // A 15 m ray from the spot along the heading must be clear before the longer run tests
        // run.
        if (!m_world->LineTrace(this, from, to, 0.0f, 0.0f, mask)) return false;
        // The take-off run is level too, and climbs no hill: rolling uphill
        // the wheels never leave the ground.
        const float ground = m_world->TerrainHeightAt(spot.x, spot.z);
        YVector low = spot + YVector(0.0f, kRunClearance, 0.0f);
        const YVector far = low + ahead * kTakeOffRun;
        if (!m_world->LineTrace(this, low, far, 0.0f, 0.0f, mask)) return false;
        for (float d = kLevelReach * 2.0f; d <= kTakeOffRun; d += kLevelReach * 2.0f) {
            const YVector at = spot + ahead * d;
            // Each sample from 4 m to 48 m must itself be level, and may rise at most d·kRunRise
            // above the spot.
            if (!LevelSpot(at) || m_world->TerrainHeightAt(at.x, at.z) - ground > d * kRunRise) return false;
        }
        return !climb || ClimbOutClear(spot, ahead);
    };
    // A heading with a clear climb if any has one (a random one first),
    // else one with a clear run.
    float heading = -1.0f;
    // The first pass demands a clear climb and the second only a clear run. Each pass tries five
    // random headings, then sweeps 0 to 357 in 3-degree steps. The loop never runs when no spot
    // was found, so the heading stays −1.
    for (int pass = 0; pass < 2 && found && heading < 0.0f; ++pass) {
        const bool climb = pass == 0;
        for (int i = 0; i < kHeadingTries && heading < 0.0f; ++i) {
            const float h = static_cast<float>(rand() % 360);
            if (fits(h, climb)) heading = h;
        }
        for (int h = 0; h < 360 && heading < 0.0f; h += 3)
            if (fits(static_cast<float>(h), climb)) heading = static_cast<float>(h);
    }
    // −1 marks no heading found, because every heading tried lies between 0 and 359.
    if (heading < 0.0f) {
        m_position = m_startPosition;
        m_angles = m_startAngles;
    } else {
        m_position = spot;
        m_angles = YVector(0.0f, heading, 0.0f);
    }
}

// Accepts the climb when its end lies inside the near-edge margins (when a map exists) and within
// the signal range less kWeakBand of the start position. The terrain must also stay below the line
// at every sample, and a trace along the line must be clear. For example, at 106 m the line stands
// 1 + 56 × 9/110 ≈ 5.6 m over the spot's ground.
bool YPlane::ClimbOutClear(const YVector& spot, const YVector& ahead)
{
    const float width = m_world->MapWidth(), depth = m_world->MapHeight();
    const YVector end = spot + ahead * kClimbOut;
    if (m_world->HasMap() && (end.x < kNearEdgeMargin || end.x > width - kNearEdgeMargin ||
                              end.z < kNearEdgeMargin || end.z > depth - kNearEdgeMargin))
        return false;
    YVector apart = end - m_startPosition;
    apart.y = 0.0f;
    if (apart.Length() > m_signalRange - kWeakBand) return false;
    const float ground = m_world->TerrainHeightAt(spot.x, spot.z);
    const float slope = (kClimbRise - kRunClearance) / (kClimbOut - kTakeOffRun);
    auto lineHeight = [&](float d) { return ground + kRunClearance + (d - kTakeOffRun) * slope; };
    for (float d = kTakeOffRun; d <= kClimbOut; d += kClimbSample) {
        const YVector at = spot + ahead * d;
        if (m_world->TerrainHeightAt(at.x, at.z) >= lineHeight(d)) return false;
    }
    YVector from = spot + ahead * kTakeOffRun;
    from.y = lineHeight(kTakeOffRun);
    YVector to = end;
    to.y = lineHeight(kClimbOut);
    const DWORD mask = static_cast<DWORD>(static_cast<int16_t>(m_auxShortA));
    return m_world->LineTrace(this, from, to, 0.0f, 0.0f, mask) != 0;
}

// Pulls the spot horizontally back onto a circle around the start position, with radius equal to
// the signal range less kWeakBand and kSignalInset, floored at 0. For example, a reach of 200 and
// a spot 250 m away scale the offset by 0.8. The height is left unchanged.
void YPlane::WithinSignal(YVector& spot) const
{
    YVector apart = spot - m_startPosition;
    apart.y = 0.0f;
    const float d = apart.Length();
    const float reach = std::fmax(0.0f, m_signalRange - kWeakBand - kSignalInset);
    // A distance of zero never exceeds the non-negative reach, so the division below never divides
    // by zero.
    if (!(d > reach)) return;
    spot.x = m_startPosition.x + apart.x * (reach / d);
    spot.z = m_startPosition.z + apart.z * (reach / d);
}

void YPlane::Restart()
{
    // Inputs are zeroed and marked held, so Update keeps recentring them even if a control was
    // held through the crash.
    m_flagsA = (m_flagsA | FlagExtendSweep | FlagCollide) & ~FlagCollidePush;
    m_rollInput = m_pitchInput = m_rudderInput = 0.0f;
    m_rollInputHeld = m_pitchInputHeld = m_rudderInputHeld = 1;
    m_inverted = 0;
    // During a pending restart only readiness is marked. The position, crash state and camera stay
    // as they are, and Update freezes the plane once it is on the ground.
    if (m_pendingRestart) {
        m_restartReady = 1;
        return;
    }
    m_smokeTime = 0.0f;
    m_pitchRate = m_yawRate = m_rollRate = 0.0f;
    m_touchDisabled = 1;
    m_crashPose = YVector();
    if (m_world) {
        const float width = m_world->MapWidth(), depth = m_world->MapHeight();
        if (m_world->HasMap()) {
            // A position inside a near-edge margin is first stepped 35 m inward on that axis,
            // before SpotSearch clamps the candidate.
            if (m_position.x < kNearEdgeMargin) m_position.x += kEdgeStep;
            if (m_position.x > width - kNearEdgeMargin) m_position.x -= kEdgeStep;
            if (m_position.z < kNearEdgeMargin) m_position.z += kEdgeStep;
            if (m_position.z > depth - kNearEdgeMargin) m_position.z -= kEdgeStep;
        }
        SpotSearch();
        // The world's grid still holds the plane where it crashed: move it
        // there too, or every later move out of the new cell is refused.
        m_world->UpdateActorCell(this);
    }
    m_previousPosition = m_position;
    m_angles.WrapAngles360();
    // The new frame is level with yaw only, matching the angles SpotSearch set with zero pitch and
    // roll.
    m_forward = m_cameraForward = YVector(0.0f, m_angles.y, 0.0f).FromAngles();
    m_up = m_cameraUp = YVector(0.0f, 1.0f, 0.0f);
    m_groundYaw = FoldAngle180(m_angles.y);
    m_velocity = m_acceleration = m_vectorB = YVector();
    m_flagsB &= ~(FlagCrashing | FlagDown | FlagOnGround);
    m_gravityOn = 1;
    m_crashPoseSet = m_frontHit = m_noseDown = 0;
    m_crashState = CrashNone;
    m_stallDeadline = m_restEnd = 0;
    m_engineLevel = m_throttle = 0;
    StopPropeller();
    m_cameraBlendStart = 0;
    m_resting = 0;
    // A crash that took over the camera leaves it in mode 1 here rather than in the mode held
    // before the crash.
    if (m_cameraRestore) {
        m_cameraRestore = 0;
        m_cameraMode = 1;
    }
    m_controlEnabled = 1;
    ++m_restarts;
    // The world is given the final position after every field has been reset.
    if (m_world) m_world->PlaceActor(this, &m_position);
}
