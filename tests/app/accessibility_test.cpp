// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in the window, read through Qt's accessibility interface, and what
// the keyboard alone does: in the designed layout and in the accessible one that a
// workstation's accommodations ask for. And the contrast of the texts that matter, measured in
// the rendered pixels of the accessible layout at 100 % and 200 % text (the screenshots stay in
// the build folder).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QTest>
#include <cmath>
#include <map>

#include "app/end_to_end_window.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"
#include "support/picture_files.h"

namespace app {
namespace {

using testing::MakeQuestion;
using testing::Settings;
using testing::TestWindow;

constexpr char kAccessible[] = "PC7\r\naccessible";

// Question 1 has four texts and a described picture; question 2 an answer that is only a
// described picture, one text, one answer with nothing to show and one undescribed picture.
std::vector<bankwriter::Question> PictureBank() {
  const std::string png = dbview_test::WrittenPicture(dbview_test::TwoColourPicture(40, 20), "png");
  std::vector<bankwriter::Question> questions;
  questions.push_back(
      MakeQuestion("Which planets have rings?", {"Mercury", "Saturn", "Mars", "Jupiter"}, "FTFT"));
  questions[0].images[0] = bankwriter::PictureValue("png", png);
  questions[0].descriptions[0] = "A planet with wide rings";
  questions.push_back(MakeQuestion("Which square is red?", {"", "Blue", "", ""}, "TFFF"));
  questions[1].images[1] = bankwriter::PictureValue("png", png);
  questions[1].descriptions[1] = "A red square";
  questions[1].images[4] = bankwriter::PictureValue("png", png);
  return questions;
}

Settings TimedSettings() {
  Settings settings;
  settings.whole_test_time = true;
  settings.timer_enabled = true;
  settings.time_minutes = 2;
  settings.reveal_at_end = true;
  settings.question_count = 2;
  return settings;
}

QAccessibleInterface* Accessible(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}

std::string Name(QWidget* widget) {
  return Accessible(widget)->text(QAccessible::Name).toStdString();
}

struct Layout {
  const char* name;
  const char* path_file_tail;
  bool accessible;
};
const Layout kLayouts[] = {{"designed", "PC7", false}, {"accessible", kAccessible, true}};

// A whole timed test taken through the accessible tree: names, roles, states and where the
// focus is, question by question, and at the end.
TEST(Accessibility, TheTreeNamesEveryControlAndFollowsTheTest) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    TestWindow window(TimedSettings(), PictureBank(), {1}, layout.path_file_tail);
    TForm1& form = window.form();
    ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
    EXPECT_EQ(form.AccessibleLayout(), layout.accessible);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    EXPECT_EQ(Name(form.LabeledEdit1), "Enter your name (Latin-English alphabet)");
    EXPECT_EQ(Accessible(form.LabeledEdit1)->role(), QAccessible::EditableText);
    window.Begin("Ana");

    // Question 1: the focus on its text, which names it with its number.
    EXPECT_EQ(QApplication::focusWidget(), form.DBMemo1);
    QAccessibleInterface* question = Accessible(form.DBMemo1);
    EXPECT_EQ(question->text(QAccessible::Name).toStdString(),
              "Question 1 of 2: Which planets have rings?");
    EXPECT_TRUE(question->state().focused);
    EXPECT_TRUE(question->state().readOnly);
    EXPECT_EQ(Name(form.CheckBox2), "Answer 2 of 4: Saturn");
    EXPECT_EQ(Accessible(form.CheckBox2)->role(), QAccessible::CheckBox);
    EXPECT_FALSE(Accessible(form.CheckBox2)->state().checked);
    window.ClickTick(2);
    EXPECT_TRUE(Accessible(form.CheckBox2)->state().checked);
    EXPECT_EQ(Name(form.DBImage1), "Picture of the question: A planet with wide rings");
    EXPECT_EQ(Accessible(form.DBImage1)->role(), QAccessible::Graphic);
    const std::map<QWidget*, std::string> buttons = {{form.btnNext, "Next question"},
                                                     {form.btnBack, "Previous question"},
                                                     {form.Button1, "Larger text"},
                                                     {form.Button2, "Smaller text"}};
    for (const auto& [button, name] : buttons) {
      EXPECT_EQ(Name(button), name);
      EXPECT_EQ(Accessible(button)->role(), QAccessible::Button);
    }
    EXPECT_NE(form.btnNext->toolTip().indexOf("Alt+N"), -1);
    window.Tick();
    EXPECT_EQ(Accessible(form.lbTimer)->role(), QAccessible::Clock);
    EXPECT_EQ(Name(form.lbTimer), "Time left: 2 minutes 0 seconds");

    // Next by its shortcut: question 2 with its picture-only answer and an empty one.
    QTest::keyClick(form.DBMemo1, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.DBMemo1);
    EXPECT_EQ(Name(form.DBMemo1), "Question 2 of 2: Which square is red?");
    // Announced too, for a screen reader that keeps the focus where it was.
    EXPECT_EQ(Accessible(form.lbAnnouncement)->role(), QAccessible::Notification);
    EXPECT_EQ(Name(form.lbAnnouncement), "Question 2 of 2: Which square is red?");
    EXPECT_TRUE(form.lbAnnouncement->isVisibleTo(&form));
    EXPECT_EQ(form.lbAnnouncement->size(), QSize(0, 0));
    EXPECT_EQ(Name(form.CheckBox1), "Answer 1 of 3: A red square");
    EXPECT_EQ(Name(form.CheckBox2), "Answer 2 of 3: Blue");
    EXPECT_FALSE(form.CheckBox3->isVisible());  // neither text nor picture
    EXPECT_TRUE(Accessible(form.CheckBox3)->state().invisible);
    EXPECT_EQ(Name(form.CheckBox4), "Answer 3 of 3: a picture without a description");
    EXPECT_EQ(Name(form.DBImage2), "Picture of answer 1: A red square");
    EXPECT_EQ(Name(form.DBImage5), "Picture of answer 3, no description");
    EXPECT_EQ(Name(form.btnNext), "End the test");

    // 1 : 15 before the end: the warning appears for a screen reader, without the focus.
    for (int tick = 2; tick <= 46; ++tick) window.Tick();
    EXPECT_EQ(form.lbTimer->Caption(), "1 : 15");
    ASSERT_TRUE(form.lbTimeWarning->isVisible());
    EXPECT_EQ(Accessible(form.lbTimeWarning)->role(), QAccessible::Notification);
    EXPECT_EQ(Name(form.lbTimeWarning), "1 minute 15 seconds left");
    EXPECT_EQ(form.lbTimeWarning->Caption(), layout.accessible ? "1 minute 15 seconds left" : "");
    if (!layout.accessible) {
      EXPECT_EQ(form.lbTimeWarning->size(), QSize(0, 0));  // draws nothing
    }
    EXPECT_EQ(QApplication::focusWidget(), form.DBMemo1);

    // The end: asked once in the accessible layout, then the focus on the grade.
    window.clock().SetNow({10, 17, 45, 0});
    QTest::keyClick(form.DBMemo1, Qt::Key_PageDown);
    EXPECT_EQ(window.QuestionsAsked().size(), layout.accessible ? 1u : 0u);
    ASSERT_TRUE(window.state().TestFinished);
    EXPECT_FALSE(form.lbTimeWarning->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.lbOcenka);
    EXPECT_EQ(Name(form.lbOcenka), "(-P-S-) Ana (1.9). Time taken: 2 minutes 5 seconds");
    EXPECT_TRUE(Accessible(form.lbOcenka)->state().focused);
    EXPECT_TRUE(Accessible(form.CheckBox1)->state().disabled);
    EXPECT_EQ(form.CheckBox1->Caption(), "correct answer");
  }
}

// In the accessible layout a No keeps the candidate on the last question; a Yes ends the test.
// The countdown ends it without asking.
TEST(Accessibility, LeavingTheLastQuestionAsksFirstInTheAccessibleLayout) {
  Settings settings = TimedSettings();
  settings.time_minutes = 0;
  TestWindow window(settings, PictureBank(), {1}, kAccessible);
  window.Begin();
  window.ClickNext();
  window.AnswerQuestionsWith(false);
  window.ClickNext();
  ASSERT_EQ(window.QuestionsAsked().size(), 1u);
  EXPECT_EQ(window.QuestionsAsked()[0],
            "This is the last question. End the test now and hand in your answers?");
  EXPECT_FALSE(window.state().TestFinished);
  EXPECT_EQ(window.state().CurrentQuestion, 2);
  window.Tick();  // time is up
  EXPECT_TRUE(window.state().TestFinished);
  EXPECT_EQ(window.QuestionsAsked().size(), 1u);
}

// Return and Space press the focused button; the shortcuts press Back and the text size.
TEST(Accessibility, TheKeyboardAloneTakesTheTest) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    Settings settings;
    settings.whole_test_time = true;
    settings.question_count = 2;
    TestWindow window(settings, PictureBank(), {1}, layout.path_file_tail);
    TForm1& form = window.form();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(form.LabeledEdit1, "Ana");
    QTest::keyClick(form.LabeledEdit1, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form.btnStart);
    QTest::keyClick(form.btnStart, Qt::Key_Return);
    ASSERT_EQ(window.state().CurrentQuestion, 1);
    EXPECT_FALSE(form.btnStart->isVisible());
    QTest::keyClick(form.DBMemo1, Qt::Key_Return);  // on the question text: nothing
    EXPECT_EQ(window.state().CurrentQuestion, 1);
    QTest::keyClick(form.DBMemo1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.CheckBox1);
    QTest::keyClick(form.CheckBox1, Qt::Key_Tab);  // the answer's text takes the focus too
    EXPECT_EQ(QApplication::focusWidget(),
              layout.accessible ? static_cast<QWidget*>(form.Memo1) : form.CheckBox2);
    form.CheckBox2->setFocus();
    QTest::keyClick(form.CheckBox2, Qt::Key_Space);
    EXPECT_TRUE(form.CheckBox2->Checked());
    QTest::keyClick(form.CheckBox2, Qt::Key_PageDown);
    EXPECT_EQ(window.state().CurrentQuestion, 2);
    QTest::keyClick(form.DBMemo1, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(window.state().CurrentQuestion, 1);
    EXPECT_EQ(window.TicksOnScreen(), "FTFF");
    form.btnNext->setFocus();
    QTest::keyClick(form.btnNext, Qt::Key_Space);
    EXPECT_EQ(window.state().CurrentQuestion, 2);

    const int before = form.Memo1->FontSize();
    QTest::keyClick(form.DBMemo1, Qt::Key_Plus, Qt::ControlModifier);
    if (layout.accessible) {
      EXPECT_EQ(form.TextScalePercent(), 125);
      EXPECT_GT(form.btnNext->font().pixelSize(), 13);  // every text grows, buttons too
    } else {
      EXPECT_EQ(form.Memo1->FontSize(), before + 1);
    }
    QTest::keyClick(form.DBMemo1, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(form.Memo1->FontSize(), before);
  }
}

// --- Contrast in the rendered pixels

double Luminance(QColor colour) {
  const auto channel = [](double value) {
    value /= 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
         0.0722 * channel(colour.blue());
}

double Contrast(QColor a, QColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text drawn in `area` of the shot: its most frequent colour is the ground,
// and the text's colour is the one farthest from it that covers at least a few pixels (the
// edges of the glyphs are blended).
double TextContrast(const QImage& shot, QRect area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y)];
  QRgb ground = 0;
  int most = 0;
  for (const auto& [colour, count] : counts)
    if (count > most) std::tie(ground, most) = std::pair(colour, count);
  double best = 1;
  for (const auto& [colour, count] : counts)
    if (count >= 4) best = std::max(best, Contrast(QColor(colour), QColor(ground)));
  return best;
}

// The window as drawn once the layout has caught up with what the test changed.
QImage Shot(QWidget& form) {
  for (int round = 0; round < 3; ++round) QApplication::processEvents();
  return form.grab().toImage();
}

QRect AreaOf(QWidget* control, QWidget* form) {
  return QRect(control->mapTo(form, QPoint(0, 0)), control->size());
}

// The caption of a tick box, without its box.
QRect CaptionOf(QCheckBox* tick, QWidget* form) {
  QStyleOptionButton option;
  option.initFrom(tick);
  const QRect caption = tick->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, tick);
  return caption.translated(tick->mapTo(form, QPoint(0, 0)));
}

// The review of the last question, with the grade shown and the correct answers marked.
void FinishAndReview(TestWindow& window) {
  window.Begin("Ana");
  window.ClickNext();
  window.ClickNext();
  ASSERT_TRUE(window.state().TestFinished);
}

TEST(Accessibility, TheGradeTheCountdownAndTheReviewCaptionAreReadable) {
  const QString folder = QStringLiteral(ZORVIK_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  for (int steps : {0, 4}) {  // 100 % and 200 % text
    SCOPED_TRACE(steps);
    TestWindow window(TimedSettings(), PictureBank(), {1}, kAccessible);
    TForm1& form = window.form();
    window.Begin("Ana");
    for (int step = 0; step < steps; ++step) form.Button1Click();
    EXPECT_EQ(form.TextScalePercent(), 100 + 25 * steps);
    for (int tick = 0; tick < 110; ++tick) window.Tick();  // 0 : 10 left, on red
    QImage shot = Shot(form);
    EXPECT_GE(TextContrast(shot, AreaOf(form.lbTimer, &form)), 4.5);
    EXPECT_GE(TextContrast(shot, AreaOf(form.lbTimeWarning, &form)), 4.5);
    EXPECT_EQ(form.lbTimeWarning->Caption(), "11 seconds left");
    const QString percent = QString::number(100 + 25 * steps);
    EXPECT_TRUE(shot.save(folder + "/accessible-" + percent + "-countdown.png"));

    window.ClickNext();
    window.ClickNext();
    ASSERT_TRUE(window.state().TestFinished);
    shot = Shot(form);
    EXPECT_TRUE(shot.save(folder + "/accessible-" + percent + ".png"));
    EXPECT_GE(TextContrast(shot, AreaOf(form.lbOcenka, &form)), 4.5);
    ASSERT_EQ(form.CheckBox1->Caption(), "correct answer");
    auto* page = form.findChild<QScrollArea*>("AccessiblePage");
    ASSERT_NE(page, nullptr);
    page->ensureWidgetVisible(form.CheckBox1);
    shot = Shot(form);
    EXPECT_GE(TextContrast(shot, CaptionOf(form.CheckBox1, &form)), 4.5);
    // The page reflows: it is never wider than the window, and texts wrap between words only.
    EXPECT_LE(form.findChild<QWidget*>("AccessiblePageContent")->width(), form.width());
    EXPECT_EQ(form.DBMemo1->wordWrapMode(), QTextOption::WordWrap);
  }
}

// In the accessible layout the focus ring shows from the first moment, before any Tab: Start,
// focused after the name, wears a black ring of 3:1 and more against the window.
TEST(Accessibility, TheFocusRingShowsFromTheFirstMoment) {
  TestWindow window(TimedSettings(), PictureBank(), {1}, kAccessible);
  TForm1& form = window.form();
  window.EnterName("Ana");
  ASSERT_EQ(form.focusWidget(), form.btnStart);
  const QImage shot = Shot(form);
  const QRect start = AreaOf(form.btnStart, &form);
  // 3 pixels in: inside the 4-pixel ring of the focus, past the 2-pixel border of any button.
  const QColor ring = shot.pixelColor(start.left() + 3, start.center().y());
  const QColor window_colour = shot.pixelColor(start.left() - 4, start.center().y());
  EXPECT_GE(Contrast(ring, window_colour), 3.0);
  EXPECT_GE(form.btnStart->height(), 24);
  EXPECT_GE(form.Button1->width(), 24);
  EXPECT_GE(form.Button1->height(), 24);
}

// The review caption is readable on every workstation, with the tick boxes still locked.
TEST(Accessibility, TheReviewCaptionIsReadableInTheDesignedLayout) {
  TestWindow window(TimedSettings(), PictureBank());
  FinishAndReview(window);
  TForm1& form = window.form();
  ASSERT_EQ(form.CheckBox1->Caption(), "correct answer");
  EXPECT_FALSE(form.CheckBox1->isEnabled());
  const QImage shot = Shot(form);
  EXPECT_GE(TextContrast(shot, CaptionOf(form.CheckBox1, &form)), 4.5);
}

}  // namespace
}  // namespace app
