// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace formats {
namespace {

TEST(Utf8, CutsNeverLeaveHalfACharacter) {
  struct Case {
    std::string text;
    std::size_t max_bytes;
    std::string cut;
  };
  const Case cases[] = {
      {"abc", 5, "abc"},
      {"abc", 3, "abc"},
      {"abcd", 3, "abc"},
      {"a\xC3\xA9", 2, "a"},                         // é cut after its lead byte
      {"a\xE2\x82\xAC", 3, "a"},                     // € cut inside
      {"\xF0\x9F\x98\x80z", 4, "\xF0\x9F\x98\x80"},  // a whole four-byte character
      {"\xF0\x9F\x98\x80z", 3, ""},
      {"a\x80\x80\x80\x80\x80", 4, "a\x80\x80\x80"},  // not UTF-8: cut as bytes
  };
  for (const Case& c : cases) EXPECT_EQ(CutUtf8(c.text, c.max_bytes), c.cut) << c.text;
}

TEST(Utf8, CodePointsGoBothWays) {
  for (const char32_t code_point : {U'a', U'é', U'€', U'😀', char32_t{0x10FFFF}}) {
    const std::string bytes = EncodeUtf8(code_point);
    const auto decoded = DecodeUtf8At(bytes, 0);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->first, code_point);
    EXPECT_EQ(decoded->second, bytes.size());
    EXPECT_TRUE(IsValidUtf8(bytes));
  }
  // What Unicode does not allow becomes U+FFFD; overlong forms and surrogates decode to nothing.
  EXPECT_EQ(EncodeUtf8(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(0x110000), "\xEF\xBF\xBD");
  EXPECT_FALSE(DecodeUtf8At("\xC0\xB2", 0).has_value());
  EXPECT_FALSE(DecodeUtf8At("\xED\xA0\x80", 0).has_value());
  EXPECT_EQ(FirstNonUtf8Byte("ok\xE2\x82"), 2u);
}

}  // namespace
}  // namespace formats
