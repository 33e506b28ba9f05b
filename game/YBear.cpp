/*
 * A bear owns a manoeuvre set and a brain: both are built in the constructor and deleted in the
 * destructor. Each update runs the actor step and then the brain's think. Each touch costs one
 * point of health. A touch that leaves health above zero plays the pain animation and sound. The
 * touch that brings it to zero plays the faint.
 */
#include "game/YBear.h"

#include "assets3d/YSMHandle.h"
#include "engine/YGameObjects.h"
#include "game/YBotAIBear.h"
#include "game/YManeuvers.h"
#include "game/YProjectile.h"
#include "world/YGameCommands.h"

const char* const YBear::StunSound = "Bear:bear-stun";
const char* const YBear::PainSound = "Bear:bear-pain";

namespace {
const float kSoundNear = 25.0f;
const float kSoundFar = 200.0f;
}  // namespace

YBear::YBear(uint32_t kind) : m_kind(kind), m_health(FullHealth), m_words{0, 0, 0}, m_maneuvers(nullptr), m_brain(nullptr)
{
    m_name = "Bear";
    BuildBrain();
    m_flagsA |= YProjectile::FlagTakesHits;
    m_health = FullHealth;
}

YBear::~YBear() { DeleteBrain(); }

// The brain thinks while the bear has health left: a fainted bear is still.
void YBear::BuildBrain()
{
    m_maneuvers = new YManeuvers(this);
    m_brain = new YBotAIBear(this, m_maneuvers);
    // The brain is given the address of m_health, not a copy of its value, so every later hit
    // changes the count it was handed.
    m_brain->SetActiveCount(&m_health);
}

void YBear::ThinkBrain(float dt)
{
    if (m_brain) m_brain->Think(dt);
}

void YBear::DeleteBrain()
{
    delete m_brain;
    m_brain = nullptr;
    // The brain is deleted before the manoeuvre set, because it was built holding that set.
    delete m_maneuvers;
    m_maneuvers = nullptr;
}

void YBear::ForgetActor(const YActorSet& gone)
{
    YActor::ForgetActor(gone);
    if (!m_brain) return;
    m_brain->ForgetActor(gone);
    // The bear itself stays its brain's body.
    if (gone.Holds(static_cast<YActor*>(this))) m_brain->m_plane = this;
}

void YBear::Update(float dt)
{
    YActor::Update(dt);
    ThinkBrain(dt);
}

void YBear::Animate(const char* animation, const char* sound)
{
    if (YSMHandle* model = GetModelInstance()) {
        const int16_t index = model->FindAnimation(animation);
        // If the animation is missing (a negative index), nothing is animated, but the sound below
        // still plays.
        if (index >= 0) model->PlayAnimation(index, 1.0f, 0, 0, 0, 0);
    }
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_gameCommands)
        engine->m_gameCommands->PlayActorSound(this, sound, kSoundNear, kSoundFar, YGameCommands::SoundOnce);
}

void YBear::Touch(YActor*)
{
    // Health goes below zero on later touches, and neither branch runs then, so a fainted bear
    // stays silent.
    --m_health;
    if (m_health == 0)
        Animate("faint", StunSound);
    else if (m_health > 0)
        Animate("pain", PainSound);
}
