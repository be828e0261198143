#include "app/binding.h"

#include "app/form1.h"

namespace app {

std::vector<dbf::TFieldDef> QuestionFieldDefs() {
  return {
      {"Question", dbf::ftMemo, 0, false},     {"Answer1", dbf::ftMemo, 0, false},
      {"A1Correct", dbf::ftBoolean, 1, false}, {"Answer2", dbf::ftMemo, 0, false},
      {"A2Correct", dbf::ftBoolean, 1, false}, {"Answer3", dbf::ftMemo, 0, false},
      {"A3Correct", dbf::ftBoolean, 1, false}, {"Answer4", dbf::ftMemo, 0, false},
      {"A4Correct", dbf::ftBoolean, 1, false}, {"Image", dbf::ftBlob, 0, false},
      {"Image1", dbf::ftBlob, 0, false},       {"Image2", dbf::ftBlob, 0, false},
      {"Image3", dbf::ftBlob, 0, false},       {"Image4", dbf::ftBlob, 0, false},
  };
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
