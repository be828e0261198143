// SPDX-License-Identifier: GPL-3.0-or-later
// The words a screen reader says for the test's controls.
#include "logic/accessible_texts.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Compares the wording for durations, answers, questions, pictures, warnings and grades with exact
// strings, so even a change of one blank or plural fails here.
TEST(AccessibleTexts, DurationsAreSpokenInWholeUnits) {
  const struct {
    std::int32_t seconds;
    const char* spoken;
  } cases[] = {{0, "0 seconds"},
               {1, "1 second"},
               {75, "1 minute 15 seconds"},
               {120, "2 minutes 0 seconds"},
               {3600, "1 hour 0 minutes 0 seconds"},
               {3725, "1 hour 2 minutes 5 seconds"}};
  for (const auto& c : cases) EXPECT_EQ(SpokenDuration(c.seconds), c.spoken) << c.seconds;
}

TEST(AccessibleTexts, AnAnswerIsNamedByItsTextElseItsPicture) {
  // Each run of blanks, tabs and line breaks becomes one blank and the ends are trimmed; the
  // description is passed too but must not appear.
  EXPECT_EQ(AnswerName(2, 4, "  Saturn\r\nand its\tmoons ", "ignored", true),
            "Answer 2 of 4: Saturn and its moons");
  // A text of whitespace alone counts as no text, so the description takes its place.
  EXPECT_EQ(AnswerName(1, 3, " \r\n", "A red square", true), "Answer 1 of 3: A red square");
  EXPECT_EQ(AnswerName(3, 3, "", "", true), "Answer 3 of 3: a picture without a description");
  EXPECT_EQ(QuestionName(3, 20, "Which\r\nplanet?"), "Question 3 of 20: Which planet?");
  EXPECT_EQ(PictureName(0, ""), "Picture of the question, no description");
  EXPECT_EQ(TimeWarningText(75, false), "1 minute 15 seconds left for this question");
  // The caption is tidied the same way before the time is added.
  EXPECT_EQ(GradeName("%:  Ana  (62.5)", 125), "%: Ana (62.5). Time taken: 2 minutes 5 seconds");
}

}  // namespace
}  // namespace app
