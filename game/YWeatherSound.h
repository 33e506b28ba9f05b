// One thunder sound of the weather: a range and the sound's name.
#pragma once

#include "foundation/YString.h"

struct YWeatherSound {
    float m_minimum = 0.0f;
    float m_maximum = 0.0f;
    YString m_name;
};
