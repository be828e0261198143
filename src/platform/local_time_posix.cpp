// SPDX-License-Identifier: GPL-3.0-or-later
#include <time.h>

#include <chrono>

#include "platform/local_time.h"

namespace platform {

// Reads the system clock once and derives both the calendar fields and the milliseconds from that
// reading, so they belong to the same instant. The tm fields count years from 1900 and months from
// 0, hence the additions.
LocalTime LocalTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millisecond =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1,
          local.tm_mday,        local.tm_wday,
          local.tm_hour,        local.tm_min,
          local.tm_sec,         static_cast<std::int32_t>(millisecond)};
}

}  // namespace platform
