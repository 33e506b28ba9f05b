/*
 * Runs the screens shown between rounds of a game. SetRefresh copies the current mode's high-score
 * rows into the engine's game state, then shows the screen the engine's pending request names.
 * OnNotify turns button clicks into session actions and sets the practice flag and bot level. On
 * the score screen the name box ignores Return for kEnterGuardMs after the screen opens, and
 * StoreHighScoreName writes the typed name into the row the game state's rank points at; OnClose
 * calls it while a rank is still pending. The engine and its parts are checked for null before
 * use.
 */
#include "frontend/YLayoutGame.h"

#include <cstring>

#include "engine/YCommandInterpreter.h"
#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "frontend/YLayoutGameSetup.h"
#include "game/YVoiceOvers.h"
#include "world/YGameRules.h"
#include "world/YGameSession.h"

IMPLEMENT_DYNAMIC(YLayoutGame, YAppLayout)

const char* const YLayoutGame::kCelebrationCommand = "layout s screen screens.scr:celebration";

namespace {

struct GameScreen {
    const char* name;
    const char* command;
};
// SetRefresh indexes this table with the number TakeScreenRequest returns, so the row order is the
// request numbering: 0 shows pause and 4 the opponent screen.
const GameScreen kScreens[] = {
    {"pause", "layout s screengame:game screens.scr:pause"},
    {"highscore", "layout s screen:game screens.scr:InterfaceScores"},
    {"roundover", "layout s screen:game screens.scr:roundover"},
    {"practicepause", "layout s screengame:game screens.scr:practicepause"},
    {"opponent", "layout s screen:game screens.scr:Opponent"},
};
// A type's position here is its mode index in the high-score table, as StoreHighScoreName looks it
// up.
const char* const kGameTypes[] = {"balloon", "dogfight", "airrace", "tunnix"};
const int kVoiceOpponent = 21;

YGameObjects* Engine() { return YGameObjects::Existing(); }

// Does nothing when there is no engine or no session.
void SessionAction(int action)
{
    YGameObjects* engine = Engine();
    if (engine && engine->m_session) engine->m_session->Action(action);
}

// The bot level follows the practice flag as StartGame sets it.
void SetPractice(int practice)
{
    YGameObjects* engine = Engine();
    if (!engine || !engine->m_gameConfig) return;
    engine->m_gameConfig->m_practice = practice ? 1 : 0;
    // Practice gives bot level 0; otherwise the bot level is one above the config's level index,
    // so index 2 gives bot level 3.
    engine->m_botLevel = practice ? 0 : engine->m_gameConfig->m_levelIndex + 1;
}

}  // namespace

YLayoutGame::YLayoutGame() : m_nameEntryClosed(0), m_nameEntryOpens(0) {}

int YLayoutGame::Draw(YDC* dc) { return YAppLayout::Draw(dc); }

void YLayoutGame::SetRefresh()
{
    YGameObjects* engine = Engine();
    if (engine && engine->m_gameConfig) {
        // ModeIndex falls back to 0 for an unknown type, so such a game shows the first mode's
        // scores.
        const int mode = YLayoutGameSetup::ModeIndex(engine->m_gameConfig->m_gameType);
        for (int rank = 0; rank < YGameState::ScoreRows; ++rank) {
            YHighScore entry;
            engine->m_gameConfig->GetHighScore(mode, rank, entry);
            engine->m_gameState.m_scoreNames[rank] = (const char*)entry.m_name;
            engine->m_gameState.m_scoreValues[rank] = (const char*)entry.m_value;
            engine->m_gameState.m_scorePictures[rank] = (const char*)entry.m_picture;
        }
    }
    YAppLayout::SetRefresh();
    const int request = engine ? engine->m_gameState.TakeScreenRequest() : YGameState::ScreenNone;
    // A request outside 0 to 4 shows nothing.
    if (request >= 0 && request < static_cast<int>(sizeof kScreens / sizeof kScreens[0])) {
        ShowGameScreen(kScreens[request].name);
        // The screen's own request, made as it was shown, is met.
        if (engine && engine->m_gameState.m_screenRequest == request) engine->m_gameState.TakeScreenRequest();
    }
    // Each refresh reopens name entry and restarts the guard, so Return in the name box is ignored
    // until kEnterGuardMs (2000 ms) after now.
    m_nameEntryClosed = 0;
    m_nameEntryOpens = GetTickCount() + kEnterGuardMs;
}

void YLayoutGame::OnOpen()
{
    m_nameEntryClosed = 0;
    m_nameEntryOpens = GetTickCount() + kEnterGuardMs;
    if (!HasFocus(true)) SetFocus();
}

void YLayoutGame::OnClose()
{
    YGameObjects* engine = Engine();
    // Only a pending rank (above zero) with the name box present is stored; StoreHighScoreName
    // clears the rank, so a second close stores nothing.
    if (engine && engine->m_gameState.m_scoreRank > 0 && FindChildById(kNameBoxId)) StoreHighScoreName();
    YAppLayout::OnClose();
}

void YLayoutGame::ShowGameScreen(const char* name)
{
    if (!name) return;
    for (const GameScreen& screen : kScreens) {
        // Names are matched without regard to case; an unknown name does nothing.
        if (_stricmp(name, screen.name) != 0) continue;
        YGameObjects* engine = Engine();
        const bool opponent = _stricmp(name, "opponent") == 0;
        // The opponent request is placed before the screen's command runs; after it, the
        // voice-overs are loaded for the session and sent event kVoiceOpponent.
        if (opponent && engine) engine->m_gameState.RequestScreen(YGameState::ScreenOpponent);
        ExecuteCommand(screen.command);
        if (opponent && engine && engine->m_voiceOvers) {
            engine->m_voiceOvers->LoadForSession();
            engine->m_voiceOvers->OnEvent(kVoiceOpponent);
        }
        return;
    }
}

void YLayoutGame::OnKeyDown(int key, int repeat, int keyFlags)
{
    if (YWindow* box = FindChildById(kNameBoxId)) {
        if (box->HasFocus(true)) {
            // The unsigned tick difference read as signed stays right across the counter's
            // wraparound: with m_nameEntryOpens at 7000, a tick of 6999 gives -1 and is ignored,
            // 7000 gives 0 and is accepted.
            if (key == VK_RETURN && static_cast<int32_t>(GetTickCount() - m_nameEntryOpens) >= 0) {
                box->SetStyle(box->GetStyle() | kDisabledStyle);
                // Once entry is closed, keys pressed while the box lacks focus no longer pull
                // focus back to it.
                m_nameEntryClosed = 1;
            }
        } else if (!m_nameEntryClosed) {
            // While entry is open, a key pressed elsewhere gives the box the focus and makes it
            // visible.
            box->SetFocus();
            box->m_visible = 1;
        }
    }
    YWindow::OnKeyDown(key, repeat, keyFlags);
}

void YLayoutGame::OnNotify(int id, int code)
{
    YLayout::OnNotify(id, code);
    if (code != kNotifyClicked) return;
    YGameObjects* engine = Engine();
    switch (id) {
    case 100:
        // Clears the won flag, leaves practice and restarts the session.
        if (engine) engine->m_won = 0;
        SetPractice(0);
        SessionAction(YGameSession::ActionRestart);
        break;
    case 101:
        // AdvanceLevel runs before SetPractice(0), so the bot level SetPractice computes already
        // uses the raised level index.
        AdvanceLevel();
        SetPractice(0);
        ShowGameScreen("opponent");
        break;
    case 102:
        // Practice sets bot level 0 before the voice-overs are loaded and the session restarts.
        SetPractice(1);
        if (engine && engine->m_voiceOvers) engine->m_voiceOvers->LoadForSession();
        SessionAction(YGameSession::ActionRestart);
        break;
    case 103:
    case 111:
        // Setup leads to the setup screen, after a new high score too: its
        // row was shown (and named) on the score screen already.
        if (engine) engine->m_gameState.m_showScoresOnReturn = 0;
        SetPractice(0);
        SessionAction(YGameSession::ActionEnd);
        break;
    case 105:
        // Without a celebration under way the interpreter's pause command runs; with one, or with
        // no rules object, practice is left and the session ends.
        if (engine && engine->m_rules && !engine->m_rules->m_celebration) {
            if (engine->m_interpreter) engine->m_interpreter->ExecuteCommand("pause", nullptr);
        } else {
            SetPractice(0);
            SessionAction(YGameSession::ActionEnd);
        }
        break;
    case 401:
        // The name is stored first; a celebration then runs the celebration screen command and
        // turns input back on, otherwise the round-over screen follows.
        StoreHighScoreName();
        if (engine && engine->m_gameState.m_celebration) {
            ExecuteCommand(kCelebrationCommand);
            engine->EnableInput(1);
        } else {
            ShowGameScreen("roundover");
        }
        break;
    case 501:
        SessionAction(YGameSession::ActionRestart);
        break;
    default:
        break;
    }
}

void YLayoutGame::StoreHighScoreName()
{
    YGameObjects* engine = Engine();
    if (!engine) return;
    // The rank is 1-based with 0 meaning none, so rank 1 writes row 0; it is cleared before any
    // check, so even a store that gives up leaves no pending rank.
    const int rank = engine->m_gameState.m_scoreRank - 1;
    engine->m_gameState.m_scoreRank = 0;
    YWindow* box = FindChildById(kNameBoxId);
    YGameConfig* config = engine->m_gameConfig;
    if (rank < 0 || rank >= YGameState::ScoreRows || !box || !config) return;
    int mode = -1;
    // The mode is the type's position in kGameTypes; an unknown type stores nothing.
    for (int i = 0; i < 4; ++i)
        if (strcmp(config->m_gameType, kGameTypes[i]) == 0) mode = i;
    if (mode < 0) return;
    YHighScore entry;
    // The existing row is read first so its value and picture stay as they are; only the name is
    // replaced.
    config->GetHighScore(mode, rank, entry);
    CString typed;
    box->GetName(typed);
    // The table cannot keep quotes, and a name of blanks would read back as
    // none at the next start: such a name is no name.
    const YString name = YConfigObject::CleanValue(typed);
    // An empty cleaned name counts as blank too, since the loop never runs.
    bool blank = true;
    for (int i = 0; i < name.GetLength(); ++i) blank = blank && name[i] == ' ';
    entry.m_name = blank ? YString(YGameRules::UnnamedEntry) : name;
    config->SetHighScore(mode, rank, entry);
}

void YLayoutGame::AdvanceLevel()
{
    YGameObjects* engine = Engine();
    if (!engine || !engine->m_gameConfig) return;
    int& level = engine->m_gameConfig->m_levelIndex;
    // The level index stops at kTopLevel (4): at 3 it becomes 4, at 4 it stays 4, and the teaser
    // and bot level both become 5.
    if (level < kTopLevel) ++level;
    engine->m_gameState.m_pilotTeaser = level + 1;
    // The restarted round flies the next pilot, as a started game would.
    engine->m_botLevel = level + 1;
}
