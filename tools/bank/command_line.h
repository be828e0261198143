// The command line of zorvikan-bank: one command word, its arguments and options.
//
// Exit codes: 0 success, 1 the command failed (bad input, a check found failing records, an
// output file could not be written), 2 the command line itself is wrong.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace bank {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// `arguments` excludes the program name.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace bank
