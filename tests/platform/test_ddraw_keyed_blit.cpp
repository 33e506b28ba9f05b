// The keyed copy that sprites and fonts go through, against a pixel-by-pixel
// model of the colour key, over random pictures, key ranges, widths and
// positions (so every vector tail and misalignment is met).
#include "platform/DirectDrawBlitter.h"

#include "BlitPicture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
using platform::BlitImage;
using platform::BlitParams;
using platform::DirectDrawBlitter;
using platform::DirectDrawPixelFormat;

TEST(KeyedBlit, MatchesThePixelModelOverRandomPicturesAndKeys)
{
    // The 555 layout has a top bit outside the colour mask, so keys must ignore that bit. The 8888
    // layout does the same with its alpha byte.
    const DirectDrawPixelFormat formats[] = {
        DirectDrawPixelFormat::FromMasks(16, 0xF800, 0x07E0, 0x001F, 0),
        DirectDrawPixelFormat::FromMasks(16, 0x7C00, 0x03E0, 0x001F, 0),  // the top bit is not colour
        DirectDrawPixelFormat::FromMasks(32, 0xFF0000, 0x00FF00, 0x0000FF, 0),
        DirectDrawPixelFormat::FromMasks(32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000),
        DirectDrawPixelFormat::FromDepth(8),
    };
    std::mt19937 random(1999);
    for (const DirectDrawPixelFormat& format : formats) {
        // Every bit of a pixel. Four bytes is handled apart because 1u << 32 is undefined.
        const uint32_t all = format.Bytes() == 4 ? 0xFFFFFFFFu : (1u << (8 * format.Bytes())) - 1;
        const uint32_t mask = format.ColourMask();
        for (int round = 0; round < 300; ++round) {
            const uint32_t low = random() & all;
            uint32_t high = low;
            // The round number picks the kind of key: round % 3 == 0 keys a single value, 1 gives
            // a range up to 4 above low capped at all, and 2 gives a random high that may fall
            // below low.
            if (round % 3 == 1) high = std::min<uint64_t>(all, uint64_t(low) + random() % 5);
            if (round % 3 == 2) high = random() & all;  // below low: a single key then
            DDCOLORKEY range = {low, high};
            // Values at, beside and around the key, with the bits outside the colour mask stirred.
            auto pixel = [&]() -> uint32_t {
                uint32_t v = random() & all;
                switch (random() % 4) {
                case 0: v = (low & mask) | (v & ~mask); break;
                case 1: v = (high & mask) | (v & ~mask); break;
                case 2: v = ((low & mask) + 1 - random() % 3) & all; break;
                }
                return v & all;
            };
            // Widths from 1 to 70, started at source offsets 0 to 4 and destination offsets 0 to
            // 8, so copies of many lengths begin at many alignments.
            const int width = 1 + static_cast<int>(random() % 70), height = 1 + static_cast<int>(random() % 3);
            BlitPicture source(format, width + 5, height, 3), dest(format, width + 9, height + 1, 3),
                model(format, width + 9, height + 1, 3);
            for (int y = 0; y < source.height; ++y)
                for (int x = 0; x < source.width; ++x) source.Put(x, y, pixel());
            for (int y = 0; y < dest.height; ++y)
                for (int x = 0; x < dest.width; ++x) dest.Put(x, y, random() & all);
            // The model starts from the same destination pixels as the real blit.
            model.bits = dest.bits;

            const int sx = static_cast<int>(random() % 5), dx = static_cast<int>(random() % 9);
            const int dy = static_cast<int>(random() % 2);
            BlitParams params;
            params.dest = {dx, dy, dx + width, dy + height};
            params.source = {sx, 0, sx + width, height};
            params.sourceKey = true;
            params.sourceKeyRange = range;
            DirectDrawBlitter::Blit(dest.Image(), source.Image(), params, params.dest);

            // The model's upper bound mirrors the collapse of a reversed range: when high & mask
            // is below low & mask, only low is keyed.
            const uint32_t top = std::max(low & mask, high & mask);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const uint32_t v = source.Get(sx + x, y), colour = v & mask;
                    // A source pixel is copied only when its colour bits fall outside the key. Its
                    // non-colour bits are copied along with it.
                    if (colour < (low & mask) || colour > top) model.Put(dx + x, dy + y, v);
                }
            ASSERT_EQ(model.bits, dest.bits) << "bits " << format.Bits() << " key " << std::hex << low << ".."
                                             << high << std::dec << " width " << width << " at " << dx;
        }
    }
}

}  // namespace
