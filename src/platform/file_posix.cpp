// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/file.h"

namespace platform {
namespace {

// New files get the usual permissions, narrowed by the process's umask.
constexpr mode_t kNewFileMode = 0666;
// The largest offset the system calls can take; a larger one would turn negative in the cast to
// off_t.
constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

// Call it right after the failing call, before anything else can overwrite errno.
std::error_code LastError() {
  return {errno, std::generic_category()};
}

int Descriptor(std::intptr_t handle) {
  return static_cast<int>(handle);
}

// Non-blocking, so that opening a FIFO cannot hang and a read of a region under another
// process's mandatory lock reports the lock instead of waiting.
int OpenFlags(OpenMode mode) {
  // O_CLOEXEC keeps the descriptor out of programs this process starts, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  constexpr int kAlways = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  switch (mode) {
    case OpenMode::kRead:
      return O_RDONLY | kAlways;
    case OpenMode::kReadNoLink:
      // O_NOFOLLOW refuses a link only in the last part of the path; links among the folders
      // before it are still followed.
      return O_RDONLY | O_NOFOLLOW | kAlways;
    case OpenMode::kReadWrite:
      return O_RDWR | kAlways;
    case OpenMode::kCreateNew:
      // O_EXCL makes the check for the name and its creation one step, so of two processes
      // creating the same name only one succeeds.
      return O_WRONLY | O_CREAT | O_EXCL | kAlways;
    case OpenMode::kAppend:
      return O_WRONLY | O_APPEND | O_CREAT | kAlways;
    case OpenMode::kAppendExisting:
      return O_WRONLY | O_APPEND | kAlways;
  }
  return O_RDONLY | kAlways;
}

bool IsReading(OpenMode mode) {
  return mode == OpenMode::kRead || mode == OpenMode::kReadNoLink || mode == OpenMode::kReadWrite;
}

FileStatus StatusOf(const struct stat& status) {
  return {S_ISREG(status.st_mode), S_ISDIR(status.st_mode),
          status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0,
          static_cast<std::int64_t>(status.st_mtime)};
}

}  // namespace

File::~File() {
  if (handle_ != kNoHandle) ::close(Descriptor(handle_));
}

File::File(File&& other) noexcept : handle_(other.handle_), append_(other.append_) {
  // The source gives up the descriptor, or both destructors would close it.
  other.handle_ = kNoHandle;
}

File& File::operator=(File&& other) noexcept {
  // Without this test, a self-assignment would close the descriptor and then keep its number.
  if (this != &other) {
    if (handle_ != kNoHandle) ::close(Descriptor(handle_));
    handle_ = other.handle_;
    append_ = other.append_;
    other.handle_ = kNoHandle;
  }
  return *this;
}

// Opens first and checks afterwards with fstat on the descriptor, so the checks apply to the very
// file that was opened, even if the path is renamed meanwhile.
File File::Open(const std::string& path, OpenMode mode, std::error_code& error,
                FileStatus* status) {
  error.clear();
  int fd;
  do {
    fd = ::open(path.c_str(), OpenFlags(mode), kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = LastError();
    return File();
  }
  // The File owns the descriptor from here on, so the error return below closes it without further
  // code.
  File file(fd, mode == OpenMode::kAppend || mode == OpenMode::kAppendExisting);
  struct stat system_status {};
  if (::fstat(fd, &system_status) != 0) {
    error = LastError();
  } else if (S_ISDIR(system_status.st_mode)) {
    // A read-only open of a folder succeeds, so the folder has to be turned away here.
    error = std::make_error_code(std::errc::is_a_directory);
  } else if (IsReading(mode) && !S_ISREG(system_status.st_mode)) {
    error = std::make_error_code(std::errc::invalid_argument);
  } else if (!IsReading(mode) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    // Writes wait as usual; reads stay non-blocking, which a regular file notices only under
    // a mandatory lock.
    error = LastError();
  }
  if (error) return File();
  // Written only on success; after an error the caller's status keeps its old contents.
  if (status) *status = StatusOf(system_status);
  return file;
}

bool File::IsOpen() const {
  return handle_ != kNoHandle;
}

// pread leaves the file's own position alone, so these reads do not disturb Read.
ReadResult File::ReadAt(std::uint64_t offset, void* destination, std::size_t count) const {
  // No file reaches past this offset, so it reads as the end of the file: 0 bytes and no error.
  if (offset > kMaxOffset) return {};
  // Keeps the end of the read within off_t: at kMaxOffset - 10, a request for 100 bytes becomes
  // one for 10.
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxOffset - offset));
  for (;;) {
    const ssize_t got =
        ::pread(Descriptor(handle_), destination, count, static_cast<off_t>(offset));
    if (got >= 0) return {static_cast<std::size_t>(got), {}};
    if (errno != EINTR) return {0, LastError()};
  }
}

ReadResult File::Read(void* destination, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(Descriptor(handle_), destination, count);
    if (got >= 0) return {static_cast<std::size_t>(got), {}};
    // A signal that arrives before any byte is read gives EINTR; the read is simply repeated.
    if (errno != EINTR) return {0, LastError()};
  }
}

// One write may take only part of the bytes: if 60 of 100 go out, the next round sends the other
// 40. After an error, the part already written stays in the file.
std::error_code File::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(Descriptor(handle_), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Not for a file opened in an append mode: Linux then makes pwrite add at the end, whatever the
// offset.
std::error_code File::WriteAt(std::uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    // Tested on each round, since the offset grows with every partial write. With no bytes to
    // write, the loop is skipped and any offset succeeds.
    if (offset > kMaxOffset) return std::make_error_code(std::errc::file_too_large);
    const ssize_t written =
        ::pwrite(Descriptor(handle_), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += static_cast<std::uint64_t>(written);
  }
  return {};
}

std::error_code File::Truncate(std::uint64_t size) {
  if (size > kMaxOffset) return std::make_error_code(std::errc::file_too_large);
  if (::ftruncate(Descriptor(handle_), static_cast<off_t>(size)) != 0) return LastError();
  return {};
}

std::error_code File::Flush() {
  if (::fsync(Descriptor(handle_)) != 0) return LastError();
  return {};
}

std::error_code File::Status(FileStatus& status) const {
  struct stat system_status {};
  if (::fstat(Descriptor(handle_), &system_status) != 0) return LastError();
  status = StatusOf(system_status);
  return {};
}

std::error_code File::LockExclusive() {
  // A signal can interrupt the wait for the lock, and the wait then starts again.
  while (::flock(Descriptor(handle_), LOCK_EX) != 0) {
    if (errno != EINTR) return LastError();
  }
  return {};
}

bool File::TryLockExclusive() {
  // Any failure gives false, not only a lock held elsewhere, so the reason is not available to the
  // caller.
  return ::flock(Descriptor(handle_), LOCK_EX | LOCK_NB) == 0;
}

void File::ShareWithGroupOf(const std::string& folder) {
  constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
  struct stat folder_status;
  struct stat file_status;
  // An empty folder name stands for the current directory, as in SyncFolder and FileNamesIn.
  if (::stat(folder.empty() ? "." : folder.c_str(), &folder_status) != 0) return;
  // The folder's group write bit is the sign that the group shares it; without it the file keeps
  // its permissions.
  if ((folder_status.st_mode & S_IWGRP) == 0) return;
  const int fd = Descriptor(handle_);
  if (::fstat(fd, &file_status) != 0 || !S_ISREG(file_status.st_mode)) return;
  if ((file_status.st_mode & kGroupReadWrite) == kGroupReadWrite) return;
  if (file_status.st_uid != ::geteuid()) return;  // only the owner may; it already did or chose
  // A failure keeps the file as the umask made it: still written, only not shared.
  (void)::fchmod(fd, (file_status.st_mode & 07777) | kGroupReadWrite);
}

std::error_code File::Close() {
  if (handle_ == kNoHandle) return {};
  const int result = ::close(Descriptor(handle_));
  // Cleared even when close fails: the number may already belong to another file, so neither the
  // destructor nor a second Close may close it again.
  handle_ = kNoHandle;
  if (result != 0) return LastError();
  return {};
}

// Mandatory byte-range locks make a read fail with one of these while another process holds
// the region.
bool IsLockViolation(const std::error_code& error) {
  // Systems differ in the code they give, EAGAIN or EACCES, so both count. A permission error from
  // another cause therefore matches too.
  return error == std::errc::resource_unavailable_try_again ||
         error == std::errc::operation_would_block || error == std::errc::permission_denied;
}

std::error_code PathStatus(const std::string& path, FileStatus& status) {
  struct stat system_status {};
  // lstat describes a link itself, so for a symbolic link both regular and folder come out false.
  if (::lstat(path.c_str(), &system_status) != 0) return LastError();
  status = StatusOf(system_status);
  return {};
}

bool IsExistingFile(const std::string& path) {
  struct stat status {};
  // A FIFO or a device counts as a file here, while a link whose target is gone does not.
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

std::error_code Rename(const std::string& from, const std::string& to) {
  // The replacement is one step: others see the old file or the new one under the name, never
  // neither. It works only within one file system.
  if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
  return {};
}

std::error_code Link(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return LastError();
  return {};
}

bool LinksUnsupported(const std::error_code& error) {
  // Linux reports EPERM where the file system has no hard links. A file at its link limit and a
  // name on another file system count as well, since no link can be made there either.
  return error == std::errc::operation_not_permitted || error == std::errc::not_supported ||
         error == std::errc::operation_not_supported || error == std::errc::cross_device_link ||
         error == std::errc::too_many_links || error == std::errc::function_not_supported;
}

std::error_code Remove(const std::string& path) {
  // Only the name goes at once; processes that have the file open keep its data until they close
  // it.
  if (::unlink(path.c_str()) != 0) return LastError();
  return {};
}

void SyncFolder(const std::string& folder) {
  // O_DIRECTORY makes the open fail for anything but a folder. Failures here and in fsync go
  // unreported, so callers cannot tell whether the names are durable.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::vector<std::string> FileNamesIn(const std::string& folder, std::error_code* error) {
  std::vector<std::string> names;
  std::error_code failure;
  if (DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str())) {
    // readdir() tells its end from a failure by errno alone.
    for (errno = 0; const dirent* entry = ::readdir(listing); errno = 0) {
      // The view points into the entry, which the next readdir may overwrite, so the name is
      // copied into the list.
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    // Read before closedir, which may change errno itself.
    if (errno != 0) failure = LastError();
    ::closedir(listing);
  } else {
    failure = LastError();
  }
  // A listing that broke off halfway is dropped whole, so a partial list is never taken for a
  // complete one.
  if (failure) names.clear();
  if (error) *error = failure;
  return names;
}

}  // namespace platform
