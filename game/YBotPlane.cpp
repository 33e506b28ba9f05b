/*
 * Builds and flies the computer-controlled plane. Setup creates its own pilot record and manoeuvre
 * set, adds the plane to the world, and builds a brain whose class follows the configured skill.
 * It then seeds the brain's draws and uses the first draw to pick the model. Each Update runs the
 * base plane update, recomputes the upside-down flag, lets the brain think, clamps altitude and
 * scales the drawn model by its distance from the view actor. Fly is the simplified air step:
 * throttle, bank-driven yaw, path turned toward the nose, then the actor update and optional
 * auto-levelling.
 */
#include "game/YBotPlane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets3d/YSMHandle.h"
#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "game/YBotAI.h"
#include "game/YBotAIEasy.h"
#include "game/YBotAIEasyMedium.h"
#include "game/YBotAIHard.h"
#include "game/YBotAIMedium.h"
#include "game/YBotAIMediumHard.h"
#include "game/YClientInfo.h"
#include "game/YClientPhysics.h"
#include "game/YManeuvers.h"
#include "world/YActorWorld.h"

IMPLEMENT_DYNCREATE(YBotPlane, YPlane)

namespace {
const float kEpsilon = 0.001f;
const float kPathTurn = 5.0f;  // the flight path turns toward the nose, per second
const float kDrawGrowth = 0.0066667f;  // twice the size at 150 m

// Only folds angles above 180 down once, so it expects 0..360; e.g. 270 becomes -90, while 90
// stays 90.
float Wrapped(float angle) { return angle > 180.0f ? angle - 360.0f : angle; }
}  // namespace

const char* const YBotPlane::kModels[5] = {
    "Dynamic:Planes:YSM:biplane", "Dynamic:Planes:YSM:corsair_plane", "Dynamic:Planes:YSM:f15plane",
    "Dynamic:Planes:YSM:p40plane", "Dynamic:Planes:YSM:sigcap231plane",
};

YBotPlane::YBotPlane() { Setup(0); }

YBotPlane::YBotPlane(int task) { Setup(task); }

YBotPlane::~YBotPlane()
{
    delete m_pilot;
    m_pilot = nullptr;
    delete m_maneuvers;
    m_maneuvers = nullptr;
    delete m_brain;
    m_brain = nullptr;
    YGameObjects* engine = YGameObjects::Existing();
    // Clears the engine's opponent pointer only when it still names this plane, so it is not left
    // pointing at a deleted object.
    if (engine && engine->m_opponentPlane == this) engine->m_opponentPlane = nullptr;
}

int YBotPlane::SkillFromConfig()
{
    YGameObjects* engine = YGameObjects::Existing();
    const YGameConfig* config = engine ? engine->m_gameConfig : nullptr;
    if (!config) return 0;
    // Not fixed by hand: the opponent chosen on the setup screen.
    return config->m_gameLevel < 0 ? config->m_levelIndex : config->m_gameLevel / 2;
}

int YBotPlane::LevelFromConfig()
{
    YGameObjects* engine = YGameObjects::Existing();
    const YGameConfig* config = engine ? engine->m_gameConfig : nullptr;
    if (!config) return 0;
    // Twice the level index keeps the two functions consistent; e.g. index 3 gives level 6, and
    // half of 6 gives back skill 3.
    return config->m_gameLevel < 0 ? 2 * config->m_levelIndex : config->m_gameLevel;
}

YBotAI* YBotPlane::MakeBrain(int skill, YActor* plane, int task, YManeuvers* maneuvers)
{
    switch (skill) {
    case 0: return new YBotAIEasy(plane, task, maneuvers);
    case 1: return new YBotAIEasyMedium(plane, task, maneuvers);
    case 2: return new YBotAIMedium(plane, task, maneuvers);
    case 3: return new YBotAIMediumHard(plane, task, maneuvers);
    default: return new YBotAIHard(plane, task, maneuvers);
    }
}

void YBotPlane::Setup(int task)
{
    m_task = task;
    m_pilot = new YClientInfo;
    m_pilot->m_bodyActor = this;
    m_pilot->m_controlledPlane = this;
    m_pilot->m_aimActor = this;
    m_maneuvers = new YManeuvers(this);

    m_botFlown = 1;
    m_lap = 0;
    m_score = 0;
    m_raceEnded = 0;
    m_nearTarget = 1;
    m_autoLevel = 0;

    YGameObjects* engine = YGameObjects::Existing();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    // Without a world Setup stops here, so m_brain stays null; Update, Think, GetSkill and
    // ForgetActor all check for that.
    if (!world) return;
    // Placed: in the renderer's grid, where the other planes see it.
    world->AddActor(this, 1);

    m_brain = MakeBrain(SkillFromConfig(), this, m_task, m_maneuvers);
    // The bot draws its own from here on, its plane first.
    m_brain->SeedDraws(static_cast<uint32_t>(rand()), LevelFromConfig());
    const int r = m_brain->Draw() % 100;
    // Five bands of 20 over 0..99; e.g. a draw leaving 47 picks model 2, the jet.
    const int model = r < 20 ? 0 : r < 40 ? 1 : r < 60 ? 2 : r < 80 ? 3 : 4;
    if (model == 2) {
        m_modelKey = "f15plane";
        m_isJet = 1;
    }
    SetModel(kModels[model]);
    PrepareModel();

    m_flagsB |= FlagOnGround;
    engine->m_opponentPlane = this;

    YClientPhysics* h = GetHandling();
    // The bank yaw factor and both rate limits are multiplied by the handling's speed scale.
    h->m_bankYawFactor *= h->m_speedScale;
    h->m_maxPitchRate *= h->m_speedScale;
    h->m_maxRollRate *= h->m_speedScale;
}

int YBotPlane::GetSkill() const { return m_brain ? m_brain->m_skill : -1; }

void YBotPlane::GetWorldTransform(YVector& position, YVector& angles) { YActor::GetWorldTransform(position, angles); }

void YBotPlane::Update(float dt)
{
    YPlane::Update(dt);
    // Roll or pitch more than 90 degrees either way from level counts as upside down; e.g. a roll
    // of 200 wraps to -160.
    m_upsideDown = std::fabs(Wrapped(m_angles.z)) > 90.0f || std::fabs(Wrapped(m_angles.x)) > 90.0f ? 1 : 0;
    m_rollInputHeld = m_rudderInputHeld = m_pitchInputHeld = 1;
    if (m_brain) m_brain->Think(dt);
    ClampAltitude();
    YActorWorld* world = m_world;
    YActor* view = world ? world->GetViewActor() : nullptr;
    if (YSMHandle* model = GetModelInstance(); model && view) {
        const float d = view->m_position.FastDistance(m_position);
        // At 300 m the size is (300 × 0.0066667 + 1) × 16, about 48.
        model->SetReferenceSize((d * kDrawGrowth + 1.0f) * 16.0f);
    }
}

void YBotPlane::Think()
{
    if (m_brain) m_brain->Retarget();
}

float YBotPlane::BankYaw(const YVector& angles, bool upsideDown)
{
    float p = angles.x;
    if (upsideDown) p -= 360.0f;
    if (p > 180.0f) p -= 360.0f;
    // The factor falls from 1 at level pitch to 0 at 90 degrees, and it is forced to 0 beyond
    // about 81 degrees, where it drops under 0.1.
    float f = 1.0f - std::fabs(p) / 90.0f;
    if (f < 0.1f) f = 0.0f;
    const float r = WrapAngle360(angles.z);
    // Left-side rolls give negative yaw, e.g. roll 30 at level pitch gives -12; roll 300 gives
    // +24.
    if (r <= 90.0f) return -(r * f * kBankYaw);
    if (r <= 270.0f) return (r - 180.0f) * f * kBankYaw;
    return (360.0f - r) * f * kBankYaw;
}

void YBotPlane::Fly(float speed, float dt)
{
    const YClientPhysics& h = *GetHandling();
    // Engine level 255 aims at top air speed; 128 aims at about half of it.
    const float target = static_cast<float>(m_engineLevel) * (1.0f / 255.0f) * h.m_topAirSpeed;
    if (target - speed > kEpsilon)
        Accelerate(target, speed, h.m_airAccel, dt);
    else if (target - speed < -kEpsilon)
        Accelerate(target, speed, -h.m_airBrake, dt);

    // At or below stall speed with gravity on, the bank adds no yaw.
    if (!(speed <= h.m_stallSpeed && m_gravityOn)) {
        float& w = m_vectorB.y;
        w += BankYaw(m_angles, m_upsideDown != 0);
        // Upside down, the whole yaw rate is negated, not just the added part.
        if (m_upsideDown) w = -w;
    }
    PostMove(dt);
    YActor::Update(dt);

    if (m_disrupted || m_autoLevel) {
        const float wp = Wrapped(m_angles.x), wr = Wrapped(m_angles.z);
        float g = 1.0f - std::fmin(std::fabs(wp) / 90.0f, 1.0f);
        // Beyond 27 degrees of pitch g is 0, so either branch sets the roll rate to zero; nearer
        // level, it is driven toward undoing the roll.
        if (g < 0.7f) g = 0.0f;
        float& q = m_vectorB.z;
        if (std::fabs(wp) >= 90.0f) {
            if (m_angles.z != 180.0f) q = (q - (m_angles.z - 180.0f)) * g;
        } else if (wr != 0.0f) {
            q = (q - wr) * g;
        }
    }
}

void YBotPlane::PostMove(float dt)
{
    if (m_flagsB & (FlagCrashing | FlagDown)) return;
    YVector measured = m_velocity;
    // On the ground the vertical component is left out of the kept speed, though the full velocity
    // is still turned.
    if (IsOnGround()) measured.y = 0.0f;
    const float s = measured.Length();
    if (!(s > kEpsilon)) return;
    YVector heading = m_angles.FromAngles();
    heading.Normalize();
    YVector v = m_velocity;
    v.Normalize();
    // Moves dt × 5 of the way from the path toward the nose, e.g. a quarter at dt 0.05, and snaps
    // fully once dt reaches 0.2.
    m_velocity = (heading - v) * std::min(dt * kPathTurn, 1.0f) + v;
    m_velocity.SetLength(s);
}

void YBotPlane::ForgetActor(const YActorSet& gone)
{
    YPlane::ForgetActor(gone);
    if (m_brain) m_brain->ForgetActor(gone);
    if (m_pilot) m_pilot->ForgetActor(gone);
    // If this plane is in the set itself, the brain's plane pointer is set back to this plane
    // after the brain has processed the set.
    if (gone.Holds(static_cast<YActor*>(this)) && m_brain) m_brain->m_plane = this;
}
