#include "app/question_fields.h"

namespace app {

std::string AnswerTextField(int stored_answer) {
  return "Answer" + std::to_string(stored_answer);
}

std::string CorrectFlagField(int stored_answer) {
  return "A" + std::to_string(stored_answer) + "Correct";
}

std::string AnswerPictureField(int stored_answer) {
  return "IMAGE" + std::to_string(stored_answer);
}

}  // namespace app
