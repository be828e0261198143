// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank stats: the statistics page of a data folder's tests.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "bank/stats_folder.h"

namespace bank {

struct StatsOptions {
  std::filesystem::path folder;
  std::filesystem::path page = "stats.html";
  std::optional<std::filesystem::path> csv;
  FolderSelection selection;
};

// Writes the page (and the CSV table) with a line on `out` naming them and the warnings on
// `err`. Returns 1, writing nothing, when the folder cannot be read or holds no test chosen.
int RunStats(const StatsOptions& options, std::ostream& out, std::ostream& err);

}  // namespace bank
