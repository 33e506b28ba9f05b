// A sample HUD picture looked for in a dumped frame.
#pragma once

#include "FrameBmp.h"
#include "tools/YSampleHudImages.h"

#include <memory>
#include <string>

// The share of a sample HUD picture's opaque pixels (the data builder's
// pattern, drawn keyed at x, y) that the frame shows.
inline double PictureShown(const Frame& f, const std::string& pattern, int width, int height, int x, int y)
{
    const std::unique_ptr<YImage> picture(YSampleHudImages::Make(pattern, width, height));
    if (!picture || x + width > f.width || y + height > f.height) return 0.0;
    int opaque = 0, shown = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const BYTE* p = picture->m_pixels + static_cast<size_t>(row) * picture->m_stride + column * 4;
            if (p[3] == 0) continue;  // the keyed draw leaves it out
            ++opaque;
            shown += Near(f.At(x + column, y + row), Rgb(p[2], p[1], p[0]));
        }
    return opaque ? static_cast<double>(shown) / opaque : 0.0;
}
