// SPDX-License-Identifier: GPL-3.0-or-later
// No command writes over one of its inputs, by file identity (the same name, another path to it,
// or a hard link), nor over a file that the program and the teachers keep: a results log, a
// candidate report, a pending results file, a question table or its memo file, known by their
// names and by their first bytes, symbolic links followed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "candidates/simulated_candidates.h"
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

// Both sources of the build test hold this same valid question, so what gets them refused is where
// the output goes and not what they contain.
constexpr char kGift[] = "::Q1:: Two and two? {=four ~five}\n";

TEST(OutputIdentityTest, ResultsRefusesToWriteOverItsLog) {
  TempFolder folder;
  const std::string log = "Ana\r\nGrade: 3.1\r\n";
  const std::string log_path = folder.Write("zresults.txt", log).string();
  std::filesystem::create_hard_link(log_path, folder / "linked.csv");
  // The second and third names differ from the log's path as text, one by an extra "." and one as
  // a hard link with its own name, so comparing path strings would miss them.
  for (const std::string& output :
       {log_path, (folder / "." / "zresults.txt").string(), (folder / "linked.csv").string()}) {
    const CommandResult result = RunTool({"results", log_path, "-o", output});
    EXPECT_EQ(result.exit_code, 1) << output;
    EXPECT_EQ(result.err, output + ": error: this is also an input file (" + log_path +
                              "); name another output file\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(log_path), log);
  }
}

TEST(OutputIdentityTest, BuildRefusesABankOrMemoFileThatIsASource) {
  TempFolder folder;
  const std::string source = folder.Write("questions.gift", kGift).string();
  const std::string memo_source = folder.Write("quiz.dbt", kGift).string();
  // The second case asks for quiz.dbf, which is no source, but the memo file that goes with it
  // would be quiz.dbt, the second source. The error therefore names the memo file and not the path
  // given to -o.
  const struct {
    std::string output;
    std::string refused;
  } cases[] = {
      {source, source},
      {(folder / "quiz.dbf").string(), (folder / "quiz.dbt").string()},
  };
  for (const auto& c : cases) {
    const CommandResult result =
        RunTool({"build", "--format", "gift", source, memo_source, "-o", c.output});
    EXPECT_EQ(result.exit_code, 1) << c.output;
    EXPECT_NE(result.err.find(c.refused + ": error: this is also an input file ("),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ReadFile(source), kGift);
    EXPECT_EQ(ReadFile(memo_source), kGift);
  }
  // The table is not left behind when only its memo file is refused.
  EXPECT_FALSE(std::filesystem::exists(folder / "quiz.dbf"));
}

// A data folder after one test, with a bank built beside it.
struct DataFolder {
  TempFolder folder;
  std::string log, report, table;

  DataFolder() {
    simulation::Candidate ana;
    ana.name = "Ana";
    simulation::AnsweredQuestion answered;
    answered.ticks = {true, false, false, false};
    ana.answered.push_back(answered);
    const std::vector<simulation::BankQuestion> bank = {
        {1, "Two and two?", {"four", "five", "", ""}, {true, false, false, false}}};
    report = simulation::WriteResultFiles(
        folder.DataFolder(), simulation::MakeResultTexts(folder.DataFolder(), "B.dbf", bank, ana));
    log = (folder / "zresults.txt").string();
    const std::string source = folder.Write("questions.gift", kGift).string();
    table = (folder / "B.dbf").string();
    const CommandResult built = RunTool({"build", "--format", "gift", source, "-o", table});
    EXPECT_EQ(built.exit_code, 0) << built.err;
  }
  std::string operator/(const std::string& name) const { return (folder / name).string(); }
};

TEST(OutputIdentityTest, NoCommandWritesOverWhatTheProgramAndTheTeachersKeep) {
  DataFolder data;
  const std::string folder = data.folder.path().string();
  // Copies under other names, known by their first bytes, and links.
  std::filesystem::copy_file(data.report, data / "copy.txt");
  std::filesystem::copy_file(data.table, data / "bank.bin");
  data.folder.Write("pending.txt",
                    "zorvikan pending results\r\n3 0 0\r\nabc"
                    "end\r\n");
  // Windows lets only administrators make symbolic links: without them, those cases are left out.
  std::error_code no_link;
  std::filesystem::create_symlink(data.report, data / "report-link.csv", no_link);
  if (!no_link) std::filesystem::create_symlink(data.log, data / "log-link.csv", no_link);
  const std::vector<std::string> settings = {"settings",    "--bank", "B.dbf",
                                             "--questions", "1",      "-o"};
  const auto with = [](std::vector<std::string> arguments, const std::string& last) {
    arguments.push_back(last);
    return arguments;
  };
  const struct {
    std::vector<std::string> arguments;
    std::string refused;  // the file named in the message
    std::string why;
  } cases[] = {
      {{"stats", folder, "-o", data.log}, data.log, "this is also an input file"},
      {{"stats", folder, "--csv", data.report}, data.report, "this is a candidate report"},
      {{"stats", folder, "--csv", data / "log-link.csv"},
       data / "log-link.csv",
       "this is also an input file"},
      {{"stats", folder, "-o", data / "report-link.csv"},
       data / "report-link.csv",
       "this leads to " + data.report + ", a candidate report"},
      {with(settings, data.table), data.table, "this is also an input file (" + data.table},
      {with(settings, data.log), data.log, "this is a results log"},
      {with(settings, data / "bank.bin"), data / "bank.bin", "a question table (it opens with"},
      {with(settings, data / "B.dbt"), data / "B.dbt", "this is the memo file of a table"},
      {with(settings, data / "~zorvikan-results-1-0-pc.tmp"), data / "~zorvikan-results-1-0-pc.tmp",
       "this is a pending results file"},
      {with(settings, data / "pending.txt"), data / "pending.txt",
       "this is a pending results file"},
      {{"results", data.log, "-o", data.report}, data.report, "this is a candidate report"},
      {{"results", data.log, "-o", data / "copy.txt"},
       data / "copy.txt",
       "(it opens with a test's summary)"},
      {{"build", "--format", "gift", data / "questions.gift", "-o", data / "zresults.txt"},
       data / "zresults.txt",
       "this is a results log"},
  };
  for (const auto& c : cases) {
    if (no_link && c.refused.ends_with("-link.csv")) continue;
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const std::string before = ReadFile(c.refused);
    const std::size_t entries = data.folder.EntryCount();
    const CommandResult result = RunTool(c.arguments);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(c.refused + ": "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("name another output file"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(c.refused), before);
    EXPECT_EQ(data.folder.EntryCount(), entries);  // no temporary file left
  }
}

#ifndef _WIN32
// An output through a symbolic link replaces the file it leads to, whole, and keeps the link.
TEST(OutputIdentityTest, AnOutputThroughALinkReplacesTheFileItLeadsTo) {
  DataFolder data;
  const std::string csv = data.folder.Write("results.csv", "old").string();
  std::filesystem::create_symlink(csv, data / "latest.csv");
  const CommandResult result = RunTool({"results", data.log, "-o", data / "latest.csv"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(std::filesystem::is_symlink(data / "latest.csv"));
  EXPECT_TRUE(ReadFile(csv).starts_with("\xEF\xBB\xBFName,Grade,"));
}
#endif

}  // namespace
}  // namespace bank_test
