// The sample data's sounds, synthesised, in "sounds\":
//   click.wav           a short tick (22050 Hz, 16-bit mono)
//   is-mouse-over.wav   a soft blip: the interface's mouse-over sound
//   is-mouse-click.wav  a falling chirp: the interface's mouse-click sound
//   engine.wav          one second of a model engine's buzz that loops
//                       seamlessly (mono, for 3D buffers)
//   wind.wav            about two seconds of wind that loops seamlessly,
//                       IMA ADPCM compressed in whole blocks
//   Birds.wav, Water.wav the sample maps' placed sounds: chirps, lapping
//   as-*.wav, pi-*.wav  the sounds a round preloads: a short tone each, the
//                       ambience loops seamless beds of noise, the pop a pop
//   rain-loop.wav, snow-loop.wav the weather's seamless loops
//   pl-*.wav            the planes' sounds: rising and falling tones, and
//                       the two running sounds as seamless one-second loops
//   ivy_*.wav           the announcer's lines ("Go!", "Time's up!", ...)
//                       spoken by espeak-ng ($RCV_ESPEAK, empty for none),
//                       a tone where it is missing
//   bra-*.wav           the pilot's voice lines: a short tone each
#pragma once

#include <string>
#include <vector>

#include "platform/mmsystem.h"

class YSampleSounds {
public:
    static constexpr DWORD kRate = 22050;

    static bool WriteAll(const std::string& folder, std::string& error);
    // The samples of a sound by its file name ("engine"), empty if unknown.
    static std::vector<int16_t> Samples(const std::string& name);
    // The samples of espeak-ng's wave (16-bit mono PCM at kRate; its chunk
    // sizes are left unset, so the samples run from the "data" tag to the
    // end), the loudest scaled to 20000; empty for any other or a silent one.
    static std::vector<int16_t> SpokenSamples(const std::string& wave);
    // A RIFF wave file of a format block and sample bytes; a compressed
    // one also tells its frames (a "fact" chunk).
    static std::string WaveFile(const void* format, DWORD formatSize, const std::vector<BYTE>& data, DWORD frames = 0);
};
