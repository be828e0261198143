#include "bank/output_file.h"

#include <QSaveFile>
#include <QString>
#include <memory>
#include <system_error>

namespace bank {
namespace {

QString QtPath(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// The file written beside its target, which replaces the target only on Commit: a file that is
// never committed leaves the target as it was and is removed. A replaced file keeps its
// permissions; a new one gets those the umask allows.
class PendingFile {
 public:
  explicit PendingFile(const std::filesystem::path& target)
      : target_(target), file_(QtPath(target)) {}

  void Write(std::string_view bytes) {
    if (!file_.open(QIODevice::WriteOnly)) {
      const std::filesystem::path folder =
          target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
      Fail("cannot create a file in " + folder.string());
    }
    if (file_.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file_.flush()) {
      Fail("cannot write");
    }
  }

  // Flushes the file to disk and renames it over the target.
  void Commit() {
    if (!file_.commit()) Fail("cannot replace the file");
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw OutputError(target_.string(), what + ": " + file_.errorString().toStdString());
  }

  std::filesystem::path target_;
  QSaveFile file_;
};

}  // namespace

void WriteOutputFiles(const std::vector<OutputFile>& files) {
  std::vector<std::unique_ptr<PendingFile>> pending;
  for (const OutputFile& file : files) {
    std::error_code ignored;
    if (std::filesystem::is_directory(file.path, ignored)) {
      throw OutputError(file.path.string(), "cannot write: it is a folder");
    }
    pending.push_back(std::make_unique<PendingFile>(file.path));
    pending.back()->Write(file.bytes);
  }
  for (auto& file : pending) file->Commit();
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
  std::error_code error;
  if (!std::filesystem::exists(output, error)) return;  // a new file is no input
  for (const std::filesystem::path& input : inputs) {
    if (std::filesystem::equivalent(input, output, error)) {
      throw OutputError(output.string(), "this is also an input file (" + input.string() +
                                             "); name another output file");
    }
  }
}

}  // namespace bank
