// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/countdown.h"

#include "formats/results_log_block.h"
#include "logic/accommodations.h"

namespace app {
namespace {

// Turns counts of seconds into hour, minute and second texts, works out the test's limit with its
// extra time, and measures whole elapsed seconds from two millisecond tick counts.
constexpr std::uint32_t kMillisecondsPerSecond = 1000;

}  // namespace

SplitTime SplitSeconds(std::int32_t seconds) {
  // 3903 seconds make 65 total minutes, hence 1 hour, 5 minutes and 3 seconds; -61 gives -1 minute
  // and -1 second.
  const std::int32_t total_minutes = seconds / 60;
  return {total_minutes / 60, total_minutes % 60, seconds % 60};
}

std::string CountdownText(std::int32_t remaining_seconds) {
  const SplitTime parts = SplitSeconds(remaining_seconds);
  std::string text;
  if (parts.hours > 0) text = std::to_string(parts.hours) + " : ";
  return text + std::to_string(parts.minutes) + " : " + std::to_string(parts.seconds);
}

std::string FormatElapsed(std::int32_t seconds) {
  const SplitTime parts = SplitSeconds(seconds);
  return formats::results_log::ElapsedText(parts.hours, parts.minutes, parts.seconds);
}

std::int32_t LimitSeconds(std::int32_t minutes) {
  return ExtendedLimitSeconds(minutes, 0);
}

std::int32_t TimeLimitSeconds(const TestState& state) {
  return ExtendedLimitSeconds(state.TimeMinutes, state.Accommodations.extra_time_percent);
}

// From tick 4294967000 to tick 704 the unsigned difference is 1000, which gives 1 second.
std::int32_t ElapsedSecondsBetween(std::uint32_t start_tick, std::uint32_t end_tick) {
  // Unsigned: the difference is right across a wrap of the count too; below 2^32 / 1000 seconds.
  return static_cast<std::int32_t>((end_tick - start_tick) / kMillisecondsPerSecond);
}

}  // namespace app
