// SPDX-License-Identifier: GPL-3.0-or-later
// TDBMemo: the read-only question text box. It shows the text of a memo field of the current
// record of a table, exactly as stored (UTF-8, no code page translation), and reloads it by
// itself whenever the table moves to another record.
#pragma once

#include <string>

#include "dbf/errors.h"
#include "dbview/field_data_link.h"
#include "dbview/memo_text.h"
#include "toolkit/controls.h"

namespace dbview {

// Character height of the box's own font, in pixels.
inline constexpr int kMemoFontPixelHeight = 15;

// The box cannot do what was asked (a text too long to show). ReloadMemoText shows the message in
// parentheses in place of the text.
class EInvalidOperation : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

class TDBMemo : public toolkit::TMemo, public TFieldDataLink {
  Q_OBJECT

 public:
  // Read-only, word wrap, a vertical scroll bar only when the text is taller than the box,
  // skipped by the Tab key, its own 15-pixel font.
  // The binding (SetDataSource, SetDataField) is TFieldDataLink's: the box reloads its text
  // whenever the binding or the current record changes.
  explicit TDBMemo(QWidget* parent = nullptr);

  // Puts the text of the bound field of the current record into the box, unless it is already
  // loaded. A null field shows as empty text; a text the box refuses shows as "(" message ")".
  void ReloadMemoText();
  // True once the current record's text has been put into the box.
  bool Loaded() const { return loaded_; }

 protected:
  // TFieldDataLink
  void ShowNoField() override;
  void ShowCurrentField() override;

 private:
  void ShowText(const std::string& text);

  bool loaded_ = false;
};

}  // namespace dbview
