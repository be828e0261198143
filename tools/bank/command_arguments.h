// What command_line.cpp hands to the commands that it does not run itself: the parsed command
// line, and the commands that need Qt (pictures decoded, the program's settings checked), which
// commands_with_qt.cpp defines.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bank {

// The options and positional arguments of one command.
struct ParsedArguments {
  std::vector<std::string> positional;
  std::optional<std::string> output;
  std::optional<std::string> format;
  std::optional<std::string> csv, bank, from, to;
  std::optional<std::string> encoding;
  std::optional<std::string> pictures;
  bool skip_unsupported = false;
  bool help = false;
  std::map<std::string, std::string, std::less<>> named;  // switches hold an empty value
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The commands that need Qt.
int RunBuildCommand(const ParsedArguments& parsed, std::ostream& out, std::ostream& err);
int RunCheckCommand(const ParsedArguments& parsed, std::ostream& out, std::ostream& err);
int RunSettingsCommand(const ParsedArguments& parsed, std::ostream& out, std::ostream& err);
int RunStatsCommand(const ParsedArguments& parsed, std::ostream& out, std::ostream& err);

}  // namespace bank
