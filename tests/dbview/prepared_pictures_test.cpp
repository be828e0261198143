// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/prepared_pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "bankwriter/bank_writer.h"
#include "support/picture_files.h"

namespace dbview {
namespace {

using dbview_test::AsBytes;
using dbview_test::WrittenPicture;

const PictureShape kAnswerBox{QSize(230, 150), {.proportional = true}};
const PictureShape kQuestionBox{QSize(400, 200), {.center = true, .proportional = true}};

// A picture with detail in every pixel, so that any other way of scaling shows.
QImage Gradient(int width, int height, bool alpha) {
  QImage picture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.setPixel(
          x, y,
          qRgba((x * 7 + y) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF, alpha ? (x + y) & 0xFF : 0xFF));
    }
  }
  return picture;
}

QByteArray Value(const std::string& tag, const std::string& file) {
  const std::string value = bankwriter::PictureValue(tag, file);
  return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
}

std::span<const std::byte> BytesOf(const QByteArray& value) {
  return AsBytes(std::string_view(value.constData(), static_cast<std::size_t>(value.size())));
}

void ExpectSameOutcome(const PictureOutcome& shown, const PictureOutcome& expected) {
  EXPECT_EQ(shown.error_text, expected.error_text);
  EXPECT_EQ(shown.picture.format, expected.picture.format);
  EXPECT_EQ(shown.picture.size, expected.picture.size);
  EXPECT_EQ(shown.picture.image, expected.picture.image);  // pixel for pixel
}

// The values a question may carry, each for the box it goes to: scaled JPEG and PNG, a picture
// with alpha at its own size, a broken picture, a value too short for its tag, an unknown tag.
std::vector<PictureRequest> QuestionPictures() {
  return {
      {Value("jpg", WrittenPicture(Gradient(1024, 768, false), "jpeg")), kQuestionBox},
      {Value("png", WrittenPicture(Gradient(300, 600, true), "png")), kAnswerBox},
      {Value("png", WrittenPicture(Gradient(120, 90, true), "png")), kAnswerBox},
      {Value("png", "\x89PNG\r\n\x1A\n broken"), kAnswerBox},
      {QByteArray("\x03\x00\x00", 3), kAnswerBox},
      {Value("webp", "RIFF"), kAnswerBox},
  };
}

TEST(PreparedPictures, APreparedPictureIsWhatTheBoxWouldDecodeAndIsShownOnlyForAnEqualValue) {
  PreparedPictures prepared;
  prepared.SetShownQuestion(1);
  prepared.Prepare(2, QuestionPictures());
  prepared.WaitUntilIdle();
  prepared.SetShownQuestion(2);

  for (const PictureRequest& picture : QuestionPictures()) {
    SCOPED_TRACE(picture.value.left(12).toStdString());
    ExpectSameOutcome(prepared.Outcome(BytesOf(picture.value), picture.shape),
                      DecodeForBox(BytesOf(picture.value), picture.shape));
  }
  EXPECT_EQ(prepared.DecodedWhenShown(), 0);

  // The same value in a box of another shape, and a value of the same length whose last byte
  // changed, are decoded when shown.
  const PictureRequest question = QuestionPictures()[0];
  ExpectSameOutcome(prepared.Outcome(BytesOf(question.value), kAnswerBox),
                    DecodeForBox(BytesOf(question.value), kAnswerBox));
  EXPECT_EQ(prepared.DecodedWhenShown(), 1);
  QByteArray changed = question.value;
  changed[changed.size() - 3] = static_cast<char>(changed[changed.size() - 3] ^ 0x55);
  ExpectSameOutcome(prepared.Outcome(BytesOf(changed), kQuestionBox),
                    DecodeForBox(BytesOf(changed), kQuestionBox));
  EXPECT_EQ(prepared.DecodedWhenShown(), 2);
  // What was decoded when shown is held for the shown question from then on.
  prepared.Outcome(BytesOf(changed), kQuestionBox);
  EXPECT_EQ(prepared.DecodedWhenShown(), 2);
}

TEST(PreparedPictures, OnlyTheShownQuestionAndItsNeighboursAreHeld) {
  PreparedPictures prepared;
  const std::vector<PictureRequest> one = {QuestionPictures()[2]};
  prepared.SetShownQuestion(5);
  prepared.Prepare(6, one);
  prepared.Prepare(4, one);
  prepared.Prepare(8, one);  // no neighbour: ignored
  std::vector<int> held = prepared.HeldQuestions();
  std::ranges::sort(held);
  EXPECT_EQ(held, (std::vector<int>{4, 5, 6}));

  prepared.SetShownQuestion(6);
  held = prepared.HeldQuestions();
  std::ranges::sort(held);
  EXPECT_EQ(held, (std::vector<int>{5, 6}));
  EXPECT_FALSE(prepared.Holds(4));
  // Question 4's picture is gone: showing it again decodes it.
  prepared.WaitUntilIdle();
  prepared.SetShownQuestion(4);
  prepared.Outcome(BytesOf(one[0].value), one[0].shape);
  EXPECT_EQ(prepared.DecodedWhenShown(), 1);
}

TEST(PreparedPictures, StoppingWithPicturesQueuedEndsTheWorkerAndLeavesDecodingToTheBox) {
  PreparedPictures prepared;
  prepared.SetShownQuestion(1);
  const std::vector<PictureRequest> pictures(
      8, {Value("png", WrittenPicture(Gradient(1600, 1200, false), "png")), kQuestionBox});
  prepared.Prepare(2, pictures);
  prepared.Stop();
  EXPECT_TRUE(prepared.HeldQuestions().empty());
  prepared.Prepare(2, pictures);  // does nothing now
  EXPECT_FALSE(prepared.Holds(2));
  prepared.SetShownQuestion(2);
  ExpectSameOutcome(prepared.Outcome(BytesOf(pictures[0].value), kQuestionBox),
                    DecodeForBox(BytesOf(pictures[0].value), kQuestionBox));
  EXPECT_EQ(prepared.DecodedWhenShown(), 1);
}

}  // namespace
}  // namespace dbview
