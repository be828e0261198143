// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the report tests: a scratch data folder, whole-file reads, and a guard under which
// a read-only folder is read-only also for a test run as root.
#pragma once

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

namespace app::testing {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

using testing_support::TempFolder;

#ifndef _WIN32
// Permission bits bind root only through another user id: a test run as root takes the id of
// "nobody" while the guard lives.
class WithoutRootPrivileges {
 public:
  static constexpr uid_t kNobody = 65534;
  WithoutRootPrivileges() : was_root_(::geteuid() == 0) {
    if (was_root_ && ::seteuid(kNobody) != 0) was_root_ = false;
  }
  WithoutRootPrivileges(const WithoutRootPrivileges&) = delete;
  WithoutRootPrivileges& operator=(const WithoutRootPrivileges&) = delete;
  ~WithoutRootPrivileges() {
    if (was_root_ && ::seteuid(0) != 0) std::abort();
  }

 private:
  bool was_root_;
};
#endif

}  // namespace app::testing
