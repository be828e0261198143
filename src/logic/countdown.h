// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown of a time limit and the texts of durations: the countdown label and the elapsed
// time shown after the test and written into the reports.
#pragma once

#include <cstdint>
#include <string>

#include "logic/unit1.h"

namespace app {

// Seconds split with truncating division: the remainders take the sign of the count.
struct SplitTime {
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
};
SplitTime SplitSeconds(std::int32_t seconds);

// "H : M : S", or "M : S" when the hours piece is not above 0 (3903 gives "1 : 5 : 3").
std::string CountdownText(std::int32_t remaining_seconds);

// "Hч : Mм : Sс" with Cyrillic unit letters; the hours piece is always present.
std::string FormatElapsed(std::int32_t seconds);

// The full count of a limit of `minutes` minutes, held within the signed 32-bit range (a
// limit too large for it counts as the largest one; the count can always be decremented).
std::int32_t LimitSeconds(std::int32_t minutes);

// The full count of the test's limit on this workstation: TimeMinutes grown by the extra time of
// its accommodations (none: LimitSeconds(TimeMinutes)).
std::int32_t TimeLimitSeconds(const TestState& state);

// Whole seconds from the tick count `start_tick` to `end_tick`, fractions ignored. The tick
// count is the machine's monotonic milliseconds, which wrap around at 2^32 (after 49 days):
// midnight and a clock that is set (summer time begins or ends) change nothing of it.
std::int32_t ElapsedSecondsBetween(std::uint32_t start_tick, std::uint32_t end_tick);

// The countdown's warning threshold: the label turns red once fewer seconds than this are left.
inline constexpr std::int32_t kWarningSeconds = 15;
// The tick interval of the hurry through the remaining questions once a whole-test limit has run
// out (the countdown itself ticks at the timer's default of 1000 ms).
inline constexpr int kHurryMilliseconds = 200;

}  // namespace app
