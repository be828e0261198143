// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the results log and the candidate report, the report's file name, and the writing
// of both files, without a window.
#include "logic/reports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "logic/report_files.h"
#include "logic/reports_test_support.h"
#include "logic/worked_example.h"
#include "logic/workstation_block.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/child_process_start.h"
#include "toolkit/errors.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::kWorkedExampleLog;
using testing::kWorkedExampleReport;
using testing::ReadFile;
using testing::TempFolder;

// Compares the log block, the report, the date text and the file names with exact expected
// strings, then writes real files. The text tests begin with ExampleState and this day, so one
// changed byte in a composed text fails against the worked example. The file tests repeat their
// steps in each folder that DataFolders returns and read the files back whole. The last test
// starts child processes that wait for one signal file and append to one log, then checks that no
// block was lost, doubled or torn. In a date the fourth number is the weekday, counted from 0 for
// sunday, so 6 is saturday.
const toolkit::Date kExampleDay{2024, 12, 14, 6};

// Fresh data folders to write the result files into: one in the temporary folder, and on Windows
// one on the drive letter and one on the UNC share that the test script maps
// (ZORVIK_TEST_DRIVE_FOLDER, ZORVIK_TEST_UNC_FOLDER).
std::vector<std::unique_ptr<TempFolder>> DataFolders() {
  std::vector<std::unique_ptr<TempFolder>> folders;
  folders.push_back(std::make_unique<TempFolder>());
  for (const char* variable : {"ZORVIK_TEST_DRIVE_FOLDER", "ZORVIK_TEST_UNC_FOLDER"}) {
    // A variable that is unset or empty adds no folder, so without the test script the tests run
    // in the temporary folder alone.
    if (const char* parent = std::getenv(variable); parent && *parent) {
      folders.push_back(std::make_unique<TempFolder>(platform::NativePath(parent)));
    }
  }
  return folders;
}

// The state of the worked example after scoring: Ana, PC7, biology.dbf, 2 minutes 5 seconds.
TestState ExampleState() {
  TestState state;
  state.CandidateName = "Ana";
  state.ComputerLabel = "PC7";
  state.BankTable = "biology.dbf";
  // Two questions have eight boxes, so 6 matched boxes are 75 %, 1 fully correct question of 2 is
  // 50 %, and the middle percent is 62.5.
  state.QuestionCount = 2;
  state.MatchedBoxes = 6;
  state.FullyCorrect = 1;
  state.ScoreText = "3.1";
  state.ElapsedText = "0ч : 2м : 5с";
  return state;
}

TEST(ReportTexts, WorkedExampleLogBlock) {
  EXPECT_EQ(ResultsLogBlock(ExampleState(), kExampleDay), kWorkedExampleLog);
}

TEST(ReportTexts, WorkedExampleReport) {
  std::string report = ReportSummary(ExampleState(), kExampleDay);
  AppendReportedQuestion(report, {1,
                                  17,
                                  "Which planets have rings?",
                                  {"Saturn", "Mars", "Mercury", "Jupiter"},
                                  {false, true, false, false, true},
                                  {false, true, false, false, true}});
  // The first row of marks holds the correct boxes, the second the ticked ones; entry 0 belongs to
  // no box, so box 1 is entry 1. Here 7 in box 2 is correct while boxes 1, 2 and 4 are ticked, so
  // two boxes match. With the four of the first question that makes the 6 of ExampleState.
  AppendReportedQuestion(report, {2,
                                  5,
                                  "Which of these are prime numbers?",
                                  {"9", "7", "15", "21"},
                                  {false, false, true, false, false},
                                  {false, true, true, false, true}});
  EXPECT_EQ(report, kWorkedExampleReport);
}

TEST(ReportTexts, AccommodationsAddOneLineAfterTheReportAndNoneToTheLog) {
  // Each case gives the accommodations, the two timer settings and the line expected from them.
  // Extra time is added to a limit of 60 seconds: 50 % gives 90 and 25 % gives 75. Without a timer
  // the percentage is still reported, but with no seconds.
  const struct {
    WorkstationAccommodations given;
    bool timer, whole_test;
    const char* line;
  } cases[] = {
      {{}, true, true, ""},
      {{50, false},
       true,
       true,
       "Accommodations: extra time 50% (90 seconds for the whole test instead of 60)\r\n"},
      {{25, true},
       true,
       false,
       "Accommodations: extra time 25% (75 seconds for each question instead of 60); accessible "
       "layout\r\n"},
      {{50, false}, false, true, "Accommodations: extra time 50% (no time limit was set)\r\n"},
      {{0, true}, true, true, "Accommodations: accessible layout\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TestState state = ExampleState();
    // One minute is the 60 seconds that the expected lines name.
    state.TimeMinutes = 1;
    state.TimerEnabled = c.timer;
    state.WholeTestTime = c.whole_test;
    state.Accommodations = c.given;
    EXPECT_EQ(AccommodationsReportLine(state), c.line);
    // The log block must stay byte for byte the same whatever accommodations were given.
    EXPECT_EQ(ResultsLogBlock(state, kExampleDay), kWorkedExampleLog);
  }
}

TEST(ReportTexts, PercentagesAreRightAlignedInFourCharacters) {
  TestState state = ExampleState();
  // Five questions have 20 boxes. The percentages are then 5.0 and 100.0, and their middle is (5 +
  // 100) / 2 = 52.5.
  state.QuestionCount = 5;
  state.MatchedBoxes = 1;  // 1 of 20 boxes: 5 %
  state.FullyCorrect = 5;  // 100 %
  const std::string block = ResultsLogBlock(state, kExampleDay);
  // The value 5.0 gets one blank in front to fill four characters, which makes two blanks after
  // the colon; 100.0 is longer than the field and is written whole.
  EXPECT_NE(block.find("\r\n//Percent of correct answers:  5.0%\r\n"), std::string::npos);
  EXPECT_NE(block.find("\r\n//Percent of totally answered questions: 100.0%\r\n"),
            std::string::npos);
  EXPECT_NE(block.find("\r\n//Middle percent: 52.5%\r\n"), std::string::npos);
}

TEST(ReportTexts, StoredTextsAreTrimmedAtBothEndsOnly) {
  // Blanks, tabs, line ends and other control characters go from both ends, while the line break
  // between the words stays.
  EXPECT_EQ(TrimStoredText(" \t\r\nTwo\r\nlines \x01\r\n"), "Two\r\nlines");
  EXPECT_EQ(TrimStoredText("\r\n "), "");
  // Where char is signed these bytes are negative, so a plain "not above a blank" comparison would
  // cut them off.
  EXPECT_EQ(TrimStoredText("Шар"), "Шар");  // UTF-8 bytes are never trimmed
  std::string report;
  // The marks are left out and so start as false; the check below looks just at the text before
  // the first answer line.
  AppendReportedQuestion(report, {3, 9, "  First line\r\nsecond line\r\n", {"a", "b", "c", "d"}});
  EXPECT_EQ(report.substr(0, report.find("A1 ")), "Q:3  (9 in DB) First line\r\nsecond line\r\n");
}

TEST(ReportTexts, DateTextAndEveryMonth) {
  // The weekday word comes from the fourth number of the date: 6 is saturday here, 0 sunday and 1
  // monday below.
  EXPECT_EQ(DateText(kExampleDay), "14 december 2024 saturday");
  EXPECT_EQ(DateText({2025, 1, 5, 0}), "5 january 2025 sunday");
  EXPECT_EQ(DateText({2025, 6, 30, 1}), "30 june 2025 monday");
}

TEST(ReportName, ThirteenPiecesWithSafeNameAndLabel) {
  // Separators, characters that Windows forbids in names and control characters become one
  // underscore each. Dots stay, since without a separator "../../etc/x" is one plain name inside
  // the folder. An empty name still keeps its place, which leaves two dashes in a row.
  const struct {
    const char* name;
    const char* label;
    const char* expected;
  } cases[] = {
      {"Ana", "PC7", "/data/2024-december-14-saturday-Ana-PC7"},
      {"", "PC7", "/data/2024-december-14-saturday--PC7"},
      {"A\\B", "PC7", "/data/2024-december-14-saturday-A_B-PC7"},
      {"../../etc/x", "PC7", "/data/2024-december-14-saturday-.._.._etc_x-PC7"},
      {"a:b*c?d\"e<f>g|h", "lab\x01\x1f", "/data/2024-december-14-saturday-a_b_c_d_e_f_g_h-lab__"},
      {"Ана\tМ", "PC 7", "/data/2024-december-14-saturday-Ана_М-PC 7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReportPathStem("/data/", kExampleDay, c.name, c.label), c.expected) << c.name;
  }
}

TEST(ReportName, CopiesAndLongNamesKeepSuffixAndExtension) {
  // The first copy has no number; from the second on the number stands before the extension.
  EXPECT_EQ(ReportPath("/data/", "/data/x-Ana-PC7", 1), "/data/x-Ana-PC7.txt");
  EXPECT_EQ(ReportPath("/data/", "/data/x-Ana-PC7", 2), "/data/x-Ana-PC7-2.txt");
  EXPECT_EQ(ReportPath("/data/", "/data/x-Ana-PC7", 13), "/data/x-Ana-PC7-13.txt");

  // The stem has 308 bytes and the whole path may have 255, so the stem gives way rather than the
  // ending: 251 bytes + ".txt", or 249 + "-2.txt".
  const std::string long_stem = "/data/x-" + std::string(300, 'n');
  const std::string cut = ReportPath("/data/", long_stem, 1);
  EXPECT_EQ(cut.size(), 255u);
  EXPECT_EQ(cut, long_stem.substr(0, 251) + ".txt");
  EXPECT_EQ(ReportPath("/data/", long_stem, 2), long_stem.substr(0, 249) + "-2.txt");

  // A two-byte letter across the cut goes whole.
  std::string cyrillic_stem = "/data/xy";
  // The letters take two bytes each and begin at offset 8, so one covers offsets 250 and 251. A
  // cut after 251 bytes would split it; the stem therefore ends at 250 and the path has 254 bytes.
  for (int i = 0; i < 200; ++i) cyrillic_stem += "Ж";
  const std::string cyrillic = ReportPath("/data/", cyrillic_stem, 1);
  EXPECT_EQ(cyrillic, cyrillic_stem.substr(0, 250) + ".txt");

  // This folder alone has 262 bytes, so no cut of the stem can bring the report path within 255
  // and ReportPath raises. ResultsLogPath does not raise for the same folder but returns 255
  // bytes.
  const std::string long_folder = "/" + std::string(260, 'f') + "/";
  EXPECT_THROW(ReportPath(long_folder, long_folder + "x", 1), toolkit::EInOutError);
  EXPECT_EQ(ResultsLogPath(long_folder).size(), 255u);
  EXPECT_EQ(ResultsLogPath("/data/"), "/data/zresults.txt");
}

TEST(ResultFiles, LogIsCreatedThenAppended) {
  for (const auto& folder : DataFolders()) {
    SCOPED_TRACE(folder->DataFolder());
    const std::string log = ResultsLogPath(folder->DataFolder());
    AppendLogBlock(log, "first\r\n");
    EXPECT_EQ(ReadFile(log), "first\r\n");
    AppendLogBlock(log, "second\r\n");
    EXPECT_EQ(ReadFile(log), "first\r\nsecond\r\n");
  }
}

TEST(ResultFiles, ALaterReportOfTheSameNameKeepsTheEarlierOne) {
  for (const auto& folder : DataFolders()) {
    SCOPED_TRACE(folder->DataFolder());
    const std::string stem = folder->DataFolder() + "2024-december-14-saturday-Ana-PC7";
    // The returned path is the name really taken, which a caller needs because it can differ from
    // the stem it passed.
    EXPECT_EQ(WriteNewReport(folder->DataFolder(), stem, "one\r\n"), stem + ".txt");
    EXPECT_EQ(WriteNewReport(folder->DataFolder(), stem, "two\r\n"), stem + "-2.txt");
    EXPECT_EQ(WriteNewReport(folder->DataFolder(), stem, "three\r\n"), stem + "-3.txt");
    EXPECT_EQ(ReadFile(stem + ".txt"), "one\r\n");
    EXPECT_EQ(ReadFile(stem + "-2.txt"), "two\r\n");
    EXPECT_EQ(ReadFile(stem + "-3.txt"), "three\r\n");
    // Nothing else is left in the folder: no temporary files.
    EXPECT_EQ(folder->EntryCount(), 3u);
  }
}

#ifndef _WIN32
TEST(ResultFiles, AReadOnlyFolderRaisesAndLeavesNothingBehind) {
  TempFolder folder;
  const std::string log = ResultsLogPath(folder.DataFolder());
  AppendLogBlock(log, "earlier\r\n");
  // Both the owner and others lose the write bit: a test run as an ordinary user is bound by the
  // owner bits, one run as root by the bits for others once the guard below has changed its id.
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  const std::string stem = folder.DataFolder() + "report";
  {
    // The guard must end with this block, because the permissions below can be given back only by
    // the owner of the folder or by root.
    const testing::WithoutRootPrivileges unprivileged;
    try {
      WriteNewReport(folder.DataFolder(), stem, "text\r\n");
      FAIL() << "no error";
    } catch (const toolkit::EInOutError& error) {
      // rfind with position 0 tests for a beginning. The rest of the message is not compared, as
      // the file that could not be created need not bear the report's name.
      EXPECT_EQ(std::string(error.what()).rfind("Access denied: " + folder.DataFolder(), 0), 0u)
          << error.what();
    }
    // A log the candidate's account may not write to raises too, and stays as it was.
    EXPECT_THROW(AppendLogBlock(log, "later\r\n"), toolkit::EInOutError);
  }
  fs::permissions(folder.path(), fs::perms::owner_all);
  EXPECT_EQ(folder.EntryCount(), 1u);
  EXPECT_EQ(ReadFile(log), "earlier\r\n");
}
#endif

TEST(ResultFiles, AMissingDataFolderIsNamedInTheError) {
  try {
    AppendLogBlock("/nonexistent-zorvik-folder/zresults.txt", "x\r\n");
    FAIL() << "no error";
  } catch (const toolkit::EInOutError& error) {
    EXPECT_STREQ(error.what(), "Path not found: /nonexistent-zorvik-folder/zresults.txt");
  }
}

// The given number of processes (copies of log_append_child) wait for one signal and then append
// their blocks to one log at once.
void AppendFromWorkstations(const std::string& data_folder, int workstations) {
  const std::string log = ResultsLogPath(data_folder);
  // A log of an earlier run would add blocks to those that the caller counts.
  std::filesystem::remove(log);
  const std::string go = data_folder + "go";
  // A signal file left from before would let the first children start while the others are still
  // being created.
  std::filesystem::remove(go);
#ifdef _WIN32
  const std::string child = platform::ProgramFolder() + "log_append_child.exe";
#else
  const std::string child = platform::ProgramFolder() + "log_append_child";
#endif
  std::vector<testing_support::StartedProgram> children;
  for (int w = 0; w < workstations; ++w) {
    children.emplace_back(child, std::vector<std::string>{log, std::to_string(w), go});
    // A failed assertion leaves just this function; children already started give up by themselves
    // after a minute.
    ASSERT_TRUE(children.back().Started()) << child;
  }
  // Every workstation waits until this file exists: all of them go at once.
  std::ofstream(go).put('\n');
  for (testing_support::StartedProgram& workstation : children) {
    // Exit code 1 means the append threw, 2 a wrong number of arguments and 3 that the signal did
    // not come within a minute.
    EXPECT_EQ(workstation.ExitCode(), 0);
  }
  // Removed after the exit codes are read, since a child that had not yet seen the file would go
  // on waiting.
  std::filesystem::remove(go);
}

TEST(ResultFiles, SixteenWorkstationsAppendingAtOnceLeaveSixteenWholeBlocks) {
  constexpr int kWorkstations = 16;
  for (const auto& folder : DataFolders()) {
    SCOPED_TRACE(folder->DataFolder());
    AppendFromWorkstations(folder->DataFolder(), kWorkstations);
    const std::string log = ResultsLogPath(folder->DataFolder());
    const std::string contents = ReadFile(log);
    // The blocks may come in any order, so each is recognized by its own number and ticked off
    // here.
    std::vector<bool> seen(kWorkstations, false);
    std::size_t at = 0;
    for (int block = 0; block < kWorkstations; ++block) {
      const std::size_t name_end = contents.find(" line", at);
      ASSERT_NE(name_end, std::string::npos);
      // The number stands between the first 12 characters of the block and " line"; without it the
      // expected block could not be built.
      const int w = std::stoi(contents.substr(at + 12, name_end - at - 12));
      ASSERT_TRUE(w >= 0 && w < kWorkstations && !seen[w]);
      seen[w] = true;
      const std::string expected = testing::WorkstationBlock(w);
      // Comparing the whole block at its place finds a line of another workstation written in
      // between.
      ASSERT_EQ(contents.compare(at, expected.size(), expected), 0) << "block " << block;
      at += expected.size();
    }
    // Bytes after the sixteenth block would mean a doubled or partial append.
    EXPECT_EQ(at, contents.size());
  }
}

}  // namespace
}  // namespace app
