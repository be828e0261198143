// zorvikan-bank built without Qt names the commands it lacks, and still knows them.
#include <gtest/gtest.h>

#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

// Each command gets an argument, so the refusal is about the build and not about a missing
// argument. Nothing may reach the normal output, where a script could take it for a result.
TEST(CommandsWithoutQtTest, ACommandThatNeedsQtSaysSo) {
  for (const char* command : {"build", "check", "settings", "stats"}) {
    const CommandResult result = RunTool({command, "argument"});
    EXPECT_EQ(result.exit_code, 1) << command;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("zorvikan-bank ") + command +
                              ": not in this build of zorvikan-bank, which is made without Qt "
                              "and has the commands\ndump and results only; use a build with Qt "
                              "for " +
                              command + ".\n");
    // Help needs no Qt, so it still works and succeeds here.
    EXPECT_EQ(RunTool({command, "--help"}).exit_code, 0) << command;
  }
}

}  // namespace
}  // namespace bank_test
