// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/local_time.h"

namespace platform {

// Copies the local time from one GetLocalTime call; SYSTEMTIME already counts months from 1 and
// weekdays from Sunday as 0.
LocalTime LocalTimeNow() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return {local.wYear, local.wMonth,  local.wDay,    local.wDayOfWeek,
          local.wHour, local.wMinute, local.wSecond, local.wMilliseconds};
}

}  // namespace platform
