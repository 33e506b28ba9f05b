// The radar per game mode over a small world: blips by pixels, the
// highlighted objective, the rim arrow and the target it writes to the view
// plane.  "radar 100 100 200": own blip at (97, 103), 65 pixels for 200 m.
#include <gtest/gtest.h>

#include <type_traits>

#include "HudFixture.h"
#include "frontend/YLayoutItemRadar.h"
#include "game/YTarget.h"
#include "game/YWaypoint.h"
#include "world/YGameSession.h"

namespace {

const COLORREF kGreen = RGB(0, 255, 0), kRed = RGB(255, 0, 0), kYellow = RGB(247, 238, 72),
               kPurple = RGB(237, 77, 164), kWhite = RGB(255, 255, 255);
const COLORREF kPlus = RGB(0, 0, 248), kPlus2 = RGB(248, 128, 0);

class HudRadar : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        Add("Interface3:plus", kPlus, 4, 4);
        Add("Interface3:plus2", kPlus2, 4, 4);
        e->m_rules = &m_rules;
        m_radar = Item<YLayoutItemRadar>("radar", {"100", "100", "200"});
    }
    // A bare actor of the kind bits at (x, 0, z) metres.
    YActor* Put(uint32_t kind, float x, float z)
    {
        YActor* a = new YActor;
        a->m_flagsB |= kind;
        a->m_position = YVector(x, 0.0f, z);
        m_world.AddActor(a);
        return a;
    }
    // A game actor as its population code makes it, with its kind bit.
    template <class T>
    T* PutAs(float x, float z)
    {
        T* a = new T;
        if (std::is_same<T, YTarget>::value) a->m_flagsB |= YLayoutItemRadar::KindTarget;
        if (std::is_same<T, YWaypoint>::value) a->m_flagsB |= YLayoutItemRadar::KindWaypoint;
        a->m_position = YVector(x, 0.0f, z);
        m_world.AddActor(a);
        return a;
    }
    void Mode(int mode, int state = YGameRules::StateRun)
    {
        m_rules.m_mode = mode;
        m_rules.m_state = state;
    }
    // A blip (6 x 6, painted 1..4) of colour c with its surface at (x, y).
    bool Blip(int x, int y, COLORREF c) { return Is(x + 1, y + 1, c) && Is(x + 4, y + 4, c); }
    void Frame(DWORD at = 100000)
    {
        platform::Clock::Set(at);
        DrawOnce(m_radar);
    }
    YLayoutItemRadar* m_radar = nullptr;
};

}  // namespace

TEST_F(HudRadar, LoadPlacesTheCentreWedgeAndBlips)
{
    Frame();
    EXPECT_EQ(97, m_radar->m_centreX);
    EXPECT_EQ(103, m_radar->m_centreY);
    EXPECT_EQ(127, m_radar->m_wedgeAX);
    EXPECT_EQ(75, m_radar->m_wedgeAY);
    EXPECT_EQ(67, m_radar->m_wedgeBX);
    EXPECT_EQ(75, m_radar->m_wedgeBY);
    EXPECT_FLOAT_EQ(0.325f, m_radar->m_scale);
    EXPECT_TRUE(Blip(97, 103, kGreen));
    EXPECT_TRUE(Is(127, 75, RGB(0, 0, 0)));
    // A refresh keeps the blips and the position.
    YDXSurface* red = m_radar->m_red;
    m_radar->m_args.SetAt(0, "300");
    m_radar->m_trailingR = 1;
    Frame();
    EXPECT_EQ(red, m_radar->m_red);
    EXPECT_EQ(97, m_radar->m_centreX);
}

TEST_F(HudRadar, DogfightHighlightsTheLastPlaneInSlotOrder)
{
    Mode(YGameRules::ModeDogfight);
    YPlane* near = PutAs<YPlane>(0.0f, 20.0f);
    YPlane* far = PutAs<YPlane>(0.0f, 100.0f);  // higher slot
    Put(YLayoutItemRadar::KindPowerUp, 100.0f, 0.0f);
    Put(YLayoutItemRadar::KindHidden | YLayoutItemRadar::KindPowerUp, -100.0f, 0.0f);
    Frame();
    EXPECT_EQ(far, m_plane->m_target);
    (void)near;
    // Both planes show the plus; ahead is up: 100 m is 32.5 pixels above.
    EXPECT_EQ(Spots({{97, 70}, {97, 96}}), Where(kPlus));
    EXPECT_TRUE(Blip(129, 103, kRed)) << "a power-up 100 m to the right";
    EXPECT_FALSE(Blip(64, 103, kRed)) << "hidden from the radar";
    // 700 ms later the highlight flashes on: plus2 over the best.
    Frame(100699);
    EXPECT_TRUE(Where(kPlus2).empty());
    Frame(100700);
    EXPECT_EQ(Spots({{97, 70}}), Where(kPlus2));
    Frame(101399);
    EXPECT_EQ(Spots({{97, 70}}), Where(kPlus2));
    Frame(101400);
    EXPECT_TRUE(Where(kPlus2).empty());
}

TEST_F(HudRadar, AnOpponentBeyondTheRangeGetsTheRimArrowOnly)
{
    Mode(YGameRules::ModeDogfight);
    YPlane* opponent = PutAs<YPlane>(0.0f, 1000.0f);
    Frame();
    EXPECT_EQ(opponent, m_plane->m_target);
    EXPECT_TRUE(Where(kPlus).empty());
    // Range - 2 m up: y = trunc(103 - 198 x 0.325) = 38, the tip 2 above
    // and the 3-pixel pen one more: purple while the flash is off.
    EXPECT_EQ(35, Top(kPurple));
    Frame(100700);
    EXPECT_EQ(35, Top(kYellow));
    EXPECT_EQ(-1, Top(kPurple));
    // An actor exactly at the range is beyond, but its distance stays 200:
    // y = 103 - 65 = 38 before the tip, so the same rows; at 100 m range
    // the two differ: 98 x 0.65 = 63.7 against 65.
    m_radar = Item<YLayoutItemRadar>("radar", {"100", "100", "100"});
    opponent->m_position = YVector(0.0f, 0.0f, 100.0f);
    Frame(102000);
    const int exact = std::max(Top(kPurple), Top(kYellow));
    opponent->m_position = YVector(0.0f, 0.0f, 400.0f);
    Frame(102000);
    const int clamped = std::max(Top(kPurple), Top(kYellow));
    EXPECT_EQ(35, exact);
    EXPECT_EQ(36, clamped);
}

TEST_F(HudRadar, AirRaceFlashesTheCurrentWaypoint)
{
    Mode(YGameRules::ModeAirRace);
    // The course as the population reader lays it: the start banner, no
    // gate itself, then the gates; the first gate is the one to fly.
    YWaypoint* start = new YWaypoint(YVector(0.0f, 0.0f, 0.0f), -1, "Waypoint-start_banner--24-0", true);
    start->m_flagsB &= ~YWaypoint::FlagWaypointKind;
    YWaypoint* next = new YWaypoint(YVector(100.0f, 0.0f, 0.0f), 0, "", false);
    YWaypoint* other = new YWaypoint(YVector(-100.0f, 0.0f, 0.0f), 0, "", false);
    Frame();
    EXPECT_EQ(next, m_plane->m_target);
    EXPECT_TRUE(Blip(129, 103, kPurple)) << "flash off";
    EXPECT_TRUE(Blip(64, 103, kYellow));
    Frame(100700);
    EXPECT_TRUE(Blip(129, 103, kYellow)) << "flash on";
    (void)other;
    // No rules: no objective.
    e->m_rules = nullptr;
    Frame(100800);
    EXPECT_EQ(nullptr, m_plane->m_target);
    EXPECT_TRUE(Blip(129, 103, kYellow));
}

// After the last ring of the third lap the finish banner is the rules'
// next waypoint: the radar flashes its square like a ring's and makes it the
// plane's target, which the arrows at the screen's edge point to; beyond the
// rim it gets the rim arrow.
TEST_F(HudRadar, TheFinishBannerIsShownAsTheNextWaypoint)
{
    Mode(YGameRules::ModeAirRace);
    YWaypoint* start = new YWaypoint(YVector(0.0f, 0.0f, -500.0f), -1, "Waypoint-start_banner--24-0", true);
    start->m_flagsB &= ~YWaypoint::FlagWaypointKind;
    YWaypoint* ring = new YWaypoint(YVector(-100.0f, 0.0f, 0.0f), 0, "", false);
    YWaypoint* finish = new YWaypoint(YVector(100.0f, 0.0f, 0.0f), -1, "Waypoint-finish_banner--24-0", false);
    ASSERT_TRUE(finish->m_flagsB & YLayoutItemRadar::KindWaypoint);
    ring->m_active = 0;
    finish->m_active = 1;
    m_rules.m_currentWaypoint = finish;
    Frame();
    EXPECT_EQ(finish, m_plane->m_target);
    EXPECT_TRUE(Blip(129, 103, kPurple)) << "flash off";
    EXPECT_TRUE(Blip(64, 103, kYellow)) << "the ring";
    Frame(100700);
    EXPECT_TRUE(Blip(129, 103, kYellow)) << "flash on";
    // Beyond the rim: the arrow, still the target.
    finish->m_position = YVector(400.0f, 0.0f, 0.0f);
    Frame(101400);
    EXPECT_EQ(finish, m_plane->m_target);
    EXPECT_FALSE(Blip(129, 103, kYellow) || Blip(129, 103, kPurple));
}

// A paused air race: the frame is looked at long, and in both of the
// flash's phases the next ring's square is purple, the others yellow.
// Resumed, it flashes yellow again.
TEST_F(HudRadar, APausedAirRaceTellsTheNextRingFromTheOthers)
{
    Mode(YGameRules::ModeAirRace);
    YWaypoint* start = new YWaypoint(YVector(0.0f, 0.0f, -500.0f), -1, "Waypoint-start_banner--24-0", true);
    start->m_flagsB &= ~YWaypoint::FlagWaypointKind;
    YWaypoint* next = new YWaypoint(YVector(100.0f, 0.0f, 0.0f), 0, "", false);
    new YWaypoint(YVector(-100.0f, 0.0f, 0.0f), 0, "", false);
    new YWaypoint(YVector(0.0f, 0.0f, 100.0f), 0, "", false);
    ASSERT_EQ(next, m_rules.m_currentWaypoint);
    const int32_t state = e->m_session->m_state;
    e->m_session->m_state = YGameSession::Paused;
    for (const DWORD at : {100000u, 100700u, 101400u, 102100u}) {
        SCOPED_TRACE(at);
        Frame(at);
        EXPECT_TRUE(Blip(129, 103, kPurple)) << "the next ring";
        EXPECT_TRUE(Blip(64, 103, kYellow));
        EXPECT_TRUE(Blip(97, 70, kYellow));
    }
    e->m_session->m_state = YGameSession::Playing;
    Frame(102800);
    Frame(103500);
    EXPECT_TRUE(Blip(129, 103, kYellow)) << "flash on again";
    e->m_session->m_state = state;
}

TEST_F(HudRadar, TunnixAheadOnlyWithinRangeAndGoalsAtFive)
{
    Mode(YGameRules::ModeTunnix);
    YActor* behind = Put(YLayoutItemRadar::KindTunnix, 0.0f, -100.0f);
    Frame();
    EXPECT_EQ(nullptr, m_plane->m_target) << "40 degrees or more off the heading within range";
    EXPECT_TRUE(Blip(97, 135, kYellow));
    YActor* farBehind = Put(YLayoutItemRadar::KindTunnix, 0.0f, -500.0f);
    Frame(100100);
    EXPECT_EQ(farBehind, m_plane->m_target) << "beyond the range any direction";
    YActor* ahead = Put(YLayoutItemRadar::KindTunnix, 30.0f, 100.0f);
    Frame(100200);
    EXPECT_EQ(ahead, m_plane->m_target);
    (void)behind;

    YActor* goal = Put(YLayoutItemRadar::KindGoal, -20.0f, 60.0f);
    m_plane->m_tunnixCount = 5;
    Frame(100300);
    EXPECT_EQ(goal, m_plane->m_target);
    m_plane->m_tunnixCount = 6;
    Frame(100400);
    EXPECT_EQ(nullptr, m_plane->m_target);
}

TEST_F(HudRadar, BalloonDropStatesPracticeAndHitTargets)
{
    YActor* balloon = Put(YLayoutItemRadar::KindBalloon, 100.0f, 0.0f);
    YTarget* target = PutAs<YTarget>(-100.0f, 0.0f);
    YTarget* hit = PutAs<YTarget>(0.0f, 100.0f);
    hit->m_hitByPlayer = 1;
    struct Row {
        int state;
        uint8_t practice;
        bool balloonShown, targetShown;
        YActor* best;
    };
    const Row rows[] = {
        {YGameRules::StateRun, 0, true, false, nullptr},
        {YGameRules::StateSecondRun, 0, false, true, nullptr},
        {YGameRules::StateRun, 1, true, true, nullptr},
        {YGameRules::StateSecondRun, 1, true, true, nullptr},
    };
    // Both lie 90 degrees off the heading within range: no best; turned
    // towards them, the state's kind becomes best.
    DWORD now = 100000;
    for (const Row& r : rows) {
        Mode(YGameRules::ModeBalloonDrop, r.state);
        e->m_gameConfig->m_practice = r.practice;
        m_plane->m_angles.y = 0.0f;
        Frame(now += 10);
        EXPECT_EQ(r.balloonShown, Blip(129, 103, kYellow)) << r.state << " " << int(r.practice);
        EXPECT_EQ(r.targetShown, Blip(64, 103, kYellow)) << r.state << " " << int(r.practice);
        EXPECT_FALSE(Blip(97, 70, kYellow)) << "a hit target is not drawn";
        EXPECT_EQ(nullptr, m_plane->m_target);
        m_plane->m_angles.y = 90.0f;
        Frame(now += 10);
        EXPECT_EQ(r.state == YGameRules::StateRun ? balloon : nullptr, m_plane->m_target);
        m_plane->m_angles.y = 270.0f;
        Frame(now += 10);
        EXPECT_EQ(r.state == YGameRules::StateSecondRun ? target : nullptr, m_plane->m_target);
    }
    // The hit target is never a candidate, even straight ahead.
    Mode(YGameRules::ModeBalloonDrop, YGameRules::StateSecondRun);
    m_plane->m_angles.y = 0.0f;
    target->m_hitByPlayer = 1;
    Frame(now += 10);
    EXPECT_EQ(nullptr, m_plane->m_target);
}

TEST_F(HudRadar, AHighlightedGroundTargetAlternatesYellowAndPurple)
{
    Mode(YGameRules::ModeBalloonDrop, YGameRules::StateSecondRun);
    YTarget* target = PutAs<YTarget>(0.0f, 100.0f);
    Frame();
    EXPECT_EQ(target, m_plane->m_target);
    EXPECT_TRUE(Blip(97, 70, kPurple));
    Frame(100700);
    EXPECT_TRUE(Blip(97, 70, kYellow));
}

TEST_F(HudRadar, NoViewActorOrNoRangeDrawsLittle)
{
    Mode(YGameRules::ModeDogfight);
    PutAs<YPlane>(0.0f, 100.0f);
    m_plane->m_target = m_plane;
    m_world.SetViewActor(nullptr);
    Frame();
    EXPECT_EQ(0, Count(kGreen));
    EXPECT_EQ(m_plane, m_plane->m_target) << "not written";

    m_world.SetViewActor(m_plane);
    auto* blind = Item<YLayoutItemRadar>("radar", {"100", "100", "0"});
    platform::Clock::Set(100000);
    DrawOnce(blind);
    EXPECT_TRUE(Blip(97, 103, kGreen));
    EXPECT_TRUE(Where(kPlus).empty());
    EXPECT_EQ(nullptr, m_plane->m_target);
}
