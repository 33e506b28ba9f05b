// The rival's recovery: its flight foreseen and the guard that flies it clear
// of the grass and of everything standing on the map.
//
// The flight model is the bot plane's own step, on a copy of its state: the
// turn rates applied, the nose turning the path, the throttle, the sink of a
// banked wing, the bank swinging the heading and the verbs' rates (with the
// control authority of the speed and the slower roll just after a pull).
// Along a flight the clearance of the plane's parts to the grass and the
// traces between them to whatever stands there are measured by a probe.
//
// The guard's decision is pure: whether it acts (the recovery foreseen after
// one more look-ahead comes within its margin of something), which way its
// wings roll level and up to which bank it pulls (the recovery foreseen from
// now that stays clearest).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/YVector.h"

class YClientPhysics;
class YPlane;

class YBotRecovery {
public:
    // What the plane's handling gives the step.
    struct Handling {
        float stall = 1.0f;
        float minControl = 1.35f;
        float fullControl = 2.5f;
        float top = 3.75f;
        float airAccel = 0.25f;
        float airBrake = 2.0f;
        float pitchRange = 360.0f;
        float rollRange = 360.0f;
        float gravity = 9.8f;
        bool scaledAuthority = true;  // the verbs' rates scale with the speed
    };
    // The plane in flight. Angles (pitch, yaw, roll) in [0, 360); the rates
    // are the turn vector the next step applies, degrees a second.
    struct State {
        YVector position, velocity, angles, rates;
        float sink = 0.0f;  // the sink speed, metres a second
        float sincePull = 1.0f;  // seconds since the last pull
        int engine = 0;  // engine level 0..255
    };
    // One step's controls: the roll verb (+1 the bank angle grows, "tleft";
    // -1 it shrinks, "tright"; 0 none), the pull (its share of the steps
    // pulled, 0..1) and the engine level (negative: held). Held rates, when
    // set, stand for the verbs: the turn goes on at those rates.
    struct Control {
        int roll = 0;
        float pull = 0.0f;
        int engine = -1;
        bool holdRates = false;
        YVector rates;
        bool pulling = false;  // held rates: they come of a pull held on
    };
    // A recovery: the bank its wings roll to (0 level; a turn away from
    // what lies ahead otherwise), the way they roll there (as Control::roll;
    // 0 the shorter way) and the most bank at which it pulls, degrees.
    struct Law {
        int side = 0;
        float pullBank = 60.0f;
        float bank = 0.0f;
        float climb = 30.0f;  // degrees of climb it pulls to
        bool pullFirst = false;  // no roll until the nose is at its climb
        float pull = 1.0f;  // how hard it pulls: the share of frames pulled
        // Held controls instead: the roll (as Control::roll) and the pull
        // held throughout, at full throttle or at the engine level it has.
        bool held = false;
        int roll = 0;
        bool full = true;
    };
    // The recoveries it chooses from: the wings rolled level either way,
    // each with three banks to pull within and a half pull, a climbing turn
    // to either side, a steep climb with the wings level, a pull before the
    // roll, and the roll either way or none held with five pulls, at full
    // throttle or the throttle as it is.
    enum { kLaws = 42 };
    // The facts the guard decides on. Clearances in metres (negative: the
    // flight meets something).
    struct Facts {
        bool engaged = false;  // it flies a recovery now
        float delayed = 0.0f;  // of the recovery it would fly after one more look-ahead
        float present = 0.0f;  // of its course flown on as it turns now
        float margin = 0.0f;
        float hysteresis = 0.0f;  // more, before an engaged guard lets go
        float bank = 0.0f;  // wrapped degrees
        Law kept;  // the recovery flown (engaged)
        float keptClearance = 0.0f;  // of the kept recovery from now (engaged)
        // Of each recovery from now (when it chooses), as Candidate numbers them.
        float clearance[kLaws] = {};
    };
    struct Decision {
        bool act = false;
        Law law;
    };
    // The pulls a recovery may choose: the most bank it pulls at.
    static const float kPullBanks[3];
    // Degrees of bank of a climbing turn away.
    static constexpr float kTurnBank = 60.0f;
    // The recovery numbered i (0 .. kLaws - 1) from the bank: the shorter
    // way's levelling, pulling within the most bank first, then at half; then
    // the longer way's; then the turns (to the bank's side first), the steep
    // climb, the pull before the roll and the held controls (no roll, "tleft",
    // "tright", each pulled always to never).
    static Law Candidate(int i, float bank);
    // The nose this near the vertical (below): it pulls, rolling only toward
    // the nearer of upright and upside down.
    static constexpr float kNearVertical = 75.0f;
    // Degrees of climb a recovery pulls to, and a steep one.
    static constexpr float kClimb = 30.0f;
    static constexpr float kSteepClimb = 60.0f;
    // Degrees of bank within which the wings count as level.
    static constexpr float kLevel = 3.0f;
    static constexpr float kStep = 0.02f;  // seconds, the game's frame
    static constexpr int kFullEngine = 255;

    // The guard acts when the delayed recovery and the course it is on both
    // come within its margin (an engaged one: within the margin and its
    // hysteresis): a course that stays clear needs no saving.
    static bool Acts(const Facts& facts);
    // Whether it needs the clearances of the recoveries to decide (it acts).
    static bool Chooses(const Facts& facts);
    // Acts, and with which recovery: the clearest, the kept one (engaged)
    // and then the earlier candidate on a tie; but not when every one of
    // them strikes something standing there.
    static Decision Decide(const Facts& facts);
    // The shorter way to level wings from the bank (wrapped degrees).
    static int ShorterWay(float bank);
    // The recovery's controls at the state: full throttle; the nose near the
    // vertical below, a pull, rolling toward the nearer of upright and upside
    // down; otherwise the wings roll level by the law's way, pulling up to
    // the climb while the bank is within the law's.
    static Control Recover(const State& state, const Law& law);
    // The law's way once the wings are level: none.
    static Law Settled(const State& state, const Law& law);

    // A turn as the plane flies it: the roll rate and the pull's turn of the
    // nose, degrees a second, in the plane's frame, and whether it pulled at
    // the frame before (a pull's turn takes the place of the bank's swing of
    // the heading). Held, the pull turns the nose the way the bank then
    // points it.
    struct Turn {
        float roll = 0.0f;
        float pull = 0.0f;
        bool pulled = false;
    };
    // The turn the state's rates show.
    static Turn TurnOf(const Handling& h, const State& state);
    // The controls that hold the turn at the state: the rates of the pull
    // along the bank (or of the bank's swing) and of the roll.
    static Control Holding(const Handling& h, const State& state, const Turn& turn);

    static Handling HandlingOf(const YPlane& plane);
    static State StateOf(const YPlane& plane, const YVector& rates, float sincePull);
    // One step of the bot plane's flight. `carry` holds the pull's share
    // between steps.
    static void Step(const Handling& h, State& state, const Control& control, float dt, float& carry);
    // The plane's frame at the angles: ahead, the right wing, up.
    static void Frame(const YVector& angles, YVector& ahead, YVector& right, YVector& up);

    // What the flight meets.
    struct Probe {
        // The ground's height under a point.
        std::function<float(float x, float z)> ground;
        // True when something stands between the two points.
        std::function<bool(const YVector& from, const YVector& to)> blocked;
        // The plane's parts, in its frame (ahead, right, up), metres.
        std::vector<YVector> parts;
        // Metres kept from what stands there: a flight whose parts, pushed
        // out from the middle by as much, meet something passes within it
        // (its clearance at most half of it).
        float standoff = 0.0f;
    };
    // Flies the controls for at most `seconds` (ending a second after the
    // controls report the plane recovered, when `settle` is set), and
    // returns the least clearance of its parts to the ground (as soon as it
    // is below 0), -1 when a trace between two of its places meets something.
    // What stands there is traced for the first `reach` seconds of it (all
    // of it when negative); the law settled on is the one Recovered watches.
    static float Clearance(const Handling& h, State state, const std::function<Control(const State&, float)>& controls,
                           float seconds, const Probe& probe, float reach = -1.0f, const Law* settle = nullptr);
    // Recovered: the wings at the law's bank and the nose at the climb or
    // over it.
    static bool Recovered(const State& state, const Law& law);
};
