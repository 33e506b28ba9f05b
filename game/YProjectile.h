// What planes shoot and drop: it flies under the mechanical pass, and when
// the collision sweep reports a hit it sorts the hit by kind and reacts with
// a paint splat, a scored hit on a plane or a voice-over line.
#pragma once

#include <cstdint>

#include "foundation/YString.h"
#include "game/YSpriteActor.h"
#include "renderer/YTraceResult.h"

class YPlane;

class YProjectile : public YSpriteActor {
public:
    // Flag word A: the struck actor takes a projectile's hits itself (the bear).
    enum : uint32_t { FlagTakesHits = 0x4000000 };
    // Flag word B: a bomb; only bombs leave splats.
    enum : uint32_t { FlagBomb = 0x800000, FlagRadarSkips = 0x10000 };
    // Hit kinds of the world trace's codes.
    enum : DWORD { HitTree = 0x02, HitActorPart = 0x08, HitWorldModel = 0x10, HitActor = 0x20, HitTerrain = 0x100 };
    enum { TraceMask = 1848 };
    // Below any ground of any map: a projectile lower than this is lost.
    static constexpr float kFloor = -800.0f;

    YProjectile();

    void Update(float dt) override;
    // The collision sweep's report: the world's last trace names the hit.
    void Touch(YActor* other) override;
    // Position, image and the active world, leaving the flags alone.
    void SetSprite(const YVector& position, const char* key) override;
    void ForgetActor(const YActorSet& gone) override;

    // The hit record: its object is the struck actor (or null).
    virtual void TouchHit(YTraceResult& hit);
    virtual void OnHitKind02(const YVector&, int, YTraceResult&) {}
    virtual void OnHitKind10(const YVector& point, YTraceResult& hit, int flag);
    virtual void OnHitKind100(const YVector& point, int cell, YTraceResult& hit);
    virtual void OnHitActor(const YVector& point, int cell, YTraceResult& hit);
    // A ground splat through the game commands.
    virtual void PlaceSplatC(const YVector& point, int kind, float heading, float scale);
    // A decal on the struck actor's model.
    virtual void PlaceSplatB(YActor* actor, const YVector& inner, const YVector& outer, YTraceResult& hit, int flag);
    // A splat actor on a world object.
    virtual void PlaceSplatA(const YVector& point, YTraceResult& hit, int flag);
    // Sticks to the struck actor, half a metre off its surface.
    void StickTo(YTraceResult& hit);

    YPlane* GetOwner() const { return m_owner; }
    bool IsBomb() const { return (m_flagsB & FlagBomb) != 0; }
    // The splat image of the owner's side.
    const char* SplatKey() const;

    YString m_splatKeyA;
    YString m_splatKeyB;
    uint32_t m_expiry;  // game clock, ms
    YPlane* m_owner;    // reference; forgotten when the owner goes

    // The console switch that lets paint balls shatter the world objects
    // they strike.
    static const char* const ShatterSwitchName;
    static bool ShatterSwitchOn();

protected:
    void SetOwner(YPlane* owner) { m_owner = owner; }
    // The voice-over line of a miss or a hit, by the owner's side.
    void VoiceMiss() const;
    void VoiceHit() const;
    bool OwnerIsOpponent() const;

private:
    void ResetProjectile();
    void Shatter(YTraceResult& hit);
};
