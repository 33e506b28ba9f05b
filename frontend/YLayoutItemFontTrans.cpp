/*
 * Handles the "fonttrans" layout item. Load packs three integer arguments into one colour. Each
 * Draw sets that colour as the transparent colour of the glyph surface of whichever font the DC
 * holds at that moment.
 */
#include "frontend/YLayoutItemFontTrans.h"

#include "frontend/HudItemSupport.h"
#include "graphics2d/YDXSurface.h"
#include "graphics2d/YFont.h"
#include "gui/YDC.h"

IMPLEMENT_DYNAMIC(YLayoutItemFontTrans, YLayoutItem)

YLayoutItemFontTrans::YLayoutItemFontTrans() : m_colour(0) {}

void YLayoutItemFontTrans::Load(YDC* dc)
{
    const uint32_t a = static_cast<uint32_t>(hud::Arg(this, 0, dc));
    const uint32_t b = static_cast<uint32_t>(hud::Arg(this, 1, dc));
    const uint32_t c = static_cast<uint32_t>(hud::Arg(this, 2, dc));
    // For example, arguments 0, 128 and 255 give 0x0080FF.
    m_colour = a * 65536u + b * 256u + c;
    hud::FinishLoad(this);
}

int YLayoutItemFontTrans::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    YFont* font = dc ? dc->GetFont() : nullptr;
    // Nothing happens without a DC, a font or a glyph surface.
    if (font && font->GetGlyphSurface()) font->GetGlyphSurface()->SetTransparentColor(m_colour);
    return 0;
}
