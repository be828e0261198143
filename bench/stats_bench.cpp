// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank stats as a teacher runs it on a school's data folder of several years: 100,000
// tests of 50 questions each (from a 200-question bank, answers shuffled, written by the
// program's own report writer), a candidate report for each and the results log. The command
// runs in a process of its own bound to one processor, writing the page and the CSV table.
// Goals: under 2 seconds, under 40 MB of memory. Printed beside them: the limit, reading the same
// files with plain open() and read() calls of 64 KB on one thread (the files are in the page
// cache for both, as they are just written or read), and the ratio to it. Best of 3 runs.
//
// Usage: stats_bench [folder [zorvikan-bank]]   (default: a fresh folder under /tmp, removed
// afterwards; a folder given keeps the data written into it and reads it again as it is; another
// program may be measured on the same data)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
constexpr std::size_t kQuestions = 50;
constexpr std::int32_t kBankSize = 200;
constexpr int kRounds = 3;
constexpr std::size_t kReadSize = 65536;
constexpr double kGoalSeconds = 2;
constexpr double kGoalMegabytes = 40;

std::string Words(std::mt19937& random, int count) {
  static const char* const kWords[] = {"which",  "of",      "these",   "planets", "has",
                                       "rings",  "the",     "largest", "river",   "in",
                                       "europe", "is",      "a",       "prime",   "number",
                                       "what",   "element", "water",   "capital", "city"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(i ? " " : "") + kWords[pick(random)];
  return text;
}

std::vector<simulation::BankQuestion> Bank(std::mt19937& random) {
  std::vector<simulation::BankQuestion> bank;
  std::bernoulli_distribution correct(0.4);
  for (std::int32_t record = 1; record <= kBankSize; ++record) {
    simulation::BankQuestion question;
    question.record_no = record;
    question.text = Words(random, 14) + "?";
    for (int n = 0; n < 4; ++n) {
      question.answers[n] = Words(random, 4);
      question.correct[n] = correct(random);
    }
    bank.push_back(question);
  }
  return bank;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::ssize(bytes));
}

// The folder as the workstations leave it after 100,000 tests.
void WriteFolder(const std::filesystem::path& folder) {
  std::mt19937 random(13);
  const std::vector<simulation::BankQuestion> bank = Bank(random);
  std::uniform_real_distribution<double> ability(0.5, 0.98);
  std::uniform_int_distribution<std::int32_t> seconds(300, 3000);
  const std::string data_folder = folder.string() + "/";
  std::ofstream log(folder / "zresults.txt", std::ios::binary | std::ios::trunc);
  for (int i = 0; i < kTests; ++i) {
    simulation::Candidate candidate =
        simulation::RandomCandidate(random, bank, kQuestions, ability(random));
    candidate.name = "Candidate " + std::to_string(i + 1);
    candidate.computer = "PC" + std::to_string(i % 30 + 1);
    candidate.elapsed_seconds = seconds(random);
    candidate.date = {2020 + i / 20000, 1 + i / 2000 % 10, 1 + i / 100 % 20, i / 100 % 7};
    const simulation::ResultTexts texts =
        simulation::MakeResultTexts(data_folder, "exam.dbf", bank, candidate);
    log << texts.log_block;
    WriteFile(texts.report_stem + ".txt", texts.report);
  }
}

std::size_t PlainRead(const std::vector<std::filesystem::path>& files) {
  std::vector<char> buffer(kReadSize);
  std::size_t total = 0;
  for (const auto& file : files) {
    const int descriptor = ::open(file.c_str(), O_RDONLY);
    if (descriptor < 0) std::exit(1);
    ssize_t got;
    while ((got = ::read(descriptor, buffer.data(), buffer.size())) > 0) {
      total += static_cast<std::size_t>(got);
    }
    ::close(descriptor);
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::WorkFolder work(argc, argv, "zorvik-stats");
  const std::string program = argc > 2 ? argv[2] : ZORVIK_BANK_PROGRAM;
  const std::filesystem::path data = work.path() / "data";
  const std::filesystem::path written = work.path() / "data-written";
  if (!std::filesystem::exists(written)) {
    std::printf("writing %d tests of %zu questions ...\n", kTests, kQuestions);
    std::fflush(stdout);
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    bench::InChildProcess([&] { WriteFolder(data); });
    WriteFile(written, "");
    // The files go to the disk before anything is measured: the kernel writing them back
    // meanwhile would take a processor from whichever side it meets.
    ::sync();
  }
  const std::string page = (work.path() / "stats.html").string();
  const std::string csv = (work.path() / "questions.csv").string();
  const std::string output = (work.path() / "stats-output.txt").string();
  // The command runs first, while this process is small: a child's peak memory counts this
  // process's own until the program replaces it.
  bench::CommandRun stats;
  for (int round = 0; round < kRounds; ++round) {
    bench::KeepBest(
        stats, bench::RunOnOneProcessor({program, "stats", data.string(), "-o", page, "--csv", csv},
                                        output));
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(data)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  bench::Timing plain;
  std::size_t bytes = 0;
  for (int round = 0; round < kRounds; ++round) plain.Measure([&] { bytes = PlainRead(files); });
  if (stats.exit_code != 0) {
    std::fprintf(stderr, "stats failed (exit code %d), see %s\n", stats.exit_code, output.c_str());
    return 1;
  }
  std::ifstream said(output);
  std::string line;
  std::getline(said, line);

  std::printf(
      "zorvikan-bank stats on %d tests of %zu questions (%zu files, %.0f MB), one processor\n",
      kTests, kQuestions, files.size(), bytes / 1048576.0);
  std::printf("  (it says: %s)\n", line.c_str());
  std::printf(
      "  stats:                    %.2f s (goal: under %.0f s), processor %.2f s (best of %d)\n",
      stats.elapsed_ms / 1e3, kGoalSeconds, stats.cpu_ms / 1e3, kRounds);
  std::printf("  peak memory:              %.1f MB (goal: under %.0f MB)\n", stats.peak_mb,
              kGoalMegabytes);
  std::printf("  plain open() + read():    %.2f s, processor %.2f s (limit)\n",
              plain.elapsed_ms / 1e3, plain.cpu_ms / 1e3);
  std::printf("  ratio:                    %.2f\n", stats.elapsed_ms / plain.elapsed_ms);
  return 0;
}
