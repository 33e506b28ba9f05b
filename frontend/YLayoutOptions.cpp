/*
 * Runs the options screen. OnOpen sets the radio pairs, check boxes and sensitivity slider from
 * the engine's config data. ApplyOptions writes them back and runs the rebuild command. OnNotify
 * applies the settings on button 106, which also returns to the main screen, and on button 107.
 * Draw overlays text in a font the interface factory keeps, and turns an Escape request into a
 * click on Back.
 */
#include "frontend/YLayoutOptions.h"

#include <cstdlib>

#include "engine/YCommandInterpreter.h"
#include "engine/YGameObjects.h"
#include "foundation/YConfigData.h"
#include "frontend/YAppInterfaceFactory.h"
#include "graphics2d/YFont.h"
#include "gui/YButton.h"
#include "gui/YDC.h"
#include "gui/YInterfaceMgr.h"
#include "gui/YSlider.h"
#include "renderer/YGraphics.h"

IMPLEMENT_DYNAMIC(YLayoutOptions, YAppLayout)

const char* const YLayoutOptions::kMainCommand = "layout s screen screens:main";
const char* const YLayoutOptions::kRebuildCommand = "layout s screen:options screens:options";
const char* const YLayoutOptions::kFontImage = "fnt_menu_big_8bitalpha.tga";

namespace {

YGameObjects* Engine() { return YGameObjects::Existing(); }

// Reads a config key as an integer. A missing engine, config or key gives 0, and so does text atoi
// cannot read.
int Setting(const char* key)
{
    YGameObjects* engine = Engine();
    YString value;
    if (!engine || !engine->m_configData || !engine->m_configData->Get(YString(key), value, 0)) return 0;
    return atoi(value);
}

// Stores the value as decimal text. It does nothing without an engine or config data.
void SetSetting(const char* key, int value)
{
    YGameObjects* engine = Engine();
    if (!engine || !engine->m_configData) return;
    YString text;
    text.Format("%d", value);
    engine->m_configData->Set(YString(key), text, 0);
}

// A radio pair: the first checked for 1, the second for 0.
struct RadioPair {
    int on, off;
    const char* key;
};
const RadioPair kPairs[] = {{100, 101, "gfx_texturequality"}, {102, 103, "gfx_shadowquality"}, {108, 109, "sys_ui"}};
struct CheckBox {
    int id;
    const char* key;
};
const CheckBox kChecks[] = {{104, "gfx_fullscreen"}, {105, "gfx_shadowtree"}};
const int kSensitivity = 110;
const char* const kSensitivityKey = "inp_msensitivity";

}  // namespace

// Returns null without an engine, manager or app factory. The font is created once and kept in the
// factory. Its image is loaded only while it has neither a glyph surface nor an image path.
YFont* YLayoutOptions::SharedFont()
{
    YGameObjects* engine = Engine();
    YInterfaceMgr* manager = engine ? engine->m_interfaceMgr : nullptr;
    auto* factory = manager ? dynamic_cast<YAppInterfaceFactory*>(manager->GetFactory()) : nullptr;
    if (!factory) return nullptr;
    if (!factory->m_pOptionsFont) factory->m_pOptionsFont = new YFont;
    YFont* font = factory->m_pOptionsFont;
    if (!font->GetGlyphSurface() && font->GetImagePath().IsEmpty()) font->LoadFontImage(kFontImage, engine->m_graphics);
    return font;
}

void YLayoutOptions::OnOpen()
{
    // The detail presets store 2 for their finest quality: any value but 0
    // is the first button's.
    for (const RadioPair& pair : kPairs)
        if (YButton* button = dynamic_cast<YButton*>(FindChildById(Setting(pair.key) ? pair.on : pair.off)))
            button->SetCheck(true);
    // Boxes are only ever checked here. A zero setting leaves the box as the layout made it.
    for (const CheckBox& check : kChecks)
        if (Setting(check.key) != 0)
            if (YButton* button = dynamic_cast<YButton*>(FindChildById(check.id))) button->SetCheck(true);
    if (YSlider* slider = dynamic_cast<YSlider*>(FindChildById(kSensitivity))) {
        slider->SetMin(1);
        slider->SetMax(255);
        // The range is 1 to 255, so a missing key sets a value of 0, under the minimum.
        slider->SetValue(Setting(kSensitivityKey));
    }
}

// Only the first button of each pair is read. Unchecked writes 0; checked keeps a stored value
// above 1, so 2 stays 2 while 0 or 1 becomes 1. The check boxes write 1 or 0 and the slider writes
// its position, and kRebuildCommand runs after every key is written.
void YLayoutOptions::ApplyOptions()
{
    // A first button left checked keeps a finer value than 1.
    for (const RadioPair& pair : kPairs)
        if (YButton* button = dynamic_cast<YButton*>(FindChildById(pair.on)))
            SetSetting(pair.key, !button->IsChecked() ? 0 : Setting(pair.key) > 1 ? Setting(pair.key) : 1);
    for (const CheckBox& check : kChecks)
        if (YButton* button = dynamic_cast<YButton*>(FindChildById(check.id)))
            SetSetting(check.key, button->IsChecked() ? 1 : 0);
    if (YSlider* slider = dynamic_cast<YSlider*>(FindChildById(kSensitivity)))
        SetSetting(kSensitivityKey, slider->GetPos());
    ExecuteCommand(kRebuildCommand);
}

// The base class handles the notification first; after that only clicks act here.
void YLayoutOptions::OnNotify(int id, int code)
{
    YLayout::OnNotify(id, code);
    if (code != kNotifyClicked) return;
    if (id == 106) {
        ApplyOptions();
        ExecuteCommand(kMainCommand);
    } else if (id == 107) {
        ApplyOptions();
    }
}

// The layout draws first and its result is returned. The font is swapped in just for the text and
// swapped back, so the DC keeps its own font.
int YLayoutOptions::Draw(YDC* dc)
{
    const int result = YAppLayout::Draw(dc);
    YFont* font = SharedFont();
    if (dc && font) {
        YFont* old = dc->SwapFont(font);
        dc->TextOut(15, 10, "HELLO", 5);
        dc->SwapFont(old);
    }
    YGameObjects* engine = Engine();
    YCommandInterpreter* interpreter = engine ? engine->m_interpreter : nullptr;
    // Escape is the page's own only where it has a Back to press.
    if (interpreter && interpreter->m_escapeRequest && FindChildById(kBackId)) {
        // Clearing the request before the synthetic click means one Escape presses Back once, not
        // on every frame.
        interpreter->m_escapeRequest = false;
        OnNotify(kBackId, kNotifyClicked);
    }
    return result;
}
