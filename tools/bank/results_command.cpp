#include "bank/results_command.h"

#include "bank/file_bytes.h"
#include "bank/output_file.h"
#include "bank/results_log.h"

namespace bank {

int RunResults(const std::filesystem::path& log, const std::optional<std::filesystem::path>& csv,
               std::ostream& out, std::ostream& err) {
  const std::string log_name = log.string();
  try {
    std::vector<SourceWarning> warnings;
    const std::vector<ResultsRow> rows = ReadResultsLog(ReadFileBytes(log), warnings);
    for (const SourceWarning& warning : warnings) {
      err << Located(log_name, warning.line, "warning: " + warning.message) << '\n';
    }
    if (!csv) {
      out << ResultsCsv(rows);
      return 0;
    }
    WriteOutputFiles({{*csv, ResultsCsv(rows)}});
    out << "wrote " << csv->string() << ": " << rows.size() << (rows.size() == 1 ? " row" : " rows")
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
