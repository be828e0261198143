// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the two result files of a finished test: the 12-line block appended to the
// results log "zresults.txt" and the candidate report, and the report's file name.
//
// Both files are UTF-8 without a byte order mark, every line ending with CR LF. Numbers are
// written locale-independently; percentages with one decimal, right-aligned in 4 characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logic/configuration.h"  // kMaxPathBytes
#include "logic/unit1.h"
#include "toolkit/clock.h"

namespace app {

inline constexpr char kLineEnd[] = "\r\n";
inline constexpr char kReportExtension[] = ".txt";

// The three percentages of both files, from the counts of scoring.
struct ResultPercents {
  double box = 0;     // MatchedBoxes ÷ (4 × QuestionCount) × 100
  double full = 0;    // FullyCorrect ÷ QuestionCount × 100
  double middle = 0;  // (full + box) ÷ 2
};
ResultPercents ComputePercents(const TestState& state);

// "14 december 2024 saturday".
std::string DateText(const toolkit::Date& date);

// The stored text without the characters of code 0 to 32 at either end.
std::string_view TrimStoredText(std::string_view text);

// A copy of `piece` fit for a file name: the bytes 0 to 31, " * / : < > ? \ | become "_".
std::string FileNameSafe(std::string_view piece);

// The 12 lines appended to the results log, line ends included.
std::string ResultsLogBlock(const TestState& state, const toolkit::Date& date);

// The 12 summary lines that open the candidate report, line ends included.
std::string ReportSummary(const TestState& state, const toolkit::Date& date);

// What the report lists for the question at position q: its record number, its texts as stored
// (trimmed here), and per box in screen order the text shown and the two flags.
struct ReportedQuestion {
  std::int32_t position = 0;
  std::int32_t record_no = 0;
  std::string_view question;
  std::array<std::string_view, 4> answers;  // boxes 1..4
  BoxMarks correct{};                       // [1..4]
  BoxMarks given{};                         // [1..4]
};
// The question line, the four answer lines and the one-blank line, appended to `report`.
void AppendReportedQuestion(std::string& report, const ReportedQuestion& question);

// The line that the report adds after its other lines when the workstation has accommodations
// (line end included), so that the teacher sees them: "Accommodations: extra time 50% (90
// seconds for the whole test instead of 60); accessible layout". Empty without any. The results
// log keeps its twelve lines.
std::string AccommodationsReportLine(const TestState& state);

// The results log: DataFolder directly followed by "zresults.txt", cut to kMaxPathBytes.
std::string ResultsLogPath(const std::string& data_folder);

// The report path without its extension: DataFolder, year, "-", month name, "-", day, "-",
// day name, "-", safe candidate name, "-", safe computer label.
std::string ReportPathStem(const std::string& data_folder, const toolkit::Date& date,
                           std::string_view candidate_name, std::string_view computer_label);

// The path of the `copy`-th report of a stem: copy 1 is stem + ".txt", later copies stem + "-2.txt"
// and so on. The stem is cut (never inside a UTF-8 character) so that the whole path keeps its
// suffix and extension within kMaxPathBytes; throws EInOutError when the data folder alone leaves
// no room for a file name.
std::string ReportPath(const std::string& data_folder, const std::string& stem, int copy);

// The results of a test, ready to write.
struct ComposedResults {
  std::string log_block;
  std::string report;
  std::string report_name_stem;  // the report's file name without folder and extension
};

// Both result texts of the finished test in `state`, with the question and answer texts of every
// question of the plan as Start read them (PlanQuestions): the report lists what the candidate
// was shown, whatever became of the question table since.
ComposedResults ComposeResults(const TestState& state, const toolkit::Date& date);

}  // namespace app
