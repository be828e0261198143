// zorvikan-bank results: the results log as a CSV file for a spreadsheet.
#pragma once

#include <filesystem>
#include <ostream>

namespace bank {

// Returns 0 when the CSV file was written (warnings about cut blocks included), 1 otherwise.
int RunResults(const std::filesystem::path& log, const std::filesystem::path& csv,
               std::ostream& out, std::ostream& err);

}  // namespace bank
