// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/file_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/paths.h"

namespace dbf {

namespace {

// The cast matters because isalpha is undefined for negative char values, which UTF-8 bytes can
// be. A drive needs no separator after its colon: "C:data" counts too.
bool IsDriveOrNetworkPath(std::string_view folder) {
  const bool drive =
      folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':';
  const bool network = folder.size() >= 2 && folder[0] == '\\' && folder[1] == '\\';
  return drive || network;
}

}  // namespace

bool IsPathSeparator(char c) {
  return c == '/' || c == '\\';
}

// Windows folders keep their own separator; everything else gets '/'.
std::string WithTrailingSeparator(std::string folder) {
  // An empty folder stays empty, since a lone separator would turn it into the root.
  if (!folder.empty() && !IsPathSeparator(folder.back())) {
    folder += IsDriveOrNetworkPath(folder) ? '\\' : '/';
  }
  return folder;
}

std::string FullFolder(const std::string& folder, const std::string& program_folder) {
  // Such a folder is returned before any conversion: its backslashes and any ".." stay as given,
  // and the program's folder plays no part.
  if (IsDriveOrNetworkPath(folder)) return WithTrailingSeparator(folder);
  std::string posix = folder;
  std::replace(posix.begin(), posix.end(), '\\', '/');
  std::filesystem::path full = platform::NativePath(posix);
  // The separators must be converted by now, or a POSIX system would take a backslash as part of a
  // name. With the program in "/opt/app", "..\data\" becomes "/opt/app/../data/" and then
  // "/opt/data/".
  if (!full.is_absolute()) full = platform::NativePath(program_folder) / full;
  std::string text = platform::Utf8Path(full.lexically_normal());
  if (text.empty() || !IsPathSeparator(text.back())) text += platform::kPreferredSeparator;
  return text;
}

TSplitName SplitTableName(std::string_view name) {
  // The separator stays with the folder, so joining both parts gives the name back: "C:orders.dbf"
  // splits into "C:" and "orders.dbf".
  const std::size_t split = name.find_last_of("\\/:");
  if (split == std::string_view::npos) return {"", std::string(name)};
  return {std::string(name.substr(0, split + 1)), std::string(name.substr(split + 1))};
}

std::string ChangeFileExt(std::string_view file_name, std::string_view extension) {
  const std::size_t last_separator = file_name.find_last_of("\\/");
  const std::size_t dot = file_name.rfind('.');
  // A dot inside a folder name is no extension: "data.v1/orders" with ".dbt" becomes
  // "data.v1/orders.dbt". The extension passed in brings its own dot.
  const bool has_extension = dot != std::string_view::npos &&
                             (last_separator == std::string_view::npos || dot > last_separator);
  std::string result(has_extension ? file_name.substr(0, dot) : file_name);
  result += extension;
  return result;
}

}  // namespace dbf
