// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/check_command.h"

#include <gtest/gtest.h>

#include <fstream>

#include "bankwriter/bank_writer.h"
#include "support/picture_files.h"
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

// A question that check finds nothing wrong with: four answers, one of them correct, and a
// described picture. Tests copy it and spoil one thing at a time. Slot 0 of images and
// descriptions belongs to the question itself and slots 1 to 4 to the answers, whereas answers and
// correct count the answers from 0.
bankwriter::Question GoodQuestion(const std::string& text, const std::string& png) {
  bankwriter::Question question;
  question.text = text;
  question.answers = {"a", "b", "c", "d"};
  question.correct = {true, false, false, false};
  question.images[0] = bankwriter::PictureValue("png", png);
  question.descriptions[0] = "A square of two colours";
  return question;
}

TEST(CheckCommandTest, ListsExactlyTheRecordsThatFailOrLookWrong) {
  TempFolder folder;
  const std::string png = dbview_test::WrittenPicture(dbview_test::TwoColourPicture(4, 4), "png");
  // Five copies, of which the first stays untouched. Index i becomes record i + 1, so questions[1]
  // is reported as record 2.
  std::vector<bankwriter::Question> questions(5, GoodQuestion("Q", png));
  questions[1].answers[2] = std::nullopt;                                  // null "Answer3"
  // Slot 1 is the first answer's picture, so the message says "IMAGE1". This picture has no
  // description either, yet record 3 must give one problem only: a picture that cannot be shown is
  // not also blamed for its missing description.
  questions[2].images[1] = bankwriter::PictureValue(".PNG", "not a png");  // broken picture
  questions[3].deleted = true;
  // A good JPEG in the last answer's slot. It needs its own description, or record 5 would add a
  // fourth problem.
  questions[4].images[4] = bankwriter::PictureValue(
      "jpeg", dbview_test::WrittenPicture(dbview_test::TwoColourPicture(4, 4), "jpeg"));
  questions[4].descriptions[4] = "The same square as a JPEG";
  const std::filesystem::path bank = folder / "bank.dbf";
  bankwriter::QuestionBank(questions).Write(bank);

  const bank::BankCheck check = bank::CheckBank(bank);
  EXPECT_EQ(check.level, 7);
  EXPECT_EQ(check.records, 5);
  // Asserted, not expected, because the lines below index into the list.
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
  // A deleted record is a warning: it is listed, but fails stays false and it does not count as a
  // failure.
  EXPECT_EQ(check.problems[2].record, 4);
  EXPECT_FALSE(check.problems[2].fails);
  EXPECT_TRUE(check.problems[2].message.starts_with("deleted record"));

  // The same bank through the command line. Two failing records give exit code 1, and the deleted
  // record is the one that "looks wrong". The total of 5 includes it.
  const CommandResult result = RunTool({"check", bank.string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(
      result.out.ends_with(bank.string() + ": level 7, 5 records: 2 would fail, 1 looks wrong\n"))
      << result.out;
}

// A picture without a description is named but fails nothing, in a bank with the description
// fields and in one without them; a blank description counts as none.
TEST(CheckCommandTest, NamesPicturesWithoutADescriptionAsWarnings) {
  TempFolder folder;
  const std::string png = dbview_test::WrittenPicture(dbview_test::TwoColourPicture(4, 4), "png");
  std::vector<bankwriter::Question> questions(2, GoodQuestion("Q", png));
  // Record 2 gets a second picture whose description holds only white space. The first picture
  // keeps its description, so one warning is expected.
  questions[1].images[3] = bankwriter::PictureValue("png", png);  // stored answer 3's picture
  questions[1].descriptions[3] = " \r\n";
  bankwriter::QuestionBank(questions).Write(folder / "bank.dbf");
  const CommandResult result = RunTool({"check", (folder / "bank.dbf").string()});
  // Warnings alone leave the exit code at 0; it takes a failure to make it 1.
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_NE(result.out.find(" record 2: looks wrong: \"IMAGE3\" has no description in "
                            "\"IMAGE3ALT\": a candidate who uses a screen reader is not told "
                            "what it shows\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("0 would fail, 1 looks wrong\n"), std::string::npos) << result.out;

  // Takes away all descriptions. Three pictures are then left without one, the question's picture
  // in both records and answer 3's in the second, so three problems are expected and none is a
  // failure.
  for (auto& question : questions) question.descriptions = {};
  bankwriter::QuestionBank(questions).Write(folder / "plain.dbf");
  const bank::BankCheck plain = bank::CheckBank(folder / "plain.dbf");
  EXPECT_EQ(plain.problems.size(), 3u);
  EXPECT_EQ(plain.Failures(), 0);
}

TEST(CheckCommandTest, NamesOddPicturesMissingFieldsAndMissingFiles) {
  TempFolder folder;
  // These questions start without pictures, so each gets exactly one oddity below.
  std::vector<bankwriter::Question> questions(3);
  for (auto& question : questions) {
    question.text = "Q";
    question.answers = {"a", "b", "c", "d"};
    question.correct = {false, true, false, false};
  }
  questions[0].images[0] = bankwriter::PictureValue("webp", "RIFF");
  questions[1].correct = {false, false, false, false};
  // Four JPEG start bytes and some text, stored as they are instead of through PictureValue, so no
  // tag stands in front of the picture.
  questions[2].images[3] = std::string("\xFF\xD8\xFF\xE0", 4) + "bare jpeg";
  const std::filesystem::path bank = folder / "bank.dbf";
  bankwriter::QuestionBank(questions).Write(bank);
  const bank::BankCheck check = bank::CheckBank(bank);
  ASSERT_EQ(check.problems.size(), 3u);
  // A picture that names no format stops the test at Start, as in the program.
  EXPECT_EQ(check.Failures(), 2);
  EXPECT_NE(check.problems[0].message.find("tagged \"webp\""), std::string::npos);
  EXPECT_EQ(check.problems[1].message,
            "no answer is marked correct: a candidate scores only by ticking none");
  EXPECT_FALSE(check.problems[1].fails);
  EXPECT_NE(check.problems[2].message.find("no format tag"), std::string::npos);
  EXPECT_EQ(RunTool({"check", bank.string()}).exit_code, 1);

  // With the memo file gone the table still opens. The problem belongs to the table and not to one
  // record, which is marked by record number 0, and it comes first in the list.
  std::filesystem::remove(folder / "bank.dbt");
  const bank::BankCheck without_memo = bank::CheckBank(bank);
  ASSERT_FALSE(without_memo.problems.empty());
  EXPECT_EQ(without_memo.problems[0].record, 0);
  EXPECT_NE(without_memo.problems[0].message.find("bank.dbt is missing"), std::string::npos);

  // A table that is no question bank: "Answer1" is a character field of width 20 where a memo is
  // wanted, and most question fields are absent. Both kinds of complaint have to come out of one
  // run.
  bankwriter::TableWriter other(7, {{"Question", 'M'}, {"Answer1", 'C', 20}});
  other.AddRecord({bankwriter::Cell::Memo("Q"), bankwriter::Cell::Text("a")});
  other.Write(folder / "other.dbf");
  const CommandResult result = RunTool({"check", (folder / "other.dbf").string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.out.find("field \"Answer1\" is not a memo field"), std::string::npos);
  EXPECT_NE(result.out.find("the table has no field \"A1Correct\""), std::string::npos);

  // A table that cannot be opened is an error message on standard error; the findings about a
  // table go to standard output.
  const CommandResult missing = RunTool({"check", (folder / "none.dbf").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("error: Open: file not found"), std::string::npos) << missing.err;
}

// The cases Start refuses, reported by check in the same words, record by record.
TEST(CheckCommandTest, ReportsWhatStartRefusesRecordByRecord) {
  TempFolder folder;
  std::vector<bankwriter::Question> questions(4, GoodQuestion("Q", ""));
  // The pictures must go, since a question with a picture and no text would not count as empty.
  // The descriptions stay behind without a picture, and check has to say nothing about that.
  for (auto& question : questions) question.images[0] = std::nullopt;
  // A flag has three states: true, false and null. False is an ordinary wrong answer, but null
  // cannot be turned into a Boolean. Index 1 is the second answer, hence "A2CORRECT".
  questions[0].correct[1] = std::nullopt;                    // null flag
  questions[1].text = " \r\n";                               // blank text, no picture
  questions[2].text = std::nullopt;                          // null text
  // The value holds zero bytes, so its length is given. The first four bytes, lowest first, claim
  // a tag of 5 characters, but only the 3 of "png" follow (4 + 3 = 7), so reading the tag runs off
  // the end.
  questions[3].images[2] = std::string("\x05\0\0\0png", 7);  // too short for its tag
  const std::filesystem::path bank = folder / "bank.dbf";
  bankwriter::QuestionBank(questions).Write(bank);

  const bank::BankCheck check = bank::CheckBank(bank);
  // Number and message are collected in pairs so that one comparison covers the count, the order
  // and the words, and a mismatch prints both lists.
  std::vector<std::pair<std::int32_t, std::string>> found;
  for (const bank::BankProblem& problem : check.problems) {
    EXPECT_TRUE(problem.fails) << problem.message;
    found.emplace_back(problem.record, problem.message);
  }
  const std::vector<std::pair<std::int32_t, std::string>> expected = {
      {1,
       "\"A2CORRECT\" is null: showing the question stops with \"Could not convert variant of "
       "type (Null) into type (Boolean)\""},
      {2, "the question has neither text nor picture: the candidate would see an empty question"},
      {3,
       "\"QUESTION\" is null: showing the question stops with \"Could not convert variant of "
       "type (Null) into type (String)\""},
      {4, "\"IMAGE2\" cannot be shown: Stream read error"},
  };
  EXPECT_EQ(found, expected);
}

// A picture value whose stored length claims 1 GB of a sparse memo file is refused at once, not
// read: check stays fast and small and names the record and the field.
TEST(CheckCommandTest, AValueLargerThanTheProgramShowsIsReportedWithoutReadingIt) {
  TempFolder folder;
  std::vector<bankwriter::Question> questions(2, GoodQuestion("Q", ""));
  questions[0].images[0] = std::nullopt;
  // Text that can be found again in the raw memo file, to locate where the picture value of record
  // 2 starts.
  const std::string marker = "huge picture marker";
  questions[1].images[0] = marker;
  const std::filesystem::path bank = folder / "bank.dbf";
  bankwriter::QuestionBank(questions).Write(bank);
  const std::filesystem::path memo = folder / "bank.dbt";
  std::string bytes = ReadFile(memo);
  const std::size_t data = bytes.find(marker);
  ASSERT_NE(data, std::string::npos);
  // The stored length counts the 8 bytes in front of the data too, so 1 GB of data needs 8 more.
  // The message then gives 1073741824, the length without them.
  const std::uint64_t claimed = (std::uint64_t{1} << 30) + 8;
  // The length sits in the four bytes right before the data, lowest byte first: 0x40000008 becomes
  // 08 00 00 40.
  for (int i = 0; i < 4; ++i) bytes[data - 4 + i] = static_cast<char>(claimed >> (8 * i));
  // The stream is a temporary that closes at the end of this statement, so the bytes are in the
  // file before the next line changes its size.
  std::ofstream(memo, std::ios::binary) << bytes;
  // The file must really be as long as the value claims. Otherwise the value could be refused for
  // running past the end, and the size limit would not be tested.
  std::filesystem::resize_file(memo, data + claimed);  // sparse

  const bank::BankCheck check = bank::CheckBank(bank);
  // Record 1 has to stay readable: an oversized value spoils its own record, not the check of the
  // table.
  ASSERT_EQ(check.problems.size(), 1u);
  EXPECT_EQ(check.problems[0].record, 2);
  EXPECT_TRUE(check.problems[0].fails);
  // The check is split around the block number, which depends on how the writer lays out the memo
  // file.
  EXPECT_TRUE(check.problems[0].message.starts_with(
      "\"IMAGE\" cannot be read: Record 2, field \"IMAGE\": the memo value at block "))
      << check.problems[0].message;
  EXPECT_NE(check.problems[0].message.find("is 1073741824 bytes long, more than the 64 MB"),
            std::string::npos)
      << check.problems[0].message;
}

// Texts in another code page show garbled; memo values that all read empty while the memo file
// holds data were read in another layout than their writer's.
TEST(CheckCommandTest, NamesTextsThatAreNotUtf8AndMemoFilesThatReadEmpty) {
  TempFolder folder;
  std::vector<bankwriter::Question> questions(2);
  // Both records start as valid UTF-8, with the accented letter as the two bytes C3 A9, so each is
  // reported only for the text replaced below.
  for (auto& question : questions) {
    question.text = "Caf\xC3\xA9?";
    question.answers = {"a", "b", "c", "d"};
    question.correct = {true, false, false, false};
  }
  // Bytes are counted from 1 in the message: "Caf" takes 1 to 3, so the lone 0xE9 is byte 4. In
  // the other text the very first byte already has no valid continuation, hence byte 1.
  questions[0].text = "Caf\xE9?";            // Latin-1
  questions[1].answers[3] = "\xE8\xEC\xFF";  // code page 1251
  const std::filesystem::path bank = folder / "bank.dbf";
  bankwriter::QuestionBank(questions).Write(bank);
  const bank::BankCheck check = bank::CheckBank(bank);
  ASSERT_EQ(check.problems.size(), 2u);
  // Garbled text can still be shown, so these are warnings.
  EXPECT_EQ(check.Failures(), 0);
  EXPECT_EQ(check.problems[0].record, 1);
  EXPECT_EQ(check.problems[0].message,
            "\"QUESTION\" is not UTF-8 text (byte 4 is not): the candidate sees garbled "
            "characters");
  EXPECT_EQ(check.problems[1].record, 2);
  EXPECT_TRUE(check.problems[1].message.starts_with("\"ANSWER4\" is not UTF-8 text (byte 1 "))
      << check.problems[1].message;

  // Laid out in 64-byte blocks by a dBase IV writer, then marked as dBase III (512-byte blocks):
  // every block number points past the end of the memo file.
  bankwriter::TableWriter writer(3, bankwriter::QuestionFields());
  writer.SetVersionByte(0x8B);
  writer.SetBlockLength(64);
  // Three records with five memo values each, the question and four answers, make 15 values. Each
  // fits a block of 64 bytes, 960 in all; with 512 bytes before the first one the file has the
  // 1472 bytes that the message names.
  for (int i = 0; i < 3; ++i) {
    std::vector<bankwriter::Cell> cells = {bankwriter::Cell::Memo("Q")};
    for (int k = 0; k < 4; ++k) {
      cells.push_back(bankwriter::Cell::Memo("answer"));
      cells.push_back(bankwriter::Cell::Flag(k == 0));
    }
    writer.AddRecord(cells);
  }
  bankwriter::Bytes table = writer.TableBytes();
  // Only the version byte changes; the block numbers in the records stay. The first value is at
  // block 8, byte 512 in blocks of 64, but byte 4096 in blocks of 512, far past the end.
  table[0] = 0x83;
  bankwriter::WriteBytes(folder / "shifted.dbf", table);
  bankwriter::WriteBytes(folder / "shifted.dbt", writer.MemoBytes());
  // Each question reads empty, and the table as a whole says why.
  const bank::BankCheck shifted = bank::CheckBank(folder / "shifted.dbf");
  // One problem for each of the three records and one for the table, which comes last, since it
  // can be told only after all records have been read. It carries record 0 and is a warning, as
  // the records already count as failures or not by themselves.
  ASSERT_EQ(shifted.problems.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(shifted.problems[i].record, i + 1);
  const bank::BankProblem& why = shifted.problems[3];
  EXPECT_EQ(why.record, 0);
  EXPECT_FALSE(why.fails);
  EXPECT_TRUE(why.message.starts_with("every memo value reads empty although the memo file "))
      << why.message;
  EXPECT_TRUE(why.message.ends_with(
      "shifted.dbt holds 1472 bytes: the candidate would see empty questions and answers"))
      << why.message;
  // Read with the block length its writer stored, the same file is fine.
  bankwriter::WriteBytes(folder / "shifted.dbf", writer.TableBytes());
  EXPECT_TRUE(bank::CheckBank(folder / "shifted.dbf").problems.empty());
}

}  // namespace
}  // namespace bank_test
