// SPDX-License-Identifier: GPL-3.0-or-later
// Paths as settings files give them. On Windows both "\" and "/" separate, and a drive letter
// ("C:\exam\") or two leading separators ("\\server\share\exam\") make a path absolute; on
// POSIX only "/" separates and only a leading "/" makes a path absolute.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The separator that the system writes: '/' on POSIX, '\' on Windows.
extern const char kPreferredSeparator;

bool IsPathSeparator(char c);
bool IsAbsolutePath(std::string_view path);

// A path for std::filesystem from UTF-8 text, and back (UTF-16 on Windows, bytes on POSIX).
std::filesystem::path NativePath(std::string_view utf8);
std::string Utf8Path(const std::filesystem::path& path);

}  // namespace platform
