// A windowed YDXDraw and helpers to read and write surface pixels.
#pragma once

#include "graphics2d/YDXDraw.h"
#include "graphics2d/YDXSurface.h"

#include <gtest/gtest.h>

#include "ScopedForce.h"

#include <cstdlib>
#include <vector>

// Builds an RGB pixel format from a bit depth and channel masks. The zero fill leaves every other
// field 0, and the alpha flag is set only when an alpha mask is given, so RgbFormat(32, 0xFF0000,
// 0x00FF00, 0x0000FF) has none.
inline DDPIXELFORMAT RgbFormat(int bits, DWORD r, DWORD g, DWORD b, DWORD a = 0)
{
    DDPIXELFORMAT f;
    memset(&f, 0, sizeof f);
    f.dwSize = sizeof f;
    f.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
    f.dwRGBBitCount = bits;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    f.dwRGBAlphaBitMask = a;
    return f;
}

class Graphics2dTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RCV_FORCE is cleared on both sides of each test so that a value set in one test does not
        // reach the next.
        unsetenv("RCV_FORCE");
        GUID primary;
        memset(&primary, 0, sizeof primary);
        // Each call must return 1; ASSERT stops the test in SetUp when the display cannot be
        // created or put into a mode.
        ASSERT_EQ(1, display.Create(primary));
        ASSERT_EQ(1, display.SetMode(0, nullptr));
    }
    void TearDown() override { unsetenv("RCV_FORCE"); }

    // Row by row through raw pointers: the tests' code is unoptimised and
    // reads whole surfaces thousands of times.
    static std::vector<uint32_t> Read(YDXSurface& s)
    {
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof desc);
        std::vector<uint32_t> out;
        // A surface that will not lock gives an empty vector, which then compares unequal to any
        // expected pixels.
        if (!s.Lock(&desc)) return out;
        // Bytes per pixel come from the format; rows start lPitch bytes apart, which can be more
        // than the pixel bytes in a row.
        const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
        out.resize(static_cast<size_t>(desc.dwWidth) * desc.dwHeight);
        uint32_t* to = out.data();
        for (DWORD y = 0; y < desc.dwHeight; ++y) {
            const uint8_t* row = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch;
            if (bytes == 4) {
                memcpy(to, row, desc.dwWidth * 4u);
                to += desc.dwWidth;
                continue;
            }
            for (DWORD x = 0; x < desc.dwWidth; ++x, row += bytes) {
                uint32_t v = 0;
                // Narrower pixels are packed low byte first, so 16-bit bytes 0x34, 0x12 read as
                // 0x1234.
                for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(row[i]) << (8 * i);
                *to++ = v;
            }
        }
        s.Unlock();
        return out;
    }
    static void Write(YDXSurface& s, const std::vector<uint32_t>& pixels)
    {
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof desc);
        ASSERT_EQ(1, s.Lock(&desc));
        const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
        const uint32_t* from = pixels.data();
        for (DWORD y = 0; y < desc.dwHeight; ++y) {
            uint8_t* row = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch;
            if (bytes == 4) {
                memcpy(row, from, desc.dwWidth * 4u);
                from += desc.dwWidth;
                continue;
            }
            // Each value is cut to the pixel's width with its low bytes written first, mirroring
            // Read.
            for (DWORD x = 0; x < desc.dwWidth; ++x, row += bytes, ++from)
                for (int i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(*from >> (8 * i));
        }
        s.Unlock();
    }

    YDXDraw display;
};
