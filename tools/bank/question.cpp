#include "bank/question.h"

namespace bank {
namespace {

constexpr std::size_t kDisplayNameLength = 40;  // bytes of the text that name a question

bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string SourceQuestion::DisplayName() const {
  if (!title.empty()) return title;
  std::string name = text.substr(0, text.find('\n'));
  if (name.size() > kDisplayNameLength) {
    std::size_t cut = kDisplayNameLength;
    while (cut > 0 && IsUtf8Continuation(name[cut])) --cut;
    name = name.substr(0, cut) + "...";
  }
  return name;
}

std::string Located(const std::string& file, int line, const std::string& message) {
  if (line <= 0) return file + ": " + message;
  return file + ":" + std::to_string(line) + ": " + message;
}

SourceError::SourceError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(Located(file, line, message)),
      file_(file),
      line_(line),
      message_(message) {}

}  // namespace bank
