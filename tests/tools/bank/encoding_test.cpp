// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/encoding.h"

#include <gtest/gtest.h>

#include <optional>

#include "bank/json.h"
#include "bank/sha256.h"
#include "formats/utf8.h"

namespace bank {
namespace {

using formats::FirstNonUtf8Byte;
using formats::IsValidUtf8;

TEST(Sha256Test, GivesTheStandardDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits into the first padded block.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(JsonTest, EscapesStringsAndTellsUtf8) {
  EXPECT_EQ(JsonString("a\"b\\c\r\n\t\x01 \xC3\xA9"), "\"a\\\"b\\\\c\\r\\n\\t\\u0001 \xC3\xA9\"");
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
      {"\xC3", false},
      {"\xC0\xAF", false},          // overlong '/'
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xE9t\xE9", false},         // Latin-1
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

// Long texts go eight bytes at a time: a byte that needs work is found wherever it stands in
// its word, and the bytes around it come through unchanged.
TEST(JsonTest, FindsEveryByteThatNeedsWorkInLongTexts) {
  const struct {
    std::string byte;
    std::string escaped;  // empty: the byte needs no escape
  } cases[] = {{std::string(1, '\0'), "\\u0000"},
               {"\x1F", "\\u001f"},
               {"\"", "\\\""},
               {"\\", "\\\\"},
               {"\n", "\\n"},
               {" ", ""},
               {"\x7F", ""},
               {"!", ""},
               {"]", ""}};
  for (std::size_t at = 0; at < 24; ++at) {
    for (const auto& c : cases) {
      const std::string text = std::string(at, 'a') + c.byte + std::string(23 - at, 'b');
      const std::string expected = "\"" + std::string(at, 'a') +
                                   (c.escaped.empty() ? c.byte : c.escaped) +
                                   std::string(23 - at, 'b') + "\"";
      EXPECT_EQ(JsonString(text), expected) << at << " " << c.escaped;
    }
    const std::string ascii(40, 'x');
    std::string latin1 = ascii;
    latin1.insert(at, "\xE9");
    EXPECT_EQ(FirstNonUtf8Byte(latin1), at);
    std::string cut = ascii;
    cut.insert(at, "\xE2\x82");  // a three-byte character cut short
    EXPECT_EQ(FirstNonUtf8Byte(cut), at);
    std::string cyrillic = ascii;
    cyrillic.insert(at, "\xD0\x82\xD0\xBE\xBE");  // two letters, then a stray continuation
    EXPECT_EQ(FirstNonUtf8Byte(cyrillic), at + 4);
    std::string euro = ascii;
    euro.insert(at, "\xE2\x82\xAC");
    EXPECT_FALSE(FirstNonUtf8Byte(euro).has_value());
    EXPECT_EQ(JsonString(euro), "\"" + euro + "\"");
    EXPECT_EQ(JsonString(euro + "\"\xC3\xA9"), "\"" + euro + "\\\"\xC3\xA9\"");
  }
}

// Text of two-byte letters goes eight bytes at a time: a fault is found at its own byte wherever
// it stands in the words, and whole characters of any length pass.
TEST(JsonTest, FindsTheFirstByteThatIsNotUtf8AmongTwoByteLetters) {
  constexpr std::size_t kWhole = std::string::npos;
  const struct {
    std::string bytes;
    std::size_t first_bad;  // within bytes; kWhole: valid
  } cases[] = {
      {"\xC3\xA9", kWhole},
      {"\xE2\x82\xAC", kWhole},
      {"\xF0\x9F\x98\x80", kWhole},
      {"\xBE", 0},          // a stray continuation
      {"\xD0\x82\xBE", 2},  // the same after a letter
      {"\xD0"
       "A",
       0},                      // a lead without its continuation
      {"\xC1\xBF", 0},          // overlong
      {"\xE9", 0},              // Latin-1
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
  };
  const auto letters = [](std::size_t bytes) {  // ASCII and Cyrillic letters, `bytes` long
    std::string text(bytes % 2, 'x');
    for (std::size_t i = 0; i < bytes / 2; ++i) text += "\xD0\xBE";
    return text;
  };
  for (std::size_t at = 0; at < 24; ++at) {
    for (const auto& c : cases) {
      const std::string text = letters(at) + c.bytes + letters(24);
      const std::optional<std::size_t> expected =
          c.first_bad == kWhole ? std::nullopt : std::optional(at + c.first_bad);
      EXPECT_EQ(FirstNonUtf8Byte(text), expected) << at << " " << c.bytes;
    }
    EXPECT_EQ(FirstNonUtf8Byte(letters(at) + "\xD0"), at);  // cut short at the end
  }
}

// WriteJsonText at the end of a buffer of exactly the room it asks for, with guard bytes behind:
// the literal, or nullopt for bytes that are not UTF-8.
std::optional<std::string> JsonTextOf(std::string_view bytes) {
  constexpr char kGuard = '\xEE';
  std::string buffer(MaxJsonStringSize(bytes.size()) + 16, kGuard);
  const char* end = WriteJsonText(buffer.data(), bytes);
  EXPECT_EQ(buffer.substr(MaxJsonStringSize(bytes.size())), std::string(16, kGuard)) << bytes;
  if (end == nullptr) return std::nullopt;
  return buffer.substr(0, static_cast<std::size_t>(end - buffer.data()));
}

// Characters of more than one byte wherever they stand in the eight-byte words, alone and in
// runs, whole, cut or malformed.
TEST(JsonTest, WritesTextOnlyWhenItIsUtf8) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"\xD0\x82\xD0\xBE\xD1\x80", true},      // Cyrillic letters
      {"\xC2\x80\xDF\xBF", true},              // the first and last two-byte characters
      {"\xC3\xA9\"\xC3\xA9\\", true},          // escapes between them
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", true},  // three and four bytes
      {"\xC0\xAF", false},                     // overlong
      {"\xC1\xBF", false},                     // overlong
      {"\xD0\x82\xBE", false},                 // a stray continuation after a letter
      {"\xD0"
       "A",
       false},                  // a lead without its continuation
      {"\xED\xA0\x80", false},  // a surrogate
      {"\xE9t\xE9", false},     // Latin-1
  };
  for (std::size_t at = 0; at < 24; ++at) {
    for (const auto& c : cases) {
      std::string text(40, 'x');
      text.insert(at, c.bytes);
      EXPECT_EQ(IsValidUtf8(text), c.valid) << at << " " << c.bytes;
      const std::optional<std::string> literal = JsonTextOf(text);
      if (c.valid) {
        EXPECT_EQ(literal, JsonString(text)) << at << " " << c.bytes;
      } else {
        EXPECT_EQ(literal, std::nullopt) << at << " " << c.bytes;
      }
      const std::string cut = text.substr(0, at + 1);  // ends inside the character, or after it
      EXPECT_EQ(JsonTextOf(cut).has_value(), IsValidUtf8(cut)) << at << " " << c.bytes;
    }
  }
  EXPECT_EQ(JsonTextOf(""), "\"\"");
}

}  // namespace
}  // namespace bank
