// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/question_fields.h"

#include "dbf/blob_stream.h"
#include "formats/text.h"
#include "toolkit/exception.h"

namespace app {

namespace qb = formats::question_bank;

std::string AnswerTextField(int stored_answer) {
  return std::string(qb::AnswerText(stored_answer).read_name);
}

std::string AnswerPictureField(int stored_answer) {
  return std::string(qb::AnswerPicture(stored_answer).read_name);
}

std::string ReadPictureDescription(dbf::TDbf& table, int picture) {
  const dbf::TField* field = table.FindField(qb::PictureDescription(picture).read_name);
  if (field == nullptr || field->DataType() != dbf::ftMemo) return {};
  try {
    if (table.IsNull(*field)) return {};
    return std::string(formats::TrimControlsAndBlanks(dbf::ValueText(table.FieldValue(*field))));
  } catch (const toolkit::Exception&) {
    return {};  // an unreadable description leaves the picture undescribed, as a missing one
  }
}

bool HoldsPicture(dbf::TDbf& table, std::string_view field_name) {
  const dbf::TField* field = table.FindField(field_name);
  if (field == nullptr || !field->IsBlob()) return false;
  try {
    return !table.IsNull(*field) && table.OpenValueStream(*field)->Size() > 0;
  } catch (const toolkit::Exception&) {
    return true;  // a value too large or unreadable: its box shows the error
  }
}

}  // namespace app
