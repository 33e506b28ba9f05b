/*
 * Draws the "compass" HUD item. Load renders each letter once into its own system-memory surface,
 * which has a magenta transparent colour. Draw places the four letters 90 degrees apart on a
 * circle around the centre, turned by the view actor's heading. The item owns the four surfaces
 * and deletes them on destruction.
 */
#include "frontend/YLayoutItemCompass.h"

#include <new>

#include "foundation/YVector.h"
#include "frontend/HudItemSupport.h"
#include "graphics2d/YDXSurface.h"
#include "gui/YDC.h"
#include "gui/YLayout.h"
#include "world/YActor.h"

IMPLEMENT_DYNAMIC(YLayoutItemCompass, YLayoutItem)

YLayoutItemCompass::YLayoutItemCompass()
    : m_centreX(0), m_centreY(0), m_north(nullptr), m_south(nullptr), m_east(nullptr), m_west(nullptr), m_radius(0.0f)
{
}

YLayoutItemCompass::~YLayoutItemCompass()
{
    // Frees each owned letter surface. Null entries from a failed build are allowed.
    for (YDXSurface** letter : {&m_north, &m_south, &m_east, &m_west}) {
        delete *letter;
        *letter = nullptr;
    }
}

YDXSurface* YLayoutItemCompass::MakeLetterImage(YDXSurface* surface, const CString& text, YDC* dc)
{
    // A failed nothrow allocation arrives here as null and stays null.
    if (!surface) return nullptr;
    YDXDraw* display = m_layout ? m_layout->GetDisplay() : nullptr;
    // A surface that cannot be created, or that has no display to be created on, is deleted, so
    // the caller holds either a usable surface or null.
    if (!display || !surface->CreateSurface(display, kLetterWidth, kLetterHeight, DDSCAPS_SYSTEMMEMORY, nullptr, 0,
                                            nullptr)) {
        delete surface;
        return nullptr;
    }
    surface->SetTransparentColor(hud::kMagenta);
    if (!dc) return surface;
    dc->SetSurface(surface);
    const RECT rect = {0, 0, kLetterWidth, kLetterHeight};
    CBrush brush(hud::kMagenta);
    CPen pen(PS_SOLID, 1, hud::kMagenta);
    // Filling with the transparent colour leaves only the glyph's pixels visible when drawn keyed.
    dc->Rectangle(&rect, &brush, &pen);
    // Only the first character of text is drawn.
    dc->TextOut(0, 0, text, 1);
    return surface;
}

void YLayoutItemCompass::Load(YDC* dc)
{
    // The letters are built only once. Later loads just finish the load, so the images keep the
    // font and colour of that first call.
    if (!m_north) {
        // MakeLetterImage retargets the DC to each new surface, so the original target is saved
        // here and restored after all four are built.
        YDXSurface* target = dc ? dc->GetSurface() : nullptr;
        m_centreX = hud::Arg(this, 0, dc);
        m_centreY = hud::Arg(this, 1, dc);
        m_north = MakeLetterImage(new (std::nothrow) YDXSurface("North"), "N", dc);
        m_south = MakeLetterImage(new (std::nothrow) YDXSurface("South"), "S", dc);
        m_east = MakeLetterImage(new (std::nothrow) YDXSurface("East"), "E", dc);
        m_west = MakeLetterImage(new (std::nothrow) YDXSurface("West"), "W", dc);
        if (dc) dc->SetSurface(target);
        m_radius = 75.0f;
    }
    hud::FinishLoad(this);
}

int YLayoutItemCompass::Draw(YDC* dc)
{
    if (hud::NeedsLoad(this)) Load(dc);
    YActor* view = hud::ViewActor();
    if (!view) return 0;
    // Tracing a heading of 0: N is drawn at angle 180, W at 270, S at 360 and E at 450, which
    // wraps to 90.
    float a = view->m_angles.y + 180.0f;
    for (YDXSurface* letter : {m_north, m_west, m_south, m_east}) {
        YVector v = YVector(0.0f, a, 0.0f).FromAngles();
        v.SetLength(m_radius);
        hud::Keyed(dc, letter, m_centreX + static_cast<int>(v.x), m_centreY + static_cast<int>(v.z));
        a += 90.0f;
        // The wrap fires only above 360, so an angle of exactly 360 is kept as it is.
        if (a > 360.0f) a -= 360.0f;
    }
    return 0;
}
