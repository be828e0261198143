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

// The bytes of a word (their high bits given) that may belong to a two-byte UTF-8 character:
// lead bytes C2 to DF and continuation bytes 80 to BF, each marked by its high bit. Most
// characters of European scripts have two bytes.
struct TwoByteParts {
  std::uint64_t leads = 0;
  std::uint64_t continuations = 0;
};
inline TwoByteParts TwoBytePartsOf(std::uint64_t word, std::uint64_t high) {
  const std::uint64_t bit6 = (word << 1) & kHighBits;  // each byte's bit 6, moved to bit 7
  const std::uint64_t bit5 = (word << 2) & kHighBits;
  // C0 and C1 would be overlong: bits 1 to 4 must not all be zero.
  const std::uint64_t not_overlong = ((word & (kEveryByte * 0x1E)) + kEveryByte * 0x7F) & kHighBits;
  return {high & bit6 & ~bit5 & not_overlong, high & ~bit6};
}

// Whether the bytes of the word beyond ASCII (their high bits given) are all two-byte UTF-8
// characters that lie wholly within the word.
inline bool OnlyWholeTwoByteCharacters(std::uint64_t word, std::uint64_t high) {
  const auto [leads, continuations] = TwoBytePartsOf(word, high);
  return (leads | continuations) == high && (leads << 8) == continuations && (leads >> 56) == 0;
}

// The length of the well-formed UTF-8 character that starts at text[pos]: 1 to 4 bytes; 0 when
// the bytes there are not one (overlong forms, surrogates and code points beyond U+10FFFF
// included). REQUIRES: pos < text.size(). Inline: the JSON writer asks for every character.
inline std::size_t Utf8CharacterLength(std::string_view text, std::size_t pos) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  const std::size_t left = text.size() - pos;
  const unsigned char lead = bytes[0];
  if (lead < 0x80) return 1;
  // Two bytes: by far the most common beyond ASCII in European scripts.
  if (lead >= 0xC2 && lead <= 0xDF)
    return left >= 2 && formats::IsUtf8Continuation(static_cast<char>(bytes[1])) ? 2 : 0;
  std::size_t length;
  unsigned char low = 0x80;   // the range of the second byte that avoids overlong forms,
  unsigned char high = 0xBF;  // surrogates and code points beyond U+10FFFF
  if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length || bytes[1] < low || bytes[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!formats::IsUtf8Continuation(static_cast<char>(bytes[i]))) return 0;
  }
  return length;
}

// The offset of the first byte that does not belong to a well-formed UTF-8 character
// (overlong forms, surrogates and code points beyond U+10FFFF included); nothing for UTF-8.
std::optional<std::size_t> FirstNonUtf8Byte(std::string_view text);

// Throws SourceError naming the line of the first byte that is not UTF-8, and how to go on.
void RequireUtf8(std::string_view text, const std::string& file);

// True when the system can convert from the encoding `name` ("windows-1252", "latin1" ...).
bool IsKnownEncoding(const std::string& name);

// The text converted from the encoding `name` to UTF-8. Throws SourceError naming the line of
// a byte sequence that is not of that encoding, or (line 0) an encoding the system does not
// know.
std::string ConvertToUtf8(std::string_view text, const std::string& name, const std::string& file);

}  // namespace bank
