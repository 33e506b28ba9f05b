/*
 * Reads the current map's ambient-sound tags and plays them as the game clock runs. Load scans the
 * numbered "MapSound", "MapSoundLoop" and "MapWindLoop" tags in order, splits each with SplitTag,
 * and keeps only those whose day window admits today's date. Update then sends the wind loop again
 * whenever the wind speed changes, and rolls each one-shot entry once its interval has passed.
 * Load must run before Update does anything, because m_loaded is set only there.
 */
#include "world/YSoundAmbient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/YGameObjects.h"
#include "foundation/YUtility.h"
#include "game/YClientInfo.h"
#include "game/YClientInfoList.h"
#include "game/YPlane.h"
#include "renderer/YParser.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"
#include "world/YGameServer.h"

namespace {
// Converts a speed in metres a second to miles an hour.
const double kMilesPerHourPerMps = 2.236936292054402;

// The tag's text cut to the tag limit; false when the map lacks it.
bool ReadTag(YParser* renderer, const char* format, int number, char* text)
{
    // The tag name is built from the format and index, for example "MapSound%02d" with 3 gives
    // "MapSound03".
    char tag[32];
    snprintf(tag, sizeof tag, format, number);
    char buffer[2048] = {0};
    uint8_t flag = 0;
    if (!renderer->LookupNamePair(tag, &flag, buffer, nullptr)) return false;
    // The lookup may return up to the 2048-byte buffer, but only TagTextLimit characters are kept,
    // so the caller's text must hold TagTextLimit + 1 bytes.
    buffer[YSoundAmbient::TagTextLimit] = '\0';
    memcpy(text, buffer, YSoundAmbient::TagTextLimit + 1);
    return true;
}

// Drops leading and trailing whitespace from the first length characters. The cast to unsigned
// char keeps isspace defined for bytes above 127.
YString Trimmed(const char* text, size_t length)
{
    size_t start = 0;
    while (start < length && isspace(static_cast<unsigned char>(text[start]))) ++start;
    while (length > start && isspace(static_cast<unsigned char>(text[length - 1]))) --length;
    return YString(std::string(text + start, length - start).c_str());
}
}  // namespace

// For example, `"Birds":10:200:5:3:L` with count 4 gives the name Birds, the values 10, 200, 5 and
// 3, and the place L. Without quotes, `Birds : 10` gives the trimmed name "Birds".
void YSoundAmbient::SplitTag(const char* text, YString& name, int* values, int count, YString* place)
{
    // Each field that is absent or blank stays -1, which callers read as "use the default".
    for (int i = 0; i < count; ++i) values[i] = -1;
    if (place) place->Empty();
    const char* at = text ? text : "";
    // The name, in double quotes (or up to the first ':').
    const char* open = strchr(at, '"');
    const char* colon = strchr(at, ':');
    // The name is quoted only when a quote comes before the first colon, so a colon inside the
    // quotes does not end the name.
    if (open && (!colon || open < colon)) {
        const char* close = strchr(open + 1, '"');
        // With an unclosed quote, the name runs to the end of the text.
        if (!close) close = open + 1 + strlen(open + 1);
        name = std::string(open + 1, close).c_str();
        // Anything between the closing quote and the next colon is skipped.
        at = *close ? close + 1 : close;
        at = strchr(at, ':');
    } else {
        name = Trimmed(at, colon ? size_t(colon - at) : strlen(at));
        at = colon;
    }
    // The loop runs one pass beyond count, so the field after the last number is taken as the
    // place text.
    for (int i = 0; at && *at == ':' && i <= count; ++i) {
        ++at;
        const char* end = strchr(at, ':');
        const size_t length = end ? size_t(end - at) : strlen(at);
        if (i == count) {
            if (place) *place = Trimmed(at, length);
            break;
        }
        const YString field = Trimmed(at, length);
        if (!field.IsEmpty()) values[i] = atoi(field);
        at = end;
    }
}

// A missing first day means day 1, and a missing last day means 365, so a tag with neither is
// admitted on every day.
bool YSoundAmbient::Admits(int first, int last, int day)
{
    if (first < 0) first = 1;
    if (last < 0) last = 365;
    return DayInWindow(day, first, last);
}

void YSoundAmbient::Load(YParser* renderer)
{
    // The scan restarts from nothing, so reloading never piles up entries from the previous map.
    m_entries.RemoveAll();
    // Nothing of the last map's loops stays.
    m_loopName.Empty();
    // The wind value starts at 0, so the loop is first sent once the computed wind value differs
    // from 0.
    m_loopValue = 0;
    m_windName.Empty();
    m_windValue = 0;
    YGameObjects* engine = YGameObjects::Existing();
    // Without the engine, today is day 1.
    const int today = engine ? DayOfYear(engine->m_gameDate) : 1;
    char text[TagTextLimit + 1];
    YString name;
    int v[4];
    // Scanning stops at the first missing index, so a gap in the numbering hides every tag after
    // it.
    for (int i = 0; renderer && ReadTag(renderer, "MapSound%02d", i, text); ++i) {
        AmbientSoundInfo entry;
        SplitTag(text, name, v, 4, &entry.m_place);
        if (!Admits(v[0], v[1], today)) continue;
        entry.m_name = name;
        // The defaults are a 2% chance for each roll and an interval of 1.
        entry.m_chance = v[2] < 0 ? 2 : v[2];
        entry.m_interval = v[3] < 0 ? 1 : v[3];
        m_entries.Add(entry);
    }
    // Each admitted loop tag overwrites the last one, so the highest-numbered admitted tag wins.
    // The wind loop works the same way.
    for (int i = 0; renderer && ReadTag(renderer, "MapSoundLoop%02d", i, text); ++i) {
        SplitTag(text, name, v, 3, nullptr);
        if (!Admits(v[0], v[1], today)) continue;
        m_loopName = name;
        m_loopValue = v[2] < 0 ? 0 : v[2];
    }
    for (int i = 0; renderer && ReadTag(renderer, "MapWindLoop%02d", i, text); ++i) {
        SplitTag(text, name, v, 2, nullptr);
        if (Admits(v[0], v[1], today)) m_windName = name;
    }
    // Stamping every entry with the current clock makes the first roll wait a full interval
    // instead of firing at once.
    const uint32_t now = engine ? engine->m_gameClock : 0;
    for (int i = 0; i < m_entries.GetSize(); ++i) m_entries[i].m_lastTime = now;
    m_loaded = 1;
}

int YSoundAmbient::Update()
{
    YGameObjects* engine = YGameObjects::Existing();
    if (!m_loaded || !engine || !engine->m_clients) return 0;
    YGameCommands* commands = engine->m_gameCommands;
    const uint32_t now = engine->m_gameClock;
    if (!m_windName.IsEmpty() && engine->m_gameServer) {
        const double speed = engine->m_gameServer->m_weather.m_wind.Length();
        // For example, 10 m/s is 22.37 mph, which truncates to 22 and gives a value of 44. The
        // loop is sent again only when this whole number changes.
        const int32_t value = 2 * static_cast<int32_t>(speed * kMilesPerHourPerMps);
        if (value != m_windValue) {
            m_windValue = value;
            if (commands)
                commands->PlayActorSound(nullptr, m_windName, static_cast<float>(static_cast<int16_t>(value)), 0.0f,
                                         YGameCommands::SoundLoop | YGameCommands::SoundAlways |
                                             YGameCommands::SoundStopFirst);
        }
    }
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        AmbientSoundInfo& entry = m_entries[i];
        // An entry waits until more than interval × 1000 clock units have passed. Unsigned
        // subtraction keeps the gap correct across a clock wrap.
        if (now - entry.m_lastTime <= static_cast<uint32_t>(entry.m_interval) * 1000u) continue;
        // This is the chance as a percent. The timer resets below whether or not the roll
        // succeeds.
        if (rand() % 100 < entry.m_chance) {
            // The two values are picked once per roll and shared by every player: pan runs from 0
            // down to -2499, and second runs from -10000 to 9999.
            const float pan = static_cast<float>(-(rand() % 2500));
            const float second = static_cast<float>(rand() % 20000 - 10000);
            for (POSITION at = engine->m_clients->GetHeadPosition(); at;) {
                YClientInfo* player = engine->m_clients->GetNext(at);
                YPlane* plane = player ? player->m_plane : nullptr;
                if (!plane || !plane->m_world) continue;
                // A place of "L" plays only away from water and "W" only near water, judged within
                // 200 units of each player's plane. An empty place or "B" plays anywhere.
                const bool water = plane->m_world->IsWaterNearActor(plane, 200.0f);
                const YString& code = entry.m_place;
                const bool plays = code.IsEmpty() || code.CompareNoCase("B") == 0 ||
                                   (code.CompareNoCase("L") == 0 && !water) || (code.CompareNoCase("W") == 0 && water);
                if (plays && commands)
                    commands->PlayActorSound(nullptr, entry.m_name, pan, second, YGameCommands::SoundAlways);
            }
        }
        entry.m_lastTime = now;
    }
    return 1;
}
