// SPDX-License-Identifier: GPL-3.0-or-later
// Local time of day, local date and the millisecond tick count; injectable for tests.
#pragma once

#include <cstdint>

namespace toolkit {

struct TimeOfDay {
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t millisecond = 0;
};

struct Date {
  std::int32_t year = 0;
  std::int32_t month = 0;        // 1..12
  std::int32_t day = 0;          // 1..31
  std::int32_t day_of_week = 0;  // 0 = Sunday .. 6 = Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay Now() = 0;
  virtual Date Today() = 0;
  // Milliseconds since an arbitrary start, monotonic (setting the clock changes nothing of it);
  // wraps around at 2^32.
  virtual std::uint32_t TickCount() = 0;
};

// The machine's local clock.
class SystemClock : public Clock {
 public:
  TimeOfDay Now() override;
  Date Today() override;
  std::uint32_t TickCount() override;
};

// A clock that shows what a test sets.
class FakeClock : public Clock {
 public:
  TimeOfDay Now() override { return now_; }
  Date Today() override { return today_; }
  std::uint32_t TickCount() override { return tick_count_; }

  // Time passes from the time of day shown to `now` (a time before it is on the next day): the
  // tick count moves on by as much, as a machine's does.
  void SetNow(TimeOfDay now);
  // The clock is set (summer time begins or ends, the time is corrected): the time of day jumps
  // to `now` while the tick count stays.
  void SetClockTo(TimeOfDay now) { now_ = now; }
  void SetToday(Date today) { today_ = today; }
  void SetTickCount(std::uint32_t tick_count) { tick_count_ = tick_count; }

 private:
  TimeOfDay now_;
  Date today_{2024, 12, 14, 6};
  std::uint32_t tick_count_ = 0;
};

}  // namespace toolkit
