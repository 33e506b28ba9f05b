/*
 * Checks how the ambient sound player reads map tags, picks entries by day of year, splits tag
 * text, and sends one-shot and looping sounds. The fixture swaps a recording command sink, its own
 * player list, a fixed game clock and a chosen date into the engine singleton, and puts the old
 * ones back in TearDown. TagParser gives Load the tag texts by name. WaterWorld answers the water
 * question that Update asks. PlayLog keeps every sound Update sends, for the tests to count.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/YGameObjects.h"
#include "foundation/YUtility.h"
#include "game/YClientInfo.h"
#include "game/YClientInfoList.h"
#include "game/YPlane.h"
#include "renderer/YD3D6Parser.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"
#include "world/YGameServer.h"
#include "world/YSoundAmbient.h"

namespace {
class TagParser : public YD3D6Parser {
public:
    // Copies the text stored under the asked name into buffer and returns 1. An unknown name or a
    // null buffer returns 0, which reads as a missing tag. The copy is cut at 2048 bytes.
    int LookupNamePair(const char* first, uint8_t* outByte, char* buffer, const char*) override
    {
        auto found = m_tags.find(first ? first : "");
        if (found == m_tags.end() || !buffer) return 0;
        snprintf(buffer, 2048, "%s", found->second.c_str());
        if (outByte) *outByte = 0;
        return 1;
    }
    std::map<std::string, std::string> m_tags;
};

class WaterWorld : public YActorWorld {
public:
    // Records the radius asked about and answers m_water for any actor.
    bool IsWaterNearActor(YActor*, float radius) override
    {
        m_radius = radius;
        return m_water;
    }
    bool m_water = false;
    float m_radius = 0.0f;
};

class PlayLog : public YGameCommands {
public:
    void PlayActorSound(YActor* actor, const char* name, float first, float second, int flags) override
    {
        m_plays.push_back({actor, name, first, second, flags});
    }
    struct Play {
        YActor* actor;
        std::string name;
        float first, second;
        int flags;
    };
    std::vector<Play> m_plays;
};

class SoundAmbient : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = YGameObjects::Instance();
        // The engine is a process-wide singleton, so each field a test changes is saved here and
        // restored in TearDown.
        m_saved = {e->m_gameCommands, e->m_clients, e->m_gameClock, e->m_gameDate};
        e->m_gameCommands = &m_log;
        e->m_clients = &m_players;
        e->m_gameClock = 5000;
        SetDay(304);
        // A fixed seed makes the chance and pan draws repeat from run to run.
        srand(5);
    }
    void TearDown() override
    {
        // Each plane pointer is nulled before its player is deleted; the planes were added to
        // m_world and go with m_world.Clear() below.
        while (!m_players.IsEmpty()) {
            YClientInfo* player = m_players.RemoveHead();
            player->m_plane = nullptr;
            delete player;
        }
        m_world.Clear();
        e->m_gameCommands = m_saved.commands;
        e->m_clients = m_saved.clients;
        e->m_gameClock = m_saved.clock;
        e->m_gameDate = m_saved.date;
    }
    void SetDay(int day) { e->m_gameDate = DateFromDayOfYear(day); }
    void AddPlayer()
    {
        YPlane* plane = new YPlane;
        m_world.AddActor(plane);
        YClientInfo* player = new YClientInfo;
        player->m_plane = plane;
        m_players.AddTail(player);
    }
    int Played(const char* name) const
    {
        int n = 0;
        for (const auto& play : m_log.m_plays) n += play.name == name;
        return n;
    }

    YGameObjects* e = nullptr;
    struct {
        YGameCommands* commands;
        YClientInfoList* clients;
        uint32_t clock;
        CTime date;
    } m_saved;
    PlayLog m_log;
    YClientInfoList m_players;
    WaterWorld m_world;
    TagParser m_parser;
};
}  // namespace

TEST_F(SoundAmbient, DayWindowsChooseTheTags)
{
    // MapSound03 is absent, so NeverRead, whose window covers every day, is expected never to
    // load: reading stops at the first missing number.
    m_parser.m_tags = {{"MapSound00", "\"Spring\":100:200:50:2:L"},
                       {"MapSound01", "\"Winter\":300:20"},
                       {"MapSound02", "\"Always\""},
                       {"MapSound04", "\"NeverRead\":1:365"}};
    const struct {
        int day;
        std::vector<std::string> names;
    } cases[] = {{50, {"Always"}}, {150, {"Spring", "Always"}}, {10, {"Winter", "Always"}}, {330, {"Winter", "Always"}}};
    for (const auto& c : cases) {
        SetDay(c.day);
        YSoundAmbient ambient;
        ambient.Load(&m_parser);
        ASSERT_EQ(int(c.names.size()), ambient.m_entries.GetSize()) << c.day;
        for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(c.names[i], std::string(ambient.m_entries[int(i)].m_name));
        EXPECT_EQ(1, ambient.m_loaded);
    }
    YSoundAmbient ambient;
    SetDay(150);
    ambient.Load(&m_parser);
    EXPECT_EQ(50, ambient.m_entries[0].m_chance);
    EXPECT_EQ(2, ambient.m_entries[0].m_interval);
    EXPECT_STREQ("L", ambient.m_entries[0].m_place);
    // Always gave no chance or interval, so the defaults 2 and 1 apply. Each entry's last time
    // starts at the game clock, 5000.
    EXPECT_EQ(2, ambient.m_entries[1].m_chance);  // defaults
    EXPECT_EQ(1, ambient.m_entries[1].m_interval);
    EXPECT_EQ(5000u, ambient.m_entries[1].m_lastTime);
}

TEST_F(SoundAmbient, SplitsTagTexts)
{
    // Missing numbers come back as -1, so in "a"::5 the empty first field gives -1. A quoted name
    // may hold colons and an unclosed quote takes the rest. Unquoted text is split at colons, the
    // place is trimmed, and fields after it are ignored.
    const struct {
        const char* text;
        const char* name;
        int values[4];
        const char* place;
    } cases[] = {
        {"\"Ambient:Birds\":90:300:10:4: l ", "Ambient:Birds", {90, 300, 10, 4}, "l"},
        {"\"a\"::5", "a", {-1, 5, -1, -1}, ""},
        {"\"unclosed", "unclosed", {-1, -1, -1, -1}, ""},
        {"plain:1:2", "plain", {1, 2, -1, -1}, ""},
        {"", "", {-1, -1, -1, -1}, ""},
        {"\"x\":1:2:3:4:W:extra", "x", {1, 2, 3, 4}, "W"},
    };
    for (const auto& c : cases) {
        YString name, place;
        int v[4];
        YSoundAmbient::SplitTag(c.text, name, v, 4, &place);
        EXPECT_STREQ(c.name, name) << c.text;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.values[i], v[i]) << c.text << " " << i;
        EXPECT_STREQ(c.place, place) << c.text;
    }
}

TEST_F(SoundAmbient, ChancesPlacesAndPans)
{
    AddPlayer();
    AddPlayer();
    // Fields are first day, last day, chance, interval and place. Never has chance 0 and the
    // others 100, so each due entry plays unless its place rules it out.
    m_parser.m_tags = {{"MapSound00", "\"Never\":1:365:0:1"},
                       {"MapSound01", "\"Every\":1:365:100:1:B"},
                       {"MapSound02", "\"Water\":1:365:100:1:w"},
                       {"MapSound03", "\"Land\":1:365:100:1:L"}};
    YSoundAmbient ambient;
    EXPECT_EQ(0, ambient.Update());  // not loaded
    ambient.Load(&m_parser);
    for (int second = 0; second < 5; ++second) {
        // Each step passes the 1 s interval by 1 ms, so Every plays 5 updates x 2 players = 10
        // times.
        e->m_gameClock += 1001;
        EXPECT_EQ(1, ambient.Update());
    }
    EXPECT_EQ(0, Played("Never"));
    EXPECT_EQ(10, Played("Every"));  // two players, every interval
    EXPECT_EQ(0, Played("Water"));   // no water within 200 m
    EXPECT_EQ(10, Played("Land"));
    // Water is looked for within 200 of each player; with m_water false, w entries are skipped and
    // L entries play.
    EXPECT_EQ(200.0f, m_world.m_radius);
    // The two players hear the same pan.
    for (size_t i = 0; i + 1 < m_log.m_plays.size(); i += 2) {
        EXPECT_EQ(m_log.m_plays[i].name, m_log.m_plays[i + 1].name);
        EXPECT_EQ(m_log.m_plays[i].first, m_log.m_plays[i + 1].first);
        EXPECT_LE(m_log.m_plays[i].first, 0.0f);
        EXPECT_GT(m_log.m_plays[i].first, -2500.0f);
        EXPECT_EQ(YGameCommands::SoundAlways, m_log.m_plays[i].flags);
        EXPECT_EQ(nullptr, m_log.m_plays[i].actor);
    }
    m_world.m_water = true;
    m_log.m_plays.clear();
    e->m_gameClock += 1001;
    ambient.Update();
    EXPECT_EQ(2, Played("Water"));
    EXPECT_EQ(0, Played("Land"));
    // Not before the interval has passed.
    m_log.m_plays.clear();
    // Only 1000 ms after the last plays, the test expects nothing to play yet.
    e->m_gameClock += 1000;
    ambient.Update();
    EXPECT_TRUE(m_log.m_plays.empty());
}

TEST_F(SoundAmbient, TheWindLoopIsSentOnlyWhenItsValueChanges)
{
    m_parser.m_tags = {{"MapWindLoop00", "\"Sounds:wind\":1:365"}, {"MapSoundLoop00", "\"Ambience\":1:365:7"}};
    YSoundAmbient ambient;
    ambient.Load(&m_parser);
    EXPECT_STREQ("Ambience", ambient.m_loopName);
    EXPECT_EQ(7, ambient.m_loopValue);
    YWeather& weather = e->m_gameServer->m_weather;
    const YVector saved = weather.m_wind;
    weather.m_wind = YVector(0.0f, 0.0f, 4.0f);  // 8.9 mph: 2 x 8 = 16
    // The second update at the same wind sends nothing, because only a change of the derived value
    // is sent.
    ambient.Update();
    ambient.Update();
    weather.m_wind = YVector(0.0f, 0.0f, 3.8f);  // 8.5 mph: still 16
    ambient.Update();
    weather.m_wind = YVector(0.0f, 0.0f, 5.0f);  // 11.18 mph: 22
    ambient.Update();
    weather.m_wind = saved;
    ASSERT_EQ(2u, m_log.m_plays.size());
    EXPECT_EQ("Sounds:wind", m_log.m_plays[0].name);
    EXPECT_EQ(16.0f, m_log.m_plays[0].first);
    EXPECT_EQ(22.0f, m_log.m_plays[1].first);
    // A wind send carries 0 as its second value and stops the running loop before starting it
    // again.
    EXPECT_EQ(0.0f, m_log.m_plays[1].second);
    EXPECT_EQ(YGameCommands::SoundLoop | YGameCommands::SoundAlways | YGameCommands::SoundStopFirst,
              m_log.m_plays[1].flags);
}
