// The mast a start or finish banner stands on: a world model from below the
// ground up to the banner's lower edge, solid to a flying plane as a
// building is. The population reader stands one under each banner; as the
// banner's size changes (the finish banner pulses) the mast follows its
// lower edge, so the banner never floats over it.
#pragma once

#include "world/YActor.h"

class YBannerMast : public YActor {
public:
    YBannerMast();
    // A mast under the banner, its top at the banner's lower edge.
    explicit YBannerMast(YActor* banner);

    void Update(float dt) override;
    void ForgetActor(const YActorSet& gone) override;

    // The model's height in metres, from its foot to its top: the data
    // builder's mast, measured.
    float Height() const;

    YActor* m_banner = nullptr;

private:
    // Sunk so that its top meets the banner's lower edge (the sprite's half
    // edge, in render units, under its middle): the foot lies under any
    // ground a banner hangs over.
    YVector Foot() const;
};
