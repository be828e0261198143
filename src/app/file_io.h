// The plain file operations under the result files: descriptors that close themselves, whole
// writes, the names of the program's temporary files in a data folder, and the permissions of
// new files. Failures raise toolkit::EInOutError "<cause>: <path>".
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace app {

// New files get the usual permissions, narrowed by the process's umask.
inline constexpr mode_t kNewFileMode = 0666;

// "Access denied", "Disk full", "Path not found" ... for an errno value.
std::string FileErrorText(int error);
[[noreturn]] void ThrowFileError(int error, const std::string& path);

// An open file descriptor, closed when it goes.
class FileHandle {
 public:
  explicit FileHandle(int fd = -1) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports the result (a deferred write error can surface here).
  int Close();

 private:
  int fd_;
};

void WriteAll(const FileHandle& file, std::string_view bytes, const std::string& path);
void SyncAndClose(FileHandle& file, const std::string& path);

// Makes a new name in the folder of `path` durable; a folder that cannot be synced loses
// nothing already written.
void SyncFolderOf(const std::string& path);

// In a group-writable data folder every candidate account of the group appends to the same log
// and writes reports beside it: a file this process owns gets the group's read and write
// permission there, whatever the umask took away.
void ShareWithFolderGroup(const FileHandle& file, const std::string& folder);

// The folder part of a data folder as the system opens it: "." for the empty DataFolder.
std::string OpenableFolder(const std::string& data_folder);

// Temporary files of the program in a data folder are named
//   "~zorvikan-" kind "-" process id "-" serial "-" host ".tmp"
// so that a later start on any workstation can tell them apart and tell whose they are.
inline constexpr std::string_view kTemporaryPrefix = "~zorvikan-";
inline constexpr std::string_view kTemporarySuffix = ".tmp";

// A fresh name for a temporary file of `kind` ("results", "report", "probe") in the folder.
std::string TemporaryName(const std::string& data_folder, std::string_view kind);

struct TemporaryOwner {
  std::string kind;
  long process_id = 0;
  std::string host;
};
// The owner a temporary file name tells, or nothing for a name of another form.
std::optional<TemporaryOwner> ParseTemporaryName(std::string_view file_name);

// This computer's name as temporary file names carry it.
std::string ThisHost();

}  // namespace app
