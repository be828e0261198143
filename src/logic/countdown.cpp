#include "logic/countdown.h"

#include <algorithm>
#include <limits>

#include "formats/results_log_block.h"

namespace app {
namespace {

constexpr std::int32_t kSecondsPerDay = 24 * 60 * 60;

std::int32_t SecondsOfDay(int hour, int minute, int second) {
  return hour * 3600 + minute * 60 + second;
}

}  // namespace

SplitTime SplitSeconds(std::int32_t seconds) {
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
  const std::int64_t seconds = std::int64_t{minutes} * 60;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(seconds, std::numeric_limits<std::int32_t>::min() + 1,
                               std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TimeLimitSeconds(const TestState& state) {
  return ExtendedLimitSeconds(state.TimeMinutes, state.Accommodations.extra_time_percent);
}

std::int32_t ElapsedSecondsSince(const TimeOfDayStamp& start, int end_hour, int end_minute,
                                 int end_second) {
  std::int32_t elapsed = SecondsOfDay(end_hour, end_minute, end_second) -
                         SecondsOfDay(start.hour, start.minute, start.second);
  if (elapsed < 0) elapsed += kSecondsPerDay;
  return elapsed;
}

}  // namespace app
