// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/binding.h"

#include "formats/question_bank.h"

namespace app {

namespace {

// A kind without a case of its own falls through to ftUnknown.
dbf::TFieldType DeclaredType(formats::question_bank::FieldKind kind) {
  switch (kind) {
    case formats::question_bank::FieldKind::kText:
      return dbf::ftMemo;
    case formats::question_bank::FieldKind::kFlag:
      return dbf::ftBoolean;
    case formats::question_bank::FieldKind::kPicture:
      return dbf::ftBlob;
  }
  return dbf::ftUnknown;
}

}  // namespace

std::vector<dbf::TFieldDef> QuestionFieldDefs() {
  std::vector<dbf::TFieldDef> definitions;
  for (const formats::question_bank::Field& field : formats::question_bank::kFields) {
    // The definitions keep the order of kFields, and the closing false marks the field as not
    // required.
    definitions.push_back({std::string(field.name), DeclaredType(field.kind),
                           formats::question_bank::DeclaredSize(field.kind), false});
  }
  return definitions;
}

// The table name is appended unchanged, so a folder part given in the settings file shows in the
// caption too.
std::string WindowCaption(std::string_view bank_table) {
  std::string caption(kProductName);
  caption += ' ';
  caption += kProductWebAddress;
  caption += kCaptionGap;
  caption += bank_table;
  return caption;
}

}  // namespace app
