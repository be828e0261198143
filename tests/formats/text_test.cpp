// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers written in full: ParseNumber reads plain digits itself and leaves the rest to
// std::from_chars; both ways give exactly what std::from_chars gives. And the control characters
// that no line of a written file may hold.
#include "formats/text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace formats {
namespace {

template <typename Number>
std::optional<Number> FromChars(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Equal as bits: 0.0 and -0.0 differ here.
void ExpectSameDouble(std::string_view text) {
  const std::optional<double> read = ParseNumber<double>(text);
  const std::optional<double> expected = FromChars<double>(text);
  ASSERT_EQ(read.has_value(), expected.has_value()) << text;
  if (read) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(*expected)) << text;
  }
}

TEST(ParseNumberTest, ReadsWholeTextsOnly) {
  EXPECT_EQ(ParseNumber<int>("42"), 42);
  EXPECT_EQ(ParseNumber<int>("007"), 7);
  EXPECT_EQ(ParseNumber<int>("-5"), -5);
  EXPECT_EQ(ParseNumber<int>("2147483647"), 2147483647);
  EXPECT_EQ(ParseNumber<std::int64_t>("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(ParseNumber<std::uint8_t>("255"), 255);
  EXPECT_EQ(ParseNumber<double>("62.5"), 62.5);
  EXPECT_EQ(ParseNumber<double>("1e3"), 1000.0);
  for (const std::string_view bad :
       {"", " 1", "1 ", "+1", "1.5", "x", "-", "2147483648", "99999999999", "1-"}) {
    EXPECT_EQ(ParseNumber<int>(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(ParseNumber<std::uint8_t>("256"), std::nullopt);
  EXPECT_EQ(ParseNumber<unsigned>("-1"), std::nullopt);
  for (const std::string_view bad : {"", " 1.5", "1.5 ", "1.5%", "1..5", "1.5.", "+1", "."}) {
    EXPECT_EQ(ParseNumber<double>(bad), std::nullopt) << bad;
  }
}

// The decimals the files hold and their neighbours, every one as std::from_chars reads it: the
// short ones read by division, the others (a sign, a point at an end, an exponent, too many
// digits) by std::from_chars.
TEST(ParseNumberTest, ReadsDecimalsAsFromCharsDoes) {
  for (int tenths = 0; tenths <= 100000; ++tenths) {
    ExpectSameDouble(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
  }
  for (const std::string_view text :
       {"0", "0.0", "-0.0", "-2.5", "5.", ".5", "00.50", "1e-2", "inf", "nan", "0x1p3",
        "123456789012345", "1234567890123456", "12345678901234.5", "1234567890123.45",
        "0.000000000000001", "0.0000000000000001", "9007199254740993", "999999999999999.9"}) {
    ExpectSameDouble(text);
  }
  std::mt19937_64 random(13);
  for (int i = 0; i < 200000; ++i) {
    std::string text = std::to_string(random() % 1000000000000000);
    text.resize(1 + random() % text.size());
    const std::size_t point = random() % (text.size() + 1);
    // A character, not a literal: GCC 12 at -O3 takes inserting a literal for an overlapping copy.
    if (point > 0 && point < text.size()) text.insert(text.begin() + point, '.');
    ExpectSameDouble(text);
  }
}

TEST(FindControlCharacterTest, FindsC0DelC1AndTheSeparatorsOnly) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::size_t offset, length;  // length 0: none found
    char32_t code;
  } cases[] = {
      {"Ana Mari\xC4\x87", 0, 0, 0},           // letters beyond ASCII
      {"A\xC2\xA0Z", 0, 0, 0},                 // U+00A0, the first character after C1
      {"A\xE2\x80\xA7\xE2\x80\xAA", 0, 0, 0},  // U+2027 and U+202A, beside the separators
      {"A\x85Z\xC2", 0, 0, 0},                 // bytes that are no UTF-8 character
      {"Ana\nBob", 3, 1, U'\n'},
      {"Ana\r\nBob", 3, 1, U'\r'},
      {"A\0B"s, 1, 1, 0},
      {"A\tB", 1, 1, U'\t'},
      {"\x1B[31m", 0, 1, 0x1B},
      {"A\x1F", 1, 1, 0x1F},
      {"A\x7F", 1, 1, 0x7F},
      {"\xD0\x96\xC2\x80", 2, 2, 0x80},
      {"A\xC2\x85Z", 1, 2, 0x85},
      {"A\xC2\x9F", 1, 2, 0x9F},
      {"A\xE2\x80\xA8Z", 1, 3, 0x2028},
      {"A\xE2\x80\xA9", 1, 3, 0x2029},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const std::optional<ControlCharacter> found = FindControlCharacter(c.text);
    ASSERT_EQ(found.has_value(), c.length != 0);
    if (!found) continue;
    EXPECT_EQ(found->offset, c.offset);
    EXPECT_EQ(found->length, c.length);
    EXPECT_EQ(found->code, c.code);
  }
  // Looked for from a byte on: the next one after the first.
  const auto second = FindControlCharacter("a\nb\xE2\x80\xA9", 2);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->offset, 3u);
  EXPECT_EQ(UnicodeName(U'\n'), "U+000A");
  EXPECT_EQ(UnicodeName(0x2029), "U+2029");
  EXPECT_EQ(UnicodeName(0x1F600), "U+1F600");
}

}  // namespace
}  // namespace formats
