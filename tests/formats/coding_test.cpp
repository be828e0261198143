// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/coding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace formats {
namespace {

using Bytes = std::array<std::uint8_t, 8>;

// Each number stored in both byte orders, as the table and memo files hold them.
TEST(CodingTest, EncodesAndDecodesBothByteOrders) {
  Bytes out{};
  EncodeFixed16LE(out.data(), 0x1234);
  // The six bytes not listed count as zero, so writing past the second byte would fail too.
  EXPECT_EQ(out, (Bytes{0x34, 0x12}));
  EXPECT_EQ(DecodeFixed16LE(out.data()), 0x1234);
  out = {};
  EncodeFixed16BE(out.data(), 0x1234);
  EXPECT_EQ(out, (Bytes{0x12, 0x34}));
  EXPECT_EQ(DecodeFixed16BE(out.data()), 0x1234);

  out = {};
  EncodeFixed32LE(out.data(), 0x0008FFFF);  // a counted memo value's marker
  EXPECT_EQ(out, (Bytes{0xFF, 0xFF, 0x08, 0x00}));
  EXPECT_EQ(DecodeFixed32LE(out.data()), 0x0008FFFFu);
  out = {};
  EncodeFixed32BE(out.data(), 0x80000001);
  EXPECT_EQ(out, (Bytes{0x80, 0x00, 0x00, 0x01}));
  EXPECT_EQ(DecodeFixed32BE(out.data()), 0x80000001u);

  EncodeFixed64LE(out.data(), 0x0102030405060708);
  EXPECT_EQ(out, (Bytes{0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(DecodeFixed64LE(out.data()), 0x0102030405060708u);
  EncodeFixed64BE(out.data(), 0xF102030405060708);
  EXPECT_EQ(out, (Bytes{0xF1, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}));
  EXPECT_EQ(DecodeFixed64BE(out.data()), 0xF102030405060708u);
}

}  // namespace
}  // namespace formats
