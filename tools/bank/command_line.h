// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of zorvikan-bank: one command word, its arguments and options.
//
// Exit codes: 0 success, 1 the command failed (bad input, a check found failing records, an
// output file could not be written), 2 the command line itself is wrong.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace bank {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The help of zorvikan-bank, and of each command by its name (for the man page).
std::string MainHelp();
std::vector<std::pair<std::string, std::string>> CommandHelps();

// `arguments` excludes the program name.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The program: its arguments as UTF-8, standard output and error taking bytes as they are, the
// command run and an error it did not expect reported. Returns the exit code.
int RunProgram(int argc, char** argv);

}  // namespace bank
