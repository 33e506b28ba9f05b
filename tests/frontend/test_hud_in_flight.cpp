// On a sample map, the player's plane flown by its own update and the
// collision sweep with the HUD drawn every frame as in play: the radar makes
// its objective the plane's target and the plane still takes it by flying
// through it; the race places follow the waypoints taken; a steal power-up
// works, and its box shows, only while the other plane is close.
#include <functional>
#include <memory>

#include "HudFixture.h"
#include "frontend/YLayoutItemRadar.h"
#include "frontend/YLayoutItemPowerUpRangeBox.h"
#include "game/YGameActors.h"
#include "game/PlaneFlightFixture.h"
#include "world/YAirRaceRules.h"

YCatalog* SampleMapWorld::s_catalog = nullptr;
YD3D6Parser* SampleMapWorld::s_parser = nullptr;
bool SampleMapWorld::s_loaded = false;
std::string PlaneFlight::s_map;

namespace {

class HudInFlight : public PlaneFlight {
protected:
    void SetUp() override
    {
        Start("Meadow");
        m_savedRules = m_engine->m_rules;
        m_savedOpponent = m_engine->m_opponentPlane;
        m_savedLocal = m_engine->m_localClient->m_plane;
        m_engine->CreatePopulationLists();
        m_rules.m_state = YGameRules::StateRun;
        m_rules.m_phaseStart = m_engine->m_gameClock;
        m_rules.m_phaseLength = 600;
        m_engine->m_rules = &m_rules;
        m_engine->m_localClient->m_plane = m_plane;
        // The other plane waits far off the course.
        m_opponent = new YPlane("p40plane");
        m_opponent->m_botFlown = 1;
        m_world.AddActor(m_opponent);
        YVector start;
        float yaw = 0.0f;
        ASSERT_TRUE(PlayerStart(start, yaw));
        m_opponent->m_position = start + YVector(-300.0f, 0.0f, -300.0f);
        m_world.PlaceActor(m_opponent, &m_opponent->m_position);
        m_engine->m_opponentPlane = m_opponent;

        GUID primary;
        memset(&primary, 0, sizeof primary);
        ASSERT_EQ(1, m_display.Create(primary));
        ASSERT_EQ(1, m_display.SetMode(0, nullptr));
        m_layout.reset(new HudLayout(&m_display));
        m_screen.reset(new YDXSurface("Target"));
        ASSERT_EQ(1, m_screen->CreateSurface(&m_display, 640, 480, DDSCAPS_SYSTEMMEMORY, nullptr, 0, nullptr));
        m_dc.reset(new YSurfaceDC(m_screen.get(), 0));
        // The sample HUD's radar: "radar(540, 375, 400)".
        m_radar.reset(dynamic_cast<YLayoutItemRadar*>(m_layout->CreateItem("radar")));
        ASSERT_TRUE(m_radar);
        for (const char* arg : {"540", "375", "400"}) m_radar->m_args.Add(arg);
        m_radar->m_layout = m_layout.get();
    }
    void TearDown() override
    {
        m_items.clear();
        m_radar.reset();
        m_dc.reset();
        m_screen.reset();
        m_layout.reset();
        m_engine->CreatePopulationLists();
        m_engine->m_rules = m_savedRules;
        m_engine->m_opponentPlane = m_savedOpponent;
        m_engine->m_localClient->m_plane = m_savedLocal;
        PlaneFlight::TearDown();
    }
    // One frame of play: the plane's step and the world's passes, the rules,
    // then the HUD drawn.
    void Frame()
    {
        Tick();
        m_rules.Tick();
        m_radar->Draw(m_dc.get());
    }
    // A course whose first waypoint is at the point; the others far above.
    YWaypoint* Course(const YVector& at)
    {
        const YVector away(0.0f, 500.0f, 0.0f);
        YWaypoint* start = new YWaypoint(at + away, -1, "Waypoint-start_banner--24-0", true);
        YWaypoint* first = new YWaypoint(at, 1, "", false);
        m_engine->m_waypoints->AddTail(start);
        m_engine->m_waypoints->AddTail(first);
        m_engine->m_waypoints->AddTail(new YWaypoint(at + away * 1.5f, 1, "", false));
        m_engine->m_waypoints->AddTail(new YWaypoint(at + away * 2.0f, -1, "Waypoint-finish_banner--24-0", false));
        EXPECT_EQ(first, m_rules.m_currentWaypoint) << "the first waypoint makes itself the rules' next";
        return first;
    }

    // An image of one colour, as the layout hands it out under the name.
    void Image(const std::string& name, COLORREF colour)
    {
        YDXSurface* image = new YDXSurface(name.c_str());
        ASSERT_EQ(1, image->CreateAlphaSource(&m_display, 4, 4));
        const uint32_t v = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        SurfacePixels::Write(*image, std::vector<uint32_t>(16, v));
        delete m_layout->m_images[name];
        m_layout->m_images[name] = image;
    }
    // A HUD item of the keyword with its arguments.
    YLayoutItem* HudItem(const char* keyword, std::vector<const char*> args)
    {
        YLayoutItem* item = m_layout->CreateItem(keyword);
        EXPECT_NE(nullptr, item) << keyword;
        if (!item) return nullptr;
        for (const char* a : args) item->m_args.Add(a);
        item->m_layout = m_layout.get();
        m_items.emplace_back(item);
        return item;
    }
    // The item drawn alone on a cleared screen: whether the colour shows.
    bool DrawsColour(YLayoutItem* item, COLORREF colour)
    {
        SurfacePixels::Write(*m_screen, std::vector<uint32_t>(640 * 480, 0));
        item->Draw(m_dc.get());
        const DDPIXELFORMAT& f = m_screen->GetDescription().ddpfPixelFormat;
        const uint32_t mask = f.dwRBitMask | f.dwGBitMask | f.dwBBitMask, want = PixelOf(*m_screen, colour);
        for (uint32_t p : SurfacePixels::Read(*m_screen))
            if ((p & mask) == want) return true;
        return false;
    }
    // A plane standing on the ground there.
    void Park(YPlane* plane, const YVector& at)
    {
        m_world.UnplaceActor(plane);
        YVector position = at;
        position.y = m_world.TerrainHeightAt(at.x, at.z) + 0.3f;
        plane->m_position = plane->m_previousPosition = position;
        plane->m_velocity = YVector();
        m_world.PlaceActor(plane, &position);
    }
    // A world power-up of the kind, collected by the plane.
    YPowerUp* GiveByPickUp(YPlane* plane, uint32_t type)
    {
        YPowerUp* lying = new YPowerUp(plane->m_position, type, false);
        lying->Touch(plane);
        return dynamic_cast<YPowerUp*>(plane->m_heldPowerUp);
    }

    YAirRaceRules m_rules;
    YGameRules* m_savedRules = nullptr;
    YPlane* m_savedOpponent = nullptr;
    YPlane* m_savedLocal = nullptr;
    YPlane* m_opponent = nullptr;
    YDXDraw m_display;
    std::unique_ptr<HudLayout> m_layout;
    std::unique_ptr<YDXSurface> m_screen;
    std::unique_ptr<YSurfaceDC> m_dc;
    std::unique_ptr<YLayoutItemRadar> m_radar;
    std::vector<std::unique_ptr<YLayoutItem>> m_items;
};

const COLORREF kFirst = RGB(200, 40, 40), kSecond = RGB(40, 40, 200), kStealBox = RGB(40, 200, 40);
const int kUse = 42;  // the verb "use" as it reaches the plane

}  // namespace

// The radar makes the current waypoint the plane's target; flown through,
// it scores, counts the lap and hands on to the next.
TEST_F(HudInFlight, FlyingThroughTheRadarsWaypointTakesIt)
{
    m_rules.m_mode = YGameRules::ModeAirRace;
    const YVector ahead = FlyNearStart();
    YWaypoint* first = Course(ahead);
    m_radar->Draw(m_dc.get());
    ASSERT_EQ(first, m_plane->m_target) << "the radar picks it";
    for (int i = 0; i < 120 && m_rules.m_currentWaypoint == first; ++i) Frame();
    EXPECT_NE(first, m_rules.m_currentWaypoint);
    EXPECT_EQ(100, m_plane->m_score);
    EXPECT_EQ(1, m_plane->m_lap);
    // Taken as the plane flies through it, not once it has gone by.
    EXPECT_LT((m_plane->m_position - ahead).Dot(m_plane->m_forward), 2.0f);
    EXPECT_LT(m_plane->m_crashState, 1) << "flying through is no crash";
}

// The air race's places follow the waypoints taken: the plane that took its
// first one is first, the other second, and both HUD readouts show it.
TEST_F(HudInFlight, TakingAWaypointPutsThePlaneFirst)
{
    m_rules.m_mode = YGameRules::ModeAirRace;
    Image("FontImages:1st", kFirst);
    Image("FontImages:2nd", kSecond);
    YLayoutItem* place = HudItem("place", {"8", "100"});
    YLayoutItem* oppPlace = HudItem("oppplace", {"632", "100"});
    YWaypoint* first = Course(FlyNearStart());
    Frame();
    EXPECT_TRUE(DrawsColour(place, kFirst));
    EXPECT_TRUE(DrawsColour(oppPlace, kFirst)) << "level at the start";
    for (int i = 0; i < 120 && m_rules.m_currentWaypoint == first; ++i) Frame();
    ASSERT_NE(first, m_rules.m_currentWaypoint) << "the waypoint is taken";
    Frame();
    EXPECT_TRUE(DrawsColour(place, kFirst));
    EXPECT_FALSE(DrawsColour(place, kSecond));
    EXPECT_TRUE(DrawsColour(oppPlace, kSecond));
    EXPECT_FALSE(DrawsColour(oppPlace, kFirst));
}

// The player holds a steal and flies toward the other plane on the ground:
// far off the steal box stays away; within 50 m it shows, and "use" takes
// the other plane's power-up or balls.
TEST_F(HudInFlight, AStealWorksCloseToTheOtherPlane)
{
    Image("GameScreen:overlay_pu_boxsteal", kStealBox);
    YLayoutItem* box = HudItem("poweruprangebox", {"300", "400"});
    const struct {
        const char* kind;
        int mode;
        uint32_t steal;
        std::function<void()> load;  // what the other plane collects first
        std::function<bool()> stolen;
    } rows[] = {
        {"power-up", YGameRules::ModeDogfight, YPowerUp::StealPowerUp,
         [&] { GiveByPickUp(m_opponent, YPowerUp::Tornado); },
         [&] {
             const YPowerUp* held = dynamic_cast<const YPowerUp*>(m_plane->m_heldPowerUp);
             return held && held->m_type == YPowerUp::Tornado && !m_opponent->m_heldPowerUp;
         }},
        {"tunnix balls", YGameRules::ModeTunnix, YPowerUp::StealTunnix,
         [&] {
             for (int i = 0; i < 2; ++i) (new YTunnix(m_opponent->m_position, YTunnix::Yellow, false))->Touch(m_opponent);
         },
         [&] { return m_plane->m_tunnixCount == 2 && m_opponent->m_tunnixCount == 0; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        m_rules.m_mode = row.mode;
        m_plane->m_tunnixCount = m_opponent->m_tunnixCount = 0;
        m_plane->SetCarried(0, -1);
        m_opponent->SetCarried(0, -1);
        m_plane->m_heldPowerUp = m_opponent->m_heldPowerUp = nullptr;
        // The steal is collected in flight.
        const YVector ahead = FlyNearStart();
        YPowerUp* lying = new YPowerUp(ahead, row.steal, false);
        m_engine->m_powerUps->AddTail(lying);
        for (int i = 0; i < 60 && !m_plane->m_heldPowerUp; ++i) Frame();
        const YPowerUp* steal = dynamic_cast<const YPowerUp*>(m_plane->m_heldPowerUp);
        ASSERT_TRUE(steal && steal->m_type == row.steal) << "the steal is collected";
        Park(m_opponent, m_plane->m_position + m_plane->m_forward * 75.0f);
        row.load();
        ASSERT_FALSE(row.stolen());
        bool farOff = true, inRange = false;
        for (int i = 0; i < 600 && !inRange; ++i) {
            Frame();
            const float distance = (m_opponent->m_position - m_plane->m_position).Length();
            if (distance > 52.0f) {
                if (i % 10 == 0) farOff = farOff && !DrawsColour(box, kStealBox);
            } else if (distance < 48.0f) {
                inRange = true;
                EXPECT_TRUE(DrawsColour(box, kStealBox)) << "at " << distance << " m";
            }
        }
        EXPECT_TRUE(farOff) << "no steal box far off";
        ASSERT_TRUE(inRange) << "the plane came close";
        m_plane->OnCommand(kUse, "", 1);
        EXPECT_TRUE(row.stolen());
        m_engine->ClearPopulation();
        m_world.PurgeDestroyed();
        m_engine->CreatePopulationLists();
    }
}

// The bot's steal: it holds one on the ground while the player, carrying a
// power-up, flies over it; within 50 m its "use" takes the player's.
TEST_F(HudInFlight, TheBotStealsCloseToThePlayer)
{
    m_rules.m_mode = YGameRules::ModeDogfight;
    const YVector ahead = FlyNearStart();
    Park(m_opponent, ahead + m_plane->m_forward * 100.0f);
    ASSERT_TRUE(GiveByPickUp(m_opponent, YPowerUp::StealPowerUp));
    YPowerUp* mine = GiveByPickUp(m_plane, YPowerUp::Tornado);
    ASSERT_TRUE(mine);
    bool inRange = false;
    for (int i = 0; i < 400 && !inRange; ++i) {
        Frame();
        m_opponent->Update(kStep);
        const float distance = (m_opponent->m_position - m_plane->m_position).Length();
        if (distance > 52.0f) {
            EXPECT_EQ(0, m_opponent->m_stealInRange) << "at " << distance << " m";
        }
        inRange = distance < 48.0f;
    }
    ASSERT_TRUE(inRange);
    m_opponent->Update(kStep);
    m_opponent->OnCommand(kUse, "", 1);
    EXPECT_EQ(mine, m_opponent->m_heldPowerUp);
    EXPECT_EQ(nullptr, m_plane->m_heldPowerUp);
}
