// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/clock.h"

#include <chrono>

#include "platform/local_time.h"

namespace toolkit {

// Supplies the time of day, the date and a millisecond counter, from the real clocks in
// SystemClock and from a set time in FakeClock. Now and Today each read the clock anew, so a pair
// of calls can straddle midnight.
TimeOfDay SystemClock::Now() {
  const platform::LocalTime now = platform::LocalTimeNow();
  return {static_cast<std::uint16_t>(now.hour), static_cast<std::uint16_t>(now.minute),
          static_cast<std::uint16_t>(now.second), static_cast<std::uint16_t>(now.millisecond)};
}

Date SystemClock::Today() {
  const platform::LocalTime today = platform::LocalTimeNow();
  return {today.year, today.month, today.day, today.day_of_week};
}

std::uint32_t SystemClock::TickCount() {
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  // The cast wraps to 0 after 2^32 ms, about 49.7 days.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count());
}

namespace {

std::int64_t MillisecondsOfDay(const TimeOfDay& time) {
  return ((std::int64_t{time.hour} * 60 + time.minute) * 60 + time.second) * 1000 +
         time.millisecond;
}

}  // namespace

void FakeClock::SetNow(TimeOfDay now) {
  constexpr std::int64_t kMillisecondsPerDay = std::int64_t{24} * 60 * 60 * 1000;
  std::int64_t passed = MillisecondsOfDay(now) - MillisecondsOfDay(now_);
  // An earlier time means that midnight has passed: from 23:59:59 to 00:00:01 gives -86398000,
  // plus 86400000 is 2000 ms.
  if (passed < 0) passed += kMillisecondsPerDay;
  tick_count_ += static_cast<std::uint32_t>(passed);
  now_ = now;
}

}  // namespace toolkit
