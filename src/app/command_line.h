// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line. The test itself is configured by its files only; the command line
// offers --help and --version, which print and end the program before any window exists (so
// they work without a display), and --preview DATA_FOLDER, which opens the window on that
// folder's test as a preview that records nothing.
#pragma once

#include <QStringList>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace app {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUsage = 2;

// The text --help prints (the man page takes it over too).
std::string_view HelpText();

// What the command line asks of the window.
struct WindowRequest {
  std::string preview_folder;  // --preview: the data folder as given; "" for a test
};

// `arguments` starts with the program name. Prints the help or the version on `out`, or what is
// wrong with the command line on `err`, and gives the exit code; gives nothing when the command
// line asks for the window, which `request` (when given) then describes.
std::optional<int> AnswerCommandLine(const QStringList& arguments, std::ostream& out,
                                     std::ostream& err, WindowRequest* request = nullptr);

}  // namespace app
