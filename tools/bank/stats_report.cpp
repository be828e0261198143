// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/stats_report.h"

#include <algorithm>
#include <charconv>

#include "formats/text.h"

namespace bank {
namespace {

namespace results_log = formats::results_log;

using results_log::kSummaryLines;

struct Fault {
  ReportFault fault;
};

[[noreturn]] void Fail(int line, std::string message) {
  throw Fault{{line, std::move(message)}};
}

// The lines of a report, taken one at a time. A line ends at CR LF only: a bare LF or CR belongs
// to a stored text.
// REQUIRES: the bytes are empty or end with CR LF (the program ends every line it writes).
class ReportLines {
 public:
  explicit ReportLines(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return next_ == bytes_.size(); }
  // The number of the line taken last (1 for the first line).
  int Number() const { return number_; }

  // REQUIRES: !AtEnd().
  std::string_view Take() {
    const std::string_view line = Peek();
    next_ += line.size() + 2;
    ++number_;
    peeked_.reset();
    return line;
  }

  // The line that Take() gives next, left in place. REQUIRES: !AtEnd().
  std::string_view Peek() {
    if (!peeked_) {
      std::size_t feed = bytes_.find('\n', next_);
      while (feed == next_ || bytes_[feed - 1] != '\r') feed = bytes_.find('\n', feed + 1);
      peeked_ = bytes_.substr(next_, feed - 1 - next_);
    }
    return *peeked_;
  }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;  // where the line after the last one taken starts
  int number_ = 0;
  std::optional<std::string_view> peeked_;  // the line after the last one taken, once found
};

// The number of whole lines before the bytes that follow the last line end.
int WholeLines(std::string_view bytes) {
  const std::size_t last_end = bytes.rfind("\r\n");
  if (last_end == std::string_view::npos) return 0;
  ReportLines lines(bytes.substr(0, last_end + 2));
  while (!lines.AtEnd()) lines.Take();
  return lines.Number();
}

// The bytes from `start` up to the line end in front of `next_line`: a text over several lines
// keeps the line ends between them.
std::string_view TextUntil(const char* start, std::string_view next_line) {
  return {start, static_cast<std::size_t>(next_line.data() - 2 - start)};
}

// Takes a whole number off the front of `text` as std::from_chars reads it (an optional minus
// sign, then decimal digits); nullopt, taking nothing, when there is none or it is too large.
std::optional<std::int64_t> TakeWholeNumber(std::string_view& text) {
  std::int64_t value = 0;
  const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(last - text.data()));
  return value;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// The line of one blank that ends the entry of a question.
bool IsEntryEnd(std::string_view line) {
  return line == " ";
}

// A question line "Q:q  (record in DB) text": the position q, the record number and where the
// text starts.
struct QuestionLine {
  std::int64_t position = 0;
  std::int32_t record_no = 0;
  std::size_t text_start = 0;
};
bool ParseQuestionLine(std::string_view line, QuestionLine& parsed) {
  const std::size_t length = line.size();
  if (!TakePrefix(line, "Q:")) return false;
  const auto position = TakeWholeNumber(line);
  if (!position || !TakePrefix(line, "  (")) return false;
  const auto record = TakeWholeNumber(line);
  if (!record || *record < 1 || *record > INT32_MAX || !TakePrefix(line, " in DB) ")) {
    return false;
  }
  parsed = {*position, static_cast<std::int32_t>(*record), length - line.size()};
  return true;
}

// Whether `flag` is a flag's letter, and the flag.
bool ReadFlag(char flag, bool& value) {
  value = flag == 'T';
  return flag == 'T' || flag == 'F';
}

// "A<k> T:F ******* text" or "A<k> T:T  text" with k = `box` + 1: the flags, then one blank where
// they agree and " ******* " where they differ. On success `answer` holds the flags and the text
// on this line.
bool ParseAnswerLine(std::string_view line, std::size_t box, ReportBox& answer) {
  const char label[] = {'A', static_cast<char>('1' + box), ' '};
  if (line.size() < 8 || !line.starts_with(std::string_view(label, 3)) || line[4] != ':' ||
      line[6] != ' ') {
    return false;
  }
  bool correct = false, ticked = false;
  if (!ReadFlag(line[3], correct) || !ReadFlag(line[5], ticked)) return false;
  const std::string_view marker = correct != ticked ? " ******* " : "  ";
  if (!line.substr(6).starts_with(marker)) return false;
  answer = {correct, ticked, line.substr(6 + marker.size())};
  return true;
}

// The report without the line of a workstation's accommodations that may follow its last entry.
// REQUIRES: the bytes are empty or end with CR LF.
std::string_view WithoutAccommodationsLine(std::string_view bytes) {
  if (bytes.size() < 2) return bytes;
  const std::size_t previous_end = bytes.rfind("\r\n", bytes.size() - 3);
  const std::size_t last_start = previous_end == std::string_view::npos ? 0 : previous_end + 2;
  if (last_start == 0 || !bytes.substr(last_start).starts_with(results_log::kAccommodationsPrefix))
    return bytes;
  return bytes.substr(0, last_start);
}

class ReportReader {
 public:
  explicit ReportReader(std::string_view bytes) : lines_(WithoutAccommodationsLine(bytes)) {
    if (!bytes.empty() && !bytes.ends_with("\r\n")) {
      Fail(WholeLines(bytes) + 1, "the report is cut short");
    }
  }

  void Read(CandidateReport& report) {
    ReadSummary(report.summary);
    const auto possible = formats::ParseNumber<std::int64_t>(report.summary.possible_boxes);
    const auto matched = formats::ParseNumber<std::int64_t>(report.summary.correct_boxes);
    const auto fully = formats::ParseNumber<std::int64_t>(report.summary.fully_correct);
    if (!possible || *possible < 4 || *possible % 4 != 0 || !matched || !fully) {
      Fail(4, "its counts of answers are not numbers of a test");
    }
    const std::int64_t question_count = *possible / 4;
    // Added one at a time as they are read: a summary may claim any number.
    report.questions.clear();
    for (std::int64_t q = 1; q <= question_count; ++q)
      ReadQuestion(q, report.questions.emplace_back());
    if (!lines_.AtEnd()) Fail(lines_.Number() + 1, "more questions than its summary counts");
    CheckCounts(report, *matched, *fully);
  }

 private:
  void ReadSummary(TestSummary& summary) {
    std::array<std::string_view, kSummaryLines> lines;
    for (std::string_view& line : lines) {
      if (lines_.AtEnd()) Fail(0, "the report is cut short in its summary");
      line = lines_.Take();
    }
    const auto prefix = [](std::size_t place) {
      return results_log::LinePrefix(results_log::Summary::kReport, place);
    };
    for (std::size_t i = 1; i < kSummaryLines; ++i) {
      if (!lines[i].starts_with(prefix(i)) || (i == kSummaryLines - 1 && lines[i] != prefix(i))) {
        Fail(static_cast<int>(i) + 1, "not a line of a report's summary");
      }
    }
    if (lines[3].find(results_log::kPossibleSeparator, prefix(3).size()) ==
        std::string_view::npos) {
      Fail(4, "not a line of a report's summary");
    }
    // As in the results log: the program writes no name with a control character.
    if (formats::FindControlCharacter(lines[0])) {
      Fail(1,
           "its name holds a control character (a line break, say): not a report as the "
           "program writes it");
    }
    summary.name = lines[0];
    for (std::size_t place = 1; place < kSummaryLines - 1; ++place) {
      results_log::SetLineValue(summary, place, lines[place].substr(prefix(place).size()));
    }
  }

  void ReadQuestion(std::int64_t position, ReportQuestion& question) {
    if (lines_.AtEnd()) {
      Fail(0, "the report is cut short: it ends before question " + std::to_string(position));
    }
    const std::string_view first = lines_.Take();
    QuestionLine question_line;
    if (!ParsedQuestionLine(first, question_line)) {
      Fail(lines_.Number(), "expected the line of question " + std::to_string(position));
    }
    if (question_line.position != position) {
      Fail(lines_.Number(), "question " + std::to_string(position) + " is missing");
    }
    question.record_no = question_line.record_no;
    // The question text runs until the line of box 1, each answer until the next box's line.
    const char* text_start = first.data() + question_line.text_start;
    for (std::size_t box = 0; box < 4; ++box) {
      const std::string_view box_line = FindAnswerLine(box, position, question.boxes[box]);
      std::string_view& text = box == 0 ? question.text : question.boxes[box - 1].text;
      text = TextUntil(text_start, box_line);
      text_start = question.boxes[box].text.data();
    }
    // The last answer runs until the blank line that ends the entry: the last line of the
    // report, or the one before the next question line (whose number is checked there).
    while (!lines_.AtEnd()) {
      const std::string_view line = lines_.Take();
      if (IsEntryEnd(line) && (lines_.AtEnd() || IsQuestionLine(lines_.Peek()))) {
        question.boxes[3].text = TextUntil(text_start, line);
        return;
      }
    }
    Fail(0, "the report is cut short in question " + std::to_string(position));
  }

  // Takes the lines up to the next one of answer box `box` (0 to 3) of the question and returns
  // that line; `answer` gets what it says.
  std::string_view FindAnswerLine(std::size_t box, std::int64_t position, ReportBox& answer) {
    while (!lines_.AtEnd()) {
      const std::string_view line = lines_.Take();
      if (ParseAnswerLine(line, box, answer)) return line;
      if (IsEntryEnd(line) && !lines_.AtEnd() && IsQuestionLine(lines_.Peek())) {
        Fail(lines_.Number(), "question " + std::to_string(position) + " lacks answer box " +
                                  std::to_string(box + 1));
      }
    }
    Fail(0, "the report is cut short in question " + std::to_string(position));
  }

  // Whether the line is a question line: the line after an entry's end is asked twice, to end
  // the entry and to start the next question, and parsed once.
  bool IsQuestionLine(std::string_view line) {
    last_parsed_ = line.data();
    last_is_question_ = ParseQuestionLine(line, last_question_);
    return last_is_question_;
  }
  bool ParsedQuestionLine(std::string_view line, QuestionLine& parsed) {
    if (line.data() != last_parsed_) IsQuestionLine(line);
    parsed = last_question_;
    return last_is_question_;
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

  ReportLines lines_;
  const char* last_parsed_ = nullptr;
  QuestionLine last_question_;
  bool last_is_question_ = false;
};

}  // namespace

void AppendMatchKey(const TestSummary& summary, std::string& out) {
  for (const std::string* value : results_log::AllValues(summary)) {
    out += *value;
    out += '\n';
  }
}

std::string MatchKeyOf(const TestSummary& summary) {
  std::size_t size = 0;
  for (const std::string* value : results_log::AllValues(summary)) size += value->size() + 1;
  std::string key;
  key.reserve(size);  // one allocation, not one per doubling
  AppendMatchKey(summary, key);
  return key;
}

bool ReadCandidateReport(std::string_view bytes, CandidateReport& report, ReportFault& fault) {
  try {
    ReportReader(bytes).Read(report);
    return true;
  } catch (const Fault& error) {
    fault = error.fault;
    return false;
  }
}

std::optional<CandidateReport> ReadCandidateReport(std::string_view bytes, ReportFault& fault) {
  CandidateReport report;
  if (!ReadCandidateReport(bytes, report, fault)) return std::nullopt;
  return report;
}

}  // namespace bank
