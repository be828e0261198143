// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/results_log.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "bank/file_bytes.h"

namespace bank {
namespace {

namespace results_log = formats::results_log;

// Strips spaces only; tabs and other blanks stay. For "  9.5 " first is 2 and the last other
// character is at 4, so 3 characters are taken.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Rows and warnings of the blocks in the order of the log.
class RowReader : public results_log::LogReader {
 public:
  RowReader(const std::function<void(const ResultsRow&)>& on_row,
            const std::function<void(const SourceWarning&)>& on_warning)
      : on_row_(on_row), on_warning_(on_warning) {}

  // row_ is passed as the storage that ReadLog fills, and the reader itself as the receiver of
  // what it finds.
  void Read(std::string_view text) { results_log::ReadLog(text, row_, *this); }
  void Read(const results_log::LogSource& source) { results_log::ReadLog(source, row_, *this); }

  // The values are those of row_: each block is read straight into the row.
  void Block(const results_log::SummaryValues& values, int first_line, bool complete) override {
    // The warning comes before the row, and the row is still handed on with the lines it has.
    if (!complete) {
      on_warning_({first_line, "the results block of \"" + values.name +
                                   "\" that starts here is cut short; its row has only the lines "
                                   "it holds"});
    }
    row_.line = first_line;
    row_.complete = complete;
    row_.damaged = false;
    on_row_(row_);
  }

  void DamagedBlock(int first, int last, std::string_view reason) override {
    on_warning_({first, "lines " + std::to_string(first) + " to " + std::to_string(last) +
                            " are a damaged results block, not as the program writes it (" +
                            std::string(reason) + "); it counts as no test"});
    // row_ is reused from block to block, so without this the damaged row could carry values
    // already read into it.
    for (std::string* value : formats::results_log::AllValues(row_)) value->clear();
    row_.line = first;
    row_.complete = false;
    row_.damaged = true;
    on_row_(row_);
  }

  void StrayLines(int first, int last) override {
    on_warning_({first, first == last
                            ? "this line is no part of a results block; skipped"
                            : "lines " + std::to_string(first) + " to " + std::to_string(last) +
                                  " are no part of a results block; skipped"});
  }

 private:
  // Only references are held: the callbacks must outlive the reader, as they do in the two
  // functions that create one for a single call.
  const std::function<void(const ResultsRow&)>& on_row_;
  const std::function<void(const SourceWarning&)>& on_warning_;
  // One row serves the whole log. A callback gets a reference to it whose values last until the
  // next block is read, so it must copy what it wants to keep.
  ResultsRow row_;
};

// Accepts "12", "-3" and "9.5", but not "", "+5", ".5", "5." or "1e3".
bool IsPlainNumber(std::string_view text) {
  // A leading minus is allowed here because CsvText would take it for the start of a formula and
  // put an apostrophe before the number.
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
  // Digits with two points, such as "1.2.3", are no number.
  return points <= 1;
}

// from_chars ignores the locale, and the whole trimmed text must be used up: "9,5" stops at the
// comma and gives nothing.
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
  const auto read = results_log::ParseDateText(date);
  if (!read) return std::nullopt;
  char iso[32];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", read->year, read->month, read->day);
  return std::string(iso);
}

// Text that is not a plain number goes through CsvText, so an odd value in a number column still
// gets its quotes and apostrophe.
std::string CsvNumber(std::string_view text) {
  return IsPlainNumber(text) ? std::string(text) : CsvText(text);
}

}  // namespace

std::string CsvText(std::string_view text) {
  std::string cell;
  AppendCsvText(cell, text);
  return cell;
}

// The text =a,"b" starts like a formula and holds a comma and quotes, so it becomes "'=a,""b""" in
// the file.
void AppendCsvText(std::string& csv, std::string_view text) {
  const bool formula_like =
      !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
  const std::string_view apostrophe = formula_like ? "'" : "";
  // Quoted when it holds a separator, a quote or a line break, or when a reader that trims
  // blanks would lose its first or last one.
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      text.starts_with(' ') || text.ends_with(' ');
  if (!quoted) {
    csv.append(apostrophe);
    csv.append(text);
    return;
  }
  csv += '"';
  // The apostrophe goes inside the opening quote, since it must be part of the cell's content.
  csv.append(apostrophe);
  // Each round copies up to and including the next quote, doubles it and drops that part from the
  // view; what follows the last quote is appended after the loop.
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
    csv.append(text.substr(0, quote + 1));
    csv += '"';  // a quote in a quoted cell is written twice
    text.remove_prefix(quote + 1);
  }
  csv.append(text);
  csv += '"';
}

void ReadResultsLog(std::string_view text, const std::function<void(const ResultsRow&)>& on_row,
                    const std::function<void(const SourceWarning&)>& on_warning) {
  RowReader(on_row, on_warning).Read(text);
}

void ReadResultsLogFile(const std::filesystem::path& log,
                        const std::function<void(const ResultsRow&)>& on_row,
                        const std::function<void(const SourceWarning&)>& on_warning) {
  InputFile file(log);
  try {
    // The lambda holds file by reference, which is sound because Read finishes before file goes
    // out of scope.
    RowReader(on_row, on_warning).Read([&file](char* buffer, std::size_t room) {
      return file.Read(buffer, room);
    });
  } catch (const std::bad_alloc&) {
    throw SourceError(file.Name(), 0, "not enough memory to read the results log");
  }
}

// The fourteen names must keep the order of the cells in AppendResultsCsvRow. The byte order mark
// counts only as the first bytes of the output, so the header is written once, before any row.
std::string ResultsCsvHeader() {
  return "\xEF\xBB\xBF"
         "Name,Grade,Grade scale,Computer,Correct answers,Possible answers,Correct answers %,"
         "Fully correct questions,Fully correct questions %,Middle %,Time,Seconds,Date,Table\r\n";
}

void AppendResultsCsvRow(std::string& csv, const ResultsRow& row) {
  if (row.damaged) return;
  // A time or date that cannot be parsed does not drop the row: the Seconds cell stays empty, and
  // the Date cell keeps the log's own text.
  const auto seconds = results_log::ParseElapsedText(row.time);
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
  // A middle percent of 0 gives a grade of 0 on every scale, so it cannot tell them apart.
  if (!score || !middle || *middle <= 0) return {};
  // Both are written with one decimal: each may be off by half a tenth.
  constexpr double kHalfTenth = 0.05 + 1e-9;
  constexpr std::pair<int, const char*> kScales[] = {{5, "5"}, {10, "10"}, {100, "percent"}};
  std::string found;
  int fits = 0;
  for (const auto& [top, name] : kScales) {
    // The rounding of the middle percent shrinks with the scale, hence the top / 100 share. Grade
    // 7.3 with middle 73.4 gives 3.67, 7.34 and 73.4; only 7.34 lies within its tolerance of
    // 0.055, so the scale is "10".
    if (std::abs(top * *middle / 100 - *score) <= kHalfTenth * (1 + top / 100.0)) {
      found = name;
      ++fits;
    }
  }
  // Low results can fit twice: grade 0.1 with middle 1.0 gives 0.05 on the scale of 5 and 0.1 on
  // that of 10, both within tolerance, so the answer stays empty.
  if (fits == 1) return found;
  // Grade 0.0 with middle 50.0 fits none of 2.5, 5 and 50, which gives "none"; any other grade
  // that fits no scale gives an empty cell.
  if (fits == 0 && *score == 0) return "none";
  return {};
}

}  // namespace bank
