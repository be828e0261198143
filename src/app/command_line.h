// The program's command line. The test itself is configured by its files only; the command line
// offers --help and --version, which print and end the program before any window exists (so
// they work without a display).
#pragma once

#include <QStringList>
#include <optional>
#include <ostream>
#include <string_view>

namespace app {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUsage = 2;

// The text --help prints (the man page takes it over too).
std::string_view HelpText();

// `arguments` starts with the program name. Prints the help or the version on `out`, or what is
// wrong with the command line on `err`, and gives the exit code; gives nothing when the command
// line asks for the test window.
std::optional<int> AnswerCommandLine(const QStringList& arguments, std::ostream& out,
                                     std::ostream& err);

}  // namespace app
