// The setup screen's pictures of the sample planes: each plane's own model
// drawn from ahead and above its left wing, in the colours of its skins'
// textures, on magenta (the colour key, clear in alpha) with a dark rim.
#pragma once

#include <string>

#include "graphics2d/YImage.h"

class YSamplePlanePictures {
public:
    // A new 32-bit record of the plane of that key in livery 0 or 1, lit
    // (chosen or under the mouse) or dimmed; none for an unknown key or size.
    static YImage* Make(const std::string& key, int livery, bool lit, int width, int height);
    // Pictures named "plane:KEY:a" (dimmed) or "plane-lit:KEY:b" (lit), a
    // or b the livery; none for any other name.
    static YImage* FromPattern(const std::string& pattern, int width, int height);
};
