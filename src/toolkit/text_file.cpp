// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/text_file.h"

#include <algorithm>
#include <cstring>

#include "toolkit/errors.h"

namespace toolkit {
namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;

bool IsLineEndOrCtrlZ(int c) {
  return c == kCarriageReturn || c == kLineFeed || c == kCtrlZ;
}

// Opens without waiting for a writer (a FIFO would block an ordinary open) and refuses what
// is not a regular file before anything is read from it.
platform::File OpenRegularFile(const std::string& path, std::uint64_t max_bytes) {
  std::error_code error;
  platform::FileStatus status;
  platform::File file = platform::File::Open(path, platform::OpenMode::kRead, error, &status);
  if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
      error == std::errc::filename_too_long) {
    throw EInOutError(kFileNotFound);
  }
  if (error == std::errc::invalid_argument) throw EInOutError(kNotARegularFile);
  if (error) throw EInOutError(kAccessDenied);
  if (status.size > max_bytes) throw EInOutError(kFileTooLarge);
  return file;
}

}  // namespace

void TextFileReader::Open(const std::string& path, std::uint64_t max_bytes) {
  Close();
  // The system would take the name only up to a NUL byte, which is another file.
  if (path.find('\0') != std::string::npos) throw EInOutError(kInvalidFileName);
  file_ = OpenRegularFile(path, max_bytes);
  buffer_.resize(kReadBufferSize);
  position_ = 0;
  filled_ = 0;
  max_bytes_ = max_bytes;
  bytes_read_ = 0;
}

void TextFileReader::Close() {
  file_.Close();
  position_ = 0;
  filled_ = 0;
}

bool TextFileReader::Refill() {
  if (!file_.IsOpen()) return false;
  // One byte beyond the limit tells a file that grew while it was read.
  const std::uint64_t allowed = max_bytes_ - std::min(max_bytes_, bytes_read_);
  const std::size_t wanted =
      allowed < buffer_.size() ? static_cast<std::size_t>(allowed) + 1 : buffer_.size();
  filled_ = 0;
  position_ = 0;
  while (filled_ < wanted) {
    const platform::ReadResult got = file_.Read(buffer_.data() + filled_, wanted - filled_);
    if (got.error) {
      if (filled_ > 0) break;  // the error comes again at the next read
      throw EInOutError(kDiskReadError);
    }
    if (got.bytes == 0) break;
    filled_ += got.bytes;
  }
  bytes_read_ += filled_;
  if (bytes_read_ > max_bytes_) {
    filled_ = 0;
    throw EInOutError(kFileTooLarge);
  }
  return filled_ > 0;
}

int TextFileReader::Peek() {
  if (position_ >= filled_ && !Refill()) return -1;
  return static_cast<unsigned char>(buffer_[position_]);
}

std::string TextFileReader::ReadLabel(std::size_t max_chars) {
  std::string label;
  while (label.size() < max_chars) {
    const int c = Peek();
    if (c < 0 || IsLineEndOrCtrlZ(c)) break;
    label.push_back(static_cast<char>(c));
    Advance();
  }
  return label;
}

char TextFileReader::ReadChoice() {
  const int c = Peek();
  if (c < 0) return kCtrlZ;
  Advance();
  return static_cast<char>(c);
}

char TextFileReader::ReadChar() {
  return ReadChoice();
}

std::string TextFileReader::ReadText() {
  std::string text;
  for (int c = Peek(); c >= 0 && !IsLineEndOrCtrlZ(c); c = Peek()) {
    // Take the rest of the buffer up to the next line end in one piece.
    std::size_t end = position_;
    while (end < filled_ && !IsLineEndOrCtrlZ(static_cast<unsigned char>(buffer_[end]))) ++end;
    text.append(buffer_.data() + position_, end - position_);
    position_ = end;
  }
  return text;
}

std::string TextFileReader::ReadToEnd() {
  std::string text;
  while (Peek() >= 0) {
    const char* start = buffer_.data() + position_;
    const auto* ctrl_z = static_cast<const char*>(std::memchr(start, kCtrlZ, filled_ - position_));
    const std::size_t length =
        ctrl_z ? static_cast<std::size_t>(ctrl_z - start) : filled_ - position_;
    text.append(start, length);
    position_ += length;
    if (ctrl_z) break;
  }
  return text;
}

std::string TextFileReader::FinishLine() {
  std::string skipped;
  for (int c = Peek(); c >= 0 && c != kCtrlZ; c = Peek()) {
    Advance();
    if (c == kLineFeed) break;
    if (c == kCarriageReturn) {
      if (Peek() == kLineFeed) Advance();
      break;
    }
    skipped.push_back(static_cast<char>(c));
  }
  return skipped;
}

bool TextFileReader::AtEnd() {
  const int c = Peek();
  return c < 0 || c == kCtrlZ;
}

}  // namespace toolkit
