/*
 * Builds plane actors. The default constructor sets the flight flags, the sound names and an
 * orientation facing +z with +y up. The keyed constructor builds on it: it picks a model entry by
 * key, replaces the handling block with that entry's preset, and loads the model and the sounds.
 * In a running world it also adds smoke and a hidden direction arrow. The plane owns its handling
 * block and script, while the propeller, arrow and held power-up are references that ForgetActor
 * clears when those actors leave.
 */
#include "game/YPlane.h"

#include <cstring>

#include "assets3d/YSMHandle.h"
#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "game/YClientPhysics.h"
#include "game/YDirectionArrow.h"
#include "game/YPropeller.h"
#include "world/YScriptor.h"
#include "game/YSmoke.h"
#include "world/YGameCommands.h"
#include "world/YActorWorld.h"

IMPLEMENT_SERIAL(YPlane, YActor, 1)

namespace {

// The model keys in the order they are tested.
struct PlaneModel {
    const char* key;
    int preset;
    const char* name;
    int planeClass;
    uint8_t isJet;
    float restOffset;
};
const PlaneModel kModels[] = {
    {"biplane", YClientPhysics::PresetBiplane, "BiPlane", YPlane::ClassBiplane, 0, 0.14f},
    {"p40plane", YClientPhysics::PresetP40, "P40", YPlane::ClassProp, 0, 0.1f},
    {"f15plane", YClientPhysics::PresetF15, "F15", YPlane::ClassJet, 1, 0.1f},
    {"corsair_plane", YClientPhysics::PresetCorsair, "corsair_plane", YPlane::ClassProp, 0, 0.1f},
};
const PlaneModel kOtherModel = {"", YClientPhysics::PresetOther, "sigcap", YPlane::ClassJet, 0, 0.1f};

// Searches by exact strcmp. A null key compares with nothing and, like any unmatched key such as
// "Biplane", gets kOtherModel.
const PlaneModel& ModelOf(const char* key)
{
    for (const PlaneModel& m : kModels)
        if (key && std::strcmp(key, m.key) == 0) return m;
    return kOtherModel;
}

const struct {
    int slot;
    const char* name;
} kSoundNames[] = {
    {YPlane::SoundCrash, "Plane:pl-crash"},         {YPlane::SoundRunHigh, "Plane:pl-run-hi"},
    {YPlane::SoundStart, "Plane:pl-start"},         {YPlane::SoundStop, "Plane:pl-stop"},
    {YPlane::SoundLowFuel, "Plane:pl-warn-low-gas"}, {YPlane::SoundJetStart, "Plane:pl-jet-start"},
    {YPlane::SoundJetRun, "Plane:pl-jet-run"},       {YPlane::SoundJetStop, "Plane:pl-jet-stop"},
};

// Degrees a metre of height difference between the wheels and the body.
const float kTaxiPitchPerMetre = 57.32484f;
const float kDefaultTaxiPitch = 12.0f;
const float kSmokeSize = 30.0f;
const float kEffectSeconds = 100.0f;

YActorWorld* ActiveWorld()
{
    YGameObjects* engine = YGameObjects::Existing();
    return engine ? engine->m_world : nullptr;
}

}  // namespace

YPlane::YPlane() : m_handling(new YClientPhysics)
{
    m_name = "Plane";
    m_modelKey = "biplane";
    m_aimHeight = 2.0f;
    m_flagsB = (m_flagsB | FlagPlaneKind | FlagOnGround | FlagScaledAuthority) &
               ~(FlagFalling | FlagCrashing | FlagDown | FlagLiftOffReady);
    m_flagsA = (m_flagsA | FlagExtendSweep) &
               ~(FlagCollidePush | FlagClipToGround | FlagFaceVelocity | FlagOrientVelocity | FlagFollowTarget);
    for (const auto& sound : kSoundNames) m_soundNames[sound.slot] = sound.name;
    m_forward = m_cameraForward = YVector(0.0f, 0.0f, 1.0f);
    m_up = m_cameraUp = YVector(0.0f, 1.0f, 0.0f);
}

// The default constructor runs first, so its flags and sound names are in place before the model's
// values overwrite the name and handling.
YPlane::YPlane(const char* key) : YPlane()
{
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_gameCommands) engine->m_gameCommands->ClearActiveVerbs();
    if (engine) engine->m_commandLock = 0;
    const PlaneModel& model = ModelOf(key);
    // The default constructor's handling block is deleted before the preset's block replaces it,
    // because this plane owns it.
    delete m_handling;
    m_handling = new YClientPhysics(model.preset);
    m_name = model.name;
    m_class = model.planeClass;
    m_isJet = model.isJet;
    m_restOffset = model.restOffset;
    // A null key is kept as an empty model key; ModelOf has already given it the fifth preset.
    m_modelKey = key ? key : "";
    m_inputOwner = 1;
    if (engine && engine->m_gameConfig) {
        m_autoLevel = engine->m_gameConfig->m_autoLevel ? 1 : 0;
        m_autoPitch = engine->m_gameConfig->m_autoPitch ? 1 : 0;
    }
    // LoadPlaneModel ends in PrepareModel, which takes the taxi pitch from the loaded groups.
    LoadPlaneModel();
    SetEngineLevel(0);
    PreloadPlaneSounds();
    if (YActorWorld* world = ActiveWorld()) {
        new YSmoke(YVector(), kSmokeSize);
        m_directionArrow = new YDirectionArrow(YDirectionArrow::KindPlane);
        // Made at the origin: hidden until something places it.
        m_directionArrow->m_flagsA &= ~FlagVisible;
        world->AddActor(m_directionArrow);
    }
}

YPlane::~YPlane()
{
    YGameObjects* engine = YGameObjects::Existing();
    // Input is switched off only by a plane that took it, and only the keyed constructor marks
    // that.
    if (m_inputOwner && engine) engine->EnableInput(0);
    // The propeller leaves with the world's purge; it is never deleted here.
    if (m_propeller) m_propeller->Detach();
    m_propeller = nullptr;
    delete m_handling;
    delete m_script;
    StopEngineSound();
}

bool YPlane::GroupPoint(const char* group, YVector& point)
{
    YGameObjects* engine = YGameObjects::Existing();
    YSMHandle* model = GetModelInstance();
    const int16_t index = model ? model->FindGroup(group) : -1;
    // Returns false with no engine, no model instance or no group of that name (index -1);
    // otherwise returns the engine's answer.
    return engine && index >= 0 && engine->ModelPointPosition(this, index, point);
}

void YPlane::LoadPlaneModel()
{
    m_modelName = "Dynamic:Planes:YSM:biplane";
    YActorWorld* world = ActiveWorld();
    // Without a world nothing loads, and PrepareModel still works on whatever model is already
    // set.
    YSMHandle* handle = world ? world->LoadModel(YString("Dynamic:Planes:YSM:") + m_modelKey) : nullptr;
    if (handle) SetModelObject(handle);
    PrepareModel();
}

void YPlane::PrepareModel()
{
    if (YSMHandle* handle = m_model) {
        int16_t group = handle->FindGroup("Normal");
        // Falls back to the "Camera" group; with neither group, none is activated but the frame is
        // still reset to 0.
        if (group < 0) group = handle->FindGroup("Camera");
        if (group >= 0) {
            handle->SetActiveGroup(group);
            handle->ShowGroup(group, true);
        }
        handle->SetFrame(0);
    }
    m_taxiPitch = ModelTaxiPitch();
}

float YPlane::ModelTaxiPitch() const
{
    if (!m_model) return kDefaultTaxiPitch;
    const float wheels = m_model->GetGroupHeight(m_model->FindGroup("Normal_wheels"));
    const float body = m_model->GetGroupHeight(m_model->FindGroup("Normal"));
    if (wheels < 0.0f || body < 0.0f) return kDefaultTaxiPitch;
    // For example, wheels at 0.5 and body at 0.3 give 0.2 x 57.32484, about 11.5 degrees; a
    // negative height from either lookup gives the default 12.
    return (wheels - body) * kTaxiPitchPerMetre;
}

void YPlane::ForgetActor(const YActorSet& gone)
{
    // Clears each reference whose actor is in the departing set, so no pointer outlives its actor.
    YActor::ForgetActor(gone);
    if (gone.Holds(m_heldPowerUp)) m_heldPowerUp = nullptr;
    if (gone.Holds(m_directionArrow)) m_directionArrow = nullptr;
    if (gone.Holds(static_cast<YActor*>(m_propeller))) m_propeller = nullptr;
}

void YPlane::ResetEffects()
{
    SetEngineLevel(0);
    m_disrupted = 1;
    m_disruptedTime = kEffectSeconds;
    m_smokeTime = kEffectSeconds;
    m_pendingRestart = 1;
}

void YPlane::SetSpeedScale(float scale) { m_handling->SetSpeedScale(scale); }

void YPlane::DestroyPlayerActor()
{
    // The arrow is only marked, because the world owns it and removes it.
    if (m_directionArrow) m_directionArrow->MarkForDestruction();
}
