// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/results_log_block.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

#include "formats/text.h"
#include "formats/utf8.h"

namespace formats::results_log {
namespace {

// Lines 1 to 12 of the two summaries: the text in front of the value.
constexpr std::array<std::string_view, kSummaryLines> kLogPrefixes = {
    "",
    "Grade: ",
    "Computer: ",
    "//Number of correct answers: ",
    "//Percent of correct answers: ",
    "//Number of totally answered questions: ",
    "//Percent of totally answered questions: ",
    "//Middle percent: ",
    "for time: ",
    "on date: ",
    "name of the file: ",
    kBlockEnd,
};
constexpr std::array<std::string_view, kSummaryLines> kReportPrefixes = {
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

// Every value of a summary, in the order of its lines; `Values` is SummaryValues, const or not.
template <typename Values>
auto AllValuesOf(Values& values) {
  return std::array{&values.name,          &values.grade,          &values.computer,
                    &values.correct_boxes, &values.possible_boxes, &values.box_percent,
                    &values.fully_correct, &values.full_percent,   &values.middle_percent,
                    &values.time,          &values.date,           &values.table};
}

// The value of each line that holds one, by the line's place (0 to 10); line 4 holds two.
constexpr std::string SummaryValues::*kLineValues[kSummaryLines - 1] = {
    &SummaryValues::name,         &SummaryValues::grade,
    &SummaryValues::computer,     nullptr,
    &SummaryValues::box_percent,  &SummaryValues::fully_correct,
    &SummaryValues::full_percent, &SummaryValues::middle_percent,
    &SummaryValues::time,         &SummaryValues::date,
    &SummaryValues::table};

// The lines whose value is a percentage, written with its sign.
constexpr bool IsPercentLine(std::size_t place) {
  return place == 4 || place == 6 || place == 7;
}

std::string_view WithoutPercentSign(std::string_view text) {
  text = TrimBlanks(text);
  if (text.ends_with('%')) text.remove_suffix(1);
  return TrimBlanks(text);
}

// Appends `value` as one line: each control character (a line break among them) is written as a
// blank, so that a block stays twelve lines whatever its texts hold.
void AppendAsOneLine(std::string& text, std::string_view value) {
  std::size_t from = 0;
  while (const std::optional<ControlCharacter> control = FindControlCharacter(value, from)) {
    text.append(value.substr(from, control->offset - from));
    text += ' ';
    from = control->offset + control->length;
  }
  text.append(value.substr(from));
}

// Sets `value` to `text`. Emptied and appended to: assigning checks first whether the text lies
// in the string itself, which for values this short costs as much as the copy.
void CopyText(std::string& value, std::string_view text) {
  value.clear();
  value.append(text);
}

// 1 for "january" to 12 for "december"; 0 for any other name.
int MonthNumber(std::string_view name) {
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    if (kMonthNames[i] == name) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Lines that belong to no block are told one run at a time, so that a log of a million blank
// lines costs one call.
class StrayRun {
 public:
  explicit StrayRun(LogReader& reader) : reader_(reader) {}

  void Note(int number) {
    if (first_ != 0 && number == last_ + 1) {
      last_ = number;
      return;
    }
    Flush();
    first_ = last_ = number;
  }

  void Flush() {
    if (first_ == 0) return;
    reader_.StrayLines(first_, last_);
    first_ = last_ = 0;
  }

 private:
  LogReader& reader_;
  int first_ = 0;
  int last_ = 0;
};

// One line of a log, without its line end.
struct LogLine {
  std::string_view text;  // empty for an overlong line
  bool overlong = false;  // longer than kMaxLineBytes: its bytes are not kept
  bool unended = false;   // the last line of the log, without its line end
};

// The lines of a log, read from its source into a buffer that holds a whole line; a line longer
// than that is passed over, for all but its last byte (which may be the CR of its CR LF).
class LogLines {
 public:
  explicit LogLines(const LogSource& source)
      : source_(source), buffer_(std::make_unique<char[]>(kCapacity)) {}

  // The next line; false after the last.
  bool Next(LogLine& line) {
    if (!started_) SkipByteOrderMark();
    for (std::size_t searched = start_;;) {
      if (const std::optional<LineEnd> found = FindLineEnd(searched)) {
        line = {Text(found->at), skipping_, false};
        start_ = found->at + found->size;
        skipping_ = false;
        return true;
      }
      if (at_end_) return LastLine(line);
      MakeRoom(searched);
      Read();
    }
  }

 private:
  // The line and its CR LF; a line longer than this is overlong.
  static constexpr std::size_t kCapacity = kMaxLineBytes + 2;

  // How the log's lines end, known from its first line end.
  enum class Ends { kNotYet, kCrLf, kAny };
  struct LineEnd {
    std::size_t at;    // where the line's text ends
    std::size_t size;  // of the line end
  };

  std::string_view Text(std::size_t end) const {
    return skipping_ ? std::string_view() : std::string_view(buffer_.get() + start_, end - start_);
  }

  void SkipByteOrderMark() {
    started_ = true;
    while (end_ < kUtf8ByteOrderMark.size() && !at_end_) Read();
    if (std::string_view(buffer_.get(), end_).starts_with(kUtf8ByteOrderMark)) {
      start_ = kUtf8ByteOrderMark.size();
    }
  }

  // The first line end at or after `searched` (which is moved on past the bytes looked at);
  // nullopt when the bytes read hold none yet, or end with a CR whose next byte decides.
  std::optional<LineEnd> FindLineEnd(std::size_t& searched) {
    const char* bytes = buffer_.get();
    if (ends_ == Ends::kCrLf) {
      // A line feed ends a line only after a CR of the same line.
      while (searched < end_) {
        const void* feed = std::memchr(bytes + searched, '\n', end_ - searched);
        if (feed == nullptr) break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(feed) - bytes);
        searched = at + 1;
        if (at > start_ && bytes[at - 1] == '\r') return LineEnd{at - 1, 2};
      }
      searched = end_;
      return std::nullopt;
    }
    for (; searched < end_; ++searched) {
      const char byte = bytes[searched];
      if (byte == '\n') return Decided(Ends::kAny, LineEnd{searched, 1});
      if (byte != '\r') continue;
      if (searched + 1 == end_ && !at_end_) return std::nullopt;  // the next byte decides
      const bool crlf = searched + 1 < end_ && bytes[searched + 1] == '\n';
      return Decided(crlf ? Ends::kCrLf : Ends::kAny, LineEnd{searched, crlf ? 2u : 1u});
    }
    return std::nullopt;
  }

  std::optional<LineEnd> Decided(Ends ends, LineEnd found) {
    if (ends_ == Ends::kNotYet) ends_ = ends;
    return found;
  }

  bool LastLine(LogLine& line) {
    if (finished_ || (start_ == end_ && !skipping_)) return false;
    finished_ = true;
    line = {Text(end_), skipping_, true};
    // Cut off between the CR and the LF of its line end: the line itself is whole.
    if (line.text.ends_with('\r')) {
      line.text.remove_suffix(1);
      line.unended = false;
    }
    start_ = end_;
    return true;
  }

  // Moves the line begun to the front of the buffer; of a line that fills it, keeps only the
  // last byte.
  void MakeRoom(std::size_t& searched) {
    if (start_ > 0) {
      std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
      searched -= start_;
      end_ -= start_;
      start_ = 0;
    }
    if (end_ == kCapacity) {
      skipping_ = true;
      buffer_[0] = buffer_[end_ - 1];
      end_ = 1;
      searched = 0;
    }
  }

  void Read() {
    const std::size_t got = source_(buffer_.get() + end_, kCapacity - end_);
    if (got == 0) at_end_ = true;
    end_ += got;
  }

  const LogSource& source_;
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;  // of the next line
  std::size_t end_ = 0;    // of the bytes read
  Ends ends_ = Ends::kNotYet;
  bool started_ = false;
  bool at_end_ = false;    // the source has no more bytes
  bool skipping_ = false;  // the line begun is overlong
  bool finished_ = false;  // the last line is handed out
};

// Reads the lines of a log into the values of one block at a time.
class BlockReader {
 public:
  BlockReader(SummaryValues& values, LogReader& reader)
      : reader_(reader), stray_(reader), values_(values) {}

  void ReadLine(const LogLine& line, int number) {
    last_line_ = number;
    if (place_ == 0) return StartBlock(line, number);
    if (place_ == 1 && !Fits(line, 1)) {
      // A name line with no grade after it starts no block.
      stray_.Note(first_line_);
      place_ = 0;
      if (IsBlockEnd(line)) return stray_.Note(number);
      return StartBlock(line, number);
    }
    if (place_ == 1) stray_.Flush();
    if (place_ == kSummaryLines - 1) {
      if (IsBlockEnd(line)) {
        Hand(number, true);
        return;
      }
      Hand(number - 1, false);
      return StartBlock(line, number);
    }
    if (IsBlockEnd(line)) return Hand(number, false);
    if (!Fits(line, place_)) {
      // The line belongs to no place here: a block was cut short and the next one starts.
      Hand(number - 1, false);
      return StartBlock(line, number);
    }
    const std::string_view value = line.text.substr(kLogPrefixes[place_].size());
    if (place_ == 3 && value.find(kPossibleSeparator) == std::string_view::npos) {
      damage_ = "its line 4 holds no \"from possible:\"";
    }
    SetLineValue(values_, place_, value);
    ++place_;
  }

  void Finish() {
    if (place_ == 1) stray_.Note(first_line_);
    if (place_ > 1) Hand(last_line_, false);
    stray_.Flush();
  }

 private:
  static bool IsBlockEnd(const LogLine& line) { return !line.overlong && line.text == kBlockEnd; }
  static bool Fits(const LogLine& line, std::size_t place) {
    return !line.overlong && line.text.starts_with(kLogPrefixes[place]);
  }

  void StartBlock(const LogLine& line, int number) {
    // Emptied rather than replaced: the texts keep their memory from block to block.
    for (std::string* value : AllValues(values_)) value->clear();
    values_.name = line.text;
    damage_ = {};
    if (line.overlong) {
      damage_ = "its name line is longer than 65536 bytes";
    } else if (FindControlCharacter(line.text)) {
      damage_ = "its name holds a control character (a line break, say)";
    }
    first_line_ = number;
    place_ = 1;
  }

  // Hands on the block that ends at line `last`.
  void Hand(int last, bool complete) {
    place_ = 0;
    if (damage_.empty()) return reader_.Block(values_, first_line_, complete);
    reader_.DamagedBlock(first_line_, last, damage_);
  }

  LogReader& reader_;
  StrayRun stray_;
  SummaryValues& values_;
  int first_line_ = 0;
  int last_line_ = 0;
  std::size_t place_ = 0;    // the line of the block (0 to 11) that comes next
  std::string_view damage_;  // why the block begun does not read as the program writes it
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

std::array<std::string*, kSummaryLines> AllValues(SummaryValues& values) {
  return AllValuesOf(values);
}

std::array<const std::string*, kSummaryLines> AllValues(const SummaryValues& values) {
  return AllValuesOf(values);
}

std::string_view LinePrefix(Summary summary, std::size_t place) {
  return (summary == Summary::kLogBlock ? kLogPrefixes : kReportPrefixes)[place];
}

std::string SummaryText(const SummaryValues& values, Summary summary) {
  std::string text;
  for (std::size_t place = 0; place < kSummaryLines; ++place) {
    text += LinePrefix(summary, place);
    if (place == 3) {
      AppendAsOneLine(text, values.correct_boxes);
      text += kPossibleSeparator;
      AppendAsOneLine(text, values.possible_boxes);
    } else if (place < kSummaryLines - 1) {
      AppendAsOneLine(text, values.*kLineValues[place]);
      if (IsPercentLine(place)) text += '%';
    }
    text += kLineEnd;
  }
  return text;
}

void SetLineValue(SummaryValues& values, std::size_t place, std::string_view value) {
  if (place == 3) {
    const std::size_t separator = value.find(kPossibleSeparator);
    CopyText(values.correct_boxes, TrimBlanks(value.substr(0, separator)));
    if (separator != std::string_view::npos) {
      CopyText(values.possible_boxes,
               TrimBlanks(value.substr(separator + kPossibleSeparator.size())));
    }
    return;
  }
  if (place == 0 || place >= kSummaryLines - 1) return;
  // A count is kept without its blanks, a percentage also without its sign.
  if (IsPercentLine(place)) value = WithoutPercentSign(value);
  if (place == 5) value = TrimBlanks(value);
  CopyText(values.*kLineValues[place], value);
}

std::string MonthName(std::int32_t month) {
  if (month < 1 || month > 12) return std::to_string(month);
  return std::string(kMonthNames[static_cast<std::size_t>(month - 1)]);
}

std::string DayName(std::int32_t day_of_week) {
  if (day_of_week < 0 || day_of_week > 6) return std::to_string(day_of_week);
  return std::string(kDayNames[static_cast<std::size_t>(day_of_week)]);
}

std::string DateText(const CalendarDay& date) {
  return std::to_string(date.day) + " " + MonthName(date.month) + " " + std::to_string(date.year) +
         " " + DayName(date.day_of_week);
}

std::string ElapsedText(std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
  std::string text = std::to_string(hours);
  text += kHourUnit;
  text += std::to_string(minutes);
  text += kMinuteUnit;
  text += std::to_string(seconds);
  text += kSecondUnit;
  return text;
}

std::optional<ReadDate> ParseDateText(std::string_view text) {
  const std::size_t first_blank = text.find(' ');
  if (first_blank == std::string_view::npos) return std::nullopt;
  const std::size_t second_blank = text.find(' ', first_blank + 1);
  if (second_blank == std::string_view::npos) return std::nullopt;
  const std::size_t third_blank = text.find(' ', second_blank + 1);
  const auto day = ParseNumber<int>(text.substr(0, first_blank));
  const std::string_view month_name = text.substr(first_blank + 1, second_blank - first_blank - 1);
  const auto year = ParseNumber<int>(text.substr(second_blank + 1, third_blank - second_blank - 1));
  const int month = MonthNumber(month_name);
  if (!day || !year || month == 0 || *day < 1 || *day > 31 || *year < 0 || *year > 9999) {
    return std::nullopt;
  }
  return ReadDate{*year, month, *day};
}

std::optional<std::int64_t> ParseElapsedText(std::string_view text) {
  const std::size_t hours_end = text.find(kHourUnit);
  if (hours_end == std::string_view::npos || !text.ends_with(kSecondUnit)) return std::nullopt;
  const std::size_t minutes_start = hours_end + kHourUnit.size();
  const std::size_t minutes_end = text.find(kMinuteUnit, minutes_start);
  if (minutes_end == std::string_view::npos) return std::nullopt;
  const std::size_t seconds_start = minutes_end + kMinuteUnit.size();
  if (seconds_start + kSecondUnit.size() > text.size()) return std::nullopt;
  const auto hours = ParseNumber<std::int32_t>(text.substr(0, hours_end));
  const auto minutes =
      ParseNumber<std::int32_t>(text.substr(minutes_start, minutes_end - minutes_start));
  const auto seconds = ParseNumber<std::int32_t>(
      text.substr(seconds_start, text.size() - kSecondUnit.size() - seconds_start));
  if (!hours || !minutes || !seconds) return std::nullopt;
  return std::int64_t{3600} * *hours + std::int64_t{60} * *minutes + *seconds;
}

bool IsReportFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".txt";
  if (!name.ends_with(kExtension)) return false;
  name.remove_suffix(kExtension.size());
  // After the weekday: "-", the candidate's name, "-", the workstation label.
  return SkipDigits(name) && SkipDash(name) && SkipOneOf(name, kMonthNames) && SkipDigits(name) &&
         SkipDash(name) && SkipOneOf(name, kDayNames) && name.find('-') != std::string_view::npos;
}

void ReadLog(const LogSource& source, SummaryValues& values, LogReader& reader) {
  BlockReader blocks(values, reader);
  LogLines lines(source);
  int number = 1;
  for (LogLine line; lines.Next(line);) {
    if (line.unended && (line.overlong || line.text != kBlockEnd)) break;
    blocks.ReadLine(line, number++);
  }
  blocks.Finish();
}

void ReadLog(std::string_view text, SummaryValues& values, LogReader& reader) {
  ReadLog(
      [&text](char* buffer, std::size_t room) {
        const std::size_t size = std::min(room, text.size());
        if (size > 0) std::memcpy(buffer, text.data(), size);
        text.remove_prefix(size);
        return size;
      },
      values, reader);
}

void ReadLog(std::string_view text, LogReader& reader) {
  SummaryValues values;
  ReadLog(text, values, reader);
}

}  // namespace formats::results_log
