/*
 * Helpers the HUD items share. Each plane, rules and clock lookup goes through the existing engine
 * object and gives null or 0 when there is none, so callers must handle an empty result. Items
 * resolve their script arguments through their own layout and take images from the layout's
 * resource set. The ten digit images and one more are loaded into an eleven-slot array that a
 * formatted number's characters index into. Items draw either by alpha blend onto the DC's surface
 * or by a colour-keyed blit.
 */
#include "frontend/HudItemSupport.h"

#include <cstdlib>

#include "engine/YGameObjects.h"
#include "game/YPlane.h"
#include "graphics2d/YDXSurface.h"
#include "gui/YDC.h"
#include "gui/YLayout.h"
#include "gui/YLayoutItem.h"
#include "world/YActorWorld.h"
#include "world/YGameRules.h"

namespace hud {

// Indexed by digit value: LoadDigits fills slots 0 to 9 in this order, so DigitImage(digits, 7)
// returns the image loaded from the seventh-plus-one name, "Interface2:Seven".
const char* const kDigitNames[10] = {"Interface2:Zero",  "Interface2:One",  "Interface2:Two", "Interface2:Three",
                                     "Interface2:Four",  "Interface2:Five", "Interface2:Six", "Interface2:Seven",
                                     "Interface2:Eight", "Interface2:Nine"};

YGameObjects* Engine() { return YGameObjects::Existing(); }

YActor* ViewActor()
{
    YGameObjects* engine = Engine();
    return engine && engine->m_world ? engine->m_world->GetViewActor() : nullptr;
}

YPlane* ViewPlane()
{
    YActor* actor = ViewActor();
    // The kind bit is tested first, so only actors flagged as planes reach the dynamic_cast.
    if (!actor || !(actor->m_flagsB & YActor::FlagPlaneKind)) return nullptr;
    return dynamic_cast<YPlane*>(actor);
}

YPlane* OpponentPlane()
{
    YGameObjects* engine = Engine();
    return engine ? engine->m_opponentPlane : nullptr;
}

YGameRules* Rules()
{
    YGameObjects* engine = Engine();
    return engine ? engine->m_rules : nullptr;
}

// A loaded item loads again while m_trailingR is nonzero; FinishLoad clears both conditions at
// once.
bool NeedsLoad(const YLayoutItem* item) { return !item->m_loaded || item->m_trailingR; }

void FinishLoad(YLayoutItem* item)
{
    item->m_loaded = 1;
    item->m_trailingR = 0;
}

int Arg(YLayoutItem* item, int index, YDC* dc)
{
    // An item without a layout, or an index past the script's arguments, reads 0 and m_args is not
    // touched.
    if (!item->m_layout || index >= item->GetArgCount()) return 0;
    return item->m_layout->ResolveValue(item->m_args[index], dc, item->m_parentGroup);
}

YDXSurface* Image(YLayoutItem* item, const char* name, bool keyed)
{
    YDXSurface* image = item->m_layout ? item->m_layout->GetImage(name) : nullptr;
    if (image && keyed) image->SetTransparentColor(kMagenta);
    return image;
}

void LoadDigits(YLayoutItem* item, YDXSurface* digits[kDigitImages], const char* eleventh)
{
    for (int i = 0; i < 10; ++i) digits[i] = Image(item, kDigitNames[i]);
    digits[kDigitSlot] = Image(item, eleventh);
}

YDXSurface* DigitOf(YDXSurface* const digits[kDigitImages], char c)
{
    // atoi over a one-character string: '7' gives 7, while '-' or any other non-digit gives 0 and
    // so the zero image.
    const char text[2] = {c, 0};
    return DigitImage(digits, atoi(text));
}

YDXSurface* DigitImage(YDXSurface* const digits[kDigitImages], int value)
{
    // Any value outside 0 to 9, the eleventh slot included, gives null, and both draw helpers then
    // draw nothing.
    return value >= 0 && value <= 9 ? digits[value] : nullptr;
}

void Blend(YDC* dc, YDXSurface* image, int x, int y)
{
    // Blend needs the DC's own surface as target; without a DC or surface the call does nothing.
    YDXSurface* target = dc ? dc->GetSurface() : nullptr;
    if (target && image) target->BltAlpha(image, x, y, nullptr);
}

void Keyed(YDC* dc, YDXSurface* image, int x, int y)
{
    if (dc && image) dc->BltSurface(image, x, y);
}

uint32_t GameClock()
{
    YGameObjects* engine = Engine();
    return engine ? engine->m_gameClock : 0;
}

}  // namespace hud
