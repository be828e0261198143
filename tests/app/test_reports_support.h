// Helpers of the report tests: a scratch data folder, whole-file reads, and a guard under which
// a read-only folder is read-only also for a test run as root.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace app::testing {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A fresh folder under /tmp, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/zorvik-reports-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  // The data folder as the path file gives it: with its trailing separator.
  std::string DataFolder() const { return path_.string() + "/"; }
  const std::filesystem::path& path() const { return path_; }
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                  std::filesystem::directory_iterator()));
  }

 private:
  std::filesystem::path path_;
};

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

}  // namespace app::testing
