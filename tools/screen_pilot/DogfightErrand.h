// What the screen pilot does in a dogfight: the rival's cross on the radar
// is chased (banked toward its bearing, whatever it is: behind, the turn
// comes round onto it, pulled tighter in a steep bank); the dark plane in
// the view is aimed at by its angles from the nose, and a paint ball fired
// when the nose points near enough to hit a rival close enough by the
// radar. A dark patch is taken for the rival first only against the sky
// (boards and sheds stand on the ground), then followed while it moves no
// further between looks than a plane can. Out of paint balls, it flies
// through the nearest power-up and uses it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ScreenPilot.h"
#include "ScreenView.h"

class DogfightErrand {
public:
    // The bank, pitch and shot wanted, `flown` milliseconds into the round,
    // banked `bank` degrees and the nose `pitch` over the horizon as it shows.
    ScreenPilot::Want Steer(const ScreenView& view, float bank, float pitch, uint32_t clock, uint32_t flown, FILE* log);

private:
    // The rival last seen in the view: its bearing from the nose and its
    // height over the horizon, in degrees.
    struct Sighting {
        bool seen = false;
        uint32_t clock = 0;
        float along = 0.0f, above = 0.0f;
    };
    Sighting m_rival;
};
