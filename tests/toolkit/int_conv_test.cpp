// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "toolkit/int_conv.h"

namespace {

struct Case {
  std::string text;
  std::int32_t expected;
};

TEST(StrToIntOrZero, ConvertsByTheRuntimeRules) {
  const Case cases[] = {
      {"0", 0},
      {"20", 20},
      {"007", 7},
      {" 20", 20},
      {"\t \t-7", -7},
      {"+5", 5},
      {"-0", 0},
      {"20 ", 0},  // a trailing blank is not a digit
      {"2 0", 0},
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"12a", 0},
      {"--1", 0},
      {"+-1", 0},
      {std::string("1\0", 2), 0},
      // hexadecimal in every form, letters in either case
      {"$1F", 31},
      {"$1f", 31},
      {"x1f", 31},
      {"X10", 16},
      {"0x10", 16},
      {"0X1a", 26},
      {"-$10", -16},
      {" +0x7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},  // all 32 bits may be used
      {"$80000000", -2147483647 - 1},
      {"$100000000", 0},
      {"$", 0},
      {"0x", 0},
      {"$G", 0},
      // binary and octal
      {"%101", 5},
      {"%102", 0},
      {"&17", 15},
      {"&8", 0},
      {"-%11", -3},
      // the ends of the signed 32-bit range
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", 0},
      {"99999999999999999999999", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(toolkit::StrToIntOrZero(c.text), c.expected) << "text \"" << c.text << "\"";
}

}  // namespace
