// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole question bank through the engine, against reading its two files with plain
// read() calls of 64 KB.
//
// A level 7 bank of 10,000 questions is written first (in a child process, so that the writer's
// memory does not count): texts of 100 to 2,000 bytes, flags, and a picture of 20 to 300 KB in
// one question of twenty. Then, in this process: opening the table for a sequential scan, and
// for every record positioning on it and reading its five texts, four flags and five picture
// values. Printed:
// the scan time, the plain-read time of the same files (the limit), their ratio (goal: at most
// 3), the reads per record, and the peak memory against the largest single value.
//
// Usage: dbf_scan_bench [folder]   (default: a fresh folder under /tmp, removed afterwards; a
// bank already written into the given folder is read again as it is)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bankwriter/bank_writer.h"
#include "bench_support.h"
#include "dbf/blob_stream.h"
#include "dbf/dbf.h"
#include "dbf/file_access.h"

namespace {

constexpr int kQuestions = 10000;
constexpr int kPictureEvery = 20;
constexpr std::size_t kPlainReadSize = 65536;
constexpr int kRounds = 3;

using bench::Clock;
using bench::MillisecondsSince;

std::string RandomText(std::mt19937& random, std::size_t size) {
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string text(size, ' ');
  for (char& c : text) c = static_cast<char>(letter(random));
  return text;
}

// Returns the size of the largest value written.
std::size_t WriteBank(const std::filesystem::path& table_path) {
  std::mt19937 random(20240115);
  std::uniform_int_distribution<std::size_t> text_size(100, 2000);
  std::uniform_int_distribution<std::size_t> picture_size(20 * 1024, 300 * 1024);
  std::bernoulli_distribution flag(0.5);
  std::vector<bankwriter::Question> questions(kQuestions);
  std::size_t largest = 0;
  for (int i = 0; i < kQuestions; ++i) {
    bankwriter::Question& question = questions[static_cast<std::size_t>(i)];
    question.text = RandomText(random, text_size(random));
    for (std::size_t a = 0; a < 4; ++a) {
      question.answers[a] = RandomText(random, text_size(random));
      question.correct[a] = flag(random);
    }
    if (i % kPictureEvery == 0) {
      question.images[static_cast<std::size_t>(i / kPictureEvery % 5)] =
          bankwriter::PictureValue("jpg", RandomText(random, picture_size(random)));
    }
    for (const auto& value : question.images) {
      if (value) largest = std::max(largest, value->size());
    }
  }
  bankwriter::QuestionBank(questions).Write(table_path);
  return largest;
}

// The writer holds the whole bank in memory: it runs in a child process.
std::size_t WriteBankInChild(const std::filesystem::path& table_path) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) std::exit(1);
  const pid_t child = ::fork();
  if (child == 0) {
    const std::size_t largest = WriteBank(table_path);
    const bool sent = ::write(pipe_ends[1], &largest, sizeof largest) == sizeof largest;
    ::_exit(sent ? 0 : 1);
  }
  std::size_t largest = 0;
  const bool received = ::read(pipe_ends[0], &largest, sizeof largest) == sizeof largest;
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "writing the bank failed\n");
    std::exit(1);
  }
  return largest;
}

double PlainReadMilliseconds(const std::vector<std::filesystem::path>& files) {
  std::vector<char> buffer(kPlainReadSize);
  const Clock::time_point start = Clock::now();
  std::size_t total = 0;
  for (const auto& path : files) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t got;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
      total += static_cast<std::size_t>(got);
    ::close(fd);
  }
  const double elapsed = MillisecondsSince(start);
  if (total == 0) std::exit(1);
  return elapsed;
}

// The reads no engine can skip here, without any decoding: one read per record (the record
// is read from the file at every positioning) and the memo file in reads of 64 KB.
double RequiredReadsMilliseconds(const std::filesystem::path& table_path,
                                 const std::filesystem::path& memo_path) {
  std::vector<char> buffer(kPlainReadSize);
  const int table = ::open(table_path.c_str(), O_RDONLY);
  std::uint8_t header[12] = {};
  if (::pread(table, header, sizeof header, 0) != sizeof header) std::exit(1);
  const std::size_t header_length = header[8] | (header[9] << 8);
  const std::size_t record_length = header[10] | (header[11] << 8);
  const Clock::time_point start = Clock::now();
  for (int n = 0; n < kQuestions; ++n) {
    if (::pread(table, buffer.data(), record_length,
                static_cast<off_t>(header_length + record_length * static_cast<std::size_t>(n))) <=
        0) {
      std::exit(1);
    }
  }
  const int memo = ::open(memo_path.c_str(), O_RDONLY);
  while (::read(memo, buffer.data(), buffer.size()) > 0) {
  }
  const double elapsed = MillisecondsSince(start);
  ::close(memo);
  ::close(table);
  return elapsed;
}

struct ScanResult {
  double open_ms = 0;
  double scan_ms = 0;
  std::uint64_t checksum = 0;
};

// The system's file access, counting the reads.
class CountedReads : public dbf::TFileAccess {
 public:
  platform::ReadResult ReadAt(const platform::File& file, std::uint64_t offset, void* destination,
                              std::size_t count) override {
    ++reads;
    return file.ReadAt(offset, destination, count);
  }
  std::uint64_t reads = 0;
};

ScanResult Scan(const std::filesystem::path& table_path,
                dbf::TFileAccess& files = dbf::SystemFileAccess()) {
  static const std::array<const char*, 5> kTexts = {"Question", "Answer1", "Answer2", "Answer3",
                                                    "Answer4"};
  static const std::array<const char*, 4> kFlags = {"A1Correct", "A2Correct", "A3Correct",
                                                    "A4Correct"};
  static const std::array<const char*, 5> kPictures = {"Image", "Image1", "Image2", "Image3",
                                                       "Image4"};
  ScanResult result;
  Clock::time_point start = Clock::now();
  dbf::TDbf table("Dbf1", files);
  table.SetSequentialScan(true);
  table.SetReadOnly(true);
  table.SetExclusive(false);
  table.SetFilePath(table_path.parent_path().string());
  table.SetTableName(table_path.filename().string());
  table.Open();
  result.open_ms = MillisecondsSince(start);

  start = Clock::now();
  const std::int32_t total = table.RecordTotal();
  for (std::int32_t n = 1; n <= total; ++n) {
    table.GoToRecord(n);
    for (const char* name : kTexts)
      result.checksum += dbf::ValueText(table.ValueOfField(name)).size();
    for (const char* name : kFlags) result.checksum += dbf::ValueFlag(table.ValueOfField(name));
    for (const char* name : kPictures) {
      const dbf::TBlobHandle value = table.OpenValueStream(table.FieldByName(name));
      const auto bytes = value->Bytes();
      if (!bytes.empty()) result.checksum += static_cast<std::uint8_t>(bytes.back());
      result.checksum += bytes.size();
    }
  }
  result.scan_ms = MillisecondsSince(start);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::WorkFolder work(argc, argv, "zorvik-dbf-bench");
  const std::filesystem::path& folder = work.path();
  const std::filesystem::path table_path = folder / "bank.dbf";
  const std::filesystem::path memo_path = folder / "bank.dbt";

  const std::filesystem::path largest_path = folder / "bank.largest";
  std::size_t largest_value = 0;
  if (FILE* kept = std::fopen(largest_path.c_str(), "r")) {
    if (std::fscanf(kept, "%zu", &largest_value) != 1) largest_value = 0;
    std::fclose(kept);
  }
  if (largest_value == 0 || !std::filesystem::exists(memo_path)) {
    std::printf("writing a bank of %d questions ...\n", kQuestions);
    largest_value = WriteBankInChild(table_path);
    if (FILE* kept = std::fopen(largest_path.c_str(), "w")) {
      std::fprintf(kept, "%zu\n", largest_value);
      std::fclose(kept);
    }
  }
  const auto table_bytes = std::filesystem::file_size(table_path);
  const auto memo_bytes = std::filesystem::file_size(memo_path);
  std::printf("table %ju bytes, memo %ju bytes, largest value %zu bytes\n",
              static_cast<std::uintmax_t>(table_bytes), static_cast<std::uintmax_t>(memo_bytes),
              largest_value);

  const long baseline_kb = bench::PeakResidentKilobytes();
  PlainReadMilliseconds({table_path, memo_path});  // both files in the page cache

  // Best of a few rounds each, interleaved so that both see the same machine load.
  double best_limit = 1e300;
  double best_required = 1e300;
  ScanResult best;
  best.scan_ms = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    best_limit = std::min(best_limit, PlainReadMilliseconds({table_path, memo_path}));
    best_required = std::min(best_required, RequiredReadsMilliseconds(table_path, memo_path));
    const ScanResult scan = Scan(table_path);
    if (scan.scan_ms < best.scan_ms) best = scan;
  }

  // One more scan that counts the reads.
  CountedReads counted;
  Scan(table_path, counted);
  const std::uint64_t reads = counted.reads;
  const long peak_kb = bench::PeakResidentKilobytes();

  std::printf("open: %.3f ms\n", best.open_ms);
  std::printf("scan of %d records (5 texts, 4 flags, 5 pictures each): %.1f ms\n", kQuestions,
              best.scan_ms);
  std::printf("limit, plain read() of 64 KB over both files: %.1f ms\n", best_limit);
  std::printf("ratio scan / limit: %.2f (goal <= 3)\n", best.scan_ms / best_limit);
  std::printf(
      "the reads alone (one read() per record, the memo in 64 KB reads): %.1f ms, %.2f x "
      "the limit\n",
      best_required, best_required / best_limit);
  std::printf("reads: %ju, %.2f per record (checksum %ju)\n", static_cast<std::uintmax_t>(reads),
              static_cast<double>(reads) / kQuestions, static_cast<std::uintmax_t>(best.checksum));
  std::printf("peak memory: %ld KB, %ld KB above the %ld KB before opening; largest value %zu KB\n",
              peak_kb, peak_kb - baseline_kb, baseline_kb, largest_value / 1024);

  return 0;
}
