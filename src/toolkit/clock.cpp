#include "toolkit/clock.h"

#include <QDateTime>
#include <chrono>

namespace toolkit {

TimeOfDay SystemClock::Now() {
  const QTime now = QTime::currentTime();
  return {static_cast<std::uint16_t>(now.hour()), static_cast<std::uint16_t>(now.minute()),
          static_cast<std::uint16_t>(now.second()), static_cast<std::uint16_t>(now.msec())};
}

Date SystemClock::Today() {
  const QDate today = QDate::currentDate();
  // Qt counts Monday 1 .. Sunday 7; the runtime counts Sunday 0 .. Saturday 6.
  return {today.year(), today.month(), today.day(), today.dayOfWeek() % 7};
}

std::uint32_t SystemClock::TickCount() {
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count());
}

}  // namespace toolkit
