// build and results refuse an output file that is one of their inputs, by file identity: the
// same name, another path to it, or a hard link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
}  // namespace bank_test
