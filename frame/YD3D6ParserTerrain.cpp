// The terrain cell pass: every terrain polygon of the visible cells, once,
// as an opaque record, or, with a translucent texture, as a lit triangle of
// the alpha list.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets3d/YD3D6Lock.h"
#include "foundation/YFastMath.h"
#include "renderer/YD3D6Parser.h"
#include "renderer/YD3D6Raster.h"
#include "renderer/YD3D6TextureItem.h"

void YD3D6Parser::ViewVector(float out[3]) const
{
    // The result has unit length because sin² + cos² = 1. For example, yaw 0 and pitch 0 give (0,
    // 0, 1), which points along +z, and a positive yaw turns it toward +x.
    const float yaw = m_cameraAngles[1], pitch = m_cameraAngles[0];
    const float cp = FastCos(pitch);
    out[0] = FastSin(yaw) * cp;
    out[1] = FastSin(pitch);  // pitch below 0 looks down
    out[2] = FastCos(yaw) * cp;
}

void YD3D6Parser::TerrainNormal(const YMapVT3Vertex& vertex, float out[3])
{
    // The normal is the first three floats of m_extra, copied unchecked. The caller passes &v.nx,
    // so nx, ny and nz must lie next to each other.
    memcpy(out, vertex.m_extra, 3 * sizeof(float));
}

bool YD3D6Parser::IsTranslucent(int16_t texture) const
{
    // A texture with no lock counts as opaque. Any nonzero sort type makes the texture
    // translucent.
    const YD3D6Lock* lock = GetTextureLock(texture);
    return lock && lock->m_iSortType != 0;
}

YOpaqueRecord* YD3D6Parser::AddOpaqueRecord(int16_t texture, uint16_t vertices, uint8_t kind, uint8_t sub)
{
    // count is a reference, so count++ below also advances the frame counter. When buffer 7 is
    // full, or the counter is negative, the method returns nullptr and callers must check for it.
    // m_polygon starts as null, and the caller fills it in.
    int32_t& count = m_frameCounters[kOpaqueRecordCount];
    if (count < 0 || uint32_t(count) >= m_frameBuffers[7].capacity) return nullptr;
    YOpaqueRecord* record = &OpaqueRecords()[count++];
    record->m_texture = texture;
    record->m_vertexCount = vertices;
    record->m_kind = kind;
    record->m_sub = sub;
    record->m_polygon = nullptr;
    return record;
}

YAlphaRecord* YD3D6Parser::AddAlphaRecord(float key, int16_t texture, uint16_t kind, const void* data)
{
    // This works like AddOpaqueRecord, but against buffer 6. The record keeps the data pointer it
    // is given, so the data must stay in place until the alpha list is drawn.
    int32_t& count = m_frameCounters[kAlphaRecordCount];
    if (count < 0 || uint32_t(count) >= m_frameBuffers[6].capacity) return nullptr;
    YAlphaRecord* record = &AlphaRecords()[count++];
    *record = {key, texture, kind, data};
    return record;
}

YD3D6Parser::ViewClip YD3D6Parser::DeviceViewClip() const
{
    ViewClip clip;
    IDirect3DDevice7* device = m_raster ? m_raster->GetDevice() : nullptr;
    D3DMATRIX world, view, projection;
    // A missing device or any failed GetTransform returns the clip before valid is set. Outside
    // then culls nothing.
    if (!device || FAILED(device->GetTransform(D3DTRANSFORMSTATE_WORLD, &world)) ||
        FAILED(device->GetTransform(D3DTRANSFORMSTATE_VIEW, &view)) ||
        FAILED(device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection)))
        return clip;
    // The matrices as the math table's (16 floats, rows first); its product
    // (dst, a, b) is b x a.
    YMatrix toWorld, toView, toClip, worldView, all;
    static_assert(sizeof toWorld == sizeof world, "16 floats");
    memcpy(&toWorld, &world, sizeof toWorld);
    memcpy(&toView, &view, sizeof toView);
    memcpy(&toClip, &projection, sizeof toClip);
    // Given that order, worldView is world then view, and all is world, then view, then
    // projection. That is the order a row vector passes through them.
    MatrixMultiply(&worldView, &toView, &toWorld);
    MatrixMultiply(&all, &toClip, &worldView);
    memcpy(clip.m, &all, sizeof clip.m);
    // A non-finite entry also leaves the clip invalid, so a broken matrix keeps every polygon in
    // view.
    for (const auto& row : clip.m)
        for (float v : row)
            if (!std::isfinite(v)) return clip;
    clip.valid = true;
    return clip;
}

bool YD3D6Parser::ViewClip::Outside(const YCellPolygon& polygon, const std::vector<YMapVT3Vertex>& vertices) const
{
    // An invalid clip or a polygon with no corners is never outside, so it is kept.
    if (!valid || polygon.m_corners.empty()) return false;
    // Each bit a side of the view every corner lies beyond (left, right,
    // below, above, nearer than the near plane), in clip space, where each
    // side is a half-space; the margin keeps corners on an edge in view.
    unsigned all = 31;
    for (const YCellCorner& corner : polygon.m_corners) {
        // A corner whose vertex index is out of range keeps the polygon in view.
        if (corner.m_vertex >= vertices.size()) return false;
        const YMapVT3Vertex& v = vertices[corner.m_vertex];
        float c[4];
        // This multiplies the row vector (x, y, z, 1) by m.
        for (int j = 0; j < 4; ++j) c[j] = v.m_x * m[0][j] + v.m_y * m[1][j] + v.m_z * m[2][j] + m[3][j];
        // For example, c = (1, 0, 0.5, 1) gives a margin of 0.001 × 2.5 + 0.001 = 0.0035.
        const float margin = 1e-3f * (std::fabs(c[0]) + std::fabs(c[1]) + std::fabs(c[2]) + std::fabs(c[3])) + 1e-3f;
        unsigned out = 0;
        if (c[3] + c[0] < -margin) out |= 1;
        if (c[3] - c[0] < -margin) out |= 2;
        if (c[3] + c[1] < -margin) out |= 4;
        if (c[3] - c[1] < -margin) out |= 8;
        // The near side is z below 0 in clip space, as Direct3D's projection places it.
        if (c[2] < -margin) out |= 16;
        all &= out;
        if (!all) return false;
    }
    return all != 0;
}

void YD3D6Parser::CollectTerrainPolygons()
{
    // The visited list is cleared once per pass. A polygon key listed in several cells is then
    // queued by the first cell only, because MarkVisited returning true skips it.
    ClearVisitedList();
    float view[3];
    ViewVector(view);
    // The count is clamped to the list's size, so a stale count cannot read past the list.
    const int32_t visible = std::min(m_visibleCounts[0], int32_t(m_visibleCells[0].size()));
    for (int32_t i = 0; i < visible; ++i) {
        const uint32_t cell = m_visibleCells[0][size_t(i)];
        if (cell >= m_cells.size()) continue;
        const YMapCell& mapCell = m_cells[cell];
        for (size_t p = 0; p < mapCell.m_polygons.size(); ++p) {
            const YCellPolygon& polygon = *mapCell.m_polygons[p];
            // A polygon with no key at its index is never skipped by this check.
            if (p < mapCell.m_keys.size() && MarkVisited(mapCell.m_keys[p])) continue;
            if (!(polygon.m_kind & YCellPolygon::kDrawn) || polygon.m_layerTextures.empty()) continue;
            const int16_t texture = polygon.m_layerTextures[0];
            const uint16_t count = uint16_t(polygon.m_corners.size());
            if (!IsTranslucent(texture)) {
                // Translucency is judged by the first layer only. With m_oneRecordPerLayer set,
                // each layer gets its own record, with the layer index as its sub value.
                const size_t layers = m_oneRecordPerLayer ? polygon.m_layerTextures.size() : 1;
                for (size_t l = 0; l < layers; ++l) {
                    YOpaqueRecord* record =
                        AddOpaqueRecord(polygon.m_layerTextures[l], count, YOpaqueRecord::kTerrain, uint8_t(l));
                    if (record) record->m_polygon = &polygon;
                }
                continue;
            }
            // Only triangles go to the alpha list, and only their first three corners are used.
            if (polygon.m_shape != YCellPolygon::kTriangle || polygon.m_corners.size() < 3) continue;
            int32_t& vertices = m_frameCounters[kAlphaVertexCount];
            // The triangle needs room for three more vertices in buffer 2. If there is none, it is
            // dropped.
            if (vertices < 0 || uint32_t(vertices) + 3 > m_frameBuffers[2].capacity) continue;
            const YD3D6TextureItem* item = GetTextureItem(texture);
            const uint8_t fog = item ? item->m_shadeLevel : 0;
            // The triangle is written straight into the alpha vertex buffer at the counter. The
            // counter moves only when a record is added at the end, so a failed record leaves
            // these slots free to be overwritten.
            YAlphaVertex* triangle = &AlphaVertices()[vertices];
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (int k = 0; k < 3; ++k) {
                const YCellCorner& corner = polygon.m_corners[size_t(k)];
                YAlphaVertex& v = triangle[k];
                memset(&v, 0, sizeof v);
                // A vertex index out of range leaves the position and normal zeroed by the memset
                // above.
                if (corner.m_vertex < m_mapVertices.size()) {
                    const YMapVT3Vertex& source = m_mapVertices[corner.m_vertex];
                    v.x = source.m_x, v.y = source.m_y, v.z = source.m_z;
                    TerrainNormal(source, &v.nx);
                }
                // The first layer's list must hold at least six floats, one u, v pair per corner.
                // Its size is not checked.
                const std::vector<float>& uv = polygon.m_layerCoords[0];
                v.u0 = uv[2 * size_t(k)];
                v.v0 = uv[2 * size_t(k) + 1];
                if (polygon.m_kind & YCellPolygon::kAnimated) {
                    // One of five offset slots, 10 to 14, is picked by vertex index. For example,
                    // vertex 23 gives 23 % 5 + 10 = 13.
                    const float* offset = m_textureOffsets[corner.m_vertex % 5 + 10];
                    v.u0 += offset[0];
                    v.v0 += offset[1];
                }
                v.u1 = v.u0, v.v1 = v.v0;
                // A vertex with no shade entry takes 255.
                const uint8_t shade = corner.m_vertex < m_vertexShade.size() ? m_vertexShade[corner.m_vertex] : 255;
                v.diffuse = ShadeTerrainVertexColor(corner, shade, fog);
                sum[0] += v.x, sum[1] += v.y, sum[2] += v.z;
            }
            // The key is −1000 plus the dot product of (eye − centroid) with the view vector,
            // where 0.33 × sum stands in for the centroid. For example, eye at the origin, view
            // (0, 0, 1) and a z sum of 30 give −1000 − 9.9 = −1009.9. Farther triangles along the
            // view get lower keys.
            float key = -1000.0f;
            for (int c = 0; c < 3; ++c) key += (m_cameraPosition[c] - 0.33f * sum[c]) * view[c];
            if (AddAlphaRecord(key, texture, YAlphaRecord::kTriangle, triangle)) vertices += 3;
        }
    }
}
