/*
 * Runs a dogfight round, stepped by Tick through pre-round, fight, post-round and round over. The
 * fight ends early when the opponent goes down, or when the local plane does while not
 * celebrating; otherwise it runs out of time. EnterPost saves the seconds left, and RoundResult
 * uses PilotScore to settle the outcome, voice line and high scores.
 */
#include "world/YDogFightRules.h"

#include "engine/YGameObjects.h"
#include "game/YPlane.h"

namespace {
const int kHitsAllowed = 5;
const int kPerHitLeft = 4;
const int kScoreScale = 5;

// Seconds left plus four for each of the five allowed hits not taken, all times five: 30 seconds
// with 2 hits gives (30 + 12) * 5 = 210.
int Score(int seconds, const YPlane* plane) { return (seconds + (kHitsAllowed - plane->m_hitCount) * kPerHitLeft) * kScoreScale; }
}  // namespace

YDogFightRules::YDogFightRules()
{
    m_mode = ModeDogfight;
    SetMusic("Interface:Dogfight-loop");
}

void YDogFightRules::Tick()
{
    if (m_state == StateRun && ((IsDown(LocalPlane()) && !Celebrating()) || IsDown(Opponent()))) {
        EnterPost();
        return;
    }
    if (PhaseOver()) {
        if (m_state == StatePre) EnterRun();
        else if (m_state == StateRun) EnterPost();
        else if (m_state == StatePost || m_state == StateOver) RoundOver();
        return;
    }
    if (m_state == StateRun) Warnings(false);
    else if (m_state == StatePost) Fade();
}

void YDogFightRules::EnterPre() { CommonPre("predogfight"); }

void YDogFightRules::EnterRun() { CommonRun("dogfight", false); }

void YDogFightRules::EnterPost()
{
    m_postSeconds = m_secondsLeft;
    CommonPostStart();
    RoundResult();
    if (!Celebrating()) CommonPostScreen("postdogfight");
}

void YDogFightRules::RoundResult()
{
    YGameObjects* engine = Engine();
    if (!engine) return;
    engine->m_won = 0;
    const YPlane* local = LocalPlane();
    const YPlane* opponent = Opponent();
    if (!local || !opponent) {
        m_outcome = OutcomeNobody;
        UpdateHighScores(TableDogfight, 0, 0);
        return;
    }
    const bool localDown = IsDown(local);
    const bool opponentDown = IsDown(opponent);
    // The opponent being down counts as a win even if the local plane is down too.
    m_outcome = opponentDown ? OutcomeWon : localDown ? OutcomeLost : OutcomeNobody;
    if (opponentDown) {
        engine->m_won = 1;
        if (!Celebrate()) return;
    }
    const int bot = PilotScore(opponent);
    const int player = PilotScore(local);
    if (player > bot) VoiceEvent(EventPlayerWon);
    else if (player < bot) VoiceEvent(EventPlayerLost);
    UpdateHighScores(TableDogfight, bot, player);
}

int32_t YDogFightRules::PilotScore(const YPlane* plane) const
{
    const YPlane* local = LocalPlane();
    const YPlane* opponent = Opponent();
    // Scores exist only from the post-round phase on; with both planes down both score 0, so no
    // voice line plays.
    if (!plane || !local || !opponent || m_state < StatePost) return 0;
    const YPlane* other = plane == local ? opponent : plane == opponent ? local : nullptr;
    return other && IsDown(other) && !IsDown(plane) ? Score(m_postSeconds, plane) : 0;
}

void YDogFightRules::RoundOver()
{
    StopMusic();
    EnterRoundOver();
}
