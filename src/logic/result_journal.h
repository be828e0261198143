// SPDX-License-Identifier: GPL-3.0-or-later
// The pending results of one finished test: a temporary file in the data folder that holds both
// result texts before either is written, so that a program killed half-way loses nothing. The
// next start on any workstation finishes what the file holds (FinishLeftoverResults).
//
// File layout, "~zorvikan-results-<pid>-<serial>-<host>.tmp":
//   "zorvikan pending results" CR LF
//   <report name stem length> " " <log block length> " " <report length> CR LF   (decimal bytes)
//   the report name stem (the report's file name without folder and extension)
//   the log block
//   the report
//   "end" CR LF
// A file without its end line, or whose lengths do not add up, was cut off while being written
// and holds nothing to finish.
//
// While its writer works, the file is held under an exclusive advisory lock (flock). A later
// start leaves alone every temporary file of the program that is locked, and every one that is
// younger than kAbandonedAge unless it names this computer and a process that is gone: the file
// of another workstation still writing is never touched, also where the file system does not
// pass locks between computers.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "logic/file_io.h"

namespace app {

struct PendingResults {
  std::string report_name_stem;  // e.g. "2024-december-14-saturday-Ana-PC7"
  std::string log_block;
  std::string report;

  bool operator==(const PendingResults&) const = default;
};

std::string EncodePendingResults(const PendingResults& results);
// Nothing for bytes that are not one complete pending results file.
std::optional<PendingResults> DecodePendingResults(std::string_view bytes);

// The temporary file of another computer is taken for left behind when it has not changed for
// this long: no writer of results holds one for more than a moment.
inline constexpr std::chrono::seconds kAbandonedAge{600};

// The pending results file of this process, written and locked; the lock holds until it is
// removed or the object goes (a kept file is then finished by the next start).
class ResultJournal {
 public:
  // Throws EInOutError when the file cannot be written completely.
  ResultJournal(const std::string& data_folder, const PendingResults& results);
  ResultJournal(const ResultJournal&) = delete;
  ResultJournal& operator=(const ResultJournal&) = delete;

  const std::string& path() const { return path_; }
  // Everything it holds is saved: the file goes.
  void Remove();

 private:
  std::string path_;
  platform::File file_;
};

// Finishes the pending results that killed programs left in the data folder (appends a log
// block the log does not hold yet, puts in place a report that is not there yet) and removes the
// other temporary files they left. Returns the number of pending results finished. Failures leave
// the file for a later start and are not raised: they must not keep a candidate from a test.
int FinishLeftoverResults(const std::string& data_folder);

}  // namespace app
