// SPDX-License-Identifier: GPL-3.0-or-later
// A question bank written to a temporary folder with the bank writer, and the table component
// that reads it, configured the way the main window configures Dbf1.
#pragma once

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "bankwriter/bank_writer.h"
#include "dbf/dbf.h"

namespace dbview_test {

class BankFixture {
 public:
  explicit BankFixture(const std::vector<bankwriter::Question>& questions);

  // Opens the table read-only and shared; the first record becomes current.
  void Open() { table_.Open(); }
  dbf::TDbf& Table() { return table_; }
  std::string MemoFileName() const;

 private:
  QTemporaryDir folder_;
  dbf::TDbf table_{"Dbf1"};
};

}  // namespace dbview_test
