/*
 * Holds the round machinery shared by the per-type rule classes, reaching engine services through
 * YGameObjects::Existing and doing nothing when the engine or a service is missing. A phase is a
 * start time on the game clock plus a length in seconds: StartPhase sets both, and PhaseOver tests
 * the end and records the whole seconds left. The Common helpers run in phase order (pre, run,
 * post start, post screen), and each phase start calls the derived Tick at once, so a zero-length
 * phase can move on inside the call. At the round's end, PublishResult writes the outcome and
 * scores to the layout store. UpdateHighScores fixes the judged scores and inserts the bot's row
 * and then the player's row into the chosen table. EnterRoundOver waits while a celebration runs.
 */
#include "world/YGameRules.h"

#include <algorithm>
#include <cstdlib>

#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "foundation/YDataCollection.h"
#include "frontend/YJukeBox.h"
#include "game/YBotPlane.h"
#include "game/YCelebration.h"
#include "game/YClientInfo.h"
#include "game/YClientInfoList.h"
#include "game/YPlane.h"
#include "game/YVoiceOvers.h"
#include "renderer/YParser.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"

// Indexed by the configured level, clamped to 0..4 in UpdateHighScores; each name is paired with
// the picture at the same index.
const char* const YGameRules::BotNames[5] = {"Crash Brannick", "Tailspin Halvorn", "Airfoil Ostrel", "Jetspeed Varnel",
                                             "Rocket Kordel"};
const char* const YGameRules::BotPictures[5] = {"Interface2:char_icon_brannick", "Interface2:char_icon_halvorn",
                                                "Interface2:char_icon_ostrel", "Interface2:char_icon_varnel",
                                                "Interface2:char_icon_kordel"};
const char* const YGameRules::PlayerPicture = "Interface2:char_icon_user";
const char* const YGameRules::LowGasSound = "Plane:pl-warn-low-gas";
const char* const YGameRules::RoundOverScreen = "layout s screen:game screens.scr:roundover";
const char* const YGameRules::UnnamedEntry = "ace";
const char* const YGameRules::ResultWord = "roundresult";
const char* const YGameRules::ReasonWord = "roundreason";
const char* const YGameRules::ScoreWord = "roundscore";
const char* const YGameRules::OpponentScoreWord = "roundoppscore";
const char* const YGameRules::EpisodeWord = "roundepisode";

namespace {
// The near and far distances of the low-gas sound at the local plane.
const float kLowGasNear = 25.0f;
const float kLowGasFar = 200.0f;
const int kAnnouncerVolume = 100;

// The row where a score enters: the first whose value is lower; equal
// values stay above. -1 when it enters nowhere.
int EntryRow(const YHighScore* rows, int score)
{
    // Stored values are parsed with atoi, so a non-numeric row counts as 0. For example, rows 500,
    // 300, 300, 100 and score 300 give row 3.
    for (int i = 0; i < YGameConfig::ScoreRows; ++i)
        if (atoi(rows[i].m_value) < score) return i;
    return -1;
}

void InsertRow(YHighScore* rows, int at, const char* name, int score, const char* picture)
{
    // Rows from at downward each move one place down; the last row is dropped.
    for (int i = YGameConfig::ScoreRows - 1; i > at; --i) rows[i] = rows[i - 1];
    rows[at].m_name = name;
    rows[at].m_value.Format("%d", score);
    rows[at].m_picture = picture;
}
}  // namespace

YGameRules::~YGameRules()
{
    // The waypoint is only a reference, so it is cleared, not deleted.
    m_currentWaypoint = nullptr;
}

YGameObjects* YGameRules::Engine() { return YGameObjects::Existing(); }

uint32_t YGameRules::Now()
{
    YGameObjects* engine = Engine();
    return engine ? engine->m_gameClock : 0;
}

YPlane* YGameRules::LocalPlane()
{
    YGameObjects* engine = Engine();
    if (!engine || !engine->m_clients) return nullptr;
    POSITION at = engine->m_clients->GetHeadPosition();
    // Only the first client record is used.
    YClientInfo* first = at ? engine->m_clients->GetNext(at) : nullptr;
    return first ? first->m_plane : nullptr;
}

YPlane* YGameRules::Opponent()
{
    YGameObjects* engine = Engine();
    return engine ? engine->m_opponentPlane : nullptr;
}

int32_t YGameRules::ViewBalloons()
{
    YGameObjects* engine = Engine();
    YActor* view = engine && engine->m_world ? engine->m_world->GetViewActor() : nullptr;
    if (view && (view->m_flagsB & YActor::FlagPlaneKind)) return static_cast<YPlane*>(view)->m_balloons;
    const YPlane* local = LocalPlane();
    return local ? local->m_balloons : 0;
}

bool YGameRules::IsDown(const YPlane* plane) { return plane && plane->m_pendingRestart && plane->m_restartReady; }

bool YGameRules::Celebrating()
{
    YGameObjects* engine = Engine();
    return engine && engine->m_celebrating;
}

void YGameRules::StartPhase(int state, int seconds)
{
    m_state = state;
    // The length is clamped to 0..86400. A negative length becomes 0, and the phase is then over
    // on its first check.
    m_phaseLength = std::min(std::max(seconds, 0), int(LongestPhaseSeconds));
    m_phaseStart = Now();
}

bool YGameRules::PhaseOver()
{
    const uint32_t end = m_phaseStart + static_cast<uint32_t>(m_phaseLength) * 1000u;
    const uint32_t now = Now();
    // Signed: a clock that wrapped past the end still counts as past it.
    if (static_cast<int32_t>(now - end) >= 0) return true;
    // The seconds are rounded down. For example, with end 10500 and now 7000, 3500 ms gives 3
    // seconds.
    m_secondsLeft = static_cast<int32_t>((end - now) / 1000u);
    return false;
}

void YGameRules::Command(const char* line)
{
    if (YGameObjects* engine = Engine()) engine->ExecuteCommand(line);
}

void YGameRules::ShowScreen(const char* name)
{
    YString line;
    line.Format("layout s screen screens.scr:%s", name);
    Command(line);
}

void YGameRules::VoiceEvent(int code)
{
    YGameObjects* engine = Engine();
    if (engine && engine->m_voiceOvers) engine->m_voiceOvers->OnEvent(code);
}

void YGameRules::Announce(const char* category)
{
    YGameObjects* engine = Engine();
    if (engine && engine->m_voiceOvers) engine->m_voiceOvers->PlayNow(category, kAnnouncerVolume, 0);
}

void YGameRules::SetOverlay(float a, float d)
{
    YGameObjects* engine = Engine();
    if (engine && engine->m_renderer) engine->m_renderer->SetOverlayColor(a, 0.0f, 0.0f, d);
}

void YGameRules::PlayMusic()
{
    YGameObjects* engine = Engine();
    if (engine && engine->m_jukebox) engine->m_jukebox->Play(0);
}

void YGameRules::StopMusic()
{
    YGameObjects* engine = Engine();
    if (engine && engine->m_jukebox) engine->m_jukebox->Stop();
}

void YGameRules::SetMusic(const char* name)
{
    YGameObjects* engine = Engine();
    if (!engine || !engine->m_jukebox) return;
    engine->m_jukebox->Clear();
    engine->m_jukebox->SetTrack(0, name);
}

void YGameRules::Warnings(bool timesUp)
{
    // The announcement needs exactly 40 seconds left while pending is 1. Clearing pending stops it
    // from repeating on later ticks in the same second.
    if (timesUp && m_secondsLeft == TimesUpSeconds && m_timesUpPending == 1) {
        m_timesUpPending = 0;
        Announce("TimesUp");
    }
    // Below, the sound is requested on each call from 10 seconds left down to 1.
    if (m_secondsLeft < 1 || m_secondsLeft > LowGasSeconds) return;
    YGameObjects* engine = Engine();
    YPlane* plane = LocalPlane();
    // The plane keeps at most two sounds of one name: the requests do not pile up.
    if (plane && engine && engine->m_gameCommands)
        engine->m_gameCommands->PlayActorSound(plane, LowGasSound, kLowGasNear, kLowGasFar, YGameCommands::SoundOnce);
}

void YGameRules::Fade()
{
    if (Celebrating() || m_phaseLength <= 0) return;
    // The fraction of the phase that has passed. For example, 1500 ms into a 3-second phase gives
    // 0.5; the value is not capped at 1.
    float f = static_cast<float>(static_cast<int32_t>(Now() - m_phaseStart)) / (m_phaseLength * 1000.0f);
    if (f < 0.0f) f = 0.0f;
    SetOverlay(f, f);
}

bool YGameRules::Celebrate()
{
    if (m_celebrated) return false;
    // The flag is set before the skill test, so any second call returns false.
    m_celebrated = 1;
    // Only a win over a bot of the hardest skill is celebrated.
    if (OpponentSkill() != HardestSkill) return true;
    // The round over waits for the celebration, but the score entry and the
    // round-over box it leads to tell the result now.
    PublishResult();
    YGameObjects* engine = Engine();
    YActor* view = engine && engine->m_world ? engine->m_world->GetViewActor() : nullptr;
    if (view && (view->m_flagsB & YActor::FlagPlaneKind)) {
        YPlane* plane = static_cast<YPlane*>(view);
        plane->m_cameraMode = 3;
        plane->m_cameraBlendStart = 0;
    }
    YPlane* local = LocalPlane();
    // The celebration starts at the local plane, or at a default vector without one. It is kept
    // only as a reference, and FlagRemoval marks it for destruction.
    YCelebration* celebration = new YCelebration(local ? local->m_position : YVector());
    m_celebration = celebration;
    celebration->Start(YCelebration::kHoldSeconds);
    return true;
}

int YGameRules::OpponentSkill()
{
    // The skill of the bot pilot's own brain.
    const YBotPlane* bot = dynamic_cast<const YBotPlane*>(Opponent());
    // -1 when the opponent is not a YBotPlane or is not flown by its bot brain.
    return bot && bot->m_botFlown ? bot->GetSkill() : -1;
}

int YGameRules::OutcomeByScores(int player, int bot)
{
    if (player > bot) return OutcomeWon;
    if (player < bot) return OutcomeLost;
    return OutcomeTieWon;
}

int YGameRules::Episode() const
{
    // The table number plus one: balloon drop 1, dogfight 2, air race 3, Tunnix 4. Practice and no
    // mode give 0.
    switch (m_mode) {
    case ModeBalloonDrop: return TableBalloonDrop + 1;
    case ModeDogfight: return TableDogfight + 1;
    case ModeAirRace: return TableAirRace + 1;
    case ModeTunnix: return TableTunnix + 1;
    default: return 0;
    }
}

int32_t YGameRules::PilotScore(const YPlane* plane) const { return plane ? plane->m_score : 0; }

void YGameRules::PublishResult()
{
    YGameObjects* engine = Engine();
    YDataCollection* store = engine ? engine->m_layoutValues : nullptr;
    if (!store) return;
    store->SetInt(ResultWord, m_outcome);
    store->SetInt(ReasonWord, m_reason);
    store->SetInt(EpisodeWord, Episode());
    // Once the round has been judged, the frozen scores win over the planes' live ones.
    store->SetInt(ScoreWord, m_judged ? m_judgedPlayer : PilotScore(LocalPlane()));
    store->SetInt(OpponentScoreWord, m_judged ? m_judgedBot : PilotScore(Opponent()));
}

void YGameRules::EnterRoundOver()
{
    // The round-over clock restarts even on a repeated call, before the state check.
    m_phaseLength = RoundOverSeconds;
    m_phaseStart = Now();
    if (m_state == StateOver) return;
    if (Celebrating()) {
        // Asked again when the celebration is over.
        m_state = StatePost;
        return;
    }
    m_state = StateOver;
    // The values are written before the round-over layout opens, so the layout reads this round's
    // result.
    PublishResult();
    Command(RoundOverScreen);
    Command("session demo");
}

void YGameRules::CommonPre(const char* screen)
{
    // A new round has no result yet, and no tie left from the last one.
    m_outcome = OutcomeNone;
    m_reason = ReasonNone;
    m_judged = false;
    // The engine's tie flag is cleared as well, then the empty result is published.
    if (YGameObjects* engine = Engine()) engine->m_tie = 0;
    PublishResult();
    SetOverlay(0.0f, 0.0f);
    // The new phase is set before Tick, so the derived rules see StatePre on that first tick.
    StartPhase(StatePre, PhaseSeconds);
    Tick();
    ShowScreen(screen);
    VoiceEvent(EventPreRound);
    // A new round will not say "TimesUp" until CommonRun asks for it.
    m_timesUpPending = 0;
}

bool YGameRules::CommonRun(const char* screen, bool timesUp)
{
    StartPhase(StateRun, m_roundSeconds);
    Tick();
    // A round without time has already moved on.
    if (m_state != StateRun) return false;
    ShowScreen(screen);
    PlayMusic();
    VoiceEvent(EventRoundStart);
    // Pending is armed only after a successful start, so the announcement belongs to this run.
    m_timesUpPending = timesUp ? 1 : 0;
    return true;
}

void YGameRules::CommonPostStart()
{
    StartPhase(StatePost, PhaseSeconds);
    Tick();
}

void YGameRules::CommonPostScreen(const char* screen)
{
    ShowScreen(screen);
    StopMusic();
}

void YGameRules::UpdateHighScores(int table, int botScore, int playerScore)
{
    // The scores are fixed before any early return, so later publishes use them even when no table
    // is written.
    m_judged = true;
    m_judgedPlayer = playerScore;
    m_judgedBot = botScore;
    YGameObjects* engine = Engine();
    if (!engine) return;
    // 0 means no new row; otherwise it holds the player's 1-based place.
    engine->m_newEntryPlace = 0;
    YGameConfig* config = engine->m_gameConfig;
    if (!config || table < 0 || table >= YGameConfig::GameTypes) return;
    YHighScore rows[YGameConfig::ScoreRows];
    // The table is copied out, changed locally and written back whole.
    for (int i = 0; i < YGameConfig::ScoreRows; ++i) config->GetHighScore(table, i, rows[i]);

    int level = config->m_levelIndex;
    if (level < 0) level = 0;
    if (level > 4) level = 4;
    // The bot is placed first, and an equal player score goes below it. For example, with rows
    // 500, 300, 200, a bot and a player both on 400 get rows 1 and 2.
    const int botRow = EntryRow(rows, botScore);
    if (botRow >= 0) InsertRow(rows, botRow, BotNames[level], botScore, BotPictures[level]);
    const int playerRow = EntryRow(rows, playerScore);
    if (playerRow >= 0) {
        engine->m_newEntryPlace = playerRow + 1;
        // The score screen's name box writes this row; the setup screen
        // opens on the scores after the round.
        engine->m_gameState.m_scoreRank = playerRow + 1;
        engine->m_gameState.m_showScoresOnReturn = 1;
        // The empty name is filled by the score screen, or with "ace" by GiveUpNameEntry.
        InsertRow(rows, playerRow, "", playerScore, PlayerPicture);
    }
    for (int i = 0; i < YGameConfig::ScoreRows; ++i) config->SetHighScore(table, i, rows[i]);

    if (playerRow < 0) {
        engine->m_gameState.RequestScreen(YGameState::ScreenRoundOver);
        return;
    }
    engine->m_gameState.RequestScreen(YGameState::ScreenHighScore);
    // At level 4 with a new row, the result is published and the round-over layout opens with
    // input disabled.
    if (config->m_levelIndex == 4) {
        PublishResult();
        engine->EnableInput(0);
        Command(RoundOverScreen);
    }
}

void YGameRules::GiveUpNameEntry()
{
    YGameObjects* engine = Engine();
    if (!engine) return;
    // The 1-based rank becomes the row, and the episode becomes the table.
    const int row = engine->m_gameState.m_scoreRank - 1;
    const int table = Episode() - 1;
    YGameConfig* config = engine->m_gameConfig;
    if (row < 0 || row >= YGameConfig::ScoreRows || table < 0 || !config) return;
    // The rank is cleared before the read, so a second call does nothing.
    engine->m_gameState.m_scoreRank = 0;
    YHighScore entry;
    config->GetHighScore(table, row, entry);
    // A name already typed is kept.
    if (!entry.m_name.IsEmpty()) return;
    entry.m_name = UnnamedEntry;
    config->SetHighScore(table, row, entry);
}
