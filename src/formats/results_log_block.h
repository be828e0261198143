// SPDX-License-Identifier: GPL-3.0-or-later
// The summary that the program writes after every test: appended as a block to the results log
// "zresults.txt" in the data folder, and at the head of the candidate's report. Twelve lines,
// each ending with CR LF, UTF-8 without a byte order mark:
//   1  candidate name
//   2  "Grade: " grade                                   (one decimal: "3.1")
//   3  "Computer: " workstation label
//   4  "//Number of correct answers: " M " from possible: " P        (P = 4 x questions)
//   5  "//Percent of correct answers: " percent "%"     (one decimal, at least 4 wide: " 5.0")
//   6  log: "//Number of totally answered questions: " F
//      report: "//Number of total correct answers: " F
//   7  log: "//Percent of totally answered questions: " percent "%"
//      report: "//Percent of number of total correct answers: " percent "%"
//   8  "//Middle percent: " percent "%"
//   9  "for time: " H "ч : " M "м : " S "с"          (Cyrillic unit letters)
//   10 "on date: " day month-name year day-name          ("14 december 2024 saturday")
//   11 log: "name of the file: " table;  report: "name of file: " table
//   12 log: 39 hyphens;  report: a single blank
// A value is written on its line as it stands, but for its control characters (formats/text.h):
// each is written as a blank, so that a block is always these twelve lines.
// The log holds one block per test, appended; a block cut short by a failed write may end it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace formats::results_log {

inline constexpr std::string_view kFileName = "zresults.txt";
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::size_t kSummaryLines = 12;
inline constexpr std::string_view kBlockEnd = "---------------------------------------";
// A candidate report written on a workstation with accommodations ends with one more line,
// after the entry of its last question: this prefix, then what the workstation gave.
inline constexpr std::string_view kAccommodationsPrefix = "Accommodations: ";

// The calendar words of the date line, also used in the names of the report files.
inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};
inline constexpr std::array<std::string_view, 7> kDayNames = {
    "sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
// The units of the time line, each but the last followed by " : ".
inline constexpr std::string_view kHourUnit = "\xD1\x87 : ";    // ч
inline constexpr std::string_view kMinuteUnit = "\xD0\xBC : ";  // м
inline constexpr std::string_view kSecondUnit = "\xD1\x81";     // с

// Where a summary stands: the two differ in the wording of lines 6, 7 and 11 and in line 12.
enum class Summary { kLogBlock, kReport };

// The text in front of the value of line `place` (0 to 11) of a summary; for line 12, which
// holds no value, the whole line.
std::string_view LinePrefix(Summary summary, std::size_t place);
// Between the two counts of line 4.
inline constexpr std::string_view kPossibleSeparator = " from possible: ";

// The values of a summary's lines as texts. Written as they stand; read back without the
// blanks around the numbers and without the percent signs.
struct SummaryValues {
  std::string name, grade, computer;
  std::string correct_boxes, possible_boxes, box_percent;
  std::string fully_correct, full_percent, middle_percent;
  std::string time, date, table;
};

// Every value of a summary, in the order of its lines.
std::array<std::string*, kSummaryLines> AllValues(SummaryValues& values);
std::array<const std::string*, kSummaryLines> AllValues(const SummaryValues& values);

// The twelve lines of a summary, line ends included; a control character of a value is written
// as a blank.
std::string SummaryText(const SummaryValues& values, Summary summary);

// Sets the value of line `place` (1 to 10) from what follows the line's prefix. Line 4 without
// its separator gives the first count only.
// REQUIRES: `value` does not lie in `values`.
void SetLineValue(SummaryValues& values, std::size_t place, std::string_view value);

// A date as the program writes it. A month or day of the week out of range is written as its
// number (a clock never gives one).
struct CalendarDay {
  std::int32_t year = 0;
  std::int32_t month = 0;        // 1..12
  std::int32_t day = 0;          // 1..31
  std::int32_t day_of_week = 0;  // 0 = Sunday .. 6 = Saturday
};
std::string MonthName(std::int32_t month);
std::string DayName(std::int32_t day_of_week);
// "14 december 2024 saturday".
std::string DateText(const CalendarDay& date);

// "0ч : 2м : 5с": the three pieces as the countdown splits a number of seconds.
std::string ElapsedText(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);

// The date of a date line: day 1..31, a month name, year 0..9999; the day name is not checked.
struct ReadDate {
  int year = 0;
  int month = 0;
  int day = 0;
};
std::optional<ReadDate> ParseDateText(std::string_view text);
// The seconds of a time line: "1ч : 2м : 5с" gives 3725.
std::optional<std::int64_t> ParseElapsedText(std::string_view text);

// Whether a file name is one the program gives a report: year-month-day-weekday-name-label.txt
// with the month and the weekday spelled in full ("2024-december-14-saturday-Ana-PC7.txt",
// also "...-2.txt" for a later report of the same name).
bool IsReportFileName(std::string_view name);

// What reading a results log finds, in the order of the log.
class LogReader {
 public:
  virtual ~LogReader() = default;
  // A block starting at line `first_line`; `complete` is false when it was cut short (at the end
  // of the log, or where a line does not fit its place, which then starts the next block), and
  // then the values of the missing lines are empty.
  virtual void Block(const SummaryValues& values, int first_line, bool complete) = 0;
  // Lines `first` to `last` that have the shape of a block, or of its start, but not the
  // program's writing (`reason` says what): a name holding a control character, which the
  // program writes as a blank (an older one wrote it as typed, and with line breaks a candidate
  // could paste a block of their own into the name), a line longer than kMaxLineBytes, a line 4
  // without its separator. Their values are not handed on: such a block counts as no test.
  virtual void DamagedBlock(int first, int last, std::string_view reason) = 0;
  // Lines `first` to `last` that start no block (a name line without its grade line, blank
  // lines): one call per run of them.
  virtual void StrayLines(int first, int last) = 0;
};

// The longest line that a block may hold: a name of 10,000 characters fits several times over.
// A longer line is not kept in memory; its block is damaged.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

// Where the bytes of a log come from, a piece at a time: writes up to `room` bytes at `buffer` and
// returns how many; 0 at the end of the log. What it throws passes out of ReadLog.
using LogSource = std::function<std::size_t(char* buffer, std::size_t room)>;

// Reads every block of a log, one at a time, in memory of one block and a buffer of about two
// lines whatever the size of the log. The program ends every line with CR LF: in a log whose
// first line ends so, a line ends there only, and a lone LF or CR belongs to the line (to a name
// typed with one, whose block is then damaged). A log whose first line ends with LF or CR alone
// was converted by an editor: its lines end at CR LF, LF or CR. A UTF-8 byte order mark in front
// (an editor's too) is skipped. A last line without its end was cut off while being written and
// counts only when it is a whole block end, or when only the LF of its CR LF is missing.
// Each block is read into `values` (emptied first, its texts' memory kept), which are those
// handed to reader.Block: a reader that hands on the values in a row of its own reads them
// straight into the row.
void ReadLog(const LogSource& source, SummaryValues& values, LogReader& reader);
// The same over a log in memory.
void ReadLog(std::string_view text, SummaryValues& values, LogReader& reader);
void ReadLog(std::string_view text, LogReader& reader);

}  // namespace formats::results_log
