// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_error_windows.h"

#include <windows.h>

namespace platform {

// Folds Windows error numbers into the portable codes that callers compare with, several to one
// where the program makes no distinction. LastSystemError feeds it the calling thread's last
// error, so it must run right after the failed call, before another Windows call can replace that
// value.
std::error_code TranslateSystemError(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    // A file that another program holds without sharing looks the same to callers as one they have
    // no rights to.
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return std::make_error_code(std::errc::file_exists);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_LOCK_VIOLATION:
      return std::make_error_code(std::errc::no_lock_available);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::make_error_code(std::errc::filename_too_long);
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return std::make_error_code(std::errc::invalid_argument);
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return std::make_error_code(std::errc::not_supported);
    case ERROR_NOT_SAME_DEVICE:
      return std::make_error_code(std::errc::cross_device_link);
    case ERROR_TOO_MANY_LINKS:
      return std::make_error_code(std::errc::too_many_links);
    default:
      // Keeps the original number, so the system's own message for it remains available.
      return {static_cast<int>(code), std::system_category()};
  }
}

std::error_code LastSystemError() {
  return TranslateSystemError(GetLastError());
}

}  // namespace platform
