#include "bank/stats_report.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "bank/encoding.h"
#include "formats/byte_finder.h"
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
  explicit ReportLines(std::string_view bytes) : bytes_(bytes), feeds_(bytes) {}

  bool AtEnd() const { return next_ == bytes_.size(); }
  // The number of the line taken last (1 for the first line).
  int Number() const { return number_; }

  // REQUIRES: !AtEnd().
  std::string_view Take() {
    const std::string_view line = has_peeked_ ? peeked_ : Find();
    has_peeked_ = false;
    next_ += line.size() + 2;
    ++number_;
    return line;
  }

  // The line that Take() gives next, left in place. REQUIRES: !AtEnd().
  std::string_view Peek() {
    if (!has_peeked_) peeked_ = Find();
    has_peeked_ = true;
    return peeked_;
  }

 private:
  // The line feeds are found 64 bytes at a time; a line ends at the first one after a CR.
  std::string_view Find() {
    for (std::size_t search = next_;;) {
      const std::size_t feed = feeds_.Next(search);
      if (feed > next_ && bytes_[feed - 1] == '\r') {
        return {bytes_.data() + next_, feed - 1 - next_};
      }
      search = feed + 1;
    }
  }

  std::string_view bytes_;
  formats::ByteFinder<'\n'> feeds_;
  std::size_t next_ = 0;  // where the line after the last one taken starts
  int number_ = 0;
  std::string_view peeked_;
  bool has_peeked_ = false;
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

// The decimal digits that open eight bytes of text (the first byte in the low bits of `word`):
// how many (8 when all are) and their value. Each byte XOR '0' is its digit's value for a digit
// and 10 or more for any other byte; adding 0x76 sets bit 7 of the latter. A carry out of a byte
// only reaches the bytes after it, which lie beyond the first non-digit.
struct LeadingDigits {
  int count = 0;
  std::int64_t value = 0;
};
LeadingDigits ReadLeadingDigits(std::uint64_t word) {
  const std::uint64_t values = word ^ (kEveryByte * '0');
  const std::uint64_t others = ((values + kEveryByte * 0x76) | values) & kHighBits;
  const int count = others == 0 ? 8 : std::countr_zero(others) / 8;
  if (count == 0) return {};
  // The digits shifted to the high bytes, so that zero bytes lead; then neighbouring digits are
  // joined in pairs, fours and eights by multiplication (10 * 256 + 1 adds ten times a byte to
  // the byte above it, and so on), the number ending in the high 32 bits.
  std::uint64_t number = values << (64 - 8 * count);
  number = ((number & 0x0F0F0F0F0F0F0F0F) * (10 * 256 + 1)) >> 8;
  number = ((number & 0x00FF00FF00FF00FF) * (100 * 65536 + 1)) >> 16;
  number = ((number & 0x0000FFFF0000FFFF) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
  return {count, static_cast<std::int64_t>(number)};
}

// Takes a whole number off the front of `text` as std::from_chars reads it (an optional minus
// sign, then decimal digits); nullopt, taking nothing, when there is none or it is too large.
std::optional<std::int64_t> TakeWholeNumber(std::string_view& text) {
  // The usual one first: a few digits read at once, where a loop would guess their count wrong.
  if (text.size() >= sizeof(std::uint64_t)) {
    const LeadingDigits digits = ReadLeadingDigits(EightBytesAt(text.data()));
    if (digits.count > 0 && digits.count < 8) {
      text.remove_prefix(static_cast<std::size_t>(digits.count));
      return digits.value;
    }
  }
  std::int64_t value = 0;
  const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(last - text.data()));
  return value;
}

// Whether `text` starts with the literal `prefix` (compared in place: the length is known here).
template <std::size_t N>
bool StartsWith(std::string_view text, const char (&prefix)[N]) {
  return text.size() >= N - 1 && std::memcmp(text.data(), prefix, N - 1) == 0;
}

template <std::size_t N>
bool TakePrefix(std::string_view& text, const char (&prefix)[N]) {
  if (!StartsWith(text, prefix)) return false;
  text.remove_prefix(N - 1);
  return true;
}

// The line of one blank that ends the entry of a question.
bool IsEntryEnd(std::string_view line) {
  return line.size() == 1 && line[0] == ' ';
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

// "A<k> T:F ******* text" or "A<k> T:T  text" with k = `box` + 1. On success `answer` holds
// the flags and the text on this line. The flags differ from box to box as the candidate ticked
// them, so they are checked with `&` on the comparisons rather than `&&`: a branch on each would
// be guessed wrong half the time. The line's first eight bytes are compared as one word.
bool ParseAnswerLine(std::string_view line, std::size_t box, ReportBox& answer) {
  // "A1 " and the flags: at least "A1 T:T  ".
  if (line.size() < 8) return false;
  const char* bytes = line.data();
  const std::uint64_t start = EightBytesAt(bytes);
  // Bytes 0, 1, 2, 4 and 6: "A", the box's digit, " ", ":" and " ".
  constexpr std::uint64_t kFixedBytes = 0x00FF'00FF'00FF'FFFF;
  const std::uint64_t fixed = std::uint64_t{'A'} | std::uint64_t{'1' + box} << 8 |
                              std::uint64_t{' '} << 16 | std::uint64_t{':'} << 32 |
                              std::uint64_t{' '} << 48;
  const bool correct = bytes[3] == 'T';
  const bool ticked = bytes[5] == 'T';
  bool well_formed = ((start & kFixedBytes) == fixed) & (correct | (bytes[3] == 'F')) &
                     (ticked | (bytes[5] == 'F'));
  // Then " " where the flags agree, " ******* " where they differ. An answer line is longer than
  // its marker but for an empty text: that rare case branches.
  const bool differ = correct != ticked;
  const bool blank_after_flags = bytes[7] == ' ';
  const bool marked = line.size() >= 15 && EightBytesAt(bytes + 7) == EightBytesAt("******* ");
  well_formed &= (differ & marked) | (!differ & blank_after_flags);
  if (!well_formed) return false;
  const std::size_t prefix = 8 + 7 * std::size_t{differ};
  answer = {correct, ticked, std::string_view(bytes + prefix, line.size() - prefix)};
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
    // The questions of the report read before are overwritten rather than made anew: reading a
    // question sets all its values, and making each anew (zeroing its boxes) showed in the
    // profile. Only a report of more questions than any before adds some.
    std::vector<ReportQuestion>& questions = report.questions;
    questions.reserve(static_cast<std::size_t>(std::min<std::int64_t>(question_count, 10000)));
    for (std::int64_t q = 1; q <= question_count; ++q) {
      const auto index = static_cast<std::size_t>(q - 1);
      if (index == questions.size()) questions.emplace_back();
      ReadQuestion(q, questions[index]);
    }
    questions.resize(static_cast<std::size_t>(question_count));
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
    const QuestionLine* question_line = QuestionLineOf(first);
    if (!question_line) {
      Fail(lines_.Number(), "expected the line of question " + std::to_string(position));
    }
    if (question_line->position != position) {
      Fail(lines_.Number(), "question " + std::to_string(position) + " is missing");
    }
    question.record_no = question_line->record_no;
    // The question text runs until the line of box 1, each answer until the next box's line.
    // (The boxes' lines are read from here on, each looking at the line after it: `question_line`
    // is not used below.)
    const char* text_start = first.data() + question_line->text_start;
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
      if (IsEntryEnd(line) && (lines_.AtEnd() || QuestionLineOf(lines_.Peek()))) {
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
      if (IsEntryEnd(line) && !lines_.AtEnd() && QuestionLineOf(lines_.Peek())) {
        Fail(lines_.Number(), "question " + std::to_string(position) + " lacks answer box " +
                                  std::to_string(box + 1));
      }
    }
    Fail(0, "the report is cut short in question " + std::to_string(position));
  }

  // The question line that `line` is, or nullptr when it is none. The line after an entry's end
  // is read for this twice: to end the entry and to start the next question. (The line is parsed
  // in place: a copy of it, written piece by piece and read whole, stalled the processor.)
  const QuestionLine* QuestionLineOf(std::string_view line) {
    if (line.data() != parsed_line_) {
      parsed_line_ = line.data();
      is_question_line_ = ParseQuestionLine(line, parsed_question_);
    }
    return is_question_line_ ? &parsed_question_ : nullptr;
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
  const char* parsed_line_ = nullptr;
  QuestionLine parsed_question_;
  bool is_question_line_ = false;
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
