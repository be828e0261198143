// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank dump of a 10,000-question level 3 bank (66 MB of memo text, see text_bank.h),
// against the limit: reading the table and memo files and writing as many bytes as the dump
// writes, with plain read() and write() calls of 64 KB. Both write to a file beside the bank.
// Printed: both times (best of 3, interleaved so that both see the same load) and their ratio
// (goal: at most 4), the same for processor time.
//
// Usage: dump_bench [folder]   (default: a fresh folder under /tmp, removed afterwards; a bank
// already written into the given folder is read again as it is)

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
    limit.Measure([&] { bench::PlainReadAndWrite({table, memo}, output, output_bytes); });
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
