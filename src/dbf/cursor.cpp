// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/cursor.h"

#include <limits>

#include "dbf/dbf_file.h"

namespace dbf {

// Moves a record number forward and back by one, where only Next asks the presence check, so
// records appended to a shared table are noticed at its old end.
bool TDbfCursor::IsPresent(std::int32_t n) {
  if (!file_.SharedMode() || n > presence_total_) presence_total_ = file_.RecordTotal();
  return n >= 0 && n <= presence_total_;
}

bool TDbfCursor::Next() {
  if (!IsPresent(number_)) {
    MoveAfterLast();
    return false;
  }
  ++number_;  // at most the total + 1, which fits
  return IsPresent(number_);
}

bool TDbfCursor::Prior() {
  if (number_ > 0) --number_;
  return number_ != 0;
}

}  // namespace dbf
