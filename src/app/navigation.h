// Question presentation and navigation: the captions of Next and Back and the bounds of the font
// buttons. The fields that fill an answer box are in question_fields.h.
#pragma once

#include <string>

#include "logic/question_fields.h"

namespace app {

// The captions of btnNext: on the last question of the test, and elsewhere.
inline constexpr char kLastQuestionCaption[] = "End";
inline constexpr char kNextCaption[] = ">";
inline constexpr char kBackCaption[] = "<";

// The font buttons step the question and answer texts by one point within these sizes.
inline constexpr int kSmallestFontPoints = 6;
inline constexpr int kLargestFontPoints = 40;
int LargerFontSize(int points);
int SmallerFontSize(int points);

}  // namespace app
