// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a data folder for the statistics: the results log "zresults.txt" and every candidate
// report beside it, each report matched with its log block, the tests grouped by question bank.
//
// A test is counted once whether the log, its report or both hold it: a log block whose report is
// missing or unreadable still counts in the results (not per question), and a report without a
// log block counts whole. A cut or garbled log block and a report that cannot be read are left
// out with a warning naming them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bank/stats_tally.h"

namespace bank {

// Reports larger than this are left out: a 10,000-question test with long texts stays below it.
inline constexpr std::uintmax_t kMaxReportBytes = 64u << 20;

struct FolderSelection {
  std::optional<std::string> bank;  // a bank's table name, its file name, or that without ".dbf"
  std::optional<CalendarDate> from, to;  // inclusive
};

struct FolderTally {
  std::vector<BankTally> banks;  // in order of their names
  std::vector<std::string> warnings;
  bool has_log = false;
  std::int64_t log_blocks = 0;    // complete blocks read
  std::int64_t report_files = 0;  // files named as reports
  std::int64_t reports_used = 0;
  std::int64_t other_banks = 0;    // tests of banks that --bank leaves out
  std::int64_t outside_dates = 0;  // tests outside --from/--to, or without a readable date
};

// The folder itself cannot be read (missing, not a folder): what() names it.
class FolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether `table` (a table name as the results write it) is the bank `wanted` names.
bool IsBankNamed(const std::string& table, const std::string& wanted);

FolderTally ReadDataFolder(const std::filesystem::path& folder, const FolderSelection& selection);

}  // namespace bank
