// What the HUD items share: their arguments, images, the planes they show
// and the two ways they draw.  A missing argument reads 0; plane fields are
// read only from a view actor that is a plane.
#pragma once

#include <cstdint>

#include "platform/win32.h"

class YActor;
class YDC;
class YDXSurface;
class YGameObjects;
class YGameRules;
class YLayoutItem;
class YPlane;

namespace hud {

const COLORREF kMagenta = RGB(255, 0, 255);
enum { kDigitImages = 11, kDigitSlot = 10 };
extern const char* const kDigitNames[10];

YGameObjects* Engine();
// The active world's view actor, or null.
YActor* ViewActor();
// The view actor when it is a plane (kind bit 0x800), else null.
YPlane* ViewPlane();
YPlane* OpponentPlane();
YGameRules* Rules();

// Draw loads first while the item is not loaded or its refresh flag is set.
bool NeedsLoad(const YLayoutItem* item);
void FinishLoad(YLayoutItem* item);
// Argument index resolved by the layout; 0 when the script gave fewer.
int Arg(YLayoutItem* item, int index, YDC* dc);
// An image of the layout's resource set, keyed on magenta when asked.
YDXSurface* Image(YLayoutItem* item, const char* name, bool keyed = false);
// Digits 0 to 9 and the eleventh image by name.
void LoadDigits(YLayoutItem* item, YDXSurface* digits[kDigitImages], const char* eleventh);
// The digit image of one character of a formatted number ("-" reads as 0).
YDXSurface* DigitOf(YDXSurface* const digits[kDigitImages], char c);
// The digit image of a value 0 to 9, else null.
YDXSurface* DigitImage(YDXSurface* const digits[kDigitImages], int value);

// Through the image's alpha channel onto the DC's surface.
void Blend(YDC* dc, YDXSurface* image, int x, int y);
// The whole image, its transparent colour skipped.
void Keyed(YDC* dc, YDXSurface* image, int x, int y);

uint32_t GameClock();

}  // namespace hud
