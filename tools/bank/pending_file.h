// SPDX-License-Identifier: GPL-3.0-or-later
// One output file written beside its target, which replaces the target only on Commit: a file
// that is never committed leaves the target as it was and is removed: QSaveFile (a replaced file
// keeps its permissions).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace bank {

// The folder that a file for `target` is created in, for messages (UTF-8; "." for a bare name).
inline std::string FolderOf(const std::filesystem::path& target) {
  return target.parent_path().empty() ? "." : platform::Utf8Path(target.parent_path());
}

class PendingFile {
 public:
  explicit PendingFile(const std::filesystem::path& target);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // The next bytes of the file; throws OutputError naming the target.
  void Write(std::string_view bytes);
  // Flushes the file to disk and renames it over the target; throws OutputError.
  void Commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace bank
