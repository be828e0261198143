// The program's command line: --help and --version answer and end the program, anything else
// but an empty command line is refused, and no arguments open the test window.
#include <gtest/gtest.h>

#include <sstream>

#include "app/command_line.h"
#include "zorvikan/version.h"

namespace app {
namespace {

// No exit_code means that the program goes on to open the window. An empty out_starts_with matches
// any output, while err is compared in full.
struct CommandLineCase {
  const char* name;
  QStringList arguments;  // after the program name
  std::optional<int> exit_code;
  std::string out_starts_with;
  std::string err;
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, AnswersOrOpensTheWindow) {
  const CommandLineCase& given = GetParam();
  std::ostringstream out;
  std::ostringstream err;
  // The program name goes first, as in argv; the expected error texts start with plain zorvikan
  // and not with this path.
  const std::optional<int> exit_code =
      AnswerCommandLine(QStringList{"/usr/bin/zorvikan"} + given.arguments, out, err);
  EXPECT_EQ(exit_code, given.exit_code);
  EXPECT_TRUE(out.str().starts_with(given.out_starts_with)) << out.str();
  EXPECT_EQ(err.str(), given.err);
}

// Ends in a line feed, so that a version with further characters after it does not match.
const std::string kVersionLine = std::string("zorvikan ") + zorvikan::kVersion + "\n";

// The last argument names each test after its case, so a case name must be unique and made only of
// letters, digits or underscores. The misspelt option comes back without its dashes in the
// expected error text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(
        CommandLineCase{"NoArgumentsOpenTheWindow", {}, std::nullopt, "", ""},
        CommandLineCase{
            "Help", {"--help"}, kExitSuccess, "Usage: zorvikan [--help | --version]\n", ""},
        CommandLineCase{
            "ShortHelp", {"-h"}, kExitSuccess, "Usage: zorvikan [--help | --version]\n", ""},
        CommandLineCase{"Version", {"--version"}, kExitSuccess, kVersionLine, ""},
        CommandLineCase{"UnknownOption",
                        {"--verison"},
                        kExitUsage,
                        "",
                        "zorvikan: Unknown option 'verison'.\nTry 'zorvikan --help'.\n"},
        CommandLineCase{"Argument",
                        {"exam.dbf"},
                        kExitUsage,
                        "",
                        "zorvikan: unexpected argument exam.dbf: the test is set up by "
                        "zorvikpath.txt and zsettings.txt\nTry 'zorvikan --help'.\n"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace
}  // namespace app
