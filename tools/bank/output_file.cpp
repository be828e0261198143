/*
 * Prepares and writes the output files of a command: creates their folder, refuses an output that
 * is also an input, and writes a group in two rounds through PendingFile.
 */
#include "bank/output_file.h"

#include <memory>
#include <system_error>

#include "bank/pending_file.h"
#include "platform/paths.h"

namespace bank {

void WriteOutputFiles(const std::vector<OutputFile>& files) {
  std::vector<std::unique_ptr<PendingFile>> pending;
  for (const OutputFile& file : files) {
    std::error_code ignored;
    if (std::filesystem::is_directory(file.path, ignored)) {
      throw OutputError(platform::Utf8Path(file.path), "cannot write: it is a folder");
    }
    // An exception from here on destroys the pending files uncommitted, which removes what they
    // wrote and leaves their targets alone.
    pending.push_back(std::make_unique<PendingFile>(file.path));
    pending.back()->Write(file.bytes);
  }
  for (auto& file : pending) file->Commit();
}

void CreateOutputFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  // A bare file name goes to the current folder, which needs no creating.
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw OutputError(
        platform::Utf8Path(file),
        "cannot create the folder " + platform::Utf8Path(folder) + ": " + error.message());
}

void RefuseOutputThatIsAnInput(const std::filesystem::path& output,
                               const std::vector<std::filesystem::path>& inputs) {
  std::error_code error;
  if (!std::filesystem::exists(output, error)) return;  // a new file is no input
  for (const std::filesystem::path& input : inputs) {
    // With an error code passed in, an input that cannot be examined gives false instead of an
    // exception.
    if (std::filesystem::equivalent(input, output, error)) {
      throw OutputError(platform::Utf8Path(output), "this is also an input file (" +
                                                        platform::Utf8Path(input) +
                                                        "); name another output file");
    }
  }
}

}  // namespace bank
