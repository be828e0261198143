#include "app/question_fields.h"

namespace app {

std::string AnswerTextField(int stored_answer) {
  return "Answer" + std::to_string(stored_answer);
}

std::string CorrectFlagField(int stored_answer) {
  // Appended piece by piece: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy.
  std::string name = "A";
  name += std::to_string(stored_answer);
  name += "Correct";
  return name;
}

std::string AnswerPictureField(int stored_answer) {
  return "IMAGE" + std::to_string(stored_answer);
}

}  // namespace app
