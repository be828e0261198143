// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "bank/question.h"
#include "platform/paths.h"

namespace bank {

std::string ReadFileBytes(const std::filesystem::path& path) {
  const std::string name = platform::Utf8Path(path);
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) throw SourceError(name, 0, "cannot read: " + error.message());
  if (std::filesystem::is_directory(status)) {
    throw SourceError(name, 0, "cannot read: it is a folder");
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw SourceError(name, 0, "cannot read: " + error.message());
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxInputFileSize) {
    throw SourceError(name, 0, "cannot read: the file is larger than 2 GB");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw SourceError(name, 0, std::string("cannot read: ") + std::strerror(errno));
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(size));
  // A read that meets the end early sets failbit but not badbit, so a short file is not an error
  // here.
  if (file.bad()) throw SourceError(name, 0, "cannot read: input/output error");
  // If the file shrank after its size was taken, this cuts off the zero bytes that were never
  // filled.
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

InputFile::InputFile(const std::filesystem::path& path) : name_(platform::Utf8Path(path)) {
  std::error_code error;
  file_ = platform::File::Open(name_, platform::OpenMode::kRead, error);
  // Two codes get their own wording, so they must be tested before the general branch below.
  if (error == std::errc::is_a_directory) {
    throw SourceError(name_, 0, "cannot read: it is a folder");
  }
  if (error == std::errc::invalid_argument) {
    throw SourceError(name_, 0, "cannot read: it is not a regular file");
  }
  if (error) throw SourceError(name_, 0, "cannot read: " + error.message());
}

std::size_t InputFile::Read(char* buffer, std::size_t room) {
  const platform::ReadResult got = file_.Read(buffer, room);
  if (got.error) throw SourceError(name_, 0, "cannot read: " + got.error.message());
  return got.bytes;
}

}  // namespace bank
