#include "game/YBotRecovery.h"

#include <algorithm>
#include <cmath>

#include "game/YClientPhysics.h"
#include "game/YBotPlane.h"
#include "game/YControlVerbs.h"
#include "game/YPlane.h"

namespace {

const float kRadians = 0.017453292f;
const float kEpsilon = 0.001f;
const float kPathTurn = 5.0f;  // the flight path turns toward the nose, per second
const float kAxis = 3000.0f / static_cast<float>(kControlAxisScale);  // a verb's deflection
const float kTie = 0.01f;  // metres of clearance within which two recoveries are as clear
const float kSettleTail = 0.5f;  // seconds a recovered flight is followed on
const float kStruck = -1.0f;  // the clearance of a flight that strikes something

float Fold(float angle)
{
    angle = std::fmod(angle, 360.0f);
    if (angle > 180.0f) angle -= 360.0f;
    if (angle <= -180.0f) angle += 360.0f;
    return angle;
}

float Wrap(float angle)
{
    angle = std::fmod(angle, 360.0f);
    return angle < 0.0f ? angle + 360.0f : angle;
}

// The bot verbs' authority at the speed, with the bias.
float Authority(const YBotRecovery::Handling& h, float speed, float bias)
{
    if (!h.scaledAuthority) return 1.0f;
    return std::min(1.0f, (speed - h.minControl) / (h.fullControl - h.minControl) + bias);
}

// The share of the roll rate by the seconds since the last pull.
float TurnShare(float since)
{
    const float ms = since * 1000.0f;
    if (ms < 299.5f) return 0.25f;
    if (ms < 599.5f) return 0.25f + 0.0025f * (ms - 300.0f);
    return 1.0f;
}

bool Upright(const YVector& angles)
{
    YVector direction = angles.FromAngles();
    return std::fabs(Fold(direction.ToAngles().y - angles.y)) < 60.0f;
}

// The heading's swing by the bank, degrees a second, as the bot's air step
// gives it (above the stall).
float BankYaw(const YVector& angles)
{
    const bool upsideDown = !Upright(angles);
    const float w = YBotPlane::BankYaw(angles, upsideDown);
    return upsideDown ? -w : w;
}

// A turn's frame at the state: the bank, the way a pull swings the heading
// along it, and the bank's own swing of the heading (none while a pull
// turns it, or at the stall).
struct TurnFrame {
    float bank;
    float side;
    float swing;
};

TurnFrame FrameOfTurn(const YBotRecovery::Handling& h, const YBotRecovery::State& s, bool pulled)
{
    const float swing = !pulled && s.velocity.Length() > h.stall ? BankYaw(s.angles) : 0.0f;
    return {Fold(s.angles.z) * kRadians, Upright(s.angles) ? -1.0f : 1.0f, swing};
}

}  // namespace

YBotRecovery::Turn YBotRecovery::TurnOf(const Handling& h, const State& s)
{
    Turn turn;
    turn.pulled = s.sincePull < 1.5f * kStep;
    const TurnFrame f = FrameOfTurn(h, s, turn.pulled);
    turn.roll = s.rates.z;
    turn.pull = std::cos(f.bank) * s.rates.x + std::sin(f.bank) * f.side * (s.rates.y - f.swing);
    return turn;
}

YBotRecovery::Control YBotRecovery::Holding(const Handling& h, const State& s, const Turn& turn)
{
    const TurnFrame f = FrameOfTurn(h, s, turn.pulled);
    Control c;
    c.holdRates = true;
    c.rates = YVector(std::cos(f.bank) * turn.pull, std::sin(f.bank) * turn.pull * f.side + f.swing, turn.roll);
    c.pulling = turn.pulled;
    return c;
}

const float YBotRecovery::kPullBanks[3] = {30.0f, 60.0f, 90.0f};

bool YBotRecovery::Acts(const Facts& facts)
{
    const float within = facts.margin + (facts.engaged ? facts.hysteresis : 0.0f);
    return facts.delayed <= within && facts.present <= within;
}

bool YBotRecovery::Chooses(const Facts& facts) { return Acts(facts); }

int YBotRecovery::ShorterWay(float bank)
{
    if (bank > kLevel) return -1;
    if (bank < -kLevel) return 1;
    return 0;
}

YBotRecovery::Decision YBotRecovery::Decide(const Facts& facts)
{
    Decision d;
    d.act = Acts(facts);
    if (!d.act) return d;
    // A later candidate must be clearer by more than a tie to be chosen.
    int chosen = facts.engaged ? -1 : 0;
    float best = facts.engaged ? facts.keptClearance : facts.clearance[0];
    for (int i = facts.engaged ? 0 : 1; i < kLaws; ++i)
        if (facts.clearance[i] > best + kTie) {
            chosen = i;
            best = facts.clearance[i];
        }
    d.law = chosen < 0 ? facts.kept : Candidate(chosen, facts.bank);
    // When every recovery strikes something standing there, none is worth
    // flying: the brain's own evasion turns from it.
    d.act = best > kStruck;
    return d;
}

YBotRecovery::Law YBotRecovery::Candidate(int i, float bank)
{
    Law law;
    const int shorter = ShorterWay(bank);
    if (i < 8) {
        // Level wings: the shorter way (none when level), then the longer.
        const int way = shorter ? shorter : 1;
        law.side = shorter == 0 ? 0 : (i < 4 ? way : -way);
        law.pullBank = kPullBanks[i % 4 == 3 ? 2 : 2 - i % 4];
        law.pull = i % 4 == 3 ? 0.5f : 1.0f;
        return law;
    }
    law.pullBank = kPullBanks[2];
    if (i >= 12) {
        static const float kPulls[5] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
        const int j = (i - 12) % 15;
        law.held = true;
        law.roll = j < 5 ? 0 : j < 10 ? 1 : -1;
        law.pull = kPulls[j % 5];
        law.full = i < 27;
        return law;
    }
    if (i == 10) {
        law.climb = kSteepClimb;
        return law;
    }
    if (i == 11) {
        law.pullFirst = true;
        return law;
    }
    law.bank = (i == 8) == (bank >= 0.0f) ? kTurnBank : -kTurnBank;
    return law;
}

YBotRecovery::Control YBotRecovery::Recover(const State& state, const Law& law)
{
    Control c;
    c.engine = kFullEngine;
    if (law.held) {
        c.roll = law.roll;
        c.pull = law.pull;
        if (!law.full) c.engine = -1;
        return c;
    }
    const float pitch = Fold(state.angles.x), bank = Fold(state.angles.z);
    if (pitch <= -kNearVertical) {
        // Straight down the roll hardly moves the path: it pulls, the wings
        // rolling only to where the pull raises the nose most (upright) or
        // carries it through the vertical (upside down).
        c.pull = 1.0f;
        if (std::fabs(bank) <= 90.0f) c.roll = ShorterWay(bank);
        else if (180.0f - std::fabs(bank) > kLevel) c.roll = bank > 0.0f ? 1 : -1;
        return c;
    }
    const float off = Fold(bank - law.bank);
    if (law.pullFirst && pitch < law.climb && std::fabs(bank) <= 90.0f) {
        c.pull = law.pull;
        return c;
    }
    if (std::fabs(off) > kLevel) c.roll = law.side ? law.side : ShorterWay(off);
    c.pull = pitch < law.climb && std::fabs(bank) <= law.pullBank ? law.pull : 0.0f;
    return c;
}

YBotRecovery::Law YBotRecovery::Settled(const State& state, const Law& law)
{
    Law settled = law;
    if (std::fabs(Fold(state.angles.z - law.bank)) <= kLevel) settled.side = 0;
    return settled;
}

bool YBotRecovery::Recovered(const State& state, const Law& law)
{
    return std::fabs(Fold(state.angles.z - law.bank)) <= kLevel && Fold(state.angles.x) >= law.climb - 1.0f;
}

YBotRecovery::Handling YBotRecovery::HandlingOf(const YPlane& plane)
{
    const YClientPhysics& p = *plane.GetHandling();
    Handling h;
    h.stall = p.m_stallSpeed;
    h.minControl = p.m_minControlSpeed;
    h.fullControl = p.m_fullControlSpeed;
    h.top = p.m_topAirSpeed;
    h.airAccel = p.m_airAccel;
    h.airBrake = p.m_airBrake;
    h.pitchRange = p.m_pitchRange;
    h.rollRange = p.m_rollRange;
    h.gravity = plane.m_gravity;
    h.scaledAuthority = (plane.m_flagsB & YPlane::FlagScaledAuthority) != 0;
    return h;
}

YBotRecovery::State YBotRecovery::StateOf(const YPlane& plane, const YVector& rates, float sincePull)
{
    State s;
    s.position = plane.m_position;
    s.velocity = plane.m_velocity;
    s.angles = YVector(Wrap(plane.m_angles.x), Wrap(plane.m_angles.y), Wrap(plane.m_angles.z));
    s.rates = rates;
    s.sink = plane.m_sinkSpeed;
    s.sincePull = sincePull;
    s.engine = plane.m_engineLevel;
    return s;
}

void YBotRecovery::Step(const Handling& h, State& s, const Control& control, float dt, float& carry)
{
    // The verbs of this frame, as the brain presses them after the plane's
    // update: the roll first (its share by the time since the last pull),
    // then the pull.
    if (control.engine >= 0) s.engine = control.engine;
    const float speedNow = s.velocity.Length();
    if (control.holdRates) {
        s.rates = control.rates;
        if (control.pulling) s.sincePull = 0.0f;
    } else {
        if (control.roll)
            s.rates.z = static_cast<float>(control.roll) * kAxis * h.rollRange * Authority(h, speedNow, 0.2f) *
                        TurnShare(s.sincePull);
        carry += control.pull;
        if (carry >= 1.0f - kEpsilon) {
            carry -= 1.0f;
            const float m = kAxis * h.pitchRange * Authority(h, speedNow, 0.0f) * 0.5f;
            const float r = Fold(s.angles.z) * kRadians;
            s.rates.x = std::cos(r) * m;
            s.rates.y = std::sin(r) * m * (Upright(s.angles) ? -1.0f : 1.0f);
            s.sincePull = 0.0f;
        }
    }
    // The next frame: the turn applied and the plane moved, then its update.
    s.sincePull += dt;
    if (s.rates.LengthSquared() > 0.001f) {
        s.angles += s.rates * dt;
        s.angles = YVector(Wrap(s.angles.x), Wrap(s.angles.y), Wrap(s.angles.z));
    }
    s.position += s.velocity * dt;
    if (s.angles.x > 90.0f && s.angles.x < 270.0f) {
        s.angles = YVector(Wrap(180.0f - s.angles.x), Wrap(s.angles.y + 180.0f), Wrap(s.angles.z + 180.0f));
    }
    const float speed = s.velocity.Length();
    s.rates = YVector();
    if (speed > h.stall) {
        float f = std::fabs(Fold(s.angles.z)) / 90.0f;
        if (f > 1.0f) f = 1.2f;
        s.sink = f * h.gravity * 1.2f * dt;
    } else {
        s.sink += dt * h.gravity * 0.75f;
    }
    s.position.y -= dt * s.sink;
    // The bot's air step: the throttle, the bank's swing, the path turned
    // toward the nose.
    const float target = static_cast<float>(s.engine) * (1.0f / 255.0f) * h.top;
    auto accelerate = [&](float rate) {
        YVector a = s.angles.FromAngles();
        a.Normalize();
        a *= rate;
        if (rate * dt + speed < 0.0f) s.velocity = YVector();
        else s.velocity += a * dt;
        const float length = s.velocity.Length();
        if ((rate > kEpsilon && length > target) || (rate < kEpsilon && length < target)) s.velocity.SetLength(target);
    };
    if (target - speed > kEpsilon) accelerate(h.airAccel);
    else if (target - speed < -kEpsilon) accelerate(-h.airBrake);
    if (speed > h.stall) s.rates.y += BankYaw(s.angles);
    const float moving = s.velocity.Length();
    if (moving > kEpsilon) {
        YVector heading = s.angles.FromAngles();
        heading.Normalize();
        YVector v = s.velocity;
        v.Normalize();
        s.velocity = (heading - v) * std::min(dt * kPathTurn, 1.0f) + v;
        s.velocity.SetLength(moving);
    }
}

void YBotRecovery::Frame(const YVector& angles, YVector& ahead, YVector& right, YVector& up)
{
    const float p = angles.x * kRadians, y = angles.y * kRadians, r = angles.z * kRadians;
    const float sp = std::sin(p), cp = std::cos(p), sy = std::sin(y), cy = std::cos(y), sr = std::sin(r),
                cr = std::cos(r);
    ahead = YVector(sy * cp, sp, cy * cp);
    const YVector right0(cy, 0.0f, -sy), up0(-sy * sp, cp, -cy * sp);
    right = right0 * cr + up0 * sr;
    up = up0 * cr - right0 * sr;
}

float YBotRecovery::Clearance(const Handling& h, State s, const std::function<Control(const State&, float)>& controls,
                              float seconds, const Probe& probe, float reach, const Law* settle)
{
    const int steps = static_cast<int>(seconds / kStep + 0.5f);
    const int kGroundEvery = 4, kTraceEvery = 10;
    // Traced between places: the middle (k 0) and every part (k 1 on: over
    // a board's top edge the middle and the wing tips clear, another part
    // may meet it); with a standoff, first the parts pushed out by it.
    const bool standoff = probe.standoff > 0.0f;
    const size_t traced = probe.parts.size() + 1;
    // Where each is, in the frame at the state (`out` metres pushed out).
    YVector ahead, right, up;
    auto place = [&](const State& at, size_t k, float out) {
        if (k == 0) return at.position;
        YVector local = probe.parts[k - 1];
        const float length = local.Length();
        if (out > 0.0f && length > 0.001f) local = local * ((length + out) / length);
        return at.position + ahead * local.x + right * local.y + up * local.z;
    };
    // The places last traced from: bare, then pushed out.
    std::vector<YVector> from(standoff ? 2 * traced : traced);
    YVector* const fromOut = standoff ? from.data() + traced : nullptr;
    Frame(s.angles, ahead, right, up);
    for (size_t k = 0; k < traced; ++k) {
        from[k] = place(s, k, 0.0f);
        if (standoff) fromOut[k] = place(s, k, probe.standoff);
    }
    float least = 1e9f;
    float carry = 0.0f, t = 0.0f, settledAt = -1.0f;
    for (int i = 1; i <= steps; ++i) {
        Step(h, s, controls(s, t), kStep, carry);
        t += kStep;
        const bool last = i == steps;
        // The frame at this step, worked out once for the ground and the traces.
        bool framed = false;
        auto frame = [&] {
            if (!framed) Frame(s.angles, ahead, right, up);
            framed = true;
        };
        if (probe.ground && (i % kGroundEvery == 0 || last)) {
            frame();
            float lowest = 1e9f;
            for (size_t k = 0; k < traced; ++k) {
                const YVector at = place(s, k, 0.0f);
                lowest = std::min(lowest, at.y - probe.ground(at.x, at.z));
            }
            least = std::min(least, lowest);
            if (least < 0.0f) return least;
        }
        if (settle && settledAt < 0.0f && Recovered(s, *settle)) settledAt = t;
        // Settled, it is followed on a while, and as far as it traces.
        const bool done = last || (settledAt >= 0.0f && t - settledAt >= kSettleTail && reach >= 0.0f && t >= reach);
        if (probe.blocked && (reach < 0.0f || t <= reach + 0.5f * kStep) && (i % kTraceEvery == 0 || done)) {
            frame();
            bool near = !standoff;
            for (size_t k = 0; k < traced && standoff; ++k) {
                const YVector to = place(s, k, probe.standoff);
                if (!near && probe.blocked(fromOut[k], to)) {
                    if (k == 0) return kStruck;
                    near = true;
                }
                fromOut[k] = to;
            }
            for (size_t k = 0; k < traced; ++k) {
                const YVector to = place(s, k, 0.0f);
                if (near && probe.blocked(from[k], to)) return kStruck;
                from[k] = to;
            }
            if (near && standoff) least = std::min(least, 0.5f * probe.standoff);
        }
        if (done) break;
    }
    return least;
}
