/*
 * Moves one fragment triangle each update by its spin (m_vectorB) and its velocity under capped
 * gravity, then writes its three corners into the engine's debug vertex buffer from m_firstVertex
 * on. Fragments share that buffer's count: the first to expire sets it to 0, and every other
 * fragment sees 0 on its next update and ends too.
 */
#include "game/YFragment.h"

#include <cstring>

#include "engine/YGameObjects.h"
#include "world/YActorWorld.h"

YFragment::YFragment() : m_firstVertex(0)
{
    YGameObjects* engine = YGameObjects::Existing();
    m_expiry = (engine ? engine->m_gameClock : 0) + LifeMs;
    for (Corner& corner : m_corners) corner = {0.0f, 0.0f, 0.0f, 0xFFFFFFFFu};
    m_flagsA |= FlagNoMech;
}

void YFragment::Update(float dt)
{
    m_angles += m_vectorB * dt;
    m_position += m_velocity * dt;
    m_velocity.y -= kGravity * dt;
    if (m_velocity.y < -kMaxFall) m_velocity.y = -kMaxFall;

    YGameObjects* engine = YGameObjects::Existing();
    if (!engine) return;
    // Vertices m_firstVertex to m_firstVertex + 2 must lie within the 1000-vertex buffer, so 997
    // is the highest first vertex that is written.
    if (m_firstVertex >= 0 && m_firstVertex + 3 <= BufferVertices) {
        YVector corner[3];
        for (int k = 0; k < 3; ++k) corner[k] = YVector(m_corners[k].x, m_corners[k].y, m_corners[k].z);
        // Corners 0 and 1 turn about corner 2.
        for (int k = 0; k < 2; ++k) {
            YVector arm = corner[k] - corner[2];
            arm.TurnBy(m_angles);
            corner[k] = corner[2] + arm;
        }
        const YVector offset = m_position * YActorWorld::kRenderScale;
        for (int k = 0; k < 3; ++k) {
            const YVector at = corner[k] + offset;
            // Each vertex is four 32-bit words: x, y and z as float bits, then the colour.
            int32_t* vertex = &engine->m_debugVertices[(m_firstVertex + k) * 4];
            const float xyz[3] = {at.x, at.y, at.z};
            std::memcpy(vertex, xyz, sizeof xyz);
            std::memcpy(vertex + 3, &m_corners[k].colour, sizeof(uint32_t));
        }
    }
    if (IsMarkedForDestruction()) return;
    if (engine->m_gameClock > m_expiry || engine->m_debugVertexCount == 0) {
        MarkForDestruction();
        m_expiry += 100000;
        engine->m_debugVertexCount = 0;
        m_firstVertex = 0;
    }
}
