// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/utf8.h"

namespace formats {

namespace {

// A character is a lead byte and at most three continuation bytes.
constexpr std::size_t kMaxContinuationBytes = 3;

}  // namespace

std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8At(std::string_view text,
                                                             std::size_t pos) {
  const std::size_t length = Utf8CharacterLength(text, pos);
  if (length == 0) return std::nullopt;
  // Indexed by the length in bytes: the mask keeps the payload bits of the lead byte, 7, 5, 4 or 3
  // of them. Entry 0 is not reached, as length 0 has already returned.
  constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = static_cast<unsigned char>(text[pos]) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) {
    // Each continuation byte adds its low six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    value = (value << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  }
  return std::make_pair(value, length);
}

std::optional<std::size_t> FirstNonUtf8Byte(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = Utf8CharacterLength(text, pos);
    // The offset is that of the byte where the malformed character starts, even when a later byte
    // of it is the wrong one.
    if (length == 0) return pos;
    pos += length;
  }
  return std::nullopt;
}

std::string_view CutUtf8(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t cut = max_bytes;
  std::size_t stepped_back = 0;
  // text[cut] is the first byte left out, and it exists because text is longer than max_bytes. For
  // 61 E2 82 AC and max_bytes 3, cut goes from 3 to 1, and only 61 is kept.
  while (cut > 0 && stepped_back < kMaxContinuationBytes && IsUtf8Continuation(text[cut])) {
    --cut;
    ++stepped_back;
  }
  // A run of continuation bytes longer than a character can hold is not UTF-8: cut as bytes.
  if (IsUtf8Continuation(text[cut])) cut = max_bytes;
  return text.substr(0, cut);
}

std::string EncodeUtf8(char32_t code_point) {
  // The replacement comes before the branches, so U+FFFD takes the three-byte one and gives EF BF
  // BD.
  if (code_point == 0 || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    code_point = 0xFFFD;
  }
  std::string bytes;
  if (code_point < 0x80) {
    bytes += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    bytes += static_cast<char>(0xC0 | (code_point >> 6));
    bytes += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    bytes += static_cast<char>(0xE0 | (code_point >> 12));
    bytes += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (code_point >> 18));
    bytes += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return bytes;
}

}  // namespace formats
