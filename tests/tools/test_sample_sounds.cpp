#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>
#include <algorithm>
#include <iterator>

#include "foundation/YCatalog.h"
#include "foundation/YCatalogItem.h"
#include "sound/YWave.h"
#include "tools/YCatalogText.h"
#include "tools/YSampleSounds.h"

#if defined(RCV_DATA_DIR)
// Every sound of the sample catalog resolves to its file, loads as PCM and
// holds the synthesised samples (the compressed one within the codec's error).
TEST(SampleSounds, CatalogSoundsLoadAsTheSynthesisedSamples)
{
    struct Case {
        const char* section;
        const char* name;
        const char* file;
        double allowedError;  // relative to the signal's energy
    };
    const Case cases[] = {
        {"Sounds", "click", "click", 0},
        {"Interface", "is-mouse-over", "is-mouse-over", 0},
        {"Interface", "is-mouse-click", "is-mouse-click", 0},
        {"Sounds", "engine", "engine", 0},
        {"Sounds", "wind", "wind", 0.02},
    };
    YCatalogText::RegisterResourceClasses();
    YCatalog catalog(RCV_DATA_DIR "/RC Volaro.cat");
    catalog.GetSearchDirectories().Add(RCV_DATA_DIR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YCatalogItem* item = catalog.FindItem(c.section, c.name, 2);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(2, item->GetType());
        const CString path = item->ResolvePath(TRUE, TRUE, TRUE);
        YWave wave;
        ASSERT_TRUE(wave.LoadFromFile(path, 1)) << (const char*)path;
        EXPECT_EQ(WAVE_FORMAT_PCM, wave.GetFormat()->wFormatTag);
        EXPECT_EQ(YSampleSounds::kRate, wave.GetFormat()->nSamplesPerSec);
        EXPECT_EQ(1, wave.GetFormat()->nChannels);

        const std::vector<int16_t> expected = YSampleSounds::Samples(c.file);
        ASSERT_GE(wave.GetDataLength() / 2, expected.size());
        const int16_t* samples = reinterpret_cast<const int16_t*>(wave.GetData());
        double error = 0, signal = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            error += std::pow(double(samples[i]) - expected[i], 2.0);
            signal += std::pow(double(expected[i]), 2.0);
        }
        EXPECT_GT(signal, 0.0);
        EXPECT_LE(error, signal * c.allowedError);
    }
}

namespace {
// A catalog sound as the game loads it, as 16-bit samples.
std::vector<int16_t> CatalogSound(YCatalog& catalog, const char* section, const char* name)
{
    YCatalogItem* item = catalog.FindItem(section, name, 2);
    EXPECT_NE(nullptr, item) << name;
    if (!item) return {};
    YWave wave;
    EXPECT_TRUE(wave.LoadFromFile(item->ResolvePath(TRUE, TRUE, TRUE), 1)) << name;
    const int16_t* samples = reinterpret_cast<const int16_t*>(wave.GetData());
    return std::vector<int16_t>(samples, samples + wave.GetDataLength() / 2);
}

// The sample catalog, opened as the game opens it.
std::unique_ptr<YCatalog> OpenSampleCatalog()
{
    YCatalogText::RegisterResourceClasses();
    std::unique_ptr<YCatalog> catalog(new YCatalog(RCV_DATA_DIR "/RC Volaro.cat"));
    catalog->GetSearchDirectories().Add(RCV_DATA_DIR);
    return catalog;
}

double Db(double level) { return 20.0 * std::log10(std::max(level, 1.0) / 32768.0); }

double RmsDb(const std::vector<int16_t>& s, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i % s.size()]) * s[i % s.size()];
    return Db(std::sqrt(sum / double(count)));
}
}  // namespace

// The sounds of a round as the game loads them: levels a player tells
// apart, the gun and a crash well over the background loops, no sample near
// full scale; and the wind, the round's background loop, heard through its
// seam without a silent gap.
TEST(SampleSounds, RoundSoundsHaveLevelsApartAndTheBackgroundLoopsWithoutAGap)
{
    const std::unique_ptr<YCatalog> opened = OpenSampleCatalog();
    YCatalog& catalog = *opened;
    struct Sound {
        const char* section;
        const char* name;
        double rms = 0, peak = 0;
    } sounds[] = {{"Plane", "pl-crash"},       {"Impact", "pi-bb-fire"},     {"Impact", "pi-balloon-pop"},
                  {"Impact", "pi-waypoint"},   {"Impact", "pi-powerup-taken"}, {"Sounds", "wind"},
                  {"Interface", "Dogfight-loop"}};
    for (Sound& sound : sounds) {
        const std::vector<int16_t> s = CatalogSound(catalog, sound.section, sound.name);
        ASSERT_FALSE(s.empty()) << sound.name;
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
        sound.peak = Db(peak);
        sound.rms = RmsDb(s, 0, s.size());
        EXPECT_LT(sound.peak, -6.0) << sound.name << ": headroom for the mix";
    }
    for (size_t a = 0; a < std::size(sounds); ++a)
        for (size_t b = a + 1; b < std::size(sounds); ++b)
            EXPECT_GT(std::fabs(sounds[a].rms - sounds[b].rms), 1.0) << sounds[a].name << " and " << sounds[b].name;
    const double background = std::max(sounds[5].rms, sounds[6].rms);
    EXPECT_GT(sounds[1].rms, background + 6.0) << "the gun over the background";
    EXPECT_GT(sounds[0].rms, background + 6.0) << "a crash over the background";

    // The wind looped: no 50 ms window, across the seam too, much under its level.
    const std::vector<int16_t> wind = CatalogSound(catalog, "Sounds", "wind");
    ASSERT_FALSE(wind.empty());
    const size_t window = size_t(YSampleSounds::kRate) / 20;
    const double level = RmsDb(wind, 0, wind.size());
    for (size_t at = 0; at < wind.size(); at += window / 2)
        EXPECT_GT(RmsDb(wind, at, window), level - 12.0) << "a gap at " << at;
}

// Every sound the game plays looped: its section of the catalog and name.
const struct {
    const char* section;
    const char* name;
} kLoops[] = {
    {"Sounds", "wind"},           {"Sounds", "engine"},           {"Plane", "pl-run-hi"},
    {"Plane", "pl-jet-run"},      {"Weather", "rain-loop"},       {"Weather", "snow-loop"},
    {"Interface", "Airrace-loop"}, {"Interface", "Balloon-loop"},  {"Interface", "Dogfight-loop"},
    {"Interface", "Tunnix-loop"}, {"Interface", "Menu-loop"},     {"Ambient", "as-carnival-loop"},
    {"Ambient", "as-city-loop"},  {"Ambient", "as-city-loop2"},   {"Ambient", "as-wildlife-loop"},
    {"Ambient", "as-windloop"},
};

// Every sound the game plays looped, as the game's wave reader loads it:
// no short stretch, across the seam too, drops far under the loop's level
// (a gap or a silent tail), no quarter second swings away from it (a
// throb), and the seam jumps no further than the samples inside do.
TEST(SampleSounds, LoopsAreEvenAcrossTheirLengthAndTheirSeam)
{
    const std::unique_ptr<YCatalog> opened = OpenSampleCatalog();
    YCatalog& catalog = *opened;
    const size_t shortWindow = size_t(YSampleSounds::kRate) / 50, longWindow = size_t(YSampleSounds::kRate) / 4;
    for (const auto& loop : kLoops) {
        SCOPED_TRACE(loop.name);
        const std::vector<int16_t> s = CatalogSound(catalog, loop.section, loop.name);
        ASSERT_GE(s.size(), 2 * longWindow);
        const double level = RmsDb(s, 0, s.size());
        EXPECT_GT(level, -40.0) << "heard at all";
        double quietest = 0, lowest = 0, highest = -200;
        for (size_t at = 0; at < s.size(); at += shortWindow / 4)
            quietest = std::min(quietest, RmsDb(s, at, shortWindow) - level);
        for (size_t at = 0; at < s.size(); at += longWindow / 4) {
            lowest = std::min(lowest, RmsDb(s, at, longWindow) - level);
            highest = std::max(highest, RmsDb(s, at, longWindow) - level);
        }
        EXPECT_GT(quietest, -12.0) << "a gap";
        EXPECT_GT(lowest, -3.0) << "a throb";
        EXPECT_LT(highest, 3.0) << "a throb";
        int largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << "a click at the seam";
    }
}

// Every loop the game plays, as its wave reader loads it, is even over its
// whole length, across the seam too: no tenth of a second is louder than
// another by more than a fifth (a loop that pulses once a second, or swells
// once a loop, is heard doing so).
TEST(SampleSounds, EveryTenthOfALoopIsAsLoudAsTheNext)
{
    const std::unique_ptr<YCatalog> opened = OpenSampleCatalog();
    YCatalog& catalog = *opened;
    const size_t tenth = size_t(YSampleSounds::kRate) / 10;
    for (const auto& loop : kLoops) {
        SCOPED_TRACE(loop.name);
        const std::vector<int16_t> s = CatalogSound(catalog, loop.section, loop.name);
        ASSERT_GE(s.size(), 5 * tenth);
        double quietest = 1e9, loudest = 0;
        for (size_t at = 0; at < s.size(); at += tenth / 10) {
            double sum = 0;
            for (size_t i = at; i < at + tenth; ++i) sum += double(s[i % s.size()]) * s[i % s.size()];
            const double rms = std::sqrt(sum / double(tenth));
            quietest = std::min(quietest, rms), loudest = std::max(loudest, rms);
        }
        EXPECT_GT(quietest, 0.0);
        EXPECT_LE(loudest, 1.2 * quietest) << "tenths' RMS from " << quietest << " to " << loudest;
    }
}

// A popped balloon plays "Impact:pi-powerup-taken" (so do a power-up and a
// ball caught): as the game loads it, it opens with a pop, a burst of noise
// at its loudest within its first milliseconds; the sample's own pop is
// that pop, gone within a tenth of a second.
TEST(SampleSounds, APoppedBalloonSoundsAPop)
{
    const std::unique_ptr<YCatalog> opened = OpenSampleCatalog();
    YCatalog& catalog = *opened;
    const struct {
        const char* name;
        bool goneInATenth;
    } pops[] = {{"pi-powerup-taken", false}, {"pi-balloon-pop", true}};
    const size_t ms = size_t(YSampleSounds::kRate) / 1000;
    for (const auto& pop : pops) {
        SCOPED_TRACE(pop.name);
        const std::vector<int16_t> s = CatalogSound(catalog, "Impact", pop.name);
        ASSERT_GT(s.size(), 100 * ms);
        int peak = 0, early = 0, crossings = 0;
        for (size_t i = 0; i < s.size(); ++i) peak = std::max(peak, std::abs(int(s[i])));
        for (size_t i = 0; i < 5 * ms; ++i) early = std::max(early, std::abs(int(s[i])));
        for (size_t i = 1; i < 10 * ms; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
        EXPECT_GT(early, peak * 7 / 10) << "a sharp start";
        EXPECT_GT(crossings, 40) << "noise, not a tone";
        if (!pop.goneInATenth) continue;
        double first = 0, after = 0;
        for (size_t i = 0; i < s.size(); ++i) (i < 100 * ms ? first : after) += double(s[i]) * s[i];
        EXPECT_GT(first, 20 * after) << "gone in a tenth of a second";
    }
}
#endif

TEST(SampleSounds, EngineLoopsWithoutAJump)
{
    const std::vector<int16_t> engine = YSampleSounds::Samples("engine");
    ASSERT_EQ(size_t(YSampleSounds::kRate), engine.size());
    int largestStep = 0;
    for (size_t i = 1; i < engine.size(); ++i) largestStep = std::max(largestStep, std::abs(engine[i] - engine[i - 1]));
    EXPECT_LE(std::abs(engine.front() - engine.back()), largestStep);
}

namespace {
const char* const kAnnouncer[] = {"ivy_go", "ivy_timesup", "ivy_game-over01", "ivy_game-over02"};

// Sets RCV_ESPEAK for one scope (unset: the program on the path).
struct SpeechProgram {
    explicit SpeechProgram(const char* program)
    {
        if (const char* old = getenv("RCV_ESPEAK")) m_old = old, m_had = true;
        if (program) setenv("RCV_ESPEAK", program, 1);
        else unsetenv("RCV_ESPEAK");
    }
    ~SpeechProgram()
    {
        if (m_had) setenv("RCV_ESPEAK", m_old.c_str(), 1);
        else unsetenv("RCV_ESPEAK");
    }
    std::string m_old;
    bool m_had = false;
};

bool EspeakInstalled() { return std::system("command -v espeak-ng > /dev/null 2>&1") == 0; }
}  // namespace

// Without the speech program, or with one that fails or writes no wave, the
// announcer's lines are the short tones every other voice clip is.
TEST(SampleSounds, AnnouncerLinesFallBackToATone)
{
    std::vector<std::vector<int16_t>> tones;
    {
        SpeechProgram none("");
        for (const char* name : kAnnouncer) tones.push_back(YSampleSounds::Samples(name));
    }
    for (size_t i = 0; i < tones.size(); ++i) {
        ASSERT_EQ(size_t(YSampleSounds::kRate * 0.3), tones[i].size());
        for (size_t j = 0; j < i; ++j) EXPECT_NE(tones[j], tones[i]) << kAnnouncer[i];
    }
    const char* const programs[] = {"/nonexistent/espeak-ng", "false", "echo", "true"};
    for (const char* program : programs) {
        SpeechProgram speech(program);
        for (size_t i = 0; i < tones.size(); ++i) EXPECT_EQ(tones[i], YSampleSounds::Samples(kAnnouncer[i])) << program;
    }
}

// With espeak-ng the lines are spoken: longer than the tone, loud, each its
// own, and the same at every build.
TEST(SampleSounds, AnnouncerLinesAreSpokenWords)
{
    if (!EspeakInstalled()) GTEST_SKIP() << "espeak-ng is not installed";
    SpeechProgram speech(nullptr);
    std::vector<std::vector<int16_t>> lines;
    for (const char* name : kAnnouncer) {
        const std::vector<int16_t> words = YSampleSounds::Samples(name);
        EXPECT_GT(words.size(), size_t(YSampleSounds::kRate * 0.4)) << name;
        int peak = 0;
        for (int16_t s : words) peak = std::max(peak, std::abs(int(s)));
        EXPECT_EQ(20000, peak) << name;
        EXPECT_EQ(words, YSampleSounds::Samples(name)) << name;
        for (const auto& other : lines) EXPECT_NE(other, words) << name;
        lines.push_back(words);
    }
    // "Game over. You won!" and "Game over. You lost." share their start.
    const auto& lost = lines[2];
    const auto& won = lines[3];
    const size_t part = YSampleSounds::kRate / 4;
    ASSERT_GT(std::min(lost.size(), won.size()), part);
    EXPECT_TRUE(std::equal(lost.begin(), lost.begin() + part, won.begin()));
}

namespace {
// A wave as espeak-ng writes it on a pipe: the chunk sizes left at their
// largest; `change` edits the header before the samples follow.
std::string StreamedWave(const std::vector<int16_t>& samples, void (*change)(std::string&) = nullptr)
{
    auto le = [](uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    std::string w = "RIFF" + le(0x7FFFFFFF, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
                    le(YSampleSounds::kRate, 4) + le(YSampleSounds::kRate * 2, 4) + le(2, 2) + le(16, 2) + "data" +
                    le(0x7FFFFFFF, 4);
    if (change) change(w);
    for (int16_t s : samples) w += le(uint16_t(s), 2);
    return w;
}
}  // namespace

TEST(SampleSounds, SpokenWavesAreReadToTheirEndAndScaled)
{
    const std::vector<int16_t> samples = {0, 1000, -2000, 500};
    const std::vector<int16_t> scaled = YSampleSounds::SpokenSamples(StreamedWave(samples));
    EXPECT_EQ((std::vector<int16_t>{0, 10000, -20000, 5000}), scaled);
    // A half sample at the end is left out.
    EXPECT_EQ(scaled, YSampleSounds::SpokenSamples(StreamedWave(samples) + "x"));
    const struct {
        const char* what;
        void (*change)(std::string&);
    } refused[] = {
        {"not RIFF", [](std::string& w) { w[0] = 'X'; }},
        {"not WAVE", [](std::string& w) { w[8] = 'X'; }},
        {"compressed", [](std::string& w) { w[20] = 2; }},
        {"stereo", [](std::string& w) { w[22] = 2; }},
        {"11025 Hz", [](std::string& w) { w[24] = char(0x11), w[25] = char(0x2B); }},
        {"8-bit", [](std::string& w) { w[34] = 8; }},
        {"no data chunk", [](std::string& w) { w[36] = 'x'; }},
    };
    for (const auto& r : refused) EXPECT_TRUE(YSampleSounds::SpokenSamples(StreamedWave(samples, r.change)).empty()) << r.what;
    EXPECT_TRUE(YSampleSounds::SpokenSamples(StreamedWave({0, 20, -99})).empty()) << "near silence";
    EXPECT_TRUE(YSampleSounds::SpokenSamples(StreamedWave(samples).substr(0, 40)).empty()) << "cut in the header";
}
