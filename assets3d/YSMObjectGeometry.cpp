// Geometry preparation after a load: axes, welded vertices and normals,
// frame boxes, marker poses, used-vertex and corner lists.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "assets3d/YSMObject.h"

namespace {
const float kFar = 3.4028235e38f;

struct V3 {
    float x, y, z;
};

// Returns vertex v's position in this frame; the caller must keep v below positions.size() / 3.
V3 At(const YSMFrame& frame, int v)
{
    const float* p = &frame.positions[static_cast<size_t>(v) * 3];
    return {p[0], p[1], p[2]};
}

V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(V3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
float Distance2(V3 a, V3 b)
{
    V3 d = Sub(a, b);
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Every use of a face's corners as indexes into positions or normals is guarded by this check. It
// fails if any corner is negative or not below vertices.
bool FaceInRange(const YSMFace& face, size_t vertices)
{
    for (int16_t v : face.v)
        if (v < 0 || static_cast<size_t>(v) >= vertices) return false;
    return true;
}

// Every group gets this pose unless its marker pose is computed. That pose keeps its edge length
// in slot 9, so the rest pose has length 1 and zeros elsewhere.
const YSMPose kRest = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f}};
}  // namespace

// Any permutation entry above 2 leaves every frame unchanged. Each component i becomes
// old[permutation[i]] * signs[i]. For example, {0,2,1} with signs {1,1,-1} turns (x,y,z) into
// (x,z,-y). A trailing incomplete triple is not touched.
void YSMObject::RemapAxes(const uint8_t permutation[3], const float signs[3])
{
    for (int i = 0; i < 3; ++i)
        if (permutation[i] > 2) return;
    for (auto& frame : m_frames) {
        for (size_t v = 0; v + 2 < frame->positions.size(); v += 3) {
            const float old[3] = {frame->positions[v], frame->positions[v + 1], frame->positions[v + 2]};
            for (int i = 0; i < 3; ++i) frame->positions[v + i] = old[permutation[i]] * signs[i];
        }
    }
}

void YSMObject::WeldAndComputeNormals()
{
    if (m_frames.empty()) return;
    // Only vertices present in every frame are processed: the count is the smallest of
    // m_vertexCount and each frame's positions / 3.
    size_t vertices = m_vertexCount > 0 ? static_cast<size_t>(m_vertexCount) : 0;
    for (const auto& frame : m_frames) vertices = std::min(vertices, frame->positions.size() / 3);

    std::vector<int> map(std::max<size_t>(vertices, 32));
    int count = 0;
    for (size_t i = 0; i < vertices; ++i) map[i] = static_cast<int>(i);
    // Only this source kind welds. Otherwise map stays the identity, count ends equal to vertices,
    // and the frames are only trimmed to vertices * 3 floats.
    if (m_sourceKind == 0) {
        // A vertex welds to the first earlier one at the same position in
        // every frame: sorted by their positions, equal vertices lie together.
        auto at = [&](size_t v, size_t k) { return &m_frames[k]->positions[v * 3]; };
        // A NaN coordinate in any frame keeps a vertex out of the sort. NaN compares unequal to
        // everything, so such a vertex never welds and cannot upset the sort's ordering.
        auto unordered = [&](size_t v) {
            for (size_t k = 0; k < m_frames.size(); ++k)
                for (int c = 0; c < 3; ++c)
                    if (std::isnan(at(v, k)[c])) return true;
            return false;
        };
        std::vector<size_t> order;
        for (size_t i = 0; i < vertices; ++i)
            if (!unordered(i)) order.push_back(i);
        // Compares vertices lexicographically across frames, then x, y and z. It returns 0 only
        // when the positions match exactly in every frame.
        auto compare = [&](size_t a, size_t b) {
            for (size_t k = 0; k < m_frames.size(); ++k) {
                const float* p = at(a, k);
                const float* q = at(b, k);
                for (int c = 0; c < 3; ++c)
                    if (p[c] != q[c]) return p[c] < q[c] ? -1 : 1;
            }
            return 0;
        };
        // Stable sorting keeps equal vertices in ascending index order. The chained assignment
        // then points each one at the lowest of its run. Vertices 2, 5 and 7 at one position give
        // map[5] = 2 and map[7] = map[5] = 2.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compare(a, b) < 0; });
        for (size_t n = 1; n < order.size(); ++n)
            if (compare(order[n - 1], order[n]) == 0) map[order[n]] = map[order[n - 1]];
    }
    // New indices in the order of the vertices' first appearance.
    for (size_t i = 0; i < vertices; ++i)
        map[i] = static_cast<size_t>(map[i]) == i ? count++ : map[static_cast<size_t>(map[i])];

    // A face with an out-of-range corner keeps its old indices.
    for (YSMFace& face : m_faces)
        if (FaceInRange(face, vertices))
            for (int16_t& v : face.v) v = static_cast<int16_t>(map[static_cast<size_t>(v)]);

    for (auto& frame : m_frames) {
        // Welded vertices write the same slot with identical values, because they matched in every
        // frame.
        std::vector<float> positions(static_cast<size_t>(count) * 3, 0.0f);
        for (size_t i = 0; i < vertices; ++i)
            for (int k = 0; k < 3; ++k) positions[static_cast<size_t>(map[i]) * 3 + k] = frame->positions[i * 3 + k];
        frame->positions.swap(positions);
        std::vector<float> normals(static_cast<size_t>(count) * 3, 0.0f);
        for (const YSMFace& face : m_faces) {
            if (!FaceInRange(face, static_cast<size_t>(count))) continue;
            V3 a = At(*frame, face.v[0]), b = At(*frame, face.v[1]), c = At(*frame, face.v[2]);
            // Front faces wind counter-clockwise seen from outside (the device
            // culls clockwise ones): (c - b) x (b - a) points out of the surface.
            V3 n = Cross(Sub(c, b), Sub(b, a));
            // Degenerate or non-finite face normals are skipped. Each remaining face adds a unit
            // normal, so large and small faces count alike at their corners.
            float length = Length(n);
            if (length == 0.0f || !std::isfinite(length)) continue;
            for (int16_t v : face.v) {
                float* out = &normals[static_cast<size_t>(v) * 3];
                out[0] += n.x / length;
                out[1] += n.y / length;
                out[2] += n.z / length;
            }
        }
        for (size_t v = 0; v < normals.size(); v += 3) {
            float length = Length({normals[v], normals[v + 1], normals[v + 2]});
            // A vertex that no usable face touches keeps a zero normal.
            if (length == 0.0f) continue;
            for (int k = 0; k < 3; ++k) normals[v + k] /= length;
        }
        frame->normals.swap(normals);
    }
    m_vertexCount = static_cast<int16_t>(count);
}

void YSMObject::ComputeBounds()
{
    const size_t vertices = m_vertexCount > 0 ? static_cast<size_t>(m_vertexCount) : 0;
    auto usable = [&](const YSMFrame& frame, const YSMFace& face) {
        return FaceInRange(face, std::min(vertices, frame.positions.size() / 3));
    };

    for (auto& frame : m_frames) {
        for (int i = 0; i < 3; ++i) {
            // Box A spans the faces of every non-empty, non-marker group. Box B spans only those
            // groups without kSMGroupNoBoxB. A frame with no such faces keeps min above max.
            frame->boxAMin[i] = frame->boxBMin[i] = kFar;
            frame->boxAMax[i] = frame->boxBMax[i] = -kFar;
        }
        for (const auto& group : m_groups) {
            if (group->faces.empty() || (group->flags & kSMGroupMarker)) continue;
            const bool boxB = !(group->flags & kSMGroupNoBoxB);
            for (uint16_t f : group->faces) {
                if (f >= m_faces.size() || !usable(*frame, m_faces[f])) continue;
                for (int16_t v : m_faces[f].v) {
                    const float* p = &frame->positions[static_cast<size_t>(v) * 3];
                    for (int i = 0; i < 3; ++i) {
                        frame->boxAMin[i] = std::min(frame->boxAMin[i], p[i]);
                        frame->boxAMax[i] = std::max(frame->boxAMax[i], p[i]);
                        if (boxB) {
                            frame->boxBMin[i] = std::min(frame->boxBMin[i], p[i]);
                            frame->boxBMax[i] = std::max(frame->boxBMax[i], p[i]);
                        }
                    }
                }
            }
        }
        frame->poses.resize(m_groups.size(), kRest);
    }

    for (size_t g = 0; g < m_groups.size(); ++g) {
        YSMGroup& group = *m_groups[g];
        for (auto& frame : m_frames) frame->poses[g] = kRest;
        // A marker pose needs exactly two faces, both indexes valid, and both faces usable in
        // every frame.
        if (!(group.flags & kSMGroupMarker) || group.faces.size() != 2 || m_frames.empty()) continue;
        if (group.faces[0] >= m_faces.size() || group.faces[1] >= m_faces.size()) continue;
        const YSMFace& f0 = m_faces[group.faces[0]];
        const YSMFace& f1 = m_faces[group.faces[1]];
        bool ok = true;
        for (const auto& frame : m_frames) ok = ok && usable(*frame, f0) && usable(*frame, f1);
        if (!ok) continue;
        // The two corners of F0 that F1 shares make the edge; U is the third.
        int shared[3], sharedCount = 0, u = -1;
        // For f0 = (4,5,6) and f1 = (5,6,7), shared is 5,6 and u is 4.
        for (int c = 0; c < 3; ++c) {
            bool inF1 = f0.v[c] == f1.v[0] || f0.v[c] == f1.v[1] || f0.v[c] == f1.v[2];
            if (inF1)
                shared[sharedCount++] = f0.v[c];
            else
                u = f0.v[c];
        }
        if (sharedCount != 2 || u < 0) continue;  // not a quad: the default pose stays
        const YSMFrame& first = *m_frames[0];
        int p1 = shared[0], p2 = shared[1];
        // p1 becomes the shared corner nearer u in the first frame. A tie keeps f0's corner order.
        if (Distance2(At(first, p2), At(first, u)) < Distance2(At(first, p1), At(first, u))) std::swap(p1, p2);
        // The normal is taken from the first frame only and reused for every frame. A degenerate
        // face falls back to +Y.
        V3 n = Cross(Sub(At(first, f0.v[1]), At(first, f0.v[0])), Sub(At(first, f0.v[2]), At(first, f0.v[1])));
        float length = Length(n);
        if (length == 0.0f || !std::isfinite(length))
            n = {0.0f, 1.0f, 0.0f};
        else
            n = {n.x / length, n.y / length, n.z / length};
        for (auto& frame : m_frames) {
            V3 a = At(*frame, p1), b = At(*frame, p2), d = Sub(b, a);
            float* r = frame->poses[g].v;
            // Slots 0 to 2 hold the negated p1 and slots 3 to 5 the negated p2.
            r[0] = -a.x, r[1] = -a.y, r[2] = -a.z;
            r[3] = -b.x, r[4] = -b.y, r[5] = -b.z;
            r[9] = Length(d);
            // yAngle turns the edge d into the YZ plane, and dp is then its horizontal length.
            // xAngle tilts it onto Z, and zAngle is a roll built from the normal after those two
            // turns. For d = (0,0,2): yAngle 0, dp 2, xAngle 0, length 2.
            const float yAngle = -std::atan2(d.x, d.z);
            const float c = std::cos(yAngle), s = std::sin(yAngle);
            const float dp = d.z * c - d.x * s;
            const float xAngle = -std::atan2(d.y, dp);
            const float zAngle = -std::atan2(-(c * n.x + s * n.z),
                                             std::cos(xAngle) * n.y + std::sin(xAngle) * (c * n.z - s * n.x));
            r[6] = xAngle;
            r[7] = yAngle;
            r[8] = zAngle;
        }
    }

    for (auto& groupPtr : m_groups) {
        YSMGroup& group = *groupPtr;
        // Sorted, unique vertex indexes of the group's in-range faces. Faces (3,1,2) and (2,3,4)
        // give 1,2,3,4 and a count of 4.
        std::vector<uint16_t> used;
        for (uint16_t f : group.faces)
            if (f < m_faces.size() && FaceInRange(m_faces[f], vertices))
                for (int16_t v : m_faces[f].v) used.push_back(static_cast<uint16_t>(v));
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        group.usedVertices.swap(used);
        group.usedVertexCount = static_cast<int16_t>(group.usedVertices.size());

        group.corners.clear();
        group.cornerIndexes.clear();
        // Corners holds triples of vertex index (as float), u and v, and cornerIndexes has one
        // entry per face corner. Two faces using vertex 2 with the same UV share one triple and
        // get two index entries.
        std::map<std::tuple<float, float, float>, uint16_t> seen;
        for (uint16_t f : group.faces) {
            if (f >= m_faces.size()) continue;
            const YSMFace& face = m_faces[f];
            for (int c = 0; c < 3; ++c) {
                const float vertex = static_cast<float>(face.v[c]);
                const float u = face.uv[2 * c], v = face.uv[2 * c + 1];
                // Exact equality: NaN coordinates never match, as in a linear search.
                uint16_t index = static_cast<uint16_t>(group.corners.size() / 3);
                if (u == u && v == v) {
                    // Emplace inserts the next index only for a new key. For a repeat it returns
                    // the stored entry with second false, so only the index is recorded.
                    auto found = seen.emplace(std::make_tuple(vertex, u, v), index);
                    index = found.first->second;
                    if (!found.second) {
                        group.cornerIndexes.push_back(index);
                        continue;
                    }
                }
                group.corners.push_back(vertex);
                group.corners.push_back(u);
                group.corners.push_back(v);
                group.cornerIndexes.push_back(index);
            }
        }
        group.cornerCount = static_cast<int16_t>(group.corners.size() / 3);
    }
}
