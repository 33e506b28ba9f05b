// The screen pilot's reading of a drawn frame: any 640 x 480 pixels (the
// input repeated to fill them), read as the pilot reads a frame, and the
// view's objectives of every kind searched in them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/screen_pilot/ScreenView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    std::vector<uint32_t> pixels(640 * 480);
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t c = 0;
        for (size_t k = 0; k < 3; ++k) c = (c << 8) | data[(i * 3 + k) % size];
        pixels[i] = c;
    }
    ScreenView view;
    // A second read sees the first's remembered objective.
    for (int pass = 0; pass < 2; ++pass) {
        view.Read({640, 480, pixels.data()});
        for (ScreenView::Sight sight : {ScreenView::Sight::Ring, ScreenView::Sight::Plane, ScreenView::Sight::Banner,
                                        ScreenView::Sight::Ball, ScreenView::Sight::Goal, ScreenView::Sight::Balloon,
                                        ScreenView::Sight::Board})
            for (const ScreenView::Patch& patch : view.Find(sight)) {
                float along = 0.0f, above = 0.0f;
                view.Angles(patch.x, patch.y, 320.0f, 243.0f, 8.0f, along, above);
            }
        view.Describe();
        std::memset(pixels.data(), data[0], 640 * 4);  // the top rows change
    }
    return 0;
}
