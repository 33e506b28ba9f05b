#include "game/YCelebration.h"

#include <cstdlib>

#include "frontend/YJukeBox.h"
#include "game/YActorServices.h"
#include "game/YPlane.h"
#include "world/YActorWorld.h"

namespace {
const char* const kScreen = "layout s screen screens.scr:celebration";
const char* const kMusic = "Interface:Menu-loop";
const float kSoundNear = 25.0f;
const float kSoundFar = 400.0f;
}  // namespace

YCelebration::YCelebration(const YVector& position) : m_holdTime(-1.0f), m_started(0), m_plane(nullptr)
{
    m_name = "Celebration";
    m_position = position;
    m_plane = YActorServices::LocalPlane();
    YActorWorld* world = m_plane ? m_plane->m_world : nullptr;
    if (!world) {
        YGameObjects* engine = YActorServices::Engine();
        world = engine ? engine->m_world : nullptr;
    }
    if (world) world->AddActor(this, 1, -1);
    if (YGameObjects* engine = YActorServices::Engine()) engine->m_celebrating = 1;
}

YCelebration::~YCelebration()
{
    // The next round has its post-round screens again.
    if (YGameObjects* engine = YActorServices::Engine()) {
        engine->m_celebrating = 0;
        engine->m_gameState.m_celebration = 0;
    }
}

void YCelebration::ForgetActor(const YActorSet& gone)
{
    YActor::ForgetActor(gone);
    if (gone.Holds(static_cast<YActor*>(m_plane))) m_plane = nullptr;
}

void YCelebration::HoldPlane()
{
    if (m_plane) m_plane->SetDisrupted(true, kHoldSeconds);
}

void YCelebration::Start(float seconds)
{
    m_holdTime = seconds;
    m_started = 1;
    YGameObjects* engine = YActorServices::Engine();
    if (m_plane) m_plane->m_visible = 0;
    if (engine) engine->m_gameState.m_celebration = 1;
    YPowerUp* congrats = new YPowerUp(m_position, YPowerUp::Congrats, false);
    if (engine && engine->m_powerUps) engine->m_powerUps->AddTail(congrats);
    if (m_plane) {
        m_plane->m_flagsB &= ~0x8000u;
        m_plane->m_throttle = 0;
        m_plane->SetEngineLevel(0);
        m_plane->m_velocity.SetLength(0.0f);
        HoldPlane();
        m_plane->m_forcePitchLevel = 1;
        m_plane->m_forceRollLevel = 1;
    }
    if (engine && engine->m_gameCommands) engine->ExecuteCommand(kScreen);
    if (YJukeBox* jukebox = engine ? engine->m_jukebox : nullptr) {
        jukebox->Stop();
        jukebox->SetTrack(0, kMusic);
        jukebox->Play(0);
    }
}

void YCelebration::AddBalloon(uint32_t colour)
{
    YGameObjects* engine = YActorServices::Engine();
    YBalloon* balloon = new YBalloon(nullptr, m_position, colour, false, kBalloonLife);
    if (!engine || !engine->m_balloons) return;
    // Popped balloons leave empty entries: drop them before the list grows.
    YBalloonList& list = *engine->m_balloons;
    for (POSITION at = list.GetHeadPosition(); at;) {
        POSITION here = at;
        if (!list.GetNext(at)) list.RemoveAt(here);
    }
    list.AddTail(balloon);
}

void YCelebration::Update(float dt)
{
    if (m_holdTime > 0.0f) m_holdTime -= dt;
    // Re-armed in the step the hold runs out, so that the plane's own
    // disruption, running out in the same step, leaves no gap.
    if (m_holdTime <= 0.0f && m_started) {
        m_holdTime = kHoldSeconds;
        HoldPlane();
    }
    if (m_plane) {
        const YVector& at = m_plane->m_position;
        // One draw a statement: a call's arguments are evaluated in the
        // compiler's order (gcc's and clang's differ); z, y, x is the order
        // the rounds have always drawn.
        const float dz = static_cast<float>(rand() % 10 - 5);
        const float dy = static_cast<float>(rand() % 3 - 1);
        const float dx = static_cast<float>(rand() % 10 - 5);
        m_position = YVector(at.x + dx, at.y + dy, at.z + dz);
    }
    const int r = rand() % 100;
    if (r < 25)
        AddBalloon(YBalloon::Red);
    else if (r < 50)
        AddBalloon(YBalloon::Blue);
    else if (r < 75)
        AddBalloon(YBalloon::Orange);
    else if (r < 82)
        YActorServices::PlayAt(this, "Impact:pi-powerup-taken", kSoundNear, kSoundFar);
}
