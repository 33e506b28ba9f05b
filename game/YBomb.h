// The paint bomb a plane drops in the balloon drop: it scores on ground
// targets during the bombing run and leaves paint splats.
#pragma once

#include "game/YProjectile.h"

class YTarget;

class YBomb : public YProjectile {
public:
    enum : uint32_t { LifeMs = 30000 };
    // The paint balloon's sprite, half its edge in render units: 75 cm
    // across, seen falling from the height a bombing run is flown at.
    static constexpr float kSpriteScale = 6.0f;

    YBomb(YPlane* owner, const YVector& position, const YVector& velocity);

    void TouchHit(YTraceResult& hit) override;

    // The target's hit byte of the plane's side.
    static void SetHitFlag(YTarget* target, YActor* plane, uint8_t value);
    static bool WasHit(YTarget* target, YActor* plane);
};
