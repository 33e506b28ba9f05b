/*
 * Power-ups that planes pick up by flying through them, and the held power-ups those planes later
 * use. A world power-up's Touch draws a concrete kind through Resolve and ModePick, hides itself,
 * and starts a respawn countdown that Update finishes by returning it home. Reverse and
 * ControlLoss hit the collector at once; any other kind becomes a new YPowerUp stored in the
 * plane's m_heldPowerUp with m_owner pointing back. ApplyEffect uses that held copy, and timed
 * kinds then run down in Update until the copy clears the owner's slot and destroys itself.
 */
#include "game/YPowerUp.h"

#include <cstdlib>

#include "game/YActorServices.h"
#include "game/YPlane.h"
#include "game/YTunnix.h"

// Numbers the names Init gives. It runs on across instances and goes back to zero only when Init
// is called with resetNames.
int YPowerUp::s_nameCounter = 0;

namespace {

// Gives 0..99, so `r < 20` holds on 20 of the 100 values.
int Roll() { return rand() % 100; }

// The kind picked for the game mode (0 dogfight, 2 tunnix, 3 balloon drop).
uint32_t ModePick(int mode)
{
    // One roll is split into bands. In mode 0, for example, r = 65 fails the 20, 40 and 60 tests
    // and passes `r < 70`, which gives MachineGun.
    const int r = Roll();
    switch (mode) {
    case 0:
        return r < 20 ? YPowerUp::BBAmmo : r < 40 ? YPowerUp::Disruptor : r < 60 ? YPowerUp::Flash
               : r < 70 ? YPowerUp::MachineGun : r < 85 ? YPowerUp::UnlimitedAmmo : YPowerUp::AmplifiedDamage;
    case 3: return r < 34 ? YPowerUp::Disruptor : r < 67 ? YPowerUp::Flash : YPowerUp::BalloonSteal;
    case 2: return r < 10 ? YPowerUp::Disruptor : r < 20 ? YPowerUp::Flash : YPowerUp::StealTunnix;
    // Modes 1, 4 and above land here, and so does -1 when no rules exist, giving an even split.
    default: return r < 50 ? YPowerUp::Disruptor : YPowerUp::Flash;
    }
}

int GameMode()
{
    YGameRules* rules = YActorServices::Rules();
    // -1 when no rules object exists, which sends ModePick to its default branch.
    return rules ? rules->m_mode : -1;
}

}  // namespace

// Starts as a visible-ready Flash with no owner and no effect running. The flicker timer starts
// full so the first toggle comes a whole period later.
YPowerUp::YPowerUp()
    : YSpriteActor(OrientSelf), m_owner(nullptr), m_opponentDistance(0.0f), m_type(Flash), m_respawnTimer(0.0f),
      m_effectRunning(0), m_effectRemaining(0.0f), m_flickerTimer(kFlickerSeconds), m_flicker(1)
{
}

YPowerUp::YPowerUp(const YVector& position, uint32_t type, bool resetNames) : YPowerUp()
{
    Init(position, type, resetNames);
    // Set after Init, so only power-ups built through this constructor carry the kind flag.
    m_flagsB |= FlagPowerUpKind;
}

const char* YPowerUp::SpriteOf(uint32_t type)
{
    // RandomGood and RandomBad share the wildcard sprite, and Fuel has its own. Every kind without
    // a case, such as MachineGun or StealTunnix, is drawn with the flash sprite.
    switch (type) {
    case RandomGood: case RandomBad: return "Powerup-wildcard_powerup--24-0";
    case Disruptor: return "Powerup-signal_disruptor--24-0";
    case BBAmmo: return "Powerup-bb_powerup--24-0";
    case Tornado: return "Powerup-tornado_powerup--24-0";
    case Congrats: return "Powerup-congrats_powerup--24-0";
    case Fuel: return "Powerup-fuel_powerup--24-0";
    default: return "Powerup-flash_powerup--24-0";
    }
}

// Resets every per-use field, so an existing object can be reused for a new pick-up without
// leftover effect or owner state.
void YPowerUp::Init(const YVector& position, uint32_t type, bool resetNames)
{
    m_type = type;
    m_effectRunning = 0;
    m_effectRemaining = 0.0f;
    m_flickerTimer = kFlickerSeconds;
    m_flicker = 1;
    m_spriteKey = SpriteOf(type);
    SetSprite(position, m_spriteKey);
    m_home = position;
    m_scale = 15.0f;
    if (resetNames) s_nameCounter = 0;
    m_flagsA |= FlagVisible;
    m_owner = nullptr;
    m_opponentDistance = 0.0f;
    // With the counter at 7 this names the object "Powerup07" and leaves the counter at 8. After a
    // reset, the first name is "Powerup00".
    m_name.Format("Powerup%02d", s_nameCounter++);
}

uint32_t YPowerUp::Resolve(uint32_t type, int mode)
{
    // Fuel resolves exactly like RandomGood. Example: r1 = 85 skips the mode pick, and a second
    // roll of 30 gives Tornado.
    if (type == RandomGood || type == Fuel) {
        const int r1 = Roll();
        if (r1 < 80) return ModePick(mode);
        if (r1 < 90) return Roll() < 50 ? Tornado : StealPowerUp;
        return Roll() < 50 ? Reverse : ControlLoss;
    }
    if (type == RandomBad) {
        const int r1 = Roll();
        // RandomBad reverses the weighting: 80% of draws are the two bad kinds. The last 10% is
        // split by a further roll.
        if (r1 < 80) return Roll() < 50 ? Reverse : ControlLoss;
        if (r1 < 90) return Roll() < 50 ? Tornado : StealPowerUp;
        return Roll() >= 50 ? RandomBad : ModePick(mode);
    }
    return type;
}

void YPowerUp::Touch(YActor* other)
{
    // Congrats pick-ups can never be taken, and a hidden one is still waiting out its respawn.
    if (m_type == Congrats || !(m_flagsA & FlagVisible) || !other) return;
    YPlane* collector = dynamic_cast<YPlane*>(other);
    // A plane can hold one power-up at a time, so a plane already holding one flies through
    // without effect.
    if (!collector || collector->m_heldPowerUp) return;
    // The kind is drawn at the moment of pick-up, so the same world power-up can give a different
    // kind each time it is taken.
    const uint32_t kind = Resolve(m_type, GameMode());
    YActorServices::PlayAt(collector, "Impact:pi-powerup-taken", m_soundNear, m_soundFar);
    // The world copy hides and moves to the origin until Update brings it back to m_home after
    // kRespawnSeconds.
    m_flagsA &= ~FlagVisible;
    m_position = YVector();
    Relocate();
    m_respawnTimer = kRespawnSeconds;
    // These two kinds are applied to the collector at once for kEffectSeconds and are never held.
    if (kind == Reverse || kind == ControlLoss) {
        if (collector->m_heldPowerUp) collector->m_heldPowerUp->MarkForDestruction();
        if (kind == ControlLoss) collector->SetDisrupted(1, kEffectSeconds);
        else collector->SetReversed(1, kEffectSeconds);
    } else {
        // resetNames is false so the held copy takes the next "PowerupNN" name without restarting
        // the numbering.
        YPowerUp* held = new YPowerUp(YVector(), kind, false);
        if (collector->m_heldPowerUp) collector->m_heldPowerUp->MarkForDestruction();
        collector->m_heldPowerUp = held;
        held->m_owner = collector;
    }
    if (YGameObjects* engine = YActorServices::Engine()) YActorServices::EmptyEntry(engine->m_powerUps, this);
}

void YPowerUp::Update(float dt)
{
    // A held copy whose effect was started only counts down. It neither spins nor respawns.
    if (m_effectRunning) {
        // The check comes before the decrement, so the copy lives one update past zero. With 15 s
        // and dt = 0.5 that is 30 decrements, then removal on the 31st update.
        if (m_effectRemaining <= 0.0f) {
            // The owner's slot is cleared only when it still points here, so a slot that already
            // holds another power-up is left alone.
            if (m_owner && m_owner->m_heldPowerUp == this) m_owner->m_heldPowerUp = nullptr;
            MarkForDestruction();
            return;
        }
        m_effectRemaining -= dt;
        m_flickerTimer -= dt;
        // m_flicker toggles every kFlickerSeconds while the effect runs.
        if (m_flickerTimer <= 0.0f) {
            m_flickerTimer = kFlickerSeconds;
            m_flicker = !m_flicker;
        }
        return;
    }
    // World pick-ups spin at 180 degrees per second.
    m_angles.y += 180.0f * dt;
    // The timer stops at zero or below. Reappearing happens only once, while the power-up is still
    // hidden.
    if (m_respawnTimer <= 0.0f) {
        if (!(m_flagsA & FlagVisible)) {
            m_flagsA |= FlagVisible;
            m_position = m_home;
            Relocate();
        }
    } else {
        m_respawnTimer -= dt;
    }
    YGameObjects* engine = YActorServices::Engine();
    // Distance to the opponent plane is refreshed every update that is not running an effect. It
    // keeps its last value when there is no opponent.
    if (engine && engine->m_opponentPlane)
        m_opponentDistance = m_position.FastDistance(engine->m_opponentPlane->m_position);
}

void YPowerUp::StartEffect()
{
    m_effectRunning = 1;
    m_effectRemaining = kEffectSeconds;
    m_flicker = 1;
}

void YPowerUp::Consume()
{
    if (m_owner && m_owner->m_heldPowerUp == this) m_owner->m_heldPowerUp = nullptr;
    MarkForDestruction();
}

// Stops as soon as the owner's count plus the tunnixes moved this call reaches
// YTunnix::kMaxCarried. Both counts are adjusted together after the loop, by the same amount.
void YPowerUp::StealTunnixFrom(YPlane* target)
{
    // Only filled slots move: an earlier steal may have left gaps.
    int moved = 0;
    for (int slot = 0; slot < YPlane::CarriedSlots; ++slot) {
        if (m_owner->m_tunnixCount + moved >= YTunnix::kMaxCarried) break;
        const int32_t value = target->GetCarried(slot);
        if (value == 0) continue;
        m_owner->SetCarried(value, -1);
        target->SetCarried(0, slot);
        ++moved;
    }
    m_owner->m_tunnixCount += moved;
    target->m_tunnixCount -= moved;
}

void YPowerUp::ApplyEffect()
{
    // A timed effect cannot be restarted while it runs, and a world copy with no owner does
    // nothing.
    if (m_effectRunning || !m_owner) return;
    YGameObjects* engine = YActorServices::Engine();
    YPlane* target = nullptr;
    // A bot-flown owner aims at the local plane, and any other owner at the engine's opponent
    // plane. With no engine there is no target.
    if (engine) target = m_owner->m_botFlown ? YActorServices::LocalPlane() : engine->m_opponentPlane;
    YActorServices::PlayAt(m_owner, m_type == StealTunnix ? "Impact:pi-Tunnix-stolen" : "Impact:pi-powerup",
                           m_soundNear, m_soundFar);
    const bool inRange = m_owner->m_stealInRange != 0;
    switch (m_type) {
    case Disruptor:
        // Without a target, Disruptor and Flash do nothing and stay held for a later try.
        if (target) {
            target->SetDisrupted(1, kEffectSeconds);
            StartEffect();
        }
        break;
    // BBAmmo sets the ammo count to 5 rather than adding to it, and is consumed at the end.
    case BBAmmo: m_owner->m_ammo = 5; break;
    case UnlimitedAmmo:
        m_owner->SetUnlimitedAmmo(1, kEffectSeconds);
        StartEffect();
        break;
    case Tornado:
        m_owner->SetTornado(1, kEffectSeconds);
        StartEffect();
        break;
    case Flash:
        if (target) {
            target->SetFlashed(1, kEffectSeconds);
            StartEffect();
        }
        break;
    case MachineGun:
        m_owner->SetMachineGun(1, kEffectSeconds);
        m_owner->SetUnlimitedAmmo(1, kEffectSeconds);
        StartEffect();
        break;
    case AmplifiedDamage:
        m_owner->SetAmplifiedDamage(1, kEffectSeconds);
        StartEffect();
        break;
    // Moves the target's held power-up, or null, into the owner's slot. This copy no longer sits
    // in that slot, so the Consume below destroys it without touching the slot.
    case StealPowerUp:
        if (target && inRange) {
            YPowerUp* taken = dynamic_cast<YPowerUp*>(target->m_heldPowerUp);
            m_owner->m_heldPowerUp = target->m_heldPowerUp;
            if (taken) taken->m_owner = m_owner;
            target->m_heldPowerUp = nullptr;
        }
        break;
    case StealTunnix:
        if (target && inRange) {
            if (m_owner->m_tunnixCount < YTunnix::kMaxCarried)
                YActorServices::PlayAt(m_owner, "Impact:pi-Tunnix-stolen", m_soundNear, m_soundFar);
            StealTunnixFrom(target);
        }
        break;
    case BalloonSteal:
        if (target && inRange) {
            // Takes up to 5 balloons, one at a time, and stops taking once the target has none.
            // Example: a target with 3 balloons loses all 3 and the owner gains 3.
            for (int i = 0; i < 5; ++i) {
                if (target->m_balloons <= 0) continue;
                --target->m_balloons;
                ++m_owner->m_balloons;
            }
        }
        break;
    default: break;
    }
    // Only these three kinds are used up here. Timed kinds are removed later by Update, and kinds
    // with no case stay held.
    if (m_type == BBAmmo || m_type == StealPowerUp || m_type == StealTunnix) Consume();
}

void YPowerUp::ForgetActor(const YActorSet& gone)
{
    YSpriteActor::ForgetActor(gone);
    // The owner is a non-owning reference, so it is cleared when the owning plane leaves the actor
    // set.
    if (gone.Holds(static_cast<YActor*>(m_owner))) m_owner = nullptr;
}
