/*
 * A paint bomb dropped by a plane carries its owner, a sprite, a velocity and an expiry thirty
 * seconds past the game clock. When a hit ends the bomb, it scores a board target during the
 * bombing-run state, or else voices a miss. In both cases it then plays the splat sound and stops
 * its release sound. Each target keeps two hit bytes, one for bot-flown planes and one for the
 * player's side, so each side scores a target at most once.
 */
#include "game/YBomb.h"

#include "engine/YGameObjects.h"
#include "game/YPlane.h"
#include "game/YTarget.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"
#include "world/YGameRules.h"

namespace {
const float kSoundNear = 25.0f;
const float kSoundFar = 400.0f;
const int kBombingRun = 4;  // the rules' state of the balloon drop's second run
}  // namespace

YBomb::YBomb(YPlane* owner, const YVector& position, const YVector& velocity)
{
    m_name = "Bomb";
    m_flagsA &= ~FlagPitchToSlope;
    m_flagsA |= FlagFollowTarget;
    m_flagsB |= 0x800001;
    SetSprite(position, "Action-balloon_bomb--24-0");
    m_scale = kSpriteScale;
    SetOwner(owner);
    m_previousPosition = m_position;
    m_velocity = velocity;
    YGameObjects* engine = YGameObjects::Existing();
    // With no engine, the expiry counts from clock zero.
    m_expiry = (engine ? engine->m_gameClock : 0) + LifeMs;
    m_orientation = 4;
}

void YBomb::SetHitFlag(YTarget* target, YActor* plane, uint8_t value)
{
    YPlane* p = dynamic_cast<YPlane*>(plane);
    if (!target || !p) return;
    // The bot's hits and the player's hits on the same target are kept apart, so each side counts
    // separately.
    if (p->m_botFlown)
        target->m_hitByBot = value;
    else
        target->m_hitByPlayer = value;
}

bool YBomb::WasHit(YTarget* target, YActor* plane)
{
    if (!target) return false;
    // With no plane given, a hit by either side counts.
    if (!plane) return target->m_hitByBot || target->m_hitByPlayer;
    YPlane* p = dynamic_cast<YPlane*>(plane);
    // An owner that is not a plane never counts as having hit.
    if (!p) return false;
    return p->m_botFlown ? target->m_hitByBot != 0 : target->m_hitByPlayer != 0;
}

void YBomb::TouchHit(YTraceResult& hit)
{
    // A trace that strikes the plane that dropped the bomb is ignored entirely.
    if (hit.m_hitObject && hit.m_hitObject == static_cast<YActor*>(m_owner)) return;
    YProjectile::TouchHit(hit);
    // Only a hit that ends the bomb scores and splats: one it flies on
    // through (a sprite, a tree, the box around a model) does not.
    if (!IsMarkedForDestruction()) return;
    YGameObjects* engine = YGameObjects::Existing();
    YGameCommands* commands = engine ? engine->m_gameCommands : nullptr;
    YActor* struck = static_cast<YActor*>(hit.m_hitObject);
    // A struck object that is no longer in the world's actor list is treated as nothing struck, so
    // a stale pointer is never cast or scored.
    if (struck && m_world && m_world->IndexOf(struck) < 0) struck = nullptr;
    YTarget* target = struck && (struck->m_flagsB & YTarget::FlagTargetKind) ? dynamic_cast<YTarget*>(struck) : nullptr;
    const bool bombingRun = engine && engine->m_rules && engine->m_rules->m_state == kBombingRun;
    // For example, a second bomb from the same side on a board it has already marked voices a miss
    // and adds no points.
    if (target && bombingRun && !WasHit(target, m_owner)) {
        SetHitFlag(target, m_owner, 1);
        if (commands)
            commands->PlayTempSound(target->m_position, "Impact:pi-waypoint", kSoundNear, kSoundFar,
                                    YGameCommands::SoundOnce);
        // A bomb with no owner still plays the impact sound, but it marks no hit and adds no
        // score.
        if (m_owner) m_owner->m_score += target->m_points;
        VoiceHit();
    } else {
        VoiceMiss();
    }
    if (commands) {
        commands->PlayTempSound(m_position, "Impact:pi-balloon-splat", kSoundNear, kSoundFar,
                                YGameCommands::SoundOnce);
        commands->StopActorSounds(this, "Impact:pi-balloon-release");
    }
}
