// SPDX-License-Identifier: GPL-3.0-or-later
// The character encoding of question sources: UTF-8 is required, and a source in another
// encoding is converted (by iconv on POSIX, by the system's code pages on Windows) when the
// teacher names its encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/coding.h"
#include "formats/text.h"

namespace bank {

// Eight bytes of text from `bytes` on as one word whose lowest byte is the first, for the
// scanners that look at eight bytes at a time, with the masks they take bytes apart by.
inline std::uint64_t EightBytesAt(const char* bytes) {
  return formats::DecodeFixed64LE(reinterpret_cast<const std::uint8_t*>(bytes));
}
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;  // times a byte: it in every byte
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;   // bit 7 of every byte

// Bytes seen as the text they hold.
inline std::string_view AsChars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
inline std::string_view AsChars(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Throws SourceError naming the line of the first byte that is not UTF-8, and how to go on.
void RequireUtf8(std::string_view text, const std::string& file);

// True when the system can convert from the encoding `name` ("windows-1252", "latin1" ...).
bool IsKnownEncoding(const std::string& name);

// The text converted from the encoding `name` to UTF-8. Throws SourceError naming the line of
// a byte sequence that is not of that encoding, or (line 0) an encoding the system does not
// know.
std::string ConvertToUtf8(std::string_view text, const std::string& name, const std::string& file);

}  // namespace bank
