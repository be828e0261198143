// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share: their clocks, the folder they work in, the process's peak memory and
// the plain read() and write() limit.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of the process, all threads together: on a machine shared with other work the
// time spent waiting for a processor does not count, so a ratio of it stays put where the
// elapsed one cannot.
inline double CpuMilliseconds() {
  timespec now;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The best elapsed and processor times of several rounds of one piece of work.
struct Timing {
  double elapsed_ms = 1e300;
  double cpu_ms = 1e300;

  // Runs one round of the work and keeps its times when they are the best.
  template <typename Work>
  void Measure(Work&& work) {
    const Clock::time_point start = Clock::now();
    const double start_cpu = CpuMilliseconds();
    work();
    elapsed_ms = std::min(elapsed_ms, MillisecondsSince(start));
    cpu_ms = std::min(cpu_ms, CpuMilliseconds() - start_cpu);
  }
};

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

// Runs write() in a child process, so that the writer's memory is not the benchmark's; the
// benchmark fails when the child does.
inline void InChildProcess(const std::function<void()>& write) {
  const pid_t child = ::fork();
  if (child == 0) {
    write();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "writing the bank failed\n");
    std::exit(1);
  }
}

// The largest resident memory of this process so far, in KB and in MB of 2^20 bytes.
inline long PeakResidentKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
inline double PeakResidentMegabytes() {
  return static_cast<double>(PeakResidentKilobytes()) / 1024;
}

// The limit of a command that reads `files` and writes `output_bytes` to `output`: the same with
// plain read() and write() calls of 64 KB. Ends the process when nothing could be read or
// written.
inline void PlainReadAndWrite(const std::vector<std::filesystem::path>& files,
                              const std::filesystem::path& output, std::uintmax_t output_bytes) {
  constexpr std::size_t kPlainSize = 65536;
  std::vector<char> buffer(kPlainSize);
  std::uintmax_t read_bytes = 0;
  for (const auto& path : files) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t got;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
      read_bytes += static_cast<std::uintmax_t>(got);
    }
    ::close(fd);
  }
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (std::uintmax_t left = output_bytes; left > 0;) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uintmax_t>(left, kPlainSize));
    if (::write(out, buffer.data(), chunk) != static_cast<ssize_t>(chunk)) std::exit(1);
    left -= chunk;
  }
  ::close(out);
  if (read_bytes == 0) std::exit(1);
}

}  // namespace bench
