/*
 * Draws bitmap font sheets with GDI for each face in kFaces. Every character from code 33 to 127
 * gets its own cell on a magenta sheet, and cell 0 (space) is left empty. Each face is saved as
 * fonts/<name>.bmp, plus a .fnt archive that holds the image path and the column count. Some faces
 * also get a 32-bit TGA in which magenta becomes transparent. WriteAll stops at the first face
 * that fails, and GlyphCanvas frees the GDI objects on every return path.
 */
#include "tools/YSampleFonts.h"

#include <algorithm>
#include <sys/stat.h>

#include "foundation/SaveDCBitmap.h"
#include "graphics2d/YImage.h"
#include "tools/YImageWriter.h"
#include "platform/mfc.h"

namespace {
// The fields are name, GDI face name, pixel height, weight, columns per row and an optional TGA
// file name.
const YSampleFonts::Face kFaces[] = {
    {"interface", "Arial", 13, FW_NORMAL, 16, nullptr},
    {"small", "Arial", 10, FW_NORMAL, 16, nullptr},
    {"title", "arial black", 22, FW_BOLD, 16, nullptr},
    {"hud", "arial", 16, FW_BOLD, 16, nullptr},
    {"menubig", "arial black", 20, FW_BOLD, 8, "fnt_menu_big_8bitalpha.tga"},
};

const int kGlyphs = 96;
// Columns left of each glyph's origin, for ink that reaches left of it.
const int kLeftMargin = 2;

// GDI objects of one drawing, given back in reverse order.
struct GlyphCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HGDIOBJ oldFont = nullptr;

    // The original objects are selected back first, because GDI cannot delete an object that is
    // still selected into a DC.
    ~GlyphCanvas()
    {
        if (dc && oldFont) SelectObject(dc, oldFont);
        if (dc && oldBitmap) SelectObject(dc, oldBitmap);
        if (font) DeleteObject(font);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
    }
};
// The glyph picture with an alpha channel: magenta clear, the rest opaque.
bool WriteAlphaTGA(HDC dc, int width, int height, const std::string& path)
{
    YImage image;
    image.m_width = width;
    image.m_height = height;
    image.m_kind = IMAGE_KIND_BITMAP;
    image.m_palettised = 0;
    image.SetPixelFormat(32);
    // This asks for width × 4 bytes per row, one 32-bit pixel each. Rows are then reached through
    // m_stride.
    if (!image.AllocatePixels(static_cast<uint32_t>(width) * 4)) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            BYTE* at = image.m_pixels + static_cast<size_t>(y) * image.m_stride + x * 4;
            // Only exact magenta becomes clear. Glyphs are drawn without antialiasing, so no
            // blended edge colours appear.
            const bool clear = c == RGB(255, 0, 255);
            // Bytes are stored in blue, green, red, alpha order.
            at[0] = GetBValue(c);
            at[1] = GetGValue(c);
            at[2] = GetRValue(c);
            at[3] = clear ? 0 : 255;
        }
    return YImageWriter::WriteTGA(image, path, 32, false);
}
}  // namespace

// This is the relative path with a backslash that the .fnt file records.
std::string YSampleFonts::ImageName(const Face& face) { return std::string("fonts\\") + face.name + ".bmp"; }

bool YSampleFonts::WriteAll(const std::string& folder, std::string& error)
{
    // The result is ignored, so an existing folder is fine. A missing folder shows up later as a
    // failure to open the file.
    mkdir((folder + "/fonts").c_str(), 0755);
    for (const Face& face : kFaces)
        if (!Write(face, folder, error)) return false;
    return true;
}

bool YSampleFonts::Write(const Face& face, const std::string& folder, std::string& error)
{
    GlyphCanvas canvas;
    canvas.dc = CreateCompatibleDC(nullptr);
    // A negative height asks GDI for the character height in pixels.
    canvas.font = CreateFontA(-face.pixelHeight, 0, 0, 0, face.weight, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                              CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, face.faceName);
    if (!canvas.dc || !canvas.font) {
        error = std::string("no GDI font for ") + face.name;
        return false;
    }
    canvas.oldFont = SelectObject(canvas.dc, canvas.font);

    // Cells as wide as the widest character, the margin and one blank column, as high
    // as the face plus the last row, which the font never reads.
    int cellWidth = 1;
    // The space is skipped. If the widest character is 11 px, cells are 2 + 11 + 1 = 14 wide.
    for (int c = 33; c < 32 + kGlyphs; ++c) {
        const char text = static_cast<char>(c);
        SIZE size = {0, 0};
        GetTextExtentPoint32A(canvas.dc, &text, 1, &size);
        cellWidth = std::max<int>(cellWidth, kLeftMargin + size.cx + 1);
    }
    TEXTMETRICA metrics;
    memset(&metrics, 0, sizeof metrics);
    GetTextMetricsA(canvas.dc, &metrics);
    const int cellHeight = std::max<int>(metrics.tmHeight, face.pixelHeight) + 1;
    // With 16 columns the 96 cells fill 6 rows, and with 8 columns they fill 12.
    const int rows = kGlyphs / face.columns;
    const int width = cellWidth * face.columns, height = cellHeight * rows;

    canvas.bitmap = CreateBitmap(width, height, 1, 24, nullptr);
    if (!canvas.bitmap) {
        error = std::string("no glyph picture for ") + face.name;
        return false;
    }
    canvas.oldBitmap = SelectObject(canvas.dc, canvas.bitmap);
    const RECT whole = {0, 0, width, height};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(canvas.dc, &whole, magenta);

    // Each glyph is drawn alone into a cell-sized bitmap, so that ink left
    // of its origin (the tail of a "j") cannot reach the cell before it.
    GlyphCanvas cell;
    cell.dc = CreateCompatibleDC(nullptr);
    cell.bitmap = CreateBitmap(cellWidth, cellHeight, 1, 24, nullptr);
    if (!cell.dc || !cell.bitmap) {
        DeleteObject(magenta);
        error = std::string("no glyph cell for ") + face.name;
        return false;
    }
    cell.oldBitmap = SelectObject(cell.dc, cell.bitmap);
    cell.oldFont = SelectObject(cell.dc, canvas.font);
    SetBkMode(cell.dc, TRANSPARENT);
    SetTextColor(cell.dc, RGB(255, 255, 255));
    const RECT cellRect = {0, 0, cellWidth, cellHeight};
    // Cell i holds character 32 + i. For 'A' (65), i is 33, which with 16 columns is column 1, row
    // 2.
    for (int i = 1; i < kGlyphs; ++i) {
        const char text = static_cast<char>(32 + i);
        FillRect(cell.dc, &cellRect, magenta);
        // The glyph is drawn white on a transparent background at the margin, so its left-reaching
        // ink stays inside the cell.
        TextOutA(cell.dc, kLeftMargin, 0, &text, 1);
        BitBlt(canvas.dc, (i % face.columns) * cellWidth, (i / face.columns) * cellHeight, cellWidth, cellHeight,
               cell.dc, 0, 0, SRCCOPY);
    }
    DeleteObject(magenta);
    // The TGA is read from the finished sheet before the BMP is saved.
    if (face.tgaName && !WriteAlphaTGA(canvas.dc, width, height, folder + "/" + face.tgaName)) {
        error = std::string("cannot write ") + face.tgaName;
        return false;
    }

    const std::string base = folder + "/fonts/" + face.name;
    try {
        CFile picture((base + ".bmp").c_str(), CFile::modeCreate | CFile::modeWrite);
        SaveDCBitmap(&picture, canvas.dc, whole);
        picture.Close();
        CFile description((base + ".fnt").c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&description, CArchive::store);
        // The image name is written before the column count, and a reader must take them in that
        // order.
        ar << CString(ImageName(face).c_str()) << static_cast<LONG>(face.columns);
        ar.Close();
        description.Close();
    } catch (CException* e) {
        e->Delete();
        error = "cannot write " + base;
        return false;
    }
    return true;
}
