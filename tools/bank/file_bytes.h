// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an input file, whole or a piece at a time, with the errors a teacher can act on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/file.h"

namespace bank {

// The largest input file read whole; a memo file cannot hold more anyway (block offsets are
// 31-bit numbers).
inline constexpr std::uintmax_t kMaxInputFileSize = 0x7FFFFFFF;

// Throws SourceError "<path>: cannot read: <reason>" (no line) when the file is missing, is a
// folder, cannot be read or is larger than kMaxInputFileSize.
std::string ReadFileBytes(const std::filesystem::path& path);

// An input file read front to back, a piece at a time, whatever its size. Opening and reading
// throw SourceError "<path>: cannot read: <reason>" (no line).
class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);

  // Up to `room` bytes into `buffer`; 0 at the end of the file.
  std::size_t Read(char* buffer, std::size_t room);
  // The file's name as the messages give it (UTF-8).
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  platform::File file_;
};

}  // namespace bank
