// SPDX-License-Identifier: GPL-3.0-or-later
// The candidate report that the program writes beside the results log after every test, read
// back for the statistics. Every line ends with CR LF. It opens with the summary of the test in
// the report's wording (formats/results_log_block.h), then per question q, in the order of the
// test:
//   "Q:" q "  (" record " in DB) " question text
//   "A1 " correct ":" ticked " " ["*******"] " " answer text      (flags T or F; the marker
//   ... "A4 "                                                     stands where the two differ)
//   " "
// Texts are the stored ones trimmed at both ends; a line break inside a text runs the entry over
// several lines of the file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/results_log_block.h"

namespace bank {

// The summary values that open both the results log block and the report, as read (numbers
// without their "%"). Two equal summaries are the same test.
using TestSummary = formats::results_log::SummaryValues;

// One text holding every value of a log block's or a report's summary, for matching a report
// with its log block.
std::string MatchKeyOf(const TestSummary& summary);
// The same, appended to `out`.
void AppendMatchKey(const TestSummary& summary, std::string& out);

struct ReportBox {
  bool correct = false;
  bool ticked = false;
  std::string_view text;  // the answer shown in the box
};

struct ReportQuestion {
  std::int32_t record_no = 0;
  std::string_view text;
  std::array<ReportBox, 4> boxes;  // in screen order

  // Boxes whose tick equals the correct flag.
  int MatchedBoxes() const {
    int matched = 0;
    for (const ReportBox& box : boxes) matched += box.correct == box.ticked ? 1 : 0;
    return matched;
  }
};

// A report read whole; the texts of the questions point into the report's bytes.
struct CandidateReport {
  TestSummary summary;
  std::vector<ReportQuestion> questions;
};

// Why a report cannot be used; `line` is 0 when the fault is not at one line.
struct ReportFault {
  int line = 0;
  std::string message;
};

// Reads a report. Fails (with the first fault) when the report is cut short, misses a question or
// has lines out of place, or when its question lines disagree with its own summary counts.
// REQUIRES: `bytes` outlives the questions' texts.
std::optional<CandidateReport> ReadCandidateReport(std::string_view bytes, ReportFault& fault);
// The same into `report`, whose memory is reused from report to report; false with the fault
// (the values in `report` are then of no use).
bool ReadCandidateReport(std::string_view bytes, CandidateReport& report, ReportFault& fault);

using formats::results_log::IsReportFileName;

}  // namespace bank
