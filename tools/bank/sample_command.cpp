// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/sample_command.h"

#include <QDirIterator>
#include <QFile>
#include <sstream>
#include <string>
#include <vector>

#include "bank/build_command.h"
#include "bank/output_file.h"
#include "bank/settings_command.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace bank {
namespace {

// The sample as the build embeds it (tools/bank/CMakeLists.txt): sample.gift, pictures/ and the
// settings zsettings.txt, which names the bank sample.dbf.
constexpr char kResourceFolder[] = ":/sample/";
constexpr char kSource[] = "sample.gift";
constexpr char kSettings[] = "zsettings.txt";
// Joins the two built files in the list of names that must not exist yet, since none of the three
// is taken from the embedded sources.
constexpr char kPathFile[] = "zorvikpath.txt";
constexpr char kBank[] = "sample.dbf";
constexpr char kMemo[] = "sample.dbt";

struct EmbeddedFile {
  std::string name;  // relative to the folder, "/" between its parts
  std::string bytes;
};

std::vector<EmbeddedFile> SampleSources() {
  std::vector<EmbeddedFile> files;
  QDirIterator entries(kResourceFolder, QDir::Files, QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    QFile file(entries.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    // sizeof counts the closing NUL, so the prefix ":/sample/" gives 10 - 1 = 9 characters to cut:
    // ":/sample/pictures/a.png" becomes "pictures/a.png".
    files.push_back(
        {file.fileName().mid(int(sizeof kResourceFolder) - 1).toStdString(), bytes.toStdString()});
  }
  return files;
}

// The command that starts the test, for the shell of this system.
std::string StartCommand(const std::filesystem::path& folder) {
  const std::string name = platform::Utf8Path(folder);
#ifdef _WIN32
  // /d lets cd change the drive as well as the folder.
  return "cd /d \"" + name + "\" && zorvikan";
#else
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return "cd " + quoted + "' && zorvikan";
#endif
}

}  // namespace

int RunSample(const std::filesystem::path& folder, std::ostream& out, std::ostream& err) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(folder, error).lexically_normal();
  // "demo/" keeps its last separator through normalizing and so has no file name; its parent is
  // the same folder without the separator, which is added once below. A bare root has no relative
  // path and stays as it is.
  if (!full.has_filename() && full.has_relative_path()) full = full.parent_path();
  std::vector<EmbeddedFile> sources = SampleSources();
  std::vector<std::string> names = {kBank, kMemo, kPathFile};
  for (const EmbeddedFile& file : sources) names.push_back(file.name);
  // Every name is checked before the first write, so a refusal leaves the folder as it was.
  for (const std::string& name : names) {
    // symlink_status does not follow links, so a dangling link counts as present. A status that
    // cannot be read is not not_found either, and also refuses the folder.
    if (std::filesystem::symlink_status(full / name, error).type() !=
        std::filesystem::file_type::not_found) {
      err << "zorvikan-bank sample: error: " << platform::Utf8Path(full / name)
          << " is there already: give a new or empty folder\n";
      return 1;
    }
  }
  std::string settings;
  std::vector<OutputFile> source_files;
  for (EmbeddedFile& file : sources) {
    // The settings are held back from the source files because they are written only after the
    // build.
    if (file.name == kSettings) {
      // CR LF line ends, as the program reads them, whatever the checkout made of the copy.
      settings = WithCrLf(file.bytes);
    } else {
      source_files.push_back({full / platform::NativePath(file.name), file.bytes});
    }
  }
  // The data folder ends with a separator: the program appends file names to it as they are.
  const std::string data_folder =
      platform::Utf8Path(full) + std::string(1, platform::kPreferredSeparator);
  if (data_folder.find_first_of("\r\n") != std::string::npos) {
    err << "zorvikan-bank sample: error: the folder's name holds a line end, which the path file "
           "zorvikpath.txt cannot hold: give another folder\n";
    return 1;
  }
  const std::string path_file = data_folder + "\r\n" + platform::HostName() + "\r\n";
  try {
    for (const OutputFile& file : source_files) CreateOutputFolder(file.path);
    // The sources go to disk first: the build below is given the path of the GIFT file in the
    // folder, not its bytes.
    WriteOutputFiles(source_files);
    BuildOptions build;
    build.sources = {full / kSource};
    build.bank = full / kBank;
    // Takes the build's own messages, which are not shown; its errors still go straight to `err`.
    std::ostringstream build_out;
    if (RunBuild(build, build_out, err) != 0) return 1;
    // Reached only when the build returned 0, so a failed build leaves no settings or path file
    // behind.
    WriteOutputFiles({{full / kSettings, settings}, {full / kPathFile, path_file}});
  } catch (const OutputError& failure) {
    err << "zorvikan-bank sample: error: " << failure.what() << '\n';
    return 1;
  }
  out << "wrote the sample test into " << data_folder << ": its question bank " << kBank
      << " (with " << kMemo << ", built from " << kSource << " and pictures/), the settings "
      << kSettings << " and the path file " << kPathFile << ".\n"
      << "Start it with:\n    " << StartCommand(full) << '\n';
  return 0;
}

}  // namespace bank
