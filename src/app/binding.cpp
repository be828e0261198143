#include "app/binding.h"

#include "app/form1.h"
#include "formats/question_bank.h"

namespace app {

namespace {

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
    definitions.push_back({std::string(field.name), DeclaredType(field.kind),
                           formats::question_bank::DeclaredSize(field.kind), false});
  }
  return definitions;
}

std::string WindowCaption(std::string_view bank_table) {
  std::string caption(kProductName);
  caption += ' ';
  caption += kProductWebAddress;
  caption += kCaptionGap;
  caption += bank_table;
  return caption;
}

// Configures Dbf1 from DataFolder and BankTable and opens the table read-only and shared. A folder
// part in BankTable replaces DataFolder; relative folders count from the program's folder.
void TForm1::OpenDbf1() {
  Dbf1.SetExclusive(false);
  Dbf1.SetTableLevel(kQuestionTableLevel);
  Dbf1.SetFilePath(state_.DataFolder);
  Dbf1.SetTableName(state_.BankTable);
  Dbf1.SetReadOnly(true);
  if (!state_.FieldDefsAdded) {
    // What the program expects; opening replaces the list with the table file's own fields.
    for (dbf::TFieldDef& definition : QuestionFieldDefs()) Dbf1.FieldDefs().push_back(definition);
  }
  SetCaption(WindowCaption(state_.BankTable));
  Dbf1.Open();
  Edit1->SetText("1");
  Dbf1.RereadCurrent();
  state_.FieldDefsAdded = true;
}

}  // namespace app
