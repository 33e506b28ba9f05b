// The mast a start or finish banner stands on: a world model from below the
// ground up to the banner's lower edge, solid to a flying plane as a
// building is. The population reader stands one under each banner.
#pragma once

#include "world/YActor.h"

class YBannerMast : public YActor {
public:
    // The model's height in metres, from its foot to its top.
    static constexpr float kHeight = 40.0f;

    YBannerMast();
    // A mast whose top is at that point.
    explicit YBannerMast(const YVector& top);
};
