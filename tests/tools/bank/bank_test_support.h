// SPDX-License-Identifier: GPL-3.0-or-later
// What the zorvikan-bank tests share: a scratch folder, running a command line, and reading a
// bank back through the program's own engine.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace bank_test {

using testing_support::TempFolder;

std::string ReadFile(const std::filesystem::path& path);

struct CommandResult {
  int exit_code;
  std::string out;
  std::string err;
};
CommandResult RunTool(const std::vector<std::string>& arguments);

// A question as the program reads it: texts and flags by field name, picture values whole.
struct StoredQuestion {
  std::string text;
  std::array<std::string, 4> answers;
  std::array<bool, 4> correct{};
  std::array<std::optional<std::string>, 5> pictures;  // "Image", "Image1".."Image4"
};

// Every active record of a bank, read through dbf::TDbf.
std::vector<StoredQuestion> ReadBank(const std::filesystem::path& table);

}  // namespace bank_test
