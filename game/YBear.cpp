#include "game/YBear.h"

#include "assets3d/YSMHandle.h"
#include "engine/YGameObjects.h"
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

// The brain (YBotAIBear over a YManeuvers of the bear) is made, stepped and
// deleted here; until it is, the bear stands still.
void YBear::BuildBrain() {}
void YBear::ThinkBrain(float) {}
void YBear::DeleteBrain()
{
    m_maneuvers = nullptr;
    m_brain = nullptr;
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
        if (index >= 0) model->PlayAnimation(index, 1.0f, 0, 0, 0, 0);
    }
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_gameCommands)
        engine->m_gameCommands->PlayActorSound(this, sound, kSoundNear, kSoundFar, YGameCommands::SoundOnce);
}

void YBear::Touch(YActor*)
{
    --m_health;
    if (m_health == 0)
        Animate("faint", StunSound);
    else if (m_health > 0)
        Animate("pain", PainSound);
}
