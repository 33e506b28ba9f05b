/*
 * Carries out game commands for the engine: input verbs held by clients, named and positional
 * sounds, terrain splats, asset preloads, settings changes, weather forwarding and the search for
 * a clear start position. HandleVerb records presses and releases in a list of active verbs that
 * this object owns. RunActiveVerbs fires or retires those verbs each pass, and every fire or
 * release goes through RunControlVerb and KeyHook. KeyHook routes the command to the client's
 * further receiver or its plane. Most methods fetch the existing engine object and do nothing when
 * it, or the part they need, is absent.
 */
#include "world/YGameCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets3d/YSMHandle.h"
#include "engine/YGameObjects.h"
#include "foundation/YDataCollection.h"
#include "renderer/YParser.h"
#include "game/YClientInfo.h"
#include "game/YControlVerbs.h"
#include "game/YPlane.h"
#include "game/YTempSound.h"
#include "gui/YInterfaceMgr.h"
#include "sound/YSound.h"
#include "world/YActor.h"
#include "world/YActorSound.h"
#include "world/YActorWorld.h"
#include "world/YGameServer.h"
#include "world/YGameSession.h"

namespace {
const float kStartClearance = 16.0f;  // metres
const int kFirstStep = 5, kStepGrowth = 5, kLastStep = 100;
const float kSplatDegToRad = 0.017453292f;

YGameObjects* Engine() { return YGameObjects::Existing(); }
}  // namespace

YGameCommands::YGameCommands() = default;

YGameCommands::~YGameCommands()
{
    ClearActiveVerbs();
}

// ------------------------------------------------------------ active verbs

void YGameCommands::HandleVerb(int id, const char* text, int released, uint32_t clock)
{
    YGameObjects* engine = Engine();
    if (!engine || !engine->m_clientPhysics) return;
    YClientInfo* owner = engine->m_localClient;
    const int kind = engine->m_verbs ? engine->m_verbs->GetInt(id) : 0;
    // Verb kinds 1, 4, 5 and 6 are one-shot (repeat 0); every other kind, including the case of a
    // missing verb table, repeats while held.
    const int repeat = (kind == 1 || kind == 4 || kind == 5 || kind == 6) ? 0 : 1;
    YActiveVerb* found = nullptr;
    // An active verb is keyed by verb id and owning client, so a second press of a held verb
    // reuses its entry.
    for (POSITION at = m_verbs.GetHeadPosition(); at && !found;) {
        YActiveVerb* verb = m_verbs.GetNext(at);
        if (verb->m_id == id && verb->m_owner == owner) found = verb;
    }
    if (released) {
        // A release with no recorded press is ignored; otherwise the entry is only marked here and
        // retired on the next RunActiveVerbs pass.
        if (found) {
            found->m_releaseTime = clock;
            found->m_phase = YActiveVerb::Released;
        }
        return;
    }
    if (!found) {
        // New entries are owned by the list and deleted by Release or ClearActiveVerbs.
        found = new YActiveVerb;
        found->m_id = id;
        found->m_owner = owner;
        m_verbs.AddTail(found);
    }
    found->m_repeat = repeat;
    found->m_phase = YActiveVerb::Pressed;
    found->m_text = text ? text : "";
    found->m_pressTime = clock;
}

void YGameCommands::ClearActiveVerbs()
{
    while (!m_verbs.IsEmpty()) delete m_verbs.RemoveHead();
}

void YGameCommands::RunActiveVerbs()
{
    YGameObjects* engine = Engine();
    if (!engine || !engine->m_clientPhysics) return;
    // Finished verbs are gathered first and released after the walk, because Release removes them
    // from the list being walked.
    CTypedPtrList<CPtrList, YActiveVerb*> done;
    for (POSITION at = m_verbs.GetHeadPosition(); at;) {
        YActiveVerb* verb = m_verbs.GetNext(at);
        if (verb->m_repeat == 0) {
            // A one-shot verb fires once if it is still pressed and owned, then is retired in the
            // same pass.
            if (verb->m_phase == YActiveVerb::Pressed && verb->m_owner) Fire(verb);
            done.AddTail(verb);
        } else if (verb->m_repeat == 1) {
            if (verb->m_phase == YActiveVerb::Released) done.AddTail(verb);
            else if (verb->m_phase == YActiveVerb::Pressed || verb->m_owner) Fire(verb);
            verb->m_phase = verb->m_phase == YActiveVerb::Released ? YActiveVerb::Released : YActiveVerb::Running;
        } else {
            verb->m_phase = YActiveVerb::Running;
        }
    }
    while (!done.IsEmpty()) Release(done.RemoveHead(), FireRelease);
}

void YGameCommands::Fire(YActiveVerb* verb)
{
    // Released and any later phase never fire.
    if (!verb || !verb->m_owner || verb->m_phase >= YActiveVerb::Released) return;
    YGameObjects* engine = Engine();
    // The first fire after a press is FireFirst, and later ones are FireRepeat.
    const int code = verb->m_phase == YActiveVerb::Pressed ? FireFirst : FireRepeat;
    RunControlVerb(verb->m_id, engine ? engine->m_gameClock : 0, engine ? engine->m_frameTime : 0.0f, verb->m_owner,
                   verb->m_text, code);
    KeyHook(verb, code);
    verb->m_phase = YActiveVerb::Running;
}

void YGameCommands::Release(YActiveVerb* verb, int code)
{
    if (!verb) return;
    YGameObjects* engine = Engine();
    // The release time becomes the current game clock, overriding the one HandleVerb stored.
    if (engine) verb->m_releaseTime = engine->m_gameClock;
    RunControlVerb(verb->m_id, verb->m_releaseTime, engine ? engine->m_frameTime : 0.0f, verb->m_owner, verb->m_text,
                   code);
    KeyHook(verb, code);
    // The verb is removed from the list if present and then deleted, so the caller must not use it
    // afterwards.
    POSITION at = m_verbs.Find(verb);
    if (at) m_verbs.RemoveAt(at);
    delete verb;
}

void YGameCommands::RunControlVerb(int id, uint32_t clock, float dt, YClientInfo* owner, const char* text, int code)
{
    DispatchControlVerb(id, clock, dt, owner, text, code);
}

void YGameCommands::PlaceEditorPick(const YVector& position, const YVector& second)
{
    RunMapEditor("", position, second);
}

void YGameCommands::KeyHook(YActiveVerb* verb, int code)
{
    YGameObjects* engine = Engine();
    if (!engine || !verb) return;
    // Commands reach receivers only while the session is playing.
    const bool playing = engine->m_session && engine->m_session->m_state == YGameSession::Playing;
    if (!playing) return;
    const bool editing = engine->m_settings && engine->m_settings->GetInt("game_editmode") == 1;
    // In edit mode, the editor verb's first fire places a pick parsed from its text and goes no
    // further.
    if (verb->m_id == EditorVerb && code == FireFirst && editing) {
        YVector position, second;
        if (ParseEditorPick(verb->m_text, position, second)) PlaceEditorPick(position, second);
        return;
    }
    YClientInfo* owner = verb->m_owner;
    if (!owner) return;
    // The record's further command receiver first; the plane gets what it does not take.
    YActor* further = owner->m_secondActor;
    if (further && further != owner->m_plane) {
        YPlane* receiver = dynamic_cast<YPlane*>(further);
        // A plane receiver gets the verb text and any other actor gets none; a nonzero return
        // stops the command from reaching the owner's plane.
        const int taken =
            receiver ? receiver->OnCommand(verb->m_id, verb->m_text, code) : further->OnCommand(verb->m_id, 0, code);
        if (taken) return;
    }
    if (owner->m_plane) owner->m_plane->OnCommand(verb->m_id, verb->m_text, code);
}

bool YGameCommands::ParseEditorPick(const char* text, YVector& position, YVector& second)
{
    if (!text) return false;
    float v[5];
    const char* at = text;
    for (int i = 0; i < 5; ++i) {
        char* end = nullptr;
        v[i] = strtof(at, &end);
        // Expects five numbers separated by commas, with spaces allowed: "1, 2, 3, 4, 5" gives
        // position (1, 2, 3) and second (4, 5, 0); a missing number or comma fails.
        if (end == at) return false;
        at = end;
        while (*at == ' ') ++at;
        if (i < 4) {
            if (*at != ',') return false;
            ++at;
        }
    }
    position = YVector(v[0], v[1], v[2]);
    second = YVector(v[3], v[4], 0.0f);
    return true;
}

// ------------------------------------------------------------ named sounds

void YGameCommands::PlayActorSound(YActor* actor, const char* name, float minDistance, float maxDistance, int flags)
{
    YGameObjects* engine = Engine();
    YSound* sound = engine ? engine->m_sound : nullptr;
    if (flags & SoundStopFirst) StopActorSounds(actor, name);
    if (!actor) {
        const bool flying = engine && engine->m_localClient && engine->m_localClient->m_plane;
        // Without an actor the sound plays unpositioned, and only while the local client has a
        // plane, unless SoundAlways is set.
        if (!sound || !(flying || (flags & SoundAlways))) return;
        const int id = sound->RegisterSound(name);
        // A registered sound is loaded before its first play. The two values
        // are the volume and the pan offsets.
        if (id > 0) sound->CreateBufferById(id);
        if (id > 0)
            sound->PlayById(id, (flags & SoundLoop) ? DSBPLAY_LOOPING : 0, 1, static_cast<LONG>(minDistance),
                            static_cast<LONG>(maxDistance));
        return;
    }
    YActorSound* played = new YActorSound(sound, actor, name);
    played->m_minDistance = minDistance;
    played->m_maxDistance = maxDistance;
    if (flags & SoundLoop) played->m_repeatMin = played->m_repeatMax = 0.0f;
    if (flags & SoundOnce) played->m_once = 1;
    YActor* listener = engine && engine->m_world ? engine->m_world->GetViewActor() : nullptr;
    // The sound is updated once against the current view actor before it is attached.
    played->Update(listener, 0.0f);
    actor->AddSound(played);
}

void YGameCommands::PlayActorSoundByIndex(int index, const char* name, float minDistance, float maxDistance,
                                          int flags)
{
    YGameObjects* engine = Engine();
    YActor* actor = engine && engine->m_world ? engine->m_world->GetActor(index) : nullptr;
    if (actor) PlayActorSound(actor, name, minDistance, maxDistance, flags);
}

void YGameCommands::PlayTempSound(const YVector& position, const char* name, float minDistance, float maxDistance,
                                  int flags)
{
    YGameObjects* engine = Engine();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    if (!world) return;
    YTempSound* carrier = new YTempSound;
    carrier->m_position = position;
    // The carrier actor holds the sound at the given position, and its sound is set up before the
    // carrier joins the world.
    carrier->SetFlag("NoMech", true);
    PlayActorSound(carrier, name, minDistance, maxDistance, flags);
    world->AddActor(carrier);
}

void YGameCommands::StopActorSounds(YActor* actor, const char* name)
{
    YGameObjects* engine = Engine();
    if (engine && engine->m_sound) engine->m_sound->StopByFileName(name);
    // Named sounds are stopped in the sound system by file name, then removed from the actor and
    // from each of its parents.
    for (YActor* at = actor; at; at = at->GetParent()) at->RemoveSound(name);
}

void YGameCommands::AddSplat(const YVector& position, const char* texture, float angle, float scale)
{
    YGameObjects* engine = Engine();
    YParser* renderer = engine ? engine->m_renderer : nullptr;
    if (!renderer || !texture) return;
    const int index = renderer->LoadCatalogTextures(texture, 0, 1);
    // A texture that fails to load leaves no mark.
    if (index < 0) return;
    YRenderInstance mark;
    mark.m_kind = YRenderInstance::KindTerrainDecal;
    mark.m_subKind = 4;
    mark.m_elementCount = 1;  // one mesh
    mark.m_typeIndex = static_cast<int16_t>(index);
    // World coordinates are scaled into render units, and the angle turns from degrees to radians,
    // so 90 becomes about 1.5708.
    mark.m_position[0] = position.x * YActorWorld::kRenderScale;
    mark.m_position[1] = position.y * YActorWorld::kRenderScale;
    mark.m_position[2] = position.z * YActorWorld::kRenderScale;
    mark.m_angles[1] = angle * kSplatDegToRad;
    mark.m_scale = scale;
    mark.m_index2 = -1;  // the ring's next slot; a full ring reuses its oldest
    renderer->ProjectOntoTerrain(&mark);
}

// ------------------------------------------------------------ preloads

void YGameCommands::Preload(YDataCollection* collection)
{
    YGameObjects* engine = Engine();
    if (!engine || !collection) return;
    YSound* sound = engine->m_sound;
    YParser* renderer = engine->m_renderer;
    // Entries with empty names are skipped, and each entry's integer picks what kind of asset its
    // name refers to.
    for (int i = 0; i <= collection->GetLastIndex(); ++i) {
        const YString& name = collection->GetName(i);
        if (name.IsEmpty()) continue;
        switch (collection->GetInt(i)) {
        case PreloadSound2D:
            if (sound) sound->CreateNewGameBuffer(name, 0);
            break;
        case PreloadSound3D:
            if (sound) sound->CreateNewGameBuffer(name, 1);
            break;
        // The model handle is deleted right after loading; nothing keeps it.
        case PreloadModel: delete LoadModelHandle(name); break;
        case PreloadTexture:
            if (renderer) renderer->LoadCatalogTextures(name, 0, 1);
            break;
        default: {
            const int kind = collection->GetInt(i);
            // Kinds from PreloadFont to PreloadFontLast are fonts; any other unknown kind is
            // ignored.
            if (kind >= PreloadFont && kind <= PreloadFontLast) PreloadFontByName(name, kind);
            break;
        }
        }
    }
    const int lastLevel = 4;
    // The renderer session for kind 2 is set up only when its init level count is exactly five.
    if (renderer && renderer->GetInitLevelCount(2) == lastLevel + 1) renderer->InitSession(2, nullptr, lastLevel);
}

void YGameCommands::PreloadFontByName(const char* name, int kind)
{
    static const int kStyles[] = {1, 3, 17, 9};
    const char* colon = strchr(name, ':');
    // Names take the form face:height, so "Arial:12" gives face Arial and a height of 12; a name
    // without a colon makes no font.
    if (!colon) return;
    auto preloaded = std::make_unique<PreloadedFont>();
    preloaded->face = YString(name, static_cast<int>(colon - name) + 1);
    preloaded->size = YString(colon);
    // The font kind's offset from PreloadFont picks its style from the table.
    preloaded->style = kStyles[kind - PreloadFont];
    LOGFONTA description;
    memset(&description, 0, sizeof description);
    description.lfHeight = atoi(colon + 1);
    description.lfWeight = FW_NORMAL;
    // The count includes room for the terminator, so exactly the text before the colon is copied,
    // capped at the face-name buffer size.
    lstrcpynA(description.lfFaceName, name, static_cast<int>(std::min<size_t>(colon - name + 1, LF_FACESIZE)));
    preloaded->font.CreateFontIndirect(&description);
    m_fonts.push_back(std::move(preloaded));
}

YSMHandle* YGameCommands::LoadModelHandle(const char* text)
{
    YGameObjects* engine = Engine();
    YParser* renderer = engine ? engine->m_renderer : nullptr;
    if (!renderer || !text || !*text) return nullptr;
    YString parts[3];
    int count = 0;
    const char* at = text;
    // Splits on at most two colons: "a:b:c:d" gives a, b and "c:d", and count ends as the number
    // of parts.
    for (; count < 3; ++count) {
        const char* colon = count < 2 ? strchr(at, ':') : nullptr;
        parts[count] = colon ? YString(at, static_cast<int>(colon - at)) : YString(at);
        if (!colon) break;
        at = colon + 1;
    }
    ++count;
    YSMHandle* handle = nullptr;
    // Three parts name a catalog model and two parts a named one, each passed with the first two
    // parts swapped; a single part is a file path.
    if (count == 3) {
        handle = renderer->CreateModelHandleFromCatalog(parts[1], parts[0], parts[2]);
    } else if (count == 2) {
        handle = renderer->CreateModelHandleByName(parts[1], parts[0]);
    } else {
        YString path = parts[0];
        // A path that does not exist as given is retried under the engine's data directory.
        if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) path = engine->m_dataDir + "\\" + parts[0];
        handle = renderer->CreateModelHandle(path);
    }
    // A handle with no model is discarded and counts as a failed load.
    if (handle && !handle->HasModel()) {
        delete handle;
        handle = nullptr;
    }
    if (!handle) return nullptr;
    // The "Normal" group is preferred, with "Camera" as the fallback; when neither exists, no
    // group is changed.
    int16_t group = handle->FindGroup("Normal");
    if (group < 0) group = handle->FindGroup("Camera");
    if (group >= 0) {
        handle->SetActiveGroup(group);
        handle->ShowGroup(group, true);
    }
    handle->SetReferenceSize(16.0f);
    return handle;
}

// ------------------------------------------------------------ settings

void YGameCommands::SetSetting(int code, int id, const char* name, const char* value, int)
{
    YGameObjects* engine = Engine();
    if (!engine) return;
    YDataCollection* target = nullptr;
    // Code 0 targets values, codes 1 and 2 settings, and code 4 verbs; any other code changes
    // nothing.
    if (code == 0) target = engine->m_values;
    else if (code == 1 || code == 2) target = engine->m_settings;
    else if (code == 4) target = engine->m_verbs;
    if (!target) return;
    // A non-empty name sets by name; otherwise an out-of-range id changes nothing, though the
    // interface is still refreshed.
    if (name && *name) target->Set(name, value ? value : "");
    else if (id >= 0 && id < target->GetSize()) target->SetValue(id, value ? value : "");
    if (engine->m_interfaceMgr) engine->m_interfaceMgr->Refresh();
}

void YGameCommands::StartWeatherElement(const WeatherElementParams* parameters)
{
    YGameObjects* engine = Engine();
    // Weather calls go to the game server and are dropped when there is none.
    if (engine && engine->m_gameServer) engine->m_gameServer->StartWeatherElement(parameters);
}

void YGameCommands::StopWeatherElement()
{
    YGameObjects* engine = Engine();
    if (engine && engine->m_gameServer) engine->m_gameServer->StopWeatherElement();
}

void YGameCommands::SetWeatherIntensity(float value)
{
    YGameObjects* engine = Engine();
    if (engine && engine->m_gameServer) engine->m_gameServer->SetWeatherIntensity(value);
}

// ------------------------------------------------------------ start places

bool YGameCommands::IsBlocked(const YVector& position)
{
    YActorWorld* world = Engine() ? Engine()->m_world : nullptr;
    if (!world) return false;
    // A start is blocked when the spot itself is not clear or a non-plane actor lies within 16
    // metres; comparing squared distances avoids a square root.
    if (!world->IsLocationClear(position, 1.0f)) return true;
    const float reach = kStartClearance * kStartClearance;
    for (int i = 0; i < world->GetHighestIndex() + 1; ++i) {
        YActor* actor = world->GetActor(i);
        if (!actor || (actor->m_flagsB & YActor::FlagPlaneKind)) continue;
        if (actor->m_position.DistanceSquared(position) < reach) return true;
    }
    return false;
}

void YGameCommands::FindClearStart(YVector& position)
{
    YActorWorld* world = Engine() ? Engine()->m_world : nullptr;
    if (world) position.y = world->GroundHeightAt(position.x, position.z);
    const YVector start = position;
    // Each move is relative to the last, so one ring visits the eight points around the start at
    // the current step s: (s,0), (s,s), (0,s), (-s,s), (-s,0), (-s,-s), (0,-s), (s,-s).
    static const int kMoves[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}, {1, 0}, {1, 0}};
    int step = kFirstStep, move = 0;
    while (IsBlocked(position)) {
        // After a full ring the search restarts from the start with a step 5 larger; past a step
        // of 100, after twenty rings, it gives up with the position back at the ground-level
        // start.
        if (move == 8) {
            position = start;
            move = 0;
            step += kStepGrowth;
            if (step > kLastStep) return;
        }
        position.x += kMoves[move][0] * step;
        position.z += kMoves[move][1] * step;
        ++move;
    }
}
