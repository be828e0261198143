// TDBMemo: the read-only question text box. It shows the text of a memo field of the current
// record of a table, exactly as stored (UTF-8, no code page translation), and reloads it by
// itself whenever the table moves to another record.
#pragma once

#include <string>

#include "dbf/dbf.h"
#include "dbview/memo_text.h"
#include "toolkit/controls.h"

namespace dbview {

// Character height of the box's own font, in pixels.
inline constexpr int kMemoFontPixelHeight = 15;

// The box cannot do what was asked (a text too long to show). ReloadMemoText shows the message in
// parentheses in place of the text.
class EInvalidOperation : public dbf::Exception {
 public:
  using dbf::Exception::Exception;
};

class TDBMemo : public toolkit::TMemo, public dbf::TDataLink {
  Q_OBJECT

 public:
  // Read-only, word wrap, a vertical scroll bar only when the text is taller than the box,
  // skipped by the Tab key, its own 15-pixel font.
  explicit TDBMemo(QWidget* parent = nullptr);
  ~TDBMemo() override;

  // The table whose current record the box follows; nullptr unbinds. REQUIRES: the table
  // outlives the box, or the box is given another data source (nullptr) before it is destroyed.
  void SetDataSource(dbf::TDbf* table);
  dbf::TDbf* DataSource() const { return table_; }

  // Binds the box to a field of the table, matched without regard to ASCII letter case; the
  // same name spelled the same way does nothing.
  void SetDataField(const std::string& field_name);
  const std::string& DataField() const { return data_field_; }
  const dbf::TField* Field() const { return field_; }

  // Puts the text of the bound field of the current record into the box, unless it is already
  // loaded. A null field shows as empty text; a text the box refuses shows as "(" message ")".
  void ReloadMemoText();
  // True once the current record's text has been put into the box.
  bool Loaded() const { return loaded_; }

  // dbf::TDataLink
  void ActiveChanged(bool active) override;
  void RecordChanged() override;

 private:
  void ResolveField();
  void ShowCurrentRecord();
  void ShowText(const std::string& text);

  dbf::TDbf* table_ = nullptr;
  std::string data_field_;
  const dbf::TField* field_ = nullptr;
  bool loaded_ = false;
};

}  // namespace dbview
