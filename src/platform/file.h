// SPDX-License-Identifier: GPL-3.0-or-later
// Files as the program uses them, over POSIX descriptors or Windows handles.
//
// Paths are UTF-8 in the program; the Windows implementation hands them to the system as
// UTF-16. Failures come back as std::error_code values of the generic category (std::errc), the
// Windows implementation translating the system's codes, so that callers compare them alike
// on both systems.
//
// Every file is opened shared: other processes (a teacher editing the bank, other workstations
// appending to the results log) may read, write, rename and delete it meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

enum class OpenMode {
  kRead,            // reading; a symbolic link is followed
  kReadNoLink,      // reading; a symbolic link (a reparse point) is refused
  kReadWrite,       // reading and writing an existing file
  kCreateNew,       // writing a new file; fails with errc::file_exists when the name is taken
  kAppend,          // writing at the end, the file created when it is missing
  kAppendExisting,  // writing at the end of an existing file
};

// What a regular file, a folder or anything else is, with its size and last change.
struct FileStatus {
  bool regular = false;
  bool folder = false;
  std::uint64_t size = 0;
  std::int64_t modified_seconds = 0;  // since 1970-01-01 UTC
};

struct ReadResult {
  std::size_t bytes = 0;  // read; fewer than asked at the end of the file
  std::error_code error;
};

// An open file, closed when it goes.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opening never waits: not for a writer of a FIFO, not for a lock. Only a regular file is
  // opened for reading; anything else gives errc::invalid_argument (a FIFO, a device) or
  // errc::is_a_directory. `status`, when given, receives the opened file's status as Status
  // would, without asking the system again.
  static File Open(const std::string& path, OpenMode mode, std::error_code& error,
                   FileStatus* status = nullptr);

  bool IsOpen() const;

  // One positioned read of up to `count` bytes at `offset`. A region locked by another process
  // gives an error for which IsLockViolation holds.
  ReadResult ReadAt(std::uint64_t offset, void* destination, std::size_t count) const;
  // The next bytes from the file's own position.
  ReadResult Read(void* destination, std::size_t count);
  // All of `bytes`, at the end for the append modes, else at the file's own position.
  std::error_code WriteAll(std::string_view bytes);
  // All of `bytes` at `offset`.
  std::error_code WriteAt(std::uint64_t offset, std::string_view bytes);
  std::error_code Truncate(std::uint64_t size);
  // The bytes written reach the disk (fsync, FlushFileBuffers).
  std::error_code Flush();
  std::error_code Status(FileStatus& status) const;

  // The lock that keeps writers of the results log, and of one pending results file, one at a
  // time. It is held until Close and covers no byte that is read or written: readers never
  // wait for it (flock on POSIX, LockFileEx of a byte far past any data on Windows).
  std::error_code LockExclusive();
  // The same lock without waiting; false when another holds it.
  bool TryLockExclusive();

  // In a group-writable folder every candidate account of a group appends to the same log and
  // writes reports beside it: a file this process owns gets the group's read and write
  // permission there (POSIX; on Windows the folder's access list is inherited and this does
  // nothing).
  void ShareWithGroupOf(const std::string& folder);

  // Closes now and reports a deferred write error.
  std::error_code Close();

 private:
  explicit File(std::intptr_t handle, bool append) : handle_(handle), append_(append) {}
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;  // the descriptor, or the HANDLE's value
  bool append_ = false;
};

// Whether a read failed only because another process holds a lock on the region.
bool IsLockViolation(const std::error_code& error);

// The status of what `path` names; a symbolic link itself, not what it points to.
std::error_code PathStatus(const std::string& path, FileStatus& status);

// True when `path` names something that exists and is not a folder (links followed).
bool IsExistingFile(const std::string& path);

// Gives `from` the name `to`, replacing a file of that name.
std::error_code Rename(const std::string& from, const std::string& to);

// A second name `to` for the file `from`; errc::file_exists when `to` is taken, and
// errc::operation_not_supported (or another code for which LinksUnsupported holds) where the
// file system has no hard links.
std::error_code Link(const std::string& from, const std::string& to);
bool LinksUnsupported(const std::error_code& error);

std::error_code Remove(const std::string& path);

// Makes the new names in a folder durable (POSIX fsync of the folder; nothing on Windows,
// whose file systems keep names with the data).
void SyncFolder(const std::string& folder);

// The names in a folder ("." and ".." left out), in the order the system lists them; empty when
// it cannot be read, with the reason in `*error` when given (cleared when it can).
std::vector<std::string> FileNamesIn(const std::string& folder, std::error_code* error = nullptr);

}  // namespace platform
