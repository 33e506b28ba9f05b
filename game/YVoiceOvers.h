// The opponent pilot and the announcer comment on the game's events: each
// event maps to a category of lines, a chance and a delay. Only clips tagged
// for the current game mode are loaded; timing rules keep the pilots from
// talking over themselves or repeating a line.
#pragma once

#include <cstdint>

#include "game/YVoiceCategory.h"
#include "platform/mfc.h"

class YVoiceOvers : public CObject {
public:
    enum { Pilots = 5, Categories = 10, Channels = 3, LastEvent = 21 };
    enum : uint32_t { LineGapMs = 1500, RepeatGapMs = 30000 };

    struct Pilot {
        YVoiceCategory m_categories[Categories];
        uint32_t m_nextAllowed = 0;
        uint32_t m_lastSpoken = 0;
        int32_t m_lastClip = -1;
    };
    struct Channel {
        int32_t m_clip = -1;  // -1 free
        uint32_t m_due = 0;
        uint8_t m_pilotLine = 0;
    };

    // The pilots' names, in index order, and their clip groups.
    static const char* const PilotNames[Pilots];

    YVoiceOvers();
    ~YVoiceOvers() override = default;

    // Plays the delayed clips that are due.
    virtual void Update();
    // Resets, then loads the clips of the current game type.
    virtual void LoadForSession();
    // A pilot line of the category (pilot -1: the current pilot).
    virtual void Say(const char* category, int chance, int gap, int pilot);
    // An announcer line of the category.
    virtual void PlayNow(const char* category, int chance, int gap);
    virtual void OnEvent(int code);
    virtual YVoiceCategory* FindCategory(int pilot, const char* name);
    virtual YVoiceCategory* FindAnnouncerCategory(const char* name);
    virtual void AddClip(YVoiceCategory* category, const char* key, uint32_t mask);
    virtual void Reset();
    virtual void BuildTables();
    // The first free channel takes the clip, due now + delay; dropped when
    // all are busy.
    virtual void Queue(int delay, int clip, int pilotLine);

    // The mode mask of a game type and the silencing mode byte.
    static uint32_t ModeMask(const char* gameType, int modeByte);
    // The pilot index of a configured opponent name, 0 when none matches.
    static int PilotIndex(const char* opponent);

    // Hooks of the sound system: a clip's id by key (-1 none), keeping it,
    // playing it at once.
    virtual int FindClip(const char* key);
    virtual void KeepClip(int id);
    virtual void PlayClip(int id);
    // The tick count the timing runs on.
    virtual uint32_t Now();

    Pilot m_pilots[Pilots];
    uint32_t m_silenceGap = 40000;
    YVoiceCategory m_announcer[Categories];
    uint32_t m_announcerNextAllowed = 0;
    Channel m_channels[Channels];
    int32_t m_currentPilot = 0;
    uint8_t m_freshEvent = 0;

private:
    void LoadCategory(YVoiceCategory& category, uint32_t mask);
    void SetVoiceLine();
};
