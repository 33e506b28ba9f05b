/*
 * Runs a round's life cycle and its per-frame tick. Action drives a state machine. Init goes from
 * None through Loading to Loaded, or back to None and the setup screen when the map fails. Begin
 * goes from Loaded through Beginning to Playing. Pause toggles Playing and Paused, Demo stops
 * sound and input, Restart rebuilds the round's actors in place, and End returns to None. Loading
 * runs the renderer in stages and draws a progress frame between them, with the game server
 * loading its map state in the middle. Begin builds the updater passes and spawns the local plane,
 * a bot unless practising, and the preloads. Tick does work only while Playing.
 */
#include "world/YGameSession.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/YEngineCallbacks.h"
#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "foundation/YConfigData.h"
#include "foundation/YUtility.h"
#include "frontend/YJukeBox.h"
#include "game/YArrow.h"
#include "game/YBotPlane.h"
#include "game/YClientInfo.h"
#include "game/YClientInfoList.h"
#include "game/YClientPhysics.h"
#include "game/YPlane.h"
#include "game/YPropeller.h"
#include "game/YVoiceOvers.h"
#include "gui/YInterfaceMgr.h"
#include "renderer/YGraphics.h"
#include "renderer/YParser.h"
#include "renderer/YD3D6Raster.h"
#include "assets3d/YSMHandle.h"
#include "sound/YSound.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"
#include "world/YGameRules.h"
#include "world/YGameServer.h"
#include "world/YMechanicalUpdater.h"
#include "world/YScriptor.h"
#include "world/YSoundUpdater.h"
#include "world/YThinkUpdater.h"

namespace {
// Both worlds are initialised under this name.
const char* const kWorldName = "World";
// Every loading stage passes this mode to the renderer.
const int kMapMode = 2;
const float kStartHeight = 2.0f;  // metres above the ground
const float kBotOffset = 75.0f;   // metres along x from the local plane
const int kNotifyMapLoad = 2;     // the settings are told of the map about to load
// The physics scaler setting, in percent, is held within this range: at 0 or
// below no plane could take off, far above it the planes leap across the map.
const int kScalerLowest = 50;
const int kScalerHighest = 200;

// The configured physics scaler as a factor.
float PhysicsScale(const YGameConfig* config)
{
    // Without a config the factor is 1. Otherwise the percent is clamped before scaling: 30 gives
    // 0.5, 150 gives 1.5 and 500 gives 2.0.
    if (!config) return 1.0f;
    return static_cast<float>(std::max(kScalerLowest, std::min(kScalerHighest, config->m_physicsScaler))) * 0.01f;
}

// The sounds every round preloads as 2D sounds.
const char* const kAmbientPreloads[] = {
    "Ambient:as-bird01",     "Ambient:as-bird02",        "Ambient:as-bird03",    "Ambient:as-bird04",
    "Ambient:as-bird05",     "Ambient:as-bird06",        "Ambient:as-carnival-loop", "Ambient:as-children",
    "Ambient:as-city-loop",  "Ambient:as-city-loop2",    "Ambient:as-dog",       "Ambient:as-fountain",
    "Ambient:as-wildlife-loop", "Ambient:as-windloop",   "Impact:pi-powerup",    "Impact:pi-powerup-taken",
};
// The kind values handed to AddPreload: the ambient list goes in as 2D, and the game-type sounds
// as 3D.
enum { Preload2D = 0, Preload3D = 1 };

YGameObjects* Engine() { return YGameObjects::Existing(); }

void DrawOneFrame(YGameObjects* engine)
{
    // Progress screens are drawn by running one frame here, between loading steps; with no
    // graphics nothing is drawn.
    if (engine->m_graphics) engine->m_graphics->RunFrame();
}

// The comparison is case-sensitive, unlike the CompareNoCase tests in CreateBot.
bool IsType(const YString& type, const char* name) { return strcmp(type, name) == 0; }

// The generator is reseeded between loading stages; rand later picks the start point and the
// population script.
void Reseed() { srand(platform::Seed::Next()); }

// The file name of a map path, without its folders and ".zon".
YString MapName(const char* path)
{
    // A null path gives an empty name.
    YString name = path ? path : "";
    for (const char* separator : {"\\", "/"}) {
        // Both separators are cut in turn, so mixed paths work: "maps\\a/Town.ZON" becomes
        // "Town.ZON".
        const int at = name.ReverseFind(*separator);
        if (at >= 0) name = name.Mid(at + 1);
    }
    const int dot = name.ReverseFind('.');
    // The extension is matched without case and only after the first character, so "Town.ZON"
    // gives "Town" while ".zon" alone is kept.
    if (dot > 0 && name.Mid(dot).CompareNoCase(".zon") == 0) name = name.Left(dot);
    return name;
}

// The plane's livery: that skin on every group of its model that has one
// (the paint of the body, wings and tail, and the trim).
void SetPlaneSkin(YPlane* plane, int skin)
{
    YSMHandle* handle = plane->GetModelInstance();
    if (!handle) return;
    // Groups whose model has no texture for that skin keep their current skin.
    for (size_t group = 0; group < handle->m_groupStates.size(); ++group) {
        const int16_t g = static_cast<int16_t>(group);
        if (handle->GetSkinTexture(g, static_cast<int16_t>(skin)) >= 0) handle->SetGroupSkin(g, static_cast<int16_t>(skin));
    }
}
}  // namespace

YGameSession::YGameSession() : m_state(None), m_barWidth(0), m_progress(0) {}

// The updaters in both pass lists are owned and deleted here.
YGameSession::~YGameSession() { ClearPassLists(); }

int YGameSession::HandleVerb(int id, int code, const char* text)
{
    // Verbs outside Playing and Paused are dropped, yet still reported as handled.
    if (m_state != Playing && m_state != Paused) return 1;
    YGameObjects* engine = Engine();
    if (engine && engine->m_gameCommands)
        engine->m_gameCommands->HandleVerb(id, text, code == VerbRelease, engine->m_gameClock);
    return 1;
}

// ------------------------------------------------------------ the tick

void YGameSession::Tick()
{
    YGameObjects* engine = Engine();
    if (!engine) return;
    // Voice-overs update in every state; the rest of the tick needs Playing.
    if (engine->m_voiceOvers) engine->m_voiceOvers->Update();
    if (m_state != Playing) return;

    const CTime& date = engine->m_gameDate;
    // The renderer's clock follows the game date each tick.
    if (engine->m_renderer)
        engine->m_renderer->SetClock(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(),
                                     date.GetMinute(), date.GetSecond());

    const uint32_t now = GetTickCount();
    // A game clock of 0, as RunEnd leaves it, starts the timing: the clock starts at 1 and the
    // last tick is set one millisecond back.
    if (engine->m_gameClock == 0) {
        m_lastTick = now - 1;
        engine->m_gameClock = 1;
        engine->m_frameCount = 0;
    } else {
        uint32_t gap = now - m_lastTick;
        // A gap over a second, such as after a stall or a tick-count wrap, counts as 100 ms, so
        // the clock never leaps.
        if (gap > 1000) gap = 100;
        engine->m_gameClock += gap;
        m_lastTick = now;
    }
    // A clock behind the last frame's gets a fixed 0.01 s frame and a fresh start point.
    if (m_previousClock > engine->m_gameClock) {
        m_previousClock = engine->m_gameClock - 1;
        engine->m_frameTime = 0.01f;
    } else {
        uint32_t difference = engine->m_gameClock - m_previousClock;
        // Over 10 s the step is held at 1 s; otherwise a 33 ms step gives a frame time of 0.033.
        if (difference > 10000) difference = 1000;
        engine->m_frameTime = static_cast<float>(difference * 0.001);
        m_previousClock = engine->m_gameClock;
    }
    const float dt = engine->m_frameTime;

    // The order is: the server (weather and game time), the first world's passes, held verbs,
    // client physics, the second world's passes, then the rules.
    if (engine->m_gameServer) engine->m_gameServer->Update();
    RunPasses(m_passes, engine->m_world, dt);
    if (engine->m_gameCommands) engine->m_gameCommands->RunActiveVerbs();
    if (engine->m_clients && engine->m_clientPhysics) {
        int index = 0;
        // The nth client is stepped by the nth physics entry; clients past the array or with a
        // null entry are skipped.
        for (POSITION at = engine->m_clients->GetHeadPosition(); at; ++index) {
            YClientInfo* record = engine->m_clients->GetNext(at);
            if (index < engine->m_clientPhysics->GetSize() && engine->m_clientPhysics->GetAt(index))
                engine->m_clientPhysics->GetAt(index)->Step(record, dt, false);
        }
    }
    RunPasses(m_passes2, engine->m_world2, dt);
    if (engine->m_rules) engine->m_rules->Tick();
    ++engine->m_frameCount;
    m_digest.Tick(engine);
}

void YGameSession::RunPasses(YUpdaterList& passes, YActorWorld* world, float dt)
{
    if (!world) return;
    // The trace counters measure one run of the passes, so they are zeroed first.
    world->m_traceMilliseconds = 0;
    world->m_traceCount = 0;
    // Passes run in list order, and the world refreshes only after all of them.
    for (POSITION at = passes.GetHeadPosition(); at;) passes.GetNext(at)->Update(world, dt);
    world->Refresh();
}

// ------------------------------------------------------------ progress

void YGameSession::SetProgress(int percent)
{
    m_progress = percent;
    // The bar width is proportional: 50 percent fills half of kBarLength.
    m_barWidth = static_cast<int32_t>(percent * 0.01 * kBarLength);
    YGameObjects* engine = Engine();
    if (!engine) return;
    engine->ExecuteCommand("layout s screen screens.scr:main");
    // Input is enabled only for the one frame that draws the progress screen.
    engine->EnableInput(1);
    DrawOneFrame(engine);
    engine->EnableInput(0);
}

void YGameSession::AdvanceProgress() { SetProgress(m_progress + 1); }

// ------------------------------------------------------------ passes

void YGameSession::BuildPassLists()
{
    // Clearing first keeps a second build from stacking duplicate updaters.
    ClearPassLists();
    m_passes.AddTail(new YMechanicalUpdater);
    m_passes.AddTail(new YSoundUpdater);
    m_passes.AddTail(new YThinkUpdater);
    // The second world has no sound pass, and its mechanical updater is built with (0, 0).
    m_passes2.AddTail(new YMechanicalUpdater(0.0f, 0.0f));
    m_passes2.AddTail(new YThinkUpdater);
}

void YGameSession::ClearPassList(YUpdaterList& passes)
{
    while (!passes.IsEmpty()) delete passes.RemoveHead();
}

void YGameSession::ClearPassLists()
{
    ClearPassList(m_passes);
    ClearPassList(m_passes2);
}

// ------------------------------------------------------------ actions

int YGameSession::Action(int action, int)
{
    // Each action returns 1 when done and 0 when it was refused in the current state or failed.
    switch (action) {
    case ActionInit: return RunInit();
    case ActionBegin:
        if (m_state != Loaded) return 0;
        return RunBegin();
    case ActionEnd: RunEnd(); return 1;
    case ActionPause:
        if (m_state != Playing && m_state != Paused) return 0;
        RunPause();
        return 1;
    // Demo is taken from any state.
    case ActionDemo: RunDemo(); return 1;
    case ActionRestart:
        // Only a round can restart.
        if (m_state != Playing && m_state != Paused && m_state != Demo) return 0;
        RunRestart();
        return 1;
    default: return 0;
    }
}

void YGameSession::InitWorlds()
{
    YGameObjects* engine = Engine();
    for (YActorWorld* world : {engine->m_world, engine->m_world2})
        if (world) world->Init(engine->m_renderer, engine->m_sound, kWorldName, WorldCapacity);
    // Only the first world gets the collision callback.
    if (engine->m_world) engine->m_world->SetMoveCallback(CollisionCallback);
}

int YGameSession::RunInit()
{
    YGameObjects* engine = Engine();
    if (!engine) return 0;
    m_barWidth = 0;
    // Each round is timed and its propellers spin from the start, whatever
    // was played before it.
    m_previousClock = 0;
    YPropeller::StartRound();
    // The lists refer to actors of the worlds about to be emptied.
    engine->ClearPopulation();
    // The earlier map's placed objects leave the grid before the next map.
    engine->ClearRendererObjects();
    // The worlds are initialised here before the loading screen, and again once the map's settings
    // have been notified.
    InitWorlds();
    engine->EnableInput(1);
    engine->ExecuteCommand("layout s screen screens.scr:main");
    DrawOneFrame(engine);
    engine->EnableInput(0);
    if (engine->m_interfaceMgr) engine->m_interfaceMgr->SetLayout("SCREEN", "", 1, nullptr);
    SetProgress(1);

    m_state = Loading;
    // Every round starts on the same day at noon, unless a test or driver
    // fixes the date (and time of day) it plays on.
    engine->m_gameDate = CTime::FixedOr(CTime(2000, 10, 31, 12, 0, 0));
    const CTime& date = engine->m_gameDate;
    // The map's textures take their season from the day the round is set on.
    engine->m_sessionDesc.m_parameters[YSessionDesc::ParamDayOfYear] = DayOfYear(date);
    if (engine->m_renderer)
        engine->m_renderer->SetClock(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(),
                                     date.GetMinute(), date.GetSecond());
    // The settings hear of the map path before any stage loads.
    if (engine->m_configData) engine->m_configData->Notify(kNotifyMapLoad, engine->m_sessionDesc.m_mapPath);
    InitWorlds();
    // A failed load leaves state None with a notice for the setup screen, and Init returns 0.
    if (!LoadMapStages(engine->m_sessionDesc.m_mapPath)) {
        m_state = None;
        // Not left on the loading screen: the setup screen comes back and says why.
        engine->m_gameState.m_setupNotice.Format("The map \"%s\" could not be loaded.",
                                                 (const char*)MapName(engine->m_sessionDesc.m_mapPath));
        engine->ReturnToSetup();
        return 0;
    }
    // The population script is chosen and spawned before the round counts as Loaded.
    ChoosePopulationScript();
    m_state = Loaded;
    return 1;
}

bool YGameSession::LoadMapStages(const char* path)
{
    YGameObjects* engine = Engine();
    YParser* renderer = engine ? engine->m_renderer : nullptr;
    if (!renderer || !path) return false;
    // The callbacks are installed before the previous renderer session ends and the new stages
    // start.
    renderer->SetRangeTest(RangeTest);
    renderer->SetLoadingKeepAlive(LoadingKeepAlive);
    engine->EndRendererSession();

    SetProgress(5);
    // Stage 0 gets the session description; only stages 0 and 1 can abort the load, and the
    // results of stages 2 and 3 are ignored.
    if (!renderer->InitSession(kMapMode, &engine->m_sessionDesc, 0)) return false;
    Reseed();
    SetProgress(15);
    if (!renderer->InitSession(kMapMode, nullptr, 1)) return false;
    Reseed();
    SetProgress(30);
    // The server reads its map state after stages 0 and 1 and before stages 2 and 3.
    if (engine->m_gameServer) engine->m_gameServer->LoadFromMap();
    SetProgress(45);
    renderer->InitSession(kMapMode, nullptr, 2);
    SetProgress(60);
    renderer->InitSession(kMapMode, nullptr, 3);
    Reseed();

    // With no flare sources, the lights are cleared with 1 and light 0 is recoloured pure green;
    // otherwise they are cleared with 0.
    if (renderer->GetFlareSourceCount() == 0) {
        renderer->ClearLights(1);
        if (YRasterLight* light = static_cast<YRasterLight*>(renderer->GetLight(0))) {
            // A copy is recoloured and set back, so the renderer's own light struct is not written
            // through the pointer.
            YRasterLight green = *light;
            green.color[0] = 0.0f;
            green.color[1] = 1.0f;
            green.color[2] = 0.0f;
            renderer->SetLight(0, &green);
        }
    } else {
        renderer->ClearLights(0);
    }
    SetProgress(70);
    return true;
}

YString YGameSession::ChoosePopulationScript()
{
    YGameObjects* engine = Engine();
    YGameConfig* config = engine ? engine->m_gameConfig : nullptr;
    if (!config) return YString();
    // The number is twice the level index plus 0 or 1, so level 3 gives 6 or 7, unless m_gameLevel
    // fixes it.
    int number = 2 * config->m_levelIndex + rand() % 2;
    if (config->m_gameLevel >= 0) number = config->m_gameLevel;
    YString name;
    // Practice builds no file name; otherwise "dogfight" with number 6 gives "dogfight6.rcs".
    if (config->m_gameType.CompareNoCase("practice") != 0)
        name.Format("%s%d.rcs", (const char*)config->m_gameType, number);
    YScriptor scriptor;
    // Actors are spawned only when the script opens.
    if (scriptor.Open(name, YScriptor::ModeRead)) scriptor.ReadAndSpawn();
    return name;
}

int YGameSession::RunBegin()
{
    YGameObjects* engine = Engine();
    // MFC exceptions are thrown as pointers and must be freed with Delete; standard exceptions are
    // caught by reference.
    try {
        m_state = Beginning;
        SetProgress(80);
        BuildPassLists();
        SetProgress(100);
        // The client physics array is sized to PilotBlocks before any plane steps.
        if (engine->m_clientPhysics) YClientPhysics::SizeArray(*engine->m_clientPhysics, PilotBlocks);
        BeginPopulation();
        SetViewToLocalPlane(engine->m_localClient);
        engine->EnableInput(1);
        m_state = Playing;
        return 1;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::exception&) {
    }
    // A round that could not begin is torn down, so that END and INIT work.
    RunEnd();
    return 0;
}

void YGameSession::BeginPopulation()
{
    YGameObjects* engine = Engine();
    POSITION head = engine->m_clients ? engine->m_clients->GetHeadPosition() : nullptr;
    // The first client record is reset to fixed defaults for the local player.
    if (YClientInfo* first = head ? engine->m_clients->GetNext(head) : nullptr) {
        first->m_auxWordA = 0;
        first->m_auxWordB = 0;
        first->m_valueA = 10.0f;
        first->m_name = "Male";
        first->m_active = 1;
    }
    YPlane* plane = CreateLocalPlane();
    const bool practice = engine->m_gameConfig && engine->m_gameConfig->m_practice;
    // The bot is placed relative to the local plane, so it needs that plane.
    if (!practice && plane) CreateBot(plane->m_position);

    if (engine->m_gameServer && engine->m_gameCommands) {
        const YDataCollection& preloads = engine->m_gameServer->m_preloads;
        YDataCollection copy;
        // The entries are copied by index, name and value, and the copy is handed over rather than
        // the server's own collection.
        for (int i = 0; i <= preloads.GetLastIndex(); ++i) copy.SetAt(i, preloads.GetName(i), preloads.GetValue(i), 0);
        engine->m_gameCommands->Preload(&copy);
    }
}

YString YGameSession::GameType()
{
    // A session property overrides the configured game type.
    YString type = m_properties.GetValue("ServerGameType");
    YGameObjects* engine = Engine();
    if (type.IsEmpty() && engine && engine->m_gameConfig) type = engine->m_gameConfig->m_gameType;
    return type;
}

void YGameSession::StartPosition(YVector& position, YVector& angles)
{
    YGameObjects* engine = Engine();
    YActorWorld* world = engine->m_world;
    // The fallback is the map centre at height 0, facing angle zero, when there is no server or no
    // starts.
    position = world ? YVector(world->MapWidth() * 0.5f, 0.0f, world->MapHeight() * 0.5f) : YVector();
    angles = YVector();
    YGameServer* server = engine->m_gameServer;
    if (!server || server->m_starts.IsEmpty()) return;
    // Each start is equally likely; FindIndex walks the list to the chosen one.
    const int chosen = rand() % static_cast<int>(server->m_starts.GetCount());
    const YPlayerStart* start = server->m_starts.GetAt(server->m_starts.FindIndex(chosen));
    position = start->m_position;
    angles = start->m_angles;
}

YPlane* YGameSession::CreateLocalPlane()
{
    YGameObjects* engine = Engine();
    YGameServer* server = engine->m_gameServer;
    YGameConfig* config = engine->m_gameConfig;
    const YString type = GameType();
    if (server)
        for (const char* name : kAmbientPreloads) server->AddPreload(name, Preload2D);

    YPlane* plane = new YPlane(config ? (const char*)config->m_plane : "");
    if (server) {
        // The two powerup sounds are in the 2D list too; they are set again here with the 3D kind.
        server->AddPreload("Impact:pi-powerup", Preload3D);
        server->AddPreload("Impact:pi-powerup-taken", Preload3D);
    }
    const float scaler = PhysicsScale(config);
    const char* const* extra = nullptr;
    static const char* const kAirRace[] = {"Impact:pi-waypoint", nullptr};
    static const char* const kDogfight[] = {"Impact:pi-bb-fire", nullptr};
    static const char* const kTunnix[] = {"Impact:pi-Tunnix-stolen", nullptr};
    static const char* const kBalloon[] = {"Impact:pi-balloon-release", "Impact:pi-balloon-pop",
                                           "Impact:pi-balloon-splat", "Impact:pi-balloon-splat2", nullptr};
    if (IsType(type, "airrace")) {
        // An air race runs at 1.5 times the scaler with handling speed times 1.5; a dogfight uses
        // 0.5 for both. Other types set no speed scale here.
        plane->SetSpeedScale(scaler * 1.5f);
        plane->GetHandling()->m_speedScale *= 1.5f;
        extra = kAirRace;
    } else if (IsType(type, "dogfight")) {
        plane->SetSpeedScale(scaler * 0.5f);
        plane->GetHandling()->m_speedScale *= 0.5f;
        extra = kDogfight;
    } else if (IsType(type, "tunnix")) {
        extra = kTunnix;
    } else if (IsType(type, "balloon")) {
        extra = kBalloon;
    }
    // Each list ends in nullptr, which stops the loop.
    for (; server && extra && *extra; ++extra) server->AddPreload(*extra, Preload3D);

    YVector position, angles;
    StartPosition(position, angles);
    YActorWorld* world = engine->m_world;
    // Placed in the renderer's grid, so the outside views draw it.
    if (world) world->AddActor(plane, 1);
    // A new arrow is made each round; RunEnd and RemoveRoundActors mark it for destruction.
    engine->m_directionArrow = new YArrow;
    plane->m_startPosition = position;
    // The start is lifted 2 m above the terrain at the chosen x and z.
    plane->m_startPosition.y = (world ? world->TerrainHeightAt(position.x, position.z) : 0.0f) + kStartHeight;
    plane->m_startAngles = angles;
    plane->m_angles = angles;

    if (YClientInfo* record = engine->m_localClient) record->TakePlane(plane);
    YVector clear = position;
    // FindClearStart may shift the point. The plane moves there while m_startPosition keeps the
    // chosen start.
    if (engine->m_gameCommands) engine->m_gameCommands->FindClearStart(clear);
    if (world) world->MoveActor(plane, clear);
    plane->m_position = clear;
    // The livery chosen on the setup screen: its skin and its frame.
    SetPlaneSkin(plane, config ? config->m_planeSkin : 0);
    plane->PlaneModelDisplayName(config ? config->m_planeSkin : 0);
    return plane;
}

YPlane* YGameSession::CreateBot(const YVector& position)
{
    YGameObjects* engine = Engine();
    YGameConfig* config = engine->m_gameConfig;
    const YString type = GameType();
    // Kind 2 is dogfight, 0 balloon, 3 tunnix and 1 anything else, matched without case.
    int kind = 1;
    if (type.CompareNoCase("dogfight") == 0) kind = 2;
    else if (type.CompareNoCase("balloon") == 0) kind = 0;
    else if (type.CompareNoCase("tunnix") == 0) kind = 3;

    // The bot plane joins the active world itself.
    YPlane* bot = new YBotPlane(kind);
    m_botKind = kind;
    const float scaler = PhysicsScale(config);
    if (type.CompareNoCase("airrace") == 0) {
        bot->SetSpeedScale(scaler * 1.5f);
        bot->GetHandling()->m_speedScale *= 1.5f;
    } else if (type.CompareNoCase("dogfight") == 0) {
        bot->SetSpeedScale(scaler * 0.5f);
        bot->GetHandling()->m_speedScale *= 0.5f;
    } else {
        bot->SetSpeedScale(scaler);
    }
    bot->m_startPosition = position;
    bot->m_startAngles = YVector();
    bot->m_angles = YVector();
    // 75 m along x from the local plane, at its height.
    const YVector at(position.x + kBotOffset, position.y, position.z);
    bot->m_position = at;
    if (engine->m_world) {
        // The bot is added only when it has not already joined the world.
        if (engine->m_world->IndexOf(bot) < 0) engine->m_world->AddActor(bot, 1);
        engine->m_world->MoveActor(bot, at);
    }
    // The opponent pointer is what the sound toggles and RemoveRoundActors use.
    engine->m_opponentPlane = bot;
    return bot;
}

void YGameSession::SetViewToLocalPlane(YClientInfo* record)
{
    YGameObjects* engine = Engine();
    if (!record) return;
    record->m_flagB = 1;
    if (engine->m_world) engine->m_world->SetViewActor(record->m_plane);
}

void YGameSession::StopPlaneSounds()
{
    YGameObjects* engine = Engine();
    // Either plane may be missing; missing ones are skipped.
    for (YPlane* plane : {engine->m_opponentPlane, engine->m_localClient ? engine->m_localClient->m_plane : nullptr})
        if (plane) plane->StopEngineSound();
}

void YGameSession::StartPlaneSounds()
{
    YGameObjects* engine = Engine();
    for (YPlane* plane : {engine->m_opponentPlane, engine->m_localClient ? engine->m_localClient->m_plane : nullptr})
        if (plane) plane->StartEngineSound();
}

void YGameSession::RunEnd()
{
    YGameObjects* engine = Engine();
    if (!engine) return;
    if (engine->m_gameConfig) engine->m_gameConfig->m_practice = 0;
    // A paused round is resumed first, so its pause is undone before everything stops.
    if (m_state == Paused) RunPause();
    engine->EnableInput(0);
    if (engine->m_sound) engine->m_sound->StopAll();
    if (engine->m_jukebox) engine->m_jukebox->Stop();
    engine->FlagActorsForUpdate();
    m_state = Ending;
    engine->ExecuteCommand("layout s screen screens.scr:quit");
    DrawOneFrame(engine);
    // The updaters go before the worlds are cleared.
    ClearPassLists();
    if (engine->m_directionArrow) {
        engine->m_directionArrow->MarkForDestruction();
        engine->m_directionArrow = nullptr;
    }
    // The population lists let their actors go before the worlds do.
    engine->ClearPopulation();
    for (YActorWorld* world : {engine->m_world, engine->m_world2})
        if (world) world->Clear();
    // A zero clock makes the next round's first Tick restart the timing.
    engine->m_gameClock = 0;
    engine->m_frameTime = 0.0f;
    engine->EnableInput(0);
    m_state = None;
    // Screens the round asked for end with it.
    engine->m_gameState.ClearScreenRequests();
    engine->ReturnToSetup();
}

void YGameSession::RunPause()
{
    YGameObjects* engine = Engine();
    if (m_state == Playing) {
        engine->EnableInput(0);
        m_state = Paused;
        StopPlaneSounds();
        if (engine->m_sound) engine->m_sound->PauseAll(1);
        if (engine->m_jukebox) engine->m_jukebox->Pause();
        const bool practice = engine->m_gameConfig && engine->m_gameConfig->m_practice;
        // The screen requested depends on practice, while the practicepause layout command runs in
        // both cases.
        engine->m_gameState.RequestScreen(practice ? YGameState::ScreenPracticePause : YGameState::ScreenPause);
        engine->ExecuteCommand("layout s screengame:game screens.scr:practicepause");
    } else if (m_state == Paused) {
        engine->EnableInput(1);
        m_state = Playing;
        StartPlaneSounds();
        if (engine->m_sound) engine->m_sound->PauseAll(0);
        if (engine->m_jukebox) engine->m_jukebox->Resume();
        engine->ExecuteCommand("layout e screengame:game");
    }
}

void YGameSession::RunDemo()
{
    YGameObjects* engine = Engine();
    // Tick does nothing in Demo, yet the passes and worlds are kept.
    m_state = Demo;
    StopPlaneSounds();
    if (engine->m_sound) engine->m_sound->StopAll();
    if (engine->m_jukebox) engine->m_jukebox->Stop();
    engine->EnableInput(0);
}

void YGameSession::RemoveRoundActors()
{
    YGameObjects* engine = Engine();
    YActorWorld* world = engine->m_world;
    if (engine->m_opponentPlane) {
        YPlane* opponent = engine->m_opponentPlane;
        // The pointer is cleared before the removal.
        engine->m_opponentPlane = nullptr;
        if (world) world->RemoveActor(opponent, 1);
    }
    if (engine->m_rules) engine->m_rules->FlagRemoval();
    if (YPlane* plane = engine->m_localClient ? engine->m_localClient->m_plane : nullptr) {
        // The plane's player actor is destroyed, the client's pointer is cleared, and then the
        // plane leaves the world.
        plane->DestroyPlayerActor();
        engine->m_localClient->m_plane = nullptr;
        if (world) world->RemoveActor(plane, 1);
    }
    if (engine->m_directionArrow) {
        engine->m_directionArrow->MarkForDestruction();
        engine->m_directionArrow = nullptr;
    }
    engine->ClearPopulation();
}

void YGameSession::RunRestart()
{
    YGameObjects* engine = Engine();
    // Unpausing first keeps RunPause's state in step; the state is then forced to Playing so Tick
    // resumes.
    if (m_state == Paused) RunPause();
    m_state = Playing;
    if (engine->m_sound) engine->m_sound->StopAll();
    if (engine->m_jukebox) engine->m_jukebox->Stop();
    RemoveRoundActors();
    if (engine->m_localClient) engine->m_localClient->Reset();
    engine->FlagActorsForUpdate();
    engine->UpdateWorldLights();
    // Actors marked for removal leave the world before the rules and population are created again.
    if (engine->m_world) engine->m_world->RemoveMarked();
    engine->m_gameState.ClearScreenRequests();
    engine->CreateRulesAndStart();
    ChoosePopulationScript();
    BeginPopulation();
    SetViewToLocalPlane(engine->m_localClient);
    engine->EnableInput(1);
}
