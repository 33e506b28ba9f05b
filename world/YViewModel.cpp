/*
 * Drives a camera-bound model. Update shrinks the angular kick, counts down the owned timed
 * events, and tests the frame triggers through the callback. BuildRenderInstance then combines the
 * camera angles, the owner's offset and the kick into the render record under the actor lock.
 * ForgetActor clears the owner and any event targets that are going away, so later updates never
 * touch them.
 */
#include "world/YViewModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets3d/YSMHandle.h"
#include "renderer/YParser.h"
#include "world/YActorWorld.h"

IMPLEMENT_DYNCREATE(YViewModel, YActor)

int YViewModel::s_counter = 1;

namespace {
const float kDegreesPerRadian = 57.29578f;
const float kRadiansPerDegree = 0.017453292f;
}  // namespace

// Reset gives each new instance a distinct name from the shared counter, such as ViewModel1 and
// then ViewModel2.
YViewModel::YViewModel()
{
    Reset();
}

// The lists own their triggers and events, so each one is deleted here.
YViewModel::~YViewModel()
{
    ClearTriggers();
    ClearTimeEvents();
}

void YViewModel::ClearTriggers()
{
    while (!m_triggers.IsEmpty()) delete m_triggers.RemoveHead();
}

void YViewModel::ClearTimeEvents()
{
    while (!m_timeEvents.IsEmpty()) delete m_timeEvents.RemoveHead();
}

void YViewModel::AddTimeEvent(uint32_t kind, YActor* target, int32_t time)
{
    YVMTimeEvent* event = new YVMTimeEvent;
    event->m_kind = kind;
    event->m_target = target;
    event->m_timeLeft = time;
    m_timeEvents.AddTail(event);
}

void YViewModel::Reset()
{
    char name[32];
    snprintf(name, sizeof name, "ViewModel%d", s_counter++);
    m_name = name;
    // The model does not clip to the ground and counts as flying.
    m_flagsA &= ~FlagClipToGround;
    m_flagsB |= FlagFlying;
    m_rotateType = SyncPitchAndYaw;
    m_owner = nullptr;
    m_render.m_scale = 1.0f;
    m_offsetScale = 1.0f;
    m_kickDecay = 0.0f;
    m_wordB = -1;
    m_callback = nullptr;
    m_scene = nullptr;
    m_word = 0;
}

const char* YViewModel::RotateTypeName(int type)
{
    switch (type) {
    case SyncYaw: return "Sync Yaw";
    case SyncPitchAndYaw: return "Sync Pitch and Yaw";
    case LockOwnerYaw: return "Lock Owner Yaw";
    default: return "Unknown!";
    }
}

void YViewModel::ForgetActor(const YActorSet& gone)
{
    YActor::ForgetActor(gone);
    if (gone.Holds(m_owner)) m_owner = nullptr;
    for (POSITION at = m_timeEvents.GetHeadPosition(); at;) {
        YVMTimeEvent* event = m_timeEvents.GetNext(at);
        if (gone.Holds(event->m_target)) event->m_target = nullptr;
    }
}

bool YViewModel::TestTrigger(YVMTrigger* trigger)
{
    YSMHandle* model = m_model;
    // A trigger whose animation is not the one playing forgets its last frame, so it can fire
    // again when that animation returns.
    if (!model || model->m_currentAnim != trigger->m_animation || trigger->m_animation < 0) {
        trigger->m_lastFrame = -1;
        return false;
    }
    const int32_t f = model->m_currentFrame;
    // Example: with m_frame 10, frames 8 and then 12 fire once at 12. At 14 nothing fires because
    // the last frame was 12. When the animation jumps back to 2, the reset lets it fire again on
    // passing 10.
    if (f < trigger->m_lastFrame) trigger->m_lastFrame = -1;  // the animation looped
    const bool fires = f >= trigger->m_frame && trigger->m_lastFrame < trigger->m_frame;
    trigger->m_lastFrame = f;
    return fires;
}

void YViewModel::Update(float dt)
{
    YActor::Update(dt);
    const float length = m_kick.Length();
    if (length > 0.0f) {
        // The kick shrinks by m_kickDecay × dt while keeping its direction. For example, a length
        // of 0.1 with decay 0.5 and dt 0.1 becomes 0.05, so it is scaled by 0.5.
        const float shorter = std::max(0.0f, length - dt * m_kickDecay);
        if (shorter <= 0.0f) m_kick = YVector();
        else m_kick *= shorter / length;
    }
    // The milliseconds are truncated, so steps under 1 ms do not count down.
    const int32_t ms = static_cast<int32_t>(dt * 1000.0f);
    for (POSITION at = m_timeEvents.GetHeadPosition(); at;) {
        // The position is kept before GetNext moves it on, so the current node can be removed
        // without breaking the walk.
        POSITION here = at;
        YVMTimeEvent* event = m_timeEvents.GetNext(at);
        event->m_timeLeft -= ms;
        if (event->m_timeLeft > 0) continue;
        // The target is null when ForgetActor cleared it, and then the event is only dropped.
        if (event->m_kind == YVMTimeEvent::HideTarget && event->m_target)
            event->m_target->m_flagsA &= ~FlagVisible;
        m_timeEvents.RemoveAt(here);
        delete event;
    }
    // Without a callback, the triggers are not tested, so their last frames are not updated
    // either.
    if (!m_callback) return;
    for (POSITION at = m_triggers.GetHeadPosition(); at;) {
        YVMTrigger* trigger = m_triggers.GetNext(at);
        if (TestTrigger(trigger)) m_callback(this, m_owner, trigger);
    }
}

YRenderInstance* YViewModel::BuildRenderInstance()
{
    CSingleLock lock(&GetActorLock());
    // If the actor lock is not obtained within the timeout, no instance is returned.
    if (!lock.Lock(kLockTimeout)) return nullptr;
    YVector p = m_position;
    const YVector a = m_offsetAngles;
    if (m_flagsA & FlagVisible) m_render.m_flags |= RenderDrawn;
    else m_render.m_flags &= ~RenderDrawn;
    float camera[3] = {0.0f, 0.0f, 0.0f};
    // The camera angles stay 0 when there is no model, or when there is neither a world nor a
    // scene.
    if (m_model) {
        if (m_world) m_world->GetCameraAngles(&camera[0], &camera[1], &camera[2]);
        else if (m_scene) m_scene->GetCameraAngles(&camera[0], &camera[1], &camera[2]);
    }
    if (m_owner) {
        YVector offset = m_owner->m_offsetPosition;
        // The camera's yaw is in radians and is converted to degrees before the owner's offset is
        // turned by it.
        offset.Rotate(YVector(0.0f, camera[1] * kDegreesPerRadian, 0.0f));
        p += offset * m_offsetScale;
    }
    // The scale is applied only inside a world or scene. Otherwise positions pass through as they
    // are.
    const float scale = (m_world || m_scene) ? YActorWorld::kRenderScale : 1.0f;
    m_render.m_position[0] = p.x * scale;
    m_render.m_position[1] = p.y * scale;
    m_render.m_position[2] = p.z * scale;
    // SyncYaw takes pitch from the camera less the kick. Every other type uses its own pitch in
    // radians plus the kick.
    m_render.m_angles[0] = m_rotateType == SyncYaw ? camera[0] - m_kick.x : a.x * kRadiansPerDegree + m_kick.x;
    // Only LockOwnerYaw follows the camera's yaw. The others keep their own.
    m_render.m_angles[1] = m_rotateType == LockOwnerYaw ? camera[1] : a.y * kRadiansPerDegree;
    m_render.m_angles[2] = a.z * kRadiansPerDegree;
    m_render.m_model = m_model;
    // The child records are refreshed before their count and pointer are published in the render
    // record.
    CollectChildRecords();
    m_render.m_childCount = static_cast<uint16_t>(GetChildCount());
    m_render.m_children = m_childRecords;
    return &m_render;
}

void YViewModel::Describe(CStringList& lines)
{
    CString line;
    line.Format("View Model: %s [%s]", (const char*)m_name, (const char*)m_modelName);
    lines.AddTail(line);
    line.Format("Rotate Type: %s", RotateTypeName(m_rotateType));
    lines.AddTail(line);
    line.Format("Position (map coords): %f, %f, %f", m_render.m_position[0], m_render.m_position[1],
                m_render.m_position[2]);
    lines.AddTail(line);
    line.Format("Orientation (radians): %f, %f, %f", m_render.m_angles[0], m_render.m_angles[1], m_render.m_angles[2]);
    lines.AddTail(line);
    if (!m_model) return;
    // The shown frame is listed only when an animation is playing.
    if (m_model->m_currentAnim >= 0)
        line.Format("Animation: %s (%d) Frame: %d (Global: %d)", "", int(m_model->m_currentAnim),
                    int(m_model->m_currentFrame), int(m_model->GetShownFrame()));
    else line.Format("Animation: (none) Frame: %d", int(m_model->m_currentFrame));
    lines.AddTail(line);
}
