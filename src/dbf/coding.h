// Decoding of the fixed-width integers stored in table and memo files. Every multi-byte number
// of a header, descriptor, cell or memo block is read through one of these.
// REQUIRES: the pointer addresses at least as many bytes as the width decoded.
#pragma once

#include <cstdint>

namespace dbf {

inline std::uint16_t DecodeFixed16LE(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint16_t DecodeFixed16BE(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t DecodeFixed32LE(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint32_t DecodeFixed32BE(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

inline std::uint64_t DecodeFixed64LE(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(DecodeFixed32LE(p)) |
         (static_cast<std::uint64_t>(DecodeFixed32LE(p + 4)) << 32);
}

inline std::uint64_t DecodeFixed64BE(const std::uint8_t* p) {
  return (static_cast<std::uint64_t>(DecodeFixed32BE(p)) << 32) |
         static_cast<std::uint64_t>(DecodeFixed32BE(p + 4));
}

inline void EncodeFixed32LE(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace dbf
