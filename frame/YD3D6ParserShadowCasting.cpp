// Casting one shadow: the caster's box, where its corners meet the ground
// along the light, a light-view projection over the box, the terrain
// triangles inside it lifted into the pool entry, and the caster's
// silhouette drawn by the software rasteriser into the entry's texture.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets3d/YD3D6Lock.h"
#include "assets3d/YSMHandle.h"
#include "assets3d/YSMObject.h"
#include "renderer/CTexRen.h"
#include "renderer/YD3D6Parser.h"

namespace {
// Casts one caster's shadow through a fixed order of calls in CastShadow. GetCasterBounds boxes
// the caster and, recursively, its attached casters; TraceShadowRay walks each box corner through
// the terrain grid against the light to find a ground box. BuildShadowProjection fits a light-view
// matrix to the caster box, CollectShadowReceivers gathers the terrain triangles in the ground
// box's cells that touch that matrix's clip volume, and BuildShadowGeometry and
// RenderShadowTexture then fill the pool entry. The caster's m_hits is the shared state: each
// corner trace clears it and reads its first element when the trace succeeds, it is released
// before the receiver pass refills it, and released again after rendering, with AddShadowHit
// guarding each insertion. kCastDistance2 is squared, so rays reach 600 units.
const float kCastDistance2 = 360000.0f;
// Below this, a plane counts as parallel to a ray, two edge parameters count as equal, and a
// direction component counts as zero.
const double kTiny = 1e-9;
// A box narrower than this in the light view still maps onto a finite texture.
const float kLeastExtent = 1e-3f;
// Limits recursion through m_attached to nine levels (depths 0 to 8), which also ends any cycle of
// attachments.
const int kMaxAttachDepth = 8;
// 21845 * 3 = 65535, so the largest vertex index written in BuildShadowGeometry, 65534, fits
// uint16_t.
const size_t kMaxShadowHits = 21845;  // three 16-bit vertex numbers each

// A group takes part only when it is in range of both the model's groups and the handle's states,
// has flag 0x2 and lacks 0x800, is marked present in the draw frame (any group passes when there
// is no draw frame), has faces and has a non-negative slot; a null model passes nothing.
bool Counts(const YSMHandle& handle, size_t g)
{
    const YSMObject* model = handle.m_model;
    if (!model || g >= model->m_groups.size() || g >= handle.m_groupStates.size()) return false;
    const YSMGroupHandle& state = handle.m_groupStates[g];
    const bool present = !handle.m_drawFrame ||
                         (g < handle.m_drawFrame->present.size() && handle.m_drawFrame->present[g] != 0);
    return (state.flags & 0x2) && !(state.flags & 0x800) && present && !model->m_groups[g]->faces.empty() &&
           state.slot >= 0;
}

// The model's vertex count, a negative count taken as zero, capped by the draw frame's positions
// at three floats each; e.g. 500 vertices with 1200 position floats gives 400.
size_t VertexCount(const YSMHandle& handle)
{
    const YSMObject* model = handle.m_model;
    if (!model) return 0;
    size_t n = size_t(std::max<int16_t>(model->m_vertexCount, 0));
    if (handle.m_drawFrame) n = std::min(n, handle.m_drawFrame->positions.size() / 3);
    return n;
}

// Clamps to [0, 0.99]; e.g. 1.5 gives 0.99 and -0.2 gives 0.
float Pinned(float v)
{
    if (!(v > 0.0f)) return 0.0f;  // NaN too
    return v > 0.99f ? 0.99f : v;
}

// Multiplies p, with an implied w of 1, by a 4x4 matrix whose translation sits in m[12..14];
// out[c] is p against column c, and the w column is ignored, so there is no perspective divide.
void Transform(const float* m, const float* p, float* out)
{
    for (int c = 0; c < 3; ++c) out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
}
}  // namespace

// Tests a point already on the plane against the triangle, judged in x and z after an axis-aligned
// box reject on all three axes: a vertex match or a point strictly inside an edge counts as
// inside, and a crossing count decides the rest. A plane with b of zero has no y component and is
// rejected outright.
bool ShadowPointInTriangle(float x, float y, float z, const YCellPlane& plane, const float* a, const float* b,
                           const float* c)
{
    if (plane.b == 0.0f) return false;
    const float p[3] = {x, y, z};
    const float* v[3] = {a, b, c};
    for (int axis = 0; axis < 3; ++axis) {
        if (a[axis] < p[axis] && b[axis] < p[axis] && c[axis] < p[axis]) return false;
        if (a[axis] > p[axis] && b[axis] > p[axis] && c[axis] > p[axis]) return false;
    }
    for (const float* q : v)
        if (q[0] == x && q[1] == y && q[2] == z) return true;
    for (int i = 0; i < 3; ++i) {
        const float* p0 = v[i];
        const float* p1 = v[(i + 1) % 3];
        double t = -1.0;
        // An edge at constant x (or z) equal to the point's takes its parameter from the other
        // coordinate; otherwise both parameters must agree within kTiny. Endpoints (t of 0 or 1)
        // are left to the vertex match above.
        if (p0[0] == x && p1[0] == x) {
            if (p1[2] != p0[2]) t = double(z - p0[2]) / double(p1[2] - p0[2]);
        } else if (p0[2] == z && p1[2] == z) {
            if (p1[0] != p0[0]) t = double(x - p0[0]) / double(p1[0] - p0[0]);
        } else if (p1[0] != p0[0] && p1[2] != p0[2]) {
            const double tx = double(x - p0[0]) / double(p1[0] - p0[0]);
            const double tz = double(z - p0[2]) / double(p1[2] - p0[2]);
            if (std::fabs(tx - tz) < kTiny) t = tx;
        }
        if (t > 0.0 && t < 1.0) return true;
    }
    bool inside = false;
    // Crossing count in x-z: only edges whose half-open range [lower, upper) holds the point's z
    // are counted, so a shared vertex counts once and horizontal edges (lower equal to upper) are
    // skipped, which keeps zj - zi nonzero in the division.
    for (int i = 0, j = 2; i < 3; j = i++) {
        const float zi = v[i][2], zj = v[j][2];
        const float lower = std::min(zi, zj), upper = std::max(zi, zj);
        if (!(z >= lower && z < upper)) continue;
        const double cross = v[i][0] + double(z - zi) * (v[j][0] - v[i][0]) / double(zj - zi);
        if (double(x) < cross) inside = !inside;
    }
    return inside;
}

// Appends a triangle, given as three corner positions of item, to caster.m_hits and returns true;
// returns false on a null item, a position out of range, a duplicate or a full list. A duplicate
// has the same three vertex numbers in the same order; with no point any such triple is a
// duplicate, with a point only when every coordinate of the stored point differs by less than one.
bool AddShadowHit(YD3D6ShadowCaster& caster, const YCellPolygon* item, const YCellPlane* plane, int32_t first,
                  int32_t second, int32_t third, const float* point)
{
    if (!item) return false;
    const int32_t positions[3] = {first, second, third};
    uint32_t numbers[3];
    for (int k = 0; k < 3; ++k) {
        if (positions[k] < 0 || size_t(positions[k]) >= item->m_corners.size()) return false;
        numbers[k] = item->m_corners[size_t(positions[k])].m_vertex;
    }
    for (const YD3D6ShadowHit& hit : caster.m_hits) {
        bool same = true;
        for (int k = 0; k < 3 && same; ++k)
            same = hit.item->m_corners[size_t(hit.corners[k])].m_vertex == numbers[k];
        if (!same) continue;
        if (!point) return false;
        bool near = true;
        // Truncation toward zero: a difference of 0.7 or -0.9 counts as near, 1.2 does not.
        for (int k = 0; k < 3 && near; ++k) near = int32_t(hit.point[k] - point[k]) == 0;
        if (near) return false;
    }
    // Past kMaxShadowHits further triangles are dropped, keeping BuildShadowGeometry's 16-bit
    // indexes in range.
    if (caster.m_hits.size() >= kMaxShadowHits) return false;
    YD3D6ShadowHit hit;
    hit.item = item;
    hit.plane = plane;
    memcpy(hit.corners, positions, sizeof hit.corners);
    if (point) memcpy(hit.point, point, sizeof hit.point);
    caster.m_hits.push_back(hit);
    return true;
}

// Calls f with each triangle of the polygons in one grid cell, with its plane and three corner
// positions, and stops the whole cell as soon as f returns true; cells off the grid or past
// m_cells are ignored.
template <class F>
void YD3D6Parser::ForShadowCellTriangles(int32_t column, int32_t row, F f) const
{
    if (column < 0 || row < 0 || uint32_t(column) >= m_gridWidth || uint32_t(row) >= m_gridHeight) return;
    const size_t cell = size_t(row) * m_gridWidth + size_t(column);
    if (cell >= m_cells.size()) return;
    for (const YCellPolygon* polygon : m_cells[cell].m_polygons) {
        if (!polygon) continue;
        const size_t n = polygon->m_corners.size();
        // A triangle whose plane or corner positions are out of range is skipped as if f had
        // returned false.
        auto one = [&](size_t p, size_t a, size_t b, size_t c) {
            if (p >= polygon->m_planes.size() || c >= n || a >= n || b >= n) return false;
            return f(polygon, polygon->m_planes[p], int32_t(a), int32_t(b), int32_t(c));
        };
        if (polygon->m_shape == YCellPolygon::kTriangle) {
            if (one(0, 0, 1, 2)) return;
            continue;
        }
        if (polygon->m_shape != YCellPolygon::kStrip || n < 3 || n == 2) continue;
        // A strip of n corners yields n - 2 triangles, triangle u using plane u, every second one
        // wound (u+1, u+3, u+2); e.g. n = 5 gives (0,1,2), (1,3,2), (2,3,4).
        for (size_t u = 0; u < n - 2; u += 2) {
            if (one(u, u, u + 1, u + 2)) return;
            if (u + 1 < n - 2 && one(u + 1, u + 1, u + 3, u + 2)) return;
        }
    }
}

// Grows min and max over the vertices used by counted groups of the caster and its attached
// casters. With *empty set to 1, the first such vertex overwrites min and max, so their incoming
// values do not matter; *empty stays 1 when no such vertex exists.
void YD3D6Parser::GetCasterBounds(YD3D6ShadowCaster& caster, float* min, float* max, uint8_t* empty)
{
    struct Walk {
        YD3D6Parser* self;
        float* min;
        float* max;
        uint8_t* empty;
        void operator()(YD3D6ShadowCaster& c, int depth)
        {
            const YSMHandle* handle = c.m_model;
            if (handle && handle->m_model && c.m_vertices) {
                const YSMObject& model = *handle->m_model;
                const size_t vertices = VertexCount(*handle);
                // One flag per vertex, so a vertex shared by many faces is taken once, and
                // vertices referenced only by uncounted groups are left out.
                std::vector<uint8_t> marked(vertices, 0);
                for (size_t g = 0; g < model.m_groups.size(); ++g) {
                    if (!Counts(*handle, g)) continue;
                    for (uint16_t f : model.m_groups[g]->faces) {
                        if (f >= model.m_faces.size()) continue;
                        for (int16_t v : model.m_faces[f].v)
                            if (v >= 0 && size_t(v) < vertices) marked[size_t(v)] = 1;
                    }
                }
                for (size_t v = 0; v < vertices; ++v) {
                    if (!marked[v]) continue;
                    const float p[3] = {c.m_vertices[v].x, c.m_vertices[v].y, c.m_vertices[v].z};
                    for (int k = 0; k < 3; ++k) {
                        if (*empty || p[k] < min[k]) min[k] = p[k];
                        if (*empty || p[k] > max[k]) max[k] = p[k];
                    }
                    *empty = 0;
                }
            }
            if (depth >= kMaxAttachDepth) return;
            // Attached casters are indexes into m_shadowCasters; negative or out-of-range indexes
            // are skipped.
            for (int16_t r : c.m_attached)
                if (r >= 0 && size_t(r) < self->m_shadowCasters.size()) (*this)(self->m_shadowCasters[size_t(r)], depth + 1);
        }
    };
    Walk{this, min, max, empty}(caster, 0);
}

// Walks the ray from point along direction one grid cell at a time, intersecting each cell's
// triangle planes, and returns true once AddShadowHit stores a hit with its point; if the walk
// stores none, it falls back to the ground under the ray's far end. A missing grid, a non-positive
// cell size or non-finite input returns false.
bool YD3D6Parser::TraceShadowRay(const float* point, const float* direction, float maxDistance2,
                                 YD3D6ShadowCaster& caster)
{
    if (!HasGrid() || !(m_cellSizeRender > 0.0f)) return false;
    const float size = m_cellSizeRender;
    const float* origin = m_gridOrigin;
    float p[3] = {point[0], point[1], point[2]};
    const float* d = direction;
    double travelled = 0.0;
    bool hit = false;
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(p[k]) || !std::isfinite(d[k])) return false;
    // Far off the grid the walk meets no cell; the steps stay in range.
    auto cellOf = [size](float v) {
        return int32_t(std::max(-1073741824.0, std::min(1073741824.0, double(std::floor(v / size)))));
    };
    int32_t column = cellOf(p[0] - origin[0]);
    int32_t row = cellOf(p[2] - origin[2]);
    const double dd = double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2];
    // Enough steps to cross the whole distance cell by cell.
    const int64_t maxSteps = int64_t(2.0 * std::sqrt(std::max(double(maxDistance2), 0.0)) / size) + 4;
    // E.g. maxDistance2 360000 with 32-unit cells gives 2 * 600 / 32 = 37 steps plus 4, 41 in all.
    for (int64_t step = 0; step <= maxSteps && !hit; ++step) {
        ForShadowCellTriangles(column, row, [&](const YCellPolygon* polygon, const YCellPlane& plane, int32_t a,
                                                int32_t b, int32_t c) {
            // The intersection is measured from the walk's current position p, not the ray's
            // start, and so is the distance limit below.
            const double denominator = double(plane.a) * d[0] + double(plane.b) * d[1] + double(plane.c) * d[2];
            if (std::fabs(denominator) <= kTiny) return false;
            const double t =
                -(double(plane.a) * p[0] + double(plane.b) * p[1] + double(plane.c) * p[2] + plane.d) / denominator;
            const float q[3] = {float(p[0] + t * d[0]), float(p[1] + t * d[1]), float(p[2] + t * d[2])};
            const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
            if (!(dx * dx + dy * dy + dz * dz < maxDistance2)) return false;
            const float* va = VertexPosition(polygon->m_corners[size_t(a)].m_vertex);
            const float* vb = VertexPosition(polygon->m_corners[size_t(b)].m_vertex);
            const float* vc = VertexPosition(polygon->m_corners[size_t(c)].m_vertex);
            if (!va || !vb || !vc || !ShadowPointInTriangle(q[0], q[1], q[2], plane, va, vb, vc)) return false;
            // A duplicate leaves hit false, so the cell's other triangles are still tried.
            hit = AddShadowHit(caster, polygon, &plane, a, b, c, q);
            return hit;
        });
        if (hit) break;
        // A nearly vertical ray never crosses a column or row boundary, so only its first cell is
        // searched.
        if (std::fabs(d[0]) < kTiny && std::fabs(d[2]) < kTiny) break;
        // The next column or row boundary; each step enters the next cell.
        double tx = 360000.0, tz = 360000.0;
        if (std::fabs(d[0]) >= kTiny)
            tx = (double(origin[0]) + double(column + (d[0] > 0.0f ? 1 : 0)) * size - p[0]) / d[0];
        if (std::fabs(d[2]) >= kTiny)
            tz = (double(origin[2]) + double(row + (d[2] > 0.0f ? 1 : 0)) * size - p[2]) / d[2];
        // Rounding can leave p just past a boundary, giving a small negative parameter; clamping
        // it to zero still moves into the neighbouring cell, and an axis with no motion keeps
        // 360000 and does not win.
        tx = std::max(tx, 0.0), tz = std::max(tz, 0.0);
        const double t = std::min(tx, tz);
        for (int k = 0; k < 3; ++k) p[k] = float(p[k] + t * d[k]);
        // Ties move the column.
        if (tx <= tz)
            column += d[0] > 0.0f ? 1 : -1;
        else
            row += d[2] > 0.0f ? 1 : -1;
        // Adds this segment's squared length, dd * t * t, to the total compared with maxDistance2.
        travelled += dd * t * t;
        if (!(travelled < maxDistance2)) break;
    }
    if (hit) return true;

    // Nothing on the way: the ground at the horizontal reach of the walk.
    double h = std::sqrt(double(d[0]) * d[0] + double(d[2]) * d[2]);
    if (h == 0.0) h = 1.0;
    // The far point lies sqrt(maxDistance2) from point horizontally; e.g. d = (0.6, -0.8, 0) with
    // maxDistance2 360000 gives reach 1000 and an offset of (600, -800, 0). A vertical d uses h =
    // 1 and goes 600 along d.
    const double reach = std::sqrt(std::max(double(maxDistance2), 0.0)) / h;
    const float q[3] = {float(point[0] + d[0] * reach), float(point[1] + d[1] * reach), float(point[2] + d[2] * reach)};
    const float fc = (q[0] - origin[0]) / size, fr = (q[2] - origin[2]) / size;
    // The far point must lie on the grid; negative fractions are rejected before the int32
    // truncation.
    if (!(fc >= 0.0f && fr >= 0.0f && fc < float(m_gridWidth) && fr < float(m_gridHeight))) return false;
    ForShadowCellTriangles(int32_t(fc), int32_t(fr), [&](const YCellPolygon* polygon, const YCellPlane& plane,
                                                          int32_t a, int32_t b, int32_t c) {
        const float* va = VertexPosition(polygon->m_corners[size_t(a)].m_vertex);
        const float* vb = VertexPosition(polygon->m_corners[size_t(b)].m_vertex);
        const float* vc = VertexPosition(polygon->m_corners[size_t(c)].m_vertex);
        float height = 0.0f;
        // The first triangle under the far point in x-z gives the ground height and ends the
        // search, even when AddShadowHit rejects it as a duplicate, which leaves hit false.
        if (!va || !vb || !vc || !TestCellTriangle(q[0], q[2], plane, va, vb, vc, &height)) return false;
        const float ground[3] = {q[0], height, q[2]};
        hit = AddShadowHit(caster, polygon, &plane, a, b, c, ground);
        return true;
    });
    return hit;
}

// Stores the light's pitch and yaw, then builds caster.m_projection, a view along the light from
// 256 units behind m_position scaled so the eight m_corners span 0 to 1 across and up, and
// caster.m_planes, six clip planes taken from that matrix. m_corners must be set before the call.
void YD3D6Parser::BuildShadowProjection(YD3D6ShadowCaster& caster, const float* light)
{
    const float pitch = std::asin(std::min(std::max(light[1], -1.0f), 1.0f));
    const float cp = std::cos(pitch);
    // Yaw comes from light x over cos(pitch), clamped into asin's domain; a straight up or down
    // light (cos of 0) gives yaw 0.
    float q = cp != 0.0f ? light[0] / cp : 0.0f;
    q = std::min(std::max(q, -1.0f), 1.0f);
    caster.m_lightPitch = pitch;
    caster.m_lightYaw = -std::asin(q);

    // A view looking along the light: its rows are side, up and forward.
    float f[3] = {light[0], light[1], light[2]};
    float length = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    // A zero or NaN light falls back to straight down.
    if (!(length > 0.0f)) f[0] = 0.0f, f[1] = -1.0f, f[2] = 0.0f, length = 1.0f;
    for (float& c : f) c /= length;
    float side[3] = {1.0f, 0.0f, 0.0f};
    const float h = std::sqrt(f[0] * f[0] + f[2] * f[2]);
    // side is horizontal and perpendicular to the light; a near-vertical light uses the x axis
    // instead, and up is forward crossed with side.
    if (h > 1e-6f) side[0] = f[2] / h, side[1] = 0.0f, side[2] = -f[0] / h;
    const float up[3] = {f[1] * side[2] - f[2] * side[1], f[2] * side[0] - f[0] * side[2], f[0] * side[1] - f[1] * side[0]};
    float eye[3];
    for (int k = 0; k < 3; ++k) eye[k] = caster.m_position[k] - 256.0f * f[k];
    // Column c holds side, up or forward, so Transform yields a point's side, up and forward
    // coordinates, and the translation row moves eye to the origin.
    float view[16] = {side[0], up[0], f[0], 0, side[1], up[1], f[1], 0, side[2], up[2], f[2], 0, 0, 0, 0, 1};
    for (int c = 0; c < 3; ++c) view[12 + c] = -(eye[0] * view[c] + eye[1] * view[4 + c] + eye[2] * view[8 + c]);

    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        float v[3];
        Transform(view, caster.m_corners[k], v);
        for (int c = 0; c < 3; ++c) {
            if (k == 0 || v[c] < lo[c]) lo[c] = v[c];
            if (k == 0 || v[c] > hi[c]) hi[c] = v[c];
        }
    }
    // A caster flat in the light view (a point, a line) keeps a least
    // extent, so that no scale becomes infinite.
    float scale[3];
    for (int c = 0; c < 2; ++c) {
        const float extent = hi[c] - lo[c];
        scale[c] = 1.0f / (std::isfinite(extent) && extent > kLeastExtent ? extent : kLeastExtent);
    }
    // Depth subtracts lo and divides by 2 * hi - lo, so lo maps to 0; e.g. lo 100 and hi 300 give
    // divisor 500 and hi maps to 0.4. A near-zero or non-finite divisor becomes kLeastExtent,
    // negative only when it was negative.
    float depth = 2.0f * hi[2] - lo[2];
    if (!std::isfinite(depth) || std::fabs(depth) < kLeastExtent) depth = depth < 0.0f ? -kLeastExtent : kLeastExtent;
    scale[2] = 1.0f / depth;
    float* m = caster.m_projection;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m[r * 4 + c] = (view[r * 4 + c] - (r == 3 ? lo[c] : 0.0f)) * scale[c];
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
    // Planes from the columns: 3-0, 3+0, 3+1, 3-1, 3+2, 3-2.
    const int columns[6] = {0, 0, 1, 1, 2, 2};
    const float signs[6] = {-1, 1, 1, -1, 1, -1};
    // With column 3 equal to (0, 0, 0, 1), each plane evaluates to 1 minus or plus one projected
    // coordinate, so a point is on the positive side of all six when every projected coordinate
    // lies in [-1, 1].
    for (int p = 0; p < 6; ++p)
        for (int r = 0; r < 4; ++r) caster.m_planes[p][r] = m[r * 4 + 3] + signs[p] * m[r * 4 + columns[p]];
}

// Adds to caster.m_hits, without points, each triangle with kind bit 0x01 in the cells spanned by
// the ground box in x and z, unless all its vertices are behind one of caster.m_planes; a triangle
// straddling a plane is kept. m_planes, m_groundMin and m_groundMax must be set first.
void YD3D6Parser::CollectShadowReceivers(YD3D6ShadowCaster& caster)
{
    if (!HasGrid() || !(m_cellSizeRender > 0.0f)) return;
    // Cell index clamped to [0, count - 1], NaN going to 0, so a ground box off the grid still
    // visits the edge cells.
    auto index = [&](float v, float origin, uint32_t count) {
        const float f = std::floor((v - origin) / m_cellSizeRender);
        if (!(f > 0.0f)) return int32_t(0);
        return f >= float(count) ? int32_t(count) - 1 : int32_t(f);
    };
    const int32_t c0 = index(caster.m_groundMin[0], m_gridOrigin[0], m_gridWidth);
    const int32_t c1 = index(caster.m_groundMax[0], m_gridOrigin[0], m_gridWidth);
    const int32_t r0 = index(caster.m_groundMin[2], m_gridOrigin[2], m_gridHeight);
    const int32_t r1 = index(caster.m_groundMax[2], m_gridOrigin[2], m_gridHeight);
    for (int32_t row = r0; row <= r1; ++row)
        for (int32_t column = c0; column <= c1; ++column)
            ForShadowCellTriangles(column, row, [&](const YCellPolygon* polygon, const YCellPlane& plane, int32_t a,
                                                    int32_t b, int32_t c) {
                if (!(polygon->m_kind & 0x01)) return false;
                const float* v[3] = {VertexPosition(polygon->m_corners[size_t(a)].m_vertex),
                                     VertexPosition(polygon->m_corners[size_t(b)].m_vertex),
                                     VertexPosition(polygon->m_corners[size_t(c)].m_vertex)};
                if (!v[0] || !v[1] || !v[2]) return false;
                for (const float* pl : caster.m_planes) {
                    bool outside = true;
                    for (const float* p : v) outside = outside && p[0] * pl[0] + p[1] * pl[1] + p[2] * pl[2] + pl[3] < 0.0f;
                    if (outside) return false;
                }
                // With no point, any stored triangle with the same vertex numbers is a duplicate,
                // so a triangle met through several cells is stored once; returning false keeps
                // the visit going.
                AddShadowHit(caster, polygon, &plane, a, b, c, nullptr);
                return false;
            });
}

void YD3D6Parser::BuildShadowGeometry(YD3D6ShadowCaster& caster, YD3D6ShadowEntry& entry)
{
    FreeShadowGeometry(entry);
    const size_t n = std::min(caster.m_hits.size(), kMaxShadowHits);
    entry.vertices.resize(n * 3);
    entry.triangles.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const YD3D6ShadowHit& hit = caster.m_hits[i];
        YD3D6ShadowEntry::Triangle& tri = entry.triangles[i];
        for (int k = 0; k < 3; ++k) {
            YD3D6ShadowEntry::Vertex& v = entry.vertices[i * 3 + size_t(k)];
            // A vertex number outside m_mapVertices leaves a zero position and normal, which is
            // still projected.
            memset(&v, 0, sizeof v);
            const uint32_t number = hit.item->m_corners[size_t(hit.corners[k])].m_vertex;
            if (number < m_mapVertices.size()) {
                const YMapVT3Vertex& p = m_mapVertices[number];
                v.position[0] = p.m_x, v.position[1] = p.m_y + 0.25f, v.position[2] = p.m_z;
                TerrainNormal(p, v.normal);
            }
            float out[3];
            Transform(caster.m_projection, v.position, out);
            tri.v[k] = uint16_t(i * 3 + size_t(k));
            tri.uv[2 * k] = out[0];
            tri.uv[2 * k + 1] = out[1];
        }
    }
    entry.triangleCount = int32_t(n);
}

// Adds to *vertices and *triangles the vertex count and full face count of each caster in the
// tree, under the same depth limit; RenderShadowTexture uses the totals only to reserve buffer
// space.
void YD3D6Parser::CountCasterGeometry(YD3D6ShadowCaster& caster, int32_t* vertices, int32_t* triangles)
{
    struct Walk {
        YD3D6Parser* self;
        int32_t* vertices;
        int32_t* triangles;
        void operator()(YD3D6ShadowCaster& c, int depth)
        {
            if (c.m_model && c.m_model->m_model) {
                *vertices += int32_t(VertexCount(*c.m_model));
                *triangles += int32_t(c.m_model->m_model->m_faces.size());
            }
            if (depth >= kMaxAttachDepth) return;
            for (int16_t r : c.m_attached)
                if (r >= 0 && size_t(r) < self->m_shadowCasters.size()) (*this)(self->m_shadowCasters[size_t(r)], depth + 1);
        }
    };
    Walk{this, vertices, triangles}(caster, 0);
}

// Appends each vertex of the caster tree, projected by matrix and pinned to [0, 0.99], as two
// int32 values to points, and the index triples of faces in counted groups, offset by *base, to
// triangles. *base advances by each caster's vertex count after its faces, so indexes address that
// caster's own points, and *count gains one per triangle; group states are left with kGroupMarked
// matching Counts.
void YD3D6Parser::ProjectCasterGeometry(YD3D6ShadowCaster& caster, std::vector<int32_t>& points,
                                        std::vector<int32_t>& triangles, int32_t* base, int32_t* count,
                                        const float* matrix, float scaleX, float scaleY)
{
    struct Walk {
        YD3D6Parser* self;
        std::vector<int32_t>& points;
        std::vector<int32_t>& triangles;
        int32_t* base;
        int32_t* count;
        const float* m;
        float sx, sy;
        int32_t width, height;
        void operator()(YD3D6ShadowCaster& c, int depth)
        {
            YSMHandle* handle = c.m_model;
            if (handle && handle->m_model && c.m_vertices) {
                const YSMObject& model = *handle->m_model;
                const size_t vertices = VertexCount(*handle);
                for (size_t g = 0; g < handle->m_groupStates.size(); ++g) {
                    if (Counts(*handle, g))
                        handle->m_groupStates[g].flags |= YSMHandle::kGroupMarked;
                    else
                        handle->m_groupStates[g].flags &= ~uint32_t(YSMHandle::kGroupMarked);
                }
                for (size_t v = 0; v < vertices; ++v) {
                    const float p[3] = {c.m_vertices[v].x, c.m_vertices[v].y, c.m_vertices[v].z};
                    float out[3];
                    Transform(m, p, out);
                    const float u = Pinned(out[0]), t = Pinned(out[1]);
                    // E.g. a 64 x 64 texture with sample scale 1 maps 0.5 to 31, and pinning keeps
                    // any coordinate at or below 0.99 * 63, which truncates to 62.
                    points.push_back(int32_t(sx * float(height - 1) * u));
                    points.push_back(int32_t(sy * float(width - 1) * t));
                }
                for (size_t g = 0; g < model.m_groups.size() && g < handle->m_groupStates.size(); ++g) {
                    if (!(handle->m_groupStates[g].flags & YSMHandle::kGroupMarked)) continue;
                    for (uint16_t f : model.m_groups[g]->faces) {
                        if (f >= model.m_faces.size()) continue;
                        const YSMFace& face = model.m_faces[f];
                        // Faces with any vertex index negative or beyond the vertex count are
                        // skipped.
                        if (face.v[0] < 0 || face.v[1] < 0 || face.v[2] < 0 || size_t(face.v[0]) >= vertices ||
                            size_t(face.v[1]) >= vertices || size_t(face.v[2]) >= vertices)
                            continue;
                        for (int k = 0; k < 3; ++k) triangles.push_back(*base + face.v[k]);
                        ++*count;
                    }
                }
                *base += int32_t(vertices);
            }
            if (depth >= kMaxAttachDepth) return;
            for (int16_t r : c.m_attached)
                if (r >= 0 && size_t(r) < self->m_shadowCasters.size()) (*this)(self->m_shadowCasters[size_t(r)], depth + 1);
        }
    };
    Walk{this, points, triangles, base, count, matrix, scaleX, scaleY, caster.m_textureWidth, caster.m_textureHeight}(
        caster, 0);
}

// Draws the caster tree's silhouette with the software rasteriser into a 16-bit image the size of
// the caster's texture, copies it into the locked work surface and blits that to the entry's
// surface. Returns without drawing when the work lock, its surface, the rasteriser or the grey
// ramp is missing, or a texture side is outside 1 to 1024.
void YD3D6Parser::RenderShadowTexture(YD3D6ShadowCaster& caster, YD3D6ShadowWorkTexture* work,
                                      YD3D6ShadowEntry& entry, float fade, const float* matrix)
{
    const int32_t width = caster.m_textureWidth, height = caster.m_textureHeight;
    if (!work || !work->lock || !work->lock->m_pSurface || width <= 0 || height <= 0 || !m_softwareRasteriser ||
        !m_greyRamp || width > 1024 || height > 1024)
        return;
    // fade is clamped to [0, 1], NaN going to 0.
    if (!(fade > 0.0f)) fade = 0.0f;
    fade = std::min(fade, 1.0f);
    const int32_t rows = std::max(width, height);
    m_shadowFade.assign(size_t(rows), 0);
    const int32_t n = int32_t(float(width) * fade);
    // Weights fall from about 255 * fade to 0 over the first width * fade rows and the rest stay
    // 0; e.g. width 64 and fade 0.5 give n 32, weight 123 at row 0 and 0 at row 31, while n of 0
    // leaves every weight 0.
    for (int32_t i = 0; i < n && i < rows; ++i) m_shadowFade[size_t(i)] = uint16_t(float(n - 1 - i) * 255.0f * fade / float(n));

    IDirectDrawSurface7* surface = work->lock->m_pSurface;
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    // A failed lock returns before anything is drawn or unlocked.
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)) || !desc.lpSurface) return;
    // Pixels the rasteriser leaves untouched stay 0xFFFF.
    std::vector<uint16_t> image(size_t(width) * size_t(height), 0xFFFF);
    CTexRen& r = *m_softwareRasteriser;
    r.SetRowWeights(m_shadowFade.data());
    r.SetColorTable(m_greyRamp);
    r.SetTarget(image.data());
    r.SetHeight(height);
    r.SetWidth(width);

    int32_t vertices = 0, triangles = 0;
    CountCasterGeometry(caster, &vertices, &triangles);
    std::vector<int32_t> points, indexes;
    points.reserve(size_t(vertices) * 2);
    indexes.reserve(size_t(triangles) * 3);
    int32_t base = 0, count = 0;
    ProjectCasterGeometry(caster, points, indexes, &base, &count, matrix, r.GetSampleScaleX(), r.GetSampleScaleY());
    // Each pair of int32 values in points is passed as one point.
    r.SetPoints(reinterpret_cast<const CTexRen::Point*>(points.data()), int32_t(points.size() / 2));
    r.SetTriangles(indexes.data(), count);
    r.Render(int32_t((1.0f - m_shadowLightLevel) * 255.0f));
    // The rasteriser is left pointing at nothing, since points and indexes are freed on return.
    r.SetPoints(nullptr, 0);
    r.SetTriangles(nullptr, 0);

    // Only the overlap of surface and texture is copied, row by row at the surface pitch, two
    // bytes per pixel.
    const int32_t surfaceWidth = std::min(int32_t(desc.dwWidth), width);
    const int32_t surfaceHeight = std::min(int32_t(desc.dwHeight), height);
    for (int32_t y = 0; y < surfaceHeight; ++y)
        memcpy(static_cast<uint8_t*>(desc.lpSurface) + size_t(y) * size_t(desc.lPitch), image.data() + size_t(y) * size_t(width),
               size_t(surfaceWidth) * 2);
    surface->Unlock(nullptr);
    // The blit to the entry runs after Unlock and takes the same top-left overlap.
    if (entry.lock && entry.lock->m_pSurface) {
        RECT source = {0, 0, surfaceWidth, surfaceHeight};
        entry.lock->m_pSurface->BltFast(0, 0, surface, &source, DDBLTFAST_WAIT);
    }
}

// Runs the whole shadow for one caster and stores number as its shadow slot. With no counted
// vertices, or no corner reaching the ground, the entry's geometry is freed and its count set to
// zero with no texture drawn. The attachment list is released at the end in both cases, so a later
// call walks only the caster itself unless the list is filled again.
void YD3D6Parser::CastShadow(YD3D6ShadowCaster& caster, const float* light, YD3D6ShadowWorkTexture* work,
                             YD3D6ShadowEntry& entry, int32_t number)
{
    uint8_t empty = 1;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    GetCasterBounds(caster, lo, hi, &empty);
    bool grounded = false;
    caster.m_hits.clear();
    if (!empty) {
        memcpy(caster.m_boxMin, lo, sizeof lo);
        memcpy(caster.m_boxMax, hi, sizeof hi);
        for (int k = 0; k < 8; ++k)
            for (int c = 0; c < 3; ++c) caster.m_corners[k][c] = (k >> c) & 1 ? hi[c] : lo[c];
        // The corners walk towards the ground, against the light's vector.
        const float down[3] = {light[1] > 0.0f ? -light[0] : light[0], light[1] > 0.0f ? -light[1] : light[1],
                               light[1] > 0.0f ? -light[2] : light[2]};
        // A light with positive y is negated so the ray runs downward, e.g. (0.3, 0.9, 0) becomes
        // (-0.3, -0.9, 0); a light with y at or below zero is used as it is.
        for (int k = 0; k < 8; ++k) {
            // Clearing per corner makes m_hits[0] this corner's ground point; the ground box spans
            // the first hits of all corners that reached ground.
            caster.m_hits.clear();
            if (!TraceShadowRay(caster.m_corners[k], down, kCastDistance2, caster) || caster.m_hits.empty()) continue;
            const float* p = caster.m_hits[0].point;
            for (int c = 0; c < 3; ++c) {
                if (!grounded || p[c] < caster.m_groundMin[c]) caster.m_groundMin[c] = p[c];
                if (!grounded || p[c] > caster.m_groundMax[c]) caster.m_groundMax[c] = p[c];
            }
            grounded = true;
        }
    }
    if (empty || !grounded) {
        FreeShadowGeometry(entry);
        entry.triangleCount = 0;
    } else {
        // The traced hits are released before the receiver pass, so only receiver triangles reach
        // the entry.
        std::vector<YD3D6ShadowHit>().swap(caster.m_hits);
        BuildShadowProjection(caster, light);
        const float* m = caster.m_projection;
        float fade = 0.0f;
        // fade is the largest projected up coordinate among the eight ground-box corners, between
        // 0 and 1 after the clamp.
        for (int k = 0; k < 8; ++k) {
            const float p[3] = {(k & 1) ? caster.m_groundMax[0] : caster.m_groundMin[0],
                                (k & 2) ? caster.m_groundMax[1] : caster.m_groundMin[1],
                                (k & 4) ? caster.m_groundMax[2] : caster.m_groundMin[2]};
            const float v = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
            if (v > fade) fade = v;
        }
        fade = std::min(fade, 1.0f);
        CollectShadowReceivers(caster);
        BuildShadowGeometry(caster, entry);
        RenderShadowTexture(caster, work, entry, fade, m);
        std::vector<YD3D6ShadowHit>().swap(caster.m_hits);
    }
    SetCasterShadowSlot(caster, int16_t(number));
    std::vector<int16_t>().swap(caster.m_attached);
}
