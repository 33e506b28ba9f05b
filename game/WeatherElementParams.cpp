/*
 * Fills a weather element's record from its definition. Read copies each key into its field,
 * narrowing integers to the field's width and doubles to float. It decodes the two line colours
 * through ParseColour.
 */
#include "game/WeatherElementParams.h"

#include <cstdlib>

#include "foundation/YDataCollection.h"

uint32_t WeatherElementParams::ParseColour(const char* text)
{
    uint32_t colour = 0;
    const char* at = text ? text : "";
    // Components are packed high to low. "10,300,x" gives 10, then 300 & 255 = 44, then 0 for the
    // unreadable "x": 0x0A2C00. A lone "255" gives 0xFF0000, because missing parts read as 0.
    // Negative values wrap, so -1 gives 0xFF.
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        const uint32_t component = static_cast<uint32_t>(value) & 0xFFu;
        colour = colour << 8 | component;
        at = end;
        while (*at && *at != ',') ++at;
        if (*at == ',') ++at;
    }
    return colour;
}

void WeatherElementParams::Read(const YDataCollection* d)
{
    // m_name and m_intensity are not set here and keep their values.
    if (!d) return;
    m_minElements = static_cast<int16_t>(d->GetInt("MinElements"));
    m_maxElements = static_cast<int16_t>(d->GetInt("MaxElements"));
    m_boxSize = static_cast<int16_t>(d->GetInt("BoxSize"));
    m_minAddRate = d->GetInt("MinAddRate");
    m_dragFactor = static_cast<float>(d->GetFloat("DragFactor"));
    m_fallRate = static_cast<float>(d->GetFloat("FallRate"));
    m_dropRange = static_cast<float>(d->GetFloat("DropRange"));
    // The flags become exactly 0 or 1.
    m_hasThunder = d->GetInt("HasThunder") != 0;
    m_isSprite = d->GetInt("IsSprite") != 0;
    m_isWet = d->GetInt("IsWet") != 0;
    m_voiceClass = d->GetValue("VoiceClass");
    m_loopSound = d->GetValue("LoopSound");
    m_loopMinVolume = static_cast<int16_t>(d->GetInt("LoopMinVolume"));
    m_texture = d->GetValue("Texture");
    m_textureScale = static_cast<float>(d->GetFloat("TextureScale"));
    m_minLength = static_cast<float>(d->GetFloat("MinLength"));
    m_maxLength = static_cast<float>(d->GetFloat("MaxLength"));
    m_lineHead = ParseColour(d->GetValue("LineHead"));
    m_lineTail = ParseColour(d->GetValue("LineTail"));
    m_lineHeadTint = static_cast<uint8_t>(d->GetInt("LineHeadTint"));
    m_lineTailTint = static_cast<uint8_t>(d->GetInt("LineTailTint"));
    m_intensityRange = static_cast<int16_t>(d->GetInt("IntensityRange"));
}
