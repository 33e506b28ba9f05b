// Blits between layouts, stretched and mirrored, with and without colour
// keys, against a model that converts each pixel on its own through
// ToARGB and FromARGB (random pictures, every pair of the layouts below).
#include "platform/DirectDrawBlitter.h"
#include "BlitPicture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
using platform::BlitImage;
using platform::BlitParams;
using platform::DirectDrawBlitter;
using platform::DirectDrawPixelFormat;

// One layout under test: a label used only in failure messages, the pixel format, and whether
// pictures in that layout are given the shared random palette.
struct ConvertBlitLayout {
    const char* name;
    DirectDrawPixelFormat format;
    bool withPalette;
};

// A mask over every bit a pixel of this size can hold. Four bytes is a separate case because 1u <<
// 32 is undefined; for 2 bytes it gives (1 << 16) - 1 = 0xFFFF, and for 3 bytes 0xFFFFFF.
uint32_t ConvertBlitAllBits(const DirectDrawPixelFormat& f)
{
    return f.Bytes() == 4 ? 0xFFFFFFFFu : (1u << (8 * f.Bytes())) - 1;
}

// What one destination pixel becomes, pixel by pixel, the way the blit is
// described: nearest source pixel, keys on the raw values, then conversion.
void ConvertBlitModel(BlitPicture& dest, const BlitPicture& source, const BlitParams& p, const RECT& clip)
{
    const DirectDrawPixelFormat& df = dest.format;
    const DirectDrawPixelFormat& sf = source.format;
    // Pixels are only carried through ARGB when the formats differ and are not both palettised.
    // Equal formats, or two palettised ones, copy the raw value so that palette indices pass
    // through unchanged.
    const bool convert = !(df == sf) && !(df.Palettised() && sf.Palettised());
    // Held as int64_t so that products such as ox * sw in the source mapping are computed in 64
    // bits.
    const int64_t dw = p.dest.right - p.dest.left, sw = p.source.right - p.source.left;
    const int64_t dh = p.dest.bottom - p.dest.top, sh = p.source.bottom - p.source.top;
    // Only the colour-mask bits of a pixel and of the key are compared. A high bound below the low
    // one is raised to low, which keys just that one value: low 0x10 with high 0x05 matches only
    // 0x10.
    auto inKey = [](uint32_t pixel, const DDCOLORKEY& range, uint32_t mask) {
        const uint32_t low = range.dwColorSpaceLowValue & mask;
        const uint32_t high = std::max(low, range.dwColorSpaceHighValue & mask);
        return (pixel & mask) >= low && (pixel & mask) <= high;
    };
    for (int y = clip.top; y < clip.bottom; ++y)
        for (int x = clip.left; x < clip.right; ++x) {
            // The offset inside the destination rectangle. Mirroring reflects it before the source
            // is mapped, so with dw = 8, x at p.dest.left reads source offset 7.
            int64_t ox = x - p.dest.left, oy = y - p.dest.top;
            if (p.mirrorLeftRight) ox = dw - 1 - ox;
            if (p.mirrorUpDown) oy = dh - 1 - oy;
            // The nearest source pixel, found by truncating ox * sw / dw. With sw = 3 and dw = 6,
            // offsets 0 to 5 read source columns 0, 0, 1, 1, 2, 2.
            uint32_t pixel = source.Get(static_cast<int>(p.source.left + ox * sw / dw),
                                        static_cast<int>(p.source.top + oy * sh / dh));
            // The source key tests the raw source value before any conversion. The destination key
            // allows a write only where the existing destination pixel lies inside its range.
            if (p.sourceKey && inKey(pixel, p.sourceKeyRange, sf.ColourMask())) continue;
            if (p.destKey && !inKey(dest.Get(x, y), p.destKeyRange, df.ColourMask())) continue;
            if (convert) pixel = df.FromARGB(sf.ToARGB(pixel, source.palette), dest.palette);
            dest.Put(x, y, pixel);
        }
}

TEST(ConvertBlit, MatchesThePixelModelForEveryLayoutPair)
{
    // A fixed seed makes every round, and so every failure message, repeat from run to run.
    std::mt19937 random(1999);
    // The single palette used by every palettised picture, so palette-to-palette blits share one
    // set of colours.
    PALETTEENTRY palette[256];
    for (PALETTEENTRY& e : palette) {
        e.peRed = static_cast<BYTE>(random());
        e.peGreen = static_cast<BYTE>(random());
        e.peBlue = static_cast<BYTE>(random());
        e.peFlags = 0;
    }
    const ConvertBlitLayout layouts[] = {
        {"565", DirectDrawPixelFormat::FromMasks(16, 0xF800, 0x07E0, 0x001F, 0), false},
        {"555", DirectDrawPixelFormat::FromMasks(16, 0x7C00, 0x03E0, 0x001F, 0), false},
        {"1555", DirectDrawPixelFormat::FromMasks(16, 0x7C00, 0x03E0, 0x001F, 0x8000), false},
        {"4444", DirectDrawPixelFormat::FromMasks(16, 0x0F00, 0x00F0, 0x000F, 0xF000), false},
        {"888", DirectDrawPixelFormat::FromDepth(24), false},
        {"BGR888", DirectDrawPixelFormat::FromMasks(24, 0x0000FF, 0x00FF00, 0xFF0000, 0), false},
        {"X888", DirectDrawPixelFormat::FromDepth(32), false},
        {"8888", DirectDrawPixelFormat::FromMasks(32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000), false},
        {"X888 blue high", DirectDrawPixelFormat::FromMasks(32, 0x0000FF, 0x00FF00, 0xFF0000, 0), false},
        {"8 palette", DirectDrawPixelFormat::FromDepth(8), true},
        {"8 grey", DirectDrawPixelFormat::FromDepth(8), false},
    };
    for (const ConvertBlitLayout& from : layouts)
        for (const ConvertBlitLayout& to : layouts)
            for (int round = 0; round < 24; ++round) {
                // The source is 1 to 40 pixels wide and 1 to 6 high. Every third round keeps the
                // destination at the same size, and the other rounds stretch or shrink it.
                const int sw = 1 + static_cast<int>(random() % 40), sh = 1 + static_cast<int>(random() % 6);
                int dw = sw, dh = sh;
                if (round % 3 != 0) {  // stretched up or down
                    dw = 1 + static_cast<int>(random() % 60);
                    dh = 1 + static_cast<int>(random() % 9);
                }
                // The pictures are larger than their rectangles, so the offsets below always fit.
                // The untouched border is also compared, which checks that the blit writes nothing
                // outside the clip.
                BlitPicture source(from.format, sw + 3, sh + 2, 1, from.withPalette ? palette : nullptr);
                BlitPicture dest(to.format, dw + 5, dh + 3, 1, to.withPalette ? palette : nullptr);
                const uint32_t sourceAll = ConvertBlitAllBits(from.format), destAll = ConvertBlitAllBits(to.format);
                // A few colours repeated, so that keys and runs of one colour are met.
                std::vector<uint32_t> inks(4);
                // About two thirds of the source pixels come from four inks and the rest are
                // random, so key hits and runs of one colour are frequent.
                for (uint32_t& ink : inks) ink = random() & sourceAll;
                for (int y = 0; y < source.height; ++y)
                    for (int x = 0; x < source.width; ++x)
                        source.Put(x, y, random() % 3 ? inks[random() % inks.size()] : random() & sourceAll);
                // About half of the destination is destInk. Because the destination key range is
                // exactly destInk, roughly half the pixels can be written when that key is on.
                const uint32_t destInk = random() & destAll;
                for (int y = 0; y < dest.height; ++y)
                    for (int x = 0; x < dest.width; ++x) dest.Put(x, y, random() % 2 ? destInk : random() & destAll);
                // The model starts from the destination as it is before the blit.
                BlitPicture model = dest;

                BlitParams params;
                // The offsets are small enough to keep the rectangles inside the pictures: sx of
                // at most 2 plus sw fits within a width of sw + 3, and dx of at most 4 plus dw
                // fits within dw + 5.
                const int sx = static_cast<int>(random() % 3), sy = static_cast<int>(random() % 2);
                const int dx = static_cast<int>(random() % 5), dy = static_cast<int>(random() % 3);
                params.source = {sx, sy, sx + sw, sy + sh};
                params.dest = {dx, dy, dx + dw, dy + dh};
                params.mirrorLeftRight = random() % 3 == 0;
                params.mirrorUpDown = random() % 3 == 0;
                params.sourceKey = random() % 2 == 0;
                // The high bound is sometimes a second ink, which can be lower than inks[0]. That
                // exercises the case where the range collapses to a single value.
                params.sourceKeyRange = {inks[0], random() % 4 == 0 ? inks[1] : inks[0]};
                params.destKey = random() % 3 == 0;
                params.destKeyRange = {destInk, destInk};
                // Sometimes only part of the destination rectangle is drawn.
                RECT clip = params.dest;
                // The clip loses up to half its width from the left and up to half its height from
                // the bottom. For example, with dw = 10, random() % 11 / 2 trims 0 to 5 columns.
                if (random() % 2) {
                    clip.left += static_cast<int>(random() % (dw + 1)) / 2;
                    clip.bottom -= static_cast<int>(random() % (dh + 1)) / 2;
                }
                DirectDrawBlitter::Blit(dest.Image(), source.Image(), params, clip);
                ConvertBlitModel(model, source, params, clip);
                // The whole bit buffers are compared, so any write outside the clip or the
                // rectangles also fails the test.
                ASSERT_EQ(model.bits, dest.bits)
                    << from.name << " to " << to.name << " round " << round << ": " << sw << "x" << sh << " to " << dw
                    << "x" << dh << (params.mirrorLeftRight ? " mirrored" : "") << (params.mirrorUpDown ? " flipped" : "")
                    << (params.sourceKey ? " source key" : "") << (params.destKey ? " dest key" : "");
            }
}

// A blit within one picture reads pixels the same blit has already written.
TEST(ConvertBlit, StretchWithinOnePictureReadsWhatItHasWritten)
{
    std::mt19937 random(7);
    // Source and destination share this 565 format, so the model copies raw values without
    // converting them.
    const DirectDrawPixelFormat format = DirectDrawPixelFormat::FromMasks(16, 0xF800, 0x07E0, 0x001F, 0);
    for (int round = 0; round < 40; ++round) {
        BlitPicture picture(format, 32, 24, 1);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) picture.Put(x, y, random() & 0xFFFF);
        BlitParams params;
        const int sx = static_cast<int>(random() % 8), sy = static_cast<int>(random() % 8);
        const int dx = static_cast<int>(random() % 8), dy = static_cast<int>(random() % 8);
        // Both rectangles lie in the same 32x24 picture and usually overlap. The largest
        // destination, dy 7 plus a height of 15, ends at row 22, inside the 24 rows.
        params.source = {sx, sy, sx + 10 + static_cast<int>(random() % 10), sy + 8 + static_cast<int>(random() % 8)};
        params.dest = {dx, dy, dx + 12 + static_cast<int>(random() % 12), dy + 6 + static_cast<int>(random() % 10)};
        params.mirrorLeftRight = random() % 2 == 0;
        // The model reads the picture it writes, one pixel after another.
        BlitPicture expected = picture;
        // Passing expected as both source and destination makes the model read pixels it has
        // already overwritten, row by row from the top left. The blitter has to reproduce exactly
        // that in-place order for the buffers to match.
        ConvertBlitModel(expected, expected, params, params.dest);
        BlitImage self = picture.Image();
        DirectDrawBlitter::Blit(self, self, params, params.dest);
        ASSERT_EQ(expected.bits, picture.bits) << "round " << round;
    }
}

}  // namespace
