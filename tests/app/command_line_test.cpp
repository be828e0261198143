// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: --help and --version answer and end the program, anything else
// but an empty command line is refused, and no arguments open the test window.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "zorvikan/version.h"

namespace app {
namespace {

// Feeds argument lists to AnswerCommandLine and compares its exit code and what it writes to two
// string streams, so no process starts and no window opens. Each table row runs through one
// parameterized test body. A separate test covers the optional request argument, through which the
// preview folder is handed back, since the table calls leave it out.
struct CommandLineCase {
  const char* name;
  QStringList arguments;  // after the program name
  // Empty means the program has nothing to answer and goes on to open the window; a value ends it
  // with that code.
  std::optional<int> exit_code;
  // Compared as a prefix only, so the help rows pin just the usage line. An empty prefix matches
  // any output, so rows that leave it empty do not check the output stream.
  std::string out_starts_with;
  std::string err;
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, AnswersOrOpensTheWindow) {
  const CommandLineCase& given = GetParam();
  std::ostringstream out;
  std::ostringstream err;
  const std::optional<int> exit_code =
      AnswerCommandLine(QStringList{"/usr/bin/zorvikan"} + given.arguments, out, err);
  EXPECT_EQ(exit_code, given.exit_code);
  EXPECT_TRUE(out.str().starts_with(given.out_starts_with)) << out.str();
  // Compared whole, unlike the output: an extra or missing character fails, and an empty value
  // demands silence on the error stream.
  EXPECT_EQ(err.str(), given.err);
}

const std::string kVersionLine = std::string("zorvikan ") + zorvikan::kVersion + "\n";

// The lambda makes each row's name the suffix of its test name, so names must be unique and hold
// no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(
        CommandLineCase{"NoArgumentsOpenTheWindow", {}, std::nullopt, "", ""},
        CommandLineCase{"Help",
                        {"--help"},
                        kExitSuccess,
                        "Usage: zorvikan [--help | --version | --preview DATA_FOLDER]\n",
                        ""},
        CommandLineCase{"ShortHelp",
                        {"-h"},
                        kExitSuccess,
                        "Usage: zorvikan [--help | --version | --preview DATA_FOLDER]\n",
                        ""},
        CommandLineCase{"Version", {"--version"}, kExitSuccess, kVersionLine, ""},
        CommandLineCase{"UnknownOption",
                        {"--verison"},
                        kExitUsage,
                        "",
                        "zorvikan: Unknown option 'verison'.\nTry 'zorvikan --help'.\n"},
        CommandLineCase{"PreviewOpensTheWindow", {"--preview", "/srv/exam"}, std::nullopt, "", ""},
        CommandLineCase{"PreviewWithoutItsFolder",
                        {"--preview"},
                        kExitUsage,
                        "",
                        "zorvikan: Missing value after '--preview'.\nTry 'zorvikan --help'.\n"},
        CommandLineCase{"PreviewOfTwoFolders",
                        {"--preview", "a", "--preview", "b"},
                        kExitUsage,
                        "",
                        "zorvikan: --preview takes one data folder\nTry 'zorvikan --help'.\n"},
        CommandLineCase{"Argument",
                        {"exam.dbf"},
                        kExitUsage,
                        "",
                        "zorvikan: unexpected argument exam.dbf: the test is set up by "
                        "zorvikpath.txt and zsettings.txt\nTry 'zorvikan --help'.\n"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

// Uses the form with an equals sign, where the table uses two separate arguments. The space and
// the non-ASCII letter must reach the request unchanged.
TEST(CommandLine, PreviewNamesTheDataFolderForTheWindow) {
  std::ostringstream out;
  std::ostringstream err;
  WindowRequest request;
  EXPECT_EQ(AnswerCommandLine({"zorvikan", "--preview=/srv/exam ä"}, out, err, &request),
            std::nullopt);
  EXPECT_EQ(request.preview_folder, "/srv/exam \u00e4");
  // A fresh request, so the folder stored by the first call cannot show up in this check.
  WindowRequest test;
  EXPECT_EQ(AnswerCommandLine({"zorvikan"}, out, err, &test), std::nullopt);
  EXPECT_EQ(test.preview_folder, "");
}

}  // namespace
}  // namespace app
