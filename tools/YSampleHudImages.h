// The HUD's sample pictures, 32-bit with alpha (clear on magenta, so that
// they read keyed and blended alike), by pattern name:
//   "text:C:Words"  words ("_" for a space) in the title face, colour C (y
//                   yellow, w white, r red, g green, o orange, c cyan), with a
//                   black outline
//   "label:Words"   a translucent dark panel with the words in white
//   "tick:empty", "tick:checked"    damage ticks
//   "portrait:N"    pilot N (0 the player, 1 to 5 the bots)
//   "reticle"       a green ring and cross
//   "ball:full", "ball:empty"       Tunnix counter balls
//   "pu:N"          the icon of power-up type N
//   "box:generic", "box:flash", "box:steal"   frames around an icon
//   "solid:RRGGBB"  one colour
//   "arrow:u", "arrow:d", "arrow:l", "arrow:r"
#pragma once

#include <string>

#include "graphics2d/YImage.h"

class YSampleHudImages {
public:
    // A new record, or null when the pattern is none of these.
    static YImage* Make(const std::string& pattern, int width, int height);
};
