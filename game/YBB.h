// The paint-ball pellet fired from the propeller.
#pragma once

#include "game/YProjectile.h"

class YBB : public YProjectile {
public:
    enum : uint32_t { LifeMs = 5000, BBTraceMask = 345 };
    // Within this distance (squared metres) of its aim the pellet counts as a hit.
    static constexpr float kNearMiss2 = 4.0f;
    // The pellet's sprite, half its edge in render units: half a metre
    // across, a bright dot of some pixels still 50 m out.
    static constexpr float kSpriteScale = 4.0f;

    YBB(YPlane* owner, float x, float y, float z, float pitch, float yaw, float roll, float speed);

    void Update(float dt) override;
    void TouchHit(YTraceResult& hit) override;

private:
    // The opponent's plane, or the view plane for the opponent's pellets.
    YActor* AimActor() const;

    // Where it was at the last look for its aim.
    YVector m_lastLook;
};
