// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's input/output error: a text file that cannot be opened or read.
#pragma once

#include "toolkit/exception.h"

namespace toolkit {

// Messages of the runtime's input/output errors.
inline constexpr char kFileNotFound[] = "File not found";  // the file does not exist
inline constexpr char kAccessDenied[] = "Access denied";   // a folder, or no permission
inline constexpr char kDiskReadError[] = "Disk read error";
inline constexpr char kInvalidFileName[] = "Invalid file name";   // a name with a NUL byte
inline constexpr char kNotARegularFile[] = "Not a regular file";  // a FIFO, a device, a socket
inline constexpr char kFileTooLarge[] = "File too large";         // larger than the reader allows

class EInOutError : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

}  // namespace toolkit
