// zorvikan-bank stats on a data folder of 2,000 candidate reports of 50 questions each (from a
// 200-question bank, answers shuffled, written by the program's own report writer) and their
// results log, against the limit: reading the same files with plain open() and read() calls.
// The limit opens the 2,001 files by their full paths, from a list made before it starts, and
// reads each to its end in 64 KB reads on one thread; it does not list the folder, which the
// analysis does (finding the reports is part of reading them), so the limit is the stricter.
// Both open, read and close every file once (the analysis also asks each file's size).
// The analysis reads the folder, computes the numbers and builds the page and the CSV table in
// memory, reading the reports on one thread per processor. Printed: both elapsed times (best of
// 10, for a machine shared with other work) and their ratio (goal: at most 2), the same for
// processor time, and the peak memory of the process while it analyses (goal: under 100 MB).
//
// Usage: stats_bench [folder]   (default: a fresh folder under /tmp, removed afterwards)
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

#include "bank/stats_folder.h"
#include "bank/stats_numbers.h"
#include "bank/stats_page.h"
#include "bench_support.h"
#include "candidates/simulated_candidates.h"

namespace {

constexpr int kReports = 2000;
constexpr std::size_t kQuestions = 50;
constexpr std::int32_t kBankSize = 200;
constexpr int kRounds = 10;
constexpr std::size_t kReadSize = 65536;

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

// The folder as 2,000 workstations leave it; returns every file written.
std::vector<std::filesystem::path> WriteFolder(const std::filesystem::path& folder) {
  std::mt19937 random(13);
  const std::vector<simulation::BankQuestion> bank = Bank(random);
  std::uniform_real_distribution<double> ability(0.5, 0.98);
  std::uniform_int_distribution<std::int32_t> seconds(300, 3000);
  const std::string data_folder = folder.string() + "/";
  std::vector<std::filesystem::path> files;
  std::string log;
  for (int i = 0; i < kReports; ++i) {
    simulation::Candidate candidate =
        simulation::RandomCandidate(random, bank, kQuestions, ability(random));
    candidate.name = "Candidate " + std::to_string(i + 1);
    candidate.computer = "PC" + std::to_string(i % 30 + 1);
    candidate.elapsed_seconds = seconds(random);
    const simulation::ResultTexts texts =
        simulation::MakeResultTexts(data_folder, "exam.dbf", bank, candidate);
    log += texts.log_block;
    files.emplace_back(texts.report_stem + ".txt");
    WriteFile(files.back(), texts.report);
  }
  files.push_back(folder / "zresults.txt");
  WriteFile(files.back(), log);
  return files;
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

std::size_t Analyse(const std::filesystem::path& folder) {
  const bank::FolderTally tally = bank::ReadDataFolder(folder, {});
  std::vector<bank::BankNumbers> banks;
  for (const bank::BankTally& tallied : tally.banks)
    banks.push_back(bank::ComputeBankNumbers(tallied));
  const bank::PageSources sources{
      folder.string(), "", tally.has_log, tally.log_blocks, tally.report_files, tally.reports_used,
      tally.warnings};
  if (!tally.warnings.empty() || banks.size() != 1 || banks[0].tests != kReports) {
    std::fprintf(stderr, "the folder did not read back whole\n");
    std::exit(1);
  }
  return bank::StatsPage(banks, sources).size() + bank::QuestionsCsv(banks).size();
}

// The process's peak resident memory in kB since the last reset (VmHWM); resetting needs
// Linux 4.0 or later.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  }
  return -1;
}

bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

}  // namespace

int main(int argc, char** argv) {
  const bench::WorkFolder work(argc, argv, "zorvik-stats");
  const std::filesystem::path& folder = work.path();
  std::vector<std::filesystem::path> files = WriteFolder(folder);
  // The files just written go to the disk before anything is measured: the kernel writing them
  // back meanwhile would take a processor from whichever side it meets.
  ::sync();
  std::sort(files.begin(), files.end());

  const bool peak_reset = ResetPeak();
  const long peak_before = PeakKilobytes();
  bench::Timing stats, plain;
  std::size_t bytes = 0, output = 0;
  for (int round = 0; round < kRounds; ++round) {
    plain.Measure([&] { bytes = PlainRead(files); });
    stats.Measure([&] { output = Analyse(folder); });
  }
  const long peak = PeakKilobytes();

  std::printf(
      "Statistics of %d reports of %zu questions (%zu files, %.1f MB; page and CSV %zu "
      "bytes)\n",
      kReports, kQuestions, files.size(), bytes / 1048576.0, output);
  std::printf("  stats (read, numbers, page):  %.1f ms, processor %.1f ms (best of %d)\n",
              stats.elapsed_ms, stats.cpu_ms, kRounds);
  std::printf("  plain open() + read():        %.1f ms, processor %.1f ms (limit)\n",
              plain.elapsed_ms, plain.cpu_ms);
  std::printf("  ratio:                        %.2f, processor %.2f (goal: at most 2)\n",
              stats.elapsed_ms / plain.elapsed_ms, stats.cpu_ms / plain.cpu_ms);
  std::printf("  peak memory while analysing:  %.1f MB (goal: under 100 MB)%s\n", peak / 1024.0,
              peak_reset ? "" : " (since the start: the peak could not be reset)");
  std::printf("  (resident before analysing:   %.1f MB)\n", peak_before / 1024.0);
  return 0;
}
