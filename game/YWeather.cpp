/*
 * Runs the map's weather against the game clock. Load reads the "Weather" definition's numbered
 * keys: it offers the elements whose map tag day window contains today, reads the thunder sounds,
 * and sets the start weather according to the interpreter switch. Update runs separate timers for
 * wind, a change of element, intensity drift, thunder, the end of an announcement and the light
 * step. SetElement swaps the owned element parameters and works out the size of each light step.
 * StepLight dims the light to the floors and only then picks an intensity. The change flags are
 * cleared at the start of each Update, so they only report changes from that frame.
 */
#include "game/YWeather.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/YCommandInterpreter.h"
#include "engine/YGameObjects.h"
#include "foundation/YObjectDef.h"
#include "foundation/YObjectDefList.h"
#include "foundation/YUtility.h"
#include "renderer/YParser.h"
#include "world/YGameServer.h"

const char* const YWeather::SwitchName = "weather";

namespace {
const float kRandFraction = 3.051850947599719e-5f;

YDataCollection* FindDefinition(const char* name)
{
    YGameObjects* engine = YGameObjects::Existing();
    // An empty or null name finds nothing, and SetElement("") relies on this to clear the sky.
    if (!engine || !engine->m_objectDefs || !name || !*name) return nullptr;
    return engine->m_objectDefs->Find(name);
}

// A map tag's text, cut to the tag limit; false when the map lacks it.
bool ReadTag(const char* tag, char* text, size_t size)
{
    YGameObjects* engine = YGameObjects::Existing();
    YParser* renderer = engine ? engine->m_renderer : nullptr;
    if (!renderer || !tag || !*tag) return false;
    char buffer[2048] = {0};
    uint8_t flag = 0;
    if (!renderer->LookupNamePair(tag, &flag, buffer, nullptr)) return false;
    // The text is cut at TagTextLimit before it is copied; when size is 0 nothing is written, but
    // the call still returns true.
    buffer[std::min<size_t>(YWeather::TagTextLimit, sizeof buffer - 1)] = '\0';
    // As much of it as fits, always ended.
    if (size > 0) {
        const size_t length = std::min(strlen(buffer), size - 1);
        memcpy(text, buffer, length);
        text[length] = '\0';
    }
    return true;
}
}  // namespace

YWeather::YWeather()
{
    // Each horizontal component is 2 * Fraction() - 1, spread on both sides of zero, and y stays
    // 0, so the wind is always horizontal.
    m_wind = YVector(2.0f * Fraction() - 1.0f, 0.0f, 2.0f * Fraction() - 1.0f);
    // rand() % 9 + 2 gives a starting speed from 2 to 10.
    const float length = static_cast<float>(rand() % 9 + 2);
    // A zero vector cannot be scaled to a length, so the speed is put on +z instead.
    if (m_wind.LengthSquared() > 0.0f) m_wind.SetLength(length);
    else m_wind = YVector(0.0f, 0.0f, length);
}

float YWeather::Fraction()
{
    return static_cast<float>(rand()) * kRandFraction;
}

uint32_t YWeather::Now()
{
    YGameObjects* engine = YGameObjects::Existing();
    // Without an engine the clock reads 0, and no timer fires.
    return engine ? engine->m_gameClock : 0;
}

void YWeather::RunDayFactor()
{
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_gameServer) engine->m_gameServer->DayFactor();
}

float* YWeather::Light()
{
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_renderer) return engine->m_renderer->GetEnvironmentLight();
    // Without a renderer, the weather's own array lets Load and StepLight write the light
    // somewhere.
    return m_ownLight;
}

bool YWeather::IsSnowDate(int month, int day)
{
    return (month == 11 && day >= 15) || month == 12;
}

bool YWeather::TagAdmitsDay(const char* text, int day)
{
    int first = 0, last = 0;
    const char* at = text ? text : "";
    first = atoi(at);
    const char* colon = strchr(at, ':');
    // "40:120" gives 40..120 and ":200" gives 1..200; an empty text falls back to 1..365, and
    // DayInWindow makes the decision.
    if (colon) last = atoi(colon + 1);
    if (first == 0) first = 1;
    if (last == 0) last = 365;
    return DayInWindow(day, first, last);
}

void YWeather::AddElement(const char* tag, const char* name)
{
    char text[TagTextLimit + 1];
    // A map without the tag never offers the element.
    if (!ReadTag(tag, text, sizeof text)) return;
    YGameObjects* engine = YGameObjects::Existing();
    const int today = engine ? DayOfYear(engine->m_gameDate) : 1;
    if (TagAdmitsDay(text, today)) m_elements.Add(YString(name));
}

void YWeather::Load()
{
    m_elements.RemoveAll();
    // Zeroed timers fire on the first Update at which the clock is above 0.
    m_nextWind = m_nextWeather = m_nextDrift = m_nextThunder = m_nextLightStep = m_followUpThunder = 0;
    m_announcement.Empty();
    m_announcementTime = 0;
    if (YDataCollection* weather = FindDefinition("Weather")) {
        // The keys Element00, Element01 and so on are read until the first one that is empty; a
        // name with no definition is skipped.
        for (int i = 0;; ++i) {
            char key[32];
            snprintf(key, sizeof key, "Element%02d", i);
            const YString name = weather->GetValue(key);
            if (name.IsEmpty()) break;
            if (YDataCollection* element = FindDefinition(name)) AddElement(element->GetValue("MapTagName"), name);
        }
    }
    LoadThunder();
    LoadLightning();

    YGameObjects* engine = YGameObjects::Existing();
    m_switch = engine && engine->m_interpreter && engine->m_interpreter->FindSwitch(SwitchName) ? 1 : 0;
    float* light = Light();
    if (!m_switch) {
        // Without the switch, the light is full, the intensity is 0 and the sky is cleared.
        std::fill(light, light + 4, 1.0f);
        m_intensity = 0.0f;
        RunDayFactor();
        SetElement("");
    } else {
        // With the switch, the light starts dim, and the element is chosen by the wall-clock date,
        // not the game date.
        light[0] = light[1] = light[2] = 0.3f;
        light[3] = 0.0f;
        m_intensity = 1.0f;
        RunDayFactor();
        const CTime today = CTime::GetCurrentTime();
        SetElement(IsSnowDate(today.GetMonth(), today.GetDay()) ? "WeatherElementSnow" : "WeatherElementRain");
        DriftIntensity();
    }
    // All the flags are set, so the first reader sees the loaded state.
    m_changed = m_intensityChanged = m_elementChanged = 1;
}

void YWeather::LoadThunder()
{
    m_thunder.RemoveAll();
    YDataCollection* weather = FindDefinition("Weather");
    if (!weather) return;
    for (int i = 0;; ++i) {
        char key[32];
        snprintf(key, sizeof key, "Thunder%02d", i);
        const YString value = weather->GetValue(key);
        if (value.IsEmpty()) break;
        YWeatherSound sound;
        const char* at = value;
        // A value reads "min:max:name"; "2.5:6:[far]" gives 2.5, 6 and the name far once the
        // brackets are removed. Fields that are missing keep the sound's defaults.
        sound.m_minimum = static_cast<float>(atof(at));
        const char* colon = strchr(at, ':');
        if (colon) {
            sound.m_maximum = static_cast<float>(atof(colon + 1));
            colon = strchr(colon + 1, ':');
        }
        if (colon) {
            std::string name(colon + 1);
            name.erase(std::remove(name.begin(), name.end(), '['), name.end());
            name.erase(std::remove(name.begin(), name.end(), ']'), name.end());
            sound.m_name = name.c_str();
        }
        m_thunder.Add(sound);
    }
}

void YWeather::LoadLightning()
{
    // The keys are read and have no further use.
    YDataCollection* weather = FindDefinition("Weather");
    for (int i = 0; weather; ++i) {
        char key[32];
        snprintf(key, sizeof key, "Lightning%02d", i);
        if (weather->GetValue(key).IsEmpty()) break;
    }
}

void YWeather::SetElement(const char* name)
{
    // Any previous parameters are freed first, since the weather owns them.
    delete m_elementParams;
    m_elementParams = nullptr;
    YDataCollection* definition = FindDefinition(name);
    if (definition) {
        m_elementParams = new WeatherElementParams;
        m_elementParams->Read(definition);
        m_floors[0] = m_floors[1] = 0.3f;
        // A wet element lets the third light factor sink only to 0.4.
        m_floors[2] = m_elementParams->m_isWet ? 0.4f : 0.3f;
        m_floors[3] = 0.0f;
        // A new element starts at intensity 0, so StepLight darkens the light first and only then
        // picks an intensity.
        m_intensity = 0.0f;
        m_elementParams->m_intensity = 0.0f;
        // Thunder is due at once for the new element.
        m_nextThunder = Now();
    } else {
        m_floors[0] = m_floors[1] = m_floors[2] = 0.3f;
        m_floors[3] = 0.0f;
    }
    // m_floors[3] is 0 in both branches, so the lowest floor is always 0. Example: 120000 + 30000
    // = 150000 ms gives 100 steps of 1500 ms and a step of 0.01.
    const float lowest = *std::min_element(m_floors, m_floors + 4);
    const int steps = (120000 + rand() % 120000) / LightStepMs;
    m_darkeningStep = (1.0f - lowest) / static_cast<float>(steps);
    m_elementName = name ? name : "";
    m_changed = 1;
    m_elementChanged = 1;
}

void YWeather::Update(float)
{
    m_changed = m_intensityChanged = m_elementChanged = 0;
    const uint32_t now = Now();
    // Next wind after 10–20 s, element check after 300–1200 s, drift after 30–60 s, thunder after
    // 15–35 s.
    if (now > m_nextWind) {
        ChangeWind();
        m_nextWind = now + 10000 + rand() % 10000;
    }
    if (now > m_nextWeather) {
        ChangeWeather();
        m_nextWeather = now + 300000 + rand() % 900000;
    }
    if (now > m_nextDrift) {
        DriftIntensity();
        m_nextDrift = now + 30000 + rand() % 30000;
    }
    // A pending follow-up thunder also triggers a roll, even before the regular timer.
    if (now > m_nextThunder || (m_followUpThunder && now > m_followUpThunder)) {
        RollThunder();
        m_nextThunder = now + 15000 + rand() % 20000;
    }
    if (now > m_announcementTime && !m_announcement.IsEmpty()) {
        // Each player's announcement hook takes the name; it has no effect.
        m_announcement.Empty();
        m_announcementTime = 0;
    }
    if (now > m_nextLightStep) StepLight(now);
}

void YWeather::StepLight(uint32_t now)
{
    float* light = Light();
    if (m_elementParams) {
        bool atFloors = true;
        for (int i = 0; i < 4; ++i) {
            // std::max returns the floor value exactly, so the equality test below becomes true
            // once every factor reaches its floor.
            light[i] = std::max(light[i] - m_darkeningStep, m_floors[i]);
            atFloors = atFloors && light[i] == m_floors[i];
        }
        // Once the light has reached the floors with no intensity, an intensity from 0.1 to 1 is
        // picked; 0.4 or below selects the "_light" voice, which is announced 7 s later.
        if (atFloors && m_intensity < 0.1f) {
            m_changed = m_intensityChanged = 1;
            m_intensity = 0.1f + 0.9f * Fraction();
            YString name = m_elementParams->m_voiceClass;
            if (m_intensity <= 0.4f) name += "_light";
            Announce(name, now + 7000);
            m_nextLightStep = now + LightStepMs;
            return;
        }
        // While the light is still darkening, with no intensity yet, the server's day factor keeps
        // running.
        if (m_intensity < 0.1f) RunDayFactor();
    } else if (!m_switch) {
        // A clear sky without the switch brightens by the same step, up to 1; with the switch the
        // light stays where it is.
        for (int i = 0; i < 4; ++i) light[i] = std::min(light[i] + m_darkeningStep, 1.0f);
    }
    m_nextLightStep = now + LightStepMs;
}

void YWeather::Announce(const char* name, uint32_t when)
{
    m_announcement = name;
    m_announcementTime = when;
}

void YWeather::ChangeWind()
{
    float speed = m_wind.Length();
    // The wind turns about the vertical axis by a random amount from -10 to 10, and its speed
    // changes by up to ±10%.
    m_wind.Rotate(YVector(0.0f, 20.0f * Fraction() - 10.0f, 0.0f));
    speed *= 1.0f + 0.2f * Fraction() - 0.1f;
    // The speed is held from 2 to 11.
    speed = std::min(std::max(speed, 2.0f), 11.0f);
    if (m_wind.LengthSquared() > 0.0f) m_wind.SetLength(speed);
    else m_wind = YVector(0.0f, 0.0f, speed);
    m_changed = 1;
}

void YWeather::ChangeWeather()
{
    // A clear sky with elements on offer has a 1-in-75 chance per check to start a random one.
    if (!m_elementParams && m_elements.GetSize() > 0) {
        if (rand() % 75 == 0) {
            SetElement(m_elements[rand() % m_elements.GetSize()]);
            m_changed = 1;
        }
    } else if (rand() % 100 == 0) {
        SetElement("");
        m_changed = 1;
        if (m_elements.GetSize() > 0) Announce("weather_clearing_up", Now() + 10000);
    }
}

void YWeather::DriftIntensity()
{
    // A clear sky keeps intensity 0; otherwise it changes by up to ±20% and is held from 0.1 to 1.
    if (m_intensity <= 0.0f) return;
    m_intensity *= 1.0f + (0.4f * Fraction() - 0.2f);
    m_intensity = std::min(std::max(m_intensity, 0.1f), 1.0f);
    m_changed = m_intensityChanged = 1;
}

void YWeather::RollThunder()
{
    if (!m_elementParams || !m_elementParams->m_hasThunder) return;
    const uint32_t now = Now();
    int r = rand() % 100;
    // A follow-up thunder that is due takes priority over a new roll.
    if (m_followUpThunder && now > m_followUpThunder) {
        Thunder(0, 1);
        m_followUpThunder = 0;
        return;
    }
    // The chance is intensity × 50 percent: at 0.4, r must be below 20, so 20%. Lightning gets its
    // own separate roll.
    if (m_intensity * 50.0f > static_cast<float>(r)) {
        Thunder(0, 0);
        return;
    }
    r = rand() % 100;
    if (m_intensity * 50.0f > static_cast<float>(r)) Lightning(0);
}

void YWeather::Thunder(int, int)
{
    // Only one thunder in ten is announced.
    if (rand() % 10 == 0) Announce("thunder", Now() + 4000);
}

void YWeather::Lightning(int)
{
    const uint32_t now = Now();
    if (rand() % 3 == 0) Announce("lightning", now + 3000);
    // Every lightning schedules a follow-up thunder 2–4 s later, and one in three is announced.
    m_followUpThunder = now + 2000 + rand() % 2000;
}
