/*
 * Builds the voice-line tables of every pilot and of the announcer from the static rows at
 * construction. LoadForSession fills each category's clip list for the session's game mode, and
 * OnEvent turns event codes into lines. Say and PlayNow roll a chance and respect per-speaker
 * throttles, then either play a clip at once or park it on a channel with a delay. Update must be
 * called regularly to play parked clips once they are due. Until LoadForSession runs, every
 * category holds no clips, so no line is said.
 */
#include "game/YVoiceOvers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "sound/YSound.h"
#include "world/YGameRules.h"

// The order gives each pilot's index and matches kPilots; PilotIndex searches these names.
const char* const YVoiceOvers::PilotNames[Pilots] = {"Brannick", "Halvorn", "Ostrel", "Varnel", "Kordel"};

namespace {
// A category's clips: "number/mask" pairs separated by spaces.
struct ClipRow {
    const char* category;
    const char* clips;
};
struct PilotTable {
    const char* group;
    const char* prefix;
    ClipRow rows[YVoiceOvers::Categories];
};

// Rows are taken by position, and a pilot with fewer rows than Categories leaves the rest null, so
// those categories stay unused. Categories are later looked up by name, so row order does not
// matter.
const PilotTable kPilots[YVoiceOvers::Pilots] = {
    {"VOBrannick",
     "bra-",
     {{"BotGoodPlayerBad", "01/1 07/8 08/8"},
      {"BotBadPlayerGood", "03/2 04/2 06/4 10/2 11/4 12/8 14/2 15/4 16/4"},
      {"BotDropBomb", "02/1"},
      {"Go", "05/4"},
      {"Lost", "17/15"},
      {"Won", "18/15"},
      {"BotMissed", "13/1"},
      {"BotCrashed", "09/1"},
      {"BotProfile", "01/9 03/15 08/15 11/4 14/2"}}},
    {"VOHalvorn",
     "hal-",
     {{"BotGoodPlayerBad", "03/2 05/4 06/4 07/8 08/8 12/1 14/4"},
      {"BotBadPlayerGood", "10/4 11/8"},
      {"Go", "01/1"},
      {"Lost", "15/15"},
      {"Won", "16/15"},
      {"PlayerMissed", "02/1 04/2 09/1"},
      {"PlayerCrashed", "13/2"},
      {"BotProfile", "03/2 05/15 06/4 07/15 11/15 12/15"}}},
    {"VOOstrel",
     "ost-",
     {{"BotGoodPlayerBad", "01/1 02/1 03/2 04/2 05/4 06/4 07/8 08/8 09/1 11/4 12/8 13/2 14/8 15/2"},
      {"BotBadPlayerGood", "10/2"},
      {"Go", "01/1"},
      {"Lost", "16/15"},
      {"Won", "17/15"},
      {"BotHit", "03/2 04/2 13/2 15/2"},
      {"BotProfile", "01/1 02/1 03/2 04/2 05/13 06/15 07/15 09/15 12/8 14/8 15/15"}}},
    {"VOVarnel",
     "var-",
     {{"BotGoodPlayerBad", "02/1 04/2 05/4 08/2 09/4 10/8"},
      {"BotBadPlayerGood", "03/2 06/4"},
      {"Go", "01/1"},
      {"Lost", "12/15"},
      {"Won", "13/15"},
      {"PlayerMissed", "07/1"},
      {"BotHit", "04/2 08/2"},
      {"BotProfile", "02/15 04/2 05/15 09/4"}}},
    {"VOKordel",
     "kor-",
     {{"BotGoodPlayerBad", "02/15 03/2 04/2 05/4 06/4 08/15 09/4 10/1 11/2 12/4"},
      {"BotBadPlayerGood", "07/15 13/8"},
      {"Go", "01/1 04/2"},
      {"Lost", "15/15"},
      {"Won", "16/15"},
      {"BotHit", "14/2"},
      {"BotProfile", "01/1 02/13 03/15 04/15 05/15 06/15 08/15 09/4 11/2 12/4"}}},
};

// These are the only announcer categories; each has one clip, given the Every mask.
const ClipRow kAnnouncer[] = {
    {"GameOverWon", "ivy_game-over02"},
    {"GameOverLost", "ivy_game-over01"},
    {"Go", "ivy_go"},
    {"TimesUp", "ivy_timesup"},
};

// The events: who speaks, the category, the chance and the delay.
enum Speaker { SpeakPilot, SpeakAnnouncer, SpeakStart };
struct EventLine {
    Speaker speaker;
    const char* category;
    int chance;
    int gap;
};
struct EventRow {
    EventLine lines[2];
    int count;
};
// Indexed by event code. In a two-line row the announcer speaks at once and the pilot after the
// delay.
const EventRow kEvents[YVoiceOvers::LastEvent + 1] = {
    {{{SpeakStart, "go", 100, 0}}, 1},
    {{{SpeakPilot, "Go", 70, 2500}}, 1},
    {{{SpeakAnnouncer, "GameOverWon", 100, 0}, {SpeakPilot, "Lost", 100, 2000}}, 2},
    {{{SpeakAnnouncer, "GameOverLost", 100, 0}, {SpeakPilot, "Won", 100, 2000}}, 2},
    {{{SpeakPilot, "BotGoodPlayerBad", 35, 2500}}, 1},
    {{{SpeakPilot, "BotBadPlayerGood", 15, 2500}}, 1},
    {{{SpeakPilot, "BotMissed", 70, 2000}}, 1},
    {{{SpeakPilot, "BotHit", 80, 2000}}, 1},
    {{{SpeakPilot, "PlayerMissed", 35, 2500}}, 1},
    {{{SpeakPilot, "BotBadPlayerGood", 35, 2500}}, 1},
    {{{SpeakPilot, "BotCrashed", 25, 2500}}, 1},
    {{{SpeakPilot, "PlayerCrashed", 75, 2500}}, 1},
    {{{SpeakPilot, "BotGoodPlayerBad", 50, 2000}}, 1},
    {{{SpeakPilot, "BotBadPlayerGood", 25, 4000}}, 1},
    {{{SpeakPilot, "BotDropBomb", 35, 100}}, 1},
    {{{SpeakPilot, "BotGoodPlayerBad", 35, 2500}}, 1},
    {{{SpeakPilot, "BotBadPlayerGood", 35, 2500}}, 1},
    {{{SpeakPilot, "BotGoodPlayerBad", 35, 2500}}, 1},
    {{{SpeakPilot, "BotBadPlayerGood", 15, 2500}}, 1},
    {{{SpeakPilot, "BotGoodPlayerBad", 15, 1500}}, 1},
    {{{SpeakPilot, "BotBadPlayerGood", 10, 1500}}, 1},
    {{{SpeakPilot, "BotProfile", 100, 500}}, 1},
};

// Due when the tick count has reached the time (wrapping).
bool Reached(uint32_t now, uint32_t time)
{
    // The signed difference stays right across the tick counter's wrap: now 5 against time
    // 0xFFFFFFF0 gives 21, so the time is due.
    return int32_t(now - time) >= 0;
}
}  // namespace

YVoiceOvers::YVoiceOvers()
{
    BuildTables();
}

uint32_t YVoiceOvers::Now()
{
    return GetTickCount();
}

int YVoiceOvers::FindClip(const char* key)
{
    YGameObjects* engine = YGameObjects::Existing();
    // Gives -1 when there is no engine or sound system, and LoadCategory treats that as a missing
    // clip.
    return engine && engine->m_sound ? engine->m_sound->RegisterSound(key) : -1;
}

void YVoiceOvers::KeepClip(int id)
{
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_sound) engine->m_sound->CreateBufferById(id);
}

void YVoiceOvers::PlayClip(int id)
{
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_sound) engine->m_sound->PlayById(id, 0, 1, 0, 0);
}

void YVoiceOvers::SetVoiceLine()
{
    YGameObjects* engine = YGameObjects::Existing();
    if (engine) engine->m_voiceLine = 1;
}

void YVoiceOvers::BuildTables()
{
    for (int p = 0; p < Pilots; ++p) {
        for (int c = 0; c < Categories; ++c) {
            const ClipRow& row = kPilots[p].rows[c];
            YVoiceCategory& category = m_pilots[p].m_categories[c];
            // Cleared first, so a rebuild starts from empty lists; a null row leaves the category
            // unused.
            category = YVoiceCategory();
            if (!row.category) continue;
            category.m_name = row.category;
            category.m_inUse = 1;
            const char* at = row.clips;
            int number = 0, mask = 0, used = 0;
            // %n counts the characters consumed, so each pass steps past one pair. %d skips the
            // spaces before a number, and the loop ends when fewer than two numbers parse. Group
            // G, prefix P and number 7 make the key "G:P07".
            while (sscanf(at, "%d/%d%n", &number, &mask, &used) == 2) {
                char key[48];
                snprintf(key, sizeof key, "%s:%s%02d", kPilots[p].group, kPilots[p].prefix, number);
                AddClip(&category, key, uint32_t(mask));
                at += used;
            }
        }
    }
    for (int c = 0; c < Categories; ++c) {
        YVoiceCategory& category = m_announcer[c];
        category = YVoiceCategory();
        // Announcer slots past the table's rows stay unused.
        if (c >= int(sizeof kAnnouncer / sizeof kAnnouncer[0])) continue;
        category.m_name = kAnnouncer[c].category;
        category.m_inUse = 1;
        AddClip(&category, (std::string("VOIvy:") + kAnnouncer[c].clips).c_str(), VOSoundType::Every);
    }
    for (Channel& channel : m_channels) channel = Channel();
    m_currentPilot = 0;
    // LoadForSession replaces this with 30000 ms, or 120000 ms for an air race.
    m_silenceGap = 40000;
}

void YVoiceOvers::AddClip(YVoiceCategory* category, const char* key, uint32_t mask)
{
    // A null category or a zero mask adds nothing; a null key is stored as empty.
    if (!category || !mask) return;
    VOSoundType entry;
    entry.m_key = key ? key : "";
    entry.m_mask = mask;
    category->m_entries.Add(entry);
}

// Clears the throttles and the clip counts so that LoadCategory refills from slot 0; clip ids and
// last indices are left as they are.
void YVoiceOvers::Reset()
{
    for (Pilot& pilot : m_pilots) {
        pilot.m_nextAllowed = pilot.m_lastSpoken = 0;
        pilot.m_lastClip = -1;
        for (YVoiceCategory& category : pilot.m_categories) category.m_count = 0;
    }
    for (YVoiceCategory& category : m_announcer) category.m_count = 0;
    m_announcerNextAllowed = 0;
}

uint32_t YVoiceOvers::ModeMask(const char* gameType, int modeByte)
{
    // Mode byte 1 overrides the game type; an unknown or null type gives 0.
    if (modeByte == 1) return VOSoundType::Silent;
    const char* type = gameType ? gameType : "";
    if (_stricmp(type, "balloon") == 0) return VOSoundType::Balloon;
    if (_stricmp(type, "dogfight") == 0) return VOSoundType::Dogfight;
    if (_stricmp(type, "airrace") == 0) return VOSoundType::AirRace;
    if (_stricmp(type, "tunnix") == 0) return VOSoundType::Tunnix;
    return 0;
}

int YVoiceOvers::PilotIndex(const char* opponent)
{
    if (!opponent) return 0;
    // A single digit from '0' to '4' is the index itself. Anything else is matched, ignoring case,
    // as containing a pilot's name: the first in table order wins, otherwise 0. "12" is not a
    // single digit, so it goes to the name search.
    if (*opponent >= '0' && *opponent <= '4' && opponent[1] == '\0') return *opponent - '0';
    std::string lower(opponent);
    for (char& ch : lower) ch = char(tolower(static_cast<unsigned char>(ch)));
    for (int p = 0; p < Pilots; ++p) {
        std::string name(PilotNames[p]);
        for (char& ch : name) ch = char(tolower(static_cast<unsigned char>(ch)));
        if (lower.find(name) != std::string::npos) return p;
    }
    return 0;
}

void YVoiceOvers::LoadCategory(YVoiceCategory& category, uint32_t mask)
{
    if (!category.m_inUse) return;
    // A clip is kept only if its mask holds every bit of the session mask and the sound system
    // registers its key.
    for (int i = 0; i < category.m_entries.GetSize(); ++i) {
        const VOSoundType& entry = category.m_entries[i];
        // A mask of 0 (a game type of no mode) is held by every clip.
        if ((entry.m_mask & mask) != mask) continue;
        const int id = FindClip(entry.m_key);
        if (id < 0) continue;
        KeepClip(id);
        // Past ten clips, each further match overwrites the last slot: with 12 matches, slots 0 to
        // 8 hold the first nine and slot 9 the twelfth.
        if (category.m_count < YVoiceCategory::MaxClips) category.m_clips[category.m_count++] = id;
        else category.m_clips[YVoiceCategory::MaxClips - 1] = id;
    }
}

void YVoiceOvers::LoadForSession()
{
    Reset();
    m_silenceGap = 30000;
    YGameObjects* engine = YGameObjects::Existing();
    YGameConfig* config = engine ? engine->m_gameConfig : nullptr;
    // The configuration's practice flag is the mode byte that silences every line.
    const uint32_t mask = config ? ModeMask(config->m_gameType, config->m_practice) : 0;
    if (mask == VOSoundType::AirRace) m_silenceGap = 120000;
    for (Pilot& pilot : m_pilots)
        for (YVoiceCategory& category : pilot.m_categories) LoadCategory(category, mask);
    for (YVoiceCategory& category : m_announcer) LoadCategory(category, mask);
    m_currentPilot = config ? PilotIndex(config->m_opponent) : 0;
}

YVoiceCategory* YVoiceOvers::FindCategory(int pilot, const char* name)
{
    if (pilot < 0 || pilot >= Pilots || !name) return nullptr;
    for (YVoiceCategory& category : m_pilots[pilot].m_categories)
        if (category.m_inUse && category.m_name.CompareNoCase(name) == 0) return &category;
    return nullptr;
}

YVoiceCategory* YVoiceOvers::FindAnnouncerCategory(const char* name)
{
    if (!name) return nullptr;
    for (YVoiceCategory& category : m_announcer)
        if (category.m_inUse && category.m_name.CompareNoCase(name) == 0) return &category;
    return nullptr;
}

void YVoiceOvers::Queue(int delay, int clip, int pilotLine)
{
    // Takes the first free channel (clip -1); when every channel is busy, the line is dropped.
    for (Channel& channel : m_channels) {
        if (channel.m_clip != -1) continue;
        channel.m_clip = clip;
        channel.m_due = Now() + uint32_t(delay);
        channel.m_pilotLine = pilotLine ? 1 : 0;
        return;
    }
}

void YVoiceOvers::Say(const char* name, int chance, int gap, int pilot)
{
    if (pilot == -1) pilot = m_currentPilot;
    if (pilot < 0 || pilot >= Pilots) return;
    Pilot& speaker = m_pilots[pilot];
    const uint32_t now = Now();
    const bool recent = now - speaker.m_lastSpoken < m_silenceGap;
    // The chance roll only stops a line while the pilot has spoken within the silence gap. With
    // chance 35 and a 30000 ms gap, a pilot last heard 10 s ago passes only on rolls below 35,
    // while one heard 40 s ago always passes. rand is drawn on every call, before any other check.
    if (rand() % 100 >= chance && recent) return;
    // Besides that, a line waits until LineGapMs has passed since the pilot's last line.
    if (!Reached(now, speaker.m_nextAllowed) || !name || !*name) return;
    YVoiceCategory* category = FindCategory(pilot, name);
    if (!category || category->m_count <= 0) return;
    int index = rand() % category->m_count;
    // Only on the first line after an event: a pick equal to the pilot's last clip moves to the
    // entry after the category's last pick, wrapping to 0. If that one also repeats within
    // RepeatGapMs, the line is dropped.
    if (m_freshEvent && speaker.m_lastClip != -1 && category->m_clips[index] == speaker.m_lastClip) {
        index = category->m_lastIndex + 1;
        if (index >= category->m_count || index < 0) index = 0;
        if (category->m_clips[index] == speaker.m_lastClip && now - speaker.m_lastSpoken < RepeatGapMs) return;
    }
    m_freshEvent = 0;
    category->m_lastIndex = index;
    const int clip = category->m_clips[index];
    if (gap == 0) {
        PlayClip(clip);
        // Only pilot lines raise the engine's voice-line flag, either here or when a queued pilot
        // line plays.
        SetVoiceLine();
    } else {
        Queue(gap, clip, 1);
    }
    // The throttles are stamped now, even when the clip is queued to play later.
    speaker.m_nextAllowed = now + LineGapMs;
    speaker.m_lastSpoken = now;
    speaker.m_lastClip = clip;
}

void YVoiceOvers::PlayNow(const char* name, int chance, int gap)
{
    const uint32_t now = Now();
    // The announcer has one throttle shared by all its categories, and its chance roll always
    // applies.
    if (rand() % 100 >= chance || !Reached(now, m_announcerNextAllowed)) return;
    YVoiceCategory* category = FindAnnouncerCategory(name);
    if (!category || category->m_count <= 0) return;
    const int clip = category->m_clips[rand() % category->m_count];
    if (gap == 0) PlayClip(clip);
    else Queue(gap, clip, 0);
    m_announcerNextAllowed = now + LineGapMs;
}

void YVoiceOvers::Update()
{
    const uint32_t now = Now();
    for (Channel& channel : m_channels) {
        // A parked clip plays on the first call at or after its due time, and its channel is then
        // reset.
        if (channel.m_clip == -1 || !Reached(now, channel.m_due)) continue;
        PlayClip(channel.m_clip);
        if (channel.m_pilotLine) SetVoiceLine();
        channel = Channel();
    }
}

void YVoiceOvers::OnEvent(int code)
{
    // Set even for an out-of-range code, so the next Say still applies repeat avoidance.
    m_freshEvent = 1;
    if (code < 0 || code > LastEvent) return;
    const EventRow& row = kEvents[code];
    for (int i = 0; i < row.count; ++i) {
        const EventLine& line = row.lines[i];
        switch (line.speaker) {
        case SpeakPilot: Say(line.category, line.chance, line.gap, m_currentPilot); break;
        case SpeakAnnouncer: PlayNow(line.category, line.chance, line.gap); break;
        case SpeakStart: {
            // One second before the start phase ends.
            YGameObjects* engine = YGameObjects::Existing();
            // Without rules the length is 0, and the delay of -1000 wraps to a due time already
            // past, so the line plays at the next Update. A 3 s phase waits 2000 ms. "go" finds
            // "Go" because the lookup ignores case.
            const int seconds = engine && engine->m_rules ? engine->m_rules->m_phaseLength : 0;
            PlayNow(line.category, line.chance, (seconds - 1) * 1000);
            break;
        }
        }
    }
}
