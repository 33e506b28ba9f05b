/*
 * A paint pellet projectile. The constructor sets its sprite, owner, velocity and an expiry LifeMs
 * ahead on the game clock. Update lets the base projectile move it, then tests the segment
 * travelled since the last look against its aim actor and forces a hit within kNearMiss2. TouchHit
 * ignores the owner and plays an impact sound whenever the hit names an object.
 */
#include "game/YBB.h"

#include <algorithm>

#include "engine/YGameObjects.h"
#include "game/YPlane.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"

namespace {
const float kSoundNear = 25.0f;
const float kSoundFar = 400.0f;
}  // namespace

YBB::YBB(YPlane* owner, float x, float y, float z, float pitch, float yaw, float roll, float speed)
{
    m_name = "BB";
    m_flagsA &= ~FlagPitchToSlope;
    m_flagsA |= FlagFollowTarget;
    m_flagsB |= 0x10001;
    SetSprite(YVector(x, y, z), "Action-BB--24-0");
    m_scale = kSpriteScale;
    SetOwner(owner);
    m_previousPosition = m_lastLook = m_position;
    // The direction comes from the three angles, scaled to speed.
    m_velocity = YVector(pitch, yaw, roll).FromAngles() * speed;
    YGameObjects* engine = YGameObjects::Existing();
    // Without an engine the expiry counts from clock zero.
    m_expiry = (engine ? engine->m_gameClock : 0) + LifeMs;
    m_orientation = 5;
    m_auxShortA = BBTraceMask;
}

YActor* YBB::AimActor() const
{
    YGameObjects* engine = YGameObjects::Existing();
    if (!engine) return nullptr;
    YActor* opponent = engine->m_opponentPlane;
    // When the owner is the opponent's plane the aim is the view actor, so each side's pellets go
    // for the other side.
    if (opponent && opponent == static_cast<YActor*>(m_owner))
        return engine->m_world ? engine->m_world->GetViewActor() : nullptr;
    return opponent;
}

void YBB::Update(float dt)
{
    YProjectile::Update(dt);
    // A pellet flies metres a frame: the point of its way since the last
    // look that came nearest the aim is the one that counts.
    const YVector from = m_lastLook;
    m_lastLook = m_position;
    YActor* aim = AimActor();
    if (!aim || IsMarkedForDestruction() || aim == static_cast<YActor*>(m_owner)) return;
    const YVector way = m_position - from;
    const float length2 = way.LengthSquared();
    // along is the aim's projection onto the way, clamped to 0..1; a zero-length way uses its end.
    // From (0,0,0) with way (10,0,0) and aim (4,1,0), along is 0.4 and the nearest point is
    // (4,0,0). The distance squared of 1 is under 4, so it is a hit.
    const float along = length2 > 0.0f ? std::max(0.0f, std::min(1.0f, (aim->m_position - from).Dot(way) / length2)) : 1.0f;
    if ((from + way * along).DistanceSquared(aim->m_position) >= kNearMiss2) return;
    YTraceResult hit;
    hit.m_hitObject = aim;
    hit.m_hitCode = HitActor;
    TouchHit(hit);
    MarkForDestruction();
}

void YBB::TouchHit(YTraceResult& hit)
{
    // Hits on the owner are dropped before the base class sees them.
    if (hit.m_hitObject && hit.m_hitObject == static_cast<YActor*>(m_owner)) return;
    YProjectile::TouchHit(hit);
    if (!hit.m_hitObject) return;
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_gameCommands)
        engine->m_gameCommands->PlayTempSound(m_position, "Impact:pi-bb-fire", kSoundNear, kSoundFar,
                                              YGameCommands::SoundOnce);
}
