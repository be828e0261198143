// SPDX-License-Identifier: GPL-3.0-or-later
// TFieldDataLink: the binding of a data-bound box to one field of a table. It keeps the table the
// box follows (its data source), the bound field's name and the field that name resolves to in
// the open table, and tells the box when to empty itself and when to show the bound field of the
// current record: on opening and closing the table, on every record change and on re-binding.
#pragma once

#include <string>

#include "dbf/dbf.h"

namespace dbview {

class TFieldDataLink : public dbf::TDataLink {
 public:
  TFieldDataLink(const TFieldDataLink&) = delete;
  TFieldDataLink& operator=(const TFieldDataLink&) = delete;
  ~TFieldDataLink() override;

  // The table whose current record the box follows; nullptr unbinds. The box subscribes to the
  // table's notifications. REQUIRES: the table outlives the box, or the box is given another
  // data source (nullptr) before the table is destroyed.
  void SetDataSource(dbf::TDbf* table);
  dbf::TDbf* DataSource() const { return table_; }

  // Re-binds the box. The same name spelled the same way does nothing. Any other name empties
  // the box, looks the field up in the open table without regard to ASCII letter case (throwing
  // the table's field-not-found error, with the box left empty) and shows the field.
  void SetDataField(const std::string& field_name);
  const std::string& DataField() const { return data_field_; }
  // The field the name resolved to in the open table; nullptr when none.
  const dbf::TField* Field() const { return field_; }

  // dbf::TDataLink
  void ActiveChanged(bool active) override;
  void RecordChanged() override;

 protected:
  TFieldDataLink() = default;

  // Empties the box: it shows no field from here on.
  virtual void ShowNoField() = 0;
  // Shows the bound field of the current record. Field() is nullptr when the box has no field
  // name; otherwise DataSource() is the open table that Field() belongs to.
  virtual void ShowCurrentField() = 0;

 private:
  void ResolveField();

  dbf::TDbf* table_ = nullptr;
  std::string data_field_;
  const dbf::TField* field_ = nullptr;
};

}  // namespace dbview
