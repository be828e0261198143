// SPDX-License-Identifier: GPL-3.0-or-later
// The error classes of the table engine. Each carries its exact message text; handlers catch
// none of them and the window layer's standard error box shows what().
#pragma once

#include <string>

#include "toolkit/exception.h"

namespace dbf {

// The table file is malformed ("Invalid DBF file.", "Invalid field count: ...").
class EDbfError : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

// A dataset operation failed (field not found, inactive or active dataset).
class EDatabaseError : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

// The operating system refused to open a file: "Unable to open file "<name>"".
class EFOpenError : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

// A stream ended before the bytes asked for: "Stream read error".
class EReadError : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

// A null value converted to text or to a flag:
// "Could not convert variant of type (Null) into type (String)".
class EVariantTypeCastError : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

// A file read kept meeting another process's lock until the retry limit ran out.
class ELockTimeoutError : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

// A memo value longer than the program reads into memory (kMaxMemoValueBytes); refused before
// anything is allocated for it.
class EMemoValueTooLarge : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

}  // namespace dbf
