/*
 * Wraps the system's file calls so that failed writes, syncs and closes become an EInOutError with
 * cause and path, and builds and parses temporary file names. For a new file the steps are
 * WriteAll, SyncAndClose, then SyncFolderOf for its name. SyncFolderOf and ShareWithFolderGroup
 * pass over failures silently, since the written content does not depend on them.
 */
#include "app/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>

#include "app/reports.h"
#include "toolkit/errors.h"

namespace app {

std::string FileErrorText(int error) {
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
    case EFBIG:
      return "Disk full";
    case ENAMETOOLONG:
      return "File name too long";
    default:
      return "I/O error " + std::to_string(error);
  }
}

void ThrowFileError(int error, const std::string& path) {
  throw toolkit::EInOutError(FileErrorText(error) + ": " + path);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    // Ownership moves with the number: other is set to -1, or both destructors would close the
    // same descriptor.
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

int FileHandle::Close() {
  const int result = ::close(fd_);
  // Cleared even when close fails, so that the destructor does not close a number the system may
  // have given to another file by then.
  fd_ = -1;
  return result;
}

void WriteAll(const FileHandle& file, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, path);
    }
    // A write may take only part: of 10 bytes with 4 written, the next round sends the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void SyncAndClose(FileHandle& file, const std::string& path) {
  // When this throws, the handle is still open and its destructor closes it.
  if (::fsync(file.get()) != 0) ThrowFileError(errno, path);
  if (file.Close() != 0) ThrowFileError(errno, path);
}

void SyncFolderOf(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent path and lies in the working folder.
  if (folder.empty()) folder = ".";
  const FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.valid()) ::fsync(handle.get());
}

void ShareWithFolderGroup(const FileHandle& file, const std::string& folder) {
  constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
  struct stat folder_status;
  struct stat file_status;
  if (::stat(OpenableFolder(folder).c_str(), &folder_status) != 0) return;
  if ((folder_status.st_mode & S_IWGRP) == 0) return;
  if (::fstat(file.get(), &file_status) != 0 || !S_ISREG(file_status.st_mode)) return;
  if ((file_status.st_mode & kGroupReadWrite) == kGroupReadWrite) return;
  if (file_status.st_uid != ::geteuid()) return;  // only the owner may; it already did or chose
  // A failure keeps the file as the umask made it: still written, only not shared.
  (void)::fchmod(file.get(), (file_status.st_mode & 07777) | kGroupReadWrite);
}

std::string OpenableFolder(const std::string& data_folder) {
  if (data_folder.empty()) return ".";
  return data_folder;
}

std::string ThisHost() {
  // The zeroed array and the size less one keep the name terminated even if it is cut.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "unknown";
  return FileNameSafe(name);
}

std::string TemporaryName(const std::string& data_folder, std::string_view kind) {
  static std::atomic<unsigned> serial{0};
  // The folder is joined without a separator, so it must be empty or end in a slash. The serial
  // tells names within one process apart, the process id and host those of different processes.
  return data_folder + std::string(kTemporaryPrefix) + std::string(kind) + "-" +
         std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" + ThisHost() +
         std::string(kTemporarySuffix);
}

// Reads "~zorvikan-results-412-0-pc-7.tmp" as kind "results", process 412 and host "pc-7". The
// serial is skipped unchecked.
std::optional<TemporaryOwner> ParseTemporaryName(std::string_view file_name) {
  if (!file_name.starts_with(kTemporaryPrefix) || !file_name.ends_with(kTemporarySuffix)) {
    return std::nullopt;
  }
  file_name.remove_prefix(kTemporaryPrefix.size());
  file_name.remove_suffix(kTemporarySuffix.size());
  // kind "-" pid "-" serial "-" host; the host may hold hyphens of its own.
  const std::size_t kind_end = file_name.find('-');
  if (kind_end == std::string_view::npos) return std::nullopt;
  const std::size_t pid_end = file_name.find('-', kind_end + 1);
  if (pid_end == std::string_view::npos) return std::nullopt;
  const std::size_t serial_end = file_name.find('-', pid_end + 1);
  if (serial_end == std::string_view::npos) return std::nullopt;
  TemporaryOwner owner;
  owner.kind = file_name.substr(0, kind_end);
  const std::string_view pid = file_name.substr(kind_end + 1, pid_end - kind_end - 1);
  const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), owner.process_id);
  // The whole piece must be a number: "412x" stops at the x and is refused, as are an empty piece,
  // 0 and a value too large for long.
  if (error != std::errc() || end != pid.data() + pid.size() || owner.process_id <= 0) {
    return std::nullopt;
  }
  owner.host = file_name.substr(serial_end + 1);
  return owner;
}

}  // namespace app
