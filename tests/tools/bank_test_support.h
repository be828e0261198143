// What the zorvikan-bank tests share: a scratch folder, running a command line, and reading a
// bank back through the program's own engine.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bank_test {

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // Writes a file inside the folder, making the folders on the way.
  std::filesystem::path Write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);

struct CommandResult {
  int exit_code;
  std::string out;
  std::string err;
};
CommandResult RunTool(const std::vector<std::string>& arguments);

// A question as the program reads it: texts and flags by field name, picture values whole.
struct StoredQuestion {
  std::string text;
  std::array<std::string, 4> answers;
  std::array<bool, 4> correct{};
  std::array<std::optional<std::string>, 5> pictures;  // "Image", "Image1".."Image4"
};

// Every active record of a bank, read through dbf::TDbf.
std::vector<StoredQuestion> ReadBank(const std::filesystem::path& table);

}  // namespace bank_test
