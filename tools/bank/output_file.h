// Output files written completely or not at all: each is written to a temporary file in its
// target folder, and only committed, flushed to disk and renamed over the target, once every
// file of its group is written. When a file of a group cannot be written, no target of the
// group is touched.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bank {

// what() is "file: message".
class OutputError : public std::runtime_error {
 public:
  OutputError(const std::string& file, const std::string& message)
      : std::runtime_error(file + ": " + message), file_(file), message_(message) {}
  const std::string& File() const { return file_; }
  const std::string& Message() const { return message_; }

 private:
  std::string file_;
  std::string message_;
};

struct OutputFile {
  std::filesystem::path path;
  std::string_view bytes;
};

// Writes the files in the given order of renames (for a bank: the memo file, then the table,
// so that the table never names blocks of an older memo file). A new file gets the permissions
// the umask allows; a replaced one keeps its own. Throws OutputError naming the file.
void WriteOutputFiles(const std::vector<OutputFile>& files);

// Creates the folder that will hold `file`, with the folders on the way, when it does not exist
// yet. Throws OutputError naming the file.
void CreateOutputFolder(const std::filesystem::path& file);

// Throws OutputError when `output` is the same file as one of `inputs` (by device and inode, or
// volume and file index, so that another name, a link or a relative path of an input counts too):
// writing it would replace what the command reads, the teacher's source or the shared results log.
void RefuseOutputThatIsAnInput(const std::filesystem::path& output,
                               const std::vector<std::filesystem::path>& inputs);

}  // namespace bank
