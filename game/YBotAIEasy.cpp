#include "game/YBotAIEasy.h"

#include <cmath>

#include "engine/YGameObjects.h"
#include "game/YActorServices.h"
#include "game/YPlane.h"

namespace {
// The easiest pilot's manners: after each shot it waits, and after a hit or
// a wait on the tail of a player flying on it leaves the player alone
// for as long, so that a newcomer has time to turn and meet it.
const uint32_t kShotPause = 2000;  // ms
const uint32_t kLetGo = 5000;  // ms
// The cone behind a plane's tail, either side of straight back (degrees).
const float kTailCone = 45.0f;
// How far behind a plane counts as on its tail, in fire ranges.
const float kTailReaches = 4.0f;
const float kHalfTurn = 180.0f;  // degrees
const float kClosing = 1.0f;  // metres a second: gaining on the player, coming in to shoot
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
    // After a hit it lets the player go and comes round again.
    const YPlane* local = dynamic_cast<const YPlane*>(GetTarget());
    if (local && local != plane) {
        if (local->m_hitCount > m_hitsLanded) {
            m_hitsLanded = local->m_hitCount;
            BreakAway(clock + kLetGo);
            return;
        }
        m_hitsLanded = local->m_hitCount;
    }
    if (WatchTheTail(clock)) return;
    // It waits between shots.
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
    // On the tail of a player flying straight and level, holding its gap
    // without a shot, it breaks away once the wait is up: it does not sit
    // there for the rest of the round. While it comes in to shoot the wait
    // starts again: closing a metre a second, or, slower, at a pace that
    // brings it into reach before another wait is up. So it does when the
    // player turns (the heading strays beyond its fire cone) or climbs or
    // dives (the pitch beyond its nose band).
    const YPlane* plane = FlownPlane();
    const YPlane* player = YActorServices::LocalPlane();
    if (!plane || !player || player == plane) return false;
    const float gap = plane->m_position.FastDistance(player->m_position);
    const bool onTail = clock >= m_breakOffUntil && gap < kTailReaches * Row().fireRange &&
                        std::fabs(FoldAngle180(player->m_angles.x)) < NoseBand() &&
                        std::fabs(AimAngles(player->m_position, player->m_angles, plane->m_position).y) > kHalfTurn - kTailCone &&
                        std::fabs(AimAngles(plane->m_position, plane->m_angles, player->m_position).y) < kTailCone;
    // Metres gained since the wait began, and the milliseconds it took.
    const float gained = m_tailGap - gap;
    const float waited = static_cast<float>(clock - m_tailSince);
    const bool comingIn = waited >= 1000.0f && (gained >= kClosing * 0.001f * waited ||
                                                gained * static_cast<float>(kLetGo) >= (gap - Row().fireRange) * waited);
    if (!onTail) {
        m_tailSince = 0;
    } else if (!m_tailSince || std::fabs(FoldAngle180(player->m_angles.y - m_tailHeading)) > Row().fireCone || comingIn) {
        m_tailSince = clock ? clock : 1;
        m_tailHeading = player->m_angles.y;
        m_tailGap = gap;
    } else if (clock - m_tailSince >= kLetGo) {
        BreakAway(clock + kLetGo);
        return true;
    }
    return false;
}
void YBotAIEasy::SetThrottle() { SkillSetThrottle(); }
uint32_t YBotAIEasy::TerrainLookAhead() { return YBotAI::TerrainLookAhead(); }
