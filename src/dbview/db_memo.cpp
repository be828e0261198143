// SPDX-License-Identifier: GPL-3.0-or-later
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

void TDBMemo::ReloadMemoText() {
  const dbf::TField* field = Field();
  if (loaded_ || field == nullptr || !field->IsBlob()) return;
  dbf::TDbf& table = *DataSource();
  try {
    std::string text;
    if (!table.IsNull(*field)) {
      const dbf::TBlobHandle value = table.OpenValueStream(*field);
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

void TDBMemo::ShowNoField() {
  loaded_ = false;
  SetText("");
}

void TDBMemo::ShowCurrentField() {
  const dbf::TField* field = Field();
  if (field == nullptr) {
    ShowNoField();
    return;
  }
  loaded_ = false;
  if (field->IsBlob()) {
    ReloadMemoText();
    return;
  }
  // Any other kind of field shows its text, if it has one.
  const dbf::CellValue value = DataSource()->FieldValue(*field);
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
