/*
 * Builds the rings of an air-race course and moves players and bots round it. Each waypoint takes
 * its index and name from the shared counter as it is built, and the one numbered 0 becomes the
 * rules' current waypoint. Update makes the active waypoint flash its on and off images, or pulse
 * a banner's scale. Touch scores a pass by the local plane through the current waypoint, or by a
 * bot through its target, and then moves the rules or the bot on to the result of NextWaypoint.
 * Positions on the course are found in the engine's waypoint list, where element index + 1 holds
 * waypoint index.
 */
#include "game/YWaypoint.h"

#include "game/YBotAI.h"
#include "game/YBotPlane.h"

#include "game/YActorServices.h"
#include "game/YPlane.h"

int YWaypoint::s_counter = 0;

namespace {
// The actor a bot chases: its brain's target, or the plane's own target
// field for a bot-flown plane without a brain.
YActor*& BotTarget(YPlane* plane)
{
    // A reference is returned so that Touch can assign the bot's next target through it.
    YBotPlane* bot = dynamic_cast<YBotPlane*>(plane);
    return bot && bot->GetBrain() ? bot->GetBrain()->m_target : plane->m_target;
}
}  // namespace

namespace {
const char* const kOnImage = "Waypoint-waypoint_on--24-0";
const char* const kOffImage = "Waypoint-waypoint_off--24-0";
const float kRingScale = 40.5f;
const float kPulseScale = 13.5f;
const int32_t kPassPoints = 100;
}  // namespace

YWaypoint::YWaypoint() : YSpriteActor(2), m_active(0), m_index(0), m_state(0), m_timer(0.0f), m_registered(0) {}

YWaypoint::YWaypoint(const YVector& position, int32_t state, const char* key, bool resetNames) : YWaypoint()
{
    m_name = "WayPoint";
    Init(position, state, key, resetNames);
    m_flagsB |= FlagWaypointKind;
}

// Registration happens only while the counter is still 0; when the rules do not exist yet, Update
// registers index 0 later.
void YWaypoint::Init(const YVector& position, int32_t state, const char* key, bool resetNames)
{
    m_registered = 0;
    YGameRules* rules = YActorServices::Rules();
    if (s_counter == 0 && rules) {
        rules->m_currentWaypoint = this;
        m_registered = 1;
    }
    m_state = state;
    m_timer = 0.0f;
    // A state of -1 is non-zero as well, so a banner made without a key gets the "on" image.
    m_spriteKey = key && *key ? key : state != 0 ? kOnImage : kOffImage;
    SetSprite(position, m_spriteKey);
    m_scale = kRingScale;
    // With the counter at 0, this waypoint gets index 0, becomes active and is named Waypoint00,
    // and the next one gets index 1 and starts inactive; a reset makes this one index -1, so the
    // following waypoint is index 0 again.
    if (resetNames) s_counter = -1;
    m_active = s_counter == 0 ? 1 : 0;
    m_index = s_counter;
    m_name.Format("Waypoint%02d", s_counter++);
}

void YWaypoint::Update(float dt)
{
    if (!(m_flagsB & FlagWaypointKind)) return;
    YGameRules* rules = YActorServices::Rules();
    if (m_index == 0 && !m_registered && rules) {
        rules->m_currentWaypoint = this;
        m_registered = 1;
    }
    // Each time the timer passes kFlashSeconds, an active waypoint swaps between states 1 and 0
    // and changes its model; FlagNoMech is cleared only on the frame of the swap.
    if (m_active && m_state >= 0 && m_timer > kFlashSeconds) {
        m_timer = 0.0f;
        m_state = m_state == 1 ? 0 : 1;
        m_spriteKey = m_state ? kOnImage : kOffImage;
        SetModel(m_spriteKey);
        m_flagsA &= ~FlagNoMech;
    } else if (m_active && m_state < 0 && m_timer > kFlashSeconds) {
        m_timer = 0.0f;
        m_state = m_state == -1 ? -2 : -1;
        m_scale = m_state == -2 ? kPulseScale : kRingScale;
    } else if (m_active) {
        m_flagsA |= FlagNoMech;
        m_timer += dt;
    } else if (m_state < -1) {
        m_state = -1;
        m_scale = kRingScale;
    }
}

YWaypoint* YWaypoint::ByIndex(int index)
{
    YGameObjects* engine = YActorServices::Engine();
    if (!engine || !engine->m_waypoints || index < -1) return nullptr;
    // Index -1 is list element 0, the start banner; FindIndex returns null past the end of the
    // list.
    POSITION at = engine->m_waypoints->FindIndex(index + 1);
    return at ? engine->m_waypoints->GetAt(at) : nullptr;
}

int YWaypoint::CourseLength()
{
    YGameObjects* engine = YActorServices::Engine();
    return engine && engine->m_waypoints ? static_cast<int>(engine->m_waypoints->GetCount()) : 0;
}

void YWaypoint::CountLap(YPlane* plane, int length)
{
    ++plane->m_waypointsPassed;
    // With n list elements the finish banner is index n-2, so the race ends when a plane reaches
    // it on lap kLaps.
    if (m_index == 0) ++plane->m_lap;
    else if (plane->m_lap == kLaps && m_index == length - 2) plane->m_raceEnded = 1;
}

YWaypoint* YWaypoint::NextWaypoint(int lap, bool practice) const
{
    const int n = CourseLength();
    // On n = 6, index 3 is the last ring: on earlier laps it wraps to index 0, and on the final
    // lap it leads to 4, the finish banner, which returns null.
    if (lap >= kLaps && !practice) return m_index < n - 2 ? ByIndex(m_index + 1) : nullptr;
    return m_index < n - 3 ? ByIndex(m_index + 1) : ByIndex(0);
}

void YWaypoint::Touch(YActor* other)
{
    if (!(m_flagsB & FlagWaypointKind)) return;
    YPlane* plane = dynamic_cast<YPlane*>(other);
    // A plane past the finish stays the banner's: it takes no more waypoints.
    if (!plane || plane->m_raceEnded) return;
    YGameRules* rules = YActorServices::Rules();
    const int n = CourseLength();
    if (rules && rules->m_currentWaypoint == this && plane == YActorServices::LocalPlane()) {
        plane->m_score += kPassPoints;
        YActorServices::PlayAt(this, "Impact:pi-waypoint", m_soundNear, m_soundFar);
        m_active = 0;
        YActorServices::VoiceEvent(5);
        CountLap(plane, n);
        // In practice mode the end of the race is undone, so the course never finishes.
        if (rules->m_mode == YGameRules::ModePractice) plane->m_raceEnded = 0;
        // At the finish banner the current waypoint stays.
        YWaypoint* next = NextWaypoint(plane->m_lap, rules->m_practice != 0);
        if (!next) next = this;
        rules->m_currentWaypoint = next;
        if (next) next->m_active = 1;
    } else if (plane->m_botFlown && BotTarget(plane) == this) {
        // A bot's next waypoint is its target.
        plane->m_score += kPassPoints;
        YActorServices::VoiceEvent(4);
        CountLap(plane, n);
        // At the finish NextWaypoint is null, and the bot keeps the target it has.
        if (YWaypoint* next = NextWaypoint(plane->m_lap, false)) BotTarget(plane) = next;
    }
}
