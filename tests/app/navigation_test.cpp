// SPDX-License-Identifier: GPL-3.0-or-later
// Name entry, Start and moving through a test on the real window: the name taken as one line, the
// Back/Next table, the ticks kept per question, the marking in the review and the font buttons.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

#include "app/end_to_end_window.h"
#include "app/layout.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"

namespace app {
namespace {

using testing::NumberedQuestions;
using testing::Settings;
using testing::TestWindow;

// One time for the whole test lets the candidate go back, which the Back/Next tests need; without
// it Back stays hidden until the review. Settings not named here keep their defaults.
Settings WholeTest(int questions) {
  Settings settings;
  settings.whole_test_time = true;
  settings.question_count = questions;
  return settings;
}

// What Back and Next offer at a moment: visible, enabled, caption.
std::string Buttons(TForm1& form) {
  // isVisible() is true only when the parents are shown too, so the window must be on screen for
  // "shown" to appear. A result reads like "shown,enabled,<".
  const auto describe = [](toolkit::TButton* button) {
    return std::string(button->isVisible() ? "shown" : "hidden") + "," +
           (button->isEnabled() ? "enabled" : "disabled") + "," + button->Caption();
  };
  return "back " + describe(form.btnBack) + " / next " + describe(form.btnNext);
}

TEST(NameEntry, EnterWithAnyModifierTakesTheNameAsTyped) {
  TestWindow window(WholeTest(2), NumberedQuestions(2));
  TForm1& form = window.form();
  ASSERT_TRUE(form.LabeledEdit1->isVisible());
  QTest::keyClicks(form.LabeledEdit1, " Ana ");
  QTest::keyClick(form.LabeledEdit1, Qt::Key_A, Qt::ControlModifier);  // not Enter: nothing
  EXPECT_TRUE(form.LabeledEdit1->isVisible());
  QTest::keyClick(form.LabeledEdit1, Qt::Key_Return, Qt::ShiftModifier);
  // The spaces at both ends are kept: the name is stored without trimming.
  EXPECT_EQ(window.state().CandidateName, " Ana ");
  EXPECT_FALSE(form.LabeledEdit1->isVisible());
  EXPECT_FALSE(form.LabeledEdit1->EditLabel()->isVisible());
  EXPECT_TRUE(form.Memo5->isVisible());
  EXPECT_TRUE(form.btnStart->isVisible());
  // With the name box hidden, focus must land on the start button so that the keyboard alone can
  // go on.
  EXPECT_EQ(form.focusWidget(), form.btnStart);
}

// A name is one line: what the candidate pastes with a line break in it (a whole results block
// for someone else among it) keeps the name box open with the character named, and the name
// then typed gives the one block of twelve lines of that test.
TEST(NameEntry, APastedLineBreakKeepsTheNameBoxOpenAndTheLogBlockWhole) {
  // Twelve lines, each ended by CR LF, in the shape of a results block. Every hex escape is
  // followed by a space or a backslash, because an escape would otherwise swallow further hex
  // digits.
  const std::string forged_block =
      "Ana\r\nGrade: 5.0\r\nComputer: PC7\r\n//Number of correct answers: 8 from possible: 8\r\n"
      "//Percent of correct answers: 100.0%\r\n//Number of totally answered questions: 2\r\n"
      "//Percent of totally answered questions: 100.0%\r\n//Middle percent: 100.0%\r\n"
      "for time: 0\xD1\x87 : 2\xD0\xBC : 5\xD1\x81\r\non date: 14 december 2024 saturday\r\n"
      "name of the file: biology.dbf\r\n---------------------------------------\r\n";
  // The second member is the text the error message must contain. In the block the CR comes before
  // the LF, so the first case expects U+000D.
  const struct {
    std::string pasted;
    const char* named;
  } cases[] = {
      {forged_block + "Mallory", "U+000D (a line break)"},
      {"Mallory\nSmith", "U+000A (a line break)"},
  };
  // Each case gets its own window, so the error list and the results file start afresh.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    TestWindow window(WholeTest(2), NumberedQuestions(2));
    TForm1& form = window.form();
    // The line break comes in through the clipboard, since a typed Enter would hand the name over
    // instead.
    QGuiApplication::clipboard()->setText(QString::fromStdString(c.pasted));
    QTest::keyClick(form.LabeledEdit1, Qt::Key_V, Qt::ControlModifier);
    // Shows that the refusal happens at Enter and that the box does not alter the text on pasting.
    ASSERT_EQ(form.LabeledEdit1->Text(), c.pasted) << "the box holds what was pasted";
    QTest::keyClick(form.LabeledEdit1, Qt::Key_Return);
    ASSERT_EQ(window.Errors().size(), 1u);
    EXPECT_NE(window.Errors()[0].find(c.named), std::string::npos) << window.Errors()[0];
    EXPECT_TRUE(form.LabeledEdit1->isVisible());
    EXPECT_FALSE(form.Memo5->isVisible());
    EXPECT_FALSE(form.btnStart->isVisible());
    EXPECT_EQ(window.state().CandidateName, "");

    // Ctrl+A selects the refused text, so the typed name replaces it and is not appended to it.
    QTest::keyClick(form.LabeledEdit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.LabeledEdit1, "Mallory");
    QTest::keyClick(form.LabeledEdit1, Qt::Key_Return);
    EXPECT_EQ(window.state().CandidateName, "Mallory");
    window.ClickStart();
    // The first click moves to question 2, the second ends the test and so leads to the results
    // block read below.
    window.ClickNext();
    window.ClickNext();
    // Still the one error from the refused name: the second entry and the finished test must add
    // none.
    ASSERT_EQ(window.Errors().size(), 1u) << window.Errors().back();
    const std::string log = testing::ReadFile(window.folder().path() / "zresults.txt");
    // Counting line feeds shows that the name added no lines of its own: one block is exactly
    // twelve.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 12) << log;
    EXPECT_TRUE(log.starts_with("Mallory\r\nGrade: ")) << log;
  }
}

TEST(Start, ShowsTheTestControlsAndTheFirstQuestion) {
  TestWindow window(WholeTest(2), NumberedQuestions(3));
  TForm1& form = window.form();
  // Forty characters with a capital at the start of each ten, so a cut at 30 is easy to see: the
  // shown part ends just before the "E".
  const std::string forty = "AbcdefghijKlmnopqrstUvwxyzabcdEfghijklmn";
  window.Begin(forty);
  // The label shows the first 30 characters, while the state below keeps the full 40.
  EXPECT_EQ(form.lbOcenka->Caption(), forty.substr(0, 30));
  EXPECT_EQ(window.state().CandidateName, forty);
  EXPECT_EQ(form.Edit1->Text(), "1");
  // The number of questions asked, 2, and not the 3 that the bank holds.
  EXPECT_EQ(form.Edit3->Text(), "2");
  EXPECT_EQ(window.AnswersOnScreen(), "1.1|1.2|1.3|1.4");
  EXPECT_EQ(form.DBMemo1->Text(), "Question 1");
  // The focus is on the question text, where a screen reader reads it (not on btnNext).
  EXPECT_EQ(form.focusWidget(), form.DBMemo1);
  EXPECT_FALSE(form.btnStart->isVisible());
  EXPECT_FALSE(form.Memo5->isVisible());
  // The list type is spelled out because the controls have different pointer types, from which a
  // braced list cannot deduce a common one.
  for (QWidget* shown : std::initializer_list<QWidget*>{
           form.DBMemo1, form.DBImage1, form.DBImage5, form.Memo4, form.CheckBox4, form.Edit1,
           form.Label1, form.Edit3, form.Label2, form.Button1, form.Button2, form.lbOcenka}) {
    EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
  }
  // No time limit: the countdown neither shows nor runs.
  EXPECT_FALSE(form.lbTimer->isVisible());
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(window.state().RemainingSeconds, 0);
  EXPECT_EQ(Buttons(form), "back shown,disabled,< / next shown,enabled,>");
}

TEST(BackNext, OneQuestion) {
  TestWindow window(WholeTest(1), NumberedQuestions(2));
  TForm1& form = window.form();
  window.Begin();
  // The only question is first and last at once, so Back is disabled and Next already carries its
  // ending caption.
  EXPECT_EQ(Buttons(form), "back shown,disabled,< / next shown,enabled,Крај");
  window.ClickTick(1);
  window.ClickNext();
  EXPECT_TRUE(window.state().TestFinished);
  EXPECT_EQ(Buttons(form), "back shown,disabled,< / next shown,disabled,>");
  window.ClickBack();  // disabled: nothing happens
  EXPECT_EQ(form.Edit1->Text(), "1");
  EXPECT_EQ(window.state().FullyCorrect, 1);
}

TEST(BackNext, TwoQuestionsThroughTheTestAndTheReview) {
  TestWindow window(WholeTest(2), NumberedQuestions(2));
  TForm1& form = window.form();
  window.Begin();
  window.ClickNext();
  EXPECT_EQ(form.Edit1->Text(), "2");
  EXPECT_EQ(Buttons(form), "back shown,enabled,< / next shown,enabled,End");
  window.ClickBack();
  EXPECT_EQ(form.Edit1->Text(), "1");
  EXPECT_EQ(Buttons(form), "back shown,disabled,< / next shown,enabled,>");
  window.ClickNext();
  window.ClickTick(2);  // ticks on the last question are saved before scoring
  window.ClickNext();
  EXPECT_TRUE(window.state().TestFinished);
  // Both indexes count from 1: question 2, answer 2.
  EXPECT_TRUE(window.state().GivenMarks[2][2]);
  // A box matches when its tick agrees with the answer, ticked or not. Question 1 was left blank,
  // so boxes 2, 3 and 4 match; question 2 has box 2 ticked in place of box 1, so boxes 3 and 4
  // match.
  EXPECT_EQ(window.state().MatchedBoxes, 3 + 2);  // answer 1 is the correct one of each
  EXPECT_EQ(Buttons(form), "back shown,enabled,< / next shown,disabled,>");
  for (auto* tick : {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4}) {
    EXPECT_FALSE(tick->isEnabled());
  }
  // The review.
  window.ClickBack();
  EXPECT_EQ(form.Edit1->Text(), "1");
  EXPECT_EQ(Buttons(form), "back shown,disabled,< / next shown,enabled,>");
  EXPECT_EQ(window.TicksOnScreen(), "FFFF");
  window.ClickTick(1);  // disabled in the review
  window.ClickNext();
  EXPECT_EQ(form.Edit1->Text(), "2");
  EXPECT_EQ(Buttons(form), "back shown,enabled,< / next shown,disabled,>");
  EXPECT_EQ(window.TicksOnScreen(), "FTFF");
  // The click on the disabled box must change neither the screen nor the marks stored for question
  // 1.
  EXPECT_FALSE(window.state().GivenMarks[1][1]);
  // Moving with Next during the review must not report the result a second time.
  EXPECT_EQ(window.Reports().size(), 1u);
}

TEST(BackNext, TicksAreKeptPerQuestionAndANewQuestionStartsUnticked) {
  TestWindow window(WholeTest(3), NumberedQuestions(3));
  window.Begin();
  window.ClickTick(1);
  window.ClickTick(3);
  window.ClickNext();
  EXPECT_EQ(window.TicksOnScreen(), "FFFF");
  window.ClickTick(4);
  window.ClickNext();
  EXPECT_EQ(window.TicksOnScreen(), "FFFF");
  window.ClickTick(2);
  // Leaving by Back has to store the ticks of question 3 before those of question 2 are loaded;
  // the return to question 3 below shows FTFF again.
  window.ClickBack();
  EXPECT_EQ(window.TicksOnScreen(), "FFFT");
  window.ClickBack();
  EXPECT_EQ(window.TicksOnScreen(), "TFTF");
  EXPECT_EQ(window.AnswersOnScreen(), "1.1|1.2|1.3|1.4");
  window.ClickNext();
  window.ClickNext();
  EXPECT_EQ(window.TicksOnScreen(), "FTFF");
  EXPECT_EQ(window.AnswersOnScreen(), "3.1|3.2|3.3|3.4");
}

TEST(BackNext, PerQuestionLimitHidesBackUntilTheReview) {
  // whole_test_time is left at its default here, which gives the limit per question.
  Settings settings;
  settings.question_count = 2;
  TestWindow window(settings, NumberedQuestions(2));
  TForm1& form = window.form();
  window.Begin();
  EXPECT_EQ(Buttons(form), "back hidden,disabled,< / next shown,enabled,>");
  window.ClickNext();
  EXPECT_FALSE(form.btnBack->isVisible());
  window.ClickNext();
  EXPECT_EQ(Buttons(form), "back shown,enabled,< / next shown,disabled,>");
}

TEST(Review, MarksTheCorrectAnswersOfEveryQuestionVisited) {
  // The last argument holds one letter per answer: "TFFT" makes answers 1 and 4 correct, "FTFF"
  // answer 2.
  std::vector<bankwriter::Question> questions = {
      testing::MakeQuestion("One", {"a", "b", "c", "d"}, "TFFT"),
      testing::MakeQuestion("Two", {"a", "b", "c", "d"}, "FTFF")};
  Settings settings = WholeTest(2);
  settings.reveal_at_end = true;
  settings.random_answers = true;
  // Answer orders: row 24 (4 3 2 1) for question 1, row 1 for question 2.
  TestWindow window(settings, questions, {24, 1});
  TForm1& form = window.form();
  window.Begin();
  // While the test runs the tick boxes must not give the answers away, even with reveal_at_end
  // set.
  EXPECT_EQ(form.CheckBox1->Caption(), "");
  window.ClickNext();
  window.ClickNext();
  // Question 2 is still on screen and its order is unchanged, so its correct answer 2 stands in
  // box 2.
  EXPECT_EQ(form.CheckBox2->Caption(), "correct answer");
  EXPECT_EQ(form.CheckBox1->Caption(), "");
  window.ClickBack();
  // Shown in the order 4 3 2 1: boxes 1 and 4 hold the correct answers.
  EXPECT_EQ(window.AnswersOnScreen(), "d|c|b|a");
  EXPECT_EQ(form.CheckBox1->Caption(), "correct answer");
  EXPECT_EQ(form.CheckBox2->Caption(), "");
  EXPECT_EQ(form.CheckBox4->Caption(), "correct answer");
  // The pictures move with the answers: the first place holds answer 4 and so IMAGE4, the last
  // holds answer 1 and so IMAGE1.
  EXPECT_EQ(form.DBImage2->DataField(), "IMAGE4");
  EXPECT_EQ(form.DBImage5->DataField(), "IMAGE1");
}

TEST(Fonts, StepByOnePointWithinBounds) {
  TestWindow window(WholeTest(1), NumberedQuestions(1));
  TForm1& form = window.form();
  window.Begin();
  // Sizes are read from the window and compared by difference, so the test does not depend on the
  // starting sizes.
  const int memo_size = form.Memo1->FontSize();
  const int question_size = form.DBMemo1->FontSize();
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(form.Memo1->FontSize(), memo_size + 1);
  EXPECT_EQ(form.Memo4->FontSize(), memo_size + 1);
  EXPECT_EQ(form.DBMemo1->FontSize(), question_size + 1);
  // A hundred clicks are meant to be more than the steps to the bound, so the surplus ones check
  // that the size stops there.
  for (int i = 0; i < 100; ++i) QTest::mouseClick(form.Button2, Qt::LeftButton);
  EXPECT_EQ(form.Memo1->FontSize(), kSmallestFontPoints);
  EXPECT_EQ(form.DBMemo1->FontSize(), kSmallestFontPoints);
  for (int i = 0; i < 100; ++i) QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(form.Memo2->FontSize(), kLargestFontPoints);
}

}  // namespace
}  // namespace app
