// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <fstream>

#include "bank/results_log.h"
#ifndef _WIN32
#include "support/child_process.h"
#endif
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

// Makes one complete block of 12 lines, counting the closing dashes. Warnings expected after a
// block depend on that count, so adding a line here changes them. The middle percent is fixed at
// 62.5, which decides the grade scale found for each grade passed in.
std::string Block(const std::string& name, const std::string& grade, const std::string& boxes,
                  const std::string& percent, const std::string& time, const std::string& date) {
  return name + "\r\nGrade: " + grade +
         "\r\nComputer: PC7\r\n"
         "//Number of correct answers: " +
         boxes +
         " from possible: 8\r\n"
         "//Percent of correct answers: " +
         percent +
         "%\r\n"
         "//Number of totally answered questions: 1\r\n"
         "//Percent of totally answered questions: 50.0%\r\n"
         "//Middle percent: 62.5%\r\n"
         "for time: " +
         time + "\r\non date: " + date +
         "\r\nname of the file: biology.dbf\r\n"
         "---------------------------------------\r\n";
}

TEST(ResultsCommandTest, OneRowPerBlockAndACutLastBlock) {
  TempFolder folder;
  const std::string log = Block("Ana", "3.1", "6", "75.0", "0\xD1\x87 : 2\xD0\xBC : 5\xD1\x81",
                                "14 december 2024 saturday") +
                          Block("=HYPERLINK(\"x\")", "5.0", "8", "100.0",
                                "1\xD1\x87 : 0\xD0\xBC : 1\xD1\x81", "1 january 2025 wednesday") +
                          Block("Bo, \"Jr\"", "1.0", "1", " 5.0",
                                "0\xD1\x87 : 0\xD0\xBC : 9\xD1\x81", "2 march 2025 sunday") +
                          "Cut\r\nGrade: 2.0\r\nComputer: PC9\r\n//Number of correct";
  const std::string log_path = folder.Write("zresults.txt", log).string();
  const std::string csv_path = (folder / "results.csv").string();
  const CommandResult result = RunTool({"results", log_path, "-o", csv_path});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "wrote " + csv_path + ": 4 rows\n");
  EXPECT_EQ(result.err, log_path +
                            ":37: warning: the results block of \"Cut\" that starts here is cut "
                            "short; its row has only the lines it holds\n");
  // Seconds are worked out from the time: 2 * 60 + 5 = 125 and 3600 + 1 = 3601. Ana's scale is 5
  // because 62.5% of 5 is 3.125, rounded to 3.1; 5.0 and 1.0 fit no scale at 62.5%, so theirs
  // stays empty. The formula gets a leading apostrophe, and quotes are doubled inside a quoted
  // field. The cut row is still filled up to all 14 columns.
  EXPECT_EQ(ReadFile(csv_path),
            "\xEF\xBB\xBF"
            "Name,Grade,Grade scale,Computer,Correct answers,Possible answers,Correct answers %,"
            "Fully correct questions,Fully correct questions %,Middle %,Time,Seconds,Date,Table\r\n"
            "Ana,3.1,5,PC7,6,8,75.0,1,50.0,62.5,0\xD1\x87 : 2\xD0\xBC : 5\xD1\x81,125,2024-12-14,"
            "biology.dbf\r\n"
            "\"'=HYPERLINK(\"\"x\"\")\",5.0,,PC7,8,8,100.0,1,50.0,62.5,"
            "1\xD1\x87 : 0\xD0\xBC : 1\xD1\x81,3601,2025-01-01,biology.dbf\r\n"
            "\"Bo, \"\"Jr\"\"\",1.0,,PC7,1,8,5.0,1,50.0,62.5,0\xD1\x87 : 0\xD0\xBC : 9\xD1\x81,9,"
            "2025-03-02,biology.dbf\r\n"
            "Cut,2.0,,PC9,,,,,,,,,,\r\n");
}

TEST(ResultsCommandTest, AMissingLogWritesNothing) {
  TempFolder folder;
  const std::string csv_path = (folder / "results.csv").string();
  const CommandResult result =
      RunTool({"results", (folder / "zresults.txt").string(), "-o", csv_path});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("zresults.txt: error: cannot read: "), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(csv_path));
}

TEST(ResultsCommandTest, WithoutAnOutputFileTheCsvGoesToStandardOutput) {
  TempFolder folder;
  const std::string log_path = folder
                                   .Write("zresults.txt", Block("Ana", "62.5", "6", "75.0",
                                                                "0\xD1\x87 : 2\xD0\xBC : 5\xD1\x81",
                                                                "14 december 2024 saturday"))
                                   .string();
  const CommandResult result = RunTool({"results", log_path});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("\xEF\xBB\xBFName,Grade,Grade scale,")) << result.out;
  EXPECT_NE(result.out.find("\r\nAna,62.5,percent,PC7,"), std::string::npos) << result.out;
  EXPECT_EQ(result.err, "");
  // The one entry is the log itself.
  EXPECT_EQ(folder.EntryCount(), 1u);  // nothing written beside the log
}

// The grade is the middle percent of the scale's top, each rounded to one decimal.
TEST(ResultsCommandTest, TheGradeScaleIsTheOneWhoseTopGivesTheGrade) {
  struct ScaleCase {
    const char* grade;
    const char* middle;
    const char* scale;
  };
  // At 62.5% the tops 5, 10 and 100 give 3.1, 6.3 and 62.5. A grade of 0.0 beside a middle of 62.5
  // means "none", but beside 0.0 it fits more than one scale and the answer is empty. A middle of
  // 0.5 may have been rounded up from 0.45, and 0.45% of 10 is 0.045, which also rounds to 0.0.
  const ScaleCase cases[] = {
      {"3.1", "62.5", "5"},    {"6.3", "62.5", "10"},   {"62.5", "62.5", "percent"},
      {"5.0", "100.0", "5"},   {"10.0", "100.0", "10"}, {"100.0", "100.0", "percent"},
      {"0.0", "62.5", "none"}, {"0.0", "0.0", ""},      {"0.0", "0.5", ""},  // 5 or 10
      {"7.0", "62.5", ""},     {"x", "62.5", ""},       {"3.1", " 62.5", "5"},
  };
  for (const ScaleCase& c : cases)
    EXPECT_EQ(bank::GradeScaleOf(c.grade, c.middle), c.scale) << c.grade << " " << c.middle;
}

TEST(ResultsCommandTest, StrayLinesGiveOneWarningPerRunAndNoRow) {
  TempFolder folder;
  const std::string log = "\r\n\r\nnote\r\n" +
                          Block("Ana", "3.1", "6", "75.0", "0\xD1\x87 : 2\xD0\xBC : 5\xD1\x81",
                                "14 december 2024 saturday") +
                          "Bob\r\n";
  const std::string log_path = folder.Write("zresults.txt", log).string();
  const std::string csv_path = (folder / "results.csv").string();
  const CommandResult result = RunTool({"results", log_path, "-o", csv_path});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "wrote " + csv_path + ": 1 row\n");
  EXPECT_EQ(result.err, log_path +
                            ":1: warning: lines 1 to 3 are no part of a results block; "
                            "skipped\n" +
                            log_path +
                            ":16: warning: this line is no part of a results block; skipped\n");
}

#ifndef _WIN32
// The memory is capped with setrlimit in a forked child and read from /proc: Linux only.

// The virtual memory this process has mapped now, in bytes.
rlim_t MappedBytes() {
  // The first number in statm is the total program size in pages. If it cannot be read, pages
  // stays 0 and so does the result.
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// `results LOG -o CSV` in a child whose address space is capped at what is mapped now plus
// `allowance`: its exit code, a line end, and what it printed; nullopt when no cap could be set.
std::optional<std::string> ResultsUnderALimit(const std::string& log_path,
                                              const std::string& csv_path, rlim_t allowance) {
  return app::testing::InChild([&]() -> std::optional<std::string> {
    const rlim_t limit = MappedBytes() + allowance;
    const rlimit address_space{limit, limit};
    if (::setrlimit(RLIMIT_AS, &address_space) != 0) return std::nullopt;
    const CommandResult result = RunTool({"results", log_path, "-o", csv_path});
    return std::to_string(result.exit_code) + "\n" + result.out + result.err;
  });
}

TEST(ResultsCommandTest, ATwoMegabyteLogOfBlankLinesNeedsLittleMemory) {
  constexpr rlim_t kAllowance = rlim_t{64} << 20;  // for the 2 MB read and everything around it
  TempFolder folder;
  std::string blank_lines;
  for (int line = 0; line < 1'000'000; ++line) blank_lines += "\r\n";
  const std::string log_path = folder.Write("zresults.txt", blank_lines).string();
  const std::string csv_path = (folder / "results.csv").string();
  const std::optional<std::string> seen = ResultsUnderALimit(log_path, csv_path, kAllowance);
  ASSERT_TRUE(seen);
  EXPECT_EQ(*seen, "0\nwrote " + csv_path + ": 0 rows\n" + log_path +
                       ":1: warning: lines 1 to 1000000 are no part of a results block; "
                       "skipped\n");
}
#endif

std::string AnaBlock(const std::string& name) {
  return Block(name, "3.1", "6", "75.0", "0\xD1\x87 : 2\xD0\xBC : 5\xD1\x81",
               "14 december 2024 saturday");
}

// A log saved by an editor with a byte order mark: the first candidate's name is as typed.
TEST(ResultsCommandTest, AByteOrderMarkInFrontOfTheLogIsNoPartOfTheFirstName) {
  TempFolder folder;
  const std::string log_path =
      folder.Write("zresults.txt", "\xEF\xBB\xBF" + AnaBlock("Cand0") + AnaBlock("Cand1")).string();
  const CommandResult result = RunTool({"results", log_path});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("\r\nCand0,3.1,5,PC7,"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("\xEF\xBB\xBF", 3), std::string::npos) << result.out;
}

// A block that a candidate pasted into the name box of an older program, with the clipboard's
// line ends, followed by their own name: one damaged block named in a warning, and no row of
// the pasted grade.
TEST(ResultsCommandTest, ABlockPastedIntoANameIsNoRow) {
  TempFolder folder;
  std::string pasted = Block("Ana", "5.0", "8", "100.0", "0\xD1\x87 : 2\xD0\xBC : 5\xD1\x81",
                             "14 december 2024 saturday");
  for (std::size_t at; (at = pasted.find("\r\n")) != std::string::npos;)
    pasted.replace(at, 2, "\n");
  const std::string log_path =
      folder.Write("zresults.txt", AnaBlock("Bo") + AnaBlock(pasted + "Mallory")).string();
  const CommandResult result = RunTool({"results", log_path});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, log_path +
                            ":13: warning: lines 13 to 24 are a damaged results block, not as the "
                            "program writes it (its name holds a control character (a line break, "
                            "say)); it counts as no test\n");
  EXPECT_NE(result.out.find("\r\nBo,3.1,"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("Ana"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("Mallory"), std::string::npos) << result.out;
}

#ifndef _WIN32  // the memory is capped with setrlimit in a forked child
// A gigabyte of NULs between two blocks (a sparse file, as a disk that filled up can leave one)
// is read in the memory of a block, under an address space limit far below the log's size.
TEST(ResultsCommandTest, AGigabyteSparseLogIsReadInLittleMemory) {
  constexpr rlim_t kAllowance = rlim_t{64} << 20;
  constexpr std::uintmax_t kHole = std::uintmax_t{1} << 30;
  TempFolder folder;
  const std::filesystem::path log = folder.Write("zresults.txt", AnaBlock("Ana"));
  std::filesystem::resize_file(log, std::filesystem::file_size(log) + kHole);
  std::ofstream(log, std::ios::binary | std::ios::app) << "\r\n" + AnaBlock("Bo");
  const std::string csv_path = (folder / "results.csv").string();
  const std::optional<std::string> seen = ResultsUnderALimit(log.string(), csv_path, kAllowance);
  ASSERT_TRUE(seen);
  EXPECT_EQ(*seen, "0\nwrote " + csv_path + ": 2 rows\n" + log.string() +
                       ":13: warning: this line is no part of a results block; skipped\n");
  EXPECT_NE(ReadFile(csv_path).find("\r\nBo,3.1,"), std::string::npos);
}
#endif

}  // namespace
}  // namespace bank_test
