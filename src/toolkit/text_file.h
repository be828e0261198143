// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a text file by characters and lines with the runtime's rules.
//
// A line ends at a CR (13), an LF (10) or a CR LF pair. The character Ctrl-Z (26) counts as the
// end of the file wherever a read stops at the end of a line or of the file; only ReadChoice and
// ReadChar take it as a character.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"

namespace toolkit {

inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
inline constexpr char kCtrlZ = '\x1A';  // end-of-file mark of text files

class TextFileReader {
 public:
  TextFileReader() = default;
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Any size a regular file may have.
  static constexpr std::uint64_t kNoSizeLimit = UINT64_MAX;

  // Opens the file for reading. Throws EInOutError "File not found" when it does not exist,
  // "Access denied" for a folder or a file that may not be read, "Invalid file name" for a name
  // holding a NUL byte, "Not a regular file" for a FIFO, a device or a socket (which could block
  // the reader or never end), and "File too large" when it holds more than max_bytes; a file that
  // grows past max_bytes while it is read gives "File too large" at that read.
  void Open(const std::string& path, std::uint64_t max_bytes = kNoSizeLimit);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  // Up to max_chars characters, stopping before a CR, LF or Ctrl-Z and at the end of the file.
  std::string ReadLabel(std::size_t max_chars);
  // The next character whatever it is (CR and LF too); Ctrl-Z at the end of the file.
  char ReadChoice();
  // The characters up to, not including, the next CR, LF or Ctrl-Z, or to the end of the file.
  std::string ReadText();
  // Skips up to and including the next LF, or the next CR with one LF directly after it; stops
  // without skipping at a Ctrl-Z or at the end of the file. Returns what it skipped before the
  // line end.
  std::string FinishLine();
  // True at the end of the data or when the next character is Ctrl-Z.
  bool AtEnd();
  // The next character, as ReadChoice.
  char ReadChar();
  // The characters up to, not including, the next Ctrl-Z, or to the end of the file: what
  // ReadChar gives while not AtEnd, taken a buffer at a time.
  std::string ReadToEnd();

 private:
  // The next character without taking it; -1 at the end of the data.
  int Peek();
  void Advance() { ++position_; }
  bool Refill();

  platform::File file_;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t max_bytes_ = kNoSizeLimit;
  std::uint64_t bytes_read_ = 0;
};

}  // namespace toolkit
