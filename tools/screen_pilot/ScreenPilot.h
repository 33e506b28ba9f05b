// A pilot that flies as a person at the screen does: it looks at the drawn
// frame (through ScreenView) at most every kDecideMs of game time, decides
// which bound keys to hold, and holds each at least kHoldMs. It knows the
// round's type from the setup screen it clicked, and nothing of the world
// but what the frame shows. Each decision is written to its log, with what
// it saw.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "ScreenView.h"

#include <algorithm>

class BalloonErrand;
class DogfightErrand;
class TunnixErrand;

class ScreenPilot {
public:
    // The round's type: in the air race it also aims at the ring (or the
    // finish banner) in the view, in the dogfight at the other plane, and
    // fires; in every type it steers by the radar's objective.
    enum class Task { AirRace, Dogfight, Balloon, Tunnix };
    // The keys held this pass, by their bound names.
    struct Keys {
        bool left = false, right = false, noseUp = false, noseDown = false;
        bool throttleHigh = false, view = false, fire = false, use = false;
    };

    ScreenPilot(Task task, FILE* log) : m_task(task), m_log(log)
    {
        if (task == Task::AirRace || task == Task::Dogfight) m_view.m_edgeRows = ScreenView::kEdgeRows;
    }

    // One pass: the frame last drawn and the game clock in milliseconds.
    Keys Look(const ScreenView::Pixels& frame, uint32_t clock);

    // The game clock of the next look: the frame shown then is read.
    uint32_t NextLook() const { return m_nextDecision; }

    static constexpr uint32_t kDecideMs = 200;
    static constexpr uint32_t kHoldMs = 100;

    // A bank or pitch held within +-limit degrees.
    static float Clamp(float v, float limit) { return std::max(-limit, std::min(limit, v)); }

    // The bank and pitch a look wants (a type's errand gives them too).
    struct Want {
        float bank = 0.0f, pitch = 0.0f;
        bool hands = true;  // false: hands off the stick
        bool fire = false, use = false;
        bool nudge = false;  // `pitch` is from the nose, not the horizon
        const char* why = "";
    };

private:
    void Decide(uint32_t clock);
    Want Steer(uint32_t clock);
    // A key held from now for `ms`, or let go (after its least hold).
    void Press(bool& key, uint32_t& until, bool down, uint32_t ms, uint32_t clock);
    float Bank() const;
    float Pitch() const;

    // The ring last seen in the view: its bearing and height in degrees.
    struct Sighting {
        bool seen = false;
        uint32_t clock = 0;
        float along = 0.0f, above = 0.0f;
    };

    Task m_task;
    FILE* m_log;
    ScreenView m_view;
    Keys m_keys;
    uint32_t m_leftUntil = 0, m_rightUntil = 0, m_upUntil = 0, m_downUntil = 0;
    uint32_t m_throttleUntil = 0, m_viewUntil = 0;
    uint32_t m_nextDecision = 0, m_roundStart = 0, m_throttleTapped = 0;
    uint32_t m_viewTapped = 0, m_fireUntil = 0, m_fired = 0, m_useUntil = 0, m_used = 0;
    int m_planeSeen = 0;
    int m_viewTaps = 0;  // V pressed this take-off: 2 is the tail view
    float m_lastBank = 0.0f;  // as last read from the horizon
    // The bank read at the last decision, and when (to tell how it rolls).
    bool m_bankSeen = false;
    float m_bankBefore = 0.0f;
    uint32_t m_bankClock = 0;
    uint32_t m_hudSeen = 0;
    Sighting m_ring;
    bool m_inRound = false, m_goingAround = false;
    std::shared_ptr<TunnixErrand> m_tunnix;
    std::shared_ptr<BalloonErrand> m_balloon;
    bool m_flying = false;  // the HUD seen with the engine running
    std::shared_ptr<DogfightErrand> m_dogfight;
};
