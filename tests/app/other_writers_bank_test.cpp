// SPDX-License-Identifier: GPL-3.0-or-later
// Whole tests on banks laid out by other dBase programs: the questions show, the flags as stored
// grade the test, and both result files are written.
#include <gtest/gtest.h>

#include "app/end_to_end_window.h"
#include "dbview/db_memo.h"

namespace app {
namespace {

using bankwriter::Cell;
using bankwriter::FieldSpec;
using bankwriter::TableWriter;
using testing::ReadFile;
using testing::Settings;
using testing::TestWindow;

// flags[i] belongs to answers[i], so flags needs four characters. BankIn writes each one
// unconverted, which lets one table mix Y/N, T/F and lower case.
struct StoredQuestion {
  std::string text;
  std::array<std::string, 4> answers;
  std::string flags;  // the four logical cells as stored
};

// Question 1: answers 2 and 4 correct (stored Y/N); question 2: answers 1 and 3 (T/F and y/n).
const StoredQuestion kQuestions[] = {
    {"Which planets have rings?", {"Mercury", "Saturn", "Mars", "Jupiter"}, "NYNY"},
    {"Which of these are prime numbers? " + std::string(700, '.'), {"7", "9", "13", "21"}, "TnyF"},
};

enum class Layout { kDbaseIIIWithDriver, kDbaseIV1024, kVisualFoxPro9, kDbase7WithOtherFields };

// The question bank with the extra fields of its layout.
TableWriter BankIn(Layout layout) {
  const bool foxpro = layout == Layout::kVisualFoxPro9;
  std::vector<FieldSpec> fields = bankwriter::QuestionFields();
  // Only the standard question fields pass through this loop; they are made nullable because the
  // picture cells of this layout are stored as nulls below.
  for (FieldSpec& field : fields) {
    if (foxpro && field.type == 'B') field.type = 'W';
    if (foxpro) field.flags = TableWriter::kNullable;
  }
  std::vector<Cell> extra_cells;
  // Adds a field and its cell together, so that extra_cells stays in the order of the fields
  // appended after the standard ones.
  const auto add_extra = [&](FieldSpec field, Cell cell) {
    fields.push_back(std::move(field));
    extra_cells.push_back(std::move(cell));
  };
  if (foxpro) {
    // Both values are shorter than their fields (9 of 20 bytes, 2 of 4), the case where Visual
    // FoxPro sets a _NullFlags bit and keeps the real length in the field's last byte.
    add_extra({"Topic", 'V', 20}, Cell::Text("astronomy"));
    add_extra({"Code", 'Q', 4}, Cell::Text("\x01\x02"));
  }
  if (layout == Layout::kDbase7WithOtherFields) {
    add_extra({"Created", '@'}, Cell::Raw(bankwriter::TimestampCell(2023, 9, 1, 8, 30, 0)));
    add_extra({"Points", 'N', 25}, Cell::Text("10"));
    add_extra({"Shape", 'X', 4}, Cell::Raw("abcd"));
    add_extra({"\xC8\xEC\xFF", 'C', 5}, Cell::Text("x"));  // a name in code page 1251
  }

  // The last arm takes whatever is not named above it, so a new Layout value becomes level 7
  // unless it gets its own arm.
  const int level = layout == Layout::kDbaseIIIWithDriver ? 4
                    : layout == Layout::kDbaseIV1024      ? 3
                    : foxpro                              ? 25
                                                          : 7;
  TableWriter writer(level, fields);
  switch (layout) {
    case Layout::kDbaseIIIWithDriver:  // 0x83 whose driver byte makes it level 4; word 0
      writer.SetVersionByte(0x83);
      writer.SetLanguageDriver(0x57);
      writer.SetBlockLength(0);
      writer.SetMemoLayout(bankwriter::MemoLayout::kTerminated);
      break;
    case Layout::kDbaseIV1024:  // 0x8B without a driver byte: level 3, 1024-byte blocks
      writer.SetVersionByte(0x8B);
      writer.SetBlockLength(1024);
      writer.SetMemoLayout(bankwriter::MemoLayout::kCounted);
      break;
    case Layout::kVisualFoxPro9:
      break;
    case Layout::kDbase7WithOtherFields:
      writer.SetLanguageDriverName("DBWINUS0");
      break;
  }
  for (const StoredQuestion& question : kQuestions) {
    // Cells follow the field order: the text, four pairs of answer and flag, five pictures, then
    // the extras. That makes 14 cells, 16 for Visual FoxPro and 18 for level 7.
    std::vector<Cell> cells = {Cell::Memo(question.text)};
    for (std::size_t i = 0; i < 4; ++i) {
      cells.push_back(Cell::Memo(question.answers[i]));
      cells.push_back(Cell::Raw(std::string(1, question.flags[i])));
    }
    for (int i = 0; i < 5; ++i) cells.push_back(foxpro ? Cell::Null() : Cell::Blank());
    cells.insert(cells.end(), extra_cells.begin(), extra_cells.end());
    writer.AddRecord(cells);
  }
  return writer;
}

// One script of ticks runs against each layout, and the expected screen, grade and files are the
// same for all of them.
TEST(OtherWritersBank, ShowsGradesAndReportsAsStored) {
  const std::pair<Layout, const char*> layouts[] = {
      {Layout::kDbaseIIIWithDriver, "0x83 with a language driver, memo block length 0"},
      {Layout::kDbaseIV1024, "0x8B without a language driver, 1024-byte memo blocks"},
      {Layout::kVisualFoxPro9, "Visual FoxPro 9 with V, Q, W and _NullFlags"},
      {Layout::kDbase7WithOtherFields, "level 7 with @, a wide number and an unknown type"},
  };
  for (const auto& [layout, what] : layouts) {
    SCOPED_TRACE(what);
    Settings settings;
    settings.question_count = 2;
    TestWindow window(settings, BankIn(layout));
    // A failed ASSERT leaves the whole test, so the layouts after it are not tried; a failed
    // EXPECT lets the loop go on.
    ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
    window.Begin("Ana");
    EXPECT_EQ(window.form().DBMemo1->Text(), kQuestions[0].text);
    EXPECT_EQ(window.AnswersOnScreen(), "Mercury|Saturn|Mars|Jupiter");
    window.ClickTick(2);
    window.ClickTick(4);
    window.ClickNext();
    EXPECT_EQ(window.form().DBMemo1->Text(), kQuestions[1].text);
    // "TnyF" makes answers 1 and 3 correct: the lower-case y must count as true and the n as
    // false.
    window.ClickTick(1);
    window.ClickTick(3);
    // Next on the last question ends the test, so the grade and both files are checked only after
    // it.
    window.ClickNext();
    ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();

    EXPECT_EQ(window.form().lbOcenka->Caption(), "(-P-S-)  Ana  (5.0)");
    const auto reports = window.Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = ReadFile(reports[0]);
    // The 8 counts boxes, 2 questions with 4 answers each, where a wrong answer left unticked
    // counts too; the 2 counts questions with all four boxes right.
    for (const char* line :
         {"//Number of correct answers: 8 from possible: 8\r\n",
          "//Number of total correct answers: 2\r\n",
          "Q:1  (1 in DB) Which planets have rings?\r\n",
          "A1 F:F  Mercury\r\nA2 T:T  Saturn\r\nA3 F:F  Mars\r\nA4 T:T  Jupiter\r\n",
          "A1 T:T  7\r\nA2 F:F  9\r\nA3 T:T  13\r\nA4 F:F  21\r\n"}) {
      EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
    // At 734 characters this text is longer than a 512-byte memo block, so a read that stopped
    // after one such block would fail here.
    EXPECT_NE(report.find(kQuestions[1].text), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // log begins with the name.
    EXPECT_EQ(ReadFile(window.folder().path() / "zresults.txt").rfind("Ana\r\n", 0), 0u);
  }
}

}  // namespace
}  // namespace app
