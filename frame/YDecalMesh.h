// The mesh of a ground mark: its vertices in world render units and its
// triangles as triples of vertex indices; it keeps its ring slot. The
// drawing reads it as the primitive mesh it is, once published.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame/YAlphaVertex.h"
#include "frame/YPrimitiveMesh.h"

struct YDecalMesh : YPrimitiveMesh {
    // Index words a mark's mesh may hold.
    enum { kIndexWords = 204 };

    std::vector<YAlphaVertex> m_points;
    std::vector<int16_t> m_triangles;  // three per triangle
    int16_t m_slot = -1;

    // The record's geometry word holds the primitive mesh.
    static YDecalMesh* FromGeometry(void* geometry)
    {
        return geometry ? static_cast<YDecalMesh*>(static_cast<YPrimitiveMesh*>(geometry)) : nullptr;
    }
    void* AsGeometry() { return static_cast<YPrimitiveMesh*>(this); }

    // The drawn view follows the built arrays.
    void Publish()
    {
        m_vertices = m_points.data();
        m_indices = m_triangles.data();
        m_vertexCount = int16_t(std::min<size_t>(m_points.size(), INT16_MAX));
        m_triangleCount = int16_t(std::min<size_t>(m_triangles.size() / 3, INT16_MAX));
    }

    void Clear()
    {
        std::vector<YAlphaVertex>().swap(m_points);
        std::vector<int16_t>().swap(m_triangles);
        Publish();
    }
};
