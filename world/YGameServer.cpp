/*
 * Keeps the round's per-map state that lives outside the actors, and runs it each tick.
 * LoadFromMap runs once the renderer holds a map session. It loads the ambient sounds and turns
 * the map's in-season sound records into sound actors in the world. It also loads the weather and
 * rebuilds the player starts from records whose names contain PlayerStart. Update then runs once
 * per playing tick: ambient sounds, then the wind settings and weather element when the weather
 * changed, then the weather itself, the game-time accumulator that moves the game date, and the
 * optional watch trace. ForgetActor clears the pointers held here to actors that are being
 * deleted.
 */
#include "world/YGameServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/YCommandInterpreter.h"
#include "engine/YGameObjects.h"
#include "foundation/YUtility.h"
#include "game/YWeatherElement.h"
#include "renderer/YMapVT3Model_Output.h"
#include "renderer/YMapVT3Sound_Output.h"
#include "renderer/YParser.h"
#include "world/YActor.h"
#include "world/YActorSound.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"
#include "world/YGameSession.h"
#include "world/YSoundAmbient.h"

namespace {
// Turns the record's yaw, read as radians, into the degrees the start angles use: 1.0 becomes
// about 57.3.
const float kDegreesPerRadian = 57.29578f;
// Metres per second to miles per hour for the wind text: a 10 m/s wind shows as 22 mph.
const float kMilesPerHourPerMps = 2.2369363f;
}  // namespace

YGameServer::YGameServer()
    : m_ambient(new YSoundAmbient), m_preloads(0, 1), m_element(nullptr), m_weatherWords{-1, 0, -1},
      m_weatherZeros{0, 0, 0, 0}, m_gameTime(0), m_watchedActor(nullptr)
{
}

YGameServer::~YGameServer()
{
    // The starts are owned and deleted one by one. RemoveAll on m_holes only drops the pointers;
    // the hole actors are not deleted here.
    delete m_ambient;
    ClearStarts();
    m_holes.RemoveAll();
}

void YGameServer::ClearStarts()
{
    while (!m_starts.IsEmpty()) delete m_starts.RemoveHead();
}

void YGameServer::LoadFromMap()
{
    m_ambient->Load(YGameObjects::Existing() ? YGameObjects::Existing()->m_renderer : nullptr);
    // The placed sounds are filtered by the game date, so the date must already be set when
    // LoadFromMap runs.
    CreateMapSounds();
    m_weather.Load();
    ReadPlayerStarts();
    // Each map starts with no preloads; the local plane's creation fills them again before
    // RunBegin hands them on.
    m_preloads.Reset();
}

void YGameServer::ReadPlayerStarts()
{
    // A map's starts replace the last map's.
    ClearStarts();
    YGameObjects* engine = YGameObjects::Existing();
    YParser* renderer = engine ? engine->m_renderer : nullptr;
    if (!renderer) return;
    for (int16_t i = 0; i < renderer->GetMapRecordCount(); ++i) {
        const auto* record = static_cast<const YMapVT3Model_Output*>(renderer->GetMapRecord(i));
        // A record counts when "PlayerStart" appears anywhere in its name, because Find returns -1
        // only when it is absent.
        if (!record || record->m_name.Find("PlayerStart") < 0) continue;
        // Starts lie at height 0 with only the yaw kept, as the y angle; the plane is lifted above
        // the terrain when it is placed.
        m_starts.AddTail(new YPlayerStart(YVector(record->m_x, 0.0f, record->m_z),
                                          YVector(0.0f, record->m_yaw * kDegreesPerRadian, 0.0f)));
    }
}

bool YGameServer::SoundInSeason(const YMapVT3Sound_Output& record, int day)
{
    // The record's m_d and m_e bound the window that DayInWindow tests the day of the year
    // against.
    return DayInWindow(day, static_cast<int>(record.m_d), static_cast<int>(record.m_e));
}

void YGameServer::CreateMapSounds()
{
    YGameObjects* engine = YGameObjects::Existing();
    YParser* renderer = engine ? engine->m_renderer : nullptr;
    YActorWorld* world = engine ? engine->m_world : nullptr;
    if (!renderer || !world) return;
    const int day = DayOfYear(engine->m_gameDate);
    // Named from Sound0 in every round.
    int named = 0;
    for (int16_t i = 0; i < renderer->GetMapSoundCount(); ++i) {
        const auto* record = static_cast<const YMapVT3Sound_Output*>(renderer->GetMapSound(i));
        if (!record || !SoundInSeason(*record, day)) continue;
        char name[32];
        snprintf(name, sizeof name, "Sound%d", named++);
        YActor* actor = new YActor;
        actor->m_name = name;
        const float x = static_cast<float>(record->m_a), z = static_cast<float>(record->m_c);
        YActorSound* sound = new YActorSound(engine->m_sound, actor, record->m_firstName);
        sound->m_minDistance = static_cast<float>(record->m_f);
        sound->m_maxDistance = static_cast<float>(record->m_g);
        // The repeat bounds are stored in milliseconds and kept as seconds: 2500 becomes 2.5.
        sound->m_repeatMin = static_cast<float>(record->m_h) / 1000.0f;
        sound->m_repeatMax = static_cast<float>(record->m_i) / 1000.0f;
        // Only a value of exactly 1 marks a one-shot sound.
        sound->m_once = record->m_j == 1 ? 1 : 0;
        actor->AddSound(sound);
        if (!sound) {
            delete actor;
            continue;
        }
        // The height is the ground under (x, z) plus the record's m_b, so m_b 3 over ground at 10
        // puts the sound at 13.
        actor->m_position = YVector(x, world->GroundHeightAt(x, z) + static_cast<float>(record->m_b), z);
        actor->SetFlag("NoMech", true);
        actor->SetFlag("Flying", true);
        world->AddActor(actor);
    }
}

void YGameServer::Update()
{
    YGameObjects* engine = YGameObjects::Existing();
    m_ambient->Update();
    // This runs before the weather's own Update, so it acts on change flags left by the previous
    // tick. Passing -1 pushes intensity only when the weather flagged it.
    if (m_weather.m_changed) UpdateWind(-1);
    m_weather.Update(engine ? engine->m_frameTime : 0.0f);
    AdvanceGameTime();
    // The trace needs the engine's interpreter and clock, so nothing is shown without an engine.
    if (engine) ShowWatchedActor(engine->m_interpreter, engine->m_gameClock);
}

void YGameServer::ShowWatchedActor(YCommandInterpreter* interpreter, uint32_t clock)
{
    if (!m_watchedActor || !interpreter || !*interpreter->GetTraceSwitch()) return;
    YActor& a = *m_watchedActor;
    // Where the actor would place the camera, and its state flags.
    YVector eye, look;
    a.GetWorldTransform(eye, look);
    char line[400];
    // %.64s caps the name at 64 characters so the line fits the 400-byte buffer. Only the eye
    // point of the transform is printed, and the flags print as eight hex digits.
    snprintf(line, sizeof line,
             "WATCH %.64s %u pos %.3f %.3f %.3f ang %.2f %.2f %.2f vel %.3f %.3f %.3f view %.3f %.3f %.3f "
             "flags %08x",
             (const char*)a.m_name, unsigned(clock), double(a.m_position.x), double(a.m_position.y),
             double(a.m_position.z), double(a.m_angles.x), double(a.m_angles.y), double(a.m_angles.z),
             double(a.m_velocity.x), double(a.m_velocity.y), double(a.m_velocity.z), double(eye.x), double(eye.y),
             double(eye.z), unsigned(a.m_flagsB));
    interpreter->AppendToLog(line);
}

void YGameServer::AddPreload(const char* name, int kind)
{
    // The kind is stored as its decimal text: Preload3D, 1, is stored as "1".
    m_preloads.Set(name, std::to_string(kind).c_str());
}

void YGameServer::AdvanceGameTime()
{
    YGameObjects* engine = YGameObjects::Existing();
    if (!engine) return;
    const bool playing = engine->m_session && engine->m_session->m_state == YGameSession::Playing;
    // Outside play the leftover milliseconds are kept (only a negative value is raised to 0), so
    // the date stands still while paused.
    if (!playing) {
        if (m_gameTime < 0) m_gameTime = 0;
        return;
    }
    const int rate = engine->m_settings ? engine->m_settings->GetInt("game_timerate") : 0;
    // Any rate the console takes: the accumulator stops at its top, and a
    // rate below 0 stops the date without running up a debt.
    m_gameTime = std::max(0, ClampToInt(double(m_gameTime) + double(rate) * double(engine->m_frameTime) * 1000.0));
    // Only whole seconds reach the date and the rest is carried: 3250 ms adds 3 s and leaves 250.
    // Exactly 1000 waits for more, since the test is strictly greater.
    while (m_gameTime > 1000) {
        int32_t seconds = m_gameTime / 1000;
        if (seconds < 1) seconds = 1;
        // The seconds are split into days, hours, minutes and seconds: 90061 becomes 1 day, 1 h, 1
        // min, 1 s.
        engine->m_gameDate += CTimeSpan(seconds / 86400, (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
        m_gameTime -= seconds * 1000;
    }
}

void YGameServer::UpdateWind(int code)
{
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_gameCommands) {
        YGameCommands* commands = engine->m_gameCommands;
        YVector wind = m_weather.m_wind;
        const float speed = wind.Length();
        // The heading is the y angle of the wind vector, rounded and reduced modulo 360; a zero
        // wind reports 0.
        const int direction = speed > 0.0f ? static_cast<int>(std::lround(wind.ToAngles().y)) % 360 : 0;
        char text[32];
        snprintf(text, sizeof text, "%d", direction);
        commands->SetSetting(1, -1, "game_wind_dir", text, 0);
        snprintf(text, sizeof text, "%ld", std::lround(speed));
        commands->SetSetting(1, -1, "game_wind_mps", text, 0);
        snprintf(text, sizeof text, "%ld mph", std::lround(speed * kMilesPerHourPerMps));
        commands->SetSetting(1, -1, "game_wind_mph", text, 0);
    }
    // From the tick (code -1) the intensity is pushed only when the weather marked it changed; any
    // other code pushes it regardless.
    if ((code != -1 || m_weather.m_intensityChanged) && m_element) m_element->SetIntensity(m_weather.m_intensity);
    if (m_weather.m_elementChanged) {
        if (m_weather.m_elementParams) StartWeatherElement(m_weather.m_elementParams);
        else StopWeatherElement();
    }
}

void YGameServer::StartWeatherElement(const WeatherElementParams* parameters)
{
    YGameObjects* engine = YGameObjects::Existing();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    // An existing element is silenced, detached from the world and deleted before a new one
    // starts, so this server drives at most one.
    if (m_element) {
        m_element->Silence();
        if (world) delete world->Detach(m_element, 1);
        m_element = nullptr;
    }
    // Without a world or parameters no new element starts, and the old one is already gone.
    if (!world || !parameters) return;
    m_element = new YWeatherElement;
    m_element->m_params = *parameters;
    m_element->Start();
    // In the grid, so that the frame draws it where the camera is.
    world->AddActor(m_element, 1, -1);
}

void YGameServer::StopWeatherElement()
{
    if (!m_element) return;
    // The element is left in the world with zero intensity and m_stop set rather than deleted
    // here; only the pointer is dropped.
    m_element->SetIntensity(0.0f);
    m_element->m_stop = 1;
    m_element = nullptr;
}

void YGameServer::SetWeatherIntensity(float value)
{
    if (m_element) m_element->SetIntensity(value);
}

// Night, before sunrise or after sunset, gives 0.25. By day the factor falls 0.009 per minute
// within 100 minutes after sunrise and 0.006 per minute within 100 minutes before sunset, floored
// at 0.03. With sunrise 360 and minute 400, since is 40, so 1 - 60 * 0.009 = 0.46. At sunrise
// itself the factor is 0.1, below the night value.
float YGameServer::DayFactorAt(int minutes, int sunrise, int sunset)
{
    if (minutes < sunrise || minutes > sunset) return 0.25f;
    float factor = 1.0f;
    const int remaining = sunset - minutes;
    if (remaining < 100) factor -= (100 - remaining) * 0.006f;
    const int since = minutes - sunrise;
    if (since < 100) factor -= (100 - since) * 0.009f;
    return factor < 0.03f ? 0.03f : factor;
}

float YGameServer::DayFactor()
{
    YGameObjects* engine = YGameObjects::Existing();
    if (!engine) return 1.0f;
    int sunrise = 0, sunset = 0;
    // SunriseSunset fills both values as minutes after midnight, the same unit as the current time
    // passed on.
    SunriseSunset(engine->m_gameDate, sunrise, sunset);
    const CTime& now = engine->m_gameDate;
    return DayFactorAt(now.GetHour() * 60 + now.GetMinute(), sunrise, sunset);
}

void YGameServer::AddHole(YActor* hole)
{
    if (!hole) return;
    // A hole already tracked is ignored, so it cannot be counted twice toward the cap.
    for (int i = 0; i < m_holes.GetSize(); ++i)
        if (m_holes[i] == hole) return;
    m_holes.Add(hole);
    YGameObjects* engine = YGameObjects::Existing();
    // Without an engine or settings the cap is 0, so each new hole is flagged for destruction at
    // once.
    const int cap = engine && engine->m_settings ? engine->m_settings->GetInt("game_holes") : 0;
    // The oldest holes sit at the front; with a cap of 2 and three holes, the first is flagged
    // DestroyMe and dropped.
    while (m_holes.GetSize() > cap && m_holes.GetSize() > 0) {
        m_holes[0]->SetFlag("DestroyMe", true);
        m_holes.RemoveAt(0);
    }
}

void YGameServer::ForgetActor(const YActorSet& gone)
{
    if (gone.Holds(m_watchedActor)) m_watchedActor = nullptr;
    if (gone.Holds(static_cast<YActor*>(m_element))) m_element = nullptr;
    // The holes array is compacted in place, keeping order, and then cut to the survivors.
    int kept = 0;
    for (int i = 0; i < m_holes.GetSize(); ++i)
        if (!gone.Holds(m_holes[i])) m_holes[kept++] = m_holes[i];
    m_holes.SetSize(kept);
}
