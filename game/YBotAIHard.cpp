/*
 * Bot at skill level 4, the highest of the five difficulty classes; each hook forwards to a shared
 * Skill routine, and terrain look-ahead to the base.
 */
#include "game/YBotAIHard.h"

YBotAIHard::YBotAIHard(YActor* plane, int task, YManeuvers* maneuvers) { YBotAIHard::Init(plane, task, maneuvers); }

void YBotAIHard::Init(YActor* plane, int task, YManeuvers* maneuvers)
{
    YBotAI::Init(plane, task, maneuvers);
    // Set after the base Init so it is kept.
    m_skill = 4;
}

void YBotAIHard::TurnAround(const YVector& angles) { SkillTurnAround(angles); }
void YBotAIHard::RandomManoeuvre(const YVector& angles) { SkillRandomManoeuvre(angles); }
void YBotAIHard::EvasiveTurn(const YVector& angles) { SkillEvasiveTurn(angles); }
void YBotAIHard::TryFire() { SkillTryFire(); }
void YBotAIHard::SetThrottle() { SkillSetThrottle(); }
uint32_t YBotAIHard::TerrainLookAhead() { return YBotAI::TerrainLookAhead(); }
