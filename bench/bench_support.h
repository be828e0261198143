// What the benchmarks share: the folder they work in and the process's peak memory.
#pragma once

#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

// The folder a benchmark writes its files to: the one named on its command line (created if
// missing and kept afterwards, so that a second run reuses the files it finds there), or else a
// fresh folder under the temporary folder, removed when the benchmark ends.
class WorkFolder {
 public:
  WorkFolder(int argc, char** argv, const char* name) {
    if (argc > 1) {
      path_ = argv[1];
      std::filesystem::create_directories(path_);
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("cannot make a temporary folder");
      std::exit(1);
    }
    path_ = pattern;
    temporary_ = true;
  }
  ~WorkFolder() {
    std::error_code ignored;
    if (temporary_) std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool temporary_ = false;
};

// The largest resident memory of this process so far, in KB and in MB of 2^20 bytes.
inline long PeakResidentKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
inline double PeakResidentMegabytes() {
  return static_cast<double>(PeakResidentKilobytes()) / 1024;
}

}  // namespace bench
