/*
 * Stands a mast model under a banner actor and keeps its foot under that banner each update,
 * moving its world cell and rebuilding its render instance only when the foot has moved.
 */
#include "game/YBannerMast.h"

#include "assets3d/YSMHandle.h"
#include "engine/YGameObjects.h"
#include "world/YActorWorld.h"

YBannerMast::YBannerMast() = default;

YBannerMast::YBannerMast(YActor* banner) : m_banner(banner)
{
    m_name = "BannerMast";
    YGameObjects* engine = YGameObjects::Existing();
    // With no engine there is no world: the mast is still placed, but it is never added to a world
    // or moved between cells.
    m_world = engine ? engine->m_world : nullptr;
    SetModel("Ambient:WorldModels:YSM:mast");
    m_position = Foot();
    if (m_world) m_world->AddActor(this, 1, -1);
    m_flagsB |= FlagFlying;
    m_flagsA &= ~FlagPitchToSlope;
    m_flagsA |= FlagNoMech;
    BuildRenderInstance();
}

float YBannerMast::Height() const
{
    YSMHandle* model = m_model;
    if (!model) return 0.0f;
    float low[3], high[3];
    // The height is the top of the Pole group's box, in metres; a missing model or group gives
    // zero, and the foot then sits right at the banner's lower edge.
    if (!model->GetGroupBox(model->FindGroup("Pole"), low, high)) return 0.0f;
    return high[1] * YActorWorld::kMetresPerUnit;
}

YVector YBannerMast::Foot() const
{
    if (!m_banner) return m_position;
    return m_banner->m_position - YVector(0.0f, m_banner->m_scale * YActorWorld::kMetresPerUnit + Height(), 0.0f);
}

void YBannerMast::Update(float)
{
    const YVector foot = Foot();
    // Moves of under a millimetre (squared length under 1e-6) are skipped, which spares the cell
    // update and the rebuild.
    if ((foot - m_position).LengthSquared() < 1e-6f) return;
    m_position = foot;
    if (m_world) m_world->UpdateActorCell(this);
    BuildRenderInstance();
}

void YBannerMast::ForgetActor(const YActorSet& gone)
{
    YActor::ForgetActor(gone);
    // Once the banner is gone, Foot returns the current position, so the mast stays where it last
    // stood.
    if (gone.Holds(m_banner)) m_banner = nullptr;
}
