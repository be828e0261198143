// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank build: question sources in, a level 7 question bank (table and memo file) out.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bank/source_format.h"

namespace bank {

struct BuildOptions {
  std::vector<std::filesystem::path> sources;
  std::filesystem::path bank;           // the table file; the memo file goes beside it
  std::optional<SourceFormat> format;   // nullopt: by each source's extension, else its content
  std::optional<std::string> encoding;  // the sources' encoding when it is not UTF-8 (iconv name)
  // A folder where the picture files that sources name may lie besides the source's own.
  std::optional<std::filesystem::path> pictures;
  bool skip_unsupported = false;  // questions the bank cannot hold become warnings
};

// Reads every source, reports every problem with its file and line on `err`, and writes the
// bank only when there was none (or, with skip_unsupported, only questions that were skipped):
// returns 0 when written, 1 otherwise (nothing written).
int RunBuild(const BuildOptions& options, std::ostream& out, std::ostream& err);

}  // namespace bank
