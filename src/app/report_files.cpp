#include "app/report_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/file_io.h"
#include "app/reports.h"

namespace app {
namespace {

// More reports of one candidate, computer and day than anyone takes.
constexpr int kMaxReportCopies = 10000;
// Attempts at a fresh temporary name before giving up.
constexpr int kMaxTemporaryAttempts = 100;
// The piece of a log read at a time while looking for a block.
constexpr std::size_t kLogReadChunk = std::size_t{1} << 20;

void LockExclusive(const FileHandle& file, const std::string& path) {
  while (::flock(file.get(), LOCK_EX) != 0) {
    if (errno != EINTR) ThrowFileError(errno, path);
  }
}

// Removes the temporary file when the report does not get put in place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { ::unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool LinksUnsupported(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EXDEV ||
         error == EMLINK || error == ENOSYS;
}

bool IsEmptyRegularFile(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
}

// Takes `path` for this report with an exclusive create: of several workstations claiming one
// name, exactly one gets it.
bool ClaimName(const std::string& path) {
  FileHandle claim(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
  if (!claim.valid()) {
    if (errno == EEXIST) return false;
    ThrowFileError(errno, path);
  }
  return true;
}

void MoveOver(const std::string& temporary, const std::string& path, bool claimed) {
  if (::rename(temporary.c_str(), path.c_str()) == 0) return;
  const int error = errno;
  if (claimed) ::unlink(path.c_str());
  ThrowFileError(error, path);
}

// Gives the complete temporary file the name `path` unless that name is taken.
bool TryPlaceReport(const std::string& temporary, const std::string& path,
                    bool take_over_empty_claims) {
  if (take_over_empty_claims && IsEmptyRegularFile(path)) {
    MoveOver(temporary, path, false);
    return true;
  }
  if (::link(temporary.c_str(), path.c_str()) == 0) return true;
  const int error = errno;
  if (error == EEXIST) return false;
  if (!LinksUnsupported(error)) ThrowFileError(error, path);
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
    FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
    if (!file.valid()) {
      if (errno == EEXIST) continue;
      ThrowFileError(errno, report_path);
    }
    try {
      ShareWithFolderGroup(file, data_folder);
      WriteAll(file, content, report_path);
      SyncAndClose(file, report_path);
    } catch (...) {
      ::unlink(path.c_str());
      throw;
    }
    return path;
  }
  ThrowFileError(EEXIST, report_path);
}

// The whole file at `path` when it is a regular file of exactly `size` bytes.
std::optional<std::string> ReadFileOfSize(const std::string& path, std::size_t size) {
  const FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status;
  if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::size_t>(status.st_size) != size) {
    return std::nullopt;
  }
  std::string bytes(size, '\0');
  std::size_t have = 0;
  while (have < size) {
    const ssize_t got = ::read(file.get(), bytes.data() + have, size - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    have += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace

void AppendLogBlock(const std::string& log_path, std::string_view block) {
  FileHandle log(::open(log_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kNewFileMode));
  if (!log.valid()) ThrowFileError(errno, log_path);
  LockExclusive(log, log_path);
  ShareWithFolderGroup(log, std::filesystem::path(log_path).parent_path().string());
  struct stat before;
  if (::fstat(log.get(), &before) != 0) ThrowFileError(errno, log_path);
  try {
    WriteAll(log, block, log_path);
    if (::fsync(log.get()) != 0) ThrowFileError(errno, log_path);
  } catch (...) {
    // A block cut short (a full disk) would run into the next one: take it back out.
    if (::ftruncate(log.get(), before.st_size) == 0) ::fsync(log.get());
    throw;
  }
  // Closing the descriptor releases the lock, after the block is on disk.
  if (log.Close() != 0) ThrowFileError(errno, log_path);
}

bool LogHoldsBlock(const std::string& log_path, std::string_view block) {
  const FileHandle log(::open(log_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!log.valid() || block.empty()) return false;
  // The log is read a piece at a time; the tail of each piece stays for a block across two.
  std::vector<char> window;
  std::vector<char> piece(kLogReadChunk);
  for (;;) {
    const ssize_t got = ::read(log.get(), piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    window.insert(window.end(), piece.begin(), piece.begin() + got);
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
  ThrowFileError(EEXIST, ReportPath(data_folder, stem, kMaxReportCopies));
}

std::string FindPlacedReport(const std::string& data_folder, const std::string& stem,
                             std::string_view content) {
  for (int copy = 1; copy <= kMaxReportCopies; ++copy) {
    const std::string path = ReportPath(data_folder, stem, copy);
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return "";
    if (ReadFileOfSize(path, content.size()) == content) return path;
  }
  return "";
}

}  // namespace app
