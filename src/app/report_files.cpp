#include "app/report_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "app/reports.h"
#include "toolkit/errors.h"

namespace app {
namespace {

// New files get the usual permissions, narrowed by the process's umask.
constexpr mode_t kNewFileMode = 0666;
// More reports of one candidate, computer and day than anyone takes.
constexpr int kMaxReportCopies = 10000;
// Attempts at a fresh temporary name before giving up.
constexpr int kMaxTemporaryAttempts = 100;

std::string ErrorText(int error) {
  switch (error) {
    case ENOENT:  // every file here is created: its folder is missing
      return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return toolkit::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return "Disk full";
    case ENAMETOOLONG:
      return "File name too long";
    default:
      return "I/O error " + std::to_string(error);
  }
}

[[noreturn]] void ThrowInOut(int error, const std::string& path) {
  throw toolkit::EInOutError(ErrorText(error) + ": " + path);
}

// An open file descriptor, closed when it goes.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, reporting the result (a deferred write error can surface here).
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

void WriteAll(const FileHandle& file, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowInOut(errno, path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void SyncAndClose(FileHandle& file, const std::string& path) {
  if (::fsync(file.get()) != 0) ThrowInOut(errno, path);
  if (file.Close() != 0) ThrowInOut(errno, path);
}

void LockExclusive(const FileHandle& file, const std::string& path) {
  while (::flock(file.get(), LOCK_EX) != 0) {
    if (errno != EINTR) ThrowInOut(errno, path);
  }
}

// A temporary file beside the reports, unique within this machine and this data folder.
std::string TemporaryName(const std::string& data_folder, int attempt) {
  static std::atomic<unsigned> counter{0};
  return data_folder + "~zorvikan-report-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + "-" + std::to_string(attempt) + ".tmp";
}

// Removes the temporary file when the report does not get linked in.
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

bool PathExists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

// Gives the complete temporary file the name `path` unless that name is taken. Links keep the
// check and the naming one step; on a file system without hard links the check comes first.
bool TryPlaceReport(const std::string& temporary, const std::string& path) {
  if (::link(temporary.c_str(), path.c_str()) == 0) return true;
  const int error = errno;
  if (error == EEXIST) return false;
  if (!LinksUnsupported(error)) ThrowInOut(error, path);
  if (PathExists(path)) return false;
  if (::rename(temporary.c_str(), path.c_str()) != 0) ThrowInOut(errno, path);
  return true;
}

// Makes the new name durable; a folder that cannot be synced loses nothing already written.
void SyncFolderOf(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.get() >= 0) ::fsync(handle.get());
}

std::string CreateTemporaryReport(const std::string& data_folder, std::string_view content) {
  for (int attempt = 0; attempt < kMaxTemporaryAttempts; ++attempt) {
    const std::string path = TemporaryName(data_folder, attempt);
    FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
    if (file.get() < 0) {
      if (errno == EEXIST) continue;
      ThrowInOut(errno, path);
    }
    try {
      WriteAll(file, content, path);
      SyncAndClose(file, path);
    } catch (...) {
      ::unlink(path.c_str());
      throw;
    }
    return path;
  }
  ThrowInOut(EEXIST, TemporaryName(data_folder, kMaxTemporaryAttempts));
}

}  // namespace

void AppendLogBlock(const std::string& log_path, std::string_view block) {
  FileHandle log(::open(log_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kNewFileMode));
  if (log.get() < 0) ThrowInOut(errno, log_path);
  LockExclusive(log, log_path);
  struct stat before;
  if (::fstat(log.get(), &before) != 0) ThrowInOut(errno, log_path);
  try {
    WriteAll(log, block, log_path);
    if (::fsync(log.get()) != 0) ThrowInOut(errno, log_path);
  } catch (...) {
    // A block cut short (a full disk) would run into the next one: take it back out.
    if (::ftruncate(log.get(), before.st_size) == 0) ::fsync(log.get());
    throw;
  }
  // Closing the descriptor releases the lock, after the block is on disk.
  if (log.Close() != 0) ThrowInOut(errno, log_path);
}

std::string WriteNewReport(const std::string& data_folder, const std::string& stem,
                           std::string_view content) {
  const TemporaryFile temporary(CreateTemporaryReport(data_folder, content));
  for (int copy = 1; copy <= kMaxReportCopies; ++copy) {
    const std::string path = ReportPath(data_folder, stem, copy);
    if (TryPlaceReport(temporary.path(), path)) {
      SyncFolderOf(path);
      return path;
    }
  }
  ThrowInOut(EEXIST, ReportPath(data_folder, stem, kMaxReportCopies));
}

}  // namespace app
