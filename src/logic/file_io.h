// SPDX-License-Identifier: GPL-3.0-or-later
// The plain file operations under the result files: files opened or failing with the cause and
// the path, whole writes, and the names of the program's temporary files in a data folder.
// Failures raise toolkit::EInOutError "<cause>: <path>".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "formats/temporary_files.h"
#include "platform/file.h"

namespace app {

// "Access denied", "Disk full", "Path not found" ... for a system error.
std::string FileErrorText(const std::error_code& error);
[[noreturn]] void ThrowFileError(const std::error_code& error, const std::string& path);

// The file at `path` opened in `mode`, or ThrowFileError.
platform::File OpenFile(const std::string& path, platform::OpenMode mode);

void WriteAll(platform::File& file, std::string_view bytes, const std::string& path);
// The first `size` bytes of `file`, or nothing when it cannot be read or holds fewer.
std::optional<std::string> ReadWhole(const platform::File& file, std::size_t size);
void SyncAndClose(platform::File& file, const std::string& path);

// Makes a new name in the folder of `path` durable; a folder that cannot be synced loses
// nothing already written.
void SyncFolderOf(const std::string& path);

// The folder part of `path`, up to and with its last separator ("" when it has none).
std::string FolderOf(const std::string& path);

// Temporary files of the program in a data folder are named by kind, process, serial and host
// (formats/temporary_files.h), so that a later start on any workstation can tell them apart and
// tell whose they are.
inline constexpr std::string_view kTemporaryPrefix = formats::temporary_files::kPrefix;
inline constexpr std::string_view kTemporarySuffix = formats::temporary_files::kSuffix;

// A fresh name for a temporary file of `kind` ("results", "report", "probe") in the folder.
std::string TemporaryName(const std::string& data_folder, std::string_view kind);

struct TemporaryOwner {
  std::string kind;
  long process_id = 0;
  std::string host;
};
// The owner a temporary file name tells, or nothing for a name of another form.
std::optional<TemporaryOwner> ParseTemporaryName(std::string_view file_name);

// This computer's name as temporary file names carry it.
std::string ThisHost();

}  // namespace app
