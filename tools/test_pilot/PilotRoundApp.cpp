/*
 * Drives one round through the game's own main loop. Each pass, the derived pilot sets keys
 * through PilotHands before the engine pass runs; afterwards the HUD counts, rule phase, outcome
 * and screen changes are printed to standard output. The "screen" layer is named by matching its
 * script text with PilotScreenNames, and each new name goes to React, which clicks or types on
 * that screen. The round-over box is saved a few passes after it appears, once the headless
 * backend has drawn those passes.
 */
#include "PilotRoundApp.h"

#include <cstdio>
#include <cstring>

#include "PilotScreenNames.h"
#include "engine/YGameObjects.h"
#include "foundation/YDataCollection.h"
#include "game/YClientInfo.h"
#include "game/YPlane.h"
#include "gui/YInterfaceMgr.h"
#include "gui/YLayout.h"
#include "platform/backend/HeadlessBackend.h"
#include "world/YGameRules.h"

namespace {
// Setup-screen button positions for each command-line name; steal clicks the same button as
// tunnix.
const PilotRoundApp::TypeButton kTypes[] = {
    {"balloon", PilotRoundApp::Type::Balloon, 100, 172}, {"dogfight", PilotRoundApp::Type::Dogfight, 100, 208},
    {"airrace", PilotRoundApp::Type::AirRace, 100, 244}, {"tunnix", PilotRoundApp::Type::Tunnix, 100, 280},
    {"steal", PilotRoundApp::Type::Steal, 100, 280},
};

const char* Who(YGameObjects* engine, const YPlane* plane)
{
    if (!plane) return "none";
    // Compared by address with the engine's opponent plane; any other non-null plane counts as
    // local.
    if (plane == engine->m_opponentPlane) return "bot";
    return "local";
}

// 0 flying on, 1 knocked out, 2 knocked out and landed (down).
int KnockOut(const YPlane* plane) { return plane->m_pendingRestart ? (plane->m_restartReady ? 2 : 1) : 0; }

// Prints a pair only when it differs from the one last printed, then stores it in last; the
// members start at -1, so the first reading prints unless both counts are -1.
void Count(const char* what, int local, int bot, std::pair<int, int>& last)
{
    if (last.first == local && last.second == bot) return;
    last = {local, bot};
    printf("%s local %d bot %d\n", what, local, bot);
}
}  // namespace

const PilotRoundApp::TypeButton* PilotRoundApp::FindType(const char* name)
{
    // A null name matches nothing and yields null.
    for (const TypeButton& type : kTypes)
        if (name && strcmp(name, type.name) == 0) return &type;
    return nullptr;
}

bool PilotRoundApp::KeepFrame(const char* name)
{
    platform::HeadlessBackend* headless = platform::HeadlessBackend::Active();
    // A pass left undrawn (RCV_DRAW_EVERY) has no picture of its own to keep.
    const bool drawn = headless && headless->LastDrawnFrame() == headless->PresentedFrames();
    const platform::HeadlessBackend::Frame* shot = drawn ? headless->LastFrame() : nullptr;
    if (shot) platform::HeadlessBackend::WriteBmp(*shot, name);
    return shot != nullptr;
}

YPlane* PilotRoundApp::LocalPlane(YGameObjects* engine)
{
    return engine->m_localClient ? engine->m_localClient->m_plane : nullptr;
}

void PilotRoundApp::Play(YGameObjects* engine)
{
    PilotHands hands;
    const PilotScreenNames names;
    std::string shown;
    int lastState = -1, frame = 0;
    bool played = false, reported = false, quitting = false;
    while (engine->m_running) {
        // Frame counts finished passes, so the type button is clicked before the sixth pass and
        // Play before the twenty-first.
        if (frame == 5) hands.Click(m_type->x, m_type->y);
        if (frame == 20) hands.Click(296, 428);  // Play
        Fly(engine, hands);
        if (platform::HeadlessBackend* headless = platform::HeadlessBackend::Active())
            headless->Watch(m_roundOverWait > 0 || LooksAtNextFrame(engine));
        if (!engine->RunPass()) break;
        ++frame;
        Counts(engine);
        Watch(engine);
        if (Done()) break;
        YGameRules* rules = engine->m_rules;
        if (rules && rules->m_state != lastState) {
            lastState = rules->m_state;
            printf("state %d clock %u\n", lastState, engine->m_gameClock);
            // Once the rules reach the running phase, played stays true and lets React quit from a
            // game screen.
            if (lastState >= YGameRules::StateRun) played = true;
        }
        // reported makes the outcome line print only once, on the first pass at or past StatePost.
        if (rules && !reported && rules->m_state >= YGameRules::StatePost) {
            reported = true;
            // Level scores are a tie, also where the rules count it as the
            // player's win (the won flag is set then).
            const bool tie = engine->m_tie || rules->m_outcome == YGameRules::OutcomeTie ||
                             rules->m_outcome == YGameRules::OutcomeTieWon;
            printf("outcome won %d tie %d winner %s\n", engine->m_won, tie ? 1 : 0,
                   Who(engine, engine->m_winnerPlane));
        }
        const YActiveLayout* layer = engine->m_interfaceMgr ? engine->m_interfaceMgr->FindLayout("screen") : nullptr;
        // No screen layer or no layout gives "none"; a script not among the names read gives
        // "other".
        const std::string name = layer && layer->m_layout ? names.Name(layer->m_layout->GetScript()) : "none";
        if (name != shown) {
            shown = name;
            printf("screen %s clock %u\n", name.c_str(), engine->m_gameClock);
            React(engine, hands, name, played, quitting);
        }
        // React sets the wait to 3, and this line takes it to 2 on that same pass, so RoundOver
        // runs two passes later; each of those passes is drawn because of the flag above.
        if (m_roundOverWait > 0 && --m_roundOverWait == 0) RoundOver(engine, hands);
        fflush(stdout);
    }
}

// The HUD's counts, printed as they change.
void PilotRoundApp::Counts(YGameObjects* engine)
{
    YPlane* local = LocalPlane(engine);
    YPlane* bot = engine->m_opponentPlane;
    if (!local || !bot) return;
    Count("score", local->m_score, bot->m_score, m_score);
    Count("laps", local->m_lap, bot->m_lap, m_laps);
    Count("pops", local->m_balloons, bot->m_balloons, m_pops);
    Count("hits", local->m_hitCount, bot->m_hitCount, m_hits);
    Count("carried", local->m_tunnixCount, bot->m_tunnixCount, m_carried);
    Count("fired", local->m_paintballsFired, bot->m_paintballsFired, m_fired);
    Count("knockout", KnockOut(local), KnockOut(bot), m_knockout);
}

// The round-over box as drawn is kept, with the scores it writes; then Setup.
void PilotRoundApp::RoundOver(YGameObjects* engine, PilotHands& hands)
{
    // Without layout values, each score prints as -1.
    const YDataCollection* shown = engine->m_layoutValues;
    printf("roundover %s you %d opponent %d\n", KeepFrame("roundover.bmp") ? "kept" : "not drawn",
           shown ? shown->GetInt(YGameRules::ScoreWord) : -1, shown ? shown->GetInt(YGameRules::OpponentScoreWord) : -1);
    hands.Click(320, 328);  // Setup
}

// What a player does on the screens after the round.
void PilotRoundApp::React(YGameObjects* engine, PilotHands& hands, const std::string& name, bool played,
                          bool& quitting)
{
    if (name == "celebration") {
        hands.Click(320, 428);  // Continue
    } else if (name == "InterfaceScores") {
        // The name is typed only with a positive score rank; Back is clicked either way.
        if (engine->m_gameState.m_scoreRank > 0) {
            hands.Tap("Left");
            hands.Type("Pilot");
            hands.Tap("Return");
        }
        hands.Click(320, 384);  // Back
    } else if (name == "roundover") {
        // Read once the box has been drawn.
        m_roundOverWait = 3;
    } else if (played && !quitting && name.rfind("InterfaceGame", 0) == 0) {
        // quitting keeps Quit from being clicked again on later game screens.
        quitting = true;
        hands.Click(100, 444);  // Quit
    } else if (name == "InterfaceQuit3") {
        hands.Click(320, 240);
    }
}
