// SPDX-License-Identifier: GPL-3.0-or-later
// TDbfCursor: walks the records of a table file in physical order. Its number is the physical
// record number: 0 stands before the first record, total + 1 after the last.
#pragma once

#include <cstdint>

namespace dbf {

class TDbfFile;

class TDbfCursor {
 public:
  explicit TDbfCursor(TDbfFile& file) : file_(file) {}

  std::int32_t PhysicalRecNo() const { return number_; }
  void SetPhysicalRecNo(std::int32_t number) { number_ = number; }

  // Whether record n is present: 0 <= n <= the check's own copy of the total (0 counts as
  // present). In a shared mode the copy is recomputed only when n exceeds it, otherwise at
  // every check.
  bool IsPresent(std::int32_t n);
  // Moves to the next record; false at the end (the cursor then stands after the last).
  bool Next();
  // Moves to the previous record; false at the beginning (the cursor then stands at 0).
  bool Prior();
  void MoveAfterLast() { number_ = presence_total_ + 1; }

 private:
  TDbfFile& file_;
  std::int32_t number_ = 0;
  std::int32_t presence_total_ = 0;
};

}  // namespace dbf
