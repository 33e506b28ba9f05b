/*
 * Draws the HUD's sample pictures into an in-memory canvas of BGRA pixels and hands the result out
 * as a new 32-bit YImage. Make splits the pattern at its first colon into a kind and an argument,
 * starts a canvas cleared to clear magenta, and dispatches to the shape, text or icon painters,
 * which draw through the canvas's clipped Put, Fill, Frame and Disc. Text renders words with GDI
 * into a temporary black 24-bit bitmap, reads the bits back and copies the white ink, with an
 * optional outline, onto the canvas. Release copies the canvas into the image as the last step;
 * unknown kinds return null before any image is made.
 */
#include "tools/YSampleHudImages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/mfc.h"
#include "platform/win32.h"

namespace {

// The field order b, g, r, a matches the byte order Release writes into each 32-bit pixel.
struct Pixel {
    BYTE b, g, r, a;
};
// The colour every canvas starts with: magenta with alpha 0, so untouched pixels are clear whether
// a reader keys on the colour or blends by alpha.
const Pixel kClear = {255, 0, 255, 0};
const Pixel kBlack = {0, 0, 0, 255};

// Takes the components in r, g, b order but stores them in the struct's b, g, r order; alpha
// defaults to opaque, and values are cast to BYTE without clamping.
Pixel Rgb(int r, int g, int b, int a = 255)
{
    return {static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), static_cast<BYTE>(a)};
}

// Maps the colour letter of a "text" pattern; any letter other than w, r, g, o and c, 'y'
// included, falls to yellow.
Pixel ColourOf(char c)
{
    switch (c) {
    case 'w': return Rgb(255, 255, 255);
    case 'r': return Rgb(240, 40, 30);
    case 'g': return Rgb(40, 230, 60);
    case 'o': return Rgb(255, 150, 30);
    case 'c': return Rgb(90, 220, 255);
    default: return Rgb(255, 230, 40);
    }
}

class Canvas {
public:
    // All w times h pixels start as kClear; the count is computed in size_t so that it does not
    // overflow int.
    Canvas(int w, int h) : m_w(w), m_h(h), m_pixels(static_cast<size_t>(w) * h, kClear) {}
    // Unchecked access: callers must keep x in [0, m_w) and y in [0, m_h); Put is the clipped
    // form.
    Pixel& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_w + x]; }
    void Put(int x, int y, Pixel p)
    {
        // Writes outside the canvas are dropped, so painters may draw shapes that run off the
        // edges.
        if (x >= 0 && y >= 0 && x < m_w && y < m_h) At(x, y) = p;
    }
    // Fills the half-open rectangle [l, r) by [t, b); an empty or inverted rectangle draws
    // nothing.
    void Fill(int l, int t, int r, int b, Pixel p)
    {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) Put(x, y, p);
    }
    // Four bands of width thick along the inside of the rectangle, overlapping at the corners; for
    // 0, 0, 32, 20 with thick 2 they cover rows 0-1 and 18-19 and columns 0-1 and 30-31.
    void Frame(int l, int t, int r, int b, int thick, Pixel p)
    {
        Fill(l, t, r, t + thick, p);
        Fill(l, b - thick, r, b, p);
        Fill(l, t, l + thick, b, p);
        Fill(r - thick, t, r, b, p);
    }
    // Tests every canvas pixel centre against the circle, so the loop bounds clip the disc and no
    // Put check is needed; the cost follows the canvas size, not the radius.
    void Disc(float cx, float cy, float radius, Pixel p)
    {
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy <= radius * radius) At(x, y) = p;
            }
    }
    // The width of words in the face Text draws with; 0 when it cannot be measured.
    static int TextWidth(const std::string& words, int pixelHeight)
    {
        // A memory DC used only for measuring, so no bitmap is selected into it.
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT font = Face(pixelHeight);
        SIZE size = {0, 0};
        // If either GDI object is missing, size stays zero and the result is 0.
        if (dc && font) {
            HGDIOBJ oldFont = SelectObject(dc, font);
            GetTextExtentPoint32A(dc, words.c_str(), static_cast<int>(words.size()), &size);
            // The original font goes back in before ours is deleted, so the font is not deleted
            // while still selected.
            SelectObject(dc, oldFont);
        }
        if (font) DeleteObject(font);
        if (dc) DeleteDC(dc);
        return size.cx;
    }
    // Text drawn with the sample faces through GDI; its ink in colour, with
    // a one-pixel black outline when asked.
    void Text(const std::string& words, int x, int y, int pixelHeight, Pixel colour, bool outline, bool centred)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        // A 24-bit scratch bitmap the canvas's size; the words are drawn into it white on black
        // and read back as an ink mask.
        HBITMAP bitmap = CreateBitmap(m_w, m_h, 1, 24, nullptr);
        HFONT font = Face(pixelHeight);
        // When any GDI object cannot be made, the canvas stays unchanged and whatever was created
        // is freed.
        if (!dc || !bitmap || !font) {
            if (font) DeleteObject(font);
            if (bitmap) DeleteObject(bitmap);
            if (dc) DeleteDC(dc);
            return;
        }
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, font);
        const RECT whole = {0, 0, m_w, m_h};
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(dc, &whole, black);
        DeleteObject(black);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        // Centring ignores the x passed in and uses the measured width; words wider than the
        // canvas get a negative x and are clipped on both sides.
        if (centred) {
            SIZE size = {0, 0};
            GetTextExtentPoint32A(dc, words.c_str(), static_cast<int>(words.size()), &size);
            x = (m_w - size.cx) / 2;
        }
        TextOutA(dc, x, y, words.c_str(), static_cast<int>(words.size()));
        SelectObject(dc, oldFont);
        // Both selections are undone before GetDIBits, which reads the bitmap while it is not
        // selected into the DC.
        SelectObject(dc, oldBitmap);

        BITMAPINFO info;
        memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_w;
        // A negative height asks for top-down rows, so row 0 of bits is canvas row 0.
        info.bmiHeader.biHeight = -m_h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        // DIB rows are padded to a multiple of four bytes: width 10 gives 30 bytes, rounded up to
        // 32.
        const int stride = (m_w * 3 + 3) & ~3;
        std::vector<BYTE> bits(static_cast<size_t>(stride) * m_h, 0);
        const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(m_h), bits.data(), &info, DIB_RGB_COLORS);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
        // GetDIBits returns the number of lines copied; zero or failure leaves the canvas
        // unchanged.
        if (lines <= 0) return;
        std::vector<bool> ink(static_cast<size_t>(m_w) * m_h, false);
        for (int row = 0; row < m_h; ++row)
            for (int col = 0; col < m_w; ++col) ink[static_cast<size_t>(row) * m_w + col] = bits[static_cast<size_t>(row) * stride + col * 3] > 128;
        // Cells outside the canvas count as no ink, so the outline test needs no special case at
        // the edges.
        auto inked = [&](int cx, int cy) {
            return cx >= 0 && cy >= 0 && cx < m_w && cy < m_h && ink[static_cast<size_t>(cy) * m_w + cx];
        };
        for (int row = 0; row < m_h; ++row)
            for (int col = 0; col < m_w; ++col) {
                if (inked(col, row)) {
                    At(col, row) = colour;
                } else if (outline) {
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx) near = inked(col + dx, row + dy);
                    if (near) At(col, row) = kBlack;
                }
            }
    }
    // Moves the canvas into a new 32-bit YImage owned by the caller; if the pixel buffer cannot be
    // allocated it returns null and unique_ptr frees the image.
    YImage* Release()
    {
        std::unique_ptr<YImage> image(new YImage);
        image->m_width = m_w;
        image->m_height = m_h;
        image->m_kind = IMAGE_KIND_BITMAP;
        image->m_palettised = 0;
        image->SetPixelFormat(32);
        if (!image->AllocatePixels(static_cast<uint32_t>(m_w) * 4)) return nullptr;
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                // Steps rows by the image's m_stride rather than m_w times 4, so any row length
                // AllocatePixels chooses is respected.
                BYTE* at = image->m_pixels + static_cast<size_t>(y) * image->m_stride + x * 4;
                const Pixel& p = At(x, y);
                at[0] = p.b;
                at[1] = p.g;
                at[2] = p.r;
                at[3] = p.a;
            }
        return image.release();
    }

    // Public so that painters can read the size; m_pixels was sized from these, so changing them
    // breaks At.
    int m_w, m_h;

private:
    // The face of the sample's HUD words.
    static HFONT Face(int pixelHeight)
    {
        // A negative height asks GDI for the character height rather than the cell height, so
        // pixelHeight is the glyph size; non-anti-aliased quality keeps the ink mask two-valued.
        return CreateFontA(-pixelHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                           NONANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "arial black");
    }
    std::vector<Pixel> m_pixels;
};

// A pattern word cannot hold spaces, so underscores stand for them.
std::string Spaced(std::string words)
{
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

// Background and scarf colours come from six-entry tables by pilot % 6, so pilot 7 looks like
// pilot 1.
void Portrait(Canvas& c, int pilot)
{
    static const Pixel kBacks[6] = {Rgb(40, 90, 200), Rgb(170, 40, 40), Rgb(40, 140, 60),
                                    Rgb(130, 60, 160), Rgb(200, 120, 20), Rgb(60, 60, 70)};
    static const Pixel kScarves[6] = {Rgb(255, 255, 255), Rgb(255, 210, 0), Rgb(230, 30, 30),
                                      Rgb(40, 220, 255), Rgb(30, 30, 30), Rgb(255, 120, 200)};
    const int w = c.m_w, h = c.m_h;
    const Pixel back = kBacks[pilot % 6];
    c.Fill(0, 0, w, h, back);
    c.Frame(0, 0, w, h, 2, Rgb(230, 230, 230));
    // Shoulders and scarf, head, leather cap, goggles.
    c.Disc(w * 0.5f, h * 1.05f, w * 0.42f, Rgb(110, 70, 40));
    c.Fill(w / 3, h * 3 / 4, w * 2 / 3, h * 4 / 5, kScarves[pilot % 6]);
    c.Disc(w * 0.5f, h * 0.46f, w * 0.24f, Rgb(235, 190, 150));
    // The cap is the upper half (dy < 0) of a circle slightly wider than the head and centred a
    // little above it, drawn over the top of the head.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = x + 0.5f - w * 0.5f, dy = y + 0.5f - h * 0.42f;
            if (dy < 0 && dx * dx + dy * dy <= (w * 0.26f) * (w * 0.26f)) c.Put(x, y, Rgb(90, 50, 25));
        }
    c.Fill(w * 3 / 10, h * 2 / 5, w * 7 / 10, h * 2 / 5 + 3, Rgb(40, 40, 40));
    c.Disc(w * 0.39f, h * 0.43f, w * 0.08f, Rgb(150, 220, 255));
    c.Disc(w * 0.61f, h * 0.43f, w * 0.08f, Rgb(150, 220, 255));
    c.Fill(w * 2 / 5, h * 3 / 5, w * 3 / 5, h * 3 / 5 + 2, Rgb(150, 60, 60));
    // A one-character corner tag, outlined: '0' plus the pilot number, so single-digit pilots show
    // their digit, and 'P' for pilot 0.
    c.Text(std::string(1, static_cast<char>(pilot ? '0' + pilot : 'P')), 3, 2, 11, Rgb(255, 255, 255), true, false);
}

// 'u' and any unknown letter keep the upward shape.
void Arrow(Canvas& c, char way)
{
    const int w = c.m_w, h = c.m_h;
    const Pixel fill = Rgb(255, 220, 40);
    // Built pointing up, then turned.
    auto inside = [](float u, float v) {  // u across 0..1, v down 0..1
        if (v < 0.55f) return std::fabs(u - 0.5f) <= v * 0.9f;
        return std::fabs(u - 0.5f) <= 0.18f;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = (x + 0.5f) / w, fy = (y + 0.5f) / h;
            float u = fx, v = fy;
            // Turning maps pixel coordinates into the upright shape's u and v: 'd' flips
            // vertically, 'l' swaps the axes so the tip is at the left, and 'r' swaps and flips so
            // it is at the right.
            if (way == 'd') v = 1.0f - fy;
            else if (way == 'l') { u = fy; v = fx; }
            else if (way == 'r') { u = fy; v = 1.0f - fx; }
            if (inside(u, v)) c.Put(x, y, fill);
        }
    // A black edge around the shape.
    Canvas copy = c;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (copy.At(x, y).a) continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h && copy.At(x + dx, y + dy).a) near = true;
            if (near) c.Put(x, y, kBlack);
        }
}

void PowerUp(Canvas& c, int type)
{
    struct Look {
        Pixel colour;
        const char* letters;
    };
    static const Look kLooks[16] = {
        {Rgb(120, 120, 120), "?"},  {Rgb(120, 120, 120), "?"},  {Rgb(60, 90, 230), "SD"},
        {Rgb(200, 140, 40), "BB"},  {Rgb(90, 170, 200), "T"},   {Rgb(250, 250, 120), "F"},
        {Rgb(170, 60, 200), "R"},   {Rgb(220, 40, 60), "SP"},   {Rgb(90, 90, 90), "CL"},
        {Rgb(120, 120, 120), "?"},  {Rgb(230, 100, 20), "ST"},  {Rgb(60, 160, 60), "MG"},
        {Rgb(40, 180, 150), "UA"},  {Rgb(200, 30, 30), "AD"},   {Rgb(120, 120, 120), "?"},
        {Rgb(120, 120, 120), "?"},
    };
    // type & 15 keeps any number, negative ones included, inside the 16-entry table; unnamed types
    // show "?".
    const Look& look = kLooks[type & 15];
    c.Fill(2, 2, c.m_w - 2, c.m_h - 2, look.colour);
    c.Frame(2, 2, c.m_w - 2, c.m_h - 2, 1, kBlack);
    // White outlined letters 14 pixels high, centred across by Text and roughly centred down by
    // starting 8 pixels above the middle.
    c.Text(look.letters, 0, c.m_h / 2 - 8, 14, Rgb(255, 255, 255), true, true);
}

}  // namespace

YImage* YSampleHudImages::Make(const std::string& pattern, int width, int height)
{
    // Non-positive sides or sides above 1024 are refused before a canvas is allocated.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024) return nullptr;
    // Only the first colon splits, so the "C:Words" of a text pattern stays whole in arg.
    const size_t colon = pattern.find(':');
    const std::string kind = pattern.substr(0, colon);
    const std::string arg = colon == std::string::npos ? "" : pattern.substr(colon + 1);
    Canvas c(width, height);
    // text needs a colour letter, a colon and at least one character of words; the glyphs are
    // height minus 4 so the outline fits.
    if (kind == "text" && arg.size() > 2 && arg[1] == ':') {
        c.Text(Spaced(arg.substr(2)), 1, 1, height - 4, ColourOf(arg[0]), true, false);
    } else if (kind == "label") {
        c.Fill(0, 0, width, height, Rgb(10, 20, 60, 170));
        c.Frame(0, 0, width, height, 1, Rgb(150, 170, 230, 220));
        // The words shrink until they leave a gap before the frame's right
        // edge: first in proportion, then a pixel at a time.
        const std::string words = Spaced(arg);
        // The room leaves the 4-pixel left inset the words are drawn at plus 3 pixels before the
        // right edge.
        const int room = width - 7;
        int size = height - 4;
        const int wide = Canvas::TextWidth(words, size);
        // Height 24 gives size 20; if the words measure 150 with room 93, size becomes max(6, 20 *
        // 93 / 150 + 1) = 13, then the loop drops it further while the words still do not fit,
        // never below 6.
        if (size > 6 && wide > room) size = std::max(6, size * std::max(room, 0) / wide + 1);
        while (size > 6 && Canvas::TextWidth(words, size) > room) --size;
        // The reduced size is centred down in the band between the frame lines.
        c.Text(words, 4, 1 + (height - 4 - size) / 2, size, Rgb(255, 255, 255), false, false);
    } else if (kind == "tick") {
        // Only "checked" gives the red tick; any other argument gives the empty look.
        c.Fill(1, 1, width - 1, height - 1, arg == "checked" ? Rgb(230, 40, 30) : Rgb(30, 30, 40));
        c.Frame(1, 1, width - 1, height - 1, 2, Rgb(220, 220, 220));
    } else if (kind == "portrait") {
        // atoi gives 0 for a non-number, so a bad argument draws the player.
        Portrait(c, atoi(arg.c_str()));
    } else if (kind == "reticle") {
        const Pixel green = Rgb(60, 255, 90);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float dx = x + 0.5f - width * 0.5f, dy = y + 0.5f - height * 0.5f;
                // A ring of radius half the smaller side minus 2, drawn where a pixel centre lies
                // within 1 pixel of it, so about two pixels thick.
                const float d = std::sqrt(dx * dx + dy * dy), r = std::min(width, height) * 0.5f - 2.0f;
                if (std::fabs(d - r) < 1.0f) c.Put(x, y, green);
            }
        // Four 2-pixel-wide strokes, each running from an edge a third of the way in, leaving the
        // centre open.
        c.Fill(width / 2 - 1, 0, width / 2 + 1, height / 3, green);
        c.Fill(width / 2 - 1, height - height / 3, width / 2 + 1, height, green);
        c.Fill(0, height / 2 - 1, width / 3, height / 2 + 1, green);
        c.Fill(width - width / 3, height / 2 - 1, width, height / 2 + 1, green);
    } else if (kind == "ball") {
        const bool full = arg == "full";
        // The outer disc is the rim and the inner one, 1.5 pixels smaller, the body; only "full"
        // gives an opaque gold body with a highlight, any other argument a translucent dark one.
        c.Disc(width * 0.5f, height * 0.5f, std::min(width, height) * 0.5f - 1.0f, full ? kBlack : Rgb(200, 200, 200));
        c.Disc(width * 0.5f, height * 0.5f, std::min(width, height) * 0.5f - 2.5f,
               full ? Rgb(255, 200, 30) : Rgb(40, 40, 50, 160));
        if (full) c.Disc(width * 0.38f, height * 0.36f, std::min(width, height) * 0.12f, Rgb(255, 250, 200));
    } else if (kind == "pu") {
        PowerUp(c, atoi(arg.c_str()));
    } else if (kind == "box") {
        // Any argument other than flash or steal gives the green frame.
        const Pixel colour = arg == "flash" ? Rgb(255, 240, 60) : arg == "steal" ? Rgb(255, 60, 40) : Rgb(60, 255, 90);
        c.Frame(0, 0, width, height, 2, colour);
    } else if (kind == "solid" && arg.size() == 6) {
        const long v = strtol(arg.c_str(), nullptr, 16);
        c.Fill(0, 0, width, height, Rgb((v >> 16) & 255, (v >> 8) & 255, v & 255));
    } else if (kind == "arrow" && arg.size() == 1) {
        Arrow(c, arg[0]);
    } else {
        return nullptr;
    }
    // Every accepted kind ends here; Release can still return null when allocation fails.
    return c.Release();
}
