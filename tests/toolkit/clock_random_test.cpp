// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "toolkit/clock.h"
#include "toolkit/random.h"

namespace {

// Checks the clocks and random sources, both the system ones and those a test steers. The system
// ones give values not known beforehand, so ranges, the weekday and repetition after the same seed
// are checked; the steered ones are held to exact numbers.
TEST(SystemClock, GivesTheLocalDateWithSundayAsDayZero) {
  toolkit::SystemClock clock;
  const toolkit::Date today = clock.Today();
  const std::chrono::year_month_day date{std::chrono::year(today.year),
                                         std::chrono::month(static_cast<unsigned>(today.month)),
                                         std::chrono::day(static_cast<unsigned>(today.day))};
  ASSERT_TRUE(date.ok());
  EXPECT_EQ(static_cast<unsigned>(today.day_of_week),
            std::chrono::weekday(std::chrono::sys_days(date)).c_encoding());
  const toolkit::TimeOfDay now = clock.Now();
  EXPECT_LT(now.hour, 24);
  EXPECT_LT(now.millisecond, 1000);
  const std::uint32_t tick = clock.TickCount();
  EXPECT_GE(clock.TickCount() - tick, 0u);
}

// The fake's tick count moves on as its time of day passes, midnight included, and stays when the
// clock is set.
TEST(FakeClock, TicksFollowThePassingTimeButNotASettingOfTheClock) {
  toolkit::FakeClock clock;
  clock.SetTickCount(1'000);
  clock.SetNow({23, 59, 30, 0});
  const std::uint32_t start = clock.TickCount();
  clock.SetNow({23, 59, 59, 500});
  EXPECT_EQ(clock.TickCount() - start, 29'500u);
  clock.SetNow({0, 1, 5, 0});
  // 29,500 ms so far, 500 ms to midnight and 65,000 ms after it make 95,000.
  EXPECT_EQ(clock.TickCount() - start, 95'000u);
  clock.SetClockTo({23, 1, 5, 0});
  EXPECT_EQ(clock.TickCount() - start, 95'000u);
  EXPECT_EQ(clock.Now().hour, 23);
}

TEST(SystemRandom, DrawsEveryNumberBelowNAndRepeatsForASeed) {
  toolkit::SystemRandom random;
  random.Seed(1234);
  std::set<std::int32_t> seen;
  std::vector<std::int32_t> first_draws;
  for (int i = 0; i < 5000; ++i) {
    const std::int32_t r = random.Random(25);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 25);
    seen.insert(r);
    if (i < 10) first_draws.push_back(r);
  }
  // With 5000 draws from 25 numbers, a fair source practically never misses one.
  EXPECT_EQ(seen.size(), 25u);
  EXPECT_EQ(random.Random(1), 0);
  EXPECT_EQ(random.Random(0), 0);

  random.Seed(1234);
  // Seeding again starts the sequence anew, whatever was drawn in between.
  for (std::int32_t expected : first_draws) EXPECT_EQ(random.Random(25), expected);
}

TEST(ScriptedRandom, ReturnsItsNumbersInTurnAndRecordsTheRequests) {
  toolkit::ScriptedRandom random({3, 0, 7});
  random.Seed(99);
  EXPECT_EQ(random.Random(10), 3);
  EXPECT_EQ(random.Random(25), 0);
  EXPECT_EQ(random.Random(25), 7);
  // The three numbers are used up, so the fourth request starts again at the first.
  EXPECT_EQ(random.Random(4), 3);
  // The seed is only recorded: the numbers drawn above did not depend on it.
  EXPECT_EQ(random.Seeds(), std::vector<std::uint32_t>{99});
  EXPECT_EQ(random.Requests(), (std::vector<std::int32_t>{10, 25, 25, 4}));
}

}  // namespace
