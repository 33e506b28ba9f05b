// The ground creature: it wanders and attacks through its brain, and the
// paint balls that strike it hurt it until it faints.
#pragma once

#include <cstdint>

#include "world/YActor.h"

class YManeuvers;
class YBotAIBear;

class YBear : public YActor {
public:
    enum { FullHealth = 20 };
    static const char* const StunSound;
    static const char* const PainSound;

    explicit YBear(uint32_t kind = 0);
    ~YBear() override;

    // The actor step, then the brain's.
    void Update(float dt) override;
    // One hit: pain while it lasts, a faint on the last one, nothing after.
    void Touch(YActor* other) override;
    // The brain lets go of the actor too.
    void ForgetActor(const YActorSet& gone) override;

    uint32_t m_kind;
    int32_t m_health;
    uint32_t m_words[3];
    // Owned: the manoeuvre set and the brain the bear thinks with.
    YManeuvers* m_maneuvers;
    YBotAIBear* m_brain;

private:
    // Hooks of the brain: make it, step it, delete it.
    void BuildBrain();
    void ThinkBrain(float dt);
    void DeleteBrain();
    void Animate(const char* animation, const char* sound);
};
