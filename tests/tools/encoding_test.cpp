/*
 * Pins the SHA-256 digests to known values, and the JSON helpers to their escapes and to the byte
 * sequences they accept as UTF-8.
 */
#include <gtest/gtest.h>

#include "bank/json.h"
#include "bank/sha256.h"

namespace bank {
namespace {

TEST(Sha256Test, GivesTheStandardDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits into the first padded block.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // 1000000 bytes are exactly 15625 blocks of 64, so many blocks are chained and the padding takes
  // a block of its own.
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(JsonTest, EscapesStringsAndTellsUtf8) {
  // Quotes, backslashes and control characters are escaped, while the two bytes of the accented
  // letter pass through unchanged.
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

}  // namespace
}  // namespace bank
