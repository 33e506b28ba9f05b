// libFuzzer target for the count a saved file carries on its first line:
// the input is the file.  Read from memory and from the file as the game
// reads it, the count must agree, stay within its bounds, and be the one
// its line spells; the file and a leftover beside it with the same bytes
// are then settled as at a start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/WritableFile.h"
#include "tools/fuzz/FuzzFolder.h"

namespace {
void WriteFile(const char* name, const uint8_t* data, size_t size)
{
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterOwnFolder("save_count");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const uint64_t count = platform::ReadSaveCount(bytes, size);
    if (count > platform::kLastSaveCount) std::abort();
    if (count) {
        // Its line spells it: the tag, the digits (zeros before them), a line end.
        const std::string line = platform::SaveCountLine(count);
        const size_t tag = sizeof platform::kSaveCountTag - 1;
        size_t at = tag;
        while (at < size && bytes[at] == '0') ++at;
        const std::string digits = line.substr(tag, line.size() - tag - 1);
        if (size < at + digits.size() || memcmp(bytes + at, digits.data(), digits.size()) != 0) std::abort();
        if (memcmp(bytes, line.data(), tag) != 0) std::abort();
    }
    WriteFile("config.cfg", data, size);
    if (platform::SaveCountOf("config.cfg") != count) std::abort();
    WriteFile("config.cfg.tmp.Fz0001", data, size);
    platform::WholeSave whole;
    whole.limit = 1 << 20;
    whole.end = "-- End\n";
    platform::TakeUpLeftovers("config.cfg", whole);
    unlink("config.cfg");
    unlink("config.cfg.tmp.Fz0001");
    return 0;
}
