// SPDX-License-Identifier: GPL-3.0-or-later
// The file-name rules of the table component: the table folder (relative folders resolve
// against the program's folder, not the current one), the table name, and the companion files
// named by replacing the table file's extension.
//
// Folders from Windows settings are accepted as they come: "\" separates like "/", and a drive
// letter with a colon or two leading backslashes count as absolute.
#pragma once

#include <string>
#include <string_view>

namespace dbf {

bool IsPathSeparator(char c);

// The folder as FilePath stores it: a separator appended when it is not empty and lacks one.
std::string WithTrailingSeparator(std::string folder);

// The absolute folder for FilePath value folder (already given a trailing separator), ending
// with a separator ('/' on POSIX); relative folders resolve against program_folder with "." and
// ".." removed.
std::string FullFolder(const std::string& folder, const std::string& program_folder);

// Splits a table name into its folder part (up to and with the last "\", "/" or ":") and its
// file part.
struct TSplitName {
  std::string folder;
  std::string file;
};
TSplitName SplitTableName(std::string_view name);

// The file name with its extension (from the last "." after the last separator) replaced by
// extension, or with extension appended when it has none.
std::string ChangeFileExt(std::string_view file_name, std::string_view extension);

}  // namespace dbf
