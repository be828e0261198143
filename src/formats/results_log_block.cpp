#include "formats/results_log_block.h"

#include <charconv>

#include "formats/byte_finder.h"
#include "formats/text.h"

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

// Reads the lines of a log into the values of one block at a time.
class BlockReader {
 public:
  BlockReader(SummaryValues& values, LogReader& reader)
      : reader_(reader), stray_(reader), values_(values) {}

  void ReadLine(std::string_view line, int number) {
    if (place_ == 0) return StartBlock(line, number);
    if (place_ == 1 && !line.starts_with(kLogPrefixes[1])) {
      // A name line with no grade after it starts no block.
      stray_.Note(first_line_);
      place_ = 0;
      if (line == kBlockEnd) return stray_.Note(number);
      return StartBlock(line, number);
    }
    if (place_ == 1) stray_.Flush();
    if (place_ == kSummaryLines - 1) {
      if (line == kBlockEnd) {
        reader_.Block(values_, first_line_, true);
        place_ = 0;
        return;
      }
      CutShort();
      return StartBlock(line, number);
    }
    if (line == kBlockEnd) return CutShort();
    if (!line.starts_with(kLogPrefixes[place_])) {
      // The line belongs to no place here: a block was cut short and the next one starts.
      CutShort();
      return StartBlock(line, number);
    }
    SetLineValue(values_, place_, line.substr(kLogPrefixes[place_].size()));
    ++place_;
  }

  void Finish() {
    if (place_ == 1) stray_.Note(first_line_);
    if (place_ > 1) CutShort();
    stray_.Flush();
  }

 private:
  void StartBlock(std::string_view name, int number) {
    // Emptied rather than replaced: the texts keep their memory from block to block.
    for (std::string* value : AllValues(values_)) value->clear();
    values_.name = name;
    first_line_ = number;
    place_ = 1;
  }

  void CutShort() {
    reader_.Block(values_, first_line_, false);
    place_ = 0;
  }

  LogReader& reader_;
  StrayRun stray_;
  SummaryValues& values_;
  int first_line_ = 0;
  std::size_t place_ = 0;  // the line of the block (0 to 11) that comes next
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

void ReadLog(std::string_view text, SummaryValues& values, LogReader& reader) {
  BlockReader blocks(values, reader);
  ByteFinder<'\r', '\n'> line_ends(text);
  int number = 1;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = line_ends.Next(start);
    if (end == std::string_view::npos) {
      if (text.substr(start) == kBlockEnd) blocks.ReadLine(text.substr(start), number);
      break;
    }
    blocks.ReadLine(text.substr(start, end - start), number++);
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    start = end + (crlf ? 2 : 1);
  }
  blocks.Finish();
}

void ReadLog(std::string_view text, LogReader& reader) {
  SummaryValues values;
  ReadLog(text, values, reader);
}

}  // namespace formats::results_log
