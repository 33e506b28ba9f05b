/*
 * Paint-ball projectiles: sprite actors that expire by game clock or by falling below kFloor, and
 * that act on whatever their touch or trace struck. Touch builds a YTraceResult and TouchHit
 * dispatches on its hit bits in a fixed order: world models, trees, terrain, actors that take
 * their own hits, then other actors. Bomb projectiles leave marks in one of three ways: a
 * YBombSplat actor, a splat sent through game commands, or a YActorDecal attached to the struck
 * actor. Splat colour follows the owner's side. With the "shatter" switch on, a world-model hit
 * also breaks the struck model into YFragment triangles.
 */
#include "game/YProjectile.h"

#include <cstdio>
#include <cstdlib>

#include "assets3d/YSMHandle.h"
#include "assets3d/YSMObject.h"
#include "engine/YCommandInterpreter.h"
#include "engine/YGameObjects.h"
#include "game/YBombSplat.h"
#include "game/YFragment.h"
#include "game/YPlane.h"
#include "game/YVoiceOvers.h"
#include "renderer/YParser.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"
#include "world/YGameServer.h"

// Looked up in the command interpreter's switches; Shatter only runs when a switch of this name is
// found.
const char* const YProjectile::ShatterSwitchName = "shatter";

namespace {
// Names wrap at 1000. The 1234th value prints as "Projectile234".
int s_nameCounter = 0;
const char* const kRedSplat1 = "PaintSplat-paintsplats_red_1--24-0";
const char* const kRedSplat2 = "PaintSplat-paintsplats_red_2--24-0";
const char* const kYellowSplat1 = "PaintSplat-paintsplats_yellow_1--24-0";
const char* const kYellowSplat2 = "PaintSplat-paintsplats_yellow_2--24-0";
// Trace hit points and object positions arrive in render units and are divided by this to give
// actor positions.
const float kUnitsPerMetre = YActorWorld::kRenderScale;
const float kStandOff = 0.5f;        // metres a splat or stuck projectile keeps off the surface
// Each face uses 3 vertices and the check comes before each face. So used reaches 996, one more
// face is taken (giving 999), and the loop stops: at most 333 fragments.
const int kShatterVertexLimit = 997;  // a shattering starts no triangle past this
const float kFragmentScale = 5.0f;
// Voice-over events of the owner's side.
enum { VoiceBotMiss = 6, VoiceBotHit = 7, VoicePlayerMiss = 8, VoicePlayerHit = 9 };
// Added to the owner's score for each plane hit, whether it landed once or twice.
const uint32_t kOwnerScore = 100;

// Signed degrees x 128.
int16_t FixedDegrees(float degrees) { return static_cast<int16_t>(FoldAngle180(degrees) * 128.0f); }
}  // namespace

// ResetProjectile already clears the owner. m_expiry starts at 0, so a projectile whose expiry is
// not set is destroyed by the first update with a game clock above 0.
YProjectile::YProjectile() : YSpriteActor(FaceCamera), m_expiry(0), m_owner(nullptr)
{
    ResetProjectile();
    m_flagsB |= FlagRadarSkips | FlagFalling;
    m_flagsA &= ~FlagClipToGround;
    m_owner = nullptr;
    m_expiry = 0;
}

void YProjectile::ResetProjectile()
{
    // World clipping replaces ground and water clipping, and the projectile faces along its
    // velocity.
    m_flagsA &= ~(FlagClipToGround | FlagClipToWater);
    m_flagsA |= FlagClipToWorld | FlagFaceVelocity | FlagExtendSweep;
    m_render.m_flags &= ~RenderTraceable;
    m_flagsB |= FlagFlying;
    m_owner = nullptr;
    m_auxShortA = TraceMask;
    char name[32];
    std::snprintf(name, sizeof name, "Projectile%03d", s_nameCounter % 1000);
    ++s_nameCounter;
    m_name = name;
    m_splatKeyA = kRedSplat1;
    m_splatKeyB = kRedSplat1;
}

// The world is looked up again from the engine on each call. The projectile is added to it only
// when one exists, so with no engine it is placed but not registered.
void YProjectile::SetSprite(const YVector& position, const char* key)
{
    m_position = position;
    YGameObjects* engine = YGameObjects::Existing();
    m_world = engine ? engine->m_world : nullptr;
    SetModel(key);
    if (m_world) m_world->AddActor(this, 1, -1);
}

void YProjectile::ForgetActor(const YActorSet& gone)
{
    YSpriteActor::ForgetActor(gone);
    if (gone.Holds(static_cast<YActor*>(m_owner))) m_owner = nullptr;
}

void YProjectile::Update(float dt)
{
    YGameObjects* engine = YGameObjects::Existing();
    const uint32_t clock = engine ? engine->m_gameClock : 0;
    // Marking for destruction still lets the base update run this frame.
    if (m_position.y < kFloor || clock > m_expiry) MarkForDestruction();
    YSpriteActor::Update(dt);
}

bool YProjectile::OwnerIsOpponent() const
{
    YGameObjects* engine = YGameObjects::Existing();
    // A null owner counts as the player's side for voice-overs.
    return m_owner && engine && engine->m_opponentPlane == m_owner;
}

void YProjectile::VoiceMiss() const
{
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_voiceOvers) engine->m_voiceOvers->OnEvent(OwnerIsOpponent() ? VoiceBotMiss : VoicePlayerMiss);
}

void YProjectile::VoiceHit() const
{
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_voiceOvers) engine->m_voiceOvers->OnEvent(OwnerIsOpponent() ? VoiceBotHit : VoicePlayerHit);
}

void YProjectile::Touch(YActor* other)
{
    YTraceResult hit;
    const YTraceResult* last = m_world ? m_world->GetTraceHit() : nullptr;
    // The last trace result is reused when it names this actor, or when no actor was passed.
    // Otherwise a plain actor hit with no hit point or normal is built.
    if (last && (last->m_hitObject == other || !other)) {
        hit = *last;
    } else {
        // Not the trace's hit: an actor touched as a whole.
        hit.m_hitObject = other;
        hit.m_hitCode = HitActor;
    }
    // The trace names map objects by node: only the world's actors are actors.
    if (hit.m_hitObject && (!m_world || m_world->IndexOf(static_cast<YActor*>(hit.m_hitObject)) < 0)) {
        if (!(hit.m_hitCode & HitWorldModel)) hit.m_hitObject = nullptr;
    }
    TouchHit(hit);
}

void YProjectile::TouchHit(YTraceResult& hit)
{
    m_target = nullptr;
    m_targetId = -1;
    YActor* struck = static_cast<YActor*>(hit.m_hitObject);
    // A world object's node is no actor of the world.
    if (struck && (!m_world || m_world->IndexOf(struck) < 0)) struck = nullptr;
    // A projectile passes through its own owner.
    if (struck && struck == static_cast<YActor*>(m_owner)) return;
    const YVector point(hit.m_hitPoint[0] / kUnitsPerMetre, hit.m_hitPoint[1] / kUnitsPerMetre,
                        hit.m_hitPoint[2] / kUnitsPerMetre);
    const int cell = m_world ? m_world->CellIndexOf(this) : -1;
    const DWORD kind = hit.m_hitCode;
    // The order of the tests decides which handler wins when several bits are set. A world-model
    // hit goes first, and it is the only one that can shatter.
    if (kind & HitWorldModel) {
        OnHitKind10(point, hit, 0);
        MarkForDestruction();
        VoiceMiss();
    } else if (kind & HitTree) {
        // Tree hits go to OnHitKind02, and this branch itself does not mark the projectile for
        // destruction.
        OnHitKind02(point, hit.m_group, hit);
        VoiceMiss();
    } else if (kind & HitTerrain) {
        OnHitKind100(point, cell, hit);
        MarkForDestruction();
        VoiceMiss();
    } else if ((kind & HitActorPart) && struck && (struck->m_flagsA & FlagTakesHits)) {
        // Every actor hit carries both bits: an actor that takes its own
        // hits is asked before the general actor branch.
        struck->Touch(this);
    } else if (kind & HitActor) {
        if (!struck || (struck->m_flagsA & FlagSpriteActor)) {
            hit.m_hitObject = nullptr;  // balloons and power-ups: flies on
            return;
        }
        OnHitActor(point, cell, hit);
        MarkForDestruction();
    }
}

void YProjectile::OnHitKind100(const YVector& point, int, YTraceResult&)
{
    // Terrain splats go through game commands at the projectile's heading. Kind 3 passes the
    // kind-2 check in PlaceSplatC.
    PlaceSplatC(point, 3, m_angles.y, 1.0f);
    // Pulls the projectile back 0.5 m against its facing so it rests off the ground.
    m_position = point - m_angles.FromAngles() * kStandOff;
}

void YProjectile::OnHitActor(const YVector& point, int, YTraceResult& hit)
{
    // The last step's movement is scaled to 0.5 m, so the decal is placed across the surface from
    // 0.5 m before the hit point to 0.5 m after it.
    YVector d = m_position - m_previousPosition;
    d.SetLength(kStandOff);
    YActor* struck = static_cast<YActor*>(hit.m_hitObject);
    if (!struck || struck == static_cast<YActor*>(m_owner)) return;
    if (YPlane* plane = dynamic_cast<YPlane*>(struck)) {
        plane->OnProjectileHit();
        // Amplified damage applies the hit twice. Either way the owner gains 100 once.
        if (m_owner && m_owner->m_amplifiedDamage) plane->OnProjectileHit();
        if (m_owner) m_owner->m_score += kOwnerScore;
        VoiceHit();
        return;
    }
    // Non-plane actors get a paint decal and no voice-over.
    PlaceSplatB(struck, point - d, point + d, hit, 0);
}

void YProjectile::OnHitKind10(const YVector& point, YTraceResult& hit, int)
{
    PlaceSplatA(point, hit, 0);
    m_position = point;
    YGameObjects* engine = YGameObjects::Existing();
    // Shattering is skipped while m_debugVertexCount is non-zero. Shatter sets it to the vertices
    // it used, so after one shatter no other starts until that count returns to zero.
    if (engine && engine->m_debugVertexCount == 0 && ShatterSwitchOn()) Shatter(hit);
}

bool YProjectile::ShatterSwitchOn()
{
    YGameObjects* engine = YGameObjects::Existing();
    return engine && engine->m_interpreter && engine->m_interpreter->FindSwitch(ShatterSwitchName);
}

void YProjectile::Shatter(YTraceResult& hit)
{
    YGameObjects* engine = YGameObjects::Existing();
    YSMHandle* handle = hit.m_model;
    const YSMObject* model = handle ? handle->m_model : nullptr;
    if (!engine || !model || !m_world) return;
    const int16_t frameIndex = handle->GetShownFrame();
    // A frame index outside the model's frames ends the shatter before any fragment is made.
    if (frameIndex < 0 || static_cast<size_t>(frameIndex) >= model->m_frames.size()) return;
    const std::vector<float>& positions = model->m_frames[frameIndex]->positions;
    // A non-positive object scale is treated as 1.
    const float scale = hit.m_objectScale > 0.0f ? hit.m_objectScale : 1.0f;
    const YVector origin(hit.m_objectPosition[0] / kUnitsPerMetre, hit.m_objectPosition[1] / kUnitsPerMetre,
                         hit.m_objectPosition[2] / kUnitsPerMetre);
    int used = 0;
    for (const YSMFace& face : model->m_faces) {
        if (used >= kShatterVertexLimit) break;
        bool inside = true;
        // Positions hold 3 floats per vertex, so vertex index 10 needs at least 33 floats. A face
        // with any index out of range is skipped and does not count toward the limit.
        for (int16_t v : face.v) inside = inside && v >= 0 && static_cast<size_t>(v) * 3 + 2 < positions.size();
        if (!inside) continue;
        YFragment* fragment = new YFragment;
        fragment->m_position = origin;
        // One draw a statement: a call's arguments are evaluated in the
        // compiler's order (gcc's and clang's differ); z, y, x is the order
        // the rounds have always drawn.
        const float spinZ = static_cast<float>(rand() % 50);
        const float spinY = static_cast<float>(rand() % 50);
        const float spinX = static_cast<float>(rand() % 50);
        fragment->m_vectorB = YVector(spinX, spinY, spinZ);
        // The x and z speeds fall in -5..4.9 and the y speed in 0..9.9, so fragments fly upward
        // and outward.
        const float vz = rand() % 100 * 0.1f - 5.0f;
        const float vy = rand() % 100 * 0.1f;
        const float vx = rand() % 100 * 0.1f - 5.0f;
        fragment->m_velocity = YVector(vx, vy, vz);
        for (int k = 0; k < 3; ++k) {
            const float* p = &positions[static_cast<size_t>(face.v[k]) * 3];
            fragment->m_corners[k] = {p[0] * scale, p[1] * scale, p[2] * scale, 0xFFFFFFFFu};
        }
        fragment->m_scale = kFragmentScale;
        // Each fragment records its first vertex in the shatter's running count: 0, 3, 6 and so
        // on.
        fragment->m_firstVertex = used;
        fragment->m_flagsB |= FlagFlying;
        // Fragments neither collide nor pitch to the slope.
        fragment->m_flagsA &= ~(FlagCollide | FlagPitchToSlope);
        m_world->AddActor(fragment, 1, -1);
        used += 3;
    }
    // Recording the count here also blocks further shatters, as checked in OnHitKind10.
    engine->m_debugVertexCount = used;
    if (YParser* renderer = engine->m_renderer) {
        const float cell = m_world->CellSize();
        // The renderer cell comes from the object's origin divided by the cell size. It is skipped
        // when the size is not positive, to avoid dividing by zero.
        if (cell > 0.0f)
            renderer->RemoveActorFromCell(hit.m_hitObject, static_cast<int16_t>(origin.x / cell),
                                          static_cast<int16_t>(origin.z / cell));
    }
}

const char* YProjectile::SplatKey() const
{
    YGameObjects* engine = YGameObjects::Existing();
    // No owner gives the first red splat. Bot or opponent owners pick between two reds, and any
    // other owner picks between two yellows.
    if (!m_owner) return kRedSplat1;
    if (m_owner->m_botFlown || (engine && engine->m_opponentPlane == m_owner)) return rand() % 2 ? kRedSplat2 : kRedSplat1;
    return rand() % 2 ? kYellowSplat2 : kYellowSplat1;
}

void YProjectile::PlaceSplatC(const YVector& point, int kind, float heading, float scale)
{
    // Only bombs mark surfaces, and kind 2 leaves no mark.
    if (!IsBomb() || kind == 2) return;
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_gameCommands) engine->m_gameCommands->AddSplat(point, SplatKey(), heading, scale);
}

void YProjectile::PlaceSplatA(const YVector& point, YTraceResult& hit, int flag)
{
    if (!IsBomb() || flag == 2) return;
    YGameObjects* engine = YGameObjects::Existing();
    YBombSplat* splat = new YBombSplat;
    splat->m_position = point;
    YVector normal(hit.m_normal[0], hit.m_normal[1], hit.m_normal[2]);
    // A zero normal is left as it is rather than normalised.
    if (normal.LengthSquared() > 0.0f) normal.Normalize();
    YVector angles = normal.ToAngles();
    // A random roll of 0..359 degrees varies the splat's look.
    angles.z = static_cast<float>(rand() % 360);
    splat->m_angles = angles;
    splat->m_scale = 1.0f;
    splat->m_world = m_world;
    if (m_world) m_world->AddActor(splat, 1, -1);
    // The model is set after the splat is added to the world, then the splat is registered with
    // the game server.
    splat->SetModel(SplatKey());
    if (engine && engine->m_gameServer) engine->m_gameServer->AddHole(splat);
}

void YProjectile::PlaceSplatB(YActor* actor, const YVector& inner, const YVector& outer, YTraceResult& hit, int flag)
{
    if (!actor || !IsBomb() || flag == 2) return;
    YActorDecal* decal = new YActorDecal;
    YVector position, angles;
    // An actor without a parent takes its position from its render record, converted to metres. A
    // child uses its world transform instead.
    if (!actor->GetParent()) {
        const YRenderInstance& record = actor->m_render;
        position = YVector(record.m_position[0], record.m_position[1], record.m_position[2]) / kUnitsPerMetre;
        angles = actor->m_angles;
    } else {
        actor->GetWorldTransform(position, angles);
    }
    decal->m_position[0] = position.x;
    decal->m_position[1] = position.y;
    decal->m_position[2] = position.z;
    // Angles and scale are stored as fixed-point values times 128. A scale of 1.0, for example, is
    // stored as 128.
    decal->m_angles[0] = FixedDegrees(angles.x);
    decal->m_angles[1] = FixedDegrees(angles.y);
    decal->m_angles[2] = FixedDegrees(angles.z);
    decal->m_angles[3] = static_cast<int16_t>(actor->m_scale * 128.0f);
    // The trace's model is preferred, then the actor's own. Frame 0 is used when neither exists.
    YSMHandle* model = hit.m_model ? hit.m_model : actor->GetModelInstance();
    decal->m_frame = model ? model->GetFrame() : 0;
    decal->m_placePosition = inner;
    decal->m_placeDirection = outer;
    decal->m_angleByte = static_cast<uint8_t>(rand() % 256);
    decal->m_name = SplatKey();
    decal->m_placed = 0;
    actor->m_decals.AddTail(decal);
}

void YProjectile::StickTo(YTraceResult& hit)
{
    YActor* struck = static_cast<YActor*>(hit.m_hitObject);
    // Without a world the struck actor is accepted. With a world it must be listed in it.
    if (!struck || (m_world && m_world->IndexOf(struck) < 0)) return;
    struck->AddChild(this);
    YVector normal(hit.m_normal[0], hit.m_normal[1], hit.m_normal[2]);
    if (normal.LengthSquared() > 0.0f) normal.Normalize();
    YVector angles = normal.ToAngles();
    angles.z = static_cast<float>(rand() % 360);
    m_angles = angles;
    const YVector point(hit.m_hitPoint[0] / kUnitsPerMetre, hit.m_hitPoint[1] / kUnitsPerMetre,
                        hit.m_hitPoint[2] / kUnitsPerMetre);
    // Sits 0.5 m out from the hit point along the surface normal.
    m_position = point + normal * kStandOff;
}
