// The paint bomb a plane drops in the balloon drop: it scores on ground
// targets during the bombing run and leaves paint splats.
#pragma once

#include "game/YProjectile.h"

class YTarget;

class YBomb : public YProjectile {
public:
    enum : uint32_t { LifeMs = 30000 };

    YBomb(YPlane* owner, const YVector& position, const YVector& velocity);

    void TouchHit(YTraceResult& hit) override;

    // The target's hit byte of the plane's side.
    static void SetHitFlag(YTarget* target, YActor* plane, uint8_t value);
    static bool WasHit(YTarget* target, YActor* plane);
};
