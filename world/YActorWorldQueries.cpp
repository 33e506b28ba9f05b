// The world's questions about ground, water, grid cells, sight lines and
// free places, the actors' registration in the renderer's actor grid and the
// parent transforms: metres here, render units (x 16) at the renderer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets3d/YSMHandle.h"
#include "assets3d/YSMObject.h"
#include "assets3d/YTexLock.h"
#include "foundation/YUtility.h"
#include "platform/win32.h"
#include "renderer/YParser.h"
#include "world/YActor.h"
#include "world/YActorWorld.h"

namespace {
// Where the actor stands this frame, its parents' models counted.
YVector PlaceOf(YActor* actor)
{
    // Only the position is returned; the angles the actor fills in alongside it are dropped.
    YVector position, angles;
    actor->GetWorldTransform(position, angles);
    return position;
}

// Ring growth follows from the turn. The first ring at 32 m tries yaw 0, 22, …, 352 (17
// candidates). The wrap to 14 (below 22) moves to 64 m, whose ring runs 14 to 344 and wraps to 6.
// Each ring therefore starts at a different angle.
const float kPlaceStep = 32.0f;   // spiral ring step, metres
const float kPlaceTurn = 22.0f;   // spiral turn, degrees
const float kPlaceClear = 5.0f;   // free radius around a placement, metres
// The size of the stack buffer that IsLocationClear hands to CollectActorsNear, which is also
// passed as its capacity.
const int kNearCapacity = 512;    // render records collected around a point
}  // namespace

bool YActorWorld::HasMap() const
{
    // The terrain, water, cell-item and placement queries check this before touching the map, so
    // without a map they read 0, dry, or clear.
    return m_scene && m_scene->GetSessionMode() == 2;
}

// The value is used unscaled and treated as metres by GridX, MapWidth and the rest, while heights
// and positions go through kRenderScale. It is 0 without a renderer.
float YActorWorld::CellSize() const
{
    return m_scene ? m_scene->GetCellSize() : 0.0f;
}

// For example, a grid 64 cells wide with a cell size of 4 gives 256 m.
float YActorWorld::MapWidth() const
{
    return HasMap() ? static_cast<float>(m_scene->GetGridWidth()) * CellSize() : 0.0f;
}

float YActorWorld::MapHeight() const
{
    return HasMap() ? static_cast<float>(m_scene->GetGridHeight()) * CellSize() : 0.0f;
}

float YActorWorld::TerrainHeightUnder(YActor* actor)
{
    return actor ? TerrainHeightAtPoint(PlaceOf(actor)) : 0.0f;
}

float YActorWorld::TerrainHeightAtPoint(const YVector& point) { return TerrainHeightAt(point.x, point.z); }

float YActorWorld::TerrainHeightAt(float x, float z)
{
    // The bounds are inclusive. Writing the test as a negation also sends a NaN coordinate to 0.
    // For example, x = 10 m asks the renderer at 160 units, and a reply of 320 units comes back as
    // 20 m.
    if (!HasMap() || !(x >= 0.0f && x <= MapWidth() && z >= 0.0f && z <= MapHeight())) return 0.0f;
    return m_scene->GetGroundHeight(x * kRenderScale, z * kRenderScale) * kMetresPerUnit;
}

float YActorWorld::GroundHeightUnder(YActor* actor)
{
    return actor ? GroundHeightAtPoint(PlaceOf(actor)) : 0.0f;
}

float YActorWorld::GroundHeightAtPoint(const YVector& point) { return GroundHeightAt(point.x, point.z); }

float YActorWorld::GroundHeightAt(float x, float z)
{
    if (!HasMap() || !(x >= 0.0f && x <= MapWidth() && z >= 0.0f && z <= MapHeight())) return 0.0f;
    // This is the same bounds check and scaling as TerrainHeightAt, but using the renderer's
    // surface height, converted to float before scaling.
    return static_cast<float>(m_scene->GetSurfaceHeight(x * kRenderScale, z * kRenderScale)) * kMetresPerUnit;
}

void YActorWorld::SampleUnder(YActor* actor, GroundSample& sample)
{
    // An actor carried by a parent gets an all-zero sample, the same as an off-map point.
    if (!actor || actor->GetParent()) {
        memset(&sample, 0, sizeof sample);
        return;
    }
    SampleAtPoint(PlaceOf(actor), sample);
}

void YActorWorld::SampleAtPoint(const YVector& point, GroundSample& sample) { TerrainSample(point.x, point.z, sample); }

void YActorWorld::TerrainSample(float x, float z, GroundSample& sample)
{
    // Cleared first, so no map or an off-map point yields all zeros, including the six renderer
    // fields.
    memset(&sample, 0, sizeof sample);
    if (!HasMap() || !(x >= 0.0f && x <= MapWidth() && z >= 0.0f && z <= MapHeight())) return;
    // The renderer writes the whole record starting at `ground`, so GroundSample's layout must
    // match it. Only the first two fields are converted to metres; the other six stay in the
    // renderer's own units.
    m_scene->GetGroundInfo(x * kRenderScale, z * kRenderScale, &sample.ground);
    sample.ground *= kMetresPerUnit;
    sample.water *= kMetresPerUnit;
}

int YActorWorld::GridX(const YVector& point)
{
    const float cell = CellSize();
    // Needs only a renderer, not map mode. Returns 0 when the cell size is zero, so there is never
    // a division by zero.
    return cell > 0.0f ? ClampToInt(double(point.x) / cell) : 0;
}

int YActorWorld::GridZ(const YVector& point)
{
    const float cell = CellSize();
    return cell > 0.0f ? ClampToInt(double(point.z) / cell) : 0;
}

int YActorWorld::GridXOf(YActor* actor) { return actor ? GridX(PlaceOf(actor)) : 0; }

int YActorWorld::GridZOf(YActor* actor) { return actor ? GridZ(PlaceOf(actor)) : 0; }

int YActorWorld::CellIndex(int column, int row)
{
    // Row-major with no bounds check. With width 64, column 3 and row 2 give 131. A column outside
    // 0..width-1 lands in a neighbouring row.
    return m_scene ? static_cast<int>(m_scene->GetGridWidth()) * row + column : 0;
}

int YActorWorld::CellIndexAt(const YVector& point) { return CellIndex(GridX(point), GridZ(point)); }

int YActorWorld::CellIndexOf(YActor* actor) { return CellIndex(GridXOf(actor), GridZOf(actor)); }

bool YActorWorld::IsWaterNear(const YVector& position, float radius)
{
    if (!HasMap()) return false;
    const float cell = CellSize();
    // Infinite or NaN positions and a negative or NaN radius are rejected before anything is
    // converted to int.
    if (!(cell > 0.0f) || !std::isfinite(position.x) || !std::isfinite(position.z) || !(radius >= 0.0f)) return false;
    // Only cells 1..width (1..height) sample inside the map: the rest read
    // dry, so the search keeps to them.
    const double n = std::floor(double(radius) / cell);
    const double column = std::trunc(double(position.x) / cell), row = std::trunc(double(position.z) / cell);
    const int firstColumn = int(std::max(column - n, 1.0)), lastColumn = int(std::min(column + n, double(m_scene->GetGridWidth())));
    const int firstRow = int(std::max(row - n, 1.0)), lastRow = int(std::min(row + n, double(m_scene->GetGridHeight())));
    for (int c = firstColumn; c <= lastColumn; ++c) {
        for (int r = firstRow; r <= lastRow; ++r) {
            GroundSample sample;
            // Loop index c samples x = (c - 0.5) * cell; with cell 4, c = 4 samples 14 m.
            TerrainSample(c * cell - cell * 0.5f, r * cell - cell * 0.5f, sample);
            // A cell counts as wet when its water stands more than 0.0001 m above the ground. The
            // first wet cell ends the search.
            if (sample.water - sample.ground > 0.0001) return true;
        }
    }
    return false;
}

bool YActorWorld::IsWaterNearActor(YActor* actor, float radius)
{
    return actor && IsWaterNear(PlaceOf(actor), radius);
}

int YActorWorld::SurfaceAttributeUnder(YActor* actor, const char* name, char* buffer, int size)
{
    return actor ? SurfaceAttributeAtPoint(PlaceOf(actor), name, buffer, size) : 0;
}

int YActorWorld::SurfaceAttributeAtPoint(const YVector& point, const char* name, char* buffer, int size)
{
    return SurfaceAttributeAt(point.x, point.z, name, buffer, size);
}

int YActorWorld::SurfaceAttributeAt(float x, float z, const char* name, char* buffer, int size)
{
    if (!HasMap()) return 0;
    // A negative item reads as no texture: TextureAttributeAt returns 0 for it.
    const int16_t item = m_scene->PickCellItem(x * kRenderScale, z * kRenderScale);
    // The hit test receives z as u and x as v, both in render units.
    return TextureAttributeAt(item, z * kRenderScale, x * kRenderScale, name, buffer, size);
}

namespace {
// The first region (hit by the last test, when asked) with the attribute:
// its text copied into the buffer, and its length.
int CopyRegionAttribute(YTexRegionList* texture, bool hitOnly, const char* name, char* buffer, int size)
{
    // Returns the full length even when the copy was cut short, so the caller can compare it with
    // size. For example, a 10-character value with size 4 copies 3 characters plus the NUL and
    // returns 10.
    if (!texture || !name || !buffer || size <= 0) return 0;
    for (int16_t i = 0; i < texture->GetNumRegions(); ++i) {
        YTexRegion* region = texture->GetRegion(i);
        // Regions are taken in their list order, and the first one carrying the tag wins.
        if (!region || (hitOnly && !region->GetHit()) || region->FindTag(name) < 0) continue;
        const YString value = region->GetTagValueByName(name, "");
        const int length = value.GetLength();
        const int copied = length < size ? length : size - 1;
        memcpy(buffer, static_cast<const char*>(value), static_cast<size_t>(copied));
        buffer[copied] = '\0';
        return length;
    }
    return 0;
}
}  // namespace

int YActorWorld::TextureAttribute(int16_t texture, const char* name, char* buffer, int size)
{
    if (!m_scene || texture < 0) return 0;
    // No hit test is made here, so any region of the texture holding the tag can answer.
    return CopyRegionAttribute(m_scene->GetTexture(texture), false, name, buffer, size);
}

int YActorWorld::TextureAttributeAt(int16_t texture, float u, float v, const char* name, char* buffer, int size)
{
    if (!m_scene || texture < 0) return 0;
    YTexRegionList* object = m_scene->GetTexture(texture);
    // The copy that follows takes only regions that report a hit, so the test must run first. A
    // miss returns 0.
    if (!object || !object->HitTestRegions(u, v)) return 0;
    return CopyRegionAttribute(object, true, name, buffer, size);
}

bool YActorWorld::FindPlacement(YActor* actor, YVector* position, float maxDistance)
{
    if (!position && !actor) return false;
    // An explicit position wins, and the result is written there instead of into the actor. The
    // actor then only supplies the wade depth. Without an actor the wade depth is 0.
    const YVector start = position ? *position : actor->m_position;
    const float wade = actor ? actor->m_wadeDepth : 0.0f;
    auto shallow = [&](const YVector& at) {
        GroundSample sample;
        SampleAtPoint(at, sample);
        // Shallow means water no deeper than twice the wade depth; a wade depth of 0.5 allows 1 m.
        // With a wade depth of 0 only dry ground passes. Off-map points sample as zeros and count
        // as shallow.
        return sample.water - sample.ground <= 2.0 * wade;
    };
    // The spiral keeps going while the ring radius is below half the geometric mean of the map's
    // sides. A 512 × 512 m map gives 65536, so rings run 32..224 m. Without a map the limit is 0,
    // the loop never runs, and the result is false.
    const float limit = MapWidth() * MapHeight() * 0.25f;
    float yaw = 0.0f, length = kPlaceStep;
    // Every candidate is looked at once: the spiral always turns on.
    while (length * length < limit) {
        // Only x and z move: the step comes from the yaw alone, and y is reset to the start's
        // height.
        YVector candidate = start + YVector(0.0f, yaw, 0.0f).FromAngles() * length;
        candidate.y = start.y;
        if (shallow(candidate)) {
            YVector step = candidate - start;
            // Walks back toward the start by halving steps, moving only while the nearer point is
            // still shallow. The result lies near the shallow edge closest to the start. A 32 m
            // step tests at 16, 8, 4, 2 and 1 m, then stops.
            while (step.LengthSquared() > 1.0f) {
                step *= 0.5f;
                const YVector nearer = candidate - step;
                if (shallow(nearer)) candidate = nearer;
            }
            // A maxDistance of 0 or less sets no limit.
            const bool nearEnough = maxDistance <= 0.0f || candidate.DistanceSquared(start) <= maxDistance * maxDistance;
            // A refined point that is too far away or crowded is dropped, and the spiral turns on.
            if (nearEnough && IsLocationClear(candidate, kPlaceClear)) {
                if (position) *position = candidate;
                else actor->m_position = candidate;
                return true;
            }
        }
        yaw += kPlaceTurn;
        if (yaw >= 360.0f) yaw -= 360.0f;
        if (yaw < kPlaceTurn) length += kPlaceStep;
    }
    return false;
}

int YActorWorld::LineTrace(YActor* ignore, YVector& from, const YVector& to, float lengthA, float lengthB, DWORD flags,
                           bool skipTarget)
{
    // GetTickCount differences are unsigned, so the elapsed time stays correct across a counter
    // wrap. The total and the count feed the trace statistics.
    const DWORD started = GetTickCount();
    YActor* target = ignore && skipTarget ? ignore->m_target : nullptr;
    // Only the traceable bit of the ignored actor and the target bit of its target are changed.
    // Their earlier states are saved here so that just those bits are put back, and the other
    // flags are kept.
    const DWORD ignoreFlags = ignore ? ignore->m_render.m_flags : 0;
    const DWORD targetFlags = target ? target->m_render.m_flags : 0;
    if (ignore) ignore->m_render.m_flags &= ~YActor::RenderTraceable;
    if (target) target->m_render.m_flags |= YActor::RenderTarget;
    if (HasMap()) {
        // The start comes into the inner band along the line; a line running
        // along the border only has that coordinate clamped.
        const float cell = CellSize();
        // Pointers to members let one routine clip along x (moving z) and then along z (moving x).
        // Only the start is moved, and the caller sees the change.
        auto clip = [&](float YVector::*along, float YVector::*other, float extent) {
            // For example, with cell 4 and a width of 256 the band is 8..248. A start at x = 2
            // heading to x = 102 moves to x = 8, and z moves 6/100 of its run.
            const float low = 2.0f * cell, high = extent - 2.0f * cell;
            const float value = from.*along;
            if (value >= low && value <= high) return;
            const float edge = value < low ? low : high;
            const float run = to.*along - value;
            if (run != 0.0f) from.*other += (to.*other - from.*other) * (edge - value) / run;
            from.*along = edge;
        };
        clip(&YVector::x, &YVector::z, MapWidth());
        clip(&YVector::z, &YVector::x, MapHeight());
    }
    // Without a renderer the line counts as clear.
    int clear = 1;
    if (m_scene) {
        // Both ends and both lengths go to the renderer in render units.
        const float start[3] = {from.x * kRenderScale, from.y * kRenderScale, from.z * kRenderScale};
        const float end[3] = {to.x * kRenderScale, to.y * kRenderScale, to.z * kRenderScale};
        clear = m_scene->TraceWorld(start, end, lengthA * kRenderScale, lengthB * kRenderScale, flags);
    }
    m_traceMilliseconds += GetTickCount() - started;
    ++m_traceCount;
    if (ignore) ignore->m_render.m_flags = (ignore->m_render.m_flags & ~YActor::RenderTraceable) |
                                          (ignoreFlags & YActor::RenderTraceable);
    if (target) target->m_render.m_flags = (target->m_render.m_flags & ~YActor::RenderTarget) |
                                          (targetFlags & YActor::RenderTarget);
    return clear;
}

bool YActorWorld::IsLocationClear(const YVector& position, float radius)
{
    if (!HasMap()) return true;
    const float cell = CellSize();
    // The reach in whole cells, truncated: radius 5 with cell 4 gives n = 1, a 3 × 3 block.
    const int n = static_cast<int>(radius / cell);
    const float r2 = radius * radius;
    const int column = GridX(position), row = GridZ(position);
    const int width = static_cast<int>(m_scene->GetGridWidth()), height = static_cast<int>(m_scene->GetGridHeight());
    // Actors and placed objects registered around the point.
    if (column >= 0 && row >= 0 && column <= 255 && row <= 255 && n <= 255) {
        // CollectActorsNear takes byte coordinates, so registered actors are only checked when
        // column, row and n all fit in 0..255. Past that, only cell items are checked.
        DWORD_PTR records[kNearCapacity];
        const int found = m_scene->CollectActorsNear(static_cast<uint8_t>(column), static_cast<uint8_t>(row),
                                                     static_cast<uint8_t>(n), records, kNearCapacity, 0);
        for (int i = 0; i < found; ++i) {
            const YRenderInstance* record = reinterpret_cast<const YRenderInstance*>(records[i]);
            // Records with no owner, model or elements are passed over.
            if (!record || !(record->m_owner || record->m_model || record->m_elementCount)) continue;
            const YVector at(record->m_position[0] * kMetresPerUnit, record->m_position[1] * kMetresPerUnit,
                             record->m_position[2] * kMetresPerUnit);
            // Records are measured in three dimensions but cell items (below) only in x-z. A point
            // exactly at the radius is still clear.
            if (at.DistanceSquared(position) < r2) return false;
        }
    }
    // The items standing in the cells.
    for (int r = row - n; r <= row + n; ++r) {
        for (int c = column - n; c <= column + n; ++c) {
            // Cells off the grid are skipped, so a block at the map edge is only partly searched.
            if (c < 0 || r < 0 || c >= width || r >= height) continue;
            const DWORD index = static_cast<DWORD>(CellIndex(c, r));
            const int items = m_scene->GetCellItemCount(index);
            for (int i = 0; i < items; ++i) {
                float x = 0.0f, z = 0.0f;
                m_scene->GetCellItemPosition(index, static_cast<DWORD>(i), &x, &z);
                const float dx = x * kMetresPerUnit - position.x, dz = z * kMetresPerUnit - position.z;
                if (dx * dx + dz * dz < r2) return false;
            }
        }
    }
    return true;
}

YTraceResult* YActorWorld::GetTraceHit()
{
    return m_scene ? m_scene->GetTraceResult() : nullptr;
}

void YActorWorld::ClipActorToSurface(YActor* actor)
{
    // Actors carried by a parent are left alone.
    if (!actor || actor->GetParent()) return;
    ClipToSurface(actor->m_position, (actor->m_flagsB & YActor::FlagFlying) != 0,
                  (actor->m_flagsA & YActor::FlagClipToGround) != 0, (actor->m_flagsA & YActor::FlagClipToWater) != 0);
}

void YActorWorld::ClipToSurface(YVector& position, bool flying, bool clipGround, bool clipWater)
{
    GroundSample sample;
    TerrainSample(position.x, position.z, sample);
    // A water sheet under the ground (a shore cell) is no surface to stand on.
    const float ground = static_cast<float>(sample.ground);
    const float water = static_cast<float>(sample.water > sample.ground ? sample.water : sample.ground);
    // Water clipping takes precedence over ground clipping. A flying position is only raised when
    // it is below the surface; otherwise it snaps to the surface either way. For example, flying
    // at y = 3 over water at 1 stays, while y = 0.5 rises to 1.
    if (clipWater && (!flying || position.y < water)) {
        position.y = water;
        return;
    }
    if (clipGround && (!flying || position.y < ground)) position.y = ground;
}

void YActorWorld::BuildParentMatrix(YActor* actor, YMatrix* matrix)
{
    if (!actor || !matrix) return;
    YActor* chain[32];
    int count = 0;
    // Collects at most 32 links. In a longer chain the 32nd link acts as the root.
    for (YActor* link = actor; link && count < 32; link = link->GetParent()) chain[count++] = link;
    YActor* root = chain[count - 1];
    // The root's render instance is rebuilt even when the actor has no parent and there is no
    // renderer. In that case the matrix itself is untouched.
    root->BuildRenderInstance();
    if (count < 2 || !m_scene) return;
    m_scene->ComposeItemMatrix(nullptr, &root->m_render, matrix, 1);
    for (int i = count - 1; i > 0; --i) {
        YRenderInstance& next = chain[i - 1]->m_render;
        float position[3], angles[3];
        memcpy(position, next.m_position, sizeof position);
        memcpy(angles, next.m_angles, sizeof angles);
        // Each child's own position and angles are zeroed only for the call and restored
        // afterwards. Each step therefore adds what the parent's item gives, without the child's
        // own placement.
        memset(next.m_position, 0, sizeof position);
        memset(next.m_angles, 0, sizeof angles);
        m_scene->ComposeItemMatrix(&chain[i]->m_render, &next, matrix, 1);
        memcpy(next.m_position, position, sizeof position);
        memcpy(next.m_angles, angles, sizeof angles);
    }
}

YMatrix YActorWorld::ParentMatrix(YActor* actor, const YMatrix* matrix)
{
    YMatrix m;
    // A given matrix is copied as it is; otherwise the chain is composed starting from identity.
    if (matrix) return *matrix;
    MakeIdentityMatrix(&m);
    BuildParentMatrix(actor, &m);
    return m;
}

void YActorWorld::TransformPosition(YActor* actor, YVector& position, const YMatrix* matrix)
{
    // Without a renderer there is no model transform: the position stays.
    if (!actor || !m_scene) return;
    // The incoming position is ignored and overwritten with the matrix's translation row,
    // converted to metres. Without a model instance, only the parent chain's translation is used.
    YMatrix m = ParentMatrix(actor, matrix);
    if (actor->GetModelInstance()) {
        YRenderInstance blank;
        m_scene->ComposeItemMatrix(&actor->m_render, &blank, &m, 1);
    }
    position = YVector(m.m[3][0], m.m[3][1], m.m[3][2]) * kMetresPerUnit;
}

void YActorWorld::TransformAngles(YActor* actor, YVector& angles, const YMatrix* matrix)
{
    YSMHandle* model = actor ? actor->GetModelInstance() : nullptr;
    if (!model || !model->m_model || !m_scene) return;
    YMatrix m = ParentMatrix(actor, matrix);
    const int16_t frame = model->GetFrame();
    const YSMPose* pose = model->GetGroupBounds(model->GetActiveGroup(), static_cast<uint16_t>(frame));
    // A negative frame or a missing pose leaves the angles unchanged.
    if (frame < 0 || !pose) return;
    YVector first(pose->v[0], pose->v[1], pose->v[2]), second(pose->v[3], pose->v[4], pose->v[5]);
    first *= m;
    second *= m;
    YVector direction = second - first;
    if (!(direction.LengthSquared() > 0.0f)) return;
    direction.Normalize();
    // The direction between the pose's two points, after transformation, is added to the angles
    // rather than replacing them. A zero-length direction is skipped above.
    angles += direction.ToAngles();
}

void YActorWorld::PlaceActor(YActor* actor, const YVector* position)
{
    // An actor already in the grid is not moved, even when a position is given.
    if (!actor || actor->m_inGrid) return;
    if (position) actor->m_position = *position;
    bool listed = true;
    if (m_scene && m_useGrid)
        listed = m_scene->AddActorAt(actor, 3, actor->m_position.x * kRenderScale,
                                     actor->m_position.z * kRenderScale) != 0;
    // Recorded so that the next MoveActor or UnplaceActor looks for it here. With no renderer or
    // grid, m_inGrid is still set, and UnplaceActor then clears it without asking the renderer.
    actor->m_previousPosition = actor->m_position;
    // A place the grid refused (off the map) registers nothing to take back.
    actor->m_inGrid = listed ? 1 : 0;
}

bool YActorWorld::UnplaceByIdentity(YActor* actor)
{
    if (!HasMap()) return false;
    const int width = static_cast<int>(m_scene->GetGridWidth()), height = static_cast<int>(m_scene->GetGridHeight());
    bool removed = false;
    // Every cell is tried, up to 16 copies per cell. Coordinates stop at 32768 so the int16 casts
    // cannot wrap. The cost is width × height renderer calls.
    for (int r = 0; r < height && r < 32768; ++r)
        for (int c = 0; c < width && c < 32768; ++c)
            for (int copies = 0; copies < 16 && m_scene->RemoveActorFromCell(actor, static_cast<int16_t>(c),
                                                                              static_cast<int16_t>(r));
                 ++copies)
                removed = true;
    return removed;
}

bool YActorWorld::UnplaceActor(YActor* actor)
{
    if (!actor) return true;
    // An actor that is not registered reports success only when there is no renderer.
    if (!actor->m_inGrid) return !m_scene;
    if (!m_scene || !m_useGrid) {
        actor->m_inGrid = 0;
        return true;
    }
    const float* render = actor->m_render.m_position;
    const YVector& previous = actor->m_previousPosition;
    // Tried in order: the current position, the render instance's position (already in render
    // units, so not scaled), then the previous position. The first success stops the search.
    bool removed = m_scene->RemoveActorAt(actor, actor->m_position.x * kRenderScale, actor->m_position.z * kRenderScale) ||
                   m_scene->RemoveActorAt(actor, render[0], render[2]) ||
                   m_scene->RemoveActorAt(actor, previous.x * kRenderScale, previous.z * kRenderScale);
    // Not where it was thought to be: looked for in every cell, so that the
    // grid never keeps an actor the world lets go.
    if (!removed) removed = UnplaceByIdentity(actor);
    // When every attempt fails, the actor stays marked as registered and false is returned.
    if (removed) actor->m_inGrid = 0;
    return removed;
}

void YActorWorld::MoveActor(YActor* actor, const YVector& newPosition)
{
    if (!m_scene || !actor) return;
    const YVector previous = actor->m_previousPosition;
    // Moves of 0.01 m or less do nothing, not even update the previous position. For example,
    // 0.005 m squares to 0.000025.
    if (!((newPosition - previous).LengthSquared() > 0.0001f)) return;
    // The callback is skipped while the previous position is within 0.1 (squared) of the origin or
    // of (16, 0, 16). It runs before the grid is touched, even when the grid then refuses the
    // move.
    if (m_moveCallback && previous.LengthSquared() > 0.1f && previous.DistanceSquared(YVector(16.0f, 0.0f, 16.0f)) > 0.1f)
        m_moveCallback(actor, newPosition, previous);
    // Only the previous position is recorded. MoveActor writes m_position only to undo a refused
    // move.
    if (!actor->m_inGrid || !m_useGrid) {
        actor->m_previousPosition = newPosition;
        return;
    }
    const double fromX = previous.x * kRenderScale, fromZ = previous.z * kRenderScale;
    const double toX = newPosition.x * kRenderScale, toZ = newPosition.z * kRenderScale;
    if (m_scene->MoveActorTo(actor, fromX, fromZ, toX, toZ)) {
        actor->m_previousPosition = newPosition;
    } else if (m_scene->RemoveActorAt(actor, fromX, fromZ)) {
        // Where it was, and the new cell refused: it stays.
        m_scene->AddActorAt(actor, 3, fromX, fromZ);
        // Reverted to where the grid holds it, and the previous position is left unchanged.
        actor->m_position = previous;
    } else {
        // The grid lost track of it (moved behind the world's back): found
        // wherever it is listed and listed where it goes, or every later
        // move out of a cell that does not hold it would be refused.
        UnplaceByIdentity(actor);
        // Relisted in the new cell whether or not the search found it anywhere.
        m_scene->AddActorAt(actor, 3, toX, toZ);
        actor->m_previousPosition = newPosition;
    }
}

void YActorWorld::UpdateActorCell(YActor* actor)
{
    if (!actor || !actor->m_inGrid || !m_useGrid || !m_scene) return;
    const YVector& previous = actor->m_previousPosition;
    // The result is not checked: the previous position follows the current one whether or not the
    // grid moved the actor.
    m_scene->MoveActorTo(actor, previous.x * kRenderScale, previous.z * kRenderScale,
                         actor->m_position.x * kRenderScale, actor->m_position.z * kRenderScale);
    actor->m_previousPosition = actor->m_position;
}
