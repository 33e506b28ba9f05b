/*
 * Simulates falling precipitation as particles in a box that travels with the camera. Init sizes
 * the box and vertex buffer from the element parameters, and SetIntensity sets the target particle
 * count. Each half tick period, Update adds or removes one point toward that target, moves all
 * points by fall, setting wind and the reverse of the local plane's motion, and re-enters those
 * that leave the box at the opposite face. BuildRenderInstance packs the points under the actor
 * lock into vertex words, as sprites or two-ended streak lines. Setting m_stop drives the target
 * to 0, and the actor destroys itself once it is empty.
 */
#include "game/YWeatherElement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/YGameObjects.h"
#include "foundation/YDataCollection.h"
#include "game/YClientInfo.h"
#include "game/YPlane.h"
#include "renderer/YParser.h"
#include "sound/YDXSoundBuffer.h"
#include "sound/YSound.h"
#include "world/YActorWorld.h"
#include "world/YGameServer.h"

namespace {
const float kRenderScale = 16.0f;
const float kRandFraction = 1.0f / 32767.0f;

float Fraction()
{
    return static_cast<float>(rand()) * kRandFraction;
}

// Uniform in [low, high]; an empty range gives its maximum.
float Within(float low, float high)
{
    return high > low ? low + Fraction() * (high - low) : high;
}

uint32_t Now()
{
    YGameObjects* engine = YGameObjects::Existing();
    return engine ? engine->m_gameClock : 0;
}

uint32_t FloatWord(float value)
{
    uint32_t word;
    // memcpy moves the float's bit pattern into a vertex word without breaking aliasing rules.
    memcpy(&word, &value, sizeof word);
    return word;
}

// A colour word with the offset added to each component, modulo 256.
uint32_t Shade(uint32_t colour, int32_t offset, uint8_t alpha)
{
    // The alpha argument replaces the colour's top byte. With an offset of -10, 0x80 becomes 0x76
    // and 0x05 wraps to 0xFB.
    uint32_t out = uint32_t(alpha) << 24;
    for (int shift = 16; shift >= 0; shift -= 8)
        out |= (uint32_t(int32_t((colour >> shift) & 0xFFu) + offset) & 0xFFu) << shift;
    return out;
}
}  // namespace

YWeatherElement::YWeatherElement()
{
    m_name = "WeatherElement";
    // The actor neither collides nor clips to the ground, and it moves as a flying actor.
    m_flagsA &= ~(FlagCollide | FlagClipToGround);
    m_flagsB |= FlagFlying;
}

YWeatherElement::~YWeatherElement()
{
    YGameObjects* engine = YGameObjects::Existing();
    // The server's pointer is cleared so that it cannot keep referring to a destroyed element.
    if (engine && engine->m_gameServer && engine->m_gameServer->m_element == this)
        engine->m_gameServer->m_element = nullptr;
    StopLoopSound();
    ClearPoints();
}

void YWeatherElement::ReadParams(const YDataCollection* definition, WeatherElementParams& out)
{
    out.Read(definition);
}

void YWeatherElement::ClearPoints()
{
    // The points are raw pointers owned by the element.
    for (YWeatherPoint* point : m_points) delete point;
    m_points.clear();
}

void YWeatherElement::SetIntensity(float intensity)
{
    m_intensity = intensity;
    const int most = std::max<int>(0, m_params.m_maxElements);
    if (intensity <= 0.0f) {
        m_target = 0;
        return;
    }
    const float i = std::min(intensity, 1.0f);
    // Example: with min 100, max 500 and intensity 0.5, the target is 300; intensities above 1
    // count as 1, and the result is held in 0..max.
    const int target = static_cast<int>(float(m_params.m_maxElements - m_params.m_minElements) * i +
                                        float(m_params.m_minElements));
    m_target = std::min(std::max(target, 0), most);
}

LONG YWeatherElement::LoopVolume() const
{
    const int count = GetCount();
    if (count <= 1) return YSound::kSilence;
    if (m_params.m_maxElements <= 0) return m_params.m_loopMinVolume;
    const float low = m_params.m_loopMinVolume;
    // Volume rises linearly with count: with low -3000 and 250 of 500 points it gives -1500, and
    // with every point present it gives 0.
    return static_cast<LONG>(float(count) / float(m_params.m_maxElements) * -low + low);
}

void YWeatherElement::Init()
{
    // The box is centred on x and z and reaches upward from y = 0: a size of 100 gives -50..50 and
    // 0..100.
    const int half = m_params.m_boxSize / 2;
    m_boxMin[0] = m_boxMin[2] = float(-half);
    m_boxMax[0] = m_boxMax[2] = float(half);
    m_boxMin[1] = 0.0f;
    m_boxMax[1] = float(m_params.m_boxSize);
    SetIntensity(m_params.m_intensity);
    m_tickPeriod = TickPeriodMs;
    ClearPoints();
    YGameObjects* engine = YGameObjects::Existing();
    YParser* renderer = engine ? engine->m_renderer : nullptr;
    m_texture = -1;
    if (renderer && !m_params.m_texture.IsEmpty())
        m_texture = static_cast<int16_t>(renderer->LoadCatalogTextures(m_params.m_texture, 0, 1));
    // Any catalog result below -1 is normalised to the no-texture value.
    if (m_texture < -1) m_texture = -1;
    // A size of 0 or below holds no particles.
    const size_t most = size_t(std::max<int>(0, m_params.m_maxElements));
    // A sprite takes 4 words (position and scale); a line takes 8 (two ends with a colour each).
    m_vertices.assign(most * (IsSpriteMode() ? 4 : 8), 0u);
    m_points.reserve(most);
    m_loopSound = m_params.m_loopSound;
}

YWeatherPoint* YWeatherElement::NewPoint()
{
    YWeatherPoint* point = new YWeatherPoint;
    if (m_params.m_maxLength > m_params.m_minLength)
        point->m_length = m_params.m_minLength + Fraction() * (m_params.m_maxLength - m_params.m_minLength);
    else point->m_length = m_params.m_maxLength;
    const int range = m_params.m_intensityRange;
    // The colour offset lies in [-range, range-1], and it is 0 when range is below 1.
    point->m_colour = range >= 1 ? rand() % (2 * range) - range : 0;
    return point;
}

void YWeatherElement::PlacePoint(int face, YWeatherPoint* point)
{
    const bool fresh = point == nullptr;
    if (fresh) {
        // A new point is only made while the count is below the target.
        if (GetCount() >= m_target) return;
        point = NewPoint();
    }
    float low[3] = {m_boxMin[0], m_boxMin[1], m_boxMin[2]};
    float high[3] = {m_boxMax[0], m_boxMax[1], m_boxMax[2]};
    const float skin = 0.001f;
    switch (face) {
    // Face 1 is the top band, dropRange deep; faces 2–6 are thin skins on single faces, and face 0
    // is the whole box.
    case 1: low[1] = m_boxMax[1] - m_params.m_dropRange; break;
    case 2: high[1] = m_boxMin[1] + skin; break;
    case 3: high[0] = m_boxMin[0] + skin; break;
    case 4: low[0] = m_boxMax[0] - skin; break;
    case 5: low[2] = m_boxMax[2] - skin; break;
    case 6: high[2] = m_boxMin[2] + skin; break;
    default: break;
    }
    point->m_position.x = Within(low[0], high[0]);
    point->m_position.y = Within(low[1], high[1]);
    point->m_position.z = Within(low[2], high[2]);
    // A point being reused is already in the list.
    if (fresh) m_points.push_back(point);
}

void YWeatherElement::MovePoints(int ms)
{
    YGameObjects* engine = YGameObjects::Existing();
    YPlane* plane = engine && engine->m_localClient ? engine->m_localClient->m_plane : nullptr;
    // Without a local plane, the points stay where they are.
    if (!plane) return;
    // The elapsed time in seconds, scaled by a random 0.8–1.0; 100 ms gives 0.08 to 0.1.
    const float k = (0.8f + 0.2f * Fraction()) * float(ms) * 0.001f;
    YVector wind(0.0f, 0.0f, 1.0f);
    YDataCollection* settings = engine->m_settings;
    // Settings entries 4 and 5 are read as the wind's yaw and speed.
    const float yaw = settings ? float(settings->GetFloat(4)) : 0.0f;
    const float speed = settings ? float(settings->GetFloat(5)) : 0.0f;
    wind.Rotate(YVector(0.0f, yaw, 0.0f));
    wind *= speed * m_params.m_dragFactor * k;
    YVector motion = plane->m_velocity;
    // The plane's velocity is rotated by 180 about the vertical axis, which reverses its
    // horizontal part, and is then divided by 16.
    motion.Rotate(YVector(0.0f, 180.0f, 0.0f));
    motion *= 1.0f / 16.0f;
    const YVector step = wind + motion;
    const float fall = m_params.m_fallRate * k;
    for (YWeatherPoint* point : m_points) {
        point->m_position.y -= fall;
        point->m_position += step;
    }
}

void YWeatherElement::RecyclePoints()
{
    for (YWeatherPoint* point : m_points) {
        const YVector& p = point->m_position;
        int face = 0;
        // The x axis is tested first, so a point outside on several axes re-enters through an x
        // face. Below the x minimum it gives face 4, which places the point at the maximum x.
        if (p.x < m_boxMin[0]) face = 4;
        else if (p.x > m_boxMax[0]) face = 3;
        else if (p.z < m_boxMin[2]) face = 5;
        else if (p.z > m_boxMax[2]) face = 6;
        else if (p.y < m_boxMin[1]) face = 1;
        else if (p.y > m_boxMax[1]) face = 2;
        if (face) PlacePoint(face, point);
    }
}

void YWeatherElement::StartLoopSound()
{
    // Only one loop plays at a time; emptying the name on failure stops further attempts.
    if (m_loopHandle || m_params.m_loopSound.IsEmpty()) return;
    YGameObjects* engine = YGameObjects::Existing();
    YSound* sound = engine ? engine->m_sound : nullptr;
    // The loop is only created while a local plane exists.
    const bool player = engine && engine->m_localClient && engine->m_localClient->m_plane;
    YDXSoundBuffer* buffer = sound && player ? sound->CreateNewGameBuffer(m_params.m_loopSound, 0) : nullptr;
    if (!buffer || !buffer->SetVolume(LoopVolume()) || !buffer->Play(DSBPLAY_LOOPING)) {
        // Not tried again.
        if (buffer) buffer->Stop();
        m_params.m_loopSound.Empty();
        return;
    }
    // Only the handle is kept, and later calls look the buffer up through it.
    m_loopHandle = sound->GetHandle(buffer);
}

void YWeatherElement::SetLoopVolume()
{
    YGameObjects* engine = YGameObjects::Existing();
    YDXSoundBuffer* buffer = engine && engine->m_sound && m_loopHandle ? engine->m_sound->FromHandle(m_loopHandle) : nullptr;
    if (buffer) buffer->SetVolume(LoopVolume());
}

void YWeatherElement::StopLoopSound()
{
    YGameObjects* engine = YGameObjects::Existing();
    YDXSoundBuffer* buffer = engine && engine->m_sound && m_loopHandle ? engine->m_sound->FromHandle(m_loopHandle) : nullptr;
    if (buffer) buffer->Stop();
    m_loopHandle = 0;
}

void YWeatherElement::Update(float)
{
    const uint32_t now = Now();
    YVector camera, angles;
    if (m_world && m_world->GetCameraTransform(camera, angles)) {
        // The box is set below the camera by half its height, at most 4; a box 100 high sits 4
        // below.
        m_position = camera - YVector(0.0f, std::min(4.0f, (m_boxMax[1] - m_boxMin[1]) / 2.0f), 0.0f);
        // The grid cell follows, or the frame looks for it where it was.
        m_world->UpdateActorCell(this);
    }
    StartLoopSound();
    if (m_stop) m_target = 0;
    // Unsigned subtraction keeps the interval right when the clock wraps.
    if (now - m_lastMove > uint32_t(m_tickPeriod / 2)) {
        const int count = GetCount();
        if (count != m_target) {
            // count differs from target, so the modulus is at least 1. A gap of 3 or less always
            // takes a step; a gap of 100 has a 3% chance unless minAddRate has passed.
            const int r = rand() % std::abs(m_target - count);
            if (r < 3 || now - m_lastChange > uint32_t(m_params.m_minAddRate)) {
                // New points enter at the top band; removal takes the newest point.
                if (m_target > count) PlacePoint(1, nullptr);
                else {
                    delete m_points.back();
                    m_points.pop_back();
                }
                SetLoopVolume();
                m_lastChange = now;
            }
        }
        MovePoints(m_tickPeriod);
        RecyclePoints();
        m_lastMove = now;
    }
    // A stopped element with no points marks itself for destruction and silences its loop.
    if (m_stop && m_points.empty()) {
        MarkForDestruction();
        StopLoopSound();
    }
    m_lastUpdate = now;
}

YRenderInstance* YWeatherElement::BuildRenderInstance()
{
    CSingleLock lock(&GetActorLock());
    // If the lock is not taken in time, the result is null and nothing is produced this frame.
    if (!lock.Lock(kLockTimeout)) return nullptr;
    YRenderInstance& r = m_render;
    r.m_position[0] = m_position.x * kRenderScale;
    r.m_position[1] = m_position.y * kRenderScale;
    r.m_position[2] = m_position.z * kRenderScale;
    const bool sprites = IsSpriteMode();
    const size_t words = sprites ? 4 : 8;
    // The count is capped by the vertex capacity that Init reserved.
    const size_t count = std::min(m_points.size(), m_vertices.size() / words);
    for (size_t i = 0; i < count; ++i) {
        const YWeatherPoint& p = *m_points[i];
        uint32_t* v = &m_vertices[i * words];
        v[0] = FloatWord(p.m_position.x * kRenderScale);
        v[1] = FloatWord(p.m_position.y * kRenderScale);
        v[2] = FloatWord(p.m_position.z * kRenderScale);
        if (sprites) {
            v[3] = FloatWord(m_params.m_textureScale);
            continue;
        }
        // The head colour sits at the point and the tail is length higher, sharing the head's x
        // and z.
        v[3] = Shade(m_params.m_lineHead, p.m_colour, m_params.m_lineHeadTint);
        v[4] = v[0];
        v[5] = FloatWord(float((p.m_position.y + p.m_length) * kRenderScale));
        v[6] = v[2];
        v[7] = Shade(m_params.m_lineTail, p.m_colour, m_params.m_lineTailTint);
    }
    r.m_model = nullptr;
    r.m_kind = PrimitiveSet;
    r.m_subKind = sprites ? SpriteQuads : StreakLines;
    r.m_elementCount = static_cast<int16_t>(count);
    r.m_geometry = count ? m_vertices.data() : nullptr;
    r.m_textureIndex = m_texture;
    // The instance is marked drawn only when there are points and the actor is visible.
    if (count && (m_flagsA & FlagVisible)) r.m_flags |= RenderDrawn;
    else r.m_flags &= ~RenderDrawn;
    return &r;
}
