// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/db_image.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "bankwriter/bank_writer.h"
#include "dbview/bank_fixture.h"
#include "dbview/db_memo.h"
#include "support/picture_files.h"
#include "dbview/picture_value.h"
#include "support/qt_test_main.h"

namespace dbview {
namespace {

using bankwriter::PictureValue;
using bankwriter::Question;
using dbview_test::BankFixture;
using dbview_test::TwoColourPicture;
using dbview_test::WrittenPicture;

// Tests how a picture box bound to a table field follows the current record, from the stored value
// to the drawn pixels. Questions built by WithImages go through BankFixture into a table file,
// AnswerBox binds boxes to it, and moving the record makes them reload. The tests then read back
// sizes, rectangles, error texts and images, with Drawn rendering a box on a window for pixel
// checks. Records are numbered from 1 in the order of the questions.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGreen = 0xFF00FF00;

std::string Png(int width, int height, QRgb colour) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  return PictureValue("png", WrittenPicture(picture, "png"));
}

// Slot 0 goes to the field IMAGE and slots 1 to 4 to IMAGE1 to IMAGE4. A slot left out of the
// braces is nullopt, a null cell, so {std::nullopt, Png(8, 6, kRed)} fills IMAGE1 alone.
Question WithImages(std::array<std::optional<std::string>, 5> images) {
  Question question;
  question.text = "question";
  question.answers = {"a", "b", "c", "d"};
  question.correct = {true, false, false, false};
  question.images = std::move(images);
  return question;
}

// An answer box as the main window sets it up.
std::unique_ptr<TDBImage> AnswerBox(dbf::TDbf& table, const std::string& field) {
  auto box = std::make_unique<TDBImage>();
  // The expected rectangles are worked out from this size: a picture shrinks by the smaller of 230
  // / width and 150 / height, and one that already fits keeps its size.
  box->resize(230, 150);
  box->SetProportional(true);
  box->SetDataSource(&table);
  box->SetDataField(field);
  return box;
}

TEST(TDBImageTest, FollowsTheCurrentRecordAndEmptiesOnNullEmptyOrUntaggedValues) {
  BankFixture bank({
      WithImages({std::nullopt, Png(8, 6, kRed)}),
      WithImages({std::nullopt, Png(300, 600, kBlue)}),
      WithImages({std::nullopt, std::nullopt}),  // null cell
      WithImages({std::nullopt, ""}),            // empty value
      WithImages({std::nullopt, PictureValue("webp", "RIFF....WEBP")}),
      WithImages({std::nullopt, PictureValue("", WrittenPicture(TwoColourPicture(4, 4), "png"))}),
  });
  auto box = AnswerBox(bank.Table(), "IMAGE1");
  EXPECT_FALSE(box->HasPicture());  // empty until the table opens
  bank.Open();
  EXPECT_EQ(box->PictureSize(), QSize(8, 6));
  EXPECT_EQ(box->Picture().pixel(0, 0), kRed);

  bank.Table().GoToRecord(2);
  EXPECT_EQ(box->PictureSize(), QSize(300, 600));
  // 150 / 600 is smaller than 230 / 300, so the factor is 0.25 and 300 by 600 becomes 75 by 150.
  EXPECT_EQ(box->PictureRect(), QRect(0, 0, 75, 150));
  for (int record = 3; record <= 6; ++record) {
    // Starting again from the picture in record 2 proves that the box was emptied by this record
    // and did not just stay empty from the last one.
    bank.Table().GoToRecord(2);
    bank.Table().GoToRecord(record);
    EXPECT_FALSE(box->HasPicture()) << "record " << record;
    EXPECT_EQ(box->PictureRect(), QRect(0, 0, 0, 0));
  }

  bank.Table().Close();
  bank.Table().Open();
  bank.Table().GoToRecord(2);
  EXPECT_TRUE(box->HasPicture());
  bank.Table().Close();
  EXPECT_FALSE(box->HasPicture());
  EXPECT_EQ(box->Field(), nullptr);
}

TEST(TDBImageTest, RebindingTheSameNameDoesNothingAndAnotherNameReloads) {
  BankFixture bank({WithImages({Png(1, 1, kGreen), Png(8, 6, kRed), Png(9, 7, kBlue)})});
  bank.Open();
  auto box = AnswerBox(bank.Table(), "IMAGE1");
  const int reloads = box->ReloadCount();

  box->SetDataField("IMAGE1");
  EXPECT_EQ(box->ReloadCount(), reloads);

  box->SetDataField("image2");  // looked up without regard to case
  EXPECT_EQ(box->ReloadCount(), reloads + 1);
  EXPECT_EQ(box->PictureSize(), QSize(9, 7));
  ASSERT_NE(box->Field(), nullptr);
  EXPECT_EQ(box->Field()->FieldName(), "IMAGE2");

  box->SetDataField("Image2");  // spelled otherwise: a new binding, reloaded
  EXPECT_EQ(box->ReloadCount(), reloads + 2);
  EXPECT_EQ(box->PictureSize(), QSize(9, 7));

  // The error reaches the caller, but the new name is kept and the old picture is dropped, so the
  // box cannot go on showing IMAGE2 under another name.
  try {
    box->SetDataField("IMAGE9");
    ADD_FAILURE() << "no error for a field the table does not have";
  } catch (const dbf::EDatabaseError& error) {
    EXPECT_STREQ(error.what(), "Dbf1 : Field not found : \"IMAGE9\"");
  }
  EXPECT_FALSE(box->HasPicture());
  EXPECT_EQ(box->DataField(), "IMAGE9");

  box->SetDataField("Image1");
  EXPECT_EQ(box->PictureSize(), QSize(8, 6));
}

TEST(TDBImageTest, AnUnreadableValueShowsItsErrorInTheEmptyBoxAndTheNextRecordShowsAgain) {
  // One valid encoding serves two broken values: record 3 holds its first half, and record 4 holds
  // all of it under the tag "jpg".
  const std::string png = WrittenPicture(TwoColourPicture(64, 48), "png");
  BankFixture bank({
      WithImages({std::nullopt, Png(8, 6, kRed)}),
      WithImages({std::nullopt, std::string("\x03\x00\x00", 3)}),
      WithImages({std::nullopt, PictureValue("png", png.substr(0, png.size() / 2))}),
      WithImages({std::nullopt, PictureValue("jpg", png)}),
      WithImages({std::nullopt, Png(9, 7, kBlue)}),
  });
  bank.Open();
  auto box = AnswerBox(bank.Table(), "IMAGE1");
  auto& reporter = testing_support::TestReporter();
  reporter.Clear();

  const struct {
    int record;
    const char* message_start;
  } broken[] = {{2, "Stream read error"},
                {3, "Cannot decode the Portable Network Graphic picture"},
                {4, "Cannot decode the Joint Picture Expert Group picture"}};
  for (const auto& c : broken) {
    const int record = c.record;
    SCOPED_TRACE(record);
    // Record 1 restores a picture and clears the error before each broken record, so neither can
    // be left over from the previous round.
    bank.Table().GoToRecord(1);
    ASSERT_TRUE(box->HasPicture());
    EXPECT_TRUE(box->ErrorText().empty());
    bank.Table().GoToRecord(record);
    EXPECT_FALSE(box->HasPicture());
    EXPECT_EQ(box->ErrorText().rfind(c.message_start, 0), 0u) << box->ErrorText();
    EXPECT_EQ(box->PictureRect(), QRect(0, 0, 0, 0));
  }
  EXPECT_TRUE(reporter.messages().empty());
  bank.Table().GoToRecord(5);
  EXPECT_EQ(box->PictureSize(), QSize(9, 7));
  EXPECT_TRUE(box->ErrorText().empty());
}

TEST(TDBImageTest, ABrokenPictureNeverStopsTheOtherBoxesFromFollowingTheRecord) {
  // The length 3 is needed: without it the string would end at the first zero byte.
  const std::string broken("\x03\x00\x00", 3);
  // The pictures are 2 by 2 here and 3 by 3 in the second record, so a box that missed the move
  // gives itself away by its size.
  Question first = WithImages(
      {Png(2, 2, kRed), Png(2, 2, kRed), Png(2, 2, kRed), Png(2, 2, kRed), Png(2, 2, kRed)});
  first.text = "first";
  Question second =
      WithImages({Png(3, 3, kBlue), Png(3, 3, kBlue), broken, Png(3, 3, kBlue), Png(3, 3, kBlue)});
  second.text = "second";
  BankFixture bank({first, second});

  TDBMemo memo;
  memo.SetDataSource(&bank.Table());
  memo.SetDataField("QUESTION");
  std::array<std::unique_ptr<TDBImage>, 5> boxes;
  const char* fields[] = {"IMAGE", "IMAGE1", "IMAGE2", "IMAGE3", "IMAGE4"};
  // The broken field IMAGE2 sits in the middle of the binding order, with boxes bound before it
  // and after it.
  for (int i = 0; i < 5; ++i) boxes[i] = AnswerBox(bank.Table(), fields[i]);
  bank.Open();
  ASSERT_EQ(memo.Text(), "first");
  for (const auto& box : boxes) ASSERT_EQ(box->PictureSize(), QSize(2, 2));

  bank.Table().GoToRecord(2);
  EXPECT_EQ(memo.Text(), "second");
  EXPECT_EQ(boxes[0]->PictureSize(), QSize(3, 3));
  EXPECT_EQ(boxes[1]->PictureSize(), QSize(3, 3));
  EXPECT_FALSE(boxes[2]->HasPicture());
  EXPECT_EQ(boxes[2]->ErrorText(), "Stream read error");
  EXPECT_EQ(boxes[3]->PictureSize(), QSize(3, 3));
  EXPECT_EQ(boxes[4]->PictureSize(), QSize(3, 3));
}

// A picture larger than its box is held at the size it is drawn at, not at its own.
TEST(TDBImageTest, APictureLargerThanItsBoxIsHeldAtItsDrawnSize) {
  BankFixture bank({WithImages({std::nullopt, Png(3000, 2000, kBlue), Png(100, 40, kGreen)})});
  bank.Open();
  auto large = AnswerBox(bank.Table(), "IMAGE1");
  auto small = AnswerBox(bank.Table(), "IMAGE2");
  EXPECT_EQ(large->PictureSize(), QSize(3000, 2000));
  // The factor is 150 / 2000 = 0.075, smaller than 230 / 3000, which gives 225 by 150. PictureSize
  // still reports the stored size, while Picture returns the reduced image.
  EXPECT_EQ(large->PictureRect(), QRect(0, 0, 225, 150));
  EXPECT_EQ(large->Picture().size(), QSize(225, 150));
  EXPECT_EQ(large->Picture().pixel(224, 149), kBlue);
  EXPECT_EQ(small->Picture().size(), QSize(100, 40));
}

// The error of a box is its text, drawn where the picture would be.
TEST(TDBImageTest, AnEmptyBoxWithAnErrorDrawsItsText) {
  BankFixture bank({WithImages({std::nullopt, std::string("\x03\x00\x00", 3)})});
  bank.Open();
  auto box = AnswerBox(bank.Table(), "IMAGE1");
  ASSERT_EQ(box->ErrorText(), "Stream read error");
  const QImage drawn = box->grab().toImage();
  // The bottom right corner pixel stands for the background; one differing pixel in the top left
  // 100 by 30 area counts as text.
  bool text_drawn = false;
  for (int y = 0; y < 30 && !text_drawn; ++y) {
    for (int x = 0; x < 100 && !text_drawn; ++x)
      text_drawn = drawn.pixel(x, y) != drawn.pixel(229, 149);
  }
  EXPECT_TRUE(text_drawn);
}

// The box on a window-coloured parent, drawn as the screen would show it.
QImage Drawn(TDBImage& box) {
  QWidget window;
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(kPictureBackground));
  window.setPalette(palette);
  window.resize(box.size() + QSize(20, 20));
  box.setParent(&window);
  box.move(0, 0);
  // Changing the parent hides a widget, so it has to be shown again to appear in the grab.
  box.show();
  const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The callers own the box. Left as a child, it would also be deleted by the window's destructor
  // at the end of this function.
  box.setParent(nullptr);
  return drawn;
}

TEST(TDBImageTest, DrawsThePictureScaledIntoItsPictureRect) {
  BankFixture bank({
      WithImages({Png(231, 10, kRed), Png(300, 600, kBlue), Png(100, 40, kGreen)}),
      WithImages({Png(800, 200, kBlue)}),
  });
  bank.Open();
  auto answer = AnswerBox(bank.Table(), "IMAGE1");
  auto small = AnswerBox(bank.Table(), "IMAGE2");
  TDBImage question;
  question.resize(400, 200);
  question.SetCenter(true);
  question.SetProportional(true);
  question.SetDataSource(&bank.Table());
  question.SetDataField("IMAGE");

  // The question box is 400 by 200, so its 231 by 10 picture leaves 169 columns and 190 rows;
  // halved and rounded down, that places it at 84, 95.
  const struct {
    TDBImage* box;
    QRect expected;
    QRgb colour;
  } cases[] = {
      {answer.get(), {0, 0, 75, 150}, kBlue},  // shrunk, at the top left
      {small.get(), {0, 0, 100, 40}, kGreen},  // drawn at its own size
      {&question, {84, 95, 231, 10}, kRed},    // centred at its own size
  };
  for (const auto& [box, expected, colour] : cases) {
    SCOPED_TRACE(box->DataField());
    EXPECT_EQ(box->PictureRect(), expected);
    const QImage drawn = Drawn(*box);
    EXPECT_EQ(drawn.pixel(expected.topLeft()), colour);
    // QRect counts right and bottom inside the rectangle: for 0, 0, 75, 150 they are 74 and 149,
    // and one further is the first background pixel.
    EXPECT_EQ(drawn.pixel(expected.bottomRight()), colour);
    EXPECT_EQ(drawn.pixel(expected.right() + 1, expected.top()), kPictureBackground);
    EXPECT_EQ(drawn.pixel(expected.left(), expected.bottom() + 1), kPictureBackground);
    // At the left edge there is no column before the picture to sample.
    if (expected.left() > 0) {
      EXPECT_EQ(drawn.pixel(expected.left() - 1, expected.top()), kPictureBackground);
    }
  }

  bank.Table().GoToRecord(2);
  // 800 by 200 is halved to 400 by 100 to fit the width, and the 100 spare rows split into 50
  // above and 50 below.
  EXPECT_EQ(question.PictureRect(), QRect(0, 50, 400, 100));
  const QImage drawn = Drawn(question);
  EXPECT_EQ(drawn.pixel(0, 49), kPictureBackground);
  EXPECT_EQ(drawn.pixel(0, 50), kBlue);
  EXPECT_EQ(drawn.pixel(399, 149), kBlue);
  EXPECT_EQ(drawn.pixel(399, 150), kPictureBackground);
  // An empty box draws nothing: the window shows through.
  EXPECT_FALSE(answer->HasPicture());
  EXPECT_EQ(Drawn(*answer).pixel(10, 10), kPictureBackground);
}

}  // namespace
}  // namespace dbview
