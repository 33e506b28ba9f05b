/*
 * Runs the balloon drop round, stepped by Tick through pre-round, a first run, a mid-round phase,
 * a second run, post-round and round over. A check throttled to every few seconds ends the first
 * run once no balloon is left, and the second once every target is hit by both pilots. The second
 * run also ends shortly after both pilots carry no balloon units. At the mid phase, balloons still
 * up are released, and a viewer with no units left loses without a second run. Scores are the
 * plane score plus ten per balloon unit, and ties go to the player.
 */
#include "world/YBalloonDropRules.h"

#include "engine/YGameObjects.h"
#include "game/YGameActors.h"
#include "game/YPlane.h"
#include "world/YActorWorld.h"

YBalloonDropRules::YBalloonDropRules()
{
    m_mode = ModeBalloonDrop;
    SetMusic("Interface:Balloon-loop");
}

void YBalloonDropRules::Tick()
{
    const uint32_t now = Now();
    // The signed difference keeps the throttle right across a clock wraparound: now 0xFFFFFF00
    // against a next check of 0x100 gives -512, so no check yet.
    if (static_cast<int32_t>(now - m_nextCheck) >= 0) {
        m_nextCheck = now + CheckMilliseconds;
        if (m_state == StateRun && NoBalloonLeft()) {
            EnterMid();
            return;
        }
        if (m_state == StateSecondRun && EveryTargetHitByBoth()) {
            EnterPost();
            return;
        }
    }
    if (m_state == StateSecondRun) {
        if (m_endDelay && static_cast<int32_t>(now - m_endDelay) > 0) {
            EnterPost();
            return;
        }
        YGameObjects* engine = Engine();
        const bool viewExists = engine && engine->m_world && engine->m_world->GetViewActor();
        const YPlane* opponent = Opponent();
        // Once both the viewed plane and the opponent carry no balloon units, the second run is
        // set to end a few seconds later instead of at once.
        if (!m_endDelay && viewExists && opponent && ViewBalloons() == 0 && opponent->m_balloons == 0)
            m_endDelay = now + EndDelayMilliseconds;
    }
    if (PhaseOver()) {
        switch (m_state) {
        case StatePre: EnterRun(); break;
        case StateRun: EnterMid(); break;
        case StateMid: MidOver(); break;
        case StateSecondRun: EnterPost(); break;
        case StatePost:
        case StateOver: RoundOver(); break;
        default: break;
        }
        return;
    }
    if (m_state == StateRun || m_state == StateSecondRun) Warnings(true);
    else if (m_state == StatePost) Fade();
}

bool YBalloonDropRules::NoBalloonLeft() const
{
    YGameObjects* engine = Engine();
    // A missing engine or list counts as empty, and any non-null entry means a balloon is left.
    if (!engine || !engine->m_balloons) return true;
    for (POSITION at = engine->m_balloons->GetHeadPosition(); at;)
        if (engine->m_balloons->GetNext(at)) return false;
    return true;
}

bool YBalloonDropRules::EveryTargetHitByBoth() const
{
    YGameObjects* engine = Engine();
    if (!engine || !engine->m_targets) return true;
    for (POSITION at = engine->m_targets->GetHeadPosition(); at;) {
        const YTarget* target = engine->m_targets->GetNext(at);
        // Null entries are skipped, so an empty list counts as all hit.
        if (target && (!target->m_hitByBot || !target->m_hitByPlayer)) return false;
    }
    return true;
}

void YBalloonDropRules::EnterPre()
{
    m_endDelay = 0;
    m_nextCheck = 0;
    CommonPre("preballoondrop");
}

void YBalloonDropRules::EnterRun()
{
    m_endDelay = 0;
    CommonRun("balloondrop", true);
}

// Let go: it leaves the list and the round, its string falls.
void YBalloonDropRules::ReleaseBalloon(YBalloon* balloon)
{
    if (balloon) balloon->Pop();
}

void YBalloonDropRules::EnterMid()
{
    YGameObjects* engine = Engine();
    if (engine && engine->m_balloons) {
        for (POSITION at = engine->m_balloons->GetHeadPosition(); at;) {
            YBalloon* balloon = engine->m_balloons->GetNext(at);
            // Balloons already marked for destruction are not released again.
            if (balloon && !balloon->IsMarkedForDestruction()) ReleaseBalloon(balloon);
        }
    }
    StartPhase(StateMid, PhaseSeconds);
    ShowScreen("midballoondrop");
}

void YBalloonDropRules::MidOver()
{
    // With no balloon unit carried there is nothing to drop, so the round ends as lost without a
    // second run.
    if (ViewBalloons() < 1) {
        if (YGameObjects* engine = Engine()) engine->m_won = 0;
        m_outcome = OutcomeLost;
        m_reason = ReasonNoBalloons;
        RoundOver();
        return;
    }
    StartSecondRun(m_roundSeconds);
}

void YBalloonDropRules::StartSecondRun(int seconds)
{
    StartPhase(StateSecondRun, seconds);
    ShowScreen("balloondrop");
    m_timesUpPending = 1;
}

void YBalloonDropRules::ModeEvent()
{
    StartSecondRun(ModeEventSeconds);
    YPlane* local = LocalPlane();
    const YPlane* opponent = Opponent();
    if (!local || !opponent) return;
    // For example, an opponent with 300 points and 4 units gives the local plane 300 + 40 + 500 =
    // 840 points.
    local->m_score = opponent->m_score + opponent->m_balloons * 10 + 500;
    local->m_balloons += 1;
}

void YBalloonDropRules::EnterPost()
{
    CommonPostStart();
    CommonPostScreen("postballoondrop");
    RoundResult();
}

void YBalloonDropRules::RoundResult()
{
    YGameObjects* engine = Engine();
    if (!engine) return;
    YPlane* local = LocalPlane();
    const YPlane* opponent = Opponent();
    const int bot = PilotScore(opponent);
    const int player = PilotScore(local);
    m_outcome = OutcomeByScores(player, bot);
    if (local) {
        local->m_cameraMode = 3;
        local->m_cameraBlendStart = 0;
    }
    // Equal scores count as a player win; a win where Celebrate() returns false skips the voice
    // line and high scores.
    if (player >= bot) {
        engine->m_won = 1;
        if (!Celebrate()) return;
    } else {
        engine->m_won = 0;
    }
    VoiceEvent(player < bot ? EventPlayerLost : EventPlayerWon);
    UpdateHighScores(TableBalloonDrop, bot, player);
}

void YBalloonDropRules::RoundOver() { EnterRoundOver(); }

int32_t YBalloonDropRules::PilotScore(const YPlane* plane) const
{
    return plane ? plane->m_score + plane->m_balloons * 10 : 0;
}
