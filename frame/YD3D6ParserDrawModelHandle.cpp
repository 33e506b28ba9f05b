// Model and primitive drawing: a render record and the records hanging
// from it become opaque records, depth-keyed records, transformed vertices
// and shadow casters of the frame lists.  No device call is made here.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/YUtility.h"
#include "assets3d/YD3D6Lock.h"
#include "assets3d/YSMDecal.h"
#include "assets3d/YSMHandle.h"
#include "assets3d/YSMObject.h"
#include "foundation/YFastMath.h"
#include "renderer/YD3D6Parser.h"
#include "world/YRenderInstance.h"

namespace {
// Turns one render record, and through recursion the records hanging from it, into entries of the
// frame's lists. DrawModelHandle dispatches by kind. DrawPrimitiveSet writes quads, billboards,
// lines or mesh triangles. DrawModelRecord picks a key frame and blend target, poses the model's
// vertices into one transformed block, then queues opaque group records, centroid-keyed
// translucent triangles, a shell, decals and a shadow caster. Each level writes its world matrix
// and rotation into m_levelMatrix/m_levelRotation at its level index, and children are drawn one
// level deeper from those. Every Add* helper advances a per-frame counter and returns null or -1
// once its list is full, and callers stop that part of the work there.
const float kQuadUV[4][2] = {{0.005f, 0.005f}, {0.005f, 0.995f}, {0.995f, 0.005f}, {0.995f, 0.995f}};
// The corners of a quad before turning, in the order of kQuadUV.
const float kQuadCorner[4][2] = {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}};

// out := first, then second (row vectors).
void Then(YMatrix* out, const YMatrix& first, const YMatrix& second)
{
    // The arguments go to the library in swapped order to give the first-then-second meaning
    // above, so chains such as Then(out, *out, step) read as steps applied left to right.
    MatrixMultiplyAffineOut(out, &second, &first);
}

// Transforms a point as a row vector, adding the translation row m[3]; with m a translation by
// (5,0,0), p = (1,2,3) gives (6,2,3).
void Point(const YMatrix& m, const float* p, float* out)
{
    for (int c = 0; c < 3; ++c) out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
}

// Like Point but without the translation row, for normals and corner offsets; the result is not
// renormalised, which is why the callers keep a separate rotation without scale for this.
void Direction(const YMatrix& m, const float* p, float* out)
{
    for (int c = 0; c < 3; ++c) out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c];
}

// z, then x, then y.
void Turn(YMatrix* out, float z, float x, float y)
{
    // part is scratch reused for each single-axis turn; the order z, x, y matters because turns do
    // not commute.
    YMatrix part;
    MatrixRotationZ(out, z);
    Then(out, *out, *MatrixRotationX(&part, x));
    Then(out, *out, *MatrixRotationY(&part, y));
}

// Tag space to model space: the inverse of the pose that brings the
// tag's first point to the origin and its edge onto the axes.
void TagPlacement(const YSMPose& pose, YMatrix* matrix, YMatrix* rotation)
{
    // The tag's angles sit in v[6..8] and its position in v[0..2]; the turn is also returned alone
    // so child rotations and normals can follow the tag without its translation.
    Turn(rotation, pose.v[8], -pose.v[6], pose.v[7]);
    YMatrix part;
    // The negated tag position is applied after the turn, so the matrix is the turn followed by
    // the move.
    Then(matrix, *rotation, *MatrixTranslationOut(&part, -pose.v[0], -pose.v[1], -pose.v[2]));
}

// A group pose of a frame moved towards the next frame by t.
bool FramePose(const YSMFrame* frame, const YSMFrame* next, float t, int16_t group, YSMPose* out)
{
    // A null frame or a group index outside the frame's poses fails. If next lacks the group, the
    // unblended pose stands. All ten values blend linearly, angles included: v[7] = 10 and next 20
    // at t = 0.25 gives 12.5.
    if (!frame || group < 0 || size_t(group) >= frame->poses.size()) return false;
    *out = frame->poses[size_t(group)];
    if (next && size_t(group) < next->poses.size())
        for (int i = 0; i < 10; ++i) out->v[i] += (next->poses[size_t(group)].v[i] - out->v[i]) * t;
    return true;
}

// The turn that lays the camera's own axes into the world: the inverse
// (transpose) of the view's turn, so a quad in its x-y plane faces the eye.
void CameraFacing(YMatrix* out, const float* angles)
{
    // The view turn is built with the first and third angles negated, and its 3x3 part is
    // transposed into an identity so the result carries no translation.
    YMatrix view;
    MatrixRotationEuler1(&view, -angles[0], angles[1], -angles[2]);
    MakeIdentityMatrix(out);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out->m[r][c] = view.m[c][r];
}

// Both texture coordinate sets get the same u and v.
void SetVertex(YAlphaVertex& v, const float* p, const float* n, uint32_t colour, float u, float w)
{
    v.x = p[0], v.y = p[1], v.z = p[2];
    v.nx = n[0], v.ny = n[1], v.nz = n[2];
    v.diffuse = colour;
    v.u0 = v.u1 = u;
    v.v0 = v.v1 = w;
}
}  // namespace

// Scale first, then the turn, then the move. The angles are reordered into z = -angles[2], x =
// angles[0], y = -angles[1]. rotation excludes scale and position so it can carry normals. Scale
// 2, no angles and position (10,0,0) send model point (1,0,0) to (12,0,0).
void YD3D6Parser::RecordPlacement(const float* position, const float* angles, float scale, YMatrix* matrix,
                                  YMatrix* rotation)
{
    Turn(rotation, -angles[2], angles[0], -angles[1]);
    YMatrix part;
    MatrixScalingOut(matrix, scale, scale, scale);
    Then(matrix, *matrix, *rotation);
    Then(matrix, *matrix, *MatrixTranslationOut(&part, position[0], position[1], position[2]));
}

bool YD3D6Parser::SelectModelFrame(const YSMHandle& handle, bool interpolate, FrameChoice* out)
{
    *out = FrameChoice();
    const YSMObject* model = handle.m_model;
    if (!model) return false;
    // A playing animation's key frame (and the next one to blend towards),
    // else the fixed frame.  A model without animations always shows its
    // fixed frame.
    int32_t current = handle.m_currentFrame;
    // -1 means no frame to blend towards; t stays 0 unless an interpolated next key is found.
    int32_t next = -1;
    float t = 0.0f;
    if (handle.IsAnimated() && !model->m_anims.empty()) {
        const int16_t anim = handle.m_currentAnim;
        // An animation index that fits neither the model's animations nor the handle's states
        // fails the whole choice rather than falling back to the fixed frame.
        if (anim < 0 || size_t(anim) >= model->m_anims.size() || size_t(anim) >= handle.m_animStates.size()) return false;
        const YSMAnim& a = *model->m_anims[size_t(anim)];
        const YSMAnimHandle& state = handle.m_animStates[size_t(anim)];
        // The shorter of the two arrays bounds the key, so both keyFrames and keyDurations can be
        // indexed with it.
        const size_t keys = std::min(a.keyFrames.size(), a.keyDurations.size());
        if (state.key >= keys) return false;
        current = a.keyFrames[state.key];
        if (interpolate) {
            size_t following = size_t(state.key) + 1;
            // Past the last key a looping animation wraps to key 0, while others get following =
            // keys, so no next frame and the last key shows unblended. With 4 keys at key 3 and
            // looping, the blend target is keyFrames[0].
            if (following >= keys) following = (state.playFlags & YSMHandle::kPlayLoop) ? 0 : keys;
            if (following < keys) {
                next = a.keyFrames[following];
                // The loaders refuse durations of 0 or less.
                const float duration = a.keyDurations[state.key];
                // t is not clamped here: keyTime 0.05 of a 0.2 duration gives 0.25.
                t = duration > 0.0f ? state.keyTime / duration : 0.0f;
            }
        }
    }
    // The frame index, from the animation or the fixed frame, is checked against the model's
    // frames before use.
    if (current < 0 || size_t(current) >= model->m_frames.size()) return false;
    out->frame = model->m_frames[size_t(current)].get();
    out->next = next >= 0 && size_t(next) < model->m_frames.size() ? model->m_frames[size_t(next)].get() : nullptr;
    out->blend = out->next ? t : 0.0f;
    return out->frame != nullptr;
}

namespace {
// The pivot of a handle turning about one of its groups: the matrix that
// brings the group's tag to the origin, and the scale it adds.
bool Pivot(const YSMHandle& handle, const YD3D6Parser::FrameChoice& pose, YMatrix* front, YMatrix* frontRotation,
           float* scale)
{
    // The outputs are reset before any test, so a caller that ignores the return value still gets
    // identity matrices and scale 1 when there is no pivot.
    MakeIdentityMatrix(front);
    MakeIdentityMatrix(frontRotation);
    *scale = 1.0f;
    YSMPose pivot;
    // m_activeGroup of -1, or a group the frame has no pose for, means the handle turns about its
    // own origin.
    if (handle.m_activeGroup == -1 || !FramePose(pose.frame, pose.next, pose.blend, handle.m_activeGroup, &pivot))
        return false;
    YMatrix part;
    // front is the move to the tag position, then the turn with the tag's angles negated and
    // applied in y, x, z order, the reverse of TagPlacement's z, x, y.
    MatrixTranslationOut(front, pivot.v[0], pivot.v[1], pivot.v[2]);
    Turn(frontRotation, 0.0f, 0.0f, -pivot.v[7]);
    Then(frontRotation, *frontRotation, *MatrixRotationX(&part, pivot.v[6]));
    Then(frontRotation, *frontRotation, *MatrixRotationZ(&part, -pivot.v[8]));
    Then(front, *front, *frontRotation);
    // A tag scale of 0 or a non-finite one falls back to 1 so the division below stays finite.
    const float tagScale = pivot.v[9] != 0.0f && std::isfinite(pivot.v[9]) ? pivot.v[9] : 1.0f;
    *scale = handle.m_referenceSize / tagScale;
    return true;
}
}  // namespace

// The pivot is worked out again only for its scale: record scale 1.5 with pivot scale 4 gives 6,
// and 1.5 without a pivot.
float YD3D6Parser::ModelRecordScale(const YRenderInstance& record, const YSMHandle& handle, const FrameChoice& pose)
{
    YMatrix front, frontRotation;
    float scale = 1.0f;
    Pivot(handle, pose, &front, &frontRotation, &scale);
    return record.m_scale * scale;
}

// world chains the pivot's front, the record's own placement with the pivot scale folded in, then
// the parent. rotation chains only the turns, so it stays free of scale and moves for transforming
// normals.
void YD3D6Parser::PlaceModelRecord(const YRenderInstance& record, const YSMHandle& handle, const FrameChoice& pose,
                                   const YMatrix& parent, const YMatrix& parentRotation, YMatrix* world,
                                   YMatrix* rotation)
{
    YMatrix front, frontRotation;
    float scale = 1.0f;
    Pivot(handle, pose, &front, &frontRotation, &scale);
    YMatrix place, placeRotation;
    RecordPlacement(record.m_position, record.m_angles, record.m_scale * scale, &place, &placeRotation);
    Then(world, front, place);
    Then(world, *world, parent);
    Then(rotation, frontRotation, placeRotation);
    Then(rotation, *rotation, parentRotation);
}

// The key is the dot product of (camera - p) with the view direction: camera at the origin,
// direction (0,0,1) and p = (0,0,10) give -10. A record below the water height, when m_water is 1,
// has all its keys shifted by 1000.
float YD3D6Parser::DepthKey(const YD3D6DrawContext& context, const float* p) const
{
    float key = 0.0f;
    for (int i = 0; i < 3; ++i) key += (context.m_camera[i] - p[i]) * context.m_viewDirection[i];
    if (context.m_water == 1 && context.m_record && context.m_record->m_position[1] < context.m_waterHeight)
        key -= 1000.0f;
    return key;
}

// Reserves n consecutive vertices and returns a pointer to the first, with its index in first. The
// 64-bit sum keeps a huge n from wrapping past capacity. On failure first is left untouched and
// nothing is logged, unlike the other Add helpers.
YAlphaVertex* YD3D6Parser::AddAlphaVertices(uint32_t n, uint32_t* first)
{
    int32_t& count = m_frameCounters[kAlphaVertexCount];
    if (count < 0 || uint64_t(count) + n > m_frameBuffers[2].capacity) return nullptr;
    *first = uint32_t(count);
    count += int32_t(n);
    return AlphaVertices() + *first;
}

void YD3D6Parser::SayFrameListFull(const char* list, uint32_t capacity)
{
    // Only the first overflow logs while m_frameListFullSaid is set; later lists that fill stay
    // silent. snprintf cuts the text at 200 bytes.
    if (m_frameListFullSaid) return;
    m_frameListFullSaid = true;
    char text[200];
    snprintf(text, sizeof text,
             "[YD3D6Parser::DrawModelRecord] The frame's %s are full (%u): models beyond them are not drawn", list,
             capacity);
    DebugLog(text);
}

YTransformedVertex* YD3D6Parser::AddTransformedVertices(uint32_t n)
{
    int32_t& count = m_frameCounters[kWorkCount4];
    // Like AddAlphaVertices, but the bound is TransformedCapacity and a full list is reported
    // through SayFrameListFull.
    if (count < 0 || uint64_t(count) + n > TransformedCapacity()) {
        SayFrameListFull("transformed vertices", TransformedCapacity());
        return nullptr;
    }
    YTransformedVertex* block = TransformedVertices() + count;
    count += int32_t(n);
    return block;
}

int32_t YD3D6Parser::AddModelGroupRecord(const void* source, const YTransformedVertex* block, float distance)
{
    int32_t& count = m_frameCounters[kWorkCount2];
    // The opaque record keeps the index in 16 bits.
    if (count < 0 || uint32_t(count) >= std::min<uint32_t>(ModelGroupCapacity(), 0x10000u)) {
        SayFrameListFull("model group records", std::min<uint32_t>(ModelGroupCapacity(), 0x10000u));
        return -1;
    }
    // source is the handle or decal that owns the block. The index before the increment is
    // returned, so opaque records can point back at this entry.
    ModelGroupRecords()[count] = {source, block, distance};
    return count++;
}

void YD3D6Parser::DrawModelHandle(YD3D6DrawContext* context, int level)
{
    // level indexes m_levelMatrix and m_levelRotation, hence the range check. Records of any other
    // kind are ignored.
    if (!context || !context->m_record || level < 0 || level >= kDrawLevels) return;
    const YRenderInstance& record = *context->m_record;
    if (!(record.m_flags & kRecordVisible)) return;
    // Placed map objects are models too.
    if (record.m_kind == YRenderInstance::KindModel || record.m_kind == kPlacedKind)
        DrawModelRecord(context, level);
    else if (record.m_kind == kPrimitiveKind)
        DrawPrimitiveSet(context, level);
}

// ---------------------------------------------------------------------------
// Primitive sets.

void YD3D6Parser::DrawPrimitiveSet(YD3D6DrawContext* context, int level)
{
    YRenderInstance* record = context->m_record;
    const int16_t texture = record->m_textureIndex;
    // Lines draw in their own colours: they need no texture.
    if (texture < 0 && record->m_subKind != 3) return;
    // The context matrix is stored as this level's matrix before the geometry checks; place and
    // the elements below read it from here.
    m_levelMatrix[level] = context->m_matrix;
    m_levelRotation[level] = context->m_rotation;
    const int32_t n = record->m_elementCount;
    if (!record->m_geometry || n < 1) return;
    const YD3D6Lock* lock = GetTextureLock(texture);
    // A texture whose lock has a nonzero sort type goes to depth-keyed alpha records, one per
    // element; otherwise all elements share one opaque record.
    const bool translucent = lock && lock->m_iSortType != 0;
    // The geometry layout depends on subKind: 4 floats (x, y, z, size) for kinds 0, 1 and 2; 7
    // floats (three angles, then x, y, z, size) for kind 5; 8 floats for lines; and a
    // YPrimitiveMesh for kind 4.
    const float* elements = static_cast<const float*>(record->m_geometry);
    const YMatrix& matrix = m_levelMatrix[level];
    const float scale = context->m_scale;
    const uint32_t colour = record->m_colour;

    // An element point is offset by the record position and then taken through the level matrix.
    auto place = [&](const float* p, float* out) {
        const float q[3] = {p[0] + record->m_position[0], p[1] + record->m_position[1], p[2] + record->m_position[2]};
        Point(matrix, q, out);
    };

    switch (record->m_subKind) {
    case 0:
    case 1:
    case 5: {
        const int stride = record->m_subKind == 5 ? 7 : 4;
        YMatrix turn;
        // Kind 1 quads face the camera, while kinds 0 and 5 turn with angles; the turn is then
        // chained with the level rotation.
        if (record->m_subKind == 1) CameraFacing(&turn, m_cameraAngles);
        else Turn(&turn, -record->m_angles[2], record->m_angles[0], -record->m_angles[1]);  // as a model turns
        Then(&turn, turn, m_levelRotation[level]);
        uint32_t first = 0;
        YAlphaVertex* all = nullptr;
        // 0x3FFF quads give 65532 vertices, which still fits the opaque record's 16-bit count.
        const int32_t most = std::min<int32_t>(n, 0x3FFF);  // 4 n in a 16-bit count
        // The opaque path reserves every vertex in one contiguous block so a single record can
        // address them from first. If the block does not fit, the whole set is skipped.
        if (!translucent && !(all = AddAlphaVertices(uint32_t(most) * 4, &first))) break;
        for (int32_t e = 0; e < most; ++e) {
            const float* element = elements + size_t(e) * size_t(stride);
            const float* p = record->m_subKind == 5 ? element + 3 : element;
            // Kind 5 rebuilds the turn for each element from that element's own three angles.
            if (record->m_subKind == 5) Turn(&turn, -element[2], element[0], -element[1]), Then(&turn, turn, m_levelRotation[level]);
            const float size = p[3] * scale;
            float centre[3];
            place(p, centre);
            uint32_t at = 0;
            YAlphaVertex* quad = translucent ? AddAlphaVertices(4, &at) : all + 4 * e;
            // Only the translucent path can get null here; a full list stops the remaining quads.
            if (!quad) break;
            for (int c = 0; c < 4; ++c) {
                const float corner[3] = {kQuadCorner[c][0], kQuadCorner[c][1], 0.0f};
                float d[3], at3[3];
                Direction(turn, corner, d);
                // Each corner lies at the centre plus the turned corner times size, so a side
                // spans 2 size: p[3] = 0.5 with scale 2 puts corners at ±1, a 2-unit quad. Every
                // normal is the sun vector.
                for (int i = 0; i < 3; ++i) at3[i] = centre[i] + d[i] * size;
                SetVertex(quad[c], at3, m_sunVector, colour, kQuadUV[c][0], kQuadUV[c][1]);
            }
            if (translucent) AddAlphaRecord(DepthKey(*context, centre), texture, YAlphaRecord::kQuad, quad);
        }
        // One opaque record covers all 4 * most vertices, starting at first.
        if (!translucent)
            if (YOpaqueRecord* r = AddOpaqueRecord(texture, uint16_t(4 * most), YOpaqueRecord::kQuads, 0)) r->m_index = first;
        break;
    }
    case 2: {
        // Billboards are drawn only for textures whose lock has sort type 1; anything else is
        // dropped.
        if (!lock || lock->m_iSortType != 1) break;
        const float yaw = m_cameraAngles[1];
        // The span is horizontal, taken from the camera yaw alone: yaw 0 gives right = (1, 0), so
        // a billboard spans x from centre - s to centre + s.
        const float right[2] = {FastCos(yaw), -FastSin(yaw)};
        int32_t& billboards = m_frameCounters[kBillboardCount];
        for (int32_t e = 0; e < n; ++e) {
            // The bound is m_frameBuffers[0]; a full list stops the remaining elements.
            if (billboards < 0 || uint32_t(billboards) >= m_frameBuffers[0].capacity) break;
            const float* p = elements + size_t(e) * 4;
            const float s = p[3] * scale;
            float centre[3];
            place(p, centre);
            YBillboardRecord& b = BillboardRecords()[billboards++];
            b.m_x0 = centre[0] - s * right[0], b.m_z0 = centre[2] - s * right[1];
            b.m_x1 = centre[0] + s * right[0], b.m_z1 = centre[2] + s * right[1];
            b.m_base = centre[1];
            b.m_height = 2.0f * s;
            b.m_swayU = b.m_swayV = 0.0f;
            b.m_colours[0] = b.m_colours[1] = 0xFFFFFFu;
            b.m_water = 0.0f;
            const float raised[3] = {centre[0], centre[1] + s, centre[2]};
            AddAlphaRecord(DepthKey(*context, raised), texture, YAlphaRecord::kBillboard, &b);
        }
        break;
    }
    case 3: {
        uint32_t first = 0;
        YAlphaVertex* all = nullptr;
        // 0x7FFF lines give 65534 vertices, within the 16-bit count.
        const int32_t most = std::min<int32_t>(n, 0x7FFF);
        if (!translucent && !(all = AddAlphaVertices(uint32_t(most) * 2, &first))) break;
        for (int32_t e = 0; e < most; ++e) {
            const float* p = elements + size_t(e) * 8;
            uint32_t at = 0;
            YAlphaVertex* line = translucent ? AddAlphaVertices(2, &at) : all + 2 * e;
            if (!line) break;
            float ends[2][3];
            for (int k = 0; k < 2; ++k) {
                // Each end carries its colour word after its point.
                uint32_t end;
                // The colour is kept as raw bits in a float slot; memcpy reads them without a
                // float conversion. Line colours come from the ends, not from m_colour.
                memcpy(&end, p + 4 * k + 3, sizeof end);
                place(p + 4 * k, ends[k]);
                SetVertex(line[k], ends[k], m_sunVector, end, kQuadUV[k][0], kQuadUV[k][1]);
            }
            if (translucent) {
                const float middle[3] = {(ends[0][0] + ends[1][0]) * 0.5f, (ends[0][1] + ends[1][1]) * 0.5f,
                                         (ends[0][2] + ends[1][2]) * 0.5f};
                // A translucent line is keyed at its midpoint.
                AddAlphaRecord(DepthKey(*context, middle), texture, YAlphaRecord::kLine, line);
            }
        }
        if (!translucent)
            if (YOpaqueRecord* r = AddOpaqueRecord(texture, uint16_t(2 * most), YOpaqueRecord::kLines, 0)) r->m_index = first;
        break;
    }
    case 4: {
        const YPrimitiveMesh* mesh = static_cast<const YPrimitiveMesh*>(record->m_geometry);
        if (!mesh->m_vertices || !mesh->m_indices || mesh->m_triangleCount < 1) break;
        if (!translucent) {
            // The opaque path records only the mesh pointer and a count of 3 per triangle, capped
            // at 0xFFFF; nothing is copied or reserved here.
            if (YOpaqueRecord* r = AddOpaqueRecord(texture, uint16_t(std::min(3 * int32_t(mesh->m_triangleCount), 0xFFFF)),
                                                   YOpaqueRecord::kMesh, 0))
                r->m_mesh = mesh;
            break;
        }
        // Translucent mesh vertices are copied unchanged, without the level matrix, and keyed on
        // those coordinates.
        for (int32_t t = 0; t < mesh->m_triangleCount; ++t) {
            const int16_t* index = mesh->m_indices + size_t(t) * 3;
            // A triangle with any index outside the mesh's vertices is skipped on its own, without
            // stopping the rest.
            if (std::any_of(index, index + 3, [&](int16_t i) { return i < 0 || i >= mesh->m_vertexCount; })) continue;
            uint32_t at = 0;
            YAlphaVertex* tri = AddAlphaVertices(3, &at);
            if (!tri) break;
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (int k = 0; k < 3; ++k) {
                tri[k] = mesh->m_vertices[index[k]];
                sum[0] += tri[k].x, sum[1] += tri[k].y, sum[2] += tri[k].z;
            }
            // 0.333 approximates a third, giving the centroid as the key point.
            const float key[3] = {sum[0] * 0.333f, sum[1] * 0.333f, sum[2] * 0.333f};
            AddAlphaRecord(DepthKey(*context, key), texture, YAlphaRecord::kTriangle, tri);
        }
        break;
    }
    default: break;
    }

    // Children are drawn with the context matrix unchanged, so they are placed by the same parent
    // matrix as this set; m_record is restored afterwards for the caller.
    if (level + 1 >= kDrawLevels || !record->m_children) return;
    for (uint16_t c = 0; c < record->m_childCount; ++c) {
        YRenderInstance* child = record->m_children[c];
        if (!child) continue;
        context->m_record = child;
        DrawModelHandle(context, level + 1);
    }
    context->m_record = record;
}

// ---------------------------------------------------------------------------
// Models.

void YD3D6Parser::DrawModelRecord(YD3D6DrawContext* context, int level)
{
    YRenderInstance* record = context->m_record;
    YSMHandle* handle = record->m_model;
    YSMObject* model = handle ? handle->m_model : nullptr;
    // Only model sub-kinds 0 to 2 are drawn; sub-kind picks the shadow setting further down.
    if (!model || record->m_subKind < 0 || record->m_subKind > 2) return;

    FrameChoice pose;
    // Blending is asked for only when the context's m_blend is nonzero.
    if (!SelectModelFrame(*handle, context->m_blend != 0, &pose)) return;
    const YSMFrame* frame = pose.frame;
    const YSMFrame* nextFrame = pose.next;
    const float t = pose.blend;
    // The choice is kept on the handle so DrawModelChildren, and anything reading the handle
    // later, pose against the same frames.
    handle->m_drawFrame = frame;
    handle->m_drawNextFrame = nextFrame;
    handle->m_drawBlend = t;

    // Group marks.
    const size_t groups = std::min(handle->m_groupStates.size(), model->m_groups.size());
    bool anyMarked = false, anyShell = false;
    // All states are walked, even those past the model's groups, so a mark left from an earlier
    // draw never survives.
    for (size_t g = 0; g < handle->m_groupStates.size(); ++g) {
        YSMGroupHandle& state = handle->m_groupStates[g];
        state.flags &= ~uint32_t(YSMHandle::kGroupMarked);
        if (g >= groups) continue;
        const bool shown = g < frame->present.size() && frame->present[g];
        // A group is drawn only when it is flagged shown, present in this frame, has faces and has
        // a texture slot of 0 or more.
        if ((state.flags & YSMHandle::kGroupShown) && shown && !model->m_groups[g]->faces.empty() && state.slot >= 0) {
            state.flags |= YSMHandle::kGroupMarked;
            anyMarked = true;
            anyShell = anyShell || (state.flags & kSMGroupPreShell);
        }
    }

    // The level's world matrix.
    YMatrix& world = m_levelMatrix[level];
    YMatrix& rotation = m_levelRotation[level];
    // world and rotation are references into the level arrays, so children read this level's
    // placement from there.
    PlaceModelRecord(*record, *handle, pose, context->m_matrix, context->m_rotation, &world, &rotation);
    float worldScale = ModelRecordScale(*record, *handle, pose) * context->m_scale;
    const bool follows = (record->m_flags & kRecordFollowLeader) != 0;
    // A follower copies its leader's published matrix and scale, but keeps its own rotation for
    // normals.
    if (follows && handle->m_leader && handle->m_leader->m_providesMatrix) {
        memcpy(world.m, handle->m_leader->m_drawMatrix, sizeof world.m);
        worldScale = handle->m_leader->m_drawScale;
    }
    // Published here so records drawn after this one can follow it.
    memcpy(handle->m_drawMatrix, world.m, sizeof world.m);
    handle->m_drawScale = worldScale;
    handle->m_providesMatrix = 1;

    // The posed vertices: no more than every frame used holds.
    size_t count = size_t(std::max<int16_t>(model->m_vertexCount, 0));
    // The posed count is the smallest of the model's vertex count and the vertices each used frame
    // holds, so every index below stays in range.
    count = std::min({count, frame->positions.size() / 3, frame->normals.size() / 3});
    if (nextFrame) count = std::min({count, nextFrame->positions.size() / 3, nextFrame->normals.size() / 3});
    YTransformedVertex* block = nullptr;
    // With nothing marked, or a full list, block stays null: groups, shell and decals are skipped,
    // but the shadow caster and children still run.
    if (anyMarked && (block = AddTransformedVertices(uint32_t(count)))) {
        const float up[3] = {0.0f, 1.0f, 0.0f};
        for (size_t v = 0; v < count; ++v) {
            float p[3], n[3];
            for (int i = 0; i < 3; ++i) {
                p[i] = frame->positions[3 * v + i];
                n[i] = frame->normals[3 * v + i];
                if (nextFrame) {
                    // A linear blend towards the next frame; the normals are not renormalised.
                    p[i] += t * (nextFrame->positions[3 * v + i] - p[i]);
                    n[i] += t * (nextFrame->normals[3 * v + i] - n[i]);
                }
            }
            YTransformedVertex& out = block[v];
            Point(world, p, &out.x);
            // A follower with no blend target gets straight-up normals instead of turned ones.
            if (follows && !nextFrame) memcpy(&out.nx, up, sizeof up);
            else Direction(rotation, n, &out.nx);
        }
    }

    // A triangle of the group (or of its level of detail) as three corners:
    // vertex index and texture pair.
    struct Corner {
        int32_t vertex;
        float u, v;
    };
    // Feeds emit each triangle of a group. If the detail selector returns a level in range, its
    // triangles come from cornerIndexes in threes, each naming a 3-float corner (vertex, u, v):
    // index 2 reads corners[6..8]. Otherwise, or on a bad pick, the group's own faces are used.
    auto forEachTriangle = [&](size_t g, auto emit) {
        const YSMGroup& group = *model->m_groups[g];
        if (!group.levels.empty()) {
            const float position[3] = {record->m_position[0], record->m_position[1], record->m_position[2]};
            const int32_t pick = YSMObject::SelectDetailLevel(m_cameraPosition, m_projection[0], position,
                                                              model->GetDetailEntry(int16_t(g)), record->m_cameraDistance,
                                                              m_mapSettings[kDistanceCacheWord] != 0);
            if (pick >= 0 && size_t(pick) < group.levels.size()) {
                const YSMDetailLevel& l = group.levels[size_t(pick)];
                for (size_t f = 0; f + 2 < l.cornerIndexes.size(); f += 3) {
                    Corner c[3];
                    bool ok = true;
                    for (int k = 0; k < 3; ++k) {
                        const size_t at = size_t(l.cornerIndexes[f + k]) * 3;
                        // A corner past the table drops only that triangle.
                        if (at + 2 >= l.corners.size()) { ok = false; break; }
                        c[k] = {int32_t(l.corners[at]), l.corners[at + 1], l.corners[at + 2]};
                    }
                    if (ok) emit(c);
                }
                return;
            }
        }
        for (uint16_t f : group.faces) {
            // Face indices outside the model's faces are skipped.
            if (f >= model->m_faces.size()) continue;
            const YSMFace& face = model->m_faces[f];
            Corner c[3];
            for (int k = 0; k < 3; ++k) c[k] = {face.v[k], face.uv[2 * k], face.uv[2 * k + 1]};
            emit(c);
        }
    };
    // Translucent triangles of a block, keyed at their centroids.
    auto keyedTriangles = [&](size_t g, const YTransformedVertex* from, int16_t texture) {
        // A triangle with a corner outside the posed block is dropped. Corners are copied in white
        // and keyed at their centroid.
        forEachTriangle(g, [&](const Corner* c) {
            for (int k = 0; k < 3; ++k)
                if (c[k].vertex < 0 || size_t(c[k].vertex) >= count) return;
            uint32_t at = 0;
            YAlphaVertex* tri = AddAlphaVertices(3, &at);
            if (!tri) return;
            float centre[3] = {0.0f, 0.0f, 0.0f};
            for (int k = 0; k < 3; ++k) {
                const YTransformedVertex& v = from[c[k].vertex];
                SetVertex(tri[k], &v.x, &v.nx, 0xFFFFFFFFu, c[k].u, c[k].v);
                for (int i = 0; i < 3; ++i) centre[i] += (&v.x)[i] / 3.0f;
            }
            AddAlphaRecord(DepthKey(*context, centre), texture, YAlphaRecord::kTriangle, tri);
        });
    };
    // The thermal texture replaces only opaque non-shell textures; translucency is tested first,
    // with the group's own texture.
    const bool override = m_thermal && m_thermalTexture >= 0 && (record->m_flags & kRecordOverride);
    // All opaque groups of one block share one model group record, made on the first opaque group
    // met; if that fails, the rest of the groups are dropped.
    auto emitGroups = [&](const YTransformedVertex* from, bool shell, int16_t shellTexture) {
        int32_t groupRecord = -1;
        for (size_t g = 0; g < groups; ++g) {
            const YSMGroupHandle& state = handle->m_groupStates[g];
            if (!(state.flags & YSMHandle::kGroupMarked) || (shell && !(state.flags & kSMGroupPreShell))) continue;
            int16_t texture = shell ? shellTexture : int16_t(state.slot);
            if (IsTranslucent(texture)) {
                keyedTriangles(g, from, texture);
                continue;
            }
            if (override && !shell) texture = int16_t(m_thermalTexture);
            if (groupRecord < 0 && (groupRecord = AddModelGroupRecord(handle, from, record->m_cameraDistance)) < 0) return;
            const size_t faces = model->m_groups[g]->faces.size();
            // The count is 3 per face of the group, capped at 0xFFFF, even when a detail level
            // supplied the triangles.
            if (YOpaqueRecord* r = AddOpaqueRecord(texture, uint16_t(std::min<size_t>(faces * 3, 0xFFFF)),
                                                   shell ? YOpaqueRecord::kShellGroup : YOpaqueRecord::kModelGroup, 0)) {
                r->m_index = 0;
                r->m_model.m_groupRecord = uint16_t(groupRecord);
                r->m_model.m_group = uint16_t(g);
            }
        }
    };
    if (block) emitGroups(block, false, -1);

    // Shadow caster.
    const int32_t sub = record->m_subKind;
    // A caster is queued only in session mode 2, without the no-shadow flag, and when the map
    // setting for sub-kind 0 or 1 is on; sub-kind 2 never casts.
    const bool casts = m_sessionMode == 2 && !(record->m_flags & kRecordNoShadow) &&
                       ((sub == 1 && m_mapSettings[kShadowWord1]) || (sub == 0 && m_mapSettings[kShadowWord0]));
    if (casts && m_shadowCasterCount >= 0 && m_shadowCasterCount < kShadowCasters &&
        size_t(m_shadowCasterCount) < m_shadowCasters.size()) {
        // The caster takes the context matrix, that is the parent's rather than this record's
        // world, and the posed block, which may be null.
        YD3D6ShadowCaster& caster = m_shadowCasters[size_t(m_shadowCasterCount++)];
        memcpy(caster.m_position, record->m_position, sizeof caster.m_position);
        caster.m_model = handle;
        caster.m_kind = int16_t(sub == 1 ? 1 : 0);
        memcpy(caster.m_transform, context->m_matrix.m, sizeof caster.m_transform);
        memcpy(caster.m_vectors[0], context->m_viewDirection, sizeof caster.m_vectors[0]);
        memcpy(caster.m_vectors[1], context->m_camera, sizeof caster.m_vectors[1]);
        caster.m_drawItem = record;
        caster.m_childCount = record->m_childCount;
        caster.m_children = record->m_children;
        caster.m_vertices = block;
    }

    // The inflated shell.
    if (block && anyShell && handle->m_shellTexture >= 0 && handle->m_shellTexture < GetTextureCount()) {
        for (size_t g = 0; g < groups; ++g) {
            if ((handle->m_groupStates[g].flags & (YSMHandle::kGroupMarked | kSMGroupPreShell)) !=
                (YSMHandle::kGroupMarked | kSMGroupPreShell))
                continue;
            // Each shell group gets its own copy of the posed block.
            YTransformedVertex* shell = AddTransformedVertices(uint32_t(count));
            if (!shell) break;
            // Every vertex is pushed out along its normal: width 0.1 and shellScale 2 push it 0.2.
            const float push = handle->m_shellWidth * model->m_groups[g]->shellScale;
            for (size_t v = 0; v < count; ++v) {
                shell[v] = block[v];
                shell[v].x += block[v].nx * push, shell[v].y += block[v].ny * push, shell[v].z += block[v].nz * push;
            }
            // This group's shell only.
            const uint32_t saved = handle->m_groupStates[g].flags;
            // The other groups are unmarked for one emitGroups call so that only group g is drawn
            // on this shell; every flag is then put back from the saved copies.
            std::vector<uint32_t> others;
            for (size_t k = 0; k < groups; ++k) {
                others.push_back(handle->m_groupStates[k].flags);
                if (k != g) handle->m_groupStates[k].flags &= ~uint32_t(YSMHandle::kGroupMarked);
            }
            emitGroups(shell, true, handle->m_shellTexture);
            for (size_t k = 0; k < groups; ++k) handle->m_groupStates[k].flags = others[k];
            handle->m_groupStates[g].flags = saved;
        }
    }

    // Decals: their corners are posed vertices of the model, so a decal
    // moves with the surface it was cut from.
    for (size_t d = 0; block && d < handle->m_decals.size(); ++d) {
        const YSMDecal* decal = handle->m_decals[d];
        // Shadow markers and decals without a texture are skipped.
        if (!decal || (decal->m_flags & YSMDecal::kShadowMarker) || decal->m_texture < 0) continue;
        const size_t triangles = decal->m_indices.size() / 3;
        // Every index must name a decal vertex that maps to a posed vertex, or the whole decal is
        // skipped; indices beyond a multiple of 3 are ignored.
        bool whole = triangles > 0;
        for (uint16_t i : decal->m_indices)
            whole = whole && i < decal->m_vertices.size() && decal->m_vertices[i].vertex >= 0 &&
                    size_t(decal->m_vertices[i].vertex) < count;
        if (!whole) continue;
        // The corners are copied in index order into their own block, so an opaque record can read
        // them as consecutive triangles from 0.
        YTransformedVertex* corners = AddTransformedVertices(uint32_t(triangles * 3));
        if (!corners) break;
        for (size_t c = 0; c < triangles * 3; ++c)
            corners[c] = block[size_t(decal->m_vertices[decal->m_indices[c]].vertex)];
        const int16_t texture = decal->m_texture;
        if (IsTranslucent(texture)) {
            for (size_t tr = 0; tr < triangles; ++tr) {
                uint32_t at = 0;
                YAlphaVertex* tri = AddAlphaVertices(3, &at);
                if (!tri) break;
                float centre[3] = {0.0f, 0.0f, 0.0f};
                for (int k = 0; k < 3; ++k) {
                    const YTransformedVertex& v = corners[tr * 3 + size_t(k)];
                    const YSMDecal::Vertex& dv = decal->m_vertices[decal->m_indices[tr * 3 + size_t(k)]];
                    SetVertex(tri[k], &v.x, &v.nx, 0xFFFFFFFFu, dv.u, dv.v);
                    for (int i = 0; i < 3; ++i) centre[i] += (&v.x)[i] / 3.0f;
                }
                AddAlphaRecord(DepthKey(*context, centre), texture, YAlphaRecord::kTriangle, tri);
            }
            continue;
        }
        // The decal itself is the source, and the decal's index stands in the group field; a full
        // list stops all remaining decals.
        const int32_t groupRecord = AddModelGroupRecord(decal, corners, record->m_cameraDistance);
        if (groupRecord < 0) break;
        if (YOpaqueRecord* r = AddOpaqueRecord(texture, uint16_t(std::min<size_t>(triangles * 3, 0xFFFF)),
                                               YOpaqueRecord::kDecal, 0)) {
            r->m_index = 0;
            r->m_model.m_groupRecord = uint16_t(groupRecord);
            r->m_model.m_group = uint16_t(d);
        }
    }

    // The block is passed but not read by DrawModelChildren.
    DrawModelChildren(context, level, block);
}

bool YD3D6Parser::PlaceChildRecord(const YRenderInstance& childRecord, const YSMHandle& parent, const FrameChoice& pose,
                                   const YMatrix& world, const YMatrix& rotation, float savedScale, YMatrix* matrixOut,
                                   YMatrix* rotationOut, float* scaleOut)
{
    const YRenderInstance* child = &childRecord;
    const YSMObject* model = parent.m_model;
    if (!model) return false;
    YSMPose tag;
    // Tag attachment: the tag placement, pre-scaled by the child scale, is chained with the
    // parent's world; the returned scale multiplies the saved one.
    if (child->m_attachIndex >= 0 &&
        FramePose(pose.frame, pose.next, pose.blend, child->m_attachIndex, &tag)) {
        YMatrix matrix, turn, part;
        TagPlacement(tag, &matrix, &turn);
        MatrixScalingOut(&part, child->m_childScale, child->m_childScale, child->m_childScale);
        Then(&matrix, part, matrix);
        Then(matrixOut, matrix, world);
        Then(rotationOut, turn, rotation);
        *scaleOut = savedScale * child->m_childScale;
        return true;
    } else if (child->m_attachIndex < 0 && child->m_surfaceWeights[0] != 0.0f && child->m_surfaceWeights[1] != 0.0f &&
               child->m_surfaceTriangle >= 0 && size_t(child->m_surfaceTriangle) < model->m_faces.size() &&
               pose.frame) {
        const YSMFace& face = model->m_faces[size_t(child->m_surfaceTriangle)];
        const YSMFrame* frame = pose.frame;
        const YSMFrame* next = pose.next;
        float corner[3][3];
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            const size_t at = size_t(face.v[k]) * 3;
            // A corner index that is negative or outside either frame's positions fails the
            // placement.
            ok = face.v[k] >= 0 && at + 2 < frame->positions.size() && (!next || at + 2 < next->positions.size());
            for (int i = 0; ok && i < 3; ++i) {
                corner[k][i] = frame->positions[at + size_t(i)];
                if (next) corner[k][i] += pose.blend * (next->positions[at + size_t(i)] - corner[k][i]);
            }
        }
        if (!ok) return false;
        {
            const float* a = corner[0];
            const float* b = corner[1];
            const float* cc = corner[2];
            const float w1 = child->m_surfaceWeights[0], w2 = child->m_surfaceWeights[1];
            float q[3], p[3], e1[3], e2[3], n[3];
            for (int i = 0; i < 3; ++i) {
                // q lies on edge c to b at w1, then p lies between q and a at w2: with both 0.5, q
                // is the midpoint of b and c, and p the midpoint of a and q.
                q[i] = cc[i] + (b[i] - cc[i]) * w1;
                p[i] = q[i] + (a[i] - q[i]) * w2;
                e1[i] = b[i] - a[i];
                e2[i] = cc[i] - b[i];
            }
            // The normal is the cross product of (b - a) and (c - b), normalised below; a
            // degenerate face keeps the identity turn.
            n[0] = e1[1] * e2[2] - e1[2] * e2[1];
            n[1] = e1[2] * e2[0] - e1[0] * e2[2];
            n[2] = e1[0] * e2[1] - e1[1] * e2[0];
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            YMatrix turn;
            MakeIdentityMatrix(&turn);
            if (length > 0.0f && std::isfinite(length)) {
                for (float& x : n) x /= length;
                // Rows: x, y = the normal, z; x and z any unit pair across it.
                const float side[3] = {std::fabs(n[0]) < 0.9f ? 1.0f : 0.0f, std::fabs(n[0]) < 0.9f ? 0.0f : 1.0f, 0.0f};
                float z[3] = {side[1] * n[2] - side[2] * n[1], side[2] * n[0] - side[0] * n[2],
                              side[0] * n[1] - side[1] * n[0]};
                const float zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
                for (float& x : z) x /= zl;
                const float x[3] = {n[1] * z[2] - n[2] * z[1], n[2] * z[0] - n[0] * z[2], n[0] * z[1] - n[1] * z[0]};
                for (int i = 0; i < 3; ++i) turn.m[0][i] = x[i], turn.m[1][i] = n[i], turn.m[2][i] = z[i];
            }
            YMatrix matrix = turn;
            // The attachment point becomes the translation; the child scale is not applied on this
            // path.
            matrix.m[3][0] = p[0], matrix.m[3][1] = p[1], matrix.m[3][2] = p[2];
            Then(matrixOut, matrix, world);
            Then(rotationOut, turn, rotation);
            *scaleOut = savedScale;
            return true;
        }
    }
    return false;
}

void YD3D6Parser::DrawModelChildren(YD3D6DrawContext* context, int level, const YTransformedVertex*)
{
    YRenderInstance* record = context->m_record;
    if (level + 1 >= kDrawLevels || !record->m_children || !record->m_childCount) return;
    YSMHandle* handle = record->m_model;
    // The context is saved so the caller gets its own matrix, rotation and scale back after all
    // children.
    const YMatrix savedMatrix = context->m_matrix, savedRotation = context->m_rotation;
    const float savedScale = context->m_scale;
    const YMatrix& world = m_levelMatrix[level];
    const YMatrix& rotation = m_levelRotation[level];
    for (uint16_t c = 0; c < record->m_childCount; ++c) {
        YRenderInstance* child = record->m_children[c];
        if (!child) continue;
        // Children are posed against the frames the parent stored on its handle.
        const FrameChoice pose = {handle->m_drawFrame, handle->m_drawNextFrame, handle->m_drawBlend};
        if (!PlaceChildRecord(*child, *handle, pose, world, rotation, savedScale, &context->m_matrix,
                              &context->m_rotation, &context->m_scale)) {
            // A child that cannot be placed takes the parent's world, rotation and scale
            // unchanged.
            context->m_matrix = world;
            context->m_rotation = rotation;
            context->m_scale = savedScale;
        }
        context->m_record = child;
        DrawModelHandle(context, level + 1);
    }
    context->m_record = record;
    context->m_matrix = savedMatrix;
    context->m_rotation = savedRotation;
    context->m_scale = savedScale;
}
