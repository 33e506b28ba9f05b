/*
 * Runs the Tunnix round as a timed sequence of pre, run and post phases. Tick moves the state on
 * when a phase's time runs out, and during the run phase it polls the engine's tunnix list so the
 * round can end early once none remain. Scoring at the start of the post phase compares the local
 * plane with its opponent, records the outcome, and updates the high scores and voice.
 */
#include "world/YTunnixRules.h"

#include "engine/YGameObjects.h"
#include "game/YGameActors.h"
#include "game/YPlane.h"

YTunnixRules::YTunnixRules()
{
    m_mode = ModeTunnix;
    SetMusic("Interface:Tunnix-loop");
}

void YTunnixRules::Tick()
{
    const uint32_t now = Now();
    // The signed difference keeps this comparison right when the millisecond clock wraps. The
    // check runs only every CheckMilliseconds, not every tick.
    if (m_state == StateRun && static_cast<int32_t>(now - m_nextCheck) >= 0) {
        m_nextCheck = now + CheckMilliseconds;
        if (NoBallLeft()) {
            EnterPost();
            return;
        }
    }
    // An early end above returns, so the phase timer is not also checked on that tick.
    if (PhaseOver()) {
        if (m_state == StatePre) EnterRun();
        else if (m_state == StateRun) EnterPost();
        else if (m_state == StatePost || m_state == StateOver) RoundOver();
        return;
    }
    if (m_state == StateRun) Warnings(true);
    else if (m_state == StatePost) Fade();
}

bool YTunnixRules::NoBallLeft() const
{
    YGameObjects* engine = Engine();
    // A missing engine or list counts as no tunnix left, which ends the run.
    if (!engine || !engine->m_tunnixes) return true;
    for (POSITION at = engine->m_tunnixes->GetHeadPosition(); at;)
        if (engine->m_tunnixes->GetNext(at)) return false;
    return true;
}

void YTunnixRules::EnterPre()
{
    m_roundStart = Now();
    // The check time is cleared each round, so a value from the previous round does not carry
    // over.
    m_nextCheck = 0;
    CommonPre("pretunnix");
}

void YTunnixRules::EnterRun() { CommonRun("tunnix", true); }

void YTunnixRules::EnterPost()
{
    CommonPostStart();
    CommonPostScreen("posttunnix");
    RoundResult();
}

void YTunnixRules::RoundResult()
{
    YGameObjects* engine = Engine();
    if (!engine) return;
    const YPlane* local = LocalPlane();
    const YPlane* opponent = Opponent();
    m_playerScore = local ? local->m_score : 0;
    m_botScore = opponent ? opponent->m_score : 0;
    m_outcome = OutcomeByScores(m_playerScore, m_botScore);
    // A tie counts as a win for the player.
    if (m_playerScore >= m_botScore) {
        engine->m_won = 1;
        // If Celebrate returns false, the high scores and the voice event are skipped for this
        // round.
        if (!Celebrate()) return;
    } else {
        engine->m_won = 0;
    }
    UpdateHighScores(TableTunnix, m_botScore, m_playerScore);
    VoiceEvent(m_playerScore < m_botScore ? EventPlayerLost : EventPlayerWon);
}

void YTunnixRules::RoundOver() { EnterRoundOver(); }
