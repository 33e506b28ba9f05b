// The flat paint mark a bomb leaves on a world object; the game server's
// list of marks pushes the oldest out.
#pragma once

#include "world/YActor.h"

class YBombSplat : public YActor {
public:
    YBombSplat();
};
