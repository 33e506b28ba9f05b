// Filled spans and boxes against plotting their pixels one by one, at each
// pixel size, with the copy pen and with mixes, clipped at every edge.
#include "platform/GdiDeviceContext.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
using platform::DirectDrawPixelFormat;
using platform::GdiDeviceContext;
using platform::GdiPixels;

// Each row is two pixels wider than the drawn width. Comparing whole buffers therefore also checks
// that the padding bytes after every row come through unchanged.
struct FillSpanCanvas {
    FillSpanCanvas(const DirectDrawPixelFormat& format, int width, int height)
        : bits(static_cast<size_t>((width + 2) * format.Bytes()) * height)
    {
        GdiPixels pixels;
        pixels.bits = bits.data();
        pixels.width = width;
        pixels.height = height;
        pixels.pitch = (width + 2) * format.Bytes();  // bytes past each row's end stay untouched
        pixels.format = format;
        dc = GdiDeviceContext::CreateOver(pixels);
    }
    ~FillSpanCanvas() { GdiDeviceContext::Destroy(dc); }
    GdiDeviceContext* Context() const { return GdiDeviceContext::FromHandle(dc); }
    std::vector<uint8_t> bits;
    HDC dc;
};

TEST(GdiFillSpan, MatchesPlottingEachPixel)
{
    const DirectDrawPixelFormat formats[] = {
        DirectDrawPixelFormat::FromDepth(8),
        DirectDrawPixelFormat::FromDepth(16),
        DirectDrawPixelFormat::FromDepth(24),
        DirectDrawPixelFormat::FromDepth(32),
        DirectDrawPixelFormat::FromMasks(32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000),
    };
    const int mixes[] = {R2_COPYPEN, R2_XORPEN, R2_NOT, R2_MASKPEN};
    // The fixed seed makes every round, and so any failing round, repeat exactly from run to run.
    std::mt19937 random(53);
    for (const DirectDrawPixelFormat& format : formats)
        for (int mix : mixes)
            for (int round = 0; round < 40; ++round) {
                // Widths run from 1 to 40 and heights from 1 to 5. For example, random() % 40 == 0
                // gives a one-pixel-wide canvas.
                const int width = 1 + static_cast<int>(random() % 40), height = 1 + static_cast<int>(random() % 5);
                FillSpanCanvas filled(format, width, height), plotted(format, width, height);
                for (uint8_t& b : filled.bits) b = static_cast<uint8_t>(random());
                // Both canvases start from the same random bytes, so mixes that read the
                // destination (XOR, NOT, MASK) see identical input.
                plotted.bits = filled.bits;
                const uint32_t value = random();
                RECT box;
                // left lies in -5..width+4 and right in left-2..left+width+7, so boxes may be
                // empty, inverted, or past either side. top lies in -2..height+1, and bottom adds
                // 0..height+3.
                box.left = static_cast<int>(random() % (width + 10)) - 5;
                box.right = box.left + static_cast<int>(random() % (width + 10)) - 2;
                box.top = static_cast<int>(random() % (height + 4)) - 2;
                box.bottom = box.top + static_cast<int>(random() % (height + 4));
                // Odd rounds fill a box and even rounds fill one span on row top. For a span,
                // bottom is reset to top+1 so the reference plots just that row.
                if (round % 2) {
                    filled.Context()->FillBox(box, value, mix);
                } else {
                    filled.Context()->FillSpan(box.left, box.right, box.top, value, mix);
                    box.bottom = box.top + 1;
                }
                // Off-canvas and inverted coordinates reach Plot unchanged, so the buffers only
                // match if Plot and the fill clip identically. With right <= left, neither may
                // draw anything.
                for (int y = box.top; y < box.bottom; ++y)
                    for (int x = box.left; x < box.right; ++x) plotted.Context()->Plot(x, y, value, mix);
                ASSERT_EQ(plotted.bits, filled.bits) << format.Bits() << " bits, mix " << mix << ", round " << round;
            }
}

}  // namespace
