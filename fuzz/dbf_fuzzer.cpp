// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a table and its memo file built from the input and reads every field of every record,
// one record at a time and in a sequential scan.
//
// Input: the table file's bytes, optionally followed by the separator "\nZMEMO\n" and the memo
// file's bytes (given to the table as both its .dbt and its .fpt file). A real table file is
// therefore an input as it is.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "dbf/blob_stream.h"
#include "dbf/dbf.h"

namespace {

constexpr std::string_view kMemoSeparator = "\nZMEMO\n";

std::filesystem::path& ScratchFolderPath() {
  static std::filesystem::path folder;
  return folder;
}

void RemoveScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchFolderPath(), ignored);
}

// A folder in memory when the system offers one, removed when the fuzzer exits.
const std::filesystem::path& ScratchFolder() {
  std::filesystem::path& folder = ScratchFolderPath();
  if (folder.empty()) {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/zorvik-dbf-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ::abort();
    folder = pattern;
    std::atexit(RemoveScratchFolder);
  }
  return folder;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ReadEverything(dbf::TDbf& table) {
  const std::int32_t total = table.RecordTotal();
  for (std::int32_t n = 0; n <= total + 1; ++n) {
    table.GoToRecord(n);
    table.CurrentRecordDeleted();
    for (const auto& field : table.Fields()) {
      table.RawCell(*field);
      const dbf::CellValue value = table.FieldValue(*field);
      if (!dbf::IsNull(value)) dbf::ValueText(value);
      table.IsNull(*field);
      if (field->IsBlob()) {
        const dbf::TBlobHandle stream = table.OpenValueStream(*field);
        std::byte last{};
        if (stream->Size() > 0) {
          stream->Seek(stream->Size() - 1);
          stream->ReadBuffer(&last, 1);
        }
      }
    }
  }
  table.GoToRecord(-1);
  table.RereadCurrent();
  table.ActiveRecordNumbers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(kMemoSeparator);
  const std::filesystem::path& folder = ScratchFolder();
  WriteFile(folder / "t.dbf", input.substr(0, split));
  std::error_code ignored;
  if (split == std::string_view::npos) {
    std::filesystem::remove(folder / "t.dbt", ignored);
    std::filesystem::remove(folder / "t.fpt", ignored);
  } else {
    const std::string_view memo = input.substr(split + kMemoSeparator.size());
    WriteFile(folder / "t.dbt", memo);
    WriteFile(folder / "t.fpt", memo);
  }

  dbf::TDbf table;
  table.SetReadOnly(true);
  table.SetFilePath(folder.string());
  table.SetTableName("t.dbf");
  try {
    table.Open();
    ReadEverything(table);
    // Again as the dump reads: in a sequential scan, deleted records included, with the facts
    // of the header and the fields.
    table.SetSequentialScan(true);
    table.SetShowDeleted(true);
    table.HeaderFacts();
    for (const auto& field : table.Fields()) table.FieldFacts(*field);
    ReadEverything(table);
  } catch (const toolkit::Exception&) {
    // The engine's own errors (a malformed header, a conversion) are expected outcomes.
  }
  return 0;
}
