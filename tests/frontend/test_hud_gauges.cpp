// Fuel, BB and bomb gauges; damage, throttle, Tunnix balls, power-up icons
// and the range box: where each image lands for the plane's values.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "frontend/YLayoutItemFuelGuage.h"
#include "frontend/YLayoutItemThrottleGuage.h"
#include "game/YPowerUp.h"

namespace {

// Each test image is one solid colour, so Where and Is can tell which image covers a pixel. The
// colours must therefore differ from one another and from any background.
const COLORREF kIcon = RGB(0, 0, 248);
const COLORREF kTick = RGB(248, 0, 0);
const COLORREF kTick2 = RGB(0, 248, 0);
const COLORREF kFrame = RGB(248, 248, 248);
const COLORREF kBar = RGB(248, 128, 0);

class HudGauges : public HudTest {
protected:
    // The layout's own gauge frame and bar, as its first draw makes them.
    void AddFrameAndBar()
    {
        // The frame is 92 by 12 and the bar 98 by 10. Because the bar image is wider than the
        // frame's 90 inner pixels, a bar that stops at 90 shows the gauge limiting its width, not
        // the image running out.
        m_layout->m_pGuageFrame = Own(kFrame, 92, 12);
        m_layout->m_pGuageBar = Own(kBar, 98, 10);
    }
    YDXSurface* Own(COLORREF c, int w, int h)
    {
        // Own adds a surface under the name "own", then removes only that map entry. The surface
        // can then be reached only through the layout's frame and bar pointers, not by name.
        YDXSurface* s = Add("own", c, w, h);
        m_layout->m_images.erase("own");
        return s;
    }
    // Width of the bar drawn from x on row y.
    int BarWidth(int x, int y)
    {
        // Counting runs right from x while pixels are bar-coloured, stopping at x 640 at the
        // latest.
        int w = 0;
        while (x + w < 640 && Is(x + w, y, kBar)) ++w;
        return w;
    }
};

}  // namespace

TEST_F(HudGauges, FuelBarWidths)
{
    struct Row {
        float fuel;
        int width;
    };
    // A full tank fills the frame's 90 inner pixels and no more.
    const Row rows[] = {{255.0f, 90}, {225.0f, 90}, {224.9f, 89}, {2.9f, 0},  {3.0f, 1},
                        {100.0f, 40}, {0.0f, 0},    {-5.0f, 0},   {1e9f, 90}};
    for (const Row& r : rows) EXPECT_EQ(r.width, YLayoutItemFuelGuage::BarWidth(r.fuel)) << r.fuel;

    Add("Interface2:Fuel", kIcon);
    AddFrameAndBar();
    YLayoutItem* fuel = Item("fuelguage", {"10", "300"});
    m_plane->m_fuel = 100.0f;
    DrawOnce(fuel);
    // The icon sits at the given point, the frame at x + 68, y + 2 = (78, 302), and the bar one
    // pixel inside it at (79, 303).
    EXPECT_EQ(Spots({{10, 300}}), Where(kIcon));
    EXPECT_TRUE(Is(78, 302, kFrame)) << "frame at (x + 68, y + 2)";
    EXPECT_EQ(40, BarWidth(79, 303));
    EXPECT_EQ(Spots({{79, 303}}), Where(kBar));

    m_plane->m_fuel = 255.0f;
    DrawOnce(fuel);
    // A 90-pixel bar from x 79 ends at 168, one pixel short of the frame's right edge at 78 + 91 =
    // 169.
    EXPECT_EQ(90, BarWidth(79, 303)) << "a full tank stays inside the frame";
    EXPECT_TRUE(Is(169, 303, kFrame)) << "the frame's right edge beside the bar";
}

TEST_F(HudGauges, BBTicksOwnAndOpponent)
{
    Add("Interface2:BBs", kIcon);
    Add("Interface2:bbtick", kTick);
    YPlane opponent;
    struct Row {
        const char* keyword;
        bool viewActor;
        bool withOpponent;
        int count;
        Spot icon;
        Spots ticks;
    };
    // Own ticks start at x + 37 and step 18 to the right. With no view plane, five ticks show
    // whatever the count, while a zero or negative count shows none. The opponent's icon is at x -
    // 32, its ticks run leftward from 29, and without an opponent only its icon is drawn.
    const Row rows[] = {
        {"bbguage", true, false, 3, {100, 50}, {{137, 50}, {155, 50}, {173, 50}}},
        {"bbguage", false, false, 0, {100, 50}, {{137, 50}, {155, 50}, {173, 50}, {191, 50}, {209, 50}}},
        {"bbguage", true, false, 0, {100, 50}, {}},
        {"bbguage", true, false, -2, {100, 50}, {}},
        {"oppbbguage", true, true, 2, {68, 50}, {{29, 50}, {47, 50}}},
        {"oppbbguage", true, false, 2, {68, 50}, {}},
    };
    for (const Row& r : rows) {
        m_world.SetViewActor(r.viewActor ? m_plane : nullptr);
        e->m_opponentPlane = r.withOpponent ? &opponent : nullptr;
        m_plane->m_ammo = r.count;
        opponent.m_ammo = r.count;
        DrawOnce(Item(r.keyword, {"100", "50"}));
        EXPECT_EQ(Spots({r.icon}), Where(kIcon)) << r.keyword << " " << r.count;
        EXPECT_EQ(r.ticks, Where(kTick)) << r.keyword << " " << r.count;
    }
}

TEST_F(HudGauges, BombDigits)
{
    AddDigits("Interface2:Colon");
    Add("GameScreen:overlay_balloon_icon", kIcon);
    YPlane opponent;
    e->m_opponentPlane = &opponent;
    struct Row {
        const char* keyword;
        int bombs;
        Spot icon;
        std::vector<std::pair<int, Spot>> digits;
    };
    // Digits step 23 from x + 40 at y + 5; the opponent's icon is at x - 40 with its digits at 102
    // and 125. Per the rows, -4 draws as 0 then 4, and 0 draws one digit.
    const Row rows[] = {
        {"bombguage", 12, {200, 40}, {{1, {240, 45}}, {2, {263, 45}}}},
        {"oppbombguage", 12, {160, 40}, {{1, {102, 45}}, {2, {125, 45}}}},
        {"bombguage", -4, {200, 40}, {{0, {240, 45}}, {4, {263, 45}}}},
        {"bombguage", 0, {200, 40}, {{0, {240, 45}}}},
    };
    for (const Row& r : rows) {
        // Both planes get the same count, so a row's numbers hold for either keyword.
        m_plane->m_balloons = opponent.m_balloons = r.bombs;
        DrawOnce(Item(r.keyword, {"200", "40"}));
        EXPECT_EQ(Spots({r.icon}), Where(kIcon)) << r.keyword << " " << r.bombs;
        EXPECT_EQ(r.digits, Digits()) << r.keyword << " " << r.bombs;
    }
    // Without an opponent only the icon.
    e->m_opponentPlane = nullptr;
    DrawOnce(Item("oppbombguage", {"200", "40"}));
    EXPECT_EQ(Spots({{160, 40}}), Where(kIcon));
    EXPECT_TRUE(Digits().empty());
}

TEST_F(HudGauges, DamageTicks)
{
    const COLORREF back = RGB(128, 0, 128);
    Add("Interface2:Damage", back);
    Add("Interface2:emptydamagetick", kTick);
    Add("Interface2:checkeddamagetick", kTick2);
    YPlane opponent;
    struct Row {
        const char* keyword;
        bool withOpponent;
        int hits;
        Spots marked, empty;
        Spots background;
    };
    const Spots own = {{170, 10}, {188, 10}, {206, 10}, {224, 10}, {242, 10}};
    // Own empty ticks run from x + 70 in steps of 18, and marked ticks fill from the left; 7 hits
    // still mark only five. The opponent's ticks mirror this, with hits marking the rightmost
    // first and its background at x - 65. With no opponent, nothing is drawn at all.
    const Spots opp = {{38, 10}, {56, 10}, {74, 10}, {92, 10}, {110, 10}};  // i = 5 .. 1, from x = 200
    const Row rows[] = {
        {"damageguage", false, 0, {}, own, {{100, 10}}},
        {"damageguage", false, 3, {own[0], own[1], own[2]}, {own[3], own[4]}, {{100, 10}}},
        {"damageguage", false, 7, own, {}, {{100, 10}}},
        {"oppdamageguage", true, 2, {opp[3], opp[4]}, {opp[0], opp[1], opp[2]}, {{135, 10}}},
        {"oppdamageguage", false, 2, {}, {}, {}},
    };
    for (const Row& r : rows) {
        e->m_opponentPlane = r.withOpponent ? &opponent : nullptr;
        m_plane->m_hitCount = opponent.m_hitCount = r.hits;
        // Opponent items are placed at x 200 so that their leftward ticks stay on screen.
        DrawOnce(Item(r.keyword, {r.keyword[0] == 'o' ? "200" : "100", "10"}));
        EXPECT_EQ(r.marked, Where(kTick2)) << r.keyword << " " << r.hits;
        EXPECT_EQ(r.empty, Where(kTick)) << r.keyword << " " << r.hits;
        EXPECT_EQ(r.background, Where(back)) << r.keyword << " " << r.hits;
    }
}

TEST_F(HudGauges, ThrottleBarsByLevelAndClass)
{
    struct Row {
        int level;
        int bars;
    };
    // The rows fit level / 25 - 1 with a floor of 0: 49 → 0, 50 → 1, 249 → 8, 250 → 9, 765 → 29.
    // Bars has no upper cap.
    for (const Row& r : {Row{0, 0}, Row{25, 0}, Row{49, 0}, Row{50, 1}, Row{74, 1}, Row{75, 2}, Row{249, 8},
                         Row{250, 9}, Row{255, 9}, Row{765, 29}})
        EXPECT_EQ(r.bars, YLayoutItemThrottleGuage::Bars(r.level)) << r.level;

    Add("Interface2:Throttle", kIcon);
    Add("FontImages:GreenBar", kTick2);
    Add("FontImages:RedBar", kTick);
    AddFrameAndBar();
    struct Drawn {
        int level, cls;
        int red, green;
    };
    // In these rows the red bars number the plane's class, capped by the total, and green fills
    // the rest: 255 at class 2 gives 9 as 2 red + 7 green. Red bars start at x + 69 and green
    // follows, each 10 pixels apart.
    for (const Drawn& d : {Drawn{255, 2, 2, 7}, Drawn{255, 0, 0, 9}, Drawn{49, 1, 0, 0}, Drawn{765, 1, 1, 28}}) {
        m_plane->m_engineLevel = d.level;
        m_plane->m_class = d.cls;
        DrawOnce(Item("throttle", {"20", "100"}));
        EXPECT_EQ(Spots({{20, 100}}), Where(kIcon));
        EXPECT_TRUE(Is(88, 102, kFrame)) << "the frame at (x + 68, y + 2)";
        const Spots red = Where(kTick), green = Where(kTick2);
        EXPECT_EQ(static_cast<size_t>(d.red), red.size()) << d.level << " class " << d.cls;
        EXPECT_EQ(static_cast<size_t>(d.green), green.size()) << d.level << " class " << d.cls;
        if (!red.empty()) {
            EXPECT_EQ((Spot{89, 103}), red[0]);
        }
        if (!green.empty()) {
            EXPECT_EQ((Spot{89 + 10 * d.red, 103}), green[0]);
        }
        if (d.level == 255 && d.cls == 0) {
            // Nine bars stepping 10 from 89 end at 169, which is x + 149.
            EXPECT_EQ((Spot{20 + 149, 103}), green.back()) << "x + 69 to x + 149";
        }
    }
}

TEST_F(HudGauges, TunnixBalls)
{
    const COLORREF back = RGB(128, 0, 128);
    Add("Interface2:Tunnixes", back);
    Add("GameScreen:overlay_tunnix_full", kTick2);
    Add("GameScreen:overlay_tunnix_empty", kTick);
    YPlane opponent;
    struct Row {
        const char* keyword;
        bool withOpponent;
        int count;
        size_t full, empty;
        Spot firstBall;  // i = 1
    };
    // The own gauge's first ball lands at (x, y + 5). The opponent's first ball lands at x - 27,
    // and its balls run leftward, so the test reads it from the back. Without an opponent, all
    // five of its balls show empty.
    const Row rows[] = {
        {"guagefortx", false, 5, 5, 0, {100, 15}}, {"guagefortx", false, 0, 0, 5, {100, 15}},
        {"guagefortx", false, 2, 2, 3, {100, 15}}, {"oppguagefortx", true, 3, 3, 2, {173, 15}},
        {"oppguagefortx", false, 3, 0, 5, {173, 15}},
    };
    for (const Row& r : rows) {
        e->m_opponentPlane = r.withOpponent ? &opponent : nullptr;
        m_plane->m_tunnixCount = opponent.m_tunnixCount = r.count;
        DrawOnce(Item(r.keyword, {r.keyword[0] == 'o' ? "200" : "100", "10"}));
        EXPECT_EQ(r.full, Where(kTick2).size()) << r.keyword << " " << r.count;
        EXPECT_EQ(r.empty, Where(kTick).size()) << r.keyword << " " << r.count;
        const Spots balls = r.full ? Where(kTick2) : Where(kTick);
        const Spot first = r.keyword[0] == 'o' ? balls.back() : balls.front();
        EXPECT_EQ(r.firstBall, first) << r.keyword;
        EXPECT_TRUE(Where(back).empty()) << "no background with the balls present";
    }
    // With a ball image missing the background shows.
    delete m_layout->m_images["GameScreen:overlay_tunnix_empty"];
    m_layout->m_images.erase("GameScreen:overlay_tunnix_empty");
    DrawOnce(Item("guagefortx", {"100", "10"}));
    EXPECT_EQ(Spots({{100, 10}}), Where(back));
}

TEST_F(HudGauges, PowerUpIconsAndRangeBox)
{
    const COLORREF steal = RGB(0, 128, 248), stealTunnix = RGB(248, 128, 248), generic = RGB(64, 64, 248),
                   box = RGB(248, 248, 0), flashBox = RGB(0, 248, 248);
    Add("GameScreen:overlay_pu_stealpowerup", steal);
    Add("GameScreen:overlay_pu_stealtunnix", stealTunnix, 40, 2);
    Add("GameScreen:overlay_pu_machinegun", generic);
    Add("GameScreen:overlay_pu_boxsteal", box);
    Add("GameScreen:overlay_pu_boxflash", flashBox);
    // Both planes hold the same power-up object, so changing its type or flicker changes what both
    // would show.
    YPowerUp* held = new YPowerUp;
    m_world.AddActor(held);
    m_plane->m_heldPowerUp = held;
    YPlane opponent;
    opponent.m_heldPowerUp = held;
    struct Row {
        uint32_t type;
        uint8_t visible;
        float apart;  // the opponent's distance, m: a steal reaches 50
        COLORREF icon;  // 0 none
        COLORREF boxColour;
    };
    // In these rows, type 7 shows its steal icon and a box only while the opponent is within 50;
    // flicker 0 hides the icon but not the box. Types 9, 0 and 15 draw nothing here, and type 11
    // shows its icon but no box.
    const Row rows[] = {
        {7, 1, 20, steal, box}, {7, 1, 60, steal, 0}, {7, 0, 20, 0, box}, {9, 1, 20, 0, 0},
        {11, 1, 60, generic, 0},  // its generic box is missing here
        {0, 1, 20, 0, 0},       {15, 1, 20, 0, 0},
    };
    e->m_opponentPlane = &opponent;
    for (const Row& r : rows) {
        held->m_type = r.type;
        held->m_flicker = r.visible;
        opponent.m_position = m_plane->m_position + YVector(r.apart, 0.0f, 0.0f);
        // Readiness is recomputed after the opponent moves, because the range box depends on it
        // rather than measuring the distance itself.
        m_plane->UpdatePowerUpReadiness();  // as the plane's update does
        // One Clear is followed by both draws, so a single frame is checked for both the icon and
        // the box.
        Clear();
        Item("powerup", {"30", "40"})->Draw(m_dc.get());
        Item("poweruprangebox", {"130", "40"})->Draw(m_dc.get());
        for (COLORREF c : {steal, generic}) EXPECT_EQ(c == r.icon ? Spots({{30, 40}}) : Spots(), Where(c)) << r.type;
        EXPECT_EQ(r.boxColour == box ? Spots({{130, 40}}) : Spots(), Where(box)) << r.type;
        EXPECT_TRUE(Where(flashBox).empty());
    }
    // The opponent's icons end at the given x.
    held->m_type = 10;
    held->m_flicker = 1;
    e->m_opponentPlane = &opponent;
    DrawOnce(Item("opppowerup", {"600", "40"}));
    // The steal-Tunnix image is 40 wide, so the opponent's icon, which ends at x 600, starts at
    // 560.
    EXPECT_EQ(Spots({{560, 40}}), Where(stealTunnix));
    e->m_opponentPlane = nullptr;
    DrawOnce(Item("opppowerup", {"600", "40"}));
    EXPECT_TRUE(Where(stealTunnix).empty());
    m_plane->m_heldPowerUp = nullptr;
}
