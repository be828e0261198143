#include "bank/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

namespace bank {
namespace {

// A temporary file beside its target, removed on destruction unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) : target_(target) {
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    // Appended piece by piece: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy.
    std::string hidden_name = ".";
    hidden_name += target.filename().string();
    hidden_name += ".XXXXXX";
    std::string pattern = (folder / hidden_name).string();
    descriptor_ = ::mkstemp(pattern.data());
    if (descriptor_ < 0) Fail("cannot create a file in " + folder.string());
    path_ = pattern;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }

  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) Fail("cannot write");
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fchmod(descriptor_, TargetMode()) != 0) Fail("cannot set the permissions");
    if (::fsync(descriptor_) != 0) Fail("cannot write");
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) Fail("cannot write");
  }

  void RenameIntoPlace() {
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
      Fail("cannot replace the file");
    }
    path_.clear();
  }

 private:
  mode_t TargetMode() const {
    struct stat existing;
    if (::stat(target_.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw OutputError(target_.string(), what + ": " + std::strerror(errno));
  }

  std::filesystem::path target_;
  std::string path_;
  int descriptor_ = -1;
};

}  // namespace

void WriteOutputFiles(const std::vector<OutputFile>& files) {
  std::vector<std::unique_ptr<TemporaryFile>> temporaries;
  for (const OutputFile& file : files) {
    std::error_code ignored;
    if (std::filesystem::is_directory(file.path, ignored)) {
      throw OutputError(file.path.string(), "cannot write: it is a folder");
    }
    temporaries.push_back(std::make_unique<TemporaryFile>(file.path));
    temporaries.back()->Write(file.bytes);
  }
  for (auto& temporary : temporaries) temporary->RenameIntoPlace();
}

void CreateOutputFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw OutputError(file.string(),
                      "cannot create the folder " + folder.string() + ": " + error.message());
}

void RefuseOutputThatIsAnInput(const std::filesystem::path& output,
                               const std::vector<std::filesystem::path>& inputs) {
  struct stat output_status;
  if (::stat(output.c_str(), &output_status) != 0) return;  // a new file is no input
  for (const std::filesystem::path& input : inputs) {
    struct stat input_status;
    if (::stat(input.c_str(), &input_status) == 0 && input_status.st_dev == output_status.st_dev &&
        input_status.st_ino == output_status.st_ino) {
      throw OutputError(output.string(), "this is also an input file (" + input.string() +
                                             "); name another output file");
    }
  }
}

}  // namespace bank
