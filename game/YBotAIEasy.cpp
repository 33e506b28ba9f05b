#include "game/YBotAIEasy.h"

#include "engine/YGameObjects.h"
#include "game/YPlane.h"

namespace {
const uint32_t kShotPause = 2000;  // ms
const uint32_t kBreakOff = 5000;  // ms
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
    // Having hit the player it breaks off and comes round again: sat on the
    // tail it hit a newcomer flying on every few seconds.
    const YPlane* local = dynamic_cast<const YPlane*>(GetTarget());
    if (local && local != plane) {
        if (local->m_hitCount > m_hitsLanded) {
            m_hitsLanded = local->m_hitCount;
            m_breakOffUntil = clock + kBreakOff;
            SetTarget(m_plane);
            return;
        }
        m_hitsLanded = local->m_hitCount;
    }
    // From a plane's tail it fired every half second and a newcomer who
    // turned or slowed took four or five hits in as many seconds: it pauses
    // after each shot.
    if (!plane || clock < m_nextShot) return;
    const int fired = plane->m_paintballsFired;
    SkillTryFire(false);
    if (plane->m_paintballsFired != fired) m_nextShot = clock + kShotPause;
}
void YBotAIEasy::SetThrottle() { SkillSetThrottle(); }
uint32_t YBotAIEasy::TerrainLookAhead() { return YBotAI::TerrainLookAhead(); }
