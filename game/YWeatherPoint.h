// One particle of a weather element, placed relative to the element actor.
#pragma once

#include <cstdint>

#include "foundation/YVector.h"
#include "platform/mfc.h"

class YWeatherPoint : public CObject {
public:
    YVector m_position;
    double m_length = 0.0;   // streak length, metres
    int32_t m_colour = 0;    // offset added to each colour component
    int32_t m_words[2] = {0, 0};
};
