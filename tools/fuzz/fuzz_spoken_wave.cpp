// The data builder's reader of espeak-ng's streamed wave: any bytes give
// either nothing or samples whose loudest is exactly 20000.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/YSampleSounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<int16_t> samples = YSampleSounds::SpokenSamples(bytes);
    if (samples.empty()) return 0;
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    if (peak != 20000 || samples.size() * 2 > size) abort();
    return 0;
}
