// "bombguage": the balloon icon and the view plane's bombs in digits.
#pragma once

#include <cstdint>

#include "frontend/HudItemSupport.h"
#include "gui/YLayoutItem.h"

class YDXSurface;
class YPlane;

class YLayoutItemBombGuage : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemBombGuage)
public:
    YLayoutItemBombGuage();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    YDXSurface* m_icon;
    // Filled by hud::LoadDigits in Load.
    YDXSurface* m_digits[hud::kDigitImages];

protected:
    // Whose balloons are shown. This is the view plane unless a subclass overrides it.
    virtual YPlane* Plane();
    virtual int IconX() const { return m_x; }
    // Lays out the formatted count, so a subclass can move or restyle the digits.
    virtual void DrawDigits(YDC* dc, const CString& text);
};
