// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/int_conv.h"

#include <limits>

namespace toolkit {
namespace {

constexpr std::uint64_t kMaxUnsigned32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMaxSigned32 = std::numeric_limits<std::int32_t>::max();

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

std::int32_t StrToIntOrZero(std::string_view text) {
  return TryStrToInt(text).value_or(0);
}

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size()) {
    const char c = text[i];
    if (c == '$' || c == 'x' || c == 'X') {
      base = 16;
      ++i;
    } else if (c == '%') {
      base = 2;
      ++i;
    } else if (c == '&') {
      base = 8;
      ++i;
    } else if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      base = 16;
      i += 2;
    }
  }
  if (i >= text.size()) return std::nullopt;  // no digits at all

  // Decimal values must fit the signed range (one more for a negative value); the other bases
  // may fill all 32 bits.
  const std::uint64_t limit = base == 10 ? kMaxSigned32 + (negative ? 1 : 0) : kMaxUnsigned32;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i]);
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    if (value > limit) return std::nullopt;
  }
  // Two's complement wrap-around, as the runtime stores the bits.
  const auto bits = static_cast<std::uint32_t>(negative ? (~value + 1) : value);
  return static_cast<std::int32_t>(bits);
}

}  // namespace toolkit
