// The radio signal, the plane's contacts with the ground and with objects,
// and the entry into the crash states: the part strike rule and the
// touch-down classifier.
#include <cmath>

#include "engine/YGameObjects.h"
#include "foundation/YDataCollection.h"
#include "game/YClientPhysics.h"
#include "game/YPlane.h"
#include "game/YVoiceOvers.h"
#include "renderer/YTraceResult.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"

namespace {

// Degrees per radian, for acos results.
const float kDegrees = 57.29578f;
// The signal is lost within this of the range: with m_signalRange 100, lost from 99.5.
const float kLostBand = 0.5f;
// Each duration is added to the clock to give m_stallDeadline.
const uint32_t kSignalLostMs = 5000;
const uint32_t kStrikeMs = 7000;
const uint32_t kWallMs = 6000;
const uint32_t kFloorMs = 9000;
// Shared by the flat-landing, nose-over, nose-over-sink and tip states.
const uint32_t kLandingMs = 5000;
const float kFloorBounce = 8.0f;  // metres a second up after a wing meets a floor
const float kWreckRebound = 0.3f; // the share of its speed into an object a wreck bounces back with
// A surface pitch strictly within plus or minus this counts as a wall.
const float kSurfaceBand = 20.0f;
// Below this speed the tip rate is 0. Above it the rate is 30 times the speed, so 10 gives 300.
const float kTipMinSpeed = 5.0f;
// A hit code with any of these low three bits set has no usable normal. The reversed motion
// direction stands in for it.
const DWORD kCellItemBits = 0x7;
const uint32_t kKeepPose = 0x8000;  // flag word B: a strike that keeps its pose
enum { VoiceOpponentStrike = 10, VoiceStrike = 11 };

YGameObjects* Engine() { return YGameObjects::Existing(); }
uint32_t Clock()
{
    YGameObjects* engine = Engine();
    return engine ? engine->m_gameClock : 0;
}

bool EditMode()
{
    YGameObjects* engine = Engine();
    return engine && engine->m_settings && engine->m_settings->GetInt("game_editmode") == 1;
}

}  // namespace

// Near-upright faces count as walls and flat ones as floors: a surface pitch of -5 gives 6000, and
// 60 gives 9000.
uint32_t YPlane::WingStrikeMs(float surfacePitch)
{
    if (surfacePitch > -kSurfaceBand && surfacePitch < kSurfaceBand) return kWallMs;
    if (surfacePitch > kSurfaceBand || surfacePitch < -kSurfaceBand) return kFloorMs;
    return 0;  // exactly 20 degrees either way
}

// 1 within kEdgeMargin of any side, 2 within kNearEdgeMargin only, and 0 otherwise or without a
// map. The outer margin is tested first.
int YPlane::EdgeZone() const
{
    if (!m_world || !m_world->HasMap()) return 0;
    const float width = m_world->MapWidth(), depth = m_world->MapHeight();
    auto within = [&](float margin) {
        return m_position.x < margin || m_position.z < margin || m_position.x > width - margin ||
               m_position.z > depth - margin;
    };
    if (within(kEdgeMargin)) return 1;
    if (within(kNearEdgeMargin)) return 2;
    return 0;
}

// Uses the horizontal distance from the start point. m_signalState resets to 0 each step, so a
// crashed plane always reports 0.
void YPlane::SignalStep()
{
    YVector apart = m_position - m_startPosition;
    apart.y = 0.0f;
    const float d = apart.FastLength();
    m_signalState = 0;
    if (m_crashState != CrashNone) return;
    const int edge = EdgeZone();
    // Reaching the edge margin loses the signal as surely as distance does. Controls go off, the
    // engine is cut, and the lost state runs for 5000 ms.
    if (d >= m_signalRange - kLostBand || edge == 1) {
        m_controlEnabled = 0;
        SetEngineLevel(0);
        m_engineLevel = 0;
        m_crashState = CrashSignalLost;
        m_stallDeadline = Clock() + kSignalLostMs;
        m_flagsB |= FlagCrashing;
        m_signalState = 2;
        return;
    }
    YGameObjects* engine = Engine();
    YGameCommands* commands = engine ? engine->m_gameCommands : nullptr;
    // Clear of kWeakBand and away from the edges, a running warning is stopped once and the flag
    // cleared.
    if (d < m_signalRange - kWeakBand && edge == 0) {
        if (m_signalWarning) {
            if (commands) commands->StopActorSounds(this, m_soundNames[SoundLowFuel]);
            m_signalWarning = 0;
        }
        return;
    }
    m_signalState = 1;
    // The warning plays only for the view actor, but the flag is set for any plane, so it never
    // repeats until the signal recovers.
    if (m_signalWarning) return;
    if (commands && m_world && m_world->GetViewActor() == this)
        commands->PlayActorSound(this, m_soundNames[SoundLowFuel], static_cast<float>(m_soundVolumeLow),
                                 static_cast<float>(m_soundVolumeHigh), YGameCommands::SoundOnce);
    m_signalWarning = 1;
}

// Sets the deadline, flag and state. The crash sound plays only if the engine had started. Leaving
// the tail view sets m_cameraRestore, which gives a blend time of 0, so the switch to chase is
// immediate.
void YPlane::EnterCrash(int state, uint32_t milliseconds, uint32_t flag)
{
    const uint32_t clock = Clock();
    m_stallDeadline = clock + milliseconds;
    m_flagsB |= flag;
    m_crashState = state;
    SetEngineLevel(0);
    if (m_engineStarted) {
        PlaySlot(SoundCrash, 1);
        m_soundEndTime = kNothingPending;
    }
    if (m_cameraMode == 1) {
        m_previousCameraMode = 1;
        m_cameraBlendStart = clock;
        m_cameraMode = 3;
        m_cameraRestore = 1;
    }
}

// Any contact ends a tornado and any disruption.
void YPlane::EndEffectsOnContact()
{
    if (m_tornado) {
        PlaySlot(m_isJet ? SoundJetStop : SoundStop, 1);
        SetTornado(false, 0.0f);
    }
    m_disrupted = 0;
    m_disruptedTime = 0.0f;
}

// Ignored while touch is disabled or the plane tips or tumbles. Every part freezes vertical
// motion.
void YPlane::GroundContact(int part)
{
    if (m_touchDisabled || m_crashState == CrashTip || m_crashState == CrashTumble) return;
    EndEffectsOnContact();
    if (m_crashState == CrashWingObject) m_velocity.y = 0.0f;
    switch (part) {
    case ContactLeftWing:
    case ContactRightWing:
        m_freezeVertical = 1;
        if (m_crashState != CrashFlatLanding) PartStrike(part);
        break;
    case ContactLeftWheel:
    case ContactRightWheel:
        m_flagsB |= FlagOnGround;
        m_wheelsDown = 1;
        m_freezeVertical = 1;
        m_sinkSpeed = 0.0f;
        // Wheels mark the plane on the ground. They strike only if it is already down.
        if (IsDown() && m_crashState != CrashFlatLanding) PartStrike(part);
        break;
    case ContactTail:
        m_freezeVertical = 1;
        // In a flat landing the tail is passed on as a propeller with no hit. ClassifyTouchDown
        // then uses the floor default of pitch 90 and enters the nose-over sink with zero sink
        // height.
        if (m_crashState == CrashSomersault || m_crashState == CrashNoseDown)
            m_noseDown = 1;
        else if (m_crashState == CrashFlatLanding)
            ObjectContact(ContactPropeller, nullptr);
        else
            PartStrike(part);
        break;
    case ContactPropeller:
        m_freezeVertical = 1;
        m_frontHit = 1;
        if (m_crashState == CrashFlatLanding)
            ObjectContact(ContactPropeller, nullptr);
        else
            PartStrike(part);
        break;
    default: break;
    }
}

void YPlane::Touch(YActor* other)
{
    if (m_touchDisabled) return;
    if (other && (other->m_flagsB & FlagPlaneKind)) return;
    YGameObjects* engine = Engine();
    if (other && engine && other == engine->m_directionArrow) return;
    // Sprites, or any object while a bot flies away from its target, get the touch passed back,
    // except in edit mode.
    const bool handOver = other && ((other->m_flagsA & FlagSpriteActor) || (m_botFlown && !m_nearTarget));
    if (handOver) {
        if (!EditMode()) other->Touch(this);
        return;
    }
    const YTraceResult* hit = m_world ? m_world->GetTraceHit() : nullptr;
    // Only the first flagged part, in this order, makes contact for one touch.
    if (m_partHit[PartLeftWing]) ObjectContact(ContactLeftWing, hit);
    else if (m_partHit[PartRightWing]) ObjectContact(ContactRightWing, hit);
    else if (m_partHit[PartPropeller]) ObjectContact(ContactPropeller, hit);
    else if (m_partHit[PartTail]) ObjectContact(ContactTail, hit);
}

void YPlane::ObjectContact(int part, const YTraceResult* hit)
{
    if (m_crashState == CrashTip || m_crashState == CrashTumble || m_touchDisabled) return;
    EndEffectsOnContact();
    switch (part) {
    case ContactLeftWing:
    case ContactRightWing:
    case ContactPropeller:
        m_frontHit = 1;
        m_freezeVertical = 1;
        ClassifyTouchDown(part, hit);
        break;
    case ContactLeftWheel:
    case ContactRightWheel:
        m_sinkSpeed = 0.0f;
        m_freezeVertical = 1;
        break;
    case ContactTail:
        m_noseDown = 1;
        m_sinkSpeed = 0.0f;
        m_freezeVertical = 1;
        break;
    default: break;
    }
    // Only a crashing or downed plane is pushed back off the object.
    if (IsCrashingOrDown()) StopAgainst(hit);
}

void YPlane::StopAgainst(const YTraceResult* hit)
{
    // Only velocity into the face changes. With normal (0,1,0) and velocity (0,-10,0), into is -10
    // and the result is (0,3,0).
    if (!hit) return;
    const bool cellItem = (hit->m_hitCode & kCellItemBits) != 0;
    YVector n = cellItem ? m_motionDirection * -1.0f : YVector(hit->m_normal[0], hit->m_normal[1], hit->m_normal[2]);
    n.Normalize();
    const float into = m_velocity.Dot(n);
    if (into < 0.0f) m_velocity = m_velocity - n * (into * (1.0f + kWreckRebound));
}

void YPlane::PartStrike(int part)
{
    if (m_crashState == CrashTip || !(m_flagsB & FlagPlaneKind)) return;
    // A resting plane under gravity is not struck unless it is down.
    if (m_gravityOn && !m_velocity.IsNonZero() && !IsDown()) return;
    const bool wheel = part == ContactLeftWheel || part == ContactRightWheel;
    // A wheel meeting the ground after a wing-object strike turns into a spin, and the down flag
    // becomes crashing.
    if (IsDown() && m_crashState == CrashWingObject && wheel) {
        m_crashState = CrashSpin;
        m_stallDeadline = Clock() + kStrikeMs;
        m_flagsB = (m_flagsB & ~FlagDown) | FlagCrashing | FlagOnGround;
        return;
    }
    // A crash already under way is not restarted, except from a stall.
    if ((m_flagsB & FlagCrashing) && m_crashState != CrashStall) return;
    YGameObjects* engine = Engine();
    if (engine && engine->m_voiceOvers)
        engine->m_voiceOvers->OnEvent(engine->m_opponentPlane == this ? VoiceOpponentStrike : VoiceStrike);
    // The angles are folded to plus or minus 180. A wing at roll 30 and pitch 10 spins, roll 70
    // and pitch 20 somersaults, and roll 120 does nothing.
    const float p = FoldAngle180(m_angles.x), r = FoldAngle180(m_angles.z);
    const float ar = std::fabs(r), ap = std::fabs(p);
    const bool wing = part == ContactLeftWing || part == ContactRightWing;
    auto noseStrike = [&](int state) {
        EnterCrash(state, kStrikeMs, FlagCrashing);
        m_resting = 0;
        m_noseDown = 0;
        m_gravityOn = 1;
        m_flagsB |= kKeepPose;
    };
    if (wing && ar < 50.0f && ap < 45.0f) {
        EnterCrash(CrashSpin, kStrikeMs, FlagCrashing);
        m_struckLeft = part == ContactLeftWing;
    } else if (wing && ar >= 50.0f && ar <= 90.0f && ap < 90.0f) {
        EnterCrash(CrashSomersault, kStrikeMs, FlagCrashing);
        m_struckLeft = part == ContactLeftWing;
    } else if ((wheel || part == ContactPropeller) && ar <= 90.0f && p > -180.0f && p < 0.0f) {
        // Knife-edge strikes (roll exactly 90, where a bot holds its
        // manoeuvre roll) crash like their neighbours: none would leave the
        // plane pressed into the ground.
        noseStrike(CrashNoseDown);
    } else if (part == ContactPropeller && ar > 90.0f && p > -180.0f && p < 0.0f) {
        noseStrike(CrashInverted);
    }
}

void YPlane::ClassifyTouchDown(int part, const YTraceResult* hit)
{
    // These two states keep their first classification.
    if (m_crashState == CrashWingObject || m_crashState == CrashNoseOverSink) return;
    const float p = FoldAngle180(m_angles.x), r = FoldAngle180(m_angles.z);
    // Without a hit the surface defaults to pitch 90, which is a floor.
    YVector surface(90.0f, 0.0f, 0.0f);
    int acute = 0;
    if (!hit) {
        m_crashTarget = part == ContactPropeller ? YVector(180.0f, 0.0f, 0.0f) : YVector();
    } else {
        const bool cellItem = (hit->m_hitCode & kCellItemBits) != 0;
        YVector n = cellItem ? m_motionDirection * -1.0f
                             : YVector(hit->m_normal[0], hit->m_normal[1], hit->m_normal[2]);
        n.Normalize();
        surface = n.ToAngles();
        m_previousNormal = n;
        // The nose target mirrors the surface pitch. A surface pitch of 0 gives a target pitch of
        // 270.
        if (part == ContactPropeller && m_crashState != CrashNoseOver)
            m_crashTarget = YVector(270.0f - surface.x, surface.y, surface.z);
        if (!cellItem) {
            // acute is set when the angle between the normal and the motion is under 90 degrees.
            // The dot product is clamped so that acos stays defined.
            float dot = n.Dot(m_motionDirection);
            dot = std::fmax(-1.0f, std::fmin(1.0f, dot));
            acute = std::acos(dot) * kDegrees < 90.0f ? 1 : 0;
        }
    }
    const float sp = FoldAngle180(surface.x), sy = FoldAngle180(surface.y), sr = FoldAngle180(surface.z);
    // A downed plane is reclassified only from a flat landing or a stall.
    if (IsDown() && m_crashState != CrashFlatLanding && m_crashState != CrashStall) return;

    const YVector contact = hit ? YVector(hit->m_hitPoint[0], hit->m_hitPoint[1], hit->m_hitPoint[2]) : YVector();
    if (part == ContactPropeller) {
        // A wall is a near-upright face, or for acute hits any face below pitch 90.
        const bool wall = (sp > -kSurfaceBand && sp < kSurfaceBand && !acute) || (sp > -kSurfaceBand && sp < 90.0f && acute);
        if (m_crashState == CrashFlatLanding && (sp > kSurfaceBand || sp < -kSurfaceBand)) {
            EnterCrash(CrashNoseOverSink, kLandingMs, FlagCrashing);
            m_velocity = YVector();
            m_gravityOn = 0;
            m_resting = m_noseDown = 0;
            m_flagsB &= ~kKeepPose;
            m_flagsA &= ~(FlagExtendSweep | FlagCollidePush);
            m_objectLanding = hit ? 1 : 0;
            // The hit point is divided by kRenderScale to compare it with the position.
            m_sinkHeight = hit ? m_position.y - contact.y / YActorWorld::kRenderScale - m_restOffset : 0.0f;
        } else if (IsOnGround() && !(m_flagsB & FlagCrashing) && wall) {
            const float speed = m_velocity.FastLength();
            m_tipRate = speed >= kTipMinSpeed ? 30.0f * speed : 0.0f;
            // The tip target faces away from the surface: a surface yaw of -30 becomes 330, then
            // 510, then 150.
            float yaw = sy < 0.0f ? sy + 360.0f : sy;
            yaw += 180.0f;
            if (yaw > 360.0f) yaw -= 360.0f;
            m_crashTarget = YVector(sp - 90.0f, yaw, sr);
            EnterCrash(CrashTip, kLandingMs, FlagDown);
            m_velocity = YVector();
            m_gravityOn = 0;
            m_resting = m_noseDown = 0;
        } else if (m_crashState == CrashFlatLanding) {
        } else if (((sp > -90.0f && sp < kSurfaceBand && !acute) || (sp > -kSurfaceBand && sp < 90.0f && acute)) &&
                   p > -90.0f && p < 90.0f) {
            EnterCrash(CrashFlatLanding, kLandingMs, FlagDown);
            m_velocity = YVector();
            m_crashTarget = YVector();
            // Rolls beyond plus or minus 90 land inverted.
            m_inverted = (r > 90.0f || r < -90.0f) ? 1 : 0;
        } else if (sp > kSurfaceBand) {
            EnterCrash(CrashNoseOver, kLandingMs, FlagDown);
            m_velocity = YVector();
            m_gravityOn = 0;
            m_resting = m_noseDown = 0;
            const float roll = WrapAngle360(m_angles.z);
            // The target roll is turned half over: a roll of 180 adds 180 to the target roll.
            if (roll > 90.0f && roll < 270.0f) {
                m_inverted = 1;
                m_crashTarget.z += 180.0f;
                if (m_crashTarget.z > 360.0f) m_crashTarget.z -= 360.0f;
            }
        }
        return;
    }
    if (m_crashState == CrashFlatLanding) return;
    const uint32_t lasts = WingStrikeMs(sp);
    // A surface pitch of exactly plus or minus 20 gives no wing strike.
    if (!lasts) return;
    EnterCrash(CrashWingObject, lasts, FlagDown);
    m_struckLeft = part == ContactLeftWing;
    // A floor strike throws the plane up at 8 metres a second with gravity on.
    if (lasts == kFloorMs) {
        m_velocity.y = kFloorBounce;
        m_gravityOn = 1;
    }
}
