// The "options" screen: radio buttons, check boxes and a slider of the
// "options" section that edit graphics, interface and mouse settings, read
// in when its windows exist and written back when the player confirms.
#pragma once

#include "frontend/YAppLayout.h"

class YFont;

class YLayoutOptions : public YAppLayout {
    DECLARE_DYNAMIC(YLayoutOptions)
public:
    static const char* const kMainCommand;
    static const char* const kRebuildCommand;
    static const char* const kFontImage;
    // The page's Back, which Escape presses too.
    enum { kBackId = 111 };

    YLayoutOptions() = default;

    int Draw(YDC* dc) override;
    void OnNotify(int id, int code) override;
    void OnOpen() override;

    void ApplyOptions();

    // The font every options screen shares, made on first use and kept by
    // the interface factory, so that it goes with the interface.
    static YFont* SharedFont();
};
