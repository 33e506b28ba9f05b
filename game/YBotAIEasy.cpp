#include "game/YBotAIEasy.h"

#include <cmath>

#include "engine/YGameObjects.h"
#include "game/YActorServices.h"
#include "game/YPlane.h"

namespace {
const uint32_t kShotPause = 2000;  // ms
const uint32_t kBreakOff = 5000;  // ms it lets the player go, after a hit or a while on the tail
const uint32_t kTailSit = 5000;  // ms on the tail of a player flying straight and level
const float kTailRange = 60.0f;  // metres
const float kBehindTail = 135.0f;  // degrees off the player's nose: in the cone behind its tail
const float kFollowing = 45.0f;  // degrees off its own nose: the player ahead of it
const float kStraight = 10.0f;  // degrees the heading of a player flying straight wanders
const float kLevel = 5.0f;  // degrees of pitch of a player flying level
}

YBotAIEasy::YBotAIEasy(YActor* plane, int task, YManeuvers* maneuvers) { YBotAIEasy::Init(plane, task, maneuvers); }

void YBotAIEasy::Init(YActor* plane, int task, YManeuvers* maneuvers)
{
    YBotAI::Init(plane, task, maneuvers);
    m_skill = 0;
}

void YBotAIEasy::TurnAround(const YVector& angles) { SkillTurnAround(angles); }
void YBotAIEasy::RandomManoeuvre(const YVector& angles) { SkillRandomManoeuvre(angles); }
void YBotAIEasy::EvasiveTurn(const YVector& angles) { SkillEvasiveTurn(angles); }
void YBotAIEasy::TryFire()
{
    const YPlane* plane = FlownPlane();
    YGameObjects* engine = YGameObjects::Existing();
    const uint32_t clock = engine ? engine->m_gameClock : 0;
    // Having hit the player it breaks away and comes round again: sat on the
    // tail it hit a newcomer flying on every few seconds.
    const YPlane* local = dynamic_cast<const YPlane*>(GetTarget());
    if (local && local != plane) {
        if (local->m_hitCount > m_hitsLanded) {
            m_hitsLanded = local->m_hitCount;
            BreakAway(clock + kBreakOff);
            return;
        }
        m_hitsLanded = local->m_hitCount;
    }
    if (WatchTheTail(clock)) return;
    // From a plane's tail it fired every half second and a newcomer who
    // turned or slowed took four or five hits in as many seconds: it pauses
    // after each shot.
    if (!plane || clock < m_nextShot) return;
    const int fired = plane->m_paintballsFired;
    SkillTryFire(false);
    if (plane->m_paintballsFired != fired) {
        m_nextShot = clock + kShotPause;
        // Shooting it is in the fight: the wait on the tail starts again.
        if (m_tailSince) m_tailSince = clock;
    }
}

bool YBotAIEasy::WatchTheTail(uint32_t clock)
{
    // Sat on the tail of a newcomer flying on it followed 30 m back for the
    // rest of the round, seldom firing, and the player never met it again:
    // after a while there without a shot it breaks away and comes round.
    // A player who turns or climbs is fought as before: the wait counts
    // only while the player flies straight and level.
    const YPlane* plane = FlownPlane();
    const YPlane* player = YActorServices::LocalPlane();
    if (!plane || !player || player == plane) return false;
    const bool onTail = clock >= m_breakOffUntil && plane->m_position.FastDistance(player->m_position) < kTailRange &&
                        std::fabs(FoldAngle180(player->m_angles.x)) < kLevel &&
                        std::fabs(AimAngles(player->m_position, player->m_angles, plane->m_position).y) > kBehindTail &&
                        std::fabs(AimAngles(plane->m_position, plane->m_angles, player->m_position).y) < kFollowing;
    if (!onTail) {
        m_tailSince = 0;
    } else if (!m_tailSince || std::fabs(FoldAngle180(player->m_angles.y - m_tailHeading)) > kStraight) {
        m_tailSince = clock ? clock : 1;
        m_tailHeading = player->m_angles.y;
    } else if (clock - m_tailSince >= kTailSit) {
        BreakAway(clock + kBreakOff);
        return true;
    }
    return false;
}
void YBotAIEasy::SetThrottle() { SkillSetThrottle(); }
uint32_t YBotAIEasy::TerrainLookAhead() { return YBotAI::TerrainLookAhead(); }
