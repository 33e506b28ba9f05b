// The weather of the running map: the active precipitation element, its
// intensity, the wind, the darkening and brightening of the scene light and
// the thunder and lightning announcements. The game server reads the change
// flags after each update and drives the element actor from them.
#pragma once

#include <cstdint>

#include "foundation/YString.h"
#include "foundation/YVector.h"
#include "game/WeatherElementParams.h"
#include "game/YWeatherSound.h"
#include "platform/mfc.h"

class YWeather : public CObject {
public:
    // The command interpreter's switch that turns the start weather on.
    static const char* const SwitchName;
    enum { LightStepMs = 1500, TagTextLimit = 1024 };

    YWeather();
    ~YWeather() override { delete m_elementParams; }
    YWeather(const YWeather&) = delete;
    YWeather& operator=(const YWeather&) = delete;

    // The named element definition becomes the active one; empty clears.
    virtual void SetElement(const char* name);
    // One frame; the change flags start cleared.
    virtual void Update(float dt);
    // The map's weather data and the start weather.
    virtual void Load();
    virtual void LoadThunder();
    virtual void LoadLightning();
    // Adds the element when today lies in the day window of the map tag.
    virtual void AddElement(const char* tag, const char* name);
    virtual void ForceThunder() { Thunder(0, 1); }
    virtual void ForceLightning() { Lightning(1); }
    virtual void ChangeWind();
    virtual void ChangeWeather();
    virtual void DriftIntensity();
    virtual void RollThunder();
    virtual void Thunder(int, int);
    virtual void Lightning(int);

    // "first:last" of a tag text: whether the day lies in the window (a
    // missing or zero first is 1, last 365).
    static bool TagAdmitsDay(const char* text, int day);
    // The scene light factors: the renderer's environment record, or the
    // weather's own without a renderer.
    float* Light();
    // The calendar date picks snow: 15 November to 31 December.
    static bool IsSnowDate(int month, int day);

    YVector m_wind;            // metres a second
    float m_intensity = 0.0f;  // 0 with a clear sky, else 0.1..1
    YString m_elementName;
    float m_darkeningStep = 0.0f;
    uint8_t m_changed = 0;
    uint8_t m_intensityChanged = 0;
    uint8_t m_elementChanged = 0;
    YString m_announcement;
    uint32_t m_announcementTime = 0;  // 0 none
    WeatherElementParams* m_elementParams = nullptr;  // owned; none when clear
    float m_floors[4] = {0.3f, 0.3f, 0.3f, 0.0f};
    CArray<YString, const YString&> m_elements;
    CArray<YWeatherSound, const YWeatherSound&> m_thunder;
    uint32_t m_nextWind = 0;
    uint32_t m_nextWeather = 0;
    uint32_t m_nextDrift = 0;
    uint32_t m_nextThunder = 0;
    uint32_t m_nextLightStep = 0;
    uint32_t m_followUpThunder = 0;
    uint8_t m_switch = 0;

private:
    static float Fraction();
    static uint32_t Now();
    static void RunDayFactor();
    void StepLight(uint32_t now);
    void Announce(const char* name, uint32_t when);
    float m_ownLight[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
