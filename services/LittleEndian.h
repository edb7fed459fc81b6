#pragma once
// Little-endian numbers in file bytes (group files, audio headers), and RIFF's chunk length
// with its pad byte.

#include <cstdint>

inline uint16_t ReadLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t ReadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void PutLE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
// A RIFF chunk of odd length is followed by one pad byte that its length does not count.
inline uint64_t PaddedChunk(uint32_t length) { return uint64_t(length) + (length & 1u); }
