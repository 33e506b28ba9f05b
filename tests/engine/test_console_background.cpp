// The console's background: an image of the engine's catalog copied into a
// surface and tiled over the console from the bottom edge up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/YEditDialog.h"
#include "engine/YGameObjects.h"
#include "foundation/YCatalog.h"
#include "foundation/YCatalogItem.h"
#include "graphics2d/YDXSurface.h"
#include "graphics2d/YSurfaceDC.h"
#include "renderer/YGraphics.h"

#include "ScratchFolder.h"

namespace {

// Channel values of one pixel. The tile and the back colour use only 0 and 255, which Pixel relies
// on.
struct Rgb {
    uint8_t r, g, b;
};

// 3 x 2, every pixel a different colour that every pixel format keeps.
const int kTileWidth = 3, kTileHeight = 2;
// Rows run top down, so kTile[y][x] is the pixel at column x of row y counted from the top.
const Rgb kTile[kTileHeight][kTileWidth] = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
    {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}},
};

// Appends the value's bytes in host order, which the bitmap format reads as little-endian.
void Put16(std::string& out, uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
void Put32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// A 24-bit bitmap file of the tile, rows bottom-up, padded to 4 bytes.
std::string TileBitmap()
{
    // Rows are padded to a multiple of four bytes: 3 pixels of 3 bytes make 9, and (9 + 3) & ~3
    // gives 12.
    const int stride = (kTileWidth * 3 + 3) & ~3;
    std::string pixels;
    // The file stores the bottom row first, so y counts down from the tile's last row.
    for (int y = kTileHeight - 1; y >= 0; --y) {
        std::string row;
        // Each pixel is written in the order blue, green, red.
        for (int x = 0; x < kTileWidth; ++x) row += {char(kTile[y][x].b), char(kTile[y][x].g), char(kTile[y][x].r)};
        row.resize(stride, '\0');
        pixels += row;
    }
    std::string file = "BM";
    // The file size is the 54 header bytes plus two padded rows of 12, which is 78 in all.
    Put32(file, 54 + static_cast<uint32_t>(pixels.size()));
    Put32(file, 0);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header.
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, kTileWidth);
    // A positive height marks the rows as stored bottom-up.
    Put32(file, kTileHeight);
    Put16(file, 1);
    Put16(file, 24);
    // Six zero fields: no compression, then image size, resolutions and colour counts all left at
    // zero.
    for (int i = 0; i < 6; ++i) Put32(file, 0);
    return file + pixels;
}

class ConsoleBackgroundTest : public ::testing::Test {
protected:
    // The engine's catalog and graphics pointers are saved before any assertion, so if an
    // assertion fails TearDown restores them unchanged. The catalog finds tile.bmp through the
    // scratch folder, under the group Art and the name tile.
    void SetUp() override
    {
        m_engine = YGameObjects::Instance();
        m_savedCatalog = m_engine->m_catalog;
        m_savedGraphics = m_engine->m_graphics;
        std::ofstream(m_folder / "tile.bmp", std::ios::binary) << TileBitmap();

        GUID primary;
        std::memset(&primary, 0, sizeof primary);
        ASSERT_EQ(m_graphics.Create(primary), 1);
        ASSERT_EQ(m_graphics.SetMode(0, nullptr), 1);
        m_catalog.GetSearchDirectories().Add(m_folder.string().c_str());
        m_item = new YCatalogItem(1, "Art", "tile", "", 0, "", nullptr);
        m_catalog.AddItem(m_item);
        m_engine->m_catalog = &m_catalog;
        m_engine->m_graphics = &m_graphics;
    }
    void TearDown() override
    {
        m_engine->m_catalog = m_savedCatalog;
        m_engine->m_graphics = m_savedGraphics;
    }

    // Pixels of a surface in its own format.
    static std::vector<uint32_t> Read(YDXSurface& surface, DDPIXELFORMAT* format)
    {
        DDSURFACEDESC2 desc;
        std::memset(&desc, 0, sizeof desc);
        std::vector<uint32_t> out;
        // If the lock fails, an empty vector comes back and format is left unset.
        if (!surface.Lock(&desc)) return out;
        const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
        for (DWORD y = 0; y < desc.dwHeight; ++y)
            for (DWORD x = 0; x < desc.dwWidth; ++x) {
                // Rows step by the surface's pitch, which may be larger than the width times the
                // pixel size. Each pixel is read as a little-endian value of its byte width.
                const uint8_t* p = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes;
                uint32_t v = 0;
                for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
                out.push_back(v);
            }
        if (format) *format = desc.ddpfPixelFormat;
        surface.Unlock();
        return out;
    }
    // A colour of full or no intensity per channel in that format.
    static uint32_t Pixel(const DDPIXELFORMAT& f, Rgb c)
    {
        // With each channel either off or full, a full channel's value is exactly its mask, so
        // OR-ing the masks gives the pixel.
        return (c.r ? f.dwRBitMask : 0) | (c.g ? f.dwGBitMask : 0) | (c.b ? f.dwBBitMask : 0);
    }

    YGameObjects* m_engine = nullptr;
    YGraphics m_graphics;
    YCatalog m_catalog;
    YCatalogItem* m_item = nullptr;
    ScratchFolder m_scratch;
    std::filesystem::path m_folder{m_scratch.Path()};

private:
    YCatalog* m_savedCatalog = nullptr;
    YGraphics* m_savedGraphics = nullptr;
};

}  // namespace

TEST_F(ConsoleBackgroundTest, CopiesTheCatalogImageIntoASurfaceOfItsSize)
{
    struct Case {
        const char* name;
        bool found;
    };
    // Names have the form group:name and match in any letter case. A missing item, a wrong group,
    // a name with no group and the empty name each give no surface.
    const Case cases[] = {
        {"Art:tile", true},  {"art:TILE", true}, {"Art:none", false},
        {"Other:tile", false}, {"tile", false}, {"", false},
    };
    for (const Case& c : cases) {
        YEditDialog console;
        console.SetBackground(c.name);
        // The name is kept as given, whether or not the image was found.
        EXPECT_STREQ(console.GetBackgroundName(), c.name);
        YDXSurface* surface = console.GetBackgroundSurface();
        ASSERT_EQ(surface != nullptr, c.found) << c.name;
        // The image goes back to the catalog once copied.
        EXPECT_EQ(m_item->GetRefCount(), 0) << c.name;
        if (!surface) continue;
        ASSERT_EQ(surface->GetWidth(), static_cast<DWORD>(kTileWidth));
        ASSERT_EQ(surface->GetHeight(), static_cast<DWORD>(kTileHeight));
        DDPIXELFORMAT format = {};
        const std::vector<uint32_t> pixels = Read(*surface, &format);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kTileWidth * kTileHeight));
        for (int y = 0; y < kTileHeight; ++y)
            for (int x = 0; x < kTileWidth; ++x)
                EXPECT_EQ(pixels[y * kTileWidth + x], Pixel(format, kTile[y][x])) << x << "," << y;
    }
}

TEST_F(ConsoleBackgroundTest, TilesFromTheBottomEdgeOrFillsWithTheBackColour)
{
    struct Case {
        const char* name;
        RECT rect;
    };
    // Widths and heights that leave a cut tile at the right and at the top.
    const Case cases[] = {
        {"Art:tile", {2, 1, 12, 8}},
        {"Art:tile", {0, 0, 6, 4}},
        {"Art:tile", {5, 3, 6, 4}},
        {"Art:none", {2, 1, 12, 8}},
    };
    for (const Case& c : cases) {
        YEditDialog console;
        // With the separator off only the background is drawn, so every pixel in the rect is
        // either tile or back colour.
        console.SetDrawSeparator(false);
        console.SetBackColour(RGB(0, 0, 255));
        console.SetBackground(c.name);
        console.MoveTo(&c.rect);
        ASSERT_TRUE(EqualRect(&console.Rect(), &c.rect));

        YSurfaceDC dc(new YDXSurface("target"), 1);
        ASSERT_EQ(dc.Create(16, 10, &m_graphics), 1);
        DDPIXELFORMAT format = {};
        // Captured before drawing, so pixels outside the rect can be checked as unchanged.
        const std::vector<uint32_t> before = Read(*dc.GetSurface(), nullptr);
        console.DrawBackground(&dc);
        const std::vector<uint32_t> pixels = Read(*dc.GetSurface(), &format);
        ASSERT_EQ(pixels.size(), 160u);
        const bool tiled = console.GetBackgroundSurface() != nullptr;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 16; ++x) {
                const POINT at = {x, y};
                uint32_t expected = before[y * 16 + x];
                if (PtInRect(&c.rect, at)) {
                    // Tiles start at the left edge, so any cut tile falls at the right.
                    const int tx = (x - c.rect.left) % kTileWidth;
                    // Tiles are placed so a whole tile sits on the bottom edge. With rect bottom
                    // 8, row 7 gives (7 - 6) % 2 = 1, the tile's lower row. Row 1 gives -5 % 2 =
                    // -1, because C++ keeps the sign of the dividend; adding the height and taking
                    // the modulo again turns that into 1.
                    const int ty = ((y - (c.rect.bottom - kTileHeight)) % kTileHeight + kTileHeight) % kTileHeight;
                    // With no surface, the whole rect takes the back colour set above, which is
                    // full blue.
                    expected = tiled ? Pixel(format, kTile[ty][tx]) : Pixel(format, {0, 0, 255});
                }
                EXPECT_EQ(pixels[y * 16 + x], expected) << c.name << " at " << x << "," << y;
            }
    }
}

TEST_F(ConsoleBackgroundTest, GoesWithTheSurfacesAndComesBackUnderItsName)
{
    YEditDialog console;
    console.SetBackground("Art:tile");
    ASSERT_NE(console.GetBackgroundSurface(), nullptr);
    // The graphics object tells the console when the display changes.
    EXPECT_NE(m_graphics.m_displayClients.Find(&console), nullptr);
    // Releasing drops the surface but keeps the name, from which CreateSurfaces builds the surface
    // again; afterwards the catalog image's reference count is back to zero.
    console.ReleaseSurfaces();
    EXPECT_EQ(console.GetBackgroundSurface(), nullptr);
    console.CreateSurfaces(&m_graphics);
    EXPECT_NE(console.GetBackgroundSurface(), nullptr);
    EXPECT_STREQ(console.GetBackgroundName(), "Art:tile");
    EXPECT_EQ(m_item->GetRefCount(), 0);
}
