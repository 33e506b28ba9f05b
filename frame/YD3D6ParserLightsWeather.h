// How the weather's light factors leave a light, shared by the day lights
// and the sky that meets the ground they light.
#pragma once

#include <algorithm>

namespace weather_light {

// The clear night's light under the sky: overcast dims a light by its
// factor, but not below this, so that a rainy night keeps most of a clear
// one's light (and a plane flying in it still stands out against the
// overcast); only the stronger lights of the day and the moon are dimmed.
constexpr float kNightLight = 0.2f;

// A channel of a light (0..1) as the weather's factor leaves it.
inline float UnderTheWeather(float clear, float factor)
{
    return std::max(clear * factor, std::min(clear, kNightLight));
}

}  // namespace weather_light
