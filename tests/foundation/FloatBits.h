#pragma once
// A float's bit pattern, for bit-exact comparisons.
#include <cstdint>
#include <cstring>

inline uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
