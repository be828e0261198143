// SPDX-License-Identifier: GPL-3.0-or-later
// The operating system's file access as the engine needs it: open read-only or read-write
// (always shared: other processes may read and write meanwhile), positioned reads that wait out
// another process's byte-range lock, file size; and the folder of the program file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"

namespace dbf {

enum class TAccessMode { kReadOnly, kReadWrite };

// What a table (TDbf) asks of the system, given to it and through it to each of its files.
// Tests give their own to count reads, to simulate a lock held by another process or to place
// the program's folder. The system's is SystemFileAccess().
class TFileAccess {
 public:
  virtual ~TFileAccess() = default;
  // The folder of the program file (a separator is appended when it lacks one): relative table
  // folders are resolved against it.
  virtual std::string ProgramFolder();
  // The positioned read under every file read of the engine (platform::File::ReadAt). An error
  // for which platform::IsLockViolation holds stands for another process's lock.
  virtual platform::ReadResult ReadAt(const platform::File& file, std::uint64_t offset,
                                      void* destination, std::size_t count);
  // How long a read keeps retrying, every millisecond, while it meets a lock: 10 seconds.
  virtual std::chrono::milliseconds LockRetryLimit();
};

// The system's file access, for the whole process.
TFileAccess& SystemFileAccess();

// An open file, closed on destruction.
class TFileHandle {
 public:
  // Throws EFOpenError "Unable to open file "<path>"" when the system refuses. Reads go through
  // files, which must outlive the handle.
  void Open(const std::string& path, TAccessMode access, TFileAccess& files);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Path() const { return path_; }

  // Reads up to count bytes at offset; fewer at the end of the file or on a read error. A read
  // that meets another process's lock is retried every millisecond; when the lock outlasts the
  // retry limit, throws ELockTimeoutError naming the file.
  std::size_t ReadAt(std::uint64_t offset, void* destination, std::size_t count) const;
  // Returns false when not every byte could be written.
  bool WriteAt(std::uint64_t offset, const void* source, std::size_t count);
  // The current size of the file (asks the system every time); 0 when it cannot tell.
  std::uint64_t Size() const;

 private:
  platform::File file_;
  std::string path_;
  TFileAccess* files_ = nullptr;
};

}  // namespace dbf
