// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/reports.h"

#include "formats/results_log_block.h"
#include "formats/text.h"
#include "formats/utf8.h"
#include "logic/countdown.h"
#include "logic/decimal_text.h"
#include "logic/question_fields.h"
#include "toolkit/errors.h"

namespace app {
namespace {

namespace results_log = formats::results_log;

// All three percents go to FormatTenths with this one width, so they are laid out alike.
constexpr int kPercentWidth = 4;
// Indexed from 0, so box k takes entry k - 1. The trailing blank is the separator before the
// flags.
constexpr std::array<std::string_view, 4> kBoxLabels = {"A1 ", "A2 ", "A3 ", "A4 "};
constexpr std::string_view kDifferenceMarker = "*******";

const char* FlagText(bool flag) {
  return flag ? "T" : "F";
}

bool IsForbiddenInFileName(char byte) {
  // Where plain char is signed, a byte from 128 up is negative and would pass the test below 32.
  // The cast keeps the bytes of UTF-8 letters in a name from being replaced.
  const auto code = static_cast<unsigned char>(byte);
  if (code < 32) return true;
  switch (byte) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      return true;
    default:
      return false;
  }
}

// Log block and report summary are filled from the same values here; only the `summary` kind
// handed to SummaryText differs, so the two cannot disagree on a figure.
std::string Summary(const TestState& state, const toolkit::Date& date,
                    results_log::Summary summary) {
  const ResultPercents percents = ComputePercents(state);
  results_log::SummaryValues values;
  values.name = state.CandidateName;
  values.grade = state.ScoreText;
  values.computer = state.ComputerLabel;
  values.correct_boxes = std::to_string(state.MatchedBoxes);
  // Four boxes per question: 10 questions give 40. The product is formed in 64 bits, so a large
  // count does not overflow.
  values.possible_boxes = std::to_string(std::int64_t{4} * state.QuestionCount);
  values.box_percent = FormatTenths(percents.box, kPercentWidth);
  values.fully_correct = std::to_string(state.FullyCorrect);
  values.full_percent = FormatTenths(percents.full, kPercentWidth);
  values.middle_percent = FormatTenths(percents.middle, kPercentWidth);
  values.time = state.ElapsedText;
  values.date = DateText(date);
  values.table = state.BankTable;
  return results_log::SummaryText(values, summary);
}

}  // namespace

// With 10 questions, 30 matched boxes and 5 fully correct questions, box is 30 / 40 = 75, full is
// 50 and middle is their mean, 62.5. A count below 1 returns the default percents, which avoids
// dividing by zero.
ResultPercents ComputePercents(const TestState& state) {
  ResultPercents percents;
  if (state.QuestionCount < 1) return percents;
  const double questions = static_cast<double>(state.QuestionCount);
  percents.box = static_cast<double>(state.MatchedBoxes) / (4.0 * questions) * 100.0;
  percents.full = static_cast<double>(state.FullyCorrect) / questions * 100.0;
  percents.middle = (percents.full + percents.box) / 2.0;
  return percents;
}

std::string DateText(const toolkit::Date& date) {
  return results_log::DateText({date.year, date.month, date.day, date.day_of_week});
}

std::string_view TrimStoredText(std::string_view text) {
  return formats::TrimControlsAndBlanks(text);
}

// Replaces byte for byte, so the length stays the same: "a/b:c" becomes "a_b_c". Different names
// can end up equal; the copy number of ReportPath then tells their reports apart.
std::string FileNameSafe(std::string_view piece) {
  std::string safe(piece);
  for (char& byte : safe) {
    if (IsForbiddenInFileName(byte)) byte = '_';
  }
  return safe;
}

std::string ResultsLogBlock(const TestState& state, const toolkit::Date& date) {
  return Summary(state, date, results_log::Summary::kLogBlock);
}

std::string ReportSummary(const TestState& state, const toolkit::Date& date) {
  return Summary(state, date, results_log::Summary::kReport);
}

// Box 2, correct but not ticked, gives "A2 T:F ******* text"; with equal flags the marker is left
// out and two blanks remain. The marks are indexed 1..4, the answers 0..3.
void AppendReportedQuestion(std::string& report, const ReportedQuestion& question) {
  report += "Q:";
  report += std::to_string(question.position);
  report += "  (";
  report += std::to_string(question.record_no);
  report += " in DB) ";
  report += TrimStoredText(question.question);
  report += kLineEnd;
  for (int k = 1; k <= 4; ++k) {
    const bool correct = question.correct[k];
    const bool given = question.given[k];
    report += kBoxLabels[k - 1];
    report += FlagText(correct);
    report += ':';
    report += FlagText(given);
    report += ' ';
    if (correct != given) report += kDifferenceMarker;
    report += ' ';
    report += TrimStoredText(question.answers[k - 1]);
    report += kLineEnd;
  }
  report += ' ';
  report += kLineEnd;
}

// Gives an empty string when nothing was granted, so the caller can append the result
// unconditionally. Parts are joined by "; ", as in "extra time 25% (no time limit was set);
// accessible layout".
std::string AccommodationsReportLine(const TestState& s) {
  const WorkstationAccommodations& given = s.Accommodations;
  std::vector<std::string> parts;
  if (given.extra_time_percent > 0) {
    std::string part = "extra time " + std::to_string(given.extra_time_percent) + "% (";
    if (!s.TimerEnabled) {
      part += "no time limit was set";
    } else {
      part += std::to_string(TimeLimitSeconds(s)) + " seconds for " +
              (s.WholeTestTime ? "the whole test" : "each question") + " instead of " +
              std::to_string(LimitSeconds(s.TimeMinutes));
    }
    parts.push_back(part + ")");
  }
  if (given.accessible) parts.push_back("accessible layout");
  if (parts.empty()) return {};
  std::string line = std::string(results_log::kAccommodationsPrefix) + parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) line += "; " + parts[i];
  return line + kLineEnd;
}

std::string ResultsLogPath(const std::string& data_folder) {
  return std::string(
      formats::CutUtf8(data_folder + std::string(results_log::kFileName), kMaxPathBytes));
}

// The folder is joined as it stands, so it must already end in its separator. Only the name and
// the label are made safe; doing that to the whole stem would replace the folder's own separators.
std::string ReportPathStem(const std::string& data_folder, const toolkit::Date& date,
                           std::string_view candidate_name, std::string_view computer_label) {
  return data_folder + std::to_string(date.year) + "-" + results_log::MonthName(date.month) + "-" +
         std::to_string(date.day) + "-" + results_log::DayName(date.day_of_week) + "-" +
         FileNameSafe(candidate_name) + "-" + FileNameSafe(computer_label);
}

// The stem must begin with `data_folder`. Copy 1 gets no number, copy 2 gets "-2". Only the stem
// is shortened: if the finished path were cut instead, copies of a long stem could lose their
// numbers and share one path, and WriteNewReport would find no free name.
std::string ReportPath(const std::string& data_folder, const std::string& stem, int copy) {
  // Appended piece by piece: GCC 12 at -O3 takes "-" + std::string for an overlapping copy.
  std::string tail;
  if (copy > 1) {
    tail = "-";
    tail += std::to_string(copy);
  }
  tail += kReportExtension;
  // The sizes are unsigned, so a plain subtraction would wrap to a huge room if the tail were the
  // longer.
  const std::size_t room = kMaxPathBytes > tail.size() ? kMaxPathBytes - tail.size() : 0;
  const std::string_view cut_stem = formats::CutUtf8(stem, room);
  // Nothing of the stem is left after the folder, so the file would have no name of its own.
  if (cut_stem.size() <= data_folder.size()) {
    throw toolkit::EInOutError("Data folder path too long for a report file: " + data_folder);
  }
  return std::string(cut_stem) + tail;
}

// The stem is composed without a folder, which has to be put in front before ReportPath gets it.
// The report is the summary, then the questions in plan order, then the accommodations line.
ComposedResults ComposeResults(const TestState& s, const toolkit::Date& today) {
  ComposedResults results;
  results.log_block = ResultsLogBlock(s, today);
  results.report_name_stem = ReportPathStem("", today, s.CandidateName, s.ComputerLabel);
  results.report = ReportSummary(s, today);
  const PlanQuestion not_read;  // a row Start did not read (none once a test has run)
  // Plan rows count from 1.
  for (std::int32_t q = 1; q <= s.QuestionCount && q <= kMaxQuestions; ++q) {
    const PlanEntry& entry = s.TestPlan[q];
    const auto row = static_cast<std::size_t>(q);
    // PlanQuestions is indexed by the same row, so it needs 11 elements to cover rows 1..10.
    const PlanQuestion& question = row < s.PlanQuestions.size() ? s.PlanQuestions[row] : not_read;
    std::array<std::string_view, 4> answers;  // boxes 1..4
    for (int k = 1; k <= 4; ++k) {
      // Box k showed stored answer n: with AnswerOrder[1] = 3 the "A1" line prints stored answer
      // 3. The marks are passed on without reordering, since they already go by box.
      const int n = entry.AnswerOrder[k];
      answers[k - 1] = question.Answer(n);
    }
    AppendReportedQuestion(results.report, {q, entry.RecordNo, question.Text(), answers,
                                            s.CorrectMarks[q], s.GivenMarks[q]});
  }
  results.report += AccommodationsReportLine(s);
  return results;
}

}  // namespace app
