// GDI on surfaces: fills, frames, rectangles, lines, raster mixes, text in
// the built-in face and in FreeType fonts, DIB transfers and object lifetimes.
#include "platform/DirectDrawPixelFormat.h"
#include "platform/GdiObject.h"
#include "platform/ddraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {
class GdiTest : public ::testing::Test {
protected:
    // RCV_FORCE is cleared so the screen depth is not forced by the environment. The live GDI
    // object count is recorded before anything is created, so TearDown can check that each test
    // frees what it makes.
    void SetUp() override
    {
        unsetenv("RCV_FORCE");
        gdiBaseline = platform::GdiLiveObjects();
        void* created = nullptr;
        ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, &created, IID_IDirectDraw7, nullptr));
        dd = static_cast<IDirectDraw7*>(created);
        ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL));
        Open(32, 16, 32, 0xFF0000, 0x00FF00, 0x0000FF);
    }
    void TearDown() override
    {
        Close();
        dd->Release();
        // Any brush, pen, font, bitmap or DC that a test creates and does not delete leaves the
        // count above the baseline and fails the test here.
        EXPECT_EQ(gdiBaseline, platform::GdiLiveObjects());
    }
    // Replaces the current surface with a system-memory surface of the given size, depth and
    // channel masks, then takes its DC at once so drawing can start.
    void Open(int w, int h, int bits, DWORD r, DWORD g, DWORD b)
    {
        Close();
        width = w;
        height = h;
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = w;
        desc.dwHeight = h;
        desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
        desc.ddpfPixelFormat.dwRGBBitCount = bits;
        desc.ddpfPixelFormat.dwRBitMask = r;
        desc.ddpfPixelFormat.dwGBitMask = g;
        desc.ddpfPixelFormat.dwBBitMask = b;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        ASSERT_EQ(DD_OK, dd->CreateSurface(&desc, &surface, nullptr));
        ASSERT_EQ(DD_OK, surface->GetDC(&dc));
    }
    void Close()
    {
        // The DC is handed back before the surface that owns it is released.
        if (dc) surface->ReleaseDC(dc);
        if (surface) surface->Release();
        dc = nullptr;
        surface = nullptr;
    }
    // Raw pixel values, read after handing the DC back; the new DC gets the old one's state.
    std::vector<uint32_t> Pixels()
    {
        // The surface is locked only after its DC is released. The selected objects and the
        // colour, mode and ROP settings are saved first so they can be put back on the new DC.
        HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH), pen = GetCurrentObject(dc, OBJ_PEN),
                font = GetCurrentObject(dc, OBJ_FONT);
        COLORREF text = GetTextColor(dc), back = GetBkColor(dc);
        int mode = GetBkMode(dc), rop = GetROP2(dc);
        EXPECT_EQ(DD_OK, surface->ReleaseDC(dc));
        dc = nullptr;
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        EXPECT_EQ(DD_OK, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
        // Pixels are read raw in the surface's own layout, so a 5-6-5 surface yields 16-bit values
        // and not RGB. Rows step by lPitch, which may be wider than width times f.Bytes().
        platform::DirectDrawPixelFormat f(desc.ddpfPixelFormat);
        std::vector<uint32_t> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.push_back(f.Read(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * f.Bytes()));
        surface->Unlock(nullptr);
        EXPECT_EQ(DD_OK, surface->GetDC(&dc));
        SelectObject(dc, brush);
        SelectObject(dc, pen);
        SelectObject(dc, font);
        SetTextColor(dc, text);
        SetBkColor(dc, back);
        SetBkMode(dc, mode);
        SetROP2(dc, rop);
        return out;
    }
    // The set of pixels equal to value, as "x,y" strings.
    std::set<std::string> Where(const std::vector<uint32_t>& pixels, uint32_t value)
    {
        std::set<std::string> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixels[y * width + x] == value) out.insert(std::to_string(x) + "," + std::to_string(y));
        return out;
    }
    // The box is half-open like RECT: Box(2, 3, 6, 7) holds 4 x 4 = 16 pixels.
    std::set<std::string> Box(int left, int top, int right, int bottom)
    {
        std::set<std::string> out;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) out.insert(std::to_string(x) + "," + std::to_string(y));
        return out;
    }
    // Creates and deletes its own brush, so clearing never changes the live object count.
    void Clear(COLORREF colour)
    {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all = {0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }

    int gdiBaseline = 0;
    IDirectDraw7* dd = nullptr;
    IDirectDrawSurface7* surface = nullptr;
    HDC dc = nullptr;
    int width = 0, height = 0;
};

TEST_F(GdiTest, FillAndFrameCoverTheRectangleWithoutItsRightAndBottomEdges)
{
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom are excluded, so the fill covers x 2..5 and y 3..6.
    RECT r = {2, 3, 6, 7};
    EXPECT_EQ(1, FillRect(dc, &r, red));
    EXPECT_EQ(Box(2, 3, 6, 7), Where(Pixels(), 0xFF0000));
    Clear(0);
    // The frame is the one-pixel border of the same 4 x 4 box. Removing its 2 x 2 inside, Box(3,
    // 4, 5, 6), leaves 12 pixels.
    EXPECT_EQ(1, FrameRect(dc, &r, red));
    std::set<std::string> frame = Box(2, 3, 6, 7);
    for (const std::string& p : Box(3, 4, 5, 6)) frame.erase(p);
    EXPECT_EQ(frame, Where(Pixels(), 0xFF0000));
    // The handle value 6 is not a brush, so FillRect returns 0.
    EXPECT_EQ(0, FillRect(dc, &r, reinterpret_cast<HBRUSH>(intptr_t(6))));  // not a brush
    DeleteObject(red);
}

TEST_F(GdiTest, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    // A pen that is still selected cannot be deleted. The pen stays usable and draws the outline
    // below.
    EXPECT_FALSE(DeleteObject(pen));  // still selected
    // With a one-pixel pen, the outline runs around the whole 4 x 3 box from (1,1) to (4,3). The
    // brush fills only the two pixels inside it.
    ASSERT_TRUE(Rectangle(dc, 1, 1, 5, 4));
    std::vector<uint32_t> pixels = Pixels();
    EXPECT_EQ(Box(2, 2, 4, 3), Where(pixels, 0x00FF00));
    std::set<std::string> outline = Box(1, 1, 5, 4);
    for (const std::string& p : Box(2, 2, 4, 3)) outline.erase(p);
    EXPECT_EQ(outline, Where(pixels, 0x0000FF));
    // With the null pen the filled area loses its last row and column.
    Clear(0);
    // With NULL_PEN the fill covers (1,1) to (3,2), which is Box(1, 1, 4, 3).
    SelectObject(dc, GetStockObject(NULL_PEN));
    ASSERT_TRUE(Rectangle(dc, 1, 1, 5, 4));
    EXPECT_EQ(Box(1, 1, 4, 3), Where(Pixels(), 0x00FF00));
    // The original objects are put back first so that both DeleteObject calls below succeed.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(GdiTest, MergePenModeOrsTheBrushIntoEachPixel)
{
    // The same merge is checked in the 32-bit layout and in a 16-bit 5-6-5 layout.
    for (int bits : {32, 16}) {
        if (bits == 16) Open(8, 4, 16, 0xF800, 0x07E0, 0x001F);
        else Open(8, 4, 32, 0xFF0000, 0x00FF00, 0x0000FF);
        Clear(RGB(0x80, 0x00, 0x40));
        // COLORREF is 0x00BBGGRR, so this brush is red 0x7F, green 0x7F and blue 0x3F.
        HBRUSH brush = CreateSolidBrush(0x003F7F7F);
        HGDIOBJ old = SelectObject(dc, brush);
        SelectObject(dc, GetStockObject(NULL_PEN));
        // SetROP2 returns the previous mode, and a fresh DC starts in R2_COPYPEN.
        EXPECT_EQ(R2_COPYPEN, SetROP2(dc, R2_MERGEPEN));
        Rectangle(dc, 0, 0, 3, 3);  // fills (0,0)-(2,2)
        std::vector<uint32_t> pixels = Pixels();
        // Red 0x80 | 0x7F, green 0x00 | 0x7F, blue 0x40 | 0x3F, in each layout.
        uint32_t merged = bits == 32 ? 0xFF7F7Fu : ((0x10u | 0x0Fu) << 11) | (0x1Fu << 5) | (0x08u | 0x07u);
        uint32_t untouched = bits == 32 ? 0x800040u : (0x10u << 11) | 0x08u;
        EXPECT_EQ(merged, pixels[0]);
        EXPECT_EQ(merged, pixels[1 * 8 + 1]);
        // Index 2 is (2,0), just past the columns the null-pen fill covers.
        EXPECT_EQ(untouched, pixels[2]);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
}

TEST_F(GdiTest, InvertRectFlipsEveryColourBit)
{
    // Every channel is XORed with 0xFF: 0x12 becomes 0xED, 0x34 becomes 0xCB and 0x56 becomes
    // 0xA9. The rectangle covers only (0,0) and (1,0), so pixel 2 keeps its colour.
    Clear(RGB(0x12, 0x34, 0x56));
    RECT r = {0, 0, 2, 1};
    ASSERT_TRUE(InvertRect(dc, &r));
    std::vector<uint32_t> pixels = Pixels();
    EXPECT_EQ(0xEDCBA9u, pixels[0]);
    EXPECT_EQ(0xEDCBA9u, pixels[1]);
    EXPECT_EQ(0x123456u, pixels[2]);
}

TEST_F(GdiTest, LinesLeaveOutTheirEndPoint)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    // The first segment lights x 1..4 on row 1. The second lights (5,1) to (5,3), and its end
    // point (5,4) stays dark.
    MoveToEx(dc, 1, 1, nullptr);
    LineTo(dc, 5, 1);
    LineTo(dc, 5, 4);
    POINT at;
    // MoveToEx hands back the previous position, which is the last LineTo end (5,4).
    MoveToEx(dc, 0, 0, &at);
    EXPECT_EQ(5, at.x);
    EXPECT_EQ(4, at.y);
    std::set<std::string> expected = Box(1, 1, 5, 2);
    for (const std::string& p : Box(5, 1, 6, 4)) expected.insert(p);
    EXPECT_EQ(expected, Where(Pixels(), 0xFFFFFF));
    Clear(0);
    MoveToEx(dc, 0, 0, nullptr);
    // The diagonal lights (0,0), (1,1) and (2,2), leaving out (3,3).
    LineTo(dc, 3, 3);
    EXPECT_EQ((std::set<std::string>{"0,0", "1,1", "2,2"}), Where(Pixels(), 0xFFFFFF));
    SelectObject(dc, old);
    DeleteObject(pen);
}

TEST_F(GdiTest, LinesFromFarOffDrawOnlyWhereTheyCrossThePixels)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    // Each case pairs end points far outside the 32 x 16 surface with the pixels the line crosses
    // on it. The current position afterwards must be the unclipped end point.
    struct Case {
        int x0, y0, x1, y1;
        std::set<std::string> lit;
    } cases[] = {
        // Along row 2 from beyond either side of the 32-bit range.
        {-2147483647 - 1, 2, 2147483647, 2, Box(0, 2, 32, 3)},
        {2147483647, 2, -2147483647 - 1, 2, Box(0, 2, 32, 3)},
        // The far end past the pixels, the near end drawn.
        {3, 1, 3, 2000000000, Box(3, 1, 4, 16)},
        // Diagonal through the corner: the same pixels as a short diagonal.
        {-1000000000, -1000000000, 1000000000, 1000000000, {}},
        // Nowhere near.
        {-2000000000, 5, -1000000000, 5000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0));
        Clear(0);
        MoveToEx(dc, c.x0, c.y0, nullptr);
        ASSERT_TRUE(LineTo(dc, c.x1, c.y1));
        POINT at;
        MoveToEx(dc, 0, 0, &at);
        EXPECT_EQ(c.x1, at.x);
        EXPECT_EQ(c.y1, at.y);
        std::set<std::string> lit = Where(Pixels(), 0xFFFFFF);
        // The corner-to-corner diagonal case leaves its set empty. Its expected pixels are (i,i)
        // for i 0..15, because the surface is only 16 rows tall.
        if (c.x0 == -1000000000) {
            std::set<std::string> diagonal;
            for (int i = 0; i < 16; ++i) diagonal.insert(std::to_string(i) + "," + std::to_string(i));
            EXPECT_EQ(diagonal, lit);
        } else {
            EXPECT_EQ(c.lit, lit);
        }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

TEST_F(GdiTest, BuiltInFaceDrawsFiveBySevenGlyphsOnItsBaseline)
{
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    // The glyph is drawn with its cell's top-left at (3,1). TRANSPARENT mode changes only ink
    // pixels.
    ASSERT_TRUE(TextOutA(dc, 3, 1, "H", 1));
    // Ascent 9: the glyph's top row is 2 below y, its baseline row 8 below.
    std::set<std::string> h;
    // The bars sit in columns 3 and 7 on rows 3..9. The crossbar spans x 4..6 on row 6. That is 14
    // + 3 = 17 ink pixels.
    for (int row = 0; row < 7; ++row) {
        h.insert(std::to_string(3) + "," + std::to_string(3 + row));
        h.insert(std::to_string(7) + "," + std::to_string(3 + row));
    }
    for (int x = 4; x < 7; ++x) h.insert(std::to_string(x) + "," + std::to_string(6));
    EXPECT_EQ(h, Where(Pixels(), 0xFFFFFF));
    // Opaque mode fills the whole 6 x 12 cell behind the ink.
    Clear(0);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 255));
    TextOutA(dc, 0, 0, "H", 1);
    std::vector<uint32_t> pixels = Pixels();
    // The 6 x 12 cell has 72 pixels, minus 17 of ink, which leaves 55 background pixels.
    EXPECT_EQ(6u * 12u - 17u, Where(pixels, 0x0000FF).size());
    // Pixel (6,0) lies just right of the 6-pixel cell and stays black.
    EXPECT_EQ(0u, pixels[6]);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Hello", 5, &size));
    // Five 6-pixel cells make 30, and the height is one 12-pixel cell.
    EXPECT_EQ(30, size.cx);
    EXPECT_EQ(12, size.cy);
}

TEST_F(GdiTest, DrawTextPlacesLinesByItsFlags)
{
    Open(40, 20, 32, 0xFF0000, 0x00FF00, 0x0000FF);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    struct Case {
        UINT format;
        int left, top;  // where the 12-pixel wide text box "II" starts
    } cases[] = {
        {DT_LEFT, 0, 0},
        {DT_CENTER, 14, 0},
        {DT_RIGHT, 28, 0},
        {DT_SINGLELINE | DT_VCENTER | DT_CENTER, 14, 4},
        {DT_SINGLELINE | DT_BOTTOM, 0, 8},
        {DT_VCENTER, 0, 0},  // VCENTER works only on a single line
    };
    // On a 40 x 20 rectangle with the 12 x 12 box, centring gives (40 - 12) / 2 = 14, right
    // alignment gives 28, vertical centring gives (20 - 12) / 2 = 4 and bottom gives 8.
    for (const Case& c : cases) {
        Clear(0);
        RECT r = {0, 0, 40, 20};
        DrawTextA(dc, "II", -1, &r, c.format);
        // "I" is a 3-pixel bar on its top row (x + 1 .. x + 3), two below the cell top.
        std::vector<uint32_t> pixels = Pixels();
        // The bar of the first "I" is lit at left + 1 and the cell edge at left is dark. The
        // second cell starts at left + 6, so its bar is at left + 7.
        EXPECT_EQ(0xFFFFFFu, pixels[(c.top + 2) * 40 + c.left + 1]) << c.format;
        EXPECT_EQ(0u, pixels[(c.top + 2) * 40 + c.left]) << c.format;
        EXPECT_EQ(0xFFFFFFu, pixels[(c.top + 2) * 40 + c.left + 7]) << c.format;
    }
}

TEST_F(GdiTest, DrawTextCalculatesWrappedLinesAndPrefixes)
{
    RECT r = {0, 0, 30, 0};
    // Five 6-pixel characters fit in 30, so "cc" wraps. The call returns the height of two
    // 12-pixel lines, which is 24.
    EXPECT_EQ(24, DrawTextA(dc, "aa bb cc", -1, &r, DT_CALCRECT | DT_WORDBREAK));
    EXPECT_EQ(30, r.right);  // "aa bb" is exactly 30 pixels
    EXPECT_EQ(24, r.bottom);
    RECT one = {0, 0, 100, 0};
    // The widest line, "bbb", is 18 pixels, and the two lines make 24.
    DrawTextA(dc, "a\nbbb", -1, &one, DT_CALCRECT);
    EXPECT_EQ(18, one.right);
    EXPECT_EQ(24, one.bottom);
    RECT prefix = {0, 0, 100, 0};
    // "&&" draws one "&" and the single "&" before A is hidden, which leaves two characters, or 12
    // pixels.
    DrawTextA(dc, "&&&A", -1, &prefix, DT_CALCRECT);
    EXPECT_EQ(12, prefix.right);  // "&A"
    RECT raw = {0, 0, 100, 0};
    DrawTextA(dc, "&&&A", -1, &raw, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(24, raw.right);
    // Text is clipped to the rectangle unless DT_NOCLIP.
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    RECT narrow = {0, 0, 3, 12};
    // At x = 0 the left bar is column 0 on rows 2..8, and the right bar in column 4 falls outside
    // the 3-pixel rectangle.
    DrawTextA(dc, "H", 1, &narrow, 0);
    std::set<std::string> clipped = Box(0, 2, 1, 9);
    clipped.insert("1,5");
    clipped.insert("2,5");  // the crossbar up to the rectangle's edge
    EXPECT_EQ(clipped, Where(Pixels(), 0xFFFFFF));
}

TEST_F(GdiTest, FontsResolveToDebianFacesAndDrawWithoutGreys)
{
    // Face names match regardless of case. Only a substring of the returned file path is checked.
    EXPECT_NE(std::string::npos, std::string(platform::GdiFontFile("Arial", FW_NORMAL, false)).find("LiberationSans-Regular"));
    EXPECT_NE(std::string::npos, std::string(platform::GdiFontFile("ARIAL", FW_BOLD, false)).find("LiberationSans-Bold"));
    EXPECT_NE(std::string::npos, std::string(platform::GdiFontFile("arial black", FW_NORMAL, false)).find("Bold"));
    EXPECT_NE(std::string::npos, std::string(platform::GdiFontFile("Times New Roman", FW_NORMAL, false)).find("DejaVuSans.ttf"));

    Open(200, 40, 32, 0xFF0000, 0x00FF00, 0x0000FF);
    // 12 points at 96 dots per inch: a 16-pixel character height.
    HFONT font = CreateFontA(-MulDiv(12, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    ASSERT_NE(nullptr, font);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(16, tm.tmHeight - tm.tmInternalLeading);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    SIZE one, three;
    GetTextExtentPoint32A(dc, "W", 1, &one);
    GetTextExtentPoint32A(dc, "WWW", 3, &three);
    // Three W's measure exactly three times one W.
    EXPECT_EQ(3 * one.cx, three.cx);
    EXPECT_EQ(tm.tmHeight, one.cy);
    SetTextColor(dc, RGB(255, 255, 0));
    SetBkColor(dc, RGB(0, 0, 128));
    SetBkMode(dc, OPAQUE);
    TextOutA(dc, 0, 0, "Volaro", 6);
    std::vector<uint32_t> pixels = Pixels();
    size_t ink = Where(pixels, 0xFFFF00).size(), back = Where(pixels, 0x000080).size();
    SIZE box;
    GetTextExtentPoint32A(dc, "Volaro", 6, &box);
    EXPECT_GT(ink, 50u);
    // Every pixel of the text box is ink or background: no blended edges.
    EXPECT_EQ(static_cast<size_t>(box.cx * box.cy), ink + back);
    SelectObject(dc, old);
    DeleteObject(font);
}

// Fonts created alike draw with one face, which outlives each of them; the
// widest advance comes from the glyphs themselves.
TEST_F(GdiTest, FontsCreatedAlikeShareAFaceThatOutlivesThem)
{
    Open(200, 40, 32, 0xFF0000, 0x00FF00, 0x0000FF);
    auto make = [](int height, int weight) {
        return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    };
    auto face = [](HFONT font) {
        // FromHandle maps the handle to its object, and Face returns the face it draws with. The
        // pointer is only compared and never dereferenced after its font is deleted.
        return static_cast<platform::GdiFont*>(platform::GdiObject::FromHandle(font))->Face();
    };
    struct Drawn {
        TEXTMETRICA tm;
        SIZE box;
        std::vector<uint32_t> pixels;
    };
    // Clears the surface, selects the font, measures and renders "Volaro", then reselects the old
    // font so the font can be deleted later.
    auto draw = [&](HFONT font) {
        Drawn out;
        Clear(RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(dc, font);
        GetTextMetricsA(dc, &out.tm);
        GetTextExtentPoint32A(dc, "Volaro", 6, &out.box);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 0, 0, "Volaro", 6);
        out.pixels = Pixels();
        SelectObject(dc, old);
        return out;
    };
    HFONT first = make(-16, FW_NORMAL);
    ASSERT_NE(nullptr, first);
    const Drawn before = draw(first);
    int widest = 0;
    HGDIOBJ old = SelectObject(dc, first);
    // Measures each printable ASCII character from 32 to 126 by itself, keeping the largest
    // advance.
    for (char c = 32; c < 127; ++c) {
        SIZE one;
        GetTextExtentPoint32A(dc, &c, 1, &one);
        widest = std::max(widest, static_cast<int>(one.cx));
    }
    SelectObject(dc, old);
    EXPECT_EQ(widest, before.tm.tmMaxCharWidth);
    EXPECT_GE(before.tm.tmMaxCharWidth, before.tm.tmAveCharWidth);
    platform::GdiFontFace* shared = face(first);
    DeleteObject(first);

    HFONT again = make(-16, FW_NORMAL), taller = make(-24, FW_NORMAL), bold = make(-16, FW_BOLD);
    // A font created alike after the first was deleted gets the same face pointer. A different
    // height or weight gets a different face.
    EXPECT_EQ(shared, face(again));
    EXPECT_NE(shared, face(taller));
    EXPECT_NE(shared, face(bold));
    const Drawn after = draw(again);
    EXPECT_EQ(before.box.cx, after.box.cx);
    EXPECT_EQ(before.tm.tmMaxCharWidth, after.tm.tmMaxCharWidth);
    // The font created alike renders pixel for pixel the same as the first.
    EXPECT_EQ(before.pixels, after.pixels);
    EXPECT_GT(draw(taller).box.cy, after.box.cy);
    EXPECT_GT(draw(bold).box.cx, after.box.cx);
    for (HFONT font : {again, taller, bold}) DeleteObject(font);
}

TEST_F(GdiTest, BitBltAppliesItsRasterOperation)
{
    HDC memory = CreateCompatibleDC(dc);
    // The bitmap is compatible with the 32-bit surface DC and is two pixels wide.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 1);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetPixel(memory, 0, 0, RGB(0xF0, 0x0F, 0xFF));
    SetPixel(memory, 1, 0, RGB(0x01, 0x02, 0x03));
    // In the 0xRRGGBB layout the destination is 0x0F0F00.
    Clear(RGB(0x0F, 0x0F, 0x00));
    ASSERT_TRUE(BitBlt(dc, 0, 0, 2, 1, memory, 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(dc, 0, 1, 2, 1, memory, 0, 0, SRCINVERT));
    ASSERT_TRUE(BitBlt(dc, 0, 2, 2, 1, memory, 0, 0, SRCAND));
    std::vector<uint32_t> p = Pixels();
    EXPECT_EQ(0xF00FFFu, p[0]);
    EXPECT_EQ(0x010203u, p[1]);
    EXPECT_EQ(0xFF00FFu, p[width]);           // 0xF00FFF ^ 0x0F0F00
    EXPECT_EQ(0x000F00u, p[2 * width]);       // 0xF00FFF & 0x0F0F00
    // Pixel (2,2) lies outside the two-pixel-wide copy.
    EXPECT_EQ(0x0F0F00u, p[2 * width + 2]);   // outside the copy
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(GdiTest, StretchDIBitsReadsBottomUpAndTopDownRows)
{
    // 2 x 2, 24 bits: rows of 6 bytes padded to 8. Bottom-up: the first row in memory is the bottom one.
    const uint8_t bits[16] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0,    // bottom: red, green
                              0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0};  // top: blue, white
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // Each pixel is stored as blue, green, red, and each 6-byte row is padded to 8. The call
    // returns the number of scan lines, which is 2.
    EXPECT_EQ(2, StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY));
    // A negative height marks the DIB as top-down, so the first row in memory is now the top one.
    info.bmiHeader.biHeight = -2;
    StretchDIBits(dc, 4, 0, 2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    // Doubled in both directions from the top-down picture.
    StretchDIBits(dc, 8, 0, 4, 4, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    std::vector<uint32_t> p = Pixels();
    // Bottom-up at x = 0: row 0 is blue then white and row 1 is red then green. Top-down at x = 4
    // puts red at (4,0) and blue at (4,1).
    EXPECT_EQ(0x0000FFu, p[0]);
    EXPECT_EQ(0xFFFFFFu, p[1]);
    EXPECT_EQ(0xFF0000u, p[width]);
    EXPECT_EQ(0x00FF00u, p[width + 1]);
    EXPECT_EQ(0xFF0000u, p[4]);
    EXPECT_EQ(0x0000FFu, p[width + 4]);
    // The 4 x 4 stretch at x = 8 turns each source pixel into a 2 x 2 block: red at (9,1), green
    // at (10,1), blue at (8,2) and white at (11,3).
    EXPECT_EQ(0xFF0000u, p[width + 9]);
    EXPECT_EQ(0x00FF00u, p[1 * width + 10]);
    EXPECT_EQ(0x0000FFu, p[2 * width + 8]);
    EXPECT_EQ(0xFFFFFFu, p[3 * width + 11]);

    // An 8-bit DIB takes its colours from the colour table.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } indexed;
    memset(&indexed, 0, sizeof indexed);
    indexed.header = info.bmiHeader;
    indexed.header.biBitCount = 8;
    indexed.header.biHeight = 1;
    // RGBQUAD order is blue, green, red, reserved, so index 7 becomes 0x102030 in the surface's
    // 0xRRGGBB layout.
    indexed.colours[7] = {0x30, 0x20, 0x10, 0};
    // The 1-pixel row of index 7 is padded to 4 bytes.
    const uint8_t row[4] = {7, 0, 0, 0};
    StretchDIBits(dc, 0, 5, 1, 1, 0, 0, 1, 1, row, reinterpret_cast<BITMAPINFO*>(&indexed), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(0x102030u, Pixels()[5 * width]);
}

TEST_F(GdiTest, GetDIBitsDescribesAndReadsBitmapsBottomUp)
{
    // The surface is 16-bit 5-6-5, so the compatible bitmap below is 16-bit too.
    Open(4, 4, 16, 0xF800, 0x07E0, 0x001F);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 2);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetPixel(memory, 0, 0, RGB(255, 0, 0));
    SetPixel(memory, 2, 1, RGB(0, 0, 255));
    // The bitmap is deselected from the memory DC before GetDIBits reads it.
    SelectObject(memory, old);
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no bits pointer, GetDIBits only fills in the header, and it still returns 2 lines.
    ASSERT_EQ(2, GetDIBits(dc, bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS));
    EXPECT_EQ(16, info.bmiHeader.biBitCount);
    EXPECT_EQ(static_cast<DWORD>(BI_BITFIELDS), info.bmiHeader.biCompression);
    EXPECT_EQ(3, info.bmiHeader.biWidth);
    // 3 pixels of 2 bytes make 6 bytes, padded to 8, times 2 rows.
    EXPECT_EQ(8u * 2u, info.bmiHeader.biSizeImage);  // 6 bytes a row, padded to 8
    // At 24 bits a row is 9 bytes padded to 12, so two rows fill the 24-byte array. The 0xAA fill
    // shows which bytes GetDIBits writes.
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    uint8_t bits[24];
    memset(bits, 0xAA, sizeof bits);
    ASSERT_EQ(2, GetDIBits(dc, bitmap, 0, 2, bits, &info, DIB_RGB_COLORS));
    // First row in memory is the bottom one: blue at its third pixel; rows are 12 bytes.
    EXPECT_EQ(0xFF, bits[6]);
    EXPECT_EQ(0x00, bits[8]);
    EXPECT_EQ(0x00, bits[9]);  // padding is zeroed
    EXPECT_EQ(0xFF, bits[12 + 2]);
    EXPECT_EQ(0x00, bits[12 + 0]);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(GdiTest, ScreenReportsTheDesktopDepth)
{
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(32, GetDeviceCaps(screen, BITSPIXEL));
    // GetDeviceCaps reads RCV_FORCE on each call, so the same screen DC reports 8 bits while the
    // variable is set.
    setenv("RCV_FORCE", "bpp8", 1);
    EXPECT_EQ(8, GetDeviceCaps(screen, BITSPIXEL));
    unsetenv("RCV_FORCE");
    EXPECT_EQ(96, GetDeviceCaps(screen, LOGPIXELSY));
    // The surface DC reports its own 32-bit depth.
    EXPECT_EQ(32, GetDeviceCaps(dc, BITSPIXEL));
    EXPECT_EQ(1, ReleaseDC(nullptr, screen));
    // A zero divisor gives -1. 3 / 2 = 1.5 rounds to 2 and -1.5 rounds to -2.
    EXPECT_EQ(-1, MulDiv(1, 1, 0));
    EXPECT_EQ(2, MulDiv(3, 1, 2));    // halves round away from zero
    EXPECT_EQ(-2, MulDiv(-3, 1, 2));
}
}  // namespace
