// "powerup": the icon of the power-up the view plane holds, while its
// visible flag is set (a running effect blinks it).
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;
class YPlane;
class YPowerUp;

class YLayoutItemPowerUp : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemPowerUp)
public:
    enum { kTypes = 16 };
    // The icon's image name of a power-up type, or null.
    static const char* IconName(int type);

    YLayoutItemPowerUp();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    int32_t m_x;
    int32_t m_y;
    // By power-up type; null for the types without an icon.
    YDXSurface* m_icons[kTypes];
    // The last draw's held power-up; not owned, never used between draws.
    YPowerUp* m_held;

protected:
    virtual YPlane* Plane();
};
