// The operating system's file access as the engine needs it: open read-only or read-write
// (always shared: other processes may read and write meanwhile), positioned reads that wait out
// another process's byte-range lock, file size.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/file.h"

namespace dbf {

enum class TFileAccess { kReadOnly, kReadWrite };

// The positioned read under every file read of the engine (platform::File::ReadAt). Tests
// replace it to count reads or to simulate a lock held by another process (an error for which
// platform::IsLockViolation holds). An empty function restores the system's read.
using PositionedRead = std::function<platform::ReadResult(const platform::File& file, void* buffer,
                                                          std::size_t count, std::uint64_t offset)>;
void SetPositionedReadForTesting(PositionedRead read);
// How long a read keeps retrying, every millisecond, while it meets a lock (default 10 s).
void SetLockRetryLimitForTesting(std::chrono::milliseconds limit);

// An open file, closed on destruction.
class TFileHandle {
 public:
  // Throws EFOpenError "Unable to open file "<path>"" when the system refuses.
  void Open(const std::string& path, TFileAccess access);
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
};

}  // namespace dbf
