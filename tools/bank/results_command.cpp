// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/results_command.h"

#include <new>

#include "bank/output_file.h"
#include "bank/results_log.h"
#include "platform/paths.h"

namespace bank {
namespace {

// The CSV is handed on whenever this much of it is made: memory stays that of a few rows
// whatever the size of the log.
constexpr std::size_t kCsvPieceBytes = 64 * 1024;

}  // namespace

int RunResults(const std::filesystem::path& log, const std::optional<std::filesystem::path>& csv,
               std::ostream& out, std::ostream& err) {
  const std::string log_name = platform::Utf8Path(log);
  try {
    // Declared inside the try block, so an exception destroys the uncommitted output before a
    // handler runs.
    std::optional<StreamedOutput> file;
    // The log is passed as an input, so the CSV is refused when its path leads to the log itself.
    if (csv) file.emplace(*csv, std::vector<std::filesystem::path>{log});
    std::string piece = ResultsCsvHeader();
    const auto hand_on = [&] {
      if (file) {
        file->Write(piece);
      } else {
        out << piece;
      }
      piece.clear();
    };
    std::size_t rows = 0;
    ReadResultsLogFile(
        log,
        [&](const ResultsRow& row) {
          // Damaged rows add no line to the CSV, so they must not be counted in the total either.
          if (row.damaged) return;
          AppendResultsCsvRow(piece, row);
          ++rows;
          // Checked after a whole row is appended, so a piece may exceed the limit by part of a
          // row.
          if (piece.size() >= kCsvPieceBytes) hand_on();
        },
        [&](const SourceWarning& warning) {
          err << Located(log_name, warning.line, "warning: " + warning.message) << '\n';
        });
    // The remainder goes out here. For a log without rows this is the header alone, so the CSV is
    // still written.
    hand_on();
    // When the CSV itself goes to out, a closing message there would become part of it.
    if (!file) return 0;
    // Reached only after the whole log is read and every piece written; an earlier exception
    // leaves the target as it was.
    file->Commit();
    out << "wrote " << platform::Utf8Path(*csv) << ": " << rows << (rows == 1 ? " row" : " rows")
        << '\n';
    return 0;
  } catch (const SourceError& error) {
    err << Located(error.File(), error.Line(), "error: " + error.Message()) << '\n';
  } catch (const OutputError& error) {
    err << Located(error.File(), 0, "error: " + error.Message()) << '\n';
  } catch (const std::bad_alloc&) {
    err << Located(log_name, 0, "error: not enough memory to turn the results log into a CSV file")
        << '\n';
  }
  return 1;
}

}  // namespace bank
