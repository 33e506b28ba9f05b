// Mended faults: plane fields are read only from a view actor with the
// plane kind bit, and a screen up without rules shows no clock, keeps its
// lap count and gives the radar no objective.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "frontend/YLayoutItemLap.h"
#include "frontend/YLayoutItemRadar.h"
#include "world/YAirRaceRules.h"

namespace {

class HudFaults : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        e->m_rules = &m_rules;
        // A view actor that is a YPlane object but not flagged a plane.
        m_plane->m_flagsB &= ~YActor::FlagPlaneKind;
        m_plane->m_hitCount = 3;
        m_plane->m_fuel = 200.0f;
        m_plane->m_ammo = 2;
        m_plane->m_score = 55;
        m_plane->m_place = 1;
        m_plane->m_lap = 2;
        m_plane->m_engineLevel = 255;
        m_plane->m_tunnixCount = 5;
        m_plane->m_signalState = 2;
        m_plane->m_crashState = YPlane::CrashStall;
        m_plane->m_targetAbove = 1;
        m_plane->m_cameraMode = 1;
    }
};

const COLORREF kA = RGB(248, 0, 0), kB = RGB(0, 248, 0), kC = RGB(0, 0, 248);

}  // namespace

TEST_F(HudFaults, AViewActorWithoutThePlaneBitShowsNoPlaneFields)
{
    AddDigits("Interface2:Colon");
    Add("Interface2:Damage", kC);
    Add("Interface2:emptydamagetick", kA);
    Add("Interface2:checkeddamagetick", kB);
    DrawOnce(Item("damageguage", {"10", "10"}));
    EXPECT_EQ(5u, Where(kA).size()) << "no hits";
    EXPECT_TRUE(Where(kB).empty());

    Add("Interface2:BBs", kC);
    Add("Interface2:bbtick", kA);
    DrawOnce(Item("bbguage", {"10", "10"}));
    EXPECT_EQ(5u, Where(kA).size()) << "as without a view plane";

    DrawOnce(Item("score", {"10", "10"}));
    EXPECT_TRUE(Digits().empty());

    Add("FontImages:1st", kA);
    DrawOnce(Item("place", {"10", "10"}));
    EXPECT_TRUE(Where(kA).empty());

    Add("Interface2:Throttle", kC);
    Add("FontImages:GreenBar", kA);
    Add("FontImages:RedBar", kB);
    DrawOnce(Item("throttle", {"10", "10"}));
    EXPECT_TRUE(Where(kA).empty());

    Add("FontImages:signal_lost", kA);
    Add("FontImages:plane_stalled", kB);
    DrawOnce(Item("messages"));
    EXPECT_TRUE(Where(kA).empty());
    EXPECT_TRUE(Where(kB).empty());

    Add("GameScreen:target_overlay", kB);
    DrawOnce(Item("reticle", {"100", "100"}));
    EXPECT_TRUE(Where(kB).empty());

    // The radar reads no Tunnix count from it: Tunnixes, not goals.
    m_rules.m_mode = YGameRules::ModeTunnix;
    YActor* ball = new YActor;
    ball->m_flagsB |= YLayoutItemRadar::KindTunnix;
    ball->m_position = YVector(0.0f, 0.0f, 50.0f);
    m_world.AddActor(ball);
    YActor* goal = new YActor;
    goal->m_flagsB |= YLayoutItemRadar::KindGoal;
    goal->m_position = YVector(0.0f, 0.0f, 40.0f);
    m_world.AddActor(goal);
    YPlane other;
    other.m_target = nullptr;
    auto* radar = Item<YLayoutItemRadar>("radar", {"100", "100", "200"});
    DrawOnce(radar);
    EXPECT_EQ(nullptr, m_plane->m_target) << "no radar target written to what is no plane";
    // The same world with the plane bit: a count of five makes the goal best.
    m_plane->m_flagsB |= YActor::FlagPlaneKind;
    DrawOnce(radar);
    EXPECT_EQ(goal, m_plane->m_target);
    m_plane->m_tunnixCount = 0;
    DrawOnce(radar);
    EXPECT_EQ(ball, m_plane->m_target);
}

TEST_F(HudFaults, NoRulesNoClockLapCountKeptNoObjective)
{
    AddDigits("FontImages:Slash");
    Add("Interface2:Colon", kC);
    m_plane->m_flagsB |= YActor::FlagPlaneKind;
    e->m_rules = nullptr;
    DrawOnce(Item("time", {"100", "10", "1"}));
    EXPECT_TRUE(Digits().empty());
    EXPECT_TRUE(Where(kC).empty());

    YAirRaceRules race;
    race.m_mode = YGameRules::ModeAirRace;
    race.m_laps = 3;
    e->m_rules = &race;
    YLayoutItemLap* lap = Item<YLayoutItemLap>("lap", {"10", "10"});
    DrawOnce(lap);
    EXPECT_EQ(3, lap->m_lapCount);
    e->m_rules = nullptr;
    lap->Reload();
    DrawOnce(lap);
    EXPECT_EQ(3, lap->m_lapCount) << "kept without rules";

    YPlane* opponent = new YPlane;
    opponent->m_position = YVector(0.0f, 0.0f, 50.0f);
    m_world.AddActor(opponent);
    m_plane->m_target = opponent;
    DrawOnce(Item("radar", {"100", "100", "200"}));
    EXPECT_EQ(nullptr, m_plane->m_target);
}
