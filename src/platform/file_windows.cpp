// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <filesystem>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/system_error_windows.h"

namespace platform {
namespace {

// The byte that the exclusive lock covers: far past the end of any file the program writes, so
// that the mandatory byte-range locks of Windows never stand in the way of a read or a write.
constexpr DWORD kLockOffsetHigh = 0x40000000;

// File keeps its handle as a std::intptr_t; this turns it back into the HANDLE that the Windows
// calls take, undoing the cast in Open.
HANDLE Native(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// The "W" functions take UTF-16, so each UTF-8 path passes through here first.
std::wstring Wide(const std::string& path) {
  return NativePath(path).wstring();
}

struct OpenFlags {
  DWORD access;
  DWORD disposition;
  DWORD attributes;
};

OpenFlags FlagsOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead:
      return {GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL};
    case OpenMode::kReadNoLink:
      // Opens a link itself instead of its target. Its attributes then carry the reparse point
      // bit, StatusOf reports it as not regular, and Open refuses it.
      return {GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT};
    case OpenMode::kReadWrite:
      return {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL};
    case OpenMode::kCreateNew:
      return {GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL};
    case OpenMode::kAppend:
      // Creates the file when it is missing, unlike kAppendExisting. Neither mode's flags place
      // writes at the end; WriteAll does that when append_ is set.
      return {GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL};
    case OpenMode::kAppendExisting:
      return {GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL};
  }
  return {GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL};
}

bool IsReading(OpenMode mode) {
  return mode == OpenMode::kRead || mode == OpenMode::kReadNoLink || mode == OpenMode::kReadWrite;
}

std::int64_t UnixSeconds(const FILETIME& time) {
  // FILETIME counts 100 ns steps from 1601-01-01.
  constexpr std::int64_t kStepsPerSecond = 10000000;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const std::int64_t steps =
      (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // The division drops the fraction of a second. For example, 116444736010000000 steps are
  // 11644473601 seconds, which gives 1, one second after the start of 1970.
  return steps / kStepsPerSecond - kSecondsFrom1601To1970;
}

FileStatus StatusOf(DWORD attributes, std::uint64_t size, const FILETIME& written) {
  FileStatus status;
  status.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A link or other reparse point is neither regular nor, unless it has the directory bit, a
  // folder.
  status.regular = !status.folder && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
                   (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
  status.size = size;
  status.modified_seconds = UnixSeconds(written);
  return status;
}

// Splits a 64-bit offset into the two halves Windows wants: 0x100000005 becomes Offset 5 and
// OffsetHigh 1.
OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// The largest piece one ReadFile or WriteFile call takes.
constexpr std::size_t kMaxPiece = 1u << 30;

}  // namespace

File::~File() {
  if (handle_ != kNoHandle) CloseHandle(Native(handle_));
}

File::File(File&& other) noexcept : handle_(other.handle_), append_(other.append_) {
  // Exactly one File may own a handle; without this, both destructors would close it.
  other.handle_ = kNoHandle;
}

File& File::operator=(File&& other) noexcept {
  // A self-move would otherwise close the handle that the object goes on using.
  if (this != &other) {
    if (handle_ != kNoHandle) CloseHandle(Native(handle_));
    handle_ = other.handle_;
    append_ = other.append_;
    other.handle_ = kNoHandle;
  }
  return *this;
}

// Opens the path, then checks through the handle what was really opened, so that a rename in
// between cannot mislead the checks. On failure the result is a closed File, `error` says why, and
// `*status` is left as it was.
File File::Open(const std::string& path, OpenMode mode, std::error_code& error,
                FileStatus* status) {
  error.clear();
  const OpenFlags flags = FlagsOf(mode);
  // Shared for reading, writing and deleting: other programs keep their access, and a file
  // that this program holds open can still be renamed or removed, as on POSIX.
  const HANDLE handle = CreateFileW(
      Wide(path).c_str(), flags.access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, flags.disposition, flags.attributes | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastSystemError();
    return File();
  }
  // From here `file` owns the handle, so a refusal below closes it when `file` goes out of scope.
  File file(reinterpret_cast<std::intptr_t>(handle),
            mode == OpenMode::kAppend || mode == OpenMode::kAppendExisting);
  FileStatus opened;
  // Pipes, consoles and devices such as NUL open successfully too, and are turned away here.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    error = std::make_error_code(std::errc::invalid_argument);
  } else if ((error = file.Status(opened))) {
  } else if (opened.folder) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened at all; without it CreateFileW
    // would fail with access denied and this clearer error could not be given.
    error = std::make_error_code(std::errc::is_a_directory);
  } else if (IsReading(mode) && !opened.regular) {
    error = std::make_error_code(std::errc::invalid_argument);
  }
  if (error) return File();
  if (status) *status = opened;
  return file;
}

bool File::IsOpen() const {
  return handle_ != kNoHandle;
}

ReadResult File::ReadAt(std::uint64_t offset, void* destination, std::size_t count) const {
  // Windows starts at this offset but also moves the handle's file position past the bytes read,
  // so a later Read continues from there.
  OVERLAPPED at = At(offset);
  DWORD got = 0;
  // A count above 1 GiB is cut to 1 GiB, so a caller that needs more must call again with the
  // rest.
  const DWORD piece = static_cast<DWORD>(std::min(count, kMaxPiece));
  if (!ReadFile(Native(handle_), destination, piece, &got, &at)) {
    // Reading at or past the end with an explicit offset is a failure to Windows; callers get zero
    // bytes and no error instead.
    if (GetLastError() == ERROR_HANDLE_EOF) return {0, {}};
    return {0, LastSystemError()};
  }
  return {got, {}};
}

ReadResult File::Read(void* destination, std::size_t count) {
  DWORD got = 0;
  const DWORD piece = static_cast<DWORD>(std::min(count, kMaxPiece));
  // Without an OVERLAPPED the read starts at the handle's own file position and advances it.
  if (!ReadFile(Native(handle_), destination, piece, &got, nullptr)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return {0, {}};
    return {0, LastSystemError()};
  }
  return {got, {}};
}

// Loops until nothing is left: 2.5 GiB goes out as pieces of 1, 1 and 0.5 GiB. After a failure the
// pieces already written stay in the file. Empty input writes nothing and succeeds.
std::error_code File::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min(bytes.size(), kMaxPiece));
    // Offset 0xFFFFFFFF:0xFFFFFFFF writes at the end of the file, in the same call.
    OVERLAPPED at_end{};
    at_end.Offset = 0xFFFFFFFF;
    at_end.OffsetHigh = 0xFFFFFFFF;
    if (!WriteFile(Native(handle_), bytes.data(), piece, &written, append_ ? &at_end : nullptr)) {
      return LastSystemError();
    }
    bytes.remove_prefix(written);
  }
  return {};
}

std::error_code File::WriteAt(std::uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min(bytes.size(), kMaxPiece));
    OVERLAPPED at = At(offset);
    if (!WriteFile(Native(handle_), bytes.data(), piece, &written, &at)) return LastSystemError();
    bytes.remove_prefix(written);
    // The next piece must start where this one ended, or it would overwrite it.
    offset += written;
  }
  return {};
}

// Sets the length directly, without moving the file position. A size beyond the present end makes
// the file longer.
std::error_code File::Truncate(std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFileInformationByHandle(Native(handle_), FileEndOfFileInfo, &end, sizeof end)) {
    return LastSystemError();
  }
  return {};
}

std::error_code File::Flush() {
  // Windows demands write access for this, so a file opened with kRead or kReadNoLink gets an
  // error.
  if (!FlushFileBuffers(Native(handle_))) return LastSystemError();
  return {};
}

// Asks the handle, not a path, so the answer concerns the open file even after a rename. `status`
// changes only on success.
std::error_code File::Status(FileStatus& status) const {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(Native(handle_), &information)) return LastSystemError();
  const std::uint64_t size =
      (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  status = StatusOf(information.dwFileAttributes, size, information.ftLastWriteTime);
  return {};
}

std::error_code File::LockExclusive() {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  // Without LOCKFILE_FAIL_IMMEDIATELY this waits until the other holder lets go. Closing the
  // handle releases the lock.
  if (!LockFileEx(Native(handle_), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
    return LastSystemError();
  }
  return {};
}

// Never waits. False covers every failure, not just a lock held elsewhere.
bool File::TryLockExclusive() {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  return LockFileEx(Native(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &at) != 0;
}

void File::ShareWithGroupOf(const std::string& /*folder*/) {}

std::error_code File::Close() {
  if (handle_ == kNoHandle) return {};
  const BOOL closed = CloseHandle(Native(handle_));
  // Cleared even when closing failed, so that the destructor does not close the same value again.
  // Unlike the destructor, Close reports the failure.
  handle_ = kNoHandle;
  if (!closed) return LastSystemError();
  return {};
}

bool IsLockViolation(const std::error_code& error) {
  // TranslateSystemError maps ERROR_LOCK_VIOLATION to this code; the two must stay in step.
  return error == std::errc::no_lock_available;
}

std::error_code PathStatus(const std::string& path, FileStatus& status) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // Looks at the name itself without following a link, so a link to a file comes out as not
  // regular.
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
    return LastSystemError();
  }
  const std::uint64_t size =
      (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  status = StatusOf(data.dwFileAttributes, size, data.ftLastWriteTime);
  return {};
}

// Looser than the `regular` of FileStatus: a link that is not a folder counts as a file here.
bool IsExistingFile(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::error_code Rename(const std::string& from, const std::string& to) {
  // An existing target file is replaced, and the call returns only once the move has reached the
  // disk. MOVEFILE_COPY_ALLOWED is absent, so a move to another volume fails.
  if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return LastSystemError();
  }
  return {};
}

std::error_code Link(const std::string& from, const std::string& to) {
  // Windows takes the new name first, the reverse of this function's order. An existing `to` is an
  // error, not replaced.
  if (!CreateHardLinkW(Wide(to).c_str(), Wide(from).c_str(), nullptr)) return LastSystemError();
  return {};
}

// True for errors meaning that a hard link cannot be made here, as opposed to, say, file_exists or
// permission_denied.
bool LinksUnsupported(const std::error_code& error) {
  return error == std::errc::not_supported || error == std::errc::operation_not_supported ||
         error == std::errc::cross_device_link || error == std::errc::too_many_links ||
         error == std::errc::function_not_supported || error == std::errc::invalid_argument;
}

std::error_code Remove(const std::string& path) {
  if (!DeleteFileW(Wide(path).c_str())) return LastSystemError();
  return {};
}

void SyncFolder(const std::string& /*folder*/) {}

std::vector<std::string> FileNamesIn(const std::string& folder, std::error_code* error) {
  std::vector<std::string> names;
  std::error_code failure;
  const std::filesystem::path where = NativePath(folder.empty() ? "." : folder);
  // Passing `failure` to both the constructor and increment keeps them from throwing. Subfolders
  // are listed as well, in no particular order.
  for (std::filesystem::directory_iterator entry(where, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    names.push_back(Utf8Path(entry->path().filename()));
  }
  // A listing that broke off midway is dropped, so callers never take part of a folder for the
  // whole.
  if (failure) names.clear();
  if (error) *error = failure;
  return names;
}

}  // namespace platform
