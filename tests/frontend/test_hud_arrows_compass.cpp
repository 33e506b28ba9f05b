// The four direction arrows and the compass letters.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "frontend/YLayoutItemCompass.h"

namespace {

using HudArrows = HudTest;
using HudCompass = HudTest;

}  // namespace

TEST_F(HudArrows, EachArrowFlashesWhileItsOwnHintIsSet)
{
    struct Row {
        const char* keyword;
        const char* image;
        uint8_t YPlane::*hint;
        COLORREF colour;
    };
    const Row rows[] = {
        {"uparrow", "Interface3:Direction_arrow_u", &YPlane::m_targetAbove, RGB(248, 0, 0)},
        {"downarrow", "Interface3:Direction_arrow_d", &YPlane::m_targetBelow, RGB(0, 248, 0)},
        {"leftarrow", "Interface3:Direction_arrow_l", &YPlane::m_targetLeft, RGB(0, 0, 248)},
        {"rightarrow", "Interface3:Direction_arrow_r", &YPlane::m_targetRight, RGB(248, 248, 0)},
    };
    for (const Row& r : rows) Add(r.image, r.colour);
    std::vector<YLayoutItem*> arrows;
    const char* const xs[] = {"40", "80", "120", "160"};
    for (int i = 0; i < 4; ++i) arrows.push_back(Item(rows[i].keyword, {xs[i], "50"}));
    // The plane sets one of each pair: up and right show together.
    m_plane->m_targetAbove = 1;
    m_plane->m_targetRight = 1;
    for (int ms = 0; ms <= 1600; ms += 100) {
        platform::Clock::Set(100000 + ms);
        Clear();
        for (YLayoutItem* a : arrows) a->Draw(m_dc.get());
        // Hidden for the first 500 ms, then in turn (toggles at 0, 600, 1200).
        const bool on = (ms >= 600 && ms < 1200);
        for (int i = 0; i < 4; ++i) {
            const bool set = m_plane->*rows[i].hint != 0;
            EXPECT_EQ(set && on ? Spots({{40 + 40 * i, 50}}) : Spots(), Where(rows[i].colour))
                << rows[i].keyword << " at " << ms;
        }
    }
    // Without a view plane nothing.
    m_world.SetViewActor(nullptr);
    platform::Clock::Set(100650);
    Clear();
    for (YLayoutItem* a : arrows) a->Draw(m_dc.get());
    EXPECT_EQ(0, Count(RGB(248, 0, 0)));
}

TEST_F(HudCompass, LettersTurnWithTheViewHeading)
{
    m_dc->SetTextColor(RGB(255, 255, 255));
    auto* compass = Item<YLayoutItemCompass>("compass", {"300", "200"});
    struct Row {
        float yaw;
        Spot n, e, s, w;
    };
    const Row rows[] = {
        {0.0f, {300, 125}, {375, 200}, {300, 275}, {225, 200}},
        {90.0f, {225, 200}, {300, 125}, {375, 200}, {300, 275}},
        {180.0f, {300, 275}, {225, 200}, {300, 125}, {375, 200}},
    };
    for (const Row& r : rows) {
        m_plane->m_angles.y = r.yaw;
        Clear();
        compass->Draw(m_dc.get());
        ASSERT_NE(nullptr, compass->m_north);
        // Each letter's top-left corner within a pixel of its point (the
        // table's sine and cosine truncate).
        auto near = [&](const Spot& want) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int ink = 0;
                    for (int y = 0; y < 25; ++y)
                        for (int x = 0; x < 15; ++x) ink += Is(want.x + dx + x, want.y + dy + y, RGB(255, 255, 255));
                    if (ink > 5) return true;
                }
            return false;
        };
        EXPECT_TRUE(near(r.n)) << "N at yaw " << r.yaw;
        EXPECT_TRUE(near(r.e)) << "E at yaw " << r.yaw;
        EXPECT_TRUE(near(r.s)) << "S at yaw " << r.yaw;
        EXPECT_TRUE(near(r.w)) << "W at yaw " << r.yaw;
        // Nothing of the magenta ground is drawn.
        EXPECT_EQ(0, Count(RGB(255, 0, 255)));
    }
    // A refresh neither moves the compass nor remakes its letters.
    YDXSurface* north = compass->m_north;
    compass->m_args.SetAt(0, "10");
    compass->m_trailingR = 1;
    compass->Draw(m_dc.get());
    EXPECT_EQ(north, compass->m_north);
    EXPECT_EQ(300, compass->m_centreX);
    EXPECT_FLOAT_EQ(75.0f, compass->m_radius);
    // No view actor: no heading, nothing drawn.
    m_world.SetViewActor(nullptr);
    DrawOnce(compass);
    EXPECT_EQ(0, Count(RGB(255, 255, 255)));
}
