// HUD items over a small world: a 640 x 480 target, a game layout whose
// images are small solid squares of a colour each (so that a draw is found
// by its colour and its top-left corner), the engine's game state from
// GameStateTest, a frozen clock and a seeded rand().
#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "frontend/YAppLayout.h"
#include "graphics2d/Graphics2dFixture.h"
#include "graphics2d/YSurfaceDC.h"
#include "graphics2d/test_font_fixture.h"
#include "gui/YLayoutItem.h"

// The game layout on the test's display, its images made by the test.
class HudLayout : public YAppLayout {
public:
    // Keeps the display pointer only; the layout never deletes it.
    explicit HudLayout(YDXDraw* display) : m_display(display) {}
    // m_images owns its surfaces, so each one still mapped at destruction is deleted here; Add
    // deletes any image it replaces.
    ~HudLayout() override
    {
        for (auto& image : m_images) delete image.second;
    }
    YDXDraw* GetDisplay() override { return m_display; }
    // Never creates an image. Each name asked for is logged in m_asked, even on a miss, and an
    // unknown name gives nullptr.
    YDXSurface* GetImage(const char* name, bool* created) override
    {
        if (created) *created = false;
        m_asked.push_back(name);
        auto it = m_images.find(name);
        return it == m_images.end() ? nullptr : it->second;
    }
    YDXDraw* m_display;
    std::map<std::string, YDXSurface*> m_images;  // owned
    // Every name GetImage was asked for, in call order and with repeats, so a test can check which
    // images an item looked up.
    std::vector<std::string> m_asked;
};

// The fixture's pixel reader and writer.
struct SurfacePixels : Graphics2dTest {
    using Graphics2dTest::Read;
    using Graphics2dTest::Write;
};

// A pixel position on the target; operator== and operator<< let gtest compare and print Spots.
struct Spot {
    int x, y;
    bool operator==(const Spot& o) const { return x == o.x && y == o.y; }
};
inline std::ostream& operator<<(std::ostream& out, const Spot& s) { return out << "(" << s.x << ", " << s.y << ")"; }
using Spots = std::vector<Spot>;

class HudTest : public GameStateTest {
protected:
    // The base SetUp runs first because the engine object e comes from it. srand(1) makes rand()
    // repeat from run to run. Each ASSERT stops SetUp at the first failure.
    void SetUp() override
    {
        GameStateTest::SetUp();
        srand(1);
        unsetenv("RCV_FORCE");
        GUID primary;
        memset(&primary, 0, sizeof primary);
        ASSERT_EQ(1, m_display.Create(primary));
        ASSERT_EQ(1, m_display.SetMode(0, nullptr));
        m_layout.reset(new HudLayout(&m_display));
        // The test owns the target through m_ownTarget. m_target is the raw alias that the pixel
        // helpers use.
        m_ownTarget.reset(new YDXSurface("Target"));
        m_target = m_ownTarget.get();
        // Every helper below hard-codes 640 x 480 and a row stride of 640, so changing the size
        // here means changing them too.
        ASSERT_EQ(1, m_target->CreateSurface(&m_display, 640, 480, DDSCAPS_SYSTEMMEMORY, nullptr, 0, nullptr));
        m_dc.reset(new YSurfaceDC(m_target, 0));
        Clear();
        // Engine fields the HUD items read are saved here and given back in TearDown. Opponent,
        // celebration and practice are then cleared so each test starts from the same state.
        m_savedFlash = e->m_voiceLine;
        m_savedOpponent = e->m_opponentPlane;
        m_savedBotLevel = e->m_botLevel;
        m_savedCelebrating = e->m_celebrating;
        m_savedPractice = e->m_gameConfig->m_practice;
        m_savedClock = e->m_gameClock;
        e->m_opponentPlane = nullptr;
        e->m_celebrating = 0;
        e->m_gameConfig->m_practice = 0;
    }
    void TearDown() override
    {
        // Items go first because each holds a raw pointer to m_layout. The DC goes before the
        // surface it draws on, and the layout, which deletes the images, goes before the target.
        m_items.clear();
        m_dc.reset();
        m_layout.reset();
        m_ownTarget.reset();
        e->m_voiceLine = m_savedFlash;
        e->m_opponentPlane = m_savedOpponent;
        e->m_botLevel = m_savedBotLevel;
        e->m_celebrating = m_savedCelebrating;
        e->m_gameConfig->m_practice = m_savedPractice;
        e->m_gameClock = m_savedClock;
        GameStateTest::TearDown();
    }

    // A w x h image of one colour under the name; 32-bit with alpha.
    YDXSurface* Add(const std::string& name, COLORREF colour, int w = 2, int h = 2)
    {
        YDXSurface* s = new YDXSurface(name.c_str());
        EXPECT_EQ(1, s->CreateAlphaSource(&m_display, w, h));
        // Repacks the COLORREF into the surface's A8R8G8B8 word with full alpha. For example,
        // RGB(240, 240, 0) becomes 0xFFF0F000.
        const uint32_t v = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        SurfacePixels::Write(*s, std::vector<uint32_t>(static_cast<size_t>(w) * h, v));
        // operator[] inserts a null entry for a new name, so this deletes either nothing or the
        // image being replaced.
        delete m_layout->m_images[name];
        m_layout->m_images[name] = s;
        return s;
    }
    // The item of a keyword with its arguments, owned by the test.
    template <class T = YLayoutItem>
    T* Item(const char* keyword, std::vector<const char*> args = {})
    {
        // A failed creation is reported with its keyword and gives nullptr. The test still owns
        // the item when the dynamic_cast to T fails.
        YLayoutItem* item = m_layout->CreateItem(keyword);
        EXPECT_NE(nullptr, item) << keyword;
        if (!item) return nullptr;
        for (const char* a : args) item->m_args.Add(a);
        item->m_layout = m_layout.get();
        m_items.emplace_back(item);
        return dynamic_cast<T*>(item);
    }
    void Clear() { SurfacePixels::Write(*m_target, std::vector<uint32_t>(640 * 480, 0)); }
    uint32_t Pixel(int x, int y)
    {
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof desc);
        // Outside the target, or when the lock fails, the result is all ones, a value no masked
        // colour read below can produce.
        if (x < 0 || y < 0 || x >= 640 || y >= 480 || !m_target->Lock(&desc)) return 0xFFFFFFFFu;
        const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
        // Rows are lPitch bytes apart, which may be more than 640 times the pixel size.
        const uint8_t* p = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes;
        uint32_t v = 0;
        // Assembles the pixel from its bytes, least significant first.
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
        m_target->Unlock();
        const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
        // Only the red, green and blue bits are kept, so alpha and padding never affect a
        // comparison.
        return v & (f.dwRBitMask | f.dwGBitMask | f.dwBBitMask);
    }
    bool Is(int x, int y, COLORREF c) { return Pixel(x, y) == PixelOf(*m_target, c); }
    // Top-left corners of the areas of that colour, in reading order.
    Spots Where(COLORREF c)
    {
        const DDPIXELFORMAT& f = m_target->GetDescription().ddpfPixelFormat;
        const uint32_t mask = f.dwRBitMask | f.dwGBitMask | f.dwBBitMask, want = PixelOf(*m_target, c);
        // The target is read as 32-bit words in row order, so the pixel at (x, y) sits at index y
        // * 640 + x.
        const std::vector<uint32_t> p = SurfacePixels::Read(*m_target);
        const uint32_t* px = p.data();
        Spots spots;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint32_t* at = px + y * 640 + x;
                if ((*at & mask) != want) continue;
                // A pixel is kept only if neither its left nor its upper neighbour has the colour.
                // A solid 2 x 2 square at (10, 20) therefore gives just (10, 20), and two squares
                // of one colour that touch count as one area.
                if (x > 0 && (at[-1] & mask) == want) continue;
                if (y > 0 && (at[-640] & mask) == want) continue;
                spots.push_back({x, y});
            }
        return spots;
    }
    int Count(COLORREF c)
    {
        const DDPIXELFORMAT& f = m_target->GetDescription().ddpfPixelFormat;
        const uint32_t mask = f.dwRBitMask | f.dwGBitMask | f.dwBBitMask, want = PixelOf(*m_target, c);
        int n = 0;
        // Counts matching pixels. For example, one 2 x 2 image drawn whole counts 4.
        for (uint32_t p : SurfacePixels::Read(*m_target)) n += (p & mask) == want;
        return n;
    }
    // The topmost row holding colour c, -1 none.
    int Top(COLORREF c)
    {
        const DDPIXELFORMAT& f = m_target->GetDescription().ddpfPixelFormat;
        const uint32_t mask = f.dwRBitMask | f.dwGBitMask | f.dwBBitMask, want = PixelOf(*m_target, c);
        const std::vector<uint32_t> p = SurfacePixels::Read(*m_target);
        for (size_t i = 0; i < p.size(); ++i)
            if ((p[i] & mask) == want) return static_cast<int>(i / 640);
        return -1;
    }
    void DrawOnce(YLayoutItem* item)
    {
        // Clearing first means only this draw's pixels are seen by Where, Count and Top.
        Clear();
        item->Draw(m_dc.get());
    }
    // The ten digits and the eleventh image, each its own colour.
    void AddDigits(const char* eleventh)
    {
        static const char* const names[10] = {"Zero", "One", "Two",   "Three", "Four",
                                              "Five", "Six", "Seven", "Eight", "Nine"};
        // The images are named "Interface2:Zero" through "Interface2:Nine", with digit i in colour
        // Digit(i).
        for (int i = 0; i < 10; ++i) Add(std::string("Interface2:") + names[i], Digit(i));
        Add(eleventh, kEleventh);
    }
    // Only red varies, from 8 up to 152 in steps of 16. For example, Digit(3) is RGB(56, 200, 40).
    // The green of 200 keeps every digit apart from kEleventh.
    static COLORREF Digit(int i) { return RGB(8 + 16 * i, 200, 40); }
    // Digits drawn, by the colour of each, left to right.
    std::vector<std::pair<int, Spot>> Digits()
    {
        std::vector<std::pair<int, Spot>> found;
        for (int i = 0; i < 10; ++i)
            for (const Spot& s : Where(Digit(i))) found.push_back({i, s});
        // Sorted by x alone, and std::sort is not stable, so the order of two spots with the same
        // x is unspecified.
        std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.second.x < b.second.x; });
        return found;
    }

    const COLORREF kEleventh = RGB(240, 240, 0);
    YDXDraw m_display;
    std::unique_ptr<HudLayout> m_layout;
    std::unique_ptr<YDXSurface> m_ownTarget;
    YDXSurface* m_target = nullptr;
    std::unique_ptr<YSurfaceDC> m_dc;
    std::vector<std::unique_ptr<YLayoutItem>> m_items;
    // The engine's m_voiceLine as it was before the test.
    uint8_t m_savedFlash = 0;
    YPlane* m_savedOpponent = nullptr;
    int32_t m_savedBotLevel = 0;
    uint8_t m_savedCelebrating = 0;
    uint8_t m_savedPractice = 0;
    uint32_t m_savedClock = 0;
};
