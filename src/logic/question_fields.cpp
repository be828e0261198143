#include "logic/question_fields.h"

namespace app {

namespace qb = formats::question_bank;

std::string AnswerTextField(int stored_answer) {
  return std::string(qb::AnswerText(stored_answer).read_name);
}

std::string CorrectFlagField(int stored_answer) {
  return std::string(qb::CorrectFlag(stored_answer).read_name);
}

std::string AnswerPictureField(int stored_answer) {
  return std::string(qb::AnswerPicture(stored_answer).read_name);
}

}  // namespace app
