// zorvikan-bank build: question sources in, a level 7 question bank (table and memo file) out.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "bank/source_format.h"

namespace bank {

struct BuildOptions {
  std::vector<std::filesystem::path> sources;
  std::filesystem::path bank;          // the table file; the memo file goes beside it
  std::optional<SourceFormat> format;  // nullopt: by each source's extension
  bool skip_unsupported = false;       // questions the bank cannot hold become warnings
};

// Reads every source, reports every problem with its file and line on `err`, and writes the
// bank only when there was none: returns 0 when written, 1 otherwise (nothing written).
int RunBuild(const BuildOptions& options, std::ostream& out, std::ostream& err);

}  // namespace bank
