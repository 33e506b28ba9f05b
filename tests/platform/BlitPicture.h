#pragma once
// A picture in memory for blitter tests, its rows padded by `pad` pixels so
// that they neither end where the next begins nor start on a vector boundary.
#include <cstdint>
#include <vector>

#include "platform/DirectDrawBlitter.h"

struct BlitPicture {
    BlitPicture(const platform::DirectDrawPixelFormat& f, int w, int h, int pad, const PALETTEENTRY* entries = nullptr)
        : format(f), palette(entries), width(w), height(h)
    {
        pitch = (w + pad) * f.Bytes();
        bits.resize(static_cast<size_t>(pitch) * h);
    }
    uint32_t Get(int x, int y) const { return format.Read(&bits[static_cast<size_t>(y) * pitch + x * format.Bytes()]); }
    void Put(int x, int y, uint32_t v) { format.Write(&bits[static_cast<size_t>(y) * pitch + x * format.Bytes()], v); }
    platform::BlitImage Image()
    {
        platform::BlitImage image;
        image.bits = bits.data();
        image.width = width;
        image.height = height;
        image.pitch = pitch;
        image.format = &format;
        image.palette = palette;
        return image;
    }
    platform::DirectDrawPixelFormat format;
    const PALETTEENTRY* palette;
    int width, height, pitch;
    std::vector<uint8_t> bits;
};
