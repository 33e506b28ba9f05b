// The game layout's HUD keywords: each makes its item in any case, "speed"
// and "altitude" and every other word go to the generic factory, and
// "cacheimages" fills the resource set from the sample catalog.
#include <gtest/gtest.h>

#include <memory>

#include "HudFixture.h"
#include "foundation/YCatalog.h"
#include "frontend/YLayoutItemBBGuage.h"
#include "frontend/YLayoutItemBombGuage.h"
#include "frontend/YLayoutItemCompass.h"
#include "frontend/YLayoutItemCountDown.h"
#include "frontend/YLayoutItemDamageGuage.h"
#include "frontend/YLayoutItemDownArrow.h"
#include "frontend/YLayoutItemFontTrans.h"
#include "frontend/YLayoutItemFuelGuage.h"
#include "frontend/YLayoutItemHighScoreEntry.h"
#include "frontend/YLayoutItemLap.h"
#include "frontend/YLayoutItemLeftArrow.h"
#include "frontend/YLayoutItemMessages.h"
#include "frontend/YLayoutItemOppBBGuage.h"
#include "frontend/YLayoutItemOppBombGuage.h"
#include "frontend/YLayoutItemOppDamageGuage.h"
#include "frontend/YLayoutItemOppLap.h"
#include "frontend/YLayoutItemOppPlace.h"
#include "frontend/YLayoutItemOppPowerUp.h"
#include "frontend/YLayoutItemOppScore.h"
#include "frontend/YLayoutItemOppTunnix.h"
#include "frontend/YLayoutItemPlace.h"
#include "frontend/YLayoutItemPowerUp.h"
#include "frontend/YLayoutItemPowerUpRangeBox.h"
#include "frontend/YLayoutItemRadar.h"
#include "frontend/YLayoutItemRange.h"
#include "frontend/YLayoutItemReticle.h"
#include "frontend/YLayoutItemRightArrow.h"
#include "frontend/YLayoutItemScore.h"
#include "frontend/YLayoutItemThrottleGuage.h"
#include "frontend/YLayoutItemTime.h"
#include "frontend/YLayoutItemTunnix.h"
#include "frontend/YLayoutItemUpArrow.h"
#include "frontend/YLayoutOpponent.h"
#include "frontend/YLayoutPlayer.h"
#include "gui/YLayoutItemDraw.h"

namespace {

// Made pairs a layout keyword with the exact runtime class that CreateItem must return for it. The
// first test walks kMade and checks each pair.
struct Made {
    const char* keyword;
    CRuntimeClass* cls;
};

const Made kMade[] = {
    {"radar", RUNTIME_CLASS(YLayoutItemRadar)},
    {"compass", RUNTIME_CLASS(YLayoutItemCompass)},
    {"bbguage", RUNTIME_CLASS(YLayoutItemBBGuage)},
    {"oppbbguage", RUNTIME_CLASS(YLayoutItemOppBBGuage)},
    {"bombguage", RUNTIME_CLASS(YLayoutItemBombGuage)},
    {"oppbombguage", RUNTIME_CLASS(YLayoutItemOppBombGuage)},
    {"fuelguage", RUNTIME_CLASS(YLayoutItemFuelGuage)},
    {"damageguage", RUNTIME_CLASS(YLayoutItemDamageGuage)},
    {"oppdamageguage", RUNTIME_CLASS(YLayoutItemOppDamageGuage)},
    {"throttle", RUNTIME_CLASS(YLayoutItemThrottleGuage)},
    {"time", RUNTIME_CLASS(YLayoutItemTime)},
    {"reticle", RUNTIME_CLASS(YLayoutItemReticle)},
    {"guagefortx", RUNTIME_CLASS(YLayoutItemTunnix)},
    {"oppguagefortx", RUNTIME_CLASS(YLayoutItemOppTunnix)},
    {"place", RUNTIME_CLASS(YLayoutItemPlace)},
    {"oppplace", RUNTIME_CLASS(YLayoutItemOppPlace)},
    {"score", RUNTIME_CLASS(YLayoutItemScore)},
    {"oppscore", RUNTIME_CLASS(YLayoutItemOppScore)},
    {"powerup", RUNTIME_CLASS(YLayoutItemPowerUp)},
    {"poweruprangebox", RUNTIME_CLASS(YLayoutItemPowerUpRangeBox)},
    {"opppowerup", RUNTIME_CLASS(YLayoutItemOppPowerUp)},
    {"range", RUNTIME_CLASS(YLayoutItemRange)},
    {"player", RUNTIME_CLASS(YLayoutPlayer)},
    {"opponent", RUNTIME_CLASS(YLayoutOpponent)},
    {"lap", RUNTIME_CLASS(YLayoutItemLap)},
    {"opplap", RUNTIME_CLASS(YLayoutItemOppLap)},
    {"countdown", RUNTIME_CLASS(YLayoutItemCountDown)},
    {"highscoreentry", RUNTIME_CLASS(YLayoutItemHighScoreEntry)},
    {"fonttrans", RUNTIME_CLASS(YLayoutItemFontTrans)},
    {"messages", RUNTIME_CLASS(YLayoutItemMessages)},
    {"uparrow", RUNTIME_CLASS(YLayoutItemUpArrow)},
    {"downarrow", RUNTIME_CLASS(YLayoutItemDownArrow)},
    {"leftarrow", RUNTIME_CLASS(YLayoutItemLeftArrow)},
    {"rightarrow", RUNTIME_CLASS(YLayoutItemRightArrow)},
};

std::string Upper(std::string s)
{
    // Upper returns the keyword all in capitals, e.g. "radar" becomes "RADAR".
    for (char& c : s) c = static_cast<char>(toupper(c));
    return s;
}
std::string Mixed(std::string s)
{
    // Mixed capitalises only the characters at even positions, e.g. "radar" becomes "RaDaR". This
    // gives a third spelling that is neither all lower nor all upper case.
    for (size_t i = 0; i < s.size(); i += 2) s[i] = static_cast<char>(toupper(s[i]));
    return s;
}

using HudFactory = HudTest;

}  // namespace

TEST_F(HudFactory, EveryKeywordInAnyCaseMakesItsClass)
{
    for (const Made& m : kMade) {
        // Each keyword is tried in three spellings, so a lookup that only lowercases its input, or
        // only compares exactly, fails here.
        for (const std::string& word : {std::string(m.keyword), Upper(m.keyword), Mixed(m.keyword)}) {
            // The unique_ptr frees each item before the next spelling is tried. The ASSERT stops
            // the test at the first word that yields no item, before the class check would
            // dereference null.
            std::unique_ptr<YLayoutItem> item(m_layout->CreateItem(word.c_str()));
            ASSERT_NE(nullptr, item) << word;
            // The exact class, not only a kind of it: the twins derive their own-plane items.
            EXPECT_EQ(m.cls, item->GetRuntimeClass()) << word;
        }
    }
    // The up arrow must also be a kind of YLayoutItemMessages, and the high-score entry a kind of
    // YLayoutItemEdit. The mixed-case "UpArrow" spelling is accepted here as well.
    std::unique_ptr<YLayoutItem> arrow(m_layout->CreateItem("UpArrow"));
    EXPECT_TRUE(arrow->IsKindOf(RUNTIME_CLASS(YLayoutItemMessages)));
    std::unique_ptr<YLayoutItem> entry(m_layout->CreateItem("highscoreentry"));
    EXPECT_TRUE(entry->IsKindOf(RUNTIME_CLASS(YLayoutItemEdit)));
}

TEST_F(HudFactory, OtherWordsGoToTheGenericFactory)
{
    // None of these is a HUD keyword: not a longer word ("radars"), not a prefix of one ("cache"),
    // not the empty string, and not "speed" in either case. Each yields no item from this layout.
    for (const char* word : {"speed", "altitude", "SPEED", "radars", "", "cache"})
        EXPECT_EQ(nullptr, std::unique_ptr<YLayoutItem>(m_layout->CreateItem(word)).get()) << word;
    // A null keyword yields null rather than being dereferenced.
    EXPECT_EQ(nullptr, m_layout->CreateItem(nullptr));
    // "string" is absent from kMade yet produces a YLayoutItemDraw kind of item. This shows that
    // unmatched words are passed on to the generic factory, not dropped.
    std::unique_ptr<YLayoutItem> text(m_layout->CreateItem("string"));
    ASSERT_NE(nullptr, text);
    EXPECT_TRUE(text->IsKindOf(RUNTIME_CLASS(YLayoutItemDraw)));
}

TEST_F(HudFactory, ATrailingRMakesTheItemWithItsRefreshFlag)
{
    // m_asked records every image name the layout requests. Counting "Interface2:Zero" after two
    // frames therefore tells how often the clock loaded its digits.
    m_layout->SetScript("timer(1, 2, 0) cacheimages");
    m_layout->Draw(m_dc.get());
    m_layout->Draw(m_dc.get());
    // Once by cacheimages, once by the clock's first load: the load cleared
    // the flag, so the second frame does not load again.
    EXPECT_EQ(2, std::count(m_layout->m_asked.begin(), m_layout->m_asked.end(), "Interface2:Zero"));
}

TEST_F(HudFactory, CacheImagesMakesNoItemAndAsksForEveryHudImageInOrder)
{
    // "CacheImages" is still recognised in mixed case. It yields no item; its whole effect is the
    // list of requests left in m_asked.
    EXPECT_EQ(nullptr, m_layout->CreateItem("CacheImages"));
    const std::vector<std::string>& a = m_layout->m_asked;
    // The request list must hold exactly 64 names, and the checks at fixed indexes pin their
    // order. "FontImages:Paused" appears both at index 58 and last, so the list may ask for a name
    // twice.
    ASSERT_EQ(64u, a.size());
    EXPECT_EQ("Interface2:BBs", a.front());
    EXPECT_EQ("Interface2:Colon", a[12]);
    EXPECT_EQ("Interface2:char_icon_user", a[19]);
    EXPECT_EQ("Interface2:char_icon_kordel", a[24]);
    EXPECT_EQ("GameScreen:overlay_pu_stealtunnix", a[39]);
    EXPECT_EQ("FontImages:Paused", a[58]);
    EXPECT_EQ("Interface3:Direction_arrow_r", a[62]);
    EXPECT_EQ("FontImages:Paused", a.back());
}

#if defined(RCV_DATA_DIR)
// The real image getter over the sample catalog: every cached picture is
// found, stays in the resource set, and the blended ones carry alpha.
TEST_F(HudFactory, TheSampleCatalogHoldsEveryCachedPicture)
{
    // The catalog is opened from the sample data directory with both base directories empty and
    // that directory as its search path.
    YCatalog catalog(RCV_DATA_DIR "/RC Volaro.cat");
    catalog.Mode() = 0;
    catalog.SetBaseDirectory(0, "");
    catalog.SetBaseDirectory(1, "");
    catalog.GetSearchDirectories().Add(RCV_DATA_DIR);
    // e->m_catalog is shared by every layout, so the previous catalog is kept here and put back at
    // the end.
    YCatalog* saved = e->m_catalog;
    e->m_catalog = &catalog;
    {
        // RealImages goes through YAppLayout's own GetImage, unlike m_layout, which only records
        // names. It supplies nothing but the display.
        class RealImages : public YAppLayout {
        public:
            explicit RealImages(YDXDraw* d) : m_d(d) {}
            YDXDraw* GetDisplay() override { return m_d; }
            YDXDraw* m_d;
        } layout(&m_display);
        // The first cacheimages on the real layout loads every picture into its resource set. The
        // second, on m_layout, only collects the names to check against it.
        EXPECT_EQ(nullptr, layout.CreateItem("cacheimages"));
        m_layout->m_asked.clear();
        m_layout->CreateItem("cacheimages");
        for (const std::string& name : m_layout->m_asked) {
            bool created = true;
            // created starts true so the test can see GetImage set it false, meaning the picture
            // came from what the call above already loaded.
            YDXSurface* image = layout.GetImage(name.c_str(), &created);
            ASSERT_NE(nullptr, image) << name;
            EXPECT_FALSE(created) << name << " was cached";
            const DDPIXELFORMAT& f = image->GetDescription().ddpfPixelFormat;
            // Every cached picture must be 32 bits per pixel, with its alpha in the top byte.
            EXPECT_EQ(32u, f.dwRGBBitCount) << name;
            EXPECT_EQ(0xFF000000u, f.dwRGBAlphaBitMask) << name << " blends through its alpha";
        }
        bool created = true;
        EXPECT_NE(nullptr, layout.GetImage("FontImages:Paused", &created));
        EXPECT_FALSE(created);
        // These names are not in the cacheimages list, but GetImage must still find each of them
        // through the catalog.
        for (const char* more : {"Interface3:plus", "Interface3:plus2", "Interface2:Fuel", "FontImages:GreenBar",
                                 "GameScreen:overlay_pu_boxgeneric", "GameScreen:overlay_pu_boxflash",
                                 "GameScreen:overlay_pu_boxsteal"})
            EXPECT_NE(nullptr, layout.GetImage(more)) << more;
    }
    // This restores the catalog that was saved before the real layout was built.
    e->m_catalog = saved;
}
#endif
