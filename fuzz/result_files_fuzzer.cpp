// SPDX-License-Identifier: GPL-3.0-or-later
// The result files read back: the input is read as a results log (every row into the CSV), also
// a few bytes at a time as from a file, and as a pending results file left in a data folder.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "bank/results_log.h"
#include "formats/results_log_block.h"
#include "logic/result_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::string csv = bank::ResultsCsvHeader();
  bank::ReadResultsLog(
      bytes, [&csv](const bank::ResultsRow& row) { bank::AppendResultsCsvRow(csv, row); },
      [](const bank::SourceWarning&) {});

  // Pieces of 1 to 8 bytes, the sizes taken from the bytes themselves.
  struct Rows : formats::results_log::LogReader {
    void Block(const formats::results_log::SummaryValues&, int, bool) override {}
    void DamagedBlock(int, int, std::string_view) override {}
    void StrayLines(int, int) override {}
  } rows;
  formats::results_log::SummaryValues values;
  std::string_view rest = bytes;
  formats::results_log::ReadLog(
      [&rest](char* buffer, std::size_t room) {
        const std::size_t piece =
            std::min({room, rest.size(),
                      rest.empty() ? std::size_t{0} : 1 + (rest.front() & std::size_t{7})});
        rest.copy(buffer, piece);
        rest.remove_prefix(piece);
        return piece;
      },
      values, rows);

  if (const auto results = app::DecodePendingResults(bytes)) {
    // What was read writes back to bytes that read the same. Not always to the same bytes: a
    // length written with leading zeros reads as well, and is written back without them.
    if (app::DecodePendingResults(app::EncodePendingResults(*results)) != results) __builtin_trap();
  }
  return 0;
}
