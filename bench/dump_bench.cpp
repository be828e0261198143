// zorvikan-bank dump of a 10,000-question level 3 bank (66 MB of memo text, see text_bank.h),
// against the limit: reading the table and memo files and writing as many bytes as the dump
// writes, with plain read() and write() calls of 64 KB. Both write to a file beside the bank.
// Printed: both times (best of 3, interleaved so that both see the same load) and their ratio
// (goal: at most 4), the same for processor time.
//
// Usage: dump_bench [folder]   (default: a fresh folder under /tmp, removed afterwards; a bank
// already written into the given folder is read again as it is)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bank/dump_command.h"
#include "bench_support.h"
#include "text_bank.h"

namespace {

constexpr int kRounds = 3;
constexpr std::size_t kPlainSize = 65536;

// Reads the files and writes output_bytes to output, 64 KB per call.
void PlainReadAndWrite(const std::vector<std::filesystem::path>& files,
                       const std::filesystem::path& output, std::uintmax_t output_bytes) {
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

void Dump(const std::filesystem::path& table, const std::filesystem::path& output) {
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  std::ostringstream err;
  if (bank::RunDump(table, out, err) != 0) {
    std::fprintf(stderr, "the dump failed: %s", err.str().c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bench::WorkFolder work(argc, argv, "zorvik-dump");
  const std::filesystem::path& folder = work.path();
  const std::filesystem::path table = folder / "bank.dbf";
  const std::filesystem::path memo = folder / "bank.dbt";
  const std::filesystem::path output = folder / "dump.jsonl";
  if (!std::filesystem::exists(table) || !std::filesystem::exists(memo)) {
    std::printf("writing a level 3 bank of %d questions ...\n", bench::kBankQuestions);
    bench::InChildProcess(
        [&] { bench::WriteTextBank(table, bankwriter::MemoLayout::kTerminated, {}); });
  }

  Dump(table, output);  // the output's size, and every file in the page cache
  const std::uintmax_t output_bytes = std::filesystem::file_size(output);
  bench::Timing dump, limit;
  for (int round = 0; round < kRounds; ++round) {
    limit.Measure([&] { PlainReadAndWrite({table, memo}, output, output_bytes); });
    dump.Measure([&] { Dump(table, output); });
  }

  std::printf("dump of %d questions: table %.1f MB, memo %.1f MB, JSON lines %.1f MB\n",
              bench::kBankQuestions, std::filesystem::file_size(table) / 1048576.0,
              std::filesystem::file_size(memo) / 1048576.0, output_bytes / 1048576.0);
  std::printf("  zorvikan-bank dump:            %.1f ms, processor %.1f ms (best of %d)\n",
              dump.elapsed_ms, dump.cpu_ms, kRounds);
  std::printf("  plain read() + write() of 64 KB: %.1f ms, processor %.1f ms (limit)\n",
              limit.elapsed_ms, limit.cpu_ms);
  std::printf("  ratio:                         %.2f, processor %.2f (goal: at most 4)\n",
              dump.elapsed_ms / limit.elapsed_ms, dump.cpu_ms / limit.cpu_ms);
  return 0;
}
