/*
 * Checks how CheckBank and the `check` command judge a question bank. The tests build questions in
 * memory, change one thing in each that should be noticed, write them as a table into a temporary
 * folder and compare the problems found, which come in record order. A problem either fails or
 * just looks wrong, and this decides the exit code: 1 as soon as something fails, 0 when the bank
 * merely has oddities. The command is run on the same file as the function, so both views of one
 * bank are covered.
 */
#include "bank/check_command.h"

#include <gtest/gtest.h>

#include "bankwriter/bank_writer.h"
#include "dbview/picture_files.h"
#include "tools/bank_test_support.h"

namespace bank_test {
namespace {

// A question that gives no problem as it stands, so each test entry differs from it by its one
// change. The picture goes into the first of the image slots, and the slots with index 1 to 4 are
// those of the answers.
bankwriter::Question GoodQuestion(const std::string& text, const std::string& png) {
  bankwriter::Question question;
  question.text = text;
  question.answers = {"a", "b", "c", "d"};
  question.correct = {true, false, false, false};
  question.images[0] = bankwriter::PictureValue("png", png);
  return question;
}

TEST(CheckCommandTest, ListsExactlyTheRecordsThatFailOrLookWrong) {
  TempFolder folder;
  const std::string png = dbview_test::WrittenPicture(dbview_test::TwoColourPicture(4, 4), "png");
  // The question at index i becomes record i + 1, so the changes to 1, 2 and 3 are reported for
  // records 2, 3 and 4.
  std::vector<bankwriter::Question> questions(5, GoodQuestion("Q", png));
  questions[1].answers[2] = std::nullopt;                                  // null "Answer3"
  questions[2].images[1] = bankwriter::PictureValue(".PNG", "not a png");  // broken picture
  questions[3].deleted = true;
  // A valid picture under another tag: record 5 must not appear among the problems, and neither
  // must the untouched record 1.
  questions[4].images[4] = bankwriter::PictureValue(
      "jpeg", dbview_test::WrittenPicture(dbview_test::TwoColourPicture(4, 4), "jpeg"));
  const std::filesystem::path bank = folder / "bank.dbf";
  bankwriter::QuestionBank(questions).Write(bank);

  const bank::BankCheck check = bank::CheckBank(bank);
  EXPECT_EQ(check.level, 7);
  EXPECT_EQ(check.records, 5);
  ASSERT_EQ(check.problems.size(), 3u);
  EXPECT_EQ(check.problems[0].record, 2);
  EXPECT_TRUE(check.problems[0].fails);
  EXPECT_EQ(check.problems[0].message,
            "\"ANSWER3\" is null: showing the question stops with \"Could not convert variant of "
            "type (Null) into type (String)\"");
  EXPECT_EQ(check.problems[1].record, 3);
  EXPECT_TRUE(check.problems[1].fails);
  EXPECT_TRUE(check.problems[1].message.starts_with("\"IMAGE1\" cannot be shown: "))
      << check.problems[1].message;
  EXPECT_EQ(check.problems[2].record, 4);
  EXPECT_FALSE(check.problems[2].fails);
  EXPECT_TRUE(check.problems[2].message.starts_with("deleted record"));

  const CommandResult result = RunTool({"check", bank.string()});
  EXPECT_EQ(result.exit_code, 1);
  // The two failing records and the deleted one add up to the three problems above.
  EXPECT_TRUE(
      result.out.ends_with(bank.string() + ": level 7, 5 records: 2 would fail, 1 looks wrong\n"))
      << result.out;
}

TEST(CheckCommandTest, NamesOddPicturesMissingFieldsAndMissingFiles) {
  TempFolder folder;
  std::vector<bankwriter::Question> questions(3);
  for (auto& question : questions) {
    question.text = "Q";
    question.answers = {"a", "b", "c", "d"};
    question.correct = {false, true, false, false};
  }
  questions[0].images[0] = bankwriter::PictureValue("webp", "RIFF");
  questions[1].correct = {false, false, false, false};
  // Starts with picture bytes where the tag size and tag would stand. The length 4 and the
  // separate literal keep "ba" from being read as more digits of the \xE0 escape.
  questions[2].images[3] = std::string("\xFF\xD8\xFF\xE0", 4) + "bare jpeg";
  const std::filesystem::path bank = folder / "bank.dbf";
  bankwriter::QuestionBank(questions).Write(bank);
  const bank::BankCheck check = bank::CheckBank(bank);
  ASSERT_EQ(check.problems.size(), 3u);
  EXPECT_EQ(check.Failures(), 0);
  EXPECT_NE(check.problems[0].message.find("tagged \"webp\""), std::string::npos);
  EXPECT_EQ(check.problems[1].message,
            "no answer is marked correct: a candidate scores only by ticking none");
  EXPECT_NE(check.problems[2].message.find("no format tag"), std::string::npos);
  EXPECT_EQ(RunTool({"check", bank.string()}).exit_code, 0);

  // The table itself stays in place. Record 0 below stands for a problem of the whole bank, as
  // records count from 1.
  std::filesystem::remove(folder / "bank.dbt");
  const bank::BankCheck without_memo = bank::CheckBank(bank);
  ASSERT_FALSE(without_memo.problems.empty());
  EXPECT_EQ(without_memo.problems[0].record, 0);
  EXPECT_NE(without_memo.problems[0].message.find("bank.dbt is missing"), std::string::npos);

  // Has one field of the wrong type and lacks the later ones, so both kinds of message must come
  // out of a single run.
  bankwriter::TableWriter other(7, {{"Question", 'M'}, {"Answer1", 'C', 20}});
  other.AddRecord({bankwriter::Cell::Memo("Q"), bankwriter::Cell::Text("a")});
  other.Write(folder / "other.dbf");
  const CommandResult result = RunTool({"check", (folder / "other.dbf").string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.out.find("field \"Answer1\" is not a memo field"), std::string::npos);
  EXPECT_NE(result.out.find("the table has no field \"A1Correct\""), std::string::npos);

  // A file that cannot be opened is reported on the error stream, whereas the problems found in a
  // bank go to the normal output.
  const CommandResult missing = RunTool({"check", (folder / "none.dbf").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("error: Open: file not found"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace bank_test
