// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the engine's tests: a scratch folder per test and opening a table the way the
// program does (read-only, shared).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bankwriter/bank_writer.h"
#include "dbf/dbf.h"
#include "dbf/file_access.h"
#include "support/temp_folder.h"

namespace dbf_test {

using testing_support::TempFolder;

// Opens the table file read-only and shared, as the program does.
void OpenReadOnly(dbf::TDbf& table, const std::filesystem::path& table_file);

bankwriter::Bytes ReadFileBytes(const std::filesystem::path& path);

// The text of a memo or binary field of the current record ("<null>" for null).
std::string TextOf(dbf::TDbf& table, const std::string& field_name);

// Counts the file reads of the tables it is given to.
class ReadCounter : public dbf::TFileAccess {
 public:
  platform::ReadResult ReadAt(const platform::File& file, std::uint64_t offset, void* destination,
                              std::size_t count) override;
  int reads = 0;
};

}  // namespace dbf_test
