// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/file_io.h"

#include <atomic>
#include <cerrno>
#include <charconv>

#include "logic/reports.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "toolkit/errors.h"

namespace app {
namespace {

// A disk quota has no portable error name.
bool IsQuotaExceeded([[maybe_unused]] const std::error_code& error) {
#ifdef EDQUOT
  return error.category() == std::generic_category() && error.value() == EDQUOT;
#else
  return false;
#endif
}

}  // namespace

// Compares with the portable std::errc conditions, so a system's own code matches when its
// category maps it to one. An error that fits no group keeps its raw number in the text.
std::string FileErrorText(const std::error_code& error) {
  using std::errc;
  // Every file here is created: a missing name means its folder is missing.
  if (error == errc::no_such_file_or_directory) return "Path not found";
  if (error == errc::permission_denied || error == errc::operation_not_permitted ||
      error == errc::read_only_file_system || error == errc::is_a_directory) {
    return toolkit::kAccessDenied;
  }
  if (error == errc::no_space_on_device || error == errc::file_too_large ||
      IsQuotaExceeded(error)) {
    return "Disk full";
  }
  if (error == errc::filename_too_long) return "File name too long";
  return "I/O error " + std::to_string(error.value());
}

void ThrowFileError(const std::error_code& error, const std::string& path) {
  throw toolkit::EInOutError(FileErrorText(error) + ": " + path);
}

platform::File OpenFile(const std::string& path, platform::OpenMode mode) {
  std::error_code error;
  platform::File file = platform::File::Open(path, mode, error);
  if (error) ThrowFileError(error, path);
  return file;
}

void WriteAll(platform::File& file, std::string_view bytes, const std::string& path) {
  if (const std::error_code error = file.WriteAll(bytes)) ThrowFileError(error, path);
}

// A read may deliver less than was asked, so the loop goes on from `have`: for a size of 10, a
// first read of 4 bytes is followed by one for 6 at offset 4. A size of 0 returns an empty string
// without reading.
std::optional<std::string> ReadWhole(const platform::File& file, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t have = 0;
  while (have < size) {
    const platform::ReadResult got = file.ReadAt(have, bytes.data() + have, size - have);
    // Zero bytes before `size` is reached means the file ended early; stopping here also keeps the
    // loop from running forever.
    if (got.error || got.bytes == 0) return std::nullopt;
    have += got.bytes;
  }
  return bytes;
}

// The flush comes first because a closed file can no longer be flushed. A normal return means that
// both calls reported success.
void SyncAndClose(platform::File& file, const std::string& path) {
  if (const std::error_code error = file.Flush()) ThrowFileError(error, path);
  if (const std::error_code error = file.Close()) ThrowFileError(error, path);
}

std::string FolderOf(const std::string& path) {
  // For "data/a.txt" the scan stops at 5, just after the separator, and gives "data/".
  std::size_t end = path.size();
  while (end > 0 && !platform::IsPathSeparator(path[end - 1])) --end;
  return path.substr(0, end);
}

void SyncFolderOf(const std::string& path) {
  platform::SyncFolder(FolderOf(path));
}

// Compare TemporaryOwner::host with this value and not with the raw host name, since names are
// written with this form.
std::string ThisHost() {
  const std::string name = platform::HostName();
  return name.empty() ? "unknown" : FileNameSafe(name);
}

// The serial is shared by all kinds and is atomic, so calls from several threads get different
// numbers. `data_folder` must already end with a separator, and `kind` must hold no hyphen, or
// ParseTemporaryName would split the name at the wrong place.
std::string TemporaryName(const std::string& data_folder, std::string_view kind) {
  static std::atomic<unsigned> serial{0};
  return data_folder + std::string(kTemporaryPrefix) + std::string(kind) + "-" +
         std::to_string(platform::ProcessId()) + "-" + std::to_string(serial++) + "-" + ThisHost() +
         std::string(kTemporarySuffix);
}

std::optional<TemporaryOwner> ParseTemporaryName(std::string_view file_name) {
  if (!file_name.starts_with(kTemporaryPrefix) || !file_name.ends_with(kTemporarySuffix)) {
    return std::nullopt;
  }
  file_name.remove_prefix(kTemporaryPrefix.size());
  file_name.remove_suffix(kTemporarySuffix.size());
  // kind "-" pid "-" serial "-" host; the host may hold hyphens of its own.
  const std::size_t kind_end = file_name.find('-');
  // With prefix and suffix gone, "report-412-0-lab-pc" gives kind "report", process 412 and host
  // "lab-pc"; the serial is passed over unread.
  if (kind_end == std::string_view::npos) return std::nullopt;
  const std::size_t pid_end = file_name.find('-', kind_end + 1);
  if (pid_end == std::string_view::npos) return std::nullopt;
  const std::size_t serial_end = file_name.find('-', pid_end + 1);
  if (serial_end == std::string_view::npos) return std::nullopt;
  TemporaryOwner owner;
  owner.kind = file_name.substr(0, kind_end);
  const std::string_view pid = file_name.substr(kind_end + 1, pid_end - kind_end - 1);
  const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), owner.process_id);
  // from_chars stops at the first non-digit without an error, so the test of `end` is what refuses
  // "12x".
  if (error != std::errc() || end != pid.data() + pid.size() || owner.process_id <= 0) {
    return std::nullopt;
  }
  owner.host = file_name.substr(serial_end + 1);
  return owner;
}

}  // namespace app
