// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/picture_rect.h"

#include <gtest/gtest.h>

#include <string>

namespace dbview {
namespace {

constexpr PicturePlacement kAnswerBox{.center = false, .proportional = true, .stretch = false};
constexpr PicturePlacement kQuestionBox{.center = true, .proportional = true, .stretch = false};

struct RectCase {
  QSize picture;
  QSize box;
  PicturePlacement placement;
  QRect expected;
};

std::string SizeName(QSize size) {
  return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

std::string CoordinateName(int value) {
  return value < 0 ? "Minus" + std::to_string(-value) : std::to_string(value);
}

// The case in words: "Picture300x600_InBox230x150_Proportional_At0_0_Size75x150".
std::string RectCaseName(const RectCase& c) {
  std::string placement;
  if (c.placement.center) placement += "Centred";
  if (c.placement.proportional) placement += "Proportional";
  if (c.placement.stretch) placement += "Stretched";
  if (placement.empty()) placement = "AsItIs";
  return "Picture" + SizeName(c.picture) + "_InBox" + SizeName(c.box) + "_" + placement + "_At" +
         CoordinateName(c.expected.x()) + "_" + CoordinateName(c.expected.y()) + "_Size" +
         SizeName(c.expected.size());
}

class PictureRectTest : public testing::TestWithParam<RectCase> {};

TEST_P(PictureRectTest, PlacesThePicture) {
  const RectCase& c = GetParam();
  EXPECT_EQ(PictureRect(c.picture, c.box, c.placement), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PictureRectTest,
    testing::Values(
        // Shrunk to fit, aspect ratio kept, at the top left of an answer box.
        RectCase{{300, 600}, {230, 150}, kAnswerBox, {0, 0, 75, 150}},
        RectCase{{231, 10}, {230, 150}, kAnswerBox, {0, 0, 230, 9}},
        // A picture that fits is drawn at its own size, never enlarged.
        RectCase{{100, 50}, {230, 150}, kAnswerBox, {0, 0, 100, 50}},
        RectCase{{230, 150}, {230, 150}, kAnswerBox, {0, 0, 230, 150}},
        // The question box centres.
        RectCase{{800, 200}, {400, 200}, kQuestionBox, {0, 50, 400, 100}},
        RectCase{{231, 10}, {400, 200}, kQuestionBox, {84, 95, 231, 10}},
        RectCase{{399, 201}, {400, 200}, kQuestionBox, {1, 0, 397, 200}},
        // No picture.
        RectCase{{0, 0}, {400, 200}, kQuestionBox, {200, 100, 0, 0}},
        RectCase{{0, 0}, {230, 150}, kAnswerBox, {0, 0, 0, 0}},
        // Stretch fills the box, keeping the aspect ratio only when proportional.
        RectCase{{10, 10}, {230, 150}, {.stretch = true}, {0, 0, 230, 150}},
        RectCase{{10, 10}, {230, 150}, {.proportional = true, .stretch = true}, {0, 0, 150, 150}},
        // Neither: the picture's own size even when larger; centring may then go negative.
        RectCase{{500, 300}, {400, 200}, {.center = true}, {-50, -50, 500, 300}},
        // Sizes whose products overflow 32 bits.
        RectCase{{60000, 50000}, {50000, 40000}, kAnswerBox, {0, 0, 48000, 40000}}),
    [](const testing::TestParamInfo<RectCase>& info) { return RectCaseName(info.param); });

}  // namespace
}  // namespace dbview
