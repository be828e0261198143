// The fields of a question record that a test reads, by the names the program uses. Field names
// match without regard to letter case.
#pragma once

#include <string>

namespace app {

inline constexpr char kQuestionTextField[] = "Question";
inline constexpr char kQuestionPictureField[] = "IMAGE";

// Stored answer n (1..4) of the question record: its text, its correct flag and its picture.
std::string AnswerTextField(int stored_answer);     // "Answer1".."Answer4"
std::string CorrectFlagField(int stored_answer);    // "A1Correct".."A4Correct"
std::string AnswerPictureField(int stored_answer);  // "IMAGE1".."IMAGE4"

// True for the stored answer numbers a plan may hold.
inline bool IsStoredAnswer(int n) {
  return n >= 1 && n <= 4;
}

}  // namespace app
