// Timed effects that power-ups and projectiles put on a plane, the hit
// counter with its knock-out, and the five carried-item slots.
#include <algorithm>

#include "engine/YGameObjects.h"
#include "game/YClientInfo.h"
#include "game/YClientPhysics.h"
#include "game/YPlane.h"
#include "game/YPowerUp.h"
#include "game/YSmoke.h"
#include "renderer/YParser.h"

namespace {

// AgeEffects sets the overlay alpha to the remaining seconds times this value, capped at 1; for
// example, 3 s left gives 0.4, and 7.5 s or more stays opaque.
const float kFlashFade = 0.13333334f;  // overlay alpha a remaining second
const float kHitSmoke = 5.0f;
// While auto-fire is on, one paintball is fired each time this period runs out.
const float kAutoFirePeriod = 0.1f;
// From the fifth hit on, every further hit calls ResetEffects again. The fifteenth hit also sets
// m_fifteenHits.
const int kKnockOutHits = 5;
const int kHeavyHits = 15;
// A tornado runs the engine at this level, above the level used when the tornado ends.
const int kTornadoLevel = 765;
const float kTornadoSpeed = 3.0f;  // times the top air speed

// Stores the flag; on stores the time, off clears it.
void SetTimed(uint8_t& flag, float& time, bool on, float seconds)
{
    flag = on ? 1 : 0;
    time = on ? seconds : 0.0f;
}

// A timed effect runs down; true on the frame it runs out.
bool RunDown(uint8_t& flag, float& time, float dt)
{
    // Only a positive time runs down. An effect switched on with zero or negative seconds keeps
    // its flag and never reports running out.
    if (!(time > 0.0f)) return false;
    time -= dt;
    if (time > 0.0f) return false;
    time = 0.0f;
    flag = 0;
    return true;
}

// Returns null when no engine object exists, so every overlay call here is skipped without a
// renderer.
YParser* Renderer()
{
    YGameObjects* engine = YGameObjects::Existing();
    return engine ? engine->m_renderer : nullptr;
}

}  // namespace

void YPlane::SetDisrupted(bool on, float seconds) { SetTimed(m_disrupted, m_disruptedTime, on, seconds); }

// A tornado starts only in the air: it sets the speed to three times the top air speed and raises
// throttle and engine level. Turning it off, or asking for it on the ground, sets the engine to
// its maximum and the speed to the top air speed, even on the ground.
void YPlane::SetTornado(bool on, float seconds)
{
    const float top = m_handling->m_topAirSpeed;
    if (on && !IsOnGround()) {
        SetTimed(m_tornado, m_tornadoTime, true, seconds);
        m_throttle = kTornadoLevel;
        SetEngineLevel(kTornadoLevel);
        m_velocity.SetLength(kTornadoSpeed * top);
        return;
    }
    // Off, and a start refused on the ground.
    SetTimed(m_tornado, m_tornadoTime, false, 0.0f);
    m_throttle = kMaxEngineLevel;
    m_velocity.SetLength(top);
    SetEngineLevel(kMaxEngineLevel);
}

void YPlane::SetFlashed(bool on, float seconds)
{
    SetTimed(m_flashed, m_flashedTime, on, seconds);
    // Bot planes get no overlay. For the player the red overlay starts opaque, and AgeEffects
    // fades it while the plane is the view.
    if (on && !m_botFlown)
        if (YParser* renderer = Renderer()) renderer->SetOverlayColor(1.0f, 0.0f, 0.0f, 1.0f);
}

void YPlane::SetReversed(bool on, float seconds) { SetTimed(m_reversed, m_reversedTime, on, seconds); }

void YPlane::SetUnlimitedAmmo(bool on, float seconds)
{
    SetTimed(m_unlimitedAmmo, m_unlimitedAmmoTime, on, seconds);
    // Switching unlimited ammunition on refills the ammunition to 5; switching it off leaves the
    // count alone.
    if (on) m_ammo = 5;
}

void YPlane::SetMachineGun(bool on, float seconds) { SetTimed(m_machineGun, m_machineGunTime, on, seconds); }

void YPlane::SetAmplifiedDamage(bool on, float seconds)
{
    SetTimed(m_amplifiedDamage, m_amplifiedDamageTime, on, seconds);
}

void YPlane::AgeEffects(float dt, bool view)
{
    RunDown(m_disrupted, m_disruptedTime, dt);
    // The tornado is timed outside RunDown because its end must also restore the engine and speed
    // through SetTornado.
    if (m_tornadoTime > 0.0f) {
        m_tornadoTime -= dt;
        if (m_tornadoTime <= 0.0f) SetTornado(false, 0.0f);
    }
    if (RunDown(m_flashed, m_flashedTime, dt))
        if (YParser* renderer = Renderer()) renderer->SetOverlayColor(0.0f, 0.0f, 0.0f, 0.0f);
    RunDown(m_reversed, m_reversedTime, dt);
    RunDown(m_unlimitedAmmo, m_unlimitedAmmoTime, dt);
    // The end of the machine gun also stops auto-fire.
    if (RunDown(m_machineGun, m_machineGunTime, dt)) m_autoFire = 0;
    RunDown(m_amplifiedDamage, m_amplifiedDamageTime, dt);
    if (m_autoFire) {
        m_autoFireTime -= dt;
        if (m_autoFireTime <= 0.0f) {
            FirePaintball();
            m_autoFireTime = kAutoFirePeriod;
        }
    }
    // The fade is redrawn only while this plane is the view, so another plane's flash never tints
    // the screen.
    if (m_flashed && view && !m_botFlown)
        if (YParser* renderer = Renderer()) {
            const float a = std::min(1.0f, m_flashedTime * kFlashFade);
            renderer->SetOverlayColor(a, 0.0f, 0.0f, a);
        }
}

void YPlane::Puff(float size)
{
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_world) new YSmoke(m_position, size, m_darkSmoke);
}

void YPlane::OnProjectileHit()
{
    ++m_hitCount;
    Puff(1.0f);
    m_smokeTime = kHitSmoke;
    if (m_hitCount >= kKnockOutHits) ResetEffects();
    if (m_hitCount >= kHeavyHits) m_fifteenHits = 1;
}

// Slot −1 gives the sum of all five slots, and any other slot outside the range gives 0.
int YPlane::GetCarried(int slot) const
{
    if (slot >= 0 && slot < CarriedSlots) return m_carried[slot];
    if (slot != -1) return 0;
    int sum = 0;
    for (int value : m_carried) sum += value;
    return sum;
}

// Slot −1 with 0 empties every slot, and with any other value fills the first empty slot. When
// none is empty the value is dropped, and other out-of-range slots are ignored.
void YPlane::SetCarried(int value, int slot)
{
    if (slot >= 0 && slot < CarriedSlots) {
        m_carried[slot] = value;
        return;
    }
    if (slot != -1) return;
    if (value == 0) {
        std::fill(m_carried, m_carried + CarriedSlots, 0);
        return;
    }
    for (int& held : m_carried)
        if (held == 0) {
            held = value;
            return;
        }
}

// Needs an opponent plane, otherwise nothing changes. For the steal power-ups it measures whether
// the other plane is within the steal range, comparing squared distances. Bot planes stop after
// that, so m_canUsePowerUp changes only for the player.
void YPlane::UpdatePowerUpReadiness()
{
    YGameObjects* engine = YGameObjects::Existing();
    if (!engine || !engine->m_opponentPlane) return;
    const YPowerUp* held = dynamic_cast<const YPowerUp*>(m_heldPowerUp);
    const uint32_t type = held ? held->m_type : 0;
    const bool steal = type == YPowerUp::StealPowerUp || type == YPowerUp::StealTunnix;
    if (steal || type == YPowerUp::BalloonSteal) {
        // The player steals from the bot, the bot from the player.
        const YPlane* other = m_botFlown && engine->m_localClient ? engine->m_localClient->m_plane
                                                                   : engine->m_opponentPlane;
        m_stealInRange = other && other != this && other->m_position.DistanceSquared(m_position) < kStealRangeSq;
    }
    if (m_botFlown) return;
    // A steal is usable only in range; any other held actor is usable as soon as it is held.
    m_canUsePowerUp = steal ? m_stealInRange : (m_heldPowerUp ? 1 : 0);
}

void YPlane::UseHeldPowerUp()
{
    // The held power-up's effect; an actor of another kind does nothing.
    if (auto* powerUp = dynamic_cast<YPowerUp*>(m_heldPowerUp)) powerUp->ApplyEffect();
}
