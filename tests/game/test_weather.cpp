/*
 * Tests YWeather against an in-memory setup. TagParser answers map tag lookups from a table,
 * Definition builds object definitions from key/value pairs, and the Weather fixture swaps the
 * shared game objects' definitions, renderer, clock and date for its own, restoring all four in
 * TearDown. SetUp registers a Weather definition that lists a rain and a snow element with two
 * thunder entries, adds both element definitions, and turns the weather switch off. Tests then
 * drive Load, SetElement, Update and the change, drift and roll methods under seeded rand, and
 * check the light, the element chosen, the wind, the intensity and the thunder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/YCommandInterpreter.h"
#include "engine/YGameObjects.h"
#include "foundation/YCheats.h"
#include "foundation/YObjectDef.h"
#include "foundation/YObjectDefList.h"
#include "foundation/YUtility.h"
#include "game/YWeather.h"
#include "game/YWeatherElement.h"
#include "renderer/YD3D6Parser.h"

namespace {
// A renderer whose map tags are a table.
class TagParser : public YD3D6Parser {
public:
    // An unknown tag or a null buffer returns 0; otherwise the table value is copied into the
    // buffer and 1 is returned. A null name is looked up as the empty string.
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

// The caller owns the new definition; the fixture's are deleted in TearDown as they are removed
// from m_defs.
YObjectDef* Definition(const char* name, std::initializer_list<std::pair<const char*, const char*>> keys)
{
    YObjectDef* d = new YObjectDef;
    d->SetName(name);
    for (const auto& k : keys) d->Set(k.first, k.second);
    return d;
}

class Weather : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = YGameObjects::Instance();
        m_saved = {e->m_objectDefs, e->m_renderer, e->m_gameClock, e->m_gameDate};
        e->m_objectDefs = &m_defs;
        e->m_renderer = &m_parser;
        e->m_gameClock = 1000;
        e->m_gameDate = CTime(2000, 10, 31, 12, 0, 0);
        m_defs.AddTail(Definition("Weather", {{"Element00", "WeatherElementRain"},
                                              {"Element01", "WeatherElementSnow"},
                                              {"Thunder00", "0.5:1.5:[Weather:thunder01]"},
                                              {"Thunder01", "1:2:Weather:thunder02"}}));
        m_defs.AddTail(Definition("WeatherElementRain", {{"MapTagName", "WeatherRain"}, {"IsWet", "1"}, {"HasThunder", "1"},
                                                         {"VoiceClass", "rain"}, {"MaxElements", "300"},
                                                         {"MinElements", "100"}, {"LineHead", "255,128,300"}}));
        m_defs.AddTail(Definition("WeatherElementSnow", {{"MapTagName", "WeatherSnow"}, {"VoiceClass", "snow"}}));
        SetSwitch(false);
        srand(3);
    }
    void TearDown() override
    {
        SetSwitch(false);
        CTime::SetCalendarDate(0, 0, 0);
        e->m_objectDefs = m_saved.defs;
        e->m_renderer = m_saved.renderer;
        e->m_gameClock = m_saved.clock;
        e->m_gameDate = m_saved.date;
        while (!m_defs.IsEmpty()) delete m_defs.RemoveHead();
    }
    // Enter toggles the switch, so it is called only when the current state differs; the
    // interpreter, when present, must then agree.
    void SetSwitch(bool on)
    {
        ASSERT_NE(nullptr, e->m_cheats);
        if ((e->m_cheats->IsOn(YCheats::Scramble(YWeather::SwitchName)) != 0) != on)
            e->m_cheats->Enter(YWeather::SwitchName);
        ASSERT_EQ(on, e->m_interpreter ? e->m_interpreter->FindSwitch(YWeather::SwitchName) : on);
    }
    float* Light() { return m_parser.GetEnvironmentLight(); }

    YGameObjects* e = nullptr;
    struct {
        YObjectDefList* defs;
        YParser* renderer;
        uint32_t clock;
        CTime date;
    } m_saved;
    YObjectDefList m_defs;
    TagParser m_parser;
};
}  // namespace

TEST_F(Weather, SwitchOffKeepsTheLightAndStartsNoElement)
{
    m_parser.m_tags["WeatherRain"] = "60:320";
    YWeather w;
    // Channel 0 is dimmed first to show that Load with the switch off puts every channel back to
    // 1.0.
    Light()[0] = 0.5f;
    w.Load();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(1.0f, Light()[i]);
    EXPECT_EQ(nullptr, w.m_elementParams);
    EXPECT_TRUE(w.m_elementName.IsEmpty());
    EXPECT_EQ(0.0f, w.m_intensity);
    EXPECT_EQ(1, w.m_changed);
    EXPECT_EQ(1, w.m_elementChanged);
    // Only rain's tag is in the table, so snow is never listed.
    ASSERT_EQ(1, w.m_elements.GetSize());  // day 304: rain's window only
    EXPECT_STREQ("WeatherElementRain", w.m_elements[0]);
    ASSERT_EQ(2, w.m_thunder.GetSize());
    EXPECT_STREQ("Weather:thunder01", w.m_thunder[0].m_name);
    EXPECT_EQ(1.5f, w.m_thunder[0].m_maximum);
    EXPECT_STREQ("Weather:thunder02", w.m_thunder[1].m_name);
    // ChangeWeather can still start one from the list.
    bool started = false;
    // ChangeWeather picks at random, so it gets up to 2000 tries to start an element.
    for (int i = 0; i < 2000 && !started; ++i) {
        w.ChangeWeather();
        started = w.m_elementParams != nullptr;
    }
    EXPECT_TRUE(started);
    EXPECT_STREQ("WeatherElementRain", w.m_elementName);
}

TEST_F(Weather, TheSwitchChoosesSnowOrRainByTheCalendarDate)
{
    SetSwitch(true);
    const struct {
        int month, day;
        const char* element;
    } cases[] = {{11, 14, "WeatherElementRain"}, {11, 15, "WeatherElementSnow"}, {12, 31, "WeatherElementSnow"},
                 {1, 1, "WeatherElementRain"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // SetCalendarDate overrides the date that Load uses; TearDown clears it with zeros.
        CTime::SetCalendarDate(2026, c.month, c.day);
        YWeather w;
        w.Load();
        EXPECT_STREQ(c.element, w.m_elementName);
        ASSERT_NE(nullptr, w.m_elementParams);
        // With the switch on, channel 0 starts at 0.3 and channel 3 at 0, whichever element is
        // chosen.
        EXPECT_EQ(0.3f, Light()[0]);
        EXPECT_EQ(0.0f, Light()[3]);
        EXPECT_EQ(1, w.m_switch);
    }
}

TEST_F(Weather, DayWindowsOfTheTags)
{
    const struct {
        const char* tag;
        int day;
        bool admitted;
    } cases[] = {
        {"300:60", DayOfYear(CTime(2001, 11, 1, 0, 0, 0)), true}, {"300:60", DayOfYear(CTime(2001, 2, 1, 0, 0, 0)), true},
        {"300:60", DayOfYear(CTime(2001, 5, 1, 0, 0, 0)), false}, {"100:100", 5, true},
        {"0:0", 200, true},  {"", 200, true},  {"100:200", 50, false}, {"100:200", 150, true},
        {"400:10", 200, true}, {"10", 200, true}, {"10:20", 200, false},
    };
    // A window whose start exceeds its end, such as 300:60, spans the year's end. "0:0", an empty
    // tag and a tag with no colon admit any day.
    for (const auto& c : cases) EXPECT_EQ(c.admitted, YWeather::TagAdmitsDay(c.tag, c.day)) << c.tag << " " << c.day;
    // A tag the map lacks adds nothing.
    YWeather w;
    w.AddElement("NoSuchTag", "WeatherElementRain");
    EXPECT_EQ(0, w.m_elements.GetSize());
}

TEST_F(Weather, WindStaysWithinTwoAndElevenMetresASecond)
{
    for (int seed = 1; seed < 30; ++seed) {
        srand(seed);
        YWeather w;
        // The starting wind is horizontal with a speed from 2 to 10 m/s; ChangeWind may reach 11.
        // The 0.001 margins absorb rounding.
        const float start = w.m_wind.Length();
        EXPECT_GE(start, 1.999f);
        EXPECT_LE(start, 10.001f);
        EXPECT_EQ(0.0f, w.m_wind.y);
        for (int i = 0; i < 200; ++i) {
            w.ChangeWind();
            EXPECT_GE(w.m_wind.Length(), 1.999f);
            EXPECT_LE(w.m_wind.Length(), 11.001f);
        }
    }
}

TEST_F(Weather, IntensityDriftsWithinItsRangeAndNotAtZero)
{
    YWeather w;
    w.m_intensity = 0.0f;
    w.DriftIntensity();
    // At zero intensity the drift leaves it at zero and sets no change flag.
    EXPECT_EQ(0.0f, w.m_intensity);
    EXPECT_EQ(0, w.m_intensityChanged);
    for (float start : {0.1f, 0.5f, 1.0f}) {
        w.m_intensity = start;
        for (int i = 0; i < 300; ++i) {
            w.DriftIntensity();
            EXPECT_GE(w.m_intensity, 0.1f);
            EXPECT_LE(w.m_intensity, 1.0f);
        }
        EXPECT_EQ(1, w.m_intensityChanged);
    }
}

TEST_F(Weather, TheLightReachesItsFloorsAndAStormStarts)
{
    YWeather w;
    w.Load();
    w.SetElement("WeatherElementRain");
    ASSERT_NE(nullptr, w.m_elementParams);
    EXPECT_EQ(0.4f, w.m_floors[2]);  // wet
    EXPECT_GT(w.m_darkeningStep, 0.0f);
    // 2 to 4 minutes of 1.5 s steps for the whole range.
    EXPECT_GE(w.m_darkeningStep, 1.0f / 160.0f - 1e-6f);
    EXPECT_LE(w.m_darkeningStep, 1.0f / 80.0f + 1e-6f);
    int steps = 0;
    while (w.m_intensity < 0.1f && steps < 400) {
        // Each step adds 1501 ms, so every Update passes the 1.5 s step.
        e->m_gameClock += 1501;
        w.Update(0.02f);
        ++steps;
        for (int i = 0; i < 4; ++i) EXPECT_GE(Light()[i], w.m_floors[i]);
    }
    EXPECT_LE(steps, 170);
    EXPECT_EQ(0.3f, Light()[0]);
    EXPECT_EQ(0.4f, Light()[2]);
    EXPECT_EQ(0.0f, Light()[3]);
    EXPECT_GE(w.m_intensity, 0.1f);
    EXPECT_LE(w.m_intensity, 1.0f);
    EXPECT_EQ(1, w.m_intensityChanged);
    // The announcement depends on the reached intensity: "rain_light" at 0.4 or below, otherwise
    // "rain".
    EXPECT_EQ(w.m_intensity <= 0.4f ? std::string("rain_light") : std::string("rain"), std::string(w.m_announcement));
    // The announcement is due 7000 ms after the clock at which the storm started.
    EXPECT_EQ(e->m_gameClock + 7000, w.m_announcementTime);
    // Cleared: the light comes back to 1.0.
    w.SetElement("");
    for (int i = 0; i < 400; ++i) {
        e->m_gameClock += 1501;
        w.Update(0.02f);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(1.0f, Light()[i]);
}

TEST_F(Weather, ThunderRollsOnlyForThunderElements)
{
    YWeather w;
    w.SetElement("WeatherElementSnow");
    w.m_intensity = 1.0f;
    // Snow has no HasThunder key, so no roll at full intensity produces lightning or an
    // announcement.
    for (int i = 0; i < 100; ++i) w.RollThunder();
    EXPECT_EQ(0u, w.m_followUpThunder);
    EXPECT_TRUE(w.m_announcement.IsEmpty());
    w.SetElement("WeatherElementRain");
    w.m_intensity = 1.0f;
    bool lightning = false, thunder = false;
    for (int i = 0; i < 500; ++i) {
        // The announcement is cleared before each roll, so a "thunder" can only come from that
        // roll.
        w.m_announcement.Empty();
        w.RollThunder();
        lightning = lightning || w.m_followUpThunder != 0;
        thunder = thunder || std::string(w.m_announcement) == "thunder";
    }
    EXPECT_TRUE(thunder);
    EXPECT_TRUE(lightning);
}

TEST_F(Weather, ElementParametersReadTheirKeys)
{
    WeatherElementParams p;
    p.Read(m_defs.Find("WeatherElementRain"));
    EXPECT_EQ(300, p.m_maxElements);
    EXPECT_EQ(100, p.m_minElements);
    EXPECT_EQ(1, p.m_isWet);
    EXPECT_STREQ("rain", p.m_voiceClass);
    // Blue 300 is stored modulo 256.
    EXPECT_EQ((255u << 16) | (128u << 8) | 44u, p.m_lineHead);
    EXPECT_EQ(0u, p.m_lineTail);
    EXPECT_TRUE(p.m_texture.IsEmpty());
    EXPECT_EQ(0, p.m_boxSize);
    WeatherElementParams none;
    // A null definition leaves every field at its default, such as zero elements.
    none.Read(nullptr);
    EXPECT_EQ(0, none.m_maxElements);
}
