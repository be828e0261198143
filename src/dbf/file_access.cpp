#include "dbf/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <thread>

#include "dbf/errors.h"

namespace dbf {

namespace {

PositionedRead& ReadOverride() {
  static PositionedRead read;
  return read;
}

std::chrono::milliseconds& LockRetryLimit() {
  static std::chrono::milliseconds limit{10000};
  return limit;
}

ssize_t PositionedReadOnce(int fd, void* buffer, std::size_t count, off_t offset) {
  const PositionedRead& read = ReadOverride();
  return read ? read(fd, buffer, count, offset) : ::pread(fd, buffer, count, offset);
}

// Mandatory byte-range locks make a read fail with one of these while another process holds
// the region.
bool IsLockViolation(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EACCES;
}

constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

std::string DurationText(std::chrono::milliseconds duration) {
  const auto count = duration.count();
  if (count % 1000 == 0) {
    return std::to_string(count / 1000) + (count == 1000 ? " second" : " seconds");
  }
  return std::to_string(count) + " ms";
}

}  // namespace

bool IsExistingFile(const std::string& path) {
  struct stat status {};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

void SetPositionedReadForTesting(PositionedRead read) {
  ReadOverride() = std::move(read);
}

void SetLockRetryLimitForTesting(std::chrono::milliseconds limit) {
  LockRetryLimit() = limit;
}

TFileHandle::~TFileHandle() {
  Close();
}

TFileHandle::TFileHandle(TFileHandle&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

// Non-blocking, so that a read of a region that another process holds under a mandatory lock
// reports the lock instead of waiting without end, and so that opening a pipe cannot hang.
// Only regular files are tables or memo files.
void TFileHandle::Open(const std::string& path, TFileAccess access) {
  Close();
  const int flags = (access == TFileAccess::kReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
  int fd;
  do {
    fd = ::open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  struct stat status {};
  if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) throw EFOpenError("Unable to open file \"" + path + "\"");
  fd_ = fd;
  path_ = path;
}

void TFileHandle::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::size_t TFileHandle::ReadAt(std::uint64_t offset, void* destination, std::size_t count) const {
  if (fd_ < 0 || offset > kMaxOffset) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxOffset - offset));
  std::chrono::steady_clock::time_point locked_since{};
  bool locked = false;
  for (;;) {
    // One call: a short read of a regular file means its end (or a failure that the format's
    // readers treat the same way).
    const ssize_t got = PositionedReadOnce(fd_, destination, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    const int error = errno;
    if (error == EINTR) continue;
    if (!IsLockViolation(error)) return 0;
    const auto now = std::chrono::steady_clock::now();
    if (!locked) {
      locked = true;
      locked_since = now;
    } else if (now - locked_since >= LockRetryLimit()) {
      throw ELockTimeoutError("Could not read \"" + path_ +
                              "\": another program kept it locked for " +
                              DurationText(LockRetryLimit()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool TFileHandle::WriteAt(std::uint64_t offset, const void* source, std::size_t count) {
  if (fd_ < 0 || offset > kMaxOffset) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(source);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put =
        ::pwrite(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

std::uint64_t TFileHandle::Size() const {
  struct stat status {};
  if (fd_ < 0 || ::fstat(fd_, &status) != 0 || status.st_size < 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace dbf
