// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/field_data_link.h"

namespace dbview {

TFieldDataLink::~TFieldDataLink() {
  if (table_ != nullptr) table_->Unsubscribe(this);
}

void TFieldDataLink::SetDataSource(dbf::TDbf* table) {
  if (table == table_) return;
  if (table_ != nullptr) table_->Unsubscribe(this);
  table_ = table;
  // The old pointer belongs to the previous table, so it is dropped before anything can show it.
  field_ = nullptr;
  ShowNoField();
  if (table_ == nullptr) return;
  table_->Subscribe(this);
  // A table that is already open is handled as if it had just opened, so its current record shows
  // at once.
  if (table_->Active()) ActiveChanged(true);
}

void TFieldDataLink::SetDataField(const std::string& field_name) {
  if (field_name == data_field_) return;
  field_ = nullptr;
  ShowNoField();
  // Stored before the lookup: if ResolveField throws, the box stays empty and the next opening of
  // the table tries this name again.
  data_field_ = field_name;
  if (table_ == nullptr || !table_->Active()) return;
  ResolveField();
  ShowCurrentField();
}

void TFieldDataLink::ActiveChanged(bool active) {
  field_ = nullptr;
  ShowNoField();
  if (!active) return;
  ResolveField();
  ShowCurrentField();
}

void TFieldDataLink::RecordChanged() {
  ShowCurrentField();
}

void TFieldDataLink::ResolveField() {
  if (data_field_.empty()) return;
  field_ = &table_->FieldByName(data_field_);
}

}  // namespace dbview
