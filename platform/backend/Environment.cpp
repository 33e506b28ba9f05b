/*
 * Reads the platform layer's settings from environment variables, calling getenv afresh on every
 * call so that a value changed between calls is seen. An unset variable reads as an empty string,
 * and each accessor turns that, or text it cannot use, into its own default: an empty path, 1, 0
 * or false. RCV_FORCE and RCV_WRITE_PAUSE are comma-separated lists, scanned on each call.
 */
#include "platform/backend/Environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {
std::string Read(const char* name)
{
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable; that and a variable set to nothing both come back
    // as an empty string.
    return value ? std::string(value) : std::string();
}
}  // namespace

std::string Environment::BackendName()
{
    std::string name = Read("RCV_BACKEND");
    // Any value but exactly "headless", including a misspelling, selects "sdl".
    return name == "headless" ? name : std::string("sdl");
}

std::string Environment::FrameDumpFolder()
{
    return Read("RCV_FRAME_DUMP");
}

std::string Environment::AudioDumpFile()
{
    return Read("RCV_AUDIO_DUMP");
}

std::string Environment::InputScript()
{
    return Read("RCV_INPUT_SCRIPT");
}

bool Environment::Seed(unsigned int& seed)
{
    const std::string text = Read("RCV_SEED");
    if (text.empty()) return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // The text must be digits to its end: "42" gives 42, while "42x" or "42 " returns false and
    // leaves seed untouched.
    if (!end || *end != '\0') return false;
    seed = static_cast<unsigned int>(value);
    return true;
}

bool Environment::Date(int& year, int& month, int& day, int& hour, int& minute)
{
    const std::string text = Read("RCV_DATE");
    int y = 0, m = 0, d = 0, h = -1, n = 0;
    char tail = 0;
    // With a time of day, all five numbers match. "2020-05-06T12:30x" also fills tail, so six are
    // read and it is refused; "2020-05-06T12" reads four and is refused.
    const int read = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d%c", &y, &m, &d, &h, &n, &tail);
    if (read == 3) {
        // Only a date: nothing may follow it.
        if (std::sscanf(text.c_str(), "%*d-%*d-%*d%c", &tail) == 1) return false;
        h = -1, n = 0;
    } else if (read != 5) {
        return false;
    }
    if (y < 1971 || y > 2037 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    if (read == 5 && (h < 0 || h > 23 || n < 0 || n > 59)) return false;
    year = y, month = m, day = d, hour = h, minute = n;
    return true;
}

std::string Environment::RoundDigestFile()
{
    return Read("RCV_ROUND_DIGEST");
}

std::string Environment::FileDialogAnswers()
{
    return Read("RCV_FILE_DIALOG");
}

int Environment::FrameDumpEvery()
{
    int every = std::atoi(Read("RCV_FRAME_DUMP_EVERY").c_str());
    return every > 0 ? every : 1;
}

int Environment::DrawEvery()
{
    const std::string text = Read("RCV_DRAW_EVERY");
    char* end = nullptr;
    const long every = std::strtol(text.c_str(), &end, 10);
    // Unlike the other counts, 0 is kept here, meaning draw none; empty, partly numeric, negative
    // or above-a-million text gives 1.
    if (text.empty() || *end || every < 0 || every > 1000000) return 1;
    return static_cast<int>(every);
}

int Environment::FixedStepMs()
{
    int step = std::atoi(Read("RCV_FIXED_STEP_MS").c_str());
    return step > 0 ? step : 0;
}

long Environment::MaxFrames()
{
    long frames = std::atol(Read("RCV_MAX_FRAMES").c_str());
    return frames > 0 ? frames : 0;
}

bool Environment::Forced(const char* name)
{
    std::string list = Read("RCV_FORCE");
    size_t length = std::strlen(name);
    size_t start = 0;
    // The test uses <= so the item after the last comma is checked too: with "a,bpp8" and name
    // "bpp8", the first pass checks "a" and the second "bpp8". The length test keeps "bpp" from
    // matching "bpp8".
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (end - start == length && list.compare(start, length, name) == 0) return true;
        start = end + 1;
    }
    return false;
}

int Environment::WritePauseMs(const char* step)
{
    const std::string list = Read("RCV_WRITE_PAUSE");
    const std::string tag = std::string(step) + ":";
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        // The tag holds the colon, so with "made:250,synced:40" and step "synced", the first item
        // fails and the second gives 40. A zero, negative, unparsable or over-ten-minute value
        // gives 0.
        if (list.compare(start, tag.size(), tag) == 0) {
            const long ms = std::atol(list.substr(start + tag.size(), end - start - tag.size()).c_str());
            return ms > 0 && ms <= 600000 ? int(ms) : 0;
        }
        start = end + 1;
    }
    return 0;
}
}  // namespace platform
