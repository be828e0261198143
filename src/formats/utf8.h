// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8, the encoding of every text the files hold: the byte order mark, the bytes that continue a
// character, the length of a well-formed character, validation, cuts that never leave half a
// character, and a code point's bytes. Well-formed means as Unicode defines it: no overlong forms,
// no surrogates, nothing beyond U+10FFFF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace formats {

// The byte order mark that some editors put in front of a UTF-8 file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  return text;
}

// The bytes 10xxxxxx, which continue a UTF-8 character: a cut must not fall before one.
constexpr bool IsUtf8Continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character that starts at text[pos]: 1 to 4 bytes; 0 when
// the bytes there are not one. REQUIRES: pos < text.size().
constexpr std::size_t Utf8CharacterLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;   // the range of the second byte that avoids overlong forms,
  unsigned char high = 0xBF;  // surrogates and code points beyond U+10FFFF
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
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
  if (text.size() - pos < length) return 0;
  const auto second = static_cast<unsigned char>(text[pos + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsUtf8Continuation(text[pos + i])) return 0;
  }
  return length;
}

// The code point of the well-formed character at text[pos] and its length in bytes; nothing
// where none starts. REQUIRES: pos < text.size().
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8At(std::string_view text,
                                                             std::size_t pos);

// The offset of the first byte that does not belong to a well-formed character; nothing for
// UTF-8 text.
std::optional<std::size_t> FirstNonUtf8Byte(std::string_view text);

inline bool IsValidUtf8(std::string_view text) {
  return !FirstNonUtf8Byte(text).has_value();
}

// The longest prefix of text of at most max_bytes bytes that does not end inside a UTF-8
// character. Bytes that are not UTF-8 (a text from another code page) are cut as plain bytes.
std::string_view CutUtf8(std::string_view text, std::size_t max_bytes);

// The bytes of a code point; U+FFFD for one that Unicode does not allow (and for 0).
std::string EncodeUtf8(char32_t code_point);

}  // namespace formats
