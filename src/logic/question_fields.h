// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of a question record that a test reads, by the names the program reads them by.
// The record's layout is formats/question_bank.h; field names match without regard to letter
// case.
#pragma once

#include <string>
#include <string_view>

#include "dbf/dbf.h"
#include "formats/question_bank.h"

namespace app {

inline constexpr std::string_view kQuestionTextField =
    formats::question_bank::QuestionText().read_name;  // "Question"
inline constexpr std::string_view kQuestionPictureField =
    formats::question_bank::QuestionPicture().read_name;  // "IMAGE"

// Stored answer n (1..4) of the question record: its text and its picture.
// REQUIRES: IsStoredAnswer(stored_answer).
std::string AnswerTextField(int stored_answer);     // "Answer1".."Answer4"
std::string AnswerPictureField(int stored_answer);  // "IMAGE1".."IMAGE4"

// The description of picture p of the current record (0 the question's, 1..4 that of stored
// answer p), its blanks and line ends at both ends removed; empty when the table has no such
// field, its cell is blank, or it is no memo. Raises nothing: a description is never required.
// REQUIRES: 0 <= picture <= 4.
std::string ReadPictureDescription(dbf::TDbf& table, int picture);

// Whether the picture field of the current record holds a value to show (a blob that is not
// empty); a field the table lacks holds none.
bool HoldsPicture(dbf::TDbf& table, std::string_view field_name);

using formats::question_bank::IsStoredAnswer;

}  // namespace app
