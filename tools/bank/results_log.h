// SPDX-License-Identifier: GPL-3.0-or-later
// The results log "zresults.txt" that the program appends to after every test, read back into
// one row per test for a spreadsheet. Its blocks are laid out in formats/results_log_block.h.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bank/question.h"
#include "formats/results_log_block.h"

namespace bank {

struct ResultsRow : formats::results_log::SummaryValues {
  int line = 0;           // where the block starts
  bool complete = false;  // false: the block was cut short; the missing cells are empty
  // Not as the program writes it: no test, and no row of the CSV; its values are empty.
  bool damaged = false;
};

// Reads every block, handing each row to `on_row` as soon as it is read, so that memory stays
// that of one row whatever the log holds. A block cut short (at the end of the file, or where a
// line does not fit its place, which then starts the next block) becomes a row with what it has and
// a warning. A damaged block (formats/results_log_block.h) gives a warning and a row marked
// damaged, which is no test. Lines that start no block (a name line without its grade line, blank
// lines) give no row and one warning per run of them.
void ReadResultsLog(std::string_view text, const std::function<void(const ResultsRow&)>& on_row,
                    const std::function<void(const SourceWarning&)>& on_warning);
// The same from the file `log`, read a piece at a time. Throws SourceError naming the file when
// it cannot be read, or when memory runs out (a row of the CSV that `on_row` builds included).
void ReadResultsLogFile(const std::filesystem::path& log,
                        const std::function<void(const ResultsRow&)>& on_row,
                        const std::function<void(const SourceWarning&)>& on_warning);

// The rows as CSV (RFC 4180, UTF-8 with a byte order mark so that spreadsheets take it as
// UTF-8, CR LF line ends), a row at a time: the header row, then one line per row appended to
// `csv` (none for a damaged row). The grade scale follows the grade. Counts and percentages are
// plain numbers; the date is written YYYY-MM-DD and the time also as a number of seconds. A text
// cell that a spreadsheet would take for a formula (starting with = + - @ or a tab) gets a
// leading apostrophe.
std::string ResultsCsvHeader();
void AppendResultsCsvRow(std::string& csv, const ResultsRow& row);

// One CSV text cell with those cautions: the apostrophe before a formula character, quotes
// where the cell needs them. The Append form adds the cell to `csv`.
std::string CsvText(std::string_view text);
void AppendCsvText(std::string& csv, std::string_view text);

// The grade scale a block was graded on, which the log does not write: the grade is the middle
// percent of the top of the scale, so "5", "10" or "percent" is the one scale whose top gives
// the grade (within the rounding of both to one decimal). "none" for a grade of 0.0 that no
// scale gives (a settings file that selects no scale), empty when the block cannot tell (a
// middle percent of 0, or several scales that fit).
std::string GradeScaleOf(std::string_view grade, std::string_view middle_percent);

}  // namespace bank
