// libFuzzer target for the data builder's pattern names: the first two
// bytes are a width and a height (0 to 255), the rest the name, made into a
// picture (palettised and not) and a texture picture, as the catalog's,
// the pictures' and the textures' descriptions name them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/YSampleImages.h"
#include "tools/YSampleModels.h"
#include "tools/YSamplePlanePictures.h"
#include "tools/YSampleTextures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int width = data[0], height = data[1];
    const std::string pattern(reinterpret_cast<const char*>(data + 2), size - 2);
    for (bool palettised : {false, true}) std::unique_ptr<YImage>(YSampleImages::Make(pattern, width, height, palettised));
    std::unique_ptr<YImage>(YSampleTextures::Make(pattern, width, height));
    std::unique_ptr<YImage>(YSamplePlanePictures::FromPattern(pattern, width, height));
    YSampleModels::SkinPattern(pattern);
    return 0;
}
