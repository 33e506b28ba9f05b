/*
 * Hangs still while its balloon holds it; once ForgetActor clears the balloon, the string spends
 * kFallSeconds falling, then marks itself for destruction.
 */
#include "game/YBalloonString.h"

#include "game/YBalloon.h"

YBalloonString::YBalloonString() : YSpriteActor(Upright), m_balloon(nullptr), m_fallTime(kFallSeconds) {}

YBalloonString::YBalloonString(const YVector& position) : YBalloonString()
{
    SetSprite(position, "Balloon-string--24-0");
    m_scale = 13.5f;
}

void YBalloonString::Update(float dt)
{
    // Attached, the string is moved by its balloon, so its fall timer does not run.
    if (m_balloon) return;
    if (m_fallTime > 0.0f) m_fallTime -= dt;
    if (m_fallTime <= 0.0f) MarkForDestruction();
}

void YBalloonString::ForgetActor(const YActorSet& gone)
{
    YSpriteActor::ForgetActor(gone);
    if (gone.Holds(static_cast<YActor*>(m_balloon))) m_balloon = nullptr;
}
