/*
 * Bot at skill level 0: the base Init does the setup, and each steering, firing and throttle hook
 * forwards to a shared Skill routine.
 */
#include "game/YBotAIEasy.h"

YBotAIEasy::YBotAIEasy(YActor* plane, int task, YManeuvers* maneuvers) { YBotAIEasy::Init(plane, task, maneuvers); }

void YBotAIEasy::Init(YActor* plane, int task, YManeuvers* maneuvers)
{
    YBotAI::Init(plane, task, maneuvers);
    // Assigned after the base Init, so this level is the one kept.
    m_skill = 0;
}

void YBotAIEasy::TurnAround(const YVector& angles) { SkillTurnAround(angles); }
void YBotAIEasy::RandomManoeuvre(const YVector& angles) { SkillRandomManoeuvre(angles); }
void YBotAIEasy::EvasiveTurn(const YVector& angles) { SkillEvasiveTurn(angles); }
void YBotAIEasy::TryFire() { SkillTryFire(); }
void YBotAIEasy::SetThrottle() { SkillSetThrottle(); }
uint32_t YBotAIEasy::TerrainLookAhead() { return YBotAI::TerrainLookAhead(); }
