// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank results: the results log as a CSV file for a spreadsheet.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

namespace bank {

// Writes the CSV to the file `csv`, or to `out` when there is none. Returns 0 when it was
// written (warnings about cut blocks included), 1 otherwise.
int RunResults(const std::filesystem::path& log, const std::optional<std::filesystem::path>& csv,
               std::ostream& out, std::ostream& err);

}  // namespace bank
