// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the candidate report reader of zorvikan-bank stats, and what it reads
// to the tally: a report may be refused with a fault, never crash, hang or run out of memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bank/stats_report.h"
#include "bank/stats_tally.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bank::ReportFault fault;
  const auto report = bank::ReadCandidateReport(bytes, fault);
  if (report) {
    bank::BankTally tally(report->summary.table);
    if (const auto test = bank::ParseTestResult(report->summary)) tally.AddTest(*test);
    tally.AddReport(*report);
  }
  return 0;
}
