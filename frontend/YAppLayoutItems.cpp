// The HUD's item factory of the game layout.
#include <new>

#include "frontend/YAppLayout.h"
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

namespace {

// One maker per item class, so the keyword table can hold plain function pointers; nothrow new
// returns null rather than throwing, and CreateItem passes that null on.
template <class T>
YLayoutItem* Make()
{
    return new (std::nothrow) T;
}

// Pairs one script keyword with the maker of its item class.
struct HudKeyword {
    const char* word;
    YLayoutItem* (*make)();
};

// In the order they are compared; "speed" and "altitude" make nothing and
// are left to the generic factory.
const HudKeyword kHudKeywords[] = {
    {"radar", Make<YLayoutItemRadar>},
    {"compass", Make<YLayoutItemCompass>},
    {"bbguage", Make<YLayoutItemBBGuage>},
    {"oppbbguage", Make<YLayoutItemOppBBGuage>},
    {"bombguage", Make<YLayoutItemBombGuage>},
    {"oppbombguage", Make<YLayoutItemOppBombGuage>},
    {"fuelguage", Make<YLayoutItemFuelGuage>},
    {"damageguage", Make<YLayoutItemDamageGuage>},
    {"uparrow", Make<YLayoutItemUpArrow>},
    {"downarrow", Make<YLayoutItemDownArrow>},
    {"leftarrow", Make<YLayoutItemLeftArrow>},
    {"rightarrow", Make<YLayoutItemRightArrow>},
    {"oppdamageguage", Make<YLayoutItemOppDamageGuage>},
    {"throttle", Make<YLayoutItemThrottleGuage>},
    {"time", Make<YLayoutItemTime>},
    {"reticle", Make<YLayoutItemReticle>},
    {"guagefortx", Make<YLayoutItemTunnix>},
    {"oppguagefortx", Make<YLayoutItemOppTunnix>},
    {"place", Make<YLayoutItemPlace>},
    {"oppplace", Make<YLayoutItemOppPlace>},
    {"score", Make<YLayoutItemScore>},
    {"oppscore", Make<YLayoutItemOppScore>},
    {"powerup", Make<YLayoutItemPowerUp>},
    {"poweruprangebox", Make<YLayoutItemPowerUpRangeBox>},
    {"opppowerup", Make<YLayoutItemOppPowerUp>},
    {"range", Make<YLayoutItemRange>},
    {"player", Make<YLayoutPlayer>},
    {"opponent", Make<YLayoutOpponent>},
    {"lap", Make<YLayoutItemLap>},
    {"opplap", Make<YLayoutItemOppLap>},
    {"countdown", Make<YLayoutItemCountDown>},
    {"highscoreentry", Make<YLayoutItemHighScoreEntry>},
    {"fonttrans", Make<YLayoutItemFontTrans>},
    {"messages", Make<YLayoutItemMessages>},
};

// Names that the "cacheimages" keyword loads through the layout's GetImage, so the resource set
// holds the HUD's images before any item asks for them.
const char* const kCachedImages[] = {
    "Interface2:BBs", "Interface2:bbtick",
    "Interface2:Zero", "Interface2:One", "Interface2:Two", "Interface2:Three", "Interface2:Four",
    "Interface2:Five", "Interface2:Six", "Interface2:Seven", "Interface2:Eight", "Interface2:Nine",
    "Interface2:Colon",
    "Interface2:Damage", "Interface2:emptydamagetick", "Interface2:checkeddamagetick", "Interface2:Throttle",
    "Interface2:Tunnixes", "Interface2:Score",
    "Interface2:char_icon_user", "Interface2:char_icon_brannick", "Interface2:char_icon_halvorn",
    "Interface2:char_icon_ostrel", "Interface2:char_icon_varnel", "Interface2:char_icon_kordel",
    "GameScreen:overlay_balloon_icon", "GameScreen:target_overlay", "GameScreen:overlay_tunnix_full",
    "GameScreen:overlay_tunnix_empty",
    "GameScreen:overlay_pu_flash_disruptor", "GameScreen:overlay_pu_signal_disruptor", "GameScreen:overlay_pu_tornado",
    "GameScreen:overlay_pu_reverse", "GameScreen:overlay_pu_controlloss", "GameScreen:overlay_pu_stealpowerup",
    "GameScreen:overlay_pu_machinegun", "GameScreen:overlay_pu_unlimitedammo", "GameScreen:overlay_pu_bbammo",
    "GameScreen:overlay_pu_amplifieddamage", "GameScreen:overlay_pu_stealtunnix",
    "FontImages:GreenBar", "FontImages:1st", "FontImages:2nd", "FontImages:Slash", "FontImages:Lap",
    "FontImages:RedBar", "FontImages:signal_lost", "FontImages:weak_signal", "FontImages:plane_stalled",
    "FontImages:been_flashed", "FontImages:been_disrupted", "FontImages:reversed_controls", "FontImages:DogFight",
    "FontImages:GameOver", "FontImages:Balloons", "FontImages:Targets", "FontImages:GetTunnixes",
    "FontImages:AirRace", "FontImages:Paused",
    "Interface3:Direction_arrow_u", "Interface3:Direction_arrow_d", "Interface3:Direction_arrow_l",
    "Interface3:Direction_arrow_r", "FontImages:Paused",
};

}  // namespace

// Each GetImage result is dropped; only the loading it causes matters here.
void YAppLayout::CacheImages()
{
    for (const char* name : kCachedImages) GetImage(name);
}

// Keywords are matched against the HUD table before the one directive word; anything else,
// including a null keyword, goes to the generic factory.
YLayoutItem* YAppLayout::CreateItem(const char* keyword)
{
    if (keyword) {
        // Linear scan compared without case, first match wins: "Radar" makes the radar item.
        // Matching is exact, so "oppbbguage" never matches the "bbguage" entry.
        for (const HudKeyword& entry : kHudKeywords)
            if (_stricmp(keyword, entry.word) == 0) return entry.make();
        // "cacheimages" is a directive rather than an item: it fills the image cache and no item
        // is made for it.
        if (_stricmp(keyword, "cacheimages") == 0) {
            CacheImages();
            return nullptr;
        }
    }
    // Unknown words and a null keyword both reach the generic factory.
    return YLayout::CreateItem(keyword);
}
