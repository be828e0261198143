// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-width integers of the table and memo files, in both directions. Every multi-byte
// number of a header, descriptor, cell or memo block is read and written through one of these.
// REQUIRES: the pointer addresses at least as many bytes as the width decoded or encoded.
#pragma once

#include <cstdint>

namespace formats {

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

inline void EncodeFixed16LE(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void EncodeFixed16BE(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 8);
  p[1] = static_cast<std::uint8_t>(value);
}

inline void EncodeFixed32LE(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void EncodeFixed32BE(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
}

inline void EncodeFixed64LE(std::uint8_t* p, std::uint64_t value) {
  EncodeFixed32LE(p, static_cast<std::uint32_t>(value));
  EncodeFixed32LE(p + 4, static_cast<std::uint32_t>(value >> 32));
}

inline void EncodeFixed64BE(std::uint8_t* p, std::uint64_t value) {
  EncodeFixed32BE(p, static_cast<std::uint32_t>(value >> 32));
  EncodeFixed32BE(p + 4, static_cast<std::uint32_t>(value));
}

}  // namespace formats
