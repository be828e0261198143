// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

namespace platform {

// Treats paths as plain bytes: only '/' separates, and the conversions to and from std::filesystem
// leave the text unchanged.
const char kPreferredSeparator = '/';

bool IsPathSeparator(char c) {
  return c == '/';
}

bool IsAbsolutePath(std::string_view path) {
  return path.starts_with('/');
}

std::filesystem::path NativePath(std::string_view utf8) {
  return std::filesystem::path(utf8);
}

std::string Utf8Path(const std::filesystem::path& path) {
  return path.string();
}

}  // namespace platform
