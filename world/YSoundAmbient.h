// The map's ambient sounds: random one-shot sounds and the wind loop named
// by its map tags ("MapSound%02d", "MapSoundLoop%02d", "MapWindLoop%02d"),
// kept when their day window holds today.
#pragma once

#include <cstdint>

#include "foundation/YString.h"
#include "platform/mfc.h"
#include "world/AmbientSoundInfo.h"

class YParser;

class YSoundAmbient {
public:
    enum { TagTextLimit = 1024 };

    YSoundAmbient() = default;
    virtual ~YSoundAmbient() = default;

    // Reads the map's sound tags through the renderer.
    virtual void Load(YParser* renderer);
    // One frame: 0 when it did nothing (not loaded, no player list), else 1.
    virtual int Update();

    // The fields of a tag text ("name":first:last:...): the quoted name and
    // the numbers after it; a missing or empty number is -1 in values.
    static void SplitTag(const char* text, YString& name, int* values, int count, YString* place);
    static bool Admits(int first, int last, int day);

    YString m_loopName;
    int32_t m_loopValue = 0;
    int32_t m_loaded = 0;
    int32_t m_windValue = 0;
    YString m_windName;
    CArray<AmbientSoundInfo, const AmbientSoundInfo&> m_entries;
};
