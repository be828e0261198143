// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/bank_fixture.h"

#include <stdexcept>

namespace dbview_test {

// Writes the questions to bank.dbf in a temporary folder and points a read-only, shared table at
// it without opening it, so that tests can bind boxes before or after Open.
BankFixture::BankFixture(const std::vector<bankwriter::Question>& questions) {
  if (!folder_.isValid()) throw std::runtime_error("no temporary folder");
  const std::string folder = folder_.path().toStdString() + "/";
  bankwriter::QuestionBank(questions).Write(folder + "bank.dbf");
  table_.SetFilePath(folder);
  table_.SetTableName("bank.dbf");
  table_.SetTableLevel(7);
  table_.SetReadOnly(true);
  table_.SetExclusive(false);
}

std::string BankFixture::MemoFileName() const {
  return table_.MemoFileName();
}

}  // namespace dbview_test
