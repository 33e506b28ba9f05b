// The parameters of a weather element: which particles it draws and how.
// A plain record, copied whole; read from an element definition's keys.
#pragma once

#include <cstdint>

#include "foundation/YString.h"

class YDataCollection;

struct WeatherElementParams {
    YString m_name;  // the element definition's
    int16_t m_minElements = 0;
    int16_t m_maxElements = 0;  // also the vertex buffer's size
    int16_t m_boxSize = 0;      // metres
    int32_t m_minAddRate = 0;   // ms between two changes of the count
    float m_dragFactor = 0.0f;
    float m_fallRate = 0.0f;   // metres a second
    float m_dropRange = 0.0f;  // metres below the box top
    uint8_t m_hasThunder = 0;
    uint8_t m_isSprite = 0;
    uint8_t m_isWet = 0;
    YString m_voiceClass;
    float m_intensity = 0.0f;  // run time
    YString m_loopSound;
    int16_t m_loopMinVolume = 0;  // hundredths of a decibel
    YString m_texture;
    float m_textureScale = 0.0f;
    float m_minLength = 0.0f;
    float m_maxLength = 0.0f;
    uint32_t m_lineHead = 0;  // red << 16 | green << 8 | blue
    uint32_t m_lineTail = 0;
    uint8_t m_lineHeadTint = 0;  // alpha
    uint8_t m_lineTailTint = 0;
    int16_t m_intensityRange = 0;

    // Fills the record from the definition's keys; a missing key reads as
    // 0 or empty. Nothing changes without a definition.
    void Read(const YDataCollection* definition);
    // "r,g,b" as a colour word, each component modulo 256.
    static uint32_t ParseColour(const char* text);
};
