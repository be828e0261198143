#include "bank/results_log.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace bank {
namespace {

constexpr std::string_view kBlockEnd = "---------------------------------------";  // 39 hyphens
constexpr std::size_t kBlockLines = 12;

// Lines 2 to 11 of a block: the text in front of the value.
constexpr std::array<std::string_view, kBlockLines> kLinePrefixes = {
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
constexpr std::string_view kPossibleSeparator = " from possible: ";

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string WithoutPercentSign(std::string_view text) {
  std::string value = Trimmed(text);
  if (!value.empty() && value.back() == '%') value.pop_back();
  return Trimmed(value);
}

void FillCell(ResultsRow& row, std::size_t place, std::string_view value) {
  switch (place) {
    case 1:
      row.grade = value;
      break;
    case 2:
      row.computer = value;
      break;
    case 3: {
      const std::size_t separator = value.find(kPossibleSeparator);
      row.correct_boxes = Trimmed(value.substr(0, separator));
      if (separator != std::string_view::npos) {
        row.possible_boxes = Trimmed(value.substr(separator + kPossibleSeparator.size()));
      }
      break;
    }
    case 4:
      row.box_percent = WithoutPercentSign(value);
      break;
    case 5:
      row.fully_correct = Trimmed(value);
      break;
    case 6:
      row.full_percent = WithoutPercentSign(value);
      break;
    case 7:
      row.middle_percent = WithoutPercentSign(value);
      break;
    case 8:
      row.time = value;
      break;
    case 9:
      row.date = value;
      break;
    case 10:
      row.table = value;
      break;
  }
}

// Lines that belong to no block (stray lines, blank ones) are skipped with one warning per run
// of them, so that a log of a million blank lines costs one warning and no row.
class StrayLines {
 public:
  explicit StrayLines(const std::function<void(const SourceWarning&)>& on_warning)
      : on_warning_(on_warning) {}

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
    on_warning_({first_, first_ == last_
                             ? "this line is no part of a results block; skipped"
                             : "lines " + std::to_string(first_) + " to " + std::to_string(last_) +
                                   " are no part of a results block; skipped"});
    first_ = last_ = 0;
  }

 private:
  const std::function<void(const SourceWarning&)>& on_warning_;
  int first_ = 0;
  int last_ = 0;
};

class ResultsLogReader {
 public:
  ResultsLogReader(const std::function<void(const ResultsRow&)>& on_row,
                   const std::function<void(const SourceWarning&)>& on_warning)
      : on_row_(on_row), on_warning_(on_warning), stray_(on_warning) {}

  void ReadLine(std::string_view line, int number) {
    if (place_ == 0) return StartBlock(line, number);
    if (place_ == 1 && !line.starts_with(kLinePrefixes[1])) {
      // A name line with no grade after it starts no block.
      stray_.Note(row_.line);
      place_ = 0;
      if (line == kBlockEnd) return stray_.Note(number);
      return StartBlock(line, number);
    }
    if (place_ == 1) stray_.Flush();
    if (place_ == kBlockLines - 1) {
      if (line == kBlockEnd) {
        row_.complete = true;
        on_row_(row_);
        place_ = 0;
        return;
      }
      CutShort();
      return StartBlock(line, number);
    }
    if (line == kBlockEnd) return CutShort();
    if (!line.starts_with(kLinePrefixes[place_])) {
      // The line belongs to no place here: a block was cut short and the next one starts.
      CutShort();
      return StartBlock(line, number);
    }
    FillCell(row_, place_, line.substr(kLinePrefixes[place_].size()));
    ++place_;
  }

  void Finish() {
    if (place_ == 1) stray_.Note(row_.line);
    if (place_ > 1) CutShort();
    stray_.Flush();
  }

 private:
  void StartBlock(std::string_view name, int number) {
    row_ = ResultsRow{};
    row_.line = number;
    row_.name = name;
    place_ = 1;
  }

  void CutShort() {
    on_warning_({row_.line, "the results block of \"" + row_.name +
                                "\" that starts here is cut short; its row has only the lines "
                                "it holds"});
    on_row_(row_);
    place_ = 0;
  }

  const std::function<void(const ResultsRow&)>& on_row_;
  const std::function<void(const SourceWarning&)>& on_warning_;
  StrayLines stray_;
  ResultsRow row_;
  std::size_t place_ = 0;  // the line of the block (0 to 11) that comes next
};

bool IsPlainNumber(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  int points = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return points <= 1;
}

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> DecimalNumber(std::string_view text) {
  const std::string number = Trimmed(text);
  double value = 0;
  const char* last = number.data() + number.size();
  const auto [end, error] = std::from_chars(number.data(), last, value);
  if (number.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

// "14 december 2024 saturday" -> "2024-12-14".
std::optional<std::string> IsoDate(std::string_view date) {
  const std::size_t first_blank = date.find(' ');
  const std::size_t second_blank = date.find(' ', first_blank + 1);
  if (first_blank == std::string_view::npos || second_blank == std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t third_blank = date.find(' ', second_blank + 1);
  const auto day = WholeNumber(date.substr(0, first_blank));
  const std::string_view month_name = date.substr(first_blank + 1, second_blank - first_blank - 1);
  const auto year = WholeNumber(date.substr(second_blank + 1, third_blank - second_blank - 1));
  int month = 0;
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    if (kMonthNames[i] == month_name) month = static_cast<int>(i) + 1;
  }
  if (!day || !year || month == 0 || *day < 1 || *day > 31 || *year < 0 || *year > 9999) {
    return std::nullopt;
  }
  char iso[32];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", *year, month, *day);
  return std::string(iso);
}

// "1ч : 2м : 5с" -> 3725.
std::optional<long long> ElapsedSeconds(std::string_view time) {
  const std::size_t hours_end = time.find(kHourUnit);
  if (hours_end == std::string_view::npos) return std::nullopt;
  const std::size_t minutes_start = hours_end + kHourUnit.size();
  const std::size_t minutes_end = time.find(kMinuteUnit, minutes_start);
  if (minutes_end == std::string_view::npos || !time.ends_with(kSecondUnit)) return std::nullopt;
  const std::size_t seconds_start = minutes_end + kMinuteUnit.size();
  const auto hours = WholeNumber(time.substr(0, hours_end));
  const auto minutes = WholeNumber(time.substr(minutes_start, minutes_end - minutes_start));
  const auto seconds =
      WholeNumber(time.substr(seconds_start, time.size() - kSecondUnit.size() - seconds_start));
  if (!hours || !minutes || !seconds) return std::nullopt;
  return 3600LL * *hours + 60LL * *minutes + *seconds;
}

// Where the first line of `text` ends: at its first CR or LF (npos: the text holds no line end).
// Searched for one byte at a time, each by memchr: find_first_of looks up every byte of the text
// in the pair.
std::size_t LineEnd(std::string_view text) {
  const std::size_t feed = text.find('\n');
  const std::size_t carriage_return = text.substr(0, feed).find('\r');
  return carriage_return != std::string_view::npos ? carriage_return : feed;
}

std::string CsvNumber(std::string_view text) {
  return IsPlainNumber(text) ? std::string(text) : CsvText(text);
}

}  // namespace

std::string CsvText(std::string_view text) {
  std::string cell(text);
  if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos) {
    // A character, not a literal: GCC 12 at -O3 takes inserting a literal for an overlapping copy.
    cell.insert(cell.begin(), '\'');
  }
  if (cell.find_first_of(",\"\r\n") == std::string::npos && cell == Trimmed(cell)) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void ReadResultsLog(std::string_view text, const std::function<void(const ResultsRow&)>& on_row,
                    const std::function<void(const SourceWarning&)>& on_warning) {
  ResultsLogReader reader(on_row, on_warning);
  int number = 1;
  while (!text.empty()) {
    const std::size_t end = LineEnd(text);
    if (end == std::string_view::npos) {
      // The program ends every line it writes; a last line without its end was cut off while
      // being written, and only the block end line is whole without one.
      if (text == kBlockEnd) reader.ReadLine(text, number);
      break;
    }
    reader.ReadLine(text.substr(0, end), number++);
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  reader.Finish();
}

std::vector<ResultsRow> ReadResultsLog(std::string_view text,
                                       std::vector<SourceWarning>& warnings) {
  std::vector<ResultsRow> rows;
  ReadResultsLog(
      text, [&rows](const ResultsRow& row) { rows.push_back(row); },
      [&warnings](const SourceWarning& warning) { warnings.push_back(warning); });
  return rows;
}

std::string ResultsCsvHeader() {
  return "\xEF\xBB\xBF"
         "Name,Grade,Grade scale,Computer,Correct answers,Possible answers,Correct answers %,"
         "Fully correct questions,Fully correct questions %,Middle %,Time,Seconds,Date,Table\r\n";
}

void AppendResultsCsvRow(std::string& csv, const ResultsRow& row) {
  const auto seconds = ElapsedSeconds(row.time);
  const auto date = IsoDate(row.date);
  const std::string cells[] = {
      CsvText(row.name),
      CsvNumber(row.grade),
      GradeScaleOf(row.grade, row.middle_percent),
      CsvText(row.computer),
      CsvNumber(row.correct_boxes),
      CsvNumber(row.possible_boxes),
      CsvNumber(row.box_percent),
      CsvNumber(row.fully_correct),
      CsvNumber(row.full_percent),
      CsvNumber(row.middle_percent),
      CsvText(row.time),
      seconds ? std::to_string(*seconds) : std::string(),
      date ? *date : CsvText(row.date),
      CsvText(row.table),
  };
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    if (i > 0) csv += ',';
    csv += cells[i];
  }
  csv += "\r\n";
}

std::string GradeScaleOf(std::string_view grade, std::string_view middle_percent) {
  const auto score = DecimalNumber(grade);
  const auto middle = DecimalNumber(middle_percent);
  if (!score || !middle || *middle <= 0) return {};
  // Both are written with one decimal: each may be off by half a tenth.
  constexpr double kHalfTenth = 0.05 + 1e-9;
  constexpr std::pair<int, const char*> kScales[] = {{5, "5"}, {10, "10"}, {100, "percent"}};
  std::string found;
  int fits = 0;
  for (const auto& [top, name] : kScales) {
    if (std::abs(top * *middle / 100 - *score) <= kHalfTenth * (1 + top / 100.0)) {
      found = name;
      ++fits;
    }
  }
  if (fits == 1) return found;
  if (fits == 0 && *score == 0) return "none";
  return {};
}

std::string ResultsCsv(const std::vector<ResultsRow>& rows) {
  std::string csv = ResultsCsvHeader();
  for (const ResultsRow& row : rows) AppendResultsCsvRow(csv, row);
  return csv;
}

}  // namespace bank
