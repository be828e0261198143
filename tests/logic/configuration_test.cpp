// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration files: the path file and the settings file read by their line rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "logic/configuration.h"
#include "logic/folder_test_support.h"
#include "platform/process.h"
#include "toolkit/errors.h"

namespace app::testing {
namespace {

// The settings as read, to compare in one piece.
struct Settings {
  // The order of the members is part of the contract: Read, kWorkedExample and the brace lists in
  // two of the cases fill them by position. The bools and integers convert silently among their
  // neighbours, so a swapped pair would still compile and only show as a failed comparison.
  std::string bank_table;
  bool random_questions, random_answers, whole_test_time, timer_enabled;
  std::int32_t time_minutes;
  bool reveal_at_end;
  std::int32_t grade_scale, scale_max, first_record, question_count;
  std::string instructions;
  bool operator==(const Settings&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails. The
// first four flags print as digits run together, 1101 for the worked example, and the instructions
// go through PrintToString so that CR, LF and NUL show as escapes.
void PrintTo(const Settings& s, std::ostream* os) {
  *os << "{" << s.bank_table << ", " << s.random_questions << s.random_answers << s.whole_test_time
      << s.timer_enabled << ", " << s.time_minutes << ", " << s.reveal_at_end << ", "
      << s.grade_scale << "/" << s.scale_max << ", " << s.first_record << ", " << s.question_count
      << ", " << ::testing::PrintToString(s.instructions) << "}";
}

// The instructions come as a separate argument because ReadConfiguration returns them instead of
// storing them in the state. The data folder and the computer label are left out here; tests that
// care about them check the state directly.
Settings Read(const TestState& state, std::string instructions) {
  return {state.BankTable,    state.RandomQuestions, state.RandomAnswers, state.WholeTestTime,
          state.TimerEnabled, state.TimeMinutes,     state.RevealAtEnd,   state.GradeScale,
          state.ScaleMax,     state.FirstRecord,     state.QuestionCount, std::move(instructions)};
}

// The worked example: every value as the settings file gives it.
const Settings kWorkedExample{"questions.dbf",
                              true,
                              true,
                              false,
                              true,
                              2,
                              true,
                              3,
                              100,
                              1,
                              20,
                              "Read each question carefully.\r\nTick every correct answer.\r\n"};

// A line-2 value that is empty: the line ends right after its 50-character label... or before.
std::string ShortChoiceLine(std::string_view line_end) {
  // Cutting at 40 ends the line ten characters before the 50-character label is complete, so there
  // is no value column left to read. What the reader then meets is the line end itself, which is
  // why the outcome depends on the kind of line end.
  return SettingLine("Random choice of questions (t/f)", "").substr(0, 40) + std::string(line_end);
}

// The real folder is known only once the fixture runs, so the mark is filled in by the case loop,
// through Replace.
const std::string kGoodPath = "{DATA}\r\nPC7\r\n";
// For cases that must read exactly like the worked example; in cases that expect an error it is
// never called.
const std::function<void(Settings&)> kNoChange = [](Settings&) {};

struct Case {
  // Shown by SCOPED_TRACE, so a failure inside the loop tells which case it belongs to.
  const char* name;
  // Settings file bytes; {DATA} in the path file stands for the data folder with its separator.
  std::function<std::string()> settings;
  // An empty string means that no path file is written at all, which is not the same as writing an
  // empty one.
  std::string path_file = kGoodPath;
  // Receives a copy of kWorkedExample and changes just what differs, so each case also checks that
  // the other settings were left alone.
  std::function<void(Settings&)> expect = kNoChange;
  // The first line of the expected error message. Without a value the read must succeed; with one
  // it must throw.
  std::optional<std::string> error = std::nullopt;
};

// The search resumes behind the inserted text, so a replacement that itself contains the mark is
// not replaced again. The mark must not be empty: an empty one matches at every position and the
// loop would not end.
std::string Replace(std::string text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Adds nothing to the fixture; it gives these tests their suite name, while folder_ and the
// helpers for writing files are inherited.
class ConfigurationTest : public ScratchFolderTest {};

// Each case writes its path file and settings file, reads them with ReadConfiguration and compares
// the whole result with the worked example as changed by the case. The cases share one scratch
// folder, so the loop has to clear what an earlier case left.
TEST_F(ConfigurationTest, ReadsTheFilesByTheLineRules) {
  // Settings lines 1..11 of the worked example with one line replaced.
  auto with_line = [](int number, std::string line, std::string_view line_end = "\r\n") {
    // The line end looked for below must be the one the bytes were built with, so the same
    // argument serves both.
    std::string bytes = SettingValues{}.FileBytes(line_end);
    std::size_t start = 0;
    for (int n = 1; n < number; ++n) start = bytes.find(line_end, start) + line_end.size();
    const std::size_t end = bytes.find(line_end, start);
    // The old line end stays in place, so the replacement text must not bring its own. replace
    // returns a reference to the local string, but the lambda's deduced return type is a plain
    // std::string, so the caller gets a copy.
    return bytes.replace(start, end - start, line);
  };
  const Case cases[] = {
      {"worked example with CR LF", [] { return SettingValues{}.FileBytes("\r\n"); }},
      {"LF line ends", [] { return SettingValues{}.FileBytes("\n"); }},
      {"CR line ends", [] { return SettingValues{}.FileBytes("\r"); }},
      {"CR LF: a short choice line reads the CR, and the next line is read normally",
       [=] { return with_line(2, ShortChoiceLine("")); }, kGoodPath,
       [](Settings& s) { s.random_questions = false; }},
      {"LF only: a short choice line swallows the following line",
       [=] { return with_line(2, ShortChoiceLine(""), "\n"); }, kGoodPath,
       [](Settings& s) {
         // Line 3 is lost; every later value moves up one setting.
         s.random_questions = false;
         s.random_answers = false;  // line 4: f
         s.whole_test_time = true;  // line 5: t
         // A choice is true for a lower-case t alone; the 2 that belongs to the minutes therefore
         // counts as false, just as f or T would.
         s.timer_enabled = false;   // line 6: 2
         // A text that is not a number gives 0 and raises no error, so the reading goes on with
         // the next line.
         s.time_minutes = 0;        // line 7: t
         s.reveal_at_end = false;   // line 8: p
         s.grade_scale = 0;         // line 9: 1
         s.scale_max = 0;
         s.first_record = 20;   // line 10
         s.question_count = 0;  // line 11
         // Line 11 as read is the first line of the instructions.
         s.instructions = "Tick every correct answer.\r\n";
       }},
      {"CR only: a short choice line swallows the following line",
       [=] {
         // The line end passed here shapes the setting lines; the instructions keep their own CR
         // LF, as the expected text below shows.
         std::string bytes = with_line(2, ShortChoiceLine(""), "\r");
         return bytes;
       },
       kGoodPath,
       [](Settings& s) {
         s.random_questions = false;
         s.random_answers = false;
         s.whole_test_time = true;
         s.timer_enabled = false;
         s.time_minutes = 0;
         s.reveal_at_end = false;
         s.grade_scale = 0;
         s.scale_max = 0;
         s.first_record = 20;
         s.question_count = 0;
         s.instructions = "Tick every correct answer.\r\n";
       }},
      {"number followed by a blank reads 0",
       [=] { return with_line(10, SettingLine("Number of questions", "20 ")); }, kGoodPath,
       [](Settings& s) { s.question_count = 0; }},
      {"blanks before the digits are skipped",
       [=] { return with_line(10, SettingLine("Number of questions", " 20")); }},
      {"upper-case T is false", [=] { return with_line(2, SettingLine("Random", "T")); }, kGoodPath,
       [](Settings& s) { s.random_questions = false; }},
      {"line 8 x leaves no scale", [=] { return with_line(8, SettingLine("Scale", "x")); },
       kGoodPath,
       [](Settings& s) {
         // An unknown letter is no error at this stage; it leaves 0 in both fields, which
         // FindSettingProblems can report later.
         s.grade_scale = 0;
         s.scale_max = 0;
       }},
      {"line 8 t is the 5-point scale", [=] { return with_line(8, SettingLine("Scale", "t")); },
       kGoodPath,
       [](Settings& s) {
         // The scale and its maximum are set as a pair from one letter: t gives 1 and 5, f gives 2
         // and 10, p gives 3 and 100.
         s.grade_scale = 1;
         s.scale_max = 5;
       }},
      {"line 8 f is the 10-point scale", [=] { return with_line(8, SettingLine("Scale", "f")); },
       kGoodPath,
       [](Settings& s) {
         s.grade_scale = 2;
         s.scale_max = 10;
       }},
      {"a label longer than 50 characters gives a value from inside it",
       [=] { return with_line(1, std::string(60, 'L') + "questions.dbf"); }, kGoodPath,
       [](Settings& s) { s.bank_table = "LLLLLLLLLLquestions.dbf"; }},
      {"text values keep their blanks",
       [=] { return with_line(1, SettingLine("Question table", " my bank.dbf  ")); }, kGoodPath,
       [](Settings& s) { s.bank_table = " my bank.dbf  "; }},
      {"data folder with blanks around it and its final separator",
       [] { return SettingValues{}.FileBytes(); }, " \t{DATA}  \r\nPC7\r\n"},
      {"data folder without the final separator runs into the file name",
       [] { return SettingValues{}.FileBytes(); }, "{DATA-NO-SEPARATOR}\r\nPC7\r\n", kNoChange,
       "File not found"},
      {"path file with no line end", [] { return SettingValues{}.FileBytes(); }, "{DATA}"},
      {"instructions with LF, lone CR and CR LF",
       [] {
         SettingValues values;
         // Covers each kind of line end at once: a lone LF gains a CR, an LF that already follows
         // a CR is not given a second one, and a lone CR stays as it is. The two LFs at the end
         // become two full CR LF pairs.
         values.instructions = "one\ntwo\rthree\r\nfour\n\n";
         return values.FileBytes();
       },
       kGoodPath, [](Settings& s) { s.instructions = "one\r\ntwo\rthree\r\nfour\r\n\r\n"; }},
      {"instructions starting with an LF",
       [] {
         SettingValues values;
         // The LF is the very first character, so there is no earlier character of the
         // instructions to look at; it must still gain its CR.
         values.instructions = "\nfirst";
         return values.FileBytes();
       },
       kGoodPath, [](Settings& s) { s.instructions = "\r\nfirst"; }},
      {"a Ctrl-Z ends the instructions",
       [] {
         SettingValues values;
         // A hexadecimal escape takes in every hex digit that follows. The n after \x1A is not
         // one, so the escape ends there; a word starting with a to f would change the character.
         values.instructions = "shown\x1Anot shown\r\n";
         return values.FileBytes();
       },
       kGoodPath, [](Settings& s) { s.instructions = "shown"; }},
      {"fewer than eleven lines",
       [] {
         // The second line has no line end, so its t must still be read although the file stops
         // right behind it.
         return SettingLine("Question table", "bank.dbf") + "\r\n" + SettingLine("Random", "t");
       },
       kGoodPath,
       [](Settings& s) {
         // Lines that are not there read as empty text, false or 0, without an error.
         s = Settings{"bank.dbf", true, false, false, false, 0, false, 0, 0, 0, 0, ""};
       }},
      {"empty settings file", [] { return std::string(); }, kGoodPath,
       [](Settings& s) { s = Settings{"", false, false, false, false, 0, false, 0, 0, 0, 0, ""}; }},
      {"NUL bytes are characters like any other",
       [=] { return with_line(1, SettingLine("Question table", std::string("a\0b.dbf", 7))); },
       kGoodPath, [](Settings& s) { s.bank_table = std::string("a\0b.dbf", 7); }},
      {"missing path file", [] { return SettingValues{}.FileBytes(); }, "", kNoChange,
       "File not found"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the case with no path file would find the one written by the case before it.
    // Removing a file that doesn't exist is not an error here.
    std::filesystem::remove(folder_ / "zorvikpath.txt");
    if (c.path_file.empty()) {
      // no path file at all
    } else {
      std::string data = DataFolder();
      // Dropping the last byte removes the separator. The reader joins folder and file name as
      // they stand, so it looks for a name ending in "datazsettings.txt", which doesn't exist.
      std::string path_file =
          Replace(c.path_file, "{DATA-NO-SEPARATOR}", data.substr(0, data.size() - 1));
      WritePathFile(Replace(path_file, "{DATA}", data));
    }
    folder_.Write("data/zsettings.txt", c.settings());

    // A fresh state for each case, so that no value read earlier can pass for one read now.
    TestState state;
    try {
      const std::string instructions = ReadConfiguration(state);
      // Reaching this line means nothing was thrown. A failed ASSERT leaves the whole test, so the
      // cases after it are not run.
      ASSERT_FALSE(c.error) << "no error raised";
      Settings expected = kWorkedExample;
      c.expect(expected);
      EXPECT_EQ(Read(state, instructions), expected);
      EXPECT_EQ(state.DataFolder, DataFolder());
    } catch (const toolkit::EInOutError& e) {
      ASSERT_TRUE(c.error) << "unexpected error " << e.what();
      const std::string message = e.what();
      // Only the first line is compared, since the lines after it hold paths that change from run
      // to run. If there is no line break, find gives npos and substr takes the whole message.
      EXPECT_EQ(message.substr(0, message.find('\n')), *c.error);
    }
  }
}

TEST_F(ConfigurationTest, ComputerLabelIsTakenAsReadAndDataFolderTrimmed) {
  WritePathFile("\x01 " + DataFolder() + " \x1F\r\n  PC 7\t \r\nignored\r\n");
  WriteSettings({});
  TestState state;
  ReadConfiguration(state);
  EXPECT_EQ(state.DataFolder, DataFolder());
  EXPECT_EQ(state.ComputerLabel, "  PC 7\t ");
}

// The data folder as a school's path file names it on Windows: on a drive letter or a UNC share
// (the test script maps both, ZORVIK_TEST_DRIVE_FOLDER and ZORVIK_TEST_UNC_FOLDER), with
// backslashes or with forward slashes.
TEST_F(ConfigurationTest, DataFoldersOnADriveOrAShareAreRead) {
  // Counts the folders really tried, so that a run with neither variable set is reported as
  // skipped and not as passed.
  int shares = 0;
  for (const char* variable : {"ZORVIK_TEST_DRIVE_FOLDER", "ZORVIK_TEST_UNC_FOLDER"}) {
    const char* share = std::getenv(variable);
    // A variable that is unset and one that is empty are treated alike; the other one is still
    // tried.
    if (!share || !*share) continue;
    ++shares;
    SCOPED_TRACE(share);
    const testing_support::TempFolder data(std::filesystem::path{std::string(share)});
    data.Write("zsettings.txt", SettingValues{}.FileBytes());
    std::string forward = data.DataFolder();
    // Gives the same folder spelled with forward slashes. Where the path has no backslashes both
    // spellings are equal and the case simply runs twice.
    std::replace(forward.begin(), forward.end(), '\\', '/');
    for (const std::string& folder : {data.DataFolder(), forward}) {
      WritePathFile(folder + "\r\nPC7\r\n");
      TestState state;
      EXPECT_EQ(ReadConfiguration(state), SettingValues{}.instructions);
      // The folder must come back spelled as in the path file, so the reader may not turn the
      // slashes round.
      EXPECT_EQ(state.DataFolder, folder);
      EXPECT_EQ(state.QuestionCount, 20);
    }
  }
  if (shares == 0) GTEST_SKIP() << "no drive or share mapped";
}

TEST(SettingsFilePath, CutsAt255BytesWithoutSplittingACharacter) {
  EXPECT_EQ(SettingsFilePath("/data/"), "/data/zsettings.txt");
  const std::string ascii(250, 'a');
  // 250 bytes of folder leave room for 5 of the file name: 250 + 5 = 255.
  EXPECT_EQ(SettingsFilePath(ascii), ascii + "zsett");
  std::string cyrillic;  // 127 two-byte letters: 254 bytes
  for (int i = 0; i < 127; ++i) cyrillic += "ж";
  // 254 bytes of folder leave room for one: the z.
  EXPECT_EQ(SettingsFilePath(cyrillic), cyrillic + "z");
  EXPECT_EQ(SettingsFilePath("a" + cyrillic), "a" + cyrillic);  // exactly 255 bytes
  // Byte 255 is the first half of the last letter: the whole letter goes.
  EXPECT_EQ(SettingsFilePath("ab" + cyrillic), "ab" + cyrillic.substr(0, 252));
}

TEST_F(ConfigurationTest, BadInputIsReadByTheRulesWithoutCrashing) {
  WritePathFile();
  // A fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 generator(7);
  std::string garbage(1 << 20, '\0');
  for (char& byte : garbage) byte = static_cast<char>(generator());
  folder_.Write("data/zsettings.txt", garbage);
  TestState state;
  const std::string instructions = ReadConfiguration(state);
  // In the worst case each byte is an LF that gains a CR, which doubles the text; nothing may make
  // it longer than that.
  EXPECT_LE(instructions.size(), 2 * garbage.size());

  // A path file of NUL bytes names no folder: the settings file is looked for in the working
  // folder.
  WritePathFile(std::string(100, '\0'));
  TestState nul_state;
  EXPECT_THROW(ReadConfiguration(nul_state), toolkit::EInOutError);
  EXPECT_EQ(nul_state.DataFolder, "");
}

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Every error about a configuration file keeps the runtime's message as its first line and names
// the full path tried and what the file must hold.
TEST_F(ConfigurationTest, ErrorsNameThePathTriedAndTheRule) {
  // The path file in the working folder is tried by its bare name, but the message must show it as
  // a full path, so the expected text is built from the current folder.
  const std::string here = std::filesystem::current_path().string();
  const std::string user_folder = (folder_ / "config" / "zorvikan").string();
  const std::string lab_folder = (folder_ / "lab" / "zorvikan").string();
  struct MessageCase {
    const char* name;
    // Runs after the loop has removed both files, so an empty function means that neither exists.
    std::function<void()> arrange;
    std::string first_line;
    std::vector<std::string> named;  // texts the message must hold
  };
  const std::string data = DataFolder();
  // The lambdas below capture this and data by reference; both are declared before the cases and
  // so outlive them.
  const std::string data_no_separator = data.substr(0, data.size() - 1);
  std::vector<MessageCase> cases = {
      {"no path file in any place",
       [] {},
       "File not found",
       {here + kSeparator + "zorvikpath.txt", user_folder + kSeparator + "zorvikpath.txt",
        lab_folder + kSeparator + "zorvikpath.txt", "line 1 names the data folder"}},
      {"data folder without its separator",
       [&] {
         WritePathFile(data_no_separator + "\r\nPC7\r\n");
         // The settings file does exist in the data folder, so the missing separator is the only
         // reason for the error.
         WriteSettings({});
       },
       "File not found",
       {"Settings file: " + data_no_separator + "zsettings.txt",
        here + kSeparator + "zorvikpath.txt",
        "must end with a path separator: write \"" + data + "\""}},
      {"data folder that does not exist",
       [&] { WritePathFile(data + "missing" + kSeparator + "\r\nPC7\r\n"); },
       "File not found",
       {"Settings file: " + data + "missing" + kSeparator + "zsettings.txt",
        "There is no such folder."}},
      {"empty data folder",
       [&] { WritePathFile("\r\nPC7\r\n"); },
       "File not found",
       {"Settings file: " + here + kSeparator + "zsettings.txt", "is empty"}},
      {"settings file that is a folder",
       [&] {
         WritePathFile();
         std::filesystem::create_directories(folder_ / "data" / "zsettings.txt");
       },
       "Access denied",
       {"Settings file: " + data + "zsettings.txt"}},
      {"settings file over 4 MB",
       [&] {
         WritePathFile();
         // resize_file needs an existing file, so an empty one is written first and then grown to
         // 4194305 bytes, one more than the limit, without writing the contents.
         folder_.Write("data/zsettings.txt", "");
         std::filesystem::resize_file(folder_ / "data" / "zsettings.txt", 4 * 1024 * 1024 + 1);
       },
       "File too large",
       {"Settings file: " + data + "zsettings.txt", "(4194304 bytes)"}},
  };
#ifndef _WIN32
  // Neither of these ends by itself when read as a plain file: opening a FIFO waits for a writer,
  // and /dev/zero never reaches its end. They must be refused by their kind, before any reading.
  // The ASSERT inside the lambda leaves only the lambda, not the test.
  cases.insert(cases.end(),
               {
                   {"path file that is a FIFO",
                    [&] { ASSERT_EQ(::mkfifo((folder_ / "zorvikpath.txt").c_str(), 0600), 0); },
                    "Not a regular file",
                    {"Path file: " + here + "/zorvikpath.txt",
                     "regular file of at most 4 MB (4194304 bytes)"}},
                   {"settings file that is /dev/zero",
                    [&] {
                      WritePathFile();
                      std::filesystem::create_symlink("/dev/zero",
                                                      folder_ / "data" / "zsettings.txt");
                    },
                    "Not a regular file",
                    {"Settings file: " + data + "zsettings.txt", "at most 4 MB"}},
               });
#endif
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have left a file, a folder, a FIFO or a link here; remove_all takes each
    // of them, and of a link it removes the link, not its target.
    std::filesystem::remove_all(folder_ / "zorvikpath.txt");
    std::filesystem::remove_all(folder_ / "data" / "zsettings.txt");
    c.arrange();
    TestState state;
    try {
      ReadConfiguration(state);
      ADD_FAILURE() << "no error raised";
    } catch (const toolkit::EInOutError& e) {
      // The line break is part of the comparison, so the runtime's message must stand alone on the
      // first line with the explanation below it.
      EXPECT_THAT(e.what(), StartsWith(c.first_line + "\n"));
      for (const std::string& text : c.named) EXPECT_THAT(e.what(), HasSubstr(text));
    }
  }
}

TEST_F(ConfigurationTest, ASettingsFileOfExactly4MBIsRead) {
  WritePathFile();
  SettingValues values;
  // The size of the setting lines alone. Filling the rest with instructions makes the file exactly
  // kMaxConfigurationFileBytes long, the largest size still accepted.
  const std::size_t lines_bytes = values.FileBytes().size() - values.instructions.size();
  values.instructions = std::string(kMaxConfigurationFileBytes - lines_bytes, 'i');
  WriteSettings(values);
  TestState state;
  // The filler holds no LF, so no CR is added and the length read equals the length written.
  EXPECT_EQ(ReadConfiguration(state).size(), values.instructions.size());
}

TEST_F(ConfigurationTest, WithoutAPathFileHereTheUserConfigurationFolderServes) {
  WriteSettings({});
  folder_.Write("config/zorvikan/zorvikpath.txt", DataFolder() + "\r\nPC9\r\n");
  TestState state;
  // ReadConfigurationFiles also tells which path file was used, which ReadConfiguration, returning
  // only the instructions, does not.
  const Configuration configuration = ReadConfigurationFiles(state);
  EXPECT_EQ(state.ComputerLabel, "PC9");
  EXPECT_EQ(configuration.path_file, (folder_ / "config" / "zorvikan" / "zorvikpath.txt").string());

  // The working folder's own file comes first.
  WritePathFile(DataFolder() + "\r\nPC7\r\n");
  // The user's file is still in place, so PC7 proves the order of the search and not just that a
  // file was found.
  TestState here;
  ReadConfiguration(here);
  EXPECT_EQ(here.ComputerLabel, "PC7");
}

// The lab-wide path file serves every workstation that has none of its own; there an empty
// line 2 stands for the host name, anywhere else it stays an empty label.
TEST_F(ConfigurationTest, ALabWidePathFileServesLastAndLabelsByHostName) {
  WriteSettings({});
  struct Case {
    const char* name;
    const char* file;  // where the only path file is
    const char* line2;
    std::string label;
  };
  const Case cases[] = {
      {"lab-wide, line 2 empty", "lab/zorvikan/zorvikpath.txt", "", platform::HostName()},
      {"lab-wide, line 2 given", "lab/zorvikan/zorvikpath.txt", "PC9", "PC9"},
      {"working folder, line 2 empty", "zorvikpath.txt", "", ""},
      {"user folder, line 2 empty", "config/zorvikan/zorvikpath.txt", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves the file of the current case as the only path file, so the search has to go past the
    // places before it.
    for (const char* folder : {"lab", "config"}) std::filesystem::remove_all(folder_ / folder);
    std::filesystem::remove(folder_ / "zorvikpath.txt");
    folder_.Write(c.file, DataFolder() + "\r\n" + c.line2 + "\r\n");
    TestState state;
    const Configuration configuration = ReadConfigurationFiles(state);
    EXPECT_EQ(state.ComputerLabel, c.label);
    // On Windows the joined path still holds the forward slashes of c.file; lexically_normal turns
    // them into the native separator, so the strings can be equal.
    EXPECT_EQ(configuration.path_file, (folder_ / c.file).lexically_normal().string());
  }
  // With an empty host name the first case would expect an empty label and prove nothing.
  ASSERT_FALSE(platform::HostName().empty());

  // The user's own file comes before the lab's, and the lab's folders in their order.
  folder_.Write("config/zorvikan/zorvikpath.txt", DataFolder() + "\r\nmine\r\n");
  TestState user;
  ReadConfiguration(user);
  EXPECT_EQ(user.ComputerLabel, "mine");
  // Without the user's file the search can reach the lab folders.
  std::filesystem::remove_all(folder_ / "config");
  folder_.Write("lab2/zorvikan/zorvikpath.txt", DataFolder() + "\r\nsecond\r\n");
#ifdef _WIN32
  const std::vector<std::filesystem::path> expected{
      "zorvikpath.txt", folder_ / "config" / "zorvikan" / "zorvikpath.txt",
      folder_ / "lab2" / "zorvikan" / "zorvikpath.txt"};
  SetEnvironment("PROGRAMDATA", (folder_ / "lab2").string());
#else
  const std::vector<std::filesystem::path> expected{
      "zorvikpath.txt", folder_ / "config" / "zorvikan" / "zorvikpath.txt",
      folder_ / "lab2" / "zorvikan" / "zorvikpath.txt",
      folder_ / "lab" / "zorvikan" / "zorvikpath.txt"};
  // The list is separated by colons and its order is the order of the search, so lab2 is tried
  // before lab.
  SetEnvironment("XDG_CONFIG_DIRS", (folder_ / "lab2").string() + ":" + (folder_ / "lab").string());
#endif
  // The candidates are listed whether or not they exist: the config folder was removed above and
  // is still expected here.
  EXPECT_EQ(PathFileCandidates(), expected);
  TestState lab;
  ReadConfiguration(lab);
  EXPECT_EQ(lab.ComputerLabel, "second");
}

#ifndef _WIN32
TEST(UserConfigurationFolder, FollowsXdgConfigHomeElseHome) {
  // The values are copied into strings at once, because the pointer from getenv may no longer hold
  // once setenv changes the variable.
  const std::string saved_config =
      std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", "/home/ana", 1);
  ::setenv("XDG_CONFIG_HOME", "/etc/xdg-ana", 1);
  EXPECT_EQ(UserConfigurationFolder(), "/etc/xdg-ana/zorvikan");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the standard says
  EXPECT_EQ(UserConfigurationFolder(), "/home/ana/.config/zorvikan");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(UserConfigurationFolder(), "/home/ana/.config/zorvikan");
  ::unsetenv("HOME");
  EXPECT_EQ(UserConfigurationFolder(), "");
  // With no user folder its candidate is left out and not kept as an empty path: what remains is
  // the working folder's file and one for each lab folder.
  EXPECT_EQ(PathFileCandidates().size(), 1 + LabConfigurationFolders().size());
  ::setenv("HOME", saved_home.c_str(), 1);
  // The variable is unset at this point, so leaving it alone restores the state of a run that
  // began without it.
  if (!saved_config.empty()) ::setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
}
#endif

// Values whose text is not what the conversion takes as meant: each names its line, its text and
// what was expected; the values themselves are converted as always.
TEST(SettingProblems, NameTheLineItsTextAndWhatWasExpected) {
  struct ProblemCase {
    const char* name;
    std::function<void(SettingValues&)> change;
    // Also the line the message must name; a case with a problem must give exactly one.
    int line;              // 0: no problem
    std::string text;      // the quoted text the message shows
    std::string expected;  // part of what was expected
  };
  const ProblemCase cases[] = {
      {"worked example", [](SettingValues&) {}, 0, "", ""},
      {"trailing blank", [](SettingValues& v) { v.time_minutes = "45 "; }, 6, "\"45 \"",
       "minutes from 1 to 35791394"},
      {"unit after the number", [](SettingValues& v) { v.time_minutes = "45 min"; }, 6,
       "\"45 min\"", "minutes from 1 to 35791394"},
      {"beyond 32 bits", [](SettingValues& v) { v.time_minutes = "2147483648"; }, 6,
       "\"2147483648\" is outside the range", "minutes"},
      {"zero minutes with the timer on", [](SettingValues& v) { v.time_minutes = "0"; }, 6,
       "\"0\" gives a time limit of 0 minutes", "minutes from 1"},
      {"zero minutes with the timer off",
       [](SettingValues& v) {
         // The same 0 is a problem in the case before this one; with the timer off the minutes are
         // not used as a limit, so nothing is reported.
         v.time_minutes = "0";
         v.timer_enabled = "f";
       },
       0, "", ""},
      {"blanks before the digits and a hexadecimal number are whole numbers",
       [](SettingValues& v) {
         v.time_minutes = " 45";
         // The $ marks a hexadecimal number: 1 * 16 + 4 = 20, the question count of the worked
         // example.
         v.question_count = "$14";
       },
       0, "", ""},
      {"capital P is the percent scale", [](SettingValues& v) { v.grade_scale = "P"; }, 0, "", ""},
      {"no scale letter", [](SettingValues& v) { v.grade_scale = "x"; }, 8,
       "\"x\" selects no grade scale", "t (5-point scale), f (10-point scale) or p (percent)"},
      {"first record with a letter", [](SettingValues& v) { v.first_record = "1a"; }, 9, "\"1a\"",
       "a record number from 1"},
      {"empty question count", [](SettingValues& v) { v.question_count = ""; }, 10, "\"\" is empty",
       "a number of questions from 1 to 10000"},
  };
  testing_support::TempFolder folder;
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettingValues values;
    c.change(values);
    folder.Write("zsettings.txt", values.FileBytes());
    toolkit::TextFileReader file;
    file.Open((folder / "zsettings.txt").string());
    TestState state;
    // Reading comes first, as it fills the state and returns the texts of the lines; the search
    // for problems needs both.
    const SettingLineTexts lines = ReadSettingLines(file, state);
    const std::vector<SettingProblem> problems = FindSettingProblems(lines, state);
    if (c.line == 0) {
      EXPECT_TRUE(problems.empty()) << SettingProblemsMessage("zsettings.txt", problems, lines);
      continue;
    }
    // Must be an ASSERT, since the lines below use problems[0].
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, c.line);
    const std::string message = SettingProblemsMessage("/data/zsettings.txt", problems, lines);
    EXPECT_THAT(message, StartsWith("The settings file /data/zsettings.txt "));
    EXPECT_THAT(message, HasSubstr("Line " + std::to_string(c.line) + " ("));
    EXPECT_THAT(message, HasSubstr(c.text));
    EXPECT_THAT(message, HasSubstr("Expected "));
    EXPECT_THAT(message, HasSubstr(c.expected));
  }
}

TEST(SettingProblems, ConversionStaysAsItWasAndCapitalScaleLettersCount) {
  testing_support::TempFolder folder;
  SettingValues values;
  values.time_minutes = "45 ";
  values.grade_scale = "P";
  values.question_count = "2147483648";
  folder.Write("zsettings.txt", values.FileBytes());
  toolkit::TextFileReader file;
  file.Open((folder / "zsettings.txt").string());
  TestState state;
  ReadSettingLines(file, state);
  // The blank behind the digits makes the whole text fail, so the value is 0 and not 45; reporting
  // a problem doesn't mend it.
  EXPECT_EQ(state.TimeMinutes, 0);
  // 2147483648 is one more than a signed 32-bit integer can hold, and it reads as 0 instead of
  // wrapping to a negative number.
  EXPECT_EQ(state.QuestionCount, 0);
  // The scale letter is accepted in either case here, unlike the t of a choice, where a capital is
  // false.
  EXPECT_EQ(state.GradeScale, 3);
  EXPECT_EQ(state.ScaleMax, 100);
}

TEST(SettingProblems, ATabAlignedLineIsNamedWithTheColumnRule) {
  testing_support::TempFolder folder;
  std::string bytes = SettingValues{}.FileBytes();
  const std::string minutes_line = SettingLine("Minutes", "2");
  // A tab counts as one character, so this line is 7 + 3 + 1 = 11 characters long and ends well
  // before column 51, however it looks in an editor. If the line were not found, replace would
  // throw and the test would fail.
  bytes.replace(bytes.find(minutes_line), minutes_line.size(), "Minutes\t\t\t2");
  folder.Write("zsettings.txt", bytes);
  toolkit::TextFileReader file;
  file.Open((folder / "zsettings.txt").string());
  TestState state;
  const SettingLineTexts lines = ReadSettingLines(file, state);
  const std::vector<SettingProblem> problems = FindSettingProblems(lines, state);
  ASSERT_EQ(problems.size(), 1u);
  const std::string message = SettingProblemsMessage("zsettings.txt", problems, lines);
  // The 2 lies inside the label part, so the value shown is empty; the hint about the tab tells
  // the reader of the message why.
  EXPECT_THAT(message, HasSubstr("Line 6 (Minutes): \"\" is empty"));
  EXPECT_THAT(message, HasSubstr("holds a tab before column 51"));
}

}  // namespace
}  // namespace app::testing
