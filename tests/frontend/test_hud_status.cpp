// Portraits, the reticle, the signal text, the flashing status pictures and
// the font's transparent colour.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "foundation/YCatalog.h"
#include "frontend/YLayoutItemRange.h"
#include "frontend/YLayoutOpponent.h"
#include "graphics2d/YFont.h"

namespace {

using HudStatus = HudTest;

const COLORREF kFace = RGB(200, 120, 40);

}  // namespace

TEST_F(HudStatus, PortraitsByPilotNumber)
{
    const char* const names[] = {"user", "brannick", "halvorn", "ostrel", "varnel", "kordel"};
    // Each of the six icons is 10 x 10 with red 40 * i, so the colour found names the icon drawn.
    // Index 0, "user", is shown for the player item at its own top-left (20, 30).
    for (int i = 0; i < 6; ++i) Add(std::string("Interface2:char_icon_") + names[i], RGB(40 * i, 8, 200), 10, 10);
    DrawOnce(Item("player", {"20", "30"}));
    EXPECT_EQ(Spots({{20, 30}}), Where(RGB(0, 8, 200)));
    struct Row {
        int pilot;
        int icon;
    };
    // Pilots 1 to 5 pick the icon of the same index, and 0, 6 and -1 all fall back to icon 2. The
    // opponent item at x 600 is expected at 590, so the 10-pixel icon ends at the given x rather
    // than starting there.
    for (const Row& r : {Row{1, 1}, Row{2, 2}, Row{3, 3}, Row{4, 4}, Row{5, 5}, Row{0, 2}, Row{6, 2}, Row{-1, 2}}) {
        e->m_botLevel = r.pilot;
        DrawOnce(Item("opponent", {"600", "30"}));
        EXPECT_EQ(Spots({{590, 30}}), Where(RGB(40 * r.icon, 8, 200))) << "pilot " << r.pilot << ": ends at x";
    }
}

TEST_F(HudStatus, TheOpponentFlickersTwoSecondsAfterAFlashRequest)
{
    Add("Interface2:char_icon_halvorn", kFace);
    e->m_botLevel = 2;
    e->m_voiceLine = 1;
    YLayoutItem* portrait = Item("opponent", {"100", "10"});
    // Building the item must already clear a pending request, so the first draw below shows the
    // portrait steadily.
    EXPECT_EQ(0, e->m_voiceLine) << "the constructor takes back a request";
    e->m_gameClock = 9000;
    DrawOnce(portrait);
    EXPECT_EQ(1u, Where(kFace).size()) << "steady without a request";

    // The clock steps 5 ms from 10,000 to 12,100 (421 frames), and each frame records whether the
    // portrait was visible.
    e->m_voiceLine = 1;
    std::vector<std::pair<uint32_t, bool>> frames;
    for (uint32_t t = 10000; t <= 12100; t += 5) {
        e->m_gameClock = t;
        DrawOnce(portrait);
        frames.push_back({t, !Where(kFace).empty()});
    }
    EXPECT_EQ(0, e->m_voiceLine) << "the portrait took the request";
    EXPECT_FALSE(frames[0].second) << "the first frame of a flicker hides it";
    // Phases of 75 to 274 ms until 12,000, steady from there.
    uint32_t start = 10000;
    int changes = 0;
    // Every frame from 12,000 on must be visible, so the flicker lasts 2,000 ms from the frame
    // that took the request. Before that, each run between visibility changes, measured from the
    // previous change, must last 75 to 275 ms.
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].first >= 12000) {
            EXPECT_TRUE(frames[i].second) << frames[i].first;
            continue;
        }
        if (frames[i].second != frames[i - 1].second) {
            const uint32_t length = frames[i].first - start;
            EXPECT_GE(length, 75u);
            EXPECT_LE(length, 275u);
            start = frames[i].first;
            ++changes;
        }
    }
    // With runs of at most 275 ms, 2,000 ms of flicker must change visibility at least six times.
    EXPECT_GE(changes, 6);
    // A new request during a flicker moves its end.
    e->m_gameClock = 20000;
    // A request at 20,000 alone would end the flicker at 22,000. The second request at 21,990
    // should carry it to 23,990, so the loop from 22,000 must still find a hidden frame.
    e->m_voiceLine = 1;
    DrawOnce(portrait);
    e->m_gameClock = 21990;
    e->m_voiceLine = 1;
    DrawOnce(portrait);
    bool hidden = false;
    for (uint32_t t = 22000; t < 23900; t += 5) {
        e->m_gameClock = t;
        DrawOnce(portrait);
        hidden |= Where(kFace).empty();
    }
    EXPECT_TRUE(hidden) << "still flickering past the first request's end";
}

TEST_F(HudStatus, ReticleByCameraMode)
{
    // The 32 x 32 overlay centred on (320, 240) starts at (304, 224), that is 320 - 16 and 240 -
    // 16.
    Add("GameScreen:target_overlay", kFace, 32, 32);
    struct Row {
        int mode;
        uint32_t blend;
        bool drawn;
    };
    // Only modes 1 and 2 draw it, and an m_cameraBlendStart of 5000 suppresses it even in mode 1.
    const Row rows[] = {{0, 0, false}, {1, 0, true}, {2, 0, true}, {3, 0, false}, {1, 5000, false}};
    for (const Row& r : rows) {
        m_plane->m_cameraMode = r.mode;
        m_plane->m_cameraBlendStart = r.blend;
        DrawOnce(Item("reticle", {"320", "240"}));
        EXPECT_EQ(r.drawn ? Spots({{304, 224}}) : Spots(), Where(kFace)) << r.mode << " " << r.blend;
    }
}

TEST_F(HudStatus, SignalText)
{
    EXPECT_STREQ("Losing Signal Strength", YLayoutItemRange::TextOf(1));
    EXPECT_STREQ("Lost Plane Signal!", YLayoutItemRange::TextOf(2));
    EXPECT_STREQ("", YLayoutItemRange::TextOf(3));
    // White ink makes any text pixel countable. Only states 1 and 2, which have texts, must leave
    // some; state 0 and the empty text of state 3 leave none.
    m_dc->SetTextColor(RGB(255, 255, 255));
    struct Row {
        int signal;
        bool ink;
    };
    for (const Row& r : {Row{0, false}, Row{1, true}, Row{2, true}, Row{3, false}}) {
        m_plane->m_signalState = r.signal;
        DrawOnce(Item("range", {"50", "60"}));
        EXPECT_EQ(r.ink, Count(RGB(255, 255, 255)) > 0) << r.signal;
    }
}

TEST_F(HudStatus, WarningsFlashTogether)
{
    struct Picture {
        const char* name;
        COLORREF colour;
        Spot at;
    };
    const Picture pictures[] = {
        {"FontImages:plane_stalled", RGB(248, 0, 0), {195, 122}},
        {"FontImages:weak_signal", RGB(0, 248, 0), {198, 90}},
        {"FontImages:signal_lost", RGB(0, 0, 248), {214, 90}},
        {"FontImages:been_flashed", RGB(248, 248, 0), {128, 154}},
        {"FontImages:been_disrupted", RGB(0, 248, 248), {107, 186}},
        {"FontImages:reversed_controls", RGB(248, 0, 248), {150, 340}},
    };
    for (const Picture& p : pictures) Add(p.name, p.colour);
    // A picture counts as shown only when its colour appears exactly once and at its expected
    // top-left. A name not in the table yields false.
    auto shown = [&](const char* name) {
        for (const Picture& p : pictures)
            if (std::string(p.name) == name) return Where(p.colour) == Spots({p.at});
        return false;
    };
    YLayoutItem* messages = Item("messages");
    // Stall, lost signal (state 2) and a flash are raised together. Weak signal and reversed
    // controls must stay hidden; weak signal because state 2 shows signal_lost instead.
    m_plane->m_crashState = YPlane::CrashStall;
    m_plane->m_signalState = 2;
    m_plane->m_flashed = 1;
    std::vector<bool> seen;
    // The loop draws 43 frames 50 ms apart from 100,000, so seen[k] is the frame at k * 50 ms.
    for (int ms = 0; ms <= 2100; ms += 50) {
        platform::Clock::Set(100000 + ms);
        DrawOnce(messages);
        const bool stalled = shown("FontImages:plane_stalled");
        // The lost-signal and flashed pictures must be on exactly when the stall picture is, which
        // is what flashing together means here.
        EXPECT_EQ(stalled, shown("FontImages:signal_lost")) << ms;
        EXPECT_EQ(stalled, shown("FontImages:been_flashed")) << ms;
        EXPECT_FALSE(shown("FontImages:weak_signal"));
        EXPECT_FALSE(shown("FontImages:reversed_controls"));
        seen.push_back(stalled);
    }
    // On at the load, off from the next frame (50 ms), then each phase
    // ends at the first frame past 500 ms: 100,600 and 101,150.
    EXPECT_TRUE(seen[0]);
    EXPECT_FALSE(seen[1]);
    EXPECT_FALSE(seen[11]);
    EXPECT_TRUE(seen[12]);
    EXPECT_TRUE(seen[22]);
    EXPECT_FALSE(seen[23]);

    // The celebration steers through the disruption without its warning.
    m_plane->m_crashState = 0;
    // State 1 raises the weak-signal picture, and disruption and reversal are set as well. The
    // loop runs once without celebration and once with it.
    m_plane->m_signalState = 1;
    m_plane->m_flashed = 0;
    m_plane->m_disrupted = 1;
    m_plane->m_reversed = 1;
    for (uint8_t celebrating : {0, 1}) {
        e->m_celebrating = celebrating;
        bool any = false;
        // The eleven frames span 1,000 ms, more than one 500 ms phase, so at least one falls in a
        // shown phase and any must become true.
        for (int ms = 3000; ms <= 4000; ms += 100) {
            platform::Clock::Set(100000 + ms);
            DrawOnce(messages);
            if (!shown("FontImages:weak_signal")) continue;
            any = true;
            EXPECT_TRUE(shown("FontImages:reversed_controls"));
            // Reversed controls flash with weak signal either way, while the disruption picture
            // shows only when not celebrating.
            EXPECT_EQ(!celebrating, shown("FontImages:been_disrupted"));
        }
        EXPECT_TRUE(any);
    }
}

#if defined(RCV_DATA_DIR)
TEST_F(HudStatus, FontTransMakesTheColourOfItsArgumentsTransparent)
{
    YFont font;
    font.m_imageName = "fonts\\hud.bmp";
    font.m_columns = 16;
    // LoadFontImage returns non-zero on success, and the glyph surface must exist before the font
    // goes into the DC. SwapFont hands back the previous font so it can be restored after the
    // rows.
    ASSERT_NE(0, font.LoadFontImage(RCV_DATA_DIR "/", &m_display));
    ASSERT_NE(nullptr, font.GetGlyphSurface());
    YFont* previous = m_dc->SwapFont(&font);
    struct Row {
        const char *a, *b, *c;
        COLORREF colour;
    };
    // The three arguments are read as blue, green, red: "0 0 255" keys RGB(255, 0, 0) and "255 0
    // 0" keys RGB(0, 0, 255).
    for (const Row& r : {Row{"0", "0", "255", RGB(255, 0, 0)}, Row{"255", "0", "255", RGB(255, 0, 255)},
                         Row{"255", "0", "0", RGB(0, 0, 255)}}) {
        Item("fonttrans", {r.a, r.b, r.c})->Draw(m_dc.get());
        YDXSurface* glyphs = font.GetGlyphSurface();
        EXPECT_TRUE(glyphs->HasKey());
        // The key is compared in the glyph surface's own pixel format, through PixelOf, not as a
        // COLORREF.
        EXPECT_EQ(PixelOf(*glyphs, r.colour), glyphs->GetKeyValue()) << r.a << " " << r.b << " " << r.c;
    }
    m_dc->SwapFont(previous);
    // Without a bitmap font nothing happens.
    Item("fonttrans", {"0", "0", "255"})->Draw(m_dc.get());
}

// Every warning raised at once, each picture the size the sample data gives
// it, drawn over the reticle as the round's HUD draws them: none covers the
// reticle nor the 8 pixels round it, and none covers another, so that each
// reads whole.
TEST_F(HudStatus, NoWarningCoversTheReticleNorAnother)
{
    // The catalog reads the sample data directory with empty base directories. It sits in
    // e->m_catalog only long enough to read each picture's real width and height, and is then
    // swapped back out.
    YCatalog catalog(RCV_DATA_DIR "/RC Volaro.cat");
    catalog.Mode() = 0;
    catalog.SetBaseDirectory(0, "");
    catalog.SetBaseDirectory(1, "");
    catalog.GetSearchDirectories().Add(RCV_DATA_DIR);
    YCatalog* saved = e->m_catalog;
    e->m_catalog = &catalog;
    // A YAppLayout whose display is the fixture's, so GetImage can build surfaces whose
    // descriptions give the sizes.
    class RealImages : public YAppLayout {
    public:
        explicit RealImages(YDXDraw* d) : m_d(d) {}
        YDXDraw* GetDisplay() override { return m_d; }
        YDXDraw* m_d;
    } sample(&m_display);
    // Each picture in a colour of its own, the sample's size.
    const char* const names[] = {"GameScreen:target_overlay",   "FontImages:plane_stalled", "FontImages:signal_lost",
                                 "FontImages:been_flashed",     "FontImages:been_disrupted",
                                 "FontImages:reversed_controls"};
    std::vector<COLORREF> colours;
    for (const char* name : names) {
        YDXSurface* image = sample.GetImage(name);
        ASSERT_NE(nullptr, image) << name;
        const DDSURFACEDESC2& d = image->GetDescription();
        // Red values 8, 48, 88 and so on keep the six colours apart. Index 0 is the reticle.
        colours.push_back(RGB(8 + 40 * colours.size(), 248, 200));
        Add(name, colours.back(), int(d.dwWidth), int(d.dwHeight));
    }
    e->m_catalog = saved;

    // Mode 1 with no blend draws the reticle, and every warning flag is set at once.
    m_plane->m_cameraMode = 1;
    m_plane->m_cameraBlendStart = 0;
    m_plane->m_crashState = YPlane::CrashStall;
    m_plane->m_signalState = 2;
    m_plane->m_flashed = m_plane->m_disrupted = m_plane->m_reversed = 1;
    YLayoutItem* reticle = Item("reticle", {"320", "240"});
    YLayoutItem* messages = Item("messages");
    // The warnings' shown phase: the clock stands still.
    platform::Clock::Set(100000);
    // Clock 100,000 is a shown frame, as seen[0] established above, so every warning picture is
    // on.
    DrawOnce(messages);
    std::vector<RECT> boxes;
    // Index 0, the reticle, is skipped. Each warning must be drawn once, and its box spans its
    // real size from that spot.
    for (size_t i = 1; i < colours.size(); ++i) {
        const Spots at = Where(colours[i]);
        ASSERT_EQ(1u, at.size()) << names[i];
        const DDSURFACEDESC2& d = m_layout->m_images[names[i]]->GetDescription();
        boxes.push_back({at[0].x, at[0].y, at[0].x + LONG(d.dwWidth), at[0].y + LONG(d.dwHeight)});
    }
    DrawOnce(reticle);
    const Spots aim = Where(colours[0]);
    ASSERT_EQ(1u, aim.size());
    // The reticle's top-left is grown by 8 pixels on each side of a 32 x 32 square.
    const RECT around = {aim[0].x - 8, aim[0].y - 8, aim[0].x + 32 + 8, aim[0].y + 32 + 8};
    for (size_t i = 0; i < boxes.size(); ++i) {
        RECT overlap;
        // IntersectRect returns non-zero only when the overlap is not empty, so boxes that merely
        // share an edge pass.
        EXPECT_FALSE(IntersectRect(&overlap, &boxes[i], &around))
            << names[i + 1] << " at " << boxes[i].left << "," << boxes[i].top << " over the reticle";
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(IntersectRect(&overlap, &boxes[i], &boxes[j])) << names[i + 1] << " over " << names[j + 1];
    }
}
#endif
