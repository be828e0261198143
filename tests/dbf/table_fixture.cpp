// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/table_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "dbf/file_access.h"

namespace dbf_test {

// The table must be closed, since an active one refuses a new folder. Settings not touched here,
// such as SetShowDeleted or SetSequentialScan, keep what the caller chose, and errors from Open
// pass through.
void OpenReadOnly(dbf::TDbf& table, const std::filesystem::path& table_file) {
  table.SetExclusive(false);
  table.SetReadOnly(true);
  table.SetFilePath(table_file.parent_path().string());
  table.SetTableName(table_file.filename().string());
  table.Open();
}

// A file that cannot be opened gives an empty result, because the stream does not throw.
bankwriter::Bytes ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string TextOf(dbf::TDbf& table, const std::string& field_name) {
  const dbf::CellValue value = table.ValueOfField(field_name);
  // Null is checked first because ValueText throws on it.
  return dbf::IsNull(value) ? "<null>" : dbf::ValueText(value);
}

platform::ReadResult ReadCounter::ReadAt(const platform::File& file, std::uint64_t offset,
                                         void* destination, std::size_t count) {
  // Counted before the read, so failed reads count too.
  ++reads;
  return TFileAccess::ReadAt(file, offset, destination, count);
}

}  // namespace dbf_test
