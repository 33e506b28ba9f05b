#include "tools/YSampleSounds.h"

#include <cstdio>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/ImaAdpcm.h"
#include "platform/PcmFormat.h"

namespace {
const double kPi = 3.14159265358979;

std::string Le32(uint32_t v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

std::string Chunk(const char* id, const std::string& body)
{
    std::string out = std::string(id, 4) + Le32(uint32_t(body.size())) + body;
    if (body.size() & 1) out += '\0';
    return out;
}

int16_t Clip(double v) { return int16_t(std::lround(v > 32767 ? 32767 : (v < -32768 ? -32768 : v))); }

std::vector<int16_t> Clipped(const std::vector<double>& made)
{
    std::vector<int16_t> out(made.size());
    for (size_t i = 0; i < made.size(); ++i) out[i] = Clip(made[i]);
    return out;
}

// A repeatable noise in -1..1.
struct Noise {
    uint32_t state = 0x1234567;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1 << 23) - 1.0;
    }
};

std::vector<int16_t> Click()
{
    std::vector<int16_t> out(size_t(YSampleSounds::kRate * 0.04));
    Noise noise;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / YSampleSounds::kRate;
        out[i] = Clip(14000 * std::exp(-t * 150) * (0.6 * std::sin(2 * kPi * 1500 * t) + 0.4 * noise.Next()));
    }
    return out;
}

std::vector<int16_t> Blip()
{
    std::vector<int16_t> out(size_t(YSampleSounds::kRate * 0.06));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / YSampleSounds::kRate;
        const double envelope = std::sin(kPi * double(i) / double(out.size()));
        out[i] = Clip(9000 * envelope * std::sin(2 * kPi * 880 * t));
    }
    return out;
}

std::vector<int16_t> Chirp()
{
    std::vector<int16_t> out(size_t(YSampleSounds::kRate * 0.08));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / YSampleSounds::kRate;
        phase += 2 * kPi * (1200 - 7500 * t) / YSampleSounds::kRate;
        out[i] = Clip(12000 * std::exp(-t * 30) * std::sin(phase));
    }
    return out;
}

// 110 Hz and its harmonics: 110 whole periods in the second, so it loops;
// it throbs ten times a second, a whole throb in every tenth, so that each
// tenth is as loud as the next.
std::vector<int16_t> Engine()
{
    std::vector<int16_t> out(YSampleSounds::kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / YSampleSounds::kRate;
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(2 * kPi * 110 * h * t) / h;
        out[i] = Clip(4000 * v * (0.8 + 0.2 * std::sin(2 * kPi * 10 * t)));
    }
    return out;
}

// A loop of whole periods of the fundamental and its harmonics: one second
// that repeats without a seam (the plane engines' running sounds).
std::vector<int16_t> RunLoop(int hertz, int harmonics)
{
    std::vector<int16_t> out(YSampleSounds::kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / YSampleSounds::kRate;
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) v += std::sin(2 * kPi * hertz * h * t) / h;
        out[i] = Clip(3500 * v);
    }
    return out;
}

// Made samples looped over the first `length` of them: the stretch made
// past the end fades into the start at equal power, so that the seam sounds
// as any other moment of the loop.
std::vector<int16_t> Seamless(const std::vector<double>& made, size_t length)
{
    const size_t overlap = made.size() - length;
    std::vector<int16_t> out(length);
    for (size_t i = 0; i < length; ++i) {
        double v = made[i];
        if (i < overlap) {
            const double w = double(i) / double(overlap);
            v = made[i] * std::sqrt(w) + made[length + i] * std::sqrt(1.0 - w);
        }
        out[i] = Clip(v);
    }
    return out;
}

// The samples scaled to an RMS level.
std::vector<double> AtLevel(std::vector<double> made, double rms)
{
    double sum = 0;
    for (double v : made) sum += v * v;
    const double scale = sum > 0 ? rms / std::sqrt(sum / double(made.size())) : 0;
    for (double& v : made) v *= scale;
    return made;
}

// A loop's samples with their loudness evened: each is scaled by the
// level of the tenth of a second round it (read round the seam, twice
// smoothed), so that no tenth of the loop is louder than another while the
// sound keeps its own grain; then scaled to the RMS level.
std::vector<int16_t> Evened(const std::vector<int16_t>& loop, double rms)
{
    const size_t n = loop.size(), window = std::min(n, size_t(YSampleSounds::kRate / 40));
    if (n == 0) return {};
    std::vector<double> power(n);
    for (size_t i = 0; i < n; ++i) power[i] = double(loop[i]) * loop[i];
    // A moving mean over the window round each sample, the loop read round.
    auto smooth = [&](std::vector<double>& v) {
        std::vector<double> out(n);
        double sum = 0;
        for (size_t k = 0; k < window; ++k) sum += v[(n - window / 2 + k) % n];
        for (size_t i = 0; i < n; ++i) {
            out[i] = sum / double(window);
            sum += v[(i + window - window / 2) % n] - v[(n + i - window / 2) % n];
        }
        v.swap(out);
    };
    smooth(power);
    smooth(power);
    std::vector<double> made(n);
    for (size_t i = 0; i < n; ++i) made[i] = power[i] > 0 ? loop[i] / std::sqrt(power[i]) : 0.0;
    return Clipped(AtLevel(made, rms));
}

// The samples per block of the compressed wind: the loop holds whole
// blocks, so that its decoded length is its made length.
size_t AdpcmBlockSamples()
{
    const WORD align = platform::ImaAdpcm::BlockAlignFor(YSampleSounds::kRate, 1);
    return platform::ImaAdpcm::SamplesPerBlock(align, 1);
}

// Noise through a slowly swept low-pass, about two seconds of whole
// compressed blocks that loop without a seam: the sweep changes the wind's
// colour once a loop, its level stays even.
std::vector<int16_t> Wind()
{
    const size_t block = AdpcmBlockSamples();
    const size_t length = (YSampleSounds::kRate * 2 + block - 1) / block * block;
    std::vector<double> made(length + YSampleSounds::kRate / 2);
    Noise noise;
    double low = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        const double turn = 2 * kPi * double(i) / double(length);
        const double cut = 0.02 + 0.03 * (1 + std::sin(turn));
        low += cut * (noise.Next() - low);
        // A one-pole low-pass passes noise at sqrt(cut / (2 - cut)).
        made[i] = low / std::sqrt(cut / (2 - cut));
    }
    return Evened(Seamless(AtLevel(made, 1000), length), 1000);
}

// A bed of noise that loops: `low` the low-pass (0..1, smaller is darker),
// `high` how much of the low-passed noise is taken away again (a hiss), its
// level even, its RMS the level.
std::vector<int16_t> NoiseBed(double seconds, double low, double high, double rms, uint32_t seed)
{
    const size_t length = size_t(YSampleSounds::kRate * seconds);
    std::vector<double> made(length + YSampleSounds::kRate / 4);
    Noise noise;
    noise.state = seed;
    double fast = 0, slow = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        const double n = noise.Next();
        fast += low * (n - fast);
        slow += 0.01 * (fast - slow);
        made[i] = fast - high * slow;
    }
    return Evened(Seamless(AtLevel(made, rms), length), rms);
}

// A soft, dark hush: many low tones at random phases, each a whole number
// of periods in the loop's length (not in a second, or the sum would
// repeat every second), so that the loop joins without a seam; its level
// evened.
std::vector<int16_t> Hush(int seconds, int lowest, int highest, double rms)
{
    std::vector<double> made(size_t(YSampleSounds::kRate) * size_t(seconds));
    Noise phases;
    for (int periods = lowest * seconds; periods <= highest * seconds; ++periods) {
        const double hertz = double(periods) / seconds;
        const double phase = kPi * (phases.Next() + 1), amplitude = 1.0 / std::sqrt(hertz);
        // The tone turned by a fixed step each sample.
        const double step = 2 * kPi * hertz / YSampleSounds::kRate;
        const double c = std::cos(step), s = std::sin(step);
        double re = std::cos(phase), im = std::sin(phase);
        for (size_t i = 0; i < made.size(); ++i) {
            made[i] += amplitude * im;
            const double r = re * c - im * s;
            im = re * s + im * c;
            re = r;
        }
    }
    return Evened(Clipped(AtLevel(made, rms)), rms);
}

// Rain: a bright hiss with drops ticking in it, two seconds.
std::vector<int16_t> Rain()
{
    const size_t length = YSampleSounds::kRate * 2;
    std::vector<int16_t> out = NoiseBed(2.0, 0.5, 1.0, 1700, 0x2468ace);
    Noise drops;
    drops.state = 0x13579b;
    for (int d = 0; d < 60; ++d) {
        const size_t at = size_t((drops.Next() + 1) * 0.5 * double(length));
        const double pitch = 2500 + 1500 * drops.Next(), loud = 1500 + 700 * drops.Next();
        for (size_t i = 0; i < size_t(YSampleSounds::kRate / 100); ++i) {
            const double t = double(i) / YSampleSounds::kRate;
            int16_t& s = out[(at + i) % length];
            s = Clip(s + loud * std::exp(-t * 600) * std::sin(2 * kPi * pitch * t));
        }
    }
    return Evened(out, 1700);
}

// A short tone of the pitch, rising by the sweep in hertz over its length,
// faded in and out, its peak the level.
std::vector<int16_t> Tone(double pitch, double sweep, double seconds, double level = 8000)
{
    std::vector<int16_t> out(size_t(YSampleSounds::kRate * seconds));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / YSampleSounds::kRate;
        const double envelope = std::sin(kPi * double(i) / double(out.size()));
        phase += 2 * kPi * (pitch + sweep * t / seconds) / YSampleSounds::kRate;
        out[i] = Clip(level * envelope * std::sin(phase));
    }
    return out;
}

// A shot or a burst: a crack of noise and a falling tone, fast decaying.
std::vector<int16_t> Crack(double pitch, double seconds, double level)
{
    std::vector<int16_t> out(size_t(YSampleSounds::kRate * seconds));
    Noise noise;
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / YSampleSounds::kRate;
        phase += 2 * kPi * pitch * (1.0 - 0.5 * t / seconds) / YSampleSounds::kRate;
        const double attack = std::min(1.0, t * 2000.0);
        out[i] = Clip(level * attack * std::exp(-t * 3.0 / seconds) * (0.5 * std::sin(phase) + 0.5 * noise.Next()));
    }
    return out;
}

// A balloon's pop: a sharp burst of noise over a short low thump, gone in
// a tenth of a second; its peak the level.
std::vector<double> Pop(double level)
{
    std::vector<double> out(size_t(YSampleSounds::kRate * 0.12));
    Noise noise;
    double peak = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / YSampleSounds::kRate;
        const double burst = noise.Next() * std::exp(-t / 0.006), thump = std::sin(2 * kPi * 170 * t) * std::exp(-t / 0.03);
        out[i] = std::min(1.0, t * 8000) * (0.9 * burst + 0.45 * thump);
        peak = std::max(peak, std::fabs(out[i]));
    }
    for (double& v : out) v *= level / peak;
    return out;
}

// A struck bell note that rings out, made into `out` from `at` on.
void Ring(std::vector<double>& out, size_t at, double pitch, double level, double seconds)
{
    for (size_t i = 0; at + i < out.size() && i < size_t(YSampleSounds::kRate * seconds); ++i) {
        const double t = double(i) / YSampleSounds::kRate;
        const double v = std::sin(2 * kPi * pitch * t) + 0.3 * std::sin(2 * kPi * 2 * pitch * t);
        out[at + i] += level * std::min(1.0, t * 4000) * std::exp(-t * 5 / seconds) * v;
    }
}

// Something taken (a balloon popped, a power-up or a ball caught): the pop,
// then two quick rising bell notes over its tail.
std::vector<int16_t> PopAndChime(double level)
{
    std::vector<double> made = Pop(level);
    made.resize(size_t(YSampleSounds::kRate * 0.3));
    Ring(made, size_t(YSampleSounds::kRate * 0.04), 1568, level * 0.3, 0.12);
    Ring(made, size_t(YSampleSounds::kRate * 0.10), 2093, level * 0.3, 0.2);
    return Clipped(made);
}

// The peaks of the sounds a round plays, loudest first: a crash, the gun,
// a pop; then the pick-ups and waypoints; the ambience and the music stay
// well under them, so that a round's mix keeps clear of full scale.
const struct {
    const char* name;
    double level;
} kLevels[] = {
    {"pl-crash", 15000}, {"pi-bb-fire", 12000},     {"pi-balloon-pop", 10000}, {"pi-balloon-splat", 9000},
    {"pi-balloon-splat2", 9000}, {"pi-waypoint", 8000}, {"pi-Tunnix-stolen", 7000}, {"pi-balloon-release", 5500},
    {"pi-powerup", 6000}, {"pi-powerup-taken", 6000},
};
const double kAmbienceLevel = 3500, kMusicLevel = 1150;

double LevelOf(const std::string& name, double otherwise)
{
    for (const auto& level : kLevels)
        if (name == level.name) return level.level;
    return name.compare(0, 3, "as-") == 0 ? kAmbienceLevel : otherwise;
}

// Three quick chirps.
std::vector<int16_t> Birds()
{
    std::vector<int16_t> out;
    for (double pitch : {2600.0, 3100.0, 2800.0}) {
        std::vector<int16_t> chirp = Tone(pitch, 900, 0.07);
        out.insert(out.end(), chirp.begin(), chirp.end());
        out.insert(out.end(), size_t(YSampleSounds::kRate * 0.05), 0);
    }
    return out;
}

// Lapping water: low-passed noise swelling twice.
std::vector<int16_t> Water()
{
    std::vector<int16_t> out(YSampleSounds::kRate);
    Noise noise;
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / YSampleSounds::kRate;
        low += 0.08 * (noise.Next() - low);
        out[i] = Clip(40000 * low * (0.5 + 0.5 * std::sin(2 * kPi * 2 * t - kPi / 2)));
    }
    return out;
}

// Two short high beeps: the low-gas warning.
std::vector<int16_t> LowGas()
{
    std::vector<int16_t> out = Tone(1760.0, 0, 0.08);
    out.insert(out.end(), size_t(YSampleSounds::kRate * 0.06), 0);
    std::vector<int16_t> second = Tone(1760.0, 0, 0.08);
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

// A held note: a quick rise, a gentle fall, and a short release into the
// next one, its peak the level.
std::vector<int16_t> Note(double pitch, double seconds, double level)
{
    std::vector<int16_t> out(size_t(YSampleSounds::kRate * seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / YSampleSounds::kRate, left = seconds - t;
        const double envelope = std::min({1.0, t / 0.005, left / 0.02}) * (1.0 - 0.08 * t / seconds);
        out[i] = Clip(level * envelope * std::sin(2 * kPi * pitch * t));
    }
    return out;
}

// The round music: four notes of a major arpeggio over the root, one
// second, each note held to the next so that the loop is even, silent only
// for the instant between notes, so that it loops without a click.
std::vector<int16_t> MusicLoop(double root)
{
    std::vector<int16_t> out;
    for (double step : {0.0, 4.0, 7.0, 12.0}) {
        std::vector<int16_t> note = Note(root * std::pow(2.0, step / 12.0), 0.25, kMusicLevel);
        out.insert(out.end(), note.begin(), note.end());
    }
    return out;
}

// The looped beds of noise, their colour told by the low-pass and the hiss,
// each its own: the places' ambience.
const struct {
    const char* name;
    double seconds, low, high, rms;
    uint32_t seed;
} kBeds[] = {
    {"as-windloop", 2.0, 0.04, 0.0, 1000, 0x77},
    {"as-carnival-loop", 2.0, 0.3, 0.9, 1000, 0x88},
    {"as-city-loop", 2.0, 0.05, 0.3, 1000, 0x99},
    {"as-city-loop2", 2.0, 0.1, 0.5, 1000, 0xaa},
    {"as-wildlife-loop", 2.0, 0.7, 1.0, 700, 0xbb},
};

const struct {
    const char* name;
    double root;
} kMusicLoops[] = {
    {"Airrace-loop", 262.0},
    {"Balloon-loop", 294.0},
    {"Dogfight-loop", 220.0},
    {"Tunnix-loop", 330.0},
    {"Menu-loop", 196.0},
};

// The round's preloaded sounds: a short tone each, a different pitch for
// each name.
const char* const kToneNames[] = {
    "as-bird01",        "as-bird02",        "as-bird03",        "as-bird04",         "as-bird05",
    "as-bird06",        "as-carnival-loop", "as-children",      "as-city-loop",      "as-city-loop2",
    "as-dog",           "as-fountain",      "as-wildlife-loop", "as-windloop",       "pi-powerup",
    "pi-powerup-taken", "pi-waypoint",      "pi-bb-fire",       "pi-Tunnix-stolen",  "pi-balloon-release",
    "pi-balloon-pop",   "pi-balloon-splat", "pi-balloon-splat2",
};

// The planes' one-shot sounds: a tone each, rising or falling.
const struct {
    const char* name;
    double pitch, sweep, seconds;
} kPlaneTones[] = {
    {"pl-crash", 160, -120, 0.6},  {"pl-start", 220, 440, 0.5},     {"pl-stop", 440, -330, 0.4},
    {"pl-warn-low-gas", 1320, 0, 0.2}, {"pl-jet-start", 300, 900, 0.8}, {"pl-jet-stop", 900, -700, 0.8},
};

// The bear's growls, its stun and its pain: low tones, falling.
const struct {
    const char* name;
    double pitch, sweep, seconds;
} kBearTones[] = {
    {"bear-attack01", 110, -40, 0.5}, {"bear-attack02", 95, -30, 0.6}, {"bear", 80, 20, 0.8},
    {"bear2", 70, -20, 0.9},          {"bear-stun", 140, -110, 0.7},   {"bear-pain", 180, -90, 0.3},
};

// The ambience and weather: the autumn birds and the thunder rolls (the
// elements' loops are Rain and Hush).
const struct {
    const char* name;
    double pitch, sweep, seconds;
} kWeatherTones[] = {
    {"as-crow", 700, -300, 0.3}, {"as-owl", 380, -60, 0.5}, {"thunder01", 70, -40, 1.2}, {"thunder02", 55, -30, 1.6},
};

// The voice clips: a short tone each, a different pitch for each clip.
std::vector<std::string> VoiceClips()
{
    std::vector<std::string> names = {"ivy_game-over01", "ivy_game-over02", "ivy_go", "ivy_timesup"};
    for (int i = 1; i <= 18; ++i) {
        char name[16];
        snprintf(name, sizeof name, "bra-%02d", i);
        names.push_back(name);
    }
    return names;
}

// The announcer's lines with a fixed meaning, spoken.
const struct {
    const char* name;
    const char* words;
} kAnnouncerLines[] = {
    {"ivy_go", "Go!"},
    {"ivy_timesup", "Forty seconds left!"},
    {"ivy_game-over01", "Game over. You lost."},
    {"ivy_game-over02", "Game over. You won!"},
};

// The words as espeak-ng speaks them (see SpokenSamples); empty when the
// speech program is missing or fails. The voice has no breath: espeak-ng
// draws a breathy voice's noise from the C library's rand(), which its
// sound output's library reseeds when it first runs in a home (a fresh
// machine), so a breathy line came out different from one build to the next.
std::vector<int16_t> Spoken(const char* words)
{
    const char* program = getenv("RCV_ESPEAK");
    if (!program) program = "espeak-ng";
    if (!*program) return {};
    const std::string command = std::string("'") + program + "' --stdout -v en+f4 -s 150 -p 60 \"" + words +
                                "\" 2> /dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string bytes;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.append(buffer, got);
    if (pclose(pipe) != 0) return {};
    return YSampleSounds::SpokenSamples(bytes);
}

// The other four pilots' voice lines: a short tone each, every pilot its own
// glide, each line a semitone above the one before.
const struct {
    const char* prefix;
    int lines;
    double sweep;
} kPilotVoices[] = {{"hal-", 16, 240}, {"ost-", 17, -160}, {"var-", 13, 420}, {"kor-", 16, -120}};

std::vector<std::string> PilotLines()
{
    std::vector<std::string> names;
    for (const auto& pilot : kPilotVoices)
        for (int i = 1; i <= pilot.lines; ++i) {
            char name[16];
            snprintf(name, sizeof name, "%s%02d", pilot.prefix, i);
            names.push_back(name);
        }
    return names;
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::string PcmFile(const std::vector<int16_t>& samples)
{
    const WAVEFORMATEX format = platform::PcmFormat::Make(YSampleSounds::kRate, 16, 1);
    std::vector<BYTE> data(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        data[2 * i] = BYTE(samples[i] & 0xFF);
        data[2 * i + 1] = BYTE((samples[i] >> 8) & 0xFF);
    }
    return YSampleSounds::WaveFile(&format, 16, data);
}

std::string AdpcmFile(const std::vector<int16_t>& samples)
{
    IMAADPCMWAVEFORMAT format = {};
    format.wfx.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
    format.wfx.nChannels = 1;
    format.wfx.nSamplesPerSec = YSampleSounds::kRate;
    format.wfx.wBitsPerSample = 4;
    format.wfx.nBlockAlign = platform::ImaAdpcm::BlockAlignFor(YSampleSounds::kRate, 1);
    format.wfx.cbSize = 2;
    format.wSamplesPerBlock = platform::ImaAdpcm::SamplesPerBlock(format.wfx.nBlockAlign, 1);
    format.wfx.nAvgBytesPerSec = YSampleSounds::kRate * format.wfx.nBlockAlign / format.wSamplesPerBlock;
    const size_t blocks = (samples.size() + format.wSamplesPerBlock - 1) / format.wSamplesPerBlock;
    std::vector<BYTE> data(blocks * format.wfx.nBlockAlign);
    data.resize(platform::ImaAdpcm::Encode(samples.data(), samples.size(), 1, format.wfx.nBlockAlign, data.data()));
    return YSampleSounds::WaveFile(&format, sizeof(format), data, DWORD(samples.size()));
}
}  // namespace

std::vector<int16_t> YSampleSounds::Samples(const std::string& name)
{
    if (name == "click") return Click();
    if (name == "is-mouse-over") return Blip();
    if (name == "is-mouse-click") return Chirp();
    if (name == "engine") return Engine();
    if (name == "wind") return Wind();
    if (name == "Birds") return Birds();
    if (name == "Water") return Water();
    if (name == "pl-warn-low-gas") return LowGas();
    if (name == "rain-loop") return Rain();
    if (name == "snow-loop") return Hush(2, 40, 400, 2000);
    for (const auto& bed : kBeds)
        if (name == bed.name) return NoiseBed(bed.seconds, bed.low, bed.high, bed.rms, bed.seed);
    for (const auto& loop : kMusicLoops)
        if (name == loop.name) return MusicLoop(loop.root);
    for (size_t i = 0; i < sizeof kToneNames / sizeof kToneNames[0]; ++i)
        if (name == kToneNames[i]) {
            if (name == "pi-bb-fire") return Crack(900, 0.15, LevelOf(name, 8000));
            if (name == "pi-balloon-pop") return Clipped(Pop(LevelOf(name, 8000)));
            if (name == "pi-powerup-taken") return PopAndChime(LevelOf(name, 8000));
            return Tone(330.0 * std::pow(2.0, double(i) / 12.0), 0, 0.15, LevelOf(name, 8000));
        }
    if (name == "pl-run-hi") return RunLoop(90, 5);
    if (name == "pl-jet-run") return RunLoop(150, 8);
    for (const auto& tone : kPlaneTones)
        if (name == tone.name) return Tone(tone.pitch, tone.sweep, tone.seconds, LevelOf(name, 8000));
    for (const auto& tone : kBearTones)
        if (name == tone.name) return Tone(tone.pitch, tone.sweep, tone.seconds);
    for (const auto& tone : kWeatherTones)
        if (name == tone.name) return Tone(tone.pitch, tone.sweep, tone.seconds, LevelOf(name, 8000));
    for (const auto& line : kAnnouncerLines)
        if (name == line.name) {
            std::vector<int16_t> words = Spoken(line.words);
            if (!words.empty()) return words;
        }
    const std::vector<std::string> clips = VoiceClips();
    for (size_t i = 0; i < clips.size(); ++i)
        if (name == clips[i]) return Tone(440.0 * std::pow(2.0, double(i) / 12.0), 0, 0.3);
    for (const auto& pilot : kPilotVoices)
        for (int i = 1; i <= pilot.lines; ++i) {
            char line[16];
            snprintf(line, sizeof line, "%s%02d", pilot.prefix, i);
            if (name == line) return Tone(220.0 * std::pow(2.0, double(i) / 12.0), pilot.sweep, 0.3);
        }
    return {};
}

std::vector<int16_t> YSampleSounds::SpokenSamples(const std::string& bytes)
{
    // "RIFF" size "WAVE" "fmt " 16: format tag, channels, rate, ..., bits.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 ||
        bytes.compare(12, 4, "fmt ") != 0)
        return {};
    const auto u16 = [&](size_t at) { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
    if (u16(20) != 1 || u16(22) != 1 || u16(34) != 16 || (u16(24) | u16(26) << 16) != kRate) return {};
    const size_t data = bytes.find("data", 36);
    if (data == std::string::npos || data + 8 > bytes.size()) return {};
    std::vector<int16_t> out((bytes.size() - data - 8) / 2);
    int peak = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = int16_t(u16(data + 8 + 2 * i));
        peak = std::max(peak, std::abs(int(out[i])));
    }
    if (peak < 100) return {};
    for (int16_t& s : out) s = Clip(double(s) * 20000.0 / peak);
    return out;
}

std::string YSampleSounds::WaveFile(const void* format, DWORD formatSize, const std::vector<BYTE>& data, DWORD frames)
{
    const std::string fmt(static_cast<const char*>(format), formatSize);
    const std::string fact = frames ? Chunk("fact", Le32(frames)) : std::string();
    return Chunk("RIFF", "WAVE" + Chunk("fmt ", fmt) + fact + Chunk("data", std::string(data.begin(), data.end())));
}

bool YSampleSounds::WriteAll(const std::string& folder, std::string& error)
{
    mkdir((folder + "/sounds").c_str(), 0755);
    std::vector<std::string> names = {"click", "is-mouse-over", "is-mouse-click", "engine", "Birds", "Water"};
    names.insert(names.end(), std::begin(kToneNames), std::end(kToneNames));
    names.push_back("pl-warn-low-gas");
    for (const auto& loop : kMusicLoops) names.push_back(loop.name);
    names.insert(names.end(), {"pl-run-hi", "pl-jet-run"});
    for (const auto& tone : kPlaneTones) names.push_back(tone.name);
    for (const auto& tone : kBearTones) names.push_back(tone.name);
    for (const auto& tone : kWeatherTones) names.push_back(tone.name);
    names.insert(names.end(), {"rain-loop", "snow-loop"});
    for (const std::string& clip : VoiceClips()) names.push_back(clip);
    for (const std::string& line : PilotLines()) names.push_back(line);
    for (const std::string& name : names) {
        if (!WriteBytes(folder + "/sounds/" + name + ".wav", PcmFile(Samples(name)))) {
            error = std::string("cannot write sounds/") + name + ".wav";
            return false;
        }
    }
    if (!WriteBytes(folder + "/sounds/wind.wav", AdpcmFile(Samples("wind")))) {
        error = "cannot write sounds/wind.wav";
        return false;
    }
    return true;
}
