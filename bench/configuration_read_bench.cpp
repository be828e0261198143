// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the settings file as start-up does (eleven setting lines, the instructions to the end
// of the file, the line-end repair), against reading the same file with plain read() calls of
// 64 KB.
//
// The file holds the eleven lines of the worked example and 64 MB of instructions with LF line
// ends (every line repaired). Printed: the start-up reading time, the plain-read time (the
// limit), and their ratio (goal: at most 4; the repair writes every byte once more).
//
// Usage: configuration_read_bench [folder]   (default: a fresh folder under /tmp, removed
// afterwards)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "logic/configuration.h"
#include "toolkit/text_file.h"

namespace {

constexpr std::size_t kInstructionBytes = 64u << 20;
constexpr std::size_t kLineLength = 80;
constexpr std::size_t kPlainReadSize = 65536;
constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;

std::string SettingsBytes() {
  const char* values[] = {"questions.dbf", "t", "t", "f", "t", "2", "t", "p", "1", "20", "0"};
  std::string bytes;
  for (const char* value : values) bytes += std::string(50, ' ') + value + "\r\n";
  std::string line(kLineLength, 'x');
  line += '\n';
  while (bytes.size() < kInstructionBytes) bytes += line;
  return bytes;
}

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// The time of the fastest of kRounds runs.
template <typename Run>
double Fastest(Run run) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    run();
    best = std::min(best, Seconds(Clock::now() - start));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::WorkFolder folder(argc, argv, "zorvik-configuration-bench");
  const std::string path = (folder.path() / "zsettings.txt").string();
  {
    const std::string bytes = SettingsBytes();
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::ssize(bytes));
  }

  std::size_t shown = 0;
  const double startup = Fastest([&] {
    toolkit::TextFileReader file;
    file.Open(path);
    app::TestState state;
    app::ReadSettingLines(file, state);
    shown = app::RepairLineEnds(app::ReadInstructions(file)).size();
  });

  std::size_t read_bytes = 0;
  const double plain = Fastest([&] {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::vector<char> buffer(kPlainReadSize);
    std::string whole;
    read_bytes = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
      whole.append(buffer.data(), static_cast<std::size_t>(n));
      read_bytes += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });

  std::printf("settings file: %zu bytes, instructions shown: %zu bytes\n", read_bytes, shown);
  std::printf("start-up reading: %.3f s\n", startup);
  std::printf("plain read():     %.3f s (limit)\n", plain);
  std::printf("ratio: %.2f (goal: at most 4)\n", startup / plain);
  return 0;
}
