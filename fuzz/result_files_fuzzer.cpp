// The result files read back: the input is read as a results log (every row into the CSV) and as
// a pending results file left in a data folder.
#include <cstdint>
#include <string>
#include <string_view>

#include "bank/results_log.h"
#include "logic/result_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::string csv = bank::ResultsCsvHeader();
  bank::ReadResultsLog(
      bytes, [&csv](const bank::ResultsRow& row) { bank::AppendResultsCsvRow(csv, row); },
      [](const bank::SourceWarning&) {});

  if (const auto results = app::DecodePendingResults(bytes)) {
    // What was read writes back to bytes that read the same. Not always to the same bytes: a
    // length written with leading zeros reads as well, and is written back without them.
    if (app::DecodePendingResults(app::EncodePendingResults(*results)) != results) __builtin_trap();
  }
  return 0;
}
