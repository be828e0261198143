// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's local date and time of day, as the operating system's time zone gives it.
#pragma once

#include <cstdint>

namespace platform {

struct LocalTime {
  std::int32_t year = 0;
  std::int32_t month = 0;        // 1..12
  std::int32_t day = 0;          // 1..31
  std::int32_t day_of_week = 0;  // 0 = Sunday .. 6 = Saturday
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  std::int32_t millisecond = 0;
};

LocalTime LocalTimeNow();

}  // namespace platform
