// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank results as a teacher runs it on the results log of a school's several years:
// 100,000 tests (written by the program's own writer), turned into a CSV file for a spreadsheet.
// The command runs in a process of its own bound to one processor. Goals: under 1 second, and
// memory that does not grow with the log (under 40 MB). Printed beside them: the limit, reading
// the log and writing as many bytes as the CSV with plain read() and write() calls of 64 KB, and
// the ratio to it. Best of 3 runs.
//
// Usage: results_bench [folder [zorvikan-bank]]   (default: a fresh folder under /tmp, removed
// afterwards; another program may be measured on the same log)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "candidates/simulated_candidates.h"
#include "command_run.h"

namespace {

constexpr int kTests = 100000;
constexpr int kRounds = 3;
constexpr double kGoalSeconds = 1;
constexpr double kGoalMegabytes = 40;

void WriteLog(const std::filesystem::path& folder) {
  std::mt19937 random(17);
  const std::vector<simulation::BankQuestion> bank = {
      {1, "Two and two?", {"four", "five", "three", "two"}, {true, false, false, false}},
      {2, "Which are prime?", {"7", "9", "11", "15"}, {true, false, true, false}}};
  std::uniform_int_distribution<std::int32_t> seconds(300, 3000);
  std::ofstream log(folder / "zresults.txt", std::ios::binary | std::ios::trunc);
  for (int i = 0; i < kTests; ++i) {
    simulation::Candidate candidate = simulation::RandomCandidate(random, bank, 2, 0.7);
    candidate.name = "Candidate " + std::to_string(i + 1);
    candidate.computer = "PC" + std::to_string(i % 30 + 1);
    candidate.elapsed_seconds = seconds(random);
    log << simulation::MakeResultTexts(folder.string() + "/", "exam.dbf", bank, candidate)
               .log_block;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bench::WorkFolder work(argc, argv, "zorvik-results");
  const std::string program = argc > 2 ? argv[2] : ZORVIK_BANK_PROGRAM;
  const std::filesystem::path log = work.path() / "zresults.txt";
  if (!std::filesystem::exists(log)) {
    bench::InChildProcess([&] { WriteLog(work.path()); });
    ::sync();
  }
  const std::filesystem::path csv = work.path() / "results.csv";
  const std::string output = (work.path() / "results-output.txt").string();
  bench::CommandRun results;
  for (int round = 0; round < kRounds; ++round) {
    bench::KeepBest(results, bench::RunOnOneProcessor(
                                 {program, "results", log.string(), "-o", csv.string()}, output));
  }
  if (results.exit_code != 0) {
    std::fprintf(stderr, "results failed (exit code %d), see %s\n", results.exit_code,
                 output.c_str());
    return 1;
  }
  const std::uintmax_t csv_bytes = std::filesystem::file_size(csv);
  bench::Timing plain;
  for (int round = 0; round < kRounds; ++round) {
    plain.Measure([&] { bench::PlainReadAndWrite({log}, work.path() / "plain.csv", csv_bytes); });
  }
  std::printf("zorvikan-bank results of a log of %d tests (%.1f MB; CSV %.1f MB), one processor\n",
              kTests, std::filesystem::file_size(log) / 1048576.0, csv_bytes / 1048576.0);
  std::printf(
      "  results:                  %.0f ms (goal: under %.0f s), processor %.0f ms (best of %d)\n",
      results.elapsed_ms, kGoalSeconds, results.cpu_ms, kRounds);
  std::printf("  peak memory:              %.1f MB (goal: under %.0f MB)\n", results.peak_mb,
              kGoalMegabytes);
  std::printf("  plain read() + write():   %.1f ms, processor %.1f ms (limit)\n", plain.elapsed_ms,
              plain.cpu_ms);
  std::printf("  ratio:                    %.2f\n", results.elapsed_ms / plain.elapsed_ms);
  return 0;
}
