// SPDX-License-Identifier: GPL-3.0-or-later
// The encodings that the dump writes values in: Base64 of bytes that are not UTF-8 text, field
// names decoded from the table's code page (SHA-256 digests of binary fields: encoding_test.cpp).
// The build with Qt and the one without (our own Base64, Windows' code pages) pass the same
// cases.
#include <gtest/gtest.h>

#include <string>

#include "bank/base64.h"
#include "bank/code_page_text.h"

namespace bank_test {
namespace {

TEST(DumpEncodingsTest, Base64OfTheStandardsExamplesAndEveryByte) {
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFF\xFE\x00", 3), "//4A"},
  };
  for (const auto& c : cases) EXPECT_EQ(bank::EncodeBase64(c.bytes), c.text) << c.bytes;

  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  const std::string text = bank::EncodeBase64(every_byte);
  EXPECT_EQ(text.size(), 344u);
  EXPECT_TRUE(text.starts_with("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v"));
  EXPECT_TRUE(text.ends_with("8PHy8/T19vf4+fr7/P3+/w=="));
}

TEST(DumpEncodingsTest, FieldNamesInACodePage) {
  const struct {
    int code_page;
    std::string stored;
    const char* expected;
  } cases[] = {
      {950, "\xA6\x57\xA6\x72", "\u540D\u5B57"},     // Big5
      {936, "\xB5\xE7\xBB\xB0", "\u7535\u8BDD"},     // GBK
      {1251, "\xE8\xEC\xFF", "\u0438\u043C\u044F"},  // Cyrillic, Windows
      {866, "\xA8\xAC\xEF", "\u0438\u043C\u044F"},   // Cyrillic, DOS
      {1252, "Caf\xE9", "Caf\u00E9"},                // Western European
      {0, "\xE9t\xE9", "\u00E9t\u00E9"},             // none stated: Latin-1
      {99999, "\xE9t\xE9", "\u00E9t\u00E9"},         // unknown: Latin-1
      {950, "Name\xA6", "Name\uFFFD"},               // a lead byte cut off
      {936, "\x81 a", "\uFFFD a"},                   // a lead byte without its second byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bank::DecodeCodePage(c.stored, c.code_page), c.expected)
        << c.code_page << ": " << c.stored;
  }
}

}  // namespace
}  // namespace bank_test
