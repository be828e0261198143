// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/report_files.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "logic/file_io.h"
#include "logic/reports.h"

namespace app {
namespace {

// More reports of one candidate, computer and day than anyone takes.
constexpr int kMaxReportCopies = 10000;
// Attempts at a fresh temporary name before giving up.
constexpr int kMaxTemporaryAttempts = 100;
// The piece of a log read at a time while looking for a block.
constexpr std::size_t kLogReadChunk = std::size_t{1} << 20;

const std::error_code kNameTaken = std::make_error_code(std::errc::file_exists);

// Removes the temporary file when the report does not get put in place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { platform::Remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool IsEmptyRegularFile(const std::string& path) {
  platform::FileStatus status;
  return !platform::PathStatus(path, status) && status.regular && status.size == 0;
}

// Takes `path` for this report with an exclusive create: of several workstations claiming one
// name, exactly one gets it.
bool ClaimName(const std::string& path) {
  std::error_code error;
  const platform::File claim = platform::File::Open(path, platform::OpenMode::kCreateNew, error);
  if (error == kNameTaken) return false;
  if (error) ThrowFileError(error, path);
  return true;
}

void MoveOver(const std::string& temporary, const std::string& path, bool claimed) {
  const std::error_code error = platform::Rename(temporary, path);
  if (!error) return;
  if (claimed) platform::Remove(path);
  ThrowFileError(error, path);
}

// Gives the complete temporary file the name `path` unless that name is taken.
bool TryPlaceReport(const std::string& temporary, const std::string& path,
                    bool take_over_empty_claims) {
  if (take_over_empty_claims && IsEmptyRegularFile(path)) {
    MoveOver(temporary, path, false);
    return true;
  }
  const std::error_code error = platform::Link(temporary, path);
  if (!error) return true;
  if (error == kNameTaken) return false;
  if (!platform::LinksUnsupported(error)) ThrowFileError(error, path);
  if (!ClaimName(path)) return false;
  MoveOver(temporary, path, true);
  return true;
}

// The complete report in a temporary file of its own. Errors name `report_path`, the file the
// supervisor will look for.
std::string CreateTemporaryReport(const std::string& data_folder, std::string_view content,
                                  const std::string& report_path) {
  for (int attempt = 0; attempt < kMaxTemporaryAttempts; ++attempt) {
    const std::string path = TemporaryName(data_folder, "report");
    std::error_code error;
    platform::File file = platform::File::Open(path, platform::OpenMode::kCreateNew, error);
    if (error == kNameTaken) continue;
    if (error) ThrowFileError(error, report_path);
    try {
      file.ShareWithGroupOf(data_folder);
      WriteAll(file, content, report_path);
      SyncAndClose(file, report_path);
    } catch (...) {
      platform::Remove(path);
      throw;
    }
    return path;
  }
  ThrowFileError(kNameTaken, report_path);
}

// The whole file at `path` when it is a regular file of exactly `size` bytes.
std::optional<std::string> ReadFileOfSize(const std::string& path, std::size_t size) {
  std::error_code error;
  platform::FileStatus status;
  const platform::File file =
      platform::File::Open(path, platform::OpenMode::kReadNoLink, error, &status);
  if (error || status.size != size) return std::nullopt;
  return ReadWhole(file, size);
}

}  // namespace

void AppendLogBlock(const std::string& log_path, std::string_view block) {
  platform::File log = OpenFile(log_path, platform::OpenMode::kAppend);
  if (const std::error_code error = log.LockExclusive()) ThrowFileError(error, log_path);
  log.ShareWithGroupOf(FolderOf(log_path));
  platform::FileStatus before;
  if (const std::error_code error = log.Status(before)) ThrowFileError(error, log_path);
  try {
    WriteAll(log, block, log_path);
    if (const std::error_code error = log.Flush()) ThrowFileError(error, log_path);
  } catch (...) {
    // A block cut short (a full disk) would run into the next one: take it back out.
    if (!log.Truncate(before.size)) log.Flush();
    throw;
  }
  // Closing the file releases the lock, after the block is on disk.
  if (const std::error_code error = log.Close()) ThrowFileError(error, log_path);
}

bool LogHoldsBlock(const std::string& log_path, std::string_view block) {
  std::error_code error;
  platform::File log = platform::File::Open(log_path, platform::OpenMode::kRead, error);
  if (error || block.empty()) return false;
  // The log is read a piece at a time; the tail of each piece stays for a block across two.
  std::vector<char> window;
  std::vector<char> piece(kLogReadChunk);
  for (;;) {
    const platform::ReadResult got = log.Read(piece.data(), piece.size());
    if (got.error || got.bytes == 0) return false;
    window.insert(window.end(), piece.begin(),
                  piece.begin() + static_cast<std::ptrdiff_t>(got.bytes));
    if (std::search(window.begin(), window.end(), block.begin(), block.end()) != window.end()) {
      return true;
    }
    const std::size_t keep = std::min(window.size(), block.size() - 1);
    window.erase(window.begin(), window.end() - static_cast<std::ptrdiff_t>(keep));
  }
}

std::string WriteNewReport(const std::string& data_folder, const std::string& stem,
                           std::string_view content, bool take_over_empty_claims) {
  const TemporaryFile temporary(
      CreateTemporaryReport(data_folder, content, ReportPath(data_folder, stem, 1)));
  for (int copy = 1; copy <= kMaxReportCopies; ++copy) {
    const std::string path = ReportPath(data_folder, stem, copy);
    if (TryPlaceReport(temporary.path(), path, take_over_empty_claims)) {
      SyncFolderOf(path);
      return path;
    }
  }
  ThrowFileError(kNameTaken, ReportPath(data_folder, stem, kMaxReportCopies));
}

std::string FindPlacedReport(const std::string& data_folder, const std::string& stem,
                             std::string_view content) {
  for (int copy = 1; copy <= kMaxReportCopies; ++copy) {
    const std::string path = ReportPath(data_folder, stem, copy);
    platform::FileStatus status;
    if (platform::PathStatus(path, status)) return "";
    if (ReadFileOfSize(path, content.size()) == content) return path;
  }
  return "";
}

}  // namespace app
