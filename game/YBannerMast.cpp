#include "game/YBannerMast.h"

#include "engine/YGameObjects.h"
#include "world/YActorWorld.h"

YBannerMast::YBannerMast() = default;

YBannerMast::YBannerMast(const YVector& top)
{
    m_name = "BannerMast";
    // Sunk so that its top meets the banner: the foot lies under any ground
    // a banner hangs over.
    m_position = top - YVector(0.0f, kHeight, 0.0f);
    YGameObjects* engine = YGameObjects::Existing();
    m_world = engine ? engine->m_world : nullptr;
    SetModel("Ambient:WorldModels:YSM:mast");
    if (m_world) m_world->AddActor(this, 1, -1);
    m_flagsB |= FlagFlying;
    m_flagsA &= ~FlagPitchToSlope;
    m_flagsA |= FlagNoMech;
    BuildRenderInstance();
}
