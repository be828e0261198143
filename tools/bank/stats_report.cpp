#include "bank/stats_report.h"

#include <charconv>
#include <cstring>

#include "bank/results_log.h"

namespace bank {
namespace {

constexpr std::size_t kSummaryLines = 12;
constexpr std::string_view kPossibleSeparator = " from possible: ";
constexpr std::string_view kDifferenceMarker = "*******";
constexpr std::string_view kEntryEnd = " ";  // the line after the four answers of a question
constexpr std::array<std::string_view, 4> kBoxLabels = {"A1 ", "A2 ", "A3 ", "A4 "};

// Lines 1 to 12 of a report: the text in front of the value.
constexpr std::array<std::string_view, kSummaryLines> kSummaryPrefixes = {
    "",
    "Grade: ",
    "Computer: ",
    "//Number of correct answers: ",
    "//Percent of correct answers: ",
    "//Number of total correct answers: ",
    "//Percent of number of total correct answers: ",
    "//Middle percent: ",
    "for time: ",
    "on date: ",
    "name of file: ",
    " ",
};

constexpr std::array<std::string_view, 7> kDayNames = {"sunday",   "monday", "tuesday", "wednesday",
                                                       "thursday", "friday", "saturday"};

struct Fault {
  ReportFault fault;
};

[[noreturn]] void Fail(int line, std::string message) {
  throw Fault{{line, std::move(message)}};
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view WithoutPercentSign(std::string_view text) {
  text = TrimBlanks(text);
  if (text.ends_with('%')) text.remove_suffix(1);
  return TrimBlanks(text);
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits at CR LF only: a bare LF or CR belongs to a stored text. The program ends every line, so
// bytes after the last line end are a line cut off while the report was written. The vector is
// reused from report to report.
void SplitReportLines(std::string_view bytes, std::vector<std::string_view>& lines) {
  lines.clear();
  const char* const end = bytes.data() + bytes.size();
  const char* start = bytes.data();
  for (const char* search = start; search < end;) {
    const auto* feed = static_cast<const char*>(std::memchr(search, '\n', end - search));
    if (feed == nullptr) break;
    if (feed > start && feed[-1] == '\r') {
      lines.emplace_back(start, static_cast<std::size_t>(feed - 1 - start));
      start = feed + 1;
    }
    search = feed + 1;
  }
  if (start != end) Fail(static_cast<int>(lines.size()) + 1, "the report is cut short");
}

std::optional<std::int64_t> TakeWholeNumber(std::string_view& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// The record number of a question line "Q:q  (record in DB) text" with q = `position`, and where
// its text starts; nullopt when the line is no question line of that position (position 0:
// of any position).
struct QuestionLine {
  std::int32_t record_no = 0;
  std::size_t text_start = 0;
};
std::optional<QuestionLine> ParseQuestionLine(std::string_view line, std::int64_t position) {
  const std::size_t length = line.size();
  if (!TakePrefix(line, "Q:")) return std::nullopt;
  const auto number = TakeWholeNumber(line);
  if (!number || !TakePrefix(line, "  (")) return std::nullopt;
  const auto record = TakeWholeNumber(line);
  if (!record || *record < 1 || *record > INT32_MAX || !TakePrefix(line, " in DB) ")) {
    return std::nullopt;
  }
  if (position != 0 && *number != position) return std::nullopt;
  return QuestionLine{static_cast<std::int32_t>(*record), length - line.size()};
}

std::optional<bool> FlagOf(char letter) {
  if (letter == 'T') return true;
  if (letter == 'F') return false;
  return std::nullopt;
}

// "A<k> T:F ******* text" or "A<k> T:T  text"; `box` is 0 to 3.
std::optional<ReportBox> ParseAnswerLine(std::string_view line, std::size_t box) {
  if (!line.starts_with(kBoxLabels[box])) return std::nullopt;
  line.remove_prefix(kBoxLabels[box].size());
  if (line.size() < 5 || line[1] != ':' || line[3] != ' ') return std::nullopt;
  const auto correct = FlagOf(line[0]);
  const auto ticked = FlagOf(line[2]);
  if (!correct || !ticked) return std::nullopt;
  line.remove_prefix(4);
  if (*correct != *ticked) {
    if (!line.starts_with(kDifferenceMarker)) return std::nullopt;
    line.remove_prefix(kDifferenceMarker.size());
  }
  if (!line.starts_with(' ')) return std::nullopt;
  line.remove_prefix(1);
  return ReportBox{*correct, *ticked, line};
}

class ReportReader {
 public:
  ReportReader(std::string_view bytes, std::vector<std::string_view>& lines) : lines_(lines) {
    SplitReportLines(bytes, lines_);
  }

  CandidateReport Read() {
    CandidateReport report;
    ReadSummary(report.summary);
    const auto possible = WholeNumber(report.summary.possible_boxes);
    const auto matched = WholeNumber(report.summary.correct_boxes);
    const auto fully = WholeNumber(report.summary.fully_correct);
    if (!possible || *possible < 4 || *possible % 4 != 0 || !matched || !fully) {
      Fail(4, "its counts of answers are not numbers of a test");
    }
    const std::int64_t question_count = *possible / 4;
    report.questions.reserve(
        static_cast<std::size_t>(std::min<std::int64_t>(question_count, 10000)));
    for (std::int64_t q = 1; q <= question_count; ++q) report.questions.push_back(ReadQuestion(q));
    if (next_ != lines_.size()) {
      Fail(LineNumber(next_), "more questions than its summary counts");
    }
    CheckCounts(report, *matched, *fully);
    return report;
  }

 private:
  int LineNumber(std::size_t index) const { return static_cast<int>(index) + 1; }

  void ReadSummary(TestSummary& summary) {
    if (lines_.size() < kSummaryLines) Fail(0, "the report is cut short in its summary");
    for (std::size_t i = 1; i < kSummaryLines; ++i) {
      if (!lines_[i].starts_with(kSummaryPrefixes[i]) ||
          (i == kSummaryLines - 1 && lines_[i] != kSummaryPrefixes[i])) {
        Fail(LineNumber(i), "not a line of a report's summary");
      }
    }
    const auto value = [this](std::size_t i) {
      return lines_[i].substr(kSummaryPrefixes[i].size());
    };
    summary.name = lines_[0];
    summary.grade = value(1);
    summary.computer = value(2);
    const std::string_view counts = value(3);
    const std::size_t separator = counts.find(kPossibleSeparator);
    if (separator == std::string_view::npos) Fail(4, "not a line of a report's summary");
    summary.correct_boxes = TrimBlanks(counts.substr(0, separator));
    summary.possible_boxes = TrimBlanks(counts.substr(separator + kPossibleSeparator.size()));
    summary.box_percent = WithoutPercentSign(value(4));
    summary.fully_correct = TrimBlanks(value(5));
    summary.full_percent = WithoutPercentSign(value(6));
    summary.middle_percent = WithoutPercentSign(value(7));
    summary.time = value(8);
    summary.date = value(9);
    summary.table = value(10);
    next_ = kSummaryLines;
  }

  ReportQuestion ReadQuestion(std::int64_t position) {
    if (next_ >= lines_.size()) {
      Fail(0, "the report is cut short: it ends before question " + std::to_string(position));
    }
    const std::size_t first = next_;
    const auto question_line = ParseQuestionLine(lines_[first], position);
    if (!question_line) {
      if (ParseQuestionLine(lines_[first], 0)) {
        Fail(LineNumber(first), "question " + std::to_string(position) + " is missing");
      }
      Fail(LineNumber(first), "expected the line of question " + std::to_string(position));
    }
    ReportQuestion question;
    question.record_no = question_line->record_no;
    ++next_;
    // The question text runs until the line of box 1, each answer until the next box's line.
    std::string_view text_start = lines_[first].substr(question_line->text_start);
    for (std::size_t box = 0; box < 4; ++box) {
      const auto [box_line, answer] = FindAnswerLine(box, position);
      const std::string_view text = Span(text_start, box_line - 1);
      if (box == 0) {
        question.text = text;
      } else {
        question.boxes[box - 1].text = text;
      }
      question.boxes[box] = answer;
      text_start = question.boxes[box].text;
      next_ = box_line + 1;
    }
    // The last answer runs until the blank line that ends the entry: the last line of the
    // report, or the one before the next question line (whose number is checked there).
    for (std::size_t end = next_; end < lines_.size(); ++end) {
      if (lines_[end] != kEntryEnd) continue;
      if (end + 1 == lines_.size() || ParseQuestionLine(lines_[end + 1], 0)) {
        question.boxes[3].text = Span(text_start, end - 1);
        next_ = end + 1;
        return question;
      }
    }
    Fail(0, "the report is cut short in question " + std::to_string(position));
  }

  // The next line of answer box `box` (0 to 3) of the question, and what it says.
  std::pair<std::size_t, ReportBox> FindAnswerLine(std::size_t box, std::int64_t position) const {
    for (std::size_t i = next_; i < lines_.size(); ++i) {
      if (const auto answer = ParseAnswerLine(lines_[i], box)) return {i, *answer};
      if (lines_[i] == kEntryEnd && i + 1 < lines_.size() && ParseQuestionLine(lines_[i + 1], 0)) {
        Fail(LineNumber(i), "question " + std::to_string(position) + " lacks answer box " +
                                std::to_string(box + 1));
      }
    }
    Fail(0, "the report is cut short in question " + std::to_string(position));
  }

  // The bytes from `start` (inside one line) to the end of line `last`: a text over several
  // lines keeps the line ends between them.
  std::string_view Span(std::string_view start, std::size_t last) const {
    const char* end = lines_[last].data() + lines_[last].size();
    if (end < start.data() + start.size()) return start;
    return {start.data(), static_cast<std::size_t>(end - start.data())};
  }

  void CheckCounts(const CandidateReport& report, std::int64_t matched, std::int64_t fully) const {
    std::int64_t matched_boxes = 0;
    std::int64_t fully_correct = 0;
    for (const ReportQuestion& question : report.questions) {
      const int boxes = question.MatchedBoxes();
      matched_boxes += boxes;
      if (boxes == 4) ++fully_correct;
    }
    if (matched_boxes != matched || fully_correct != fully) {
      Fail(0, "its ticks give " + std::to_string(matched_boxes) + " right boxes and " +
                  std::to_string(fully_correct) + " fully right questions, its summary " +
                  std::to_string(matched) + " and " + std::to_string(fully));
    }
  }

  std::vector<std::string_view>& lines_;
  std::size_t next_ = 0;
};

bool SkipDigits(std::string_view& text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  text.remove_prefix(digits);
  return digits > 0;
}

template <std::size_t N>
bool SkipOneOf(std::string_view& text, const std::array<std::string_view, N>& words) {
  for (std::string_view word : words) {
    if (text.starts_with(word) && text.substr(word.size()).starts_with('-')) {
      text.remove_prefix(word.size() + 1);
      return true;
    }
  }
  return false;
}

bool SkipDash(std::string_view& text) {
  if (!text.starts_with('-')) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::string TestSummary::MatchKey() const {
  std::string key;
  for (const std::string* value :
       {&name, &grade, &computer, &correct_boxes, &possible_boxes, &box_percent, &fully_correct,
        &full_percent, &middle_percent, &time, &date, &table}) {
    key += *value;
    key += '\n';
  }
  return key;
}

int ReportQuestion::MatchedBoxes() const {
  int matched = 0;
  for (const ReportBox& box : boxes) matched += box.correct == box.ticked ? 1 : 0;
  return matched;
}

std::optional<CandidateReport> ReadCandidateReport(std::string_view bytes, ReportFault& fault) {
  thread_local std::vector<std::string_view> lines;
  try {
    return ReportReader(bytes, lines).Read();
  } catch (const Fault& error) {
    fault = error.fault;
    return std::nullopt;
  }
}

bool IsReportFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".txt";
  if (!name.ends_with(kExtension)) return false;
  name.remove_suffix(kExtension.size());
  // After the weekday: "-", the candidate's name, "-", the workstation label.
  return SkipDigits(name) && SkipDash(name) && SkipOneOf(name, kMonthNames) && SkipDigits(name) &&
         SkipDash(name) && SkipOneOf(name, kDayNames) && name.find('-') != std::string_view::npos;
}

}  // namespace bank
