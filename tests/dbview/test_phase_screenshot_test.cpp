// SPDX-License-Identifier: GPL-3.0-or-later
// The main window in the test phase with a question of five pictures, drawn on the offscreen
// platform and saved to <build>/screenshots/test-phase.png. Each picture must be drawn where and at
// the size PictureRect gives, with the window's background around it.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <array>
#include <string>

#include "app/end_to_end_window.h"
#include "dbview/db_image.h"
#include "support/picture_files.h"
#include "dbview/picture_value.h"

namespace dbview {
namespace {

using app::testing::MakeQuestion;
using app::testing::Settings;
using app::testing::TestWindow;

// A picture whose left half is one colour and right half another, with the given opacity.
QImage Picture(int width, int height, QColor left, QColor right, int alpha = 255) {
  QImage picture(width, height, QImage::Format_ARGB32);
  left.setAlpha(alpha);
  right.setAlpha(alpha);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.setPixelColor(x, y, x < width / 2 ? left : right);
  }
  return picture;
}

std::string PngValue(const QImage& picture) {
  return bankwriter::PictureValue("png", dbview_test::WrittenPicture(picture, "png"));
}

TEST(TestPhaseScreenshot, EveryPictureIsDrawnInItsPictureRect) {
  bankwriter::Question question = MakeQuestion(
      "Which of these pictures have a red left half?",
      {"The tall one", "The thin strip", "The small one", "The see-through one"}, "TFFT");
  question.images = {
      PngValue(Picture(800, 200, Qt::red, Qt::darkBlue)),   // shrunk to 400 x 100, centred
      PngValue(Picture(300, 600, Qt::red, Qt::darkGreen)),  // shrunk to 75 x 150
      bankwriter::PictureValue(                             // shrunk to 230 x 9
          "jpg", dbview_test::WrittenPicture(Picture(231, 10, Qt::white, Qt::black), "jpeg")),
      PngValue(Picture(100, 40, Qt::yellow, Qt::magenta)),  // its own size
      PngValue(Picture(120, 120, Qt::red, Qt::blue, 128)),  // own size, over the background
  };
  Settings settings;
  settings.question_count = 1;
  TestWindow window(settings, {question});
  window.Begin();
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
  app::TForm1& form = window.form();

  const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QString folder = QStringLiteral(ZORVIK_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  EXPECT_TRUE(shot.save(folder + "/test-phase.png"));

  const std::array<TDBImage*, 5> boxes = {form.DBImage1, form.DBImage2, form.DBImage3,
                                          form.DBImage4, form.DBImage5};
  const std::array<QSize, 5> drawn_sizes = {QSize(400, 100), QSize(75, 150), QSize(230, 9),
                                            QSize(100, 40), QSize(120, 120)};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    TDBImage& box = *boxes[i];
    SCOPED_TRACE(box.objectName().toStdString());
    ASSERT_TRUE(box.isVisible());
    ASSERT_TRUE(box.HasPicture());
    const QRect inside = box.PictureRect();
    EXPECT_EQ(inside.size(), drawn_sizes[i]);
    const QRect on_window = inside.translated(box.pos());
    const QImage& held = box.Picture();
    EXPECT_EQ(QColor(shot.pixel(on_window.topLeft())), QColor(held.pixel(0, 0)));
    EXPECT_EQ(QColor(shot.pixel(on_window.bottomRight())),
              QColor(held.pixel(held.width() - 1, held.height() - 1)));
    EXPECT_NE(shot.pixel(on_window.topLeft()), kPictureBackground);
    // Around the picture, inside the box, the window's background shows.
    if (inside.right() + 1 < box.width()) {
      EXPECT_EQ(shot.pixel(on_window.right() + 1, on_window.top()), kPictureBackground);
    }
    if (inside.bottom() + 1 < box.height()) {
      EXPECT_EQ(shot.pixel(on_window.left(), on_window.bottom() + 1), kPictureBackground);
    }
    if (inside.top() > 0) {
      EXPECT_EQ(shot.pixel(on_window.left(), on_window.top() - 1), kPictureBackground);
    }
  }
  EXPECT_EQ(form.DBImage1->PictureRect(), QRect(0, 50, 400, 100));
}

}  // namespace
}  // namespace dbview
