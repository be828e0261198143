#include "dbview/db_memo.h"

#include <variant>

#include "dbf/blob_stream.h"

namespace dbview {

TDBMemo::TDBMemo(QWidget* parent) : toolkit::TMemo(parent) {
  SetReadOnly(true);
  SetWordWrap(true);
  SetScrollBars(toolkit::TScrollStyle::ssAutoVertical);
  SetFontPixelHeight(kMemoFontPixelHeight);
  // Not reached by the Tab key, but the candidate may click into it to select and scroll.
  setFocusPolicy(Qt::ClickFocus);
  viewport()->setCursor(Qt::IBeamCursor);
}

TDBMemo::~TDBMemo() {
  if (table_ != nullptr) table_->Unsubscribe(this);
}

void TDBMemo::SetDataSource(dbf::TDbf* table) {
  if (table == table_) return;
  if (table_ != nullptr) table_->Unsubscribe(this);
  table_ = table;
  field_ = nullptr;
  ShowCurrentRecord();
  if (table_ == nullptr) return;
  table_->Subscribe(this);
  if (table_->Active()) ActiveChanged(true);
}

void TDBMemo::SetDataField(const std::string& field_name) {
  if (field_name == data_field_) return;
  field_ = nullptr;
  ShowCurrentRecord();
  data_field_ = field_name;
  if (table_ == nullptr || !table_->Active()) return;
  ResolveField();
  ShowCurrentRecord();
}

void TDBMemo::ReloadMemoText() {
  if (loaded_ || field_ == nullptr || !field_->IsBlob()) return;
  try {
    std::string text;
    if (!table_->IsNull(*field_)) {
      const dbf::TBlobHandle value = table_->OpenValueStream(*field_);
      const auto bytes = value->Bytes();
      text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    ShowText(text);
    loaded_ = true;
  } catch (const EInvalidOperation& error) {
    SetText("(" + std::string(error.what()) + ")");
  } catch (const dbf::EMemoValueTooLarge& error) {
    // Shown like a text too long for the box, so that the pictures after it still load.
    SetText("(" + std::string(error.what()) + ")");
  }
}

void TDBMemo::ActiveChanged(bool active) {
  field_ = nullptr;
  if (active) ResolveField();
  ShowCurrentRecord();
}

void TDBMemo::RecordChanged() {
  ShowCurrentRecord();
}

void TDBMemo::ResolveField() {
  if (data_field_.empty()) return;
  field_ = &table_->FieldByName(data_field_);
}

void TDBMemo::ShowCurrentRecord() {
  loaded_ = false;
  if (field_ == nullptr) {
    SetText("");
    return;
  }
  if (field_->IsBlob()) {
    ReloadMemoText();
    return;
  }
  // Any other kind of field shows its text, if it has one.
  const dbf::CellValue value = table_->FieldValue(*field_);
  const auto* text = std::get_if<std::string>(&value);
  SetText(text != nullptr ? *text : std::string());
}

void TDBMemo::ShowText(const std::string& text) {
  if (text.size() > kMaxMemoTextBytes) {
    throw EInvalidOperation("Text too long to show: " + std::to_string(text.size()) + " bytes");
  }
  SetText(text);
}

}  // namespace dbview
