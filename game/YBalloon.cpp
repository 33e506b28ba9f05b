/*
 * A drifting balloon sprite with a hanging string actor. Init names it BalloonNN from a shared
 * counter, picks the sprite by colour and creates the string kStringDrop below. Update counts down
 * an optional life, keeps the balloon between kLowest and kHighest above the terrain, and moves it
 * toward a wander target, picking a random neighbouring target once it arrives. Touch counts a pop
 * for a new plane while the rules run. Pop plays the sound, removes the balloon from the engine's
 * list and lets the string fall.
 */
#include "game/YBalloon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/YActorServices.h"
#include "game/YBalloonString.h"
#include "game/YPlane.h"
#include "world/YActorWorld.h"

int YBalloon::s_nameCounter = 0;

namespace {
const char* SpriteOf(uint32_t colour)
{
    switch (colour) {
    case YBalloon::Blue: return "Balloon-balloonblue--24-0";
    case YBalloon::Orange: return "Balloon-balloonorange--24-0";
    // Any colour but Blue and Orange draws red.
    default: return "Balloon-balloonred--24-0";
    }
}
// The rules' phase in which pops count.
const int kRulesRunning = 2;
}  // namespace

YBalloon::YBalloon() : m_string(nullptr), m_colour(Blue), m_lastPlane(nullptr), m_life(0.0f), m_timed(0) {}

YBalloon::YBalloon(YActor* plane, const YVector& position, uint32_t colour, bool resetNames, float life) : YBalloon()
{
    Init(position, colour, resetNames);
    m_flagsB |= 0x80000;
    m_lastPlane = plane;
    m_life = life;
    // Only a positive life makes the balloon timed.
    m_timed = life > 0.0f ? 1 : 0;
}

void YBalloon::Init(const YVector& position, uint32_t colour, bool resetNames)
{
    m_colour = colour;
    SetSprite(position, SpriteOf(colour));
    if (resetNames) s_nameCounter = 0;
    // The counter 3 gives "Balloon03", and resetNames restarts it at 00.
    m_name.Format("Balloon%02d", s_nameCounter++);
    m_wanderTarget = m_driftGoal = position;
    m_scale = 13.5f;
    m_string = new YBalloonString(YVector(position.x, position.y - kStringDrop, position.z));
    m_string->m_balloon = this;
}

bool YBalloon::Reached(const YVector& point) const
{
    const float speed2 = m_velocity.LengthSquared();
    if (speed2 < 0.0001f) return true;
    // The reach is 0.375 of the speed, at least 0.01. A speed of 0.02 gives 0.0075, raised to
    // 0.01. A balloon with speed squared under 0.0001 counts as arrived.
    const float reach = std::max(0.375f * std::sqrt(speed2), 0.01f);
    return m_position.DistanceSquared(point) <= reach * reach;
}

bool YBalloon::IsHome() { return Reached(m_driftGoal); }

void YBalloon::Update(float dt)
{
    if (m_timed) {
        // Once the life is spent the balloon pops, unless it is already marked, and updates no
        // further.
        if (m_life <= 0.0f) {
            if (!IsMarkedForDestruction()) Pop();
            return;
        }
        m_life -= dt;
    }
    YSpriteActor::Update(dt);

    const float ground = m_world ? m_world->TerrainHeightAt(m_position.x, m_position.z) : 0.0f;
    const float above = m_position.y - ground;
    bool low = false, high = false;
    // Sinking below kLowest or rising above kHighest makes the current position the target, so
    // this update picks a new target going the other way.
    if (above < kLowest && m_velocity.y < 0.0f) {
        m_wanderTarget = m_position;
        low = true;
    } else if (above > kHighest && m_velocity.y > 0.0f) {
        m_wanderTarget = m_position;
        high = true;
    }

    // The balloon moves by its whole velocity each update, not scaled by dt, and carries the
    // string along.
    if (!Reached(m_wanderTarget)) {
        m_position += m_velocity;
        Relocate();
        if (m_string) {
            m_string->m_position += m_velocity;
            m_string->Relocate();
        }
        return;
    }
    // The new target differs by -1, 0 or +1 in x and z. In y it goes up 1 when low, down 1 when
    // high, and is random otherwise.
    YVector next(m_position.x + static_cast<float>(rand() % 3 - 1), 0.0f,
                 0.0f);
    if (low) next.y = m_position.y + 1.0f;
    else if (high) next.y = m_position.y - 1.0f;
    else next.y = m_position.y + static_cast<float>(rand() % 3 - 1);
    next.z = m_position.z + static_cast<float>(rand() % 3 - 1);
    m_wanderTarget = m_driftGoal = next;
    static const float kSlowness[3] = {64.0f, 128.0f, 256.0f};
    YVector velocity = next - m_position;
    velocity.Normalize();
    // A unit direction over 64, 128 or 256; 1/64 is about 0.016 per update.
    m_velocity = velocity / kSlowness[rand() % 3];
}

void YBalloon::Touch(YActor* other)
{
    // The last plane, first the one given to the constructor, cannot pop the balloon again.
    if (!other || other == m_lastPlane) return;
    YPlane* plane = dynamic_cast<YPlane*>(other);
    if (!plane) return;
    m_lastPlane = plane;
    YGameRules* rules = YActorServices::Rules();
    if (rules && rules->m_state == kRulesRunning) {
        ++plane->m_balloons;
        YActorServices::VoiceEvent(YActorServices::IsOpponent(plane) ? 12 : 13);
    }
    if (!IsMarkedForDestruction()) Pop();
}

void YBalloon::Pop()
{
    // The sound plays at the last plane, or at the local plane when there is none.
    YActor* at = m_lastPlane ? m_lastPlane : YActorServices::LocalPlane();
    YActorServices::PlayAt(at, "Impact:pi-powerup-taken", m_soundNear, m_soundFar);
    if (YGameObjects* engine = YActorServices::Engine()) YActorServices::EmptyEntry(engine->m_balloons, this);
    MarkForDestruction();
    // The detached string falls with mechanics enabled and no longer points back at the balloon.
    if (m_string) {
        m_string->m_flagsB |= FlagFalling;
        m_string->m_flagsA &= ~FlagNoMech;
        m_string->m_balloon = nullptr;
    }
}

// Pointers to actors leaving the world are cleared, so neither is used afterwards.
void YBalloon::ForgetActor(const YActorSet& gone)
{
    YSpriteActor::ForgetActor(gone);
    if (gone.Holds(m_lastPlane)) m_lastPlane = nullptr;
    if (gone.Holds(static_cast<YActor*>(m_string))) m_string = nullptr;
}
