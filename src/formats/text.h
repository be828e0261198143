// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-level rules for the text the files hold: ASCII letter case as dBase compares names and
// type letters, the control characters and blanks trimmed off stored texts, and numbers written
// in full. None depends on the locale. UTF-8 is utf8.h.
#pragma once

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace formats {

// Only the letters A..Z and a..z fold; every other byte (UTF-8 sequences included) stays as it is.
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// The bytes of code 0 to 32: the control characters and the blank.
constexpr bool IsControlOrBlank(char byte) {
  return static_cast<unsigned char>(byte) <= 32;
}

// text without the control characters and blanks at either end. UTF-8 bytes are never trimmed.
constexpr std::string_view TrimControlsAndBlanks(std::string_view text) {
  while (!text.empty() && IsControlOrBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsControlOrBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A character that breaks or controls a line rather than showing in it: C0 (U+0000..U+001F),
// DEL (U+007F), C1 (U+0080..U+009F, in UTF-8 C2 80..C2 9F) and the line and paragraph
// separators U+2028 and U+2029 (E2 80 A8, E2 80 A9). A line of a file the program writes holds
// none: every reader may end a line at one of them.
struct ControlCharacter {
  std::size_t offset = 0;  // of its first byte
  std::size_t length = 0;  // its bytes: 1, 2 or 3
  char32_t code = 0;
};

// The first control character of `text` at or after byte `from`, or nullopt. Bytes that are not
// valid UTF-8 are no characters and are passed over.
constexpr std::optional<ControlCharacter> FindControlCharacter(std::string_view text,
                                                               std::size_t from = 0) {
  for (std::size_t i = from; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return ControlCharacter{i, 1, byte};
    const auto next = [&](std::size_t k) {
      return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
    };
    if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
      return ControlCharacter{i, 2, static_cast<char32_t>(next(1))};
    }
    if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
      return ControlCharacter{i, 3, static_cast<char32_t>(0x2000 + next(2) - 0x80)};
    }
  }
  return std::nullopt;
}

// "U+000A": a character's code as Unicode writes it, at least four hexadecimal digits.
inline std::string UnicodeName(char32_t code) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (char32_t rest = code; rest != 0 || digits.size() < 4; rest >>= 4) {
    digits.insert(digits.begin(), kDigits[rest & 0xF]);
  }
  return "U+" + digits;
}

// text without the blanks (spaces only) at either end.
constexpr std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

namespace text_internal {

// The value of a decimal digit; any other byte gives a value above 9.
constexpr unsigned DigitValue(char byte) {
  return static_cast<unsigned>(static_cast<unsigned char>(byte)) - unsigned{'0'};
}

// Digits alone, as many as surely fit in Number: the common case of the numbers the files hold,
// read without the general machinery of std::from_chars. nullopt for anything else, which
// std::from_chars then decides on.
template <typename Number>
constexpr std::optional<Number> ParseShortDigits(std::string_view text) {
  if (text.empty() ||
      text.size() > static_cast<std::size_t>(std::numeric_limits<Number>::digits10)) {
    return std::nullopt;
  }
  Number value = 0;
  for (const char byte : text) {
    const unsigned digit = DigitValue(byte);
    if (digit > 9) return std::nullopt;
    value = static_cast<Number>(value * 10 + static_cast<Number>(digit));
  }
  return value;
}

// At most this many digits make a whole number exact in a double: 10^15 < 2^53.
inline constexpr std::size_t kMaxExactDigits = 15;
inline constexpr double kPowersOfTen[kMaxExactDigits + 1] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Up to 15 digits with a point between two of them, or none ("62.5", "100"), read as the whole
// number of the digits divided by the power of ten of the decimals. Both are exact in a double,
// so the one rounding of the division gives the double nearest the decimal number, which is what
// std::from_chars gives. That holds where a double operation rounds once, to a double
// (FLT_EVAL_METHOD 0); elsewhere, and for anything else, nullopt.
inline std::optional<double> ParseShortDecimal(std::string_view text) {
  if (FLT_EVAL_METHOD != 0 || text.empty() || text.size() > kMaxExactDigits + 1) {
    return std::nullopt;
  }
  std::uint64_t digits = 0;
  std::size_t point = 0;  // where the point is; 0: no point (a point never comes first)
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned digit = DigitValue(text[i]);
    if (digit <= 9) {
      digits = digits * 10 + digit;
    } else if (text[i] == '.' && point == 0 && i > 0 && i + 1 < text.size()) {
      point = i;
    } else {
      return std::nullopt;
    }
  }
  if (point == 0 && text.size() > kMaxExactDigits) return std::nullopt;
  const std::size_t decimals = point == 0 ? 0 : text.size() - point - 1;
  return static_cast<double>(digits) / kPowersOfTen[decimals];
}

}  // namespace text_internal

// The whole of `text` as a number as std::from_chars reads it; nullopt when it is empty, holds
// more than the number, or the number does not fit.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  if constexpr (std::is_integral_v<Number>) {
    if (const auto value = text_internal::ParseShortDigits<Number>(text)) return value;
  } else if constexpr (std::is_same_v<Number, double>) {
    if (const auto value = text_internal::ParseShortDecimal(text)) return value;
  }
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace formats
