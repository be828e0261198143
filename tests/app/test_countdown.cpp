// The countdown texts, the elapsed-time text and the limit arithmetic, without a window.
#include <gtest/gtest.h>

#include <limits>

#include "app/countdown.h"

namespace app {
namespace {

// Pins the countdown and elapsed-time texts and the seconds arithmetic to exact expected results,
// negative counts included. The tests share no state, and the two text tables print the failing
// count of seconds beside a mismatch.
TEST(CountdownText, ShowsHoursOnlyWhenThereAreAny) {
  const std::vector<std::pair<std::int32_t, const char*>> cases = {
      {3903, "1 : 5 : 3"}, {3600, "1 : 0 : 0"}, {3599, "59 : 59"}, {600, "10 : 0"},
      {65, "1 : 5"},       {15, "0 : 15"},      {0, "0 : 0"},      {-1, "0 : -1"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(CountdownText(seconds), text) << seconds;
}

TEST(FormatElapsed, WritesCyrillicUnitsAndAlwaysTheHours) {
  // Division truncates toward zero, so both parts of a negative time carry the sign: -100 gives -1
  // minute and -40 seconds.
  const std::vector<std::pair<std::int32_t, const char*>> cases = {
      {0, "0\u0447 : 0\u043c : 0\u0441"},       {59, "0\u0447 : 0\u043c : 59\u0441"},
      {125, "0\u0447 : 2\u043c : 5\u0441"},     {3725, "1\u0447 : 2\u043c : 5\u0441"},
      {-100, "0\u0447 : -1\u043c : -40\u0441"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatElapsed(seconds), text) << seconds;
  // The seconds unit is the Cyrillic letter (D1 81), not a Latin c.
  EXPECT_EQ(FormatElapsed(0).substr(FormatElapsed(0).size() - 2), "\xD1\x81");
}

TEST(ElapsedSecondsSince, CountsWholeSecondsAndCrossesMidnight) {
  // The start's fourth member, 99 here, adds nothing: 10:15:40 to 10:17:45 is 125.
  EXPECT_EQ(ElapsedSecondsSince({10, 15, 40, 99}, 10, 17, 45), 125);
  EXPECT_EQ(ElapsedSecondsSince({10, 15, 40, 0}, 10, 15, 40), 0);
  // Started 23:59:30, finished 00:01:05 the next day.
  EXPECT_EQ(ElapsedSecondsSince({23, 59, 30, 0}, 0, 1, 5), 95);
}

TEST(LimitSeconds, StaysWithinTheCountersRange) {
  EXPECT_EQ(LimitSeconds(2), 120);
  EXPECT_EQ(LimitSeconds(0), 0);
  EXPECT_EQ(LimitSeconds(-1), -60);
  // Sixty times this value does not fit in 32 bits, so the result stops at the maximum.
  EXPECT_EQ(LimitSeconds(std::numeric_limits<std::int32_t>::max()),
            std::numeric_limits<std::int32_t>::max());
  // The lower bound is the negated maximum, -2147483647, one above the type's minimum.
  EXPECT_EQ(LimitSeconds(std::numeric_limits<std::int32_t>::min()),
            std::numeric_limits<std::int32_t>::min() + 1);
}

}  // namespace
}  // namespace app
