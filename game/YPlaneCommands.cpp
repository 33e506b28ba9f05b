// The plane's commands: throttle settings, camera mode, fire and use, the
// player-mode switch, the assists, restocking and, while the editor
// records, the placement of game actors into a population script.
#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "foundation/YDataCollection.h"
#include "game/YBB.h"
#include "game/YBomb.h"
#include "game/YClientInfo.h"
#include "game/YClientPhysics.h"
#include "game/YPlane.h"
#include "game/YVoiceOvers.h"
#include "world/YGameCommands.h"
#include "world/YGameRules.h"
#include "world/YScriptor.h"

namespace {

// Ids 14 to 62 reach the handlers. Ids up to 56 are first tried as throttle commands, and 18 to 38
// as placement verbs. The rest, and any id below 56 that ThrottleFor does not know, fall through
// to the single-action switches.
enum { CommandFirst = 14, CommandThrottleLast = 56, CommandLast = 62, PlaceFirst = 18, PlaceLast = 38,
       CommandPlayerMode = 39, CommandView = 40, CommandFire = 41, CommandUse = 42, CommandUp = 43,
       CommandDown = 44, CommandAltUp = 45, CommandAltDown = 46, CommandAutoLevel = 57, CommandToggle3d = 58,
       CommandRestock = 59, CommandGrabMouse = 60, CommandAutoPitch = 61 };
// Any other phase makes OnCommand return 0, but only after the recording state has been brought
// into line with the edit-mode setting.
enum { PhasePress = 1, PhaseRelease = 3 };

// Throttle commands: the level each sets.
const struct {
    // Several ids share a level (15 and 50 both give 100). ThrottleFor returns on the first row
    // whose id matches.
    int id;
    // Stored straight into m_throttle, within 0 to 255.
    int level;
} kThrottleLevels[] = {
    {14, 0}, {47, 0}, {48, 50}, {49, 75}, {15, 100}, {50, 100}, {51, 125}, {52, 150},
    {16, 175}, {53, 175}, {54, 200}, {55, 225}, {56, 250}, {17, 255},
};

// The next permitted time is the clock plus this, so a shot at clock 1000 blocks the next until
// 1500.
const uint32_t kFireGate = 500;  // ms between shots and between drops
// Added to the plane's own speed: a plane at 30 launches its paint-ball at 130.
const float kShotSpeed = 100.0f;
// Restock sets both ammo and balloons to this count rather than adding to them.
const int kRestock = 5;
const float kFullFuel = 255.0f;
// Sent to the voice-overs only for the local client's own plane.
const int kVoiceBalloonRelease = 14;

// May return null; every caller here checks before use.
YGameObjects* Engine() { return YGameObjects::Existing(); }

// Placement verbs: the writer each calls and the value it passes.
enum PlaceKind { PlaceBalloon, PlaceTunnix, PlaceWaypoint, PlacePowerUp, PlaceTarget, PlaceGoal, PlaceStart, PlaceEnd };
// Each placement id from 18 to 38 appears once. Place scans for it.
const struct {
    int id;
    PlaceKind kind;
    // The variant handed to the writer. Target writers take the position first and the value
    // second.
    int value;
} kPlacements[] = {
    {18, PlaceBalloon, 0},  {19, PlaceBalloon, 1},  {20, PlaceBalloon, 2},  {21, PlaceTunnix, 0},
    {22, PlaceTunnix, 1},   {23, PlaceTunnix, 3},   {24, PlaceWaypoint, 1}, {25, PlaceWaypoint, 0},
    {26, PlacePowerUp, 2},  {27, PlacePowerUp, 3},  {28, PlacePowerUp, 4},  {29, PlacePowerUp, 5},
    {30, PlacePowerUp, 6},  {31, PlaceTarget, 1},   {32, PlaceTarget, 2},   {33, PlaceTarget, 3},
    {34, PlaceGoal, 0},     {35, PlaceStart, 0},    {36, PlaceEnd, 0},      {37, PlacePowerUp, 0},
    {38, PlacePowerUp, 1},
};

// Linear search with a return after the first match. An id missing from the table writes nothing.
void Place(YScriptor& script, int id, const YVector& at)
{
    for (const auto& row : kPlacements) {
        if (row.id != id) continue;
        switch (row.kind) {
        case PlaceBalloon: script.WriteBalloon(row.value, at); break;
        case PlaceTunnix: script.WriteTunnix(row.value, at); break;
        case PlaceWaypoint: script.WriteWaypoint(row.value, at); break;
        case PlacePowerUp: script.WritePowerUp(row.value, at); break;
        case PlaceTarget: script.WriteTarget(at, row.value); break;
        case PlaceGoal: script.WriteGoal(at); break;
        case PlaceStart: script.WriteStart(at); break;
        case PlaceEnd: script.WriteEnd(at); break;
        }
        return;
    }
}

// False when the engine or its settings are absent, and for any setting value other than exactly
// 1.
bool EditMode()
{
    YGameObjects* engine = Engine();
    return engine && engine->m_settings && engine->m_settings->GetInt("game_editmode") == 1;
}

// The new level of a step up or down, or -1 for other commands.
int ThrottleFor(int id, int throttle)
{
    // Fixed settings are looked up first. The step commands 43 to 46 are not in the table and use
    // the step rules. Up from 0 gives 50, from 100 gives 125, and from 230 or more gives 255. Down
    // from 75 gives 50, and from 60 gives 0.
    for (const auto& row : kThrottleLevels)
        if (row.id == id) return row.level;
    if (id == CommandUp || id == CommandAltUp) return throttle == 0 ? 50 : (throttle < 231 ? throttle + 25 : 255);
    if (id == CommandDown || id == CommandAltDown) return throttle >= 75 ? throttle - 25 : 0;
    return -1;
}

}  // namespace

// -1 when there is no engine or no rules object.
int YPlane::RulesMode()
{
    YGameObjects* engine = Engine();
    return engine && engine->m_rules ? engine->m_rules->m_mode : -1;
}

// Returns 1 when the command is consumed and 0 when it is ignored. A command lock ignores
// everything, including the recording sync below.
int YPlane::OnCommand(int id, const char*, int phase)
{
    if (YGameObjects* engine = Engine(); engine && engine->m_commandLock) return 0;
    // Recording follows the edit-mode setting.
    if (EditMode() && !m_script) {
        m_script = new YScriptor;
        if (m_script->Open("script.rcs", YScriptor::ModeWrite)) {
            m_recording = 1;
        } else {
            delete m_script;
            m_script = nullptr;
        }
    } else if (!EditMode() && m_script) {
        delete m_script;
        m_script = nullptr;
        m_recording = 0;
    }
    if (phase != PhasePress && phase != PhaseRelease) return 0;
    if (id < CommandFirst || id > CommandLast) return 0;

    // Ids in this range that ThrottleFor does not know return -1 and fall through to the checks
    // below.
    if (id <= CommandThrottleLast) {
        const int level = ThrottleFor(id, m_throttle);
        if (level >= 0) {
            // A throttle command's release is not consumed.
            if (phase != PhasePress) return 0;
            // While tornado or disruption lasts, the command is consumed but the level stays.
            // ThrottleBands runs after m_throttle holds the new level.
            if (!m_tornado && !m_disrupted) {
                m_throttle = level;
                ThrottleBands(id);
            }
            return 1;
        }
    }
    if (id >= PlaceFirst && id <= PlaceLast) {
        // The population script's writers place the actor at the plane.
        if (phase != PhasePress || !m_recording || !m_script) return 0;
        Place(*m_script, id, m_position);
        return 1;
    }
    YGameObjects* engine = Engine();
    // With no engine the clock reads 0. A camera blend stamped 0 counts as no blend in
    // UpdateCamera.
    const uint32_t clock = engine ? engine->m_gameClock : 0;
    switch (id) {
    // Toggles FlagPlaneKind. Entering plane mode turns gravity on and clears the crash flags.
    // Leaving it keeps velocity and angles in the free fields, stops the plane and levels its
    // roll.
    case CommandPlayerMode:
        if (phase != PhasePress) return 1;
        if (!(m_flagsB & FlagPlaneKind)) {
            m_gravityOn = 1;
            m_flagsB = (m_flagsB | FlagPlaneKind) & ~(FlagCrashing | FlagDown);
        } else {
            m_gravityOn = 0;
            m_flagsB &= ~(FlagPlaneKind | FlagCrashing | FlagDown);
            m_freeVelocity = m_velocity;
            m_freeAngles = m_angles;
            m_velocity = YVector();
            m_angles.z = 0.0f;
        }
        return 1;
    case CommandView:
        if (phase != PhasePress) return 1;
        // The mode cycles 0, 1, 3, 0 and skips 2. The drop view comes only from m_dropHold in
        // UpdateCamera. The previous mode is kept so UpdateCamera blends from it.
        m_previousCameraMode = m_cameraMode;
        ++m_cameraMode;
        if (m_cameraMode == 2) m_cameraMode = 3;
        if (m_cameraMode == 4) m_cameraMode = 0;
        m_cameraBlendStart = clock;
        return 1;
    case CommandFire:
        // Release stops auto-fire before the disruption check, so a disrupted plane can still stop
        // firing.
        if (phase == PhaseRelease) {
            if (m_autoFire) m_autoFire = 0;
            return 1;
        }
        if (m_disrupted) return 1;
        // The machine gun only starts auto-fire here with its timer reset. A single shot or drop
        // happens at once.
        if (m_machineGun) {
            m_autoFire = 1;
            m_autoFireTime = 0.0f;
            return 1;
        }
        FireOrDrop();
        return 1;
    case CommandUse:
        // In the air, release ends the drop view. On the ground UpdateCamera clears m_dropHold
        // itself.
        if (phase == PhaseRelease) {
            if (m_dropHold && !IsOnGround()) m_dropHold = 0;
            return 1;
        }
        // In balloon-drop rules, use holds the drop view instead of using a power-up, even while
        // disrupted.
        if (RulesMode() == GameBalloonDrop)
            m_dropHold = 1;
        else if (!m_disrupted)
            UseHeldPowerUp();
        return 1;
    default: break;
    }
    // The remaining commands act on press. Their release is still consumed.
    if (phase != PhasePress) return 1;
    switch (id) {
    case CommandAutoLevel: m_autoLevel ^= 1; return 1;
    case CommandToggle3d:
        if (engine && engine->m_gameConfig) engine->m_gameConfig->m_3dIndicator = !engine->m_gameConfig->m_3dIndicator;
        return 1;
    case CommandRestock:
        m_fuel = kFullFuel;
        m_ammo = kRestock;
        m_balloons = kRestock;
        return 1;
    case CommandGrabMouse:
        // Flips between 0 and 1, and the engine is told the new value.
        m_inputOwner ^= 1;
        if (engine) engine->EnableInput(m_inputOwner);
        return 1;
    case CommandAutoPitch: m_autoPitch ^= 1; return 1;
    default: return 1;  // "biz" hands its value to an engine service
    }
}

void YPlane::FireOrDrop()
{
    // Dogfight fires, balloon drop releases, and other rules do nothing.
    switch (RulesMode()) {
    case GameDogfight: FirePaintball(); break;
    case GameBalloonDrop: ReleaseBalloon(); break;
    default: break;
    }
}

void YPlane::FirePaintball()
{
    YGameObjects* engine = Engine();
    const uint32_t clock = engine ? engine->m_gameClock : 0;
    // A zero timer never blocks. Otherwise a timer of 1500 blocks until the clock reaches 1500.
    // m_ammo must be above zero even with unlimited ammo, which only skips the decrement.
    if (m_ammo <= 0 || (m_shotTimer != 0 && clock < m_shotTimer)) return;
    YVector start = m_position;
    GroupPoint("Normal_prop", start);
    YVector angles = m_angles;
    // On the ground the nose is raised by the same taxi pitch that BuildRenderInstance draws, so
    // the shot follows the drawn nose.
    if (IsOnGround()) angles.x = WrapAngle360(angles.x + m_taxiPitch * TaxiShare());
    if (!m_unlimitedAmmo) --m_ammo;
    // The paint-ball leaves from the propeller along the nose.
    m_shotStart = start;
    m_shotVelocity = angles.FromAngles() * (GetSpeed() + kShotSpeed);
    ++m_paintballsFired;
    if (engine && engine->m_world)
        new YBB(this, start.x, start.y, start.z, angles.x, angles.y, angles.z, GetSpeed() + kShotSpeed);
    // Only single shots set the gate. Machine-gun shots leave m_shotTimer as it was.
    if (!m_machineGun) {
        m_shotTimer = clock + kFireGate;
        m_shotFlag = 1;
    }
    if (engine && engine->m_gameCommands)
        engine->m_gameCommands->PlayActorSound(this, "Impact:pi-bb-fire", static_cast<float>(m_soundVolumeLow),
                                               static_cast<float>(m_soundVolumeHigh), YGameCommands::SoundOnce);
}

void YPlane::ReleaseBalloon()
{
    YGameObjects* engine = Engine();
    const uint32_t clock = engine ? engine->m_gameClock : 0;
    // Drops use their own timer with the same gate as shots.
    if (m_balloons <= 0 || (m_dropTimer != 0 && clock < m_dropTimer)) return;
    YVector start = m_position;
    // The balloon leaves from the wheels and inherits the plane's velocity.
    GroupPoint("Normal_wheels", start);
    --m_balloons;
    ++m_balloonsDropped;
    m_shotStart = start;
    m_shotVelocity = m_velocity;
    m_dropTimer = clock + kFireGate;
    if (engine && engine->m_world) new YBomb(this, start, m_velocity);
    if (engine && engine->m_gameCommands)
        engine->m_gameCommands->PlayActorSound(this, "Impact:pi-balloon-release",
                                               static_cast<float>(m_soundVolumeLow),
                                               static_cast<float>(m_soundVolumeHigh), YGameCommands::SoundOnce);
    if (engine && engine->m_localClient && engine->m_localClient->m_plane == this && engine->m_voiceOvers)
        engine->m_voiceOvers->OnEvent(kVoiceBalloonRelease);
}
