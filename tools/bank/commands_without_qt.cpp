// The commands that need Qt, in a build without it: each says so and fails.
#include <string_view>

#include "bank/command_arguments.h"
#include "bank/command_line.h"

namespace bank {
namespace {

// Returns the failure code, not the usage code, because the command line itself may be right. The
// word is still in the command table, so its --help is answered before this is reached, and a
// wrong option is reported first.
int NotInThisBuild(std::string_view command, std::ostream& err) {
  err << "zorvikan-bank " << command
      << ": not in this build of zorvikan-bank, which is made without Qt and has the commands\n"
         "dump and results only; use a build with Qt for "
      << command << ".\n";
  return kExitFailure;
}

}  // namespace

int RunBuildCommand(const ParsedArguments&, std::ostream&, std::ostream& err) {
  return NotInThisBuild("build", err);
}

int RunCheckCommand(const ParsedArguments&, std::ostream&, std::ostream& err) {
  return NotInThisBuild("check", err);
}

int RunSettingsCommand(const ParsedArguments&, std::ostream&, std::ostream& err) {
  return NotInThisBuild("settings", err);
}

int RunStatsCommand(const ParsedArguments&, std::ostream&, std::ostream& err) {
  return NotInThisBuild("stats", err);
}

}  // namespace bank
