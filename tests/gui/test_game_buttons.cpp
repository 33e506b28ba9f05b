// The setup screen's buttons: the font button placed from the centre of the
// surface it is drawn on, at least its minimum size, pulsing under the mouse;
// the image button with two image sets.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LayoutItemFixture.h"
#include "graphics2d/YDIB.h"
#include "gui/YMIButton.h"
#include "gui/YWinFontButton.h"

namespace {

// Draws onto a surface it does not touch and records brushes and colours.
class ColourDC : public YDC {
public:
    explicit ColourDC(YDXSurface* surface) : m_target(surface) {}
    YDXSurface* GetSurface() override { return m_target; }
    void FillRect(const RECT* rect, CBrush* brush, COLORREF, COLORREF) override
    {
        LOGBRUSH lb = {};
        GetObjectA(brush->m_hObject, sizeof lb, &lb);
        m_fills.push_back({*rect, lb.lbColor});
    }
    void TextOut(int x, int y, const CString& text, int) override
    {
        m_texts.push_back({RECT{x, y, x, y}, m_textColor});
        m_last = (const char*)text;
    }
    struct Fill {
        RECT rect;
        COLORREF colour;
    };
    YDXSurface* m_target;
    std::vector<Fill> m_fills, m_texts;
    std::string m_last;
};

class GameButtons : public ItemPixelTest {};

TEST_F(GameButtons, FontButtonKeepsItsPlaceFromTheCentre)
{
    ManualClock clock(1000);
    std::unique_ptr<YDXSurface> big = Target(640, 480), small = Target(320, 240);
    YWinFontButton button(84, "arial", 0, 0);
    button.SetTextAt("      windowed", -215, 90);
    ColourDC onBig(big.get()), onSmall(small.get());
    // The first frame learns the surface's centre and draws nothing.
    EXPECT_EQ(0, button.Draw(&onBig));
    EXPECT_TRUE(onBig.m_texts.empty());
    EXPECT_EQ(320 - 215, button.Rect().left);
    EXPECT_EQ(240 + 90, button.Rect().top);
    const int width = button.Rect().right - button.Rect().left;
    EXPECT_GT(width, 30);
    EXPECT_EQ(1, button.Draw(&onBig));
    ASSERT_EQ(1u, onBig.m_texts.size());
    EXPECT_EQ(105, onBig.m_texts[0].rect.left);
    EXPECT_EQ(RGB(255, 255, 255), onBig.m_texts[0].colour) << "white away from the mouse";
    // A smaller surface moves it on the next frame, keeping the offset.
    button.Draw(&onSmall);
    EXPECT_EQ(160 - 215, button.Rect().left) << "left of the centre by the offset";
    EXPECT_EQ(120 + 90, button.Rect().top);
    EXPECT_EQ(width, button.Rect().right - button.Rect().left);
}

TEST_F(GameButtons, FontButtonHasAtLeastItsMinimumSize)
{
    const struct {
        const char* text;
        int minWidth, minHeight;
        bool widthIsMinimum;
    } cases[] = {{"a", 80, 13, true}, {"a much longer caption than eighty pixels", 80, 13, false}, {"", 290, 18, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        YWinFontButton button(80, "arial", c.minWidth, c.minHeight);
        button.SetTextAt(c.text, 10, 20);
        const int w = button.Rect().right - button.Rect().left, h = button.Rect().bottom - button.Rect().top;
        if (c.widthIsMinimum) EXPECT_EQ(c.minWidth, w);
        else EXPECT_GT(w, c.minWidth);
        EXPECT_GE(h, c.minHeight);
    }
    YWinFontButton later(80, "arial", 0, 0);
    later.SetMinSize(100, 30);
    later.SetName("x");
    EXPECT_EQ(100, later.Rect().right - later.Rect().left);
    EXPECT_EQ(30, later.Rect().bottom - later.Rect().top);
}

TEST_F(GameButtons, FontButtonPulsesBlueUnderTheMouse)
{
    ManualClock clock(5000);
    std::unique_ptr<YDXSurface> surface = Target(640, 480);
    YWinFontButton button(80, "arial", 80, 13);
    button.SetTextAt("F", 0, 0);
    ColourDC dc(surface.get());
    button.Draw(&dc);  // learns the centre
    button.SetHover();
    *button.GetPulseFlag() = 1;
    std::vector<int> blues;
    for (int step = 0; step < 24; ++step) {
        clock.Set(5000 + 100 * static_cast<DWORD>(step));
        button.Draw(&dc);
        ASSERT_FALSE(dc.m_fills.empty());
        const COLORREF c = dc.m_fills.back().colour;
        EXPECT_EQ(0, GetRValue(c));
        EXPECT_EQ(0, GetGValue(c));
        blues.push_back(GetBValue(c));
    }
    // One level each 100 ms: up to 80 + 40, down to 80, up again.
    EXPECT_EQ(84, blues[0]);
    EXPECT_EQ(120, *std::max_element(blues.begin(), blues.end()));
    EXPECT_EQ(80, *std::min_element(blues.begin(), blues.end()));
    EXPECT_EQ(120, blues[9]);
    EXPECT_EQ(80, blues[19]);
    RECT grown = button.Rect();
    InflateRect(&grown, 1, 1);
    EXPECT_TRUE(EqualRect(&grown, &dc.m_fills.back().rect));
    EXPECT_EQ(RGB(255, 255, 0), dc.m_texts.back().colour) << "yellow under the mouse";
    // Without the pulse nothing is filled.
    *button.GetPulseFlag() = 0;
    dc.m_fills.clear();
    button.Draw(&dc);
    EXPECT_TRUE(dc.m_fills.empty());
}

// Hands out a named picture for each name and counts the look-ups.
class DIBLayout : public ItemLayout {
public:
    YDIB* GetDIB(const char* name, bool* created) override
    {
        if (created) *created = false;
        m_names.push_back(name);
        std::unique_ptr<YDIB>& dib = m_dibs[name];
        if (!dib) dib.reset(new YDIB);
        return dib.get();
    }
    std::vector<std::string> m_names;
    std::map<std::string, std::unique_ptr<YDIB>> m_dibs;
};

TEST(MultiImageButton, ImageSetsLoadThroughTheLayout)
{
    YMIButton button(211, 39);
    EXPECT_EQ(211, button.Rect().left);
    EXPECT_EQ(49, button.Rect().bottom);
    EXPECT_TRUE(button.GetStyle() & YButton::kRadioStyle);
    EXPECT_EQ(YMIButton::kRadioGroup, button.GetGroup());
    button.SetImageSet(0, "a_off", "a_on", "a_on", "a_off");
    button.SetImageSet(1, "b_off", "b_on", "b_hover", "b_dis");
    button.SetImageSet(2, "x", "x", "x", "x");
    for (int set = 0; set < 2; ++set)
        for (int i = 0; i < 4; ++i) EXPECT_NE("x", std::string((const char*)button.GetImageName(set, i)));

    DIBLayout layout;
    button.UseImageSet(1, &layout);
    EXPECT_EQ(1, button.GetImageSet());
    EXPECT_EQ((std::vector<std::string>{"b_off", "b_on", "b_hover", "b_dis"}), layout.m_names);
    ASSERT_EQ(4, button.GetResourceCount());
    EXPECT_EQ(layout.m_dibs["b_hover"].get(), button.GetResourceAt(2));

    // The pictures have lost their surfaces: the current set loads again.
    layout.m_names.clear();
    button.UseImageSet(-1, &layout);
    EXPECT_EQ(4u, layout.m_names.size());
    EXPECT_EQ("b_off", layout.m_names[0]);
    // Out of range: nothing.
    layout.m_names.clear();
    button.UseImageSet(2, &layout);
    button.UseImageSet(-2, &layout);
    EXPECT_TRUE(layout.m_names.empty());
    EXPECT_EQ(1, button.GetImageSet());
}

}  // namespace
