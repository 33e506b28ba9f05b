/*
 * Keeps a world's actors in a slot array (m_actors) with a reverse map from actor to slot
 * (m_slotOf), a count, the highest used slot (m_topIndex) and a hint (m_freeFrom) below which no
 * slot is free. Adding stores an actor at the lowest free slot or a chosen one. Removing first
 * takes the actor out of the renderer's grid: an actor the grid still holds after a forced removal
 * waits in m_pendingDelete until a later Clear or the destructor. Every deletion goes through
 * DestroyActors, which has all actors, this world, the engine's worlds and the engine forget the
 * batch before anything is deleted. The rest follows the view actor with the camera, applies the
 * tether and searches actors by name and distance.
 */
#include "world/YActorWorld.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "assets3d/YSMHandle.h"
#include "engine/YGameObjects.h"
#include "foundation/YUtility.h"
#include "platform/win32.h"
#include "renderer/YParser.h"
#include "world/YActor.h"

IMPLEMENT_SERIAL(YActorWorld, CObject, 1)

namespace {
// Pi over 180.
const float kDegToRad = 0.017453292f;

// The name holds the text, without regard to case.
bool NameHolds(const YString& name, const char* text)
{
    // A null text is searched as empty text.
    YString upperName(name), upperText(text ? text : "");
    upperName.MakeUpper();
    upperText.MakeUpper();
    return upperName.Find(upperText) >= 0;
}
}  // namespace

// The pointers are nulled first because ResetFields reads m_viewActor.
YActorWorld::YActorWorld() : m_scene(nullptr), m_sound(nullptr), m_viewActor(nullptr)
{
    ResetFields();
}

YActorWorld::~YActorWorld()
{
    // Clear deletes the actors that are not kept; those the grid still holds go to
    // m_pendingDelete.
    Clear();
    // Without a renderer nothing can hold them any more.
    if (!m_scene) {
        // Taken from the end, and each through DestroyActor so the remaining holders drop it
        // before it is deleted.
        while (m_pendingDelete.GetSize() > 0) {
            YActor* actor = m_pendingDelete[m_pendingDelete.GetSize() - 1];
            m_pendingDelete.RemoveAt(m_pendingDelete.GetSize() - 1);
            DestroyActor(actor);
        }
    }
    // The cache owns its entries.
    for (int i = 0; i < m_modelCache.GetSize(); ++i) delete m_modelCache[i];
}

void YActorWorld::Serialize(CArchive&) {}

void YActorWorld::Reset() { ResetFields(); }

// Only bookkeeping is reset: a top index of -1 and a count of 0 mean an empty world, and the
// cached model indices are deleted.
void YActorWorld::ResetFields()
{
    m_count = 0;
    m_topIndex = -1;
    m_slotOf.clear();
    m_freeFrom = 0;
    m_fullSaid = false;
    // The flag is cleared before the pointer is dropped, or the actor would keep showing as the
    // view actor.
    if (m_viewActor) m_viewActor->m_render.m_flags &= ~YActor::RenderViewActor;
    m_viewActor = nullptr;
    m_useGrid = 1;
    m_auxFloat = 1.0f;
    m_words[0] = m_words[1] = m_words[2] = 0;
    m_worldFloat = 0.0f;
    m_traceMilliseconds = 0;
    m_traceCount = 0;
    m_moveCallback = nullptr;
    m_tetherFollower = m_tetherLeader = -1;
    m_tetherDistance = 0;
    m_cameraOffset = YVector();
    m_cameraAngleOffset = YVector();
    for (int i = 0; i < m_modelCache.GetSize(); ++i) delete m_modelCache[i];
    m_modelCache.RemoveAll();
}

void YActorWorld::Init(YParser*, void* sound, const char* name, int capacity)
{
    // The scene may be null when no engine exists; then LoadModel, GetModelIndex and SetCamera do
    // nothing.
    Clear();
    YGameObjects* engine = YGameObjects::Existing();
    m_scene = engine ? engine->m_renderer : nullptr;
    m_sound = sound;
    m_name = name ? name : "";
    // A negative capacity gives no slots; each slot is then set to null explicitly.
    m_actors.SetSize(capacity > 0 ? capacity : 0, kGrowBy);
    for (int i = 0; i < m_actors.GetSize(); ++i) m_actors[i] = nullptr;
}

YSMHandle* YActorWorld::LoadModel(const char* name)
{
    if (!m_scene || !name) return nullptr;
    // "id;" takes the rest of the name as it stands.
    if (strncmp(name, "id;", 3) == 0) return m_scene->CreateModelHandle(name + 3);
    // The name splits at its first two colons into group, category and rest, e.g. "a:b:c" gives
    // group "a", category "b", rest "c".
    YString text(name), group, category, rest;
    const int first = text.Find(':');
    if (first < 0) {
        group = text;
    } else {
        group = text.Left(first);
        const int second = text.Find(':', first + 1);
        if (second < 0) {
            category = text.Mid(first + 1);
        } else {
            category = text.Mid(first + 1, second - first - 1);
            rest = text.Mid(second + 1);
        }
    }
    // A drive letter.
    if (group.GetLength() == 1 && first >= 0) {
        group = group + ":" + category;
        category = rest;
        rest = "";
    }
    if (!group.IsEmpty() && !category.IsEmpty() && !rest.IsEmpty())
        return m_scene->CreateModelHandleFromCatalog(category, group, rest);
    if (!group.IsEmpty() && !category.IsEmpty()) return m_scene->CreateModelHandleByName(category, group);
    if (group.IsEmpty()) return nullptr;
    const char* path = group;
    // Two leading slashes or backslashes, or a colon as second character, mark an absolute path.
    const bool absolute = (path[0] == '/' && path[1] == '/') || (path[0] == '\\' && path[1] == '\\') ||
                          (path[0] && path[1] == ':');
    if (absolute) return m_scene->CreateModelHandle(path);
    // A relative path is joined to the world's name with a backslash, unless it starts with a
    // separator.
    YString full = m_name;
    if (path[0] != '\\' && path[0] != '/') full = full + "\\";
    full = full + path;
    return m_scene->CreateModelHandle(full);
}

// Looks up the cache by exact, case-sensitive name. On a miss, whatever index the renderer returns
// is cached, so the same name is not loaded twice; without a renderer nothing is cached and -1 is
// returned.
int16_t YActorWorld::GetModelIndex(const char* name)
{
    const char* key = name ? name : "";
    for (int i = 0; i < m_modelCache.GetSize(); ++i)
        if (strcmp(m_modelCache[i]->m_name, key) == 0) return m_modelCache[i]->m_index;
    if (!m_scene) return -1;
    const int16_t index = static_cast<int16_t>(m_scene->LoadCatalogTextures(key, 0, 1));
    m_modelCache.Add(new YCacheTexture(key, index));
    return index;
}

void YActorWorld::StoreAt(int slot, YActor* actor)
{
    // Slots added by growing start null, so GetActor never reads an unset pointer.
    if (slot >= m_actors.GetSize()) {
        const int old = static_cast<int>(m_actors.GetSize());
        m_actors.SetSize(slot + 1, kGrowBy);
        for (int i = old; i < m_actors.GetSize(); ++i) m_actors[i] = nullptr;
    }
    m_actors[slot] = actor;
    m_slotOf[actor] = slot;
    // m_freeFrom moves up only when its own slot is taken, so it stays a lower bound of the free
    // slots.
    if (slot == m_freeFrom) ++m_freeFrom;
    if (slot > m_topIndex) m_topIndex = slot;
    ++m_count;
}

// Returns the slot used, or -1. An actor already held returns its own slot, so no actor is stored
// twice.
int YActorWorld::AddActor(YActor* actor, int place, int slot)
{
    if (!actor || slot < -1) return -1;
    const int held = IndexOf(actor);
    if (held >= 0) return held;
    if (slot == -1) {
        // The lowest free slot: none lies below m_freeFrom.
        for (int i = std::max(m_freeFrom, 0); i <= m_topIndex && slot < 0; ++i)
            if (!m_actors[i]) slot = i;
        if (slot < 0) slot = m_topIndex + 1;
        m_freeFrom = slot;
    } else if (GetActor(slot)) {
        // The old occupant is removed unforced; a kept actor survives it and is only dropped from
        // its slot.
        RemoveActorAt(slot, 0);
        // The grid would not let the old actor go: it keeps its slot.
        if (GetActor(slot)) return -1;
    }
    if (slot >= kMaxActors) {
        // Logged once; m_fullSaid stays set until ResetFields.
        if (!m_fullSaid) {
            YString text;
            text.Format("[YActorWorld::AddActor] %s holds %d actors: no more are added", m_name.GetBuffer(), m_count);
            DebugLog(text);
        }
        m_fullSaid = true;
        return -1;
    }
    StoreAt(slot, actor);
    actor->m_world = this;
    if (place) {
        // Registers the actor with the renderer at its position; the previous position is made
        // equal so the first move starts there.
        PlaceActor(actor, &actor->m_position);
        actor->m_previousPosition = actor->m_position;
    }
    return slot;
}

// One map lookup, not a scan of the slots.
int YActorWorld::IndexOf(const YActor* actor) const
{
    if (!actor) return -1;
    const auto found = m_slotOf.find(actor);
    return found == m_slotOf.end() ? -1 : found->second;
}

YActor* YActorWorld::GetActor(int index) const
{
    // Null outside 0..m_topIndex or past the array.
    if (index < 0 || index > m_topIndex || index >= m_actors.GetSize()) return nullptr;
    return m_actors[index];
}

// The index must lie inside the array. Lowers the free hint, drops the view actor and a tether
// that used the slot, then recomputes the top index.
void YActorWorld::EmptySlot(int index)
{
    YActor* actor = m_actors[index];
    m_actors[index] = nullptr;
    m_slotOf.erase(actor);
    m_freeFrom = std::min(m_freeFrom, index);
    --m_count;
    if (actor && actor == m_viewActor) {
        actor->m_render.m_flags &= ~YActor::RenderViewActor;
        m_viewActor = nullptr;
    }
    // A slot used again never passes for the tether's old end.
    if (index == m_tetherFollower || index == m_tetherLeader) m_tetherFollower = m_tetherLeader = -1;
    RecomputeTopIndex();
}

YActor* YActorWorld::DetachAt(int index, int force)
{
    YActor* actor = GetActor(index);
    return actor ? Detach(actor, force) : nullptr;
}

// Returns the actor only when it has left both its slot and the grid. Unforced, an actor the grid
// keeps keeps its slot; forced, its slot is emptied but null is still returned and m_world is left
// set.
YActor* YActorWorld::Detach(YActor* actor, int force)
{
    const int index = IndexOf(actor);
    if (index < 0) return nullptr;
    UnplaceActor(actor);
    if (actor->m_inGrid && !force) return nullptr;
    EmptySlot(index);
    if (actor->m_inGrid) return nullptr;
    actor->m_world = nullptr;
    return actor;
}

void YActorWorld::UnplaceAll()
{
    // Slots are emptied without deleting the actors; going down keeps the loop valid while
    // RecomputeTopIndex lowers m_topIndex.
    for (int i = m_topIndex; i >= 0; --i) {
        YActor* actor = GetActor(i);
        if (actor && UnplaceActor(actor)) EmptySlot(i);
    }
}

void YActorWorld::PlaceAll()
{
    for (int i = 0; i <= m_topIndex; ++i)
        if (YActor* actor = GetActor(i)) PlaceActor(actor, &actor->m_position);
}

void YActorWorld::UnplaceEach(int)
{
    for (int i = 0; i <= m_topIndex; ++i)
        if (YActor* actor = GetActor(i)) UnplaceActor(actor);
}

YActor* YActorWorld::RemoveActorAt(int index, int force)
{
    YActor* actor = GetActor(index);
    return actor ? RemoveActor(actor, force) : nullptr;
}

// Returns the actor only when it is kept (m_keep) and so left to the caller; any other removed
// actor is deleted.
YActor* YActorWorld::RemoveActor(YActor* actor, int force)
{
    std::vector<YActor*> dying;
    YActor* kept = TakeOut(actor, force, dying);
    DestroyActors(dying);
    return kept;
}

YActor* YActorWorld::TakeOut(YActor* actor, int force, std::vector<YActor*>& dying)
{
    if (!actor || IndexOf(actor) < 0) return nullptr;
    // Leaving the parent first keeps its child list from holding a deleted actor.
    if (actor->GetParent()) actor->GetParent()->RemoveChild(actor);
    YActor* detached = Detach(actor, force);
    if (!detached) {
        // Out of its slot but still in the grid: deleted once the grid lets go.
        if (force && !actor->m_keep && IndexOf(actor) < 0) m_pendingDelete.Add(actor);
        return nullptr;
    }
    if (detached->m_keep) return detached;
    // Collected instead of deleted, so that a batch is forgotten in one pass.
    dying.push_back(detached);
    return nullptr;
}

void YActorWorld::Clear()
{
    std::vector<YActor*> dying, kept;
    // Those the grid still held: deleted once it lets them go.
    for (int i = static_cast<int>(m_pendingDelete.GetSize()) - 1; i >= 0; --i) {
        YActor* actor = m_pendingDelete[i];
        // An entry whose unplacing failed while it is still in the grid stays pending; going
        // backward lets RemoveAt leave the unvisited entries in place.
        if (!UnplaceActor(actor) && actor->m_inGrid) continue;
        m_pendingDelete.RemoveAt(i);
        dying.push_back(actor);
    }
    UnplaceEach(0);
    if (m_topIndex >= 0) {
        for (int i = 0; i <= m_topIndex; ++i) {
            YActor* actor = m_actors[i];
            if (!actor) continue;
            UnplaceActor(actor);
            m_actors[i] = nullptr;
            m_slotOf.erase(actor);
            --m_count;
            if (actor == m_viewActor) {
                actor->m_render.m_flags &= ~YActor::RenderViewActor;
                m_viewActor = nullptr;
            }
            if (actor->m_keep) {
                kept.push_back(actor);
                continue;
            }
            // Sound buffers are let go here, whether the actor is deleted now or later.
            actor->m_sounds.ForgetBuffers();
            if (actor->m_inGrid) m_pendingDelete.Add(actor);
            else dying.push_back(actor);
        }
    }
    // The kept actors survive, so they too are told to drop the dying ones.
    DestroyActors(dying, kept);
    UnplaceAll();
    // Slots were emptied directly above, so the count, map and top index are set right by
    // ResetFields.
    ResetFields();
}

// Removes, forced, each actor whose B word has the power-up kind bit set.
void YActorWorld::RemoveMarked()
{
    for (int i = 0; i < m_actors.GetSize(); ++i) {
        YActor* actor = GetActor(i);
        if (actor && (actor->m_flagsB & YActor::FlagPowerUpKind)) RemoveActorAt(i, 1);
    }
}

// All marked actors are gathered first and destroyed as one batch; TakeOut lowers m_topIndex as it
// goes, and the loop rereads it.
void YActorWorld::PurgeDestroyed()
{
    std::vector<YActor*> dying;
    for (int i = 0; i <= m_topIndex; ++i) {
        YActor* actor = GetActor(i);
        if (actor && (actor->m_flagsA & YActor::FlagDestroyMe)) TakeOut(actor, 0, dying);
    }
    DestroyActors(dying);
}

void YActorWorld::RemoveByName(const char* text)
{
    for (int i = 0; i <= m_topIndex; ++i) {
        YActor* actor = GetActor(i);
        // Matches by substring without regard to case; each match is removed and destroyed on its
        // own.
        if (actor && NameHolds(actor->m_name, text)) RemoveActor(actor, 0);
    }
}

void YActorWorld::ForgetHere(const YActorSet& gone)
{
    // Actors in the set are skipped; they are about to be deleted.
    for (int i = 0; i <= m_topIndex && i < m_actors.GetSize(); ++i)
        if (m_actors[i] && !gone.Holds(m_actors[i])) m_actors[i]->ForgetActor(gone);
    for (int i = 0; i < m_pendingDelete.GetSize(); ++i)
        if (!gone.Holds(m_pendingDelete[i])) m_pendingDelete[i]->ForgetActor(gone);
    // Only the pointer is dropped here.
    if (gone.Holds(m_viewActor)) m_viewActor = nullptr;
}

void YActorWorld::ForgetEverywhere(const YActorSet& gone)
{
    YGameObjects* engine = YGameObjects::Existing();
    if (!engine) return;
    if (engine->m_world) engine->m_world->ForgetHere(gone);
    // The second world is skipped when it is the first.
    if (engine->m_world2 && engine->m_world2 != engine->m_world) engine->m_world2->ForgetHere(gone);
    engine->ForgetActor(gone);
}

void YActorWorld::DestroyActor(YActor* actor)
{
    // The single actor converts to a one-actor YActorSet.
    ForgetHere(actor);
    ForgetEverywhere(actor);
    delete actor;
}

void YActorWorld::DestroyActors(const std::vector<YActor*>& dying, const std::vector<YActor*>& told)
{
    // One actor with none to tell takes the single path.
    if (dying.size() == 1 && told.empty()) return DestroyActor(dying[0]);
    if (dying.empty()) return;
    std::unordered_set<const void*> addresses(dying.begin(), dying.end());
    const YActorSet gone(addresses);
    // The dying also forget one another, and every holder is told before the first delete.
    for (YActor* actor : dying) actor->ForgetActor(gone);
    for (YActor* actor : told) actor->ForgetActor(gone);
    ForgetHere(gone);
    ForgetEverywhere(gone);
    for (YActor* actor : dying) delete actor;
}

void YActorWorld::UpdateCamera(float value)
{
    if (!m_viewActor) return;
    YVector position, angles;
    GetCameraTransform(position, angles);
    // Metres to render units, degrees to radians, with roll negated; value is passed on as the far
    // plane, -1 keeping the renderer's.
    position *= kRenderScale;
    angles *= kDegToRad;
    angles.z = -angles.z;
    SetCamera(position, angles, -1.0f, -1.0f, value);
}

YActor* YActorWorld::SetViewActor(YActor* actor)
{
    YActor* old = m_viewActor;
    if (old) old->m_render.m_flags &= ~YActor::RenderViewActor;
    m_viewActor = actor;
    if (actor) {
        // -1 makes its world transform be computed afresh for the camera.
        actor->m_cachedStamp = -1;
        actor->m_render.m_flags |= YActor::RenderViewActor;
    }
    UpdateCamera(-1.0f);
    return old;
}

bool YActorWorld::GetCameraTransform(YVector& position, YVector& angles)
{
    if (!m_viewActor) return false;
    m_viewActor->GetWorldTransform(position, angles);
    // The offset applies only when longer than 1 cm (squared length over 0.0001).
    if (m_cameraOffset.LengthSquared() > 0.0001f) {
        const YActor* parent = m_viewActor->GetParent();
        // On a parent that pitches to the slope, yaw follows the world transform but pitch and
        // roll come from the actor's own angles, so the camera does not tilt with the ground.
        if (parent && (parent->m_flagsA & YActor::FlagPitchToSlope)) {
            angles.y += m_cameraAngleOffset.y;
            angles.x = m_cameraAngleOffset.x + m_viewActor->m_angles.x;
            angles.z = m_cameraAngleOffset.z + m_viewActor->m_angles.z;
        } else {
            angles += m_cameraAngleOffset;
        }
        YVector offset = m_cameraOffset;
        // The offset is turned by the negated pitch and the yaw; roll is ignored.
        offset.TurnBy(YVector(-angles.x, angles.y, 0.0f));
        position += offset;
        ClipToSurface(position, true, true, true);
        // Raised 0.2 m after clipping.
        position.y += 0.2f;
    }
    return true;
}

void YActorWorld::GetCameraAngles(float* a, float* b, float* c)
{
    if (!m_scene) {
        *a = *b = *c = 0.0f;
        return;
    }
    m_scene->GetCameraAngles(a, b, c);
}

void YActorWorld::SetCamera(const YVector& position, const YVector& angles, float p1, float p2, float p3)
{
    if (!m_scene) return;
    // p1..p3: field of view, near and far plane; -1 keeps the renderer's.
    float fov, fov2, nearPlane, farPlane;
    m_scene->GetProjection(&fov, &fov2, &nearPlane, &farPlane);
    // The second field-of-view value always stays the renderer's.
    if (p1 != -1.0f) fov = p1;
    if (p2 != -1.0f) nearPlane = p2;
    if (p3 != -1.0f) farPlane = p3;
    m_scene->SetProjection(fov, fov2, nearPlane, farPlane);
    m_scene->SetCameraPosition(position.x, position.y, position.z);
    m_scene->SetCameraAngles(angles.x, angles.y, angles.z);
    m_scene->ApplyView();
}

void YActorWorld::ReloadAllModels()
{
    for (int i = 0; i <= m_topIndex; ++i)
        if (YActor* actor = GetActor(i)) actor->ReloadModel();
}

int YActorWorld::FindNearestByName(int fromIndex, const char* text)
{
    if (!text || !*text) return -1;
    YVector from, angles;
    // An unknown index leaves the start at YVector's default.
    if (YActor* actor = GetActor(fromIndex)) actor->GetWorldTransform(from, angles);
    // Distances are squared; with a map, anything beyond twice its width times height is ignored.
    // The strict test keeps the lowest slot on a tie.
    float best = HasMap() ? MapWidth() * MapHeight() * 2.0f : FLT_MAX;
    int found = -1;
    for (int i = 0; i <= m_topIndex; ++i) {
        YActor* actor = GetActor(i);
        if (!actor || !NameHolds(actor->m_name, text)) continue;
        YVector at, turn;
        actor->GetWorldTransform(at, turn);
        const float d = from.DistanceSquared(at);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

YActor* YActorWorld::FindNearestActor(YActor* from, float maxDistance, bool mustSee, const char* text)
{
    if (!from) return nullptr;
    YVector eye, eyeAngles;
    if (mustSee) from->GetWorldTransform(eye, eyeAngles);
    float best = 100000.0f;
    YActor* nearest = nullptr;
    for (int i = 0; i <= m_topIndex; ++i) {
        YActor* actor = GetActor(i);
        if (!actor || actor == from) continue;
        if (text && *text && !NameHolds(actor->m_name, text)) continue;
        // Measured flat: the candidate is lifted to the searcher's height before FastDistance.
        const YVector flat(actor->m_position.x, from->m_position.y, actor->m_position.z);
        const float d = from->m_position.FastDistance(flat);
        // The sight test runs only for a nearer candidate; maxDistance limits only when mustSee is
        // set.
        if (!(d < best)) continue;
        if (mustSee && (d > maxDistance ||
                        !from->CanSeeActorFrom(eye, eyeAngles, actor, static_cast<int>(maxDistance), 0)))
            continue;
        best = d;
        nearest = actor;
    }
    return nearest;
}

int YActorWorld::FindNextByName(int afterIndex, const char* text)
{
    // Any start below -1 searches from slot 0.
    for (int i = afterIndex < -1 ? 0 : afterIndex + 1; i <= m_topIndex; ++i) {
        YActor* actor = GetActor(i);
        if (actor && NameHolds(actor->m_name, text)) return i;
    }
    return -1;
}

int YActorWorld::CountByName(const char* text)
{
    int count = 0;
    for (int i = 0; i <= m_topIndex; ++i) {
        YActor* actor = GetActor(i);
        if (actor && NameHolds(actor->m_name, text)) ++count;
    }
    return count;
}

// Exact name without regard to case, skipping actors marked for destruction, searching round from
// the slot after start. E.g. top 4 and start 3: slots 4, 0, 1, 2, 3; an out-of-range start
// searches from 0.
int YActorWorld::FindActor(int start, const char* identifier) const
{
    const int count = m_topIndex + 1;
    if (!identifier || count <= 0) return -1;
    if (start < -1 || start >= count) start = -1;
    for (int step = 1; step <= count; ++step) {
        const int index = (start + step) % count;
        const YActor* actor = GetActor(index);
        if (actor && !actor->IsMarkedForDestruction() && actor->m_name.CompareNoCase(identifier) == 0) return index;
    }
    return -1;
}

void YActorWorld::SetTether(int follower, int leader, int distance)
{
    // Slots are not checked here; ApplyTether checks them.
    m_tetherFollower = follower;
    m_tetherLeader = leader;
    m_tetherDistance = distance;
}

void YActorWorld::ApplyTether()
{
    if (m_tetherFollower < 0 || m_tetherLeader < 0) return;
    YActor* follower = GetActor(m_tetherFollower);
    YActor* leader = GetActor(m_tetherLeader);
    if (!follower || !leader) {
        m_tetherFollower = m_tetherLeader = -1;
        return;
    }
    // Puts the follower the tether distance behind the leader along the follower's own facing,
    // e.g. 5 m back for distance 5.
    follower->m_position = leader->m_position - follower->m_angles.FromAngles() * static_cast<float>(m_tetherDistance);
}

void YActorWorld::Refresh()
{
    // Purging first keeps the tether and camera off marked actors; the tether moves the follower
    // before the camera reads positions.
    PurgeDestroyed();
    ApplyTether();
    UpdateCamera(-1.0f);
}

void YActorWorld::OnEvent(int) {}

void YActorWorld::RecomputeTopIndex()
{
    // Starts at the lower of the top index and the last slot and walks down past nulls; -1 when
    // none are held.
    int top = m_topIndex < m_actors.GetSize() ? m_topIndex : static_cast<int>(m_actors.GetSize()) - 1;
    while (top >= 0 && !m_actors[top]) --top;
    m_topIndex = top;
}
