// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/question_bank.h"

#include <algorithm>

#include "formats/text.h"

namespace formats::question_bank {
namespace {

// The names the program reads by and binds by reach the declared fields.
constexpr bool ReadNamesMatch() {
  return std::ranges::all_of(kFields, [](const Field& field) {
    return EqualsIgnoringAsciiCase(field.name, field.read_name);
  });
}
static_assert(ReadNamesMatch());
static_assert(EqualsIgnoringAsciiCase(kQuestionTextBinding, QuestionText().name));

// The accessors find what their names say.
static_assert(AnswerText(1).name == "Answer1" && AnswerText(4).name == "Answer4");
static_assert(CorrectFlag(1).name == "A1Correct" && CorrectFlag(4).name == "A4Correct");
static_assert(QuestionPicture().name == "Image");
static_assert(AnswerPicture(1).name == "Image1" && AnswerPicture(4).name == "Image4");

}  // namespace
}  // namespace formats::question_bank
