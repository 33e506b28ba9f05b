/*
 * Moves actors against the world with line traces. CollideActorParts either sweeps the actor once
 * or, for planes that qualify, sweeps the propeller, each wing and, when the plane is down, the
 * tail. Before each plane sweep exactly one entry of m_partHit is set. SweepActor traces from the
 * new to the old position, reports the struck actor through Touch, and on a bouncing hit pulls the
 * position back to the clamped contact. SlideActor then tries to move that contact sideways along
 * the surface, and falls back to the old position when both turns are blocked.
 */
#include "game/YActorCollision.h"

#include <algorithm>

#include "assets3d/YSMHandle.h"
#include "engine/YGameObjects.h"
#include "game/YPlane.h"
#include "renderer/YTraceResult.h"
#include "world/YActor.h"
#include "world/YActorWorld.h"

namespace {

const float kMaxReach = 20.0f;     // metres a second the sweep reaches ahead
const float kSweepTolerance = 0.1f;
const DWORD kBounceKinds = 0x17;   // hit kinds a player's plane bounces from
const DWORD kKindBits = 0xFF;

YPlane* AsPlane(YActor* actor)
{
    // The cheap flag test comes first; the dynamic_cast still rejects flagged actors that are not
    // planes.
    return actor && (actor->m_flagsB & YActor::FlagPlaneKind) ? dynamic_cast<YPlane*>(actor) : nullptr;
}

// m_auxShortA is sign-extended, so -1 becomes 0xFFFFFFFF, every bit set.
DWORD TraceMask(const YActor* actor) { return static_cast<DWORD>(static_cast<int16_t>(actor->m_auxShortA)); }

// The struck actor of a hit when it is one of the world's.
YActor* StruckActor(YActorWorld* world, const YTraceResult& hit)
{
    YActor* actor = static_cast<YActor*>(hit.m_hitObject);
    // A hit object the world does not index gives null, and Touch then receives null.
    return actor && world->IndexOf(actor) >= 0 ? actor : nullptr;
}

// Clamps into the range between a and b in either order. Clamp(5, 3, 1) gives 3 and Clamp(0, 3, 1)
// gives 1.
float Clamp(float value, float a, float b) { return std::max(std::min(a, b), std::min(value, std::max(a, b))); }

bool PartPoint(YPlane* plane, const char* group, YVector& point)
{
    YSMHandle* model = plane->GetModelInstance();
    YGameObjects* engine = YGameObjects::Existing();
    // False without a model, an engine or a resolvable point, and the part is then not swept.
    return model && engine && engine->ModelPointPosition(plane, model->FindGroup(group), point);
}

// The part's sweep: the part's point moved as the plane moved.
void SweepPart(YPlane* plane, int part, const char* group, const YVector& motion)
{
    YVector point;
    if (!PartPoint(plane, group, point)) return;
    std::fill(plane->m_partHit, plane->m_partHit + YPlane::PartCount, 0);
    plane->m_partHit[part] = 1;
    YVector ahead = point + motion;
    SweepActor(plane, ahead, point);
}

}  // namespace

void CollideActorParts(YActor* actor, const YVector& newPosition, const YVector& oldPosition)
{
    if (!actor) return;
    YVector position = newPosition;
    YPlane* plane = AsPlane(actor);
    // Non-planes, and bot planes that are neither near their target nor down, take one sweep with
    // no part marked.
    if (!plane || (plane->m_botFlown && !plane->m_nearTarget && !plane->IsDown())) {
        SweepActor(actor, position, oldPosition);
    } else {
        // With m_lookAheadSkip set the move is not traced at all and the position stays as given.
        if (plane->m_lookAheadSkip) return;
        const YVector motion = newPosition - oldPosition;
        plane->m_motionDirection = motion;
        plane->m_motionDirection.Normalize();
        std::fill(plane->m_partHit, plane->m_partHit + YPlane::PartCount, 0);
        plane->m_partHit[YPlane::PartPropeller] = 1;
        SweepActor(plane, position, oldPosition);
        SweepPart(plane, YPlane::PartLeftWing, "Normal_wing_left", motion);
        SweepPart(plane, YPlane::PartRightWing, "Normal_wing_right", motion);
        if (plane->IsDown()) SweepPart(plane, YPlane::PartTail, "Normal_tail", motion);
    }
    // position is the only copy a sweep may move, by a bouncing hit on the propeller or single
    // sweep. m_position is written only when it changed.
    if (position != newPosition) actor->m_position = position;
}

void SweepActor(YActor* actor, YVector& newPosition, const YVector& oldPosition)
{
    YGameObjects* engine = YGameObjects::Existing();
    const float dt = engine ? engine->m_frameTime : 0.0f;
    // Two ticks in one millisecond give a frame of 0: no velocity, no slide.
    const bool timed = dt > 0.0f;
    const YVector move = newPosition - oldPosition;
    const YVector velocity = timed ? move * (1.0f / dt) : YVector();
    YActorWorld* world = actor ? actor->m_world : nullptr;
    // Actors without a world or without FlagCollide are not traced.
    if (!world || !(actor->m_flagsA & YActor::FlagCollide)) return;

    YVector reach;
    const bool push = (actor->m_flagsA & YActor::FlagCollidePush) != 0;
    // With push or extend-sweep, the trace starts beyond newPosition along the move. Without push
    // the length is first capped at kMaxReach. A move of 30 with dt 0.02 gives a reach of 20 ×
    // 0.02 = 0.4, or 0.6 when pushing.
    if (timed && (push || (actor->m_flagsA & YActor::FlagExtendSweep))) {
        float length = move.Length();
        if (!push) length = std::min(length, kMaxReach);
        reach = move;
        reach.SetLength(length * dt);
    }
    // Both ends of the trace are raised by the wade depth.
    const YVector lift(0.0f, actor->m_wadeDepth, 0.0f);
    YVector from = newPosition + reach + lift;
    // What the actor is after stays solid to its own sweep: flying through it is how it is taken.
    if (world->LineTrace(actor, from, oldPosition + lift, 0.0f, kSweepTolerance, TraceMask(actor), false)) return;
    // The hit is copied, and the copy is what Touch, the bounce test and the slide use.
    const YTraceResult* hit = world->GetTraceHit();
    if (!hit) return;
    const YTraceResult record = *hit;
    actor->Touch(StruckActor(world, record));

    YPlane* plane = AsPlane(actor);
    // Pushing actors always bounce. Planes bounce only when player-flown, not in the
    // nose-over-sink crash, and with a hit kind sharing a bit with kBounceKinds. Every other hit
    // only gets Touch.
    const bool bounce = (plane && !plane->m_botFlown && plane->m_crashState != YPlane::CrashNoseOverSink &&
                         (record.m_hitCode & kBounceKinds)) ||
                        push;
    if (!bounce) return;
    const YVector far = newPosition + reach;
    // The hit point is scaled from trace units to metres and clamped on each axis to the box
    // between the far end and the old position, so the contact stays within the swept span.
    YVector contact(record.m_hitPoint[0], record.m_hitPoint[1], record.m_hitPoint[2]);
    contact *= YActorWorld::kMetresPerUnit;
    contact.x = Clamp(contact.x, far.x, oldPosition.x);
    contact.y = Clamp(contact.y, far.y, oldPosition.y);
    contact.z = Clamp(contact.z, far.z, oldPosition.z);
    // The slide needs a positive frame time; the contact is used either way.
    if (timed) SlideActor(actor, record, contact, velocity, reach, oldPosition, world, dt, true);
    // Only actors without a parent take the contact as their new position.
    if (!actor->GetParent()) newPosition = contact;
}

void SlideActor(YActor* actor, const YTraceResult& hit, YVector& contact, const YVector& velocity,
                const YVector& motion, const YVector& oldPosition, YActorWorld* world, float dt, bool firstAttempt)
{
    const DWORD kinds = hit.m_hitCode & kKindBits;
    // A hit with no kind bits and no side gives nothing to slide along.
    if (!world || (!kinds && !hit.m_side)) return;
    YVector slide;
    // With a side but no kind, the slide is the horizontal motion turned a quarter about the
    // vertical, with the sign from m_side: side 1 turns -90 degrees.
    if (!kinds) {
        slide = YVector(motion.x, 0.0f, motion.z);
        slide.Normalize();
        slide.Rotate(YVector(0.0f, static_cast<float>(hit.m_side) * -90.0f, 0.0f));
    } else {
        // Otherwise the normal is turned into the velocity's heading frame, where its x tells
        // whether the surface faces right or left of travel. The slide is the normal turned a
        // quarter the matching way, reversed on the second attempt. For an x within ±0.2 the slide
        // stays zero.
        YVector n(hit.m_normal[0], hit.m_normal[1], hit.m_normal[2]);
        n.Normalize();
        YVector heading = velocity;
        n.Rotate(YVector(0.0f, -heading.ToAngles().y, 0.0f));
        const float turn = firstAttempt ? -90.0f : 90.0f;
        if (n.x > 0.2f) {
            slide = n;
            slide.Rotate(YVector(0.0f, turn, 0.0f));
        } else if (n.x < -0.2f) {
            slide = n;
            slide.Rotate(YVector(0.0f, -turn, 0.0f));
        }
    }
    // The slide covers the distance one frame's velocity moves.
    slide.SetLength(velocity.Length() * dt);
    // The contact is taken back by the sweep's reach, moved along the slide, then clipped to
    // flight, ground or water as the flags ask.
    contact = contact - motion + slide;
    world->ClipToSurface(contact, (actor->m_flagsB & YActor::FlagFlying) != 0,
                         (actor->m_flagsA & YActor::FlagClipToGround) != 0,
                         (actor->m_flagsA & YActor::FlagClipToWater) != 0);
    const YVector lift(0.0f, actor->m_wadeDepth, 0.0f);
    YVector from = contact + lift;
    // A clear trace back to the old position keeps the slid contact. A blocked first attempt
    // retries the other turn, starting from the already slid contact. A blocked second attempt
    // puts the contact at oldPosition.
    if (world->LineTrace(actor, from, oldPosition + lift, 0.0f, actor->m_aimHeight - actor->m_wadeDepth,
                         TraceMask(actor), false))
        return;
    if (firstAttempt)
        SlideActor(actor, hit, contact, velocity, motion, oldPosition, world, dt, false);
    else
        contact = oldPosition;
}
