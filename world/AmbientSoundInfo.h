// One random one-shot sound of a map's ambience.
#pragma once

#include <cstdint>

#include "foundation/YString.h"

struct AmbientSoundInfo {
    YString m_name;
    int32_t m_chance = 2;    // percent, each time the interval has passed
    int32_t m_interval = 1;  // seconds
    YString m_place;         // "L" land, "W" water, "B" both, or empty
    uint32_t m_lastTime = 0;  // game clock, ms
};
