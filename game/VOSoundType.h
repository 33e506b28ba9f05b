// One clip entry of a voice category: the sound catalog key
// ("VOBrannick:bra-01") and the game modes it is spoken in.
#pragma once

#include <cstdint>

#include "foundation/YString.h"

struct VOSoundType {
    // Mode mask bits; 15 every mode.
    enum : uint32_t { Balloon = 1, Dogfight = 2, AirRace = 4, Tunnix = 8, Every = 15, Silent = 16 };

    YString m_key;
    uint32_t m_mask = 0;
};
