#include "toolkit/text_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "toolkit/errors.h"

namespace toolkit {
namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;

bool IsLineEndOrCtrlZ(int c) {
  return c == kCarriageReturn || c == kLineFeed || c == kCtrlZ;
}

}  // namespace

void TextFileReader::Open(const std::string& path) {
  Close();
  // The system would take the name only up to a NUL byte, which is another file.
  if (path.find('\0') != std::string::npos) throw EInOutError(kInvalidFileName);
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) throw EInOutError(kFileNotFound);
  if (std::filesystem::is_directory(status)) throw EInOutError(kAccessDenied);
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (!file_) throw EInOutError(errno == ENOENT ? kFileNotFound : kAccessDenied);
  buffer_.resize(kReadBufferSize);
  position_ = 0;
  filled_ = 0;
}

void TextFileReader::Close() {
  file_.reset();
  position_ = 0;
  filled_ = 0;
}

bool TextFileReader::Refill() {
  if (!file_) return false;
  filled_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
  position_ = 0;
  if (filled_ == 0 && std::ferror(file_.get())) throw EInOutError(kDiskReadError);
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

void TextFileReader::FinishLine() {
  for (int c = Peek(); c >= 0 && c != kCtrlZ; c = Peek()) {
    Advance();
    if (c == kLineFeed) return;
    if (c == kCarriageReturn) {
      if (Peek() == kLineFeed) Advance();
      return;
    }
  }
}

bool TextFileReader::AtEnd() {
  const int c = Peek();
  return c < 0 || c == kCtrlZ;
}

}  // namespace toolkit
