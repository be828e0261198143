// SPDX-License-Identifier: GPL-3.0-or-later
// Counting, the grade and its texts, without a window.
#include <gtest/gtest.h>

#include "logic/decimal_text.h"
#include "logic/scoring.h"

namespace app {
namespace {

// Takes ticked boxes all the way to the printed grade. The tests fill a state with the correct and
// the given marks, have CountMarks reduce it to two counts, turn those into a number with
// GradeValue and into text with FormatScoreText. Tags, captions and FormatTenths are also checked
// on their own. Marks builds one question from four letters: 'T' is ticked, any other letter is
// not, and boxes are numbered from 1, so slot 0 stays false.
BoxMarks Marks(const char* flags) {
  BoxMarks marks{};
  for (int k = 1; k <= 4; ++k) marks[k] = flags[k - 1] == 'T';
  return marks;
}

TEST(Scoring, WorkedExampleOnEveryScale) {
  TestState state;
  state.QuestionCount = 2;
  state.CorrectMarks[1] = Marks("TFFT");
  state.GivenMarks[1] = Marks("TFFT");
  state.CorrectMarks[2] = Marks("FTFF");
  state.GivenMarks[2] = Marks("TTFT");
  // Marks beyond QuestionCount are not counted.
  state.GivenMarks[3] = Marks("TTTT");
  // Question 1 matches in all four boxes. In question 2 boxes 2 and 3 match and boxes 1 and 4 do
  // not, so 4 + 2 = 6 boxes and one fully correct question.
  const MarkCounts counts = CountMarks(state);
  EXPECT_EQ(counts.matched_boxes, 6);
  EXPECT_EQ(counts.fully_correct, 1);

  // The grade is the scale times the mean of two shares: 6 of 8 boxes is 0.75, 1 of 2 questions is
  // 0.5, the mean is 0.625, and 5 * 0.625 = 3.125.
  EXPECT_DOUBLE_EQ(GradeValue(5, counts, 2), 3.125);
  EXPECT_EQ(FormatScoreText(GradeValue(5, counts, 2)), "3.1");
  EXPECT_EQ(FormatScoreText(GradeValue(10, counts, 2)), "6.3");  // 6.25: half away from zero
  EXPECT_EQ(FormatScoreText(GradeValue(100, counts, 2)), "62.5");
  EXPECT_EQ(FormatScoreText(GradeValue(0, counts, 2)), "0.0");  // no scale selected
  EXPECT_EQ(GradeCaption(*ScaleTagOf(1), "Ana", "3.1"), "(-P-S-)  Ana  (3.1)");
  EXPECT_EQ(GradeCaption("", "Ana", "0.0"), "  Ana  (0.0)");
}

TEST(Scoring, BoxAndQuestionEdgeCases) {
  struct Case {
    const char* correct;
    const char* given;
    std::int32_t matched;
    std::int32_t fully;
  };
  const std::vector<Case> cases = {
      {"FFFF", "FFFF", 4, 1},  // nothing correct, nothing ticked: all four match
      {"TFTF", "TFTT", 3, 0},  // one wrong box
      {"TTTT", "FFFF", 0, 0},
  };
  for (const Case& c : cases) {
    TestState state;
    state.QuestionCount = 1;
    state.CorrectMarks[1] = Marks(c.correct);
    state.GivenMarks[1] = Marks(c.given);
    const MarkCounts counts = CountMarks(state);
    EXPECT_EQ(counts.matched_boxes, c.matched) << c.correct << " " << c.given;
    EXPECT_EQ(counts.fully_correct, c.fully) << c.correct << " " << c.given;
  }
  // Ten questions of four boxes: 40 matched boxes and 10 full questions are the most that can be
  // reached.
  const MarkCounts all_right{40, 10};
  const MarkCounts all_wrong{0, 0};
  EXPECT_EQ(FormatScoreText(GradeValue(5, all_right, 10)), "5.0");
  EXPECT_EQ(FormatScoreText(GradeValue(10, all_right, 10)), "10.0");
  EXPECT_EQ(FormatScoreText(GradeValue(100, all_right, 10)), "100.0");
  EXPECT_EQ(FormatScoreText(GradeValue(100, all_wrong, 10)), "0.0");
  EXPECT_EQ(GradeValue(5, all_right, 0), 0.0);  // no division by zero
}

TEST(Scoring, ScaleTags) {
  EXPECT_EQ(ScaleTagOf(1), "(-P-S-)");
  EXPECT_EQ(ScaleTagOf(2), "(-F-)");
  EXPECT_EQ(ScaleTagOf(3), "%:");
  EXPECT_FALSE(ScaleTagOf(0).has_value());
  EXPECT_FALSE(ScaleTagOf(4).has_value());
  EXPECT_EQ(MarkingCaption(true), "correct answer");
  EXPECT_EQ(MarkingCaption(false), "");
}

TEST(FormatTenths, RoundsHalvesAwayFromZeroAndPadsOnTheLeft) {
  const std::vector<std::tuple<double, int, const char*>> cases = {
      {3.125, 3, "3.1"},      {6.25, 3, "6.3"},
      {62.25, 4, "62.3"},     {0.05, 4, " 0.1"},
      {5.0, 4, " 5.0"},       {75.0, 4, "75.0"},
      {100.0, 4, "100.0"},    {0.0, 3, "0.0"},
      {9.96, 4, "10.0"},      {-6.25, 3, "-6.3"},
      {2.0 / 3.0, 4, " 0.7"}, {249.0 / 400.0 * 100.0, 4, "62.3"},  // 62.25 reached by division
      {1.15, 3, "1.2"},  // 1.15 is stored a hair below the half
  };
  // The width is a minimum: 5.0 gains a space at width 4, while 100.0 keeps its five characters.
  for (const auto& [value, width, text] : cases) {
    EXPECT_EQ(FormatTenths(value, width), text) << value;
  }
}

}  // namespace
}  // namespace app
