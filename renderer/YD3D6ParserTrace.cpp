// The world trace's model collision walk: sprite-tree billboards, the near
// actor test, model boxes, polygons and vertices, and attached objects.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets3d/YD3D6Lock.h"
#include "assets3d/YSMHandle.h"
#include "assets3d/YSMObject.h"
#include "renderer/YD3D6Parser.h"
#include "renderer/YD3D6TextureItem.h"
#include "renderer/YTraceRequest.h"
#include "renderer/YTraceResult.h"
#include "world/YActor.h"

namespace {

const int kMaxAttachDepth = 16;

// Clears all sixteen entries and sets the diagonal to one, so row 3 (the translation) starts at
// zero; InvertAffine and the attach step build on this before filling the other entries.
void Identity(YMatrix* m)
{
    std::memset(m, 0, sizeof(*m));
    m->m[0][0] = m->m[1][1] = m->m[2][2] = m->m[3][3] = 1.0f;
}

// p x m for a point (row 3 adds) or a direction.
void MapPoint(const YMatrix& m, const float* p, float* out)
{
    // Row-vector convention with an implied w of 1, so row 3 is added as the translation; for
    // example, an identity upper block with row 3 (5,0,0) maps (1,2,3) to (6,2,3).
    const float x = p[0], y = p[1], z = p[2];
    for (int j = 0; j < 3; ++j) out[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + m.m[3][j];
}

void TransformDirection(const YMatrix& m, const float* p, float* out)
{
    // Same as MapPoint but without row 3, so translation never moves a direction or a normal.
    const float x = p[0], y = p[1], z = p[2];
    for (int j = 0; j < 3; ++j) out[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j];
}

// first, then second.
void Then(YMatrix* out, const YMatrix& first, const YMatrix& second)
{
    // Passes second before first to MatrixMultiplyAffineOut, so that with row vectors a point is
    // mapped by first and then by second; callers often pass *out as first to append a step.
    MatrixMultiplyAffineOut(out, &second, &first);
}

// The inverse of an affine matrix; false when it has none (a zero scale).
bool InvertAffine(const YMatrix& m, YMatrix* out)
{
    // Inverts the upper 3x3 block as its adjugate divided by the determinant, in double precision
    // to limit cancellation.
    const double a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const double d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const double g = m.m[2][0], h = m.m[2][1], k = m.m[2][2];
    const double det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    // A near-zero or non-finite determinant means a collapsed axis, for example a zero scale, so
    // there is no inverse to give.
    if (!std::isfinite(det) || std::fabs(det) < 1e-20) return false;
    const double r = 1.0 / det;
    const double inv[3][3] = {{(e * k - f * h) * r, (c * h - b * k) * r, (b * f - c * e) * r},
                              {(f * g - d * k) * r, (a * k - c * g) * r, (c * d - a * f) * r},
                              {(d * h - e * g) * r, (b * g - a * h) * r, (a * e - b * d) * r}};
    Identity(out);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out->m[i][j] = static_cast<float>(inv[i][j]);
    // The inverse translation is minus the old translation times the inverted 3x3; for a pure
    // shift by (2,0,0) the inverse row 3 becomes (-2,0,0).
    for (int j = 0; j < 3; ++j) {
        double t = 0;
        for (int i = 0; i < 3; ++i) t -= m.m[3][i] * inv[i][j];
        out->m[3][j] = static_cast<float>(t);
    }
    // The float casts can overflow to infinity even when the doubles were finite, so the finished
    // matrix is checked again.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            if (!std::isfinite(out->m[i][j])) return false;
    return true;
}

// Scale, the three rotations and the position of a record, as it is drawn.
void PlacementMatrix(const float* position, const float* angles, float scale, YMatrix* out)
{
    // Steps run in order: uniform scale, rotation about Z by the negated third angle, about X by
    // the first, about Y by the negated second, then the move to position.
    YMatrix part;
    MatrixScalingOut(out, scale, scale, scale);
    Then(out, *out, *MatrixRotationZ(&part, -angles[2]));
    Then(out, *out, *MatrixRotationX(&part, angles[0]));
    Then(out, *out, *MatrixRotationY(&part, -angles[1]));
    Then(out, *out, *MatrixTranslationOut(&part, position[0], position[1], position[2]));
}

// A group's pose brings model space to the group's marker: the marker's
// first point to the origin, its edge along the axes.
void PoseMatrix(const YSMPose& pose, YMatrix* out)
{
    // Runs in the reverse order of PlacementMatrix: translation by v[0..2] first, then Y by -v[7],
    // X by v[6] and Z by -v[8].
    YMatrix part;
    MatrixTranslationOut(out, pose.v[0], pose.v[1], pose.v[2]);
    Then(out, *out, *MatrixRotationY(&part, -pose.v[7]));
    Then(out, *out, *MatrixRotationX(&part, pose.v[6]));
    Then(out, *out, *MatrixRotationZ(&part, -pose.v[8]));
}

// Squared distance with no square root; every hit comparison against m_distance2 stays in squared
// units.
float Distance2(const float* a, const float* b)
{
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

// A frame box scaled about its centre; false for an empty or broken box.
bool ScaledBox(const float* lo, const float* hi, float scale, float* min, float* size)
{
    // Each axis keeps its centre and scales its half-extent; for lo 2, hi 6 and scale 1.5 the
    // centre is 4, the half-extent 3, so min is 1 and size 6. A flat axis (hi equal to lo) is
    // accepted with size 0.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(lo[i]) || !std::isfinite(hi[i]) || hi[i] < lo[i]) return false;
        const float centre = 0.5f * (lo[i] + hi[i]), half = 0.5f * (hi[i] - lo[i]) * scale;
        min[i] = centre - half;
        size[i] = 2.0f * half;
        if (!std::isfinite(min[i]) || !std::isfinite(size[i])) return false;
    }
    return true;
}

// Face normals of the box faces 1 to 6 in model space.
const float kBoxNormals[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}};

// A zero or non-finite length yields the zero vector instead of dividing into NaN.
void UnitNormal(const YMatrix& m, const float* n, float* out)
{
    TransformDirection(m, n, out);
    const float l = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (l > 0.0f && std::isfinite(l))
        out[0] /= l, out[1] /= l, out[2] /= l;
    else
        out[0] = out[1] = out[2] = 0.0f;
}

}  // namespace

// Two lookups: sprite type to texture index through m_spriteTextures, then texture index to its
// item's lock; any index out of range or a null item gives nullptr.
YD3D6Lock* YD3D6Parser::GetSpriteLock(uint16_t type) const
{
    if (type >= m_spriteTextures.size()) return nullptr;
    const uint16_t texture = m_spriteTextures[type];
    if (texture >= m_textures.size() || !m_textures[texture]) return nullptr;
    return m_textures[texture]->m_lock;
}

// The tag value is compared to "yes" without regard to case; a type with no lock is never a crop.
bool YD3D6Parser::IsCropSprite(uint16_t type) const
{
    const YD3D6Lock* lock = GetSpriteLock(type);
    return lock && lock->GetTagValueByName("TXT-IsCrop", "").CompareNoCase("yes") == 0;
}

// Types at or above m_spriteTypeCount index m_treeModels after subtracting that count; with a
// count of 40, type 43 gives model 3. 0xFFFD, lower types, a negative count and an index past the
// list give nullptr.
YSMHandle* YD3D6Parser::GetTreeModel(uint16_t type) const
{
    if (type == 0xFFFD || m_spriteTypeCount < 0 || type < static_cast<uint16_t>(m_spriteTypeCount)) return nullptr;
    const size_t model = type - static_cast<size_t>(m_spriteTypeCount);
    return model < m_treeModels.size() ? m_treeModels[model] : nullptr;
}

// Only x and z matter; y is ignored. Solves both parameters with cross products; for start (0,0),
// end (10,0), a (5,-1), b (5,1): den is 20, tt and ss both come out 0.5.
int YD3D6Parser::SegmentBillboard(const float* start, const float* end, const float* a, const float* b, float* t,
                                  float* s)
{
    // start + t (end - start) = a + s (b - a) in the x-z plane.
    const double dx = double(end[0]) - start[0], dz = double(end[2]) - start[2];
    const double ex = double(b[0]) - a[0], ez = double(b[2]) - a[2];
    const double den = dx * ez - dz * ex;
    // A zero cross product means the two lines run parallel or one has no length, so there is no
    // single crossing.
    if (den == 0.0 || !std::isfinite(den)) return 0;  // parallel, or no extent
    const double wx = double(a[0]) - start[0], wz = double(a[2]) - start[2];
    const double tt = (wx * ez - wz * ex) / den;
    const double ss = (wx * dz - wz * dx) / den;
    // Both parameters must lie in [0,1] inclusive; the negated form also rejects NaN.
    if (!(tt >= 0.0 && tt <= 1.0 && ss >= 0.0 && ss <= 1.0)) return 0;
    *t = static_cast<float>(tt);
    *s = static_cast<float>(ss);
    return 1;
}

// Overwrites the shared result with no distance check, so callers must compare against m_distance2
// first. Angles are zeroed and no object is named; the type goes into m_typeIndex, m_typeCopy and
// m_textureWords[1].
void YD3D6Parser::StoreTreeHit(const YTraceRequest& q, DWORD code, const float* point, float distance2, float height,
                               float u, float v)
{
    YTraceResult& res = *m_traceResult;
    const YRenderInstance& o = *q.m_object;
    const uint16_t type = static_cast<uint16_t>(o.m_typeIndex);
    res.m_detail = 5;
    res.m_hitCode = code;
    for (int i = 0; i < 3; ++i) res.m_objectPosition[i] = o.m_position[i], res.m_objectAngles[i] = 0.0f;
    res.m_objectScale = o.m_scale;
    res.m_typeIndex = type;
    res.m_typeCopy = static_cast<int16_t>(type);
    res.m_itemSlot = static_cast<uint8_t>(q.m_itemSlot);
    res.m_cell = q.m_cell;
    res.m_distance2 = distance2;
    res.m_objectHeight = height;
    for (int i = 0; i < 3; ++i) res.m_hitPoint[i] = point[i];
    res.m_hitObject = nullptr;
    res.m_side = 1;
    res.m_texel[0] = u, res.m_texel[1] = v, res.m_texel[2] = res.m_texel[3] = 0.0f;
    res.m_textureWords[0] = 0xFFFF;
    res.m_textureWords[1] = type;
}

// The height of the segment over an x-z entry point, along the axis on
// which the segment moves more.
static float HeightAlong(const YTraceRequest& q, const float* entry)
{
    // Divides by the larger horizontal delta to keep the slope well conditioned, with ties going
    // to x; from (0,10,0) with delta (4,-2,1) and entry x 2 the height is 10 + 2*(-2)/4 = 9. A
    // segment with no horizontal motion keeps its start height.
    if (std::fabs(q.m_delta[2]) <= std::fabs(q.m_delta[0])) {
        if (q.m_delta[0] == 0.0f) return q.m_from[1];
        return q.m_from[1] + (entry[0] - q.m_from[0]) * q.m_delta[1] / q.m_delta[0];
    }
    return q.m_from[1] + (entry[2] - q.m_from[2]) * q.m_delta[1] / q.m_delta[2];
}

// Models the sprite as a vertical quad in x-z, centred on the instance, with half-width
// width*|scale| along q.m_facing and height 2*tall*|scale| from the base upward.
void YD3D6Parser::TraceSpriteBillboard(const YTraceRequest& q)
{
    const YRenderInstance& o = *q.m_object;
    const uint16_t type = static_cast<uint16_t>(o.m_typeIndex);
    const YD3D6Lock* lock = GetSpriteLock(type);
    if (!lock || lock->m_iSpriteCollide != 1 || lock->m_mask.empty()) return;
    const float width = type < m_treeFactorA.size() ? m_treeFactorA[type] : 0.0f;
    const float tall = type < m_treeFactorB.size() ? m_treeFactorB[type] : 0.0f;
    const float size = o.m_scale;
    const float half = width * std::fabs(size), height = 2.0f * tall * std::fabs(size);
    // The negated test also rejects a NaN half-width; a zero width leaves nothing to hit.
    if (!(half > 0.0f) || !std::isfinite(half) || !std::isfinite(height)) return;
    // A negative scale swaps the quad's ends, so s, used as the horizontal texture coordinate,
    // runs the other way.
    const float sign = size < 0.0f ? -1.0f : 1.0f;
    const float* tree = o.m_position;
    const float a[3] = {tree[0] - sign * half * q.m_facing[0], 0.0f, tree[2] - sign * half * q.m_facing[1]};
    const float b[3] = {tree[0] + sign * half * q.m_facing[0], 0.0f, tree[2] + sign * half * q.m_facing[1]};
    float t, s;
    if (!SegmentBillboard(q.m_from, q.m_to, a, b, &t, &s)) return;
    float entry[3] = {q.m_from[0] + t * q.m_delta[0], 0.0f, q.m_from[2] + t * q.m_delta[2]};
    // This distance is horizontal only, unlike model hits, which measure in three dimensions.
    const float d2 = (entry[0] - q.m_from[0]) * (entry[0] - q.m_from[0]) +
                     (entry[2] - q.m_from[2]) * (entry[2] - q.m_from[2]);
    if (!(d2 < m_traceResult->m_distance2)) return;
    entry[1] = HeightAlong(q, entry);
    // The crossing must lie strictly between the sprite's base and its top.
    if (!(tree[1] < entry[1] && entry[1] < tree[1] + height)) return;
    // v runs from 0 at the top to 1 at the base; with height 10 and the entry 3 above the base, v
    // is 0.7. A v of 1 or more is mapped to 0.98.
    float v = height == 0.0f ? 1.0f : (height - (entry[1] - tree[1])) / height;
    if (v >= 1.0f) v = 0.98f;
    if (v < 0.0f) v = 0.0f;
    // Transparent mask texels let the trace pass through the billboard.
    if (!lock->IsOpaqueAt(s, v)) return;
    StoreTreeHit(q, YTraceResult::kTreeBillboard, entry, d2, height, s, v);
}

// Entry point for one instance; it tests the model and then calls itself for attached children,
// which share and temporarily change q.
void YD3D6Parser::CollideModelNode(YTraceRequest& q)
{
    YRenderInstance* o = q.m_object;
    if (!o || !m_traceResult) return;
    const DWORD flags = q.m_flags;
    // Sprite requests run only with bit 0x1; bit 0x2 picks the flat billboard test over
    // TraceSpriteTree.
    if (q.m_kind == YTraceRequest::kSprite) {
        if (!(flags & 0x1)) return;
        if (flags & 0x2)
            TraceSpriteBillboard(q);
        else
            TraceSpriteTree(q);
        return;
    }
    YTraceResult& res = *m_traceResult;
    YActor* owner = static_cast<YActor*>(o->m_owner);

    // A sprite actor counts as hit from close by.
    if (owner && (owner->m_flagsA & YActor::FlagSpriteActor) && (flags & 0x8)) {
        const float* p = owner->m_render.m_position;
        if (std::sqrt(Distance2(p, q.m_from)) / 16.0f < 6.0f) {
            res.m_hitObject = owner;
            res.m_hitCode = 0x28;
            res.m_detail = 5;
            for (int i = 0; i < 3; ++i) res.m_objectPosition[i] = p[i], res.m_hitPoint[i] = 1.0f;
            // A zero distance means no later comparison against m_distance2 can replace this hit.
            res.m_distance2 = 0.0f;
            res.m_objectHeight = 1.0f;
            res.m_nodeFlags = q.m_nodeFlags;
            return;
        }
    }

    const int type = o->m_kind;
    const bool tree = type == 2;
    // Non-zero sub-kinds and requests without 0x8 are skipped; kinds 1 and kPlacedKind also need
    // 0x10, and trees (kind 2) need 0x1.
    if (o->m_subKind != 0 || !(flags & 0x8)) return;
    if (((type == 1 || type == kPlacedKind) && !(flags & 0x10)) || (tree && !(flags & 0x1))) return;
    YSMHandle* handle = o->m_model;
    if (!handle || !handle->m_model) return;
    const YSMObject& model = *handle->m_model;
    const int16_t frameIndex = handle->GetShownFrame();
    // The shown frame must index m_frames, since its positions and boxes feed every test below.
    if (frameIndex < 0 || static_cast<size_t>(frameIndex) >= model.m_frames.size()) return;
    const YSMFrame& frame = *model.m_frames[frameIndex];

    // Object to world; a zero or broken scale has no model space.
    if (!(std::fabs(o->m_scale) > 0.0f) || !std::isfinite(o->m_scale)) return;
    YMatrix local;
    PlacementMatrix(o->m_position, o->m_angles, o->m_scale, &local);
    const int16_t active = handle->GetActiveGroup();
    const uint16_t frameWord = static_cast<uint16_t>(frameIndex);
    // When the active group has a pose for this frame, the pose applies before the placement.
    if (const YSMPose* pose = active >= 0 ? handle->GetGroupBounds(active, frameWord) : nullptr) {
        YMatrix poseMatrix;
        PoseMatrix(*pose, &poseMatrix);
        Then(&local, poseMatrix, local);
    }
    // Adds the parent chain, so q.m_matrix maps this model to the world; m_matrixScale multiplies
    // the absolute scales down the chain.
    Then(&q.m_matrix, local, q.m_parent);
    q.m_matrixScale = std::fabs(o->m_scale) * q.m_parentScale;
    YMatrix inverse;
    // Without an inverse the segment cannot be put in model space, and the call returns before
    // reaching the children.
    if (!InvertAffine(q.m_matrix, &inverse)) return;
    // Copies are kept because child calls overwrite q.m_matrix and q.m_matrixScale.
    const YMatrix matrix = q.m_matrix;
    const float matrixScale = q.m_matrixScale;

    bool traced = false;
    // Only when some group state has bit 0x10 is the model itself tested; otherwise only attached
    // objects are walked.
    for (const YSMGroupHandle& state : handle->m_groupStates) traced = traced || (state.flags & 0x10);
    if (traced) {
        float ms[3], me[3];
        // Maps the segment into model space, so faces and boxes are tested untransformed and md is
        // the model-space direction.
        MapPoint(inverse, q.m_from, ms);
        MapPoint(inverse, q.m_to, me);
        const float md[3] = {me[0] - ms[0], me[1] - ms[1], me[2] - ms[2]};
        // The active group's positive, finite shellScale scales both frame boxes about their
        // centres; otherwise they keep their size.
        float shell = 1.0f;
        if (active >= 0 && static_cast<size_t>(active) < model.m_groups.size()) {
            const float g = model.m_groups[active]->shellScale;
            if (g > 0.0f && std::isfinite(g)) shell = g;
        }
        // A placed map model answers as a world model (bit 0x10), never as
        // a tree: a plane would take a building's wall for a tree.
        const bool world = type == 1 || type == kPlacedKind;
        // Each kind of hit has one code for trees, one for world models and one for the rest.
        const DWORD polyCode = tree ? 3 : world ? 0x78 : 0x68;
        const DWORD boxCode = tree ? 5 : world ? 0x58 : 0x48;
        const DWORD texCode = tree ? 3 : world ? 0x38 : 0x28;
        const DWORD nearCode = tree ? 1 : world ? 0x98 : 0x88;
        // A tree's record lives only for the trace: tree hits name no object.
        void* hitObject = tree ? nullptr : owner ? static_cast<void*>(owner) : q.m_nodeId;
        // The usable vertex count is the smaller of the stored positions and m_vertexCount, with a
        // negative count read as zero; vertex() returns null past it, so faces with bad indices
        // are skipped.
        const size_t vertices =
            std::min(frame.positions.size() / 3, static_cast<size_t>(std::max<int16_t>(model.m_vertexCount, 0)));
        auto vertex = [&](int16_t index) -> const float* {
            return index >= 0 && static_cast<size_t>(index) < vertices ? &frame.positions[3 * index] : nullptr;
        };
        // Writes unconditionally; each caller checks d2 against m_distance2 first. The object
        // position is the model's world origin, row 3 of the matrix.
        auto storeModelHit = [&](DWORD code, const float* point, float d2, const float* normal, uint16_t group) {
            res.m_hitCode = code;
            res.m_hitObject = hitObject;
            res.m_model = handle;
            res.m_nodeFlags = q.m_nodeFlags;
            res.m_group = group;
            res.m_distance2 = d2;
            for (int i = 0; i < 3; ++i) {
                res.m_hitPoint[i] = point[i];
                res.m_objectPosition[i] = matrix.m[3][i];
                res.m_objectAngles[i] = o->m_angles[i];
                res.m_normal[i] = normal[i];
            }
            res.m_objectScale = o->m_scale;
            res.m_objectHeight = 0.0f;
            res.m_side = tree ? 1 : 0;
            if (tree) {
                res.m_itemSlot = static_cast<uint8_t>(q.m_itemSlot);
                res.m_cell = q.m_cell;
                res.m_typeIndex = static_cast<uint16_t>(o->m_typeIndex);
                res.m_typeCopy = o->m_typeIndex;
            }
        };
        // The nearest face of the groups whose state passes, in model space.
        struct FaceHit {
            bool found = false;
            float t = 0;
            const YSMFace* face = nullptr;
            // 0xFFFF marks a hit that belongs to no group.
            uint16_t group = 0xFFFF;
        };
        // Scans only groups present in both the model and the handle states and passing pass();
        // the smallest positive t wins, and on a tie the earlier face stays.
        auto nearestFace = [&](auto pass) {
            FaceHit best;
            for (size_t g = 0; g < model.m_groups.size() && g < handle->m_groupStates.size(); ++g) {
                if (!pass(handle->m_groupStates[g].flags)) continue;
                for (uint16_t f : model.m_groups[g]->faces) {
                    if (f >= model.m_faces.size()) continue;
                    const YSMFace& face = model.m_faces[f];
                    const float* a = vertex(face.v[0]);
                    const float* b = vertex(face.v[1]);
                    const float* c = vertex(face.v[2]);
                    float t;
                    if (!a || !b || !c || !IntersectRayTriangle(ms, md, a, b, c, &t, nullptr, nullptr)) continue;
                    if (!(t > 0.0f) || (best.found && !(t < best.t))) continue;
                    best.found = true, best.t = t, best.face = &face, best.group = static_cast<uint16_t>(g);
                }
            }
            return best;
        };
        // The normal is (b-a) x (c-a), so the face winding sets its direction; it is only called
        // for a found face, whose three vertices are known to be valid.
        auto faceNormal = [&](const YSMFace& face, float* out) {
            const float* a = vertex(face.v[0]);
            const float* b = vertex(face.v[1]);
            const float* c = vertex(face.v[2]);
            const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            UnitNormal(matrix, n, out);  // uniform scales only: the matrix keeps directions
        };

        float boxMin[3], boxSize[3], rs[3], re[3], entry[3];
        int first = 0;
        // The shifted segment puts box A's minimum at the origin for SegmentBox; an invalid box
        // leaves first at 0, which skips every model test below.
        if (ScaledBox(frame.boxAMin, frame.boxAMax, shell, boxMin, boxSize)) {
            for (int i = 0; i < 3; ++i) rs[i] = ms[i] - boxMin[i], re[i] = me[i] - boxMin[i];
            first = SegmentBox(rs, re, boxSize, entry);
        }
        if (first) {
            // Polygons of the groups marked 0x20.
            if (((flags & 0x4) && tree) || ((flags & 0x40) && !tree)) {
                const FaceHit hit = nearestFace([](uint32_t f) { return (f & 0x20) != 0; });
                if (hit.found) {
                    // The hit is rebuilt in model space, mapped to the world and measured in three
                    // dimensions from q.m_from.
                    const float mp[3] = {ms[0] + hit.t * md[0], ms[1] + hit.t * md[1], ms[2] + hit.t * md[2]};
                    float wp[3], n[3];
                    MapPoint(matrix, mp, wp);
                    const float d2 = Distance2(wp, q.m_from);
                    if (d2 < res.m_distance2) {
                        faceNormal(*hit.face, n);
                        storeModelHit(polyCode, wp, d2, n, hit.group);
                    }
                }
            }
            // The second box, where it differs from the first.
            bool boxHit = false;
            // The best distance before box B is kept for the face test further down.
            const float before = res.m_distance2;
            // Bytewise comparison of the corners; when box B equals box A, box B is not tested.
            if (std::memcmp(frame.boxBMin, frame.boxAMin, sizeof(frame.boxAMin)) ||
                std::memcmp(frame.boxBMax, frame.boxAMax, sizeof(frame.boxAMax))) {
                float min2[3], size2[3], rs2[3], re2[3], point[3];
                if (ScaledBox(frame.boxBMin, frame.boxBMax, shell, min2, size2)) {
                    for (int i = 0; i < 3; ++i) rs2[i] = ms[i] - min2[i], re2[i] = me[i] - min2[i];
                    // SegmentBox reports a face from 1 to 6, which indexes kBoxNormals; the entry
                    // point is relative to min2 and has it added back.
                    const int face = SegmentBox(rs2, re2, size2, point);
                    if (face >= 1 && face <= 6) {
                        const float mp[3] = {point[0] + min2[0], point[1] + min2[1], point[2] + min2[2]};
                        float wp[3], n[3];
                        MapPoint(matrix, mp, wp);
                        const float d2 = Distance2(wp, q.m_from);
                        if (d2 < res.m_distance2) {
                            UnitNormal(matrix, kBoxNormals[face - 1], n);
                            storeModelHit(boxCode, wp, d2, n, 0xFFFF);
                            boxHit = true;
                        }
                    }
                }
            }
            // Traced groups with texture coordinates.
            if (flags & (0x20 | 0x2)) {
                const FaceHit hit = nearestFace([](uint32_t f) { return (f & 0x10) && !(f & 0x40); });
                if (hit.found) {
                    const float mp[3] = {ms[0] + hit.t * md[0], ms[1] + hit.t * md[1], ms[2] + hit.t * md[2]};
                    float wp[3], n[3], uv[2];
                    MapPoint(matrix, mp, wp);
                    const float d2 = Distance2(wp, q.m_from);
                    // An actor's face inside its own solid box answers for it
                    // to a trace that asks for faces (a bomb on a board).
                    if (d2 < res.m_distance2 || (boxHit && !world && d2 < before)) {
                        const YSMFace& f = *hit.face;
                        // The three vertices' texture pairs sit one after another in f.uv, two
                        // floats each.
                        InterpolateTriangleUV(vertex(f.v[0]), vertex(f.v[1]), vertex(f.v[2]), mp, &f.uv[0], &f.uv[2],
                                              &f.uv[4], uv);
                        faceNormal(f, n);
                        storeModelHit(texCode, wp, d2, n, hit.group);
                        res.m_texel[0] = uv[0], res.m_texel[1] = uv[1], res.m_texel[2] = res.m_texel[3] = 0.0f;
                    }
                }
            }
            // Vertices within the swept radius (measured in world space).
            const float origin[3] = {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
            // Runs only with bit 0x80 and while the model origin is nearer than the current best
            // hit.
            if ((flags & 0x80) && Distance2(origin, q.m_from) < res.m_distance2) {
                int counted = 0;
                for (size_t g = 0; g < model.m_groups.size() && g < handle->m_groupStates.size(); ++g) {
                    YSMGroupHandle& state = handle->m_groupStates[g];
                    if (!(state.flags & 0x10)) continue;
                    bool near = false;
                    // PointSegmentDistance gives t along m_delta and a squared distance; the
                    // radius is interpolated, so with radii 2 and 6 at t 0.5 the radius is 4 and
                    // the vertex counts if d2 is at most 16.
                    auto test = [&](int16_t vi) {
                        const float* mv = vertex(vi);
                        if (!mv) return;
                        float wv[3], t, d2;
                        MapPoint(matrix, mv, wv);
                        const float p[3] = {wv[0] - q.m_from[0], wv[1] - q.m_from[1], wv[2] - q.m_from[2]};
                        if (!PointSegmentDistance(p, q.m_delta, &t, &d2)) return;
                        const float r = q.m_radiusFrom + t * (q.m_radiusTo - q.m_radiusFrom);
                        if (d2 <= r * r) near = true, ++counted;
                    };
                    const YSMGroup& group = *model.m_groups[g];
                    // A group's usedVertices list is preferred; without it every face corner is
                    // tested, so shared vertices are tested and counted more than once.
                    if (!group.usedVertices.empty()) {
                        for (uint16_t vi : group.usedVertices) test(static_cast<int16_t>(vi));
                    } else {
                        for (uint16_t f : group.faces)
                            if (f < model.m_faces.size())
                                for (int16_t vi : model.m_faces[f].v) test(vi);
                    }
                    // Marks the group state on the handle; this code never clears the bit.
                    if (near) state.flags |= 0x4000;
                }
                // This hit sets only the code, object, model and node flags, leaving the distance,
                // point and normal as they were.
                if (counted) {
                    res.m_hitCode = nearCode;
                    res.m_hitObject = hitObject;
                    res.m_model = handle;
                    res.m_nodeFlags = q.m_nodeFlags;
                }
            }
        }
    }

    // Attached objects, each at its group's marker of this frame.
    if (!o->m_children || q.m_depth >= kMaxAttachDepth) return;
    const float reference = handle->GetReferenceSize();
    for (uint16_t i = 0; i < o->m_childCount; ++i) {
        YRenderInstance* child = o->m_children[i];
        // Skips null entries, the instance itself, children without 0x4 or with 0x2, and, under
        // request bit 0x1000, children with 0x8.
        if (!child || child == o || !(child->m_flags & 0x4) || (child->m_flags & 0x2)) continue;
        if ((flags & 0x1000) && (child->m_flags & 0x8)) continue;
        // A negative attach index falls back to the active group's marker.
        const int16_t group = child->m_attachIndex >= 0 ? child->m_attachIndex : active;
        const YSMPose* pose = group >= 0 ? handle->GetGroupBounds(group, frameWord) : nullptr;
        YMatrix attach;
        float attachScale = 1.0f;
        Identity(&attach);
        // With no pose the child keeps identity and sits directly in the parent's model space.
        if (pose) {
            // The pose's v[9] divided by the handle's reference size gives the child's extra
            // scale; a zero, negative or broken result skips the child.
            attachScale = pose->v[9] / reference;
            if (!(attachScale > 0.0f) || !std::isfinite(attachScale)) continue;
            YMatrix toMarker, fromMarker, scaling;
            PoseMatrix(*pose, &toMarker);
            if (!InvertAffine(toMarker, &fromMarker)) continue;
            MatrixScalingOut(&scaling, attachScale, attachScale, attachScale);
            // attach scales the child and then applies the inverse pose matrix, placing it from
            // the marker's frame into this model's space.
            Then(&attach, scaling, fromMarker);
        }
        // The child call overwrites q's parent, inverse, scale, object and matrix, so each is
        // restored after every child, whether it ran or not.
        const YMatrix savedParent = q.m_parent, savedInverse = q.m_parentInverse;
        const float savedScale = q.m_parentScale;
        Then(&q.m_parent, attach, matrix);
        q.m_parentScale = matrixScale * attachScale;
        // A parent with no inverse skips the child, since the child's segment could not be mapped.
        if (InvertAffine(q.m_parent, &q.m_parentInverse)) {
            q.m_object = child;
            ++q.m_depth;
            CollideModelNode(q);
            --q.m_depth;
        }
        q.m_object = o;
        q.m_parent = savedParent, q.m_parentInverse = savedInverse, q.m_parentScale = savedScale;
        q.m_matrix = matrix, q.m_matrixScale = matrixScale;
    }
}
