// The error classes of the runtime and of the table engine. Every failure that the program
// reports carries its exact message text; handlers catch none of them and the window layer's
// standard error box shows what().
#pragma once

#include <stdexcept>
#include <string>

namespace dbf {

// The runtime's base exception class.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The table file is malformed ("Invalid DBF file.", "Invalid field count: ...").
class EDbfError : public Exception {
 public:
  using Exception::Exception;
};

// A dataset operation failed (field not found, inactive or active dataset).
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// The operating system refused to open a file: "Unable to open file "<name>"".
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

// A stream ended before the bytes asked for: "Stream read error".
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

// A null value converted to text or to a flag:
// "Could not convert variant of type (Null) into type (String)".
class EVariantTypeCastError : public Exception {
 public:
  using Exception::Exception;
};

// A file read kept meeting another process's lock until the retry limit ran out.
class ELockTimeoutError : public Exception {
 public:
  using Exception::Exception;
};

// A memo value longer than the program reads into memory (kMaxMemoValueBytes); refused before
// anything is allocated for it.
class EMemoValueTooLarge : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace dbf
