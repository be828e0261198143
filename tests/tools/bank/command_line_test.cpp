// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "bank/command_options.h"
#include "tools/bank/bank_test_support.h"
#include "zorvikan/version.h"

namespace bank_test {
namespace {

using bank::InUsage;
using bank::Option;

// The version is taken from the program's own constant, so a new release does not break the test.
TEST(CommandLineTest, VersionPrintsTheProgramAndItsVersion) {
  const CommandResult result = RunTool({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, std::string("zorvikan-bank ") + zorvikan::kVersion + "\n");
  EXPECT_EQ(result.err, "");
}

// Standard output on a full disk: every write fails.
class FullDisk : public std::streambuf {
  // No buffer is ever set up, so each character written ends up here. Returning eof makes the
  // stream set its bad bit, which is how the command line can notice the loss.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(CommandLineTest, OutputThatCannotBeWrittenIsAFailure) {
  FullDisk full;
  std::ostream out(&full);
  std::ostringstream err;
  // Called directly, not through RunTool, because the test has to supply its own output stream.
  // The options are complete, so the lost output is what makes the run fail, and the error stream
  // still works to say so.
  EXPECT_EQ(bank::RunCommandLine({"settings", "--bank", "b.dbf", "--questions", "3"}, out, err),
            bank::kExitFailure);
  EXPECT_EQ(err.str(), "zorvikan-bank: error: the output could not be written (standard output)\n");
}

// One entry for each way an option shows in the usage, including one that leaves the last member
// at its default. An empty value name makes a plain switch, and 0 means there is no short letter.
constexpr Option kOptions[] = {
    {"--output", 'o', "FILE", "the file to write", InUsage::kRequired},
    {"--minutes", 0, "N", "the time limit\nin minutes", InUsage::kGrouped},
    {"--timer", 0, "", "a time limit applies", InUsage::kGrouped},
    {"--a-rather-long-option-name", 0, "VALUE", "takes its own room"},
    {"--check", 0, "FILE", "read FILE", InUsage::kAlone},
};

TEST(CommandOptionsTest, ParsesTheOptionsOfTheTableAndNoOther) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;  // empty: parsed
    std::vector<std::string> positional = {};
    std::string output = "";  // the value of --output, if given
    bool timer = false;
    bool help = false;
  };
  // "--output=x=y" is cut at the first "=", so the value may hold more of them. A single "-" is an
  // ordinary argument or value, and after "--" even "-o" is positional. Help does not end the
  // reading, so an unknown option after it is still an error. "--time" is refused although only
  // "--timer" starts that way: names must be complete.
  const Case cases[] = {
      {{"a", "-o", "x.dbf", "b"}, "", {"a", "b"}, "x.dbf"},
      {{"--output=x=y", "--timer"}, "", {}, "x=y", true},
      {{"--output", "first", "-o", "-"}, "", {}, "-"},  // the last one counts
      {{"-", "--", "-o", "--timer"}, "", {"-", "-o", "--timer"}},
      {{"--help", "--nonsense-after-help-is-still-read"},
       "unknown option "
       "--nonsense-after-help-is-still-read"},
      {{"-h"}, "", {}, "", false, true},
      {{"-o"}, "option -o needs a value"},
      {{"--timer=yes"}, "unknown option --timer=yes"},
      {{"--time"}, "unknown option --time"},
      {{"-t"}, "unknown option -t"},
      {{"--bank", "b.dbf"}, "unknown option --bank"},  // another command's option
  };
  for (const Case& c : cases) {
    const std::string line = ::testing::PrintToString(c.arguments);
    try {
      // Either outcome is checked: if parsing succeeds where an error was due, the next line
      // fails, and an error that was not due fails against the empty text in the handler.
      const bank::ParsedOptions parsed = bank::ParseOptions(c.arguments, kOptions);
      EXPECT_EQ(c.error, "") << line;
      EXPECT_EQ(parsed.positional, c.positional) << line;
      EXPECT_EQ(parsed.Value("--output").value_or(""), c.output) << line;
      EXPECT_EQ(parsed.Has("--timer"), c.timer) << line;
      EXPECT_EQ(parsed.help, c.help) << line;
    } catch (const bank::UsageError& error) {
      EXPECT_EQ(error.what(), c.error) << line;
    }
  }
  // A command asking for an option its table lacks is a fault of the command, not of the user.
  EXPECT_THROW(bank::ParseOptions({}, kOptions).Has("--outptu"), std::logic_error);
}

TEST(CommandOptionsTest, WritesTheUsageAndTheOptionsFromTheTable) {
  // The required option stands without brackets, the two grouped ones merge into "[OPTIONS]", the
  // default kind is spelled out, and the kind used alone gets a line of its own without SOURCE.
  EXPECT_EQ(bank::UsageLines("zorvikan-bank try", "SOURCE...", kOptions),
            "Usage: zorvikan-bank try SOURCE... -o FILE [OPTIONS] [--a-rather-long-option-name "
            "VALUE]\n"
            "       zorvikan-bank try --check FILE\n");
  constexpr Option kMany[] = {{"--first-option", 0, "VALUE1", ""},
                              {"--second-option", 0, "VALUE2", ""},
                              {"--third-option", 0, "VALUE3", ""},
                              {"--fourth-option", 0, "VALUE4", ""},
                              {"--fifth-option", 0, "", ""}};
  // Lines wrap between options and continue under the first one, 25 columns in. The first usage
  // above keeps a line of 88 characters, while here the second line stops at 73, as
  // "[--fifth-option]" would bring it to 90.
  EXPECT_EQ(bank::UsageLines("zorvikan-bank try", "", kMany),
            "Usage: zorvikan-bank try [--first-option VALUE1] [--second-option VALUE2]\n"
            "                         [--third-option VALUE3] [--fourth-option VALUE4]\n"
            "                         [--fifth-option]\n");
  // Descriptions start at column 28, also after a line break inside one. An option too long for
  // that column gets its description after two blanks. The help option is added without being in
  // the table.
  EXPECT_EQ(bank::OptionsHelp(kOptions),
            "Options:\n"
            "  -o, --output FILE         the file to write\n"
            "  --minutes N               the time limit\n"
            "                            in minutes\n"
            "  --timer                   a time limit applies\n"
            "  --a-rather-long-option-name VALUE  takes its own room\n"
            "  --check FILE              read FILE\n"
            "  -h, --help                show this help\n");
}

}  // namespace
}  // namespace bank_test
