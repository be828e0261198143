// Question presentation and navigation: which fields of the question record fill an answer box,
// the marking of correct answers, and the bounds of the font buttons.
#pragma once

#include <string>

namespace app {

// Stored answer n (1..4) of the question record: its text, its correct flag and its picture.
// Field names match without regard to letter case.
std::string AnswerTextField(int stored_answer);     // "Answer1".."Answer4"
std::string CorrectFlagField(int stored_answer);    // "A1Correct".."A4Correct"
std::string AnswerPictureField(int stored_answer);  // "IMAGE1".."IMAGE4"
inline constexpr char kQuestionTextField[] = "Question";

// True for the stored answer numbers a plan may hold.
inline bool IsStoredAnswer(int n) {
  return n >= 1 && n <= 4;
}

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
