#include "bank/results_command.h"

#include "bank/file_bytes.h"
#include "bank/output_file.h"
#include "bank/results_log.h"
#include "platform/paths.h"

namespace bank {

int RunResults(const std::filesystem::path& log, const std::optional<std::filesystem::path>& csv,
               std::ostream& out, std::ostream& err) {
  const std::string log_name = platform::Utf8Path(log);
  try {
    if (csv) RefuseProtectedOutput(*csv, {log});
    // Rows go straight into the CSV text: memory follows the log's size, not its line count.
    std::string csv_text = ResultsCsvHeader();
    std::size_t rows = 0;
    ReadResultsLog(
        ReadFileBytes(log),
        [&](const ResultsRow& row) {
          AppendResultsCsvRow(csv_text, row);
          ++rows;
        },
        [&](const SourceWarning& warning) {
          err << Located(log_name, warning.line, "warning: " + warning.message) << '\n';
        });
    if (!csv) {
      out << csv_text;
      return 0;
    }
    WriteOutputFiles({{*csv, csv_text}}, {log});
    out << "wrote " << platform::Utf8Path(*csv) << ": " << rows << (rows == 1 ? " row" : " rows")
        << '\n';
    return 0;
  } catch (const SourceError& error) {
    err << Located(error.File(), error.Line(), "error: " + error.Message()) << '\n';
  } catch (const OutputError& error) {
    err << Located(error.File(), 0, "error: " + error.Message()) << '\n';
  }
  return 1;
}

}  // namespace bank
