// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/man_page.h"

#include <gtest/gtest.h>

#include <cctype>

#include "bank/command_line.h"
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

// Checks the path from the tool's help texts to its manual page: HelpAsRoff turns one help into
// roff, FillManPage puts such pieces in place of a template's marker lines, and the finished page
// in the build directory is searched for the same output. That page must therefore have been built
// before the tests run, and from the current helps. The last test holds the Debian description and
// changelog to the same list of commands, CommandHelps.
TEST(ManPageTest, TurnsAHelpIntoRoff) {
  // An indented line is a list item only if two or more blanks split it into tag and text, so
  // "Indented text of a section." stays text, and so does the unindented sentence with two blanks.
  // A dot at the start of a line gets \& before it, or roff would take the line for a request. The
  // blank line at the end adds no .PP.
  EXPECT_EQ(bank::HelpAsRoff("Usage: tool run FILE [-o OUT]\n"
                             "                [--long-option]\n"
                             "\n"
                             "Runs FILE; a back\\slash.\n"
                             ".dot starts this line\n"
                             "\n"
                             "Kinds:\n"
                             "  .a     the first\n"
                             "  -b, --bee  the second,\n"
                             "             on two lines\n"
                             "After the list, a sentence  with two blanks.\n"
                             "  Indented text of a section.\n"
                             "\n"),
            ".B tool run FILE [\\-o OUT]\n"
            ".B [\\-\\-long\\-option]\n"
            ".PP\n"
            "Runs FILE; a back\\eslash.\n"
            "\\&.dot starts this line\n"
            ".PP\n"
            "Kinds:\n"
            ".TP\n"
            ".B \\&.a\n"
            "the first\n"
            ".TP\n"
            ".B \\-b, \\-\\-bee\n"
            "the second,\n"
            "on two lines\n"
            ".PP\n"
            "After the list, a sentence  with two blanks.\n"
            "  Indented text of a section.\n");
}

TEST(ManPageTest, FillsTheTemplatesMarkersWithTheHelps) {
  const bank::ManPageHelps helps{"Usage: zorvikan\n",
                                 "Usage: zorvikan-bank\n",
                                 {{"one", "Usage: one\n"}, {"two", "Usage: two\n"}}};
  // Markers are roff comments, so one left unfilled would simply not show in the page. The marker
  // for each command writes a .SS heading and the help for every entry, in list order.
  EXPECT_EQ(bank::FillManPage(".TH X 1\n"
                              ".\\\" help: zorvikan --help\n"
                              ".\\\" help: zorvikan-bank --help\n"
                              ".SH COMMANDS\n"
                              ".\\\" help of each command: zorvikan-bank\n"
                              ".SH END\n",
                              helps),
            ".TH X 1\n.B zorvikan\n.B zorvikan\\-bank\n.SH COMMANDS\n"
            ".SS one\n.B one\n.SS two\n.B two\n.SH END\n");
  // A marker that asks for an unknown help throws.
  EXPECT_THROW(bank::FillManPage(".\\\" help: zorvikan --version\n", helps), std::runtime_error);
}

// The page the build wrote holds every command's help as the tool prints it now.
TEST(ManPageTest, TheBuiltPageOfTheToolHoldsEveryCommandsHelp) {
  const std::string page =
      ReadFile(std::filesystem::path(ZORVIK_BUILD_DIR) / "packaging" / "man" / "zorvikan-bank.1");
  EXPECT_NE(page.find(bank::HelpAsRoff(bank::MainHelp())), std::string::npos);
  for (const auto& [name, help] : bank::CommandHelps()) {
    // Heading and help are searched as one string, so a help under another command's heading does
    // not count.
    EXPECT_NE(page.find(".SS " + name + "\n" + bank::HelpAsRoff(help)), std::string::npos) << name;
  }
}

// The package says what the tool does: its description and its changelog name every command.
TEST(ManPageTest, ThePackageDescriptionAndChangelogNameEveryCommand) {
  // True if the word stands in the text with no letter on either side: in "none, one" the hit
  // inside "none" is passed over and the later one counts. Digits and hyphens do not join words.
  const auto names = [](const std::string& text, const std::string& word) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
      const auto letter = [&](std::size_t i) {
        // The bound covers a word at the very end of the text; the cast is needed because isalpha
        // is undefined for negative char values.
        return i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]));
      };
      if ((at == 0 || !letter(at - 1)) && !letter(at + word.size())) return true;
    }
    return false;
  };
  const std::filesystem::path debian = std::filesystem::path(ZORVIK_SOURCE_DIR) / "debian";
  const std::string control = ReadFile(debian / "control");
  // Without a Description field find gives npos and substr throws, which fails the test.
  const std::string description = control.substr(control.find("\nDescription:"));
  const std::string changelog = ReadFile(debian / "changelog");
  // A changelog entry ends with its " -- " signature line, so the text before the first one is the
  // newest entry; a command named only in older entries fails.
  const std::string latest = changelog.substr(0, changelog.find("\n -- "));
  for (const auto& [name, help] : bank::CommandHelps()) {
    EXPECT_TRUE(names(description, name)) << name << " is not in the description";
    EXPECT_TRUE(names(latest, name)) << name << " is not in the changelog's latest entry";
  }
}

}  // namespace
}  // namespace bank_test
