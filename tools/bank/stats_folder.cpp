// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/stats_folder.h"

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <utility>

#include "bank/results_log.h"
#include "formats/text.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace bank {
namespace {

// A warning names at most this many files or lines, then says how many more there are.
constexpr std::size_t kMaxNamed = 10;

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

// Reads the whole file `path` into `bytes`, whose memory is kept from file to file; returns the
// reason when it cannot.
std::optional<std::string> ReadReportFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::error_code error;
  platform::FileStatus status;
  platform::File file = platform::File::Open(path, platform::OpenMode::kRead, error, &status);
  if (error == std::errc::is_a_directory || error == std::errc::invalid_argument) {
    return "not a file";
  }
  if (error) return error.message();
  if (status.size > kMaxReportBytes) {
    return "larger than " + std::to_string(kMaxReportBytes >> 20) + " MB";
  }
  bytes.resize(static_cast<std::size_t>(status.size));
  // A file that shrinks while it is read shows as cut short.
  std::size_t size = 0;
  while (size < bytes.size()) {
    const platform::ReadResult got = file.Read(bytes.data() + size, bytes.size() - size);
    if (got.error) return got.error.message();
    if (got.bytes == 0) break;
    size += got.bytes;
  }
  bytes.resize(size);
  return std::nullopt;
}

// A report's test is matched with its log block by every value of the summary: the hash of their
// match key (MatchKeyOf) stands for it, as 64 bits tell 100,000 tests apart with a chance of a
// mix-up far below one in a million.
std::size_t KeyHash(const TestSummary& summary) {
  return std::hash<std::string>{}(MatchKeyOf(summary));
}

class FolderReader {
 public:
  FolderReader(const std::filesystem::path& folder, const FolderSelection& selection)
      : folder_(folder), folder_prefix_(platform::Utf8Path(folder / "")), selection_(selection) {}

  // The reports first, in name order, then the log: each block whose report was read is matched
  // with it and counts there; the others count from the log.
  FolderTally Read() {
    ListReports();
    ReadReports();
    ReadLog();
    AccountForReports();
    WarnAboutLeftOut();
    for (auto& [table, bank] : banks_) tally_.banks.push_back(std::move(bank));
    return std::move(tally_);
  }

 private:
  enum class Choice { kTaken, kOtherBank, kOutsideDates };

  // What became of a report that could be read.
  struct ReportOutcome {
    Choice choice = Choice::kTaken;
    bool read = false;
    bool in_log = false;  // a log block of its test was found
  };
  struct KeyEntry {
    std::size_t hash;
    std::size_t report;  // index in reports_
    auto operator<=>(const KeyEntry&) const = default;
  };

  void ListReports() {
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error)) {
      throw FolderError(folder_.string() + ": not a folder");
    }
    names_ = platform::FileNamesIn(folder_prefix_, &error);
    if (error) throw FolderError(folder_.string() + ": cannot read: " + error.message());
    std::erase_if(names_, [](const std::string& name) { return !IsReportFileName(name); });
    std::sort(names_.begin(), names_.end());
    tally_.report_files = static_cast<std::int64_t>(names_.size());
  }

  // One report at a time, into memory kept from report to report.
  void ReadReports() {
    std::string bytes;
    CandidateReport report;
    reports_.resize(names_.size());
    by_key_.reserve(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) {
      try {
        ReadReport(i, bytes, report);
      } catch (const std::bad_alloc&) {
        throw FolderError(folder_prefix_ + names_[i] + ": not enough memory to read this report");
      }
    }
    std::sort(by_key_.begin(), by_key_.end());
  }

  void ReadReport(std::size_t i, std::string& bytes, CandidateReport& report) {
    const std::string& name = names_[i];
    if (const auto failure = ReadReportFile(folder_prefix_ + name, bytes)) {
      unreadable_.push_back(name + ": cannot read: " + *failure);
      return;
    }
    ReportFault fault;
    const bool read = ReadCandidateReport(bytes, report, fault);
    const std::optional<TestResult> test =
        read ? ParseTestResult(report.summary) : std::optional<TestResult>();
    if (!test) {
      if (read) fault = {4, "its summary holds no numbers of a test"};
      // Appended piece by piece: GCC 12 at -O3 sees a false overlap in the chained '+'.
      std::string message = name;
      if (fault.line > 0) {
        message += ':';
        message += std::to_string(fault.line);
      }
      message += ": ";
      message += fault.message;
      unreadable_.push_back(std::move(message));
      return;
    }
    const std::string& table = report.summary.table;
    reports_[i] = {Choose(table, *test), true, false};
    by_key_.push_back({KeyHash(report.summary), i});
    if (reports_[i].choice == Choice::kTaken) {
      BankTally& bank = Bank(table);
      bank.AddTest(*test);
      bank.AddReport(report);
    }
  }

  // Marks the first report of this test in name order that no block has matched yet; false when
  // there is none.
  bool MatchReport(const TestSummary& summary) {
    const std::size_t hash = KeyHash(summary);
    for (auto it = std::lower_bound(by_key_.begin(), by_key_.end(), KeyEntry{hash, 0});
         it != by_key_.end() && it->hash == hash; ++it) {
      if (!reports_[it->report].in_log) {
        reports_[it->report].in_log = true;
        return true;
      }
    }
    return false;
  }

  // The log, a block at a time: its tests without a report count from the log.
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
    // Kept until the whole log is read, as a log that cannot be read counts for nothing.
    FolderTally counts;
    std::vector<std::pair<std::string, TestResult>> left;  // tests without a report
    const auto on_row = [&](const ResultsRow& row) {
      const std::optional<TestResult> test =
          row.complete ? ParseTestResult(row) : std::optional<TestResult>();
      if (!test) {
        if (++bad_blocks <= kMaxNamed) bad_lines.push_back(std::to_string(row.line));
        return;
      }
      ++counts.log_blocks;
      const Choice choice = Choose(row.table, *test);
      Count(choice, counts);
      if (!MatchReport(row) && choice == Choice::kTaken) left.emplace_back(row.table, *test);
    };
    // The cut and damaged blocks are gathered here.
    try {
      ReadResultsLogFile(log, on_row, [](const SourceWarning&) {});
    } catch (const SourceError& failure) {
      for (ReportOutcome& report : reports_) report.in_log = false;
      tally_.warnings.push_back(failure.what() +
                                std::string(": the numbers come from the reports alone"));
      return;
    }
    tally_.has_log = true;
    tally_.log_blocks = counts.log_blocks;
    tally_.other_banks += counts.other_banks;
    tally_.outside_dates += counts.outside_dates;
    for (const auto& [table, test] : left) Bank(table).AddTest(test);
    if (bad_blocks > 0) {
      tally_.warnings.push_back(log.string() + ": " +
                                Counted(bad_blocks, "block is", "blocks are") +
                                " cut short or garbled and left out (at line " +
                                NamedList(bad_lines, ", ", bad_blocks) + ")");
    }
  }

  void AccountForReports() {
    for (std::size_t i = 0; i < reports_.size(); ++i) {
      const ReportOutcome& report = reports_[i];
      if (!report.read) continue;
      if (report.choice == Choice::kOtherBank) other_bank_.push_back(names_[i]);
      if (report.choice != Choice::kTaken) {
        if (!report.in_log) Count(report.choice, tally_);
        continue;
      }
      if (!report.in_log && tally_.has_log) not_in_log_.push_back(names_[i]);
      ++tally_.reports_used;
    }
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

  static void Count(Choice choice, FolderTally& tally) {
    if (choice == Choice::kOtherBank) ++tally.other_banks;
    if (choice == Choice::kOutsideDates) ++tally.outside_dates;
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
  std::map<std::string, BankTally> banks_;
  std::vector<std::string> names_;      // of the reports, in name order
  std::vector<ReportOutcome> reports_;  // by name
  std::vector<KeyEntry> by_key_;        // sorted
  std::vector<std::string> unreadable_, other_bank_, not_in_log_;
};

}  // namespace

bool IsBankNamed(const std::string& table, const std::string& wanted) {
  const std::string lowered_table = formats::AsciiLower(table);
  const std::string lowered_wanted = formats::AsciiLower(wanted);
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
