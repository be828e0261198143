// SPDX-License-Identifier: GPL-3.0-or-later
// What command_line.cpp hands to the commands that it does not run itself: the parsed command
// line, and the commands that need Qt (pictures decoded, the program's settings checked), which
// commands_with_qt.cpp defines.
#pragma once

#include <ostream>

#include "bank/command_options.h"

namespace bank {

// The commands that need Qt.
int RunBuildCommand(const ParsedOptions& parsed, std::ostream& out, std::ostream& err);
int RunCheckCommand(const ParsedOptions& parsed, std::ostream& out, std::ostream& err);
int RunSettingsCommand(const ParsedOptions& parsed, std::ostream& out, std::ostream& err);
int RunSampleCommand(const ParsedOptions& parsed, std::ostream& out, std::ostream& err);
int RunStatsCommand(const ParsedOptions& parsed, std::ostream& out, std::ostream& err);

}  // namespace bank
