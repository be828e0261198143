// SPDX-License-Identifier: GPL-3.0-or-later
// The window as drawn on the offscreen platform after a good start-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "app/form_test_support.h"

namespace app::testing {
namespace {

class Form1ScreenshotTest : public WindowTest {};

TEST_F(Form1ScreenshotTest, TheNameBoxStandsOnTheBackgroundWhereTheLayoutPutsIt) {
  WriteGoodFiles();
  TForm1& form = CreateForm();
  form.show();
  const QImage shot = form.grab().toImage();
  if (const char* out = std::getenv("ZORVIK_SCREENSHOT")) shot.save(out);

  ASSERT_EQ(shot.size(), QSize(1000, 570));
  const QColor background(0xCA, 0x8C, 0x4F);
  for (QPoint corner : {QPoint(2, 2), QPoint(997, 2), QPoint(2, 567), QPoint(997, 567)})
    EXPECT_EQ(shot.pixelColor(corner), background) << corner.x() << "," << corner.y();
  // Where the hidden controls would be, only the background shows.
  EXPECT_EQ(shot.pixelColor(100, 100), background);  // DBMemo1
  EXPECT_EQ(shot.pixelColor(500, 180), background);  // Memo5, hidden until Enter
  EXPECT_EQ(shot.pixelColor(930, 545), background);  // btnNext

  // The name box: its inside is drawn in the box's own colour across its whole width...
  const QRect box(368, 275, 281, 28);
  const QColor inside = shot.pixelColor(box.center());
  EXPECT_NE(inside, background);
  EXPECT_EQ(shot.pixelColor(box.left() + 10, box.center().y()), inside);
  EXPECT_EQ(shot.pixelColor(box.right() - 10, box.center().y()), inside);
  // ...and ends where the layout ends it.
  EXPECT_EQ(shot.pixelColor(box.left() - 3, box.center().y()), background);
  EXPECT_EQ(shot.pixelColor(box.right() + 3, box.center().y()), background);
  EXPECT_EQ(shot.pixelColor(box.center().x(), box.bottom() + 3), background);

  // The label above it carries text: some pixels differ from the background.
  int text_pixels = 0;
  for (int x = 368; x < 368 + 237; ++x)
    for (int y = 254; y < 254 + 18; ++y) text_pixels += shot.pixelColor(x, y) != background;
  EXPECT_GT(text_pixels, 50);
}

// A one-question test whose four answers are all correct, finished with the correct answers
// marked: the four captions are drawn whole. The screenshot stays in the build folder.
TEST_F(Form1ScreenshotTest, TheFourCorrectAnswerCaptionsAreDrawnWhole) {
  SettingValues values;
  values.random_questions = "f";
  values.random_answers = "f";
  values.timer_enabled = "f";
  values.question_count = "1";
  WritePathFile();
  WriteSettings(values);
  bankwriter::Question question = NumberedQuestion(1);
  question.correct = {true, true, true, true};
  bankwriter::QuestionBank({question}).Write(folder_ / "data" / "questions.dbf");

  TForm1& form = CreateForm();
  form.LabeledEdit1->setText("Ana");
  form.LabeledEdit1KeyDown(13, Qt::NoModifier);
  form.btnStartClick();
  form.btnNextClick();  // past the only question: the test ends and the answers are marked
  form.show();
  const QImage shot = form.grab().toImage();
  const QString folder = QStringLiteral(ZORVIK_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  EXPECT_TRUE(shot.save(folder + "/correct-answer-captions.png"));

  const QColor background(0xCA, 0x8C, 0x4F);
  for (toolkit::TCheckBox* box : {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4}) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_EQ(box->Caption(), "correct answer");
    // The caption's last letters lie beyond the designed 20 pixels and are drawn: its last
    // quarter holds text pixels, and the box's right edge leaves no letter cut.
    const QRect placed = box->geometry();
    const int text_width = box->fontMetrics().horizontalAdvance("correct answer");
    int last_quarter_pixels = 0;
    for (int x = placed.right() - text_width / 4; x <= placed.right(); ++x)
      for (int y = placed.top(); y <= placed.bottom(); ++y)
        last_quarter_pixels += shot.pixelColor(x, y) != background;
    EXPECT_GT(last_quarter_pixels, 10);
    EXPECT_GE(placed.width(), 20 + text_width);
  }
}

}  // namespace
}  // namespace app::testing
