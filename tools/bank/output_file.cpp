// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/output_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <system_error>

#include "bank/pending_file.h"
#include "formats/coding.h"
#include "formats/results_log_block.h"
#include "formats/table_format.h"
#include "formats/temporary_files.h"
#include "formats/text.h"
#include "formats/utf8.h"
#include "platform/paths.h"

namespace bank {
namespace {

namespace fs = std::filesystem;
namespace results_log = formats::results_log;
namespace temporary_files = formats::temporary_files;

// The first bytes read of an existing output to tell what it is: a summary's first three lines,
// a name of 10,000 characters included.
constexpr std::size_t kFirstBytes = 3 * results_log::kMaxLineBytes;

// The extension is given with its dot, and ASCII case is ignored: "BANK.DBF" has the extension
// ".dbf".
bool HasExtension(const fs::path& path, std::string_view extension) {
  return formats::EqualsIgnoringAsciiCase(platform::Utf8Path(path.extension()), extension);
}

// What a file's name says it is; nothing for a name of no kept file.
std::optional<std::string> KindByName(const fs::path& path, Replaceable replaceable) {
  // The returned phrase completes "this is ..." in the message of RefuseProtectedOutput.
  const std::string name = platform::Utf8Path(path.filename());
  if (formats::EqualsIgnoringAsciiCase(name, results_log::kFileName)) return "a results log";
  if (results_log::IsReportFileName(name)) return "a candidate report";
  if (name.starts_with(temporary_files::kPrefix) && name.ends_with(temporary_files::kSuffix)) {
    return "a pending results file of the program";
  }
  // The names above are refused for every output. Table, memo and index files are refused only
  // when the caller does not write bank files itself.
  if (replaceable == Replaceable::kBankFiles) return std::nullopt;
  if (HasExtension(path, ".dbf")) return "a question table";
  if (HasExtension(path, ".dbt") || HasExtension(path, ".fpt")) return "the memo file of a table";
  if (HasExtension(path, ".mdx")) return "the index file of a table";
  return std::nullopt;
}

std::string FirstBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(kFirstBytes, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer sets the stream's fail state, but gcount still tells what was
  // read. A file that cannot be opened gives an empty string, which matches no kind.
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

// Whether the bytes open with the first three lines of a test's summary, as the results log and
// every report do: a name, "Grade: ", "Computer: ".
bool OpensWithASummary(std::string_view bytes) {
  bytes = formats::WithoutByteOrderMark(bytes);
  for (std::size_t place = 0; place < 3; ++place) {
    if (!bytes.starts_with(results_log::LinePrefix(results_log::Summary::kLogBlock, place))) {
      return false;
    }
    const std::size_t end = bytes.find('\n');
    // Each of the three lines must end within the bytes read, the last one too; a file cut off
    // earlier is not taken for a summary.
    if (end == std::string_view::npos) return false;
    bytes.remove_prefix(end + 1);
  }
  return true;
}

// Whether the bytes open with a header that a dBase table holds: a known version byte, a date,
// and a header and records that the file has room for.
bool OpensWithATableHeader(std::string_view bytes, std::uintmax_t file_size) {
  namespace table = formats::table_format;
  // All the fields decoded below lie in the fixed header, so this comes before any of them is
  // read.
  if (bytes.size() < table::kFixedHeaderSize) return false;
  constexpr std::array<unsigned char, 16> kVersions = {0x02, 0x03, 0x04, 0x05, 0x07, 0x30,
                                                       0x31, 0x43, 0x63, 0x83, 0x8B, 0x8C,
                                                       0x8E, 0xCB, 0xF5, 0xFB};
  const auto byte = [&bytes](std::size_t offset) {
    return static_cast<unsigned char>(bytes[offset]);
  };
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::uint32_t records = formats::DecodeFixed32LE(data + table::kRecordCountOffset);
  const std::uint16_t header = formats::DecodeFixed16LE(data + table::kHeaderLengthOffset);
  const std::uint16_t record = formats::DecodeFixed16LE(data + table::kRecordLengthOffset);
  const int month = byte(table::kDateOffset + 1), day = byte(table::kDateOffset + 2);
  // The version byte alone proves little: 0x30, 0x31, 0x43 and 0x63 are also the characters "0",
  // "1", "C" and "c", with which a text may start. Date and sizes must fit as well: a header of 97
  // bytes and 10 records of 50 need a file of at least 597 bytes. The product is taken in
  // uintmax_t because a large record count would overflow 32 bits.
  return std::find(kVersions.begin(), kVersions.end(), byte(table::kVersionOffset)) !=
             kVersions.end() &&
         month >= 1 && month <= 12 && day >= 1 && day <= 31 && header > table::kFixedHeaderSize &&
         record > 0 && header + std::uintmax_t{records} * record <= file_size;
}

// What an existing file's first bytes say it is.
std::optional<std::string> KindByContent(const fs::path& path, Replaceable replaceable) {
  std::error_code error;
  // A path where nothing exists yet, or no regular file, has no content to protect and is not an
  // error.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return std::nullopt;
  const std::string bytes = FirstBytes(path);
  // Looks at content, so a kept file is recognised even after it was renamed.
  if (bytes.starts_with(temporary_files::kPendingResultsHeader))
    return "a pending results file of the program";
  if (OpensWithASummary(bytes))
    return "a results log or a candidate report (it opens with a test's summary)";
  if (replaceable == Replaceable::kOtherFiles && OpensWithATableHeader(bytes, size)) {
    return "a question table (it opens with a dBase header)";
  }
  return std::nullopt;
}

// The file that writing `output` replaces: a symbolic link is followed.
fs::path Resolved(const fs::path& output) {
  std::error_code error;
  // weakly_canonical resolves the part of the path that exists and keeps the rest, so it also
  // works for an output still to be created.
  const fs::path resolved = fs::weakly_canonical(output, error);
  return error ? output : resolved;
}

// The temporary file that replaces `target` on Commit, once the target is found writable.
std::unique_ptr<PendingFile> StartOutput(const fs::path& target,
                                         const std::vector<fs::path>& inputs,
                                         Replaceable replaceable) {
  std::error_code ignored;
  if (fs::is_directory(target, ignored)) {
    throw OutputError(platform::Utf8Path(target), "cannot write: it is a folder");
  }
  // Runs before the PendingFile is made, so a refused output never gets as far as a temporary
  // file.
  RefuseProtectedOutput(target, inputs, replaceable);
  // Given the resolved path, so that the file behind a link is the one replaced.
  return std::make_unique<PendingFile>(Resolved(target));
}

}  // namespace

void RefuseProtectedOutput(const fs::path& output, const std::vector<fs::path>& inputs,
                           Replaceable replaceable) {
  const std::string name = platform::Utf8Path(output);
  std::error_code error;
  if (fs::exists(output, error)) {
    for (const fs::path& input : inputs) {
      // Compares the files themselves and not their spelling, so an input reached by a link or by
      // another relative path is found too.
      if (fs::equivalent(input, output, error)) {
        throw OutputError(name, "this is also an input file (" + platform::Utf8Path(input) +
                                    "); name another output file");
      }
    }
  }
  const fs::path target = Resolved(output);
  std::optional<std::string> kind = KindByName(target, replaceable);
  // The name as given counts as well: a link called "bank.dbf" is refused even when it leads to a
  // file with a harmless name.
  if (!kind && target != fs::absolute(output, error)) kind = KindByName(output, replaceable);
  // Content is read last, only when neither name has settled the matter.
  if (!kind) kind = KindByContent(target, replaceable);
  if (!kind) return;
  const bool linked = fs::is_symlink(fs::symlink_status(output, error));
  throw OutputError(
      name, (linked ? "this leads to " + platform::Utf8Path(target) + ", " : "this is ") + *kind +
                "; name another output file");
}

// Works in two rounds: every output is checked and fully written to its pending file before the
// first Commit. A refused path or a failed write throws in the first round, when no target has
// been replaced.
void WriteOutputFiles(const std::vector<OutputFile>& files, const std::vector<fs::path>& inputs,
                      Replaceable replaceable) {
  std::vector<std::unique_ptr<PendingFile>> pending;
  for (const OutputFile& file : files) {
    pending.push_back(StartOutput(file.path, inputs, replaceable));
    pending.back()->Write(file.bytes);
  }
  for (auto& file : pending) file->Commit();
}

// Throws OutputError for a refused target, so an object exists only for an accepted one. Passing
// kOtherFiles means that question tables are protected here too.
StreamedOutput::StreamedOutput(const fs::path& target, const std::vector<fs::path>& inputs)
    : file_(StartOutput(target, inputs, Replaceable::kOtherFiles)) {}

// Defined here because destroying the pointer needs the complete PendingFile type.
StreamedOutput::~StreamedOutput() = default;

void StreamedOutput::Write(std::string_view bytes) {
  file_->Write(bytes);
}

// The target is replaced by this call alone; bytes passed to Write stay in the temporary file
// until then.
void StreamedOutput::Commit() {
  file_->Commit();
}

void CreateOutputFolder(const fs::path& file) {
  const fs::path folder = file.parent_path();
  // A bare file name has no parent path: it goes to the current folder, and there is nothing to
  // create.
  if (folder.empty()) return;
  std::error_code error;
  // Creates missing parents as well; a folder that already exists is no error.
  fs::create_directories(folder, error);
  if (error)
    throw OutputError(
        platform::Utf8Path(file),
        "cannot create the folder " + platform::Utf8Path(folder) + ": " + error.message());
}

}  // namespace bank
