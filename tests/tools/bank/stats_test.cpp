// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank stats on small folders written by the program's own report writer: the numbers
// against values worked out by hand, the page, the choice of bank and dates, and bad input.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <random>
#include <tuple>

#include "bank/results_log.h"
#include "bank/stats_folder.h"
#include "bank/stats_numbers.h"
#include "bank/stats_report.h"
#include "bank/stats_tally.h"
#include "bank/stats_text.h"
#include "formats/utf8.h"
#ifndef _WIN32
#include "support/child_process.h"
#endif
#include "tools/bank/bank_test_support.h"
#include "tools/bank/stats_fixture.h"

namespace bank_test {
namespace {

std::vector<std::string> CsvLines(const std::string& csv) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A quoted cell may hold a line break; the tests' texts hold one only in record 1's question.
  for (std::size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(csv.substr(start, end - start));
  }
  return lines;
}

bank::BankNumbers NumbersOf(const TempFolder& folder, const bank::FolderSelection& selection = {}) {
  const bank::FolderTally tally = bank::ReadDataFolder(folder.path(), selection);
  EXPECT_EQ(tally.banks.size(), 1u);
  return tally.banks.empty() ? bank::BankNumbers{} : bank::ComputeBankNumbers(tally.banks.front());
}

// The reports of a folder, in name order.
std::vector<std::filesystem::path> ReportPaths(const TempFolder& folder) {
  std::vector<std::filesystem::path> reports;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (bank::IsReportFileName(entry.path().filename().string())) reports.push_back(entry.path());
  }
  std::sort(reports.begin(), reports.end());
  return reports;
}

// The per-question numbers of two tallies of the same reports: the same, up to the last bits of
// the correlation, which sums in another order.
void ExpectSameQuestionNumbers(const bank::BankNumbers& actual, const bank::BankNumbers& expected) {
  ASSERT_EQ(actual.questions.size(), expected.questions.size());
  for (std::size_t q = 0; q < actual.questions.size(); ++q) {
    const bank::QuestionNumbers& a = actual.questions[q];
    const bank::QuestionNumbers& e = expected.questions[q];
    EXPECT_EQ(a.record_no, e.record_no);
    EXPECT_EQ(a.given, e.given);
    EXPECT_EQ(a.box_facility, e.box_facility);
    EXPECT_EQ(a.full_facility, e.full_facility);
    EXPECT_EQ(a.flags, e.flags);
    ASSERT_TRUE(a.discrimination && e.discrimination);
    EXPECT_NEAR(*a.discrimination, *e.discrimination, 1e-12);
    ASSERT_EQ(a.answers.size(), e.answers.size());
    for (std::size_t i = 0; i < a.answers.size(); ++i) {
      EXPECT_EQ(a.answers[i].text, e.answers[i].text);
      EXPECT_EQ(a.answers[i].shown, e.answers[i].shown);
      EXPECT_EQ(a.answers[i].ticked, e.answers[i].ticked);
    }
  }
}

// Scores of a question: (right boxes / 4 + 1 when all four are right) / 2, so 4 -> 1, 3 -> 0.375,
// 2 -> 0.25, 1 -> 0.125. Per candidate (records 1, 2, 3) and the rest of the test (mean of the
// other two) for record 1:
//   Ana 1 1 1 | 1;  Bo 1 .375 1 | .6875;  Cy .375 .25 1 | .625;  Di .25 .25 1 | .625;
//   Ed .25 .125 .375 | .25;  Ana 1 .25 .25 | .25
// x = 1 1 .375 .25 .25 1 (mean .645833), y = 1 .6875 .625 .625 .25 .25 (mean .572917):
// sum of products of deviations .158854, of squares .752604 and .359375; r = .158854 /
// sqrt(.752604 * .359375) = 0.3051. Records 2 and 3 likewise: 0.7377 and 0.2061.
TEST(StatsTest, QuestionNumbersAsWorkedOutByHand) {
  TempFolder folder;
  WriteSixCandidates(folder);
  const std::string csv_path = (folder / "items.csv").string();
  const CommandResult result = RunTool(
      {"stats", folder.path().string(), "-o", (folder / "stats.html").string(), "--csv", csv_path});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string csv = ReadFile(csv_path);
  ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
  const std::vector<std::string> lines = CsvLines(csv.substr(3));
  ASSERT_EQ(lines.size(), 5u);  // the header, records 2 and 3 (flagged), record 1 over two lines
  EXPECT_EQ(lines[0],
            "Bank,Record,Question,Given,Boxes right %,Fully right %,Discrimination,Flags,"
            "Answer 1,Answer 1 correct,Answer 1 ticked,Answer 1 shown,"
            "Answer 2,Answer 2 correct,Answer 2 ticked,Answer 2 shown,"
            "Answer 3,Answer 3 correct,Answer 3 ticked,Answer 3 shown,"
            "Answer 4,Answer 4 correct,Answer 4 ticked,Answer 4 shown");
  EXPECT_EQ(lines[1],
            "biology.dbf,2,Which of these are <prime> numbers?,6,58.3,16.7,0.74,"
            "\"hard: 16.7% fully right (below 20%); wrong answer \"\"9\"\" ticked more often "
            "than right answer \"\"7\"\"\",9,no,5,6,7,yes,4,6,15,no,2,6,21,no,1,6");
  EXPECT_EQ(lines[2],
            "biology.dbf,3,What is H2O?,6,87.5,66.7,0.21,"
            "\"wrong answer never ticked: \"\"Sand\"\"\",Water,yes,5,6,Salt,no,1,6,Sand,no,0,6,"
            "Air,no,1,6");
  EXPECT_EQ(lines[3] + "\r\n" + lines[4],
            "biology.dbf,1,\"Which planets\r\nhave rings?\",6,79.2,50.0,0.31,,"
            "Mercury,no,1,6,Saturn,yes,6,6,Mars,no,2,6,Jupiter,yes,4,6");
  EXPECT_EQ(result.out, "wrote " + (folder / "stats.html").string() + " and " + csv_path +
                            ": 1 bank, 6 tests, 3 questions, 2 flagged\n");
}

// Per test (right boxes %, fully right %, middle %, grade on the 5-point scale):
//   Ana 100.0 100.0 100.0 5.0;  Bo 91.7 66.7 79.2 4.0;  Cy 75.0 33.3 54.2 2.7;
//   Di 66.7 33.3 50.0 2.5;  Ed 50.0 0.0 25.0 1.3;  Ana 66.7 33.3 50.0 2.5
TEST(StatsTest, ResultsSpreadAndGradeBandsAsWorkedOutByHand) {
  TempFolder folder;
  WriteSixCandidates(folder);
  const bank::BankNumbers numbers = NumbersOf(folder);
  EXPECT_EQ(numbers.table, "biology.dbf");
  EXPECT_EQ(numbers.tests, 6);
  EXPECT_EQ(numbers.reports, 6);
  EXPECT_EQ(bank::FormatFixed(numbers.box_percent.mean, 1), "75.0");
  EXPECT_EQ(bank::FormatFixed(*numbers.box_percent.deviation, 1), "18.3");
  EXPECT_EQ(bank::FormatFixed(numbers.full_percent.mean, 1), "44.4");
  EXPECT_EQ(bank::FormatFixed(numbers.full_percent.median, 1), "33.3");
  EXPECT_EQ(bank::FormatFixed(*numbers.full_percent.deviation, 1), "34.4");
  EXPECT_EQ(bank::FormatFixed(numbers.middle_percent.median, 1), "52.1");
  EXPECT_EQ(numbers.scale_max, 5);
  ASSERT_TRUE(numbers.grade);
  EXPECT_EQ(bank::FormatFixed(numbers.grade->mean, 2), "3.00");
  EXPECT_EQ(bank::FormatFixed(numbers.grade->median, 2), "2.60");
  EXPECT_EQ(bank::FormatFixed(*numbers.grade->deviation, 2), "1.30");
  const std::array<std::int64_t, 10> bands = {0, 0, 1, 0, 0, 3, 0, 1, 0, 1};
  EXPECT_EQ(numbers.grade_bands, bands);
  ASSERT_TRUE(numbers.seconds);  // 59 61 125 240 300 3725
  EXPECT_EQ(numbers.seconds->median, 182.5);
  EXPECT_EQ(numbers.seconds->maximum, 3725);
  ASSERT_TRUE(numbers.first_date);
  EXPECT_EQ(numbers.first_date->Iso(), "2024-12-14");
}

TEST(StatsTest, DiscriminationIsNotGivenBelowFiveCandidates) {
  TempFolder folder;
  const std::vector<simulation::Candidate> candidates = SixCandidates();
  for (std::size_t i = 0; i < 4; ++i)
    WriteTest(folder, "biology.dbf", BiologyBank(), candidates[i]);
  const bank::BankNumbers numbers = NumbersOf(folder);
  ASSERT_EQ(numbers.questions.size(), 3u);
  for (const bank::QuestionNumbers& question : numbers.questions) {
    EXPECT_FALSE(question.discrimination) << question.record_no;
    EXPECT_EQ(question.discrimination_count, 4);
    EXPECT_TRUE(question.discrimination_note.starts_with("fewer than 5 candidates"));
  }
}

// A folder of a few hundred reports: every report counts once, and the numbers are those of one
// tally that read them in name order.
TEST(StatsTest, AFolderReadInChunksGivesTheNumbersOfOneTally) {
  TempFolder folder;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> ability(0.2, 1.0);
  for (int i = 0; i < 300; ++i) {
    simulation::Candidate candidate =
        simulation::RandomCandidate(random, BiologyBank(), 3, ability(random));
    candidate.name = "C" + std::to_string(i);
    WriteTest(folder, "biology.dbf", BiologyBank(), candidate);
  }
  bank::BankTally one("biology.dbf");
  for (const std::filesystem::path& path : ReportPaths(folder)) {
    bank::ReportFault fault;
    const std::string bytes = ReadFile(path);
    const auto report = bank::ReadCandidateReport(bytes, fault);
    ASSERT_TRUE(report) << fault.message;
    one.AddTest(*bank::ParseTestResult(report->summary));
    one.AddReport(*report);
  }
  const bank::BankNumbers expected = bank::ComputeBankNumbers(one);
  const bank::BankNumbers actual = NumbersOf(folder);
  EXPECT_EQ(actual.tests, 300);
  EXPECT_EQ(actual.reports, 300);
  EXPECT_EQ(actual.box_percent.mean, expected.box_percent.mean);
  for (const bank::QuestionNumbers& question : actual.questions) EXPECT_EQ(question.given, 300);
  ExpectSameQuestionNumbers(actual, expected);
}

// A report of one question; each box as "T:F text" (correct flag, tick, the answer shown).
bank::CandidateReport OneQuestionReport(std::int32_t record_no, std::string_view text,
                                        const std::array<std::string_view, 4>& boxes) {
  bank::ReportQuestion question{record_no, text, {}};
  for (std::size_t b = 0; b < 4; ++b) {
    question.boxes[b] = {boxes[b][0] == 'T', boxes[b][2] == 'T', boxes[b].substr(4)};
  }
  return {{}, {question}};
}

// The boxes of a shuffled question meet their answers in any order; an answer is told apart by
// its text and flag (also from one of the same length and first letter), a changed bank shows as
// further answers, up to a cap.
TEST(StatsTest, AnswersAreMatchedByTextAndFlagInAnyOrder) {
  const std::string planets = "Which planets have rings?";
  std::vector<bank::CandidateReport> reports = {
      OneQuestionReport(1, planets, {"F:F Mars", "T:T Saturn", "F:T Venus", "T:F Jupiter"}),
      OneQuestionReport(1, planets, {"T:T Jupiter", "F:F Venus", "T:T Saturn", "F:F Mars"}),
      OneQuestionReport(1, planets, {"F:F Venus", "F:T Mass", "T:T Jupiter", "T:F Saturn"}),
      OneQuestionReport(1, planets, {"F:F Saturn", "F:F Mars", "T:T Jupiter", "F:F Venus"}),
      OneQuestionReport(2, "Yes?", {"F:T Yes", "F:F No", "F:F Yes", "T:T "}),
  };
  std::vector<std::string> moons;  // a bank changed again and again: two new answers a test
  for (int i = 0; i < 40; ++i) {
    moons.push_back((i % 2 == 0 ? "F:T Moon " : "F:F Moon ") + std::to_string(i));
  }
  for (std::size_t i = 0; i < moons.size(); i += 2) {
    reports.push_back(
        OneQuestionReport(3, "Moons?", {"T:T Io", "F:F Europa", moons[i], moons[i + 1]}));
  }
  // Moons met early come back after the cap was reached: they still count.
  for (std::size_t i = 0; i < 8; i += 2) {
    reports.push_back(
        OneQuestionReport(3, "Moons?", {moons[i], moons[i + 1], "T:F Io", "F:T Europa"}));
  }
  reports.push_back(OneQuestionReport(2, "Yes or no?", {"F:F No", "F:F Yes", "T:T ", "F:F Yes"}));

  bank::BankTally whole("t.dbf");
  for (const bank::CandidateReport& report : reports) whole.AddReport(report);
  const std::vector<bank::QuestionTally>& questions = whole.Questions();
  ASSERT_EQ(questions.size(), 3u);

  struct Counted {
    std::string text;
    bool correct;
    std::int64_t shown, ticked;
    auto operator<=>(const Counted&) const = default;
  };
  const auto counted = [](const bank::QuestionTally& question) {
    std::vector<Counted> answers;
    for (const bank::AnswerTally& a : question.answers) {
      answers.push_back({a.text, a.correct, a.shown, a.ticked});
    }
    return answers;
  };
  const std::vector<Counted> planet_answers = {{"Mars", false, 3, 0},  {"Saturn", true, 3, 2},
                                               {"Venus", false, 4, 1}, {"Jupiter", true, 4, 3},
                                               {"Mass", false, 1, 1},  {"Saturn", false, 1, 0}};
  EXPECT_EQ(counted(questions[0]), planet_answers);
  EXPECT_TRUE(questions[0].answers_vary);
  EXPECT_FALSE(questions[0].text_varies);
  const std::vector<Counted> yes_answers = {
      {"Yes", false, 4, 1}, {"No", false, 2, 0}, {"", true, 2, 2}};
  EXPECT_EQ(counted(questions[1]), yes_answers);
  EXPECT_FALSE(questions[1].answers_vary);
  EXPECT_TRUE(questions[1].text_varies);
  EXPECT_EQ(questions[1].text, "Yes?");
  ASSERT_EQ(questions[2].answers.size(), 16u);  // the further moons are not counted
  EXPECT_EQ(questions[2].answers[15].text, "Moon 13");
  EXPECT_EQ(questions[2].answers[0].shown, 24);
  EXPECT_EQ(questions[2].answers[2].shown, 2);
  EXPECT_TRUE(questions[2].answers_vary);
}

TEST(StatsTest, PageShowsChartsFlaggedQuestionsFirstAndEscapesTexts) {
  TempFolder folder;
  WriteSixCandidates(folder);
  const std::string page_path = (folder / "stats.html").string();
  ASSERT_EQ(RunTool({"stats", folder.path().string(), "-o", page_path}).exit_code, 0);
  const std::string page = ReadFile(page_path);
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(page.find("<svg class=\"histogram\""), std::string::npos);
  EXPECT_NE(page.find("<svg class=\"question-chart\""), std::string::npos);
  EXPECT_NE(page.find("@page { size: A4;"), std::string::npos);
  EXPECT_EQ(page.find("<prime>"), std::string::npos);
  EXPECT_NE(page.find("Which of these are &lt;prime&gt; numbers?"), std::string::npos);
  EXPECT_EQ(page.find("http://"), page.find("http://www.w3.org/2000/svg"));  // nothing fetched
  EXPECT_EQ(page.find("src="), std::string::npos);
  const std::size_t body = page.find("<tbody>", page.find("<table class=\"questions\">"));
  const std::size_t record_2 =
      page.find("<tr class=\"flagged\"><td class=\"number\" data-value=\"2.000000\">2<", body);
  const std::size_t record_3 =
      page.find("<tr class=\"flagged\"><td class=\"number\" data-value=\"3.000000\">3<", body);
  const std::size_t record_1 =
      page.find("<tr><td class=\"number\" data-value=\"1.000000\">1<", body);
  EXPECT_LT(record_2, record_3);
  EXPECT_LT(record_3, record_1);
  EXPECT_NE(record_1, std::string::npos);
  EXPECT_NE(page.find("How the numbers are computed"), std::string::npos);
}

TEST(StatsTest, BanksAreSeparateAndTheOptionsChooseOne) {
  TempFolder folder;
  WriteSixCandidates(folder);
  simulation::Candidate later = CandidateOf("Gus", {{true}});
  later.date = {2025, 1, 10, 5};
  const std::vector<simulation::BankQuestion> history = {
      {7, "When did Rome fall?", {"476", "1453", "", ""}, {true, false, false, false}}};
  WriteTest(folder, "C:\\exams\\History.DBF", history, later);
  const std::string page = (folder / "stats.html").string();
  const std::string csv = (folder / "items.csv").string();

  CommandResult all = RunTool({"stats", folder.path().string(), "-o", page, "--csv", csv});
  ASSERT_EQ(all.exit_code, 0) << all.err;
  EXPECT_NE(all.out.find(": 2 banks, 7 tests, 4 questions"), std::string::npos) << all.out;
  EXPECT_NE(ReadFile(csv).find("\r\nC:\\exams\\History.DBF,7,When did Rome fall?,1,"),
            std::string::npos);

  CommandResult history_only =
      RunTool({"stats", folder.path().string(), "-o", page, "--bank", "history"});
  ASSERT_EQ(history_only.exit_code, 0) << history_only.err;
  EXPECT_NE(history_only.out.find(": 1 bank, 1 test, 1 question"), std::string::npos);
  EXPECT_NE(history_only.err.find("6 reports belong to another bank than history and are left "
                                  "out: 2024-december-14-saturday-Ana-PC1-2.txt, "),
            std::string::npos)
      << history_only.err;

  CommandResult december = RunTool(
      {"stats", folder.path().string(), "-o", page, "--from", "2024-12-01", "--to", "2024-12-31"});
  ASSERT_EQ(december.exit_code, 0) << december.err;
  EXPECT_NE(december.out.find(": 1 bank, 6 tests, 3 questions"), std::string::npos);

  CommandResult none =
      RunTool({"stats", folder.path().string(), "-o", page, "--from", "2025-02-01"});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.err.find("no tests of the tests from 2025-02-01 (7 outside the dates); nothing "
                          "written"),
            std::string::npos)
      << none.err;

  EXPECT_EQ(RunTool({"stats", folder.path().string(), "--from", "14.12.2024"}).exit_code, 2);
  EXPECT_EQ(RunTool({"stats", folder.path().string(), "--from", "2025-01-02", "--to", "2025-01-01"})
                .exit_code,
            2);
}

TEST(StatsTest, ALogBlockWithoutItsReportCountsInTheResultsOnly) {
  TempFolder folder;
  const std::string report = WriteTest(folder, "biology.dbf", BiologyBank(), SixCandidates()[0]);
  std::filesystem::remove(report);
  WriteTest(folder, "biology.dbf", BiologyBank(), SixCandidates()[4]);
  const bank::BankNumbers numbers = NumbersOf(folder);
  EXPECT_EQ(numbers.tests, 2);
  EXPECT_EQ(numbers.reports, 1);
  EXPECT_EQ(numbers.questions.front().given, 1);
  EXPECT_EQ(numbers.box_percent.maximum, 100.0);
}

// A block written twice to the log (the same summary, to the second) is two tests, of which one
// has its report: the report is matched with one block, and the other counts from the log.
TEST(StatsTest, ABlockWrittenTwiceIsMatchedWithItsReportOnce) {
  TempFolder folder;
  WriteTest(folder, "biology.dbf", BiologyBank(), SixCandidates()[0]);
  const std::filesystem::path log = folder / "zresults.txt";
  const std::string block = ReadFile(log);
  WriteTest(folder, "biology.dbf", BiologyBank(), SixCandidates()[4]);
  std::ofstream(log, std::ios::binary | std::ios::app) << block;
  const bank::FolderTally tally = bank::ReadDataFolder(folder.path(), {});
  EXPECT_TRUE(tally.warnings.empty());
  ASSERT_EQ(tally.banks.size(), 1u);
  EXPECT_EQ(tally.banks.front().Tests().size(), 3u);
  EXPECT_EQ(tally.banks.front().Reports(), 2);
  EXPECT_EQ(tally.reports_used, 2);
}

// Bad input: never a crash, always a warning naming what was left out, and no number that the
// folder does not hold.
struct BadFolder {
  const char* what;
  void (*spoil)(const TempFolder&);
  int exit_code;
  const char* warning;  // part of err
  std::int64_t tests;   // in the page, when one is written
  std::int64_t reports;
};

std::filesystem::path ReportOf(const TempFolder& folder, const std::string& name) {
  return folder / ("2024-december-14-saturday-" + name + "-PC1.txt");
}

void Rewrite(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const BadFolder kBadFolders[] = {
    {"a report cut short",
     [](const TempFolder& folder) {
       const std::string bytes = ReadFile(ReportOf(folder, "Bo"));
       Rewrite(ReportOf(folder, "Bo"), bytes.substr(0, bytes.size() / 2));
     },
     0,
     "1 report cannot be read and is left out (their tests count from the log when it has "
     "them):\n  2024-december-14-saturday-Bo-PC1.txt",
     6, 5},
    {"a report with a question missing",
     [](const TempFolder& folder) {
       std::string bytes = ReadFile(ReportOf(folder, "Cy"));
       const std::size_t first = bytes.find("Q:2  (");
       bytes.erase(first, bytes.find("Q:3  (") - first);
       Rewrite(ReportOf(folder, "Cy"), bytes);
     },
     0, "2024-december-14-saturday-Cy-PC1.txt:20: question 2 is missing", 6, 5},
    {"a report whose ticks disagree with its summary",
     [](const TempFolder& folder) {
       std::string bytes = ReadFile(ReportOf(folder, "Di"));
       bytes.replace(bytes.find("A1 F:F  Mercury"), 15, "A1 F:T ******* Mercury");
       Rewrite(ReportOf(folder, "Di"), bytes);
     },
     0, "Di-PC1.txt: its ticks give 7 right boxes and 1 fully right questions, its summary 8 and 1",
     6, 5},
    {"a log with garbage lines",
     [](const TempFolder& folder) {
       std::string log = ReadFile(folder / "zresults.txt");
       log.insert(log.find("Bo\r\n"), "garbage\r\n\x01\x02\xFF\r\nGrade: x\r\n");
       Rewrite(folder / "zresults.txt", log + "Half\r\nGrade: 2.0\r\nComp");
     },
     // Line 13 starts no block (no grade follows it): a stray line, not a block.
     0, "2 blocks are cut short or garbled and left out (at line 14, 76)", 6, 6},
    {"a block pasted into a name, with the clipboard's line ends, by an older program",
     [](const TempFolder& folder) {
       const std::filesystem::path log = folder / "zresults.txt";
       std::string pasted = ReadFile(log).substr(0, 200);
       pasted = pasted.substr(0, pasted.find("-----")) + "------\n";
       for (std::size_t at; (at = pasted.find("\r\n")) != std::string::npos;) {
         pasted.replace(at, 2, "\n");
       }
       // The older program wrote the name as typed at the head of both files.
       const std::string report = WriteTest(folder, "biology.dbf", BiologyBank(),
                                            CandidateOf("Mallory", {{true}, {true}, {true}}));
       std::string bytes = ReadFile(log);
       Rewrite(log, bytes.insert(bytes.rfind("Mallory\r\n"), pasted));
       Rewrite(report, pasted + ReadFile(report));
     },
     0, "1 block is cut short or garbled and left out (at line 73)", 6, 6},
    {"a folder with no log",
     [](const TempFolder& folder) { std::filesystem::remove(folder / "zresults.txt"); }, 0,
     "no results log", 6, 6},
    {"10,000 unrelated files and a report name with no report",
     [](const TempFolder& folder) {
       for (int i = 0; i < 10000; ++i) folder.Write("notes-" + std::to_string(i) + ".txt", "x");
       folder.Write("2024-may-1-wednesday-x-y.txt", "hello");
       std::filesystem::create_directory(folder / "2024-may-2-thursday-a-folder.txt");
     },
     0, "2 reports cannot be read", 6, 6},
    {"a folder with no log and no report",
     [](const TempFolder& folder) {
       for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
         std::filesystem::remove(entry.path());
       }
       folder.Write("unrelated.txt", "x");
     },
     1, "no results log zresults.txt and no candidate reports: is this the data folder of a test?",
     0, 0},
};

TEST(StatsTest, BadInputGivesWarningsAndOnlyTheNumbersItHolds) {
  for (const BadFolder& bad : kBadFolders) {
    SCOPED_TRACE(bad.what);
    TempFolder folder;
    WriteSixCandidates(folder);
    bad.spoil(folder);
    const std::filesystem::path page = folder / "out" / "stats.html";
    std::filesystem::create_directory(folder / "out");
    const CommandResult result = RunTool({"stats", folder.path().string(), "-o", page.string()});
    EXPECT_EQ(result.exit_code, bad.exit_code) << result.err;
    EXPECT_NE(result.err.find(bad.warning), std::string::npos) << result.err;
    if (bad.exit_code != 0) {
      EXPECT_FALSE(std::filesystem::exists(page));
      continue;
    }
    const bank::FolderTally tally = bank::ReadDataFolder(folder.path(), {});
    ASSERT_EQ(tally.banks.size(), 1u);
    EXPECT_EQ(static_cast<std::int64_t>(tally.banks[0].Tests().size()), bad.tests);
    EXPECT_EQ(tally.banks[0].Reports(), bad.reports);
    EXPECT_NE(ReadFile(page).find(bank::HtmlEscaped(std::string(bad.warning).substr(0, 20))),
              std::string::npos);
  }
}

// The report's numbers are read several bytes at a time and its flags without branching on them:
// record numbers of one to ten digits, positions of one and two digits, and every pair of
// correct flag and tick read back as written.
TEST(StatsTest, AReportReadsBackWhateverItsNumbersAndFlags) {
  constexpr bool T = true, F = false;
  const std::int32_t records[] = {1,       22,       333,       4444,       55555, 666666,
                                  7777777, 12345678, 123456789, 2147483647, 30,    8};
  const std::vector<simulation::BankQuestion> biology = BiologyBank();
  std::vector<simulation::BankQuestion> bank;
  std::vector<std::array<bool, 4>> ticks;
  for (std::size_t q = 0; q < std::size(records); ++q) {
    bank.push_back(biology[q % biology.size()]);
    bank.back().record_no = records[q];
    ticks.push_back(q % 2 == 0 ? std::array{T, T, F, F} : std::array{F, F, T, T});
  }
  const simulation::Candidate candidate = CandidateOf("Ana", ticks, {2, 4, 1, 3});
  TempFolder folder;
  const std::string report =
      simulation::MakeResultTexts(folder.DataFolder(), "biology.dbf", bank, candidate).report;

  bank::ReportFault fault;
  const auto read = bank::ReadCandidateReport(report, fault);
  ASSERT_TRUE(read) << fault.line << ": " << fault.message;
  ASSERT_EQ(read->questions.size(), std::size(records));
  for (std::size_t q = 0; q < std::size(records); ++q) {
    const bank::ReportQuestion& question = read->questions[q];
    EXPECT_EQ(question.record_no, records[q]);
    for (std::size_t box = 0; box < 4; ++box) {
      const std::size_t stored = static_cast<std::size_t>(candidate.answered[q].order[box] - 1);
      EXPECT_EQ(question.boxes[box].correct, bank[q].correct[stored]) << q << " " << box;
      EXPECT_EQ(question.boxes[box].ticked, candidate.answered[q].ticks[box]) << q << " " << box;
      EXPECT_EQ(question.boxes[box].text, bank[q].answers[stored]) << q << " " << box;
    }
  }
}

// A report of a workstation with accommodations ends with one line more; the last answer's text
// stays as it was.
TEST(StatsTest, AReportWithTheAccommodationsLineReadsAsWithout) {
  const std::vector<simulation::BankQuestion> bank = {BiologyBank()[2]};
  const simulation::Candidate candidate = CandidateOf("Ana", {{true, true, false, false}});
  TempFolder folder;
  const std::string report =
      simulation::MakeResultTexts(folder.DataFolder(), "biology.dbf", bank, candidate).report;
  bank::ReportFault fault;
  const auto plain = bank::ReadCandidateReport(report, fault);
  ASSERT_TRUE(plain) << fault.message;
  // The report read keeps views into its text: the text outlives it.
  const std::string report_with_line =
      report + "Accommodations: extra time 50% (90 seconds for the whole test instead of 60)\r\n";
  const auto with_line = bank::ReadCandidateReport(report_with_line, fault);
  ASSERT_TRUE(with_line) << fault.line << ": " << fault.message;
  EXPECT_EQ(with_line->questions[0].boxes[3].text, plain->questions[0].boxes[3].text);
  EXPECT_FALSE(bank::ReadCandidateReport(report + "Something else\r\n", fault));
}

// A box's line has its flags, then one blank where they agree and " ******* " where they differ:
// a line out of that shape is no box's line, and the box is missing.
TEST(StatsTest, AnAnswerLineOutOfShapeIsNoBoxLine) {
  const std::vector<simulation::BankQuestion> bank = {BiologyBank()[2]};  // Water T, Salt F, ...
  const simulation::Candidate candidate = CandidateOf("Ana", {{true, true, false, false}});
  TempFolder folder;
  const std::string report =
      simulation::MakeResultTexts(folder.DataFolder(), "biology.dbf", bank, candidate).report;
  bank::ReportFault fault;
  ASSERT_TRUE(bank::ReadCandidateReport(report, fault)) << fault.message;

  const std::pair<std::string_view, std::string_view> edits[] = {
      {"A1 T:T  Water", "A1 T:T ******* Water"},  // a marker where the flags agree
      {"A2 F:T ******* Salt", "A2 F:T  Salt"},    // none where they differ
      {"A2 F:T ******* Salt", "A2 F:T ******** Salt"},
      {"A2 F:T ******* Salt", "A2 F:T ****** Salt"},
      {"A1 T:T  Water", "A1 t:T  Water"},
      {"A1 T:T  Water", "A1 T:X  Water"},
      {"A1 T:T  Water", "A1 T;T  Water"},
      {"A1 T:T  Water", "A2 T:T  Water"},
  };
  for (const auto& [line, edited] : edits) {
    std::string bytes = report;
    const std::size_t at = bytes.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    bytes.replace(at, line.size(), edited);
    EXPECT_FALSE(bank::ReadCandidateReport(bytes, fault)) << edited;
  }
}

// A report is read into the memory of the one read before: it reads as one read afresh, whether
// it has more questions or fewer, also after a report that could not be read.
TEST(StatsTest, AReportReadIntoReusedMemoryReadsAsAFreshOne) {
  TempFolder folder;
  const std::vector<simulation::BankQuestion> biology = BiologyBank();
  const auto report_of = [&](const std::vector<simulation::BankQuestion>& bank,
                             const simulation::Candidate& candidate) {
    return simulation::MakeResultTexts(folder.DataFolder(), "biology.dbf", bank, candidate).report;
  };
  const std::string three = report_of(biology, SixCandidates()[2]);
  const std::string one = report_of({biology[2]}, CandidateOf("Ed", {{true, true, false, false}}));
  std::string question_missing = report_of(biology, SixCandidates()[4]);
  const std::size_t second = question_missing.find("Q:2  (");
  question_missing.erase(second, question_missing.find("Q:3  (") - second);

  bank::CandidateReport reused;
  for (const std::string& bytes : {three, one, question_missing, three, one}) {
    bank::ReportFault fault, fresh_fault;
    const bool read = bank::ReadCandidateReport(bytes, reused, fault);
    const std::optional<bank::CandidateReport> fresh =
        bank::ReadCandidateReport(bytes, fresh_fault);
    ASSERT_EQ(read, fresh.has_value());
    if (!read) {
      EXPECT_EQ(fault.message, fresh_fault.message);
      continue;
    }
    ASSERT_EQ(reused.questions.size(), fresh->questions.size());
    for (std::size_t q = 0; q < reused.questions.size(); ++q) {
      const bank::ReportQuestion& question = reused.questions[q];
      EXPECT_EQ(question.record_no, fresh->questions[q].record_no);
      EXPECT_EQ(question.text, fresh->questions[q].text);
      for (std::size_t box = 0; box < 4; ++box) {
        const bank::ReportBox& expected = fresh->questions[q].boxes[box];
        EXPECT_EQ(question.boxes[box].correct, expected.correct);
        EXPECT_EQ(question.boxes[box].ticked, expected.ticked);
        EXPECT_EQ(question.boxes[box].text, expected.text);
      }
    }
  }
}

TEST(StatsTest, AMissingFolderIsAnError) {
  TempFolder folder;
  const CommandResult result = RunTool({"stats", (folder / "nowhere").string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            "zorvikan-bank stats: error: " + (folder / "nowhere").string() + ": not a folder\n");
}

TEST(StatsTest, CellTextsAreFormattedCutEscapedAndCautioned) {
  const std::tuple<double, int, const char*> numbers[] = {
      {200.0 / 3, 1, "66.7"}, {-0.04, 1, "0.0"}, {-0.06, 1, "-0.1"},  {2.5, 0, "2"},
      {0.125, 2, "0.12"},     {NAN, 1, "-"},     {-INFINITY, 2, "-"},
  };
  for (const auto& [value, decimals, text] : numbers) {
    EXPECT_EQ(bank::FormatFixed(value, decimals), text) << value;
  }
  EXPECT_EQ(std::string_view(bank::PercentText(-0.04)), "0.0%");

  // The start of a text, and the same HTML-escaped in one pass.
  const std::tuple<const char*, std::size_t, const char*> starts[] = {
      {"a\tb\r\nc", 80, "a b  c"},
      {"abcdefghij", 8, "abcdefgh\xE2\x80\xA6"},
      {"abcdefg\xC3\xA9", 8, "abcdefg\xE2\x80\xA6"},  // é is not cut in two
      {"abcdefgh", 8, "abcdefgh"},
      {"<a & 'b'>\n\"c\"", 80, "<a & 'b'> \"c\""},
      {"&&&&&&&&&&", 8, "&&&&&&&&\xE2\x80\xA6"},
  };
  for (const auto& [text, max_bytes, start] : starts) {
    EXPECT_EQ(bank::TextStart(text, max_bytes), start);
    std::string escaped = "|";
    bank::AppendHtmlTextStart(escaped, text, max_bytes);
    EXPECT_EQ(escaped, "|" + bank::HtmlEscaped(start)) << text;
  }
  EXPECT_EQ(bank::HtmlEscaped("<a & 'b'> \"c\""), "&lt;a &amp; &#39;b&#39;&gt; &quot;c&quot;");

  const std::pair<const char*, const char*> csv_cells[] = {
      {"", ""},
      {"plain", "plain"},
      {"=1+2", "'=1+2"},
      {"-5", "'-5"},
      {"@", "'@"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"+trail ", "\"'+trail \""},
      {"  ", "\"  \""},
      {"a,\"b\"", "\"a,\"\"b\"\"\""},
      {"x\ny", "\"x\ny\""},
  };
  for (const auto& [text, cell] : csv_cells) {
    EXPECT_EQ(bank::CsvText(text), cell) << text;
    std::string row = "x,";
    bank::AppendCsvText(row, text);
    EXPECT_EQ(row, std::string("x,") + cell);
  }
}

// FormatFixed writes what printf writes, the near halves and the exact ones included.
TEST(StatsTest, FixedDecimalsAreThoseOfPrintf) {
  std::mt19937_64 random(13);
  std::uniform_real_distribution<double> share(-1, 1);
  for (int i = 0; i < 20000; ++i) {
    const int decimals = static_cast<int>(random() % 8);
    const double magnitude = std::pow(10.0, static_cast<double>(random() % 14) - 3);
    const double value = share(random) * magnitude;
    const double half = (std::floor(value * 100) + 0.5) / 100;
    for (const double number :
         {value, half, std::nextafter(half, 1.0), std::nextafter(half, -1.0)}) {
      char printed[64];
      std::snprintf(printed, sizeof printed, "%.*f", decimals, number);
      const std::string_view expected(printed[0] == '-' &&
                                              std::string_view(printed).find_first_not_of("-0.") ==
                                                  std::string_view::npos
                                          ? printed + 1
                                          : printed);
      ASSERT_EQ(bank::FormatFixed(number, decimals), expected) << number << " " << decimals;
    }
  }
}

// The spread sums its values in sorted order, whichever way it sorts them.
TEST(StatsTest, TheSpreadIsThatOfTheSortedValues) {
  std::mt19937_64 random(5);
  std::vector<double> values = {-0.0, 0.0, -0.0, -1e-300, 1e-300, -1e6, 1e6, -2.5};
  while (values.size() < 3000) {
    const double value = static_cast<double>(random() % 2000) / 10 - 50;
    values.push_back(value);
    if (values.size() % 3 == 0) values.push_back(value * (1 + 1e-15));
  }
  values.resize(3000);  // an even count: the median is the mean of the middle two
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const double count = static_cast<double>(sorted.size());
  const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / count;
  double squares = 0;
  for (const double value : sorted) squares += (value - mean) * (value - mean);

  const bank::Spread spread = bank::SpreadOf(values);
  EXPECT_EQ(spread.minimum, sorted.front());
  EXPECT_EQ(spread.maximum, sorted.back());
  EXPECT_EQ(spread.median, (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2);
  EXPECT_EQ(spread.mean, mean);
  EXPECT_EQ(*spread.deviation, std::sqrt(squares / (count - 1)));
}

TEST(StatsTest, ReportFileNames) {
  const std::pair<const char*, bool> names[] = {
      {"2024-december-14-saturday-Ana-PC7.txt", true},
      {"2024-december-14-saturday-Ana-PC7-2.txt", true},
      {"2024-december-14-saturday--.txt", true},
      {"2024-december-14-saturday-Ana.txt", false},
      {"2024-decembre-14-saturday-Ana-PC7.txt", false},
      {"2024-december-14-saturday-Ana-PC7.csv", false},
      {"zresults.txt", false},
      {"~zorvikan-report-12-0-0.tmp", false},
  };
  for (const auto& [name, is_report] : names)
    EXPECT_EQ(bank::IsReportFileName(name), is_report) << name;
}

// A log saved by an editor with a byte order mark: each of its tests is matched with its report.
TEST(StatsTest, AByteOrderMarkInFrontOfTheLogChangesNothing) {
  TempFolder folder;
  WriteSixCandidates(folder);
  const std::filesystem::path log = folder / "zresults.txt";
  Rewrite(log, "\xEF\xBB\xBF" + ReadFile(log));
  const bank::FolderTally tally = bank::ReadDataFolder(folder.path(), {});
  EXPECT_TRUE(tally.warnings.empty()) << tally.warnings.front();
  EXPECT_EQ(tally.log_blocks, 6);
  ASSERT_EQ(tally.banks.size(), 1u);
  EXPECT_EQ(tally.banks[0].Tests().size(), 6u);
}

// A report's file name in another code page than UTF-8 is named in the page as U+FFFD where its
// bytes are no UTF-8, as any text there: the page stays UTF-8.
TEST(StatsTest, AFileNameOfNoUtf8IsWrittenValidInThePage) {
#ifndef _WIN32  // a file name of bytes: Windows names files in UTF-16
  TempFolder folder;
  WriteSixCandidates(folder);
  folder.Write("2024-december-14-saturday-J\xF6rg-PC1.txt", "not a report");
  const std::filesystem::path page = folder / "stats.html";
  const CommandResult result = RunTool({"stats", folder.path().string(), "-o", page.string()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string html = ReadFile(page);
  EXPECT_TRUE(formats::IsValidUtf8(html));
  EXPECT_NE(html.find("2024-december-14-saturday-J\xEF\xBF\xBDrg-PC1.txt"), std::string::npos);
#endif
  std::string escaped;
  bank::AppendHtmlEscaped(escaped,
                          "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80<\xC3\xE0\x80\x80\xED\xA0\x80");
  EXPECT_EQ(escaped,
            "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80&lt;\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

#ifndef _WIN32  // the memory is capped with setrlimit in a forked child and read from /proc
// The virtual memory this process has mapped now, in bytes.
rlim_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// A report too large for the memory left is named in the error, and nothing is written.
TEST(StatsTest, RunningOutOfMemoryNamesTheReport) {
  constexpr rlim_t kAllowance = rlim_t{24} << 20;
  TempFolder folder;
  WriteSixCandidates(folder);
  const std::filesystem::path large = ReportOf(folder, "Zed");
  Rewrite(large, "");
  std::filesystem::resize_file(large, std::uintmax_t{60} << 20);  // within the size read
  const std::filesystem::path page = folder / "stats.html";
  const std::optional<std::string> seen = app::testing::InChild([&]()
                                                                    -> std::optional<std::string> {
    const rlim_t limit = MappedBytes() + kAllowance;
    const rlimit address_space{limit, limit};
    if (::setrlimit(RLIMIT_AS, &address_space) != 0) return std::nullopt;
    const CommandResult result = RunTool({"stats", folder.path().string(), "-o", page.string()});
    return std::to_string(result.exit_code) + "\n" + result.err;
  });
  ASSERT_TRUE(seen);
  EXPECT_EQ(*seen, "1\nzorvikan-bank stats: error: " + large.string() +
                       ": not enough memory to read this report\n");
  EXPECT_FALSE(std::filesystem::exists(page));
}
#endif

}  // namespace
}  // namespace bank_test
