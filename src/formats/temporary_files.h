// SPDX-License-Identifier: GPL-3.0-or-later
// The program's temporary files in a data folder, named
//   "~zorvikan-" kind "-" process id "-" serial "-" host ".tmp"
// and the first line of the pending results file among them (its layout:
// src/logic/result_journal.h). zorvikan-bank knows them too, so as never to write over one.
#pragma once

#include <string_view>

namespace formats::temporary_files {

inline constexpr std::string_view kPrefix = "~zorvikan-";
inline constexpr std::string_view kSuffix = ".tmp";
inline constexpr std::string_view kPendingResultsHeader = "zorvikan pending results\r\n";

}  // namespace formats::temporary_files
