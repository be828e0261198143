#include "bank/stats_folder.h"

#include <algorithm>
#include <atomic>
#include <compare>
#include <exception>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "bank/file_bytes.h"
#include "bank/results_log.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace bank {
namespace {

// A warning names at most this many files or lines, then says how many more there are.
constexpr std::size_t kMaxNamed = 10;
// The reports that one thread reads at a time, into a tally of their own: this many at most, and
// toward the end of the folder fewer (down to the least), so that the threads finish together.
constexpr std::size_t kChunkReports = 256;
constexpr std::size_t kLeastChunkReports = 32;

// Where each chunk of `reports` reports ends. A chunk takes a quarter of the reports left, within
// the bounds above. The layout depends on the number of reports alone: the numbers, whose moments
// are merged chunk by chunk, do not depend on the threads.
std::vector<std::size_t> ChunkEnds(std::size_t reports) {
  std::vector<std::size_t> ends;
  for (std::size_t end = 0; end < reports;) {
    const std::size_t left = reports - end;
    end += std::min(left, std::clamp(left / 4, kLeastChunkReports, kChunkReports));
    ends.push_back(end);
  }
  return ends;
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// "name1, name2, ... and 5 more": the first names of `total`.
std::string NamedList(const std::vector<std::string>& names, std::string_view separator,
                      std::size_t total) {
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < kMaxNamed; ++i) {
    if (i > 0) list += separator;
    list += names[i];
  }
  if (total > kMaxNamed) {
    list += separator;
    list += "and " + std::to_string(total - kMaxNamed) + " more";
  }
  return list;
}

std::string NamedList(const std::vector<std::string>& names, std::string_view separator) {
  return NamedList(names, separator, names.size());
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The bytes of one file at a time, in memory reused from file to file and never cleared first.
class FileBuffer {
 public:
  std::string_view Bytes() const { return {data_.get(), size_}; }

  // Reads the whole file `name` in the folder whose path, ending in a separator, is
  // `folder_prefix` (both UTF-8); returns the reason when it cannot.
  std::optional<std::string> Read(std::string_view folder_prefix, std::string_view name) {
    size_ = 0;
    path_.assign(folder_prefix).append(name);  // in memory reused from file to file as well
    std::error_code error;
    platform::FileStatus status;
    platform::File file = platform::File::Open(path_, platform::OpenMode::kRead, error, &status);
    if (error == std::errc::is_a_directory || error == std::errc::invalid_argument) {
      return "not a file";
    }
    if (error) return error.message();
    if (status.size > kMaxReportBytes) {
      return "larger than " + std::to_string(kMaxReportBytes >> 20) + " MB";
    }
    const auto size = static_cast<std::size_t>(status.size);
    if (size > capacity_) {
      data_ = std::make_unique_for_overwrite<char[]>(size);
      capacity_ = size;
    }
    // A file that shrinks while it is read shows as cut short.
    while (size_ < size) {
      const platform::ReadResult got = file.Read(data_.get() + size_, size - size_);
      if (got.error) return got.error.message();
      if (got.bytes == 0) break;
      size_ += got.bytes;
    }
    return std::nullopt;
  }

 private:
  std::string path_;
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// The tests of the results log, each found again by its report through the report's match key
// (MatchKeyOf). The keys are kept back to back in one text and found through their hashes, sorted
// once the log is read: a map of a node and two allocations per block took longer to build,
// search and free than the log took to read.
class LogTests {
 public:
  struct Test {
    std::string table;
    TestResult test;
    bool selected = false;  // chosen by the bank and the dates
    bool matched = false;   // its report has been read
  };

  // While the log is read.
  void Add(const TestSummary& summary, Test test) {
    AppendMatchKey(summary, keys_);
    key_ends_.push_back(keys_.size());
    tests_.push_back(std::move(test));
  }

  // Once every block is added, before any is matched.
  void Index() {
    by_hash_.reserve(tests_.size());
    for (std::size_t i = 0; i < tests_.size(); ++i) by_hash_.push_back({HashOf(KeyOf(i)), i});
    std::sort(by_hash_.begin(), by_hash_.end());
  }

  // Marks a test of this key as matched, the last one added of those not matched yet (equal keys
  // are equal tests); false when there is none.
  bool Match(std::string_view key) {
    const std::size_t hash = HashOf(key);
    const auto first = std::lower_bound(by_hash_.begin(), by_hash_.end(), Entry{hash, 0});
    for (auto it = std::upper_bound(first, by_hash_.end(), Entry{hash, tests_.size()});
         it != first;) {
      Test& test = tests_[(--it)->index];
      if (!test.matched && KeyOf(it->index) == key) {
        test.matched = true;
        return true;
      }
    }
    return false;
  }

  // The tests that no report has matched, in the order of the log.
  template <typename Visit>
  void ForEachUnmatched(Visit visit) const {
    for (std::size_t i = 0; i < tests_.size(); ++i) {
      if (!tests_[i].matched) visit(tests_[i]);
    }
  }

 private:
  struct Entry {
    std::size_t hash;
    std::size_t index;  // in tests_
    auto operator<=>(const Entry&) const = default;
  };
  static std::size_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }
  std::string_view KeyOf(std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : key_ends_[index - 1];
    return std::string_view(keys_).substr(start, key_ends_[index] - start);
  }

  std::vector<Test> tests_;
  std::string keys_;
  std::vector<std::size_t> key_ends_;  // by test: where its key ends in keys_
  std::vector<Entry> by_hash_;         // sorted
};

class FolderReader {
 public:
  FolderReader(const std::filesystem::path& folder, const FolderSelection& selection)
      : folder_(folder), folder_prefix_(platform::Utf8Path(folder / "")), selection_(selection) {}

  FolderTally Read() {
    // The log is read on a thread of its own, meanwhile the folder is listed and its reports are
    // read; the reports are matched with its blocks, in name order, as they are merged.
    {
      const std::jthread log_reader([this] {
        try {
          ReadLog();
        } catch (...) {
          log_failure_ = std::current_exception();
        }
        log_read_.count_down();
      });
      ReadReports(ListReports());
    }
    if (log_failure_) std::rethrow_exception(log_failure_);
    // The log's tests without a report count from the log (usually every block has its report).
    log_tests_.ForEachUnmatched([this](const LogTests::Test& left) {
      if (left.selected) Bank(left.table).AddTest(left.test);
    });
    WarnAboutLeftOut();
    for (auto& [table, bank] : banks_) tally_.banks.push_back(std::move(bank));
    return std::move(tally_);
  }

 private:
  enum class Choice { kTaken, kOtherBank, kOutsideDates };

  std::vector<std::string> ListReports() {
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error)) {
      throw FolderError(folder_.string() + ": not a folder");
    }
    std::vector<std::string> names = platform::FileNamesIn(folder_prefix_, &error);
    if (error) throw FolderError(folder_.string() + ": cannot read: " + error.message());
    std::erase_if(names, [](const std::string& name) { return !IsReportFileName(name); });
    std::sort(names.begin(), names.end());
    tally_.report_files = static_cast<std::int64_t>(names.size());
    return names;
  }

  void ReadLog() {
    const std::filesystem::path log = folder_ / formats::results_log::kFileName;
    std::error_code error;
    if (!std::filesystem::exists(log, error)) {
      tally_.warnings.push_back("no results log " + log.string() +
                                ": the numbers come from the reports alone");
      return;
    }
    std::vector<std::string> bad_lines;  // the first few; a log of garbage has one per line
    std::size_t bad_blocks = 0;
    const auto on_row = [&](const ResultsRow& row) {
      const std::optional<TestResult> test =
          row.complete ? ParseTestResult(row) : std::optional<TestResult>();
      if (!test) {
        if (++bad_blocks <= kMaxNamed) bad_lines.push_back(std::to_string(row.line));
        return;
      }
      ++tally_.log_blocks;
      const Choice choice = Choose(row.table, *test);
      Count(choice);
      log_tests_.Add(row, {row.table, *test, choice == Choice::kTaken});
    };
    // The cut and damaged blocks are gathered here.
    try {
      ReadResultsLogFile(log, on_row, [](const SourceWarning&) {});
    } catch (const SourceError& failure) {
      // What was read of it is forgotten.
      log_tests_ = {};
      tally_.log_blocks = tally_.other_banks = tally_.outside_dates = 0;
      tally_.warnings.push_back(failure.what() +
                                std::string(": the numbers come from the reports alone"));
      return;
    }
    tally_.has_log = true;
    log_tests_.Index();
    if (bad_blocks > 0) {
      tally_.warnings.push_back(log.string() + ": " +
                                Counted(bad_blocks, "block is", "blocks are") +
                                " cut short or garbled and left out (at line " +
                                NamedList(bad_lines, ", ", bad_blocks) + ")");
    }
  }

  // What became of one report: read by a worker, accounted for in name order.
  struct ReportOutcome {
    std::string fault;  // why it cannot be read; empty when it was read
    std::string match_key;
    Choice choice = Choice::kTaken;
  };
  using BankMap = std::map<std::string, BankTally>;

  // Reads the reports on up to one thread per processor. The reports are taken in chunks (of
  // sizes fixed by their number alone) by whichever thread is free, each chunk into banks of its
  // own, which are merged in name order as soon as the chunks before are: the numbers depend
  // neither on the number of threads nor on their timing, and the chunks waiting to be merged are
  // few. Banks merged already take a later chunk, their counts cleared, which spares making every
  // question and answer anew for each chunk. Once the log is read, the merged chunks' reports are
  // matched with its blocks as they are merged, while the other threads read on.
  void ReadReports(const std::vector<std::string>& names) {
    ChunkMerger merger(*this, names);
    std::atomic<std::size_t> next_chunk = 0;
    const std::size_t chunks = merger.Chunks();
    const std::size_t workers = WorkerCount(chunks);
    std::vector<std::exception_ptr> failures(workers);
    {
      std::vector<std::jthread> threads;
      for (std::size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
          try {
            FileBuffer bytes;
            CandidateReport report;
            BankMap banks;
            for (std::size_t chunk; (chunk = next_chunk++) < chunks;) {
              for (std::size_t i = merger.FirstOf(chunk); i < merger.EndOf(chunk); ++i) {
                merger.outcomes[i] = ReadReport(names[i], bytes, report, banks);
              }
              banks = merger.HandIn(chunk, std::move(banks));
            }
          } catch (...) {
            failures[w] = std::current_exception();
            next_chunk = chunks;  // the others stop after their chunk
          }
        });
      }
    }
    for (const std::exception_ptr& failure : failures) {
      if (failure) std::rethrow_exception(failure);
    }
    merger.AccountTheRest();
  }

  // The chunks of reports that the threads hand in, merged in name order. The thread that hands
  // in the next chunk to merge merges it, and the chunks after it that are in already; a chunk
  // handed in meanwhile is left to that thread, so that no thread waits while another merges.
  class ChunkMerger {
   public:
    ChunkMerger(FolderReader& reader, const std::vector<std::string>& names)
        : reader_(reader), names_(names), chunk_ends_(ChunkEnds(names.size())) {
      outcomes.resize(names.size());
      handed_in_.resize(chunk_ends_.size());
    }

    std::size_t Chunks() const { return chunk_ends_.size(); }
    // Where the chunk's reports start among the names, and where they end.
    std::size_t FirstOf(std::size_t chunk) const { return chunk == 0 ? 0 : chunk_ends_[chunk - 1]; }
    std::size_t EndOf(std::size_t chunk) const { return chunk_ends_[chunk]; }

    // Hands in the banks of a chunk, whose outcomes are set, and returns banks for the next one.
    BankMap HandIn(std::size_t chunk, BankMap banks) {
      std::unique_lock lock(state_);
      handed_in_[chunk] = std::move(banks);
      if (!merging_) {
        merging_ = true;
        MergeHandedIn(lock);
        merging_ = false;
      }
      if (merged_banks_.empty()) return {};
      BankMap reused = std::move(merged_banks_.back());
      merged_banks_.pop_back();
      return reused;
    }

    // Once every chunk is merged: matches the reports left with the log, once it is read.
    void AccountTheRest() {
      reader_.log_read_.wait();
      while (accounted_ < Chunks()) Account(accounted_++);
    }

    // What became of each report, by its index among the names.
    std::vector<ReportOutcome> outcomes;

   private:
    // Merges the chunks handed in, in order, with `lock` held only between them: this thread is
    // the only one merging (merging_).
    void MergeHandedIn(std::unique_lock<std::mutex>& lock) {
      while (merged_ < Chunks() && handed_in_[merged_]) {
        BankMap banks = std::move(*handed_in_[merged_]);
        handed_in_[merged_].reset();
        lock.unlock();
        for (auto& [table, bank] : banks) {
          reader_.Bank(table).Merge(bank);
          bank.ClearCounts();
        }
        if (reader_.log_read_.try_wait()) {
          while (accounted_ <= merged_) Account(accounted_++);
        }
        lock.lock();
        ++merged_;
        merged_banks_.push_back(std::move(banks));
      }
    }

    // Accounts for the reports of a chunk (a log that failed is reported instead, after the
    // reports), and frees their outcomes, which are done with. REQUIRES: the log is read.
    void Account(std::size_t chunk) {
      if (reader_.log_failure_) return;
      for (std::size_t i = FirstOf(chunk); i < EndOf(chunk); ++i) {
        reader_.Account(names_[i], outcomes[i]);
        outcomes[i] = {};
      }
    }

    FolderReader& reader_;
    const std::vector<std::string>& names_;
    const std::vector<std::size_t> chunk_ends_;
    std::mutex state_;                               // guards the four below
    std::vector<std::optional<BankMap>> handed_in_;  // by chunk, until merged
    std::size_t merged_ = 0;                         // chunks
    bool merging_ = false;                           // a thread merges the chunks handed in
    std::vector<BankMap> merged_banks_;  // merged already, counts cleared, for a later chunk
    // Chunks whose reports are matched with the log; changed by the merging thread alone, and
    // after the threads are done.
    std::size_t accounted_ = 0;
  };

  static std::size_t WorkerCount(std::size_t chunks) {
    constexpr std::size_t kMaxWorkers = 8;
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(chunks, 1, std::min(processors, kMaxWorkers));
  }

  ReportOutcome ReadReport(const std::string& name, FileBuffer& bytes, CandidateReport& report,
                           BankMap& banks) const {
    if (const auto failure = bytes.Read(folder_prefix_, name)) {
      return {name + ": cannot read: " + *failure, {}, Choice::kTaken};
    }
    ReportFault fault;
    const bool read = ReadCandidateReport(bytes.Bytes(), report, fault);
    std::optional<TestResult> test;
    if (read) test = ParseTestResult(report.summary);
    if (!read || !test) {
      if (read) fault = {4, "its summary holds no numbers of a test"};
      // Appended piece by piece: GCC 12 at -O3 sees a false overlap in the chained '+'.
      std::string message = name;
      if (fault.line > 0) {
        message += ':';
        message += std::to_string(fault.line);
      }
      message += ": ";
      message += fault.message;
      return {std::move(message), {}, Choice::kTaken};
    }
    const std::string& table = report.summary.table;
    ReportOutcome outcome{{}, MatchKeyOf(report.summary), Choose(table, *test)};
    if (outcome.choice == Choice::kTaken) {
      BankTally& bank = banks.try_emplace(table, table).first->second;
      bank.AddTest(*test);
      bank.AddReport(report);
    }
    return outcome;
  }

  void Account(const std::string& name, const ReportOutcome& outcome) {
    if (!outcome.fault.empty()) {
      unreadable_.push_back(outcome.fault);
      return;
    }
    // The log block of the same test has its report now: the test counts once.
    const bool in_log = log_tests_.Match(outcome.match_key);
    if (outcome.choice == Choice::kOtherBank) other_bank_.push_back(name);
    if (outcome.choice != Choice::kTaken) {
      if (!in_log) Count(outcome.choice);
      return;
    }
    if (!in_log && tally_.has_log) not_in_log_.push_back(name);
    ++tally_.reports_used;
  }

  Choice Choose(const std::string& table, const TestResult& test) const {
    if (selection_.bank && !IsBankNamed(table, *selection_.bank)) return Choice::kOtherBank;
    if ((selection_.from || selection_.to) &&
        (!test.date || (selection_.from && *test.date < *selection_.from) ||
         (selection_.to && *test.date > *selection_.to))) {
      return Choice::kOutsideDates;
    }
    return Choice::kTaken;
  }

  void Count(Choice choice) {
    if (choice == Choice::kOtherBank) ++tally_.other_banks;
    if (choice == Choice::kOutsideDates) ++tally_.outside_dates;
  }

  BankTally& Bank(const std::string& table) {
    return banks_.try_emplace(table, table).first->second;
  }

  void WarnAboutLeftOut() {
    if (!unreadable_.empty()) {
      tally_.warnings.push_back(Counted(unreadable_.size(), "report cannot", "reports cannot") +
                                " be read and " + (unreadable_.size() == 1 ? "is" : "are") +
                                " left out (their tests count from the log when it has them):\n  " +
                                NamedList(unreadable_, "\n  "));
    }
    if (!other_bank_.empty()) {
      tally_.warnings.push_back(Counted(other_bank_.size(), "report belongs", "reports belong") +
                                " to another bank than " + *selection_.bank + " and " +
                                (other_bank_.size() == 1 ? "is" : "are") +
                                " left out: " + NamedList(other_bank_, ", "));
    }
    if (!not_in_log_.empty()) {
      tally_.warnings.push_back(
          Counted(not_in_log_.size(), "report has", "reports have") +
          " no block in the results log; counted from the report: " + NamedList(not_in_log_, ", "));
    }
  }

  std::filesystem::path folder_;
  std::string folder_prefix_;  // the folder's path with a separator at its end, in UTF-8
  const FolderSelection& selection_;
  FolderTally tally_;
  std::latch log_read_{1};  // counted down when the log is read, or has failed
  std::exception_ptr log_failure_;
  std::map<std::string, BankTally> banks_;
  LogTests log_tests_;
  std::vector<std::string> unreadable_, other_bank_, not_in_log_;
};

}  // namespace

bool IsBankNamed(const std::string& table, const std::string& wanted) {
  const std::string lowered_table = Lowered(table);
  const std::string lowered_wanted = Lowered(wanted);
  if (lowered_table == lowered_wanted) return true;
  // The results write the table as the settings name it, possibly with a folder in front.
  const std::size_t separator = lowered_table.find_last_of("/\\");
  const std::string file =
      separator == std::string::npos ? lowered_table : lowered_table.substr(separator + 1);
  return file == lowered_wanted ||
         (file.ends_with(".dbf") && file.substr(0, file.size() - 4) == lowered_wanted);
}

FolderTally ReadDataFolder(const std::filesystem::path& folder, const FolderSelection& selection) {
  return FolderReader(folder, selection).Read();
}

}  // namespace bank
