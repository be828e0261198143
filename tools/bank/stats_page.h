// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics of a data folder as one self-contained HTML page (UTF-8, no network, readable
// without script): per bank the results with a grade histogram, a per-question chart and the
// question table, flagged questions first, sortable where script runs, and the definitions of
// every number. A print style sheet lays it out on A4. Also the question table as CSV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/stats_numbers.h"

namespace bank {

// Where the numbers come from, for the page's first lines.
struct PageSources {
  std::string folder;
  std::string selection;  // the chosen bank and dates in words; empty when all were taken
  bool has_log = false;
  std::int64_t log_blocks = 0;
  std::int64_t report_files = 0;
  std::int64_t reports_used = 0;
  std::vector<std::string> warnings;  // what was left out and why
};

std::string StatsPage(const std::vector<BankNumbers>& banks, const PageSources& sources);

// One row per question of every bank (RFC 4180, UTF-8 with a byte order mark, CR LF), with the
// same numbers as the page; a text cell that a spreadsheet would take for a formula gets a
// leading apostrophe.
std::string QuestionsCsv(const std::vector<BankNumbers>& banks);

}  // namespace bank
