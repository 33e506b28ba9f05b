// A category of voice lines ("BotHit"): its clip entries and, for the
// current game mode, the loaded clips.
#pragma once

#include <cstdint>

#include "foundation/YString.h"
#include "game/VOSoundType.h"
#include "platform/mfc.h"

struct YVoiceCategory {
    enum { MaxClips = 10 };

    CArray<VOSoundType, const VOSoundType&> m_entries;
    YString m_name;  // compared without case
    int32_t m_clips[MaxClips] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t m_count = 0;
    int32_t m_lastIndex = 0;
    uint8_t m_inUse = 0;

    YVoiceCategory() = default;
    YVoiceCategory(const YVoiceCategory& other) { *this = other; }
    YVoiceCategory& operator=(const YVoiceCategory& other)
    {
        if (this == &other) return *this;
        m_entries.RemoveAll();
        for (int i = 0; i < other.m_entries.GetSize(); ++i) m_entries.Add(other.m_entries[i]);
        m_name = other.m_name;
        for (int i = 0; i < MaxClips; ++i) m_clips[i] = other.m_clips[i];
        m_count = other.m_count;
        m_lastIndex = other.m_lastIndex;
        m_inUse = other.m_inUse;
        return *this;
    }
};
