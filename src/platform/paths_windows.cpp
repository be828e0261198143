// SPDX-License-Identifier: GPL-3.0-or-later
#include <cctype>

#include "platform/paths.h"

namespace platform {

// Accepts both separators and converts paths between UTF-8 and the UTF-16 that Windows uses.
const char kPreferredSeparator = '\\';

bool IsPathSeparator(char c) {
  return c == '/' || c == '\\';
}

// "C:\...", "C:/...", "\\server\share\...", and "\..." (the root of the current drive).
bool IsAbsolutePath(std::string_view path) {
  // "C:" and "C:file" are not absolute, since they depend on the drive's current folder.
  const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                     path[1] == ':' && IsPathSeparator(path[2]);
  return drive || (!path.empty() && IsPathSeparator(path[0]));
}

std::filesystem::path NativePath(std::string_view utf8) {
  // The char8_t string marks the text as UTF-8; a plain char string would be read in the active
  // code page.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace platform
