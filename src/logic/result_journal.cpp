// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/result_journal.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <vector>

#include "formats/temporary_files.h"
#include "logic/report_files.h"
#include "logic/reports.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "toolkit/errors.h"

namespace app {
namespace {

constexpr std::string_view kJournalKind = "results";
constexpr std::string_view kJournalHeader = formats::temporary_files::kPendingResultsHeader;
constexpr std::string_view kJournalEnd = "end\r\n";
// Pending results larger than this were not written by the program: they are left alone.
constexpr std::size_t kMaxJournalBytes = std::size_t{256} << 20;

// Reads a decimal length followed by `separator`, advancing `text`.
std::optional<std::size_t> TakeLength(std::string_view& text, std::string_view separator) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  if (!text.starts_with(separator)) return std::nullopt;
  text.remove_prefix(separator.size());
  return value;
}

std::string_view TakeBytes(std::string_view& text, std::size_t count) {
  const std::string_view taken = text.substr(0, count);
  text.remove_prefix(count);
  return taken;
}

// Whether the temporary file `name`, last changed at `changed`, was left by a program that no
// longer writes it.
bool IsAbandoned(std::string_view name, std::int64_t changed) {
  const std::optional<TemporaryOwner> owner = ParseTemporaryName(name);
  if (owner && owner->host == ThisHost() && platform::ProcessIsGone(owner->process_id)) return true;
  return std::time(nullptr) - changed >= kAbandonedAge.count();
}

// Writes into the data folder what the pending results hold and the folder does not have yet.
void FinishPendingResults(const std::string& data_folder, const PendingResults& results) {
  const std::string log_path = ResultsLogPath(data_folder);
  if (!LogHoldsBlock(log_path, results.log_block)) AppendLogBlock(log_path, results.log_block);
  const std::string stem = data_folder + results.report_name_stem;
  if (FindPlacedReport(data_folder, stem, results.report).empty()) {
    WriteNewReport(data_folder, stem, results.report, true);
  }
}

// Handles one temporary file of the program; true when it held pending results now finished.
bool HandleLeftover(const std::string& data_folder, const std::string& name) {
  const std::string path = data_folder + name;
  std::error_code error;
  platform::FileStatus status;
  platform::File file = platform::File::Open(path, platform::OpenMode::kReadNoLink, error, &status);
  if (error) return false;
  // A writer at work holds its lock; the lock taken here keeps out another start meanwhile.
  if (!file.TryLockExclusive()) return false;
  if (!IsAbandoned(name, status.modified_seconds)) return false;

  const std::optional<TemporaryOwner> owner = ParseTemporaryName(name);
  if (!owner) return false;  // not a name the program gives
  const bool is_journal = owner->kind == kJournalKind;
  if (is_journal && status.size > kMaxJournalBytes) return false;
  std::optional<PendingResults> results;
  if (is_journal) {
    const std::optional<std::string> bytes = ReadWhole(file, static_cast<std::size_t>(status.size));
    if (!bytes) return false;  // unreadable now: kept for a later start
    results = DecodePendingResults(*bytes);
  }
  if (!results) {
    // A half-written file, a report never put in place (its pending results still exist), a
    // probe: nothing in it is needed.
    platform::Remove(path);
    return false;
  }
  // Renaming claims the file: of two starts finishing it at once, one finds it gone.
  const std::string claimed = TemporaryName(data_folder, kJournalKind);
  if (platform::Rename(path, claimed)) return false;
  try {
    FinishPendingResults(data_folder, *results);
  } catch (const toolkit::EInOutError&) {
    return false;  // kept under the claimed name, which names this process: the next start
  }
  platform::Remove(claimed);
  return true;
}

}  // namespace

std::string EncodePendingResults(const PendingResults& results) {
  std::string bytes(kJournalHeader);
  bytes += std::to_string(results.report_name_stem.size()) + " " +
           std::to_string(results.log_block.size()) + " " + std::to_string(results.report.size()) +
           "\r\n";
  bytes += results.report_name_stem;
  bytes += results.log_block;
  bytes += results.report;
  bytes += kJournalEnd;
  return bytes;
}

std::optional<PendingResults> DecodePendingResults(std::string_view bytes) {
  if (!bytes.starts_with(kJournalHeader) || !bytes.ends_with(kJournalEnd)) return std::nullopt;
  bytes.remove_prefix(kJournalHeader.size());
  bytes.remove_suffix(kJournalEnd.size());
  const auto stem_length = TakeLength(bytes, " ");
  const auto block_length = stem_length ? TakeLength(bytes, " ") : std::nullopt;
  const auto report_length = block_length ? TakeLength(bytes, "\r\n") : std::nullopt;
  if (!report_length || *stem_length > bytes.size() || *block_length > bytes.size() ||
      *report_length != bytes.size() - *stem_length - *block_length ||
      *stem_length + *block_length > bytes.size()) {
    return std::nullopt;
  }
  PendingResults results;
  results.report_name_stem = TakeBytes(bytes, *stem_length);
  results.log_block = TakeBytes(bytes, *block_length);
  results.report = bytes;
  // The stem names a file in the data folder, never one elsewhere.
  if (results.report_name_stem.empty() ||
      std::ranges::any_of(results.report_name_stem, platform::IsPathSeparator)) {
    return std::nullopt;
  }
  return results;
}

ResultJournal::ResultJournal(const std::string& data_folder, const PendingResults& results)
    : path_(TemporaryName(data_folder, kJournalKind)),
      file_(OpenFile(path_, platform::OpenMode::kCreateNew)) {
  try {
    if (const std::error_code error = file_.LockExclusive()) ThrowFileError(error, path_);
    file_.ShareWithGroupOf(data_folder);
    WriteAll(file_, EncodePendingResults(results), path_);
    if (const std::error_code error = file_.Flush()) ThrowFileError(error, path_);
  } catch (...) {
    platform::Remove(path_);
    throw;
  }
}

void ResultJournal::Remove() {
  platform::Remove(path_);
  file_.Close();
}

int FinishLeftoverResults(const std::string& data_folder) {
  std::vector<std::string> names = platform::FileNamesIn(data_folder);
  std::erase_if(names, [](std::string_view name) {
    return !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix);
  });
  int finished = 0;
  for (const std::string& name : names) finished += HandleLeftover(data_folder, name) ? 1 : 0;
  return finished;
}

}  // namespace app
