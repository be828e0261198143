// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/db_memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "bankwriter/bank_writer.h"
#include "dbview/bank_fixture.h"

namespace dbview {
namespace {

using bankwriter::Question;
using dbview_test::BankFixture;

// Tests the memo box against question banks that BankFixture writes to disk. WithText makes a
// question from a stored text, or a null cell from nullopt, and fills the answers with fixed
// values. The tests bind a box to the QUESTION field, move the current record and compare what the
// box displays, read through Shown, with the text it holds. Two of them change the memo file on
// disk themselves, one to tell held bytes from a fresh read and one to forge a length.
Question WithText(std::optional<std::string> text) {
  Question question;
  question.text = std::move(text);
  question.answers = {"a", "b", "c", "d"};
  question.correct = {true, false, false, false};
  return question;
}

// Line breaks come back as \n here whatever the stored form, while Text() gives the stored bytes.
std::string Shown(const TDBMemo& memo) {
  return memo.toPlainText().toStdString();
}

TEST(TDBMemoTest, ShowsTheQuestionTextExactlyAsStored) {
  const struct {
    std::optional<std::string> stored;
    std::string shown;
  } cases[] = {
      {"Колико је 2 + 2?", "Колико је 2 + 2?"},
      {"Élève, ça coûte 5 €; über ñandú", "Élève, ça coûte 5 €; über ñandú"},
      {"  leading and trailing blanks  ", "  leading and trailing blanks  "},
      {"first line\r\nsecond line", "first line\nsecond line"},
      // Bytes that are not UTF-8 (here cp1251 Cyrillic) show as replacement characters.
      {"\xCA\xEE\xEB\xE8\xEA\xEE", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"", ""},
      {std::nullopt, ""},  // a blank memo cell: null, shown empty without error
  };
  std::vector<Question> questions;
  for (const auto& c : cases) questions.push_back(WithText(c.stored));
  BankFixture bank(questions);
  TDBMemo memo;
  memo.SetDataSource(&bank.Table());
  memo.SetDataField("QUESTION");
  bank.Open();
  for (int record = 1; record <= static_cast<int>(std::size(cases)); ++record) {
    SCOPED_TRACE(record);
    bank.Table().GoToRecord(record);
    EXPECT_TRUE(memo.Loaded());
    EXPECT_EQ(Shown(memo), cases[record - 1].shown);
    EXPECT_EQ(memo.Text(), cases[record - 1].stored.value_or(""));
  }
  // The loop ends on the null record, and an empty document still counts as one block. In record 4
  // the stored \r\n makes a single break, hence two blocks.
  EXPECT_EQ(memo.blockCount(), 1);
  bank.Table().GoToRecord(4);
  EXPECT_EQ(memo.blockCount(), 2);
}

// Overwrites bytes of the memo file in place, as another program sharing the file could.
void OverwriteInFile(const std::string& path, const std::string& old_bytes,
                     const std::string& new_bytes) {
  std::ifstream in(path, std::ios::binary);
  const std::string contents((std::istreambuf_iterator<char>(in)), {});
  const std::size_t at = contents.find(old_bytes);
  ASSERT_NE(at, std::string::npos);
  // Opening for both reading and writing keeps the contents; writing alone would truncate the
  // file.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(at));
  out.write(new_bytes.data(), static_cast<std::streamsize>(new_bytes.size()));
}

TEST(TDBMemoTest, RereadingTheShownRecordReloadsWithoutReadingTheMemoFileAgain) {
  BankFixture bank({WithText("first question"), WithText("second question")});
  TDBMemo memo;
  memo.SetDataSource(&bank.Table());
  memo.SetDataField("Question");
  bank.Open();
  ASSERT_EQ(Shown(memo), "first question");

  // The replacement has the same 14 bytes, so it does not run over what follows the text in the
  // file.
  OverwriteInFile(bank.MemoFileName(), "first question", "FIRST QUESTION");
  bank.Table().RereadCurrent();
  EXPECT_TRUE(memo.Loaded());
  EXPECT_EQ(Shown(memo), "first question");  // same block: the held bytes

  bank.Table().GoToRecord(2);
  EXPECT_EQ(Shown(memo), "second question");
  bank.Table().GoToRecord(1);
  EXPECT_EQ(Shown(memo), "FIRST QUESTION");  // another block was read in between
}

TEST(TDBMemoTest, ClosingOrUnbindingEmptiesTheBox) {
  BankFixture bank({WithText("question")});
  TDBMemo memo;
  // The name is set before the source, the reverse of the other tests; either order must work.
  memo.SetDataField("QUESTION");
  memo.SetDataSource(&bank.Table());
  bank.Open();
  ASSERT_EQ(Shown(memo), "question");
  bank.Table().Close();
  EXPECT_EQ(Shown(memo), "");
  EXPECT_FALSE(memo.Loaded());
  bank.Open();
  EXPECT_EQ(Shown(memo), "question");
  memo.SetDataSource(nullptr);
  EXPECT_EQ(Shown(memo), "");
  bank.Table().GoToRecord(1);
  EXPECT_EQ(Shown(memo), "");
}

TEST(TDBMemoTest, ATextTooLongForTheBoxShowsTheMessageInParentheses) {
  // One byte over the limit is the smallest text that is refused.
  const std::string huge(kMaxMemoTextBytes + 1, 'x');
  BankFixture bank({WithText(huge), WithText("short")});
  TDBMemo memo;
  memo.SetDataSource(&bank.Table());
  memo.SetDataField("QUESTION");
  bank.Open();
  EXPECT_EQ(Shown(memo), "(Text too long to show: " + std::to_string(huge.size()) + " bytes)");
  EXPECT_FALSE(memo.Loaded());
  bank.Table().GoToRecord(2);
  EXPECT_EQ(Shown(memo), "short");
}

TEST(TDBMemoTest, IsAReadOnlyWrappingBoxWithAVerticalScrollBarOnlyWhenNeeded) {
  std::string tall;
  for (int line = 0; line < 40; ++line) tall += "line\r\n";
  // The 2000 letters have no blank to break at, so they fit only if wrapping may split a word.
  BankFixture bank({WithText("short"), WithText(tall), WithText(std::string(2000, 'w'))});
  QWidget window;
  window.resize(500, 300);
  auto* memo = new TDBMemo(&window);
  memo->setGeometry(10, 8, 400, 200);
  memo->SetDataSource(&bank.Table());
  memo->SetDataField("QUESTION");
  bank.Open();
  window.show();
  // The scroll bars follow layout and show events, and isVisible needs a shown window, so events
  // are processed before each look at them.
  QApplication::processEvents();

  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_TRUE(memo->WordWrap());
  EXPECT_EQ(memo->ScrollBars(), toolkit::TScrollStyle::ssAutoVertical);
  EXPECT_EQ(memo->font().pixelSize(), kMemoFontPixelHeight);
  EXPECT_EQ(memo->focusPolicy() & Qt::TabFocus, 0);
  EXPECT_FALSE(memo->verticalScrollBar()->isVisible());

  bank.Table().GoToRecord(2);
  QApplication::processEvents();
  EXPECT_TRUE(memo->verticalScrollBar()->isVisible());

  bank.Table().GoToRecord(3);  // one long line wraps: no sideways scrolling
  QApplication::processEvents();
  EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
  // A plain text edit measures its document height in lines, so more than 1 means the text was
  // wrapped.
  EXPECT_GT(memo->document()->documentLayout()->documentSize().height(), 1);
  memo->SetDataSource(nullptr);
}

// A question text whose stored length claims more than the program reads shows the refusal in the
// box instead of stopping the boxes notified after it; the next record reads normally.
TEST(TDBMemoTest, AValueTooLargeToReadShowsItsErrorInParentheses) {
  const std::string marker = "too large a text";
  BankFixture bank({WithText("first"), WithText(marker)});
  std::string memo_bytes;
  {
    std::ifstream in(bank.MemoFileName(), std::ios::binary);
    memo_bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::size_t data = memo_bytes.find(marker);
  ASSERT_NE(data, std::string::npos);
  // The stored length counts 8 bytes besides the text, so this claims a text of 2^30 bytes.
  const std::uint32_t claimed = (std::uint32_t{1} << 30) + 8;  // counted: length + 8
  // The length is the four bytes just before the text, lowest byte first: 0x40000008 is written as
  // 08 00 00 40.
  for (int i = 0; i < 4; ++i) memo_bytes[data - 4 + i] = static_cast<char>(claimed >> (8 * i));
  std::ofstream(bank.MemoFileName(), std::ios::binary) << memo_bytes;
  // The file is grown to hold all the claimed bytes, so that the value is refused for its size and
  // not because the file ends too early.
  std::filesystem::resize_file(bank.MemoFileName(), data + claimed);

  TDBMemo memo;
  memo.SetDataSource(&bank.Table());
  memo.SetDataField("QUESTION");
  bank.Open();
  bank.Table().GoToRecord(2);
  EXPECT_TRUE(memo.Text().starts_with("(Record 2, field \"QUESTION\": the memo value at block "))
      << memo.Text();
  bank.Table().GoToRecord(1);
  EXPECT_EQ(memo.Text(), "first");
}

}  // namespace
}  // namespace dbview
