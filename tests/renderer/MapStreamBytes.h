// Builds "YMAP" streams byte by byte for the map tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Collects little-endian bytes through chained calls: each writer appends to the one vector and
// returns the builder, so a whole stream reads as one expression.
class MapStreamBytes {
public:
    MapStreamBytes& U8(uint32_t v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Each U8 keeps only the low 8 bits, so the low byte goes first: U16(0x1234) appends 0x34 then
    // 0x12.
    MapStreamBytes& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    // Low half first, then the high half, so 0x11223344 appends 44 33 22 11.
    MapStreamBytes& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    MapStreamBytes& F32(float f)
    {
        uint32_t v;
        // memcpy takes the float's bit pattern rather than converting its value, and the 4 assumes
        // a 32-bit float.
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    MapStreamBytes& Raw(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A 16-bit length, then the text with no terminator; a length past 65535 keeps only its low 16
    // bits in the prefix.
    MapStreamBytes& Str(const std::string& text) { return U16(static_cast<uint32_t>(text.size())).Raw(text); }
    MapStreamBytes& Append(const MapStreamBytes& other)
    {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
        return *this;
    }
    // A block: type, a spare byte, the payload's size, the payload.
    MapStreamBytes& Block(int type, const MapStreamBytes& payload)
    {
        // The size field counts the payload alone, not this block's own 6 leading bytes.
        return U8(type).U8(0).U32(static_cast<uint32_t>(payload.Size())).Append(payload);
    }

    size_t Size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    // The 38-byte header; the blocks follow `gap` bytes later.
    static MapStreamBytes Header(uint32_t width, uint32_t height, uint32_t blocks, uint32_t gap = 0,
                                 int version = 4, float cellSize = 10.0f, const char* magic = "YMAP",
                                 float originX = -5.0f, float originY = 1.5f, float originZ = 7.0f)
    {
        // The magic is read as exactly 4 characters, so `magic` must point to at least 4.
        MapStreamBytes h;
        h.Raw(std::string(magic, 4)).U8(version).U8(0).U32(width).U32(height).F32(cellSize);
        // 4 magic + 1 version + 1 zero + 4 width + 4 height + 4 cell size + 12 origin + 4 block
        // count + 4 offset make 38 bytes, so the offset field is 38 + gap; with gap 2 it is 40,
        // followed by two 0xEE fill bytes.
        h.F32(originX).F32(originY).F32(originZ).U32(blocks).U32(38 + gap);
        for (uint32_t i = 0; i < gap; ++i) h.U8(0xEE);
        return h;
    }

private:
    std::vector<uint8_t> m_bytes;
};
