/*
 * Runs a two-plane air race as a state machine stepped by Tick: pre-round, race, post-round, then
 * round over. During the race each tick reorders the places and checks for a finish, and a finish
 * jumps straight to the post-round phase; otherwise a timed-out phase moves on to the next state.
 * CheckFinish writes the winner and tie onto the shared engine object, and EnterPost reads them
 * back to set the outcome, high scores and won flag.
 */
#include "world/YAirRaceRules.h"

#include "engine/YGameObjects.h"
#include "game/YPlane.h"

YAirRaceRules::YAirRaceRules()
{
    m_mode = ModeAirRace;
    SetMusic("Interface:Airrace-loop");
}

void YAirRaceRules::Tick()
{
    if (m_state == StateRun) UpdatePlaces();
    // A finish has already entered the post-round phase, so the phase check is skipped for this
    // tick.
    if (m_state == StateRun && CheckFinish()) return;
    if (PhaseOver()) {
        if (m_state == StatePre) EnterRun();
        else if (m_state == StateRun) EnterPost();
        else if (m_state == StatePost || m_state == StateOver) RoundOver();
        return;
    }
    if (m_state == StateRun) Warnings(true);
    else if (m_state == StatePost) Fade();
}

void YAirRaceRules::UpdatePlaces()
{
    YPlane* local = LocalPlane();
    YPlane* opponent = Opponent();
    if (!local || !opponent || local == opponent) return;
    // Laps count at the first waypoint, so the waypoints taken order laps first.
    const int32_t ahead = local->m_waypointsPassed - opponent->m_waypointsPassed;
    // Level planes keep their last places; for example 7 against 5 waypoints gives ahead 2, the
    // local plane first and the opponent second.
    if (ahead == 0) return;
    local->m_place = ahead > 0 ? 1 : 2;
    opponent->m_place = ahead > 0 ? 2 : 1;
}

bool YAirRaceRules::CheckFinish()
{
    YGameObjects* engine = Engine();
    YPlane* local = LocalPlane();
    YPlane* opponent = Opponent();
    // A missing plane has not finished.
    const bool localEnded = local && local->m_raceEnded;
    const bool opponentEnded = opponent && opponent->m_raceEnded;
    if (!localEnded && !opponentEnded) return false;
    // Both flags set in the same tick is the tie, with no winner plane.
    if (localEnded && opponentEnded) {
        Announce("GameOverLost");
        engine->m_winnerPlane = nullptr;
        engine->m_tie = 1;
    } else {
        VoiceEvent(localEnded ? EventPlayerWon : EventPlayerLost);
        engine->m_winnerPlane = localEnded ? local : opponent;
        engine->m_tie = 0;
    }
    EnterPost();
    return true;
}

void YAirRaceRules::EnterPre() { CommonPre("preairrace"); }

void YAirRaceRules::EnterRun() { CommonRun("airrace", true); }

void YAirRaceRules::EnterPost()
{
    // Captured first so PilotScore can hand the winner the run's remaining seconds.
    m_finishSeconds = m_secondsLeft;
    CommonPostStart();
    RoundResult();
    if (!Celebrating()) CommonPostScreen("postairrace");
    UpdateWonFlag();
}

void YAirRaceRules::RoundResult()
{
    YGameObjects* engine = Engine();
    YPlane* local = LocalPlane();
    YPlane* opponent = Opponent();
    if (engine && engine->m_tie) m_outcome = OutcomeTie;
    else if (engine && engine->m_winnerPlane && engine->m_winnerPlane == local) m_outcome = OutcomeWon;
    else if (engine && engine->m_winnerPlane && engine->m_winnerPlane == opponent) m_outcome = OutcomeLost;
    else m_outcome = OutcomeNobody;  // time ran out before either plane finished
    if (!engine || !local || !opponent) {
        UpdateHighScores(TableAirRace, 0, 0);
        return;
    }
    const int bot = PilotScore(opponent);
    const int player = PilotScore(local);
    // A local win skips the high-score update when Celebrate() returns false.
    if (!engine->m_tie && engine->m_winnerPlane == local && !Celebrate()) return;
    UpdateHighScores(TableAirRace, bot, player);
}

int32_t YAirRaceRules::PilotScore(const YPlane* plane) const
{
    const YGameObjects* engine = Engine();
    // A local finish with 42 seconds left scores 42 for the winner and 0 for the other plane, and
    // a timed-out race gives both planes 0.
    return plane && engine && engine->m_winnerPlane == plane ? m_finishSeconds : 0;
}

void YAirRaceRules::UpdateWonFlag()
{
    YGameObjects* engine = Engine();
    if (!engine) return;
    engine->m_won = !engine->m_tie && engine->m_winnerPlane && engine->m_winnerPlane == LocalPlane() ? 1 : 0;
}

void YAirRaceRules::RoundOver() { EnterRoundOver(); }
