/*
 * Carries a propeller sprite as a child of its plane: construction joins it to the plane and to
 * the plane model's "Normal_prop" group, each Update turns it by a spin that all propellers share
 * and flips its image about every 0.1 s, and Detach or destruction take it off the plane again.
 */
#include "game/YPropeller.h"

#include <cstdio>

#include "assets3d/YSMHandle.h"
#include "game/YPlane.h"

IMPLEMENT_SERIAL(YPropeller, YSpriteActor, 1)

namespace {
const float kFlipSeconds = 0.1f;
const float kSpinPerLevel = 0.1f;  // degrees a second per engine level
const float kScale = 1.25f;
// Numbers propeller names; StartRound sets it back to 0.
int s_counter = 0;
}  // namespace

float YPropeller::s_spin = 0.0f;

void YPropeller::StartRound()
{
    s_counter = 0;
    s_spin = 0.0f;
}

YPropeller::YPropeller() : YSpriteActor(7) {}

YPropeller::YPropeller(YPlane* plane, const YVector& position, int flip) : YSpriteActor(7)
{
    m_flagsA |= FlagFollowTarget;
    Init(position, flip);
    if (!plane) return;
    plane->AddChild(this);
    if (YSMHandle* model = plane->GetModelInstance()) m_attachGroup = model->FindGroup("Normal_prop");
    // Cleared after joining the plane, so the position given to Init stands only when no plane is
    // passed.
    m_position = m_angles = m_velocity = YVector();
}

YPropeller::~YPropeller()
{
    auto* plane = dynamic_cast<YPlane*>(m_parent);
    if (!plane) return;
    if (plane->m_propeller == this) plane->m_propeller = nullptr;
    if (YSMHandle* model = plane->GetModelInstance()) {
        const int16_t group = model->FindGroup("Propeller");
        if (group >= 0) model->ShowGroup(group, true);
    }
    plane->RemoveChild(this);
    m_flagsA |= FlagDestroyMe;
}

const char* YPropeller::SpriteKey() const
{
    return m_flip ? "Action-propellar01--24-0" : "Action-propellar02--24-0";
}

void YPropeller::Init(const YVector& position, int flip)
{
    m_flip = flip ? 1 : 0;
    m_flipTime = 0.0f;
    SetSprite(position, SpriteKey());
    m_scale = kScale;
    char name[32];
    // Names wrap every 100: the 101st propeller of a round has counter 100, so it is named
    // "Propeller00" again.
    std::snprintf(name, sizeof name, "Propeller%02d", s_counter++ % 100);
    m_name = name;
}

void YPropeller::Update(float dt)
{
    auto* plane = dynamic_cast<YPlane*>(m_parent);
    if (!plane) return;
    m_angles.z = WrapAngle360(m_angles.z + s_spin);
    // Each propeller's Update adds to the shared spin; engine level 5 over dt 0.1 adds 0.05
    // degrees.
    s_spin += static_cast<float>(plane->m_engineLevel) * kSpinPerLevel * dt;
    if (s_spin > 360.0f) s_spin -= 360.0f;
    // Until 0.1 s have passed the mechanical pass skips it. The flip frame sets the image of the
    // current m_flip and then toggles it, so the next flip shows the other image.
    if (m_flipTime <= kFlipSeconds) {
        m_flagsA |= FlagNoMech;
        m_flipTime += dt;
        return;
    }
    m_flipTime = 0.0f;
    SetModel(SpriteKey());
    m_flip ^= 1;
    m_flagsA &= ~FlagNoMech;
}

void YPropeller::Detach()
{
    if (m_parent) m_parent->RemoveChild(this);
    m_flagsA &= ~FlagNoMech;
    m_flagsA |= FlagDestroyMe;
}
