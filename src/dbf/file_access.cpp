// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/file_access.h"

#include <thread>

#include "dbf/errors.h"
#include "platform/process.h"

namespace dbf {

namespace {

// Whole seconds are spelled out and anything else stays in milliseconds: 10000 gives "10 seconds",
// 1000 gives "1 second", 1500 gives "1500 ms".
std::string DurationText(std::chrono::milliseconds duration) {
  const auto count = duration.count();
  if (count % 1000 == 0) {
    return std::to_string(count / 1000) + (count == 1000 ? " second" : " seconds");
  }
  return std::to_string(count) + " ms";
}

}  // namespace

std::string TFileAccess::ProgramFolder() {
  return platform::ProgramFolder();
}

platform::ReadResult TFileAccess::ReadAt(const platform::File& file, std::uint64_t offset,
                                         void* destination, std::size_t count) {
  return file.ReadAt(offset, destination, count);
}

std::chrono::milliseconds TFileAccess::LockRetryLimit() {
  return std::chrono::seconds(10);
}

// The local static is built on the first call, so the object exists even for a caller that runs
// during static initialisation.
TFileAccess& SystemFileAccess() {
  static TFileAccess system;
  return system;
}

// Only regular files are tables or memo files.
void TFileHandle::Open(const std::string& path, TAccessMode access, TFileAccess& files) {
  // Closing first means that a failed open leaves the handle closed, not still on the earlier
  // file. The path and the file access change only once the new file is open.
  Close();
  std::error_code error;
  platform::File file = platform::File::Open(
      path,
      access == TAccessMode::kReadOnly ? platform::OpenMode::kRead : platform::OpenMode::kReadWrite,
      error);
  if (error) throw EFOpenError("Unable to open file \"" + path + "\"");
  file_ = std::move(file);
  path_ = path;
  files_ = &files;
}

void TFileHandle::Close() {
  file_.Close();
}

std::size_t TFileHandle::ReadAt(std::uint64_t offset, void* destination, std::size_t count) const {
  if (!file_.IsOpen()) return 0;
  std::chrono::steady_clock::time_point locked_since{};
  bool locked = false;
  for (;;) {
    // One call: a short read of a regular file means its end (or a failure that the format's
    // readers treat the same way).
    const platform::ReadResult got = files_->ReadAt(file_, offset, destination, count);
    if (!got.error) return got.bytes;
    // Any other error gives 0 bytes at once, even if part of the range was read; only a lock is
    // worth waiting for.
    if (!platform::IsLockViolation(got.error)) return 0;
    const auto now = std::chrono::steady_clock::now();
    // The wait is timed from the first refused read, so a read that meets no lock never consults
    // the clock. The limit is checked from the second refusal on, so even a limit of zero allows
    // one retry. The steady clock keeps changes of the system time from stretching or cutting the
    // wait.
    if (!locked) {
      locked = true;
      locked_since = now;
    } else if (const auto limit = files_->LockRetryLimit(); now - locked_since >= limit) {
      throw ELockTimeoutError("Could not read \"" + path_ +
                              "\": another program kept it locked for " + DurationText(limit));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool TFileHandle::WriteAt(std::uint64_t offset, const void* source, std::size_t count) {
  if (!file_.IsOpen()) return false;
  // The view carries an explicit length, so zero bytes in binary data do not end the write early.
  return !file_.WriteAt(offset, std::string_view(static_cast<const char*>(source), count));
}

std::uint64_t TFileHandle::Size() const {
  platform::FileStatus status;
  if (!file_.IsOpen() || file_.Status(status)) return 0;
  return status.size;
}

}  // namespace dbf
