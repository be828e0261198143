/*
 * Checks that --version prints the program name and version on one line of the normal output,
 * nothing else, and succeeds.
 */
#include <gtest/gtest.h>

#include "tools/bank/bank_test_support.h"
#include "zorvikan/version.h"

namespace bank_test {
namespace {

TEST(CommandLineTest, VersionPrintsTheProgramAndItsVersion) {
  const CommandResult result = RunTool({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, std::string("zorvikan-bank ") + zorvikan::kVersion + "\n");
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace bank_test
