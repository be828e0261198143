// SPDX-License-Identifier: GPL-3.0-or-later
// The question bank: a dBase table (level 7) with its memo file, one record per question. The
// fourteen fields a test reads, in the order of the record: the question text, then the text and
// correct flag of each of the four stored answers, then the question's picture and one picture
// per stored answer. Further fields may follow and are never read. Field names match without
// regard to the case of ASCII letters.
#pragma once

#include <array>
#include <string_view>

namespace formats::question_bank {

inline constexpr int kTableLevel = 7;
inline constexpr int kStoredAnswerCount = 4;  // numbered 1..4
inline constexpr int kPictureCount = 5;       // the question's, then one per stored answer

enum class FieldKind {
  kText,     // memo: UTF-8 text, shown as stored
  kFlag,     // logical: true when the stored answer is correct
  kPicture,  // binary: 32-bit LE tag length, the file-extension tag, the picture file's bytes
};

// The level 7 type letter of a kind: M memo, L logical, B binary.
constexpr char TypeLetter(FieldKind kind) {
  switch (kind) {
    case FieldKind::kText:
      return 'M';
    case FieldKind::kFlag:
      return 'L';
    case FieldKind::kPicture:
      return 'B';
  }
  return '\0';
}

// The size the program declares for a field of the kind before opening: 1 for a flag, else 0.
constexpr int DeclaredSize(FieldKind kind) {
  return kind == FieldKind::kFlag ? 1 : 0;
}

struct Field {
  std::string_view name;  // as declared, and as the bank writer stores it
  FieldKind kind;
  // The name the program reads the field by (the picture boxes' names are upper case).
  std::string_view read_name;
};

inline constexpr std::array<Field, 14> kFields{{
    {"Question", FieldKind::kText, "Question"},
    {"Answer1", FieldKind::kText, "Answer1"},
    {"A1Correct", FieldKind::kFlag, "A1Correct"},
    {"Answer2", FieldKind::kText, "Answer2"},
    {"A2Correct", FieldKind::kFlag, "A2Correct"},
    {"Answer3", FieldKind::kText, "Answer3"},
    {"A3Correct", FieldKind::kFlag, "A3Correct"},
    {"Answer4", FieldKind::kText, "Answer4"},
    {"A4Correct", FieldKind::kFlag, "A4Correct"},
    {"Image", FieldKind::kPicture, "IMAGE"},
    {"Image1", FieldKind::kPicture, "IMAGE1"},
    {"Image2", FieldKind::kPicture, "IMAGE2"},
    {"Image3", FieldKind::kPicture, "IMAGE3"},
    {"Image4", FieldKind::kPicture, "IMAGE4"},
}};

// The optional descriptions of the five pictures, for a candidate who cannot see them (a screen
// reader speaks them): memo fields of UTF-8 text after the fourteen, in the order of the
// pictures. The program reads them when the table has them and never requires them.
inline constexpr std::array<Field, kPictureCount> kPictureDescriptionFields{{
    {"ImageAlt", FieldKind::kText, "ImageAlt"},
    {"Image1Alt", FieldKind::kText, "Image1Alt"},
    {"Image2Alt", FieldKind::kText, "Image2Alt"},
    {"Image3Alt", FieldKind::kText, "Image3Alt"},
    {"Image4Alt", FieldKind::kText, "Image4Alt"},
}};

// The name the question text box is bound by.
inline constexpr std::string_view kQuestionTextBinding = "QUESTION";

// True for the stored answer numbers a test plan may hold.
constexpr bool IsStoredAnswer(int n) {
  return n >= 1 && n <= kStoredAnswerCount;
}

constexpr const Field& QuestionText() {
  return kFields[0];
}
// REQUIRES: IsStoredAnswer(stored_answer), for these three.
constexpr const Field& AnswerText(int stored_answer) {
  return kFields[static_cast<std::size_t>(2 * stored_answer - 1)];
}
constexpr const Field& CorrectFlag(int stored_answer) {
  return kFields[static_cast<std::size_t>(2 * stored_answer)];
}
constexpr const Field& AnswerPicture(int stored_answer) {
  return kFields[static_cast<std::size_t>(2 * kStoredAnswerCount + 1 + stored_answer)];
}
constexpr const Field& QuestionPicture() {
  return kFields[2 * kStoredAnswerCount + 1];
}
// The description of picture p: 0 the question's, 1..4 that of stored answer p.
// REQUIRES: 0 <= picture < kPictureCount.
constexpr const Field& PictureDescription(int picture) {
  return kPictureDescriptionFields[static_cast<std::size_t>(picture)];
}

}  // namespace formats::question_bank
