// Reading a whole input file, with the errors a teacher can act on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bank {

// The largest input file read whole; a memo file cannot hold more anyway (block offsets are
// 31-bit numbers).
inline constexpr std::uintmax_t kMaxInputFileSize = 0x7FFFFFFF;

// Throws SourceError "<path>: cannot read: <reason>" (no line) when the file is missing, is a
// folder, cannot be read or is larger than kMaxInputFileSize.
std::string ReadFileBytes(const std::filesystem::path& path);

}  // namespace bank
