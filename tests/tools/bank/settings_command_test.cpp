// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "bankwriter/bank_writer.h"
#include "logic/configuration.h"
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

// Resizing the label to 50 characters puts the value's first character in column 51: "Minutes" has
// 7 characters and gets 43 blanks. A label longer than 50 would be cut, not pushed along. The
// result is 50 characters, the value and CR LF, which is where the lengths in the substr calls of
// the tests below come from.
std::string Padded(std::string_view label, std::string_view value) {
  std::string line(label);
  line.resize(50, ' ');
  return line + std::string(value) + "\r\n";
}

// The questions are all alike, since the tests here depend only on how many records the bank
// holds. The count must not be negative: it is cast to an unsigned size.
void WriteBank(const std::filesystem::path& table, int question_count) {
  std::vector<bankwriter::Question> questions(static_cast<std::size_t>(question_count));
  for (bankwriter::Question& question : questions) {
    question.text = "Q";
    question.answers = {"a", "b", "c", "d"};
    question.correct = {true, false, false, false};
  }
  bankwriter::QuestionBank(questions).Write(table);
}

// Covers both directions: the bytes that the options produce, then a --check of that same file
// against a bank with enough questions. The label texts and their order are part of the expected
// bytes, so a reworded label in the tool fails here.
TEST(SettingsCommandTest, WritesTheLinesWithValuesInColumn51AndCrLf) {
  TempFolder folder;
  // The instructions go in with bare LF line ends and are expected back with CR LF, like the
  // setting lines in front of them.
  folder.Write("intro.txt", "Read carefully.\nGood luck.\n");
  const std::string output = (folder / "zsettings.txt").string();
  // No option is given for the time limit of the whole test or for the first record, so the "f"
  // and "1" expected for them are defaults. No questions.dbf exists yet either: writing settings
  // succeeds without the bank.
  const CommandResult result =
      RunTool({"settings", "--bank", "questions.dbf", "--questions", "20", "--random-questions",
               "--random-answers", "--timer", "--minutes", "2", "--reveal", "--scale", "percent",
               "--instructions", (folder / "intro.txt").string(), "-o", output});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "wrote " + output + "\n");
  // The worked example of a settings file, byte for byte.
  EXPECT_EQ(
      ReadFile(output),
      Padded("Question table", "questions.dbf") + Padded("Random choice of questions (t/f)", "t") +
          Padded("Random order of answers (t/f)", "t") +
          Padded("Time limit for the whole test (t/f)", "f") + Padded("Time limit on (t/f)", "t") +
          Padded("Minutes", "2") + Padded("Mark correct answers at the end (t/f)", "t") +
          Padded("Grade scale (t = 5, f = 10, p = percent)", "p") + Padded("First record", "1") +
          Padded("Number of questions", "20") + Padded("Reserved", "0") +
          "Read carefully.\r\nGood luck.\r\n");

  // Without -o the same bytes go to standard output; the defaults are the plain choices.
  const CommandResult plain = RunTool({"settings", "--bank", "b.dbf", "--questions", "5"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  // 52 bytes are the 50 of the padded label and the first two of the value, "b.".
  EXPECT_EQ(plain.out.substr(0, 52), Padded("Question table", "b.dbf").substr(0, 52));
  // The two lines are searched for as one string, so they must also stand next to each other: with
  // no --timer the limit is off and the minutes are 0.
  EXPECT_NE(plain.out.find(Padded("Time limit on (t/f)", "f") + Padded("Minutes", "0")),
            std::string::npos);
  EXPECT_NE(plain.out.find(Padded("Grade scale (t = 5, f = 10, p = percent)", "t")),
            std::string::npos);

  // The program reads what the tool writes as it was meant, and the check agrees.
  WriteBank(folder / "questions.dbf", 20);
  // The bank written just above holds 20 questions, exactly the number the settings ask for from
  // record 1. One fewer would not be enough for the clean result expected here.
  const CommandResult check = RunTool({"settings", "--check", output});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("0 errors, 0 warnings"), std::string::npos) << check.out;
}

// Exit code 2 goes with a required option left out or a value that cannot be read at all, such as
// "45min". Exit code 1 goes with a value that reads but is out of range, a timer without minutes,
// or an instructions file that cannot be used.
TEST(SettingsCommandTest, RefusesValuesTheProgramWouldNotReadAsGiven) {
  TempFolder folder;
  // The hex escape ends after 1A because "t" is no hex digit, so the file holds "one", the single
  // byte 0x1A and "two".
  folder.Write("stop.txt", "one\x1Atwo");
  // The message is a fragment looked for anywhere in the error output, not the whole text.
  struct RefusalCase {
    std::vector<std::string> arguments;
    int exit_code;
    std::string message;
  };
  const RefusalCase cases[] = {
      {{"--questions", "5"}, 2, "no question table given"},
      {{"--bank", "b.dbf"}, 2, "no number of questions given"},
      {{"--bank", "b.dbf", "--questions", "0"}, 1, "--questions must be from 1 to 10000"},
      {{"--bank", "b.dbf", "--questions", "5 "}, 2, "--questions needs a whole number"},
      {{"--bank", "b.dbf", "--questions", "5", "--timer"}, 1, "--timer needs --minutes"},
      {{"--bank", "b.dbf", "--questions", "5", "--minutes", "45min"}, 2, "needs a whole number"},
      {{"--bank", "b.dbf", "--questions", "5", "--minutes", "0"}, 1, "from 1 to 35791394"},
      {{"--bank", "b.dbf", "--questions", "5", "--scale", "P"}, 2, "use 5, 10 or percent"},
      {{"--bank", "b.dbf", "--questions", "5", "--first-record", "0"}, 1, "1 or more"},
      {{"--bank", "b.dbf", "--questions", "5", "--instructions", (folder / "stop.txt").string()},
       1,
       "holds a Ctrl-Z"},
      {{"--bank", "b.dbf", "--questions", "5", "--instructions", "/dev/zero"},
       1,
       "Not a regular file"},
  };
  for (const RefusalCase& c : cases) {
    std::vector<std::string> arguments{"settings"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CommandResult result = RunTool(arguments);
    // Names the case in each failure reported below it, as the loop runs all of them through the
    // same expectations.
    SCOPED_TRACE(c.message);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Without -o the settings themselves go to standard output, so a refusal must not leave part
    // of them there.
    EXPECT_EQ(result.out, "");
  }
}

TEST(SettingsCommandTest, CheckReportsLineByLineWhatIsWrong) {
  TempFolder folder;
  WriteBank(folder / "questions.dbf", 3);
  const std::string settings =
      folder
          .Write("zsettings.txt",
                 "Question table\t\t\tquestions.dbf\r\n" + Padded("Random", "T") +
                     Padded("Random answers", "t") + Padded("Whole", "f") + Padded("Timer", "t") +
                     Padded("Minutes", "45 ") + Padded("Reveal", "t") + Padded("Scale", "x") +
                     Padded("First", "1") + Padded("Count", "20") + Padded("Reserved", "0"))
          .string();
  const CommandResult tabs = RunTool({"settings", "--check", settings});
  EXPECT_EQ(tabs.exit_code, 1);
  const std::string& out = tabs.out;
  EXPECT_TRUE(out.starts_with(settings + "\n")) << out;
  EXPECT_NE(out.find("line 1  Question table: \"\" -> no question table\n"
                     "  error: the line holds a tab before column 51"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  error: no question table is named"), std::string::npos) << out;
  // A capital T is only a warning, because it still has a defined reading: no.
  EXPECT_NE(out.find("line 2  Random choice of questions: \"T\" -> questions are taken in record "
                     "order\n  warning: a capital T reads as no"),
            std::string::npos)
      << out;
  // The blank after 45 is enough to make the number invalid, and the value becomes 0 instead of
  // 45.
  EXPECT_NE(out.find("line 6  Minutes: \"45 \" -> 0\n  error: \"45 \" is not a whole number"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("line 8  Grade scale: \"x\" -> no grade scale\n  error:"), std::string::npos)
      << out;

  // With the table named in column 51: the bank opens, and holds too few questions.
  std::string bytes = ReadFile(settings);
  // 63 is the 50 of the label and the 13 of "questions.dbf". Padded's own CR LF is left off
  // because the replaced range stops before the line end already in the bytes.
  bytes.replace(0, bytes.find("\r\n"), Padded("Question table", "questions.dbf").substr(0, 63));
  folder.Write("zsettings.txt", bytes);
  const CommandResult few = RunTool({"settings", "--check", settings});
  EXPECT_EQ(few.exit_code, 1);
  EXPECT_NE(few.out.find("-> question table " + (folder / "questions.dbf").string() +
                         ", 3 active records\n"),
            std::string::npos)
      << few.out;
  EXPECT_NE(few.out.find("line 10 Number of questions: \"20\" -> 20\n  error: "), std::string::npos)
      << few.out;

  // A bank that does not exist is named with the path tried.
  bytes.replace(0, bytes.find("\r\n"), Padded("Question table", "other.dbf").substr(0, 59));
  // The new first line was cut at 59, the 50 of the label and the 9 of "other.dbf", for the same
  // reason as above.
  folder.Write("zsettings.txt", bytes);
  const CommandResult missing = RunTool({"settings", "--check", settings});
  EXPECT_NE(missing.out.find("error: the table does not open: Open: file not found: \"" +
                             (folder / "other.dbf").string()),
            std::string::npos)
      << missing.out;

#ifndef _WIN32  // a device file by its POSIX name
  // The device never comes to an end, so it has to be refused by its kind and not by reading up to
  // the size limit.
  const CommandResult device = RunTool({"settings", "--check", "/dev/zero"});
  EXPECT_EQ(device.exit_code, 1);
  EXPECT_EQ(device.err,
            "/dev/zero: error: Not a regular file (a settings file must be a regular "
            "file of at most 4 MB)\n");
#endif
}

// A value a column or more away from column 51: the check says where it starts.
TEST(SettingsCommandTest, CheckNamesTheColumnOfAValueOutOfPlace) {
  TempFolder folder;
  WriteBank(folder / "questions.dbf", 3);
  // Columns count from 1, so the label is brought to column - 1 characters: column 50 leaves 49 in
  // front of the value. With 51 the result would equal Padded's.
  const auto moved = [](std::string_view label, int column, std::string_view value) {
    std::string line(label);
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    return line + std::string(value) + "\r\n";
  };
  struct Case {
    int line;  // 1 to 11
    std::string text;
    std::string report;  // found in the check's output
  };
  // A one-character value in column 50 ends the line there, so the program reads nothing. In
  // column 52 it reads the blank in column 51 as the value, and the report quotes that blank.
  const Case cases[] = {
      {6, moved("Minutes", 50, "2"),
       "line 6  Minutes: \"\" -> 0\n  error: \"2\" in column 50 is inside the label: values start "
       "in column 51, after a label padded with blanks to 50 characters\n"},
      {10, moved("Number of questions", 49, "3"),
       "  error: \"3\" in column 49 is inside the label"},
      {2, moved("Random choice of questions (t/f)", 50, "t"),
       "line 2  Random choice of questions: \"\" -> questions are taken in record order\n"
       "  error: \"t\" in column 50 is inside the label: values start in column 51"},
      {4, moved("Time limit for the whole test (t/f)", 52, "t"),
       "line 4  Time limit for the whole test: \" \" -> the time limit applies to each question\n"
       "  error: \"t\" starts in column 52, after blanks that the program reads as the value: "
       "values start in column 51\n"},
      {1, moved("Question table", 53, "questions.dbf"),
       "  error: \"questions.dbf\" starts in column 53, after blanks that the program reads as the "
       "value: values start in column 51\n"},
  };
  // Eleven lines that pass the check, with line n at index n - 1. The count of 3 matches the bank
  // above.
  const std::string good[] = {Padded("Question table", "questions.dbf"),
                              Padded("Random", "f"),
                              Padded("Random answers", "f"),
                              Padded("Whole", "f"),
                              Padded("Timer", "t"),
                              Padded("Minutes", "2"),
                              Padded("Reveal", "f"),
                              Padded("Scale", "t"),
                              Padded("First", "1"),
                              Padded("Count", "3"),
                              Padded("Reserved", "0")};
  for (const Case& c : cases) {
    std::string bytes;
    // Just one line differs from the good ones, so the exit code of 1 can only come from the
    // misplaced value.
    for (int line = 1; line <= 11; ++line) bytes += line == c.line ? c.text : good[line - 1];
    const std::string settings = folder.Write("zsettings.txt", bytes).string();
    const CommandResult check = RunTool({"settings", "--check", settings});
    EXPECT_EQ(check.exit_code, 1) << c.text;
    EXPECT_NE(check.out.find(c.report), std::string::npos) << check.out;
  }
  // A number may start after blanks: the program skips them.
  std::string bytes;
  // The value from column 51 on is two blanks and "2". Blanks in front of a number are accepted,
  // unlike the blank behind it in "45 " in the test before.
  for (int line = 1; line <= 11; ++line)
    bytes += line == 6 ? moved("Minutes", 53, "2") : good[line - 1];
  const CommandResult blanks =
      RunTool({"settings", "--check", folder.Write("zsettings.txt", bytes).string()});
  EXPECT_EQ(blanks.exit_code, 0) << blanks.out;
}

// The workstation's path file, found where the program would find it, has its line 3 told too.
TEST(SettingsCommandTest, CheckTellsTheAccommodationsOfThisWorkstation) {
  TempFolder folder;
  WriteBank(folder / "questions.dbf", 3);
  const std::string settings =
      folder
          .Write("zsettings.txt",
                 Padded("Question table", "questions.dbf") + Padded("Random", "f") +
                     Padded("Random answers", "f") + Padded("Whole", "t") + Padded("Timer", "t") +
                     Padded("Minutes", "1") + Padded("Reveal", "t") + Padded("Scale", "p") +
                     Padded("First", "1") + Padded("Count", "3") + Padded("Reserved", "0"))
          .string();
  // The current folder belongs to the whole process, so it is put back right after the two runs,
  // before any expectation and before later tests.
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const CommandResult without = RunTool({"settings", "--check", settings});
  // The spelling "accesible" is the case under test and is quoted in the expected report. The
  // valid word beside it must still take effect: the 50% is reported although the line has an
  // error.
  folder.Write("zorvikpath.txt", "./\r\nPC7\r\nextra-time=50% accesible\r\n");
  const CommandResult with = RunTool({"settings", "--check", settings});
  std::filesystem::current_path(was);

  EXPECT_EQ(without.exit_code, 0) << without.out;
  EXPECT_EQ(without.out.find("accommodations"), std::string::npos) << without.out;
  EXPECT_EQ(with.exit_code, 1);
  EXPECT_NE(with.out.find("zorvikpath.txt, line 3 accommodations: \"extra-time=50% accesible\" -> "
                          "the time limit is 50% longer"),
            std::string::npos)
      << with.out;
  EXPECT_NE(with.out.find("  error: \"accesible\" is no accommodation"), std::string::npos)
      << with.out;
}

}  // namespace
}  // namespace bank_test
