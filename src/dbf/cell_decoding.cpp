// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/cell_decoding.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "formats/coding.h"
#include "formats/text.h"

namespace dbf {

namespace {

// Days from 0001-01-01 (day 1 of the dBase 7 timestamp) and Julian day number of the runtime's
// date-time origin, 1899-12-30.
constexpr double kTimestampDaysBeforeOrigin = 693594.0;
constexpr double kJulianDayOfOrigin = 2415019.0;
constexpr double kMillisecondsPerDay = 86400000.0;

std::string_view AsText(std::span<const std::uint8_t> cell) {
  return {reinterpret_cast<const char*>(cell.data()), cell.size()};
}

bool AllZero(std::span<const std::uint8_t> cell) {
  return std::all_of(cell.begin(), cell.end(), [](std::uint8_t b) { return b == 0; });
}

// Days from 1899-12-30 to a civil date (proleptic Gregorian).
std::int64_t DaysFromOrigin(int year, int month, int day) {
  // Days from 1970-01-01, after Howard Hinnant's days_from_civil.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  constexpr std::int64_t kUnixEpochFromOrigin = 25569;
  return era * 146097 + day_of_era - 719468 + kUnixEpochFromOrigin;
}

std::optional<int> Digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "YYYYMMDD" and, after it, "hhmmss" when with_time.
CellValue DecodeDateText(std::string_view text, bool with_time) {
  const std::size_t needed = with_time ? 14 : 8;
  if (formats::TrimBlanks(text).empty() || text.size() < needed) return CellNull{};
  const auto year = Digits(text.substr(0, 4));
  const auto month = Digits(text.substr(4, 2));
  const auto day = Digits(text.substr(6, 2));
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
    return CellNull{};
  }
  double days = static_cast<double>(DaysFromOrigin(*year, *month, *day));
  if (with_time) {
    const auto hour = Digits(text.substr(8, 2));
    const auto minute = Digits(text.substr(10, 2));
    const auto second = Digits(text.substr(12, 2));
    if (!hour || !minute || !second) return CellNull{};
    days += (*hour * 3600.0 + *minute * 60.0 + *second) / 86400.0;
  }
  return CellDateTime{days};
}

// Some writers pad a number with NUL bytes rather than spaces: "1234" and six NULs is 1234, a
// cell of NULs alone has no value.
CellValue DecodeNumberText(std::string_view text, const TDbfFieldDef& field) {
  while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.remove_suffix(1);
  text = formats::TrimBlanks(text);
  if (text.empty()) return CellNull{};
  if (text.front() == '+') text.remove_prefix(1);
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (field.field_type != ftFloat) {
    std::int64_t integer = 0;
    const auto [ptr, error] = std::from_chars(begin, end, integer);
    if (error == std::errc{} && ptr == end) return integer;
  }
  double real = 0;
  const auto [ptr, error] = std::from_chars(begin, end, real);
  if (error == std::errc{} && ptr == end) return real;
  return CellNull{};
}

// dBase 7 binary numbers (O) are big-endian doubles whose bits were flipped so that bytes
// compare in numeric order: a set top bit marks a positive number (clear it), a clear top bit a
// negative one (invert every bit).
// Visual FoxPro's T and Harbour's @ outside dBase 7: a 32-bit Julian day number, then 32-bit
// milliseconds since midnight, both little-endian. Eight zero bytes mean no value.
CellValue DecodeJulianTimestamp(std::span<const std::uint8_t> cell) {
  if (cell.size() < 8 || AllZero(cell.first(8))) return CellNull{};
  return CellDateTime{static_cast<double>(formats::DecodeFixed32LE(cell.data())) -
                      kJulianDayOfOrigin +
                      formats::DecodeFixed32LE(cell.data() + 4) / kMillisecondsPerDay};
}

double DecodeOrderedDouble(const std::uint8_t* bytes) {
  std::uint64_t word = formats::DecodeFixed64BE(bytes);
  constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
  word = (word & kTopBit) != 0 ? word & ~kTopBit : ~word;
  return std::bit_cast<double>(word);
}

CellValue DecodeBinaryInteger(std::span<const std::uint8_t> cell, int level) {
  if (cell.size() < 4) return CellNull{};
  if (level == 25)
    return std::int64_t{static_cast<std::int32_t>(formats::DecodeFixed32LE(cell.data()))};
  if (AllZero(cell.first(4))) return CellNull{};
  // Big-endian with the sign bit inverted.
  const std::uint32_t word = formats::DecodeFixed32BE(cell.data()) ^ 0x80000000u;
  return std::int64_t{static_cast<std::int32_t>(word)};
}

}  // namespace

std::span<const std::uint8_t> CellOf(std::span<const std::uint8_t> record,
                                     const TDbfFieldDef& field) {
  const auto offset = static_cast<std::size_t>(field.offset);
  if (offset >= record.size()) return {};
  return record.subspan(offset,
                        std::min(record.size() - offset, static_cast<std::size_t>(field.width)));
}

bool NullFlagBit(std::span<const std::uint8_t> null_flags, int position) {
  if (position < 0) return false;
  const auto byte = static_cast<std::size_t>(position / 8);
  return byte < null_flags.size() && ((null_flags[byte] >> (position % 8)) & 1) != 0;
}

std::span<const std::uint8_t> ValueBytesOf(std::span<const std::uint8_t> record,
                                           const TDbfFieldDef& field,
                                           std::span<const std::uint8_t> null_flags) {
  const auto cell = CellOf(record, field);
  if (cell.empty() || !NullFlagBit(null_flags, field.length_position)) return cell;
  return cell.first(std::min<std::size_t>(cell.back(), cell.size() - 1));
}

// dBase writes Y/N as often as T/F.
std::optional<bool> DecodeLogical(std::span<const std::uint8_t> cell) {
  const std::string_view text = formats::TrimBlanks(AsText(cell));
  if (text.empty()) return std::nullopt;
  const char first = text.front();
  return first == 'T' || first == 't' || first == 'Y' || first == 'y';
}

std::optional<std::int32_t> DecodeMemoBlock(std::span<const std::uint8_t> cell,
                                            const TDbfFieldDef& field, int level) {
  if (level == 25 && field.width == 4) {
    if (cell.size() < 4) return std::nullopt;
    const std::uint32_t block = formats::DecodeFixed32LE(cell.data());
    if (block == 0) return std::nullopt;
    // Block numbers are signed 32-bit; larger ones stand for no readable block.
    return block > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
               ? 0
               : static_cast<std::int32_t>(block);
  }
  std::string_view text = formats::TrimBlanks(AsText(cell));
  if (text.empty()) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  std::int32_t block = 0;
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), block);
  if (error != std::errc{} || ptr != text.data() + text.size()) return 0;
  return block;
}

CellValue DecodeScalarCell(std::span<const std::uint8_t> cell, const TDbfFieldDef& field,
                           int level) {
  const std::string_view text = AsText(cell);
  // A letter that has a type at other levels only (+ below level 7, V at level 4) is unknown here.
  if (field.field_type == ftUnknown) return std::string(text);
  switch (field.type_letter) {
    case 'C': {
      std::string_view value = text;
      while (!value.empty() && (value.back() == ' ' || value.back() == '\0')) {
        value.remove_suffix(1);
      }
      if (value.empty()) return CellNull{};
      return std::string(value);
    }
    case 'N':
    case 'F':
      return DecodeNumberText(text, field);
    case 'D':
      return DecodeDateText(text, false);
    case 'L': {
      const auto flag = DecodeLogical(cell);
      if (!flag) return CellNull{};
      return *flag;
    }
    case 'I':
    case '+':
      return DecodeBinaryInteger(cell, level);
    case 'O':
      if (cell.size() < 8 || AllZero(cell.first(8))) return CellNull{};
      return DecodeOrderedDouble(cell.data());
    case '@': {
      if (level != 7) return DecodeJulianTimestamp(cell);
      // dBase 7: a plain big-endian double of milliseconds, whose whole days count from day 1,
      // 0001-01-01.
      if (cell.size() < 8 || AllZero(cell.first(8))) return CellNull{};
      const double milliseconds = std::bit_cast<double>(formats::DecodeFixed64BE(cell.data()));
      return CellDateTime{milliseconds / kMillisecondsPerDay - kTimestampDaysBeforeOrigin};
    }
    case 'B':  // level 25: a little-endian double
      if (cell.size() < 8) return CellNull{};
      return std::bit_cast<double>(formats::DecodeFixed64LE(cell.data()));
    case 'T':
      if (level != 25) return DecodeDateText(text, true);
      return DecodeJulianTimestamp(cell);
    case 'Y':
      // A 64-bit integer count of ten-thousandths.
      if (cell.size() < 8) return CellNull{};
      return static_cast<double>(static_cast<std::int64_t>(formats::DecodeFixed64LE(cell.data()))) /
             10000.0;
    default:  // _NULLFLAGS, level 25 V and Q, and the types of other programs: the bytes
      return std::string(text);
  }
}

}  // namespace dbf
