// SPDX-License-Identifier: GPL-3.0-or-later
// Output files written completely or not at all, and never over a file that holds what the
// teachers and the program keep. Each is written to a temporary file in its target folder, and
// only committed, flushed to disk and renamed over the target, once every file of its group is
// written. When a file of a group cannot be written, no target of the group is touched.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bank {

class PendingFile;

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

// What a command's outputs may replace. No output ever replaces a results log, a candidate
// report, a pending results file of the program or an input of its command; only build, whose
// output is a bank, replaces a question table and its memo file.
enum class Replaceable { kOtherFiles, kBankFiles };

// Throws OutputError naming `output` when it must not be written, symbolic links followed: it
// is one of `inputs` (by device and inode, or volume and file index, so that another name, a
// link or a relative path of an input counts too), or a file kept by the program or the
// teachers. Those are known by their names (the results log "zresults.txt", a report's
// "2024-december-14-saturday-Ana-PC7.txt", the program's "~zorvikan-*.tmp", a table's ".dbf",
// ".dbt", ".fpt" or ".mdx") and, as a file may have any name, by their first bytes: a test's
// summary (a results log or a report), the first line of a pending results file, a dBase table
// header.
void RefuseProtectedOutput(const std::filesystem::path& output,
                           const std::vector<std::filesystem::path>& inputs,
                           Replaceable replaceable = Replaceable::kOtherFiles);

// Writes the files in the given order of renames (for a bank: the memo file, then the table,
// so that the table never names blocks of an older memo file), each checked by
// RefuseProtectedOutput first. A symbolic link is kept and the file it leads to replaced. A new
// file gets the permissions the umask allows; a replaced one keeps its own. Throws OutputError
// naming the file.
void WriteOutputFiles(const std::vector<OutputFile>& files,
                      const std::vector<std::filesystem::path>& inputs = {},
                      Replaceable replaceable = Replaceable::kOtherFiles);

// One output file written a piece at a time, checked and replaced as WriteOutputFiles does:
// nothing reaches the target before Commit.
class StreamedOutput {
 public:
  StreamedOutput(const std::filesystem::path& target,
                 const std::vector<std::filesystem::path>& inputs);
  ~StreamedOutput();
  StreamedOutput(const StreamedOutput&) = delete;
  StreamedOutput& operator=(const StreamedOutput&) = delete;

  void Write(std::string_view bytes);
  void Commit();

 private:
  std::unique_ptr<PendingFile> file_;
};

// Creates the folder that will hold `file`, with the folders on the way, when it does not exist
// yet. Throws OutputError naming the file.
void CreateOutputFolder(const std::filesystem::path& file);

}  // namespace bank
