// Plays scripted rounds on the real program: the engine starts as the
// program starts it, a new game begins through StartGame as the setup
// screen will call it, and a round script sets at chosen game times what
// the planes, balloons, balls and targets will set once they fly. Run it in
// the data folder; the main loop is the program's, so RCV_BACKEND,
// RCV_FIXED_STEP_MS, RCV_SEED, RCV_MAX_FRAMES and RCV_FRAME_DUMP apply.
// ROUND_SCRIPT_BOT_TRACE=MS prints the bot's flight and what its brain
// chases every MS of game time ("bot ..." lines), and the player's plane
// ("local ..." lines); ROUND_SCRIPT_QUIT_AT_OUTCOME=1
// quits the program once the round's outcome is printed.
//
// Usage: round_script SCRIPT
// Script lines, "#" starts a comment:
//   start TYPE LEVEL PRACTICE [GAMELEVEL]  after the setup screen's first
//                               frames (type 0..3); GAMELEVEL sets
//                               "sys_game_level" (script number and bot skill);
//                               without it RCV_INPUT_SCRIPT's clicks start the round
//   MS WHAT [WHO] [VALUE]       at game clock MS of the round:
//     raceended local|bot       the plane has finished the race
//     down local|bot            the plane is down (its two down bytes)
//     score|balloons|hits local|bot N
//     ball | balloon | target   a stand-in actor in its list and the world
//     emptyballs | emptyballoons  the list's entries emptied, their actors gone
//     hittargets                every target hit by both planes
//     modeevent | post          the rules' ModeEvent or EnterPost
//     command TEXT              a console command ("session end", "quit")
//     behind local|bot M        the plane M metres behind the other and 1.5 m
//                               above it, on its heading and velocity
//     fire local|bot            the plane fires a paint ball
//     drop local|bot            the plane drops a bomb
//     report                    the planes' hits, scores and race places to the trace
//     targetahead local|bot M   a real target on the ground M metres north
//                               (+z) of the plane, in the target list
//     approach local|bot        the plane 6.7 m short of the newest real
//                               target, 5 m above its feet, flying north at
//                               15 m/s: a bomb dropped now strikes its face
//     targets                   each target's hits by player and bot
// The trace on standard output: each rules state with the game clock, the
// seconds left and the result the screens show ("roundresult"), the session
// leaving play, the round's outcome with a
// "measure" line (seconds played, the bot's skill, and for bot and local plane
// the score, laps, balloons popped, hits taken, paint balls fired and ground
// targets struck), and
// each round screen the "screen" layer shows, with the presented frame from
// which it shows ("screen NAME presented N").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/YGameObjects.h"
#include "tools/ScriptedProgramApp.h"
#include "engine/YGameConfig.h"
#include "game/YBotAI.h"
#include "game/YBotPlane.h"
#include "game/YClientInfo.h"
#include "game/YClientPhysics.h"
#include "game/YGameActors.h"
#include "game/YPlane.h"
#include "game/YTarget.h"
#include "gui/ReadScriptFile.h"
#include "gui/YInterfaceMgr.h"
#include "gui/YLayout.h"
#include "platform/backend/Backend.h"
#include "world/YActorWorld.h"
#include "world/YGameRules.h"
#include "world/YGameSession.h"

namespace {
const float kAbove = 1.5f;  // metres

struct Step {
    uint32_t at = 0;
    std::string what, who, value;
};

struct Script {
    int type = -1, level = 0, practice = 0;  // type -1: no start line
    int gameLevel = -2;  // -2: leave "sys_game_level" as the settings have it
    int startFrame = 5;
    std::vector<Step> steps;
};

bool ReadScript(const char* path, Script& script)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "start") {
            words >> script.type >> script.level >> script.practice;
            if (!(words >> script.gameLevel)) script.gameLevel = -2;
            continue;
        }
        Step step;
        step.at = static_cast<uint32_t>(strtoul(first.c_str(), nullptr, 10));
        words >> step.what;
        if (step.what == "command") {
            std::getline(words >> std::ws, step.value);
        } else {
            words >> step.who >> step.value;
        }
        script.steps.push_back(step);
    }
    return true;
}

YPlane* Other(YGameObjects* engine, const std::string& who)
{
    if (who == "bot") return engine->m_localClient ? engine->m_localClient->m_plane : nullptr;
    return engine->m_opponentPlane;
}

YPlane* Plane(YGameObjects* engine, const std::string& who)
{
    if (who == "bot") return engine->m_opponentPlane;
    return engine->m_localClient ? engine->m_localClient->m_plane : nullptr;
}

template <class T, class L>
void AddStandIn(YGameObjects* engine, L* list)
{
    if (!list || !engine->m_world) return;
    T* actor = new T;
    engine->m_world->AddActor(actor);
    list->AddTail(actor);
}

template <class L>
void Empty(L* list)
{
    if (!list) return;
    for (POSITION at = list->GetHeadPosition(); at;) {
        POSITION here = at;
        if (YActor* actor = list->GetNext(at)) {
            actor->MarkForDestruction();
            list->SetAt(here, nullptr);
        }
    }
}

// The newest target of "targetahead".
YTarget* g_target = nullptr;

void Apply(YGameObjects* engine, const Step& step)
{
    printf("script %u %s %s %s\n", step.at, step.what.c_str(), step.who.c_str(), step.value.c_str());
    YPlane* plane = Plane(engine, step.who);
    const int value = atoi(step.value.c_str());
    if (step.what == "raceended" && plane) plane->m_raceEnded = 1;
    else if (step.what == "down" && plane) plane->m_pendingRestart = plane->m_restartReady = 1;
    else if (step.what == "score" && plane) plane->m_score = value;
    else if (step.what == "balloons" && plane) plane->m_balloons = value;
    else if (step.what == "hits" && plane) plane->m_hitCount = value;
    else if (step.what == "ball") AddStandIn<YTunnix>(engine, engine->m_tunnixes);
    else if (step.what == "balloon") AddStandIn<YBalloon>(engine, engine->m_balloons);
    else if (step.what == "target") AddStandIn<YTarget>(engine, engine->m_targets);
    else if (step.what == "emptyballs") Empty(engine->m_tunnixes);
    else if (step.what == "emptyballoons") Empty(engine->m_balloons);
    else if (step.what == "hittargets" && engine->m_targets) {
        for (POSITION at = engine->m_targets->GetHeadPosition(); at;)
            if (YTarget* target = engine->m_targets->GetNext(at)) target->m_hitByBot = target->m_hitByPlayer = 1;
    } else if (step.what == "modeevent" && engine->m_rules) engine->m_rules->ModeEvent();
    else if (step.what == "post" && engine->m_rules) engine->m_rules->EnterPost();
    else if (step.what == "command") engine->ExecuteCommand(step.value.c_str());
    else if (step.what == "behind" && plane && Other(engine, step.who)) {
        YPlane* other = Other(engine, step.who);
        YVector back = other->m_angles.FromAngles();
        back.y = 0.0f;
        back.SetLength(static_cast<float>(value));
        plane->m_angles = other->m_angles;
        plane->m_velocity = other->m_velocity;
        plane->m_flagsB &= ~YActor::FlagOnGround;
        // A little above, so that its shots clear the ground under a plane at rest.
        const YVector at = other->m_position - back + YVector(0.0f, kAbove, 0.0f);
        plane->m_position = plane->m_previousPosition = at;
        if (plane->m_world) plane->m_world->MoveActor(plane, at);
        plane->m_cachedStamp = -1;
        plane->BuildRenderInstance();
    } else if (step.what == "fire" && plane) {
        plane->m_shotTimer = 0;
        plane->FirePaintball();
    } else if (step.what == "drop" && plane) {
        plane->m_dropTimer = 0;
        plane->ReleaseBalloon();
    } else if (step.what == "targetahead" && plane && engine->m_world) {
        YVector at = plane->m_position + YVector(0.0f, 0.0f, static_cast<float>(value));
        at.y = engine->m_world->TerrainHeightAt(at.x, at.z);
        g_target = new YTarget(at, false);
        if (engine->m_targets) engine->m_targets->AddTail(g_target);
        printf("target %s at %.1f %.1f %.1f\n", (const char*)g_target->m_name, at.x, at.y, at.z);
    } else if (step.what == "approach" && plane && g_target) {
        const YVector at = g_target->m_position + YVector(0.0f, 5.0f, -6.7f);
        plane->m_angles = YVector();
        plane->m_velocity = YVector(0.0f, 0.0f, 15.0f);
        plane->m_flagsB &= ~YActor::FlagOnGround;
        plane->m_position = plane->m_previousPosition = at;
        if (plane->m_world) plane->m_world->MoveActor(plane, at);
        plane->m_cachedStamp = -1;
        plane->BuildRenderInstance();
    } else if (step.what == "targets" && engine->m_targets) {
        for (POSITION at = engine->m_targets->GetHeadPosition(); at;)
            if (YTarget* target = engine->m_targets->GetNext(at))
                printf("target %s player %d bot %d decals %d\n", (const char*)target->m_name, target->m_hitByPlayer,
                       target->m_hitByBot, static_cast<int>(target->m_decals.GetCount()));
    } else if (step.what == "report") {
        YPlane* local = Plane(engine, "local");
        YPlane* bot = Plane(engine, "bot");
        printf("report hits local %d bot %d score local %d bot %d balloons local %d place local %d bot %d\n",
               local ? local->m_hitCount : -1, bot ? bot->m_hitCount : -1, local ? local->m_score : -1,
               bot ? bot->m_score : -1, local ? local->m_balloons : -1, local ? local->m_place : -1,
               bot ? bot->m_place : -1);
    } else printf("script: nothing to do\n");
}

const char* Who(YGameObjects* engine, const YPlane* plane)
{
    if (!plane) return "none";
    if (plane == engine->m_opponentPlane) return "bot";
    if (engine->m_localClient && plane == engine->m_localClient->m_plane) return "local";
    return "other";
}

// The screens the rules show in a round's phases, as "screens.scr" holds them.
class RoundScreens {
public:
    RoundScreens()
    {
        const char* const types[] = {"airrace", "balloondrop", "dogfight", "tunnix", "practice"};
        for (const char* type : types)
            for (const char* phase : {"pre", "", "mid", "post"}) Add(std::string(phase) + type);
    }
    // The name of the screen whose text the layout holds; "other" for any other.
    const char* Name(const CString& text) const
    {
        for (const auto& screen : m_screens)
            if (screen.second == (const char*)text) return screen.first.c_str();
        return "other";
    }

private:
    void Add(const std::string& name)
    {
        std::vector<char> buffer(1 << 16);
        if (ReadScriptSection("screens.scr", name.c_str(), buffer.data(), static_cast<int>(buffer.size()), true) ==
            ScriptRead)
            m_screens.emplace_back(name, buffer.data());
    }
    std::vector<std::pair<std::string, std::string>> m_screens;
};

Script g_script;

void Measure(YGameObjects* engine)
{
    YBotPlane* bot = dynamic_cast<YBotPlane*>(engine->m_opponentPlane);
    YPlane* local = engine->m_localClient ? engine->m_localClient->m_plane : nullptr;
    const YPlane* planes[2] = {bot, local};
    printf("measure seconds %.1f skill %d", engine->m_gameClock * 0.001, bot ? bot->GetSkill() : -1);
    const char* names[2] = {"bot", "local"};
    for (int i = 0; i < 2; ++i) {
        const YPlane* p = planes[i];
        // The ground targets its bombs struck.
        int struck = 0;
        for (POSITION at = engine->m_targets ? engine->m_targets->GetHeadPosition() : nullptr; at;)
            if (const YTarget* target = engine->m_targets->GetNext(at))
                struck += i == 0 ? target->m_hitByBot : target->m_hitByPlayer;
        printf(" %s score %d laps %d pops %d hitstaken %d fired %d struck %d", names[i], p ? p->m_score : -1,
               p ? p->m_lap : -1, p ? p->m_balloons : -1, p ? p->m_hitCount : -1, p ? p->m_paintballsFired : -1,
               struck);
    }
    printf("\n");
}

// The bot's place, flight and what its brain chases, for tracing a round.
void TraceBot(YGameObjects* engine)
{
    static const long every = getenv("ROUND_SCRIPT_BOT_TRACE") ? atol(getenv("ROUND_SCRIPT_BOT_TRACE")) : 0;
    static long last = -1;
    YBotPlane* bot = dynamic_cast<YBotPlane*>(engine->m_opponentPlane);
    if (every <= 0 || !bot || !bot->GetBrain() || !engine->m_world || engine->m_gameClock / every == last) return;
    last = engine->m_gameClock / every;
    const YBotAI* brain = bot->GetBrain();
    const YActor* target = brain->m_target;
    const YVector& p = bot->m_position;
    printf("bot %u at %.1f %.1f %.1f alt %.1f angles %.0f %.0f %.0f speed %.1f engine %d crash %d ground %d "
           "target %s %.1f aim %.1f %.1f turn %d around %d random %d evade %d/%d allowed %d takeoff %d obstacles %u "
           "score %d lap %d pops %d balls %d fired %d rates %.1f %.1f %.1f top %.2f min %.2f full %.2f\n",
           engine->m_gameClock, p.x, p.y, p.z, p.y - engine->m_world->TerrainHeightAt(p.x, p.z), bot->m_angles.x,
           bot->m_angles.y, bot->m_angles.z, bot->GetSpeed(), bot->m_engineLevel, bot->m_crashState,
           bot->IsOnGround() ? 1 : 0, target ? (target == bot ? "self" : (const char*)target->m_name) : "none",
           target ? target->m_position.FastDistance(p) : -1.0f, brain->m_pitchToAim, brain->m_yawToAim,
           brain->m_turning, brain->m_turnAroundWanted, brain->m_randomWanted, brain->m_evadeWanted, brain->m_evading,
           brain->m_manoeuvreAllowed, brain->m_takingOff, brain->m_obstacles, bot->m_score, bot->m_lap,
           bot->m_balloons, static_cast<int>(bot->m_tunnixCount), bot->m_paintballsFired, bot->m_vectorB.x,
           bot->m_vectorB.y, bot->m_vectorB.z, bot->GetHandling()->m_topAirSpeed, bot->GetHandling()->m_minControlSpeed,
           bot->GetHandling()->m_fullControlSpeed);
    // The player's plane beside it: where a round's keys took it.
    if (const YPlane* local = engine->m_localClient ? engine->m_localClient->m_plane : nullptr) {
        const YVector& q = local->m_position;
        printf("local %u at %.1f %.1f %.1f alt %.1f angles %.0f %.0f %.0f speed %.1f engine %d throttle %d ground %d "
               "hitstaken %d apart %.1f\n",
               engine->m_gameClock, q.x, q.y, q.z, q.y - engine->m_world->TerrainHeightAt(q.x, q.z), local->m_angles.x,
               local->m_angles.y, local->m_angles.z, local->GetSpeed(), local->m_engineLevel, local->m_throttle,
               local->IsOnGround() ? 1 : 0, local->m_hitCount, q.FastDistance(p));
    }
}

class RoundScriptApp : public ScriptedProgramApp {
private:
    void Play(YGameObjects* engine) override
    {
        size_t next = 0;
        int frame = 0;
        int lastState = -1;
        int lastSession = -1;
        bool started = false, reported = false;
        const RoundScreens screens;
        const YLayout* shown = nullptr;
        CString shownText;
        while (engine->m_running) {
            // Without a start line the input script's clicks start the round.
            if (!started && g_script.type < 0 && engine->m_rules) started = true;
            if (!started && g_script.type >= 0 && frame == g_script.startFrame) {
                started = true;
                if (g_script.gameLevel >= -1 && engine->m_gameConfig) engine->m_gameConfig->m_gameLevel = g_script.gameLevel;
                engine->StartGame(g_script.type, g_script.level, g_script.practice);
                printf("started %s rules %d\n", engine->m_session->m_state == YGameSession::Playing ? "playing" : "not",
                       engine->m_rules ? engine->m_rules->m_mode : -2);
            }
            while (started && next < g_script.steps.size() && engine->m_rules &&
                   engine->m_gameClock >= g_script.steps[next].at)
                Apply(engine, g_script.steps[next++]);
            if (!engine->RunPass()) break;
            ++frame;
            TraceBot(engine);
            const YActiveLayout* screen = engine->m_interfaceMgr ? engine->m_interfaceMgr->FindLayout("screen") : nullptr;
            const YLayout* layout = screen ? screen->m_layout : nullptr;
            if (layout != shown || (layout && layout->GetScript() != shownText)) {
                shown = layout;
                shownText = layout ? layout->GetScript() : CString();
                printf("screen %s presented %lu\n", layout ? screens.Name(shownText) : "none",
                       platform::Backend::Get().PresentedFrames());
            }
            YGameRules* rules = engine->m_rules;
            if (rules && rules->m_state != lastState) {
                lastState = rules->m_state;
                // The result the round-over and score screens show.
                const int result =
                    engine->m_layoutValues ? engine->m_layoutValues->GetInt(YGameRules::ResultWord) : -1;
                printf("state %d clock %u left %d frame %d result %d\n", rules->m_state, engine->m_gameClock,
                       rules->m_secondsLeft, frame, result);
            }
            if (engine->m_session && engine->m_session->m_state != lastSession) {
                lastSession = engine->m_session->m_state;
                printf("session %d frame %d\n", lastSession, frame);
            }
            if (rules && !reported && rules->m_state >= YGameRules::StatePost) {
                reported = true;
                printf("outcome won %d tie %d winner %s newentry %d word %d celebrated %d\n", engine->m_won, engine->m_tie,
                       Who(engine, engine->m_winnerPlane), engine->m_newEntryPlace, engine->m_gameState.m_screenRequest,
                       rules->m_celebrated);
                Measure(engine);
                const char* quit = getenv("ROUND_SCRIPT_QUIT_AT_OUTCOME");
                if (quit && atoi(quit) == 1) engine->ExecuteCommand("quit");
            }
            fflush(stdout);
        }
    }
};

RoundScriptApp theApp;
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !ReadScript(argv[1], g_script)) {
        fprintf(stderr, "usage: round_script SCRIPT\n");
        return 2;
    }
    int code = AfxWinMain();
    platform::Backend::Shutdown();
    return code;
}
