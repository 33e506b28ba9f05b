/*
 * Owns, as one lazily made instance, the engine's subsystems: graphics, settings, command
 * interpreter, input, sound, interface, worlds, session, rules and the population lists that point
 * into the world. The constructor builds the objects. Start loads the settings and makes the frame
 * window, then StartSubsystems opens the catalog, sound, display, cursor and console and runs the
 * settings' exec script. Run repeats RunPass until the message pump or m_running stops it, then
 * Shutdown saves "config.cfg" and releases the per-run parts; DestroyAll, run by the destructor,
 * deletes everything. Settings are saved with a save count and an end line, and RecoverConfig
 * checks for leftover saves before they are read.
 */
#include "engine/YGameObjects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/YCommandDialog.h"
#include "engine/YCommandInterpreter.h"
#include "engine/YEngineCallbacks.h"
#include "engine/YGameConfig.h"
#include "engine/YKestrixFrame.h"
#include "engine/YMsgHandler.h"
#include "foundation/YCatalog.h"
#include "foundation/YCheats.h"
#include "foundation/YConfigData.h"
#include "foundation/YCpuInfo.h"
#include "foundation/YFastMath.h"
#include "foundation/YDataCollection.h"
#include "foundation/YGraphicsData.h"
#include "foundation/YObjectDefList.h"
#include "foundation/YObjectParser.h"
#include "foundation/YResource.h"
#include "foundation/YSineTable.h"
#include "frontend/YAppInterfaceFactory.h"
#include "frontend/YJukeBox.h"
#include "game/YBannerMast.h"
#include "game/YClientInfo.h"
#include "game/YClientInfoList.h"
#include "game/YCompass.h"
#include "game/YPlane.h"
#include "game/YVoiceOvers.h"
#include "assets3d/YAssets3DResources.h"
#include "assets3d/YSMHandle.h"
#include "graphics2d/YDXDrawDrivers.h"
#include "graphics2d/YGraphics2DResources.h"
#include "gui/YGuiResources.h"
#include "sound/YSoundResources.h"
#include "gui/YInterfaceMgr.h"
#include "input/YInputObj.h"
#include "input/YInputObjSettings.h"
#include "renderer/YGraphics.h"
#include "renderer/YParser.h"
#include "platform/FilePath.h"
#include "platform/ReadableFile.h"
#include "platform/WritableFile.h"
#include "sound/YSound.h"
#include "world/YActor.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"
#include "world/YAirRaceRules.h"
#include "world/YBalloonDropRules.h"
#include "world/YDogFightRules.h"
#include "world/YGameRules.h"
#include "world/YPracticeRules.h"
#include "world/YTunnixRules.h"
#include "world/YGameServer.h"
#include "world/YGameSession.h"

const char* const YGameObjects::SaveSuffix = ".tmp";

namespace {
// A save's last line, written as text: a temporary file that ends with it,
// as it lies on disk, is a whole save.
const char kSaveEnd[] = "\n-- End of settings\n";
// In text mode each "\n" is written as "\r\n", so a whole save ends on disk in "\r\n-- End of
// settings\r\n"; its last 21 bytes are exactly this string, since the leading "\n" matches the
// "\n" of the first "\r\n".
const char kSaveEndOnDisk[] = "\n-- End of settings\r\n";
// sizeof counts the terminating NUL, so one is taken off: 1 + 18 + 2 = 21 bytes.
const size_t kSaveEndLength = sizeof kSaveEndOnDisk - 1;
// No settings file is near this long.
const DWORD kSettingsLimit = YCommandInterpreter::MaxFileBytes;

// The cheats of the start-up list, in stored form; the second is the
// switch that lets a paint ball shatter a world object, the third the
// weather switch.
const char* const StartCheats[] = {
    "\x7A\x72\x80\x6F\x76\x76\x72",
    "\x7A\x6F\x68\x7B\x7B\x6C\x79",
    "\x7E\x6C\x68\x7B\x6F\x6C\x79",
};

// Copied one by one into m_sessionDesc by the constructor; any parameter past the listed values is
// zero-initialised, as for any aggregate with fewer initialisers.
const int32_t SessionDefaults[YSessionDesc::ParameterCount] = {
    25, 1, 1, 800, 100, 2, 1, 0, 1, 0, 16, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 2, 2, 0, 0, 0, 0,
};

// The frame's caption, and the MessageBox caption when no application name is found.
const char* const kTitle = "RC Volaro";
// A fixed-size window with no thick frame or maximize box; SetWindowStyle puts it back when
// leaving borderless mode.
const DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Bits cleared from the style and extended style when the window goes borderless.
const DWORD kBorderedMask = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
const DWORD kBorderedExMask = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
// The desktop redraw includes child windows; the game window's redraw skips erasing and children.
const UINT kRedrawDesktop = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME;
const UINT kRedrawWindow = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_NOERASE | RDW_NOCHILDREN | RDW_UPDATENOW | RDW_FRAME;
const UINT kIconResource = 102;
const int kCursorType = 3;

// Shown by Start when the desktop is not 16, 24 or 32 bits per pixel.
const char* const kColourDepthMessage = "RC Volaro requires at least 16 bit color to run.\nThe game will now exit.";
// Shown by RestartGraphics once neither the stored driver nor any listed driver starts the
// display.
const char* const kAcceleratorMessage =
    "Error: Could not initialize the 3D accelerator\n  This can occur for many reasons..\n\n  You can attempt to "
    "correct the problem by:\n  1.  Switching your desktop to 16-bit color depth.\n  2.  Running the game in Full "
    "Screen mode.\n          (set gfx_fullscreen = 1 in your default.cfg file)\n  3.  Rebooting your system.\n  4.  "
    "Make sure the latest video drivers are installed.\n";
// Shown when YDXDrawDrivers::Enumerate returns nonzero during StartSubsystems.
const char* const kEnumerationMessage =
    "Error: Could not list the display drivers.\nThe game will now exit.";

// Null when there is no manager or when the manager's factory is not a YAppInterfaceFactory (the
// dynamic_cast fails).
YAppInterfaceFactory* AppFactory(YInterfaceMgr* manager)
{
    return manager ? dynamic_cast<YAppInterfaceFactory*>(manager->GetFactory()) : nullptr;
}

// Script errors of the object parser are the program's own message boxes.
void ShowScriptMessage(const char* text) { AfxMessageBox(text, MB_OK); }

// The frame counter of the frame-rate measurement.
DWORD g_lastMeasure = 0;
// Shared by ResetFrameRate and CountFrame; being file-level, there is one counter for the whole
// process.
int32_t g_framesSinceMeasure = 0;
}  // namespace

namespace {

// A function-local static: made on first call and destroyed at program exit, so the instance's
// destructor runs during static destruction unless it was reset earlier.
std::unique_ptr<YGameObjects>& TheInstance()
{
    static std::unique_ptr<YGameObjects> instance;
    return instance;
}

}  // namespace

// Creates the object on first call; Existing never creates and returns null until then.
YGameObjects* YGameObjects::Instance()
{
    std::unique_ptr<YGameObjects>& instance = TheInstance();
    if (!instance) instance.reset(new YGameObjects);
    return instance.get();
}

YGameObjects* YGameObjects::Existing() { return TheInstance().get(); }

// Math dispatch and the sine table are set before any other object is made, and the resource types
// are registered before any catalog is opened.
YGameObjects::YGameObjects()
{
    // Each session parameter starts from SessionDefaults.
    for (int i = 0; i < YSessionDesc::ParameterCount; ++i) m_sessionDesc.m_parameters[i] = SessionDefaults[i];
    InitMathDispatch(DetectCpuFeatures());
    BuildSineTable();
    // The resource types every layer creates from catalogs.
    YGraphics2DResources::Register();
    YSoundResources::Register();
    YAssets3DResources::Register();
    YGuiResources::Register();
    // ClearMembers nulls every pointer first, so the DestroyAll that follows deletes nothing here;
    // its lasting effect is ResetState (m_running set to 1, strings and flags emptied).
    ClearMembers();
    DestroyAll();

    m_graphics = new YGraphics;
    m_gameConfig = new YGameConfig;
    m_configData = new YConfigData;
    // The config data reaches the game settings through this pointer; DestroyAll deletes
    // m_gameConfig before m_configData.
    m_configData->m_game = m_gameConfig;
    m_msgHandler = new YMsgHandler;
    m_interpreter = new YCommandInterpreter;
    m_appSwitches = new YDataCollection(0, 1);

    // With nothrow, a failed factory allocation leaves the manager with a null factory, and
    // AppFactory then returns null, so later factory calls are skipped.
    m_interfaceMgr = new YInterfaceMgr(new (std::nothrow) YAppInterfaceFactory);
    m_console = new YCommandDialog("Interface:font background");
    m_cheats = new YCheats;
    // Each start-up cheat is added in its stored form with the value 1.
    for (const char* cheat : StartCheats) m_cheats->Add(cheat, 1);

    m_world = new YActorWorld;
    m_world2 = new YActorWorld;
    m_values = new YDataCollection(32, 32);
    m_verbs = new YDataCollection(32, 32);
    m_settings = new YDataCollection(32, 32);
    m_layoutValues = new YDataCollection(32, 32);

    m_objectParser = new YObjectParser;
    m_objectDefs = new YObjectDefList;
    // Definitions the parser reads are added to m_objectDefs, which DestroyAll empties with
    // DeleteAll before deleting it.
    m_objectParser->SetDefinitionList(m_objectDefs);
    YObjectParser::SetMessageBoxHandler(ShowScriptMessage);

    m_session = new YGameSession;
    m_gameServer = new YGameServer;
    m_gameCommands = new YGameCommands;
    m_clientPhysics = new YClientPhysicsArray;
    m_localClient = new YClientInfo;
    m_clients = new YClientInfoList;
    // The local client is reachable both as m_localClient and as an entry of m_clients.
    m_clients->AddTail(m_localClient);

    m_frameCount = 0;
    m_gameClock = 0;
    m_frameTime = 0.0f;
    m_roundSeconds = 120;
    m_botLevel = 0;
    m_gameDate = CTime::GetCurrentTime();
    m_registering = 1;
    m_winnerPlane = nullptr;
    m_tie = 0;
    m_borderless = 0;

    // The config data's input pointer points into this object's own settings; DestroyAll nulls it
    // before deleting the config data, and deletes the input after.
    m_input = new YInputObj(nullptr, nullptr);
    if (m_input) {
        m_input->m_commandCallback = CommandCallback;
        m_input->m_axisCallback = AxisCallback;
        if (m_configData) m_configData->m_input = &m_input->m_settings;
    }

    m_sound = new YSound;
    m_compass = new YCompass;
    m_rules = nullptr;

    char cwd[2048];
    // If the working directory cannot be read, the start directory is empty.
    m_startDir = _getcwd(cwd, sizeof(cwd)) ? cwd : "";
    // Needs m_appSwitches, made above.
    RegisterAppSwitches();
    m_opponentPlane = nullptr;
    m_jukebox = new YJukeBox;
    m_voiceOvers = new YVoiceOvers;
    m_debugVertexCount = 0;
    memset(m_debugVertices, 0, sizeof m_debugVertices);
    m_won = 0;
    m_celebrating = 0;
    m_voiceLine = 0;
    m_newEntryPlace = 0;
    m_commandLock = 0;
}

YGameObjects::~YGameObjects() { DestroyAll(); }

// Sets every pointer to null and every switch to zero without deleting anything; the constructor
// relies on this so that DestroyAll's deletes find nulls.
void YGameObjects::ClearMembers()
{
    m_rules = nullptr;
    m_opponentPlane = m_winnerPlane = nullptr;
    m_directionArrow = nullptr;
    m_compass = nullptr;
    m_jukebox = nullptr;
    m_voiceOvers = nullptr;
    m_clientPhysics = nullptr;
    m_balloons = nullptr;
    m_tunnixes = nullptr;
    m_powerUps = nullptr;
    m_waypoints = nullptr;
    m_targets = nullptr;
    m_goals = nullptr;
    m_frame = nullptr;
    m_app = nullptr;
    m_msgHandler = nullptr;
    m_catalog = nullptr;
    m_configData = nullptr;
    m_gameConfig = nullptr;
    m_graphics = nullptr;
    m_renderer = nullptr;
    m_input = nullptr;
    m_sound = nullptr;
    m_interpreter = nullptr;
    m_appSwitches = nullptr;
    m_console = nullptr;
    m_interfaceMgr = nullptr;
    m_cheats = nullptr;
    m_session = nullptr;
    m_gameCommands = nullptr;
    m_gameServer = nullptr;
    m_localClient = nullptr;
    m_clients = nullptr;
    m_cursor = nullptr;
    m_world = m_world2 = nullptr;
    m_values = m_verbs = m_settings = m_layoutValues = nullptr;
    m_objectDefs = nullptr;
    m_objectParser = nullptr;
    m_appFps = m_appInput = m_appLayout = m_appCursor = m_appScriptor = 0;
    m_appClient = 0;
    m_showSoundInfo = 0;
    m_registering = 0;
    m_keptMenu = nullptr;
}

// Nulling after delete makes a second DestroyAll, or a later DeleteMember of the same member, do
// nothing.
template <class T>
static void DeleteMember(T*& member)
{
    delete member;
    member = nullptr;
}

// The lists hold references: emptied, then deleted.
template <class T>
static void DeleteList(T*& list)
{
    if (list) list->RemoveAll();
    DeleteMember(list);
}

// Null entries, which EmptyEntriesOf leaves behind, are skipped; the actors are only marked here,
// and they leave the world when it purges destroyed actors.
template <class T>
static void MarkAll(T* list)
{
    if (!list) return;
    for (POSITION at = list->GetHeadPosition(); at;) {
        YActor* actor = list->GetNext(at);
        if (actor) actor->MarkForDestruction();
    }
    list->RemoveAll();
}

// The order matters: the renderer goes before the interface and graphics, the cursor is detached
// from graphics before the cursor and graphics are deleted, and the config data drops its input
// pointer before the config data and input are deleted.
void YGameObjects::DestroyAll()
{
    // Not owned here: the plane is a world actor, so it is only forgotten.
    m_opponentPlane = nullptr;
    DeleteMember(m_msgHandler);
    DestroyRenderer();
    DeleteMember(m_console);
    DeleteInterface();
    DeleteMember(m_cheats);
    // Graphics lets go of the attached cursor before the cursor is deleted below.
    if (m_graphics) m_graphics->ExchangeAttached(nullptr);
    DeleteMember(m_cursor);
    DeleteMember(m_graphics);
    DeleteMember(m_gameConfig);
    if (m_configData) m_configData->m_input = nullptr;
    DeleteMember(m_configData);
    DeleteMember(m_interpreter);
    DeleteMember(m_input);
    DeleteMember(m_sound);
    DeleteMember(m_appSwitches);
    DeleteMember(m_world);
    DeleteMember(m_world2);
    YDataCollection** collections[4] = {&m_values, &m_verbs, &m_settings, &m_layoutValues};
    for (YDataCollection** collection : collections) DeleteMember(*collection);
    DeleteMember(m_objectParser);
    if (m_objectDefs) m_objectDefs->DeleteAll();
    DeleteMember(m_objectDefs);
    DeleteMember(m_session);
    DeleteMember(m_gameCommands);
    DeleteMember(m_gameServer);
    if (m_clientPhysics) {
        // The physics array holds owned pointers: each element is deleted, then the array is
        // emptied and deleted.
        for (int i = 0; i < m_clientPhysics->GetSize(); ++i) delete m_clientPhysics->GetAt(i);
        m_clientPhysics->RemoveAll();
    }
    DeleteMember(m_clientPhysics);
    DeleteMember(m_localClient);
    DeleteMember(m_clients);
    DeleteMember(m_catalog);
    DeleteMember(m_compass);
    DeleteList(m_balloons);
    DeleteList(m_tunnixes);
    DeleteList(m_powerUps);
    DeleteList(m_waypoints);
    DeleteList(m_targets);
    DeleteList(m_goals);
    // Runs before the rules are deleted; it resets window handles, strings, flags and game state.
    ResetState();
    DeleteMember(m_rules);
    DeleteMember(m_jukebox);
    DeleteMember(m_voiceOvers);
}

// Old lists are emptied and deleted without marking their actors, which stay in the world.
void YGameObjects::CreatePopulationLists()
{
    DeleteList(m_balloons);
    DeleteList(m_tunnixes);
    DeleteList(m_powerUps);
    DeleteList(m_waypoints);
    DeleteList(m_targets);
    DeleteList(m_goals);
    m_balloons = new YBalloonList;
    m_tunnixes = new YTunnixList;
    m_powerUps = new YPowerUpList;
    m_waypoints = new YWaypointList;
    m_targets = new YTargetList;
    m_goals = new YGoalList;
}

// Returns how many actors the world purged, or 0 with no world; for example, 40 actors before and
// 28 after give 12.
int YGameObjects::ClearPopulation()
{
    MarkAll(m_balloons);
    MarkAll(m_tunnixes);
    MarkAll(m_waypoints);
    MarkAll(m_targets);
    MarkAll(m_goals);
    MarkAll(m_powerUps);
    // Every population actor of the world goes, listed or not: the start
    // banner has lost its kind bit, collected actors have left their lists,
    // held power-ups were never listed, and strings go with their balloons
    // (or alone, falling); the banners' masts go with the banners.
    for (int i = 0; m_world && i <= m_world->GetHighestIndex(); ++i) {
        YActor* actor = m_world->GetActor(i);
        if (!actor) continue;
        if ((actor->m_flagsB & YActor::FlagsPopulationKinds) || dynamic_cast<YBalloonString*>(actor) ||
            dynamic_cast<YBannerMast*>(actor))
            actor->MarkForDestruction();
        // The balloon may have been marked by the test just above, in this same pass, so its
        // string is marked with it.
        if (YBalloon* balloon = dynamic_cast<YBalloon*>(actor)) {
            if (balloon->IsMarkedForDestruction() && balloon->m_string) balloon->m_string->MarkForDestruction();
        }
    }
    // The loop's condition already stops when there is no world; here that case returns 0 before
    // the count.
    if (!m_world) return 0;
    const int before = m_world->GetCount();
    m_world->PurgeDestroyed();
    return before - m_world->GetCount();
}

// Matching entries are set to null in place, so the list keeps its length; MarkAll skips these
// nulls.
template <class T>
static void EmptyEntriesOf(T* list, const YActorSet& gone)
{
    if (!list) return;
    for (POSITION at = list->GetHeadPosition(); at;) {
        // The position is kept before GetNext moves it on, so SetAt changes the entry just read.
        POSITION here = at;
        if (gone.Holds(static_cast<YActor*>(list->GetNext(at)))) list->SetAt(here, nullptr);
    }
}

// Clears each non-owning pointer that names an actor in the set; an empty set returns at once, and
// the server and client list get the set before the local pointers and lists.
void YGameObjects::ForgetActor(const YActorSet& gone)
{
    if (gone.IsEmpty()) return;
    if (m_gameServer) m_gameServer->ForgetActor(gone);
    if (m_rules && gone.Holds(m_rules->m_celebration)) m_rules->m_celebration = nullptr;
    if (m_rules && gone.Holds(m_rules->m_currentWaypoint)) m_rules->m_currentWaypoint = nullptr;
    if (gone.Holds(m_winnerPlane)) m_winnerPlane = nullptr;
    if (gone.Holds(m_directionArrow)) m_directionArrow = nullptr;
    if (m_clients) m_clients->ForgetActor(gone);
    // The opponent plane is an actor of the world once planes are actors.
    if (gone.Holds(m_opponentPlane)) m_opponentPlane = nullptr;
    EmptyEntriesOf(m_balloons, gone);
    EmptyEntriesOf(m_tunnixes, gone);
    EmptyEntriesOf(m_powerUps, gone);
    EmptyEntriesOf(m_waypoints, gone);
    EmptyEntriesOf(m_targets, gone);
    EmptyEntriesOf(m_goals, gone);
}

// m_running goes back to 1, so a later Run loops again.
void YGameObjects::ResetState()
{
    m_instance = nullptr;
    m_hWnd = nullptr;
    m_frame = nullptr;
    m_running = 1;
    m_borderless = 0;
    m_startDir.Empty();
    m_dataDir.Empty();
    m_pitchVerb.Empty();
    m_yawVerb.Empty();
    m_fps = 0.0f;
    m_tie = 0;
    m_won = 0;
    m_celebrating = 0;
    m_voiceLine = 0;
    m_newEntryPlace = 0;
    m_commandLock = 0;
    m_gameState.Reset();
}

void YGameObjects::RegisterAppSwitches()
{
    if (!m_appSwitches) return;
    static const char* const names[] = {"APP_FPS",     "APP_INPUT",  "APP_FLAT_SKIN", "APP_LAYOUT",
                                        "APP_CURSOR",  "APP_SCRIPTOR", "APP_CLIENT",  "APP_PTREES",
                                        "APP_STREES",  "APP_LOD",    "APP_BILLBOARD"};
    // Every switch starts at "0" except APP_CLIENT, which starts at "-1".
    for (const char* name : names) m_appSwitches->Set(name, strcmp(name, "APP_CLIENT") == 0 ? "-1" : "0", 0);
}

// Takes the first named verb whose value equals the given text exactly; entries with empty names
// are skipped, a null value is compared as an empty string, and when nothing matches, name keeps
// what it had. StartSubsystems looks up "2" and "3" for the pitch and yaw verbs.
void YGameObjects::FindVerbName(const char* value, YString& name)
{
    if (!m_verbs) return;
    YString wanted = value ? value : "";
    for (int i = 0; i <= m_verbs->GetLastIndex(); ++i) {
        if (m_verbs->GetName(i).IsEmpty()) continue;
        if (strcmp(m_verbs->GetValue(i), wanted) == 0) {
            name = m_verbs->GetName(i);
            return;
        }
    }
}

void YGameObjects::ExecuteCommand(const char* line)
{
    if (!m_interpreter || !line) return;
    YString output;
    // The interpreter's output text is dropped.
    m_interpreter->ExecuteCommand(line, &output);
}

void YGameObjects::ExecuteCommandWithText(const char* line, const char* text)
{
    if (!m_interpreter || !line) return;
    YString output;
    m_interpreter->ExecuteCommandWithText(line, text ? text : "", &output);
}

// The owner is m_hWnd, which is null until Start has made the frame.
int YGameObjects::MessageBox(const char* text, const char* caption, UINT type)
{
    if (!caption) {
        CWinApp* app = AfxGetApp();
        caption = app && app->m_pszAppName ? app->m_pszAppName : kTitle;
    }
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

// RecoverConfig runs before the file is read, so a leftover save it takes up is what gets read.
// m_configKept is cleared first so only this read can mark the file as kept, and the game type is
// set to "balloon" whatever the file held.
void YGameObjects::LoadConfig()
{
    if (!m_interpreter) return;
    RecoverConfig("config.cfg");
    if (m_configData) m_configData->OnBeforeLoad();
    YString output;
    m_configKept.Empty();
    // A file there that does not read is said once, below.
    if (!m_interpreter->ExecFile("config.cfg", &output, false, nullptr)) KeepUnreadConfig("config.cfg");
    if (m_gameConfig) {
        m_gameConfig->TidyHighScores();
        m_gameConfig->m_gameType = "balloon";
    }
}

void YGameObjects::KeepUnreadConfig(const char* fileName)
{
    // A file there that could not be read (too large, no regular file, not
    // readable) holds what the player had: the defaults never replace it.
    const std::string why = platform::WhyUnreadable(fileName, kSettingsLimit);
    // An empty reason leaves m_configKept empty, and saves to the file go ahead.
    if (why.empty()) return;
    // From here on SaveConfig refuses this file name for the rest of the run.
    m_configKept = fileName;
    YString message;
    message.Format("%s %s: it is kept as it is, and the settings of this run will not be saved.", fileName,
                   why.c_str());
    MessageBox(message, nullptr, MB_OK);
}

// Returns true when any leftover was taken up. m_pendingFor and m_pendingKept are cleared first
// and then hold only the first pending leftover this call found; while they are set, SaveConfig
// refuses that file.
bool YGameObjects::RecoverConfig(const char* fileName)
{
    // A save is written beside the old file and moved over it in one step:
    // a temporary file its writer left is a save that never finished.  A
    // whole one of the player's own (ending with the save's last line),
    // saved after the file (by the counts they carry) or with none there,
    // is taken up; one that cannot
    // be read is kept, said, and, when it may be newer than the file, no
    // save of this run replaces the file; another user's is left, said;
    // anything else goes (see platform::DecideLeftover).
    if (!fileName) return false;
    bool taken = false;
    m_pendingFor.Empty();
    m_pendingKept.Empty();
    platform::WholeSave whole;
    whole.limit = kSettingsLimit;
    // The end line as it lies on disk, given with its length of 21 bytes.
    whole.end.assign(kSaveEndOnDisk, kSaveEndLength);
    platform::DescribeWholeSaves(fileName, whole);
    const std::vector<platform::Leftover> notes = platform::TakeUpLeftovers(fileName, whole);
    for (const platform::Leftover& left : notes) {
        taken = taken || left.fate == platform::Leftover::TakenUp;
        if (left.pending && m_pendingKept.IsEmpty()) {
            m_pendingFor = fileName;
            m_pendingKept = left.host.c_str();
        }
    }
    // Each note's wording is passed to platform::SayOnce.
    for (const std::string& words : platform::LeftoverWords(notes)) platform::SayOnce(words);
    return taken;
}

void YGameObjects::SaveConfig(YConfigObject* object, const char* fileName)
{
    if (!object || !fileName) return;
    // Each distinct refusal is shown once: a message equal to the last one shown is dropped, and a
    // successful save empties m_saveRefused so the next failure shows again.
    auto refuse = [&](const char* why) {
        YString message;
        message.Format("[YGameObjects::SaveConfig] Could not save to %s: %s.", fileName, why);
        if (strcmp(message, m_saveRefused) == 0) return;
        m_saveRefused = message;
        MessageBox(message, nullptr, MB_OK);
    };
    // refuse returns void, so its call can be returned from this void function.
    if (!m_configKept.IsEmpty() && strcmp(m_configKept, fileName) == 0)
        return refuse("it could not be read at start, and is kept as it was");
    if (!m_pendingKept.IsEmpty() && strcmp(m_pendingFor, fileName) == 0) {
        YString why;
        why.Format("%s, a save that never finished, could not be read at start, and is kept for the next start",
                   (const char*)m_pendingKept);
        return refuse(why);
    }
    try {
        // Written whole beside the old file, which it replaces only once
        // complete and synced (a linked file where the link leads); a
        // failure keeps the old file and leaves nothing beside it.
        // Its count, past the file's now (another game's save since this
        // one's start included) and this run's last, orders it among saves
        // without a clock.
        const uint64_t count = std::min(std::max(m_saveCount, platform::SaveCountOf(fileName)) + 1,
                                        platform::kLastSaveCount);
        CStdioFile file(fileName, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        // The count line comes first, and the end line is written last, after the object's
        // settings and any session settings.
        file.WriteString(platform::SaveCountLine(count).c_str());
        object->Save(file);
        // Only the whole config data gets the session settings section.
        if (object == m_configData) WriteFileSettings(file);
        file.WriteString(kSaveEnd);
        // Never more than the game reads back at its next start.
        const DWORD length = file.GetLength();
        if (length > kSettingsLimit) {
            // Abort closes without throwing, and the refusal below reports the size.
            file.Abort();
            YString why;
            why.Format("the settings take %lu bytes, more than the %lu it reads back, and the last saved ones are kept",
                       (unsigned long)length, (unsigned long)kSettingsLimit);
            return refuse(why);
        }
        file.Close();
        // The run's count moves on only after Close succeeds.
        m_saveCount = count;
        m_saveRefused.Empty();
    } catch (CException* e) {
        const bool fileError = e->IsKindOf(RUNTIME_CLASS(CFileException));
        const std::string why =
            fileError ? platform::WriteFailureWords(static_cast<CFileException*>(e)->m_lOsError, fileName)
                      : std::string("it could not be written");
        e->Delete();
        refuse(why.c_str());
    }
}

void YGameObjects::WriteFileSettings(CStdioFile& file) const
{
    // Nothing is written, not even the heading, when no names are listed or there are no settings.
    if (m_fileSettings.empty() || !m_settings) return;
    file.WriteString("\n-- Session settings\n\n");
    for (const YString& name : m_fileSettings) {
        const int index = m_settings->IndexOf(name);
        // Names that m_settings no longer holds are skipped.
        if (index < 0) continue;
        YString line;
        // Each value goes through CleanValue and is written quoted, as a "set" line the
        // interpreter can read back.
        line.Format("set %s \"%s\"\n", (const char*)name,
                    (const char*)YConfigObject::CleanValue(m_settings->GetValue(index)));
        file.WriteString(line);
    }
}

// ---------------------------------------------------------------- start-up
int YGameObjects::Start(CWinApp* app)
{
    // Stored first, since MessageBox, ResizeWindow and the frame use the application and its
    // instance.
    m_app = app;
    m_instance = app ? app->m_hInstance : nullptr;

    HRESULT com = CoInitialize(nullptr);
    // S_FALSE means COM was already started on this thread, so the extra reference is dropped at
    // once; the three listed errors end start-up, and any other result goes on.
    if (com == S_FALSE) CoUninitialize();
    else if (com == E_INVALIDARG || com == E_UNEXPECTED || com == E_OUTOFMEMORY) return 0;

    try {
        // Start-up ends before the settings are read when there is no graphics object or
        // CheckDirectDraw7 fails.
        if (!m_graphics || !YGraphics::CheckDirectDraw7()) return 0;
        LoadConfig();
    } catch (CUserException* e) {
        e->Delete();
        return 0;
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox("Out of memory");
    }

    m_frame = new YKestrixFrame;
    if (app) app->m_pMainWnd = m_frame;
    if (!m_frame->Create(nullptr, kTitle, kFrameStyle, CFrameWnd::rectDefault, nullptr, nullptr,
                         WS_EX_DLGMODALFRAME)) {
        // The failed frame is deleted and the application's main-window pointer is cleared with
        // it.
        delete m_frame;
        m_frame = nullptr;
        if (app) app->m_pMainWnd = nullptr;
        return 0;
    }
    HICON icon = LoadIconA(m_instance, MAKEINTRESOURCEA(kIconResource));
    // The same icon serves as both the large (TRUE) and the small (FALSE) icon.
    m_frame->SetIcon(icon, TRUE);
    m_frame->SetIcon(icon, FALSE);
    m_hWnd = m_frame->m_hWnd;
    if (!m_hWnd) return 0;

    HDC dc = GetDC(m_hWnd);
    int bits = GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(m_hWnd, dc);
    // Any colour depth other than 16, 24 or 32 bits per pixel ends start-up with a message.
    if (bits != 16 && bits != 24 && bits != 32) {
        AfxMessageBox(kColourDepthMessage);
        return 0;
    }
    // Sets a 640 by 480 client area (the whole screen when full screen) before the window is
    // shown.
    ResizeWindow(640, 480);
    m_frame->ShowWindow(app ? app->m_nCmdShow : SW_SHOWNORMAL);
    m_frame->UpdateWindow();
    return StartSubsystems();
}

int YGameObjects::StartSubsystems()
{
    try {
        if (m_input) {
            // Input is made with the config data's input settings; the mouse stays unacquired
            // until EnableInput takes it.
            m_input->Create(m_configData ? m_configData->m_input : nullptr);
            m_input->UnacquireMouse();
        }
        // The catalog is opened before sound and the interface sounds, which are given it or read
        // through the factory.
        OpenCatalog();
        if (m_sound && m_configData) m_sound->Initialize(m_catalog, m_configData->m_sound);
        if (YAppInterfaceFactory* factory = AppFactory(m_interfaceMgr)) factory->LoadInterfaceSounds();
        if (m_graphics) m_graphics->ResetState();
        // A nonzero result is thrown as CNotSupportedException, caught below with its own message.
        if (YDXDrawDrivers::Enumerate(nullptr) != 0) AfxThrowNotSupportedException();
        RestartGraphics();
        if (m_graphics && m_graphics->m_fullScreen) {
            // In full screen the cursor is held to the 640 by 480 area; Shutdown releases it with
            // ClipCursor(nullptr).
            RECT clip = {0, 0, 640, 480};
            ClipCursor(&clip);
        }
        if (m_catalog && m_graphics) {
            // Loaded for the started display, the cursor has its surface at
            // once; otherwise the display makes it when it starts.
            const DWORD_PTR display =
                m_graphics->m_started ? reinterpret_cast<DWORD_PTR>(static_cast<YDXDraw*>(m_graphics)) : 0;
            YResource* cursor = m_catalog->GetResource(kCursorType, CString("Cursor"), CString("Cursor"), display);
            // The catalog keeps a copy of it, surface and all: it is not
            // read again.
            if (cursor) {
                // Once detached, the resource is m_cursor's: ReleaseSubsystems deletes the catalog
                // without touching it, and DestroyAll deletes it after graphics lets go of it.
                m_catalog->DetachResource(cursor);
                m_cursor = cursor;
                m_graphics->ExchangeAttached(cursor);
            }
        }
        if (m_graphics) m_graphics->SetFont("small_yellow");
        // The population lists are made fresh for this run, replacing any earlier ones.
        CreatePopulationLists();
        CreateConsole();
    } catch (CFileException* e) {
        CString message;
        message.Format("Error loading file: %s", (LPCTSTR)e->m_strFileName);
        e->Delete();
        AfxMessageBox(message);
        return 0;
    } catch (CArchiveException* e) {
        // A damaged catalog ends start-up like a missing one.
        CString message;
        message.Format("Error loading file: %s", (LPCTSTR)e->m_strFileName);
        e->Delete();
        AfxMessageBox(message);
        return 0;
    } catch (CUserException* e) {
        e->Delete();
        return 0;
    } catch (CNotSupportedException* e) {
        // The driver list could not be made: end start-up like the other failures.
        e->Delete();
        AfxMessageBox(kEnumerationMessage);
        return 0;
    }
    // Run after the subsystems are up; it fills the control verbs, so the pitch and yaw lookups
    // below come after it.
    if (m_gameConfig) m_gameConfig->RegisterSessionSettings();
    FindVerbName("2", m_pitchVerb);
    FindVerbName("3", m_yawVerb);
    if (m_interpreter && m_gameConfig) {
        YString output;
        // The script named by the game settings runs last; its result is not checked, and start-up
        // returns 1 either way.
        m_interpreter->ExecFile(m_gameConfig->m_exec, &output, false);
    }
    return 1;
}

void YGameObjects::OpenCatalog()
{
    m_dataDir = m_gameConfig ? m_gameConfig->m_dataDir : YString();
    int length = m_dataDir.GetLength();
    // A single trailing slash or backslash is trimmed, so "data\" becomes "data"; only one
    // character goes.
    if (length > 0 && (m_dataDir[length - 1] == '\\' || m_dataDir[length - 1] == '/')) {
        CString trimmed((const char*)m_dataDir);
        m_dataDir = (const char*)trimmed.Left(length - 1);
    }
    YCatalog* catalog = new YCatalog("RC Volaro.cat");
    // The catalog searches the data directory with both base directories empty, then replaces any
    // earlier catalog, and the factory is told its new resource owner.
    catalog->Mode() = 0;
    catalog->SetBaseDirectory(0, "");
    catalog->SetBaseDirectory(1, "");
    catalog->GetSearchDirectories().Add(CString((const char*)m_dataDir));
    delete m_catalog;
    m_catalog = catalog;
    if (YAppInterfaceFactory* factory = AppFactory(m_interfaceMgr)) factory->SetResourceOwner(catalog);
}

void YGameObjects::DeleteInterface()
{
    if (!m_interfaceMgr) return;
    // The factory is taken out before the manager is deleted, then deleted on its own.
    YInterfaceFactory* factory = m_interfaceMgr->SetFactory(nullptr);
    DeleteMember(m_interfaceMgr);
    delete factory;
}

void YGameObjects::CreateConsole()
{
    // Any earlier console is deleted and replaced by a new one with the same font resource.
    delete m_console;
    m_console = new YCommandDialog("Interface:font background");
}

int YGameObjects::AttachConsole(const RECT* rect, YDC* dc)
{
    // Returns 0 without a console or interface manager; otherwise it returns the manager's Refresh
    // result once the modal console closes.
    if (!m_console || !m_interfaceMgr) return 0;
    m_console->SetParent(m_interfaceMgr->GetRootWindow());
    if (rect) m_console->MoveTo(rect);
    m_console->DoModal(dc);
    // The keys typed into the console wait in the devices' buffers: read
    // after it closes they would run their bindings (a typed "1" stopping
    // the engine).
    if (m_input) m_input->Flush();
    m_console->SetParent(nullptr);
    const int result = m_interfaceMgr->Refresh();
    // Asks for a full redraw after the console.
    m_interfaceMgr->m_redrawAll = 2;
    return result;
}

void YGameObjects::EnableInput(int on)
{
    if (!m_input) return;
    // The mouse counts as held when it is captured or acquired; the state changes only when it
    // differs from what was asked.
    bool held = m_input->m_captured || m_input->m_mouseAcquired;
    if (on && !held) m_input->AcquireMouse(false);
    if (!on && held) m_input->UnacquireMouse();
}

void YGameObjects::SetRenderer(YParser* renderer)
{
    // A null renderer is stored without callbacks; the earlier renderer is not deleted here.
    m_renderer = renderer;
    if (!renderer) return;
    renderer->SetObjectTest(ObjectTest);
    renderer->SetModelEnumerator(ModelEnumerator);
    renderer->SetLoadingKeepAlive(LoadingKeepAlive);
    renderer->SetRangeTest(RangeTest);
}

void YGameObjects::DestroyRenderer()
{
    if (!m_renderer) return;
    // The worlds let the renderer go with it.
    for (YActorWorld* world : {m_world, m_world2})
        if (world && world->GetScene() == m_renderer) world->GetScene() = nullptr;
    // The device is destroyed and the models released before the renderer itself is deleted.
    m_renderer->DestroyDevice();
    m_renderer->ReleaseModels();
    delete m_renderer;
    m_renderer = nullptr;
}

void YGameObjects::EndRendererSession()
{
    if (!m_renderer) return;
    const int mode = m_renderer->GetSessionMode();
    // Mode 0 means there is no session to end; otherwise sessions 0 up to count - 1 are ended in
    // order.
    if (mode == 0) return;
    const int count = m_renderer->GetEndLevelCount(mode);
    for (int i = 0; i < count; ++i) m_renderer->EndSession(i);
}

void YGameObjects::ClearRendererObjects()
{
    if (!m_renderer) return;
    for (int i = 0; i < m_renderer->GetPlacedObjectCount(); ++i) {
        YRenderInstance* record = m_renderer->GetPlacedObject(i);
        if (!record) continue;
        // Each placed record is taken out of the renderer at its stored world X and Z and its
        // block freed before the list is cleared.
        m_renderer->RemoveActorAt(record, record->m_worldX, record->m_worldZ);
        record->FreeBlock();
    }
    m_renderer->ClearPlacedObjects();
}

void YGameObjects::SendPlaneVerb(int verb, const char* text, int value)
{
    // Dropped when there is no local client or it has no plane.
    if (m_localClient && m_localClient->m_plane) m_localClient->m_plane->OnCommand(verb, text, value);
}

void YGameObjects::FlagActorsForUpdate()
{
    if (!m_world) return;
    // Every actor in the world gets a cached stamp of -1.
    for (int i = 0; i <= m_world->GetHighestIndex(); ++i)
        if (YActor* actor = m_world->GetActor(i)) actor->m_cachedStamp = -1;
}

void YGameObjects::UpdateWorldLights()
{
    if (!m_renderer) return;
    const int count = m_renderer->GetLightCount();
    // Each non-null light is set again on its own slot.
    for (int i = 0; i < count; ++i)
        if (void* light = m_renderer->GetLight(i)) m_renderer->SetLight(i, light);
}

// Returns false, leaving out unchanged, when there is no model, no renderer, no box for the group,
// or the render instance cannot be built.
bool YGameObjects::ModelPointPosition(YActor* actor, int16_t group, YVector& out)
{
    YSMHandle* model = actor ? actor->GetModelInstance() : nullptr;
    float low[3], high[3];
    if (!model || !m_renderer || !model->GetGroupBox(group, low, high)) return false;
    if (!actor->BuildRenderInstance()) return false;
    YMatrix placement;
    MakeIdentityMatrix(&placement);
    m_renderer->ComposeItemMatrix(nullptr, &actor->m_render, &placement, 0);
    // The centre of the group's box: low (0, 2, 4) and high (2, 4, 8) give (1, 3, 6), which is
    // then carried through the actor's placement matrix and scaled to metres.
    float point[3] = {(low[0] + high[0]) * 0.5f, (low[1] + high[1]) * 0.5f, (low[2] + high[2]) * 0.5f};
    m_renderer->TransformPoint(point, placement);
    out = YVector(point[0], point[1], point[2]) * YActorWorld::kMetresPerUnit;
    return true;
}

// ---------------------------------------------------------------- the window
int YGameObjects::ResizeWindow(int width, int height)
{
    // width and height are the wanted client size. In full screen the target is the whole screen;
    // windowed, the outer size comes from AdjustWindowRectEx and is centred in the work area and
    // clipped to it.
    if (!m_hWnd) return 1;
    RECT target;
    if (m_graphics && m_graphics->m_fullScreen) {
        SetRect(&target, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    } else {
        SetRect(&target, 0, 0, width, height);
        AdjustWindowRectEx(&target, GetWindowLongA(m_hWnd, GWL_STYLE), GetMenu(m_hWnd) != nullptr,
                           GetWindowLongA(m_hWnd, GWL_EXSTYLE));
        OffsetRect(&target, -target.left, -target.top);
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        int w = target.right, h = target.bottom;
        int left = work.left + (work.right - work.left) / 2 - w / 2;
        int top = work.top + (work.bottom - work.top) / 2 - h / 2;
        SetRect(&target, left, top, left + w, top + h);
        IntersectRect(&target, &target, &work);
    }
    RECT current;
    GetWindowRect(m_hWnd, &current);
    // A window already at the target is left alone, and the client-size step and interface resize
    // below are skipped.
    if (EqualRect(&target, &current)) return 1;
    MoveWindow(m_hWnd, target.left, target.top, target.right - target.left, target.bottom - target.top, TRUE);
    RedrawWindow(GetDesktopWindow(), nullptr, nullptr, kRedrawDesktop);
    RedrawWindow(m_hWnd, nullptr, nullptr, kRedrawWindow);
    ShowWindow(m_hWnd, m_app ? m_app->m_nCmdShow : SW_SHOWNORMAL);

    RECT client;
    GetClientRect(m_hWnd, &client);
    // Corrects any client size the first move missed: a client of 640 by 460 for a 640 by 480
    // request gives dh = 20, and the window grows by 20 pixels.
    int dw = width - client.right, dh = height - client.bottom;
    if (!(m_graphics && m_graphics->m_fullScreen) && (dw || dh)) {
        GetWindowRect(m_hWnd, &current);
        MoveWindow(m_hWnd, current.left, current.top, current.right - current.left + dw,
                   current.bottom - current.top + dh, TRUE);
        RedrawWindow(m_hWnd, nullptr, nullptr, kRedrawWindow);
    }
    // The interface is always given the requested size, not the measured one.
    if (m_interfaceMgr) m_interfaceMgr->SetClientRect(0, 0, width, height);
    return 1;
}

int YGameObjects::SetWindowStyle(int borderless)
{
    if (!m_hWnd) return 1;
    // The menu handle is kept for the return to the bordered style; a call that asks for the
    // current state changes nothing.
    if (borderless && !m_borderless) {
        m_keptMenu = GetMenu(m_hWnd);
        SetWindowLongA(m_hWnd, GWL_STYLE, GetWindowLongA(m_hWnd, GWL_STYLE) & ~static_cast<LONG>(kBorderedMask));
        SetWindowLongA(m_hWnd, GWL_EXSTYLE,
                       GetWindowLongA(m_hWnd, GWL_EXSTYLE) & ~static_cast<LONG>(kBorderedExMask));
        m_borderless = 1;
    } else if (!borderless && m_borderless) {
        // The bordered style comes back as the fixed frame style, the menu is restored, and the
        // window is resized to the display's size (640 by 480 with no graphics object).
        LONG style = GetWindowLongA(m_hWnd, GWL_STYLE) & ~static_cast<LONG>(WS_THICKFRAME | WS_MAXIMIZEBOX);
        SetWindowLongA(m_hWnd, GWL_STYLE, style | static_cast<LONG>(kFrameStyle));
        SetWindowLongA(m_hWnd, GWL_EXSTYLE, GetWindowLongA(m_hWnd, GWL_EXSTYLE) | WS_EX_DLGMODALFRAME);
        SetMenu(m_hWnd, m_keptMenu);
        if (m_graphics) ResizeWindow(m_graphics->m_width, m_graphics->m_height);
        else ResizeWindow(640, 480);
        m_borderless = 0;
    }
    return 1;
}

int YGameObjects::RestartGraphics()
{
    // Returns 0 without graphics or graphics settings.
    if (!m_graphics || !m_configData || !m_configData->m_graphics) return 0;
    YGraphicsData* settings = m_configData->m_graphics;
    m_graphics->SetFullScreenFlag(settings->m_fullScreen);
    // A nonzero m_software selects no driver (null); otherwise the stored GUID bytes select one.
    if (settings->m_software == 0) {
        GUID stored;
        memcpy(&stored, settings->m_driverGuid, sizeof stored);
        m_graphics->SetDriver(&stored);
    } else {
        m_graphics->SetDriver(nullptr);
    }
    if (m_graphics->StartDisplay()) return 1;

    YD3DDriverList* drivers = YDXDrawDrivers::GetDriverList();
    // Each listed driver is tried in full screen at 16 bits, and its GUID and these modes are
    // written back into the settings first, so the settings keep the driver that started.
    for (POSITION at = drivers ? drivers->GetHeadPosition() : nullptr; at;) {
        YD3DDriverInfo* driver = drivers->GetNext(at);
        memcpy(settings->m_driverGuid, &driver->m_guid, sizeof settings->m_driverGuid);
        m_graphics->SetFullScreenFlag(1);
        settings->m_fullScreen = 1;
        settings->m_bitDepth = 16;
        m_graphics->SetDriver(&driver->m_guid);
        if (m_graphics->StartDisplay()) return 1;
    }
    AfxMessageBox(kAcceleratorMessage);
    // With no driver working, surfaces are released, the driver is cleared and 0 is returned.
    m_graphics->ReleaseSurfaces();
    m_graphics->SetDriver(nullptr);
    return 0;
}

// ---------------------------------------------------------------- the main loop
void YGameObjects::ResetFrameRate()
{
    g_lastMeasure = 0;
    g_framesSinceMeasure = 0;
}

void YGameObjects::CountFrame()
{
    static float rate = 0.0f;
    DWORD now = GetTickCount();
    ++g_framesSinceMeasure;
    // Unsigned subtraction gives the right elapsed time even when GetTickCount wraps.
    DWORD elapsed = now - g_lastMeasure;
    // The rate is measured at most every 250 ms: 30 frames in 500 ms give 1 / 500 * 1000 * 30 =
    // 60.
    if (elapsed >= 250) {
        rate = static_cast<float>(1.0 / elapsed * 1000.0 * g_framesSinceMeasure);
        g_framesSinceMeasure = 0;
        g_lastMeasure = now;
    }
    // The first measure after a reset counts from tick 0 and may give a near-zero rate; m_fps
    // never goes below 0.1.
    m_fps = rate > 0.1f ? rate : 0.1f;
}

bool YGameObjects::RunPass()
{
    CountFrame();
    int anyMessage = 0;
    // A pump that returns false ends the loop at once.
    if (m_msgHandler && !m_msgHandler->PumpMessages(anyMessage)) return false;
    if (m_input) m_input->Update();
    if (m_interfaceMgr) m_interfaceMgr->Step();
    if (m_sound) m_sound->Update();
    if (m_session) m_session->Tick();
    if (m_graphics) {
        // m_running is checked here only when there is a graphics object.
        if (!m_running) return false;
        m_graphics->RunFrame();
    }
    return true;
}

void YGameObjects::Run()
{
    while (m_running && RunPass()) {
    }
    // Shutdown runs however the loop ended.
    Shutdown();
}

int YGameObjects::Shutdown()
{
    // The session ends and the cursor clip is released before the settings are saved, while the
    // config data still exists.
    ExecuteCommand("session end");
    ClipCursor(nullptr);
    SaveConfig(m_configData, "config.cfg");
    ReleaseSubsystems();
    return 1;
}

int YGameObjects::ReleaseSubsystems()
{
    // Releases only the per-run parts; DestroyAll deletes the remaining objects.
    EndRendererSession();
    if (m_graphics) m_graphics->SetFont("");
    DeleteInterface();
    DeleteMember(m_catalog);
    if (m_input) m_input->Destroy();
    if (m_graphics) m_graphics->ExchangeAttached(nullptr);
    return 1;
}

// ---------------------------------------------------------------- game start
namespace {
// Indexed by StartGame's type argument, 0 to 3, in this order.
const char* const kGameTypes[YGameConfig::GameTypes] = {"balloon", "dogfight", "airrace", "tunnix"};
}  // namespace

void YGameObjects::StartGame(int type, int level, int practice)
{
    // A type outside 0 to 3, a level outside 0 to 4 or no game settings ignores the call.
    if (type < 0 || type >= YGameConfig::GameTypes || level < 0 || level > 4 || !m_gameConfig) return;
    m_gameConfig->m_gameType = kGameTypes[type];
    if (m_jukebox) m_jukebox->Stop();
    m_gameConfig->m_practice = practice ? 1 : 0;
    m_gameConfig->m_levelIndex = level;
    // Practice has no bot; otherwise level 2 gives bot level 3.
    m_botLevel = practice ? 0 : level + 1;
    m_gameState.m_pilotTeaser = m_botLevel;
    if (m_voiceOvers) {
        m_voiceOvers->LoadForSession();
        m_voiceOvers->Say("BotProfile", 100, 0, -1);  // the opponent's own pilot
    }
    YString line;
    // The session is started on the map the game settings name; rules are made only once it has
    // reached Playing.
    line.Format("session init %s", (const char*)m_gameConfig->m_map);
    ExecuteCommand(line);
    if (m_voiceOvers) m_voiceOvers->LoadForSession();
    // No rules over the setup screen when the round did not start.
    if (m_session && m_session->m_state == YGameSession::Playing) CreateRulesAndStart();
}

void YGameObjects::ReturnToSetup()
{
    // Any pending name entry is given up before the rules are deleted.
    if (m_rules) m_rules->GiveUpNameEntry();
    DeleteMember(m_rules);
    // The local client's plane pointer is cleared, and the setup screen layout is loaded.
    if (m_localClient) m_localClient->m_plane = nullptr;
    ExecuteCommand("layout s screen:gamesetup screens.scr:InterfaceGameBD");
}

void YGameObjects::GameTypeBackground(YString& name)
{
    static const struct {
        const char* type;
        const char* picture;
    } kBackgrounds[] = {
        {"balloon", "Interface2:default_bg_bs"},
        {"dogfight", "Interface2:default_bg_df"},
        {"airrace", "Interface2:default_bg_ar"},
        {"tunnix", "Interface2:default_bg_g"},
    };
    // Balloon's picture is the default; types are compared case-insensitively, and an unknown type
    // keeps the default.
    name = "Interface2:default_bg_bs";
    if (!m_gameConfig) return;
    for (const auto& row : kBackgrounds)
        if (m_gameConfig->m_gameType.CompareNoCase(row.type) == 0) name = row.picture;
}

YSMHandle* YGameObjects::ModelHandleByName(const char* group, const char* category, const char* name)
{
    if (!m_renderer) return nullptr;
    // Returns null without a renderer; the renderer call takes category before group.
    return m_renderer->CreateModelHandleFromCatalog(category, group, name);
}

void YGameObjects::CreateRules()
{
    if (m_rules) m_rules->GiveUpNameEntry();
    DeleteMember(m_rules);
    const YString type = m_gameConfig ? m_gameConfig->m_gameType : YString();
    // The practice flag wins over the game type; types are compared case-sensitively, and an
    // unknown type gets practice rules named "practice".
    if (m_gameConfig && m_gameConfig->m_practice) m_rules = new YPracticeRules(type);
    else if (strcmp(type, "dogfight") == 0) m_rules = new YDogFightRules;
    else if (strcmp(type, "tunnix") == 0) m_rules = new YTunnixRules;
    else if (strcmp(type, "balloon") == 0) m_rules = new YBalloonDropRules;
    else if (strcmp(type, "airrace") == 0) m_rules = new YAirRaceRules;
    else m_rules = new YPracticeRules("practice");
    // m_rules is never null here, since each branch sets it; the round length is copied in, 120
    // seconds unless changed.
    m_rules->m_roundSeconds = m_roundSeconds;
}

void YGameObjects::CreateRulesAndStart()
{
    CreateRules();
    // EnterPre relies on the rules CreateRules just made.
    m_rules->EnterPre();
}
