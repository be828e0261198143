// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank check: reads every record of a question bank through the program's own table
// engine and picture decoding, the way a test shows it, and lists what would fail or look wrong.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace bank {

struct BankProblem {
  std::int32_t record = 0;  // 0: the table as a whole
  bool fails = false;       // true: the program stops with an error; false: it looks wrong
  std::string message;
};

struct BankCheck {
  int level = 0;
  std::int32_t records = 0;  // deleted ones included
  std::vector<BankProblem> problems;
  int Failures() const;
};

// Throws toolkit::Exception with the engine's message when the table cannot be opened.
BankCheck CheckBank(const std::filesystem::path& table);

// Prints the problems and a summary; returns 1 when a record would fail or the table cannot be
// opened, else 0.
int RunCheck(const std::filesystem::path& table, std::ostream& out, std::ostream& err);

}  // namespace bank
