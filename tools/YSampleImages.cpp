/*
 * Builds the sample data's procedural pictures and writes the image files that a text description
 * lists. Make picks a per-pixel painter by pattern name and fills a new YImage with it, either as
 * 32-bit BGRA or as 8-bit indices into a fixed 3-3-2 palette; names it does not know go to the
 * plane pictures and then the HUD pictures, for 32-bit images only. WriteAll parses the
 * description line by line through Words, checks the format word, calls Make, creates any
 * subfolders and hands the image to YImageWriter. WriteFromFile reads a description file and runs
 * a given WriteAll-shaped function on it, and StoredPicture turns a loaded image's stored bytes
 * into hexadecimal.
 */
#include "tools/YSampleImages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "graphics2d/YDIB.h"
#include "tools/YImageWriter.h"
#include "tools/YSampleHudImages.h"
#include "tools/YSamplePlanePictures.h"

namespace {

struct Colour {
    BYTE b, g, r, a;
};

// Red follows x and green follows y, scaled so the last column and row reach 255; a side of 1
// gives 0 instead of dividing by zero. Blue stays at 128.
Colour Gradient(int x, int y, int w, int h)
{
    return {128, static_cast<BYTE>(h > 1 ? y * 255 / (h - 1) : 0), static_cast<BYTE>(w > 1 ? x * 255 / (w - 1) : 0),
            255};
}

Colour Checker(int x, int y, int, int)
{
    // Cells 8 pixels wide alternate by the parity of cell column plus cell row: (0, 0) is the dark
    // 64, (8, 0) the light 192.
    BYTE v = ((x / 8 + y / 8) % 2) ? 192 : 64;
    return {v, v, v, 255};
}

// An arrow with its tip at the top-left corner, 1 pixel of black edge.
Colour Cursor(int x, int y, int w, int h)
{
    const Colour magenta = {255, 0, 255, 255}, black = {0, 0, 0, 255}, white = {255, 255, 255, 255};
    // Sized by the smaller side; for 32 the arrow covers rows 0 to 23 and columns 0 to 15, below
    // or on the diagonal x = y.
    int size = (w < h ? w : h);
    bool inside = x <= y && y < size * 3 / 4 && x < size / 2;
    if (!inside) return magenta;
    // The edge is the left column, the diagonal, the bottom row and the rightmost column of the
    // shape.
    bool edge = x == 0 || x == y || y == size * 3 / 4 - 1 || x == size / 2 - 1;
    return edge ? black : white;
}

Colour Panel(int x, int y, int w, int h)
{
    // d is the distance to the nearest edge; alpha ramps 0, 32, ... 224 over the outer 8 pixels
    // and is opaque inside, so d 3 gives 96.
    int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
    int d = std::min(dx, dy);
    BYTE alpha = static_cast<BYTE>(d >= 8 ? 255 : d * 32);
    return {160, 64, 16, alpha};
}

// A red disc with a white rim on magenta, the colour key; the magenta is
// also clear in the alpha channel, so that it vanishes blended too.
Colour Keyed(int x, int y, int w, int h)
{
    // Doubled coordinates keep the centre exact in integers; r2 is the doubled radius, one pixel
    // in from the smaller side, and the rim is the last 4 doubled units, about 2 pixels.
    const int cx2 = 2 * x + 1 - w, cy2 = 2 * y + 1 - h, r2 = std::min(w, h) - 2;
    const int d = cx2 * cx2 + cy2 * cy2;
    if (d > r2 * r2) return {255, 0, 255, 0};
    if (d > (r2 - 4) * (r2 - 4)) return {255, 255, 255, 255};
    return {0, 0, 255, 255};
}

// A white plus a third of the size thick, on magenta (clear in alpha).
Colour Plus(int x, int y, int w, int h)
{
    // Both bands cover the middle third; h - h / 3 ends each band as far from one edge as it
    // starts from the other, so for h 10 the rows are 3 to 6.
    const bool across = y >= h / 3 && y < h - h / 3, down = x >= w / 3 && x < w - w / 3;
    return across || down ? Colour{255, 255, 255, 255} : Colour{255, 0, 255, 0};
}

// Four upright bars: red, green, blue, yellow.
Colour Bars(int x, int, int w, int)
{
    static const Colour bars[4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 255, 255}};
    // x * 4 / w picks the quarter; min keeps the index at most 3 and max avoids dividing by zero
    // when w is 0.
    return bars[std::min(3, x * 4 / std::max(1, w))];
}

// Menu button faces: a flat face with a two-pixel bevel, light on the top
// and left edges when raised, dark there when pressed.
Colour Bevel(int x, int y, int w, int h, Colour face, bool pressed)
{
    const bool nearEdge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
    if (!nearEdge) return face;
    const bool topLeft = x < 2 || y < 2;
    // The bevel is light on the top and left when raised and on the bottom and right when pressed.
    const bool light = topLeft != pressed;
    // Light adds 96, capped at 255; dark divides by three.
    auto shade = [&](BYTE v) { return static_cast<BYTE>(light ? std::min(255, v + 96) : v / 3); };
    return {shade(face.b), shade(face.g), shade(face.r), 255};
}

Colour ButtonUp(int x, int y, int w, int h) { return Bevel(x, y, w, h, {144, 72, 24, 255}, false); }
Colour ButtonDown(int x, int y, int w, int h) { return Bevel(x, y, w, h, {96, 48, 16, 255}, true); }
Colour ButtonHover(int x, int y, int w, int h) { return Bevel(x, y, w, h, {200, 112, 40, 255}, false); }
Colour ButtonOff(int x, int y, int w, int h) { return Bevel(x, y, w, h, {96, 96, 96, 255}, false); }

// Slider thumb: a yellow knob with a dark rim.
Colour Thumb(int x, int y, int w, int h)
{
    const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
    return rim ? Colour{0, 64, 96, 255} : Colour{32, 208, 255, 255};
}

// Slider track: a dark groove along the middle third on the menu's blue.
Colour Track(int, int y, int, int h)
{
    const bool groove = y >= h / 3 && y < h - h / 3;
    return groove ? Colour{48, 32, 24, 255} : Colour{40, 0, 0, 255};
}

// Menu backgrounds: a sky darkening upwards over green hills, tinted per
// game mode (balloon blue, dogfight red, air race gold, tunnix green).
Colour Sky(int x, int y, int w, int h, Colour tint)
{
    // The horizon sits at two thirds of the height and waves up to 12 pixels either way, two full
    // sine periods across the width.
    const int horizon = h * 2 / 3 + static_cast<int>(12.0 * std::sin(x * 6.2831853 / std::max(1, w) * 2.0));
    if (y > horizon) {
        // Ground shade runs from 60 at the horizon to about 120 at the bottom.
        const int shade = 60 + (y - horizon) * 60 / std::max(1, h - horizon);
        return {static_cast<BYTE>(shade / 4), static_cast<BYTE>(shade), static_cast<BYTE>(shade / 3), 255};
    }
    // t goes from 0 at the top to 255 at the horizon, blending the mode's tint into a fixed pale
    // tone.
    const int t = y * 255 / std::max(1, horizon);
    auto mix = [&](BYTE top, BYTE tone) { return static_cast<BYTE>((top * (255 - t) + tone * t) / 255); };
    return {mix(tint.b, 230), mix(tint.g, 200), mix(tint.r, 170), 255};
}
Colour SkyBalloon(int x, int y, int w, int h) { return Sky(x, y, w, h, {110, 40, 20, 255}); }
Colour SkyDogfight(int x, int y, int w, int h) { return Sky(x, y, w, h, {40, 30, 110, 255}); }
Colour SkyAirrace(int x, int y, int w, int h) { return Sky(x, y, w, h, {20, 80, 110, 255}); }
Colour SkyTunnix(int x, int y, int w, int h) { return Sky(x, y, w, h, {40, 90, 30, 255}); }

// A choice frame: a yellow border three pixels wide round a clear middle
// (magenta, the colour key).
Colour Highlight(int x, int y, int w, int h)
{
    const bool border = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
    return border ? Colour{0, 220, 255, 255} : Colour{255, 0, 255, 0};
}

// The word "PAUSED" in 5 x 7 block letters scaled to the picture, yellow
// with a dark edge on magenta (clear in alpha).
Colour PausedWord(int x, int y, int w, int h)
{
    static const char* const kLetters[6][7] = {
        {"1111.", "1...1", "1...1", "1111.", "1....", "1....", "1...."},
        {".111.", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"},
        {"1...1", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."},
        {".1111", "1....", "1....", ".111.", "....1", "....1", "1111."},
        {"11111", "1....", "1....", "1111.", "1....", "1....", "11111"},
        {"1111.", "1...1", "1...1", "1...1", "1...1", "1...1", "1111."},
    };
    // Six letters of six cells (five plus a gap) make 36 columns; nine rows put the seven letter
    // rows at 1 to 7 with a cell of margin above and below; each cell is at least one pixel.
    const int cellW = std::max(1, w / 36), cellH = std::max(1, h / 9);
    auto ink = [&](int px, int py) {
        const int cx = px / cellW, cy = py / cellH - 1;
        const int letter = cx / 6, column = cx % 6;
        // Column 5 of each letter is the gap; negative coordinates are tested because the edge
        // probe below steps off the picture.
        if (px < 0 || py < 0 || letter < 0 || letter >= 6 || column >= 5 || cy < 0 || cy >= 7) return false;
        return kLetters[letter][cy][column] == '1';
    };
    if (ink(x, y)) return {0, 220, 255, 255};
    // Any pixel with ink within 2 pixels either way in its 5 by 5 neighbourhood becomes the dark
    // edge.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (ink(x + dx, y + dy)) return {40, 20, 0, 255};
    return {255, 0, 255, 0};
}

// 3 bits of red, 3 of green, 2 of blue.
void FillPalette(YImage& image)
{
    // Index bits 7-5 are red, 4-2 green and 1-0 blue, each scaled to 0..255.
    for (int i = 0; i < 256; ++i) {
        image.m_palette[i].rgbRed = static_cast<BYTE>(((i >> 5) & 7) * 255 / 7);
        image.m_palette[i].rgbGreen = static_cast<BYTE>(((i >> 2) & 7) * 255 / 7);
        image.m_palette[i].rgbBlue = static_cast<BYTE>((i & 3) * 255 / 3);
        image.m_palette[i].rgbReserved = 0;
    }
}

BYTE Nearest(const YImage& image, const Colour& c)
{
    // Searches all 256 entries by squared RGB distance, ignoring alpha, so clear pixels get the
    // index of their colour; on ties the first entry wins.
    int best = 0x7FFFFFFF, index = 0;
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& q = image.m_palette[i];
        int db = q.rgbBlue - c.b, dg = q.rgbGreen - c.g, dr = q.rgbRed - c.r;
        int distance = db * db + dg * dg + dr * dr;
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    return static_cast<BYTE>(index);
}

}  // namespace

YImage* YSampleImages::Make(const std::string& pattern, int width, int height, bool palettised)
{
    Colour (*paint)(int, int, int, int) = nullptr;
    if (pattern == "gradient") paint = Gradient;
    else if (pattern == "checker") paint = Checker;
    else if (pattern == "cursor") paint = Cursor;
    else if (pattern == "panel") paint = Panel;
    else if (pattern == "keyed") paint = Keyed;
    else if (pattern == "plus") paint = Plus;
    else if (pattern == "bars") paint = Bars;
    else if (pattern == "button") paint = ButtonUp;
    else if (pattern == "button-pressed") paint = ButtonDown;
    else if (pattern == "button-hover") paint = ButtonHover;
    else if (pattern == "button-disabled") paint = ButtonOff;
    else if (pattern == "thumb") paint = Thumb;
    else if (pattern == "track") paint = Track;
    else if (pattern == "sky-bd") paint = SkyBalloon;
    else if (pattern == "sky-df") paint = SkyDogfight;
    else if (pattern == "sky-ar") paint = SkyAirrace;
    else if (pattern == "sky-g") paint = SkyTunnix;
    else if (pattern == "highlight") paint = Highlight;
    else if (pattern == "paused") paint = PausedWord;
    // The fallback applies only to 32-bit pictures, so an unknown pattern asked for palettised
    // returns null.
    if (!paint && !palettised && YImage::IsSaneSize(width, height)) {
        if (YImage* plane = YSamplePlanePictures::FromPattern(pattern, width, height)) return plane;
        return YSampleHudImages::Make(pattern, width, height);
    }
    if (!paint || !YImage::IsSaneSize(width, height)) return nullptr;

    std::unique_ptr<YImage> image(new YImage);
    image->m_width = width;
    image->m_height = height;
    image->m_kind = IMAGE_KIND_BITMAP;
    image->m_palettised = palettised ? 1 : 0;
    image->SetPixelFormat(palettised ? 8 : 32);
    if (palettised) FillPalette(*image);
    // The row width in bytes; AllocatePixels sets m_stride, which the loop below steps by.
    if (!image->AllocatePixels(static_cast<uint32_t>(width) * (palettised ? 1 : 4))) return nullptr;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Colour c = paint(x, y, width, height);
            BYTE* at = image->m_pixels + static_cast<size_t>(y) * image->m_stride;
            if (palettised) {
                // Each pixel scans the whole palette through Nearest.
                at[x] = Nearest(*image, c);
            } else {
                at[x * 4] = c.b;
                at[x * 4 + 1] = c.g;
                at[x * 4 + 2] = c.r;
                at[x * 4 + 3] = c.a;
            }
        }
    }
    return image.release();
}

std::vector<std::string> YSampleImages::Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // Carriage returns are skipped like blanks, because getline leaves the '\r' of a CRLF line
        // in place.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '#') {
            break;
        } else if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line; i then passes the end and the loop
            // stops.
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // An unquoted word runs to the next blank, so a quote or '#' inside it stays part of
            // the word.
            size_t end = line.find_first_of(" \t\r", i);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

int YSampleImages::WriteFromFile(const char* descriptionFile, const char* folder, WriteAllFn writeAll)
{
    std::ifstream in(descriptionFile, std::ios::binary);
    if (!in) {
        fprintf(stderr, "rcvdata: cannot read %s\n", descriptionFile);
        return 1;
    }
    std::stringstream text;
    // The whole file is read in binary, so CRLF line endings reach WriteAll with their '\r'
    // intact.
    text << in.rdbuf();
    std::string error;
    if (!writeAll(text.str(), folder, error)) {
        fprintf(stderr, "%s: %s\n", descriptionFile, error.c_str());
        return 1;
    }
    return 0;
}

void YSampleImages::MakeFolders(const std::string& folder, const std::string& name)
{
    // Creates each ancestor folder from the shortest up, so parents exist before children; a name
    // with no separator creates none, and CreateDirectoryA failures such as an existing folder are
    // ignored.
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] == '\\' || name[i] == '/') CreateDirectoryA((folder + "/" + name.substr(0, i)).c_str(), nullptr);
}

bool YSampleImages::WriteAll(const std::string& description, const std::string& folder, std::string& error)
{
    std::istringstream in(description);
    std::string line;
    // number counts every line, blank and comment lines too, so messages match the file.
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (w.size() != 5) {
            error = where + "expected file, format, pattern, width and height";
            return false;
        }
        const std::string& format = w[1];
        int width = atoi(w[3].c_str()), height = atoi(w[4].c_str());
        // The first three characters choose bmp or tga and atoi reads the bits after them:
        // "tga32rle" gives tga, 32, and run length from its sixth character on.
        bool bmp = format.compare(0, 3, "bmp") == 0, tga = format.compare(0, 3, "tga") == 0;
        int bits = atoi(format.c_str() + 3);
        bool runLength = tga && format.size() > 5 && format.substr(5) == "rle";
        // The length checks refuse trailing text: "bmp24x" has 6 characters, not 5; a plain tga
        // must be exactly 5, and an rle one must end in exactly "rle".
        if ((!bmp && !tga) || (bmp && bits != 8 && bits != 24 && bits != 32) || (tga && bits != 24 && bits != 32) ||
            (bmp && format.size() != 3 + std::to_string(bits).size()) ||
            (tga && !runLength && format.size() != 5)) {
            error = where + "unknown format '" + format + "'";
            return false;
        }
        // Only bmp8 asks Make for a palettised picture.
        std::unique_ptr<YImage> image(Make(w[2], width, height, bits == 8));
        if (!image) {
            error = where + "no picture '" + w[2] + "' of " + w[3] + " x " + w[4];
            return false;
        }
        // The subfolders must exist before the writer opens the path.
        MakeFolders(folder, w[0]);
        const std::string path = folder + "/" + w[0];
        bool written = bmp ? YImageWriter::WriteBMP(*image, path, bits)
                           : YImageWriter::WriteTGA(*image, path, bits, runLength);
        if (!written) {
            error = where + "cannot write " + path;
            return false;
        }
    }
    return true;
}

bool YSampleImages::StoredPicture(const std::string& path, std::string& hex)
{
    YDIB dib;
    std::vector<BYTE> bytes;
    // False when the file cannot be loaded or its stored form cannot be made.
    if (!dib.LoadFromFile(path.c_str()) || !dib.StoreImage(bytes)) return false;
    static const char* const kDigits = "0123456789abcdef";
    hex.clear();
    for (BYTE b : bytes) {
        // High nibble first in lowercase, so the text is twice as long as the byte count.
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return true;
}
