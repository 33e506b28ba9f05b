// One triangle of a shattered world object: it tumbles, flies and falls,
// and writes its corners into the engine's fragment vertex buffer.  All
// fragments of one shattering end together.
#pragma once

#include <cstdint>

#include "world/YActor.h"

class YFragment : public YActor {
public:
    struct Corner {
        float x, y, z;  // model metres, scaled
        uint32_t colour;
    };
    enum : uint32_t { LifeMs = 7500 };
    enum { BufferVertices = 1000 };
    static constexpr float kGravity = 10.0f;
    static constexpr float kMaxFall = 10.0f;

    YFragment();

    void Update(float dt) override;

    int32_t m_firstVertex;
    Corner m_corners[3];
    uint32_t m_expiry;  // game clock, ms
};
