// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/code_page.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

namespace dbf {

namespace {

// Finds the code page a table states for its text, from a one-byte driver ID through a lookup
// table or from a driver name by reading the digits at fixed places in it. Both routes give 0 when
// nothing matches. A separate test tells which bytes open a two-byte character in the East Asian
// code pages.
struct DriverCodePage {
  std::uint8_t id;
  int code_page;
};

// Sorted by code page, not by id, so the lookup has to scan it from the start. Each id occurs
// once, while many ids share one code page.
constexpr DriverCodePage kDriverCodePages[] = {
    {0x01, 437},   {0x09, 437},   {0x0B, 437},   {0x0D, 437},   {0x0F, 437},  {0x11, 437},
    {0x15, 437},   {0x18, 437},   {0x19, 437},   {0x1B, 437},   {0x5E, 437},  {0x5F, 437},
    {0x86, 437},   {0x69, 620},   {0x6A, 737},   {0x02, 850},   {0x0A, 850},  {0x0C, 850},
    {0x0E, 850},   {0x10, 850},   {0x12, 850},   {0x14, 850},   {0x16, 850},  {0x1A, 850},
    {0x1D, 850},   {0x25, 850},   {0x37, 850},   {0x60, 850},   {0x9C, 850},  {0x1F, 852},
    {0x22, 852},   {0x23, 852},   {0x64, 852},   {0x87, 852},   {0x6B, 857},  {0x88, 857},
    {0x24, 860},   {0x67, 861},   {0x85, 862},   {0x1C, 863},   {0x08, 865},  {0x17, 865},
    {0x66, 865},   {0x26, 866},   {0x65, 866},   {0x20, 867},   {0x8E, 868},  {0x50, 874},
    {0x7C, 874},   {0x68, 895},   {0x13, 932},   {0x56, 932},   {0x7B, 932},  {0x4D, 936},
    {0x7A, 936},   {0x4E, 949},   {0x79, 949},   {0x4F, 950},   {0x78, 950},  {0x9B, 1250},
    {0xC8, 1250},  {0xC9, 1251},  {0x03, 1252},  {0x57, 1252},  {0x58, 1252}, {0x59, 1252},
    {0x61, 1252},  {0x62, 1252},  {0xCB, 1253},  {0xCA, 1254},  {0x7D, 1255}, {0x7E, 1256},
    {0x04, 10000}, {0x98, 10006}, {0x96, 10007}, {0x97, 10029},
};

// The integer written in name[from, from + count): digits with an optional sign; 0 when the
// characters are missing or are not such a number.
int IntegerAt(std::string_view name, std::size_t from, std::size_t count) {
  // Short names must leave here, because substr throws when from lies past the end and text[0]
  // below needs at least one character.
  if (name.size() < from + count) return 0;
  const std::string_view text = name.substr(from, count);
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    i = 1;
  }
  // A sign without digits is no number.
  if (i == text.size()) return 0;
  int value = 0;
  for (; i < text.size(); ++i) {
    // The cast matters: isdigit is undefined for the negative values a signed char can hold.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

bool HasAt(std::string_view name, std::size_t from, std::string_view part) {
  return name.size() >= from + part.size() && name.substr(from, part.size()) == part;
}

}  // namespace

int CodePageOfLanguageDriverId(unsigned char id) {
  for (const DriverCodePage& entry : kDriverCodePages) {
    if (entry.id == id) return entry.code_page;
  }
  return 0;
}

bool IsLeadByte(int code_page, unsigned char byte) {
  switch (code_page) {
    case 932:
      // Bytes 0xA0 to 0xDF are left out, as Shift-JIS keeps the half-width katakana there as
      // single bytes.
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

// Level 7 names: "DB" then the code page in characters 2 to 4 (and 5 when a digit), or "WIN"
// or "HEBREW" there; "FOX" names carry it in characters 5 to 7.
int CodePageOfLanguageDriverName(std::string_view name) {
  if (HasAt(name, 0, "DB")) {
    if (HasAt(name, 2, "WIN")) return 1252;
    if (HasAt(name, 2, "HEBREW")) return 1255;
    int code_page = IntegerAt(name, 2, 3);
    // "DB437US0" stays 437 because 'U' is no digit, while "DB1252" gives 125 first and then 125 *
    // 10 + 2 = 1252.
    if (name.size() > 5 && std::isdigit(static_cast<unsigned char>(name[5]))) {
      code_page = code_page * 10 + (name[5] - '0');
    }
    return code_page;
  }
  if (HasAt(name, 0, "FOX")) {
    if (HasAt(name, 5, "WIN")) return 1252;
    return IntegerAt(name, 5, 3);
  }
  return 0;
}

}  // namespace dbf
